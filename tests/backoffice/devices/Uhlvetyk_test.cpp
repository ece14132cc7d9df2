/*
 * These tests cover the label-printing entry points and their pre-print dialog, using the labels
 * object E, the printer settings D and the module M supplied by the base fixture. ZestawEtykiet
 * reaches each entry point through a member pointer and then reads the queued rows.
 * ProwadzPrzedWydrukiem installs a callback that runs when the dialog opens: it reads the form,
 * types or clicks, and returns the form's result. DialogEtykiet opens the dialog directly, with
 * Nr, Ile and ZPozycji passed by reference, so the tests can check what the dialog writes back.
 */
#include "backoffice/devices/Uhlvetyk.h"

#include <gtest/gtest.h>

#include "backoffice/devices/Dhlvetyk.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Mdataset.h"
#include "tests/backoffice/devices/EtykietyOknaTestUtil.h"
#include "tests/backoffice/devices/EtykietyTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"

using hlvtest::Linie;
using hlvtest::ProwadzPrzedWydrukiem;

namespace {

// Pages too long to start printing: these tests look at the queue.
struct ZestawEtykiet : ::testing::Test, hlvtest::EtykietyNaBazie {
  ZestawEtykiet() { D->Buforowanie = 100; }
  // Every other argument is zero or empty, so only the product id, the count and an optional
  // document differ between calls; the pointer must match this exact thirteen-parameter signature.
  void WgId(void (THLVEtykiety::*wejscie)(int, bool, long double, long double, bool, int, TDmHLVDokument*,
                                          const std::string&, TDateTime, long double, const std::string&,
                                          const std::string&, const std::string&),
            int towId, int ilosc, TDmHLVDokument* dok = nullptr) {
    (E.get()->*wejscie)(towId, false, 0, 0, false, ilosc, dok, "", 0, 0, "", "", "");
  }
  // The last row is read because each call appends its row, so this gives the count the most
  // recent call queued.
  int Ilosc() {
    D->DSKolejka->Last();
    return D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger();
  }
};

TEST_F(ZestawEtykiet, AnAskingUseOpensAtTheLastConfirmedCountOnlyWhenGivenNone) {
  E->EtykietaNaZadanie1->Serwer = "ETYK_A";
  E->EtykietaNaZadanie1->PytacOIlosc = true;
  E->OstatniaIlosc = 4;
  int Pokazano = 0;
  ProwadzPrzedWydrukiem([&](TFmHLVPrzedWydrukiemEtykiet* F) {
    Pokazano = hlvtest::Ilosc(F);
    hlvtest::Kliknij(F, "OK");
    return hlvtest::Wynik(F);
  });
  // A count of 5 given by the caller is shown as is, and confirming it leaves OstatniaIlosc at 4.
  WgId(&THLVEtykiety::DrukujEtykietySpecjalneTowaru, 1, 5);
  EXPECT_EQ(Pokazano, 5);
  EXPECT_EQ(E->OstatniaIlosc, 4);
  EXPECT_EQ(Ilosc(), 5);
  ProwadzPrzedWydrukiem([&](TFmHLVPrzedWydrukiemEtykiet* F) {
    Pokazano = hlvtest::Ilosc(F);
    hlvtest::WpiszIlosc(F, "6");
    hlvtest::Kliknij(F, "OK");
    return hlvtest::Wynik(F);
  });
  // With a count of 0 the dialog opens at the last confirmed 4, and the typed 6 becomes both the
  // queued count and the new OstatniaIlosc.
  WgId(&THLVEtykiety::DrukujEtykietySpecjalneTowaru, 3, 0);
  EXPECT_EQ(Pokazano, 4);
  EXPECT_EQ(E->OstatniaIlosc, 6);
  EXPECT_EQ(Ilosc(), 6);
  // A cancelled dialog queues nothing.
  ProwadzPrzedWydrukiem([](TFmHLVPrzedWydrukiemEtykiet* F) {
    hlvtest::Kliknij(F, "Anuluj");
    return hlvtest::Wynik(F);
  });
  WgId(&THLVEtykiety::DrukujEtykietySpecjalneTowaru, 4, 0);
  EXPECT_EQ(Wiersze(), 2);
}

TEST_F(ZestawEtykiet, UsesThatAskNothing) {
  // One label a call, whatever was asked for.
  E->EtykietaNaZadanie2->Serwer = " etyk_a ";
  // Asked for 10, the queued row holds 1; the padded lowercase server still matches ETYK_A.
  WgId(&THLVEtykiety::DrukujEtykietySystemoweTowaru, 1, 10);
  EXPECT_EQ(Ilosc(), 1);
  // A server no printer has: nothing queued, nothing shown.
  E->EtykietaNaZadanie1->Serwer = "INNY";
  WgId(&THLVEtykiety::DrukujEtykietySpecjalneTowaru, 3, 10);
  EXPECT_EQ(Wiersze(), 1);
  EXPECT_TRUE(hlvtest::PokazaneKomunikaty().empty());
}

// Parameter 96 gates new-product labels and 97 gates price-change labels; while both are 0,
// neither call queues anything.
TEST_F(ZestawEtykiet, AutomaticLabelsFollowTheirParameters) {
  E->EtykietaGdyNowyTowar->Serwer = "ETYK_A";
  E->EtykietaGdyNowyTowar->PytacOIlosc = true;
  E->EtykietaGdyZmianaCeny->Serwer = "ETYK_A";
  M->ParametrKonfiguracji(96, true)->SetAsInteger(0);
  M->ParametrKonfiguracji(97, true)->SetAsInteger(0);
  WgId(&THLVEtykiety::DrukujEtykieteNowegoTowaru, 1, 3);
  WgId(&THLVEtykiety::DrukujEtykietePoZmianieCeny, 1, 3);
  EXPECT_EQ(Wiersze(), 0);
  M->ParametrKonfiguracji(97, true)->SetAsInteger(1);
  // A price-change label keeps the larger count of its document's line.
  auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Dodaj(1, 2, Dok.get());
  // The document line holds 2 and the call asks for 1, so the queued count is 2.
  WgId(&THLVEtykiety::DrukujEtykietePoZmianieCeny, 1, 1, Dok.get());
  EXPECT_EQ(Wiersze(), 1);
  EXPECT_EQ(Ilosc(), 2);
  M->ParametrKonfiguracji(96, true)->SetAsInteger(1);
  ProwadzPrzedWydrukiem([](TFmHLVPrzedWydrukiemEtykiet* F) {
    hlvtest::Kliknij(F, "OK");
    return hlvtest::Wynik(F);
  });
  // Once 96 is on, the new-product label asks for a count, so the dialog opens and OK adds the
  // second row.
  WgId(&THLVEtykiety::DrukujEtykieteNowegoTowaru, 3, 3);
  EXPECT_EQ(Wiersze(), 2);
}

TEST_F(ZestawEtykiet, PrintersAreFoundByServerAndSeriesOnlyOnTheirOwn) {
  D->Serwer = " ETYK_A ";
  std::string Nazwa = " etyk_a ";
  // The lookup trims and uppercases the name in place before matching it against the single
  // printer at index 0.
  EXPECT_EQ(E->ZnajdzDrukarke(Nazwa), 0);
  EXPECT_EQ(Nazwa, "ETYK_A");
  Nazwa = "brak";
  // An unknown name returns -1 and clears the name.
  EXPECT_EQ(E->ZnajdzDrukarke(Nazwa), -1);
  EXPECT_EQ(Nazwa, "");
  EXPECT_EQ(E->Drukarka(1), nullptr);
  // Printer numbers -1 and 1 match no printer, so nothing is queued.
  for (int Nr : {-1, 1})
    E->DodajDoSerii(Nr, 3, 1, nullptr, 0, 0, "", "", "", 0, false, 0, false, 0, false, 0, false, 0, false);
  EXPECT_EQ(Wiersze(), 0);
  E->DodajDoSerii(0, 3000, 1, nullptr, 0, 0, "", "", "", 0, false, 0, false, 0, false, 0, false, 0, false);
  // A request for 3000 labels is capped at 999.
  EXPECT_EQ(Ilosc(), 999);
  // A series that asks nothing asks whether to print one label a line.
  E->SeriaEtykiet->Serwer = "ETYK_A";
  int Nr = 0, Ile = 0;
  bool ZPozycji = false;
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
  // Answering No to the one-label-a-line question cancels the series; answering Yes below accepts
  // it with a count of 1.
  EXPECT_FALSE(E->WybierzDrukarkeSerii(Nr, Ile, nullptr, ZPozycji));
  ASSERT_EQ(hlvtest::PokazaneKomunikaty().size(), 1u);
  EXPECT_EQ(hlvtest::PokazaneKomunikaty()[0].Tytul, "Wydruk serii etykiet");
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Tak);
  EXPECT_TRUE(E->WybierzDrukarkeSerii(Nr, Ile, nullptr, ZPozycji));
  EXPECT_EQ(Ile, 1);
}

// ---------------------------------------------------------------- dialog

struct DialogEtykiet : ZestawEtykiet {
  // Nr 0 is the base fixture's printer and Ile starts at 5; each test changes these before calling
  // Pokaz.
  int Nr = 0, Ile = 5;
  bool ZPozycji = false;
  bool Pokaz(bool moznaZmienic, bool pytac, bool seria, bool pokazZPozycji) {
    return hlvtest::PokazPrzedWydrukiem(E.get(), Nr, Ile, moznaZmienic, pytac, seria, ZPozycji, pokazZPozycji);
  }
};

TEST_F(DialogEtykiet, WithNothingToAskNoWindowOpens) {
  E->DodajDrukarke();
  // With nothing to ask and a valid printer, the call succeeds without opening a window.
  EXPECT_TRUE(Pokaz(false, false, false, false));
  Nr = -1;
  // In a series, printer -1 fails; outside a series, printer 2 is out of range and also fails, and
  // neither case shows a message.
  EXPECT_FALSE(Pokaz(false, false, true, false));
  Nr = 2;
  EXPECT_FALSE(Pokaz(false, false, false, false));
  EXPECT_TRUE(hlvtest::PokazaneKomunikaty().empty());
}

// The editor takes three characters, so only the lower bound can be typed past.
TEST_F(DialogEtykiet, TheCountAloneIsConfirmedByEnterAndHeldWithinOneToNineHundredNinetyNine) {
  int Wysokosc = 0, PoPierwszym = 0, PoDrugim = 0;
  std::string Pokazany, Skrot;
  ProwadzPrzedWydrukiem([&](TFmHLVPrzedWydrukiemEtykiet* F) {
    Wysokosc = hlvtest::WysokoscOkna(F);
    Skrot = hlvtest::SkrotOK(F);
    // An OK with 0 typed leaves the dialog open (result 0) and resets the editor to 1; Enter then
    // closes it with Ok.
    hlvtest::WpiszIlosc(F, "0");
    hlvtest::Kliknij(F, "OK");
    PoPierwszym = hlvtest::Wynik(F);
    Pokazany = hlvtest::TekstIlosci(F);
    hlvtest::Enter(F);
    PoDrugim = hlvtest::Wynik(F);
    return PoDrugim;
  });
  EXPECT_TRUE(Pokaz(false, true, false, false));
  // 88 is the window height when only the count is shown.
  EXPECT_EQ(Wysokosc, 88);
  EXPECT_EQ(Skrot, "F2, Enter");
  EXPECT_EQ(PoPierwszym, 0);
  EXPECT_EQ(Pokazany, "1");
  EXPECT_EQ(PoDrugim, hlvtest::Ok);
  EXPECT_EQ(Ile, 1);
}

TEST_F(DialogEtykiet, UpAndDownStayWithinTheRange) {
  std::vector<int> Widziane;
  ProwadzPrzedWydrukiem([&](TFmHLVPrzedWydrukiemEtykiet* F) {
    // Starting from 1, a step up gives 2, and two steps down stop at 1 rather than reaching 0.
    hlvtest::KliknijPrzyciskEdytora(F, false);
    Widziane.push_back(hlvtest::Ilosc(F));
    hlvtest::KliknijPrzyciskEdytora(F, true);
    hlvtest::KliknijPrzyciskEdytora(F, true);
    Widziane.push_back(hlvtest::Ilosc(F));
    return hlvtest::Anuluj;
  });
  Ile = 1;
  EXPECT_FALSE(Pokaz(false, true, false, false));
  ProwadzPrzedWydrukiem([&](TFmHLVPrzedWydrukiemEtykiet* F) {
    // Starting from 999, a step up stays at 999.
    hlvtest::KliknijPrzyciskEdytora(F, false);
    Widziane.push_back(hlvtest::Ilosc(F));
    return hlvtest::Anuluj;
  });
  Ile = 999;
  EXPECT_FALSE(Pokaz(false, true, false, false));
  EXPECT_EQ(Widziane, (std::vector<int>{2, 1, 999}));
}

TEST_F(DialogEtykiet, APrinterMustBeChosenAndTheLinesBoxCountsOnlyWithTheCount) {
  E->DodajDrukarke()->NazwaDrukarki = "Druga";
  Nr = 5;
  int Wybrana = 0;
  ProwadzPrzedWydrukiem([&](TFmHLVPrzedWydrukiemEtykiet* F) {
    // Nr 5 is not a printer, so the list opens with nothing selected and OK is refused with a
    // message.
    Wybrana = hlvtest::WybranaDrukarka(F);
    hlvtest::OdpowiedzNaKomunikat(hlvtest::Ok);
    hlvtest::Kliknij(F, "OK");
    EXPECT_EQ(hlvtest::Wynik(F), 0);
    hlvtest::ZaznaczIloscZPozycji(F);
    return hlvtest::Ok;
  });
  // The count is hidden here, so ticking the lines box does not set ZPozycji.
  EXPECT_TRUE(Pokaz(true, false, true, true));
  EXPECT_EQ(Wybrana, -1);
  ASSERT_EQ(hlvtest::PokazaneKomunikaty().size(), 1u);
  EXPECT_EQ(hlvtest::PokazaneKomunikaty()[0].Tekst, "Nie wybrano drukarki etykiet");
  EXPECT_EQ(hlvtest::PokazaneKomunikaty()[0].Tytul, "Niekompletne dane");
  EXPECT_FALSE(ZPozycji);
  // With the count shown the box is taken, and it disables the count.
  bool Wlaczony = true;
  ProwadzPrzedWydrukiem([&](TFmHLVPrzedWydrukiemEtykiet* F) {
    hlvtest::ZaznaczIloscZPozycji(F);
    Wlaczony = hlvtest::EdytorIlosciWlaczony(F);
    hlvtest::Kliknij(F, "OK");
    return hlvtest::Wynik(F);
  });
  EXPECT_TRUE(Pokaz(false, true, true, true));
  EXPECT_FALSE(Wlaczony);
  EXPECT_TRUE(ZPozycji);
}

}  // namespace
