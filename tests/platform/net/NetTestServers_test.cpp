// The servers the tests start: each tells the port it listens on, and one
// that cannot is stopped with its own words in the error. A port kept for a
// client's failure stays closed and ours.
#include "tests/platform/net/NetTestServers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

class ScriptServer : public nettest::ServerProcess {
public:
    explicit ScriptServer(const std::string& script) { Start({"/usr/bin/python3", "-c", script}); }
};

TEST(OwnServerStart, AServerThatTellsNoPortIsStoppedAndItsOutputGiven)
{
    struct Case {
        const char* what;
        const char* script;
        std::string why;
        std::string said;  // its output after its process number
    };
    const Case cases[] = {
        {"exits first", "import sys\nsys.stderr.write('no module pyftpdlibx\\n')\nsys.exit(3)",
         "exited with status 3 before telling its port", "no module pyftpdlibx\n"},
        {"killed first", "import signal\nprint('about to end')\nos.kill(os.getpid(), signal.SIGTERM)",
         "ended by signal 15 before telling its port", "about to end\n"},
        {"half a word", "os.write(3, b'2121')", "exited with status 0 before telling its port", ""},
        {"not a number", "import time\nos.write(3, b'ftp\\n')\ntime.sleep(3600)", "told \"ftp\" for its port", ""},
        {"port 0", "import time\nos.write(3, b'0\\n')\ntime.sleep(3600)", "told \"0\" for its port", ""},
        {"past the last port", "import time\nos.write(3, b'65536\\n')\ntime.sleep(3600)",
         "told \"65536\" for its port", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each says its process number first, so the test can see it gone.
        std::string error;
        try {
            ScriptServer server(std::string("import os\nprint('pid', os.getpid())\n") + c.script);
            ADD_FAILURE() << "started on port " << server.Port;
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        const std::string head = ") " + c.why + "; its output:\npid ";
        const size_t at = error.find(head);
        ASSERT_NE(at, std::string::npos) << error;
        size_t end = 0;
        const pid_t pid = std::stoi(error.substr(at + head.size()), &end);
        EXPECT_EQ(error.substr(at + head.size() + end), "\n" + c.said);
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "the server was left running";
        EXPECT_EQ(errno, ECHILD);
    }
}

// A server a test starts ends with its run, and so does what the run left
// for its end (the stop of a database server of its own), however the run
// ends: here it is killed outright, past any destructor.
TEST(OwnServerStart, NeitherAServerNorTheCommandForTheRunsEndOutlivesAKilledRun)
{
    const hlvtest::TempDir dir;
    const std::string ended = dir.Path() + "/ended";
    int said[2];
    ASSERT_EQ(pipe2(said, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, said[1], 1);
    const char* argv[] = {HLV_ZABITY_PRZEBIEG, dir.Path().c_str(), nullptr};
    pid_t run = -1;
    ASSERT_EQ(posix_spawn(&run, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(said[1]);
    FILE* out = fdopen(said[0], "r");
    int port = 0;
    const bool told = std::fscanf(out, "%d", &port) == 1;
    std::fclose(out);
    kill(run, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    ASSERT_TRUE(told) << "the run said no port";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(hlvtest::WaitUntil([&] { return access(ended.c_str(), F_OK) == 0; }))
        << "the command for the run's end never ran";
    const auto refused = [&] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool no = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == ECONNREFUSED;
        close(fd);
        return no;
    };
    EXPECT_TRUE(hlvtest::WaitUntil(refused)) << "the server on port " << port << " outlived its run";
}

// A connection to the held port is refused, and a server cannot take it,
// not even one that asks to share its address as the Python servers do.
TEST(ClosedPort, RefusesConnectionsAndStaysOurs)
{
    nettest::ClosedPort closed;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(closed.Port));
    for (const int reuse : {0, 1}) {
        SCOPED_TRACE(reuse ? "sharing the address" : "plain");
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(s, 0);
        ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse), 0);
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), -1);
        EXPECT_EQ(errno, EADDRINUSE);
        close(s);
    }
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    close(s);
}

}  // namespace
