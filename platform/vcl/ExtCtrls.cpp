/*
 * Provides a timer, a panel, a bevel, a splitter, an image, a paint box and a radio group. TTimer
 * wraps a QTimer, and its Enabled and Interval setters restart that timer through Update. TPanel
 * and TBevel draw with the shared Frame3D rings, and TPanel's AdjustClientRect removes the same
 * widths that Paint draws. TSplitter resizes the neighbouring control while the left button is
 * dragged. TRadioGroup keeps one TRadioButton per item of FItems, rebuilds them on every list
 * change and lays them out in columns.
 */
#include "platform/vcl/ExtCtrls.h"

#include <QtCore/QTimer>

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/private/QtPeer.h"

// ---------------------------------------------------------------- TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    // The Qt application has to exist before the QTimer is created.
    vclqt::EnsureApplication();
    auto* T = new QTimer();
    T->setTimerType(Qt::PreciseTimer);
    FTimer = T;
    // A tick calls OnTimer only when a handler is set and the timer is enabled.
    QObject::connect(T, &QTimer::timeout, [this] {
        if (OnTimer && FEnabled)
            vclqt::Guard([this] { OnTimer(this); });
    });
    Update();
}

TTimer::~TTimer()
{
    // The timer is stopped and disconnected so the lambda that holds this never runs again. Its
    // deletion is left to the event loop.
    auto* T = static_cast<QTimer*>(FTimer);
    T->stop();
    T->disconnect();
    T->deleteLater();
}

void TTimer::Update()
{
    auto* T = static_cast<QTimer*>(FTimer);
    // An interval of zero stops the timer rather than running it.
    if (FEnabled && FInterval > 0)
        T->start(int(FInterval));
    else
        T->stop();
}

void TTimer::SetEnabled(bool Value)
{
    // Setting the same value does nothing. A change restarts the period from now.
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Update();
}

void TTimer::SetInterval(unsigned Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    Update();
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FWidth = 185;
    FHeight = 41;
    ApplyGeometry();
}

void TPanel::SetBevelOuter(TBevelCut V) { FBevelOuter = V; Realign(); Invalidate(); }
void TPanel::SetBevelInner(TBevelCut V) { FBevelInner = V; Realign(); Invalidate(); }
// The bevel width stays at least 1 and the border at least 0. Realign runs because the client
// rectangle changes.
void TPanel::SetBevelWidth(int V) { FBevelWidth = std::max(1, V); Realign(); Invalidate(); }
void TPanel::SetBorderWidth(int V) { FBorderWidth = std::max(0, V); Realign(); Invalidate(); }
void TPanel::SetBorderStyle(TBorderStyle V) { FBorderStyle = V; Realign(); Invalidate(); }
void TPanel::SetAlignment(TAlignment V) { FAlignment = V; Invalidate(); }

void TPanel::AdjustClientRect(TRect& R) const
{
    // For a single border, a border width of 2 and raised outer and lowered inner bevels of width
    // 1, B is 2+1+1+1=5, so a 185x41 client shrinks to 175x31.
    int B = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
    if (FBevelOuter != bvNone)
        B += FBevelWidth;
    if (FBevelInner != bvNone)
        B += FBevelWidth;
    InflateRect(R, -B, -B);
}

static void Frame3D(TCanvas* C, TRect& R, TColor TopLeft, TColor BottomRight, int Width)
{
    // Each pass draws one ring, top and left in TopLeft and then bottom and right in BottomRight,
    // and shrinks R by one. R ends as the inside of the frame.
    for (int i = 0; i < Width; ++i) {
        C->Pen()->SetColor(TopLeft);
        C->MoveTo(R.Left, R.Bottom - 1);
        C->LineTo(R.Left, R.Top);
        C->LineTo(R.Right - 1, R.Top);
        C->Pen()->SetColor(BottomRight);
        C->LineTo(R.Right - 1, R.Bottom - 1);
        C->LineTo(R.Left - 1, R.Bottom - 1);
        InflateRect(R, -1, -1);
    }
}

void TPanel::Paint()
{
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    C->Brush()->SetColor(FColor);
    C->FillRect(R);
    if (FBorderStyle == bsSingle)
        Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
    auto Bevel = [&](TBevelCut Cut) {
        if (Cut == bvLowered)
            Frame3D(C, R, clBtnShadow, clBtnHighlight, FBevelWidth);
        else if (Cut == bvRaised)
            Frame3D(C, R, clBtnHighlight, clBtnShadow, FBevelWidth);
        else if (Cut == bvSpace)
            InflateRect(R, -FBevelWidth, -FBevelWidth);
    };
    Bevel(FBevelOuter);
    InflateRect(R, -FBorderWidth, -FBorderWidth);
    Bevel(FBevelInner);
    // A clear brush keeps the text from painting over the bevels.
    C->Brush()->SetStyle(bsClear);
    C->SetFont(FFont.get());
    unsigned Flags = DT_SINGLELINE | DT_VCENTER |
                     (FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT);
    DrawText(C, FText, R, Flags);
}

// ---------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 50;
    FHeight = 50;
    ApplyGeometry();
}

void TBevel::SetShape(TBevelShape V) { FShape = V; Invalidate(); }
void TBevel::SetStyle(TBevelStyle V) { FStyle = V; Invalidate(); }

void TBevel::Paint()
{
    TCanvas* C = Canvas();
    TColor Dark = clBtnShadow, Light = clBtnHighlight;
    // Lowered puts the dark colour top-left and the light colour bottom-right, and raised swaps
    // them.
    TColor A = FStyle == bsLowered ? Dark : Light, B = FStyle == bsLowered ? Light : Dark;
    if (FParent)
        C->Brush()->SetColor(FParent->Color());
    C->FillRect(ClientRect());
    int W = FWidth, H = FHeight;
    auto Line = [&](TColor Col, int X1, int Y1, int X2, int Y2) {
        C->Pen()->SetColor(Col);
        C->MoveTo(X1, Y1);
        C->LineTo(X2, Y2);
    };
    switch (FShape) {
    case bsBox: {
        TRect R = ClientRect();
        Frame3D(C, R, A, B, 1);
        break;
    }
    case bsFrame: {
        // A dark ring and a light ring offset by one pixel make an etched frame.
        TRect R(0, 0, W - 1, H - 1);
        Frame3D(C, R, Dark, Dark, 1);
        R = TRect(1, 1, W, H);
        Frame3D(C, R, Light, Light, 1);
        break;
    }
    // Each line is two pixels thick, colour A and then colour B next to it.
    case bsTopLine: Line(A, 0, 0, W, 0); Line(B, 0, 1, W, 1); break;
    case bsBottomLine: Line(A, 0, H - 2, W, H - 2); Line(B, 0, H - 1, W, H - 1); break;
    case bsLeftLine: Line(A, 0, 0, 0, H); Line(B, 1, 0, 1, H); break;
    case bsRightLine: Line(A, W - 2, 0, W - 2, H); Line(B, W - 1, 0, W - 1, H); break;
    default: break;
    }
}

// ---------------------------------------------------------------- TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FAlign = alLeft;
    FWidth = 3;
    FHeight = 100;
    ApplyGeometry();
    SetCursor(crHSplit);
}

void TSplitter::AlignChanged()
{
    // Only the splitter's own cursors follow the side; one the program chose stays.
    if (Cursor() != crHSplit && Cursor() != crVSplit)
        return;
    SetCursor(FAlign == alTop || FAlign == alBottom ? crVSplit : crHSplit);
}

void TSplitter::Paint()
{
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(ClientRect());
}

TControl* TSplitter::FindControl() const
{
    if (!FParent)
        return nullptr;
    TPoint P;
    // The probe is the pixel just outside the aligned side. A left splitter at Left 100 probes x
    // 99 at its top.
    switch (FAlign) {
    case alLeft: P = {FLeft - 1, FTop}; break;
    case alRight: P = {FLeft + FWidth, FTop}; break;
    case alTop: P = {FLeft, FTop - 1}; break;
    case alBottom: P = {FLeft, FTop + FHeight}; break;
    default: return nullptr;
    }
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        TControl* C = FParent->Controls(i);
        if (C != this && C->Visible() && C->Align() == FAlign && C->BoundsRect().Contains(P))
            return C;
    }
    return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FControl = FindControl();
    FDown = ClientToScreen({X, Y});
    // The control, the press point on the screen and the control's starting size are recorded. For
    // other alignments no control is found.
    FStartSize = FControl ? ((FAlign == alLeft || FAlign == alRight) ? FControl->Width() : FControl->Height()) : 0;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FControl || !Shift.Contains(ssLeft))
        return;
    TPoint P = ClientToScreen({X, Y});
    // Screen coordinates are used so the splitter's own movement does not skew the delta. A left
    // control of size 150 dragged 30 right becomes 180, but never less than MinSize.
    int Delta = (FAlign == alLeft || FAlign == alRight) ? P.X - FDown.X : P.Y - FDown.Y;
    // For a right or bottom splitter, moving toward the control grows it: dragging 20 left widens
    // it by 20.
    if (FAlign == alRight || FAlign == alBottom)
        Delta = -Delta;
    int Size = std::max(MinSize, FStartSize + Delta);
    if (FAlign == alLeft || FAlign == alRight)
        FControl->SetWidth(Size);
    else
        FControl->SetHeight(Size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // OnMoved fires only when a drag had a control. Every release ends the drag.
    if (FControl && OnMoved)
        OnMoved(this);
    FControl = nullptr;
}

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FWidth = 105;
    FHeight = 105;
    ApplyGeometry();
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::PictureChanged()
{
    // AutoSize takes the picture's size only when both its dimensions are positive.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
    // Transparency is pushed again on every change, so a newly loaded graphic picks it up.
    if (FPicture->Graphic())
        FPicture->Graphic()->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::SetAutoSize(bool V) { FAutoSize = V; PictureChanged(); }
void TImage::SetStretch(bool V) { FStretch = V; Invalidate(); }
void TImage::SetCenter(bool V) { FCenter = V; Invalidate(); }
void TImage::SetProportional(bool V) { FProportional = V; Invalidate(); }
void TImage::SetTransparent(bool V) { FTransparent = V; PictureChanged(); }

void TImage::Paint()
{
    TCanvas* C = Canvas();
    if (FParent)
        C->Brush()->SetColor(FParent->Color());
    C->FillRect(ClientRect());
    TGraphic* G = FPicture->Graphic();
    if (!G || G->Empty())
        return;
    int W = G->Width(), H = G->Height();
    TRect R = Bounds(0, 0, W, H);
    // Scaling happens when Stretch is set, or when Proportional is set and the graphic is larger
    // than the control. Otherwise it is drawn at its own size.
    if (FStretch || (FProportional && (W > FWidth || H > FHeight))) {
        if (FProportional && W > 0 && H > 0) {
            // A 400x200 graphic in 105x105 gives S = min(0.2625, 0.525), so it is drawn at 105x52.
            // Without Stretch, S is capped at 1, so it only shrinks.
            double S = std::min(double(FWidth) / W, double(FHeight) / H);
            if (!FStretch)
                S = std::min(S, 1.0);
            R = Bounds(0, 0, int(W * S), int(H * S));
        } else {
            R = ClientRect();
        }
    }
    // Without Center the picture sits at the top-left.
    if (FCenter)
        OffsetRect(R, (FWidth - R.Width()) / 2, (FHeight - R.Height()) / 2);
    C->StretchDraw(R, G);
}

// ---------------------------------------------------------------- TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 105;
    FHeight = 105;
    ApplyGeometry();
}

void TPaintBox::Paint()
{
    // A paint box draws nothing of its own.
    if (OnPaint)
        OnPaint(this);
}

// ---------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    FTabStop = true;
    FItems->OnChange = [this](TObject*) { Rebuild(); };
}

TRadioGroup::~TRadioGroup()
{
    // The list outlives this body, so its handler is dropped to keep it from calling Rebuild.
    FItems->OnChange = nullptr;
}

void TRadioGroup::Rebuild()
{
    // FUpdating keeps the buttons' OnClick from firing while SetChecked runs.
    FUpdating = true;
    while (int(FButtons.size()) > FItems->Count()) {
        delete FButtons.back();
        FButtons.pop_back();
    }
    while (int(FButtons.size()) < FItems->Count()) {
        auto* B = new TRadioButton(this);
        int Index = int(FButtons.size());
        B->SetParent(this);
        // Each button keeps its own position in the list, selects that item and fires Click.
        B->OnClick = [this, Index](TObject*) {
            if (FUpdating)
                return;
            FItemIndex = Index;
            Click();
        };
        FButtons.push_back(B);
    }
    for (int i = 0; i < int(FButtons.size()); ++i) {
        FButtons[size_t(i)]->SetCaption(FItems->Get(i));
        FButtons[size_t(i)]->SetChecked(i == FItemIndex);
    }
    // An index lost by shrinking the list becomes -1.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    FUpdating = false;
    Arrange();
}

void TRadioGroup::Arrange()
{
    if (FButtons.empty())
        return;
    TRect R = ClientRect();
    AdjustClientRect(R);
    InflateRect(R, -6, -2);
    int Cols = std::max(1, FColumns);
    // Buttons are placed column by column. Five items in 2 columns give 3 rows: items 0 to 2 in
    // the first column, 3 and 4 in the second. Each button is 17 high and centred in its row.
    int Rows = (int(FButtons.size()) + Cols - 1) / Cols;
    int ColW = R.Width() / Cols;
    int RowH = std::max(1, R.Height() / std::max(1, Rows));
    for (int i = 0; i < int(FButtons.size()); ++i) {
        int Col = i / Rows, Row = i % Rows;
        FButtons[size_t(i)]->SetBounds(R.Left + Col * ColW, R.Top + Row * RowH + (RowH - 17) / 2, ColW, 17);
    }
}

void TRadioGroup::SetItemIndex(int V)
{
    // Any index out of range clears the selection. Click fires only when the index changes.
    if (V < -1 || V >= FItems->Count())
        V = -1;
    if (V == FItemIndex)
        return;
    FItemIndex = V;
    FUpdating = true;
    for (int i = 0; i < int(FButtons.size()); ++i)
        FButtons[size_t(i)]->SetChecked(i == V);
    FUpdating = false;
    Click();
}

void TRadioGroup::SetColumns(int V)
{
    // Columns are kept between 1 and 16.
    FColumns = std::clamp(V, 1, 16);
    Arrange();
}

void TRadioGroup::Resize()
{
    TGroupBox::Resize();
    Arrange();
}
