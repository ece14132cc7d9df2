/*
 * Lays out status-bar panels as buttons. Each TMStatusButton holds a caption, name, shortcut and
 * state; TMStatusButtons reports their changes to the bar; TMStatusButtonBar gives each visible
 * button an owner-drawn panel sized from its bold shortcut text and caption, plus a filler.
 * Cumulative right edges in FEdges decide which parts fit, and a part past the room gets no bevel
 * and is left blank. Bevels change in two steps: UpdateButton marks and invalidates, then Paint
 * applies. Shortcuts run through an action list on the parent form, keyboard clicks flash the
 * button through a posted message, and a still right click opens a help pop-up.
 */
#include "library/controls/Qelstbtn.h"

#include <algorithm>
#include <cstdlib>

#include "library/controls/Mctrlerr.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// A one-shot timer: Dispatch kills it on its first tick, RedrawPause milliseconds after it is set.
constexpr uintptr_t RedrawTimerId = 1;
constexpr UINT RedrawPause = 100;

// Keeps the font's style on a canvas for the length of a measurement.
struct FontStyleScope {
  TFont *Font;
  TFontStyles Saved;
  // Applies the style for the scope and puts the saved style back on exit, even when measuring
  // throws.
  FontStyleScope(TFont *f, TFontStyles s) : Font(f), Saved(f->Style()) { Font->SetStyle(s); }
  ~FontStyleScope() { Font->SetStyle(Saved); }
};

// Used as the height of one pop-up line when lifting a menu above the bar.
int MenuItemHeight() { return GetSystemMetrics(SM_CYMENU); }

// Whether the bar has room for the part whole, beside the size grip over its
// corner: a button it has not is left out, never drawn cut; its shortcut and
// the help pop-up still reach it.
bool PartShown(const TMStatusButtonBar *Bar, int Part)
{
  // FEdges ends with a -1 sentinel, and the Part + 1 check keeps that sentinel from being read as
  // an edge. For example, edges {50, 120, -1} with room 100 show part 0 and hide part 1.
  const std::vector<int> &edges = Bar->PartEdges();
  return Part >= 0 && Part < Bar->Panels()->Count() && Part + 1 < int(edges.size()) &&
         edges[size_t(Part)] <= Bar->PartsRoom();
}

TStatusPanelBevel PartBevel(const TMStatusButtonBar *Bar, int Index)
{
  if (!PartShown(Bar, Bar->BtnIdxToPanIdx(Index))) return pbNone;
  // Only the pressed button, while drawn as pressed, sinks; every other shown part stands raised.
  return Index == Bar->PressedIndex() && Bar->ShownPressed() ? pbLowered : pbRaised;
}

}  // namespace

// ---------------------------------------------------------------- TMStatusButton

TMStatusButton::TMStatusButton(TCollection *ACollection) : TCollectionItem(ACollection) { Changed(true); }

TMStatusButton::~TMStatusButton() = default;

std::string TMStatusButton::ValidateName(const std::string &AName) { return ValidateControlName(AName, 531); }

bool TMStatusButton::IsTheSameName(const std::string &A, const std::string &B) { return IsTheSameControlName(A, B); }

// Null when the item is not in a TMStatusButtons collection.
TMStatusButtons *TMStatusButton::GetButtons() const { return dynamic_cast<TMStatusButtons *>(Collection()); }

TMStatusButtonBar *TMStatusButton::Bar() const
{
  TMStatusButtons *b = GetButtons();
  return b ? b->GetOwner() : nullptr;
}

void TMStatusButton::SetName(const std::string &AName)
{
  // A name that trims to the current one changes nothing.
  if (Trim(AName) == FName) return;
  const std::string name = ValidateName(AName);
  // Another button with the same name raises EMCtrlsError and leaves this one as it was; an empty
  // name is never checked for clashes.
  if (TMStatusButtons *list = GetButtons(); list && !name.empty())
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetButtons(i) != this && list->GetButtons(i)->HasName(name)) throw EMCtrlsError(533, AName);
  // While the caption still follows the name (both empty, or equal under the name rule), the
  // caption takes the new name too and the bar is told. Otherwise only the name changes, and the
  // bar does not draw it.
  if ((FText.empty() && FName.empty()) || IsTheSameName(FText, FName)) {
    FText = name;
    FName = name;
    Changed(true);
  } else {
    FName = name;
  }
}

void TMStatusButton::SetText(const std::string &AText)
{
  if (AText == FText) return;
  FText = AText;
  Changed(true);
  // An unnamed button takes a name derived from its caption.
  if (FName.empty()) {
    try {
      SetName(NameFromCaption(AText));
    } catch (const EMCtrlsError &) {
      // A caption whose name is taken leaves the button unnamed.
    }
  }
}

void TMStatusButton::SetShortCutText(const std::string &AText)
{
  // Stored trimmed, so texts that differ only in outer spaces count as equal.
  const std::string t = Trim(AText);
  if (t == FShortCutText) return;
  FShortCutText = t;
  Changed(true);
}

void TMStatusButton::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  // Reports only this item, which the collection answers with a repaint of its part, not a
  // relayout.
  Changed(false);
}

void TMStatusButton::SetVisible(bool Value)
{
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(true);
}

void TMStatusButton::SetShortCut(TShortCut Value)
{
  if (Value == FShortCut) return;
  FShortCut = Value;
  Changed(true);
}

// Buttons at or past MaxShownStatusButtons count as hidden, whatever FVisible says.
bool TMStatusButton::GetVisible() const { return FVisible && Index() < MaxShownStatusButtons; }

std::string TMStatusButton::ShortCutResult() const
{
  // Explicit shortcut text wins over the formatted shortcut key.
  return !FShortCutText.empty() ? FShortCutText : ShortCutToText(FShortCut);
}

bool TMStatusButton::DoClick()
{
  TMStatusButtonBar *bar = Bar();
  if (!bar || !FEnabled) return false;
  // The pressed look is shown before the handlers run; the posted message handled in Dispatch
  // restores it later.
  bar->EmulateButtonPressed(this);
  return bar->DoButtonClick(this);
}

void TMStatusButton::DoPressEmulation()
{
  if (TMStatusButtonBar *bar = Bar()) bar->EmulateButtonPressed(this);
}

void TMStatusButton::DoPopupMenu(TPopupMenu *Menu)
{
  if (TMStatusButtonBar *bar = Bar()) bar->PopupButtonMenu(this, Menu);
}

void TMStatusButton::HelpMenuClick(TObject *) { DoClick(); }

void TMStatusButton::Assign(const TPersistent *Source)
{
  const auto *src = dynamic_cast<const TMStatusButton *>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  TMStatusButtons *list = GetButtons();
  // One update covers all the setters, so the collection compares a single before-and-after state.
  TUpdateGuard Aktualizacja(list);
  try {
    SetName(src->FName);
  } catch (const EMCtrlsError &) {
    // A name already taken by another button leaves the copy unnamed.
    FName.clear();
  }
  SetText(src->FText);
  SetShortCutText(src->FShortCutText);
  SetEnabled(src->FEnabled);
  // Copies the effective visibility, so a source hidden only by its position arrives hidden.
  SetVisible(src->GetVisible());
  Param = src->Param;
  SetShortCut(src->FShortCut);
}

std::string TMStatusButton::GetDisplayName() const { return !FName.empty() ? FName : "TMStatusButton"; }

std::string TMStatusButton::GetNamePath() const
{
  // The path names the item by its position in the bar's Buttons collection.
  return "Buttons[" + std::to_string(Index()) + "]";
}

// ---------------------------------------------------------------- TMStatusButtons

TMStatusButtons::TMStatusButtons(TMStatusButtonBar *ABar)
    : TCollection([](TCollection *c) { return new TMStatusButton(c); }), FBar(ABar)
{
}

TMStatusButtons::~TMStatusButtons()
{
  // Cleared before Clear, so Update ignores the removals instead of laying out a bar that is going
  // away.
  FBar = nullptr;
  Clear();
}

TMStatusButton *TMStatusButtons::GetButtons(int Index) const
{
  // Out-of-range indexes raise EMCtrlsError instead of reaching the base collection.
  if (Index < 0 || Index >= Count()) throw EMCtrlsError(535, std::to_string(Index));
  return static_cast<TMStatusButton *>(Items(Index));
}

void TMStatusButtons::SetButtons(int Index, const TMStatusButton *Value) { GetButtons(Index)->Assign(Value); }

TMStatusButton *TMStatusButtons::Add()
{
  auto *b = dynamic_cast<TMStatusButton *>(TCollection::Add());
  // The base Add must produce a TMStatusButton through the collection's factory; anything else
  // raises.
  if (!b) throw EMCtrlsError(534, "");
  return b;
}

TMStatusButton *TMStatusButtons::Find(const std::string &AName) const
{
  // The first button with a matching name wins.
  for (int i = 0; i < Count(); ++i)
    if (GetButtons(i)->HasName(AName)) return GetButtons(i);
  return nullptr;
}

TMStatusButton *TMStatusButtons::ByName(const std::string &AName) const
{
  if (TMStatusButton *b = Find(AName)) return b;
  throw EMCtrlsError(536, AName);
}

TMStatusButtons::TMStatusButtonState TMStatusButtons::StateOf(const TMStatusButton *B)
{
  return {B->Text(), B->ShortCutText(), B->Enabled(), B->GetVisible(), B->ShortCut()};
}

void TMStatusButtons::BeginUpdate()
{
  // Only the outermost BeginUpdate takes the snapshot, so nested brackets compare against the
  // state from before all of them.
  if (UpdateCount() == 0) {
    FSnapshot.clear();
    for (int i = 0; i < Count(); ++i) FSnapshot.push_back(StateOf(GetButtons(i)));
    FHasSnapshot = true;
  }
  TCollection::BeginUpdate();
}

void TMStatusButtons::EndUpdate()
{
  TCollection::EndUpdate();
  // The snapshot is dropped only after the base call, so any collection-wide Update that call
  // triggers can still compare against it. Then every bevel is refreshed.
  if (UpdateCount() == 0) {
    FSnapshot.clear();
    FHasSnapshot = false;
    if (FBar) FBar->ForceUpdateButtons();
  }
}

void TMStatusButtons::Update(TCollectionItem *Item)
{
  if (!FBar) return;
  if (Item) {
    // A single item's change repaints its part only and keeps the layout.
    FBar->UpdateButton(Item->Index(), false);
    return;
  }
  // A collection-wide change whose drawn state equals the snapshot skips relayout; an example is a
  // change that only renamed buttons.
  if (FHasSnapshot && int(FSnapshot.size()) == Count()) {
    bool same = true;
    for (int i = 0; i < Count() && same; ++i) {
      const TMStatusButtonState s = StateOf(GetButtons(i)), &o = FSnapshot[size_t(i)];
      same = s.Text == o.Text && s.ShortCutText == o.ShortCutText && s.Enabled == o.Enabled &&
             s.Visible == o.Visible && s.ShortCut == o.ShortCut;
    }
    if (same) return;
  }
  // Anything else rebuilds the panels and restyles every button.
  FBar->UpdateButtons(true, true);
}

// ---------------------------------------------------------------- TMStatusButtonBar

TMStatusButtonBar::TMStatusButtonBar(TComponent *AOwner)
    : TStatusBar(AOwner), FButtons(std::make_unique<TMStatusButtons>(this))
{
  // 19 pixels is also the minimum height that UpdateButtons keeps.
  SetHeight(19);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetAlign(alBottom);
  SetParentFont(true);
}

TMStatusButtonBar::~TMStatusButtonBar()
{
  // Set first, so layout, shortcut and message handlers called during teardown return early.
  FDestroying = true;
  FHelpMenu.reset();
  if (FActions) {
    // The free notification is removed before deleting, so deleting the list does not call
    // Notification on a bar mid-destruction.
    FActions->RemoveFreeNotification(this);
    delete FActions;
    FActions = nullptr;
  }
  if (MouseCapture()) SetMouseCapture(false);
  FButtons.reset();
}

void TMStatusButtonBar::Notification(TComponent *AComponent, TOperation Operation)
{
  TStatusBar::Notification(AComponent, Operation);
  // When the action list is freed elsewhere first, the pointer is forgotten here, so the
  // destructor and UpdateShortCuts do not touch it.
  if (Operation == opRemove && AComponent == FActions) FActions = nullptr;
}

void TMStatusButtonBar::SetButtons(const TMStatusButtons *Value) { CopyItems(FButtons.get(), Value); }

void TMStatusButtonBar::SetHelpShortCut(TShortCut Value)
{
  FHelpShortCut = Value;
  // Also cancels a pending right click, so its release opens no help.
  FRightX = FRightY = -1;
}

int TMStatusButtonBar::BtnIdxToPanIdx(int Index) const
{
  // Hidden buttons have no part. A visible button's part counts the visible buttons before it:
  // with buttons 0 and 2 visible and 1 hidden, button 2 is in part 1.
  if (!FButtons || Index < 0 || Index >= FButtons->Count() || !FButtons->GetButtons(Index)->GetVisible()) return -1;
  int part = 0;
  for (int i = 0; i < Index; ++i)
    if (FButtons->GetButtons(i)->GetVisible()) ++part;
  return part;
}

// The inverse walk; an index past the visible buttons, such as the filler part, gives -1.
int TMStatusButtonBar::PanIdxToBtnIdx(int Index) const
{
  if (!FButtons || Index < 0) return -1;
  int part = 0;
  for (int i = 0; i < FButtons->Count(); ++i) {
    if (!FButtons->GetButtons(i)->GetVisible()) continue;
    if (part == Index) return i;
    ++part;
  }
  return -1;
}

TRect TMStatusButtonBar::PartRect(int ButtonIndex) const
{
  const int part = BtnIdxToPanIdx(ButtonIndex);
  // An empty rect for a button without a panel.
  return part < 0 || part >= Panels()->Count() ? TRect() : PanelRect(part);
}

// ---- measuring and drawing

int TMStatusButtonBar::SizeOrPaintButton(TMStatusButton *AButton, TCanvas *ACanvas, bool Pressed, bool Paint,
                                         const TRect &Rect) const
{
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(AButton->Enabled() ? clBtnText : clGrayText);
  // Text is centred vertically on the height of "Wg", and a pressed button's text is drawn one
  // pixel right and down.
  const int y = Rect.Top + (Rect.Height() - ACanvas->TextHeight("Wg")) / 2 + (Pressed ? 1 : 0);
  int x = Rect.Left + 1 + (Pressed ? 1 : 0);
  const std::string sc = AButton->ShortCutResult();
  {
    FontStyleScope bold(ACanvas->Font(), ACanvas->Font()->Style() | fsBold);
    if (Paint) {
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->TextOut(x, y, sc);
    }
    // Each measured text carries an extra underscore, which leaves a gap after the shortcut and
    // after the caption.
    x += ACanvas->TextWidth(sc + "_");
  }
  if (Paint) {
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->TextOut(x, y, AButton->Text());
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  x += ACanvas->TextWidth(AButton->Text() + "_");
  // The width excludes the press offset, so pressing does not change it. At Left 0, unpressed, it
  // is 2 plus both measured widths.
  return x + 1 - Rect.Left - (Pressed ? 1 : 0);
}

std::vector<TTextInRoom> TMStatusButtonBar::TextsInRooms() const
{
  std::vector<TTextInRoom> texts;
  if (!FButtons) return texts;
  // A 1x1 bitmap gives a canvas for measuring without touching the window.
  TBitmap scratch(1, 1);
  for (int i = 0; i < FButtons->Count(); ++i) {
    const int part = BtnIdxToPanIdx(i);
    if (!PartShown(this, part)) continue;
    TMStatusButton *b = FButtons->GetButtons(i);
    const int needed = SizeOrPaintButton(b, scratch.Canvas(), false, false, TRect(0, 0, 0, Height()));
    // Each shown part pairs its full text with the width it needs and the width its panel got.
    texts.push_back({b->ShortCutResult() + " " + b->Text(), needed, Panels()->Items(part)->Width()});
  }
  return texts;
}

void TMStatusButtonBar::DrawPanel(TStatusPanel *Panel, const TRect &Rect)
{
  const int index = PanIdxToBtnIdx(Panel->Index());
  if (index < 0) return;
  TCanvas *c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  // The face is filled before the shown check, so a part without room is left blank instead of
  // drawn cut.
  c->FillRect(Rect);
  if (!PartShown(this, Panel->Index())) return;
  SizeOrPaintButton(FButtons->GetButtons(index), c, index == FPressed && FShownPressed, true, Rect);
}

// ---- layout

void TMStatusButtonBar::ResetPressed()
{
  FPressed = -1;
  FShownPressed = false;
  if (MouseCapture()) SetMouseCapture(false);
}

void TMStatusButtonBar::UpdateButtons(bool Relayout, bool Restyle)
{
  if (!FButtons || FDestroying) return;
  if (Relayout) {
    // A relayout drops any press and capture; if something was pressed, its bevel must be restyled
    // back.
    if (FPressed >= 0 || MouseCapture()) Restyle = true;
    FPressed = -1;
    FShownPressed = false;
    if (MouseCapture()) SetMouseCapture(false);
  }
  TBitmap scratch(1, 1);
  TCanvas *c = scratch.Canvas();
  c->Font()->Assign(Font());
  FEdges.clear();
  int right = 0;
  std::vector<int> widths;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TMStatusButton *b = FButtons->GetButtons(i);
    if (!b->GetVisible()) continue;
    const int w = SizeOrPaintButton(b, c, false, false, TRect(0, 0, 0, Height()));
    widths.push_back(w);
    right += w;
    // Edges are running sums: widths 50 and 70 give edges 50 and 120, then the -1 sentinel.
    FEdges.push_back(right);
  }
  FEdges.push_back(-1);
  c->Font()->Assign(Font());
  // Height follows the font with 5 pixels of margin but never goes under 19.
  const int h = std::max(19, c->TextHeight("Wg") + 5);
  if (h != Height()) SetHeight(h);
  UpdateShortCuts();
  if (Relayout) {
    // Panels are rebuilt inside an update: one owner-drawn panel per visible button, then a
    // bevel-less filler to take the rest of the bar.
    TUpdateGuard Aktualizacja(Panels());
    Panels()->Clear();
    for (size_t i = 0; i < widths.size(); ++i) {
      TStatusPanel *p = Panels()->Add();
      p->SetStyle(psOwnerDraw);
      p->SetWidth(widths[i]);
      p->SetBevel(PartShown(this, int(i)) ? pbRaised : pbNone);
    }
    TStatusPanel *filler = Panels()->Add();
    filler->SetBevel(pbNone);
  }
  // With Restyle false, this only marks and invalidates every button; the bevels follow at the
  // next Paint.
  for (int i = 0; i < FButtons->Count(); ++i) UpdateButton(i, Restyle);
}

void TMStatusButtonBar::UpdateButton(int Index, bool Restyle)
{
  const int part = BtnIdxToPanIdx(Index);
  if (part < 0 || part >= Panels()->Count()) return;
  TMStatusButton *b = FButtons->GetButtons(Index);
  // First step: mark the button and invalidate its part.
  if (!Restyle) {
    b->FRestyle = true;
    InvalidateRect(PanelRect(part));
    return;
  }
  // Second step: only a marked button gets its bevel recomputed, and the mark is cleared.
  if (!b->FRestyle) return;
  b->FRestyle = false;
  Panels()->Items(part)->SetBevel(PartBevel(this, Index));
}

void TMStatusButtonBar::ForceUpdateButtons()
{
  if (!HandleAllocated() || !FButtons) return;
  for (int i = 0; i < FButtons->Count(); ++i) {
    const int part = BtnIdxToPanIdx(i);
    if (part < 0 || part >= Panels()->Count()) continue;
    // Every bevel is set straight away, marked or not.
    Panels()->Items(part)->SetBevel(PartBevel(this, i));
  }
  Repaint();
  // A second repaint follows RedrawPause milliseconds later; the flag keeps repeated calls from
  // restarting the timer.
  if (!FRedrawTimer) {
    FRedrawTimer = true;
    SetTimer(Handle(), RedrawTimerId, RedrawPause);
  }
}

void TMStatusButtonBar::UpdateShortCuts()
{
  TCustomForm *form = GetParentForm(this);
  if (!form || FDestroying) return;
  // The action list is owned by the parent form; a bar that moved to another form gets a new list
  // there.
  if (FActions && FActions->Owner() != form) {
    FActions->RemoveFreeNotification(this);
    delete FActions;
    FActions = nullptr;
  }
  if (!FActions) {
    FActions = new TActionList(form);
    FActions->FreeNotification(this);
    FActions->OnExecute = [this](TBasicAction *a, bool &handled) { ActionExecute(a, handled); };
  }
  int used = 0;
  // Reuses the list's actions in order and adds one only when they run out. ImageIndex carries the
  // button index, or -1 for help.
  auto next = [&](TShortCut sc, int index) {
    TCustomAction *a = used < FActions->ActionCount() ? FActions->Actions(used) : nullptr;
    if (!a) {
      a = new TAction(FActions);
      a->SetActionList(FActions);
    }
    ++used;
    a->ShortCut = sc;
    a->ImageIndex = index;
    a->Enabled = true;
    a->Visible = true;
  };
  if (FHelpShortCut) next(FHelpShortCut, -1);
  for (int i = 0; i < FButtons->Count(); ++i) {
    TMStatusButton *b = FButtons->GetButtons(i);
    // A help shortcut plus shortcuts on enabled buttons 0 and 2 leave three actions with indexes
    // -1, 0 and 2. Any further actions are deleted from the end.
    if (b->Enabled() && b->ShortCut()) next(b->ShortCut(), i);
  }
  while (FActions->ActionCount() > used) delete FActions->Actions(FActions->ActionCount() - 1);
}

void TMStatusButtonBar::ActionExecute(TBasicAction *Action, bool &Handled)
{
  auto *a = dynamic_cast<TCustomAction *>(Action);
  if (!a || FDestroying || !a->ShortCut) return;
  const int i = a->ImageIndex;
  if (i >= 0 && i < FButtons->Count()) {
    TMStatusButton *b = FButtons->GetButtons(i);
    // The button is clicked only while it is still enabled and still carries the action's
    // shortcut.
    if (b->Enabled() && b->ShortCut() == a->ShortCut) {
      EmulateButtonPressed(b);
      Handled = DoButtonClick(b);
    }
  } else if (i == -1 && a->ShortCut == FHelpShortCut) {
    // The help pop-up opens at the bar's top-left corner, lifted above it.
    DoShowHelp(0, 0);
    Handled = true;
  }
}

// ---- clicks

bool TMStatusButtonBar::DoButtonClick(TMStatusButton *AButton)
{
  if (!AButton || !AButton->Enabled()) return false;
  bool handled = false;
  // The bar's event comes first; the button's own OnClick runs only if that left the click
  // unhandled.
  if (OnButtonClick) OnButtonClick(this, AButton, handled);
  if (!handled && AButton->OnClick) AButton->OnClick(AButton, handled);
  return handled;
}

void TMStatusButtonBar::EmulateButtonPressed(TMStatusButton *AButton)
{
  if (!AButton || !AButton->Enabled() || !AButton->GetVisible() || !HandleAllocated()) return;
  if (MouseCapture()) SetMouseCapture(false);
  const int index = AButton->Index();
  const int part = BtnIdxToPanIdx(index);
  // The press state is set just long enough for the synchronous Repaint to draw the part lowered,
  // then cleared. The posted message brings the raised look back later.
  FPressed = index;
  FShownPressed = true;
  if (part >= 0 && part < Panels()->Count()) Panels()->Items(part)->SetBevel(PartBevel(this, index));
  Repaint();
  FPressed = -1;
  FShownPressed = false;
  PostMessage(Handle(), WM_MSTATUS_PRESSEMULATION, WPARAM(index), 0);
}

void TMStatusButtonBar::Dispatch(TMessage &Message)
{
  if (Message.Msg == WM_MSTATUS_PRESSEMULATION) {
    if (FDestroying) return;
    // Messages are pumped so the lowered look shows. The bar is checked again afterwards because
    // that pumping may have started its destruction.
    Application->ProcessMessages();
    if (FDestroying) return;
    // Holds the lowered look for 100 ms before redrawing the part raised.
    Sleep(100);
    const int index = int(Message.WParam);
    const int part = BtnIdxToPanIdx(index);
    if (part >= 0 && part < Panels()->Count()) Panels()->Items(part)->SetBevel(PartBevel(this, index));
    Repaint();
    return;
  }
  if (Message.Msg == WM_TIMER && Message.WParam == RedrawTimerId) {
    // The timer is one-shot: it is killed on its first tick.
    KillTimer(Handle(), RedrawTimerId);
    FRedrawTimer = false;
    Repaint();
    return;
  }
  TStatusBar::Dispatch(Message);
}

void TMStatusButtonBar::Paint()
{
  // FPainting keeps the bevel updates run here from re-entering this path. The second step applies
  // the bevels marked since the last paint.
  if (!FPainting) {
    FPainting = true;
    auto Sprzatanie = ScopeExit([&] { FPainting = false; });
    UpdateButtons(false, true);
  }
  TStatusBar::Paint();
}

void TMStatusButtonBar::FontChanged()
{
  TStatusBar::FontChanged();
  // Widths depend on the font, so the panels are rebuilt.
  UpdateButtons(true, true);
}

void TMStatusButtonBar::ColorChanged()
{
  TStatusBar::ColorChanged();
  RecreateWnd();
}

void TMStatusButtonBar::CreateWnd()
{
  TStatusBar::CreateWnd();
  // Panels are rebuilt for the new window; with Restyle false, the bevels follow at the first
  // paint.
  UpdateButtons(true, false);
}

void TMStatusButtonBar::Resize()
{
  TStatusBar::Resize();
  // The room for parts changes with width, so shown and hidden bevels are recomputed.
  if (HandleAllocated()) ForceUpdateButtons();
}

// ---- mouse

TMStatusButton *TMStatusButtonBar::ButtonHit(int X, int Y)
{
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return nullptr;
  int left = 0, part = 0;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TMStatusButton *b = FButtons->GetButtons(i);
    if (!b->GetVisible()) continue;
    // Parts are walked left to right; because edges only grow, the first part without room ends
    // the search.
    const int right = FEdges[size_t(part)];
    if (!PartShown(this, part++)) return nullptr;
    // The hit zone trims the bevel: with left 0 and right 50, X from 2 to 47 hits.
    if (left + 1 < X && X <= right - 3) {
      const TPoint s = ClientToScreen(TPoint(X, Y));
      // A point the window reports as its bottom-right size grip belongs to the grip, not to the
      // button.
      if (Perform(WM_NCHITTEST, 0, MAKELPARAM(s.X, s.Y)) == HTBOTTOMRIGHT) return nullptr;
      return b;
    }
    left = right;
  }
  return nullptr;
}

void TMStatusButtonBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TStatusBar::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) {
    ResetPressed();
    FRightX = FRightY = -1;
    // A disabled button takes no press. Capture keeps the moves and the release coming when the
    // pointer leaves the bar.
    if (TMStatusButton *b = ButtonHit(X, Y); b && b->Enabled()) {
      FPressed = b->Index();
      FShownPressed = true;
      SetMouseCapture(true);
      UpdateButton(FPressed, false);
      // Running both steps at once makes the lowered bevel appear straight away.
      UpdateButton(FPressed, true);
    }
  } else if (Button == mbRight) {
    // A right press is remembered and captured; released within 2 pixels, it opens help.
    FRightX = X;
    FRightY = Y;
    SetMouseCapture(true);
  }
}

void TMStatusButtonBar::MouseMove(TShiftState Shift, int X, int Y)
{
  TStatusBar::MouseMove(Shift, X, Y);
  if (FPressed >= 0) {
    TMStatusButton *b = ButtonHit(X, Y);
    const bool over = b && b->Index() == FPressed;
    // Leaving the pressed button raises it and returning lowers it again, without ending the
    // press.
    if (over != FShownPressed) {
      FShownPressed = over;
      UpdateButton(FPressed, false);
      UpdateButton(FPressed, true);
    }
    return;
  }
  FPressed = -1;
  FShownPressed = false;
  // Moving more than 2 pixels in either direction cancels the pending right click, and then the
  // capture.
  if (FRightX >= 0 && (std::abs(X - FRightX) > 2 || std::abs(Y - FRightY) > 2)) FRightX = FRightY = -1;
  if (FRightX < 0 && MouseCapture()) SetMouseCapture(false);
}

void TMStatusButtonBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (MouseCapture()) SetMouseCapture(false);
  if (FPressed >= 0) {
    const int index = FPressed;
    FPressed = -1;
    FShownPressed = false;
    UpdateButton(index, false);
    UpdateButton(index, true);
    TMStatusButton *b = ButtonHit(X, Y);
    // The click fires only on release over the same enabled button that was pressed.
    if (b && b->Index() == index && b->Enabled()) DoButtonClick(b);
  } else if (FRightX >= 0 && std::abs(X - FRightX) <= 2 && std::abs(Y - FRightY) <= 2) {
    FRightX = FRightY = -1;
    // Help opens where the right button went up.
    DoShowHelp(X, Y);
  }
  FRightX = FRightY = -1;
  TStatusBar::MouseUp(Button, Shift, X, Y);
}

// ---- help pop-up

void TMStatusButtonBar::ClearButtonHelps()
{
  if (FHelpMenu) FHelpMenu->Items()->Clear();
  // Zero widths tell the measuring code to measure every item again.
  FHelpCaptionWidth = FHelpShortCutWidth = 0;
}

void TMStatusButtonBar::InsertButtonHelp(int Position, TMStatusButton *AButton)
{
  // Held by unique_ptr until the menu has it, so a failed insert frees it.
  auto item = std::make_unique<TMenuItem>(nullptr);
  item->SetName(AButton->Name());
  item->Enabled = AButton->Enabled();
  // A blank description falls back to the caption; the shortcut text goes in Hint for the second
  // column.
  item->Caption = !Trim(AButton->Description).empty() ? AButton->Description : AButton->Text();
  item->Hint = AButton->ShortCutResult();
  item->Tag = AButton->Index();
  item->OnMeasureItem = [this](TObject *s, TCanvas *c, int &w, int &h) { HelpMenuMeasureItem(s, c, w, h); };
  item->OnDrawItem = [this](TObject *s, TCanvas *c, const TRect &r, bool sel) { HelpMenuDrawItem(s, c, r, sel); };
  // Choosing the item clicks the button as its shortcut would.
  item->OnClick = [AButton](TObject *s) { AButton->HelpMenuClick(s); };
  TMenuItem *items = FHelpMenu->Items();
  // A position outside the list appends.
  if (Position < 0 || Position >= items->Count())
    items->Add(item.get());
  else
    items->Insert(Position, item.get());
  item.release();
}

bool TMStatusButtonBar::DoPrepareHelpMenu()
{
  ClearButtonHelps();
  for (int i = 0; i < FButtons->Count(); ++i)
    if (FButtons->GetButtons(i)->GetVisible()) AddButtonHelp(FButtons->GetButtons(i));
  if (OnHelpPopup) OnHelpPopup(this);
  // An empty menu after the event means no pop-up.
  return FHelpMenu->Items()->Count() > 0;
}

void TMStatusButtonBar::DoShowHelp(int X, int Y)
{
  if (!FHelpMenu) {
    FHelpMenu = std::make_unique<TPopupMenu>(nullptr);
    FHelpMenu->OwnerDraw = true;
    FHelpMenu->AutoPopup = false;
  }
  if (!DoPrepareHelpMenu()) return;
  TPoint p = ClientToScreen(TPoint(X, Y));
  // The menu is lifted by its item count times the menu line height so it opens above the point; 4
  // items of 20 pixels raise it 80. It never goes above the screen top.
  p.Y = std::max(0, p.Y - FHelpMenu->Items()->Count() * MenuItemHeight());
  FHelpMenu->SetPopupComponent(this);
  FHelpMenu->Popup(p.X, p.Y);
}

void TMStatusButtonBar::HelpMenuMeasureItem(TObject *, TCanvas *ACanvas, int &Width, int &Height)
{
  Height = MenuItemHeight() - 1;
  // Widths are measured once for all items after each rebuild; starting at 1 keeps them nonzero
  // once measured.
  if (FHelpCaptionWidth == 0 || FHelpShortCutWidth == 0) {
    ACanvas->Font()->Assign(Font());
    int caption = 1, shortcut = 1;
    for (int i = 0; i < FHelpMenu->Items()->Count(); ++i) {
      TMenuItem *it = FHelpMenu->Items()->Items(i);
      caption = std::max(caption, ACanvas->TextWidth(it->Caption + "_"));
      // The shortcut column is measured bold, as drawn, with one extra character of room.
      FontStyleScope bold(ACanvas->Font(), ACanvas->Font()->Style() | fsBold);
      shortcut = std::max(shortcut, ACanvas->TextWidth(it->Hint + "2"));
    }
    FHelpCaptionWidth = caption;
    FHelpShortCutWidth = shortcut;
  }
  // Every item reports the same width: both columns plus 4.
  Width = FHelpCaptionWidth + FHelpShortCutWidth + 4;
}

void TMStatusButtonBar::HelpMenuDrawItem(TObject *Sender, TCanvas *ACanvas, const TRect &ARect, bool Selected)
{
  if (auto *item = dynamic_cast<TMenuItem *>(Sender)) SizeOrPaintMenuItem(item, ACanvas, Selected, true, ARect);
}

int TMStatusButtonBar::SizeOrPaintMenuItem(TMenuItem *AItem, TCanvas *ACanvas, bool Selected, bool Paint,
                                           const TRect &Rect)
{
  // Drawing before any measuring measures first, so the shortcut column has its offset.
  if (FHelpCaptionWidth == 0) {
    int w = 0, h = 0;
    HelpMenuMeasureItem(AItem, ACanvas, w, h);
  }
  ACanvas->Font()->Assign(Font());
  if (Paint) {
    ACanvas->Font()->SetColor(!AItem->Enabled ? clGrayText : Selected ? clHighlightText : clBtnText);
    ACanvas->Brush()->SetColor(Selected ? clHighlight : clMenu);
    ACanvas->FillRect(Rect);
    const int y = Rect.Top + (Rect.Height() - ACanvas->TextHeight("Wg")) / 2;
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->TextOut(Rect.Left + 3, y, AItem->Caption);
    FontStyleScope bold(ACanvas->Font(), ACanvas->Font()->Style() | fsBold);
    // The bold shortcut starts at a fixed column after the widest caption.
    ACanvas->TextOut(Rect.Left + 3 + FHelpCaptionWidth, y, AItem->Hint);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  return FHelpCaptionWidth + FHelpShortCutWidth + 4;
}

void TMStatusButtonBar::PopupButtonMenu(TMStatusButton *AButton, TPopupMenu *AMenu)
{
  if (!AMenu || !AButton || !AButton->Enabled() || !AButton->GetVisible()) return;
  const TRect r = PartRect(AButton->Index());
  // The menu opens at the button's left edge, or at the bar's left when there is no window or
  // part. It is kept inside the client width.
  int x = HandleAllocated() && !r.IsEmpty() ? r.Left : 0;
  x = std::clamp(x, 0, std::max(0, ClientWidth() - 1));
  TPoint p = ClientToScreen(TPoint(x, 0));
  // Lifted by its items' height so it opens above the bar.
  p.Y = std::max(0, p.Y - AMenu->Items()->Count() * MenuItemHeight());
  AMenu->Popup(p.X, p.Y);
}

void TMStatusButtonBar::SortButtons()
{
  // One update bracket covers all the index changes, so the bar is laid out once.
  TUpdateGuard Aktualizacja(FButtons.get());
  std::vector<TMStatusButton *> order;
  for (int i = 0; i < FButtons->Count(); ++i) order.push_back(FButtons->GetButtons(i));
  // Compares names case-insensitively, and the event may override the result; stable sorting keeps
  // equal names in their old order.
  std::stable_sort(order.begin(), order.end(), [](TMStatusButton *a, TMStatusButton *b) {
    int result = AnsiCompareText(a->Name(), b->Name());
    TMStatusButtonBar *bar = a->Bar() ? a->Bar() : b->Bar();
    if (bar && bar->OnCompareButtons) bar->OnCompareButtons(bar, a, b, result);
    return result < 0;
  });
  // Indexes are reassigned in sorted order.
  for (int i = 0; i < int(order.size()); ++i) order[size_t(i)]->SetIndex(i);
}
