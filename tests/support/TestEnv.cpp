/*
 * Backs the helpers the header declares: service settings read from variables that scripts/test.sh
 * sets, psql command lines, polling with a bound, and objects that undo their own work when
 * destroyed (a folder removed, a variable restored, a shell command dropped). LifeLine and
 * WhenTheRunEnds tie processes outside the test to this process's life, one through a pipe and one
 * through a socket to a spawned watch. RunWithMemoryCap runs a job in a forked child under an
 * address-space limit and hands back its exit code.
 */
#include "tests/support/TestEnv.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

// Handed to posix_spawn, so the watch gets this process's environment.
extern char **environ;

namespace hlvtest {

std::string RequireEnv(const char *name, const char *service) {
  const char *value = std::getenv(name);
  // An empty value counts as missing, the same as an unset one.
  if (value == nullptr || *value == '\0')
    throw std::runtime_error(std::string("service not available: ") + service + " (" + name +
                             " is not set; run the tests through scripts/test.sh)");
  return value;
}

std::string PsqlScript(const std::string &Database, const std::string &User, const std::string &Script,
                       const std::vector<std::string> &Variables) {
  std::string Command = "/usr/lib/postgresql/15/bin/psql -q -v ON_ERROR_STOP=1 -h '" +
                        RequireEnv("HLV_TEST_PGHOST", "PostgreSQL") + "' -p " +
                        RequireEnv("HLV_TEST_PGPORT", "PostgreSQL") + " -U " + User + " -d " + Database;
  // Each "name=value" becomes a psql -v option: "schema=x" gives -v schema='x'.
  for (const std::string &V : Variables) {
    const size_t Eq = V.find('=');
    Command += " -v " + V.substr(0, Eq) + "='" + V.substr(Eq + 1) + "'";
  }
  return Command + " -f '" + Script + "' >/dev/null";
}

FtpServer TestFtpServer() {
  FtpServer s;
  s.Host = RequireEnv("HLV_TEST_FTP_HOST", "FTP server");
  // std::stoi throws on a port that is not a number, so the test fails there as well.
  s.Port = std::stoi(RequireEnv("HLV_TEST_FTP_PORT", "FTP server"));
  s.User = RequireEnv("HLV_TEST_FTP_USER", "FTP server");
  s.Password = RequireEnv("HLV_TEST_FTP_PASSWORD", "FTP server");
  s.Root = RequireEnv("HLV_TEST_FTP_ROOT", "FTP server");
  s.Log = RequireEnv("HLV_TEST_FTP_LOG", "FTP server");
  return s;
}

bool WaitUntil(const std::function<bool()> &Condition) {
  const auto End = std::chrono::steady_clock::now() + WaitBound;
  while (!Condition()) {
    // Past the bound the condition is checked once more, so one that came true during the last 2
    // ms sleep still counts.
    if (std::chrono::steady_clock::now() > End) return Condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

namespace {

std::string MadeFolder(const std::filesystem::path &parent) {
  std::string pattern = (parent / "hlvtest.XXXXXX").string();
  // mkdtemp replaces XXXXXX in place, so the pattern string becomes the new folder's path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  return pattern;
}

}  // namespace

TempDir::TempDir() : path_(MadeFolder(std::filesystem::temp_directory_path())) {}

TempDir::TempDir(size_t Room) {
  // sun_path is 108 bytes on Linux, one of them kept for the terminating NUL. With the temporary
  // folder at /tmp, "/tmp/hlvtest.XXXXXX" is 19 characters, and 19 + 1 for the separator + Room
  // must stay within 107, so Room may be at most 87.
  constexpr size_t SocketPath = sizeof(sockaddr_un::sun_path) - 1;
  const auto fits = [&](const std::filesystem::path &parent) {
    return (parent / "hlvtest.XXXXXX").string().size() + 1 + Room <= SocketPath;
  };
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  if (fits(temp)) {
    path_ = MadeFolder(temp);
    return;
  }
  // The run's own temporary folder, short by design, where the services give
  // one: a folder left by a killed test goes with them.
  const char *run = std::getenv("HLV_TEST_TMPDIR");
  if (run == nullptr || *run == '\0') {
    // Without a run folder, /tmp is used without checking whether it fits.
    path_ = MadeFolder("/tmp");
    return;
  }
  if (!fits(run))
    throw std::runtime_error(std::string("the test run's temporary folder ") + run + " leaves no room for " +
                             std::to_string(Room) + " bytes of socket names");
  path_ = MadeFolder(run);
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
  // stays behind.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The delegated constructor records the old value and unsets it first; the new value is set after
// that.
EnvOverride::EnvOverride(const char *name, const std::string &value) : EnvOverride(name) {
  setenv(name, value.c_str(), 1);
}

EnvOverride::EnvOverride(const char *name) : name_(name) {
  const char *old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  unsetenv(name);
}

EnvOverride::~EnvOverride() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

int LifeLine() {
  // A static local, so the pipe is made only once, on the first call. Its writing end is never
  // stored or closed, and O_CLOEXEC keeps both ends out of programs that are exec'd.
  static const int ReadingEnd = [] {
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC) != 0)
      throw std::system_error(errno, std::generic_category(), "cannot make the test run's life line");
    // The writing end stays open for the life of the process: its close is
    // the process's end.
    return Ends[0];
  }();
  return ReadingEnd;
}

WhenTheRunEnds::WhenTheRunEnds(const std::string &Command) {
  // A socket, not a pipe: the word that drops the command cannot raise
  // SIGPIPE in the test should the watch be gone.
  int Line[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Line) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot make the line of the test run's end");
  line_ = Line[0];
  const char *Argv[] = {"/bin/sh", HLV_SOURCE_DIR "/scripts/when-run-ends.sh", "/bin/sh", "-c", Command.c_str(),
                        nullptr};
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The watch reads its end of the line as stdin.
  posix_spawn_file_actions_adddup2(&Actions, Line[1], 0);
  pid_t Pid = -1;
  const int Rc = posix_spawn(&Pid, Argv[0], &Actions, nullptr, const_cast<char **>(Argv), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // The parent's copy of the watch's end is closed, so only the watch holds it.
  close(Line[1]);
  int Status = 0;
  if (Rc == 0)
    while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
  // A posix_spawn failure returns an errno value; a script that exits nonzero is reported as
  // ECHILD.
  if (Rc != 0 || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
    close(line_);
    throw std::system_error(Rc != 0 ? Rc : ECHILD, std::generic_category(),
                            "cannot start the watch of the test run's end");
  }
}

WhenTheRunEnds::~WhenTheRunEnds() {
  // The newline tells the watch to drop the command. MSG_NOSIGNAL means a watch that is gone
  // cannot raise SIGPIPE, and the result of send is ignored.
  send(line_, "\n", 1, MSG_NOSIGNAL);
  close(line_);
}

int RunWithMemoryCap(size_t Headroom, const std::function<int()> &Work) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    // The first field of statm is the process size in pages, so 50000 pages of 4096 bytes give
    // 204800000 bytes, plus Headroom.
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + Headroom;
    const rlimit limit{cap, cap};
    // _exit skips atexit handlers and test teardown in the child; 101 means the limit could not be
    // set.
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(101);
    int result = 100;
    try {
      result = Work();
    } catch (...) {
    }
    _exit(result);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
  // A child killed by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace hlvtest
