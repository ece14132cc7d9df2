/*
 * Exercises the price-rounding table, whose ranges come from Konfig rows. Each range N has a start
 * (OdCeny), a direction (Zaokraglanie) and a list of endings (Koncowki), and rounding moves a
 * price to a configured ending. It also covers net versus gross handling chosen by configuration
 * parameter 0, and the parsers for ending lists and single endings. Rodzaj 1 reads the
 * MarzownikDet group and Rodzaj 2 the MarzownikHurt group.
 */
#include "backoffice/dictionaries/products/Dhlvmarz.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Marzownik : ::testing::Test, hlvtest::SlownikiNaBazie {
  void Konfig(const std::string& Nazwa, const std::string& Wartosc, const std::string& Grupa = "MarzownikDet") {
    W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('" + Grupa + "', '" + Nazwa + "', '" +
                Wartosc + "')");
  }
  void Zakres(int N, const std::string& Od, int Kierunek, const std::string& Koncowki) {
    Konfig("OdCeny" + std::to_string(N), Od);
    Konfig("Zaokraglanie" + std::to_string(N), std::to_string(Kierunek));
    Konfig("Koncowki" + std::to_string(N), Koncowki);
  }
  // The gross flag must be set before the table is built, because the constructor reads it.
  std::unique_ptr<TDmHLVMarzownik> Utworz(bool Brutto, unsigned char Rodzaj = 1) {
    M->ParametrKonfiguracji(0, true)->SetAsInteger(Brutto ? 1 : 0);
    return std::unique_ptr<TDmHLVMarzownik>(UtworzMarzownik(M.get(), Rodzaj));
  }
  // Prices are compared as two-decimal text to avoid exact long double comparisons.
  static std::string Tekst(long double X) {
    char B[64];
    std::snprintf(B, sizeof B, "%.2Lf", X);
    return B;
  }
};

TEST_F(Marzownik, WorkedExampleRoundsToTheRangesEndings) {
  Zakres(0, "0", 0, "X.X9");
  Zakres(1, "10", 0, "X.49;X.99");
  Zakres(2, "100", 2, "X9.99");
  auto T = Utworz(false);
  ASSERT_EQ(T->GetLiczbaZakresow(), 3);
  // A range ends one cent before the next begins: 10 - 0.01 = 9.99. The last range has no end and
  // reads as 0.
  EXPECT_EQ(Tekst(T->GetDoCeny(0)), "9.99");
  EXPECT_EQ(T->GetDoCeny(2), 0.0L);
  // Without a PilnowacMinCeny key the minimum-price guard is on.
  EXPECT_TRUE(T->PilnowacMinCeny);
  struct {
    long double Cena, Min;
    const char* Wynik;
  } Przypadki[] = {{12.34L, 0, "12.49"},   {5.04L, 0, "5.09"},      {10.20L, 0, "9.99"},
                   {150.00L, 0, "159.99"}, {100.00L, 0, "109.99"},  {12.20L, 12.10L, "12.49"},
                   {99.99L, 0, "99.99"},   {0, 0, "0.09"},          {-3, 0, "0.09"},
                   {12.23L, 0, "11.99"},   {12.24L, 0, "12.49"},    {12.2499L, 0, "12.49"}};
  // Direction 0 takes the nearer candidate: 12.23 → 11.99 (0.24 below vs 0.26 above) and 12.24 →
  // 12.49. 10.20 falls to 9.99 even though that lies in the previous range. 12.20 with minimum
  // 12.10 skips 11.99 for 12.49. Zero and negative prices both give 0.09.
  for (auto& P : Przypadki) EXPECT_EQ(Tekst(T->ZaokraglijCene(0, P.Cena, P.Min)), P.Wynik) << Tekst(P.Cena);

  // Gross rounding returns the net price unrounded.
  auto B = Utworz(true);
  // 12.34 net × 1.23 = 15.18 gross, which rounds to 14.99 (nearer than 15.49). The result is
  // returned divided back by 1.23; the 9.00 minimum is below it and has no effect.
  long double Netto = B->ZaokraglijCene(2300, 12.34L, 9.00L);
  EXPECT_NEAR(static_cast<double>(Netto), 14.99 / 1.23, 1e-12);
}

TEST_F(Marzownik, ConfigurationEndsTheTableAtItsFirstGapAndKeepsRangesWithoutEndings) {
  auto Pusty = Utworz(true);
  EXPECT_EQ(Pusty->GetLiczbaZakresow(), 0);
  // With no ranges the gross 15.1782 is only rounded to 15.18 before being returned as net.
  EXPECT_NEAR(static_cast<double>(Pusty->ZaokraglijCene(2300, 12.34L, 0)), 15.18 / 1.23, 1e-12);
  Zakres(0, "-5", 3, "");
  Zakres(1, "0", 1, "X.99");
  Konfig("PilnowacMinCeny", "0");
  // Range 0 loads with its start of -5 read as 0 and its direction of 3 read as 0.
  auto T = Utworz(false);
  ASSERT_EQ(T->GetLiczbaZakresow(), 1);
  EXPECT_EQ(T->GetOdCeny(0), 0.0L);
  EXPECT_EQ(T->GetZaokraglanie(0), 0);
  EXPECT_FALSE(T->PilnowacMinCeny);
  // A range without endings only rounds to cents: 12.345 → 12.35.
  EXPECT_EQ(Tekst(T->ZaokraglijCene(0, 12.345L, 0)), "12.35");
  EXPECT_EQ(Tekst(T->ZaokraglijCene(0, 5, 7)), "5.00");  // no guard

  // The upper candidate is checked against the range end at whole units.
  W.Sql->Exec("delete from Konfig");
  Zakres(0, "0", 2, "X.49");
  Zakres(1, "10", 0, "X.99");
  // Upward rounding from 9.95 with X.49 gives 10.49, even though range 0 ends at 9.99.
  EXPECT_EQ(Tekst(Utworz(false)->ZaokraglijCene(0, 9.95L, 0)), "10.49");
  W.Sql->Exec("delete from Konfig");
  Zakres(0, "0", 0, "X.99");
  // The lower candidate would be -0.01, so 0.50 goes up to 0.99.
  EXPECT_EQ(Tekst(Utworz(false)->ZaokraglijCene(0, 0.50L, 0)), "0.99");
  // The wholesale table reads its own group.
  Konfig("OdCeny0", "0", "MarzownikHurt");
  Konfig("Zaokraglanie0", "1", "MarzownikHurt");
  Konfig("Koncowki0", "X.X9", "MarzownikHurt");
  // The wholesale table's direction 1 takes 4.99 for 5.04, where direction 0 in the retail table
  // gave 5.09.
  EXPECT_EQ(Tekst(Utworz(false, 2)->ZaokraglijCene(0, 5.04L, 0)), "4.99");
}

// Each entry's value is its fixed digits scaled to cents: "9" → 900, "X.9" → 90, "X.X9" → 9. The
// digit count must agree across entries, and lenient parsing stops at the first entry that breaks
// this or is malformed. A blank entry ends the list, while empty ones are skipped.
TEST_F(Marzownik, EndingsParseByDigitCount) {
  struct {
    const char* Tekst;
    int Cyfr;
    std::vector<int> Wartosci;
  } Listy[] = {{"X.49;X.99", 2, {49, 99}}, {"X.X9;99", 1, {9}},  {"X.49; ;X.99", 2, {49}}, {"9.X9", 0, {}},
               {"X.999", 0, {}},           {"XX", 0, {}},        {"9", 1, {900}},         {"X.9", 1, {90}},
               {"X9,99", 3, {999}},        {";;X.99", 2, {99}},  {"X.49;9.X9;X.99", 2, {49}}};
  for (auto& L : Listy) {
    TQelSetOfIntegers Z(100);
    int C = -1;
    EXPECT_EQ(ParsujKoncowki(&C, &Z, L.Tekst, true), static_cast<int>(L.Wartosci.size())) << L.Tekst;
    EXPECT_EQ(C, L.Cyfr) << L.Tekst;
    for (size_t I = 0; I < L.Wartosci.size() && I < static_cast<size_t>(Z.GetCount()); ++I)
      EXPECT_EQ(Z.GetValues(static_cast<int>(I)), L.Wartosci[I]) << L.Tekst;
  }
  int C, V;
  // A single ending may have at most eight digits.
  EXPECT_FALSE(ParsujKoncowke(&C, &V, "123456789"));
  EXPECT_TRUE(ParsujKoncowke(&C, &V, "12345678"));
  EXPECT_FALSE(ParsujKoncowke(&C, &V, "X.4a"));
  TQelSetOfIntegers Z(100);
  // With strict parsing, the entries that lenient mode stopped at raise 2408 instead.
  for (const char* Zly : {"X.X9;99", "9.X9", "X.999"}) EXPECT_EQ(KodBledu([&] { ParsujKoncowki(&C, &Z, Zly, false); }), 2408) << Zly;
  long double A, B;
  // The two candidates are the nearest prices with the ending at or below and above: 11.49 and
  // 12.49 for 12.34. A price already ending in 999 gives itself twice; a lower candidate below
  // zero makes the result false.
  EXPECT_TRUE(WyznaczCenyZKoncowka(&A, &B, 49, 12.34L, 2));
  EXPECT_EQ(Tekst(A) + " " + Tekst(B), "11.49 12.49");
  EXPECT_FALSE(WyznaczCenyZKoncowka(&A, &B, 99, 0.50L, 2));
  EXPECT_EQ(Tekst(A) + " " + Tekst(B), "0.00 0.99");
  EXPECT_TRUE(WyznaczCenyZKoncowka(&A, &B, 999, 29.99L, 3));
  EXPECT_EQ(Tekst(A) + " " + Tekst(B), "29.99 29.99");
  EXPECT_FALSE(WyznaczCenyZKoncowka(&A, &B, 9, 3, 9));
  EXPECT_EQ(Tekst(A) + " " + Tekst(B), "0.00 3.00");
}

}  // namespace
