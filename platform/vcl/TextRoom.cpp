#include "platform/vcl/TextRoom.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/private/QtPeer.h"

namespace {

// The caption as drawn: "&" marks the accelerator, "&&" shows one "&".
std::string WithoutAccel(const std::string& Caption)
{
    std::string Out;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&' && i + 1 < Caption.size())
            ++i;
        else if (Caption[i] == '&')
            continue;
        Out += Caption[i];
    }
    return Out;
}

int WidthIn(const QFont& Font, const std::string& Text)
{
    return QFontMetrics(Font).horizontalAdvance(vclqt::ToQ(Text));
}

}  // namespace

int vclqt::ComboFieldWidth(TComboBox* Combo)
{
    auto* Q = static_cast<QComboBox*>(WidgetOf(Combo));
    QStyleOptionComboBox Opt;
    Opt.initFrom(Q);
    Opt.editable = false;
    return Q->style()->subControlRect(QStyle::CC_ComboBox, &Opt, QStyle::SC_ComboBoxEditField, Q).width();
}

// The face text of a fixed-list combo box takes a pixel of air each side.
int vclqt::ComboTextNeeded(TComboBox* Combo, const std::string& Text)
{
    return Text.empty() ? 0 : WidthIn(WidgetOf(Combo)->font(), Text) + 2;
}

std::string vclqt::ShownCaption(TControl* Control)
{
    if (auto* L = dynamic_cast<TLabel*>(Control))
        return L->ShowAccelChar ? WithoutAccel(L->Caption()) : L->Caption();
    return WithoutAccel(Control->Caption());
}

int CaptionRoomNeeded(TControl* Control)
{
    QWidget* W = vclqt::WidgetOf(Control);
    const std::string Shown = vclqt::ShownCaption(Control);
    if (auto* L = dynamic_cast<TLabel*>(Control))
        return WidthIn(vclqt::ToQFont(*L->Font()), Shown);
    if (!W)
        return 0;
    if (auto* B = dynamic_cast<TButton*>(Control))
        // The face's frame and a pixel of air each side.
        return B->OwnerDraw() || Shown.empty() ? 0 : WidthIn(W->font(), Shown) + 6;
    if (dynamic_cast<TCheckBox*>(Control) || dynamic_cast<TRadioButton*>(Control)) {
        if (Shown.empty())
            return 0;
        const bool Radio = dynamic_cast<TRadioButton*>(Control) != nullptr;
        QStyle* St = W->style();
        return St->pixelMetric(Radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, W) +
               St->pixelMetric(Radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr,
                               W) +
               WidthIn(W->font(), Shown);
    }
    if (dynamic_cast<TGroupBox*>(Control))
        // The title sits inside the frame's corner on either side.
        return Shown.empty() ? 0 : WidthIn(W->font(), Shown) + 16;
    if (auto* C = dynamic_cast<TComboBox*>(Control); C && C->Style() == csDropDownList) {
        int Widest = 0;
        for (int i = 0; i < C->Items()->Count(); ++i)
            Widest = std::max(Widest, vclqt::ComboTextNeeded(C, C->Items()->Strings(i)));
        return Widest == 0 ? 0 : Widest + C->Width() - vclqt::ComboFieldWidth(C);
    }
    return 0;
}

void WidenToCaption(TControl* Control)
{
    const int Needed = CaptionRoomNeeded(Control);
    if (Needed > Control->Width())
        Control->SetWidth(Needed);
}

void MakeRoomForLabel(TLabel* Label, TControl* Beside, int Gap)
{
    const int Left = Label->Left() + CaptionRoomNeeded(Label) + Gap;
    if (Left > Beside->Left())
        Beside->SetBounds(Left, Beside->Top(), Beside->Left() + Beside->Width() - Left, Beside->Height());
}

int HeightNeeded(TMemo* Memo)
{
    auto* E = static_cast<QPlainTextEdit*>(vclqt::WidgetOf(Memo));
    QTextDocument* D = E->document();
    const int Margin = int(std::ceil(D->documentMargin()));
    const QMargins Frame = E->contentsMargins();
    // The viewport has not taken its size while the memo is hidden: its
    // width is the memo's less the frame and a scroll bar that stays.
    int Width = Memo->Width() - Frame.left() - Frame.right();
    if (E->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        Width -= E->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, E);
    const bool Wraps = E->lineWrapMode() != QPlainTextEdit::NoWrap;
    const qreal Room = std::max(1, Width - 2 * Margin);
    qreal Height = 0;
    for (QTextBlock B = D->begin(); B.isValid(); B = B.next()) {
        // Laid out as the memo lays out its own lines.
        QTextLayout L(B.text(), E->font());
        L.setTextOption(D->defaultTextOption());
        L.beginLayout();
        for (QTextLine Line = L.createLine(); Line.isValid(); Line = L.createLine()) {
            Line.setLeadingIncluded(true);
            Line.setLineWidth(Wraps ? Room : qreal(INT_MAX / 2));
            Height += Line.height();
            if (Line.leading() < 0)
                Height += std::ceil(Line.leading());
        }
        L.endLayout();
    }
    // The margin below the last line may be cut: the text is whole without it.
    return int(std::ceil(Height)) + Margin + Frame.top() + Frame.bottom();
}
