/*
 * Lists price-schedule entries from HarmWpis for the sale side or the purchase side, and edits
 * them through TDmHLVHarmWpis. ZbudujSQL builds the whole statement from the side, the status
 * filter, an optional product filter and a sort field whose canonical spelling comes from
 * CzyPoleSortowania. After the query opens, PoOtwarciu hooks display text onto the type, status
 * and validity-date fields. KopiujZElementu writes an edited entry back into the current row, and
 * UtworzElement creates new entries either from a template or from side defaults.
 */
#include "backoffice/documents/Dhlvlihw.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Fhlvwyhw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

// The comparison is on trimmed, upper-cased text, so " nazwa " is accepted and rewritten to
// "Nazwa"; ZbudujSQL later compares names exactly, and this rewrite is what lets them match.
bool TDmHLVListaHarmWpisow::CzyPoleSortowania(std::string& pole) {
  for (const char* N : {"HarmId", "HarmTyp", "Nazwa", "Uwzgledniony", "Aktywny", "WaznyOd", "WaznyDo"})
    if (AnsiUpperCase(Trim(pole)) == AnsiUpperCase(N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaHarmWpisow::UtworzOknoWykazu(int tryb) {
  // The mode is narrowed to char for the window; the window gets no owner and works on this list.
  return new TFmHLVWykazHarmWpisow(nullptr, static_cast<char>(tryb), this);
}

void TDmHLVListaHarmWpisow::ZbudujSQL() {
  std::string S = LinieSQL({"select HarmId, HarmTyp, Nazwa, Aktywny, Uwzgledniony, Opcje, CentrHarmId, WaznyOd, WaznyDo",
                            "from HarmWpis",
                            CenySprzedazy ? "where HarmTyp in (0, 1)" : "where HarmTyp in (2, 3)"});
  // A FiltrStatusu value outside 0 to 4 adds no condition.
  switch (FiltrStatusu) {
    case 0: S += "\r\nand   ((Uwzgledniony = 0 and Aktywny <> 0) or\r\n       (Uwzgledniony = 1))"; break;
    case 1: S += "\r\nand   Uwzgledniony = 0 and Aktywny <> 0"; break;
    case 2: S += "\r\nand   Uwzgledniony = 1"; break;
    case 3: S += "\r\nand   Uwzgledniony = 2 and Aktywny <> 0"; break;
    case 4: S += "\r\nand   Aktywny = 0"; break;
    default: break;
  }
  // Only entries that have a price row in HarmCeny for the product pass this filter.
  if (FiltrTowId >= 0) S += "\r\nand   HarmId in (select HarmId from HarmCeny where TowId = " + IntToStr(FiltrTowId) + ")";
  std::string Kierunek = SortowanieRosnace ? " asc" : " desc";
  bool DrugiKlucz = false;
  // Sorting by a non-key column adds HarmId ascending as a tie-break: Nazwa descending gives order
  // by Nazwa desc, HarmId asc. Any other field, HarmId included, sorts by HarmId alone in the
  // chosen direction.
  for (const char* N : {"HarmTyp", "Nazwa", "Uwzgledniony", "Aktywny", "WaznyOd", "WaznyDo"})
    if (PoleSortowania == N) DrugiKlucz = true;
  S += DrugiKlucz ? "\r\norder by " + PoleSortowania + Kierunek + ", HarmId asc" : "\r\norder by HarmId" + Kierunek;
  UstawTekstSQL(Query, S);
}

void TDmHLVListaHarmWpisow::PoOtwarciu(bool pelne) {
  using namespace std::placeholders;
  auto Podepnij = [&](const char* Nazwa, void (TDmHLVListaHarmWpisow::*Obsluga)(TMField*, std::string&, bool)) {
    // A handler already set on a field is kept, and fields missing from the query are skipped.
    if (TMField* P = Query->FindField(Nazwa); P && !P->OnGetText) P->OnGetText = std::bind(Obsluga, this, _1, _2, _3);
  };
  Podepnij("HarmTyp", &TDmHLVListaHarmWpisow::QueryFieldsHarmTypGetText);
  Podepnij("Uwzgledniony", &TDmHLVListaHarmWpisow::QueryFieldsUwzglednionyGetText);
  Podepnij("WaznyOd", &TDmHLVListaHarmWpisow::QueryFieldsDataCzasGetText);
  Podepnij("WaznyDo", &TDmHLVListaHarmWpisow::QueryFieldsDataCzasGetText);
  // The base opening runs after the handlers are in place.
  TDmHLVListaElementow::PoOtwarciu(pelne);
}

void TDmHLVListaHarmWpisow::QueryFieldsHarmTypGetText(TMField* pole, std::string& tekst, bool) {
  tekst = pole->GetIsNull() ? "" : NazwaTypuWpisuHarmonogramu(pole->GetAsInteger());
}

void TDmHLVListaHarmWpisow::QueryFieldsUwzglednionyGetText(TMField* pole, std::string& tekst, bool) {
  tekst.clear();
  int NrSklepu = 0, IleSklepow = 0;
  // Entries with a CentrHarmId get a [C] prefix only while the store is in a network. The id is
  // read from the query's current row, not from pole.
  if (Wykazy->CzySklepWSieci(NrSklepu, IleSklepow, false) && !Query->FieldByName("CentrHarmId")->GetIsNull())
    tekst = "[C] ";
  if (!pole->GetIsNull()) tekst += NazwaStatusuWpisuHarmonogramu(pole->GetAsInteger());
}

void TDmHLVListaHarmWpisow::QueryFieldsDataCzasGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) {
    tekst.clear();
    return;
  }
  TdtTools D(pole->GetAsDateTime());
  // Shows a date with a four-digit year plus hours and minutes; a null value gives empty text.
  tekst = D.ToString(fmt4YDate) + " " + D.ToString(fmtTimeHM);
}

void TDmHLVListaHarmWpisow::OpisWiersza(std::string& opis) { opis = Trim(Query->FieldByName("Nazwa")->GetAsString()); }

void TDmHLVListaHarmWpisow::KopiujZElementu(TDmHLVElement* element) {
  auto* H = static_cast<TDmHLVHarmWpis*>(element);
  // Options are normalized before being copied unchanged from the entry's own query field.
  H->NormalizujOpcje();
  Query->FieldByName("HarmTyp")->SetAsInteger(H->GetHarmTyp());
  Query->FieldByName("Nazwa")->SetAsString(H->GetNazwa());
  Query->FieldByName("Aktywny")->SetAsInteger(H->GetAktywny() ? 1 : 0);
  Query->FieldByName("Uwzgledniony")->SetAsInteger(H->GetUwzgledniony());
  Query->FieldByName("Opcje")->SetAsString(H->Query->FieldByName("Opcje")->GetAsString());
  TMField* C = Query->FieldByName("CentrHarmId");
  // A negative central id is stored as null, which QueryFieldsUwzglednionyGetText reads as having
  // no central entry.
  if (H->GetCentrHarmId() < 0)
    C->SetNull();
  else
    C->SetAsInteger(H->GetCentrHarmId());
  Query->FieldByName("WaznyOd")->SetAsDateTime(H->GetWaznyOd());
  Query->FieldByName("WaznyDo")->SetAsDateTime(H->GetWaznyDo());
}

std::unique_ptr<TDmHLVElement> TDmHLVListaHarmWpisow::UtworzElement(TDmHLVElement* wzor) {
  auto H = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(Wykazy);
  // A template of another class is ignored. On the purchase side the new entry then starts at type
  // 2, so it falls within that side's own filter.
  if (auto* Z = dynamic_cast<TDmHLVHarmWpis*>(wzor))
    H->KopiujZ(Z);
  else if (!CenySprzedazy)
    H->SetHarmTyp(2);
  return H;
}

bool TDmHLVListaHarmWpisow::UsunElement(int id) {
  // Both this and PrzywrocElement report success once the entry's static call returns.
  TDmHLVHarmWpis::UsunWpis(Wykazy->BazaDanych, id);
  return true;
}

bool TDmHLVListaHarmWpisow::PrzywrocElement(int id) {
  TDmHLVHarmWpis::PrzywrocWpis(Wykazy->BazaDanych, id);
  return true;
}
