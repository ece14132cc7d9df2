#pragma once
// Driving the log-in window from tests that also include the ODBC headers,
// whose HWND clashes with the window layer's.
#include <string>
#include <utility>
#include <vector>

namespace hlvtest {

// The next modal form is the log-in window: for each (identifier, password)
// it types what the enabled fields take and presses Enter in the password
// field, until the window closes; then Esc. Its caption and what the fields
// showed when it opened (connection list, identifier, password) go to Seen;
// with Png the window is grabbed to that file first.
struct LoginWindowSeen {
  std::string Caption, Connection, Identifier, Password;
  bool IdentifierEnabled = false, PasswordEnabled = false;
  // Whether each field is drawn as a disabled one (on the face colour) or
  // as one that takes input (on the window colour), away from its text.
  bool IdentifierLooksDisabled = false, PasswordLooksDisabled = false;
  bool IdentifierLooksEnabled = false, PasswordLooksEnabled = false;
};
void AnswerLoginWindow(std::vector<std::pair<std::string, std::string>> Attempts, LoginWindowSeen* Seen = nullptr,
                       const std::string& Png = std::string());

// The next modal form is the password-change window: types the three
// passwords and presses Enter in the repeat field; when that does not close
// it, Esc. Whether "OK" was enabled then goes to OkEnabled.
void AnswerPasswordChangeWindow(const std::string& Old, const std::string& New, const std::string& Repeat,
                                bool* OkEnabled = nullptr);

// The next modal form is the password check before a service operation:
// types each password and presses F2 until the window closes, then Esc (an
// empty list: Esc at once). How many attempts were typed goes to Typed; with
// Png the window is grabbed to that file first.
void AnswerServicePasswordWindow(std::vector<std::string> Passwords, int* Typed = nullptr,
                                 const std::string& Png = std::string());

// Errors the layer shows go to Codes instead of the screen: the database
// layer's code, -1 for any other error.
void CollectShownErrors(std::vector<int>* Codes);
void StopCollectingShownErrors();

}  // namespace hlvtest
