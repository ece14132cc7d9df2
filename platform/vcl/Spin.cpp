#include "platform/vcl/Spin.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <climits>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/private/QtPeer.h"

static QSpinBox* Box(const TSpinEdit* S) { return static_cast<QSpinBox*>(static_cast<QWidget*>(S->NativeWidget())); }

TSpinEdit::TSpinEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FClickEvents = false;
    auto* B = new vclqt::TPeer<QSpinBox>(this);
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
        if (!FInternalChange && OnChange)
            vclqt::Guard([this] { OnChange(this); });
    });
}

void TSpinEdit::ApplyRange()
{
    bool Internal = FInternalChange;
    FInternalChange = true;
    if (FMinValue == FMaxValue)
        Box(this)->setRange(INT_MIN, INT_MAX);
    else
        Box(this)->setRange(std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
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
    int V = Box(this)->cleanText().trimmed().toInt(&Ok);
    return CheckValue(Ok ? V : FMinValue);
}

void TSpinEdit::SetValue(int V)
{
    V = CheckValue(V);
    QSpinBox* B = Box(this);
    if (B->value() == V && B->cleanText() == QString::number(V))
        return;
    bool Internal = FInternalChange;
    FInternalChange = true;
    B->setValue(V);
    FInternalChange = Internal;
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

void TSpinEdit::SetText(const std::string& Value)
{
    bool Ok = false;
    int V = vclqt::ToQ(Value).trimmed().toInt(&Ok);
    SetValue(Ok ? V : FMinValue);
}
