/*
 * OgraniczParametryDoGrupy and TekstKategoriiGrupy refresh the list they are given, so callers
 * need not. TekstWarunkuGrupy uses its list as it stands and only positions it on the parameter.
 * Each of the three moves its list's current row. Sets of integers carry ids and values between
 * the group, the lists and the parameter.
 */
#include "backoffice/dictionaries/parameters/Uhlvwgrp.h"

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"

namespace {

const size_t MaksTekstuKategorii = 50;

}  // namespace

void OgraniczParametryDoGrupy(TDmHLVListaParametrow* lista, TDmHLVGrupa* grupa, bool trybFiltru,
                              TQelSetOfIntegers* pokazane) {
  lista->Odswiez();
  pokazane->Clear();
  if (!(trybFiltru && grupa->TowaryBezKategorii)) {
    lista->PobierzWszystkieId(pokazane);
    TQelSetOfIntegers Kategorie(100);
    grupa->PobierzKategorie(&Kategorie);
    OgraniczDoParametrowKategorii(lista->Wykazy, pokazane, &Kategorie);
  }
  // Walks backwards so deleting the current row does not shift rows still to be visited.
  for (int I = lista->GetLiczbaElementow() - 1; I >= 0; --I) {
    lista->SetPozycja(I);
    if (!pokazane->Contains(lista->GetBiezaceId())) lista->UsunWiersz();
  }
}

std::string TekstKategoriiGrupy(TDmHLVGrupa* grupa, TDmHLVListaKategorii* kategorie) {
  kategorie->Odswiez();
  std::string T = "<bez filtrowania>";
  const int Ile = grupa->GetIloscKategorii();
  for (int I = 0; I < Ile; ++I) {
    // The first category replaces "<bez filtrowania>". A lone category gets no prefix; several get
    // "n z m: " with m the number of all categories, e.g. 3 of 40 gives "3 z 40: ".
    if (I == 0) {
      T = Ile == 1 ? "" : IntToStr(Ile) + " z " + IntToStr(kategorie->GetLiczbaElementow()) + ": ";
    } else {
      T += ", ";
      // The length is tested after the separator, so a cut text ends in ", ..."; the first name is
      // never tested and always appears whole.
      if (T.size() > MaksTekstuKategorii) {
        T += "...";
        break;
      }
    }
    T += kategorie->UstawSieNaElemencie(grupa->GetKategoria(I), -1) ? kategorie->GetOpisBiezacego() : "???";
  }
  return T;
}

std::string TekstWarunkuGrupy(TDmHLVGrupa* grupa, TDmHLVListaParametrow* parametry, int parId) {
  TQelSetOfIntegers Wartosci(100);
  if (grupa->PobierzWartosciWarunku(&Wartosci, parId) == 0) return "";
  if (!parametry->UstawSieNaElemencie(parId, -1))
    return "wybrane " + IntToStr(Wartosci.GetCount()) + " wartości";
  auto* P = static_cast<TDmHLVParametr*>(parametry->GetElement());
  P->OgraniczDoDefinicji(&Wartosci);
  if (Wartosci.GetIsEmpty()) return "";
  // A nonzero type shows the first and last value as a range, e.g. {5, 9} gives "od 5 do 9" and
  // {7} gives "7".
  if (parametry->GetTypPar()) {
    int Od = Wartosci.GetValues(0), Do = Wartosci.GetValues(Wartosci.GetCount() - 1);
    return Od == Do ? IntToStr(Od) : "od " + IntToStr(Od) + " do " + IntToStr(Do);
  }
  TQelSetOfIntegers Dozwolone(100);
  P->PobierzWartosci(&Dozwolone);
  // Other types give chosen/allowed counts, then each value's text joined by ", ", e.g. "2/5: "
  // and two texts.
  std::string T = IntToStr(Wartosci.GetCount()) + "/" + IntToStr(Dozwolone.GetCount()) + ": ";
  for (int I = 0; I < Wartosci.GetCount(); ++I) {
    std::string Tekst;
    P->SzukajWartosci(Tekst, Wartosci.GetValues(I));
    T += (I ? ", " : "") + Tekst;
  }
  return T;
}

void UstawGraniceFiltru(TQelSetOfIntegers* wartosci, TDmHLVParametr* parametr, const std::string& tekst, bool dolna) {
  const int Min = parametr->GetWartMin(), Max = parametr->GetWartMax();
  int Od = Min, Do = Max;
  if (!wartosci->GetIsEmpty()) {
    Od = wartosci->GetValues(0);
    Do = wartosci->GetValues(wartosci->GetCount() - 1);
  }
  if (Od < Min) Od = Min;
  if (Do > Max) Do = Max;
  int& Wpisana = dolna ? Od : Do;
  Wpisana = TekstNaInt(tekst, Wpisana);
  if (Wpisana < Min) Wpisana = Min;
  if (Wpisana > Max) Wpisana = Max;
  // When the bounds cross, the other bound takes the typed value. With Min 0, Max 100, values {10,
  // 50} and tekst "70" as lower bound, Od is 70 and Do 50, so Do becomes 70 and both added values
  // are 70.
  if (Do < Od) (dolna ? Do : Od) = Wpisana;
  wartosci->Clear();
  wartosci->Add(Od);
  wartosci->Add(Do);
  parametr->OgraniczDoDefinicji(wartosci);
}
