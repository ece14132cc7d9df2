/*
 * Tests THLVGrupowaCenaSprzedazy, which sets the four sale levels of marked products on a sale
 * entry: retail, wholesale, night and additional. The levels come from margins, rebates, markups
 * or equal prices, and some values round to the retail endings stored in Konfig. The fixture gives
 * products 1 and 3 card prices and works in net prices. It makes a sale entry Sp and a purchase
 * entry Zak. Ceny prints levels 1 to 4 with two decimals, and Zbior refills the shared set Z.
 */
#include "backoffice/documents/Dhlvhgmz.h"

#include <gtest/gtest.h>

#include "library/controls/Cfgparam.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct GrupowaCenaSprzedazy : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVHarmWpis> Sp, Zak;
  void SetUp() override {
    WczytajTowary();
    // Product 1: purchase 8, retail 12, wholesale 11, additional 9, night 13; product 3 at 5 %.
    W.Sql->Exec("update Towar set CenaEw = 8, CenaDet = 12, CenaHurt = 11, CenaDod = 9, CenaNoc = 13 "
                "where TowId in (1, 3)");
    // Retail prices end in .49 or .99; the other kinds have no table.
    for (auto [N, W_] : {std::pair{"OdCeny0", "0"}, {"Zaokraglanie0", "0"}, {"Koncowki0", "X.49;X.99"}})
      W.Sql->Exec(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('MarzownikDet', '") + N +
                  "', '" + W_ + "')");
    // Parameter 0 at 0 keeps prices net. The gross test below switches it to 1.
    M->ParametrKonfiguracji(0, true)->SetAsInteger(0);
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    Sp = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
    Zak = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
    Zak->SetHarmTyp(2);
  }
  std::string Ceny(int towId) {
    std::string W;
    for (int Poziom : {1, 2, 3, 4}) {
      long double C = -1;
      Sp->PobierzCene(towId, Poziom, C);
      W += (Poziom > 1 ? "/" : "") + TxfTools(C).ToDBField(2, 2);
    }
    return W;
  }
  TQelSetOfIntegers Z{100};
  TQelSetOfIntegers& Zbior(std::initializer_list<int> Ids) {
    Z.Clear();
    for (int I : Ids) Z.Add(I);
    return Z;
  }
};

TEST_F(GrupowaCenaSprzedazy, MarginGoesFromThePurchasePriceAndLevelsTwoAndThreeFollowTheRoundedRetail) {
  M->ParametrKonfiguracji(1, true)->SetAsInteger(0);
  THLVGrupowaCenaSprzedazy G(Sp.get(), Zak.get());
  EXPECT_EQ(G.WpisZakupu, nullptr);  // not stored yet
  G.MarzaDetaliczna.SetTekst("20");
  G.RabatHurtowy.SetTekst("10");
  G.NarzutNocny.SetTekst("10");
  Zbior({1});
  G.UstawCeny(Z, scsMarza);
  // 8 / 0.8 = 10 -> 9.99; wholesale 9.99 * 0.9, night 9.99 * 1.1 ("od 100"); level 4 as added from the card.
  EXPECT_EQ(Ceny(1), "9.99/8.99/10.99/9.00");

  // A stored purchase entry holding the product gives its new purchase price.
  Zak->DodajTowar(1, -1);
  Zak->UstawCene(1, 1, 4);
  Zak->Zapisz();
  // After Zak is saved holding product 1 at 4, margins start from 4. Retail 4 / 0.8 = 5 becomes
  // 4.99, wholesale 4 / 0.9 gives 4.44, and night 4 / 0.5 gives 8.00. Level 4 stays at 9.00.
  Sp->CenySpOdCenyZak = true;
  THLVGrupowaCenaSprzedazy G2(Sp.get(), Zak.get());
  G2.MarzaDetaliczna.SetTekst("20");
  G2.MarzaHurtowa.SetTekst("10");
  G2.MarzaNocna.SetTekst("50");
  G2.UstawCeny(Z, scsMarza);
  EXPECT_EQ(Ceny(1), "4.99/4.44/8.00/9.00");
  EXPECT_EQ(TekstHurtRabat(true), "Marża hurtowa:");
  EXPECT_EQ(TekstNocNarzut(false), "Narzut nocny:");
}

TEST_F(GrupowaCenaSprzedazy, RebateAndMarkupChangeAllLevelsAndKeepTheAdditionalAbovePurchase) {
  THLVGrupowaCenaSprzedazy G(Sp.get(), nullptr);
  G.RabatPoziomow.SetTekst("20");
  Zbior({1});
  G.UstawCeny(Z, scsRabat);
  // 9.60 -> 9.49; 8.80; night 10.40; additional 7.20 held at the purchase price 8.
  EXPECT_EQ(Ceny(1), "9.49/8.80/10.40/8.00");
  // A -50 % markup would take every level below the purchase price of 8. The expected prices stop
  // at 8, and retail lands on the ending 8.49.
  G.NarzutPoziomow.SetTekst("-50");
  G.UstawCeny(Z, scsNarzut);
  EXPECT_EQ(Ceny(1), "8.49/8.00/8.00/8.00");
}

TEST_F(GrupowaCenaSprzedazy, EqualGrossPricesAreStoredNetPerProductsRate) {
  M->ParametrKonfiguracji(0, true)->SetAsInteger(1);
  THLVGrupowaCenaSprzedazy G(Sp.get(), nullptr);
  // A zero equal price stays zero on every product.
  G.CenyJednakowe[0] = 12.30L;
  G.CenyJednakowe[1] = 6.15L;
  G.CenyJednakowe[2] = 0;
  G.CenyJednakowe[3] = 24.60L;
  Zbior({3, 1});
  G.UstawCeny(Z, scsCeny);
  // Gross prices are divided by each product's rate. For product 1, 12.30 / 1.23 = 10.00. For
  // product 3 at 5 %, 12.30 / 1.05 gives 11.71 and 24.60 / 1.05 gives 23.43.
  EXPECT_EQ(Ceny(1), "10.00/5.00/0.00/20.00");
  EXPECT_EQ(Ceny(3), "11.71/5.86/0.00/23.43");

  TRegistry R;
  const char* K = "\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaMarzaHZC\\OstatnieUstawienia";
  R.DeleteKey(K);
  ASSERT_TRUE(R.OpenKey(K, true));
  // Saving equal prices records that they are gross and writes no margin values.
  G.ZapiszUstawienia(&R, scsCeny);
  EXPECT_EQ(R.ReadString("KtoreCeny"), "Brutto");
  EXPECT_EQ(R.ReadString("CenaDod"), "24.6");
  EXPECT_FALSE(R.ValueExists("Marza"));
  THLVGrupowaCenaSprzedazy Brutto(Sp.get(), nullptr);
  EXPECT_EQ(Brutto.WczytajUstawienia(&R), scsCeny);
  EXPECT_EQ(Brutto.CenyJednakowe[3], 24.6L);
  // Prices saved gross are not taken as net ones.
  M->ParametrKonfiguracji(0, true)->SetAsInteger(0);
  THLVGrupowaCenaSprzedazy Netto(Sp.get(), nullptr);
  Netto.WczytajUstawienia(&R);
  // Prices saved gross are read as 0 when the system works in net prices.
  EXPECT_EQ(Netto.CenyJednakowe[3], 0);
  // Margins are kept "od 100" here, as the system counts them.
  EXPECT_TRUE(G.MarzaNocna.Od100);
  G.MarzaNocna.SetTekst("12,5");
  G.ZapiszUstawienia(&R, scsMarza);
  // Margins are saved as fractions with the mode, so "12,5" becomes "0.125" with "Od_100".
  EXPECT_EQ(R.ReadString("MarzaNocna"), "0.125");
  EXPECT_EQ(R.ReadString("RachunekMarzy"), "Od_100");
  R.WriteString("Opcja", "x");
  THLVGrupowaCenaSprzedazy P(Sp.get(), nullptr);
  // An unknown option text reads back as scsMarza.
  EXPECT_EQ(P.WczytajUstawienia(&R), scsMarza);
  EXPECT_EQ(P.MarzaNocna.GetTekst2Miejsca(), "12,50");
  R.DeleteKey(K);
}

}  // namespace
