/*
 * Tests the device card over the test database: numbering and warehouse of new devices, saving
 * without a driver, tabs by kind, the Torsk driver's parameters, the VAT rate grid, the rate
 * download and the connection test. The fixture registers four fake drivers, grants rights 1 and
 * 55, adds two warehouses and clears messages. Each test inserts Kasa rows directly, loads or
 * creates a device object, and queues the card's actions with KartaSlownika. It then calls Edytuj,
 * which opens the card and runs those actions. Answers to messages must be queued before the click
 * that asks.
 */
#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/devices/Uhlvrejs.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

using namespace hlvtest;

namespace {

struct KartaKasy : ::testing::Test, UrzadzeniaNaBazie {
  FalszywySterownik Drukarka{5, "DF_TEST", "Drukarka testowa"};
  FalszywySterownik Kasowy{1, "KS_TEST", "Kasa testowa"};
  FalszywySterownik Torsk{5, "DF_Torsk_7", "Torsk"};
  FalszywySterownik Sprawdzarka{6, "SC_TEST", "Sprawdzarka testowa"};
  KartaKasy() {
    HLVZarejestrujUrzadzenia();
    hlvtest::StanBazy(B).Uprawnienia().set(1);
    hlvtest::StanBazy(B).Uprawnienia().set(55);
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'Główny'), (2, 'Drugi')");
    // The DF_TEST printer reports 12 rate slots, which the rate grid shows as its 12 rows; Torsk
    // reports 5.
    Drukarka.R.IleStawek = 12;
    Kasowy.Wlasciwosci[1] = "";
    Torsk.R.IleStawek = 5;
    // Four parameters under 501 with defaults a to d, the four values the Ins/Del test reads back.
    Torsk.Parametry[501] = {{"P0", "P0", "a", "", ""}, {"P1", "P1", "b", "", ""}, {"P2", "P2", "c", "", ""},
                            {"P3", "P3", "d", "", ""}};
    // Each fake is registered before messages are cleared, so whatever registration shows is gone
    // before the tests start.
    for (FalszywySterownik* S : {&Drukarka, &Kasowy, &Torsk, &Sprawdzarka}) Dodaj(*S);
    WyczyscKomunikaty();
  }
  // Leaves the card, giving up what was changed.
  static void Porzuc(RekaKarty& K) {
    // The Yes answers the question asked when cancelling a card.
    OdpowiedzNaKomunikat(Tak);
    K.Klik("Anuluj");
  }
  int Kasa(int rodzaj, const std::string& typ, int numer, const std::string& stanowisko = "") {
    // Each device is active, sits in warehouse 1 and is named U plus its number; the new id is
    // read back as the largest KasaId.
    W.Sql->Exec("insert into Kasa (MagId, Numer, Nazwa, Rodzaj, Typ, Aktywny, Stanowisko) values (1, " +
                std::to_string(numer) + ", 'U" + std::to_string(numer) + "', " + std::to_string(rodzaj) + ", '" +
                typ + "', 1, '" + stanowisko + "')");
    return std::stoi(W.Scalar("select max(KasaId) from Kasa"));
  }
  std::unique_ptr<TDmHLVKasa> Nowa(unsigned char rodzaj) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKasa>(M.get());
    // The kind is set right after creation, before the card is opened.
    E->SetRodzaj(rodzaj);
    return E;
  }
  std::unique_ptr<TDmHLVKasa> Wczytana(int id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKasa>(M.get());
    E->Wczytaj(id);
    return E;
  }
};

TEST_F(KartaKasy, NewDevicesAreNumberedInTheirGroupAndTakeTheFirstWarehouse) {
  // Kind 3 already has 1, 2 and 7, so a new printer gets 8; kind 1 has 3, and the expected 4 for
  // both kinds 1 and 2 shows that these two share one numbering group.
  for (int N : {1, 2, 7}) Kasa(3, "", N);
  Kasa(1, "", 3);
  struct {
    unsigned char Rodzaj;
    const char* Numer;
    const char* Tytul;
  } Przypadki[] = {{3, "8", "Nowa drukarka fiskalna"}, {2, "4", "Nowa waga metkująca"}, {1, "4", "Nowa kasa fiskalna"}};
  for (auto& P : Przypadki) {
    auto E = Nowa(P.Rodzaj);
    KartaSlownika([&](RekaKarty& K) {
      EXPECT_EQ(K.Tekst("EdNumer"), P.Numer);
      EXPECT_EQ(K.Tytul(), P.Tytul);
      EXPECT_EQ(K.Tekst("CbMagazyn"), "Główny") << "the element's default warehouse is kept";
      EXPECT_EQ(K.Pozycje("CbMagazyn"), "Drugi|Główny");
      EXPECT_EQ(K.Tekst("CbTyp"), "<nie wybrany>");
      Porzuc(K);
    });
    E->Edytuj();
  }
  // With no devices and no warehouses, numbering starts at 1, no warehouse is picked (MagId -1),
  // and saving stops with error 2845.
  W.Sql->Exec("delete from Kasa");
  W.Sql->Exec("delete from Magazyn");
  auto E = Nowa(3);
  KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tekst("EdNumer"), "1");
    EXPECT_EQ(K.Tekst("CbMagazyn"), "");
    EXPECT_EQ(E->GetMagId(), -1);
    OdpowiedzNaKomunikat(Tak);  // "Czy na pewno zapisać ?"
    EXPECT_EQ(KodBledu([&] { K.Klik("OK"); }), 2845);
    Porzuc(K);
  });
  E->Edytuj();
  EXPECT_EQ(Liczba("select count(*) from Kasa"), 0);
}

TEST_F(KartaKasy, ADeviceWithoutADriverIsSavedOnlyWhenConfirmed) {
  auto E = Nowa(2);
  KartaSlownika([&](RekaKarty& K) {
    K.Wpisz("EdNazwa", "Waga bez sterownika");
    // Two answers are queued for each OK: Yes then No refuses the save with EAbort, while two Yes
    // answers let it through.
    OdpowiedzNaKomunikat(Tak);
    OdpowiedzNaKomunikat(Nie);
    EXPECT_THROW(K.Klik("OK"), EAbort);
    EXPECT_EQ(PokazaneKomunikaty().back().Tekst, "Nie wybrano sterownika (typu) urządzenia\r\nCzy na pewno zapisać ?");
    EXPECT_EQ(PokazaneKomunikaty().back().Tytul, "Uwaga");
    OdpowiedzNaKomunikat(Tak);
    OdpowiedzNaKomunikat(Tak);
    EXPECT_TRUE(K.Klik("OK"));
  });
  E->Edytuj();
  EXPECT_EQ(W.Scalar("select Nazwa from Kasa"), "Waga bez sterownika");
}

TEST_F(KartaKasy, TabsFollowTheKindAndTheCaptionCarriesTheId) {
  struct {
    int Rodzaj;
    bool Asortymenty, Stawki;
    const char* Tytul;
  } Przypadki[] = {{1, true, false, "Kasa fiskalna"},
                   {3, true, true, "Drukarka fiskalna"},
                   {5, false, false, "Licznik klientów"},
                   {6, true, false, "Elektroniczne etykiety"}};
  for (auto& P : Przypadki) {
    // A number of 10 plus the kind keeps each loop's device apart from the others.
    const int Id = Kasa(P.Rodzaj, "", 10 + P.Rodzaj);
    auto E = Wczytana(Id);
    KartaSlownika([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), std::string(P.Tytul) + " [" + std::to_string(Id) + "]");
      EXPECT_EQ(ZakladkaWidoczna(K, "TsAsortymenty"), P.Asortymenty) << P.Rodzaj;
      EXPECT_TRUE(ZakladkaWidoczna(K, "TsParametry"));
      EXPECT_EQ(ZakladkaWidoczna(K, "TsStawki"), P.Stawki) << P.Rodzaj;
      EXPECT_FALSE(ZakladkaWidoczna(K, "TsInne")) << "no host shows the results here";
      if (P.Rodzaj == 5) {
        // Kind 5 shows no assortment tab, so clicking that tab does nothing.
        EXPECT_FALSE(K.Klik("TabAsortymenty"));
      }
    });
    E->Edytuj();
  }
}

TEST_F(KartaKasy, InsAndDelSwitchTheOddParametersOfTheTorskDriver) {
  // Property questions go to the driver in Biezacy, here Torsk.
  FalszywySterownik::Biezacy = &Torsk;
  const int Id = Kasa(3, "DF_Torsk_7", 20);
  auto E = Wczytana(Id);
  KartaSlownika([&](RekaKarty& K) {
    EXPECT_TRUE(K.Klik("TabParametry"));
    EXPECT_TRUE(K.PrzyciskWlaczony("Ins"));
    EXPECT_TRUE(K.Klik("Ins"));
    std::vector<std::string> Wartosci;
    for (int i = 0; i < 4; ++i)
      Wartosci.push_back(E->CfgWlasne->Params()->GetParams(i)->GetAsString());
    // After Ins, the second and fourth parameters read 1 and the others keep their defaults; Del
    // sets the fourth back to 0 and leaves the third as it was.
    EXPECT_EQ(Wartosci, (std::vector<std::string>{"a", "1", "c", "1"}));
    EXPECT_TRUE(K.Klik("Del"));
    EXPECT_EQ(E->CfgWlasne->Params()->GetParams(3)->GetAsString(), "0");
    EXPECT_EQ(E->CfgWlasne->Params()->GetParams(2)->GetAsString(), "c");
    K.Klik("TabAsortymenty");
    EXPECT_FALSE(K.PrzyciskWlaczony("Ins")) << "only on the parameters tab";
    Porzuc(K);
  });
  E->Edytuj();
}

TEST_F(KartaKasy, TheRateGridOffersStoredRatesAndBrakRemovesAPosition) {
  const int Id = Kasa(3, "DF_TEST", 21);
  auto E = Wczytana(Id);
  // Rates are in hundredths of a percent: slot 0 holds 23 % (2300), and slot 1 holds 12,34 %, a
  // rate found in no Vat row.
  E->UstawJestKolejnoscStawek(0, true);
  E->SetKolejnoscStawek(0, 2300);
  E->UstawJestKolejnoscStawek(1, true);
  E->SetKolejnoscStawek(1, 1234);  // in no row of Vat
  KartaSlownika([&](RekaKarty& K) {
    EXPECT_TRUE(K.Klik("TabStawki"));
    ASSERT_EQ(K.Wiersze("GrStawki"), 12);
    EXPECT_EQ(K.Komorka("GrStawki", 0, 0), "A");
    EXPECT_EQ(K.Komorka("GrStawki", 1, 0), "23 %");
    EXPECT_EQ(K.Komorka("GrStawki", 1, 2), "<brak>");
    EXPECT_EQ(ListaWSiatce(K, "GrStawki", 1, 2),
              (std::vector<std::string>{"<brak>", "23", "12,34"}))
        << "the rates of Vat, highest first, and the printer's own";
    EXPECT_TRUE(K.ZrzutPng("Fhlvfmks_KartaDrukarki.png"));
    // Accepting <brak> removes the slot, "8" stores 800, and text that is no number removes the
    // slot as well.
    PrzyjmijWSiatce(K, "GrStawki", 1, 0, "<brak>");
    EXPECT_FALSE(E->CzyJestKolejnoscStawek(0));
    EXPECT_EQ(K.Komorka("GrStawki", 1, 0), "<brak>");
    PrzyjmijWSiatce(K, "GrStawki", 1, 2, "8");
    EXPECT_TRUE(E->CzyJestKolejnoscStawek(2));
    EXPECT_EQ(E->GetKolejnoscStawek(2), 800);
    PrzyjmijWSiatce(K, "GrStawki", 1, 2, "abc");
    EXPECT_FALSE(E->CzyJestKolejnoscStawek(2));
    Porzuc(K);
  });
  E->Edytuj();
}

TEST_F(KartaKasy, TheRateDownloadNeedsASavedPrinterOfThisWorkstation) {
  FalszywySterownik::Biezacy = &Drukarka;
  // The printer belongs to this workstation, so the download is allowed once the card is saved.
  const int Id = Kasa(3, "DF_TEST", 22, B->GetNazwaStanowiska());
  {
    auto E = Wczytana(Id);
    // All 30 slots are filled and saved first, so the download's effect on slots 12 to 29 can be
    // seen.
    for (int i = 0; i < 30; ++i) {
      E->UstawJestKolejnoscStawek(i, true);
      E->SetKolejnoscStawek(i, 500);
    }
    E->Zapisz();
  }
  Drukarka.Obecne.assign(12, 1);
  // Twelve present slots; the -1 at slot 4 is shown as ZW in the grid.
  Drukarka.Stawki = {2300, 800, 500, 0, -1, 2300, 800, 500, 0, -1, 2300, 800};
  auto E = Wczytana(Id);
  KartaSlownika([&](RekaKarty& K) {
    EXPECT_TRUE(K.Klik("TabStawki"));
    // The name change leaves unsaved edits, so the first download only shows the save-first
    // message; Zastosuj then saves after a Yes.
    K.Wpisz("EdNazwa", "Inna nazwa");
    OdpowiedzNaKomunikat(Ok);
    EXPECT_TRUE(K.Klik("SciagnijStawki"));
    ASSERT_EQ(PokazaneKomunikaty().size(), 1u);
    EXPECT_EQ(PokazaneKomunikaty()[0].Tytul, "Najpierw zapisz");
    EXPECT_EQ(PokazaneKomunikaty()[0].Tekst,
              "Przed uruchomieniem transmisji należy zapisać dokonane zmiany.\r\n"
              "Można to zrobić nie wychodząc z okna, za pomocą przycisku \"Zastosuj\"");
    OdpowiedzNaKomunikat(Tak);
    EXPECT_TRUE(K.Klik("Zastosuj"));
    EXPECT_TRUE(K.Klik("TabStawki"));
    EXPECT_TRUE(K.Klik("SciagnijStawki"));
    EXPECT_EQ(Drukarka.Zamkniete, 1) << "the session is closed";
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(E->CzyJestKolejnoscStawek(i)) << i;
    // Slots beyond the driver's 12 are cleared by the download.
    for (int i = 12; i < 30; ++i) EXPECT_FALSE(E->CzyJestKolejnoscStawek(i)) << i;
    EXPECT_EQ(E->GetKolejnoscStawek(1), 800);
    EXPECT_EQ(K.Komorka("GrStawki", 1, 4), "ZW");
    Porzuc(K);
  });
  E->Edytuj();

  // A printer of another workstation cannot download, whatever parameter 379 says.
  W.Sql->Exec("update Kasa set Stanowisko = 'INNE' where KasaId = " + std::to_string(Id));
  auto Inna = Wczytana(Id);
  KartaSlownika([&](RekaKarty& K) {
    EXPECT_TRUE(K.Klik("TabStawki"));
    EXPECT_EQ(KodBledu([&] { K.Klik("SciagnijStawki"); }), 2899);
  });
  Inna->Edytuj();

  // A new printer is told to save its data first.
  auto Nowy = Nowa(3);
  // Messages are cleared, so index 0 is the new printer's own message.
  WyczyscKomunikaty();
  KartaSlownika([&](RekaKarty& K) {
    EXPECT_TRUE(K.Klik("TabStawki"));
    OdpowiedzNaKomunikat(Ok);
    K.Klik("SciagnijStawki");
    ASSERT_FALSE(PokazaneKomunikaty().empty());
    EXPECT_NE(PokazaneKomunikaty()[0].Tekst.find("zapisać dane nowego urządzenia."), std::string::npos);
    Porzuc(K);
  });
  Nowy->Edytuj();
}

TEST_F(KartaKasy, TheConnectionTestChecksTheWorkstationUnderParameter379) {
  std::vector<std::string> Tytuly;
  // Each report of results adds one entry, so a successful connection test adds exactly one.
  M->OnWynikiOperacjiNaKasach = [&](TDmHLVWDWykazy*, TQelSetOfIntegers*, TStringList*) { Tytuly.push_back("x"); };
  Sprawdzarka.Wlasciwosci[601] = "1";
  const int Kasowa = Kasa(1, "KS_TEST", 30, "INNE");
  const int Sprawdz = Kasa(4, "SC_TEST", 31, "INNE");
  const int Licznik = Kasa(5, "", 32, "INNE");
  W.Sql->Exec("update Kasa set Typ = 'LK' where KasaId = " + std::to_string(Licznik));
  struct {
    int Id;
    int Parametr;
    int Blad;
  } Przypadki[] = {{Kasowa, 1, 2899}, {Kasowa, 0, 0}, {Sprawdz, 1, 0}};
  for (auto& P : Przypadki) {
    M->ParametrKonfiguracji(379, true)->SetAsInteger(P.Parametr);
    auto E = Wczytana(P.Id);
    const size_t Przed = Tytuly.size();
    KartaSlownika([&](RekaKarty& K) {
      EXPECT_TRUE(ZakladkaWidoczna(K, "TsInne"));
      EXPECT_TRUE(K.Klik("TabStawki")) << "F7 shows the other settings where there are no rates";
      EXPECT_EQ(KodBledu([&] { K.Klik("TestPolaczenia"); }), P.Blad) << P.Id;
    });
    E->Edytuj();
    EXPECT_EQ(Tytuly.size(), Przed + (P.Blad ? 0 : 1));
  }
  // Exactly one parameter whose name starts with _Z is stored for the till; the backslash keeps _
  // from acting as a LIKE wildcard.
  EXPECT_EQ(Liczba("select count(*) from KasPar where KasaId = " + std::to_string(Kasowa) + " and ParNazwa like '\\_Z%'"),
            1);
}

}  // namespace
