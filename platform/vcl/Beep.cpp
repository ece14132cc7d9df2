#include "platform/vcl/Beep.h"

#include "platform/vcl/private/QtPeer.h"

std::function<void()> OnBeep;

void Beep()
{
    if (OnBeep) {
        OnBeep();
        return;
    }
    vclqt::EnsureApplication();
    QApplication::beep();
}
