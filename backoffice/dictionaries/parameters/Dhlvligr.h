/*
 * Plugs the group list into the framework list with its window, statement, type and key names, row
 * text, copying from an element, creation and deletion. Restoring a deleted group is always
 * refused.
 */
#pragma once
// The list of product groups (saved product filters).
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaGrup : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaGrup, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  std::string GetNazwa();

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Grupa"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "GrId"; }
  // The row is described by its trimmed name, which may be empty.
  void OpisWiersza(std::string& opis) override { opis = GetNazwa(); }
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }
};

