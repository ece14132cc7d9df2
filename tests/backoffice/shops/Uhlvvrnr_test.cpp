/*
 * Tests the text codecs for two semicolon-separated lines, a status line and a price-rule line,
 * and the parameter module's loading of a configuration group from the test database. Parsing
 * starts from sentinel outputs, so each case proves that every field is written, including those
 * missing from the text. Building is checked against exact strings and then parsed back. The
 * database fixture registers the shop modules before the database world is created and unregisters
 * the central-control module afterwards.
 */
#include "backoffice/shops/Uhlvvrnr.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backoffice/framework/Dhlvwdwy.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct Status {
  int S;
  TDateTime D;
  bool C, T, C2;
};

Status CzytajStatus(const std::string& Tekst) {
  // The sentinels 99 and true show that even an empty text overwrites every output.
  Status W{99, 99, true, true, true};
  OdczytajKCStatus(W.S, W.D, W.C, W.T, W.C2, Tekst);
  return W;
}

TEST(KCStatus, ParsesEachFieldTrimmedAndLeavesMissingOnesEmpty) {
  const TDateTime Marzec = EncodeDate(2010, 3, 5);
  struct {
    const char* Tekst;
    Status Oczekiwany;
  } Przypadki[] = {
      {"", {0, 0, false, false, false}},
      {"o;20100305", {1, Marzec, false, false, false}},
      {" z ; 20100305 ; c ; t ; c ", {-1, Marzec, true, true, true}},
      {"O;20100305123456789;L;N;L", {1, Marzec, false, false, false}},  // the date part only
      {"D;2010;C", {0, 0, true, false, false}},                         // unreadable date
      {"X;;;T;;extra", {0, 0, false, true, false}},
  };
  // Fields are trimmed and read case-insensitively: o gives 1, z gives -1 and any other letter 0.
  // The date keeps only its first eight digits, and a shorter one gives 0. The third and fifth
  // fields are true only on c, the fourth only on t, and extra fields are ignored.
  for (const auto& P : Przypadki) {
    Status W = CzytajStatus(P.Tekst);
    EXPECT_EQ(W.S, P.Oczekiwany.S) << P.Tekst;
    EXPECT_EQ(W.D, P.Oczekiwany.D) << P.Tekst;
    EXPECT_EQ(W.C, P.Oczekiwany.C) << P.Tekst;
    EXPECT_EQ(W.T, P.Oczekiwany.T) << P.Tekst;
    EXPECT_EQ(W.C2, P.Oczekiwany.C2) << P.Tekst;
  }
}

TEST(KCStatus, BuildsTheStatusLetterFromTheSignAndTheDateOnly) {
  const TDateTime D = EncodeDate(2010, 3, 5) + EncodeTime(23, 59, 59, 999);
  // The date is the fourth argument but is written second. The time of day is dropped, so
  // 23:59:59.999 still gives 20100305.
  EXPECT_EQ(ZbudujKCStatus(1, true, false, D, false), "O;20100305;C;N;L");
  EXPECT_EQ(ZbudujKCStatus(0, false, true, D, true), "D;20100305;L;T;C");
  EXPECT_EQ(ZbudujKCStatus(-1, false, false, D, false), "Z;20100305;L;N;L");
  EXPECT_EQ(ZbudujKCStatus(7, false, false, D, false).substr(0, 1), "O");
  EXPECT_EQ(ZbudujKCStatus(-7, false, false, D, false).substr(0, 1), "Z");
}

TEST(KCCenySp, ParsesKindsNumbersAndPercentages) {
  struct {
    const char* Tekst;
    int Rodzaj;
    long double Liczba, Min, Max, Marza;
    bool T5, T7;
  } Przypadki[] = {
      {"", -1, 0, 0, 0, 0, false, false},
      {"3;1.5;5;30;T;12,5;N", 3, 1.5L, 0.05L, 0.3L, 0.125L, true, false},
      {" 2 ; 12.5 ; 5.0 ; 30.0 ; t ; 12.5 ; t ", 2, 12.5L, 0.05L, 0.3L, 0.125L, true, true},
      {"1;2;10;20;T;15;T", -1, 2, 0.1L, 0.2L, 0.15L, true, true},  // other kinds still read the rest
      {"4;2;10", -1, 2, 0.1L, 0, 0, false, false},
      {"x;abc;+7.5x;-3", -1, 0, 0.075L, -0.03L, 0, false, false},
  };
  // Only kinds 2 and 3 are kept; any other kind gives -1, but the rest of the line is still read.
  // Percent fields are divided by 100 and accept either separator. A leading number is taken from
  // text such as "+7.5x", and the flags are true only on t.
  for (const auto& P : Przypadki) {
    int R = 99;
    long double L = 9, Mn = 9, Mx = 9, Mz = 9;
    bool T5 = true, T7 = true;
    OdczytajKCCenySp(R, L, Mn, Mx, T5, Mz, T7, P.Tekst);
    EXPECT_EQ(R, P.Rodzaj) << P.Tekst;
    EXPECT_NEAR(static_cast<double>(L), static_cast<double>(P.Liczba), 1e-12) << P.Tekst;
    EXPECT_NEAR(static_cast<double>(Mn), static_cast<double>(P.Min), 1e-12) << P.Tekst;
    EXPECT_NEAR(static_cast<double>(Mx), static_cast<double>(P.Max), 1e-12) << P.Tekst;
    EXPECT_NEAR(static_cast<double>(Mz), static_cast<double>(P.Marza), 1e-12) << P.Tekst;
    EXPECT_EQ(T5, P.T5) << P.Tekst;
    EXPECT_EQ(T7, P.T7) << P.Tekst;
  }
}

TEST(KCCenySp, BuildsPercentagesAndComesBackToTheSameFractions) {
  const std::string T = ZbudujKCCenySp(2, true, false, 12.5L, 0.05L, 0.3L, 0.125L);
  EXPECT_EQ(T, "2;12.5;5.0;30.0;T;12.5;N");
  // The number is rounded to four decimals (1.23456 gives 1.2346) and the percentages to two
  // (0.123456 gives 12.35). Trailing zeros are trimmed down to one, so 0.3 gives 30.0.
  EXPECT_EQ(ZbudujKCCenySp(3, false, true, 1.23456L, 0.123456L, 1, 0), "3;1.2346;12.35;100.0;N;0.0;T");
  int R;
  long double L, Mn, Mx, Mz;
  bool T5, T7;
  OdczytajKCCenySp(R, L, Mn, Mx, T5, Mz, T7, T);
  EXPECT_EQ(R, 2);
  EXPECT_NEAR(static_cast<double>(Mn), 0.05, 1e-12);
  EXPECT_NEAR(static_cast<double>(Mx), 0.3, 1e-12);
  EXPECT_NEAR(static_cast<double>(Mz), 0.125, 1e-12);
  EXPECT_TRUE(T5);
  EXPECT_FALSE(T7);
}

struct KontrolaNaBazie : ::testing::Test {
  // S is created inside each test, after this registration.
  KontrolaNaBazie() { HLVZarejestrujSklepy(); }
  ~KontrolaNaBazie() override { HLVWyrejestrujCzlon<THLVKontrolaCentralna>(); }
  // The value is spliced into the statement as it is, so keys and values here contain no quotes.
  void Wpisz(const std::string& Klucz, const std::string& Wartosc) {
    S->W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('KontrolaCentralna', '" + Klucz +
                 "', '" + Wartosc + "')");
  }
  std::unique_ptr<hlvtest::SlownikiNaBazie> S;
};

TEST_F(KontrolaNaBazie, TheParameterModuleLoadsTheGroupAndReadsBadValuesAsDefaults) {
  S = std::make_unique<hlvtest::SlownikiNaBazie>();
  THLVKontrolaCentralna* K = S->M->KontrolaCentralna.Obiekt();
  ASSERT_NE(K, nullptr);
  EXPECT_FALSE(K->ZarzTowK);
  EXPECT_EQ(K->IlDniDostK, 0);

  Wpisz("ZarzDostK", "1");
  Wpisz("ZarzOdbK", " -2 ");
  Wpisz("ZarzTowK", "abc");
  Wpisz("ZarzUzytK", "0");
  Wpisz("ZarzZrDostK", "7");
  Wpisz("IlDniTowarK", "14");
  Wpisz("IlDniDostK", "-5");
  Wpisz("OstZmiana", " 20100305101112 ");
  // Flags are true for any nonzero integer after trimming, " -2 " included, and false for text. A
  // negative day count reads as 0, and the trimmed timestamp is parsed to the second.
  S->M->WczytajParametry();
  EXPECT_TRUE(K->ZarzDostK);
  EXPECT_TRUE(K->ZarzOdbK);
  EXPECT_FALSE(K->ZarzTowK);
  EXPECT_FALSE(K->ZarzUzytK);
  EXPECT_TRUE(K->ZarzZrDostK);
  EXPECT_EQ(K->IlDniTowarK, 14);
  EXPECT_EQ(K->IlDniDostK, 0);
  EXPECT_NEAR(K->OstZmiana, EncodeDate(2010, 3, 5) + EncodeTime(10, 11, 12, 0), 1e-9);

  S->W.Sql->Exec("update Konfig set ParWartosc = 'wczoraj' where ParNazwa = 'OstZmiana'");
  S->W.Sql->Exec("delete from Konfig where ParNazwa = 'ZarzDostK'");
  // An unparsable date gives 0, and a key deleted from the table falls back to its default. Keys
  // left untouched keep their values.
  K->Wczytaj();
  EXPECT_EQ(K->OstZmiana, 0);
  EXPECT_FALSE(K->ZarzDostK);
  EXPECT_EQ(K->IlDniTowarK, 14);
}

TEST_F(KontrolaNaBazie, AFailedLoadKeepsTheValuesItHad) {
  S = std::make_unique<hlvtest::SlownikiNaBazie>();
  Wpisz("ZarzTowK", "1");
  THLVKontrolaCentralna* K = S->M->KontrolaCentralna.Obiekt();
  K->Wczytaj();
  ASSERT_TRUE(K->ZarzTowK);
  S->W.Sql->Exec("alter table Konfig rename to KonfigX");
  // Without the table Wczytaj throws and leaves every field as it was.
  EXPECT_ANY_THROW(K->Wczytaj());
  EXPECT_TRUE(K->ZarzTowK);
  S->W.Sql->Exec("alter table KonfigX rename to Konfig");
}

}  // namespace
