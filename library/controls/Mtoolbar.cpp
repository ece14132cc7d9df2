/*
 * A toolbar control that keeps two collections: icons, which carry a name, title, hint, pictures,
 * an image-list index, an enabled flag and a click handler, and buttons, which each point at one
 * icon or none (a separator). Edits to either collection reach the bar through the collections'
 * Update, which repaints one button or calls RebuildButtons to lay everything out again.
 * RebuildButtons sets each button's Width and Left, decides whether scroll arrows are needed and
 * clamps FScrollOffset; hit testing, painting and drop placement all read those stored positions
 * shifted by FScrollOffset. The mouse handlers share FHotBtn, FBtnDown and FHotLit with Paint, and
 * a window timer repeats scrolling while an arrow stays pressed.
 */
#include "library/controls/Mtoolbar.h"

#include <algorithm>

#include "library/controls/Mctrlerr.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace {

// Passed to SetTimer and KillTimer, and matched in Dispatch so that only this timer's WM_TIMER
// drives the arrow repeat.
constexpr uintptr_t RepeatTimerId = 1;
// Period of the repeat timer as given to SetTimer.
constexpr UINT RepeatPause = 60;
// Pixels moved by one arrow click or one repeated tick.
constexpr int ArrowStep = 15;

// Packs red into the low byte, the order GreyPicture reads the channels back in; for example
// Rgb(1, 2, 3) is 0x030201.
TColor Rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

}  // namespace

// Decided by class name; a null graphic gives an empty kind and false. PictureChanged uses this to
// leave metafiles and icons without the transparent flag.
bool IsMetafileOrIcon(const TGraphic *Graphic)
{
  const std::string kind = Graphic ? Graphic->ClassName() : "";
  return kind == "TMetafile" || kind == "TIcon";
}

// Each pixel that differs from the background becomes the average of its three channels, so (30,
// 60, 90) becomes (60, 60, 60). Background pixels are left alone, so the greyed image keeps the
// bar's backdrop.
void GreyPicture(TBitmap *Bitmap, TColor Background)
{
  // ColorToRGB resolves system colours so that they can be compared with raw pixel values.
  const TColor bg = ColorToRGB(Background);
  TCanvas *c = Bitmap->Canvas();
  for (int y = 0; y < Bitmap->Height(); ++y)
    for (int x = 0; x < Bitmap->Width(); ++x) {
      const TColor p = c->Pixels(x, y);
      if (p == bg) continue;
      const int g = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
      c->SetPixels(x, y, Rgb(g, g, g));
    }
}

// ---------------------------------------------------------------- TMToolIcon

TMToolIcon::TMToolIcon(TCollection *ACollection)
    : TCollectionItem(ACollection), FPicture(std::make_unique<TPicture>()), FHotPicture(std::make_unique<TPicture>())
{
  // Both pictures share one handler, so an edit to either of them drops the cached grey bitmap and
  // repaints.
  FPicture->OnChange = [this](TObject *) { PictureChanged(); };
  FHotPicture->OnChange = [this](TObject *) { PictureChanged(); };
  // Gives a new icon the first free name "Icon<n>". With Icon1 and Icon3 already in the list, it
  // gets Icon2. An icon created outside a TMToolIcons stays unnamed.
  if (TMToolIcons *icons = GetIcons()) {
    for (int n = 1;; ++n) {
      const std::string name = "Icon" + std::to_string(n);
      if (!icons->Find(name)) {
        // If SetName throws, the icon stays unnamed, and the break still ends the search.
        try {
          SetName(name);
        } catch (const EMCtrlsError &) {
          // An icon without a name still works.
        }
        break;
      }
    }
  }
  // The setters pass true when a change can alter button widths (name, title, pictures) and false
  // when only a redraw is needed (image index, enabled).
  Changed(true);
}

TMToolIcon::~TMToolIcon()
{
  // Buttons showing the icon become separators.
  if (TMToolBar *bar = GetToolBar())
    for (int i = 0; i < bar->Buttons()->Count(); ++i)
      if (bar->Buttons()->GetButtons(i)->FIcon == this) bar->Buttons()->GetButtons(i)->FIcon = nullptr;
  // The pictures are members and outlive this body, so their handlers are cleared first; otherwise
  // a change during their destruction would call PictureChanged on an icon that is being torn
  // down.
  FPicture->OnChange = nullptr;
  FHotPicture->OnChange = nullptr;
}

// The validated result is the exact text SetName stores.
std::string TMToolIcon::ValidateName(const std::string &AName) { return ValidateControlName(AName, 541); }

bool TMToolIcon::IsTheSameName(const std::string &A, const std::string &B) { return IsTheSameControlName(A, B); }

// Null when the item does not belong to a TMToolIcons collection.
TMToolIcons *TMToolIcon::GetIcons() const { return dynamic_cast<TMToolIcons *>(Collection()); }

TMToolBar *TMToolIcon::GetToolBar() const
{
  TMToolIcons *icons = GetIcons();
  return icons ? icons->GetOwner() : nullptr;
}

// The group is stored trimmed.
void TMToolIcon::SetGroup(const std::string &Value) { FGroup = Trim(Value); }

// The early return compares the trimmed input with the stored name. A name that another icon
// already holds, under HasName's comparison, throws EMCtrlsError. The title follows the name while
// both are empty or match each other under that comparison. With name "Save" and title "save",
// renaming to "Open" sets both; with title "Store", only the name changes and the update is
// redraw-only.
void TMToolIcon::SetName(const std::string &AName)
{
  if (Trim(AName) == FName) return;
  const std::string name = ValidateName(AName);
  // Empty names skip the duplicate check, so any number of icons may be unnamed.
  if (TMToolIcons *icons = GetIcons(); icons && !name.empty())
    for (int i = 0; i < icons->Count(); ++i)
      if (icons->GetIcons(i) != this && icons->GetIcons(i)->HasName(name)) throw EMCtrlsError(543, AName);
  if ((FTitle.empty() && FName.empty()) || IsTheSameName(FTitle, FName)) {
    FTitle = name;
    FName = name;
    Changed(true);
  } else {
    FName = name;
    Changed(false);
  }
}

void TMToolIcon::SetTitle(const std::string &Value)
{
  if (Value == FTitle) return;
  FTitle = Value;
  Changed(true);
}

void TMToolIcon::SetImageIndex(int Value)
{
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  // The cached grey bitmap may have been drawn from the old list index, so it is dropped.
  FDisabledBmp.reset();
  Changed(false);
}

void TMToolIcon::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed(false);
}

void TMToolIcon::SetPicture(const TPicture *Value) { FPicture->Assign(Value); }
void TMToolIcon::SetHotPicture(const TPicture *Value) { FHotPicture->Assign(Value); }

// Any picture change invalidates the grey cache. Bitmap-style graphics are marked transparent so
// the bar colour shows through them.
void TMToolIcon::PictureChanged()
{
  FDisabledBmp.reset();
  for (TPicture *p : {FPicture.get(), FHotPicture.get()})
    if (TGraphic *g = p->Graphic(); g && !IsMetafileOrIcon(g)) g->SetTransparent(true);
  Changed(true);
}

// Copies the group, name, title, hint, image index, enabled flag and both pictures, but not the
// click handler.
void TMToolIcon::Assign(const TPersistent *Source)
{
  const auto *src = dynamic_cast<const TMToolIcon *>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  TMToolIcons *icons = GetIcons();
  // The collection's update guard is held for the whole copy.
  TUpdateGuard Aktualizacja(icons);
  FGroup = src->FGroup;
  try {
    // If the source's name already belongs to another icon in this list, the copy becomes unnamed
    // instead of failing.
    SetName(src->FName);
  } catch (const EMCtrlsError &) {
    SetName("");
  }
  SetTitle(src->FTitle);
  Hint = src->Hint;
  SetImageIndex(src->FImageIndex);
  SetEnabled(src->FEnabled);
  SetPicture(src->FPicture.get());
  SetHotPicture(src->FHotPicture.get());
}

// Unnamed icons fall back to the class name for display.
std::string TMToolIcon::GetDisplayName() const { return !FName.empty() ? FName : "TMToolIcon"; }

// ---------------------------------------------------------------- TMToolIcons

TMToolIcons::TMToolIcons(TMToolBar *ABar) : TCollection([](TCollection *c) { return new TMToolIcon(c); }), FBar(ABar)
{
}

TMToolIcon *TMToolIcons::Add()
{
  // The collection's factory builds TMToolIcon items; anything else makes Add throw instead of
  // returning null.
  auto *icon = dynamic_cast<TMToolIcon *>(TCollection::Add());
  if (!icon) throw EMCtrlsError(544, "");
  return icon;
}

TMToolIcon *TMToolIcons::GetIcons(int Index) const
{
  // Out-of-range indexes throw, with the index in the message, instead of returning null.
  if (Index < 0 || Index >= Count()) throw EMCtrlsError(545, std::to_string(Index));
  return static_cast<TMToolIcon *>(Items(Index));
}

TMToolIcon *TMToolIcons::Find(const std::string &AName) const
{
  // Linear search that returns the first icon HasName accepts, or null when none does.
  for (int i = 0; i < Count(); ++i)
    if (GetIcons(i)->HasName(AName)) return GetIcons(i);
  return nullptr;
}

TMToolIcon *TMToolIcons::ByName(const std::string &AName) const
{
  if (TMToolIcon *icon = Find(AName)) return icon;
  throw EMCtrlsError(546, AName);
}

// A null item means a change that touches the whole collection, which triggers a relayout. A
// single icon only repaints the buttons that show it. While the bar is being destroyed, nothing is
// done, so clearing the collections does not rebuild a dying control.
void TMToolIcons::Update(TCollectionItem *Item)
{
  if (!FBar || FBar->FDestroying) return;
  if (!Item) {
    FBar->RebuildButtons(false);
    return;
  }
  for (int i = 0; i < FBar->Buttons()->Count(); ++i)
    if (FBar->Buttons()->GetButtons(i)->Icon() == Item) FBar->InvalidateButton(i);
}

// ---------------------------------------------------------------- TMToolButton

TMToolButton::TMToolButton(TCollection *ACollection) : TCollectionItem(ACollection) {}

TMToolButtons *TMToolButton::GetButtons() const { return dynamic_cast<TMToolButtons *>(Collection()); }

TMToolBar *TMToolButton::GetToolBar() const
{
  TMToolButtons *b = GetButtons();
  return b ? b->GetOwner() : nullptr;
}

void TMToolButton::SetIcon(TMToolIcon *Value)
{
  // The icon is looked up by name, so a null, unnamed or unknown icon, or a button outside any
  // bar, ends up with no icon and becomes a separator.
  TMToolBar *bar = GetToolBar();
  TMToolIcon *icon = nullptr;
  // By name among this bar's icons: a button copied from another bar shows this bar's icon of that name.
  if (bar && Value && !Value->Name().empty()) icon = bar->FindIcon(Value->Name());
  // Re-setting the same icon raises no change.
  if (icon == FIcon) return;
  FIcon = icon;
  Changed(true);
}

void TMToolButton::SetVisible(bool Value)
{
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(true);
}

// Only the icon, resolved by name, and the visibility are copied; Width and Left are recomputed by
// RebuildButtons.
void TMToolButton::Assign(const TPersistent *Source)
{
  const auto *src = dynamic_cast<const TMToolButton *>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetIcon(src->FIcon);
  SetVisible(src->FVisible);
}

std::string TMToolButton::GetDisplayName() const
{
  // Separators and buttons with unnamed icons show the class name.
  return FIcon && !FIcon->Name().empty() ? FIcon->Name() : "TMToolButton";
}

// ---------------------------------------------------------------- TMToolButtons

TMToolButtons::TMToolButtons(TMToolBar *ABar)
    : TCollection([](TCollection *c) { return new TMToolButton(c); }), FBar(ABar)
{
}

TMToolButton *TMToolButtons::Add()
{
  auto *b = dynamic_cast<TMToolButton *>(TCollection::Add());
  if (!b) throw EMCtrlsError(547, "");
  return b;
}

TMToolButton *TMToolButtons::GetButtons(int Index) const
{
  if (Index < 0 || Index >= Count()) throw EMCtrlsError(548, std::to_string(Index));
  return static_cast<TMToolButton *>(Items(Index));
}

TMToolButton *TMToolButtons::FindButton(const std::string &AName) const
{
  // Buttons without an icon are skipped; the first button whose icon has the name is returned.
  for (int i = 0; i < Count(); ++i)
    if (TMToolIcon *icon = GetButtons(i)->Icon(); icon && icon->HasName(AName)) return GetButtons(i);
  return nullptr;
}

TMToolIcon *TMToolButtons::FindIcon(const std::string &AName) const
{
  TMToolButton *b = FindButton(AName);
  return b ? b->Icon() : nullptr;
}

void TMToolButtons::Update(TCollectionItem *Item)
{
  // A single button repaints only its own area; a null item, meaning a change to the whole
  // collection, triggers a relayout. Updates are ignored during destruction.
  if (!FBar || FBar->FDestroying) return;
  if (Item)
    FBar->InvalidateButton(Item->Index());
  else
    FBar->RebuildButtons(false);
}

// ---------------------------------------------------------------- TMToolBar

TMToolBar::TMToolBar(TComponent *AOwner)
    : TCustomControl(AOwner), FIcons(std::make_unique<TMToolIcons>(this)),
      FButtons(std::make_unique<TMToolButtons>(this))
{
  // Defaults to a bar docked at the top, 100 by 20 pixels.
  SetAlign(alTop);
  SetBounds(Left(), Top(), 100, 20);
  // The control's own hint stays empty; RebuildButtons, SetHint(int) and Dragging set or clear it
  // as the pointer moves.
  TControl::SetHint("");
}

TMToolBar::~TMToolBar()
{
  // The flag makes both collections' Update return early during Clear. StopRepeat runs while the
  // window handle still exists. Buttons are cleared before icons, so the icon destructors find no
  // buttons left to detach.
  FDestroying = true;
  StopRepeat();
  FButtons->Clear();
  FIcons->Clear();
}

void TMToolBar::Notification(TComponent *AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  // Pointers to image lists that are being freed are dropped; SetImages and SetHotImages register
  // for these notices.
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
}

void TMToolBar::SetImages(TImageList *Value)
{
  // The free notification moves from the old list to the new one, so Notification can drop
  // whichever list is freed.
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  RebuildButtons(false);
}

void TMToolBar::SetHotImages(TImageList *Value)
{
  if (Value == FHotImages) return;
  if (FHotImages) FHotImages->RemoveFreeNotification(this);
  FHotImages = Value;
  if (FHotImages) FHotImages->FreeNotification(this);
  RebuildButtons(false);
}

void TMToolBar::SetIcons(const TMToolIcons *Value) { CopyItems(FIcons.get(), Value); }
void TMToolBar::SetButtons(const TMToolButtons *Value) { CopyItems(FButtons.get(), Value); }

void TMToolBar::SetSeparatorWidth(int Value)
{
  // Kept within 10..1000; 5 becomes 10.
  Value = std::clamp(Value, 10, 1000);
  if (Value == FSeparatorWidth) return;
  FSeparatorWidth = Value;
  RebuildButtons(false);
}

void TMToolBar::SetMinButtonWidth(int Value)
{
  Value = std::clamp(Value, 10, 1000);
  if (Value == FMinButtonWidth) return;
  FMinButtonWidth = Value;
  // Raising the minimum above the maximum pulls the maximum up: with min 10 and max 40, setting
  // min 60 makes max 60.
  if (FMaxButtonWidth < Value) FMaxButtonWidth = Value;
  RebuildButtons(false);
}

void TMToolBar::SetMaxButtonWidth(int Value)
{
  Value = std::clamp(Value, 10, 1000);
  if (Value == FMaxButtonWidth) return;
  FMaxButtonWidth = Value;
  // Lowering the maximum below the minimum goes through SetMinButtonWidth, which rebuilds as well.
  if (FMinButtonWidth > Value) SetMinButtonWidth(Value);
  RebuildButtons(false);
}

void TMToolBar::SetRightAlignedButtons(int Value)
{
  // Clamped to the button count at the time of the call; RebuildButtons clamps it again if buttons
  // are later removed.
  Value = std::clamp(Value, 0, FButtons->Count());
  if (Value == FRightAlignedButtons) return;
  FRightAlignedButtons = Value;
  RebuildButtons(false);
}

void TMToolBar::SetShowCaptions(bool Value)
{
  if (Value == FShowCaptions) return;
  FShowCaptions = Value;
  RebuildButtons(false);
}

void TMToolBar::SetSelBtn(int Value)
{
  // The old and new selected buttons are repainted; Paint draws the selected button pressed.
  // Values that are not button indexes repaint nothing.
  if (Value == FSelBtn) return;
  const int old = FSelBtn;
  FSelBtn = Value;
  InvalidateButton(old);
  InvalidateButton(Value);
}

// ---- layout

int TMToolBar::ComputeButtonWidth(TMToolIcon *AIcon)
{
  // A separator has the fixed separator width. Otherwise the widest of both pictures, both image
  // lists and, with captions, the title text is padded by 4, clamped into the min/max range, and
  // padded by 4 again. A 16-pixel image with limits 10..1000 gives 20, plus 4, which is 24; a
  // 60-pixel caption with max 40 gives 44.
  if (!AIcon) return FSeparatorWidth;
  int w = std::max(AIcon->Picture()->Width(), AIcon->HotPicture()->Width());
  if (FImages) w = std::max(w, FImages->Width());
  if (FHotImages) w = std::max(w, FHotImages->Width());
  if (FShowCaptions) {
    // The bar's current font is copied into the measuring canvas on each call, so text widths
    // follow font changes.
    FMeasure.Canvas()->Font()->Assign(Font());
    w = std::max(w, FMeasure.Canvas()->TextWidth(AIcon->Title()));
  }
  return std::clamp(w + 4, FMinButtonWidth, FMaxButtonWidth) + 4;
}

int TMToolBar::ComputeButtonHeight()
{
  // All buttons share one height: the tallest picture of any icon or either image list, plus 4.
  // With captions, the height of "Wg", which covers ascenders and descenders, plus 5 is added
  // instead; a 16-pixel image with 13-pixel text gives 34.
  int h = 0;
  for (int i = 0; i < FButtons->Count(); ++i)
    if (TMToolIcon *icon = FButtons->GetButtons(i)->Icon())
      h = std::max({h, icon->Picture()->Height(), icon->HotPicture()->Height()});
  if (FImages) h = std::max(h, FImages->Height());
  if (FHotImages) h = std::max(h, FHotImages->Height());
  if (!FShowCaptions) return h + 4;
  FMeasure.Canvas()->Font()->Assign(Font());
  return h + FMeasure.Canvas()->TextHeight("Wg") + 5;
}

int TMToolBar::GetNeedsWidth()
{
  // Sums freshly computed widths of the visible buttons and does not use the stored Width values.
  int total = 0;
  for (int i = 0; i < FButtons->Count(); ++i)
    if (FButtons->GetButtons(i)->Visible()) total += ComputeButtonWidth(FButtons->GetButtons(i)->Icon());
  return total;
}

void TMToolBar::StopRepeat()
{
  // A positive FScrollTicks marks the timer as running; when no repeat runs, the call does
  // nothing.
  if (FScrollTicks > 0) {
    FScrollTicks = 0;
    KillTimer(Handle(), RepeatTimerId);
  }
}

void TMToolBar::RebuildButtons(bool FromResize)
{
  // Button indexes and positions may change, so hover, press, drag, capture, repeat and hint state
  // are all reset before the layout is redone.
  FHotBtn = tbNone;
  TControl::SetHint("");
  DragCancel();
  FBtnDown = FHotLit = false;
  StopRepeat();
  Application->CancelHint();
  if (MouseCapture()) SetMouseCapture(false);
  if (FDestroying) return;
  FRightAlignedButtons = std::min(FRightAlignedButtons, FButtons->Count());
  // Resize passes true, so a rebuild started by a resize never changes the bounds itself; the
  // height is fitted only on other rebuilds, and only with AutoSize.
  if (!FromResize && AutoSize) {
    const int h = ComputeButtonHeight();
    if (h != Height()) TCustomControl::SetBounds(Left(), Top(), Width(), h);
  }
  int total = 0;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TMToolButton *b = FButtons->GetButtons(i);
    // Hidden buttons get width 0 and take no room, though they still receive a Left.
    b->Width = b->Visible() ? ComputeButtonWidth(b->Icon()) : 0;
    total += b->Width;
  }
  FAllButtonsFit = ClientWidth() >= total;
  // When the buttons overflow, room is kept at the right for the arrow pair, at least 10 pixels
  // wide or the system's horizontal scroll bar height.
  FScrollBtnWidth = FAllButtonsFit ? 0 : std::max(10, GetSystemMetrics(SM_CYHSCROLL));
  if (FAllButtonsFit || FScrollOffset < 0)
    FScrollOffset = 0;
  else
    FScrollOffset = std::min(FScrollOffset, total + FScrollBtnWidth - ClientWidth());
  // The right-aligned group exists only while everything fits; otherwise all buttons flow from the
  // left and scroll together.
  const int right = FAllButtonsFit ? FRightAlignedButtons : 0;
  const int count = FButtons->Count();
  int x = 0;
  for (int i = 0; i < count - right; ++i) {
    FButtons->GetButtons(i)->Left = x;
    x += FButtons->GetButtons(i)->Width;
  }
  // FScrollBtnWidth is 0 whenever right is positive, so the right group is packed leftwards from
  // the client edge, with the last button rightmost.
  x = ClientWidth() - FScrollBtnWidth;
  for (int i = count - 1; i >= count - right; --i) {
    x -= FButtons->GetButtons(i)->Width;
    FButtons->GetButtons(i)->Left = x;
  }
  Invalidate();
}

void TMToolBar::Resize()
{
  // The rebuild runs before the base Resize, so any resize handler sees the new layout.
  RebuildButtons(true);
  TCustomControl::Resize();
}

void TMToolBar::FontChanged()
{
  TCustomControl::FontChanged();
  // The font changes caption widths and the height, hence the full rebuild.
  RebuildButtons(false);
}

// ---- hit test, invalidation, clicks

bool TMToolBar::IconDisabled(int Index) const
{
  // False for separators, hidden slots and the arrow and none codes, which are all outside the
  // button range.
  if (Index < 0 || Index >= FButtons->Count()) return false;
  TMToolIcon *icon = FButtons->GetButtons(Index)->Icon();
  return icon && !icon->Enabled();
}

int TMToolBar::TestButtonHit(int X, int Y)
{
  // Returns a button index, tbForward for the upper half of the arrow strip, tbBack for the lower
  // half, or tbNone. The edges are exclusive, and the exact middle row of the arrows belongs to
  // neither arrow.
  if (Y <= 0 || Y >= ClientHeight()) return tbNone;
  const int w = FAllButtonsFit ? ClientWidth() : ArrowLeft();
  if (!FAllButtonsFit && w < X && X < ClientWidth()) {
    if (Y < ClientHeight() / 2) return tbForward;
    if (Y > ClientHeight() / 2) return tbBack;
    return tbNone;
  }
  // Buttons count only to the left of the arrows, so a button half hidden under them is hit only
  // in its visible part.
  if (X <= 0 || X >= w) return tbNone;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TMToolButton *b = FButtons->GetButtons(i);
    // Separators can be hit only when CanClickSep is set; hidden buttons never are.
    if (!b->Visible() || (!b->Icon() && !CanClickSep)) continue;
    if (b->Left - FScrollOffset < X && X < b->Left + b->Width - FScrollOffset) return i;
  }
  return tbNone;
}

void TMToolBar::InvalidateButton(int Index)
{
  // Either arrow repaints the whole arrow strip, which exists only while the buttons overflow.
  if (Index == tbForward || Index == tbBack) {
    if (!FAllButtonsFit) InvalidateRect(TRect(ArrowLeft(), 0, ClientWidth(), ClientHeight()));
    return;
  }
  if (Index < 0 || Index >= FButtons->Count()) return;
  TMToolButton *b = FButtons->GetButtons(Index);
  if (!b->Visible()) return;
  const int w = FAllButtonsFit ? ClientWidth() : ArrowLeft();
  // The rectangle is shifted by the scroll offset and cut at the arrows' edge, so repainting a
  // button never touches the arrows.
  InvalidateRect(TRect(std::max(0, b->Left - FScrollOffset), 0, std::min(w, b->Left - FScrollOffset + b->Width),
                       ClientHeight()));
}

void TMToolBar::DoClickButton(int Index)
{
  if (Index == tbBack) {
    if (FAllButtonsFit) return;
    // Back scrolls by ArrowStep but not below 0; from an offset of 10 it goes to 0, and at 0
    // nothing happens.
    const int next = std::max(0, FScrollOffset - ArrowStep);
    const int d = FScrollOffset - next;
    if (d <= 0) return;
    FScrollOffset = next;
    Invalidate();
    return;
  }
  if (Index == tbForward) {
    if (FAllButtonsFit) return;
    int total = 0;
    for (int i = 0; i < FButtons->Count(); ++i)
      if (FButtons->GetButtons(i)->Visible()) total += FButtons->GetButtons(i)->Width;
    // Forward stops where the last visible button meets the arrows, using the widths stored by the
    // last rebuild.
    const int next = std::min(FScrollOffset + ArrowStep, total + FScrollBtnWidth - ClientWidth());
    if (next - FScrollOffset <= 0) return;
    FScrollOffset = next;
    Invalidate();
    return;
  }
  if (Index < 0 || Index >= FButtons->Count()) return;
  TMToolButton *b = FButtons->GetButtons(Index);
  if (!b->Visible()) return;
  // The bar's handler runs before the icon's handler; a separator fires only the bar's handler.
  if (OnButtonClick) OnButtonClick(this, b);
  if (b->Icon() && b->Icon()->OnClick) b->Icon()->OnClick(b->Icon());
}

void TMToolBar::SetHint(int Index)
{
  // Separators, arrows and tbNone clear the hint.
  TMToolIcon *icon = Index >= 0 && Index < FButtons->Count() ? FButtons->GetButtons(Index)->Icon() : nullptr;
  TControl::SetHint(icon ? icon->Hint : "");
}

// ---- mouse

void TMToolBar::MouseMove(TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseMove(Shift, X, Y);
  const int hit = TestButtonHit(X, Y);
  // A press is abandoned once capture is lost or there is no hot button.
  if (!MouseCapture() || FHotBtn == tbNone) FBtnDown = false;
  // Drag reporting runs before the press branch, so a pressed button reports every move.
  Dragging(X, Y);
  // During a press the hot button stays the pressed one; only its lit state follows whether the
  // pointer is over it, which lets a release elsewhere cancel the click.
  if (FBtnDown) {
    const bool lit = hit == FHotBtn && !IconDisabled(hit);
    if (lit != FHotLit) {
      FHotLit = lit;
      InvalidateButton(FHotBtn);
    }
    return;
  }
  const int old = FHotBtn;
  FHotBtn = hit;
  FHotLit = hit != tbNone && !IconDisabled(hit);
  if (old != FHotBtn) {
    SetHint(hit);
    InvalidateButton(old);
    InvalidateButton(FHotBtn);
    Application->CancelHint();
  }
  // While hovering, capture is held only over an enabled button, so the bar still gets the move
  // that leaves it, and it is released when nothing is lit.
  if (FHotLit && !MouseCapture()) {
    SetMouseCapture(true);
  } else if (!FHotLit && MouseCapture()) {
    SetMouseCapture(false);
    Application->CancelHint();
  }
}

void TMToolBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  DragCancel();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const int old = FHotBtn;
  const bool inside = X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight();
  // A right press inside the client area is remembered so that MouseUp can tell a right click from
  // a right drag.
  if (Button == mbRight && inside) {
    FRightDownX = X;
    FRightDownY = Y;
  } else {
    FRightDownX = FRightDownY = -1;
  }
  const int hit = TestButtonHit(X, Y);
  // Only a plain left press on an enabled hit starts a press; anything else drops the hot state
  // and capture.
  if (hit == tbNone || IconDisabled(hit) || Button != mbLeft || Shift.Contains(ssShift) || Shift.Contains(ssCtrl) ||
      Shift.Contains(ssAlt)) {
    if (MouseCapture()) SetMouseCapture(false);
    FHotBtn = tbNone;
    FBtnDown = FHotLit = false;
    InvalidateButton(old);
    Application->CancelHint();
    return;
  }
  SetMouseCapture(true);
  FHotBtn = hit;
  FBtnDown = FHotLit = true;
  SetHint(hit);
  if (old != hit) InvalidateButton(old);
  InvalidateButton(hit);
  Application->CancelHint();
  if (hit == tbForward || hit == tbBack) {
    // Ticks start at 1, and Dispatch counts up to 3 before it scrolls, so the first repeated
    // scroll comes on the third tick and later ones on every tick. The press itself scrolls once
    // at once.
    if (FScrollTicks <= 0) {
      SetTimer(Handle(), RepeatTimerId, RepeatPause);
      FScrollTicks = 1;
    }
    DoClickButton(hit);
  }
}

void TMToolBar::Dispatch(TMessage &Message)
{
  if (Message.Msg == WM_TIMER && Message.WParam == RepeatTimerId) {
    Message.Result = 0;
    // The repeat goes on only while a captured arrow press lasts; while the pointer is off the
    // arrow (not lit), ticks pass without scrolling.
    if (MouseCapture() && FScrollTicks > 0 && FBtnDown && (FHotBtn == tbForward || FHotBtn == tbBack)) {
      if (FScrollTicks < 3)
        ++FScrollTicks;
      else if (FHotLit)
        DoClickButton(FHotBtn);
      return;
    }
    StopRepeat();
    // KillTimer runs even when FScrollTicks is already 0, so the timer stops in that case too.
    KillTimer(Handle(), RepeatTimerId);
    Application->CancelHint();
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TMToolBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TCustomControl::MouseUp(Button, Shift, X, Y);
  DragEnd(X, Y);
  if (Button == mbRight && FRightDownX >= 0) {
    const int dx = FRightDownX - X, dy = FRightDownY - Y;
    FRightDownX = FRightDownY = -1;
    // A right release counts as a click within a squared distance of 10: a move of (3, 1) gives 10
    // and counts, while (3, 2) gives 13 and does not. The handler gets screen coordinates.
    if (dx * dx + dy * dy <= 10 && OnRightClick) {
      const TPoint s = ClientToScreen(TPoint(X, Y));
      OnRightClick(this, Shift, s.X, s.Y);
    }
  }
  const int old = FHotBtn;
  const int hit = TestButtonHit(X, Y);
  // A click needs the release over the same enabled button that was pressed and still held.
  const bool click = FBtnDown && hit == old && hit != tbNone && !IconDisabled(hit);
  if (MouseCapture()) SetMouseCapture(false);
  // The hot state is cleared and Repaint shows the released look before the click handlers run.
  FHotBtn = tbNone;
  FHotLit = FBtnDown = false;
  InvalidateButton(old);
  if (!click || Button != mbLeft || Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt))
    return;
  Repaint();
  Application->CancelHint();
  // Arrows scroll on press and repeat, never on release.
  if (hit >= 0) DoClickButton(hit);
  // Hover is recomputed at the release point, since the handler may have changed the buttons.
  MouseMove(Shift, X, Y);
}

// ---- drag and drop hooks

void TMToolBar::Dragging(int X, int Y)
{
  // Only a pressed real button with a drag handler reports; the hint is cleared on the first
  // report of each drag. Any other move cancels a drag that has started.
  if (FBtnDown && MouseCapture() && FHotBtn >= 0 && FHotBtn < FButtons->Count() && OnDrag) {
    if (!FDragStarted) {
      FDragStarted = true;
      TControl::SetHint("");
      Application->CancelHint();
    }
    const TPoint s = ClientToScreen(TPoint(X, Y));
    OnDrag(this, FButtons->GetButtons(FHotBtn), s.X, s.Y);
    return;
  }
  DragCancel();
}

void TMToolBar::DragEnd(int X, int Y)
{
  if (FDragStarted && FBtnDown && FHotBtn >= 0 && FHotBtn < FButtons->Count() && OnDrop) {
    // The flag is cleared before OnDrop, so a later DragCancel cannot also fire for this drag.
    FDragStarted = false;
    const TPoint s = ClientToScreen(TPoint(X, Y));
    OnDrop(this, FButtons->GetButtons(FHotBtn), s.X, s.Y);
    return;
  }
  DragCancel();
}

void TMToolBar::DragCancel()
{
  // OnDragCancel fires at most once per started drag.
  if (!FDragStarted) return;
  FDragStarted = false;
  if (OnDragCancel) OnDragCancel(this);
}

bool TMToolBar::CanDrop(int &Index, bool &RightGroup, int ScreenX, int ScreenY, bool ShowMarker, bool AllowRight)
{
  int pos = -1;
  Index = -1;
  RightGroup = false;
  // A negative screen coordinate means no point; the call then only erases the marker and returns
  // false.
  if (ScreenX >= 0 && ScreenY >= 0) {
    const TPoint p = ScreenToClient(TPoint(ScreenX, ScreenY));
    // A bar with right-aligned buttons always allows a drop into the right group.
    if (FRightAlignedButtons > 0) AllowRight = true;
    pos = FindDropDestination(Index, RightGroup, p.X, p.Y, AllowRight);
  }
  const int mark = ShowMarker ? pos : -1;
  // The marker is a 2-pixel line; the old and new marker strips are repainted only when the
  // position changes.
  if (mark != FDropMarkX) {
    if (FDropMarkX >= 0) InvalidateRect(TRect(FDropMarkX - 1, 0, FDropMarkX + 1, ClientHeight()));
    FDropMarkX = mark;
    if (mark >= 0) InvalidateRect(TRect(mark - 1, 0, mark + 1, ClientHeight()));
  }
  return pos >= 0;
}

int TMToolBar::FindDropDestination(int &Index, bool &RightGroup, int X, int Y, bool AllowRight)
{
  // Returns the x of the insertion line, or -1. Index is the slot to insert before, and RightGroup
  // tells whether the drop joins the right-aligned group.
  Index = -1;
  RightGroup = false;
  if (Y <= 0 || Y >= ClientHeight()) return -1;
  const int count = FButtons->Count();
  const int r = std::clamp(FRightAlignedButtons, 0, count);
  const int w = FAllButtonsFit ? ClientWidth() : ArrowLeft();
  const int n = FAllButtonsFit ? r : 0;
  if (X <= 0 || X >= w) return -1;
  // c tracks the right end of the last visible left-flow button, capped at w - 1; g tracks the
  // left edge of the leftmost right-group button, never left of c.
  int c = 1, g = w - 1;
  auto place = [&](int i, int l, int rr) {
    Index = i;
    // Over a button, the nearer edge wins: with l = 40, rr = 80 and X = 55, the left edge gives
    // Index i and x 40; with X = 70, Index is i + 1 and x is 79. A button cut off by the arrows
    // always takes its left edge.
    if (rr > w || (l >= 0 && X - l <= rr - X)) return l;
    Index = i + 1;
    return rr - 1;
  };
  for (int i = 0; i < count - n; ++i) {
    TMToolButton *b = FButtons->GetButtons(i);
    if (!b->Visible()) continue;
    const int l = b->Left - FScrollOffset, rr = l + b->Width;
    c = std::min(rr, w - 1);
    if (l <= X && X <= rr) {
      // While the buttons overflow, the right-group buttons are laid in the left flow but still
      // report RightGroup.
      RightGroup = i >= count - r;
      return place(i, l, rr);
    }
  }
  for (int i = count - 1; i >= count - n; --i) {
    TMToolButton *b = FButtons->GetButtons(i);
    if (!b->Visible()) continue;
    const int l = b->Left - FScrollOffset, rr = l + b->Width;
    g = std::max(l, c);
    if (l <= X && X <= rr) {
      RightGroup = true;
      return place(i, l, rr);
    }
  }
  // In the gap between the groups, the insertion slot lies after the left flow, and the line goes
  // to the nearer group: with c = 120, g = 300 and X = 200, 80 <= 100 picks c. Without AllowRight
  // it always goes to c.
  Index = count - n;
  if (X <= c || !AllowRight) return c;
  if (X >= g) {
    RightGroup = true;
    return g;
  }
  if (X - c <= g - X) return c;
  RightGroup = true;
  return g;
}

// ---- painting

void TMToolBar::PaintButtonEdge(TCanvas *C, const TRect &R, bool Raised)
{
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  const TColor dark = RoundedEdges ? Rgb(127, 127, 127) : clBlack;
  // A raised edge is light at the top-left and dark at the bottom-right; a sunken edge swaps them.
  const TColor light = Raised ? clWhite : dark, shade = Raised ? dark : clWhite;
  const int L = R.Left, T = R.Top, Rr = R.Right, B = R.Bottom;
  if (RoundedEdges) C->Brush()->SetColor(Color());
  C->Pen()->SetColor(light);
  C->MoveTo(L, B - 1);
  C->LineTo(L, T);
  C->LineTo(Rr - 1, T);
  C->Pen()->SetColor(shade);
  C->LineTo(Rr - 1, B - 1);
  C->LineTo(L, B - 1);
  if (!RoundedEdges) return;
  const TColor bg = Color(), mid = Rgb(191, 191, 191);
  auto line = [&](TColor col, std::initializer_list<TPoint> pts) {
    C->Pen()->SetColor(col);
    auto it = pts.begin();
    C->MoveTo(it->X, it->Y);
    for (++it; it != pts.end(); ++it) C->LineTo(it->X, it->Y);
  };
  // Each rounded corner is first rubbed out in the background colour and then redrawn as a short
  // diagonal: light at the top-left, shade at the bottom-right, and the mid grey at the two other
  // corners.
  C->Brush()->SetColor(bg);
  line(bg, {{L, T + 4}, {L, T}, {L + 5, T}});
  C->FillRect(TRect(L + 1, T + 1, L + 3, T + 3));
  line(light, {{L + 1, T + 4}, {L + 1, T + 3}, {L + 3, T + 1}, {L + 5, T + 1}});
  line(bg, {{Rr - 1, T + 4}, {Rr - 1, T}, {Rr - 6, T}});
  C->FillRect(TRect(Rr - 3, T + 1, Rr - 1, T + 3));
  line(mid, {{Rr - 2, T + 4}, {Rr - 2, T + 3}, {Rr - 4, T + 1}, {Rr - 6, T + 1}});
  line(bg, {{Rr - 1, B - 5}, {Rr - 1, B - 1}, {Rr - 6, B - 1}});
  C->FillRect(TRect(Rr - 3, B - 3, Rr - 1, B - 1));
  line(shade, {{Rr - 2, B - 5}, {Rr - 2, B - 4}, {Rr - 4, B - 2}, {Rr - 6, B - 2}});
  line(bg, {{L, B - 5}, {L, B - 1}, {L + 5, B - 1}});
  C->FillRect(TRect(L + 1, B - 2, L + 3, B));
  line(mid, {{L + 1, B - 5}, {L + 1, B - 4}, {L + 3, B - 2}, {L + 5, B - 2}});
}

void TMToolBar::PaintScrollButton(TCanvas *C, const TRect &R, bool PointsRight, bool Active, bool Pressed)
{
  // The triangle is half the rectangle's height and half that wide, at least 2: a height of 20
  // gives h = 10 and w = 5. Rectangles under 4 pixels high draw nothing.
  const int h = R.Height() / 2;
  if (h < 2) return;
  const int w = std::max(2, h / 2);
  const int top = R.Top + (R.Height() - h) / 2 + (Pressed ? 1 : 0), bottom = top + h, mid = top + h / 2;
  int x0, tip, seed;
  if (PointsRight) {
    x0 = (R.Left + R.Right - w) / 2 + (Pressed ? 1 : 0);
    tip = x0 + w;
    seed = x0 + 1;
  } else {
    x0 = (R.Left + R.Right + w) / 2 + (Pressed ? 1 : 0);
    tip = x0 - w;
    seed = x0 - 1;
  }
  TColor pen = Active ? clBlack : Rgb(128, 128, 128);
  // If the arrow colour equals the bar colour, a lighter colour is used so the arrow stays
  // visible.
  if (pen == ColorToRGB(Color())) pen = Active ? clWhite : Rgb(192, 192, 192);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(pen);
  C->MoveTo(x0, top);
  C->LineTo(x0, bottom);
  C->LineTo(tip, mid);
  C->LineTo(x0, top);
  C->Brush()->SetColor(pen);
  // The fill starts from a point just inside the flat side and is bounded by the outline's colour.
  C->FloodFill(seed, mid, pen, fsBorder);
  C->Brush()->SetColor(Color());
}

void TMToolBar::PaintIconButton(TCanvas *C, const TRect &R, TMToolIcon *AIcon, bool Hot, bool Pressed)
{
  const TColor bg = ColorToRGB(Color());
  // lim is the unpressed rectangle, so a pressed button's caption cannot spread past the button's
  // own area.
  const TRect lim(R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1);
  TRect c = Pressed ? TRect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1) : R;
  TRect text;
  if (FShowCaptions) {
    C->Font()->Assign(Font());
    const int tw = C->TextWidth(AIcon->Title()), th = C->TextHeight("Wg");
    text.Left = (c.Left + c.Right - tw) / 2;
    text.Right = text.Left + tw;
    text.Bottom = c.Bottom - 2;
    text.Top = text.Bottom - th;
    text = TRect(std::max(text.Left, lim.Left), std::max(text.Top, lim.Top), std::min(text.Right, lim.Right),
                 std::min(text.Bottom, lim.Bottom));
    // The caption sits 2 pixels above the bottom, centred, and the image area shrinks to the space
    // above it.
    if (text.Top < c.Bottom) c.Bottom = std::max(text.Top, c.Top);
    if (!AIcon->Enabled()) C->Font()->SetColor(clGrayText);
  }
  const bool hot = Hot && AIcon->Enabled();
  TGraphic *g = hot ? AIcon->HotPicture()->Graphic() : AIcon->Picture()->Graphic();
  TGraphic *other = hot ? AIcon->Picture()->Graphic() : AIcon->HotPicture()->Graphic();
  // When the chosen picture is empty, the other one is used.
  if (!g || g->Empty()) g = other && !other->Empty() ? other : nullptr;
  // The hot list is used when hot, with the other list as fallback; a valid image index makes the
  // list take precedence over the pictures.
  TImageList *list = hot ? FHotImages : FImages;
  if (!list) list = hot ? FImages : FHotImages;
  const bool useList = list && AIcon->ImageIndex() >= 0 && AIcon->ImageIndex() < list->Count();
  const int w = useList ? list->Width() : g ? g->Width() : 0;
  const int h = useList ? list->Height() : g ? g->Height() : 0;
  if (w > 0 && h > 0) {
    const int x = (c.Left + c.Right - w) / 2, y = (c.Top + c.Bottom - h) / 2;
    // The image is composed on a bitmap filled with the bar colour, so list transparency resolves
    // against the background before it is copied.
    auto build = [&] {
      auto bmp = std::make_unique<TBitmap>(w, h);
      bmp->Canvas()->Brush()->SetColor(bg);
      bmp->Canvas()->FillRect(TRect(0, 0, w, h));
      if (useList)
        list->Draw(bmp->Canvas(), 0, 0, AIcon->ImageIndex());
      else
        bmp->Canvas()->Draw(0, 0, g);
      return bmp;
    };
    if (AIcon->Enabled()) {
      C->Draw(x, y, build().get());
    } else {
      // The grey version is cached in the icon; changes to the pictures or the image index drop
      // the cache.
      if (!AIcon->FDisabledBmp) {
        AIcon->FDisabledBmp = build();
        GreyPicture(AIcon->FDisabledBmp.get(), bg);
      }
      C->Draw(x, y, AIcon->FDisabledBmp.get());
    }
  }
  if (FShowCaptions) {
    C->Brush()->SetStyle(bsClear);
    C->TextRect(text, text.Left, text.Top, AIcon->Title());
    C->Brush()->SetStyle(bsSolid);
  }
}

void TMToolBar::Paint()
{
  TCanvas *C = Canvas();
  const TRect clip = C->ClipRect();
  C->Brush()->SetColor(Color());
  C->Brush()->SetStyle(bsSolid);
  // Only the invalid region is refilled; separators show just this background.
  C->FillRect(clip);
  if (FScrollBtnWidth > 0) {
    const int half = ClientHeight() / 2;
    const TRect up(ArrowLeft(), 0, ClientWidth(), half), down(ArrowLeft(), half, ClientWidth(), ClientHeight());
    for (int target : {tbForward, tbBack}) {
      const TRect r = target == tbForward ? up : down;
      const bool right = target == tbForward;
      if (FHotBtn != target) {
        PaintScrollButton(C, r, right, false, false);
      } else if (FBtnDown && FHotLit) {
        PaintScrollButton(C, TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1), right, true, true);
        PaintButtonEdge(C, r, false);
      } else {
        PaintScrollButton(C, r, right, true, false);
        PaintButtonEdge(C, r, true);
      }
    }
    // The arrows are painted first and then excluded from the clip, so scrolled buttons never draw
    // over them.
    C->ExcludeClipRect(TRect(ArrowLeft(), 0, ClientWidth(), ClientHeight()));
  }
  for (int i = 0; i < FButtons->Count(); ++i) {
    TMToolButton *b = FButtons->GetButtons(i);
    if (!b->Visible()) continue;
    const TRect r(b->Left - FScrollOffset, 0, b->Left - FScrollOffset + b->Width, ClientHeight());
    // Buttons outside the invalid region are skipped.
    if (r.Right <= clip.Left || r.Left >= clip.Right) continue;
    const TRect moved(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    // Pressed and lit buttons are drawn shifted and sunken. A hot button, whether hovered or
    // pressed with the pointer off it, is drawn raised. The selected button is drawn as pressed.
    // Other buttons show just their icon.
    if (i == FHotBtn && FBtnDown && FHotLit) {
      if (b->Icon()) PaintIconButton(C, moved, b->Icon(), true, true);
      PaintButtonEdge(C, r, false);
    } else if (i == FHotBtn && (FBtnDown || FHotLit)) {
      if (b->Icon()) PaintIconButton(C, r, b->Icon(), true, false);
      PaintButtonEdge(C, r, true);
    } else if (i == FSelBtn) {
      if (b->Icon()) PaintIconButton(C, moved, b->Icon(), false, true);
      PaintButtonEdge(C, r, false);
    } else if (b->Icon()) {
      PaintIconButton(C, r, b->Icon(), false, false);
    }
  }
  if (FDropMarkX >= 0) {
    // The clip is reset so the drop marker in the font colour also shows over the arrow strip.
    C->ResetClip();
    C->Brush()->SetColor(Font()->Color());
    C->FillRect(TRect(FDropMarkX - 1, 0, FDropMarkX + 1, ClientHeight()));
  }
  C->ResetClip();
}
