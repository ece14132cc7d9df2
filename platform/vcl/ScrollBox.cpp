/*
 * Implements a container whose children scroll by being moved: a QFrame holds a client widget that
 * clips them, plus two QScrollBars. Each TControlScrollBar keeps one direction's range and
 * position. SetPosition clamps the position, shifts the unaligned children by the difference
 * through ScrollChildren, then syncs the Qt bar. CalcAutoRange measures the children into FRange.
 * UpdateScrollBars then picks which bars show, lays out the parts, derives FCalcRange and
 * re-clamps both positions. Qt bar actions come back as SB_ codes through ScrollMessage, and
 * FScrolling and FUpdatingBars stop these paths from re-entering each other.
 */
#include "platform/vcl/ScrollBox.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollBar>

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/private/QtPeer.h"

// The box is a frame holding the client area (where the children sit,
// clipped to it) and the two bars beside it.
struct TScrollBox::TParts {
    QFrame* Frame = nullptr;
    QWidget* Client = nullptr;
    QScrollBar* Bars[2] = {nullptr, nullptr};  // sbHorizontal, sbVertical
};

// ---------------------------------------------------------------- TControlScrollBar

void TControlScrollBar::Assign(const TPersistent* Source)
{
    // A source that is not a scroll bar falls back to the base class copy.
    auto* S = dynamic_cast<const TControlScrollBar*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    // Visibility goes first because it re-lays out the bars and resets FCalcRange, so the position
    // below is clamped against the new range.
    SetVisible(S->FVisible);
    SetPosition(S->FPosition);
    Increment = S->Increment;
}

void TControlScrollBar::SetPosition(int Value)
{
    // The inner max keeps the upper bound at zero or above for std::clamp; with FCalcRange 200, a
    // request of 250 becomes 200.
    Value = std::clamp(Value, 0, std::max(0, FCalcRange));
    if (Value != FPosition) {
        // Delta is old minus new, so scrolling from 0 to 30 moves the children by -30.
        const int Delta = FPosition - Value;
        FPosition = Value;
        if (FKind == sbHorizontal)
            FControl->ScrollChildren(Delta, 0);
        else
            FControl->ScrollChildren(0, Delta);
    }
    // Runs even when the position did not change, so a Qt bar that moved past the clamp returns to
    // the box's value.
    FControl->SetBarPosition(this);
}

void TControlScrollBar::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    FControl->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    // Reports what the last UpdateScrollBars decided, not the Visible setting.
    return FKind == sbHorizontal ? FControl->FShowHorz : FControl->FShowVert;
}

void TControlScrollBar::ScrollMessage(int Code, int Pos)
{
    // A page is nine tenths of the visible size, at least 1; a client width of 300 gives 270.
    const int Page = std::max(1, (FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight()) * 9 / 10);
    switch (Code) {
    case SB_LINEUP: SetPosition(FPosition - Increment); break;
    case SB_LINEDOWN: SetPosition(FPosition + Increment); break;
    case SB_PAGEUP: SetPosition(FPosition - Page); break;
    case SB_PAGEDOWN: SetPosition(FPosition + Page); break;
    case SB_THUMBPOSITION: SetPosition(Pos); break;
    // Without Tracking a drag scrolls nothing until sliderReleased sends SB_THUMBPOSITION.
    case SB_THUMBTRACK:
        if (Tracking)
            SetPosition(Pos);
        break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(FCalcRange); break;
    default: break;
    }
}

// ---------------------------------------------------------------- TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner), FHorz(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVert(std::make_unique<TControlScrollBar>(this, sbVertical)), FParts(std::make_unique<TParts>())
{
    // Children are hosted in Client (see ChildHost), so the frame clips them; the bars sit beside
    // it in the same frame.
    auto* Frame = new vclqt::TPeer<QFrame>(this);
    FParts->Frame = Frame;
    FParts->Client = new QWidget(Frame);
    FParts->Client->setObjectName("client");
    FParts->Client->setMouseTracking(true);
    for (TScrollBarKind Kind : {sbHorizontal, sbVertical}) {
        auto* B = new QScrollBar(Kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, Frame);
        B->setObjectName(Kind == sbHorizontal ? "hbar" : "vbar");
        B->setFocusPolicy(Qt::NoFocus);
        B->hide();
        TControlScrollBar* Bar = Kind == sbHorizontal ? FHorz.get() : FVert.get();
        // Qt's action is turned into an SB_ code and the slider position, then handed to the box's
        // bar.
        QObject::connect(B, &QScrollBar::actionTriggered, [this, B, Bar](int Action) {
            const int Code = vclqt::ScrollCode(Action);
            const int Pos = B->sliderPosition();
            vclqt::Guard([&] { Bar->ScrollMessage(Code, Pos); });
            // The bar shows the box's position, except under a thumb still dragged.
            if (Code != SB_THUMBTRACK && vclqt::Alive(B))
                QMetaObject::invokeMethod(B, [this, Bar] { SetBarPosition(Bar); }, Qt::QueuedConnection);
        });
        // On release the final thumb position is applied, which is the only scroll a drag makes
        // when Tracking is off; with Tracking on it repeats the last position and changes nothing.
        QObject::connect(B, &QScrollBar::sliderReleased, [B, Bar] {
            const int Pos = B->sliderPosition();
            vclqt::Guard([&] { Bar->ScrollMessage(SB_THUMBPOSITION, Pos); });
        });
        // Bars is indexed by the kind, so sbHorizontal and sbVertical must stay 0 and 1.
        FParts->Bars[Kind] = B;
    }
    SetWidget(Frame);
    SetBorderStyle(bsSingle);
    FWidth = 185;
    FHeight = 41;
    // ApplyGeometry ends in UpdateScrollBars, which lays out the client area and bars for the
    // default size.
    ApplyGeometry();
}

TScrollBox::~TScrollBox() = default;

void* TScrollBox::ChildHost() const { return FParts->Client; }

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    if (QFrame* F = FParts->Frame) {
        F->setFrameStyle(Value == bsSingle ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);
        F->setLineWidth(BorderWidth());
    }
    // The border width changes the client size, so the bars are laid out again.
    UpdateScrollBars();
}

int TScrollBox::ClientWidth() const
{
    // With bsSingle, a width of 185 and a vertical bar of 16 shown, this gives 185 - 4 - 16 = 165.
    return std::max(0, FWidth - 2 * BorderWidth() - (FShowVert ? GetSystemMetrics(SM_CXVSCROLL) : 0));
}

int TScrollBox::ClientHeight() const
{
    return std::max(0, FHeight - 2 * BorderWidth() - (FShowHorz ? GetSystemMetrics(SM_CYHSCROLL) : 0));
}

// The rect starts at minus the positions and is at least the client size; at a horizontal position
// of 50, an alLeft child is placed at -50.
void TScrollBox::AdjustClientRect(TRect& Rect) const
{
    // Aligned children fill the scrolled area, not only the visible part.
    Rect = Bounds(-FHorz->FPosition, -FVert->FPosition, std::max(FHorz->FRange, ClientWidth()),
                  std::max(FVert->FRange, ClientHeight()));
}

void TScrollBox::ApplyGeometry()
{
    TWinControl::ApplyGeometry();
    UpdateScrollBars();
}

void TScrollBox::AlignControls(TRect Rect)
{
    TWinControl::AlignControls(Rect);
    CalcAutoRange();
}

void TScrollBox::ChildBoundsChanged(TControl*)
{
    // Moves made by ScrollChildren or by aligning do not change the extent, so they skip the
    // recount.
    if (!FScrolling && !FAligning)
        CalcAutoRange();
}

void TScrollBox::CalcAutoRange()
{
    if (FScrolling)
        return;
    int H = 0, HMargin = 0, V = 0, VMargin = 0;
    for (TControl* C : FControls) {
        if (!C->Visible())
            continue;
        switch (C->Align()) {
        // Left counts from the visible corner, so adding the position gives the content extent:
        // Left 20 and Width 100 at position 50 reach 170. Right-aligned widths are added on as a
        // margin, and other alignments do not count in this direction.
        case alNone: case alLeft: H = std::max(H, FHorz->FPosition + C->Left() + C->Width()); break;
        case alRight: HMargin += C->Width(); break;
        default: break;
        }
        switch (C->Align()) {
        case alNone: case alTop: V = std::max(V, FVert->FPosition + C->Top() + C->Height()); break;
        case alBottom: VMargin += C->Height(); break;
        default: break;
        }
    }
    FHorz->FRange = H + HMargin;
    FVert->FRange = V + VMargin;
    UpdateScrollBars();
}

void TScrollBox::UpdateScrollBars()
{
    // The parts check covers calls made before the frame exists; the flag stops re-entry from the
    // SetPosition calls at the end.
    if (FUpdatingBars || !FParts || !FParts->Frame)
        return;
    FUpdatingBars = true;
    const int B = BorderWidth();
    const int W = std::max(0, FWidth - 2 * B), Ht = std::max(0, FHeight - 2 * B);
    const int BarW = GetSystemMetrics(SM_CXVSCROLL), BarH = GetSystemMetrics(SM_CYHSCROLL);
    // A bar takes room from the other direction, which may then need its bar too.
    bool V = FVert->FVisible && FVert->FRange > Ht;
    // Example: Ht 100, W 200, bars 16 wide, vertical range 90 and horizontal range 250. V starts
    // false and H is true, so V is checked again against 84 and turns true.
    bool H = FHorz->FVisible && FHorz->FRange > W - (V ? BarW : 0);
    if (H && !V)
        V = FVert->FVisible && FVert->FRange > Ht - BarH;
    FShowHorz = H;
    FShowVert = V;
    const int CW = ClientWidth(), CH = ClientHeight();
    FParts->Client->setGeometry(B, B, CW, CH);
    QScrollBar* HB = FParts->Bars[sbHorizontal];
    QScrollBar* VB = FParts->Bars[sbVertical];
    // The bars are placed just beyond the client area even when hidden, so showing one needs no
    // extra layout.
    HB->setGeometry(B, B + CH, CW, BarH);
    VB->setGeometry(B + CW, B, BarW, CH);
    HB->setVisible(H);
    VB->setVisible(V);
    // A hidden bar gets no scroll room, so its position is clamped to 0 below; a range of 500 in a
    // client 165 wide gives 335.
    FHorz->FCalcRange = H ? std::max(0, FHorz->FRange - CW) : 0;
    FVert->FCalcRange = V ? std::max(0, FVert->FRange - CH) : 0;
    for (QScrollBar* Bar : {HB, VB}) {
        // Blocking signals keeps the range and step changes from reaching the connected slots.
        QSignalBlocker Block(Bar);
        const bool Horz = Bar == HB;
        Bar->setRange(0, Horz ? FHorz->FCalcRange : FVert->FCalcRange);
        Bar->setPageStep(std::max(1, Horz ? CW : CH));
        Bar->setSingleStep(std::max(1, Horz ? FHorz->Increment : FVert->Increment));
    }
    // The flag is cleared only when the function returns. The scrolls below lead through Realign
    // to CalcAutoRange, which must return early rather than re-enter.
    auto Sprzatanie = ScopeExit([&] { FUpdatingBars = false; });
    // The current positions are clamped against the new FCalcRange: at position 300 with a new
    // limit of 200, the children move back by 100.
    FHorz->SetPosition(FHorz->FPosition);
    FVert->SetPosition(FVert->FPosition);
}

void TScrollBox::SetBarPosition(TControlScrollBar* Bar)
{
    QScrollBar* B = FParts->Bars[Bar->FKind];
    // The write is blocked, so setting the value cannot trigger the bar's signals and loop back
    // into ScrollMessage.
    if (B && B->value() != Bar->FPosition) {
        QSignalBlocker Block(B);
        B->setValue(Bar->FPosition);
    }
}

void TScrollBox::ScrollChildren(int DX, int DY)
{
    // While FScrolling is set, ChildBoundsChanged skips the range recount for each moved child.
    FScrolling = true;
    {
        auto Sprzatanie = ScopeExit([&] { FScrolling = false; });
        // Iterating a copy keeps the loop independent of any change to FControls while the
        // children move.
        for (TControl* C : std::vector<TControl*>(FControls))
            if (C->Align() == alNone)
                C->SetBounds(C->Left() + DX, C->Top() + DY, C->Width(), C->Height());
    }
    // Runs after the flag is cleared, so aligned children are placed at the new offset and the
    // ranges are measured again.
    Realign();
}

void TScrollBox::ScrollInView(TControl* AControl)
{
    if (!AControl || AControl == this || !ContainsControl(AControl))
        return;
    TRect R = AControl->ClientRect();
    R.Left -= FHorz->Margin;
    R.Right += FHorz->Margin;
    R.Top -= FVert->Margin;
    R.Bottom += FVert->Margin;
    // Both corners are mapped through screen coordinates into the box's client coordinates.
    const TPoint TL = ScreenToClient(AControl->ClientToScreen(TPoint{R.Left, R.Top}));
    const TPoint BR = ScreenToClient(AControl->ClientToScreen(TPoint{R.Right, R.Bottom}));
    R = TRect(TL.X, TL.Y, BR.X, BR.Y);
    // Per direction: the near edge before the far one, so a control larger
    // than the box shows its left and top.
    auto Bring = [](TControlScrollBar* Bar, int Near, int Far, int Visible) {
        // Example with a visible size of 100: Near 50 and Far 120 scroll by min(120, 150) - 100 =
        // 20, while Near 150 and Far 300 scroll by min(300, 250) - 100 = 150, which puts the near
        // edge at 0.
        if (Near < 0)
            Bar->SetPosition(Bar->FPosition + Near);
        else if (Far > Visible)
            Bar->SetPosition(Bar->FPosition + std::min(Far, Near + Visible) - Visible);
    };
    Bring(FHorz.get(), R.Left, R.Right, ClientWidth());
    Bring(FVert.get(), R.Top, R.Bottom, ClientHeight());
}
