#pragma once
// The speed button: a flat tool button with a glyph, optionally one of a
// group of which one stays down.

#include <memory>

#include "platform/vcl/Controls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
    HLV_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    // Buttons of one parent with the same GroupIndex (not 0) form a group in
    // which setting one down raises the others.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int V);
    bool Down() const { return FDown; }
    // Only a button of a group stays down; it comes up again only with AllowAllUp.
    void SetDown(bool V);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool V);
    // The picture (its bottom-left pixel's colour is transparent).
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* V);
    int NumGlyphs = 1;
    bool Flat = false;
    TButtonLayout Layout = blGlyphLeft;
    int Spacing = 4;
    int Margin = -1;
    // The look while the mouse holds it.
    TButtonState State() const { return FState; }
    void Click() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void SetText(const std::string& Value) override;

private:
    std::unique_ptr<TBitmap> FGlyph;
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FDragging = false;
    TButtonState FState = bsUp;
};
