// The default payment method of document settlement in the parameter grid:
// its drop list and names come from the payment forms on the real server.
#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct MetodaZaplaty : ::testing::Test, hlvtest::SlownikiNaBazie {
  TMCfgParam* P = M->ParametrKonfiguracji(364, true);
  MetodaZaplaty() {
    HLVZarejestrujDokumenty();
    W.Sql->Exec("insert into FormaPlatnosci (FormaPlat, Tekst) values (5, 'Bon')");
  }
};

TEST_F(MetodaZaplaty, ValuesStandForTheFirstDocumentOrAPaymentForm) {
  TStringList L;
  int Wiersze = 0;
  P->GetDropList(&L, Wiersze);
  ASSERT_EQ(L.Count(), 7);
  EXPECT_EQ(L[0], "Pobierana z pierwszego dokumentu");
  EXPECT_EQ(L[1], "gotówka");
  EXPECT_EQ(L[6], "Bon");
  EXPECT_EQ(P->GetDisplayText(), "Pobierana z pierwszego dokumentu");
  P->SetFromDropList("", 1);
  EXPECT_EQ(P->Value(), "1");
  EXPECT_EQ(P->GetDisplayText(), "gotówka");
  P->SetFromDropList("", 6);
  EXPECT_EQ(P->GetDisplayText(), "Bon");
  P->SetFromDropList("", 7);
  EXPECT_EQ(P->GetAsInteger(), 6);
  for (auto [Zapisana, Wartosc] : {std::pair{"7", 0}, {"-1", 0}, {"6", 6}}) {
    P->SetValue(Zapisana);
    EXPECT_EQ(P->GetAsInteger(), Wartosc) << Zapisana;
  }
  // The module's forms were read once; the drop list reads them afresh.
  W.Sql->Exec("insert into FormaPlatnosci (FormaPlat, Tekst) values (6, 'Przelew')");
  P->SetValue("7");
  EXPECT_EQ(P->GetAsInteger(), 0);
  P->GetDropList(&L, Wiersze);
  EXPECT_EQ(L.Count(), 7 + 8);
}

TEST_F(MetodaZaplaty, FailedLoadLeavesTheFixedForms) {
  W.Sql->Exec("drop table FormaPlatnosci");
  P->SetValue("2");
  EXPECT_EQ(P->GetDisplayText(), "przelew");
  P->SetValue("6");
  EXPECT_EQ(P->GetAsInteger(), 0);
  TStringList L;
  int Wiersze = 0;
  EXPECT_THROW(P->GetDropList(&L, Wiersze), std::exception);
}

}  // namespace
