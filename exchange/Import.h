#pragma once
// SklIntImporter: one import run of the shop's orders. It fetches the order
// files by FTP, unpacks the zipped ones, reads each file through XmlImport,
// which stores the good orders as customer orders, writes the refused ones
// into the reject file, archives the file and deletes it.

#include <map>
#include <string>

#include "exchange/Konfig.h"

class TDmHLVWDWykazy;
class TStrings;
class XmlImport;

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
  void ZaimportujPlik(XmlImport& import, const std::string& sciezka);
  // A fetched file the server would not delete is remembered (name and
  // content) in the import folder once it is imported or unpacked, so that
  // later fetches pass it over.
  std::string PlikPobranych() const;
  void Zapamietaj(const std::string& sciezka);

  TDmHLVWDWykazy* Wykazy;
  SkIntHLVKonfig* Konfig;
  TZdarzenieLogu Log;
  // Name -> content of this run's fetched files that stayed on the server.
  std::map<std::string, std::string> NieusunieteZFtp;
};

// "imp_dok_" + the own firm's number in 4 digits + "_": how every order file
// of this firm begins.
std::string PrefiksPlikowImportu(const SkIntHLVKonfig& konfig);
