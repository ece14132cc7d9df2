#pragma once
// The additional codes of the buffered products, by product id and then code
// (letter case ignored). Codes are never taken out one by one: removing a
// product's codes marks them inactive, and adding one again revives it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct THLVKodDodIdxNode {
  int32_t TowId = 0;
  std::string Kod;
  bool Aktywny = true;
  // 1 when the node sorts after the key, -1 before, 0 equal.
  int Compare(int32_t ATowId, const std::string& AKod) const;
};

class THLVKodDodIdxList0 {
 public:
  static constexpr int Pojemnosc = 10;
  THLVKodDodIdxList0(int32_t TowId, const std::string& Kod);
  explicit THLVKodDodIdxList0(THLVKodDodIdxList0& Sibling);
  int FindPos(bool& Found, int Low, int High, int32_t TowId, const std::string& Kod) const;
  bool IsBefore(int32_t TowId, const std::string& Kod) const {
    return Count > 0 && Nodes[0].Compare(TowId, Kod) > 0;
  }
  bool Activate(int32_t TowId, const std::string& Kod);
  bool Add(int32_t TowId, const std::string& Kod);
  bool FindNext(int32_t TowId, std::string& Kod) const;
  void Deactivate(int32_t TowId);

 private:
  std::array<THLVKodDodIdxNode, Pojemnosc> Nodes;
  int Count = 0;
};

template <class TDziecko, int Limit>
class THLVKodDodIdxPoziom {
 public:
  THLVKodDodIdxPoziom(int32_t TowId, const std::string& Kod);
  explicit THLVKodDodIdxPoziom(THLVKodDodIdxPoziom& Sibling);
  int LocateChild(int Low, int High, int32_t TowId, const std::string& Kod) const;
  bool IsBefore(int32_t TowId, const std::string& Kod) const {
    return Count > 0 && Sloty[0]->IsBefore(TowId, Kod);
  }
  bool Activate(int32_t TowId, const std::string& Kod);
  bool Add(int32_t TowId, const std::string& Kod);
  bool FindNext(int32_t TowId, std::string& Kod) const;
  void Deactivate(int32_t TowId);

 private:
  // The children that can hold the product's codes from the key on.
  bool Zakres(int32_t TowId, const std::string& Kod, int& Low, int& High) const;
  std::array<std::unique_ptr<TDziecko>, Limit> Sloty;
  int Count = 0;
};

using THLVKodDodIdxList1 = THLVKodDodIdxPoziom<THLVKodDodIdxList0, 100>;
using THLVKodDodIdxList2 = THLVKodDodIdxPoziom<THLVKodDodIdxList1, 1000>;
using THLVKodDodIdxList3 = THLVKodDodIdxPoziom<THLVKodDodIdxList2, 10000>;

class THLVBufTowIdxKodDod {
 public:
  THLVBufTowIdxKodDod() = default;
  THLVBufTowIdxKodDod(const THLVBufTowIdxKodDod&) = delete;
  THLVBufTowIdxKodDod& operator=(const THLVBufTowIdxKodDod&) = delete;
  ~THLVBufTowIdxKodDod() { Clear(); }

  void Clear() { FRoot.reset(); }
  // Raises "Przekroczona pojemność THLVBufTowIdxKodDod" when the path is full
  // on every level; the index is then unchanged.
  void AddCode(int32_t TowId, const std::string& Kod);
  void RemoveCodes(int32_t TowId);
  // The product's first active code after Kod (an empty Kod: its first one).
  bool FindNextCode(int32_t TowId, std::string& Kod) const;

 private:
  std::unique_ptr<THLVKodDodIdxList3> FRoot;
};
