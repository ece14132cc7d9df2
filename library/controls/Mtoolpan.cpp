/*
 * Implements a scrolling panel that lays out picture-and-caption buttons in a row-major grid and
 * paints, selects, activates and reorders them. The buttons live in a collection owned by the
 * panel, and its Update hook sends each change back to the panel: an item change repaints one
 * button, a whole-list change recalculates the scroll range. Layout comes from button size and
 * spacing, and every hit test, invalidation and paint loop turns pixels into indices with the same
 * arithmetic. Painting goes through an off-screen bitmap over a cached background, dimming the
 * selected and hot buttons. Mouse and key handlers share the hot, selected, pressed and
 * pending-click fields, and a posted message ends the pressed look started by EmulateSelBtnClick.
 */
#include "library/controls/Mtoolpan.h"

#include <algorithm>
#include <cstdlib>

#include "library/controls/Mctrlerr.h"
#include "library/controls/Mtoolbar.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Milliseconds, compared with GetTickCount differences: a second press and release inside this
// window can complete a double click.
constexpr uint32_t DoubleClickPause = 500;

// Packs red into the low byte, then green, then blue, the layout ModifyColor unpacks with its
// masks; Rgb(192, 192, 192) is 0xC0C0C0.
TColor Rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// Splits only on CRLF pairs, so a lone LF stays inside a line. The loop runs while start <= size,
// so "a\r\n" gives {"a", ""} and an empty text gives one empty line.
std::vector<std::string> Lines(const std::string &text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

// ---------------------------------------------------------------- TMToolPanelButton

TMToolPanelButton::TMToolPanelButton(TCollection *ACollection)
    : TCollectionItem(ACollection), FPicture(std::make_unique<TPicture>())
{
  // Any change to the picture goes through PictureChanged, so a new graphic drops the cached icon.
  FPicture->OnChange = [this](TObject *) { PictureChanged(); };
  // Reports a whole-collection change; TMToolPanelButtons::Update turns a null item into a range
  // recalculation instead of a single-button repaint.
  Changed(true);
}

TMToolPanelButton::~TMToolPanelButton()
{
  // Exceptions from the handler are swallowed because they must not leave a destructor.
  if (TMToolPanel *panel = GetToolPanel(); panel && panel->OnButtonDelete) {
    try {
      panel->OnButtonDelete(panel, this);
    } catch (...) {
      // The button goes in any case.
    }
  }
  // FPicture is destroyed after this body runs, so its change callback is detached first and
  // cannot call back into the half-destroyed button.
  FPicture->OnChange = nullptr;
}

std::string TMToolPanelButton::ValidateName(const std::string &AName) { return ValidateControlName(AName, 531); }

bool TMToolPanelButton::IsTheSameName(const std::string &A, const std::string &B)
{
  return IsTheSameControlName(A, B);
}

TMToolPanelButtons *TMToolPanelButton::GetButtons() const { return dynamic_cast<TMToolPanelButtons *>(Collection()); }

TMToolPanel *TMToolPanelButton::GetToolPanel() const
{
  TMToolPanelButtons *b = GetButtons();
  return b ? b->GetOwner() : nullptr;
}

// An unchanged trimmed name returns early. A name another button already has throws with the
// caller's original text. The title follows the name only when both are empty or they count as the
// same name: with name "Open" and title "Open", renaming to "Save" also retitles the button, while
// a distinct title stays as it is.
void TMToolPanelButton::SetName(const std::string &AName)
{
  if (Trim(AName) == FName) return;
  const std::string name = ValidateName(AName);
  if (TMToolPanelButtons *list = GetButtons(); list && !name.empty())
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetButtons(i) != this && list->GetButtons(i)->HasName(name)) throw EMCtrlsError(533, AName);
  const bool follow = (FTitle.empty() && FName.empty()) || IsTheSameName(FTitle, FName);
  FName = name;
  if (follow) {
    FTitle = name;
    Changed(false);
  }
}

// An unnamed button takes a name derived from the new caption. If that name clashes, the error is
// swallowed and the button stays unnamed.
void TMToolPanelButton::SetTitle(const std::string &Value)
{
  if (Value == FTitle) return;
  FTitle = Value;
  Changed(false);
  if (FName.empty()) {
    try {
      SetName(NameFromCaption(Value));
    } catch (const EMCtrlsError &) {
      // A caption whose name is taken leaves the button unnamed.
    }
  }
}

// The cached icon is dropped because GetIconBmp greys it when the button is disabled.
void TMToolPanelButton::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  FIconBmp.reset();
  Changed(false);
}

void TMToolPanelButton::SetPicture(const TPicture *Value) { FPicture->Assign(Value); }

// FBuilding is set while GetIconBmp changes the graphic's transparency, so that change does not
// reset the cache being built or report a change.
void TMToolPanelButton::PictureChanged()
{
  if (FBuilding) return;
  FIconBmp.reset();
  Changed(false);
}

// Builds the icon lazily at the panel's icon-rect size and caches it. It returns null without
// caching when there is no graphic, no panel or a zero-sized graphic, so later calls try again.
// First the graphic is drawn against white with its bottom-left corner at the bitmap's
// bottom-left, and that pixel becomes the transparent colour. The bitmap is then filled with that
// colour and the graphic drawn or stretched over it: a 16x16 graphic in a 32x32 rect is first
// drawn at (0,16), pixel (0,31) is sampled, then it is stretched to 32x32.
TBitmap *TMToolPanelButton::GetIconBmp()
{
  if (FIconBmp) return FIconBmp.get();
  TMToolPanel *panel = GetToolPanel();
  TGraphic *g = FPicture->Graphic();
  if (!g || !panel || g->Width() < 1 || g->Height() < 1) return nullptr;
  FBuilding = true;
  {
    // Clears FBuilding even if drawing throws.
    auto Sprzatanie = ScopeExit([&] { FBuilding = false; });
    const TRect r = panel->GetCorrectIconRect();
    auto bmp = std::make_unique<TBitmap>(r.Width(), r.Height());
    // Opaque drawing makes the sampled pixel the graphic's own colour, not the white under it;
    // metafiles and icons keep their transparency.
    if (!IsMetafileOrIcon(g)) g->SetTransparent(false);
    TCanvas *c = bmp->Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, r.Width(), r.Height()));
    c->Draw(0, r.Height() - g->Height(), g);
    const TColor tc = c->Pixels(0, r.Height() - 1);
    c->Brush()->SetColor(tc);
    c->FillRect(TRect(0, 0, r.Width(), r.Height()));
    if (g->Width() == r.Width() && g->Height() == r.Height())
      c->Draw(0, 0, g);
    else
      c->StretchDraw(TRect(0, 0, r.Width(), r.Height()), g);
    // Greying happens before the transparent colour is applied and gets tc passed in.
    if (!FEnabled) GreyPicture(bmp.get(), tc);
    bmp->SetTransparentColor(tc);
    bmp->SetTransparent(true);
    FIconBmp = std::move(bmp);
  }
  return FIconBmp.get();
}

// Draws the trimmed title centred in the text rect at X,Y: a shadow pass shifted 2 px right and
// down, then the text over it. The font colour and brush style are restored afterwards.
void TMToolPanelButton::WriteTextDirect(TCanvas *C, int X, int Y)
{
  TMToolPanel *panel = GetToolPanel();
  if (!panel) return;
  const TColor text = FEnabled ? clWhite : Rgb(192, 192, 192);
  const TColor shadow = FEnabled ? clBlack : Rgb(128, 128, 128);
  const TRect tr = panel->GetCorrectTextRect();
  const int w = tr.Width(), h = tr.Height();
  const TRect clip(X, Y, X + w, Y + h);
  std::vector<std::string> lines = Lines(TxTools(Trim(FTitle)).AutoBreak(C, w, 4, panel->ShowAmps()));
  int n = panel->LinesOfText();
  while (n > 0 && (int(lines.size()) < n || Trim(lines[size_t(n - 1)]).empty())) --n;
  // When every slot is used and text is left over, the first extra line is joined to the last
  // shown line and TextRect clips it: with 2 slots and {"Save","all","files"}, the second line
  // becomes "all files".
  if (n == panel->LinesOfText() && int(lines.size()) > n && n > 0)
    lines[size_t(n - 1)] += " " + lines[size_t(n)];
  if (n <= 0) return;
  // At least 1, so the row arithmetic below always advances.
  const int th = std::max(1, C->TextHeight("Wg"));
  const int H = (n - 1) * th + th;
  // Centres the block, then pulls it up so it ends by h-1 but never above 0. With h=30, th=13 and
  // n=3, H=39 and top=-4; the overflow is 6, so top becomes max(0,-10)=0.
  int top = (h - H) / 2;
  if (top + H > h - 1) top = std::max(0, top - (top + H - (h - 1)));
  const TBrushStyle savedStyle = C->Brush()->Style();
  const TColor savedColor = C->Font()->Color();
  C->Brush()->SetStyle(bsClear);
  for (TColor col : {shadow, text}) {
    const int off = col == shadow ? 2 : 0;
    C->Font()->SetColor(col);
    for (int k = 0; k < n; ++k) {
      const int lx = std::max(0, (w - C->TextWidth(lines[size_t(k)])) / 2);
      C->TextRect(clip, X + lx + off, Y + top + k * th + off, lines[size_t(k)]);
    }
  }
  C->Brush()->SetStyle(savedStyle);
  C->Font()->SetColor(savedColor);
}

void TMToolPanelButton::Assign(const TPersistent *Source)
{
  // Non-button sources fall back to the base Assign.
  const auto *src = dynamic_cast<const TMToolPanelButton *>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  TMToolPanelButtons *list = GetButtons();
  TUpdateGuard Aktualizacja(list);
  try {
    // The name is set before the title, so SetTitle leaves a copied name alone. If the name
    // clashes the button is left unnamed, and SetTitle can then derive a name from the caption.
    SetName(src->FName);
  } catch (const EMCtrlsError &) {
    SetName("");
  }
  SetTitle(src->FTitle);
  Hint = src->Hint;
  SetEnabled(src->FEnabled);
  // Assigning the picture last fires PictureChanged, which rebuilds the icon for the copied
  // enabled state.
  SetPicture(src->FPicture.get());
}

std::string TMToolPanelButton::GetDisplayName() const { return !FName.empty() ? FName : "TMToolPanelButton"; }

// ---------------------------------------------------------------- TMToolPanelButtons

TMToolPanelButtons::TMToolPanelButtons(TMToolPanel *APanel)
    : TCollection([](TCollection *c) { return new TMToolPanelButton(c); }), FPanel(APanel)
{
}

TMToolPanelButton *TMToolPanelButtons::Add()
{
  // Throws when the item the factory made is not a TMToolPanelButton.
  auto *b = dynamic_cast<TMToolPanelButton *>(TCollection::Add());
  if (!b) throw EMCtrlsError(547, "");
  return b;
}

TMToolPanelButton *TMToolPanelButtons::GetButtons(int Index) const
{
  // An out-of-range index throws an error carrying the index instead of reaching Items.
  if (Index < 0 || Index >= Count()) throw EMCtrlsError(545, std::to_string(Index));
  return static_cast<TMToolPanelButton *>(Items(Index));
}

// Linear scan that returns the first button whose HasName matches, or null.
TMToolPanelButton *TMToolPanelButtons::Find(const std::string &AName) const
{
  for (int i = 0; i < Count(); ++i)
    if (GetButtons(i)->HasName(AName)) return GetButtons(i);
  return nullptr;
}

TMToolPanelButton *TMToolPanelButtons::ByName(const std::string &AName) const
{
  if (TMToolPanelButton *b = Find(AName)) return b;
  throw EMCtrlsError(536, AName);
}

// Ignored while the panel is being destroyed. After the repaint or range recalculation, the
// selection is passed through SetSelBtn again so it is re-clamped to the current count: with four
// buttons and the last one removed, selection 3 becomes 2.
void TMToolPanelButtons::Update(TCollectionItem *Item)
{
  if (!FPanel || FPanel->FDestroying) return;
  if (Item)
    FPanel->InvalidateButton(Item->Index());
  else
    FPanel->CalcAutoRange();
  FPanel->SetSelBtn(FPanel->SelBtn());
}

// ---------------------------------------------------------------- TMToolPanel

TMToolPanel::TMToolPanel(TComponent *AOwner)
    : TMAutoScrollingControl(AOwner), FButtons(std::make_unique<TMToolPanelButtons>(this)),
      FBackgroundPicture(std::make_unique<TPicture>())
{
  // A new background picture drops the cached background bitmap, which BackgroundBmp then rebuilds
  // on the next paint.
  FBackgroundPicture->OnChange = [this](TObject *) {
    FBackgroundBitmap.reset();
    Invalidate();
  };
  SetBounds(Left(), Top(), 96, 96);
  TControl::SetHint("");
}

TMToolPanel::~TMToolPanel()
{
  // Set first so that Clear's collection updates and CalcAutoRange return early during teardown.
  FDestroying = true;
  FBackgroundPicture->OnChange = nullptr;
  FBackgroundBitmap.reset();
  FButtons->Clear();
}

void TMToolPanel::SetButtons(const TMToolPanelButtons *Value) { CopyItems(FButtons.get(), Value); }

// Bitmaps is true for settings that change the icon rect, because icons are cached at that size;
// spacing and text settings only need a new layout.
void TMToolPanel::GeometryChanged(bool Bitmaps)
{
  CalcAutoRange();
  if (Bitmaps) InvalidateButtonBitmaps();
}

void TMToolPanel::SetBtnWidth(int Value)
{
  Value = std::clamp(Value, 10, 1000);
  if (Value == FBtnWidth) return;
  FBtnWidth = Value;
  GeometryChanged(true);
}

void TMToolPanel::SetBtnHeight(int Value)
{
  Value = std::clamp(Value, 10, 1000);
  if (Value == FBtnHeight) return;
  FBtnHeight = Value;
  GeometryChanged(true);
}

void TMToolPanel::SetIconHorzCenter(bool Value)
{
  if (Value == FIconHorzCenter) return;
  FIconHorzCenter = Value;
  GeometryChanged(true);
}

void TMToolPanel::SetIconLeft(int Value)
{
  Value = std::max(0, Value);
  if (Value == FIconLeft) return;
  FIconLeft = Value;
  GeometryChanged(true);
}

void TMToolPanel::SetIconTop(int Value)
{
  Value = std::max(0, Value);
  if (Value == FIconTop) return;
  FIconTop = Value;
  GeometryChanged(true);
}

void TMToolPanel::SetIconWidth(int Value)
{
  Value = std::max(4, Value);
  if (Value == FIconWidth) return;
  FIconWidth = Value;
  GeometryChanged(true);
}

void TMToolPanel::SetIconHeight(int Value)
{
  Value = std::max(4, Value);
  if (Value == FIconHeight) return;
  FIconHeight = Value;
  GeometryChanged(true);
}

void TMToolPanel::SetBtnHorzSpace(int Value)
{
  Value = std::max(0, Value);
  if (Value == FBtnHorzSpace) return;
  FBtnHorzSpace = Value;
  GeometryChanged(false);
}

void TMToolPanel::SetBtnVertSpace(int Value)
{
  Value = std::max(0, Value);
  if (Value == FBtnVertSpace) return;
  FBtnVertSpace = Value;
  GeometryChanged(false);
}

void TMToolPanel::SetLinesOfText(int Value)
{
  Value = std::clamp(Value, 0, 10);
  if (Value == FLinesOfText) return;
  FLinesOfText = Value;
  GeometryChanged(false);
}

void TMToolPanel::SetShowAmps(bool Value)
{
  if (Value == FShowAmps) return;
  FShowAmps = Value;
  GeometryChanged(false);
}

void TMToolPanel::SetRoundedEdges(bool Value)
{
  if (Value == FRoundedEdges) return;
  FRoundedEdges = Value;
  GeometryChanged(false);
}

void TMToolPanel::SetDimmTreshold(int Value)
{
  // Only the selected and hot buttons are dimmed, so only those two are repainted.
  Value = std::clamp(Value, 0, 100);
  if (Value == FDimmTreshold) return;
  FDimmTreshold = Value;
  InvalidateButton(FSelBtn);
  InvalidateButton(FHotBtn);
}

void TMToolPanel::SetDimmColor(TColor Value)
{
  if (Value == FDimmColor) return;
  FDimmColor = Value;
  InvalidateButton(FSelBtn);
  InvalidateButton(FHotBtn);
}

void TMToolPanel::InvalidateButtonBitmaps()
{
  for (int i = 0; i < FButtons->Count(); ++i) FButtons->GetButtons(i)->ClearIconBmp();
  Invalidate();
}

void TMToolPanel::FontChanged()
{
  TMAutoScrollingControl::FontChanged();
  CalcAutoRange();
}

// ---- geometry

int TMToolPanel::GetTotalWidth()
{
  // At least one button plus a space on each side when there are buttons, and never narrower than
  // the client area.
  const int w = FButtons && FButtons->Count() > 0 ? FBtnWidth + 2 * FBtnHorzSpace : 0;
  return std::max(w, ClientWidth());
}

int TMToolPanel::GetMaxButtonsInRow()
{
  // With width 200, buttons 60 wide and spaces of 5: (200-5)/65 = 3 per row; never less than 1.
  return std::max(1, (GetTotalWidth() - FBtnHorzSpace) / (FBtnWidth + FBtnHorzSpace));
}

int TMToolPanel::GetRows()
{
  const int count = FButtons ? FButtons->Count() : 0;
  if (count == 0) return 0;
  const int per = GetMaxButtonsInRow();
  // Rounds up: 7 buttons at 3 per row give 3 rows.
  return (count + per - 1) / per;
}

int TMToolPanel::GetButtonsInRow(int Row)
{
  const int count = FButtons->Count();
  if (count == 0) return 0;
  const int per = GetMaxButtonsInRow();
  // Full rows hold per buttons and the row after them holds the remainder: 7 buttons at 3 per row
  // give 3, 3, 1.
  if (Row >= 0 && Row < count / per) return per;
  if (Row == count / per) return count % per;
  return 0;
}

int TMToolPanel::GetTotalHeight()
{
  return std::max(GetRows() * (FBtnHeight + FBtnVertSpace) + FBtnVertSpace, ClientHeight());
}

// Row-major placement; an invalid index yields -1,-1 and false.
bool TMToolPanel::GetButtonPosition(int &Col, int &Row, int Index)
{
  if (Index < 0 || Index >= FButtons->Count()) {
    Col = Row = -1;
    return false;
  }
  const int per = GetMaxButtonsInRow();
  Col = Index % per;
  Row = Index / per;
  return true;
}

bool TMToolPanel::GetButtonTotalRect(TRect &R, int Index)
{
  int col, row;
  if (!GetButtonPosition(col, row, Index)) {
    R = TRect(-1, -1, -1, -1);
    return false;
  }
  // Content coordinates with a leading space: column 2 with width 60 and spacing 5 starts at
  // x=135.
  R.Left = (FBtnWidth + FBtnHorzSpace) * col + FBtnHorzSpace;
  R.Top = (FBtnHeight + FBtnVertSpace) * row + FBtnVertSpace;
  R.Right = R.Left + FBtnWidth;
  R.Bottom = R.Top + FBtnHeight;
  return true;
}

// Shifts by the scroll positions to get client coordinates.
bool TMToolPanel::GetButtonClientRect(TRect &R, int Index)
{
  if (!GetButtonTotalRect(R, Index)) return false;
  const int h = HorzScrollBar()->Position(), v = VertScrollBar()->Position();
  R = TRect(R.Left - h, R.Top - v, R.Right - h, R.Bottom - v);
  return true;
}

// The icon is clamped to fit inside a 3 px border and above at least 8 px of room below it. A
// 60x60 button with a 32x32 icon at offset 0,0 gives (3,3,35,35), or left 14 when centred.
TRect TMToolPanel::GetCorrectIconRect() const
{
  const int iw = std::max(1, std::min(FIconWidth, FBtnWidth - 6));
  const int ih = std::max(1, std::min(FIconHeight, FBtnHeight - 11));
  const int left = FIconHorzCenter ? (FBtnWidth - iw) / 2 : std::min(FIconLeft + 3, FBtnWidth - iw - 3);
  const int top = std::min(FIconTop + 3, FBtnHeight - ih - 8);
  return TRect(left, top, left + iw, top + ih);
}

// The text runs from 4 px under the icon to 3 px above the bottom, with 3 px side margins, and is
// kept at least 1 px tall. Continuing the example gives (3,39,57,57).
TRect TMToolPanel::GetCorrectTextRect() const
{
  const int bottom = FBtnHeight - 3;
  const int top = std::min(GetCorrectIconRect().Bottom + 4, bottom - 1);
  return TRect(3, top, std::max(4, FBtnWidth - 3), bottom);
}

int TMToolPanel::TestButtonHit(int X, int Y)
{
  // Returns -1 wherever another window covers the point, which matters while the mouse is
  // captured.
  if (WindowFromPoint(ClientToScreen(TPoint(X, Y))) != Handle()) return -1;
  const int cx = X + HorzScrollBar()->Position(), cy = Y + VertScrollBar()->Position();
  const int row = (cy - FBtnVertSpace) / (FBtnHeight + FBtnVertSpace);
  const int col = (cx - FBtnHorzSpace) / (FBtnWidth + FBtnHorzSpace);
  const int per = GetMaxButtonsInRow();
  // The negative checks come before the divisions matter, because truncation toward zero would map
  // -64..-1 to column 0.
  if (cy - FBtnVertSpace < 0 || cx - FBtnHorzSpace < 0 || row < 0 || col < 0 || col >= per) return -1;
  const int index = row * per + col;
  if (index >= FButtons->Count()) return -1;
  TRect r;
  GetButtonTotalRect(r, index);
  // Points in the gaps between buttons miss: with spacing 5 and width 60, cx=66 lands in column 0,
  // whose rect ends at 65.
  return cx >= r.Left && cx < r.Right && cy >= r.Top && cy < r.Bottom ? index : -1;
}

// An invalid index such as -1 returns early, so callers pass the hot and selected values
// unchecked. The rect grows by 1 px to cover the edge lines and is skipped when it lies wholly
// outside the client area.
void TMToolPanel::InvalidateButton(int Index)
{
  TRect r;
  if (!GetButtonClientRect(r, Index)) return;
  r = TRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  if (r.Right <= 0 || r.Bottom <= 0 || r.Left >= ClientWidth() || r.Top >= ClientHeight()) return;
  InvalidateRect(r);
}

void TMToolPanel::ScrollButtonInView(int Index)
{
  TRect r;
  // Scrolls only when the button is not fully visible, and brings it in with its surrounding
  // spacing.
  if (!HandleAllocated() || !GetButtonClientRect(r, Index)) return;
  if (r.Left >= 0 && r.Right < ClientWidth() && r.Top >= 0 && r.Bottom < ClientHeight()) return;
  GetButtonTotalRect(r, Index);
  ScrollInView(TRect(r.Left - FBtnHorzSpace, r.Top - FBtnVertSpace, r.Right + FBtnHorzSpace, r.Bottom + FBtnVertSpace));
}

// ---- selection and state

void TMToolPanel::Unlight()
{
  const int old = FHotBtn;
  FHotBtn = -1;
  TControl::SetHint("");
  Application->CancelHint();
  InvalidateButton(old);
}

// Clamps to the list: 7 with three buttons becomes 2; a negative value or an empty list becomes
// -1. A real change clears the pressed and hot states and releases capture before repainting the
// old and new buttons.
void TMToolPanel::SetSelBtn(int Value)
{
  const int count = FButtons ? FButtons->Count() : 0;
  if (Value > count - 1) Value = count - 1;
  if (Value < 0 || count == 0) Value = -1;
  if (Value == FSelBtn) return;
  FSelBtnPressed = false;
  Unlight();
  if (MouseCapture()) SetMouseCapture(false);
  const int old = FSelBtn;
  FSelBtn = Value;
  InvalidateButton(old);
  InvalidateButton(Value);
  ScrollButtonInView(Value);
}

void TMToolPanel::CalcAutoRange()
{
  // A layout change makes stored indices and positions stale, so all transient mouse state is
  // reset before the base recalculation.
  FSelBtnPressed = false;
  FHotBtn = -1;
  FDownX = FDownY = -1;
  FClickPending = false;
  TControl::SetHint("");
  Application->CancelHint();
  if (MouseCapture()) SetMouseCapture(false);
  // Also returns when FButtons is not yet set.
  if (FDestroying || !FButtons) return;
  TMAutoScrollingControl::CalcAutoRange();
  Invalidate();
}

// ---- painting

TBitmap *TMToolPanel::BackgroundBmp()
{
  // Cached at client size, or 1x1 without a handle or while hidden. The picture is stretched over
  // the client area, so the background stays fixed while buttons scroll.
  int w = 1, h = 1;
  if (HandleAllocated() && Visible()) {
    w = std::max(1, ClientWidth());
    h = std::max(1, ClientHeight());
  }
  if (FBackgroundBitmap && FBackgroundBitmap->Width() == w && FBackgroundBitmap->Height() == h)
    return FBackgroundBitmap.get();
  FBackgroundBitmap = std::make_unique<TBitmap>(w, h);
  // Records the colour so that Invalidate can detect a later Color change.
  FBackgroundColor = ColorToRGB(Color());
  TCanvas *c = FBackgroundBitmap->Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, 0, w, h));
  if (TGraphic *g = FBackgroundPicture->Graphic(); g && !g->Empty()) c->StretchDraw(TRect(0, 0, w, h), g);
  return FBackgroundBitmap.get();
}

void TMToolPanel::Invalidate()
{
  if (HandleAllocated() && FBackgroundBitmap && FBackgroundColor != ColorToRGB(Color())) FBackgroundBitmap.reset();
  TMAutoScrollingControl::Invalidate();
}

// A linear weight, 20 at the centre of [A,C) and 0 at A; -1 outside. With A=0 and C=60: B=30 gives
// 20, B=15 gives 10, B=0 gives 0.
int TMToolPanel::DistDep(int A, int B, int C)
{
  if (B < A || B >= C || A >= C) return -1;
  const int mid = (A + C) / 2;
  const int span = std::abs(C - mid);
  return span == 0 ? 20 : 20 - (std::abs(B - mid) * 20) / span;
}

int TMToolPanel::ModifyOneColor(int S, int M, int P) const
{
  // Blends S toward M by P percent. If the result falls below t percent of a dark S, or comes
  // within t percent of white for a light S, it is mirrored around S: S=100, M=0, P=60, t=50 gives
  // v=40, below 50, so v becomes 160.
  int v = std::clamp((S * 100 + (M - S) * P) / 100, 0, 255);
  const int t = FDimmTreshold;
  if ((S < 128 && S * t / 100 > v) || (S >= 128 && (255 - S) * t / 100 > 255 - v)) v = 2 * S - v;
  return std::clamp(v, 0, 255);
}

TColor TMToolPanel::ModifyColor(TColor Color, TColor Target, int P) const
{
  // ColorToRGB resolves colours into plain RGB before the bytes are split.
  const TColor c = ColorToRGB(Color), m = ColorToRGB(Target);
  return Rgb(ModifyOneColor(c & 0xFF, m & 0xFF, P), ModifyOneColor((c >> 8) & 0xFF, (m >> 8) & 0xFF, P),
             ModifyOneColor((c >> 16) & 0xFF, (m >> 16) & 0xFF, P));
}

// Dims each pixel toward FDimmColor, most strongly at the centre. Selected buttons use w+20
// (20..40 percent), hot buttons w/4+5 (5..10). Paint passes the same canvas as source and target;
// each pixel is read before it is written.
void TMToolPanel::DimmButton(TCanvas *Target, const TRect &R, TCanvas *Source, int SrcX, int SrcY, bool Hot)
{
  // Impossible starting values force the first computation. Later pixels reuse the last result
  // while the colour and weight repeat.
  TColor lastSrc = clNone, lastOut = clNone;
  int lastW = -100;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const int w = std::min(DistDep(R.Left, x, R.Right), DistDep(R.Top, y, R.Bottom));
      if (FRoundedEdges) {
        int cx = x - R.Left, cy = y - R.Top;
        if (cx > 4) cx = R.Right - x;
        if (cy > 4) cy = R.Bottom - y;
        // Corner pixels outside the rounded outline are left undimmed so the background shows
        // there.
        if (cx >= 0 && cx <= 4 && cy >= 0 && cy <= 4 && (cx < 2 || cy < 2 || (cx == 2 && cy == 2))) continue;
      }
      const TColor src = Source->Pixels(x + SrcX, y + SrcY);
      if (src != lastSrc || w != lastW) {
        lastOut = ModifyColor(src, FDimmColor, Hot ? w / 4 + 5 : w + 20);
        lastSrc = src;
        lastW = w;
      }
      Target->SetPixels(x, y, lastOut);
    }
}

void TMToolPanel::PaintEdge(TCanvas *C, const TRect &R, bool Raised, bool Hot)
{
  const TPenStyle style = C->Pen()->Style();
  const int width = C->Pen()->Width();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  const TColor light = Hot ? Rgb(175, 175, 175) : Rgb(239, 239, 239);
  const TColor middle = Hot ? Rgb(143, 143, 143) : Rgb(175, 175, 175);
  const TColor dark = Rgb(111, 111, 111);
  // Raised buttons get light top-left and dark bottom-right edges; sunken ones swap them. Hot
  // buttons use darker light and middle tones.
  const TColor tl = Raised ? light : dark, br = Raised ? dark : light;
  const int L = R.Left, T = R.Top, Rr = R.Right, B = R.Bottom;
  // Draws a polyline through the points in the given colour.
  auto line = [&](TColor col, std::initializer_list<TPoint> pts) {
    C->Pen()->SetColor(col);
    auto it = pts.begin();
    C->MoveTo(it->X, it->Y);
    for (++it; it != pts.end(); ++it) C->LineTo(it->X, it->Y);
  };
  if (!FRoundedEdges) {
    line(tl, {{L, B - 1}, {L, T}, {Rr - 1, T}});
    line(br, {{Rr - 1, T}, {Rr - 1, B - 1}, {L, B - 1}});
  } else {
    line(tl, {{L, B - 6}, {L, T + 4}});
    line(tl, {{L + 1, T + 4}, {L + 1, T + 3}, {L + 3, T + 1}, {L + 5, T + 1}});
    line(tl, {{L + 5, T}, {Rr - 5, T}});
    line(middle, {{Rr - 5, T + 1}, {Rr - 4, T + 1}, {Rr - 2, T + 3}, {Rr - 2, T + 5}});
    line(middle, {{L + 1, B - 5}, {L + 1, B - 4}, {L + 3, B - 2}, {L + 5, B - 2}});
    line(br, {{Rr - 1, B - 6}, {Rr - 1, T + 4}});
    line(br, {{Rr - 2, B - 5}, {Rr - 2, B - 4}, {Rr - 4, B - 2}, {Rr - 6, B - 2}});
    line(br, {{L + 5, B - 1}, {Rr - 5, B - 1}});
  }
  // Restores the caller's pen.
  C->Pen()->SetStyle(style);
  C->Pen()->SetWidth(width);
}

void TMToolPanel::PaintButton(TCanvas *C, const TRect &R, TMToolPanelButton *B)
{
  const TRect icon = GetCorrectIconRect(), text = GetCorrectTextRect();
  if (TBitmap *bmp = B->GetIconBmp()) C->Draw(R.Left + icon.Left, R.Top + icon.Top, bmp);
  // WriteTextDirect later overrides the colour from this font.
  C->Font()->Assign(Font());
  B->WriteTextDirect(C, R.Left + text.Left, R.Top + text.Top);
}

void TMToolPanel::Paint()
{
  TCanvas *canvas = Canvas();
  const TRect clip = canvas->ClipRect();
  if (clip.IsEmpty()) return;
  // Only the clip area is drawn, into an off-screen bitmap that starts as the matching slice of
  // the background.
  TBitmap off(clip.Width(), clip.Height());
  TCanvas *o = off.Canvas();
  o->CopyRect(TRect(0, 0, clip.Width(), clip.Height()), BackgroundBmp()->Canvas(), clip);
  const int h = HorzScrollBar()->Position(), v = VertScrollBar()->Position();
  const TRect content(clip.Left + h, clip.Top + v, clip.Right + h, clip.Bottom + v);
  const int per = GetMaxButtonsInRow();
  // Visible rows and columns come from the clip in content coordinates, with columns capped at the
  // last one in a row.
  const int rowFrom = std::max(0, (content.Top - FBtnVertSpace) / (FBtnHeight + FBtnVertSpace));
  const int rowTo = (content.Bottom - FBtnVertSpace) / (FBtnHeight + FBtnVertSpace) + 1;
  const int colFrom = std::max(0, (content.Left - FBtnHorzSpace) / (FBtnWidth + FBtnHorzSpace));
  const int colTo = std::min(per - 1, (content.Right - FBtnHorzSpace) / (FBtnWidth + FBtnHorzSpace) + 1);
  for (int row = rowFrom; row <= rowTo; ++row)
    for (int col = colFrom; col <= colTo; ++col) {
      const int index = row * per + col;
      // Ends this row; later rows break at once as well.
      if (index >= FButtons->Count()) break;
      TRect r;
      GetButtonClientRect(r, index);
      if (r.Right < clip.Left || r.Left > clip.Right || r.Bottom < clip.Top || r.Top > clip.Bottom) continue;
      const TRect at(r.Left - clip.Left, r.Top - clip.Top, r.Right - clip.Left, r.Bottom - clip.Top);
      TMToolPanelButton *b = FButtons->GetButtons(index);
      if (index == FSelBtn) {
        DimmButton(o, at, o, 0, 0, false);
        // A pressed selection draws its content 1 px down and right inside a sunken edge.
        PaintButton(o, FSelBtnPressed ? TRect(at.Left + 1, at.Top + 1, at.Right + 1, at.Bottom + 1) : at, b);
        PaintEdge(o, at, !FSelBtnPressed, false);
      } else if (index == FHotBtn) {
        DimmButton(o, at, o, 0, 0, true);
        PaintButton(o, at, b);
        PaintEdge(o, at, true, true);
      } else {
        PaintButton(o, at, b);
      }
    }
  canvas->Draw(clip.Left, clip.Top, &off);
}

// ---- mouse and keys

void TMToolPanel::MouseMove(TShiftState Shift, int X, int Y)
{
  TMAutoScrollingControl::MouseMove(Shift, X, Y);
  if (FDestroying) return;
  // Removed buttons can leave FHotBtn out of range.
  if (FHotBtn >= FButtons->Count()) FHotBtn = -1;
  int hit = -1;
  const int dx = X - FLastMoveX, dy = Y - FLastMoveY;
  // Hit testing waits until the pointer has moved more than 3 px (squared distance over 9) since
  // the last tested point, unless a button is hot or no point is stored yet.
  if (FHotBtn >= 0 || FLastMoveX < 0 || dx * dx + dy * dy > 9) {
    hit = TestButtonHit(X, Y);
    FLastMoveX = X;
    FLastMoveY = Y;
  }
  if (hit != FHotBtn) {
    const int old = FHotBtn;
    FHotBtn = hit;
    TControl::SetHint(hit >= 0 ? FButtons->GetButtons(hit)->Hint : "");
    Application->CancelHint();
    InvalidateButton(old);
    InvalidateButton(hit);
  }
  // Capture is held while a button is hot, so moving off the control still arrives here and
  // TestButtonHit returns -1 to unlight it.
  if (FHotBtn >= 0 && !MouseCapture())
    SetMouseCapture(true);
  else if (FHotBtn < 0 && MouseCapture())
    SetMouseCapture(false);
}

void TMToolPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  Application->CancelHint();
  TMAutoScrollingControl::MouseDown(Button, Shift, X, Y);
  if (FDestroying || (Button != mbLeft && Button != mbRight)) return;
  if (CanFocus() && !Focused()) SetFocus();
  FPrevPressTick = FLastPressTick;
  FLastPressTick = GetTickCount();
  const bool inside = X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight();
  const int hit = inside ? TestButtonHit(X, Y) : -1;
  // The press point is kept only when it lands on a button.
  int px = hit >= 0 ? X : -1, py = hit >= 0 ? Y : -1;
  const int dx = px - FDownX, dy = py - FDownY;
  // A second press near the first one (squared distance at most 10), with the same mouse button, a
  // pending click and inside the pause, leaves the stored press untouched so MouseUp can finish
  // the double click.
  if (hit >= 0 && FDownX >= 0 && dx * dx + dy * dy <= 10 && Button == FDownButton && FClickPending &&
      FLastPressTick - FPrevPressTick < DoubleClickPause)
    return;  // the second press of a double click
  FDownX = px;
  FDownY = py;
  FDownButton = Button;
  FClickPending = false;
}

void TMToolPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // Hover and capture end on every release; selection changes on release, not on press.
  Unlight();
  if (MouseCapture()) SetMouseCapture(false);
  TMAutoScrollingControl::MouseUp(Button, Shift, X, Y);
  if (FDestroying) return;
  const int hit = TestButtonHit(X, Y);
  if (FSelBtnPressed) {
    FSelBtnPressed = false;
    InvalidateButton(FSelBtn);
  }
  if (Button != mbLeft && Button != mbRight) return;
  if (hit >= 0 && hit != FSelBtn) {
    SetSelBtn(hit);
    Repaint();
  }
  const bool inside = X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight();
  const int dx = X - FDownX, dy = Y - FDownY;
  // A release outside, off the press point or with another mouse button starts a fresh record at
  // the release point with no click pending.
  if (!inside || FDownX < 0 || Button != FDownButton || dx * dx + dy * dy > 10) {
    FDownX = inside ? X : -1;
    FDownY = inside ? Y : -1;
    FDownButton = Button;
    FClickPending = false;
  } else {
    const uint32_t now = GetTickCount();
    if (FClickPending && now - FPrevPressTick < DoubleClickPause && hit == FSelBtn && hit >= 0)
      Shift << ssDouble;
    else
      Shift >> ssDouble;
    // A quick first release sets the pending flag, and the double-click release clears it. Only a
    // left double click on an enabled selected button runs DoClickSelBtn.
    FClickPending = !FClickPending && now - FLastPressTick < DoubleClickPause;
    if (Button == mbLeft && Shift.Contains(ssDouble) && FSelBtn >= 0 && FButtons->GetButtons(FSelBtn)->Enabled())
      DoClickSelBtn(Shift);
  }
  if (OnPanelClick) {
    const TPoint s = ClientToScreen(TPoint(X, Y));
    // OnPanelClick gets screen coordinates and the Shift state, which may include ssDouble.
    OnPanelClick(this, Button, Shift, s.X, s.Y);
  }
}

void TMToolPanel::KeyDown(WORD &Key, TShiftState Shift)
{
  TMAutoScrollingControl::KeyDown(Key, Shift);
  if (Shift.Contains(ssAlt)) return;
  if (Key == VK_RETURN) {
    DoClickSelBtn(Shift);
    return;
  }
  if (Shift.Contains(ssCtrl)) return;
  if (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_UP && Key != VK_DOWN) return;
  if (FSelBtn < 0) {
    SetSelBtn(0);
    return;
  }
  // Shift with an arrow moves the selected button when EnableBtnPlacement allows it.
  if (Shift.Contains(ssShift)) {
    if (!EnableBtnPlacement) return;
    switch (Key) {
    case VK_LEFT: MoveButtonLeft(false); break;
    case VK_RIGHT: MoveButtonRight(false); break;
    case VK_UP: MoveButtonUp(false); break;
    default: MoveButtonDown(false); break;
    }
    return;
  }
  int col, row;
  GetButtonPosition(col, row, FSelBtn);
  const int per = GetMaxButtonsInRow();
  int target = -1;
  switch (Key) {
  case VK_LEFT: target = FSelBtn - 1; break;
  case VK_RIGHT: target = FSelBtn + 1; break;
  case VK_UP: target = row > 0 ? FSelBtn - per : -1; break;
  default: target = row < GetRows() - 1 ? FSelBtn + per : -1; break;
  }
  // Caps the target at the last button: with 7 buttons at 3 per row, Down from index 4 gives 7,
  // capped to 6. Left from 0 gives -1 and is ignored.
  target = std::min(target, FButtons->Count() - 1);
  if (target >= 0) SetSelBtn(target);
}

bool TMToolPanel::MoveButtonUp(bool TestOnly)
{
  int col, row;
  if (!GetButtonPosition(col, row, FSelBtn) || row <= 0) return false;
  return DoMoveButton(TestOnly, -GetMaxButtonsInRow());
}

bool TMToolPanel::MoveButtonDown(bool TestOnly)
{
  int col, row;
  if (!GetButtonPosition(col, row, FSelBtn) || row >= GetRows() - 1) return false;
  return DoMoveButton(TestOnly, GetMaxButtonsInRow());
}

// Clamps the destination into the list and recomputes Delta, so TestOnly tells whether a move can
// happen. With 7 buttons at 3 per row, Down from 5 moves only to 6.
bool TMToolPanel::DoMoveButton(bool TestOnly, int Delta)
{
  if (FSelBtn < 0) return false;
  Delta = std::clamp(FSelBtn + Delta, 0, FButtons->Count() - 1) - FSelBtn;
  if (TestOnly || Delta == 0) return Delta != 0;
  TMToolPanelButton *b = FButtons->GetButtons(FSelBtn);
  const int to = FSelBtn + Delta;
  // Reorders the collection; the selection then follows the moved button to its new index.
  b->SetIndex(to);
  CalcAutoRange();
  SetSelBtn(to);
  if (OnBtnPlacement) OnBtnPlacement(this, b, to);
  return true;
}

void TMToolPanel::DoClickSelBtn(TShiftState Shift)
{
  if (FSelBtn < 0 || !FButtons->GetButtons(FSelBtn)->Enabled()) return;
  EmulateSelBtnClick();
  if (OnButtonAction) OnButtonAction(this, FButtons->GetButtons(FSelBtn), FSelBtn, Shift);
}

// Paints the pressed look synchronously, then clears the flag while that image stays on screen.
// The posted message carries the index so Dispatch can repaint it released.
void TMToolPanel::EmulateSelBtnClick()
{
  Unlight();
  if (MouseCapture()) SetMouseCapture(false);
  ScrollButtonInView(FSelBtn);
  FSelBtnPressed = true;
  InvalidateButton(FSelBtn);
  Repaint();
  FSelBtnPressed = false;
  PostMessage(Handle(), WM_MTOOLPANEL_PRESSEMULATION, 0, LPARAM(FSelBtn));
}

void TMToolPanel::Dispatch(TMessage &Message)
{
  if (Message.Msg == WM_MTOOLPANEL_PRESSEMULATION) {
    if (FDestroying) return;
    // Runs pending messages, then checks FDestroying again because it may have been set while they
    // ran.
    Application->ProcessMessages();
    if (FDestroying) return;
    // Keeps the pressed image visible about 100 ms. Both the posted index and the current
    // selection are repainted, since the selection may have changed.
    Sleep(100);
    InvalidateButton(int(Message.LParam));
    InvalidateButton(FSelBtn);
    Repaint();
    return;
  }
  TMAutoScrollingControl::Dispatch(Message);
}
