#pragma once
// Servers a test starts and stops itself: a pyftpdlib instance on a port of
// its own on 127.0.0.1 (for a server that goes away mid-session) and a small
// HTTP server that records each request it receives.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/rtl/ScopeExit.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace nettest {

// A port of 127.0.0.1 where nothing listens, for a client's failure to
// connect. The socket stays bound, not listening, while the object lives: a
// connection there is refused, and no server, nor the kernel for an outgoing
// connection, can take the number meanwhile.
class ClosedPort {
public:
    ClosedPort()
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            const int e = errno;
            if (fd_ >= 0)
                close(fd_);
            throw std::system_error(e, std::generic_category(), "cannot hold a port of 127.0.0.1");
        }
        port_ = ntohs(a.sin_port);
    }
    ~ClosedPort() { close(fd_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    const int& Port = port_;

private:
    int fd_ = -1;
    int port_ = 0;
};

// A child process listening on Port, killed by Stop or the destructor.
class ServerProcess {
public:
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    // The port the server told once it listened.
    const int& Port = port_;

    void Stop() { Reap(); }

protected:
    ServerProcess() = default;

    // Runs args, a server that binds port 0 and tells the number once it
    // listens (scripts/announce_port.py, found on PYTHONPATH), and returns
    // when it told. A server that ends first, tells something else or keeps
    // silent past hlvtest::WaitBound is stopped, and the error gives its output.
    void Start(const std::vector<std::string>& args)
    {
        int word[2];
        if (pipe2(word, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot make a pipe for the server's port");
        auto closeWord = ScopeExit([&] {
            close(word[0]);
            if (word[1] >= 0)
                close(word[1]);
        });
        const int output = memfd_create("server-output", MFD_CLOEXEC);
        if (output < 0)
            throw std::system_error(errno, std::generic_category(), "cannot keep the server's output");
        auto closeOutput = ScopeExit([&] { close(output); });
        std::vector<std::string> env{"HLV_PORT_FD=3", "PYTHONUNBUFFERED=1",
                                     "PYTHONPATH=" HLV_SOURCE_DIR "/scripts", "HLV_LIFE_FD=4"};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string v = *e;
            if (v.rfind("PYTHONPATH=", 0) == 0) {
                // An empty entry would put the working folder on the path.
                if (v.size() > 11)
                    env[2] += ":" + v.substr(11);
            }
            else if (v.rfind("HLV_PORT_FD=", 0) != 0 && v.rfind("HLV_LIFE_FD=", 0) != 0 &&
                     v.rfind("PYTHONUNBUFFERED=", 0) != 0)
                env.push_back(v);
        }
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& v : env)
            envp.push_back(const_cast<char*>(v.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, output, 2);
        posix_spawn_file_actions_adddup2(&actions, word[1], 3);
        posix_spawn_file_actions_adddup2(&actions, hlvtest::LifeLine(), 4);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // Only the server holds the writing end now: its end is the pipe's.
        close(word[1]);
        word[1] = -1;
        if (rc != 0) {
            pid_ = -1;
            throw std::system_error(rc, std::generic_category(), "cannot start " + args[0]);
        }
        bool late = false;
        const std::string said = ReadWord(word[0], late);
        const std::string digits = said.substr(0, said.size() - 1);
        const bool whole = !said.empty() && said.back() == '\n';
        if (whole && !digits.empty() && digits.size() <= 5 &&
            digits.find_first_not_of("0123456789") == std::string::npos && std::stoi(digits) > 0 &&
            std::stoi(digits) <= 65535) {
            port_ = std::stoi(digits);
            return;
        }
        const pid_t pid = pid_;
        const int status = Reap();
        std::string why;
        if (whole)
            why = "told \"" + digits + "\" for its port";
        else if (late)
            why = "told no port within " + std::to_string(hlvtest::WaitBound.count()) + " minutes";
        else if (WIFEXITED(status))
            why = "exited with status " + std::to_string(WEXITSTATUS(status)) + " before telling its port";
        else
            why = "ended by signal " + std::to_string(WTERMSIG(status)) + " before telling its port";
        throw std::runtime_error("server " + args[0] + " (process " + std::to_string(pid) + ") " + why +
                                 "; its output:\n" + Output(output));
    }

private:
    // What the server wrote up to its first newline (included), its end or
    // hlvtest::WaitBound (late), whichever comes first.
    static std::string ReadWord(int fd, bool& late)
    {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + hlvtest::WaitBound;
        std::string said;
        while (said.empty() || said.back() != '\n') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) {
                late = true;
                break;
            }
            pollfd p{fd, POLLIN, 0};
            const int n = poll(&p, 1, static_cast<int>(left));
            if (n == 0 || (n < 0 && errno == EINTR))
                continue;
            if (n < 0)
                throw std::system_error(errno, std::generic_category(), "cannot wait for the server's port");
            char c;
            const ssize_t r = read(fd, &c, 1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            said += c;
        }
        return said;
    }

    static std::string Output(int fd)
    {
        std::string all;
        char buf[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = pread(fd, buf, sizeof buf, at)) > 0) {
            all.append(buf, static_cast<size_t>(n));
            at += n;
        }
        return all;
    }

    // Kills the server and answers its wait status (0 when none ran).
    int Reap()
    {
        int status = 0;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        return status;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

// pyftpdlib with user "u", password "p" and write rights on root. A throttled
// server moves data at bytesPerSecond, so a test can stop it in mid-transfer; with
// refuseEmptyList it answers the name list of an empty folder with
// "550 No files found." as some servers do.
class OwnFtpServer : public ServerProcess {
public:
    explicit OwnFtpServer(const std::string& root, bool throttled = false, bool refuseEmptyList = false,
                          int bytesPerSecond = 256 * 1024)
    {
        static const char* script = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
from announce_port import announce
root, throttled, refuse = sys.argv[1], sys.argv[2] == "1", sys.argv[3] == "1"
rate = int(sys.argv[4])
auth = DummyAuthorizer()
auth.add_user("u", "p", root, perm="elradfmwMT")
class Handler(FTPHandler):
    def ftp_NLST(self, path):
        if refuse and self.fs.isdir(path) and not self.fs.listdir(path):
            self.respond("550 No files found.")
            return
        return FTPHandler.ftp_NLST(self, path)
handler = Handler
handler.authorizer = auth
if throttled:
    ThrottledDTPHandler.read_limit = rate
    ThrottledDTPHandler.write_limit = rate
    handler.dtp_handler = ThrottledDTPHandler
server = FTPServer(("127.0.0.1", 0), handler)
announce(server.socket)
server.serve_forever()
)PY";
        Start({"/usr/bin/python3", "-c", script, root, throttled ? "1" : "0",
               refuseEmptyList ? "1" : "0", std::to_string(bytesPerSecond)});
    }
};

// pyftpdlib as OwnFtpServer's, slow to answer: its greeting comes after
// greetSeconds of real time (for each connection) and its answer to CWD after
// cwdSeconds.
class SlowFtpServer : public ServerProcess {
public:
    SlowFtpServer(const std::string& root, double greetSeconds, double cwdSeconds)
    {
        static const char* script = R"PY(
import sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
from announce_port import announce
root, greet, cwd = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
auth = DummyAuthorizer()
auth.add_user("u", "p", root, perm="elradfmwMT")
class Handler(FTPHandler):
    def handle(self):
        time.sleep(greet)
        return FTPHandler.handle(self)
    def ftp_CWD(self, path):
        time.sleep(cwd)
        return FTPHandler.ftp_CWD(self, path)
Handler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), Handler)
announce(server.socket)
server.serve_forever()
)PY";
        Start({"/usr/bin/python3", "-c", script, root, std::to_string(greetSeconds),
               std::to_string(cwdSeconds)});
    }
};

// pyftpdlib as OwnFtpServer's, one process for all sessions, scripted at
// points of a transfer:
// - swaps: after the k-th whole RETR of a file whose name ends with Suffix
//   (under any name a rename gave it), its bytes become those of the local
//   file Bytes, in place, its time of change kept to the nanosecond: a change
//   within the second its stamp shows;
// - stopOnRename: at the first RNFR of a name beginning with it, the test
//   process gets SIGTERM, and the rename is answered only once the signal was
//   taken;
// - dropOn, a command and the start of a name ("RNTO x", "DELE x", "STOR x"):
//   at the first such command (RNTO: to such a name), the server carries it
//   out (or, without carryOut, does not; a STOR never) and drops the control
//   connection without a reply: an answer lost; with answer, it sends that
//   reply instead and the session goes on ("550 ...": a refusal, whatever
//   was done).
class ScriptedFtpServer : public ServerProcess {
public:
    struct Swap {
        std::string Suffix;
        int After = 1;
        std::string Bytes;
    };
    ScriptedFtpServer(const std::string& root, const std::vector<Swap>& swaps, const std::string& stopOnRename = "",
                      const std::string& dropOn = "", bool carryOut = true, const std::string& answer = "")
    {
        static const char* script = R"PY(
import os, signal, sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
from announce_port import announce
root, stop, drop, carry, answer = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1", sys.argv[5]
swaps = []
for a in sys.argv[6:]:
    suffix, after, path = a.split("|")
    swaps.append({"suffix": suffix, "after": int(after), "path": path, "seen": 0})
auth = DummyAuthorizer()
auth.add_user("u", "p", root, perm="elradfmwMT")
def pending(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("ShdPnd:"):
                return int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1))
    return 0
class Handler(FTPHandler):
    # A file sent with sendfile() lends its pages to the socket until the
    # peer reads them: bytes changed in place after the send would still
    # reach the peer of the send before.
    use_sendfile = False
    def on_file_sent(self, file):
        for s in swaps:
            if os.path.basename(file).endswith(s["suffix"]):
                s["seen"] += 1
                if s["seen"] == s["after"]:
                    st = os.stat(file)
                    with open(s["path"], "rb") as f:
                        data = f.read()
                    with open(file, "r+b") as f:
                        f.write(data)
                        f.truncate()
                    os.utime(file, ns=(st.st_atime_ns, st.st_mtime_ns))
    def ftp_RNFR(self, path):
        global stop
        if stop and os.path.basename(path).startswith(stop):
            stop = ""
            os.kill(os.getppid(), signal.SIGTERM)
            while pending(os.getppid()):
                time.sleep(0.001)
        return FTPHandler.ftp_RNFR(self, path)
    def dropped(self, command, path, work):
        global drop
        if not drop or drop.split(" ", 1)[0] != command or not os.path.basename(path).startswith(drop.split(" ", 1)[1]):
            return False
        drop = ""
        if carry:
            work()
        if answer:
            self.respond(answer)
        else:
            self.close()
        return True
    def ftp_RNTO(self, path):
        src = self._rnfr
        if src and self.dropped("RNTO", path, lambda: self.fs.rename(src, path)):
            self._rnfr = None
            return
        return FTPHandler.ftp_RNTO(self, path)
    def ftp_DELE(self, path):
        if self.dropped("DELE", path, lambda: self.fs.remove(path)):
            return
        return FTPHandler.ftp_DELE(self, path)
    def ftp_STOR(self, path, mode="w"):
        if self.dropped("STOR", path, lambda: None):
            return
        return FTPHandler.ftp_STOR(self, path, mode)
Handler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), Handler)
announce(server.socket)
server.serve_forever()
)PY";
        std::vector<std::string> args{"/usr/bin/python3", "-c", script, root, stopOnRename, dropOn,
                                      carryOut ? "1" : "0", answer};
        for (const Swap& s : swaps)
            args.push_back(s.Suffix + "|" + std::to_string(s.After) + "|" + s.Bytes);
        Start(args);
    }
};

// Answers every GET with status `status` and body "ok", and appends the raw
// request head to `logFile`.
class RecordingHttpServer : public ServerProcess {
public:
    RecordingHttpServer(const std::string& logFile, int status)
    {
        static const char* script = R"PY(
import socket, sys
from announce_port import announce
log, status = sys.argv[1], int(sys.argv[2])
srv = socket.socket()
srv.bind(("127.0.0.1", 0))
srv.listen(5)
announce(srv)
while True:
    c, _ = srv.accept()
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = c.recv(4096)
        if not chunk:
            break
        data += chunk
    if data:
        with open(log, "ab") as f:
            f.write(data)
        reason = b"OK" if status == 200 else b"Not Found"
        try:
            c.sendall(b"HTTP/1.0 %d %s\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nok" % (status, reason))
        except OSError:
            pass
    c.close()
)PY";
        Start({"/usr/bin/python3", "-c", script, logFile, std::to_string(status)});
    }
};

}  // namespace nettest
