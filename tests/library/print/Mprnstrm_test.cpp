/*
 * Checks how print bands are written to and read from a binary stream. It pins the exact bytes of
 * an empty band and of integer, boolean and string values, and round-trips a band that sets every
 * property kind. It also checks that broken or oversized streams are rejected, that pictures share
 * one pixel budget, and that reading pictures leaves the temporary folder untouched. FullBand
 * builds the sample that most cases pass through WriteBandStream and then ReadBandStream, and
 * Bytes spells out expected streams. The FreePascal fixture builds a converter once per suite into
 * a shared folder, and each Convert call reuses the same in and out files there, so calls must run
 * one after another.
 */
#include "library/print/Mprnstrm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <variant>

#include "PrintTestUtil.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Jpeg.h"
#include "tests/support/TestEnv.h"

namespace {

// A band using every property kind with values off their defaults.
std::unique_ptr<TMPrintBand> FullBand()
{
  auto band = std::make_unique<TMPrintBand>(nullptr);
  // 70000 is above the 16-bit range, so the Tag has to take the four-byte integer form.
  band->Tag = 70000;
  band->SetTextCondensed(true);
  TMPrintColumn *c0 = band->Columns()->Add();
  c0->SetName("Lp");
  c0->SetWidth(150);
  c0->SetTextWidth(4);
  TMPrintColumn *c1 = band->Columns()->Add();
  c1->SetActive(false);
  // 40000 does not fit a signed 16-bit value, so this third column's width also needs the
  // four-byte form, while 150 and 4 in the first column take smaller ones.
  band->Columns()->Add()->SetWidth(40000);
  TMPrintRow *r0 = band->Rows()->Add();
  r0->SetHeight(-1);
  r0->SetTextHeight(3);
  band->Rows()->Add()->SetName("Stopka");
  TMPrintStyle *s0 = band->Styles()->Add();
  s0->SetSpacing(1.25);
  s0->SetMargin(0, 0.5);
  s0->SetMargin(3, 3);
  s0->SetFontQuality(1);
  s0->SetTextModeStyle(fsBold | fsUnderline);
  s0->SetBreakFactor(0);
  s0->SetCharSpacing(12.5);
  s0->Font()->SetStyle(fsItalic | fsStrikeOut);
  s0->Font()->SetColor(RGB(1, 2, 3));
  s0->Font()->SetPitch(fpFixed);
  s0->Font()->SetName("Courier New");
  TMPrintStyle *s1 = band->Styles()->Add();
  s1->SetSpacing(0.5);
  s1->Font()->SetCharset(1);
  s1->Font()->SetColor(clNavy);
  TMPrintField *f = band->Fields()->Add();
  f->SetName("Opis");
  TStringList lines;
  // The text has an empty second line, a line of bytes above 127 and a 300-character line, which
  // is longer than a one-byte length prefix such as the 7 before "Column1" can hold.
  lines.SetText("Pierwsza linia\r\n\r\nza\xBF\xF3\xB3\x9A" "\r\n" + std::string(300, 'x'));
  f->SetLines(&lines);
  f->SetTextFrame(0, 1);
  f->SetTextFrame(3, 2);
  f->SetAlignmentH(maRightBottom);
  f->SetAlignmentV(maCenter);
  f->SetRotation(frot270);
  // Begin and end point at columns 2 and 0, in reverse order, so the round trip must keep each
  // reference by its own index rather than reorder them.
  f->SetColBegin(band->Columns()->GetColumns(2));
  f->SetColEnd(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetRowEnd(band->Rows()->GetRows(1));
  f->SetAdjustRows(true);
  f->SetStyle(s1);
  f->SetFrame(1, 1);
  f->SetFrameColor(RGB(10, 20, 30));
  f->SetBackground(true);
  f->SetBackgroundColor(clYellow);
  // A 3 x 2 bitmap with one red pixel at (1, 1), which the round trip checks for width and colour.
  TBitmap bmp(3, 2);
  bmp.Canvas()->SetPixels(1, 1, clRed);
  TPicture pic;
  pic.SetGraphic(&bmp);
  f->SetPicture(&pic);
  f->SetPPI(300);
  f->SetTextDistance(2, 7);
  f->SetDistance(0, 9999);
  f->SetOwnerDraw(true);
  f->SetAutoBreak(true);
  f->SetStoreDetails(false);
  f->SetFinallyHidden(true);
  // The second field keeps every default, so after reading it must still report StoreDetails true
  // while the first reports false.
  band->Fields()->Add();  // all defaults
  return band;
}

std::string ReadAll(const std::string &path)
{
  // Binary mode keeps the bytes unchanged, and a file that cannot be opened yields an empty string
  // rather than an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const std::string &data)
{
  std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Bytes written as a list of numbers and texts, so that no escape runs into
// the next character.
std::string Bytes(std::initializer_list<std::variant<int, const char *>> parts)
{
  std::string out;
  for (const auto &p : parts)
    if (std::holds_alternative<int>(p))
      out += static_cast<char>(std::get<int>(p));
    else
      out += std::get<const char *>(p);
  return out;
}

TEST(PrintBandStream, EmptyBandByteForByte)
{
  TMPrintBand band(nullptr);
  // The expected bytes are the signature, the class name after its length byte 11, a 0 for the
  // empty object name, then each of the four collections as a length-prefixed name, kind 14 and an
  // immediate 0 closing its empty item list. The last two zeros close the band's properties and
  // its list of children.
  EXPECT_EQ(WriteBandStream(&band), Bytes({"TPF0", 11, "TMPrintBand", 0, 7, "Columns", 14, 0, 4, "Rows", 14, 0, 6,
                                           "Styles", 14, 0, 6, "Fields", 14, 0, 0, 0}));
}

TEST(PrintBandStream, ValueKindsOfAColumn)
{
  TMPrintBand band(nullptr);
  TMPrintColumn *c = band.Columns()->Add();
  c->SetWidth(300);    // Int16
  c->SetTextWidth(2);  // Int8
  c->SetActive(false);
  band.Columns()->Add()->SetWidth(70000);  // Int32
  const std::string s = WriteBandStream(&band);
  const std::string items =
      Bytes({7, "Columns", 14, 1, 4, "Name", 6, 7, "Column1", 6, "Active", 8, 9, "TextWidth", 2, 2, 5, "Width", 3, 0x2C,
             1, 0, 1, 4, "Name", 6, 7, "Column2", 5, "Width", 4, 0x70, 0x11, 1, 0, 0, 0});
  // Only the Columns part is pinned, so the rest of the stream may vary.
  EXPECT_NE(s.find(items), std::string::npos);
}

TEST(PrintBandStream, FullRoundTrip)
{
  auto band = FullBand();
  const std::string s = WriteBandStream(band.get());
  TMPrintBand back(nullptr);
  ReadBandStream(s, &back);
  // Writing back the band that was read must reproduce the stream byte for byte, so every property
  // the reader fills in must also be written again.
  EXPECT_EQ(WriteBandStream(&back), s);
  EXPECT_EQ(back.Tag, 70000);
  EXPECT_TRUE(back.TextCondensed());
  EXPECT_TRUE(back.Modified);
  ASSERT_EQ(back.Fields()->Count(), 2);
  TMPrintField *f = back.Fields()->GetFields(0);
  EXPECT_EQ(f->GetLines()->Get(2), "za\xBF\xF3\xB3\x9A");
  EXPECT_EQ(f->GetLines()->Get(3).size(), 300u);
  // References are resolved to the very objects of the new band, not to the objects of the source
  // band.
  EXPECT_EQ(f->ColBegin(), back.Columns()->GetColumns(2));
  EXPECT_EQ(f->ColEnd(), back.Columns()->GetColumns(0));
  EXPECT_EQ(f->Style(), back.Styles()->GetStyles(1));
  ASSERT_NE(f->Picture()->Graphic(), nullptr);
  EXPECT_EQ(f->Picture()->Width(), 3);
  EXPECT_EQ(static_cast<TBitmap *>(f->Picture()->Graphic())->Canvas()->Pixels(1, 1), clRed);
  EXPECT_FALSE(f->StoreDetails());
  EXPECT_TRUE(back.Fields()->GetFields(1)->StoreDetails());
  TMPrintStyle *s0 = back.Styles()->GetStyles(0);
  EXPECT_DOUBLE_EQ(s0->Spacing(), 1.25);
  EXPECT_DOUBLE_EQ(s0->CharSpacing(), 12.5);
  EXPECT_EQ(s0->Font()->Pitch(), fpFixed);
  // The height is compared with the source band's own value rather than a fixed number.
  EXPECT_EQ(s0->Font()->Height(), band->Styles()->GetStyles(0)->Font()->Height());
  // The sizes read are the defaults that a restore returns to.
  EXPECT_EQ(back.Columns()->GetColumns(0)->DefaultWidth(), 150);
  EXPECT_EQ(back.Rows()->GetRows(0)->DefaultTextHeight(), 3);
  ASSERT_NE(back.Rows()->GetRows(1)->AutoAdjustingFields(), nullptr);
}

TEST(PrintBandStream, WhatTheFormatLeavesOutComesBackAsCreated)
{
  // An empty name and a real number of 0 are not written, so reading gives
  // the item's initial values: a generated name, Spacing 1.
  TMPrintBand band(nullptr);
  band.Styles()->Add()->SetSpacing(0);
  band.Styles()->GetStyles(0)->SetName("");
  TMPrintBand back(nullptr);
  ReadBandStream(WriteBandStream(&band), &back);
  // "Style1" is the name the collection generates for its first item, because no name was written.
  EXPECT_EQ(back.Styles()->GetStyles(0)->Name(), "Style1");
  EXPECT_DOUBLE_EQ(back.Styles()->GetStyles(0)->Spacing(), 1);
}

TEST(PrintBandStream, RejectsWhatIsNotABandStream)
{
  auto band = FullBand();
  const std::string s = WriteBandStream(band.get());
  struct Case {
    std::string name, data;
  } cases[] = {
      {"signature", "TPF1" + s.substr(4)},
      {"cut short", s.substr(0, s.size() - 30)},
      {"class", "TPF0\x0BTMPrintBanx" + s.substr(16)},
      {"empty", ""},
  };
  for (const auto &c : cases) {
    TMPrintBand back(nullptr);
    EXPECT_THROW(ReadBandStream(c.data, &back), EMPrintStreamError) << c.name;
  }
}

std::string BandWithPicture(const std::string &cls, const std::string &image)
{
  return BandWithPictures({{cls, image}});
}

// A missing fixture reads as an empty string.
std::string Fixture(const std::string &name) { return ReadAll(std::string(HLV_FIXTURES_DIR) + "/" + name); }

// Small crafted streams whose sizes point past their own data, past what a
// printout can use or past what a band's stream can hold when written back.
// Each is read in a child whose memory is capped, where trusting the size
// fails or crashes.
TEST(PrintBandStream, SizesAreCheckedBeforeTheyAreTrusted)
{
  struct {
    const char *name;
    std::string stream;
  } cases[] = {
      {"a wide string of 0x7fffffff characters in 39 bytes", Fixture("print/wstring_7fffffff.tpf")},
      {"a JPEG header of 65500 x 65500 pixels", BandWithPicture("TJPEGImage", Fixture("platform/vcl/naglowek_65500x65500.jpg"))},
      {"a bitmap of 3 x 10289154 pixels, 123 MB when written back",
       BandWithPicture("TBitmap", Fixture("print/rle_3x10289154.bmp"))},
      {"pictures of more pixels together than one may have: 120 x 120 and a JPEG header of 8366 x 8366",
       BandWithPictures({{"TBitmap", BitmapImage(120, 120)},
                         {"TJPEGImage", Fixture("print/naglowek_8366x8366.jpg")}})},
  };
  // The size check makes sure the fixture really is the 39-byte stream named in its case, so a
  // missing file cannot pass as a rejected stream.
  ASSERT_EQ(cases[0].stream.size(), 39u);
  for (const auto &c : cases) {
    // The cap is 768 << 20 = 805306368 bytes. Only a thrown EMPrintStreamError returns 0, and a
    // read that succeeds returns 1. Any result other than 0 fails the case.
    const int result = hlvtest::RunWithMemoryCap(size_t(768) << 20, [&] {
      TMPrintBand band(nullptr);
      try {
        ReadBandStream(c.stream, &band);
      } catch (const EMPrintStreamError &) {
        return 0;
      }
      return 1;
    });
    EXPECT_EQ(result, 0) << c.name;
  }
}

// The pictures of one stream draw on one budget of pixels, or on the one a
// caller reading several streams together passes.
TEST(PrintBandStream, PicturesReadTogetherShareOneBudget)
{
  // Each 8 x 8 bitmap uses 64 pixels, so the two pictures use 128 together.
  const std::string two = BandWithPictures({{"TBitmap", BitmapImage(8, 8)}, {"TBitmap", BitmapImage(8, 8)}});
  const struct {
    long long budget, left;
    bool reads;
  } cases[] = {{128, 0, true}, {127, 127 - 64, false}, {64, 0, false}};
  for (const auto &c : cases) {
    TMPictureBudget budget;
    budget.Pixels = c.budget;
    TMPrintBand band(nullptr);
    if (c.reads) {
      ReadBandStream(two, &band, &budget);
      EXPECT_EQ(band.Fields()->Count(), 2);
    } else {
      EXPECT_THROW(ReadBandStream(two, &band, &budget), EMPrintStreamError) << c.budget;
    }
    EXPECT_EQ(budget.Pixels, c.left) << c.budget;
  }
  TMPrintBand band(nullptr);
  ReadBandStream(two, &band);  // a budget of its own
  EXPECT_EQ(band.Fields()->Count(), 2);
}

// Pictures are made and read in memory: a file planted where a temporary
// file could be looked for stays as it was.
TEST(PrintBandStream, PicturesLeaveTheTemporaryFolderAlone)
{
  const hlvtest::TempDir folder;
  const std::string& dir = folder.Path();
  // TMPDIR points at the fresh folder so that any temporary file would land among the planted
  // ones.
  const hlvtest::EnvOverride tmp("TMPDIR", dir);
  for (int i = 1; i <= 20; ++i)
    for (const char *ext : {".jpg", ".bmp"})
      WriteAll(dir + "/hlv_prn_" + std::to_string(getpid()) + "_" + std::to_string(i) + ext, "planted");
  auto band = FullBand();
  TJPEGImage jpeg;
  jpeg.LoadFromFile(std::string(HLV_FIXTURES_DIR) + "/backoffice/framework/zdjecie.jpg");
  TPicture pic;
  pic.SetGraphic(&jpeg);
  band->Fields()->GetFields(1)->SetPicture(&pic);
  TMPrintBand back(nullptr);
  ReadBandStream(WriteBandStream(band.get()), &back);
  EXPECT_EQ(back.Fields()->GetFields(1)->Picture()->Width(), 16);
  EXPECT_EQ(back.Fields()->GetFields(0)->Picture()->Width(), 3);
  int planted = 0, files = 0;
  TSearchRec r;
  // Directories are excluded, so only files count toward the 40.
  if (FindFirst(dir + "/*", faAnyFile & ~faDirectory, r) == 0) {
    do {
      ++files;
      planted += ReadAll(dir + "/" + r.Name) == "planted";
    } while (FindNext(r) == 0);
    FindClose(r);
  }
  // Exactly 40 files, all still holding "planted", means nothing was added, removed or
  // overwritten.
  EXPECT_EQ(files, 40);
  EXPECT_EQ(planted, 40);
}

// ------------------------------------------------------------ Free Pascal

class FreePascal : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The folder lives for the whole suite, and the converter binary, its unit files and the build
    // log are all placed there.
    Folder = std::make_unique<hlvtest::TempDir>();
    Dir = Folder->Path();
    const std::string cmd = "fpc -v0 -FE" + Dir + " -FU" + Dir + " " HLV_SOURCE_DIR "/tests/tools/tpfconv.pas >" + Dir +
                            "/fpc.log 2>&1";
    // If the build fails, its log is printed and every test in the suite is reported as failing.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "fpc (Debian fp-compiler) failed: " << ReadAll(Dir + "/fpc.log");
  }
  static void TearDownTestSuite() { Folder.reset(); }
  // mode selects the direction: "b2t" turns a binary stream into a text listing and "t2b" turns a
  // listing back into a stream. Each call overwrites the same in, out and run.log files.
  static std::string Convert(const std::string &mode, const std::string &input)
  {
    WriteAll(Dir + "/in", input);
    const std::string cmd = Dir + "/tpfconv " + mode + " " + Dir + "/in " + Dir + "/out >" + Dir + "/run.log 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(Dir + "/run.log");
    return ReadAll(Dir + "/out");
  }
  static inline std::unique_ptr<hlvtest::TempDir> Folder;
  static inline std::string Dir;
};

TEST_F(FreePascal, ReadsOurStreamsAndWritesStreamsWeRead)
{
  // Free Pascal's listing shows text bytes above 127 as character codes that
  // its own reader takes for Unicode; the code-page case is the next test's.
  auto band = FullBand();
  band->Fields()->GetFields(0)->GetLines()->SetStrings(2, "zazolc");
  const std::string ours = WriteBandStream(band.get());
  const std::string listing = Convert("b2t", ours);
  for (const char *expected :
       {"object TMPrintBand", "Tag = 70000", "Columns = <", "Name = 'Lp'", "Active = False", "Width = 40000",
        "Height = 0", "Font.Charset = EASTEUROPE_CHARSET", "Font.Charset = DEFAULT_CHARSET", "Font.Color = clNavy",
        "Font.Pitch = fpFixed", "Font.Style = [fsItalic, fsStrikeOut]", "Spacing =  1.25000000000000000000E+0000", "TextModeStyle = [fsBold, fsUnderline]",
        "BreakFactor = 0", "CharSpacing =  1.25000000000000000000E+0001", "Lines.Strings = (", "'Pierwsza linia'", "AlignmentH = maRightBottom",
        "Rotation = frot270", "AdjustRows = True", "FrameColor = 1971210", "BackgroundColor = clYellow",
        "Picture.Data = {", "PPI = 300", "DistanceLeft = 9999", "StoreDetails = False", "ColBeginIndex = 2",
        "ColEndIndex = 0", "RowEndIndex = 1", "StyleIndex = 1", "TextCondensed = True"})
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  // Free Pascal's own writer, from its own listing, gives a stream we read
  // to the same band.
  const std::string theirs = Convert("t2b", listing);
  TMPrintBand back(nullptr);
  ReadBandStream(theirs, &back);
  // A stream from the other writer must be read into a band that our writer turns back into
  // exactly our original bytes.
  EXPECT_EQ(WriteBandStream(&back), ours);
}

TEST_F(FreePascal, HandWrittenListingWithLegacyProperties)
{
  // The listing uses older properties: indexes for references, TextFontStyle in place of a style,
  // and AdjustRowIndex. ColBeginIndex 7 lies past the five columns.
  const std::string listing =
      "object TMPrintBand\n"
      "  Columns = <\n"
      "    item\n      Width = 250\n    end\n"
      "    item\n    end\n"
      "    item\n      Name = 'Kol3'\n      TextWidth = 12\n    end\n"
      "    item\n    end\n"
      "    item\n    end>\n"
      "  Rows = <\n    item\n      Height = 55\n    end>\n"
      "  Styles = <\n"
      "    item\n      Font.Name = 'Arial'\n      Font.Style = []\n    end\n"
      "    item\n      Font.Style = []\n      TextModeStyle = [fsBold]\n      Spacing = 2\n    end>\n"
      "  Fields = <\n"
      "    item\n      Name = 'Kwota'\n      Lines.Strings = (\n        'ala'\n        'ma kota'\n        'Ma'#322'y '#380#243#322'w')\n"
      "      ColBeginIndex = 7\n      ColEndIndex = 2\n      RowBeginIndex = 0\n      RowEndIndex = 0\n"
      "      TextFontStyle = [fsBold]\n      AdjustRowIndex = 0\n    end\n"
      "    item\n      TextFontStyle = [ fsItalic ]\n      AdjustRowIndex = -1\n      StoreDetails = False\n    end>\n"
      "end\n";
  TMPrintBand band(nullptr);
  ReadBandStream(Convert("t2b", listing), &band);
  ASSERT_EQ(band.Columns()->Count(), 5);
  EXPECT_EQ(band.Columns()->GetColumns(0)->Width(), 250);
  EXPECT_EQ(band.Columns()->GetColumns(2)->TextWidth(), 12);
  EXPECT_EQ(band.Rows()->GetRows(0)->DefaultHeight(), 55);
  // The lowercase lookup expects names to match regardless of case.
  TMPrintField *kwota = band.FieldByName("kwota");
  EXPECT_EQ(kwota->GetLines()->Get(1), "ma kota");
  // The character codes of the listing must come back as these single-byte text values.
  EXPECT_EQ(kwota->GetLines()->Get(2), "Ma\xB3y \xBF\xF3\xB3w");  // CP1250
  // The out-of-range begin index ends at the same column as the end index, column 2.
  EXPECT_EQ(kwota->ColBegin(), band.Columns()->GetColumns(2));
  EXPECT_EQ(kwota->ColEnd(), band.Columns()->GetColumns(2));
  // TextFontStyle [fsBold] matches the second listed style's TextModeStyle, so that style is
  // reused.
  EXPECT_EQ(kwota->Style(), band.Styles()->GetStyles(1));
  EXPECT_DOUBLE_EQ(band.Styles()->GetStyles(1)->Spacing(), 2);
  EXPECT_TRUE(kwota->AdjustRows());
  TMPrintField *other = band.Fields()->GetFields(1);
  // [fsItalic] matches no listed style, so a third style is added for the second field. An
  // AdjustRowIndex of -1 leaves AdjustRows off, while 0 turns it on.
  ASSERT_EQ(band.Styles()->Count(), 3);
  EXPECT_EQ(other->Style(), band.Styles()->GetStyles(2));
  EXPECT_EQ(other->Style()->TextModeStyle(), TFontStyles(fsItalic));
  EXPECT_FALSE(other->AdjustRows());
  EXPECT_FALSE(other->StoreDetails());
}

} // namespace
