#include "exchange/Wymiana.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Eksport.h"
#include "exchange/Wymtakt.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/SerwerZapasowyTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// Runs the test scripts in place of the export and import cycles.
class WymianaZBiegami : public WymianaDanych {
public:
  using WymianaDanych::WymianaDanych;
  bool NoweDane = false;
  bool Blad = false;
  int Biegi = 0;

protected:
  bool WykonajEksport() override {
    ++Biegi;
    if (Blad) throw std::runtime_error("eksport");
    return NoweDane;
  }
  void WykonajImport() override {
    ++Biegi;
    if (Blad) throw std::runtime_error("import");
  }
};

class Kontroler : public ::testing::Test {
protected:
  Kontroler() {
    HLVZarejestrujSlowniki();
    w.UstawLog([this](const std::string& s, int f) { log.push_back(std::to_string(f) + ":" + s); });
  }
  hlvtest::DbWorld W;
  std::vector<std::string> log;
  int wizyty = 0;
  WymianaZBiegami w{[this] {
    ++wizyty;
    log.push_back("wizyta");
  }};
};

TEST_F(Kontroler, ConnectsLoadsTheRecordAndFramesRuns) {
  W.Sql->Exec("insert into Konfig values ('SklepInternetowy', 'CoIleEksport', '3')");
  ASSERT_TRUE(w.Polacz("7.3.117.371", "Test", "ADMIN"));
  EXPECT_EQ(w.Konfig()->CoIleEksport, 3);
  EXPECT_EQ(w.Konfig()->NazwaPolacznia, "Test");
  EXPECT_EQ(w.Konfig()->Uzytkownik, "ADMIN");
  EXPECT_NE(w.Konfig()->CzasWczytaniaParametrow, 0);
  EXPECT_NE(w.DrzewoEksportu(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"1:Połączono z bazą: Test", "1:Wczytano konfigurację z bazy"}));

  // Nothing runs before the exporter and the importer exist.
  EXPECT_FALSE(w.Eksportuj());
  EXPECT_FALSE(w.Importuj());
  EXPECT_EQ(w.Biegi, 0);

  ASSERT_TRUE(w.Inicjuj());
  log.clear();
  w.NoweDane = true;
  EXPECT_TRUE(w.Eksportuj());
  EXPECT_EQ(wizyty, 0);  // no page to visit
  EXPECT_TRUE(w.Baza()->GetPolaczenieAktywne());
  EXPECT_TRUE(log.empty());

  w.Konfig()->Rozlaczaj = true;
  w.Konfig()->OdwiedzStrone = true;
  EXPECT_TRUE(w.Eksportuj());
  EXPECT_EQ(log, (std::vector<std::string>{"wizyta", "1:Rozłączono z bazą"}));
  EXPECT_FALSE(w.Baza()->GetPolaczenieAktywne());

  log.clear();
  w.NoweDane = false;
  EXPECT_TRUE(w.Eksportuj());
  EXPECT_TRUE(w.Importuj());
  EXPECT_EQ(log, (std::vector<std::string>{"1:Połączono z bazą: Test", "1:Rozłączono z bazą", "1:Połączono z bazą: Test",
                                           "1:Rozłączono z bazą"}));
  EXPECT_EQ(wizyty, 1);

  // A raising run disconnects first and passes the error on unchanged.
  log.clear();
  w.Blad = true;
  EXPECT_THROW(w.Importuj(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"1:Połączono z bazą: Test", "1:Rozłączono z bazą"}));
  EXPECT_FALSE(w.Baza()->GetPolaczenieAktywne());
}

TEST_F(Kontroler, ReconnectionReloadsParametersOnlyWhenChanged) {
  ASSERT_TRUE(w.Polacz("7.3.117.371", "Test", "ADMIN"));
  w.Konfig()->CoIleEksport = 99;
  const TDateTime pierwszy = w.Konfig()->CzasWczytaniaParametrow;
  w.Rozlacz();
  EXPECT_TRUE(w.PolaczPonownie());
  EXPECT_EQ(w.Konfig()->CzasWczytaniaParametrow, pierwszy);
  ZarejestrujZmianeParametrow(w.Baza());
  w.Rozlacz();
  EXPECT_TRUE(w.PolaczPonownie());
  EXPECT_GT(w.Konfig()->CzasWczytaniaParametrow, pierwszy);
  EXPECT_EQ(w.Konfig()->CoIleEksport, 99);  // the record itself is not read again
}

TEST_F(Kontroler, SavedRecordIsLogged) {
  ASSERT_TRUE(w.Polacz("7.3.117.371", "Test", "ADMIN"));
  w.Konfig()->HostFTP = "ftp.example";
  w.ZapiszKonfiguracje();
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParGrupa = 'SklepInternetowy' and ParNazwa = 'HostFTP'"),
            "ftp.example");
  EXPECT_EQ(log.back(), "1:Zapisano konfigurację do bazy");
}

// The real exporter behind the controller: each start reads the state file,
// an export run writes the export file and sends it to the FTP server.
TEST_F(Kontroler, StartReadsTheStateAndAnExportRunWritesAndSendsTheFile) {
  namespace fs = std::filesystem;
  std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/exchange/Eksport.sql", std::ios::binary);
  std::stringstream T;
  T << In.rdbuf();
  W.Sql->Exec(T.str());
  const hlvtest::FtpServer serwer = hlvtest::TestFtpServer();
  const std::string folder = "wymiana_" + std::to_string(getpid());
  const fs::path zdalny = fs::path(serwer.Root) / folder;
  fs::remove_all(zdalny);
  fs::create_directories(zdalny);
  hlvtest::TempDir tmp;
  for (const char* k : {"eksport", "stan"}) fs::create_directories(tmp.Path() + "/" + k);
  for (const auto& [nazwa, wartosc] : std::vector<std::pair<std::string, std::string>>{
           {"KatExportu", tmp.Path() + "/eksport"}, {"KatStanow", tmp.Path() + "/stan"}, {"WyslijNaFTP", "1"},
           {"HostFTP", serwer.Host}, {"PortFTP", std::to_string(serwer.Port)}, {"UserFTP", serwer.User},
           {"HasloFTP", serwer.Password}, {"FolderFTP", folder}, {"TrybPasywnyFTP", "1"}, {"OdwiedzStrone", "1"}})
    W.Sql->Exec("insert into Konfig values ('SklepInternetowy', '" + nazwa + "', '" + wartosc + "')");

  WymianaDanych e{[this] { ++wizyty; }};
  e.UstawLog([this](const std::string& s, int) { log.push_back(s); });
  ASSERT_TRUE(e.Polacz("7.3.117.371", "Test", "ADMIN"));
  ASSERT_TRUE(e.Inicjuj());
  ASSERT_NE(e.Eksporter(), nullptr);
  EXPECT_TRUE(e.Eksporter()->BrakStanu);

  ASSERT_TRUE(e.Eksportuj());
  EXPECT_EQ(wizyty, 1);
  std::vector<std::string> wyslane;
  for (const auto& p : fs::directory_iterator(zdalny)) wyslane.push_back(p.path().filename().string());
  ASSERT_EQ(wyslane.size(), 1u);
  EXPECT_TRUE(wyslane[0].starts_with("exp_wyk_")) << wyslane[0];
  EXPECT_TRUE(fs::is_empty(tmp.Path() + "/eksport"));
  EXPECT_TRUE(fs::exists(tmp.Path() + "/stan/Stan.xml"));

  // A new start: a new exporter with what the last one sent.
  ASSERT_TRUE(e.Inicjuj());
  EXPECT_FALSE(e.Eksporter()->BrakStanu);
  EXPECT_EQ(e.Eksporter()->TowaryWyslane.GetCount(), 4);
  EXPECT_EQ(e.Eksporter()->PoprzednieMagazyny.Ilosc(), 2);
  EXPECT_EQ(e.Eksporter()->PoprzednieDaneSklepu.miasto, "Warszawa");

  // Nothing new: the run is made, the page is not visited.
  log.clear();
  EXPECT_TRUE(e.Eksportuj());
  EXPECT_EQ(wizyty, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Rozpoczynam eksport", "Nie ma nowych danych do eksportu"}));
  fs::remove_all(zdalny);
}

}  // namespace

// A connection that fails says why in the log, naming the connection tried
// and never as connected: the program ends on it before any window shows.
TEST_F(Kontroler, AFailedConnectionLogsItsReason) {
  EXPECT_THROW(w.Polacz("7.3.117.371", "Test", "NIKT"), EHLVDBError);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("1:UWAGA: nie udało się połączyć z bazą Test: ")) << log[0];
  EXPECT_NE(log[0].find("[HLV/DB/1017]"), std::string::npos) << log[0];

  // So does a reconnection before a run.
  ASSERT_TRUE(w.Polacz("7.3.117.371", "Test", "ADMIN"));
  w.Rozlacz();
  w.Konfig()->Uzytkownik = "NIKT";
  log.clear();
  EXPECT_THROW(w.PolaczPonownie(), EHLVDBError);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("1:UWAGA: nie udało się połączyć z bazą Test: ")) << log[0];
}

// The firm's shop number counts only up to the registry's number of shops;
// a number above it is logged with the number the files then carry.
TEST_F(Kontroler, AShopNumberTheRegistryDoesNotAllowIsLogged) {
  W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('Firma', 'NrSklepu', '3')");
  const struct {
    int Ile;  // -1: no value in the registry
    int Nr;
    const char* Uwaga;
  } przypadki[] = {
      {-1, 0, "1:UWAGA: numer sklepu 3 z parametrów firmy przekracza liczbę sklepów sieci (IleSklepowWSieci w "
              "rejestrze: 0); nazwy plików wymiany noszą numer 0"},
      {2, 2, "1:UWAGA: numer sklepu 3 z parametrów firmy przekracza liczbę sklepów sieci (IleSklepowWSieci w "
             "rejestrze: 2); nazwy plików wymiany noszą numer 2"},
      {3, 3, nullptr},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.Ile);
    {
      TRegistry r;
      r.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(r.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true));
      if (p.Ile < 0)
        r.DeleteValue("IleSklepowWSieci");
      else
        r.WriteInteger("IleSklepowWSieci", p.Ile);
    }
    WymianaDanych wymiana(nullptr);
    std::vector<std::string> wpisy;
    wymiana.UstawLog([&](const std::string& s, int f) { wpisy.push_back(std::to_string(f) + ":" + s); });
    ASSERT_TRUE(wymiana.Polacz("7.3.117.371", "Test", "ADMIN"));
    EXPECT_EQ(wymiana.Konfig()->NrSklepuFirmy, p.Nr);
    const bool jest = std::find(wpisy.begin(), wpisy.end(), p.Uwaga ? p.Uwaga : "") != wpisy.end();
    EXPECT_EQ(jest, p.Uwaga != nullptr);
    EXPECT_EQ(std::count_if(wpisy.begin(), wpisy.end(), [](const std::string& t) { return t.starts_with("1:UWAGA"); }),
              p.Uwaga ? 1 : 0);
  }
}

namespace {

namespace fs = std::filesystem;

// The export's settings: local folders under the test's own, and a folder
// of the test FTP server, emptied.
struct UstawieniaEksportu {
  hlvtest::TempDir tmp;
  hlvtest::FtpServer serwer = hlvtest::TestFtpServer();
  std::string folder = "wymiana_" + std::to_string(getpid());
  fs::path zdalny = fs::path(serwer.Root) / folder;

  UstawieniaEksportu() {
    fs::remove_all(zdalny);
    fs::create_directories(zdalny);
    for (const char* k : {"eksport", "stan", "import"}) fs::create_directories(tmp.Path() + "/" + k);
  }
  ~UstawieniaEksportu() { fs::remove_all(zdalny); }
  std::string Eksport() const { return tmp.Path() + "/eksport"; }
  std::string Wstawienia() const {
    std::string sql;
    for (const auto& [nazwa, wartosc] : std::vector<std::pair<std::string, std::string>>{
             {"KatExportu", Eksport()}, {"KatStanow", tmp.Path() + "/stan"}, {"KatImportu", tmp.Path() + "/import"},
             {"WyslijNaFTP", "1"}, {"HostFTP", serwer.Host}, {"PortFTP", std::to_string(serwer.Port)},
             {"UserFTP", serwer.User}, {"HasloFTP", serwer.Password}, {"FolderFTP", folder},
             {"TrybPasywnyFTP", "1"}})
      sql += "insert into Konfig values ('SklepInternetowy', '" + nazwa + "', '" + wartosc + "');";
    return sql;
  }
  std::vector<std::string> Wyslane() const {
    std::vector<std::string> w;
    for (const auto& p : fs::directory_iterator(zdalny)) w.push_back(p.path().filename().string());
    return w;
  }
};

// The export's fixture and settings in a database of a server of the test's
// own, which the test may stop, start and give a standby; the program's
// connection "Test" points at it.
struct SerwerWlasny {
  hlvtest::DbWorld W;
  hlvtest::ZZapasowa S{HLV_SOURCE_DIR "/db/postgresql/schema.sql"};
  UstawieniaEksportu u;
  SerwerWlasny() {
    if (::testing::Test::HasFatalFailure()) return;
    S.WykonajPlik(HLV_FIXTURES_DIR "/exchange/Eksport.sql");
    S.Wykonaj(u.Wstawienia());
    S.WskazBaze(W, false);
  }
};

int Wpisy(const std::vector<std::string>& log, const std::string& tekst) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(tekst) != std::string::npos; }));
}

}  // namespace

// A cycle that fails once its export file is written, storing a bound (the
// server refuses, its text in the log), used to leave the file in the export
// folder; the next cycle sent it beside its own, made from the same unsent
// changes. Now the failed cycle takes its file away while no bound counts
// it. Once the contractors' bound is stored the file holds changes no later
// cycle reads again: it stays and goes with the next.
TEST(CyklWymiany, ACycleFailingAfterItsFileIsWrittenLeavesOnlyWhatAStoredBoundCounts) {
  HLVZarejestrujSlowniki();
  const struct {
    const char* Grupa;  // whose bound the server refuses
    size_t Zostaje;     // files left in the export folder
    size_t Wyslane;     // files on the server after the next cycle
  } przypadki[] = {{"SklepInternetowy_Kontrahnet", 0, 1}, {"SklepInternetowy_Towar", 1, 2}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.Grupa);
    hlvtest::DbWorld W;
    std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/exchange/Eksport.sql", std::ios::binary);
    std::stringstream T;
    T << In.rdbuf();
    W.Sql->Exec(T.str());
    UstawieniaEksportu u;
    W.Sql->Exec(u.Wstawienia());
    W.Sql->Exec(
        "create function odmow_granicy() returns trigger language plpgsql as "
        "$$begin raise exception 'granica odmowiona przez serwer'; end$$");
    W.Sql->Exec(std::string("create trigger bez_granicy before insert on Konfig for each row when (new.ParGrupa = '") +
                p.Grupa + "') execute function odmow_granicy()");

    std::vector<std::string> log;
    WymianaDanych e{nullptr};
    e.UstawLog([&](const std::string& s, int) { log.push_back(s); });
    ASSERT_TRUE(e.Polacz("7.3.117.371", "Test", "ADMIN"));
    ASSERT_TRUE(e.Inicjuj());
    uint32_t teraz = 1;
    TTaktyWymiany takty{[&] { return teraz; }};
    takty.TaktEksportu(1, [&] { e.Eksportuj(); }, [&](const std::string& s, int) { log.push_back(s); });
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(u.Eksport()), fs::directory_iterator())),
              p.Zostaje);
    EXPECT_TRUE(u.Wyslane().empty());
    EXPECT_EQ(Wpisy(log, "UWAGA: problem podczas wykonywania eksportu"), 1);
    EXPECT_EQ(Wpisy(log, "granica odmowiona przez serwer"), 1) << ::testing::PrintToString(log);

    W.Sql->Exec("drop trigger bez_granicy on Konfig");
    ASSERT_TRUE(e.Eksportuj());
    EXPECT_TRUE(fs::is_empty(u.Eksport()));
    EXPECT_EQ(u.Wyslane().size(), p.Wyslane);
  }
}

// The exchange on a hot standby used to build the whole export at every
// cycle and fail on the server (no serializable transaction there), leaving
// the file behind for a later cycle to send; once the standby was promoted
// the connection stayed read-only. It now waits, saying once why, runs no
// cycle and leaves nothing; promoted, the server is connected to again and
// the next cycle exports and stores its bound there.
TEST(WymianaNaSerwerzeZapasowym, WaitsForAPrimarySayingWhyOnceAndFollowsThePromotion) {
  HLVZarejestrujSlowniki();
  SerwerWlasny swiat;
  if (::testing::Test::HasFatalFailure()) return;
  hlvtest::DbWorld& W = swiat.W;
  hlvtest::ZZapasowa& S = swiat.S;
  const UstawieniaEksportu& u = swiat.u;
  // Brought up on the primary, as the first copy connecting there does.
  {
    WymianaDanych e{nullptr};
    ASSERT_TRUE(e.Polacz("7.3.117.371", "Test", "ADMIN"));
  }
  S.UruchomZapasowa();
  if (::testing::Test::HasFatalFailure()) return;
  S.WskazBaze(W, true);

  std::vector<std::string> log;
  WymianaDanych e{nullptr};
  e.UstawLog([&](const std::string& s, int) { log.push_back(s); });
  ASSERT_TRUE(e.Polacz("7.3.117.371", "Test", "ADMIN"));
  ASSERT_TRUE(e.Inicjuj());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(e.Eksportuj());
    EXPECT_FALSE(e.Importuj());
  }
  EXPECT_EQ(Wpisy(log, "UWAGA: wymiana czeka na serwer główny bazy danych (eksport i import zapisują w bazie). "
                       "Serwer zapasowy (w trakcie odtwarzania)"),
            1)
      << ::testing::PrintToString(log);
  EXPECT_EQ(Wpisy(log, "Rozpoczynam eksport"), 0);
  EXPECT_TRUE(fs::is_empty(u.Eksport()));
  EXPECT_TRUE(u.Wyslane().empty());

  S.Promuj();
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(S.NaZapasowej("select pg_is_in_recovery()"), "f");
  log.clear();
  EXPECT_TRUE(e.Eksportuj());
  EXPECT_FALSE(e.Baza()->GetSerwerZapasowy());
  EXPECT_EQ(Wpisy(log, "wymiana wznowiona"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(Wpisy(log, "Połączono z bazą: Test"), 1);
  EXPECT_EQ(Wpisy(log, "Eksport zakończono"), 1);
  EXPECT_TRUE(fs::is_empty(u.Eksport()));
  EXPECT_EQ(u.Wyslane().size(), 1u);
  EXPECT_EQ(S.NaZapasowej("select count(*) from Konfig where ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = 'DataCzasOstatniejZmianyTow'"), "1");
  // The session of the connection made again, after the bring-up's.
  EXPECT_EQ(S.NaZapasowej("select count(*) from Sesja where TypAplikacji = 21"), "2");
  EXPECT_TRUE(e.Importuj());
  EXPECT_EQ(Wpisy(log, "UWAGA"), 0) << ::testing::PrintToString(log);
}

// A database made read-only by its own setting and then reset: new sessions
// wrote, but the exchange's session kept the default it started with, and
// the exchange ran no cycle and said nothing more after its one notice. The
// server is asked on a new session: the exchange resumes, saying so, on a
// connection made again, and the cycle exports and stores its bound.
TEST(WymianaNaBazieTylkoDoOdczytu, ResumesOnceTheDatabasesReadOnlySettingIsReset) {
  HLVZarejestrujSlowniki();
  hlvtest::DbWorld W;
  std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/exchange/Eksport.sql", std::ios::binary);
  std::stringstream T;
  T << In.rdbuf();
  W.Sql->Exec(T.str());
  UstawieniaEksportu u;
  W.Sql->Exec(u.Wstawienia());
  // Brought up while it took writes, as the first copy connecting does.
  {
    WymianaDanych e{nullptr};
    ASSERT_TRUE(e.Polacz("7.3.117.371", "Test", "ADMIN"));
  }
  W.Sql->Exec("alter database " + W.Db.Name() + " set default_transaction_read_only = on");

  std::vector<std::string> log;
  WymianaDanych e{nullptr};
  e.UstawLog([&](const std::string& s, int) { log.push_back(s); });
  ASSERT_TRUE(e.Polacz("7.3.117.371", "Test", "ADMIN"));
  ASSERT_TRUE(e.Inicjuj());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(e.Eksportuj());
    EXPECT_FALSE(e.Importuj());
  }
  EXPECT_EQ(Wpisy(log, "UWAGA: wymiana czeka na serwer główny bazy danych (eksport i import zapisują w bazie). "
                       "Serwer przyjmuje tylko transakcje do odczytu (default_transaction_read_only)"),
            1)
      << ::testing::PrintToString(log);
  EXPECT_EQ(Wpisy(log, "Rozpoczynam eksport"), 0);
  EXPECT_TRUE(u.Wyslane().empty());

  W.Sql->Exec("alter database " + W.Db.Name() + " reset default_transaction_read_only");
  log.clear();
  EXPECT_TRUE(e.Eksportuj());
  EXPECT_FALSE(e.Baza()->GetSerwerZapasowy());
  EXPECT_EQ(Wpisy(log, "wymiana wznowiona"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(Wpisy(log, "Połączono z bazą: Test"), 1);
  EXPECT_EQ(Wpisy(log, "Eksport zakończono"), 1);
  EXPECT_TRUE(fs::is_empty(u.Eksport()));
  EXPECT_EQ(u.Wyslane().size(), 1u);
  EXPECT_EQ(W.Count("select count(*) from Konfig where ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = "
                    "'DataCzasOstatniejZmianyTow'"),
            1);
  EXPECT_TRUE(e.Importuj());
  EXPECT_EQ(Wpisy(log, "UWAGA"), 0) << ::testing::PrintToString(log);
}

// With the import switched off, an export whose database session was lost
// (ended by the server, a restart, a crash) failed at every later cycle, one
// warning a minute, until the program was started again by hand: only the
// import's run made a lost link again. Each run now connects again by
// itself; the cycle that meets the dead link may fail, the next one exports
// what changed meanwhile.
TEST(WymianaPoUtracieBazy, TheExportAloneConnectsAgainAfterItsSessionIsLost) {
  HLVZarejestrujSlowniki();
  const struct {
    const char* Co;
    std::function<void(hlvtest::ZZapasowa&)> Przerwij;
    int CyklePrzerwy;  // export cycles while the server is down
    std::function<void(hlvtest::ZZapasowa&)> Wznow;
  } przypadki[] = {
      {"the session ended by the server",
       [](hlvtest::ZZapasowa& S) {
         S.Wykonaj("select pg_terminate_backend(pid) from pg_stat_activity where datname = 'hlv' and pid <> "
                   "pg_backend_pid()");
       },
       0, [](hlvtest::ZZapasowa&) {}},
      {"the server restarted", [](hlvtest::ZZapasowa& S) { S.UruchomPonownieGlowny(""); }, 0,
       [](hlvtest::ZZapasowa&) {}},
      {"the server crashed and stayed down for two cycles",
       [](hlvtest::ZZapasowa& S) { S.ZatrzymajGlownyNatychmiast(); }, 2,
       [](hlvtest::ZZapasowa& S) { S.StartGlownego(); }},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.Co);
    SerwerWlasny swiat;
    if (::testing::Test::HasFatalFailure()) return;
    hlvtest::ZZapasowa& S = swiat.S;
    const UstawieniaEksportu& u = swiat.u;

    std::vector<std::string> log;
    auto Loguj = [&](const std::string& s, int) { log.push_back(s); };
    WymianaDanych e{nullptr};
    e.UstawLog(Loguj);
    ASSERT_TRUE(e.Polacz("7.3.117.371", "Test", "ADMIN"));
    e.Konfig()->WykonujImport = false;
    ASSERT_TRUE(e.Inicjuj());
    // The program's export timer, a minute apart: the only job that runs.
    uint32_t teraz = 0;
    TTaktyWymiany takty{[&] { return teraz; }};
    auto Cykl = [&] {
      log.clear();
      teraz += 60000;
      takty.TaktEksportu(1, [&] { e.Eksportuj(); }, Loguj);
      return Wpisy(log, "Eksport zakończono") == 1;
    };
    ASSERT_TRUE(Cykl()) << ::testing::PrintToString(log);
    ASSERT_EQ(u.Wyslane().size(), 1u);

    p.Przerwij(S);
    if (::testing::Test::HasFatalFailure()) return;
    for (int i = 0; i < p.CyklePrzerwy; ++i) {
      EXPECT_FALSE(Cykl());
      EXPECT_EQ(Wpisy(log, "UWAGA: problem podczas wykonywania eksportu"), 1) << ::testing::PrintToString(log);
    }
    p.Wznow(S);
    if (::testing::Test::HasFatalFailure()) return;
    S.Wykonaj("update Towar set Nazwa = 'Mleko po przerwie', Zmiana = getdate() where TowId = 102");
    // The cycle that meets the dead link may fail; the next one may not.
    if (!Cykl()) {
      EXPECT_EQ(Wpisy(log, "UWAGA: problem podczas wykonywania eksportu"), 1) << ::testing::PrintToString(log);
      ASSERT_TRUE(Cykl()) << ::testing::PrintToString(log);
    }
    EXPECT_EQ(Wpisy(log, "Połączono z bazą: Test"), 1) << ::testing::PrintToString(log);
    const std::vector<std::string> wyslane = u.Wyslane();
    ASSERT_EQ(wyslane.size(), 2u);
    const std::string nowy = *std::max_element(wyslane.begin(), wyslane.end());
    std::ifstream plik(u.zdalny / nowy, std::ios::binary);
    const std::string tresc((std::istreambuf_iterator<char>(plik)), std::istreambuf_iterator<char>());
    EXPECT_NE(tresc.find("Mleko po przerwie"), std::string::npos) << tresc;
    // And the cycles go on on the link made again.
    EXPECT_FALSE(Cykl());
    EXPECT_EQ(Wpisy(log, "Nie ma nowych danych do eksportu"), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(Wpisy(log, "UWAGA"), 0) << ::testing::PrintToString(log);
  }
}
