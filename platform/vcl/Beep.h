#pragma once
// The warning beep (MessageBeep). A test may hear it through OnBeep, which
// replaces the sound while set.

#include <functional>

void Beep();
extern std::function<void()> OnBeep;
