/*
 * Builds the warehouse list's select over Magazyn, optionally narrowed to the user's warehouses
 * and by a name fragment, and picks a warehouse by name. ZbudujSQL adds the restriction from
 * WarunekMagazynowUzytkownika, then the LIKE pattern from WzorzecNazwy, then the order.
 * WybierzMagazynWgNazwy opens a fresh list and falls back to the user's choice.
 */
#include "backoffice/dictionaries/basic/Dhlvlimg.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Fhlvwymg.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {

const int MaksIdNaLiscie = 255;
const int IdNaLinie = 16;

// LIKE's own characters taken literally: the other engines read them in
// brackets, PostgreSQL would read the brackets as text and needs an escape.
std::string WzorzecNazwy(const std::string& fragment, bool postgres) {
  // The fragment may match anywhere in the name: "a_b" becomes "%a[_]b%" on the other engines and
  // "%a!_b%" on PostgreSQL, where a '!' in the fragment becomes "!!".
  std::string W = "%";
  for (char C : fragment) {
    if (postgres && (C == '%' || C == '_' || C == '!'))
      W += std::string("!") + C;
    else if (!postgres && (C == '%' || C == '[' || C == ']' || C == '_'))
      W += std::string("[") + C + "]";
    else
      W += C;
  }
  return W + "%";
}

}  // namespace

std::string WarunekMagazynowUzytkownika(TQelSetOfIntegers* magazyny, int uzId) {
  if (magazyny->GetCount() > MaksIdNaLiscie)
    return "where MagId in (select Id from PowiazanieUz where UzId = " + IntToStr(uzId) + " and RodzajPow = 2000)\r\n";
  std::string S = "where MagId in (";
  // An empty set still gives a valid list, "in (-1)".
  if (magazyny->GetIsEmpty()) S += "-1";
  for (int I = 0; I < magazyny->GetCount(); ++I) {
    if (I > 0) S += ",";
    // Each sixteenth id starts a new line: ids 0 to 15 share the first line, and id 16 opens the
    // next one after its comma.
    S += I % IdNaLinie == 0 ? "\r\n " : " ";
    S += IntToStr(magazyny->GetValues(I));
  }
  return S + ")\r\n";
}

bool TDmHLVListaMagazynow::CzyPoleSortowania(std::string& pole) {
  for (const char* N : {"MagId", "Nazwa"})
    if (AnsiUpperCase(Trim(pole)) == AnsiUpperCase(N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaMagazynow::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazMagazynow(nullptr, char(tryb), this);
}

void TDmHLVListaMagazynow::ZbudujSQL() {
  std::string S = "select MagId, Nazwa\r\nfrom Magazyn\r\n";
  bool Warunek = false;
  if (TylkoMagazynyUzytkownika) {
    TQelSetOfIntegers Ids(100);
    // When PobierzMagazynyUzytkownika returns false, no restriction is added and every warehouse
    // is listed.
    if (Wykazy->PobierzMagazynyUzytkownika(&Ids)) {
      S += WarunekMagazynowUzytkownika(&Ids, Wykazy->BazaDanych->GetUzId());
      Warunek = true;
    }
  }
  if (!FiltrNazwy.empty()) {
    bool Postgres = Wykazy->BazaDanych->GetRodzajBazyDanych() == rbdPostgreSQL;
    // If the user's restriction was added, it already opened the where clause, so the name test is
    // joined to it with "and".
    S += std::string(Warunek ? "and" : "where") + "   Nazwa like " + LiteralSQL(WzorzecNazwy(FiltrNazwy, Postgres)) +
         (Postgres ? " escape '!'" : "") + "\r\n";
  }
  // Any other field sorts by ascending MagId; sorting by name keeps MagId ascending among equal
  // names.
  if (PoleSortowania == "MagId")
    S += std::string("order by MagId") + (SortowanieRosnace ? " asc" : " desc");
  else if (PoleSortowania == "Nazwa")
    S += std::string("order by Nazwa") + (SortowanieRosnace ? " asc" : " desc") + ", MagId asc";
  else
    S += "order by MagId asc";
  UstawTekstSQL(Query, S);
}

void TDmHLVListaMagazynow::OpisWiersza(std::string& opis) { opis = Trim(Query->FieldByName("Nazwa")->GetAsString()); }

void TDmHLVListaMagazynow::KopiujZElementu(TDmHLVElement* element) {
  Query->FieldByName("Nazwa")->SetAsString(static_cast<TDmHLVMagazyn*>(element)->GetNazwa());
}

std::unique_ptr<TDmHLVElement> TDmHLVListaMagazynow::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVMagazyn>(Wykazy);
}

bool TDmHLVListaMagazynow::UsunElement(int id) {
  UsunMagazyn(Wykazy->BazaDanych, id);
  return true;
}

bool WybierzMagazynWgNazwy(TDmHLVWDWykazy* wykazy, int& magId, const std::string& nazwa, bool pytaj) {
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, wykazy);
  Lista->Odswiez();
  const std::string Szukana = Trim(nazwa);
  // A blank name skips the search and goes straight to the choice.
  if (!Szukana.empty())
    for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
      Lista->SetPozycja(I);
      if (AnsiSameText(Trim(Lista->Query->FieldByName("Nazwa")->GetAsString()), Szukana)) {
        magId = Lista->GetBiezaceId();
        return true;
      }
    }
  // Without pytaj, a miss returns false and leaves magId as it was.
  if (!pytaj) return false;
  Lista->IdDoUstawienia = magId;
  int Pozycja = -1, Id = -1;
  // A failed pick or a negative id also leaves magId unchanged.
  if (!Lista->WybierzJeden(&Pozycja, &Id) || Id < 0) return false;
  magId = Id;
  return true;
}
