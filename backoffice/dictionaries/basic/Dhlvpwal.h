#pragma once
// The foreign-currency payments of one till receipt; see Dhlvdwal.h.
#include "backoffice/dictionaries/basic/Dhlvdwal.h"

class TDmHLVParWaluty : public TDmHLVPlatnosciWalut {
  HLV_CLASS(TDmHLVParWaluty, TDmHLVPlatnosciWalut)
 public:
  TDmHLVParWaluty(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
      : TDmHLVPlatnosciWalut(klucz, owner, wykazy, "ParWaluta", "ParId", "ParKwota") {}

  long double GetParKwota(int i) { return KwotaKrajowa(i); }
  void Wczytaj(int parId);
  // Like a document's copy, the shop's currency ids are read as the head
  // office's: the shop's own ids name other currencies.
  void WczytajKopieZeSklepu(int sklepId, int sklepParId);
  // Always deletes the receipt's previous rows first.
  void Zapisz(int parId) { TDmHLVPlatnosciWalut::Zapisz(parId, true); }
};
