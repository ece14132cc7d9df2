#pragma once
// The shops library's services to the contractor windows, as a test wants
// them: each does what the test put in it, or answers as a database without
// shop parameters would (no panel, no filter, nothing changed). The makers
// of window parts are defined with the test world, apart from the database
// tests' ODBC headers.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/dictionaries/contractors/Uhlvussk.h"

namespace hlvtest {

struct SklepyKontrahentowTestowe : THLVUslugiSklepowKontrahentow {
  std::function<bool(TDmHLVKthParam*, TQelSetOfIntegers*)> ZmianaParametru;
  std::function<bool(TDmHLVKontrahent*)> Uzytkownicy;

  bool GrupowaZmianaKthParam(TDmHLVKthParam* P, TQelSetOfIntegers* K) override {
    return ZmianaParametru && ZmianaParametru(P, K);
  }
  std::unique_ptr<THLVPanelParametrowKth> UtworzPanelParametrowKth(
      TPanel*, TDmHLVWDWykazy*, std::function<void(TQelSetOfIntegers&)>) override;
  bool UstawUzytkownikowSklepu(TDmHLVKontrahent* K) override { return Uzytkownicy && Uzytkownicy(K); }
  std::unique_ptr<THLVFiltrKthParam> UtworzFiltr(TDmHLVWDWykazy*) override;
  std::vector<std::pair<int, std::string>> Niewymagane(TDmHLVWDWykazy*) override { return {}; }
  int IdZapisanego(TDmHLVKthParam*) override { return -1; }
};

}  // namespace hlvtest
