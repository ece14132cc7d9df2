#pragma once
// The spin edit: an integer edit with up and down arrows.

#include "platform/vcl/StdCtrls.h"

class TSpinEdit : public TWinControl {
    HLV_CLASS(TSpinEdit, TWinControl)
public:
    explicit TSpinEdit(TComponent* AOwner);
    // MinValue = MaxValue means no limits; Value is kept within them. Text
    // typed beyond them stays until the focus leaves: OnExit sees it, then it
    // is brought within them.
    int Value() const;
    void SetValue(int V);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int V);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int V);
    int Increment() const;
    void SetIncrement(int V);
    bool ReadOnly() const;
    void SetReadOnly(bool V);
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    TNotifyEvent OnChange;
    unsigned GetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void DoExit() override;

private:
    int CheckValue(int V) const;
    void ApplyRange();
    int FMinValue = 0;
    int FMaxValue = 0;
};
