#include "backoffice/dictionaries/articles/Uhlvgzsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Uhlvwder.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/PostepTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// 2500 marked products 1000..3499 at 23 %, net prices purchase 5, retail
// 10, wholesale 9, additional 8, night 11. 1003 is a service, 1004 is at 8 %
// already, 1005 keeps pre-promotion prices in its note, 1006 is exempt.
// Warehouse 1 holds stock of 1000..1009; warehouse 2 holds none.
struct ZmianaStawki : ::testing::Test, hlvtest::SlownikiNaBazie {
  TQelSetOfIntegers Zaznaczone{100};
  std::unique_ptr<THLVGrupowaZmianaStawkiVAT> Z;
  ZmianaStawki() {
    HLVZarejestrujDokumenty();
    W.Sql->Exec("insert into Vat (Stawka) values (2300), (800), (500), (0), (-1)");
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Glowny'), (2, 'Drugi')");
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Stawka, TypTowaru, CenaEw, CenaDet, CenaHurt, CenaDod, CenaNoc) "
        "overriding system value select g, 'Towar ' || g, case g when 1004 then 800 when 1006 then -1 else 2300 end, "
        "case when g = 1003 then 2 else 0 end, 5, 10, 9, 8, 11 from generate_series(1000, 3499) g");
    W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, CenaMag) select 1, g, 2.5, 4 from generate_series(1000, 1009) g");
    W.Sql->Exec("insert into Notatki (TowId, Kolejnosc, Tekst) values (1005, 2, '7;C;12.00;11.00;10.00;13.00')");
    W.Sql->Exec("insert into KasTow (KasaId, TowId, FlagaExp) values (1, 1000, 0)");
    for (int I = 1000; I < 3500; ++I) Zaznaczone.Add(I);
    Z = std::make_unique<THLVGrupowaZmianaStawkiVAT>(-1, &Zaznaczone, M.get());
    Z->TowaryBezBlokady.CopySet(Zaznaczone);
    Z->NowaStawka = 800;
    Z->ZachowajBruttoSp = true;
    Z->DataDokumentow = EncodeDate(2026, 12, 1);
  }
  std::string Wartosc(const std::string& Sql) { return W.Scalar(Sql); }
  int Ile(const std::string& Poczatek) {
    return static_cast<int>(std::count_if(Wykonane.begin(), Wykonane.end(),
                                          [&](const std::string& S) { return S.rfind(Poczatek, 0) == 0; }));
  }
};

TEST_F(ZmianaStawki, KeepsGrossSalePricesInBatchesOfAHundredAndBalancesEveryWarehouse) {
  Wyczysc();
  Z->ZmienStawki(nullptr);
  EXPECT_EQ(Z->IleZmienionych, 2499);
  EXPECT_EQ(Z->IlePominietychZeStawka, 1);
  EXPECT_EQ(Z->IlePominietychBezStawki, 0);
  // 2499 products: 24 batches of 100 and one of 99, each stamping the tills once.
  EXPECT_EQ(Ile("update KasTow set ZmianyInne = 1 where ZmianyInne = 0 and TowId in (\r\n"), 25);
  // More than 255 products: the read lists no ids.
  EXPECT_EQ(std::count_if(Otwarte.begin(), Otwarte.end(),
                          [](const std::string& S) { return S.find("where TowId in (") != std::string::npos; }),
            0);
  // 12.30 gross at 8 % is 11.3889 net; the exempt product's 10.00 had no VAT.
  EXPECT_EQ(Wartosc("select CenaDet::text || ';' || CenaHurt::text || ';' || Stawka from Towar where TowId = 1000"),
            "11.3889;10.2500;800");
  EXPECT_EQ(Wartosc("select CenaDet::text from Towar where TowId = 1006"), "9.2593");
  EXPECT_EQ(Wartosc("select CenaEw::text from Towar where TowId = 1000"), "5.0000");
  EXPECT_EQ(Wartosc("select Stawka from Towar where TowId = 1004"), "800");
  // Saved pre-promotion prices are converted, the current ones keep their net values.
  EXPECT_EQ(Wartosc("select CenaDet::text from Towar where TowId = 1005"), "10.0000");
  EXPECT_EQ(Wartosc("select Tekst from Notatki where TowId = 1005 and Kolejnosc = 2"), "7;C;13.6667;12.5278;11.3889;14.8056");
  EXPECT_EQ(TekstZmiany(102, 1000), "z 23 na 8 /ZN /SBA");
  EXPECT_EQ(TekstZmiany(102, 1005), "z 23 na 8 /ZN /SBS");
  EXPECT_EQ(TekstZmiany(102, 1006), "z ZW na 8 /ZN /SBA");
  EXPECT_EQ(Zmiany(102, 1004), 0);
  // One closed document per warehouse; lines only where stock rows exist,
  // two per product, the service's with quantity 0.
  EXPECT_EQ(Wartosc("select count(*) || ';' || min(Opcja2) || ';' || max(Opcja2) from Dok where TypDok = 100"), "2;0;0");
  const std::string Dok1 = Wartosc("select DokId from Dok where TypDok = 100 and MagId = 1");
  const std::string Dok2 = Wartosc("select DokId from Dok where TypDok = 100 and MagId = 2");
  EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + Dok1), 18);  // 1000..1009 but 1004
  EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + Dok2), 0);
  EXPECT_EQ(Wartosc("select string_agg(TypPoz || '/' || Stawka || '/' || IloscPlus::text || '/' || CenaDet::text || '/' || "
                    "CenaPoRab::text, ' ' order by Kolejnosc) from PozDok where DokId = " + Dok1 + " and TowId in (1000, 1003)"),
            "4/2300/2.5000/10.0000/5.0000 1/800/2.5000/11.3889/5.0000 4/2300/0.0000/10.0000/5.0000 1/800/0.0000/11.3889/5.0000");
}

TEST_F(ZmianaStawki, ExemptOnTheNewSideAndFewProductsListedById) {
  TQelSetOfIntegers Malo(100);
  for (int I : {1000, 1001, 1004}) Malo.Add(I);
  Z->TowaryBezBlokady.CopySet(Malo);
  Z->NowaStawka = -1;
  Z->TylkoZeStawkaPoczatkowa = true;
  Z->StawkaPoczatkowa = 2300;
  Wyczysc();
  Z->ZmienStawki(nullptr);
  EXPECT_EQ(Z->IleZmienionych, 2);
  EXPECT_EQ(Z->IlePominietychBezStawki, 1);
  // 12.30 gross stays 12.30 when no VAT is taken off it.
  EXPECT_EQ(Wartosc("select CenaDet::text || ';' || Stawka from Towar where TowId = 1000"), "12.3000;-1");
  EXPECT_NE(std::find_if(Otwarte.begin(), Otwarte.end(),
                         [](const std::string& S) {
                           return S.find("from Towar\r\nwhere TowId in (\r\n 1000, 1001, 1004)\r\norder by TowId") !=
                                  std::string::npos;
                         }),
            Otwarte.end());
}

TEST_F(ZmianaStawki, StopAfterTheSecondBatchKeepsBothBatchesAndLeavesTheDocumentsOpen) {
  std::atomic<int> Partie{0};
  std::atomic<bool> Kliknieto{false};
  auto Poprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* L, std::string& T, TMParams* P, TMQueryContext K,
                                    const Exception* E) {
    if (K == mqcBeforeExecSQL && T.rfind("update KasTow set ZmianyInne", 0) == 0 && ++Partie == 2)
      while (!Kliknieto) Sleep(2);
    Poprzedni(L, T, P, K, E);
  };
  const bool Wynik = hlvtest::WykonajIPrzerwij(
      M.get(), [&](TFmHLVProgress* O) { Z->ZmienStawki(O); }, [&] { return Partie >= 2; }, Kliknieto);
  B->GetBaza()->OnQuery = Poprzedni;
  EXPECT_FALSE(Wynik);
  EXPECT_EQ(Z->IleZmienionych, 200);
  EXPECT_EQ(Liczba("select count(*) from Towar where Stawka = 800"), 201);
  EXPECT_EQ(Wartosc("select count(*) || ';' || min(Opcja2) from Dok where TypDok = 100"), "2;1");
  EXPECT_GT(Liczba("select count(*) from PozDok"), 0);
}

// A product whose row the server refuses ends the run with the product
// named; its open batch is rolled back, the committed one stays.
TEST_F(ZmianaStawki, AFailingProductIsNamedAndOnlyItsBatchIsRolledBack) {
  W.Sql->Exec("alter table Towar add constraint OdmowaTestowa check (TowId <> 1150 or Stawka <> 800)");
  std::string Tekst;
  try {
    Z->ZmienStawki(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2046);
    Tekst = E.Tekst;
    EXPECT_NE(E.InnerException(), nullptr);
  }
  EXPECT_EQ(Tekst, "[Id = 1150] Towar 1150");
  EXPECT_EQ(Z->IleZmienionych, 100);  // 1000..1100 without 1004, at 8 % already
  EXPECT_EQ(Liczba("select count(*) from Towar where Stawka = 800"), 101);
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 102"), 100);
  EXPECT_EQ(Wartosc("select min(Opcja2) from Dok where TypDok = 100"), "1");
}

// At the head office with shop documents going to the shops' warehouses:
// warehouse 2 is a shop's and gets no document; the shops' flags are
// stamped and the prices imposed on them keep their gross values.
TEST_F(ZmianaStawki, HeadOfficeSkipsShopWarehousesAndConvertsImposedPrices) {
  M->CentralaSieci = true;
  M->IleSklepowWSieci = 2;
  M->ParametrKonfiguracji(239, true)->SetAsInteger(1);
  W.Sql->Exec("insert into Sklep (SklepId, Nazwa, MagId) values (7, 'S7', 2), (8, 'S8', null)");
  W.Sql->Exec("insert into SklepFlagi (SklepId, TowId, NarzCenaDet, NarzCenaZak) values (7, 1000, 10, 5), "
              "(8, 1000, null, null), (7, 1001, 20, null)");
  Z->ZachowajBruttoZak = true;
  Z->ZmienStawki(nullptr);
  EXPECT_EQ(Wartosc("select string_agg(MagId::text, ';') from Dok where TypDok = 100"), "1");
  EXPECT_EQ(Wartosc("select string_agg(SklepId || '/' || TowId || '/' || coalesce(NarzCenaDet::text, '-') || '/' || "
                    "coalesce(NarzCenaZak::text, '-') || '/' || (ZmianaIstotna is not null), ' ' order by SklepId, TowId) "
                    "from SklepFlagi"),
            "7/1000/11.3889/5.6944/true 7/1001/22.7778/-/true 8/1000/-/-/true");
  EXPECT_EQ(Wartosc("select CenaEw::text from Towar where TowId = 1000"), "5.6944");
  EXPECT_EQ(TekstZmiany(102, 1000), "z 23 na 8 /ZBA /SBA");
}

// A modem head office manages its shops' sale prices: the sale prices
// imposed on them keep their gross values, the purchase prices imposed stay
// (those only a network's head office converts), and shop warehouses still
// get their documents. Without the mode nothing imposed changes.
TEST_F(ZmianaStawki, ModemHeadOfficeConvertsImposedSalePricesOnly) {
  W.Sql->Exec("insert into Sklep (SklepId, Nazwa, MagId) values (7, 'S7', 2), (8, 'S8', null)");
  W.Sql->Exec("insert into SklepFlagi (SklepId, TowId, NarzCenaDet, NarzCenaZak) values (7, 1000, 10, 5), "
              "(8, 1000, null, null), (7, 1001, 20, null)");
  M->ParametrKonfiguracji(239, true)->SetAsInteger(1);
  Z->ZachowajBruttoZak = true;
  const std::string Narzucone =
      "select string_agg(SklepId || '/' || TowId || '/' || coalesce(NarzCenaDet::text, '-') || '/' || "
      "coalesce(NarzCenaZak::text, '-') || '/' || (ZmianaIstotna is not null), ' ' order by SklepId, TowId) "
      "from SklepFlagi";
  for (bool Modemy : {false, true}) {
    SCOPED_TRACE(Modemy);
    W.Sql->Exec("update Towar set Stawka = 2300, CenaEw = 5, CenaDet = 10 where TowId in (1000, 1001)");
    M->CentralaNaModemach = Modemy;
    Z->ZmienStawki(nullptr);
    EXPECT_EQ(Wartosc("select count(*) from Dok where TypDok = 100 and MagId = 2"), Modemy ? "2" : "1");
    EXPECT_EQ(Wartosc(Narzucone), Modemy ? "7/1000/11.3889/5.0000/true 7/1001/22.7778/-/true 8/1000/-/-/false"
                                         : "7/1000/10.0000/5.0000/false 7/1001/20.0000/-/false 8/1000/-/-/false");
  }
}

// In a shop of a network, products with a head-office code and a price
// lock are dropped as centrally locked.
TEST_F(ZmianaStawki, ShopDropsProductsWithCentralPriceLocks) {
  M->IleSklepowWSieci = 3;
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  M->ParametrKonfiguracji(35, true)->SetAsInteger(0);
  W.Sql->Exec("update Towar set CKU = 'C' || TowId where TowId in (1000, 1001, 1002)");
  W.Sql->Exec("update Towar set BlokCenSp = 1 where TowId = 1000");
  W.Sql->Exec("update Towar set BlokCenyZak = 1 where TowId = 1001");
  W.Sql->Exec("update Towar set BlokCenSp = 1 where TowId = 1003");  // no head-office code
  Z->AnalizujBlokady(nullptr);
  EXPECT_FALSE(Z->TowaryBezBlokady.Contains(1000));
  EXPECT_FALSE(Z->TowaryBezBlokady.Contains(1001));
  EXPECT_TRUE(Z->TowaryBezBlokady.Contains(1002));  // the rate is no locked replicated field by default
  EXPECT_TRUE(Z->TowaryBezBlokady.Contains(1003));
  EXPECT_EQ(Z->IleZablokowanychCentralnie, 2);
  EXPECT_EQ(Z->IleWyslanychNaUrzadzenia, 0);  // the till lock is off
}

// 2500 marked: one verified at the head office (its CKU empty), one sent
// to a till, one at a rate the VAT table lacks.
TEST_F(ZmianaStawki, AnalysisDropsLockedProductsReadingAllRowsAndOffersEveryRateFound) {
  W.Sql->Exec("update Towar set Stawka = 700 where TowId = 1007");
  W.Sql->Exec("insert into Notatki (TowId, Kolejnosc, Tekst) values (1100, 10, 'O;20240131;L;T;C'), "
              "(1101, 10, 'O;20240131;L;N;C')");
  Centrala->Flagi = {"ZarzTowK"};
  Z = std::make_unique<THLVGrupowaZmianaStawkiVAT>(1004, &Zaznaczone, M.get());
  Wyczysc();
  Z->AnalizujBlokady(nullptr);
  Centrala->Flagi.clear();
  EXPECT_EQ(Z->IleZablokowanychCentralnie, 1);
  EXPECT_EQ(Z->IleWyslanychNaUrzadzenia, 1);
  EXPECT_EQ(Z->TowaryBezBlokady.GetCount(), 2498);
  EXPECT_FALSE(Z->TowaryBezBlokady.Contains(1100));
  EXPECT_FALSE(Z->TowaryBezBlokady.Contains(1000));
  EXPECT_TRUE(Z->StawkiPoczatkowe.Contains(700));
  EXPECT_FALSE(Z->WszystkieStawki.Contains(700));
  EXPECT_EQ(Z->StawkaDoWybrania, 800);  // the current product's rate
  for (const std::string& S : Otwarte) EXPECT_EQ(S.find(" in ("), std::string::npos) << S;
  // A few products: the statements list them.
  TQelSetOfIntegers Malo(100);
  for (int I : {1000, 1001}) Malo.Add(I);
  Z->Zaznaczone = &Malo;
  Wyczysc();
  Z->AnalizujBlokady(nullptr);
  EXPECT_EQ(Z->TowaryBezBlokady.GetCount(), 1);
  ASSERT_FALSE(Otwarte.empty());
  EXPECT_EQ(Otwarte.back(), "select distinct TowId from KasTow\r\nwhere FlagaExp <> -1\r\nand TowId in (\r\n 1000, 1001)\r\norder by TowId");
}

}  // namespace
