/*
 * Keeps a character-cell page as a grid of cells, each holding either a character with its style
 * or frame arms of weight 0 to 2, and turns the grid into text lines or into bars and glyphs on a
 * canvas. Every cell carries a pointer back to its map and its own position. That lets a cell mark
 * its line as used when written, and look at its neighbours when its final frame is worked out.
 * Draw skips the one-cell border and any line never written, and spreads the inner cells over the
 * target rectangle. The static helpers size fonts for given line and character counts and work out
 * the map and pixel rectangles for a printable area.
 */
#include "library/print/Mptxcanv.h"

#include <algorithm>
#include <string>

namespace
{
// Arm weights are kept to 0, 1 or 2, so 5 becomes 2 and -1 becomes 0; Printed and DrawFrameBars
// treat 2 as a double line and 1 as a single one.
int Clamp02(int v) { return std::clamp(v, 0, 2); }
} // namespace

void TMPrintChar::Clear()
{
  // Map, Line and Column are left alone, so the cell stays bound to its place in the map.
  Character = 0;
  Style = 0;
  ArmLeft = ArmTop = ArmRight = ArmBottom = 0;
}

void TMPrintChar::MarkUsed()
{
  // A cell that is not placed in a map (Map null, Line -1) marks nothing. This flag alone decides
  // whether Draw paints a line, so a cell changed by assigning its fields directly, not through
  // PutCharacter or PutFrame, leaves its line skipped unless the line was already marked.
  if (Map && Line >= 0 && Line < Map->FHeight) Map->FLineEmpty[static_cast<size_t>(Line)] = 0;
}

void TMPrintChar::PutCharacter(TFontStyles style, char character)
{
  // Any arms stay stored; FramesUsed is false while a character is set, so the character is what
  // gets drawn and printed.
  MarkUsed();
  Style = style;
  Character = character;
}

void TMPrintChar::PutFrame(int left, int top, int right, int bottom)
{
  MarkUsed();
  // A frame wipes any character, and arms combine by maximum: a cell with ArmLeft 1 given left 2
  // becomes 2, while given left 0 it stays 1.
  Character = 0;
  Style = 0;
  ArmLeft = std::max(ArmLeft, Clamp02(left));
  ArmTop = std::max(ArmTop, Clamp02(top));
  ArmRight = std::max(ArmRight, Clamp02(right));
  ArmBottom = std::max(ArmBottom, Clamp02(bottom));
}

bool TMPrintChar::FramesUsed() const
{
  return Character == 0 && (ArmLeft > 0 || ArmTop > 0 || ArmRight > 0 || ArmBottom > 0);
}

bool TMPrintChar::GetFinalFrame(int &L, int &T, int &R, int &B) const
{
  // Arms on one axis only are completed into a straight line, e.g. ArmLeft 0 and ArmRight 2 give L
  // = R = 2; a cell with no arms at all comes out of this branch as all zeros.
  if (ArmTop == 0 && ArmBottom == 0) {
    T = B = 0;
    if (ArmLeft == 0) L = R = ArmRight;
    else if (ArmRight == 0) L = R = ArmLeft;
    else L = ArmLeft, R = ArmRight;
  } else if (ArmLeft == 0 && ArmRight == 0) {
    L = R = 0;
    if (ArmTop == 0) T = B = ArmBottom;
    else if (ArmBottom == 0) T = B = ArmTop;
    else T = ArmTop, B = ArmBottom;
  } else {
    // Arms on both axes are used exactly as stored.
    L = ArmLeft, T = ArmTop, R = ArmRight, B = ArmBottom;
  }
  // A cell with no arms of its own never borrows any, so empty cells stay blank.
  if (L > 0 || T > 0 || R > 0 || B > 0) {
    // A straight line of one weight through the cell is not made a junction
    // by a neighbour's arm; the neighbours' stored arms are used.
    const TMPrintChar *n;
    // A zero side takes the facing arm the neighbour stores, unless the cell is a same-weight line
    // across the other axis: T = B = 1 keeps L and R at 0, so it prints '|'. The tests run in this
    // order, so an L taken here already counts when T and B are tested.
    if (Column > 0 && L == 0 && !(T == B && T > 0) && (n = Map->Chars(Column - 1, Line))) L = n->ArmRight;
    if (Line > 0 && T == 0 && !(R == L && L > 0) && (n = Map->Chars(Column, Line - 1))) T = n->ArmBottom;
    if (Column < Map->Width() - 1 && R == 0 && !(T == B && T > 0) && (n = Map->Chars(Column + 1, Line)))
      R = n->ArmLeft;
    if (Line < Map->Height() - 1 && B == 0 && !(R == L && L > 0) && (n = Map->Chars(Column, Line + 1)))
      B = n->ArmTop;
  }
  return L > 0 || T > 0 || R > 0 || B > 0;
}

char TMPrintChar::Printed() const
{
  // A character always wins over the frame.
  if (Character) return Character;
  int l, t, r, b;
  // Without a map there are no neighbours to look at, so the cell prints as a blank.
  if (!Map || !GetFinalFrame(l, t, r, b)) return ' ';
  const bool h = l || r, v = t || b;
  if (h && v) return '+';
  // A horizontal line with a double half on either side prints '=', e.g. L 1 with R 2.
  if (h) return l == 2 || r == 2 ? '=' : '-';
  return '|';
}

// Sizes below 1 become 1, and every line starts flagged empty.
TMPrintCharMap::TMPrintCharMap(int width, int height)
    : FWidth(std::max(1, width)), FHeight(std::max(1, height)),
      FCells(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight)), FLineEmpty(static_cast<size_t>(FHeight), 1)
{
  // Each cell gets a pointer back to this map and its coordinates. Copying is deleted because
  // copied cells would still point at the source map. FCells is never resized after construction,
  // so these pointers stay valid.
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      TMPrintChar &c = FCells[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)];
      c.Map = this;
      c.Line = y;
      c.Column = x;
    }
}

TMPrintChar *TMPrintCharMap::Chars(int x, int y)
{
  // Cells are stored row by row: (2, 1) in a map 5 wide is index 7.
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return nullptr;
  return &FCells[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)];
}

const TMPrintChar *TMPrintCharMap::Chars(int x, int y) const
{
  // Reuses the non-const lookup, which only reads.
  return const_cast<TMPrintCharMap *>(this)->Chars(x, y);
}

bool TMPrintCharMap::IsLineEmpty(int y) const
{
  // Lines outside the map count as empty.
  if (y < 0 || y >= FHeight) return true;
  return FLineEmpty[static_cast<size_t>(y)] != 0;
}

void TMPrintCharMap::Clear()
{
  // Cells keep their map, line and column, so the map can be repainted without rebuilding.
  std::fill(FLineEmpty.begin(), FLineEmpty.end(), 1);
  for (auto &c : FCells) c.Clear();
}

std::vector<std::string> TMPrintCharMap::Lines() const
{
  std::vector<std::string> out;
  for (int y = 0; y < FHeight; ++y) {
    std::string line;
    // The border cells are included, so each string is Width() characters long.
    for (int x = 0; x < FWidth; ++x) line += Chars(x, y)->Printed();
    out.push_back(line);
  }
  return out;
}

namespace
{
// The bars of one cell's final frame, in the order left, top, right, bottom.
void DrawFrameBars(TCanvas *canvas, const TRect &cell, int L, int T, int R, int B)
{
  const int x0 = cell.Left, y0 = cell.Top, x1 = cell.Right, y1 = cell.Bottom;
  const int w = x1 - x0, h = y1 - y0;
  // For a 32-pixel cell, w15 = 15, w4 = 8 and w11 = 22. A single line is the band x0+15..x0+17,
  // and a double line is the bands x0+8..x0+10 and x0+22..x0+24; the h values work the same way
  // vertically.
  const int w15 = 15 * w / 32, w4 = w / 4, w11 = 11 * w / 16;
  const int h15 = 15 * h / 32, h4 = h / 4, h11 = 11 * h / 16;
  auto bar = [&](int l, int t, int r, int b) { canvas->FillRect(TRect(l, t, r, b)); };
  // How far a bar reaches into the cell: past both crossing doubles, one, or
  // to the single middle line.
  auto both = [](int a, int b, int whenBoth, int whenOne, int otherwise) {
    if (a == 2 && b == 2) return whenBoth;
    if (a == 2 || b == 2) return whenOne;
    return otherwise;
  };
  auto near = [](int mine, int other, int whenMine, int whenOther, int otherwise) {
    if (mine == 2) return whenMine;
    if (other == 2) return whenOther;
    return otherwise;
  };
  // With w = 32, a single left arm ends at x0+10 when T and B are both double, at x0+24 when one
  // of them is, and at x0+17 otherwise.
  if (L == 1) bar(x0, y0 + h15, x1 - both(T, B, w11, w4, w15), y1 - h15);
  else if (L == 2) {
    // The upper bar of a double left arm stops at x0+10 when T is double, at x0+24 when only B is,
    // and at x0+17 otherwise; the lower bar does the same with B and T swapped.
    bar(x0, y0 + h4, x1 - near(T, B, w11, w4, w15), y1 - h11);
    bar(x0, y0 + h11, x1 - near(B, T, w11, w4, w15), y1 - h4);
  }
  // The top, right and bottom arms mirror the left one with axes and edges swapped.
  if (T == 1) bar(x0 + w15, y0, x1 - w15, y1 - both(L, R, h11, h4, h15));
  else if (T == 2) {
    bar(x0 + w4, y0, x1 - w11, y1 - near(L, R, h11, h4, h15));
    bar(x0 + w11, y0, x1 - w4, y1 - near(R, L, h11, h4, h15));
  }
  if (R == 1) bar(x0 + both(T, B, w11, w4, w15), y0 + h15, x1, y1 - h15);
  else if (R == 2) {
    bar(x0 + near(T, B, w11, w4, w15), y0 + h4, x1, y1 - h11);
    bar(x0 + near(B, T, w11, w4, w15), y0 + h11, x1, y1 - h4);
  }
  if (B == 1) bar(x0 + w15, y0 + both(L, R, h11, h4, h15), x1 - w15, y1);
  else if (B == 2) {
    bar(x0 + w4, y0 + near(L, R, h11, h4, h15), x1 - w11, y1);
    bar(x0 + w11, y0 + near(R, L, h11, h4, h15), x1 - w4, y1);
  }
}
} // namespace

void TMPrintCharMap::Draw(TCanvas *canvas, const TRect &rect, int, int fontHeight, int) const
{
  // A map 2 or fewer cells wide or high is all border, so there is nothing to draw.
  if (FWidth <= 2 || FHeight <= 2) return;
  const int W = rect.Width(), H = rect.Height();
  const int cols = FWidth - 2, rows = FHeight - 2;
  // Characters are centred in this nominal width, not in their own cell, which can be a pixel
  // wider.
  const int nominal = W / cols;
  for (int y = 1; y <= rows; ++y) {
    if (IsLineEmpty(y)) continue;
    // Edges are scaled, so rounding is spread over the cells: W = 100 over 3 columns gives edges
    // at 0, 33, 66 and 100. Map line y lands on row y - 1.
    const int top = rect.Top + H * (y - 1) / rows, bottom = rect.Top + H * y / rows;
    canvas->Font()->SetHeight(-fontHeight);
    // Centres the font in the row: a 20-pixel row with a 14-pixel font gives an offset of 3.
    const int offset = (bottom - top - fontHeight) / 2;
    for (int x = 1; x <= cols; ++x) {
      const TMPrintChar *c = Chars(x, y);
      const TRect cell(rect.Left + W * (x - 1) / cols, top, rect.Left + W * x / cols, bottom);
      // Frames are tested first; FramesUsed is false for a cell holding a character.
      if (c->FramesUsed()) {
        int L, T, R, B;
        c->GetFinalFrame(L, T, R, B);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBlack);
        DrawFrameBars(canvas, cell, L, T, R, B);
      } else if (c->Character) {
        canvas->Brush()->SetColor(clWhite);
        // A clear brush draws the glyph without filling its background.
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(clBlack);
        canvas->Font()->SetStyle(c->Style);
        const std::string s(1, c->Character);
        canvas->TextOut(cell.Left + (nominal - canvas->TextWidth(s)) / 2, top + offset, s);
      }
    }
  }
}

void TMPrintCharMap::ComputeFontSize(TCanvas *canvas, int width, int height, int lines, int chars, int &charWidth,
                                     int &fontHeight)
{
  lines = std::max(1, lines);
  chars = std::max(1, chars);
  // Leaves a ninth of each line as a gap: a height of 900 over 50 lines gives 900*8/450 = 16.
  const int h0 = height * 8 / (lines * 9);
  canvas->Font()->SetHeight(-h0);
  // The measured width is kept at least 1 so the division below cannot be by zero.
  const int tw = std::max(1, canvas->TextWidth(std::string(static_cast<size_t>(chars), 'x')));
  // Width is taken to scale with height, and h1 is the height at which chars 'x's fill 8/9 of
  // width. Width 1200 with tw 1600 at 16 gives 16*1200*8/(1600*9) = 10, so the font drops to 10.
  // The product is taken in long long.
  const int h1 = static_cast<int>(static_cast<long long>(h0) * width * 8 / (static_cast<long long>(tw) * 9));
  if (h0 > h1) canvas->Font()->SetHeight(-h1);
  // The height is read back from the canvas, so callers get the height the font actually took.
  fontHeight = -canvas->Font()->Height();
  charWidth = canvas->TextWidth("x");
}

void TMPrintCharMap::NegotiateFontSizes(TCanvas *canvas, int width, int height, int normalChars, int condensedChars,
                                        int lines, int &normalCharWidth, int &normalFontHeight,
                                        int &condensedCharWidth, int &condensedFontHeight, int growPercent)
{
  growPercent = std::clamp(growPercent, 0, 99);
  int nw, nh, cw, ch;
  ComputeFontSize(canvas, width, height, lines, normalChars, nw, nh);
  ComputeFontSize(canvas, width, height, lines, condensedChars, cw, ch);
  // Only the smaller height grows, by growPercent, and never past the other: nh 14, ch 10 and 20
  // percent give ch = min(12, 14) = 12, and its character width is measured again. Equal heights
  // are left as they are. The canvas font ends at whichever height was set last.
  if (ch < nh) {
    ch = std::min(ch * (100 + growPercent) / 100, nh);
    canvas->Font()->SetHeight(-ch);
    cw = canvas->TextWidth("x");
  } else if (nh < ch) {
    nh = std::min(nh * (100 + growPercent) / 100, ch);
    canvas->Font()->SetHeight(-nh);
    nw = canvas->TextWidth("x");
  }
  normalCharWidth = nw;
  normalFontHeight = nh;
  condensedCharWidth = cw;
  condensedFontHeight = ch;
}

bool TMPrintCharMap::GetRequiredMapSize(TRect &m, TRect &g, const TRect &inner, const TRect &outer, int columns,
                                        int lines)
{
  const int OW = outer.Width(), OH = outer.Height();
  // An empty sheet yields zero rectangles and false.
  if (OW <= 0 || OH <= 0) {
    m = g = TRect(0, 0, 0, 0);
    return false;
  }
  // Margins become whole cells, truncated: a sheet 2100 wide with 80 columns and a left margin of
  // 100 gives m.Left = 8000/2100 = 3, and a right margin of 100 gives m.Right = 77.
  m.Left = columns * (inner.Left - outer.Left) / OW;
  m.Top = lines * (inner.Top - outer.Top) / OH;
  m.Right = columns - columns * (outer.Right - inner.Right) / OW;
  m.Bottom = lines - lines * (outer.Bottom - inner.Bottom) / OH;
  // The first inflation adds one cell round the printable cells, and g is that area in pixels:
  // cells 2..78 give g.Left = 2100*2/80 = 52 and g.Right = 2047, each offset by outer.Left.
  InflateRect(m, 1, 1);
  g.Left = OW * m.Left / columns + outer.Left;
  g.Right = OW * m.Right / columns + outer.Left;
  g.Top = OH * m.Top / lines + outer.Top;
  g.Bottom = OH * m.Bottom / lines + outer.Top;
  // The second inflation adds the undrawn border, giving 1..79. A map of that size draws 76 inner
  // cells over g, which spans exactly 76 sheet cells.
  InflateRect(m, 1, 1);
  // Returns true when either rectangle is non-empty.
  return (m.Width() > 0 && m.Height() > 0) || (g.Width() > 0 && g.Height() > 0);
}

bool TMPrintCharMap::TextRectToGraphRect(TRect &g, const TRect &t, int cellWidth, int cellHeight, int originX,
                                         int originY)
{
  // Cell units scale to pixels: (2, 1, 5, 3) with 10 x 20 cells and origin (0, 0) gives (20, 20,
  // 50, 60).
  g.Left = t.Left * cellWidth + originX;
  g.Right = t.Right * cellWidth + originX;
  g.Top = t.Top * cellHeight + originY;
  g.Bottom = t.Bottom * cellHeight + originY;
  return g.Width() > 0 && g.Height() > 0;
}
