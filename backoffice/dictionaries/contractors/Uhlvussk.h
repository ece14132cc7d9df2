#pragma once
// The shops library's part of the contractor windows (shop parameters and
// shop users), kept apart from the windows so the program's registration
// can name it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/framework/Dhlvwdwy.h"

class TDmHLVKontrahent;
class TDmHLVKthParam;
class THLVFiltrKthParam;
class THLVPanelParametrowKth;
class TPanel;
class TQelSetOfIntegers;

// The shop parameters and users live with the shops, which are built after
// the contractors and register this at the program's start. The program
// always has the shops library, so it is required.
struct THLVUslugiSklepowKontrahentow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiSklepowKontrahentow";
  // Sets a shop parameter on the chosen contractors; true when anything changed.
  virtual bool GrupowaZmianaKthParam(TDmHLVKthParam* parametr, TQelSetOfIntegers* kontrahenci) = 0;
  // The shop-parameter panel of the card's shop tab; pobierz gives it the
  // contractor's chosen values.
  virtual std::unique_ptr<THLVPanelParametrowKth> UtworzPanelParametrowKth(
      TPanel* panel, TDmHLVWDWykazy* wykazy, std::function<void(TQelSetOfIntegers& wartosci)> pobierz) = 0;
  // The shop-users dialog of a contractor.
  virtual bool UstawUzytkownikowSklepu(TDmHLVKontrahent* kontrahent) = 0;
  // The contractor list's shop-parameter filter; null: the list shows none.
  virtual std::unique_ptr<THLVFiltrKthParam> UtworzFiltr(TDmHLVWDWykazy* wykazy) = 0;
  // Id and trimmed name of each parameter that is not required, by its order.
  virtual std::vector<std::pair<int, std::string>> Niewymagane(TDmHLVWDWykazy* wykazy) = 0;
  // The id of a stored parameter, -1 for a new one.
  virtual int IdZapisanego(TDmHLVKthParam* parametr) = 0;
};
