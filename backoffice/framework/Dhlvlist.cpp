#include "backoffice/framework/Dhlvlist.h"

#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvelem.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Clipbrd.h"

namespace {

const char* const NaglowekSchowka = "HLV7_Lista";

// Lines of a text ended by CR LF or by LF alone.
std::vector<std::string> Linie(const std::string& Tekst) {
  std::vector<std::string> L;
  std::string Biezaca;
  for (char c : Tekst) {
    if (c == '\n') {
      L.push_back(Biezaca);
      Biezaca.clear();
    } else if (c != '\r') {
      Biezaca += c;
    }
  }
  L.push_back(Biezaca);
  return L;
}

}  // namespace

TDmHLVListaElementow::TDmHLVListaElementow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                           TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Query(new TKMQuery(this)), Wykazy(wykazy) {
  Query->SetName("Query");
  Query->AutoUndo = true;
  Query->SetCachedUpdates(!bezBuforowania);
  // Elements kept by rows go with their rows.
  Query->OnDeleteData = [](TMCustomDataSet*, void* D) { delete static_cast<TDmHLVElement*>(D); };
  OpisWczytany();
}

TDmHLVListaElementow::~TDmHLVListaElementow() {
  try {
    Query->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
  ZwolnijElementBezBufora();
}

void TDmHLVListaElementow::AfterConstruction() {
  Wyczysc();
  TDmHLVWDBase::AfterConstruction();
}

// ---- hooks with a base ----

void TDmHLVListaElementow::WczytajElement(TDmHLVElement* element) {
  if (!CzyBiezaceIdPuste()) element->Wczytaj(GetBiezaceId());
}

bool TDmHLVListaElementow::ZatwierdzWybor(TFmHLVWykazElementow*, TQelSetOfCoords*) { return true; }

void TDmHLVListaElementow::PowiazZapytanie() { Wykazy->BazaDanych->PowiazQuery(Query); }

void TDmHLVListaElementow::PrzedOtwarciem(bool) {}

bool TDmHLVListaElementow::CzyPonowicOdswiezanie(bool) { return false; }

void TDmHLVListaElementow::PoOtwarciu(bool pelne) {
  if (OnZmiana) OnZmiana(this, pelne);
}

bool TDmHLVListaElementow::CzyMoznaOdswiezac() { return true; }

void TDmHLVListaElementow::SetPoleSortowania(const std::string& pole) {
  std::string t = Trim(pole);
  std::string Biezace = Trim(PoleSortowania);
  if (!t.empty() && !Biezace.empty() && AnsiUpperCase(t) == AnsiUpperCase(Biezace)) return;
  if (t.empty()) {
    PoleSortowania.clear();
    return;
  }
  if (CzyPoleSortowania(t)) PoleSortowania = t;
}

void TDmHLVListaElementow::SetSortowanieRosnace(bool rosnaco) { SortowanieRosnace = rosnaco; }

bool TDmHLVListaElementow::GetIdentyfikatory(int& sklepId, int& id) {
  sklepId = id = -1;
  if (GetPozycja() < 0) return false;
  id = GetBiezaceId();
  return id >= 0;
}

// ---- opening ----

void TDmHLVListaElementow::ZnajdzPoleKlucza() {
  std::string Nazwa;
  NazwaPolaKlucza(Nazwa);
  PoleKlucza = Query->FieldByName(Nazwa);
}

void TDmHLVListaElementow::ZwolnijElementBezBufora() {
  delete FElementBezBufora;
  FElementBezBufora = nullptr;
  FPozycjaElementuBezBufora = -1;
}

void TDmHLVListaElementow::BudujSQL() {
  if (OnBudujSQL)
    OnBudujSQL(this, Query);
  else
    ZbudujSQL();
}

void TDmHLVListaElementow::Wyczysc() {
  Query->Close();
  ZwolnijElementBezBufora();
  PowiazZapytanie();
  if (!FPolaZOpisu) {
    BudujSQL();
    if (PolaZOpisuSQL()) Wykazy->NadajPolaZOpisu(Query);
    FPolaZOpisu = true;
  }
  Query->SetOpenEmpty(true);
  PrzedOtwarciem(false);
  Query->SetMaxRows(MaksWierszy);
  Query->Open();
  ZnajdzPoleKlucza();
  CzyPonowicOdswiezanie(false);
  PoOtwarciu(false);
}

void TDmHLVListaElementow::Odswiez() {
  do {
    Query->Close();
    ZwolnijElementBezBufora();
    PowiazZapytanie();
    Query->SetOpenEmpty(false);
    BudujSQL();
    PrzedOtwarciem(true);
    Query->Open();
    ZnajdzPoleKlucza();
  } while (CzyPonowicOdswiezanie(true));
  PoOtwarciu(true);
}

// ---- positions ----

int TDmHLVListaElementow::GetPozycja() {
  if (!Query->Active() || Query->GetIsEmpty()) return -1;
  return Query->GetPosition();
}

void TDmHLVListaElementow::SetPozycja(int i) {
  if (!Query->Active() || Query->GetIsEmpty()) {
    if (i < 0) return;
    throw EHLVWDError(2003, IntToStr(i));
  }
  if (i < 0 || i >= Query->GetCount()) throw EHLVWDError(2003, IntToStr(i));
  Query->SetPosition(i);
}

int TDmHLVListaElementow::GetLiczbaElementow() { return Query->Active() ? Query->GetCount() : 0; }

bool TDmHLVListaElementow::CzyBiezaceIdPuste() {
  if (GetPozycja() < 0 || !PoleKlucza) return true;
  return PoleKlucza->GetIsNull();
}

int TDmHLVListaElementow::GetBiezaceId() { return CzyBiezaceIdPuste() ? -1 : PoleKlucza->GetAsInteger(); }

std::string TDmHLVListaElementow::GetOpisBiezacego() {
  std::string Opis;
  OpisWiersza(Opis);
  if (OnOpis) OnOpis(this, Opis);
  return Opis;
}

TDmHLVElement* TDmHLVListaElementow::GetElement() {
  const bool WWierszu = Query->CachedUpdates() && GetPozycja() >= 0;
  if (WWierszu) {
    if (void* D = Query->GetData()) return static_cast<TDmHLVElement*>(D);
  } else {
    if (FElementBezBufora && FPozycjaElementuBezBufora == GetPozycja()) return FElementBezBufora;
    ZwolnijElementBezBufora();
  }
  std::unique_ptr<TDmHLVElement> E;
  try {
    E = UtworzElement(nullptr);
    WczytajElement(E.get());
  } catch (const Exception& Blad) {
    throw EHLVWDError(2004, "", &Blad);
  } catch (...) {
    throw EHLVWDError(2004);
  }
  if (WWierszu) {
    Query->SetData(E.get());
  } else {
    FElementBezBufora = E.get();
    FPozycjaElementuBezBufora = GetPozycja();
  }
  return E.release();
}

bool CzyTenSamElement(int sklepId1, int id1, int sklepId2, int id2) {
  return id1 >= 0 && id1 == id2 && ((sklepId1 < 0 && sklepId2 < 0) || sklepId1 == sklepId2);
}

bool TDmHLVListaElementow::UstawSieNaElemencie(int id, int sklepId) {
  int s, i;
  if (GetIdentyfikatory(s, i) && CzyTenSamElement(s, i, sklepId, id)) return true;
  int Ile = GetLiczbaElementow();
  for (int r = 0; r < Ile; ++r) {
    SetPozycja(r);
    if (GetIdentyfikatory(s, i) && CzyTenSamElement(s, i, sklepId, id)) return true;
  }
  return false;
}

// ---- rows in memory ----

int TDmHLVListaElementow::DodajWiersz(int id) {
  std::unique_ptr<TDmHLVElement> E = UtworzElement(nullptr);
  E->Wczytaj(id);
  Query->Append();
  PoleKlucza->SetAsInteger(id);
  KopiujZElementu(E.get());
  return GetPozycja();
}

int TDmHLVListaElementow::DodajPustyWiersz() {
  Query->Append();
  PoleKlucza->SetNull();
  return GetPozycja();
}

void TDmHLVListaElementow::UsunWiersz() {
  if (!Query->CachedUpdates() || GetPozycja() == FPozycjaElementuBezBufora) ZwolnijElementBezBufora();
  Query->Delete();
}

// ---- identifier sets ----

int TDmHLVListaElementow::PobierzWszystkieId(TQelSetOfIntegers* ids) {
  ids->Clear();
  if (!Query->Active()) return 0;
  {
    TScrollUpdateGuard Przewijanie(Query);
    for (Query->First(); !Query->Eof(); Query->Next())
      if (!PoleKlucza->GetIsNull()) ids->Add(PoleKlucza->GetAsInteger());
  }
  return ids->GetCount();
}

std::string TekstZIdentyfikatorow(TQelSetOfIntegers* ids) {
  std::string Wynik;
  for (int i = 0; i < ids->GetCount(); ++i) {
    int v = ids->GetValues(i);
    if (v < 0) continue;
    if (!Wynik.empty()) Wynik += ';';
    Wynik += IntToStr(v);
  }
  return Wynik;
}

bool IdentyfikatoryZTekstu(TQelSetOfIntegers* ids, const std::string& tekst) {
  ids->Clear();
  std::string t = Trim(tekst);
  if (!t.empty()) {
    size_t Start = 0;
    while (true) {
      size_t Koniec = t.find(';', Start);
      std::string Pole = Trim(t.substr(Start, Koniec == std::string::npos ? std::string::npos : Koniec - Start));
      int v = StrToIntDef(Pole, -1);
      if (v >= 0) ids->Add(v);
      if (Koniec == std::string::npos) break;
      Start = Koniec + 1;
    }
  }
  return !ids->GetIsEmpty();
}

void TDmHLVListaElementow::KopiujDoSchowka(TQelSetOfIntegers* ids) {
  std::string Typ;
  NazwaTypu(Typ);
  std::string Tekst = std::string(NaglowekSchowka) + "\r\n" + Typ + "\r\n";
  for (int i = 0; i < ids->GetCount(); ++i) {
    int v = ids->GetValues(i);
    if (v >= 0) Tekst += IntToStr(v) + "\r\n";
  }
  Clipboard()->SetAsText(Tekst);
}

bool TDmHLVListaElementow::CzySchowekMaTekst() { return Clipboard()->HasFormat(CF_TEXT); }

bool TDmHLVListaElementow::WklejZeSchowka(TQelSetOfIntegers* ids, std::string& komunikat) {
  ids->Clear();
  komunikat.clear();
  if (!CzySchowekMaTekst()) {
    komunikat = "Schowek pusty lub zły format danych";
    return false;
  }
  std::vector<std::string> L = Linie(Trim(Clipboard()->AsText()));
  std::string Typ;
  NazwaTypu(Typ);
  if (L.size() < 2 || AnsiUpperCase(Trim(L[0])) != AnsiUpperCase(NaglowekSchowka)) {
    komunikat = "Zły format danych";
  } else if (AnsiUpperCase(Trim(L[1])) != AnsiUpperCase(Trim(Typ))) {
    komunikat = "Zły rodzaj danych";
  } else {
    for (size_t i = 2; i < L.size(); ++i) {
      int v = StrToIntDef(Trim(L[i]), -1);
      if (v < 0) break;
      ids->Add(v);
    }
  }
  return Trim(komunikat).empty();
}
