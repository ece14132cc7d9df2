// Packing and unpacking with the real 7z program, and with a stand-in script
// where the command line or the exit code is what the test looks at.
#include "exchange/U7zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Passed here without a trailing slash; one test also passes it with "/" so that both spellings
// are covered.
const std::string Real7zFolder = "/usr/bin";

void WriteAll(const fs::path& p, const std::string& data)
{
    // Binary mode keeps \r\n and single-byte CP1250 text exactly as written.
    std::ofstream f(p, std::ios::binary);
    f << data;
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Single quotes keep blanks and wildcard characters literal for the shell.
std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// A folder whose name has a blank and a Polish letter ("Zamówienia sklepu"),
// as a CP1250 path for the program and a UTF-8 path for the disk.
struct PolishFolder {
    // Cp1250 is the path handed to the archiver functions, and Disk is the same path in UTF-8 for
    // the test's own file access; the folder exists once construction ends.
    explicit PolishFolder(const std::string& base)
        : Cp1250(base + "/Zam\xF3wienia sklepu"), Disk(Cp1250ToUtf8(Cp1250))
    {
        fs::create_directories(Disk);
    }
    std::string Cp1250;
    fs::path Disk;
};

// A stand-in 7z that writes its arguments, one a line, beside itself and ends
// with the given code, or turns into a long sleep (one process, so stopping it
// leaves nothing behind).
std::string Fake7z(const std::string& dir, int exitCode, int sleepSeconds = 0)
{
    const std::string script = dir + "/7z";
    // args.txt is rewritten on each run, so Args reads only the last call. With sleepSeconds set,
    // exec replaces the shell with sleep and the exit line is never reached.
    WriteAll(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n" +
                         (sleepSeconds ? "exec sleep " + std::to_string(sleepSeconds) + "\n" : std::string()) + "exit " +
                         std::to_string(exitCode) + "\n");
    // Without the execute bit the archiver could not start the script.
    chmod(script.c_str(), 0755);
    return dir;
}

std::string Args(const std::string& fakeDir)
{
    return ReadAll(fakeDir + "/args.txt");
}

// Kinds 0 to 7 each get a -t switch and an extension; kind 7 shares -tgzip with kind 2 but gets
// ".tar.gz". Kinds 8, 9 and 255 give an empty switch and an empty extension, replacing the "old"
// placeholder, so ext is written in every case.
TEST(ArchiveKinds, SwitchAndExtensionOfEveryKind)
{
    struct Case {
        TypArchiwum kind;
        const char* sw;
        const char* ext;
    };
    for (const Case& c : {Case{0, "-tzip", ".zip"}, Case{1, "-t7z", ".7z"}, Case{2, "-tgzip", ".gz"},
                          Case{3, "-tbzip2", ".bzip2"}, Case{4, "-ttar", ".tar"}, Case{5, "-tiso", ".iso"},
                          Case{6, "-tudf", ".udf"}, Case{7, "-tgzip", ".tar.gz"}, Case{8, "", ""},
                          Case{9, "", ""}, Case{255, "", ""}}) {
        std::string ext = "old";
        EXPECT_EQ(ParametryArchiwum(c.kind, ext), c.sw) << int(c.kind);
        EXPECT_EQ(ext, c.ext) << int(c.kind);
    }
}

TEST(Archiver, PacksAnArchiveThat7zAcceptsAndUnpacksItIntoAFolderWithABlankAndAPolishLetter)
{
    hlvtest::TempDir tmp;
    PolishFolder dir(tmp.Path());
    const std::string file = dir.Cp1250 + "/exp_wyk_0001_20240105143000.xml";
    const std::string content = "<?xml version=\"1.0\"?>\r\n<dane>\xB3\xB9ka</dane>\r\n";
    WriteAll(Cp1250ToUtf8(file), content);

    std::string archive, message = "unchanged";
    // Kind 0 puts a .zip beside the input, with ".xml" replaced, and success leaves message
    // untouched.
    ASSERT_TRUE(SpakujPlik(Real7zFolder, file, archive, 0, message)) << message;
    EXPECT_EQ(archive, dir.Cp1250 + "/exp_wyk_0001_20240105143000.zip");
    EXPECT_EQ(message, "unchanged");
    // 7z t tests the archive's integrity; the shell is given the UTF-8 form of the path.
    EXPECT_EQ(std::system(("7z t " + Quote(Cp1250ToUtf8(archive)) + " >/dev/null").c_str()), 0);
    // Neither call deletes anything: the caller decides.
    EXPECT_TRUE(fs::exists(Cp1250ToUtf8(file)));

    // The unpacked file replaces the one of the same name.
    WriteAll(Cp1250ToUtf8(file), "stale");
    // Given with a trailing slash this time.
    ASSERT_TRUE(RozpakujPlik(Real7zFolder + "/", archive, message)) << message;
    EXPECT_EQ(ReadAll(Cp1250ToUtf8(file)), content);
    EXPECT_TRUE(fs::exists(Cp1250ToUtf8(archive)));
}

TEST(Archiver, UnpackingDropsTheArchivesInnerFolders)
{
    hlvtest::TempDir tmp;
    PolishFolder dir(tmp.Path());
    fs::create_directories(dir.Disk / "src" / "inner");
    WriteAll(dir.Disk / "src" / "inner" / "imp_dok_0001_1.xml", "one");
    WriteAll(dir.Disk / "src" / "imp_dok_0001_2.xml", "two");
    // Builds, with 7z directly, an archive whose entries sit under src and src/inner, then removes
    // the source so only unpacking can bring the files back.
    ASSERT_EQ(std::system(("cd " + Quote(dir.Disk.string()) + " && 7z a orders.zip src >/dev/null").c_str()), 0);
    fs::remove_all(dir.Disk / "src");

    std::string message;
    ASSERT_TRUE(RozpakujPlik(Real7zFolder, dir.Cp1250 + "/orders.zip", message)) << message;
    // Both files land directly in the archive's folder, with no src or inner folder, since
    // unpacking uses 7z's e command.
    EXPECT_EQ(ReadAll(dir.Disk / "imp_dok_0001_1.xml"), "one");
    EXPECT_EQ(ReadAll(dir.Disk / "imp_dok_0001_2.xml"), "two");
}

TEST(Archiver, MissingInputsAndAMissing7zGiveThePartsAnswers)
{
    hlvtest::TempDir tmp, no7z;
    const std::string file = tmp.Path() + "/exp.xml";
    WriteAll(file, "x");

    std::string archive = "none", message;
    // A missing input fails first: archive keeps "none" and message names the path.
    EXPECT_FALSE(SpakujPlik(Real7zFolder, tmp.Path() + "/absent.xml", archive, 0, message));
    EXPECT_EQ(message, "Nie znaleziono plików do spakoawnia: " + tmp.Path() + "/absent.xml");
    EXPECT_EQ(archive, "none");

    EXPECT_FALSE(SpakujPlik(no7z.Path(), file, archive, 0, message));
    EXPECT_EQ(message, "We wskazanym katalogu nie znaleziono programu 7z.exe");
    EXPECT_EQ(archive, tmp.Path() + "/exp.zip");  // handed back before the 7z check

    message = "kept";
    // A missing archive fails without changing message.
    EXPECT_FALSE(RozpakujPlik(Real7zFolder, tmp.Path() + "/absent.zip", message));
    EXPECT_EQ(message, "kept");
    WriteAll(tmp.Path() + "/a.zip", "x");
    // a.zip exists, so this call goes on to the check for 7z.
    EXPECT_FALSE(RozpakujPlik(no7z.Path(), tmp.Path() + "/a.zip", message));
    EXPECT_EQ(message, "We wskazanym katalogu nie znaleziono programu 7z.exe");
}

TEST(Archiver, ANonZeroExitCodeIsAFailureWithItsMessage)
{
    hlvtest::TempDir tmp;
    WriteAll(tmp.Path() + "/broken.zip", "this is no archive");
    std::string message;
    EXPECT_FALSE(RozpakujPlik(Real7zFolder, tmp.Path() + "/broken.zip", message));
    EXPECT_EQ(message, "Wystąpił błąd podczas rozpakowywania pliku");

    hlvtest::TempDir fake;
    Fake7z(fake.Path(), 2);
    WriteAll(tmp.Path() + "/exp.xml", "x");
    std::string archive;
    EXPECT_FALSE(SpakujPlik(fake.Path(), tmp.Path() + "/exp.xml", archive, 0, message));
    EXPECT_EQ(message, "Wystąpił błąd podczas pakowania pliku");
}

// The import sets a refused archive aside, but keeps every archive while 7z
// itself fails: the two are told apart, and the files go where asked.
TEST(Archiver, ARefusedArchiveIsToldFromA7zThatDidNotWork)
{
    hlvtest::TempDir tmp, warning, badCall, no7z, out;
    WriteAll(tmp.Path() + "/broken.zip", "this is no archive");
    WriteAll(tmp.Path() + "/order.xml", "<dane></dane>");
    std::string archive, message;
    ASSERT_TRUE(SpakujPlik(Real7zFolder, tmp.Path() + "/order.xml", archive, 0, message));
    fs::remove(tmp.Path() + "/order.xml");
    struct Case {
        const char* what;
        std::string folder7z, archive;
        bool unpacked, refused;
    };
    // Exit code 1 and an invalid archive count as refused, while exit code 7 and a missing 7z do
    // not, which lets the import set aside only archives that were refused.
    for (const Case& c : {Case{"good archive", Real7zFolder, archive, true, false},
                          Case{"no archive at all", Real7zFolder, tmp.Path() + "/broken.zip", false, true},
                          Case{"7z ends with a warning", Fake7z(warning.Path(), 1), archive, false, true},
                          Case{"7z refuses its command line", Fake7z(badCall.Path(), 7), archive, false, false},
                          Case{"7z missing", no7z.Path(), archive, false, false}}) {
        SCOPED_TRACE(c.what);
        // refused starts at the opposite of the expected value, so each check shows RozpakujPlik
        // wrote it.
        bool refused = !c.refused;
        EXPECT_EQ(RozpakujPlik(c.folder7z, c.archive, message, out.Path(), &refused), c.unpacked);
        EXPECT_EQ(refused, c.refused);
    }
    // Unpacked into the folder asked for, not beside the archive.
    EXPECT_EQ(ReadAll(out.Path() + "/order.xml"), "<dane></dane>");
    EXPECT_FALSE(fs::exists(tmp.Path() + "/order.xml"));
}

TEST(Archiver, CommandLinesPassEveryPathWhole)
{
    hlvtest::TempDir tmp, fake;
    Fake7z(fake.Path(), 0);
    PolishFolder dir(tmp.Path());
    const std::string file = dir.Cp1250 + "/exp_wyk_0001_20240105143000.xml";
    WriteAll(Cp1250ToUtf8(file), "x");
    const std::string zip = dir.Cp1250 + "/exp_wyk_0001_20240105143000.zip";
    // Builds the expected args.txt: each argument converted to UTF-8 and ended by a newline, as
    // the script's printf writes it.
    auto lines = [](std::initializer_list<std::string> args) {
        std::string s;
        for (const auto& a : args)
            s += Cp1250ToUtf8(a) + "\n";
        return s;
    };

    std::string archive, message;
    // With or without a trailing slash the command line is the same. -spd turns off 7z's wildcard
    // matching and -- ends the switches, so the archive and the input are passed literally.
    for (const std::string& folder : {fake.Path(), fake.Path() + "/"}) {
        ASSERT_TRUE(SpakujPlik(folder, file, archive, 0, message)) << message;
        EXPECT_EQ(Args(fake.Path()), lines({"a", "-tzip", "-spd", "--", zip, file}));
    }
    // An unknown kind: no switch and the extension taken off.
    ASSERT_TRUE(SpakujPlik(fake.Path(), file, archive, 9, message));
    EXPECT_EQ(archive, dir.Cp1250 + "/exp_wyk_0001_20240105143000");
    EXPECT_EQ(Args(fake.Path()), lines({"a", "-spd", "--", archive, file}));

    WriteAll(Cp1250ToUtf8(zip), "x");
    ASSERT_TRUE(RozpakujPlik(fake.Path(), zip, message));
    // Unpacking uses e with -y, which answers yes to 7z's questions, so the unpacked file replaces
    // one of the same name. -o is joined directly to the archive's own folder.
    EXPECT_EQ(Args(fake.Path()), lines({"e", "-y", "-o" + dir.Cp1250, "-spd", "--", zip}));
}

// Names the shop may send: "?" and "*" are ordinary characters to us.
TEST(Archiver, PathsWithWildcardCharactersAreTakenLiterally)
{
    hlvtest::TempDir tmp;
    const fs::path dir = tmp.Path();
    // Packs one member into the named archive with 7z directly, then deletes the member, so only
    // unpacking the right archive can bring it back.
    auto pack = [&](const std::string& archive, const std::string& member, const std::string& content) {
        WriteAll(dir / member, content);
        ASSERT_EQ(std::system(("cd " + Quote(dir.string()) + " && 7z a -tzip -spd -- " + Quote(archive) + " " +
                               Quote(member) + " >/dev/null")
                                  .c_str()),
                  0);
        fs::remove(dir / member);
    };
    for (int i = 1; i <= 3; ++i)
        pack("imp_" + std::to_string(i) + ".zip", "imp_dok_0001_" + std::to_string(i) + ".xml", "other");
    // imp_?.zip sits beside imp_1.zip to imp_3.zip, which a "?" taken as a wildcard would also
    // match.
    pack("imp_?.zip", "imp_dok_0001_q.xml", "literal");

    std::string message;
    ASSERT_TRUE(RozpakujPlik(Real7zFolder, tmp.Path() + "/imp_?.zip", message)) << message;
    EXPECT_EQ(ReadAll(dir / "imp_dok_0001_q.xml"), "literal");
    // No neighbour's member appears, so only the literally named archive was opened.
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(fs::exists(dir / ("imp_dok_0001_" + std::to_string(i) + ".xml"))) << i;

    // Packing "exp_*.xml" takes that one file, not its neighbours.
    WriteAll(dir / "exp_*.xml", "star");
    WriteAll(dir / "exp_1.xml", "one");
    std::string archive;
    // The "*" stays in the archive name. exp_1.xml, which "*" as a wildcard would match, is left
    // out, as its absence after unpacking shows.
    ASSERT_TRUE(SpakujPlik(Real7zFolder, tmp.Path() + "/exp_*.xml", archive, 0, message)) << message;
    EXPECT_EQ(archive, tmp.Path() + "/exp_*.zip");
    fs::remove(dir / "exp_*.xml");
    fs::remove(dir / "exp_1.xml");
    ASSERT_TRUE(RozpakujPlik(Real7zFolder, archive, message)) << message;
    EXPECT_EQ(ReadAll(dir / "exp_*.xml"), "star");
    EXPECT_FALSE(fs::exists(dir / "exp_1.xml"));
}

TEST(Archiver, A7zThatNeverEndsIsStoppedAfterItsWaits)
{
    hlvtest::TempDir tmp, fake;
    Fake7z(fake.Path(), 0, 60);
    WriteAll(tmp.Path() + "/exp.xml", "x");
    WriteAll(tmp.Path() + "/imp.zip", "x");
    int waits = 0;
    // Replaces the archiver's sleep: each 100 ms wait is counted and cut to 200 microseconds, so
    // the test ends quickly.
    SetSleepFunction([&waits](uint32_t ms) {
        if (ms == 100)
            ++waits;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    std::string archive, message;
    EXPECT_FALSE(SpakujPlik(fake.Path(), tmp.Path() + "/exp.xml", archive, 0, message));
    EXPECT_EQ(message, "Nie udało się spakować pliku eksportu!");
    // 1500 waits of 100 ms each, 150 seconds in nominal time, pass before packing gives up.
    EXPECT_EQ(waits, 1500);
    // Unpacking also gives up, and its message differs from the packing one.
    EXPECT_FALSE(RozpakujPlik(fake.Path(), tmp.Path() + "/imp.zip", message));
    EXPECT_EQ(message, "Nie udało się rozpakować pliku importu!");
    // Clears the replacement so that later tests are not affected by it.
    SetSleepFunction({});
}

}  // namespace
