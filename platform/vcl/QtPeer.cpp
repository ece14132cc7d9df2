#include "platform/vcl/private/QtPeer.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtGui/QFontDatabase>
#include <QtGui/QWindow>
#include <QtGui/QKeyEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QToolTip>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindow>
#include <xcb/xcb.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace vclqt {

TShiftState CurrentShift;

namespace {
// The control a left press went to: a release there makes a click.
TControl* PressedControl = nullptr;
}  // namespace

void PressForget(TControl* C)
{
    if (PressedControl == C)
        PressedControl = nullptr;
}

namespace {

// The connection to the X server; null on another platform.
xcb_connection_t* XConnection()
{
    auto* X = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return X && QGuiApplication::platformName() == "xcb" ? X->connection() : nullptr;
}

// Qt gives the program's windows a colormap of their own, even on the
// screen's visual. The screen readers that honour colormaps (xwd,
// ImageMagick's import, and what builds on them) then piece the screen
// together window by window and show a window lying wholly over another of
// the program black. A window of the screen's visual takes the screen's
// colormap, as other programs' windows do.
class TScreenColormap : public QObject {
public:
    explicit TScreenColormap(QObject* Parent) : QObject(Parent) {}

protected:
    bool eventFilter(QObject* Obj, QEvent* E) override
    {
        if (E->type() == QEvent::PlatformSurface && Obj->isWindowType() &&
            static_cast<QPlatformSurfaceEvent*>(E)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            UseScreenColormap(static_cast<QWindow*>(Obj));
        return false;
    }

private:
    static void UseScreenColormap(QWindow* H)
    {
        xcb_connection_t* C = XConnection();
        if (!C)
            return;
        const auto Id = static_cast<xcb_window_t>(H->winId());
        xcb_get_window_attributes_reply_t* A =
            xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, Id), nullptr);
        xcb_get_geometry_reply_t* G = xcb_get_geometry_reply(C, xcb_get_geometry(C, Id), nullptr);
        if (A && G && A->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            for (auto It = xcb_setup_roots_iterator(xcb_get_setup(C)); It.rem; xcb_screen_next(&It))
                if (It.data->root == G->root && It.data->root_visual == A->visual &&
                    It.data->root_depth == G->depth && A->colormap != It.data->default_colormap) {
                    const uint32_t Map = It.data->default_colormap;
                    xcb_change_window_attributes(C, Id, XCB_CW_COLORMAP, &Map);
                    xcb_flush(C);
                }
        free(A);
        free(G);
    }
};

}  // namespace

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Without a display the windows live off screen, as in tests and unattended runs.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int Argc = 1;
    static char Name[] = "hlv2www";
    static char* Argv[] = {Name, nullptr};
    auto* App = new QApplication(Argc, Argv);
    // Qt sets the locale from the environment; number formatting stays the C one.
    setlocale(LC_NUMERIC, "C");
    App->setQuitOnLastWindowClosed(false);
    MakeWorkerCallReceiver(App);
    App->installEventFilter(new TScreenColormap(App));
    if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
        Application->Unattended = true;
    QObject::connect(App, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState S) {
        Guard([S] {
            if (S == Qt::ApplicationActive && Application->OnActivate)
                Application->OnActivate(Application);
            else if (S != Qt::ApplicationActive && Application->OnDeactivate)
                Application->OnDeactivate(Application);
        });
    });
}

void RaiseWindow(QWidget* W)
{
    if (QGuiApplication::platformName() != "offscreen")
        W->raise();
    W->activateWindow();
}


void LeaveMinimisedWhileHidden(QWidget* W)
{
    // The window's own state and the widget's can part when the window
    // manager restored the window by itself.
    QWindow* H = W->windowHandle();
    xcb_connection_t* C = XConnection();
    if (H && C) {
        // Qt maps the window before it rewrites WM_HINTS (after a round trip),
        // and the window manager would read the minimised start state: the
        // normal one is written first.
        const auto Id = static_cast<xcb_window_t>(H->winId());
        xcb_get_property_reply_t* R = xcb_get_property_reply(
            C, xcb_get_property(C, 0, Id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
        if (R && R->format == 32 && xcb_get_property_value_length(R) >= 12) {
            const int N = xcb_get_property_value_length(R) / 4;
            const auto* V = static_cast<const uint32_t*>(xcb_get_property_value(R));
            std::vector<uint32_t> Hints(V, V + N);
            constexpr uint32_t StateHint = 1u << 1, NormalState = 1;
            Hints[0] |= StateHint;
            Hints[2] = NormalState;
            xcb_change_property(C, XCB_PROP_MODE_REPLACE, Id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                                static_cast<uint32_t>(N), Hints.data());
        }
        free(R);
    }
    if (W->windowState() & Qt::WindowMinimized)
        W->setWindowState(W->windowState() & ~Qt::WindowMinimized);
    if (H && (H->windowStates() & Qt::WindowMinimized))
        H->setWindowStates(H->windowStates() & ~Qt::WindowMinimized);
}

namespace {

// An event for the window manager, sent to the root window of W's screen as
// ICCCM 4.1.4 has a client send it: 32 bytes, to the redirecting client.
void TellWindowManager(QWidget* W,
                       const std::function<void(xcb_connection_t*, xcb_window_t Id, xcb_window_t Root, char*)>& Fill)
{
    QWindow* H = W->windowHandle();
    xcb_connection_t* C = XConnection();
    if (!H || !C)
        return;
    const auto Id = static_cast<xcb_window_t>(H->winId());
    xcb_query_tree_reply_t* Tree = xcb_query_tree_reply(C, xcb_query_tree(C, Id), nullptr);
    if (Tree) {
        char Event[32] = {};
        Fill(C, Id, Tree->root, Event);
        xcb_send_event(C, 0, Tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       Event);
        xcb_flush(C);
    }
    free(Tree);
}

}  // namespace

std::set<quint32> KeysDown()
{
    std::set<quint32> Down;
    xcb_connection_t* C = XConnection();
    if (!C)
        return Down;
    if (xcb_query_keymap_reply_t* R = xcb_query_keymap_reply(C, xcb_query_keymap(C), nullptr)) {
        for (quint32 Code = 0; Code < 256; ++Code)
            if (R->keys[Code / 8] & (1u << (Code % 8)))
                Down.insert(Code);
        free(R);
    }
    return Down;
}

bool TellFocusLost(QWindow* W)
{
    xcb_connection_t* C = XConnection();
    if (!C || !W || !W->handle())
        return false;
    // To the window's own client (no event mask): to the program only.
    char Event[32] = {};
    auto* Ev = reinterpret_cast<xcb_focus_out_event_t*>(Event);
    Ev->response_type = XCB_FOCUS_OUT;
    Ev->detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    Ev->event = static_cast<xcb_window_t>(W->winId());
    Ev->mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(C, 0, Ev->event, XCB_EVENT_MASK_NO_EVENT, Event);
    xcb_flush(C);
    return true;
}

void AskMinimised(QWidget* W)
{
    TellWindowManager(W, [](xcb_connection_t* C, xcb_window_t Id, xcb_window_t, char* Event) {
        static const char Name[] = "WM_CHANGE_STATE";
        xcb_intern_atom_reply_t* Atom =
            xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, sizeof Name - 1, Name), nullptr);
        auto* Ev = reinterpret_cast<xcb_client_message_event_t*>(Event);
        Ev->response_type = XCB_CLIENT_MESSAGE;
        Ev->format = 32;
        Ev->window = Id;
        Ev->type = Atom ? Atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        Ev->data.data32[0] = 3;  // IconicState
        free(Atom);
    });
}

QString ToQ(const std::string& S)
{
    std::u16string U = Cp1250ToUtf16(S);
    return QString::fromUtf16(U.data(), qsizetype(U.size()));
}

std::string FromQ(const QString& S)
{
    return Utf16ToCp1250(std::u16string(reinterpret_cast<const char16_t*>(S.utf16()), size_t(S.size())));
}

QRgb ToQRgb(TColor C)
{
    C = ColorToRGB(C);
    return qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
}

QColor ToQColor(TColor C) { return QColor(ToQRgb(C)); }

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

// The windows were laid out for the platform's fonts; these are drawn with
// fonts of the same advance widths and heights (Liberation, installed with
// the program's packages). "MS Sans Serif" has no such twin; the sans serif
// one is the nearest.
static QString FamilyOf(const std::string& Name)
{
    static const std::pair<const char*, const char*> Twins[] = {
        {"arial", "Liberation Sans"},          {"arial ce", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},  {"microsoft sans serif", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},      {"times new roman", "Liberation Serif"},
        {"times new roman ce", "Liberation Serif"}, {"courier new", "Liberation Mono"},
        {"courier new ce", "Liberation Mono"}, {"courier", "Liberation Mono"},
    };
    std::string Lower;
    for (char Ch : Name)
        Lower += (Ch >= 'A' && Ch <= 'Z') ? char(Ch - 'A' + 'a') : Ch;
    for (auto& [From, To] : Twins)
        if (Lower == From)
            return QString::fromLatin1(To);
    return ToQ(Name);
}

QFont ToQFont(const TFont& F)
{
    EnsureApplication();
    QFont Q(FamilyOf(F.Name()));
    // Whole-pixel glyph advances, as the platform measures and draws text.
    Q.setHintingPreference(QFont::PreferFullHinting);
    Q.setPixelSize(std::max(1, std::abs(F.Height())));
    Q.setBold(F.Style() & fsBold);
    Q.setItalic(F.Style() & fsItalic);
    Q.setUnderline(F.Style() & fsUnderline);
    Q.setStrikeOut(F.Style() & fsStrikeOut);
    if (F.Pitch() == fpFixed)
        Q.setStyleHint(QFont::Monospace);
    return Q;
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

void Guard(const std::function<void()>& Fn)
{
    try {
        Fn();
    } catch (const std::exception& E) {
        try {
            Application->HandleException(nullptr, E);
        } catch (...) {
            // An exception must not cross the Qt event loop.
        }
    } catch (...) {
        try {
            Application->HandleException(nullptr);
        } catch (...) {
            // An exception must not cross the Qt event loop.
        }
    }
}

void DrawGraphic(QPainter& P, const QRect& Dest, const TGraphic* G)
{
    const TImageData* D = G->ImageData();
    if (!D || D->Image.isNull())
        return;
    auto* B = dynamic_cast<const TBitmap*>(G);
    if (B && B->Transparent()) {
        // Colour-keyed transparency: pixels of the transparent colour are left out.
        QImage Img = D->Image.convertToFormat(QImage::Format_ARGB32);
        QRgb Key = ToQRgb(B->TransparentColor()) & 0x00FFFFFF;
        for (int Y = 0; Y < Img.height(); ++Y) {
            QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
            for (int X = 0; X < Img.width(); ++X)
                if ((Line[X] & 0x00FFFFFF) == Key)
                    Line[X] = 0;
        }
        P.drawImage(Dest, Img);
    } else {
        P.drawImage(Dest, D->Image);
    }
}

// ---------------------------------------------------------------- keys

namespace {
const std::pair<int, WORD> KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Help, VK_HELP},       {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
    // The main row's punctuation, unshifted and shifted (US layout).
    {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_Colon, VK_OEM_1},     {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},    {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},   {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},  {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},  {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    // Shifted digits: the digit's key.
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// Keys of the numeric keypad that differ from the main row's.
const std::pair<int, WORD> KeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},      {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL},
};
}  // namespace

WORD VirtualKey(int K, bool Keypad)
{
    if (Keypad) {
        if (K >= Qt::Key_0 && K <= Qt::Key_9)
            return WORD(VK_NUMPAD0 + (K - Qt::Key_0));
        for (auto& [Q, V] : KeypadTable)
            if (Q == K)
                return V;
        // Enter, and the navigation keys with Num Lock off, are the main keys.
    }
    if ((K >= Qt::Key_A && K <= Qt::Key_Z) || (K >= Qt::Key_0 && K <= Qt::Key_9))
        return WORD(K);
    if (K >= Qt::Key_F1 && K <= Qt::Key_F24)
        return WORD(VK_F1 + (K - Qt::Key_F1));
    for (auto& [Q, V] : KeyTable)
        if (Q == K)
            return V;
    return 0;
}

TQtKey QtKey(WORD V)
{
    if (V >= VK_NUMPAD0 && V <= VK_NUMPAD9)
        return {Qt::Key_0 + (V - VK_NUMPAD0), true};
    for (auto& [Q, Vk] : KeypadTable)
        if (Vk == V)
            return {Q, true};
    if ((V >= 'A' && V <= 'Z') || (V >= '0' && V <= '9'))
        return {V, false};
    if (V >= VK_F1 && V < VK_F1 + 24)
        return {Qt::Key_F1 + (V - VK_F1), false};
    // The first (unshifted) key of a virtual key.
    for (auto& [Q, Vk] : KeyTable)
        if (Vk == V)
            return {Q, false};
    return {};
}

TShiftState ShiftOf(Qt::KeyboardModifiers M, Qt::MouseButtons B)
{
    TShiftState S;
    if (M & Qt::ShiftModifier)
        S << ssShift;
    if (M & Qt::ControlModifier)
        S << ssCtrl;
    if (M & Qt::AltModifier)
        S << ssAlt;
    if (B & Qt::LeftButton)
        S << ssLeft;
    if (B & Qt::RightButton)
        S << ssRight;
    if (B & Qt::MiddleButton)
        S << ssMiddle;
    return S;
}

Qt::KeyboardModifiers ModifiersOf(TShiftState S)
{
    Qt::KeyboardModifiers M;
    if (S.Contains(ssShift))
        M |= Qt::ShiftModifier;
    if (S.Contains(ssCtrl))
        M |= Qt::ControlModifier;
    if (S.Contains(ssAlt))
        M |= Qt::AltModifier;
    return M;
}

// ---------------------------------------------------------------- event routing

namespace {

TMouseButton ButtonOf(Qt::MouseButton B)
{
    return B == Qt::RightButton ? mbRight : B == Qt::MiddleButton ? mbMiddle : mbLeft;
}

}  // namespace

bool Alive(QWidget* W)
{
    auto* P = dynamic_cast<TPeerBase*>(W);
    return P && P->Control;
}

namespace {

bool KeyPressEvent(TWinControl* C, QWidget* W, QKeyEvent* K, const std::function<bool(QEvent*)>& Base)
{
    TShiftState Shift = ShiftOf(K->modifiers());
    WORD Vk = VirtualKey(K->key(), K->modifiers() & Qt::KeypadModifier);
    if (K->key() == Qt::Key_Backtab)
        Shift << ssShift;
    CurrentShift = Shift;
    if (Vk && DragKeyDown(Vk))
        return true;
    QString Text = K->text();
    int KeyDone = 0;
    if (Vk) {
        // The key's character counts as queued already: KeyDown may take it away.
        std::string Pending = Text.size() == 1 && !Shift.Contains(ssAlt) ? FromQ(Text) : std::string();
        SetPendingChar(C->Handle(), Pending.empty() ? 0 : Pending[0], !Pending.empty());
        Guard([&] { KeyDone = C->HandleKeyDown(Vk, Shift); });
        bool Removed = !Pending.empty() && !PendingCharLeft();
        SetPendingChar(nullptr, 0, false);
        // A shortcut or dialog key never becomes a character.
        if (KeyDone == 1 || !Alive(W) || Removed)
            return true;
    }
    // Alt with a letter or digit, or a character on a control that takes none: an accelerator.
    if (Shift.Contains(ssAlt) && ((Vk >= 'A' && Vk <= 'Z') || (Vk >= '0' && Vk <= '9'))) {
        bool Taken = false;
        Guard([&] { Taken = C->HandleDialogChar(char(Vk >= 'A' && Vk <= 'Z' ? Vk - 'A' + 'a' : Vk), Shift); });
        if (Taken || !Alive(W))
            return true;
    } else if (Text.size() == 1 && Text[0].isPrint()) {
        std::string Ch = FromQ(Text);
        bool Taken = false;
        if (!Ch.empty())
            Guard([&] { Taken = C->HandleDialogChar(Ch[0], Shift); });
        if (Taken || !Alive(W))
            return true;
    }
    if (Text.size() == 1 && !Shift.Contains(ssAlt)) {
        std::string Ch = FromQ(Text);
        char Key = Ch.empty() ? 0 : Ch[0];
        if (Key) {
            char Original = Key;
            bool Handled = false;
            Guard([&] { Handled = C->HandleKeyPress(Key); });
            if (Handled || !Alive(W))
                return true;
            if (Key != Original) {
                QKeyEvent Changed(K->type(), K->key(), K->modifiers(), ToQ(std::string(1, Key)),
                                  K->isAutoRepeat(), ushort(K->count()));
                Base(&Changed);
                return true;
            }
            return false;
        }
    }
    return KeyDone != 0;
}

}  // namespace

namespace {
// Set while a key or a context-menu request goes to a widget's own handling only.
bool NativeKeyOnly = false;
bool NativeMenuOnly = false;
}  // namespace

bool NativeContextMenu(TControl* C, const TPoint& Screen)
{
    QWidget* W = WidgetOf(C);
    if (!W || !(qobject_cast<QLineEdit*>(W) || qobject_cast<QAbstractSpinBox*>(W) ||
                qobject_cast<QPlainTextEdit*>(W) || qobject_cast<QTextEdit*>(W)))
        return false;
    if (Application->Unattended)
        return true;  // nobody to choose from it
    QWidget* Target = W;
    if (auto* A = qobject_cast<QAbstractScrollArea*>(W))
        Target = A->viewport();
    QPoint G = Screen.X == -1 && Screen.Y == -1 ? Target->mapToGlobal(QPoint(0, 0)) : QPoint(Screen.X, Screen.Y);
    QContextMenuEvent E(QContextMenuEvent::Mouse, Target->mapFromGlobal(G), G);
    NativeMenuOnly = true;
    QCoreApplication::sendEvent(Target, &E);
    NativeMenuOnly = false;
    return true;
}

void NativeKeyDown(TWinControl* C, WORD Key, TShiftState Shift)
{
    QWidget* W = WidgetOf(C);
    TQtKey Q = QtKey(Key);
    if (!W || !Q.Key)
        return;
    // A view takes its keys where it has them: its focus proxy or itself.
    QWidget* Target = W->focusProxy() ? W->focusProxy() : W;
    Qt::KeyboardModifiers M = ModifiersOf(Shift);
    if (Q.Keypad)
        M |= Qt::KeypadModifier;
    QKeyEvent E(QEvent::KeyPress, Q.Key, M);
    NativeKeyOnly = true;
    QCoreApplication::sendEvent(Target, &E);
    NativeKeyOnly = false;
}

namespace {

// While a control holds the mouse capture, the mouse is its own wherever the
// pointer is, as the platform routes it (the desktop's grab does this too;
// the offscreen platform has none). True when the event went to it.
bool RouteToCapture(TControl* C, QEvent* E)
{
    TControl* Cap = GetCaptureControl();
    if (!Cap || Cap == C)
        return false;
    QPointer<QWidget> CW = WidgetOf(Cap);
    if (!CW || !Alive(CW))
        return false;
    auto* M = static_cast<QMouseEvent*>(E);
    QPoint G = M->globalPosition().toPoint();
    QWidget* Target = CW;
    // A list's client area is its viewport.
    if (auto* A = qobject_cast<QAbstractScrollArea*>(CW.data()))
        if (A->viewport()->property("hlvForwardsMouse").toBool())
            Target = A->viewport();
    QPoint P = Target->mapFromGlobal(G);
    TShiftState S = ShiftOf(M->modifiers(), M->buttons());
    NoteMousePos(G.x(), G.y());
    Guard([&] {
        switch (E->type()) {
        case QEvent::MouseButtonDblClick:
            S << ssDouble;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
            Cap->MouseDown(ButtonOf(M->button()), S, P.x(), P.y());
            break;
        case QEvent::MouseMove:
            Cap->MouseMove(S, P.x(), P.y());
            break;
        default:
            Cap->MouseUp(ButtonOf(M->button()), S, P.x(), P.y());
            if (CW && Alive(CW) && M->button() == Qt::LeftButton && Cap->MouseCapture())
                Cap->SetMouseCapture(false);
            break;
        }
    });
    E->accept();
    return true;
}

}  // namespace

bool PeerEvent(TControl* C, QWidget* W, QEvent* E, bool& Result, const std::function<bool(QEvent*)>& Base)
{
    Result = true;
    switch (int(E->type())) {
    case MessageEventType: {
        auto* M = static_cast<TMessageEvent*>(E);
        Guard([&] { C->Perform(M->Msg, M->WParam, M->LParam); });
        return true;
    }
    case QEvent::ShortcutOverride:
        // Every key reaches the control first; Qt's own shortcuts never take it.
        E->accept();
        return true;
    case QEvent::KeyPress: {
        auto* WC = dynamic_cast<TWinControl*>(C);
        if (!WC || NativeKeyOnly)
            return false;
        // Handled here or by the widget, a key never travels on to the parent window.
        if (!KeyPressEvent(WC, W, static_cast<QKeyEvent*>(E), Base) && Alive(W))
            Base(E);
        E->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        auto* WC = dynamic_cast<TWinControl*>(C);
        auto* K = static_cast<QKeyEvent*>(E);
        if (!WC)
            return false;
        if (WORD Vk = VirtualKey(K->key(), K->modifiers() & Qt::KeypadModifier))
            Guard([&] { WC->HandleKeyUp(Vk, ShiftOf(K->modifiers())); });
        if (Alive(W))
            Base(E);
        E->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (RouteToCapture(C, E))
            return true;
        auto* M = static_cast<QMouseEvent*>(E);
        TShiftState S = ShiftOf(M->modifiers(), M->buttons());
        bool Double = E->type() == QEvent::MouseButtonDblClick;
        if (Double)
            S << ssDouble;
        QPoint P = M->position().toPoint();
        CurrentShift = ShiftOf(M->modifiers());
        NoteMousePos(M->globalPosition().toPoint().x(), M->globalPosition().toPoint().y());
        if (M->button() == Qt::LeftButton)
            PressedControl = C->ClickEvents() ? C : nullptr;
        Guard([&] {
            // A left press elsewhere ends what the active control had going (an open drop list).
            if (M->button() == Qt::LeftButton)
                C->SendCancelMode(C);
            if (Double && M->button() == Qt::LeftButton && C->DblClickEvents() && Alive(W))
                C->DblClick();
            if (Alive(W))
                C->MouseDown(ButtonOf(M->button()), S, P.x(), P.y());
            if (Alive(W) && M->button() == Qt::LeftButton && C->DragMode == dmAutomatic && !C->Dragging())
                C->BeginDrag(false);
        });
        // Mouse messages go to the window under the pointer only, never on to its parents.
        if (Alive(W))
            Base(E);
        E->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* M = static_cast<QMouseEvent*>(E);
        QPoint P = M->position().toPoint();
        NoteMousePos(M->globalPosition().toPoint().x(), M->globalPosition().toPoint().y());
        if (M->button() == Qt::LeftButton && DragMouseRelease()) {
            PressedControl = nullptr;
            return true;
        }
        if (RouteToCapture(C, E))
            return true;
        TShiftState S = ShiftOf(M->modifiers(), M->buttons());
        bool Clicked = M->button() == Qt::LeftButton && PressedControl == C && W->rect().contains(P);
        if (M->button() == Qt::LeftButton)
            PressedControl = nullptr;
        Guard([&] {
            // The click comes before the release event, as on the platform.
            if (Clicked)
                C->Click();
            if (Alive(W))
                C->MouseUp(ButtonOf(M->button()), S, P.x(), P.y());
        });
        if (!Alive(W))
            return true;
        if (C->MouseCapture())
            C->SetMouseCapture(false);
        if (M->button() == Qt::RightButton) {
            // The platform's context-menu message follows the release.
            QPoint G = W->mapToGlobal(P);
            Guard([&] { C->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(G.x(), G.y())); });
            if (!Alive(W))
                return true;
        }
        Base(E);
        E->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* M = static_cast<QMouseEvent*>(E);
        QPoint P = M->position().toPoint();
        NoteMousePos(M->globalPosition().toPoint().x(), M->globalPosition().toPoint().y());
        if (DragMouseMove() || RouteToCapture(C, E))
            return true;
        Guard([&] { C->MouseMove(ShiftOf(M->modifiers(), M->buttons()), P.x(), P.y()); });
        if (Alive(W))
            Base(E);
        E->accept();
        return true;
    }
    case QEvent::Show:
        // The platform makes a window when it first shows.
        if (auto* WC = dynamic_cast<TWinControl*>(C))
            Guard([&] { WC->HandleNeeded(); });
        return false;
    case QEvent::Enter:
        Guard([&] { C->Perform(CM_MOUSEENTER, 0, 0); });
        return false;
    case QEvent::Leave:
        Guard([&] { C->Perform(CM_MOUSELEAVE, 0, 0); });
        return false;
    case QEvent::FocusIn: {
        auto* WC = dynamic_cast<TWinControl*>(C);
        TCustomForm* F = GetParentForm(C);
        if (WC && F && F != WC && F->ActiveControl() != WC && WC->CanFocus()) {
            TWinControl* Old = F->ActiveControl();
            bool Failed = true;
            Guard([&] {
                F->FocusControl(WC);
                Failed = false;
            });
            if (Failed && Old)
                if (QWidget* OW = WidgetOf(Old))
                    OW->setFocus();
        }
        return false;
    }
    case QEvent::ToolTip: {
        // The control's own hint, shown for the application's hide pause.
        auto* H = static_cast<QHelpEvent*>(E);
        if (C->ShowHint() && !C->Hint().empty())
            QToolTip::showText(H->globalPos(), ToQ(C->Hint()), W, QRect(), Application->HintHidePause);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::ContextMenu: {
        if (NativeMenuOnly)
            return false;
        // Mouse menus come from the right-button release; the keyboard's has no point.
        auto* M = static_cast<QContextMenuEvent*>(E);
        if (M->reason() == QContextMenuEvent::Keyboard)
            Guard([&] { C->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1)); });
        return true;
    }
    case QEvent::Wheel: {
        // The wheel turns for the focused control of the form, as on the platform.
        auto* M = static_cast<QWheelEvent*>(E);
        int Delta = M->angleDelta().y() ? M->angleDelta().y() : M->angleDelta().x();
        QPoint G = M->globalPosition().toPoint();
        TShiftState S = ShiftOf(M->modifiers(), M->buttons());
        TControl* Target = C;
        if (TCustomForm* F = GetParentForm(C))
            if (F->ActiveControl())
                Target = F->ActiveControl();
        LRESULT Handled = 0;
        Guard([&] {
            Handled = Target->Perform(CM_MOUSEWHEEL, WPARAM((S.Bits & 0xFFFF) | ((Delta & 0xFFFF) << 16)),
                                      MAKELPARAM(G.x(), G.y()));
        });
        // Unhandled, the window's own scrolling runs (once: not again in the parents).
        if (!Handled && Alive(W))
            Base(E);
        E->accept();
        return true;
    }
    case QEvent::Close: {
        if (auto* F = dynamic_cast<TCustomForm*>(C)) {
            E->ignore();
            Guard([&] { F->Close(); });
            return true;
        }
        return false;
    }
    case QEvent::WindowActivate:
        if (auto* F = dynamic_cast<TCustomForm*>(C))
            Guard([&] { F->Activated(); });
        return false;
    case QEvent::WindowDeactivate:
        // A form loses the activation only to another of the program's forms,
        // which takes it in its own WindowActivate (or Hide hands it on).
        return false;
    case QEvent::Resize: {
        // A window the user resized: the form takes the new client size.
        if (auto* F = dynamic_cast<TCustomForm*>(C)) {
            QSize S = static_cast<QResizeEvent*>(E)->size();
            if (S.width() != F->Width() || S.height() != F->Height())
                Guard([&] { F->SetBounds(F->Left(), F->Top(), S.width(), S.height()); });
            // A window manager that let the size pass the form's constraints
            // gets the constrained size back.
            if (Alive(W) && W->size() != QSize(F->Width(), F->Height()) && F->WindowState() == wsNormal)
                W->resize(std::max(1, F->Width()), std::max(1, F->Height()));
        }
        return false;
    }
    case QEvent::Move: {
        if (auto* F = dynamic_cast<TCustomForm*>(C)) {
            // The client area's place: the form's size is its client size too.
            QPoint P = W->geometry().topLeft();
            // Where the window is now is no new place asked by the program.
            W->setProperty("hlvKnownPlace", P);
            if (P.x() != F->Left() || P.y() != F->Top())
                Guard([&] { F->SetBounds(P.x(), P.y(), F->Width(), F->Height()); });
        }
        return false;
    }
    case QEvent::Timer: {
        auto* T = static_cast<QTimerEvent*>(E);
        uintptr_t Id = 0;
        if (WindowTimerId(W, T->timerId(), Id)) {
            Guard([&] { C->Perform(WM_TIMER, WPARAM(Id), 0); });
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- viewports

namespace {

class TViewportMouse : public QObject {
public:
    TViewportMouse(QObject* Parent, bool ToPeer) : QObject(Parent), PeerCoordinates(ToPeer) {}
    bool PeerCoordinates;

protected:
    bool eventFilter(QObject* Obj, QEvent* E) override
    {
        auto* V = static_cast<QWidget*>(Obj);
        QWidget* W = V->parentWidget();
        while (W && !dynamic_cast<TPeerBase*>(W))
            W = W->parentWidget();
        auto* Peer = dynamic_cast<TPeerBase*>(W);
        if (!Peer || !Peer->Control)
            return false;
        TControl* C = Peer->Control;
        auto Local = [&](QMouseEvent* M) {
            QPoint P = M->position().toPoint();
            return PeerCoordinates ? V->mapTo(W, P) : P;
        };
        switch (E->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (RouteToCapture(C, E))
                return true;
            auto* M = static_cast<QMouseEvent*>(E);
            QPoint P = Local(M);
            NoteMousePos(M->globalPosition().toPoint().x(), M->globalPosition().toPoint().y());
            TShiftState S = ShiftOf(M->modifiers(), M->buttons());
            if (E->type() == QEvent::MouseButtonDblClick)
                S << ssDouble;
            Guard([&] {
                if (M->button() == Qt::LeftButton)
                    C->SendCancelMode(C);
                if (Alive(W))
                    C->MouseDown(ButtonOf(M->button()), S, P.x(), P.y());
                if (Alive(W) && M->button() == Qt::LeftButton && C->DragMode == dmAutomatic && !C->Dragging())
                    C->BeginDrag(false);
            });
            return !Alive(W);
        }
        case QEvent::MouseMove: {
            auto* M = static_cast<QMouseEvent*>(E);
            QPoint P = Local(M);
            NoteMousePos(M->globalPosition().toPoint().x(), M->globalPosition().toPoint().y());
            if (DragMouseMove() || RouteToCapture(C, E))
                return true;
            Guard([&] { C->MouseMove(ShiftOf(M->modifiers(), M->buttons()), P.x(), P.y()); });
            return !Alive(W);
        }
        case QEvent::MouseButtonRelease: {
            auto* M = static_cast<QMouseEvent*>(E);
            QPoint P = Local(M);
            NoteMousePos(M->globalPosition().toPoint().x(), M->globalPosition().toPoint().y());
            if ((M->button() == Qt::LeftButton && DragMouseRelease()) || RouteToCapture(C, E))
                return true;
            Guard([&] { C->MouseUp(ButtonOf(M->button()), ShiftOf(M->modifiers(), M->buttons()), P.x(), P.y()); });
            if (Alive(W) && C->MouseCapture())
                C->SetMouseCapture(false);
            return !Alive(W);
        }
        default:
            return false;
        }
    }
};

}  // namespace

void ForwardViewportMouse(QWidget* Viewport, bool PeerCoordinates)
{
    Viewport->setMouseTracking(true);
    Viewport->installEventFilter(new TViewportMouse(Viewport, PeerCoordinates));
    Viewport->setProperty("hlvForwardsMouse", true);
}

}  // namespace vclqt
