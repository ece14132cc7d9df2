/*
 * Tests THLVSiatkaCenHarm, a 14-column price grid over a THLVParaWpisowHarm. The fixture grants
 * rights 65 and 13, loads the products with product 1's CenaEw at 2, zeroes configuration
 * parameters 0 to 4, and builds the pair with both purchase and sale sides on and products 3, 1, 2
 * in that order. Tests type texts into cells with PrzyjmijTekst, read them with TekstKomorki and
 * check net and gross conversion, hidden purchase columns, clearing a sale level and sorting.
 */
#include "backoffice/documents/Dhlvcehw.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"

namespace {

struct SiatkaCen : ::testing::Test {
  hlvtest::BazaDlaOkien Baza;
  std::unique_ptr<TDmHLVHarmWpis> E;
  std::unique_ptr<THLVParaWpisowHarm> P;
  void SetUp() override {
    Baza.Prawo(65, true);
    Baza.Prawo(13, true);
    Baza.Towary();
    Baza.Sql("update Towar set CenaEw = 2 where TowId = 1");
    for (short N : {0, 1, 2, 3, 4}) Baza.Wykazy()->ParametrKonfiguracji(N, true)->SetAsInteger(0);
    Baza.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    E = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Baza.Wykazy());
    E->SetHarmTyp(1);
    P = std::make_unique<THLVParaWpisowHarm>(E.get());
    P->GetDrugiWpis();  // made on the form's first refresh, before products are added
    P->Zakupu = P->Sprzedazy = true;
    for (int T : {3, 1, 2}) P->Kolejnosc.DodajTowar(T, -1);
  }
  // Reads columns 0 to 13 of one product's row; 13 is the last column, the one RodzajSekcjiCen
  // maps "Lp" to.
  std::vector<std::string> Wiersz(THLVSiatkaCenHarm& S, int towId) {
    std::vector<std::string> W;
    for (int R = 0; R < 14; ++R) W.push_back(S.TekstKomorki(R, towId, true));
    return W;
  }
};

TEST_F(SiatkaCen, CellTextsNetAndGrossAndWithoutPurchaseView) {
  THLVSiatkaCenHarm S(*P);
  EXPECT_EQ(RodzajSekcjiCen("Lp"), 13);
  EXPECT_EQ(RodzajSekcjiCen("CenaNoc"), 12);
  EXPECT_EQ(RodzajSekcjiCen("Inna"), -1);
  S.PrzyjmijTekst(5, 1, "2,50");
  S.PrzyjmijTekst(9, 1, "4");
  S.PrzyjmijTekst(10, 1, "3,60");
  S.PrzyjmijTekst(12, 1, "5");
  // Margin 4 over 2.50 "w 100"; rebate 3.60 from 4; markup 5 over 4 "w 100"; the additional level from the card.
  EXPECT_EQ(Wiersz(S, 1), (std::vector<std::string>{"Chleb razowy", "5900000000017", "P000001", "2,00", "3,20",
                                                     "2,50", "37,50", "10,00", "20,00", "4,00", "3,60", "0,00",
                                                     "5,00", ""}));
  S.CenyBrutto = true;
  S.WszystkieOdZakupu = true;
  // Gross view at 23 %: the net 3.20 gives 3.936, shown as 3,94; the sale price 4 gives 4,92.
  EXPECT_EQ(S.TekstKomorki(4, 1, true), "3,94");
  EXPECT_EQ(S.TekstKomorki(9, 1, true), "4,92");
  EXPECT_EQ(S.TekstKomorki(7, 1, true), "-11,11");  // margin of 3.60 over 4
  // Typed gross, stored net at the product's 23 %.
  S.PrzyjmijTekst(9, 1, "12,30");
  long double C;
  ASSERT_TRUE(P->GetWpisSprzedazy()->PobierzCene(1, 1, C));
  // The typed gross 12.30 over 1.23 is stored as the net 10.00, and the cell shows the gross
  // again.
  EXPECT_NEAR(static_cast<double>(C), 10.0, 1e-9);
  EXPECT_EQ(S.TekstKomorki(9, 1, true), "12,30");
  // A text that is not a number throws rather than being stored.
  EXPECT_ANY_THROW(S.PrzyjmijTekst(10, 1, "abc"));
  S.WgladWZakupy = false;
  for (int R : {3, 5, 6}) EXPECT_EQ(S.TekstKomorki(R, 1, true), "") << R;
  // With the purchase view off, a typed purchase price is ignored: the stored 2.5 from before
  // stays.
  S.PrzyjmijTekst(5, 1, "9");
  ASSERT_TRUE(P->GetWpisZakupu()->PobierzCene(1, 1, C));
  EXPECT_NEAR(static_cast<double>(C), 2.5, 1e-9);
}

TEST_F(SiatkaCen, ClearingOneSaleLevelEmptiesAllFourAndKeepsTheRow) {
  THLVSiatkaCenHarm S(*P);
  S.PrzyjmijTekst(9, 2, "1");
  // Clearing the level in column 11 empties every sale column 6 to 12, while product 2 keeps its
  // place in the order.
  S.PrzyjmijTekst(11, 2, "");
  for (int R : {6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(S.TekstKomorki(R, 2, true), "") << R;
  EXPECT_EQ(P->Kolejnosc.PozycjaTowaru(2), 2);
  // Without the sale side ticked a typed sale price goes nowhere.
  P->Sprzedazy = false;
  S.PrzyjmijTekst(9, 2, "1");
  EXPECT_FALSE(P->GetWpisSprzedazy()->CzyJestTowar(2));
}

TEST_F(SiatkaCen, SortingByAColumnIsAscendingAndRepeatable) {
  THLVSiatkaCenHarm S(*P);
  auto Kolejnosc = [&] {
    std::vector<int> W;
    for (const auto& R : P->Kolejnosc.Lista) W.push_back(R.TowId);
    return W;
  };
  // Column 13 cannot be sorted, and the refusal leaves the order 3, 1, 2 as it was.
  EXPECT_FALSE(S.Sortuj(13));
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{3, 1, 2}));
  ASSERT_TRUE(S.Sortuj(0));
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{2, 1, 3}));  // Butelka, Chleb, Mleko
  // A second sort by the same column stays ascending rather than reversing.
  ASSERT_TRUE(S.Sortuj(0));
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{2, 1, 3}));
  ASSERT_TRUE(S.Sortuj(4));
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{2, 3, 1}));  // 0.50, 2.99, 3.20
  S.WgladWZakupy = false;
  // Purchase columns 3 and 5 refuse to sort while the purchase view is off.
  EXPECT_FALSE(S.Sortuj(3));
  EXPECT_FALSE(S.Sortuj(5));
}

}  // namespace
