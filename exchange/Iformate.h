#pragma once
// Records of the catalogue export: the shop data, the eleven dictionary
// records kept as previous (last sent) and current (read now) lists, the
// stock and promotion records of the product export, and the comparison and
// merge of a current list with its previous list.
//
// Every field is named after the XML tag it is written to.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"

class DefinicjePol;
class SkIntHLVKonfig;
class TDmHLVListaKontrahentow;
class TDmHLVWDWykazy;
class TQelSetOfIntegers;
class TStringList;

// The list types, in the codes the exporter passes around.
enum RodzajListy : int32_t {
  FormyPlatnosci = 0,
  StawkiVat = 1,
  Jednostki = 2,
  Uzytkownicy = 3,
  Asortymenty = 4,
  Grupy = 5,
  Parametry = 6,
  Kategorie = 7,
  Artykuly = 8,
  Waluty = 9,
  Magazyny = 10,
};

// ------------------------------------------------------------------ shop data

struct DaneSklepu {
  std::string nazwa1, ulica, kod_pocztowy, miasto, email, telefon, fax, bank1, konto1, nip;
  int32_t nr_sklepu = -1;
  std::string nr_seryjny;
};

bool CzyInneDaneSklepu(const DaneSklepu& a, const DaneSklepu& b);
void KopiujDaneSklepu(const DaneSklepu& zrodlo, DaneSklepu& cel);

// --------------------------------------------------------- dictionary records

struct DaneJednostki {
  static constexpr RodzajListy Rodzaj = Jednostki;
  // The precision comes as a floating value and is kept truncated.
  DaneJednostki(int32_t jm_id, bool do_usuniecia, const std::string& jm_nazwa, double jm_precyzja);
  int32_t jm_id;
  bool do_usuniecia;
  std::string jm_nazwa;
  int32_t jm_precyzja;
};

struct DaneStawki {
  static constexpr RodzajListy Rodzaj = StawkiVat;
  DaneStawki(int32_t vat_id, bool do_usuniecia, const std::string& nazwa_vat, double procent_vat,
             bool czy_stawka_zw);
  int32_t vat_id;  // hundredths of a percent, -1 exempt
  bool do_usuniecia;
  std::string nazwa_vat;
  double procent_vat;
  bool czy_stawka_zw;
};

struct DanePlatnosci {
  static constexpr RodzajListy Rodzaj = FormyPlatnosci;
  DanePlatnosci(int32_t platnosc_id, bool do_usuniecia, const std::string& nazwa_platnosci,
                const std::string& typ_platnosci, bool reszta_dozwolona);
  int32_t platnosc_id;
  bool do_usuniecia;
  std::string nazwa_platnosci;
  std::string typ_platnosci;
  bool reszta_dozwolona;
};

struct DaneWaluty {
  static constexpr RodzajListy Rodzaj = Waluty;
  DaneWaluty(int32_t waluta_id, bool do_usuniecia, const std::string& waluta_nazwa,
             const std::string& waluta_symbol, double waluta_kurs);
  int32_t waluta_id;
  bool do_usuniecia;
  std::string waluta_nazwa;
  std::string waluta_symbol;
  double waluta_kurs;
};

struct DaneMagazyn {
  static constexpr RodzajListy Rodzaj = Magazyny;
  DaneMagazyn(int32_t magazyn_id, bool do_usuniecia, const std::string& magazyn_nazwa);
  int32_t magazyn_id;
  bool do_usuniecia;
  std::string magazyn_nazwa;
};

struct DaneUzytkownika {
  static constexpr RodzajListy Rodzaj = Uzytkownicy;
  DaneUzytkownika(int32_t uzytkownik_id, bool do_usuniecia, const std::string& login, const std::string& nazwa,
                  const std::string& nr_kasjera);
  int32_t uzytkownik_id;
  bool do_usuniecia;
  std::string login;
  std::string nazwa;
  std::string nr_kasjera;
};

struct DaneAsortymentu {
  static constexpr RodzajListy Rodzaj = Asortymenty;
  using Podasortymenty = std::map<int32_t, std::string>;  // id -> name
  DaneAsortymentu(int32_t asortyment_id, bool do_usuniecia, const std::string& asortyment_nazwa,
                  const std::string& folder_zdjec, const std::string& asortyment_zdjecie, int32_t kategoria_id,
                  const Podasortymenty* pod_asortymenty = nullptr);
  void WyczyscPodasortymenty() { pod_asortymenty.clear(); }
  int32_t asortyment_id;
  bool do_usuniecia;
  std::string asortyment_nazwa;
  std::string folder_zdjec;
  std::string asortyment_zdjecie;
  int32_t kategoria_id;
  Podasortymenty pod_asortymenty;
};

struct DaneGrupy {
  static constexpr RodzajListy Rodzaj = Grupy;
  using ZbiorWartosci = std::set<int32_t>;
  // Parameter id -> the parameter's values in this group. An entry may hold
  // no set (the writer then leaves out its "wartosci"); compared, no set
  // equals an empty set.
  using ParametryGrupy = std::map<int32_t, std::optional<ZbiorWartosci>>;
  DaneGrupy(int32_t grupa_id, bool do_usuniecia, const std::string& grupa_nazwa, const std::string& grupa_opis,
            const std::set<int32_t>* kategorie = nullptr, const ParametryGrupy* parametry = nullptr);
  void WyczyscParametry() { parametry.clear(); }
  int32_t grupa_id;
  bool do_usuniecia;
  std::string grupa_nazwa;
  std::string grupa_opis;
  std::set<int32_t> kategorie;
  ParametryGrupy parametry;
};

struct ListaWartosciParametru {
  ListaWartosciParametru(int32_t kolejnosc, const std::string& tekst, int32_t wartosc);
  int32_t kolejnosc;  // 1-based, also the key
  std::string tekst;
  int32_t wartosc;
};

struct DaneParametru {
  static constexpr RodzajListy Rodzaj = Parametry;
  using ListyWartosci = std::map<int32_t, ListaWartosciParametru>;  // by kolejnosc
  DaneParametru(int32_t parametr_id, bool do_usuniecia, const std::string& nazwa_parametru, int32_t typ_parametru,
                int32_t wartosc_min, int32_t wartosc_max, const ListyWartosci* listy_wartosci = nullptr);
  void WyczyscListyWartosci() { listy_wartosci.clear(); }
  int32_t parametr_id;
  bool do_usuniecia;
  std::string nazwa_parametru;
  int32_t typ_parametru;
  int32_t wartosc_min;  // written as "wrtosc_min"
  int32_t wartosc_max;
  ListyWartosci listy_wartosci;
};

struct DaneKategorii {
  static constexpr RodzajListy Rodzaj = Kategorie;
  using ParametryKategorii = std::map<int32_t, int32_t>;  // kolejnosc -> parameter id
  DaneKategorii(int32_t kategoria_id, bool do_usuniecia, const std::string& nazwa_kategorii,
                const std::string& folder_zdjec, const std::string& zdjecie_kategorii,
                const ParametryKategorii* parametry_kategorii = nullptr);
  int32_t kategoria_id;
  bool do_usuniecia;
  std::string nazwa_kategorii;
  std::string folder_zdjec;
  std::string zdjecie_kategorii;
  ParametryKategorii parametry_kategorii;
};

// Articles are never deleted in the shop: no deletion flag.
struct DaneArtykulu {
  static constexpr RodzajListy Rodzaj = Artykuly;
  DaneArtykulu(int32_t artykul_id, const std::string& artykul_nazwa);
  int32_t artykul_id;
  std::string artykul_nazwa;
};

bool CzyRowne(const DaneJednostki& a, const DaneJednostki& b);
bool CzyRowne(const DaneStawki& a, const DaneStawki& b);
bool CzyRowne(const DanePlatnosci& a, const DanePlatnosci& b);
bool CzyRowne(const DaneWaluty& a, const DaneWaluty& b);
bool CzyRowne(const DaneMagazyn& a, const DaneMagazyn& b);
bool CzyRowne(const DaneUzytkownika& a, const DaneUzytkownika& b);
bool CzyRowne(const DaneAsortymentu& a, const DaneAsortymentu& b);
bool CzyRowne(const DaneGrupy& a, const DaneGrupy& b);
bool CzyRowne(const ListaWartosciParametru& a, const ListaWartosciParametru& b);
bool CzyRowne(const DaneParametru& a, const DaneParametru& b);
bool CzyRowne(const DaneKategorii& a, const DaneKategorii& b);
bool CzyRowne(const DaneArtykulu& a, const DaneArtykulu& b);

// Makes cel a copy of zrodlo, sub-containers and deletion flag included.
template <class T>
void Przypisz(T& cel, const T& zrodlo) {
  if (&cel != &zrodlo) cel = zrodlo;
}

// ---------------------------------------------------------------- the lists

// A list of records keyed by id, in ascending id order; owns its records.
template <class T>
class ListaDanych {
public:
  using Mapa = std::map<int32_t, std::unique_ptr<T>>;

  // Adds under the id; an id already present keeps its record and the new
  // one is dropped (false).
  bool Dodaj(int32_t id, std::unique_ptr<T> rekord) { return FRekordy.try_emplace(id, std::move(rekord)).second; }
  T* Znajdz(int32_t id) const {
    const auto it = FRekordy.find(id);
    return it != FRekordy.end() ? it->second.get() : nullptr;
  }
  bool Zawiera(int32_t id) const { return FRekordy.count(id) != 0; }
  void Usun(int32_t id) { FRekordy.erase(id); }
  int32_t Ilosc() const { return static_cast<int32_t>(FRekordy.size()); }
  bool Pusta() const { return FRekordy.empty(); }
  void Wyczysc() { FRekordy.clear(); }

  typename Mapa::const_iterator begin() const { return FRekordy.begin(); }
  typename Mapa::const_iterator end() const { return FRekordy.end(); }
  Mapa& Rekordy() { return FRekordy; }

private:
  Mapa FRekordy;
};

// Reduces the current list to what the shop must get: new records, changed
// records, and copies of vanished previous records marked do_usuniecia
// (the previous record is marked too). Vanished articles stay as they are.
// A code other than the record type's own leaves both lists untouched.
template <class T>
void PorownajListy(ListaDanych<T>& aktualna, ListaDanych<T>& poprzednia, int32_t rodzaj);
// Applies a sent current list to the previous list: records marked
// do_usuniecia leave it, the others are copied in.
template <class T>
void ScalListy(const ListaDanych<T>& aktualna, ListaDanych<T>& poprzednia, int32_t rodzaj);
template <class T>
void WyczyscListe(ListaDanych<T>& lista) {
  lista.Wyczysc();
}

// ------------------------------------------------- product export records

struct DanePromocji {
  DanePromocji(int32_t id_promocji, bool do_usuniecia, int32_t typ_promocji, const std::string& opis_promocji,
               TDateTime termin_prom_od, TDateTime termin_prom_do, double cena_prom_detaliczna,
               double cena_prom_hurtowa, double cena_prom_nocna, double cena_prom_dodatkowa,
               TDateTime data_aktualizacji);
  // The end of a promotion for a product whose row in it is gone: nothing of
  // it is known but its id.
  static DanePromocji Koniec(int32_t id_promocji);
  int32_t id_promocji;
  bool do_usuniecia;  // the promotion is not active
  bool TylkoKoniec = false;  // a record of Koniec: its other fields say nothing
  int32_t typ_promocji;
  std::string opis_promocji;
  TDateTime termin_prom_od;
  TDateTime termin_prom_do;
  double cena_prom_detaliczna;
  double cena_prom_hurtowa;
  double cena_prom_nocna;
  double cena_prom_dodatkowa;
  TDateTime data_aktualizacji;
};

struct DaneStanuMagazynu {
  DaneStanuMagazynu(double stan_magazynu, double blokada_stanu, double cena_magazynowa, double stan_magazynu_min,
                    double stan_magazynu_max, double rezerwacja_ilosci);
  double stan_magazynu;
  double blokada_stanu;
  double cena_magazynowa;  // not written
  double stan_magazynu_min;
  double stan_magazynu_max;
  double rezerwacja_ilosci;
};

// Product id -> inner key -> record, both levels ascending.
template <class T>
class IndeksDwupoziomowy {
public:
  using Wewnetrzny = std::map<int32_t, T>;
  // The first record under a pair of keys stays; false for a repeat.
  bool Dodaj(int32_t towarId, int32_t klucz, const T& rekord) {
    return FIndeks[towarId].try_emplace(klucz, rekord).second;
  }
  // The records of one product, or null.
  const Wewnetrzny* Znajdz(int32_t towarId) const {
    const auto it = FIndeks.find(towarId);
    return it != FIndeks.end() ? &it->second : nullptr;
  }
  int32_t Ilosc() const { return static_cast<int32_t>(FIndeks.size()); }
  void Wyczysc() { FIndeks.clear(); }
  typename std::map<int32_t, Wewnetrzny>::const_iterator begin() const { return FIndeks.begin(); }
  typename std::map<int32_t, Wewnetrzny>::const_iterator end() const { return FIndeks.end(); }

private:
  std::map<int32_t, Wewnetrzny> FIndeks;
};

// Product id -> warehouse id -> stock.
using StanyWMagazynie = IndeksDwupoziomowy<DaneStanuMagazynu>;
// Product id -> promotion id -> promotion.
using PointerIndexIndex = IndeksDwupoziomowy<DanePromocji>;
// Product id -> VAT rate, as the records carry it.
using StawkiTowarow = std::map<int32_t, short>;

// ------------------------------------------------ order confirmation records

// One order confirmation, as the exporter reads it from a shop order.
struct DanePotwierdzenia {
  struct TPozycja {
    int32_t TowId = -1;
    double Ilosc = 0;
    double IloscZbiorczych = 0;
    std::string Tekst1, Tekst2;
  };

  DanePotwierdzenia() { Wyczysc(); }
  void Wyczysc();

  int32_t DokId;
  std::string IdZamowienia;  // the shop's own order id (text 16)
  int32_t Status;
  int32_t StatusWyslany;
  int32_t UzId;
  int32_t DokIdRealizujacy;
  std::string TekstStatusu;
  std::string NrDok;
  std::string DokRealizujacy;
  TDateTime Data;
  TDateTime DataRealizacji;
  TDateTime DataZadana;
  std::string Komentarz;
  std::string DotyczyDok;
  std::string Teksty[10];  // free texts 1-10
  bool Zgodnosc;
  TDateTime Zmiana;
  std::vector<TPozycja> Pozycje;
};

// Document id -> confirmation, ascending ids.
using MapaPotwierdzen = std::map<int32_t, DanePotwierdzenia>;

// ----------------------------------------------------------- the formatter

// The exporter's only way to produce files: it hands over the records of a
// run, has the formatter assemble the document and write its files.
class IFormaterEksportu {
public:
  virtual ~IFormaterEksportu() = default;

  // The confirmation tree may be null (the state-file writer).
  virtual void Inicjuj(DefinicjePol* drzewoEksportu, SkIntHLVKonfig* konfig, DefinicjePol* drzewoPotwierdzen) = 0;
  // True when a file was written; its path is the only entry of pliki (may be null).
  virtual bool ZapiszPlikEksportu(TStringList* pliki) = 0;
  virtual bool ZapiszPlikStanu(const std::string& dodatkowaLinia) = 0;
  // True when the document holds shop data or at least one list.
  virtual bool ZbudujDokument() = 0;
  virtual void DodajDaneSklepu(const DaneSklepu& dane) = 0;
  virtual void DodajJednostkiMiary(const ListaDanych<DaneJednostki>& lista) = 0;
  virtual void DodajStawkiVat(const ListaDanych<DaneStawki>& lista) = 0;
  virtual void DodajFormyPlatnosci(const ListaDanych<DanePlatnosci>& lista) = 0;
  virtual void DodajWaluty(const ListaDanych<DaneWaluty>& lista) = 0;
  virtual void DodajMagazyny(const ListaDanych<DaneMagazyn>& lista) = 0;
  virtual void DodajUzytkownikow(const ListaDanych<DaneUzytkownika>& lista) = 0;
  virtual void DodajAsortymenty(const ListaDanych<DaneAsortymentu>& lista) = 0;
  virtual void DodajGrupyTowarowe(const ListaDanych<DaneGrupy>& lista) = 0;
  virtual void DodajParametry(const ListaDanych<DaneParametru>& lista) = 0;
  virtual void DodajKategorie(const ListaDanych<DaneKategorii>& lista) = 0;
  virtual void DodajArtykuly(const ListaDanych<DaneArtykulu>& lista) = 0;
  // The list module's rows are the contractors to write.
  virtual void DodajKontrahentow(TDmHLVListaKontrahentow& lista) = 0;
  // Products in doWyslania are written, those also in doUsuniecia as deletions.
  // One whose row is gone is written as a deletion and added to doUsuniecia;
  // one whose row reads switched off is written as a deletion and added to
  // wylaczone. Each product written as current gets the VAT rate its record
  // carries (and its promotions' prices are worked out at) in stawki.
  virtual void DodajTowary(TDmHLVWDWykazy& wykazy, TQelSetOfIntegers& doWyslania, const StanyWMagazynie& stany,
                           const PointerIndexIndex& promocje, TQelSetOfIntegers& doUsuniecia,
                           TQelSetOfIntegers& wylaczone, StawkiTowarow& stawki) = 0;
  virtual bool ZapiszPlikPotwierdzen(TStringList* pliki) = 0;
  virtual void DodajPotwierdzenia(const MapaPotwierdzen& potwierdzenia) = 0;
};
