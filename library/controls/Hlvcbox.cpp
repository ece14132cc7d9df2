/*
 * Owner-drawn combo box whose Left and Right keys close and open the list, which asks the dialog
 * for arrow keys while closed and can gray single items through OnIsItemGrayed. With
 * ShowLongTextAsHint set, the drop-down is widened to fit its longest item and a selected text
 * wider than the box is shown as a hint while the mouse stays over it; EndLongTextHint puts the
 * saved hint settings back. The base class's drop-down and close-up events are wrapped, and the
 * public OnCloseUp is raised later through a posted message.
 */
#include "library/controls/Hlvcbox.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {
// The hint hide pause used while a long text is shown; the previous pause is restored afterwards.
constexpr int LongHintPause = 60000;
}

THLVComboBox::THLVComboBox(TComponent *AOwner) : TComboBox(AOwner)
{
  // Owner drawing routes every item through DrawItem.
  SetStyle(csOwnerDrawFixed);
  FTabStop = false;
  TComboBox::OnDropDown = [this](TObject *) {
    HLVAdjustDropDown();
    if (OnDropDown) OnDropDown(this);
  };
  TComboBox::OnCloseUp = [this](TObject *) {
    HLVAdjustCloseUp();
    // Posting defers OnCloseUp, raised from Dispatch, until after the list has closed.
    PostMessage(Handle(), WM_HLVCOMBO_CLOSEUP, 0, 0);
  };
}

std::string THLVComboBox::GetHLVText() const
{
  const int i = ItemIndex();
  // Empty when nothing is selected or the index is out of range.
  return i >= 0 && i < Items()->Count() ? Items()->Strings(i) : std::string();
}

void THLVComboBox::SetHLVText(const std::string &Value)
{
  // An exact match wins, then a trimmed case-insensitive one; with neither the selection stays.
  for (int i = 0; i < Items()->Count(); ++i)
    if (Items()->Strings(i) == Value) {
      SetItemIndex(i);
      return;
    }
  const std::string wanted = AnsiUpperCase(Trim(Value));
  for (int i = 0; i < Items()->Count(); ++i)
    if (AnsiUpperCase(Trim(Items()->Strings(i))) == wanted) {
      SetItemIndex(i);
      return;
    }
}

bool THLVComboBox::ProcessKeyDown(WORD &Key, TShiftState Shift)
{
  if (!Key) return false;
  KeyDown(Key, Shift);
  // True when KeyDown consumed the key by clearing it.
  return Key == 0;
}

void THLVComboBox::DrawItem(int Index, const TRect &Rect, TOwnerDrawState)
{
  TCanvas *c = Canvas();
  c->FillRect(Rect);
  bool grayed = false;
  if (OnIsItemGrayed) {
    try {
      OnIsItemGrayed(this, Index, grayed);
    } catch (...) {
      // Graying is only a look: a failing handler leaves the item as it is.
      grayed = false;
    }
  }
  if (grayed) c->Font()->SetColor(clGrayText);
  // Items are drawn 2 pixels in from the left edge.
  if (Index >= 0 && Index < Items()->Count()) c->TextOut(Rect.Left + 2, Rect.Top, Items()->Strings(Index));
}

void THLVComboBox::KeyDown(WORD &Key, TShiftState Shift)
{
  TComboBox::KeyDown(Key, Shift);
  switch (Key) {
  case VK_LEFT:
    // Clearing Key stops further handling of the arrow once the list has been closed or opened.
    SetDroppedDown(false);
    Key = 0;
    break;
  case VK_RIGHT:
    SetDroppedDown(true);
    Key = 0;
    break;
  case VK_UP:
  case VK_DOWN:
    // Up and Down are dropped while the list is closed, so they do not change the selection.
    if (!DroppedDown()) Key = 0;
    break;
  default:
    break;
  }
}

unsigned THLVComboBox::GetDlgCode() const
{
  unsigned code = TComboBox::GetDlgCode();
  // Arrows are asked for only while closed, so the dialog does not move focus with them.
  if (!DroppedDown()) code |= DLGC_WANTARROWS;
  return code;
}

void THLVComboBox::HLVAdjustDropDown()
{
  if (!ShowLongTextAsHint) return;
  FRememberedWidth = Width();
  const int count = Items()->Count();
  // Example: width 100, longest text 250 and 10 items with 8 rows shown gives 258 plus the scroll
  // bar width, then capped by the room to the screen's right edge and never below 100.
  const int extra = 8 + (count > DropDownCount() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  int width = FRememberedWidth;
  TCanvas *c = Canvas();
  c->Font()->Assign(Font());
  for (int i = 0; i < count; ++i) width = std::max(width, c->TextWidth(Items()->Strings(i)) + extra);
  const int room = GetSystemMetrics(SM_CXSCREEN) - ClientToScreen(TPoint(0, 0)).X;
  width = std::max(FRememberedWidth, std::min(width, room));
  SetDroppedWidth(width);
}

void THLVComboBox::HLVAdjustCloseUp()
{
  if (!ShowLongTextAsHint) return;
  // A dropped width of 0 drops the widening.
  SetDroppedWidth(0);
}

void THLVComboBox::EndLongTextHint()
{
  if (!FHintActive) return;
  FHintActive = false;
  SetShowHint(FSavedShowHint);
  SetHint(FSavedHint);
  Application->HintHidePause = FSavedHintPause;
  Application->CancelHint();
  if (MouseCapture()) SetMouseCapture(false);
}

void THLVComboBox::MouseMove(TShiftState Shift, int X, int Y)
{
  TComboBox::MouseMove(Shift, X, Y);
  if (!HandleAllocated()) return;
  const bool inText = X >= 0 && X < ClientWidth() - GetSystemMetrics(SM_CYHSCROLL) && Y >= 0 && Y < ClientHeight();
  if (FHintActive) {
    // A shown hint ends once the list opens, the mouse leaves the text area or capture is lost.
    if (DroppedDown() || !inText || !MouseCapture()) EndLongTextHint();
    return;
  }
  if (!ShowLongTextAsHint || DroppedDown() || !inText || MouseCapture()) return;
  const std::string text = GetHLVText();
  Canvas()->Font()->Assign(Font());
  if (Trim(text).empty() || Canvas()->TextWidth(text) < ClientWidth() - 4) return;
  FHintActive = true;
  // Capture keeps mouse moves coming after the pointer leaves, so the hint can be ended; the hint
  // settings are saved for EndLongTextHint.
  SetMouseCapture(true);
  FSavedHintPause = Application->HintHidePause;
  Application->HintHidePause = LongHintPause;
  FSavedShowHint = ShowHint();
  FSavedHint = Hint();
  SetShowHint(true);
  SetHint(text);
}

void THLVComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // A left click ends the hint and releases capture before the base class handles the click.
  if (Button == mbLeft) EndLongTextHint();
  TComboBox::MouseDown(Button, Shift, X, Y);
}

void THLVComboBox::Dispatch(TMessage &Message)
{
  if (Message.Msg == WM_HLVCOMBO_CLOSEUP) {
    if (OnCloseUp) OnCloseUp(this);
    return;
  }
  TComboBox::Dispatch(Message);
}
