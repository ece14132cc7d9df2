/*
 * Tests the search for other promotions that overlap an edited one. SetUp builds a sale entry Sp
 * and a purchase entry Zak (HarmTyp 3) over products 3, 1 and 2, with the same validity period,
 * and puts the products in that order in K. Tests add competing entries straight into HarmWpis and
 * HarmCeny through Inny. Sprzedazy packs both entries and K into a THLVSzukaniePromocji, which
 * ZapytaniePowtorzonychPromocji turns into SQL and SzukajPowtorzonychPromocji runs into lists.
 * Opis prints results as Lp:TowId:name, where Lp is the product's place in K (3, 1 and 2 give 0, 1
 * and 2).
 */
#include "backoffice/documents/Dhlvpwpr.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Builds a timestamp on day dzien at h:m, always in the same month, so that tests can compare
// periods by day and time.
TDateTime D(int dzien, int h, int m) { return EncodeDateTime(2026, 5, dzien, h, m, 0, 0); }

struct PowtorzonePromocje : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVHarmWpis> Sp, Zak;
  THLVKolejnoscTowarow K;

  void SetUp() override {
    WczytajTowary();
    // Parameter 0 starts at 0, under which found prices stay net (Cena 10). The gross test sets it
    // to 1.
    M->ParametrKonfiguracji(0, true)->SetAsInteger(0);
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    Sp = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
    Zak = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
    Zak->SetHarmTyp(3);
    for (auto* H : {Sp.get(), Zak.get()}) {
      H->SetWaznyOd(D(10, 10, 0));
      H->SetWaznyDo(D(20, 18, 0));
    }
    for (int T : {3, 1, 2}) {
      K.DodajTowar(T, -1);
      Sp->DodajTowar(T, -1);
      // Sp gets the price 10 for each product, while Zak starts with products only.
      Sp->UstawCene(T, 1, 10);
      Zak->DodajTowar(T, -1);
    }
  }
  // Another entry of the kind with one product at a retail price.
  int Inny(int typ, const std::string& nazwa, TDateTime od, TDateTime do_, int towId, int aktywny = 1) {
    W.Sql->Exec("insert into HarmWpis (HarmTyp, Nazwa, WaznyOd, WaznyDo, Aktywny, Opcje) values (" + IntToStr(typ) +
                ", '" + nazwa + "', '" + FormatDateTime("yyyy-mm-dd hh:nn:ss", od) + "', '" +
                FormatDateTime("yyyy-mm-dd hh:nn:ss", do_) + "', " + IntToStr(aktywny) + ", '')");
    int Id = StrToInt(W.Scalar("select max(HarmId) from HarmWpis"));
    W.Sql->Exec("insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt) values (" + IntToStr(Id) + ", " +
                IntToStr(towId) + ", 9.5, null)");
    return Id;
  }
  THLVSzukaniePromocji Sprzedazy() {
    THLVSzukaniePromocji S;
    S.Zakupu = Zak.get();
    S.Sprzedazy = Sp.get();
    // Only the sale side is searched; a test sets WZakupie itself to search purchases too.
    S.WSprzedazy = true;
    S.Kolejnosc = &K;
    return S;
  }
  static std::vector<std::string> Opis(const THLVPromocjeTowarow& L) {
    std::vector<std::string> W;
    for (const auto& P : L) W.push_back(IntToStr(P.Lp) + ":" + IntToStr(P.TowId) + ":" + P.HarmNazwa);
    return W;
  }
};

TEST_F(PowtorzonePromocje, OverlapsAreInclusiveAndSkipDeletedAndTheEditedEntry) {
  Inny(1, "styka", D(1, 0, 0), D(10, 10, 0), 1);
  Inny(1, "wczesniej", D(1, 0, 0), D(10, 9, 59), 2);
  Inny(1, "usunieta", D(1, 0, 0), D(30, 0, 0), 3, 0);
  Inny(1, "pozniej", D(12, 0, 0), D(30, 0, 0), 1);
  Inny(3, "zakup", D(12, 0, 0), D(30, 0, 0), 3);
  Inny(1, "koniec", D(20, 18, 0), D(30, 0, 0), 3);
  THLVPromocjeTowarow L;
  // Sp runs from day 10 at 10:00 to day 20 at 18:00. Styka ends exactly at its start and koniec
  // starts exactly at its end, and both are found, while wczesniej ends one minute earlier and is
  // not. The inactive usunieta and the purchase entry zakup are left out of a sale-only search.
  SzukajPowtorzonychPromocji(Sprzedazy(), nullptr, &L);
  EXPECT_EQ(Opis(L), (std::vector<std::string>{"0:3:koniec", "1:1:styka", "1:1:pozniej"}));
  EXPECT_EQ(L[1].Towar, "Chleb razowy");
  EXPECT_EQ(L[1].InnaCena, 9.5L);
  // The null CenaHurt written by Inny comes back as -1.
  EXPECT_EQ(L[1].InnaCenaHurt, -1);
  EXPECT_EQ(L[1].Cena, 10);
  EXPECT_EQ(L[1].CenaHurt, 0);  // from the product card
  // The other price 9.5 differs from the entry's 10. Row 2 repeats row 1's product, so only row 1
  // opens a group.
  EXPECT_TRUE(RoznaCenaPromocji(L[1], true));
  EXPECT_TRUE(PierwszyWierszGrupy(L, 1));
  EXPECT_FALSE(PierwszyWierszGrupy(L, 2));

  // Stored, the edited entry is left out of its own search.
  Sp->SetNazwa("ta");
  Sp->Zapisz();
  Inny(1, "ta-kopia", D(11, 0, 0), D(12, 0, 0), 2);
  L.clear();
  SzukajPowtorzonychPromocji(Sprzedazy(), nullptr, &L);
  EXPECT_EQ(Opis(L), (std::vector<std::string>{"0:3:koniec", "1:1:styka", "1:1:pozniej", "2:2:ta-kopia"}));
  // The query carries the saved entry's own HarmId as an exclusion.
  EXPECT_NE(ZapytaniePowtorzonychPromocji(Sprzedazy()).find(" and W.HarmId <> " + IntToStr(Sp->GetId())),
            std::string::npos);
}

TEST_F(PowtorzonePromocje, ShopSetsMustShareAShopUnlessTheOtherHasNone) {
  int Sklepy23 = Inny(1, "sklepy23", D(1, 0, 0), D(30, 0, 0), 1);
  Inny(1, "wszystkie", D(1, 0, 0), D(30, 0, 0), 2);
  int Sklepy34 = Inny(1, "sklepy34", D(1, 0, 0), D(30, 0, 0), 3);
  TQelSetOfIntegers S(100);
  S.Add(2), S.Add(3);
  TDmHLVHarmWpis::ZapiszSklepy(M.get(), Sklepy23, S, true, true);
  S.Clear(), S.Add(3), S.Add(4);
  TDmHLVHarmWpis::ZapiszSklepy(M.get(), Sklepy34, S, true, true);
  S.Clear(), S.Add(1), S.Add(4);
  Sp->UstawSklepy(S);
  THLVPromocjeTowarow L;
  SzukajPowtorzonychPromocji(Sprzedazy(), nullptr, &L);
  // Sp's shops are 1 and 4. Sklepy23 shares none of them and is left out. Sklepy34 shares shop 4
  // and is found. Wszystkie has no shops and is found as well.
  EXPECT_EQ(Opis(L), (std::vector<std::string>{"0:3:sklepy34", "2:2:wszystkie"}));
  // Without shops of its own the edited entry meets every other one.
  S.Clear();
  Sp->UstawSklepy(S);
  L.clear();
  SzukajPowtorzonychPromocji(Sprzedazy(), nullptr, &L);
  EXPECT_EQ(L.size(), 3u);
}

TEST_F(PowtorzonePromocje, BothSidesWithTheirOwnPeriodsAndGrossSalePrices) {
  Sp->SetWaznyDo(D(25, 18, 0));
  Zak->UstawCene(1, 1, 4);
  Zak->UsunTowar(2);
  Inny(3, "zak-po", D(21, 0, 0), D(30, 0, 0), 1);
  Inny(1, "sp-po", D(21, 0, 0), D(30, 0, 0), 1);
  Inny(3, "zak-bez-ceny", D(11, 0, 0), D(12, 0, 0), 2);
  auto S = Sprzedazy();
  S.WZakupie = true;
  // The purchase condition uses Zak's own period and the sale condition uses Sp's longer one,
  // joined by or. The product filter lists K's ids in K's order.
  EXPECT_EQ(ZapytaniePowtorzonychPromocji(S),
            "select W.HarmId, W.HarmTyp, W.Nazwa, W.WaznyOd, W.WaznyDo, W.Opcje, C.TowId, C.CenaDet, C.CenaHurt, "
            "C.CenaDod, C.CenaNoc\r\n, T.Nazwa as NazwaTowaru, T.Kod as KodTowaru, T.Stawka\r\n"
            "from HarmWpis W, HarmCeny C, Towar T\r\n"
            "where T.TowId = C.TowId and W.HarmId = C.HarmId and W.Aktywny <> 0\r\n and ((\r\n   W.HarmTyp = 3\r\n"
            "   and W.WaznyOd <= '2026/05/20 18:00:00'\r\n   and W.WaznyDo >= '2026/05/10 10:00:00'\r\n"
            " ) or ( \r\n   W.HarmTyp = 1\r\n   and W.WaznyOd <= '2026/05/25 18:00:00'\r\n"
            "   and W.WaznyDo >= '2026/05/10 10:00:00'\r\n )) \r\n and C.TowId in (3, 1, 2) ");
  M->ParametrKonfiguracji(0, true)->SetAsInteger(1);
  THLVPromocjeTowarow LZ, LS;
  SzukajPowtorzonychPromocji(S, &LZ, &LS);
  // Zak-po starts after Zak ends and no purchase entry is found. Sp-po starts on day 21, inside
  // Sp's period extended to day 25.
  EXPECT_TRUE(LZ.empty());
  ASSERT_EQ(Opis(LS), (std::vector<std::string>{"1:1:sp-po"}));
  // 10.00 and 9.50 net at 23 %.
  EXPECT_NEAR(static_cast<double>(LS[0].Cena), 12.30, 1e-9);
  // 9.50 x 1.23 = 11.685, a tie, which gives 11.69.
  EXPECT_NEAR(static_cast<double>(LS[0].InnaCena), 11.69, 1e-9);

  // The same period ticked: one period, both kinds.
  S.TakiSamOkresSp = true;
  EXPECT_NE(ZapytaniePowtorzonychPromocji(S).find(
                " and W.HarmTyp in (3, 1)\r\n and W.WaznyOd <= '2026/05/20 18:00:00'\r\n"),
            std::string::npos);
  Zak->SetWaznyDo(D(22, 0, 0));
  LZ.clear(), LS.clear();
  // With the same period ticked, both kinds are filtered by Zak's window, as the query's end on
  // day 20 shows. Moving Zak's end to day 22 brings in zak-po, with Zak's own price 4 for product
  // 1.
  SzukajPowtorzonychPromocji(S, &LZ, &LS);
  EXPECT_EQ(Opis(LZ), (std::vector<std::string>{"1:1:zak-po"}));
  EXPECT_NEAR(static_cast<double>(LZ[0].Cena), 4, 1e-9);
  // A default-constructed promotion is not reported as having a different price.
  EXPECT_FALSE(RoznaCenaPromocji(THLVPromocjaTowaru{}, false));
}

TEST_F(PowtorzonePromocje, ManyProductsGoWithoutAnIdListAndMarksCountProductsOnce) {
  for (int T = 1000; T < 1260; ++T) K.DodajTowar(T, -1);
  // With 263 products in K the query no longer lists product ids.
  EXPECT_EQ(ZapytaniePowtorzonychPromocji(Sprzedazy()).find("C.TowId in"), std::string::npos);
  Inny(1, "a", D(1, 0, 0), D(30, 0, 0), 1);
  Inny(1, "b", D(2, 0, 0), D(30, 0, 0), 1);
  Inny(1, "c", D(3, 0, 0), D(30, 0, 0), 1);
  Inny(1, "d", D(3, 0, 0), D(30, 0, 0), 4);  // not on this entry
  THLVPromocjeTowarow L;
  SzukajPowtorzonychPromocji(Sprzedazy(), nullptr, &L);
  EXPECT_EQ(Opis(L), (std::vector<std::string>{"1:1:a", "1:1:b", "1:1:c"}));
  ZaznaczTowar(L, 1, true);
  THLVPromocjeTowarow Z = L;
  // Product 1 appears in rows a, b and c, yet it counts as one marked product, and SpiszZaznaczone
  // adds one id.
  EXPECT_EQ(LiczbaZaznaczonychTowarow(&L, &Z), 1);
  TQelSetOfIntegers Do(100);
  SpiszZaznaczone(&L, Do);
  EXPECT_EQ(Do.GetCount(), 1);
  ZaznaczTowar(L, 1, false);
  EXPECT_EQ(LiczbaZaznaczonychTowarow(&L, nullptr), 0);
}

}  // namespace
