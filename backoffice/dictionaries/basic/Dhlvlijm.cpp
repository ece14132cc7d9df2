/*
 * Backs the units-of-measure list. It builds the select over JM in the chosen order, shows each
 * unit's precision as a quantity step, copies an edited unit back into the current row, and
 * deletes units through the database helpers. PoOtwarciu attaches the precision formatter after
 * the query opens, and the base list drives the SQL, the sort check and the element factory.
 */
#include "backoffice/dictionaries/basic/Dhlvlijm.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/basic/Fhlvwyjm.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

std::string TDmHLVListaJednostek::GetNazwa() { return Trim(Query->FieldByName("Nazwa")->GetAsString()); }

// Only the first value that OdczytajPrecyzje reads back is returned; S is dropped.
int TDmHLVListaJednostek::GetPrecyzja() {
  int M;
  char S;
  OdczytajPrecyzje(Query->FieldByName("Precyzja"), M, S);
  return M;
}

// Matches the trimmed name without regard to case and rewrites pole to the canonical spelling, so
// " nazwa " becomes "Nazwa"; any other name is refused.
bool TDmHLVListaJednostek::CzyPoleSortowania(std::string& pole) {
  for (const char* N : {"JMId", "Nazwa", "Precyzja"})
    if (AnsiUpperCase(Trim(pole)) == AnsiUpperCase(N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaJednostek::UtworzOknoWykazu(int tryb) {
  return new TFmHLVWykazJednostek(nullptr, char(tryb), this);
}

void TDmHLVListaJednostek::ZbudujSQL() {
  std::string Kierunek = SortowanieRosnace ? " asc" : " desc";
  // An unknown sort field falls back to ascending JMId, and every other order ends on JMId so that
  // equal keys keep a fixed order.
  std::string Porzadek = "order by JMId asc";
  if (PoleSortowania == "JMId")
    Porzadek = "order by JMId" + Kierunek;
  else if (PoleSortowania == "Nazwa")
    Porzadek = "order by Nazwa" + Kierunek + ", JMId asc";
  else if (PoleSortowania == "Precyzja") {
    // A precision stored empty sorts as the other engines put nulls.
    std::string Puste;
    if (Wykazy->BazaDanych->GetRodzajBazyDanych() == rbdPostgreSQL) Puste = SortowanieRosnace ? " nulls first" : " nulls last";
    Porzadek = "order by Precyzja" + Kierunek + Puste + ", Nazwa asc, JMId asc";
  }
  UstawTekstSQL(Query, LinieSQL({"select JMId, Nazwa, Precyzja", "from JM", Porzadek}));
}

void TDmHLVListaJednostek::PoOtwarciu(bool pelne) {
  using namespace std::placeholders;
  // The handler is set only when the field has none yet, so a reopen keeps the one already bound.
  if (TMField* P = Query->FindField("Precyzja"); P && !P->OnGetText)
    P->OnGetText = std::bind(&TDmHLVListaJednostek::QueryFieldsPrecyzjaGetText, this, _1, _2, _3);
  TDmHLVListaElementow::PoOtwarciu(pelne);
}

void TDmHLVListaJednostek::QueryFieldsPrecyzjaGetText(TMField* pole, std::string& tekst, bool) {
  int M;
  char S;
  OdczytajPrecyzje(pole, M, S);
  // S takes precedence over M: S=2 gives 0.25 whatever M is, and M=2 with S=0 gives 0.01; any pair
  // matching none of these cases gives 1.
  double Krok = S == 2 ? 0.25 : S == 1 ? 0.5 : M == 1 ? 0.1 : M == 2 ? 0.01 : M == 3 ? 0.001 : 1;
  tekst = TfTools(Krok).ToString(3, 3);
}

void TDmHLVListaJednostek::OpisWiersza(std::string& opis) { opis = GetNazwa(); }

void TDmHLVListaJednostek::KopiujZElementu(TDmHLVElement* element) {
  auto* J = static_cast<TDmHLVJednostka*>(element);
  Query->FieldByName("Nazwa")->SetAsString(J->GetNazwa());
  TMField* Zrodlo = J->Query->FieldByName("Precyzja");
  TMField* Cel = Query->FieldByName("Precyzja");
  // A null precision stays null instead of becoming 0.
  if (Zrodlo->GetIsNull())
    Cel->SetNull();
  else
    Cel->SetAsInteger(Zrodlo->GetAsInteger());
}

std::unique_ptr<TDmHLVElement> TDmHLVListaJednostek::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVJednostka>(Wykazy);
}

bool TDmHLVListaJednostek::UsunElement(int id) {
  UsunJednostke(Wykazy->BazaDanych, id);
  return true;
}
