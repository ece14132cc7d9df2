/*
 * Tests the first-password dialog through PodajHaslo: a scripted modal answer drives the shown
 * window, records its texts and presses its buttons, and the test then checks the returned flag
 * and password. The registry user root is redirected to a temporary folder for each test.
 */
#include "backoffice/framework/Fhlv1has.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

struct PierwszeHaslo : ::testing::Test {
  hlvtest::TempDir Dir;
  hlvtest::EnvOverride Uzytkownik{"HLV_REGISTRY_USER", Dir.Path() + "/user"};
  // Answers whether the status-bar handler took the named button.
  static bool Klik(TFmHLVPierwszeHaslo* O, const char* Nazwa) {
    bool Handled = false;
    O->StatBarButtonClick(O, O->StatBar->FindButton(Nazwa), Handled);
    return Handled;
  }
  static void Okno(std::function<void(TFmHLVPierwszeHaslo*)> Praca) {
    // Runs when the dialog is shown modally; returning 0 leaves closing to the buttons pressed
    // inside Praca.
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      Praca(hlvtest::WindowAs<TFmHLVPierwszeHaslo>(F));
      return 0;
    });
  }
  static bool OK(TFmHLVPierwszeHaslo* O) { return O->StatBar->FindButton("OK")->Enabled(); }
};

TEST_F(PierwszeHaslo, OKOnlyForEqualTextsAndThePasswordComesBackTrimmed) {
  std::string Haslo = "stare";
  std::string Tytul, Etykieta;
  Okno([&](TFmHLVPierwszeHaslo* O) {
    Tytul = O->Caption();
    Etykieta = O->LblHaslo1->Caption();
    EXPECT_TRUE(OK(O));  // two empty edits are equal
    O->SetActiveControl(O->EdHaslo1);
    O->EdHaslo1->SetText(" Tajne ");
    EXPECT_FALSE(OK(O));  // each keystroke refreshes the buttons
    O->SetActiveControl(O->EdHaslo2);
    EXPECT_EQ(O->StatBar->FindButton("OK")->ShortCutText(), "F2, Enter");
    O->EdHaslo2->SetText(" tajne ");
    EXPECT_FALSE(OK(O));  // letter case counts
    // Enter in the second edit with different texts stays there.
    EXPECT_TRUE(Klik(O, "Enter"));
    EXPECT_EQ(O->ModalResult(), 0);
    EXPECT_EQ(O->ActiveControl(), O->EdHaslo2);
    O->EdHaslo2->SetText(" Tajne ");
    EXPECT_TRUE(OK(O));
    EXPECT_TRUE(Klik(O, "Enter"));
  });
  // The second argument true gives the title "Podaj nowe hasło"; false gives "Podaj hasło dla
  // nowego użytkownika", as the next test shows.
  EXPECT_TRUE(PodajHaslo(&Haslo, true));
  // Surrounding spaces are trimmed but letter case is kept.
  EXPECT_EQ(Haslo, "Tajne");
  EXPECT_EQ(Tytul, "Podaj nowe hasło");
  EXPECT_EQ(Etykieta, "Hasło");
}

TEST_F(PierwszeHaslo, CancelLeavesTheCallersTextAndEnterInTheFirstEditMovesOn) {
  std::string Haslo = "stare";
  std::string Tytul;
  Okno([&](TFmHLVPierwszeHaslo* O) {
    Tytul = O->Caption();
    O->SetActiveControl(O->EdHaslo1);
    O->EdHaslo1->SetText("abc");
    EXPECT_TRUE(Klik(O, "Enter"));
    EXPECT_EQ(O->ActiveControl(), O->EdHaslo2);
    EXPECT_EQ(O->StatBar->FindButton("OK")->ShortCutText(), "F2, Enter");
    EXPECT_TRUE(Klik(O, "Anuluj"));
  });
  // Cancel answers false and leaves the caller's text as it was.
  EXPECT_FALSE(PodajHaslo(&Haslo, false));
  EXPECT_EQ(Haslo, "stare");
  EXPECT_EQ(Tytul, "Podaj hasło dla nowego użytkownika");
}

}  // namespace
