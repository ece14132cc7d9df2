// The loyalty configuration form behind the engine's showConfiguration, on
// the server: rules added and deleted in it are saved, a cancelled add is not.
#include <gtest/gtest.h>

#include <memory>

#include "backoffice/dictionaries/products/Uhlvusdt.h"
#include "library/core/Qellist.h"
#include "loyalty/Plengine.h"
#include "loyalty/Proprule.h"
#include "loyalty/Rulescfg.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"
#include "tests/loyalty/LojTestUtil.h"
#include "tests/loyalty/OknaLojTestUtil.h"

namespace {

struct OknoKonfiguracji : ::testing::Test, hlvtest::LojalnoscNaBazie {
  hlvtest::TempDir Dir;
  void SetUp() override { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry").c_str(), 1); }
  void TearDown() override { unsetenv("HLV_REGISTRY_USER"); }
};

TEST_F(OknoKonfiguracji, ListsAddsAndDeletesRulesAndSavesOnlyWhatChanged) {
  THlvPLEngine E(M.get(), false, false, 0);
  hlvtest::TPrzebiegKonfiguracji P;
  hlvtest::WyczyscKomunikaty();
  hlvtest::SkryptOknaKonfiguracji(&P, "Za zakupy", "loyalty_configuration_form.png",
                                  [this] { return Liczba("select * from Zmiana where Akcja = 109"); });
  E.showConfiguration(false);
  EXPECT_EQ(P.Tytul, "Konfiguracja");
  EXPECT_TRUE(P.DodajWlaczone);
  EXPECT_EQ(P.WierszePoDodaniu, 1);
  EXPECT_EQ(P.WierszePoAnulowaniu, 1);
  EXPECT_GT(P.ZapisowPoDodaniu, 0);
  EXPECT_EQ(P.ZapisowPoAnulowaniu, P.ZapisowPoDodaniu) << "a cancelled add saves nothing";
  EXPECT_EQ(P.WierszePoUsunieciu, 0);
  EXPECT_EQ(hlvtest::Komunikaty().at(0), "Pytanie: Czy chcesz usunąć regułę: Za zakupy ?");
  // The deleted list: adding and deleting off, the deletion column shown.
  EXPECT_EQ(P.WierszeUsunietych, 1);
  EXPECT_FALSE(P.DodajPrzyUsunietych);
  EXPECT_FALSE(P.UsunPrzyUsunietych);
  EXPECT_TRUE(P.KolumnaUsunieto);
  EXPECT_EQ(P.NazwaUsunietej, "Za zakupy");
  EXPECT_EQ(P.UtworzonoUsunietej, DateToStr(Date()));
  EXPECT_EQ(P.UsunietoUsunietej, DateToStr(Date()));
  EXPECT_EQ(P.TytulSzczegolow, "Reguła proporcjonalnego naliczania");
  EXPECT_FALSE(P.OkWSzczegolach) << "a rule is only looked at from the form";
  // The form's placement is kept per user.
  TRegistry Reg(KEY_READ);
  ASSERT_TRUE(Reg.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\HlvLojalKonfig"));
  EXPECT_TRUE(Reg.ValueExists("Left"));
  EXPECT_EQ(Reg.ReadInteger("Width"), 761);

  // What the server holds now: no defined rule, the deleted one.
  THlvPLRuleConfig K(M.get(), true);
  Db->loadRuleConfiguration(&K);
  EXPECT_EQ(K.getDefinedRuleCount(), 0);
  ASSERT_EQ(K.getDeletedRuleCount(), 1);
  ILPSRule* R = K.getRuleByRuleId(K.getDeletedRuleIdByNumber(0));
  EXPECT_EQ(R->getRuleName(), "Za zakupy");
  EXPECT_EQ(R->getRuleCodeName(), "LinearValue2Points");
  EXPECT_FALSE(R->isActive());
}

// The LinearValue rule's excluded assortments come from the assortment
// list; a rule only looked at keeps them and says so.
TEST_F(OknoKonfiguracji, ExcludedAssortmentsArePickedFromTheAssortmentList) {
  THlvPLProportionalRule R("1");
  R.setListsModule(M.get());
  R.ExcludedAsort->Add(3);
  R.getDialogDescription(false);
  hlvtest::ZaznaczWWykazie({3, 5});
  EXPECT_TRUE(R.onButtonClick("WykluczoneAsort"));
  EXPECT_EQ(R.ExcludedAsort->GetCount(), 2);
  EXPECT_TRUE(R.ExcludedAsort->Contains(5));
  hlvtest::ZaznaczWWykazie({});
  EXPECT_TRUE(R.onButtonClick("WykluczoneAsort"));
  EXPECT_EQ(R.ExcludedAsort->GetCount(), 0) << "an empty choice clears the exclusions";

  R.ExcludedAsort->Add(3);
  R.getDialogDescription(true);
  hlvtest::WyczyscKomunikaty();
  hlvtest::ZaznaczWWykazie({3});
  EXPECT_TRUE(R.onButtonClick("WykluczoneAsort"));
  EXPECT_TRUE(hlvtest::Komunikaty().empty()) << "the same choice says nothing";
  hlvtest::ZaznaczWWykazie({4});
  hlvtest::OdpowiedzKomunikatowi(1);
  EXPECT_TRUE(R.onButtonClick("WykluczoneAsort"));
  ASSERT_EQ(hlvtest::Komunikaty().size(), 1u);
  EXPECT_EQ(hlvtest::Komunikaty()[0],
            "Operacja niedozwolona: Wyboru wykluczonych asortymentów można dokonywać tylko przy zakładaniu nowej "
            "reguły.\nZmiany nie zostaną zapisane.");
  EXPECT_EQ(R.ExcludedAsort->GetCount(), 1);
  EXPECT_TRUE(R.ExcludedAsort->Contains(3));
}

// The product card asks through its service, which the program's registration fills.
TEST_F(OknoKonfiguracji, TheProductCardGetsTheRulesAssortmentsOnceRegistered) {
  THlvPLProportionalRule R("1");
  R.ExcludedAsort->Add(3);
  R.ExcludedAsort->Add(7);
  Db->saveDefinedRules({&R});
  TQelSetOfIntegers A(4);
  HLVZarejestrujLojalnosc();
  ASSERT_TRUE(HLVCzyZarejestrowanaUsluga<THLVUslugiLojalnosciTowaru>());
  HLVUsluga<THLVUslugiLojalnosciTowaru>().AsortymentyRegul(M.get(), false, &A);
  EXPECT_EQ(A.GetCount(), 2);
  EXPECT_TRUE(A.Contains(3));
  EXPECT_TRUE(A.Contains(7));
}

}  // namespace
