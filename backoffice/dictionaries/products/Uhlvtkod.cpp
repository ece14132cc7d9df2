/*
 * Keeps additional product codes in a four-level sorted tree keyed by product id and then code: a
 * root of up to 10000 children, then 1000, then 100, over leaves of 10 nodes. AddCode revives a
 * matching code or inserts it, splitting a full child into halves on the way down. RemoveCodes
 * clears the active flag of every node of a product, and FindNextCode walks that product's nodes
 * in code order, skipping inactive ones. Each level narrows the search with a binary search over
 * the first keys of its children.
 */
#include "backoffice/dictionaries/products/Uhlvtkod.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <climits>

// Orders by product id first and then by AnsiCompareText of the codes, folded to -1, 0 or 1 so
// callers test only the sign.
int THLVKodDodIdxNode::Compare(int32_t ATowId, const std::string& AKod) const {
  if (TowId > ATowId) return 1;
  if (TowId < ATowId) return -1;
  const int W = AnsiCompareText(Kod, AKod);
  return W > 0 ? 1 : W < 0 ? -1 : 0;
}

// ---- leaf

THLVKodDodIdxList0::THLVKodDodIdxList0(int32_t TowId, const std::string& Kod) : Count(1) {
  Nodes[0] = {TowId, Kod, true};
}

THLVKodDodIdxList0::THLVKodDodIdxList0(THLVKodDodIdxList0& Sibling) {
  const int N = Sibling.Count;
  // The sibling keeps its first N - N / 2 nodes and this leaf takes the rest in order: a full leaf
  // of 10 keeps slots 0 to 4 and hands over 5 to 9, so both halves stay sorted and the sibling's
  // last key stays below this leaf's first.
  for (int I = N - N / 2; I < N; ++I) Nodes[Count++] = std::move(Sibling.Nodes[I]);
  Sibling.Count = N - N / 2;
}

// Returns the slot of an equal node with Found set, otherwise the slot the key would go in.
// Example: nodes (5,"A"), (5,"C"), (7,"B") and key (5,"B"): Mid 1 sorts after, so High becomes 0;
// Mid 0 sorts before and equals High, so slot 1 is returned. An empty range gives 0.
int THLVKodDodIdxList0::FindPos(bool& Found, int Low, int High, int32_t TowId, const std::string& Kod) const {
  Found = false;
  if (High < Low) return 0;
  for (;;) {
    const int Mid = (Low + High) / 2;
    const int W = Nodes[Mid].Compare(TowId, Kod);
    if (W < 0) {
      if (Mid == High) return Mid + 1;
      Low = Mid + 1;
    } else if (W > 0) {
      if (Mid == Low) return Mid;
      High = Mid - 1;
    } else {
      Found = true;
      return Mid;
    }
  }
}

bool THLVKodDodIdxList0::Activate(int32_t TowId, const std::string& Kod) {
  bool Found;
  const int Pos = FindPos(Found, 0, Count - 1, TowId, Kod);
  if (Found) Nodes[Pos].Aktywny = true;
  return Found;
}

bool THLVKodDodIdxList0::Add(int32_t TowId, const std::string& Kod) {
  bool Found;
  const int Pos = FindPos(Found, 0, Count - 1, TowId, Kod);
  // A code already present is only marked active again, so a duplicate never takes a second slot.
  if (Found) {
    Nodes[Pos].Aktywny = true;
    return true;
  }
  // A full leaf refuses a new key; the level above then splits it.
  if (Count >= Pojemnosc) return false;
  // Shifts the tail up from the end, so no node is overwritten before it has moved.
  for (int I = Count; I > Pos; --I) Nodes[I] = std::move(Nodes[I - 1]);
  Nodes[Pos] = {TowId, Kod, true};
  ++Count;
  return true;
}

bool THLVKodDodIdxList0::FindNext(int32_t TowId, std::string& Kod) const {
  if (Count < 1) return false;
  bool Found;
  int Start = std::max(FindPos(Found, 0, Count - 1, TowId, Kod), 0);
  // When the code passed in is stored, the scan starts after it, so the result is the next code
  // and not the same one.
  if (Found) ++Start;
  for (int I = Start; I < Count; ++I) {
    // Nodes from Start on sort at or after the key. A node of another product at Start is passed
    // over, and any later one ends the scan, because a product's nodes lie together.
    if (Nodes[I].TowId != TowId) {
      if (I == Start) continue;
      return false;
    }
    if (Nodes[I].Aktywny) {
      Kod = Nodes[I].Kod;
      return true;
    }
  }
  return false;
}

void THLVKodDodIdxList0::Deactivate(int32_t TowId) {
  if (Count < 1) return;
  bool Found;
  // An empty code sorts before every code of the product, so the search lands on its first node;
  // the loop then clears the flag of each following node with the same product id.
  const int Start = std::max(FindPos(Found, 0, Count - 1, TowId, std::string()), 0);
  for (int I = Start; I < Count; ++I) {
    if (Nodes[I].TowId != TowId) {
      if (I == Start) continue;
      return;
    }
    Nodes[I].Aktywny = false;
  }
}

// ---- levels 1 to 3

template <class TDziecko, int Limit>
THLVKodDodIdxPoziom<TDziecko, Limit>::THLVKodDodIdxPoziom(int32_t TowId, const std::string& Kod) : Count(1) {
  Sloty[0] = std::make_unique<TDziecko>(TowId, Kod);
}

template <class TDziecko, int Limit>
THLVKodDodIdxPoziom<TDziecko, Limit>::THLVKodDodIdxPoziom(THLVKodDodIdxPoziom& Sibling) {
  const int N = Sibling.Count;
  for (int I = N - N / 2; I < N; ++I) Sloty[Count++] = std::move(Sibling.Sloty[I]);
  Sibling.Count = N - N / 2;
}

template <class TDziecko, int Limit>
int THLVKodDodIdxPoziom<TDziecko, Limit>::LocateChild(int Low, int High, int32_t TowId,
                                                      const std::string& Kod) const {
  // Returns the last child whose first key is not after the key. Mid - 1 at Low 0 gives -1 when
  // the key is before every child. Example: children starting at (1,""), (5,""), (9,"") and key
  // (6,"X") give 1.
  if (High < Low) return 0;
  for (;;) {
    const int Mid = (Low + High) / 2;
    if (Sloty[Mid]->IsBefore(TowId, Kod)) {
      if (Mid == Low) return Mid - 1;
      High = Mid - 1;
    } else {
      if (Mid == High) return Mid;
      Low = Mid + 1;
    }
  }
}

template <class TDziecko, int Limit>
bool THLVKodDodIdxPoziom<TDziecko, Limit>::Activate(int32_t TowId, const std::string& Kod) {
  if (Count <= 0) return false;
  const int Slot = LocateChild(0, Count - 1, TowId, Kod);
  // -1 means no child can hold the key, so nothing is activated.
  return Slot >= 0 && Sloty[Slot]->Activate(TowId, Kod);
}

template <class TDziecko, int Limit>
bool THLVKodDodIdxPoziom<TDziecko, Limit>::Add(int32_t TowId, const std::string& Kod) {
  if (Count <= 0) {
    Sloty[0] = std::make_unique<TDziecko>(TowId, Kod);
    Count = 1;
    return true;
  }
  // A key before every child goes into child 0, so the level's first key can move down.
  const int Slot = std::max(LocateChild(0, Count - 1, TowId, Kod), 0);
  TDziecko& Stary = *Sloty[Slot];
  if (Stary.Add(TowId, Kod)) return true;
  // At Limit children nothing is split; false passes up, so the level above splits this one and
  // retries.
  if (Count >= Limit) return false;
  for (int I = Count; I > Slot + 1; --I) Sloty[I] = std::move(Sloty[I - 1]);
  ++Count;
  // The full child is split: later slots shift up one and the new child takes its upper half. The
  // key then goes to the new child unless that child's first key sorts after it.
  Sloty[Slot + 1] = std::make_unique<TDziecko>(Stary);
  TDziecko& Nowy = *Sloty[Slot + 1];
  return (Nowy.IsBefore(TowId, Kod) ? Stary : Nowy).Add(TowId, Kod);
}

template <class TDziecko, int Limit>
bool THLVKodDodIdxPoziom<TDziecko, Limit>::Zakres(int32_t TowId, const std::string& Kod, int& Low,
                                                  int& High) const {
  if (Count <= 0) return false;
  // Low is the child that can hold the key. High is the last child whose first key is not after
  // (TowId + 1, ""), so every child that can hold this product's codes lies between Low and High.
  Low = std::max(LocateChild(0, Count - 1, TowId, Kod), 0);
  // The highest id has no next product to bound the range with.
  High = TowId == INT32_MAX ? Count - 1 : std::max(LocateChild(Low, Count - 1, TowId + 1, std::string()), Low);
  return true;
}

template <class TDziecko, int Limit>
bool THLVKodDodIdxPoziom<TDziecko, Limit>::FindNext(int32_t TowId, std::string& Kod) const {
  int Low, High;
  if (!Zakres(TowId, Kod, Low, High)) return false;
  for (int I = Low; I <= High; ++I)
    if (Sloty[I]->FindNext(TowId, Kod)) return true;
  return false;
}

template <class TDziecko, int Limit>
void THLVKodDodIdxPoziom<TDziecko, Limit>::Deactivate(int32_t TowId) {
  int Low, High;
  if (!Zakres(TowId, std::string(), Low, High)) return;
  for (int I = Low; I <= High; ++I) Sloty[I]->Deactivate(TowId);
}

// The member definitions live only in this file, so these three instantiations are the ones the
// List1 to List3 aliases can use.
template class THLVKodDodIdxPoziom<THLVKodDodIdxList0, 100>;
template class THLVKodDodIdxPoziom<THLVKodDodIdxList1, 1000>;
template class THLVKodDodIdxPoziom<THLVKodDodIdxList2, 10000>;

// ---- the index

void THLVBufTowIdxKodDod::AddCode(int32_t TowId, const std::string& Kod) {
  if (!FRoot) {
    // The first code creates the root together with one path down to a leaf holding it.
    FRoot = std::make_unique<THLVKodDodIdxList3>(TowId, Kod);
    return;
  }
  // A stored code is revived without any split; only a new code goes through Add.
  if (FRoot->Activate(TowId, Kod)) return;
  if (!FRoot->Add(TowId, Kod)) throw Exception("Przekroczona pojemność THLVBufTowIdxKodDod");
}

void THLVBufTowIdxKodDod::RemoveCodes(int32_t TowId) {
  if (FRoot) FRoot->Deactivate(TowId);
}

bool THLVBufTowIdxKodDod::FindNextCode(int32_t TowId, std::string& Kod) const {
  return FRoot && FRoot->FindNext(TowId, Kod);
}
