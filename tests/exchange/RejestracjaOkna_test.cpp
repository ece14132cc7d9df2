// What a user meets through the windows once the program registered its
// libraries: the head office's locks in a shop, the user card's shop
// chooser and till rights, the shop's users chosen from the user list.
#include "exchange/Rejestracja.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

// Among the fixture's bases it comes after ::testing::Test and before SlownikiNaBazie, and bases
// are built in the order they are declared, so this registration runs before that base is
// constructed.
struct Zarejestrowane {
  Zarejestrowane() { HLVZarejestrujBiblioteki(); }
};

// Registered before the module is made, as the program does; the window
// world's own head-office double then gives way to the shop's settings.
struct OknaProgramu : ::testing::Test, Zarejestrowane, hlvtest::SlownikiNaBazie {
  // This second registration runs after all bases, SlownikiNaBazie included, are constructed, and
  // so before any test body.
  OknaProgramu() { HLVZarejestrujBiblioteki(); }
  // Deleting the group and name before inserting leaves a single row even when a loop sets the
  // same setting again. WczytajParametry then reloads the settings into M, which otherwise keeps
  // the values it loaded before.
  void Konfig(const std::string& Grupa, const std::string& Nazwa, const std::string& Wartosc) {
    W.Sql->Exec("delete from Konfig where ParGrupa = '" + Grupa + "' and ParNazwa = '" + Nazwa + "'");
    W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('" + Grupa + "', '" + Nazwa + "', '" +
                Wartosc + "')");
    M->WczytajParametry();
  }
  // A shop is a Kontrahent row plus a Sklep row under the same id, with Nr as its shop number; the
  // id comes back as text and is converted with stoi.
  int Sklep(const std::string& Nazwa, int Nr) {
    const std::string Id =
        W.Scalar("insert into Kontrahent (Nazwa) values ('" + Nazwa + "') returning KontrId");
    W.Sql->Exec("insert into Sklep (SklepId, NrSklepu) values (" + Id + ", " + std::to_string(Nr) + ")");
    return std::stoi(Id);
  }
};

TEST_F(OknaProgramu, AProductTheHeadOfficeManagesIsRefusedForEditingInAShop) {
  // Grants the rights with these numbers in the database state before any card is opened.
  for (int N : {11, 13, 26, 67, 68, 94}) hlvtest::StanBazy(B).Uprawnienia().set(N);
  W.Sql->Exec("insert into Vat (Stawka) values (2300)");
  const std::string JM = W.Scalar("insert into JM (Nazwa, Precyzja) values ('szt', 0) returning JMId");
  const std::string As = W.Scalar("insert into Asort (Nazwa) values ('Nabiał') returning AsId");
  const int Id = std::stoi(W.Scalar("insert into Towar (Nazwa, Kod, Stawka, JMId, AsId) values ('Mleko', "
                                    "'2000000000015', 2300, " + JM + ", " + As + ") returning TowId"));
  // A card the head office issued.
  W.Sql->Exec("insert into Notatki (TowId, Kolejnosc, Tekst) values (" + std::to_string(Id) +
              ", 10, 'D;20260101;C;T;C')");
  // Each pass stores ZarzTowK and makes a fresh product module. With "1", EdSkrot must be disabled
  // and TsCenyVrn shown; with "0", the reverse.
  for (const char* ZarzTowK : {"0", "1"}) {
    SCOPED_TRACE(ZarzTowK);
    const bool Centrala = *ZarzTowK == '1';
    Konfig("KontrolaCentralna", "ZarzTowK", ZarzTowK);
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
    T->Wczytaj(Id);
    bool Otwarta = false;
    // The handler runs when Edytuj opens the card; Otwarta shows that it ran, since expectations
    // in a handler that never runs would pass without checking anything.
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      Otwarta = true;
      EXPECT_EQ(K.Wlaczona("EdSkrot"), !Centrala);
      EXPECT_EQ(K.Widoczna("TsCenyVrn"), Centrala);
    });
    T->Edytuj();
    EXPECT_TRUE(Otwarta);
  }
}

TEST_F(OknaProgramu, TheUserCardsShopChooserOffersTheShopsAndKeepsThePicked) {
  // Inserted in an order different from their names, so finding Alfa at row 0 shows that the list
  // is sorted by name.
  const int Beta = Sklep("Beta", 2), Alfa = Sklep("Alfa", 1);
  auto U = TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(M.get());
  U->Wczytaj(1);
  std::vector<std::pair<int, int>> Przed, Po;
  // The handler is set before WybierzSklepy opens the window. It records the marked rows before
  // and after marking row 0, then confirms with OK.
  hlvtest::Wykaz([&](RekaWykazu& R) {
    Przed = R.Zaznaczone();
    R.Zaznacz(0);
    Po = R.Zaznaczone();
    R.Klik("OK");
  });
  U->WybierzSklepy();
  EXPECT_TRUE(Przed.empty());
  ASSERT_EQ(Po.size(), 1u);
  // The shops by name: Alfa first.
  EXPECT_EQ(Po[0].second, Alfa);
  TQelSetOfIntegers Ids(8);
  U->PobierzPrzydzieloneSklepy(&Ids);
  ASSERT_EQ(Ids.GetCount(), 1);
  EXPECT_EQ(Ids.GetValues(0), Alfa);

  // Asked again, the assigned shop comes preselected; cancelling keeps it.
  hlvtest::Wykaz([&](RekaWykazu& R) {
    Przed = R.Zaznaczone();
    R.Zaznacz(1);
  });
  U->WybierzSklepy();
  ASSERT_EQ(Przed.size(), 1u);
  EXPECT_EQ(Przed[0].second, Alfa);
  U->PobierzPrzydzieloneSklepy(&Ids);
  EXPECT_EQ(Ids.GetCount(), 1);
  // Beta, marked only in the unconfirmed dialog, is not among the assigned shops.
  EXPECT_FALSE(Ids.Contains(Beta));
}

TEST_F(OknaProgramu, TheUserCardListsTillRights44And45OnlyWithTheSpecialTillRules) {
  for (const char* Zasady : {"0", "1"}) {
    SCOPED_TRACE(Zasady);
    Konfig("Brenholt", "ZasadySpecjalne", Zasady);
    auto U = TDmHLVWDBase::Utworz<TDmHLVUzytkownik>(M.get());
    U->Wczytaj(1);
    int Wiersze = -1;
    hlvtest::KartaSlownika([&](RekaKarty& K) { Wiersze = K.Wiersze("GrUprawnienia"); });
    U->Edytuj();
    EXPECT_EQ(Wiersze, *Zasady == '1' ? 90 : 88);
  }
}

TEST_F(OknaProgramu, AShopsUsersArePickedFromTheUserList) {
  M->CentralaSieci = true;
  const int Id = Sklep("Sklep", 1);
  W.Sql->Exec("insert into Uzytkownik (Identyfikator, Nazwisko) values ('ZOSIA', 'Zofia'), ('ADAM', 'Adam')");
  const int Zosia = std::stoi(W.Scalar("select UzId from Uzytkownik where Identyfikator = 'ZOSIA'"));
  // Links Zosia to the shop as an active user, so she comes preselected when the dialog opens.
  W.Sql->Exec("insert into PowiazanieSklep (SklepId, Id, Typ, Aktywny) values (" + std::to_string(Id) + ", " +
              std::to_string(Zosia) + ", 1, 1)");
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
  K->Wczytaj(Id);
  std::vector<std::pair<int, int>> Przed, Po;
  hlvtest::Wykaz([&](RekaWykazu& R) {
    Przed = R.Zaznaczone();
    // Marks the first three rows of the user list; the expectations below require three marked
    // users afterwards.
    for (int Wiersz = 0; Wiersz < 3; ++Wiersz) R.Zaznacz(Wiersz);
    Po = R.Zaznaczone();
    R.Klik("OK");
  });
  K->WybierzUzytkownikowSklepu();
  ASSERT_EQ(Przed.size(), 1u);
  EXPECT_EQ(Przed[0].second, Zosia);
  EXPECT_EQ(Po.size(), 3u);
  // The dialog's working list; the one assigned keeps its place.
  EXPECT_EQ(K->PobierzLiczbeUzytkownikowSklepu(), 3);
  EXPECT_EQ(K->PobierzNazweUzytkownikaSklepu(0), "ZOSIA");
}

}  // namespace
