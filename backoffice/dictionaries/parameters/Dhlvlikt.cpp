/*
 * Defines the sort helpers that the dictionary lists share, and the category list over table
 * Kategoria built on them. CzyPoleSortowania normalises the chosen field through PoleSortowaniaZ,
 * and ZbudujSQL turns it into the order clause through SQLListySlownika. Deletion goes through
 * UsunKategorie.
 */
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"


bool PoleSortowaniaZ(std::string& pole, std::initializer_list<const char*> pola) {
  for (const char* N : pola)
    if (AnsiUpperCase(Trim(pole)) == AnsiUpperCase(N)) {
      pole = N;
      return true;
    }
  return false;
}

std::string SQLListySlownika(const std::string& select, const std::string& klucz, const std::string& pole,
                             bool rosnaco, std::initializer_list<const char*> pola) {
  for (const char* N : pola)
    if (pole == N) return select + "order by " + N + (rosnaco ? " asc" : " desc");
  return select + "order by " + klucz + " asc";
}

std::string TDmHLVListaKategorii::GetNazwa() { return Trim(Query->FieldByName("Nazwa")->GetAsString()); }

bool TDmHLVListaKategorii::CzyPoleSortowania(std::string& pole) { return PoleSortowaniaZ(pole, {"KatId", "Nazwa"}); }

TFmHLVWykazElementow* TDmHLVListaKategorii::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazKategorii(nullptr, tryb, this);
}

void TDmHLVListaKategorii::ZbudujSQL() {
  UstawTekstSQL(Query, SQLListySlownika("select KatId, Nazwa from Kategoria\r\n", "KatId", PoleSortowania,
                                        SortowanieRosnace, {"KatId", "Nazwa"}));
}

void TDmHLVListaKategorii::OpisWiersza(std::string& opis) {
  opis = GetNazwa();
  // A category with a blank name still shows a visible placeholder.
  if (opis.empty()) opis = "<bez nazwy>";
}

void TDmHLVListaKategorii::KopiujZElementu(TDmHLVElement* element) {
  Query->FieldByName("Nazwa")->SetAsString(static_cast<TDmHLVKategoria*>(element)->GetNazwa());
}

std::unique_ptr<TDmHLVElement> TDmHLVListaKategorii::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVKategoria>(Wykazy);
}

bool TDmHLVListaKategorii::UsunElement(int id) {
  UsunKategorie(Wykazy->BazaDanych, id);
  return true;
}
