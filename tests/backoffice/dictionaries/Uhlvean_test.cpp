/*
 * Tests the barcode helpers: the check-digit setters for EAN-8, EAN-13 and UPC-A, which drop
 * non-digits and pad or cut the data before writing the digit; SprawdzKodEAN's result codes; and
 * RodzajKoduKreskowego, which trims a code, names its kind and may rewrite it. The last test
 * compares the check digits with python-stdnum, run through popen on random data, so it needs
 * python3 with that package installed.
 */
#include "backoffice/dictionaries/products/Uhlvean.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Worked case "12-34": the dash goes, the digits are padded to 1234000, and weights 3 and 1 from
// the left give 3+2+9+4 = 18, so the check digit is 2 and the result is "12340002"; longer input
// is cut and its last digit recomputed.
TEST(KodyKreskowe, CheckDigitEdgeCases) {
  struct {
    void (*Funkcja)(std::string&);
    const char* Wejscie;
    const char* Wynik;
  } Przypadki[] = {
      {UstawCyfreKontrolnaEAN8, "", "00000000"},
      {UstawCyfreKontrolnaEAN8, "12-34", "12340002"},
      {UstawCyfreKontrolnaEAN8, "12345671", "12345670"},
      {UstawCyfreKontrolnaEAN8, "123456789", "12345670"},
      {UstawCyfreKontrolnaEAN13, "12345", "1234500000003"},
      {UstawCyfreKontrolnaEAN13, "2000000000019", "2000000000015"},
      {UstawCyfreKontrolnaEAN13, " 590 1234-12345 ", "5901234123457"},
      {UstawCyfreKontrolnaUPCA, "12345", "00000123457"},
      {UstawCyfreKontrolnaUPCA, "12345678901", "12345678905"},
      {UstawCyfreKontrolnaUPCA, "123456789012", "123456789012"},
      {UstawCyfreKontrolnaUPCA, "1234567890123", "123456789012"},
  };
  for (auto& P : Przypadki) {
    std::string K = P.Wejscie;
    P.Funkcja(K);
    EXPECT_EQ(K, P.Wynik) << P.Wejscie;
  }
  // 0 and 1 are a right and a wrong EAN-8, 2 and 3 the same for EAN-13, and 4 is any other length
  // or a code with a non-digit, a leading blank included, since checking does not trim.
  for (auto [Kod, Wynik] : {std::pair{"1234567", 4}, std::pair{"12345670", 0}, std::pair{"12345671", 1},
                            std::pair{"1234567A", 4}, std::pair{"1234500000003", 2}, std::pair{"1234500000004", 3},
                            std::pair{" 12345670", 4}, std::pair{"01234565", 0}})
    EXPECT_EQ(SprawdzKodEAN(Kod), Wynik) << Kod;
}

// From these cases: 3 is UPC-A (11 digits gain a leading zero), 1 EAN-8, 2 EAN-13, and 5 a code
// starting with 21 whose digits end in question marks, which are dropped, BezPrefiksu dropping a
// leading part too; kind 0 leaves the text as it is.
TEST(KodyKreskowe, KindsTrimAndRewriteTheCode) {
  struct {
    const char* Wejscie;
    bool BezPrefiksu;
    int Rodzaj;
    const char* Wynik;
  } Przypadki[] = {
      {" 12345678901 ", false, 3, "012345678901"},
      {"123456789012", false, 3, "123456789012"},
      {"12345670", false, 1, "12345670"},
      {"1234500000003", false, 2, "1234500000003"},
      {"2100123??????", true, 5, "123"},
      {"2100123??????", false, 5, "2100123"},
      {"21000????????", true, 5, "000"},
      {"21?0000000000", false, 0, "21?0000000000"},
      {"3100123??????", false, 0, "3100123??????"},
      {"2100123?????", false, 0, "2100123?????"},
      {"123456789", false, 0, "123456789"},
      {"", false, 0, ""},
      {"12A45670", false, 0, "12A45670"},
  };
  for (auto& P : Przypadki) {
    std::string K = P.Wejscie;
    EXPECT_EQ(RodzajKoduKreskowego(K, P.BezPrefiksu), P.Rodzaj) << P.Wejscie;
    EXPECT_EQ(K, P.Wynik) << P.Wejscie;
  }
}

// GS1's own check digits, from python-stdnum, for random data digits.
TEST(KodyKreskowe, CheckDigitsAgreeWithAnIndependentImplementation) {
  // A fixed seed keeps the 900 random data strings the same on every run.
  std::mt19937 Los(20240131);
  std::vector<std::string> Dane;
  for (int Dlugosc : {7, 12, 11})
    for (int I = 0; I < 300; ++I) {
      std::string D;
      for (int J = 0; J < Dlugosc; ++J) D += static_cast<char>('0' + Los() % 10);
      // Half the UPC-A data begins with "0", so that the 11-digit form is tested too.
      if (Dlugosc == 11 && I % 2 == 0) D[0] = '0';
      Dane.push_back(D);
    }
  std::string Wejscie;
  for (auto& D : Dane) Wejscie += D + " ";
  // All data go to one python run as arguments; it prints one check digit per argument, read back
  // in the same order.
  std::string Polecenie =
      "/usr/bin/python3 -c \"import sys; from stdnum import ean; "
      "print(' '.join(ean.calc_check_digit(d) for d in sys.argv[1:]))\" " +
      Wejscie;
  FILE* P = popen(Polecenie.c_str(), "r");
  ASSERT_NE(P, nullptr);
  std::string Wyjscie;
  char Bufor[4096];
  while (size_t N = fread(Bufor, 1, sizeof Bufor, P)) Wyjscie.append(Bufor, N);
  ASSERT_EQ(pclose(P), 0) << "python3-stdnum is missing (scripts/install-deps.sh installs it)";
  std::istringstream S(Wyjscie);
  for (auto& D : Dane) {
    std::string Cyfra;
    ASSERT_TRUE(S >> Cyfra);
    std::string K = D;
    if (D.size() == 7) {
      UstawCyfreKontrolnaEAN8(K);
    } else if (D.size() == 12) {
      UstawCyfreKontrolnaEAN13(K);
    } else {
      // UPC-A is EAN-13 with a leading zero: the same check digit. The
      // 12-digit form recomputes the last digit; the 11-digit form leaves
      // the leading zero out.
      K = D + "9";
      UstawCyfreKontrolnaUPCA(K);
      // With its leading zero left out, the data must get the same check digit in the 11-digit
      // form.
      if (D[0] == '0') {
        std::string Krotki = D.substr(1);
        UstawCyfreKontrolnaUPCA(Krotki);
        EXPECT_EQ(Krotki, D.substr(1) + Cyfra) << D;
      }
    }
    EXPECT_EQ(K, D + Cyfra) << D;
    // A 12-digit UPC-A code is neither EAN-8 nor EAN-13 length, so it rates 4 even when right.
    EXPECT_EQ(SprawdzKodEAN(D + Cyfra), D.size() == 7 ? 0 : (D.size() == 12 ? 2 : 4));
    // Any other last digit is wrong.
    std::string Zly = D + static_cast<char>('0' + (Cyfra[0] - '0' + 1 + Los() % 9) % 10);
    // 12-digit codes rate 4 whatever their last digit, so there is nothing to check for them.
    if (D.size() != 11) {
      EXPECT_EQ(SprawdzKodEAN(Zly), D.size() == 7 ? 1 : 3);
    }
  }
}

}  // namespace
