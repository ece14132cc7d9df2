/*
 * Tests the connect-time upgrade check of THLVBazaDanych, its command lines, its engine rules and
 * its data migrations. Upgrade programs are played by a shell script copied as HlvUpgrN.exe; each
 * run appends its arguments to the file named by HLV_UPGR_LOG and closes the run with a "--" line,
 * which the fixture reads back. Upgrade windows are answered with scripted keys through
 * AnswerUpgradeWindow, which also captures what they showed. Migrations run either on a fake
 * catalog, TKatalogLink, whose Wykonane collects each executed statement, or on the real database
 * of DbWorld, where the grants and the Konfig record of the build commit or roll back together.
 */
#include "backoffice/db/Uhlvupgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backoffice/db/Uhlvdb.h"
#include "library/core/Qelerror.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/KatalogLink.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/db/UpgradeWindowScript.h"
#include "tests/support/TestEnv.h"

using hlvtest::DbWorld;

namespace {

// Runs F and returns the Code of an EHLVDBError it throws, or 0 when F returns normally; any other
// exception leaves this helper. For example, asking for a sibling program before connecting gives
// 1002.
int DbCodeOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EHLVDBError& E) {
    return E.Code;
  }
  return 0;
}

// ------------------------------------------------------------ the connection check

struct SprawdzenieUpgrade : ::testing::Test {
  // Test database and temporary folder; the program folder and the run log both live under W.Dir.
  DbWorld W;
  std::unique_ptr<THLVBazaDanych> B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  std::string Programy = W.Dir.Path() + "/sterowniki";
  std::string Dziennik = W.Dir.Path() + "/upgr.log";

  void SetUp() override {
    std::filesystem::create_directories(Programy);
    Instalacja("Sterowniki", Programy);
    setenv("HLV_UPGR_LOG", Dziennik.c_str(), 1);
    setenv("HLV_UPGR_DB", W.Db.Name().c_str(), 1);
    unsetenv("HLV_UPGR_MODE");
    unsetenv("HLV_UPGR_EXIT");
  }
  // Writes a string value under the installation key in HKEY_LOCAL_MACHINE, creating the key if
  // needed (the true argument), which is where the code under test looks up its folders.
  void Instalacja(const std::string& Nazwa, const std::string& Wartosc) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true);
    R.WriteString(Nazwa, Wartosc);
  }
  // The stand-in program as upgrade n in a folder.
  void Program(int N, const std::string& Folder) {
    std::string Cel = Folder + "/HlvUpgr" + std::to_string(N) + ".exe";
    // overwrite_existing lets a test place the same upgrade number twice, or in two folders,
    // without a copy error.
    std::filesystem::copy_file(std::string(HLV_SOURCE_DIR) + "/tests/tools/upgrade-standin.sh", Cel,
                               std::filesystem::copy_options::overwrite_existing);
    // Gives the owner execute rights, without which the copied script cannot be started.
    std::filesystem::permissions(Cel, std::filesystem::perms::owner_all);
  }
  // The runs of the stand-in, each its arguments joined by "|".
  std::vector<std::string> Uruchomienia() {
    // A missing log file yields an empty result, which is what tests with no expected run compare
    // against.
    std::ifstream In(Dziennik);
    std::vector<std::string> Wynik;
    std::string Biezace, L;
    while (std::getline(In, L)) {
      // A run counts only once its "--" line is written; lines of a run still in progress are
      // dropped, which is why asynchronous starts are polled with WaitUntil.
      if (L == "--") {
        Wynik.push_back(Biezace);
        Biezace.clear();
      } else {
        // Arguments join with "|"; the lines -u, Test, -a, ADMIN followed by "--" become
        // "-u|Test|-a|ADMIN".
        Biezace += (Biezace.empty() ? "" : "|") + L;
      }
    }
    return Wynik;
  }
  std::string Zapisane() {
    // Upgrade:Status pairs sorted by upgrade number; coalesce turns an empty table into "". The
    // fixture database starts as "95:1,115:1".
    return W.Scalar("select coalesce(string_agg(Upgrade || ':' || Status, ',' order by Upgrade), '') from Wersja_7_2");
  }
  // The error of a failed connection (the test fails when it connects).
  std::string Blad(int& Kod) {
    // Kod is set on each of the three outcomes; EAbort, reported as "abort" with -1, is what
    // leaving an upgrade window with Esc produces. Other exceptions propagate.
    try {
      B->PolaczBezOkna("Test", "ADMIN", true);
    } catch (const EHLVDBError& E) {
      Kod = E.Code;
      return E.ChainText();
    } catch (const EAbort&) {
      Kod = -1;
      return "abort";
    }
    Kod = 0;
    return "connected";
  }
};

}  // namespace

TEST_F(SprawdzenieUpgrade, MissingRequiredUpgradeRunsItsProgramOnceWithTheCommandLine) {
  W.Sql->Exec("delete from Wersja_7_2 where Upgrade = 95");
  Program(95, Programy);
  // The user is passed padded; the logged run shows "ADMIN", so the name reaches the command line
  // trimmed.
  B->PolaczBezOkna("Test", " ADMIN ", true);
  EXPECT_EQ(Uruchomienia(), (std::vector<std::string>{"-u|Test|-a|ADMIN"}));
  EXPECT_EQ(Zapisane(), "95:1,115:1");
  EXPECT_TRUE(B->CzyUpgradeWykryty(95));
}

// Connecting without the log-in window still shows the upgrade windows: the
// check asks on the caller's thread.
TEST_F(SprawdzenieUpgrade, UpgradeStillMissingAfterItsProgramShowsTheWindowAndLeavingItRefusesTheConnection) {
  // A row with Status 0 counts as absent, so upgrade 115 becomes missing without deleting it.
  W.Sql->Exec("update Wersja_7_2 set Status = 0 where Upgrade = 115");
  Program(115, Programy);
  setenv("HLV_UPGR_MODE", "nothing", 1);
  setenv("HLV_UPGR_EXIT", "1", 1);
  hlvtest::UpgradeWindowSeen Okno;
  hlvtest::AnswerUpgradeWindow({"Esc"}, &Okno);
  int Kod = 0;
  // The automatic run leaves 115 unrecorded, so the window follows; Esc becomes EAbort and the
  // connection stays inactive.
  EXPECT_EQ(Blad(Kod), "abort");
  EXPECT_EQ(Okno.Caption, "Brak wymaganego upgrade");
  EXPECT_EQ(Okno.Line2, "[115] wykorzystanie nowych flag zmian dla towarów, ");
  EXPECT_EQ(Okno.Line3, "wymaganej do działania tej wersji programu.");
  // Level 1 because no progress window is open when connecting without the log-in window.
  EXPECT_EQ(Okno.ModalLevel, 1);
  EXPECT_EQ(Uruchomienia().size(), 1u);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
}

TEST_F(SprawdzenieUpgrade, MissingWindowIsAskedAfterTheOneAutomaticRun) {
  W.Sql->Exec("delete from Wersja_7_2 where Upgrade = 95");
  Program(95, Programy);
  setenv("HLV_UPGR_MODE", "nothing", 1);
  // The user runs the program from the window: it records this time.
  hlvtest::UpgradeWindowSeen Okno;
  // F5 starts the program again, and the callback clears the mode first, so this second run
  // records upgrade 95 and the connection proceeds.
  hlvtest::AnswerUpgradeWindow({"F5"}, &Okno, [] { unsetenv("HLV_UPGR_MODE"); });
  B->PolaczBezOkna("Test", "ADMIN", true);
  EXPECT_EQ(Okno.Line2, "[95] zmniejszenie plików replikacji do centrali, ");
  EXPECT_EQ(Okno.Connection, "Test");
  EXPECT_EQ(Okno.Line3, "wymaganej do działania tej wersji programu.");
  // The run started from the window carries no -a user, unlike the automatic one.
  EXPECT_EQ(Uruchomienia(), (std::vector<std::string>{"-u|Test|-a|ADMIN", "-u|Test"}));
  // A second attempt where nothing records: after the one automatic run the window is declined and
  // the connection is refused.
  W.Sql->Exec("delete from Wersja_7_2 where Upgrade = 95");
  setenv("HLV_UPGR_MODE", "nothing", 1);
  hlvtest::AnswerUpgradeWindow({"Esc"});
  int Kod = 0;
  EXPECT_EQ(Blad(Kod), "abort");
}

TEST_F(SprawdzenieUpgrade, MissingProgramGives1023NamingTheFile) {
  W.Sql->Exec("delete from Wersja_7_2 where Upgrade = 95");
  int Kod = 0;
  std::string Tekst = Blad(Kod);
  EXPECT_EQ(Kod, 1023);
  EXPECT_NE(Tekst.find("HlvUpgr95.exe"), std::string::npos) << Tekst;
}

TEST_F(SprawdzenieUpgrade, DriverFolderCopyRunsBeforeTheProgramsFolderOne) {
  std::string Binaria = W.Dir.Path() + "/binaria";
  std::filesystem::create_directories(Binaria);
  Instalacja("Binaria", Binaria);
  // A copy under the registered "Binaria" folder is present for the first run, which is a
  // downgrade with a blank user.
  Program(117, Binaria);
  THLVBazaDanych::UruchomUpgradeLubDowngrade(117, true, "Moja baza", "   ");
  Program(117, Programy);
  // With the Binaria copy removed, the second run can start only the copy in the "Sterowniki"
  // folder.
  std::filesystem::remove(Binaria + "/HlvUpgr117.exe");
  THLVBazaDanych::UruchomUpgradeLubDowngrade(117, false, "Moja baza", "jan");
  EXPECT_EQ(Uruchomienia(), (std::vector<std::string>{"-d|Moja baza", "-u|Moja baza|-a|jan"}));
  // A downgrade line never carries -a, and a user of only whitespace adds nothing; path and
  // identifier are each quoted.
  EXPECT_EQ(LiniaUpgrade("/p/HlvUpgr117.exe", true, "B", " \t"), "\"/p/HlvUpgr117.exe\" -d \"B\"");
  // The user " jan " is trimmed and quoted after -a.
  EXPECT_EQ(LiniaUpgrade("/p/x.exe", false, "B", " jan "), "\"/p/x.exe\" -u \"B\" -a \"jan\"");
}

TEST_F(SprawdzenieUpgrade, QuotesInTheIdentifierAddNoSwitch) {
  W.Sql->Exec("delete from Wersja_7_2 where Upgrade = 95");
  Program(95, Programy);
  THLVBazaDanych::UruchomUpgradeLubDowngrade(95, false, "Te\"st", "jan\" -d \"x");
  EXPECT_EQ(Uruchomienia(), (std::vector<std::string>{"-u|Te\"st|-a|jan\" -d \"x"}));
  EXPECT_EQ(Zapisane(), "95:1,115:1");
}

TEST_F(SprawdzenieUpgrade, SiblingProgramGetsTheConnectionAndTheEncodedPassword) {
  // Before any connection the call fails with 1002.
  EXPECT_EQ(DbCodeOf([&] { B->UruchomZewnProgramPrzekazujacHaslo("Siostra.exe"); }), 1002);
  B->PolaczBezOkna("Test", "ADMIN", true);
  // Connected but with no such program in the folder, it fails with 1027; the padded name is
  // trimmed before the lookup.
  EXPECT_EQ(DbCodeOf([&] { B->UruchomZewnProgramPrzekazujacHaslo(" Siostra.exe "); }), 1027);
  std::filesystem::copy_file(std::string(HLV_SOURCE_DIR) + "/tests/tools/upgrade-standin.sh",
                             Programy + "/Siostra.exe");
  std::filesystem::permissions(Programy + "/Siostra.exe", std::filesystem::perms::owner_all);
  setenv("HLV_UPGR_MODE", "nothing", 1);
  // The sibling starts without being waited for, so the log is polled until its run is complete.
  B->UruchomZewnProgramPrzekazujacHaslo(" Siostra.exe ");
  hlvtest::WaitUntil([&] { return !Uruchomienia().empty(); });
  EXPECT_EQ(Uruchomienia(),
            (std::vector<std::string>{"-bTest|-uADMIN|-h" + B->ZakodowaneHasloBiezacegoUzytkownika()}));
}

TEST_F(SprawdzenieUpgrade, UnknownRecordedUpgradeLeftInItsWindowRefusesTheConnection) {
  // Upgrade 200 is unknown to this build; its name is stored padded, and the window shows it
  // trimmed as "[200] z przyszłości, ".
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (200, 1, ' z przyszłości ')");
  hlvtest::UpgradeWindowSeen Okno;
  hlvtest::AnswerUpgradeWindow({"Esc"}, &Okno);
  int Kod = 0;
  EXPECT_EQ(Blad(Kod), "abort");
  EXPECT_EQ(Okno.Caption, "Wykryto upgrade nieznany tej wersji");
  EXPECT_EQ(Okno.Line2, "[200] z przyszłości, ");
  EXPECT_EQ(Okno.Line3, "przez którąś z nowszych wersji programu.");
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  // A row with Status 0 counts as absent.
  W.Sql->Exec("update Wersja_7_2 set Status = 0 where Upgrade = 200");
  B->PolaczBezOkna("Test", "ADMIN", true);
  // With Status 0 the row is ignored, so only 95 and 115 count as detected.
  EXPECT_FALSE(B->CzyUpgradeWykryty(200));
  EXPECT_EQ(B->IleWykrytychUpgrade(), 2);
}

TEST_F(SprawdzenieUpgrade, UnknownUpgradesAreAskedFromTheLastAndTheWalkRestartsAfterADowngrade) {
  // Two unknown upgrades; the walk asks 300 before 200, from the highest down.
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (200, 1, 'a'), (300, 1, 'b')");
  Program(200, Programy);
  Program(300, Programy);
  hlvtest::UpgradeWindowSeen Pierwsze, Drugie;
  hlvtest::AnswerUpgradeWindow({"F5"}, &Pierwsze);
  hlvtest::AnswerUpgradeWindow({"F5"}, &Drugie);
  B->PolaczBezOkna("Test", "ADMIN", true);
  EXPECT_EQ(Pierwsze.Line2, "[300] b, ");
  EXPECT_EQ(Drugie.Line2, "[200] a, ");
  EXPECT_EQ(Uruchomienia(), (std::vector<std::string>{"-d|Test", "-d|Test"}));
  EXPECT_EQ(Zapisane(), "95:1,115:1");
  // Declining ends the connection silently, after a pause.
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (200, 1, 'a')");
  hlvtest::AnswerUpgradeWindow({"Esc"});
  int Kod = 0;
  EXPECT_EQ(Blad(Kod), "abort");
  EXPECT_FALSE(B->GetPolaczenieAktywne());
}

TEST_F(SprawdzenieUpgrade, LevelAndEngineRulesByApplicationType) {
  // Type 10 neither promotes a 7.2 database nor is exempt from the level.
  B = std::make_unique<THLVBazaDanych>(10, "7.3.117.371");
  // A type 10 connection to a 7.2 database fails with 1000 and creates no Struktura_7_3 table.
  try {
    B->PolaczBezSesji("Test");
    FAIL() << "connected";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1000);
  }
  EXPECT_EQ(W.Count("select count(*) from sysobjects where name = 'Struktura_7_3'"), 0);
  // A maintenance program connects to it as it is.
  B = std::make_unique<THLVBazaDanych>(2, "7.3.117.371");
  // Type 2 connects and leaves the structure at 7.2.
  B->PolaczBezSesji("Test");
  EXPECT_EQ(hlvtest::StanBazy(B).WersjaStruktury(), "7.2");
  EXPECT_EQ(B->IleWykrytychUpgrade(), 2);
  B->Odlacz();
  // A 7.2 database that has the record table is 7.3 without any change run.
  W.Sql->Exec("create table Struktura_7_3 (ModId smallint not null primary key, TypAplikacji smallint, "
              "Wersja varchar(40), Kiedy timestamp(3))");
  B->PolaczBezSesji("Test");
  EXPECT_EQ(hlvtest::StanBazy(B).WersjaStruktury(), "7.3");
  EXPECT_EQ(W.Count("select count(*) from Struktura_7_3"), 0);
}

TEST_F(SprawdzenieUpgrade, OnlyTheUpgradeProgramWritesUpgradeRows) {
  B = std::make_unique<THLVBazaDanych>(2, "7.3.117.371");
  B->PolaczBezSesji("Test");
  // Types 2 and 21 may call this, but the table stays unchanged for both.
  B->ZmienWpisOUpgradzie(117, true);
  EXPECT_EQ(Zapisane(), "95:1,115:1");
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  B->PolaczBezSesji("Test");
  B->ZmienWpisOUpgradzie(117, true);
  EXPECT_EQ(Zapisane(), "95:1,115:1");
  // The upgrade program itself, on the database now at 7.3.
  B = std::make_unique<THLVBazaDanych>(10, "7.3.117.371");
  B->PolaczBezSesji("Test");
  // Type 10 adds 117 with the build's own name for it; 500, unknown to the build, is not added,
  // and false removes the row of 95, giving "115:1,117:1".
  B->ZmienWpisOUpgradzie(117, true);
  EXPECT_EQ(W.Scalar("select Nazwa from Wersja_7_2 where Upgrade = 117"),
            "przejście instalacji/bazy na pracę z partiami towarów");
  B->ZmienWpisOUpgradzie(500, true);
  B->ZmienWpisOUpgradzie(95, false);
  EXPECT_EQ(Zapisane(), "115:1,117:1");
}

// ------------------------------------------------------------ engines

TEST(SilnikUpgrade, OldOrRuntimeSqlAnywhereIsRefusedUnlessTheProgramIsExempt) {
  // Each case: application type, engine version, runtime flag and the expected error code, where 0
  // means the call returned normally. Version 5.5 under type 21 gives 1051, runtime "Y" gives
  // 1052, type 2 is exempt and runtime "N" passes.
  struct {
    int Typ;
    const char* Wersja;
    const char* Runtime;
    int Kod;
  } Przypadki[] = {
      {21, "5.5.05.2787", "", 1051}, {21, "9.0.2.3044", "Y", 1052}, {2, "5.5.05.2787", "", 0},
      {21, "9.0.2.3044", "N", 0},
  };
  for (const auto& P : Przypadki) {
    THLVBazaDanych B(P.Typ, "7.3.117.371");
    auto* K = new hlvtest::TKatalogLink;
    hlvtest::KatalogBazy_7_2(*K);
    // Both required upgrades are recorded, so only the engine rules can raise an error.
    K->Wersja_7_2 = {{"95", "1", "a"}, {"115", "1", "b"}};
    K->WersjaSilnika = P.Wersja;
    K->Runtime = P.Runtime;
    hlvtest::NaKatalogu(B, K, rbdSybaseASAny);
    int Kod = 0;
    try {
      B.WewnUpgradeDowngrade("");
    } catch (const EHLVDBError& E) {
      Kod = E.Code;
    }
    EXPECT_EQ(Kod, P.Kod) << P.Typ << " " << P.Wersja << " " << P.Runtime;
  }
}

// ------------------------------------------------------------ command lines

TEST(LiniaPolecenUpgrade, ArgumentValuesFromAPosition) {
  // The value starts at position 4, just after "-b". A quoted value runs to the closing quote,
  // tabs and dashes included; an unclosed quote gives "". An unquoted value skips leading blanks
  // and stops at a space, a dash, a line break or a quote; for example, "x -bA\"B\"" gives "A".
  struct {
    const char* Linia;
    int Pozycja;
    const char* Wartosc;
  } Przypadki[] = {
      {"x -b\"Moja baza\" -u", 4, "Moja baza"},
      {"x -b Moja baza", 4, "Moja"},
      {"x -b\"Moja baza", 4, ""},
      {"x -bBaza-2", 4, "Baza"},
      {"x -b\"a-b\tc\"", 4, "a-b\tc"},
      {"x -b   \tBaza\r\n-u", 4, "Baza"},
      {"x -b", 4, ""},
      {"x -bA\"B\"", 4, "A"},
  };
  for (const auto& P : Przypadki)
    EXPECT_EQ(THLVBazaDanych::GetPathFromCmdLine(P.Linia, P.Pozycja), P.Wartosc) << P.Linia;
}

TEST(LiniaPolecenUpgrade, HandOverSwitchesMatchOnlyAsWholeSwitches) {
  // The path is quoted and each switch is followed at once by its quoted value.
  std::string L = LiniaPrzekazaniaHasla("/opt/x-u/Prog-b.exe", "Baza -h", "jan", "123");
  EXPECT_EQ(L, "\"/opt/x-u/Prog-b.exe\" -b\"Baza -h\" -u\"jan\" -h\"123\"");
  std::string W;
  // "-b" is matched only as a whole switch, not inside "x-u" or "Prog-b" of the path, and the "
  // -h" inside the quoted value does not end it.
  ASSERT_TRUE(WartoscPrzelacznika(L, "-b", W));
  EXPECT_EQ(W, "Baza -h");
  // The switch is matched regardless of case.
  ASSERT_TRUE(WartoscPrzelacznika(L, "-U", W));
  EXPECT_EQ(W, "jan");
  ASSERT_TRUE(WartoscPrzelacznika(L, "-h", W));
  EXPECT_EQ(W, "123");
  // An empty value counts as absent, like a missing switch.
  EXPECT_FALSE(WartoscPrzelacznika("\"p\" -b\"B\" -u\"jan\" -h\"\"", "-h", W));
  EXPECT_FALSE(WartoscPrzelacznika("\"p\" -b\"B\"", "-u", W));
}

TEST(LiniaPolecenUpgrade, StartedProgramReadsTheHandOverBack) {
  THLVBazaDanych B(21, "7.3.117.371");
  std::string Kod = B.KodujHasloUzytkownika("jan", "tajne");
  // The program name in A0 contains " -h", yet the decoded values come only from A1 to A3.
  std::string A0 = "/opt/x-u/Prog -h.exe", A1 = "-bMoja baza", A2 = "-ujan", A3 = "-h" + Kod;
  char* Argv[] = {A0.data(), A1.data(), A2.data(), A3.data()};
  SetCommandLine(4, Argv);
  std::string Polaczenie, Uzytkownik, Haslo;
  ASSERT_TRUE(B.DekodujParametryWywolaniaZewnProgramu(Polaczenie, Uzytkownik, Haslo));
  EXPECT_EQ(Polaczenie, "Moja baza");
  EXPECT_EQ(Uzytkownik, "jan");
  EXPECT_EQ(Haslo, "TAJNE");  // the codec keeps passwords in capitals
  char* Bez[] = {A0.data(), A1.data(), A2.data()};
  SetCommandLine(3, Bez);
  Polaczenie.clear();
  // Without -h the call answers false but has already filled the connection.
  EXPECT_FALSE(B.DekodujParametryWywolaniaZewnProgramu(Polaczenie, Uzytkownik, Haslo));
  EXPECT_EQ(Polaczenie, "Moja baza");
}

// ------------------------------------------------------------ data migrations

namespace {

struct UpgradeDanych : ::testing::Test {
  // Type 3 on a fake catalog; SetUp hands K to NaKatalogu as a server of the rbdMSSQLServer kind.
  THLVBazaDanych B{3, "7.3.117.371"};
  hlvtest::TKatalogLink* K = new hlvtest::TKatalogLink;
  void SetUp() override { hlvtest::NaKatalogu(B, K, rbdMSSQLServer); }
  // The thresholds whose statements ran, read from the new right numbers.
  std::vector<std::string> Prawa() {
    std::vector<std::string> W;
    for (const auto& S : K->Wykonane) {
      // A grant statement yields the two characters after "select UzId, " (13 characters long), so
      // "select UzId, 60\r\n" gives "60"; the other statements are labelled by their markers.
      if (S.rfind("insert into Uprawnienie", 0) == 0) W.push_back(S.substr(S.find("select UzId, ") + 13, 2));
      else if (S.find("PrzecenyPodatekOdBrutto") != std::string::npos) W.push_back("K59");
      else if (S.find("ZakupyVatDetalicznyOdBrutto") != std::string::npos) W.push_back("K77");
      else if (S.rfind("update Towar", 0) == 0) W.push_back("T73");
      else if (S.rfind("update Uzytkownik", 0) == 0) W.push_back("U98");
      else if (S.rfind("create index idx_SklFlgTowSklep", 0) == 0) W.push_back("I");
    }
    return W;
  }
};

}  // namespace

TEST_F(UpgradeDanych, ThresholdsBetweenTheTwoBuildsRunInOrder) {
  // From 0 to 117, every step's statements run in ascending order.
  WykonajUpgradeDanych(&B, 0, 117);
  EXPECT_EQ(Prawa(), (std::vector<std::string>{"26", "42", "K59", "43", "46", "47", "48", "T73", "K77", "54", "55",
                                               "60", "U98", "64", "66", "67", "I", "78", "87", "88", "89", "94"}));
  K->Wykonane.clear();
  // From 116, only the statements of the last step run.
  WykonajUpgradeDanych(&B, 116, 117);
  EXPECT_EQ(Prawa(), (std::vector<std::string>{"89", "94"}));
  K->Wykonane.clear();
  // Indeksy is cleared before the run from 111, and that run again issues the index statement.
  K->Indeksy.clear();
  WykonajUpgradeDanych(&B, 111, 117);
  EXPECT_EQ(Prawa(), (std::vector<std::string>{"I", "78", "87", "88", "89", "94"}));
  K->Wykonane.clear();
  // A start at or above the target runs nothing.
  WykonajUpgradeDanych(&B, 117, 117);
  WykonajUpgradeDanych(&B, 118, 117);
  EXPECT_TRUE(K->Wykonane.empty());
}

TEST_F(UpgradeDanych, GrantStatementTexts) {
  WykonajUpgradeDanych(&B, 97, 98);
  ASSERT_EQ(K->Wykonane.size(), 2u);
  // Right 60 goes only to users without it who hold some right outside 57, 58 and 59; the text
  // uses CRLF line breaks.
  EXPECT_EQ(K->Wykonane[0],
            "insert into Uprawnienie (UzId, Rodzaj)\r\nselect UzId, 60\r\nfrom Uzytkownik\r\nwhere not exists\r\n"
            "(select UzId from Uprawnienie\r\n where UzId = Uzytkownik.UzId\r\n and   Rodzaj = 60)\r\n"
            "and   exists\r\n(select UzId from Uprawnienie\r\n where UzId = Uzytkownik.UzId\r\n"
            " and   Rodzaj not in (57, 58, 59))");
  K->Wykonane.clear();
  WykonajUpgradeDanych(&B, 39, 40);
  // Right 26 has no such condition and goes to every user who lacks it.
  EXPECT_EQ(K->Wykonane, (std::vector<std::string>{
                             "insert into Uprawnienie (UzId, Rodzaj)\r\nselect UzId, 26\r\nfrom Uzytkownik\r\n"
                             "where not exists\r\n(select UzId from Uprawnienie\r\n where UzId = Uzytkownik.UzId\r\n"
                             " and   Rodzaj = 26)"}));
}

TEST_F(UpgradeDanych, IndexMigrationSwallowsItsErrorsAndOtherEnginesSkipIt) {
  // The fake is set to fail on "sysindexes"; the step from 111 to 113 then runs no statement and
  // throws nothing.
  K->Blad = "sysindexes";
  WykonajUpgradeDanych(&B, 111, 113);
  EXPECT_TRUE(K->Wykonane.empty());
  // On another kind of server the index step is skipped entirely.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdPostgreSQL;
  K->Blad.clear();
  WykonajUpgradeDanych(&B, 111, 113);
  EXPECT_TRUE(K->Wykonane.empty());
}

namespace {

struct UpgradeDanychNaSerwerze : ::testing::Test {
  DbWorld W;
  // Adds a user with the given cashier number and rights and returns its id, taken as the newest
  // UzId.
  int Uzytkownik(const std::string& Id, std::initializer_list<int> Prawa, const char* NrKasjera = "0") {
    W.Sql->Exec("insert into Uzytkownik (Identyfikator, NrKasjera) values ('" + Id + "', " + NrKasjera + ")");
    int UzId = W.Count("select max(UzId) from Uzytkownik");
    for (int P : Prawa)
      W.Sql->Exec("insert into Uprawnienie values (" + std::to_string(UzId) + ", " + std::to_string(P) + ")");
    return UzId;
  }
  std::string PrawaUzytkownika(int UzId) {
    // The user's rights sorted and comma-joined; string_agg yields null when the user has none.
    return W.Scalar("select string_agg(Rodzaj::text, ',' order by Rodzaj) from Uprawnienie where UzId = " +
                    std::to_string(UzId));
  }
  std::string Zapis() {
    // The Upgrade group of Konfig without the Wykonano entry, or "" when it holds no other rows.
    return W.Scalar("select coalesce(string_agg(ParNazwa || '=' || ParWartosc, ',' order by ParNazwa), '') "
                    "from Konfig where ParGrupa = 'Upgrade' and ParNazwa <> 'Wykonano'");
  }
};

}  // namespace

TEST_F(UpgradeDanychNaSerwerze, FirstSessionOfANewBuildGrantsCopiesAndRecords) {
  int Kasjer = Uzytkownik("kasjer", {57, 58}, "0");
  // A user with no rights and a negative cashier number.
  int Pusty = Uzytkownik("pusty", {}, "-3");
  int Kierownik = Uzytkownik("kier", {1, 11, 67}, "7");
  W.Sql->Exec("insert into Konfig values ('Sprzedaz', 'SprzedazPodatekOdBrutto', '1'), "
              "('Zakupy', 'ZakupyVatDetalicznyOdBrutto', '0')");
  W.Sql->Exec("insert into Towar (Nazwa, PoziomCen) values ('a', 2), ('b', 0)");
  THLVBazaDanych B(3, "7.3.117.371");
  try {
    B.PolaczBezOkna("Test", "ADMIN", true);
  } catch (const EMException& E) {
    FAIL() << E.ChainText();
  }
  // Right 26 comes first to everyone, so everyone holds a right other than
  // the till rights by the time of right 60.
  EXPECT_EQ(PrawaUzytkownika(Kasjer), "26,57,58,60");
  EXPECT_EQ(PrawaUzytkownika(Pusty), "26,60");
  EXPECT_EQ(PrawaUzytkownika(Kierownik), "1,11,26,42,43,55,60,67,87,88,89,94");
  // Cashier numbers 0 and -3 end as 1, while 7 is kept.
  EXPECT_EQ(W.Scalar("select string_agg(coalesce(NrKasjera::text, '-'), ',' order by UzId) from Uzytkownik"),
            "1,1,1,7");
  EXPECT_EQ(W.Scalar("select string_agg(ParNazwa || '=' || ParWartosc, ',' order by ParNazwa) from Konfig "
                     "where ParGrupa = 'Zakupy'"),
            "PrzecenyPodatekOdBrutto=1,ZakupyVatDetalicznyOdBrutto=0");
  EXPECT_EQ(W.Count("select count(*) from Towar where PoziomCen <> 0"), 0);
  // With no previous record, the previous version is written as 0.
  EXPECT_EQ(Zapis(), "PoprzWersjaProgramu=0,WersjaProgramu=117");
  // The rights granted count in this session already.
  EXPECT_TRUE(B.GetUprawnienia().test(26));
}

TEST_F(UpgradeDanychNaSerwerze, LogInRightGoesOnlyToUsersWithOtherThanTillRights) {
  int Kasjer = Uzytkownik("kasjer", {57, 58, 59});
  int Pusty = Uzytkownik("pusty", {});
  int Inny = Uzytkownik("inny", {26});
  // The stored version is padded and is read as 97, so only the step to 98 runs.
  W.Sql->Exec("insert into Konfig values ('Upgrade', 'WersjaProgramu', ' 97 ')");
  THLVBazaDanych B(3, "7.3.98.1");
  B.PolaczBezOkna("Test", "ADMIN", true);
  EXPECT_EQ(PrawaUzytkownika(Kasjer), "57,58,59");
  // The user with no rights gets nothing, since right 26 is not among the steps run from 97.
  EXPECT_EQ(W.Count("select count(*) from Uprawnienie where UzId = " + std::to_string(Pusty)), 0);
  EXPECT_EQ(PrawaUzytkownika(Inny), "26,60");
  EXPECT_EQ(Zapis(), "PoprzWersjaProgramu=97,WersjaProgramu=98");
}

TEST_F(UpgradeDanychNaSerwerze, AFailingMigrationRollsBackEveryMigrationAndTheRecord) {
  int Kierownik = Uzytkownik("kier", {11});
  W.Sql->Exec("insert into Konfig values ('Upgrade', 'WersjaProgramu', '115'), "
              "('Upgrade', 'PoprzWersjaProgramu', '90')");
  // The trigger rejects any insert of right 94, so the last grant fails after earlier ones
  // succeeded.
  W.Sql->Exec("create function bez94() returns trigger language plpgsql as "
              "$$begin if new.Rodzaj = 94 then raise exception 'no right 94'; end if; return new; end$$");
  W.Sql->Exec("create trigger bez94 before insert on Uprawnienie for each row execute function bez94()");
  THLVBazaDanych B(3, "7.3.117.371");
  EXPECT_ANY_THROW(B.PolaczBezOkna("Test", "ADMIN", true));
  EXPECT_FALSE(B.GetPolaczenieAktywne());
  // Right 89 was granted before the failure, yet the user keeps only 11, so every grant rolled
  // back along with the record.
  EXPECT_EQ(PrawaUzytkownika(Kierownik), "11");
  EXPECT_EQ(Zapis(), "PoprzWersjaProgramu=90,WersjaProgramu=115");
  W.Sql->Exec("drop trigger bez94 on Uprawnienie");
  // With the trigger gone, the migration resumes from the recorded 115.
  B.PolaczBezOkna("Test", "ADMIN", true);
  EXPECT_EQ(PrawaUzytkownika(Kierownik), "11,89,94");
  EXPECT_EQ(Zapis(), "PoprzWersjaProgramu=115,WersjaProgramu=117");
}

// Through the log-in window the check runs on the progress window's worker,
// its dialogs over the progress window; connecting without a window runs it
// on the caller's thread, its dialogs alone. A failing check is shown once
// and answers false.
TEST_F(SprawdzenieUpgrade, CheckOfTheLogInWindowRunsOnTheProgressWorker) {
  Program(400, Programy);
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (400, 1, 'c')");
  hlvtest::UpgradeWindowSeen BezOkna, ZOkna;
  hlvtest::AnswerUpgradeWindow({"F5"}, &BezOkna);
  // The first check runs on this thread, so its window is at level 1.
  B->PolaczBezOkna("Test", "ADMIN", true);
  EXPECT_EQ(BezOkna.Line2, "[400] c, ");
  EXPECT_EQ(BezOkna.ModalLevel, 1);
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (400, 1, 'c')");
  hlvtest::LetProgressWindowRun();
  hlvtest::AnswerUpgradeWindow({"F5"}, &ZOkna);
  // Through the progress window the check runs on its worker, its dialog at level 2; the downgrade
  // removes row 400 and the connection stays up.
  EXPECT_TRUE(B->WykonajUpgradeStruktury("ADMIN"));
  EXPECT_EQ(ZOkna.Line2, "[400] c, ");
  EXPECT_EQ(ZOkna.ModalLevel, 2);
  EXPECT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(W.Count("select count(*) from Wersja_7_2 where Upgrade = 400"), 0);

  std::vector<std::string> Pokazane;
  // Counts how many times an exception is shown.
  EMException::SetShowHandler([&](const std::exception* E) { Pokazane.push_back(E ? E->what() : "?"); });
  B->Odlacz();
  // Disconnected, the check fails, answers false and is shown once.
  EXPECT_FALSE(B->WykonajUpgradeStruktury("ADMIN"));
  EMException::SetShowHandler(nullptr);
  EXPECT_EQ(Pokazane.size(), 1u);
}

// ------------------------------------------------------------ the upgrade windows

// The windows come up from the check on the progress worker; the program
// they start gets no user, and running it closes the window even when it
// recorded nothing, so the check asks again.
TEST_F(SprawdzenieUpgrade, MissingUpgradeWindowRunsTheProgramAndIsAskedAgainUntilRecorded) {
  B->PolaczBezOkna("Test", "ADMIN", true);
  W.Sql->Exec("delete from Wersja_7_2 where Upgrade = 95");
  Program(95, Programy);
  setenv("HLV_UPGR_MODE", "nothing", 1);
  hlvtest::UpgradeWindowSeen Pierwsze, Drugie;
  hlvtest::LetProgressWindowRun();
  hlvtest::AnswerUpgradeWindow({"F5"}, &Pierwsze);
  hlvtest::AnswerUpgradeWindow({"Esc"}, &Drugie);
  // Giving up ends the connection; the job's result is not what tells it.
  B->WykonajUpgradeStruktury("ADMIN");
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  // The F5 run closes the window even though nothing was recorded; the check asks again and Esc
  // ends the connection.
  EXPECT_EQ(Uruchomienia(), (std::vector<std::string>{"-u|Test|-a|ADMIN", "-u|Test"}));
  EXPECT_EQ(Pierwsze.Caption, "Brak wymaganego upgrade");
  EXPECT_EQ(Pierwsze.Connection, "Test");
  EXPECT_EQ(Pierwsze.Line2, "[95] zmniejszenie plików replikacji do centrali, ");
  EXPECT_EQ(Pierwsze.Line3, "wymaganej do działania tej wersji programu.");
  // The window names the same program the class gives for upgrade 95.
  EXPECT_EQ(Pierwsze.Program, THLVBazaDanych::NazwaProgramuUpgrade(95));
  EXPECT_EQ(Drugie.Line2, Pierwsze.Line2);
  // Row 95 was never recorded again, leaving only 115.
  EXPECT_EQ(Zapisane(), "115:1");

}

TEST_F(SprawdzenieUpgrade, UnknownUpgradeWindowDowngradesAndTheCheckGoesOn) {
  B->PolaczBezOkna("Test", "ADMIN", true);
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (200, 1, 'z przyszłości')");
  Program(200, Programy);
  hlvtest::UpgradeWindowSeen Widziane;
  hlvtest::LetProgressWindowRun();
  hlvtest::AnswerUpgradeWindow({"F5"}, &Widziane);
  // F5 downgrades, the check continues and answers true.
  EXPECT_TRUE(B->WykonajUpgradeStruktury("ADMIN"));
  EXPECT_EQ(Widziane.Caption, "Wykryto upgrade nieznany tej wersji");
  EXPECT_EQ(Widziane.Line2, "[200] z przyszłości, ");
  EXPECT_EQ(Widziane.Line3, "przez którąś z nowszych wersji programu.");
  EXPECT_EQ(Uruchomienia(), (std::vector<std::string>{"-d|Test"}));
  EXPECT_EQ(Zapisane(), "95:1,115:1");

  // Leaving by Esc ends the attempt.
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (200, 1, 'z przyszłości')");
  hlvtest::LetProgressWindowRun();
  hlvtest::AnswerUpgradeWindow({"Esc"});
  // This time Esc ends the connection, and no further program is started.
  B->WykonajUpgradeStruktury("ADMIN");
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Uruchomienia().size(), 1u);
}
