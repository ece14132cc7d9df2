/*
 * Presents articles through the product buffer instead of through SQL of its own. The constructor
 * declares a fixed set of fields and reads two configuration parameters. Each refresh (ZbudujSQL)
 * fills FWarunki with article mode on and every product filter off, and hands that record to the
 * query through its only parameter. PoOtwarciu caches the fields that the display-text handlers
 * read, so those handlers have nothing to work with until the first open. Sort fields go through
 * CzyPoleSortowaniaArtykulow, which handles ArtId itself and passes the rest to the product list's
 * rule.
 */
#include "backoffice/dictionaries/articles/Dhlvliar.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Fhlvwyar.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelparam.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Index in the user's permission bits. SortowanieBiezace and CzyPoleSortowania test it and pass
// the result to the sort check as prawo13.
constexpr int PrawoCenZakupu = 13;

}  // namespace

bool CzyPoleSortowaniaArtykulow(std::string& nazwa, THLVSposobSortowaniaTowarow& sposob, bool prawo13,
                                bool cenyBrutto) {
  // Set before any test, so a refused field leaves ArtId order.
  sposob = sstTowId;
  const std::string Szukana = AnsiUpperCase(Trim(nazwa));
  // ArtId is settled here without the product rule. For example " artid " is trimmed, upper-cased
  // to "ARTID" and rewritten as "ArtId".
  if (Szukana == "ARTID") {
    nazwa = "ArtId";
    return true;
  }
  // The other fields sort as the product list sorts them, by the first
  // product of each article.
  for (const char* Pole : {"ArtNazwa", "Indeks1", "Indeks2", "Opis1", "Opis2", "Opis3", "Opis4", "NazwaProducenta",
                           "Marza", "MarzaEf", "CenaEw", "CenaDet", "CenaHurt", "CenaNoc", "CenaDod", "Stawka", "JM",
                           "Asortyment", "Kategoria"})
    if (Szukana == AnsiUpperCase(Pole)) return CzyPoleSortowaniaTowarow(nazwa, sposob, prawo13, false, false, cenyBrutto);
  // Any other field is refused: nazwa keeps the caller's text and sposob stays sstTowId.
  return false;
}

TDmHLVListaArtykulow::TDmHLVListaArtykulow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                           TDmHLVWDWykazy* wykazy)
    : TDmHLVListaElementow(klucz, owner, bezBuforowania, wykazy) {
  // Fields must exist before the configuration is read and before any open.
  ZadeklarujPola();
  WczytajParametrySystemowe();
}

void TDmHLVListaArtykulow::WczytajParametrySystemowe() {
  // Configuration parameter 0: any non-zero value means sale prices are shown gross.
  FCenyBrutto = Wykazy->ParametrKonfiguracji(0, true)->GetAsInteger() != 0;
  // Configuration parameter 1 is kept as the margin method that the margin texts receive.
  FRachunekMarzy = Wykazy->ParametrKonfiguracji(1, true)->GetAsInteger();
}

void TDmHLVListaArtykulow::ZadeklarujPola() {
  using THandler = void (TDmHLVListaArtykulow::*)(TMField*, std::string&, bool);
  using L = TDmHLVListaArtykulow;
  // Short aliases so each row of the table below fits on one line.
  const TMFieldType S = mftString, I = mftInteger, E = mftExtended;
  const struct {
    const char* Nazwa;
    TMFieldType Typ;
    THandler Tekst;
  } Pola[] = {
      {"ArtId", I, nullptr},
      {"ArtNazwa", S, nullptr},
      {"Stawka", I, &L::QueryFieldsStawkaGetText},
      {"CenaEw", E, &L::QueryFieldsCenaEwGetText},
      {"CenaDet", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"CenaHurt", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"CenaNoc", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"CenaDod", E, &L::QueryFieldsCenaSprzedazyGetText},
      {"Marza", E, &L::QueryFieldsMarzaGetText},
      {"OpcjaMarzy", I, nullptr},
      {"MarzaEf", I, &L::QueryFieldsMarzaEfGetText},
      {"JM", S, &L::QueryFieldsJMGetText},
      {"Precyzja", I, nullptr},
  };
  // Fields are added in table order. A text handler is attached only where the table gives one;
  // the lambda captures this and the member pointer.
  for (const auto& P : Pola) {
    TMField* F = Query->Fields()->Add();
    F->SetName(P.Nazwa);
    F->SetType(P.Typ);
    if (P.Tekst != nullptr)
      F->OnGetText = [this, H = P.Tekst](TMField* Pole, std::string& Tekst, bool Wyswietlany) {
        (this->*H)(Pole, Tekst, Wyswietlany);
      };
  }
}

void TDmHLVListaArtykulow::UstawOknoPostepu(void* okno) {
  FWarunki.OknoPostepu = okno;
  if (okno == nullptr)
    FWarunki.OnPostep = nullptr;
  else
    FWarunki.OnPostep = [](void* Okno, int, const std::string& Tekst) {
      UstawProgressTekst3(static_cast<TFmHLVProgress*>(Okno), Tekst);
    };
}

THLVSposobSortowaniaTowarow TDmHLVListaArtykulow::SortowanieBiezace() {
  std::string Pole = PoleSortowania;
  THLVSposobSortowaniaTowarow Sposob = sstTowId;
  // Derived afresh from PoleSortowania on each call; the rewritten field name is thrown away and
  // only the mode is kept.
  CzyPoleSortowaniaArtykulow(Pole, Sposob, Wykazy->BazaDanych->GetUprawnienia().test(PrawoCenZakupu), FCenyBrutto);
  return Sposob;
}

bool TDmHLVListaArtykulow::CzyPoleSortowania(std::string& nazwa) {
  THLVSposobSortowaniaTowarow Sposob = sstTowId;
  // nazwa is rewritten in place as the list names it. The mode is computed but not used.
  return CzyPoleSortowaniaArtykulow(nazwa, Sposob, Wykazy->BazaDanych->GetUprawnienia().test(PrawoCenZakupu), FCenyBrutto);
}

TFmHLVWykazElementow* TDmHLVListaArtykulow::UtworzOknoWykazu(int tryb) {
  // tryb is narrowed to char for the window constructor.
  return new TFmHLVWykazArtykulow(nullptr, char(tryb), this);
}

void TDmHLVListaArtykulow::PowiazZapytanie() { Query->SetLink(Wykazy->BuforTowarow.Utworzony()); }

void TDmHLVListaArtykulow::ZbudujSQL() {
  // The SQL text is only the parameter placeholder. The parameter carries a pointer to the member
  // FWarunki, which lives as long as the list.
  Query->GetSQL()->SetText(":Warunki");
  Query->ParamByName("Warunki")->Data = &FWarunki;
  THLVWarunkiWynikuListyTowarow& W = FWarunki;
  THLVFiltrWynikuListyTowarow& F = W.Filtr;
  W.Kolumny = FZbiorKolumn;
  F.TrybArtykulow = true;
  F.FragmentNazwy = FFiltrNazwy;
  // The id the result should mark as current. The position is reset to -1 here and reported back
  // by the result, and PoOtwarciu reads it.
  W.IdBiezacy = FIdDoUstawienia;
  W.PozycjaBiezacego = -1;
  W.Sortowanie = SortowanieBiezace();
  W.Rosnaco = SortowanieRosnace;
  F.Tryb = 10;
  W.DodWartosci.Wyczysc();
  // Every product filter off: an article is listed whatever its sizes are.
  F.FiltrujAsortymenty = false;
  F.Asortymenty.Clear();
  // Five product-set filters are cleared in one chained assignment.
  F.Kategorie = F.TylkoTowary1 = F.TylkoTowary2 = F.BezTowarow1 = F.BezTowarow2 = nullptr;
  F.Producent = -1;
  F.TylkoWysylaneNaKasy = F.TylkoZCKU = F.FiltrujStawke = false;
  // Every product kind is allowed.
  F.Rodzaje.fill(true);
  F.PrefiksIndeksu2.clear();
  F.PrefiksKodu.clear();
  F.ArtId = -1;
  F.ZmienioneOd = TDateTime(0.0);
  F.UkrytyNaKasie = 0;
}

void TDmHLVListaArtykulow::OpisWiersza(std::string& opis) { opis = Trim(Query->FieldByName("ArtNazwa")->GetAsString()); }

void TDmHLVListaArtykulow::KopiujZElementu(TDmHLVElement* element) {
  Query->FieldByName("ArtNazwa")->SetAsString(static_cast<TDmHLVArtykul*>(element)->GetNazwa());
}

void TDmHLVListaArtykulow::PoOtwarciu(bool pelne) {
  TDmHLVListaElementow::PoOtwarciu(pelne);
  // Moves to the current article only on a full open, and only when the result found one.
  if (pelne && FWarunki.PozycjaBiezacego >= 0) SetPozycja(FWarunki.PozycjaBiezacego);
  // Cached for the display-text handlers; they stay null until the first open.
  FPolePrecyzja = Query->FieldByName("Precyzja");
  FPoleOpcjaMarzy = Query->FieldByName("OpcjaMarzy");
  FPoleStawka = Query->FieldByName("Stawka");
  FPoleCenaEw = Query->FieldByName("CenaEw");
  FPoleCenaDet = Query->FieldByName("CenaDet");
  // Read again so configuration changes made after construction reach the display texts.
  WczytajParametrySystemowe();
}

std::unique_ptr<TDmHLVElement> TDmHLVListaArtykulow::UtworzElement(TDmHLVElement* wzor) {
  auto A = TDmHLVWDBase::Utworz<TDmHLVArtykul>(Wykazy);
  // Only the name is copied, and only when wzor is an article. A null wzor or another kind gives
  // an empty article.
  if (auto* W = dynamic_cast<TDmHLVArtykul*>(wzor)) A->SetNazwa(W->GetNazwa());
  return A;
}

bool TDmHLVListaArtykulow::UsunElement(int id) {
  // UsunArtykul raises an error while products still point to the article, so true is returned
  // only after a delete that did not raise.
  UsunArtykul(Wykazy->BazaDanych, id);
  return true;
}

// ---- display texts

void TDmHLVListaArtykulow::QueryFieldsStawkaGetText(TMField* pole, std::string& tekst, bool displayText) {
  tekst = TekstStawkiPola(pole, displayText);
}

void TDmHLVListaArtykulow::QueryFieldsCenaEwGetText(TMField* pole, std::string& tekst, bool displayText) {
  tekst = TekstCenyPola(pole, displayText);
}

void TDmHLVListaArtykulow::QueryFieldsCenaSprzedazyGetText(TMField* pole, std::string& tekst, bool displayText) {
  // The sale price text depends on the VAT rate field and on the gross/net setting.
  tekst = TekstCenySprzedazyPola(pole, FPoleStawka, FCenyBrutto, displayText);
}

void TDmHLVListaArtykulow::QueryFieldsMarzaGetText(TMField* pole, std::string& tekst, bool) {
  tekst = TekstMarzyPola(pole, FPoleOpcjaMarzy, FRachunekMarzy);
}

void TDmHLVListaArtykulow::QueryFieldsMarzaEfGetText(TMField*, std::string& tekst, bool) {
  // Effective margin is computed from the cost and retail price fields; the field passed in is not
  // used.
  tekst = TekstMarzyEfektywnej(FPoleCenaEw, FPoleCenaDet, FRachunekMarzy);
}

void TDmHLVListaArtykulow::QueryFieldsJMGetText(TMField* pole, std::string& tekst, bool) {
  tekst = TekstJMPola(pole, FPolePrecyzja);
}
