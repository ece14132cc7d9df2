#include "platform/vcl/ColorDlgs.h"

#include <optional>

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFontDialog>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/private/QtPeer.h"

namespace {

// A scripted answer when one is queued; nullopt when the real dialog runs.
std::optional<bool> Scripted(TCommonDialog* Dialog, const std::string& What)
{
    vclqt::EnsureApplication();
    if (!Application->DialogAnswers.empty()) {
        auto Answer = std::move(Application->DialogAnswers.front());
        Application->DialogAnswers.pop_front();
        return Answer(Dialog);
    }
    if (Application->Unanswered("Unanswered " + What + " dialog \"" + Dialog->Title + "\""))
        return false;
    return std::nullopt;
}

}  // namespace

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>())
{
}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute()
{
    if (auto Answer = Scripted(this, "colour"))
        return *Answer;
    // Custom colours "ColorX=RRGGBB" fill the dialog's sixteen slots in order.
    for (int i = 0; i < FCustomColors->Count() && i < QColorDialog::customCount(); ++i) {
        const std::string Line = FCustomColors->Get(i);
        const size_t Eq = Line.find('=');
        if (Eq == std::string::npos)
            continue;
        bool Ok = false;
        const unsigned V = QString::fromLatin1(Line.substr(Eq + 1).c_str()).toUInt(&Ok, 16);
        if (Ok)
            QColorDialog::setCustomColor(i, QColor::fromRgb((V >> 16) & 0xFF, (V >> 8) & 0xFF, V & 0xFF));
    }
    QColorDialog::ColorDialogOptions O;
    if (Options & cdPreventFullOpen)
        O |= QColorDialog::DontUseNativeDialog;
    const QColor C = QColorDialog::getColor(vclqt::ToQColor(FColor), nullptr, vclqt::ToQ(Title), O);
    if (!C.isValid())
        return false;
    FColor = vclqt::FromQColor(C);
    return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    if (auto Answer = Scripted(this, "font"))
        return *Answer;
    QFontDialog::FontDialogOptions O;
    if (Options & (fdScalableOnly | fdTrueTypeOnly))
        O |= QFontDialog::ScalableFonts;
    bool Ok = false;
    const QFont F = QFontDialog::getFont(&Ok, vclqt::ToQFont(*FFont), nullptr, vclqt::ToQ(Title), O);
    if (!Ok)
        return false;
    FFont->SetName(Utf8ToCp1250(F.family().toStdString()));
    FFont->SetHeight(-(F.pixelSize() > 0 ? F.pixelSize() : F.pointSize() * 96 / 72));
    FFont->SetStyle((F.bold() ? fsBold : 0) | (F.italic() ? fsItalic : 0) | (F.underline() ? fsUnderline : 0) |
                    (F.strikeOut() ? fsStrikeOut : 0));
    return true;
}
