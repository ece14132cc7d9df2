#include "backoffice/dictionaries/products/Uhlvtkod.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Kody(const THLVBufTowIdxKodDod& Idx, int32_t TowId) {
  std::vector<std::string> Wynik;
  std::string Kod;
  while (Idx.FindNextCode(TowId, Kod)) Wynik.push_back(Kod);
  return Wynik;
}

using TKody = std::vector<std::string>;

TEST(IndeksKodowDodatkowych, EdgeCases) {
  THLVBufTowIdxKodDod Idx;
  std::string Kod = "X";
  EXPECT_FALSE(Idx.FindNextCode(7, Kod));
  EXPECT_EQ(Kod, "X");
  Idx.RemoveCodes(7);  // nothing to do on an empty index

  Idx.AddCode(7, "B2");
  Idx.AddCode(7, "A1");
  EXPECT_EQ(Kody(Idx, 7), (TKody{"A1", "B2"}));
  Kod = "B2";
  EXPECT_FALSE(Idx.FindNextCode(7, Kod));
  EXPECT_EQ(Kod, "B2");

  Idx.AddCode(7, "C3");
  Kod = "B5";  // not stored: the first code after it
  ASSERT_TRUE(Idx.FindNextCode(7, Kod));
  EXPECT_EQ(Kod, "C3");

  Idx.AddCode(8, "ABC");
  Idx.AddCode(8, "abc");  // the same key: the form stored first stays
  EXPECT_EQ(Kody(Idx, 8), (TKody{"ABC"}));
  EXPECT_EQ(Kody(Idx, 9), TKody{});
  EXPECT_EQ(Kody(Idx, 6), TKody{});

  Idx.RemoveCodes(7);
  EXPECT_EQ(Kody(Idx, 7), TKody{});
  EXPECT_EQ(Kody(Idx, 8), (TKody{"ABC"})) << "the next product's codes stay active";
  Idx.AddCode(7, "b2");
  EXPECT_EQ(Kody(Idx, 7), (TKody{"B2"})) << "a revived code keeps its stored form";

  // Polish letters: ą sorts beside a, not after z; case folds ą to Ą.
  Idx.AddCode(5, "\xB9" "b");
  Idx.AddCode(5, "z");
  Idx.AddCode(5, "\xA5" "B");
  Idx.AddCode(5, "a");
  EXPECT_EQ(Kody(Idx, 5), (TKody{"a", "\xB9" "b", "z"}));

  Idx.Clear();
  EXPECT_EQ(Kody(Idx, 8), TKody{});
}

// Random codes over neighbouring products against a map of sets with the
// same order, through many splits, removals and revivals.
TEST(IndeksKodowDodatkowych, AgreesWithOrderedSetsOverRandomCodes) {
  struct TBezWielkosci {
    bool operator()(const std::string& A, const std::string& B) const { return AnsiCompareText(A, B) < 0; }
  };
  std::mt19937 Los(112);
  std::uniform_int_distribution<int32_t> Towar(-20, 400);
  std::uniform_int_distribution<int> Dlugosc(1, 4), Znak(0, 5), Akcja(0, 99);
  const std::string Znaki = "aAb\xB9\xA5Z";
  THLVBufTowIdxKodDod Idx;
  std::map<int32_t, std::map<std::string, bool, TBezWielkosci>> Wzor;
  for (int I = 0; I < 60000; ++I) {
    const int32_t T = Towar(Los);
    if (Akcja(Los) < 3) {
      Idx.RemoveCodes(T);
      for (auto& [K, Aktywny] : Wzor[T]) Aktywny = false;
      continue;
    }
    std::string K;
    for (int D = Dlugosc(Los); D > 0; --D) K += Znaki[Znak(Los)];
    Idx.AddCode(T, K);
    Wzor[T].emplace(K, true).first->second = true;
  }
  for (int32_t T = -21; T <= 401; ++T) {
    TKody Oczekiwane;
    for (auto& [K, Aktywny] : Wzor[T])
      if (Aktywny) Oczekiwane.push_back(K);
    ASSERT_EQ(Kody(Idx, T), Oczekiwane) << T;
  }
}

}  // namespace
