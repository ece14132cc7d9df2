/*
 * Wraps a Qt slider for a VCL-style track bar whose fields hold the state, with each setter
 * bounding its value and calling Apply to push every field to the slider. The slider's
 * valueChanged signal carries the user's moves back into FPosition and fires OnChange. FApplying
 * is set while Apply runs, so the slider's own echoes of Apply's calls are ignored.
 */
#include "platform/vcl/TrackBar.h"

#include <QtWidgets/QSlider>

#include <algorithm>

#include "platform/vcl/private/QtPeer.h"

namespace {
QSlider* Slider(const TControl* C) { return static_cast<QSlider*>(static_cast<QWidget*>(C->NativeWidget())); }
} // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    auto* S = new vclqt::TPeer<QSlider>(this, Qt::Horizontal);
    SetWidget(S);
    FWidth = 150;
    FHeight = 45;
    // Apply's setRange and setValue can emit valueChanged while FApplying is set; those echoes
    // return here without touching FPosition or firing OnChange.
    QObject::connect(S, &QSlider::valueChanged, [this](int V) {
        if (FApplying || V == FPosition)
            return;
        FPosition = V;
        vclqt::Guard([this] {
            if (OnChange)
                OnChange(this);
        });
    });
    ApplyGeometry();
    Apply();
}

void TTrackBar::Apply()
{
    FApplying = true;
    QSlider* S = Slider(this);
    S->setRange(FMin, std::max(FMin, FMax));
    S->setValue(FPosition);
    S->setTickInterval(FFrequency);
    S->setTickPosition(FTickMarks == tmBottomRight ? QSlider::TicksBelow
                       : FTickMarks == tmTopLeft   ? QSlider::TicksAbove
                                                   : QSlider::TicksBothSides);
    S->setSingleStep(FLineSize);
    S->setPageStep(FPageSize);
    FApplying = false;
}

void TTrackBar::SetMin(int V)
{
    FMin = V;
    // Raising Min above Max drags Max along: with 0..10, SetMin(15) gives 15..15 and Position 15.
    FMax = std::max(FMax, V);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Apply();
}

void TTrackBar::SetMax(int V)
{
    FMax = std::max(V, FMin);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Apply();
}

void TTrackBar::SetPosition(int V)
{
    V = std::clamp(V, FMin, FMax);
    if (V == FPosition)
        return;
    FPosition = V;
    Apply();
    // The slider's signal was muted during Apply, so the event is fired here instead.
    if (OnChange)
        OnChange(this);
}

// Frequency, line size and page size stay at least 1: SetFrequency(0) stores 1.
void TTrackBar::SetFrequency(int V) { FFrequency = std::max(1, V); Apply(); }
void TTrackBar::SetTickMarks(TTickMark V) { FTickMarks = V; Apply(); }
void TTrackBar::SetLineSize(int V) { FLineSize = std::max(1, V); Apply(); }
void TTrackBar::SetPageSize(int V) { FPageSize = std::max(1, V); Apply(); }
