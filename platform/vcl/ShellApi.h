#pragma once
// The notification-area (tray) icon, in the platform's add / modify / delete
// model. Clicks on the icon come back as the callback message posted to the
// window, with the icon's id in WParam and the mouse message in LParam.

#include <cstdint>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"

using DWORD = uint32_t;

constexpr DWORD NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1, NIF_ICON = 0x2, NIF_TIP = 0x4;

struct NOTIFYICONDATA {
    DWORD cbSize = sizeof(NOTIFYICONDATA);
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = nullptr;
    char szTip[128] = {0};  // CP1250, at most 127 characters and a terminator
};

// False when the desktop has no tray (the offscreen platform), when adding an
// icon that exists, or changing or deleting one that does not.
bool Shell_NotifyIcon(DWORD Message, NOTIFYICONDATA* Data);

// What the tray shows (for tests): whether the icon exists, and its tip.
bool TrayIconExists(HWND Wnd, UINT Id);
std::string TrayIconTip(HWND Wnd, UINT Id);
// The picture the icon shows now; false (and an empty bitmap) when there is none.
bool TrayIconImage(HWND Wnd, UINT Id, TBitmap* Bitmap);
// The user's mouse action on the icon: posts the callback message as the platform does.
bool ClickTrayIcon(HWND Wnd, UINT Id, UINT MouseMessage);
