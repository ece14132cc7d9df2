/*
 * Tests the dialog that picks the kind of a new device. Each test points the user registry at a
 * temporary folder. It queues one answer for the modal dialog through Odpowiedz, which refreshes
 * the dialog, records its selection and OK button, then runs the given hand. It then calls
 * WybierzRodzajNowegoUrzadzenia with a kind that goes in and comes back out.
 */
#include "backoffice/devices/Fhlvnurz.h"

#include <gtest/gtest.h>

#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

using namespace hlvtest;

namespace {

struct NoweUrzadzenie : ::testing::Test {
  TempDir Dir;
  // The variable is set before any dialog opens and removed in the destructor, so each test keeps
  // its own registry.
  NoweUrzadzenie() { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1); }
  ~NoweUrzadzenie() override { unsetenv("HLV_REGISTRY_USER"); }
};

// What the dialog showed on opening, and its answer.
struct TWidok {
  uint8_t Zaznaczony = 0;
  bool OkWlaczony = false;
  std::string SkrotOk;
};

void Odpowiedz(TWidok& widok, std::function<void(TFmHLVNoweUrzadzenie*)> reka) {
  hlvtest::AnswerModal([&widok, reka](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVNoweUrzadzenie>(F);
    Okno->OdswiezStan();
    widok.Zaznaczony = Okno->WybranyRodzaj();
    TMStatusButton* OK = Okno->StatBar->FindButton("OK");
    widok.OkWlaczony = OK->Enabled();
    widok.SkrotOk = OK->ShortCutText();
    reka(Okno);
    // Returning 0 leaves the modal result to what the hand did to the dialog.
    return 0;
  });
}

TEST_F(NoweUrzadzenie, TheDialogOpensOnTheKindAndReturnsTheChosenOne) {
  struct {
    uint8_t Rodzaj, Pokazany;
  } Przypadki[] = {{1, 2}, {3, 2}, {0, 2}, {2, 2}, {4, 4}, {5, 5}, {6, 6}};
  for (auto& P : Przypadki) {
    TWidok Widok;
    Odpowiedz(Widok, [](TFmHLVNoweUrzadzenie* O) { SendKey(O, VK_F2); });
    uint8_t Rodzaj = P.Rodzaj;
    EXPECT_TRUE(WybierzRodzajNowegoUrzadzenia(Rodzaj)) << int(P.Rodzaj);
    EXPECT_EQ(Widok.Zaznaczony, P.Pokazany) << int(P.Rodzaj);
    EXPECT_EQ(Rodzaj, P.Pokazany);
    EXPECT_TRUE(Widok.OkWlaczony);
    EXPECT_EQ(Widok.SkrotOk, "F2, Enter");
  }
}

TEST_F(NoweUrzadzenie, EnterOnAChosenButtonConfirmsAndEscCancels) {
  TWidok Widok;
  Odpowiedz(Widok, [](TFmHLVNoweUrzadzenie* O) {
    ClickControl(O->RbLicznik);
    O->RbLicznik->SetFocus();
    SendKey(O->RbLicznik, VK_RETURN);
  });
  // The dialog opens on kind 6, but choosing the counter and pressing Enter returns 5.
  uint8_t Rodzaj = 6;
  EXPECT_TRUE(WybierzRodzajNowegoUrzadzenia(Rodzaj));
  EXPECT_EQ(Widok.Zaznaczony, 6);
  EXPECT_EQ(Rodzaj, 5);

  Odpowiedz(Widok, [](TFmHLVNoweUrzadzenie* O) {
    ClickControl(O->RbSprawdzarka);
    SendKey(O, VK_ESCAPE);
  });
  Rodzaj = 1;
  EXPECT_FALSE(WybierzRodzajNowegoUrzadzenia(Rodzaj));
  EXPECT_EQ(Rodzaj, 2) << "a cancelled dialog leaves the corrected kind";
}

TEST_F(NoweUrzadzenie, WithNothingChosenOkIsOffAndConfirmsNothing) {
  TWidok Widok;
  bool Wlaczony = true;
  std::string Skrot = "?";
  Odpowiedz(Widok, [&](TFmHLVNoweUrzadzenie* O) {
    // Unchecking the selected button leaves nothing chosen, so OK is off with no shortcut and F2
    // returns false.
    O->RbWaga->SetChecked(false);
    O->OdswiezStan();
    TMStatusButton* OK = O->StatBar->FindButton("OK");
    Wlaczony = OK->Enabled();
    Skrot = OK->ShortCutText();
    SendKey(O, VK_F2);
  });
  uint8_t Rodzaj = 2;
  EXPECT_FALSE(WybierzRodzajNowegoUrzadzenia(Rodzaj));
  EXPECT_FALSE(Wlaczony);
  EXPECT_EQ(Skrot, "");
  TRegistry R;
  // The dialog's placement ends up under its own key in the temporary user registry.
  EXPECT_TRUE(R.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\NoweUrzadzenie"))
      << "the placement is kept between uses";
}

}  // namespace
