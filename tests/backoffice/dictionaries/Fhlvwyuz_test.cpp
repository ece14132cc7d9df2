// The user list window on the real server, worked through the window test
// hands.
#include <gtest/gtest.h>

#include "backoffice/dictionaries/basic/Dhlvliuz.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/db/Uhlvdb.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

// Answers queued for the scripted message boxes. The values 6 and 7 are the Windows MessageBox
// return codes for Yes and No.
const int IDYES = 6, IDNO = 7;

// The fixture adds three users besides ADMIN, a shop linked to one of them and a document on
// another. It then tests one user list, L, built over the fixture's M.
struct OknaUzytkownikow : ::testing::Test, hlvtest::SlownikiNaBazie {
  // L is built in a member initialiser, before the constructor body inserts its rows. The window
  // still counts those rows, so they are read when the window is shown.
  std::unique_ptr<TDmHLVListaUzytkownikow> L = TDmHLVWDBase::Utworz<TDmHLVListaUzytkownikow>(false, M.get());
  // These are the ids of the inserted rows. Later SQL checks look the users up by these ids.
  int Kasjer = 0, Usuniety = 0, Sklepowy = 0, Sklep = 0;
  OknaUzytkownikow() {
    // ADMIN (1) holds 0 and 60.
    Kasjer = Wstaw("kasjer", {57});
    // This user is stored with Aktywny 0. The default "aktywni" filter hides it, so the first
    // count is 3, not 4.
    Usuniety = Wstaw("usuniety", {60}, 0);
    // Sklepowy is the only user tied to a shop. Picking that shop in the head-office filter leaves
    // just this row.
    Sklepowy = Wstaw("sklepowy", {60});
    // A shop is a Kontrahent row plus a Sklep row with the same id. W.Scalar returns text, so the
    // id is converted with stoi.
    Sklep = std::stoi(W.Scalar("insert into Kontrahent (Nazwa) values ('Sklep przy rynku') returning KontrId"));
    W.Sql->Exec("insert into Sklep (SklepId) values (" + std::to_string(Sklep) + ")");
    // This active link of type 1 ties Sklepowy to the shop. The shop filter and the "nie
    // przypisani do sklepu" filter use it.
    W.Sql->Exec("insert into PowiazanieSklep (SklepId, Id, Typ, Aktywny) values (" + std::to_string(Sklep) + ", " +
                std::to_string(Sklepowy) + ", 1, 1)");
    // This is a type-70 document owned by Kasjer. Kasjer is the one user the narrower filters of
    // the first test keep.
    W.Sql->Exec("insert into Dok (TypDok, UzId, Aktywny) values (70, " + std::to_string(Kasjer) + ", 1)");
  }
  // Adds a user with NrKasjera 5 and one Uprawnienie row per kind in Rodzaje, then returns the new
  // UzId. Ident goes into the SQL text unescaped, so callers pass plain words.
  int Wstaw(const std::string& Ident, std::initializer_list<int> Rodzaje, int Aktywny = 1) {
    int Id = std::stoi(W.Scalar("insert into Uzytkownik (Identyfikator, Nazwisko, Aktywny, NrKasjera) values ('" +
                                Ident + "', 'N " + Ident + "', " + std::to_string(Aktywny) + ", 5) returning UzId"));
    for (int R : Rodzaje)
      W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) values (" + std::to_string(Id) + ", " + std::to_string(R) +
                  ")");
    return Id;
  }
  // Joins column 0 of the first Ile grid rows with single spaces. For example, rows ADMIN, kasjer
  // and sklepowy give "ADMIN kasjer sklepowy", so the check also compares the grid's order.
  static std::string Wiersze(RekaWykazu& R, int Ile) {
    std::string S;
    for (int I = 0; I < Ile; ++I) S += (I ? " " : "") + R.Komorka(0, I);
    return S;
  }
};

TEST_F(OknaUzytkownikow, FiltersRefreshOnlyWhenTheyChangeAndRightZeroGatesEveryChange) {
  // The rest of the test needs the logged-in user to hold right 0. The next test shows that
  // without it Ins is disabled.
  ASSERT_TRUE(B->GetUprawnienia().test(0));  // ADMIN
  // The callback runs while the modal window is open. L->PokazWykaz at the end is what opens it.
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Użytkownicy programu / znaleziono: 3");
    EXPECT_EQ(O.Pozycje("CbFiltrKtorzy"),
              "użytkownicy programów Halvora 7|kasjerzy na kasach|kasjerzy druk-fiska|wszyscy kasjerzy|wszyscy "
              "użytkownicy");
    EXPECT_EQ(O.Tekst("CbFiltrKtorzy"), "wszyscy użytkownicy");
    EXPECT_EQ(O.Tekst("CbFiltrAktywni"), "aktywni");
    EXPECT_FALSE(O.Widoczna("EdSklep"));  // not a head office
    EXPECT_FALSE(R.Klik("Sklepy"));
    EXPECT_EQ(R.Kolumny(), "Identyfikator^ Nazwisko");
    EXPECT_EQ(Wiersze(R, 3), "ADMIN kasjer sklepowy");
    EXPECT_TRUE(R.ZrzutPng("uzytkownicy_wykaz.png"));

    // Item 1, "kasjerzy na kasach", narrows the three active users to one.
    O.Wybierz("CbFiltrKtorzy", 1);
    EXPECT_EQ(O.Tytul(), "Użytkownicy programu / znaleziono: 1");
    // With activity item 2 and who-filter item 0, the inactive user appears and kasjer drops out.
    O.Wybierz("CbFiltrAktywni", 2);
    O.Wybierz("CbFiltrKtorzy", 0);
    EXPECT_EQ(Wiersze(R, 3), "ADMIN sklepowy usuniety");
    // Row 2 is the inactive user "usuniety". For such a row the Del button turns into "Przywróć".
    R.Ustaw(2);
    EXPECT_EQ(R.Tekst("Del"), "Przywróć");
    // The answer must be queued before the click. No leaves the user inactive; the Yes answered
    // below sets Aktywny back to 1.
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    // Komunikaty records each box as its caption, its text and a third field, joined by '|'.
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Użytkownicy|Czy na pewno chcesz przywrócić tego użytkownika ?|292");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(W.Scalar("select Aktywny from Uzytkownik where UzId = " + std::to_string(Usuniety)), "1");

    // Item 4, "wszyscy użytkownicy", is picked together with activity item 0.
    O.Wybierz("CbFiltrKtorzy", 4);
    O.Wybierz("CbFiltrAktywni", 0);
    O.Wybierz("CbFiltrAktywni", 0);  // the same again: back to the grid, nothing refreshed
    // The focus is back in the grid, which is what an unchanged filter choice does.
    EXPECT_TRUE(O.Aktywna("GrDane"));
    // Klik returns true only when the key was handled.
    EXPECT_TRUE(R.Klik("TylkoPracujacyNaTorsk7"));  // F12 from the grid
    EXPECT_TRUE(O.Zaznaczona("CbTylkoPracujacyNaTorsk7"));
    EXPECT_EQ(O.Tytul(), "Użytkownicy programu / znaleziono: 1");
    EXPECT_EQ(R.Komorka(0, 0), "kasjer");
    O.Zaznacz("CbTylkoPracujacyNaTorsk7", false);
    // The count is 4, not 3, because "usuniety" was restored above and is now active.
    EXPECT_EQ(O.Tytul(), "Użytkownicy programu / znaleziono: 4");
    // Row 1 is kasjer, an active user, so Del asks to remove rather than restore.
    R.Ustaw(1);
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Użytkownicy|Czy na pewno chcesz usunąć tego użytkownika ?|292");
    // F5 and F6 do nothing while the focus is in the filter panel.
    O.Zaznacz("CbTylkoPracujacyNaTorsk7", false);
    // Unticking again leaves the focus on the checkbox, so the next two keys are pressed inside
    // the filter panel.
    ASSERT_TRUE(O.Aktywna("CbTylkoPracujacyNaTorsk7"));
    EXPECT_FALSE(R.Klik("FiltrKtorzy"));
    EXPECT_FALSE(R.Klik("FiltrAktywni"));
    // Once Centrala's flags hold ZarzUzytK, Ins and Del report disabled even though the user still
    // holds right 0.
    Centrala->Flagi = {"ZarzUzytK"};
    EXPECT_FALSE(R.Wlaczony("Ins"));
    EXPECT_FALSE(R.Wlaczony("Del"));
  });
  L->PokazWykaz();
}

TEST_F(OknaUzytkownikow, AHeadOfficePicksTheShopAndCancellingThePickerClearsIt) {
  // In head-office mode the shop edit is shown and the who-filter gains a last item, "nie
  // przypisani do sklepu".
  M->CentralaSieci = true;
  // Right 0 is cleared here, so Ins is disabled.
  hlvtest::StanBazy(B).Uprawnienia().reset(0);
  std::string Podane;
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_TRUE(O.Widoczna("EdSklep"));
    EXPECT_EQ(O.Tekst("EdSklep"), "<nie wybrano>");
    EXPECT_EQ(O.Pozycje("CbFiltrKtorzy").substr(O.Pozycje("CbFiltrKtorzy").rfind('|')), "|nie przypisani do sklepu");
    EXPECT_FALSE(R.Wlaczony("Ins"));  // no right 0
    // The picker offers the network's one shop; OK takes it.
    hlvtest::WykazZKontrolkami([&](RekaWykazu& S, RekaKarty& SO) {
      Podane = SO.Tytul();
      S.Klik("OK");
    });
    O.Nacisnij("SbFiltrGrupa");
    EXPECT_EQ(Podane, "Wybierz sklep / znaleziono: 1");
    EXPECT_EQ(O.Tekst("EdSklep"), "Sklep przy rynku");
    EXPECT_EQ(O.Tytul(), "Wybierz użytkownika / znaleziono: 1");
    EXPECT_EQ(R.Komorka(0, 0), "sklepowy");
    EXPECT_TRUE(R.ZrzutPng("uzytkownicy_centrala.png"));
    // The next picker, opened by the Sklepy key, is cancelled. Cancelling clears the shop filter
    // and brings back the 3 active users.
    hlvtest::Wykaz([&](RekaWykazu& S) { S.Klik("Anuluj"); });
    EXPECT_TRUE(R.Klik("Sklepy"));
    EXPECT_EQ(O.Tekst("EdSklep"), "<nie wybrano>");
    EXPECT_EQ(O.Tytul(), "Wybierz użytkownika / znaleziono: 3");
    // Item 5 leaves the users with no shop link: the three active users minus sklepowy, which
    // gives 2.
    O.Wybierz("CbFiltrKtorzy", 5);
    EXPECT_EQ(O.Tytul(), "Wybierz użytkownika / znaleziono: 2");
    R.Klik("Anuluj");
  });
  int P, Id;
  // Anuluj makes WybierzJeden return false. The filters chosen in the window still stay in L: no
  // shop filter, and who-filter 5.
  EXPECT_FALSE(L->WybierzJeden(&P, &Id));
  EXPECT_FALSE(L->FiltrSklepu);
  EXPECT_EQ(L->FiltrKtorzy, 5);
}

// The shop picker is the contractor list's own window over the shops.
TEST_F(OknaUzytkownikow, TheShopPickerOffersTheActiveShopsByNameAndOpensOnTheShopChosen) {
  M->CentralaSieci = true;
  // Inserts a contractor with the given activity. When JestSklepem is set, it also adds a Sklep
  // row with the same id.
  auto Kontrahent = [&](const char* Nazwa, int Aktywny, bool JestSklepem) {
    int Id = std::stoi(W.Scalar(std::string("insert into Kontrahent (Nazwa, Aktywny) values ('") + Nazwa + "', " +
                                std::to_string(Aktywny) + ") returning KontrId"));
    if (JestSklepem) W.Sql->Exec("insert into Sklep (SklepId) values (" + std::to_string(Id) + ")");
    return Id;
  };
  // Only Apteka becomes a new active shop; Bazar is inactive and Hurtownia is not a shop. The
  // picker therefore shows Apteka plus the fixture's shop, 2 in all.
  Kontrahent("Apteka", 1, true);
  Kontrahent("Bazar", 0, true);  // closed
  Kontrahent("Hurtownia", 1, false);
  // Finds the Nazwa column by counting the space-separated headers before it, then reads that
  // column in rows 0 and 1. For "Kod Nazwa" the index is 1. The loop expects a header starting
  // with "Nazwa" to exist.
  auto Nazwy = [](RekaWykazu& S) {
    std::string Kolumny = S.Kolumny() + " ";
    int Kolumna = 0;
    for (size_t P = 0; Kolumny.compare(P, 5, "Nazwa") != 0; P = Kolumny.find(' ', P) + 1) ++Kolumna;
    return S.Komorka(Kolumna, 0) + "|" + S.Komorka(Kolumna, 1);
  };
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    hlvtest::WykazZKontrolkami([&](RekaWykazu& S, RekaKarty& SO) {
      EXPECT_EQ(SO.Tytul(), "Wybierz sklep / znaleziono: 2");
      EXPECT_EQ(Nazwy(S), "Apteka|Sklep przy rynku");
      // Row 1 is "Sklep przy rynku". OK puts it in EdSklep and leaves only sklepowy in the list.
      S.Ustaw(1);
      S.Klik("OK");
    });
    O.Nacisnij("SbFiltrGrupa");
    EXPECT_EQ(O.Tekst("EdSklep"), "Sklep przy rynku");
    EXPECT_EQ(R.Komorka(0, 0), "sklepowy");
    hlvtest::Wykaz([&](RekaWykazu& S) {
      // The picker reopens with the shop chosen before, row 1, selected.
      EXPECT_EQ(S.WierszSiatki(), 1);
      S.Klik("Anuluj");
    });
    EXPECT_TRUE(R.Klik("Sklepy"));
    EXPECT_EQ(O.Tekst("EdSklep"), "<nie wybrano>");
    EXPECT_EQ(O.Tytul(), "Wybierz użytkownika / znaleziono: 3");
    R.Klik("Anuluj");
  });
  int P, Id;
  EXPECT_FALSE(L->WybierzJeden(&P, &Id));
  EXPECT_FALSE(L->FiltrSklepu);
}

}  // namespace
