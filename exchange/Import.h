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
class TSesjaFtp;
enum THLVRodzajBazyDanych : uint8_t;

class SklIntImporter {
public:
  SklIntImporter(TDmHLVWDWykazy* wykazy, SkIntHLVKonfig* konfig, TZdarzenieLogu log);
  ~SklIntImporter() = default;
  SklIntImporter(const SklIntImporter&) = delete;
  SklIntImporter& operator=(const SklIntImporter&) = delete;

  // True when order files were read, answered or set aside; false when
  // there were none (or every one still waits) or unpacking failed. A
  // condition of the server stops only the file being read, and a request to
  // end the program the run, the file staying for the next run; other errors
  // of the database and of the files go on up, the file staying in the import
  // folder.
  bool WykonajImport();
  bool RozpakujPliki(TStrings* archiwa);
  void Loguj(const std::string& tekst);

  // The labels under which a customer's delivery and invoice addresses are
  // kept with the contractor.
  std::string ZnacznikDostawy;
  std::string ZnacznikFaktury;

private:
  // A shop's file is taken (renamed to a name of ours: on the FTP server, or
  // into the import's own folder) only once a fetch of it reads whole; one
  // that does not waits under the shop's name, so that a slow, paused or
  // resumed upload finishes into it, and it is called damaged only when the
  // same bytes have stood there for MinutyUszkodzonego of real time: then it
  // is set aside under a name of its own, never deleted. A taken file is
  // read, answered and archived from the import's folder, and deleted on the
  // server only while the server still holds the bytes read. The record
  // below says what became of each, so that a run stopped at any point
  // neither reads a file again nor sends an answer twice or loses it.
  enum class TStan : uint8_t {
    Czeka,        // not whole yet: its bytes' fingerprint and how long they were seen to stand
    Wczytany,     // a taken file read; its answer and archive copy go out, then the server's file
    Odkladany,    // a damaged server file being set aside under Nazwa
    Odpowiadany,  // its copy fetched, to go to the import folder as the answer
  };
  struct TWpis {
    TStan Stan = TStan::Czeka;
    std::string NazwaSklepu;
    std::string NaSerwerze;  // of a file read: the name to delete there, empty for a local one
    int64_t Rozmiar = -1;    // of the bytes fingerprinted
    int64_t Czas = -1;       // the last change told of those bytes (seconds since 1970, UTC): by the
                             // server, or a local file's stamp; -1 when not told
    std::string Skrot;       // of the bytes
    // Waiting: the milliseconds of real time these bytes were seen to stand,
    // and the machine's start and real time of the last look that counted them.
    int64_t Stoi = 0;
    std::string Start;
    int64_t Ogladany = 0;
    bool OdmowaZgloszona = false;  // of a file read: the server's refusal of its delete was logged
    bool Zachowany = false;  // of a file read whose archive copy failed: kept here, its only copy
                             // (also while it is being moved aside as "_arch")
    // Of a server's file: the bytes were fetched once the size and time told
    // of them had stood past what the stamp can tell apart (PoStemplu), so
    // they stand while the server tells the same; otherwise they are fetched
    // again and compared.
    bool Ustalony = false;
  };
  // By "ftp:" or "lok:" + the name on the server or in the import folder for
  // a file waiting or being set aside; by its name in the import's folder
  // for a file read.
  std::map<std::string, TWpis> Rejestr;
  // Locked for the run: one copy's at a time, whatever became of the
  // database session that holds the import's lock.
  std::string KatalogPobranych() const;
  std::string PlikRejestru() const;
  // False when the folder cannot be made or the record not read.
  bool CzytajRejestr();
  // Raises an error of the run, not of a file: without the record a file
  // read could be read or answered again.
  void ZapiszRejestr();
  // A line of the record, split at its tabs; false for one that does not
  // read (damaged).
  bool CzytajWpis(const std::vector<std::string>& pola);
  // The same for a line an earlier release wrote.
  bool CzytajWpisPoprzedni(const std::vector<std::string>& pola);
  // Answers and archive copies an earlier release named after the whole
  // file take their short names.
  void PrzemianujDawneBoczne();

  // Whether a name of ours is taken: by a file or folder in the import's
  // folder, by a file the record knows, or by a name of the server's listing
  // when one is given (as a server that folds case sees it).
  bool Zajeta(const std::string& nazwa, const std::vector<std::string>* naSerwerze) const;

  // True when the file in the import's folder would be read (an archive:
  // holds its end).
  bool CzytaSieCaly(XmlImport& import, const std::string& sciezka) const;
  // For a file that does not read whole, by the fingerprint of its bytes
  // and, when known, its last change: true once they stood unchanged long
  // enough to be called damaged.
  // The time counted is real time this program saw pass between two looks
  // on one start of the machine; a change of the stamp told (czas) starts it
  // again, as a change of the bytes does.
  bool Uszkodzony(const std::string& klucz, const std::string& nazwaSklepu, const std::string& skrot,
                  int64_t rozmiar, int64_t czas, bool ustalony, bool& nowy);

  // The server's side: sets aside what a stopped run left half done, then
  // takes, judges or waits for every file of the shop, and of the files
  // taken before those whose copy is not here.
  void PobierzZSerwera(XmlImport& import, const std::string& rozszerzenie);
  // One file of the server: judged, waited for, set aside or taken. False
  // when the server failed it.
  bool PobierzPlik(TSesjaFtp& ftp, XmlImport& import, const std::string& nazwa, std::vector<std::string>& wszystkie,
                   int& odebrane);
  // Sets a damaged file aside and answers it. False when the server failed
  // it (a refused rename is the file's: the next run's listing tells whether
  // it was made, and a file not renamed is judged again).
  bool OdlozNaSerwerze(TSesjaFtp& ftp, const std::string& nazwa, const std::string& nazwaSklepu,
                       const std::string& skrot, std::vector<std::string>& wszystkie);
  // False when the answer could not be fetched: the next run tries again.
  bool OdpowiedzOdlozonym(TSesjaFtp& ftp, const std::string& klucz, const std::vector<std::string>& wszystkie);
  // Deletes on the server each file read, once its bytes there are still
  // the ones read.
  void UsunZSerwera();
  // The import folder's side: takes each file of the extension that reads
  // whole into the import's folder, and judges the others.
  void PrzejmijLokalne(XmlImport& import, const std::string& rozszerzenie);
  void PrzejmijLokalny(XmlImport& import, const std::string& sciezka, const std::string& rozszerzenie);
  // The taken files of the extension in the import's folder, not read yet.
  void DodajPrzejete(TStrings* pliki, const std::string& rozszerzenie) const;
  // Sends the answer and the archive copy of a file read, deletes it, and
  // forgets it once nothing of it is left to do here.
  void DokonczWczytany(const std::string& nazwa);
  // Moves the file to the first free name PodWolnaNazwa gives and logs wpis
  // with it.
  void Dostarcz(const std::string& sciezka, const std::string& katalog, const std::string& prefiks,
                const std::string& nazwa, const std::string& wpis);

  void ZaimportujPlik(XmlImport& import, const std::string& sciezka);
  // Written down as read, with its answer and archive copy made beside it
  // first; then sent on.
  void OznaczWczytany(const std::string& sciezka, const std::string& skrot);
  // A damaged archive goes out of the import's way, as "err_" + its name.
  void OdlozArchiwum(const std::string& sciezka);
  // Moves what an archive held into the import folder, each file under a
  // free name, and removes the folder that held it.
  void PrzeniesRozpakowane(const std::string& rozpakowane);
  // The import folder, with its delimiter: where reject files go.
  std::string KatalogImportu() const;
  // Of this run: files taken, fetched, answered or deleted.
  int Obsluzonych = 0;
  // A file read: its answer waits beside it here, its archive copy in the
  // archive, each under a short name of its own, so that any name the
  // import takes leaves them room.
  std::string SciezkaOdpowiedzi(const std::string& nazwa) const;
  std::string SciezkaKopii(const std::string& nazwa) const;
  // Hidden, with the extension the file is judged by.
  std::string SciezkaSprawdzanego(const std::string& nazwa) const;
  // What an archive held, beside it until it is written down as read.
  std::string SciezkaRozpakowanych(const std::string& nazwa) const;
  // Of files taken from the server in this run: the last change the server
  // told of the bytes fetched, and whether they were fetched settled, which
  // lets the delete check pass without a fetch while the server tells it
  // unchanged.
  struct TPobrany {
    int64_t Czas = -1;
    bool Ustalony = false;
  };
  std::map<std::string, TPobrany> CzasPobranych;

  TDmHLVWDWykazy* Wykazy;
  SkIntHLVKonfig* Konfig;
  TZdarzenieLogu Log;
  // The files a condition of the server or an error of their own stopped,
  // by the shop's name, with what stopped them: what lasts is logged once,
  // not at every run.
  std::map<std::string, std::string> Wstrzymane;
  void WstrzymajPlik(const std::string& nazwa, const std::string& sciezka, const std::exception& e);
  // Does the work of one file: an error of the file's own (of its name, its
  // side files) ends that file, logged with its name and reason, and the run
  // goes on; any other goes on up.
  void DlaPliku(const std::string& nazwa, const std::string& sciezka, const std::function<void()>& praca);
};

// "imp_dok_" + the own firm's number in 4 digits + "_": how every order file
// of this firm begins.
std::string PrefiksPlikowImportu(const SkIntHLVKonfig& konfig);

// Does zrob on cel and, as long as the name tried is taken, on cel with
// "_2", "_3"... before its extension: a file never takes the place of
// another. Each name is held by FileNameWithin. The path it worked on; empty
// when it failed on a free name, and GetLastError then tells why zrob failed.
std::string PodWolnaNazwa(const std::string& cel, const std::function<bool(const std::string&)>& zrob);
// The same for prefiks + nazwa in katalog (with its delimiter), the name's
// mark, when it is cut, being that of nazwa alone.
std::string PodWolnaNazwa(const std::string& katalog, const std::string& prefiks, const std::string& nazwa,
                          const std::function<bool(const std::string&)>& zrob);
// The same for the names kolejna(1), kolejna(2)... and what zajeta calls taken.
std::string PodWolnaNazwa(const std::function<std::string(int)>& kolejna,
                          const std::function<bool(const std::string&)>& zajeta,
                          const std::function<bool(const std::string&)>& zrob);

// The name a file of the shop takes when taken: "hlv2www_" + n + "_" + its
// name on the FTP server, with "L" before n in the import's folder for one
// of the import folder; and the shop's name back from either, empty for any
// other name.
std::string NazwaPrzejeta(const std::string& nazwa, int n, bool lokalna = false);
std::string NazwaSklepuPrzejetego(const std::string& nazwa);
// The n-th name a damaged file of the shop tries when set aside on the
// server: "hlv2www_err_" + its name, held by FileNameWithin; a name no fetch
// takes.
std::string NazwaOdlozona(const std::string& nazwa, int n = 1);
// Minutes of real time the same bytes must stand unread before the file is
// called damaged.
extern const int MinutyUszkodzonego;
