#pragma once
// XmlImport: the reader of the shop's order files. It preloads what the
// check of an order needs, lists, reads and parses one file, checks and
// stores each order in it, and writes the orders it refused, with their
// reasons, into the reject file. The storing of orders, their customers and
// lines is in Import.cpp and Impzapis.cpp.

#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/Konfig.h"
#include "library/core/Qxml.h"
#include "library/core/Qellist.h"
// CzyBladSerwera: the import stops on it, as on a broken connection.
#include "library/data/Uodbcerr.h"

class TDmHLVDokument;

// A shop's order found stored: its document and the fingerprint its import
// line carries (empty for an order stored without one).
struct TZapisaneZamowienie {
  int32_t DokId = -1;
  std::string Skrot;
  // Not withdrawn by the shop (nor deactivated otherwise).
  bool Aktywny = true;
};
class TDmHLVWDWykazy;
class TMFile;
class TStrings;

class XmlImport {
public:
  // Preloads the warehouses, the contractors with their shop ids and the
  // users; an error of a preload is logged and goes on.
  XmlImport(SkIntHLVKonfig* konfig, TDmHLVWDWykazy* wykazy, TZdarzenieLogu log);
  ~XmlImport();
  XmlImport(const XmlImport&) = delete;
  XmlImport& operator=(const XmlImport&) = delete;

  void WczytajMagazyny();
  void WczytajKontrahentow();
  void WczytajUzytkownikow();
  void WczytajMaxFormePlatnosci();

  // The order files of this firm with the extension in the import folder,
  // in the order of the folder search. pominiete, when given, gets those the
  // search leaves out (a name with no CP1250 form), shown by ShownName.
  int ListaPlikow(TStrings* lista, const std::string& rozszerzenie, std::vector<std::string>* pominiete = nullptr);
  // Reads, checks and stores the orders of one file; false when the file
  // does not read whole (CzytajDokumentZamowien), GetBladPliku then saying why. The
  // caller logs it when it sets the file aside: one still being written
  // waits instead. odrzucone tells whether any order was refused. A
  // connection error goes on up.
  bool WczytajPlik(TMFile* plik, bool& odrzucone);
  const std::string& GetBladPliku() const { return BladPliku; }
  // Whether WczytajPlik would read the file, with nothing stored: the
  // import's one test of a file having come whole.
  bool CzytaSieCaly(TMFile* plik);
  // Takes each order out of drzewo to check and store it.
  bool PrzetworzDokument(TQXmlNode& drzewo);
  // Writes the refused orders of the last file from its beginning and cuts
  // off what an older, longer file had after them.
  bool ZapiszOdrzucone(TMFile* plik);

  void Loguj(const std::string& tekst);
  // The description of the error (or "Nieznany wyjątek"), after the prefix
  // and ": " when there is one.
  void LogujWyjatek(const std::exception* blad, const std::string& prefiks);

  bool CzyMagazyn(int id);
  bool CzyUzytkownik(int id);
  bool CzyKontrahent(int id);
  bool CzyTowar(int id);
  // -1 for an empty text or an unknown shop id.
  int KontrahentWgKodu(const std::string& kod);

  // ---- the check of one order ----
  bool SprawdzZamowienie(TQXmlNode& zamowienie);

  // ---- the storing of one order (Import.cpp, Impzapis.cpp) ----
  bool ZapiszZamowienie(TQXmlNode& zamowienie);
  // The stored orders of the shop ids of one file, read in sets before its
  // orders are stored; ZnajdzDokIdZamowienia then needs no query of its own.
  void WczytajDokIdZamowien(const TQXmlNode& zamowienia);
  TZapisaneZamowienie ZnajdzDokIdZamowienia(const std::string& idSklepu);
  void ZapiszTekstyZamowienia(const TQXmlNode& opis, TDmHLVDokument* dokument);
  int ZapiszKontrahenta(int kontrId, const TQXmlNode* klient, const TQXmlNode* faktura, const TQXmlNode* dostawa);
  bool DodajPozycjeZamowienia(const TQXmlNode& pozycje, TDmHLVDokument* dokument);

  // A contractor saved in this run is known to the later orders of it.
  void DodajKontrahenta(int id, const std::string& kod);

  const std::string& GetTransmisjaId() const { return TransmisjaId; }
  const TQXmlNode& GetOdrzucone() const { return Odrzucone; }
  int GetMaxFormaPlatnosci() const { return MaxFormaPlatnosci; }

  std::string ZnacznikDostawy;
  std::string ZnacznikFaktury;

private:
  // A refused order keeps the reason in "przyczyna_bledu".
  bool Odrzuc(TQXmlNode& zamowienie, const std::string& powod);
  bool ZapiszZamowienieWDokumencie(TQXmlNode& zamowienie);
  // An order whose shop id is stored: passed over when it is the stored
  // order again and still active, whatever the back office saved since;
  // refused when it changed, was withdrawn or the file had it before.
  bool JuzZapisane(TQXmlNode& zamowienie, const std::string& idSklepu, const TZapisaneZamowienie& zapisane,
                   const std::string& skrot);
  // From the database, past what the file's ids read.
  TZapisaneZamowienie CzytajZapisane(const std::string& idSklepu);
  void ZapiszElement(TMFile* plik, const TQXmlNode& wezel, int glebokosc);

  int32_t MaxFormaPlatnosci = 5;
  std::string BladPliku;
  TQXmlNode Odrzucone;
  std::string TransmisjaId;
  SkIntHLVKonfig* Konfig;
  TDmHLVWDWykazy* Wykazy;
  TZdarzenieLogu Log;
  TQelSetOfIntegers Magazyny{100};
  TQelSetOfIntegers Uzytkownicy{100};
  TQelSetOfIntegers Kontrahenci{100};
  std::map<std::string, int32_t> KontrahenciZewnetrzni;
  // Shop id -> the stored order (DokId -1: none) of the file being read.
  std::map<std::string, TZapisaneZamowienie> DokIdZamowien;
  // Shop ids the file being read stored or found stored unchanged: a second
  // order under one of them is the shop's mistake and is refused.
  std::set<std::string> ZapisaneZPliku;
  // Orders of the file being read found stored unchanged: logged as one count.
  int32_t PominieteZapisane = 0;
};

// The document of an order file, read from its pointer to its end, when
// the file reads whole: it holds one element, <dane>, with nothing after it
// but blanks. Otherwise false, blad saying why: the file is not the shop's
// whole file (empty, cut, a resumed upload's tail) and is not to be read,
// answered or deleted.
bool CzytajDokumentZamowien(TMFile* plik, const SkIntHLVKonfig& konfig, TQXmlNode& drzewo, std::string& blad);

// Deletes every "poczatek ... koniec" from the text, as long as the first
// end stands after the first beginning; the text closing over a deleted
// block is searched again as it stands.
void UsunBloki(std::string& tekst, const std::string& poczatek, const std::string& koniec);
// A whole decimal number with an optional sign, -1 for any other text.
int LiczbaCalkowita(const std::string& tekst);
// The customer's shop id: "kod" of the order, else of its "nowy_kontrahent".
std::string KodKontrahenta(const TQXmlNode& zamowienie);

// The message and the description of every record of an error of the
// family, on lines of their own; the message of another; "Nieznany wyjątek"
// for none.
std::string OpisWyjatku(const std::exception* blad);
// The line LogujWyjatek logs: the prefix, when there is one, ": " and the
// description.
std::string OpisZPrefiksem(const std::exception* blad, const std::string& prefiks);
// The text on one line, for the log file and the reject file: its line
// breaks part what they parted, as a blank, after a full stop where the part
// before ends without a mark.
std::string JednaLinia(const std::string& tekst);

// An order refused for its own data while it is being stored; the text is
// the reason the shop reads, logged once with the refusal.
class EOdrzucenieZamowienia : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A condition of the server that leaves the link working (a lost race, a
// lock not had in time, a busy server): the file being read stops there and
// waits for the next run, and the files after it are read.
bool CzyWarunekSerwera(const std::exception& blad);

// The program was asked to end: the file being read stops between two
// orders, as after a condition of the server, so that the program ends
// within seconds rather than after the whole file.
class EKoniecProgramu : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
