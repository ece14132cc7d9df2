/*
 * Tests the product card's checks and its adding of new dictionary entries on a database filled by
 * SlownikiNaBazie. The KartaTowaru fixture gives product 1 stock rows in two shops, zero in one
 * and negative in the other, and product 3 a row in one shop; Tryb writes configuration parameter
 * 256, after which SprawdzStanyWSklepachPrzedUsunieciem lets a deletion go on, stops it with
 * EAbort, or first asks. Message box answers are queued in advance through hlvtest and the last
 * text is read back. Scripted cards drive the dialogs opened by DodajNowaJednostke and
 * DodajNowaKategorie, and the results are checked in the tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtowk.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct KartaTowaru : ::testing::Test, hlvtest::SlownikiNaBazie {
  KartaTowaru() {
    WczytajTowary();
    W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) overriding system value values "
                "(31, 'Sklep Rynek'), (32, 'Sklep Dworzec')");
    W.Sql->Exec("insert into Sklep (SklepId, NrSklepu) values (31, 4), (32, 2)");
    // Each shop has its own product ids: shop 31's 10 and shop 32's 20 both point at product 1.
    W.Sql->Exec("insert into SklepTowar (SklepId, SklepTowId, TowId) values (31, 10, 1), (32, 20, 1), (32, 21, 3)");
    // Stock is 0 in shop 31 and -0.5 in shop 32, so at first only shop number 2 counts as nonzero.
    W.Sql->Exec("insert into SklepIstw (SklepId, SklepTowId, StanMag) values (31, 10, 0), (32, 20, -0.5), "
                "(32, 21, 7)");
  }
  void Tryb(int X) { M->ParametrKonfiguracji(256, true)->SetAsInteger(X); }
  // 0 the deletion may go on, 1 it was stopped.
  int Sprawdz(int TowId) {
    try {
      // Any exception other than EAbort propagates and fails the test.
      SprawdzStanyWSklepachPrzedUsunieciem(M.get(), TowId);
      return 0;
    } catch (const EAbort&) {
      return 1;
    }
  }
};

TEST_F(KartaTowaru, ShopStockStopsOrQuestionsTheDeletion) {
  const std::string Tekst = "Towar ma niezerowy stan w którymś z magazynów sklepu\r\nnr 2 Sklep Dworzec.\r\n";
  const size_t Pytan = hlvtest::MessageBoxCount();
  // Modes 3 and 7 let the deletion go on and show no message box.
  Tryb(3);
  EXPECT_EQ(Sprawdz(1), 0);
  Tryb(7);
  EXPECT_EQ(Sprawdz(1), 0);
  EXPECT_EQ(hlvtest::MessageBoxCount(), Pytan);

  // Mode 0 shows the message and stops the deletion.
  Tryb(0);
  hlvtest::AnswerMessageBox(1);
  EXPECT_EQ(Sprawdz(1), 1);
  EXPECT_EQ(hlvtest::LastMessageBoxText(), Tekst + "Nie można usunąć.");
  // Modes 1 and 2 ask first: answer 7 stops the deletion, answer 6 lets it go on.
  for (int T : {1, 2}) {
    Tryb(T);
    hlvtest::AnswerMessageBox(7);
    EXPECT_EQ(Sprawdz(1), 1);
    EXPECT_EQ(hlvtest::LastMessageBoxText(), Tekst + "Czy na pewno usunąć ten towar ?");
    hlvtest::AnswerMessageBox(6);
    EXPECT_EQ(Sprawdz(1), 0);
  }

  // The shop with the smaller id is named.
  W.Sql->Exec("update SklepIstw set StanMag = 1 where SklepId = 31");
  hlvtest::AnswerMessageBox(7);
  EXPECT_EQ(Sprawdz(1), 1);
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Towar ma niezerowy stan w którymś z magazynów sklepu\r\nnr 4 Sklep Rynek.\r\n"
            "Czy na pewno usunąć ten towar ?");
  const size_t Teraz = hlvtest::MessageBoxCount();
  // Product 2 has no shop stock rows, so no message is shown.
  EXPECT_EQ(Sprawdz(2), 0);
  EXPECT_EQ(hlvtest::MessageBoxCount(), Teraz);
}

TEST_F(KartaTowaru, LocalCodesByLengthAndPrefix) {
  // By these cases, codes under 7 characters pass, 8-character codes pass when starting with 2 or
  // 0, 13-character ones when starting with 20; blanks around a code are trimmed and an empty code
  // passes.
  struct Przypadek {
    const char* Kod;
    bool Wolno;
  } Przypadki[] = {
      {"123456", true},         {" 999999 ", true},       {"2000000", false},     {"20000000", true},
      {"01234567", true},       {"51234567", false},      {"2012345678901", true}, {"2112345678901", false},
      {"0212345678901", false}, {"20123456789012", false}, {"", true},
  };
  const size_t Pytan = hlvtest::MessageBoxCount();
  // With the second argument false a refused code shows no message box.
  for (auto& P : Przypadki) EXPECT_EQ(CzyDozwolonyKodLokalny(P.Kod, false), P.Wolno) << P.Kod;
  EXPECT_EQ(hlvtest::MessageBoxCount(), Pytan);
  hlvtest::AnswerMessageBox(1);
  // With true, the refusal is explained in a message quoting the trimmed code.
  EXPECT_FALSE(CzyDozwolonyKodLokalny(" 5900000000017 ", true));
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Na sklepie można dopisywać tylko kody EAN13 zaczynające się od \"20\",\r\nEAN8 zaczynające się od \"2\" "
            "lub \"0\", oraz kody poniżej 7 znaków.\r\nWpisany kod \"5900000000017\" nie spełnia tych warunków.\r\n");
}


// A unit defined from the product card, with its scripted card.
struct NowaJednostka : ::testing::Test, hlvtest::SlownikiNaBazie {
  NowaJednostka() {
    WczytajTowary();
    // Grants permission 1 through the database state.
    hlvtest::StanBazy(B).Uprawnienia().set(1);
  }
};

TEST_F(NowaJednostka, AUnitSavedInItsCardBecomesTheProductsUnitACancelledOneChangesNothing) {
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->Wczytaj(1);
  const int Byla = T->GetJMId();
  std::vector<std::string> Zdarzenia;
  // Runs before the unit card opens, receives the product and the new unit, and may prefill the
  // unit.
  T->PrzedNowaJednostka = [&](TDmHLVTowar* Tw, TDmHLVJednostka* J) {
    EXPECT_EQ(Tw, T.get());
    EXPECT_TRUE(J->CzyNowy());
    J->SetNazwa("karton");  // prefilled as the EDI matching does
    Zdarzenia.push_back("przed");
  };
  // Runs only after a unit was saved, so a cancelled card leaves just the "przed" event.
  T->PoNowejJednostce = [&](TDmHLVTowar*, TDmHLVJednostka* J) { Zdarzenia.push_back("po " + J->GetNazwa()); };

  hlvtest::KartaSlownika([](hlvtest::RekaKarty& K) {
    EXPECT_EQ(K.Tekst("EdNazwa"), "karton");
    K.Klik("Anuluj");
  });
  // A cancelled card returns false and leaves the product's unit as it was.
  EXPECT_FALSE(T->DodajNowaJednostke());
  EXPECT_EQ(T->GetJMId(), Byla);
  EXPECT_EQ(Zdarzenia, std::vector<std::string>{"przed"});

  hlvtest::KartaSlownika([](hlvtest::RekaKarty& K) {
    // Choosing item 4 of the precision box stores Precyzja 2, as the query below expects.
    K.Wybierz("CbPrecyzja", 4);
    hlvtest::AnswerMessageBox(6);
    K.Klik("OK");
  });
  EXPECT_TRUE(T->DodajNowaJednostke());
  const int Nowa = std::stoi(W.Scalar("select JMId from JM where Nazwa = 'karton' and Precyzja = 2"));
  EXPECT_EQ(T->GetJMId(), Nowa);
  EXPECT_EQ((std::vector<std::string>{"przed", "przed", "po karton"}), Zdarzenia);
  EXPECT_EQ(Liczba("select count(*) from JM where Nazwa = 'karton'"), 1);  // the cancelled one was not stored
}

// A category defined from the product card, with its scripted card; with
// the assignment to assortments on, the product's assortment takes it too.
TEST_F(NowaJednostka, ACategorySavedInItsCardBecomesTheProductsAndJoinsItsAssortmentWhenAssigned) {
  // Grants permission 7 through the database state.
  hlvtest::StanBazy(B).Uprawnienia().set(7);
  const int Napoje = 301;
  const int AsId = std::stoi(W.Scalar("insert into Asort (Nazwa) values ('Pieczywo') returning AsId"));
  // Gives the new assortment an assignment row for category 301, so Napoje stays allowed in every
  // case.
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1051, " + std::to_string(AsId) +
              ", 'Kategorie_0', 'Y301')");
  // Joins the assortment's assignment paths, shown when a check fails.
  auto Przydzial = [&] {
    return W.Scalar("select string_agg(Sciezka, ',' order by Typ) from Zasob where Tabela = 1051 and Id = " +
                    std::to_string(AsId));
  };
  struct {
    bool Przydzialy, MaAsortyment;
    const char* Nazwa;
    bool Dopisana;
  } Przypadki[] = {{true, true, "Pieczywo jasne", true},
                   {false, true, "Pieczywo ciemne", false},
                   {true, false, "Pieczywo slodkie", false}};
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    M->ParametrKonfiguracji(61, true)->SetAsInteger(P.Przydzialy ? 1 : 0);
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
    T->Wczytaj(1);
    T->SetKatId(Napoje);
    // -1 leaves the product without an assortment.
    T->SetAsId(P.MaAsortyment ? AsId : -1);

    hlvtest::KartaSlownika([&](hlvtest::RekaKarty& K) {
      K.Wpisz("EdNazwa", P.Nazwa);
      K.Klik("Anuluj");
    });
    // A cancelled card returns false, keeps the product's category and stores no row.
    EXPECT_FALSE(T->DodajNowaKategorie());
    EXPECT_EQ(T->GetKatId(), Napoje);
    EXPECT_EQ(Liczba(std::string("select count(*) from Kategoria where Nazwa = '") + P.Nazwa + "'"), 0);

    hlvtest::KartaSlownika([&](hlvtest::RekaKarty& K) {
      EXPECT_TRUE(K.Wlaczona("EdNazwa"));
      K.Wpisz("EdNazwa", P.Nazwa);
      hlvtest::AnswerMessageBox(6);
      K.Klik("OK");
    });
    EXPECT_TRUE(T->DodajNowaKategorie());
    const int Nowa = Liczba(std::string("select KatId from Kategoria where Nazwa = '") + P.Nazwa + "'");
    EXPECT_EQ(T->GetKatId(), Nowa);
    const std::string Bylo = Przydzial();
    auto A = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(M.get());
    A->Wczytaj(AsId);
    // Parameter 61 is set to 1 for the check in every case, so only what was stored differs.
    M->ParametrKonfiguracji(61, true)->SetAsInteger(1);
    EXPECT_EQ(A->GetPrzydzialKategorii()->CzyKategoriaDozwolona(Nowa), P.Dopisana) << Bylo;
    EXPECT_TRUE(A->GetPrzydzialKategorii()->CzyKategoriaDozwolona(Napoje)) << Bylo;
  }
}

}  // namespace
