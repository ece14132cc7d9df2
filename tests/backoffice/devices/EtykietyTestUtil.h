#pragma once
// The label tests' world: a label printer of a set over the test database,
// its server in the test's process, the service sockets and the registry in
// the test's own folder, errors shown collected.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/devices/Dhlvetyk.h"
#include "backoffice/devices/Uhlvetyk.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"
#include "tests/backoffice/devices/serwer/FalszywySerwerEtykiet.h"
#include "tests/support/TestEnv.h"

namespace hlvtest {

using Linie = std::vector<std::string>;

struct EtykietyNaBazie : UrzadzeniaNaBazie {
  EtykietyNaBazie();
  ~EtykietyNaBazie();
  TempDir Dir{64};  // the label server's socket lies in it
  std::unique_ptr<FalszywySerwerEtykiet> S;
  std::unique_ptr<THLVEtykiety> E;
  TDmHLVDrukarkaEtykiet* D = nullptr;
  // Errors shown: the text and, for the system's own, " | " and the description.
  std::vector<std::string> Pokazane;

  // The progress window of the next run runs until it closes by itself.
  static void Prowadz();
  bool Drukuj(bool wymus);
  void Dodaj(int towId, int ile, TDmHLVDokument* dok = nullptr, bool doIlosci = false, const std::string& kod = "",
             long double ileWKodzie = 1, uint8_t poziom = 1);
  // The values poked as the item, in order.
  Linie Wartosci(const std::string& pozycja);
  int Wiersze();
  // The database object's log.
  std::string Log();
  void UstawRejestr(bool maszyna, const std::string& klucz, const std::string& nazwa, const std::string& tekst);
  void UstawRejestr(bool maszyna, const std::string& klucz, const std::string& nazwa, int liczba);
};

}  // namespace hlvtest
