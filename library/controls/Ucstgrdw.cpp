// The custom grid's painting: the paint pass around the platform grid's cell
// loop, one cell with its selection colours, lines, indent, tree, check
// boxes, images and text, and the areas beyond the cells.
#include <algorithm>

#include "library/controls/Mwallpap.h"
#include "library/controls/Ucstgrid.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/ImgList.h"

// Sets the three flags that shape a cell's look. Highlighted picks the selection colours, Focused
// draws a focus rectangle, and RowFocus makes the rectangles of a row's cells join into one. The
// answer depends on FStyle, on whether the grid is the active control, on FHideSelection and,
// outside cell select, on FMode.
void TMCustomGrid::DoGetCellStatus(int ACol, int ARow, bool &Highlighted, bool &Focused, bool &RowFocus)
{
  // Starting from false means that any cell outside the current cell or row in the
  // single-selection styles paints plain.
  Highlighted = Focused = RowFocus = false;
  const bool active = MIsActiveControl();
  const bool currentRow = ARow == GetSelRow(), currentCell = currentRow && ACol == GetSelCol();
  switch (FStyle) {
  case mgsCellSelect:
    if (currentCell) {
      // Highlighted holds while the grid is active or the selection is not hidden. Focused holds
      // when exactly one of active and FHideSelection is true, so an inactive grid with a hidden
      // selection keeps only the focus outline.
      Highlighted = active || !FHideSelection;
      Focused = active != FHideSelection;
    }
    break;
  case mgsRowSelect:
    if (!currentRow) break;
    // An inactive grid shows either the row's colours or, when the selection is hidden, a single
    // row-wide focus rectangle in their place.
    if (!active) {
      Highlighted = !FHideSelection;
      Focused = RowFocus = FHideSelection;
    } else if (FMode == mgmStatic) {
      Highlighted = true;
      Focused = RowFocus = !FHideSelection;
    } else {
      Highlighted = true;
      Focused = currentCell;
    }
    break;
  case mgsMultiRowSelect: {
    // Every chosen row is highlighted, and the current row carries only the focus.
    const bool chosen = IsRowMultiSelected(ARow);
    if (!active && FHideSelection) {
      Focused = RowFocus = currentRow;
    } else if (!active) {
      Highlighted = chosen;
    } else if (FMode == mgmStatic) {
      Highlighted = chosen;
      Focused = RowFocus = currentRow;
    } else {
      Highlighted = chosen;
      Focused = currentCell;
    }
    break;
  }
  }
}

// Fills Rect with Color, or hands the fill to the wallpaper. Point is where Rect sits on the
// control, which lets a caller painting into an off-screen bitmap keep the wallpaper aligned.
void TMCustomGrid::DoPaintBackground(TCanvas *Canvas, const TRect &Rect, TColor Color, const TPoint &Point)
{
  Canvas->Brush()->SetColor(Color);
  Canvas->Brush()->SetStyle(bsSolid);
  if (!FWallpaper) {
    Canvas->FillRect(Rect);
    return;
  }
  // The picture scrolls with the content.
  TPoint content = Point;
  // Adds the widths of the columns scrolled off to the left and DefaultRowHeight for each row
  // above TopRow. With LeftCol 2, column widths 50 and 70 and Point.X 10, the content X becomes
  // 130.
  for (int c = 0; c < LeftCol() && c < ColCount(); ++c) content.X += ColWidths(c);
  content.Y += DefaultRowHeight() * TopRow();
  FWallpaper->PaintControlBackground(this, Canvas, Rect, content, Color);
}

void TMCustomGrid::DoPaintFirstColTab(TCanvas *Canvas, const TRect &Rect, int ARow, bool Highlighted, bool)
{
  TColor bg = Highlighted ? clHighlight : Color(), fg = Highlighted ? clHighlightText : Font()->Color();
  // CurrentLine 0 makes DoGetColors answer for the first text line.
  CurrentLine = 0;
  DoGetColors(0, ARow, bg, fg, Highlighted);
  DoPaintBackground(Canvas, Rect, bg, Rect.TopLeft());
}

// A handler, when set, paints the whole square. Otherwise the square gets the background and, for
// a node with children, a triangle outline: a right-angled one in the lower right when expanded,
// and one pointing right when collapsed.
void TMCustomGrid::DoPaintTreeStructure(TCanvas *Canvas, const TRect &Rect, int ARow, bool ABranchUp,
                                        bool ABranchDown, bool ABranchRight, bool AHasChildren, bool AIsExpanded,
                                        bool AHighlighted, bool AFocused)
{
  if (OnPaintTreeStructure) {
    OnPaintTreeStructure(this, Canvas, Rect, ARow, ABranchUp, ABranchDown, ABranchRight, AHasChildren, AIsExpanded,
                         AHighlighted, AFocused);
    return;
  }
  TColor bg = AHighlighted ? clHighlight : Color(), fg = AHighlighted ? clHighlightText : Font()->Color();
  CurrentLine = 0;
  // The canvas font still holds the previous cell's font, so it is reset before DoChangeFont
  // adjusts it.
  Canvas->Font()->Assign(Font());
  DoChangeFont(0, ARow, Canvas->Font());
  DoGetColors(0, ARow, bg, fg, AHighlighted);
  DoPaintBackground(Canvas, Rect, bg, Rect.TopLeft());
  if (!AHasChildren) return;
  const int cx = Rect.Left + GetTreeButtonSize() / 2, cy = Rect.Top + Rect.Height() / 2;
  // The pen colour and brush style are saved so that the outline-only brush does not leak into
  // later drawing.
  const TColor pen = Canvas->Pen()->Color();
  const TBrushStyle brush = Canvas->Brush()->Style();
  Canvas->Pen()->SetColor(fg);
  Canvas->Brush()->SetStyle(bsClear);
  if (AIsExpanded)
    Canvas->Polygon({TPoint(cx - 5, cy + 5), TPoint(cx + 5, cy + 5), TPoint(cx + 5, cy - 5)});
  else
    Canvas->Polygon({TPoint(cx - 3, cy + 6), TPoint(cx + 3, cy), TPoint(cx - 3, cy - 6)});
  Canvas->Pen()->SetColor(pen);
  Canvas->Brush()->SetStyle(brush);
}

void TMCustomGrid::DoPaintCheckbox(TCanvas *Canvas, const TRect &Rect, int ACol, int ARow, bool AChecked,
                                   bool AEnabled, bool AGrayed)
{
  if (OnPaintCheckbox) {
    OnPaintCheckbox(this, Canvas, Rect, ACol, ARow, AChecked, AEnabled, AGrayed);
    return;
  }
  // AGrayed maps to the inactive look of the system check box.
  DrawFrameControl(Canvas, Rect, DFC_BUTTON,
                   DFCS_BUTTONCHECK | (AChecked ? DFCS_CHECKED : 0) | (AGrayed ? DFCS_INACTIVE : 0));
}

// Answers the widths set aside for the state image and the picture, plus their indexes, with -1
// meaning none. Owner drawing applies only when both handlers are set; in that case the whole
// width goes to PicWidth, clamped at 0.
void TMCustomGrid::ImageSpace(int ACol, int ARow, bool Highlighted, int &StateWidth, int &PicWidth, int &StatPic,
                              int &StatMask, int &Pic, int &Mask)
{
  StateWidth = PicWidth = 0;
  StatPic = StatMask = Pic = Mask = -1;
  if (OnOwnerDrawImagesGetSpace && OnOwnerDrawImagesPaint) {
    int space = 0;
    OnOwnerDrawImagesGetSpace(this, space, ACol, ARow);
    PicWidth = std::max(space, 0);
    return;
  }
  if (!FStateImages && !FImages) return;
  bool showState = ACol == 0, showPic = ACol == 0;
  DoGetImages(ACol, ARow, showState, showPic, StatPic, StatMask, Pic, Mask, Highlighted);
  // The width is reserved whenever the list exists and the flag stays on, even with index -1.
  // PaintImage then draws nothing, and the space stays blank.
  if (showState && FStateImages) StateWidth = FStateImages->Width();
  if (showPic && FImages) PicWidth = FImages->Width();
}

// Composes the image on a cached bitmap over the line backgrounds, so that transparent pixels show
// the row's colours. The bitmap is created on first use and resized to the list's size.
void TMCustomGrid::PaintImage(TImageList *List, std::unique_ptr<TBitmap> &Bitmap, int Index, int Overlay, int Left,
                              const TRect &R, const std::vector<TColor> &LineBg)
{
  if (!List || Index < 0 || Index >= List->Count()) return;
  if (!Bitmap) Bitmap = std::make_unique<TBitmap>();
  if (Bitmap->Width() != List->Width() || Bitmap->Height() != List->Height())
    Bitmap->SetSize(List->Width(), List->Height());
  // The image is centred on DefaultRowHeight. With a height of 20 and a 16-pixel image, it starts
  // 2 pixels below R.Top.
  const int top = R.Top + (DefaultRowHeight() - Bitmap->Height()) / 2;
  // The background of each text line, placed so that a wallpaper lines up.
  int lineTop = R.Top;
  for (int i = 0; i < FLinesPerRow; ++i) {
    // Each line's band is clipped to the bitmap. The last band runs to the image's bottom, so no
    // strip is left unfilled.
    const int lineBottom = i == FLinesPerRow - 1 ? top + Bitmap->Height() : lineTop + FLineHeights[i];
    TRect part(0, std::max(lineTop - top, 0), Bitmap->Width(), std::min(lineBottom - top, Bitmap->Height()));
    // With one text line, the whole bitmap takes that line's background.
    if (FLinesPerRow == 1) part = TRect(0, 0, Bitmap->Width(), Bitmap->Height());
    if (!part.IsEmpty())
      DoPaintBackground(Bitmap->Canvas(), part, LineBg[static_cast<size_t>(i)], TPoint(Left, top + part.Top));
    lineTop += FLineHeights[i];
  }
  List->Draw(Bitmap->Canvas(), 0, 0, Index);
  // The overlay is drawn on top only when its index is valid.
  if (Overlay >= 0 && Overlay < List->Count()) List->Draw(Bitmap->Canvas(), 0, 0, Overlay);
  Canvas()->Draw(Left, top, Bitmap.get());
}

void TMCustomGrid::Paint()
{
  TGridDrawInfo d;
  CalcDrawInfo(d);
  const TRect clip = Canvas()->ClipRect();
  // A nested Paint during the pass draws nothing.
  if (FPaintPass) return;
  ComputeTextLineHeights();
  // The platform grid paints only the cells; the areas beyond are ours.
  TRect frozen = GetClientRect();
  // The client rectangle minus the blank areas beyond the grid boundary becomes FPaintClientRect,
  // the part the cells occupy.
  if (d.Horz.GridExtent > d.Horz.GridBoundary) frozen.Right -= d.Horz.GridExtent - d.Horz.GridBoundary;
  if (d.Vert.GridExtent > d.Vert.GridBoundary) frozen.Bottom -= d.Vert.GridExtent - d.Vert.GridBoundary;
  FPaintClientRect = frozen;
  BeforeGroupPaint();
  FPaintPass = true;
  {
    // Clears the flag and calls AfterGroupPaint even if the platform paint throws, which keeps it
    // paired with BeforeGroupPaint.
    auto Sprzatanie = ScopeExit([&] {
      FPaintPass = false;
      AfterGroupPaint();
    });
    TCustomGrid::Paint();
  }

  TCanvas *canvas = Canvas();
  // Line stripes are carried into the blank areas only when lines run in one direction alone.
  const bool onlyHorz = FGridLineSize > 0 && FShowHorizontalLine && !FShowVerticalLine;
  const bool onlyVert = FGridLineSize > 0 && FShowVerticalLine && !FShowHorizontalLine;
  TRect area;
  if (d.Horz.GridBoundary < d.Horz.GridExtent &&
      IntersectRect(area, TRect(d.Horz.GridBoundary, 0, d.Horz.GridExtent, d.Vert.GridBoundary), clip)) {
    DoPaintBackground(canvas, area, Color(), area.TopLeft());
    if (onlyHorz) {
      // Rows look like stripes reaching the right edge.
      int y = 0;
      // Each row's bottom FGridLineSize pixels continue to the right edge. With rows 20 high and a
      // line size of 1, the stripes cover y 19 to 20, 39 to 40, and so on.
      for (int r = TopRow(); r < FRows && y < d.Vert.GridBoundary; ++r) {
        y += RowHeights(r);
        TRect strip(area.Left, y - FGridLineSize, area.Right, y), part;
        if (IntersectRect(part, strip, area)) DoPaintBackground(canvas, part, FGridLineColor, part.TopLeft());
      }
    }
  }
  // The area below the last row spans the full extent, and the column lines continue down through
  // it.
  if (d.Vert.GridBoundary < d.Vert.GridExtent &&
      IntersectRect(area, TRect(0, d.Vert.GridBoundary, d.Horz.GridExtent, d.Vert.GridExtent), clip)) {
    DoPaintBackground(canvas, area, Color(), area.TopLeft());
    if (onlyVert) {
      int x = 0;
      for (int c = LeftCol(); c < FCols && x < d.Horz.GridBoundary; ++c) {
        x += ColWidths(c);
        TRect strip(x - FGridLineSize, area.Top, x, area.Bottom), part;
        if (IntersectRect(part, strip, area)) DoPaintBackground(canvas, part, FGridLineColor, part.TopLeft());
      }
    }
  }
}

namespace {

// Clears the flag for its lifetime and restores the saved value on every exit from the scope.
struct PaintPassPause {
  bool &Flag;
  bool Saved;
  explicit PaintPassPause(bool &flag) : Flag(flag), Saved(flag) { Flag = false; }
  ~PaintPassPause() { Flag = Saved; }
};

}  // namespace

void TMCustomGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState)
{
  // Nothing paints inside a BeginUpdate bracket or for an empty rectangle.
  if (FUpdateCount > 0 || ARect.IsEmpty()) return;
  PaintPassPause pause(FPaintPass);  // queries made while a cell paints see the true rectangle
  TCanvas *canvas = Canvas();
  const bool horzLines = FShowHorizontalLine && FGridLineSize > 0;
  const bool vertLines = FShowVerticalLine && FGridLineSize > 0;

  if (ACol >= FCols || ARow >= FRows) {
    // The phantom cell of an empty grid.
    const TColor bg = FShowEmptySelection && MIsActiveControl() ? clHighlight : Color();
    DoPaintBackground(canvas, ARect, bg, ARect.TopLeft());
    if (horzLines && !vertLines) {
      TRect strip(ARect.Left, ARect.Bottom - FGridLineSize, ARect.Right, ARect.Bottom);
      if (!strip.IsEmpty()) DoPaintBackground(canvas, strip, FGridLineColor, strip.TopLeft());
    }
    if (vertLines && !horzLines) {
      TRect strip(ARect.Right - FGridLineSize, ARect.Top, ARect.Right, ARect.Bottom);
      if (!strip.IsEmpty()) DoPaintBackground(canvas, strip, FGridLineColor, strip.TopLeft());
    }
    return;
  }
  // Columns beyond the header's active sections are not painted; the grid is adjusted to the
  // header instead.
  if (TMCustomHeader *h = Header(); h && ACol >= h->GetActiveSectionCount()) {
    AdjustToHeader();
    return;
  }
  bool highlighted, focused, rowFocus;
  DoGetCellStatus(ACol, ARow, highlighted, focused, rowFocus);
  // The tab and tree parts take the selection colours only in the row styles.
  const bool rowHighlight = highlighted && FStyle != mgsCellSelect;

  TRect r = ARect;
  if (DrawBorder()) {
    TRect edge = r;
    DrawEdge(canvas, edge, EDGE_SUNKEN, BF_RECT);
    // With a border, the content sits 2 pixels inside the sunken edge.
    InflateRect(r, -2, -2);
  }
  TRect horzStrip, vertStrip;
  // The strips are the bottom and right FGridLineSize pixels of the cell, clamped so they never
  // start outside it. They paint after the content, so text cannot cover them. For a cell spanning
  // 0 to 20 with a line size of 1, the strip is 19 to 20.
  if (horzLines) {
    horzStrip = r;
    horzStrip.Top = std::max(r.Bottom - FGridLineSize, r.Top);
  }
  if (vertLines) {
    vertStrip = r;
    vertStrip.Left = std::max(r.Right - FGridLineSize, r.Left);
  }
  if (horzLines) r.Bottom = std::max(r.Bottom - FGridLineSize, r.Top);
  if (vertLines) r.Right = std::max(r.Right - FGridLineSize, r.Left);

  if (ACol == 0) {
    const int tab = std::min(GetFirstColTab(ARow), r.Width());
    if (tab > 0) {
      DoPaintFirstColTab(canvas, TRect(r.Left, r.Top, r.Left + tab, r.Bottom), ARow, rowHighlight,
                         focused && rowFocus);
      r.Left += tab;
    }
    bool children, expanded;
    // A level of -1 means the row is not part of the tree.
    const int level = GetTreeNodeLevelAndState(ARow, children, expanded);
    if (level >= 0) {
      // One entry per depth from 0 to level. A 1 at depth d means a later row at depth d comes
      // before that branch closes, so a line continues downward. A handler that returns true
      // supplies these entries itself.
      FTreeBranches.assign(static_cast<size_t>(level + 1), 0);
      if (!OnTreeBranches || !OnTreeBranches(ARow, FTreeBranches, level + 1, level)) {
        int open = level;  // the deepest depth still open
        // A later row at a depth no deeper than open marks that depth and closes everything
        // deeper. For level 2 followed by rows at levels 3, 2 and 0, the entries end as 1, 0, 1.
        for (int below = ARow + 1; below < FRows && open >= 0; ++below) {
          bool c, e;
          const int l = GetTreeNodeLevelAndState(below, c, e);
          if (l < 0) break;
          if (l <= open) {
            FTreeBranches[static_cast<size_t>(l)] = 1;
            open = l - 1;
          }
        }
      }
      const int button = GetTreeButtonSize();
      // Each square is one button wide, until r runs out. Ancestor depths draw only a pass-through
      // line. The row's own depth adds the branch to the right, a line up unless this is the first
      // row, and the expand state.
      for (int i = 0; i <= level && r.Left < r.Right; ++i) {
        TRect t(r.Left, r.Top, std::min(r.Left + button, r.Right), r.Bottom);
        const bool flag = FTreeBranches[static_cast<size_t>(i)] != 0;
        if (i < level)
          DoPaintTreeStructure(canvas, t, ARow, flag && ARow > 0, flag, false, false, false, rowHighlight,
                               focused && rowFocus);
        else
          DoPaintTreeStructure(canvas, t, ARow, ARow > 0, flag, true, children, expanded, rowHighlight,
                               focused && rowFocus);
        r.Left = t.Right;
      }
    }
  }

  // Each line's background is kept for the image bands and the focus rectangle. If r is empty,
  // every entry stays Color().
  std::vector<TColor> lineBg(static_cast<size_t>(FLinesPerRow), Color());
  if (!r.IsEmpty()) {
    // The edited line is the one that carries the check box.
    const int edited = GetEditedLine(ACol, ARow);
    int stateWidth = 0, picWidth = 0, statPic = -1, statMask = -1, pic = -1, mask = -1;
    ImageSpace(ACol, ARow, highlighted, stateWidth, picWidth, statPic, statMask, pic, mask);
    const int imageSpace = stateWidth + picWidth;
    TMEditStyle style;
    bool allow;
    GetEditStyle(ACol, ARow, style, allow);
    const int rightCheck = style == mesRightCheck ? FCheckboxWidth : 0;
    const int leftCheck = style == mesLeftCheck ? FCheckboxWidth : 0;
    // Measured once with the canvas font as it stands, this height is used only to centre
    // single-line text.
    const int textHeight = canvas->TextHeight("Wg");
    CurrentLine = 0;
    int lineTop = r.Top;
    for (int line = 0; line < FLinesPerRow; ++line) {
      // CurrentLine tells DoChangeFont and DoGetColors which line they are styling.
      CurrentLine = line;
      TColor bg = highlighted ? clHighlight : Color();
      TColor fg = highlighted ? clHighlightText : Font()->Color();
      canvas->Font()->Assign(Font());
      canvas->Font()->SetColor(fg);
      DoChangeFont(ACol, ARow, canvas->Font());
      // The colour chosen by DoChangeFont becomes the starting text colour for DoGetColors.
      fg = canvas->Font()->Color();
      DoGetColors(ACol, ARow, bg, fg, highlighted);
      canvas->Font()->SetColor(fg);
      lineBg[static_cast<size_t>(line)] = bg;

      TRect l = r;
      // Lines stack from a running top. The last line stretches to r.Bottom.
      if (FLinesPerRow > 1) {
        l.Top = lineTop;
        if (line < FLinesPerRow - 1) l.Bottom = std::min(r.Bottom, l.Top + FLineHeights[line]);
      }
      lineTop += FLineHeights[line];
      DoPaintBackground(canvas, l, bg, l.TopLeft());
      if (rightCheck && line == edited) {
        TRect box(l.Right - rightCheck, l.Top, l.Right, l.Bottom);
        l.Right = box.Left;
        bool checked, enabled, grayed;
        GetCheckState(ACol, ARow, checked, enabled, grayed);
        DoPaintCheckbox(canvas, box, ACol, ARow, checked, enabled, grayed);
      }
      // The strip stays on every line when images follow, so the images line up.
      if (leftCheck && (line == edited || imageSpace > 0)) {
        // The strip stays on every line when images follow, so that they line up.
        TRect box(l.Left, l.Top, l.Left + leftCheck, l.Bottom);
        l.Left = box.Right;
        if (line == edited) {
          bool checked, enabled, grayed;
          GetCheckState(ACol, ARow, checked, enabled, grayed);
          DoPaintCheckbox(canvas, box, ACol, ARow, checked, enabled, grayed);
        }
      }
      l.Left += imageSpace;
      if (!l.IsEmpty()) {
        // Single-line text is centred on DefaultRowHeight and raised one pixel. With a height of
        // 20 and text 14 high, it starts 2 pixels below l.Top.
        const int top = FLinesPerRow == 1 ? l.Top + (DefaultRowHeight() - textHeight) / 2 - 1 : l.Top + 1;
        std::string text;
        DoGetText(ACol, ARow, text);
        TMAlignment alignment = maLeftTop;
        DoGetAlignment(ACol, ARow, alignment);
        const int width = canvas->TextWidth(text);
        // Right alignment ends 4 pixels from the edge. Centred text is offset by half the spare
        // width minus 1, and left-aligned text starts 2 pixels in. In a 100-wide box, 60-wide text
        // sits at offset 36 or 19.
        const int offset = alignment == maRightBottom ? l.Width() - width - 4
                           : alignment == maCenter    ? (l.Width() - width) / 2 - 1
                                                      : 2;
        l.Left += 1;
        // A clear brush keeps the text from painting over a wallpaper background.
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextRect(l, l.Left + offset, top, text);
        canvas->Brush()->SetStyle(bsSolid);
      }
    }
    if (imageSpace > 0) {
      // The images start just after the left check strip. They are drawn after all lines are done,
      // so lineBg is complete.
      const int left = r.Left + (leftCheck ? leftCheck : 0) + 1;
      if (OnOwnerDrawImagesGetSpace && OnOwnerDrawImagesPaint) {
        OnOwnerDrawImagesPaint(this, canvas, TRect(left, r.Top, left + imageSpace, r.Bottom), ACol, ARow,
                               highlighted);
      } else {
        if (stateWidth) PaintImage(FStateImages, FStateImagesBitmap, statPic, statMask, left, r, lineBg);
        if (picWidth) PaintImage(FImages, FImagesBitmap, pic, mask, left + stateWidth, r, lineBg);
      }
    }
  }

  if (!horzStrip.IsEmpty()) DoPaintBackground(canvas, horzStrip, FGridLineColor, horzStrip.TopLeft());
  if (!vertStrip.IsEmpty()) DoPaintBackground(canvas, vertStrip, FGridLineColor, vertStrip.TopLeft());

  if (focused) {
    TRect f = r;
    if (rowFocus) {
      // The rectangles of a row's cells join into one.
      if (ACol > LeftCol()) f.Left -= 1;
      // A joined row rectangle reaches one pixel left, except on the first visible column. It also
      // reaches the cell's right edge across the line strip, except on the last column.
      if (ACol != FCols - 1) f.Right = ARect.Right - (DrawBorder() ? 2 : 0);
    }
    canvas->Brush()->SetColor(lineBg.back());
    canvas->DrawFocusRect(f);
  }
}
