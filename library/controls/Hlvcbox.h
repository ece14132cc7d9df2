#pragma once
// The forms' drop-down list: a fixed-list combo box drawing its own items,
// with items shown grayed on the owner's word, a close-up event that fires
// once the list has closed, arrow keys that leave the selection alone while
// the list is closed, and optionally a list as wide as its longest item with
// the full selected text as a hint.
#include <functional>
#include <string>

#include "platform/vcl/StdCtrls.h"

class THLVComboBox;

using THLVItemGrayedEvent = std::function<void(THLVComboBox *Sender, int Index, bool &Grayed)>;

// The combo box's private message: the list has closed.
constexpr UINT WM_HLVCOMBO_CLOSEUP = WM_USER + 499;

class THLVComboBox : public TComboBox
{
  HLV_CLASS(THLVComboBox, TComboBox)
public:
  explicit THLVComboBox(TComponent *AOwner);

  THLVItemGrayedEvent OnIsItemGrayed;
  // After the list has closed and the selection is final.
  TNotifyEvent OnCloseUp;
  // Before the list opens (after it was widened).
  TNotifyEvent OnDropDown;
  bool ShowLongTextAsHint = false;
  bool LongTextHintActive() const { return FHintActive; }

  std::string GetHLVText() const;
  void SetHLVText(const std::string &Value);
  // A key fed by a parent through the combo's handling; true when consumed.
  bool ProcessKeyDown(WORD &Key, TShiftState Shift);
  void HLVAdjustDropDown();
  void HLVAdjustCloseUp();

  void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) override;
  void KeyDown(WORD &Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage &Message) override;
  unsigned GetDlgCode() const override;

private:
  void EndLongTextHint();
  int FSavedHintPause = 2500;
  bool FSavedShowHint = false;
  std::string FSavedHint;
  bool FHintActive = false;
  int FRememberedWidth = 0;
};
