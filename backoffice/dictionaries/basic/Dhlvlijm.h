#pragma once
// The list of units of measure; the catalogue export reads every unit's id,
// name and decimals through it.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaJednostek : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaJednostek, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  std::string GetNazwa();
  int GetPrecyzja();

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Jednostka miary"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "JMId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }

  // The quantity step with three decimals in the locale's format.
  void QueryFieldsPrecyzjaGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
};
