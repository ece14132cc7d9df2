/*
 * Maps the control hierarchy onto Qt widgets. Each TControl drives one QWidget peer for geometry,
 * visibility, palette, font and cursor, and a single file-scope CaptureControl records which
 * control holds the mouse. Layout runs from SetBounds to Resize or the parent's Realign, which
 * first moves anchored children by the parent's change in size and then packs aligned children
 * into strips. TWinControl keeps the child and tab lists, focus, and keyboard routing through
 * popup-menu shortcuts, form shortcuts, dialog keys and the form's key preview. Custom-drawn
 * controls paint into a backing QImage through TControlAccess::PaintBacking, and PeerPaint copies
 * that image onto the widget.
 */
#include "platform/vcl/Controls.h"

#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/private/FlatBars.h"
#include "platform/vcl/private/QtPeer.h"

namespace {
// The one control holding mouse capture in the whole process, or null. SetMouseCapture moves it,
// and TControl's destructor gives it up.
TControl* CaptureControl = nullptr;
}

// Custom-drawn controls keep their picture in a backing store; Paint runs
// into it when the control was invalidated, and the widget shows the store.
struct TControlAccess {
    static void* ChildHostOf(const TWinControl* C) { return C->ChildHost(); }
    // FWndCreated is cleared before DestroyWnd, so a later HandleNeeded creates the window again
    // instead of returning early.
    static void DestroyWindow(TWinControl* C)
    {
        C->FWndCreated = false;
        C->DestroyWnd();
    }
    // Only the two custom-drawn kinds have a canvas. Any other control gives null, and
    // PaintBacking then reports no picture.
    static TCanvas* CanvasOf(TControl* C)
    {
        if (auto* CC = dynamic_cast<TCustomControl*>(C))
            return CC->FCanvas.get();
        if (auto* GC = dynamic_cast<TGraphicControl*>(C))
            return GC->FCanvas.get();
        return nullptr;
    }
    // Falls back to a static_cast without a check, so C must be one of the two canvas-owning
    // kinds. PaintBacking calls it only after CanvasOf returned a canvas, which ensures that.
    static bool& NeedPaint(TControl* C)
    {
        if (auto* CC = dynamic_cast<TCustomControl*>(C))
            return CC->FNeedPaint;
        return static_cast<TGraphicControl*>(C)->FNeedPaint;
    }
    static void RunPaint(TControl* C)
    {
        if (auto* CC = dynamic_cast<TCustomControl*>(C))
            CC->Paint();
        else if (auto* GC = dynamic_cast<TGraphicControl*>(C))
            GC->Paint();
    }
    // Brings the backing store up to date; true when it holds a picture.
    static bool PaintBacking(TControl* C)
    {
        TCanvas* Canvas = CanvasOf(C);
        if (!Canvas)
            return false;
        TCanvasImpl* I = Canvas->Impl();
        // The client size, so for a TCustomControl with scroll bars the store excludes the bars.
        // An empty size gives no picture, and PeerPaint then floods the widget with Color.
        int W = C->ClientWidth(), H = C->ClientHeight();
        if (W <= 0 || H <= 0)
            return false;
        bool& Need = NeedPaint(C);
        auto* Scrolled = dynamic_cast<TCustomControl*>(C);
        // A reallocated image has undefined pixels, so a full paint is forced and any pending
        // partial paint after a scroll is dropped.
        if (vclqt::SizeCanvas(I, W, H, vclqt::ScaleOf(vclqt::WidgetOf(C)))) {
            Need = true;
            if (Scrolled)
                Scrolled->FPartialPaint = false;
        }
        // Nothing is invalid: the picture already in the store still stands, so the caller may
        // show it.
        if (!Need)
            return true;
        Need = false;
        // A fresh device context: the control's font and colour, no clipping.
        auto OnDrawn = std::move(I->OnDrawn);
        I->OnDrawn = nullptr;
        // After a scroll of the picture only the uncovered part is painted.
        bool Partial = Scrolled && Scrolled->FPartialPaint;
        if (Scrolled)
            Scrolled->FPartialPaint = false;
        // With no scroll pending the clip is an empty region with HasClip false, so Paint may draw
        // anywhere.
        I->HasClip = Partial;
        I->Clip = Partial ? QRegion(vclqt::ToQRect(Scrolled->FPartialRect)) : QRegion();
        Canvas->Font()->Assign(C->Font());
        Canvas->Brush()->SetColor(C->Color());
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Pen()->SetColor(clBlack);
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Pen()->SetMode(pmCopy);
        Canvas->Pen()->SetWidth(1);
        // After a scroll only the uncovered rectangle is cleared to Color, and the shifted picture
        // around it is kept. Otherwise the whole store is cleared first.
        if (Partial) {
            QPainter Fill(&I->Own);
            Fill.fillRect(vclqt::ToQRect(Scrolled->FPartialRect), vclqt::ToQColor(C->Color()));
        } else {
            I->Own.fill(vclqt::ToQColor(C->Color()));
        }
        {
            // Runs only when Paint leaves by an exception: it ends the canvas and restores the
            // hook, then the exception carries on to the caller.
            auto Sprzatanie = ScopeFail([&] {
                I->End();
                I->OnDrawn = std::move(OnDrawn);
            });
            RunPaint(C);
        }
        // End is also called by SizeCanvas and ShowCanvas before they replace or read the image.
        I->End();
        I->HasClip = false;
        I->OnDrawn = std::move(OnDrawn);
        return true;
    }
};

namespace vclqt {

// Turns a Qt slider action into the SB_ code that WM_HSCROLL and WM_VSCROLL handlers expect. Any
// action not listed, such as SliderNoAction, becomes SB_ENDSCROLL.
int ScrollCode(int SliderAction)
{
    switch (SliderAction) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return SB_ENDSCROLL;
    }
}

// A null control gives a null widget.
QWidget* WidgetOf(const TControl* C) { return C ? static_cast<QWidget*>(C->NativeWidget()) : nullptr; }

// The device pixel ratio rounded up, never below 1; a null device counts as 1. For example, a
// ratio of 1.25 gives 2, and a ratio of 1.0 gives 1.
int ScaleOf(const QPaintDevice* Device) { return std::max(1, int(std::ceil(Device ? Device->devicePixelRatioF() : 1.0))); }

// The image is held in device pixels with a matching pixel ratio, so Paint draws in logical
// coordinates. For example, W 100, H 50 and Scale 2 give a 200×100 image with ratio 2. The
// function returns true only when the image was replaced.
bool SizeCanvas(TCanvasImpl* I, int W, int H, int Scale)
{
    bool Anew = I->Own.width() != W * Scale || I->Own.height() != H * Scale || I->Scale != Scale;
    if (Anew) {
        I->End();
        I->Own = QImage(W * Scale, H * Scale, QImage::Format_RGB32);
        I->Own.setDevicePixelRatio(Scale);
        I->Scale = Scale;
    }
    I->Target = &I->Own;
    return Anew;
}

// R is in logical pixels, and the source rectangle is R scaled by the store's factor. For example,
// R (10,0,20,5) at scale 2 reads (20,0,40,10) from the image.
void ShowCanvas(QPainter& P, TCanvasImpl* I, const QRect& R)
{
    I->End();
    int S = I->Scale;
    P.drawImage(QRectF(R), I->Own, QRectF(R.x() * S, R.y() * S, R.width() * S, R.height() * S));
}

// Returns true when it painted the widget itself, either as an owner-drawn button or as a
// custom-drawn control. It returns false so that the peer falls back to Qt's own painting.
bool PeerPaint(TControl* C, QWidget* W)
{
    if (PaintOwnerDrawnButton(C, W))
        return true;
    if (!C->IsCustomDrawn())
        return false;
    bool Ok = false;
    // PaintBacking runs through Guard. If Ok stays false, or the control has no canvas, the whole
    // widget is filled with Color.
    Guard([&] { Ok = TControlAccess::PaintBacking(C); });
    QPainter P(W);
    TCanvas* Canvas = TControlAccess::CanvasOf(C);
    if (Ok && Canvas) {
        ShowCanvas(P, Canvas->Impl(), QRect(0, 0, C->ClientWidth(), C->ClientHeight()));
        // Outside the client area only the scroll bars paint themselves; the
        // corner where two of them meet is the platform's button face.
        QRegion Rest = QRegion(W->rect()).subtracted(QRect(0, 0, C->ClientWidth(), C->ClientHeight()));
        for (const QRect& R : Rest)
            P.fillRect(R, ToQColor(clBtnFace));
    } else {
        P.fillRect(W->rect(), ToQColor(C->Color()));
    }
    return true;
}

}  // namespace vclqt

static QWidget* Widget(const TControl* C) { return vclqt::WidgetOf(C); }

// A control being destroyed hears nothing more from its widgets.
static void Detach(QWidget* W)
{
    // Blocks the signals of every descendant, including scroll bars whose actionTriggered lambdas
    // capture the control, and clears the peer's back pointer.
    if (!W)
        return;
    for (QObject* O : W->findChildren<QObject*>())
        O->blockSignals(true);
    W->blockSignals(true);
    if (auto* P = dynamic_cast<vclqt::TPeerBase*>(W))
        P->Control = nullptr;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this))
{
    // The application object has to exist before any widget is constructed.
    vclqt::EnsureApplication();
    // A font change made by code stops inheritance of the parent's font. ParentFontChanged sets
    // FApplyingFont around its own Assign so that this handler leaves FParentFont alone.
    FFont->OnChange = [this](TGraphicsObject*) {
        if (!FApplyingFont)
            FParentFont = false;
        FontChanged();
    };
    // A plain peer; a subclass may replace it through SetWidget.
    SetWidget(new vclqt::TPeer<QWidget>(this));
}

// Capture is dropped first, so the WM_CAPTURECHANGED message reaches this control while it is
// still whole.
TControl::~TControl()
{
    if (CaptureControl == this)
        SetMouseCapture(false);
    vclqt::DragForget(this);
    vclqt::PressForget(this);
    if (FParent)
        FParent->RemoveControl(this);
    FParent = nullptr;
    // The widget is detached and hidden, then deletion is deferred to the event loop. Unparenting
    // it takes it out of the parent's children at once, so the parent's own destruction does not
    // reach it.
    if (QWidget* W = Widget(this)) {
        Detach(W);
        W->hide();
        W->deleteLater();
        W->setParent(nullptr);
    }
    FWidget = nullptr;
}

// FreeNotification makes Notification clear FPopupMenu when the menu is freed, and the old menu is
// unregistered so it no longer reports here.
void TControl::SetPopupMenu(TPopupMenu* Value)
{
    if (Value == FPopupMenu)
        return;
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && FPopupMenu && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

// Unlike the destructor, this deletes the old widget at once. The control's stored state is then
// reapplied to the new widget, which must not be null.
void TControl::SetWidget(void* NewWidget)
{
    QWidget* Old = Widget(this);
    QWidget* W = static_cast<QWidget*>(NewWidget);
    FWidget = W;
    if (Old) {
        Old->hide();
        Old->setParent(nullptr);
        delete Old;
    }
    W->setAttribute(Qt::WA_DeleteOnClose, false);
    W->setMouseTracking(true);
    W->setFont(vclqt::ToQFont(*FFont));
    if (FParent)
        W->setParent(static_cast<QWidget*>(FParent->ChildHost()));
    ApplyGeometry();
    ApplyVisible();
    W->setEnabled(FEnabled);
    ColorChanged();
}

// Only the control itself is refused as its own parent. A popup control keeps its top-level
// widget, while it still joins the new parent's lists.
void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("Kontrolka nie może być swoim własnym rodzicem");
    TWinControl* Old = FParent;
    if (Old)
        Old->RemoveControl(this);
    FParent = AParent;
    QWidget* W = Widget(this);
    if (!FPopup)
        W->setParent(AParent ? static_cast<QWidget*>(AParent->ChildHost()) : nullptr);
    if (AParent)
        AParent->InsertControl(this);
    // The anchor base is taken again against the new parent's client size before the bounds are
    // applied.
    KeepAnchorBase();
    ApplyGeometry();
    ApplyVisible();
    ParentFontChanged();
    ParentColorChanged();
    ColorChanged();
    // Both parents realign: the old one closes the gap, and the new one places the control.
    if (Old)
        Old->Realign();
    if (AParent)
        AParent->Realign();
}

void TControl::ApplyGeometry()
{
    // Negative sizes are passed to Qt as 0.
    if (QWidget* W = Widget(this))
        W->setGeometry(FLeft, FTop, std::max(0, FWidth), std::max(0, FHeight));
}

void TControl::ApplyVisible()
{
    QWidget* W = Widget(this);
    if (!W)
        return;
    // A control without a parent never shows as a window of its own.
    W->setVisible(FVisible && FParent);
}

// Steps: clamp negative sizes, apply the constraints, and, when nothing changed, only refresh the
// anchor base. A change then updates the fields, applies the geometry, calls Resize on a change of
// size, realigns the parent for an aligned control, and tells the parent of the move.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    FConstraints->Constrain(AWidth, AHeight);
    // While FollowAnchors drives the call, the anchor base is not retaken, so every later parent
    // size is measured from the same base.
    const bool Anchoring = FAnchoring;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) {
        if (!Anchoring)
            KeepAnchorBase();
        return;
    }
    bool Sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (!Anchoring)
        KeepAnchorBase();
    ApplyGeometry();
    if (Sized)
        Resize();
    if (FParent && FAlign != alNone)
        FParent->Realign();
    if (FParent)
        FParent->ChildBoundsChanged(this);
}

void TControl::SetAnchors(TAnchors Value)
{
    FAnchors = Value;
    KeepAnchorBase();
}

// Records the bounds and the parent's client size that FollowAnchors measures from. Without a
// parent the recorded sizes are 0.
void TControl::KeepAnchorBase()
{
    FAnchorBounds = TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight);
    FAnchorParentWidth = FParent ? FParent->ClientWidth() : 0;
    FAnchorParentHeight = FParent ? FParent->ClientHeight() : 0;
}

void TControl::FollowAnchors()
{
    // Aligned controls are placed by AlignControls instead, and a control with no anchors never
    // moves.
    if (!FParent || FAlign != alNone || FAnchors == TAnchors())
        return;
    // One axis: kept to the near edge, to the far edge, stretched between both,
    // or (anchored to neither) kept centred on the same share of the parent.
    auto Axis = [](bool Near, bool Far, int Pos, int Size, int Delta, int& NewPos, int& NewSize) {
        NewPos = Pos;
        NewSize = Size;
        if (Near && Far)
            NewSize = Size + Delta;
        else if (Far)
            NewPos = Pos + Delta;
        else if (!Near)
            NewPos = Pos + Delta / 2;
    };
    int L, T, W, H;
    Axis(FAnchors.Contains(akLeft), FAnchors.Contains(akRight), FAnchorBounds.Left, FAnchorBounds.Width(),
         FParent->ClientWidth() - FAnchorParentWidth, L, W);
    Axis(FAnchors.Contains(akTop), FAnchors.Contains(akBottom), FAnchorBounds.Top, FAnchorBounds.Height(),
         FParent->ClientHeight() - FAnchorParentHeight, T, H);
    FAnchoring = true;
    // The flag is cleared even if SetBounds throws.
    auto Sprzatanie = ScopeExit([&] { FAnchoring = false; });
    SetBounds(L, T, W, H);
}

// Reapplies the current bounds, so SetBounds runs them through Constrain again.
void TControl::ConstraintsChanged() { SetBounds(FLeft, FTop, FWidth, FHeight); }

// ---------------------------------------------------------------- TSizeConstraints

void TSizeConstraints::Assign(const TPersistent* Source)
{
    // A source of any other type goes to the base Assign. Otherwise all four limits are copied and
    // Change fires once.
    auto* S = dynamic_cast<const TSizeConstraints*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    FMinWidth = S->FMinWidth;
    FMinHeight = S->FMinHeight;
    FMaxWidth = S->FMaxWidth;
    FMaxHeight = S->FMaxHeight;
    Change();
}

// 0 means no limit, since Constrain ignores 0; only negative values are refused.
static void CheckConstraintSize(int Value)
{
    if (Value < 0)
        throw EInvalidOperation("Ujemny rozmiar ograniczenia: " + std::to_string(Value));
}

// Raising the minimum above a set maximum lifts the maximum too. For example, a minimum of 200
// against a maximum of 150 makes the maximum 200.
void TSizeConstraints::SetMinWidth(int Value)
{
    CheckConstraintSize(Value);
    if (Value == FMinWidth)
        return;
    FMinWidth = Value;
    if (FMaxWidth > 0 && Value > FMaxWidth)
        FMaxWidth = Value;
    Change();
}

void TSizeConstraints::SetMinHeight(int Value)
{
    CheckConstraintSize(Value);
    if (Value == FMinHeight)
        return;
    FMinHeight = Value;
    if (FMaxHeight > 0 && Value > FMaxHeight)
        FMaxHeight = Value;
    Change();
}

// Lowering the maximum below the minimum lowers the minimum too. A maximum of 0 removes the limit
// and leaves the minimum as it is.
void TSizeConstraints::SetMaxWidth(int Value)
{
    CheckConstraintSize(Value);
    if (Value == FMaxWidth)
        return;
    FMaxWidth = Value;
    if (Value > 0 && Value < FMinWidth)
        FMinWidth = Value;
    Change();
}

void TSizeConstraints::SetMaxHeight(int Value)
{
    CheckConstraintSize(Value);
    if (Value == FMaxHeight)
        return;
    FMaxHeight = Value;
    if (Value > 0 && Value < FMinHeight)
        FMinHeight = Value;
    Change();
}

// The setters keep the minimum at or below any set maximum, so testing the minimum first is
// enough. For example, with 50 to 300, a width of 20 becomes 50 and 400 becomes 300.
void TSizeConstraints::Constrain(int& Width, int& Height) const
{
    if (FMinWidth > 0 && Width < FMinWidth)
        Width = FMinWidth;
    else if (FMaxWidth > 0 && Width > FMaxWidth)
        Width = FMaxWidth;
    if (FMinHeight > 0 && Height < FMinHeight)
        Height = FMinHeight;
    else if (FMaxHeight > 0 && Height > FMaxHeight)
        Height = FMaxHeight;
}

void TSizeConstraints::Change()
{
    // Constraints without a control only store the values.
    if (FControl)
        FControl->ConstraintsChanged();
}

// Keeps the non-client part. For example, a width of 120 with a client width of 100 and V 150
// calls SetWidth(170).
void TControl::SetClientWidth(int V) { SetWidth(FWidth - ClientWidth() + V); }
void TControl::SetClientHeight(int V) { SetHeight(FHeight - ClientHeight() + V); }

// The client area's origin: where a windowed control's children sit (inside
// a scroll box's border), else the control's own corner.
static QWidget* ClientOrigin(const TControl* C)
{
    if (auto* W = dynamic_cast<const TWinControl*>(C))
        return static_cast<QWidget*>(TControlAccess::ChildHostOf(W));
    return Widget(C);
}

TPoint TControl::ClientToScreen(const TPoint& P) const
{
    QPoint G = ClientOrigin(this)->mapToGlobal(QPoint(P.X, P.Y));
    return {G.x(), G.y()};
}

TPoint TControl::ScreenToClient(const TPoint& P) const
{
    QPoint L = ClientOrigin(this)->mapFromGlobal(QPoint(P.X, P.Y));
    return {L.x(), L.y()};
}

// For example, a bar 5 wide and 200 high at alLeft becomes 200 wide and 5 high when moved to
// alTop, before the parent realigns.
void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign)
        return;
    const TAlign Old = FAlign;
    FAlign = Value;
    // Moving between a vertical and a horizontal side turns the control, as on
    // Windows, so that a splitter stays a thin bar instead of a wide block.
    auto Vertical = [](TAlign A) { return A == alLeft || A == alRight; };
    auto Horizontal = [](TAlign A) { return A == alTop || A == alBottom; };
    if ((Vertical(Old) && Horizontal(Value)) || (Horizontal(Old) && Vertical(Value)))
        SetBounds(FLeft, FTop, FHeight, FWidth);
    AlignChanged();
    if (FParent)
        FParent->Realign();
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    ApplyVisible();
    VisibleChanged();
    if (FParent)
        FParent->Realign();
}

// True only when this control and each ancestor are visible and the topmost ancestor is a form. A
// visible control whose chain ends in anything other than a form is not showing.
bool TControl::Showing() const
{
    for (const TControl* C = this; C; C = C->FParent) {
        if (!C->FVisible)
            return false;
        if (!C->FParent)
            return dynamic_cast<const TCustomForm*>(C) != nullptr;
    }
    return false;
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    if (QWidget* W = Widget(this))
        W->setEnabled(Value);
    EnabledChanged();
}

void TControl::SetText(const std::string& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    TextChanged();
}

void TControl::TextChanged() { Invalidate(); }

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    ParentFontChanged();
}

// Copies the parent's font only while inheriting it. The flag is set again after Assign, so
// inheritance survives the copy.
void TControl::ParentFontChanged()
{
    if (FParentFont && FParent) {
        FApplyingFont = true;
        FFont->Assign(FParent->Font());
        FApplyingFont = false;
        FParentFont = true;
    }
}

void TControl::FontChanged()
{
    if (QWidget* W = Widget(this)) {
        W->setFont(vclqt::ToQFont(*FFont));
        // The palette's text colours come from the font colour, so the palette is rebuilt too.
        ColorChanged();
    }
    Invalidate();
}

void TControl::SetColor(TColor Value)
{
    // Setting any colour, even the current one, stops inheritance of the parent's colour.
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    ColorChanged();
}

void TControl::SetParentColor(bool Value)
{
    FParentColor = Value;
    ParentColorChanged();
    ColorChanged();
}

void TControl::ParentColorChanged()
{
    // The copy happens only while inheriting and when the colours differ. A windowed child's
    // ColorChanged then passes the change on to its own children.
    if (FParentColor && FParent && FParent->FColor != FColor) {
        FColor = FParent->FColor;
        ColorChanged();
    }
}

void TControl::ColorChanged()
{
    QWidget* W = Widget(this);
    if (!W)
        return;
    QPalette Pal = W->palette();
    QColor Back = vclqt::ToQColor(FColor), Fore = vclqt::ToQColor(FFont->Color());
    Pal.setColor(QPalette::Window, Back);
    Pal.setColor(QPalette::Base, Back);
    Pal.setColor(QPalette::Button, Back);
    Pal.setColor(QPalette::WindowText, Fore);
    Pal.setColor(QPalette::Text, Fore);
    Pal.setColor(QPalette::ButtonText, Fore);
    Pal.setColor(QPalette::Highlight, vclqt::ToQColor(clHighlight));
    Pal.setColor(QPalette::HighlightedText, vclqt::ToQColor(clHighlightText));
    // A disabled control must look it, or the user types into a field that
    // takes nothing: grey text, and a field on the face colour, as the
    // platform draws them.
    const QColor Grey = vclqt::ToQColor(clGrayText);
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        Pal.setColor(QPalette::Disabled, Role, Grey);
    Pal.setColor(QPalette::Disabled, QPalette::Base, vclqt::ToQColor(clBtnFace));
    W->setPalette(Pal);
    // A control in its parent's colour lets the parent show through.
    W->setAutoFillBackground(!IsCustomDrawn() && (!FParentColor || !FParent));
    Invalidate();
}

void TControl::SetHint(const std::string& Value)
{
    // Shown by the peer's tool-tip event, for the application's HintHidePause.
    FHint = Value;
}

// Only reapplies the stored hint, since SetHint only stores it.
void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    SetHint(FHint);
}

// Cursors without an entry show the arrow. crDefault never gets here: SetCursor unsets the
// widget's cursor for it, so the widget follows its parent's.
static Qt::CursorShape ShapeOf(TCursor C)
{
    switch (C) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: case crVSplit: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: case crHSplit: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crNo: case crNoDrop: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crNone: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
    }
}

void TControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    if (QWidget* W = Widget(this)) {
        if (Value == crDefault)
            W->unsetCursor();
        else
            W->setCursor(ShapeOf(Value));
    }
}

bool TControl::MouseCapture() const { return CaptureControl == this; }

// Taking capture releases the previous holder's grab, and the grab happens only while the widget
// is visible. Releasing by a control that does not hold capture does nothing.
void TControl::SetMouseCapture(bool Value)
{
    // While captured, moves outside the control come to it too (where the
    // desktop can grab the mouse; the offscreen platform cannot).
    bool Grab = QGuiApplication::platformName() != "offscreen";
    QWidget* W = Widget(this);
    TControl* Lost = nullptr;
    if (Value) {
        if (CaptureControl && CaptureControl != this && Grab && Widget(CaptureControl))
            Widget(CaptureControl)->releaseMouse();
        if (CaptureControl != this)
            Lost = CaptureControl;
        CaptureControl = this;
        if (Grab && W && W->isVisible())
            W->grabMouse();
    } else if (CaptureControl == this) {
        CaptureControl = nullptr;
        Lost = this;
        if (Grab && W)
            W->releaseMouse();
    }
    // The window that loses the capture hears of it (LParam: the new holder).
    if (Lost)
        Lost->Perform(WM_CAPTURECHANGED, 0, LPARAM(intptr_t(CaptureControl)));
}

TControl* GetCaptureControl() { return CaptureControl; }
// Sets the holder only: no grab, no release and no WM_CAPTURECHANGED.
void SetCaptureControl(TControl* Control) { CaptureControl = Control; }

void TControl::Invalidate()
{
    if (QWidget* W = Widget(this))
        W->update();
}

void TControl::InvalidateRect(const TRect& R)
{
    // A custom-drawn control repaints its whole backing store, so the rectangle is not used.
    if (IsCustomDrawn()) {
        Invalidate();
        return;
    }
    if (QWidget* W = Widget(this))
        W->update(vclqt::ToQRect(R));
}

void TControl::Repaint()
{
    if (QWidget* W = Widget(this))
        W->repaint();
}

// Unlike Repaint, this paints nothing while the widget is hidden.
void TControl::Update()
{
    if (QWidget* W = Widget(this))
        if (W->isVisible())
            W->repaint();
}

// The control moves to the end of the parent's list. That decides the order of ties in
// AlignControls' stable sort and the order of Broadcast, and it also raises the widget.
void TControl::BringToFront()
{
    if (FParent) {
        auto& L = FParent->FControls;
        L.erase(std::remove(L.begin(), L.end(), this), L.end());
        L.push_back(this);
        FParent->Realign();
    }
    Widget(this)->raise();
}

void TControl::SendToBack()
{
    if (FParent) {
        auto& L = FParent->FControls;
        L.erase(std::remove(L.begin(), L.end(), this), L.end());
        L.insert(L.begin(), this);
        FParent->Realign();
    }
    Widget(this)->lower();
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // Result starts at 0, so a message nobody handles returns 0.
    TMessage M{Msg, WParam, LParam, 0};
    Dispatch(M);
    return M.Result;
}

void TControl::Dispatch(TMessage& Message)
{
    // Messages that vclqt::InputMessage does not take go to DefaultHandler, which does nothing at
    // this level.
    if (!vclqt::InputMessage(this, Message))
        DefaultHandler(Message);
}
void TControl::DefaultHandler(TMessage&) {}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::VisibleChanged() {}
void TControl::EnabledChanged() { Invalidate(); }

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

// The topmost ancestor if it is a form, else null. A form embedded in another control therefore
// yields the outer form, and a null control yields null.
TCustomForm* GetParentForm(const TControl* Control)
{
    const TControl* C = Control;
    while (C && C->Parent())
        C = C->Parent();
    return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(C));
}

TControl* FindControl(HWND Handle) { return vclqt::WindowOf(Handle); }

// ---------------------------------------------------------------- TWinControl

// A form keeps its active control while another form is active; an embedded
// form does so as much as the outermost one. A control that is freed, hidden
// or taken out stops being the active control of every form around it.
void TWinControl::ForgetAsActive(const TWinControl* W, TWinControl* Above)
{
    // Walks from Above to the top. Each form there whose active control lies inside W, counting W
    // itself, loses that active control.
    for (TWinControl* P = Above; P; P = P->FParent)
        if (auto* F = dynamic_cast<TCustomForm*>(P))
            if (F->FActiveControl && W->ContainsControl(F->FActiveControl))
                F->FActiveControl = nullptr;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FHandle(vclqt::WindowCreated(this)) {}

TWinControl::~TWinControl()
{
    vclqt::WindowDestroyed(this);
    Detach(Widget(this));
    ForgetAsActive(this, FParent);
    // Children go first, while the widget that holds them still exists.
    while (!FControls.empty()) {
        TControl* C = FControls.back();
        delete C;
    }
}

// True for C itself and for any descendant; a null C gives false.
bool TWinControl::ContainsControl(const TControl* C) const
{
    for (; C; C = C->Parent())
        if (C == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl* C)
{
    FControls.push_back(C);
    // Windowed children also join the end of the tab list.
    if (auto* W = dynamic_cast<TWinControl*>(C))
        FTabList.push_back(W);
}

void TWinControl::RemoveControl(TControl* C)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), C), FControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), C), FTabList.end());
    // A windowed child taken out can no longer be the active control of a form above.
    if (auto* W = dynamic_cast<TWinControl*>(C))
        ForgetAsActive(W, this);
}

// -1 without a parent.
int TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    auto& L = FParent->FTabList;
    auto It = std::find(L.begin(), L.end(), this);
    return It == L.end() ? -1 : int(It - L.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    if (!FParent)
        return;
    auto& L = FParent->FTabList;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    // The position is clamped into the list. For example, with three other windowed siblings, 10
    // becomes 3 and -1 becomes 0.
    Value = std::clamp(Value, 0, int(L.size()));
    L.insert(L.begin() + Value, this);
}

// Every ancestor must be visible and enabled, and the chain must end in a form.
bool TWinControl::CanFocus() const
{
    const TControl* C = this;
    for (; C; C = C->Parent())
        if (!C->Visible() || !C->Enabled())
            return false;
    return GetParentForm(this) != nullptr;
}

void TWinControl::SetFocus()
{
    TCustomForm* F = GetParentForm(this);
    // Without a form this quietly does nothing. Inside a hidden or disabled chain it throws.
    if (!F)
        return;
    if (!CanFocus())
        throw EInvalidOperation("Nie można ustawić fokusu na niewidocznym lub nieaktywnym oknie");
    F->FocusControl(this);
}

bool TWinControl::Focused() const
{
    TCustomForm* F = GetParentForm(this);
    return F && F->ActiveControl() == this && Screen->ActiveForm() == F;
}

// Depth first: each windowed child, then its whole subtree, in tab order.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const
{
    for (TWinControl* C : FTabList) {
        List.push_back(C);
        C->GetTabOrderList(List);
    }
}

// Starts after CurControl in the flattened tab list and wraps round, trying each entry once.
// CurControl itself is never returned. When CurControl is not in the list, forward search starts
// at index 0 and backward search at the last entry. For example, with [A,B,C], B and GoForward, C
// is tried first, then A.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl*> List;
    GetTabOrderList(List);
    if (List.empty())
        return nullptr;
    int N = int(List.size());
    int Start = int(std::find(List.begin(), List.end(), CurControl) - List.begin());
    if (Start == N)
        Start = GoForward ? N - 1 : 0;
    int I = Start;
    for (int Step = 0; Step < N; ++Step) {
        I = GoForward ? (I + 1) % N : (I - 1 + N) % N;
        TWinControl* C = List[I];
        if (C == CurControl && Step > 0)
            break;
        if ((!CheckParent || C->Parent() == this) && C->CanFocus() && (C->TabStop() || !CheckTabStop))
            return C;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // When tab stops are ignored, the search stays among direct children.
    TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (Next)
        Next->SetFocus();
}

void TWinControl::AdjustClientRect(TRect&) const {}

void TWinControl::EnableAlign()
{
    // The counter never goes below 0, and the layout is redone once it reaches 0.
    if (--FAlignLevel <= 0) {
        FAlignLevel = 0;
        Realign();
    }
}

void TWinControl::Realign()
{
    // A child's SetBounds calls back into Realign, and the flag makes those nested calls return at
    // once.
    if (FAlignLevel > 0 || FAligning)
        return;
    FAligning = true;
    auto Sprzatanie = ScopeExit([&] { FAligning = false; });
    // Iterates over a copy, since moving children can run code that changes FControls.
    for (TControl* C : std::vector<TControl*>(FControls))
        C->FollowAnchors();
    TRect R = ClientRect();
    AdjustClientRect(R);
    AlignControls(R);
}

// Each alignment in turn takes a strip off R. For example, with a 300×200 client, a top bar 30
// high leaves R from y 30. A left panel 50 wide then gets (0,30,50,170), and an alClient control
// gets (50,30,250,170). Every alClient control gets the same remaining rectangle.
void TWinControl::AlignControls(TRect R)
{
    const TAlign Order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign A : Order) {
        std::vector<TControl*> L;
        for (TControl* C : FControls)
            if (C->Align() == A && C->Visible())
                L.push_back(C);
        std::stable_sort(L.begin(), L.end(), [A](TControl* X, TControl* Y) {
            switch (A) {
            case alTop: return X->Top() < Y->Top();
            // Bottom strips are sorted by their lower edge, highest first, so the control already
            // lowest stays nearest the edge.
            case alBottom: return X->Top() + X->Height() > Y->Top() + Y->Height();
            case alLeft: return X->Left() < Y->Left();
            case alRight: return X->Left() + X->Width() > Y->Left() + Y->Width();
            default: return false;
            }
        });
        for (TControl* C : L) {
            switch (A) {
            case alTop:
                C->SetBounds(R.Left, R.Top, R.Width(), C->Height());
                R.Top += C->Height();
                break;
            case alBottom:
                C->SetBounds(R.Left, R.Bottom - C->Height(), R.Width(), C->Height());
                R.Bottom -= C->Height();
                break;
            case alLeft:
                C->SetBounds(R.Left, R.Top, C->Width(), R.Height());
                R.Left += C->Width();
                break;
            case alRight:
                C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), R.Height());
                R.Right -= C->Width();
                break;
            default:
                C->SetBounds(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
                break;
            }
        }
    }
}

void TWinControl::Resize()
{
    // Children are laid out before OnResize, so the handler sees them in place.
    Realign();
    TControl::Resize();
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    // Children that do not inherit the font ignore this in ParentFontChanged.
    for (TControl* C : FControls)
        C->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl* C : FControls)
        C->ParentColorChanged();
}

void TWinControl::VisibleChanged()
{
    if (!FVisible)
        ForgetAsActive(this, FParent);
}

void TWinControl::EnabledChanged() { TControl::EnabledChanged(); }

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DIALOGKEY)
        CMDialogKey(Message);
    else if (Message.Msg == CM_DIALOGCHAR)
        Broadcast(Message);
    else if (Message.Msg == WM_CHAR) {
        char Key = char(Message.WParam);
        if (DoKeyPress(Key))
            Message.Result = 1;
        Message.WParam = WPARAM(static_cast<unsigned char>(Key));
    } else if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) {
        // A key sent by the program (an editor passing keys to its drop-down):
        // KeyDown, then the window's own handling of what is left.
        TShiftState Shift = vclqt::CurrentShift;
        // Bit 29 of the key data is the Alt context bit, as KeyData sets it.
        if (Message.Msg == WM_SYSKEYDOWN || (Message.LParam & 0x20000000))
            Shift << ssAlt;
        WORD Key = WORD(Message.WParam);
        // The handle is taken before the handlers run, so IsWindow can tell afterwards whether the
        // control still exists.
        const HWND Self = Handle();
        KeyDown(Key, Shift);
        // A handler may have freed this control.
        if (Key && IsWindow(Self))
            vclqt::NativeKeyDown(this, Key, Shift);
    } else
        TControl::Dispatch(Message);
}

// A doubled ampersand stands for a literal one and is skipped. The first single ampersand marks
// the key, compared without case. For example, "Save &As" matches 'a', while "A&&B" has no key,
// and a trailing ampersand is ignored.
bool IsAccel(char Ch, const std::string& Caption)
{
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return AnsiUpperCase(std::string(1, Caption[i + 1])) == AnsiUpperCase(std::string(1, Ch));
    }
    return false;
}

bool TWinControl::HandleDialogChar(char Key, TShiftState Shift)
{
    // A control that wants characters keeps plain ones. With Alt the character is always offered
    // to the form, which broadcasts it down its children.
    if (!Shift.Contains(ssAlt) && (GetDlgCode() & DLGC_WANTCHARS))
        return false;
    TCustomForm* F = GetParentForm(this);
    if (!F)
        return false;
    TMessage M{CM_DIALOGCHAR, WPARAM(static_cast<unsigned char>(Key)), Shift.Contains(ssAlt) ? LPARAM(0x20000000) : 0, 0};
    F->Dispatch(M);
    return M.Result != 0;
}

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::Broadcast(TMessage& Message)
{
    // Works on a copy, since handlers may change the list. Windowed children broadcast in turn, so
    // the search goes depth first and stops at the first non-zero Result.
    std::vector<TControl*> Copy = FControls;
    for (TControl* C : Copy) {
        C->Dispatch(Message);
        if (Message.Result != 0)
            return;
    }
}

static LPARAM KeyData(TShiftState Shift)
{
    // The "context" bit (Alt) of the key data, as the platform sets it.
    return Shift.Contains(ssAlt) ? LPARAM(0x20000000) : 0;
}

// Returns 1 when a popup-menu shortcut, a form shortcut or a dialog key took the key, and 2 when
// the form or control zeroed it or the control was freed. It returns 0 when the key should go on
// to the widget. For example, Tab in a tree view is not among its dialog codes, so the form gets
// CM_DIALOGKEY.
int TWinControl::HandleKeyDown(WORD Key, TShiftState Shift)
{
    TCustomForm* F = GetParentForm(this);
    // Popup menus of the control and its parents, then the form's shortcuts.
    TShortCut SC = ShortCut(Key, Shift);
    for (TControl* C = this; C; C = C->Parent())
        if (C->PopupMenu() && C->PopupMenu()->IsShortCut(SC))
            return 1;
    if (F && F->IsShortCut(Key, Shift))
        return 1;
    unsigned Mask = 0;
    switch (Key) {
    case VK_TAB: Mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: Mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_ESCAPE: case VK_EXECUTE: case VK_CANCEL: Mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    if (Mask && F && !(GetDlgCode() & Mask)) {
        TMessage M{CM_DIALOGKEY, WPARAM(Key), KeyData(Shift), 0};
        F->Dispatch(M);
        if (M.Result)
            return 1;
    }
    WORD K = Key;
    const HWND Self = Handle();
    if (F && F != this && F->KeyPreview) {
        F->KeyDown(K, Shift);
        // The form's handler may have freed this control: the key ends there.
        if (!K || !IsWindow(Self))
            return 2;
    }
    KeyDown(K, Shift);
    return K == 0 ? 2 : 0;
}

bool TWinControl::HandleKeyPress(char& Key)
{
    TMessage M{WM_CHAR, WPARAM(static_cast<unsigned char>(Key)), 0, 0};
    Dispatch(M);
    Key = char(M.WParam);
    // Handled when a handler set Result or zeroed the key.
    return M.Result != 0 || Key == 0;
}

bool TWinControl::DoKeyPress(char& Key)
{
    TCustomForm* F = GetParentForm(this);
    const HWND Self = Handle();
    if (F && F != this && F->KeyPreview) {
        F->KeyPress(Key);
        if (!Key || !IsWindow(Self))
            return true;
    }
    KeyPress(Key);
    return Key == 0;
}

void TWinControl::HandleKeyUp(WORD Key, TShiftState Shift)
{
    TCustomForm* F = GetParentForm(this);
    WORD K = Key;
    const HWND Self = Handle();
    if (F && F != this && F->KeyPreview) {
        F->KeyUp(K, Shift);
        if (!K || !IsWindow(Self))
            return;
    }
    KeyUp(K, Shift);
}

// ---------------------------------------------------------------- TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    // The widget paints every pixel itself through PeerPaint, so Qt need not clear it first. Each
    // drawing notice schedules a widget update.
    QWidget* W = Widget(this);
    W->setAttribute(Qt::WA_OpaquePaintEvent);
    W->setFocusPolicy(Qt::NoFocus);
    FCanvas->Impl()->Target = &FCanvas->Impl()->Own;
    FCanvas->Impl()->OnDrawn = [W] { W->update(); };
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TCustomControl::Invalidate()
{
    // Asks for a full repaint and cancels any partial one after a scroll.
    FNeedPaint = true;
    FPartialPaint = false;
    TWinControl::Invalidate();
}

void TCustomControl::Repaint()
{
    FNeedPaint = true;
    FPartialPaint = false;
    // Paints the store at once, but the widget itself is only scheduled for an update.
    TControlAccess::PaintBacking(this);
    Widget(this)->update();
}

QScrollBar* vclqt::OwnScrollBar(const TCustomControl* C, int Which)
{
    // Found by object name among direct children only, so a child control's scroll bars are never
    // taken.
    return Widget(C)->findChild<QScrollBar*>(Which == SB_HORZ ? "hbar" : "vbar", Qt::FindDirectChildrenOnly);
}

static QScrollBar* Bar(const TCustomControl* C, int Which) { return vclqt::OwnScrollBar(C, Which); }

// Creates a wanted bar that is missing and deletes one no longer wanted, then relays out the
// widget, because the client size has changed.
void TCustomControl::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    QWidget* W = Widget(this);
    for (int Which : {SB_HORZ, SB_VERT}) {
        bool Want = Value == ssBoth || (Which == SB_HORZ ? Value == ssHorizontal : Value == ssVertical);
        QScrollBar* B = Bar(this, Which);
        if (Want && !B) {
            B = new QScrollBar(Which == SB_HORZ ? Qt::Horizontal : Qt::Vertical, W);
            B->setObjectName(Which == SB_HORZ ? "hbar" : "vbar");
            B->setFocusPolicy(Qt::NoFocus);
            if (FFlatBars)
                vclqt::StyleFlatBar(B, Which, FFlatBars->Bars[Which], false);
            // actionTriggered comes before the value changes, so sliderPosition gives the position
            // the action leads to.
            QObject::connect(B, &QScrollBar::actionTriggered, [this, B, Which](int Action) {
                int Code = vclqt::ScrollCode(Action);
                int Pos = B->sliderPosition();
                vclqt::Guard([&] { Scroll(Which, Code, Pos); });
            });
            B->show();
        } else if (!Want && B) {
            delete B;
        }
    }
    ApplyGeometry();
    Invalidate();
}

void TCustomControl::SetScrollRange(int Which, int Min, int Max, int Page)
{
    if (QScrollBar* B = Bar(this, Which)) {
        QSignalBlocker Block(B);
        // Qt's maximum is the last first-visible position. For example, Min 0, Max 99 and Page 10
        // give a range of 0 to 90 with a page step of 10. A page larger than the range leaves the
        // maximum at Min, and blocked signals keep Scroll from running.
        B->setRange(Min, std::max(Min, Max - std::max(0, Page) + 1));
        B->setPageStep(std::max(1, Page));
    }
}

int TCustomControl::ScrollPos(int Which) const
{
    QScrollBar* B = Bar(this, Which);
    return B ? B->value() : 0;
}

void TCustomControl::SetScrollPos(int Which, int Pos)
{
    // Signals are blocked, so setting the position sends no scroll message.
    if (QScrollBar* B = Bar(this, Which)) {
        QSignalBlocker Block(B);
        B->setValue(Pos);
    }
}

void TCustomControl::Scroll(int Which, int Code, int Pos)
{
    // The code is in the low word of WParam and the position in the high word.
    Perform(Which == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, WPARAM(Code | (Pos << 16)), 0);
}

int TCustomControl::BarSize(int Which) const
{
    if (FFlatBars)
        return vclqt::FlatBarThickness(Which, FFlatBars->Bars[Which]);
    return GetSystemMetrics(Which == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL);
}

// For example, a width of 200 with a vertical bar 17 wide gives 183; the result never drops below
// 0.
int TCustomControl::ClientWidth() const
{
    return std::max(0, FWidth - ((FScrollBars == ssVertical || FScrollBars == ssBoth) ? BarSize(SB_VERT) : 0));
}

int TCustomControl::ClientHeight() const
{
    return std::max(0, FHeight - ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) ? BarSize(SB_HORZ) : 0));
}

void TCustomControl::ApplyGeometry()
{
    TWinControl::ApplyGeometry();
    // The bars lie along the right and bottom edges inside the widget. With both bars the corner
    // stays uncovered, and PeerPaint fills it with the button face.
    if (QScrollBar* B = Bar(this, SB_VERT))
        B->setGeometry(ClientWidth(), 0, BarSize(SB_VERT), ClientHeight());
    if (QScrollBar* B = Bar(this, SB_HORZ))
        B->setGeometry(0, ClientHeight(), ClientWidth(), BarSize(SB_HORZ));
    // The store's size may have changed, so a full paint is requested.
    FNeedPaint = true;
    FPartialPaint = false;
}

// ---------------------------------------------------------------- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    QWidget* W = Widget(this);
    W->setAttribute(Qt::WA_OpaquePaintEvent);
    W->setFocusPolicy(Qt::NoFocus);
    FCanvas->Impl()->Target = &FCanvas->Impl()->Own;
    FCanvas->Impl()->OnDrawn = [W] { W->update(); };
    // Starts in the button-face colour rather than the control default.
    FColor = clBtnFace;
}

TGraphicControl::~TGraphicControl() = default;

// Draws nothing, so only the background fill from PaintBacking shows until a subclass overrides
// it.
void TGraphicControl::Paint() {}

void TGraphicControl::Invalidate()
{
    FNeedPaint = true;
    TControl::Invalidate();
}

void TGraphicControl::Repaint()
{
    FNeedPaint = true;
    TControlAccess::PaintBacking(this);
    Widget(this)->update();
}

// ---------------------------------------------------------------- window creation

void TWinControl::HandleNeeded()
{
    if (FWndCreated)
        return;
    // A child window needs its parent's first.
    if (FParent)
        FParent->HandleNeeded();
    FWndCreated = true;
    CreateWnd();
}

// Children go first, and controls without a window are skipped.
static void DestroyWindows(TWinControl* C)
{
    for (int i = 0; i < C->ControlCount(); ++i)
        if (auto* W = dynamic_cast<TWinControl*>(C->Controls(i)))
            DestroyWindows(W);
    if (C->HandleAllocated())
        TControlAccess::DestroyWindow(C);
}

static void CreateShowingWindows(TWinControl* C)
{
    // Hidden subtrees get no windows, unless the control is a popup. Each parent is created before
    // its children.
    if (!C->Showing() && !C->IsPopup())
        return;
    C->HandleNeeded();
    for (int i = 0; i < C->ControlCount(); ++i)
        if (auto* W = dynamic_cast<TWinControl*>(C->Controls(i)))
            CreateShowingWindows(W);
}

void TWinControl::RecreateWnd()
{
    // A control whose window was never created is left alone.
    if (!FWndCreated)
        return;
    DestroyWindows(this);
    CreateShowingWindows(this);
    Invalidate();
}
