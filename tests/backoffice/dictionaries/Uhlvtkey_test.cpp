/*
 * Tests three small integer indexes of the product buffer. THLVBufTowIdxTowId maps 32-bit keys to
 * 32-bit values, with look-up, replacement on an equal key, reading by position and a walk in
 * either direction; it is checked on edge cases and against std::map. THLVBufTowSmallIdx is built
 * from rows of keys through THLVWierszeKluczy, and THLVBufTowIdxSklepIdTowId is keyed by shop and
 * then product.
 */
#include "backoffice/dictionaries/products/Uhlvtkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// Reads the key and value at position I; the tests below show (-1, -1) past the end and the first
// entry for any negative position.
std::pair<int32_t, int32_t> Pozycja(const THLVBufTowIdxTowId& Idx, int I) {
  int32_t K = 0, V = 0;
  Idx.GetByIdx(I, &K, &V);
  return {K, V};
}

TEST(IndeksTowId, EdgeCases) {
  THLVBufTowIdxTowId Idx(-1);
  int32_t V = 77;
  EXPECT_EQ(Idx.GetCount(), 0);
  EXPECT_FALSE(Idx.Contains(1, &V));
  EXPECT_EQ(V, 77) << "a missing key leaves the value untouched";
  EXPECT_EQ(Pozycja(Idx, 0), std::make_pair(-1, -1));

  // Ten ascending keys fit in one leaf.
  for (int I = 1; I <= 10; ++I) Idx.Add(I, I * 100);
  EXPECT_EQ(Idx.GetCount(), 10);
  Idx.Add(11, 1100);  // splits the full leaf into 1-5 and 6-11
  EXPECT_EQ(Idx.GetCount(), 11);
  // Positions run across leaves in key order, so position 5 is key 6, the first of the second
  // leaf.
  EXPECT_EQ(Pozycja(Idx, 5), std::make_pair(6, 600));
  EXPECT_EQ(Pozycja(Idx, 4), std::make_pair(5, 500));

  Idx.Add(-5, 7);  // signed order: below every key, at the front of the first leaf
  EXPECT_EQ(Pozycja(Idx, 0), std::make_pair(-5, 7));
  // A negative position is clamped to the first entry.
  EXPECT_EQ(Pozycja(Idx, -3), std::make_pair(-5, 7));
  EXPECT_EQ(Idx.GetCount(), 12);
  // Position 12 equals the count, one past the last entry.
  EXPECT_EQ(Pozycja(Idx, 12), std::make_pair(-1, -1));

  Idx.Add(6, 1);  // replace: the count stays
  EXPECT_EQ(Idx.GetCount(), 12);
  ASSERT_TRUE(Idx.Contains(6, &V));
  EXPECT_EQ(V, 1);
  // Neither 0 nor 12 was ever added.
  EXPECT_FALSE(Idx.Contains(0, &V));
  EXPECT_FALSE(Idx.Contains(12, &V));

  Idx.Clear();
  EXPECT_EQ(Idx.GetCount(), 0);
  EXPECT_FALSE(Idx.Contains(6, &V));
}

// Random keys against std::map: look-ups, totals, the positional and the whole walk,
// through many splits on every level below the top.
TEST(IndeksTowId, AgreesWithOrderedMapOverRandomKeys) {
  std::mt19937 Los(32);
  // The first run uses a narrow range, so many keys repeat and replace; the second the full int32
  // range; the third 150000 ascending multiples of 3.
  for (int Przebieg = 0; Przebieg < 3; ++Przebieg) {
    THLVBufTowIdxTowId Idx(-1);
    std::map<int32_t, int32_t> Wzor;
    std::uniform_int_distribution<int32_t> Klucz(Przebieg == 0 ? -300 : INT32_MIN,
                                                 Przebieg == 0 ? 300 : INT32_MAX);
    const int Ile = Przebieg == 2 ? 150000 : 20000;
    for (int I = 0; I < Ile; ++I) {
      const int32_t K = Przebieg == 2 ? I * 3 : Klucz(Los);  // the last run: ascending, as a load adds
      Idx.Add(K, I);
      Wzor[K] = I;
    }
    // Replacements keep the count equal to the map's size.
    ASSERT_EQ(Idx.GetCount(), static_cast<int>(Wzor.size()));
    int Poz = 0;
    for (auto [K, V] : Wzor) {
      ASSERT_EQ(Pozycja(Idx, Poz), std::make_pair(K, V)) << Poz;
      int32_t W = 0;
      ASSERT_TRUE(Idx.Contains(K, &W));
      ASSERT_EQ(W, V);
      ++Poz;
    }
    // The whole walk, both ways, gives the map's order.
    for (const bool Rosnaco : {true, false}) {
      std::vector<std::pair<int32_t, int32_t>> Przejscie;
      Idx.DlaKazdego(Rosnaco, [&](int32_t K, int32_t V) { Przejscie.emplace_back(K, V); });
      std::vector<std::pair<int32_t, int32_t>> Oczekiwane(Wzor.begin(), Wzor.end());
      if (!Rosnaco) std::reverse(Oczekiwane.begin(), Oczekiwane.end());
      ASSERT_EQ(Przejscie, Oczekiwane) << (Rosnaco ? "ascending" : "descending");
    }
    // Random probes check both hits and misses; in the wide runs most keys are absent.
    for (int I = 0; I < 1000; ++I) {
      const int32_t K = Klucz(Los);
      int32_t W = 0;
      EXPECT_EQ(Idx.Contains(K, &W), Wzor.count(K) == 1) << K;
    }
  }
}

// Serves a vector as rows of keys; at() throws for a row out of range, so a read past the end
// fails the test.
class TKlucze : public THLVWierszeKluczy {
 public:
  explicit TKlucze(std::vector<int32_t> A) : FKlucze(std::move(A)) {}
  int LiczbaWierszy() override { return static_cast<int>(FKlucze.size()); }
  int32_t Klucz(int Wiersz) override { return FKlucze.at(Wiersz); }

 private:
  std::vector<int32_t> FKlucze;
};

TEST(IndeksGrup, FirstRowOfAKeyWinsAndTheListKeepsRowOrder) {
  THLVBufTowSmallIdx Idx;
  // An empty index still lists a leading -1.
  EXPECT_EQ(Idx.CreateSortedList(), std::vector<int32_t>{-1});
  TKlucze Wiersze({7, 3, 7, 5});
  // Keys 7, 3, 7, 5 give three entries, as the repeated 7 keeps its first row 0.
  Idx.Set(Wiersze);
  EXPECT_EQ(Idx.GetCount(), 3);
  struct {
    int32_t Klucz;
    bool Jest;
    int Wiersz;
  } Przypadki[] = {{7, true, 0}, {3, true, 1}, {5, true, 3}, {4, false, -1}, {-1, false, -1}, {8, false, -1}};
  for (auto& P : Przypadki) {
    int Poz = 99;
    EXPECT_EQ(Idx.Find(Poz, P.Klucz), P.Jest) << P.Klucz;
    EXPECT_EQ(Poz, P.Wiersz) << P.Klucz;
  }
  // The repeated 7 leaves row 3 past the number of entries; its key 5 must
  // still be listed.
  EXPECT_EQ(Idx.CreateSortedList(), (std::vector<int32_t>{-1, 7, 3, 5}));

  TKlucze Puste({});
  // Setting rows with no keys empties the index.
  Idx.Set(Puste);
  EXPECT_EQ(Idx.GetCount(), 0);
  EXPECT_EQ(Idx.CreateSortedList(), std::vector<int32_t>{-1});
}

TEST(IndeksSklepTowar, ShopsInOrderThenProducts) {
  THLVBufTowIdxSklepIdTowId Idx;
  int S = 0;
  int32_t T = 0, V = 0;
  // With no shops, GetByIdx leaves S as it was.
  Idx.GetByIdx(0, &S, &T, &V);
  EXPECT_EQ(S, 0) << "nothing is set past the last shop";
  EXPECT_FALSE(Idx.Contains(1, 20, &V));

  Idx.Add(2, 10, 1);
  Idx.Add(1, 20, 2);
  Idx.Add(3, 5, 3);
  // Added out of order; positions run by shop and then by product: (1,20), (2,4), (2,10), (3,5).
  Idx.Add(2, 4, 4);
  // FindIdx with false returns null for a shop that was never added.
  EXPECT_EQ(Idx.FindIdx(9, false), nullptr);
  struct {
    int Idx, Sklep;
    int32_t Towar, Wartosc;
  } Przypadki[] = {{-3, 1, 20, 2}, {0, 1, 20, 2}, {1, 2, 4, 4}, {2, 2, 10, 1}, {3, 3, 5, 3}};
  for (auto& P : Przypadki) {
    Idx.GetByIdx(P.Idx, &S, &T, &V);
    EXPECT_EQ(std::make_tuple(S, T, V), std::make_tuple(P.Sklep, P.Towar, P.Wartosc)) << P.Idx;
  }
  ASSERT_TRUE(Idx.Contains(2, 10, &V));
  EXPECT_EQ(V, 1);
  EXPECT_FALSE(Idx.Contains(1, 10, &V));
  // The node found for shop 2 carries 2 as its tag.
  EXPECT_EQ(Idx.FindIdx(2, false)->GetTag(), 2);
}

}  // namespace
