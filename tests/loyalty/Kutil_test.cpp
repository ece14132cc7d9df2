/*
 * Checks the Kutil helpers: rounding, VAT rates, date and number texts, card codes, file
 * extensions and character replacement. Each test lists inputs with the exact result or exception
 * expected.
 */
#include "loyalty/Kutil.h"

#include <gtest/gtest.h>

#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Halves go up: 2.125 becomes 2.13, but -2.125 becomes -2.12 and -0.5 becomes 0.
TEST(Kutil, ZaokraglijRoundsHalvesTowardsPlusInfinityOnTheStoredDouble) {
  struct {
    double x;
    int n;
    double wynik;
  } Przypadki[] = {{2.125, 2, 2.13}, {-2.125, 2, -2.12}, {-0.5, 0, 0}, {7.0, 0, 7},
                   // 2.345 is held just above itself.
                   {2.345, 2, 2.35}, {0.49999, 0, 0}, {250.6, 4, 250.6}, {1.23455, 4, 1.2346}};
  for (auto& P : Przypadki) EXPECT_DOUBLE_EQ(Zaokraglij(P.x, P.n), P.wynik) << P.x << " " << P.n;
}

TEST(Kutil, VatRatesInHundredthsBecomePerCent) {
  EXPECT_DOUBLE_EQ(StawkaVatWProcentach(2300), 23);
  // Only -1 and -2 read as zero; -3 is divided by 100 like any other rate, giving -0.03.
  EXPECT_DOUBLE_EQ(StawkaVatWProcentach(-1), 0);
  EXPECT_DOUBLE_EQ(StawkaVatWProcentach(-2), 0);
  EXPECT_DOUBLE_EQ(StawkaVatWProcentach(0), 0);
  EXPECT_DOUBLE_EQ(StawkaVatWProcentach(-3), -0.03);
}

TEST(Kutil, DateTextsReadAndWriteBothForms) {
  EXPECT_EQ(TekstDoDaty("29.02.2024"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(TekstDoDaty("20240229"), EncodeDate(2024, 2, 29));
  // Two-digit years are taken as they are, so "24" is the year 24.
  EXPECT_EQ(TekstDoDaty("1.2.24"), EncodeDate(24, 2, 1));
  EXPECT_THROW(TekstDoDaty("31.02.2024"), EConvertError);
  EXPECT_THROW(TekstDoDaty("1.2"), EConvertError);
  EXPECT_THROW(TekstDoDaty(""), EConvertError);
  EXPECT_THROW(TekstDoDaty("abc"), EConvertError);
  EXPECT_EQ(DataDoTekstu(EncodeDateTime(2024, 3, 5, 23, 59, 0, 0)), "05.03.2024");
  EXPECT_EQ(DataDoSQL(EncodeDate(2024, 6, 1)), "'2024-06-01'");
  // 30.12.1899 is day zero and survives the round trip.
  EXPECT_EQ(TekstDoDaty(DataDoTekstu(EncodeDate(1899, 12, 30))), 0.0);
}

TEST(Kutil, CardCodesLoseLeadingZerosAndBlanks) {
  EXPECT_EQ(UsunZeraWiodace(" 000123 "), "123");
  EXPECT_EQ(UsunZeraWiodace("0000"), "");
  // Only leading zeros and outer blanks are removed; the inner blank stays.
  EXPECT_EQ(UsunZeraWiodace("0012 0"), "12 0");
  EXPECT_EQ(UsunZeraWiodace("1200"), "1200");
}

TEST(Kutil, ExtensionsAndCharacterSets) {
  // A dot in a directory name is not an extension, with either separator.
  EXPECT_EQ(RozszerzeniePliku("C:\\dir.x\\file"), "");
  EXPECT_EQ(RozszerzeniePliku("C:\\dir\\file.tar.gz"), "gz");
  EXPECT_EQ(RozszerzeniePliku("plik"), "");
  EXPECT_EQ(RozszerzeniePliku("/tmp/a.b/c"), "");
  EXPECT_EQ(ZamienZnakiNaSpacje("a;b,c", ";,"), "a b c");
}

TEST(Kutil, NumberTextsUseAPointWhateverTheLocale) {
  EXPECT_EQ(LiczbaDoTekstu42(0), "0.00");
  EXPECT_EQ(LiczbaDoTekstu42(0.126), "0.13");
  EXPECT_EQ(LiczbaDoTekstu42(1.234), "1.23");
  EXPECT_EQ(LiczbaDoTekstu42(-1), "-1.00");
  // 12345.675 is held just below itself.
  EXPECT_EQ(LiczbaDoTekstu42(12345.675), "12345.67");
  // 0.0025 rounds to 0.00.
  EXPECT_EQ(LiczbaDoTekstu42(2.5e-3), "0.00");
  double D = 7;
  EXPECT_TRUE(TekstDoLiczby(" 12.5zl", D));
  EXPECT_DOUBLE_EQ(D, 12.5);
  EXPECT_TRUE(TekstDoLiczby("+3", D));
  EXPECT_DOUBLE_EQ(D, 3);
  // A comma ends the number, as the "%lf" scan does.
  EXPECT_TRUE(TekstDoLiczby("12,50", D));
  EXPECT_DOUBLE_EQ(D, 12);
  EXPECT_FALSE(TekstDoLiczby("x1", D));
  EXPECT_FALSE(TekstDoLiczby("", D));
  // A failed parse leaves D at its last value, 12.
  EXPECT_DOUBLE_EQ(D, 12);
  int I = 4;
  EXPECT_TRUE(TekstDoCalkowitej(" -15x", I));
  EXPECT_EQ(I, -15);
  EXPECT_FALSE(TekstDoCalkowitej("-", I));
  EXPECT_EQ(I, -15);
  // A value too large for int is clamped to 2147483647.
  EXPECT_TRUE(TekstDoCalkowitej("99999999999", I));
  EXPECT_EQ(I, 2147483647);
}

}  // namespace
