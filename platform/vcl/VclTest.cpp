#include "platform/vcl/VclTest.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QPixmap>

#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtPeer.h"

namespace {

QString KeyText(WORD Key, TShiftState Shift)
{
    if (Shift.Contains(ssAlt))
        return {};
    if (Key >= 'A' && Key <= 'Z') {
        if (Shift.Contains(ssCtrl))
            return QString(QChar(char16_t(Key - 'A' + 1)));
        return QString(QChar(char16_t(Shift.Contains(ssShift) ? Key : Key - 'A' + 'a')));
    }
    if (Shift.Contains(ssCtrl))
        return {};
    if (Key >= '0' && Key <= '9')
        return QString(QChar(char16_t(Key)));
    switch (Key) {
    case VK_RETURN: return "\r";
    case VK_ESCAPE: return "\x1b";
    case VK_TAB: return "\t";
    case VK_BACK: return "\b";
    case VK_SPACE: return " ";
    default: return {};
    }
}

void Deliver(TControl* C, QEvent* E)
{
    QWidget* W = vclqt::WidgetOf(C);
    if (W)
        QCoreApplication::sendEvent(W, E);
}

}  // namespace

void SendKey(TWinControl* Control, WORD Key, TShiftState Shift)
{
    int Q = vclqt::QtKey(Key);
    if (Key == VK_TAB && Shift.Contains(ssShift))
        Q = Qt::Key_Backtab;
    QString Text = KeyText(Key, Shift);
    QKeyEvent Press(QEvent::KeyPress, Q, vclqt::ModifiersOf(Shift), Text);
    QPointer<QWidget> W(vclqt::WidgetOf(Control));
    Deliver(Control, &Press);
    if (W && vclqt::WidgetOf(Control) == W) {
        QKeyEvent Release(QEvent::KeyRelease, Q, vclqt::ModifiersOf(Shift), Text);
        Deliver(Control, &Release);
    }
    vclqt::CurrentShift = TShiftState();
}

void SendText(TWinControl* Control, const std::string& Text)
{
    for (char Ch : Text) {
        unsigned char U = static_cast<unsigned char>(Ch);
        int Q = 0;
        if (U >= 'a' && U <= 'z')
            Q = Qt::Key_A + (U - 'a');
        else if ((U >= 'A' && U <= 'Z') || (U >= '0' && U <= '9'))
            Q = U;
        else if (U == ' ')
            Q = Qt::Key_Space;
        QKeyEvent Press(QEvent::KeyPress, Q, Qt::NoModifier, vclqt::ToQ(std::string(1, Ch)));
        Deliver(Control, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Q, Qt::NoModifier, vclqt::ToQ(std::string(1, Ch)));
        Deliver(Control, &Release);
    }
}

static Qt::MouseButton QtButton(TMouseButton B)
{
    return B == mbRight ? Qt::RightButton : B == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

static void Mouse(TControl* C, QEvent::Type T, int X, int Y, TMouseButton B, Qt::MouseButtons Held)
{
    QWidget* W = vclqt::WidgetOf(C);
    if (!W)
        return;
    QPointF P(X, Y);
    // A list's items lie on its viewport, which gets the events over them.
    if (QWidget* Inner = W->childAt(QPoint(X, Y)); Inner && Inner->property("hlvForwardsMouse").toBool()) {
        P = Inner->mapFrom(W, QPoint(X, Y));
        W = Inner;
    }
    QMouseEvent E(T, P, W->mapToGlobal(P), T == QEvent::MouseMove ? Qt::NoButton : QtButton(B), Held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(W, &E);
}

void ClickControl(TControl* Control) { ClickControl(Control, Control->Width() / 2, Control->Height() / 2); }

void ClickControl(TControl* Control, int X, int Y, TMouseButton Button, bool Double)
{
    QPointer<QWidget> W(vclqt::WidgetOf(Control));
    Mouse(Control, QEvent::MouseButtonPress, X, Y, Button, QtButton(Button));
    if (!W)
        return;
    Mouse(Control, QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
    if (Double && W) {
        Mouse(Control, QEvent::MouseButtonDblClick, X, Y, Button, QtButton(Button));
        if (W)
            Mouse(Control, QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
    }
}

void SendMouseMove(TControl* Control, int X, int Y, TShiftState Shift)
{
    Qt::MouseButtons Held;
    if (Shift.Contains(ssLeft))
        Held |= Qt::LeftButton;
    if (Shift.Contains(ssRight))
        Held |= Qt::RightButton;
    Mouse(Control, QEvent::MouseMove, X, Y, mbLeft, Held);
}

void SendMouseDown(TControl* Control, int X, int Y, TMouseButton Button)
{
    Mouse(Control, QEvent::MouseButtonPress, X, Y, Button, QtButton(Button));
}

void SendMouseUp(TControl* Control, int X, int Y, TMouseButton Button)
{
    Mouse(Control, QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
}

void GrabToBitmap(TControl* Control, TBitmap* Bitmap)
{
    QWidget* W = vclqt::WidgetOf(Control);
    Application->ProcessMessages();
    QImage Img = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Bitmap->SetSize(0, 0);
    Bitmap->MutableImageData()->Image = Img;
}

bool GrabToPng(TControl* Control, const std::string& FileName)
{
    QWidget* W = vclqt::WidgetOf(Control);
    Application->ProcessMessages();
    QImage Img = W->grab().toImage();
    return Img.save(QString::fromStdString(Cp1250ToUtf8(FileName)), "PNG");
}

void SendMouseWheel(TControl* Control, int X, int Y, int Delta, TShiftState Shift)
{
    QWidget* W = vclqt::WidgetOf(Control);
    if (!W)
        return;
    QPointF P(X, Y);
    QWheelEvent E(P, W->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, vclqt::ModifiersOf(Shift),
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(W, &E);
}
