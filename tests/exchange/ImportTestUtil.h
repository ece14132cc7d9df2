#pragma once
// The order import's test world: the dictionaries' database with the
// products of Towary.sql, warehouses 1 and 2, the document layer registered,
// an import and an archive folder, and a configuration record for firm 1 of
// shop "SKLEP-1" whose log is kept.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/Import.h"
#include "exchange/Konfig.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace hlvtest {

struct SwiatImportu : SlownikiNaBazie {
  SwiatImportu();
  ~SwiatImportu();
  TempDir Katalogi;
  std::string KatImportu, KatArchiwum;
  SkIntHLVKonfig K;
  std::vector<std::string> Log;
  // The machine's real time as the import reads it: minutes since a start
  // of the test's own, which the test moves (and Start, to start the
  // machine anew), whatever the wall clock says.
  double Minuty = 0;
  std::string Start = "start-testu";
  // Called with every line logged, for a test that acts at a point of a run.
  std::function<void(const std::string&)> PoWpisie;
  TZdarzenieLogu Loguj();
  // An importer with the address labels the controller gives it.
  std::unique_ptr<SklIntImporter> Importer();
  // Two runs half an hour of real time apart, so that the second meets a
  // file that does not read as one that stood long enough to be set aside;
  // the second's result.
  bool ImportujStojace();
  // A file of the import folder, written (a minute old) or read whole.
  void Zapisz(const std::string& Nazwa, const std::string& Bajty);
  std::string Odczytaj(const std::string& Nazwa) const;
  bool Jest(const std::string& Nazwa) const;
  // A file of the import folder taken by a run that stopped before reading
  // it whole: kept in the import's own folder for the next run.
  bool Przejety(const std::string& Nazwa) const;
  // The names in the import folder, sorted.
  std::vector<std::string> Pliki() const;
  // Whether a logged line contains the text.
  bool Zalogowano(const std::string& Fragment) const;
};

// The configuration's FTP settings for the folder given of the server, in
// passive mode (whether the exchange goes by FTP is the caller's).
void UstawFtp(SkIntHLVKonfig& K, const FtpServer& Ftp, const std::string& Folder);

// A fixture of tests/fixtures/exchange/import, as bytes.
std::string Fixture(const std::string& Nazwa);

// One order of the fixtures' shape: a new customer with the shop id kod and
// the lines given as "towar_id:ilosc:cena_po_rabacie" (CP1250, no
// declaration); extra is put inside the order before its lines.
std::string Zamowienie(const std::string& DokId, const std::string& Kod,
                       const std::vector<std::string>& Linie, const std::string& Extra = "");
// The file around orders.
std::string PlikZamowien(const std::string& Zamowienia, const std::string& TransmisjaId = "");

}  // namespace hlvtest
