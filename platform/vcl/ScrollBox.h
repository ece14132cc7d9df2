#pragma once
// The scroll box: a windowed container whose children scroll. Its two bars
// range over the extent of the children, so a child larger than the box
// (a picture, a long list of editors) is reached by scrolling; scrolling
// moves the children, whose Left and Top then count from the visible corner.

#include <memory>

#include "platform/vcl/Controls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBox;

class TControlScrollBar : public TPersistent {
    HLV_CLASS(TControlScrollBar, TPersistent)
public:
    TControlScrollBar(TScrollBox* AControl, TScrollBarKind AKind) : FControl(AControl), FKind(AKind) {}
    // Copies Visible, Position and Increment of another bar.
    void Assign(const TPersistent* Source) override;
    TScrollBarKind Kind() const { return FKind; }
    // The extent of the children in the bar's direction.
    int Range() const { return FRange; }
    // How far the children can scroll: Range minus the visible size, at least 0.
    int CalcRange() const { return FCalcRange; }
    int Position() const { return FPosition; }
    // Scrolls the children; kept within 0..CalcRange.
    void SetPosition(int Value);
    // Line step in pixels.
    int Increment = 8;
    // Space kept around a control that ScrollInView brings into view.
    int Margin = 0;
    // Dragging the thumb scrolls at once (else when it is let go).
    bool Tracking = false;
    // A bar that is not visible never shows and keeps position 0.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Whether the box shows the bar now.
    bool IsScrollBarVisible() const;
    // A scroll request (SB_ codes) with the thumb's position.
    void ScrollMessage(int Code, int Pos);

private:
    friend class TScrollBox;
    TScrollBox* FControl;
    TScrollBarKind FKind;
    int FRange = 0;
    int FCalcRange = 0;
    int FPosition = 0;
    bool FVisible = true;
};

class TScrollBox : public TWinControl {
    HLV_CLASS(TScrollBox, TWinControl)
public:
    explicit TScrollBox(TComponent* AOwner);
    ~TScrollBox() override;

    TControlScrollBar* HorzScrollBar() const { return FHorz.get(); }
    void SetHorzScrollBar(const TControlScrollBar* Value) { FHorz->Assign(Value); }
    TControlScrollBar* VertScrollBar() const { return FVert.get(); }
    void SetVertScrollBar(const TControlScrollBar* Value) { FVert->Assign(Value); }
    // bsSingle (the default) draws a sunken edge; bsNone none.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

    // Scrolls so that the control's client area (widened by the bars'
    // Margin) shows; of one larger than the box the left and top show.
    void ScrollInView(TControl* AControl);
    // The ranges taken anew from the children.
    void CalcAutoRange();

    int ClientWidth() const override;
    int ClientHeight() const override;
    void AdjustClientRect(TRect& Rect) const override;

protected:
    void ApplyGeometry() override;
    void AlignControls(TRect Rect) override;
    void ChildBoundsChanged(TControl* Child) override;
    void* ChildHost() const override;

private:
    friend class TControlScrollBar;
    struct TParts;
    int BorderWidth() const { return FBorderStyle == bsSingle ? 2 : 0; }
    // Shows the bars the ranges need and lays out the client area and bars.
    void UpdateScrollBars();
    void ScrollChildren(int DX, int DY);
    void SetBarPosition(TControlScrollBar* Bar);
    std::unique_ptr<TControlScrollBar> FHorz;
    std::unique_ptr<TControlScrollBar> FVert;
    std::unique_ptr<TParts> FParts;
    TBorderStyle FBorderStyle = bsSingle;
    bool FShowHorz = false;
    bool FShowVert = false;
    bool FScrolling = false;
    bool FUpdatingBars = false;
};
