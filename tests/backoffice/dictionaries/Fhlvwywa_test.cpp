// The currency list window on the real server, worked through the window
// test hands.
#include <gtest/gtest.h>

#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/db/Uhlvdb.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

// Answers queued for the scripted message boxes. The values 6 and 7 are the Windows MessageBox
// return codes for Yes and No.
const int IDYES = 6, IDNO = 7;

// The fixture adds USD (active) and GBP (inactive) before building L, because members are
// initialised in declaration order.
struct OknaWalut : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Wstaw uses W from the base SlownikiNaBazie, which is built before these members.
  int Usd = Wstaw("USD", "3.9512", 1), Gbp = Wstaw("GBP", "5", 0);
  std::unique_ptr<TDmHLVListaWalut> L = TDmHLVWDBase::Utworz<TDmHLVListaWalut>(false, M.get());
  // Stores Kurs as both rates, with the text spliced into the SQL as a number, and returns the new
  // WalId.
  int Wstaw(const std::string& Kod, const std::string& Kurs, int Aktywny) {
    return std::stoi(W.Scalar("insert into Waluta (Kod, Nazwa, Kurs, KursZak, Znaczenie, Aktywny) values ('" + Kod +
                              "', '" + Kod + " n', " + Kurs + ", " + Kurs + ", 2, " + std::to_string(Aktywny) +
                              ") returning WalId"));
  }
  // Reads the Aktywny column back from the database as an int.
  int Aktywny(int Id) { return std::stoi(W.Scalar("select Aktywny from Waluta where WalId = " + std::to_string(Id))); }
};

TEST_F(OknaWalut, TheFilterSwitchesBetweenActiveAndRemovedAndRightsGateEachOperation) {
  // Grants right 1. The second test leaves it out and finds Ins and Del disabled.
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Waluty / znaleziono: 2");  // USD and the euro the list made
    EXPECT_EQ(O.Pozycje("CbFiltrAktywne"), "aktywne|usunięte|wszystkie");
    EXPECT_EQ(O.Tekst("CbFiltrAktywne"), "aktywne");
    EXPECT_EQ(O.Tekst("LblFiltrAktywne2"), "Aktywne / nieaktywne:");
    EXPECT_EQ(R.Kolumny(), "Kod^ Nazwa Kurs KursZak");
    EXPECT_FALSE(R.Widoczny("FiltrAktywne"));
    // F6 is hidden on the status bar, yet the key still works in the grid.
    EXPECT_TRUE(R.Klik("FiltrAktywne"));  // F6 in the grid drops the filter down
    EXPECT_TRUE(O.Rozwinieta("CbFiltrAktywne"));
    O.Wybierz("CbFiltrAktywne", 0);  // the same filter: back to the grid, no refresh
    EXPECT_TRUE(R.Wlaczony("Ins"));
    R.Ustaw(1);  // USD
    // Column 2 is Kurs, shown with a decimal comma.
    EXPECT_EQ(R.Komorka(2, 1), "3,9512");
    EXPECT_TRUE(R.Wlaczony("Del"));
    EXPECT_TRUE(R.ZrzutPng("waluty_wykaz.png"));

    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Waluty|Czy na pewno usunąć tą walutę z listy aktywnych ?|292");
    EXPECT_EQ(Aktywny(Usd), 1);

    // Item 1, "usunięte", lists only GBP.
    O.Wybierz("CbFiltrAktywne", 1);
    EXPECT_EQ(O.Tytul(), "Waluty / znaleziono: 1");
    EXPECT_EQ(R.Komorka(0, 0), "GBP");
    EXPECT_EQ(R.Tekst("Del"), "Przywróć");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Waluty|Czy na pewno przywrócić tą walutę ?|292");
    EXPECT_EQ(Aktywny(Gbp), 1);
    // Once GBP is restored it leaves the removed view, so the count drops to 0.
    EXPECT_EQ(O.Tytul(), "Waluty / znaleziono: 0");

    O.Wybierz("CbFiltrAktywne", 2);
    // "wszystkie" lists EUR, USD and GBP.
    EXPECT_EQ(O.Tytul(), "Waluty / znaleziono: 3");
  });
  L->PokazWykaz();
  // The last filter chosen stays in L after the window closes.
  EXPECT_EQ(L->FiltrAktywne, 2);
}

TEST_F(OknaWalut, WithoutConfigurationRightOrFilterChangeNothingMoves) {
  // With this set to false, the combo box, its label and the F6 key are all disabled.
  L->MoznaZmieniacFiltrAktywne = false;
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Wybierz walutę / znaleziono: 2");
    EXPECT_FALSE(O.Wlaczona("CbFiltrAktywne"));
    EXPECT_FALSE(O.Wlaczona("LblFiltrAktywne1"));
    EXPECT_FALSE(R.Wlaczony("FiltrAktywne"));
    EXPECT_FALSE(R.Klik("FiltrAktywne"));
    EXPECT_FALSE(R.Wlaczony("Ins"));
    R.Ustaw(1);  // EUR, USD
    EXPECT_FALSE(R.Wlaczony("Del"));
    R.Klik("OK");
  });
  int P, Id;
  // OK returns true and gives the id of row 1, which is USD.
  EXPECT_TRUE(L->WybierzJeden(&P, &Id));
  EXPECT_EQ(Id, Usd);
}

}  // namespace
