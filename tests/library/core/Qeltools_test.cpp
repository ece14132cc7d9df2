#include "library/core/Qeltools.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>


#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

// Every test starts from the Polish settings and the default literal style.
class Tools : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetFormatSettings();
    TxTools::DBLiterals = 0;
  }
  void TearDown() override
  {
    ResetFormatSettings();
    TxTools::DBLiterals = 0;
  }
};

// ----------------------------------------------------------------- text

TEST_F(Tools, SqlLiteralsInBothStyles)
{
  struct Case
  {
    std::string text;
    int max;
    const char *concat;
    const char *escaped;
  };
  const Case cases[] = {
      {"O'Brien\r\nx", -1, "'O' + char(39) + 'Brien' + char(13) + char(10) + 'x'", "'O''Brien\\x0D\\x0Ax'"},
      {"", -1, "''", "''"},
      {"\n", -1, "char(10)", "'\\x0A'"},
      {"abcdef", 3, "'abc'", "'abc'"},
      {"abcdef", -5, "'abcdef'", "'abcdef'"},
      {"\x01" "a", -1, "char(1) + 'a'", "'\x01" "a'"},
      {"ł", -1, "'\xB3'", "'\xB3'"},
      {"\x80\xA0", -1, "char(128) + char(160)", "'\x80\xA0'"},
      {"a\\b\"c", -1, "'a' + char(92) + 'b' + char(34) + 'c'", "'a\\\\b\"c'"},
  };
  for (const Case &c : cases) {
    TxTools::DBLiterals = 1;
    EXPECT_EQ(TxTools(c.text).ToDBField(c.max), c.concat) << c.text;
    TxTools::DBLiterals = 0;
    EXPECT_EQ(TxTools(c.text).ToDBField(c.max), c.escaped) << c.text;
    TxTools::DBLiterals = 2;
    EXPECT_EQ(TxTools(c.text).ToDBField(c.max), c.escaped) << c.text;
  }
}

TEST_F(Tools, PrintableCharactersForConcatenation)
{
  int printable = 0;
  for (int b = 0; b < 256; ++b) printable += TxTools::DBPrintableChar(static_cast<char>(b));
  // 16..127 without the three quoting characters, plus the 18 Polish letters.
  EXPECT_EQ(printable, 112 - 3 + 18);
  for (char c : std::string("ĄąĆćĘęŁłŃńÓóŚśŹźŻż")) EXPECT_TRUE(TxTools::DBPrintableChar(c));
}

TEST_F(Tools, EditingOperations)
{
  EXPECT_EQ(TxTools("abc").InsStr(-1, "x"), "abcx");
  EXPECT_EQ(TxTools("abc").InsStr(0, "x"), "xabc");
  EXPECT_EQ(TxTools("abc").InsStr(3, "x"), "abcx");
  EXPECT_EQ(TxTools("abc").InsChar(1, '\0'), "abc");
  EXPECT_EQ(TxTools("abc").CharNo2Str(1, "XY"), "aXYc");
  EXPECT_EQ(TxTools("abc").CharNo2Char(1, '\0'), "ac");
  EXPECT_EQ(TxTools("abc").CharNo2Char(9, 'z'), "abcz");
  EXPECT_EQ(TxTools("a-b-c").Chars2Char('-', '\0'), "abc");
  EXPECT_EQ(TxTools("a-b;c").AnyChar2Char("-;", '\0'), "abc");
  EXPECT_EQ(TxTools("a-b;c").AnyChar2Str("-;", "<>"), "a<>b<>c");
  EXPECT_EQ(TxTools("abcab").Chars2Chars("abz", "xy"), "xycxy");
  EXPECT_EQ(TxTools("a-b-c").Str2Str("-", "+", false), "a+b-c");
  EXPECT_EQ(TxTools("xABx").Str2Str("ab", "-", true), "x-x");
  EXPECT_EQ(TxTools("xABx").Str2Str("ab", "-", false), "xABx");
  EXPECT_EQ(TxTools("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ").NoPl(), "Zazolc gesla jazn ACELNOSZZ");
  EXPECT_EQ(TxTools("abcd").DelCharsFrom(-2, 2), "cd");
  EXPECT_EQ(TxTools("abcd").DelCharsFrom(2, 10), "ab");
  EXPECT_EQ(TxTools("abcd").DelCharsFrom(1, 0), "abcd");
  EXPECT_EQ(TxTools("abcd").DelCharNo(3), "abc");
  EXPECT_EQ(TxTools("a1b2").DelAnyChar("12"), "ab");
  EXPECT_EQ(TxTools("a1b2").DelAnyOtherChar("12"), "12");
}

TEST_F(Tools, SearchCountCompare)
{
  EXPECT_EQ(TxTools("aaaa").CountStr("aa", false), 2);
  EXPECT_EQ(TxTools("aaa").CountStr("aa", false), 1);
  EXPECT_EQ(TxTools("a").CountStr("aa", false), 0);
  EXPECT_EQ(TxTools("xAbx").FindStr("ab", true, 0), 1);
  EXPECT_EQ(TxTools("xAbx").FindStr("ab", false, 0), -1);
  EXPECT_EQ(TxTools("Łx").FindStr("łx", true, 0), -1);  // only A..Z fold
  EXPECT_EQ(TxTools("abc").FindStr("", false, 2), 2);
  EXPECT_EQ(TxTools("abc").FindStr("abcd", false, 0), -1);
  EXPECT_EQ(TxTools("abcabc").FindChar('c', 3), 5);
  EXPECT_EQ(TxTools("abc").FindAnyChar("xc", 0), 2);
  EXPECT_EQ(TxTools("aab").FindAnyOtherChar("a", 0), 2);
  EXPECT_TRUE(TxTools("abc").ContainsAnyOtherChar("ab"));
  EXPECT_EQ(TxTools("a;b;c").CountChar(';'), 2);
  EXPECT_EQ(TxTools("a;b,c").CountAnyChar(";,"), 2);
  EXPECT_EQ(TxTools("a;b,c").CountAnyOtherChar(";,"), 3);
  EXPECT_LT(TxTools("abc").Compare("abd", false), 0);
  EXPECT_GT(TxTools("b").Compare("a", false), 0);
  EXPECT_EQ(TxTools("zażółć").Compare("ZAŻÓŁĆ", true), 0);
  EXPECT_NE(TxTools("zażółć").Compare("ZAŻÓŁĆ", false), 0);
  EXPECT_LT(TxTools("a").Compare("\xB3", false), 0);  // bytes compare unsigned
  EXPECT_EQ(TxTools("abcX").NCompare("abcY", 3, false), 0);
}

TEST_F(Tools, WordsAndFields)
{
  EXPECT_EQ(TxTools("  one,, two").SelectWord(1, " ,"), "two");
  EXPECT_EQ(TxTools("  one,, two").SelectWord(0, " ,"), "one");
  EXPECT_EQ(TxTools("a b").SelectWord(5, " "), "");
  EXPECT_EQ(TxTools("a b").SelectWord(0, ""), "a b");
  bool missing = false;
  EXPECT_EQ(TxTools("a;b").SelectWordEx(2, missing, ";"), "");
  EXPECT_TRUE(missing);
  EXPECT_EQ(TxTools("a;b;").SelectWordEx(2, missing, ";"), "");
  EXPECT_FALSE(missing);
  EXPECT_EQ(TxTools("a;;b").SelectWordEx(2, missing, ";"), "b");
  EXPECT_EQ(TxTools("a;;b").SelectWordEx(1, missing, ";"), "");
  EXPECT_FALSE(missing);
  EXPECT_EQ(TxTools(";a").SelectWordEx(0, missing, ";"), "");
  EXPECT_FALSE(missing);
  EXPECT_EQ(TxTools("a\r\nb").SelectWordEx(1, missing, "\r\n"), "b");
  EXPECT_EQ(TxTools("").SelectWordEx(0, missing, ";"), "");
  EXPECT_TRUE(missing);

  TStringList l;
  EXPECT_EQ(TxTools("a;;b").ParseLineFields(&l, ';'), 3);
  EXPECT_EQ(l.Strings(1), "");
  EXPECT_EQ(TxTools("a;b;").ParseLineFields(&l, ';'), 2);
  EXPECT_EQ(TxTools("").ParseLineFields(&l, ';'), 0);

  char c = 0;
  EXPECT_TRUE(TxTools("\x01\x02").FindCharNotContained(c));
  EXPECT_EQ(c, '\x03');
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_FALSE(TxTools(all).FindCharNotContained(c));
}

TEST_F(Tools, PaddingAndHex)
{
  EXPECT_EQ(TxTools("12").PadLeft('0', 5, 3), "00012");
  EXPECT_EQ(TxTools("123456").PadLeft(' ', 0, 3), "456");
  EXPECT_EQ(TxTools("123456").PadRight(' ', 0, 3), "123");
  EXPECT_EQ(TxTools("").PadRight(' ', 4, 4), "    ");
  EXPECT_EQ(TxTools("7").PadLeft('0', 4, 4), "0007");
  bool ok = true;
  EXPECT_EQ(TxTools("00fF9").ToHexN(4, ok), 255u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TxTools("0x1").ToHexN(4, ok), 0u);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TxTools("ff").ToHexN(2, ok), 0u);  // ok false on entry
  ok = true;
  EXPECT_EQ(TxTools("ff").ToHexN(4, ok), 0u);  // shorter than n
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(TxTools("FFFFFFFFFF").ToHexN(12, ok), 0xFFFFFFFFu);
  EXPECT_EQ(TxTools::FromHexN(0x1A2B, 2, true), "2B");
  EXPECT_EQ(TxTools::FromHexN(0x1A2B, 0, true), "");
  EXPECT_EQ(TxTools::FromHexN(0xABCDEF12, 12, false), "abcdef12");
  EXPECT_EQ(TxTools::Hex2Char(0x1F, true), 'F');
}

TEST_F(Tools, DecimalSubstrings)
{
  char buf[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_FALSE(TxTools::EncodeUnsignedIntToSubString(1, 2, buf, 123));
  EXPECT_EQ(std::string(buf, 6), "xxxxxx");
  EXPECT_TRUE(TxTools::EncodeUnsignedIntToSubString(1, 4, buf, 42));
  EXPECT_EQ(std::string(buf, 6), "x0042x");
  int v = -1;
  EXPECT_TRUE(TxTools::DecodeSubStringToUnsignedInt(v, 1, 4, buf, 6));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(TxTools::DecodeSubStringToUnsignedInt(v, 3, 4, buf, 6));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(TxTools("ab2024").SubStringToUnsignedInt(2, 4), 2024);
  try {
    TxTools("ab20x4").SubStringToUnsignedInt(2, 4);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message, "[TxTools::SubStringToUnsignedInt] Zły format analizowanego tekstu");
  }
  EXPECT_THROW(TxTools("99999999999").SubStringToUnsignedInt(0, 11), Exception);
}

TEST_F(Tools, PathsAndCodePages)
{
  TxTools p("/srv/dane/imp_dok_1.xml.7z");
  EXPECT_EQ(p.Drive(), "");
  EXPECT_EQ(p.Directory(), "/srv/dane/");
  EXPECT_EQ(p.FileName(), "imp_dok_1.xml");
  EXPECT_EQ(p.FileExtension(), ".7z");
  EXPECT_EQ(TxTools("C:\\x\\y.txt").Drive(), "C:");
  EXPECT_EQ(TxTools::MakePath("", "/a/b", "c", "txt"), "/a/b/c.txt");
  EXPECT_TRUE(TxTools("a*.xml").IsFileMask());
  EXPECT_FALSE(TxTools("a.xml").IsFileMask());
  EXPECT_EQ(TxTools::TempDirectory().back(), '/');
  std::string pl = "Łódź ąę";
  EXPECT_EQ(TxTools(TxTools(pl).ToOEM()).FromOEM(), pl);
  EXPECT_EQ(TxTools(pl).ToOEM().size(), pl.size());
  EXPECT_EQ(TxTools("  \t x \r\n").ToASEParam(), "x");
  EXPECT_EQ(TxTools(" \t").ToASEParam(), " ");
}

TEST_F(Tools, WordWrap)
{
  EXPECT_EQ(TxTools("abc def ghi").AutoBreakText(5, 2), "abc\r\ndef\r\nghi");
  EXPECT_EQ(TxTools("abcdefgh").AutoBreakText(5, 2), "abcde\r\nfgh");
  EXPECT_EQ(TxTools(" abcdefg").AutoBreakText(5, 2), " \r\nabcde\r\nfg");
  EXPECT_EQ(TxTools("a\r\nb\rc\nd").AutoBreakText(5, 2), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(TxTools("a\tb").AutoBreakText(10, 3), "a   b");
  // Every character overflows a zero width: the last break leaves an empty line.
  EXPECT_EQ(TxTools("abc").AutoBreakText(0, 0), "a\r\nb\r\nc\r\n");
}

class TNamed : public TObject
{
  HLV_CLASS(TNamed, TObject)
};
class TNamedChild : public TNamed
{
  HLV_CLASS(TNamedChild, TNamed)
};

TEST_F(Tools, ClassNames)
{
  TNamedChild c;
  EXPECT_FALSE(IsNameOfObjectParentClass(&c, "TNamedChild", false));
  EXPECT_TRUE(IsNameOfObjectParentClass(&c, "TNamedChild", true));
  EXPECT_TRUE(IsNameOfObjectParentClass(&c, "TNamed", false));
  EXPECT_TRUE(IsNameOfObjectParentClass(&c, "TObject", false));
  EXPECT_FALSE(IsNameOfObjectParentClass(&c, "tnamed", true));
  EXPECT_FALSE(IsNameOfObjectParentClass(nullptr, "TObject", true));
}

// --------------------------------------------------------------- numbers

TEST_F(Tools, NumberReading)
{
  EXPECT_DOUBLE_EQ(TfTools().FromString(" 12.345 ", 2, true).Value(), 12.35);
  EXPECT_DOUBLE_EQ(TfTools().FromString("12,344", 2, true).Value(), 12.34);
  EXPECT_DOUBLE_EQ(TfTools().FromString("1E3", 0, true).Value(), 1000);
  try {
    TfTools().FromString("-1", 2, false);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message, "[TfTools] Wprowadzona wartość liczbowa jest ujemna");
  }
  for (const char *bad : {"1 000", "abc", "", "1,2,3"}) {
    TfTools t(5);
    try {
      t.FromString(bad, 2, true);
      ADD_FAILURE() << bad;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message, "[TfTools] Błąd wprowadzania wartości liczbowej");
      EXPECT_EQ(t.Value(), 5);
    }
  }
  EXPECT_THROW(TxfTools().FromString("-0.5", 2, false), Exception);
  // Typed numbers keep double precision in the extended tool too.
  EXPECT_EQ(TxfTools().FromString("0,125", 2).Value(), static_cast<long double>(0.13));

  struct Case
  {
    const char *text;
    double value;
  };
  const Case db[] = {{"+ 7", 7},   {"- 7", -7}, {"7-", 7},      {".5", 0.5},   {"1e5", 1},     {"  -12,50", -12.5},
                     {"1.2.3", 1.2}, {"abc", 0},  {"", 0},      {"--5", 0},    {"\t+3", 3},    {"0,05", 0.05}};
  for (const Case &c : db) {
    EXPECT_NEAR(TfTools().FromDBField(c.text).Value(), c.value, 1e-12) << c.text;
    EXPECT_NEAR(static_cast<double>(TxfTools().FromDBField(c.text).Value()), c.value, 1e-12) << c.text;
  }
  // Read as the nearest value, as the compiler reads the same literal: a
  // rate read back from the database compares equal to what was written.
  EXPECT_EQ(TfTools().FromDBField("4.3215").Value(), 4.3215);
  EXPECT_EQ(TfTools().FromDBField("-0,1").Value(), -0.1);
  EXPECT_EQ(TfTools().FromDBField("123456789.0123").Value(), 123456789.0123);
  EXPECT_EQ(TxfTools().FromDBField("4.3215").Value(), 4.3215L);
  EXPECT_EQ(TxfTools().FromDBField("0.0000000001").Value(), 0.0000000001L);
  EXPECT_EQ(TfTools().FromDBField(std::string(400, '9')).Value(), std::numeric_limits<double>::infinity());
  // Too small to hold is nothing, not infinite.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(TfTools().FromDBField(tiny).Value(), 0.0);
  EXPECT_EQ(TfTools().FromDBField("-" + tiny).Value(), 0.0);
  EXPECT_EQ(TxfTools().FromDBField("0." + std::string(5000, '0') + "1").Value(), 0.0L);
  // Every length of digits on either side of the point, the short ones and
  // those past what a type holds exactly, reads as the C library's nearest.
  uint64_t seed = 88172645463325252ull;
  for (int n = 0; n < 20000; ++n) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    std::string t = std::to_string(seed % 100000000000000000ull).substr(0, 1 + seed % 19);
    const size_t frac = (seed >> 20) % 32;
    if (frac > 0) {
      std::string f = std::to_string(seed >> 3);
      while (f.size() < frac) f += f;
      t += "." + f.substr(0, frac);
    }
    if (n % 3 == 0) t = "-" + t;
    EXPECT_EQ(TfTools().FromDBField(t).Value(), std::strtod(t.c_str(), nullptr)) << t;
    EXPECT_EQ(TxfTools().FromDBField(t).Value(), std::strtold(t.c_str(), nullptr)) << t;
  }
  FormatSettings.DecimalSeparator = '#';
  EXPECT_DOUBLE_EQ(TfTools().FromDBField("3#25").Value(), 3.25);
}

TEST_F(Tools, NumberRounding)
{
  struct Case
  {
    double value;
    int decimals;
    double round, down, up;
  };
  const Case cases[] = {
      {0.285, 2, 0.29, 0.28, 0.29},  {-2.5, 0, -3, -3, -2},        {1234.5, -2, 1200, 1200, 1300},
      {0.004, 2, 0, 0, 0.01},        {0.29, 2, 0.29, 0.28, 0.29},  {-1.25, 1, -1.3, -1.3, -1.2},
      {1.21, 1, 1.2, 1.2, 1.3},      {2.675, 2, 2.68, 2.67, 2.68}, {-0.0, 3, 0, 0, 0},
      {1.005, 20, 1.005, 1.004999999999, 1.005},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(TfTools(c.value).Round(c.decimals), c.round) << c.value;
    EXPECT_DOUBLE_EQ(TfTools(c.value).RoundDown(c.decimals), c.down) << c.value;
    EXPECT_DOUBLE_EQ(TfTools(c.value).RoundUp(c.decimals), c.up) << c.value;
  }
  EXPECT_FALSE(std::signbit(TfTools(-0.004).Round(2)));
  EXPECT_EQ(TxfTools(0.285L).Round(2), 0.29L);
  EXPECT_EQ(TxfTools(-2.5L).Round(0), -3.0L);
  // Decimal ties of large values round away from zero as well.
  EXPECT_EQ(TxfTools(50678847.30205L).Round(4), 50678847.3021L);
  EXPECT_EQ(TxfTools(-282955337.675L).Round(2), -282955337.68L);
  EXPECT_EQ(TxfTools(9255.13L * -674.735L).Round(4), -6244760.1406L);
  EXPECT_DOUBLE_EQ(TfTools(1234567.125).Round(2), 1234567.13);
  EXPECT_DOUBLE_EQ(TfTools(100000.005).Round(2), 100000.01);
  EXPECT_DOUBLE_EQ(TfTools(100000.0049).Round(2), 100000.0);
  // Whole numbers stay whole however large.
  for (double whole : {999999999999999.0, 300000000000000.0, 4503599627370495.0, 9007199254740992.0})
    EXPECT_EQ(TfTools(whole).Round(0), whole);
  EXPECT_EQ(TfTools(1125899906842624.25).Round(0), 1125899906842624.0);
  EXPECT_EQ(TfTools(2251799813685248.5).Round(0), 2251799813685249.0);
  for (long double whole : {999999999999999.0L, 1e18L, 18446744073709551615.0L})
    EXPECT_EQ(TxfTools(whole).Round(0), whole);
}

// Ties typed as decimals and their neighbours on both sides, from small values
// up to 1e12: the neighbour below rounds down even where the tolerance that
// catches the tie's representation error is largest.
TEST_F(Tools, RoundingAroundTiesAcrossMagnitudes)
{
  struct Case
  {
    const char *value;
    int decimals;
    const char *rounded;
  };
  const Case cases[] = {
      {"0.285", 2, "0.29"},
      {"0.2849", 2, "0.28"},
      {"0.2851", 2, "0.29"},
      {"1234.565", 2, "1234.57"},
      {"1234.5649", 2, "1234.56"},
      {"1000000.125", 2, "1000000.13"},
      {"1000000.1249", 2, "1000000.12"},
      {"1000000.1251", 2, "1000000.13"},
      {"282955337.675", 2, "282955337.68"},
      {"282955337.6749", 2, "282955337.67"},
      {"282955337.6751", 2, "282955337.68"},
      {"50678847.30205", 4, "50678847.3021"},
      {"50678847.302049", 4, "50678847.302"},
      {"123456789012.005", 2, "123456789012.01"},
      {"123456789012.0049", 2, "123456789012"},
      {"123456789012.004", 2, "123456789012"},
      {"123456789012.0051", 2, "123456789012.01"},
      {"123456789012.125", 2, "123456789012.13"},
      {"123456789012.124", 2, "123456789012.12"},
      {"999999999999.995", 2, "1000000000000"},
      {"999999999999.994", 2, "999999999999.99"},
      {"999999999999.375", 2, "999999999999.38"},
      {"999999999999.5", 0, "1000000000000"},
      {"999999999999.49", 0, "999999999999"},
      {"99999999999.0005", 3, "99999999999.001"},
      {"99999999999.0004", 3, "99999999999"},
      {"123456789050", -2, "123456789100"},
      {"123456789049.99", -2, "123456789000"},
      {"1.005", 2, "1.01"},
      {"1.00499999999", 2, "1"},
      {"2.675", 2, "2.68"},
  };
  for (const Case &c : cases) {
    for (int sign : {1, -1}) {
      const double v = sign * std::strtod(c.value, nullptr);
      EXPECT_EQ(TfTools(v).Round(c.decimals), sign * std::strtod(c.rounded, nullptr)) << sign << " * " << c.value << " " << c.decimals;
      const long double x = sign * std::strtold(c.value, nullptr);
      EXPECT_EQ(TxfTools(x).Round(c.decimals), sign * std::strtold(c.rounded, nullptr)) << sign << " * " << c.value << " " << c.decimals;
    }
  }
  // Computed ties: a price times a quantity whose exact product ends in 5 at
  // the place after the last kept, its double missing the tie by more than a
  // hundredth of a unit of the scaled value.
  struct Product
  {
    double a, b;
    int decimals;
    double rounded;
  };
  const Product products[] = {{249079.4385, 329423, 3, 82052495868.986},
                              {13277688.79, 616.045, 4, 8179653790.6356},
                              {9745002.45, 992487, 1, 9671788246593.2}};
  for (const Product &c : products) {
    EXPECT_EQ(TfTools(c.a * c.b).Round(c.decimals), c.rounded) << c.a << " * " << c.b;
    EXPECT_EQ(TfTools(-c.a * c.b).Round(c.decimals), -c.rounded) << c.a << " * " << c.b;
  }
  // Values too small for the scale, or no number, come through.
  EXPECT_EQ(TfTools(4.9e-324).Round(-12), 0.0);
  EXPECT_EQ(TfTools(1e-300).Round(2), 0.0);
  EXPECT_TRUE(std::isnan(TfTools(std::nan("")).Round(2)));
  EXPECT_EQ(TxfTools(-std::numeric_limits<long double>::infinity()).Round(2),
            -std::numeric_limits<long double>::infinity());
  // The extended class holds more digits, so its neighbours can lie closer.
  EXPECT_EQ(TxfTools(999999999999.004999L).Round(2), 999999999999.0L);
  EXPECT_EQ(TxfTools(999999999999.005L).Round(2), 999999999999.01L);
  EXPECT_EQ(TxfTools(123456789.123455L).Round(5), 123456789.12346L);
  EXPECT_EQ(TxfTools(123456789.1234549L).Round(5), 123456789.12345L);
}

// The rounding as it was computed with powl for the factor, before the factor
// came from a table: every result must stay the same bits.
template <class F>
F RoundHalfUpWithPow(F value, int decimals)
{
  using W = long double;
  if (value == 0) return 0;
  decimals = std::clamp(decimals, -12, 12);
  const W a = std::fabs(static_cast<W>(value));
  const W f = std::pow(W(10), static_cast<W>(std::abs(decimals)));
  const W s = decimals >= 0 ? a * f : a / f;
  constexpr int digits = std::numeric_limits<F>::digits;
  if (!(s < std::ldexp(W(1), digits - 1))) return value;
  W r = std::floor(s);
  const W ulp = s > 0 ? std::ldexp(W(1), std::ilogb(s) - (digits - 1)) : W(0);
  const W tol = std::max(W(1e-10), std::min(4 * ulp, W(0.1)));
  if (s - r - W(0.5) >= -tol) r += 1;
  if (r == 0) return 0;
  const F rf = static_cast<F>(r);
  const F ff = std::pow(F(10), static_cast<F>(std::abs(decimals)));
  const F res = decimals >= 0 ? rf / ff : rf * ff;
  return value < 0 ? -res : res;
}

template <class F>
F RoundDirWithPow(F value, int decimals, bool up)
{
  decimals = std::clamp(decimals, -12, 12);
  F f = std::pow(F(10), static_cast<F>(std::abs(decimals)));
  if (decimals >= 0) return (up ? std::ceil(value * f) : std::floor(value * f)) / f;
  return (up ? std::ceil(value / f) : std::floor(value / f)) * f;
}

template <class F>
bool SameBits(F a, F b)
{
  return std::memcmp(&a, &b, sizeof(F) > sizeof(double) ? 10 : sizeof(F)) == 0;
}

TEST_F(Tools, RoundingGivesTheBitsOfThePowFormula)
{
  std::mt19937_64 los(20261212);
  std::vector<long double> values = {0.5L, -0.5L, 1e-13L, 1e15L, 4.9e-324L, 1e300L};
  for (int i = 0; i < 5000; ++i) {
    // Decimal amounts, their ties and the neighbours of the ties, and values
    // of any magnitude.
    const int places = static_cast<int>(los() % 13);
    const long double amount = static_cast<long double>(los() % 100000000000000ULL) / std::pow(10.0L, places);
    const long double tie = amount + 0.5L / std::pow(10.0L, places + 1);
    values.push_back(amount);
    values.push_back(-tie);
    values.push_back(std::nextafter(tie, 0.0L));
    values.push_back(std::nextafter(static_cast<double>(tie), 1e300));
    values.push_back(std::ldexp(static_cast<long double>(los() >> 11), static_cast<int>(los() % 140) - 110));
  }
  for (long double x : values) {
    const double d = static_cast<double>(x);
    for (int decimals = -14; decimals <= 14; ++decimals) {
      ASSERT_TRUE(SameBits(TfTools(d).Round(decimals), RoundHalfUpWithPow(d, decimals))) << d << " " << decimals;
      ASSERT_TRUE(SameBits(TxfTools(x).Round(decimals), RoundHalfUpWithPow(x, decimals))) << x << " " << decimals;
      for (bool up : {false, true}) {
        ASSERT_TRUE(SameBits(up ? TfTools(d).RoundUp(decimals) : TfTools(d).RoundDown(decimals),
                             RoundDirWithPow(d, decimals, up)))
            << d << " " << decimals;
        ASSERT_TRUE(SameBits(up ? TxfTools(x).RoundUp(decimals) : TxfTools(x).RoundDown(decimals),
                             RoundDirWithPow(x, decimals, up)))
            << x << " " << decimals;
      }
    }
  }
}

// The neighbourhood of the rule, step by step: ties and the places where the
// tolerance changes (a tenth below the tie, the magnitudes where four units in
// the last place pass 1e-10 and where no fraction is left), a few units in the
// last place either side, both signs, every precision callers use.
double RoundOf(double v, int decimals) { return TfTools(v).Round(decimals); }
long double RoundOf(long double v, int decimals) { return TxfTools(v).Round(decimals); }

template <class F>
void ExpectPowFormulaNearTies()
{
  constexpr int digits = std::numeric_limits<F>::digits;
  const long double wholes[] = {0, 1, 12, 99999, 131071, 131072, 268435455, 268435456, 1e12L, 123456789012345.0L,
                                std::ldexp(1.0L, digits - 2), std::ldexp(1.0L, digits - 1) - 1};
  const long double fractions[] = {0.5L, 0.4L, 0.6L, 0.0L, 0.5L - 1e-10L, 0.5L - 4e-10L, 0.9999L};
  for (int decimals : {-3, -2, -1, 0, 1, 2, 3, 4, 6, 12}) {
    const long double scale = std::pow(10.0L, decimals);
    for (long double whole : wholes)
      for (long double fraction : fractions) {
        const F centre = static_cast<F>((whole + fraction) / scale);
        F below = centre, above = centre;
        for (int step = 0; step < 24; ++step) {
          for (F v : {below, above, F(-below), F(-above)})
            ASSERT_TRUE(SameBits(RoundOf(v, decimals), RoundHalfUpWithPow(v, decimals)))
                << static_cast<long double>(v) << " " << decimals;
          below = std::nextafter(below, F(0));
          above = std::nextafter(above, std::numeric_limits<F>::max());
        }
      }
  }
}

TEST_F(Tools, RoundingGivesThePowFormulaBitsNearTies)
{
  ExpectPowFormulaNearTies<double>();
  ExpectPowFormulaNearTies<long double>();
}

// Random decimals up to 1e12, many of them ties or a last digit from one, and
// products of two decimals (a price times a quantity) whose exact value is
// often a tie, rounded by both classes and checked against an exact decimal
// computation (tests/tools/decimal_oracle.py). The double class gets numbers of
// up to 15 significant digits, the extended class up to 18: what each holds
// apart.
TEST_F(Tools, RoundingAgreesWithExactDecimals)
{
  std::mt19937_64 gen(20261212);
  const hlvtest::TempDir dir;
  const std::string name = dir.Path() + "/cases";
  std::ofstream out(name);
  int checked = 0;
  for (int i = 0; i < 40000; ++i, ++checked) {
    const bool extended = i % 2 == 1;
    const int maxDigits = extended ? 18 : 15;
    const int intDigits = static_cast<int>(gen() % 13);
    const int decimals = static_cast<int>(gen() % 8) - 2;
    int fraction = std::max(decimals, 0) + 1 + static_cast<int>(gen() % 3);
    fraction = std::min(fraction, maxDigits - intDigits);
    std::string digits;
    for (int k = 0; k < intDigits + fraction; ++k) digits += static_cast<char>('0' + gen() % 10);
    // Below the rounding place: a tie, one unit either side of it, or random.
    const int below = fraction - decimals;
    if (below > 0 && below <= static_cast<int>(digits.size()) && gen() % 4 != 0) {
      std::string tail(static_cast<size_t>(below), '0');
      switch (gen() % 3) {
      case 0: tail[0] = '5'; break;
      case 1: tail.assign(static_cast<size_t>(below), '9'); tail[0] = '4'; break;
      default: tail[0] = '5'; tail.back() = static_cast<char>(tail.back() + 1); break;
      }
      digits.replace(digits.size() - tail.size(), tail.size(), tail);
    }
    std::string text = (gen() % 2 ? "-" : "") + (intDigits ? digits.substr(0, intDigits) : "0") + "." +
                       (fraction > 0 ? digits.substr(static_cast<size_t>(intDigits)) : "0");
    const long double rounded = extended ? TxfTools(std::strtold(text.c_str(), nullptr)).Round(decimals)
                                         : TfTools(std::strtod(text.c_str(), nullptr)).Round(decimals);
    char printed[80];
    std::snprintf(printed, sizeof printed, "%.*Lg", maxDigits, rounded);
    out << "round|" << text << "|" << decimals << "|" << printed << "\n";
  }
  auto Decimal = [&](int intDigits, int fraction, char last) {
    std::string t;
    for (int k = 0; k < intDigits; ++k) t += static_cast<char>('0' + gen() % 10);
    if (t.empty()) t = "0";
    if (fraction > 0) {
      t += '.';
      for (int k = 0; k < fraction; ++k) t += static_cast<char>('0' + gen() % 10);
    }
    if (last) t.back() = last;
    return t;
  };
  for (int i = 0; i < 200000 && checked < 60000; ++i) {
    const bool extended = i % 2 == 1;
    const int maxDigits = extended ? 18 : 15;
    // Mostly products with as many digits as the class holds, where a tie is
    // missed by the most.
    const int ia = static_cast<int>(gen() % 11), da = static_cast<int>(gen() % 5);
    const int ib = static_cast<int>(gen() % 7), db = static_cast<int>(gen() % 4);
    const int productDigits = ia + da + ib + db;
    if (productDigits > maxDigits || (productDigits < maxDigits - 3 && gen() % 4 != 0) || da + db == 0) continue;
    // An odd last digit times a last 5 makes the product's last digit 5.
    const bool tie = gen() % 2 == 0;
    const std::string a = Decimal(ia, da, tie ? "13579"[gen() % 5] : 0);
    const std::string b = (gen() % 2 ? "-" : "") + Decimal(ib, db, tie ? '5' : 0);
    const int decimals = da + db - 1 - static_cast<int>(gen() % 3);
    const long double rounded =
        extended ? TxfTools(std::strtold(a.c_str(), nullptr) * std::strtold(b.c_str(), nullptr)).Round(decimals)
                 : TfTools(std::strtod(a.c_str(), nullptr) * std::strtod(b.c_str(), nullptr)).Round(decimals);
    char printed[80];
    std::snprintf(printed, sizeof printed, "%.*Lg", maxDigits, rounded);
    out << "roundmul|" << a << "|" << b << "|" << decimals << "|" << printed << "\n";
    ++checked;
  }
  out.close();
  std::string cmd = "python3 " HLV_SOURCE_DIR "/tests/tools/decimal_oracle.py '" + name + "' 2>&1";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string report;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) report += buf;
  const int status = pclose(p);
  EXPECT_EQ(status, 0) << report;
  EXPECT_NE(report.find(std::to_string(checked) + " values checked, 0 differ"), std::string::npos) << report;
}

TEST_F(Tools, NumberPrinting)
{
  struct Case
  {
    double value;
    int min, max;
    const char *text;
  };
  const Case cases[] = {
      {5, 0, 2, "5"},         {5.1, 0, 2, "5,1"},    {5.1, 2, 4, "5,10"}, {5.15, 3, 1, "5,2"},
      {2.5, 0, 0, "2"},       {-1234.5, 0, 2, "-1234,5"}, {0.5, -3, 40, "0,5"},
      {1.0, 0, 3, "1"},
  };
  for (const Case &c : cases) EXPECT_EQ(TfTools(c.value).ToString(c.min, c.max), c.text) << c.value;
  EXPECT_EQ(TfTools(-1234.5).ToDBField(0, 2), "-1234.5");
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(TfTools(-1234.5).ToDBField(0, 2), "-1234.5");
  EXPECT_EQ(TfTools(-1234.5).ToString(0, 2), "-1234.5");
  ResetFormatSettings();
  EXPECT_EQ(TxfTools(0.1L).ToString(0, 12), "0,1");
  EXPECT_EQ(TxfTools(1.25L).ToDBField(2, 2), "1.25");
}

// The digits are printf's "%.*f" ones, ties and near-ties included, for
// both precisions and every number of decimals.
TEST_F(Tools, NumberPrintingKeepsPrintfDigits)
{
  FormatSettings.DecimalSeparator = '.';
  auto Printf = [](const char *fmt, int decimals, auto value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, decimals, value);
    std::string s = buf;
    if (s.find('.') == std::string::npos) return s;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  };
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const double d = std::ldexp(static_cast<double>(x >> 11) / 9007199254740992.0, static_cast<int>(x % 64) - 20);
    const double tie = std::round(d * 100) / 100 + 0.005;
    for (double v : {d, -d, tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)})
      for (int decimals = 0; decimals <= 12; ++decimals) {
        ASSERT_EQ(TfTools(v).ToString(0, decimals), Printf("%.*f", decimals, v)) << v << " " << decimals;
        const long double lv = static_cast<long double>(v) / 3;
        ASSERT_EQ(TxfTools(lv).ToString(0, decimals), Printf("%.*Lf", decimals, lv)) << v << " " << decimals;
      }
  }
  ResetFormatSettings();
}

TEST_F(Tools, VeryLargeNumbersPrintWhole)
{
  // Longer than 50 characters: cutting the text would print another number.
  double big = 1e60;
  std::string s = TfTools(big).ToString(0, 2);
  char expect[128];
  std::snprintf(expect, sizeof expect, "%.0f", big);
  EXPECT_EQ(s, expect);
  EXPECT_GT(s.size(), 50u);
  EXPECT_EQ(TfTools(-big).ToDBField(2, 2), std::string("-") + expect + ".00");
  EXPECT_DOUBLE_EQ(TfTools().FromDBField(s).Value(), big);
  EXPECT_GT(TxfTools(1e300L).ToString(0, 12).size(), 300u);
}

// ------------------------------------------------------------- date-time

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
  return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

TEST_F(Tools, CompressedDateTime)
{
  TDateTime v = At(2024, 5, 17, 13, 45, 9, 42);
  EXPECT_EQ(TdtTools(v).ToString(fmtDateTimeCompressed), "20240517134509042");
  struct Case
  {
    const char *text;
    TDateTime value;
  };
  const Case cases[] = {
      {"20240517134509042", v},
      {"  x20240517134509042abc", v},
      {"202405171345", At(2024, 5, 17, 13, 45)},
      {"20240517", At(2024, 5, 17)},
      {"20240517 1345", At(2024, 5, 17)},
      {"2024051713450", At(2024, 5, 17, 13, 45)},
      {"20240517134509", At(2024, 5, 17, 13, 45, 9)},
  };
  for (const Case &c : cases) {
    TdtTools t;
    t.FromString(c.text, fmtDateTimeCompressed);
    EXPECT_EQ(t.ToString(fmtDateTimeCompressed), TdtTools(c.value).ToString(fmtDateTimeCompressed)) << c.text;
  }
  for (const char *bad : {"2024051", "abc", "20241317", "20240517250000"}) {
    TdtTools t(1.5);
    try {
      t.FromString(bad, fmtDateTimeCompressed);
      ADD_FAILURE() << bad;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message, "[TdtTools] Błąd wprowadzania daty i czasu. Poprawny format: YYYYMMDDHHNNSSmmm");
      EXPECT_EQ(t.Value(), 1.5);
    }
  }
  EXPECT_EQ(TdtTools(At(999, 3, 5)).ToString(fmtDateTimeCompressed), "09990305000000000");
  EXPECT_EQ(TdtTools(At(999, 3, 5)).ToString(fmtDateLN), "999-03-05");
}

TEST_F(Tools, CompressedRoundTripOnRandomInstants)
{
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) {
    TDateTime v = At(1900 + rng() % 200, 1 + rng() % 12, 1 + rng() % 28, rng() % 24, rng() % 60, rng() % 60,
                     rng() % 1000);
    std::string s = TdtTools(v).ToString(fmtDateTimeCompressed);
    ASSERT_EQ(s.size(), 17u);
    TdtTools back(0.0);
    back.FromString(s, fmtDateTimeCompressed);
    ASSERT_EQ(back.ToString(fmtDateTimeCompressed), s);
    ASSERT_NEAR(back.Value(), v, 0.5 / MSecsPerDay);
  }
}

TEST_F(Tools, DateFormatsPrinted)
{
  TDateTime v = At(2024, 5, 7, 9, 5, 7, 42);
  struct Case
  {
    TdtFormat f;
    const char *text;
  };
  const Case cases[] = {
      {fmtDate, "07.05.2024"},          {fmt4YDate, "07.05.2024"},       {fmtTimeHM, "09:05"},
      {fmtTimeHMS, "09:05:07"},         {fmtTimeHMSms, "09:05:07.042"},   {fmtASE11, "2024/05/07 09:05:07"},
      {fmtSQLAnyDate, "2024/05/07"},    {fmtSQLAnyDateTime, "2024/05/07 09:05:07"},
      {fmtCompileDate, "May 7 2024"},   {fmtDateLN, "2024-05-07"},       {fmt4YDateTime, "07.05.2024 09:05:07"},
      {fmtDateTime, "07.05.2024 09:05:07"}, {fmtTime, "09:05:07"},
  };
  for (const Case &c : cases) EXPECT_EQ(TdtTools(v).ToString(c.f), c.text) << int(c.f);
  FormatSettings.ShortDateFormat = "dd.MM.yy";
  EXPECT_EQ(TdtTools::Short4YFormat(), "dd.MM.yyyy");
  EXPECT_EQ(TdtTools(v).ToString(fmt4YDate), "07.05.2024");
  EXPECT_EQ(FormatSettings.ShortDateFormat, "dd.MM.yy");  // restored
  EXPECT_EQ(TdtTools(v).ToString(fmtDate), "07.05.24");
  FormatSettings.ShortDateFormat = "yyyy-MM-dd";
  EXPECT_EQ(TdtTools::Short4YFormat(), "yyyy-MM-dd");
  ResetFormatSettings();
  EXPECT_EQ(TdtTools(v).ToDBField(fmtSQLAnyDateTime), "'2024/05/07 09:05:07'");
  try {
    TdtTools(v).ToString(static_cast<TdtFormat>(14));
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message, "[TdtTools] Format wyświetlania 14 nie jest obsługiwany");
  }
}

TEST_F(Tools, DateFormatsRead)
{
  struct Case
  {
    const char *text;
    TdtFormat f;
    TDateTime value;
  };
  const Case good[] = {
      {"2024-05-17", fmtDateLN, At(2024, 5, 17)},
      {"24/5/17", fmtDateLN, At(2024, 5, 17)},
      {"75.1.2", fmtDateLN, At(1975, 1, 2)},
      {"9:5", fmtTimeHM, At(1899, 12, 30, 9, 5)},
      {"9.05", fmtTimeHM, At(1899, 12, 30, 9, 5)},
      {"12:30:15.5", fmtTimeHMSms, At(1899, 12, 30, 12, 30, 15, 5)},
      {"12:30:15:500:xyz", fmtTimeHMS, At(1899, 12, 30, 12, 30, 15, 500)},
      {"17.05.2024 13:45:09", fmtDateTime, At(2024, 5, 17, 13, 45, 9)},
      {"13:45", fmtDateTime, At(1899, 12, 30, 13, 45)},
      {"17.05.2024", fmtDateTime, At(2024, 5, 17)},
      {"17-05-2024", fmt4YDate, At(2024, 5, 17)},
      {"17/05/2024  08:00", fmt4YDateTime, At(2024, 5, 17, 8)},
      {"May 17 2024", fmtCompileDate, At(2024, 5, 17)},
      {"jun  1 2000", fmtCompileDate, At(2000, 6, 1)},
  };
  for (const Case &c : good) {
    TdtTools t(0.0);
    t.FromString(c.text, c.f);
    EXPECT_NEAR(t.Value(), c.value, 1e-9) << c.text;
  }
  const std::pair<const char *, TdtFormat> bad[] = {
      {"1899-01-01", fmtDateLN}, {"12", fmtTimeHM},         {"12:30:", fmtTimeHM},
      {"17.05.24", fmt4YDate},   {"Dec 0 2020", fmtCompileDate}, {"Xyz 1 2020", fmtCompileDate},
      {"2023-02-29", fmtDateLN}, {"x", fmtDate},
  };
  const char *messages[] = {
      "[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD",
      "[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]",
      "[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]",
      "[TdtTools] Błąd wprowadzania daty. Poprawny format: dd.MM.yyyy",
      "[TdtTools] Błąd formatu daty",
      "[TdtTools] Błąd formatu daty",
      "[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD",
      "[TdtTools] Błąd wprowadzania daty. Poprawny format: dd.MM.yyyy",
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    TdtTools t(3.25);
    try {
      t.FromString(bad[i].first, bad[i].second);
      ADD_FAILURE() << bad[i].first;
    } catch (const EConvertError &e) {
      ADD_FAILURE() << bad[i].first << ": " << e.Message;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message, messages[i]) << bad[i].first;
      EXPECT_EQ(t.Value(), 3.25);
    }
  }
  // Impossible values that reach the platform's encoding raise its error.
  EXPECT_THROW(TdtTools().FromString("25:00", fmtTimeHM), EConvertError);
  EXPECT_THROW(TdtTools().FromString("feb 29 2023", fmtCompileDate), EConvertError);
  try {
    TdtTools().FromString("2024/05/17", fmtSQLAnyDate);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message, "[TdtTools] Konwersja według formatu 9 nie jest obsługiwana");
  }
}

TEST_F(Tools, CalendarHelpers)
{
  bool prev = false;
  EXPECT_EQ(TdtTools(At(2025, 1, 1)).WeekOfYearPl(prev), 53);
  EXPECT_TRUE(prev);
  EXPECT_EQ(TdtTools(At(2025, 1, 6)).WeekOfYearPl(prev), 1);
  EXPECT_FALSE(prev);
  EXPECT_EQ(TdtTools(At(2025, 1, 13, 23, 59)).WeekOfYearPl(prev), 2);
  EXPECT_EQ(TdtTools::FirstMondayOfYear(2024), At(2024, 1, 1));
  EXPECT_EQ(TdtTools::FirstMondayOfYear(2025), At(2025, 1, 6));
  EXPECT_EQ(TdtTools(At(2024, 5, 17, 23, 59)).DateCompare(At(2024, 5, 17)), 0);
  EXPECT_EQ(TdtTools(At(2024, 5, 18)).DateCompare(At(2024, 5, 17, 23)), 1);
  EXPECT_EQ(TdtTools(At(2023, 12, 31)).DateCompare(At(2024, 1, 1)), -1);
  EXPECT_EQ(TdtTools(At(2025, 1, 1)).DayOfWeekPl(), 3);
  EXPECT_EQ(TdtTools(At(2025, 1, 5)).DayOfWeekPl(), 7);
  EXPECT_EQ(TdtTools(At(2025, 1, 5)).ToDayOfWeekNamePl(false), "niedziela");
  EXPECT_EQ(TdtTools(At(2025, 1, 1)).ToDayOfWeekNamePl(true), "śr");
  EXPECT_EQ(TdtTools(At(2025, 10, 1)).ToMonthNamePl(true), "paź");
  EXPECT_EQ(TdtTools::MonthNamePl(0, false), "");
  EXPECT_EQ(TdtTools::MonthNamePl(13, false), "");
  EXPECT_EQ(TdtTools::DayOfWeekNamePl(0, false), "");
  EXPECT_EQ(TdtTools(At(2024, 5, 17, 6)).Date(), At(2024, 5, 17));
  EXPECT_NEAR(TdtTools(At(2024, 5, 17, 6)).Time(), 0.25, 1e-12);
}

// Day counts agree with Python's datetime (epoch 1899-12-30).
TEST_F(Tools, DayCountsAgreeWithPython)
{
  const hlvtest::TempDir dir;
  const std::string script = dir.Path() + "/daycount.py";
  const std::string out = dir.Path() + "/daycount.txt";
  {
    std::ofstream py(script);
    py << "import datetime, random\n"
          "random.seed(20250101)\n"
          "e = datetime.datetime(1899, 12, 30)\n"
          "lo = datetime.datetime(1900, 1, 1); hi = datetime.datetime(2100, 1, 1)\n"
          "span = int((hi - lo).total_seconds() * 1000)\n"
          "with open('"
       << out
       << "', 'w') as f:\n"
          "  for i in range(10000):\n"
          "    t = lo + datetime.timedelta(milliseconds=random.randrange(span))\n"
          "    d = t - e\n"
          "    days = d.days + (d.seconds * 1000 + d.microseconds // 1000) / 86400000.0\n"
          "    f.write('%s %03d %.12f\\n' % (t.strftime('%Y%m%d%H%M%S'), t.microsecond // 1000, days))\n";
  }
  ASSERT_EQ(std::system(("python3 " + script).c_str()), 0);
  std::ifstream in(out);
  std::string stamp, ms;
  double days = 0;
  int n = 0;
  while (in >> stamp >> ms >> days) {
    TdtTools t(0.0);
    t.FromString(stamp + ms, fmtDateTimeCompressed);
    ASSERT_NEAR(t.Value(), days, 0.5 / MSecsPerDay) << stamp << ms;
    ASSERT_EQ(TdtTools(days).ToString(fmtDateTimeCompressed), stamp + ms);
    ++n;
  }
  EXPECT_EQ(n, 10000);
}

}  // namespace
