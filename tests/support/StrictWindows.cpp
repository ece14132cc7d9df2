// Linked into every test program that can show a window: a message box,
// modal form or file dialog that the test did not script an answer for fails
// the test that raised it, with the window's text, instead of quietly taking
// its default. An answer scripted but never asked for fails its test too:
// the window it stood for did not come, and left over it would answer the
// next test's windows.

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"

namespace {

class TStrictWindows : public ::testing::Environment {
public:
    void SetUp() override
    {
        Application->Strict = true;
        Application->OnUnanswered = [](const std::string& What) { ADD_FAILURE() << Cp1250ToUtf8(What); };
    }
};

class TUnusedAnswers : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const size_t Left = Application->ModalAnswers.size() + Application->MessageBoxAnswers.size() +
                            Application->DialogAnswers.size() + Application->PopupAnswers.size();
        if (Left == 0) return;
        Application->ModalAnswers.clear();
        Application->MessageBoxAnswers.clear();
        Application->DialogAnswers.clear();
        Application->PopupAnswers.clear();
        ADD_FAILURE() << Left << " scripted answer(s) left unused";
    }
};

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TStrictWindows);

[[maybe_unused]] const bool ListenerAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TUnusedAnswers);
    return true;
}();

}  // namespace
