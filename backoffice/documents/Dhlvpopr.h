#pragma once
// The lines of one till receipt (PozPar), read in their order and rewritten
// whole, numbered 1..n.
#include <cstdint>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVParagon;
class TDmHLVWDWykazy;
class TKMQuery;
class TMField;

class TDmHLVPozycjePar : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVPozycjePar, TDmHLVWDBase)
 public:
  TDmHLVPozycjePar(const TKlucz& klucz, TComponent* owner, TDmHLVParagon* paragon);
  ~TDmHLVPozycjePar() override;

  TKMQuery* QLinie;         // owned, cached updates on
  TDmHLVParagon* Paragon;   // not owned

  void OtworzPuste();
  void Wczytaj();
  int GetIloscPozycji();
  // EHLVWDError 2025 for a row outside the lines.
  void PrzejdzDoPozycji(int n);
  bool CzyZmienione();
  int GetTowId();
  int GetTypPozPar();
  short GetStawka();
  long double GetIlosc();
  long double GetRabatKwot();
  long double GetWartoscBrutto();
  // Deletes the receipt's rows and inserts the held ones as stored.
  void Zapisz(int parId);
  TDmHLVWDWykazy* GetWykazy();

 private:
  TMField* Pole(TMField*& pole, const char* nazwa);
  void ZapomnijPola();
  TMField *FTowId = nullptr, *FTypPozPar = nullptr, *FStawka = nullptr, *FIlosc = nullptr, *FRabatKwot = nullptr,
          *FWartoscBrutto = nullptr;
};
