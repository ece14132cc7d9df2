/*
 * Checks the device list window opened in its different modes against a test database with fake
 * drivers. The fixture registers the devices, adds the fake driver and the warehouse every device
 * row points at, then clears the messages so each test sees only its own. Each test adds rows with
 * Kasa, builds a list with NowaLista in one mode, and works it inside OtwartyWykazListy through
 * the window and card hands. The tests cover the filter panel and title per mode, the parameter
 * panel's saved height, Enter on a marked row, schedule time typing, and the insert and delete
 * prompts.
 */
#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvhmsk.h"
#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/devices/Uhlvrejs.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

using namespace hlvtest;

namespace {

struct WykazKas : ::testing::Test, UrzadzeniaNaBazie {
  WykazKas() {
    HLVZarejestrujUrzadzenia();
    // Registers the KS_TEST fake so devices typed KS_TEST resolve to a driver.
    Dodaj(Kasowy);
    hlvtest::StanBazy(B).Uprawnienia().set(1);
    hlvtest::StanBazy(B).Uprawnienia().set(48);
    // Kasa always inserts MagId 1, so this warehouse row must exist before any device is added.
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'Główny')");
    // Drops the messages raised during setup so later PokazaneKomunikaty checks count only the
    // test's own.
    WyczyscKomunikaty();
  }
  FalszywySterownik Kasowy{1, "KS_TEST", "Kasa testowa"};
  // Inserts one active device of the given kind and number, named "Urządzenie <numer>", with no
  // workstation, and returns the largest KasaId, which is the new row only while ids grow.
  int Kasa(int rodzaj, int numer, const std::string& typ = "") {
    W.Sql->Exec("insert into Kasa (MagId, Numer, Nazwa, Rodzaj, Typ, Aktywny, Stanowisko) values (1, " +
                std::to_string(numer) + ", 'Urządzenie " + std::to_string(numer) + "', " + std::to_string(rodzaj) +
                ", '" + typ + "', 1, '')");
    return std::stoi(W.Scalar("select max(KasaId) from Kasa"));
  }
  // Builds the list in mode tryb; a non-null schedule ties the list to a new schedule entry.
  std::unique_ptr<TDmHLVListaKas> NowaLista(char tryb, TDmHLVHarmonogramKolv* h = nullptr) {
    return TDmHLVWDBase::Utworz<TDmHLVListaKas>(M.get(), tryb, h, nullptr, nullptr);
  }
};

TEST_F(WykazKas, TheFilterPanelShowsTheKindsOfTheMode) {
  // One device of each kind 1 to 6, numbered 11 to 16.
  for (int R : {1, 2, 3, 4, 5, 6}) Kasa(R, 10 + R);
  auto L3 = NowaLista(3);
  OtwartyWykazListy(L3.get(), 0, [&](RekaWykazu& W, RekaKarty& K) {
    EXPECT_TRUE(K.Widoczna("CbVavaRare"));
    EXPECT_FALSE(K.Widoczna("CbKasy"));
    // Mode 3 shows one checkbox at top 8 in a 32-high panel, and its title counts the single
    // matching device.
    EXPECT_EQ(GoraKontrolki(K, "CbVavaRare"), 8);
    EXPECT_EQ(WysokoscKontrolki(K, "PanFiltry"), 32);
    EXPECT_EQ(K.Tytul(), "Drukarki fiskalne / znaleziono: 1");
    EXPECT_FALSE(K.Widoczna("PanParametry"));
    (void)W;
  });
  auto L4 = NowaLista(4);
  OtwartyWykazListy(L4.get(), 5, [&](RekaWykazu& W, RekaKarty& K) {
    // Mode 4 shows two 18-high checkboxes: 8 + 36 + 6 = 50, with two devices found.
    EXPECT_EQ(WysokoscKontrolki(K, "PanFiltry"), 8 + 2 * 18 + 6);
    EXPECT_EQ(K.Tytul(), "Wybierz urządzenia fiskalne / znaleziono: 2");
    // Unticking a kind lists the rest; ticking it again brings it back.
    K.Zaznacz("CbKasy", false);
    // With CbKasy unticked only one of the two devices remains listed.
    EXPECT_EQ(L4->GetLiczbaElementow(), 1);
    K.Zaznacz("CbKasy", true);
    EXPECT_EQ(L4->GetLiczbaElementow(), 2);
    EXPECT_TRUE(W.ZrzutPng("Fhlvwyks_WykazKas.png"));
  });
}

TEST_F(WykazKas, TheParameterPanelKeepsItsHeightWithinLimits) {
  Kasa(1, 1);
  // Saved heights 300, 10 and 100 give 180, 56 and 100, so the panel is clamped into 56..180.
  for (auto [Zapisany, Wysokosc] : {std::pair{300, 180}, {10, 56}, {100, 100}}) {
    {
      // The registry object is scoped so the value is written and the key closed before the list
      // opens and reads it.
      TRegistry R;
      ASSERT_TRUE(R.OpenKey("\\" + HLVKluczRejestru + "\\Wykazy\\Urzadzenia_operacja", true));
      R.WriteInteger("Splitter", Zapisany);
    }
    auto L = NowaLista(6);
    OtwartyWykazListy(L.get(), 5, [&](RekaWykazu&, RekaKarty& K) {
      EXPECT_TRUE(K.Widoczna("PanParametry"));
      EXPECT_EQ(WysokoscKontrolki(K, "PanParametry"), Wysokosc) << Zapisany;
    });
  }
}

TEST_F(WykazKas, EnterOnTheOnlyMarkedRowOfAnOperationGoesToItsParameters) {
  Kasa(1, 1, "KS_TEST");
  Kasa(1, 2, "KS_TEST");
  // Both devices are moved to this workstation.
  W.Sql->Exec("update Kasa set Stanowisko = '" + B->GetNazwaStanowiska() + "'");
  auto L = NowaLista(6);
  // The export's kind shows once a device is marked.
  L->CfgKontekst->Params()->Add()->SetName("RodzajTransmisji");
  OtwartyWykazListy(L.get(), 5, [&](RekaWykazu& W, RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Wybierz urządzenia i ustaw parametry eksportu");
    W.Pokaz();
    W.Ustaw(0);
    W.Zaznacz(0);
    K.PrzyciskWlaczony("OK");  // the state follows the marks
    EXPECT_TRUE(K.Wlaczona("GrParametry"));
    // With exactly one row marked, the row action moves focus to the parameters group instead of
    // closing the window.
    W.Akcja(0);
    EXPECT_TRUE(K.Aktywna("GrParametry"));
    EXPECT_EQ(W.ModalResult(), 0) << "the window stays open";
    EXPECT_TRUE(W.Widoczny("ZachowajUstawienia"));
  });
}

TEST_F(WykazKas, TheScheduleTimeIsClampedAsTyped) {
  Kasa(1, 1);
  // Passing a schedule shows PanKiedy, hides the active filter and names the new entry in the
  // title.
  auto H = TDmHLVWDBase::Utworz<TDmHLVHarmonogramKolv>(M.get());
  auto L = NowaLista(6, H.get());
  OtwartyWykazListy(L.get(), 5, [&](RekaWykazu&, RekaKarty& K) {
    EXPECT_TRUE(K.Widoczna("PanKiedy"));
    EXPECT_FALSE(K.Widoczna("CbFiltrAktywne"));
    EXPECT_EQ(K.Tytul(), "Nowy wpis w harmonogramie Kolvane");
    EXPECT_EQ(K.Tekst("PanOpis"), "NOWY: EKSPORT DANYCH");
    // "7" is kept, "30" is clamped to 23, and "x" leaves the 23 in place.
    for (auto [Tekst, Godzina] : {std::pair{"7", 7}, {"30", 23}, {"x", 23}}) {
      K.Wpisz("MEdGodz", Tekst);
      EXPECT_EQ(L->Godzina, Godzina) << Tekst;
    }
    EXPECT_EQ(K.Tekst("MEdGodz"), "23");
    K.Wpisz("MEdMin", "5");
    // The minute is shown padded to two digits.
    EXPECT_EQ(K.Tekst("MEdMin"), "05");
  });
}

TEST_F(WykazKas, ANewDeviceAsksItsKindAndDeactivationAsksByKind) {
  const int Id = Kasa(4, 1);
  auto L = NowaLista(5);
  OtwartyWykazListy(L.get(), 0, [&](RekaWykazu& W, RekaKarty& K) {
    EXPECT_TRUE(W.Wlaczony("Ins"));
    // The kind dialog is cancelled: nothing is added and no card opens.
    DialogOkna([](RekaKarty& D) { EXPECT_EQ(D.Tytul(), "Nowe urządzenie..."); });
    W.Klik("Ins");
    W.Ustaw(0);
    // The No answer is queued before Del so it meets the confirmation.
    OdpowiedzNaKomunikat(Nie);
    W.Klik("Del");
    ASSERT_FALSE(PokazaneKomunikaty().empty());
    EXPECT_EQ(PokazaneKomunikaty().back().Tekst, "Czy na pewno usunąć tą sprawdzarkę z listy aktywnych ?");
    EXPECT_EQ(PokazaneKomunikaty().back().Tytul, "Usuwanie sprawdzarki cen");
    // The prompt's default button is 2.
    EXPECT_EQ(PokazaneKomunikaty().back().DomyslnyPrzycisk, 2);
    (void)K;
  });
  // After No the device is still active, and Ins added no row.
  EXPECT_EQ(W.Scalar("select Aktywny from Kasa where KasaId = " + std::to_string(Id)), "1");
  EXPECT_EQ(Liczba("select count(*) from Kasa"), 1);
}

}  // namespace
