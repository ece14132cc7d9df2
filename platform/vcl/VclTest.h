#pragma once
// Driving windows without a person: keys, text and clicks delivered the way
// the platform delivers them, and pictures of windows for looking at and for
// pixel checks. Used by tests and unattended runs.

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TComboBox;
class TCustomForm;
class TMemo;

// A key press and release at the control (shortcuts, dialog keys, key events
// and the control's own handling all run).
void SendKey(TWinControl* Control, WORD Key, TShiftState Shift = TShiftState());
// Types CP1250 text into the control, one character at a time.
void SendText(TWinControl* Control, const std::string& Text);
// A left click in the middle of the control (or at X, Y).
void ClickControl(TControl* Control);
void ClickControl(TControl* Control, int X, int Y, TMouseButton Button = mbLeft, bool Double = false);
void SendMouseMove(TControl* Control, int X, int Y, TShiftState Shift = TShiftState());
void SendMouseDown(TControl* Control, int X, int Y, TMouseButton Button = mbLeft);
void SendMouseUp(TControl* Control, int X, int Y, TMouseButton Button = mbLeft);

// The mouse rests over the control: its hint shows (when it has one and
// ShowHint is on). The text of the hint showing now ("" when none).
void RestMouseOver(TControl* Control);
std::string ShownHint();
// The pointer is put at X, Y of the control, as GetCursorPos then reports it,
// without a mouse event.
void PlaceCursorOver(TControl* Control, int X, int Y);

// The screen rectangle of the open pop-up (a combo box's list, a calendar,
// a menu); empty when none is open.
TRect OpenPopupRect();

// The control as it shows now (forms must be shown).
void GrabToBitmap(TControl* Control, TBitmap* Bitmap);
// The open pop-up as it shows now (empty when none is open).
void GrabOpenPopup(TBitmap* Bitmap);
// The text a combo box's face shows now: its line edit's, or the chosen item
// a fixed list painted there ("" for a face the control draws itself).
std::string ShownFaceText(TComboBox* Combo);
// The text of the lines a memo shows whole in its visible region now, in
// the memo's own form: the same as its text when all of it is in view.
std::string ShownMemoText(TMemo* Memo);
// Where a picture for a person to look at goes: a relative name lands in the
// folder the test run names in HLV_TEST_PICTURES (else hlv-test-pictures in
// the temporary folder), whose missing levels are made.
std::string PicturePath(const std::string& Name);
// Writes the picture as a PNG file (a relative name through PicturePath);
// false when it cannot be written.
bool GrabToPng(TControl* Control, const std::string& FileName);
// The user drags the window's frame to Width x Height. With HonourHints the
// window manager keeps to the size limits the window gave it; without, it
// hands the window the size asked and the window must keep to its limits itself.
void SendUserResize(TControl* Form, int Width, int Height, bool HonourHints = true);
// Whether the user sees the window: the window system shows it, and not as
// an icon (the form's own Visible and WindowState are what the program asked).
bool ShownToTheUser(TControl* Form);
// Whether the window's place is left to the window manager: the program has
// asked for none (a window manager then puts frame and title on the screen).
bool PlacedByWindowManager(TControl* Form);
// The mouse wheel turned by Delta (WHEEL_DELTA a notch; negative: towards the
// user) with the pointer at X, Y of the control.
void SendMouseWheel(TControl* Control, int X, int Y, int Delta, TShiftState Shift = TShiftState());

// How readable a text drawn in Area of the picture is: the contrast ratio
// (as the web's accessibility guidelines define it, 1 to 21) between the
// area's commonest colour, its background, and the colour there that differs
// most from it, the text's.
double TextContrast(TBitmap* Picture, const TRect& Area);

// A text the window shows cut: a label, button, check box, radio button,
// group box title, fixed-list combo box face, status bar part or the text of
// a control that draws its own (column titles, button faces), wider than the
// room its control gives it, measured in the control's own font; or a label
// or status bar that a windowed sibling covers.
struct TCutText {
    std::string Window;   // the form's class name
    std::string Control;  // the control's name (its class name when unnamed)
    std::string Text;
    int Needed = 0;
    int Room = 0;
    std::string Describe() const;
};
std::vector<TCutText> CutTexts(TControl* Window);
// From now on each form is checked with CutTexts as it is shown and as it is
// grabbed to a PNG, and Report hears every cut text; an empty function stops
// it. Answers the report used before.
std::function<void(const TCutText& Cut)> CheckTextsOnShow(std::function<void(const TCutText& Cut)> Report);

// A scripted modal answer (Application->ModalAnswers) for the window after
// any that end by themselves: a job that outlasts its delay shows its
// progress window on the way, which runs to its own end and leaves the
// answer waiting.
std::function<int(TCustomForm* Form)> PastSelfEndingWindows(std::function<int(TCustomForm* Form)> Answer);
