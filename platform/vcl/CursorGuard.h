#pragma once
// The screen's cursor for the span of a scope.

#include "platform/vcl/Forms.h"

// Sets the screen's cursor for a scope and puts back the one it found however
// the scope ends; without a screen (a console run) there is nothing to set.
class TCursorGuard {
public:
    explicit TCursorGuard(TCursor Value = crHourGlass) : FActive(Screen != nullptr)
    {
        if (!FActive)
            return;
        FPrevious = Screen->Cursor();
        Screen->SetCursor(Value);
    }
    ~TCursorGuard()
    {
        if (FActive)
            Screen->SetCursor(FPrevious);
    }
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    bool FActive;
    TCursor FPrevious = crDefault;
};
