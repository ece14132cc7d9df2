#pragma once
// The cross-shop comparison's engine: the data items of one (kind, shop,
// product) key with their SQL, reading and cell sums; the batch the worker
// runs; the cache that answers cell paints without the database; and the
// cycle that carries batches between the main thread and the worker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/core/Qellist.h"
#include "library/data/Mctltypes.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TMCustomDataSet;
class TMQueue;
class TMThread;
class THLVPGSKwerenda;
struct THLVPGSKoszyk;

std::string NazwaTypuDanych(int typ);
bool CzyTypBlokadyLubCeny(int typ);
class THLVPGSDana;
// Null for an unknown kind.
THLVPGSDana* UtworzDana(int typ, int sklepId, int towId);

// The kinds the window offers and the chosen one.
class THLVPGSTypyDanych {
 public:
  THLVPGSTypyDanych() : FTypy(16) {}
  void Wypelnij(bool zakupBrutto, bool sprzedazBrutto);
  int Ilosc() const { return FTypy.GetCount(); }
  int Typ(int indeks);
  std::string Nazwa(int indeks);
  int GetBiezacyIndeks();
  void SetBiezacyIndeks(int indeks);
  int GetBiezacyTyp();

 private:
  TQelSetOfIntegers FTypy;
  int FBiezacyIndeks = 0;
};

// The sum of one cell over the shops of its column.
struct THLVPGSSuma {
  long double Minimum = 0, Maksimum = 0, Suma = 0;
  int IloscZDanymi = 0, IloscBezDanych = 0;
  int IloscBlokad = 0, IloscZKarty = 0, IloscBezBlokady = 0;
};

class THLVPGSDana {
 public:
  THLVPGSDana(int sklepId, int towId) { Inicjuj(sklepId, towId); }
  virtual ~THLVPGSDana() = default;
  THLVPGSDana(const THLVPGSDana&) = delete;
  THLVPGSDana& operator=(const THLVPGSDana&) = delete;

  virtual void Inicjuj(int sklepId, int towId);
  virtual int Typ() const = 0;
  virtual void TekstSQL(TDmHLVWDWykazy* wykazy, int sklepId, std::string& tekst, TQelIntegerIndex& towary) = 0;
  virtual void WczytajWyniki(TDmHLVWDWykazy* wykazy, std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik,
                             TQelIntegerIndex& towary) = 0;
  virtual void Kopiuj(const THLVPGSDana* zrodlo);
  virtual void ZerujSume(THLVPGSSuma& suma) const = 0;
  virtual void Dolicz(THLVPGSSuma& suma, bool zDanymi) const = 0;
  virtual void TekstSumy(const THLVPGSSuma& suma, std::string& tekst) const = 0;
  virtual TMAlignment Wyrownanie() const = 0;

  void UstawWczytana() { StanWczytania = 1; }
  void UstawZDanymi() { StanWczytania = 2; }
  void UstawBlad() { StanWczytania = 255; }

  int SklepId = 0;
  int TowId = 0;
  // 0 not loaded, 1 loaded without a value, 2 with a value, 255 failed.
  uint8_t StanWczytania = 0;
  THLVPGSKoszyk* Koszyk = nullptr;
  THLVPGSDana* NastepnaWKoszyku = nullptr;
  THLVPGSDana* Nastepna = nullptr;   // more recently used
  THLVPGSDana* Poprzednia = nullptr;  // less recently used
};

class THLVPGSDanaBlokada : public THLVPGSDana {
 public:
  THLVPGSDanaBlokada(uint8_t rodzaj, int sklepId, int towId) : THLVPGSDana(sklepId, towId), RodzajBlokady(rodzaj) {}
  int Typ() const override { return RodzajBlokady; }
  void TekstSQL(TDmHLVWDWykazy* wykazy, int sklepId, std::string& tekst, TQelIntegerIndex& towary) override;
  void WczytajWyniki(TDmHLVWDWykazy* wykazy, std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik,
                     TQelIntegerIndex& towary) override;
  void Kopiuj(const THLVPGSDana* zrodlo) override;
  void ZerujSume(THLVPGSSuma& suma) const override;
  void Dolicz(THLVPGSSuma& suma, bool zDanymi) const override;
  void TekstSumy(const THLVPGSSuma& suma, std::string& tekst) const override;
  TMAlignment Wyrownanie() const override;

  uint8_t RodzajBlokady;
  bool Zablokowany = false;
  bool ZKarty = false;
};

class THLVPGSDanaNarzCena : public THLVPGSDana {
 public:
  THLVPGSDanaNarzCena(uint8_t rodzaj, bool brutto, int sklepId, int towId)
      : THLVPGSDana(sklepId, towId), RodzajCeny(rodzaj), Brutto(brutto) {}
  int Typ() const override;
  void TekstSQL(TDmHLVWDWykazy* wykazy, int sklepId, std::string& tekst, TQelIntegerIndex& towary) override;
  void WczytajWyniki(TDmHLVWDWykazy* wykazy, std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik,
                     TQelIntegerIndex& towary) override;
  void Kopiuj(const THLVPGSDana* zrodlo) override;
  void ZerujSume(THLVPGSSuma& suma) const override;
  void Dolicz(THLVPGSSuma& suma, bool zDanymi) const override;
  void TekstSumy(const THLVPGSSuma& suma, std::string& tekst) const override;
  TMAlignment Wyrownanie() const override;

  uint8_t RodzajCeny;  // 1 retail, 2 wholesale, 3 night, 4 additional, 5 purchase
  bool Brutto;
  long double Cena = 0;
};

class THLVPGSDanaStanMag : public THLVPGSDana {
 public:
  using THLVPGSDana::THLVPGSDana;
  int Typ() const override { return 14; }
  void TekstSQL(TDmHLVWDWykazy* wykazy, int sklepId, std::string& tekst, TQelIntegerIndex& towary) override;
  void WczytajWyniki(TDmHLVWDWykazy* wykazy, std::vector<THLVPGSDana*>& dane, TMCustomDataSet* wynik,
                     TQelIntegerIndex& towary) override;
  void Kopiuj(const THLVPGSDana* zrodlo) override;
  void ZerujSume(THLVPGSSuma& suma) const override;
  void Dolicz(THLVPGSSuma& suma, bool zDanymi) const override;
  void TekstSumy(const THLVPGSSuma& suma, std::string& tekst) const override;
  TMAlignment Wyrownanie() const override;

  long double StanMag = 0;
};

// The keys of an index as an SQL list: wciecie blanks before the first key
// and after each line break, naLinie keys a line.
void ListaIdDoSQL(TQelIntegerIndex& indeks, int wciecie, int naLinie, std::string& tekst);

constexpr int MaksDanychWKwerendzie = 255;

// One batch: products of one shop and one kind, run by the worker.
class THLVPGSKwerenda {
 public:
  THLVPGSKwerenda() : FIndeks(64) {}
  ~THLVPGSKwerenda();
  THLVPGSKwerenda(const THLVPGSKwerenda&) = delete;
  THLVPGSKwerenda& operator=(const THLVPGSKwerenda&) = delete;

  int Ilosc() const { return static_cast<int>(FDane.size()); }
  THLVPGSDana* Dana(int i) const;
  bool CzyPasuje(int typ, int sklepId) const;
  void Dodaj(int typ, int sklepId, int towId);
  // Never raises: a failure leaves the unfilled items failed (255).
  void Wykonaj(TDmHLVWDWykazy* wykazy, TKMQuery* zapytanie);

 private:
  std::vector<THLVPGSDana*> FDane;
  TQelIntegerIndex FIndeks;
};

// The recency list of the cached items, least recent first.
constexpr int MaksDanychWBuforze = 100000;

class THLVPGSRingBuffer {
 public:
  void DopiszNaKoniec(THLVPGSDana* dana);
  void PrzesunNaKoniec(THLVPGSDana* dana);
  // The least recent item, unlinked, once the list is full; else null.
  THLVPGSDana* ZdejmijNajstarsza();
  void Wyczysc();

  THLVPGSDana* Najstarsza = nullptr;
  THLVPGSDana* Najnowsza = nullptr;
  int Ilosc = 0;

 private:
  void Odlacz(THLVPGSDana* dana);
};

struct THLVPGSKoszyk {
  THLVPGSDana* Pierwsza = nullptr;
  int Ilosc = 0;
};

using THLVPGSKoszyki = std::vector<THLVPGSKoszyk*>;

int PorownajKlucz(const THLVPGSDana* dana, int typ, int sklepId, int towId);
int SzukajKoszyka(const THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId);
THLVPGSDana* ZnajdzDana(const THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId);
// The new item (state 0), to be linked into the recency list by the
// caller; null when the key is cached already.
THLVPGSDana* DodajJesliBrak(THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId, THLVPGSRingBuffer& ring);
bool UsunDana(THLVPGSKoszyki& koszyki, int typ, int sklepId, int towId, THLVPGSDana* zachowaj);
void ZwolnijKoszyki(THLVPGSKoszyki& koszyki);

constexpr int MaksKwerendWKolejce = 32;

class THLVPGSBufor {
 public:
  THLVPGSBufor() = default;
  ~THLVPGSBufor();
  THLVPGSBufor(const THLVPGSBufor&) = delete;
  THLVPGSBufor& operator=(const THLVPGSBufor&) = delete;

  void Wyczysc();
  bool ZlecBrakujace(TMQueue* kolejka, int typ, TQelSetOfIntegers& towary, TQelSetOfIntegers& sklepy);
  void PrzyjmijOdpowiedz(THLVPGSKwerenda* kwerenda, int& sklepId);
  void TekstKomorki(std::string& tekst, int typ, int towId, int kolumna, TQelIntegerIndex& sklepDoKolumny);
  void WyrownanieKomorki(TMAlignment& wyrownanie, int typ, int towId, int kolumna,
                         TQelIntegerIndex& sklepDoKolumny);

  const THLVPGSKoszyki& Koszyki() const { return FKoszyki; }
  THLVPGSRingBuffer& Ring() { return FRing; }

 private:
  THLVPGSKoszyki FKoszyki;
  THLVPGSRingBuffer FRing;
};

// The comparison's worker cycle, owned by its window: the worker thread and
// the two queues, the cache, and the window's busy lock and repaints as
// hooks. Only the main thread touches the cache.
class THLVPGSCykl {
 public:
  THLVPGSCykl(TDmHLVWDWykazy* wykazy);
  ~THLVPGSCykl();
  THLVPGSCykl(const THLVPGSCykl&) = delete;
  THLVPGSCykl& operator=(const THLVPGSCykl&) = delete;

  // The window's busy lock (owner 0 waits, the worker's 1001 never does).
  std::function<bool(bool czekaj, int wlasciciel)> Zablokuj;
  std::function<void(int wlasciciel)> Odblokuj;
  // Runs one batch on the worker's query; Wykonaj of the batch unless set.
  std::function<void(THLVPGSKwerenda*, TKMQuery*)> WykonajKwerende;
  // Waits between idle passes of the worker (50 ms) and between checks
  // while stopping (100 ms); tests replace them.
  std::function<void(int ms)> Czekaj;

  static constexpr int WlascicielWatku = 1001;

  void ThrSklepyProcedure(TMThread* watek);
  // The main thread's step: takes the answers in (kolumnaOdpowiedzi for
  // each column that got one), then asks for the missing cells.
  void ObsluzKolejki(bool pelne, int typ, TQelSetOfIntegers& towary, TQelIntegerIndex& sklepDoKolumny,
                     const std::function<void(int kolumna)>& kolumnaOdpowiedzi,
                     const std::function<void()>& calaSiatka);
  void Uruchom();
  // Under the busy lock (waiting for the batch the worker holds): clears
  // the queues and the cache, then runs odswiez.
  void Odswiez(const std::function<void()>& odswiez);
  void Zatrzymaj();

  TMThread* ThrSklepy;
  TMQueue* QReq;
  TMQueue* QRsp;
  THLVPGSBufor Bufor;
  TDmHLVWDWykazy* Wykazy;
};
