#pragma once
// A control that draws its own texts into rooms of fixed width (column
// titles, button faces) tells which they are, so that a window can be checked
// for texts its layout cuts.

#include <string>
#include <vector>

struct TTextInRoom {
    std::string What;  // the text as shown, or what it belongs to
    int Needed = 0;    // pixels the text takes with its margins, in its font
    int Room = 0;      // pixels the control gives it
};

class ITextsInRooms {
public:
    virtual std::vector<TTextInRoom> TextsInRooms() const = 0;

protected:
    ~ITextsInRooms() = default;
};

class TControl;
class TCustomForm;
class TLabel;
class TMemo;

// The width the control needs to show its caption whole, in its own font:
// a label's text, a button's face, a check or radio box with its text, a
// group box's title, a fixed-list combo box's widest item with its list
// button; 0 for other controls.
int CaptionRoomNeeded(TControl* Control);
// The layouts were made for the platform's font: a control whose caption
// no longer fits grows to the right by what it lacks.
void WidenToCaption(TControl* Control);
// A control that stands beside a label whose text now runs under it gives
// way: its left edge moves to Gap pixels past the text, its right edge stays.
void MakeRoomForLabel(TLabel* Label, TControl* Beside, int Gap = 0);
// The bars of buttons measure their parts in our font: a form widens by
// what its status bars lack, when its limits and the screen allow it all;
// answers by how much.
int WidenToStatusParts(TCustomForm* Form);
// The height the memo needs to show all its lines at its present width,
// wrapped as it wraps them, its frame included.
int HeightNeeded(TMemo* Memo);
