/*
 * Backs the product-group list with table GrupaTow. Rows are read from the query's fields, and
 * CzyPoleSortowania limits sorting to GrId, Nazwa and Opis. ZbudujSQL turns that choice into the
 * order clause. New rows come from an empty TDmHLVGrupa, and deletion goes through UsunGrupe.
 */
#include "backoffice/dictionaries/parameters/Dhlvligr.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Fhlvwygr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"


std::string TDmHLVListaGrup::GetNazwa() { return Trim(Query->FieldByName("Nazwa")->GetAsString()); }

// A typed "opis" is accepted and rewritten as "Opis", which ZbudujSQL then compares exactly. Any
// other field is refused.
bool TDmHLVListaGrup::CzyPoleSortowania(std::string& pole) { return PoleSortowaniaZ(pole, {"GrId", "Nazwa", "Opis"}); }

TFmHLVWykazElementow* TDmHLVListaGrup::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazGrup(nullptr, tryb, this);
}

void TDmHLVListaGrup::ZbudujSQL() {
  UstawTekstSQL(Query, SQLListySlownika("select GrId, Nazwa, Opis from GrupaTow\r\n", "GrId", PoleSortowania,
                                        SortowanieRosnace, {"GrId", "Nazwa", "Opis"}));
}

void TDmHLVListaGrup::KopiujZElementu(TDmHLVElement* element) {
  auto* G = static_cast<TDmHLVGrupa*>(element);
  Query->FieldByName("Nazwa")->SetAsString(G->GetNazwa());
  Query->FieldByName("Opis")->SetAsString(G->GetOpis());
}

// The pattern element is ignored, so every new group starts empty.
std::unique_ptr<TDmHLVElement> TDmHLVListaGrup::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVGrupa>(Wykazy);
}

bool TDmHLVListaGrup::UsunElement(int id) {
  UsunGrupe(Wykazy->BazaDanych, id);
  return true;
}
