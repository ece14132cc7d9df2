// The program itself, started as a user starts it, on the offscreen platform:
// no window waits for a person there, and each window that closes unseen is
// named on stderr, so the test reads what the user would have been shown.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/DbTestUtil.h"

extern char** environ;

namespace {

std::string Read(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(F)), {});
}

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
  // stderr appended to out.txt.
  pid_t Start(const std::vector<std::string>& Arguments) {
    std::vector<std::string> Env{"QT_QPA_PLATFORM=offscreen"};
    for (char** E = environ; *E; ++E)
      if (!std::string(*E).starts_with("QT_QPA_PLATFORM=")) Env.push_back(*E);
    std::vector<char*> EnvP;
    for (std::string& E : Env) EnvP.push_back(E.data());
    EnvP.push_back(nullptr);
    std::vector<std::string> Args{Exe};
    Args.insert(Args.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> ArgV;
    for (std::string& A : Args) ArgV.push_back(A.data());
    ArgV.push_back(nullptr);
    posix_spawn_file_actions_t Fa;
    posix_spawn_file_actions_init(&Fa);
    posix_spawn_file_actions_addopen(&Fa, 1, (W.Dir.Path() + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&Fa, 1, 2);
    pid_t Child = -1;
    const int Rc = posix_spawn(&Child, Exe.c_str(), &Fa, nullptr, ArgV.data(), EnvP.data());
    posix_spawn_file_actions_destroy(&Fa);
    return Rc == 0 ? Child : -1;
  }
  // Waits until the program ends or the condition holds (bounded in case
  // neither comes); true when it ended, its status then in Status.
  bool WaitEndOr(pid_t Child, int& Status, const std::function<bool()>& Condition = [] { return false; }) {
    for (int I = 0; I < 1200; ++I) {
      if (waitpid(Child, &Status, WNOHANG) == Child) return true;
      if (Condition()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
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
  const pid_t Child = fork();
  if (Child == 0) {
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
  bool Ended = false, Warned = false;
  // Until the first warning is in the log, or the program ended; bounded in
  // case it waits for ever.
  for (int I = 0; I < 1200 && !Ended && !Warned; ++I) {
    Ended = waitpid(Child, &Status, WNOHANG) == Child;
    Warned = Read(Log).find("|UWAGA") != std::string::npos;
    if (!Ended && !Warned) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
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
  ASSERT_FALSE(WaitEndOr(Child, Status, [&] { return W.Scalar(Czeka) == "1"; }))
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
    }))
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

// ------------------------------------------------------------ a real X desktop

// A process the test started, with the environment given on top of the
// test's own; ended (and reaped) by the destructor.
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
    const int Rc = posix_spawnp(&Pid, Argv[0], &Fa, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Fa);
    if (Rc != 0) {
      Pid = -1;
      ADD_FAILURE() << "cannot start " << Args[0] << ": " << strerror(Rc);
    }
  }
  ~Proces() {
    if (Pid <= 0)
      return;
    kill(Pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(Pid, nullptr, WNOHANG) == Pid)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
  Proces(const Proces&) = delete;
  Proces& operator=(const Proces&) = delete;
  bool Started() const { return Pid > 0; }

private:
  pid_t Pid = -1;
};

// Polls until the condition holds or a generous bound passes.
bool Czekaj(const std::function<bool()>& Warunek, int Sekundy = 60) {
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
// before its tray starts.
class Pulpit {
public:
  explicit Pulpit(const std::string& Dir) : Folder(Dir) {
    int Fd[2];
    if (pipe(Fd) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    // The server chooses a free display number and tells it on the pipe.
    Xvfb = std::make_unique<Proces>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, Dir + "/xvfb.txt", Fd[1], 3);
    close(Fd[1]);
    std::string Numer;
    pollfd P{Fd[0], POLLIN, 0};
    char C;
    while (poll(&P, 1, 60000) > 0 && read(Fd[0], &C, 1) == 1 && C != '\n') Numer += C;
    close(Fd[0]);
    if (Numer.empty()) {
      ADD_FAILURE() << "Xvfb gave no display: " << Read(Dir + "/xvfb.txt");
      return;
    }
    Display = ":" + Numer;
    std::filesystem::create_directories(Dir + "/icewm");
    // No task bar: its own tray would be there from the start.
    std::ofstream(Dir + "/icewm/preferences") << "ShowTaskBar=0\n";
    Wm = std::make_unique<Proces>(std::vector<std::string>{"icewm"},
                                  std::map<std::string, std::string>{{"DISPLAY", Display}, {"ICEWM_PRIVCFG", Dir + "/icewm"}},
                                  Dir + "/icewm.txt");
    if (!Czekaj([&] { return X("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; }))
      ADD_FAILURE() << "no window manager: " << Read(Dir + "/icewm.txt");
  }
  // The tray, as a desktop session starts it after the programs of its start.
  void UruchomZasobnik() {
    Tray = std::make_unique<Proces>(std::vector<std::string>{"trayer", "--SetDockType", "true"},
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

// Started with the desktop session, the program comes up before the tray
// and waits for it; once the tray is there its window goes behind the icon,
// unmapped and withdrawn (no black window, no icon beside the tray), and the
// tray's "Komunikaty" brings it back as a window, not as an icon.
TEST_F(Program, AfterAnUnattendedStartTheWindowGoesBehindTheTrayThatComesLater) {
  W.Sql->Exec("insert into Konfig values ('SklepInternetowy', 'KatImportu', '" + W.Dir.Path() + "')");
  W.Sql->Exec("insert into Konfig values ('SklepInternetowy', 'KatStanow', '" + W.Dir.Path() + "')");
  Pulpit P(W.Dir.Path());
  ASSERT_TRUE(P.Gotowy());
  const std::string Log = W.Dir.Path() + "/Hlv2www.log";
  const std::string Tytul = "HLV  < - > Sklep Internetowy";
  // No session bus: the tray is the X desktop's own.
  Proces Program(std::vector<std::string>{Exe, "BAZA=Test", "IDENT=ADMIN", "CZEKAJ=0"},
                 {{"DISPLAY", P.Display}, {"QT_QPA_PLATFORM", "xcb"}, {"DBUS_SESSION_BUS_ADDRESS", ""}},
                 W.Dir.Path() + "/out.txt");
  ASSERT_TRUE(Program.Started());
  std::string Id;
  // What the screen and the program show, for a failure.
  const auto Drzewo = [&] {
    return "okno " + Id + ": " + P.X("xprop -id " + Id) + P.X("xwininfo -root -tree") + "\n" +
           Read(W.Dir.Path() + "/out.txt") + Read(Log);
  };
  ASSERT_TRUE(Czekaj([&] { return Read(Log).find("Brak zasobnika systemowego") != std::string::npos; })) << Drzewo();
  ASSERT_TRUE(Czekaj([&] { return !(Id = Okno(P, Tytul)).empty(); })) << Drzewo();
  // The program's other windows on the screen: the tray icon, its menu.
  const auto Inne = [&] {
    std::vector<std::string> Okna;
    std::istringstream L(P.X("xdotool search --onlyvisible --classname hlv2www"));
    for (std::string Linia; std::getline(L, Linia);)
      if (!Linia.empty() && Linia != Id)
        Okna.push_back(Linia);
    return Okna;
  };

  P.UruchomZasobnik();
  ASSERT_TRUE(Czekaj([&] { return Read(Log).find("Zasobnik systemowy jest dost") != std::string::npos; })) << Drzewo();
  ASSERT_TRUE(Czekaj([&] { return Inne().size() == 1; })) << Drzewo();
  // The tray's menu on the icon: by the time it shows, the window manager
  // has had what the program asked of it before.
  P.X("xdotool mousemove --window " + Inne()[0] + " 4 4 click 3");
  ASSERT_TRUE(Czekaj([&] { return Inne().size() == 2; })) << Drzewo();
  const StanOkna ZaIkona = Stan(P, Id);
  EXPECT_FALSE(ZaIkona.Zmapowane) << Drzewo();
  EXPECT_TRUE(ZaIkona.Stan.empty() || ZaIkona.Stan == "Withdrawn") << ZaIkona.Stan;

  P.X("xdotool key Down Return");
  EXPECT_TRUE(Czekaj([&] {
    const StanOkna S = Stan(P, Id);
    return S.Zmapowane && S.Stan == "Normal";
  })) << Drzewo();
}

}  // namespace
