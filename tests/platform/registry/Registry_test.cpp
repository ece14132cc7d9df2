/*
 * Tests a registry store kept as text files, one file per root, whose paths come from environment
 * variables, so each test writes only into its own temporary folder. The fixture sets those
 * variables before any TRegistry is made. The tests cover typed values that round-trip, lookups of
 * keys and values that ignore case, refusal to write over a file not wholly understood, locking
 * across processes and threads, read-only and permission refusals, and the autostart desktop
 * entries made for the user root's Run key. Many checks read the store's bytes with ReadFileBytes
 * to see whether, and how, a file was rewritten.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/CodePage.h"
#include "tests/support/TestEnv.h"

namespace {

// Values under this key of the user root get a desktop entry in the autostart folder; the same key
// under the machine root makes none, as the Run test checks at its end.
const char* kRun = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Each test gets its own two roots and its own autostart folder.
class RegistryTest : public ::testing::Test {
protected:
    // Path of the desktop entry expected for a Run value; the name is used as given, so a name the
    // store escapes in file names is passed here already escaped.
    std::string Autostart(const std::string& name) const
    {
        return dir_.Path() + "/config/autostart/" + name + ".desktop";
    }
    // Declared before the overrides on purpose: members are initialized in declaration order, and
    // each override's initializer calls dir_.Path().
    hlvtest::TempDir dir_;
    // The user root, machine root and XDG_CONFIG_HOME all point into dir_, so autostart entries
    // land in dir_/config/autostart.
    hlvtest::EnvOverride user_{"HLV_REGISTRY_USER", dir_.Path() + "/user/registry"};
    hlvtest::EnvOverride machine_{"HLV_REGISTRY_MACHINE", dir_.Path() + "/machine/registry"};
    hlvtest::EnvOverride config_{"XDG_CONFIG_HOME", dir_.Path() + "/config"};
};

// Copies a TStrings into a vector so that gtest can compare whole lists and print both sides when
// they differ.
std::vector<std::string> Items(const TStrings& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i)
        v.push_back(l[i]);
    return v;
}

// Names and texts with "=", "]", backslashes, control characters, an empty name and an empty text
// are what a line-based file could misread; each must come back unchanged and typed as text.
TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    struct Case {
        std::string name;
        std::string text;
    } cases[] = {
        {"Baza", "Sklep Łódź"},
        {"Log", "/var/log/hlv\\sql.log"},
        {"a=b]c", "x=y"},
        {"Wielo", "linia 1\r\nlinia\t2\x01"},
        {"", "default value"},
        {"Pusty", ""},
    };
    {
        // Scoped so that this writer is destroyed before the reader opens; the reader then sees
        // only what reached the file.
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\Sklep1", true));
        for (const Case& c : cases)
            reg.WriteString(c.name, c.text);
        reg.WriteInteger("CTO", -60);
        reg.WriteBool("Blokada", true);
    }
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Nothing is open yet, so this path, given in other case and with no leading backslash, is
    // taken from the root; CurrentPath reports the case first written, with no leading backslash.
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\dravik\\hlvwin\\BAZY\\sklep1"));
    EXPECT_EQ("SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\Sklep1", reg.CurrentPath());
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, reg.ReadString(c.name)) << c.name;
        EXPECT_EQ(rdString, reg.GetDataType(c.name)) << c.name;
    }
    EXPECT_EQ(-60, reg.ReadInteger("cto"));
    EXPECT_TRUE(reg.ReadBool("Blokada"));
    // The size is the text's byte count plus one for a terminating byte.
    EXPECT_EQ(static_cast<int>(std::string("Sklep Łódź").size()) + 1, reg.GetDataSize("Baza"));
    // The file is UTF-8 text a person can read.
    const std::string file = ReadFileBytes(dir_.Path() + "/machine/registry");
    // The file holds the UTF-8 form of the text, so the store converts the program's CP1250 text
    // when it writes.
    EXPECT_NE(std::string::npos, file.find(Cp1250ToUtf8("Sklep Łódź")));
    // The user root is another file.
    TRegistry user;
    // Without SetRootKey this accessor works on the user root, which lacks the key, so the
    // read-only open fails and creates nothing.
    EXPECT_FALSE(user.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\Sklep1"));
}

TEST_F(RegistryTest, ReadsAreTyped)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\OstatniePolaczenie", true));
    reg.WriteInteger("Baza", 7);
    reg.WriteString("Tekst", "12");
    std::string s = "unchanged";
    int n = -1;
    EXPECT_FALSE(reg.TryReadString("Baza", s));  // an integer reads as no text
    EXPECT_EQ("unchanged", s);
    // ReadString returns an empty text for a value of another type, and for a missing one, rather
    // than throwing; ReadInteger below throws instead.
    EXPECT_EQ("", reg.ReadString("Baza"));
    EXPECT_TRUE(reg.ValueExists("Baza"));
    EXPECT_EQ(rdInteger, reg.GetDataType("Baza"));
    EXPECT_FALSE(reg.TryReadInteger("Tekst", n));
    EXPECT_EQ(rdUnknown, reg.GetDataType("Brak"));
    // A missing value reports size -1 and type rdUnknown.
    EXPECT_EQ(-1, reg.GetDataSize("Brak"));
    EXPECT_EQ("", reg.ReadString("Brak"));
    // Both a text value and a missing value make ReadInteger throw; the message quotes the value
    // name and names the key.
    for (const char* name : {"Tekst", "Brak"}) {
        try {
            reg.ReadInteger(name);
            FAIL() << name;
        } catch (const ERegistryException& e) {
            EXPECT_NE(std::string::npos, e.Message.find(std::string("'") + name + "'")) << e.Message;
            EXPECT_NE(std::string::npos, e.Message.find("OstatniePolaczenie")) << e.Message;
        }
    }
    // Rewriting with another type changes the type, not the name's case.
    reg.WriteString("BAZA", "Sklep2");
    EXPECT_EQ("Sklep2", reg.ReadString("Baza"));
    TStringList names;
    reg.GetValueNames(&names);
    // The list keeps the first spelling "Baza", so the write as "BAZA" matched the stored value
    // and did not add a second one.
    EXPECT_EQ((std::vector<std::string>{"Baza", "Tekst"}), Items(names));
}

TEST_F(RegistryTest, FileNotReadWholeIsReadInPartButNeverWrittenOver)
{
    const std::string file = dir_.Path() + "/user/registry";
    ASSERT_TRUE(ForceDirectories(dir_.Path() + "/user"));
    // In the file a key line doubles each backslash: the source text "[SOFTWARE\\\\A]" is the line
    // [SOFTWARE\\A] for key SOFTWARE\A.
    const std::string good = "HLV-REGISTRY 1\n[SOFTWARE\\\\A]\ns Baza=x\n";
    const std::string cases[] = {
        "HLV-REGISTRY 2\n[SOFTWARE\\\\A]\ns Baza=x\n",  // another version
        "[SOFTWARE\\\\A]\ns Baza=x\n",                  // no header
        good + "b Blob=00FF\n",                        // an unknown type letter
        good + "s Bez znaku rownosci\n",
        good + "[SOFTWARE\\\\B\n",                       // a key line left open
        good + "[SOFTWARE\\\\B]x\n",
        good + "s Zly=\\q\n",                          // an escape never written
        good + "s Zly=\\x4\n",
        good + "s Zly=koniec\\\n",
        good + "smieci\n",
        good + "s Inna=x\r\n",                          // a line break of another system
        good + "s Obcy=\xD0\x96\n",                    // UTF-8 with no CP1250 form
        good + "s Obcy=\xB9\n",                         // no UTF-8 at all
    };
    for (const std::string& content : cases) {
        // Each case replaces the whole file, and a new accessor reads it as just written, so cases
        // do not mix.
        WriteFileAtomic(file, content);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\A", false)) << content;
        EXPECT_EQ("x", reg.ReadString("Baza")) << content;  // what was understood still reads
        // A new value, a change of type, deleting a value, creating a subkey and deleting a key
        // are each a way of rewriting the file; every one must throw.
        const std::function<void()> writes[] = {
            [&] { reg.WriteString("Nowy", "y"); },
            [&] { reg.WriteInteger("Baza", 1); },
            [&] { reg.DeleteValue("Baza"); },
            [&] { reg.CreateKey("Nowy"); },
            [&] { reg.DeleteKey("\\SOFTWARE"); },
        };
        for (const auto& write : writes) {
            try {
                write();
                ADD_FAILURE() << "written over: " << content;
            } catch (const ERegistryException& e) {
                // The message must carry the store's path in double quotes, so a user can find the
                // file that was refused.
                EXPECT_NE(std::string::npos, e.Message.find("\"" + file + "\"")) << e.Message;
            }
            // Checked after every attempt, so a write that slipped through fails at its own step
            // and not later.
            EXPECT_EQ(content, ReadFileBytes(file));
        }
    }
}

TEST_F(RegistryTest, StoredIntegerThatIsNoInt32RaisesAndIsKept)
{
    const std::string file = dir_.Path() + "/user/registry";
    ASSERT_TRUE(ForceDirectories(dir_.Path() + "/user"));
    // 2147483648 is one past INT32_MAX, and "abc" and the empty text are no numbers; all three are
    // stored with the integer letter, while Max and Min sit exactly at the int32 bounds.
    WriteFileAtomic(file, "HLV-REGISTRY 1\n[SOFTWARE\\\\A]\ni Duzy=2147483648\ni Tekst=abc\n"
                          "i Pusty=\ni Max=2147483647\ni Min=-2147483648\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\A", false));
    EXPECT_EQ(INT32_MAX, reg.ReadInteger("Max"));
    EXPECT_EQ(INT32_MIN, reg.ReadInteger("Min"));
    for (const char* name : {"Duzy", "Tekst", "Pusty"}) {
        int n = 5;
        // A failed TryReadInteger leaves its output untouched (n stays 5), while GetDataType still
        // reports an integer from the stored letter.
        EXPECT_FALSE(reg.TryReadInteger(name, n)) << name;
        EXPECT_EQ(5, n);
        EXPECT_EQ(rdInteger, reg.GetDataType(name));
        try {
            reg.ReadInteger(name);
            ADD_FAILURE() << name;
        } catch (const ERegistryException& e) {
            EXPECT_NE(std::string::npos, e.Message.find(std::string("'") + name + "'")) << e.Message;
            EXPECT_NE(std::string::npos, e.Message.find("not a 32-bit integer")) << e.Message;
        }
    }
    // Another write keeps the stored texts as they stand.
    reg.WriteString("Nowy", "y");
    const std::string after = ReadFileBytes(file);
    // Each search starts and ends with a line break so that it matches a whole line; the bad texts
    // survive the rewrite byte for byte and are not dropped or normalized.
    for (const char* line : {"\ni Duzy=2147483648\n", "\ni Tekst=abc\n", "\ni Pusty=\n"})
        EXPECT_NE(std::string::npos, after.find(line)) << line;
    EXPECT_THROW(reg.ReadInteger("Duzy"), ERegistryException);
}

TEST_F(RegistryTest, KeysOpenCreateListAndDelete)
{
    TRegistry reg;
    // An open without create on an absent key fails and creates nothing, as KeyExists then
    // confirms.
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\X", false));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\X"));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna", true));
    // Relative to the open key.
    ASSERT_TRUE(reg.OpenKey("Stanowisko", true));
    EXPECT_EQ("SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Stanowisko", reg.CurrentPath());
    reg.WriteInteger("Left", 10);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna", false));
    // A relative name checks below the open key, in any case.
    EXPECT_TRUE(reg.KeyExists("stanowisko"));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\ąb", true));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Aa\\Deep", true));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna", false));
    EXPECT_TRUE(reg.HasSubKeys());
    TStringList keys;
    reg.GetKeyNames(&keys);
    // Only direct subkeys are listed: Deep, under Aa, is not among them.
    EXPECT_EQ((std::vector<std::string>{"Aa", "Stanowisko", "ąb"}), Items(keys));
    TRegKeyInfo info;
    ASSERT_TRUE(reg.GetKeyInfo(info));
    EXPECT_EQ(3, info.NumSubKeys);
    // 10 is the length of "Stanowisko", the longest of the three names.
    EXPECT_EQ(10, info.MaxSubKeyLen);
    // Counts only Okna's own values; Left was written into Stanowisko.
    EXPECT_EQ(0, info.NumValues);

    EXPECT_TRUE(reg.DeleteKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\AA"));  // with its subkeys
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Aa\\Deep"));
    // The key and its subkeys are already gone, so a second delete returns false.
    EXPECT_FALSE(reg.DeleteKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Aa"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Stanowisko"));

    ASSERT_TRUE(reg.OpenKey("Stanowisko", false));
    // DeleteValue matches the name in any case and returns false once the value is gone.
    EXPECT_TRUE(reg.DeleteValue("left"));
    EXPECT_FALSE(reg.DeleteValue("left"));
    EXPECT_FALSE(reg.ValueExists("Left"));
    reg.CloseKey();
    EXPECT_EQ("", reg.CurrentPath());
    // With no key open, a write throws instead of going to the root.
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);

    // A key deleted under an open accessor refuses writes and names the value.
    ASSERT_TRUE(reg.OpenKey("\\Tmp", true));
    TRegistry other;
    ASSERT_TRUE(other.DeleteKey("\\Tmp"));
    EXPECT_THROW(reg.WriteString("v", "1"), ERegistryException);
}

TEST_F(RegistryTest, ReadOnlyOpenRefusesWrites)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    reg.WriteString("A", "1");
    // Reopening the same accessor read-only makes it refuse changes: WriteString throws and names
    // 'A', DeleteValue just returns false, and the value keeps "1".
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\K"));
    try {
        reg.WriteString("A", "2");
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_NE(std::string::npos, e.Message.find("'A'"));
    }
    EXPECT_FALSE(reg.DeleteValue("A"));
    EXPECT_EQ("1", reg.ReadString("A"));
}

// Writes n values named prefix + i into one key from a separate process.
pid_t WriterProcess(const std::string& prefix, int n)
{
    // The child ends with _exit so it skips the parent's gtest handlers and destructors; 2 means
    // the open failed and 1 means a write threw.
    const pid_t pid = fork();
    if (pid == 0) {
        int rc = 0;
        try {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            if (!reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Wspolny", true))
                _exit(2);
            for (int i = 0; i < n; ++i)
                reg.WriteInteger(prefix + std::to_string(i), i);
        } catch (...) {
            rc = 1;
        }
        _exit(rc);
    }
    return pid;
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    const int n = 150;
    // Both children write into one key at once; if either rewrote the file from a stale read, the
    // other's values would go missing, so the count of 2 * n and every value are checked.
    const pid_t a = WriterProcess("a", n);
    const pid_t b = WriterProcess("b", n);
    int sa = 0, sb = 0;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    ASSERT_EQ(0, WEXITSTATUS(sa));
    ASSERT_EQ(0, WEXITSTATUS(sb));
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Wspolny"));
    TStringList names;
    reg.GetValueNames(&names);
    EXPECT_EQ(2 * n, names.Count());
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(i, reg.ReadInteger("a" + std::to_string(i)));
        EXPECT_EQ(i, reg.ReadInteger("b" + std::to_string(i)));
    }
    // Only the store and its lock file are left in the folder.
    TSearchRec sr;
    std::vector<std::string> files;
    for (int r = FindFirst(dir_.Path() + "/machine/*", faAnyFile, sr); r == 0; r = FindNext(sr))
        files.push_back(sr.Name);
    FindClose(sr);
    // Besides the store, only a lock file named after it may remain: no temporary file left by a
    // rewrite.
    EXPECT_EQ((std::vector<std::string>{"registry", "registry.lock"}), files);
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing)
{
    // Each thread has its own TRegistry, so writes must also exclude each other between accessors
    // in one process; an ASSERT here only returns from the lambda.
    auto writer = [](const std::string& prefix) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Wspolny", true));
        for (int i = 0; i < 50; ++i)
            reg.WriteString(prefix + std::to_string(i), prefix);
    };
    std::thread a(writer, "a"), b(writer, "b"), c(writer, "c");
    a.join();
    b.join();
    c.join();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Wspolny"));
    TStringList names;
    reg.GetValueNames(&names);
    EXPECT_EQ(150, names.Count());
}

// The checks a user without rights must see on a machine root that holds a
// connection definition. Returns a bit mask of the failed checks.
int CheckMachineRootRefusesWrites()
{
    // Bits: 1 the read failed, 2 creating a machine key succeeded, 4 a plain open of the existing
    // key failed, 8 a write did not throw, 16 a delete succeeded, 32 the value changed, 64 the
    // user root refused. The sum fits an exit status.
    int failed = 0;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Bazy") || reg.ReadString("Baza") != "Sklep1")
        failed |= 1;
    if (reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true))
        failed |= 2;
    if (!reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Bazy", false))
        failed |= 4;
    try {
        reg.WriteString("Test", "x");
        failed |= 8;
    } catch (const ERegistryException&) {
    }
    if (reg.DeleteValue("Baza") || reg.DeleteKey("\\SOFTWARE"))
        failed |= 16;
    if (reg.ReadString("Baza") != "Sklep1")
        failed |= 32;
    // The user's own root still takes writes.
    TRegistry user;
    if (!user.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin", true))
        failed |= 64;
    return failed;
}

TEST_F(RegistryTest, MachineRootWithoutRightsRefusesWrites)
{
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Bazy", true));
        reg.WriteString("Baza", "Sklep1");
    }
    const std::string before = ReadFileBytes(dir_.Path() + "/machine/registry");
    // The temporary folder is opened to others so that an unprivileged child can reach the machine
    // files.
    chmod(dir_.Path().c_str(), 0755);
    // The machine folder and its file become read-only, so no lock file, replacement or change can
    // be made there.
    chmod((dir_.Path() + "/machine").c_str(), 0555);
    chmod((dir_.Path() + "/machine/registry").c_str(), 0444);
    ASSERT_EQ(0, mkdir((dir_.Path() + "/user2").c_str(), 0777));
    // chmod after mkdir because the umask may have cleared bits; the unprivileged user needs a
    // user root it can write.
    chmod((dir_.Path() + "/user2").c_str(), 0777);
    int failed;
    if (geteuid() == 0) {
        // Permissions do not bind root: check as an ordinary user.
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("HLV_REGISTRY_USER", (dir_.Path() + "/user2/registry").c_str(), 1);
            // 65534 is used as an unprivileged uid and gid; exit 200 means the switch failed,
            // which is outside the mask's values.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(200);
            _exit(CheckMachineRootRefusesWrites());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        failed = WEXITSTATUS(status);
    } else {
        setenv("HLV_REGISTRY_USER", (dir_.Path() + "/user2/registry").c_str(), 1);
        failed = CheckMachineRootRefusesWrites();
    }
    // Only the machine folder gets its write bit back, so the tree is writable again after the
    // check.
    chmod((dir_.Path() + "/machine").c_str(), 0755);
    EXPECT_EQ(0, failed);
    EXPECT_EQ(before, ReadFileBytes(dir_.Path() + "/machine/registry"));
}

TEST_F(RegistryTest, RunValuesBecomeAutostartEntries)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kRun, true));
    reg.WriteString("Hlv2www_Sklep1", "\"/opt/hlv/Hlv2www\" BAZA=Sklep1 IDENT=jan CZEKAJ=45");
    reg.WriteString("Hlv2www_Łódź", "\"/opt/hlv 2/Hlv2www\" BAZA=Łódź IDENT=jan CZEKAJ=30");
    reg.WriteInteger("Licznik", 3);
    const std::string entry = ReadFileBytes(Autostart("Hlv2www_Sklep1"));
    EXPECT_NE(std::string::npos, entry.find("[Desktop Entry]\n"));
    EXPECT_NE(std::string::npos, entry.find("\nType=Application\n"));
    // The quotes around a path with no space are dropped in Exec; the next entry keeps them
    // because its path has a space.
    EXPECT_NE(std::string::npos, entry.find("\nExec=/opt/hlv/Hlv2www BAZA=Sklep1 IDENT=jan CZEKAJ=45\n"));
    const std::string polish = ReadFileBytes(Autostart("Hlv2www_Łódź"));
    EXPECT_NE(std::string::npos,
              polish.find(Cp1250ToUtf8("\nExec=\"/opt/hlv 2/Hlv2www\" BAZA=Łódź IDENT=jan CZEKAJ=30\n")));
    // An integer under Run makes no entry; only text values do.
    EXPECT_FALSE(FileExists(Autostart("Licznik")));

    // New data replaces the entry; a deleted value takes its entry along.
    reg.WriteString("Hlv2www_Sklep1", "\"/opt/hlv/Hlv2www\" BAZA=Sklep1 IDENT=jan CZEKAJ=60");
    EXPECT_NE(std::string::npos, ReadFileBytes(Autostart("Hlv2www_Sklep1")).find("CZEKAJ=60"));
    EXPECT_TRUE(reg.DeleteValue("hlv2www_sklep1"));
    EXPECT_FALSE(FileExists(Autostart("Hlv2www_Sklep1")));
    EXPECT_TRUE(FileExists(Autostart("Hlv2www_Łódź")));

    // A desktop file of the same name that we did not write stays.
    WriteFileAtomic(Autostart("Obcy"), "[Desktop Entry]\nExec=obcy\n");
    reg.WriteString("Obcy", "x");
    reg.DeleteKey(kRun);
    EXPECT_FALSE(FileExists(Autostart("Hlv2www_Łódź")));
    EXPECT_FALSE(FileExists(Autostart("Obcy")));  // it was rewritten by the value

    // The machine's Run key makes no entries.
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(kRun, true));
    machine.WriteString("Maszyna", "x");
    EXPECT_FALSE(FileExists(Autostart("Maszyna")));
}

// A value written again as it is leaves the file alone (a window's settings
// come value by value as it closes, each once a whole rewrite); a changed
// one, or one of another type, replaces it. A Run value written again still
// brings back its autostart entry.
TEST_F(RegistryTest, AValueWrittenAgainAsItIsLeavesTheFileAlone)
{
    // The file as it is now, kept under a second name: a file written
    // since is another (the first cannot be freed and its number reused).
    const std::string file = dir_.Path() + "/user/registry", kept = dir_.Path() + "/kept";
    const auto Keep = [&] {
        ::unlink(kept.c_str());
        ASSERT_EQ(::link(file.c_str(), kept.c_str()), 0);
    };
    const auto Same = [&] {
        struct stat a{}, b{};
        return ::stat(file.c_str(), &a) == 0 && ::stat(kept.c_str(), &b) == 0 && a.st_ino == b.st_ino;
    };
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\Towary\\Nazwa", true));
    reg.WriteInteger("Size", 120);
    reg.WriteString("Sort", "Nazwa");
    Keep();
    // The same number under a name in other case counts as unchanged, so the file keeps its inode.
    reg.WriteInteger("size", 120);
    reg.WriteString("Sort", "Nazwa");
    EXPECT_TRUE(Same());
    struct Case {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"another number", [&] { reg.WriteInteger("Size", 121); }},
        {"another text", [&] { reg.WriteString("Sort", "nazwa"); }},
        {"a number as text", [&] { reg.WriteString("Size", "121"); }},
        {"the text as an expandable one", [&] { reg.WriteExpandString("Size", "121"); }},
    };
    // Each case must rewrite the file; Keep after each makes the next case compare against the
    // newest file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        EXPECT_FALSE(Same());
        Keep();
    }
    EXPECT_EQ("121", reg.ReadString("Size"));
    EXPECT_EQ(rdExpandString, reg.GetDataType("Size"));
    EXPECT_EQ("nazwa", reg.ReadString("Sort"));

    ASSERT_TRUE(reg.OpenKey(kRun, true));
    reg.WriteString("Hlv2www_Sklep1", "Hlv2www BAZA=Sklep1");
    ASSERT_TRUE(DeleteFile(Autostart("Hlv2www_Sklep1")));
    // The value is unchanged, yet the entry deleted by hand is written again, so the no-rewrite
    // rule does not skip autostart entries.
    reg.WriteString("Hlv2www_Sklep1", "Hlv2www BAZA=Sklep1");
    EXPECT_TRUE(FileExists(Autostart("Hlv2www_Sklep1")));
}

TEST_F(RegistryTest, AutostartEntryKeepsLineBreaksInItsLinesAndOneFilePerValue)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kRun, true));
    // A line break in the data or the name stays inside its key's line.
    reg.WriteString("Zła\nnazwa\\x", "prog \"a\nb\" c\r\nX-Obce=1 50%");
    // In the file name the line break becomes %0A, while the backslash stays as it is.
    const std::string entry = ReadFileBytes(Autostart("Zła%0Anazwa\\x"));
    // The newline and backslash in the name are written as \n and \\, the arguments split on
    // spaces come out quoted where they contain escapes, and "%" is doubled as Exec needs;
    // X-HLV-Registry-Value records the value's name.
    EXPECT_EQ(Cp1250ToUtf8("[Desktop Entry]\nType=Application\nName=Zła\\nnazwa\\\\x\n"
                           "Exec=prog \"a\\nb\" \"c\\r\\nX-Obce=1\" 50%%\n"
                           "X-HLV-Registry-Value=Zła\\nnazwa\\\\x\n"),
              entry);

    // Names that were one file before: "/" and "_", the default value, a
    // leading dot, "%" itself. Each has its own visible entry.
    const std::vector<std::string> names = {"a/b", "a_b", "", ".ukryty", "a%2Fb"};
    for (const std::string& n : names)
        reg.WriteString(n, "prog " + std::to_string(n.size()));
    auto entries = [&] {
        std::vector<std::string> files;
        TSearchRec sr;
        for (int r = FindFirst(dir_.Path() + "/config/autostart/*", faAnyFile, sr); r == 0; r = FindNext(sr))
            files.push_back(sr.Name);
        FindClose(sr);
        return files;
    };
    const std::vector<std::string> files = entries();
    // One more than the names: the entry for the value written at the start of this test.
    EXPECT_EQ(names.size() + 1, files.size());
    std::set<std::string> marked;
    for (const std::string& f : files) {
        // No file name begins with a dot, so no entry is hidden, not even the one for ".ukryty".
        EXPECT_NE('.', f[0]) << f;
        const std::string text = Utf8ToCp1250(ReadFileBytes(dir_.Path() + "/config/autostart/" + f));
        const std::string key = "\nX-HLV-Registry-Value=";
        const size_t at = text.find(key);
        ASSERT_NE(std::string::npos, at) << f;
        const size_t from = at + key.size();
        // Collects the value name each file records; every name must appear exactly once, so each
        // value has its own file.
        marked.insert(text.substr(from, text.find('\n', from) - from));
    }
    for (const std::string& n : names)
        EXPECT_EQ(1u, marked.count(n)) << n;
    // Deleting one value takes only its own entry.
    EXPECT_TRUE(reg.DeleteValue("a/b"));
    EXPECT_TRUE(reg.DeleteValue(""));
    EXPECT_EQ(names.size() - 1, entries().size());
    // "prog 3" is a_b's own data, the size of its name, so deleting a/b left a_b's entry as it
    // was.
    EXPECT_NE(std::string::npos, ReadFileBytes(Autostart("a_b")).find("Exec=prog 3\n"));
}

}  // namespace
