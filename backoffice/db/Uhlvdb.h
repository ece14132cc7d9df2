#pragma once
// The back office's database object: one per program, owning the ODBC link,
// the shared query and the SQL log. It connects by a named connection
// definition, records sessions, runs statements through its rewriting and
// logging path, nests transactions by the outermost-caller rule, writes the
// change log, and loads and saves configuration groups.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvupr.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelodbc.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SyncObjs.h"

class TMConfig;
class TMLogfile;
class TMParams;
class TStrings;
class THLVBazaDanych;
class TFmHLVDBCzytnik;
class TWinControl;
namespace hlvtest {
class TStanBazy;
}

// Engine kind behind a connection.
enum THLVRodzajBazyDanych : uint8_t {
  rbdSybaseSQLAny5 = 0,
  rbdMSSQLServer = 1,
  rbdSybaseASAny = 2,
  rbdPostgreSQL = 3,
  rbdSybaseASE = 4
};

// Table code of a change-log row; 0 concerns no table row.
using THLVTabela = uint8_t;

struct THLVAktywnoscBazy {
  int32_t WToku = 0;
  bool Blad = false;
  std::string OstatnieSQL;
};

struct THLVWykrytyUpgrade {
  int Numer;
  std::string Nazwa;
};

// The programs' own key in the registry, under either root.
inline const std::string HLVKluczRejestru = "SOFTWARE\\DRAVIK\\HLVWin";

// The fixed key text of users' passwords.
extern const char* const HLVKluczHasel;
// The executables of the cash-server program and of the agent in the
// programs folder.
extern const char* const HLVPlikKolvane;
extern const char* const HLVPlikAgenta;

// True when HKEY_LOCAL_MACHINE "SOFTWARE\DRAVIK\HLVWin\Instalacja" can be
// written; leaves nothing behind and never raises.
bool TestZapisuLocalMachine();

// Data migrations between two build numbers, run in the session start's
// transaction.
void WykonajUpgradeDanych(THLVBazaDanych* Baza, int WersjaWBazie, int WersjaProgramu);

// What a read of the change bound leaves for the caller's next read. A
// caller that keeps it between runs stores it beside the bound it gave, as
// Tekst(bound), and starts from what it stored.
struct THLVStanGranicy {
  // Above every transaction id the read found open or done: one from it on
  // was given after the read. Empty before the first read.
  std::string Xmax;
  // The read's own time, or the start of an earlier statement it saw
  // running without an id: a transaction given its id after the read
  // stamps nothing before it, unless its statement ran hidden from the read.
  TDateTime Czas = 0;
  // The transactions open at the read whose start this user may not see (of
  // sessions hidden from it, or prepared), by their 64-bit ids, each with the
  // bound that the first read after its end may not pass.
  std::vector<std::pair<int64_t, TDateTime>> Nieznane;
  // Of these, for the log: some is a session's; the prepared ones' gids.
  bool SesjeUkryte = false;
  std::string Przygotowane;
  // Where the caller's read that follows the bound read must start: the
  // previous bound, or earlier where a transaction the previous read found
  // open has ended since (its rows show from now on). Not stored.
  TDateTime Od = 0;
  // What the previous read left is not known: its stored text is missing,
  // damaged, cut or beside another bound. The next read starts at the beginning, as does the first
  // read after the end of each transaction it finds whose start this user
  // may not see; it leaves a known state.
  bool Nieznany = false;

  // Ends in a check of the rest and of the bound it is stored beside (to the
  // millisecond, as that is kept), so a text cut short or changed, or put
  // beside another bound, reads as none.
  std::string Tekst(TDateTime Granica) const;
  // Text that is not one of Tekst(Granica), none included, gives a state not
  // known.
  static THLVStanGranicy ZTekstu(const std::string& Tekst, TDateTime Granica);
};

class THLVBazaDanych : public TObject {
  HLV_CLASS(THLVBazaDanych, TObject)
 public:
  THLVBazaDanych(int ATypAplikacji, const std::string& AWersja);
  ~THLVBazaDanych() override;
  THLVBazaDanych(const THLVBazaDanych&) = delete;
  THLVBazaDanych& operator=(const THLVBazaDanych&) = delete;

  // ---- what callers read of the object's state ----
  TMOdbcLink* GetBaza() const { return Baza.get(); }
  int GetTypAplikacji() const { return TypAplikacji; }
  const std::string& GetWersja() const { return Wersja; }
  const std::string& GetNazwaPolaczenia() const { return NazwaPolaczenia; }
  const std::string& GetNazwaStanowiska() const { return NazwaStanowiska; }
  THLVRodzajBazyDanych GetRodzajBazyDanych() const { return RodzajBazyDanych; }
  bool GetTylkoDoOdczytu() const { return TylkoDoOdczytu; }
  // When the connection was made the server took no write: a hot standby
  // (PostgreSQL in recovery) or a server whose transactions are read-only.
  // The connection is then read-only and has no session row.
  bool GetSerwerZapasowy() const { return SerwerZapasowy; }
  // Why, as the log and error 1014 say it; empty when the server took writes.
  const std::string& GetPowodTylkoDoOdczytu() const { return PowodTylkoDoOdczytu; }
  // Why the server takes no write now, asked anew (a standby may have been
  // promoted since the connection was made, a database's read-only default
  // reset); empty when it takes them.
  std::string SprawdzZapisNaSerwerze();
  // A link of its own to the connection's data source, opened as the
  // connection's was: for what this session cannot tell.
  std::unique_ptr<TMOdbcLink> NoweLacze() const;
  // The same, bringing no zone of the client's (PGTZ, PGOPTIONS, the data
  // source's statements and libpq options): its session has the zone the
  // server gives the role in the database.
  std::unique_ptr<TMOdbcLink> NoweLaczeBezStrefyKlienta() const;
  int GetStrategiaLadowania() const { return StrategiaLadowania; }
  int GetUzId() const { return UzId; }
  const std::string& GetIdentyfikator() const { return Identyfikator; }
  // Makes the user the session's user and reads their data and rights.
  void UstawUzytkownika(int AUzId);

  // ---- connection ----
  void Polacz(const std::string& ANazwa, int AProby, const std::string& AIdentyfikator, const std::string& AHaslo,
              bool AInteraktywnie);
  // The last Polacz ended with the log-in window cancelled (by the user, or
  // by the program's end) rather than with a log-in that failed.
  bool GetLogowaniePrzerwane() const { return LogowaniePrzerwane; }
  void PolaczBezOkna(const std::string& ANazwa, const std::string& AIdentyfikator, bool TylkoTenUzytkownik);
  void PolaczBezSesji(const std::string& ANazwa);
  void OdziedziczSesjeZTegoPolaczenia(THLVBazaDanych* Inna);
  void Odlacz();
  bool ZmianaUzytkownika();
  bool GetPolaczenieAktywne();
  static THLVRodzajBazyDanych DekodujRodzajBazyDanych(TMConfig* Grupa);
  static std::string NazwaRodzajuBazyDanych(THLVRodzajBazyDanych Rodzaj);
  void DostosujDoParametrowPolaczenia(TMConfig* Grupa, const std::string& ANazwa);
  void WewnPolacz();
  void BazaGetConnectString(TMOdbcLink* Sender, std::string& ConnectString, const std::string& DSN,
                            const std::string& UID, const std::string& PWD, TMOdbcConnectOption& Option,
                            void*& PromptParent);
  // "HLV7_" + the program's name, as the connect string's APP= carries it.
  static std::string NazwaAplikacji(int ATypAplikacji);
  // Set by Polacz for the log-in window: a failed automatic log-in is not shown.
  static bool GetCichePolaczenie() { return CichePolaczenie; }
  static void SetCichePolaczenie(bool ACichePolaczenie) { CichePolaczenie = ACichePolaczenie; }

  // ---- statements, queries and the SQL log ----
  void PowiazQuery(TKMQuery* Query);
  void PowiazModul(TComponent* Modul);
  void ExecSQL(const std::string& SQL);
  // The identity value the last insert on the link generated in its table;
  // -1 when there is none.
  int PobierzAutoId();
  int GenerujPMIdWTransakcji(bool& Flaga, int TowId);
  // The server's time. Inside a transaction it is the time the transaction
  // stamps its rows with, and the transaction takes its id (unless it is
  // read-only): a stamp read now and written later is never earlier than
  // an export's bound read in between.
  TDateTime PobierzCzasSerwera();
  // Where the next read of rows changed since now must start: the server's
  // time, or the start of the oldest transaction still open that may commit
  // stamped rows, or of a statement still running without its id. A
  // transaction whose start this user may not see (a session hidden from
  // it, a prepared transaction) and that got its id after the caller's
  // previous read (Stan, left by that read) stamps nothing before that
  // read's Czas; one open since before needs the bound Poprzednia. With
  // Stan, a session's such transaction moves back the start of the caller's
  // read after its end (Stan->Od), the first its rows reach, rather than
  // every bound while it is open; without Stan, it holds back every bound
  // while it is open, as a prepared one does in either case. A Stan not
  // known puts both where no transaction can precede them: the beginning.
  // The other engines show no open transactions: a margin stands in for
  // them, and Stan->Od is Poprzednia.
  // Where a change of how the stamps' local time is read (a bring-up's) may
  // have left stamps below the local times earlier reads took, those are
  // lowered (Stan->Od among them); a transaction open since before such a
  // change is held back in the lower of the two readings.
  // Od, for a caller without Stan: where its read must start (Stan->Od).
  TDateTime PobierzGraniceZmian(TDateTime Poprzednia, THLVStanGranicy* Stan = nullptr, TDateTime* Od = nullptr);
  // ZmianyCzasu: the database keeps the changes of the reading (one no copy
  // of this release brought up does not).
  static std::string TekstSQLGranicyZmian(THLVRodzajBazyDanych Rodzaj, bool ZmianyCzasu = true);
  void LogujKomunikat(const std::string& Tekst);
  // A line of the connection's own log that the program's log carries too
  // (what the connect did to the database): the connection's log exists
  // only where its definition names one. The receiver hears it on the
  // window thread, also from the log-in window's worker.
  void ZglosKomunikat(const std::string& Tekst);
  void UstawOdbiorceKomunikatow(std::function<void(const std::string&)> Odbiorca) {
    OdbiorcaKomunikatow = std::move(Odbiorca);
  }
  // The database holds hlv_czas_zapisu(): one that no copy of this release
  // brought up yet lacks it (a program that brings none up, a standby).
  // Read by the connect's check.
  void SetCzasZapisuWBazie(bool Jest) { CzasZapisuWBazie = Jest; }
  // The database keeps the changes of its stamps' reading (hlv_zmiana_czasu).
  void SetZmianyCzasuWBazie(bool Jest) { ZmianyCzasuWBazie = Jest; }
  void ZablokujLog() { ++BlokadaLogu; }
  void OdblokujLog() { --BlokadaLogu; }
  void NeutralizujTylkoDoOdczytu() { ++NeutralizacjaTylkoDoOdczytu; }
  void PrzywrocTylkoDoOdczytu() { --NeutralizacjaTylkoDoOdczytu; }
  void BazaQuery(TMCustomDBLink* Sender, std::string& Text, TMParams* Params, TMQueryContext Kontekst,
                 const Exception* E);
  // The engine's rewrite of an SQL text (case-insensitive LIKE and row
  // limits for PostgreSQL, no row limits for SQL Anywhere 5).
  static void DostosujSQL(THLVRodzajBazyDanych Rodzaj, std::string& Text);

  // ---- transactions ----
  void StartTransakcji();
  void KoniecTransakcji();
  void WycofTransakcji();
  bool GetCzyWTransakcji();
  // Whether the open transaction sent a write: only its failed commit can
  // have stored something. Cleared by the scope that starts a transaction.
  bool GetTransakcjaPisala() const { return TransakcjaPisala; }
  void SetTransakcjaPisala(bool Wartosc) { TransakcjaPisala = Wartosc; }
  // What work joined to the open transaction set on its objects, for the
  // transaction's owner to take back when the transaction is lost.
  std::vector<std::function<void()>>& GetCofnieciaTransakcji() { return CofnieciaTransakcji; }
  // A save's mark: the key of its lock, which every login sees, and the
  // secret the server gave for it, which proves the mark the program's own.
  struct TZnacznikZapisu {
    std::string Klucz, Sekret;
  };
  // Transactions whose commit failed with the outcome unknown (1057), by the
  // mark the save wrote in its transaction, each with what its work set on
  // its objects: taken back if the server says it was not stored
  // (RozstrzygnijTransakcje). Pid and Tozsamosc are the server process of the
  // session that sent the commit and that session's identity in this life
  // of the server, Baza the database it was sent to (its cluster's and its own
  // id, and the timeline of the server's history it was written on).
  struct TNierozstrzygnieta {
    TZnacznikZapisu Znacznik;
    std::string Pid, Tozsamosc, Baza;
    std::vector<std::function<void()>> Cofniecia;
  };
  std::vector<TNierozstrzygnieta>& GetNierozstrzygniete() { return Nierozstrzygniete; }
  // The database holds the saves' marks (hlv_oznacz_zapis_sekretem()) with their
  // secrets: one that no copy of this release brought up lacks them. Read by
  // the connect's check.
  bool GetZnacznikZapisuWBazie() const { return ZnacznikZapisuWBazie; }
  void SetZnacznikZapisuWBazie(bool Jest) { ZnacznikZapisuWBazie = Jest; }
  // The marks of saves whose outcome is known, which no question will ask
  // for: dropped a batch at a time outside any save (UsunZnacznikiZapisu).
  std::vector<TZnacznikZapisu>& GetZnacznikiDoUsuniecia() { return ZnacznikiDoUsuniecia; }
  // The server process of this connection's session, the session's identity
  // (its role and its start: a process id is given again to a later
  // session) and its database, as a commit's outcome is asked by them: read
  // once at connect, constant while the connection lasts. PostgreSQL only;
  // empty otherwise.
  const std::string& GetPidSesji() const { return PidSesji; }
  const std::string& GetTozsamoscSesji() const { return TozsamoscSesji; }
  const std::string& GetBazaSesji() const { return BazaSesji; }
  // The query of a session's own Pid, Baza and Tozsamosc, the same under
  // any data source's name.
  static const std::string& SQLSesji();
  // The identity of the session of pg_stat_activity a, as Tozsamosc holds it;
  // null where the role asking may not see when that session started.
  static const std::string& SQLTozsamosciSesji();

  // ---- agent guard ----
  // The only running program of this application type on the database: the
  // start refuses a live heartbeat of another session (1031); the heartbeat,
  // at most every 15 s, needs its own row alone (1032, 1033); an abrupt end
  // leaves a lock file that lets the restart take over its row.
  void RozpocznijOchroneAgenta();
  void KontynuujOchroneAgenta();
  void AwaryjnieZakonczOchronyAgenta(int ASesjaId, const std::string& ANazwa);

  // ---- change log ----
  int RejestrujZmiane(int Akcja, const std::string& Tekst, THLVTabela Tabela, int Id, int SklepId,
                      const std::string& Komentarz);
  void RejestrujZmianeSzybko(int Akcja, const std::string& Tekst, THLVTabela Tabela, int Id, int SklepId);
  int RejestrujZmianeBezSesji(int Akcja, const std::string& Tekst, THLVTabela Tabela, int Id, int SklepId);

  // ---- configuration groups ----
  void WczytajGrupyKonfiguracji(TStrings* Lista);
  void WczytajKonfiguracje(TMConfig* Konfig, const std::string& Grupa);
  // The serial number of the connected database: "NrSeryjny" of its own
  // group "BazaDanych" (trimmed; empty when not set). No parameter editor
  // saves that group, so no save of theirs drops it.
  std::string NrSeryjny();
  void ZapiszKonfiguracje(TMConfig* Konfig, const std::string& Grupa);
  void WczytajKonfiguracjeZZasob(TMConfig* Konfig, int Tabela, int Id);
  void ZapiszKonfiguracjeDoZasob(TMConfig* Konfig, int Tabela, int Id);

  // ---- user data, rights and warehouses ----
  void WczytajUprawnieniaUzytkownika(THLVUprawnienia& U, int SklepId, int AUzId);
  THLVUprawnienia GetUprawnienia() const { return Uprawnienia; }
  int GetIleMagazynowUzytkownika() const { return MagazynyUzytkownika.GetCount(); }
  int GetMagazynyUzytkownika(int Indeks) { return MagazynyUzytkownika.GetValues(Indeks); }
  void WczytajPrzydzialUzytkownikaDoMagazynow(TQelSetOfIntegers& Magazyny, int SklepId, int AUzId);
  void OdswiezDaneUzytkownika();
  bool WeryfikacjaHasla(int Proby);
  bool WeryfikacjaHaslaPrzedOperacjaSerwisowa(int Proby);
  void ZmianaHasla(int Proby);

  // ---- sessions ----
  void KolejnaSesja();
  // The build number of a version text: its third dot-separated part.
  static int NumerKompilacji(const std::string& AWersja);

  // ---- connection definitions (registry) ----
  static void WczytajPolaczenia(TStrings* Lista);
  static std::string WczytajDomyslnePolaczenie();
  static void ZapiszDomyslnePolaczenie(const std::string& ANazwa);
  static void WczytajParametryPolaczenia(TMConfig* Grupa, const std::string& ANazwa);
  static void ZapiszParametryPolaczenia(TMConfig* Grupa, const std::string& ANazwa);
  static void UsunPolaczenie(const std::string& ANazwa);
  static bool CzyPolaczenieRuntime(const std::string& ANazwa);
  static std::string OdczytajDomyslnegoUzytkownikaPolaczenia(const std::string& ANazwa);
  static void ZapiszDomyslnegoUzytkownikaPolaczenia(const std::string& ANazwa, const std::string& AUzytkownik);
  // Folders kept in a connection's definition: the devices' exchange folder
  // ("KartotekaKas") and the product photos ("Zdjecia", no trailing delimiter).
  static std::string OdczytajKatalogUrzadzen(const std::string& ANazwa);
  static void ZapiszKatalogUrzadzen(const std::string& ANazwa, const std::string& AKatalog);
  static std::string OdczytajKatalogZdjec(const std::string& ANazwa);
  static void ZapiszKatalogZdjec(const std::string& ANazwa, const std::string& AKatalog);

  // ---- installation paths and workstation name ----
  static std::string WczytajSciezkeDoBinariow();
  static std::string OkreslSciezkeDoSterownikow();
  static std::string OdczytajNazweStanowiska();
  static void FiltrujNazweStanowiska(std::string& Nazwa);
  static int PorownajNazwyStanowisk(const std::string& A, const std::string& B);
  void OdswiezNazweStanowiska();
  void ZmienNazweStanowiska(const std::string& ANazwa);
  bool CzyNazwaStanowiskaJest(const std::string& ANazwa);
  bool KonfigurujNazweStanowiska();

  // ---- programs and services of the workstation, pictures (Uhlvusl.cpp) ----
  // Machine-wide settings of the cash-server program and of the agent: true
  // when a connection is set. Numbers read are held within 0..999.
  static bool OdczytajUstawieniaKolv(std::string& ABaza, bool& AAutoStart, int& APonawianie, bool& AKolejkowanie);
  static void ZapiszUstawieniaKolv(const std::string& ABaza, bool AAutoStart, int APonawianie, bool AKolejkowanie);
  static std::string OdczytajUzytkownikaKolv(const std::string& ABaza);
  static void ZapiszUzytkownikaKolv(const std::string& ABaza, const std::string& AUzytkownik);
  static bool OdczytajUstawieniaAgenta(std::string& ABaza, bool& AAutoStart, int& APonawianie, int& APrzerwa);
  static void ZapiszUstawieniaAgenta(const std::string& ABaza, bool AAutoStart, int APonawianie, int APrzerwa);
  static std::string OdczytajUzytkownikaAgenta(const std::string& ABaza);
  static void ZapiszUzytkownikaAgenta(const std::string& ABaza, const std::string& AUzytkownik);
  // The day-closing service: waits in seconds and the control interval in
  // minutes, each within 1..999.
  static bool OdczytajUstawieniaUslugiZamykaniaDnia(std::string& APolaczenie, std::string& AUzytkownik, int& AStart,
                                                    int& APoBledzie, int& APrzerwy);
  static void ZapiszUstawieniaUslugiZamykaniaDnia(const std::string& APolaczenie, const std::string& AUzytkownik,
                                                  int AStart, int APoBledzie, int APrzerwy);
  // True when a number was changed.
  static bool PoprawUstawieniaUslugiZamykaniaDnia(int& AStart, int& APoBledzie, int& APrzerwy);
  static bool DomyslneUstawieniaUslugiZamykaniaDnia(int& AStart, int& APoBledzie, int& APrzerwy);
  bool KonfigurujUstawieniaUslugiZamykaniaDnia();
  static bool OdczytajImportWszystkiegoUslugiZELT();
  static void ZapiszImportWszystkiegoUslugiZELT(bool AImport);
  // The user and the three texts of the outside system keep the caller's
  // values when none is stored.
  static bool OdczytajUstawieniaUslugiZELT(std::string& ABaza, std::string& AUzytkownik, int& AMinutPrzedStartem,
                                           int& ASekundWymiany, int& APoziomLogowania, std::string& ABazaZELT,
                                           std::string& AUzytkownikZELT, std::string& AHasloZELT,
                                           std::string& ATypyPlatnosci, TDateTime& ACzasEksportu);
  static void ZapiszUstawieniaUslugiZELT(const std::string& ABaza, const std::string& AUzytkownik,
                                         int AMinutPrzedStartem, int ASekundWymiany, int APoziomLogowania,
                                         const std::string& ABazaZELT, const std::string& AUzytkownikZELT,
                                         const std::string& AHasloZELT, const std::string& ATypyPlatnosci,
                                         TDateTime ACzasEksportu);
  // Pictures: the defaults lie in the programs folder ("<BINARIA>\" in the
  // form shown to the user); a stored path naming no file reads as the default.
  static std::string WczytajDomyslnaSciezkeBitmapyPulpitu(int ATypAplikacji, bool ASymbolicznie);
  static std::string WczytajDomyslnaSciezkeBitmapyStartowej(int ATypAplikacji, bool ASymbolicznie);
  static std::string WczytajSciezkeBitmapyPulpitu(bool& ADomyslna, int ATypAplikacji, const std::string& APolaczenie);
  static std::string WczytajSciezkeBitmapyStartowej(bool& ADomyslna, int ATypAplikacji);
  static void ZapiszSciezkeBitmapyPulpitu(bool ADomyslna, const std::string& ASciezka, int ATypAplikacji,
                                          const std::string& APolaczenie);
  static void ZapiszSciezkeBitmapyStartowej(bool ADomyslna, const std::string& ASciezka, int ATypAplikacji);
  bool KonfigurujSciezkeBitmapyPulpitu();

  // ---- user passwords ----
  std::string KodujHasloUzytkownika(const std::string& AIdentyfikator, const std::string& AHaslo) const;
  // Raises EHLVDBError 1006 when the stored text does not decode.
  std::string DekodujHasloUzytkownika(const std::string& AIdentyfikator, const std::string& AZakodowane) const;
  std::string ZakodowaneHasloBiezacegoUzytkownika();
  bool SprawdzCzyJestPoleTowarZmianaIstotna();

  // ---- probes and session context ----
  bool SprawdzCzyJestTabelaONazwie(const std::string& ANazwa);
  bool SprawdzCzyJestKolumnaONazwieWTabeliONazwie(const std::string& AKolumna, const std::string& ATabela,
                                                  const std::string& AWarunek);
  bool SprawdzCzySaZmianyDlaPartiiMag(bool Wyjatek);
  bool SprawdzCzySaTabeleNowejCentrali(bool Wyjatek);
  bool CzyBylUpgradeStruktury_7_3(int Numer) { return WykonaneZmianyStruktury.Contains(Numer); }
  // Whether the change was recorded before this connection's changes ran
  // (by an earlier run, whichever build made it).
  bool CzyZastanoUpgradeStruktury_7_3(int Numer) { return ZastaneZmianyStruktury.Contains(Numer); }
  bool CzySybase5(bool Wyjatek);
  bool CzySybaseRuntime(bool Wyjatek);
  void UstawOstatniKontekst(const std::string& AKontekst);
  std::string KontekstDump(std::string& AKontekst);
  void EwentualnieZapiszWczesniejszaDateDokWTransakcji(TDateTime Kandydat, TDateTime Odniesienie);
  static bool TestPrzedZapisemLocalMachine(bool PokazKomunikat);

  // ---- database upgrades (defined in Uhlvupgr.cpp) ----
  void WewnUpgradeDowngrade(const std::string& AUzytkownik);
  // The check as the log-in window runs it: on the worker of the database
  // progress window, which shows a failure itself. Connecting without a
  // window calls WewnUpgradeDowngrade on its own thread.
  bool WykonajUpgradeStruktury(const std::string& AUzytkownik);
  bool CzyUpgradeWykryty(int Numer);
  void ZmienWpisOUpgradzie(int Numer, bool Wykonany);
  void UsunWykryteUpgrade();
  void DodajWykrytyUpgrade(int Numer, const std::string& Nazwa);
  int IleWykrytychUpgrade() const;
  void WykonajOdpowiednieUpgradeStrukturyBazy_7_3(bool Kursor);
  static std::string NazwaProgramuUpgrade(int Numer);
  static void UruchomUpgradeLubDowngrade(int Numer, bool Downgrade, const std::string& Polaczenie,
                                         const std::string& AUzytkownik);
  void UruchomZewnProgramPrzekazujacHaslo(const std::string& Program);
  bool DekodujParametryWywolaniaZewnProgramu(std::string& Polaczenie, std::string& AUzytkownik, std::string& Haslo);
  static std::string GetPathFromCmdLine(const std::string& Linia, int Pozycja);

  // ---- barcode reader (the reader form, made on first use) ----
  bool GetCzytnikZainstalowany();
  bool GetCzytnikObslugiwany();
  void PokazKonfiguracjeCzytnika(bool Wznow);
  void AplikacjaJestTerazAktywna(bool Aktywna);
  // The window is the polling window itself (where a handle was passed).
  bool PodajKodDlaOknaWTimerze(TWinControl* Okno, std::string& Kod, TDateTime MaksymalnyWiek, bool TylkoJeden);
  TFmHLVDBCzytnik* GetCzytnik();

 private:
  // Tests set up and check the state no caller may touch through it.
  friend class hlvtest::TStanBazy;

  std::unique_ptr<TCriticalSection> Sekcja;
  bool LogowaniePrzerwane = false;
  int32_t LiczbaTransakcji = 0;
  bool TransakcjaWycofana = false;
  bool TransakcjaPisala = false;
  std::vector<std::function<void()>> CofnieciaTransakcji;
  std::vector<TNierozstrzygnieta> Nierozstrzygniete;
  std::vector<TZnacznikZapisu> ZnacznikiDoUsuniecia;
  THLVAktywnoscBazy Aktywnosci[6];
  TDateTime CzasKontroliAgenta = TDateTime(0.0);
  // In this order so that, when the constructor fails half-way, the query
  // goes before the link and the log last, as in the destructor.
  std::unique_ptr<TMLogfile> Log;
  std::unique_ptr<TMOdbcLink> Baza;
  std::unique_ptr<TKMQuery> Zapytanie;
  int32_t TypAplikacji = 0;
  std::string Wersja;
  std::string NazwaPolaczenia;
  std::string NazwaStanowiska;
  THLVRodzajBazyDanych RodzajBazyDanych = rbdSybaseSQLAny5;
  std::string UzytkownikBazy;
  std::string WersjaStruktury;
  TQelSetOfIntegers WykonaneZmianyStruktury{100};
  TQelSetOfIntegers ZastaneZmianyStruktury{100};
  bool WczytanoUpgrade = false;
  int32_t BlokadaLogu = 0;
  int32_t NeutralizacjaTylkoDoOdczytu = 0;
  uint32_t OstatniaKontrolaCzasu = 0;
  bool TylkoDoOdczytu = false;
  bool SerwerZapasowy = false;
  bool CzasZapisuWBazie = true;
  bool ZmianyCzasuWBazie = true;
  bool ZnacznikZapisuWBazie = false;
  std::function<void(const std::string&)> OdbiorcaKomunikatow;
  std::string PowodTylkoDoOdczytu;
  std::string PidSesji;
  std::string TozsamoscSesji;
  std::string BazaSesji;
  int32_t StrategiaLadowania = 0;
  int32_t SesjaId = -1;
  int32_t UzId = -1;
  std::string Identyfikator;
  std::string Nazwisko;
  int32_t NrKasjera = 0;
  THLVUprawnienia Uprawnienia;
  TQelSetOfIntegers MagazynyUzytkownika{100};
  std::unique_ptr<std::vector<THLVWykrytyUpgrade>> WykryteUpgrade;
  int32_t StanDatyDok = 0;
  std::string OstatniKontekst;
  static inline bool CichePolaczenie = false;
  std::unique_ptr<TFmHLVDBCzytnik> Czytnik;  // made on first use
  std::string HasloBazy;  // the database user's password from the definition
  // The table of the last insert that ran on the link (empty when it failed):
  // where PobierzAutoId reads the new id on PostgreSQL.
  std::string TabelaOstatniegoWstawienia;
  // The rewrites of the statements whose rows are being read, most recent
  // first: every cursor move and fetch passes its statement's text again.
  struct TPrzepisanySQL {
    THLVRodzajBazyDanych Rodzaj;
    std::string Zrodlo, Wynik;
  };
  std::vector<TPrzepisanySQL> PrzepisaneSQL;
  std::string ParametryPolaczenia();
  void BazaBeforeConnect(TMCustomDBLink* Sender, std::string& UserID, std::string& Password);
  std::string ZapytanieOchronyAgenta() const;
  std::string OpisWpisuAgenta();
  void WewnRozpocznijSesje();
  std::string GetOdbcDsn() const;
  void WczytajPrzeprowadzoneUpgradeyWpisow();
  void UpgradeujStruktureBazyZ_7_2_Do_7_3();
  void SprawdzCzyUpgradeWykryty(int Numer, bool DlaOpcji, const std::string& AUzytkownik);
  static bool ZnajdzZnanyUpgradeWgSubwersji(int Numer, std::string& Nazwa);
  int SubwersjaWykrytegoUpgrade(int I) const;
  std::string NazwaWykrytegoUpgrade(int I) const;
  void DostosujSQLWiersza(std::string& Text);
  void ZamknijSesje(int ASesjaId);
  void WierszSesji(int ASesjaId, int Akcja);
  void WstawSesje();
  void OtworzZapytanie(const std::string& SQL);
  void ZamknijZapytanie();
  // Returns whether anything was written; Zapisane receives, per parameter,
  // the trimmed stored value it matched (empty optional: no row).
  bool ZapiszRoznice(TMConfig* Konfig, const std::string& Odczyt, const std::string& PoleNazwy,
                     const std::string& PoleWartosci, const std::function<std::string(const std::string&)>& Usun,
                     const std::function<std::string(const std::string&, const std::string&)>& Zmien,
                     const std::function<std::string(const std::string&, const std::string&)>& Wstaw,
                     std::vector<std::pair<bool, std::string>>* Zapisane = nullptr);
};

// Lifts the read-only guard for a scope.
struct TNeutralizacja {
  THLVBazaDanych* B;
  explicit TNeutralizacja(THLVBazaDanych* AB) : B(AB) { B->NeutralizujTylkoDoOdczytu(); }
  ~TNeutralizacja() { B->PrzywrocTylkoDoOdczytu(); }
};

// Suspends the SQL log for a scope.
struct TBlokadaLogu {
  THLVBazaDanych* B;
  explicit TBlokadaLogu(THLVBazaDanych* AB) : B(AB) { B->ZablokujLog(); }
  ~TBlokadaLogu() { B->OdblokujLog(); }
};
