/*
 * Tests the dialog that sets the VAT rate change date, by answering its modal window in script and
 * by driving a directly built instance. The first test checks the opening state (switched off,
 * default date, picker disabled), then covers picking a date, switching off and cancelling. It
 * reaches the dialog both through the registered service and through WybierzDateZmianyStawekVAT.
 * The second test checks which control focus moves to on forward and backward steps.
 */
#include "backoffice/dictionaries/articles/Fhlvdzsv.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Finds the status bar button by its caption and runs the bar's click handler; returns the handled
// flag it sets.
bool Klik(TFmHLVWDDlgBase* D, const char* Przycisk) {
  bool H = false;
  D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton(Przycisk), H);
  return H;
}

struct DataZmianyStawek : ::testing::Test {
  hlvtest::TempDir Dir;
  std::unique_ptr<hlvtest::BazaDlaOkien> Baza;
  DataZmianyStawek() {
    // Set before Baza is built and cleared only after it is released, so Baza exists only while
    // the variable points into Dir.
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    Baza = std::make_unique<hlvtest::BazaDlaOkien>();
  }
  ~DataZmianyStawek() override {
    Baza.reset();
    unsetenv("HLV_REGISTRY_USER");
  }
};

TEST_F(DataZmianyStawek, OffOpensOnTheDefaultDateAndOnGivesThePickedDate) {
  ASSERT_TRUE(HLVCzyZarejestrowanaUsluga<THLVUslugiSlownikowWykazow>());
  TDateTime Data = 0;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVDataZmianyStawekVAT*>(F);
    EXPECT_NE(D, nullptr);
    // A null cast returns mrCancel so the dialog closes instead of being dereferenced.
    if (!D) return int(mrCancel);
    EXPECT_TRUE(D->RbOFF->Checked());
    EXPECT_EQ(D->DtpData->Date(), EncodeDate(2011, 1, 1));
    EXPECT_FALSE(D->DtpData->Enabled());
    D->Show();
    EXPECT_TRUE(GrabToPng(D, "artgrp-png/data_zmiany_stawek_wylaczona.png"));
    D->RbON->SetChecked(true);
    EXPECT_TRUE(D->DtpData->Enabled());
    D->DtpData->SetDate(EncodeDate(2026, 12, 1));
    D->KontrolkaDoDanych(D->DtpData);
    EXPECT_TRUE(GrabToPng(D, "artgrp-png/data_zmiany_stawek.png"));
    Klik(D, "OK");
    return D->ModalResult();
  });
  EXPECT_TRUE(HLVUsluga<THLVUslugiSlownikowWykazow>().EdytujDateZmianyStawekVAT(Baza->Wykazy(), Data));
  EXPECT_EQ(Data, EncodeDate(2026, 12, 1));
  // Switched off: 0; cancelled: left as it was.
  hlvtest::AnswerModal([&](TCustomForm* F) {
    // The dialog reopens with the date picked in the first round: RbON checked and 2026-12-01
    // shown.
    auto* D = hlvtest::WindowAs<TFmHLVDataZmianyStawekVAT>(F);
    EXPECT_TRUE(D->RbON->Checked());
    EXPECT_EQ(D->DtpData->Date(), EncodeDate(2026, 12, 1));
    D->RbOFF->SetChecked(true);
    Klik(D, "OK");
    return D->ModalResult();
  });
  EXPECT_TRUE(WybierzDateZmianyStawekVAT(Baza->Wykazy(), Data));
  EXPECT_EQ(Data, 0);
  // A non-zero date before the cancel round shows that Anuluj leaves it unchanged.
  Data = EncodeDate(2026, 12, 1);
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = hlvtest::WindowAs<TFmHLVDataZmianyStawekVAT>(F);
    D->RbOFF->SetChecked(true);
    Klik(D, "Anuluj");
    return D->ModalResult();
  });
  EXPECT_FALSE(WybierzDateZmianyStawekVAT(Baza->Wykazy(), Data));
  EXPECT_EQ(Data, EncodeDate(2026, 12, 1));
}

TEST_F(DataZmianyStawek, NavigationKeysMoveOnlyBetweenTheTwoChoices) {
  TFmHLVDataZmianyStawekVAT D(nullptr, 0, Baza->Wykazy());
  // Controls are filled and shown before activation, as the modal path would do.
  D.DaneDoKontrolek();
  D.Show();
  D.AktywujKontrolke(D.RbOFF);
  EXPECT_TRUE(D.PrzejdzZKontrolki(D.RbOFF, true));
  EXPECT_EQ(D.AktywnaKontrolka(), D.RbON);
  // Forward from RbON, the last choice, keeps focus on RbON.
  EXPECT_TRUE(D.PrzejdzZKontrolki(D.RbON, true));
  EXPECT_EQ(D.AktywnaKontrolka(), D.RbON);
  EXPECT_TRUE(D.PrzejdzZKontrolki(D.RbON, false));
  EXPECT_EQ(D.AktywnaKontrolka(), D.RbOFF);
  EXPECT_TRUE(D.PrzejdzZKontrolki(D.DtpData, false));
}

}  // namespace
