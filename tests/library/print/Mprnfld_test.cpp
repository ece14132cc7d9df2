/*
 * Tests TMPrintField: naming rules, clamped properties, change signals to the band's editor, the
 * span of columns and rows it covers, loading legacy stream values, Assign between bands, line
 * breaking and measuring, painting through a recording device, and character-mode output into a
 * TMPrintCharMap. A field refers to the columns, rows and styles of its owning band, so most tests
 * build a band with MakeBand, add the field and point it at the band's parts. Band units convert
 * to pixels as units * ppi / 254; the painting fixture paints at 254 ppi, so one unit is one
 * pixel.
 */
#include "library/print/Mprnfld.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"

namespace {

// Builds a string list from text split at its line breaks.
TStringList Lines(const std::string &text)
{
  TStringList l;
  l.SetText(text);
  return l;
}

// Copies a string list into a vector so that a whole result compares in one check.
std::vector<std::string> Strings(const TStrings &l)
{
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.Get(i));
  return out;
}

TEST(PrintField, NamesAndDefaultName)
{
  auto band = MakeBand(0, 0);
  TMPrintField *f1 = band->Fields()->Add(), *f2 = band->Fields()->Add(), *f3 = band->Fields()->Add();
  // Once f2 is renamed, the generated name Field2 is no longer in use, and the next new field
  // takes it.
  f2->SetName("Kwota");
  EXPECT_EQ(band->Fields()->Add()->Name(), "Field2");
  // Names are compared without case, so kwota clashes with Kwota and raises 923; the failed rename
  // leaves Field3 in place.
  EXPECT_EQ(PrintCode([&] { f3->SetName("kwota"); }), 923);
  EXPECT_EQ(f3->Name(), "Field3");
  // A name starting with a digit raises 922, and one containing a blank raises 921.
  EXPECT_EQ(PrintCode([&] { f3->SetName("9a"); }), 922);
  EXPECT_EQ(PrintCode([&] { f3->SetName("a b"); }), 921);
  // Empty names are exempt from the clash check, so two fields can both have one.
  f1->SetName("");
  f3->SetName("");
  EXPECT_EQ(f1->Name(), "");
}

TEST(PrintField, ClampsOfEveryRangedProperty)
{
  auto band = MakeBand(0, 0);
  TMPrintField *f = band->Fields()->Add();
  // Text frame widths are held within 0 to 2 and frame widths within 0 to 1. A side index outside
  // 0 to 3 is ignored on set and reads as 0.
  f->SetTextFrame(0, 5);
  EXPECT_EQ(f->GetTextFrame(0), 2);
  f->SetTextFrame(0, -1);
  EXPECT_EQ(f->GetTextFrame(0), 0);
  f->SetFrame(2, 7);
  EXPECT_EQ(f->GetFrame(2), 1);
  f->SetTextFrame(4, 1);
  EXPECT_EQ(f->GetTextFrame(4), 0);
  EXPECT_EQ(f->GetFrame(9), 0);
  struct Case {
    int in, out;
  } ppi[] = {{10, 25}, {24, 25}, {25, 25}, {600, 600}, {601, 600}, {1000, 600}};
  for (const auto &c : ppi) {
    f->SetPPI(c.in);
    EXPECT_EQ(f->PPI(), c.out) << c.in;
  }
  // Distances stop at 10000 and text distances at 100.
  f->SetDistance(1, 20000);
  EXPECT_EQ(f->GetDistance(1), 10000);
  f->SetTextDistance(3, 150);
  EXPECT_EQ(f->GetTextDistance(3), 100);
  f->SetTextDistance(3, 101);
  EXPECT_EQ(f->GetTextDistance(3), 100);
}

TEST(PrintField, TextFrameSignalsEveryTimeOtherSettersOnlyOnChange)
{
  auto band = MakeBand(0, 0);
  TMPrintField *f = band->Fields()->Add();
  TCountingEditor editor;
  band->Editor = &editor;
  // SetTextFrame signals the editor even when the value is unchanged.
  f->SetTextFrame(0, 0);
  EXPECT_EQ(editor.Items.size(), 1u);
  // These three calls repeat values the new field already has, so no signal follows.
  f->SetFrame(0, 0);
  f->SetPPI(150);
  f->SetStoreDetails(true);
  EXPECT_EQ(editor.Items.size(), 1u);
  // Editing the lines list directly still signals, with the field as the item.
  f->GetLines()->Add("x");  // straight on the list
  EXPECT_EQ(editor.Items.back(), f);
  // The band outlives the local editor, so its pointer is cleared before the editor goes.
  band->Editor = nullptr;
}

TEST(PrintField, SpanSetters)
{
  auto band = MakeBand(5, 2);
  auto col = [&](int i) { return band->Columns()->GetColumns(i); };
  TMPrintField *f = band->Fields()->Add();
  // Setting a begin while there is no end sets the end to the same column.
  f->SetColBegin(col(2));
  EXPECT_EQ(f->ColBegin(), col(2));
  EXPECT_EQ(f->ColEnd(), col(2));
  // Clearing the begin of a one-column span clears both ends.
  f->SetColBegin(nullptr);
  EXPECT_EQ(f->ColBegin(), nullptr);
  EXPECT_EQ(f->ColEnd(), nullptr);
  f->SetColBegin(col(1));
  f->SetColEnd(col(4));
  // When the end differs, clearing the begin moves the begin to the end column.
  f->SetColBegin(nullptr);
  EXPECT_EQ(f->ColBegin(), col(4));
  EXPECT_EQ(f->ColEnd(), col(4));
  f->SetColBegin(col(1));
  // Clearing the end collapses the span to the begin column.
  f->SetColEnd(nullptr);
  EXPECT_EQ(f->ColBegin(), col(1));
  EXPECT_EQ(f->ColEnd(), col(1));
  // A column of another band becomes its namesake here, or none.
  auto other = MakeBand(3, 0);
  f->SetColBegin(nullptr);
  // Column 1 of the other band lands on column 1 here, its namesake. Once that column is renamed
  // no column matches and the begin stays null.
  f->SetColBegin(other->Columns()->GetColumns(1));
  EXPECT_EQ(f->ColBegin(), col(1));
  col(1)->SetName("Renamed");
  f->SetColBegin(nullptr);
  f->SetColBegin(other->Columns()->GetColumns(1));
  EXPECT_EQ(f->ColBegin(), nullptr);
  // An unnamed column of the field's own band is taken as it is.
  col(3)->SetName("");
  f->SetColBegin(col(3));
  EXPECT_EQ(f->ColBegin(), col(3));
  // A free field has no band: any value counts as none.
  TMPrintField free(nullptr);
  free.SetColBegin(col(0));
  EXPECT_EQ(free.ColBegin(), nullptr);
}

TEST(PrintField, StreamedIndexesAndLegacyProperties)
{
  auto band = MakeBand(5, 2, false);
  TMPrintField *f = band->Fields()->Add();
  // Index 7 is beyond the five columns; after the end 2 is loaded, both ends are column 2.
  f->LoadColBegin(7);
  f->LoadColEnd(2);
  EXPECT_EQ(f->ColBegin(), band->Columns()->GetColumns(2));
  EXPECT_EQ(f->ColEnd(), band->Columns()->GetColumns(2));
  // A negative legacy row index means no row adjustment, and any index from 0 up means AdjustRows.
  f->LoadAdjustRowIndex(-1);
  EXPECT_FALSE(f->AdjustRows());
  f->LoadAdjustRowIndex(0);
  EXPECT_TRUE(f->AdjustRows());
  TMPrintStyle *s1 = band->Styles()->Add(), *s2 = band->Styles()->Add();
  s2->SetTextModeStyle(fsBold);
  // A legacy text font style picks the style whose TextModeStyle matches, here s2, without adding
  // a style.
  f->LoadTextFontStyle(fsBold);
  EXPECT_EQ(f->Style(), s2);
  EXPECT_EQ(band->Styles()->Count(), 2);
  (void)s1;
  TMPrintField *g = band->Fields()->Add();
  // No style has italic text mode, so a third style is added with that setting and the field takes
  // it.
  g->LoadTextFontStyle(fsItalic);
  ASSERT_EQ(band->Styles()->Count(), 3);
  EXPECT_EQ(g->Style(), band->Styles()->GetStyles(2));
  EXPECT_EQ(g->Style()->TextModeStyle(), TFontStyles(fsItalic));
}

TEST(PrintField, AssignIntoAnotherBandFindsReferencesByName)
{
  auto a = MakeBand(3, 2);
  auto b = MakeBand(3, 2);
  TMPrintField *src = a->Fields()->Add();
  src->SetName("Kwota");
  src->SetColBegin(a->Columns()->GetColumns(1));
  src->SetColEnd(a->Columns()->GetColumns(2));
  src->SetRowBegin(a->Rows()->GetRows(0));
  src->SetStyle(a->Styles()->GetStyles(0));
  src->SetOwnerDraw(true);
  src->SetAdjustRows(true);
  src->SetStoreDetails(false);
  TMPrintField *taken = b->Fields()->Add();
  // This name differs from the source name only in case, so it blocks copying the name.
  taken->SetName("kwota");
  TMPrintField *dst = b->Fields()->Add();
  // Assign resolves the source's column, row and style references to b's parts of the same names.
  dst->Assign(src);
  EXPECT_EQ(dst->Name(), "Field1");  // "Kwota" is taken here
  EXPECT_EQ(dst->ColBegin(), b->Columns()->GetColumns(1));
  EXPECT_EQ(dst->ColEnd(), b->Columns()->GetColumns(2));
  // Only a begin row was set, so the end row equals it.
  EXPECT_EQ(dst->RowEnd(), b->Rows()->GetRows(0));
  EXPECT_EQ(dst->Style(), b->Styles()->GetStyles(0));
  EXPECT_TRUE(dst->OwnerDraw());
  EXPECT_TRUE(dst->AdjustRows());
  EXPECT_FALSE(dst->StoreDetails());
  // The fields list comes out of Assign with no update left open.
  EXPECT_EQ(b->Fields()->UpdateCount(), 0);
}

// ---------------------------------------------------------------- measuring

TEST(PrintBreaking, WithoutACanvas)
{
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> out;
  } cases[] = {
      {"ala ma kota", 6, {"ala ma", "kota"}},
      {"ala ma kota", 5, {"ala", "ma", "kota"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"abc", 0, {"a", "b", "c"}},
      {" abcd", 3, {" ", "abc", "d"}},
      {"ab cd", 5, {"ab cd"}},
      {"ab cd", 4, {"ab", "cd"}},
      {"a\r\n\r\nb", 5, {"a", "b"}},
  };
  // Without a canvas each character is one unit wide. Lines break after the last blank that fits
  // and the blank at the break is dropped, longer words are cut, and width 0 gives one character a
  // line. A leading blank stands on its own line, a line that fits exactly is kept whole, and
  // empty lines are dropped.
  for (const auto &c : cases) {
    TStringList in = Lines(c.text), out;
    f->SetLines(&in);
    EXPECT_EQ(f->AutoBreakLines(&out, c.width, nullptr), static_cast<int>(c.out.size())) << c.text;
    EXPECT_EQ(Strings(out), c.out) << c.text << " at " << c.width;
  }
  // A tab counts as eight blanks: 12 characters with a tab are 19 wide.
  TStringList tab = Lines("abcde\tfghijk");
  f->SetLines(&tab);
  TStringList out;
  // The tab is written out as eight blanks, so 5 + 8 + 6 = 19 fits exactly.
  f->AutoBreakLines(&out, 19, nullptr);
  EXPECT_EQ(Strings(out), std::vector<std::string>{"abcde        fghijk"});
  // With a null output list the call only counts lines; one unit less makes two.
  EXPECT_EQ(f->AutoBreakLines(nullptr, 18, nullptr), 2);
}

TEST(PrintBreaking, TrueLinesFollowAutoBreakAndBlankTexts)
{
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetTextWidth(10);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  TStringList three = Lines("one\r\n\r\nthree");
  f->SetLines(&three);
  // Without AutoBreak every line counts, the empty middle one too, giving 3.
  EXPECT_EQ(f->ComputeTrueLines(nullptr, true), 3);
  f->SetAutoBreak(true);
  // With AutoBreak in a column 10 characters wide the empty line is dropped and 2 remain.
  EXPECT_EQ(f->ComputeTrueLines(nullptr, true), 2);
  TStringList blanks = Lines("   \r\n  ");
  f->SetLines(&blanks);
  // Lines made only of blanks are not treated as empty, and both count.
  EXPECT_EQ(f->ComputeTrueLines(nullptr, true), 2);
  int w = 0, h = 0;
  TStringList ab = Lines("ab\r\nabcd");
  f->SetLines(&ab);
  // In text mode the space is the longest line's character count by the number of lines: 4 by 2.
  f->ComputeRequiredSpace(w, h, true);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
}

TEST(PrintMeasuring, GraphicModeOnTheMeasuringDevice)
{
  // "x" is 10 px at 96 ppi: 26 band units.
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  TMPrintStyle *s = band->Styles()->GetStyles(0);
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetStyle(s);
  f->SetAutoBreak(true);
  // Fixed pitch: 260 units after the margins, 25 a character: cut every 10.
  band->Columns()->GetColumns(0)->SetWidth(260 + 26);  // one "x" of margin
  s->SetMargin(0, 0.5);
  s->SetMargin(2, 0.5);
  s->SetCharSpacing(25);
  TStringList l = Lines("abcdefghijklmnopqrstuvwxy");
  f->SetLines(&l);
  TStringList out;
  // With the fixed pitch the cut falls after every tenth character, so 25 characters give 10, 10
  // and 5.
  EXPECT_EQ(f->ComputeTrueLines(&out, false), 3);
  EXPECT_EQ(Strings(out), (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy"}));
  // Just below the half: 259 units keep 10 (RoundDown(271.5/25) = 10); 237 keep 9.
  band->Columns()->GetColumns(0)->SetWidth(237 + 26);
  EXPECT_EQ(f->ComputeTrueLines(&out, false), 3);
  EXPECT_EQ(out.Get(0).size(), 9u);
  // Break factor 5 over 1000 units leaves 950: 359 px, 35 characters fit.
  s->SetCharSpacing(0);
  s->SetMargin(0, 0);
  s->SetMargin(2, 0);
  band->Columns()->GetColumns(0)->SetWidth(1000);
  TStringList longLine = Lines(std::string(40, 'a'));
  f->SetLines(&longLine);
  f->ComputeTrueLines(&out, false);
  EXPECT_EQ(out.Get(0).size(), 35u);
  // Turned by 90 degrees the text breaks against the rows' height.
  f->SetRotation(frot90);
  band->Rows()->GetRows(0)->SetHeight(300);
  f->ComputeTrueLines(&out, false);
  EXPECT_EQ(out.Get(0).size(), 10u);  // 285 units = 107 px
}

TEST(PrintMeasuring, RequiredSpaceWithPicture)
{
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  TBitmap bmp(300, 150);
  TPicture pic;
  pic.SetGraphic(&bmp);
  f->SetPicture(&pic);
  int w = 0, h = 0;
  f->ComputeRequiredSpace(w, h, false);
  EXPECT_EQ(w, 0);  // no style: nothing needed
  f->SetStyle(band->Styles()->GetStyles(0));
  f->ComputeRequiredSpace(w, h, false);
  // The bitmap's 300 by 150 pixels at the field's PPI of 150 give 300 * 254 / 150 = 508 by 254
  // units.
  EXPECT_EQ(w, 508);
  EXPECT_EQ(h, 254);
  // Text: "abc" 30 px -> (31 * 254 + 95) / 96 = 83 units; line 106 units.
  TStringList l = Lines("abc");
  f->SetLines(&l);
  f->SetPicture(nullptr);
  f->ComputeRequiredSpace(w, h, false);
  EXPECT_EQ(w, 83);
  EXPECT_EQ(h, 106);
}

// ----------------------------------------------------------------- painting

// A band whose first column is 200 units wide and whose rows are 100 and 300
// units high; painted at 254 ppi, one unit is one pixel.
struct PaintFixture {
  std::unique_ptr<TMPrintBand> band = MakeBand(2, 2);
  TMPrintField *f = nullptr;
  TRecordingDevice dev;
  // The field spans column 0 and row 1, so it lies at x 0 to 200 and y 100 to 400; the device
  // reports 254 ppi on both axes.
  PaintFixture()
  {
    band->Columns()->GetColumns(0)->SetWidth(200);
    band->Rows()->GetRows(1)->SetHeight(300);
    f = band->Fields()->Add();
    f->SetColBegin(band->Columns()->GetColumns(0));
    f->SetRowBegin(band->Rows()->GetRows(1));
    f->SetStyle(band->Styles()->GetStyles(0));
    dev.PPIX = dev.PPIY = 254;
  }
  void Text(const std::string &t)
  {
    TStringList l = Lines(t);
    f->SetLines(&l);
  }
  // Clears the log, paints the field at its own position and returns the calls made.
  std::vector<TRecordingDevice::TCall> Paint(TMPrintContext context = mpcPreview, int ppi = 254)
  {
    dev.Calls.clear();
    TRect r;
    f->GetPosition(r);
    f->Paint(&dev, r, ppi, ppi, context);
    return dev.Calls;
  }
};

TEST(PrintPainting, ReferencePointsForEveryRotationAndAlignment)
{
  PaintFixture p;
  p.Text("abc");  // 30 px wide, 40 high
  struct Case {
    TMPrintFontRotation rot;
    TMAlignment h, v;
    int x, y;
  } cases[] = {
      {frot0, maLeftTop, maLeftTop, 0, 100},      {frot0, maRightBottom, maLeftTop, 170, 100},
      {frot0, maCenter, maLeftTop, 85, 100},      {frot0, maLeftTop, maRightBottom, 0, 360},
      {frot0, maLeftTop, maCenter, 0, 230},       {frot90, maLeftTop, maLeftTop, 0, 400},
      {frot90, maRightBottom, maLeftTop, 0, 130}, {frot90, maCenter, maLeftTop, 0, 265},
      {frot90, maLeftTop, maCenter, 80, 400},     {frot180, maLeftTop, maLeftTop, 200, 400},
      {frot180, maRightBottom, maLeftTop, 30, 400}, {frot180, maCenter, maLeftTop, 115, 400},
      {frot180, maLeftTop, maRightBottom, 200, 140}, {frot270, maLeftTop, maLeftTop, 200, 100},
      {frot270, maRightBottom, maLeftTop, 200, 370}, {frot270, maCenter, maLeftTop, 200, 235},
      {frot270, maLeftTop, maRightBottom, 40, 100},
  };
  // The 30 by 40 text lies in a 200 by 300 field at x 0, y 100. At rotation 0, right alignment
  // gives 200 - 30 = 170, centring gives 85 and bottom alignment gives 400 - 40 = 360. At 90
  // degrees the text runs up from the bottom, so left-top starts at y 400 and right alignment ends
  // at 100 + 30 = 130. At 180 and 270 degrees the origin moves to the opposite corners in the same
  // way.
  for (const auto &c : cases) {
    p.f->SetRotation(c.rot);
    p.f->SetAlignmentH(c.h);
    p.f->SetAlignmentV(c.v);
    p.Paint();
    auto text = p.dev.Of("text");
    ASSERT_EQ(text.size(), 1u) << c.rot << c.h << c.v;
    EXPECT_EQ(text[0].X, c.x) << "rotation " << int(c.rot) << " h " << int(c.h) << " v " << int(c.v);
    EXPECT_EQ(text[0].Y, c.y) << "rotation " << int(c.rot) << " h " << int(c.h) << " v " << int(c.v);
    EXPECT_EQ(text[0].Rect, TRect(0, 100, 200, 400));  // clipped to the field, not the margins
    // Escapement is in tenths of a degree: 900 for each quarter turn.
    EXPECT_EQ(p.dev.Font.Escapement, int(c.rot) * 900);
  }
}

TEST(PrintPainting, LineStepMarginsAndCharacterPitch)
{
  PaintFixture p;
  TMPrintStyle *s = p.f->Style();
  s->SetSpacing(1.5);
  p.f->SetAlignmentV(maCenter);
  p.Text("a\r\nb\r\nc");
  p.Paint();
  auto text = p.dev.Of("text");
  ASSERT_EQ(text.size(), 3u);
  // Step 60, block 160, centred in 100..400: 170, 230, 290.
  EXPECT_EQ(text[0].Y, 170);
  EXPECT_EQ(text[1].Y, 230);
  EXPECT_EQ(text[2].Y, 290);
  // Margins: left one "x" (10 px), top half a line (20 px).
  s->SetSpacing(1);
  s->SetMargin(0, 1);
  s->SetMargin(1, 0.5);
  p.f->SetAlignmentV(maLeftTop);
  p.Text("ab");
  p.Paint();
  text = p.dev.Of("text");
  EXPECT_EQ(text[0].X, 10);
  EXPECT_EQ(text[0].Y, 120);
  // Fixed pitch: characters one by one, 2.5 units apart = 2.5 px at 254 ppi.
  s->SetMargin(0, 0);
  s->SetMargin(1, 0);
  s->SetCharSpacing(25);
  p.Text("abc");
  p.Paint();
  text = p.dev.Of("text");
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[1].X, 25);
  EXPECT_EQ(text[2].X, 50);
  s->SetCharSpacing(2.5);
  p.Paint();
  text = p.dev.Of("text");
  EXPECT_EQ(text[1].X, 3);  // Round(2.5) away from zero
  EXPECT_EQ(text[2].X, 5);
}

TEST(PrintPainting, LinesOutsideTheFieldAreSkipped)
{
  PaintFixture p;
  p.Text("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
  p.Paint();
  // Lines at 100, 140, ... 420: the one at 420 lies wholly below 400; the one
  // at 400 touches the field's edge and is drawn.
  EXPECT_EQ(p.dev.Of("text").size(), 8u);
}

TEST(PrintPainting, FrameThicknessFollowsTheEdgeColumnAndTheContext)
{
  PaintFixture p;
  // Column 0 is 2 units wide and sets the frame's thickness: 2 * 300 / 254 gives 2 pixels, while 2
  // * 96 / 254 is under one pixel.
  p.band->Columns()->GetColumns(0)->SetWidth(2);
  p.f->SetColEnd(p.band->Columns()->GetColumns(1));
  p.f->SetFrame(0, 1);
  struct Case {
    TMPrintContext context;
    int ppi;
    int width;  // 0: not drawn
  } cases[] = {{mpcPrinter, 300, 2}, {mpcPreview, 96, 1}, {mpcDesigner, 96, 1},
               {mpcEmfExport, 96, 1}, {mpcPrinter, 96, 0}, {mpcPrinterNoRaster, 96, 0}};
  // Below one pixel, preview, designer and EMF export still draw one pixel, while both printer
  // contexts draw nothing.
  for (const auto &c : cases) {
    auto calls = p.Paint(c.context, c.ppi);
    auto fills = p.dev.Of("fill");
    if (c.width == 0) {
      EXPECT_TRUE(fills.empty()) << c.context << " " << c.ppi;
    } else {
      ASSERT_EQ(fills.size(), 1u);
      EXPECT_EQ(fills[0].Rect.Width(), c.width) << c.context << " " << c.ppi;
    }
  }
  // A rectangle from 0 to 1000 units at 300 ppi spans pixels 0 to 1181.
  p.band->Columns()->GetColumns(0)->SetWidth(1000);
  p.f->SetColEnd(p.band->Columns()->GetColumns(0));
  p.f->SetFrame(0, 0);
  p.f->SetBackground(true);
  p.f->SetBackgroundColor(clYellow);
  p.Paint(mpcPreview, 300);
  // Pixel edges are units * 300 / 254 rounded down: 100 gives 118.1, 400 gives 472.4 and 1000
  // gives 1181.1.
  EXPECT_EQ(p.dev.Of("fill")[0].Rect, TRect(0, 118, 1181, 472));
}

TEST(PrintPainting, OwnerDrawPicturesAndHiddenFields)
{
  PaintFixture p;
  p.f->SetBackground(true);
  p.f->SetOwnerDraw(true);
  EXPECT_TRUE(p.Paint().empty());  // no handler: not even the background
  TRect seen;
  p.band->OnOwnerDraw = [&](TMPrintBand *, TMPrintField *, TCanvas *, const TRect &r, int, int, TMPrintContext) {
    seen = r;
  };
  // The handler receives the field's rectangle, and the field paints nothing itself.
  EXPECT_TRUE(p.Paint().empty());
  EXPECT_EQ(seen, TRect(0, 100, 200, 400));
  p.f->SetOwnerDraw(false);

  // 300 x 300 at PPI 150 is 1200 x 1200 at 600 ppi; centred in a narrower
  // field only its middle is drawn.
  TBitmap bmp(300, 300);
  TPicture pic;
  pic.SetGraphic(&bmp);
  p.f->SetPicture(&pic);
  p.f->SetAlignmentH(maCenter);
  p.f->SetAlignmentV(maCenter);
  p.Paint(mpcPreview, 600);
  auto pictures = p.dev.Of("picture");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].X, 1200);
  EXPECT_EQ(pictures[0].Y, 1200);
  EXPECT_EQ(pictures[0].Rect, TRect(0, 236, 472, 944));
  // On a printer without raster support the picture is left out and only the background fill
  // remains.
  p.Paint(mpcPrinterNoRaster, 600);
  EXPECT_TRUE(p.dev.Of("picture").empty());
  EXPECT_EQ(p.dev.Of("fill").size(), 1u);

  // FinallyHidden: the band leaves the field out on printers only.
  p.f->SetFinallyHidden(true);
  for (TMPrintContext c : {mpcDesigner, mpcPreview, mpcPrinter, mpcPrinterNoRaster, mpcEmfExport}) {
    p.dev.Calls.clear();
    p.band->Paint(&p.dev, 0, 0, 254, 254, c);
    EXPECT_EQ(p.dev.Calls.empty(), c == mpcPrinter || c == mpcPrinterNoRaster) << c;
  }
}

TEST(PrintPainting, FieldsOutsideTheClipOrWithoutWidthPaintNothing)
{
  PaintFixture p;
  p.f->SetBackground(true);
  // The field ends at x 200, so a clip starting at 201 misses it.
  p.dev.Clip = TRect(201, 0, 500, 500);
  EXPECT_TRUE(p.Paint().empty());
  p.dev.Clip = TRect(200, 0, 500, 500);  // touching counts as inside
  EXPECT_FALSE(p.Paint().empty());
  p.band->Columns()->GetColumns(0)->SetActive(false);
  TRect r;
  // With its only column inactive the field has no width, and GetPosition reports false.
  EXPECT_FALSE(p.f->GetPosition(r));
}

TEST(PrintPainting, PositionWithTheEndColumnFirst)
{
  auto band = MakeBand(5, 1);
  TMPrintField *a = band->Fields()->Add(), *b = band->Fields()->Add();
  a->SetColBegin(band->Columns()->GetColumns(1));
  a->SetColEnd(band->Columns()->GetColumns(3));
  b->SetColBegin(band->Columns()->GetColumns(3));
  b->SetColEnd(band->Columns()->GetColumns(1));
  a->SetRowBegin(band->Rows()->GetRows(0));
  b->SetRowBegin(band->Rows()->GetRows(0));
  TRect ra, rb;
  EXPECT_TRUE(a->GetPosition(ra));
  EXPECT_TRUE(b->GetPosition(rb));
  // Columns are 100 units each, so columns 1 to 3 span 100 to 400 in either order; in text units
  // they span 1 to 4.
  EXPECT_EQ(ra, TRect(100, 0, 400, 100));
  EXPECT_EQ(ra, rb);
  EXPECT_TRUE(b->GetTextPosition(rb));
  EXPECT_EQ(rb, TRect(1, 0, 4, 1));
}

TEST(PrintPainting, FontFromTheStyle)
{
  PaintFixture p;
  TMPrintStyle *s = p.f->Style();
  s->Font()->SetName("Default");
  s->Font()->SetStyle(fsBold | fsItalic);
  TMPrintLogFont font;
  p.f->PrepareFont(font, 300);
  // The name Default resolves to this face.
  EXPECT_EQ(font.FaceName, "MS Sans Serif");
  // The height is the negative pixel size of 12 points at 300 ppi: -(12 * 300) / 72 = -50.
  EXPECT_EQ(font.Height, -(12 * 300) / 72);
  EXPECT_EQ(font.Weight, 700);
  EXPECT_TRUE(font.Italic);
  EXPECT_EQ(font.CharSet, 238);
  s->Font()->SetName(std::string(40, 'F'));
  p.f->PrepareFont(font, 96);
  // Longer face names are cut to 31 characters.
  EXPECT_EQ(font.FaceName.size(), 31u);
}

TEST(PrintPainting, BitmapRouteOnPrintersForFontQuality)
{
  PaintFixture p;
  p.f->Style()->SetFontQuality(1);
  p.Text("abc");
  p.Paint(mpcPreview);
  EXPECT_TRUE(p.dev.Of("bitmap").empty());
  p.Paint(mpcPrinter);
  auto b = p.dev.Of("bitmap");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].Rect, TRect(0, 0, 200, 40));  // as wide as the field, one line high
  EXPECT_EQ(b[0].X, 0);
  EXPECT_EQ(b[0].Y, 100);
  // The colour recorded with the bitmap is white for the default font colour and turns black once
  // the font itself is white.
  EXPECT_EQ(b[0].Color, clWhite);
  p.f->Style()->Font()->SetColor(clWhite);
  p.Paint(mpcPrinter);
  EXPECT_EQ(p.dev.Of("bitmap")[0].Color, clBlack);
}

// ----------------------------------------------------------- character mode

std::unique_ptr<TMPrintBand> TextBand(int width, int height)
{
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetTextWidth(width);
  band->Rows()->GetRows(0)->SetTextHeight(height);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  return band;
}

TEST(PrintTextMode, CentredTextIsClippedOnBothSides)
{
  auto band = TextBand(3, 4);
  TMPrintField *f = band->Fields()->GetFields(0);
  TStringList l = Lines("abcdef");
  f->SetLines(&l);
  f->SetAlignmentH(maCenter);
  TMPrintCharMap map(5, 5);
  // Six characters centred in three cells lose characters on both sides, so only cde is written at
  // offset 1.
  band->TextPaint(&map, 1, 0);
  EXPECT_EQ(map.Lines()[0], " cde ");
  TStringList two = Lines("xy\r\nzw");
  f->SetLines(&two);
  f->SetAlignmentV(maCenter);
  f->SetAlignmentH(maLeftTop);
  TMPrintCharMap map2(3, 4);
  band->TextPaint(&map2, 0, 0);
  EXPECT_EQ(map2.Lines(), (std::vector<std::string>{"   ", "xy ", "zw ", "   "}));
}

TEST(PrintTextMode, FrameArmsAndTextOverTheFrame)
{
  auto band = TextBand(4, 3);
  TMPrintField *f = band->Fields()->GetFields(0);
  // Side 1 gets width 2, and the other sides get 1.
  for (int side = 0; side < 4; ++side) f->SetTextFrame(side, side == 1 ? 2 : 1);
  TMPrintCharMap map(6, 4);
  band->TextPaint(&map, 1, 0);
  TMPrintChar *tl = map.Chars(1, 0), *br = map.Chars(4, 2), *edge = map.Chars(1, 1), *top = map.Chars(2, 0);
  // Each cell records the frame's arms. The top-left corner has a right arm of 2 and a bottom arm
  // of 1, so side 1's width shows along the top row, while the bottom-right corner has left and
  // top arms of 1.
  EXPECT_EQ((std::vector<int>{tl->ArmLeft, tl->ArmTop, tl->ArmRight, tl->ArmBottom}), (std::vector<int>{0, 0, 2, 1}));
  EXPECT_EQ((std::vector<int>{br->ArmLeft, br->ArmTop, br->ArmRight, br->ArmBottom}), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ((std::vector<int>{edge->ArmLeft, edge->ArmTop, edge->ArmRight, edge->ArmBottom}), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ((std::vector<int>{top->ArmLeft, top->ArmTop, top->ArmRight, top->ArmBottom}), (std::vector<int>{2, 0, 2, 0}));
  // Column 0 lies left of the band drawn at offset 1, so it stays blank.
  EXPECT_EQ(map.Chars(0, 0)->Printed(), ' ');
  // Text written over the top line replaces the frame in the cells it covers.
  TStringList l = Lines("ab");
  f->SetLines(&l);
  band->Styles()->GetStyles(0)->SetTextModeStyle(fsBold);
  f->SetStyle(band->Styles()->GetStyles(0));
  band->TextPaint(&map, 1, 0);
  EXPECT_EQ(map.Chars(1, 0)->Character, 'a');
  EXPECT_EQ(map.Chars(2, 0)->Style, TFontStyles(fsBold));
  EXPECT_EQ(map.Chars(3, 0)->Printed(), '=');
  // Cells outside the map are passed over.
  TMPrintCharMap small(2, 2);
  // Drawn at 1, 1 into a 2 by 2 map, only the band's first cell falls inside the map.
  band->TextPaint(&small, 1, 1);
  EXPECT_EQ(small.Chars(1, 1)->Character, 'a');
}

} // namespace
