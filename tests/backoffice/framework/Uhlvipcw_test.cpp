#include "backoffice/framework/Uhlvipcw.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/framework/WdTestUtil.h"
#include "tests/support/TestEnv.h"

using hlvtest::KodBledu;

namespace {

struct PolskieUstawienia : ::testing::Test {
  void SetUp() override { ResetFormatSettings(); }
  void TearDown() override { ResetFormatSettings(); }
};

using LiczbyTekst = PolskieUstawienia;
using LiczbySQL = PolskieUstawienia;
using LiczbyKursy = PolskieUstawienia;
using LiczbyWyrocznia = PolskieUstawienia;

TEST_F(LiczbyTekst, ReadingByKind) {
  EXPECT_EQ(TekstNaIlosc("1,2345", 3, false), TekstNaIlosc("1.235", 3, false));
  EXPECT_NEAR(static_cast<double>(TekstNaIlosc("1,2345", 3, false)), 1.235, 1e-12);
  EXPECT_EQ(KodBledu([] { TekstNaIlosc("-1", 0, false); }), 2406);
  EXPECT_EQ(TekstNaIlosc("9999999999", 0, false), 9999999999.0L);
  EXPECT_EQ(KodBledu([] { TekstNaIlosc("10000000000", 0, false); }), 2406);
  EXPECT_EQ(KodBledu([] { TekstNaIlosc("-1", 0, true); }), 0);
  EXPECT_NEAR(static_cast<double>(TekstNaKwote(" -12,5 ")), -12.5, 1e-12);
  EXPECT_EQ(KodBledu([] { TekstNaCene("-12,5"); }), 2406);
  // The highest price the text may give, met exactly despite binary fractions.
  EXPECT_EQ(KodBledu([] { TekstNaCene("9999999999,99"); }), 0);
  EXPECT_EQ(KodBledu([] { TekstNaCene("9999999999,995"); }), 2406);
  EXPECT_EQ(KodBledu([] { TekstNaKurs("0"); }), 2406);
  EXPECT_NEAR(static_cast<double>(TekstNaKurs("0,0001")), 0.0001, 1e-15);
}

TEST_F(LiczbyTekst, UnreadableTextCarriesTheLibrarysReadingError) {
  try {
    TekstNaCene("abc");
    FAIL() << "no error";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2405);
    ASSERT_NE(E.InnerException(), nullptr);
    EXPECT_NE(E.InnerException()->Message.find("TfTools"), std::string::npos) << E.InnerException()->Message;
  }
  EXPECT_EQ(KodBledu([] { TekstBruttoNaCeneNetto("x", 2300); }), 2405);
  EXPECT_NEAR(static_cast<double>(TekstBruttoNaCeneNetto("12,30", 2300)), 10.0, 1e-12);
}

TEST_F(LiczbyTekst, ShownTexts) {
  struct {
    std::string Got, Want;
  } Przypadki[] = {
      {IloscNaTekst(2, true, 1.5L), "1,50"},
      {IloscNaTekst(2, false, 1.5L), "1,5"},
      {IloscNaTekst(0, false, 2.0004L), "2"},
      {KwotaNaTekst(true, 1234567.891L), "1 234 567,89"},
      {KwotaNaTekst(true, 1000000), "1 000 000,00"},
      {KwotaNaTekst(true, 0.5L), "0,50"},
      {KwotaNaTekst(true, -1000), "-1 000,00"},
      {KwotaNaTekst(true, -0.004L), "0,00"},
      {KwotaNaTekst(false, 1234567.891L), "1234567,89"},
      {CenaNaTekst(true, 999), "999,00"},
      {WartoscNaTekst(true, 99999999999.9999L), "100 000 000 000,00"},
      {KursNaTekst(false, 4.12345L), "4,1235"},
      {KursNaTekst(true, 1234.5L), "1 234,5000"},
      {CenaNettoNaTekstBrutto(2300, false, 10), "12,30"},
  };
  for (auto& P : Przypadki) EXPECT_EQ(P.Got, P.Want);
}

TEST_F(LiczbyTekst, GroupingFollowsTheLocale) {
  FormatSettings.ThousandSeparator = '.';
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(KwotaNaTekst(true, 1234567.891L), "1.234.567,89");
  FormatSettings.ThousandSeparator = ',';
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(KwotaNaTekst(true, 1234567.891L), "1,234,567.89");
  EXPECT_EQ(IloscNaTekst(3, false, 1.25L), "1.25");
}

TEST_F(LiczbySQL, LiteralsAndTheFieldLimit) {
  EXPECT_EQ(KwotaDoSQL(12), "12.0");
  EXPECT_EQ(CenaDoSQL(0.30004L), "0.3");
  EXPECT_EQ(IloscDoSQL(-1.23456L), "-1.2346");
  EXPECT_EQ(LiczbaDoSQL(5), "5.0");
  EXPECT_EQ(LiczbaDoSQL(1.25L), "1.25");
  EXPECT_EQ(LiczbaDoSQL(-0.12345L), "-0.1235");
  EXPECT_EQ(LiczbaDoSQL(-0.00001L), "0.0");
  EXPECT_EQ(CenaDoSQL(99999999999.99994L), "99999999999.9999");
  EXPECT_EQ(KodBledu([] { CenaDoSQL(99999999999.99995L); }), 2006);
  EXPECT_EQ(KodBledu([] { KwotaDoSQL(-99999999999.99995L); }), 2006);
  EXPECT_EQ(KodBledu([] { KursDoSQL(1e12L); }), 2006);
  // SQL literals keep the point whatever the locale says.
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(KursDoSQL(4.5L), "4.5");
}

TEST_F(LiczbyKursy, RatesSpreadsAndComparisons) {
  EXPECT_EQ(OdwrotnoscKursu(0), 10000);
  EXPECT_NEAR(static_cast<double>(OdwrotnoscKursu(4)), 0.25, 1e-15);
  EXPECT_NEAR(static_cast<double>(PrzeliczPrzezKurs(0, 5)), 50000, 1e-9);
  EXPECT_NEAR(static_cast<double>(PrzeliczPrzezKurs(4, 10)), 2.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(TekstNaSpread("1,5")), 0.015, 1e-15);
  EXPECT_EQ(KodBledu([] { TekstNaSpread("100"); }), 2414);
  EXPECT_EQ(KodBledu([] { TekstNaSpread("-100"); }), 2414);
  EXPECT_THROW(TekstNaSpread("x"), Exception);
  EXPECT_EQ(SpreadNaTekst(2, 2), "99,99");
  EXPECT_EQ(SpreadNaTekst(0, 0.015L), "1,5");
  EXPECT_NEAR(static_cast<double>(KursBezSpreadu(0.02L, 4.08L)), 4, 1e-12);
  EXPECT_NEAR(static_cast<double>(KursZeSpreadem(0.02L, 4)), 4.08, 1e-12);
  long double S = 1.5L;
  EXPECT_EQ(KodBledu([&] { PrzytnijSpread(&S, true); }), 2414);
  EXPECT_EQ(S, 1.5L);
  PrzytnijSpread(&S, false);
  EXPECT_NEAR(static_cast<double>(S), 0.9999, 1e-15);
  EXPECT_EQ(PorownajKwoty(1.004L, 1.001L), 0);
  EXPECT_EQ(PorownajLiczby(3, 1.0004L, 1.0006L), -1);
  EXPECT_EQ(PorownajLiczby(9, 1.0004L, 1.0006L), -1);  // held to 3 decimals
  EXPECT_EQ(PorownajZDokladnoscia(4, 1.00041L, 1.0004L), 0);
  EXPECT_EQ(PorownajKwotyBrutto(2300, 10, 10.004L), 0);
  EXPECT_EQ(PorownajKwotyBrutto(2300, 10.01L, 10), 1);
  EXPECT_EQ(Iloraz(0, 5), 0);
  EXPECT_EQ(Iloraz(4, 10), 2.5L);
}

// Writes random cases, lets the Python decimal oracle recompute them exactly
// under the same rounding rules, and expects no difference.
TEST_F(LiczbyWyrocznia, TenThousandRandomValuesAgreeWithDecimalArithmetic) {
  hlvtest::TempDir Dir;
  const std::string Plik = Dir.Path() + "/przypadki.txt";
  std::ofstream Out(Plik);
  std::mt19937_64 Gen(20261212);
  auto Dziesietna = [&](int64_t maks, int miejsc) {
    int64_t Skala = 1;
    for (int i = 0; i < miejsc; ++i) Skala *= 10;
    int64_t v = std::uniform_int_distribution<int64_t>(-maks * Skala, maks * Skala)(Gen);
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%s%lld.%0*lld", v < 0 ? "-" : "", static_cast<long long>(std::llabs(v) / Skala),
                  miejsc, static_cast<long long>(std::llabs(v) % Skala));
    return std::string(Buf);
  };
  auto Wartosc = [](const std::string& t) { return std::strtold(t.c_str(), nullptr); };
  auto Staly = [](long double x, int d) {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.*Lf", d, x);
    return std::string(Buf);
  };
  const short Stawki[] = {2300, 800, 500, 0, -1, 2200, 700, 300};
  int Ile = 0;
  for (int i = 0; i < 1250; ++i) {
    short Stawka = i % 4 == 3 ? static_cast<short>(std::uniform_int_distribution<int>(0, 10000)(Gen))
                              : Stawki[i % 8];
    std::string X = Dziesietna(100000000, 5);
    Out << "sql|" << X << "|" << LiczbaDoSQL(Wartosc(X)) << "\n";
    std::string Cena = Dziesietna(10000, 4), Ilosc = Dziesietna(1000, 3);
    Out << "iloczynsql|" << Cena << "|" << Ilosc << "|" << LiczbaDoSQL(Iloczyn(Wartosc(Cena), Wartosc(Ilosc)))
        << "\n";
    std::string K = Dziesietna(1000000000, 3);
    Out << "kwota|" << K << "|" << KwotaNaTekst(true, Wartosc(K)) << "\n";
    std::string Kurs = Dziesietna(10000, 6);
    Out << "kurs|" << Kurs << "|" << KursNaTekst(false, Wartosc(Kurs)) << "\n";
    std::string Netto = Dziesietna(100000, 4);
    Out << "brutto|" << Stawka << "|" << Netto << "|" << CenaNettoNaTekstBrutto(Stawka, true, Wartosc(Netto)) << "\n";
    for (int Odb = 0; Odb < 2; ++Odb) {
      int d = (i + Odb) % 2 ? 2 : 6;
      std::string C = Dziesietna(10000, 4);
      std::string Il = Dziesietna(1000, 3);
      long double Wn, Wv;
      ObliczWartosciPozycji(&Wn, &Wv, Stawka, Wartosc(Il), Wartosc(C), Odb == 1, d == 2);
      Out << "pozycja|" << Stawka << "|" << Il << "|" << C << "|" << Odb << "|" << d << "|" << Staly(Wn, d) << ";"
          << Staly(Wv, d) << "\n";
    }
    std::string T = Dziesietna(100, 2);
    if (T[0] == '-') T.erase(0, 1);
    std::string TPrzecinek = T;
    TPrzecinek[TPrzecinek.find('.')] = ',';
    Out << "stawka|" << T << "|" << (i % 2) << "|" << TekstNaStawkeVat(TPrzecinek, i % 2 == 1) << "\n";
    Ile += 8;
  }
  Out.close();
  ASSERT_GE(Ile, 10000);
  std::string Cmd = "python3 " HLV_SOURCE_DIR "/tests/tools/decimal_oracle.py " + Plik + " 2>&1";
  FILE* P = popen(Cmd.c_str(), "r");
  ASSERT_NE(P, nullptr);
  std::string Wynik;
  char Buf[512];
  while (std::fgets(Buf, sizeof Buf, P)) Wynik += Buf;
  int Status = pclose(P);
  EXPECT_EQ(Status, 0) << Wynik;
  EXPECT_NE(Wynik.find(" 0 differ"), std::string::npos) << Wynik;
}

}  // namespace

namespace {

// Fields of a real query with cached updates over a small table.
struct LiczbyPola : ::testing::Test {
  hlvtest::PolaczonaBaza P;
  TKMQuery Q{nullptr};
  void SetUp() override {
    ResetFormatSettings();
    P.W.Sql->Exec("create table LiczbyTest (Id integer primary key, X numeric(15,4), Y numeric(15,4))");
    P.W.Sql->Exec("insert into LiczbyTest values (1, -3, -2.0005), (2, null, 4.5)");
    P.B->PowiazQuery(&Q);
    Q.SetCachedUpdates(true);
    TStringList L;
    L.Add("select Id, X, Y from LiczbyTest order by Id");
    Q.SetSQL(&L);
    Q.Open();
  }
  TMField* X() { return Q.FieldByName("X"); }
  TMField* Y() { return Q.FieldByName("Y"); }
  double D(long double v) { return static_cast<double>(v); }
};

TEST_F(LiczbyPola, ReadingClampsAndRounds) {
  EXPECT_NEAR(D(CenaZPola(X())), -3, 1e-12);  // a stored negative price is not passed on as 0
  EXPECT_NEAR(D(KwotaZPola(X(), 2)), -3, 1e-12);
  EXPECT_NEAR(D(SpreadZPola(X())), -3, 1e-12);
  EXPECT_EQ(KursZPola(X()), 0);
  EXPECT_NEAR(D(IloscZPola(Y(), true)), -2.001, 1e-12);
  EXPECT_EQ(IloscZPola(Y(), false), 0);
  EXPECT_NEAR(D(WartoscZPola(Y(), true)), -2.0005, 1e-12);
  Q.SetPosition(1);
  EXPECT_EQ(CenaZPola(X()), 0);
  EXPECT_EQ(KwotaZPola(X(), 2), 0);
  EXPECT_NEAR(D(KwotaZPola(Y(), 0)), 5, 1e-12);  // 4.5 at no decimals, half away from zero
}

TEST_F(LiczbyPola, WritingKeepsTheFieldLimit) {
  UstawCeneWPolu(X(), 99999999999.99994L);
  EXPECT_EQ(CenaDoSQL(X()->GetAsExtended()), "99999999999.9999");
  EXPECT_EQ(KodBledu([&] { UstawCeneWPolu(X(), 99999999999.99995L); }), 2006);
  EXPECT_EQ(CenaDoSQL(X()->GetAsExtended()), "99999999999.9999") << "nothing written";
  UstawKwoteWPolu(X(), -12.34567L);
  EXPECT_NEAR(D(X()->GetAsExtended()), -12.3457, 1e-12);
  // Previous value: the one before the edit; a null before the edit reads 0.
  EXPECT_NEAR(D(PoprzedniaKwotaZPola(X(), 2)), -3, 1e-12);
  Q.SetPosition(1);
  UstawKwoteWPolu(X(), 7);
  EXPECT_EQ(PoprzedniaKwotaZPola(X(), 2), 0);
  EXPECT_NEAR(D(KwotaZPola(X(), 2)), 7, 1e-12);
  // Quantities added in a field, within the same limit.
  DodajIloscWPolu(Y(), 0.0004L);
  EXPECT_NEAR(D(Y()->GetAsExtended()), 4.5, 1e-12);
  DodajIloscWPolu(Y(), -10.25L);
  EXPECT_NEAR(D(Y()->GetAsExtended()), -5.75, 1e-12);
  UstawIloscWPolu(Y(), 99999999999.999L);
  EXPECT_EQ(KodBledu([&] { DodajIloscWPolu(Y(), 1); }), 2006);
  EXPECT_NEAR(D(Y()->GetAsExtended()), 99999999999.999, 1e-3);
}

}  // namespace
