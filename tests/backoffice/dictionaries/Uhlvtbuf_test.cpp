#include "backoffice/dictionaries/products/Uhlvtbuf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Texts as CP1250 bytes, independent of the compiler's execution charset.
TEST(PorzadekPolski, TextsCompareInPolishAlphabeticalOrder) {
  using namespace std::string_literals;
  struct {
    std::string A;
    std::string B;
    int Wynik;
  } Przypadki[] = {
      {"\xA3\xF3" "d\x9F", "Lody", 1},             // Łódź after Lody
      {"\xA3\xF3" "d\x9F", "M\xB9ka", -1},         // Łódź before Mąka
      {"Zebra", "\x8Fr\xF3" "d\xB3o", -1},         // Zebra before Źródło
      {"\x8Fr\xF3" "d\xB3o", "\xAF" "aba", -1},    // Źródło before Żaba
      {"\xBF", "\x9F", 1},                         // ż after ź
      {"ala", "ALA", 0},
      {"\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF", "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", 0},
      {"a", "ab", -1},
      {"ab", "a", 1},
      {"", "a", -1},
      {"", "", 0},
      {"az", "\xB9", -1},                          // ą after every a..., before b
      {"\xB9", "b", -1},
      {"[", "a", -1},                              // 91..96 below the letters
      {"`", "A", -1},
      {"{", "z", 1},                               // 123..126 above them
      {"~", "\xBF", 1},                            // ...and above the Polish letters
      {"\x80", "~", 1},
      {"\xFF", "\xBF", 1},
      {"Towar nr 10", "Towar nr 1", 1},              // a long shared head
      {"Towar nr 10", "TOWAR NR 11", -1},             // letters of another case weigh alike
      {"Towar \xB3\xF3" "d\x9F 2", "towar \xA3\xD3" "D\x8F 1", 1},
      {"ab\0c"s, "ab\0d"s, 0},                      // a zero byte ends the comparison
      {"ab\0c"s, "ab"s, 0},
      {"aB\0c"s, "ab\0d"s, 0},
      {"a\0"s, "ab"s, -1},
  };
  for (auto& P : Przypadki) {
    EXPECT_EQ(THLVBuforTowarow::PorownajTeksty(P.A, P.B), P.Wynik) << P.A << " | " << P.B;
    EXPECT_EQ(THLVBuforTowarow::PorownajTeksty(P.B, P.A), -P.Wynik) << P.B << " | " << P.A;
  }
  EXPECT_EQ(THLVBuforTowarow::WartoscZnakuDoPorownania('a'), 3 * 97);
  EXPECT_EQ(THLVBuforTowarow::WartoscZnakuDoPorownania('Z'), 3 * 122);
  EXPECT_EQ(THLVBuforTowarow::WartoscZnakuDoPorownania('\xAF'), 3 * 122 + 2);
  EXPECT_EQ(THLVBuforTowarow::WartoscZnakuDoPorownania('\xFF'), 3 * 255);
}

TEST(PorzadekPolski, PrecisionOfEverySortMode) {
  auto Precyzja = [](int Tryb, bool WgId) {
    return THLVBuforTowarow::PrecyzjaDlaSortowania(static_cast<THLVSposobSortowaniaTowarow>(Tryb), WgId);
  };
  for (int Tryb = 0; Tryb <= 255; ++Tryb) {
    int Oczekiwana = -1;
    if (Tryb >= 1 && Tryb <= 3) Oczekiwana = 0;
    if (Tryb == 36 || Tryb == 37 || Tryb == 43 || Tryb == 44 || (Tryb >= 46 && Tryb <= 50)) Oczekiwana = 0;
    if (Tryb == 39 || Tryb == 40) Oczekiwana = 3;
    if ((Tryb >= 17 && Tryb <= 35) || Tryb == 41 || Tryb == 42 || Tryb == 45) Oczekiwana = 4;
    if (Tryb == 38) Oczekiwana = 6;
    EXPECT_EQ(Precyzja(Tryb, false), Oczekiwana) << Tryb;
    EXPECT_EQ(Precyzja(Tryb, true), Tryb >= 1 && Tryb <= 3 ? -1 : Oczekiwana) << Tryb;
  }
  EXPECT_EQ(sstWartParam5, 50);
  EXPECT_EQ(sstNazwaProducenta, 16);
  EXPECT_EQ(sstDodRabatNaKasach, 45);
}

}  // namespace
