#pragma once
// The list of the shop parameters of one kind, in their display order.
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaKthParam : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaKthParam, TDmHLVListaElementow)
 public:
  TDmHLVListaKthParam(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, bool wymagany,
                      bool bezBuforowania);

  const bool Wymagany;

  std::string GetNazwa();
  // One place up or down; only while the list is sorted by its order,
  // ascending. Renumbers the kind from 0 on the way.
  void PrzesunParametr(int pozycja, bool wDol);

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "KthParam"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KthParId"; }
  void OpisWiersza(std::string& opis) override { opis = GetNazwa(); }
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  // A deleted parameter is gone for good.
  bool PrzywrocElement(int) override { return false; }
};
