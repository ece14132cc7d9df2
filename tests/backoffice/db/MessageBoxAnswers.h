#pragma once
// Message-box answers for tests that also include the ODBC headers, whose
// HWND clashes with the window layer's.
#include <cstddef>
#include <string>
#include <vector>

namespace hlvtest {

// The next message box gets this answer (IDOK = 1, IDYES = 6, IDNO = 7 ...).
void AnswerMessageBox(int Answer);
// How many message boxes were shown, and the text of the last one.
size_t MessageBoxCount();
std::string LastMessageBoxText();
// The next modal form closes at once (as by its close box); its caption is
// added to Captions.
void AnswerModalForm(std::vector<std::string>* Captions);

}  // namespace hlvtest
