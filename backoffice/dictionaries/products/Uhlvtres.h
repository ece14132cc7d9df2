#pragma once
// The product list's result set: a query bound to the product buffer reads
// the buffer's rows, filtered by a conditions record and sorted, instead of
// running SQL. The conditions record travels as the query parameter
// "Warunki" (its Data points at the record).
#include <array>
#include <bitset>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/core/Qellist.h"
#include "library/data/Qellink.h"

class TKMQuery;
class TMField;
class THLVWynikListyTowarow;

// Optional columns 0..37 of the result.
using TKolumnyWynikuListyTowarow = std::bitset<38>;

// Product id -> one extended value; the status modes 4 to 8 keep only the
// products present here.
class THLVDodWartosciWynikuListyTowarow : public TQelPointerIndex {
 public:
  THLVDodWartosciWynikuListyTowarow() : TQelPointerIndex(100) {}
  ~THLVDodWartosciWynikuListyTowarow() override { Wyczysc(); }
  void Wyczysc();
  bool Znajdz(int id, long double* wartosc);
  void DodajLubNadpisz(int id, bool nadpisz, long double wartosc);
};

struct THLVFiltrWynikuListyTowarow {
  bool FiltrujAsortymenty = false;
  TQelSetOfIntegers Asortymenty{100};
  TQelSetOfIntegers* Kategorie = nullptr;  // not owned; {negative}: products without a category
  TQelSetOfIntegers* TylkoTowary1 = nullptr;
  TQelSetOfIntegers* TylkoTowary2 = nullptr;
  int Producent = -1;
  TQelSetOfIntegers* BezTowarow1 = nullptr;
  TQelSetOfIntegers* BezTowarow2 = nullptr;
  char Tryb = 0;
  bool TylkoWysylaneNaKasy = false;
  bool TylkoZCKU = false;
  std::array<bool, 10> Rodzaje{true, true, true, true, true, true, true, true, true, true};
  std::string FragmentNazwy;
  std::string PrefiksIndeksu2;
  std::string PrefiksKodu;
  bool FiltrujStawke = false;
  int Stawka = 0;
  bool TrybArtykulow = false;
  int ArtId = -1;
  TDateTime ZmienioneOd = TDateTime(0.0);
  char UkrytyNaKasie = 0;
};

using THLVPostepWyniku = std::function<void(void* okno, int procent, const std::string& tekst)>;

struct THLVWarunkiWynikuListyTowarow {
  TKolumnyWynikuListyTowarow Kolumny;
  THLVFiltrWynikuListyTowarow Filtr;
  THLVDodWartosciWynikuListyTowarow DodWartosci;
  int IdBiezacy = -1;
  int PozycjaBiezacego = -1;
  THLVSposobSortowaniaTowarow Sortowanie = sstTowId;
  bool Rosnaco = true;
  THLVPostepWyniku OnPostep;
  void* OknoPostepu = nullptr;

  bool CzyKolumna(int numer) const { return numer >= 0 && numer <= 37 && Kolumny.test(numer); }
  void ZglosPostep(const std::string& tekst) const {
    if (OnPostep && OknoPostepu != nullptr) OnPostep(OknoPostepu, -1, tekst);
  }
};

// One block of 500 records in parallel arrays. TowId keeps the product of a
// record (-1 for an article without one), so that the records can find their
// rows again after a full load renumbered the buffer.
struct THLVWektorListyRekordowTowarowych {
  static constexpr int Rozmiar = 500;
  std::array<int, Rozmiar> Kolejnosc{};
  std::array<int, Rozmiar> Pozycja{};
  std::array<long double, Rozmiar> Wartosc{};
  std::array<std::string, Rozmiar> Tekst;
  std::array<int, Rozmiar> Id{};
  std::array<int, Rozmiar> TowId{};
};

class THLVListaRekordowTowarowych {
 public:
  // The row of a record whose product a full load took away.
  static constexpr int BrakWiersza = INT32_MIN;
  explicit THLVListaRekordowTowarowych(THLVWynikListyTowarow* wlasciciel) : FWlasciciel(wlasciciel) {}
  THLVListaRekordowTowarowych(const THLVListaRekordowTowarowych&) = delete;
  THLVListaRekordowTowarowych& operator=(const THLVListaRekordowTowarowych&) = delete;

  void Wyczysc();
  void Dodaj(int pozycja, const std::string& tekst, bool oznacz, int id, long double wartosc, int towId);
  int PozycjaWBuforze(int p) const;
  int TekstIId(std::string& tekst, int p) const;
  // The product of the record at p; -1 for an article without one and for a
  // product a full load took away.
  int TowId(int p) const;
  void Zamien(int a, int b);
  int Porownaj(int a, int b, int precyzja) const;
  void Sortuj(int precyzja, bool rosnaco);
  void SortujZakres(int lo, int hi, bool rosnaco, int precyzja);
  void Odwroc();
  // New buffer rows for every record after a full load; a product that is
  // gone gets BrakWiersza.
  void Przenumeruj(const std::function<int(int towId)>& NowaPozycja);
  int Ilosc() const { return FIlosc; }
  int Oznaczony() const { return FOznaczony; }

 private:
  int& Kol(int p) { return FBloki[p / 500]->Kolejnosc[p % 500]; }
  int KolC(int p) const { return FBloki[p / 500]->Kolejnosc[p % 500]; }
  const THLVWektorListyRekordowTowarowych& Blok(int r) const { return *FBloki[r / 500]; }
  THLVWynikListyTowarow* FWlasciciel;
  int FOznaczony = -1;
  int FIlosc = 0;
  std::vector<std::unique_ptr<THLVWektorListyRekordowTowarowych>> FBloki;
};

// Row test and text folding, on the buffer's current row.
class THLVWynikListyTowarow : public TMCustomResultSet {
 public:
  THLVWynikListyTowarow(THLVBuforTowarow* bufor, TKMQuery* zapytanie);
  ~THLVWynikListyTowarow() override;

  int GetFieldCount() override;
  int GetPosition() override;
  void DoSetPosition(int Row) override;
  int GetCount() override { return FRekordy->Ilosc(); }
  bool GetCountKnown() override { return true; }
  bool GetIsEmpty() override { return FRekordy->Ilosc() <= 0; }
  std::string GetFieldName(int Column) override;
  TMFieldType GetFieldType(int Column) override;
  void DoOpen(const std::string& Text, TMParams* Params) override;
  bool IsFieldNull(int Column) override;
  std::string GetStringFieldValue(int Column) override;
  int32_t GetIntegerFieldValue(int Column) override;
  double GetFloatFieldValue(int Column) override;
  long double GetExtendedFieldValue(int Column) override;
  TDateTime GetDateTimeFieldValue(int Column) override;
  bool ExternalIndexSupport() override { return false; }
  void* GetExternalIndexData() override { return nullptr; }

  THLVBuforTowarow* PobierzBufor() const;
  // The row test of the conditions on the buffer's current row.
  bool CzySpelniaWarunki(int towId);
  bool CzyArtykulSpelniaWarunki(int artId, int towId);
  static char NormalizujZnak(char znak);
  int PrzygotujWzorzec(const std::string& tekst);
  bool CzyZaczynaSieOd(const std::string& pole, const std::string& tekst);
  bool CzyZawiera(const std::string& pole, const std::string& tekst);
  // The product id of every record in list order, as the TowId column
  // gives it (-1 where that is null), without positioning on the records.
  void DlaKazdegoTowId(const std::function<void(int towId)>& f);
  // For a test that applies the row test without an open.
  void UstawWarunki(THLVWarunkiWynikuListyTowarow* warunki);

 private:
  // Where a column's value comes from.
  enum TZrodlo : uint8_t { zPole, zJM, zAsortyment, zKategoria, zRezerwa2, zParametr };
  struct TKolumna {
    TMField* Pole;
    TZrodlo Zrodlo;
    int Numer;  // the Rezerwa2 word or the parameter position
    std::string Nazwa;
  };
  void DodajKolumne(const char* nazwa, TZrodlo zrodlo = zPole, int numer = 0);
  void WypelnijRekordy();
  void WypelnijZIndeksu(THLVSposobSortowaniaTowarow sposob);
  void WartosciSortowania(long double& wartosc, std::string& tekst, int towId, int& id);
  void WartosciSortowaniaArtykulu(long double& wartosc, std::string& tekst, int towId, int artId, int& id);
  bool CzyKolumnaKodu() const { return FNrKolumnyKodu >= 0; }
  void SprawdzGeneracje();
  // One cell of the current record, read in the type asked.
  struct TOdczyt {
    bool Null = true;
    std::string S;
    int32_t I = 0;
    double F = 0;
    long double E = 0;
    TDateTime D = TDateTime(0.0);
  };
  TOdczyt Odczytaj(int k, TMFieldType Typ);
  std::string TekstPola(const char* nazwa);
  long double LiczbaPola(const char* nazwa);
  bool PustePole(const char* nazwa);
  // The buffer's fields the row test reads, looked up once per fill under the
  // buffer's lock rather than by name for every row; a full load makes new ones.
  struct TPolaWarunkow {
    TMField *Aktywny, *TypTowaru, *IloscZBlokada, *Producent, *AsId, *PoziomCen, *CKU, *SledzPartii, *Nazwa,
        *Indeks2, *Kod, *Stawka, *UkrycNaKasie, *KatId, *ArtId, *Zmiana;
  };
  void WezPolaWarunkow();
  // The generation the rows and the fields belong to; with the lock held.
  void ZapamietajGeneracje();
  long double SlowoRezerwy2(int numer);

  TPolaWarunkow FPolaW{};
  std::array<int, 256> FWzorzec{};
  std::vector<TKolumna> FListaKolumn;
  std::unique_ptr<THLVListaRekordowTowarowych> FRekordy;
  int FPozycja = -1;
  int FNrKolumnyKodu = -1;
  THLVWarunkiWynikuListyTowarow* FWarunki = nullptr;
  bool FBezKategorii = false;
  std::unique_ptr<TKMQuery> FZapytanieArtykulow;
  TMField* FPoleArtId = nullptr;
  TMField* FPoleArtNazwa = nullptr;
  int FNrKolumnyArtId = -1;
  int FNrKolumnyArtNazwa = -1;
  int FNrKolumnyMinRabatZReki = -1, FNrKolumnyMaxRabatZReki = -1, FNrKolumnyDodRabatNaKasach = -1;
  // The buffer's load generation the records' row positions belong to.
  uint32_t FGeneracja = 0;
};
