// The FTP client against the real pyftpdlib server of the test services.
#include "platform/net/IdFTP.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const fs::path& p, const std::string& data)
{
    std::ofstream f(p, std::ios::binary);
    f << data;
}

// Every byte value, CR LF pairs and lone LFs: an ASCII-mode transfer would change it.
std::string BinaryContent()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s + "\r\nline\nend\r\n";
}

class FtpClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = hlvtest::TestFtpServer();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::string("idftp_") + info->name() + "_" + std::to_string(getpid());
        remote = fs::path(server.Root) / folder;
        fs::remove_all(remote);
        fs::create_directories(remote / "inner");
        client.Host = server.Host;
        client.Port = server.Port;
        client.Username = server.User;
        client.Password = server.Password;
        client.Passive = true;
        client.OnStatus = [this](TIdFTP*, TIdStatus s, const std::string&) { statuses.push_back(s); };
    }
    void TearDown() override { fs::remove_all(remote); }

    hlvtest::FtpServer server;
    std::string folder;
    fs::path remote;
    hlvtest::TempDir local;
    TIdFTP client;
    std::vector<TIdStatus> statuses;
};

TEST_F(FtpClient, ConnectReportsReadyAndDisconnectReportsTheEnd)
{
    client.Connect();
    EXPECT_TRUE(client.Connected());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), ftpReady);
    client.Disconnect();
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(statuses.back(), hsDisconnected);
    EXPECT_THROW(client.ChangeDir(folder), EIdException);
}

TEST_F(FtpClient, WrongPasswordRaisesTheServersReply)
{
    client.Password = "wrong";
    try {
        client.Connect();
        FAIL() << "log-in with a wrong password succeeded";
    } catch (const EIdReplyError& e) {
        EXPECT_EQ(e.ReplyCode, 530);
        EXPECT_EQ(e.Message.substr(0, 4), "530 ");
    }
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), ftpReady), 0);
}

TEST_F(FtpClient, NoServerRaisesTheLibrarysMessage)
{
    nettest::ClosedPort closed;
    client.Port = closed.Port;
    try {
        client.Connect();
        FAIL() << "connected to a port nobody listens on";
    } catch (const EIdException& e) {
        EXPECT_NE(e.Message.find("onnect"), std::string::npos) << e.Message;
    }
    EXPECT_FALSE(client.Connected());
}

TEST_F(FtpClient, ChangeDirFollowsRelativeAndAbsoluteFoldersAndRefusesMissingOnes)
{
    client.Connect();
    client.ChangeDir(folder);
    client.ChangeDir("inner");
    EXPECT_EQ(client.CurrentDir(), folder + "/inner");
    WriteAll(fs::path(local.Path()) / "a.txt", "a");
    client.Put(local.Path() + "/a.txt", "a.txt");
    EXPECT_TRUE(fs::exists(remote / "inner" / "a.txt"));

    client.ChangeDir("/" + folder);
    client.Put(local.Path() + "/a.txt", "b.txt");
    EXPECT_TRUE(fs::exists(remote / "b.txt"));

    try {
        client.ChangeDir("missing");
        FAIL() << "entered a missing folder";
    } catch (const EIdReplyError& e) {
        EXPECT_EQ(e.ReplyCode, 550) << e.Message;
    }
    EXPECT_EQ(client.CurrentDir(), "/" + folder);
    EXPECT_THROW(client.ChangeDir(""), EIdException);
    EXPECT_EQ(client.CurrentDir(), "/" + folder);
    // A refused command leaves the session usable.
    std::vector<std::string> names, serverOnly;
    client.List(names, serverOnly);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "inner"}));
}

TEST_F(FtpClient, TransfersAreByteExactInPassiveAndActiveMode)
{
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        client.Passive = passive;
        client.Connect();
        client.ChangeDir(folder);
        const std::string content = BinaryContent();
        WriteAll(fs::path(local.Path()) / "data.bin", content);
        client.Put(local.Path() + "/data.bin", "up.bin");
        EXPECT_EQ(ReadAll(remote / "up.bin"), content);

        client.Rename("up.bin", "renamed.bin");
        EXPECT_FALSE(fs::exists(remote / "up.bin"));
        client.Get("renamed.bin", local.Path() + "/down.bin", true);
        EXPECT_EQ(ReadAll(fs::path(local.Path()) / "down.bin"), content);

        std::vector<std::string> names, serverOnly;
        client.List(names, serverOnly);
        EXPECT_NE(std::find(names.begin(), names.end(), "renamed.bin"), names.end());
        client.Delete("renamed.bin");
        EXPECT_FALSE(fs::exists(remote / "renamed.bin"));
        client.Disconnect();
    }
}

TEST_F(FtpClient, GetOverwritesOnlyWhenAskedAndNeverLeavesAHalfFile)
{
    client.Connect();
    client.ChangeDir(folder);
    WriteAll(remote / "r.txt", "remote");
    const fs::path target = fs::path(local.Path()) / "r.txt";
    WriteAll(target, "old local");

    EXPECT_THROW(client.Get("r.txt", target.string(), false), EIdException);
    EXPECT_EQ(ReadAll(target), "old local");
    client.Get("r.txt", target.string(), true);
    EXPECT_EQ(ReadAll(target), "remote");

    // A file the server does not have: the local file stays as it was and no
    // temporary file is left beside it.
    EXPECT_THROW(client.Get("none.txt", target.string(), true), EIdReplyError);
    EXPECT_EQ(ReadAll(target), "remote");
    EXPECT_EQ(std::distance(fs::directory_iterator(local.Path()), fs::directory_iterator()), 1);
}

TEST_F(FtpClient, RefusedRenameAndDeleteRaiseTheReplyAndKeepTheSession)
{
    client.Connect();
    client.ChangeDir(folder);
    EXPECT_THROW(client.Rename("absent", "other"), EIdReplyError);
    EXPECT_THROW(client.Delete("absent"), EIdReplyError);
    EXPECT_TRUE(client.Connected());
    WriteAll(fs::path(local.Path()) / "x", "x");
    client.Put(local.Path() + "/x", "x");
    EXPECT_TRUE(fs::exists(remote / "x"));
}

// A server that carries a rename or a delete out, or not, and drops the line
// before its answer: the library reported a failure and opened a fresh line
// for the next request, so the caller took an unknown outcome for a refusal.
// Without its answer the command ends the session.
TEST(FtpClientLostAnswer, ARenameOrDeleteWhoseAnswerIsLostEndsTheSession)
{
    struct Case {
        const char* dropOn;
        bool carryOut;
        const char* left;  // the file the server then holds
    };
    for (const Case& c : {Case{"RNTO b", true, "b.txt"}, Case{"RNTO b", false, "a.txt"}, Case{"DELE a", true, ""},
                          Case{"DELE a", false, "a.txt"}}) {
        SCOPED_TRACE(std::string(c.dropOn) + (c.carryOut ? ", carried out" : ", not carried out"));
        hlvtest::TempDir root;
        WriteAll(fs::path(root.Path()) / "a.txt", "a");
        nettest::ScriptedFtpServer server(root.Path(), {}, "", c.dropOn, c.carryOut);
        TIdFTP client;
        client.Host = "127.0.0.1";
        client.Port = server.Port;
        client.Username = "u";
        client.Password = "p";
        client.Connect();
        try {
            if (c.dropOn[0] == 'R')
                client.Rename("a.txt", "b.txt");
            else
                client.Delete("a.txt");
            ADD_FAILURE() << "no error";
        } catch (const EIdReplyError& e) {
            ADD_FAILURE() << "taken for a refusal: " << e.what();
        } catch (const EIdException&) {
        }
        EXPECT_FALSE(client.Connected());
        std::vector<std::string> held;
        for (const auto& e : fs::directory_iterator(root.Path()))
            held.push_back(e.path().filename().string());
        EXPECT_EQ(held, *c.left ? std::vector<std::string>{c.left} : std::vector<std::string>{});
    }
}

TEST_F(FtpClient, PolishNamesTravelAsUtf8AndComeBackAsCp1250)
{
    client.Connect();
    client.ChangeDir(folder);
    const std::string name = "zam\xF3wienie_\xB3\xB9ka.xml";  // "zamówienie_łąka.xml" in CP1250
    WriteAll(fs::path(local.Path()) / Cp1250ToUtf8(name), "z");
    client.Put(local.Path() + "/" + name, name);
    EXPECT_TRUE(fs::exists(remote / Cp1250ToUtf8(name)));
    std::vector<std::string> names, serverOnly;
    client.List(names, serverOnly);
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    EXPECT_TRUE(serverOnly.empty());
}

TEST_F(FtpClient, NamesCp1250CannotHoldComeBackAsTheServersOwnBytes)
{
    client.Connect();
    client.ChangeDir(folder);
    const std::string cyrillic = "\xD0\x96\xD1\x83\xD0\xBA.xml";  // "Жук.xml" in UTF-8
    const std::string questionMarks = "???.xml";                 // what CP1250 would make of it
    for (const std::string& n : {cyrillic, questionMarks, std::string("\xC5\x82\xC4\x85ka.xml")})
        WriteAll(remote / n, n);
    std::vector<std::string> names, serverOnly;
    client.List(names, serverOnly);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{questionMarks, "inner", "\xB3\xB9ka.xml"}));
    EXPECT_EQ(serverOnly, std::vector<std::string>{cyrillic});
}

TEST_F(FtpClient, NamesThatWouldEndTheCommandAreRefused)
{
    client.Connect();
    client.ChangeDir(folder);
    WriteAll(remote / "a", "a");
    EXPECT_THROW(client.Delete("a\r\nDELE a"), EIdException);
    EXPECT_THROW(client.Rename("a", "b\r\nRMD inner"), EIdException);
    EXPECT_TRUE(fs::exists(remote / "a"));
    EXPECT_TRUE(fs::exists(remote / "inner"));
}

// A file that takes the name while the transfer runs (a second copy of the
// program, the shop's own transfer) used to be replaced when the fetched
// file was put in place: without canOverwrite it keeps the name.
TEST(FtpClientOwnServer, GetWithoutOverwriteKeepsAFileThatTookTheNameDuringTheTransfer)
{
    hlvtest::TempDir root, local;
    WriteAll(fs::path(root.Path()) / "big.bin", std::string(1024 * 1024, 'x'));
    nettest::OwnFtpServer ftp(root.Path(), true);
    TIdFTP client;
    client.Host = "127.0.0.1";
    client.Port = ftp.Port;
    client.Username = "u";
    client.Password = "p";
    client.Passive = true;
    client.Connect();
    const fs::path target = fs::path(local.Path()) / "big.bin";
    // Once the transfer is under way, the name is taken.
    std::atomic<bool> done{false};
    std::thread other([&] {
        const fs::path part = fs::path(local.Path()) / ".big.bin.part";
        std::error_code e;
        while (!done && !(fs::exists(part, e) && fs::file_size(part, e) > 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        WriteAll(target, "taken meanwhile");
    });
    EXPECT_THROW(client.Get("big.bin", target.string(), false), EIdException);
    done = true;
    other.join();
    // Compared whole, not printed: a megabyte in the failure would say nothing.
    EXPECT_TRUE(ReadAll(target) == "taken meanwhile");
    EXPECT_EQ(std::distance(fs::directory_iterator(local.Path()), fs::directory_iterator()), 1);
}

TEST(FtpClientOwnServer, ALostServerEndsTheSession)
{
    hlvtest::TempDir root;
    nettest::OwnFtpServer ftp(root.Path());
    TIdFTP client;
    client.Host = "127.0.0.1";
    client.Port = ftp.Port;
    client.Username = "u";
    client.Password = "p";
    client.Passive = true;
    std::vector<TIdStatus> statuses;
    client.OnStatus = [&](TIdFTP*, TIdStatus s, const std::string&) { statuses.push_back(s); };
    client.Connect();
    ftp.Stop();
    std::vector<std::string> names, serverOnly;
    EXPECT_THROW(client.List(names, serverOnly), EIdException);
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(statuses.back(), hsDisconnected);
}

// The program's stop request (SIGTERM) used to wait for a transfer to end:
// minutes for a large file from a slow server, past a service manager's
// patience. A fetch and a send end within a second or two of it, the fetch
// leaving no file, and the session with them; once the request is taken the
// client works again.
TEST(FtpClientStop, AStopRequestEndsAFetchAndASendInMidTransfer)
{
    CatchStopSignals();
    TakeStopSignal();
    auto Taken = ScopeExit([] { TakeStopSignal(); });
    hlvtest::TempDir root, local;
    // 16 s whole at the server's 256 KB/s.
    const std::string content(4 * 1024 * 1024, 'x');
    WriteAll(fs::path(root.Path()) / "big.bin", content);
    WriteAll(fs::path(local.Path()) / "send.bin", content);
    nettest::OwnFtpServer ftp(root.Path(), true);
    TIdFTP client;
    client.Host = "127.0.0.1";
    client.Port = ftp.Port;
    client.Username = "u";
    client.Password = "p";
    client.Passive = true;
    std::vector<TIdStatus> statuses;
    client.OnStatus = [&](TIdFTP*, TIdStatus s, const std::string&) { statuses.push_back(s); };

    struct Case {
        const char* what;
        fs::path growing;  // bytes in it: the transfer is under way
        std::function<void()> transfer;
    };
    const fs::path target = fs::path(local.Path()) / "big.bin";
    const Case cases[] = {
        {"fetch", fs::path(local.Path()) / ".big.bin.part",
         [&] { client.Get("big.bin", target.string(), false); }},
        {"send", fs::path(root.Path()) / "sent.bin",
         [&] { client.Put(local.Path() + "/send.bin", "sent.bin"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client.Connect();
        std::atomic<bool> done{false};
        std::chrono::steady_clock::time_point signalled{};
        std::thread stopper([&] {
            std::error_code e;
            while (!done && !(fs::exists(c.growing, e) && fs::file_size(c.growing, e) > 0))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            signalled = std::chrono::steady_clock::now();
            if (!done)
                kill(getpid(), SIGTERM);
        });
        std::string why;
        try {
            c.transfer();
        } catch (const EIdStopped& e) {
            why = e.what();
        } catch (const std::exception& e) {
            why = std::string("not a stop: ") + e.what();
        }
        const auto ended = std::chrono::steady_clock::now();
        done = true;
        stopper.join();
        EXPECT_EQ(why, "Transfer stopped: the program was asked to end");
        EXPECT_LT(ended - signalled, std::chrono::seconds(3));
        EXPECT_FALSE(client.Connected());
        EXPECT_EQ(statuses.back(), hsDisconnected);
        EXPECT_EQ(TakeStopSignal(), "SIGTERM");
    }
    // Nothing of the fetch is left here; the server's file is untouched.
    EXPECT_EQ(std::distance(fs::directory_iterator(local.Path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(ReadAll(fs::path(root.Path()) / "big.bin") == content);
    EXPECT_LT(fs::file_size(fs::path(root.Path()) / "sent.bin"), content.size());

    // The request taken, the client fetches again.
    WriteAll(fs::path(root.Path()) / "small.bin", "small");
    client.Connect();
    client.Get("small.bin", local.Path() + "/small.bin", false);
    EXPECT_EQ(ReadAll(fs::path(local.Path()) / "small.bin"), "small");
}

// With a stop requested every request that only reads or moves data ends at
// once; a rename or a delete, cut before its answer, would leave unknown
// what it did on the server, and is waited for.
TEST_F(FtpClient, APendingStopEndsReadsAndTransfersButNotRenameOrDelete)
{
    CatchStopSignals();
    TakeStopSignal();
    auto Taken = ScopeExit([] { TakeStopSignal(); });
    WriteAll(remote / "a.txt", "a");
    WriteAll(fs::path(local.Path()) / "up.txt", "up");
    struct Case {
        const char* what;
        std::function<void()> request;
        bool stopped;
    };
    std::vector<std::string> names, serverOnly;
    int64_t size = 0, modified = 0;
    const Case cases[] = {
        {"Connect", [&] { client.Connect(); }, true},
        {"ChangeDir", [&] { client.ChangeDir("inner"); }, true},
        {"List", [&] { client.List(names, serverOnly); }, true},
        {"FileInfo", [&] { client.FileInfo("a.txt", size, modified); }, true},
        {"Get", [&] { client.Get("a.txt", local.Path() + "/a.txt", true); }, true},
        {"Put", [&] { client.Put(local.Path() + "/up.txt", "up.txt"); }, true},
        {"Rename", [&] { client.Rename("a.txt", "b.txt"); }, false},
        {"Delete", [&] { client.Delete("b.txt"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeStopSignal();
        if (c.what != std::string("Connect")) {
            client.Connect();
            client.ChangeDir(folder);
        }
        kill(getpid(), SIGTERM);
        ASSERT_TRUE(StopSignalPending());
        if (c.stopped) {
            EXPECT_THROW(c.request(), EIdStopped);
            EXPECT_FALSE(client.Connected());
        } else {
            EXPECT_NO_THROW(c.request());
            EXPECT_TRUE(client.Connected());
        }
    }
    EXPECT_FALSE(fs::exists(remote / "a.txt"));
    EXPECT_FALSE(fs::exists(remote / "b.txt"));
    EXPECT_FALSE(fs::exists(remote / "up.txt"));
    EXPECT_FALSE(fs::exists(fs::path(local.Path()) / "a.txt"));
}

// Under a clock twenty times fast (as the short demo runs the program) the
// time-outs still count real seconds: a server slower than the fast clock's
// share of them is waited for, one silent for longer than them is given up.
TEST(FtpClientRealTime, TimeOutsCountRealSecondsUnderAFastClock)
{
    struct Case {
        const char* what;
        double greetSeconds, cwdSeconds;
        int connectMs, readMs;
        bool ok;
    };
    const Case cases[] = {
        {"a greeting 2 s late within 30 s", 2, 0, 30000, 30000, true},
        {"a reply 2.5 s late on the line held, within 30 s of reading", 0, 2.5, 1000, 30000, true},
        {"a greeting that never comes, after 2 s", 3600, 0, 30000, 2000, false},
    };
    hlvtest::TempDir root, local;
    fs::create_directories(fs::path(root.Path()) / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nettest::SlowFtpServer ftp(root.Path(), c.greetSeconds, c.cwdSeconds);
        const std::string out = (fs::path(local.Path()) / "out.txt").string();
        const std::string command = "faketime -m -f '+0 x20' '" HLV_KLIENT_FTP "' " + std::to_string(ftp.Port) +
                                    " " + std::to_string(c.connectMs) + " " + std::to_string(c.readMs) +
                                    (c.cwdSeconds > 0 ? " sub" : "") + " >'" + out + "' 2>&1";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto real = std::chrono::steady_clock::now() - start;
        const std::string said = ReadAll(out);
        ASSERT_TRUE(WIFEXITED(status)) << said;
        if (c.ok) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << said;
            EXPECT_EQ(said, "OK\n");
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 1) << said;
            EXPECT_NE(said.find("timed out"), std::string::npos) << said;
            EXPECT_GE(real, std::chrono::milliseconds(c.readMs)) << said;
        }
    }
}

}  // namespace
