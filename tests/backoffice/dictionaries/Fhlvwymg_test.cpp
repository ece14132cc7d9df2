// The warehouse card and list window on the real server, worked through the
// window test hands.
#include <gtest/gtest.h>

#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestEnv.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

// IDYES and IDNO are the Windows message-box return codes. Each one is queued with
// OdpowiedzKomunikatowi before the click that raises the question, so the question takes that
// queued answer.
const int IDYES = 6, IDNO = 7;
// MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
const std::string PytanieTakNie = "292";

struct OknaMagazynow : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Members are initialized in declaration order, so these inserts run after the base's connection
  // exists and before the constructor body. Sorted by name, the warehouses fill rows 0, 1 and 2 as
  // Centralny, Sklep 1 and Sklep 2.
  int A = Wstaw("Centralny"), Bb = Wstaw("Sklep 1"), C = Wstaw("Sklep 2");
  // The dialogs keep their places in the user's settings, here the test's own.
  hlvtest::TempDir Dir;
  // Points the user registry at the temporary directory, so saved window places and filters start
  // empty in each test. The destructor removes the variable so that later fixtures do not inherit
  // it.
  OknaMagazynow() { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1); }
  ~OknaMagazynow() override { unsetenv("HLV_REGISTRY_USER"); }
  int Wstaw(const std::string& Nazwa) {
    // Returns the new id, which the returning clause gives back as text and which is then parsed.
    return std::stoi(W.Scalar("insert into Magazyn (Nazwa) values ('" + Nazwa + "') returning MagId"));
  }
  // Writes configuration parameter 4 as the string "1" or "0". The second test sets it off and
  // grants no right, and then adding, removing and editing are disabled.
  void Parametr4(bool Wlaczony) { M->ParametrKonfiguracji(4, true)->SetAsString(Wlaczony ? "1" : "0"); }
};

TEST_F(OknaMagazynow, BrowsingWithConfigurationRightAddsAsksBeforeRemovingAndFiltersByName) {
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  Parametr4(true);
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_EQ(R.Kolumny(), "Nazwa^");
    EXPECT_EQ(R.Komorka(0, 1), "Sklep 1");
    EXPECT_TRUE(R.Widoczny("Kontekst"));
    EXPECT_TRUE(R.Wlaczony("Ins"));
    EXPECT_TRUE(R.Wlaczony("Del"));
    EXPECT_TRUE(R.ZrzutPng("magazyny_wykaz.png"));

    // Removal asks first; No keeps the warehouse.
    R.Ustaw(2);
    // Del's question takes this No, so the count stays at 3. The second Del takes Yes and removes
    // row 2, "Sklep 2", which is id C.
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Magazyny|Czy na pewno chcesz usunąć ten magazyn ?|" + PytanieTakNie);
    EXPECT_EQ(Liczba("select count(*) from Magazyn"), 3);
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(Liczba("select count(*) from Magazyn where MagId = " + std::to_string(C)), 0);

    // A new warehouse through its card, the price-change setting shown.
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Nowy magazyn");
      // The client height is 84 here, with the price-change row shown. It is 70 in the second
      // test, where that row is hidden.
      EXPECT_EQ(K.WysokoscKlienta(), 84);
      EXPECT_TRUE(K.Widoczna("CbCenySp"));
      EXPECT_EQ(K.Pozycje("CbCenySp"), "<wszystkie>|detaliczny|hurtowy|nocny");
      EXPECT_EQ(K.Tekst("LblCenySp"), "Zmiany cen sp. na dostawach:");
      // The spaces around the name are dropped on save, since row 1 later reads just "Hurtownia".
      K.Wpisz("EdNazwa", "  Hurtownia ");
      // Item 2 is "hurtowy". GetCenySp reads 2 back at the end of the test, so the item index is
      // what gets stored.
      K.Wybierz("CbCenySp", 2);
      // A Yes is queued for a question that OK raises before the card closes with ModalResult 1.
      hlvtest::OdpowiedzKomunikatowi(IDYES);
      EXPECT_TRUE(K.Klik("OK"));
      EXPECT_EQ(K.ModalResult(), 1);
      EXPECT_TRUE(K.ZrzutPng("magazyn_karta.png"));
    });
    EXPECT_TRUE(R.Klik("Ins"));
    // After Sklep 2 is removed and Hurtownia is added, the name order is Centralny, Hurtownia,
    // Sklep 1, so the new warehouse sits in row 1.
    EXPECT_EQ(R.Komorka(0, 1), "Hurtownia");

    // The name fragment through the context dialog, kept under the list's key.
    std::string Poprzedni = "?";
    // The helper types "sklep" into the filter dialog and copies the value the dialog showed into
    // Poprzedni. Starting from "?" proves that the dialog really wrote the empty value it was
    // shown.
    hlvtest::OdpowiedzFiltrowiNazwy("sklep", &Poprzedni);
    EXPECT_TRUE(R.Klik("Kontekst"));
    EXPECT_EQ(Poprzedni, "");
    EXPECT_EQ(R.Komorka(0, 0), "Sklep 1");
    TRegistry Ustawienia;
    Ustawienia.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_TRUE(Ustawienia.KeyExists("SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\Magazyny\\Kontekst"));
  });
  // A new list object, created after the window has closed, reads the filter back from the
  // registry. "sklep" leaves only Sklep 1, so the count is 1.
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, M.get());
  L->PokazWykaz();
  int Nowy = std::stoi(W.Scalar("select MagId from Magazyn where Nazwa = 'Hurtownia'"));
  auto E = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(M.get());
  E->Wczytaj(Nowy);
  EXPECT_EQ(E->GetCenySp(), 2);
  EXPECT_EQ(L->FiltrNazwy, "sklep");
  EXPECT_EQ(L->GetLiczbaElementow(), 1);
}

TEST_F(OknaMagazynow, WithoutConfigurationRightNothingIsAddedRemovedOrEdited) {
  Parametr4(false);
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_TRUE(R.Widoczny("Ins"));
    EXPECT_FALSE(R.Wlaczony("Ins"));
    EXPECT_FALSE(R.Wlaczony("Del"));
    hlvtest::KartaSlownika([&](RekaKarty& K) {
      // KartaSlownika only registers the handler. The card opens later, when Szczegoly is clicked
      // on row 1, so the title carries Bb's id.
      EXPECT_EQ(K.Tytul(), "Magazyn [" + std::to_string(Bb) + "]");
      EXPECT_EQ(K.WysokoscKlienta(), 70);
      EXPECT_FALSE(K.Widoczna("CbCenySp"));
      EXPECT_FALSE(K.Widoczna("LblCenySp"));
      EXPECT_EQ(K.Tekst("EdNazwa"), "Sklep 1");
      EXPECT_FALSE(K.Wlaczona("EdNazwa"));
      // OK is disabled, so the click leaves ModalResult at 0, and only Anuluj closes the card.
      EXPECT_FALSE(K.PrzyciskWlaczony("OK"));
      K.Klik("OK");
      EXPECT_EQ(K.ModalResult(), 0);
      K.Klik("Anuluj");
    });
    R.Ustaw(1);
    R.Klik("Szczegoly");
  });
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, M.get());
  L->PokazWykaz();
  EXPECT_EQ(W.Scalar("select Nazwa from Magazyn where MagId = " + std::to_string(Bb)), "Sklep 1");
}

// A name matches after trimming and ignoring case. An empty or unknown name fails when the last
// argument is false. When it is true, the list opens at the row of the incoming Id: with Id = C
// that is row 2, and picking row 0 gives A. Anuluj returns false and leaves Id unchanged.
TEST_F(OknaMagazynow, ANameIsFoundIgnoringCaseOrPickedFromTheListAtTheGivenWarehouse) {
  int Id = -1;
  EXPECT_TRUE(WybierzMagazynWgNazwy(M.get(), Id, "  sKLEP 1 ", false));
  EXPECT_EQ(Id, Bb);
  EXPECT_FALSE(WybierzMagazynWgNazwy(M.get(), Id, "", false));
  EXPECT_FALSE(WybierzMagazynWgNazwy(M.get(), Id, "Brak", false));
  hlvtest::Wykaz([&](RekaWykazu& R) {
    EXPECT_EQ(R.WierszSiatki(), 2);  // the incoming warehouse
    R.Ustaw(0);
    EXPECT_TRUE(R.Klik("OK"));
  });
  Id = C;
  EXPECT_TRUE(WybierzMagazynWgNazwy(M.get(), Id, "Brak", true));
  EXPECT_EQ(Id, A);
  hlvtest::Wykaz([&](RekaWykazu& R) { R.Klik("Anuluj"); });
  EXPECT_FALSE(WybierzMagazynWgNazwy(M.get(), Id, "Brak", true));
  EXPECT_EQ(Id, A);
}

// Each handler is registered before the call that opens the window. The caption names the mode
// (browse, single pick, multiple pick) and the count of 3 warehouses.
TEST_F(OknaMagazynow, TheCaptionFollowsTheModeAndTheRowCount) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, M.get());
  hlvtest::WykazZKontrolkami([&](RekaWykazu&, RekaKarty& K) { EXPECT_EQ(K.Tytul(), "Magazyny / znaleziono: 3"); });
  L->PokazWykaz();
  hlvtest::WykazZKontrolkami([&](RekaWykazu&, RekaKarty& K) { EXPECT_EQ(K.Tytul(), "Wybierz magazyn / znaleziono: 3"); });
  int P, Id;
  L->WybierzJeden(&P, &Id);
  hlvtest::WykazZKontrolkami([&](RekaWykazu&, RekaKarty& K) { EXPECT_EQ(K.Tytul(), "Wybierz magazyny / znaleziono: 3"); });
  TQelSetOfIntegers Ids(10);
  L->WybierzWiele(&Ids, true);
}

}  // namespace
