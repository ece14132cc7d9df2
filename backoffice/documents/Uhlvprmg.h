#pragma once
// Warehouse lots: the lot record with its links and texts, the write
// primitives of the lot tables (PrtMag, RozPrtMag, SzczegPrtMag), the
// lot-handling profiles from configuration and the last settled day.
//
// Every write primitive runs in the caller's transaction, or in one of its
// own that it commits, or rolls back before the error goes on.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TMConfig;
class TQelSetOfIntegers;
class TMCfgParam;
class TMField;

// ---------------------------------------------------------------- lot record

// One link of a lot with a document line (meaning 0 as the lot record reads it).
struct THLVRozPrtMag {
  int32_t DokId = -1;  // SklepDokId for a replica
  int32_t Kolejnosc = 0;
  long double IloscPrt = 0;
  TDateTime Dzien = 0;  // 0 when null
  std::string NrDok;
  TDateTime DataDok = 0;
};

// One text of a lot (TypDanych 0, 101-104, 1101-1104).
struct THLVSzczegPrtMag {
  int16_t TypDanych = 0;
  std::string Tekst;
};
using THLVListaSzczegolow = std::vector<THLVSzczegPrtMag>;

// An existing kind takes the trimmed text and goes when that is empty; a
// missing kind is appended as passed, only when it trims to something.
void UstawSzczegolWLiscie(THLVListaSzczegolow& lista, int16_t typDanych, const std::string& tekst);
std::string PobierzSzczegolZListy(const THLVListaSzczegolow& lista, int16_t typDanych);
bool PobierzSzczegolWgIndeksu(const THLVListaSzczegolow& lista, int indeks, int16_t& typDanych, std::string& tekst);
void WyczyscListeSzczegolow(THLVListaSzczegolow& lista);

std::string NazwaStatusuPrtMag(uint8_t status, bool krotka);
std::string NazwaFiltruPrtMag(int filtr);
int NumerKolumnyPrtMag(const std::string& kolumna);

// The statement that reads the meaning-0 links of an own lot (sklepId < 0)
// or of a replica, with the document's number and date.
std::string SQLPowiazanPrtMag(THLVRodzajBazyDanych rodzaj, int32_t sklepId, int32_t towId, int32_t pmId);

// One lot in memory. Links and texts are read on first use.
class THLVPrtMag {
 public:
  THLVPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId);
  THLVPrtMag(const THLVPrtMag&) = delete;
  THLVPrtMag& operator=(const THLVPrtMag&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  int32_t SklepId = -1;
  bool Wczytana = false;
  int32_t TowId = -1;
  int32_t PMId = -1;
  int32_t MagId = -1;
  uint8_t Status = 1;
  TDateTime Data = 0;
  int32_t KolejnyWDniu = -1;
  int32_t NrPozycji = -1;
  int32_t KontrId = -1;
  std::string NrDostawy;
  std::string NrPartii;
  TDateTime DataWazn = 0;
  long double CenaZak = 0;
  int16_t Stawka = -1;
  long double Dostarczono = 0;
  long double Pozostalo = 0;
  TDateTime Zmiana = 0;

  void Wyczysc(int32_t towId, int32_t pmId, int32_t sklepId);
  // Raise EHLVWDError 2048 when there is no such lot.
  void Wczytaj(int32_t towId, int32_t pmId);
  void WczytajReplike(int32_t sklepId, int32_t sklepTowId, int32_t pmId);
  // TowId, PMId, MagId, Status, Data, KolejnyWDniu, NrPozycji, KontrId,
  // NrDostawy, NrPartii, DataWazn, CenaZak, Stawka, Dostarczono, Pozostalo,
  // Zmiana (the replica's own id columns in their places).
  void UstawZPol(TMField* const (&pola)[16]);

  int LiczbaPowiazan();
  // Null outside 0 .. count - 1.
  const THLVRozPrtMag* Powiazanie(int indeks);
  std::string PobierzSzczegol(int16_t typDanych);
  void UstawSzczegol(int16_t typDanych, const std::string& tekst);
  void WczytajPowiazania();
  void WczytajSzczegoly();
  // Writes NrPartii, DataWazn and the texts of an own lot.
  void ZapiszZmiany();

  void WyczyscPowiazania();
  void ZwolnijPowiazania() { FPowiazania.reset(); }
  bool CzyPowiazaniaWczytane() const { return FPowiazania != nullptr; }
  void WyczyscSzczegoly();
  void ZwolnijSzczegoly() { FSzczegoly.reset(); }
  bool CzySzczegolyWczytane() const { return FSzczegoly != nullptr; }

 private:
  void Czytaj(const std::string& sql, bool replika);
  std::unique_ptr<std::vector<THLVRozPrtMag>> FPowiazania;
  std::unique_ptr<THLVListaSzczegolow> FSzczegoly;
};

// ---------------------------------------------------------- store operations

void DodajRozPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                    int32_t kolejnosc, long double iloscPrt, TDateTime dzien);
// A movement of meaning 0 or 2 goes with both meanings of that line in the lot.
void UsunRozPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                   int32_t kolejnosc);
void ZmienIloscRozPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                         int32_t kolejnosc, long double iloscPrt);
void DodajSzczegPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int16_t typDanych,
                       const std::string& tekst);
void ZmienSzczegPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int16_t typDanych,
                       const std::string& tekst);
void UsunSzczegPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int16_t typDanych);
// The lot a receipt line feeds: with szukaj the lot this line created and
// has not moved yet, else a new one with its delivery mark. Gives its PMId.
int32_t ZnajdzLubDodajPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t magId, long double cenaZak,
                             int16_t stawka, TDateTime data, int32_t kolejnyWDniu, const std::string& nrPartii,
                             TDateTime dataWazn, bool szukaj, int32_t dokId, int32_t kolejnosc, TDateTime dzien);
// A new open lot with the source's number, expiry and price; gives its PMId.
int32_t KopiujPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int32_t magId, TDateTime data,
                     int32_t kolejnyWDniu, int16_t stawka);
// Rewrites the derived columns of a lot from its links; with both ids
// negative and a day, of every lot with a meaning -1 link from that day.
void PrzeliczPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, bool daneDostawy, bool dostarczono,
                    bool status, TDateTime dzien);

// ------------------------------------------------------ statements in batches

// The statements of one step in their order: PostgreSQL takes them in one
// round trip, the other engines one at a time.
void WykonajRazem(THLVBazaDanych* baza, const std::vector<std::string>& instrukcje);
// Rows for one table (naglowek up to "values"): on PostgreSQL up to 100 rows
// a statement, elsewhere a statement a row.
std::vector<std::string> InstrukcjeWstawienia(THLVRodzajBazyDanych rodzaj, const std::string& naglowek,
                                              const std::vector<std::string>& wiersze);
// What DodajRozPrtMag and ZmienIloscRozPrtMag send, for a caller that sends
// several at once; built before anything runs, so a quantity out of range
// sends nothing.
extern const std::string NaglowekRozPrtMag;
std::string WierszRozPrtMag(int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId, int32_t kolejnosc,
                            long double iloscPrt, TDateTime dzien);
std::string SQLZmianyIlosciRozPrtMag(int32_t towId, int32_t pmId, int8_t znaczenie, int32_t dokId,
                                     int32_t kolejnosc, long double iloscPrt);
// The statements of PrzeliczPrtMag for several lots (TowId, PMId) at once.
std::vector<std::string> InstrukcjePrzeliczeniaPrtMag(THLVRodzajBazyDanych rodzaj,
                                                      const std::vector<std::pair<int32_t, int32_t>>& partie,
                                                      bool daneDostawy, bool dostarczono, bool status);
void KopiujOpisPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, int32_t zrodloTowId,
                      int32_t zrodloPMId, bool nrPartii, bool dataWazn, bool dodOpisy, bool danePierwotne);

// ------------------------------------------------------------------ profiles

struct THLVProfilPrtMag {
  std::string Nazwa;
  bool PartieWOkresieOtwartym = false;
  bool FormatkaNowejPartii = false;
  uint8_t UnikalnyNrPartii = 1;
  std::string DodOpisPartii1;
  std::string DodOpisPartii2;
  std::string DodOpisPartii3;
  std::string DodOpisPartii4;
  bool WyborPartiiNaKorekcieDostawy = false;
  uint8_t WyborPartiiNaParagonieDF = 0;
  uint8_t WyborPartiiNaDokRozchodowym = 0;
};
// Position 0 always holds a profile once filled.
using THLVProfilePrtMag = std::vector<std::unique_ptr<THLVProfilPrtMag>>;

// Null when the database has no lot structure.
std::unique_ptr<THLVProfilePrtMag> WczytajProfilePrtMag(TDmHLVWDWykazy* wykazy);
int WypelnijProfilePrtMag(THLVProfilePrtMag& lista, TDmHLVWDWykazy* wykazy);
// Profile 0 for an index outside the list; an empty list first gets the
// default profile.
THLVProfilPrtMag* PobierzProfilPrtMag(THLVProfilePrtMag& lista, int indeks);
THLVProfilPrtMag* ProfilPrtMagWgIndeksu(THLVProfilePrtMag& lista, int indeks);
void WyczyscProfilePrtMag(THLVProfilePrtMag& lista);
void ZwolnijProfilePrtMag(std::unique_ptr<THLVProfilePrtMag>& lista);
void UstawDomyslnyProfilPrtMag(THLVProfilPrtMag& profil);
bool OdczytajProfilPrtMag(THLVProfilPrtMag& profil, TMConfig* konfig, int indeks);
TMCfgParam* ParametrProfiluPrtMag(TMConfig* konfig, int indeks, const std::string& klucz, bool utworz);

// --------------------------------------------------------- last settled day

// The latest settled day, 0 when there is none.
TDateTime PobierzOstatniDzienRozliczony(TDmHLVWDWykazy* wykazy);

// An item of a settled-quantity table, sorted by Klucz1, then Klucz2.
struct THLVIloscPary {
  int32_t Klucz1 = 0;
  int32_t Klucz2 = 0;
  long double Ilosc = 0;
};
struct THLVTabelaIlosciPar {
  std::vector<THLVIloscPary> Lista;
};
// Halving search between niski and wysoki (inclusive); pozycja is the
// insertion point when nothing is found.
bool SzukajParyBinarnie(const std::vector<THLVIloscPary>& lista, int32_t klucz1, int32_t klucz2, int& pozycja,
                        int niski, int wysoki, bool tylkoPierwszy);
const THLVIloscPary* ZnajdzPare(const std::vector<THLVIloscPary>& lista, int32_t klucz1, int32_t klucz2);
// 0 without a table or a pair.
long double PobierzIloscDlaPary(const THLVTabelaIlosciPar* tabela, int32_t klucz1, int32_t klucz2);

// ------------------------------------------------------- line lot breakdowns

// A lot still to be made when the document is saved.
struct THLVDaneNowejPrtMag {
  std::unique_ptr<THLVListaSzczegolow> Szczegoly;  // texts to store with the lot
  std::string NrPartii;                             // empty: the save generates one
  TDateTime DataWazn = 0;                           // below 0.1: none
  long double CenaZak = 0;                          // 0 or less: a price of the line
  // The texts list; made and kept when utworz, else null while there is none.
  THLVListaSzczegolow* PobierzSzczegoly(bool utworz);
};

// One entry of a line's lot breakdown: the part of the line's quantity that
// falls on one lot (a negative PMId: the lot in NowaPartia, still to be made).
class THLVRozPrtMagJednejPoz {
 public:
  THLVRozPrtMagJednejPoz(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId)
      : Wykazy(wykazy), TowId(towId), PMId(pmId) {}
  THLVRozPrtMagJednejPoz(const THLVRozPrtMagJednejPoz&) = delete;
  THLVRozPrtMagJednejPoz& operator=(const THLVRozPrtMagJednejPoz&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  int32_t SklepId = -1;    // the shop of a replica lot
  int32_t TowId;
  int32_t PMId;
  long double IloscPrt = 0;
  TDateTime Dzien = 0;
  THLVDaneNowejPrtMag NowaPartia;

  // The lot record, read on first use (own lot or replica) and kept, also
  // when the read failed.
  THLVPrtMag* PobierzPrtMag();
  void ZwolnijPrtMag() { FPrtMag.reset(); }

 private:
  std::unique_ptr<THLVPrtMag> FPrtMag;
};
// A line's breakdown, in the order the entries were added; it owns them.
using THLVRozbiciaPozycji = std::vector<std::unique_ptr<THLVRozPrtMagJednejPoz>>;

int DodajRozbiciePozycji(THLVRozbiciaPozycji& lista, TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId);
int DodajRozbicieRepliki(THLVRozbiciaPozycji& lista, TDmHLVWDWykazy* wykazy, int32_t sklepId, int32_t towId,
                         int32_t pmId);
// Null outside 0 .. count - 1.
THLVRozPrtMagJednejPoz* PobierzRozbiciePozycji(THLVRozbiciaPozycji& lista, int indeks);
void UsunRozbiciePozycji(THLVRozbiciaPozycji& lista, int indeks);
void WyczyscRozbiciaPozycji(THLVRozbiciaPozycji& lista);
// Trims the breakdown to the line's signed quantity by the movement class;
// ilosc comes back holding what no entry covers.
void DopasujRozbiciaDoIlosci(THLVRozbiciaPozycji& lista, long double& ilosc, bool uzupelnij, uint8_t klasa);

// ------------------------------------------------------ stock-taking states

// The product's lot profile index, shelf life and evidence price, read from
// the product buffer under its lock (1016 for a product it cannot read).
void DaneTowaruDlaPartii(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t& obslugaPartii, int32_t& termWazn,
                         long double& cenaEw);

// The book (meaning 3) and counted (meaning 4) state of one lot for one line.
struct THLVStanRemPozycja {
  int32_t Kolejnosc = 0;
  long double IloscPrzed = 0;
  long double IloscPo = 0;
  bool Wykorzystana = false;  // the settlement took its difference
  int32_t StanZapisu = -1;    // -1 new, 0 stored and equal, 1 stored otherwise, 2 to insert
};

// The state of one lot of a product (PMId below 0: a lot still to be made).
class THLVStanRemPartia {
 public:
  THLVStanRemPartia(int32_t kolejnyWDniu, int32_t pmId, TDateTime data, int16_t stawka, long double cenaZak)
      : Data(data), KolejnyWDniu(kolejnyWDniu), PMId(pmId), Stawka(stawka), CenaZak(cenaZak) {}
  TDateTime Data;
  int32_t KolejnyWDniu;
  int32_t PMId;
  std::string NrPartii;
  int16_t Stawka;
  long double CenaZak;
  bool CenaZnana = false;

  int LiczbaPozycji() const { return static_cast<int>(FPozycje.size()); }
  THLVStanRemPozycja* Pozycja(int indeks);
  THLVStanRemPozycja* ZnajdzPozycje(int32_t kolejnosc);
  THLVStanRemPozycja* DodajPozycje(int32_t kolejnosc);
  void WyczyscPozycje() { FPozycje.clear(); }
  // Only a lot still to be made takes a PMId.
  void UstawPMId(int32_t pmId) {
    if (PMId < 0) PMId = pmId;
  }

 private:
  std::vector<std::unique_ptr<THLVStanRemPozycja>> FPozycje;
};

// The lot states of one product, newest first.
class THLVStanRemTowar {
 public:
  THLVStanRemTowar(int32_t towId, bool sledzony) : TowId(towId), Sledzony(sledzony) {}
  int32_t TowId;
  bool Sledzony;  // only tracked products keep lot states

  int LiczbaPartii() const { return static_cast<int>(FPartie.size()); }
  THLVStanRemPartia* Partia(int indeks);
  THLVStanRemPartia* ZnajdzPartie(int32_t pmId);
  // Inserted newest first: by Data, KolejnyWDniu and PMId descending, a lot
  // still to be made before the lots of its day and sequence.
  THLVStanRemPartia* DodajPartie(int32_t kolejnyWDniu, int32_t pmId, TDateTime data, int16_t stawka,
                                 long double cenaZak);
  void UsunPartie(int indeks);
  void ZerujIlosci(bool przed, bool po, bool wykorzystanie);
  // The lot states still to be made at that rate (and price, where it was
  // given or they have a date) become one, which receives the PMId.
  void ScalPartieBezNumeru(int16_t stawka, int32_t pmId, long double cenaZak);

 private:
  std::vector<std::unique_ptr<THLVStanRemPartia>> FPartie;
};

class THLVStanyRemanentu {
 public:
  THLVStanyRemanentu(TDmHLVWDWykazy* wykazy, bool wszystkieTowary) : Wykazy(wykazy), WszystkieTowary(wszystkieTowary) {}
  THLVStanyRemanentu(const THLVStanyRemanentu&) = delete;
  THLVStanyRemanentu& operator=(const THLVStanyRemanentu&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  bool WszystkieTowary;

  void Wyczysc() { FTowary.clear(); }
  int LiczbaTowarow() const { return static_cast<int>(FTowary.size()); }
  THLVStanRemTowar* Towar(int indeks);
  THLVStanRemTowar* ZnajdzTowar(int32_t towId);
  // Made in TowId order when missing, tracked by WszystkieTowary or the
  // product's lot profile.
  THLVStanRemTowar* PobierzLubDodajTowar(int32_t towId, bool& dodany);
  // Of the products in towary, of all without a set; an empty set: none.
  void ZerujIlosci(bool przed, bool po, bool wykorzystanie, TQelSetOfIntegers* towary);
  void WczytajStanyDokumentu(int32_t dokId, bool przed, bool po);
  void WczytajStany(int32_t dokId, int znaczenie);
  // Counted minus book of the lot for the line, marking it taken; true when not 0.
  bool PobierzRozniceDlaPartii(int32_t towId, int32_t pmId, int32_t kolejnosc, long double& ilosc);
  // The next lot of the line with a difference not yet taken.
  bool PobierzNastepnaRoznice(int32_t towId, int32_t& pmId, int32_t kolejnosc, long double& ilosc);
  // Writes the book (zapiszPrzed) and counted (zapiszPo) states of a
  // document; true when anything changed.
  bool ZapiszStany(int32_t dokId, int32_t kolejnyWDniu, TDateTime data, int32_t magId, bool zapiszPrzed, bool zapiszPo,
                   TDateTime dzien);
  // One kind: stored rows without a state go, changed ones are rewritten,
  // new ones inserted, lots still to be made are made (numbered, priced).
  bool ZapiszStanyDokumentu(int znaczenie, int32_t dokId, TDateTime data, int32_t kolejnyWDniu, int32_t magId,
                            TDateTime dzien);
  // The purchase price of the product's newest lot before the document, or
  // with pozniej of its oldest lot after it.
  bool PobierzCeneZakupu(long double& cenaZak, TKMQuery* zapytanie, int32_t towId, TDateTime data,
                         int32_t kolejnyWDniu, bool pozniej);
  bool SzukajTowaruBinarnie(int32_t towId, int& pozycja, int wysoki, int niski);

 private:
  std::unique_ptr<THLVProfilePrtMag> FProfile;
  bool FProfileWczytane = false;
  std::vector<std::unique_ptr<THLVStanRemTowar>> FTowary;
};
