#pragma once
// A back-office database with the loyalty adapter on its system-parameter
// module, and the small sales world the adapter's tests read.
#include <memory>
#include <string>

#include "loyalty/Syshlvdb.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace hlvtest {

struct LojalnoscNaBazie : SlownikiNaBazie {
  LojalnoscNaBazie();
  ~LojalnoscNaBazie();
  std::unique_ptr<THlvPLDatabase> Db;
  // A contractor with a card code; its id.
  int Klient(const std::string& Kod, const std::string& KartaMatka = "", bool Aktywny = true);
  std::string Saldo(int KontrId);
  void Sql(const std::string& S) { W.Sql->Exec(S); }
};

}  // namespace hlvtest
