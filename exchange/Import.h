#pragma once
// SklIntImporter: one import run of the shop's orders. It fetches the order
// files by FTP, unpacks the zipped ones, reads each file through XmlImport,
// which stores the good orders as customer orders, writes the refused ones
// into the reject file, archives the file and deletes it.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchange/Konfig.h"

class TDmHLVWDWykazy;
class THLVBazaDanych;
class TStrings;
class XmlImport;
enum THLVRodzajBazyDanych : uint8_t;

class SklIntImporter {
public:
  SklIntImporter(TDmHLVWDWykazy* wykazy, SkIntHLVKonfig* konfig, TZdarzenieLogu log);
  ~SklIntImporter() = default;
  SklIntImporter(const SklIntImporter&) = delete;
  SklIntImporter& operator=(const SklIntImporter&) = delete;

  // True when order files were found and worked through; false when there
  // were none or unpacking failed. Errors of the database and of the files
  // go on up, the file being read staying in the import folder.
  bool WykonajImport();
  // True when the fetch worked, also with no file.
  bool PobierzPlikiZFtp();
  bool RozpakujPliki(TStrings* archiwa);
  void Loguj(const std::string& tekst);

  // The labels under which a customer's delivery and invoice addresses are
  // kept with the contractor.
  std::string ZnacznikDostawy;
  std::string ZnacznikFaktury;

private:
  // The archive copy is name + "_arch". When it fails, the file is not
  // deleted but renamed so in its own folder, out of the import's way;
  // false then.
  bool KopiujDoArchiwum(const std::string& sciezka);
  bool ArchiwizujIUsun(const std::string& sciezka, bool kopia);
  void ZapiszOdrzucone(XmlImport& import, const std::string& sciezka);
  // False when the file was neither read nor set aside: it stays for the
  // next run.
  bool ZaimportujPlik(XmlImport& import, const std::string& sciezka);
  // A fetched file the server would not delete is remembered (name and
  // content) in the import folder once it is imported, set aside as "err_"
  // or unpacked, so that later fetches pass it over.
  std::string PlikPobranych() const;
  void Zapamietaj(const std::string& sciezka);

  TDmHLVWDWykazy* Wykazy;
  SkIntHLVKonfig* Konfig;
  TZdarzenieLogu Log;
  // Name -> content of this run's fetched files that stayed on the server.
  std::map<std::string, std::string> NieusunieteZFtp;
  // The names of this run's fetched files: each was written whole.
  std::set<std::string> PobraneZFtp;
};

// "imp_dok_" + the own firm's number in 4 digits + "_": how every order file
// of this firm begins.
std::string PrefiksPlikowImportu(const SkIntHLVKonfig& konfig);

// A run that one copy of the program at a time may do on a database: the
// number of its advisory lock and the Konfig group of its holder's mark.
struct TRodzajBlokady {
  const char* Klucz;
  const char* Grupa;
};
// The system's locks, each number its own. Two copies importing would both
// store what each saw as new; two exporting would share the outbox and the
// state file. An export and an import may run side by side.
extern const TRodzajBlokady BlokadaImportu;
extern const TRodzajBlokady BlokadaEksportu;

// A lock of the database, held from construction, when it could be taken,
// to destruction.
class TBlokadaBazy {
public:
  TBlokadaBazy(THLVBazaDanych* baza, const TRodzajBlokady& rodzaj);
  ~TBlokadaBazy();
  TBlokadaBazy(const TBlokadaBazy&) = delete;
  TBlokadaBazy& operator=(const TBlokadaBazy&) = delete;
  bool Wzieta() const { return FWzieta; }

private:
  THLVBazaDanych* Baza;
  const TRodzajBlokady& Rodzaj;
  std::string Znacznik;
  bool FWzieta = false;
};

// The lock's statements for an engine: run in order to take it; the query
// whose "Wzieta" is 1 when this copy holds it; the one that gives it back.
// PostgreSQL holds an advisory lock of the session, which the server drops
// with the session. The other engines mark a row of Konfig with the holder's
// znacznik (its time first); a mark older than an hour is a copy that died
// holding it.
struct TSqlBlokady {
  std::vector<std::string> Wez;
  std::string Sprawdz;
  std::string Zwolnij;
};
TSqlBlokady SqlBlokady(const TRodzajBlokady& blokada, THLVRodzajBazyDanych rodzaj, const std::string& znacznik,
                       TDateTime teraz);

// Does zrob on cel and, as long as the name tried is taken, on cel with
// "_2", "_3"... before its extension: a file never takes the place of
// another. The name it worked on; empty when it failed on a free name, and
// GetLastError then tells why zrob failed.
std::string PodWolnaNazwa(const std::string& cel, const std::function<bool(const std::string&)>& zrob);
