/*
 * Implements the flat scroll bar API on top of Qt scroll bars. InitializeFlatSB gives a control a
 * TFlatBars record with one TLook per bar. FlatSB_SetScrollProp and FlatSB_GetScrollProp map
 * WSB_PROP indices onto TLook fields through the Props table. After each change the look is copied
 * into a TFlatStyle proxy style attached to the control's QScrollBar, and that style sizes,
 * hit-tests and paints the bar. A size change also re-lays out the control. An optional PropHook
 * sees every set call first, whatever happens next.
 */
#include "platform/vcl/FlatSB.h"

#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>

#include "platform/vcl/private/FlatBars.h"
#include "platform/vcl/private/QtPeer.h"

struct TFlatBarsAccess {
    // Returns a reference to the owning pointer so callers can create, test or reset the record.
    static std::unique_ptr<TCustomControl::TFlatBars>& Bars(TCustomControl* C) { return C->FFlatBars; }
    // The client area follows the bars' thickness.
    static void Relayout(TCustomControl* C)
    {
        C->ApplyGeometry();
        C->Invalidate();
    }
};

namespace {

using TLook = TCustomControl::TFlatBars::TBar;

TFlatSBPropHook PropHook;

// Fallback arrow button length, used when the look's Button is 0.
int SystemButton(int Which) { return GetSystemMetrics(Which == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL); }
int SystemThumb(int Which) { return GetSystemMetrics(Which == SB_HORZ ? SM_CXHTHUMB : SM_CYVTHUMB); }

// Draws a bar in its look and lays its parts out to match, so that the mouse
// finds the arrows and the thumb where they show. The look is a copy: the
// bar may outlive its control's record of it while both go away.
class TFlatStyle : public QProxyStyle {
public:
    // The bar is set as the style's QObject parent, so Qt deletes the style together with the bar.
    TFlatStyle(int Which, QObject* Parent) : FWhich(Which) { setParent(Parent); }
    TLook Look;

    int pixelMetric(PixelMetric M, const QStyleOption* O, const QWidget* W) const override
    {
        if (M == PM_ScrollBarExtent)
            return vclqt::FlatBarThickness(FWhich, Look);
        // A Thumb of 0 means the system thumb size is used.
        if (M == PM_ScrollBarSliderMin)
            return Look.Thumb > 0 ? Look.Thumb : SystemThumb(FWhich);
        return QProxyStyle::pixelMetric(M, O, W);
    }

    QRect subControlRect(ComplexControl CC, const QStyleOptionComplex* O, SubControl SC,
                         const QWidget* W) const override
    {
        const auto* S = qstyleoption_cast<const QStyleOptionSlider*>(O);
        if (CC != CC_ScrollBar || !S)
            return QProxyStyle::subControlRect(CC, O, SC, W);
        return Part(*S, SC);
    }

    SubControl hitTestComplexControl(ComplexControl CC, const QStyleOptionComplex* O, const QPoint& P,
                                     const QWidget* W) const override
    {
        const auto* S = qstyleoption_cast<const QStyleOptionSlider*>(O);
        if (CC != CC_ScrollBar || !S)
            return QProxyStyle::hitTestComplexControl(CC, O, P, W);
        // The thumb is tested first. These rects do not overlap, so a point in none of them, such
        // as one in a zero-length groove, yields SC_None.
        for (SubControl SC : {SC_ScrollBarSlider, SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSubPage,
                              SC_ScrollBarAddPage})
            if (Part(*S, SC).contains(P))
                return SC;
        return SC_None;
    }

    void drawComplexControl(ComplexControl CC, const QStyleOptionComplex* O, QPainter* P,
                            const QWidget* W) const override
    {
        const auto* S = qstyleoption_cast<const QStyleOptionSlider*>(O);
        if (CC != CC_ScrollBar || !S) {
            QProxyStyle::drawComplexControl(CC, O, P, W);
            return;
        }
        const bool Horz = S->orientation == Qt::Horizontal;
        // A bar with an empty range counts as disabled: its arrows are drawn gray and no thumb is
        // drawn.
        const bool Enabled = (S->state & State_Enabled) && S->maximum > S->minimum;
        P->fillRect(S->rect, vclqt::ToQColor(Look.Color));
        Button(P, *S, SC_ScrollBarSubLine, Horz ? Qt::LeftArrow : Qt::UpArrow, Enabled);
        Button(P, *S, SC_ScrollBarAddLine, Horz ? Qt::RightArrow : Qt::DownArrow, Enabled);
        if (Enabled)
            Button(P, *S, SC_ScrollBarSlider, Qt::NoArrow, true);
    }

private:
    int FWhich;

    // Arrows at both ends (halved when they do not fit), the thumb in
    // proportion to the page but not shorter than the thumb size.
    QRect Part(const QStyleOptionSlider& S, SubControl SC) const
    {
        const bool Horz = S.orientation == Qt::Horizontal;
        const int Len = Horz ? S.rect.width() : S.rect.height();
        // Each arrow is capped at half the length. For example, with Len 30 and a 17-pixel button,
        // each arrow gets 15 and Groove is 0, so no thumb is drawn.
        const int Arrow = std::min(Look.Button > 0 ? Look.Button : SystemButton(FWhich), Len / 2);
        const int Groove = Len - 2 * Arrow;
        // Computed in 64 bits so that maximum minus minimum cannot overflow when the range spans
        // most of int.
        const qint64 Span = qint64(S.maximum) - S.minimum;
        int Thumb = 0, At = 0;
        if (Span > 0 && Groove > 0) {
            const qint64 Page = std::max(1, S.pageStep);
            // For example, Groove 100, Span 900 and Page 100 give 100*100/1000 = 10, which is then
            // raised to the minimum thumb. The lower bound is capped at Groove, which keeps
            // std::clamp's low bound at or below its high bound.
            Thumb = int(Groove * Page / (Span + Page));
            Thumb = std::clamp(Thumb, std::min(Groove, pixelMetric(PM_ScrollBarSliderMin, &S, nullptr)), Groove);
            // Maps sliderPosition into 0..Groove-Thumb, honouring upsideDown.
            At = sliderPositionFromValue(S.minimum, S.maximum, S.sliderPosition, Groove - Thumb, S.upsideDown);
        }
        int From = 0, To = 0;
        switch (SC) {
        case SC_ScrollBarSubLine: To = Arrow; break;
        case SC_ScrollBarAddLine: From = Len - Arrow; To = Len; break;
        case SC_ScrollBarGroove: From = Arrow; To = Len - Arrow; break;
        case SC_ScrollBarSlider: From = Arrow + At; To = From + Thumb; break;
        case SC_ScrollBarSubPage: From = Arrow; To = Arrow + At; break;
        case SC_ScrollBarAddPage: From = Arrow + At + Thumb; To = Len - Arrow; break;
        // Any other part gets an empty rect, which Button then skips.
        default: return {};
        }
        QRect R = Horz ? QRect(From, 0, To - From, S.rect.height()) : QRect(0, From, S.rect.width(), To - From);
        // Parts are computed from 0 along the bar, then shifted to the bar's own origin.
        return R.translated(S.rect.topLeft());
    }

    // Draws one-pixel lines just inside R: top and left in the first colour, bottom and right in
    // the second.
    static void Edge(QPainter* P, const QRect& R, TColor TopLeft, TColor BottomRight)
    {
        QColor TL = vclqt::ToQColor(TopLeft), BR = vclqt::ToQColor(BottomRight);
        P->fillRect(R.left(), R.top(), R.width(), 1, TL);
        P->fillRect(R.left(), R.top(), 1, R.height(), TL);
        P->fillRect(R.left(), R.bottom(), R.width(), 1, BR);
        P->fillRect(R.right(), R.top(), 1, R.height(), BR);
    }

    // An arrow button or the thumb: raised in the regular look, framed flat
    // in the others; in the hot-tracking one lit while under the mouse.
    void Button(QPainter* P, const QStyleOptionSlider& S, SubControl SC, Qt::ArrowType Arrow, bool Enabled) const
    {
        QRect R = Part(S, SC);
        if (R.width() <= 0 || R.height() <= 0)
            return;
        // activeSubControls marks the part under the mouse or being pressed.
        const bool Active = S.activeSubControls & SC;
        const bool Pressed = Active && (S.state & State_Sunken);
        const bool Hot = Look.Style == FSB_FLAT_MODE && Active && Enabled;
        P->fillRect(R, vclqt::ToQColor(Hot ? clHighlight : clBtnFace));
        // A regular, unpressed part gets a two-ring raised bevel. A pressed part, and every part
        // in the other looks, gets a single shadow frame.
        if (Look.Style == FSB_REGULAR_MODE && !Pressed) {
            Edge(P, R, cl3DLight, cl3DDkShadow);
            Edge(P, R.adjusted(1, 1, -1, -1), clBtnHighlight, clBtnShadow);
        } else {
            Edge(P, R, clBtnShadow, clBtnShadow);
        }
        if (Arrow == Qt::NoArrow)
            return;
        const QColor Ink = vclqt::ToQColor(Hot ? clHighlightText : Enabled ? clBtnText : clGrayText);
        // The glyph has K rows, a quarter of the shorter side but at least 1. For a 16x16 button K
        // is 4, giving rows 1, 3, 5 and 7 pixels wide.
        const int K = std::max(1, std::min(R.width(), R.height()) / 4);
        // A pressed button shifts its glyph by one pixel down and right.
        const QPoint C = R.center() + (Pressed ? QPoint(1, 1) : QPoint(0, 0));
        for (int i = 0; i < K; ++i) {
            switch (Arrow) {
            case Qt::UpArrow: P->fillRect(C.x() - i, C.y() - K / 2 + i, 2 * i + 1, 1, Ink); break;
            case Qt::DownArrow: P->fillRect(C.x() - i, C.y() + K / 2 - i, 2 * i + 1, 1, Ink); break;
            case Qt::LeftArrow: P->fillRect(C.x() - K / 2 + i, C.y() - i, 1, 2 * i + 1, Ink); break;
            default: P->fillRect(C.x() + K / 2 - i, C.y() - i, 1, 2 * i + 1, Ink); break;
            }
        }
    }
};

// Returns the control only once InitializeFlatSB has given it a record, so the set, get and
// uninitialise calls do nothing for plain controls.
TCustomControl* FlatOwner(HWND Wnd)
{
    auto* C = dynamic_cast<TCustomControl*>(vclqt::WindowOf(Wnd));
    return C && TFlatBarsAccess::Bars(C) ? C : nullptr;
}

// Where each property lives: the bar and the field.
struct TProp {
    UINT Index;
    int Which;
    int TLook::*Field;
};
// Each property index names its bar and the TLook field it reads or writes. A bar's length along
// its own axis is Button or Thumb, and its cross-axis thickness is Size.
constexpr TProp Props[] = {
    {WSB_PROP_CYVSCROLL, SB_VERT, &TLook::Button}, {WSB_PROP_CXHSCROLL, SB_HORZ, &TLook::Button},
    {WSB_PROP_CYHSCROLL, SB_HORZ, &TLook::Size},   {WSB_PROP_CXVSCROLL, SB_VERT, &TLook::Size},
    {WSB_PROP_CXHTHUMB, SB_HORZ, &TLook::Thumb},   {WSB_PROP_CYVTHUMB, SB_VERT, &TLook::Thumb},
    {WSB_PROP_VSTYLE, SB_VERT, &TLook::Style},     {WSB_PROP_HSTYLE, SB_HORZ, &TLook::Style},
};

void Restyle(TCustomControl* C, int Which, bool Redraw)
{
    // Does nothing when the control has no scroll bar of that kind.
    if (QScrollBar* B = vclqt::OwnScrollBar(C, Which))
        vclqt::StyleFlatBar(B, Which, TFlatBarsAccess::Bars(C)->Bars[Which], Redraw);
}

}  // namespace

namespace vclqt {

void StyleFlatBar(QScrollBar* Bar, int Which, const TLook& Look, bool Redraw)
{
    // An existing TFlatStyle is reused, so repeated calls only copy the look.
    auto* Style = dynamic_cast<TFlatStyle*>(Bar->style());
    if (!Style) {
        Style = new TFlatStyle(Which, Bar);
        Bar->setStyle(Style);
        // The hot-tracking look follows the mouse over the bar's parts.
        Bar->setAttribute(Qt::WA_Hover);
    }
    Style->Look = Look;
    if (Redraw)
        Bar->update();
}

int FlatBarThickness(int Which, const TLook& Look)
{
    return Look.Size > 0 ? Look.Size : GetSystemMetrics(Which == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL);
}

}  // namespace vclqt

bool InitializeFlatSB(HWND Wnd)
{
    auto* C = dynamic_cast<TCustomControl*>(vclqt::WindowOf(Wnd));
    if (!C)
        return false;
    auto& Bars = TFlatBarsAccess::Bars(C);
    // A second call keeps the existing record and its properties.
    if (Bars)
        return true;
    Bars = std::make_unique<TCustomControl::TFlatBars>();
    // Both bars are styled before the relayout so the client area follows their thickness.
    Restyle(C, SB_HORZ, true);
    Restyle(C, SB_VERT, true);
    TFlatBarsAccess::Relayout(C);
    return true;
}

void UninitializeFlatSB(HWND Wnd)
{
    TCustomControl* C = FlatOwner(Wnd);
    if (!C)
        return;
    for (int Which : {SB_HORZ, SB_VERT})
        if (QScrollBar* B = vclqt::OwnScrollBar(C, Which))
            if (auto* Style = dynamic_cast<TFlatStyle*>(B->style())) {
                // The style is detached before it is deleted so the bar never points at a freed
                // style.
                B->setStyle(nullptr);
                delete Style;
            }
    TFlatBarsAccess::Bars(C).reset();
    TFlatBarsAccess::Relayout(C);
}

bool FlatSB_SetScrollProp(HWND Wnd, UINT Index, intptr_t NewValue, bool Redraw)
{
    // The hook runs before the owner check, so it also sees calls for windows without flat bars
    // and calls that are later rejected.
    if (PropHook)
        PropHook(Wnd, Index, NewValue, Redraw);
    TCustomControl* C = FlatOwner(Wnd);
    if (!C)
        return false;
    auto& Bars = TFlatBarsAccess::Bars(C)->Bars;
    if (Index == WSB_PROP_HBKGCOLOR || Index == WSB_PROP_VBKGCOLOR) {
        const int Which = Index == WSB_PROP_HBKGCOLOR ? SB_HORZ : SB_VERT;
        // The colour is stored as given, without clamping.
        Bars[Which].Color = TColor(NewValue);
        Restyle(C, Which, Redraw);
        return true;
    }
    for (const TProp& P : Props) {
        if (P.Index != Index)
            continue;
        // Values are clamped to 0..0x7FFF; a negative value becomes 0, which selects the system
        // default.
        int Value = int(std::clamp<intptr_t>(NewValue, 0, 0x7FFF));
        // Only the three known modes are accepted; any other Style value returns false with
        // nothing stored.
        if (P.Field == &TLook::Style && NewValue != FSB_REGULAR_MODE && NewValue != FSB_ENCARTA_MODE &&
            NewValue != FSB_FLAT_MODE)
            return false;
        // Computed before the store so it compares the old size with the new one; only a real size
        // change re-lays out the control.
        const bool Thicker = P.Field == &TLook::Size && Bars[P.Which].Size != Value;
        Bars[P.Which].*P.Field = Value;
        Restyle(C, P.Which, Redraw);
        if (Thicker)
            TFlatBarsAccess::Relayout(C);
        return true;
    }
    return false;
}

bool FlatSB_GetScrollProp(HWND Wnd, UINT Index, int* Value)
{
    TCustomControl* C = FlatOwner(Wnd);
    // A null output pointer is rejected as well.
    if (!C || !Value)
        return false;
    const auto& Bars = TFlatBarsAccess::Bars(C)->Bars;
    if (Index == WSB_PROP_HBKGCOLOR || Index == WSB_PROP_VBKGCOLOR) {
        *Value = int(Bars[Index == WSB_PROP_HBKGCOLOR ? SB_HORZ : SB_VERT].Color);
        return true;
    }
    for (const TProp& P : Props)
        if (P.Index == Index) {
            *Value = Bars[P.Which].*P.Field;
            return true;
        }
    return false;
}

// Replaces any previous hook. Because calls test PropHook before use, an empty hook turns it off.
void SetFlatSBPropHook(TFlatSBPropHook Hook) { PropHook = std::move(Hook); }
