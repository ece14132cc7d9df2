/*
 * Holds the exchange settings and the text conversions that XML import and export apply with them.
 * The constructor runs UstawDomyslne to set the defaults. SeparatorD, with the regional
 * FormatSettings, decides how numbers are printed, while numbers read in accept either a point or
 * a comma. PolskieZnaki picks the code page that texts are converted to and from Windows-1250, and
 * the encoding named in the XML header. XML escaping drops control bytes and replaces the five
 * reserved characters, and unescaping also turns character references into single characters. The
 * rest builds file names, reads dates and hands the export and confirmation field tables to
 * ZbudujDefinicje.
 */
#include "exchange/Konfig.h"

#include <array>
#include <charconv>
#include <cmath>

#include "exchange/Defpol.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool Cyfra(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits, optional fraction after ",", optional exponent;
// blanks around are allowed. The whole text must fit.
bool CzytajLiczbe(const std::string& s, double& wynik) {
  // Only a comma marks the fraction, and it is rewritten as a point for std::from_chars. Examples:
  // " -1,5e3 " gives -1500 and ",5" gives 0.5, while "1.5", "e5" and "1,5e" fail.
  const std::string t = Trim(s);
  std::string liczba;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) liczba += t[i++];
  size_t cyfry = 0;
  while (i < t.size() && Cyfra(t[i])) liczba += t[i++], ++cyfry;
  if (i < t.size() && t[i] == ',') {
    liczba += '.';
    ++i;
    while (i < t.size() && Cyfra(t[i])) liczba += t[i++], ++cyfry;
  }
  if (cyfry == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    liczba += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) liczba += t[i++];
    size_t wykladnik = 0;
    while (i < t.size() && Cyfra(t[i])) liczba += t[i++], ++wykladnik;
    if (wykladnik == 0) return false;
  }
  if (i != t.size()) return false;
  // std::from_chars takes no leading '+', so it is skipped. liczba is not empty here, since at
  // least one digit was read.
  const char* poczatek = liczba.c_str() + (liczba[0] == '+' ? 1 : 0);
  double w = 0;
  const auto [koniec, blad] = std::from_chars(poczatek, liczba.c_str() + liczba.size(), w);
  // A value beyond double's range fails here, as does anything from_chars leaves unread.
  if (blad != std::errc() || koniec != liczba.c_str() + liczba.size()) return false;
  wynik = w;
  return true;
}

// A whole decimal number with an optional sign.
bool CzytajCalkowita(const std::string& s, int64_t& wynik) {
  // At most 18 characters, so the digits cannot overflow int64_t. A lone sign, blanks or any other
  // character fail. Example: "-42" gives -42.
  if (s.empty() || s.size() > 18) return false;
  size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  int64_t w = 0;
  for (size_t j = i; j < s.size(); ++j) {
    if (!Cyfra(s[j])) return false;
    w = w * 10 + (s[j] - '0');
  }
  wynik = s[0] == '-' ? -w : w;
  return true;
}

// Indexed by document kind, so kind 4 is "Paragon".
const char* const kRodzajeDokumentow[] = {
    "WZ-ka", "WZ-ka paragonowa", "MW w cenach sprzedaży", "MW w cenach zakupu",
    "Paragon", "Faktura sprzedaży", "Faktura ProForma",
};

}  // namespace

SkIntHLVKonfig::SkIntHLVKonfig() { UstawDomyslne(); }

// Resets the settings to their defaults; the constructor runs it, so a new object starts from
// these.
void SkIntHLVKonfig::UstawDomyslne() {
  KatImportu.clear();
  KatExportu.clear();
  KatArchiwum.clear();
  NrSklepuFirmy = -1;
  NrSeryjnyBazy.clear();
  CoIle = 30;
  Rozlaczaj = false;
  WykonujImport = false;
  EksportTowarow = false;
  EksportKontrahentow = false;
  EkspTowTylkoAktywne = false;
  EkspKontrTylkoAktywne = false;
  EkspCenyNetto = true;
  EkspCeny2Miejsca = true;
  EkspPromocjeZawsze = false;
  CoIleEksport = 10;
  CoIleImport = 10;
  CoIleSprawdzWykazy = 5;
  SeparatorD = '.';
  PolskieZnaki = kpzLatin2;
  KopiaDoArchiwum = false;
  UsunPlikiPoEksporcie = false;
  WyslijNaFTP = false;
  KatalogPSCP.clear();
  FolderFTP.clear();
  HasloFTP.clear();
  UserFTP.clear();
  HostFTP.clear();
  PortFTP = 21;
  TrybPasywnyFTP = false;
  WysylacDodKat = false;
  DodKat.clear();
  ZipDir.clear();
  ZipEksport = false;
  ZipImport = false;
  LimitEksp = -1;
  LimitPotw = -1;
  LimitImp = -1;
  LimitImpErr = -1;
  RezerwacjaStanuZamOdb = 0;
  WysylacOdbiorcy = true;
  WysylacStali = true;
  WysylacProducenci = true;
  WysylacDostawcy = false;
  WysylacSklepy = false;
  WysylacPozostali = false;
  RodzajWysylanychT = 0;
  RodzWysPotw = 0;
  FiltrGrupaId = -1;
  DataCzasOstatniejZmianyKontr = 0;
  DataCzasZmianyKontrDoZapisu = 0;
  StanGranicyKontr.clear();
  StanGranicyKontrDoZapisu.clear();
  KatStanow.clear();
  PlikStanow = "Stan";
  OdwiedzStrone = false;
  Strona.clear();
  WymusEksportTowarow = false;
  WymusEksportKontrahentow = false;
}

std::string SkIntHLVKonfig::KodujZnakiXml(const std::string& s) const {
  std::string wynik;
  // One extra byte in eight is reserved for entities, e.g. 72 bytes for a 64-byte text.
  wynik.reserve(s.size() + s.size() / 8);
  DopiszZnakiXml(wynik, s);
  return wynik;
}

namespace {

// What a byte becomes in an XML text: itself (0), an entity (1) or nothing
// (2: other control characters cannot stand in an XML document at all).
constexpr std::array<uint8_t, 256> kRodzajZnaku = [] {
  std::array<uint8_t, 256> r{};
  // Bytes from 127 up stay as they are. Tab, CR and LF are the only control bytes kept.
  for (int c = 0; c < 32; ++c) r[c] = 2;
  r['\t'] = r['\r'] = r['\n'] = 0;
  r['&'] = r['<'] = r['>'] = r['"'] = r['\''] = 1;
  return r;
}();

}  // namespace

// True for the bytes that DopiszZnakiXml copies unchanged.
bool SkIntHLVKonfig::ZnakXmlBezZmian(char c) { return kRodzajZnaku[static_cast<unsigned char>(c)] == 0; }

void SkIntHLVKonfig::DopiszZnakiXml(std::string& wynik, std::string_view s) const {
  // Runs of plain bytes go in whole: most texts have no byte to replace.
  size_t od = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const uint8_t rodzaj = kRodzajZnaku[static_cast<unsigned char>(c)];
    if (rodzaj == 0) continue;
    // The run before this byte is appended and the next run starts after it, so a dropped byte
    // adds nothing. Example: "a<b" gives "a&lt;b".
    wynik.append(s.data() + od, i - od);
    od = i + 1;
    if (rodzaj == 2) continue;
    switch (c) {
      case '&': wynik += "&amp;"; break;
      case '<': wynik += "&lt;"; break;
      case '>': wynik += "&gt;"; break;
      case '"': wynik += "&quot;"; break;
      // Only the apostrophe reaches this case, since the other entity bytes have their own.
      default: wynik += "&apos;"; break;
    }
  }
  // Appends the run after the last replaced byte, or the whole text when no byte was replaced.
  wynik.append(s.data() + od, s.size() - od);
}

// Named entities are tried first, then character references. Any other '&' is copied as it stands
// and scanning goes on after it, so "a & b" comes out unchanged.
std::string SkIntHLVKonfig::DekodujZnakiXml(const std::string& s) const {
  static const struct {
    const char* encja;
    char znak;
  } kEncje[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string wynik;
  wynik.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '&') {
      wynik += s[i++];
      continue;
    }
    bool znaleziona = false;
    for (const auto& e : kEncje) {
      // Near the end of the text, compare uses only the remaining bytes, so a cut-off "&am" fails
      // without reading past the string.
      if (s.compare(i, std::char_traits<char>::length(e.encja), e.encja) == 0) {
        wynik += e.znak;
        i += std::char_traits<char>::length(e.encja);
        znaleziona = true;
        break;
      }
    }
    if (znaleziona) continue;
    // A character reference "&#N;" or "&#xH;" stands for one character.
    if (i + 1 < s.size() && s[i + 1] == '#') {
      const bool hex = i + 2 < s.size() && (s[i + 2] == 'x' || s[i + 2] == 'X');
      size_t j = i + (hex ? 3 : 2);
      uint32_t kod = 0;
      size_t cyfry = 0;
      // At most 8 digits keep kod within uint32_t: the largest is 99999999 in decimal or
      // 0xFFFFFFFF in hex.
      while (j < s.size() && cyfry < 8) {
        const char c = s[j];
        int v;
        if (Cyfra(c)) v = c - '0';
        else if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else break;
        kod = kod * (hex ? 16 : 10) + static_cast<uint32_t>(v);
        ++j, ++cyfry;
      }
      // A reference needs at least one digit, the closing ';' and a code from 1 to 0x10FFFF:
      // "&#65;" and "&#x41;" both give code 65. "&#;", or a reference without ';', falls through
      // to copying the '&' literally.
      if (cyfry > 0 && j < s.size() && s[j] == ';' && kod > 0 && kod <= 0x10FFFF) {
        wynik += UnicodeToCp1250Char(kod);
        i = j + 1;
        continue;
      }
    }
    wynik += s[i++];
  }
  return wynik;
}

std::string SkIntHLVKonfig::KodujPolskieZnaki(const std::string& s) const {
  std::string wynik = s;
  // Texts are kept in the Windows page, and conversion runs only when another page is configured.
  if (PolskieZnaki != kpzWindows) KonwertujPolskieZnaki(wynik, kpzWindows, PolskieZnaki);
  return wynik;
}

std::string SkIntHLVKonfig::DekodujPolskieZnaki(const std::string& s) const {
  std::string wynik = s;
  if (PolskieZnaki != kpzWindows) KonwertujPolskieZnaki(wynik, PolskieZnaki, kpzWindows);
  // What the file's page had and Windows-1250 lacks would be stored as bytes
  // no reader in another code page can take.
  return BezNieokreslonychZnakow(std::move(wynik));
}

std::string SkIntHLVKonfig::FormatujCene(double wartosc, int miejsca) const {
  std::string wynik;
  DopiszCene(wynik, wartosc, miejsca);
  return wynik;
}

void SkIntHLVKonfig::DopiszCene(std::string& cel, double wartosc, int miejsca) const {
  char bufor[32];
  // A whole number, as most stock levels are, needs neither the rounding nor
  // the printer: its digits are all FloatToStr would print.
  if (wartosc == std::trunc(wartosc) && std::fabs(wartosc) < 1e15) {
    // Below 1e15 the cast to int64_t is exact, and -0.0 prints as "0".
    const char* koniec = std::to_chars(bufor, bufor + sizeof bufor, static_cast<int64_t>(wartosc)).ptr;
    cel.append(bufor, static_cast<size_t>(koniec - bufor));
    return;
  }
  if (miejsca < 0) miejsca = 0;
  double r = TfTools(wartosc).Round(miejsca);
  if (r == 0) r = 0;  // no "-0"
  // A rounded value of at most 15 digits prints as FloatToStr prints it (its
  // 15 significant digits, trailing zeros dropped), without FloatToStr's
  // extended-precision printf: each price of a catalogue goes through here.
  constexpr double Granica[] = {1e15, 1e14, 1e13, 1e12, 1e11};
  if (miejsca <= 4 && std::fabs(r) < Granica[miejsca]) {
    // r is the double nearest to n / 10^miejsca, n of at most 15 digits: n
    // comes back exact, and its digits are those a fixed-point print of r
    // gives, the error of r lying far below half the last place.
    constexpr uint64_t Potega[] = {1, 10, 100, 1000, 10000};
    const int64_t n = std::llround(r * static_cast<double>(Potega[miejsca]));
    const uint64_t a = static_cast<uint64_t>(n < 0 ? -n : n);
    // Example with two places: 3.5 gives n = 350, whole part 3 and fraction 50. The fraction's
    // trailing zero is dropped, so it prints 3, the mark, then 5. For -0.25, the '-' is written
    // before the whole part 0.
    uint64_t ulamek = a % Potega[miejsca];
    char* w = bufor;
    if (n < 0) *w++ = '-';
    w = std::to_chars(w, bufor + sizeof bufor, a / Potega[miejsca]).ptr;
    if (ulamek != 0) {
      int cyfry = miejsca;
      for (; ulamek % 10 == 0; ulamek /= 10) --cyfry;
      *w++ = ZnakDziesietny();
      // Digits are written from the last one backwards into the cyfry places after the mark.
      for (char* c = w + cyfry; c > w; ulamek /= 10) *--c = static_cast<char>('0' + ulamek % 10);
      w += cyfry;
    }
    cel.append(bufor, static_cast<size_t>(w - bufor));
    return;
  }
  // With more than four places, or a value too large, FloatToStr prints the number and its mark is
  // then put right.
  cel += UstawSeparatorDziesietny(FloatToStr(r));
}

namespace {

// The mark that stands for a printed number's mark c: a configured comma
// replaces a point, any other configured mark replaces a comma.
char ZnakWMiejsce(char c, char separator) {
  // Example: with ',' configured, "1.5" prints as "1,5"; with '.' configured, a regional "1,5"
  // prints as "1.5".
  if (separator == ',') return c == '.' ? ',' : c;
  return c == ',' ? separator : c;
}

}  // namespace

char SkIntHLVKonfig::ZnakDziesietny() const {
  // The regional mark a number prints with, put right.
  return ZnakWMiejsce(FormatSettings.DecimalSeparator, SeparatorD);
}

std::string SkIntHLVKonfig::FormatujLiczbe(double wartosc, int miejsca) const {
  return FormatujCene(wartosc, miejsca);
}

// Empty or unparsable text reads as 0. The first point becomes a comma, so "12.50" and "12,50"
// both give 12.5, while "1.234,5" turns into "1,234,5" and reads as 0.
double SkIntHLVKonfig::TekstNaLiczbe(const std::string& s) const {
  if (s.empty()) return 0;
  double wynik = 0;
  return CzytajLiczbe(KropkaNaPrzecinek(s), wynik) ? wynik : 0;
}

std::string SkIntHLVKonfig::KropkaNaPrzecinek(const std::string& s) const {
  std::string wynik = s;
  const size_t p = wynik.find('.');
  if (p != std::string::npos) wynik[p] = ',';
  return wynik;
}

// Only the first mark is replaced: the first point when ',' is configured, otherwise the first
// comma.
std::string SkIntHLVKonfig::UstawSeparatorDziesietny(const std::string& s) const {
  std::string wynik = s;
  const size_t p = wynik.find(SeparatorD == ',' ? '.' : ',');
  if (p != std::string::npos) wynik[p] = ZnakWMiejsce(wynik[p], SeparatorD);
  return wynik;
}

std::string SkIntHLVKonfig::NumerFirmy() const {
  std::string numer = IntToStr(NrSklepuFirmy);
  // Keeps the last four digits, padding on the left with zeros: 7 gives "0007", 12345 gives
  // "2345".
  if (numer.size() < 4) numer.insert(0, 4 - numer.size(), '0');
  return numer.substr(numer.size() - 4);
}

std::string SkIntHLVKonfig::NazwaPlikuEksportu(const std::string& czas, bool zRozszerzeniem) const {
  // Example: number 0007 and time text T give the prefix followed by "0007_T.xml".
  return PrefiksEksportu + NumerFirmy() + "_" + czas + (zRozszerzeniem ? ".xml" : "");
}

std::string SkIntHLVKonfig::NazwaPlikuPotwierdzen(const std::string& czas, bool zRozszerzeniem) const {
  return PrefiksPotwierdzen + NumerFirmy() + "_" + czas + (zRozszerzeniem ? ".xml" : "");
}

std::string SkIntHLVKonfig::WyodrebnijNumerDomu(const std::string& ulica) const {
  const std::string s = Trim(ulica);
  // Takes the trailing run of digits, slashes, backslashes and spaces. "Polna 12/3" gives "12/3",
  // while "Polna 5a" gives an empty text, because the letter ends the run.
  size_t p = s.size();
  while (p > 0) {
    const char c = s[p - 1];
    if (!Cyfra(c) && c != '/' && c != '\\' && c != ' ') break;
    --p;
  }
  return Trim(s.substr(p));
}

std::string SkIntHLVKonfig::NazwaRodzajuDokumentu(uint8_t rodzaj) const {
  // An unknown kind gives an empty name.
  return rodzaj < std::size(kRodzajeDokumentow) ? kRodzajeDokumentow[rodzaj] : "";
}

bool SkIntHLVKonfig::RodzajDokumentuWgNazwy(const std::string& nazwa) const {
  // Only an exact match with a listed name counts, and letter case matters.
  for (const char* n : kRodzajeDokumentow)
    if (nazwa == n) return true;
  return false;
}

std::string SkIntHLVKonfig::NaglowekXml() const {
  const char* slowo = "";
  // A value with no case leaves the encoding attribute empty.
  switch (PolskieZnaki) {
    case kpzWindows: slowo = "Windows"; break;
    case kpzLatin2: slowo = "Latin II"; break;
    case kpzMazovia: slowo = "Mazovia"; break;
    case kpzAscii: slowo = "ASCII"; break;
    case kpzUtf8: slowo = "UTF-8"; break;
    default: break;
  }
  return std::string("<?xml version=\"1.0\" encoding=\"") + slowo + "\" ?>";
}

TDateTime SkIntHLVKonfig::TekstNaDate(const std::string& s) const {
  const char* const kBlad = "Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD";
  std::string t = s;
  for (char& c : t)
    if (std::string_view("-_=+.,/\\|").find(c) != std::string_view::npos) c = ' ';
  t = Trim(t);
  std::string slowa[3];
  size_t i = 0;
  for (std::string& slowo : slowa) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) ++i;
    while (i < t.size() && !(t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) slowo += t[i++];
  }
  int64_t rok = 0, miesiac = 0, dzien = 0;
  if (!CzytajCalkowita(slowa[0], rok) || rok < 0) throw Exception(kBlad);
  // Two-digit years from 0 to 69 mean 2000 to 2069, and 70 to 99 mean 1970 to 1999.
  if (rok < 70) rok += 2000;
  else if (rok < 100) rok += 1900;
  if (rok < 1900 || rok > 9999) throw Exception(kBlad);
  if (!CzytajCalkowita(slowa[1], miesiac)) miesiac = 0;
  if (miesiac < 1 || miesiac > 12) throw Exception(kBlad);
  if (!CzytajCalkowita(slowa[2], dzien)) dzien = 0;
  if (dzien < 1 || dzien > 31) throw Exception(kBlad);
  TDateTime data = 0;
  // The ranges above let a day like 2023-02-30 through, and TryEncodeDate refuses it.
  if (!TryEncodeDate(uint16_t(rok), uint16_t(miesiac), uint16_t(dzien), data)) throw Exception(kBlad);
  return data;
}

void SkIntHLVKonfig::UtworzDefinicjeEksportu(DefinicjePol* drzewo) { ZbudujDefinicjeEksportu(drzewo); }

void SkIntHLVKonfig::ZbudujDefinicjeEksportu(DefinicjePol* drzewo) {
  // std::size counts the table's entries.
  ZbudujDefinicje(drzewo, DefinicjeEksportu, static_cast<int>(std::size(DefinicjeEksportu)));
}

void SkIntHLVKonfig::UtworzDefinicjePotwierdzen(DefinicjePol* drzewo) { ZbudujDefinicjePotwierdzen(drzewo); }

void SkIntHLVKonfig::ZbudujDefinicjePotwierdzen(DefinicjePol* drzewo) {
  ZbudujDefinicje(drzewo, DefinicjePotwierdzen, static_cast<int>(std::size(DefinicjePotwierdzen)));
}
