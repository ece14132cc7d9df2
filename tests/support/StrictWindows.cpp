// Linked into every test program that can show a window: a message box,
// modal form or file dialog that the test did not script an answer for fails
// the test that raised it, with the window's text, instead of quietly taking
// its default. An answer scripted but never asked for fails its test too:
// the window it stood for did not come, and left over it would answer the
// next test's windows. Each test starts with no window shown. A form shown
// with a text its layout cuts (a label, caption, column title wider than its
// room) fails the test that showed it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

// Texts cut on purpose, by window and control.
struct TCutAllowed {
    const char* Window;
    const char* Control;
};
const TCutAllowed CutsAllowed[] = {
    // A ticked box that cannot change narrows to its square; a label beside it shows the caption.
    {"TFmHLVFormularzHarmWpisu", "CbZakupu"},
    {"TFmHLVFormularzHarmWpisu", "CbSprzedazy"},
    // More buttons than a 1280-pixel screen holds; the bar's help pop-up lists them all.
    {"TFmHLVWykazTowarow", "StatBar"},
    // Its panels keep the widths the user stored, however narrow; the product column takes what is left.
    {"TFmHLVEdytorZestawuGastro", "HTowary"},
    {"TFmHLVEdytorZestawuGastro", "LblROpis"},
};

bool CutAllowed(const TCutText& Cut)
{
    for (const TCutAllowed& A : CutsAllowed)
        if (Cut.Window == A.Window && Cut.Control == A.Control) return true;
    return false;
}

class TStrictWindows : public ::testing::Environment {
public:
    void SetUp() override
    {
        Application->Strict = true;
        Application->OnUnanswered = [](const std::string& What) { ADD_FAILURE() << Cp1250ToUtf8(What); };
        CheckTextsOnShow([](const TCutText& Cut) {
            if (!CutAllowed(Cut)) ADD_FAILURE() << "Text cut: " << Cp1250ToUtf8(Cut.Describe());
        });
    }
};

// Each test reads the windows it showed, as in a process of its own: the
// tests of a folder share a program, which may run several in one process.
class TWindowsOfEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Application->MessageBoxes.clear();
        Application->ModalForms.clear();
    }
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

// The windows are laid out for a desktop of 1280 x 1024 (the document list
// alone is 1060 wide); the offscreen platform's own screen is 800 x 600.
[[maybe_unused]] const bool DesktopScreen = [] {
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    const bool Offscreen = Platform ? std::string(Platform) == "offscreen"
                                    : !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (Offscreen)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" HLV_FIXTURES_DIR "/offscreen-screen.json", 1);
    return true;
}();

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TStrictWindows);

[[maybe_unused]] const bool ListenerAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWindowsOfEachTest);
    return true;
}();

}  // namespace
