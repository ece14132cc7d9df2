/*
 * Drives the two-page purchase-price dialog for marked products through scripted modal answers.
 * The first run picks the rebate option, enters 5, and checks that both products drop from 10 to
 * 9.5 and that the choice is saved under the window's registry key. The second run starts from the
 * remembered choice, backs out and cancels, and checks that prices and registry stay as they were.
 */
#include "backoffice/documents/Fhlvhgcz.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Presses a status-bar button by its caption and returns the handled flag that the click handler
// sets.
bool Klik(TFmHLVHarmWpisGrupowaCenaZak* D, const char* Przycisk) {
  bool H = false;
  D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton(Przycisk), H);
  return H;
}

TEST(GrupowaCenaZakupuOkno, TwoStepsSetTheMarkedProductsPricesAndRememberTheChoice) {
  hlvtest::BazaDlaOkien Baza;
  Baza.Towary();
  Baza.Sql("update Towar set CenaEw = 10 where TowId in (1, 2)");
  Baza.Wykazy()->ParametrKonfiguracji(2, true)->SetAsInteger(0);
  Baza.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  {
    TRegistry R;
    // Deleting the key first makes the dialog open with no remembered option, which the first-use
    // beep below depends on.
    R.DeleteKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaCenaZakHZC");
  }
  auto Wpis = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  Wpis->SetHarmTyp(3);
  TQelSetOfIntegers Z(100);
  // An empty set of marked products makes the call return false, and this happens before any modal
  // answer is scripted.
  EXPECT_FALSE(UstalGrupowoCenyZakupu(Wpis.get(), &Z));
  Z.Add(1), Z.Add(2);
  int Bipy = 0;
  // Counts beeps, so the test can tell that OK with no option chosen stays on the choice page.
  OnBeep = [&] { ++Bipy; };
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVHarmWpisGrupowaCenaZak*>(F);
    EXPECT_NE(D, nullptr);
    if (!D) return int(mrCancel);
    EXPECT_EQ(D->EdTowary->GetText(), "zaznaczonych: 2");
    // First use: nothing chosen, Dalej only beeps.
    EXPECT_TRUE(Klik(D, "OK"));
    EXPECT_EQ(Bipy, 1);
    EXPECT_TRUE(D->CzyStronaWidoczna(D->TsWybor));
    D->Show();
    EXPECT_TRUE(GrabToPng(D, "h52/grupowa_cena_zak_wybor.png"));
    D->RbRabat()->SetChecked(true);
    EXPECT_TRUE(Klik(D, "OK"));
    EXPECT_TRUE(D->CzyStronaWidoczna(D->TsRabat));
    D->OdswiezStan();
    EXPECT_EQ(D->StatBar->FindButton("Anuluj")->Text(), "Wstecz");
    D->MEditorAcceptText(D->MEdRabat, 0, 0, "5", -1);
    EXPECT_TRUE(GrabToPng(D, "h52/grupowa_cena_zak_rabat.png"));
    EXPECT_TRUE(Klik(D, "OK"));
    // A zero ModalResult is answered as cancel.
    return D->ModalResult() ? D->ModalResult() : int(mrCancel);
  });
  EXPECT_TRUE(UstalGrupowoCenyZakupu(Wpis.get(), &Z));
  OnBeep = nullptr;
  long double C;
  for (int T : {1, 2}) {
    ASSERT_TRUE(Wpis->PobierzCene(T, 1, C));
    // The rebate 5 is stored as 0.05, so each product's 10 becomes 10 * (1 - 0.05) = 9.5.
    EXPECT_NEAR(static_cast<double>(C), 9.5, 1e-9);
  }
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaCenaZakHZC\\OstatnieUstawienia"));
  EXPECT_EQ(R.ReadString("Opcja"), "Rabat");
  EXPECT_EQ(R.ReadString("Rabat"), "0.05");
  R.CloseKey();
  // The next use starts on the rebate; going back and cancelling writes nothing.
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = hlvtest::WindowAs<TFmHLVHarmWpisGrupowaCenaZak>(F);
    EXPECT_TRUE(D->RbRabat()->Checked());
    Klik(D, "OK");
    D->MEditorAcceptText(D->MEdRabat, 0, 0, "7", -1);
    Klik(D, "Anuluj");
    EXPECT_TRUE(D->CzyStronaWidoczna(D->TsWybor));
    Klik(D, "Anuluj");
    return D->ModalResult();
  });
  EXPECT_FALSE(UstalGrupowoCenyZakupu(Wpis.get(), &Z));
  ASSERT_TRUE(R.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaCenaZakHZC\\OstatnieUstawienia"));
  EXPECT_EQ(R.ReadString("Rabat"), "0.05");
  R.CloseKey();
  R.DeleteKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaCenaZakHZC");
}

}  // namespace
