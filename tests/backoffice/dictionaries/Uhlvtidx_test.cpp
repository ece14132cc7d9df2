/*
 * Tests the buffer's sort index of products, whose keys are a number, a text and an id, stored as
 * lists of vectors that split when full and merge or disappear as they empty. Two helpers flatten
 * an index: one into the size of every vector, the other into the rows a walk from Pierwszy
 * through Nastepny returns. The tests check split and merge sizes, how the sort mode's precision
 * decides whether numbers tie, walks kept to one value, and the removal of an emptied list. A long
 * randomized run compares the index with a std::set ordered the same way.
 */
#include "backoffice/dictionaries/products/Uhlvtidx.h"

#include "backoffice/dictionaries/products/Uhlvtbuf.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives the count of every vector, list after list, so a test can see exactly how keys were split;
// an empty index gives an empty vector.
std::vector<int> Rozklad(const THLVBufTowIndeks& Idx) {
  std::vector<int> Wynik;
  for (int L = 0; L < Idx.GetCount(); ++L)
    for (int W = 0; W < Idx.Lista(L).GetCount(); ++W) Wynik.push_back(Idx.Lista(L).Wektor(W).GetCount());
  return Wynik;
}

std::vector<int> Wiersze(THLVBufTowIndeks& Idx, long double Wartosc = 0, bool TylkoWartosc = false) {
  std::vector<int> Wynik;
  // The walk ends on the first negative row; with TylkoWartosc set it keeps to keys whose number
  // is Wartosc.
  for (int R = Idx.Pierwszy(Wartosc, TylkoWartosc); R >= 0; R = Idx.Nastepny(Wartosc, TylkoWartosc))
    Wynik.push_back(R);
  return Wynik;
}

TEST(IndeksSortowania, VectorsSplitAtNineAndMergeByTheTwoSPlusLRule) {
  // The first Dodaj argument is the row a walk returns; the third is the id which, with the text
  // and the number, makes up the key.
  THLVBufTowIndeks Idx(nullptr, sstNazwa);
  long double L;
  // An empty index reports -1 both for a walk's start and for the current row.
  EXPECT_EQ(Idx.Pierwszy(0, false), -1);
  EXPECT_EQ(Idx.Biezacy(L), -1);
  for (int I = 1; I <= 9; ++I) Idx.Dodaj(I * 10, "", I, 0);
  // Nine equal texts and numbers order by id, so ids 1 to 5 stay in the first vector and 6 to 9 go
  // to the second.
  EXPECT_EQ(Rozklad(Idx), (std::vector<int>{5, 4}));
  EXPECT_TRUE(Idx.Usun("", 9, 0));
  EXPECT_EQ(Rozklad(Idx), (std::vector<int>{5, 3}));
  EXPECT_TRUE(Idx.Usun("", 8, 0));
  EXPECT_EQ(Rozklad(Idx), (std::vector<int>{5, 2}));
  EXPECT_TRUE(Idx.Usun("", 7, 0));
  // Removing id 7 would leave vectors of 5 and 1; they merge into a single vector of 6.
  EXPECT_EQ(Rozklad(Idx), (std::vector<int>{6}));
  // A key already removed is not found, so Usun returns false and nothing changes.
  EXPECT_FALSE(Idx.Usun("", 7, 0));
  EXPECT_EQ(Wiersze(Idx), (std::vector<int>{10, 20, 30, 40, 50, 60}));

  Idx.Dodaj(99, "", 3, 0);  // an equal key keeps the stored payload
  EXPECT_EQ(Wiersze(Idx), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  // Removing every key leaves no vector at all, and adding again starts from that empty state.
  for (int I = 1; I <= 6; ++I) EXPECT_TRUE(Idx.Usun("", I, 0));
  EXPECT_EQ(Rozklad(Idx), std::vector<int>{});
  EXPECT_EQ(Idx.Pierwszy(0, false), -1);
  Idx.Dodaj(5, "", 1, 0);
  EXPECT_EQ(Wiersze(Idx), std::vector<int>{5});
}

TEST(IndeksSortowania, PrecisionDecidesWhetherNumbersTie) {
  // By the expectations below, these three modes compare numbers as whole numbers, not at all, and
  // to four places.
  THLVBufTowIndeks Zero(nullptr, sstStawka), Bez(nullptr, sstNazwa), Cztery(nullptr, sstCenaDet);
  for (auto* Idx : {&Zero, &Bez, &Cztery}) {
    Idx->Dodaj(1, "b", 1, 2.4L);
    Idx->Dodaj(2, "a", 2, 2.0L);
    Idx->Dodaj(3, "c", 3, 1.0L);
  }
  // Whole numbers: rows 1 and 2 tie at 2, row 3's 1 comes first, and then text "a" (row 2) goes
  // before "b" (row 1).
  EXPECT_EQ(Wiersze(Zero), (std::vector<int>{3, 2, 1})) << "2.4 and 2.0 tie; the text decides";
  EXPECT_EQ(Wiersze(Bez), (std::vector<int>{2, 1, 3})) << "numbers ignored";
  // To four places 1.0 < 2.0 < 2.4, which gives rows 3, 2, 1 whatever the texts.
  EXPECT_EQ(Wiersze(Cztery), (std::vector<int>{3, 2, 1}));
  THLVBufTowIndeks Pl(nullptr, sstNazwa);
  Pl.Dodaj(1, "\x8Fr\xF3" "d\xB3o", 1, 0);
  Pl.Dodaj(2, "\xAF" "aba", 2, 0);
  Pl.Dodaj(3, "Zebra", 3, 0);
  // The plain Zebra comes before both words that start with Polish capitals, and those two keep
  // their Polish alphabetical order.
  EXPECT_EQ(Wiersze(Pl), (std::vector<int>{3, 1, 2}));
}

TEST(IndeksSortowania, WalkOnlyOverOneValue) {
  THLVBufTowIndeks Idx(nullptr, sstStawka);
  Idx.Dodaj(30, "", 1, 3);
  Idx.Dodaj(71, "", 2, 7);
  Idx.Dodaj(72, "", 3, 7);
  Idx.Dodaj(90, "", 4, 9);
  // Only the two keys with number 7 are walked; no key has 8, so that walk returns nothing, while
  // an unrestricted walk gives all four.
  EXPECT_EQ(Wiersze(Idx, 7, true), (std::vector<int>{71, 72}));
  EXPECT_EQ(Wiersze(Idx, 8, true), std::vector<int>{});
  EXPECT_EQ(Wiersze(Idx), (std::vector<int>{30, 71, 72, 90}));
}

// A list that cannot merge with its full neighbour is emptied: its emptied
// vector must go, or later keys from the neighbour's range land in it.
TEST(IndeksSortowania, EmptiedListNextToAFullOneTakesNoKeysOutOfOrder) {
  THLVBufTowIndeks Idx(nullptr, sstNazwa);
  std::set<int> Wzor;
  auto Dodaj = [&](int Id) {
    Idx.Dodaj(Id, "", Id, 0);
    Wzor.insert(Id);
  };
  // Adds keys 1000 apart until the index has a second list.
  for (int I = 1; Idx.GetCount() < 2; ++I) Dodaj(I * 1000);
  const int Granica = *std::prev(Wzor.end());  // the first key of the second list is below it
  // Fills the first list to capacity with keys offset by 1 to 7 from each multiple of 1000, while
  // the index keeps two lists.
  for (int I = 1; Idx.Lista(0).GetCount() < THLVBufTowIdxList::Pojemnosc; ++I) Dodaj(I * 1000 + 1 + I % 7);
  ASSERT_EQ(Idx.GetCount(), 2);
  std::vector<int> Druga;
  for (int W = 0; W < Idx.Lista(1).GetCount(); ++W)
    for (int E = 0; E < Idx.Lista(1).Wektor(W).GetCount(); ++E) Druga.push_back(Idx.Lista(1).Wektor(W).Klucz(E).Id);
  ASSERT_LE(Druga.back(), Granica);
  // Removes the second list's keys from last to first, so that list empties beside a full first
  // list.
  for (auto It = Druga.rbegin(); It != Druga.rend(); ++It) {
    ASSERT_TRUE(Idx.Usun("", *It, 0));
    Wzor.erase(*It);
  }
  EXPECT_EQ(Idx.GetCount(), 1);
  // Keys inside the old range and past Granica must still come out of a walk in the set's order.
  Dodaj(2500);
  Dodaj(Granica + 7);
  EXPECT_EQ(Wiersze(Idx), std::vector<int>(Wzor.begin(), Wzor.end()));
}

// Many inserts and removals against std::set with the same order: the walk
// must agree, keys rise strictly, and no vector or list is left empty (an
// emptied vector used to stay and take keys out of order).
TEST(IndeksSortowania, AgreesWithOrderedSetOverRandomInsertsAndRemovals) {
  // One run ignores numbers (sstNazwa) and one compares them as whole numbers (sstStawka); the
  // comparator follows the same precision.
  for (int Precyzja : {-1, 0}) {
    auto Porownaj = [Precyzja](const THLVBufTowKlucz& A, const THLVBufTowKlucz& B) {
      if (Precyzja >= 0 && A.Liczba != B.Liczba) return A.Liczba < B.Liczba;  // whole numbers only
      const int T = THLVBuforTowarow::PorownajTeksty(A.Tekst, B.Tekst);
      if (T != 0) return T < 0;
      return A.Id < B.Id;
    };
    std::set<THLVBufTowKlucz, decltype(Porownaj)> Wzor(Porownaj);
    THLVBufTowIndeks Idx(nullptr, Precyzja < 0 ? sstNazwa : sstStawka);
    std::mt19937 Los(111 + Precyzja);
    std::uniform_int_distribution<int> Id(1, 3000), Liczba(0, 20), Znak(0, 4), Akcja(0, 99);
    // Five one-character texts mixing plain and CP1250 letters, so ties in text are common and the
    // id often decides.
    const std::string Znaki = "a\xB9Zz\xAF";
    std::vector<THLVBufTowKlucz> Zapisane;
    for (int Krok = 0; Krok < 200000; ++Krok) {
      // Phases that grow and shrink the index, so lists split and empty out.
      const int Udzial = (Krok / 20000) % 2 ? 75 : 35;
      // A removal picks a random stored key; swapping it with the last keeps Zapisane compact.
      if (!Zapisane.empty() && Akcja(Los) < Udzial) {
        std::uniform_int_distribution<size_t> Ktory(0, Zapisane.size() - 1);
        const size_t K = Ktory(Los);
        const THLVBufTowKlucz Klucz = Zapisane[K];
        Zapisane[K] = Zapisane.back();
        Zapisane.pop_back();
        // Usun must succeed exactly when the set still held the key.
        ASSERT_EQ(Idx.Usun(Klucz.Tekst, Klucz.Id, Klucz.Liczba), Wzor.erase(Klucz) == 1);
        continue;
      }
      THLVBufTowKlucz Klucz{static_cast<long double>(Liczba(Los)), std::string(1, Znaki[Znak(Los)]), Id(Los)};
      // Only keys new to the set are recorded, since an equal key added again is not stored twice.
      if (Wzor.insert(Klucz).second) Zapisane.push_back(Klucz);
      Idx.Dodaj(Klucz.Id, Klucz.Tekst, Klucz.Id, Klucz.Liczba);
      // Every 5000 steps and at the end, the whole walk is compared, and every list and vector is
      // checked to be non-empty, within capacity and rising.
      if (Krok % 5000 == 0 || Krok == 199999) {
        std::vector<int> Oczekiwane;
        for (auto& K : Wzor) Oczekiwane.push_back(K.Id);
        ASSERT_EQ(Wiersze(Idx), Oczekiwane) << Krok;
        const THLVBufTowKlucz* Poprzedni = nullptr;
        THLVBufTowKlucz Ostatni;
        for (int L = 0; L < Idx.GetCount(); ++L) {
          const THLVBufTowIdxList& Lista = Idx.Lista(L);
          ASSERT_GT(Lista.GetCount(), 0);
          ASSERT_LE(Lista.GetCount(), THLVBufTowIdxList::Pojemnosc);
          for (int W = 0; W < Lista.GetCount(); ++W) {
            const THLVBufTowIdxVector& V = Lista.Wektor(W);
            ASSERT_GT(V.GetCount(), 0);
            ASSERT_LE(V.GetCount(), THLVBufTowIdxVector::Pojemnosc);
            for (int E = 0; E < V.GetCount(); ++E) {
              if (Poprzedni) {
                ASSERT_EQ(V.Compare(E, Ostatni), -1) << "keys must rise strictly";
              }
              Ostatni = V.Klucz(E);
              Poprzedni = &Ostatni;
            }
          }
        }
      }
    }
  }
}

}  // namespace
