#pragma once
// Message-box answers for tests that also include the ODBC headers, whose
// HWND clashes with the window layer's.
#include <cstddef>
#include <string>

namespace hlvtest {

// The next message box gets this answer (IDOK = 1, IDYES = 6, IDNO = 7 ...).
void AnswerMessageBox(int Answer);
// How many message boxes were shown, and the text of the last one.
size_t MessageBoxCount();
std::string LastMessageBoxText();

}  // namespace hlvtest
