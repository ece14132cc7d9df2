/*
 * Lists parameters from table Parametr: all of them, or, when FiltrKategorii holds a KatId, only
 * those joined to that category through KatParam, with its WartDom. The fields are described once
 * at construction from the category form of the statement. ZbudujSQL then picks the form and the
 * order on each rebuild. KopiujZElementu refreshes a row from an edited TDmHLVParametr, and
 * deletion goes through UsunParametr.
 */
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvwypa.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"


namespace {

// Without a category the select has no WartDom column. With one, katId is placed directly into the
// join condition.
std::string SQLListy(bool kategorii, int katId) {
  if (!kategorii) return "select P.ParId, P.Nazwa, P.TypPar, P.WartMin, P.WartMax\r\nfrom Parametr P\r\n";
  return "select P.ParId, P.Nazwa, P.TypPar, P.WartMin, P.WartMax, KP.WartDom\r\n"
         "from Parametr P, KatParam KP\r\n"
         "where P.ParId = KP.ParId and KP.KatId = " +
         IntToStr(katId) + "\r\n";
}

}  // namespace

TDmHLVListaParametrow::TDmHLVListaParametrow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                             TDmHLVWDWykazy* wykazy)
    : TDmHLVListaElementow(klucz, owner, bezBuforowania, wykazy) {
  // The fields come from the category's statement, so that WartDom exists
  // whichever filter the list is created with (the list is described once).
  Wykazy->BazaDanych->PowiazQuery(Query);
  UstawTekstSQL(Query, SQLListy(true, -1));
  Wykazy->NadajPolaZOpisu(Query);
  using namespace std::placeholders;
  Query->FieldByName("TypPar")->OnGetText = std::bind(&TDmHLVListaParametrow::QueryFieldsTypParGetText, this, _1, _2, _3);
  OpisWczytany();
}

std::string TDmHLVListaParametrow::GetNazwa() { return Trim(Query->FieldByName("Nazwa")->GetAsString()); }
bool TDmHLVListaParametrow::GetTypPar() { return Query->FieldByName("TypPar")->GetAsInteger() != 0; }
int TDmHLVListaParametrow::GetWartMin() { return Query->FieldByName("WartMin")->GetAsInteger(); }
int TDmHLVListaParametrow::GetWartMax() { return Query->FieldByName("WartMax")->GetAsInteger(); }

void TDmHLVListaParametrow::QueryFieldsTypParGetText(TMField* pole, std::string& tekst, bool) {
  // Any nonzero TypPar reads as "Zakres", matching GetTypPar.
  tekst = pole->GetAsInteger() == 0 ? "Lista" : "Zakres";
}

bool TDmHLVListaParametrow::CzyPoleSortowania(std::string& pole) {
  // On a match the field is rewritten to the listed spelling, which ZbudujSQL compares exactly.
  for (const char* N : {"ParId", "Nazwa", "TypPar"})
    if (TMField::IsTheSameName(pole, N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaParametrow::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazParametrow(nullptr, tryb, this);
}

void TDmHLVListaParametrow::ZbudujSQL() {
  std::string S = SQLListy(FiltrKategorii >= 0, FiltrKategorii);
  const char* Kierunek = SortowanieRosnace ? " asc" : " desc";
  // A recognised field sorts in the chosen direction, and TypPar adds name ascending as a
  // tie-break. With no recognised field, the full list goes by id ascending and a category's list
  // by KP.Kolejnosc. For example, FiltrKategorii 7, no field and descending gives "... KP.KatId =
  // 7 order by KP.Kolejnosc desc".
  if (PoleSortowania == "ParId")
    S += std::string("order by P.ParId") + Kierunek;
  else if (PoleSortowania == "Nazwa")
    S += std::string("order by P.Nazwa") + Kierunek;
  else if (PoleSortowania == "TypPar")
    S += std::string("order by P.TypPar") + Kierunek + ", Nazwa asc";
  else if (FiltrKategorii < 0)
    S += "order by P.ParId asc";
  else
    S += std::string("order by KP.Kolejnosc") + Kierunek;
  UstawTekstSQL(Query, S);
}

void TDmHLVListaParametrow::OpisWiersza(std::string& opis) { opis = GetNazwa(); }

void TDmHLVListaParametrow::KopiujZElementu(TDmHLVElement* element) {
  auto* P = static_cast<TDmHLVParametr*>(element);
  Query->FieldByName("Nazwa")->SetAsString(P->GetNazwa());
  Query->FieldByName("TypPar")->SetAsInteger(P->GetTypPar() ? 1 : 0);
  Query->FieldByName("WartMin")->SetAsInteger(P->GetWartMin());
  Query->FieldByName("WartMax")->SetAsInteger(P->GetWartMax());
  TMField* WartDom = Query->FieldByName("WartDom");
  // WartDom becomes the range's minimum for a range, otherwise the first allowed value, or null
  // when the list has no values.
  if (P->GetTypPar())
    WartDom->SetAsInteger(P->GetWartMin());
  else if (P->GetIloscWartosci() > 0)
    WartDom->SetAsInteger(P->GetWartosc(0));
  else
    WartDom->SetNull();
}

std::unique_ptr<TDmHLVElement> TDmHLVListaParametrow::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVParametr>(Wykazy);
}

bool TDmHLVListaParametrow::UsunElement(int id) {
  UsunParametr(Wykazy->BazaDanych, id);
  return true;
}
