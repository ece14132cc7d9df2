/*
 * Tests the receipt link text, which joins a card code, a points code, a count and a timestamp
 * with ";". The builder trims the codes, drops any ";" inside them and returns nothing when the
 * card is blank; the reader splits the fields, falls back to defaults for a bad count or date, and
 * returns false when the card field is blank.
 */
#include "backoffice/dictionaries/contractors/Uhlvpowp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PowiazanieParagonu, BuildsFourFieldsAndNothingWithoutACard) {
  // An empty points code gives an empty second field, and a time under one day, as 0 or 0.1,
  // leaves the last field empty.
  EXPECT_EQ(ZbudujPowiazanieParagonu(" A ", "", 0, 0), "A;;0;");
  EXPECT_EQ(ZbudujPowiazanieParagonu("  ", "B", 3, 45000), "");
  EXPECT_EQ(ZbudujPowiazanieParagonu("A", " B ", 12, 0.1), "A;B;12;");
  const TDateTime Czas = EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 3, 7);
  EXPECT_EQ(ZbudujPowiazanieParagonu("A", "B", 3, Czas), "A;B;3;20260315080503007");
}

// Dropping the inner ";" keeps every later field in place; a card of only ";" becomes blank, so
// nothing is built.
TEST(PowiazanieParagonu, ASemicolonInsideACodeShiftsNoLaterField) {
  const TDateTime Czas = EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 3, 7);
  struct {
    const char *Karta, *Punkty, *Tekst, *KartaPo, *PunktyPo;
  } Przypadki[] = {
      {";12;34", "56", "1234;56;4;20260315080503007", "1234", "56"},
      {"12", "3;4;", "12;34;4;20260315080503007", "12", "34"},
      {";", "56", "", "", ""},
  };
  for (auto& P : Przypadki) {
    const std::string T = ZbudujPowiazanieParagonu(P.Karta, P.Punkty, 4, Czas);
    EXPECT_EQ(T, P.Tekst) << P.Karta;
    std::string K, Pk;
    int L = 0;
    TDateTime D = 0;
    if (T.empty()) continue;
    ASSERT_TRUE(OdczytajPowiazanieParagonu(T, K, Pk, L, D));
    EXPECT_EQ(K + "|" + Pk + "|" + std::to_string(L), std::string(P.KartaPo) + "|" + P.PunktyPo + "|4");
    EXPECT_DOUBLE_EQ(D, Czas);
  }
}

TEST(PowiazanieParagonu, ReadsBackWithDefaultsAndNeverRaises) {
  struct {
    const char* Tekst;
    bool Wynik;
    const char *Karta, *Punkty;
    int Liczba;
    TDateTime Data;
  } Przypadki[] = {
      {"A;;0;", true, "A", "A", 0, 0},
      {"A", true, "A", "A", 0, 0},
      {"", false, "", "", 0, 0},
      {"  ;B;3;", false, "", "", 0, 0},
      {" A ; B ;12;", true, "A", "B", 0, 0},
      {"A;B;x;", true, "A", "B", 0, 0},
      {"A;B;9;abc", true, "A", "B", 9, 0},
      {"A;B;-1;20260315", true, "A", "B", 0, EncodeDate(2026, 3, 15)},
      {"A;B;3;20260315080503007", true, "A", "B", 3, EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 3, 7)},
  };
  for (auto& P : Przypadki) {
    // Outputs are preset to other values so each check shows the reader overwrote them, even when
    // it returns false.
    std::string K = "x", Pk = "x";
    int L = 5;
    TDateTime D = 1;
    // An empty points field, or none, reads as the card code; a non-numeric or negative count
    // gives 0, a date without time is accepted and an unreadable one gives 0.
    EXPECT_EQ(OdczytajPowiazanieParagonu(P.Tekst, K, Pk, L, D), P.Wynik) << P.Tekst;
    EXPECT_EQ(K, P.Karta) << P.Tekst;
    EXPECT_EQ(Pk, P.Punkty) << P.Tekst;
    EXPECT_EQ(L, P.Liczba) << P.Tekst;
    EXPECT_DOUBLE_EQ(D, P.Data) << P.Tekst;
  }
  // A round trip keeps every value.
  std::string K, Pk;
  int L;
  TDateTime D;
  const TDateTime Czas = EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 999);
  ASSERT_TRUE(OdczytajPowiazanieParagonu(ZbudujPowiazanieParagonu("0012", "0034", 7, Czas), K, Pk, L, D));
  EXPECT_EQ(K + "|" + Pk + "|" + std::to_string(L), "0012|0034|7");
  EXPECT_DOUBLE_EQ(D, Czas);
}

}  // namespace
