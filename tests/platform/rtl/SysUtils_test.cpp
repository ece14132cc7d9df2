/*
 * Tests the run-time helpers. They cover exceptions with class names, text and case functions over
 * the CP1250 code page, number parsing and formatting with the locale's decimal comma, and file
 * and folder operations that keep names in CP1250 inside the program and in UTF-8 on disk. An
 * fsync override records the path of each synced descriptor, so tests can count which files and
 * folders a write or rename syncs, and in what order. Tests that change the global FormatSettings
 * restore it with ResetFormatSettings.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "tests/support/TestEnv.h"

// Every fsync of this program, by the path of what was synced. The run-time
// is linked in statically, so its calls come here.
namespace {
// The fsync override may be entered from several threads, so every access to gSynced takes this
// lock.
std::mutex gSyncedMutex;
std::vector<std::string> gSynced;
}  // namespace

// The descriptor's path is read from /proc/self/fd before the real sync runs. A descriptor whose
// link cannot be read is still synced but leaves no record. A synced folder is recorded by its own
// path, which the tests compare with dir.Path().
extern "C" int fsync(int fd)
{
    char buf[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(gSyncedMutex);
        gSynced.emplace_back(buf, static_cast<size_t>(n));
    }
    // Goes straight to the kernel, because calling fsync here would come back into this function.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

// Returns a copy under the lock, so a test can take a count before an operation and compare it
// with the records added after it.
std::vector<std::string> Synced()
{
    std::lock_guard<std::mutex> lock(gSyncedMutex);
    return gSynced;
}

// The names a folder search gives for folder + "/" + mask.
std::vector<std::string> ListNames(const std::string& folder, const std::string& mask, int attr)
{
    // FindFirst and FindNext return 0 while a name is found. FindClose runs after the loop in
    // every case, even when nothing matched.
    std::vector<std::string> names;
    TSearchRec sr;
    for (int r = FindFirst(folder + "/" + mask, attr, sr); r == 0; r = FindNext(sr))
        names.push_back(sr.Name);
    FindClose(sr);
    return names;
}

TEST(Exceptions, MessageClassNameAndHierarchy)
{
    try {
        // Abort raises EAbort, and what() must give the same text as Message.
        Abort();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ("EAbort", e.ClassName());
        EXPECT_TRUE(e.InheritsFrom("Exception"));
        EXPECT_TRUE(e.InheritsFrom("TObject"));
        EXPECT_FALSE(e.InheritsFrom("EConvertError"));
        EXPECT_STREQ(e.Message.c_str(), e.what());
    }
    Exception e("Błąd");
    // Changing Message later changes what() too, so what() reads the current field.
    e.Message = "inny";
    EXPECT_STREQ("inny", e.what());
    const std::exception& std = EConvertError("x");
    EXPECT_STREQ("x", std.what());
}

TEST(Exceptions, LastOsErrorIsNamedAndChained)
{
    hlvtest::TempDir dir;
    EXPECT_EQ(INVALID_HANDLE_VALUE, FileOpen(dir.Path() + "/missing", fmOpenRead));
    EXPECT_EQ(2, GetLastError());  // "L/2", as on Windows
    EXPECT_FALSE(SysErrorMessage(2).empty());
    try {
        // The last error is still 2 from the failed open. The message must hold both the caller's
        // text and the system's text for that code.
        RaiseLastOSError("Cannot open \"x\"");
        FAIL();
    } catch (const EOSError& e) {
        EXPECT_EQ(2, e.ErrorCode);
        EXPECT_NE(std::string::npos, e.Message.find("Cannot open \"x\""));
        EXPECT_NE(std::string::npos, e.Message.find(SysErrorMessage(2)));
    }
}

TEST(Texts, TrimDropsBlanksAndControlCharacters)
{
    // Trim removes every byte up to and including the space from both ends, so the trailing
    // control character goes too. TrimLeft works only on the front.
    EXPECT_EQ("a b", Trim(" \t\r\na b \x01"));
    EXPECT_EQ("a b \x01", TrimLeft(" \ta b \x01"));
    EXPECT_EQ(" a", TrimRight(" a \n"));
    EXPECT_EQ("", Trim("   "));
    // The non-breaking space (160) is a character, not a blank.
    EXPECT_EQ("\xA0x", Trim("\xA0x "));
}

TEST(Texts, PolishCaseTables)
{
    // The two strings pair letter for letter, so each converts exactly into the other.
    const std::string lower = "abcząćęłńóśżźšťžľşŕéýţ";
    const std::string upper = "ABCZĄĆĘŁŃÓŚŻŹŠŤŽĽŞŔÉÝŢ";
    EXPECT_EQ(upper, AnsiUpperCase(lower));
    EXPECT_EQ(lower, AnsiLowerCase(upper));
    // ASCII forms leave the Polish letters alone.
    EXPECT_EQ("ABCZąć", UpperCase("abczą\xE6"));
    EXPECT_EQ("abczĄĆ", LowerCase("ABCZĄĆ"));
    // Not letters, or without a case partner: unchanged.
    for (unsigned char c : std::string("ß×÷µ§0123!\xA0\xFF"))
        EXPECT_EQ(static_cast<char>(c), AnsiUpperChar(static_cast<char>(c))) << int(c);
    // Every mapping is a pair: upper of lower of an upper letter is itself.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Only bytes whose lower case differs are checked, so bytes without a case are skipped.
        if (AnsiLowerChar(c) != c) {
            EXPECT_EQ(c, AnsiUpperChar(AnsiLowerChar(c))) << b;
        }
    }
    // AnsiSameText uses the Polish tables, while SameText folds only ASCII, so for SameText the
    // Polish capitals differ from their small letters.
    EXPECT_TRUE(AnsiSameText("ŁÓDŹ", "łódź"));
    EXPECT_FALSE(SameText("ŁÓDŹ", "łódź"));
    EXPECT_EQ(0, AnsiCompareText("Żółw", "żÓŁW"));
    EXPECT_LT(AnsiCompareText("a", "B"), 0);
}

TEST(Texts, SearchAndReplace)
{
    // Pos counts from 1 and returns 0 when the text is absent. An empty needle also gives 0.
    EXPECT_EQ(3, Pos("c", "abc"));
    EXPECT_EQ(0, Pos("x", "abc"));
    EXPECT_EQ(0, Pos("", "abc"));
    // Without rfReplaceAll only the first match is replaced.
    EXPECT_EQ("a+b-c", StringReplace("a-b-c", "-", "+", 0));
    EXPECT_EQ("a+b+c", StringReplace("a-b-c", "-", "+", rfReplaceAll));
    // With rfIgnoreCase the Polish tables apply, so ą matches Ą.
    EXPECT_EQ("xBx", StringReplace("ąBĄ", "Ą", "x", rfReplaceAll | rfIgnoreCase));
    EXPECT_EQ("'O''Brien'", QuotedStr("O'Brien"));
    EXPECT_EQ("05|ab|  7", Format("%02d|%s|%3u", 5, "ab", 7u));
    // A 1000-character result must come back whole.
    EXPECT_EQ(std::string(1000, 'x'), Format("%s", std::string(1000, 'x').c_str()));
}

TEST(Numbers, IntegerConversionTable)
{
    // Leading blanks are allowed and trailing ones are not. $ and 0x mark hexadecimal. A value one
    // past the 32-bit range and exponent notation are rejected. For every failing text StrToIntDef
    // gives the default, 77; the value TryStrToInt leaves in v is not checked.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},           {"-17", true, -17},        {"+5", true, 5},
        {"  42", true, 42},       {"42 ", false, 0},         {"", false, 0},
        {"-", false, 0},          {"$1F", true, 31},         {"0x1f", true, 31},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"1e3", false, 0},         {"12a", false, 0},
    };
    for (const Case& c : cases) {
        int v = -999;
        EXPECT_EQ(c.ok, TryStrToInt(c.text, v)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
        EXPECT_EQ(c.ok ? c.value : 77, StrToIntDef(c.text, 77)) << c.text;
    }
    EXPECT_THROW(StrToInt("abc"), EConvertError);
    EXPECT_EQ(INT64_MIN, StrToInt64("-9223372036854775808"));
    EXPECT_EQ("-12", IntToStr(-12));
    EXPECT_EQ("00FF", IntToHex(255, 4));
    // IntToHex pads to the given digit count but never cuts, so 0x1A2B3C with 2 still gives six
    // digits.
    EXPECT_EQ("1A2B3C", IntToHex(0x1A2B3C, 2));
}

TEST(Numbers, FloatsUseTheLocaleSeparator)
{
    // FloatToStr writes the comma, drops trailing zeros and keeps 15 significant digits, so
    // 0.1+0.2 prints as 0,3. It switches to E notation below 0,0001 and for 16 or more integer
    // digits: 1234567890123456 rounds to 1,23456789012346E15.
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        {0, "0"},         {1.5L, "1,5"},           {-2.25L, "-2,25"},
        {0.1 + 0.2, "0,3"}, {1e20L, "1E20"},        {1.5e-7L, "1,5E-7"},
        {0.00001L, "1E-5"}, {0.0001L, "0,0001"},     {123456789012345.0L, "123456789012345"},
        {1234567890123456.0L, "1,23456789012346E15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FloatToStr(c.value)) << static_cast<double>(c.value);

    long double v;
    EXPECT_TRUE(TryStrToFloat(" 1,25 ", v));
    EXPECT_EQ(1.25L, v);
    EXPECT_TRUE(TryStrToFloat("-3e2", v));
    EXPECT_EQ(-300.0L, v);
    EXPECT_FALSE(TryStrToFloat("1.25", v));  // not the decimal separator
    // A blank used as a thousands gap does not parse.
    EXPECT_FALSE(TryStrToFloat("1 000", v));
    EXPECT_FALSE(TryStrToFloat("", v));
    EXPECT_THROW(StrToFloat("x"), EConvertError);

    // FormatSettings is global. This test swaps in a dot and then resets, so later tests see the
    // comma again.
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ("1.5", FloatToStr(1.5L));
    EXPECT_EQ(2.5L, StrToFloat("2.5"));
    ResetFormatSettings();
    EXPECT_EQ(',', FormatSettings.DecimalSeparator);
}

TEST(Numbers, FormatWritesNumbersWithTheLocaleSeparator)
{
    EXPECT_EQ("1234,50", Format("%.2f", 1234.5));
    // -0.005 rounds to -0,01 at two places. Width and left justification pad as the format asks,
    // with only the separator changed.
    EXPECT_EQ("-0,01|   2,500|7,0  |", Format("%.2f|%8.3f|%-5.1f|", -0.005, 2.5, 7.0));
    EXPECT_EQ("1,500000e+00 2,5E-07 0,5 1e+20", Format("%e %.1E %g %g", 1.5, 2.5e-7, 0.5, 1e20));
    EXPECT_EQ("3,14159265358979324", Format("%.17Lf", 3.14159265358979323846L));
    // *.* takes width 5 and precision 1 from the arguments, so 1.23 becomes two blanks and 1,2.
    EXPECT_EQ("  1,2|1,234560", Format("%*.*f|%.*f", 5, 1, 1.23, -1, 1.23456));  // no precision: 6
    EXPECT_EQ("VAT 23,0% of 10,00 (3)", Format("%s %.1f%% of %.2f (%d)", "VAT", 23.0, 10.0, 3));
    // Integer, hexadecimal and character conversions come out unchanged.
    EXPECT_EQ("12 -4 ff 9223372036854775807 x", Format("%ld %hd %x %lld %c", 12L, static_cast<short>(-4), 255u, 9223372036854775807LL, 'x'));
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ("1234.50", Format("%.2f", 1234.5));
    ResetFormatSettings();
}

TEST(Numbers, FormatFloatPictures)
{
    // In a picture, 0 forces a digit and # allows one. A comma turns on grouping, shown with a
    // non-breaking space between groups. A section after ; formats negatives, and other text such
    // as the zł suffix is copied through. -0.001 rounds to zero and shows no sign.
    struct Case {
        const char* format;
        long double value;
        const char* text;
    } cases[] = {
        {"0.00", 2.5L, "2,50"},
        {"0.00", 0.125L, "0,13"},  // half away from zero
        {"0.00", -0.125L, "-0,13"},
        {"#,##0.00", 1234567.891L, "1\xA0" "234\xA0" "567,89"},
        {"0.##", 2.5L, "2,5"},
        {"0.##", 3.0L, "3"},
        {"#.##", 0.5L, ",5"},
        {"000", 7.0L, "007"},
        {"0", 2.5L, "3"},
        {"0.00 zł", 3.0L, "3,00 zł"},
        {"0.00;(0.00)", -4.0L, "(4,00)"},
        {"0.00", -0.001L, "0,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatFloat(c.format, c.value)) << c.format;
}

TEST(Files, PathParts)
{
    // ExtractFilePath keeps the trailing slash and ExtractFileDir drops it, except at the root. An
    // extension is looked for only in the last part of the path, so a dot in a folder name never
    // counts.
    EXPECT_EQ("/a/b/", ExtractFilePath("/a/b/c.txt"));
    EXPECT_EQ("/a/b", ExtractFileDir("/a/b/c.txt"));
    EXPECT_EQ("/", ExtractFileDir("/c.txt"));
    EXPECT_EQ("c.txt", ExtractFileName("/a/b/c.txt"));
    EXPECT_EQ(".txt", ExtractFileExt("/a/b/c.d.txt"));
    EXPECT_EQ("", ExtractFileExt("/a.b/c"));
    EXPECT_EQ("/a/b/c.zip", ChangeFileExt("/a/b/c.xml", ".zip"));
    EXPECT_EQ("/a.b/c.zip", ChangeFileExt("/a.b/c", ".zip"));
    EXPECT_EQ("/a/b/c", ChangeFileExt("/a/b/c.xml", ""));
    EXPECT_EQ("/a/", IncludeTrailingPathDelimiter("/a"));
    EXPECT_EQ("/a/", IncludeTrailingPathDelimiter("/a/"));
    EXPECT_EQ("/a", ExcludeTrailingPathDelimiter("/a/"));
    // ExpandFileName folds the .. and . parts out of the path.
    EXPECT_EQ("/x/z", ExpandFileName("/x/y/../z/."));
    EXPECT_EQ('/', GetTempPath().back());
    EXPECT_TRUE(FileExists(GetModuleFileName()));
}

TEST(Files, NamesAreCp1250InsideAndUtf8OnDisk)
{
    hlvtest::TempDir dir;
    // The name is held in CP1250. readdir returns disk bytes, so the listing is checked for the
    // UTF-8 form.
    const std::string name = "zażółć gęślą.txt";
    const std::string path = dir.Path() + "/" + name;
    WriteFileAtomic(path, "abc");
    EXPECT_TRUE(FileExists(path));
    DIR* d = opendir(dir.Path().c_str());
    std::set<std::string> onDisk;
    while (dirent* e = readdir(d))
        onDisk.insert(e->d_name);
    closedir(d);
    EXPECT_TRUE(onDisk.count(Cp1250ToUtf8(name)));
    EXPECT_EQ(3, FileSizeByName(path));
    EXPECT_EQ("abc", ReadFileBytes(path));
}

TEST(Files, FolderOperations)
{
    hlvtest::TempDir dir;
    const std::string deep = dir.Path() + "/a/b/c";
    // ForceDirectories makes every missing level. An existing folder, even with a trailing slash,
    // counts as success, but an empty path fails.
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(ForceDirectories(deep + "/"));  // already there
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_FALSE(ForceDirectories(""));
    // CreateDir fails on an existing folder and makes only the last level.
    EXPECT_FALSE(CreateDir(deep));
    EXPECT_TRUE(CreateDir(deep + "/d"));
    EXPECT_FALSE(RemoveDir(dir.Path() + "/a"));  // not empty
    EXPECT_TRUE(RemoveDir(deep + "/d"));
    EXPECT_FALSE(DeleteFile(deep));              // a folder is not a file
}

TEST(Files, RenameRefusesAnExistingTargetAndCopyHonoursItsFlag)
{
    hlvtest::TempDir dir;
    const std::string a = dir.Path() + "/a.txt", b = dir.Path() + "/b.txt",
                      c = dir.Path() + "/c.txt";
    WriteFileAtomic(a, "AAA");
    WriteFileAtomic(b, "B");
    // RenameFile never overwrites. It fails with EEXIST and leaves b.txt as it was.
    EXPECT_FALSE(RenameFile(a, b));
    EXPECT_EQ(EEXIST, GetLastError());
    EXPECT_EQ("B", ReadFileBytes(b));
    EXPECT_TRUE(RenameFile(a, c));
    EXPECT_FALSE(FileExists(a));

    // With the flag true an existing target is refused; with false it is overwritten.
    EXPECT_FALSE(CopyFile(c, b, true));
    EXPECT_EQ("B", ReadFileBytes(b));
    EXPECT_TRUE(CopyFile(c, b, false));
    EXPECT_EQ("AAA", ReadFileBytes(b));
    EXPECT_TRUE(CopyFile(c, a, true));
    EXPECT_EQ("AAA", ReadFileBytes(a));
    EXPECT_FALSE(CopyFile(dir.Path() + "/none", a, false));
    EXPECT_EQ(ENOENT, GetLastError());
    EXPECT_TRUE(DeleteFile(a));
    EXPECT_FALSE(DeleteFile(a));
    // Nothing but the three names: no temporary file is left behind.
    TSearchRec sr;
    int n = 0;
    for (int r = FindFirst(dir.Path() + "/*", faAnyFile, sr); r == 0; r = FindNext(sr))
        ++n;
    FindClose(sr);
    // a.txt was deleted, so only b.txt and c.txt may remain.
    EXPECT_EQ(2, n);
}

// The state a program keeps between runs is replaced in one step: the old
// content stays under the name until the new takes its place, and the
// folder is synced so that the new name outlives a crash.
TEST(Files, RenameReplacingSwapsInOneStepAndSyncsTheFolder)
{
    hlvtest::TempDir dir;
    const std::string stan = dir.Path() + "/Stan.xml", temp = dir.Path() + "/Stan.temp";
    WriteFileAtomic(stan, "stary");
    WriteFileAtomic(temp, "nowy");
    // Counting records first isolates the single sync the rename must add, that of the folder.
    const size_t before = Synced().size();
    EXPECT_TRUE(RenameFileReplacing(temp, stan));
    EXPECT_EQ("nowy", ReadFileBytes(stan));
    EXPECT_FALSE(FileExists(temp));
    const std::vector<std::string> synced = Synced();
    ASSERT_EQ(before + 1, synced.size());
    EXPECT_EQ(dir.Path(), synced.back());
    // To a free name it is a plain move.
    EXPECT_TRUE(RenameFileReplacing(stan, temp));
    EXPECT_EQ("nowy", ReadFileBytes(temp));

    struct Case {
        const char* what;
        std::string from, to;
        int error;
    };
    ASSERT_TRUE(CreateDir(dir.Path() + "/folder"));
    ASSERT_TRUE(CreateDir(dir.Path() + "/pelny"));
    WriteFileAtomic(dir.Path() + "/pelny/x", "x");
    // Each case must return false and leave its own error: a missing source, a folder as source,
    // and a non-empty folder as target.
    for (const Case& c : {Case{"no such file", dir.Path() + "/brak", stan, ENOENT},
                          Case{"a folder is no file", dir.Path() + "/folder", stan, EISDIR},
                          Case{"a folder is not replaced", temp, dir.Path() + "/pelny", EISDIR}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(RenameFileReplacing(c.from, c.to));
        EXPECT_EQ(c.error, GetLastError());
    }
    // None of the failed calls touched the source file.
    EXPECT_EQ("nowy", ReadFileBytes(temp));

    const size_t przed = Synced().size();
    // SyncFileFolder syncs the file's folder, not the file itself.
    EXPECT_TRUE(SyncFileFolder(temp));
    ASSERT_EQ(przed + 1, Synced().size());
    EXPECT_EQ(dir.Path(), Synced().back());
    EXPECT_FALSE(SyncFileFolder(dir.Path() + "/brak/x"));
    EXPECT_EQ(ENOENT, GetLastError());
}

TEST(Files, WildcardRules)
{
    // Matching ignores case, Polish letters included. *.* also matches a name with no dot, *.
    // matches only names with no extension, and abc.* matches abc itself. ? stands for exactly one
    // character, and * matches even the empty name.
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"imp_dok_0001_1.xml", "imp_dok_0001_*.xml", true},
        {"IMP_DOK_0001_1.XML", "imp_dok_0001_*.xml", true},
        {"imp_dok_0002_1.xml", "imp_dok_0001_*.xml", false},
        {"Stan.xml", "*.*", true},
        {"Stan", "*.*", true},
        {"Stan", "*", true},
        {"Stan", "*.", true},
        {"Stan.xml", "*.", false},
        {"abc", "abc.*", true},
        {"abc.txt", "abc.*", true},
        {"abcd", "abc.*", false},
        {"a1.txt", "a?.txt", true},
        {"a.txt", "a?.txt", false},
        {"a12.txt", "a?.txt", false},
        {"ŁÓDŹ.TXT", "łódź.txt", true},
        {"x.tar.gz", "*.gz", true},
        {"x.tar.gz", "*.tar", false},
        {"", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, MatchesFileMask(c.name, c.mask)) << c.name << " / " << c.mask;
}

TEST(Files, FindFirstListsOrdinaryFilesInNameOrder)
{
    hlvtest::TempDir dir;
    // Every file holds five bytes. One name starts with a dot, one has a Polish letter, and a
    // folder's name also ends in .xml.
    for (const char* n : {"b.xml", "A.XML", "c.txt", ".hidden.xml", "ą.xml"})
        WriteFileAtomic(dir.Path() + "/" + n, "12345");
    ASSERT_TRUE(CreateDir(dir.Path() + "/sub.xml"));

    auto list = [&](const std::string& mask, int attr) {
        std::vector<std::string> names;
        TSearchRec sr;
        for (int r = FindFirst(dir.Path() + "/" + mask, attr, sr); r == 0; r = FindNext(sr))
            names.push_back(sr.Name);
        FindClose(sr);
        return names;
    };
    // Without faDirectory the folder sub.xml is left out, and without faHidden the dot file is.
    // Names come back in the order shown.
    EXPECT_EQ((std::vector<std::string>{"A.XML", "b.xml", "ą.xml"}), list("*.xml", faAnyFile & ~faDirectory & ~faHidden));
    // Asking for faDirectory or faHidden alone still lists the ordinary files and adds the folder
    // or the dot file.
    EXPECT_EQ((std::vector<std::string>{"A.XML", "b.xml", "sub.xml", "ą.xml"}), list("*.xml", faDirectory));
    EXPECT_EQ((std::vector<std::string>{".hidden.xml", "A.XML", "b.xml", "ą.xml"}), list("*.xml", faHidden));

    TSearchRec sr;
    ASSERT_EQ(0, FindFirst(dir.Path() + "/c.txt", 0, sr));
    EXPECT_EQ(5, sr.Size);
    // A plain file reports faArchive, possibly with faReadOnly, and a time stamp after 2000.
    EXPECT_EQ(faArchive, sr.Attr & ~faReadOnly);
    EXPECT_GT(sr.TimeStamp, EncodeDate(2000, 1, 1));
    EXPECT_NE(0, FindNext(sr));
    FindClose(sr);
    // No match in an existing folder returns ENOENT. A missing folder only has to give a nonzero
    // result.
    EXPECT_EQ(ENOENT, FindFirst(dir.Path() + "/*.none", faAnyFile, sr));
    EXPECT_NE(0, FindFirst(dir.Path() + "/missing/*", faAnyFile, sr));
}

TEST(Files, NamesWithNoCp1250FormAreLeftOutOfTheListingWithANote)
{
    hlvtest::TempDir dir;
    std::vector<std::string> notes;
    // The log function collects a note for each name the listing skips, and it is cleared right
    // after the listing.
    SetRunTimeLogFunction([&](const std::string& note) { notes.push_back(note); });
    // Valid UTF-8 without a CP1250 form (a snowman, Cyrillic), and bytes that
    // are no UTF-8 at all, beside names that convert.
    const std::vector<std::string> foreign = {"imp_dok_0001_\xE2\x98\x83.xml", "imp_dok_0001_\xD0\x96.xml",
                                              "imp_dok_0001_\xB9.xml"};
    for (const std::string& disk : foreign) {
        const int fd = ::open((dir.Path() + "/" + disk).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    for (const char* n : {"imp_dok_0001_a.xml", "imp_dok_0001_ż.xml", "imp_dok_0001_?.xml"})
        WriteFileAtomic(dir.Path() + "/" + n, n);
    // The three foreign names cannot become CP1250, so they are left out. Each note names its file
    // with ? in the unknown part.
    const std::vector<std::string> listed = ListNames(dir.Path(), "imp_dok_0001_*.xml", faReadOnly | faArchive);
    SetRunTimeLogFunction(nullptr);
    EXPECT_EQ((std::vector<std::string>{"imp_dok_0001_?.xml", "imp_dok_0001_a.xml", "imp_dok_0001_ż.xml"}), listed);
    ASSERT_EQ(3u, notes.size());
    for (const std::string& note : notes)
        EXPECT_NE(std::string::npos, note.find(dir.Path() + "/imp_dok_0001_?.xml")) << note;
    // Every listed name reaches its file, as an import loop needs.
    for (const std::string& name : listed) {
        // Reading and deleting through each listed name proves the real ? file is not mixed up
        // with the skipped ones.
        EXPECT_EQ(name, ReadFileBytes(dir.Path() + "/" + name));
        EXPECT_TRUE(DeleteFile(dir.Path() + "/" + name)) << name;
    }
}

TEST(Files, HandlesReachPastFourGigabytes)
{
    hlvtest::TempDir dir;
    const std::string path = dir.Path() + "/big.bin";
    THandle h = FileOpenEx(path, true, TFileDisposition::OpenAlways);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // 5 GiB plus 7 is a position past any 32-bit offset.
    const int64_t far = (int64_t(5) << 30) + 7;
    EXPECT_EQ(far, FileSeek(h, far, 0));
    EXPECT_EQ(3, FileWrite(h, "xyz", 3));
    EXPECT_EQ(far + 3, FileGetSize(h));
    // Origin 1 seeks from the current position: far+3 minus 2 is far+1. Truncating there keeps one
    // byte, the x.
    EXPECT_EQ(far + 1, FileSeek(h, -2, 1));
    EXPECT_TRUE(FileTruncate(h));
    EXPECT_EQ(far + 1, FileGetSize(h));
    EXPECT_EQ(far, FileSeek(h, far, 0));
    char buf[8] = {};
    EXPECT_EQ(1, FileRead(h, buf, 8));
    EXPECT_EQ('x', buf[0]);
    EXPECT_EQ(0, FileRead(h, buf, 8));
    EXPECT_TRUE(FileFlush(h));
    FileClose(h);

    // Disposition rules.
    EXPECT_EQ(INVALID_HANDLE_VALUE, FileOpenEx(path, true, TFileDisposition::CreateNew));
    EXPECT_EQ(EEXIST, GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, FileOpenEx(dir.Path() + "/no", false, TFileDisposition::OpenExisting));
    // FileCreate truncates the existing file to zero length.
    h = FileCreate(path);
    EXPECT_EQ(0, FileGetSize(h));
    FileClose(h);
    h = FileOpen(path, fmOpenRead);
    EXPECT_EQ(-1, FileWrite(h, "a", 1));  // read-only handle
    FileClose(h);
    EXPECT_EQ(INVALID_HANDLE_VALUE, FileOpen(dir.Path(), fmOpenRead));  // a folder
}

TEST(Files, AtomicWriteLeavesTheOldContentOnFailure)
{
    hlvtest::TempDir dir;
    const std::string path = dir.Path() + "/f.txt";
    WriteFileAtomic(path, "old");
    // The missing folder makes the write throw EOSError naming the target, and the old file stays
    // untouched.
    EXPECT_THROW(WriteFileAtomic(dir.Path() + "/missing/f.txt", "x"), EOSError);
    try {
        WriteFileAtomic(dir.Path() + "/missing/f.txt", "x");
    } catch (const EOSError& e) {
        EXPECT_NE(std::string::npos, e.Message.find(dir.Path() + "/missing/f.txt"));
    }
    EXPECT_EQ("old", ReadFileBytes(path));
    EXPECT_THROW(ReadFileBytes(dir.Path() + "/none"), EOSError);
}

TEST(Files, AtomicWriteKeepsLinksSyncsTheFolderAndHidesItsTemporaryFile)
{
    hlvtest::TempDir dir;
    const std::string real = dir.Path() + "/real ż.xml";
    WriteFileAtomic(real, "old");
    ASSERT_TRUE(CreateDir(dir.Path() + "/links"));
    // A relative link, a link to that link, and an absolute one elsewhere.
    ASSERT_EQ(0, ::symlink(Cp1250ToUtf8("real ż.xml").c_str(), Cp1250ToUtf8(dir.Path() + "/rel.xml").c_str()));
    ASSERT_EQ(0, ::symlink("rel.xml", (dir.Path() + "/chain.xml").c_str()));
    ASSERT_EQ(0, ::symlink(Cp1250ToUtf8(real).c_str(), (dir.Path() + "/links/abs.xml").c_str()));
    // Writing through a relative, a chained or an absolute link changes the file the link resolves
    // to, and the link stays a link.
    for (const char* link : {"/rel.xml", "/chain.xml", "/links/abs.xml"}) {
        const std::string path = dir.Path() + link;
        WriteFileAtomic(path, link);
        struct stat st;
        ASSERT_EQ(0, ::lstat(path.c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
        EXPECT_EQ(link, ReadFileBytes(real));
    }
    // A dangling link makes the file it names.
    ASSERT_EQ(0, ::symlink("made.xml", (dir.Path() + "/dangling.xml").c_str()));
    // A link to a file that does not exist yet makes that file under the name the link points to.
    WriteFileAtomic(dir.Path() + "/dangling.xml", "new");
    EXPECT_EQ("new", ReadFileBytes(dir.Path() + "/made.xml"));

    // The folder is synced after the rename; the temporary file before it.
    const size_t before = Synced().size();
    const std::string order = dir.Path() + "/imp_dok_0001_a.xml";
    WriteFileAtomic(order, "x");
    const std::vector<std::string> all = Synced();
    // Only the records added by this one write are kept.
    const std::vector<std::string> synced(all.begin() + static_cast<long>(before), all.end());
    ASSERT_EQ(2u, synced.size());
    EXPECT_EQ(dir.Path(), synced[1]);
    // The first record is the temporary file, which must sit directly in the target's folder. Its
    // name is reused below.
    const std::string tmp = synced[0];
    ASSERT_EQ(dir.Path() + "/", tmp.substr(0, dir.Path().size() + 1));

    // A temporary file a crash left behind matches no exchange listing: they
    // take ordinary files that are not hidden, by prefix and extension masks.
    hlvtest::TempDir crash;
    const std::string leftover = tmp.substr(dir.Path().size() + 1);
    // The leftover name is made again in a fresh folder and tried against the exchange masks.
    WriteFileAtomic(crash.Path() + "/" + leftover, "half");
    const int ordinary = faReadOnly | faArchive;
    for (const char* mask : {"*.xml", "*.zip", "imp_*.*", "imp_dok_0001_*.xml", "*.*", "*", "*.*_arch", "*.tmp", "*.temp"})
        EXPECT_TRUE(ListNames(crash.Path(), mask, ordinary).empty()) << leftover << " / " << mask;
    // Only a search that includes hidden files finds it.
    EXPECT_EQ(std::vector<std::string>{leftover}, ListNames(crash.Path(), "*", faHidden));
}

TEST(Files, RenameMovesAFileToAnotherFileSystem)
{
    hlvtest::TempDir dir;
    struct stat here, shm;
    // The test needs two file systems, so it is skipped when /dev/shm shares the temporary
    // folder's device.
    if (::stat(dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "needs /dev/shm on another file system than " << dir.Path();
    std::string other = "/dev/shm/hlvtest.XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(other.data()));
    // The destructor deletes the scratch folder on every way out of the test, failed assertions
    // included.
    struct Remove {
        std::string path;
        ~Remove() { std::system(("rm -rf '" + path + "'").c_str()); }
    } remove{other};

    const std::string from = other + "/ą.xml", to = dir.Path() + "/archiwum ą.xml";
    WriteFileAtomic(from, "zamówienie");
    // The source gets a fixed modification time, so the check after the move shows the time
    // survives the copy.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, Cp1250ToUtf8(from).c_str(), times, 0));
    EXPECT_TRUE(RenameFile(from, to));
    EXPECT_FALSE(FileExists(from));
    EXPECT_EQ("zamówienie", ReadFileBytes(to));
    struct stat st;
    ASSERT_EQ(0, ::stat(Cp1250ToUtf8(to).c_str(), &st));
    EXPECT_EQ(1000000000, st.st_mtim.tv_sec);
    const std::vector<std::string> synced = Synced();
    // The move across file systems must sync the target folder at least once.
    EXPECT_NE(synced.end(), std::find(synced.begin(), synced.end(), dir.Path()));

    // An existing target is refused and both files stay; so does a folder.
    WriteFileAtomic(from, "drugie");
    // Across file systems an existing target is still refused with EEXIST, and both files keep
    // their content.
    EXPECT_FALSE(RenameFile(from, to));
    EXPECT_EQ(EEXIST, GetLastError());
    EXPECT_EQ("drugie", ReadFileBytes(from));
    EXPECT_EQ("zamówienie", ReadFileBytes(to));
    ASSERT_TRUE(CreateDir(other + "/sub"));
    // A folder is not moved across file systems, and the call leaves no half-made folder at the
    // target.
    EXPECT_FALSE(RenameFile(other + "/sub", dir.Path() + "/sub"));
    EXPECT_TRUE(DirectoryExists(other + "/sub"));
    EXPECT_FALSE(DirectoryExists(dir.Path() + "/sub"));
    // The moved file is back where it came from, and nothing else is left.
    EXPECT_TRUE(DeleteFile(from));
    EXPECT_TRUE(RenameFile(to, from));
    EXPECT_EQ("zamówienie", ReadFileBytes(from));
    // Once the file is moved back, the target folder holds nothing.
    EXPECT_TRUE(ListNames(dir.Path(), "*", faAnyFile).empty());
}

TEST(LocaleSettings, PolishDefaultsAndReset)
{
    EXPECT_EQ(',', FormatSettings.DecimalSeparator);
    EXPECT_EQ('.', FormatSettings.DateSeparator);
    EXPECT_EQ("dd.MM.yyyy", FormatSettings.ShortDateFormat);
    // Day names count from Sunday as 0, and month names from January as 0.
    EXPECT_EQ("środa", FormatSettings.LongDayNames[3]);
    EXPECT_EQ("październik", FormatSettings.LongMonthNames[9]);
    FormatSettings.ShortDateFormat = "yyyy-MM-dd";
    // ResetFormatSettings restores the date format changed just above.
    ResetFormatSettings();
    EXPECT_EQ("dd.MM.yyyy", FormatSettings.ShortDateFormat);
}

}  // namespace

namespace {

TEST(Texts, PolishCollation)
{
    // Each text sorts before the next.
    const std::vector<std::string> ordered = {"", "1", "A", "a2", "ą", "Ą1", "b", "c", "ć",
                                              "d", "e", "ę", "l", "ł", "n", "ń", "o", "ó",
                                              "s", "ś", "z", "ź", "ż", "żaba"};
    // Checking each pair both ways shows the order is strict and the comparison is antisymmetric
    // on it.
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(AnsiCompareText(ordered[i], ordered[i + 1]), 0) << ordered[i] << " " << ordered[i + 1];
        EXPECT_GT(AnsiCompareText(ordered[i + 1], ordered[i]), 0);
    }
    EXPECT_EQ(0, AnsiCompareText("ŻÓŁW", "żółw"));
    // AnsiCompareStr compares letters first and lets case decide only between equal letters, with
    // lower case first.
    EXPECT_LT(AnsiCompareStr("żółw", "Żółw"), 0);  // lower case first
    EXPECT_LT(AnsiCompareStr("Żółw", "żółx"), 0);  // letters before case
    EXPECT_LT(AnsiCompareText("a", "á"), 0);
    EXPECT_LT(AnsiCompareText("á", "b"), 0);
    // CompareStr compares plain bytes, so an ASCII capital sorts before any small letter.
    EXPECT_LT(CompareStr("Z", "a"), 0);  // plain byte order
}

}  // namespace
