/*
 * Converts values to and from the texts used by rule definitions, SQL and dialogs: rounding, VAT
 * rate scaling, date formatting and parsing, escaping of names, fixed-point number texts and
 * number scans that ignore the locale. The date and integer scans share one field reader that
 * works like a width-limited formatted integer read, so both treat blanks, signs and overflow
 * alike. The second half builds dialog descriptions as element trees. DodajWezel appends an
 * element with one child per non-empty field, and the Opis helpers build forms, panels, buttons
 * and controls on it, returning the node that later calls must nest into.
 */
#include "loyalty/Kutil.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "library/core/Qxml.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

double Zaokraglij(double x, int n) {
  // In extended precision, as the product of the stored double is meant:
  // 2.345 (held just below) times 100 must stay below 234.5.
  const long double f = std::pow(10.0L, n);
  const long double y = x * f;
  // Rounds halves up by means of floor. For x = -2.5 and n = 0, d = -3 and y - d = 0.5, so the
  // result is -2. For 2.345 with n = 2, the fraction of y stays under 0.5, so the result is 2.34.
  const long double d = std::floor(y);
  return static_cast<double>((y - d >= 0.5L ? d + 1 : d) / f);
}

double StawkaVatWProcentach(int stawka) {
  // Other rates are scaled by 0.01, so a stored 2300 gives 23.
  if (stawka == -1 || stawka == -2) return 0;
  return stawka * 0.01;
}

std::string DataDoSQL(TDateTime data) {
  uint16_t r, m, d;
  DecodeDate(data, r, m, d);
  // Each uint16_t field prints at most five digits, so the quoted text always fits in 32 bytes.
  char b[32];
  // The quotes belong to the returned text, so the caller can splice it into a statement as a
  // literal.
  std::snprintf(b, sizeof b, "'%04d-%02d-%02d'", r, m, d);
  return b;
}

std::string DataDoTekstu(TDateTime data) {
  uint16_t r, m, d;
  DecodeDate(data, r, m, d);
  char b[32];
  // Day first, with a four-digit year: the layout that the dotted branch of TekstDoDaty reads
  // back.
  std::snprintf(b, sizeof b, "%02d.%02d.%04d", d, m, r);
  return b;
}

namespace {

// Matches space, tab, newline, vertical tab, form feed and carriage return, the blank set of a
// C-locale scan.
bool Odstep(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%Nd" of a scan: blanks, a sign and at most szerokosc characters.
bool SkanujPole(const std::string& t, size_t& p, int szerokosc, int& wynik) {
  while (p < t.size() && Odstep(t[p])) ++p;
  // The width is counted from the first non-blank, so leading blanks do not use it up but a sign
  // does. With width 2, " -5" reads -5, while "-12" reads -1 and leaves p on the 2.
  size_t k = p;
  const size_t koniec = std::min(t.size(), p + szerokosc);
  bool minus = false;
  if (k < koniec && (t[k] == '-' || t[k] == '+')) minus = t[k++] == '-';
  const size_t cyfry = k;
  long long v = 0;
  while (k < koniec && t[k] >= '0' && t[k] <= '9') {
    // Accumulation stops once v passes INT_MAX, so v cannot overflow long long however many digits
    // follow. The remaining digits are still consumed.
    if (v <= INT_MAX) v = v * 10 + (t[k] - '0');
    ++k;
  }
  // A sign with no digit fails. By then p has moved past the blanks only.
  if (k == cyfry) return false;
  p = k;
  // Beyond the 32-bit range the scan holds at its bound.
  if (minus) v = -v;
  wynik = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  return true;
}

}  // namespace

TDateTime TekstDoDaty(const std::string& tekst) {
  int a = 0, b = 0, c = 0;
  size_t p = 0;
  // A dot anywhere in the text selects the day-first layout.
  const bool zKropka = tekst.find('.') != std::string::npos;
  int rok, miesiac, dzien;
  if (!zKropka) {
    // Each field is read only if the previous one succeeded, and a field that is not read stays 0,
    // which the range check below rejects. "12345" gives year 1234, month 5 and day 0, so it
    // raises.
    if (SkanujPole(tekst, p, 4, a) && SkanujPole(tekst, p, 2, b)) SkanujPole(tekst, p, 2, c);
    rok = a, miesiac = b, dzien = c;
  } else {
    // A dot must follow the digits directly, because blanks are skipped only before a number. ++p
    // steps over each dot before the next field is scanned.
    if (SkanujPole(tekst, p, 2, a) && p < tekst.size() && tekst[p] == '.' && SkanujPole(tekst, ++p, 2, b) &&
        p < tekst.size() && tekst[p] == '.')
      SkanujPole(tekst, ++p, 4, c);
    // A short year is not expanded: "1.2.24" gives year 24. Text after the third field is ignored.
    dzien = a, miesiac = b, rok = c;
  }
  TDateTime wynik;
  // The ranges are checked before the uint16_t casts so that negative or oversized fields cannot
  // turn into other values. TryEncodeDate then rejects days past the end of the month.
  if (rok < 1 || rok > 9999 || miesiac < 1 || miesiac > 12 || dzien < 1 ||
      !TryEncodeDate(static_cast<uint16_t>(rok), static_cast<uint16_t>(miesiac), static_cast<uint16_t>(dzien),
                     wynik))
    throw EConvertError("Nieprawidłowa data: " + tekst);
  return wynik;
}

// Blanks the leading zeros and trims again, so "  00123 " becomes "123", inner zeros survive
// ("0102" gives "102"), and an all-zero code gives an empty text.
std::string UsunZeraWiodace(const std::string& tekst) {
  std::string t = Trim(tekst);
  for (size_t i = 0; i < t.size() && t[i] == '0'; ++i) t[i] = ' ';
  return Trim(t);
}

// Replaces every occurrence of any character of zbior and keeps the length. An empty zbior leaves
// the text unchanged.
std::string ZamienZnakiNaSpacje(const std::string& tekst, const std::string& zbior) {
  std::string t = tekst;
  for (char& c : t)
    if (zbior.find(c) != std::string::npos) c = ' ';
  return t;
}

// Works one character at a time, so the "&" of an inserted reference is never escaped again.
// "a<b&c" becomes "a&lt;b&amp;c".
std::string ZnakiDoDefinicji(const std::string& tekst) {
  std::string w;
  for (char c : tekst) {
    if (c == '&') w += "&amp;";
    else if (c == '<') w += "&lt;";
    else if (c == '>') w += "&gt;";
    else w += c;
  }
  return w;
}

// A single pass decodes only the three references. "&amp;lt;" becomes "&lt;" rather than "<", and
// "&quot;" stays as it is.
std::string ZnakiZDefinicji(const std::string& tekst) {
  std::string w;
  for (size_t i = 0; i < tekst.size();) {
    bool Zamieniony = false;
    if (tekst[i] == '&')
      for (auto [Ref, Znak] : {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'}, std::pair{"&gt;", '>'}}) {
        const std::string_view R(Ref);
        if (tekst.compare(i, R.size(), R) != 0) continue;
        w += Znak;
        i += R.size();
        Zamieniony = true;
        break;
      }
    if (!Zamieniony) w += tekst[i++];
  }
  return w;
}

std::string NaprawNazwyWDefinicji(const std::string& definicja) {
  std::string t = definicja;
  for (const std::string Nazwa : {"RuleName", "Name"}) {
    const std::string Otwarcie = "<" + Nazwa + ">", Zamkniecie = "</" + Nazwa + ">";
    // After a replacement p is past the closing tag, so the next search starts after the element
    // just rewritten.
    for (size_t p = t.find(Otwarcie); p != std::string::npos; p = t.find(Otwarcie, p)) {
      p += Otwarcie.size();
      const size_t k = t.find(Zamkniecie, p);
      // An opening tag without a closing tag ends the search for that name.
      if (k == std::string::npos) break;
      std::string Tresc = t.substr(p, k - p);
      std::string Nowa;
      // Only "<" and ">" are escaped here. Content that is already escaped holds neither, so it
      // comes out identical.
      for (char c : Tresc) Nowa += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
      t.replace(p, k - p, Nowa);
      p += Nowa.size() + Zamkniecie.size();
    }
  }
  return t;
}

std::string LiczbaDoTekstu42(double wartosc) {
  char b[400];
  // 400 bytes hold the longest fixed-notation double: about 309 integer digits, a sign, a point
  // and two decimals.
  auto r = std::to_chars(b, b + sizeof b, wartosc, std::chars_format::fixed, 2);
  std::string t(b, r.ptr);
  // Fixed output with two decimals is never shorter than "0.00", so the padding only reaches the
  // texts of infinity and NaN; "inf" becomes " inf".
  if (t.size() < 4) t.insert(0, 4 - t.size(), ' ');
  return t;
}

bool TekstDoLiczby(const std::string& tekst, double& wartosc) {
  size_t p = 0;
  while (p < tekst.size() && Odstep(tekst[p])) ++p;
  // from_chars accepts no leading "+", so it is skipped here.
  if (p < tekst.size() && tekst[p] == '+') ++p;
  double v;
  auto r = std::from_chars(tekst.data() + p, tekst.data() + tekst.size(), v);
  // Only text that does not start with a number fails. "12abc" reads as 12.
  if (r.ec == std::errc::invalid_argument) return false;
  // Out of range reads as the scan does: the largest value of that sign.
  if (r.ec == std::errc::result_out_of_range) v = tekst[p] == '-' ? -HUGE_VAL : HUGE_VAL;
  wartosc = v;
  return true;
}

bool TekstDoCalkowitej(const std::string& tekst, int& wartosc) {
  size_t p = 0;
  int v;
  // A width of INT_MAX lets the field run to the end of the text. "12kg" gives 12, and on failure
  // wartosc is left unchanged.
  if (!SkanujPole(tekst, p, INT_MAX, v)) return false;
  wartosc = v;
  return true;
}

void Plik::Zamknij() {
  if (Uchwyt != -1) ::close(Uchwyt);
  // Resetting to -1 makes a second call, and the destructor after Zamknij, skip the close.
  Uchwyt = -1;
}

// The constructor creates the list and the destructor deletes it. Copying is deleted, so only one
// object ever owns the list.
TLkStringList::TLkStringList() : Lista(new TStringList) {}
TLkStringList::~TLkStringList() { delete Lista; }

TQXmlNode& DodajWezel(TQXmlNode& rodzic, const std::string& nazwa,
                      std::initializer_list<std::pair<const char*, std::string>> pola) {
  TQXmlNode W;
  W.SetName(nazwa);
  for (const auto& [N, T] : pola) {
    // Fields with empty text add no child, so DodajWezel(F, "BorderIcons") gives an element with
    // no children. An empty value passed to a helper drops that property entirely.
    if (T.empty()) continue;
    TQXmlNode P;
    P.SetName(N);
    P.SetText(T);
    W.AddChild(P);
  }
  rodzic.AddChild(W);
  // The reference is taken from the parent's last child rather than from W, which ends with this
  // call.
  return *rodzic.ChildAt(rodzic.GetChildCount() - 1);
}

void OpisOkna(TQXmlNode& opis, const std::string& tytul, int szerokosc, int wysokosc) {
  TQXmlNode& F = DodajWezel(opis, "TForm",
                            {{"Caption", tytul},
                             {"Width", std::to_string(szerokosc)},
                             {"Height", std::to_string(wysokosc)},
                             {"HAlignment", "Center"},
                             {"VAlignment", "Center"},
                             {"BorderStyle", "bsSingle"}});
  // TBorderIcon has no fields, so its text is set after the node is created.
  DodajWezel(DodajWezel(F, "BorderIcons"), "TBorderIcon").SetText("biSystemMenu");
}

TQXmlNode& OpisPanelu(TQXmlNode& kontenery, const std::string& nazwa, int szerokosc, int wysokosc,
                      const std::string& align) {
  // Each panel gets its own Container, and its controls go into the Controls element returned at
  // the end.
  TQXmlNode& K = DodajWezel(kontenery, "Container");
  DodajWezel(K, "TPanel",
             {{"Name", nazwa},
              {"Width", std::to_string(szerokosc)},
              {"Height", std::to_string(wysokosc)},
              {"Align", align},
              {"BevelOuter", "None"}});
  return DodajWezel(K, "Controls");
}

TQXmlNode& OpisPrzyciskowOkAnuluj(TQXmlNode& opis, const std::string& okWlaczony) {
  TQXmlNode& P = DodajWezel(opis, "StatusButtons");
  DodajWezel(P, "TStatusButton",
             {{"Name", "OK"}, {"ShortCut", "F2"}, {"Caption", "OK"}, {"Enabled", okWlaczony}, {"Visible", "true"},
              {"ModalResult", "mrOk"}});
  DodajWezel(P, "TStatusButton",
             {{"Name", "Anuluj"}, {"ShortCut", "Esc"}, {"Caption", "Anuluj"}, {"Enabled", "true"},
              {"Visible", "true"}, {"ModalResult", "mrCancel"}});
  // The section is returned so that callers can append their own buttons after OK and Anuluj.
  return P;
}

void OpisEtykiety(TQXmlNode& kontrolki, const char* nazwa, const char* left, const char* top, const char* tytul,
                  const std::string& wlaczona) {
  DodajWezel(kontrolki, "TLabel",
             {{"Name", nazwa}, {"Left", left}, {"Top", top}, {"Caption", tytul}, {"Enabled", wlaczona}});
}

void OpisPola(TQXmlNode& kontrolki, const char* nazwa, const char* left, const char* top, const char* width,
              const std::string& wlaczone, const char* maxLength) {
  DodajWezel(kontrolki, "TEdit",
             {{"Name", nazwa}, {"Left", left}, {"Top", top}, {"Width", width}, {"Height", "0"}, {"Enabled", wlaczone},
              {"MaxLength", maxLength}});
}

void OpisPudelka(TQXmlNode& kontrolki, const char* nazwa, const char* top, const char* width, const char* tytul,
                 const std::string& wlaczone) {
  DodajWezel(kontrolki, "TCheckBox",
             {{"Name", nazwa}, {"Left", "20"}, {"Top", top}, {"Width", width}, {"Height", "0"},
              {"Alignment", "taLeftJustify"}, {"Caption", tytul}, {"Enabled", wlaczone}});
}

std::string TakNie(bool wartosc) { return wartosc ? "true" : "false"; }
