/*
 * Exercises TMPrinter from settings and registry configuration through page-range questions, the
 * printer byte stream of text pages, plain and metafile exports, port output and jobs sent to a
 * recording printer driver. PrinterTest wires a header, a row band and a footer into OnBuildDoc
 * and points the user registry at a temporary folder. Tests change Rows, handlers or styles and
 * then rebuild. PrnBytes only builds the text document when it has no pages, so a test that
 * changes what a build produces calls ClearTextDoc first. PDF output is checked with the poppler
 * command-line tools.
 */
#include "library/print/Mprinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iconv.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PrintTestUtil.h"
#include "library/print/Fmppgrng.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace
{

// A file that cannot be opened gives an empty string, since inserting a buffer that is not open
// extracts nothing.
std::string ReadAll(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A text band of one cell width x height with one field over it.
std::unique_ptr<TMPrintBand> TextBand(const std::string &name, int width, int height, const std::string &text)
{
  auto band = MakeBand(1, 1);
  band->SetName(name);
  band->Columns()->GetColumns(0)->SetTextWidth(width);
  // The graphic size is kept at 25 units per text character and 50 per text line, so the same band
  // serves both documents.
  band->Columns()->GetColumns(0)->SetWidth(width * 25);
  band->Rows()->GetRows(0)->SetTextHeight(height);
  band->Rows()->GetRows(0)->SetHeight(height * 50);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetStyle(band->Styles()->GetStyles(0));
  // The field's lines come from a TStringList filled by SetText, so a text with line breaks gives
  // several lines.
  TStringList l;
  l.SetText(text);
  f->SetLines(&l);
  return band;
}

// Replaces the lines of the band's first field; the band handlers use it to change text per record
// or per page.
void SetText(TMPrintBand *band, const std::string &text)
{
  TStringList l;
  l.SetText(text);
  band->Fields()->GetFields(0)->SetLines(&l);
}

// A printer whose build lays out Rows records of "Poz n" under a header and
// over a footer "page / count", and whose registry is a file of its own.
class PrinterTest : public ::testing::Test
{
protected:
  // Holds the redirected registry and every output file, so tests share no state on disk.
  hlvtest::TempDir Dir;
  TMPrinter P{nullptr};
  std::unique_ptr<TMPrintBand> Header = TextBand("Naglowek", 10, 1, "Faktura");
  std::unique_ptr<TMPrintBand> Row = TextBand("Pozycja", 10, 1, "");
  std::unique_ptr<TMPrintBand> Footer = TextBand("Stopka", 10, 1, "");
  // Number of records OnBuildDoc adds; tests set it before the next rebuild.
  int Rows = 5;
  // Count of builds and the documents passed to OnBuildDoc, which show which document SmartPrint
  // or RunExportType built.
  int Builds = 0;
  std::vector<TMPrintDocument *> Built;

  void SetUp() override
  {
    // The registry is redirected before any config is read or written; the last argument
    // overwrites a value left in the environment.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry").c_str(), 1);
    // Language 0 selects the Polish texts that the export-type and dialog checks below expect.
    EMException::Language = 0;
    // With a text height of 4 lines, a one-line header and footer leave two record lines a page,
    // so 5 rows give 3 pages.
    P.SetTextNormalWidth(12);
    P.SetTextCondensedWidth(20);
    P.SetTextHeight(4);
    // Records are numbered from RecordIndex + 1, so the first line reads "Poz 1".
    Row->OnPlacement = [](TMPrintBand *b, TMPrintDocument *, const TMPrintRecordDescription &d) {
      SetText(b, "Poz " + std::to_string(d.RecordIndex + 1));
    };
    // The footer reads the document's page count, so its text is only right once all records are
    // placed.
    Footer->OnModification = [](TMPrintBand *b, TMPrintDocument *doc, const TMPrintRecordDescription &d) {
      SetText(b, std::to_string(d.PageIndex + 1) + " / " + std::to_string(doc->GetPageCount()));
    };
    P.OnBuildDoc = [this](TMPrinter *, TMPrintDocument *doc) {
      ++Builds;
      Built.push_back(doc);
      doc->AddRecordsInOneColumn(Rows, Row.get(), maLeftTop, Header.get(), maLeftTop, Footer.get(), maLeftTop, 0, "",
                                 nullptr, nullptr, true, 0);
      // Called after the records are added, so the count the footer handler sees is the final one.
      doc->CountAndModifyRecords(Footer.get());
    };
  }
  void TearDown() override { unsetenv("HLV_REGISTRY_USER"); }
  std::string File(const std::string &name) const { return Dir.Path() + "/" + name; }
  // The bytes PrintTextToFile writes for pages from..to.
  std::string PrnBytes(int from = 0, int to = -1)
  {
    // The text document is only built when it has no pages. A test that changes the build or a
    // style must clear it first, or the old pages are printed again.
    if (P.TextDoc()->GetPageCount() == 0) P.RebuildTextDoc();
    P.PrintTextToFile(File("out.prn"), from, to);
    return ReadAll(File("out.prn"));
  }
};

// Init opens the stream once; every line then starts with NBegin and ends with NEnd.
const std::string Init = "\x1B\x32";
const std::string NBegin = "\x12\x1B\x74\x01\x1B\x36";
const std::string NEnd = "\r\n";

// Index 0 is the left margin and 2 the right. Index 2 clamps 40 to 29 and index 1 clamps 150 to
// 99, while an index outside the four reads back 0.
TEST(PrinterSettings, SettersClampIntoTheirRanges)
{
  TMPrinter p(nullptr);
  p.SetDeadMargins(2, 40);
  p.SetDeadMargins(0, 70);
  EXPECT_EQ(p.DeadMarginRight(), 29);
  p.SetDeadMargins(1, 150);
  EXPECT_EQ(p.DeadMarginTop(), 99);
  EXPECT_EQ(p.DeadMarginBottom(), 0);
  p.SetDeadMargins(5, 10);
  EXPECT_EQ(p.GetDeadMargins(5), 0);
  // Each setter is paired with its getter through member pointers; for example copies of 0 or -3
  // become 1 and 500 becomes 100.
  struct TCase {
    void (TMPrinter::*Set)(int);
    int (TMPrinter::*Get)() const;
    int In, Out;
  } cases[] = {
      {&TMPrinter::SetCopies, &TMPrinter::Copies, 0, 1},
      {&TMPrinter::SetCopies, &TMPrinter::Copies, -3, 1},
      {&TMPrinter::SetCopies, &TMPrinter::Copies, 500, 100},
      {&TMPrinter::SetCopies, &TMPrinter::Copies, 100, 100},
      {&TMPrinter::SetTextHeight, &TMPrinter::TextHeight, 0, 1},
      {&TMPrinter::SetTextHeight, &TMPrinter::TextHeight, 5000, 1000},
      {&TMPrinter::SetScrollDiv, &TMPrinter::ScrollDiv, 11, 10},
      {&TMPrinter::SetScrollDiv, &TMPrinter::ScrollDiv, -1, 0},
      {&TMPrinter::SetFactor, &TMPrinter::Factor, 100, 99},
      {&TMPrinter::SetMinPageCountToQuery, &TMPrinter::MinPageCountToQuery, 0, 1},
      {&TMPrinter::SetMinPageCountToQuery, &TMPrinter::MinPageCountToQuery, 1000000, 999999},
  };
  for (const auto &c : cases) {
    (p.*c.Set)(c.In);
    EXPECT_EQ((p.*c.Get)(), c.Out) << c.In;
  }
  EXPECT_EQ(p.TextFont()->Name(), "Courier New");
  EXPECT_EQ(p.ExportPageBreak, std::string(16, '*'));
}

// With no printer the page falls back to 2000 x 2870. Changing the page width by hand then marks
// the document as needing a rebuild.
TEST(PrinterSettings, GraphicPageFollowsThePrinterOrFallsBack)
{
  TMPrinter p(nullptr);
  auto held = SetPrinter(nullptr);
  p.AdjustGraphicDoc();
  EXPECT_EQ(p.GraphicDoc()->PageWidth(), 2000);
  EXPECT_EQ(p.GraphicDoc()->PageHeight(), 2870);
  EXPECT_FALSE(p.GraphicDocNeedsRebuild());
  p.GraphicDoc()->SetPageWidth(2100);
  EXPECT_TRUE(p.GraphicDocNeedsRebuild());
  SetPrinter(std::move(held));
  // The PDF printer: A4 at 300 dpi is 2480 x 3508 dots; 1 % margins each side.
  ASSERT_GE(Printer()->Printers().size(), 1u);
  // The last printer in the list is the PDF printer; selecting it makes the adjusted page stale
  // again.
  Printer()->SetPrinterIndex(static_cast<int>(Printer()->Printers().size()) - 1);
  EXPECT_TRUE(p.GraphicDocNeedsRebuild());
  p.AdjustGraphicDoc();
  // Dots become 0.1 mm as dots * 254 / 300: 2480 gives 2099 and 3508 gives 2970 after integer
  // division.
  const int w = Printer()->PageWidth() * 254 / 300, h = Printer()->PageHeight() * 254 / 300;
  EXPECT_EQ(w, 2099);  // 4961 dots at 600 dpi give 2100 the same way
  EXPECT_EQ(h, 2970);
  // Two percent comes off each size: 2099 - 41 = 2058 and 2970 - 59 = 2911.
  EXPECT_EQ(p.GraphicDoc()->PageWidth(), w - w * 2 / 100);
  EXPECT_EQ(p.GraphicDoc()->PageHeight(), h - h * 2 / 100);
  EXPECT_FALSE(p.GraphicDocNeedsRebuild());
}

TEST_F(PrinterTest, RegistryConfigurationRoundTripsAndNeedsAllFourMargins)
{
  P.SetDeadMargins(0, 5);
  P.SetScrollDiv(7);
  P.WriteConfig();
  {
    TRegistry reg(KEY_READ);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Dravik\\Do5Dadid\\RunTime\\Config"));
    EXPECT_EQ(reg.ReadString("Driver"), Printer()->Printers()[static_cast<size_t>(Printer()->PrinterIndex())]);
    EXPECT_EQ(reg.ReadInteger("DeadMarginLeft"), 5);
    EXPECT_EQ(reg.ReadInteger("ScrollDiv"), 7);
  }
  TMPrinter q(nullptr);
  q.ReadConfig();
  EXPECT_EQ(q.DeadMarginLeft(), 5);
  EXPECT_EQ(q.ScrollDiv(), 7);
  {
    TRegistry reg(KEY_ALL_ACCESS);
    ASSERT_TRUE(reg.OpenKey("Software\\Dravik\\Do5Dadid\\RunTime\\Config", false));
    // With DeadMarginTop gone, the 30 written for the left margin is not taken, because the
    // margins are read only as a set of four; r keeps a left margin of 1.
    reg.DeleteValue("DeadMarginTop");
    reg.WriteInteger("DeadMarginLeft", 30);
    // The driver name is matched after trimming blanks and ignoring case, so this padded
    // lower-case name still selects the last printer.
    reg.WriteString("Driver", "  " + AnsiLowerCase(Printer()->Printers().back()) + " ");
    reg.WriteString("ScrollDiv", "3");  // a text where an integer belongs reads as absent
  }
  TMPrinter r(nullptr);
  r.ReadConfig();
  EXPECT_EQ(r.DeadMarginLeft(), 1);
  EXPECT_EQ(r.ScrollDiv(), 4);
  EXPECT_EQ(Printer()->PrinterIndex(), static_cast<int>(Printer()->Printers().size()) - 1);
  // Once OnReadConfig is set, ReadConfig calls it and leaves ScrollDiv at 2 instead of reading the
  // registry.
  bool called = false;
  r.OnReadConfig = [&](TObject *) { called = true; };
  r.SetScrollDiv(2);
  r.ReadConfig();
  EXPECT_TRUE(called);
  EXPECT_EQ(r.ScrollDiv(), 2);
}

TEST_F(PrinterTest, PageRangesComeFromTheHandlerTheDialogOrTheDefaults)
{
  int from = 7, to = 7;
  // An empty document returns false and leaves from and to alone.
  EXPECT_FALSE(P.PageRangeQueryUser(from, to, true, false));  // no pages, no question
  Rows = 5;
  P.RebuildTextDoc();
  ASSERT_EQ(P.TextDoc()->GetPageCount(), 3);
  // When the page count (3) is below MinPageCountToQuery, no one is asked and the whole range 0..2
  // comes back.
  P.SetMinPageCountToQuery(5);
  EXPECT_TRUE(P.PageRangeQueryUser(from, to, true, false));
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 2);
  P.SetMinPageCountToQuery(1);
  // The handler's answers are zero-based. {1, 99} has its end clamped to the last page, 2, while
  // {2, 1}, with from after to, is refused.
  std::vector<std::pair<int, int>> answers = {{1, 99}, {2, 1}};
  int asked = 0;
  P.OnPageRange = [&](TMPrinter *, bool &ok, int &f, int &t, int count, bool exportFlag) {
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(exportFlag);
    ok = true;
    f = answers[static_cast<size_t>(asked)].first;
    t = answers[static_cast<size_t>(asked)].second;
    ++asked;
  };
  EXPECT_TRUE(P.PageRangeQueryUser(from, to, true, true));
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 2);
  EXPECT_FALSE(P.PageRangeQueryUser(from, to, true, true));
  // Without a handler the dialog asks; its answer is taken.
  P.OnPageRange = nullptr;
  // The dialog's field is one-based: typing 2 gives from = 1, and the end stays at the last page.
  hlvtest::AnswerModal([](TCustomForm *form) {
    auto *d = hlvtest::WindowAs<TFmMPrintPageRange>(form);
    d->EdFromPage->SetText("2");
    d->BtnOKClick(d);
    return mrOk;
  });
  EXPECT_TRUE(P.PageRangeQueryUser(from, to, true, false));
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 2);
  // ValidatePageRange clamps both ends into 0..2 and reports success.
  int f = -4, t = 50;
  EXPECT_TRUE(P.ValidatePageRange(f, t, true));
  EXPECT_EQ(f, 0);
  EXPECT_EQ(t, 2);
}

TEST_F(PrinterTest, BoldPolishLineInEachCharacterSet)
{
  Rows = 0;
  P.SetTextHeight(1);
  // One record with no header or footer, on a one-line page. Clearing OnPlacement keeps the record
  // from overwriting the text set here.
  P.OnBuildDoc = [this](TMPrinter *, TMPrintDocument *doc) {
    SetText(Row.get(), "\xA3\xF3" "d\x9F");  // Łódź
    Row->OnPlacement = nullptr;
    doc->AddRecordsInOneColumnEx(1, Row.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, true, 0);
  };
  Row->Styles()->GetStyles(0)->SetTextModeStyle(fsBold);
  // No form feed, so the stream ends right after the line's NEnd.
  P.FormFeed = mffNo;
  struct TCase {
    TMPrintCharSet Set;
    std::string Chars;
  } cases[] = {
      {pchsGeneralAscii, "L\x08/o\x08'dz\x08'"},
      {pchsLatin, "\x9D\xA2" "d\xAB"},
      {pchsMazovia, "\x9C\xA2" "d\xA6"},
      {pchsAnsi, "\xA3\xF3" "d\x9F"},
  };
  // CharSet is applied while writing, not while building, so the same document serves every case
  // without ClearTextDoc.
  for (const auto &c : cases) {
    P.CharSet = c.Set;
    EXPECT_EQ(PrnBytes(), Init + NBegin + "\x1B\x45" + c.Chars + "\x1B\x46" + NEnd) << c.Set;
  }
  // Underlined text ends with ESC - and a real zero byte.
  Row->Styles()->GetStyles(0)->SetTextModeStyle(fsUnderline);
  // A style change lives in the built document, so it is cleared for the underline to take effect.
  P.ClearTextDoc();
  P.CharSet = pchsAnsi;
  // The closing sequence is built with an explicit length of 3, as a plain literal would end at
  // its zero byte.
  EXPECT_EQ(PrnBytes(), Init + NBegin + std::string("\x1B\x2D\x01") + "\xA3\xF3" "d\x9F" + std::string("\x1B\x2D\x00", 3) +
                            NEnd);
  // Handled empty style sequences leave only the characters; a handled
  // character replaces the conversion.
  P.OnGetSpecialBuffer = [](TMPrinter *, std::string &b, TQelSetOfIntegers &, bool &handled, TMPrintSpecialBuffer k,
                            TFontStyles, char c, const TRect &) {
    if (k == msbStylesBegin || k == msbStylesEnd) handled = true;
    if (k == msbChar && c == 'd') {
      b = "D";
      handled = true;
    }
  };
  EXPECT_EQ(PrnBytes(), Init + NBegin + "\xA3\xF3" "D\x9F" + NEnd);
}

TEST(PrinterStream, FramesBecomeBoxCharactersOrAscii)
{
  // Each TRect carries four arm values in Left, Top, Right, Bottom order. The ANSI set falls back
  // to '+', '-' and '|', and a lone horizontal arm gives a blank in the Latin set.
  TMPrinter p(nullptr);
  struct TCase {
    TRect Arms;
    TMPrintCharSet Set;
    char Want;
  } cases[] = {
      {TRect(1, 0, 1, 1), pchsLatin, '\xC2'},   {TRect(1, 0, 1, 1), pchsAnsi, '+'},
      {TRect(2, 1, 0, 2), pchsLatin, '\xBB'},   {TRect(1, 0, 0, 0), pchsLatin, ' '},
      {TRect(1, 0, 0, 0), pchsAnsi, '-'},       {TRect(0, 2, 0, 2), pchsMazovia, '\xBA'},
      {TRect(1, 1, 1, 1), pchsGeneralAscii, '\xC5'}, {TRect(0, 1, 0, 0), pchsAnsi, '|'},
      {TRect(2, 2, 2, 2), pchsLatin, '\xCE'},   {TRect(0, 0, 0, 0), pchsAnsi, ' '},
  };
  for (const auto &c : cases) {
    p.CharSet = c.Set;
    EXPECT_EQ(p.FrameToChar(c.Arms), c.Want) << c.Arms.Left << c.Arms.Top << c.Arms.Right << c.Arms.Bottom;
  }
}

// What glibc's iconv makes of bytes.
std::string Iconv(const char *from, const char *to, const std::string &in)
{
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(in.size() * 4 + 4, '\0');
  char *src = const_cast<char *>(in.data());
  char *dst = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  iconv(cd, &src, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// The Latin set is checked against iconv's conversion from CP1250 to CP852 rather than against a
// hand-written table.
TEST(PrinterStream, LatinLettersAreCodePage852AndFramesAreCodePage437)
{
  TMPrinter p(nullptr);
  p.CharSet = pchsLatin;
  const std::string letters = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
  std::string ours;
  for (char c : letters) {
    std::string r;
    TQelSetOfIntegers nulls(4);
    p.CharConversion(r, nulls, c);
    ours += r;
  }
  EXPECT_EQ(ours, Iconv("CP1250", "CP852", letters));
  // Mazovia as its published table has it: Ź A0, Ż A1 (not the other way round).
  p.CharSet = pchsMazovia;
  std::string r;
  TQelSetOfIntegers nulls(4);
  // r is reused, and each call replaces its content rather than appending to it.
  p.CharConversion(r, nulls, '\x8F');
  EXPECT_EQ(r, "\xA0");
  p.CharConversion(r, nulls, '\xAF');
  EXPECT_EQ(r, "\xA1");
  const TRect arms[] = {TRect(0, 1, 0, 1), TRect(1, 0, 1, 0), TRect(0, 0, 1, 1), TRect(2, 2, 2, 2)};
  std::string box;
  for (const auto &a : arms) box += p.FrameToChar(a);
  EXPECT_EQ(Iconv("CP437", "UTF-16BE", box), std::string("\x25\x02\x25\x00\x25\x0C\x25\x6C", 8));  // U+2502 U+2500 U+250C U+256C
}

// Two copies of two pages make four page starts in one stream. Each form feed is tagged with the
// number of pages begun so far: every page gives "1234", no-last-page "123", and last-page only
// "4", after the last copy.
TEST_F(PrinterTest, FormFeedsCopiesAndSubpagesInTheStream)
{
  Rows = 4;  // two rows a page: two pages
  P.SetCopies(2);
  P.CharSet = pchsAnsi;
  auto feeds = [&](TMPrintFormFeedOption ff) {
    P.FormFeed = ff;
    std::string s = PrnBytes(), marks;
    for (char c : s)
      if (c == '\x0C' || c == '\x1B' + 0) marks += c == '\x0C' ? 'F' : '\0';
    std::string out;
    for (char c : marks)
      if (c == 'F') out += 'F';
    // Where the feeds stand: after which page (count of pages seen so far).
    std::string where;
    int pages = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      // A page start is found by NBegin followed by the "F" of the header "Faktura".
      if (s.compare(i, 7, NBegin + "F") == 0) ++pages;  // each page starts with its header "Faktura"
      if (s[i] == '\x0C') where += std::to_string(pages);
    }
    return where;
  };
  EXPECT_EQ(feeds(mffEveryPage), "1234");
  EXPECT_EQ(feeds(mffNoLastPage), "123");
  EXPECT_EQ(feeds(mffLastPage), "4");
  EXPECT_EQ(feeds(mffNo), "");
  // The whole stream of one page, byte for byte.
  P.SetCopies(1);
  P.FormFeed = mffEveryPage;
  // Page 0 alone: four lines, with the form feed only after the footer line.
  EXPECT_EQ(PrnBytes(0, 0), Init + NBegin + "Faktura" + NEnd + NBegin + "Poz 1" + NEnd + NBegin + "Poz 2" + NEnd +
                                NBegin + "1 / 2" + NEnd + "\x0C");
  // A page with two sub-pages: the main page, FF, sub-page 1, FF, sub-page 2.
  P.OnBuildDoc = [this](TMPrinter *, TMPrintDocument *doc) {
    doc->AddMultipageRecords(2, 1, Row.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, true, 0);
  };
  P.ClearTextDoc();
  P.FormFeed = mffNoLastPage;
  const std::string page = NBegin + "Poz 1" + NEnd + NBegin + NEnd + NBegin + NEnd + NBegin + NEnd;
  EXPECT_EQ(PrnBytes(), Init + page + "\x0C" + page + "\x0C" + page);
}

TEST_F(PrinterTest, SavingPaperPullsTheFooterUpOnTheLastPage)
{
  Rows = 3;
  P.SetTextHeight(14);  // header, up to 12 rows, footer on line 14
  P.CharSet = pchsAnsi;
  P.FormFeed = mffNo;
  const std::string full = PrnBytes();
  P.SavePaper = mspLastPage;
  const std::string saved = PrnBytes();
  auto lines = [](const std::string &s) {
    int n = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) n += s[i] == '\r' && s[i + 1] == '\n';
    return n;
  };
  EXPECT_EQ(lines(full), 14);
  EXPECT_EQ(lines(saved), 14 - 9);  // the footer's top was 9 lines below the body's end
  EXPECT_NE(saved.find("Poz 3" + NEnd + NBegin + "1 / 1"), std::string::npos);
}

TEST_F(PrinterTest, PlainTextExportHasNoControlBytes)
{
  Rows = 4;
  P.RebuildTextDoc();
  P.ExportTextToFile(File("out.txt"), 0, -1);
  const std::string page1 = "Faktura\r\nPoz 1\r\nPoz 2\r\n1 / 2\r\n", page2 = "Faktura\r\nPoz 3\r\nPoz 4\r\n2 / 2\r\n";
  // Pages end in CRLF lines and are separated by ExportPageBreak (sixteen asterisks by default)
  // plus its own line end.
  EXPECT_EQ(ReadAll(File("out.txt")), page1 + std::string(16, '*') + "\r\n" + page2);
  P.ExportPageBreak = "";
  int progress = 0;
  // Export reports each page zero-based, with copy -1 and the export flag set, once per page.
  P.OnProgress = [&](TMPrinter *, bool &, int page, int copy, bool exportFlag) {
    EXPECT_EQ(page, progress++);
    EXPECT_EQ(copy, -1);
    EXPECT_TRUE(exportFlag);
  };
  P.ExportTextToFile(File("out.txt"), 0, 1);
  EXPECT_EQ(ReadAll(File("out.txt")), page1 + page2);
  EXPECT_EQ(progress, 2);
  P.OnProgress = nullptr;
  // A Polish letter becomes its base letter under the default export set.
  SetText(Header.get(), "\xA3\xF3" "d\x9F");
  P.RebuildTextDoc();
  P.ExportCharSet = pchsGeneralAscii;
  P.ExportTextToFile(File("out.txt"), 0, 0);
  EXPECT_EQ(ReadAll(File("out.txt")).substr(0, 6), "Lodz\r\n");
}

TEST_F(PrinterTest, OnlyTheFirstKilobyteOfATextIsOutput)
{
  P.OnGetSpecialBuffer = [](TMPrinter *, std::string &b, TQelSetOfIntegers &nulls, bool &handled,
                            TMPrintSpecialBuffer k, TFontStyles, char, const TRect &) {
    // A 1500-byte init buffer with position 3 in the zero set. The stream keeps bytes 0..1023,
    // with byte 3 a real zero, and the page's own bytes begin at 1024.
    if (k == msbInit) {
      b = std::string(1500, 'x');
      nulls.Add(3);
      handled = true;
    }
  };
  P.FormFeed = mffNo;
  const std::string s = PrnBytes(0, 0);
  EXPECT_EQ(s.find_first_not_of('x', 4), 1024u);
  EXPECT_EQ(s[3], '\0');
}

TEST_F(PrinterTest, PortOutputGoesToTheTerminalAndAMissingPortRaises951)
{
  int master, slave;
  char name[256];
  // Raw mode keeps the terminal's line discipline from changing bytes such as line ends on their
  // way to the master side.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw;
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  P.FormFeed = mffNo;
  P.CharSet = pchsAnsi;
  const std::string expected = PrnBytes(0, 0);
  P.PortName = name;
  P.PrintTextToPort(0, 0);
  std::string got(expected.size() + 16, '\0');
  size_t n = 0;
  // Reads can return part of the data, so they are repeated until the whole expected stream has
  // arrived.
  while (n < expected.size()) {
    const ssize_t r = read(master, got.data() + n, got.size() - n);
    ASSERT_GT(r, 0);
    n += static_cast<size_t>(r);
  }
  got.resize(n);
  EXPECT_EQ(got, expected);
  close(slave);
  close(master);
  // A device that refuses the bytes fails the write: 953 with the system's error.
  P.PortName = "/dev/full";
  try {
    P.PrintTextToPort(0, 0);
    ADD_FAILURE() << "no error";
  } catch (const EMPrintError &e) {
    EXPECT_EQ(e.Code, 953);
  }
  auto fds = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  // The descriptor count before and after shows that a port that cannot be opened leaves no
  // descriptor open and creates no file.
  const auto before = fds();
  P.PortName = File("no-such-port");
  EXPECT_EQ(PrintCode([&] { P.PrintTextToPort(0, 0); }), 951);
  EXPECT_EQ(fds(), before);
  EXPECT_FALSE(std::filesystem::exists(File("no-such-port")));
}

// A printer object that remembers its jobs and what their band handlers saw.
class TRecordingPrinter : public TPrinter
{
public:
  std::vector<std::string> Titles;
  std::vector<int> Pages;
  void BeginDoc() override
  {
    TPrinter::BeginDoc();
    Titles.push_back(Title);
  }
  void EndDoc() override
  {
    Pages.push_back(PageNumber());
    TPrinter::EndDoc();
  }
};

class PrinterDriverTest : public PrinterTest
{
protected:
  TRecordingPrinter *Rec = nullptr;
  std::unique_ptr<TPrinter> Held;
  // The recording printer becomes the global printer with the last (PDF) printer selected, writing
  // to out.pdf; TearDown puts the previous printer back.
  void SetUp() override
  {
    PrinterTest::SetUp();
    auto rec = std::make_unique<TRecordingPrinter>();
    Rec = rec.get();
    Rec->SetPrinterIndex(static_cast<int>(Rec->Printers().size()) - 1);  // the PDF printer
    Rec->OutputFileName = File("out.pdf");
    Held = SetPrinter(std::move(rec));
  }
  void TearDown() override
  {
    SetPrinter(std::move(Held));
    PrinterTest::TearDown();
  }
};

TEST_F(PrinterDriverTest, CopiesAreJobsWithNumberedTitlesAndTheirCopyIndex)
{
  // The expected titles show the title trimmed, its non-ASCII letters replaced and a "_n_of_m"
  // suffix added per copy.
  P.JobTitle = " Faktura \xB3\xF3" "dzka ";
  P.SetCopies(3);
  P.PrintOptions = mpoGraphic;
  std::vector<int> seen;
  // OnRestore sees the copy index 0..2 during printing, and CurrentCopy is back to -1 afterwards.
  Row->OnRestore = [&](TMPrintBand *, TMPrintDocument *doc, const TMPrintRecordDescription &) {
    seen.push_back(doc->CurrentCopy);
  };
  Rows = 1;
  P.RebuildGraphicDoc();
  P.PrintGraphicToDriver(0, 0);
  EXPECT_EQ(Rec->Titles, (std::vector<std::string>{"Faktura lodzka_1_of_3", "Faktura lodzka_2_of_3",
                                                   "Faktura lodzka_3_of_3"}));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(P.GraphicDoc()->CurrentCopy, -1);
  // A break on page 2 of copy 0 ends with one job of pages 0 and 1.
  Rows = 150;
  P.RebuildGraphicDoc();
  ASSERT_GE(P.GraphicDoc()->GetPageCount(), 3);
  Rec->Titles.clear();
  // Setting brk on page 2 of copy 0 stops printing there. The one job recorded ends with
  // PageNumber 2, for pages 0 and 1.
  P.OnProgress = [](TMPrinter *, bool &brk, int page, int copy, bool exportFlag) {
    EXPECT_FALSE(exportFlag);
    brk = page == 2 && copy == 0;
  };
  P.PrintGraphicToDriver(0, -1);
  EXPECT_EQ(Rec->Titles.size(), 1u);
  EXPECT_EQ(Rec->Pages.back(), 2);
}

// Run a command; its standard output.
std::string RunCommand(const std::string &command)
{
  // A failed popen gives empty output; otherwise the output is read to end of file.
  std::string out;
  FILE *f = popen(command.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

TEST_F(PrinterDriverTest, PrintedPdfShowsTheBandsWhereTheyWereLaidOut)
{
  // Boxes 150 x 20 mm, red, with text, 12 to a page, 25 records: 3 pages.
  Row->Columns()->GetColumns(0)->SetWidth(1500);
  Row->Rows()->GetRows(0)->SetHeight(200);
  TMPrintField *f = Row->Fields()->GetFields(0);
  f->SetBackground(true);
  f->SetBackgroundColor(clRed);
  Header->Columns()->GetColumns(0)->SetWidth(1800);
  Header->Rows()->GetRows(0)->SetHeight(300);
  Footer->Columns()->GetColumns(0)->SetWidth(1800);
  Footer->Rows()->GetRows(0)->SetHeight(150);
  Header->Styles()->GetStyles(0)->Font()->SetSize(28);
  Rows = 25;
  P.PrintOptions = mpoGraphic;
  // A handler that changes nothing keeps the dialog from showing and leaves the full range.
  P.OnPageRange = [](TMPrinter *, bool &, int &, int &, int, bool) {};
  P.PrintWithoutPreview();
  const std::string info = RunCommand("pdfinfo '" + File("out.pdf") + "'");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  ASSERT_EQ(std::system(("pdftoppm -r 50 -png -f 1 -l 1 -singlefile '" + File("out.pdf") + "' '" +
                         File("page") + "'").c_str()),
            0);
  std::filesystem::copy_file(File("page.png"), PicturePath("printed_page.png"),
                             std::filesystem::copy_options::overwrite_existing);
  TBitmap page;
  page.LoadFromFile(File("page.png"));
  EXPECT_NEAR(page.Width(), 413, 1);  // 210 mm at 50 dpi
  // Origin: 1 % of the sheet; the first record under the 30 mm header.
  const int x = (21 + 100) * 50 / 254, y = (30 + 300 + 100) * 50 / 254;
  const TColor c = page.Canvas()->Pixels(x, y);
  EXPECT_GT(GetRValue(c), 200);
  EXPECT_LT(GetGValue(c), 60);
  // Pixel 400 lies about 203 mm across, right of the 150 mm box.
  EXPECT_GT(GetGValue(page.Canvas()->Pixels(400, y)), 240);  // right of the 150 mm box: white
  // Drawn, not photographed: the texts are text in the file, which stays small.
  // (pdftotext puts its own blanks between words: they are left out.)
  std::string text = RunCommand("pdftotext -layout '" + File("out.pdf") + "' -");
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  for (const char *s : {"Faktura", "Poz1", "Poz25", "1/3", "3/3"})
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  EXPECT_LT(std::filesystem::file_size(File("out.pdf")), 3u * 20000u);
}

TEST_F(PrinterDriverTest, AvoidingRasterPrintingPassesItsContext)
{
  Row->Fields()->GetFields(0)->SetOwnerDraw(true);
  std::vector<int> contexts;
  // The owner-draw handler records the context it is given: mpcPrinter normally and
  // mpcPrinterNoRaster once AvoidRasterPrinting is set.
  Row->OnOwnerDraw = [&](TMPrintBand *, TMPrintField *, TCanvas *, const TRect &, int, int, TMPrintContext c) {
    contexts.push_back(c);
  };
  Rows = 1;
  P.RebuildGraphicDoc();
  P.PrintGraphicToDriver(0, 0);
  P.AvoidRasterPrinting = true;
  P.PrintGraphicToDriver(0, 0);
  EXPECT_EQ(contexts, (std::vector<int>{mpcPrinter, mpcPrinterNoRaster}));
}

TEST_F(PrinterDriverTest, TextThroughTheDriverIsOneJobACopyAndNoPrinterRaises952)
{
  P.SetCopies(2);
  P.JobTitle = "Lista";
  P.RebuildTextDoc();
  // Text through the driver makes one job per copy, each with the 3 pages of 5 rows.
  P.PrintTextToDriver(0, -1);
  EXPECT_EQ(Rec->Titles, (std::vector<std::string>{"Lista_1_of_2", "Lista_2_of_2"}));
  EXPECT_EQ(Rec->Pages, (std::vector<int>{3, 3}));
  ASSERT_TRUE(std::filesystem::exists(File("out.pdf")));
  // The page's lines in the text font, to look at.
  ASSERT_EQ(std::system(("pdftoppm -r 40 -png -f 1 -l 1 -singlefile '" + File("out.pdf") + "' '" + File("text") +
                         "'").c_str()),
            0);
  std::filesystem::copy_file(File("text.png"), PicturePath("printed_text_page.png"),
                             std::filesystem::copy_options::overwrite_existing);
  // Without a printer, text printing raises 952. The graphic document was never built here, so
  // graphic printing has no pages and returns without error.
  auto held = SetPrinter(nullptr);
  EXPECT_EQ(PrintCode([&] { P.PrintTextToDriver(0, -1); }), 952);
  EXPECT_EQ(PrintCode([&] { P.PrintGraphicToDriver(0, -1); }), 0);  // no graphic pages: nothing to do
  SetPrinter(std::move(held));
}

TEST_F(PrinterDriverTest, SmartPrintChoosesTheDocumentAndTheOutput)
{
  P.OnPageRange = [](TMPrinter *, bool &, int &, int &, int, bool) {};
  // Port output cannot take a graphic-only document, which is error 971.
  P.PrintOutput = mpoPort;
  P.PrintOptions = mpoGraphic;
  EXPECT_EQ(PrintCode([&] { P.SmartPrint(nullptr); }), 971);
  P.PrintOutput = mpoDriver;
  P.PrintOptions = mpoBoth;
  P.RebuildTextDoc();
  // The text build above is cleared from Built, so the single entry left shows that driver output
  // with both documents chose the graphic one.
  Built.clear();
  P.SmartPrint(nullptr);
  ASSERT_EQ(Built.size(), 1u);
  EXPECT_EQ(Built[0], P.GraphicDoc());
  EXPECT_EQ(Rec->Titles.size(), 1u);
  P.DriverPrefersText = true;
  // When the range handler refuses, SmartPrint throws EAbort before any job starts.
  P.OnPageRange = [](TMPrinter *, bool &ok, int &, int &, int, bool) { ok = false; };
  EXPECT_THROW(P.SmartPrint(nullptr), EAbort);
  EXPECT_EQ(Rec->Titles.size(), 1u);
}

TEST_F(PrinterTest, IndirectPortPrintGoesThroughTheInterimFile)
{
  // TMPDIR decides the folder of the interim file.
  const hlvtest::EnvOverride tmp("TMPDIR", Dir.Path());
  P.OnPageRange = [](TMPrinter *, bool &, int &, int &, int, bool) {};
  const std::string interim = TMPrinter::IndirectPrintFileName();
  EXPECT_EQ(interim, Dir.Path() + "/do5dadid.prn");
  P.PrintOptions = mpoText;
  P.PrintOutput = mpoPort;
  P.IndirectTextPrint = true;
  P.PortName = File("port");
  { std::ofstream(File("port")) << std::string(5000, 'z'); }
  P.SmartPrint(nullptr);
  EXPECT_FALSE(std::filesystem::exists(interim));
  const std::string printed = ReadAll(File("port"));
  EXPECT_EQ(printed, PrnBytes());
  // A port that cannot take the copy is reported and the job stays.
  P.PortName = File("missing/port");
  // When the copy to the port fails, error 953 is raised and the interim file is kept.
  EXPECT_EQ(PrintCode([&] { P.SmartPrint(nullptr); }), 953);
  EXPECT_TRUE(std::filesystem::exists(interim));
}

TEST_F(PrinterTest, ExportTypesShowByDocumentKindAndRenameInPlace)
{
  // Export indexes count only the types visible for the current PrintOptions, so an index past
  // them gives "".
  P.PrintOptions = mpoGraphic;
  EXPECT_EQ(P.GetExportType(0), "EMF");
  EXPECT_EQ(P.GetExportType(1), "");
  P.UnregisterExportType(P.ExportToEMFKey());
  P.PrintOptions = mpoText;
  EXPECT_EQ(P.GetExportType(0), "Plik dla drukarki igłowej");
  EXPECT_EQ(P.GetExportType(1), "Tekst do przeglądania");
  int key = 0, runs = 0;
  // A type registered for graphics is hidden while only text is chosen and appears at index 2 with
  // both.
  P.RegisterExportType(&key, [&](TObject *) { ++runs; }, "PDF", mpoGraphic);
  EXPECT_EQ(P.GetExportType(2), "");
  P.PrintOptions = mpoBoth;
  EXPECT_EQ(P.GetExportType(2), "PDF");
  // Registering an existing key renames its entry in place and keeps the options it had, so it
  // still shows under text.
  P.RegisterExportType(P.PrintTextToFileKey(), nullptr, "Drukarka", mpoGraphic);
  EXPECT_EQ(P.GetExportType(0), "Drukarka");
  P.PrintOptions = mpoText;
  EXPECT_EQ(P.GetExportType(0), "Drukarka");  // its options stayed
  P.UnregisterExportType(&runs);  // never registered: nothing changes
  P.PrintOptions = mpoBoth;
  // Running the graphic type first builds the graphic document, once.
  P.RunExportType(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Builds, 1);  // the graphic document was built for it
  EXPECT_EQ(Built.back(), P.GraphicDoc());
}

TEST_F(PrinterTest, ExportWithOneTypeRunsItWithoutTheDialog)
{
  P.UnregisterExportType(P.PrintTextToFileKey());
  P.UnregisterExportType(P.ExportToEMFKey());
  P.PrintOptions = mpoText;
  P.OnPageRange = [](TMPrinter *, bool &, int &, int &, int, bool) {};
  // DialogAnswers are taken in order by the next common dialogs. With only one export type left,
  // Export goes straight to the save dialog.
  Application->DialogAnswers.push_back([this](TCommonDialog *d) {
    auto *s = hlvtest::WindowAs<TSaveDialog>(d);
    EXPECT_EQ(s->DefaultExt, "txt");
    EXPECT_EQ(s->Title, "Podaj nazwę pliku");
    s->FileName = File("export.txt");
    return true;
  });
  P.Export(nullptr);
  EXPECT_NE(ReadAll(File("export.txt")).find("Poz 1"), std::string::npos);
  // Cancelling the file dialog writes nothing and raises nothing.
  Application->DialogAnswers.push_back([](TCommonDialog *) { return false; });
  std::filesystem::remove(File("export.txt"));
  P.Export(nullptr);
  EXPECT_FALSE(std::filesystem::exists(File("export.txt")));
}

// A field of little-endian bytes of a file.
uint32_t U32At(const std::string &s, size_t at)
{
  // Bytes are read from the highest down, shifting left each time; for example 01 00 00 00 gives
  // 1.
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
  return v;
}

TEST_F(PrinterTest, MetafilesArePerPageAndSubpageWithDescriptionAndFrame)
{
  P.PrintOptions = mpoGraphic;
  P.PreviewTitle = "T";
  P.OnBuildDoc = [this](TMPrinter *, TMPrintDocument *doc) {
    doc->AddRecordsInOneColumnEx(1, Row.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, true, 0);
    // Page 2 gets two sub-pages, whose files take the letters B and C after the main page's A.
    auto *second = new TMPrintPage(doc, nullptr);
    new TMPrintPage(doc, second);
    new TMPrintPage(doc, second);
  };
  P.RebuildGraphicDoc();
  P.OnPageRange = [](TMPrinter *, bool &, int &, int &, int, bool) {};
  // The name is a prefix for many files, so the dialog asks for no overwrite confirmation.
  Application->DialogAnswers.push_back([this](TCommonDialog *d) {
    auto *s = hlvtest::WindowAs<TSaveDialog>(d);
    EXPECT_EQ(s->Title, "Początek nazwy pliku");
    EXPECT_FALSE(s->Options & ofOverwritePrompt);
    s->FileName = File("Raport.emf");
    return true;
  });
  P.RunExportType(0);
  for (const char *n : {"Raport0001.emf", "Raport0002A.emf", "Raport0002B.emf", "Raport0002C.emf"})
    EXPECT_TRUE(std::filesystem::exists(File(n))) << n;
  EXPECT_FALSE(std::filesystem::exists(File("Raport0002D.emf")));
  const std::string emf = ReadAll(File("Raport0002B.emf"));
  EXPECT_EQ(U32At(emf, 0), 1u);             // header record
  EXPECT_EQ(U32At(emf, 40), 0x464D4520u);   // " EMF"
  EXPECT_EQ(U32At(emf, 48), emf.size());
  const int w = P.GraphicDoc()->PageWidth(), h = P.GraphicDoc()->PageHeight();
  // The frame is in 0.01 mm and inclusive, so a page width w in 0.1 mm gives w * 10 - 1.
  EXPECT_EQ(static_cast<int>(U32At(emf, 32)), w * 10 - 1);  // frame in 0.01 mm
  EXPECT_EQ(static_cast<int>(U32At(emf, 36)), h * 10 - 1);
  std::string description;
  // The description is UTF-16; its low bytes are taken every two bytes up to the first zero.
  for (size_t i = U32At(emf, 64); emf[i]; i += 2) description += emf[i];
  EXPECT_EQ(description, "T strona 2B / 2");
  // Outside the document nothing is written; a missing folder is 981.
  P.ExportGraphicToEMF(File("x.emf"), 1, -2);
  P.ExportGraphicToEMF(File("y.emf"), 1, 2);
  EXPECT_FALSE(std::filesystem::exists(File("x.emf")));
  EXPECT_FALSE(std::filesystem::exists(File("y.emf")));
  EXPECT_EQ(PrintCode([&] { P.ExportGraphicToEMF(File("brak/x.emf"), 0, -1); }), 981);
  // Page 10,000 keeps all its digits instead of overwriting page 1's file.
  EXPECT_EQ(TMPrinter::EmfPageFileName("R.emf", 9999, -1, false), "R10000.emf");
  // Page index 0 with sub-page index 1 gives 0001C.
  EXPECT_EQ(TMPrinter::EmfPageFileName("R.emf", 0, 1, true), "R0001C.emf");
  // A text page is drawn into its metafile through the cell maps.
  P.RebuildTextDoc();
  P.ExportTextToEMF(File("text.emf"), 0, -1);
  const std::string t = ReadAll(File("text.emf"));
  EXPECT_EQ(U32At(t, 40), 0x464D4520u);
  // The first record after the header lies at 108 plus the description's UTF-16 byte count rounded
  // up to four; a count of 9 gives 18, rounded to 20, so offset 128.
  EXPECT_EQ(U32At(t, 108 + ((U32At(t, 60) * 2 + 3) / 4 * 4)), 81u);  // the page's picture record
}

TEST_F(PrinterTest, ModalConfigAsksTheHandler)
{
  // ModalConfig hands the handler changed = true and returns whatever the handler leaves there.
  P.OnConfig = [](TMPrinter *, bool &changed) {
    EXPECT_TRUE(changed);
    changed = false;
  };
  EXPECT_FALSE(P.ModalConfig());
}

} // namespace
