/*
 * Checks that the lists' data module gets a stock-buffer container only once document modules are
 * registered, and that the container then belongs to the module, points back at it and starts
 * empty.
 */
#include "backoffice/documents/Uhlvbufs.h"

#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using hlvtest::SlownikiNaBazie;

struct BuforyStanow : ::testing::Test, SlownikiNaBazie {};

TEST_F(BuforyStanow, TheParameterModuleOwnsAnEmptyContainerOnceDocumentsAreRegistered) {
  // Removing this member first keeps registrations made by earlier tests from handing the module a
  // container.
  HLVWyrejestrujCzlon<THLVBuforyStanowMag>();
  auto Bez = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  EXPECT_EQ(Bez->BuforyStanowMag.Obiekt(), nullptr);
  Bez.reset();

  HLVZarejestrujDokumenty();
  auto Z = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
  THLVBuforyStanowMag* Bufory = Z->BuforyStanowMag.Obiekt();
  ASSERT_NE(Bufory, nullptr);
  EXPECT_TRUE(Z->BuforyStanowMag.Wlasny());
  EXPECT_EQ(Bufory->Wykazy, Z.get());
  EXPECT_EQ(Bufory->LiczbaBuforow(), 0);
  EXPECT_TRUE(Bufory->Indeks().GetIsEmpty());
  Z.reset();
}

}  // namespace
