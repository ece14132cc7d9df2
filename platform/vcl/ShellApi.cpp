#include "platform/vcl/ShellApi.h"

#include <QtGui/QPixmap>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QSystemTrayIcon>

#include <cstring>
#include <map>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/private/QtPeer.h"

namespace {

struct TTrayIcon {
    NOTIFYICONDATA Data;  // its icon pointer is the caller's and not kept
    QImage Picture;       // what the tray shows; null when no icon was given
    std::unique_ptr<QSystemTrayIcon> Icon;  // null in the in-memory tray of tests
};

std::map<std::pair<HWND, UINT>, TTrayIcon>& Icons()
{
    static std::map<std::pair<HWND, UINT>, TTrayIcon> M;
    return M;
}

// The mouse on the windows Qt shows X tray icons in, as the platform reports
// it: a press and a release each, so a menu comes with the release, when no
// button is held any more, and not with the press (Qt's own signal). The
// filter is the application's, since Qt makes such a window anew when the
// tray asks it to dock again.
class TTrayMouse : public QObject {
protected:
    bool eventFilter(QObject* Obj, QEvent* E) override
    {
        const bool Press = E->type() == QEvent::MouseButtonPress;
        const bool Release = E->type() == QEvent::MouseButtonRelease;
        const bool Double = E->type() == QEvent::MouseButtonDblClick;
        if (!(Press || Release || Double))
            return false;
        // A click on the icon just after the program hid a window can come
        // from the X server as that window's (seen on a busy machine): it is
        // the icon's where it lies on it, since no hidden window can have
        // had it.
        auto* Hidden = qobject_cast<QWindow*>(Obj);
        if (!Obj->inherits("QSystemTrayIconSys") && !(Hidden && !Hidden->isVisible()))
            return false;
        auto* M = static_cast<QMouseEvent*>(E);
        for (auto& [Key, T] : Icons())
            if (T.Icon && T.Icon->geometry().contains(M->globalPosition().toPoint())) {
                const Qt::MouseButton B = M->button();
                // A button's messages are numbered DOWN, UP, DBLCLK.
                const UINT First = B == Qt::LeftButton ? WM_LBUTTONDOWN : B == Qt::RightButton ? WM_RBUTTONDOWN
                                   : B == Qt::MiddleButton ? WM_MBUTTONDOWN : 0;
                if (First)
                    ClickTrayIcon(Key.first, Key.second, First + (Release ? 1 : Double ? 2 : 0));
                return true;
            }
        return false;
    }
};

bool TrayAvailable()
{
    if (Application->TrayAvailableOverride >= 0)
        return Application->TrayAvailableOverride == 1;
    vclqt::EnsureApplication();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::string TipOf(const NOTIFYICONDATA& D)
{
    return std::string(D.szTip, strnlen(D.szTip, sizeof(D.szTip) - 1));
}

void Apply(TTrayIcon& T, const NOTIFYICONDATA& D)
{
    if (D.uFlags & NIF_MESSAGE)
        T.Data.uCallbackMessage = D.uCallbackMessage;
    if (D.uFlags & NIF_ICON)
        T.Picture = D.hIcon && D.hIcon->ImageData() ? D.hIcon->ImageData()->Image : QImage();
    if (D.uFlags & NIF_TIP)
        std::memcpy(T.Data.szTip, D.szTip, sizeof(D.szTip));
    T.Data.szTip[sizeof(T.Data.szTip) - 1] = 0;
    if (!T.Icon)
        return;
    if ((D.uFlags & NIF_ICON) && !T.Picture.isNull())
        T.Icon->setIcon(QIcon(QPixmap::fromImage(T.Picture)));
    if (D.uFlags & NIF_TIP)
        T.Icon->setToolTip(vclqt::ToQ(TipOf(T.Data)));
}

}  // namespace

namespace vclqt {

void RemoveTrayIcons(HWND Wnd)
{
    auto& M = Icons();
    for (auto It = M.begin(); It != M.end();) {
        if (It->first.first == Wnd) {
            if (It->second.Icon)
                It->second.Icon->hide();
            It = M.erase(It);
        } else {
            ++It;
        }
    }
}

}  // namespace vclqt

bool Shell_NotifyIcon(DWORD Message, NOTIFYICONDATA* D)
{
    if (!D || !IsWindow(D->hWnd) || !TrayAvailable())
        return false;
    auto& M = Icons();
    auto Key = std::make_pair(D->hWnd, D->uID);
    auto It = M.find(Key);
    switch (Message) {
    case NIM_ADD: {
        if (It != M.end())
            return false;
        TTrayIcon& T = M[Key];
        T.Data.hWnd = D->hWnd;
        T.Data.uID = D->uID;
        if (Application->TrayAvailableOverride != 1) {
            T.Icon = std::make_unique<QSystemTrayIcon>();
            static TTrayMouse Mouse;
            qApp->installEventFilter(&Mouse);  // once: a second install moves it only
            // A tray that is no X tray (one over D-Bus) tells only that the
            // icon was activated: that is the end of the click.
            HWND Wnd = D->hWnd;
            UINT Id = D->uID;
            QObject::connect(T.Icon.get(), &QSystemTrayIcon::activated,
                             [Wnd, Id](QSystemTrayIcon::ActivationReason R) {
                                 UINT Mouse = R == QSystemTrayIcon::Context       ? WM_RBUTTONUP
                                              : R == QSystemTrayIcon::DoubleClick ? WM_LBUTTONDBLCLK
                                                                                  : WM_LBUTTONUP;
                                 ClickTrayIcon(Wnd, Id, Mouse);
                             });
        }
        Apply(T, *D);
        if (T.Icon)
            T.Icon->show();
        return true;
    }
    case NIM_MODIFY:
        if (It == M.end())
            return false;
        Apply(It->second, *D);
        return true;
    case NIM_DELETE:
        if (It == M.end())
            return false;
        if (It->second.Icon)
            It->second.Icon->hide();
        M.erase(It);
        return true;
    default:
        return false;
    }
}

bool TrayIconExists(HWND Wnd, UINT Id) { return Icons().count({Wnd, Id}) > 0; }

std::string TrayIconTip(HWND Wnd, UINT Id)
{
    auto It = Icons().find({Wnd, Id});
    return It == Icons().end() ? std::string() : TipOf(It->second.Data);
}

bool TrayIconImage(HWND Wnd, UINT Id, TBitmap* Bitmap)
{
    Bitmap->SetSize(0, 0);
    auto It = Icons().find({Wnd, Id});
    if (It == Icons().end() || It->second.Picture.isNull())
        return false;
    Bitmap->MutableImageData()->Image = It->second.Picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool ClickTrayIcon(HWND Wnd, UINT Id, UINT MouseMessage)
{
    auto It = Icons().find({Wnd, Id});
    if (It == Icons().end() || !It->second.Data.uCallbackMessage)
        return false;
    return PostMessage(Wnd, It->second.Data.uCallbackMessage, WPARAM(Id), LPARAM(MouseMessage));
}
