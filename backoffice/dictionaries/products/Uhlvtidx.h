#pragma once
// Sort indexes of the product buffer: per sort mode, the buffer's rows in key
// order (number, text in Polish order, product id), kept as lists of small
// vectors that split when full and merge when thin.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"

struct THLVBufTowKlucz {
  long double Liczba = 0;
  std::string Tekst;
  int Id = 0;
};

class THLVBufTowIdxVector {
 public:
  static constexpr int Pojemnosc = 8;
  explicit THLVBufTowIdxVector(int APrecyzja) : FPrecyzja(APrecyzja) {}
  // The key against the entry in the slot: 1 after it, -1 before, 0 equal.
  int Compare(int Slot, const THLVBufTowKlucz& Klucz) const;
  bool Find(int& Slot, const THLVBufTowKlucz& Klucz) const;
  // An equal key stores nothing; a ninth entry splits off the upper four,
  // returned as a new vector.
  std::unique_ptr<THLVBufTowIdxVector> Add(int Wartosc, THLVBufTowKlucz Klucz);
  bool Remove(const THLVBufTowKlucz& Klucz);
  // Takes the right neighbour's entries when both fit by the 2s + L rule.
  bool Merge(THLVBufTowIdxVector& Prawy);
  bool IsBefore(const THLVBufTowKlucz& Klucz) const { return FCount > 0 && Compare(0, Klucz) < 0; }
  int GetCount() const { return FCount; }
  int Wartosc(int Slot) const { return FWartosci[Slot]; }
  long double Liczba(int Slot) const { return FLiczby[Slot]; }
  THLVBufTowKlucz Klucz(int Slot) const { return {FLiczby[Slot], FTeksty[Slot], FIdy[Slot]}; }

 private:
  int FPrecyzja;
  int FCount = 0;
  std::array<int, Pojemnosc + 1> FWartosci{};
  std::array<long double, Pojemnosc + 1> FLiczby{};
  std::array<std::string, Pojemnosc + 1> FTeksty;
  std::array<int, Pojemnosc + 1> FIdy{};
};

class THLVBufTowIdxList {
 public:
  static constexpr int Pojemnosc = 64;
  explicit THLVBufTowIdxList(int APrecyzja) : FPrecyzja(APrecyzja) { FWektory.reserve(Pojemnosc + 1); }
  bool LocateVector(int& Pozycja, const THLVBufTowKlucz& Klucz) const;
  std::unique_ptr<THLVBufTowIdxList> Add(int Wartosc, THLVBufTowKlucz Klucz);
  bool Remove(const THLVBufTowKlucz& Klucz);
  bool Merge(THLVBufTowIdxList& Prawy);
  bool IsBefore(const THLVBufTowKlucz& Klucz) const { return !FWektory.empty() && FWektory[0]->IsBefore(Klucz); }
  int GetCount() const { return static_cast<int>(FWektory.size()); }
  const THLVBufTowIdxVector& Wektor(int I) const { return *FWektory[I]; }

 private:
  int FPrecyzja;
  std::vector<std::unique_ptr<THLVBufTowIdxVector>> FWektory;
};

class THLVBufTowIndeks {
 public:
  // The precision is the mode's; the buffer serves DodajTowar and UsunTowar.
  THLVBufTowIndeks(THLVBuforTowarow* ABufor, THLVSposobSortowaniaTowarow ASposob)
      : FBufor(ABufor), FSposob(ASposob), FPrecyzja(THLVBuforTowarow::PrecyzjaDlaSortowania(ASposob, false)) {}
  THLVBufTowIndeks(const THLVBufTowIndeks&) = delete;
  THLVBufTowIndeks& operator=(const THLVBufTowIndeks&) = delete;
  ~THLVBufTowIndeks();

  // The key of the product on the buffer's current row.
  void DodajTowar(int Wiersz, int TowId);
  void UsunTowar(int TowId);
  void Dodaj(int Wartosc, const std::string& Tekst, int Id, long double Liczba);
  bool Usun(const std::string& Tekst, int Id, long double Liczba);
  // The walk in key order; with TylkoWartosc only entries whose number equals
  // Wartosc to one decimal. -1 at the end.
  int Pierwszy(long double Wartosc, bool TylkoWartosc);
  int Nastepny(long double Wartosc, bool TylkoWartosc);
  int Biezacy(long double& Liczba);
  bool LocateList(int& Pozycja, const THLVBufTowKlucz& Klucz) const;
  int GetCount() const { return static_cast<int>(FListy.size()); }
  const THLVBufTowIdxList& Lista(int I) const { return *FListy[I]; }
  int GetPrecyzja() const { return FPrecyzja; }
  THLVSposobSortowaniaTowarow GetSposob() const { return FSposob; }

 private:
  THLVBufTowKlucz KluczTowaru(int TowId) const;
  void DodajKlucz(int Wartosc, THLVBufTowKlucz Klucz);
  THLVBuforTowarow* FBufor;
  THLVSposobSortowaniaTowarow FSposob;
  int FPrecyzja;
  std::vector<std::unique_ptr<THLVBufTowIdxList>> FListy;
  int FKursorListy = 0, FKursorWektora = 0, FKursorWpisu = 0;
};

// The buffer's sort indexes, at most one per sort mode.
class TIndeksyBuforaTowarow {
 public:
  using TZglosPostep = std::function<void(const std::string& tekst)>;
  explicit TIndeksyBuforaTowarow(THLVBuforTowarow* ABufor) : FBufor(ABufor) {}
  TIndeksyBuforaTowarow(const TIndeksyBuforaTowarow&) = delete;
  TIndeksyBuforaTowarow& operator=(const TIndeksyBuforaTowarow&) = delete;
  ~TIndeksyBuforaTowarow() { UsunIndeksy(); }

  void UsunIndeksy();
  // The mode's index; a new one starts empty.
  THLVBufTowIndeks* PodajIndeks(THLVSposobSortowaniaTowarow Sposob);
  // A new one is filled from the buffer's rows, reporting every 500 rows.
  THLVBufTowIndeks* PodajIndeks(THLVSposobSortowaniaTowarow Sposob, const TZglosPostep& ZglosPostep);
  void DodajBiezacyTowar(int Wiersz);
  void UsunBiezacyTowar();
  int GetCount() const { return static_cast<int>(FIndeksy.size()); }
  THLVBufTowIndeks* Indeks(int I) const { return FIndeksy[I].get(); }

 private:
  THLVBufTowIndeks* Znajdz(THLVSposobSortowaniaTowarow Sposob) const;
  THLVBuforTowarow* FBufor;
  std::vector<std::unique_ptr<THLVBufTowIndeks>> FIndeksy;
};
