#pragma once
// Neutral answers of what the system-parameter module asks of the
// dictionaries and the documents, for tests of the libraries below them; a
// test overrides the members it watches.
#include <string>

#include "backoffice/framework/Dhlvwdwy.h"

namespace hlvtest {

// No opening balance, no date picked, no contractor known.
struct SlownikiWykazowTestowe : THLVUslugiSlownikowWykazow {
  TDateTime PobierzDateOstatniegoBO(TDmHLVWDWykazy*) override { return 0; }
  bool EdytujDateZmianyStawekVAT(TDmHLVWDWykazy*, TDateTime&) override { return false; }
  std::string NazwaKontrahenta(TDmHLVWDWykazy*, int) override { return "?"; }
};

// No payment form names.
struct DokumentyWykazowTestowe : THLVUslugiDokumentowWykazow {
  void NazwyFormPlatnosci(TDmHLVWDWykazy*, bool, TStrings*) override {}
};

}  // namespace hlvtest
