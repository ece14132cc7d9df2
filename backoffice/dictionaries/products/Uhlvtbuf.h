#pragma once
// The in-memory product buffer: sort modes and the Polish order in which its
// lists compare texts.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtkey.h"
#include "backoffice/dictionaries/products/Uhlvtkod.h"
#include "library/data/Qellink.h"
#include "platform/rtl/SyncObjs.h"

class TMUpdatableQuery;
class TMField;
class TQelSetOfIntegers;
class TQelIntegerIndex;
class TIndeksyBuforaTowarow;

enum THLVSposobSortowaniaTowarow : uint8_t {
  sstTowId, sstAsortyment, sstJM, sstKategoria, sstArtNazwa, sstNazwa, sstSkrot, sstKod,
  sstObslugaPartii, sstIndeks1, sstIndeks2, sstCKU, sstOpis1, sstOpis2, sstOpis3, sstOpis4,
  sstNazwaProducenta, sstMarza, sstMarzaEf, sstHurtRabatZakup, sstHurtRabatEfZakup,
  sstNocNarzutZakup, sstNocNarzutEfZakup, sstHurtRabat, sstHurtRabatEf, sstNocNarzut,
  sstNocNarzutEf, sstCenaEw, sstCenaDet, sstCenaDetBrutto, sstCenaHurt, sstCenaHurtBrutto,
  sstCenaNoc, sstCenaNocBrutto, sstCenaDod, sstCenaDodBrutto, sstPoziomCen, sstStawka,
  sstZmiana, sstIlosc, sstIloscZBlokada, sstMinRabatZReki, sstMaxRabatZReki, sstNrDrukarki,
  sstUkrycNaKasie, sstDodRabatNaKasach, sstWartParam1, sstWartParam2, sstWartParam3,
  sstWartParam4, sstWartParam5
};

// What shapes the buffer's SQL texts: the engine, the buffer's kind, what
// the database's structure offers, and the stock and parameter choices.
struct THLVKsztaltSQLBufora {
  THLVRodzajBazyDanych Rodzaj = rbdSybaseSQLAny5;
  bool Okrojony = false;
  bool Partie = false;        // the structure is ready for lots
  bool UkrycNaKasie = false;  // Towar has the column UkrycNaKasie
  std::vector<int> MagazynySumowane;  // ascending
  std::array<int, 5> Parametry{-1, -1, -1, -1, -1};
  TDateTime PoprzedniCzasAktualizacji = TDateTime(0.0);
};

// Progress of a load: context, percent (-1 unknown), text.
using THLVPostepBufora = std::function<void(void* kontekst, int procent, const std::string& tekst)>;

// The product buffer's lock, held from the call that took it to the end
// of the scope, or to Zwolnij where the work under it ends earlier.
class THLVBlokadaBufora {
 public:
  THLVBlokadaBufora() = default;
  // Takes over a section already entered.
  explicit THLVBlokadaBufora(TCriticalSection& sekcja) : FSekcja(&sekcja) {}
  THLVBlokadaBufora(THLVBlokadaBufora&& inna) noexcept : FSekcja(std::exchange(inna.FSekcja, nullptr)) {}
  THLVBlokadaBufora& operator=(THLVBlokadaBufora&& inna) noexcept {
    if (this != &inna) {
      Zwolnij();
      FSekcja = std::exchange(inna.FSekcja, nullptr);
    }
    return *this;
  }
  ~THLVBlokadaBufora() { Zwolnij(); }
  void Zwolnij() {
    if (FSekcja) std::exchange(FSekcja, nullptr)->Leave();
  }
  explicit operator bool() const { return FSekcja != nullptr; }

 private:
  TCriticalSection* FSekcja = nullptr;
};

// The buffer is also a database link: a query bound to it opens a product
// list result set (Uhlvtres) over the rows instead of running SQL.
class THLVBuforTowarow : public TMCustomDBLink {
  HLV_CLASS(THLVBuforTowarow, TMCustomDBLink)

 public:
  enum TJakiTekstSQLTowarow : uint8_t {
    jtsWszystkie, jtsAktywne, jtsKluczeNieaktywnych, jtsZmienione, jtsScalanieZmian, jtsJedenTowar
  };

  static bool CzyBazaTop1(THLVRodzajBazyDanych Rodzaj) { return Rodzaj == rbdMSSQLServer || Rodzaj == rbdSybaseASAny; }
  static std::string Top1SQL(THLVRodzajBazyDanych Rodzaj) { return CzyBazaTop1(Rodzaj) ? "top 1 " : ""; }
  // The product text of a stage; towId serves jtsJedenTowar only.
  static std::string TekstSQLTowarow(const THLVKsztaltSQLBufora& Ksztalt, TJakiTekstSQLTowarow etap, int towId);
  // The full load's text (all or the active products) for PostgreSQL, with
  // the same rows as TekstSQLTowarow's: each table joined once instead of a
  // subquery for every product.
  static std::string TekstSQLTowarowZbiorczo(const THLVKsztaltSQLBufora& Ksztalt, TJakiTekstSQLTowarow etap);
  // Additional codes: all, those of the products changed since the previous
  // load (towId negative), or one product's.
  static std::string TekstSQLKodow(const THLVKsztaltSQLBufora& Ksztalt, bool wszystkie, int towId);

  // Decimals to which the numbers of two keys are compared; -1: not at all.
  static int PrecyzjaDlaSortowania(THLVSposobSortowaniaTowarow sposob, bool wgIdentyfikatora);
  // Letters weigh alike in both cases, each Polish letter right after its
  // base letter; every other byte weighs three times its code.
  static int WartoscZnakuDoPorownania(char znak);
  // 1 when a sorts after b, -1 before, 0 equal; a prefix sorts first.
  static int PorownajTeksty(const std::string& a, const std::string& b);

  explicit THLVBuforTowarow(THLVBazaDanych* baza);
  ~THLVBuforTowarow() override;
  THLVBuforTowarow(const THLVBuforTowarow&) = delete;
  THLVBuforTowarow& operator=(const THLVBuforTowarow&) = delete;

  void WczytajWszystko(THLVSposobSortowaniaTowarow sortowanie, THLVPostepBufora postep, void* kontekst);
  void WczytajZmiany(THLVPostepBufora postep, void* kontekst);
  void WczytajTowar(int towId, TDateTime zmiana);
  void UstalCzasAktualizacji();
  void PrzywrocPoprzedniCzasAktualizacji() { FCzasAktualizacji = FPoprzedniCzasAktualizacji; }

  bool UstawSieNaPozycji(int pozycja);
  bool UstawSieNaTowarze(int towId);
  bool UstawSieNaJM();
  bool UstawSieNaAsortymencie();
  bool UstawSieNaKategorii();

  // Hold the buffer on a product (its unit, assortment and category
  // current) for as long as the returned guard lives; nothing is held when
  // they raise, or when no product is at the position.
  [[nodiscard]] THLVBlokadaBufora ZablokujNaTowarze(int towId);
  [[nodiscard]] THLVBlokadaBufora ZablokujNaKolejnymTowarze(int pozycja, int& towId);
  TCriticalSection& Sekcja() { return FSekcja; }

  // The link: queries read the rows; nothing connects or writes.
  TMCustomResultSet* CreateResultSet(TKMQuery* Query) override;
  void DoConnect(const std::string&, const std::string&) override {}
  void DoDisconnect() override {}
  bool GetInTransaction() override { return false; }
  void DoStartTransaction() override;
  void DoCommit() override;
  void DoRollback() override;
  void DoExecSQL(const std::string& Text, TMParams* Params) override;
  bool IsReallyConnected() const override { return true; }

  std::string TekstSQLTowarow(TJakiTekstSQLTowarow etap, int towId);
  bool CzyBazaTop1() const { return CzyBazaTop1(FBaza->GetRodzajBazyDanych()); }
  std::string Top1SQL() const { return Top1SQL(FBaza->GetRodzajBazyDanych()); }
  void WczytajAsortymentyJednostkiMiaryIKategorie();
  void WczytajKody(bool wszystkie, int towId);
  bool ZnajdzPierwszyKodDodatkowy(int towId, std::string& kod);
  bool ZnajdzKolejnyKodDodatkowy(int towId, std::string& kod);
  int MaxTowId();
  // Every buffered product's category (-1 for none); the number of entries.
  int SpiszSlownikTowId2KatId(TQelIntegerIndex& slownik);
  // Counts of the active products of n assortments (ids ascending).
  void WypelnijIlosciKodow(const int* asIdy, int* ileGlownych, int* ileDodatkowych, int* ileOpakowan, int* ileUslug,
                           int* ileWazonych, int n);

  // The key (number, text, product id) of the current row in a sort mode;
  // the caller holds the lock.
  void UstawBiezaceWartosciDlaSortowania(long double& wartosc, std::string& tekst, int& id, int towId,
                                         THLVSposobSortowaniaTowarow sposob, bool wgIdentyfikatora);
  int TowIdBiezacego() { return TowIdWiersza(); }
  // Null unless the last full load ran under strategy 0 or 1.
  TIndeksyBuforaTowarow* Indeksy() const { return FIndeksy.get(); }

  // Grows with every full load, which renumbers the rows: a holder of bare
  // row positions compares it before trusting them.
  uint32_t Generacja() const { return FGeneracja; }
  int LiczbaWierszy();
  TMUpdatableQuery* Towary() const { return FUQTowary.get(); }
  TKMQuery* Asortymenty() const { return QAsortymenty.get(); }
  TKMQuery* Jednostki() const { return QJednostki.get(); }
  TKMQuery* Kategorie() const { return QKategorie.get(); }
  THLVBazaDanych* BazaDanych() const { return FBaza; }
  // A row field by name (the product query's), null when absent.
  TMField* Pole(const std::string& Nazwa) const;
  const THLVBufTowIdxTowId& IdxTowId() const { return FIdxTowId; }
  const THLVBufTowSmallIdx& IdxAsortymentow() const { return FIdxAsortymentow; }
  const THLVBufTowSmallIdx& IdxJednostek() const { return FIdxJednostek; }
  const THLVBufTowSmallIdx& IdxKategorii() const { return FIdxKategorii; }
  TDateTime CzasAktualizacji() const { return FCzasAktualizacji; }
  bool Wczytany() const { return FWczytany; }
  bool Okrojony() const { return FOkrojony; }

  // Stock warehouses and kept category parameters, per user and connection.
  void WczytajZRejestruStanyDlaMagazynowIParametry();
  int SpiszStanyDlaMagazynow(TQelSetOfIntegers& magazyny, bool sumowane);
  void PoprawStanyDlaMagazynow(TQelSetOfIntegers& magazyny);
  void ZmienStanyDlaMagazynow(TQelSetOfIntegers& magazyny, TQelSetOfIntegers* podzbior);
  void ZapiszDoRejestruStanyDlaMagazynow();
  void ZapiszDoRejestruParametry();
  int WartosciKtoregoParametru(int i);
  void ZmienWartosciKtoregoParametru(int i, int parId);
  // The current row's value of kept parameter i, else its category's
  // default; brak when there is neither or the category lacks the parameter.
  int EfektywnaWartoscParametru(bool& brak, int i);

 private:
  static std::string TekstPelnySQLTowarow(const THLVKsztaltSQLBufora& K, TJakiTekstSQLTowarow etap, int towId,
                                          bool zbiorczo);
  THLVKsztaltSQLBufora KsztaltSQL();
  void UtworzPolaTowarow();
  void WczytajParametryKategorii();
  std::string KluczRejestru() const;
  void FUQTowaryProgress(int etap, int biezacy, int ogolem, int& pozycja);
  void Postep(const std::string& tekst, int procent = -1);
  int TowIdWiersza();
  bool UstawSieNaSlowniku(TKMQuery* Q, THLVBufTowSmallIdx& Idx, const char* Pole);

  THLVBazaDanych* FBaza;
  bool FOkrojony;
  TCriticalSection FSekcja;
  std::unique_ptr<TMUpdatableQuery> FUQTowary;
  std::unique_ptr<TKMQuery> QAsortymenty, QJednostki, QKategorie, QKody;
  TDateTime FCzasAktualizacji = TDateTime(0.0);
  TDateTime FPoprzedniCzasAktualizacji = TDateTime(0.0);
  bool FWczytany = false;
  uint32_t FGeneracja = 0;
  THLVPostepBufora FPostep;
  void* FPostepKontekst = nullptr;
  THLVBufTowIdxTowId FIdxTowId{0};
  THLVBufTowSmallIdx FIdxAsortymentow, FIdxJednostek, FIdxKategorii;
  THLVBufTowIdxKodDod FIdxKodDod;
  TMField* FPoleTowId = nullptr;
  std::unordered_map<std::string, TMField*> FPola;  // the row fields by name
  std::unique_ptr<TIndeksyBuforaTowarow> FIndeksy;
  std::vector<int> FMagazynyWybrane, FMagazynySumowane;  // ascending; empty: all
  std::array<int, 5> FParametry{-1, -1, -1, -1, -1};
  // KatParam rows of the kept parameters, by KatId and ParId.
  struct TKatParam {
    int KatId, ParId;
    bool JestWartDom;
    int WartDom;
  };
  std::vector<TKatParam> FKatParam;
};
