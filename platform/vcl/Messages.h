#pragma once
// Window messages, virtual-key codes, message-box flags and the few window
// calls the forms make (posting messages, window timers, cursor position).

#include <compare>
#include <cstddef>
#include <cstdint>

#include "platform/vcl/Graphics.h"

class HWND;
namespace vclqt {
HWND IssueWindowHandle();
}

// A window handle: a number the layer gives a windowed control when it is
// made and never gives again while the program runs, so a handle kept past
// its window's end can name no other window, not even one made at the same
// address. It converts to nothing and from nothing but nullptr (no window);
// FindControl gives the control behind it.
class HWND {
public:
    constexpr HWND() = default;
    constexpr HWND(std::nullptr_t) {}
    constexpr explicit operator bool() const { return FValue != 0; }
    constexpr bool operator==(const HWND&) const = default;
    constexpr std::strong_ordering operator<=>(const HWND&) const = default;

private:
    constexpr explicit HWND(uint64_t Value) : FValue(Value) {}
    uint64_t FValue = 0;
    friend HWND vclqt::IssueWindowHandle();
};

using WPARAM = intptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WORD = uint16_t;
using UINT = unsigned;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

constexpr UINT WM_NULL = 0x0000, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_PAINT = 0x000F,
               WM_CLOSE = 0x0010, WM_GETDLGCODE = 0x0087, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101,
               WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114,
               WM_VSCROLL = 0x0115, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
               WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
               WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208,
               WM_USER = 0x0400, WM_APP = 0x8000;
// The component library's own messages.
constexpr UINT CM_BASE = 0xB000, CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1,
               CM_DIALOGKEY = CM_BASE + 5, CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7,
               CM_FONTCHANGED = CM_BASE + 9, CM_COLORCHANGED = CM_BASE + 10, CM_ENABLEDCHANGED = CM_BASE + 12,
               CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
               CM_VISIBLECHANGED = CM_BASE + 27, CM_ENTER = CM_BASE + 31, CM_EXIT = CM_BASE + 32,
               CM_ACTIVECHANGED = CM_BASE + 38;
// WM_GETDLGCODE answers.
constexpr unsigned DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_WANTCHARS = 0x80;
// Scroll bars and their requests.
constexpr int SB_HORZ = 0, SB_VERT = 1;
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

// Virtual keys.
constexpr WORD VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08,
               VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
               VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
               VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
               VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_EXECUTE = 0x2B, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
               VK_HELP = 0x2F, VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63,
               VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68,
               VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
               VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73,
               VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79,
               VK_F11 = 0x7A, VK_F12 = 0x7B, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
               // The punctuation keys of the main row (named after the US layout,
               // which the Polish programmers' layout shares).
               VK_OEM_1 = 0xBA /* ;: */, VK_OEM_PLUS = 0xBB /* =+ */, VK_OEM_COMMA = 0xBC /* ,< */,
               VK_OEM_MINUS = 0xBD /* -_ */, VK_OEM_PERIOD = 0xBE /* .> */, VK_OEM_2 = 0xBF /* /? */,
               VK_OEM_3 = 0xC0 /* `~ */, VK_OEM_4 = 0xDB /* [{ */, VK_OEM_5 = 0xDC /* \| */,
               VK_OEM_6 = 0xDD /* ]} */, VK_OEM_7 = 0xDE /* '" */;

// Message boxes.
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
               MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
               MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100,
               MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
               MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// A window handle names a windowed control while it lives. The layer keeps
// a table of the live windows: every call below given a handle of a window
// that is gone does nothing and fails, and a destroyed window's timers, tray
// icons and queued messages go with it.
bool IsWindow(HWND Wnd);

// Queues a message for the control; it arrives after the current handler
// returns, through the control's Dispatch. False when the control is gone.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Delivers a message at once and returns its result (0 when the window is gone).
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// A window timer: WM_TIMER with WParam = Id every Elapse ms until KillTimer.
bool SetTimer(HWND Wnd, uintptr_t Id, UINT Elapse);
bool KillTimer(HWND Wnd, uintptr_t Id);
// Called on a worker, the three above and RunInMainThread wait until the
// window thread runs them. A window thread that waits for a worker sleeps
// through this: it runs those calls as they come, up to Ms ms, and nothing
// else (no timer, input or posted message), so a worker that makes one as
// the wait begins still finishes. Elsewhere it only sleeps.
void SleepHandlingWorkerCalls(unsigned Ms);
bool GetCursorPos(TPoint* Point);
bool SetForegroundWindow(HWND Wnd);
// The state of a key: the high bit (negative) while it is held down.
short GetKeyState(int VirtKey);
int GetSystemMetrics(int Index);
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYVTHUMB = 9,
              SM_CXHTHUMB = 10, SM_CYMENU = 15, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21;

// ---- mouse wheel, context menu, capture and cancel mode, hit test
constexpr UINT WM_CANCELMODE = 0x001F, WM_CONTEXTMENU = 0x007B, WM_NCHITTEST = 0x0084, WM_MOUSEWHEEL = 0x020A,
               WM_CAPTURECHANGED = 0x0215, CM_CANCELMODE = CM_BASE + 4, CM_MOUSEWHEEL = CM_BASE + 67;
// Mouse messages carry these flags in WParam and a client point in LParam.
constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;
// WM_NCHITTEST answers.
constexpr LRESULT HTNOWHERE = 0, HTCLIENT = 1, HTBOTTOMRIGHT = 17;
// A point in a message parameter: X in the low word, Y in the high word, both signed.
constexpr LPARAM MAKELPARAM(int Lo, int Hi) { return LPARAM(uint32_t((Lo & 0xFFFF) | ((Hi & 0xFFFF) << 16))); }
constexpr int GET_X_LPARAM(LPARAM L) { return int(int16_t(L & 0xFFFF)); }
constexpr int GET_Y_LPARAM(LPARAM L) { return int(int16_t((L >> 16) & 0xFFFF)); }

// Scrolls the window's picture by DX, DY pixels (within Rect, or all of the
// client area and its child controls when Rect is null), clipped to ClipRect;
// only the uncovered part is painted anew.
bool ScrollWindow(HWND Wnd, int DX, int DY, const TRect* Rect, const TRect* ClipRect);
// The innermost window under a screen point (null when none of ours).
HWND WindowFromPoint(const TPoint& Point);

// A queued message. The queue that PeekMessage reads holds the character
// of the key now being handled (a WM_CHAR still to come to Wnd).
struct TMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
// Only WM_CHAR can be asked for; another filter raises EInvalidOperation.
bool PeekMessage(TMsg* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg);
