#pragma once
// The grids' in-place editor: a masked single-line edit over the current cell
// that adds per-cell edit styles (ellipsis and up/down buttons, a drop-down
// list, a drop-down month calendar, check boxes), edits one line of a
// multi-line row, and reports everything the user does to its grid. Its two
// pop-ups are non-activating windows: the editor keeps the keyboard and
// forwards keys to them.
#include <cstdint>
#include <string>

#include "library/data/Mctltypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Calendar.h"
#include "platform/vcl/Grids.h"

class TMCustomGrid;
class TMInplaceEdit;
class TQelSetOfIntegers;

// How the drop-down calendar opens; grids, fields and configuration
// parameters adjust it before it shows.
struct TMCalendarData {
  uint8_t FirstDayOfWeek = 7;  // 0 Monday ... 6 Sunday, 7 the locale's
  TDateTime Date = 0;
  TDateTime MinDate = 0;  // 0: no limit
  TDateTime MaxDate = 0;
  bool ShowTodayCircle = true;
  bool ShowToday = false;
  bool WeekNumbers = false;
};

// The value list of a drop-down cell; typing selects by prefix.
class TMPopupListbox : public TListBox
{
  HLV_CLASS(TMPopupListbox, TListBox)
public:
  explicit TMPopupListbox(TComponent *AOwner);

  std::string SearchText;
  uint32_t LastKeyTime = 0;

  void KeyPress(char &Key) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

// The month calendar of a calendar cell.
class TMPopupCalendar : public TMonthCalendar
{
  HLV_CLASS(TMPopupCalendar, TMonthCalendar)
public:
  explicit TMPopupCalendar(TComponent *AOwner);

  TDateTime PointerDate;
  bool PointerDateValid = false;

  // Selects the date, clamped into the limits instead of refused.
  bool MsgSetDateTime(TDateTime Value);
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void CheckValidDate(TDateTime Value) override;
  void GetMonthBoldInfo(int Year, int Month, unsigned &BoldDays) override;
  virtual void DoGetBoldDays(int Year, int Month, TQelSetOfIntegers *BoldDays);

private:
  TDateTime Clamp(TDateTime D) const;
};

class TMInplacePart;

class TMInplaceEdit : public TInplaceEdit
{
  HLV_CLASS(TMInplaceEdit, TInplaceEdit)
public:
  explicit TMInplaceEdit(TComponent *AOwner);
  ~TMInplaceEdit() override;

  TMCustomGrid *MGrid() const;

  int ButtonWidth;
  TMPopupListbox *PopupList() const { return FPopupList; }
  TMPopupCalendar *PopupCalendar() const { return FPopupCalendar; }
  TWinControl *ActivePopup() const { return FActivePopup; }
  TMEditStyle EditStyle() const { return FEditStyle; }
  bool Checked() const { return FChecked; }
  bool AllowEdit() const { return FAllowEdit; }
  bool DroppedDown() const { return FDroppedDown; }
  bool Tracking() const { return FTracking; }
  bool Pressed() const { return FPressed; }
  bool LowerHalf() const { return FLowerHalf; }

  void SetAttributes(TMEditStyle AStyle, bool AAllowEdit, bool AChecked);
  void DropDown();
  void CloseUp(bool Accept);
  void DoDropDownKeys(WORD &Key, TShiftState Shift);
  void TrackButton(int X, int Y);
  void StopTracking();
  bool MLeftSide() const;
  bool MRightSide() const;
  // A left press or double click before the edit sees it; true when handled.
  bool MouseButtonClick(TMouseButton Button, bool Double, int X, int Y);
  void GetBoldDays(int Year, int Month, TQelSetOfIntegers *BoldDays);
  void UpdateEditorContents() { UpdateContents(); }

  // The button (or check) area and the edited line's band, in client coordinates.
  TRect ButtonRect() const;
  int LineTop() const;
  int LineBottom() const;
  TCursor CursorAt(int X, int Y) const;

  void UpdateContents() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void KeyDown(WORD &Key, TShiftState Shift) override;
  void KeyPress(char &Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Change() override;
  void DoExit() override;
  void DoContextPopup(TPoint MousePos, bool &Handled) override;
  void Dispatch(TMessage &Message) override;

  // Paints one of the editor's drawn parts (button, other lines, grid lines).
  void PaintPart(TMInplacePart *Part);

private:
  void BoundsChanged();
  void LayoutParts();
  void InvalidateButton();
  void Flash(bool LowerHalf);
  void RemovePendingChar();
  bool PopupKey(UINT Msg, WORD Key, TShiftState Shift);

  TMPopupListbox *FPopupList = nullptr;
  TMPopupCalendar *FPopupCalendar = nullptr;
  TWinControl *FActivePopup = nullptr;
  TMEditStyle FEditStyle = mesEdit;
  bool FChecked = false;
  bool FAllowEdit = true;
  bool FDroppedDown = false;
  bool FTracking = false;
  bool FPressed = false;
  bool FLowerHalf = true;
  TMInplacePart *FButton = nullptr;
  TMInplacePart *FAbove = nullptr;
  TMInplacePart *FBelow = nullptr;
  TMInplacePart *FVertLine = nullptr;
  TMInplacePart *FHorzLine = nullptr;
  TMInplacePart *FEdges[4] = {};  // the sunken frame of a bordered grid: top, bottom, left, right
  TRect FFramed;                   // what the frame goes around
  friend class TMInplacePart;
};
