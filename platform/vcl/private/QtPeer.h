#pragma once
// The Qt side of the window layer. Only the sources of platform/vcl include
// this header; no public header names a Qt type.

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <set>
#include <string>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Controls.h"

class TComboBox;

struct TImageData {
    QImage Image;  // Format_ARGB32_Premultiplied or Format_RGB32
};

// A canvas draws into an image (a bitmap's, or a custom control's backing
// store) through a painter opened on demand and closed before the pixels are
// read; or, printing, straight onto a print job's device through the job's
// own painter, so text stays text and lines stay lines.
struct TCanvasImpl {
    QImage* Target = nullptr;
    // The print job's device and painter, not owned; used while Target is null.
    QPaintDevice* Device = nullptr;
    QPainter* Shared = nullptr;
    // Where fonts are measured and drawn: the image, the job, or none.
    QPaintDevice* PaintDevice() const
    {
        if (Target)
            return Target->isNull() ? nullptr : Target;
        return Device;
    }
    QImage Own;  // a picture of its own (a custom control's backing store)
    // Device pixels to a canvas pixel, each way: a custom control's backing
    // store and the canvases of owner-drawn items and buttons follow the
    // screen's pixel ratio (SizeCanvas), so text and lines are drawn
    // sharp on a high-density screen while coordinates, pixel reads and the
    // drawing rules stay in the canvas's own pixels. Bitmaps keep 1.
    int Scale = 1;
    // The target in canvas pixels.
    QRect Bounds() const
    {
        if (Target)
            return QRect(0, 0, Target->width() / Scale, Target->height() / Scale);
        return Device ? QRect(0, 0, Device->width(), Device->height()) : QRect();
    }
    // A canvas pixel: read from its first device pixel, written to all of them.
    QRgb PixelAt(int X, int Y) const { return Target->pixel(X * Scale, Y * Scale); }
    void SetPixelAt(int X, int Y, QRgb C)
    {
        for (int Dy = 0; Dy < Scale; ++Dy)
            for (int Dx = 0; Dx < Scale; ++Dx)
                Target->setPixel(X * Scale + Dx, Y * Scale + Dy, C);
    }
    std::function<void()> OnDrawn;  // e.g. schedule a repaint of the control
    QPainter* Painter = nullptr;
    bool HasClip = false;
    QRegion Clip;

    QPainter* Begin();
    void End();
    ~TCanvasImpl() { End(); }
};

namespace vclqt {

// Starts the Qt application object once (offscreen when there is no display).
void EnsureApplication();

// Runs Work on the thread of the windows and waits for it; at once when
// called there, or when there is no application. Only the window thread's
// event loop and its waits for workers (SleepHandlingWorkerCalls) run it. The
// application lives as long as the process. An exception of Work passes on to
// the caller.
void RunOnWindowThread(const std::function<void()>& Work);
// Makes the object that receives those calls, a child of the application.
void MakeWorkerCallReceiver(QCoreApplication* App);

// Device pixels to a canvas pixel when painting on Device (the screen's pixel
// ratio, rounded up; 1 on an ordinary screen).
int ScaleOf(const QPaintDevice* Device);
// Gives the canvas a picture of its own, W x H canvas pixels of Scale x Scale
// device pixels each, so what it draws is sharp on Device's screen while its
// coordinates and pixel reads stay in canvas pixels. A picture of that size
// and scale is kept; true when it was made anew (and must be drawn whole).
bool SizeCanvas(TCanvasImpl* I, int W, int H, int Scale);
// Draws the part R (canvas pixels) of the canvas's picture at R of the painter.
void ShowCanvas(QPainter& P, TCanvasImpl* I, const QRect& R);

QString ToQ(const std::string& Cp1250);
std::string FromQ(const QString& S);
QColor ToQColor(TColor C);
TColor FromQColor(const QColor& C);
QRgb ToQRgb(TColor C);
QFont ToQFont(const TFont& F);
QRect ToQRect(const TRect& R);

// Runs an event handler; what it raises goes to the application's exception handling.
void Guard(const std::function<void()>& Fn);

// Draws a graphic's pixels into a painter, honouring transparency.
void DrawGraphic(QPainter& P, const QRect& Dest, const TGraphic* G);
// The bytes of a picture's file; EFOpenError when it cannot be read whole.
std::vector<uint8_t> PictureFileBytes(const std::string& FileName);

// A posted window message.
constexpr int MessageEventType = QEvent::User + 77;
struct TMessageEvent : QEvent {
    TMessageEvent(unsigned M, intptr_t W, intptr_t L)
        : QEvent(QEvent::Type(MessageEventType)), Msg(M), WParam(W), LParam(L) {}
    unsigned Msg;
    intptr_t WParam;
    intptr_t LParam;
};

// Event routing shared by every peer; true when the event was consumed.
bool PeerEvent(TControl* C, QWidget* W, QEvent* E, bool& Result, const std::function<bool(QEvent*)>& Base);
// Paints a custom-drawn control; false when the control draws natively.
bool PeerPaint(TControl* C, QWidget* W);
bool PaintOwnerDrawnButton(TControl* C, QWidget* W);

// What every peer widget knows of its control (null once the control is gone).
struct TPeerBase {
    TControl* Control = nullptr;
    virtual ~TPeerBase() = default;
};

template <class Base>
class TPeer : public Base, public TPeerBase {
public:
    template <class... A>
    explicit TPeer(TControl* C, A&&... Args) : Base(std::forward<A>(Args)...) { Control = C; }

protected:
    bool event(QEvent* E) override {
        bool Result = false;
        if (Control && PeerEvent(Control, this, E, Result, [this](QEvent* Ev) { return Base::event(Ev); }))
            return Result;
        return Base::event(E);
    }
    void paintEvent(QPaintEvent* E) override {
        if (!Control || !PeerPaint(Control, this))
            Base::paintEvent(E);
    }
};

// The scroll request (SB_ code) of a scroll bar's slider action.
int ScrollCode(int SliderAction);

QWidget* WidgetOf(const TControl* C);
// The widget still belongs to a living control.
bool Alive(QWidget* W);
// Windows can be raised (the offscreen platform cannot).
void RaiseWindow(QWidget* W);
// Takes a hidden window out of the minimised state so that it maps as a
// normal window: on X the start state it was minimised with would otherwise
// still be read by the window manager as the window maps.
void LeaveMinimisedWhileHidden(QWidget* W);
// On X, tell the window manager of a mapped window what the window's own
// state already says (elsewhere nothing is needed): minimise it.
void AskMinimised(QWidget* W);
// On X, tells Qt that a hidden window of the program no longer has the
// focus, as the X server's own word does, which can come late; false where
// nothing was sent.
bool TellFocusLost(QWindow* W);
// The keys held down now, by the platform's key codes (a key event's native
// scan code); none where the platform cannot tell.
std::set<quint32> KeysDown();
// Virtual keys and the platform's keys. A key of the numeric keypad comes
// with Qt's keypad flag and has virtual keys of its own (VK_NUMPAD5,
// VK_SUBTRACT); the same character on the main row does not ('5', VK_OEM_MINUS).
WORD VirtualKey(int QtKey, bool Keypad);
struct TQtKey {
    int Key = 0;
    bool Keypad = false;
};
TQtKey QtKey(WORD VirtualKey);
TShiftState ShiftOf(Qt::KeyboardModifiers M, Qt::MouseButtons B = Qt::NoButton);
Qt::KeyboardModifiers ModifiersOf(TShiftState S);
// Window timers: the control's timer id behind a Qt timer of its widget.
bool WindowTimerId(QWidget* W, int QtTimerId, uintptr_t& Id);
// The table of live windows: a windowed control enters it when made, with a
// handle issued to it alone, and leaves it first thing when destroyed,
// taking its timers, tray icons and queued messages along.
HWND WindowCreated(TWinControl* Wnd);
void WindowDestroyed(TWinControl* Wnd);
// The live control behind a handle (null when its window is gone).
TWinControl* WindowOf(HWND Wnd);
void RemoveTrayIcons(HWND Wnd);
// The modifier keys of the key being handled (for GetKeyState).
extern TShiftState CurrentShift;

// Drag and drop between controls: the screen position of the last mouse
// event, and input that a drag in progress takes first (true: taken).
void NoteMousePos(int X, int Y);
bool DragMouseMove();
bool DragMouseRelease();
bool DragKeyDown(WORD Key);
// The mouse, wheel and context-menu messages of a control (Dispatch); false
// for other messages.
bool InputMessage(TControl* C, TMessage& Message);
// The text editors' own context menu (cut, copy, paste), where the platform's
// edit controls have one; false for other controls.
bool NativeContextMenu(TControl* C, const TPoint& Screen);
// The widget's own handling of a key down, without the control's key events.
void NativeKeyDown(TWinControl* C, WORD Key, TShiftState Shift);
// A modal window or message box comes up: the control holding the mouse
// capture hears WM_CANCELMODE and loses the capture.
void CancelModeForModal();
// A control going away leaves the drag.
void DragForget(TControl* C);
// A freed control is no longer the one a left press went to.
void PressForget(TControl* C);
// Mouse events of an inner widget (a list box's viewport) reach the control,
// in the inner widget's coordinates (a list's client coordinates) or, with
// PeerCoordinates, in the control's.
void ForwardViewportMouse(QWidget* Viewport, bool PeerCoordinates = false);

// The character that the key being handled will bring to Wnd (for
// PeekMessage); false once PeekMessage removed it.
void SetPendingChar(HWND Wnd, char Ch, bool Has);
// What the layout check and the caption fitting measure alike: the caption
// as drawn, a fixed-list combo box's text field and what a face text needs there.
std::string ShownCaption(TControl* Control);
int ComboFieldWidth(TComboBox* Combo);
int ComboTextNeeded(TComboBox* Combo, const std::string& Text);
// A form came into view: the texts its layout cuts are reported (a test's check).
void FormShown(TCustomForm* Form);
bool PendingCharLeft();

}  // namespace vclqt
