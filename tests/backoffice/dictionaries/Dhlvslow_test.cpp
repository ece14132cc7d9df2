// What the dictionaries give the system-parameter module's editors: the head
// office's contractor name and the date of the latest opening balance.
#include <gtest/gtest.h>

#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct Slowniki : ::testing::Test, hlvtest::SlownikiNaBazie {};

TEST_F(Slowniki, HeadOfficeForTheSmallShopShowsTheContractorsName) {
  int Id = Liczba("insert into Kontrahent (Nazwa) values ('Centrala Sp. z o.o.') returning KontrId");
  TMCfgParam* P = M->CfgFirma->ParamByName("CentralaDlaDrobnika");
  EXPECT_EQ(P->GetDisplayText(), "");
  P->SetValue(std::to_string(Id));
  EXPECT_EQ(P->GetDisplayText(), "Centrala Sp. z o.o.");
  EXPECT_EQ(P->GetEditText(), "Centrala Sp. z o.o.");
  P->SetValue(std::to_string(Id + 100));
  EXPECT_EQ(P->GetDisplayText(), "?");
  P->SetValue(std::to_string(Id));
  EXPECT_EQ(P->GetDisplayText(), "Centrala Sp. z o.o.");
}

TEST_F(Slowniki, NoOpeningBalanceGivesNoDate) {
  EXPECT_EQ(M->GetDataOstatniegoBO(), 0);
}

}  // namespace
