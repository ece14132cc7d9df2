/*
 * Tests the exchange configuration record SkIntHLVKonfig: XML escaping and one-pass decoding,
 * Polish-letter conversion for each code page, number and price formatting checked against
 * FloatToStr, and parsing of numbers and dates. It also covers file names, house numbers, document
 * kinds, the XML header and the defaults. Some tests change the global FormatSettings, so the
 * fixture resets it after each one. The last part writes a tree the way exchange files are
 * written, with Wypisz. That file is then read back by xmllint, by Python's ElementTree and by
 * TQXmlNode with DekodujZnakiXml.
 */
#include "exchange/Konfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <string>
#include <vector>

#include "library/core/Qeltools.h"
#include "library/core/Qxml.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

class KonfigTest : public ::testing::Test {
protected:
  // Some tests set FormatSettings.DecimalSeparator; resetting it keeps later tests from inheriting
  // that mark.
  void TearDown() override { ResetFormatSettings(); }
  SkIntHLVKonfig k;
};

TEST_F(KonfigTest, XmlEscaping) {
  EXPECT_EQ(k.KodujZnakiXml("A&B<C"), "A&amp;B&lt;C");
  // An ampersand that already starts a reference is escaped again, so escaping twice is not the
  // same as escaping once.
  EXPECT_EQ(k.KodujZnakiXml("&amp;"), "&amp;amp;");
  EXPECT_EQ(k.KodujZnakiXml("\"a'b>\""), "&quot;a&apos;b&gt;&quot;");
  // Control characters other than tab and line ends cannot stand in XML.
  EXPECT_EQ(k.KodujZnakiXml(std::string("a\x01" "b\tc\r\nd\x1F\x7F", 10)), "ab\tc\r\nd\x7F");
  // The explicit length of 3 keeps the NUL in the string, and the escaper drops it like other
  // control bytes.
  EXPECT_EQ(k.KodujZnakiXml(std::string("x\0y", 3)), "xy");
  // Bytes from 0x80 up pass through untouched, so letters survive in any code page.
  EXPECT_EQ(k.KodujZnakiXml("Łódź ąę"), "Łódź ąę");
}

TEST_F(KonfigTest, XmlDecodingIsOneLeftToRightPass) {
  const std::pair<std::string, std::string> przypadki[] = {
      {"A &amp; B &amp; C", "A & B & C"},
      {"a&amp;b&amp;c", "a&b&c"},
      {"&amp;lt;", "&lt;"},  // an escaped entity stays an entity
      {"&lt;b&gt;x&lt;/b&gt;", "<b>x</b>"},
      {"&quot;&apos;&quot;", "\"'\""},
      {"&AMP; &amp &unknown; & x", "&AMP; &amp &unknown; & x"},
      {"it&#39;s &#x142;&#X141; &#8364;", "it's łŁ \x80"},
      {"&#0; &#; &#x; &#12a;", "&#0; &#; &#x; &#12a;"},
      {"&#x4E2D;", "?"},  // a character the code page lacks
      {"", ""},
      {"&", "&"},
  };
  // Only the named lowercase references with a semicolon, and well-formed nonzero decimal or hex
  // references, are decoded; everything else stays as text. A decoded character comes out in the
  // text's code page: &#8364; becomes the byte 0x80.
  for (const auto& [wej, wyj] : przypadki) EXPECT_EQ(k.DekodujZnakiXml(wej), wyj) << wej;
  // Whatever the writer escapes comes back unchanged.
  const std::string teksty[] = {"A & B & C", "&amp;lt;", "<x> \"q\" 'a' &#39;", "Żółć & <>"};
  // The round trip holds even for texts that already look like references.
  for (const auto& t : teksty) EXPECT_EQ(k.DekodujZnakiXml(k.KodujZnakiXml(t)), t);
}

TEST_F(KonfigTest, PolishLettersFollowTheSetting) {
  const std::string lodz = "Łódź";
  // Under kpzWindows the text is returned unchanged; the other pages turn each letter into their
  // own bytes and decode them back to the same text.
  k.PolskieZnaki = kpzWindows;
  EXPECT_EQ(k.KodujPolskieZnaki(lodz), lodz);
  k.PolskieZnaki = kpzLatin2;
  EXPECT_EQ(k.KodujPolskieZnaki(lodz), "\x9D\xA2" "d\xAB");
  EXPECT_EQ(k.DekodujPolskieZnaki("\x9D\xA2" "d\xAB"), lodz);
  k.PolskieZnaki = kpzUtf8;
  EXPECT_EQ(k.KodujPolskieZnaki(lodz), "\xC5\x81\xC3\xB3" "d\xC5\xBA");
  EXPECT_EQ(k.DekodujPolskieZnaki("\xC5\x81\xC3\xB3" "d\xC5\xBA"), lodz);
}

// Bytes Windows-1250 leaves undefined never come out of an order file's text,
// whatever page the file is in; the Polish letters still convert.
TEST_F(KonfigTest, OrderTextsHoldNoByteThatWindows1250LeavesUndefined) {
  const struct {
    KodPolskichZnakow kod;
    std::string plik, tekst;
  } przypadki[] = {
      {kpzLatin2, "\x81\x83\x90|\x88\x98", "???|\xB3\x9C"},  // ü â É stay foreign; ł ś are letters
      {kpzWindows, "\x81\x83\x88\x90\x98|\xB3", "?????|\xB3"},
      {kpzMazovia, "\x81\x83\x88\x90", "???\xCA"},
      {kpzAscii, "\x81\x98z", "??z"},
      {kpzUtf8, "\xC2\x81\xC2\x98\xC5\x82", "??\xB3"},
  };
  for (const auto& p : przypadki) {
    k.PolskieZnaki = p.kod;
    // In the kpzUtf8 case the pairs C2 81 and C2 98 decode to undefined bytes and so to '?', while
    // C5 82 still becomes a letter.
    EXPECT_EQ(k.DekodujPolskieZnaki(p.plik), p.tekst) << int(p.kod);
  }
}

TEST_F(KonfigTest, NumbersAreFormattedWithTheConfiguredSeparator) {
  struct Przypadek {
    double wartosc;
    int miejsca;
    char separator;
    const char* wynik;
  } przypadki[] = {
      {2.675, 2, '.', "2.68"},   {-2.675, 2, '.', "-2.68"}, {1234.5, 2, '.', "1234.5"},
      {12.5, 2, ',', "12,5"},    {3.00, 2, ',', "3"},       {0.0001, 4, ',', "0,0001"},
      {1.005, 2, '.', "1.01"},   {2.5, -3, '.', "3"},       {-0.001, 2, '.', "0"},
      {-0.0, 2, '.', "0"},       {1e15, 2, '.', "1E15"},    {999999999999999.0, 0, '.', "999999999999999"},
      {0.1 + 0.2, 12, '.', "0.3"}, {1234567.891, 2, ',', "1234567,89"}, {0.5, 0, '.', "1"},
      {-0.5, 0, '.', "-1"},
  };
  for (const auto& p : przypadki) {
    k.SeparatorD = p.separator;
    // Both formatters must agree on every case. Halves round away from zero (-0.5 gives -1),
    // trailing zeros are dropped (3.00 gives "3") and a negative that rounds to zero has no sign.
    // A negative place count still yields a whole number, and 1e15 switches to exponent form.
    EXPECT_EQ(k.FormatujCene(p.wartosc, p.miejsca), p.wynik) << p.wartosc << " " << p.miejsca;
    EXPECT_EQ(k.FormatujLiczbe(p.wartosc, p.miejsca), p.wynik);
  }
  // Whatever the regional decimal mark is.
  FormatSettings.DecimalSeparator = '.';
  k.SeparatorD = ',';
  EXPECT_EQ(k.FormatujCene(12.5, 2), "12,5");
  FormatSettings.DecimalSeparator = ',';
  k.SeparatorD = '.';
  EXPECT_EQ(k.FormatujCene(12.5, 2), "12.5");
}

// Prices print as FloatToStr prints the rounded value, in every place that
// matters: around half a cent, at the edge of 15 digits, large and tiny ones.
TEST_F(KonfigTest, NumbersPrintAsFloatToStrPrintsTheRoundedValue) {
  std::vector<double> wartosci = {0.0, 1e-5, 4.9999e-5, 0.00005, 0.00015, 0.0001, 0.005, 0.015, 0.045, 1.0 / 3,
                                  2.0 / 3, 10.0 / 3, 99.995, 1e10 - 0.005, 99999999999.99, 1e11, 1e12 - 0.5,
                                  1e13 + 0.25, 1e14 - 1, 999999999999999.0, 1e15, 123456789012.3456, 1e300,
                                  1, 7, 45, 100, 250, 1000, 123456, 1e9, 4503599627370496.0, 1e16};
  // The fixed seed makes the 20000 xorshift draws the same on every run.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Every magnitude from 1e-6 to 1e16, and values one unit either side of
    // a tie at 2, 3 and 4 decimals.
    const double w = std::ldexp(static_cast<double>(x >> 11) / 9007199254740992.0, static_cast<int>(x % 74) - 20);
    wartosci.push_back(w);
    // For w = 1.2344 this gives 1.2345, the midpoint between 1.234 and 1.235; the nextafter calls
    // add the doubles just below and above it.
    const double remis = std::round(w * 1000) / 1000 + 0.0005;
    wartosci.push_back(std::nextafter(remis, 0.0));
    wartosci.push_back(remis);
    wartosci.push_back(std::nextafter(remis, 1e300));
  }
  for (const char separator : {'.', ','}) {
    k.SeparatorD = separator;
    for (const double w : wartosci)
      for (const double znak : {1.0, -1.0})
        for (int miejsca = 0; miejsca <= 6; ++miejsca) {
          // The expected text is built independently: TfTools rounding, then FloatToStr, then the
          // separator swap.
          double r = TfTools(znak * w).Round(miejsca);
          // Negative zero compares equal to 0, so this assignment makes it positive and FloatToStr
          // prints no sign.
          if (r == 0) r = 0;
          // ASSERT stops at the first mismatch instead of reporting thousands of failures from the
          // same fault.
          ASSERT_EQ(k.FormatujCene(znak * w, miejsca), k.UstawSeparatorDziesietny(FloatToStr(r)))
              << std::setprecision(17) << znak * w << " " << miejsca;
        }
  }
}

// The decimal mark of a price whatever the regional one and the configured
// one are: as the regional text put right by UstawSeparatorDziesietny.
TEST_F(KonfigTest, PricesCarryTheMarkTheSeparatorSettingGivesTheRegionalText) {
  const double wartosci[] = {12.5, -0.05, 0.0001, 1234567.891, 2.675, 99999999999.99, 1e-7, 1e15 + 0.5};
  for (const char regionalny : {'.', ','})
    for (const char separator : {'.', ',', ';'}) {
      FormatSettings.DecimalSeparator = regionalny;
      k.SeparatorD = separator;
      for (const double w : wartosci)
        for (int miejsca = 0; miejsca <= 4; ++miejsca) {
          double r = TfTools(w).Round(miejsca);
          if (r == 0) r = 0;
          // Even ';' as a separator is checked only against what UstawSeparatorDziesietny makes of
          // the regional text, not against a fixed string.
          EXPECT_EQ(k.FormatujCene(w, miejsca), k.UstawSeparatorDziesietny(FloatToStr(r)))
              << w << " " << miejsca << " " << regionalny << separator;
        }
    }
}

TEST_F(KonfigTest, SeparatorAndNumberTexts) {
  k.SeparatorD = '.';
  EXPECT_EQ(k.UstawSeparatorDziesietny("1,5"), "1.5");
  EXPECT_EQ(k.UstawSeparatorDziesietny("1.5"), "1.5");
  // Only the first comma is replaced, so "1,5,5" keeps its second one.
  EXPECT_EQ(k.UstawSeparatorDziesietny("1,5,5"), "1.5,5");
  k.SeparatorD = ',';
  EXPECT_EQ(k.UstawSeparatorDziesietny("1.5"), "1,5");
  // KropkaNaPrzecinek likewise changes only the first dot.
  EXPECT_EQ(k.KropkaNaPrzecinek("1.2.3"), "1,2.3");

  const std::pair<std::string, double> liczby[] = {
      {"", 0},      {"abc", 0},     {"1.234,5", 0}, {"7", 7},      {"12.50", 12.5}, {"12,50", 12.5},
      {"-3.25", -3.25}, {"+4", 4},  {" 8.5 ", 8.5}, {"1e3", 1000}, {"2.5E-2", 0.025}, {".5", 0.5},
      {"5.", 5},    {"-", 0},       {"1e", 0},      {"12abc", 0},  {"0x10", 0},
  };
  // Either mark, a sign, blanks at the ends and an exponent are accepted. Text with a trailing
  // remainder, such as "12abc", "1e" or "0x10", yields 0, and so does text holding both marks.
  for (const auto& [tekst, wartosc] : liczby) EXPECT_EQ(k.TekstNaLiczbe(tekst), wartosc) << tekst;
}

TEST_F(KonfigTest, FileNames) {
  const std::tuple<int, const char*, const char*> przypadki[] = {
      {1, "exp_wyk_0001_20240507123000.xml", "exp_dok_0001_20240507123000"},
      {12345, "exp_wyk_2345_20240507123000.xml", "exp_dok_2345_20240507123000"},
      {-1, "exp_wyk_00-1_20240507123000.xml", "exp_dok_00-1_20240507123000"},
      {0, "exp_wyk_0000_20240507123000.xml", "exp_dok_0000_20240507123000"},
  };
  for (const auto& [nr, eksport, potwierdzenia] : przypadki) {
    k.NrSklepuFirmy = nr;
    // The shop number is zero-padded or cut to its last four characters: 12345 gives "2345" and -1
    // gives "00-1". With true the name ends in ".xml"; with false it has no extension.
    EXPECT_EQ(k.NazwaPlikuEksportu("20240507123000", true), eksport);
    EXPECT_EQ(k.NazwaPlikuPotwierdzen("20240507123000", false), potwierdzenia);
  }
}

TEST_F(KonfigTest, HouseNumber) {
  const std::pair<std::string, std::string> przypadki[] = {
      {"Długa 12/3", "12/3"}, {"Polna 5 m 7", "7"}, {"Długa 12A", ""}, {"15", "15"},
      {"", ""},               {"   ", ""},          {" Kręta 4\\2  ", "4\\2"}, {"Al. 3 Maja", ""},
  };
  // Only a trailing number is taken, slashes and backslashes included; after "m" the flat number
  // is returned. A number followed by a letter, or one that is not last, yields an empty text.
  for (const auto& [ulica, numer] : przypadki) EXPECT_EQ(k.WyodrebnijNumerDomu(ulica), numer) << ulica;
}

TEST_F(KonfigTest, DocumentKindsAndHeader) {
  EXPECT_EQ(k.NazwaRodzajuDokumentu(2), "MW w cenach sprzedaży");
  EXPECT_EQ(k.NazwaRodzajuDokumentu(6), "Faktura ProForma");
  EXPECT_EQ(k.NazwaRodzajuDokumentu(7), "");
  EXPECT_TRUE(k.RodzajDokumentuWgNazwy("Paragon"));
  EXPECT_FALSE(k.RodzajDokumentuWgNazwy("paragon"));
  EXPECT_FALSE(k.RodzajDokumentuWgNazwy("Paragon "));
  // Names are matched exactly, case and blanks included, and every kind from 0 to 6 maps back from
  // its own name.
  for (uint8_t r = 0; r < 7; ++r) EXPECT_TRUE(k.RodzajDokumentuWgNazwy(k.NazwaRodzajuDokumentu(r)));

  const std::pair<KodPolskichZnakow, const char*> naglowki[] = {
      {0, "<?xml version=\"1.0\" encoding=\"Windows\" ?>"},
      {1, "<?xml version=\"1.0\" encoding=\"Latin II\" ?>"},
      {2, "<?xml version=\"1.0\" encoding=\"Mazovia\" ?>"},
      {3, "<?xml version=\"1.0\" encoding=\"ASCII\" ?>"},
      {7, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"},
      {5, "<?xml version=\"1.0\" encoding=\"\" ?>"},
  };
  // Code 7 names UTF-8, while code 5 gives an empty encoding name.
  for (const auto& [kod, tekst] : naglowki) {
    k.PolskieZnaki = kod;
    EXPECT_EQ(k.NaglowekXml(), tekst);
  }
}

TEST_F(KonfigTest, DatesFromText) {
  const std::pair<std::string, TDateTime> dobre[] = {
      {"24-5-7", EncodeDate(2024, 5, 7)},          {"1999.12.31", EncodeDate(1999, 12, 31)},
      {"99/1/1", EncodeDate(1999, 1, 1)},          {"2024-05-07 12:30", EncodeDate(2024, 5, 7)},
      {"2024_2_29", EncodeDate(2024, 2, 29)},      {" 2024|3\\4 ", EncodeDate(2024, 3, 4)},
      {"2024=1+2,", EncodeDate(2024, 1, 2)},       {"69 1 1", EncodeDate(2069, 1, 1)},
      {"70\t1\r\n1", EncodeDate(1970, 1, 1)},
  };
  // A two-digit year below 70 falls in the 2000s and one from 70 up in the 1900s. Any run of
  // non-digits separates the parts, and text after the day is ignored.
  for (const auto& [tekst, data] : dobre) EXPECT_EQ(k.TekstNaDate(tekst), data) << tekst;

  const std::string zle[] = {"150-1-1", "2024-13-01", "2024-02-30", "2023-02-29", "2024-04-31",
                             "2024-0-1",  "2024-1-0",  "2024-1-32",  "", "rok-1-1", "2024", "2024-5",
                             "2024-x-1", "99999-1-1"};
  // A three-digit or five-digit year, an impossible month or day, missing parts or a non-numeric
  // part all throw the same Exception.
  for (const auto& tekst : zle) {
    try {
      k.TekstNaDate(tekst);
      ADD_FAILURE() << "accepted " << tekst;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD");
    }
  }
}

TEST_F(KonfigTest, NewRecordHoldsItsDefaults) {
  EXPECT_EQ(k.PrefiksEksportu, "exp_wyk_");
  EXPECT_EQ(k.PrefiksImportu, "imp_dok_");
  EXPECT_EQ(k.PrefiksPotwierdzen, "exp_dok_");
  EXPECT_EQ(k.TekstTak, "Y");
  EXPECT_EQ(k.TekstNie, "N");
  EXPECT_EQ(k.SeparatorD, '.');
  EXPECT_EQ(k.PolskieZnaki, kpzLatin2);
  EXPECT_EQ(k.NrSklepuFirmy, -1);
  EXPECT_EQ(k.PlikStanow, "Stan");
  k.WymusEksportTowarow = true;
  k.CoIleEksport = 3;
  // UstawDomyslne restores the settings that were changed just above.
  k.UstawDomyslne();
  EXPECT_FALSE(k.WymusEksportTowarow);
  EXPECT_EQ(k.CoIleEksport, 10);
}

}  // namespace

namespace {

// Prints a tree as the exchange files are written: one element per line, a
// tab per level, CR LF, leaf texts escaped, lines in the configured code page.
void Wypisz(const SkIntHLVKonfig& k, const TQXmlNode& n, int poziom, std::string& out) {
  const std::string wciecie(static_cast<size_t>(poziom), '\t');
  // A leaf is written on one line with its escaped text; the code page conversion covers the whole
  // line after escaping.
  if (n.GetChildCount() == 0) {
    out += k.KodujPolskieZnaki(wciecie + "<" + n.GetName() + ">" + k.KodujZnakiXml(n.GetText()) + "</" +
                               n.GetName() + ">") + "\r\n";
    return;
  }
  out += k.KodujPolskieZnaki(wciecie + "<" + n.GetName() + ">") + "\r\n";
  for (int i = 0; i < n.GetChildCount(); ++i) Wypisz(k, *n.ChildAt(i), poziom + 1, out);
  out += k.KodujPolskieZnaki(wciecie + "</" + n.GetName() + ">") + "\r\n";
}

std::string Uruchom(const std::string& polecenie) {
  std::string wynik;
  FILE* f = popen(polecenie.c_str(), "r");
  if (f == nullptr) return wynik;
  char bufor[4096];
  size_t n;
  while ((n = fread(bufor, 1, sizeof bufor, f)) > 0) wynik.append(bufor, n);
  // A nonzero status, for example xmllint rejecting the file, fails the test.
  EXPECT_EQ(pclose(f), 0) << polecenie;
  return wynik;
}

TEST(TQXmlNode, Utf8FileIsWellFormedAndComesBack) {
  SkIntHLVKonfig k;
  k.PolskieZnaki = kpzUtf8;
  // The 30-byte text holds \x07 and \x01, which the writer drops; the empty text gives an empty
  // element.
  const std::string teksty[] = {
      "Zażółć gęślą jaźń ŻÓŁĆ", "A & B & C", "&amp;lt; stays", "<b>not markup</b>",
      "\"cudzysłów\" i 'apostrof'", std::string("bell\x07 and nul\x01 gone\ttab", 30), "",
  };
  TQXmlNode dane;
  dane.SetName("dane");
  for (const auto& t : teksty) {
    TQXmlNode pole;
    pole.SetName("tekst");
    pole.SetText(t);
    dane.AddChild(pole);
  }
  // The declaration line comes first, naming the encoding for the external parsers.
  std::string plik = k.NaglowekXml() + "\r\n";
  Wypisz(k, dane, 0, plik);

  hlvtest::TempDir dir;
  const std::string sciezka = dir.Path() + "/exp_wyk.xml";
  std::ofstream(sciezka, std::ios::binary) << plik;
  // Only the exit status matters here: a well-formed file makes xmllint return 0.
  Uruchom("xmllint --noout '" + sciezka + "'");
  // A real parser reads the texts as written, control characters left out.
  const std::string odczyt = Uruchom(
      "/usr/bin/python3 -c \"import sys,xml.etree.ElementTree as E\n"
      "for t in E.parse(sys.argv[1]).getroot(): sys.stdout.buffer.write((t.text or '').encode('utf-8')+b'|')\" '" +
      sciezka + "'");
  std::string oczekiwane;
  for (const auto& t : teksty) {
    std::string bez;
    for (char c : t)
      if (static_cast<unsigned char>(c) >= 32 || c == '\t') bez += c;
    oczekiwane += KonwertujNaUtf8(bez) + "|";
  }
  EXPECT_EQ(odczyt, oczekiwane);

  // Our own reader: decode the code page, drop the declaration, parse, then
  // decode the references of each leaf text.
  std::string tresc = k.DekodujPolskieZnaki(plik);
  // TQXmlNode::Parse is given only what follows the declaration.
  tresc.erase(0, tresc.find("?>") + 2);
  TQXmlNode wczytany;
  wczytany.Parse(tresc);
  ASSERT_EQ(wczytany.GetChildCount(), static_cast<int>(std::size(teksty)));
  for (int i = 0; i < wczytany.GetChildCount(); ++i) {
    std::string bez;
    for (char c : teksty[i])
      if (static_cast<unsigned char>(c) >= 32 || c == '\t') bez += c;
    // Texts come back trimmed at both ends, so the expected text is trimmed too.
    EXPECT_EQ(k.DekodujZnakiXml(wczytany.ChildAt(i)->GetText()), Trim(bez)) << i;
  }
}

}  // namespace
