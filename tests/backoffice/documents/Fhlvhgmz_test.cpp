/*
 * Scripts the group selling-price dialog for products 1 and 3. It picks the margin option, fills
 * in the margin, wholesale rebate and night mark-up, and checks the three price levels written for
 * both products. It also checks the option and margin saved in the registry.
 */
#include "backoffice/documents/Fhlvhgmz.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

TEST(GrupowaMarzaOkno, MarginsOverThePurchasePriceForTheMarkedProducts) {
  hlvtest::BazaDlaOkien Baza;
  Baza.Towary();
  Baza.Sql("update Towar set CenaEw = 8, CenaDet = 12 where TowId in (1, 3)");
  for (short N : {0, 1, 2, 3}) Baza.Wykazy()->ParametrKonfiguracji(N, true)->SetAsInteger(0);
  Baza.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  {
    TRegistry R;
    // Removing the key keeps an option saved by an earlier run out of this one.
    R.DeleteKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaMarzaHZC");
  }
  auto Wpis = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
  Wpis->CenySpOdCenyZak = false;
  TQelSetOfIntegers Z(100);
  Z.Add(1), Z.Add(3);
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVHarmWpisGrupowaMarza*>(F);
    EXPECT_NE(D, nullptr);
    if (!D) return int(mrCancel);
    D->RbMarza()->SetChecked(true);
    bool H = false;
    D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton("OK"), H);
    // OK on the choice page moves to the margin page rather than closing the dialog.
    EXPECT_EQ(D->WidocznySposob(), scsMarza);
    // Percentages are typed as whole numbers; the registry check below shows the margin 20 stored
    // as 0.2.
    D->MEditorAcceptText(D->MEdMarza, 0, 0, "20", -1);
    D->MEditorAcceptText(D->MEdHurtRabat, 0, 0, "10", -1);
    D->MEditorAcceptText(D->MEdNocNarzut, 0, 0, "10", -1);
    D->Show();
    EXPECT_TRUE(GrabToPng(D, "h52/grupowa_marza.png"));
    H = false;
    // OK on the margin page applies the values and closes the dialog; a zero ModalResult is
    // answered as cancel.
    D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton("OK"), H);
    return D->ModalResult() ? D->ModalResult() : int(mrCancel);
  });
  EXPECT_TRUE(UstalGrupowoCenySprzedazy(Wpis.get(), &Z, nullptr));
  long double C;
  // 8 / 0.8 = 10.00; wholesale 10 * 0.9; night 10 / 0.9 (no rounding tables here).
  struct {
    int Poziom;
    double Cena;
  } Ceny[] = {{1, 10.0}, {2, 9.0}, {3, 11.11}};
  for (int T : {1, 3})
    for (auto [P, Cena] : Ceny) {
      ASSERT_TRUE(Wpis->PobierzCene(T, P, C));
      EXPECT_NEAR(static_cast<double>(C), Cena, 1e-9) << T << "/" << P;
    }
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaMarzaHZC\\OstatnieUstawienia"));
  EXPECT_EQ(R.ReadString("Opcja"), "Marza");
  EXPECT_EQ(R.ReadString("Marza"), "0.2");
  R.CloseKey();
  R.DeleteKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaMarzaHZC");
}

}  // namespace
