/*
 * Draws a row of header buttons on a custom control and turns mouse input into width tracking,
 * clicks and drag reordering, then maps those buttons back to the sections of a header's
 * collection. TMHeaderControl keeps a vector of items whose widths, summed left to right, give
 * every button's position, and whose Text holds the collection index of the section shown. A left
 * press on a divider starts tracking, elsewhere it presses a button and may start a drag; moves
 * update the width or the drag position; the release settles it and fires the control's callbacks.
 * TMHeader owns the inner control, wires those callbacks to its HCtrl handlers, rebuilds the items
 * in RedrawSection and turns inner indexes into sections through InnerSection.
 */
#include "library/controls/Umheader.h"

#include <algorithm>

#include "library/controls/Mwallpap.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ImgList.h"

// ===========================================================================
// TMHeaderControl

TMHeaderControl::TMHeaderControl(TComponent *owner) : TCustomControl(owner)
{
  FColor = clBtnFace;
  FParentColor = false;
}

// The left edge is the sum of the widths before k. With widths 50 and 80, k = 1 gives 50..130. A k
// past the end gives a zero-width rect at the total width, and a negative k gives one at 0.
TRect TMHeaderControl::SectionRect(int k) const
{
  int x = 0;
  for (int i = 0; i < k && i < static_cast<int>(Sections.size()); ++i) x += Sections[static_cast<size_t>(i)].Width;
  const int w = k >= 0 && k < static_cast<int>(Sections.size()) ? Sections[static_cast<size_t>(k)].Width : 0;
  return TRect(x, 0, x + w, ClientHeight());
}

// Walks the cumulative right edges and hits when x lies in the six-pixel band [right - 3, right +
// 3). With widths 50 and 80, any x from 47 to 52 gives 0, and 127 to 132 gives 1.
int TMHeaderControl::DividerAt(int x) const
{
  int right = 0, found = -1;
  for (int k = 0; k < static_cast<int>(Sections.size()); ++k) {
    right += Sections[static_cast<size_t>(k)].Width;
    if (x >= right - 3 && x < right + 3) found = k;  // the last one wins where dividers meet
  }
  return found;
}

// Intervals are half-open, so an x on a boundary belongs to the button on its right. A zero-width
// button never matches, and x before 0 or past the total width gives -1.
int TMHeaderControl::SectionAt(int x) const
{
  int left = 0;
  for (int k = 0; k < static_cast<int>(Sections.size()); ++k) {
    const int w = Sections[static_cast<size_t>(k)].Width;
    if (x >= left && x < left + w) return k;
    left += w;
  }
  return -1;
}

// A pressed frame draws only the shadow on the left and top, so the button looks sunken. A raised
// one draws light top-left and shadow bottom-right; when Flat, the light edge takes the face
// colour, so only the shadow shows.
void TMHeaderControl::DrawFrame(const TRect &r, bool pressed)
{
  TCanvas *c = Canvas();
  if (r.IsEmpty()) return;
  const TColor light = Flat ? clBtnFace : clBtnHighlight;
  auto line = [&](int x0, int y0, int x1, int y1, TColor color) {
    c->Pen()->SetColor(color);
    c->MoveTo(x0, y0);
    c->LineTo(x1, y1);
  };
  if (pressed) {
    line(r.Left, r.Bottom - 1, r.Left, r.Top, clBtnShadow);
    line(r.Left, r.Top, r.Right, r.Top, clBtnShadow);
    return;
  }
  line(r.Left, r.Bottom - 1, r.Left, r.Top, light);
  line(r.Left, r.Top, r.Right - 1, r.Top, light);
  line(r.Right - 1, r.Top, r.Right - 1, r.Bottom, clBtnShadow);
  line(r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1, clBtnShadow);
}

// The face is filled first, then each button. The owner callback paints a button's content before
// DrawFrame, so the frame always lies on top. The loop stops once a button reaches the client
// width.
void TMHeaderControl::Paint()
{
  TCanvas *c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
  int right = 0;
  for (int k = 0; k < static_cast<int>(Sections.size()) && right < ClientWidth(); ++k) {
    TRect r = SectionRect(k);
    right = r.Right;
    // A button looks pressed only if it allows clicks and the control is not Flat.
    const bool pressed = k == FPressed && Sections[static_cast<size_t>(k)].AllowClick && !Flat;
    // The font is reset before every button, because the callback may change it.
    c->Font()->Assign(Font());
    if (OnDrawSection) OnDrawSection(c, k, r, pressed);
    DrawFrame(r, pressed);
  }
  // Space right of the last button is drawn as an empty raised button.
  if (right < ClientWidth()) DrawFrame(TRect(right, 0, ClientWidth(), ClientHeight()), false);
  // Drag feedback appears only once the mouse has moved far enough to set FDragging.
  if (FDragging && FDragFrom >= 0) {
    const int to = SectionAt(FDragX);
    if (FullDrag) {
      // The dragged button follows the mouse.
      TRect r = SectionRect(FDragFrom);
      // The button shifts by the mouse's travel: pressed at 60 and now at 100, it is drawn 40
      // pixels right.
      OffsetRect(r, FDragX - FPressX, 0);
      if (OnDrawSection) OnDrawSection(c, FDragFrom, r, true);
      DrawFrame(r, true);
    } else if (to >= 0) {
      TRect r = SectionRect(to);
      // Dropping rightwards marks the target's right edge, leftwards its left edge: the place the
      // moved item takes after MouseUp's erase and insert.
      const int x = to > FDragFrom ? r.Right - 2 : r.Left;
      c->Brush()->SetColor(clBtnText);
      c->FillRect(TRect(x, 0, x + 2, ClientHeight()));
    }
  }
}

// A divider wins over a press of the button under it. Mouse capture keeps moves and the release
// coming even outside the control.
void TMHeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft) {
    const int divider = DividerAt(X);
    if (divider >= 0) {
      FTracking = divider;
      FTrackStartX = X;
      FTrackStartWidth = Sections[static_cast<size_t>(divider)].Width;
      SetMouseCapture(true);
      if (OnSectionTrack) OnSectionTrack(divider, FTrackStartWidth, tsTrackBegin);
    } else {
      // Past the last button this is -1, so no drag can start.
      FPressed = SectionAt(X);
      FDragFrom = DragReorder ? FPressed : -1;
      FPressX = FDragX = X;
      SetMouseCapture(true);
      Invalidate();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TMHeaderControl::MouseMove(TShiftState Shift, int X, int Y)
{
  if (FTracking >= 0) {
    TItem &item = Sections[static_cast<size_t>(FTracking)];
    // The new width is the start width plus the mouse's travel. Started at 80 with the press at
    // 130, moving to 100 gives 50, then clamped to the item's limits. std::clamp needs MinWidth <=
    // MaxWidth.
    item.Width = std::clamp(FTrackStartWidth + X - FTrackStartX, item.MinWidth, item.MaxWidth);
    if (OnSectionTrack) OnSectionTrack(FTracking, item.Width, tsTrackMove);
    Invalidate();
  } else if (FDragFrom >= 0) {
    // A drag starts only after more than 4 pixels of horizontal travel, so an ordinary click never
    // reorders.
    if (!FDragging && std::abs(X - FPressX) > 4) FDragging = true;
    FDragX = X;
    if (FDragging) Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TMHeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (FTracking >= 0 && Button == mbLeft) {
    const int k = FTracking;
    FTracking = -1;
    SetMouseCapture(false);
    TItem &item = Sections[static_cast<size_t>(k)];
    // The width is taken again from the release point rather than the last move, so the final
    // width matches where the mouse let go.
    item.Width = std::clamp(FTrackStartWidth + X - FTrackStartX, item.MinWidth, item.MaxWidth);
    if (OnSectionTrack) OnSectionTrack(k, item.Width, tsTrackEnd);
    // Resize is reported after the track end, with the width already stored.
    if (OnSectionResize) OnSectionResize(k);
    Invalidate();
  } else if (Button == mbLeft) {
    SetMouseCapture(false);
    const int from = FDragFrom, to = SectionAt(X);
    const bool dragged = FDragging;
    FDragging = false;
    FDragFrom = -1;
    FPressed = -1;
    Invalidate();
    if (dragged && from >= 0 && to >= 0 && to != from) {
      bool allow = true;
      if (OnSectionDrag) OnSectionDrag(from, to, allow);
      if (allow) {
        // The item is copied before erase, and to counts positions in the shortened vector: moving
        // 0 to 2 in [A, B, C] gives [B, C, A].
        TItem moved = Sections[static_cast<size_t>(from)];
        Sections.erase(Sections.begin() + from);
        Sections.insert(Sections.begin() + to, moved);
        if (OnSectionEndDrag) OnSectionEndDrag();
      }
    }
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ===========================================================================
// TMHeader

TMHeader::TMHeader(TComponent *owner) : TMCustomHeader(owner)
{
  // The inner control is owned and parented by the header. Its callbacks capture this, so they
  // must not outlive the header.
  FInner = new TMHeaderControl(this);
  FInner->SetParent(this);
  FInner->OnSectionResize = [this](int k) { HCtrlSectionResize(k); };
  FInner->OnMouseDown = [this](TObject *, TMouseButton b, TShiftState s, int x, int y) { HCtrlMouseDown(b, s, x, y); };
  FInner->OnMouseUp = [this](TObject *, TMouseButton b, TShiftState s, int x, int y) { HCtrlMouseUp(b, s, x, y); };
  FInner->OnSectionDrag = [this](int from, int to, bool &allow) { HCtrlSectionDrag(from, to, allow); };
  FInner->OnSectionEndDrag = [this] { HCtrlSectionEndDrag(); };
  FInner->OnSectionTrack = [this](int k, int w, TMSectionTrackState s) { HCtrlSectionTrack(k, w, s); };
  FInner->OnDrawSection = [this](TCanvas *c, int k, const TRect &r, bool p) { HCtrlDrawSection(c, k, r, p); };
  FInner->SetParentFont(true);
  SetAlign(alTop);
  // What follows construction: lay the sections out, then let the automatic
  // height take effect.
  SectionChanged(-1);
  SetBounds(Left(), Top(), Width(), Height());
}

// The callbacks are cleared and FInner nulled before the delete. Anything reached while the inner
// control is destroyed then finds no inner control, since SetBounds and RedrawSection return early
// on a null FInner.
TMHeader::~TMHeader()
{
  SetWallpaper(nullptr);
  FInner->OnSectionResize = nullptr;
  FInner->OnMouseDown = nullptr;
  FInner->OnMouseUp = nullptr;
  FInner->OnSectionDrag = nullptr;
  FInner->OnSectionEndDrag = nullptr;
  FInner->OnSectionTrack = nullptr;
  FInner->OnDrawSection = nullptr;
  TMHeaderControl *inner = FInner;
  FInner = nullptr;
  delete inner;
  ReleaseSlaves();
}

// Setting the same wallpaper again returns at once, so a control is never registered twice. The
// old wallpaper is unregistered before the new one registers this control with a detach callback.
void TMHeader::SetWallpaper(TMWallpaper *w)
{
  if (w == FWallpaper) return;
  if (FWallpaper) FWallpaper->UnregisterControl(this);
  FWallpaper = w;
  if (w) w->RegisterControl(this, [this](TMWallpaper *x) { WallpaperDetach(x); });
  if (FInner) FInner->Invalidate();
}

// Called back by a wallpaper. The current one is cleared through SetWallpaper; any other is only
// told to forget this control.
void TMHeader::WallpaperDetach(TMWallpaper *w)
{
  if (w == FWallpaper)
    SetWallpaper(nullptr);
  else if (w)
    w->UnregisterControl(this);
}

void TMHeader::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  const int oldLeft = Left(), oldWidth = Width();
  if (AutoHeight()) {
    TBitmap memory(1, 1);
    memory.Canvas()->Font()->Assign(Font());
    // The auto height is the font's "Wg" height plus 4 pixels, measured on a 1x1 scratch bitmap.
    AHeight = memory.Canvas()->TextHeight("Wg") + 4;
  }
  // An unaligned header sharing its linked header's parent takes that header's left edge.
  if (TMCustomHeader *h = Header(); h && Align() == alNone && h->Parent() == Parent()) ALeft = h->Left();
  // Moving changes which part of a form-positioned wallpaper shows behind the buttons, so those
  // buttons must repaint.
  const bool repaintWallpaper =
      (ALeft != Left() || ATop != Top()) && FWallpaper && FWallpaper->FormPosition();
  TMCustomHeader::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FInner || FApplyingBounds) return;
  // SectionChanged can lead back into RedrawSection, which calls SetBounds. The flag stops that
  // loop, and RedrawSection checks it too.
  FApplyingBounds = true;
  {
    // The guard clears the flag even if the layout below throws.
    auto Sprzatanie = ScopeExit([&] { FApplyingBounds = false; });
    const int offset = GetSectionPositions(0);
    FInner->SetBounds(offset, 0, Width() - offset, Height());
    if (Left() != oldLeft || Width() != oldWidth) SectionChanged(-1);
  }
  if (repaintWallpaper) FInner->Invalidate();
}

void TMHeader::FontChanged()
{
  TMCustomHeader::FontChanged();
  SetBounds(Left(), Top(), Width(), Height());  // the automatic height follows the font
  // Titles fitted before the header took its window's font are measured again.
  if (FFitsTitles) FitTitles();
}

// The item's text is parsed back to a collection index. Unreadable text gives -1, and both it and
// an index outside the collection give null.
TMSection *TMHeader::InnerSection(int k) const
{
  if (!FInner || k < 0 || k >= static_cast<int>(FInner->Sections.size())) return nullptr;
  const int index = StrToIntDef(Trim(FInner->Sections[static_cast<size_t>(k)].Text), -1);
  return index >= 0 && index < Sections()->Count() ? Sections()->GetSections(index) : nullptr;
}

// An index of -1 means a full update, which also copies the drag and Flat settings. A change in
// the number of active sections forces a full rebuild of the items, whatever index was asked.
void TMHeader::RedrawSection(int index)
{
  if (!FInner) return;
  if (index == -1) {
    FInner->Flat = Flat();
    FInner->DragReorder = DragReorder();
    FInner->FullDrag = FullDrag();
  }
  const int active = GetActiveSectionCount();
  if (active != static_cast<int>(FInner->Sections.size())) {
    index = -1;
    FInner->Sections.clear();
    for (int k = 0; k < active; ++k) {
      TMHeaderControl::TItem item;
      item.Text = IntToStr(GetActiveSectionIndexes(k));
      FInner->Sections.push_back(item);
    }
  }
  for (int k = 0; k < active; ++k) {
    const int collectionIndex = GetActiveSectionIndexes(k);
    // A single-section update touches only the item showing that collection index.
    if (index != -1 && collectionIndex != index) continue;
    TMSection *section = Sections()->GetSections(collectionIndex);
    TMHeaderControl::TItem &item = FInner->Sections[static_cast<size_t>(k)];
    item.AllowClick = section->AllowClick();
    // The limits follow also a change of this section alone, so that dragging
    // a divider can never leave them.
    item.MinWidth = std::min(section->GetRealSize(), section->MinSize());
    item.MaxWidth = section->MaxSize();
    // Only a full update resets the text and width, so a single-section change keeps a width the
    // user dragged.
    if (index == -1) {
      item.Text = IntToStr(collectionIndex);
      const int real = section->GetRealSize();
      item.MaxWidth = std::max(item.MaxWidth, section->MaxSize());
      item.MinWidth = std::min(real, section->MinSize());
      item.MaxWidth = section->MaxSize();
      item.Width = real;
    }
  }
  // After a full update the inner control is laid out again, unless this already runs inside
  // SetBounds.
  if (index == -1 && !FApplyingBounds) SetBounds(Left(), Top(), Width(), Height());
  FInner->Invalidate();
}

void TMHeader::HCtrlSectionResize(int k)
{
  // k is the inner position, turned into the collection index before the section is resized.
  const int index = GetActiveSectionIndexes(k);
  if (index >= 0) DoSectionResize(index, FInner->Sections[static_cast<size_t>(k)].Width);
}

void TMHeader::HCtrlSectionTrack(int k, int width, TMSectionTrackState state)
{
  if (!OnSectionTrack) return;
  if (TMSection *section = InnerSection(k)) OnSectionTrack(this, section, width, state);
}

void TMHeader::HCtrlMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
  // Either button moves focus to the linked control. The press point is kept for MouseUp's click
  // test.
  if ((Button == mbLeft || Button == mbRight) && FocusControl() && FocusControl()->CanFocus())
    FocusControl()->SetFocus();
  FPressX = X;
  FPressY = Y;
}

void TMHeader::HCtrlMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (!OnSectionClick) return;
  // A click counts only between the top and bottom two pixels of the inner control, with at most 3
  // pixels of vertical travel.
  if (Y <= 1 || Y > FInner->Height() - 2 || std::abs(Y - FPressY) > 3) return;
  // Inner coordinates are shifted into the header's: with the inner left at 20, a press at X 35 is
  // looked up at 55.
  const int left = FInner->Left();
  TMSection *pressed = PositionToSection(left + FPressX);
  TMSection *released = PositionToSection(left + X);
  if (!pressed || pressed != released) return;
  OnSectionClick(this, released, Button, Shift);
}

void TMHeader::HCtrlSectionDrag(int from, int to, bool &allow)
{
  if (!OnSectionDrag) return;
  TMSection *a = InnerSection(from), *b = InnerSection(to);
  if (a && b) OnSectionDrag(this, a, b, allow);
}

void TMHeader::HCtrlSectionEndDrag()
{
  // The inner buttons stand in the dropped order; the active sections take
  // it, inactive ones keep their places.
  std::vector<TMSection *> dropped;
  for (int k = 0; k < static_cast<int>(FInner->Sections.size()); ++k)
    if (TMSection *s = InnerSection(k)) dropped.push_back(s);
  std::vector<TMSection *> target;
  size_t next = 0;
  for (int i = 0; i < Sections()->Count(); ++i) {
    TMSection *s = Sections()->GetSections(i);
    // Active places take the dropped order, inactive ones stay put. Sections [A active, B
    // inactive, C active] dropped as [C, A] become [C, B, A].
    target.push_back(s->Active() && next < dropped.size() ? dropped[next++] : s);
  }
  {
    // The guard batches the SetIndex calls into one update of the collection.
    TUpdateGuard Aktualizacja(Sections());
    for (size_t i = 0; i < target.size(); ++i) target[i]->SetIndex(static_cast<int>(i));
  }
  if (OnSectionEndDrag) OnSectionEndDrag(this);
}

void TMHeader::HCtrlDrawSection(TCanvas *canvas, int k, const TRect &rect, bool pressed)
{
  TMSection *section = InnerSection(k);
  if (!section) return;
  canvas->Font()->Assign(FInner->Font());
  // The user's OnDrawSection paints after the default drawing, so it can draw over it; owner-draw
  // sections get only the callback.
  if (!section->OwnerDraw()) DefaultDrawSection(canvas, section, rect, pressed);
  if (OnDrawSection) OnDrawSection(this, section, canvas, rect, pressed);
}

// As DefaultDrawSection lays the button out: images, title, two pixels of frame each side.
int TMHeader::TitleRoomNeeded(TMSection *Section, TCanvas *Canvas) const
{
  // A title of width 60 with one 16-pixel image needs 60 + 4 + 19 = 83.
  if (Section->OwnerDraw() || Section->Title().empty()) return 0;
  TImageList *images = Images();
  int needed = Canvas->TextWidth(Section->Title()) + 4;
  if (images && Section->FirstImageIndex() >= 0) needed += images->Width() + 3;
  if (images && Section->SecondImageIndex() >= 0) needed += images->Width() + 3;
  return needed;
}

std::vector<TTextInRoom> TMHeader::TextsInRooms() const
{
  std::vector<TTextInRoom> texts;
  if (!FInner) return texts;
  TBitmap scratch(1, 1);
  TCanvas *canvas = scratch.Canvas();
  canvas->Font()->Assign(FInner->Font());
  // Untitled sections are left out. Each entry pairs a title with the room it needs and its
  // button's current width.
  for (int k = 0; k < static_cast<int>(FInner->Sections.size()); ++k)
    if (TMSection *section = InnerSection(k); section && !section->Title().empty())
      texts.push_back({section->Title(), TitleRoomNeeded(section, canvas),
                       FInner->Sections[static_cast<size_t>(k)].Width});
  return texts;
}

void TMHeader::FitTitles()
{
  for (int i = 0; i < Sections()->Count(); ++i) FitTitle(Sections()->GetSections(i));
}

void TMHeader::FitTitle(TMSection *Section)
{
  // The flag makes FontChanged fit every title again later.
  FFitsTitles = true;
  TBitmap scratch(1, 1);
  TCanvas *canvas = scratch.Canvas();
  canvas->Font()->Assign(FInner ? FInner->Font() : Font());
  const int needed = TitleRoomNeeded(Section, canvas);
  if (needed > Section->Size()) Section->SetSize(needed);
}

// A grid cell's text stands 3 pixels in from the left and clear of the grid line.
void TMHeader::FitSection(TMSection *Section, const std::string &Sample)
{
  TBitmap scratch(1, 1);
  TCanvas *canvas = scratch.Canvas();
  // The grid sample is measured in the header's own font, not the inner control's.
  canvas->Font()->Assign(Font());
  const int needed = canvas->TextWidth(Sample) + 8;
  if (needed > Section->Size()) Section->SetSize(needed);
}

void TMHeader::DoPaintBackground(TCanvas *Canvas, const TRect &Rect, const TPoint &Point, TColor Color)
{
  Canvas->Brush()->SetColor(Color);
  Canvas->Brush()->SetStyle(bsSolid);
  if (FWallpaper)
    FWallpaper->PaintControlBackground(this, Canvas, Rect, Point, Color);
  else
    Canvas->FillRect(Rect);
}

// The layout width is the section's real size, not Rect's. If the content overflows, the title
// shrinks to nothing before the images shrink. With a width of 60 (56 available), a 16-pixel image
// (19 with its gap) and a 50-pixel title, the title is cut to 37.
void TMHeader::DefaultDrawSection(TCanvas *Canvas, TMSection *Section, const TRect &Rect, bool Pressed)
{
  const int w = Section->GetRealSize();
  const int avail = std::max(w - 4, 0);
  TImageList *images = Images();
  const int tw = Canvas->TextWidth(Section->Title()), th = Canvas->TextHeight("Wg");
  const int ih = images ? images->Height() : 0;
  const int i1 = images && Section->FirstImageIndex() >= 0 ? images->Width() : 0;
  const int i2 = images && Section->SecondImageIndex() >= 0 ? images->Width() : 0;
  int a = i1 > 0 ? i1 + 3 : 0, t = tw, b = i2 > 0 ? i2 + 3 : 0;
  // Too narrow: the title gives way first, then both images a pixel each.
  while (avail < a + t + b && (a > 0 || t > 0 || b > 0)) {
    if (t > 0) {
      --t;
      continue;
    }
    if (a > 0) --a;
    if (b > 0) --b;
  }
  int x0 = 3;
  // Right alignment keeps 3 pixels clear at the right edge; centring splits the spare width
  // evenly.
  if (Section->TitleAlignment() == maRightBottom)
    x0 = w - a - t - b - 3;
  else if (Section->TitleAlignment() == maCenter)
    x0 = (w - a - t - b) / 2;
  const int textTop = (Rect.Height() - th) / 2, imageTop = (Rect.Height() - ih) / 2;
  TRect r = Rect;
  // A pressed button's content shifts one pixel down and right.
  if (Pressed) {
    ++r.Left;
    ++r.Top;
  }
  TRect inner = r;
  InflateRect(inner, -1, -1);
  // The background is painted inside the one-pixel frame. The point is given in header
  // coordinates, so a wallpaper lines up across the buttons.
  DoPaintBackground(Canvas, inner, TPoint(inner.Left + FInner->Left(), inner.Top + FInner->Top()), clBtnFace);

  // Each image is drawn into a bitmap the size of its visible part, background first, then
  // centred. An image narrowed by the loop is therefore cut evenly on both sides.
  auto drawImage = [&](int left, int width, int index) {
    TRect box(left, r.Top + imageTop, left + width, r.Top + imageTop + ih), clipped;
    if (!IntersectRect(clipped, box, r) || !images || index < 0) return;
    TBitmap bitmap(clipped.Width(), clipped.Height());
    DoPaintBackground(bitmap.Canvas(), TRect(0, 0, clipped.Width(), clipped.Height()),
                      TPoint(clipped.Left + FInner->Left(), clipped.Top + FInner->Top()), clBtnFace);
    images->Draw(bitmap.Canvas(), (clipped.Width() - images->Width()) / 2, (clipped.Height() - ih) / 2, index);
    Canvas->Draw(clipped.Left, clipped.Top, &bitmap);
  };
  drawImage(r.Left + x0, std::min(i1, a), Section->FirstImageIndex());
  TRect title(r.Left + x0 + a, r.Top + textTop, r.Left + x0 + a + t, r.Top + textTop + th), clipped;
  if (IntersectRect(clipped, title, r) && !clipped.IsEmpty()) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->TextRect(clipped, title.Left, title.Top, Section->Title());
    Canvas->Brush()->SetStyle(bsSolid);
  }
  const int secondWidth = std::min(i2, b);
  // The second image sits at the right end of its slot, after its 3-pixel gap.
  drawImage(r.Left + x0 + a + t + b - secondWidth, secondWidth, Section->SecondImageIndex());
}
