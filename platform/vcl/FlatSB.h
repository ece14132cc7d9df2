#pragma once
// Flat scroll bars: a custom-drawn control's own two scroll bars with a look
// the program chooses per direction (regular, flat or hot-tracking; arrow
// size, thumb size, thickness and background colour), as the platform's
// common controls offer it.

#include <cstdint>
#include <functional>

#include "platform/vcl/Messages.h"

// The properties, each of one bar.
constexpr UINT WSB_PROP_CYVSCROLL = 0x1,  // vertical bar: arrow-button height
    WSB_PROP_CXHSCROLL = 0x2,              // horizontal bar: arrow-button width
    WSB_PROP_CYHSCROLL = 0x4,              // horizontal bar: thickness
    WSB_PROP_CXVSCROLL = 0x8,              // vertical bar: thickness
    WSB_PROP_CXHTHUMB = 0x10,              // horizontal bar: least thumb width
    WSB_PROP_CYVTHUMB = 0x20,              // vertical bar: least thumb height
    WSB_PROP_VBKGCOLOR = 0x40,             // vertical bar: background (an RGB colour)
    WSB_PROP_HBKGCOLOR = 0x80,             // horizontal bar: background
    WSB_PROP_VSTYLE = 0x100,               // vertical bar: FSB_ mode
    WSB_PROP_HSTYLE = 0x200;               // horizontal bar: FSB_ mode
// Regular: raised arrows and thumb. Encarta: flat, no bevel. Flat: flat, and
// the part under the mouse is highlighted.
constexpr int FSB_REGULAR_MODE = 0, FSB_ENCARTA_MODE = 1, FSB_FLAT_MODE = 2;

// Switches the window's own scroll bars (a custom control's) to flat ones,
// regular, system-sized and in the scroll-bar colour until set otherwise.
// False when the window is gone or has no scroll bars of its own. Again on a
// window already switched: true, the look kept.
bool InitializeFlatSB(HWND Wnd);
// Back to the platform's scroll bars.
void UninitializeFlatSB(HWND Wnd);
// Sets a property (one WSB_PROP_ value). A size of 0 or less is the system size. With Redraw the bar shows
// it at once; without, with its next painting. False when the window has no
// flat scroll bars or Index names no property.
bool FlatSB_SetScrollProp(HWND Wnd, UINT Index, intptr_t NewValue, bool Redraw);
// The value of one property as set (0: the system size). False as above.
bool FlatSB_GetScrollProp(HWND Wnd, UINT Index, int* Value);

// Sees every property set on any window, in order, before it takes effect
// (traces and tests); null to stop.
using TFlatSBPropHook = std::function<void(HWND Wnd, UINT Index, intptr_t Value, bool Redraw)>;
void SetFlatSBPropHook(TFlatSBPropHook Hook);
