/*
 * Checks the character map used for text printouts. Its cells each hold a character with a style
 * or four frame arms of weight 0 to 2, and the final frame of a cell is worked out from its own
 * arms and its left and upper neighbours. The code then turns the map into text lines or draws it
 * on a canvas. The static helpers size the font to a sheet, negotiate between two sizes, and
 * convert between cell and pixel rectangles.
 */
#include "library/print/Mptxcanv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

struct TArms {
  int L, T, R, B;
  // Defaulted equality lets EXPECT_EQ compare arm sets directly.
  bool operator==(const TArms &) const = default;
};

// Reads the computed final arms, which can differ from the stored ArmLeft to ArmBottom.
TArms Final(const TMPrintChar *c)
{
  TArms a{};
  c->GetFinalFrame(a.L, a.T, a.R, a.B);
  return a;
}

TEST(PrintCharMap, SizesBelowOneBecomeOneAndOutsideCellsAreNull)
{
  // A width of 0 and a height of -3 are both raised to 1.
  TMPrintCharMap m(0, -3);
  EXPECT_EQ(m.Width(), 1);
  EXPECT_EQ(m.Height(), 1);
  TMPrintCharMap map(4, 3);
  EXPECT_EQ(map.Chars(-1, 0), nullptr);
  EXPECT_EQ(map.Chars(4, 0), nullptr);
  EXPECT_EQ(map.Chars(0, 3), nullptr);
  EXPECT_EQ(map.Chars(3, 2)->Column, 3);
  EXPECT_EQ(map.Chars(3, 2)->Line, 2);
  // Lines outside the map count as empty, and a line becomes non-empty once any cell holds a
  // character.
  EXPECT_TRUE(map.IsLineEmpty(-1));
  EXPECT_TRUE(map.IsLineEmpty(3));
  EXPECT_TRUE(map.IsLineEmpty(1));
  map.Chars(2, 1)->PutCharacter(0, 'a');
  EXPECT_FALSE(map.IsLineEmpty(1));
  map.Clear();
  EXPECT_TRUE(map.IsLineEmpty(1));
  EXPECT_EQ(map.Chars(2, 1)->Character, 0);
}

TEST(PrintCharMap, PutFrameClampsRaisesAndRemovesTheCharacter)
{
  TMPrintCharMap map(3, 3);
  TMPrintChar *c = map.Chars(1, 1);
  c->PutCharacter(fsBold, 'x');
  // An arm weight of 3 is clamped to 2 and -1 to 0, and putting any frame drops the character and
  // its style.
  c->PutFrame(3, -1, 0, 0);
  EXPECT_EQ(c->Character, 0);
  EXPECT_EQ(c->Style, 0u);
  EXPECT_EQ((TArms{c->ArmLeft, c->ArmTop, c->ArmRight, c->ArmBottom}), (TArms{2, 0, 0, 0}));
  c->PutFrame(1, 1, 0, 0);  // never lowered
  EXPECT_EQ((TArms{c->ArmLeft, c->ArmTop, c->ArmRight, c->ArmBottom}), (TArms{2, 1, 0, 0}));
  EXPECT_TRUE(c->FramesUsed());
  // A character over arms is drawn as text, but the arms stay and still join.
  c->PutCharacter(0, 'y');
  EXPECT_FALSE(c->FramesUsed());
  EXPECT_EQ(c->ArmLeft, 2);
}

TEST(PrintCharMap, FinalFrameCompletesLoneArmsAndJoinsNeighbours)
{
  struct TCase {
    const char *Name;
    TArms Own;
    TArms LeftNeighbour;  // stored arms of cell (0, 1)
    TArms UpperNeighbour; // stored arms of cell (1, 0)
    TArms Want;
  };
  const TArms none{0, 0, 0, 0};
  const TCase cases[] = {
      {"lone left arm becomes a through line", {1, 0, 0, 0}, none, none, {1, 0, 1, 0}},
      {"lone bottom arm becomes a through line", {0, 0, 0, 2}, none, none, {0, 2, 0, 2}},
      {"straight double vertical ignores a single arm beside it", {0, 2, 0, 2}, {0, 0, 1, 0}, none, {0, 2, 0, 2}},
      {"corner joins the line above", {0, 0, 1, 1}, none, {0, 0, 0, 2}, {0, 2, 1, 1}},
      {"horizontal line does not take the arm above", {1, 0, 1, 0}, none, {0, 0, 0, 1}, {1, 0, 1, 0}},
      {"line changing weight joins the left neighbour", {0, 2, 0, 1}, {0, 0, 2, 0}, none, {2, 2, 0, 1}},
      {"straight single vertical stays straight", {0, 1, 0, 0}, {0, 0, 2, 0}, none, {0, 1, 0, 1}},
      {"empty cell stays empty", none, {0, 0, 2, 0}, none, none},
  };
  for (const auto &c : cases) {
    TMPrintCharMap map(3, 3);
    auto put = [&](int x, int y, TArms a) {
      // All-zero arms are skipped, so a neighbour with no arms is never touched by PutFrame.
      if (a == TArms{}) return;
      map.Chars(x, y)->PutFrame(a.L, a.T, a.R, a.B);
    };
    put(1, 1, c.Own);
    put(0, 1, c.LeftNeighbour);
    put(1, 0, c.UpperNeighbour);
    EXPECT_EQ(Final(map.Chars(1, 1)), c.Want) << c.Name;
  }
}

// A double-lined box with a single-lined divider meeting it in T-junctions,
// shown cell by cell.
TEST(PrintCharMap, DoubleBoxWithSingleDividerMatchesItsPicture)
{
  TMPrintCharMap map(7, 6);
  auto hline = [&](int y, int x0, int x1, int w) {
    map.Chars(x0, y)->PutFrame(0, 0, w, 0);
    for (int x = x0 + 1; x < x1; ++x) map.Chars(x, y)->PutFrame(w, 0, w, 0);
    map.Chars(x1, y)->PutFrame(w, 0, 0, 0);
  };
  auto vline = [&](int x, int y0, int y1, int w) {
    map.Chars(x, y0)->PutFrame(0, 0, 0, w);
    for (int y = y0 + 1; y < y1; ++y) map.Chars(x, y)->PutFrame(0, w, 0, w);
    map.Chars(x, y1)->PutFrame(0, w, 0, 0);
  };
  hline(1, 1, 5, 2);
  hline(4, 1, 5, 2);
  vline(1, 1, 4, 2);
  vline(5, 1, 4, 2);
  // The divider is weight 1 with its ends on the weight-2 verticals, making T-junctions of mixed
  // weight.
  hline(2, 1, 5, 1);  // the divider's ends lie on the double verticals
  std::ostringstream dump;
  for (int y = 0; y < map.Height(); ++y) {
    for (int x = 0; x < map.Width(); ++x) {
      TArms a = Final(map.Chars(x, y));
      // Each cell is dumped as four digits, left, top, right and bottom, and cells are separated
      // by spaces.
      dump << a.L << a.T << a.R << a.B << (x + 1 < map.Width() ? " " : "\n");
    }
  }
  // To renew: run with HLV_RENEW_GOLDEN=1 and check the file by eye.
  std::ifstream in(std::string(HLV_FIXTURES_DIR) + "/print/double_box_frames.txt");
  if (getenv("HLV_RENEW_GOLDEN")) std::ofstream(std::string(HLV_FIXTURES_DIR) + "/print/double_box_frames.txt") << dump.str();
  ASSERT_TRUE(in) << "missing golden file";
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(dump.str(), want.str());
  // In the text form the double lines appear as '=', the single divider as '-', and junctions as
  // '+'.
  EXPECT_EQ(map.Lines()[1], " +===+ ");
  EXPECT_EQ(map.Lines()[2], " +---+ ");
}

class PrintCharMapDraw : public ::testing::Test
{
protected:
  // One inner cell of 32 by 32 pixels on a white bitmap.
  TBitmap Bmp{32, 32};
  TMPrintCharMap Map{3, 3};
  void DrawMap()
  {
    Bmp.Canvas()->Brush()->SetColor(clWhite);
    Bmp.Canvas()->FillRect(TRect(0, 0, 32, 32));
    Map.Draw(Bmp.Canvas(), TRect(0, 0, 32, 32), 0, 20, 0);
  }
  // Only exact black counts, so anti-aliased grey pixels are not treated as lines.
  bool Black(int x, int y) { return Bmp.Canvas()->Pixels(x, y) == clBlack; }
};

TEST_F(PrintCharMapDraw, DoubleCornerIsTwoNestedCorners)
{
  Map.Chars(1, 1)->PutFrame(0, 0, 2, 2);
  DrawMap();
  // Outer lines meet at (w/4, h/4) = (8, 8), inner ones at (11w/16, 11h/16) = (22, 22).
  EXPECT_TRUE(Black(8, 8));
  EXPECT_FALSE(Black(7, 8));
  EXPECT_FALSE(Black(8, 7));
  // The upper line covers rows 8 and 9 and stops before row 10.
  EXPECT_TRUE(Black(31, 9));   // upper line reaches the right edge, 2 px thick
  EXPECT_FALSE(Black(31, 10));
  EXPECT_TRUE(Black(22, 22));
  EXPECT_FALSE(Black(21, 23));
  EXPECT_FALSE(Black(23, 21));
  EXPECT_TRUE(Black(23, 31));
  EXPECT_FALSE(Black(16, 16));
}

TEST_F(PrintCharMapDraw, LoneSingleArmCrossesTheWholeCell)
{
  Map.Chars(1, 1)->PutFrame(1, 0, 0, 0);
  DrawMap();
  // Between 15h/32 and h - 15h/32: rows 15 and 16.
  for (int x : {0, 16, 31}) {
    EXPECT_TRUE(Black(x, 15)) << x;
    EXPECT_TRUE(Black(x, 16)) << x;
    EXPECT_FALSE(Black(x, 14)) << x;
    EXPECT_FALSE(Black(x, 17)) << x;
  }
}

TEST_F(PrintCharMapDraw, CharacterIsTextAndEmptyOrBorderlessMapsDrawNothing)
{
  Map.Chars(1, 1)->PutCharacter(0, 'W');
  DrawMap();
  int black = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) black += Bmp.Canvas()->Pixels(x, y) != clWhite;
  EXPECT_GT(black, 20);
  TMPrintCharMap thin(2, 5);
  // The map is two cells wide and cell (1, 1) has all four arms set, yet the centre pixel must
  // stay white. FillRect reuses the white brush left by DrawMap.
  thin.Chars(1, 1)->PutFrame(1, 1, 1, 1);
  Bmp.Canvas()->FillRect(TRect(0, 0, 32, 32));
  thin.Draw(Bmp.Canvas(), TRect(0, 0, 32, 32), 0, 20, 0);
  EXPECT_FALSE(Black(16, 16));
}

class PrintFontSize : public ::testing::Test
{
protected:
  TBitmap Bmp{10, 10};
  TCanvas *C = Bmp.Canvas();
  void SetUp() override { C->Font()->SetName("DejaVu Sans Mono"); }
};

TEST_F(PrintFontSize, WideSheetGetsTheLinePitchAndNarrowOneTheWidth)
{
  int cw = 0, fh = 0;
  TMPrintCharMap::ComputeFontSize(C, 100000, 900, 10, 10, cw, fh);
  // 8/9 of 900 is 800, which spread over 10 lines gives 80.
  EXPECT_EQ(fh, 80);  // 8/9 of 900 / 10
  EXPECT_EQ(cw, C->TextWidth("x"));
  TMPrintCharMap::ComputeFontSize(C, 900, 900, 0, 80, cw, fh);  // lines 0 count as 1
  EXPECT_LT(fh, 800);
  // With 80 columns on a 900-pixel width, the total text width must lie between 450 and 800 plus a
  // slack of 80.
  EXPECT_LE(80 * cw, 900 * 8 / 9 + 80);
  EXPECT_GT(80 * cw, 900 / 2);
}

TEST_F(PrintFontSize, NegotiationGrowsTheSmallerUpToTheLarger)
{
  int nw, nh, cw, ch, nw2, nh2, cw2, ch2;
  TMPrintCharMap::NegotiateFontSizes(C, 2000, 2000, 80, 135, 50, nw, nh, cw, ch, 150);
  TMPrintCharMap::NegotiateFontSizes(C, 2000, 2000, 80, 135, 50, nw2, nh2, cw2, ch2, 99);
  // The last argument, 150 or 99, does not change the negotiated sizes.
  EXPECT_EQ(ch, ch2);
  EXPECT_EQ(cw, cw2);
  EXPECT_LE(ch, nh);
  int pw, ph;
  TMPrintCharMap::ComputeFontSize(C, 2000, 2000, 50, 135, pw, ph);
  // The smaller height grows to 199% of its own computed size, but no further than the larger
  // height.
  EXPECT_EQ(ch, std::min(ph * 199 / 100, nh));
  // With equal column counts of 80 and 80, both sides end at one size.
  TMPrintCharMap::NegotiateFontSizes(C, 2000, 2000, 80, 80, 50, nw, nh, cw, ch, 50);
  EXPECT_EQ(nh, ch);
  EXPECT_EQ(nw, cw);
}

TEST(PrintCharMapGeometry, RequiredMapCoversThePrintableAreaWithBorders)
{
  TRect m, g;
  // A 1000 x 500 sheet of 100 x 50 cells, printable from (45, 95) to (955, 405).
  EXPECT_TRUE(TMPrintCharMap::GetRequiredMapSize(m, g, TRect(45, 95, 955, 405), TRect(0, 0, 1000, 500), 100, 50));
  // The cells are 10 x 10 pixels. The pixel rectangle is the map rectangle shrunk by one cell on
  // each side, for example (2 + 1) * 10 = 30 and (98 - 1) * 10 = 970, and it contains the
  // printable area.
  EXPECT_EQ(m, TRect(2, 7, 98, 43));
  EXPECT_EQ(g, TRect(30, 80, 970, 420));
  TRect t;
  EXPECT_TRUE(TMPrintCharMap::TextRectToGraphRect(t, TRect(1, 2, 3, 4), 10, 20, 5, 7));
  // The result is the cell rectangle times the cell size plus the offset: 1 * 10 + 5 = 15, 2 * 20
  // + 7 = 47, 3 * 10 + 5 = 35 and 4 * 20 + 7 = 87.
  EXPECT_EQ(t, TRect(15, 47, 35, 87));
  // A rectangle of zero width, with left and right both 1, is refused.
  EXPECT_FALSE(TMPrintCharMap::TextRectToGraphRect(t, TRect(1, 2, 1, 4), 10, 20, 0, 0));
}

} // namespace
