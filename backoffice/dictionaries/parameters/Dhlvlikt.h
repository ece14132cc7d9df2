#pragma once
// The list of product categories, the picker behind every category choice.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaKategorii : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaKategorii, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  std::string GetNazwa();

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Kategoria"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KatId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }
};


// The statement of a list of one table: the select, then "order by" the
// accepted sort field with its direction, or by the key ascending.
std::string SQLListySlownika(const std::string& select, const std::string& klucz, const std::string& pole,
                             bool rosnaco, std::initializer_list<const char*> pola);
// Accepts one of pola, trimmed and without regard to case, as written there.
bool PoleSortowaniaZ(std::string& pole, std::initializer_list<const char*> pola);
