#pragma once
// Child processes and the program's own command line.

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

// The exit code a running process reads as, as on Windows.
constexpr uint32_t STILL_ACTIVE = 259;

// One child process. Start it, poll its exit code, terminate it. The
// destructor neither waits for nor kills a running child; it is reaped later.
class TChildProcess {
public:
    TChildProcess() = default;
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts a Windows-style command line: the program and arguments split by
    // the Windows rules (blanks separate, "..." groups, \" is a quote). A
    // program without a folder is looked up in PATH. The working folder may
    // be empty (the current one). Showing a window means nothing here.
    // False when the process cannot be started (GetLastError tells why).
    bool Start(const std::string& commandLine, const std::string& workingDir,
               bool showWindow = false);
    // The same with the arguments given one by one, so any text passes whole.
    bool Start(const std::vector<std::string>& argv, const std::string& workingDir,
               bool showWindow = false);

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // STILL_ACTIVE while the process runs; then its exit status (128 + the
    // signal number when a signal ended it, or the code given to Terminate).
    // False when nothing was started.
    bool GetExitCode(uint32_t& code);
    // Kills the process and waits for it; its exit code becomes exitCode.
    bool Terminate(uint32_t exitCode);
    // Waits up to timeoutMs (-1: for ever); true when the process ended.
    bool WaitFor(int timeoutMs);

private:
    pid_t pid_ = -1;
    bool finished_ = false;
    uint32_t exitCode_ = 0;
};

// A file a process can be started from: an existing non-folder the user may
// execute (what a name ending ".exe" says on Windows).
bool IsExecutableFile(const std::string& path);

// Splits a command line by the Windows rules (as CommandLineToArgvW).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The program's command line. main calls SetCommandLine once; without it the
// line is read from the system. ParamStr(0) is the executable's full path.
void SetCommandLine(int argc, char** argv);
// A write past the process's file-size limit then fails with its error
// (EFBIG), which the caller reports, instead of ending the process: an
// unattended program must not die in the middle of its work.
void IgnoreFileSizeLimitSignal();
// From this call on SIGTERM, SIGINT and SIGHUP no longer end the process at
// once: the handler only notes the signal in a pipe, whose reading end this
// returns (non-blocking), so that the program ends between two of its steps.
// Later calls return the same end.
int CatchStopSignals();
// The name of a stop signal noted and not yet taken ("SIGTERM"), or empty;
// every one noted so far is taken.
std::string TakeStopSignal();
// Whether a stop signal is noted and not yet taken; it stays noted. A long
// job asks between its steps and ends early, leaving the signal to its owner.
bool StopSignalPending();
int ParamCount();
std::string ParamStr(int index);  // CP1250; empty past the end
