/*
 * Exercises the shop-group comparison's cache and batches: cell texts built from per-shop items,
 * the list of kinds, batch limits, and the SQL that batches run against the dictionaries' test
 * database. It also covers the cache's bucket split and merge, its eviction and its recency ring.
 * An item enters the cache in two steps, DodajJesliBrak into the buckets and DopiszNaKoniec onto
 * the ring, so every helper here does both. Batches are filled with Dodaj and run by Wykonaj on a
 * query bound to the test database. Their items carry a load state that the cell texts read back.
 */
#include "backoffice/shops/Uhlvbutp.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qelerror.h"
#include "library/core/Qethread.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// ---- cell texts ----

struct Sklep {
  // Load state copied into StanWczytania. The expectations read 2 as loaded with a value, 1 as
  // loaded without one, 0 as not yet loaded and 255 as failed.
  uint8_t Stan;
  long double Wartosc;  // price, stock, or 1 own lock / 2 card lock
};

// Builds one cell's text for product 7. It puts one item per listed shop into a fresh cache,
// numbering shops from 1 in list order, and asks TekstKomorki for row 0 over a column that holds
// all those shop ids. The value goes to whichever field the item's kind has.
std::string Komorka(int Typ, std::initializer_list<Sklep> Sklepy) {
  THLVPGSBufor B;
  TQelIntegerIndex Kolumny(16);
  int SklepId = 1;
  for (const Sklep& S : Sklepy) {
    // DodajJesliBrak only places the item in the buckets. Appending it to the ring as well keeps
    // the cache's count and eviction aware of it.
    THLVPGSDana* D = DodajJesliBrak(const_cast<THLVPGSKoszyki&>(B.Koszyki()), Typ, SklepId, 7, B.Ring());
    B.Ring().DopiszNaKoniec(D);
    D->StanWczytania = S.Stan;
    if (auto* C = dynamic_cast<THLVPGSDanaNarzCena*>(D)) C->Cena = S.Wartosc;
    if (auto* M = dynamic_cast<THLVPGSDanaStanMag*>(D)) M->StanMag = S.Wartosc;
    if (auto* L = dynamic_cast<THLVPGSDanaBlokada*>(D)) {
      L->Zablokowany = S.Wartosc == 1;
      L->ZKarty = S.Wartosc == 2;
    }
    // Every shop joins the same column, so the text is built from all of them.
    Kolumny.Add(SklepId++, 0);
  }
  std::string T;
  B.TekstKomorki(T, Typ, 7, 0, Kolumny);
  return T;
}

// Numbers use the system's decimal separator, Polish here.
TEST(PGSKomorka, SumsTheShopsOfAColumnAndMarksMissingAndFailedCells) {
  struct {
    int Typ;
    std::initializer_list<Sklep> Sklepy;
    const char* Tekst;
  } Przypadki[] = {
      {6, {{2, 5.0L}, {2, 5.004L}}, "5,00"},
      {6, {{2, 5.0L}, {2, 6.5L}}, "5,00..6,50"},
      {6, {{2, 6.5L}, {1, 0}, {2, 5.0L}}, "5,00..6,50"},
      {6, {{1, 0}, {1, 0}}, ""},
      {2, {{2, 1}, {2, 2}, {2, 0}}, "2 blokady (1 z karty)"},
      {2, {{2, 1}, {2, 0}, {2, 0}}, "1 blokad"},
      {2, {{2, 1}}, "blokada"},
      {2, {{2, 2}}, "blokada (z karty)"},
      {2, {{1, 0}, {1, 0}}, ""},
      {14, {{2, 2.5L}, {2, 1.25L}}, "3,75"},
      {14, {{1, 0}}, ""},
      // The first shop (lowest id) not loaded ends the walk: "?".
      {6, {{0, 0}, {2, 5.0L}}, "?"},
      // A loaded shop before a failed one does not hide the failure.
      {6, {{2, 5.0L}, {255, 0}}, "!"},
      {6, {{255, 0}, {0, 0}}, "!"},
      {6, {{0, 0}, {255, 0}}, "?"},
  };
  // A price cell shows one value when every loaded price prints the same: 5.0 and 5.004 both give
  // 5,00. Otherwise it shows min..max. Shops loaded without a value are skipped, and when no shop
  // has a value the text is empty.
  for (const auto& P : Przypadki) EXPECT_EQ(Komorka(P.Typ, P.Sklepy), P.Tekst) << P.Tekst;
  // Seeded non-empty to prove the text is overwritten. The cache is empty, so shop 5 has no item
  // at all, and the result is an empty text rather than "?".
  std::string Pusty = "x";
  THLVPGSBufor B;
  TQelIntegerIndex Kolumny(4);
  Kolumny.Add(5, 1);
  B.TekstKomorki(Pusty, 6, 7, 0, Kolumny);
  EXPECT_EQ(Pusty, "");  // a column without shops
}

TEST(PGSKomorka, CountsLocksWithPolishNumeralEndings) {
  struct {
    int N;
    const char* Tekst;
  } Przypadki[] = {{2, "2 blokady"}, {4, "4 blokady"}, {5, "5 blokad"}, {12, "12 blokad"}, {22, "22 blokady"},
                   {21, "21 blokad"}, {112, "112 blokad"}, {104, "104 blokady"}};
  // The endings follow the rule shown: numbers ending in 2 to 4 take "blokady" unless their tens
  // digit is 1 (12, 112). The rest, 5, 21 and 104 included... 104 ends in 4, so it takes
  // "blokady"; 5, 12, 21 and 112 take "blokad".
  for (const auto& P : Przypadki) {
    THLVPGSDanaBlokada D(2, 1, 1);
    THLVPGSSuma S;
    S.IloscBlokad = P.N;
    // With at least one unlocked shop the text is a count. With none, a single lock reads
    // "blokada", as the cell cases above show.
    S.IloscBezBlokady = 1;
    std::string T;
    D.TekstSumy(S, T);
    EXPECT_EQ(T, P.Tekst);
  }
}

TEST(PGSTypy, OffersTheWindowsKindsAndClampsTheCurrentIndex) {
  THLVPGSTypyDanych T;
  EXPECT_EQ(T.GetBiezacyTyp(), 6);
  // Filling twice still yields ten kinds, not twenty, so Wypelnij replaces the list rather than
  // appending to it.
  T.Wypelnij(false, true);
  T.Wypelnij(false, true);
  std::vector<int> Kody;
  for (int I = 0; I < T.Ilosc(); ++I) Kody.push_back(T.Typ(I));
  EXPECT_EQ(Kody, (std::vector<int>{0, 1, 2, 3, 5, 6, 8, 10, 12, 14}));
  EXPECT_EQ(T.Typ(10), 6);
  EXPECT_EQ(T.Nazwa(9), "Stan w magazynach sklepów");
  EXPECT_EQ(T.Nazwa(-1), "");
  // An index above the range clamps to the last entry (kind 14); one below it clamps to 0.
  T.SetBiezacyIndeks(99);
  EXPECT_EQ(T.GetBiezacyTyp(), 14);
  T.SetBiezacyIndeks(-3);
  EXPECT_EQ(T.GetBiezacyIndeks(), 0);
  // Every code from 0 to 14 gets an item of that kind from the factory, even the codes the list
  // does not offer. Code 15 has neither an item nor a name.
  for (int Kod = 0; Kod <= 14; ++Kod) {
    std::unique_ptr<THLVPGSDana> D(UtworzDana(Kod, 1, 2));
    ASSERT_TRUE(D) << Kod;
    EXPECT_EQ(D->Typ(), Kod);
  }
  EXPECT_EQ(UtworzDana(15, 1, 2), nullptr);
  EXPECT_EQ(NazwaTypuDanych(15), "");
}

TEST(PGSKwerenda, TakesAtMost255ProductsOfOneShopAndKind) {
  THLVPGSKwerenda K;
  EXPECT_TRUE(K.CzyPasuje(6, 1));
  // One batch holds items of a single kind and shop, up to 255 of them. After that CzyPasuje turns
  // false.
  for (int I = 1; I <= 255; ++I) {
    ASSERT_TRUE(K.CzyPasuje(6, 1));
    K.Dodaj(6, 1, I);
  }
  // A duplicate product is ignored, so the count stays at 255.
  K.Dodaj(6, 1, 5);
  EXPECT_EQ(K.Ilosc(), 255);
  EXPECT_FALSE(K.CzyPasuje(6, 1));
  THLVPGSKwerenda M;
  M.Dodaj(6, 1, 1);
  // A batch that already has items refuses any other kind or shop.
  EXPECT_FALSE(M.CzyPasuje(7, 1));
  EXPECT_FALSE(M.CzyPasuje(6, 2));
  // An index past the batch's items gives nullptr.
  EXPECT_EQ(M.Dana(1), nullptr);
}

TEST(PGSKwerenda, ListsIdsSixteenALineWithTheIndent) {
  TQelIntegerIndex I(64);
  for (int K = 1; K <= 17; ++K) I.Add(K, 0);
  std::string T;
  // With indent 1 and 16 ids per line, each id is preceded by one space, and after the 16th id the
  // line ends with a comma and CRLF.
  ListaIdDoSQL(I, 1, 16, T);
  EXPECT_EQ(T, " 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\r\n 17");
  // A negative indent writes no leading space. A per-line count of 0 breaks the line after every
  // id.
  ListaIdDoSQL(I, -5, 0, T);
  EXPECT_EQ(T.substr(0, 9), "1,\r\n2,\r\n3");
}

// ---- batches on the server ----

struct KwerendyNaBazie : ::testing::Test {
  hlvtest::SlownikiNaBazie S;
  KwerendyNaBazie() {
    // Products 3 (inactive) and 4 (empty CKU) exist only to be filtered out. Shop 10 has flags for
    // products 1, 3 and 4 but not 2. The stock rows feed kind 14, and shop 11's rows must stay out
    // of shop 10's sums.
    S.W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Aktywny, CKU, Stawka, CenaDet, CenaEw) values "
        "(1, 'A', 1, 'C1', 2300, 20, 7), (2, 'B', 1, 'C2', 800, 30, 8), (3, 'C', 0, 'C3', 2300, 1, 1), "
        "(4, 'D', 1, '', 2300, 1, 1)");
    S.W.Sql->Exec(
        "insert into SklepFlagi (SklepId, TowId, BlokCenyZak, BlokCenSp, NarzCenaDet, NarzCenaZak) values "
        "(10, 1, 1, 1, 10, 5.5), (10, 3, 1, 1, 1, 1), (10, 4, 1, 1, 1, 1)");
    S.W.Sql->Exec("insert into SklepTowar (SklepId, SklepTowId, TowId, TypTowaru) values "
                  "(10, 100, 1, 0), (10, 101, 1, 1), (10, 102, 2, 2), (11, 100, 1, 0)");
    S.W.Sql->Exec("insert into SklepIstw (SklepId, SklepTowId, MagId, StanMag) values "
                  "(10, 100, 1, 2), (10, 100, 2, 0.5), (10, 101, 1, 1.25), (10, 102, 1, 9), (11, 100, 1, 4)");
  }
  // Sets a configuration parameter in the dictionaries' module. The batch reads it when it runs,
  // so it must be set before Uruchom.
  void Parametr(short Nr, int V) { S.M->ParametrKonfiguracji(Nr, true)->SetAsInteger(V); }
  // Runs one batch of the given kind and shop on a forward-only query bound to the test database.
  // It hands back the batch and, on request, the last statement opened.
  std::unique_ptr<THLVPGSKwerenda> Uruchom(int Typ, int SklepId, std::initializer_list<int> Towary,
                                           std::string* Sql = nullptr) {
    auto K = std::make_unique<THLVPGSKwerenda>();
    for (int T : Towary) K->Dodaj(Typ, SklepId, T);
    TKMQuery Q(nullptr);
    S.B->PowiazQuery(&Q);
    Q.SetForwardOnly(true);
    // Clears the recorded statements so that Otwarte.back() is this batch's statement.
    S.Wyczysc();
    K->Wykonaj(S.M.get(), &Q);
    if (Sql && !S.Otwarte.empty()) *Sql = S.Otwarte.back();
    return K;
  }
};

TEST_F(KwerendyNaBazie, LockStatementCarriesTheCardColumnOnlyWithItsParameter) {
  const std::string Ogon =
      " SF.BlokCenyZak as Blok\r\n"
      "from Towar T left outer join SklepFlagi SF on (T.TowId = SF.TowId and SF.SklepId = 10)\r\n"
      "where T.Aktywny <> 0 and T.CKU <> ''\r\n"
      "and T.TowId in (\r\n"
      " 1, 2, 3, 4)\r\n";
  const std::string Poczatek = "/* Dane dla porownania towarow na grupach sklepow */\r\nselect T.TowId,\r\n";
  for (int Wlaczony : {0, 1}) {
    Parametr(231, Wlaczony);
    std::string Sql;
    // The products are added as 2, 1, 3, 4, yet the statement lists them sorted. Dana follows the
    // insertion order, so Dana(1) is product 1, which is locked, and Dana(0) is product 2, which
    // has no flags row.
    auto K = Uruchom(1, 10, {2, 1, 3, 4}, &Sql);
    EXPECT_EQ(Sql, Poczatek + (Wlaczony ? " T.TowId as IdZKarty,\r\n" : "") + Ogon);
    auto* Zab = static_cast<THLVPGSDanaBlokada*>(K->Dana(1));
    auto* Wolny = static_cast<THLVPGSDanaBlokada*>(K->Dana(0));
    EXPECT_EQ(Zab->StanWczytania, 2);
    EXPECT_TRUE(Zab->Zablokowany);
    EXPECT_FALSE(Zab->ZKarty);
    EXPECT_EQ(Wolny->StanWczytania, 2);  // no SklepFlagi row: null lock
    EXPECT_FALSE(Wolny->Zablokowany);
    // With parameter 231 on, the extra IdZKarty column makes product 2's null lock read as a card
    // lock. With it off, the lock stays clear.
    EXPECT_EQ(Wolny->ZKarty, Wlaczony == 1);
    // Inactive and without a central code: no row, loaded without a value.
    EXPECT_EQ(K->Dana(2)->StanWczytania, 1);
    EXPECT_EQ(K->Dana(3)->StanWczytania, 1);
  }
}

TEST_F(KwerendyNaBazie, PricesComeGrossFromTheImposedOrTheCardPrice) {
  Parametr(233, 1);
  std::string Sql;
  auto K = Uruchom(6, 10, {1, 2}, &Sql);
  EXPECT_EQ(Sql,
            "/* Dane dla porownania towarow na grupach sklepow */\r\n"
            "select T.TowId,\r\n"
            " T.CenaDet as CenaZKarty,\r\n"
            " T.Stawka,\r\n"
            " SF.BlokCenSp as Blok, SF.NarzCenaDet as NarzCena\r\n"
            "from Towar T left outer join SklepFlagi SF on (T.TowId = SF.TowId and SF.SklepId = 10)\r\n"
            "where T.Aktywny <> 0 and T.CKU <> ''\r\n"
            "and T.TowId in (\r\n"
            " 1, 2)\r\n");
  // Stawka is stored in hundredths of a percent: 2300 turns 10.00 into 12.30, and 800 turns 30.00
  // into 32.40.
  auto Cena = [&](int I) { return static_cast<double>(static_cast<THLVPGSDanaNarzCena*>(K->Dana(I))->Cena); };
  EXPECT_EQ(K->Dana(0)->StanWczytania, 2);
  EXPECT_DOUBLE_EQ(Cena(0), 12.30);  // imposed 10.00 net at 23 %
  EXPECT_EQ(K->Dana(1)->StanWczytania, 2);
  EXPECT_DOUBLE_EQ(Cena(1), 32.40);  // card 30.00 net at 8 %

  Parametr(233, 0);
  K = Uruchom(7, 10, {1, 2});
  // Kind 7 with 233 off gives the imposed price as stored, 10.00, with no gross-up.
  EXPECT_DOUBLE_EQ(Cena(0), 10.00);
  EXPECT_EQ(K->Dana(1)->StanWczytania, 1);  // no lock, no card price

  Parametr(231, 0);
  // Kind 5 reads the purchase-side lock and the imposed purchase price, which is 5.50 for product
  // 1.
  K = Uruchom(5, 10, {1}, &Sql);
  EXPECT_NE(Sql.find(" SF.BlokCenyZak as Blok, SF.NarzCenaZak as NarzCena\r\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(Cena(0), 5.50);
}

TEST_F(KwerendyNaBazie, StockAddsTheShopProductsOfOneProduct) {
  std::string Sql;
  auto K = Uruchom(14, 10, {1, 2}, &Sql);
  EXPECT_EQ(Sql,
            "/* Dane dla porownania towarow na grupach sklepow */\r\n"
            "select TowId,\r\n"
            " (select sum(StanMag) from SklepIstw\r\n"
            "  where SklepId = SklepTowar.SklepId and SklepTowId = SklepTowar.SklepTowid) as Stan\r\n"
            "from SklepTowar\r\n"
            "where SklepId = 10\r\n"
            "and TypTowaru in (0, 1, 3)\r\n"
            "and TowId in (\r\n"
            " 1, 2)\r\n");
  // Product 1's stock is 2 + 0.5 from shop product 100 plus 1.25 from 101, which gives 3.75.
  // Product 2's only shop product has type 2, so the type filter drops it.
  EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<THLVPGSDanaStanMag*>(K->Dana(0))->StanMag), 3.75);
  EXPECT_EQ(K->Dana(1)->StanWczytania, 1);  // a product of type 2 is not stock
}

TEST_F(KwerendyNaBazie, AFailingStatementLeavesEveryItemFailed) {
  // With the summed column renamed, the statement fails on the server, and every item of the batch
  // is then marked 255.
  S.W.Sql->Exec("alter table SklepIstw rename column StanMag to Stan2");
  auto K = Uruchom(14, 10, {1, 2});
  EXPECT_EQ(K->Dana(0)->StanWczytania, 255);
  EXPECT_EQ(K->Dana(1)->StanWczytania, 255);
}

// ---- cache ----

struct Bufor : ::testing::Test {
  THLVPGSBufor B;
  // Koszyki is exposed only as const. The cast lets the tests hand it to the free bucket helpers.
  THLVPGSKoszyki& K() { return const_cast<THLVPGSKoszyki&>(B.Koszyki()); }
  // The same two-step insert as in Komorka. nullptr means the key is already cached, and then
  // nothing is appended to the ring.
  THLVPGSDana* Dodaj(int Typ, int Sklep, int Tow) {
    THLVPGSDana* D = DodajJesliBrak(K(), Typ, Sklep, Tow, B.Ring());
    if (D) B.Ring().DopiszNaKoniec(D);
    return D;
  }
  std::vector<int> Rozmiary() {
    std::vector<int> W;
    for (auto* Ko : B.Koszyki()) W.push_back(Ko->Ilosc);
    return W;
  }
};

TEST_F(Bufor, SplitsATwentyFirstItemAndMergesSmallNeighbours) {
  for (int I = 1; I <= 21; ++I) ASSERT_TRUE(Dodaj(6, 1, I));
  // Twenty items fit in one bucket; the 21st splits it into 10 and 11.
  EXPECT_EQ(Rozmiary(), (std::vector<int>{10, 11}));
  // Adding a key that is already cached gives nullptr.
  EXPECT_EQ(Dodaj(6, 1, 5), nullptr);
  for (int I = 1; I <= 6; ++I) UsunDana(K(), 6, 1, I, nullptr);  // 4 left in the first
  EXPECT_EQ(Rozmiary(), (std::vector<int>{4, 11}));
  for (int I = 11; I <= 16; ++I) UsunDana(K(), 6, 1, I, nullptr);  // the second to 5
  // The second bucket drops to 5. Since 4 + 5 is below 10, the neighbours merge into a single
  // bucket of 9.
  EXPECT_EQ(Rozmiary(), (std::vector<int>{9}));
  // Removing an absent key reports false.
  EXPECT_FALSE(UsunDana(K(), 6, 1, 1, nullptr));
  B.Ring().Wyczysc();
}

TEST_F(Bufor, AFullCacheEvictsTheLeastRecentlyPaintedItemAndReusesIt) {
  for (int I = 0; I < MaksDanychWBuforze; ++I) ASSERT_TRUE(Dodaj(6, 1, I));
  TQelIntegerIndex Kolumny(4);
  Kolumny.Add(1, 0);
  std::string T;
  B.TekstKomorki(T, 6, 0, 0, Kolumny);  // product 0 painted: product 1 is now the oldest
  THLVPGSDana* Stara = ZnajdzDana(B.Koszyki(), 6, 1, 1);
  // The cache is full, so the oldest ring item, product 1, is evicted. Its object comes back
  // holding the new key, reset to load state 0.
  THLVPGSDana* Nowa = Dodaj(6, 1, MaksDanychWBuforze);
  EXPECT_EQ(Nowa, Stara);  // the evicted object is reused for the same kind
  EXPECT_EQ(ZnajdzDana(B.Koszyki(), 6, 1, 1), nullptr);
  EXPECT_NE(ZnajdzDana(B.Koszyki(), 6, 1, 0), nullptr);
  EXPECT_EQ(B.Ring().Ilosc, MaksDanychWBuforze);
  EXPECT_EQ(Nowa->StanWczytania, 0);
  // An object of kind 6 cannot serve kind 14, so a new one is made. The next oldest item, product
  // 2, is evicted to make room.
  THLVPGSDana* Inna = Dodaj(14, 1, 1);  // another kind: a new object
  EXPECT_EQ(Inna->Typ(), 14);
  EXPECT_EQ(ZnajdzDana(B.Koszyki(), 6, 1, 2), nullptr);
}

// The cache against a map and a recency list, over random inserts, paints,
// answers and clears with keys enough to evict all the time.
TEST_F(Bufor, BehavesAsAMapWithARecencyListOverAMillionOperations) {
  using Klucz = std::tuple<int, int, int>;
  // Each key maps to its node in Lru, so touching a key moves it to the back without a search.
  std::map<Klucz, std::list<Klucz>::iterator> Model;
  std::list<Klucz> Lru;  // front the least recent
  std::mt19937 Los(53);
  std::uniform_int_distribution<int> Typ(0, 14), Sklep(1, 40), Tow(1, 6000), Op(0, 99);
  auto Dotknij = [&](const Klucz& Kl) { Lru.splice(Lru.end(), Lru, Model[Kl]); };
  for (int N = 0; N < 1000000; ++N) {
    const Klucz Kl{Typ(Los), Sklep(Los), Tow(Los)};
    const auto [T, S, W] = Kl;
    const int O = Op(Los);
    // The operation mix is 60% inserts and 39% lookups that move the item to the ring's end, as
    // painting does. The last 1% clears everything, but only when N is a multiple of 97.
    if (O < 60) {
      THLVPGSDana* D = Dodaj(T, S, W);
      ASSERT_EQ(D != nullptr, !Model.count(Kl)) << N;
      if (D) {
        // Mirrors the eviction: at capacity, the least recent key leaves before the new one goes
        // in.
        if (Model.size() >= static_cast<size_t>(MaksDanychWBuforze)) {
          Model.erase(Lru.front());
          Lru.pop_front();
        }
        Lru.push_back(Kl);
        Model[Kl] = std::prev(Lru.end());
      }
    } else if (O < 99) {
      THLVPGSDana* D = ZnajdzDana(B.Koszyki(), T, S, W);
      ASSERT_EQ(D != nullptr, Model.count(Kl) == 1) << N;
      if (D) {
        ASSERT_EQ(D->Typ(), T);
        ASSERT_EQ(D->SklepId, S);
        ASSERT_EQ(D->TowId, W);
        B.Ring().PrzesunNaKoniec(D);
        Dotknij(Kl);
      }
    } else if (N % 97 == 0) {
      B.Wyczysc();
      Model.clear();
      Lru.clear();
    }
    // A full structural check runs every 50000 steps and once more at the end.
    if (N % 50000 == 0 || N == 999999) {
      ASSERT_EQ(B.Ring().Ilosc, static_cast<int>(Model.size()));
      // The buckets hold the keys in order, within their sizes.
      const THLVPGSDana* Poprzednia = nullptr;
      size_t Razem = 0;
      for (size_t I = 0; I < B.Koszyki().size(); ++I) {
        const THLVPGSKoszyk* Ko = B.Koszyki()[I];
        // Bucket sizes stay within 1..20 and each adjacent pair totals at least 10, the same
        // bounds the split and merge test shows.
        ASSERT_GE(Ko->Ilosc, 1);
        ASSERT_LE(Ko->Ilosc, 20);
        if (I > 0) {
          ASSERT_GE(Ko->Ilosc + B.Koszyki()[I - 1]->Ilosc, 10);
        }
        int Ile = 0;
        for (const THLVPGSDana* D = Ko->Pierwsza; D; D = D->NastepnaWKoszyku, ++Ile) {
          ASSERT_EQ(D->Koszyk, Ko);
          if (Poprzednia) {
            // Each item compared with the next must give 1. That holds one strict key order across
            // bucket boundaries too.
            ASSERT_EQ(PorownajKlucz(Poprzednia, D->Typ(), D->SklepId, D->TowId), 1);
          }
          Poprzednia = D;
        }
        ASSERT_EQ(Ile, Ko->Ilosc);
        Razem += Ile;
      }
      ASSERT_EQ(Razem, Model.size());
      // Recency order matches the model's.
      auto M = Lru.begin();
      // The ring, walked from Najstarsza along Nastepna, must match Lru from front to back.
      for (const THLVPGSDana* D = B.Ring().Najstarsza; D; D = D->Nastepna, ++M)
        ASSERT_EQ(Klucz(D->Typ(), D->SklepId, D->TowId), *M);
    }
  }
}

// A queue whose leftover entries are deleted as batches. Rozmiary drains it and records each
// batch's item count.
struct Kolejka {
  TMQueue Q{nullptr};
  Kolejka() {
    Q.OnDeleteData = [](TMQueue*, void* D, int) { delete static_cast<THLVPGSKwerenda*>(D); };
  }
  std::vector<int> Rozmiary() {
    std::vector<int> W;
    while (auto* K = static_cast<THLVPGSKwerenda*>(Q.GetAny())) {
      W.push_back(K->Ilosc());
      delete K;
    }
    return W;
  }
};

TEST_F(Bufor, AsksForMissingCellsInBatchesAndStopsAtAFullQueue) {
  Kolejka Q;
  TQelSetOfIntegers Towary(512), Sklepy(8);
  for (int I = 1; I <= 300; ++I) Towary.Add(I);
  Sklepy.Add(4);
  // 300 missing products of shop 4 go out as one full batch of 255 and a remainder of 45.
  EXPECT_TRUE(B.ZlecBrakujace(&Q.Q, 6, Towary, Sklepy));
  EXPECT_EQ(Q.Rozmiary(), (std::vector<int>{255, 45}));
  EXPECT_TRUE(B.ZlecBrakujace(&Q.Q, 6, Towary, Sklepy));  // all cached: nothing asked
  EXPECT_EQ(Q.Q.CountAll(), 0);

  // With the queue already at MaksKwerendWKolejce, ZlecBrakujace returns false. Nothing is queued
  // and none of shop 5's items are cached.
  for (int I = 0; I < MaksKwerendWKolejce; ++I) Q.Q.Put(new THLVPGSKwerenda, 0);
  Sklepy.Add(5);
  EXPECT_FALSE(B.ZlecBrakujace(&Q.Q, 6, Towary, Sklepy));
  EXPECT_EQ(Q.Q.CountAll(), MaksKwerendWKolejce);
  EXPECT_EQ(ZnajdzDana(B.Koszyki(), 6, 5, 1), nullptr);  // asked at the next call
  Q.Q.ClearAll();

  // With 31 queued the first full batch fills the queue; the rest waits.
  for (int I = 0; I < MaksKwerendWKolejce - 1; ++I) Q.Q.Put(new THLVPGSKwerenda, 0);
  EXPECT_FALSE(B.ZlecBrakujace(&Q.Q, 6, Towary, Sklepy));
  EXPECT_EQ(Q.Q.CountAll(), MaksKwerendWKolejce);
  // The batch that filled the queue left its 255 products cached. Product 256 onwards is neither
  // queued nor cached.
  EXPECT_NE(ZnajdzDana(B.Koszyki(), 6, 5, 255), nullptr);
  EXPECT_EQ(ZnajdzDana(B.Koszyki(), 6, 5, 256), nullptr);
}

TEST_F(Bufor, TakesAnswersIntoTheCachedItemsAndSkipsEvictedOnes) {
  Kolejka Q;
  TQelSetOfIntegers Towary(8), Sklepy(8);
  Towary.Add(1);
  Towary.Add(2);
  Sklepy.Add(3);
  B.ZlecBrakujace(&Q.Q, 14, Towary, Sklepy);
  std::unique_ptr<THLVPGSKwerenda> K(static_cast<THLVPGSKwerenda*>(Q.Q.GetAny()));
  static_cast<THLVPGSDanaStanMag*>(K->Dana(0))->StanMag = 7.5L;
  // Item 0 is marked as loaded with 7.5 and item 1 as failed, as a worker would do before handing
  // the answer back.
  K->Dana(0)->UstawZDanymi();
  K->Dana(1)->UstawBlad();
  int SklepId;
  // Writes the answered batch's shop id, 3 here, into SklepId.
  B.PrzyjmijOdpowiedz(K.get(), SklepId);
  EXPECT_EQ(SklepId, 3);
  TQelIntegerIndex Kolumny(4);
  Kolumny.Add(3, 0);
  std::string T;
  B.TekstKomorki(T, 14, 1, 0, Kolumny);
  EXPECT_EQ(T, "7,5");
  TMAlignment A = maLeftTop;
  B.WyrownanieKomorki(A, 14, 1, 0, Kolumny);
  // A value right-aligns, while a failure mark centres.
  EXPECT_EQ(A, maRightBottom);
  B.TekstKomorki(T, 14, 2, 0, Kolumny);
  EXPECT_EQ(T, "!");
  B.WyrownanieKomorki(A, 14, 2, 0, Kolumny);
  EXPECT_EQ(A, maCenter);
  // Items evicted while their batch was away are skipped.
  B.Wyczysc();
  B.PrzyjmijOdpowiedz(K.get(), SklepId);
  // When none of the batch's items is still cached, SklepId comes back as -1.
  EXPECT_EQ(SklepId, -1);
}

}  // namespace
