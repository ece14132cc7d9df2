#pragma once
// Driving the structure check's upgrade windows from tests that also include
// the ODBC headers, whose HWND clashes with the window layer's.
#include <functional>
#include <string>
#include <vector>

namespace hlvtest {

// The next modal form is the database layer's progress window: it runs
// until its job ends, the windows the job shows taking the answers queued
// after this one.
void LetProgressWindowRun();

// What an upgrade window showed when it opened, and how many modal windows
// were open then, itself included.
struct UpgradeWindowSeen {
  std::string Caption, Connection, Line2, Line3, Program;
  int ModalLevel = 0;
};

// The next modal form is an upgrade window: its texts go to Seen, Before
// runs, then each key ("F3", "F5", "Esc") is pressed on it while it stays
// open; Esc closes it when the keys did not.
void AnswerUpgradeWindow(std::vector<std::string> Keys, UpgradeWindowSeen* Seen = nullptr,
                         std::function<void()> Before = nullptr);

}  // namespace hlvtest
