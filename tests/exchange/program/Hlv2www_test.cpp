// The program itself, started as a user starts it, on the offscreen platform:
// no window waits for a person there, and each window that closes unseen is
// named on stderr, so the test reads what the user would have been shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/Registry.h"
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

}  // namespace
