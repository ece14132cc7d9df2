#pragma once
// What every dictionary module does around its SQL: statement texts joined
// by CR LF and temporary queries freed on every path.
#include <initializer_list>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "library/data/Kmquery.h"

// The lines joined by CR LF, no break after the last.
std::string LinieSQL(std::initializer_list<std::string> linie);
void UstawTekstSQL(TKMQuery* zapytanie, const std::string& sql);
// A text as an SQL literal without a length limit.
std::string LiteralSQL(const std::string& tekst);
// A trimmed text read as an integer; domyslna when it is not one.
int TekstNaInt(const std::string& tekst, int domyslna);

// A query of its own, bound to the database object, closed when it goes.
class TZapytanieSlownika {
 public:
  TZapytanieSlownika(THLVBazaDanych* baza, bool tylkoDoPrzodu);
  ~TZapytanieSlownika();
  TZapytanieSlownika(const TZapytanieSlownika&) = delete;
  TZapytanieSlownika& operator=(const TZapytanieSlownika&) = delete;

  // Closes, sets the text and opens on the first row.
  void Otworz(const std::string& sql);
  void Zamknij() { Q.Close(); }
  bool Koniec() { return Q.Eof(); }
  void Dalej() { Q.Next(); }
  TMField* Pole(const std::string& nazwa) { return Q.FieldByName(nazwa); }
  // Opens and tells whether a row came back.
  bool CzyJestWiersz(const std::string& sql);

  TKMQuery Q;
};
