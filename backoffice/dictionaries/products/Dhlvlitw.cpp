/*
 * Implements the product list. The constructor declares the query fields with their display
 * handlers and reads price-related system parameters, which PoOtwarciu reads again on every open
 * along with cached field pointers. ZbudujSQL does not write SQL: it fills the FWarunki conditions
 * record (assortments, kinds, categories, supplier, group exclusions, sort order) and hands it to
 * the query through the Data of the single ":Warunki" parameter. Sort fields are resolved by
 * CzyPoleSortowaniaTowarow against the user's rights 13 and 26. Several lookups (shop blocks,
 * print profiles, column parameters, supplier products) are loaded lazily and kept on the object.
 */
#include "backoffice/dictionaries/products/Dhlvlitw.h"

#include <algorithm>
#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvpoce.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Mxdata.h"
#include "library/data/Qelparam.h"
#include "platform/rtl/SysUtils.h"

// Returns a new, caller-owned set of profile names on each call; PobierzProfilePrtMag keeps one of
// them for the lifetime of the list.
std::unique_ptr<THLVNazwyProfiliPrtMag> HLVNazwyProfiliPrtMag(TDmHLVWDWykazy* wykazy) {
  return HLVUsluga<THLVUslugiDokumentowWykazuTowarow>().WczytajNazwyProfiliPrtMag(wykazy);
}

namespace {

// Bit numbers tested in the user's rights set: 13 unlocks purchase-price-derived columns, 26
// unlocks stock quantities.
constexpr int PrawoCenZakupu = 13;
constexpr int PrawoStanow = 26;

}  // namespace

// Matching trims and ignores case; on success nazwa is rewritten to the table's spelling. Rows
// tied to a right are skipped when that right is missing, so a hidden column is reported as not
// sortable. Example: " marza " with prawo13 true gives nazwa "Marza", sposob sstMarza and true;
// with prawo13 false it gives false and sstTowId.
bool CzyPoleSortowaniaTowarow(std::string& nazwa, THLVSposobSortowaniaTowarow& sposob, bool prawo13, bool prawo26,
                              bool wszystkieCenyOdZakupu, bool cenyBrutto) {
  struct TPole {
    const char* Nazwa;
    int Prawo;  // 0: none
    THLVSposobSortowaniaTowarow Sposob, SposobZakupu;
  };
  // H selects the purchase-based sort variant for each row; B makes the four sale prices sort by
  // their gross value in both variants.
  const auto H = wszystkieCenyOdZakupu;
  const auto B = cenyBrutto;
  const TPole Pola[] = {
      {"TowId", 0, sstTowId, sstTowId},
      {"Nazwa", 0, sstNazwa, sstNazwa},
      {"ArtNazwa", 0, sstArtNazwa, sstArtNazwa},
      {"Skrot", 0, sstSkrot, sstSkrot},
      {"Kod", 0, sstKod, sstKod},
      {"ObslugaPartii", 0, sstObslugaPartii, sstObslugaPartii},
      {"Indeks1", 0, sstIndeks1, sstIndeks1},
      {"Indeks2", 0, sstIndeks2, sstIndeks2},
      {"CKU", 0, sstCKU, sstCKU},
      {"Opis1", 0, sstOpis1, sstOpis1},
      {"Opis2", 0, sstOpis2, sstOpis2},
      {"Opis3", 0, sstOpis3, sstOpis3},
      {"Opis4", 0, sstOpis4, sstOpis4},
      {"NazwaProducenta", 0, sstNazwaProducenta, sstNazwaProducenta},
      {"Marza", 13, sstMarza, sstMarza},
      {"MarzaEf", 13, sstMarzaEf, sstMarzaEf},
      {"HurtRabat", 13, sstHurtRabat, sstHurtRabatZakup},
      {"HurtRabatEf", 13, sstHurtRabatEf, sstHurtRabatEfZakup},
      {"NocNarzut", 13, sstNocNarzut, sstNocNarzutZakup},
      {"NocNarzutEf", 13, sstNocNarzutEf, sstNocNarzutEfZakup},
      {"CenaEw", 13, sstCenaEw, sstCenaEw},
      {"CenaDet", 0, B ? sstCenaDetBrutto : sstCenaDet, B ? sstCenaDetBrutto : sstCenaDet},
      {"CenaHurt", 0, B ? sstCenaHurtBrutto : sstCenaHurt, B ? sstCenaHurtBrutto : sstCenaHurt},
      {"CenaNoc", 0, B ? sstCenaNocBrutto : sstCenaNoc, B ? sstCenaNocBrutto : sstCenaNoc},
      {"CenaDod", 0, B ? sstCenaDodBrutto : sstCenaDod, B ? sstCenaDodBrutto : sstCenaDod},
      {"Stawka", 0, sstStawka, sstStawka},
      {"Zmiana", 0, sstZmiana, sstZmiana},
      {"Ilosc", 26, sstIlosc, sstIlosc},
      {"IloscZBlokada", 26, sstIloscZBlokada, sstIloscZBlokada},
      {"MinRabatZReki", 0, sstMinRabatZReki, sstMinRabatZReki},
      {"MaxRabatZReki", 0, sstMaxRabatZReki, sstMaxRabatZReki},
      {"JM", 0, sstJM, sstJM},
      {"Asortyment", 0, sstAsortyment, sstAsortyment},
      {"Kategoria", 0, sstKategoria, sstKategoria},
      {"PoziomCen", 0, sstPoziomCen, sstPoziomCen},
      {"WartParam1", 0, sstWartParam1, sstWartParam1},
      {"WartParam2", 0, sstWartParam2, sstWartParam2},
      {"WartParam3", 0, sstWartParam3, sstWartParam3},
      {"WartParam4", 0, sstWartParam4, sstWartParam4},
      {"WartParam5", 0, sstWartParam5, sstWartParam5},
      {"NrDrukarki", 0, sstNrDrukarki, sstNrDrukarki},
      {"UkrycNaKasie", 0, sstUkrycNaKasie, sstUkrycNaKasie},
      {"DodRabatNaKasach", 0, sstDodRabatNaKasach, sstDodRabatNaKasach},
  };
  const std::string Szukana = AnsiUpperCase(Trim(nazwa));
  for (const TPole& P : Pola) {
    if (P.Prawo == PrawoCenZakupu && !prawo13) continue;
    if (P.Prawo == PrawoStanow && !prawo26) continue;
    if (Szukana != AnsiUpperCase(P.Nazwa)) continue;
    nazwa = P.Nazwa;
    sposob = H ? P.SposobZakupu : P.Sposob;
    return true;
  }
  // An unknown field still leaves a usable order, so SortowanieBiezace always gets a valid value.
  sposob = sstTowId;
  return false;
}

TDmHLVListaTowarow::TDmHLVListaTowarow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                       TDmHLVWDWykazy* wykazy)
    : TDmHLVListaElementow(klucz, owner, bezBuforowania, wykazy) {
  // The group exists before any open because ZbudujSQL calls it unconditionally.
  FGrupa = TDmHLVWDBase::Utworz<TDmHLVGrupa>(wykazy);
  ZadeklarujPola();
  WczytajParametrySystemowe();
}

// The owned group, profile names and the five column parameters are released here, before the base
// class is torn down.
TDmHLVListaTowarow::~TDmHLVListaTowarow() {
  FGrupa.reset();
  FProfilePrtMag.reset();
  for (auto& P : FParametry) P.reset();
}

void TDmHLVListaTowarow::WczytajParametrySystemowe() {
  // Reads configuration parameters 0 to 4 as integers; 0 and 4 are used as flags, 1 to 3 as
  // numbers.
  auto P = [this](short n) { return Wykazy->ParametrKonfiguracji(n, true)->GetAsInteger(); };
  FCenyBrutto = P(0) != 0;
  FRachunekMarzy = P(1);
  FRachunekRabatu = P(2);
  FRachunekNarzutu = P(3);
  FWszystkieCenyOdZakupu = P(4) != 0;
}

void TDmHLVListaTowarow::ZadeklarujPola() {
  using THandler = void (TDmHLVListaTowarow::*)(TMField*, std::string&, bool);
  const TMFieldType S = mftString, I = mftInteger, E = mftExtended, D = mftDateTime;
  struct TPole {
    const char* Nazwa;
    TMFieldType Typ;
    THandler Tekst;
  };
  using L = TDmHLVListaTowarow;
  const TPole Pola[] = {
      {"TowId", I, nullptr},
      {"AsId", I, nullptr},
      {"JMId", I, nullptr},
      {"KatId", I, nullptr},
      {"Nazwa", S, nullptr},
      {"Kod", S, nullptr},
      {"KtoryKod", I, nullptr},
      {"TypTowaru", I, nullptr},
      {"SledzPartii", I, nullptr},
      {"ObslugaPartii", I, &L::QueryFieldsObslugaPartiiGetText},
      {"Stawka", I, &L::QueryFieldsStawkaGetText},
      {"Aktywny", I, nullptr},
      {"CenaEw", E, &L::QueryFieldsCenaEwGetText},
      {"CenaDet", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"CenaHurt", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"CenaNoc", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"CenaDod", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"Marza", E, &L::QueryFieldsMarzaGetText},
      {"OpcjaMarzy", I, nullptr},
      {"MarzaEf", E, &L::QueryFieldsMarzaEfGetText},
      {"HurtRabat", E, &L::QueryFieldsHurtRabatGetText},
      {"OpcjaRabatu", I, nullptr},
      {"HurtRabatEf", E, &L::QueryFieldsHurtRabatEfGetText},
      {"NocNarzut", E, &L::QueryFieldsNocNarzutGetText},
      {"OpcjaNarzutu", I, nullptr},
      {"NocNarzutEf", E, &L::QueryFieldsNocNarzutEfGetText},
      {"Zmiana", D, &L::QueryFieldsZmianaGetText},
      {"Ilosc", E, &L::QueryFieldsIloscGetText},
      {"IloscZBlokada", E, &L::QueryFieldsIloscGetText},
      {"JM", S, &L::QueryFieldsJMGetText},
      {"Precyzja", I, nullptr},
      {"PoziomCen", I, &L::QueryFieldsPoziomCenGetText},
      {"StareCeny", S, nullptr},
      {"WartParam1", I, &L::QueryFieldsWartParamGetText},
      {"WartParam2", I, &L::QueryFieldsWartParamGetText},
      {"WartParam3", I, &L::QueryFieldsWartParamGetText},
      {"WartParam4", I, &L::QueryFieldsWartParamGetText},
      {"WartParam5", I, &L::QueryFieldsWartParamGetText},
      {"MinRabatZReki", E, &L::QueryFieldsRabatZRekiGetText},
      {"MaxRabatZReki", E, &L::QueryFieldsRabatZRekiGetText},
      {"UkrycNaKasie", I, &L::QueryFieldsUkrycNaKasieGetText},
      {"DodRabatNaKasach", E, &L::QueryFieldsDodRabatNaKasachGetText},
  };
  for (const TPole& P : Pola) {
    TMField* F = Query->Fields()->Add();
    F->SetName(P.Nazwa);
    F->SetType(P.Typ);
    // The handler pointer is captured by value because the table row goes out of scope when this
    // method returns.
    if (P.Tekst != nullptr)
      F->OnGetText = [this, H = P.Tekst](TMField* Pole, std::string& Tekst, bool Wyswietlany) {
        (this->*H)(Pole, Tekst, Wyswietlany);
      };
  }
}

// ---- accessors

char TDmHLVListaTowarow::PobierzTrybListy() const {
  // Modes 5 and 6 only apply when all prices derive from purchase; otherwise the list falls back
  // to mode 0, so ZbudujSQL then loads no price changes for them.
  if ((FTrybListy == 5 || FTrybListy == 6) && !FWszystkieCenyOdZakupu) return 0;
  return FTrybListy;
}

void TDmHLVListaTowarow::UstawDostawce(int kontrId) {
  FDostawca = kontrId;
  // Clearing the loaded kind forces ZbudujSQL to load the new supplier's products even inside the
  // three-minute reuse window.
  FRodzajDostawcyWczytany = 0;
}

int TDmHLVListaTowarow::PobierzArtykul() {
  // Configuration parameter 59 switches the article filter on; -1 means no article filter, both
  // here and in UtworzElement.
  return Wykazy->ParametrKonfiguracji(59, true)->GetAsInteger() != 0 ? FArtId : -1;
}

bool TDmHLVListaTowarow::CzySklepLubCentrala() {
  // Nr and Ile are only output slots for the network checks; their values are not used.
  int Nr = 0, Ile = 0;
  return Wykazy->CzySklepWSieci(Nr, Ile, false) || Wykazy->CzyCentralaSieci(Ile, false);
}

bool TDmHLVListaTowarow::CzyTylkoCentralne() { return CzySklepLubCentrala() && FTylkoCentralne; }

std::string TDmHLVListaTowarow::PobierzSpecjalneBlokadyWSklepie() {
  // Computed once per list object; only a shop in a network loads the head office's blocks, any
  // other site keeps an empty string.
  if (!FSpecjalneBlokadyWczytane) {
    FSpecjalneBlokadyWczytane = true;
    FSpecjalneBlokady.clear();
    int Nr = 0, Ile = 0;
    if (Wykazy->CzySklepWSieci(Nr, Ile, false)) {
      THLVPoleceniaCentraliDlaSklepu Polecenia(Wykazy);
      Polecenia.Wczytaj();
      FSpecjalneBlokady = Polecenia.SpecjalneBlokadyWSklepie;
    }
  }
  return FSpecjalneBlokady;
}

THLVNazwyProfiliPrtMag* TDmHLVListaTowarow::PobierzProfilePrtMag() {
  if (!FProfilePrtMag) FProfilePrtMag = HLVNazwyProfiliPrtMag(Wykazy);
  return FProfilePrtMag.get();
}

// A null window clears both the pointer and the callback; any other pointer must be a
// TFmHLVProgress, since the callback casts it back to that type.
void TDmHLVListaTowarow::UstawOknoPostepu(void* okno) {
  if (okno == nullptr) {
    FWarunki.OnPostep = nullptr;
    FWarunki.OknoPostepu = nullptr;
    return;
  }
  FWarunki.OknoPostepu = okno;
  FWarunki.OnPostep = [](void* Okno, int, const std::string& Tekst) {
    UstawProgressTekst3(static_cast<TFmHLVProgress*>(Okno), Tekst);
  };
}

void TDmHLVListaTowarow::WlaczFiltrRodzajowTowarow(bool wlacz) {
  // Only when switching from off to on do all seven kind flags take the value of type bit 0;
  // switching on again while already on keeps the user's choices.
  if (wlacz && !FFiltrRodzajow) {
    const bool Towary = FTypyTowarow.test(0);
    FRodzajZwykle = FRodzajPrasa = FRodzajPaliwa = FRodzajKartony = FRodzajWiniety = FRodzajZestawy =
        FRodzajReceptury = Towary;
  }
  FFiltrRodzajow = wlacz;
}

short TDmHLVListaTowarow::PobierzStawkeVat() {
  // Clamping keeps any stored rate within short range before the narrowing cast.
  return static_cast<short>(std::clamp(Query->FieldByName("Stawka")->GetAsInteger(), -1, 10000));
}

int TDmHLVListaTowarow::PobierzTypTowaru() { return Query->FieldByName("TypTowaru")->GetAsInteger(); }

bool TDmHLVListaTowarow::CzyWysylanyNaKasy() { return Query->FieldByName("PoziomCen")->GetAsInteger() == 0; }

void TDmHLVListaTowarow::DlaKazdegoId(const std::function<void(int id)>& f) {
  if (!Query->Active() || Query->GetIsEmpty()) return;
  auto* Wynik = dynamic_cast<THLVWynikListyTowarow*>(Query->ResultSet());
  // The fast path walks the result set directly, but only when nothing is pending and its row
  // count matches the list; otherwise each row is visited by moving the current position, which
  // leaves it on the last row.
  if (Wynik != nullptr && !Query->GetUpdatesPending() && Wynik->GetCount() == GetLiczbaElementow()) {
    Wynik->DlaKazdegoTowId(f);
    return;
  }
  for (int i = 0; i < GetLiczbaElementow(); ++i) {
    SetPozycja(i);
    f(GetBiezaceId());
  }
}

bool TDmHLVListaTowarow::CzyCenyPromocyjne() {
  if (!Query->Active() || Query->GetIsEmpty()) return false;
  THLVTowStareCeny Ceny;
  // A row counts as promotional when its StareCeny string decodes into old prices.
  return Ceny.Dekoduj(Query->FieldByName("StareCeny")->GetAsString());
}

THLVSposobSortowaniaTowarow TDmHLVListaTowarow::SortowanieBiezace() {
  std::string Pole = PoleSortowania;
  THLVSposobSortowaniaTowarow Sposob = sstTowId;
  const auto& U = Wykazy->BazaDanych->GetUprawnienia();
  // The boolean result is ignored: an unknown sort field simply yields sstTowId.
  CzyPoleSortowaniaTowarow(Pole, Sposob, U.test(PrawoCenZakupu), U.test(PrawoStanow), FWszystkieCenyOdZakupu,
                           FCenyBrutto);
  return Sposob;
}

bool TDmHLVListaTowarow::CzyPoleSortowania(std::string& nazwa) {
  THLVSposobSortowaniaTowarow Sposob = sstTowId;
  const auto& U = Wykazy->BazaDanych->GetUprawnienia();
  return CzyPoleSortowaniaTowarow(nazwa, Sposob, U.test(PrawoCenZakupu), U.test(PrawoStanow),
                                  FWszystkieCenyOdZakupu, FCenyBrutto);
}

TDmHLVParametr* TDmHLVListaTowarow::PobierzParametrKolumny(int i) {
  // Columns are numbered 0 to 4, matching the five cached FParametry slots.
  if (i < 0 || i > 4) return nullptr;
  THLVBuforTowarow* Bufor = Wykazy->BuforTowarow.Utworzony();
  const int ParId = Bufor->WartosciKtoregoParametru(i);
  if (ParId < 0) {
    FParametry[i].reset();
    return nullptr;
  }
  // The loaded parameter is reused while the buffer still names the same id; otherwise the slot is
  // reloaded in place.
  if (FParametry[i] && FParametry[i]->GetId() == ParId) return FParametry[i].get();
  if (!FParametry[i]) FParametry[i] = TDmHLVWDBase::Utworz<TDmHLVParametr>(Wykazy);
  try {
    FParametry[i]->Wczytaj(ParId);
  } catch (const EHLVWDError& E) {
    // Error 2001 is treated as a missing parameter; any other error propagates unchanged.
    if (E.Code != 2001) throw;
    // The parameter is gone: the column stays empty from now on.
    Bufor->ZmienWartosciKtoregoParametru(i, -1);
    FParametry[i].reset();
    return nullptr;
  }
  return FParametry[i].get();
}

// ---- list base

TFmHLVWykazElementow* TDmHLVListaTowarow::UtworzOknoWykazu(int tryb) {
  // Window kind 2 opens the comparison of shop groups instead of the plain product list window.
  if (FRodzajOkna == 2) return HLVUsluga<THLVUslugiSklepowWykazuTowarow>().WykazPorownaniaGrupSklepow(this, tryb);
  return new TFmHLVWykazTowarow(nullptr, tryb, this);
}

// The product buffer linked here is the same one PobierzParametrKolumny asks which parameter each
// column shows.
void TDmHLVListaTowarow::PowiazZapytanie() { Query->SetLink(Wykazy->BuforTowarow.Utworzony()); }

void TDmHLVListaTowarow::OpisWiersza(std::string& opis) { opis = Trim(Query->FieldByName("Nazwa")->GetAsString()); }

void TDmHLVListaTowarow::KopiujZElementu(TDmHLVElement* element) {
  // The element must be a TDmHLVTowar because of the static cast; only ids, name, code, kind,
  // batches, VAT rate, active flag and the five prices are copied into the row.
  auto* T = static_cast<TDmHLVTowar*>(element);
  auto Liczba = [&](const char* N, int v) { Query->FieldByName(N)->SetAsInteger(v); };
  Liczba("AsId", T->GetAsId());
  Liczba("JMId", T->GetJMId());
  Liczba("KatId", T->GetKatId());
  Query->FieldByName("Nazwa")->SetAsString(T->GetNazwa());
  Query->FieldByName("Kod")->SetAsString(T->GetKod());
  Liczba("ObslugaPartii", T->GetObslugaPartii());
  Liczba("TypTowaru", T->GetTypTowaru());
  Liczba("Stawka", T->GetStawka());
  Liczba("Aktywny", T->GetAktywny() ? 1 : 0);
  Query->FieldByName("CenaEw")->SetAsExtended(T->GetCenaEw());
  Query->FieldByName("CenaDet")->SetAsExtended(T->GetCenaDet());
  Query->FieldByName("CenaHurt")->SetAsExtended(T->GetCenaHurt());
  Query->FieldByName("CenaNoc")->SetAsExtended(T->GetCenaNoc());
  Query->FieldByName("CenaDod")->SetAsExtended(T->GetCenaDod());
}

void TDmHLVListaTowarow::PoOtwarciu(bool pelne) {
  TDmHLVListaElementow::PoOtwarciu(pelne);
  // Column parameters are dropped because the reopened data may show other parameters; they reload
  // lazily.
  for (auto& P : FParametry) P.reset();
  // The saved position is restored only on a full open and only when ZbudujSQL did not reset it to
  // -1.
  if (pelne && FWarunki.PozycjaBiezacego >= 0) SetPozycja(FWarunki.PozycjaBiezacego);
  // Field pointers are cached after every open since reopening may replace the field objects.
  auto P = [this](const char* N) { return Query->FieldByName(N); };
  FPolePrecyzja = P("Precyzja");
  FPoleTypTowaru = P("TypTowaru");
  FPoleOpcjaMarzy = P("OpcjaMarzy");
  FPoleOpcjaRabatu = P("OpcjaRabatu");
  FPoleOpcjaNarzutu = P("OpcjaNarzutu");
  FPolePoziomCen = P("PoziomCen");
  FPoleStareCeny = P("StareCeny");
  FPoleStawka = P("Stawka");
  FPoleCenaEw = P("CenaEw");
  FPoleCenaDet = P("CenaDet");
  FPoleCenaHurt = P("CenaHurt");
  FPoleCenaNoc = P("CenaNoc");
  FPoleArtId = Query->FindField("ArtId");
  FPoleArtNazwa = Query->FindField("ArtNazwa");
  WczytajParametrySystemowe();
}

// With a product template the new product copies most attributes, but not the code, and gets an
// empty short name and margin not taken from the assortment. Without one it starts in the list's
// assortment and article when those filters are set.
std::unique_ptr<TDmHLVElement> TDmHLVListaTowarow::UtworzElement(TDmHLVElement* wzor) {
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
  if (auto* W = dynamic_cast<TDmHLVTowar*>(wzor)) {
    T->MarzaZAsortymentu = false;
    T->SetAsId(W->GetAsId());
    T->SetArtId(W->GetArtId());
    T->SetJMId(W->GetJMId());
    T->SetKatId(W->GetKatId());
    T->SetProducent(W->GetProducent());
    T->SetNazwa(W->GetNazwa());
    T->SetSkrot("");
    T->SetTypTowaru(W->GetTypTowaru());
    T->SetSledzPartii(W->GetSledzPartii());
    T->SetIndeks1(W->GetIndeks1());
    T->SetIndeks2(W->GetIndeks2());
    T->SetOpis1(W->GetOpis1());
    T->SetOpis2(W->GetOpis2());
    T->SetOpis3(W->GetOpis3());
    T->SetOpis4(W->GetOpis4());
    T->SetTermWazn(W->GetTermWazn());
    T->SetMarza(W->GetMarza());
    // CenySpOdCenyZak is read on the new product: when sale prices derive from purchase, the
    // wholesale and night margins are copied, otherwise the rebate and markup are.
    if (T->CenySpOdCenyZak) {
      T->SetMarzaHurt(W->GetMarzaHurt());
      T->SetMarzaNoc(W->GetMarzaNoc());
    } else {
      T->SetHurtRabat(W->GetHurtRabat());
      T->SetNocNarzut(W->GetNocNarzut());
    }
    T->SetCenaEw(W->GetCenaEw());
    T->SetCenaDet(W->GetCenaDet());
    T->SetCenaHurt(W->GetCenaHurt());
    T->SetCenaNoc(W->GetCenaNoc());
    T->SetCenaDod(W->GetCenaDod());
    T->SetCenaOtwarta(W->GetCenaOtwarta());
    T->SetStawka(W->GetStawka());
    T->SetIleWZgrzewce(W->GetIleWZgrzewce());
    T->SetOpakId(W->GetOpakId());
    T->SetIleWOpak(W->GetIleWOpak());
    T->SetTandem(W->GetTandem());
    T->SetIleWCalosci(W->GetIleWCalosci());
    T->SetWaga(W->GetWaga());
    T->SetSzerokosc(W->GetSzerokosc());
    T->SetWysokosc(W->GetWysokosc());
    T->SetGlebokosc(W->GetGlebokosc());
    T->SetSkladowanie(W->GetSkladowanie());
    T->SetIleNaPalecie(W->GetIleNaPalecie());
    // Parameter values are copied one id at a time from the set of parameters the template has a
    // value for.
    TQelSetOfIntegers Parametry(100);
    W->SpiszParametryZWartoscia(&Parametry);
    for (int i = 0; i < Parametry.GetCount(); ++i) {
      const int ParId = Parametry.GetValues(i);
      T->SetWartoscParametru(ParId, W->GetWartoscParametru(ParId));
    }
  } else {
    // A negative FAsId means the list shows all assortments, so none is preset.
    if (FAsId >= 0) T->SetAsId(FAsId);
    if (PobierzArtykul() >= 0) T->SetArtId(PobierzArtykul());
  }
  return T;
}

bool TDmHLVListaTowarow::UsunElement(int id) {
  // Reports success once UsunTowar returns, without checking anything else itself.
  UsunTowar(Wykazy, id);
  return true;
}

bool TDmHLVListaTowarow::PrzywrocElement(int id) {
  // Restoring is refused up front when CzyMoznaPrzywrocicTowar says no, so PrzywrocTowar is never
  // called in that case.
  if (!CzyMoznaPrzywrocicTowar(Wykazy, id)) return false;
  PrzywrocTowar(Wykazy, id);
  return true;
}

// ---- the conditions record

void TDmHLVListaTowarow::ZbudujSQL() {
  // The SQL text is only the parameter placeholder; every condition travels as the FWarunki record
  // attached to that parameter's Data.
  Query->GetSQL()->SetText(":Warunki");
  Query->ParamByName("Warunki")->Data = &FWarunki;
  THLVWarunkiWynikuListyTowarow& W = FWarunki;
  THLVFiltrWynikuListyTowarow& F = W.Filtr;
  W.Kolumny = FZbiorKolumn;

  F.Asortymenty.Clear();
  // With no assortment chosen, only the allowed set filters, if there is one. Otherwise the chosen
  // assortment, alone or with its subassortments, is intersected with the allowed set. Example:
  // FAsId 5 with subassortments {5,7,9} and allowed {5,9} gives {5,9}; an empty intersection still
  // filters and keeps nothing.
  if (FAsId < 0) {
    F.FiltrujAsortymenty = FDozwoloneAsortymenty != nullptr;
    if (FDozwoloneAsortymenty != nullptr) F.Asortymenty.CopySet(*FDozwoloneAsortymenty);
  } else {
    F.FiltrujAsortymenty = true;
    TQelSetOfIntegers Kandydaci(100);
    if (FBezPodasortymentow)
      Kandydaci.Add(FAsId);
    else
      PobierzPodasortymenty(Wykazy, Kandydaci, FAsId, true);
    for (int i = 0; i < Kandydaci.GetCount(); ++i) {
      const int As = Kandydaci.GetValues(i);
      if (FDozwoloneAsortymenty == nullptr || FDozwoloneAsortymenty->Contains(As)) F.Asortymenty.Add(As);
    }
  }
  F.Asortymenty.BuildTab();

  // Uses the possibly downgraded mode, so modes 5 and 6 become 0 when prices do not all derive
  // from purchase.
  F.Tryb = PobierzTrybListy();
  F.TylkoWysylaneNaKasy = FTylkoWysylaneNaKasy;
  F.TylkoZCKU = CzyTylkoCentralne();
  // Ten flags: the seven kind filters, then product type bits 1 to 3.
  F.Rodzaje = {CzyFiltrTowaryZwykle(),  CzyFiltrTowaryPrasa(),   CzyFiltrTowaryPaliwa(),    CzyFiltrTowaryKartony(),
               CzyFiltrTowaryWiniety(), CzyFiltrTowaryZestawy(), CzyFiltrTowaryReceptury(), FTypyTowarow.test(1),
               FTypyTowarow.test(2),    FTypyTowarow.test(3)};
  F.FragmentNazwy = FFiltrNazwy;
  F.PrefiksIndeksu2 = Trim(FFiltrIndeksu2);
  F.PrefiksKodu = FFiltrKodu;
  F.FiltrujStawke = FFiltrStawki;
  F.Stawka = FStawka;
  F.TrybArtykulow = false;
  F.ArtId = PobierzArtykul();
  F.ZmienioneOd = FZmienioneOd;
  F.UkrytyNaKasie = FUkrycNaKasie;

  W.DodWartosci.Wyczysc();
  // DodWartosci is emptied first, so only modes 4 to 8 leave extra values: today's price changes
  // for log actions 213, 223 or 224, or products from notes.
  switch (F.Tryb) {
    case 4: WczytajZmianyCenDzisiaj(213); break;
    case 5: WczytajZmianyCenDzisiaj(223); break;
    case 6: WczytajZmianyCenDzisiaj(224); break;
    case 7: WczytajTowaryZNotatek(false); break;
    case 8: WczytajTowaryZNotatek(true); break;
    default: break;
  }
  W.IdBiezacy = FIdDoUstawienia;
  // -1 stops PoOtwarciu from restoring a stale row position; IdBiezacy selects the row instead.
  W.PozycjaBiezacego = -1;
  W.Rosnaco = SortowanieRosnace;
  W.Sortowanie = SortowanieBiezace();

  // The supplier's products are kept for 3 minutes while a list window
  // opens its list and the kind stays.
  const char Rodzaj = PobierzRodzajFiltraDostawcy();
  // TDateTime counts days, so 3.0/(24*60) is three minutes. Outside that window, or when not
  // opening, the timestamp restarts and the loaded kind is cleared so the set is read again.
  const bool Swiezy = Otwieranie && Rodzaj == FRodzajDostawcyWczytany &&
                      static_cast<double>(Now()) - static_cast<double>(FCzasZbioruDostawcy) <= 3.0 / (24 * 60);
  if (!Swiezy) {
    FCzasZbioruDostawcy = Now();
    FRodzajDostawcyWczytany = 0;
  }
  // Kinds 1 to 5 fill FTowaryDostawcy from different sources; kind 0 means no supplier filter.
  // Example: opening twice with kind 1 within two minutes reads the supplier's products only once.
  if (Rodzaj >= 1 && Rodzaj <= 5 && Rodzaj != FRodzajDostawcyWczytany) {
    const int K = PobierzDostawce();
    switch (Rodzaj) {
      case 1: SpiszTowaryDostawcy(Wykazy, K, &FTowaryDostawcy); break;
      case 2: SpiszTowaryNarzuconegoDostawcy(FSklepDostawcy, Wykazy, K, &FTowaryDostawcy); break;
      case 3: SpiszTowaryDostawcyWSklepie(FSklepDostawcy, Wykazy, K, &FTowaryDostawcy); break;
      case 4: SpiszTowaryDostepneUDostawcy(Wykazy, K, &FTowaryDostawcy); break;
      default: SpiszTowaryDostawcyWSklepach(Wykazy, K, &FTowaryDostawcy); break;
    }
  }
  FRodzajDostawcyWczytany = Rodzaj;

  FTowaryPozaGrupa.Clear();
  // The group excludes products only when it has parameter conditions and actually rejects at
  // least one product.
  const bool PozaGrupa = FGrupa->CzySaWarunkiParametrow() && FGrupa->SpiszTowaryOdrzucone(&FTowaryPozaGrupa) > 0;

  FRoboczeKategorie.Clear();
  // A group limited to products without a category is passed on as the single value -1.
  if (FGrupa->TowaryBezKategorii)
    FRoboczeKategorie.Add(-1);
  else
    FGrupa->PobierzKategorie(&FRoboczeKategorie);
  // Four cases: no categories from either source means no filter; only the group's are used as
  // they are; only FZbiorKategorii is copied, and an empty copy means no filter; both are
  // intersected. Example: group {1,2,3} with FZbiorKategorii {2,4} leaves {2}.
  if (FRoboczeKategorie.GetIsEmpty() && FZbiorKategorii == nullptr) {
    F.Kategorie = nullptr;
  } else if (FZbiorKategorii == nullptr) {
    F.Kategorie = &FRoboczeKategorie;
  } else if (FRoboczeKategorie.GetIsEmpty()) {
    FRoboczeKategorie.CopySet(*FZbiorKategorii);
    F.Kategorie = FRoboczeKategorie.GetIsEmpty() ? nullptr : &FRoboczeKategorie;
  } else {
    // Walking backwards keeps the indices still to be checked valid after each Delete.
    for (int i = FRoboczeKategorie.GetCount() - 1; i >= 0; --i)
      if (!FZbiorKategorii->Contains(FRoboczeKategorie.GetValues(i))) FRoboczeKategorie.Delete(i);
    // Two filters that share no category keep no product; they do not
    // widen to every category.
    F.Kategorie = &FRoboczeKategorie;
  }

  F.TylkoTowary1 = FTylkoTowary;
  F.TylkoTowary2 = Rodzaj != 0 ? &FTowaryDostawcy : nullptr;
  F.Producent = PobierzProducenta();
  F.BezTowarow1 = FPominTowary;
  F.BezTowarow2 = PozaGrupa ? &FTowaryPozaGrupa : nullptr;
  // Every set handed to the filter is finalised with BuildTab; null entries mean no condition.
  for (TQelSetOfIntegers* S : {F.Kategorie, F.TylkoTowary1, F.TylkoTowary2, F.BezTowarow1, F.BezTowarow2})
    if (S != nullptr) S->BuildTab();
}

// Reads the change log newest first and stops at the first entry older than today's midnight. From
// each text it takes the first run of digits and separators and parses it with 4 decimals.
// Example: "cena 12,50 zł" yields "12,50".
void TDmHLVListaTowarow::WczytajZmianyCenDzisiaj(int akcja) {
  auto Q = std::make_unique<TKMQuery>(nullptr);
  Wykazy->BazaDanych->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  Q->GetSQL()->SetText("select TabId, Czas, Tekst from Zmiana\r\nwhere Akcja = " + std::to_string(akcja) +
                       "\r\norder by ZmId desc");
  Q->Open();
  const double Polnoc = std::floor(static_cast<double>(Now()));
  // The locale's decimal separator is added so numbers written with it are not cut short.
  const std::string Cyfry = std::string("0123456789,.") + FormatSettings.DecimalSeparator;
  for (; !Q->Eof(); Q->Next()) {
    // Because rows come newest first, this break ends the scan at the first entry dated before
    // today.
    if (static_cast<double>(Q->FieldByName("Czas")->GetAsDateTime()) < Polnoc) break;
    std::string T = Trim(Q->FieldByName("Tekst")->GetAsString());
    const size_t Od = T.find_first_of(Cyfry);
    T = Od == std::string::npos ? std::string() : T.substr(Od);
    const size_t Do = T.find_first_not_of(Cyfry);
    if (Do != std::string::npos) T.resize(Do);
    long double Wartosc = 0;
    try {
      Wartosc = TxfTools().FromString(Trim(T), 4).Value();
    } catch (const std::exception&) {
      Wartosc = 0;  // a change-log text without a readable number
    }
    FWarunki.DodWartosci.DodajLubNadpisz(Q->FieldByName("TabId")->GetAsInteger(), true, Wartosc);
  }
}

void TDmHLVListaTowarow::WczytajTowaryZNotatek(bool promocjaSprzedazy) {
  auto Q = std::make_unique<TKMQuery>(nullptr);
  Wykazy->BazaDanych->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  // Kolejnosc 2 selects sales-promotion notes, 4 the other kind; each product found is added with
  // value 0.
  Q->GetSQL()->SetText(std::string("select TowId from Notatki\r\nwhere Kolejnosc = ") +
                       (promocjaSprzedazy ? "2" : "4") + "\r\norder by TowId, Kolejnosc");
  Q->Open();
  for (; !Q->Eof(); Q->Next()) FWarunki.DodWartosci.DodajLubNadpisz(Q->FieldByName("TowId")->GetAsInteger(), true, 0);
}
