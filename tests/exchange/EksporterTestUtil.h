#pragma once
// The exporter on a fresh back office, with a recording formatter and its
// log collected, as the generator and confirmation tests use it.
#include <memory>
#include <string>
#include <vector>

#include "exchange/Defpol.h"
#include "exchange/Eksport.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/exchange/RejestrFormatera.h"

namespace hlvtest {

struct EksporterNaBazie {
  SlownikiNaBazie S;
  SkIntHLVKonfig K;
  DefinicjePol Eksp, Potw;
  std::vector<std::string> Log;
  std::unique_ptr<SklIntEksporter> E;
  RejestrFormatera* F = nullptr;

  EksporterNaBazie() {
    K.ZbudujDefinicjeEksportu(&Eksp);
    K.ZbudujDefinicjePotwierdzen(&Potw);
    E = std::make_unique<SklIntEksporter>(S.M.get(), &K, &Potw, &Eksp,
                                          [this](const std::string& t, int) { Log.push_back(t); });
    NowyCykl();
  }
  // A fresh formatter, log and statement record, as a new cycle has them.
  void NowyCykl() {
    auto f = std::make_unique<RejestrFormatera>();
    F = f.get();
    E->Formater = std::move(f);
    Log.clear();
    S.Wyczysc();
  }
};

}  // namespace hlvtest
