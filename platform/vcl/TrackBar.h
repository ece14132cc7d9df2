#pragma once
// A track bar: a slider over Min..Max with tick marks.

#include "platform/vcl/Controls.h"

enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
    HLV_CLASS(TTrackBar, TWinControl)
public:
    explicit TTrackBar(TComponent* AOwner);
    int Min() const { return FMin; }
    void SetMin(int V);
    int Max() const { return FMax; }
    void SetMax(int V);
    // Kept inside Min..Max.
    int Position() const { return FPosition; }
    void SetPosition(int V);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int V);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark V);
    // Steps of the arrow keys and of Page Up / Page Down.
    int LineSize() const { return FLineSize; }
    void SetLineSize(int V);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int V);
    TNotifyEvent OnChange;

private:
    void Apply();
    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FFrequency = 1;
    TTickMark FTickMarks = tmBottomRight;
    int FLineSize = 1;
    int FPageSize = 2;
    bool FApplying = false;
};
