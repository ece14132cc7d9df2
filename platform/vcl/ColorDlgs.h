#pragma once
// The colour and font dialogs. Each goes through the application's seams
// (scripted answers, Forms.h) like the file dialogs.

#include <memory>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"

enum TColorDialogOption : unsigned { cdFullOpen = 0x1, cdPreventFullOpen = 0x2, cdShowHelp = 0x4, cdSolidColor = 0x8,
                                     cdAnyColor = 0x10 };
using TColorDialogOptions = unsigned;

class TColorDialog : public TCommonDialog {
    HLV_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    bool Execute() override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TColorDialogOptions Options = 0;
    // "ColorA=RRGGBB" ... "ColorP=RRGGBB": the sixteen custom colours.
    TStrings* CustomColors() const { return FCustomColors.get(); }

private:
    TColor FColor = clBlack;
    std::unique_ptr<TStringList> FCustomColors;
};

enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };
enum TFontDialogOption : unsigned { fdAnsiOnly = 0x1, fdTrueTypeOnly = 0x2, fdEffects = 0x4, fdFixedPitchOnly = 0x8,
                                    fdNoVectorFonts = 0x10, fdWysiwyg = 0x20, fdScalableOnly = 0x40 };
using TFontDialogOptions = unsigned;

class TFontDialog : public TCommonDialog {
    HLV_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    bool Execute() override;
    TFont* Font() const { return FFont.get(); }
    TFontDialogDevice Device = fdScreen;
    TFontDialogOptions Options = fdEffects;

private:
    std::unique_ptr<TFont> FFont;
};
