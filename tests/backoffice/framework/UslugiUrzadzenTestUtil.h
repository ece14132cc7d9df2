#pragma once
// Doubles of the devices' services for the tests of the libraries below
// them. The members a test does not override answer as they do while no
// devices library is registered: EHLVWDError 2029 naming what is missing.
#include <functional>
#include <string>

#include "backoffice/framework/Uhlvusur.h"

namespace hlvtest {

struct UslugiUrzadzenTestowe : THLVUslugiUrzadzen {
  void PokazStatusOperacji(const std::string&, std::function<void(TObject*, std::string&)>) override {
    ZglosBrakRejestracji("PokazStatusOperacji");
  }
  void DrukujWydruk(TDmHLVWDWykazy*, TMPrintOptions, const std::string&, THLVBudujWydruk, const std::string&,
                    int) override {
    ZglosBrakRejestracji("TDmHLVDrukarka");
  }
  bool EdytujTrybPracyTorsk7(TDmHLVWDWykazy*, TMCfgParam*) override {
    ZglosBrakRejestracji("EdytujTrybPracyTorsk7");
  }
};

}  // namespace hlvtest
