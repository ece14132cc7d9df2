/*
 * Queues scripted answers for modal windows on Application->ModalAnswers. AnswerModal appends and
 * AnswerModalFirst prepends, both wrapped by PastSelfEndingWindows, while AnswerWaitWindow appends
 * the answer unwrapped. WrongWindow reports a window of the wrong type.
 */
#include "tests/support/ScriptedWindows.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace hlvtest {

void AnswerModal(ModalAnswer Answer)
{
    Application->ModalAnswers.push_back(PastSelfEndingWindows(std::move(Answer)));
}

void AnswerModalFirst(ModalAnswer Answer)
{
    Application->ModalAnswers.push_front(PastSelfEndingWindows(std::move(Answer)));
}

void AnswerWaitWindow(ModalAnswer Answer)
{
    Application->ModalAnswers.push_back(std::move(Answer));
}

void WrongWindow(const TObject* Window, const std::type_info& Wanted)
{
    int Status = 0;
    // The demangled name is freed with std::free, and the raw type name is used when demangling
    // fails.
    std::unique_ptr<char, void (*)(void*)> Name(abi::__cxa_demangle(Wanted.name(), nullptr, nullptr, &Status),
                                                std::free);
    const std::string Message = std::string("The window is ") + (Window ? Window->ClassName() : "none") +
                                ", not " + (Name ? Name.get() : Wanted.name());
    // Records the failure, then throws so that control leaves the current answer.
    ADD_FAILURE() << Message;
    throw std::logic_error(Message);
}

}  // namespace hlvtest
