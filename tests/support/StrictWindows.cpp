// Linked into every test program that can show a window: a message box,
// modal form or file dialog that the test did not script an answer for fails
// the test that raised it, with the window's text, instead of quietly taking
// its default.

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

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TStrictWindows);

}  // namespace
