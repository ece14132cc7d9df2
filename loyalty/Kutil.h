#pragma once
// Small helpers of the loyalty engine: rounding, VAT rates, the date texts of
// rule definitions and SQL, card codes and file extensions, and the number
// texts of rule definitions, which use a point whatever the locale.
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/rtl/DateTime.h"

class TStringList;

// x rounded to n decimals, halves towards plus infinity.
double Zaokraglij(double x, int n);
// A rate kept in hundredths of a per cent as per cent; exempt (-1) and
// special (-2) rates give 0.
double StawkaVatWProcentach(int stawka);
// "'yyyy-mm-dd'".
std::string DataDoSQL(TDateTime data);
// "dd.mm.yyyy".
std::string DataDoTekstu(TDateTime data);
// "yyyymmdd" or, with a dot, "dd.mm.yyyy"; each number is read as a
// formatted scan of at most that many digits. An impossible or unreadable
// date raises EConvertError.
TDateTime TekstDoDaty(const std::string& tekst);
// The trimmed text without leading zeros (card codes).
std::string UsunZeraWiodace(const std::string& tekst);
std::string ZamienZnakiNaSpacje(const std::string& tekst, const std::string& zbior);

// A user's text (a rule or line name) inside a rule definition: the element
// tree has no character references, so "&", "<" and ">" are written as
// "&amp;", "&lt;" and "&gt;" and read back so; any other "&" stays as it is.
std::string ZnakiDoDefinicji(const std::string& tekst);
std::string ZnakiZDefinicji(const std::string& tekst);
// Definitions stored before the names were escaped hold raw markup in the
// elements "RuleName" and "Name": escapes it there, so the text parses and
// the name reads back whole. A definition already escaped is unchanged.
std::string NaprawNazwyWDefinicji(const std::string& definicja);

// "%4.2lf": two decimals and a point, at least four characters.
std::string LiczbaDoTekstu42(double wartosc);
// "%lf" and "%d" scans: leading blanks, a sign, then as much of a number as
// reads; false (wartosc untouched) when no number leads the text.
bool TekstDoLiczby(const std::string& tekst, double& wartosc);
bool TekstDoCalkowitej(const std::string& tekst, int& wartosc);

// One open file descriptor, closed by Zamknij and by the destructor.
class Plik {
 public:
  Plik() = default;
  ~Plik() { Zamknij(); }
  Plik(const Plik&) = delete;
  Plik& operator=(const Plik&) = delete;
  void Zamknij();
  int Uchwyt = -1;
};

// An owned string list.
class TLkStringList {
 public:
  TLkStringList();
  ~TLkStringList();
  TLkStringList(const TLkStringList&) = delete;
  TLkStringList& operator=(const TLkStringList&) = delete;
  TStringList* Lista;
};

class TQXmlNode;

// Appends an element named nazwa holding one child element per field whose
// text is not empty, in the order given; the new element.
TQXmlNode& DodajWezel(TQXmlNode& rodzic, const std::string& nazwa,
                      std::initializer_list<std::pair<const char*, std::string>> pola = {});
// The "TForm" section of every loyalty dialog: centred on the screen, single
// border, system menu only.
void OpisOkna(TQXmlNode& opis, const std::string& tytul, int szerokosc, int wysokosc);
// A container's panel; its "Controls" element.
TQXmlNode& OpisPanelu(TQXmlNode& kontenery, const std::string& nazwa, int szerokosc, int wysokosc,
                      const std::string& align);
// The "StatusButtons" section of a dialog opened with OK (F2, enabled as
// given) and Anuluj (Esc); the section, for the dialog's own buttons.
TQXmlNode& OpisPrzyciskowOkAnuluj(TQXmlNode& opis, const std::string& okWlaczony);
// The controls a rule's panel is made of.
void OpisEtykiety(TQXmlNode& kontrolki, const char* nazwa, const char* left, const char* top, const char* tytul,
                  const std::string& wlaczona);
void OpisPola(TQXmlNode& kontrolki, const char* nazwa, const char* left, const char* top, const char* width,
              const std::string& wlaczone, const char* maxLength);
// A check box at the panel's left margin with its caption on the left.
void OpisPudelka(TQXmlNode& kontrolki, const char* nazwa, const char* top, const char* width, const char* tytul,
                 const std::string& wlaczone);
std::string TakNie(bool wartosc);
