#pragma once
// The list of product parameters: all of them by id, or the parameters of
// one category in the category's order with its default values.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaParametrow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaParametrow, TDmHLVListaElementow)
 public:
  TDmHLVListaParametrow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);

  // A KatId, or -1 for all parameters (their WartDom reads null).
  int FiltrKategorii = -1;
  // Whether the list window may change the category filter.
  bool MoznaZmieniacFiltr = true;

  std::string GetNazwa();
  bool GetTypPar();
  int GetWartMin();
  int GetWartMax();

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Parametr"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "ParId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }

  void QueryFieldsTypParGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
};

