#include "platform/vcl/Messages.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QScreen>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <exception>
#include <map>
#include <mutex>
#include <set>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/private/QtPeer.h"

namespace {
// Window timers by widget and Qt timer id.
std::map<std::pair<QWidget*, int>, uintptr_t> Timers;
// The live windows by handle. A worker thread may post to a window while the
// main thread makes or destroys one.
std::map<HWND, TWinControl*> Windows;
uint64_t LastHandle = 0;
std::mutex WindowsLock;

TWinControl* LiveWindow(HWND Wnd)
{
    auto It = Windows.find(Wnd);
    return It == Windows.end() ? nullptr : It->second;
}

// Windows, their handlers and their Qt timers belong to the main thread: a
// call made on a worker runs there, and the worker waits for its result (a
// Qt timer cannot even be started from another thread). A call that never
// gets there, because the application ends first, gives the empty result.
template <class F>
auto OnWindowThread(F Call) -> decltype(Call())
{
    decltype(Call()) Result{};
    vclqt::RunOnWindowThread([&] { Result = Call(); });
    return Result;
}

// Workers' calls wait in this queue for the window thread, which takes them
// from its event loop (woken by an event to the receiver) or from a wait for
// a worker. Kept with the standard library's locks, which a thread checker
// sees, rather than in Qt's queue.
struct TWorkerCall {
    const std::function<void()>* Work;
    std::exception_ptr Error;
    bool Done = false;
};
std::mutex WorkerCallsLock;
std::condition_variable WorkerCallCame, WorkerCallDone;
std::deque<TWorkerCall*> WorkerCalls;
std::atomic<QObject*> WorkerCallReceiver{nullptr};
constexpr int WorkerCallEventType = QEvent::User + 78;

// On the window thread: runs the calls that wait, oldest first.
void RunWorkerCalls()
{
    for (;;) {
        TWorkerCall* Call;
        {
            std::lock_guard<std::mutex> Lock(WorkerCallsLock);
            if (WorkerCalls.empty())
                return;
            Call = WorkerCalls.front();
            WorkerCalls.pop_front();
        }
        try {
            (*Call->Work)();
        } catch (...) {
            Call->Error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> Lock(WorkerCallsLock);
            Call->Done = true;
        }
        WorkerCallDone.notify_all();
    }
}

class TWorkerCallReceiver : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* E) override
    {
        if (E->type() != QEvent::Type(WorkerCallEventType))
            return QObject::event(E);
        RunWorkerCalls();
        return true;
    }
};
}  // namespace

namespace vclqt {

void MakeWorkerCallReceiver(QCoreApplication* App) { WorkerCallReceiver = new TWorkerCallReceiver(App); }

void RunOnWindowThread(const std::function<void()>& Work)
{
    QCoreApplication* App = QCoreApplication::instance();
    QObject* Receiver = WorkerCallReceiver;
    if (!App || !Receiver || QThread::currentThread() == App->thread()) {
        Work();
        return;
    }
    TWorkerCall Call{&Work, nullptr};
    {
        std::lock_guard<std::mutex> Lock(WorkerCallsLock);
        WorkerCalls.push_back(&Call);
    }
    WorkerCallCame.notify_all();
    QCoreApplication::postEvent(Receiver, new QEvent(QEvent::Type(WorkerCallEventType)));
    {
        std::unique_lock<std::mutex> Lock(WorkerCallsLock);
        WorkerCallDone.wait(Lock, [&] { return Call.Done; });
    }
    if (Call.Error)
        std::rethrow_exception(Call.Error);
}
}  // namespace vclqt

void SleepHandlingWorkerCalls(unsigned Ms)
{
    QCoreApplication* App = QCoreApplication::instance();
    if (!App || QThread::currentThread() != App->thread()) {
        Sleep(Ms);
        return;
    }
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
        RunWorkerCalls();
        std::unique_lock<std::mutex> Lock(WorkerCallsLock);
        if (!WorkerCallCame.wait_until(Lock, End, [] { return !WorkerCalls.empty(); }))
            return;
    }
}

namespace vclqt {

HWND IssueWindowHandle() { return HWND(++LastHandle); }

HWND WindowCreated(TWinControl* Wnd)
{
    std::lock_guard<std::mutex> Lock(WindowsLock);
    HWND Handle = IssueWindowHandle();
    Windows.emplace(Handle, Wnd);
    return Handle;
}

void WindowDestroyed(TWinControl* Wnd)
{
    HWND Handle = Wnd->Handle();
    {
        std::lock_guard<std::mutex> Lock(WindowsLock);
        if (!Windows.erase(Handle))
            return;
    }
    QWidget* W = WidgetOf(Wnd);
    for (auto It = Timers.begin(); It != Timers.end();) {
        if (It->first.first == W) {
            if (W)
                W->killTimer(It->first.second);
            It = Timers.erase(It);
        } else {
            ++It;
        }
    }
    RemoveTrayIcons(Handle);
    // Messages posted to it and not yet delivered are dropped.
    if (W)
        QCoreApplication::removePostedEvents(W, MessageEventType);
}

TWinControl* WindowOf(HWND Wnd)
{
    std::lock_guard<std::mutex> Lock(WindowsLock);
    return LiveWindow(Wnd);
}

bool WindowTimerId(QWidget* W, int QtTimerId, uintptr_t& Id)
{
    auto It = Timers.find({W, QtTimerId});
    if (It == Timers.end())
        return false;
    Id = It->second;
    return true;
}
}  // namespace vclqt

bool IsWindow(HWND Wnd) { return vclqt::WindowOf(Wnd) != nullptr; }

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // Held until the message is queued: the window cannot go in between.
    std::lock_guard<std::mutex> Lock(WindowsLock);
    QWidget* W = vclqt::WidgetOf(LiveWindow(Wnd));
    if (!W)
        return false;
    QCoreApplication::postEvent(W, new vclqt::TMessageEvent(Msg, WParam, LParam));
    return true;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return OnWindowThread([&]() -> LRESULT {
        TWinControl* C = vclqt::WindowOf(Wnd);
        return C ? C->Perform(Msg, WParam, LParam) : 0;
    });
}

namespace {
bool StopWindowTimer(HWND Wnd, uintptr_t Id)
{
    QWidget* W = vclqt::WidgetOf(vclqt::WindowOf(Wnd));
    if (!W)
        return false;
    bool Found = false;
    for (auto It = Timers.begin(); It != Timers.end();) {
        if (It->first.first == W && It->second == Id) {
            W->killTimer(It->first.second);
            It = Timers.erase(It);
            Found = true;
        } else {
            ++It;
        }
    }
    return Found;
}

bool StartWindowTimer(HWND Wnd, uintptr_t Id, UINT Elapse)
{
    QWidget* W = vclqt::WidgetOf(vclqt::WindowOf(Wnd));
    if (!W)
        return false;
    StopWindowTimer(Wnd, Id);
    int Q = W->startTimer(int(std::max<UINT>(1, Elapse)));
    if (!Q)
        return false;
    Timers[{W, Q}] = Id;
    return true;
}
}  // namespace

bool SetTimer(HWND Wnd, uintptr_t Id, UINT Elapse)
{
    return OnWindowThread([&] { return StartWindowTimer(Wnd, Id, Elapse); });
}

bool KillTimer(HWND Wnd, uintptr_t Id)
{
    return OnWindowThread([&] { return StopWindowTimer(Wnd, Id); });
}

bool GetCursorPos(TPoint* Point)
{
    vclqt::EnsureApplication();
    QPoint P = QCursor::pos();
    if (Point)
        *Point = {P.x(), P.y()};
    return true;
}

bool SetForegroundWindow(HWND Wnd)
{
    QWidget* W = vclqt::WidgetOf(vclqt::WindowOf(Wnd));
    if (!W)
        return false;
    // A hidden window has nothing to bring to the front: asking the window
    // manager to activate it would only take the focus, a moment later, from
    // what the program shows next, and a menu losing the focus closes.
    if (W->window()->isVisible())
        vclqt::RaiseWindow(W->window());
    return true;
}

short GetKeyState(int VirtKey)
{
    bool Down = false;
    switch (VirtKey) {
    case VK_SHIFT: Down = vclqt::CurrentShift.Contains(ssShift); break;
    case VK_CONTROL: Down = vclqt::CurrentShift.Contains(ssCtrl); break;
    case VK_MENU: Down = vclqt::CurrentShift.Contains(ssAlt); break;
    default: break;
    }
    return Down ? short(-32768) : 0;
}

int GetSystemMetrics(int Index)
{
    vclqt::EnsureApplication();
    QScreen* S = QGuiApplication::primaryScreen();
    switch (Index) {
    case SM_CXSCREEN: return S ? S->geometry().width() : 800;
    case SM_CYSCREEN: return S ? S->geometry().height() : 600;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: case SM_CXHTHUMB: case SM_CYVTHUMB:
        return 17;
    case SM_CYMENU: return 19;
    default: return 0;
    }
}

// ---------------------------------------------------------------- pending characters

namespace {
struct TPendingChar {
    HWND Wnd = nullptr;
    char Ch = 0;
    bool Has = false;
};
TPendingChar Pending;
}  // namespace

namespace vclqt {
void SetPendingChar(HWND Wnd, char Ch, bool Has) { Pending = {Wnd, Ch, Has}; }
bool PendingCharLeft() { return Pending.Has; }
}  // namespace vclqt

bool PeekMessage(TMsg* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg)
{
    if (FilterMin != WM_CHAR || FilterMax != WM_CHAR)
        throw EInvalidOperation("PeekMessage: tylko WM_CHAR");
    if (!Pending.Has || (Wnd && Wnd != Pending.Wnd))
        return false;
    if (Msg)
        *Msg = TMsg{Pending.Wnd, WM_CHAR, WPARAM(static_cast<unsigned char>(Pending.Ch)), 0};
    if (RemoveMsg & PM_REMOVE)
        Pending.Has = false;
    return true;
}

// ---------------------------------------------------------------- windows under a point, scrolling

HWND WindowFromPoint(const TPoint& Point)
{
    TWinControl* C = FindVCLWindow(Point);
    return C ? C->Handle() : nullptr;
}
