/*
 * Tests the per-rate breakdown of a document: how rates are ordered and merged, which rates are
 * refused, how amounts round, what the totals come to, and how the rows are saved to and read back
 * from RozbicieDok. Each rate keeps own (6-decimal) and retail (2-decimal) net and tax amounts.
 */
#include "backoffice/documents/Dhlvrozd.h"

#include <gtest/gtest.h>

#include <vector>

#include "backoffice/documents/Dhlvdok.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct RozbicieNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  // RozbicieDok rows are saved under these two documents of type 49.
  RozbicieNaBazie() { W.Sql->Exec("insert into Dok (DokId, TypDok) values (1, 49), (2, 49)"); }
  std::vector<short> Stawki(TDmHLVRozbicieDok* R) {
    std::vector<short> S;
    for (int i = 0; i < R->GetIloscStawek(); ++i) S.push_back(R->GetStawka(i));
    return S;
  }
};

TEST_F(RozbicieNaBazie, RatesKeepTheirPlaceAndAmountsTheirRounding) {
  auto R = TDmHLVWDBase::Utworz<TDmHLVRozbicieDok>(M.get());
  R->DodajKwoty(800, false, 1.23456, 0.1, 1, 0.08);
  R->DodajKwoty(0, false, 5, 0, 5, 0);
  R->DodajKwoty(2300, false, 10, 2.3, 10, 2.3);
  R->DodajKwoty(-1, false, 7, 0, 7, 0);
  R->DodajKwoty(800, false, 0.0000004, 0.0000005, 0.004, 0.005);
  // Rates come out from highest to lowest, not in the order they were added, and the second 800
  // adds into the first.
  EXPECT_EQ(Stawki(R.get()), (std::vector<short>{2300, 800, 0, -1}));
  // Rates out of range are refused with -1 and add no entry, so the count stays 4.
  EXPECT_EQ(R->ZnajdzLubDodajStawke(10001), -1);
  EXPECT_EQ(R->ZnajdzLubDodajStawke(-2), -1);
  EXPECT_EQ(R->GetIloscStawek(), 4);
  // Own prices to 6 decimals, retail to 2.
  EXPECT_NEAR(static_cast<double>(R->GetNetto(1)), 1.234560, 1e-9);
  // Half up at 6 decimals: 0.1 + 0.0000005 gives 0.100001, while 1.23456 + 0.0000004 stays
  // 1.234560; retail 0.08 + 0.005 gives 0.09.
  EXPECT_NEAR(static_cast<double>(R->GetPodatek(1)), 0.100001, 1e-9);
  EXPECT_NEAR(static_cast<double>(R->GetNettoDet(1)), 1.00, 1e-9);
  EXPECT_NEAR(static_cast<double>(R->GetPodatekDet(1)), 0.09, 1e-9);
  R->DodajKwoty(800, true, 0.004, 0.005, 0, 0);
  // With the flag true the own amounts round to 2 decimals: 1.23456 + 0.004 gives 1.24, and
  // 0.100001 + 0.005 gives 0.11.
  EXPECT_NEAR(static_cast<double>(R->GetNetto(1)), 1.24, 1e-9);
  EXPECT_NEAR(static_cast<double>(R->GetPodatek(1)), 0.11, 1e-9);
  long double N, P, ND, PD;
  R->Sumuj(N, P, ND, PD, true);
  // Totals over all rates: 10 + 1.24 + 5 + 7 = 23.24 net; retail 10 + 1 + 5 + 7 = 23.
  EXPECT_NEAR(static_cast<double>(N), 23.24, 1e-9);
  EXPECT_NEAR(static_cast<double>(P), 2.41, 1e-9);
  EXPECT_NEAR(static_cast<double>(ND), 23.00, 1e-9);
  EXPECT_NEAR(static_cast<double>(PD), 2.39, 1e-9);

  R->SetNetto(1, 1.23456);
  R->Zapisz(2, true);
  EXPECT_EQ(Liczba("select count(*) from RozbicieDok where DokId = 2"), 4);
  // The stored column keeps 4 decimals, so 1.23456 is read back as 1.2346.
  EXPECT_EQ(Liczba("select count(*) from RozbicieDok where DokId = 2 and Stawka = 800 and Netto = 1.2346"), 1);
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  D->Wczytaj(2);
  EXPECT_EQ(Stawki(D->GetRozbicie()), (std::vector<short>{2300, 800, 0, -1}));
}

TEST_F(RozbicieNaBazie, SavingAStoredDocumentReplacesItsRows) {
  W.Sql->Exec("insert into RozbicieDok (DokId, Stawka, Netto) values (1, 800, 2)");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Wyczysc();
  EXPECT_EQ(D->GetRozbicie()->GetIloscStawek(), 0);
  // Only the one-time description of the columns, no read of rows.
  for (auto& S : Otwarte) EXPECT_NE(S.find("DokId = -1"), std::string::npos) << S;
  D->GetRozbicie()->Zapisz(2, true);
  EXPECT_TRUE(Zapisy("RozbicieDok").empty());
  D->Wczytaj(1);
  ASSERT_EQ(D->GetRozbicie()->GetIloscStawek(), 1);
  D->GetRozbicie()->Wyczysc();
  // With the flag false the saved (now empty) breakdown replaces the stored rows, so document 1 is
  // left with none.
  D->GetRozbicie()->Zapisz(1, false);
  EXPECT_EQ(Liczba("select count(*) from RozbicieDok where DokId = 1"), 0);
}

}  // namespace
