/*
 * Tests schedule entries and their product-order list. The first two tests are pure: the text
 * helpers for order tokens, options and names, and the in-memory THLVKolejnoscTowarow. The rest
 * use the SlownikiNaBazie database fixture to check how TDmHLVHarmWpis saves, reads, deletes,
 * restores and links entries, stores prices and shop sets, and compares products for sorting. Most
 * database tests call Wyczysc just before the step under check and then use Od to match the exact
 * SQL text logged in Wykonane. Products are loaded into the buffer before an entry adds them,
 * because a new row takes its prices from the product.
 */
#include "backoffice/documents/Dhlvharw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

TEST(HarmWpisTeksty, OrderTokensOptionsAndNames) {
  struct {
    const char* Inne;
    int Kolejnosc;
  } Przypadki[] = {{"A;K7;K3", 7}, {"k12", 12}, {"K-1;K2", 2}, {"K", -1}, {"", -1}, {" K5 ", 5}, {"X;", -1},
                   {"A; k0", 0}, {"Kx;K4", 4}};
  for (const auto& P : Przypadki) EXPECT_EQ(KolejnoscTowaruZTekstu(P.Inne), P.Kolejnosc) << P.Inne;
  EXPECT_EQ(TekstKolejnosciTowaru(0), "K0");
  EXPECT_EQ(TekstKolejnosciTowaru(-1), "");
  EXPECT_EQ(ZlozOpcjeWpisu(true, true), "NB");
  EXPECT_EQ(ZlozOpcjeWpisu(false, true), "B");
  EXPECT_EQ(NazwaTypuWpisuHarmonogramu(1), "promocja cen sprzedaży");
  EXPECT_EQ(NazwaTypuWpisuHarmonogramu(4), "???");
  EXPECT_EQ(NazwaStatusuWpisuHarmonogramu(2), "zakończony");
  EXPECT_EQ(NazwaStatusuWpisuHarmonogramu(-1), "???");
}

// Collects product ids in list order, so a whole ordering can be compared in one expectation.
std::vector<int> Ids(const THLVKolejnoscTowarow& K) {
  std::vector<int> W;
  for (const auto& R : K.Lista) W.push_back(R.TowId);
  return W;
}

// Products added with -1 get consecutive orders 0, 1, 2, and NastepnaKolejnosc ends one past the
// last. Przesun(i, true) moves a row down and refuses at either end of the list. Removing products
// leaves NastepnaKolejnosc as it was until the list is empty, and then it resets to 0.
TEST(KolejnoscTowarow, AddsMovesAndRenumbers) {
  THLVKolejnoscTowarow K;
  for (int T : {5, 3, 9}) EXPECT_TRUE(K.DodajTowar(T, -1));
  EXPECT_EQ(Ids(K), (std::vector<int>{5, 3, 9}));
  EXPECT_EQ(K.Lista[2].Kolejnosc, 2);
  EXPECT_EQ(K.NastepnaKolejnosc, 3);
  EXPECT_FALSE(K.DodajTowar(3, -1));
  EXPECT_FALSE(K.Przesun(0, false));
  EXPECT_FALSE(K.Przesun(2, true));
  EXPECT_EQ(Ids(K), (std::vector<int>{5, 3, 9}));
  EXPECT_TRUE(K.Przesun(0, true));
  EXPECT_EQ(Ids(K), (std::vector<int>{3, 5, 9}));
  K.Przenumeruj();
  EXPECT_EQ(K.Lista[0].Kolejnosc, 0);
  EXPECT_EQ(K.PozycjaTowaru(9), 2);
  EXPECT_EQ(K.PozycjaTowaru(4), -1);
  for (int T : {3, 5}) K.UsunTowar(T);
  EXPECT_EQ(K.NastepnaKolejnosc, 3);
  K.UsunTowar(9);
  EXPECT_EQ(K.NastepnaKolejnosc, 0);
  EXPECT_EQ(K.GetLiczbaTowarow(), 0);

  // With explicit orders, rows are kept sorted by order, and a product added later with an equal
  // order goes first: 2 at 4 lands before 7 at 4. NastepnaKolejnosc becomes the highest order plus
  // one, 9 + 1 = 10.
  EXPECT_TRUE(K.DodajTowar(7, 4));
  EXPECT_TRUE(K.DodajTowar(2, 4));
  EXPECT_TRUE(K.DodajTowar(8, 1));
  EXPECT_TRUE(K.DodajTowar(1, 9));
  EXPECT_FALSE(K.DodajTowar(7, 4));
  EXPECT_EQ(Ids(K), (std::vector<int>{8, 2, 7, 1}));
  EXPECT_EQ(K.NastepnaKolejnosc, 10);
  EXPECT_TRUE(K.DodajTowar(6, -1));
  EXPECT_EQ(K.Lista.back().Kolejnosc, 10);
  // Without a comparator the order stays.
  K.Sortuj(3, true, nullptr);
  EXPECT_EQ(Ids(K), (std::vector<int>{8, 2, 7, 1, 6}));
}

// Nowy makes an unsaved entry on the fixture's module M, and Wczytany makes one and loads the
// given id. Od keeps the logged statements that start with the prefix, because rfind(..., 0) only
// matches at position 0.
struct HarmNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  // The buffer is loaded whole once the products are in, as the program does.
  void WczytajBufor() { M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr); }
  std::unique_ptr<TDmHLVHarmWpis> Nowy() { return TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get()); }
  std::unique_ptr<TDmHLVHarmWpis> Wczytany(int id) {
    auto H = Nowy();
    H->Wczytaj(id);
    return H;
  }
  std::vector<std::string> Od(const std::string& Poczatek) {
    std::vector<std::string> Wynik;
    for (const auto& S : Wykonane)
      if (S.rfind(Poczatek, 0) == 0) Wynik.push_back(S);
    return Wynik;
  }
};

TEST_F(HarmNaBazie, NewEntryIsASalePromotionAndSavesItsHeaderAsWritten) {
  auto H = Nowy();
  TDateTime Przed = Now();
  // A new entry defaults to type 1, has both validity dates within one second of now, no options
  // set, and no second entry.
  EXPECT_EQ(H->GetHarmTyp(), 1);
  EXPECT_EQ(H->GetWaznyOd(), H->GetWaznyDo());
  EXPECT_NEAR(H->GetWaznyOd(), Przed, 1.0 / 86400);
  EXPECT_FALSE(H->GetNarzucany());
  EXPECT_FALSE(H->GetZakladaBlokady());
  EXPECT_EQ(H->GetUwzgledniony(), 0);
  EXPECT_EQ(H->GetDrugiHarmId(), -1);

  // The name is trimmed, cut to 40 characters and trimmed again. In the second call, 3 spaces + 37
  // 'x' + 3 spaces + "y..." is cut to 37 'x' plus 3 spaces, and the trailing spaces are then
  // dropped.
  H->SetNazwa("  " + std::string(45, 'a') + "bbbbb  ");
  EXPECT_EQ(H->GetNazwa(), std::string(40, 'a'));
  H->SetNazwa("   " + std::string(37, 'x') + "   y" + std::string(7, 'z'));
  EXPECT_EQ(H->GetNazwa(), std::string(37, 'x'));
  H->SetNazwa("Lato 'O'");
  // Lower-case option letters still set both flags.
  H->Query->FieldByName("Opcje")->SetAsString("bn");
  EXPECT_TRUE(H->GetNarzucany());
  EXPECT_TRUE(H->GetZakladaBlokady());
  H->SetHarmTyp(0);
  H->SetWaznyOd(EncodeDateTime(2025, 3, 1, 8, 30, 0, 0));
  H->SetWaznyDo(EncodeDateTime(2025, 3, 9, 8, 30, 0, 0));
  Wyczysc();
  int Id = H->Zapisz();
  auto Ins = Od("insert into HarmWpis");
  ASSERT_EQ(Ins.size(), 1u);
  // The expected insert doubles the quote in the name and writes the options in upper case. Its
  // WaznyDo equals WaznyOd rather than the 9 March value set above.
  EXPECT_EQ(Ins[0],
            "insert into HarmWpis (HarmTyp, Nazwa, Opcje,\r\n Aktywny, Uwzgledniony, Zmiana, CentrHarmId,\r\n"
            " WaznyOd, WaznyDo)\r\nselect 0, 'Lato ''O''', 'NB',\r\n  1, 0, getdate(), null,\r\n"
            " '2025/03/01 08:30:00', '2025/03/01 08:30:00'\r\n");
  // No prices were touched: none are written, nor shops outside a network head office.
  EXPECT_TRUE(Od("delete from HarmCeny").empty());
  EXPECT_TRUE(Od("insert into Zasob").empty());
  EXPECT_EQ(TekstZmiany(331, Id), "0/0/202503010830/202503010830");

  auto R = Wczytany(Id);
  EXPECT_EQ(R->GetNazwa(), "Lato 'O'");
  EXPECT_TRUE(R->GetAktywny());
  EXPECT_EQ(R->GetWaznyDo(), EncodeDateTime(2025, 3, 1, 8, 30, 0, 0));
  // "X" is neither option letter, so the update writes Opcje as empty. The WaznyDo set before
  // WaznyOd is written equal to WaznyOd.
  R->Query->FieldByName("Opcje")->SetAsString("X");
  R->SetHarmTyp(3);
  R->SetWaznyDo(EncodeDateTime(2025, 2, 1, 0, 0, 0, 0));
  Wyczysc();
  R->Zapisz();
  auto Upd = Od("update HarmWpis\r\n");
  ASSERT_EQ(Upd.size(), 1u);
  EXPECT_EQ(Upd[0], "update HarmWpis\r\nset HarmTyp = 3,\r\n    Nazwa = 'Lato ''O''',\r\n    Opcje = '',\r\n"
                    "    Zmiana = getdate(),\r\n    WaznyOd = '2025/03/01 08:30:00',\r\n"
                    "    WaznyDo = '2025/03/01 08:30:00'\r\nwhere HarmId = " +
                        std::to_string(Id));
  // Each update of an existing entry also deletes that entry's Zasob rows.
  EXPECT_EQ(Od("delete from Zasob"), (std::vector<std::string>{"delete from Zasob\r\nwhere Tabela = 1021\r\nand   Id = " +
                                                              std::to_string(Id) + "\r\n"}));
  EXPECT_EQ(W.Scalar("select Opcje || '/' || HarmTyp from HarmWpis where HarmId = " + std::to_string(Id)), "/3");

  // Values out of range in the table are corrected on reading: type 9 becomes 1, Uwzgledniony 5
  // becomes 2, and CentrHarmId -4 becomes -1.
  W.Sql->Exec("update HarmWpis set HarmTyp = 9, Uwzgledniony = 5, CentrHarmId = -4 where HarmId = " +
              std::to_string(Id));
  auto Z = Wczytany(Id);
  EXPECT_EQ(Z->GetHarmTyp(), 1);
  EXPECT_EQ(Z->GetUwzgledniony(), 2);
  EXPECT_EQ(Z->GetCentrHarmId(), -1);

  Wyczysc();
  // Deleting and restoring only flip Aktywny. The where clauses skip rows already in the target
  // state, so a repeated call changes nothing.
  TDmHLVHarmWpis::UsunWpis(B, Id);
  EXPECT_EQ(W.Count("select Aktywny from HarmWpis where HarmId = " + std::to_string(Id)), 0);
  TDmHLVHarmWpis::PrzywrocWpis(B, Id);
  EXPECT_EQ(Od("update HarmWpis set Aktywny"),
            (std::vector<std::string>{
                "update HarmWpis set Aktywny = 0, Zmiana = getdate()\r\nwhere HarmId = " + std::to_string(Id) +
                    " and Aktywny <> 0\r\n",
                "update HarmWpis set Aktywny = 1, Zmiana = getdate()\r\nwhere HarmId = " + std::to_string(Id) +
                    " and Aktywny = 0\r\n"}));
  EXPECT_EQ(W.Count("select Aktywny from HarmWpis where HarmId = " + std::to_string(Id)), 1);
  // Delete and restore each leave exactly one change record, two in all.
  EXPECT_EQ(Zmiany(333, Id) + Zmiany(334, Id), 2);
}

// Rows are indexed here as products 1, 2, 3 with orders 0, 8, 7. Product 3 was placed at 7
// explicitly, so product 2, added after it, takes 7 + 1 = 8.
TEST_F(HarmNaBazie, PricesAreAddedFromTheProductAndWrittenWithNullsAndDecimals) {
  WczytajTowary();
  W.Sql->Exec("update Towar set CenaEw = 2.5, CenaHurt = 1.1, CenaNoc = 0.5 where TowId = 1");
  WczytajBufor();
  auto H = Nowy();
  EXPECT_TRUE(H->DodajTowar(1, -1));
  EXPECT_FALSE(H->DodajTowar(1, -1));
  EXPECT_TRUE(H->DodajTowar(3, 7));
  EXPECT_TRUE(H->DodajTowar(2, -1));
  EXPECT_EQ(H->GetKolejnoscTowaru(0), 0);
  EXPECT_EQ(H->GetKolejnoscTowaru(1), 8);
  EXPECT_EQ(H->GetKolejnoscTowaru(2), 7);
  EXPECT_EQ(H->GetTowId(3), -1);
  long double C = 9;
  // A sale entry starts the row from the product's sale prices, so level 1 reads 3.2 and not the
  // purchase price 2.5.
  EXPECT_TRUE(H->PobierzCene(1, 1, C));
  EXPECT_EQ(C, 3.2L);
  // Only levels 1 to 4 exist. A failed read sets the price to 0, and a write is refused for a bad
  // level or for a product not in the entry.
  EXPECT_FALSE(H->PobierzCene(1, 5, C));
  EXPECT_EQ(C, 0);
  EXPECT_FALSE(H->UstawCene(1, 5, 1));
  EXPECT_FALSE(H->UstawCene(1, 0, 1));
  EXPECT_FALSE(H->UstawCene(4, 1, 1));
  EXPECT_TRUE(H->PobierzCene(1, 1, C));
  EXPECT_EQ(C, 3.2L);
  // The price set through UstawCene is stored as 1.2346, four decimals. The wholesale value placed
  // straight into the field is written in full as 1.0123456789.
  EXPECT_TRUE(H->UstawCene(3, 4, 1.23456L));
  H->QHarmCeny->SetPosition(1);
  H->QHarmCeny->FieldByName("CenaNoc")->SetNull();
  H->QHarmCeny->FieldByName("CenaHurt")->SetAsExtended(1.0123456789L);
  EXPECT_TRUE(H->UsunTowar(2));
  EXPECT_FALSE(H->CzyJestTowar(2));
  // An unknown product throws and leaves no row behind.
  EXPECT_THROW(H->DodajTowar(555, -1), std::exception);
  EXPECT_FALSE(H->CzyJestTowar(555));
  Wyczysc();
  int Id = H->Zapisz();
  const std::string I = std::to_string(Id);
  const std::string Naglowek = "insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc, Inne)\r\n";
  // A save with changed prices deletes all of the entry's price rows and inserts one per product.
  // Null prices are written as null, and Inne carries each row's order as a K token.
  EXPECT_EQ(Od("delete from HarmCeny"), (std::vector<std::string>{"delete from HarmCeny where HarmId = " + I}));
  EXPECT_EQ(Od("insert into HarmCeny"),
            (std::vector<std::string>{Naglowek + "values (" + I + ", 1, 3.2, 1.1, 0.0, 0.5, 'K0')",
                                      Naglowek + "values (" + I + ", 3, 2.99, 1.0123456789, 1.2346, null, 'K7')"}));
  EXPECT_EQ(W.Scalar("select string_agg(TowId || ':' || coalesce(CenaHurt::text, 'null') || ':' || "
                     "coalesce(CenaNoc::text, 'null') || ':' || Inne, ',' order by TowId) from HarmCeny where HarmId = " +
                     I),
            "1:1.1000000000:0.5000000000:K0,3:1.0123456789:null:K7");

  // An entry read back whose prices are not touched keeps its rows.
  auto R = Wczytany(Id);
  Wyczysc();
  R->SetNazwa("inna");
  R->Zapisz();
  // Only the header changed, so no price rows are rewritten.
  EXPECT_TRUE(Od("delete from HarmCeny").empty());
  EXPECT_EQ(R->GetLiczbaTowarow(), 2);
  // MaxKolejnosc is taken from the rows read back, here the 7 of product 3.
  EXPECT_EQ(R->MaxKolejnosc, 7);
  long double D, Hu, Do, N;
  EXPECT_TRUE(R->PobierzCenyTowaru(3, D, Hu, Do, N));
  EXPECT_EQ(D, 2.99L);
  EXPECT_EQ(Do, 1.2346L);
  // A null night price reads back as 0.
  EXPECT_EQ(N, 0);

  // A purchase entry starts from the purchase price alone.
  auto P = Nowy();
  P->SetHarmTyp(2);
  P->DodajTowar(1, -1);
  EXPECT_TRUE(P->PobierzCenyTowaru(1, D, Hu, Do, N));
  // The purchase entry starts level 1 from CenaEw, 2.5, and leaves the wholesale price null.
  EXPECT_EQ(D, 2.5L);
  EXPECT_TRUE(P->QHarmCeny->FieldByName("CenaHurt")->GetIsNull());

  // A copy takes kind, options, dates, shops and prices, not the name.
  auto K = Nowy();
  K->DodajTowar(2, -1);
  // KopiujZ replaces the products already in the target, so product 2 is gone afterwards.
  K->KopiujZ(R.get());
  EXPECT_EQ(K->GetNazwa(), "");
  EXPECT_FALSE(K->CzyJestTowar(2));
  EXPECT_TRUE(K->PobierzCenyTowaru(3, D, Hu, Do, N));
  EXPECT_EQ(Do, 1.2346L);
}

TEST_F(HarmNaBazie, LinkingTheSecondEntryWritesOnlyWhatChanged) {
  for (int I = 0; I < 3; ++I) W.Sql->Exec("insert into HarmWpis (HarmTyp) values (1)");
  // Licz counts the writes to Polityka and HarmWpis made by one action. It starts from a cleared
  // log each time.
  auto Licz = [&](auto F) {
    Wyczysc();
    F();
    return this->Zapisy("Polityka").size() + this->Zapisy("HarmWpis").size();
  };
  auto Pol = [&](int Id) { return W.Scalar("select coalesce(PolId, -1) from HarmWpis where HarmId = " + std::to_string(Id)); };
  // Linking to -1 from an unlinked entry writes nothing. Linking 1 with 2 writes twice and gives
  // both the same PolId. Repeating the same link writes nothing again.
  EXPECT_EQ(Licz([&] { TDmHLVHarmWpis::PowiazDrugiWpis(B, 1, -1); }), 0u);
  EXPECT_EQ(Licz([&] { TDmHLVHarmWpis::PowiazDrugiWpis(B, 1, 2); }), 2u);
  EXPECT_NE(Pol(1), "-1");
  EXPECT_EQ(Pol(1), Pol(2));
  EXPECT_EQ(Licz([&] { TDmHLVHarmWpis::PowiazDrugiWpis(B, 1, 2); }), 0u);
  // Relinking 1 to 3 detaches 2, whose PolId goes back to null.
  EXPECT_EQ(Licz([&] { TDmHLVHarmWpis::PowiazDrugiWpis(B, 1, 3); }), 2u);
  EXPECT_EQ(Pol(2), "-1");
  EXPECT_EQ(Pol(1), Pol(3));
  auto H = Wczytany(1);
  EXPECT_EQ(H->GetDrugiHarmId(), 3);
  H->SetDrugiHarmId(-1);
  EXPECT_EQ(Licz([&] { H->Zapisz(); }), 3u);  // the header, the link dropped, the row deleted
  EXPECT_EQ(Pol(1), "-1");
  EXPECT_EQ(Pol(3), "-1");
  EXPECT_EQ(W.Count("select count(*) from Polityka"), 0);
}

// Ids 1000 to 1693 in steps of 7 take 5 characters each with the ';'. Fifty of them fill Sklepy0
// with exactly 250 characters, ending in ';'. The other fifty fill Sklepy1, whose last id has no
// ';', giving 49 * 5 + 4 = 249 characters.
TEST_F(HarmNaBazie, ShopSetsGoInChunksOfAtMost250Characters) {
  TQelSetOfIntegers S(100), R(100);
  for (int I = 0; I < 100; ++I) S.Add(1000 + I * 7);
  B->StartTransakcji();
  TDmHLVHarmWpis::ZapiszSklepy(M.get(), 5, S, true, true);
  B->KoniecTransakcji();
  auto Ins = Od("insert into Zasob");
  ASSERT_EQ(Ins.size(), 2u);
  EXPECT_EQ(Ins[1], "insert into Zasob (Tabela, Id, Typ, Sciezka)\r\nvalues (1021, 5, 'Sklepy1', '" +
                        Ins[1].substr(Ins[1].size() - 251, 249) + "')");
  EXPECT_EQ(Ins[0].rfind("insert into Zasob (Tabela, Id, Typ, Sciezka)\r\nvalues (1021, 5, 'Sklepy0', '1000;1007;", 0), 0u)
      << Ins[0];
  Wyczysc();
  // The last character of Sklepy1 is the final digit of 1693, which is what substr(3) yields.
  EXPECT_EQ(W.Scalar("select string_agg(Typ || ':' || length(Sciezka) || ':' || right(Sciezka, 1), ',' order by Typ) "
                     "from Zasob where Tabela = 1021 and Id = 5"),
            "Sklepy0:250:;,Sklepy1:249:" + IntToStr(1000 + 99 * 7).substr(3));
  // Reading without a check returns all 100 ids. With the check, only ids present in Sklep count,
  // which is 2 here.
  EXPECT_EQ(TDmHLVHarmWpis::WczytajSklepy(M.get(), 5, R, false), 100);
  EXPECT_EQ(Otwarte.back(), "select Sciezka from Zasob\r\nwhere Tabela = 1021\r\nand   Id = 5\r\n"
                            "and   Typ like 'Sklepy%'\r\norder by Tabela, Id, Typ");
  EXPECT_EQ(R.GetValues(99), 1693);
  W.Sql->Exec("insert into Sklep (SklepId) values (1000), (1693)");
  EXPECT_EQ(TDmHLVHarmWpis::WczytajSklepy(M.get(), 5, R, true), 2);
}

// 200 products with names that repeat, some prices missing and margins that
// cannot be computed; every kind must order them strictly.
TEST_F(HarmNaBazie, EveryKindOrdersProductsStrictlyAsAnySortWould) {
  W.Sql->Exec("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (101, 'szt', 0)");
  W.Sql->Exec(
      "insert into Towar (TowId, Nazwa, Kod, CKU, JMId, Stawka, CenaEw, CenaDet, CenaHurt) overriding system value "
      "select g, 'Towar ' || (g % 37), lpad((g * 7919 % 1000)::text, 4, '0'), case when g % 5 = 0 then '' else 'C' || (g % 11) end, 101, "
      "case g % 3 when 0 then 2300 when 1 then 800 else 0 end, (g * 37 % 50) / 10.0, (g * 53 % 70) / 10.0, "
      "(g * 17 % 40) / 10.0 from generate_series(1, 200) g");
  WczytajBufor();
  auto H = Nowy();
  auto Drugi = Nowy();
  // A fixed seed keeps the prices, orders and sampled triples the same on every run.
  std::mt19937 Los(37);
  for (int T = 1; T <= 200; ++T) {
    H->DodajTowar(T, -1);
    // Every ninth product keeps only its card prices, and each other level is set with a
    // three-in-four chance.
    if (T % 9 == 0) continue;
    for (int Poziom = 1; Poziom <= 4; ++Poziom)
      if (Los() % 4 != 0) H->UstawCene(T, Poziom, (Los() % 800) / 100.0L);
    // The entry being compared against holds only every fourth product that has prices set.
    if (T % 4 == 0) Drugi->DodajTowar(T, -1);
  }
  H->WpisDoPorownania = Drugi.get();
  std::vector<THLVKolejnoscTowarow::TRekord> Rekordy;
  // Orders are drawn from 0 to 49, so many repeat and ties must be broken by the product.
  for (int T = 1; T <= 200; ++T) Rekordy.push_back({T, static_cast<int>(Los() % 50)});
  std::shuffle(Rekordy.begin(), Rekordy.end(), Los);
  auto Porownaj = [&](int& w, int a, int ka, int b, int kb, int r, bool ros) { H->PorownajTowary(w, a, ka, b, kb, r, ros); };
  for (int Rodzaj = 1; Rodzaj <= 20; ++Rodzaj)
    for (bool Rosnaco : {true, false}) {
      H->PorownujMarze = Rodzaj == 16;
      auto P = [&](const THLVKolejnoscTowarow::TRekord& A, const THLVKolejnoscTowarow::TRekord& Bb) {
        int W = 0;
        H->PorownajTowary(W, A.TowId, A.Kolejnosc, Bb.TowId, Bb.Kolejnosc, Rodzaj, Rosnaco);
        return W;
      };
      // Each sampled pair and triple must be antisymmetric, equal only for the same product, and
      // transitive. Only a strict total order lets stable_sort and std::sort below agree with
      // Sortuj.
      for (int I = 0; I < 300; ++I) {
        const auto &A = Rekordy[Los() % 200], &Bb = Rekordy[Los() % 200], &Cc = Rekordy[Los() % 200];
        int AB = P(A, Bb);
        ASSERT_EQ(AB < 0, P(Bb, A) > 0) << Rodzaj << " " << A.TowId << " " << Bb.TowId;
        ASSERT_EQ(AB == 0, A.TowId == Bb.TowId) << Rodzaj;
        if (AB < 0 && P(Bb, Cc) < 0) {
          ASSERT_LT(P(A, Cc), 0) << Rodzaj;
        }
      }
      THLVKolejnoscTowarow K;
      for (const auto& R : Rekordy) K.Lista.push_back(R);
      K.Sortuj(Rodzaj, Rosnaco, Porownaj);
      auto Wzor = Rekordy;
      std::stable_sort(Wzor.begin(), Wzor.end(), [&](const auto& A, const auto& Bb) { return P(A, Bb) < 0; });
      auto Szybki = Rekordy;
      std::sort(Szybki.begin(), Szybki.end(), [&](const auto& A, const auto& Bb) { return P(A, Bb) < 0; });
      std::vector<int> X, Y, Z;
      for (size_t I = 0; I < Wzor.size(); ++I) {
        X.push_back(K.Lista[I].TowId);
        Y.push_back(Wzor[I].TowId);
        Z.push_back(Szybki[I].TowId);
      }
      ASSERT_EQ(X, Y) << Rodzaj;
      ASSERT_EQ(Z, Y) << Rodzaj;
    }
}

TEST_F(HarmNaBazie, SameNamesGoByIdAndUncomputableMarginsComeLast) {
  W.Sql->Exec("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (101, 'szt', 0)");
  W.Sql->Exec("insert into Towar (TowId, Nazwa, JMId, CenaEw, CenaDet) overriding system value values "
              "(1, 'Ser', 101, 5, 8), (2, 'ser', 101, 0, 8), (3, 'Ser', 101, 4, 8), (4, 'Abc', 101, 6, 6.5)");
  WczytajBufor();
  auto H = Nowy();
  for (int T = 1; T <= 4; ++T) H->DodajTowar(T, -1);
  THLVKolejnoscTowarow K;
  for (int T : {3, 2, 1, 4}) K.DodajTowar(T, -1);
  auto Porownaj = [&](int& w, int a, int ka, int b, int kb, int r, bool ros) { H->PorownajTowary(w, a, ka, b, kb, r, ros); };
  // Names compare without case, and equal names fall back to the id. 'Abc' comes first, then 1, 2,
  // 3, and descending order reverses the whole list.
  K.Sortuj(3, true, Porownaj);
  EXPECT_EQ(Ids(K), (std::vector<int>{4, 1, 2, 3}));
  K.Sortuj(3, false, Porownaj);
  EXPECT_EQ(Ids(K), (std::vector<int>{3, 2, 1, 4}));
  // Margins from the products' purchase prices: 3.75/8, none, 4/8, 0.5/6.5.
  K.Sortuj(14, true, Porownaj);
  // By rising margin: 4 (0.5/6.5), then 1, then 3 (4/8). Product 2 has no purchase price, so its
  // margin cannot be computed and it goes last.
  EXPECT_EQ(Ids(K), (std::vector<int>{4, 1, 3, 2}));
  int Wynik = 7;
  // A kind above 20 compares equal and overwrites the 7.
  H->PorownajTowary(Wynik, 1, 0, 2, 0, 21, true);
  EXPECT_EQ(Wynik, 0);
}

}  // namespace
