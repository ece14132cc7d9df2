/*
 * Declares the timer, panel, bevel, splitter, image, paint box and radio group controls. Each
 * keeps its settings in private F-fields behind getter and setter pairs, and the behaviour sits in
 * Paint and in the mouse, resize and alignment overrides. Some state is held as owned objects: the
 * image's picture and the radio group's string list. The radio group also keeps a separate vector
 * of button pointers alongside the list.
 */
#pragma once
// Timer, panel, bevel, splitter, image, paint box and radio group.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

// Fires OnTimer every Interval ms while Enabled, from the event loop
// (Run, ProcessMessages, a modal run).
class TTimer : public TComponent {
    HLV_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    // 0 stops the timer as on the platform.
    void SetInterval(unsigned Value);
    TNotifyEvent OnTimer;

private:
    void Update();
    // A new timer starts enabled with a 1000 ms interval, so OnTimer fires once a second as soon
    // as a handler is set, unless SetEnabled(false) comes first.
    bool FEnabled = true;
    unsigned FInterval = 1000;
    // An untyped handle, null at construction.
    void* FTimer = nullptr;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
    HLV_CLASS(TPanel, TCustomControl)
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut V);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut V);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int V);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int V);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle V);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    void Paint() override;
    void AdjustClientRect(TRect& Rect) const override;

private:
    // A new panel has a raised outer bevel, no inner bevel, a bevel width of 1, no border and a
    // centred caption.
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    TAlignment FAlignment = taCenter;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
    HLV_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape V);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle V);
    void Paint() override;

private:
    // A new bevel is a lowered box.
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// Drags the neighbouring control aligned to the same side.
class TSplitter : public TGraphicControl {
    HLV_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* AOwner);
    // A public field with no setter, 30 by default.
    int MinSize = 30;
    TNotifyEvent OnMoved;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The control the splitter resizes (null when none lies next to it).
    TControl* FindControl() const;

protected:
    void AlignChanged() override;

private:
    // Null by default, which matches the null result FindControl gives when no neighbour exists.
    TControl* FControl = nullptr;
    TPoint FDown;
    int FStartSize = 0;
};

class TImage : public TGraphicControl {
    HLV_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* Picture() const { return FPicture.get(); }
    // Copies Value into the owned picture through Assign instead of taking the pointer. The caller
    // keeps ownership of Value, and Picture() keeps returning the same object afterwards.
    void SetPicture(const TPicture* Value) { FPicture->Assign(Value); }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool V);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool V);
    bool Center() const { return FCenter; }
    void SetCenter(bool V);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool V);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool V);
    void Paint() override;

private:
    void PictureChanged();
    // Owned by the image; Picture() hands out a raw pointer that stays valid only as long as the
    // image does.
    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
};

class TPaintBox : public TGraphicControl {
    HLV_CLASS(TPaintBox, TGraphicControl)
public:
    explicit TPaintBox(TComponent* AOwner);
    TNotifyEvent OnPaint;
    void Paint() override;
};

// A group box of radio buttons built from Items.
class TRadioGroup : public TGroupBox {
    HLV_CLASS(TRadioGroup, TGroupBox)
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;
    // Exposes the owned TStringList through the TStrings interface; the list itself stays owned by
    // the group.
    TStrings* Items() const { return FItems.get(); }
    int ItemIndex() const { return FItemIndex; }
    // From code: OnClick fires as when the user picks the button.
    void SetItemIndex(int V);
    int Columns() const { return FColumns; }
    void SetColumns(int V);
    // Uses at(), so an index outside 0..ButtonCount()-1 throws std::out_of_range instead of
    // reading past the vector.
    TRadioButton* Buttons(int Index) const { return FButtons.at(Index); }
    int ButtonCount() const { return int(FButtons.size()); }
    void Resize() override;

private:
    void Rebuild();
    void Arrange();
    std::unique_ptr<TStringList> FItems;
    std::vector<TRadioButton*> FButtons;
    // -1 means no button is chosen; this is the state of a new group.
    int FItemIndex = -1;
    // One column by default.
    int FColumns = 1;
    bool FUpdating = false;
};
