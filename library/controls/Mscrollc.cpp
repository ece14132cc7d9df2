/*
 * Keeps a custom control's two scroll-bar objects in step with its window. Each bar subtracts the
 * visible extent from the content size (its range) to get a scrollable span, shows or hides the
 * window's bar to match, and pushes its look through the flat scroll bar API. The control routes
 * its own WM_HSCROLL and WM_VSCROLL to ScrollMessage, which moves the position in steps
 * (optionally split into timed sub-steps), scrolls or invalidates the picture, and reports both
 * positions through OnUpdatePosition. UpdateScrollBars recomputes both bars together.
 * FUpdatingScrollBars, FClientChanging and the FAutoRangeCount counter stop setters, resizes and
 * range recalculation from re-entering it.
 */
#include "library/controls/Mscrollc.h"

#include <algorithm>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/FlatSB.h"

// ---------------------------------------------------------------- TMControlScrollBar

TMControlScrollBar::TMControlScrollBar(TMAutoScrollingControl *AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind)
{
}

TMControlScrollBar::~TMControlScrollBar() = default;

void TMControlScrollBar::Assign(const TPersistent *Source)
{
  // Only another bar is copied field by field; anything else goes to the base Assign.
  const auto *src = dynamic_cast<const TMControlScrollBar *>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Visible and Position go through their setters so the window follows. The position is clamped
  // to this bar's current span, so a copied position beyond it comes out smaller.
  SetVisible(src->FVisible);
  FRange = src->FRange;
  SetPosition(src->FPosition);
  FIncrement = src->FIncrement;
}

void TMControlScrollBar::SetVisible(bool Value)
{
  // Every call re-runs the whole update, even when the value is unchanged.
  FVisible = Value;
  FControl->UpdateScrollBars();
}

// Out-of-range input is pinned rather than rejected: 15 becomes 10 and -1 becomes 0.
void TMControlScrollBar::SetLineDiv(int Value) { FLineDiv = std::clamp(Value, 0, 10); }

void TMControlScrollBar::SetSizeProperty(int &Field, int Value, int SystemMetric)
{
  Value = std::max(Value, 0);
  // A negative value counts as 0, so setting -5 when the field is already 0 does nothing.
  if (Value == Field) return;
  // The window keeps a size once given: 0 has to be sent as the system size.
  Field = Value > 0 ? Value : GetSystemMetrics(SystemMetric);
  FUpdateNeeded = true;
  // The window is sent the system size during the update below, and then the field is reset to
  // what was asked. With Value 0 the getter reads 0 again, and later updates send nothing because
  // SendAppearance skips sizes of 0. If the control has no handle yet, nothing is sent at all.
  auto Sprzatanie = ScopeExit([&] { Field = Value; });
  FControl->UpdateScrollBars();
}

void TMControlScrollBar::SetButtonSize(int Value)
{
  SetSizeProperty(FButtonSize, Value, FKind == sbHorizontal ? SM_CXHSCROLL : SM_CXVSCROLL);
}

void TMControlScrollBar::SetSize(int Value)
{
  SetSizeProperty(FSize, Value, FKind == sbHorizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

void TMControlScrollBar::SetThumbSize(int Value)
{
  SetSizeProperty(FThumbSize, Value, FKind == sbHorizontal ? SM_CXHTHUMB : SM_CYVTHUMB);
}

void TMControlScrollBar::SetColor(TColor Value)
{
  // An equal colour still goes through while ParentColor is on, so setting any colour explicitly
  // switches ParentColor off.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  FUpdateNeeded = true;
  FControl->UpdateScrollBars();
}

void TMControlScrollBar::SetParentColor(bool Value)
{
  // Returns early only when nothing would change: the same flag and, if it is on, the colour
  // already at the default.
  if (Value == FParentColor && (!Value || FColor == clBtnHighlight)) return;
  FParentColor = Value;
  // Switching ParentColor off keeps whatever colour is current.
  if (Value) FColor = clBtnHighlight;
  FUpdateNeeded = true;
  FControl->UpdateScrollBars();
}

void TMControlScrollBar::SetStyle(TScrollBarStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  FUpdateNeeded = true;
  FControl->UpdateScrollBars();
}

void TMControlScrollBar::SendAppearance()
{
  const HWND wnd = FControl->Handle();
  const bool horz = FKind == sbHorizontal;
  // Indexed in the order of TScrollBarStyle's values.
  static constexpr int modes[] = {FSB_REGULAR_MODE, FSB_ENCARTA_MODE, FSB_FLAT_MODE};
  // Only this first call may redraw, and only while FUpdateNeeded is set. The calls that follow
  // pass false.
  FlatSB_SetScrollProp(wnd, horz ? WSB_PROP_HSTYLE : WSB_PROP_VSTYLE, modes[FStyle], FUpdateNeeded);
  // Sizes of 0 are not sent and leave the window's current size in place; the colour is sent every
  // time.
  if (FButtonSize > 0) FlatSB_SetScrollProp(wnd, horz ? WSB_PROP_CXHSCROLL : WSB_PROP_CYVSCROLL, FButtonSize, false);
  if (FThumbSize > 0) FlatSB_SetScrollProp(wnd, horz ? WSB_PROP_CXHTHUMB : WSB_PROP_CYVTHUMB, FThumbSize, false);
  if (FSize > 0) FlatSB_SetScrollProp(wnd, horz ? WSB_PROP_CYHSCROLL : WSB_PROP_CXVSCROLL, FSize, false);
  FlatSB_SetScrollProp(wnd, horz ? WSB_PROP_HBKGCOLOR : WSB_PROP_VBKGCOLOR, ColorToRGB(FColor), false);
  FUpdateNeeded = false;
}

void TMControlScrollBar::CalcAutoRange()
{
  // The range is the content size in the bar's direction. GetTotalWidth and GetTotalHeight are
  // never smaller than the client size.
  DoSetRange(FKind == sbVertical ? FControl->GetTotalHeight() : FControl->GetTotalWidth());
}

void TMControlScrollBar::DoSetRange(int Value)
{
  // A negative range is stored as 0. Every range change triggers an update.
  FRange = std::max(Value, 0);
  FControl->UpdateScrollBars();
}

int TMControlScrollBar::ControlSize(bool ControlBar, bool AssumeBar) const
{
  // The window's own extent, as if neither bar showed.
  const TScrollStyle shown = FControl->ScrollBars();
  const int barV = shown == ssVertical || shown == ssBoth ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const int barH = shown == ssHorizontal || shown == ssBoth ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  int size = FKind == sbVertical ? FControl->ClientHeight() : FControl->ClientWidth();
  // ControlBar returns the client extent as it is now. Otherwise AssumeBar decides whether the
  // other bar's thickness counts. For example, take a vertical bar with client height 200, the
  // horizontal bar shown, and a thickness of 17: (false,false) gives 217, (false,true) gives 200,
  // and (true,any) gives 200.
  if (ControlBar) return size;
  const bool otherShown = FKind == sbVertical ? barH > 0 : barV > 0;
  const int thickness = FKind == sbVertical ? GetSystemMetrics(SM_CYHSCROLL) : GetSystemMetrics(SM_CXVSCROLL);
  if (AssumeBar && !otherShown) return size - thickness;
  if (!AssumeBar && otherShown) return size + thickness;
  return size;
}

bool TMControlScrollBar::IsScrollBarVisible() const
{
  const TScrollStyle s = FControl->ScrollBars();
  // Both the bar's own Visible flag and the window's current style must allow it.
  return FVisible && (FKind == sbVertical ? s == ssVertical || s == ssBoth : s == ssHorizontal || s == ssBoth);
}

void TMControlScrollBar::Update(bool ControlBar, bool AssumeBar)
{
  FCalcRange = 0;
  // The span is the range minus the visible extent, never below 0, and 0 for a disabled bar. For
  // example, range 500 with extent 200 gives 300.
  if (FVisible) FCalcRange = std::max(0, FRange - ControlSize(ControlBar, AssumeBar));
  // The window shows this bar exactly while there is something to scroll.
  const bool show = FCalcRange > 0;
  const TScrollStyle s = FControl->ScrollBars();
  // The style is rebuilt with only this bar's flag changed, so the other bar's state survives.
  bool h = s == ssHorizontal || s == ssBoth, v = s == ssVertical || s == ssBoth;
  (FKind == sbVertical ? v : h) = show;
  const TScrollStyle want = h && v ? ssBoth : h ? ssHorizontal : v ? ssVertical : ssNone;
  // Changing the style changes the client area. UpdateScrollBars detects this afterwards by
  // comparing sizes.
  if (want != s) FControl->SetScrollBars(want);
  const int bar = FKind == sbVertical ? SB_VERT : SB_HORZ;
  // The page is one more than the visible extent, so the thumb is sized in proportion to what
  // shows.
  const int page = ControlSize(ControlBar, AssumeBar) + 1;
  SendAppearance();
  FControl->SetScrollRange(bar, 0, FCalcRange > 0 ? FRange : 0, page);
  FControl->SetScrollPos(bar, FPosition);
  // Re-applies the current position so it is re-clamped to the new span. If the span shrank, the
  // picture scrolls back accordingly.
  SetPosition(FPosition);
  // Steps come from the current client extent and override SetPageIncrement and copied increments.
  // For example, client 200 gives a page of 180 and a line of 20.
  FPageIncrement = uint16_t(ControlSize(true, false) * 9 / 10);
  FIncrement = uint16_t(FPageIncrement / 9);
}

void TMControlScrollBar::SetPosition(int Value)
{
  // Clamped to 0..span. For example, with a span of 300, 350 becomes 300.
  Value = std::clamp(Value, 0, std::max(0, FCalcRange));
  if (Value != FPosition) {
    const int old = FPosition;
    FPosition = Value;
    if (FControl->CanScrollControlImage()) {
      // ScrollWindow moves the picture by old minus new. For example, going from 100 to 130 shifts
      // it 30 pixels up or left.
      if (FKind == sbHorizontal)
        ScrollWindow(FControl->Handle(), old - Value, 0, nullptr, nullptr);
      else
        ScrollWindow(FControl->Handle(), 0, old - Value, nullptr, nullptr);
    } else {
      FControl->Invalidate();
    }
  }
  const int bar = FKind == sbVertical ? SB_VERT : SB_HORZ;
  // Even an unchanged position resyncs the window's thumb and is reported.
  if (FControl->ScrollPos(bar) != FPosition) FControl->SetScrollPos(bar, FPosition);
  FControl->UpdatePosition();
}

void TMControlScrollBar::Step(int Delta) { SetPosition(FPosition + Delta); }

void TMControlScrollBar::ScrollMessage(int Code, int Pos)
{
  const bool line = Code == SB_LINEUP || Code == SB_LINEDOWN;
  const bool page = Code == SB_PAGEUP || Code == SB_PAGEDOWN;
  // Smooth mode splits a line step into FLineDiv sub-steps and a page step into three times as
  // many. For example, a line of 22 with LineDiv 4 moves 5 four times and then the remaining 2.
  if (FLineDiv > 0 && (line || page)) {
    const int steps = line ? FLineDiv : 3 * FLineDiv;
    const int total = line ? FIncrement : FPageIncrement;
    const int sign = Code == SB_LINEUP || Code == SB_PAGEUP ? -1 : 1;
    uint32_t last = 0;
    for (int i = 0; i < steps; ++i) {
      if (i > 0) {
        // The thread sleeps so that each sub-step starts at least Delay ms after the previous one.
        // Unsigned subtraction keeps the difference correct when the tick count wraps.
        const uint32_t passed = GetTickCount() - last;
        if (passed < Delay) Sleep(Delay - passed);
      }
      last = GetTickCount();
      Step(sign * (total / steps));
      // Each sub-step is painted right away so the motion shows; the whole loop blocks the thread.
      FControl->Repaint();
    }
    if (total % steps >= 1) Step(sign * (total % steps));
    return;
  }
  switch (Code) {
  case SB_LINEUP: Step(-FIncrement); break;
  case SB_LINEDOWN: Step(FIncrement); break;
  case SB_PAGEUP: Step(-FPageIncrement); break;
  case SB_PAGEDOWN: Step(FPageIncrement); break;
  case SB_THUMBPOSITION: SetPosition(Pos); break;
  case SB_THUMBTRACK:
    // With Tracking the content follows the thumb live. Otherwise the drag is only reported
    // through TrackPosition, and the move happens on SB_THUMBPOSITION.
    if (Tracking)
      SetPosition(Pos);
    else
      FControl->TrackPosition(FKind, Pos);
    break;
  case SB_TOP: SetPosition(0); break;
  // The bottom position is the span itself, the largest position allowed.
  case SB_BOTTOM: SetPosition(FCalcRange); break;
  default: break;
  }
}

// ---------------------------------------------------------------- TMAutoScrollingControl

TMAutoScrollingControl::TMAutoScrollingControl(TComponent *AOwner)
    : TCustomControl(AOwner), FHorz(std::make_unique<TMControlScrollBar>(this, sbHorizontal)),
      FVert(std::make_unique<TMControlScrollBar>(this, sbVertical))
{
}

TMAutoScrollingControl::~TMAutoScrollingControl()
{
  // Any UpdateScrollBars reached while the bars are being destroyed returns at once.
  FUpdatingScrollBars = true;
  FVert.reset();
  FHorz.reset();
}

void TMAutoScrollingControl::CalcAutoRange()
{
  // Skipped while DisableAutoRange or Resize holds the counter above zero.
  if (FAutoRangeCount > 0) return;
  FHorz->CalcAutoRange();
  FVert->CalcAutoRange();
}

void TMAutoScrollingControl::EnableAutoRange()
{
  if (FAutoRangeCount <= 0) return;
  // Only the call that brings the counter back to 0 recalculates, and only if either bar is
  // enabled. Surplus calls at 0 are ignored.
  if (--FAutoRangeCount == 0 && (FHorz->Visible() || FVert->Visible())) CalcAutoRange();
}

void TMAutoScrollingControl::UpdatePosition()
{
  // Stays silent once either bar is gone during destruction.
  if (OnUpdatePosition && FHorz && FVert) OnUpdatePosition(this, FHorz->Position(), FVert->Position());
}

void TMAutoScrollingControl::TrackPosition(TScrollBarKind Kind, int Position)
{
  if (!OnTrackPosition) return;
  // The dragged value takes the place of this axis's position; the other axis reports its stored
  // position.
  if (Kind == sbHorizontal)
    OnTrackPosition(this, Position, FVert->Position());
  else
    OnTrackPosition(this, FHorz->Position(), Position);
}

void TMAutoScrollingControl::UpdateScrollBars()
{
  // Skipped while already updating, before a window exists, or during destruction.
  if (FUpdatingScrollBars || !HandleAllocated() || !FHorz || !FVert) return;
  const TScrollStyle before = ScrollBars();
  const int width = ClientWidth(), height = ClientHeight();
  FUpdatingScrollBars = true;
  {
    auto Sprzatanie = ScopeExit([&] { FUpdatingScrollBars = false; });
    // The bar whose content overflows decides the order. For example, if the vertical content is
    // too tall, the horizontal bar is sized as if the vertical bar were shown. The vertical bar
    // then uses the real client height, which already reflects whether the horizontal bar
    // appeared. With no overflow, the vertical bar assumes no horizontal bar.
    if (FVert->NeedsScrollBarVisible()) {
      FHorz->Update(false, true);
      FVert->Update(true, false);
    } else if (FHorz->NeedsScrollBarVisible()) {
      FVert->Update(false, true);
      FHorz->Update(true, false);
    } else {
      FVert->Update(false, false);
      FHorz->Update(true, false);
    }
  }
  // A bar that came, went or changed its thickness changed the client area,
  // as a resize does.
  const bool changed = ScrollBars() != before || ClientWidth() != width || ClientHeight() != height;
  // FClientChanging stops Resize, which calls UpdateScrollBars, from triggering a nested Resize.
  if (changed && !FClientChanging) {
    FClientChanging = true;
    auto Sprzatanie = ScopeExit([&] { FClientChanging = false; });
    Resize();
  }
  UpdatePosition();
}

void TMAutoScrollingControl::CreateWnd()
{
  TCustomControl::CreateWnd();
  // Flat scroll bars are set up on each new handle before the first update sends their properties.
  InitializeFlatSB(Handle());
  UpdateScrollBars();
}

void TMAutoScrollingControl::Resize()
{
  // The counter suppresses CalcAutoRange from resize handlers while the base Resize runs.
  ++FAutoRangeCount;
  {
    auto Sprzatanie = ScopeExit([&] { --FAutoRangeCount; });
    TCustomControl::Resize();
  }
  if (!FHorz || !FVert) return;
  const bool saved = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  {
    // The ranges are recomputed with updates blocked, so each DoSetRange is a no-op. A single
    // UpdateScrollBars follows if any bar is enabled.
    auto Sprzatanie = ScopeExit([&] { FUpdatingScrollBars = saved; });
    CalcAutoRange();
  }
  if (FHorz->Visible() || FVert->Visible()) UpdateScrollBars();
}

void TMAutoScrollingControl::Dispatch(TMessage &Message)
{
  // Only the window's own bars send LParam 0; a child scroll-bar control sends its handle and goes
  // to default handling.
  if ((Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) && Message.LParam == 0) {
    TMControlScrollBar *bar = Message.Msg == WM_HSCROLL ? FHorz.get() : FVert.get();
    if (bar && bar->Visible()) {
      const int code = int(Message.WParam & 0xFFFF);
      // The 16-bit thumb position, or the whole track position past its range.
      int pos = int(int16_t((Message.WParam >> 16) & 0xFFFF));
      // Spans over 32767 read the high word unsigned. For example, 0x9C40 becomes 40000 rather
      // than -25536.
      if (bar->CalcRange() > 32767) pos = int(Message.WParam >> 16);
      bar->ScrollMessage(code, pos);
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

void TMAutoScrollingControl::AutoScrollInView(const TRect &R)
{
  if (R.Width() > 0 && R.Height() > 0) ScrollInView(R);
}

void TMAutoScrollingControl::ScrollInView(const TRect &R)
{
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // The target rectangle is converted to window coordinates and grown by the margins. For example,
  // Left 50 with margin 5 at position 100 gives -55, so the position becomes 45.
  TRect r(R.Left - FHorz->Margin - FHorz->Position(), R.Top - FVert->Margin - FVert->Position(),
          R.Right + FHorz->Margin - FHorz->Position(), R.Bottom + FVert->Margin - FVert->Position());
  if (r.Left < 0) {
    FHorz->SetPosition(FHorz->Position() + r.Left);
  } else if (r.Right > ClientWidth()) {
    // When the target is wider than the window, it is aligned by its left edge.
    if (r.Right - r.Left > ClientWidth()) r.Right = r.Left + ClientWidth();
    FHorz->SetPosition(FHorz->Position() + r.Right - ClientWidth());
  }
  if (r.Top < 0) {
    FVert->SetPosition(FVert->Position() + r.Top);
  } else if (r.Bottom > ClientHeight()) {
    if (r.Bottom - r.Top > ClientHeight()) r.Bottom = r.Top + ClientHeight();
    FVert->SetPosition(FVert->Position() + r.Bottom - ClientHeight());
  }
}
