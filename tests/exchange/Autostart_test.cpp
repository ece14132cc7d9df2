/*
 * Checks the autostart entry of a connection. The entry is written into the Run key of a per-user
 * registry redirected into a temp directory, and mirrored as a desktop autostart file under
 * XDG_CONFIG_HOME. It is then read back, replaced and removed. The stored command line is the
 * quoted program path followed by BAZA, IDENT and CZEKAJ arguments. Names must survive the round
 * trip through SplitCommandLine and CzytajParametryStartu unchanged.
 */
#include "exchange/Autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "exchange/Wymtakt.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

const char* const KluczRun = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

class Autostart : public ::testing::Test {
protected:
  void SetUp() override {
    k.NazwaPolacznia = "Sklep1";
    k.Uzytkownik = "jan";
  }
  // Returns a marker text when the key or the value is missing, so absence compares like any other
  // string.
  std::string Wartosc(const std::string& nazwa) {
    TRegistry r(KEY_READ);
    if (!r.OpenKeyReadOnly(KluczRun)) return "<brak klucza>";
    return r.ValueExists(nazwa) ? r.ReadString(nazwa) : "<brak>";
  }
  void Zapisz(const std::string& nazwa, const std::string& dane) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(KluczRun, true));
    r.WriteString(nazwa, dane);
  }
  std::string Wpis(const std::string& nazwa) {
    // Gives an empty string when the file does not exist.
    std::ifstream f(dir.Path() + "/autostart/" + nazwa + ".desktop");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // Members are initialised in declaration order, so the temp directory exists before the
  // overrides use its path.
  hlvtest::TempDir dir;
  hlvtest::EnvOverride Rejestr{"HLV_REGISTRY_USER", dir.Path() + "/registry-user"};
  hlvtest::EnvOverride Konfiguracja{"XDG_CONFIG_HOME", dir.Path()};
  SkIntHLVKonfig k;
  const std::string program = ExpandFileName(ParamStr(0));
};

TEST_F(Autostart, WrittenReadBackAndReplaced) {
  int ile = 0;
  EXPECT_FALSE(CzyAutostart(k, ile));
  ZapiszAutostart(k, 45);
  EXPECT_EQ(Wartosc("Hlv2www_Sklep1"), "\"" + program + "\" BAZA=\"Sklep1\" IDENT=\"jan\" CZEKAJ=45");
  EXPECT_TRUE(CzyAutostart(k, ile));
  EXPECT_EQ(ile, 45);
  ZapiszAutostart(k, 7);
  EXPECT_TRUE(CzyAutostart(k, ile));
  EXPECT_EQ(ile, 7);
  // Without blanks in the names, the desktop entry's Exec line leaves the program and the
  // arguments unquoted.
  EXPECT_NE(Wpis("Hlv2www_Sklep1").find("\nExec=" + program + " BAZA=Sklep1 IDENT=jan CZEKAJ=7\n"), std::string::npos)
      << Wpis("Hlv2www_Sklep1");
}

TEST_F(Autostart, NamesWithBlanksComeBackWholeThroughTheEntry) {
  k.NazwaPolacznia = "Sklep 1";
  k.Uzytkownik = "jan kowalski";
  ZapiszAutostart(k, 0);
  // In the registry value the names may be quoted inside their argument. In the desktop entry each
  // whole KEY=value argument is quoted.
  const std::vector<std::string> argumenty = SplitCommandLine(Wartosc("Hlv2www_Sklep 1"));
  EXPECT_EQ(argumenty, (std::vector<std::string>{program, "BAZA=Sklep 1", "IDENT=jan kowalski", "CZEKAJ=0"}));
  EXPECT_NE(Wpis("Hlv2www_Sklep 1").find(" \"BAZA=Sklep 1\" \"IDENT=jan kowalski\" CZEKAJ=0\n"), std::string::npos)
      << Wpis("Hlv2www_Sklep 1");
}

// Each name must reach the program started from the entry exactly as it was,
// and no part of it may turn into a key of its own.
TEST_F(Autostart, NamesWithQuotesAndBackslashesComeBackWhole) {
  // Quotes, trailing backslashes and text shaped like further KEY=value arguments must all come
  // back as part of the one name.
  const std::pair<std::string, std::string> przypadki[] = {
      {"Sklep\"1", "jan"},
      {"a\" IDENT=obcy CZEKAJ=1 \"b", "jan"},
      {"C:\\bazy\\", "jan\\\""},
      {"\"Sklep\"", "\"\""},
      {"x\\\"y", "\\"},
  };
  for (const auto& [baza, ident] : przypadki) {
    k.NazwaPolacznia = baza;
    k.Uzytkownik = ident;
    ZapiszAutostart(k, 12);
    std::vector<std::string> argumenty = SplitCommandLine(Wartosc(NazwaAutostartu(k)));
    ASSERT_FALSE(argumenty.empty());
    EXPECT_EQ(argumenty.front(), program);
    argumenty.erase(argumenty.begin());
    // Parsing the split arguments as the started program would must give back each name and the
    // delay unchanged.
    const TParametryStartu p = CzytajParametryStartu(argumenty);
    EXPECT_EQ(p.NazwaPolacznia, baza) << Wartosc(NazwaAutostartu(k));
    EXPECT_EQ(p.Uzytkownik, ident) << Wartosc(NazwaAutostartu(k));
    EXPECT_EQ(p.Czekaj, 12) << Wartosc(NazwaAutostartu(k));
    int ile = -1;
    EXPECT_TRUE(CzyAutostart(k, ile));
    EXPECT_EQ(ile, 12) << baza;
    UsunAutostart(k);
  }
}

TEST_F(Autostart, RemovalTakesTheOldValueAndLeavesOtherConnections) {
  // An unsuffixed value is deleted when the connection's own value is written, and again on
  // removal. Another connection's value is left alone.
  Zapisz("Hlv2www", "\"x\" BAZA=Sklep1 IDENT=jan CZEKAJ=5");
  Zapisz("Hlv2www_Inny", "\"x\" BAZA=Inny IDENT=jan");
  ZapiszAutostart(k, 45);
  EXPECT_EQ(Wartosc("Hlv2www"), "<brak>");
  Zapisz("Hlv2www", "\"x\"");
  UsunAutostart(k);
  EXPECT_EQ(Wartosc("Hlv2www_Sklep1"), "<brak>");
  EXPECT_EQ(Wartosc("Hlv2www"), "<brak>");
  EXPECT_EQ(Wpis("Hlv2www_Sklep1"), "");
  EXPECT_EQ(Wartosc("Hlv2www_Inny"), "\"x\" BAZA=Inny IDENT=jan");
}

TEST_F(Autostart, DelayReadBackFromStoredData) {
  // The delay key is matched case-insensitively, and blanks after the equals sign and text after
  // the digits are ignored. A missing or unreadable delay leaves ile at -1, and an overflowing one
  // comes back as 30.
  const std::pair<std::string, int> przypadki[] = {
      {"\"p\" BAZA=Sklep1 IDENT=jan CZEKAJ=45", 45},  // written before names were quoted
      {"\"p\" BAZA=Sklep1 IDENT=jan czekaj=  12x", 12},
      {"\"p\" BAZA=Sklep1 IDENT=jan", -1},            // no delay: left as it was
      {"\"p\" CZEKAJ=abc", -1},
      {"CZEKAJ=9", -1},                               // only after the first character
      {"\"p\" CZEKAJ=99999999999", 30},
  };
  for (const auto& [dane, oczekiwane] : przypadki) {
    Zapisz("Hlv2www_Sklep1", dane);
    int ile = -1;
    EXPECT_TRUE(CzyAutostart(k, ile));
    EXPECT_EQ(ile, oczekiwane) << dane;
  }
}

}  // namespace
