/*
 * Tests the printer settings dialog TFmMPrintCfg and ModalPrintCfgDialog. The margin edits filter
 * what is typed, OK writes the settings to the TMPrinter and to the registry, and Cancel stores
 * nothing. The fixture points HLV_REGISTRY_USER at a temporary directory, so Stored only sees keys
 * written during the current test. AnswerModal queues scripted answers that play the user's part
 * once the dialog is shown modally.
 */
#include "library/print/Fmpcfg.h"

#include <gtest/gtest.h>

#include "library/core/Qelerror.h"
#include "library/print/Mprinter.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Printers.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace
{

class SettingsDialog : public ::testing::Test
{
protected:
  hlvtest::TempDir Dir;
  TMPrinter P{nullptr};
  void SetUp() override
  {
    // Each test gets its own registry under its temporary directory, so no test can see a key
    // written by another; the final 1 overwrites any value left in the environment.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry").c_str(), 1);
    // Fixes EMException::Language before every test so any language-dependent text is the same
    // whatever ran earlier.
    EMException::Language = 0;
  }
  void TearDown() override { unsetenv("HLV_REGISTRY_USER"); }
  bool Stored()
  {
    TRegistry reg(KEY_READ);
    // The config key exists only if the dialog wrote it, so opening it read-only is the test's
    // sign that something was stored.
    return reg.OpenKeyReadOnly("Software\\Dravik\\Do5Dadid\\RunTime\\Config");
  }
};

TEST_F(SettingsDialog, MarginEditsKeepDigitsAndThePairUnder100)
{
  TFmMPrintCfg form(nullptr);
  form.EdMargR->SetText("10");
  // Only digits survive: "7a" becomes "7".
  form.EdMargL->SetText("7a");
  EXPECT_EQ(form.EdMargL->GetText(), "7");
  // The left and right margins together must stay under 100: with the left at 95, the right falls
  // from 10 to 4, giving 99.
  form.EdMargL->SetText("95");
  EXPECT_EQ(form.EdMargL->GetText(), "95");
  EXPECT_EQ(form.EdMargR->GetText(), "4");
  // Text with no digits at all turns into "0", not an empty edit.
  form.EdMargB->SetText("x");
  EXPECT_EQ(form.EdMargB->GetText(), "0");
}

TEST_F(SettingsDialog, OkStoresTheSettingsAndTheClampedScrollStep)
{
  // A step of 9 is above what the track bar allows; the dialog shows 4, and OK stores that clamped
  // 4 in P.
  P.SetScrollDiv(9);
  hlvtest::AnswerModal([](TCustomForm *f) {
    auto *d = hlvtest::WindowAs<TFmMPrintCfg>(f);
    EXPECT_EQ(d->TbDiv->Position(), 4);
    // The driver combo lists one entry per printer known to Printer().
    EXPECT_EQ(d->CbDriver->Items()->Count(), static_cast<int>(Printer()->Printers().size()));
    EXPECT_EQ(d->ActiveControl(), d->CbDriver);
    d->EdMargT->SetText("12");
    return mrOk;
  });
  EXPECT_TRUE(ModalPrintCfgDialog(&P));
  EXPECT_EQ(P.ScrollDiv(), 4);
  EXPECT_EQ(P.DeadMarginTop(), 12);
  ASSERT_TRUE(Stored());
  // A fresh printer reading the configuration proves the values reached the registry and not only
  // P.
  TMPrinter q(nullptr);
  q.ReadConfig();
  EXPECT_EQ(q.DeadMarginTop(), 12);
  EXPECT_EQ(q.ScrollDiv(), 4);
}

TEST_F(SettingsDialog, CancelAfterMoreReportsTheChangeButStoresNothing)
{
  hlvtest::AnswerModal([](TCustomForm *f) {
    auto *d = hlvtest::WindowAs<TFmMPrintCfg>(f);
    d->EdMargT->SetText("30");
    // Answers the printer setup dialog that the More button opens, confirming it.
    Application->DialogAnswers.push_back([](TCommonDialog *dialog) {
      EXPECT_NE(dynamic_cast<TPrinterSetupDialog *>(dialog), nullptr);
      return true;
    });
    // Once the setup dialog is confirmed, the call below reports a change even though the form
    // itself is cancelled; the margin of 30 is dropped and the key is never written.
    d->BtnMoreClick(d->SbMore);
    return mrCancel;
  });
  EXPECT_TRUE(ModalPrintCfgDialog(&P));
  EXPECT_EQ(P.DeadMarginTop(), 1);
  EXPECT_FALSE(Stored());
  hlvtest::AnswerModal([](TCustomForm *) { return mrCancel; });
  // A plain Cancel with no setup dialog reports no change.
  EXPECT_FALSE(ModalPrintCfgDialog(&P));
  // Without a printer object the driver choice is off and the left margin has the focus.
  auto held = SetPrinter(nullptr);
  hlvtest::AnswerModal([](TCustomForm *f) {
    auto *d = hlvtest::WindowAs<TFmMPrintCfg>(f);
    EXPECT_FALSE(d->CbDriver->Enabled());
    EXPECT_FALSE(d->SbMore->Enabled());
    EXPECT_EQ(d->ActiveControl(), d->EdMargL);
    return mrCancel;
  });
  EXPECT_FALSE(ModalPrintCfgDialog(&P));
  // Puts the held printer back so later tests find it.
  SetPrinter(std::move(held));
}

} // namespace
