/*
 * Tests the label module TDmHLVKodyKreskowe: how it reads its settings from the registry section
 * WydrukEtykiet, how it closes its system DDE client depending on the labels left in the server
 * buffer, and how the parameter module creates it and refreshes it. The fixture builds K on the
 * shared base M. The two Ustaw overloads write registry values, and PolaczSys marks DDEClientSys
 * connected. Each case then steps the fake server S and checks the commands it recorded and the
 * messages shown.
 */
#include "backoffice/devices/Dhlvkodk.h"

#include <gtest/gtest.h>

#include "backoffice/devices/Dhlvdruk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeldde.h"
#include "library/print/Mprinter.h"
#include "tests/backoffice/devices/EtykietyOknaTestUtil.h"
#include "tests/backoffice/devices/EtykietyTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"

using hlvtest::Linie;

namespace {

struct KodyKreskowe : ::testing::Test, hlvtest::EtykietyNaBazie {
  // Each test gets a fresh module, made through the base's factory with M passed in.
  std::unique_ptr<TDmHLVKodyKreskowe> K = TDmHLVWDBase::Utworz<TDmHLVKodyKreskowe>(M.get());
  void Ustaw(const std::string& nazwa, const std::string& tekst) {
    UstawRejestr(true, "WydrukEtykiet", nazwa, tekst);
  }
  void Ustaw(const std::string& nazwa, int liczba) { UstawRejestr(true, "WydrukEtykiet", nazwa, liczba); }
  void PolaczSys() {
    // The service name and connected flag must be set before ZamknijSerwerSys, because the tests
    // check that it leaves the client disconnected.
    K->DDEClientSys->SetServiceName("ETYK_A");
    K->DDEClientSys->SetConnected(true);
  }
};

TEST(NazwaSerwera, IsUpperCaseLettersDigitsAndUnderscoresOnly) {
  // Letters are upper-cased, and everything except letters, digits and underscores is dropped. "
  // druk_a.1 " loses its spaces and its dot, giving "DRUK_A1". In "łódź 2" only d and 2 survive,
  // giving "D2".
  EXPECT_EQ(NormalizujNazweSerwera("  druk_a.1 "), "DRUK_A1");
  EXPECT_EQ(NormalizujNazweSerwera("łódź 2"), "D2");
}

TEST_F(KodyKreskowe, PortKindFromEitherValueTheNewerWinning) {
  struct Przypadek {
    int SpecLPT, RodzajSpec;  // -1: not stored
    uint8_t Rodzaj;
  } Przypadki[] = {{-1, 5, 2}, {1, -1, 1}, {0, -1, 2}, {1, 0, 0}};
  for (const auto& P : Przypadki) {
    // Each case needs an empty machine registry, so the previous case is torn down and
    // HLV_REGISTRY_MACHINE points at a new temporary directory.
    TearDown();
    hlvtest::TempDir Nowy;
    setenv("HLV_REGISTRY_MACHINE", (Nowy.Path() + "/machine").c_str(), 1);
    if (P.SpecLPT >= 0) Ustaw("SpecLPT", P.SpecLPT);
    if (P.RodzajSpec >= 0) Ustaw("RodzajSpec", P.RodzajSpec);
    // No case expects 9, so the check shows the setting was overwritten.
    K->RodzajSpec = 9;
    K->WczytajUstawienia();
    EXPECT_EQ(K->RodzajSpec, P.Rodzaj) << P.SpecLPT << " " << P.RodzajSpec;
  }
}

TEST_F(KodyKreskowe, ValuesOfAnotherTypeOrUnknownTextsKeepTheSetting) {
  K->Printer = "Stara";
  K->BaudRate = br_19200;
  K->Parity = parOdd;
  K->WczytajUstawienia();  // no key: nothing changes
  EXPECT_EQ(K->Printer, "Stara");
  // An integer stored under a text key is ignored, and an unknown baud text keeps 19200. An
  // unknown parity text gives parNone rather than keeping parOdd. The other texts are trimmed, and
  // SterownikSys is normalised like a server name.
  Ustaw("Printer", 7);
  Ustaw("Drukarka", " Zebra ");
  Ustaw("SterownikSys", " druk_a.1 ");
  Ustaw("BaudRate", "123");
  Ustaw("Parity", "x");
  Ustaw("StopBits", "1.5");
  Ustaw("ByteSize", "7");
  Ustaw("FormatSpec", " Cena ");
  K->WczytajUstawienia();
  EXPECT_EQ(K->Printer, "Stara");
  EXPECT_EQ(K->Drukarka, "Zebra");
  EXPECT_EQ(K->SterownikSys, "DRUK_A1");
  EXPECT_EQ(K->BaudRate, br_19200);
  EXPECT_EQ(K->Parity, parNone);
  EXPECT_EQ(K->StopBits, sb1_5);
  EXPECT_EQ(K->ByteSize, bs7);
  EXPECT_EQ(K->FormatSpec, "Cena");
  // Surrounding spaces do not stop a known baud text from being read.
  Ustaw("BaudRate", " 9600 ");
  K->WczytajUstawienia();
  EXPECT_EQ(K->BaudRate, br__9600);
}

TEST_F(KodyKreskowe, LabelsLeftInTheBufferAreAskedAbout) {
  struct Przypadek {
    std::string IleWBuf;
    int Odpowiedz;  // 0: no question expected
    Linie Polecenia;
  } Przypadki[] = {
      {"3", hlvtest::Nie, {"exec zeruj", "exec zamknij"}},
      {"3", hlvtest::Tak, {"exec drukuj", "exec zamknij"}},
      {"3", hlvtest::Anuluj, {}},
      {"abc", 0, {"exec zamknij"}},
  };
  // With three labels in the buffer, No clears them, Yes prints them and Cancel sends nothing, not
  // even the close. A count that is not a number asks nothing and only closes. Even after Cancel
  // the client ends disconnected.
  for (const auto& P : Przypadki) {
    PolaczSys();
    S->Wyczysc();
    hlvtest::WyczyscKomunikaty();
    S->UstawStala("ile_w_buf", P.IleWBuf);
    if (P.Odpowiedz) hlvtest::OdpowiedzNaKomunikat(P.Odpowiedz);
    // Prowadz advances the fake server one step, once for each command the case expects.
    for (size_t I = 0; I < P.Polecenia.size(); ++I) Prowadz();
    K->ZamknijSerwerSys();
    // Window answers the case did not use are dropped so they cannot reach the next case.
    hlvtest::WyczyscOdpowiedziOkien();
    EXPECT_EQ(S->Zapis("exec "), P.Polecenia) << P.IleWBuf << " " << P.Odpowiedz;
    EXPECT_EQ(hlvtest::PokazaneKomunikaty().size(), P.Odpowiedz ? 1u : 0u);
    EXPECT_FALSE(K->DDEClientSys->GetConnected());
  }
  EXPECT_EQ(hlvtest::PokazaneKomunikaty().size(), 0u);
}

TEST_F(KodyKreskowe, AServerErrorInAStepIsTheBarcodeServerErrorAndTheNextStepStillRuns) {
  PolaczSys();
  S->UstawStala("ile_w_buf", "2");
  // The server reports an error text during the first step, and the buffer question gets the
  // answer No.
  S->Odpowiedz("blad", "Awaria głowicy");
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
  Prowadz();
  Prowadz();
  K->ZamknijSerwerSys();
  ASSERT_EQ(Pokazane.size(), 1u);
  // The single message shown must carry the server's own text along with the fixed number checked
  // next.
  EXPECT_NE(Pokazane[0].find("Awaria głowicy"), std::string::npos) << Pokazane[0];
  EXPECT_NE(Pokazane[0].find("2019"), std::string::npos) << Pokazane[0];
  // After being shown, the error value reads back empty.
  EXPECT_EQ(Wartosci("blad"), Linie{""});
  // The failed step records no command, but the close step still runs.
  EXPECT_EQ(S->Zapis("exec "), Linie{"exec zamknij"});
  EXPECT_FALSE(K->DDEClientSys->GetConnected());
}

TEST_F(KodyKreskowe, TheParameterModuleMakesThePrintModuleOnFirstUseAndRefreshesBothOnReload) {
  HLVZarejestrujDrukarke();
  HLVZarejestrujKodyKreskowe();
  UstawRejestr(false, "Wydruki", "Factor", 12);
  // The first GetDrukarka creates the print module, which reads Factor 12. The second call returns
  // the same object.
  TDmHLVDrukarka* Druk = M->GetDrukarka();
  ASSERT_NE(Druk, nullptr);
  EXPECT_EQ(Druk->Drukarka->Factor(), 12);
  EXPECT_EQ(M->GetDrukarka(), Druk);
  TDmHLVKodyKreskowe* Kody = M->KodyKreskowe.Utworzony();
  Ustaw("SterownikSpec", "spec_1");
  UstawRejestr(false, "Wydruki", "Factor", 13);
  // Reloading refreshes both modules: SterownikSpec is normalised to "SPEC_1" and the printer's
  // Factor becomes 13.
  M->WczytajParametry();
  EXPECT_EQ(Kody->SterownikSpec, "SPEC_1");
  EXPECT_EQ(Druk->Drukarka->Factor(), 13);
  // Both modules are freed and unregistered so later tests start without them.
  M->Drukarka.Zwolnij();
  M->KodyKreskowe.Zwolnij();
  HLVWyrejestrujCzlon<TDmHLVDrukarka>();
  HLVWyrejestrujCzlon<TDmHLVKodyKreskowe>();
}

}  // namespace
