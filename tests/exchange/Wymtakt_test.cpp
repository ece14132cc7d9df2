/*
 * Tests two pieces of the exchange's timing: reading the start parameters from the command line,
 * and the ticks of TTaktyWymiany that decide whether an export or import run starts. The ticks
 * read the time from a clock callback, so each test sets the member teraz to steer it. A tick runs
 * its job only when more than half its interval has passed since the last recorded run, counted in
 * milliseconds with unsigned wraparound. While one run is in progress, ticks of either kind are
 * skipped.
 */
#include "exchange/Wymtakt.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/rtl/SysUtils.h"

namespace {

TEST(ParametryStartu, CommandLineTable) {
  struct Przypadek {
    std::vector<std::string> argumenty;
    std::string baza, ident;
    int czekaj;
    bool autostart;
  };
  // Keys match in any case and with spaces around them, the last repeated key wins, values are
  // trimmed, and a CZEKAJ that is not a number gives 30. Autostart needs both a database and a
  // non-blank user.
  const Przypadek przypadki[] = {
      {{"baza=Sklep1", "ident=jan"}, "Sklep1", "jan", 0, true},
      {{"BAZA=Sklep1", "IDENT=jan", "CZEKAJ=abc"}, "Sklep1", "jan", 30, true},
      {{"BAZA=Sklep1", "IDENT=jan", "CZEKAJ= 45 "}, "Sklep1", "jan", 45, true},
      {{"BAZA=Sklep1"}, "Sklep1", "", 0, false},
      {{"BAZA=Sklep1", "IDENT=   "}, "Sklep1", "", 0, false},
      {{"BAZA=Pierwsza", "Baza=Druga", "ident=Jan"}, "Druga", "Jan", 0, true},
      {{"  BaZa=  Mała Baza  ", "IDENT=jan"}, "Mała Baza", "jan", 0, true},
      // The quoted form the autostart entry writes, as a launcher may pass it.
      {{"BAZA=\"Sklep 1\"", "IDENT=\"jan kowalski\"", "CZEKAJ=5"}, "Sklep 1", "jan kowalski", 5, true},
      // An entry written before names were quoted still reads as it did.
      {{"BAZA=Sklep", "1", "IDENT=jan"}, "Sklep", "jan", 0, true},
      {{"BAZA=\"", "IDENT=x"}, "\"", "x", 0, true},
      {{"XBAZA=a", "IDENTY", "czekaj"}, "", "", 0, false},
      {{}, "", "", 0, false},
  };
  for (const auto& p : przypadki) {
    const TParametryStartu w = CzytajParametryStartu(p.argumenty);
    const std::string opis = p.argumenty.empty() ? "(none)" : p.argumenty[0];
    EXPECT_EQ(w.NazwaPolacznia, p.baza) << opis;
    EXPECT_EQ(w.Uzytkownik, p.ident) << opis;
    EXPECT_EQ(w.Czekaj, p.czekaj) << opis;
    EXPECT_EQ(w.Autostart(), p.autostart) << opis;
  }
}

class Takty : public ::testing::Test {
protected:
  uint32_t teraz = 1000;
  TTaktyWymiany t{[this] { return teraz; }};
  std::vector<std::string> log;
  TZdarzenieLogu Log() {
    return [this](const std::string& s, int f) { log.push_back(std::to_string(f) + ":" + s); };
  }
  int eksporty = 0, importy = 0;
  void Eksport(int coIle = 10) { t.TaktEksportu(coIle, [this] { ++eksporty; }, Log()); }
  void Import(int coIle = 10) { t.TaktImportu(coIle, [this] { ++importy; }, Log()); }
};

TEST_F(Takty, HalfIntervalRuleTable) {
  // (start of the last run's end, tick time, interval in minutes, runs?)
  struct Przypadek {
    uint32_t ostatni, teraz;
    int coIle;
    bool biegnie;
  };
  // For 10 minutes the half is 300000 ms. From 0xFFFFFF00 to 300100 the unsigned difference is 256
  // + 300100 = 300356, which is over the half, so the run goes. 299000 gives 299256, so the run
  // waits.
  const Przypadek przypadki[] = {
      {0, 1, 10, true},                          // no run yet: no test
      {0, 0xFFFFFFFFu, 10, true},
      {10'000, 10'000 + 300'000, 10, false},     // exactly half an interval: skipped
      {10'000, 10'000 + 300'001, 10, true},      // one millisecond more
      {10'000, 10'000 + 299'999, 10, false},
      {10'000, 10'000 + 5, 0, true},             // interval 0: any later tick
      {10'000, 10'000, 0, false},
      {0xFFFFFF00u, 300'100, 10, true},          // the tick count wrapped
      {0xFFFFFF00u, 299'000, 10, false},         // wrapped, yet too soon
  };
  for (const auto& p : przypadki) {
    // A new object for each case, so no earlier case's last run counts.
    TTaktyWymiany z{[&] { return teraz; }};
    int biegi = 0;
    // An ostatni of 0 marks a case with no earlier run. Otherwise a first tick at ostatni records
    // it as the last export.
    if (p.ostatni != 0) {
      teraz = p.ostatni;
      z.TaktEksportu(p.coIle, [] {}, Log());
    }
    teraz = p.teraz;
    z.TaktEksportu(p.coIle, [&] { ++biegi; }, Log());
    EXPECT_EQ(biegi, p.biegnie ? 1 : 0) << p.ostatni << " -> " << p.teraz;
    // A run stores its tick time as the last export; a skipped tick keeps the earlier one.
    EXPECT_EQ(z.OstatniEksport(), p.biegnie ? p.teraz : p.ostatni);
  }
}

TEST_F(Takty, ARunInProgressSkipsBothKindsAndKeepsTheirTimes) {
  Import();
  EXPECT_EQ(t.OstatniImport(), 1000u);
  teraz = 2'000'000;
  t.TaktEksportu(
      10,
      [this] {
        ++eksporty;
        EXPECT_TRUE(t.EksportTrwa());
        // Both nested ticks find a run in progress, so neither counter grows and the import time
        // stays 1000.
        Import();  // a tick while the export waits in a message loop
        Eksport();
      },
      Log());
  EXPECT_EQ(eksporty, 1);
  EXPECT_EQ(importy, 1);
  EXPECT_EQ(t.OstatniImport(), 1000u);
  EXPECT_EQ(t.OstatniEksport(), 2'000'000u);
  EXPECT_FALSE(t.EksportTrwa());
  // After Zeruj both kinds run at once, though the export's last run at this same time would
  // otherwise make its tick too soon.
  t.Zeruj();
  Eksport();
  Import();
  EXPECT_EQ(eksporty, 2);
  EXPECT_EQ(importy, 2);
}

TEST_F(Takty, ErrorsOfARun) {
  // An Exception is logged with its message and swallowed, and the tick still counts as a run.
  t.TaktEksportu(10, [] { throw Exception("brak dysku"); }, Log());
  EXPECT_EQ(t.OstatniEksport(), 1000u);  // counts as a run
  EXPECT_FALSE(t.EksportTrwa());
  teraz = 5000;
  // Any other exception is logged as unknown and thrown on, and the failed import records no time.
  EXPECT_THROW(t.TaktImportu(10, [] { throw std::runtime_error("x"); }, Log()), std::runtime_error);
  EXPECT_EQ(t.OstatniImport(), 0u);
  EXPECT_FALSE(t.ImportTrwa());
  teraz = 9000;
  // Interval 0 lets this later tick run. The thrown int is logged without the UWAGA prefix and
  // rethrown, and the export time stays 1000.
  EXPECT_THROW(t.TaktEksportu(0, [] { throw 7; }, Log()), int);
  EXPECT_EQ(log, (std::vector<std::string>{"0:UWAGA: problem podczas wykonywania eksportu. Exception: brak dysku",
                                           "0:UWAGA: Nieznany problem podczas wykonywania importu.",
                                           "0:Nieznany problem podczas wykonywania eksportu."}));
  EXPECT_EQ(t.OstatniEksport(), 1000u);
}

}  // namespace
