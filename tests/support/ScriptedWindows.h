#pragma once
// Scripted answers for the modal windows a test expects. A job that runs
// past its delay shows its wait window on the way (on a busy machine, any
// list's refresh may), and that window refuses to close while its job runs:
// given a scripted answer it would take it, and the next, and leave the
// window the test meant unanswered. Every answer goes through here, so it
// passes such windows over: they run to their own end, as in the program,
// and the answer waits for the window after them.
//
// No window layer header here: a test that includes the ODBC headers can
// use it too.
#include <functional>
#include <typeinfo>

#include "platform/rtl/System.h"

class TCustomForm;

namespace hlvtest {

using ModalAnswer = std::function<int(TCustomForm* Form)>;

// The answer for the next modal window that does not end by itself.
void AnswerModal(ModalAnswer Answer);
// The same, before the answers scripted so far.
void AnswerModalFirst(ModalAnswer Answer);
// The answer for the next modal window whatever it is: for a test of the
// wait window itself (it drives it, or lets it run to its end).
void AnswerWaitWindow(ModalAnswer Answer);

// Fails the test naming the window's class and the one it was taken for, and
// raises, so a window that is not the one expected ends the answer.
[[noreturn]] void WrongWindow(const TObject* Window, const std::type_info& Wanted);

// The window as the class the test expects it to be; a different window
// fails the test (WrongWindow) instead of being dereferenced as null.
template <class T, class Any>
T* WindowAs(Any* Window) {
  if (auto* As = dynamic_cast<T*>(Window)) return As;
  WrongWindow(Window, typeid(T));
}

}  // namespace hlvtest
