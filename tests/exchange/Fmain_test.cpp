// The exchange log: the file beside the program and the window's message pane,
// on the offscreen window platform with a fixed clock.
#include "exchange/Fmain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, so the exact "\r\n" line ends can be compared. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Fixture: KatalogLogu is static on TFrmMain, so each test points its windows at a fresh temporary
// folder and clears it afterwards. The clock is fixed so that every line's time is known in
// advance.
class ExchangeLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        TFrmMain::KatalogLogu = dir.Path() + "/";
        SetTime(2024, 1, 5, 14, 30, 7);
    }
    void TearDown() override
    {
        // Clears the fixed clock that SetTime installed, so it does not outlive the test.
        SetNowFunction({});
        TFrmMain::KatalogLogu.clear();
    }

    void SetTime(int y, int mo, int d, int h, int mi, int s)
    {
        // The date part and the time-of-day part are added. For 2024-01-05 14:30:07 each file line
        // starts "05-01-24|14:30:07|".
        const TDateTime t = EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
        SetNowFunction([t] { return t; });
    }
    std::string LogPath() const { return dir.Path() + "/Hlv2www.log"; }
    std::string Log() const { return ReadAll(LogPath()); }

    hlvtest::TempDir dir;
};

// A file line is date|time|text. The text keeps only what comes before the first "|", and line
// breaks become ". ". The line written by the constructor comes first. The year is not cut to two
// digits: 2100 appears as "100".
TEST_F(ExchangeLog, FileLinesCarryDateTimeAndTheTextBeforeTheFirstBar)
{
    TFrmMain form(nullptr);
    form.ZapiszKomunikat("abc|def", 1);
    form.ZapiszKomunikat("one\r\ntwo", 1);
    // An empty message still writes a line, with an empty text field.
    form.ZapiszKomunikat("", 0);
    // Breaks are joined and the text is cut at the bar, so "c" and "d" never reach the file.
    form.ZapiszKomunikat("a\r\nb|c\r\nd", 0);
    SetTime(2100, 12, 31, 23, 59, 59);
    form.ZapiszKomunikat("later", 1);

    EXPECT_EQ(form.SciezkaLogu(), LogPath());
    EXPECT_EQ(Log(), "05-01-24|14:30:07|Uruchomiono program w wersji: 7.3.2.15\r\n"
                     "05-01-24|14:30:07|abc\r\n"
                     "05-01-24|14:30:07|one. two\r\n"
                     "05-01-24|14:30:07|\r\n"
                     "05-01-24|14:30:07|a. b\r\n"
                     "31-12-100|23:59:59|later\r\n");
}

// In the pane the message is kept whole, bar included. A break starts a new pane line with no time
// prefix, so two messages plus the start line give 4 lines.
TEST_F(ExchangeLog, TheBarAndLineBreaksStayInThePaneAndTheTimeIsPadded)
{
    TFrmMain form(nullptr);
    form.ZapiszKomunikat("abc|def", 1);
    form.ZapiszKomunikat("one\r\ntwo", 1);

    TStrings* lines = form.Memo->Lines();
    ASSERT_EQ(lines->Count(), 4);
    // The time text is padded with blanks until it is 54 pixels wide on the
    // window's font: the shortest such padding.
    TCanvas* canvas = form.Canvas();
    std::string time = " 14:30:07";
    // Rebuilds the padding the form uses: " 14:30:07" is widened one blank at a time until
    // TextWidth reaches 54.
    while (canvas->TextWidth(time) < 54)
        time += ' ';
    // If the bare time were already 54 wide, no blank would be added, and the check below would
    // prove nothing.
    ASSERT_GT(time.size(), 9u) << "the font draws the time wider than the header column";
    EXPECT_LT(canvas->TextWidth(time.substr(0, time.size() - 1)), 54);
    EXPECT_EQ(form.Memo->Parent(), form.TabKomunikaty);
    EXPECT_EQ(lines->Get(0), time + "| Uruchomiono program w wersji: 7.3.2.15");
    EXPECT_EQ(lines->Get(1), time + "| abc|def");
    EXPECT_EQ(lines->Get(2), time + "| one");
    EXPECT_EQ(lines->Get(3), "two");
}

// A second window writing to the same, now non-empty, file first writes an empty line. The first
// run's file started without one.
TEST_F(ExchangeLog, AnEmptyLineSeparatesRunsButNotAtTheStartOfAFile)
{
    {
        TFrmMain first(nullptr);
        first.ZapiszKomunikat("x", 1);
    }
    {
        TFrmMain second(nullptr);
    }
    EXPECT_EQ(Log(), "05-01-24|14:30:07|Uruchomiono program w wersji: 7.3.2.15\r\n"
                     "05-01-24|14:30:07|x\r\n"
                     "\r\n"
                     "05-01-24|14:30:07|Uruchomiono program w wersji: 7.3.2.15\r\n");
}

// 1000 messages plus the start line fill the pane to exactly 1001 lines. The next message pushes
// the start line out. The file holds all 1002 lines: the start line plus 1001 messages.
TEST_F(ExchangeLog, ThePaneKeepsAtMost1001LinesAndTheFileKeepsAll)
{
    TFrmMain form(nullptr);
    for (int i = 1; i <= 1000; ++i)
        form.ZapiszKomunikat("m" + std::to_string(i), 1);
    TStrings* lines = form.Memo->Lines();
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_EQ(lines->Count(), 1001);
    EXPECT_NE(lines->Get(0).find("Uruchomiono program"), std::string::npos);
    EXPECT_TRUE(endsWith(lines->Get(1000), "| m1000"));

    // The 1002nd message pushes the oldest line out.
    form.ZapiszKomunikat("m1001", 1);
    EXPECT_EQ(lines->Count(), 1001);
    EXPECT_TRUE(endsWith(lines->Get(0), "| m1"));
    EXPECT_TRUE(endsWith(lines->Get(1000), "| m1001"));
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1002);
}

// Komunikaty becomes enabled once the pane holds more than one line. A message written directly
// with 0 leaves TrayTimer off. A message passed through the ZdarzenieLogu callback with 1 starts
// it and still reaches the file.
TEST_F(ExchangeLog, MessagesOfTheExchangeArmThePendingMarkAndTheMenuItemFollowsThePane)
{
    TFrmMain form(nullptr);
    EXPECT_FALSE(form.Komunikaty->Enabled);  // one line so far
    EXPECT_FALSE(form.TrayTimer->Enabled());
    form.ZapiszKomunikat("window's own", 0);
    EXPECT_TRUE(form.Komunikaty->Enabled);
    EXPECT_FALSE(form.TrayTimer->Enabled());
    TZdarzenieLogu log = form.ZdarzenieLogu();
    log("from the exchange", 1);
    EXPECT_TRUE(form.TrayTimer->Enabled());
    EXPECT_NE(Log().find("|from the exchange\r\n"), std::string::npos);
}

// A name with no CP1250 form is left out of the FindFirst/FindNext results. While a TFrmMain
// exists, this is written to its log and starts TrayTimer. Once the window is destroyed, listing
// again adds nothing to the log.
TEST_F(ExchangeLog, AFileNameTheListingLeavesOutIsReportedInTheLogWhileTheWindowLives)
{
    const fs::path folder = fs::path(dir.Path()) / "eksport";
    fs::create_directories(folder);
    // Cyrillic has no CP1250 form.
    std::ofstream(folder / u8"\u0436.txt") << "x";
    std::ofstream(folder / "dobry.txt") << "x";
    // Lists through the run-time's search functions and returns only the names they yield.
    // FindClose runs whether or not anything was found.
    auto Listuj = [&] {
        std::vector<std::string> nazwy;
        TSearchRec r;
        for (int w = FindFirst(folder.string() + "/*.txt", faAnyFile, r); w == 0; w = FindNext(r))
            nazwy.push_back(r.Name);
        FindClose(r);
        return nazwy;
    };
    {
        TFrmMain form(nullptr);
        EXPECT_EQ(Listuj(), std::vector<std::string>{"dobry.txt"});
        EXPECT_TRUE(form.TrayTimer->Enabled());
    }
    const std::string log = Log();
    ASSERT_NE(log.find("|UWAGA! File name with no CP1250 form left out of the listing"), std::string::npos) << log;
    // Once the window is gone the run-time no longer writes into its log.
    Listuj();
    EXPECT_EQ(Log(), log);
}

// With a folder in the file's place every write fails. The first failure adds one warning line to
// the pane, the second does not repeat it, and neither call throws.
TEST_F(ExchangeLog, ALogFileThatCannotBeWrittenIsReportedOnceAndTheMessagesGoOn)
{
    TFrmMain form(nullptr);
    // Another program's folder in the file's place: every open fails.
    fs::remove(LogPath());
    // A sub-folder under the log's path makes that path a non-empty folder, so the file cannot be
    // opened for writing.
    fs::create_directories(fs::path(LogPath()) / "blocked");
    EXPECT_NO_THROW(form.ZapiszKomunikat("first", 1));
    EXPECT_NO_THROW(form.ZapiszKomunikat("second", 1));
    TStrings* lines = form.Memo->Lines();
    ASSERT_EQ(lines->Count(), 4);
    EXPECT_NE(lines->Get(1).find("| first"), std::string::npos);
    EXPECT_NE(lines->Get(2).find("| UWAGA! Nie można zapisać komunikatu w pliku " + LogPath()), std::string::npos);
    EXPECT_NE(lines->Get(3).find("| second"), std::string::npos);

    // Once the file can be written again, writing goes on where it stopped.
    fs::remove_all(LogPath());
    form.ZapiszKomunikat("third", 1);
    // Once the folder is removed, the next write creates the file anew. It then holds only
    // "third", because earlier messages are not written again.
    EXPECT_EQ(Log(), "05-01-24|14:30:07|third\r\n");
}

// When the log's folder is missing at start, SciezkaLogu is empty and the open error goes to the
// pane once, right after the start line. Later messages reach the pane only, and the folder is not
// created.
TEST_F(ExchangeLog, ALogThatCannotBeOpenedAtStartIsReportedOnceAndMessagesGoToThePane)
{
    TFrmMain::KatalogLogu = dir.Path() + "/missing";
    TFrmMain form(nullptr);
    EXPECT_EQ(form.SciezkaLogu(), "");
    form.ZapiszKomunikat("pane only", 1);
    form.ZapiszKomunikat("still pane only", 1);
    TStrings* lines = form.Memo->Lines();
    ASSERT_EQ(lines->Count(), 4);
    EXPECT_NE(lines->Get(0).find("| Uruchomiono program"), std::string::npos);
    EXPECT_NE(lines->Get(1).find("| UWAGA! Nie można otworzyć pliku " + dir.Path() + "/missing/Hlv2www.log: "),
              std::string::npos)
        << lines->Get(1);
    EXPECT_NE(lines->Get(2).find("| pane only"), std::string::npos);
    EXPECT_NE(lines->Get(3).find("| still pane only"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() + "/missing"));
}

// A line break would start a file line without a date. Taken out, it used
// to run the parts of a message together ("...z baząNależy podać..."): it
// parts them still, with a blank, and a full stop where the part before
// ends without a mark.
TEST_F(ExchangeLog, TheLineBreaksOfAMessageStillPartItsPartsOnTheFileLine)
{
    struct Case {
        const char* message;
        const char* line;
    };
    // Leading and trailing breaks are dropped, and a run of breaks counts as one. A full stop is
    // added only where the part before ends without a mark, so "SQL:" keeps its colon and gets
    // just a blank.
    const Case cases[] = {
        {"lone\nlf", "lone. lf"},
        {"lone\rcr", "lone. cr"},
        {"lf cr\n\rpair", "lf cr. pair"},
        {"\r\nat both ends\r", "at both ends"},
        {"a\n\n\nb|c\nd", "a. b"},
        {"\n", ""},
        {"UWAGA: [HLV/DB/1006] Złe hasło użytkownika\r\nNależy podać poprawne hasło",
         "UWAGA: [HLV/DB/1006] Złe hasło użytkownika. Należy podać poprawne hasło"},
        {"Błąd polecenia SQL:\r\nselect 1\r\n from Dok\r\n", "Błąd polecenia SQL: select 1 from Dok"},
        {"Nie podano katalogu importu\nNie podano katalogu stanów\n", "Nie podano katalogu importu. Nie podano katalogu stanów"},
        {"Sprawdź:\r\n- pierwsze,\r\n- drugie.\r\nKoniec", "Sprawdź: - pierwsze, - drugie. Koniec"},
    };
    // The expected file starts with the line the constructor writes.
    std::string expected = "05-01-24|14:30:07|Uruchomiono program w wersji: 7.3.2.15\r\n";
    {
        // The scope ends the window before the file is read.
        TFrmMain form(nullptr);
        for (const Case& c : cases) {
            form.ZapiszKomunikat(c.message, 1);
            expected += std::string("05-01-24|14:30:07|") + c.line + "\r\n";
        }
    }
    EXPECT_EQ(Log(), expected);
}

}  // namespace
