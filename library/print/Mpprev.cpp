/*
 * Lays out a print document for on-screen viewing as a grid of slots: one row per main page, and
 * one column for the main page followed by one for each of its sub-pages. Each slot is a page plus
 * five distance units of margin and shadow. Recalculate derives every pixel size from the zoom,
 * the screen resolution, the distance and the document, and each setter calls it after a change.
 * The base control reads the scroll range through GetTotalWidth and GetTotalHeight during
 * CalcAutoRange. Paint walks the visible slots from the scroll position and hands each one to
 * PaintSlot, except while a BeginPrinting/EndPrinting bracket is open.
 */
#include "library/print/Mpprev.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"

namespace
{
// Falls back to 96 pixels an inch when no Screen object exists.
int ScreenPPI() { return Screen ? Screen->PixelsPerInch() : 96; }

// Measures on a small bitmap in the given font: "x" and "Wg" with 1/8 more.
void CellSize(const TFont *font, int &charWidth, int &lineHeight)
{
  TBitmap bmp(1, 1);
  bmp.Canvas()->SetFont(font);
  // The max(1) keeps each cell at least one pixel, so the sizes derived from it never collapse to
  // zero; a measured width of 8 gives 8 * 9 / 8 = 9.
  charWidth = std::max(1, bmp.Canvas()->TextWidth("x") * 9 / 8);
  lineHeight = std::max(1, bmp.Canvas()->TextHeight("Wg") * 9 / 8);
}
} // namespace

TMPrintPreview::TMPrintPreview(TComponent *owner) : TMAutoScrollingControl(owner)
{
  SetColor(clWindow);
  SetTabStop(true);
  // Asks for arrow keys so they reach KeyDown instead of moving focus away.
  SetDlgCode(DLGC_WANTARROWS);
  // Without a document this sets the default 2000 by 2870 sheet, so the control has a page size
  // before any document is attached.
  Recalculate();
}

void TMPrintPreview::SetPrintDoc(TMPrintDocument *doc)
{
  // Passing the pointer already held skips the recalculation and repaint.
  if (doc == FDoc) return;
  FDoc = doc;
  Recalculate();
}

void TMPrintPreview::SetZoom(int value)
{
  // Out-of-range values are pulled in, so 5 becomes 10 and 5000 becomes 1000; the early return
  // then compares the clamped value.
  value = std::clamp(value, 10, 1000);
  if (value == FZoom) return;
  // The scroll positions are kept as a fraction of one slot across the zoom change: position 300
  // in a 600-pixel slot is 0.5, and after the slot grows to 1200 the position becomes 600. The
  // max(1) avoids dividing by zero.
  const double rx = double(HorzPosition()) / std::max(1, 5 * FDistancePx + FPageWidthPx);
  const double ry = double(VertPosition()) / std::max(1, 5 * FDistancePx + FPageHeightPx);
  FZoom = value;
  Recalculate();
  SetHorzPosition(static_cast<int>(std::max(1, 5 * FDistancePx + FPageWidthPx) * rx));
  SetVertPosition(static_cast<int>(std::max(1, 5 * FDistancePx + FPageHeightPx) * ry));
  // Fires only when the clamped zoom differs from the old one.
  if (OnZoomChange) OnZoomChange(this);
}

void TMPrintPreview::SetDistance(int value)
{
  value = std::clamp(value, 0, 100);
  if (value == FDistance) return;
  FDistance = value;
  Recalculate();
}

void TMPrintPreview::SetFactor(int value)
{
  value = std::clamp(value, 0, 99);
  if (value == FFactor) return;
  FFactor = value;
  Recalculate();
}

// One column for the main page plus one for each sub-page of the widest page; the height has one
// row per page, and FPageCount is at least 1, so even an empty preview has one slot.
int TMPrintPreview::GetTotalWidth() { return (FMaxSubpageCount + 1) * SlotWidth(); }
int TMPrintPreview::GetTotalHeight() { return FPageCount * SlotHeight(); }

void TMPrintPreview::Recalculate()
{
  // Pixels an inch at the current zoom: 96 at 150 per cent gives 144.
  FPPIX = ScreenPPI() * FZoom / 100;
  FPPIY = ScreenPPI() * FZoom / 100;
  // The gap scales with the zoom too: 10 at 150 per cent gives 15 pixels.
  FDistancePx = FDistance * FZoom / 100;
  FMaxSubpageCount = 0;
  if (!FDoc) {
    // Sizes here are in tenths of a millimetre (254 to the inch): at 96 pixels an inch and 100 per
    // cent the default sheet is 755 by 1084 pixels.
    FPageWidthPx = FPPIX * 2000 / 254;
    FPageHeightPx = FPPIY * 2870 / 254;
    FPageCount = 0;
  } else if (!FDoc->TextMode()) {
    FPageWidthPx = FDoc->PageWidth() * FPPIX / 254;
    FPageHeightPx = FDoc->PageHeight() * FPPIY / 254;
    FPageCount = FDoc->GetPageCount();
  } else {
    int cw, lh;
    CellSize(Font(), cw, lh);
    // A text page is measured in character cells of the control's font and then scaled; its width
    // uses the narrower of the normal and condensed line lengths.
    FPageHeightPx = FDoc->TextHeight() * lh * FZoom / 100;
    FPageWidthPx = std::min(FDoc->TextNormalWidth(), FDoc->TextCondensedWidth()) * cw * FZoom / 100;
    FPageCount = FDoc->GetPageCount();
    TBitmap bmp(1, 1);
    bmp.Canvas()->SetFont(Font());
    // The four font measures filled here are the ones PaintSlot later hands to the character maps'
    // Draw; FFactor is passed through.
    TMPrintCharMap::NegotiateFontSizes(bmp.Canvas(), FPageWidthPx, FPageHeightPx, FDoc->TextNormalWidth(),
                                       FDoc->TextCondensedWidth(), FDoc->TextHeight(), FNormalCharWidth,
                                       FNormalFontHeight, FCondensedCharWidth, FCondensedFontHeight, FFactor);
  }
  // The widest sub-page count over all pages sets the horizontal extent and the number of columns
  // Paint visits.
  if (FDoc)
    for (int i = 0; i < FDoc->GetPageCount(); ++i)
      FMaxSubpageCount = std::max(FMaxSubpageCount, FDoc->GetPages(i)->GetSubpageCount());
  // At least one row remains, so a missing or empty document still shows one blank sheet.
  FPageCount = std::max(1, FPageCount);
  // Without a window handle only the fields are updated. A nested call made while the range is
  // being set still recomputes sizes but skips CalcAutoRange and the repaint.
  if (HandleAllocated() && !FRecalculating) {
    FRecalculating = true;  // a bar coming or going resizes the control
    {
      // The flag drops again even if CalcAutoRange throws.
      auto Sprzatanie = ScopeExit([&] { FRecalculating = false; });
      CalcAutoRange();
    }
    Invalidate();
  }
}

// Feeds a scroll code to the bar as a scroll message would, so keys and the wheel use the bar's
// own stepping.
void TMPrintPreview::ScrollBy(TMControlScrollBar *bar, int code) { bar->ScrollMessage(code, 0); }

bool TMPrintPreview::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
  // When the base control takes the wheel event, nothing more happens here.
  if (TMAutoScrollingControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Each 120 units of delta is one notch; a delta smaller than 120 either way scrolls nothing, and
  // a positive delta scrolls up. The event is always reported as handled.
  const int notches = WheelDelta / 120;
  for (int i = 0; i < std::abs(notches); ++i) ScrollBy(VertScrollBar(), notches > 0 ? SB_LINEUP : SB_LINEDOWN);
  return true;
}

// Returns the zoom in per cent at which one slot fills size pixels, measured at 100 per cent and
// then scaled. For example, a width of 800 for a 2000-wide page at 96 dpi gives 755 + 50 = 805, so
// 800 * 100 / 805 = 99.
int TMPrintPreview::CalculateZoomForPage(int size, bool vertical)
{
  if (FDoc && FDoc->TextMode()) {
    int cw, lh;
    CellSize(Font(), cw, lh);
    // In text mode the slot is measured in font cells of the control's font rather than in tenths
    // of a millimetre.
    const int unit = vertical ? lh : cw;
    const int count = vertical ? FDoc->TextHeight() : std::min(FDoc->TextNormalWidth(), FDoc->TextCondensedWidth());
    return size * 100 / std::max(1, FDistance * 5 + unit * count);
  }
  const int dpi = ScreenPPI();
  const int extent = FDoc ? (vertical ? FDoc->PageHeight() : FDoc->PageWidth()) : (vertical ? 2870 : 2000);
  return size * 100 / std::max(1, extent * dpi / 254 + FDistance * 5);
}

// Row n starts at n slot heights; MoveToSubpage works the same way by columns, where column 0 is
// the main page.
void TMPrintPreview::MoveToPage(int n) { SetVertPosition(n * SlotHeight()); }
void TMPrintPreview::MoveToSubpage(int n) { SetHorzPosition(n * SlotWidth()); }

void TMPrintPreview::MoveByNPages(int n)
{
  // The move goes through the bar's page step, so it is animated by the
  // bar's smooth sub-steps; the bar keeps its own page step afterwards. A
  // step beyond the bar's 16 bits stops at their limit instead of wrapping.
  if (n == 0) return;
  TMControlScrollBar *bar = VertScrollBar();
  const uint16_t saved = bar->PageIncrement();
  // The step is n whole slots, computed in 64 bits. The sign of n picks only the direction, so -3
  // and 3 give the same step.
  const long long step = std::llabs(n) * (long long)(FPageHeightPx + 5 * FDistancePx);
  bar->SetPageIncrement(uint16_t(std::clamp(step, 0LL, 65535LL)));
  auto Sprzatanie = ScopeExit([&] { bar->SetPageIncrement(saved); });
  ScrollBy(bar, n < 0 ? SB_PAGEUP : SB_PAGEDOWN);
}

void TMPrintPreview::EndPrinting()
{
  // The sheets come back only when the last of any nested printing brackets closes.
  --FPrintingCount;
  if (FPrintingCount == 0) Invalidate();
}

// Finds the first and last rows that a client-height window starting at position really shows. A
// row whose visible part is no more than the margin and shadow at that edge does not count.
void TMPrintPreview::VerticalPositionToPageRange(int &first, int &last, int position) const
{
  const int sh = std::max(1, SlotHeight()), d = FDistancePx, height = ClientHeight();
  first = position / sh;
  last = (position + height) / sh;
  // The last row is dropped when only its top gap of 2d shows. Example: slot 1000, d 10, height
  // 500 and position 980 give rows 0 to 1; 1480 is not below 1020, so row 1 stays.
  if (first < last && position + height < last * sh + 2 * d) --last;
  // The first row is dropped when only its bottom 3d shows: in the same example, 970 < 980, so
  // first becomes 1.
  if (first < last && (first + 1) * sh - 3 * d < position) ++first;
  // Both are then kept inside the pages that exist.
  first = std::clamp(first, 0, FPageCount - 1);
  last = std::clamp(last, 0, FPageCount - 1);
}

bool TMPrintPreview::GetDrawRect(TRect &result, const TRect &rect, const TRect &clip)
{
  // The result is the intersection of the two rectangles; it is false when the intersection is
  // empty, so callers can skip drawing.
  result = TRect(std::max(rect.Left, clip.Left), std::max(rect.Top, clip.Top), std::min(rect.Right, clip.Right),
                 std::min(rect.Bottom, clip.Bottom));
  return result.Width() > 0 && result.Height() > 0;
}

void TMPrintPreview::PaintSlot(TMPrintPage *page, const TRect &slot, const TRect &clip, bool)
{
  TCanvas *c = Canvas();
  // A slot is d of gap at the left and top, a white sheet ending 2d before the right and bottom
  // edges, a shadow strip d wide offset by d to the right and below, and content inset 2d at the
  // left and top and 3d at the right and bottom.
  const int d = FDistancePx;
  TRect r;
  auto fill = [&](const TRect &part, TColor color) {
    if (!GetDrawRect(r, part, clip)) return;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(color);
    c->FillRect(r);
  };
  // Right shadow strip, from 2d below the top down to d above the bottom.
  fill(TRect(slot.Right - 2 * d, slot.Top + 2 * d, slot.Right - d, slot.Bottom - d), clBlack);
  fill(TRect(slot.Left + 2 * d, slot.Bottom - 2 * d, slot.Right - d, slot.Bottom - d), clBlack);
  fill(TRect(slot.Left + d, slot.Top + d, slot.Right - 2 * d, slot.Bottom - 2 * d), clWhite);
  // A null page leaves only the blank sheet; Paint uses this for the first slot of an empty
  // preview.
  if (!page) return;
  const TRect content(slot.Left + 2 * d, slot.Top + 2 * d, slot.Right - 3 * d, slot.Bottom - 3 * d);
  TRect visible;
  if (!GetDrawRect(visible, content, clip)) return;
  if (FDoc->TextMode()) {
    TRect nm, ng, cm, cg;
    // Both maps are sized only for the visible part of the content. When neither call reports
    // anything to draw, painting stops.
    const bool n = TMPrintCharMap::GetRequiredMapSize(nm, ng, visible, content, FDoc->TextNormalWidth(),
                                                      FDoc->TextHeight());
    const bool cd = TMPrintCharMap::GetRequiredMapSize(cm, cg, visible, content, FDoc->TextCondensedWidth(),
                                                       FDoc->TextHeight());
    if (!n && !cd) return;
    TMPrintCharMap normal(nm.Width(), nm.Height()), condensed(cm.Width(), cm.Height());
    c->SetFont(Font());
    // The offsets place the visible part inside the page. The two -1 values mean no paper-saving
    // cut, as in PaperSaving.
    page->TextPaint(&normal, &condensed, nm.Left, cm.Left, nm.Top, -1, -1);
    normal.Draw(c, ng, FNormalCharWidth, FNormalFontHeight, mpcPreview);
    condensed.Draw(c, cg, FCondensedCharWidth, FCondensedFontHeight, mpcPreview);
  } else {
    // The clip is narrowed to the visible content and restored by the scope guard, even if the
    // page's Paint throws.
    const TRect before = c->ClipRect();
    c->SetClipRect(visible);
    auto Sprzatanie = ScopeExit([&] { c->SetClipRect(before); });
    // The content origin is turned back from pixels to tenths of a millimetre: pixel * 254 / PPI.
    page->Paint(c, content.Left * 254 / std::max(1, FPPIX), content.Top * 254 / std::max(1, FPPIY), FPPIX, FPPIY,
                mpcPreview);
  }
}

void TMPrintPreview::Paint()
{
  TCanvas *c = Canvas();
  const TRect clip = c->ClipRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  // The whole clip is first filled with the control colour; while printing is in progress, that is
  // all that is drawn.
  c->FillRect(clip);
  if (FPrintingCount > 0) return;
  const int sw = SlotWidth(), sh = std::max(1, SlotHeight());
  const int hpos = HorzPosition(), vpos = VertPosition();
  // Row i0 is the row containing the scroll position, and each row's top is relative to the client
  // area. With slots of 1000 and position 2300, row 2 starts at -300.
  const int i0 = vpos / sh;
  for (int i = i0;; ++i) {
    const int top = (i - i0) * sh - vpos % sh;
    if (top > clip.Bottom) break;
    TMPrintPage *page = FDoc && i < FDoc->GetPageCount() ? FDoc->GetPages(i) : nullptr;
    // Past row 0, the first row without a page ends the loop; row 0 is visited even when there is
    // no document.
    if (!page && i > 0) break;
    // Column -1 is the main page and columns 0 and up are its sub-pages. Missing sub-pages leave
    // their slot unpainted, except the blank first slot of an empty preview.
    for (int j = -1; j < FMaxSubpageCount; ++j) {
      TMPrintPage *shown = page;
      if (j >= 0) shown = page && j < page->GetSubpageCount() ? page->GetSubpages(j) : nullptr;
      if (!shown && !(i == 0 && j == -1)) continue;
      const int left = (j + 1) * sw - hpos;
      PaintSlot(shown, TRect(left, top, left + sw, top + sh), clip, false);
    }
  }
}

void TMPrintPreview::KeyDown(WORD &Key, TShiftState Shift)
{
  // The base control sees every key first. Keys held with Shift or Alt get no preview action here.
  TMAutoScrollingControl::KeyDown(Key, Shift);
  if (Shift.Contains(ssShift) || Shift.Contains(ssAlt)) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
  // Numpad plus either lets OnSetNextZoom pick the next zoom or multiplies by 1.42, so 100 becomes
  // 142. Minus multiplies by 1/1.42, so 100 becomes 70.
  case VK_ADD:
    if (OnSetNextZoom) OnSetNextZoom(this, true);
    else SetZoom(static_cast<int>(FZoom * 1.42));
    return;
  case VK_SUBTRACT:
    if (OnSetNextZoom) OnSetNextZoom(this, false);
    else SetZoom(static_cast<int>(FZoom * 0.704225352112676));
    return;
  // Numpad star fits the page width. Numpad slash fits the whole page by taking the smaller of the
  // width and height zooms. Ctrl turns both off.
  case VK_MULTIPLY:
    if (!ctrl) SetZoom(CalculateZoomForPage(ClientWidth(), false));
    return;
  case VK_DIVIDE:
    if (!ctrl)
      SetZoom(std::min(CalculateZoomForPage(ClientWidth(), false), CalculateZoomForPage(ClientHeight(), true)));
    return;
  default: break;
  }
  // Without Ctrl: the arrows scroll by line, Home and End go to the horizontal edges, and Page Up
  // and Page Down move one page through MoveByNPages. With Ctrl: Page Up and Page Down go to the
  // top or bottom of the document, Home and End go to both edges, and the arrows scroll by the
  // bars' page steps.
  if (!ctrl) {
    switch (Key) {
    case VK_LEFT: ScrollBy(HorzScrollBar(), SB_LINEUP); break;
    case VK_RIGHT: ScrollBy(HorzScrollBar(), SB_LINEDOWN); break;
    case VK_UP: ScrollBy(VertScrollBar(), SB_LINEUP); break;
    case VK_DOWN: ScrollBy(VertScrollBar(), SB_LINEDOWN); break;
    case VK_HOME: ScrollBy(HorzScrollBar(), SB_TOP); break;
    case VK_END: ScrollBy(HorzScrollBar(), SB_BOTTOM); break;
    case VK_PRIOR: MoveByNPages(-1); break;
    case VK_NEXT: MoveByNPages(1); break;
    default: break;
    }
  } else {
    switch (Key) {
    case VK_PRIOR: ScrollBy(VertScrollBar(), SB_TOP); break;
    case VK_NEXT: ScrollBy(VertScrollBar(), SB_BOTTOM); break;
    case VK_HOME:
      ScrollBy(HorzScrollBar(), SB_TOP);
      ScrollBy(VertScrollBar(), SB_TOP);
      break;
    case VK_END:
      ScrollBy(HorzScrollBar(), SB_BOTTOM);
      ScrollBy(VertScrollBar(), SB_BOTTOM);
      break;
    case VK_LEFT: ScrollBy(HorzScrollBar(), SB_PAGEUP); break;
    case VK_RIGHT: ScrollBy(HorzScrollBar(), SB_PAGEDOWN); break;
    case VK_UP: ScrollBy(VertScrollBar(), SB_PAGEUP); break;
    case VK_DOWN: ScrollBy(VertScrollBar(), SB_PAGEDOWN); break;
    default: break;
    }
  }
}

void TMPrintPreview::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // A click gives the control focus so that later keys reach KeyDown.
  if (CanFocus()) SetFocus();
  TMAutoScrollingControl::MouseDown(Button, Shift, X, Y);
}

void TMPrintPreview::Resize()
{
  TMAutoScrollingControl::Resize();
  // The new client size changes the scroll ranges, so the sizes are recomputed after the base
  // control has resized.
  Recalculate();
}

void TMPrintPreview::FontChanged()
{
  // In text mode the slot sizes depend on the font, so they are recomputed before the base control
  // handles the change.
  Recalculate();
  TMAutoScrollingControl::FontChanged();
}
