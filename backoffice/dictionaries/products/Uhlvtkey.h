#pragma once
// Integer-keyed indexes of the product buffer: product id to buffer row, group
// id to the row of the group dataset, and shop id plus product id to a value.
// None of them raise errors of their own or take a lock; the buffer serialises
// access to them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMCustomDataSet;

struct THLVTowIdxNode {
  int32_t Key = 0;
  int32_t Value = 0;
};

// The leaf: up to 10 entries in ascending key order.
class THLVTowIdxList0 {
 public:
  static constexpr int Pojemnosc = 10;
  THLVTowIdxList0(int32_t Key, int32_t Value);
  // Takes the upper half of a full sibling's entries.
  explicit THLVTowIdxList0(THLVTowIdxList0& Sibling);
  // The key's slot, or the slot it would be inserted at.
  int FindPos(bool& Found, int Low, int High, int32_t Key) const;
  bool IsBefore(int32_t Key) const { return Count > 0 && Key < Nodes[0].Key; }
  bool Find(int32_t Key, int32_t* Value) const;
  // Insert or replace; false when the key is new and the leaf is full.
  bool Add(int32_t Key, int32_t Value);
  int GetCount() const { return Count; }
  void GetByIdx(int Idx, int32_t* Key, int32_t* Value) const;
  template <class F>
  void DlaKazdego(bool Rosnaco, F& Wpis) const {
    for (int I = 0; I < Count; ++I) {
      const THLVTowIdxNode& N = Nodes[Rosnaco ? I : Count - 1 - I];
      Wpis(N.Key, N.Value);
    }
  }

 private:
  std::array<THLVTowIdxNode, Pojemnosc> Nodes{};
  int Count = 0;
};

// Levels 1 to 3: up to Limit children in ascending key order, with the number
// of entries under the level.
template <class TDziecko, int Limit>
class THLVTowIdxPoziom {
 public:
  static constexpr int Pojemnosc = Limit;
  THLVTowIdxPoziom(int32_t Key, int32_t Value);
  explicit THLVTowIdxPoziom(THLVTowIdxPoziom& Sibling);
  // The last child whose first key is not above the key, -1 when the key is
  // below every child of the range.
  int LocateChild(int Low, int High, int32_t Key) const;
  bool IsBefore(int32_t Key) const { return Count > 0 && Sloty[0]->IsBefore(Key); }
  bool Find(int32_t Key, int32_t* Value) const;
  bool Add(int32_t Key, int32_t Value);
  int GetCount() const { return Total; }
  void GetByIdx(int Idx, int32_t* Key, int32_t* Value) const;
  template <class F>
  void DlaKazdego(bool Rosnaco, F& Wpis) const {
    for (int I = 0; I < Count; ++I) Sloty[Rosnaco ? I : Count - 1 - I]->DlaKazdego(Rosnaco, Wpis);
  }

 private:
  std::array<std::unique_ptr<TDziecko>, Limit> Sloty;
  int Count = 0;
  int Total = 0;
};

using THLVTowIdxList1 = THLVTowIdxPoziom<THLVTowIdxList0, 100>;
using THLVTowIdxList2 = THLVTowIdxPoziom<THLVTowIdxList1, 1000>;
using THLVTowIdxList3 = THLVTowIdxPoziom<THLVTowIdxList2, 10000>;

class THLVBufTowIdxTowId {
 public:
  explicit THLVBufTowIdxTowId(int ATag) : FTag(ATag) {}
  THLVBufTowIdxTowId(const THLVBufTowIdxTowId&) = delete;
  THLVBufTowIdxTowId& operator=(const THLVBufTowIdxTowId&) = delete;
  ~THLVBufTowIdxTowId() { Clear(); }

  void Clear() { FRoot.reset(); }
  // True and *Value set when present; *Value untouched otherwise.
  bool Contains(int32_t Key, int32_t* Value) const;
  // An existing key gets the new value.
  void Add(int32_t Key, int32_t Value);
  int GetCount() const;
  // The entry at ordinal position Idx in ascending key order, or -1 and -1.
  void GetByIdx(int Idx, int32_t* Key, int32_t* Value) const;
  // Wpis(key, value) for every entry in key order: a whole walk, where
  // GetByIdx at each position would look it up from the top again.
  template <class F>
  void DlaKazdego(bool Rosnaco, F Wpis) const {
    if (FRoot) FRoot->DlaKazdego(Rosnaco, Wpis);
  }
  int GetTag() const { return FTag; }

 private:
  std::unique_ptr<THLVTowIdxList3> FRoot;
  const int FTag;
};

// What THLVBufTowSmallIdx::Set reads: an integer key per row.
class THLVWierszeKluczy {
 public:
  virtual ~THLVWierszeKluczy() = default;
  virtual int LiczbaWierszy() = 0;
  virtual int32_t Klucz(int Wiersz) = 0;
};

class THLVBufTowSmallIdx {
 public:
  THLVBufTowSmallIdx() = default;
  THLVBufTowSmallIdx(const THLVBufTowSmallIdx&) = delete;
  THLVBufTowSmallIdx& operator=(const THLVBufTowSmallIdx&) = delete;
  ~THLVBufTowSmallIdx() { Clear(); }

  void Clear();
  // Rebuilds from every row; the first row with a key wins. The dataset's
  // errors (a missing field, a failed conversion) pass through.
  void Set(TMCustomDataSet* DataSet, const std::string& FieldName);
  void Set(THLVWierszeKluczy& Wiersze);
  bool FindIndex(int& Position, int Low, int High, int32_t Key) const;
  // Position := the dataset row of the key, or -1.
  bool Find(int& Position, int32_t Key) const;
  // -1 (no group) followed by the keys in dataset row order.
  std::vector<int32_t> CreateSortedList() const;
  int GetCount() const { return FCount; }

 private:
  std::vector<int32_t> FKeys;
  std::vector<int32_t> FPositions;
  int FCount = 0;
};

class THLVBufTowIdxSklepIdTowId {
 public:
  THLVBufTowIdxSklepIdTowId() = default;
  THLVBufTowIdxSklepIdTowId(const THLVBufTowIdxSklepIdTowId&) = delete;
  THLVBufTowIdxSklepIdTowId& operator=(const THLVBufTowIdxSklepIdTowId&) = delete;
  ~THLVBufTowIdxSklepIdTowId() { Clear(); }

  void Clear();
  THLVBufTowIdxTowId* FindIdxInRange(int& Position, int Low, int High, int SklepId) const;
  THLVBufTowIdxTowId* FindIdx(int SklepId, bool Create);
  bool Contains(int SklepId, int32_t TowId, int32_t* Value) const;
  void Add(int SklepId, int32_t TowId, int32_t Value);
  void GetByIdx(int Idx, int* SklepId, int32_t* TowId, int32_t* Value) const;

 private:
  std::vector<std::unique_ptr<THLVBufTowIdxTowId>> FLista;
};
