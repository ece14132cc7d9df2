/*
 * Tests the group change of one product parameter's value. THLVGrupowaZmianaWartosciParametru gets
 * the loaded parameter, the set of marked products and the module; the tests run AnalizujKategorie
 * first, keeping the marked products whose category has the parameter, then ZmienWartosci writes
 * NowaWartosc, skips products that already hold it and stamps the changed products in batches. The
 * fixture builds the rows its comment describes and loads the product buffer whole before creating
 * the object. The tests count batches from the recorded statements and check the read query's
 * form, a stop from the progress window, and a batch repeated after losing to another workstation.
 */
#include "backoffice/dictionaries/articles/Uhlvgzwp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <memory>

#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/PostepTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Products 1000..3499 marked: 2300 of category 301, which has parameter
// 401, and 200 of category 302 without it. Of the 2300, every tenth holds
// the value 5 already and the next one holds 3.
struct ZmianaParametru : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Z keeps pointers to Par, Zaznaczone and M; being declared last, it is destroyed before them.
  std::unique_ptr<TDmHLVParametr> Par;
  TQelSetOfIntegers Zaznaczone{100};
  std::unique_ptr<THLVGrupowaZmianaWartosciParametru> Z;
  ZmianaParametru() {
    WczytajTowary();
    W.Sql->Exec("insert into Kategoria (KatId, Nazwa) overriding system value values (302, 'Inne')");
    W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (301, 401, 0, 1)");
    // Ids below 3300 get category 301 (2300 products), the rest 302 (200 products).
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, KatId, Stawka) overriding system value select g, 'Towar ' || g, "
        "case when g < 3300 then 301 else 302 end, 2300 from generate_series(1000, 3499) g");
    // Only ids ending in 0 or 1 get a row, 230 holding 5 and 230 holding 3, so the other 1840 have
    // none.
    W.Sql->Exec("insert into TowWartosc (TowId, ParId, Wartosc) select g, 401, case when g % 10 = 0 then 5 else 3 "
                "end from generate_series(1000, 3299) g where g % 10 in (0, 1)");
    for (int I = 1000; I < 3500; ++I) Zaznaczone.Add(I);
    Par = TDmHLVWDBase::Utworz<TDmHLVParametr>(M.get());
    Par->Wczytaj(401);
    // Loads the buffer whole, ignoring the per-product callback.
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    Z = std::make_unique<THLVGrupowaZmianaWartosciParametru>(Par.get(), &Zaznaczone, M.get());
    Z->NowaWartosc = 5;
  }
  // Counts each stamping update's commas: n ids need n-1 commas and the set line adds one, so a
  // batch of 100 ids counts 100.
  std::vector<int> Partie() {
    std::vector<int> P;
    for (const std::string& S : Zapisy("Towar"))
      if (S.rfind("update Towar set Zmiana = getdate(), ZmianaIstotna = getdate()\r\nwhere TowId in (\r\n", 0) == 0)
        P.push_back(static_cast<int>(std::count(S.begin(), S.end(), ',')));  // one comma is the set line's
    return P;
  }
};

TEST_F(ZmianaParametru, KeepsProductsOfCategoriesWithTheParameterAndWritesInBatchesOfAHundred) {
  // nullptr runs without a progress window.
  Z->AnalizujKategorie(nullptr);
  EXPECT_EQ(Z->TowaryZParametrem.GetCount(), 2300);
  EXPECT_FALSE(Z->TowaryZParametrem.Contains(3300));
  Wyczysc();
  Z->ZmienWartosci(nullptr);
  // 2070 changed are 230 updates of a 3 and 1840 inserts; the 230 already holding 5 are skipped.
  EXPECT_EQ(Z->IlePominietych, 230);
  EXPECT_EQ(Z->IleZmienionych, 2070);
  // 2070 stamped ids make 20 batches of 100 and one of 70.
  std::vector<int> Ma(20, 100);
  Ma.push_back(70);
  EXPECT_EQ(Partie(), Ma);
  // More than 255 products: the read lists no ids.
  ASSERT_FALSE(Otwarte.empty());
  EXPECT_EQ(Otwarte[0].find("in ("), std::string::npos);
  EXPECT_EQ(Liczba("select count(*) from TowWartosc where ParId = 401 and Wartosc = 5 and TowId between 1000 and 3299"),
            2300);
  EXPECT_EQ(Liczba("select count(*) from TowWartosc where TowId >= 3300"), 0);
  // Those that held the value are not stamped; one that had 3 is updated, not inserted again.
  EXPECT_EQ(Liczba("select count(*) from Towar where TowId between 1000 and 3299 and Zmiana is not null"), 2070);
  // Product 1000 already held 5, so it gets no stamp.
  EXPECT_EQ(Liczba("select count(*) from Towar where TowId = 1000 and Zmiana is null"), 1);
  int Wstawione = 0, Poprawione = 0;
  for (const std::string& S : Zapisy("TowWartosc")) (S.rfind("insert", 0) == 0 ? Wstawione : Poprawione)++;
  EXPECT_EQ(Wstawione, 1840);
  EXPECT_EQ(Poprawione, 230);
  // Each row is written by its own statement, in this exact text with its line breaks.
  EXPECT_NE(std::find(Wykonane.begin(), Wykonane.end(), "update TowWartosc set Wartosc = 5\r\nwhere TowId = 1001 and ParId = 401\r\n"),
            Wykonane.end());
  EXPECT_NE(std::find(Wykonane.begin(), Wykonane.end(),
                      "insert into TowWartosc (TowId, ParId, Wartosc)\r\nvalues (1002, 401, 5)\r\n"),
            Wykonane.end());
}

TEST_F(ZmianaParametru, AFewProductsAreListedByIdAndNoCategoryWithTheParameterKeepsNone) {
  TQelSetOfIntegers Malo(100);
  // 3300 is in category 302, so three products are kept.
  for (int I : {1000, 1001, 1002, 3300}) Malo.Add(I);
  Z->Zaznaczone = &Malo;
  Z->AnalizujKategorie(nullptr);
  EXPECT_EQ(Z->TowaryZParametrem.GetCount(), 3);
  Wyczysc();
  Z->ZmienWartosci(nullptr);
  ASSERT_FALSE(Otwarte.empty());
  // With this few products the read lists their ids, 1000 included though it is then skipped.
  EXPECT_EQ(Otwarte[0],
            "select TowId,\r\n (select Wartosc from TowWartosc where TowId = Towar.TowId and ParId = 401) as Wartosc\r\n"
            "from Towar\r\nwhere TowId in (\r\n 1000, 1001, 1002)\r\norder by TowId");
  // 1000 holds 5 already; 1001 is updated and 1002 inserted.
  EXPECT_EQ(Z->IlePominietych, 1);
  EXPECT_EQ(Z->IleZmienionych, 2);
  // With no category holding the parameter, analysis keeps nothing.
  W.Sql->Exec("delete from KatParam");
  Z->AnalizujKategorie(nullptr);
  EXPECT_TRUE(Z->TowaryZParametrem.GetIsEmpty());
}

// The run on the progress window's worker, stopped by its button while the
// second batch is stamped: both batches stay, nothing after them is written.
TEST_F(ZmianaParametru, StopOnTheProgressWindowKeepsTheCommittedBatchesOnly) {
  Z->AnalizujKategorie(nullptr);
  std::atomic<int> Stemple{0};
  std::atomic<bool> Kliknieto{false};
  // The previous handler is kept to restore it and is called from the new one, so statements are
  // still recorded.
  auto Poprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* L, std::string& T, TMParams* P, TMQueryContext K,
                                    const Exception* E) {
    // Only the second stamping update blocks, until the stop has been clicked, so the stop falls
    // while that batch runs.
    if (K == mqcBeforeExecSQL && T.rfind("update Towar set Zmiana", 0) == 0 && ++Stemple == 2)
      while (!Kliknieto) Sleep(2);
    Poprzedni(L, T, P, K, E);
  };
  // The third argument tells when to click stop; a stopped run returns false.
  const bool Wynik = hlvtest::WykonajIPrzerwij(
      M.get(), [&](TFmHLVProgress* O) { Z->ZmienWartosci(O); }, [&] { return Stemple >= 2; }, Kliknieto);
  B->GetBaza()->OnQuery = Poprzedni;
  EXPECT_FALSE(Wynik);
  EXPECT_TRUE(Kliknieto);
  // Both batches of 100 stay: 200 stamps and 200 new values beside the 230 fives there before.
  EXPECT_EQ(Z->IleZmienionych, 200);
  EXPECT_EQ(Liczba("select count(*) from Towar where TowId between 1000 and 3299 and Zmiana is not null"), 200);
  EXPECT_EQ(Liczba("select count(*) from TowWartosc where ParId = 401 and Wartosc = 5"), 230 + 200);
}

// Another workstation takes product 1011's value away while the first batch
// writes: the batch loses, and its repeat inserts the row that is no longer
// there instead of updating nothing.
TEST_F(ZmianaParametru, ABatchRunAgainAfterLosingInsertsARowRemovedMeanwhile) {
  Z->AnalizujKategorie(nullptr);
  // Runs on the second connection, committed before this connection's first TowWartosc update.
  Wczesniej("update TowWartosc", [&] {
    W.Sql->Exec("delete from TowWartosc where TowId = 1011 and ParId = 401");
  });
  Wyczysc();
  Z->ZmienWartosci(nullptr);
  EXPECT_EQ(Z->IleZmienionych, 2070);
  // The lost run's stamp is never sent, so the first recorded batch is a full 100.
  EXPECT_EQ(Partie().front(), 100);  // the lost run's stamp is never sent
  EXPECT_EQ(W.Scalar("select string_agg(TowId || ':' || Wartosc, ',' order by TowId) from TowWartosc "
                     "where TowId in (1001, 1002, 1011) and ParId = 401"),
            "1001:5,1002:5,1011:5");
  EXPECT_EQ(Liczba("select count(*) from TowWartosc where ParId = 401 and Wartosc = 5 and TowId between 1000 and 3299"),
            2300);
}

}  // namespace
