#pragma once
// The exporter on a fresh back office, with a recording formatter and its
// log collected, as the generator and confirmation tests use it; and the
// program's clock set off the machine's.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "exchange/Defpol.h"
#include "exchange/Eksport.h"
#include "platform/rtl/DateTime.h"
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
  // What a read of the bound left, stored beside each bound the tests set.
  THLVStanGranicy Stan;

  EksporterNaBazie() {
    K.ZbudujDefinicjeEksportu(&Eksp);
    K.ZbudujDefinicjePotwierdzen(&Potw);
    S.B->PobierzGraniceZmian(0, &Stan);
    GranicaKontrahentow(0);
    GranicaTowarow(0);
    E = std::make_unique<SklIntEksporter>(S.M.get(), &K, &Potw, &Eksp,
                                          [this](const std::string& t, int) { Log.push_back(t); });
    NowyCykl();
  }
  // A stored bound with a state that reads beside it, as a cycle after the
  // first has them: a bound beside no state, or another's, is read from the
  // beginning.
  void GranicaKontrahentow(TDateTime Od) {
    K.DataCzasOstatniejZmianyKontr = Od;
    K.StanGranicyKontr = Stan.Tekst(Od);
  }
  void GranicaTowarow(TDateTime Od) {
    K.DataCzasOstatniejZmianyTow = Od;
    K.StanGranicyTow = Stan.Tekst(Od);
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

// The program's clock runs the given minutes off the machine's while it lives.
class PrzesunietyZegar {
public:
  explicit PrzesunietyZegar(int minuty) {
    const double od = static_cast<double>(Now()) + minuty / (24.0 * 60);
    const auto start = std::chrono::steady_clock::now();
    SetNowFunction([od, start] {
      return TDateTime(od + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                SecsPerDay);
    });
  }
  ~PrzesunietyZegar() { SetNowFunction({}); }
  PrzesunietyZegar(const PrzesunietyZegar&) = delete;
  PrzesunietyZegar& operator=(const PrzesunietyZegar&) = delete;
};

}  // namespace hlvtest
