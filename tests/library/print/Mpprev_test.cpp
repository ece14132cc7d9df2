/*
 * Tests TMPrintPreview, a control that lays out a TMPrintDocument's pages as slots stacked
 * downward, with a page's sub-pages placed to its right. A slot is the page size in pixels plus
 * five times DistancePx, which is 1010 px for a 2540-unit page at zoom 100. The PreviewTest
 * fixture puts the preview on a 600 by 500 form and keeps a graphic document and a red-backed
 * band, and Fill adds records and attaches the document. The tests cover zoom clamping and keys,
 * slot geometry, visible page ranges, painted pixels, keyboard scrolling, stepped page moves and a
 * text page drawn from cell maps.
 */
#include "library/print/Mpprev.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace
{

// One field spans the single cell and paints it red, so the pixel checks can find where the band
// lands on a sheet.
std::unique_ptr<TMPrintBand> GraphicBand(int width, int height)
{
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetWidth(width);
  band->Rows()->GetRows(0)->SetHeight(height);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetBackground(true);
  f->SetBackgroundColor(clRed);
  return band;
}

class PreviewTest : public ::testing::Test
{
protected:
  TForm Form{nullptr};
  // The preview is created with Form as its owner, and the fixture never deletes it.
  TMPrintPreview *Preview = new TMPrintPreview(&Form);
  // False gives a graphic document; the text-mode test below builds its own with true.
  TMPrintDocument Doc{false};
  std::unique_ptr<TMPrintBand> Band = GraphicBand(1000, 500);
  void SetUp() override
  {
    Form.SetBounds(0, 0, 600, 500);
    Preview->SetParent(&Form);
    Preview->SetAlign(alClient);
  }
  // n pages of 5 records; each page with subpages sub-pages.
  void Fill(int pages, int subpages)
  {
    Doc.AddMultipageRecords(subpages, pages * 5, Band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0);
    Preview->SetPrintDoc(&Doc);
  }
};

// Zoom is kept in 10 to 1000. OnZoomChange fires for 5 becoming 10 and for 2000 becoming 1000, but
// not for setting 1000 again, so the count is 2.
TEST_F(PreviewTest, ZoomIsClampedAndReportedOnlyWhenItChanges)
{
  int changes = 0;
  Preview->OnZoomChange = [&](TObject *) { ++changes; };
  Preview->SetZoom(5);
  EXPECT_EQ(Preview->Zoom(), 10);
  Preview->SetZoom(2000);
  EXPECT_EQ(Preview->Zoom(), 1000);
  Preview->SetZoom(1000);
  EXPECT_EQ(changes, 2);
  struct TCase {
    int From;
    WORD Key;
    TShiftState Shift;
    int Want;
  } cases[] = {
      {100, VK_SUBTRACT, {}, 70}, {14, VK_SUBTRACT, {}, 10},       {100, VK_ADD, {}, 142},
      {100, VK_ADD, TShiftState(ssShift), 100}, {100, VK_MULTIPLY, TShiftState(ssCtrl), 100},
  };
  // Minus and plus scale the zoom (100 to 70 and 100 to 142), and the clamp keeps 14 minus at 10.
  // With Shift or Ctrl held, the keys leave the zoom alone.
  for (const auto &c : cases) {
    Preview->SetZoom(c.From);
    WORD key = c.Key;
    Preview->KeyDown(key, c.Shift);
    EXPECT_EQ(Preview->Zoom(), c.Want) << c.From << " " << c.Key;
  }
  bool zoomIn = false;
  Preview->OnSetNextZoom = [&](TMPrintPreview *, bool in) { zoomIn = in; };
  WORD key = VK_ADD;
  // Ctrl with plus does not change the zoom itself; it calls OnSetNextZoom with true.
  Preview->KeyDown(key, TShiftState(ssCtrl));
  EXPECT_TRUE(zoomIn);
}

// Page sizes are in tenths of a millimetre, converted at 96 ppi, so 2000 gives 96 * 2000 / 254 px
// and 2540 gives 960 px. With two sub-pages, the width spans three slots, and the three pages make
// the height three slots of 1010.
TEST_F(PreviewTest, SlotsOfAnEmptyDocumentAndOfSubpages)
{
  Preview->SetZoom(100);
  // No document: one empty 200 x 287 mm sheet.
  EXPECT_EQ(Preview->PageWidthPx(), 96 * 2000 / 254);
  EXPECT_EQ(Preview->GetTotalHeight(), Preview->PageHeightPx() + 50);
  Doc.SetPageWidth(1000);
  Doc.SetPageHeight(2540);
  Fill(3, 2);
  EXPECT_EQ(Preview->PageCount(), 3);
  EXPECT_EQ(Preview->MaxSubpageCount(), 2);
  EXPECT_EQ(Preview->PageWidthPx(), 1000 * 96 / 254);
  EXPECT_EQ(Preview->GetTotalWidth(), 3 * (Preview->PageWidthPx() + 50));
  EXPECT_EQ(Preview->GetTotalHeight(), 3 * (960 + 50));
}

TEST_F(PreviewTest, VerticalPositionGivesTheVisiblePages)
{
  Doc.SetPageHeight(2540);  // 960 px at 96 ppi; slots of 1010
  Fill(4, 0);
  Form.SetClientHeight(400);
  // The client height is read back after resizing, because the control's own height can differ
  // from the form's client height.
  const int h = Preview->ClientHeight();
  struct TCase {
    int Position, First, Last;
  } cases[] = {
      {0, 0, 0},
      {1010 - h + 19, 0, 0},   // only the top 2d of the next slot shows
      {1010 - h + 21, 0, 1},
      {1010 - 29, 1, 1},       // only the bottom margin and shadow of the first slot
      {1010 - 31, 0, 1},
      {100000, 3, 3},
  };
  // A slot counts as visible only when more than its top 2d, or more than its bottom margin and
  // shadow, shows. A position past the end maps to the last page, 3.
  for (const auto &c : cases) {
    int first, last;
    Preview->VerticalPositionToPageRange(first, last, c.Position);
    EXPECT_EQ(first, c.First) << c.Position;
    EXPECT_EQ(last, c.Last) << c.Position;
  }
}

// At zoom 50, d is 5. Pixels are checked in the gray background, the white sheet margin, the red
// band, the black right shadow and the red sub-page one slot to the right. Between BeginPrinting
// and EndPrinting only the background is painted.
TEST_F(PreviewTest, PaintsSheetsWithShadowsAndOnlyBackgroundWhilePrinting)
{
  Fill(2, 1);
  Preview->SetColor(clGray);
  Preview->SetZoom(50);
  Form.Show();
  TBitmap shot;
  GrabToBitmap(Preview, &shot);
  TCanvas *c = shot.Canvas();
  const int d = 5;
  EXPECT_EQ(c->Pixels(d / 2, d / 2), clGray);                     // background
  EXPECT_EQ(c->Pixels(d + 2, d + 2), clWhite);                    // sheet margin
  EXPECT_EQ(c->Pixels(2 * d + 3, 2 * d + 3), clRed);              // the band's background
  const int sw = Preview->PageWidthPx() + 5 * d;
  EXPECT_EQ(c->Pixels(sw - d - 3, 3 * d), clBlack);               // right shadow
  EXPECT_EQ(c->Pixels(sw + 2 * d + 3, 2 * d + 3), clRed);         // the sub-page to the right
  GrabToPng(&Form, "preview_control.png");
  Preview->BeginPrinting();
  Preview->Invalidate();
  GrabToBitmap(Preview, &shot);
  EXPECT_EQ(shot.Canvas()->Pixels(2 * d + 3, 2 * d + 3), clGray);
  Preview->EndPrinting();
  GrabToBitmap(Preview, &shot);
  EXPECT_EQ(shot.Canvas()->Pixels(2 * d + 3, 2 * d + 3), clRed);
}

// Page Down moves one slot of 1010, Ctrl with Page Down goes to the end, and Ctrl with Home goes
// to the top, while Shift with Down leaves the position alone. Divide picks a zoom at which one
// slot fits the client height and fills more than nine tenths of it.
TEST_F(PreviewTest, KeysScrollAndMoveByPages)
{
  Doc.SetPageHeight(2540);
  Fill(4, 0);
  Form.Show();
  WORD key = VK_NEXT;
  Preview->KeyDown(key, {});
  EXPECT_EQ(Preview->VertPosition(), 1010);
  key = VK_NEXT;
  Preview->KeyDown(key, TShiftState(ssCtrl));
  EXPECT_EQ(Preview->VertPosition(), Preview->GetTotalHeight() - Preview->ClientHeight());
  Preview->MoveToPage(1);
  EXPECT_EQ(Preview->VertPosition(), 1010);
  key = VK_DOWN;
  Preview->KeyDown(key, TShiftState(ssShift));
  EXPECT_EQ(Preview->VertPosition(), 1010);
  key = VK_HOME;
  Preview->KeyDown(key, TShiftState(ssCtrl));
  EXPECT_EQ(Preview->VertPosition(), 0);
  key = VK_DIVIDE;
  Preview->KeyDown(key, {});
  EXPECT_LE(Preview->PageHeightPx() + 5 * Preview->DistancePx(), Preview->ClientHeight());
  EXPECT_GT(Preview->PageHeightPx() + 5 * Preview->DistancePx(), Preview->ClientHeight() * 9 / 10);
}

// With LineDiv 4, one page move sends 13 positions: twelve steps of slot / 12 (84, reaching 1008)
// and then the remaining 2 to land on 1010. The bar's own PageIncrement is restored afterward.
TEST_F(PreviewTest, MoveByNPagesStepsThroughTheBarsPageStepAndKeepsIt)
{
  Doc.SetPageHeight(2540);
  Fill(4, 0);
  Form.Show();
  TMControlScrollBar *bar = Preview->VertScrollBar();
  const int slot = Preview->PageHeightPx() + 5 * Preview->DistancePx();
  ASSERT_EQ(slot, 1010);
  const uint16_t ownStep = bar->PageIncrement();
  ASSERT_NE(ownStep, slot);
  std::vector<int> seen;
  // Each vertical position the preview reports is recorded in order, so the sub-steps can be
  // counted.
  Preview->OnUpdatePosition = [&](TObject *, int, int v) { seen.push_back(v); };

  // Smooth: 3 x LineDiv sub-steps of the page step, then the remainder.
  bar->SetLineDiv(4);
  Preview->MoveByNPages(1);
  ASSERT_EQ(seen.size(), 13u);
  EXPECT_EQ(seen.front(), slot / 12);
  EXPECT_EQ(seen[11], 12 * (slot / 12));
  EXPECT_EQ(seen.back(), slot);
  EXPECT_EQ(bar->PageIncrement(), ownStep);

  // Without smooth steps one move of n pages, either way; 0 moves nothing.
  bar->SetLineDiv(0);
  seen.clear();
  Preview->MoveByNPages(2);
  EXPECT_EQ(seen, (std::vector<int>{3 * slot}));
  Preview->MoveByNPages(-3);
  EXPECT_EQ(Preview->VertPosition(), 0);
  seen.clear();
  Preview->MoveByNPages(0);
  EXPECT_TRUE(seen.empty());
  // Past the end it stops at the end.
  Preview->MoveByNPages(10);
  EXPECT_EQ(Preview->VertPosition(), Preview->GetTotalHeight() - Preview->ClientHeight());
  EXPECT_EQ(bar->PageIncrement(), ownStep);
  Form.Hide();
}

// A text document is drawn in character cells of width 20 (30 condensed) and height 10. The field
// has frame style 2 on all four sides, and counting black pixels in the top-left area shows the
// frame bars were painted.
TEST(PreviewText, TextPagesAreDrawnFromCellMaps)
{
  TForm form(nullptr);
  form.SetBounds(0, 0, 500, 400);
  auto *preview = new TMPrintPreview(&form);
  preview->SetParent(&form);
  preview->SetAlign(alClient);
  TMPrintDocument doc(true);
  doc.SetTextNormalWidth(20);
  doc.SetTextCondensedWidth(30);
  doc.SetTextHeight(10);
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetTextWidth(10);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  for (int i = 0; i < 4; ++i) f->SetTextFrame(i, 2);
  band->Rows()->GetRows(0)->SetTextHeight(3);
  doc.AddRecordsInOneColumnEx(1, band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, true, 0);
  preview->Font()->SetName("DejaVu Sans Mono");
  preview->SetPrintDoc(&doc);
  form.Show();
  TBitmap shot;
  GrabToBitmap(preview, &shot);
  int black = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) black += shot.Canvas()->Pixels(x, y) == clBlack;
  EXPECT_GT(black, 100);  // the double frame's bars
  GrabToPng(&form, "preview_text.png");
}

} // namespace
