#include "tests/support/TestEnv.h"

#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace hlvtest {

std::string RequireEnv(const char *name, const char *service) {
  const char *value = std::getenv(name);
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
  for (const std::string &V : Variables) {
    const size_t Eq = V.find('=');
    Command += " -v " + V.substr(0, Eq) + "='" + V.substr(Eq + 1) + "'";
  }
  return Command + " -f '" + Script + "' >/dev/null";
}

FtpServer TestFtpServer() {
  FtpServer s;
  s.Host = RequireEnv("HLV_TEST_FTP_HOST", "FTP server");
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
    if (std::chrono::steady_clock::now() > End) return Condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

namespace {

std::string MadeFolder(const std::filesystem::path &parent) {
  std::string pattern = (parent / "hlvtest.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  return pattern;
}

}  // namespace

TempDir::TempDir() : path_(MadeFolder(std::filesystem::temp_directory_path())) {}

TempDir::TempDir(size_t Room) {
  constexpr size_t SocketPath = sizeof(sockaddr_un::sun_path) - 1;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  const bool fits = (temp / "hlvtest.XXXXXX").string().size() + 1 + Room <= SocketPath;
  path_ = MadeFolder(fits ? temp : std::filesystem::path("/tmp"));
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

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

int RunWithMemoryCap(size_t Headroom, const std::function<int()> &Work) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + Headroom;
    const rlimit limit{cap, cap};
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
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace hlvtest
