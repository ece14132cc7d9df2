/*
 * Keeps, per sort mode, the buffer's row numbers ordered by a key of number, Polish-ordered text
 * and product id, in three tiers: an index holds lists, a list holds up to 64 vectors, and a
 * vector holds up to 8 entries. An insert descends by first keys to one vector. A ninth entry
 * splits the vector in half, and a 65th vector splits the list, each new half going in right after
 * the old one. A removal merges the touched node with its neighbours while the 2s + L rule allows,
 * and drops it if emptied. Products are added and removed by keys the buffer computes for them, so
 * a removal finds its entry only while the product's key is unchanged since it was added.
 */
#include "backoffice/dictionaries/products/Uhlvtidx.h"

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/core/Qeltools.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// The last child whose first key is not above the key, child 0 when the key
// is below them all; false only without children.
template <class TJestPrzed>
bool Zlokalizuj(int& Pozycja, int Ile, TJestPrzed JestPrzed) {
  int Low = 0, High = Ile - 1;
  // Low == Mid happens only when High is Low + 1, where Low = Mid would loop forever, so that case
  // settles between Mid and High directly. Example with first keys 10, 20, 30 and key 25: at Mid 1
  // the key is not before 20, so Low becomes 1; next Mid is 1 = Low, and the key is before child
  // 2's 30, so child 1 is the answer.
  while (Low < High) {
    const int Mid = (Low + High) / 2;
    Pozycja = Mid;
    if (JestPrzed(Mid)) {
      High = Mid - 1;
    } else if (Low == Mid) {
      if (!JestPrzed(High)) Pozycja = High;
      return true;
    } else {
      Low = Mid;
    }
  }
  // Reached when the range closes, including Ile 0, where Pozycja becomes 0 and the result false;
  // when the key is before child 0, High drops under Low and child 0 is still chosen.
  Pozycja = Low;
  return Pozycja < Ile;
}

// The 2s + L rule: a merge must leave room for s more.
bool MoznaScalic(int A, int B, int Limit) {
  // With vectors of 8, counts 2 and 3 give 4 + 3 = 7, so they merge into 5, while 3 and 3 give 9
  // and stay apart; an empty side always merges.
  const int S = std::min(A, B), L = std::max(A, B);
  return S == 0 || 2 * S + L <= Limit;
}

}  // namespace

// ---- vector

int THLVBufTowIdxVector::Compare(int Slot, const THLVBufTowKlucz& Klucz) const {
  // A negative precision leaves the number out, so the text decides first. The difference is
  // rounded before its sign is taken, so numbers that agree to FPrecyzja decimals fall through to
  // the text and then the id.
  if (FPrecyzja >= 0) {
    const long double D = TxfTools(Klucz.Liczba - FLiczby[Slot]).Round(FPrecyzja);
    if (D > 0) return 1;
    if (D < 0) return -1;
  }
  const int T = THLVBuforTowarow::PorownajTeksty(Klucz.Tekst, FTeksty[Slot]);
  if (T != 0) return T > 0 ? 1 : -1;
  return Klucz.Id > FIdy[Slot] ? 1 : Klucz.Id < FIdy[Slot] ? -1 : 0;
}

// Binary search over the sorted slots; on a miss Slot is the insertion point, from 0 to FCount.
bool THLVBufTowIdxVector::Find(int& Slot, const THLVBufTowKlucz& Klucz) const {
  int Low = 0, High = FCount - 1;
  while (Low <= High) {
    const int Mid = (Low + High) / 2;
    const int W = Compare(Mid, Klucz);
    if (W == 0) {
      Slot = Mid;
      return true;
    }
    if (W < 0)
      High = Mid - 1;
    else
      Low = Mid + 1;
  }
  Slot = Low;
  return false;
}

std::unique_ptr<THLVBufTowIdxVector> THLVBufTowIdxVector::Add(int Wartosc, THLVBufTowKlucz Klucz) {
  int Slot;
  // An equal key returns null just as a stored key without a split does, so the caller cannot tell
  // the two apart.
  if (Find(Slot, Klucz)) return nullptr;
  // The arrays hold Pojemnosc + 1 slots, so the ninth entry fits before the split.
  for (int I = FCount; I > Slot; --I) {
    FWartosci[I] = FWartosci[I - 1];
    FLiczby[I] = FLiczby[I - 1];
    FTeksty[I] = std::move(FTeksty[I - 1]);
    FIdy[I] = FIdy[I - 1];
  }
  FWartosci[Slot] = Wartosc;
  FLiczby[Slot] = Klucz.Liczba;
  FTeksty[Slot] = std::move(Klucz.Tekst);
  FIdy[Slot] = Klucz.Id;
  if (++FCount <= Pojemnosc) return nullptr;
  auto Nowy = std::make_unique<THLVBufTowIdxVector>(FPrecyzja);
  // With 9 entries the new vector takes slots 5 to 8 and this one keeps 5; the caller inserts the
  // new one right after this one, so key order holds across vectors.
  for (int I = FCount - FCount / 2; I < FCount; ++I) {
    const int J = Nowy->FCount++;
    Nowy->FWartosci[J] = FWartosci[I];
    Nowy->FLiczby[J] = FLiczby[I];
    Nowy->FTeksty[J] = std::move(FTeksty[I]);
    Nowy->FIdy[J] = FIdy[I];
  }
  FCount -= FCount / 2;
  return Nowy;
}

bool THLVBufTowIdxVector::Remove(const THLVBufTowKlucz& Klucz) {
  int Slot;
  if (!Find(Slot, Klucz)) return false;
  for (int I = Slot; I < FCount - 1; ++I) {
    FWartosci[I] = FWartosci[I + 1];
    FLiczby[I] = FLiczby[I + 1];
    FTeksty[I] = std::move(FTeksty[I + 1]);
    FIdy[I] = FIdy[I + 1];
  }
  // The vacated last text is cleared so the slot keeps no string.
  FTeksty[--FCount].clear();
  return true;
}

// Prawy's entries all sort after this vector's, so appending keeps the order; Prawy is left empty
// for the caller to erase.
bool THLVBufTowIdxVector::Merge(THLVBufTowIdxVector& Prawy) {
  if (!MoznaScalic(FCount, Prawy.FCount, Pojemnosc)) return false;
  for (int I = 0; I < Prawy.FCount; ++I) {
    FWartosci[FCount] = Prawy.FWartosci[I];
    FLiczby[FCount] = Prawy.FLiczby[I];
    FTeksty[FCount] = std::move(Prawy.FTeksty[I]);
    FIdy[FCount] = Prawy.FIdy[I];
    ++FCount;
  }
  Prawy.FCount = 0;
  return true;
}

// ---- list

bool THLVBufTowIdxList::LocateVector(int& Pozycja, const THLVBufTowKlucz& Klucz) const {
  // The vector whose range should hold the key; false only when the list has no vectors.
  return Zlokalizuj(Pozycja, GetCount(), [&](int I) { return FWektory[I]->IsBefore(Klucz); });
}

std::unique_ptr<THLVBufTowIdxList> THLVBufTowIdxList::Add(int Wartosc, THLVBufTowKlucz Klucz) {
  // An empty list starts with its first vector.
  if (FWektory.empty()) {
    FWektory.push_back(std::make_unique<THLVBufTowIdxVector>(FPrecyzja));
    FWektory.back()->Add(Wartosc, std::move(Klucz));
    return nullptr;
  }
  int Poz;
  // The list is not empty here, so the locate always yields a vector.
  LocateVector(Poz, Klucz);
  if (auto Nowy = FWektory[Poz]->Add(Wartosc, std::move(Klucz)))
    FWektory.insert(FWektory.begin() + Poz + 1, std::move(Nowy));
  // With 65 vectors the new list takes the upper 32 and this one keeps 33; the caller inserts it
  // right after this list.
  const int N = GetCount();
  if (N <= Pojemnosc) return nullptr;
  auto Nowa = std::make_unique<THLVBufTowIdxList>(FPrecyzja);
  for (int I = N - N / 2; I < N; ++I) Nowa->FWektory.push_back(std::move(FWektory[I]));
  FWektory.resize(N - N / 2);
  return Nowa;
}

bool THLVBufTowIdxList::Remove(const THLVBufTowKlucz& Klucz) {
  int Poz;
  // False when no stored key equals Klucz under Compare.
  if (!LocateVector(Poz, Klucz) || !FWektory[Poz]->Remove(Klucz)) return false;
  // An emptied vector merges with any neighbour, since the 2s + L rule passes when one side is
  // empty; only a vector with no neighbours stays empty until the check below.
  while (Poz > 0 && FWektory[Poz - 1]->Merge(*FWektory[Poz])) {
    FWektory.erase(FWektory.begin() + Poz);
    --Poz;
  }
  while (Poz + 1 < GetCount() && FWektory[Poz]->Merge(*FWektory[Poz + 1]))
    FWektory.erase(FWektory.begin() + Poz + 1);
  // An emptied vector left alone answers no IsBefore and would take keys
  // that belong to its neighbours: the list drops it.
  if (FWektory[Poz]->GetCount() == 0) FWektory.erase(FWektory.begin() + Poz);
  return true;
}

// The counts here are vectors, not entries.
bool THLVBufTowIdxList::Merge(THLVBufTowIdxList& Prawy) {
  if (!MoznaScalic(GetCount(), Prawy.GetCount(), Pojemnosc)) return false;
  for (auto& W : Prawy.FWektory) FWektory.push_back(std::move(W));
  Prawy.FWektory.clear();
  return true;
}

// ---- index

THLVBufTowIndeks::~THLVBufTowIndeks() {
  while (!FListy.empty()) FListy.pop_back();
}

bool THLVBufTowIndeks::LocateList(int& Pozycja, const THLVBufTowKlucz& Klucz) const {
  return Zlokalizuj(Pozycja, GetCount(), [&](int I) { return FListy[I]->IsBefore(Klucz); });
}

void THLVBufTowIndeks::Dodaj(int Wartosc, const std::string& Tekst, int Id, long double Liczba) {
  DodajKlucz(Wartosc, THLVBufTowKlucz{Liczba, Tekst, Id});
}

// The key's text is moved down to its slot: a full load adds every product.
void THLVBufTowIndeks::DodajKlucz(int Wartosc, THLVBufTowKlucz Klucz) {
  // The first key creates the first list.
  if (FListy.empty()) {
    FListy.push_back(std::make_unique<THLVBufTowIdxList>(FPrecyzja));
    FListy.back()->Add(Wartosc, std::move(Klucz));
    return;
  }
  int Poz;
  LocateList(Poz, Klucz);
  if (auto Nowa = FListy[Poz]->Add(Wartosc, std::move(Klucz))) FListy.insert(FListy.begin() + Poz + 1, std::move(Nowa));
}

// The key is rebuilt from the arguments and must match the stored one exactly under Compare.
// Neighbouring lists then merge the way a list merges its vectors, and an emptied sole list is
// dropped.
bool THLVBufTowIndeks::Usun(const std::string& Tekst, int Id, long double Liczba) {
  const THLVBufTowKlucz Klucz{Liczba, Tekst, Id};
  int Poz;
  if (!LocateList(Poz, Klucz) || !FListy[Poz]->Remove(Klucz)) return false;
  while (Poz > 0 && FListy[Poz - 1]->Merge(*FListy[Poz])) {
    FListy.erase(FListy.begin() + Poz);
    --Poz;
  }
  while (Poz + 1 < GetCount() && FListy[Poz]->Merge(*FListy[Poz + 1])) FListy.erase(FListy.begin() + Poz + 1);
  if (FListy[Poz]->GetCount() == 0) FListy.erase(FListy.begin() + Poz);
  return true;
}

// Reads without moving. Exhausted lists and vectors, empty ones included, are stepped over by
// advancing the cursor triple. Adding or removing keys shifts positions under the cursors, so a
// walk in progress can skip or repeat entries.
int THLVBufTowIndeks::Biezacy(long double& Liczba) {
  for (;;) {
    if (FKursorListy >= GetCount()) return -1;
    const THLVBufTowIdxList& L = *FListy[FKursorListy];
    if (FKursorWektora >= L.GetCount()) {
      ++FKursorListy;
      FKursorWektora = FKursorWpisu = 0;
      continue;
    }
    const THLVBufTowIdxVector& W = L.Wektor(FKursorWektora);
    if (FKursorWpisu >= W.GetCount()) {
      ++FKursorWektora;
      FKursorWpisu = 0;
      continue;
    }
    Liczba = W.Liczba(FKursorWpisu);
    return W.Wartosc(FKursorWpisu);
  }
}

int THLVBufTowIndeks::Nastepny(long double Wartosc, bool TylkoWartosc) {
  for (;;) {
    long double Liczba;
    const int R = Biezacy(Liczba);
    if (R < 0) return -1;
    // The cursor moves past the read entry first, so the next call starts after it. A non-matching
    // entry does not end the walk, which scans on to the end. With Wartosc 2, an entry of 2.04
    // matches because the difference rounds to 0, while 2.06 does not.
    ++FKursorWpisu;
    if (!TylkoWartosc || TxfTools(Liczba - Wartosc).Round(1) == 0) return R;
  }
}

// Restarts the cursors at the first entry.
int THLVBufTowIndeks::Pierwszy(long double Wartosc, bool TylkoWartosc) {
  FKursorListy = FKursorWektora = FKursorWpisu = 0;
  return Nastepny(Wartosc, TylkoWartosc);
}

THLVBufTowKlucz THLVBufTowIndeks::KluczTowaru(int TowId) const {
  // The buffer supplies the product's key in this index's mode, with wgIdentyfikatora set.
  if (FBufor == nullptr) throw std::logic_error("THLVBufTowIndeks: no buffer to read the product's key from");
  THLVBufTowKlucz K;
  FBufor->UstawBiezaceWartosciDlaSortowania(K.Liczba, K.Tekst, K.Id, TowId, FSposob, true);
  return K;
}

void THLVBufTowIndeks::DodajTowar(int Wiersz, int TowId) { DodajKlucz(Wiersz, KluczTowaru(TowId)); }

// The key is read from the buffer now, so the product's values must still be those it was added
// with; otherwise no entry matches and nothing is removed.
void THLVBufTowIndeks::UsunTowar(int TowId) {
  const THLVBufTowKlucz K = KluczTowaru(TowId);
  Usun(K.Tekst, K.Id, K.Liczba);
}

// ---- the set of indexes

void TIndeksyBuforaTowarow::UsunIndeksy() {
  while (!FIndeksy.empty()) FIndeksy.pop_back();
}

// Linear search; the PodajIndeks overloads add an index only when none exists for the mode.
THLVBufTowIndeks* TIndeksyBuforaTowarow::Znajdz(THLVSposobSortowaniaTowarow Sposob) const {
  for (const auto& I : FIndeksy)
    if (I->GetSposob() == Sposob) return I.get();
  return nullptr;
}

THLVBufTowIndeks* TIndeksyBuforaTowarow::PodajIndeks(THLVSposobSortowaniaTowarow Sposob) {
  if (auto* I = Znajdz(Sposob)) return I;
  FIndeksy.push_back(std::make_unique<THLVBufTowIndeks>(FBufor, Sposob));
  return FIndeksy.back().get();
}

THLVBufTowIndeks* TIndeksyBuforaTowarow::PodajIndeks(THLVSposobSortowaniaTowarow Sposob,
                                                     const TZglosPostep& ZglosPostep) {
  if (auto* I = Znajdz(Sposob)) return I;
  auto Nowy = std::make_unique<THLVBufTowIndeks>(FBufor, Sposob);
  // Visits rows from 0 until the buffer can no longer take the position, skipping rows with a
  // negative product id; row 0 is reported too.
  for (int Wiersz = 0; FBufor->UstawSieNaPozycji(Wiersz); ++Wiersz) {
    if (Wiersz % 500 == 0 && ZglosPostep) ZglosPostep("Zakładanie nowego indeksu: " + std::to_string(Wiersz));
    const int TowId = FBufor->TowIdBiezacego();
    if (TowId >= 0) Nowy->DodajTowar(Wiersz, TowId);
  }
  // The index is registered only once filled, so Znajdz does not see it half-built.
  FIndeksy.push_back(std::move(Nowy));
  return FIndeksy.back().get();
}

void TIndeksyBuforaTowarow::DodajBiezacyTowar(int Wiersz) {
  const int TowId = FBufor->TowIdBiezacego();
  // Each index gets the row under the product's current key; a removal must come before the row's
  // values change, as UsunTowar requires.
  for (auto& I : FIndeksy) I->DodajTowar(Wiersz, TowId);
}

void TIndeksyBuforaTowarow::UsunBiezacyTowar() {
  const int TowId = FBufor->TowIdBiezacego();
  for (auto& I : FIndeksy) I->UsunTowar(TowId);
}
