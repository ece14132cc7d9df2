/*
 * Tests the child-process and command-line helpers: how a Windows-style command line is split into
 * arguments, which paths count as runnable programs, and how TChildProcess behaves through Start,
 * WaitFor, GetExitCode and Terminate. Paths with Polish letters are compared with the bytes on
 * disk through Cp1250ToUtf8. The descriptor test reads the child's /proc table while the child
 * still sleeps.
 */
#include "platform/rtl/Process.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(Process, WindowsCommandLineSplitting)
{
    // The cases cover blanks and tabs between words, backslashes that escape only before a quote,
    // a doubled quote inside quotes giving one quote, a quote opening mid-word, and an empty line
    // giving no arguments.
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"\"/opt/7-Zip/7z\" a -tzip \"/a b/x.zip\" \"/a b/x.xml\"",
         {"/opt/7-Zip/7z", "a", "-tzip", "/a b/x.zip", "/a b/x.xml"}},
        {"prog  one\ttwo ", {"prog", "one", "two"}},
        {"prog a\\\\b \"c\\\"d\" \"e\"\"f\" \"\"", {"prog", "a\\\\b", "c\"d", "e\"f", ""}},
        {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
        {"prog x\" y\"z", {"prog", "x yz"}},
        {"\"C:\\Program Files\\x\" -o/tmp", {"C:\\Program Files\\x", "-o/tmp"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.args, SplitCommandLine(c.line)) << c.line;
}

TEST(Process, ExecutableFileIsARunnableNonFolder)
{
    hlvtest::TempDir dir;
    // Only the program's name has a Polish letter, so only its chmod needs the UTF-8 form of the
    // path.
    const std::string program = dir.Path() + "/arkusz żółty", text = dir.Path() + "/notatka", folder = dir.Path() + "/bin";
    WriteFileAtomic(program, "#!/bin/sh\n");
    WriteFileAtomic(text, "x");
    ASSERT_TRUE(ForceDirectories(folder));
    ASSERT_EQ(chmod(Cp1250ToUtf8(program).c_str(), 0755), 0);
    ASSERT_EQ(chmod(text.c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    const struct {
        std::string path;
        bool executable;
    } cases[] = {{program, true}, {text, false}, {folder, false}, {dir.Path() + "/brak", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsExecutableFile(c.path), c.executable) << c.path;
}

TEST(Process, ExitCodeWorkingFolderAndQuotedArguments)
{
    hlvtest::TempDir dir;
    ASSERT_TRUE(ForceDirectories(dir.Path() + "/z ż"));
    TChildProcess p;
    // pwd writes the working folder back, so the file must hold that path's UTF-8 bytes plus a
    // newline. The exit code must also come back as 3.
    ASSERT_TRUE(p.Start("sh -c \"pwd > 'out ł.txt'; exit 3\"", dir.Path() + "/z ż"));
    ASSERT_TRUE(p.WaitFor(10000));
    uint32_t code = 0;
    ASSERT_TRUE(p.GetExitCode(code));
    EXPECT_EQ(3u, code);
    EXPECT_EQ(Cp1250ToUtf8(dir.Path() + "/z ż\n"), ReadFileBytes(dir.Path() + "/z ż/out ł.txt"));

    TChildProcess q;
    // In the vector form each element is one argument and is not split again. The fifth element is
    // $1, so a value with a space and a leading dash arrives whole.
    ASSERT_TRUE(q.Start(std::vector<std::string>{"sh", "-c", "printf %s \"$1\" > arg", "sh", "-o/a b/ą"},
                        dir.Path()));
    ASSERT_TRUE(q.WaitFor(10000));
    EXPECT_EQ(Cp1250ToUtf8("-o/a b/ą"), ReadFileBytes(dir.Path() + "/arg"));
}

TEST(Process, StillActiveUntilTerminated)
{
    TChildProcess p;
    ASSERT_TRUE(p.Start("sleep 30", ""));
    uint32_t code = 0;
    // A running child reports STILL_ACTIVE as its code instead of failing the call.
    Sleep(10);
    ASSERT_TRUE(p.GetExitCode(code));
    EXPECT_EQ(STILL_ACTIVE, code);
    EXPECT_FALSE(p.WaitFor(50));
    // The code given to Terminate becomes the exit code read afterwards.
    EXPECT_TRUE(p.Terminate(77));
    ASSERT_TRUE(p.GetExitCode(code));
    EXPECT_EQ(77u, code);
    EXPECT_FALSE(p.Terminate(1));  // already ended
}

TEST(Process, MissingProgramDoesNotStart)
{
    TChildProcess p;
    // A missing program fails Start itself with ENOENT, so the object never counts as started.
    EXPECT_FALSE(p.Start("\"/nonexistent/7z\" a x", ""));
    EXPECT_EQ(ENOENT, GetLastError());
    EXPECT_FALSE(p.Started());
    uint32_t code;
    EXPECT_FALSE(p.GetExitCode(code));
    TChildProcess q;
    // A missing working folder fails Start even when the program exists.
    EXPECT_FALSE(q.Start("sleep 1", "/nonexistent folder"));
}

TEST(Process, ChildHoldsOnlyTheStandardDescriptors)
{
    // Opened the way a library might, without close-on-exec.
    hlvtest::TempDir dir;
    const int file = ::open((dir.Path() + "/held").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    auto target = [](const std::string& link) {
        char buf[4096];
        const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    };
    const std::string heldFile = target("/proc/self/fd/" + std::to_string(file));
    const std::string heldSocket = target("/proc/self/fd/" + std::to_string(sock));
    TChildProcess p;
    ASSERT_TRUE(p.Start("sleep 30", ""));
    // The child's own loader may hold a library open for a moment, so the
    // child's table is judged by what its descriptors point at.
    const std::string fdDir = "/proc/" + std::to_string(p.Pid()) + "/fd";
    // The table is read before Terminate, because an ended child has no fd table left to list.
    std::set<std::string> fds, targets;
    if (DIR* d = ::opendir(fdDir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') {
                fds.insert(e->d_name);
                targets.insert(target(fdDir + "/" + e->d_name));
            }
        ::closedir(d);
    }
    p.Terminate(0);
    ::close(file);
    ::close(sock);
    EXPECT_TRUE(fds.count("0") && fds.count("1") && fds.count("2"));
    EXPECT_FALSE(targets.count(heldFile)) << heldFile;
    EXPECT_FALSE(targets.count(heldSocket)) << heldSocket;
}

TEST(Process, OwnCommandLine)
{
    EXPECT_EQ(GetModuleFileName(), ParamStr(0));
    char a0[] = "prog", a1[] = "BAZA=Sklep1", a2[] = "IDENT=jan";
    char* argv[] = {a0, a1, a2};
    SetCommandLine(3, argv);
    EXPECT_EQ(2, ParamCount());
    EXPECT_EQ("IDENT=jan", ParamStr(2));
    EXPECT_EQ("", ParamStr(3));
}

}  // namespace
