#pragma once
// The group change of one product parameter's value: which marked products
// have the parameter through their category, and the run that writes the
// value for them in transactions of 100 products.
#include "library/core/Qellist.h"

class TDmHLVParametr;
class TDmHLVWDWykazy;
class TFmHLVProgress;

class THLVGrupowaZmianaWartosciParametru {
 public:
  THLVGrupowaZmianaWartosciParametru(TDmHLVParametr* parametr, TQelSetOfIntegers* zaznaczone,
                                     TDmHLVWDWykazy* wykazy)
      : Parametr(parametr), Zaznaczone(zaznaczone), WykazyGrupowe(wykazy) {}

  // Bodies for the progress window's worker.
  void AnalizujKategorie(TFmHLVProgress* okno);
  void ZmienWartosci(TFmHLVProgress* okno);

  TDmHLVParametr* Parametr;         // not owned
  TQelSetOfIntegers* Zaznaczone;    // not owned
  TDmHLVWDWykazy* WykazyGrupowe;    // not owned
  TQelSetOfIntegers TowaryZParametrem{100};
  int NowaWartosc = 0;
  int IlePominietych = 0, IleZmienionych = 0;
};
