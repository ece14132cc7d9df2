#pragma once
// SklIntEksporter: the catalogue exporter. It keeps what was last sent to the
// shop (the previous lists, the previous shop data, the products sent so
// far), and one export cycle reads the back office, sends what changed as an
// export file, keeps the state file, delivers the files and writes the order
// confirmations.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "exchange/Iformate.h"
#include "exchange/Konfig.h"
#include "exchange/Xmlfeksp.h"
#include "library/core/Qellist.h"

class DefinicjePol;
class TDmHLVWDWykazy;
class TQXmlNode;
class TStringList;

class SklIntEksporter {
public:
  // Product id -> ids of promotions.
  using PromocjeTowarow = std::map<int32_t, std::set<int32_t>>;

  SklIntEksporter(TDmHLVWDWykazy* modulWykazow, SkIntHLVKonfig* konfiguracja, DefinicjePol* definicjePotwierdzen,
                  DefinicjePol* definicjeEksportu, TZdarzenieLogu zdarzenieLogu);
  ~SklIntEksporter();
  SklIntEksporter(const SklIntEksporter&) = delete;
  SklIntEksporter& operator=(const SklIntEksporter&) = delete;

  // ------------------------------------------------------------ the cycle
  // True when an export file was written, or files of the extra folder were
  // sent; false when there was nothing new or the cycle was refused.
  bool WykonajEksport();
  void Loguj(const std::string& tekst);

  // ----------------------------------------------------- the state file
  // Fills the previous lists and the sent products from the state file;
  // sets BrakStanu when there is none. Every cycle reads it again, quietly.
  bool WczytajStan(bool loguj = true);
  bool ParsujStan(std::string tekst, bool loguj = true);
  static bool CzyPelnyDokument(const std::string& tekst);
  // The text of the node's child tagged as the export tree's element id.
  std::string TekstPola(const TQXmlNode& wezel, int32_t id) const;
  // False when the file could not be written.
  bool ZapiszStan();

  // ------------------------------------------------ dictionary generators
  void GenerujDaneSklepu();
  void GenerujJednostki();
  void GenerujStawkiVat();
  void GenerujFormyPlatnosci();
  void GenerujWaluty();
  void GenerujMagazyny();
  void GenerujUzytkownikow();
  void GenerujAsortymenty();
  void GenerujGrupy();
  void GenerujParametry();
  void GenerujKategorie();
  void GenerujArtykuly();

  // ------------------------------------- contractor and product generators
  void GenerujKontrahentow();
  // Leaves TowaryWyslane as it is: what it sends and deletes goes to
  // TowaryWyslaneDodane and TowaryWyslaneUsuniete.
  void GenerujTowary();
  // Where the next cycle's read must start, of a chain whose stored bound
  // is od and stored state stan; od becomes where this cycle's read starts,
  // and what the bound read leaves goes to stanDoZapisu, stored with the
  // bound. Says once in the log what it cannot see the start of, and that
  // the read starts at the beginning when stan cannot be read beside a
  // stored bound; co names the chain there.
  TDateTime GranicaZmian(TDateTime& od, const std::string& stan, std::string& stanDoZapisu, const char* co);
  // wysylano: the shop was sent to before, so a read from the beginning
  // sends the promotions that ended too. With EkspPromocjeZawsze the
  // running, unchanged promotions of a product not (yet) among those to send
  // go to trwajace: they go with it if it is sent all the same. A product
  // to send that the shop does not hold, or that is in pelne, goes with
  // every promotion not over; pelne then holds every product that does.
  void WczytajPromocje(TQelSetOfIntegers& aktualne, TQelSetOfIntegers& doWyslania, PointerIndexIndex& promocje,
                       PointerIndexIndex& trwajace, bool wysylano, TQelSetOfIntegers& pelne);
  // The current products the shop holds promotions of at a VAT rate that is
  // not theirs now, or not known, go to pelne, and the latter to doWyslania
  // too. Reads the rates of those already going only.
  void SprawdzStawkiPromocji(TQelSetOfIntegers& aktualne, TQelSetOfIntegers& doWyslania, TQelSetOfIntegers& pelne);
  // Files the end of every promotion a current product was sent and has no
  // row in now, and adds the product to those to send; a pair whose
  // promotion is over and unchanged since this cycle's read starts is
  // dropped instead (at the merge). Reads the rows of the promotions still
  // looked at only. Where the state does not tell what was sent and the shop
  // was sent to before (wysylano), any promotion not over and changed since
  // the stored bound zapisana may have held a product sent before.
  void WczytajKoncePromocji(TQelSetOfIntegers& aktualne, TQelSetOfIntegers& doWyslania, PointerIndexIndex& promocje,
                            bool wysylano, TDateTime zapisana);
  void WczytajStany(TQelSetOfIntegers& doWyslania, StanyWMagazynie& stany);
  // The products of towary whose rows are no longer in the table, in one
  // read (the id list under the same limit as the stock's).
  void ZnajdzUsunieteZBazy(TQelSetOfIntegers& towary, TQelSetOfIntegers& usuniete);

  // ----------------------------------------------------------- delivery
  int ZnajdzPlikiDoWyslania(TStringList& pliki, bool odrzucone, const std::string& rozszerzenie);
  // Deletes the export, confirmation and state files that a write cut short
  // left under their temporary names: their records were never counted as
  // sent. Only while the cycle holds the database's export lock: no other
  // copy then writes there.
  void UsunNiedokonczonePliki();
  int ZnajdzPlikiDodatkowe(TStringList& pliki, const std::string& rozszerzenie);
  // Without a list: everything waiting in the export folder.
  bool WyslijPlikiEksportu(TStringList* pliki = nullptr);
  // True when at least one file was sent and none failed. An answer or an
  // extra file the server refuses for itself holds back no other.
  bool WyslijNaFtp(TStringList& pliki, bool kopieArchiwalne, bool dodatkowyKatalog);
  void KopiujPlikDoArchiwum(const std::string& plik);
  void KopiujDoArchiwum(TStringList* pliki);
  // Replaces each packed file's path by its archive's; false at the first
  // file that could not be packed.
  bool SpakujPliki(TStringList* pliki);
  void UsunPlik(const std::string& plik);
  void UsunPliki(TStringList* pliki);
  void OgraniczArchiwum(int32_t limit, const std::string& prefiks);
  int ZnajdzPlikiArchiwum(TStringList& pliki, const std::string& prefiks);

  // ------------------------------------------------- order confirmations
  std::string ZapytaniePotwierdzen() const;
  bool WczytajPotwierdzenia(MapaPotwierdzen& potwierdzenia);
  void WczytajPozycjeDokumentu(int32_t dokId, std::vector<DanePotwierdzenia::TPozycja>& pozycje,
                               std::map<int32_t, double>& ilosci);
  void ZapiszWyslaneStatusy(const MapaPotwierdzen& potwierdzenia);

  // --------------------------------------------------------------- data
  std::unique_ptr<IFormaterEksportu> Formater;  // only during a cycle
  TDmHLVWDWykazy* ModulWykazow;
  SkIntHLVKonfig* Konfiguracja;
  TZdarzenieLogu ZdarzenieLogu;
  DefinicjePol* DefinicjeEksportu;
  DefinicjePol* DefinicjePotwierdzen;

  // As last sent.
  ListaDanych<DaneMagazyn> PoprzednieMagazyny;
  ListaDanych<DaneWaluty> PoprzednieWaluty;
  ListaDanych<DaneStawki> PoprzednieStawkiVat;
  ListaDanych<DanePlatnosci> PoprzednieFormyPlatnosci;
  ListaDanych<DaneJednostki> PoprzednieJednostki;
  ListaDanych<DaneUzytkownika> PoprzednieUzytkownicy;
  ListaDanych<DaneAsortymentu> PoprzednieAsortymenty;
  ListaDanych<DaneGrupy> PoprzednieGrupy;
  ListaDanych<DaneParametru> PoprzednieParametry;
  ListaDanych<DaneKategorii> PoprzednieKategorie;
  ListaDanych<DaneArtykulu> PoprzednieArtykuly;
  DaneSklepu PoprzednieDaneSklepu;

  // Read in this cycle; after the comparison only what is to be sent.
  ListaDanych<DaneMagazyn> AktualneMagazyny;
  ListaDanych<DaneWaluty> AktualneWaluty;
  ListaDanych<DaneStawki> AktualneStawkiVat;
  ListaDanych<DanePlatnosci> AktualneFormyPlatnosci;
  ListaDanych<DaneJednostki> AktualneJednostki;
  ListaDanych<DaneUzytkownika> AktualneUzytkownicy;
  ListaDanych<DaneAsortymentu> AktualneAsortymenty;
  ListaDanych<DaneGrupy> AktualneGrupy;
  ListaDanych<DaneParametru> AktualneParametry;
  ListaDanych<DaneKategorii> AktualneKategorie;
  ListaDanych<DaneArtykulu> AktualneArtykuly;
  DaneSklepu AktualneDaneSklepu;

  // Ids of the products sent so far; kept in the state file.
  TQelSetOfIntegers TowaryWyslane{100};
  // The product generator's changes of TowaryWyslane, applied only once the
  // export file holding them is written, so a failed write loses nothing.
  TQelSetOfIntegers TowaryWyslaneDodane{100};
  TQelSetOfIntegers TowaryWyslaneUsuniete{100};
  // The promotions each sent product was sent running and whose end the
  // shop does not know yet: not told, and not over since a record that told
  // its end date; kept in the state file.
  PromocjeTowarow PromocjeWyslane;
  // False where the state does not tell them: one of an earlier release, or
  // none beside a shop sent to before.
  bool PromocjeWyslaneZnane = false;
  // The product generator's changes of them, applied with the sent set;
  // Ustalone: once applied they are known.
  PromocjeTowarow PromocjeWyslaneDodane, PromocjeWyslaneZakonczone;
  bool PromocjeWyslaneUstalone = false;
  // Of the products in PromocjeWyslane, the VAT rate the shop's gross prices
  // of those promotions were worked out at; without one it is not known
  // (a state of an earlier release, a record sent at another rate). Kept in
  // the state file behind the promotions.
  StawkiTowarow StawkiPromocji;
  // The generator's changes of them, applied with the sent set; a rate no
  // longer known is empty.
  std::map<int32_t, std::optional<short>> StawkiPromocjiDodane;
  // False for a state of an earlier release, which kept in the sent set a
  // product it had sent as deleted again: a current product going is then
  // taken for one the shop does not hold, until a merge with the promotions
  // known makes the set exact. Kept in the state file behind the promotions.
  bool TowaryWyslaneDokladne = true;
  // Products whose rows were found gone and sent as deleted: the product
  // buffer keeps such a row until it is loaded anew, and it must not count
  // as current and be sent as deleted in every cycle.
  TQelSetOfIntegers TowaryUsunieteZBazy{100};
  // The stamps given to the files of the cycles, kept in the state file.
  TZnacznikiPlikow ZnacznikiPlikow;

  // The dictionaries are read only in cycles that start with it at 0.
  int32_t LicznikCykli = 0;
  // No state file at start: the next cycle is a full export.
  bool BrakStanu = false;
  // What the log last said holds the bound back: transactions hidden from
  // this user, prepared transactions (their gids).
  bool SesjeUkryte = false;
  std::string PrzygotowaneWLogu;
  // Of the files waiting that the FTP server refused for themselves, by
  // path: what the log was told, said again only when the reason changes.
  std::map<std::string, std::string> OdmowySerwera;

private:
  void WyczyscAktualneListy();
  void WyczyscStan();
  void ScalWyslane();
  void Dostarcz(TStringList& pliki);
  // Uploads what waits in the outbox from earlier cycles; true when some of
  // it went.
  bool DostarczCzekajace();
  // True when files of the extra folder were found and their upload tried.
  bool WyslijOdrzuconeIDodatkowe();
  void PotwierdzZamowienia();
  void OgraniczArchiwa();
};
