/*
 * Tests the operation status window. The given filler is called once when the window opens and
 * again on each F8, and Esc closes the window. The global window pointer is reset after closing,
 * and also after a failing first fill. A second opening reuses the width left from the first, read
 * through the temporary user registry.
 */
#include "backoffice/devices/Fhlvsusk.h"

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

using namespace hlvtest;

namespace {

struct StatusOperacji : ::testing::Test {
  TempDir Dir;
  StatusOperacji() { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1); }
  ~StatusOperacji() override { unsetenv("HLV_REGISTRY_USER"); }
};

TEST_F(StatusOperacji, F8ProducesTheTextAgainAndEscCloses) {
  int Wywolan = 0;
  TObject* Nadawca = nullptr;
  std::vector<std::string> Teksty;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVStatusListyUrzadzenKolv>(F);
    // While shown, the window is reachable through the global FmHLVStatusListyUrzadzenKolv.
    EXPECT_EQ(FmHLVStatusListyUrzadzenKolv, Okno);
    EXPECT_EQ(Okno->Caption(), "Ostatnie operacje bazodanowe");
    Teksty.push_back(Okno->MemStatus->Lines()->Text());
    SendKey(Okno, VK_F8);
    Teksty.push_back(Okno->MemStatus->Lines()->Text());
    // The width set here, 420, is the one the second opening expects.
    Okno->SetWidth(420);
    Okno->SetHeight(260);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(Okno, "Fhlvsusk_StatusOperacji.png"));
    SendKey(Okno, VK_ESCAPE);
    return 0;
  });
  PokazStatusOperacji("Ostatnie operacje bazodanowe", [&](TObject* S, std::string& T) {
    Nadawca = S;
    ++Wywolan;
    // The call count ends the text so the two fills can be told apart; the memo's text gains a
    // trailing CR LF.
    T = "select * from Kasa\r\nupdate Kasa set Aktywny = 0 -- " + std::to_string(Wywolan);
  });
  EXPECT_EQ(Wywolan, 2);
  EXPECT_NE(Nadawca, nullptr);
  EXPECT_EQ(FmHLVStatusListyUrzadzenKolv, nullptr);
  ASSERT_EQ(Teksty.size(), 2u);
  EXPECT_EQ(Teksty[0], "select * from Kasa\r\nupdate Kasa set Aktywny = 0 -- 1\r\n");
  EXPECT_EQ(Teksty[1], "select * from Kasa\r\nupdate Kasa set Aktywny = 0 -- 2\r\n");

  // The size the user left is used the next time.
  int Szerokosc = 0;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    Szerokosc = F->Width();
    EXPECT_EQ(hlvtest::WindowAs<TFmHLVStatusListyUrzadzenKolv>(F)->MemStatus->GetText(), "");
    SendKey(static_cast<TWinControl*>(F), VK_F8);
    return 0;
  });
  // With no filler the memo stays empty, and F8 has nothing to call.
  PokazStatusOperacji("Status", nullptr);
  EXPECT_EQ(Szerokosc, 420);
}

TEST_F(StatusOperacji, AFailingFirstFillFreesTheWindow) {
  // The exception from the first fill reaches the caller, and the window pointer is still reset.
  EXPECT_THROW(PokazStatusOperacji("x", [](TObject*, std::string&) { throw Exception("Brak danych"); }), Exception);
  EXPECT_EQ(FmHLVStatusListyUrzadzenKolv, nullptr);
}

}  // namespace
