#pragma once
// Critical sections, events, named mutexes and thread ids.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// Re-entrant, as on Windows: the owning thread may enter again.
class TCriticalSection {
public:
    void Acquire() { mutex_.lock(); }
    void Release() { mutex_.unlock(); }
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a critical section for a scope.
class TCriticalSectionLock {
public:
    explicit TCriticalSectionLock(TCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~TCriticalSectionLock() { cs_.Leave(); }
    TCriticalSectionLock(const TCriticalSectionLock&) = delete;
    TCriticalSectionLock& operator=(const TCriticalSectionLock&) = delete;

private:
    TCriticalSection& cs_;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A manual- or auto-reset event.
class TEvent {
public:
    explicit TEvent(bool manualReset = true, bool initialState = false)
        : manualReset_(manualReset), signaled_(initialState) {}
    void SetEvent();
    void ResetEvent();
    // timeoutMs 0xFFFFFFFF waits for ever.
    TWaitResult WaitFor(uint32_t timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool manualReset_;
    bool signaled_;
};

constexpr uint32_t INFINITE = 0xFFFFFFFF;

// A mutex named across processes: a lock file under $XDG_RUNTIME_DIR (else the
// temp folder). Creating it never blocks; it only fails when the lock file
// cannot be made, which Valid() tells (GetLastError says why).
// AlreadyExists() tells whether another process held it at creation.
class TNamedMutex {
public:
    // initialOwner: take it at once when free.
    explicit TNamedMutex(const std::string& name, bool initialOwner = false);
    ~TNamedMutex();
    TNamedMutex(const TNamedMutex&) = delete;
    TNamedMutex& operator=(const TNamedMutex&) = delete;

    bool Valid() const { return fd_ >= 0; }
    bool AlreadyExists() const { return alreadyExists_; }
    // Takes it, waiting up to timeoutMs (INFINITE for ever).
    TWaitResult Acquire(uint32_t timeoutMs = INFINITE);
    void Release();
    std::string LockPath() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;       // presence: shared lock while this object lives
    int ownerFd_ = -1;  // ownership: exclusive lock while acquired
    int owned_ = 0;
    bool alreadyExists_ = false;
};

// An exclusive advisory lock on a file or folder that exists, taken without
// waiting and held for the object's life, also against another holder in the
// same process. The system drops it when its process dies, so a killed
// holder leaves nothing locked. What is locked may be deleted while held;
// a lock taken on one that was deleted or replaced meanwhile is not had.
class TFileLock {
public:
    explicit TFileLock(const std::string& path);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // False when another holds it, the path no longer names what was locked
    // (both EWOULDBLOCK in GetLastError) or it cannot be opened.
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The calling thread's system-wide id.
uint32_t GetCurrentThreadId();
uint32_t GetCurrentProcessId();
