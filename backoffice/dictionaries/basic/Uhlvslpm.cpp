/*
 * Forms SQL texts and runs them through a query bound to the database. Otworz always closes the
 * query before it sets the new text and opens it. This lets one TZapytanieSlownika run several
 * statements in turn, and its destructor closes whatever is still open.
 */
#include "backoffice/dictionaries/basic/Uhlvslpm.h"

#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

std::string LinieSQL(std::initializer_list<std::string> linie) {
  std::string Wynik;
  bool Pierwsza = true;
  for (const std::string& L : linie) {
    // The separator goes before every line but the first, so {"a", "b"} gives "a\r\nb".
    if (!Pierwsza) Wynik += "\r\n";
    Wynik += L;
    Pierwsza = false;
  }
  return Wynik;
}

void UstawTekstSQL(TKMQuery* zapytanie, const std::string& sql) {
  TStringList L;
  // The whole statement becomes one list item; its own line breaks are kept inside it.
  L.Add(sql);
  zapytanie->SetSQL(&L);
}

std::string LiteralSQL(const std::string& tekst) { return TxTools(tekst).ToDBField(-1); }

int TekstNaInt(const std::string& tekst, int domyslna) { return StrToIntDef(Trim(tekst), domyslna); }

TZapytanieSlownika::TZapytanieSlownika(THLVBazaDanych* baza, bool tylkoDoPrzodu) : Q(nullptr) {
  baza->PowiazQuery(&Q);
  // Forward-only reading is requested at construction and applies to every statement run later.
  Q.SetForwardOnly(tylkoDoPrzodu);
}

TZapytanieSlownika::~TZapytanieSlownika() {
  try {
    Q.Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TZapytanieSlownika::Otworz(const std::string& sql) {
  Q.Close();
  UstawTekstSQL(&Q, sql);
  Q.Open();
  Q.First();
}

bool TZapytanieSlownika::CzyJestWiersz(const std::string& sql) {
  Otworz(sql);
  return !Q.Eof();
}
