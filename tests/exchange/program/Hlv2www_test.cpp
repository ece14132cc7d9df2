// The program itself, started as a user starts it, on the offscreen platform:
// no window waits for a person there, and each window that closes unseen is
// named on stderr, so the test reads what the user would have been shown.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/SerwerZapasowyTestUtil.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace {

std::string Read(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(F)), {});
}

// The bound of every wait on the program and the desktop, in seconds: far
// past what a step takes on a machine loaded many times over (a start and
// first export there took over a minute), and within the test's time-out.
constexpr int CzasCzekania = 300;

// In a child between fork and exec: it ends with the test's process however
// that ends, killed alone included (an unattended program would run its
// timers for ever). The test's thread that forks lives as long as the test.
bool KonczySieZTestem(pid_t Test) { return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == Test; }

class Program : public ::testing::Test {
protected:
  void SetUp() override {
    // A copy in the test's folder: the program writes its log beside itself.
    Exe = W.Dir.Path() + "/Hlv2www";
    std::filesystem::copy_file(HLV_PROGRAM, Exe);
  }
  // Runs the program to its end (bounded in case it waits for ever); its
  // exit status and what it wrote on stdout and stderr.
  std::string Run(const std::string& Args, int& Status) {
    const std::string Out = W.Dir.Path() + "/out.txt";
    const std::string Cmd = "cd '" + W.Dir.Path() + "' && QT_QPA_PLATFORM=offscreen timeout 120 ./Hlv2www " + Args +
                            " >'" + Out + "' 2>&1";
    const int Raw = std::system(Cmd.c_str());
    Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    return Read(Out);
  }
  // Starts the program unattended with the arguments given, its stdout and
  // stderr appended to out.txt; Szybko runs its clock (timers and sleeps with
  // it) twenty times fast, for a run that waits minutes for its cycle.
  pid_t Start(const std::vector<std::string>& Arguments, bool Szybko = false) {
    std::vector<std::string> Env{"QT_QPA_PLATFORM=offscreen"};
    // The clock library in the program itself: the faketime wrapper would be
    // a parent that a signal ends instead of the program.
    if (Szybko)
      Env.insert(Env.end(), {"LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1", "FAKETIME=+0 x20"});
    for (char** E = environ; *E; ++E)
      if (!std::string(*E).starts_with("QT_QPA_PLATFORM=") && !(Szybko && std::string(*E).starts_with("LD_PRELOAD=")))
        Env.push_back(*E);
    std::vector<char*> EnvP;
    for (std::string& E : Env) EnvP.push_back(E.data());
    EnvP.push_back(nullptr);
    std::vector<std::string> Args{Exe};
    Args.insert(Args.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> ArgV;
    for (std::string& A : Args) ArgV.push_back(A.data());
    ArgV.push_back(nullptr);
    const std::string Out = W.Dir.Path() + "/out.txt";
    const pid_t Test = getpid();
    const pid_t Child = fork();
    if (Child == 0) {
      if (!KonczySieZTestem(Test)) _exit(127);
      const int Fd = open(Out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (Fd < 0 || dup2(Fd, 1) < 0 || dup2(Fd, 2) < 0) _exit(127);
      execve(Exe.c_str(), ArgV.data(), EnvP.data());
      _exit(127);
    }
    return Child;
  }
  // Waits until the program ends or the condition holds; true when it
  // ended, its status then in Status. Neither within the bound fails the
  // test, saying what was awaited.
  bool WaitEndOr(pid_t Child, int& Status, const std::function<bool()>& Condition = [] { return false; },
                 const std::string& What = "the program's end") {
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(CzasCzekania);
    while (std::chrono::steady_clock::now() < End) {
      if (waitpid(Child, &Status, WNOHANG) == Child) return true;
      if (Condition()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "waited " << CzasCzekania << " s for " << What;
    return false;
  }
  hlvtest::DbWorld W;
  std::string Exe;
};

// A connection that cannot be made is shown in the error window with the
// driver's reason, then the log-in window comes, and without a log-in the
// program ends.
TEST_F(Program, AFailedConnectionIsShownInTheErrorWindow) {
  W.SetParam("RodzajBazyDanych", " postgresql_8_0 ", "Zepsuta");
  W.SetParam("OdbcDsn", "brak_takiego_zrodla", "Zepsuta");
  W.SetParam("UserId", W.Db.User(), "Zepsuta");
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy", true));
    R.WriteString("Baza", "Zepsuta");
  }
  int Status = -1;
  const std::string Out = Run("", Status);
  EXPECT_EQ(Status, 1) << Out;
  // The error window with its error's text, before the log-in window.
  const size_t Okno = Out.find("Unanswered modal form FmQelErrorDetails");
  ASSERT_NE(Okno, std::string::npos) << Out;
  EXPECT_NE(Out.find("[MODBC/407]"), std::string::npos) << Out;
  EXPECT_NE(Out.find("Data source name not found"), std::string::npos) << Out;
  EXPECT_LT(Okno, Out.find("Unanswered modal form FmHLVDBLogin")) << Out;
  const std::string Log = Read(W.Dir.Path() + "/Hlv2www.log");
  EXPECT_NE(Log.find("Uruchomiono program w wersji: "), std::string::npos);
  EXPECT_NE(Log.find("|UWAGA: [MODBC/407]"), std::string::npos) << Log;
  EXPECT_NE(Log.find("Data source name not found"), std::string::npos) << Log;
}

// An unattended start on a connection nobody defined: the error window with
// the reason, the same in the log, no message box, and the program ends with
// an error status.
TEST_F(Program, AnUnattendedStartOnAnUnknownConnectionShowsWhyInTheErrorWindowAndTheLog) {
  int Status = -1;
  const std::string Out = Run("BAZA=Nieznana IDENT=ADMIN", Status);
  EXPECT_EQ(Status, 1) << Out;
  EXPECT_NE(Out.find("Unanswered modal form FmQelErrorDetails"), std::string::npos) << Out;
  EXPECT_NE(Out.find("[HLV/DB/1001]"), std::string::npos) << Out;
  EXPECT_NE(Out.find("OdbcDsn"), std::string::npos) << Out;
  EXPECT_EQ(Out.find("message box"), std::string::npos) << Out;
  const std::string Log = Read(W.Dir.Path() + "/Hlv2www.log");
  EXPECT_NE(Log.find("[HLV/DB/1001]"), std::string::npos) << Log;
  EXPECT_NE(Log.find("OdbcDsn"), std::string::npos) << Log;
}

// An unattended start (connection and user on the command line) that cannot
// connect used to end with status 0 after logging "Połączono z bazą: " with
// no name: whatever started it could not tell. It ends with an error status,
// and the log names the connection tried and why it failed.
TEST_F(Program, AnUnattendedStartThatCannotConnectEndsWithAnErrorStatus) {
  W.SetParam("RodzajBazyDanych", " postgresql_8_0 ", "Zepsuta");
  W.SetParam("OdbcDsn", "brak_takiego_zrodla", "Zepsuta");
  W.SetParam("UserId", W.Db.User(), "Zepsuta");
  struct Case {
    const char* Args;
    const char* Reason;
  };
  for (const Case& C : {Case{"BAZA=Zepsuta IDENT=ADMIN CZEKAJ=0", "Data source name not found"},
                        Case{"BAZA=Test IDENT=NIKT CZEKAJ=0", "[HLV/DB/1017]"}}) {
    SCOPED_TRACE(C.Args);
    std::filesystem::remove(W.Dir.Path() + "/Hlv2www.log");
    int Status = -1;
    const std::string Out = Run(C.Args, Status);
    EXPECT_EQ(Status, 1) << Out;
    const std::string Log = Read(W.Dir.Path() + "/Hlv2www.log");
    const std::string Baza = std::string(C.Args).substr(5, std::string(C.Args).find(' ') - 5);
    EXPECT_NE(Log.find("UWAGA: nie udało się połączyć z bazą " + Baza + ": "), std::string::npos) << Log;
    EXPECT_NE(Log.find(C.Reason), std::string::npos) << Log;
    EXPECT_EQ(Log.find("Połączono z bazą"), std::string::npos) << Log;
  }
}

// The error window of a failed start used to show only "[MODBC/407] Błąd
// operacji bazodanowej", the reason behind "Szczegóły". Its message (the
// first of the text the window holds, which an unattended run also writes
// out) carries the reason in the driver's or the server's words.
TEST_F(Program, AFailedStartsErrorWindowGivesTheReasonInItsMessage) {
  W.SetParam("RodzajBazyDanych", " postgresql_8_0 ", "Zepsuta");
  W.SetParam("OdbcDsn", "brak_takiego_zrodla", "Zepsuta");
  W.SetParam("UserId", W.Db.User(), "Zepsuta");
  const char* Chroniony = std::getenv("HLV_TEST_PW_USER");
  ASSERT_NE(Chroniony, nullptr);
  W.SetParam("RodzajBazyDanych", " postgresql_8_0 ", "ZleHaslo");
  W.SetParam("OdbcDsn", W.Db.Name(), "ZleHaslo");
  W.SetParam("UserId", Chroniony, "ZleHaslo");
  W.SetParam("Haslo", "to-nie-to-haslo", "ZleHaslo");
  struct Przypadek {
    const char* Args;
    const char* Powod;
  };
  for (const Przypadek& C : {Przypadek{"BAZA=Zepsuta IDENT=ADMIN CZEKAJ=0", "Data source name not found"},
                             Przypadek{"BAZA=ZleHaslo IDENT=ADMIN CZEKAJ=0", "password authentication failed"}}) {
    SCOPED_TRACE(C.Args);
    int Status = -1;
    const std::string Out = Run(C.Args, Status);
    EXPECT_EQ(Status, 1) << Out;
    const size_t Okno = Out.find("Unanswered modal form FmQelErrorDetails");
    ASSERT_NE(Okno, std::string::npos) << Out;
    // The window's text: its message, the line after its code, first.
    const size_t Kod = Out.rfind("[MODBC/407]", Okno);
    ASSERT_NE(Kod, std::string::npos) << Out;
    const size_t Od = Out.find('\n', Kod) + 1;
    EXPECT_NE(Out.substr(Od, Out.find('\n', Od) - Od).find(C.Powod), std::string::npos) << Out;
  }
}

// A start without a log-in (here the login window closes unanswered, as a
// run without a display closes it) used to end with status 0 and the reason
// only in the log. It ends with an error status and says why on stderr too.
TEST_F(Program, AStartWithoutALogInEndsWithAnErrorStatusAndSaysWhyOnStderr) {
  for (const char* Args : {"", "BAZA=Test"}) {
    SCOPED_TRACE(Args);
    std::filesystem::remove(W.Dir.Path() + "/Hlv2www.log");
    int Status = -1;
    const std::string Out = Run(Args, Status);
    EXPECT_EQ(Status, 1) << Out;
    EXPECT_NE(Out.find("UWAGA: brak aktywnego po"), std::string::npos) << Out;  // stderr speaks UTF-8
    const std::string Log = Read(W.Dir.Path() + "/Hlv2www.log");
    EXPECT_NE(Log.find("|UWAGA: brak aktywnego po"), std::string::npos) << Log;
  }
}

// A disk that takes no more (here a file-size limit the program inherits)
// used to kill the unattended program in the middle of its first export
// (SIGXFSZ, status 153): only tests that ignore the signal themselves saw
// the error. The program logs the failed write and goes on with its work.
TEST_F(Program, AFileSizeLimitFailsTheExportWithALoggedErrorAndTheProgramGoesOn) {
  const std::string Folder = W.Dir.Path() + "/wymiana";
  std::filesystem::create_directories(Folder);
  for (const char* Name : {"KatImportu", "KatExportu", "KatStanow"})
    W.Sql->Exec(std::string("insert into Konfig values ('SklepInternetowy', '") + Name + "', '" + Folder + "')");
  const std::string Dir = W.Dir.Path(), Log = Dir + "/Hlv2www.log", OutPath = Dir + "/out.txt";
  // Everything the child needs is made before the fork: it only calls the
  // system from there on.
  std::vector<std::string> Env{"QT_QPA_PLATFORM=offscreen"};
  for (char** E = environ; *E; ++E)
    if (!std::string(*E).starts_with("QT_QPA_PLATFORM=")) Env.push_back(*E);
  std::vector<char*> EnvP;
  for (std::string& E : Env) EnvP.push_back(E.data());
  EnvP.push_back(nullptr);
  std::vector<std::string> Args{Exe, "BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"};
  std::vector<char*> ArgV;
  for (std::string& A : Args) ArgV.push_back(A.data());
  ArgV.push_back(nullptr);
  const pid_t Test = getpid();
  const pid_t Child = fork();
  if (Child == 0) {
    if (!KonczySieZTestem(Test)) _exit(127);
    // The program's own disposition, not the test's.
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit Limit;
    getrlimit(RLIMIT_FSIZE, &Limit);
    Limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &Limit);
    const int Out = open(OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(Out, 1);
    dup2(Out, 2);
    if (chdir(Dir.c_str()) == 0) execve(Exe.c_str(), ArgV.data(), EnvP.data());
    _exit(127);
  }
  ASSERT_GT(Child, 0);
  const std::string Reason = SysErrorMessage(EFBIG);
  int Status = 0;
  bool Ended =
      WaitEndOr(Child, Status, [&] { return Read(Log).find("|UWAGA") != std::string::npos; }, "the first warning");
  if (!Ended) Ended = waitpid(Child, &Status, WNOHANG) == Child;
  EXPECT_FALSE(Ended) << (WIFSIGNALED(Status) ? "signal " + std::to_string(WTERMSIG(Status))
                                              : "status " + std::to_string(WEXITSTATUS(Status)))
                      << "\n" << Read(W.Dir.Path() + "/out.txt");
  const std::string Text = Read(Log);
  const size_t Started = Text.find("|Rozpoczynam eksport");
  ASSERT_NE(Started, std::string::npos) << Text;
  const size_t Warning = Text.find("|UWAGA", Started);
  ASSERT_NE(Warning, std::string::npos) << Text;
  EXPECT_NE(Text.substr(Warning, Text.find('\n', Warning) - Warning).find(Reason), std::string::npos) << Text;
  if (!Ended) {
    kill(Child, SIGTERM);
    waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  }
  // Nothing of the failed file is left to be sent.
  for (const auto& E : std::filesystem::directory_iterator(Folder))
    EXPECT_FALSE(E.path().filename().string().starts_with("exp_wyk_")) << E.path();
}

// A stop requested by the system (SIGTERM) used to end the program wherever
// it was, in the middle of an export's files. The run in progress (here held
// by a lock on a table it reads) ends first; then the program closes as the
// user would close it, exits with status 0 and its log says why it ended.
TEST_F(Program, SigtermDuringARunEndsTheProgramAfterTheRun) {
  const std::string Folder = W.Dir.Path() + "/wymiana";
  std::filesystem::create_directories(Folder);
  for (const char* Name : {"KatImportu", "KatExportu", "KatStanow"})
    W.Sql->Exec(std::string("insert into Konfig values ('SklepInternetowy', '") + Name + "', '" + Folder + "')");
  const std::string Dir = W.Dir.Path(), Log = Dir + "/Hlv2www.log";
  auto Blokada = std::make_unique<hlvtest::OpenTransaction>(W.Db.ConnectString(), "lock table Vat in access exclusive mode");
  const pid_t Child = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"});
  ASSERT_GT(Child, 0);
  // The export waits for the table.
  const std::string Czeka = "select count(*) from pg_stat_activity where datname = current_database() and "
                            "wait_event_type = 'Lock' and query like '%from Vat%'";
  int Status = 0;
  ASSERT_FALSE(WaitEndOr(Child, Status, [&] { return W.Scalar(Czeka) == "1"; }, "the export waiting for Vat"))
      << Read(Dir + "/out.txt") << Read(Log);
  ASSERT_EQ(W.Scalar(Czeka), "1") << Read(Log);
  kill(Child, SIGTERM);
  Blokada->Commit();
  const bool Ended = WaitEndOr(Child, Status);
  if (!Ended) {
    kill(Child, SIGKILL);
    waitpid(Child, &Status, 0);
  }
  const std::string Text = Read(Log);
  EXPECT_TRUE(Ended && WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
      << (WIFSIGNALED(Status) ? "signal " + std::to_string(WTERMSIG(Status)) : "status " + std::to_string(Status))
      << "\n" << Text;
  const size_t Koniec = Text.find("|Eksport zakończono");
  const size_t Sygnal = Text.find("|Zakończenie programu na żądanie systemu (SIGTERM)");
  ASSERT_NE(Koniec, std::string::npos) << Text;
  ASSERT_NE(Sygnal, std::string::npos) << Text;
  EXPECT_LT(Koniec, Sygnal) << Text;
  EXPECT_EQ(Text.find("UWAGA"), std::string::npos) << Text;
  // The run's files are whole: its state, nothing half-written.
  EXPECT_TRUE(std::filesystem::exists(Folder + "/Stan.xml"));
  for (const auto& E : std::filesystem::directory_iterator(Folder))
    EXPECT_NE(E.path().extension(), ".temp") << E.path();
}

// A stop requested by the system in the middle of a large order file used to
// wait for the whole file (minutes; a service manager kills long before).
// The file ends between two orders and stays, and the program exits at once
// with status 0. The next start, after a back-office save of an order stored
// before the stop, stores the rest and refuses nothing: the saved order used
// to go back to the shop as "istnieje już w bazie".
TEST_F(Program, SigtermInTheMiddleOfAnOrderFileEndsItBetweenOrders) {
  const std::string Dir = W.Dir.Path(), Log = Dir + "/Hlv2www.log", Folder = Dir + "/wymiana";
  for (const char* Sub : {"/wymiana", "/archiwum", "/stan"}) std::filesystem::create_directories(Dir + Sub);
  const std::string Psql = hlvtest::PsqlScript(
      W.Db.Name(), W.Db.User(), HLV_SOURCE_DIR "/db/postgresql/demo.sql",
      {"katalog=" + Dir, "ftp_host=x", "ftp_port=21", "ftp_user=x", "ftp_haslo=x", "ftp_folder=x"});
  ASSERT_EQ(std::system(Psql.c_str()), 0);
  W.Sql->Exec("update Konfig set ParWartosc = '0' where ParGrupa = 'SklepInternetowy' and ParNazwa = 'WyslijNaFTP'");
  // The demo's order, 200 times under shop ids of their own: the stop comes
  // a few orders in, and a run that waited for the whole file stored all.
  const std::string Wzor = Read(std::string(HLV_SOURCE_DIR) + "/db/postgresql/demo-zamowienie.xml");
  const size_t Od = Wzor.find("<dokument_zamowienia>"), Do = Wzor.find("</dokument_zamowienia>") + 22;
  ASSERT_NE(Od, std::string::npos);
  constexpr int Zamowien = 200;
  std::string Plik = Wzor.substr(0, Od);
  for (int I = 1; I <= Zamowien; ++I) {
    std::string Z = Wzor.substr(Od, Do - Od);
    Z.replace(Z.find("5001"), 4, std::to_string(6000 + I));
    Plik += Z + "\r\n";
  }
  Plik += Wzor.substr(Do);
  const std::string Sciezka = Folder + "/imp_dok_0000_duzy.xml";
  std::ofstream(Sciezka, std::ios::binary) << Plik;
  std::filesystem::last_write_time(Sciezka, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
  auto Zapisanych = [&] { return W.Count("select count(*) from Dok where TypDok = 49"); };

  // The import's least interval is two minutes.
  const pid_t Child = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"}, true);
  ASSERT_GT(Child, 0);
  int Status = 0;
  ASSERT_FALSE(WaitEndOr(Child, Status, [&] { return Zapisanych() >= 3; }, "three orders of the file stored"))
      << Read(Dir + "/out.txt") << Read(Log);
  kill(Child, SIGTERM);
  const bool Ended = WaitEndOr(Child, Status);
  if (!Ended) {
    kill(Child, SIGKILL);
    waitpid(Child, &Status, 0);
  }
  EXPECT_TRUE(Ended && WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << "\n" << Read(Log);
  const int Przed = Zapisanych();
  EXPECT_LT(Przed, Zamowien / 2) << Read(Log);
  // Taken into the import's own folder before the read, and kept there.
  EXPECT_TRUE(std::filesystem::exists(Folder + "/.Hlv2www_ftp_imp_dok_0000/hlv2www_L1_imp_dok_0000_duzy.xml"));
  EXPECT_NE(Read(Log).find("|Import przerwany na \xBF\xB9" "danie zako\xF1" "czenia programu"), std::string::npos)
      << Read(Log);

  // A save of the first order in the back office gives its document another change time.
  W.Sql->Exec("update Dok set Zmiana = Zmiana + interval '1 minute' where DokId = (select min(DokId) from Dok where "
              "TypDok = 49)");
  const size_t Dotad = Read(Log).size();
  const pid_t Drugi = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"}, true);
  ASSERT_GT(Drugi, 0);
  ASSERT_FALSE(WaitEndOr(
      Drugi, Status,
      [&] { return Read(Log).find("|Zako\xF1" "czono import pliku", Dotad) != std::string::npos; },
      "the restarted import's end of the file"))
      << Read(Log);
  kill(Drugi, SIGTERM);
  ASSERT_TRUE(WaitEndOr(Drugi, Status)) << Read(Log);
  EXPECT_EQ(W.Scalar("select count(*) || '/' || count(distinct Tekst) from TekstDok where Znaczenie = 16 and "
                     "Tekst::integer > 6000"),
            std::to_string(Zamowien) + "/" + std::to_string(Zamowien));
  EXPECT_FALSE(std::filesystem::exists(Folder + "/err_imp_dok_0000_duzy.xml")) << Read(Log);
  EXPECT_NE(Read(Log).find("|Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: " + std::to_string(Przed) + ".", Dotad),
            std::string::npos)
      << Read(Log);
}

// A stop requested by the system while a file came from a slow server (an
// order file at 40 KB/s) used to wait for the transfer, and the fetches after
// it: minutes, past a service manager's patience; a send to it the same. Each
// transfer ends within seconds of the request and the program with status 0,
// losing nothing: the shop's file stays on the server under its name, the
// export's file in the outbox, whole, with nothing under its name there.
TEST_F(Program, SigtermDuringASlowTransferEndsItWithinSeconds) {
  const std::string Dir = W.Dir.Path(), Log = Dir + "/Hlv2www.log", Folder = Dir + "/wymiana",
                    Sklep = Dir + "/ftp/sklep";
  for (const char* Sub : {"/wymiana", "/archiwum", "/stan", "/ftp/sklep"}) std::filesystem::create_directories(Dir + Sub);
  nettest::OwnFtpServer Serwer(Dir + "/ftp", true, false, 40 * 1024);
  const std::string Psql = hlvtest::PsqlScript(W.Db.Name(), W.Db.User(), HLV_SOURCE_DIR "/db/postgresql/demo.sql",
                                               {"katalog=" + Dir, "ftp_host=127.0.0.1",
                                                "ftp_port=" + std::to_string(Serwer.Port), "ftp_user=u",
                                                "ftp_haslo=p", "ftp_folder=sklep"});
  ASSERT_EQ(std::system(Psql.c_str()), 0);
  // The demo's order with a comment: 1.2 MB, half a minute at the server's pace.
  std::string Zamowienie = Read(std::string(HLV_SOURCE_DIR) + "/db/postgresql/demo-zamowienie.xml");
  Zamowienie.insert(Zamowienie.rfind("</dane>"), "<!-- " + std::string(1200 * 1024, 'x') + " -->\r\n");
  const std::string Wysylany(1200 * 1024, 'w');
  auto RosnacyPlik = [](const std::string& Katalog, const std::string& Koncowka) {
    std::error_code E;
    if (!std::filesystem::is_directory(Katalog, E)) return false;
    for (const auto& P : std::filesystem::directory_iterator(Katalog, E))
      if (P.path().filename().string().ends_with(Koncowka) && P.file_size(E) > 0) return true;
    return false;
  };
  struct Przypadek {
    const char* Co;
    std::string Plik;                 // the shop's order file on the server, or the export's file in the outbox
    std::function<bool()> Trwa;       // bytes have moved
    const char* Wpis;                 // what the log says of the stop
  };
  const Przypadek Przypadki[] = {
      {"fetch", Sklep + "/imp_dok_0000_duzy.xml",
       [&] { return RosnacyPlik(Folder + "/.Hlv2www_ftp_imp_dok_0000", ".part"); },
       "|Import przerwany na \xBF\xB9" "danie zako\xF1" "czenia programu: pliki zostaj\xB9 do nast\xEApnego importu."},
      {"send", Folder + "/exp_wyk_0000_20260101120000.xml",
       [&] { return RosnacyPlik(Sklep, "_tmp"); },
       "|Wysy\xB3" "anie plik\xF3w na serwer ftp przerwane na \xBF\xB9" "danie zako\xF1" "czenia programu"},
  };
  for (const Przypadek& C : Przypadki) {
    SCOPED_TRACE(C.Co);
    const std::string Tresc = std::string(C.Co) == "fetch" ? Zamowienie : Wysylany;
    std::ofstream(C.Plik, std::ios::binary) << Tresc;
    const size_t Dotad = Read(Log).size();
    // The import's least interval is two minutes.
    const pid_t Child = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"}, true);
    ASSERT_GT(Child, 0);
    int Status = 0;
    ASSERT_FALSE(WaitEndOr(Child, Status, C.Trwa, std::string("bytes of the ") + C.Co + " moving"))
        << Read(Dir + "/out.txt") << Read(Log);
    kill(Child, SIGTERM);
    const auto Wyslano = std::chrono::steady_clock::now();
    const bool Ended = WaitEndOr(Child, Status);
    const auto Trwalo = std::chrono::steady_clock::now() - Wyslano;
    if (!Ended) {
      kill(Child, SIGKILL);
      waitpid(Child, &Status, 0);
    }
    const std::string Text = Read(Log).substr(Dotad);
    EXPECT_TRUE(Ended && WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << "\n" << Text;
    // The transfer alone would take half a minute more.
    EXPECT_LT(Trwalo, std::chrono::seconds(10)) << Text;
    EXPECT_NE(Text.find(C.Wpis), std::string::npos) << Text;
    EXPECT_NE(Text.find("|Zako\xF1" "czenie programu na \xBF\xB9" "danie systemu (SIGTERM)"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("UWAGA"), std::string::npos) << Text;
    EXPECT_TRUE(Read(C.Plik) == Tresc);
    for (const auto& P : std::filesystem::recursive_directory_iterator(Folder)) {
      const std::string Nazwa = P.path().filename().string();
      EXPECT_FALSE(Nazwa.ends_with(".part") || Nazwa.starts_with(".pobierany.") || Nazwa.starts_with("hlv2www_"))
          << P.path();
    }
    // Neither taken on the server nor shown there under a name the shop reads.
    for (const auto& P : std::filesystem::directory_iterator(Sklep)) {
      const std::string Nazwa = P.path().filename().string();
      EXPECT_FALSE(Nazwa.starts_with("hlv2www_")) << Nazwa;
      if (std::string(C.Co) == "send") {
        EXPECT_NE(Nazwa, "exp_wyk_0000_20260101120000.xml");
      }
    }
    std::filesystem::remove(C.Plik);
  }
}

// A copy ended by the system, gently or not, leaves nothing that keeps the
// next start from its database: started again at once, it connects and
// works, and a stop ends it with status 0.
TEST_F(Program, AStartRightAfterACopyWasEndedConnectsAndRuns) {
  const std::string Folder = W.Dir.Path() + "/wymiana";
  std::filesystem::create_directories(Folder);
  for (const char* Name : {"KatImportu", "KatExportu", "KatStanow"})
    W.Sql->Exec(std::string("insert into Konfig values ('SklepInternetowy', '") + Name + "', '" + Folder + "')");
  const std::string Log = W.Dir.Path() + "/Hlv2www.log";
  size_t Od = 0;
  // The lines the copy last started wrote.
  auto Ostatni = [&] {
    const std::string T = Read(Log);
    return T.size() > Od ? T.substr(Od) : std::string();
  };
  for (int Sygnal : {SIGTERM, SIGKILL, SIGTERM}) {
    SCOPED_TRACE(Sygnal);
    Od = Read(Log).size();
    const pid_t Child = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"});
    ASSERT_GT(Child, 0);
    int Status = 0;
    // At work: its first export done, or the state of an earlier one read.
    ASSERT_FALSE(WaitEndOr(Child, Status, [&] {
      const std::string L = Ostatni();
      return L.find("|Eksport zakończono") != std::string::npos || L.find("|Wczytano stan") != std::string::npos;
    }, "the first export's end, or the state of an earlier one read"))
        << Read(W.Dir.Path() + "/out.txt") << Read(Log);
    ASSERT_NE(Ostatni().find("|Połączono z bazą: Test"), std::string::npos) << Read(Log);
    kill(Child, Sygnal);
    ASSERT_TRUE(WaitEndOr(Child, Status)) << Read(Log);
    if (Sygnal == SIGTERM) {
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << "\n" << Read(Log);
    }
  }
  EXPECT_EQ(Read(Log).find("UWAGA"), std::string::npos) << Read(Log);
}

// An unattended start whose structure change gave up waiting for its table
// (a save held open on it) used to end the program with status 1 after
// logging the 1050 text that blames the user's rights, the reason twice: no
// exchange until a person started it again. The program says why it waits,
// without the rights hint, connects again at its next cycle once the save
// has ended, makes the change and runs.
TEST_F(Program, AnUnattendedStartWhoseStructureChangeGaveUpConnectsAgainAtItsNextCycleAndRuns) {
  const std::string Folder = W.Dir.Path() + "/wymiana";
  std::filesystem::create_directories(Folder);
  for (const char* Name : {"KatImportu", "KatExportu", "KatStanow"})
    W.Sql->Exec(std::string("insert into Konfig values ('SklepInternetowy', '") + Name + "', '" + Folder + "')");
  const std::string Log = W.Dir.Path() + "/Hlv2www.log";
  // The database's first connection adds a column to Towar.
  auto Zapis = std::make_unique<hlvtest::OpenTransaction>(W.Db.ConnectString(), "insert into Towar (Nazwa) values ('Kawa')");
  const pid_t Child = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"}, true);
  ASSERT_GT(Child, 0);
  int Status = 0;
  const std::string Czeka = "|UWAGA: wymiana czeka na połączenie z bazą Test";
  const bool Zakonczyl = WaitEndOr(Child, Status, [&] { return Read(Log).find(Czeka) != std::string::npos; });
  Zapis->Commit();
  ASSERT_FALSE(Zakonczyl) << "status " << WEXITSTATUS(Status) << "\n" << Read(W.Dir.Path() + "/out.txt") << Read(Log);
  const bool Ended = WaitEndOr(Child, Status, [&] { return Read(Log).find("|Eksport zakończono") != std::string::npos; });
  if (!Ended) {
    kill(Child, SIGTERM);
    WaitEndOr(Child, Status);
  }
  const std::string Text = Read(Log);
  EXPECT_FALSE(Ended) << Text << Read(W.Dir.Path() + "/out.txt");
  const size_t Oczekiwanie = Text.find(Czeka);
  ASSERT_NE(Oczekiwanie, std::string::npos) << Text;
  const std::string Linia = Text.substr(Oczekiwanie, Text.find('\n', Oczekiwanie) - Oczekiwanie);
  // The reason once, the cycle it waits for, no rights blamed.
  const std::string Powod = "jest zajęta przez zapis innej sesji";
  EXPECT_NE(Linia.find(Powod), std::string::npos) << Linia;
  EXPECT_EQ(Linia.find(Powod, Linia.find(Powod) + 1), std::string::npos) << Linia;
  EXPECT_NE(Linia.find("kolejna próba za 10 min"), std::string::npos) << Linia;
  EXPECT_EQ(Text.find("niewystarczające uprawnienia"), std::string::npos) << Text;
  const size_t Polaczono = Text.find("|Połączono z bazą: Test", Oczekiwanie);
  ASSERT_NE(Polaczono, std::string::npos) << Text;
  EXPECT_LT(Polaczono, Text.find("|Eksport zakończono")) << Text;
  EXPECT_EQ(W.Scalar("select count(*) from Struktura_7_3 where ModId = 1150"), "1");
  EXPECT_EQ(W.Scalar("select count(*) from information_schema.columns where table_name = 'towar' and "
                     "column_name = 'zmianaistotna'"),
            "1");
}

// A database made by the previous release, carried over from an older
// server (every login may create in public), stopped the program at its
// first export: its SQL called functions the database lacked. Connecting
// brings the database up to them, and the cycles run. The program runs in a
// zone of its own (PGTZ): the zone the database's stamps are fixed in is
// still the server's, and the program's log says it was brought up and in
// which zone (it used to say neither).
TEST_F(Program, ADatabaseOfThePreviousReleaseIsBroughtUpAtConnectAndTheCyclesRun) {
  W.Sql->Exec("drop schema public cascade");
  W.Sql->Exec("create schema public");
  W.Sql->Exec("grant create on schema public to public");
  const std::string Psql = hlvtest::PsqlScript(W.Db.Name(), W.Db.User(),
                                               HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql");
  ASSERT_EQ(std::system(Psql.c_str()), 0) << Psql;
  ASSERT_EQ(W.Scalar("select count(*) from pg_proc where proname = 'hlv_granica_lokalna'"), "0");
  const std::string Folder = W.Dir.Path() + "/wymiana";
  std::filesystem::create_directories(Folder);
  for (const char* Name : {"KatImportu", "KatExportu", "KatStanow"})
    W.Sql->Exec(std::string("insert into Konfig values ('SklepInternetowy', '") + Name + "', '" + Folder + "')");
  const std::string Log = W.Dir.Path() + "/Hlv2www.log";
  const std::string Serwera = W.Scalar("select current_setting('TimeZone')");
  setenv("PGTZ", Serwera == "America/New_York" ? "Asia/Tokyo" : "America/New_York", 1);
  const pid_t Child = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"});
  unsetenv("PGTZ");
  ASSERT_GT(Child, 0);
  int Status = 0;
  const bool Ended = WaitEndOr(
      Child, Status, [&] { return Read(Log).find("|Eksport zakończono") != std::string::npos; },
      "the first export's end");
  if (!Ended) {
    kill(Child, SIGTERM);
    WaitEndOr(Child, Status);
  }
  EXPECT_FALSE(Ended) << Read(W.Dir.Path() + "/out.txt") << Read(Log);
  const std::string Text = Read(Log);
  EXPECT_NE(Text.find("|Eksport zakończono"), std::string::npos) << Text << Read(W.Dir.Path() + "/out.txt");
  EXPECT_EQ(Text.find("UWAGA"), std::string::npos) << Text;
  // The database holds what this release's SQL calls, and no login but the
  // schema's owner may create in public.
  EXPECT_EQ(W.Scalar("select count(*) from pg_proc where proname in ('hlv_granica_lokalna', 'hlv_strefa', "
                     "'hlv_poziom_zgodnosci')"),
            "3");
  EXPECT_EQ(W.Scalar("select has_schema_privilege('public', 'public', 'CREATE')"), "0");
  EXPECT_EQ(W.Scalar("select hlv_strefa()"), Serwera);
  EXPECT_NE(Text.find("|Zaktualizowano funkcje i uprawnienia bazy danych z poziomu 0 do "), std::string::npos) << Text;
  EXPECT_NE(Text.find("|Ustalono strefę czasową znaczników czasu bazy danych: " + Serwera), std::string::npos) << Text;
}

// With its import off (as by default), the program's export never connected
// again after PostgreSQL restarted under it: every later cycle failed, one
// warning a minute, until the program was started again by hand. The export
// connects again by itself, and a change made after the restart reaches the
// export folder within two cycles of the server's return.
TEST_F(Program, WithTheImportOffTheExportConnectsAgainAfterTheServerRestarts) {
  hlvtest::ZZapasowa S(HLV_SOURCE_DIR "/db/postgresql/schema.sql");
  if (HasFatalFailure()) return;
  S.WykonajPlik(HLV_FIXTURES_DIR "/exchange/Eksport.sql");
  const std::string Folder = W.Dir.Path() + "/wymiana";
  std::filesystem::create_directories(Folder);
  std::string Ustawienia = "insert into Konfig values ('SklepInternetowy', 'CoIleEksport', '1');";
  for (const char* Name : {"KatImportu", "KatExportu", "KatStanow"})
    Ustawienia += std::string("insert into Konfig values ('SklepInternetowy', '") + Name + "', '" + Folder + "');";
  S.Wykonaj(Ustawienia);
  S.WskazBaze(W, false);
  const std::string Log = W.Dir.Path() + "/Hlv2www.log";
  const pid_t Child = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"}, true);
  ASSERT_GT(Child, 0);
  auto Koniec = [&] {
    kill(Child, SIGTERM);
    int Status = 0;
    WaitEndOr(Child, Status);
  };
  int Status = 0;
  if (WaitEndOr(Child, Status, [&] { return Read(Log).find("|Eksport zakończono") != std::string::npos; },
                "the first export's end")) {
    FAIL() << "status " << Status << "\n" << Read(W.Dir.Path() + "/out.txt") << Read(Log);
  }
  S.UruchomPonownieGlowny("");
  if (HasFatalFailure()) return Koniec();
  const size_t Od = Read(Log).size();
  S.Wykonaj("update Towar set Nazwa = 'Mleko po restarcie', Zmiana = getdate() where TowId = 102");
  auto Bledy = [&] {
    const std::string T = Read(Log).substr(Od);
    int Ile = 0;
    for (size_t P = 0; (P = T.find("UWAGA: problem podczas wykonywania eksportu", P)) != std::string::npos; ++P) ++Ile;
    return Ile;
  };
  auto Wyslano = [&] {
    for (const auto& E : std::filesystem::directory_iterator(Folder))
      if (E.path().filename().string().starts_with("exp_wyk_") &&
          Read(E.path().string()).find("Mleko po restarcie") != std::string::npos)
        return true;
    return false;
  };
  // Given up at a third failure: the program that never connects again
  // fails every cycle.
  const bool Zakonczyl = WaitEndOr(Child, Status, [&] { return Wyslano() || Bledy() >= 3; },
                                   "the change exported after the restart");
  if (!Zakonczyl) Koniec();
  EXPECT_FALSE(Zakonczyl) << "status " << Status;
  EXPECT_TRUE(Wyslano()) << Read(Log).substr(Od);
  EXPECT_LE(Bledy(), 1) << Read(Log).substr(Od);
  EXPECT_NE(Read(Log).find("|Połączono z bazą: Test", Od), std::string::npos) << Read(Log).substr(Od);
}

// ------------------------------------------------------------ a real X desktop

// A process the test started, with the environment given on top of the
// test's own, in a process group of its own; ended (and reaped) by the
// destructor, and with its group by the test's end, however the test ends.
class Proces {
public:
  Proces(const std::vector<std::string>& Args, const std::map<std::string, std::string>& Env, const std::string& Out,
         int DupFd = -1, int As = -1) {
    std::map<std::string, std::string> All;
    for (char** E = environ; *E; ++E) {
      const std::string V = *E;
      const size_t Eq = V.find('=');
      All[V.substr(0, Eq)] = V.substr(Eq + 1);
    }
    for (const auto& [K, V] : Env)
      if (V.empty())
        All.erase(K);
      else
        All[K] = V;
    std::vector<std::string> Texts;
    for (const auto& [K, V] : All) Texts.push_back(K + "=" + V);
    std::vector<char*> Envp, Argv;
    for (auto& T : Texts) Envp.push_back(T.data());
    Envp.push_back(nullptr);
    std::vector<std::string> A = Args;
    for (auto& T : A) Argv.push_back(T.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Fa;
    posix_spawn_file_actions_init(&Fa);
    posix_spawn_file_actions_addopen(&Fa, 1, Out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&Fa, 1, 2);
    if (DupFd >= 0)
      posix_spawn_file_actions_adddup2(&Fa, DupFd, As);
    posix_spawnattr_t Atr;
    posix_spawnattr_init(&Atr);
    posix_spawnattr_setflags(&Atr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&Atr, 0);
    const int Rc = posix_spawnp(&Pid, Argv[0], &Fa, &Atr, Argv.data(), Envp.data());
    posix_spawnattr_destroy(&Atr);
    posix_spawn_file_actions_destroy(&Fa);
    if (Rc != 0) {
      Pid = -1;
      ADD_FAILURE() << "cannot start " << Args[0] << ": " << strerror(Rc);
      return;
    }
    try {
      PrzyKoncuTestu.emplace("/bin/kill -s KILL -- -" + std::to_string(Pid));
    } catch (...) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
      throw;
    }
  }
  ~Proces() {
    if (Pid <= 0 || Zakonczony())
      return;
    kill(Pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (Zakonczony())
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
  Proces(const Proces&) = delete;
  Proces& operator=(const Proces&) = delete;
  bool Started() const { return Pid > 0; }
  // The process has ended by itself (reaped here).
  bool Zakonczony() {
    if (!Koniec && Pid > 0 && waitpid(Pid, &Status, WNOHANG) == Pid) {
      Koniec = true;
      // Its number may now be another's.
      PrzyKoncuTestu.reset();
    }
    return Koniec;
  }
  // Once ended: its wait status.
  int StatusKonca() const { return Status; }
  void Wyslij(int Sygnal) const { kill(Pid, Sygnal); }
  pid_t Numer() const { return Pid; }

private:
  pid_t Pid = -1;
  bool Koniec = false;
  int Status = -1;
  std::optional<hlvtest::WhenTheRunEnds> PrzyKoncuTestu;
};

// Polls until the condition holds or the bound passes.
bool Czekaj(const std::function<bool()>& Warunek, int Sekundy = CzasCzekania) {
  const auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(Sekundy);
  while (!Warunek()) {
    if (std::chrono::steady_clock::now() > Koniec)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string Wyjscie(const std::string& Cmd) {
  std::string Out;
  if (FILE* P = popen((Cmd + " 2>&1").c_str(), "r")) {
    char Buf[4096];
    for (size_t N; (N = fread(Buf, 1, sizeof Buf, P)) > 0;) Out.append(Buf, N);
    pclose(P);
  }
  return Out;
}

// A virtual X server with a window manager on it: what a desktop session has
// before its tray starts. icewm without its task bar (its own tray would be
// there from the start), or twm, which places windows itself and reads a
// minimised start where icewm takes only a request.
class Pulpit {
public:
  explicit Pulpit(const std::string& Dir, const std::string& Menedzer = "icewm",
                  const std::vector<std::string>& Serwer = {})
      : Folder(Dir) {
    int Fd[2];
    if (pipe(Fd) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    // The server chooses a free display number and tells it on the pipe. It
    // is never reset: by default the last client leaving resets it, and a
    // client connecting meanwhile (the window manager, as a probe of this
    // test's leaves) finds no display.
    std::vector<std::string> Xv{"Xvfb",     "-displayfd", "3",   "-screen", "0", "1024x768x24",
                                "-nolisten", "tcp",        "-noreset"};
    Xv.insert(Xv.end(), Serwer.begin(), Serwer.end());
    Xvfb = std::make_unique<Proces>(Xv, std::map<std::string, std::string>{}, Dir + "/xvfb.txt", Fd[1], 3);
    close(Fd[1]);
    std::string Numer;
    pollfd P{Fd[0], POLLIN, 0};
    char C;
    while (poll(&P, 1, CzasCzekania * 1000) > 0 && read(Fd[0], &C, 1) == 1 && C != '\n') Numer += C;
    close(Fd[0]);
    if (Numer.empty()) {
      ADD_FAILURE() << "Xvfb gave no display: " << Read(Dir + "/xvfb.txt");
      return;
    }
    Display = ":" + Numer;
    if (Menedzer == "twm") {
      // Windows placed without asking the user, the tray where it asks to
      // be and without a title, the server never held, fonts Xvfb has.
      std::ofstream(Dir + "/twmrc") << "RandomPlacement\nUsePPosition \"on\"\nNoTitle\nNoGrabServer\n"
                                       "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                                       "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n";
      Wm = std::make_unique<Proces>(std::vector<std::string>{"twm", "-f", Dir + "/twmrc"},
                                    std::map<std::string, std::string>{{"DISPLAY", Display}}, Dir + "/wm.txt");
    } else {
      std::filesystem::create_directories(Dir + "/icewm");
      std::ofstream(Dir + "/icewm/preferences") << "ShowTaskBar=0\n";
      Wm = std::make_unique<Proces>(
          std::vector<std::string>{"icewm"},
          std::map<std::string, std::string>{{"DISPLAY", Display}, {"ICEWM_PRIVCFG", Dir + "/icewm"}}, Dir + "/wm.txt");
    }
    if (!Czekaj([&] { return MaMenedzera(); }))
      ADD_FAILURE() << "no window manager: " << Read(Dir + "/wm.txt") << "\nX server " << Display << ": "
                    << Read(Dir + "/xvfb.txt");
  }
  // A window manager is there once it holds the redirection of the root
  // window's children. Read from the events the root's clients select, not
  // by trying to take it: the attempt would hold it for a moment, and a
  // window manager starting then would give up.
  bool MaMenedzera() const {
    xcb_connection_t* C = xcb_connect(Display.c_str(), nullptr);
    bool Jest = false;
    if (!xcb_connection_has_error(C)) {
      const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
      if (xcb_get_window_attributes_reply_t* A =
              xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, Root), nullptr)) {
        Jest = A->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        free(A);
      }
    }
    xcb_disconnect(C);
    return Jest;
  }
  // The tray, as a desktop session starts it after the programs of its
  // start, along the given edge of the screen.
  void UruchomZasobnik(const std::string& Krawedz = "bottom") {
    Tray = std::make_unique<Proces>(std::vector<std::string>{"trayer", "--SetDockType", "true", "--edge", Krawedz},
                                    std::map<std::string, std::string>{{"DISPLAY", Display}}, Folder + "/trayer.txt");
  }
  std::string X(const std::string& Cmd) const { return Wyjscie("DISPLAY=" + Display + " " + Cmd); }
  bool Gotowy() const { return !Display.empty() && Wm; }

  std::string Folder;
  std::string Display;
  std::unique_ptr<Proces> Xvfb, Wm, Tray;
};

// The X window of the program whose name starts as given, or "".
std::string Okno(const Pulpit& P, const std::string& Nazwa) {
  const std::string Ids = P.X("xdotool search --name '^" + Nazwa + "'");
  return Ids.empty() || !isdigit(static_cast<unsigned char>(Ids[0])) ? std::string() : Ids.substr(0, Ids.find('\n'));
}

// The program's windows on the screen other than the one given: its tray
// icon, its menus.
std::vector<std::string> Inne(const Pulpit& P, const std::string& Id) {
  std::vector<std::string> Okna;
  std::istringstream L(P.X("xdotool search --onlyvisible --classname hlv2www"));
  for (std::string Linia; std::getline(L, Linia);)
    if (!Linia.empty() && isdigit(static_cast<unsigned char>(Linia[0])) && Linia != Id)
      Okna.push_back(Linia);
  return Okna;
}

// How the X server and the window manager hold a window: mapped or not, and
// the state the window manager gave it (Normal, Iconic; none once withdrawn).
struct StanOkna {
  bool Zmapowane = false;
  std::string Stan;
};
StanOkna Stan(const Pulpit& P, const std::string& Id) {
  StanOkna S;
  S.Zmapowane = P.X("xwininfo -id " + Id).find("Map State: IsViewable") != std::string::npos;
  const std::string Wm = P.X("xprop -id " + Id + " WM_STATE");
  const size_t At = Wm.find("window state: ");
  if (At != std::string::npos)
    S.Stan = Wm.substr(At + 14, Wm.find('\n', At) - At - 14);
  return S;
}

struct Prostokat {
  int X = 0, Y = 0, W = 0, H = 0;
};
// Where a window is on the screen.
Prostokat Miejsce(const Pulpit& P, const std::string& Id) {
  const std::string Info = P.X("xwininfo -id " + Id);
  const auto Liczba = [&](const std::string& Etykieta) {
    const size_t At = Info.find(Etykieta);
    return At == std::string::npos ? 0 : std::atoi(Info.c_str() + At + Etykieta.size());
  };
  return {Liczba("Absolute upper-left X:"), Liczba("Absolute upper-left Y:"), Liczba("Width:"), Liczba("Height:")};
}

// The screen as the X server holds it now, pixels 0xRRGGBB.
struct Ekran {
  int W = 0, H = 0;
  std::vector<uint32_t> Px;
  uint32_t At(int X, int Y) const { return X < 0 || Y < 0 || X >= W || Y >= H ? 0 : Px[size_t(Y) * W + X]; }
};
Ekran Zrzut(const Pulpit& P) {
  Ekran E;
  xcb_connection_t* C = xcb_connect(P.Display.c_str(), nullptr);
  if (xcb_connection_has_error(C)) {
    xcb_disconnect(C);
    return E;
  }
  const xcb_screen_t* S = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
  xcb_get_image_reply_t* R = xcb_get_image_reply(
      C, xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, S->root, 0, 0, S->width_in_pixels, S->height_in_pixels, ~0u),
      nullptr);
  // Depth 24 comes as 32 bits a pixel.
  if (R && size_t(xcb_get_image_data_length(R)) == size_t(S->width_in_pixels) * S->height_in_pixels * 4) {
    E.W = S->width_in_pixels;
    E.H = S->height_in_pixels;
    const auto* D = reinterpret_cast<const uint32_t*>(xcb_get_image_data(R));
    E.Px.assign(D, D + size_t(E.W) * E.H);
    for (uint32_t& V : E.Px) V &= 0xFFFFFF;
  }
  free(R);
  xcb_disconnect(C);
  return E;
}

// The screen as xwd reads it, the way screenshot tools read it: they piece
// the screen together from its windows when these differ in visual or
// colormap. An XWD dump: a big-endian header, the colormap, then the pixels.
Ekran ZrzutXwd(const Pulpit& P) {
  Ekran E;
  const std::string Plik = P.Folder + "/ekran.xwd";
  P.X("xwd -root -silent -out '" + Plik + "'");
  const std::string D = Read(Plik);
  const auto Pole = [&](size_t I) {
    const auto* B = reinterpret_cast<const unsigned char*>(D.data()) + 4 * I;
    return uint32_t(B[0]) << 24 | uint32_t(B[1]) << 16 | uint32_t(B[2]) << 8 | B[3];
  };
  if (D.size() < 100)
    return E;
  const uint32_t Naglowek = Pole(0), W = Pole(4), H = Pole(5), Msb = Pole(7), Bity = Pole(11), Wiersz = Pole(12),
                 Kolory = Pole(19);
  const uint32_t Maski[3] = {Pole(14), Pole(15), Pole(16)};
  const size_t Od = Naglowek + size_t(Kolory) * 12, Bajty = Bity / 8;
  if ((Bajty != 3 && Bajty != 4) || D.size() < Od + size_t(Wiersz) * H)
    return E;
  E.W = int(W);
  E.H = int(H);
  E.Px.resize(size_t(W) * H);
  for (size_t Y = 0; Y < H; ++Y)
    for (size_t X = 0; X < W; ++X) {
      const auto* B = reinterpret_cast<const unsigned char*>(D.data()) + Od + Y * Wiersz + X * Bajty;
      uint32_t V = 0;
      for (size_t K = 0; K < Bajty; ++K) V |= uint32_t(B[Msb ? K : Bajty - 1 - K]) << (8 * (Bajty - 1 - K));
      uint32_t Rgb = 0;
      for (const uint32_t M : Maski) {
        const int Przesun = M ? __builtin_ctz(M) : 0;
        Rgb = Rgb << 8 | (M ? ((V & M) >> Przesun) * 255 / (M >> Przesun) : 0);
      }
      E.Px[Y * W + X] = Rgb;
    }
  return E;
}

int Jasnosc(uint32_t C) { return (299 * ((C >> 16) & 255) + 587 * ((C >> 8) & 255) + 114 * (C & 255)) / 1000; }

// The lines of text drawn in a part of the screen (top and bottom row of
// each): ink is what is clearly darker than the light face of a menu, and a
// line lower than 5 pixels is a rule, not text.
std::vector<std::pair<int, int>> Wiersze(const Ekran& E, const Prostokat& R) {
  std::vector<std::pair<int, int>> Out;
  int Od = -1;
  for (int Y = R.Y; Y <= R.Y + R.H; ++Y) {
    bool Tusz = false;
    for (int X = R.X + 2; Y < R.Y + R.H && X < R.X + R.W - 2 && !Tusz; ++X) Tusz = Jasnosc(E.At(X, Y)) < 170;
    if (Tusz && Od < 0)
      Od = Y;
    if (!Tusz && Od >= 0) {
      if (Y - Od >= 5)
        Out.push_back({Od, Y - 1});
      Od = -1;
    }
  }
  return Out;
}

// The share of a part of the screen in a colour, as a predicate on pixels.
double Udzial(const Ekran& E, const Prostokat& R, const std::function<bool(uint32_t)>& Kolor) {
  long N = 0, Tak = 0;
  for (int Y = R.Y; Y < R.Y + R.H; ++Y)
    for (int X = R.X; X < R.X + R.W; ++X, ++N) Tak += Kolor(E.At(X, Y)) ? 1 : 0;
  return N ? double(Tak) / N : 0;
}
bool Czarny(uint32_t C) { return Jasnosc(C) < 24; }
// The colour of a chosen item: a strong blue.
bool Wybrany(uint32_t C) { return int(C & 255) > int((C >> 16) & 255) + 60 && int(C & 255) > 120; }

// A menu of the program as the user sees it: its window, where it is, and
// the middle of each line of text, top to bottom. Empty until the menu is
// on the screen and painted with as many lines as asked.
struct Menu {
  std::string Id;
  Prostokat R;
  std::vector<int> Srodki;
};
Menu Wymalowane(const Pulpit& P, const std::string& Glowne, size_t Pozycji) {
  Menu M;
  for (const std::string& Id : Inne(P, Glowne)) {
    const Prostokat R = Miejsce(P, Id);
    // The tray icon is the small one.
    if (R.W <= 32)
      continue;
    const Ekran E = Zrzut(P);
    const auto W = Wiersze(E, R);
    if (W.size() != Pozycji || Udzial(E, R, Czarny) > 0.05)
      continue;
    M.Id = Id;
    M.R = R;
    for (const auto& [Gora, Dol] : W) M.Srodki.push_back((Gora + Dol) / 2);
  }
  return M;
}

// The tray icon of the program: the program's only small window.
std::string Ikona(const Pulpit& P, const std::string& Glowne) {
  for (const std::string& Id : Inne(P, Glowne))
    if (Miejsce(P, Id).W <= 32)
      return Id;
  return "";
}

// Sends the buttons given (xdotool's words) to the program's tray icon, after
// the xdotool steps given first, which go once: to the icon's middle as the X
// server has it just then. A click sent to where the icon was goes to nothing
// (the tray still placing it, Qt making its window anew): sent again until the
// icon was the same window in the same place before and after it, or once a
// window of the program other than the icon shows. Whether the icon had it.
bool DoIkony(const Pulpit& P, const std::string& Glowne, const std::string& Przyciski, std::string Najpierw = "") {
  bool Wyslane = false;
  return Czekaj([&] {
    if (Wyslane && Inne(P, Glowne).size() > 1)
      return true;
    const std::string Ik = Ikona(P, Glowne);
    if (Ik.empty())
      return false;
    const Prostokat R = Miejsce(P, Ik);
    if (R.W == 0)
      return false;
    P.X("xdotool " + Najpierw + "mousemove " + std::to_string(R.X + R.W / 2) + " " + std::to_string(R.Y + R.H / 2) +
        " " + Przyciski);
    Najpierw.clear();
    Wyslane = true;
    const Prostokat Po = Miejsce(P, Ik);
    return Ikona(P, Glowne) == Ik && Po.X == R.X && Po.Y == R.Y && Po.W == R.W && Po.H == R.H;
  });
}

// Whether the process numbered has ended (a zombie has), whoever's child.
bool Skonczony(pid_t Numer) {
  const std::string Stat = Read("/proc/" + std::to_string(Numer) + "/stat");
  const size_t Nazwa = Stat.rfind(')');
  return Nazwa == std::string::npos || Stat.compare(Nazwa, 3, ") Z") == 0;
}

// Runs this test program again as the process of one test: the variable
// given set to Wartosc tells it it is that process, the test run's life line
// is its descriptor 3, its output goes to Wyjscie. Its number, -1 when it
// could not start.
pid_t UruchomTestJakoProces(const std::string& Test, const std::string& Zmienna, const std::string& Wartosc,
                            const std::string& Wyjscie) {
  std::vector<std::string> Env{Zmienna + "=" + Wartosc};
  for (char** E = environ; *E; ++E) Env.push_back(*E);
  std::vector<char*> EnvP;
  for (std::string& E : Env) EnvP.push_back(E.data());
  EnvP.push_back(nullptr);
  const std::string Exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string Filtr = "--gtest_filter=" + Test;
  std::vector<char*> ArgV{const_cast<char*>(Exe.c_str()), Filtr.data(), nullptr};
  posix_spawn_file_actions_t Fa;
  posix_spawn_file_actions_init(&Fa);
  posix_spawn_file_actions_addopen(&Fa, 1, Wyjscie.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&Fa, 1, 2);
  posix_spawn_file_actions_adddup2(&Fa, hlvtest::LifeLine(), 3);
  pid_t Pid = -1;
  const int Rc = posix_spawn(&Pid, Exe.c_str(), &Fa, nullptr, ArgV.data(), EnvP.data());
  posix_spawn_file_actions_destroy(&Fa);
  return Rc == 0 ? Pid : -1;
}

// The desktop a test starts (the X server, the window manager, the tray) and
// the program on it end with the test's process, however it ends: killed
// alone, past every destructor, it used to leave them running. The test runs
// itself as that process, the variable below naming its folder, and kills it
// once all of them run.
TEST(PulpitTestu, EndsWithTheTestsProcessKilledAlone) {
  const char* const Zmienna = "HLV_PULPIT_ZABITEGO_TESTU";
  if (const char* Folder = std::getenv(Zmienna)) {
    const std::string Dir = Folder;
    Pulpit P(Dir, "twm");
    ASSERT_TRUE(P.Gotowy());
    P.UruchomZasobnik("top");
    // A copy in the folder: the program writes its log beside itself. With
    // no connection given it waits in its login window.
    std::filesystem::copy_file(HLV_PROGRAM, Dir + "/Hlv2www");
    Proces Prog({Dir + "/Hlv2www"},
                {{"DISPLAY", P.Display}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", ""}},
                Dir + "/out.txt");
    ASSERT_TRUE(Czekaj([&] { return !Okno(P, "Identyfikacja").empty(); }))
        << Read(Dir + "/out.txt") << P.X("xwininfo -root -tree");
    std::ofstream(Dir + "/procesy.tmp") << P.Xvfb->Numer() << " " << P.Wm->Numer() << " " << P.Tray->Numer() << " "
                                        << Prog.Numer() << "\n";
    std::filesystem::rename(Dir + "/procesy.tmp", Dir + "/procesy");
    // Killed by the test that started it, or ended with that test.
    char C;
    while (read(3, &C, 1) > 0) {
    }
    return;
  }
  hlvtest::TempDir Dir;
  const pid_t Test = UruchomTestJakoProces("PulpitTestu.EndsWithTheTestsProcessKilledAlone", Zmienna, Dir.Path(),
                                           Dir.Path() + "/test.txt");
  ASSERT_GT(Test, 0);
  const std::string Procesy = Dir.Path() + "/procesy";
  bool Skonczyl = false;
  Czekaj([&] { return (Skonczyl = waitpid(Test, nullptr, WNOHANG) == Test) || std::filesystem::exists(Procesy); });
  std::vector<pid_t> Numery;
  std::istringstream In(Read(Procesy));
  for (pid_t N; In >> N;) Numery.push_back(N);
  // Seen running before the kill: the watches end them as soon as it lands.
  for (const pid_t N : Numery) EXPECT_FALSE(Skonczony(N)) << "process " << N << " ended before the kill";
  if (!Skonczyl) {
    kill(Test, SIGKILL);
    waitpid(Test, nullptr, 0);
  }
  ASSERT_EQ(Numery.size(), 4u) << "the test's desktop did not start:\n" << Read(Dir.Path() + "/test.txt");
  EXPECT_TRUE(Czekaj([&] {
    return std::all_of(Numery.begin(), Numery.end(), [](pid_t N) { return Skonczony(N); });
  })) << "the X server, the window manager, the tray and the program outlived the test";
  // A failure leaves nothing either.
  for (const pid_t N : Numery)
    if (!Skonczony(N)) kill(N, SIGKILL);
}

// A program a test started unattended ends with the test's process killed
// alone, past every destructor. The test runs itself as that process, the
// variable below naming the file it tells the program's number in.
TEST_F(Program, EndsWithTheTestsProcessKilledAlone) {
  const char* const Zmienna = "HLV_PROGRAM_ZABITEGO_TESTU";
  if (const char* Plik = std::getenv(Zmienna)) {
    // Unattended, waiting an hour before it connects.
    const pid_t Prog = Start({"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=3600"});
    ASSERT_GT(Prog, 0);
    std::ofstream(std::string(Plik) + ".tmp") << Prog << "\n";
    std::filesystem::rename(std::string(Plik) + ".tmp", Plik);
    // Killed by the test that started it, or ended with that test.
    char C;
    while (read(3, &C, 1) > 0) {
    }
    kill(Prog, SIGKILL);
    waitpid(Prog, nullptr, 0);
    return;
  }
  const std::string Plik = W.Dir.Path() + "/program";
  const pid_t Test = UruchomTestJakoProces("Program.EndsWithTheTestsProcessKilledAlone", Zmienna, Plik,
                                           W.Dir.Path() + "/test.txt");
  ASSERT_GT(Test, 0);
  bool Skonczyl = false;
  Czekaj([&] { return (Skonczyl = waitpid(Test, nullptr, WNOHANG) == Test) || std::filesystem::exists(Plik); });
  pid_t Prog = 0;
  std::istringstream(Read(Plik)) >> Prog;
  // Seen running before the kill, which ends it as soon as it lands.
  const bool Biegl = Prog > 0 && !Skonczony(Prog);
  if (!Skonczyl) {
    kill(Test, SIGKILL);
    waitpid(Test, nullptr, 0);
  }
  ASSERT_TRUE(Biegl) << "the program did not start:\n" << Read(W.Dir.Path() + "/test.txt");
  EXPECT_TRUE(Czekaj([&] { return Skonczony(Prog); })) << "the program outlived the test";
  // A failure leaves nothing either.
  if (!Skonczony(Prog)) kill(Prog, SIGKILL);
}

class NaPulpicie : public Program {
protected:
  void SetUp() override {
    Program::SetUp();
    for (const char* Name : {"KatImportu", "KatExportu", "KatStanow"})
      W.Sql->Exec(std::string("insert into Konfig values ('SklepInternetowy', '") + Name + "', '" + W.Dir.Path() +
                  "')");
  }
  // The program as the desktop session starts it: connection and user given.
  std::unique_ptr<Proces> Uruchom(const Pulpit& P, const std::vector<std::string>& Argumenty) {
    std::vector<std::string> A{Exe};
    A.insert(A.end(), Argumenty.begin(), Argumenty.end());
    // No session bus: the tray is the X desktop's own.
    const std::map<std::string, std::string> Env{
        {"DISPLAY", P.Display}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", ""}};
    return std::make_unique<Proces>(A, Env, W.Dir.Path() + "/out.txt");
  }
  // What the screen and the program show, for a failure: the windows, and
  // for each of the program's other windows where it is and what is drawn
  // there.
  std::string Opis(const Pulpit& P) {
    std::ostringstream O;
    const Ekran E = Zrzut(P);
    for (const std::string& Id : Inne(P, "")) {
      const Prostokat R = Miejsce(P, Id);
      O << "okno " << Id << " " << R.W << "x" << R.H << "+" << R.X << "+" << R.Y << ": wierszy "
        << Wiersze(E, R).size() << ", czarne " << Udzial(E, R, Czarny) << "\n";
    }
    return O.str() + P.X("xwininfo -root -tree") + "\n" + Read(W.Dir.Path() + "/out.txt") +
           Read(W.Dir.Path() + "/Hlv2www.log");
  }
  // Started with its connection, the program is behind its icon and done
  // with the first export it runs at once: by then the window manager has
  // had the window that showed for a moment. Its window and its icon.
  std::pair<std::string, std::string> ZaIkona(const Pulpit& P) {
    std::string Id, Ik;
    bool Eksport = false;
    // What the last look found missing, first to last.
    const auto Brak = [&] {
      return !Eksport ? "the first export's end in the log" : Id.empty() ? "the main window"
                    : Ik.empty() ? "its tray icon" : "the main window hidden";
    };
    EXPECT_TRUE(Czekaj([&] {
      Id = Ik = "";
      Eksport = Read(W.Dir.Path() + "/Hlv2www.log").find("Eksport zako") != std::string::npos;
      return Eksport && !(Id = Okno(P, Tytul)).empty() && !(Ik = Ikona(P, Id)).empty() && !Stan(P, Id).Zmapowane;
    })) << "waited " << CzasCzekania << " s for the program behind its icon after its first export; missing: "
        << Brak() << "\n" << Opis(P);
    return {Id, Ik};
  }
  // A start with no state file, so that its first export runs at once,
  // waited for behind its icon.
  std::unique_ptr<Proces> UruchomZaIkona(const Pulpit& P, std::string& Id, std::string& Ik) {
    std::filesystem::remove(W.Dir.Path() + "/Stan.xml");
    std::filesystem::remove(W.Dir.Path() + "/Hlv2www.log");
    auto Prog = Uruchom(P, {"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"});
    if (Prog->Started())
      std::tie(Id, Ik) = ZaIkona(P);
    return Prog;
  }
  const std::string Tytul = "HLV  < - > Sklep Internetowy";
};

// Started with the desktop session, the program comes up before the tray
// and waits for it minimised, whatever the window manager; once the tray is
// there its window goes behind the icon, unmapped and withdrawn (no black
// window, no icon beside the tray), and the tray's "Komunikaty" brings it
// back as a window, not as an icon.
TEST_F(NaPulpicie, AfterAnUnattendedStartTheWindowGoesBehindTheTrayThatComesLater) {
  for (const std::string Menedzer : {"icewm", "twm"}) {
    SCOPED_TRACE(Menedzer);
    const std::string Folder = W.Dir.Path() + "/" + Menedzer;
    std::filesystem::create_directories(Folder);
    std::filesystem::remove(W.Dir.Path() + "/Hlv2www.log");
    Pulpit P(Folder, Menedzer);
    ASSERT_TRUE(P.Gotowy());
    const std::string Log = W.Dir.Path() + "/Hlv2www.log";
    auto Prog = Uruchom(P, {"BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"});
    ASSERT_TRUE(Prog->Started());
    std::string Id;
    ASSERT_TRUE(Czekaj([&] { return Read(Log).find("Brak zasobnika systemowego") != std::string::npos; })) << Opis(P);
    ASSERT_TRUE(Czekaj([&] { return !(Id = Okno(P, Tytul)).empty(); })) << Opis(P);
    // Minimised under either window manager: icewm used to drop the request,
    // made before it had taken the window, and show the window.
    EXPECT_TRUE(Czekaj([&] {
      const StanOkna S = Stan(P, Id);
      return !S.Zmapowane && S.Stan == "Iconic";
    })) << Opis(P);

    P.UruchomZasobnik();
    ASSERT_TRUE(Czekaj([&] { return Read(Log).find("Zasobnik systemowy jest dost") != std::string::npos; })) << Opis(P);
    ASSERT_TRUE(Czekaj([&] { return !Ikona(P, Id).empty(); })) << Opis(P);
    // The tray's menu on the icon: by the time it shows, the window manager
    // has had what the program asked of it before.
    ASSERT_TRUE(DoIkony(P, Id, "click 3")) << Opis(P);
    Menu M;
    ASSERT_TRUE(Czekaj([&] { return !(M = Wymalowane(P, Id, 3)).Id.empty(); })) << Opis(P);
    const StanOkna ZaIkona = Stan(P, Id);
    EXPECT_FALSE(ZaIkona.Zmapowane) << Opis(P);
    EXPECT_TRUE(ZaIkona.Stan.empty() || ZaIkona.Stan == "Withdrawn") << ZaIkona.Stan;

    P.X("xdotool mousemove " + std::to_string(M.R.X + M.R.W / 2) + " " + std::to_string(M.Srodki[0]) + " click 1");
    EXPECT_TRUE(Czekaj([&] {
      const StanOkna S = Stan(P, Id);
      return S.Zmapowane && S.Stan == "Normal";
    })) << Opis(P);
  }
}

// The tray icon on a real desktop, as the user clicks it: the menu comes
// painted where the pointer is, the item under the pointer runs, and after
// the window was shown and hidden again the icon still answers. With the
// tray along the bottom (icewm) the menu opens above the pointer; along the
// top (twm) it opens under it, its first item where the pointer is.
TEST_F(NaPulpicie, TheTrayMenuRunsTheItemUnderThePointerAndTheIconAnswersAfterAShowAndHide) {
  struct Przypadek {
    const char* Menedzer;
    const char* Krawedz;
  };
  for (const Przypadek& C : {Przypadek{"icewm", "bottom"}, Przypadek{"twm", "top"}}) {
    SCOPED_TRACE(std::string(C.Menedzer) + ", tray at the " + C.Krawedz);
    const std::string Folder = W.Dir.Path() + "/" + C.Menedzer;
    std::filesystem::create_directories(Folder);
    Pulpit P(Folder, C.Menedzer);
    ASSERT_TRUE(P.Gotowy());
    P.UruchomZasobnik(C.Krawedz);
    std::string Id, Ik;
    auto Prog = UruchomZaIkona(P, Id, Ik);
    ASSERT_FALSE(Ik.empty());

    const auto Kliknij = [&](const Menu& M, size_t Pozycja) {
      P.X("xdotool mousemove " + std::to_string(M.R.X + M.R.W / 2) + " " + std::to_string(M.Srodki[Pozycja]) +
          " click 1");
    };
    const auto Tytulem = [&](bool Trwa) {
      const std::string T = P.X("xdotool getwindowname " + Id);
      return Stan(P, Id).Zmapowane && (T.find("trwa wymiana danych") != std::string::npos) == Trwa;
    };
    // The right button held down a moment, as a hand does, then let go: the
    // menu comes with the release and nothing of it has run meanwhile.
    ASSERT_TRUE(DoIkony(P, Id, "mousedown 3 sleep 0.5 mouseup 3")) << Opis(P);
    Menu M;
    ASSERT_TRUE(Czekaj([&] { return !(M = Wymalowane(P, Id, 3)).Id.empty(); })) << Opis(P);
    EXPECT_FALSE(Stan(P, Id).Zmapowane) << Opis(P);
    // "Komunikaty": the messages, the exchange going on.
    Kliknij(M, 0);
    ASSERT_TRUE(Czekaj([&] { return Tytulem(true) && Inne(P, Id).size() == 1; })) << Opis(P);
    // "Minimalizuj", the first button of the bar along the window's foot,
    // takes it back behind the icon, and the icon answers at once, while
    // the program still counts the window it hid as the one with the focus:
    // the menu stays open. "Przywróć" stops the exchange and shows the
    // configuration.
    const Prostokat Okn = Miejsce(P, Id);
    ASSERT_TRUE(DoIkony(P, Id, "click 3",
                        "mousemove " + std::to_string(Okn.X + 30) + " " + std::to_string(Okn.Y + Okn.H - 8) + " click 1 "))
        << Opis(P);
    ASSERT_TRUE(Czekaj([&] { return !(M = Wymalowane(P, Id, 3)).Id.empty(); })) << Opis(P);
    EXPECT_FALSE(Stan(P, Id).Zmapowane) << Opis(P);
    Kliknij(M, 1);
    EXPECT_TRUE(Czekaj([&] { return Tytulem(false); })) << Opis(P);
  }
}

// A key held down since before the tray menu opened (a key that stuck, a
// hand resting on Enter) used to act in the menu as it repeated: Enter ran
// the first item, "Komunikaty", before the menu was seen, and Esc closed
// every menu at once, so the icon seemed dead. The menu now waits for keys
// pressed while it is open, and the item the user then clicks runs.
TEST_F(NaPulpicie, AKeyHeldSinceBeforeTheTrayMenuOpenedNeitherRunsNorClosesIt) {
  for (const std::string Klawisz : {"Return", "Escape"}) {
    SCOPED_TRACE(Klawisz);
    const std::string Folder = W.Dir.Path() + "/" + Klawisz;
    std::filesystem::create_directories(Folder);
    // A held key repeats soon and fast, so its repeats reach the menu as it
    // opens; the quick presses of the other tests stay single.
    Pulpit P(Folder, "icewm", {"-ardelay", "100", "-arinterval", "20"});
    ASSERT_TRUE(P.Gotowy());
    P.UruchomZasobnik();
    std::string Id, Ik;
    auto Prog = UruchomZaIkona(P, Id, Ik);
    ASSERT_FALSE(Ik.empty());
    P.X("xdotool keydown " + Klawisz);
    DoIkony(P, Id, "click 3");
    Menu M;
    const bool Pokazane = Czekaj([&] { return !(M = Wymalowane(P, Id, 3)).Id.empty(); });
    P.X("xdotool keyup " + Klawisz);
    if (!Pokazane) {
      ADD_FAILURE() << "no menu: " << Opis(P);
      continue;
    }
    P.X("xdotool mousemove " + std::to_string(M.R.X + M.R.W / 2) + " " + std::to_string(M.Srodki[1]) + " click 1");
    // "Przywróć": the configuration, the exchange stopped.
    EXPECT_TRUE(Czekaj([&] {
      return Stan(P, Id).Zmapowane && P.X("xdotool getwindowname " + Id).find("trwa wymiana") == std::string::npos;
    })) << Opis(P);
  }
}

// F1 in the log-in window lists the window's commands in a menu drawn by
// the bar: the list is painted, the arrow keys choose in it, Esc closes it,
// and Enter runs the command chosen ("Rezygnacja i wyjście z programu" ends
// the program). It used to be a box that took the keys and ran nothing.
TEST_F(NaPulpicie, F1InTheLogInWindowListsItsCommandsPaintedAndTakesTheKeys) {
  Pulpit P(W.Dir.Path());
  ASSERT_TRUE(P.Gotowy());
  auto Prog = Uruchom(P, {});
  ASSERT_TRUE(Prog->Started());
  std::string Id;
  ASSERT_TRUE(Czekaj([&] { return !(Id = Okno(P, "Identyfikacja")).empty() && Stan(P, Id).Zmapowane; })) << Opis(P);
  // The window takes the keys once the window manager gave it the focus.
  ASSERT_TRUE(Czekaj([&] { return P.X("xdotool getwindowfocus").find(Id) == 0; })) << Opis(P);
  const auto Lista = [&] {
    Menu M;
    EXPECT_TRUE(Czekaj([&] { return !(M = Wymalowane(P, Id, 2)).Id.empty(); })) << Opis(P);
    return M;
  };
  P.X("xdotool key F1");
  Menu M = Lista();
  ASSERT_FALSE(M.Id.empty());
  // At the bar's corner, inside the window.
  const Prostokat Okn = Miejsce(P, Id);
  EXPECT_GE(M.R.X, Okn.X);
  EXPECT_LT(M.R.Y + M.R.H, Okn.Y + Okn.H);
  // Down chooses the command that can run ("OK" waits for a user name),
  // drawn in the colour of a chosen item.
  P.X("xdotool key Down");
  const Prostokat Druga{M.R.X, M.Srodki[1] - 4, M.R.W, 9};
  EXPECT_TRUE(Czekaj([&] { return Udzial(Zrzut(P), Druga, Wybrany) > 0.3; })) << Opis(P);
  P.X("xdotool key Escape");
  EXPECT_TRUE(Czekaj([&] { return Inne(P, Id).empty(); })) << Opis(P);
  EXPECT_FALSE(Prog->Zakonczony());
  // A right click on the bar lists the same.
  P.X("xdotool mousemove " + std::to_string(Okn.X + Okn.W / 2) + " " + std::to_string(Okn.Y + Okn.H - 6) + " click 3");
  ASSERT_FALSE(Lista().Id.empty());
  P.X("xdotool key Escape");
  EXPECT_TRUE(Czekaj([&] { return Inne(P, Id).empty(); })) << Opis(P);

  P.X("xdotool key F1");
  M = Lista();
  ASSERT_FALSE(M.Id.empty());
  P.X("xdotool key Down Return");
  EXPECT_TRUE(Czekaj([&] { return Prog->Zakonczony(); })) << Opis(P);
}

}  // namespace


// ------------------------------------------------ a stop, a cancel, what is open

namespace {

// The configuration window of a program started behind its icon, as the
// tray's "Przywróć" shows it, with the keyboard's focus.
bool Konfiguracja(const Pulpit& P, const std::string& Id) {
  DoIkony(P, Id, "click 3");
  Menu M;
  if (!Czekaj([&] { return !(M = Wymalowane(P, Id, 3)).Id.empty(); }))
    return false;
  P.X("xdotool mousemove " + std::to_string(M.R.X + M.R.W / 2) + " " + std::to_string(M.Srodki[1]) + " click 1");
  return Czekaj([&] {
    return Stan(P, Id).Zmapowane && P.X("xdotool getwindowname " + Id).find("trwa wymiana") == std::string::npos &&
           P.X("xdotool getwindowfocus").find(Id) == 0;
  });
}

// A stop by the system ends the program whatever loop is open, the tray's
// menu, a question or the error window: it used to log the signal and wait
// for someone to close the menu or answer. The end is as after a stop with
// nothing open: status 0 and the log line naming the signal; at the error
// window of an unattended start that could not connect, the start failed
// all the same, and whatever started it hears so: status 1.
TEST_F(NaPulpicie, SigtermEndsTheProgramWhateverMenuOrWindowIsOpen) {
  struct Przypadek {
    std::string Otwarte;
    int Status;
  };
  for (const auto& [Otwarte, Oczekiwany] :
       {Przypadek{"tray menu", 0}, Przypadek{"question", 0}, Przypadek{"error window", 0},
        Przypadek{"unattended start's error window", 1}}) {
    SCOPED_TRACE(Otwarte);
    const std::string Folder = W.Dir.Path() + "/" + Otwarte;
    std::filesystem::create_directories(Folder);
    Pulpit P(Folder);
    ASSERT_TRUE(P.Gotowy());
    std::unique_ptr<Proces> Prog;
    const std::string Log = W.Dir.Path() + "/Hlv2www.log";
    if (Otwarte == "error window") {
      // The connection the log-in window offers fails: the error window
      // comes before the log-in window.
      W.SetParam("RodzajBazyDanych", " postgresql_8_0 ", "Zepsuta");
      W.SetParam("OdbcDsn", "brak_takiego_zrodla", "Zepsuta");
      TRegistry R;
      R.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy", true));
      R.WriteString("Baza", "Zepsuta");
      std::filesystem::remove(Log);
      Prog = Uruchom(P, {});
      ASSERT_TRUE(Czekaj([&] { return !Inne(P, "").empty(); })) << Opis(P);
      R.WriteString("Baza", "Test");
    } else if (Otwarte == "unattended start's error window") {
      W.SetParam("RodzajBazyDanych", " postgresql_8_0 ", "Zepsuta");
      W.SetParam("OdbcDsn", "brak_takiego_zrodla", "Zepsuta");
      std::filesystem::remove(Log);
      Prog = Uruchom(P, {"BAZA=Zepsuta", "IDENT=ADMIN", "CZEKAJ=0"});
      ASSERT_TRUE(Czekaj([&] { return !Inne(P, "").empty(); })) << Opis(P);
    } else {
      P.UruchomZasobnik();
      std::string Id, Ik;
      Prog = UruchomZaIkona(P, Id, Ik);
      ASSERT_FALSE(Ik.empty());
      if (Otwarte == "tray menu") {
        ASSERT_TRUE(DoIkony(P, Id, "click 3")) << Opis(P);
        ASSERT_TRUE(Czekaj([&] { return !Wymalowane(P, Id, 3).Id.empty(); })) << Opis(P);
      } else {
        ASSERT_TRUE(Konfiguracja(P, Id)) << Opis(P);
        // Esc: "Zamknij", which asks first.
        P.X("xdotool key Escape");
        ASSERT_TRUE(Czekaj([&] { return !Okno(P, "UWAGA").empty(); })) << Opis(P);
      }
    }
    Prog->Wyslij(SIGTERM);
    ASSERT_TRUE(Czekaj([&] { return Prog->Zakonczony(); })) << Opis(P);
    EXPECT_TRUE(WIFEXITED(Prog->StatusKonca()) && WEXITSTATUS(Prog->StatusKonca()) == Oczekiwany)
        << Prog->StatusKonca();
    EXPECT_NE(Read(Log).find("systemu (SIGTERM)"), std::string::npos) << Read(Log);
  }
}

// The log-in window cancelled, by the user ("Rezygnacja i wyjście z
// programu", Esc) or by the system (SIGTERM), is no failed log-in: it used
// to end with status 1 and "brak aktywnego połączenia z bazą (logowanie nie
// doszło do skutku)". The program ends with status 0 and says who cancelled.
TEST_F(NaPulpicie, ACancelAtTheLogInIsNoFailedLogIn) {
  struct Przypadek {
    const char* Jak;
    const char* Powod;  // in the log
  };
  for (const Przypadek& C : {Przypadek{"Escape", "Rezygnacja z logowania"}, Przypadek{"SIGTERM", "systemu (SIGTERM)"}}) {
    SCOPED_TRACE(C.Jak);
    const std::string Folder = W.Dir.Path() + "/" + C.Jak;
    std::filesystem::create_directories(Folder);
    const std::string Log = W.Dir.Path() + "/Hlv2www.log", Out = W.Dir.Path() + "/out.txt";
    std::filesystem::remove(Log);
    std::filesystem::remove(Out);
    Pulpit P(Folder);
    ASSERT_TRUE(P.Gotowy());
    auto Prog = Uruchom(P, {});
    std::string Id;
    ASSERT_TRUE(Czekaj([&] {
      return !(Id = Okno(P, "Identyfikacja")).empty() && P.X("xdotool getwindowfocus").find(Id) == 0;
    })) << Opis(P);
    if (std::string(C.Jak) == "SIGTERM")
      Prog->Wyslij(SIGTERM);
    else
      P.X("xdotool key Escape");
    ASSERT_TRUE(Czekaj([&] { return Prog->Zakonczony(); })) << Opis(P);
    EXPECT_TRUE(WIFEXITED(Prog->StatusKonca()) && WEXITSTATUS(Prog->StatusKonca()) == 0) << Prog->StatusKonca();
    EXPECT_NE(Read(Log).find(C.Powod), std::string::npos) << Read(Log);
    EXPECT_EQ(Read(Log).find("logowanie nie dosz"), std::string::npos) << Read(Log);
    EXPECT_EQ(Read(Out).find("brak aktywnego"), std::string::npos) << Read(Out);
  }
}

}  // namespace

// ------------------------------------------------ windows over the main window

namespace {

// A window of the program that lies wholly over its main window (a list of
// the bar's commands, a question, a message) is painted from the first
// frame: once on the screen it is painted without any input, and no frame
// after that shows it black again. Nothing is typed or clicked while it is
// watched. Read as xwd reads the screen, such a window used to stay black
// (only one reaching past the main window's edge was painted): the
// program's windows had a colormap of their own.
TEST_F(NaPulpicie, WindowsOpenedWhollyOverTheMainWindowArePaintedFromTheirFirstFrame) {
  struct Rodzaj {
    const char* Nazwa;
    std::function<void(const Pulpit&, const Prostokat&)> Otworz;
  };
  const std::vector<Rodzaj> Rodzaje{
      // A right click on the bar along the window's foot.
      {"list of the bar's commands",
       [](const Pulpit& P, const Prostokat& Gl) {
         P.X("xdotool mousemove " + std::to_string(Gl.X + 100) + " " + std::to_string(Gl.Y + Gl.H - 6) + " click 3");
       }},
      // Esc: "Zamknij", which asks first.
      {"question", [](const Pulpit& P, const Prostokat&) { P.X("xdotool key Escape"); }},
      // "Test połączenia" with no server given: its result.
      {"message",
       [](const Pulpit& P, const Prostokat& Gl) {
         P.X("xdotool mousemove " + std::to_string(Gl.X + 556) + " " + std::to_string(Gl.Y + 431) + " click 1");
       }},
  };
  for (const std::string Menedzer : {"icewm", "twm"}) {
    SCOPED_TRACE(Menedzer);
    const std::string Folder = W.Dir.Path() + "/" + Menedzer;
    std::filesystem::create_directories(Folder);
    Pulpit P(Folder, Menedzer);
    ASSERT_TRUE(P.Gotowy());
    P.UruchomZasobnik();
    std::string Id, Ik;
    auto Prog = UruchomZaIkona(P, Id, Ik);
    ASSERT_FALSE(Ik.empty());
    ASSERT_TRUE(Konfiguracja(P, Id)) << Opis(P);
    // In the middle of the screen, where the questions come.
    P.X("xdotool windowmove " + Id + " 190 40");
    ASSERT_TRUE(Czekaj([&] { return Miejsce(P, Id).X >= 150; })) << Opis(P);
    const Prostokat Gl = Miejsce(P, Id);
    for (const Rodzaj& R : Rodzaje) {
      SCOPED_TRACE(R.Nazwa);
      R.Otworz(P, Gl);
      // The new window, as soon as the X server shows it.
      std::string Nowe;
      ASSERT_TRUE(Czekaj([&] {
        for (const std::string& O : Inne(P, Id))
          if (O != Ik && Stan(P, O).Zmapowane)
            Nowe = O;
        return !Nowe.empty();
      })) << Opis(P);
      const Prostokat N = Miejsce(P, Nowe);
      ASSERT_TRUE(N.X >= Gl.X && N.Y >= Gl.Y && N.X + N.W <= Gl.X + Gl.W && N.Y + N.H <= Gl.Y + Gl.H)
          << "not wholly over the main window: " << N.W << "x" << N.H << "+" << N.X << "+" << N.Y << "\n"
          << Opis(P);
      const auto Wymalowane = [&](const Ekran& E) { return Udzial(E, N, Czarny) < 0.05 && !Wiersze(E, N).empty(); };
      // Black only until the program first paints it, which it does
      // unasked; from then on every frame shows it painted.
      bool Bylo = false;
      int Klatek = 0, CzarnePo = 0;
      Czekaj([&] {
        const Ekran E = Zrzut(P);
        const bool Teraz = Wymalowane(E);
        if (Bylo && !Teraz)
          ++CzarnePo;
        Bylo = Bylo || Teraz;
        return Bylo && ++Klatek >= 10;
      });
      EXPECT_TRUE(Bylo) << "never painted\n" << Opis(P);
      EXPECT_EQ(CzarnePo, 0) << Opis(P);
      // Painted as a screenshot tool reads the screen too: it used to show
      // the window black there.
      EXPECT_TRUE(Wymalowane(ZrzutXwd(P))) << "black as xwd reads the screen\n" << Opis(P);
      if (R.Nazwa == std::string("list of the bar's commands")) {
        // A line all round the list sets it apart from the window's face.
        const Ekran E = Zrzut(P);
        for (const Prostokat& Bok : {Prostokat{N.X, N.Y, N.W, 1}, Prostokat{N.X, N.Y + N.H - 1, N.W, 1},
                                     Prostokat{N.X, N.Y, 1, N.H}, Prostokat{N.X + N.W - 1, N.Y, 1, N.H}})
          EXPECT_GT(Udzial(E, Bok, [](uint32_t C) { return Jasnosc(C) < 160; }), 0.9)
              << "no border at " << Bok.X << "," << Bok.Y << "\n"
              << Opis(P);
      }
      P.X("xdotool key Escape");
      ASSERT_TRUE(Czekaj([&] { return !Stan(P, Nowe).Zmapowane || Miejsce(P, Nowe).W == 0; })) << Opis(P);
    }
  }
}

}  // namespace

// ------------------------------------------------ the keys after a question

namespace {

// Once a question or a message closes, the keys are the main window's again,
// whatever the window manager: under twm they used to go nowhere (the box had
// no parent, and twm hands the focus to no window) until the user clicked.
// Esc in the main window asks whether to close: the key arrived.
TEST_F(NaPulpicie, AfterAQuestionOrAMessageTheKeysGoBackToTheWindowItWasAskedOver) {
  struct Pytanie {
    const char* Nazwa;
    std::function<void(const Pulpit&, const Prostokat&)> Otworz;
    const char* Odpowiedz;  // the key that closes it
  };
  const std::vector<Pytanie> Pytania{
      // Esc: "Zamknij", which asks first; Esc again is "Nie".
      {"question", [](const Pulpit& P, const Prostokat&) { P.X("xdotool key Escape"); }, "Escape"},
      // "Test połączenia" with no server given: its result, taken with Enter.
      {"message",
       [](const Pulpit& P, const Prostokat& Gl) {
         P.X("xdotool mousemove " + std::to_string(Gl.X + 556) + " " + std::to_string(Gl.Y + 431) + " click 1");
       },
       "Return"},
  };
  for (const std::string Menedzer : {"twm", "icewm"}) {
    SCOPED_TRACE(Menedzer);
    const std::string Folder = W.Dir.Path() + "/" + Menedzer;
    std::filesystem::create_directories(Folder);
    Pulpit P(Folder, Menedzer);
    ASSERT_TRUE(P.Gotowy());
    P.UruchomZasobnik();
    std::string Id, Ik;
    auto Prog = UruchomZaIkona(P, Id, Ik);
    ASSERT_FALSE(Ik.empty());
    ASSERT_TRUE(Konfiguracja(P, Id)) << Opis(P);
    P.X("xdotool windowmove " + Id + " 190 40");
    ASSERT_TRUE(Czekaj([&] { return Miejsce(P, Id).X >= 150; })) << Opis(P);
    const Prostokat Gl = Miejsce(P, Id);
    // The box open now, once it has the keys.
    const auto Otwarte = [&] {
      std::string Nowe;
      EXPECT_TRUE(Czekaj([&] {
        for (const std::string& O : Inne(P, Id))
          if (O != Ik && Stan(P, O).Zmapowane)
            Nowe = O;
        return !Nowe.empty() && P.X("xdotool getwindowfocus").find(Nowe) == 0;
      })) << Opis(P);
      return Nowe;
    };
    for (const Pytanie& Py : Pytania) {
      SCOPED_TRACE(Py.Nazwa);
      Py.Otworz(P, Gl);
      std::string Nowe = Otwarte();
      ASSERT_FALSE(Nowe.empty());
      P.X(std::string("xdotool key ") + Py.Odpowiedz);
      ASSERT_TRUE(Czekaj([&] { return !Stan(P, Nowe).Zmapowane; })) << Opis(P);
      // Nothing but the keyboard: the pointer stays where it was.
      EXPECT_TRUE(Czekaj([&] { return P.X("xdotool getwindowfocus").find(Id) == 0; }))
          << "the keys went to " << P.X("xdotool getwindowfocus") << Opis(P);
      P.X("xdotool key Escape");
      Nowe = Otwarte();
      ASSERT_FALSE(Nowe.empty()) << "Esc did not reach the main window";
      EXPECT_EQ(P.X("xdotool getwindowname " + Nowe).rfind("UWAGA", 0), 0u) << Opis(P);
      P.X("xdotool key Escape");
      ASSERT_TRUE(Czekaj([&] { return !Stan(P, Nowe).Zmapowane; })) << Opis(P);
      ASSERT_TRUE(Czekaj([&] { return P.X("xdotool getwindowfocus").find(Id) == 0; })) << Opis(P);
    }
    EXPECT_FALSE(Prog->Zakonczony());
  }
}

}  // namespace

// ------------------------------------------------ the keys after a form

namespace {

// Once a form opened from the main window closes by the keyboard, the keys
// are the main window's again. Under twm they used to go nowhere until the
// pointer moved: the form gave them back to no window, and the pointer rests
// where the user left it, on the button that opened the form, outside the
// form, which opens in the middle of the screen. Esc in the main window asks
// whether to close: the key arrived.
TEST_F(NaPulpicie, AfterAFormClosedByTheKeyboardTheKeysGoBackToTheWindowItWasOpenedOver) {
  // One category, so that its chooser can be confirmed.
  W.Sql->Exec("insert into Kategoria (Nazwa) values ('Napoje')");
  struct Punkt {
    int X, Y;  // within the main window
  };
  const Punkt Konfig{80, 13}, Eksport{240, 13};
  struct Formularz {
    const char* Nazwa;
    const char* Tytul;  // how its title starts
    Punkt Strona;       // the tab of the page its button lies on
    Punkt Opcja;        // the option that enables the button, {0, 0} for none
    Punkt Przycisk;     // the button that opens it
    const char* Klawisz;  // the key that closes it
  };
  const std::vector<Formularz> Formularze{
      {"folder dialog", "Wska", Konfig, {0, 0}, {607, 59}, "Escape"},
      {"categories", "Wybierz kategori", Eksport, {118, 107}, {599, 107}, "Escape"},
      {"assortments", "Wybierz asortymenty", Eksport, {118, 133}, {599, 133}, "Escape"},
      {"filters", "Wybierz filtr", Eksport, {118, 159}, {599, 159}, "Escape"},
      // The chooser's own "OK", the choice made.
      {"categories confirmed", "Wybierz kategori", Eksport, {118, 107}, {599, 107}, "F2"},
  };
  const std::string Folder = W.Dir.Path() + "/twm";
  std::filesystem::create_directories(Folder);
  Pulpit P(Folder, "twm");
  ASSERT_TRUE(P.Gotowy());
  P.UruchomZasobnik();
  std::string Id, Ik;
  auto Prog = UruchomZaIkona(P, Id, Ik);
  ASSERT_FALSE(Ik.empty());
  ASSERT_TRUE(Konfiguracja(P, Id)) << Opis(P);
  P.X("xdotool windowmove " + Id + " 190 40");
  ASSERT_TRUE(Czekaj([&] { return Miejsce(P, Id).X >= 150; })) << Opis(P);
  const Prostokat Gl = Miejsce(P, Id);
  const auto Kliknij = [&](const Punkt& Gdzie) {
    P.X("xdotool mousemove " + std::to_string(Gl.X + Gdzie.X) + " " + std::to_string(Gl.Y + Gdzie.Y) + " click 1");
  };
  // The window of ours open now whose title starts as given, once it has the
  // keys; "" if none comes within the seconds given.
  const auto Otwarte = [&](const std::string& Tytul, int Sekundy) {
    std::string Nowe;
    Czekaj(
        [&] {
          Nowe.clear();
          for (const std::string& O : Inne(P, Id))
            if (O != Ik && Stan(P, O).Zmapowane && P.X("xdotool getwindowname " + O).rfind(Tytul, 0) == 0)
              Nowe = O;
          return !Nowe.empty() && P.X("xdotool getwindowfocus").find(Nowe) == 0;
        },
        Sekundy);
    return !Nowe.empty() && P.X("xdotool getwindowfocus").find(Nowe) == 0 ? Nowe : std::string();
  };
  for (const Formularz& F : Formularze) {
    SCOPED_TRACE(F.Nazwa);
    Kliknij(F.Strona);
    if (F.Opcja.X)
      Kliknij(F.Opcja);
    Kliknij(F.Przycisk);
    const std::string Nowe = Otwarte(F.Tytul, 60);
    ASSERT_FALSE(Nowe.empty()) << Opis(P);
    // The pointer rests on the button, outside the form.
    const Prostokat R = Miejsce(P, Nowe);
    const int X = Gl.X + F.Przycisk.X, Y = Gl.Y + F.Przycisk.Y;
    ASSERT_FALSE(X >= R.X && X < R.X + R.W && Y >= R.Y && Y < R.Y + R.H)
        << "the pointer is over the form " << R.W << "x" << R.H << "+" << R.X << "+" << R.Y;
    P.X(std::string("xdotool key ") + F.Klawisz);
    ASSERT_TRUE(Czekaj([&] { return !Stan(P, Nowe).Zmapowane; })) << Opis(P);
    P.X("xdotool key Escape");
    const std::string Pytanie = Otwarte("UWAGA", 10);
    if (Pytanie.empty()) {
      ADD_FAILURE() << "Esc did not reach the main window: the keys went to " << P.X("xdotool getwindowfocus")
                    << Opis(P);
      // The keys back as a user takes them, for the next form: a click on
      // the window's foot, beside its bar.
      Kliknij({600, Gl.H - 8});
      ASSERT_TRUE(Czekaj([&] { return P.X("xdotool getwindowfocus").find(Id) == 0; }, 10)) << Opis(P);
      continue;
    }
    P.X("xdotool key Escape");
    ASSERT_TRUE(Czekaj([&] { return !Stan(P, Pytanie).Zmapowane; })) << Opis(P);
    ASSERT_TRUE(Czekaj([&] { return P.X("xdotool getwindowfocus").find(Id) == 0; }, 10)) << Opis(P);
  }
  EXPECT_FALSE(Prog->Zakonczony());
}

}  // namespace

// ------------------------------------------------ the keys of another program

namespace {

// A wait window of the program that ends while another program has the keys
// leaves them there, whatever the window manager: they used to be handed to
// the program's window whenever none of its windows had them, taken from the
// program the user was typing in when an unattended job's window ended.
TEST(KlawiszeInnegoProgramu, AWaitWindowEndingWhileAnotherProgramHasTheKeysLeavesThemThere) {
  const hlvtest::TempDir Dir;
  for (const std::string Menedzer : {"twm", "icewm"}) {
    SCOPED_TRACE(Menedzer);
    const std::string Folder = Dir.Path() + "/" + Menedzer;
    std::filesystem::create_directories(Folder);
    Pulpit P(Folder, Menedzer);
    ASSERT_TRUE(P.Gotowy());
    const auto Opis = [&] { return P.X("xwininfo -root -tree") + "\n" + Read(Folder + "/out.txt"); };
    const auto Jest = [&](const char* Plik) { return std::filesystem::exists(Folder + "/" + Plik); };
    Proces Prog({HLV_OKNO_CZEKANIA, Folder},
                {{"DISPLAY", P.Display}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", ""}},
                Folder + "/out.txt");
    std::string Id, Logo;
    ASSERT_TRUE(Czekaj([&] { return !(Id = Okno(P, "Okno glowne")).empty() && Stan(P, Id).Zmapowane; })) << Opis();
    Proces Inny({"xlogo"}, {{"DISPLAY", P.Display}}, Folder + "/xlogo.txt");
    ASSERT_TRUE(Czekaj([&] { return !(Logo = Okno(P, "xlogo")).empty() && Stan(P, Logo).Zmapowane; })) << Opis();
    std::ofstream(Folder + "/otworz").flush();
    ASSERT_TRUE(Czekaj([&] { return Jest("otwarte"); })) << Opis();
    // The user goes to the other program while the job runs: the pointer
    // and the keys there.
    const auto Klawisze = [&] { return P.X("xdotool getwindowfocus"); };
    P.X("xdotool mousemove --window " + Logo + " 20 20 windowfocus --sync " + Logo);
    ASSERT_TRUE(Czekaj([&] { return Klawisze().find(Logo) == 0; })) << Klawisze() << Opis();
    std::ofstream(Folder + "/zamknij").flush();
    ASSERT_TRUE(Czekaj([&] { return Jest("zamkniete"); })) << Opis();
    EXPECT_EQ(Read(Folder + "/zamkniete"), "1\n") << "the wait window was not shown";
    // What the program asked of the window manager as its window ended has
    // reached it well within this.
    for (const auto Do = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         std::chrono::steady_clock::now() < Do;) {
      ASSERT_EQ(Klawisze().find(Logo), 0u) << "the keys went to " << Klawisze() << " (the program's window: " << Id
                                           << ")\n" << Opis();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ofstream(Folder + "/koniec").flush();
    EXPECT_TRUE(Czekaj([&] { return Prog.Zakonczony(); })) << Opis();
  }
}

}  // namespace
