#include "backoffice/dictionaries/articles/Uhlvgrma.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/PostepTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Sale prices shown gross, margins "od 100". Products 1000.. at 23 % with
// the purchase price 8 and the net retail price 8.1301 (10.00 gross).
// Warehouse 1 holds 2 of each product, warehouse 2 none.
struct NarzucanieMarz : ::testing::Test, hlvtest::SlownikiNaBazie {
  TQelSetOfIntegers Zaznaczone{100};
  std::unique_ptr<THLVGrupoweNarzucanieMarzy> R;
  NarzucanieMarz() {
    HLVZarejestrujDokumenty();
    M->ParametrKonfiguracji(0, true)->SetAsInteger(1);
    M->ParametrKonfiguracji(1, true)->SetAsInteger(1);
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Glowny'), (2, 'Drugi')");
  }
  void Towary(int Ile) {
    W.Sql->Exec("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (101, 'szt', 0)");
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Ogolny')");
    W.Sql->Exec("insert into Towar (TowId, Nazwa, Skrot, Kod, JMId, AsId, Stawka, CenaEw, CenaDet) overriding system value "
                "select g, 'Towar ' || g, 'T' || g, '59' || lpad(g::text, 6, '0'), 101, 11, 2300, 8, 8.1301 "
                "from generate_series(1000, " + std::to_string(999 + Ile) + ") g");
    W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, CenaMag) select 1, TowId, 2, 7 from Towar");
    for (int I = 1000; I < 1000 + Ile; ++I) Zaznaczone.Add(I);
    R = std::make_unique<THLVGrupoweNarzucanieMarzy>(&Zaznaczone, M.get());
    R->Marza.UstawRachunekOd100(true);
    R->Marza.SetWartosc(0.25L);
    R->WpisacCeneDet = true;
  }
  std::string Wartosc(const std::string& Sql) { return W.Scalar(Sql); }
  // The product's net retail price as the program's buffer holds it.
  long double CenaWBuforze(int TowId) {
    THLVBuforTowarow* Bufor = M->BuforTowarow.Utworzony();
    return Bufor->UstawSieNaTowarze(TowId) ? Bufor->Pole("CenaDet")->GetAsExtended() : -1;
  }
};

TEST_F(NarzucanieMarz, GrossRetailPriceFromTheMarginIsStoredNetAndTheChangeMarginIsInclusive) {
  Towary(3);
  W.Sql->Exec("update Towar set CenaEw = 6.6341 where TowId = 1001");  // 10.20 gross: on the bound
  W.Sql->Exec("update Towar set CenaEw = 6.6407 where TowId = 1002");  // 10.21 gross: one cent past it
  R->MarginesDet.SetWartosc(0.02L);
  R->WpisacMarze = true;
  R->OpcjaPrzeceny = 1;
  R->WykonajZmiany(nullptr);
  // 8.00 x 1.25 x 1.23 = 12.30 gross, 10.00 net; 10.20 is within 2 % of 10.00.
  EXPECT_EQ(Wartosc("select string_agg(CenaDet::text, ';' order by TowId) from Towar"), "10.0000;8.1301;8.3008");
  EXPECT_EQ(Wartosc("select string_agg(Marza::text || '/' || OpcjaMarzy, ';' order by TowId) from Towar"),
            "0.2500/1;0.2500/1;0.2500/1");
  EXPECT_EQ(W.Scalar("select Tekst from Zmiana where Akcja = 621"), "MarDet25 Zamr+ / 3");
  // Frozen price changes of warehouse 1 only, one line per changed retail price.
  EXPECT_EQ(Wartosc("select count(*) || ';' || min(TypDok) || ';' || min(MagId) from Dok"), "1;19;1");
  EXPECT_EQ(Wartosc("select string_agg(TowId || '/' || IloscPlus::text || '/' || CenaDet::text || '/' || "
                    "CenaPoRab::text, ' ' order by Kolejnosc) from PozDok"),
            "1000/2.0000/8.1301/10.0000 1002/2.0000/8.1301/8.3008");
}

// 2000 marked, of which 45 are not at the margin's price yet.
TEST_F(NarzucanieMarz, FortyFiveChangedProductsCommitTwentyTwentyAndFive) {
  Towary(2000);
  W.Sql->Exec("update Towar set CenaDet = 10 where TowId >= 1045");
  W.Sql->Exec("update Istw set StanMag = -3 where TowId = 1000");
  R->OpcjaPrzeceny = 4;
  // What another session sees changed when each product is saved.
  std::set<int> Widoczne;
  auto Poprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* L, std::string& T, TMParams* P, TMQueryContext K,
                                    const Exception* E) {
    if (K == mqcBeforeExecSQL && T.rfind("update Towar", 0) == 0)
      Widoczne.insert(W.Count("select count(*) from Towar where CenaDet = 10 and TowId < 1045"));
    Poprzedni(L, T, P, K, E);
  };
  R->WykonajZmiany(nullptr);
  B->GetBaza()->OnQuery = Poprzedni;
  EXPECT_EQ(Widoczne, (std::set<int>{0, 20, 40}));
  EXPECT_EQ(Liczba("select count(*) from Towar where CenaDet = 10"), 2000);
  EXPECT_EQ(Liczba("select count(*) from Towar where Zmiana is not null"), 45);
  // Price changes (kind 18) in both warehouses: the option takes every
  // stock, a negative one as quantity 0, the empty warehouse's as 0 too.
  EXPECT_EQ(Wartosc("select count(*) || ';' || min(TypDok) from Dok"), "2;18");
  EXPECT_EQ(Wartosc("select string_agg(IloscPlus::text, ';' order by DokId) from PozDok where TowId = 1000"),
            "0.0000;0.0000");
  EXPECT_EQ(Wartosc("select string_agg(IloscPlus::text, ';' order by DokId) from PozDok where TowId = 1001"),
            "2.0000;0.0000");
  EXPECT_EQ(Liczba("select count(*) from PozDok"), 90);
}

TEST_F(NarzucanieMarz, StopRollsBackTheOpenTransactionAndSavesNoDocument) {
  Towary(300);
  R->OpcjaPrzeceny = 5;
  std::atomic<int> Zapisy{0};
  std::atomic<bool> Kliknieto{false};
  auto Poprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* L, std::string& T, TMParams* P, TMQueryContext K,
                                    const Exception* E) {
    if (K == mqcBeforeExecSQL && T.rfind("update Towar", 0) == 0 && ++Zapisy == 30)
      while (!Kliknieto) Sleep(2);
    Poprzedni(L, T, P, K, E);
  };
  const bool Wynik = hlvtest::WykonajIPrzerwij(
      M.get(), [&](TFmHLVProgress* O) { R->WykonajZmiany(O); }, [&] { return Zapisy >= 30; }, Kliknieto);
  B->GetBaza()->OnQuery = Poprzedni;
  EXPECT_FALSE(Wynik);
  // Seen at the 40th product: 21..40 were in the open transaction.
  EXPECT_EQ(Liczba("select count(*) from Towar where CenaDet = 10"), 20);
  EXPECT_EQ(Liczba("select count(*) from Dok"), 0);
  EXPECT_EQ(W.Scalar("select Tekst from Zmiana where Akcja = 621"), "Det25 Przec / 300");
  // The buffer holds what stays stored, also once refreshed by change time.
  M->OdswiezBuforTowarow(false);
  for (int Id : {1000, 1019, 1020, 1039, 1040}) EXPECT_NEAR(CenaWBuforze(Id), Id < 1020 ? 10 : 8.1301L, 1e-6) << Id;
}

// Another workstation raises a product's purchase price after the buffer was
// read: the batch writing that product loses, and its repeat prices the
// product from the purchase price it reads.
TEST_F(NarzucanieMarz, ABatchRunAgainAfterLosingPricesFromWhatItReads) {
  Towary(3);
  WczytajBufor();
  Wczesniej("update Towar", [&] { W.Sql->Exec("update Towar set CenaEw = 10 where TowId = 1001"); });
  Wyczysc();
  R->WykonajZmiany(nullptr);
  EXPECT_EQ(Zapisy("Towar").size(), 5u);  // the lost run's two and the repeat's three
  // 10.00 x 1.25 x 1.23 = 15.38 gross, stored net.
  EXPECT_EQ(Wartosc("select string_agg(CenaEw::text || '/' || CenaDet::text, ';' order by TowId) from Towar"),
            "8.0000/10.0000;10.0000/12.5041;8.0000/10.0000");
  EXPECT_NEAR(CenaWBuforze(1001), 12.5041L, 1e-6);
}

// A batch that loses every time (1056) leaves the buffer holding what stays
// stored: the batch committed before it with its prices, its own products
// with theirs, also once refreshed by change time.
TEST_F(NarzucanieMarz, ABatchLostEveryTimeLeavesTheBufferAsStored) {
  Towary(30);
  WczytajBufor();
  PrzegrywaPrzyZatwierdzeniu("Towar", 1000, "new.TowId >= 1020");
  EXPECT_EQ(hlvtest::KodBledu([&] { R->WykonajZmiany(nullptr); }), 1056);
  EXPECT_EQ(Liczba("select count(*) from Towar where CenaDet = 10"), 20);
  for (bool Odswiezony : {false, true}) {
    if (Odswiezony) M->OdswiezBuforTowarow(false);
    for (int Id : {1000, 1019, 1020, 1029}) EXPECT_NEAR(CenaWBuforze(Id), Id < 1020 ? 10 : 8.1301L, 1e-6) << Id;
  }
}

// A shop of a network leaves alone the products whose sale prices the head
// office locks, even their additional price and till status.
TEST_F(NarzucanieMarz, ShopLeavesHeadOfficeLockedProductsUntouched) {
  Towary(3);
  M->IleSklepowWSieci = 3;
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  W.Sql->Exec("update Towar set CKU = 'P1', BlokCenSp = 1 where TowId = 1001");
  W.Sql->Exec("update Towar set CKU = '', BlokCenSp = 1 where TowId = 1002");
  R->OpcjaCenyDod = 1;
  R->OpcjaCenyOtwartej = 2;
  R->WykonajZmiany(nullptr);
  EXPECT_EQ(Wartosc("select string_agg(CenaDet::text || '/' || CenaDod::text || '/' || CenaOtwarta, ';' order by TowId) "
                    "from Towar"),
            "10.0000/8.1301/1;8.1301/0.0000/0;10.0000/8.1301/1");
}

}  // namespace
