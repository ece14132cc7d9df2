#include "platform/rtl/SyncObjs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(SyncObjs, CriticalSectionIsReentrantAndExcludesOthers)
{
    TCriticalSection cs;
    cs.Enter();
    cs.Enter();  // the same thread again
    bool other = true;
    std::thread t([&] { other = cs.TryEnter(); });
    t.join();
    EXPECT_FALSE(other);
    cs.Leave();
    cs.Leave();

    long counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 10000; ++k) {
                TCriticalSectionLock lock(cs);
                ++counter;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(40000, counter);
}

TEST(SyncObjs, ThreadIdsDiffer)
{
    std::set<uint32_t> ids{GetCurrentThreadId()};
    std::thread t([&] { ids.insert(GetCurrentThreadId()); });
    t.join();
    EXPECT_EQ(2u, ids.size());
    EXPECT_EQ(static_cast<uint32_t>(getpid()), GetCurrentProcessId());
}

TEST(SyncObjs, EventWaits)
{
    TEvent manual(true, false);
    EXPECT_EQ(wrTimeout, manual.WaitFor(10));
    std::thread t([&] { manual.SetEvent(); });
    EXPECT_EQ(wrSignaled, manual.WaitFor(5000));
    t.join();
    EXPECT_EQ(wrSignaled, manual.WaitFor(0));  // stays set
    TEvent automatic(false, true);
    EXPECT_EQ(wrSignaled, automatic.WaitFor(0));
    EXPECT_EQ(wrTimeout, automatic.WaitFor(0));  // reset by the wait
}

TEST(SyncObjs, NamedMutexAcrossProcesses)
{
    hlvtest::TempDir dir;
    const hlvtest::EnvOverride runtime("XDG_RUNTIME_DIR", dir.Path());
    TNamedMutex first("Hlv2www");
    ASSERT_TRUE(first.Valid());
    EXPECT_FALSE(first.AlreadyExists());
    EXPECT_EQ(0u, first.LockPath().rfind(dir.Path(), 0));
    ASSERT_EQ(wrSignaled, first.Acquire(0));
    ASSERT_EQ(wrSignaled, first.Acquire(0));  // again by the owner

    // A second process sees that the mutex exists and cannot take it.
    const pid_t child = fork();
    if (child == 0) {
        TNamedMutex second("Hlv2www");
        int rc = 0;
        if (!second.Valid() || !second.AlreadyExists())
            rc |= 1;
        if (second.Acquire(50) != wrTimeout)
            rc |= 2;
        _exit(rc);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));

    first.Release();
    first.Release();
    const pid_t child2 = fork();
    if (child2 == 0) {
        TNamedMutex second("Hlv2www");
        _exit(second.Acquire(1000) == wrSignaled ? 0 : 1);
    }
    waitpid(child2, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));

    // An unusable folder: no handle, as the start-up expects to report.
    const hlvtest::EnvOverride Runtime("XDG_RUNTIME_DIR", "/nonexistent");
    const hlvtest::EnvOverride Tmp("TMPDIR", "/nonexistent");
    TNamedMutex broken("x");
    EXPECT_FALSE(broken.Valid());
}

// A folder another copy may delete when it is done with it: a lock is had
// only on the folder the path still names.
TEST(SyncObjs, FileLockIsOneHoldersAndOnlyOnWhatThePathStillNames)
{
    hlvtest::TempDir dir;
    const std::string folder = dir.Path() + "/f";
    ASSERT_TRUE(CreateDir(folder));
    {
        TFileLock first(folder);
        ASSERT_TRUE(first.Held());
        TFileLock second(folder);
        EXPECT_FALSE(second.Held());
        EXPECT_EQ(EWOULDBLOCK, GetLastError());
        // Its holder deletes it and another makes it again: the new one is free.
        ASSERT_TRUE(RemoveDir(folder));
        ASSERT_TRUE(CreateDir(folder));
        TFileLock third(folder);
        EXPECT_TRUE(third.Held());
    }
    // A holder that dies leaves nothing locked.
    const pid_t child = fork();
    if (child == 0) {
        TFileLock held(folder);
        _exit(held.Held() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(TFileLock(folder).Held());
    TFileLock missing(dir.Path() + "/none");
    EXPECT_FALSE(missing.Held());
    EXPECT_EQ(ENOENT, GetLastError());
}

}  // namespace
