/*
 * Implements the status bar, its panels and the panel collection, drawing over a Qt widget. A
 * panel setter stores a new value and calls Changed. The collection's Update then invalidates the
 * whole bar, so any panel edit repaints every panel. The bar owns the collection and a hidden
 * QSizeGrip child. UpdateGrip shows and places the grip from SizeGripShowing; it runs on
 * SetSizeGrip, SetParent, ApplyGeometry and every Paint. Paint lays panels out left to right
 * through PanelRect, draws each bevel, clips, and hands the inside to DrawPanel. Dispatch answers
 * WM_NCHITTEST so the grip corner reports bottom-right sizing.
 */
#include "platform/vcl/StatusBar.h"

#include <QtWidgets/QSizeGrip>

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/private/QtPeer.h"

namespace {
// The bar's top border above its panels, as the platform draws it.
constexpr int TopBorder = 2;
}  // namespace

// ---------------------------------------------------------------- TStatusPanel

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::SetText(const std::string& Value)
{
    // Each setter compares first, so storing an unchanged value raises no Changed call and so no
    // repaint.
    if (Value != FText) {
        FText = Value;
        Changed(false);
    }
}

void TStatusPanel::SetWidth(int Value)
{
    // Negative widths become 0, so SetWidth(-5) stores 0; a zero-width panel that is not last then
    // gets an empty PanelRect and is skipped.
    Value = std::max(0, Value);
    if (Value != FWidth) {
        FWidth = Value;
        // Width is the one setter here that passes true to Changed; text, style, bevel and
        // alignment pass false.
        Changed(true);
    }
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value)
{
    if (Value != FStyle) {
        FStyle = Value;
        Changed(false);
    }
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value)
{
    if (Value != FBevel) {
        FBevel = Value;
        Changed(false);
    }
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        Changed(false);
    }
}

// ---------------------------------------------------------------- TStatusPanels

TStatusPanels::TStatusPanels(TStatusBar* Bar)
    : TCollection([](TCollection* C) { return new TStatusPanel(C); }), FBar(Bar)
{
}

// The changed item is ignored: one panel's width moves all later panels, so the whole bar is
// invalidated.
void TStatusPanels::Update(TCollectionItem*) { FBar->Invalidate(); }

// ---------------------------------------------------------------- TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    FColor = clBtnFace;
    FParentColor = false;
    // The grip is a Qt child of the bar's widget and starts hidden; FGrip keeps it untyped and
    // UpdateGrip casts it back.
    auto* Grip = new QSizeGrip(vclqt::WidgetOf(this));
    Grip->hide();
    FGrip = Grip;
    // The bar starts 19 high and 0 wide; alBottom then spans it along the parent's foot.
    SetBounds(0, 0, 0, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSizeGrip(bool Value)
{
    if (Value != FSizeGrip) {
        FSizeGrip = Value;
        UpdateGrip();
        Invalidate();
    }
}

bool TStatusBar::SizeGripShowing() const
{
    if (!FSizeGrip)
        return false;
    // Only a TCustomForm parent can show the grip; a bar placed inside another control never does.
    auto* F = dynamic_cast<TCustomForm*>(Parent());
    return F && (F->BorderStyle() == bsSizeable || F->BorderStyle() == bsSizeToolWin) &&
           F->WindowState() != wsMaximized;
}

int TStatusBar::PartsRoom() const
{
    // Example: with a ClientWidth of 300 and a grip 17 wide, the panels get 283.
    return ClientWidth() - (SizeGripShowing() ? GripRect().Width() : 0);
}

TRect TStatusBar::GripRect() const
{
    // The grip is a square as wide as a vertical scroll bar, cut down to the bar's height on a
    // lower bar, in the bottom-right corner.
    int S = std::min(GetSystemMetrics(SM_CXVSCROLL), Height());
    return TRect(Width() - S, Height() - S, Width(), Height());
}

void TStatusBar::UpdateGrip()
{
    auto* Grip = static_cast<QSizeGrip*>(FGrip);
    bool Show = SizeGripShowing();
    // The grip is moved only while it shows, and its visibility is set only when it differs.
    if (Show)
        Grip->setGeometry(vclqt::ToQRect(GripRect()));
    if (Show != Grip->isVisible())
        Grip->setVisible(Show);
}

void TStatusBar::SetParent(TWinControl* AParent)
{
    // A new parent can change whether the bar sits on a sizeable form, so the grip is checked
    // again.
    TCustomControl::SetParent(AParent);
    UpdateGrip();
}

void TStatusBar::ApplyGeometry()
{
    TCustomControl::ApplyGeometry();
    // The null test skips the grip while FGrip has not been set yet.
    if (FGrip)
        UpdateGrip();
}

TRect TStatusBar::PanelRect(int Index) const
{
    int Count = FPanels->Count();
    if (Index < 0 || Index >= Count)
        return TRect();
    // Left sums the widths of all earlier panels: with widths 50 and 80, panel 2 starts at 130.
    int Left = 0;
    for (int i = 0; i < Index; ++i)
        Left += FPanels->Items(i)->Width();
    // Example: with a ClientWidth of 200 and widths 150, 100, 50, panel 1 spans 150..200 (cut from
    // 250). Panel 2, the last, gets Left 250 ≥ Right 200 and so an empty rect.
    int Right = Index == Count - 1 ? ClientWidth() : Left + FPanels->Items(Index)->Width();
    Right = std::min(Right, ClientWidth());
    if (Left >= Right)
        return TRect();
    return TRect(Left, TopBorder, Right, ClientHeight());
}

void TStatusBar::Paint()
{
    // The grip is synced on each paint as well, so a change in the form's border or maximized
    // state is seen by the next paint at latest.
    UpdateGrip();
    TCanvas* C = Canvas();
    for (int i = 0; i < FPanels->Count(); ++i) {
        TStatusPanel* P = FPanels->Items(i);
        TRect R = PanelRect(i);
        if (R.IsEmpty())
            continue;
        if (P->Bevel() != pbNone) {
            TRect E = R;
            // The bevel is drawn on a copy. R then shrinks by one pixel on each side, so text and
            // owner drawing stay inside the bevel.
            DrawEdge(C, E, P->Bevel() == pbRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
            InflateRect(R, -1, -1);
        }
        // Font and brush are set again for each panel, since an OnDrawPanel handler may have
        // changed the canvas.
        C->Font()->Assign(Font());
        C->Brush()->SetColor(clBtnFace);
        C->Brush()->SetStyle(bsSolid);
        C->SetClipRect(R);
        // The scope guard resets the clip even if DrawPanel throws, so the next panel is not
        // clipped to this one.
        auto Sprzatanie = ScopeExit([&] { C->ResetClip(); });
        DrawPanel(P, R);
    }
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect)
{
    // An owner-drawn panel with no handler is left unpainted.
    if (Panel->Style() == psOwnerDraw) {
        if (OnDrawPanel)
            OnDrawPanel(this, Panel, Rect);
        return;
    }
    // Text keeps a two-pixel margin on both sides of the panel.
    TRect R(Rect.Left + 2, Rect.Top, Rect.Right - 2, Rect.Bottom);
    unsigned Format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (Panel->Alignment() == taCenter)
        Format |= DT_CENTER;
    else if (Panel->Alignment() == taRightJustify)
        Format |= DT_RIGHT;
    // A clear brush draws the text without filling its box over the bevel's inside.
    Canvas()->Brush()->SetStyle(bsClear);
    DrawText(Canvas(), Panel->Text(), R, Format);
}

void TStatusBar::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_NCHITTEST) {
        // LParam holds the point in screen coordinates; it is turned into client coordinates
        // before testing.
        TPoint P = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        // Outside the client area the answer is HTNOWHERE; on a showing grip it is HTBOTTOMRIGHT,
        // so dragging sizes the form; elsewhere HTCLIENT. The base class never sees this message.
        if (!ClientRect().Contains(P))
            Message.Result = HTNOWHERE;
        else if (SizeGripShowing() && GripRect().Contains(P))
            Message.Result = HTBOTTOMRIGHT;
        else
            Message.Result = HTCLIENT;
        return;
    }
    TCustomControl::Dispatch(Message);
}
