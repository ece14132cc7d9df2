/*
 * Implements an in-process event on a mutex and condition variable, and cross-process locks on
 * flock. TFileLock holds a non-blocking exclusive lock on an existing file while it lives.
 * TNamedMutex keeps a shared lock on a named file to show other holders it exists, and takes
 * ownership through an exclusive lock on a companion ".owner" file, counted so one holder may
 * acquire it repeatedly.
 */
#include "platform/rtl/SyncObjs.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

void TEvent::SetEvent()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signaled_ = true;
    }
    // Notified after the lock is dropped; a manual-reset event wakes every waiter, an auto-reset
    // one a single waiter, which then clears the flag.
    if (manualReset_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void TEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ = false;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [this] { return signaled_; };
    // The predicate rechecks signaled_, so a spurious wake-up does not return early.
    if (timeoutMs == INFINITE)
        cv_.wait(lock, ready);
    else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return wrTimeout;
    if (!manualReset_)
        signaled_ = false;
    return wrSignaled;
}

namespace {
std::string MutexFolder()
{
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder is used only when set, non-empty and writable by this process.
    if (run && *run && access(run, W_OK) == 0)
        return IncludeTrailingPathDelimiter(Utf8ToCp1250(run));
    return GetTempPath();
}

std::string SafeName(const std::string& name)
{
    std::string s = name;
    // Slashes, backslashes and control characters become '_' so the name stays one file in that
    // folder: "a/b" gives "a_b".
    for (char& c : s)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ')
            c = '_';
    return s;
}
}  // namespace

TFileLock::TFileLock(const std::string& path)
{
    const std::string disk = Cp1250ToUtf8(path);
    const int fd = ::open(disk.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        SetLastError(errno);
        ::close(fd);
        return;
    }
    // Deleted by its last holder before the lock was had: another may make
    // and lock a new one under the path.
    struct stat locked, named;
    // The inode locked must still be the one at the path; otherwise it is reported as held, with
    // EWOULDBLOCK.
    if (::fstat(fd, &locked) != 0 || ::stat(disk.c_str(), &named) != 0 || locked.st_dev != named.st_dev ||
        locked.st_ino != named.st_ino) {
        SetLastError(EWOULDBLOCK);
        ::close(fd);
        return;
    }
    fd_ = fd;
}

TFileLock::~TFileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

TNamedMutex::TNamedMutex(const std::string& name, bool initialOwner)
{
    path_ = MutexFolder() + "hlv-mutex-" + SafeName(name) + ".lock";
    fd_ = ::open(Cp1250ToUtf8(path_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        SetLastError(errno);
        return;
    }
    // Another live holder keeps a shared lock on the file.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        alreadyExists_ = true;
    ::flock(fd_, LOCK_SH);
    // The shared lock taken just before, converting any exclusive one, lets later openers see this
    // holder; Acquire(0) then tries ownership once without waiting.
    if (initialOwner)
        Acquire(0);
}

TNamedMutex::~TNamedMutex()
{
    while (owned_ > 0)
        Release();
    if (ownerFd_ >= 0)
        ::close(ownerFd_);
    if (fd_ >= 0)
        ::close(fd_);
}

TWaitResult TNamedMutex::Acquire(uint32_t timeoutMs)
{
    if (fd_ < 0)
        return wrError;
    if (owned_ > 0) {
        ++owned_;
        return wrSignaled;
    }
    // flock locks belong to the open file, so two objects of one name in one process still exclude
    // each other.
    if (ownerFd_ < 0) {
        ownerFd_ = ::open(Cp1250ToUtf8(path_ + ".owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (ownerFd_ < 0) {
            SetLastError(errno);
            return wrError;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    // Polls every 5 ms; EINTR counts as busy, any other error fails.
    while (::flock(ownerFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            SetLastError(errno);
            return wrError;
        }
        if (timeoutMs != INFINITE &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return wrTimeout;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    owned_ = 1;
    return wrSignaled;
}

void TNamedMutex::Release()
{
    if (owned_ <= 0)
        return;
    // Only the last Release unlocks; the owner file stays open for the next Acquire.
    if (--owned_ == 0)
        ::flock(ownerFd_, LOCK_UN);
}

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

uint32_t GetCurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}
