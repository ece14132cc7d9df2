#pragma once
// Servers a test starts and stops itself: a pyftpdlib instance on a free
// 127.0.0.1 port (for a server that goes away mid-session) and a small HTTP
// server that records each request it receives.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace nettest {

inline int FreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

inline bool Accepts(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// A child process listening on Port, killed by Stop or the destructor.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    int Port = 0;

    void Start(const std::vector<std::string>& args)
    {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The servers' chatter would drown the test output.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&pid_, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (rc != 0)
            throw std::runtime_error("cannot start " + args[0]);
        for (int i = 0; i < 200 && !Accepts(Port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!Accepts(Port))
            throw std::runtime_error("server did not come up on port " + std::to_string(Port));
    }

    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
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
        Port = FreePort();
        static const char* script = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
port, root, throttled, refuse = int(sys.argv[1]), sys.argv[2], sys.argv[3] == "1", sys.argv[4] == "1"
rate = int(sys.argv[5])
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
FTPServer(("127.0.0.1", port), handler).serve_forever()
)PY";
        Start({"/usr/bin/python3", "-c", script, std::to_string(Port), root, throttled ? "1" : "0",
               refuseEmptyList ? "1" : "0", std::to_string(bytesPerSecond)});
    }
};

// pyftpdlib as OwnFtpServer's, slow to answer: its greeting comes after
// greetSeconds of real time (for each connection, the start's own probe
// included) and its answer to CWD after cwdSeconds.
class SlowFtpServer : public ServerProcess {
public:
    SlowFtpServer(const std::string& root, double greetSeconds, double cwdSeconds)
    {
        Port = FreePort();
        static const char* script = R"PY(
import sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
port, root, greet, cwd = int(sys.argv[1]), sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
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
FTPServer(("127.0.0.1", port), Handler).serve_forever()
)PY";
        Start({"/usr/bin/python3", "-c", script, std::to_string(Port), root, std::to_string(greetSeconds),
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
// - dropOn, a command and the start of a name ("RNTO x", "DELE x"): at the
//   first such command (RNTO: to such a name), the server carries it out (or,
//   without carryOut, does not) and drops the control connection without a
//   reply: an answer lost.
class ScriptedFtpServer : public ServerProcess {
public:
    struct Swap {
        std::string Suffix;
        int After = 1;
        std::string Bytes;
    };
    ScriptedFtpServer(const std::string& root, const std::vector<Swap>& swaps, const std::string& stopOnRename = "",
                      const std::string& dropOn = "", bool carryOut = true)
    {
        Port = FreePort();
        static const char* script = R"PY(
import os, signal, sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
port, root, stop, drop, carry = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5] == "1"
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
Handler.authorizer = auth
FTPServer(("127.0.0.1", port), Handler).serve_forever()
)PY";
        std::vector<std::string> args{"/usr/bin/python3", "-c", script, std::to_string(Port), root, stopOnRename,
                                      dropOn, carryOut ? "1" : "0"};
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
        Port = FreePort();
        static const char* script = R"PY(
import socket, sys
port, log, status = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", port))
srv.listen(5)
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
        Start({"/usr/bin/python3", "-c", script, std::to_string(Port), logFile, std::to_string(status)});
    }
};

}  // namespace nettest
