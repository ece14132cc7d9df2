/*
 * Starts and watches child processes with posix_spawnp, after splitting Windows-style command
 * lines, and holds the program's own arguments and its stop-signal pipe. A TChildProcess goes from
 * unstarted (pid_ -1) to running after Start, and to finished once GetExitCode, Terminate or
 * WaitFor reaps it; the reaped status is cached because the pid may be reused afterwards. The
 * argument list comes from SetCommandLine or, on the first ParamCount or ParamStr, from /proc,
 * both under one mutex. CatchStopSignals installs a handler that only writes the signal number to
 * a pipe, which TakeStopSignal drains and StopSignalPending only peeks at.
 */
#include "platform/rtl/Process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

extern char** environ;

// An empty path is false before any system call; stat follows links, and access checks execute
// permission for the real user.
bool IsExecutableFile(const std::string& path)
{
    const std::string disk = Cp1250ToUtf8(path);
    struct stat st;
    return !path.empty() && ::stat(disk.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
           ::access(disk.c_str(), X_OK) == 0;
}

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && blank(line[i]))
        ++i;
    if (i >= n)
        return args;
    // The program name: quotes group, backslashes are plain.
    std::string program;
    // Only one leading quoted span is grouped, then the word runs on to the next blank: "C:\x y"z
    // gives the program C:\x yz.
    if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            program += line[i++];
        if (i < n)
            ++i;
    }
    while (i < n && !blank(line[i]))
        program += line[i++];
    args.push_back(program);
    while (true) {
        while (i < n && blank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !blank(line[i]))) {
            // A run of k backslashes before a quote yields k/2 backslashes and, when k is odd, a
            // literal quote; elsewhere all k stay. Three backslashes then a quote give one
            // backslash and a quote.
            if (line[i] == '\\') {
                size_t k = 0;
                while (i < n && line[i] == '\\') {
                    ++k;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    arg.append(k / 2, '\\');
                    if (k % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(k, '\\');
                }
            } else if (line[i] == '"') {
                // Inside quotes a doubled quote is one literal quote and quoting goes on;
                // otherwise a quote only toggles quoting, so "" alone makes an empty argument.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

TChildProcess::~TChildProcess()
{
    // A running child is reaped by a detached thread, since waitpid blocks until it ends; a
    // finished one was reaped already.
    if (pid_ > 0 && !finished_) {
        // Reap it when it ends, so no zombie is left behind.
        const pid_t pid = pid_;
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    }
}

bool TChildProcess::Start(const std::string& commandLine, const std::string& workingDir,
                          bool showWindow)
{
    const std::vector<std::string> argv = SplitCommandLine(commandLine);
    if (argv.empty() || argv[0].empty()) {
        SetLastError(ENOENT);
        return false;
    }
    return Start(argv, workingDir, showWindow);
}

bool TChildProcess::Start(const std::vector<std::string>& argv, const std::string& workingDir,
                          bool /*showWindow*/)
{
    // A child still running must not be replaced, or this object could never reap it.
    if (pid_ > 0 && !finished_) {
        SetLastError(EBUSY);
        return false;
    }
    if (argv.empty()) {
        SetLastError(ENOENT);
        return false;
    }
    // cargv points into disk, so disk must live until posix_spawnp returns; the list ends with the
    // null entry exec requires.
    std::vector<std::string> disk;
    disk.reserve(argv.size());
    for (const std::string& a : argv)
        disk.push_back(Cp1250ToUtf8(a));
    std::vector<char*> cargv;
    for (std::string& a : disk)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    // The posix_spawn calls return their error instead of setting errno, so rc is what is
    // reported.
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0) {
        SetLastError(rc);
        return false;
    }
    // The child reads nothing from us, as a program started without a console.
    rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Nothing else of ours reaches the child: a descriptor opened without
    // close-on-exec here or in a library (a socket, a lock file) would stay
    // open, and held, for as long as the child runs.
    if (rc == 0)
        rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const std::string dir = Cp1250ToUtf8(workingDir);
    if (rc == 0 && !workingDir.empty())
        rc = posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    if (rc == 0)
        rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(rc);
        return false;
    }
    // Only a successful spawn replaces the state, clearing any earlier child's cached result.
    pid_ = pid;
    finished_ = false;
    exitCode_ = STILL_ACTIVE;
    return true;
}

bool TChildProcess::GetExitCode(uint32_t& code)
{
    if (pid_ <= 0) {
        SetLastError(ESRCH);
        return false;
    }
    if (!finished_) {
        int status = 0;
        // WNOHANG returns 0 while the child runs; once it returns the pid the child is gone, so
        // the status is kept and waitpid is not called again.
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            finished_ = true;
            // A normal exit gives its code of 0 to 255; a signal gives 128 plus its number, so
            // SIGKILL (9) gives 137.
            if (WIFEXITED(status))
                exitCode_ = static_cast<uint32_t>(WEXITSTATUS(status));
            else if (WIFSIGNALED(status))
                exitCode_ = 128u + static_cast<uint32_t>(WTERMSIG(status));
        } else if (r < 0) {
            SetLastError(errno);
            return false;
        }
    }
    code = finished_ ? exitCode_ : STILL_ACTIVE;
    return true;
}

bool TChildProcess::Terminate(uint32_t exitCode)
{
    if (pid_ <= 0 || finished_) {
        SetLastError(pid_ <= 0 ? ESRCH : EACCES);
        return false;
    }
    // ESRCH means the process ended but is not yet reaped, which still counts as success; the
    // waitpid below collects it.
    if (::kill(pid_, SIGKILL) != 0 && errno != ESRCH) {
        SetLastError(errno);
        return false;
    }
    ::waitpid(pid_, nullptr, 0);
    finished_ = true;
    exitCode_ = exitCode;
    return true;
}

bool TChildProcess::WaitFor(int timeoutMs)
{
    // Polls every 5 ms against the monotonic clock; a negative timeout waits for ever and 0 checks
    // once.
    const auto start = std::chrono::steady_clock::now();
    while (true) {
        uint32_t code;
        if (!GetExitCode(code))
            return false;
        // finished_ covers a Terminate code equal to STILL_ACTIVE.
        if (code != STILL_ACTIVE || finished_)
            return true;
        if (timeoutMs >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ------------------------------------------------------------ command line

namespace {
std::mutex gArgsMutex;
bool gArgsSet = false;
std::vector<std::string> gArgs;  // CP1250, index 0 the program as given

void LoadArgs()
{
    if (gArgsSet)
        return;
    // Set before reading, so a failed read is not retried and leaves the list empty.
    gArgsSet = true;
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::string data;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        data.append(buf, static_cast<size_t>(n));
    ::close(fd);
    // The data is NUL-separated with a trailing NUL: prog, NUL, -x, NUL gives prog and -x, and the
    // last NUL ends the loop without an empty entry.
    size_t i = 0;
    while (i < data.size()) {
        size_t j = data.find('\0', i);
        if (j == std::string::npos)
            j = data.size();
        gArgs.push_back(Utf8ToCp1250(data.substr(i, j - i)));
        i = j + 1;
    }
}
}  // namespace

void SetCommandLine(int argc, char** argv)
{
    std::lock_guard<std::mutex> lock(gArgsMutex);
    gArgs.clear();
    for (int i = 0; i < argc; ++i)
        gArgs.push_back(Utf8ToCp1250(argv[i] ? argv[i] : ""));
    gArgsSet = true;
}

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

int gStopPipe[2] = {-1, -1};

// Only what is safe in a signal handler: one write, errno kept.
void NoteStopSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // The write end is non-blocking, so a full pipe makes this write fail rather than stall the
    // handler.
    [[maybe_unused]] const ssize_t written = ::write(gStopPipe[1], &number, 1);
    errno = saved;
}

}  // namespace

int CatchStopSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(gStopPipe, O_NONBLOCK | O_CLOEXEC) != 0)
            RaiseLastOSError("pipe2");
        struct sigaction action {};
        action.sa_handler = NoteStopSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            if (::sigaction(signal, &action, nullptr) != 0)
                RaiseLastOSError("sigaction");
    });
    return gStopPipe[0];
}

std::string TakeStopSignal()
{
    std::string name;
    unsigned char number;
    // Reads until the non-blocking pipe is empty, keeping the first signal's name (sigabbrev_np
    // gives TERM for SIGTERM); before CatchStopSignals the end is -1 and the result empty.
    while (gStopPipe[0] >= 0 && ::read(gStopPipe[0], &number, 1) == 1)
        if (name.empty())
            name = std::string("SIG") + ::sigabbrev_np(number);
    return name;
}

bool StopSignalPending()
{
    if (gStopPipe[0] < 0)
        return false;
    pollfd fd{gStopPipe[0], POLLIN, 0};
    // A zero timeout only peeks: nothing is read, so the note stays for TakeStopSignal.
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

int ParamCount()
{
    std::lock_guard<std::mutex> lock(gArgsMutex);
    LoadArgs();
    return gArgs.empty() ? 0 : static_cast<int>(gArgs.size()) - 1;
}

std::string ParamStr(int index)
{
    if (index == 0) {
        // The executable's path wins for index 0; the stored first argument is used only when that
        // path is empty.
        const std::string exe = GetModuleFileName();
        if (!exe.empty())
            return exe;
    }
    std::lock_guard<std::mutex> lock(gArgsMutex);
    LoadArgs();
    if (index < 0 || index >= static_cast<int>(gArgs.size()))
        return std::string();
    return gArgs[index];
}
