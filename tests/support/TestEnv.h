#pragma once
// What the tests know of the services scripts/test.sh starts.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hlvtest {

// The value of an environment variable set by scripts/services.sh; throws an
// error naming the service when it is missing, so the test fails with it.
std::string RequireEnv(const char *name, const char *service);

// The psql command that runs an SQL script on a database of the test server
// as the user given, each of Variables ("name=value") set for it; quiet, it
// stops at the first error.
std::string PsqlScript(const std::string &Database, const std::string &User, const std::string &Script,
                       const std::vector<std::string> &Variables = {});

struct FtpServer {
  std::string Host;
  int Port = 0;
  std::string User;
  std::string Password;
  std::string Root;  // the server's folder on this machine
  std::string Log;   // the server's command log
};
FtpServer TestFtpServer();

// How long a test waits for a condition before it fails: far past what the
// busiest machine needs, well within a test's time-out.
inline constexpr std::chrono::minutes WaitBound{2};

// Polls Condition every few milliseconds until it holds (true) or WaitBound
// has passed on a clock no clock change moves (false).
bool WaitUntil(const std::function<bool()> &Condition);

// A folder of its own for one test, removed with the object.
class TempDir {
public:
  TempDir();
  // One whose path leaves Room bytes for the names inside it within a Unix
  // socket's path (107 bytes): in the temporary folder when that is short
  // enough, else in the test run's own (HLV_TEST_TMPDIR, which the services
  // set; /tmp without them).
  explicit TempDir(size_t Room);
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &Path() const { return path_; }

private:
  std::string path_;
};

// Sets an environment variable for the object's lifetime, or takes it away
// (the name alone); the value it had before (or its absence) comes back with
// the object.
class EnvOverride {
public:
  EnvOverride(const char *name, const std::string &value);
  explicit EnvOverride(const char *name);
  ~EnvOverride();
  EnvOverride(const EnvOverride &) = delete;
  EnvOverride &operator=(const EnvOverride &) = delete;

private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// The reading end of a pipe whose writing end only this test process holds
// (and a copy it forks, until that ends): it reads the pipe's end once the
// process has ended, however it ended, a kill included. A server a test
// starts as its child watches it, so it ends with the run.
int LifeLine();

// A command (of /bin/sh) run once this test process has ended, however it
// ended: it stops what a test started outside itself, such as a server of
// its own, which would outlive the run. Its watch (scripts/when-run-ends.sh)
// is out of reach of a kill of the run's process group or of its process
// tree, as ctest ends a test at its time-out. The object going first means
// the test stopped that itself: the command is dropped.
class WhenTheRunEnds {
public:
  explicit WhenTheRunEnds(const std::string &Command);
  ~WhenTheRunEnds();
  WhenTheRunEnds(const WhenTheRunEnds &) = delete;
  WhenTheRunEnds &operator=(const WhenTheRunEnds &) = delete;

private:
  // This end of the watch's line.
  int line_ = -1;
};

// Runs Work in a child process whose address space may grow by no more than
// Headroom bytes, so a reader that trusts a huge size fails there instead of
// taking the machine's memory. Answers Work's result, 100 when it raised,
// or 128 plus the signal that ended the child.
int RunWithMemoryCap(size_t Headroom, const std::function<int()> &Work);

}  // namespace hlvtest
