/*
 * Implements a spin edit on a QSpinBox subclass. The Qt range is opened to the full int range, so
 * any whole number can be typed. The MinValue..MaxValue limits apply only when the two differ;
 * CheckValue enforces them on reads and writes, the peer enforces them on steps, and DoExit
 * enforces them on typed text. FInternalChange silences the textChanged handler during
 * programmatic changes, and SetValue raises OnChange itself once.
 */
#include "platform/vcl/Spin.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <climits>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/private/QtPeer.h"

// The cast holds because the constructor installs a TSpinBoxPeer as the native widget.
static QSpinBox* Box(const TSpinEdit* S) { return static_cast<QSpinBox*>(static_cast<QWidget*>(S->NativeWidget())); }

namespace {

// The box takes any whole number typed, as the platform's does; the limits
// hold for the arrows and keys that step, and reach typed text only when the
// focus leaves, after the control's OnExit has seen what was typed.
class TSpinBoxPeer : public vclqt::TPeer<QSpinBox> {
public:
    explicit TSpinBoxPeer(TSpinEdit* S) : TPeer(S) {}

    void stepBy(int Steps) override
    {
        int Low, High;
        if (!Limits(Low, High)) {
            QSpinBox::stepBy(Steps);
            return;
        }
        // The sum is taken in long long, so INT_MAX plus one step cannot overflow before clamping.
        const long long Next = static_cast<long long>(value()) + static_cast<long long>(Steps) * singleStep();
        setValue(static_cast<int>(std::clamp<long long>(Next, Low, High)));
        selectAll();
    }

protected:
    StepEnabled stepEnabled() const override
    {
        int Low, High;
        // With limits 0..10 and value 10, only the down arrow is enabled.
        if (!Limits(Low, High) || isReadOnly())
            return QSpinBox::stepEnabled();
        StepEnabled E = StepNone;
        if (value() < High)
            E |= StepUpEnabled;
        if (value() > Low)
            E |= StepDownEnabled;
        return E;
    }

private:
    // False when the control is gone or has no limits.
    bool Limits(int& Low, int& High) const
    {
        const auto* S = static_cast<const TSpinEdit*>(Control);
        if (!S || S->MinValue() == S->MaxValue())
            return false;
        // Swapped limits still work here: Min 10 and Max 0 give 0..10.
        Low = std::min(S->MinValue(), S->MaxValue());
        High = std::max(S->MinValue(), S->MaxValue());
        return true;
    }
};

}  // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FClickEvents = false;
    auto* B = new TSpinBoxPeer(this);
    SetWidget(B);
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FWidth = 121;
    FHeight = 22;
    ApplyGeometry();
    ColorChanged();
    ApplyRange();
    QObject::connect(B, &QSpinBox::textChanged, [this](const QString&) {
        // Only user typing reaches OnChange here; programmatic changes set FInternalChange first.
        if (!FInternalChange && OnChange)
            vclqt::Guard([this] { OnChange(this); });
    });
}

void TSpinEdit::ApplyRange()
{
    // The previous flag is restored rather than cleared, so nested internal changes stay silent.
    bool Internal = FInternalChange;
    FInternalChange = true;
    // Opening the Qt range keeps the box from rejecting typed numbers outside the limits.
    Box(this)->setRange(INT_MIN, INT_MAX);
    Box(this)->setValue(CheckValue(Box(this)->value()));
    FInternalChange = Internal;
}

int TSpinEdit::CheckValue(int V) const
{
    if (FMaxValue != FMinValue) {
        if (V < FMinValue)
            return FMinValue;
        if (V > FMaxValue)
            return FMaxValue;
    }
    return V;
}

int TSpinEdit::Value() const
{
    // Text that is no number reads as the minimum, as on the platform.
    bool Ok = false;
    // Text such as "abc" with MinValue 5 reads as 5.
    int V = Box(this)->cleanText().trimmed().toInt(&Ok);
    return CheckValue(Ok ? V : FMinValue);
}

void TSpinEdit::SetValue(int V)
{
    V = CheckValue(V);
    QSpinBox* B = Box(this);
    // Both the value and the text must match, so text like "007" whose value is already 7 is still
    // rewritten.
    if (B->value() == V && B->cleanText() == QString::number(V))
        return;
    bool Internal = FInternalChange;
    FInternalChange = true;
    B->setValue(V);
    FInternalChange = Internal;
    // textChanged was silenced, so OnChange fires exactly once here.
    if (OnChange)
        OnChange(this);
}

void TSpinEdit::SetMinValue(int V)
{
    FMinValue = V;
    ApplyRange();
}

void TSpinEdit::SetMaxValue(int V)
{
    FMaxValue = V;
    ApplyRange();
}

int TSpinEdit::Increment() const { return Box(this)->singleStep(); }
void TSpinEdit::SetIncrement(int V) { Box(this)->setSingleStep(V); }
bool TSpinEdit::ReadOnly() const { return Box(this)->isReadOnly(); }
void TSpinEdit::SetReadOnly(bool V) { Box(this)->setReadOnly(V); }
std::string TSpinEdit::GetText() const { return vclqt::FromQ(Box(this)->cleanText()); }

void TSpinEdit::DoExit()
{
    // The base DoExit runs first, so OnExit sees the unclamped text.
    TWinControl::DoExit();
    bool Ok = false;
    const int Typed = Box(this)->cleanText().trimmed().toInt(&Ok);
    // Only an out-of-range number is clamped; text that is not a number is left as typed.
    if (Ok && CheckValue(Typed) != Typed)
        SetValue(Typed);
}

void TSpinEdit::SetText(const std::string& Value)
{
    bool Ok = false;
    int V = vclqt::ToQ(Value).trimmed().toInt(&Ok);
    SetValue(Ok ? V : FMinValue);
}
