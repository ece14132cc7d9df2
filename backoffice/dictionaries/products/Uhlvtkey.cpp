/*
 * Maps 32-bit keys to values in a tree of fixed-capacity nodes. A leaf holds key-value pairs
 * sorted by key, and each of three levels above it holds up to 100, 1000 or 10000 children and
 * keeps the entry total below it. An insert descends by the children's IsBefore to one child. A
 * full child is split in half into a new sibling right after it, and a level already at its limit
 * returns false upward, so a false at the root leaves the entry unstored. Alongside are
 * THLVBufTowSmallIdx, a sorted array from a key to the first row that holds it, and
 * THLVBufTowIdxSklepIdTowId, one product index per shop, kept sorted by shop.
 */
#include "backoffice/dictionaries/products/Uhlvtkey.h"

#include "library/data/Qelfield.h"
#include "library/data/Umcustds.h"

#include <algorithm>

// ---- leaf

THLVTowIdxList0::THLVTowIdxList0(int32_t Key, int32_t Value) : Count(1) {
  Nodes[0] = {Key, Value};
}

// Split: takes the sibling's upper N / 2 pairs while the sibling keeps N - N / 2, so with 7 the
// new leaf gets slots 4 to 6 and the sibling keeps 4. Key order holds when the new leaf is placed
// right after the sibling.
THLVTowIdxList0::THLVTowIdxList0(THLVTowIdxList0& Sibling) {
  const int N = Sibling.Count;
  for (int I = N - N / 2; I < N; ++I) Nodes[Count++] = Sibling.Nodes[I];
  Sibling.Count = N - N / 2;
}

// Binary search returning the key's slot, or on a miss its insertion point; an empty range gives
// 0. Example with keys 10, 20, 30 and key 25: Mid 1 holds 20, so Low moves to 2; Mid 2 holds 30
// and equals Low, so 2 is returned.
int THLVTowIdxList0::FindPos(bool& Found, int Low, int High, int32_t Key) const {
  Found = false;
  if (High < Low) return 0;
  for (;;) {
    const int Mid = (Low + High) / 2;
    if (Nodes[Mid].Key < Key) {
      if (Mid == High) return Mid + 1;
      Low = Mid + 1;
    } else if (Nodes[Mid].Key > Key) {
      if (Mid == Low) return Mid;
      High = Mid - 1;
    } else {
      Found = true;
      return Mid;
    }
  }
}

// Value is written only when the key is found.
bool THLVTowIdxList0::Find(int32_t Key, int32_t* Value) const {
  bool Found;
  const int Pos = FindPos(Found, 0, Count - 1, Key);
  if (Found) *Value = Nodes[Pos].Value;
  return Found;
}

// An existing key gets the new value and the count stays. A full leaf returns false without
// storing, which tells the level above to split it.
bool THLVTowIdxList0::Add(int32_t Key, int32_t Value) {
  bool Found;
  const int Pos = FindPos(Found, 0, Count - 1, Key);
  if (Found) {
    Nodes[Pos].Value = Value;
    return true;
  }
  if (Count >= Pojemnosc) return false;
  for (int I = Count; I > Pos; --I) Nodes[I] = Nodes[I - 1];
  Nodes[Pos] = {Key, Value};
  ++Count;
  return true;
}

// An index out of range leaves both outputs unchanged.
void THLVTowIdxList0::GetByIdx(int Idx, int32_t* Key, int32_t* Value) const {
  if (Idx >= 0 && Idx < Count) {
    *Key = Nodes[Idx].Key;
    *Value = Nodes[Idx].Value;
  }
}

// ---- levels 1 to 3

template <class TDziecko, int Limit>
THLVTowIdxPoziom<TDziecko, Limit>::THLVTowIdxPoziom(int32_t Key, int32_t Value) : Count(1), Total(1) {
  // A level starts with one child holding the first pair.
  Sloty[0] = std::make_unique<TDziecko>(Key, Value);
}

// Moves the sibling's upper N / 2 children here and shifts their entry counts from the sibling's
// total to this one's.
template <class TDziecko, int Limit>
THLVTowIdxPoziom<TDziecko, Limit>::THLVTowIdxPoziom(THLVTowIdxPoziom& Sibling) {
  const int N = Sibling.Count;
  for (int I = N - N / 2; I < N; ++I) {
    const int Ile = Sibling.Sloty[I]->GetCount();
    Sibling.Total -= Ile;
    Total += Ile;
    Sloty[Count++] = std::move(Sibling.Sloty[I]);
  }
  Sibling.Count = N - N / 2;
}

// The last child in range for which IsBefore is false; -1 when it holds even for child 0, and 0
// for an empty range.
template <class TDziecko, int Limit>
int THLVTowIdxPoziom<TDziecko, Limit>::LocateChild(int Low, int High, int32_t Key) const {
  if (High < Low) return 0;
  for (;;) {
    const int Mid = (Low + High) / 2;
    if (Sloty[Mid]->IsBefore(Key)) {
      if (Mid == Low) return Mid - 1;
      High = Mid - 1;
    } else {
      if (Mid == High) return Mid;
      Low = Mid + 1;
    }
  }
}

template <class TDziecko, int Limit>
bool THLVTowIdxPoziom<TDziecko, Limit>::Find(int32_t Key, int32_t* Value) const {
  if (Count <= 0) return false;
  const int Slot = LocateChild(0, Count - 1, Key);
  // A key that falls before the first child is absent.
  return Slot >= 0 && Sloty[Slot]->Find(Key, Value);
}

template <class TDziecko, int Limit>
bool THLVTowIdxPoziom<TDziecko, Limit>::Add(int32_t Key, int32_t Value) {
  // A level with no children starts over with a new one.
  if (Count <= 0) {
    Sloty[0] = std::make_unique<TDziecko>(Key, Value);
    Count = 1;
    Total = 1;
    return true;
  }
  // A key before every child goes to child 0.
  const int Slot = std::max(LocateChild(0, Count - 1, Key), 0);
  TDziecko& Stary = *Sloty[Slot];
  // A replaced value leaves the totals as they are.
  const int Przed = Stary.GetCount();
  if (Stary.Add(Key, Value)) {
    Total += Stary.GetCount() - Przed;
    return true;
  }
  // A full child under a level at its limit: nothing is stored and false goes up.
  if (Count >= Limit) return false;
  // Only slots above Slot shift, so Stary stays in place and its reference stays valid; the Count
  // check above leaves room for the shift.
  for (int I = Count; I > Slot + 1; --I) Sloty[I] = std::move(Sloty[I - 1]);
  ++Count;
  Sloty[Slot + 1] = std::make_unique<TDziecko>(Stary);
  TDziecko& Nowy = *Sloty[Slot + 1];
  // After the split the key goes to whichever half it falls in. The split only moves entries
  // between two children of this level, so only the final add changes Total.
  TDziecko& Cel = Nowy.IsBefore(Key) ? Stary : Nowy;
  const int PrzedCel = Cel.GetCount();
  const bool Dodano = Cel.Add(Key, Value);
  Total += Cel.GetCount() - PrzedCel;
  return Dodano;
}

template <class TDziecko, int Limit>
void THLVTowIdxPoziom<TDziecko, Limit>::GetByIdx(int Idx, int32_t* Key, int32_t* Value) const {
  // Idx is counted across the children in order; past the total, the outputs are left unchanged.
  for (int I = 0; I < Count; ++I) {
    const int Ile = Sloty[I]->GetCount();
    if (Idx < Ile) {
      Sloty[I]->GetByIdx(Idx, Key, Value);
      return;
    }
    Idx -= Ile;
  }
}

// The three levels, each with its child limit.
template class THLVTowIdxPoziom<THLVTowIdxList0, 100>;
template class THLVTowIdxPoziom<THLVTowIdxList1, 1000>;
template class THLVTowIdxPoziom<THLVTowIdxList2, 10000>;

// ---- product id index

bool THLVBufTowIdxTowId::Contains(int32_t Key, int32_t* Value) const {
  return FRoot && FRoot->Find(Key, Value);
}

void THLVBufTowIdxTowId::Add(int32_t Key, int32_t Value) {
  if (!FRoot)
    FRoot = std::make_unique<THLVTowIdxList3>(Key, Value);
  else
    FRoot->Add(Key, Value);  // a full path stores nothing, by design of the tree's capacity
}

int THLVBufTowIdxTowId::GetCount() const { return FRoot ? FRoot->GetCount() : 0; }

// The outputs start at -1, which stays when there is no root or Idx is past the count; a negative
// Idx reads entry 0.
void THLVBufTowIdxTowId::GetByIdx(int Idx, int32_t* Key, int32_t* Value) const {
  *Key = -1;
  *Value = -1;
  if (FRoot) FRoot->GetByIdx(std::max(Idx, 0), Key, Value);
}

// ---- group index

namespace {

// Reads integer keys from a data set's rows. The field is looked up on the first read and reused,
// and each read moves the data set to that row, leaving it on the last row read.
class TWierszeZbioru : public THLVWierszeKluczy {
 public:
  TWierszeZbioru(TMCustomDataSet* ADataSet, const std::string& FieldName)
      : FDataSet(ADataSet), FNazwa(FieldName) {}
  int LiczbaWierszy() override { return FDataSet->GetCount(); }
  int32_t Klucz(int Wiersz) override {
    if (!FPole) FPole = FDataSet->FieldByName(FNazwa);
    FDataSet->SetPosition(Wiersz);
    return FPole->GetAsInteger();
  }

 private:
  TMCustomDataSet* FDataSet;
  std::string FNazwa;
  TMField* FPole = nullptr;
};

}  // namespace

// Releases the arrays' memory as well.
void THLVBufTowSmallIdx::Clear() {
  FKeys.clear();
  FKeys.shrink_to_fit();
  FPositions.clear();
  FPositions.shrink_to_fit();
  FCount = 0;
}

void THLVBufTowSmallIdx::Set(TMCustomDataSet* DataSet, const std::string& FieldName) {
  TWierszeZbioru Wiersze(DataSet, FieldName);
  Set(Wiersze);
}

// Keys are kept ascending with the row of their first occurrence, and a repeated key is skipped:
// row keys 5, 3, 5 give keys 3, 5 with rows 1, 0. Both arrays are sized to the row count up front,
// so inserts never outgrow them.
void THLVBufTowSmallIdx::Set(THLVWierszeKluczy& Wiersze) {
  Clear();
  const int N = Wiersze.LiczbaWierszy();
  if (N <= 0) return;
  FKeys.assign(N, 0);
  FPositions.assign(N, 0);
  for (int R = 0; R < N; ++R) {
    const int32_t K = Wiersze.Klucz(R);
    int Pos;
    if (FindIndex(Pos, 0, FCount - 1, K)) continue;
    for (int I = FCount; I > Pos; --I) {
      FKeys[I] = FKeys[I - 1];
      FPositions[I] = FPositions[I - 1];
    }
    FKeys[Pos] = K;
    FPositions[Pos] = R;
    ++FCount;
  }
}

// On a miss Position is the insertion point; an empty range gives FCount.
bool THLVBufTowSmallIdx::FindIndex(int& Position, int Low, int High, int32_t Key) const {
  if (High < Low) {
    Position = FCount;
    return false;
  }
  for (;;) {
    const int Mid = (Low + High) / 2;
    Position = Mid;
    if (FKeys[Mid] < Key) {
      if (Mid == High) {
        Position = Mid + 1;
        return false;
      }
      Low = Mid + 1;
    } else if (FKeys[Mid] > Key) {
      if (Mid == Low) return false;
      High = Mid - 1;
    } else {
      return true;
    }
  }
}

// Position is the row of the key's first occurrence, or -1.
bool THLVBufTowSmallIdx::Find(int& Position, int32_t Key) const {
  Position = -1;
  int I;
  if (!FindIndex(I, 0, FCount - 1, Key)) return false;
  Position = FPositions[I];
  return true;
}

std::vector<int32_t> THLVBufTowSmallIdx::CreateSortedList() const {
  // Rows with a repeated key hold no entry, so the row positions can run past
  // the number of entries; ordering the entries by row keeps every key.
  std::vector<int> Porzadek(FCount);
  for (int I = 0; I < FCount; ++I) Porzadek[I] = I;
  std::sort(Porzadek.begin(), Porzadek.end(), [this](int A, int B) { return FPositions[A] < FPositions[B]; });
  // Entry 0 is -1, and entry k is the key first seen k-th in row order: keys 3, 5 at rows 1, 0
  // give -1, 5, 3.
  std::vector<int32_t> Wynik(FCount + 1, -1);
  for (int I = 0; I < FCount; ++I) Wynik[I + 1] = FKeys[Porzadek[I]];
  return Wynik;
}

// ---- shop and product index

void THLVBufTowIdxSklepIdTowId::Clear() {
  while (!FLista.empty()) FLista.pop_back();
}

// Binary search by the indexes' tags, which FindIdx keeps ascending; on a miss Position is the
// insertion point and the result null.
THLVBufTowIdxTowId* THLVBufTowIdxSklepIdTowId::FindIdxInRange(int& Position, int Low, int High, int SklepId) const {
  if (High < Low) {
    Position = static_cast<int>(FLista.size());
    return nullptr;
  }
  for (;;) {
    const int Mid = (Low + High) / 2;
    Position = Mid;
    const int Tag = FLista[Mid]->GetTag();
    if (Tag < SklepId) {
      if (Mid == High) {
        Position = Mid + 1;
        return nullptr;
      }
      Low = Mid + 1;
    } else if (Tag > SklepId) {
      if (Mid == Low) return nullptr;
      High = Mid - 1;
    } else {
      return FLista[Mid].get();
    }
  }
}

THLVBufTowIdxTowId* THLVBufTowIdxSklepIdTowId::FindIdx(int SklepId, bool Create) {
  int Pos;
  THLVBufTowIdxTowId* Idx = FindIdxInRange(Pos, 0, static_cast<int>(FLista.size()) - 1, SklepId);
  if (Idx || !Create) return Idx;
  // The clamp keeps the insert position within the list.
  Pos = std::clamp(Pos, 0, static_cast<int>(FLista.size()));
  return FLista.insert(FLista.begin() + Pos, std::make_unique<THLVBufTowIdxTowId>(SklepId))->get();
}

bool THLVBufTowIdxSklepIdTowId::Contains(int SklepId, int32_t TowId, int32_t* Value) const {
  int Pos;
  const THLVBufTowIdxTowId* Idx = FindIdxInRange(Pos, 0, static_cast<int>(FLista.size()) - 1, SklepId);
  return Idx && Idx->Contains(TowId, Value);
}

// A shop's index is created with its first pair.
void THLVBufTowIdxSklepIdTowId::Add(int SklepId, int32_t TowId, int32_t Value) {
  FindIdx(SklepId, true)->Add(TowId, Value);
}

// Idx runs across the shops in ascending tag order; a negative Idx reads entry 0, and an Idx past
// the total leaves the outputs unchanged.
void THLVBufTowIdxSklepIdTowId::GetByIdx(int Idx, int* SklepId, int32_t* TowId, int32_t* Value) const {
  Idx = std::max(Idx, 0);
  for (const auto& Sklep : FLista) {
    const int Ile = Sklep->GetCount();
    if (Idx < Ile) {
      *SklepId = Sklep->GetTag();
      Sklep->GetByIdx(Idx, TowId, Value);
      return;
    }
    Idx -= Ile;
  }
}
