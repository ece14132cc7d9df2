#pragma once
// SklIntImporter: one import run of the shop's orders. It fetches the order
// files by FTP, unpacks the zipped ones, reads each file through XmlImport,
// which stores the good orders as customer orders, writes the refused ones
// into the reject file, archives the file and deletes it.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exchange/Konfig.h"

class TDmHLVWDWykazy;
class TStrings;
class XmlImport;
struct TPlikPrzejety;
enum class TCoZPlikiem : uint8_t;

class SklIntImporter {
public:
  SklIntImporter(TDmHLVWDWykazy* wykazy, SkIntHLVKonfig* konfig, TZdarzenieLogu log);
  ~SklIntImporter() = default;
  SklIntImporter(const SklIntImporter&) = delete;
  SklIntImporter& operator=(const SklIntImporter&) = delete;

  // True when order files were found and worked through; false when there
  // were none or unpacking failed. A condition of the server stops only the
  // file being read, and a request to end the program the run, the file
  // staying for the next run; other errors of the database and of the files
  // go on up, the file staying in the import folder.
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
  // The archive copy is the shop's name + "_arch". When it fails, the file
  // is not deleted but moved so into the import folder, out of the import's
  // way; false then. Either way a fetched file counts as read from here on.
  bool KopiujDoArchiwum(const std::string& sciezka);
  bool ArchiwizujIUsun(const std::string& sciezka, bool kopia);
  void ZapiszOdrzucone(XmlImport& import, const std::string& sciezka);
  void ZaimportujPlik(XmlImport& import, const std::string& sciezka);
  // A damaged archive goes out of the import's way, as "err_" + its name.
  void OdlozArchiwum(const std::string& sciezka);
  // Moves what an archive held into its folder, each file under a free name.
  void PrzeniesRozpakowane(const std::string& roboczy, const std::string& katalog);
  // The name the shop gave the file: a fetched copy's, else its own.
  std::string NazwaSklepu(const std::string& sciezka) const;
  // The import folder, with its delimiter: where reject files go.
  std::string KatalogImportu() const;

  // The shop's files taken on the FTP server (Dftpbk.h) are fetched into a
  // folder of the import's own, never read as the import folder's files. A
  // file is deleted on the server once it was read whole (an archive:
  // unpacked) or answered as damaged; one that does not read stays there,
  // its copy kept, and is fetched again only when it has changed; one that
  // stood unchanged at a few runs is no upload under way but damaged. What
  // became of each is written down as soon as it is known, so that a run
  // stopped at any point neither reads a file again nor loses one.
  struct TPrzejety {
    bool Wczytany = false;  // read or answered: to be deleted on the server
    // Of a file kept unread: its size and time when fetched, and how many
    // runs since found it so.
    int64_t Rozmiar = -1;
    int64_t Czas = -1;
    int32_t Obejrzen = 0;
  };
  struct TPobrany {
    std::string Nazwa;        // on the server
    std::string NazwaSklepu;  // the shop's
    int64_t Rozmiar = -1;
    int64_t Czas = -1;
  };
  std::string KatalogPobranych() const;
  // The record of what became of the taken files, in that folder; written
  // whole over the old one at each change, and gone when it holds nothing.
  std::string PlikPobranych() const;
  void CzytajPrzejete();
  void ZapiszPrzejete();
  // What the fetch does with a taken file, by what became of it before; a
  // kept one that stood long enough is answered here as damaged.
  TCoZPlikiem Decyzja(const TPlikPrzejety& plik);
  void OznaczWczytany(const std::string& sciezka);
  // For a fetched file that did not read: true when it was one (its copy
  // kept, written down, reported).
  bool PorzucPobrany(const std::string& sciezka);
  // The fetched copies of this run with the extension, not worked through yet.
  void DodajPobrane(TStrings* pliki, const std::string& rozszerzenie) const;
  // At the run's end: deletes on the server what this run read or answered;
  // of the copies only the kept ones stay.
  void ZakonczPobrane();

  TDmHLVWDWykazy* Wykazy;
  SkIntHLVKonfig* Konfig;
  TZdarzenieLogu Log;
  // By name on the server; read from the import folder at each fetch.
  std::map<std::string, TPrzejety> Przejete;
  // This run's fetched copies by local path.
  std::map<std::string, TPobrany> PobraneZFtp;
  // Read or answered in this run, by name on the server.
  std::vector<std::string> DoUsunieciaZFtp;
  // The files a condition of the server stopped, by the shop's name, with
  // that condition: a condition that lasts is logged once, not at every run.
  std::map<std::string, std::string> Wstrzymane;
  void WstrzymajPlik(const std::string& nazwa, const std::string& sciezka, const std::exception& e);
};

// "imp_dok_" + the own firm's number in 4 digits + "_": how every order file
// of this firm begins.
std::string PrefiksPlikowImportu(const SkIntHLVKonfig& konfig);

// Does zrob on cel and, as long as the name tried is taken, on cel with
// "_2", "_3"... before its extension: a file never takes the place of
// another. The name it worked on; empty when it failed on a free name, and
// GetLastError then tells why zrob failed.
std::string PodWolnaNazwa(const std::string& cel, const std::function<bool(const std::string&)>& zrob);
