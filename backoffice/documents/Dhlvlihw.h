#pragma once
// The list of price-schedule entries of one side (sale or purchase prices),
// filtered by status and optionally by one product.
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TMField;

class TDmHLVListaHarmWpisow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaHarmWpisow, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  bool CenySprzedazy = true;  // false: purchase entries
  // 0 planned and running, 1 planned, 2 running, 3 finished, 4 deleted, 5 all.
  int FiltrStatusu = 0;
  int FiltrTowId = -1;  // -1: every product

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "HarmWpis"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "HarmId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int id) override;

  void QueryFieldsHarmTypGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
  void QueryFieldsUwzglednionyGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
  void QueryFieldsDataCzasGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
};
