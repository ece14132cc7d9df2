/*
 * Tests for the label queue and print run of D, driven against the fake label server S. Each test
 * adds rows with Dodaj or DodajDoKolejki and starts a run with Drukuj. It then checks what reached
 * the server: the poked values through Wartosci and the executed commands through Zapis. It also
 * checks the rows left in the queue (Wiersze), the messages shown (Pokazane) and the log. Failure
 * tests make the server refuse a variable or command, or queue busy and error answers. Others hide
 * a database table, or swap the program's tick and sleep hooks for ZegarCzekania, so the wait on a
 * started server is measured on a test clock.
 */
#include "backoffice/devices/Dhlvetyk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Uhlvetyk.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeldde.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "library/data/Mdataset.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/devices/EtykietyOknaTestUtil.h"
#include "tests/backoffice/devices/EtykietyTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"
#include "tests/backoffice/devices/serwer/FalszywySerwerEtykiet.h"
#include "tests/support/TestEnv.h"

using hlvtest::FalszywySerwerEtykiet;
using hlvtest::KodBledu;

namespace {

using hlvtest::Linie;

// Test fixture joining gtest with the shared label base; the using-declaration lets test bodies
// call Log() for the text logged so far.
struct Etykiety : ::testing::Test, hlvtest::EtykietyNaBazie {
  using hlvtest::EtykietyNaBazie::Log;
};

// Counts matches of wzor in tekst; each search resumes one character after the last hit, so
// matches may overlap ("aaa" holds "aa" twice).
int Wystapienia(const std::string& tekst, const std::string& wzor) {
  int N = 0;
  for (size_t P = tekst.find(wzor); P != std::string::npos; P = tekst.find(wzor, P + 1)) ++N;
  return N;
}

// ---------------------------------------------------------------- print run

TEST_F(Etykiety, TwentyFiveLabelsGoInPagesOfTenAndTheRowLeavesAfterItsLastLayout) {
  // With pages of ten, 25 labels split as 10, 10 and 5.
  Dodaj(1, 25);
  EXPECT_EQ(D->IleWKolejce, 25);
  EXPECT_TRUE(Drukuj(false));
  EXPECT_EQ(Wartosci("ilosc"), (Linie{"10", "10", "5"}));
  // Each full page gets its layout (maluj) and then drukuj; the trailing page of 5 gets only its
  // layout, as this expected sequence shows.
  EXPECT_EQ(S->Zapis("exec "), (Linie{"exec maluj", "exec drukuj", "exec maluj", "exec drukuj", "exec maluj"}));
  // The port once per conversation, the format at the start of every page.
  EXPECT_EQ(Wartosci("drukarka"), Linie{"LPT2"});
  // One format poke per page, three pages here.
  EXPECT_EQ(Wartosci("format"), Linie(3, "/srv/formaty/Cena.yqs"));
  EXPECT_EQ(Wiersze(), 0);
  EXPECT_EQ(D->IleWKolejce, 0);
  EXPECT_EQ(D->Wydrukowano, 25);
  // The run leaves the conversation open and the device not busy.
  EXPECT_TRUE(D->DDEClient->GetConnected());
  EXPECT_FALSE(D->Zajety);
  EXPECT_TRUE(Pokazane.empty());
}

TEST_F(Etykiety, LessThanAPageWaitsUnlessForcedAndAForcedRunPrintsNoPage) {
  Dodaj(1, 6);
  // Six labels are under a page, so an unforced run returns false and sends the server nothing at
  // all.
  EXPECT_FALSE(D->Drukuj(false));
  EXPECT_TRUE(S->Zapis().empty());
  // Forcing sends the 6 labels as one short page, which gets no drukuj.
  EXPECT_TRUE(Drukuj(true));
  EXPECT_EQ(Wartosci("ilosc"), Linie{"6"});
  EXPECT_TRUE(S->Zapis("exec drukuj").empty());
  EXPECT_EQ(Wiersze(), 0);
  // Nothing queued: nothing starts.
  EXPECT_FALSE(D->Drukuj(true));
}

TEST_F(Etykiety, WithoutPagesEveryRowGoesWholeAndTheFormatIsPokedOnlyWhenItChanges) {
  // Buforowanie 0 turns paging off, so the 30-label row goes as one count of 30 instead of pages
  // of ten.
  D->Buforowanie = 0;
  Dodaj(1, 30);
  Dodaj(3, 2);
  // The default format changes between adds, so only the row added after it prints in the Duza
  // format, and the format is poked again only at that change.
  D->DomyslnyFormat = "Duza";
  Dodaj(1, 1, nullptr, false, "ABC");
  EXPECT_TRUE(Drukuj(false));
  EXPECT_EQ(Wartosci("ilosc"), (Linie{"30", "2", "1"}));
  EXPECT_EQ(Wartosci("format"), (Linie{"/srv/formaty/Cena.yqs", "/srv/formaty/Duza.yqs"}));
  EXPECT_TRUE(S->Zapis("exec drukuj").empty());
}

// Numbers go with the decimal separator of the workstation's locale.
TEST_F(Etykiety, CodesPricesAndDatesOfTheLabelRecord) {
  // The price goes in net at stawka St and must come back as gross 1,99 on the label.
  const short St = 2300;
  const long double Netto199 = BruttoNaNetto(St, 1.99L);
  struct Przypadek {
    std::string Kod;
    long double IleWKodzie;
    std::string KodKresk, CenaDet;
  } Przypadki[] = {
      {"12345678", 1, "B12345678", "1,99"},
      {"12345678901", 1, "C012345678901", "1,99"},
      {"5900000000017", 1, "A5900000000017", "1,99"},
      {"ABC", 6, "EABC", "11,94"},
      {"ABC", 1, "EABC", "1,99"},
  };
  // One single-label row per case, each with the same net price. The barcode prefix follows the
  // code: 8 digits give B, 11 digits give C with a leading 0, 13 digits give A, and letters give
  // E. With IleWKodzie 6 the retail price is 6 × 1,99 = 11,94.
  for (const auto& P : Przypadki)
    D->DodajDoKolejki(false, nullptr, 1, 1, nullptr, 0, 0, "", "", "", P.Kod, P.IleWKodzie, 1, 0, false, Netto199,
                      true, 0, false, 0, false, 0, false);
  // The night price level: the night price is the label price.
  D->DodajDoKolejki(false, nullptr, 1, 1, nullptr, 0, 2.5, " partia ", "", "", "", 1, 3, 0, false, Netto199, true,
                    0, false, 0, false, BruttoNaNetto(St, 4.92L), true);
  EXPECT_TRUE(Drukuj(true));
  Linie Kody, Ceny;
  for (const auto& P : Przypadki) {
    Kody.push_back(P.KodKresk);
    Ceny.push_back(P.CenaDet);
  }
  // The night-price row gave no code of its own and printed the 13-digit A form.
  Kody.push_back("A5900000000017");
  Ceny.push_back("4,92");
  EXPECT_EQ(Wartosci("kod_kresk"), Kody);
  EXPECT_EQ(Wartosci("cena_det"), Ceny);
  // On the night price level the night price also fills cena_det, so both read 4,92.
  EXPECT_EQ(Wartosci("cena_noc").back(), "4,92");
  // Per whole unit: the product counts 0.5 in a whole.
  EXPECT_EQ(Wartosci("cena_za_").back(), "9,84");
  EXPECT_EQ(Wartosci("nazwa").front(), "Chleb razowy");
  EXPECT_EQ(Wartosci("jm").front(), "szt");
  EXPECT_EQ(Wartosci("opis_partii_1").back(), "partia");
  // The amount 2.5 prints with the locale comma. Rows given amount 0 print an empty ilosc_towaru.
  EXPECT_EQ(Wartosci("ilosc_towaru").back(), "2,5");
  EXPECT_EQ(Wartosci("ilosc_towaru").front(), "");
  // The current date prints in the four-digit-year format.
  EXPECT_EQ(Wartosci("data_biez").front(), TdtTools(Date()).ToString(fmt4YDate));
  // 35 variables and one layout per label.
  EXPECT_EQ(S->Zapis("poke ").size(), 1u + 2u + 6u * 35u + 1u);
}

TEST_F(Etykiety, ShelfLifeCountsFromTheDocumentDateUnlessTheRowHasItsOwnExpiry) {
  // Product 1 gets a shelf life of 30 days.
  W.Sql->Exec("update Towar set TermWazn = 30 where TowId = 1");
  Dodaj(1, 1);
  D->DSKolejka->Last();
  // Document date 1 March at noon: the expiry is 1 March + 30 days = 31 March, and data_dok prints
  // only the date part.
  D->DSKolejka->FieldByName("DataDok")->SetAsDateTime(EncodeDate(2024, 3, 1) + 0.5);
  // This row brings its own expiry of 2 May, which wins over the 30-day shelf life.
  D->DodajDoKolejki(false, nullptr, 1, 1, nullptr, EncodeDate(2024, 5, 2), 0, "", "", "", "X", 1, 1, 0, false, 0,
                    false, 0, false, 0, false, 0, false);
  D->DSKolejka->Last();
  D->DSKolejka->FieldByName("DataDok")->SetAsDateTime(EncodeDate(2024, 3, 1));
  // Product 3 has neither shelf life nor document date, so both fields print empty.
  Dodaj(3, 1);
  EXPECT_TRUE(Drukuj(true));
  auto Data = [](int m, int d) { return TdtTools(EncodeDate(2024, m, d)).ToString(fmt4YDate); };
  EXPECT_EQ(Wartosci("termin_wazn"), (Linie{Data(3, 31), Data(5, 2), ""}));
  EXPECT_EQ(Wartosci("data_dok"), (Linie{Data(3, 1), Data(3, 1), ""}));
}

// ---------------------------------------------------------------- failures

TEST_F(Etykiety, ATolerableVariableFailingOnEveryLabelIsLoggedOncePerConversation) {
  // opis_1 is refused on every label, yet both labels are still laid out, the error is logged once
  // and no message is shown.
  S->OdrzucPoke("opis_1");
  Dodaj(1, 1);
  Dodaj(3, 1);
  EXPECT_TRUE(Drukuj(true));
  EXPECT_EQ(S->Zapis("exec maluj").size(), 2u);
  EXPECT_EQ(Wystapienia(Log(), "błąd ustawiania zmiennej 'opis_1'"), 1);
  EXPECT_TRUE(Pokazane.empty());
  // A new conversation logs it again.
  D->Rozlacz(false);
  // After Rozlacz(false) the next run opens a new conversation, so the same refusal is logged a
  // second time.
  Dodaj(1, 1);
  EXPECT_TRUE(Drukuj(true));
  EXPECT_EQ(Wystapienia(Log(), "błąd ustawiania zmiennej 'opis_1'"), 2);
}

TEST_F(Etykiety, AFailingNameDropsTheConversationAndKeepsTheRow) {
  // A refused name is fatal: no layout, the conversation is dropped, the row stays and one message
  // is shown.
  S->OdrzucPoke("nazwa");
  Dodaj(1, 3);
  EXPECT_TRUE(Drukuj(true));
  EXPECT_FALSE(D->DDEClient->GetConnected());
  EXPECT_EQ(Wiersze(), 1);
  EXPECT_TRUE(S->Zapis("exec maluj").empty());
  EXPECT_EQ(Pokazane.size(), 1u);
  EXPECT_EQ(Wystapienia(Log(), "błąd ustawiania zmiennej 'nazwa'"), 1);
  EXPECT_FALSE(D->Zajety);
}

TEST_F(Etykiety, AFailedEuroRateReadReachesTheCallerAndKeepsTheQueue) {
  Dodaj(1, 3);
  // Hiding the Waluta table makes the euro rate read fail. The exception leaves Drukuj, D is not
  // left busy and the row stays. Renaming the table back lets the same row print.
  W.Sql->Exec("alter table Waluta rename to WalutaUkryta");
  EXPECT_ANY_THROW(D->Drukuj(true));
  EXPECT_FALSE(D->Zajety);
  EXPECT_EQ(Wiersze(), 1);
  EXPECT_TRUE(S->Zapis("exec maluj").empty());
  W.Sql->Exec("alter table WalutaUkryta rename to Waluta");
  EXPECT_TRUE(Drukuj(true));
  EXPECT_EQ(Wiersze(), 0);
}

TEST_F(Etykiety, ARefusedLayoutKeepsTheRowQueued) {
  // A refused layout keeps the row with all 3 labels and shows one message.
  S->OdrzucPolecenie("maluj");
  Dodaj(1, 3);
  EXPECT_TRUE(Drukuj(true));
  EXPECT_EQ(Wiersze(), 1);
  EXPECT_EQ(D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger(), 3);
  EXPECT_EQ(Pokazane.size(), 1u);
}

TEST_F(Etykiety, ABusyServerIsWaitedForAndItsErrorAsksWhetherToGoOn) {
  // The server answers busy twice and then reports an error; the message box is answered No.
  S->Odpowiedz("zajety", "drukuje...");
  S->Odpowiedz("zajety", "drukuje...");
  S->Odpowiedz("blad", "Brak papieru");
  hlvtest::OdpowiedzNaKomunikat(hlvtest::Nie);
  Dodaj(1, 1);
  EXPECT_TRUE(Drukuj(true));
  ASSERT_EQ(hlvtest::PokazaneKomunikaty().size(), 1u);
  // The message is the server's error text with a continue question appended.
  EXPECT_EQ(hlvtest::PokazaneKomunikaty()[0].Tekst, "Brak papieru\r\nCzy kontynuować ?");
  EXPECT_EQ(hlvtest::PokazaneKomunikaty()[0].Tytul, "Wydruk etykiety");
  // The error was cleared on the server, and No ended the run with the row kept.
  EXPECT_EQ(Wartosci("blad"), (Linie{"", ""}));
  EXPECT_TRUE(S->Zapis("exec maluj").empty());
  EXPECT_EQ(Wiersze(), 1);
  // At least three busy polls: the two busy answers and the one that ended the wait.
  EXPECT_GE(S->Zapis("req zajety").size(), 3u);
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Czytaj(const std::string& plik) {
  std::ifstream F(plik, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(F)), {});
}

// Until the file holds the text, on a bound no busy machine reaches; what it
// holds then.
std::string CzekajNaTekst(const std::string& plik, const std::string& tekst) {
  // Two minutes of real time, re-reading every 20 ms; the last content is returned even when the
  // text never appeared, so callers still check it.
  const auto Koniec = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  std::string Tresc;
  while ((Tresc = Czytaj(plik)).find(tekst) == std::string::npos &&
         std::chrono::steady_clock::now() < Koniec)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return Tresc;
}

// The program's clock for its wait on a server it started: it stands still
// while the test's server gets ready, however long a busy machine takes,
// and runs on once it answers. The time the program slept, on that clock.
struct ZegarCzekania {
  // Installs hooks for the program's tick count and sleep. Each sleep first waits in real time for
  // the ready file to hold "gotowy", then advances Tick by the requested milliseconds. An empty
  // path skips the wait, and the test fails only if the file is still empty at the bound.
  explicit ZegarCzekania(const std::string& gotowy) {
    SetTickCountFunction([this] { return Tick.load(); });
    SetSleepFunction([this, gotowy](uint32_t ms) {
      if (!gotowy.empty() && CzekajNaTekst(gotowy, "gotowy").empty()) ADD_FAILURE() << "the started server did not say it was ready (" << gotowy << ") within two minutes";
      Tick += ms;
    });
  }
  // Clears both hooks so later tests do not run on this clock.
  ~ZegarCzekania() {
    SetTickCountFunction(nullptr);
    SetSleepFunction(nullptr);
  }
  // Starts at 0, so it ends as the total milliseconds the program slept.
  std::atomic<uint32_t> Tick{0};
};

TEST_F(Etykiety, AnUnreachableServerIsStartedFromTheProgramsFolderOnlyWhenAsked) {
  // The program looks for the server in the Instalacja/Binaria folder, pointed here at the test
  // server's folder.
  UstawRejestr(true, "Instalacja", "Binaria", HLV_SERWER_ETYKIET_KATALOG);
  const std::string Zapis = Dir.Path() + "/serwer.txt", Gotowy = Dir.Path() + "/gotowy.txt";
  // These variables tell the started server where to record what it got and where to say it is
  // ready.
  setenv("HLV_SERWER_ETYKIET_ZAPIS", Zapis.c_str(), 1);
  setenv("HLV_SERWER_ETYKIET_GOTOWY", Gotowy.c_str(), 1);
  D->Serwer = "SERWER_ETYKIET_TESTOWY";
  D->RodzajPortu = 2;
  D->PortCOM = "COM2";
  {
    ZegarCzekania Zegar(Gotowy);
    // Without permission to start, an unreachable server stays unreached and D is not left busy.
    D->Polacz(false);
    EXPECT_FALSE(D->DDEClient->GetConnected());
    EXPECT_FALSE(D->Zajety);
    D->Polacz(true);
    ASSERT_TRUE(D->DDEClient->GetConnected());
    // Reached within the program's bound.
    EXPECT_LT(Zegar.Tick, 2000u);
  }
  // The closing run: the page cleared, the program closed, then dropped.
  Prowadz();
  // Rozlacz(true) runs the closing sequence that the server records as zeruj and zamknij.
  D->Rozlacz(true);
  EXPECT_FALSE(D->DDEClient->GetConnected());
  // The server writes what it got as it ends.
  const std::string Tekst = CzekajNaTekst(Zapis, "exec zamknij\n");
  // rfind(..., 0) == 0 checks that the record starts with the port poke, built from the COM
  // settings of D.
  EXPECT_EQ(Tekst.rfind("poke drukarka=COM2 baud=9600 parity=N data=8 stop=1\n", 0), 0u) << Tekst;
  EXPECT_NE(Tekst.find("exec zeruj\n"), std::string::npos);
  EXPECT_NE(Tekst.find("exec zamknij\n"), std::string::npos);
  // Removed so later tests start no server with these paths.
  unsetenv("HLV_SERWER_ETYKIET_ZAPIS");
  unsetenv("HLV_SERWER_ETYKIET_GOTOWY");
}

// A server that starts but never answers is waited for two seconds of the
// program's clock, then the caller hears that it cannot be reached.
TEST_F(Etykiety, AStartedServerThatNeverAnswersIsGivenUpAfterTwoSeconds) {
  // A program that ends at once.
  std::filesystem::create_symlink("/bin/true", Dir.Path() + "/SERWER_NIEMY");
  // /bin/true, under the server's name, starts and exits at once, so it never answers.
  UstawRejestr(true, "Instalacja", "Binaria", Dir.Path());
  D->Serwer = "SERWER_NIEMY";
  // No ready file, so each sleep just advances the clock. Exactly 2000 ms shows the whole wait was
  // spent before giving up.
  ZegarCzekania Zegar("");
  EXPECT_THROW(D->Polacz(true), EMDDEError);
  EXPECT_EQ(Zegar.Tick, 2000u);
  EXPECT_FALSE(D->DDEClient->GetConnected());
  EXPECT_FALSE(D->Zajety);
}

TEST_F(Etykiety, AServerThatCannotBeStartedReachesTheCallerUnconnected) {
  // No program of this name exists, so the error leaves Drukuj with the row kept and nothing
  // connected.
  D->Serwer = "NIE_MA_TAKIEGO";
  Dodaj(1, 1);
  EXPECT_THROW(D->Drukuj(true), EMDDEError);
  EXPECT_FALSE(D->DDEClient->GetConnected());
  EXPECT_FALSE(D->Zajety);
  EXPECT_EQ(Wiersze(), 1);
}

TEST_F(Etykiety, ClosingAnswersTheServersErrorsAndRefusalsAndAlwaysDrops) {
  D->Polacz(false);
  S->OdrzucPolecenie("zeruj");
  // Clears the server's record, so only the closing commands are checked. The refused zeruj shows
  // one message, yet zamknij still follows and the conversation drops.
  S->Wyczysc();
  Prowadz();
  D->Rozlacz(true);
  EXPECT_EQ(S->Zapis("exec "), (Linie{"exec zeruj", "exec zamknij"}));
  EXPECT_EQ(Pokazane.size(), 1u);
  EXPECT_FALSE(D->DDEClient->GetConnected());
}

TEST_F(Etykiety, PortTexts) {
  struct Przypadek {
    uint8_t Rodzaj;
    TMStopBits Stop;
    std::string Tekst;
  } Przypadki[] = {
      {2, sb2_0, "COM2 baud=19200 parity=E data=7 stop=2"},
      {2, sb1_5, "COM2 baud=19200 parity=E data=7 stop=1.5"},
      {2, static_cast<TMStopBits>(3), "COM2 baud=19200 parity=E data=7"},
      {1, sb1_0, "LPT2"},
      {5, sb1_0, ""},
  };
  // Surrounding spaces in the port name are trimmed. Port kind 2 gives the COM text with its
  // settings, kind 1 gives LPT2 and kind 5 gives nothing. A stop-bits value of 3 adds no stop
  // part.
  D->PortCOM = " COM2 ";
  D->BaudRate = br_19200;
  D->Parity = parEven;
  D->ByteSize = bs7;
  for (const auto& P : Przypadki) {
    D->RodzajPortu = P.Rodzaj;
    D->StopBits = P.Stop;
    EXPECT_EQ(D->OpisPortu(), P.Tekst);
  }
}

// ---------------------------------------------------------------- queue

TEST_F(Etykiety, TheSameProductAndDocumentMergeIntoOneLine) {
  // Rows of the same product and the same document merge: 2 + 3 gives 5 labels on one line.
  auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Dodaj(1, 2, Dok.get());
  Dodaj(1, 3, Dok.get());
  EXPECT_EQ(Wiersze(), 1);
  EXPECT_EQ(D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger(), 5);
  // doIlosci keeps the larger count and adds only the difference.
  Dodaj(1, 4, Dok.get(), true);
  EXPECT_EQ(D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger(), 5);
  Dodaj(1, 7, Dok.get(), true);
  EXPECT_EQ(D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger(), 7);
  EXPECT_EQ(D->IleWKolejce, 7);
  // Another document, a code or a price make lines of their own.
  Dodaj(1, 1);
  Dodaj(1, 1, Dok.get(), false, "ABC");
  D->DodajDoKolejki(false, nullptr, 1, 1, Dok.get(), 0, 0, "", "", "", "", 1, 1, 0, false, 2, true, 0, false, 0,
                    false, 0, false);
  // The four lines are the merged one and three more that each differ in document, code or price.
  EXPECT_EQ(Wiersze(), 4);
  // Counts are held within 1..999.
  Dodaj(3, 0);
  D->DSKolejka->Last();
  EXPECT_EQ(D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger(), 1);
  Dodaj(4, 5000);
  D->DSKolejka->Last();
  EXPECT_EQ(D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger(), 999);
  // Fields not given stay null, or take their default IleWKodzie of 1.
  EXPECT_TRUE(D->DSKolejka->FieldByName("TermWazn")->GetIsNull());
  EXPECT_EQ(D->DSKolejka->FieldByName("IleWKodzie")->GetAsExtended(), 1);
}

TEST_F(Etykiety, AnAmountOutOfRangeLeavesTheQueueAsItWas) {
  Dodaj(1, 2);
  // Returns the error code thrown by an add of product 3 with the given price, amount and
  // doIlosci.
  const auto Dodaj2006 = [this](long double cena, long double ilosc, bool doIlosci) {
    return KodBledu([&] {
      D->DodajDoKolejki(doIlosci, nullptr, 1, 3, nullptr, 0, ilosc, "", "", "", "", 1, 1, 0, false, cena, true, 0,
                        false, 0, false, 0, false);
    });
  };
  // A new line and a matched one alike.
  EXPECT_EQ(Dodaj2006(1e12L, 0, false), 2006);
  EXPECT_EQ(Dodaj2006(5, 1e12L, true), 2006);
  // Neither failed add changed anything: one line, 2 labels, no retail price.
  EXPECT_EQ(Wiersze(), 1);
  EXPECT_EQ(D->IleWKolejce, 2);
  D->DSKolejka->First();
  EXPECT_EQ(D->DSKolejka->FieldByName("IleEtykiet")->GetAsInteger(), 2);
  EXPECT_TRUE(D->DSKolejka->FieldByName("CenaDet")->GetIsNull());
}

TEST_F(Etykiety, AnElementGivesEveryLineItsOwnSnapshotThatThePrintRunRebuilds) {
  // The product object is not stored in the database (id -1). Each line keeps its own snapshot, so
  // A and B_ differ and TowId stays null.
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->SetNazwa("Bułka nowa");
  T->SetKod("12345670");
  T->SetStawka(800);
  T->SetCenaDet(BruttoNaNetto(800, 0.54L));
  D->DodajDoKolejki(false, T.get(), -1, 1, nullptr, 0, 0, "", "", "", "", 1, 1, 0, false, 0, false, 0, false, 0,
                    false, 0, false);
  D->DodajDoKolejki(false, T.get(), -1, 1, nullptr, 0, 0, "", "", "", "", 1, 1, 0, false, 0, false, 0, false, 0,
                    false, 0, false);
  EXPECT_EQ(Wiersze(), 2);
  D->DSKolejka->First();
  THLVTowarDlaEtykiety* A = D->TowarWiersza();
  D->DSKolejka->Next();
  THLVTowarDlaEtykiety* B_ = D->TowarWiersza();
  ASSERT_TRUE(A && B_);
  EXPECT_NE(A, B_);
  EXPECT_EQ(A->Id, -1);
  EXPECT_TRUE(D->DSKolejka->FieldByName("TowId")->GetIsNull());
  // Such lines never take document data.
  auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Dok->SetTypDok(33);
  Dok->SetNrDok("F/1");
  // These lines ignore document data, so NrDok stays null.
  D->UstawDaneDokumentu(Dok.get(), "");
  EXPECT_TRUE(D->DSKolejka->FieldByName("NrDok")->GetIsNull());
  // The run prints from the snapshots: both labels show the object's name and its gross price of
  // 0,54.
  EXPECT_TRUE(Drukuj(true));
  EXPECT_EQ(Wartosci("nazwa"), (Linie{"Bułka nowa", "Bułka nowa"}));
  EXPECT_EQ(Wartosci("cena_det"), (Linie{"0,54", "0,54"}));
  EXPECT_EQ(Wiersze(), 0);
}

// Document data by type. Type 33 trims NrDok and uses it for both numbers with the DataDod date.
// Type 5 uses the trimmed invoice number passed in and the document's own date. Type 10 writes
// empty, non-null numbers and a null date.
TEST_F(Etykiety, DocumentDataByKind) {
  auto Dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Dok->SetNrDok(" FV/7 ");
  Dok->SetData(EncodeDate(2024, 3, 1));
  Dok->SetDataDod(EncodeDate(2024, 3, 9));
  Dodaj(1, 1, Dok.get());
  Dodaj(3, 1);
  struct Przypadek {
    int Typ;
    std::string NrDok, NrFakt;
    TDateTime Data;
  } Przypadki[] = {
      {33, "FV/7", "FV/7", EncodeDate(2024, 3, 9)},
      {5, "FV/7", "Z-1", EncodeDate(2024, 3, 1)},
      {10, "", "", 0},
  };
  for (const auto& P : Przypadki) {
    Dok->SetTypDok(static_cast<int16_t>(P.Typ));
    D->UstawDaneDokumentu(Dok.get(), " Z-1 ");
    D->DSKolejka->First();
    EXPECT_EQ(D->DSKolejka->FieldByName("NrDok")->GetAsString(), P.NrDok) << P.Typ;
    EXPECT_EQ(D->DSKolejka->FieldByName("NrFakt")->GetAsString(), P.NrFakt) << P.Typ;
    EXPECT_FALSE(D->DSKolejka->FieldByName("NrDok")->GetIsNull());
    // A zero Data marks the case that expects no date.
    if (P.Data < 1)
      EXPECT_TRUE(D->DSKolejka->FieldByName("DataDok")->GetIsNull());
    else
      EXPECT_EQ(D->DSKolejka->FieldByName("DataDok")->GetAsDateTime(), P.Data);
    // A line of no document is left alone.
    D->DSKolejka->Last();
    // The second line, added without a document, keeps a null NrDok through every call.
    EXPECT_TRUE(D->DSKolejka->FieldByName("NrDok")->GetIsNull());
  }
}

}  // namespace
