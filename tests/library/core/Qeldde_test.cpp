#include "library/core/Qeldde.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/core/Mfierror.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace std::chrono;

// A label server in a process of its own: it serves the topic "Etykiety"
// (and any topic asked for as a wildcard), answers requests, takes commands
// and pokes, and runs an advise loop on the item "Licznik". The test drives
// it through a pipe: 'p' posts an advise, 'q' ends the program; it answers
// on another once it is ready and once each advise is posted.
class ServerProcess {
public:
  explicit ServerProcess(const std::string& service) {
    int cmd[2], reply[2];
    if (pipe(cmd) != 0 || pipe(reply) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(cmd[1]);
      close(reply[0]);
      RunChild(service, cmd[0], reply[1]);
      _exit(0);
    }
    close(cmd[0]);
    close(reply[1]);
    cmd_ = cmd[1];
    reply_ = reply[0];
    ready_ = Reply() == 'R';
  }
  ~ServerProcess() {
    Stop();
    close(reply_);
  }

  bool Ready() const { return ready_; }
  // Returns once the server has posted it.
  void Post() {
    Send('p');
    EXPECT_EQ(Reply(), 'd') << "the server did not post the advise";
  }
  void Stop() {
    if (pid_ <= 0) return;
    Send('q');
    close(cmd_);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

private:
  void Send(char c) {
    ssize_t n = write(cmd_, &c, 1);
    (void)n;
  }
  char Reply() {
    char c = 0;
    return read(reply_, &c, 1) == 1 ? c : 0;
  }

  static void RunChild(const std::string& service, int cmdFd, int replyFd) {
    std::mutex m;
    std::string lastCommand = "(brak)";
    std::string lastPoke;
    int counter = 0;
    TMDDEServer s(nullptr);
    s.SetServiceName(service);
    s.OnConnect = [](TMDDEServer*, bool& result, const std::string& topic) {
      result = topic == "Etykiety" || topic.empty();
    };
    s.OnRequest = [&](TMDDEServer*, bool& result, std::string& data, const std::string&,
                      const std::string& item) {
      std::lock_guard<std::mutex> g(m);
      result = true;
      if (item == "Stan")
        data = "gotowy";
      else if (item == "Ostatnie")
        data = lastCommand + "|" + lastPoke;
      else if (item == "Nul")
        data = std::string("przed\0po", 8);
      else if (item == "Licznik")
        data = "licznik " + std::to_string(++counter);
      else
        result = false;
    };
    s.OnExecute = [&](TMDDEServer*, EMDDEResult& result, const std::string&,
                      const std::string& data) {
      std::lock_guard<std::mutex> g(m);
      if (data == "[Zajety]") {
        result = ddrBusy;
        return;
      }
      lastCommand = data;
      result = data.rfind("[Drukuj", 0) == 0 ? ddrAck : ddrNotProcessed;
    };
    s.OnPoke = [&](TMDDEServer*, EMDDEResult& result, const std::string&,
                   const std::string& item, const std::string& data) {
      std::lock_guard<std::mutex> g(m);
      lastPoke = item + "=" + data;
      result = ddrAck;
    };
    s.OnAdvLoopStart = [](TMDDEServer*, bool& result, const std::string&,
                          const std::string& item) { result = item == "Licznik"; };
    s.OnAdvLoopStop = [](TMDDEServer*, bool& result, const std::string&, const std::string&) {
      result = true;
    };
    char c = 'R';
    try {
      s.SetRegistered(true);
    } catch (...) {
      c = 'F';
    }
    ssize_t n = write(replyFd, &c, 1);
    while (read(cmdFd, &c, 1) == 1 && c != 'q') {
      if (c == 'p') {
        s.PostAdvise("Etykiety", "Licznik");
        s.PostAdvise("Inny", "Licznik");  // no link on that topic
        n = write(replyFd, "d", 1);
      }
    }
    (void)n;
  }

  pid_t pid_ = -1;
  int cmd_ = -1;
  int reply_ = -1;
  bool ready_ = false;
};

class DDE : public ::testing::Test {
protected:
  void SetUp() override { service = "HlvEtykiety" + std::to_string(getpid()); }

  static std::string CodeOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const EMException& e) {
      return e.GetCode();
    }
    return "(none)";
  }

  hlvtest::TempDir dir{64};  // the service sockets lie in it
  hlvtest::EnvOverride runtime{"XDG_RUNTIME_DIR", dir.Path()};
  std::string service;
};

TEST_F(DDE, ClientAndServerInTwoProcessesExchangeRequestExecutePokeAndAdvise) {
  ServerProcess server(service);
  ASSERT_TRUE(server.Ready());

  TMDDEClient client(nullptr);
  // Counted on the reader thread when the server goes away.
  std::atomic<int> changes{0};
  client.OnAfterConnectChange = [&](TComponent*) { ++changes; };
  std::mutex m;
  std::vector<std::string> advised;
  client.OnAdvise = [&](TMDDEClient*, EMDDEResult& result, const std::string& item,
                        const std::string& data, bool received) {
    std::lock_guard<std::mutex> g(m);
    advised.push_back(item + ":" + data + (received ? "" : "(bez danych)"));
    result = ddrAck;
  };
  client.SetServiceName("  " + service + " ");
  client.SetTopicName("Etykiety");
  client.SetConnected(true);
  client.SetConnected(true);
  EXPECT_TRUE(client.GetConnected());
  EXPECT_EQ(1, changes);
  EXPECT_EQ("DDE/C/303", CodeOf([&] { client.SetTopicName("Inny"); }));

  EXPECT_EQ("gotowy", client.Request(" Stan "));
  EXPECT_EQ("przed", client.Request("Nul"));
  EXPECT_EQ("DDE/C/305/NOTPROCESSED", CodeOf([&] { client.Request("Brak"); }));

  const char command[] = "[Drukuj(\"Etykieta ółż\")]\0reszta";
  client.Execute(std::string(command, sizeof command - 1));
  client.Poke("12", "Ilosc");
  EXPECT_EQ("[Drukuj(\"Etykieta ółż\")]|Ilosc=12", client.Request("Ostatnie"));
  EXPECT_EQ("DDE/C/306/BUSY", CodeOf([&] { client.Execute("[Zajety]"); }));
  EXPECT_EQ("DDE/C/306/NOTPROCESSED", CodeOf([&] { client.Execute("[Nieznane]"); }));
  EXPECT_TRUE(client.GetConnected());  // not serious: the conversation stays

  EXPECT_EQ("DDE/C/308/NOTPROCESSED", CodeOf([&] { client.StartAdviseLoop("Stan", false, true); }));
  client.StartAdviseLoop("Licznik", false, true);
  server.Post();
  ASSERT_TRUE(hlvtest::WaitUntil([&] {
    std::lock_guard<std::mutex> g(m);
    return advised.size() == 1;
  }));
  client.StopAdviseLoop("Licznik");
  client.StartAdviseLoop("Licznik", true, false);
  server.Post();
  ASSERT_TRUE(hlvtest::WaitUntil([&] {
    std::lock_guard<std::mutex> g(m);
    return advised.size() == 2;
  }));
  {
    std::lock_guard<std::mutex> g(m);
    EXPECT_EQ("Licznik:licznik 1", advised[0]);
    EXPECT_EQ("Licznik:(bez danych)", advised[1]);
  }

  // The server program ends: the client hears the disconnect.
  server.Stop();
  // The conversation is gone before the event tells of it.
  ASSERT_TRUE(hlvtest::WaitUntil([&] { return !client.GetConnected(); }));
  ASSERT_TRUE(hlvtest::WaitUntil([&] { return changes == 2; }));
  EXPECT_EQ("DDE/C/304", CodeOf([&] { client.Request("Stan"); }));
}

TEST_F(DDE, AcknowledgedAdviseLoopSendsOneUpdateWhileTheClientIsBusy) {
  ServerProcess server(service);
  ASSERT_TRUE(server.Ready());
  TMDDEClient client(nullptr);
  std::mutex m;
  std::vector<std::string> advised;
  std::atomic<bool> entered{false}, release{false};
  client.OnAdvise = [&](TMDDEClient*, EMDDEResult& result, const std::string&,
                        const std::string& data, bool) {
    {
      std::lock_guard<std::mutex> g(m);
      advised.push_back(data);
    }
    entered = true;
    while (!release) std::this_thread::sleep_for(milliseconds(2));
    result = ddrAck;
  };
  client.SetServiceName(service);
  client.SetTopicName("Etykiety");
  client.SetConnected(true);
  client.StartAdviseLoop("Licznik", true, true);
  server.Post();
  ASSERT_TRUE(hlvtest::WaitUntil([&] { return entered.load(); }));
  server.Post();  // while the first update is not acknowledged
  server.Post();
  release = true;
  ASSERT_TRUE(hlvtest::WaitUntil([&] {
    std::lock_guard<std::mutex> g(m);
    return advised.size() == 2;
  }));
  std::this_thread::sleep_for(milliseconds(100));
  std::lock_guard<std::mutex> g(m);
  EXPECT_EQ((std::vector<std::string>{"licznik 1", "licznik 2"}), advised);
}

TEST_F(DDE, EmptyTopicConnectsToAnyTopic) {
  ServerProcess server(service);
  ASSERT_TRUE(server.Ready());
  TMDDEClient client(nullptr);
  client.SetServiceName(service);
  client.SetConnected(true);
  EXPECT_EQ("gotowy", client.Request("Stan"));
}

TEST_F(DDE, ConnectingToAServiceNobodyOffersFails) {
  TMDDEClient client(nullptr);
  int changes = 0;
  client.OnAfterConnectChange = [&](TComponent*) { ++changes; };
  client.SetServiceName("NiktTegoNieOferuje");
  EXPECT_EQ("DDE/C/302/NO_CONV_ESTABLISHED", CodeOf([&] { client.SetConnected(true); }));
  EXPECT_FALSE(client.GetConnected());
  EXPECT_EQ(0, changes);

  // A server that refuses the topic: the same failure.
  ServerProcess server(service);
  ASSERT_TRUE(server.Ready());
  client.SetServiceName(service);
  client.SetTopicName("Obcy");
  EXPECT_EQ("DDE/C/302/NO_CONV_ESTABLISHED", CodeOf([&] { client.SetConnected(true); }));
  EXPECT_EQ("DDE/C/304", CodeOf([&] { client.Execute("x"); }));
}

TEST_F(DDE, OneRegisteredServerPerProcessAndPerService) {
  // Another program holding a name (started first: a forked child would
  // inherit this process's registered server).
  ServerProcess other(service + "X");
  ASSERT_TRUE(other.Ready());
  TMDDEServer a(nullptr), b(nullptr);
  a.SetServiceName(service);
  b.SetServiceName("Drugi");
  EXPECT_EQ("DDE/S/324", CodeOf([&] { a.PostAdvise("t", "i"); }));
  a.SetRegistered(true);
  EXPECT_EQ(&a, TMDDEServer::ActiveServer());
  EXPECT_TRUE(a.GetRegistered());
  EXPECT_EQ("DDE/S/323", CodeOf([&] { a.SetServiceName("Inna"); }));
  EXPECT_EQ("DDE/S/321", CodeOf([&] { b.SetRegistered(true); }));
  EXPECT_NO_THROW(a.PostAdvise("t", "i"));

  // The name another program holds is refused.
  a.SetRegistered(false);
  EXPECT_EQ(nullptr, TMDDEServer::ActiveServer());
  a.SetServiceName(service + "X");
  EXPECT_EQ("DDE/S/322/DLL_USAGE", CodeOf([&] { a.SetRegistered(true); }));
  EXPECT_FALSE(a.GetRegistered());
  b.SetRegistered(true);
  EXPECT_TRUE(b.GetRegistered());
}

TEST_F(DDE, ServerWithoutHandlersAcceptsNoConversation) {
  TMDDEServer s(nullptr);
  s.SetServiceName(service);
  s.SetRegistered(true);
  TMDDEClient client(nullptr);
  client.SetServiceName(service);
  EXPECT_EQ("DDE/C/302/NO_CONV_ESTABLISHED", CodeOf([&] { client.SetConnected(true); }));
  s.OnConnect = [](TMDDEServer*, bool& result, const std::string&) { result = true; };
  client.SetConnected(true);
  EXPECT_EQ("DDE/C/307/NOTPROCESSED", CodeOf([&] { client.Poke("x", "y"); }));
  EXPECT_EQ("DDE/C/305/NOTPROCESSED", CodeOf([&] { client.Request("y"); }));
}

// Without a runtime folder the sockets live in the temporary folder, where
// anyone may have made the folder's name first: such a folder is refused for
// serving and connecting alike and left as it was, with its name in the error.
TEST_F(DDE, ForeignOrOpenSocketFolderInTheTemporaryFolderIsRefused) {
  const hlvtest::EnvOverride runtime("XDG_RUNTIME_DIR");
  const hlvtest::EnvOverride tmp("TMPDIR", dir.Path());
  const std::string folder = dir.Path() + "/hlvdde-" + std::to_string(getuid());
  const std::string elsewhere = dir.Path() + "/elsewhere";
  ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));

  struct Case {
    const char* what;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"symbolic link to a private folder", [&] { ASSERT_EQ(0, symlink(elsewhere.c_str(), folder.c_str())); }},
      {"open to others", [&] { ASSERT_EQ(0, mkdir(folder.c_str(), 0700)); ASSERT_EQ(0, chmod(folder.c_str(), 0755)); }},
      {"writable by all", [&] { ASSERT_EQ(0, mkdir(folder.c_str(), 0700)); ASSERT_EQ(0, chmod(folder.c_str(), 01777)); }},
      {"a plain file", [&] { FILE* f = fopen(folder.c_str(), "w"); ASSERT_NE(nullptr, f); fclose(f); }},
  };
  // Only root can give a folder away.
  if (geteuid() == 0)
    cases.push_back({"another user's", [&] {
                       ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
                       ASSERT_EQ(0, chown(folder.c_str(), 65534, 65534));
                     }});
  else
    std::printf("not root: the case of another user's folder is not run\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    struct stat before;
    ASSERT_EQ(0, lstat(folder.c_str(), &before));
    TMDDEServer s(nullptr);
    s.SetServiceName(service);
    s.OnConnect = [](TMDDEServer*, bool& result, const std::string&) { result = true; };
    try {
      s.SetRegistered(true);
      ADD_FAILURE() << "registered in the folder";
    } catch (const EMDDEError& e) {
      EXPECT_EQ("DDE/S/322/SYS_ERROR", e.GetCode());
      ASSERT_NE(nullptr, e.InnerException());
      EXPECT_NE(std::string::npos, std::string(e.InnerException()->what()).find("\"" + folder + "\" odrzucony"))
          << e.InnerException()->what();
    }
    EXPECT_FALSE(s.GetRegistered());
    TMDDEClient client(nullptr);
    client.SetServiceName(service);
    EXPECT_EQ("DDE/C/302/NO_CONV_ESTABLISHED", CodeOf([&] { client.SetConnected(true); }));
    struct stat after;
    ASSERT_EQ(0, lstat(folder.c_str(), &after));
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_uid, after.st_uid);
    ASSERT_EQ(0, S_ISDIR(before.st_mode) ? rmdir(folder.c_str()) : unlink(folder.c_str()));
  }

  // Made afresh by us, even under a umask that would take its owner's bits.
  const mode_t oldMask = umask(0277);
  {
    TMDDEClient client(nullptr);
    client.SetServiceName(service);
    EXPECT_EQ("DDE/C/302/NO_CONV_ESTABLISHED", CodeOf([&] { client.SetConnected(true); }));
  }
  umask(oldMask);
  struct stat st;
  ASSERT_EQ(0, lstat(folder.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 07777);
  {
    TMDDEServer s(nullptr);
    s.SetServiceName(service);
    s.OnConnect = [](TMDDEServer*, bool& result, const std::string&) { result = true; };
    s.SetRegistered(true);
    TMDDEClient client(nullptr);
    client.SetServiceName(service);
    client.SetConnected(true);
    EXPECT_TRUE(client.GetConnected());
  }
}

TEST(TMDDEClient, TimeoutIsClamped) {
  TMDDEClient c(nullptr);
  EXPECT_EQ(3000, c.GetTimeout());
  c.Timeout = 10;
  EXPECT_EQ(100, c.GetTimeout());
  c.Timeout = 100000;
  EXPECT_EQ(60000, c.GetTimeout());
}

}  // namespace
