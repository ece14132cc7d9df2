/*
 * Draws the band being designed in the designer's two previews, text and graphic, and turns mouse
 * clicks on them into selections. Free functions compute an item's band rectangle and find the
 * item under a band position. The shared base class calls them, asking its editor for the band,
 * the current kind and the selection. Each preview maps between its pixels and band coordinates in
 * its own way: the text one by character cells scaled 9/8, the graphic one by screen resolution
 * and Zoom. Paint fills the selected item's rectangle in its kind's colour, draws the band over
 * it, then frames it in blue.
 */
#include "library/print/Mpdsprev.h"

#include <algorithm>

#include "library/print/Mpdesign.h"
#include "library/print/Mptxcanv.h"
#include "platform/vcl/Beep.h"

namespace {

constexpr TColor ColumnColor = 0xFFFF00;  // aqua
constexpr TColor RowColor = 0x00FF00;     // lime
constexpr TColor FieldColor = 0x00FFFF;   // yellow

// Each helper reads the text-project or graphic-project geometry, chosen by `text`; right and
// bottom are exclusive ends.
int ColLeft(const TMPrintColumn *c, bool text) { return text ? c->GetTextLeft() : c->GetLeft(); }
int ColRight(const TMPrintColumn *c, bool text)
{
  return ColLeft(c, text) + (text ? c->GetRealTextWidth() : c->GetRealWidth());
}
int RowTop(const TMPrintRow *r, bool text) { return text ? r->GetTextTop() : r->GetTop(); }
int RowBottom(const TMPrintRow *r, bool text) { return RowTop(r, text) + (text ? r->GetRealTextHeight() : r->GetRealHeight()); }

// A field has an area only when all four ends are set.
bool Spanned(const TMPrintField *f)
{
  return f->ColBegin() && f->ColEnd() && f->RowBegin() && f->RowEnd();
}

}  // namespace

bool GetPrintItemRect(const TMPrintBand *band, bool text, const TCollectionItem *item, TRect &rect, TColor &color)
{
  const int tw = text ? band->GetTextTotalWidth() : band->GetTotalWidth();
  const int th = text ? band->GetTextTotalHeight() : band->GetTotalHeight();
  rect = TRect(0, 0, tw, th);
  color = clWhite;
  if (auto *c = dynamic_cast<const TMPrintColumn *>(item)) {
    rect = TRect(ColLeft(c, text), 0, ColRight(c, text), th);
    color = ColumnColor;
    return true;
  }
  if (auto *r = dynamic_cast<const TMPrintRow *>(item)) {
    rect = TRect(0, RowTop(r, text), tw, RowBottom(r, text));
    color = RowColor;
    return true;
  }
  if (auto *f = dynamic_cast<const TMPrintField *>(item)) {
    if (!Spanned(f)) return false;
    rect = TRect(std::min(ColLeft(f->ColBegin(), text), ColLeft(f->ColEnd(), text)),
                 std::min(RowTop(f->RowBegin(), text), RowTop(f->RowEnd(), text)),
                 std::max(ColRight(f->ColBegin(), text), ColRight(f->ColEnd(), text)),
                 std::max(RowBottom(f->RowBegin(), text), RowBottom(f->RowEnd(), text)));
    color = FieldColor;
    return true;
  }
  return false;
}

// Takes the first column containing x and the first row containing y, using half-open ranges. Kind
// 0 returns the row, 1 the column and 3 a field; any other kind gives null.
TCollectionItem *PrintItemAt(const TMPrintBand *band, bool text, int kind, const TCollectionItem *selected, int x, int y)
{
  const TMPrintColumn *hitCol = nullptr;
  const TMPrintRow *hitRow = nullptr;
  for (int i = 0; i < band->Columns()->Count() && !hitCol; ++i) {
    const TMPrintColumn *c = band->Columns()->GetColumns(i);
    if (ColLeft(c, text) <= x && x < ColRight(c, text)) hitCol = c;
  }
  for (int i = 0; i < band->Rows()->Count() && !hitRow; ++i) {
    const TMPrintRow *r = band->Rows()->GetRows(i);
    if (RowTop(r, text) <= y && y < RowBottom(r, text)) hitRow = r;
  }
  switch (kind) {
  case 0: return const_cast<TMPrintRow *>(hitRow);
  case 1: return const_cast<TMPrintColumn *>(hitCol);
  case 3: {
    const int n = band->Fields()->Count();
    if (!hitCol || !hitRow || n == 0) return nullptr;
    // The search starts just after the selected field and wraps, so repeated clicks on one cell
    // step through overlapping fields. With 3 fields and index 1 selected, it visits 2, 0, 1.
    int start = 0;
    if (auto *f = dynamic_cast<const TMPrintField *>(selected); f && f->Collection() == band->Fields())
      start = (f->Index() + 1) % n;
    for (int k = 0; k < n; ++k) {
      TMPrintField *f = band->Fields()->GetFields((start + k) % n);
      if (!Spanned(f)) continue;
      // Fields compare by index range, so a reversed begin and end still match.
      const int c0 = std::min(f->ColBegin()->Index(), f->ColEnd()->Index());
      const int c1 = std::max(f->ColBegin()->Index(), f->ColEnd()->Index());
      const int r0 = std::min(f->RowBegin()->Index(), f->RowEnd()->Index());
      const int r1 = std::max(f->RowBegin()->Index(), f->RowEnd()->Index());
      if (c0 <= hitCol->Index() && hitCol->Index() <= c1 && r0 <= hitRow->Index() && hitRow->Index() <= r1) return f;
    }
    return nullptr;
  }
  default: return nullptr;
  }
}

// ------------------------------------------------------------------ common

TMPrintBandPreview::TMPrintBandPreview(TFmMPrintBandEditor *editor, TWinControl *parent)
    : TCustomControl(nullptr), FEditor(editor)
{
  // 10x10 is only a starting size until UpdateSize sets the real one.
  SetParent(parent);
  SetBounds(0, 0, 10, 10);
  SetCursor(crHandPoint);
  SetColor(clWhite);
}

bool TMPrintBandPreview::GetItemRect(TRect &rect, const TCollectionItem *item, TColor &color) const
{
  return GetPrintItemRect(FEditor->Band(), TextMode(), item, rect, color);
}

// Repaints both the current selection and the given item. Called while Selected still holds the
// old item, this clears the old highlight and exposes the new one. Outward rounding covers partly
// hit pixels.
void TMPrintBandPreview::MoveSelection(const TCollectionItem *item)
{
  TMPrintBand *band = FEditor->Band();
  if (TextMode() && (band->GetTextTotalWidth() < 1 || band->GetTextTotalHeight() < 1)) return;
  for (const TCollectionItem *it : {static_cast<const TCollectionItem *>(FEditor->Selected()), item}) {
    TRect r;
    TColor color;
    if (GetItemRect(r, it, color)) InvalidateRect(BandToPixels(r, true));
  }
}

// Right and Bottom are exclusive, so the one-pixel frame runs along Right-1 and Bottom-1, inside
// the filled area.
void TMPrintBandPreview::Outline(const TRect &r)
{
  if (r.Width() < 1 || r.Height() < 1) return;
  TCanvas *c = Canvas();
  c->Pen()->SetColor(clBlue);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Pen()->SetMode(pmCopy);
  c->MoveTo(r.Left, r.Top);
  c->LineTo(r.Right - 1, r.Top);
  c->LineTo(r.Right - 1, r.Bottom - 1);
  c->LineTo(r.Left, r.Bottom - 1);
  c->LineTo(r.Left, r.Top);
}

void TMPrintBandPreview::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseDown(Button, Shift, X, Y);
  int x = X, y = Y;
  // Points outside the control come back as -1 and are ignored.
  ClientToBand(x, y);
  if (x < 0 || y < 0) return;
  // Only a plain left click selects; a click that hits nothing beeps.
  if (Button != mbLeft || Shift.Contains(ssShift) || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  TCollectionItem *item = PrintItemAt(FEditor->Band(), TextMode(), FEditor->Kind(), FEditor->Selected(), x, y);
  if (item)
    FEditor->SelectItem(item);
  else
    Beep();
}

void TMPrintBandPreview::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  FEditor->UpdateCursorPanel();
}

// ------------------------------------------------------------------- text

TMPrintBandTextPreview::TMPrintBandTextPreview(TFmMPrintBandEditor *editor, TWinControl *parent)
    : TMPrintBandPreview(editor, parent)
{
}

// Cell width is the width of "x" and cell height the absolute font height, since Height may be
// negative; each is at least 1. An 80-character band with 8-pixel cells becomes 80*8*9/8 = 720
// pixels wide.
void TMPrintBandTextPreview::UpdateSize(bool repaint)
{
  Canvas()->SetFont(Font());
  FCellWidth = std::max(1, Canvas()->TextWidth("x"));
  FCellHeight = std::max(1, std::abs(Canvas()->Font()->Height()));
  TMPrintBand *band = FEditor->Band();
  const int w = band->GetTextTotalWidth() * FCellWidth * 9 / 8;
  const int h = band->GetTextTotalHeight() * FCellHeight * 9 / 8;
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  if (repaint) Invalidate();
}

// Maps proportionally: with width 720 and 80 characters, x 360 gives character 40. Outside the
// control both become -1.
void TMPrintBandTextPreview::ClientToBand(int &x, int &y) const
{
  TMPrintBand *band = FEditor->Band();
  if (Width() <= 0 || Height() <= 0 || x < 0 || x >= Width() || y < 0 || y >= Height()) {
    x = y = -1;
    return;
  }
  x = band->GetTextTotalWidth() * x / Width();
  y = band->GetTextTotalHeight() * y / Height();
}

// Outward rounds right and bottom up by adding tw-1 (or th-1) before dividing. With width 100 and
// tw 80, right 3 gives 300/80 = 3 inward but 379/80 = 4 outward. An empty band yields an empty
// rectangle.
TRect TMPrintBandTextPreview::BandToPixels(const TRect &r, bool outward) const
{
  TMPrintBand *band = FEditor->Band();
  const int tw = band->GetTextTotalWidth(), th = band->GetTextTotalHeight();
  if (tw < 1 || th < 1) return TRect(0, 0, 0, 0);
  const int up = outward ? 1 : 0;
  return TRect(Width() * r.Left / tw, Height() * r.Top / th, (Width() * r.Right + up * (tw - 1)) / tw,
               (Height() * r.Bottom + up * (th - 1)) / th);
}

void TMPrintBandTextPreview::Paint()
{
  TCanvas *c = Canvas();
  const TRect clip = c->ClipRect();
  c->Brush()->SetColor(clWhite);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(clip);
  TMPrintBand *band = FEditor->Band();
  const int tw = band->GetTextTotalWidth(), th = band->GetTextTotalHeight();
  const TRect whole(0, 0, Width(), Height());
  TRect visible;
  // Nothing more is drawn when the clip misses the control or the band has no text size.
  if (!IntersectRect(visible, whole, clip) || tw < 1 || th < 1) return;
  TRect hl;
  TColor color;
  const bool lit = GetItemRect(hl, FEditor->Selected(), color);
  if (lit) {
    hl = BandToPixels(hl, false);
    c->Brush()->SetColor(color);
    c->FillRect(hl);
  }
  TRect mapRect, graphRect;
  // The character map covers only the visible part. The band paints into it shifted by the map's
  // origin, so map cell (0,0) is that part's first cell.
  if (!TMPrintCharMap::GetRequiredMapSize(mapRect, graphRect, visible, whole, tw, th)) return;
  TMPrintCharMap map(mapRect.Width(), mapRect.Height());
  band->TextPaint(&map, -mapRect.Left, -mapRect.Top);
  map.Draw(c, graphRect, FCellWidth, FCellHeight, mpcDesigner);
  // The outline comes after the text so the text cannot cover it.
  if (lit) Outline(hl);
}

// ---------------------------------------------------------------- graphic

TMPrintBandGraphPreview::TMPrintBandGraphPreview(TFmMPrintBandEditor *editor, TWinControl *parent)
    : TMPrintBandPreview(editor, parent)
{
  ReadResolution();
}

// Both axes use the screen's PPI. UpdateSize reads it again, so a change is picked up on the next
// resize.
void TMPrintBandGraphPreview::ReadResolution()
{
  PPIX = PPIY = Screen->PixelsPerInch();
}

int TMPrintBandGraphPreview::UnitsToPixels(int value, bool vertical) const
{
  // Computes value * PPI * Zoom / 25400 in 64 bits so the product cannot overflow. 254 units at 96
  // PPI and Zoom 100 give 96 pixels.
  return static_cast<int>(static_cast<int64_t>(value) * (vertical ? PPIY : PPIX) * Zoom / 25400);
}

int TMPrintBandGraphPreview::PixelsToUnits(int value, bool vertical) const
{
  const int64_t d = static_cast<int64_t>(vertical ? PPIY : PPIX) * Zoom;
  // The inverse of UnitsToPixels; a zero PPI or Zoom gives 0 instead of dividing by zero.
  return d ? static_cast<int>(static_cast<int64_t>(value) * 25400 / d) : 0;
}

void TMPrintBandGraphPreview::UpdateSize(bool repaint)
{
  ReadResolution();
  TMPrintBand *band = FEditor->Band();
  const int w = UnitsToPixels(band->GetTotalWidth(), false), h = UnitsToPixels(band->GetTotalHeight(), true);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  if (repaint) InvalidateRect(TRect(0, 0, w, h));
}

void TMPrintBandGraphPreview::ClientToBand(int &x, int &y) const
{
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) {
    x = y = -1;
    return;
  }
  x = PixelsToUnits(x, false);
  y = PixelsToUnits(y, true);
}

// Plain scaling; `outward` has no effect here.
TRect TMPrintBandGraphPreview::BandToPixels(const TRect &r, bool) const
{
  return TRect(UnitsToPixels(r.Left, false), UnitsToPixels(r.Top, true), UnitsToPixels(r.Right, false),
               UnitsToPixels(r.Bottom, true));
}

void TMPrintBandGraphPreview::Paint()
{
  TCanvas *c = Canvas();
  c->Brush()->SetColor(clWhite);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(c->ClipRect());
  TRect hl;
  TColor color;
  const bool lit = GetItemRect(hl, FEditor->Selected(), color);
  if (lit) {
    hl = BandToPixels(hl, false);
    c->Brush()->SetColor(color);
    c->FillRect(hl);
  }
  // The band draws itself at PPI*Zoom/100 over the highlight, and the outline is drawn last.
  FEditor->Band()->Paint(c, 0, 0, PPIX * Zoom / 100, PPIY * Zoom / 100, mpcDesigner);
  if (lit) Outline(hl);
}
