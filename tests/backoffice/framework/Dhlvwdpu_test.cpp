// Parameter editors of devices, sales, the cash report and the FIFO price
// tool, and the one-time price-level step on a real configuration table.
#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/framework/EdytoryTestUtil.h"

namespace {

using Tytuly = std::vector<std::string>;

struct Urzadzenia : ::testing::Test, hlvtest::EdytoryNaBazie {
  // Queues the answers for the message boxes, picks the line and returns the titles of the boxes
  // that were shown, in order.
  Tytuly Wybierz(const std::string& Nazwa, int Linia, std::initializer_list<int> Odp = {}) {
    Odpowiedzi(Odp);
    Par(Nazwa)->SetFromDropList("", Linia);
    return EdytoryNaBazie::Okna();
  }
  int Wartosc(const std::string& Nazwa) { return Par(Nazwa)->GetAsInteger(); }
  // Concatenates three stored price levels, so all levels at 2 read as "222".
  std::string PoziomyCen() {
    return Zapisana("Inne", "PoziomCenNaMWZak") + Zapisana("Inne", "PoziomCenNaRecepturze") +
           Zapisana("Inne", "PoziomCenNaStracie");
  }
  // Counts the marker rows, which tells whether the one-time price-level step ran once or not at
  // all.
  int Znaczniki() {
    return Liczba("select count(*) from Konfig where ParGrupa = 'Merolt' and ParNazwa = 'UstawionoPoziomyCen'");
  }
};

TEST_F(Urzadzenia, DeviceCommunicationSwitchAsksFirst) {
  const char* Tytul = "Zmiana sposobu komunikacji z urządzeniami";
  Par("ZKvTylkoSprawdzarki")->SetValue("1");
  // Switching from 1 to 0 asks first; answering No keeps 1.
  EXPECT_EQ(Wybierz("ZKvTylkoSprawdzarki", 0, {IDNO}), Tytuly{Tytul});
  EXPECT_EQ(Wartosc("ZKvTylkoSprawdzarki"), 1);
  EXPECT_TRUE(Wybierz("ZKvTylkoSprawdzarki", 1).empty());
  EXPECT_EQ(Wybierz("ZKvTylkoSprawdzarki", 0, {IDYES}), Tytuly{Tytul});
  EXPECT_EQ(Wartosc("ZKvTylkoSprawdzarki"), 0);
  EXPECT_TRUE(Wybierz("ZKvTylkoSprawdzarki", 2).empty());
  EXPECT_EQ(Wartosc("ZKvTylkoSprawdzarki"), 0);
}

TEST_F(Urzadzenia, ReturnToReceiptRefusesTheComplaintSubtype) {
  TMCfgParam* P = Par("ZwParTylkoInfo");
  P->SetValue("2");
  // A stored 2 reads as 0 even without a pick.
  EXPECT_EQ(P->GetAsInteger(), 0);
  P->SetValue("3");
  // Picking 2 shows one warning and stores 0.
  EXPECT_EQ(Wybierz("ZwParTylkoInfo", 2, {IDOK}), Tytuly{"UWAGA!"});
  EXPECT_EQ(P->Value(), "0");
  // An index of -1 is ignored without a box.
  EXPECT_TRUE(Wybierz("ZwParTylkoInfo", -1).empty());
  EXPECT_EQ(P->Value(), "0");
  Wybierz("ZwParTylkoInfo", 3);
  EXPECT_EQ(P->Value(), "3");
  Wybierz("RegulyRabatowe", 1);
  EXPECT_EQ(Wartosc("RegulyRabatowe"), 1);
  Wybierz("RegulyRabatowe", 2);
  EXPECT_EQ(Wartosc("RegulyRabatowe"), 1);
  P = Par("ZKvLiczbaKasTorsk7Offline");
  P->SetValue("-2");
  // A negative count reads as 0.
  EXPECT_EQ(P->GetAsInteger(), 0);
  P->SetValue("3");
  EXPECT_EQ(P->GetDisplayText(), "3 przez pliki");
}

TEST_F(Urzadzenia, CashReportByCashierShiftsIsConfirmedForTheProgramType) {
  EXPECT_TRUE(Wybierz("SposobLiczeniaRapKasowego", 2).empty());
  EXPECT_EQ(Wartosc("SposobLiczeniaRapKasowego"), 2);
  EXPECT_EQ(Wybierz("SposobLiczeniaRapKasowego", 1, {IDNO}), Tytuly{"Raport kasowy"});
  EXPECT_EQ(Application->MessageBoxes[0].Flags, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1);
  EXPECT_EQ(TekstOkna(0).substr(0, 30), "Raport z takim ustawieniem będ");
  EXPECT_EQ(Wartosc("SposobLiczeniaRapKasowego"), 0);
  hlvtest::StanBazy(B).TypAplikacji() = 5;
  Wybierz("SposobLiczeniaRapKasowego", 1, {IDYES});
  EXPECT_EQ(TekstOkna(0).substr(0, 29), "Dla działania tego trybu potr");
  EXPECT_EQ(Wartosc("SposobLiczeniaRapKasowego"), 1);
  // Typed text stands for the line it names.
  Odpowiedzi({});
  // Typed text equal to a line of the list stores that line's index; text matching no line leaves
  // 2.
  Par("SposobLiczeniaRapKasowego")->SetEditText(Par("SposobLiczeniaRapKasowego")->DropList()->Get(2));
  EXPECT_EQ(Wartosc("SposobLiczeniaRapKasowego"), 2);
  Par("SposobLiczeniaRapKasowego")->SetEditText("inaczej");
  EXPECT_EQ(Wartosc("SposobLiczeniaRapKasowego"), 2);
}

TEST_F(Urzadzenia, FifoToolIsRefusedWithLots) {
  TMCfgParam* P = Par("CenaFifoWCenieMag");
  Wybierz("CenaFifoWCenieMag", 1);
  EXPECT_EQ(P->GetAsInteger(), 1);
  // Once the lot upgrade is registered, a stored 1 reads as 0 and displays as "nie", and picking 1
  // is refused with a warning.
  B->DodajWykrytyUpgrade(117, "Partie");
  EXPECT_EQ(P->GetAsInteger(), 0);
  EXPECT_EQ(P->GetDisplayText(), "nie");
  EXPECT_EQ(Wybierz("CenaFifoWCenieMag", 1, {IDOK}), Tytuly{"UWAGA!"});
  EXPECT_EQ(P->Value(), "0");
}

TEST_F(Urzadzenia, FirstLoadSetsThePriceLevelsOnceForTheDatabase) {
  Konfig("Inne", "CenaFifoWCenieMag", "1");
  for (const char* N : {"PoziomCenNaMWZak", "PoziomCenNaRecepturze", "PoziomCenNaStracie", "PoziomCenSzybkiRapObr"})
    Konfig("Inne", N, "0");
  // The first load with the FIFO tool on sets the three levels to 2 and writes the marker.
  // PoziomCenSzybkiRapObr is not part of the step and stays 0.
  M->WczytajParametry();
  EXPECT_EQ(PoziomyCen(), "222");
  EXPECT_EQ(Zapisana("Inne", "PoziomCenSzybkiRapObr"), "0");
  EXPECT_EQ(Zapisana("Merolt", "UstawionoPoziomyCen"), "1");
  EXPECT_EQ(Par("PoziomCenNaRecepturze")->GetAsInteger(), 2);
  // Later loads, here and in another module, leave levels changed since alone.
  Sql("update Konfig set ParWartosc = '1' where ParGrupa = 'Inne' and ParNazwa like 'PoziomCen%'");
  M->WczytajParametry();
  auto Drugi = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  Drugi->WczytajParametry();
  EXPECT_EQ(PoziomyCen(), "111");
  EXPECT_EQ(Znaczniki(), 1);
  EXPECT_EQ(Par("PoziomCenNaMWZak")->GetAsInteger(), 1);
}

TEST_F(Urzadzenia, PriceLevelsNeverSavedAreWrittenWithTheMarker) {
  Konfig("Inne", "CenaFifoWCenieMag", "1");
  Konfig("Inne", "PoziomCenNaStracie", "1");
  // Levels never saved are inserted with value 2: one row exists before the load and three after,
  // plus the marker.
  M->WczytajParametry();
  EXPECT_EQ(PoziomyCen(), "222");
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParNazwa like 'PoziomCen%'"), 3);
  EXPECT_EQ(Znaczniki(), 1);
}

TEST_F(Urzadzenia, PriceLevelsStayWhenTheFifoToolIsOffOrLotsExist) {
  Konfig("Inne", "PoziomCenNaMWZak", "0");
  // The FIFO tool is still off at this first load, and by the second load the lots exist, so the
  // step never runs and no marker is written.
  M->WczytajParametry();
  Konfig("Inne", "CenaFifoWCenieMag", "1");
  B->DodajWykrytyUpgrade(117, "Partie");
  M->WczytajParametry();
  EXPECT_EQ(Zapisana("Inne", "PoziomCenNaMWZak"), "0");
  EXPECT_EQ(Znaczniki(), 0);
}

}  // namespace

namespace {

struct Wszystkie : ::testing::Test, hlvtest::EdytoryNaBazie {};

// Every parameter of every group shows its default and takes it back, with
// the run-time groups built; only the dictionary pickers, whose lists this
// library does not hold, say that their list is missing.
TEST_F(Wszystkie, EveryParameterShowsAndTakesBackItsDefault) {
  // The run-time groups are built first so their parameters are in the sweep too.
  M->UtworzParametryReplKth();
  M->UtworzParametryReplTow();
  M->UtworzParametryArtPola();
  int Ile = 0;
  for (int G = 0; G < HLVIleGrupParametrow; ++G) {
    TMCfgParams* Ps = M->GetKomponent(static_cast<THLVGrupaParametrow>(G))->Params();
    for (int I = 0; I < Ps->Count(); ++I, ++Ile) {
      TMCfgParam* P = (*Ps)[I];
      // Przed is kept to prove that reading the display, edit text, integer and date leaves the
      // stored text unchanged.
      std::string Przed = P->Value(), Pokaz;
      int Kod = 0;
      try {
        Pokaz = P->GetDisplayText();
        P->GetEditText();
        P->GetAsInteger();
        P->GetAsDateTime();
      } catch (const EHLVWDError& E) {
        Kod = E.Code;
      }
      // The pickers whose default names an element, a payment form that only
      // the documents library can name, or a date bounded by the latest
      // opening balance, which only the dictionaries know.
      bool Slownik = P->HasName("DomyslnaJM") || P->HasName("DomyslnyAsortyment") || P->HasName("DomyslnyMagazyn") ||
                     P->HasName("RozlDokDomyslnaMetodaZaplaty") || P->HasName("OkresZamknietyNieDoRuszenia");
      // Only the five pickers listed above may raise 2029, and every other parameter must read
      // without error.
      EXPECT_EQ(Kod, Slownik ? 2029 : 0) << P->Name();
      if (Kod) continue;
      // A drop list with lines but no OnSetText handler could not turn typed text into a line, so
      // it is reported by name.
      if (P->EditStyle() == mesDrop && P->DropList()->Count() > 0 && !P->OnSetText) ADD_FAILURE() << P->Name();
      EXPECT_EQ(P->Value(), Przed) << P->Name();
    }
  }
  // The count shows that the groups were really walked and were not empty.
  EXPECT_GT(Ile, 390);
}

}  // namespace
