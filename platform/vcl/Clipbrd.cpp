#include "platform/vcl/Clipbrd.h"

#include <QtGui/QClipboard>

#include "platform/vcl/private/QtPeer.h"

std::string TClipboard::AsText() const
{
    vclqt::EnsureApplication();
    return vclqt::FromQ(QGuiApplication::clipboard()->text());
}

void TClipboard::SetAsText(const std::string& Text)
{
    vclqt::EnsureApplication();
    QGuiApplication::clipboard()->setText(vclqt::ToQ(Text));
}

bool TClipboard::HasFormat(UINT Format) const
{
    vclqt::EnsureApplication();
    return Format == CF_TEXT && !QGuiApplication::clipboard()->text().isEmpty();
}

void TClipboard::Clear()
{
    vclqt::EnsureApplication();
    QGuiApplication::clipboard()->clear();
}

TClipboard* Clipboard()
{
    static TClipboard C;
    return &C;
}
