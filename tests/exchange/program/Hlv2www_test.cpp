// The program itself, started as a user starts it, on the offscreen platform:
// no window waits for a person there, and each window that closes unseen is
// named on stderr, so the test reads what the user would have been shown.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/DbTestUtil.h"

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
  EXPECT_EQ(Status, 0) << Out;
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
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGTERM) << Status;
  }
  // Nothing of the failed file is left to be sent.
  for (const auto& E : std::filesystem::directory_iterator(Folder))
    EXPECT_FALSE(E.path().filename().string().starts_with("exp_wyk_")) << E.path();
}

}  // namespace
