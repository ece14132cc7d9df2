// The Controls unit's input and window services, apart from its core: mouse
// messages sent by the program, the wheel, the context menu, drag and drop,
// the window under a point, cancel mode, a scrolled window picture and pop-up
// windows. Declared in Controls.h and Messages.h.

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/private/QtPeer.h"

using vclqt::Guard;

// ---------------------------------------------------------------- mouse messages

// A mouse message sent by the program (a drop-down handing the pointer to
// its list): the control's mouse handling runs, and a press captures the
// mouse, so that the moves and the release that follow come here too.
static void MouseMessage(TControl* C, TMessage& Message)
{
    // The MK_ bits of WParam become the shift state that is passed to every mouse handler below.
    TShiftState S;
    if (Message.WParam & MK_SHIFT)
        S << ssShift;
    if (Message.WParam & MK_CONTROL)
        S << ssCtrl;
    if (Message.WParam & MK_LBUTTON)
        S << ssLeft;
    if (Message.WParam & MK_RBUTTON)
        S << ssRight;
    if (Message.WParam & MK_MBUTTON)
        S << ssMiddle;
    int X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
    // InputMessage sends only button and move messages here, so default gets the three button-up
    // messages.
    switch (Message.Msg) {
    case WM_MOUSEMOVE: C->MouseMove(S, X, Y); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
        if (Message.Msg == WM_LBUTTONDBLCLK)
            S << ssDouble;
        // Any open mode in the enclosing forms, such as a dropped-down list, is cancelled with C
        // as the sender before the press is handled.
        C->SendCancelMode(C);
        // Capture is taken before MouseDown runs, so a handler that releases it wins. Only the
        // left button captures.
        C->SetMouseCapture(true);
        C->MouseDown(mbLeft, S, X, Y);
        break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
        if (Message.Msg == WM_RBUTTONDBLCLK)
            S << ssDouble;
        C->MouseDown(mbRight, S, X, Y);
        break;
    case WM_MBUTTONDOWN: C->MouseDown(mbMiddle, S, X, Y); break;
    default: {
        // Any message that is neither a left nor a right release is treated as a middle release.
        TMouseButton B = Message.Msg == WM_LBUTTONUP ? mbLeft : Message.Msg == WM_RBUTTONUP ? mbRight : mbMiddle;
        C->MouseUp(B, S, X, Y);
        // MouseUp may have released the capture already, so it is released here only if it is
        // still held.
        if (B == mbLeft && C->MouseCapture())
            C->SetMouseCapture(false);
        break;
    }
    }
}

// ---------------------------------------------------------------- wheel and context menu

static void WheelMessage(TControl* C, TMessage& Message)
{
    // The low word of WParam holds the shift bits and the high word holds the signed delta. A high
    // word of 0xFF88 reads as -120, a turn toward the user.
    TShiftState Shift(unsigned(Message.WParam & 0xFFFF));
    int Delta = int(int16_t((Message.WParam >> 16) & 0xFFFF));
    TPoint Pos(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    // When no handler takes the wheel, the same WParam and LParam go to the parent as
    // CM_MOUSEWHEEL, and the parent's answer becomes the result.
    if (C->DoMouseWheel(Shift, Delta, Pos))
        Message.Result = 1;
    else if (C->Parent())
        Message.Result = C->Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool Handled = false;
    // OnMouseWheel comes first. When it sets Handled, the accumulator is left untouched.
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
    if (Handled)
        return true;
    // Fine-stepped wheels add up until a whole notch has turned.
    FWheelAccumulator += WheelDelta;
    // With deltas of half WHEEL_DELTA, the first event only stores its delta. The second reaches a
    // full notch, calls DoMouseWheelUp once and leaves zero. A delta of two and a half notches
    // fires twice and keeps the half for the next event.
    while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
        bool Down = FWheelAccumulator < 0;
        // Each pass moves the sum one notch toward zero, so a remainder keeps its sign.
        FWheelAccumulator += Down ? WHEEL_DELTA : -WHEEL_DELTA;
        Handled = Down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
    }
    // The result comes from the last notch only. It is false when no whole notch turned, so
    // WheelMessage then passes the event to the parent.
    return Handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // Without a handler, Handled stays false and the notch counts as unhandled.
    bool Handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, Handled);
    return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool Handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, Handled);
    return Handled;
}

static void ContextMenuMessage(TControl* C, TMessage& Message)
{
    TPoint Pt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    // A point of (-1,-1) marks a request from the keyboard. It has no position, so Local stays
    // (-1,-1) and the client-area test is skipped.
    bool Keyboard = Pt.X == -1 && Pt.Y == -1;
    TPoint Local = Keyboard ? Pt : C->ScreenToClient(Pt);
    auto PassOn = [&] {
        if (C->Parent())
            Message.Result = C->Parent()->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
    };
    // A mouse request outside the client area goes straight to the parent.
    if (!Keyboard && !C->ClientRect().Contains(Local)) {
        PassOn();
        return;
    }
    bool Handled = false;
    // OnContextPopup gets client coordinates, or (-1,-1) for the keyboard.
    C->DoContextPopup(Local, Handled);
    if (Handled) {
        Message.Result = 1;
        return;
    }
    if (TPopupMenu* Menu = C->PopupMenu()) {
        // Other controls' modes are closed first, with no sender, before the menu opens.
        C->SendCancelMode(nullptr);
        // A keyboard request opens the menu at the control's top-left corner, in screen
        // coordinates.
        if (Keyboard)
            Pt = C->ClientToScreen(TPoint(0, 0));
        Menu->SetPopupComponent(C);
        Menu->Popup(Pt.X, Pt.Y);
        Message.Result = 1;
        return;
    }
    // An edit shows its own menu; other windows leave the request to their parent.
    if (vclqt::NativeContextMenu(C, Pt)) {
        Message.Result = 1;
        return;
    }
    // The parent gets the original screen point and converts it for itself.
    PassOn();
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup)
        OnContextPopup(this, MousePos, Handled);
}

void TControl::SendCancelMode(TControl* Sender)
{
    // Every form among this control and its ancestors counts, including this control if it is a
    // form. Each one's active control gets CM_CANCELMODE with Sender in LParam.
    for (TControl* C = this; C; C = C->Parent())
        if (auto* F = dynamic_cast<TCustomForm*>(C))
            if (TWinControl* A = F->ActiveControl())
                A->Perform(CM_CANCELMODE, 0, LPARAM(intptr_t(Sender)));
}

// ---------------------------------------------------------------- windows under a point

static TControl* ControlOfWidget(QWidget* W)
{
    // The walk climbs the Qt parents to the first peer that is bound to a control, so plain Qt
    // children inside a peer resolve to the control that owns them.
    for (; W; W = W->parentWidget())
        if (auto* P = dynamic_cast<vclqt::TPeerBase*>(W))
            if (P->Control)
                return P->Control;
    return nullptr;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    vclqt::EnsureApplication();
    // Pos is a screen position, which is what QApplication::widgetAt expects.
    TControl* C = ControlOfWidget(QApplication::widgetAt(QPoint(Pos.X, Pos.Y)));
    // A disabled control hands the point to its nearest enabled ancestor unless AllowDisabled is
    // set.
    while (C && !AllowDisabled && !C->Enabled())
        C = C->Parent();
    return C;
}

TWinControl* FindVCLWindow(const TPoint& Pos)
{
    TControl* C = FindDragTarget(Pos, false);
    // A control that is not windowed yields its nearest windowed ancestor, so C is null or a
    // TWinControl at the cast.
    while (C && !dynamic_cast<TWinControl*>(C))
        C = C->Parent();
    return static_cast<TWinControl*>(C);
}

// ---------------------------------------------------------------- drag and drop

namespace {
// The state of the one drag in progress. A null Source means no drag. BeginDrag refuses to start a
// second drag while one is running.
struct TDragInfo {
    TControl* Source = nullptr;
    TObject* Object = nullptr;   // what OnStartDrag handed out, or null
    bool Started = false;        // past the threshold
    int Threshold = 5;
    TPoint Start;
    TControl* Target = nullptr;
    bool Accepted = false;
};
TDragInfo Drag;
// This is filled by NoteMousePos. It is both the drag's start point and its current point.
TPoint LastMouse;  // screen position of the last mouse event

// Drag handlers receive the object OnStartDrag handed out, or else the source control.
TObject* DragSourceObject() { return Drag.Object ? Drag.Object : Drag.Source; }

void AskTarget(TControl* Target, const TPoint& Screen, TDragState State, bool& Accept)
{
    TPoint P = Target->ScreenToClient(Screen);
    Target->DragOver(DragSourceObject(), P.X, P.Y, State, Accept);
}

void DragTo(const TPoint& Screen)
{
    TControl* Target = FindDragTarget(Screen, false);
    // The old target is told it was left before the new one is asked. Drag.Target is cleared
    // first, so a handler that runs now sees no target.
    if (Target != Drag.Target && Drag.Target) {
        bool Ignored = false;
        TControl* Old = Drag.Target;
        Drag.Target = nullptr;
        AskTarget(Old, Screen, dsDragLeave, Ignored);
    }
    // A handler may have ended the drag, which clears Drag, so each callback is followed by a
    // check that stops before stale state is written.
    if (!Drag.Source)
        return;
    bool Accept = false;
    if (Target)
        AskTarget(Target, Screen, Target == Drag.Target ? dsDragMove : dsDragEnter, Accept);
    if (!Drag.Source)
        return;
    Drag.Target = Target;
    Drag.Accepted = Target && Accept;
    // The source's widget shows the move cursor only while a target accepts and DragCursor is not
    // crNoDrop.
    if (QWidget* W = vclqt::WidgetOf(Drag.Source))
        W->setCursor(Drag.Accepted && Drag.Source->DragCursor != crNoDrop ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

// Ends the drag: a drop when Drop and the target accepted, then OnEndDrag.
void DragDone(bool Drop)
{
    // Drag is copied and reset before any handler runs, so handlers that start or end a drag see
    // no drag in progress.
    TDragInfo D = Drag;
    Drag = TDragInfo();
    if (!D.Source)
        return;
    // This puts back the control's own cursor over the one DragTo set.
    D.Source->SetCursor(D.Source->Cursor());
    if (D.Source->MouseCapture())
        D.Source->SetMouseCapture(false);
    TObject* SourceObject = D.Object ? D.Object : D.Source;
    // A drop needs the threshold passed, an accepting last target and Drop set, so Escape (Drop
    // false) never drops.
    TControl* Target = D.Started && D.Accepted && Drop ? D.Target : nullptr;
    // P is in the target's client coordinates on a drop, otherwise in screen coordinates.
    TPoint P = Target ? Target->ScreenToClient(LastMouse) : LastMouse;
    // A target that was entered but gets no drop is told dsDragLeave.
    if (D.Started && D.Target && !Target) {
        bool Ignored = false;
        TPoint TP = D.Target->ScreenToClient(LastMouse);
        D.Target->DragOver(SourceObject, TP.X, TP.Y, dsDragLeave, Ignored);
    }
    if (Target)
        Target->DragDrop(SourceObject, P.X, P.Y);
    // OnEndDrag runs once for every drag that had a source, with a null target when nothing was
    // dropped.
    D.Source->DoEndDrag(Target, P.X, P.Y);
}
}  // namespace

namespace vclqt {

void NoteMousePos(int X, int Y) { LastMouse = TPoint(X, Y); }

// Returns true while a drag is pending. With a threshold of 5 and a start of (100,100), the drag
// stays pending at (104,103) and starts at (105,100), since both distances must stay below it.
bool DragMouseMove()
{
    if (!Drag.Source)
        return false;
    if (!Drag.Started) {
        if (std::abs(LastMouse.X - Drag.Start.X) < Drag.Threshold && std::abs(LastMouse.Y - Drag.Start.Y) < Drag.Threshold)
            return true;
        Drag.Started = true;
    }
    Guard([] { DragTo(LastMouse); });
    return true;
}

bool DragMouseRelease()
{
    if (!Drag.Source)
        return false;
    // Started is read before DragDone clears Drag, and the final DragTo moves the target to the
    // release point first.
    bool Started = Drag.Started;
    Guard([] {
        if (Drag.Started)
            DragTo(LastMouse);
        DragDone(true);
    });
    // A press that never became a drag stays an ordinary press and release.
    return Started;
}

bool DragKeyDown(WORD Key)
{
    if (!Drag.Source)
        return false;
    // While a drag is active every key is taken, and only Escape ends the drag, without a drop.
    if (Key == VK_ESCAPE)
        Guard([] { DragDone(false); });
    return true;
}

void CancelModeForModal()
{
    if (TControl* C = GetCaptureControl()) {
        Guard([C] { C->Perform(WM_CANCELMODE, 0, 0); });
        // The control may release the capture itself on WM_CANCELMODE. Otherwise it is released
        // here.
        if (GetCaptureControl() == C)
            C->SetMouseCapture(false);
    }
}

void DragForget(TControl* C)
{
    // A forgotten source drops the whole drag, with no leave and no OnEndDrag. A forgotten target
    // is cleared together with its acceptance.
    if (Drag.Source == C)
        Drag = TDragInfo();
    else if (Drag.Target == C)
        Drag.Target = nullptr, Drag.Accepted = false;
}

}  // namespace vclqt

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    // This does nothing while any drag is active. A negative threshold means 5, and the start is
    // the last mouse position.
    if (Drag.Source)
        return;
    Drag.Source = this;
    Drag.Threshold = Threshold < 0 ? 5 : Threshold;
    Drag.Start = LastMouse;
    SetMouseCapture(true);
    TObject* Object = nullptr;
    DoStartDrag(Object);
    // OnStartDrag may end the drag or start another one, and in that case nothing more is set.
    if (Drag.Source != this)
        return;
    Drag.Object = Object;
    // Immediate skips the threshold and asks the target under the pointer at once.
    if (Immediate) {
        Drag.Started = true;
        DragTo(LastMouse);
    }
}

void TControl::EndDrag(bool Drop)
{
    if (Drag.Source == this)
        DragDone(Drop);
}

bool TControl::Dragging() const { return Drag.Source == this; }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // A control with no OnDragOver refuses. With a handler, the handler starts from acceptance.
    Accept = false;
    if (OnDragOver) {
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    }
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TObject*& DragObject)
{
    if (OnStartDrag)
        OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

// ---------------------------------------------------------------- scrolling a window's picture

bool ScrollWindow(HWND Handle, int DX, int DY, const TRect* Rect, const TRect* ClipRect)
{
    // This returns false when the handle has no widget. Source is Rect clipped to the client area,
    // or the whole client area, and Area is Source clipped further by ClipRect.
    TWinControl* Wnd = vclqt::WindowOf(Handle);
    QWidget* W = vclqt::WidgetOf(Wnd);
    if (!W)
        return false;
    QRect Client = vclqt::ToQRect(Wnd->ClientRect());
    QRect Source = Rect ? vclqt::ToQRect(*Rect) & Client : Client;
    QRect Area = ClipRect ? Source & vclqt::ToQRect(*ClipRect) : Source;
    // Custom controls keep their own picture and shift it. Other windows let QWidget::scroll move
    // the pixels.
    if (auto* CC = dynamic_cast<TCustomControl*>(Wnd)) {
        TCanvasImpl* I = CC->Canvas()->Impl();
        // With a whole repaint pending there is no picture worth keeping.
        // The picture holds Scale device pixels to a client pixel each way.
        int S = I->Scale;
        // The picture counts as kept only when no full repaint is pending and its size matches. A
        // 200x100 client at Scale 2 needs a 400x200 image.
        bool Kept = (!CC->FNeedPaint || CC->FPartialPaint) && I->Own.size() == Client.size() * S;
        if (Kept && !Area.isEmpty()) {
            I->End();
            // The piece is copied in device pixels and then tagged with ratio S, so drawImage
            // places it in client coordinates.
            QImage Piece = I->Own.copy(QRect(Source.topLeft() * S, Source.size() * S));
            Piece.setDevicePixelRatio(S);
            QPainter P(&I->Own);
            P.setClipRect(Area);
            P.drawImage(Source.topLeft() + QPoint(DX, DY), Piece);
            P.end();
            // Uncovered is the part of Area the moved piece does not cover. For a 100x50 area with
            // DY -10, that is rows 40 to 49, which must be repainted.
            QRegion Uncovered = QRegion(Area).subtracted(QRegion(Source.translated(DX, DY) & Area));
            QRect Bounds = Uncovered.boundingRect();
            if (CC->FPartialPaint)
                Bounds |= vclqt::ToQRect(CC->FPartialRect);
            if (!Bounds.isEmpty()) {
                // QRect's right and bottom are inclusive and TRect's are exclusive. Rows 40 to 49
                // therefore give Bottom 50.
                CC->FPartialRect = TRect(Bounds.left(), Bounds.top(), Bounds.right() + 1, Bounds.bottom() + 1);
                CC->FPartialPaint = true;
                CC->FNeedPaint = true;
            }
        } else if (!Kept) {
            CC->Invalidate();
        }
        W->update();
    } else {
        W->scroll(DX, DY, Area);
    }
    // Without a rectangle the child controls move with the picture.
    if (!Rect) {
        std::vector<TControl*> Children;
        for (int i = 0; i < Wnd->ControlCount(); ++i)
            Children.push_back(Wnd->Controls(i));
        for (TControl* C : Children)
            C->SetBounds(C->Left() + DX, C->Top() + DY, C->Width(), C->Height());
    }
    return true;
}

// ---------------------------------------------------------------- pop-up windows

void TWinControl::ShowPopup(int ScreenX, int ScreenY)
{
    QWidget* W = vclqt::WidgetOf(this);
    // On the first call the widget becomes a frameless top-level tool-tip window. Later calls only
    // move it and show it again. FPopup records the change.
    if (!FPopup) {
        FPopup = true;
        // A tool-tip window is never activated by the desktop (nor by the
        // offscreen platform, which activates every other window it shows).
        W->hide();
        W->setParent(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                  Qt::WindowDoesNotAcceptFocus);
        W->setAttribute(Qt::WA_ShowWithoutActivating);
        W->setFocusPolicy(Qt::NoFocus);
        // No part of the pop-up can take focus, so the keyboard stays where it was.
        for (QWidget* Child : W->findChildren<QWidget*>())
            Child->setFocusPolicy(Qt::NoFocus);
        // Drawn as if focused, while the keyboard stays with the opener.
        QPalette Pal = W->palette();
        for (int Role = 0; Role < QPalette::NColorRoles; ++Role)
            Pal.setColor(QPalette::Inactive, QPalette::ColorRole(Role),
                         Pal.color(QPalette::Active, QPalette::ColorRole(Role)));
        W->setPalette(Pal);
    }
    // The window is now top-level, so its position is a screen position.
    FLeft = ScreenX;
    FTop = ScreenY;
    ApplyGeometry();
    FVisible = true;
    W->show();
    W->raise();
    VisibleChanged();
}

void TWinControl::HidePopup()
{
    // Only a window that ShowPopup converted can be hidden here. It stays top-level afterwards.
    if (!FPopup)
        return;
    FVisible = false;
    vclqt::WidgetOf(this)->hide();
    VisibleChanged();
}

// ---------------------------------------------------------------- dispatch

namespace vclqt {

bool InputMessage(TControl* C, TMessage& Message)
{
    // The result tells the caller whether the message was handled here. Every other message
    // returns false untouched.
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_MOUSEMOVE:
        MouseMessage(C, Message);
        return true;
    case CM_MOUSEWHEEL:
        WheelMessage(C, Message);
        return true;
    case WM_CONTEXTMENU:
        ContextMenuMessage(C, Message);
        return true;
    default:
        return false;
    }
}

}  // namespace vclqt
