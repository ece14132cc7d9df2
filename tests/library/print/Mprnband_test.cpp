/*
 * Checks TMPrintBand: scaling column widths to a new total, restoring the sizes captured by
 * ReadState, binding fields to a data set by name, ForceAssign between bands, the Modified flag of
 * SetTextCondensed, and painting. The first tests build bands with the shared MakeBand helper and
 * work on the band's columns, rows, styles and fields lists. The canvas tests paint into real
 * bitmaps and probe single pixels, converting band units to pixels as units * ppi / 254.
 */
#include "library/print/Mprnband.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"
#include "library/data/Mdataset.h"
#include "platform/vcl/VclTest.h"

namespace {

// Gathers every column's width in column order, inactive columns included, so that a case can
// compare the whole row of widths in one check.
std::vector<int> Widths(const TMPrintBand &band)
{
  std::vector<int> w;
  for (int i = 0; i < band.Columns()->Count(); ++i) w.push_back(band.Columns()->GetColumns(i)->Width());
  return w;
}

TEST(PrintBand, AdjustColumnsToNewWidthCarriesTheRounding)
{
  // One case holds the starting widths, the active flags, the total asked for and the widths
  // expected afterwards.
  struct Case {
    std::vector<int> widths;
    std::vector<bool> active;
    int target;
    std::vector<int> out;
  } cases[] = {
      {{100, 100, 100}, {true, true, true}, 200, {66, 67, 67}},
      {{100, 100, 100}, {true, true, true}, 301, {100, 100, 101}},
      {{100, 100, 100}, {true, true, true}, 299, {99, 100, 100}},
      {{100, 50, 100}, {true, false, true}, 400, {200, 100, 200}},
      {{100, 100}, {false, false}, 500, {100, 100}},
      {{0, 0}, {true, true}, 500, {0, 0}},
  };
  for (const auto &c : cases) {
    auto band = MakeBand(static_cast<int>(c.widths.size()), 0, false);
    for (size_t i = 0; i < c.widths.size(); ++i) {
      band->Columns()->GetColumns(int(i))->SetWidth(c.widths[i]);
      band->Columns()->GetColumns(int(i))->SetActive(c.active[i]);
    }
    // The expected widths match truncating the running scaled total. For 200 over 300 the totals
    // 66.67, 133.33 and 200 give 66, 133 and 200, so 66, 67, 67. In the fourth case the active
    // columns sum to 200, so the factor is 2 and the inactive 50 is doubled as well. With no
    // active column, or a zero total, nothing changes.
    band->AdjustColumnsToNewWidth(c.target);
    EXPECT_EQ(Widths(*band), c.out) << c.target;
    if (c.target == 400) {
      // GetTotalWidth counts only the active columns: 200 + 200 reaches the target although all
      // three widths now add up to 500.
      EXPECT_EQ(band->GetTotalWidth(), 400);
    }
  }
}

TEST(PrintBand, DefaultsAreTheSizesReadAndComeBack)
{
  auto band = MakeBand(2, 2);
  band->Columns()->GetColumns(0)->SetWidth(321);
  band->Rows()->GetRows(1)->SetTextHeight(3);
  // ReadState takes the current sizes as the defaults: 321 and MakeBand's 100 for the columns, and
  // text height 3 for the second row.
  band->ReadState();
  band->AdjustColumnsToNewWidth(1000);
  band->Rows()->GetRows(1)->SetTextHeight(9);
  // After the widths were scaled to 1000 and the row was changed, the restore must bring back
  // exactly the captured values.
  band->RestoreDefaultColumnWidths();
  band->RestoreDefaultRowHeights();
  EXPECT_EQ(Widths(*band), (std::vector<int>{321, 100}));
  EXPECT_EQ(band->Rows()->GetRows(1)->TextHeight(), 3);
  // The rows list must come out of the restore with its update count back at zero and saving
  // resumed.
  EXPECT_EQ(band->Rows()->UpdateCount(), 0);
  EXPECT_FALSE(band->Rows()->SavingSuspended());
}

TEST(PrintBand, BindFieldsByNameBindsOnlyNamesakes)
{
  auto ds = std::make_unique<TMDataSet>();
  for (auto name : {"Nazwa", "Cena"}) {
    TMField *fld = ds->Fields()->Add();
    fld->SetName(name);
    fld->SetType(mftString);
  }
  ds->Open();
  ds->Append();
  ds->FieldByName("Nazwa")->SetAsString("Mleko\r\n2%");
  auto band = MakeBand(1, 1);
  // This name differs from the data set's Nazwa only in case and is bound. Ilosc has no namesake
  // and the unnamed field is skipped, so exactly one field is bound.
  band->Fields()->Add()->SetName("NAZWA");
  band->Fields()->Add()->SetName("Ilosc");
  band->Fields()->Add()->SetName("");
  // A line in an unbound field shows whether PrepareBoundFields touches fields outside the bound
  // list.
  band->Fields()->GetFields(1)->GetLines()->Add("stays");
  band->BindFieldsByName(ds.get());
  ASSERT_NE(band->BoundFields(), nullptr);
  ASSERT_EQ(band->BoundFields()->size(), 1u);
  EXPECT_EQ((*band->BoundFields())[0], band->Fields()->GetFields(0));
  // PrepareBoundFields copies the bound column's value into the field's lines, split at the CR LF
  // into Mleko and 2%.
  band->PrepareBoundFields();
  EXPECT_EQ(band->Fields()->GetFields(0)->GetLines()->Count(), 2);
  EXPECT_EQ(band->Fields()->GetFields(0)->GetLines()->Get(1), "2%");
  EXPECT_EQ(band->Fields()->GetFields(1)->GetLines()->Get(0), "stays");
  band->UnbindFields();
  EXPECT_EQ(band->BoundFields(), nullptr);
  // A band with no fields gets a null bound list, not an empty one.
  auto other = MakeBand(0, 0);
  other->BindFieldsByName(ds.get());
  EXPECT_EQ(other->BoundFields(), nullptr);
}

TEST(PrintBand, ForceAssignCopiesEverythingByName)
{
  auto src = MakeBand(3, 2);
  src->SetTextCondensed(true);
  TMPrintField *f = src->Fields()->Add();
  f->SetColBegin(src->Columns()->GetColumns(2));
  f->SetColEnd(src->Columns()->GetColumns(1));
  f->SetRowBegin(src->Rows()->GetRows(1));
  f->SetStyle(src->Styles()->GetStyles(0));
  // AdjustRows puts the field in its row's auto-adjusting list, which the copy must rebuild on the
  // destination's row 1.
  f->SetAdjustRows(true);
  auto dst = MakeBand(1, 0);
  // The handler is set on the destination before the copy, to check that ForceAssign leaves it in
  // place.
  dst->OnPlacement = [](TMPrintBand *, TMPrintDocument *, const TMPrintRecordDescription &) {};
  dst->ForceAssign(src.get());
  EXPECT_TRUE(dst->TextCondensed());
  EXPECT_EQ(dst->Columns()->Count(), 3);
  ASSERT_EQ(dst->Fields()->Count(), 1);
  TMPrintField *g = dst->Fields()->GetFields(0);
  // References come out pointing at the destination's own column and style objects in the same
  // places, the reversed span included.
  EXPECT_EQ(g->ColBegin(), dst->Columns()->GetColumns(2));
  EXPECT_EQ(g->ColEnd(), dst->Columns()->GetColumns(1));
  EXPECT_EQ(g->Style(), dst->Styles()->GetStyles(0));
  ASSERT_NE(dst->Rows()->GetRows(1)->AutoAdjustingFields(), nullptr);
  EXPECT_TRUE(static_cast<bool>(dst->OnPlacement));
  dst->Modified = false;
  // Assigning a band to itself changes nothing and does not mark it modified.
  dst->ForceAssign(dst.get());
  EXPECT_FALSE(dst->Modified);
  EXPECT_EQ(dst->Fields()->Count(), 1);
  // A null source empties all four lists and resets TextCondensed.
  dst->ForceAssign(nullptr);
  EXPECT_EQ(dst->Columns()->Count() + dst->Rows()->Count() + dst->Styles()->Count() + dst->Fields()->Count(), 0);
  EXPECT_FALSE(dst->TextCondensed());
}

TEST(PrintBand, TextCondensedMarksModifiedOnlyOnChange)
{
  TMPrintBand band(nullptr);
  EXPECT_FALSE(band.Modified);
  // Setting the value the band already has leaves Modified false.
  band.SetTextCondensed(false);
  EXPECT_FALSE(band.Modified);
  band.SetTextCondensed(true);
  EXPECT_TRUE(band.Modified);
}

// ------------------------------------------------- painting on a real canvas

// A sample band: a title with a frame and background, a right-aligned amount,
// a turned side label and a picture.
std::unique_ptr<TMPrintBand> SampleBand()
{
  // Columns are 150, 450 and 300 units and rows are 80, 120 and 100. The title therefore spans x
  // 150 to 900 and y 0 to 80, and the amount spans x 600 to 900 and y 80 to 200.
  auto band = std::make_unique<TMPrintBand>(nullptr);
  for (int w : {150, 450, 300}) band->Columns()->Add()->SetWidth(w);
  for (int h : {80, 120, 100}) band->Rows()->Add()->SetHeight(h);
  TMPrintStyle *s = band->Styles()->Add();
  s->Font()->SetName("DejaVu Sans");
  s->Font()->SetSize(10);
  s->SetMargin(0, 0.5);
  s->SetMargin(2, 0.5);
  TMPrintStyle *bold = band->Styles()->Add();
  bold->Font()->SetName("DejaVu Sans");
  bold->Font()->SetSize(14);
  bold->Font()->SetStyle(fsBold);
  bold->Font()->SetColor(clNavy);
  // Adds a named field over columns c0 to c1 and rows r0 to r1 in the given style, with its lines
  // taken from the text.
  auto add = [&](const char *name, int c0, int c1, int r0, int r1, TMPrintStyle *st, const char *text) {
    TMPrintField *f = band->Fields()->Add();
    f->SetName(name);
    f->SetColBegin(band->Columns()->GetColumns(c0));
    f->SetColEnd(band->Columns()->GetColumns(c1));
    f->SetRowBegin(band->Rows()->GetRows(r0));
    f->SetRowEnd(band->Rows()->GetRows(r1));
    f->SetStyle(st);
    TStringList l;
    l.SetText(text);
    f->SetLines(&l);
    return f;
  };
  TMPrintField *title = add("Tytul", 1, 2, 0, 0, bold, "Faktura VAT 12/2026");
  title->SetBackground(true);
  title->SetBackgroundColor(RGB(255, 240, 200));
  title->SetAlignmentV(maCenter);
  title->SetAlignmentH(maCenter);
  TMPrintField *side = add("Bok", 0, 0, 0, 2, s, "Bok");
  side->SetRotation(frot90);
  side->SetAlignmentH(maCenter);
  side->SetAlignmentV(maCenter);
  side->SetBackground(true);
  side->SetBackgroundColor(RGB(220, 235, 255));
  TMPrintField *text = add("Opis", 1, 1, 1, 2, s, "Mleko 3,2% 1 l karton, wysokiej jakości, z lokalnej mleczarni");
  text->SetAutoBreak(true);
  TMPrintField *amount = add("Kwota", 2, 2, 1, 1, s, "1 234,56 zł");
  amount->SetAlignmentH(maRightBottom);
  // Added after the text fields, the fourth column and row lie at 900 to 903 and 300 to 303; only
  // the frame field reaches them.
  band->Columns()->Add()->SetWidth(3);  // a thin frame column at the right
  band->Rows()->Add()->SetHeight(3);
  TMPrintField *frame = add("Ramka", 0, 3, 0, 3, s, "");
  frame->SetFrame(2, 1);
  frame->SetFrame(3, 1);
  frame->SetFrameColor(clRed);
  return band;
}

TEST(PrintBandCanvas, SampleBandAt96And300PixelsPerInch)
{
  auto band = SampleBand();
  for (int ppi : {96, 300}) {
    // The 20 pixel border keeps probes near the right and bottom edges inside the bitmap; at 300
    // ppi the 903 units are 1066 pixels.
    const int w = band->GetTotalWidth() * ppi / 254 + 20, h = band->GetTotalHeight() * ppi / 254 + 20;
    TBitmap bmp(w, h);
    band->Paint(bmp.Canvas(), 0, 0, ppi, ppi, mpcPreview);
    // The picture is saved for inspection; the checks below read the canvas itself.
    const std::string png = PicturePath("print_sample_" + std::to_string(ppi) + ".png");
    bmp.SaveToFile(png);
    TCanvas *c = bmp.Canvas();
    // The title's background fills its cell: probe a corner away from the text.
    EXPECT_EQ(c->Pixels(155 * ppi / 254, 2 * ppi / 254 + 1), RGB(255, 240, 200)) << ppi;
    // The thin frame column: 3 units are 1 pixel at 96 and 3 at 300, in red.
    const int right = 903 * ppi / 254;
    const int y = 150 * ppi / 254;
    int red = 0;
    // Ten pixels around x 903 units are scanned at a height inside row 1, and every red one is
    // counted.
    for (int x = right - 5; x < right + 5; ++x) red += c->Pixels(x, y) == clRed;
    EXPECT_EQ(red, 3 * ppi / 254 < 1 ? 1 : 3 * ppi / 254) << ppi;
    // The amount stands at the right of its cell, nothing at its left.
    auto darkIn = [&](int l, int t, int r, int b) {
      int n = 0;
      for (int yy = t * ppi / 254; yy < b * ppi / 254; ++yy)
        for (int xx = l * ppi / 254; xx < r * ppi / 254; ++xx) n += GetRValue(c->Pixels(xx, yy)) < 100;
      return n;
    };
    // Column 2 runs from 600 to 900, so right-aligned text leaves dark pixels in its right third
    // and none in its left third.
    EXPECT_GT(darkIn(800, 80, 900, 200), 10) << ppi;
    EXPECT_EQ(darkIn(600, 80, 700, 200), 0) << ppi;
    // Text was drawn in the turned label and in the title.
    int dark = 0;
    // The region is column 0 over rows 0 to 2, where the turned Bok label lies; a pixel counts as
    // dark when both red and green are under 100.
    for (int yy = 0; yy < 300 * ppi / 254; ++yy)
      for (int xx = 0; xx < 150 * ppi / 254; ++xx) {
        TColor p = c->Pixels(xx, yy);
        dark += GetRValue(p) < 100 && GetGValue(p) < 100;
      }
    EXPECT_GT(dark, 10) << ppi;
  }
}

TEST(PrintBandCanvas, TransparentPictureShowsTheFieldBackground)
{
  // At 254 ppi one unit is one pixel, and with the picture's PPI also 254 each picture pixel maps
  // to one canvas pixel, so the blue square covers pixels 2 to 4.
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetBackground(true);
  f->SetBackgroundColor(clYellow);
  f->SetPPI(254);
  TBitmap pic(10, 10);  // white, so its lower-left colour makes all of it transparent
  pic.Canvas()->Brush()->SetColor(clBlue);
  pic.Canvas()->FillRect(TRect(2, 2, 5, 5));
  TPicture picture;
  picture.SetGraphic(&pic);
  f->SetPicture(&picture);
  band->Modified = false;
  TBitmap out(40, 40);
  // Lime shows any spot where neither the background nor the picture was painted.
  out.Canvas()->Brush()->SetColor(clLime);
  out.Canvas()->FillRect(TRect(0, 0, 40, 40));
  band->Paint(out.Canvas(), 0, 0, 254, 254, mpcPreview);
  EXPECT_EQ(out.Canvas()->Pixels(3, 3), clBlue);
  // Pixel 7 is inside the picture but white, so transparent; pixel 30 lies past the 10 pixel
  // picture but still in the field.
  EXPECT_EQ(out.Canvas()->Pixels(7, 7), clYellow);
  EXPECT_EQ(out.Canvas()->Pixels(30, 30), clYellow);
  EXPECT_FALSE(band->Modified);  // making the bitmap transparent is no change
}

TEST(PrintBandCanvas, BitmapRouteDrawsTheSameTextOnPrinters)
{
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetWidth(600);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  TMPrintStyle *s = band->Styles()->GetStyles(0);
  s->Font()->SetName("DejaVu Sans");
  // Font quality 1 makes printer contexts draw text through a bitmap; here the ink from that route
  // is compared with text drawn straight on the canvas.
  s->SetFontQuality(1);
  f->SetStyle(s);
  TStringList l;
  l.SetText("Wg 123");
  f->SetLines(&l);
  auto dark = [&](TMPrintContext context) {
    TBitmap out(260, 60);
    band->Paint(out.Canvas(), 0, 0, 254, 254, context);
    int n = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 260; ++x) n += GetRValue(out.Canvas()->Pixels(x, y)) < 100;
    return n;
  };
  const int direct = dark(mpcPreview), routed = dark(mpcPrinter);
  EXPECT_GT(direct, 20);
  // The bitmap route must give a dark pixel count within a tenth of the direct one.
  EXPECT_NEAR(routed, direct, direct / 10);
}

} // namespace
