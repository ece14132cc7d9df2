// The cloning parameter window: the loss typed, rounded to 2 decimals and
// cut to a whole number; a bad text refused; cancel keeps the caller's value.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/ZmianyGrupoweTestUtil.h"
#include "tests/support/TestEnv.h"

using hlvtest::RekaKarty;

namespace {

// Both registry roots point into the temporary directory, so the window's stored settings stay
// inside this test.
struct Klonowanie : ::testing::Test {
  hlvtest::TempDir Dir;
  Klonowanie() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
  }
};

TEST_F(Klonowanie, TheLossIsRoundedThenCutToAWholeNumber) {
  struct {
    const char* Tekst;
    int Strata;
  } Przypadki[] = {{"7,5", 7},   {"12.999", 13}, {"12.994", 12}, {"12.75", 12},
                   {"-3.5", -3}, {" 25 ", 25},   {"-0.995", -1}, {"-0.994", 0}};
  // The value is rounded to 2 decimals and then cut toward zero: "12.994" gives 12.99 and then 12,
  // "12.999" gives 13.00 and then 13, "-0.995" gives -1.00 and then -1, and "-0.994" gives -0.99
  // and then 0.
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Tekst);
    // The callback runs while KlonowanieTowarow below shows the window; 14 is the product count it
    // was given.
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Klonowanie towarów");
      EXPECT_EQ(K.Tekst("LblTowarow"), "14");
      EXPECT_EQ(K.Tekst("EdProcent"), "0");
      K.Wpisz("EdProcent", P.Tekst);
      K.Klik("OK");
    });
    int Strata = 0;
    EXPECT_TRUE(hlvtest::KlonowanieTowarow(Strata, 14));
    EXPECT_EQ(Strata, P.Strata);
  }
}

TEST_F(Klonowanie, ABadTextIsRefusedAndTheWindowStays) {
  for (const char* Tekst : {"", "abc", "1.2.3"}) {
    SCOPED_TRACE(Tekst);
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_EQ(K.Tekst("EdProcent"), "5");
      K.Okno();
      // One answer is queued for the error box that the refused text raises before EAbort
      // propagates.
      hlvtest::AnswerMessageBox(1);
      EXPECT_THROW(
          {
            K.Aktywuj("EdProcent");
            K.Wpisz("EdProcent", Tekst);
          },
          EAbort);
      EXPECT_EQ(hlvtest::LastMessageBoxText(), "Błędna wartość straty.");
      EXPECT_EQ(hlvtest::TytulKomunikatu(), "Błędna wartość");
      EXPECT_EQ(K.Tekst("EdProcent"), "5");
      // After the refusal the window is still open with 5; only the later OK closes it, with modal
      // result 1.
      EXPECT_EQ(K.ModalResult(), 0);
      K.Klik("OK");
      EXPECT_EQ(K.ModalResult(), 1);
    });
    // The value the caller passes in is the one the window starts with, and an OK on an unchanged
    // 5 hands back 5.
    int Strata = 5;
    EXPECT_TRUE(hlvtest::KlonowanieTowarow(Strata, 2));
    EXPECT_EQ(Strata, 5);
  }
}

TEST_F(Klonowanie, CancelKeepsTheCallersLoss) {
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wpisz("EdProcent", "40");
    K.Klik("Anuluj");
  });
  int Strata = 3;
  // Cancel returns false and does not touch the caller's 3, even though 40 was typed.
  EXPECT_FALSE(hlvtest::KlonowanieTowarow(Strata, 2));
  EXPECT_EQ(Strata, 3);
}

}  // namespace
