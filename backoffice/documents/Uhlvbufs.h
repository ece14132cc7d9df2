#pragma once
// The stock-state buffers of the system-parameter module, one per buffered
// warehouse. Nothing fills them yet; the module owns the empty container.
#include <cstdint>
#include <memory>
#include <vector>

#include "backoffice/dictionaries/products/Uhlvtkey.h"
#include "library/core/Qellist.h"
#include "platform/rtl/System.h"

class TDmHLVWDWykazy;

// The stock state of one warehouse: its data, two counters and an index by
// product id.
class THLVBuforStanuMag {
 public:
  THLVBuforStanuMag() = default;
  THLVBuforStanuMag(const THLVBuforStanuMag&) = delete;
  THLVBuforStanuMag& operator=(const THLVBuforStanuMag&) = delete;
  ~THLVBuforStanuMag();

  std::unique_ptr<TObject> Dane;  // owned, may be empty
  int32_t Licznik1 = 0;
  int32_t Licznik2 = 0;
  THLVBufTowIdxTowId IndeksTowId{0};
};

class THLVBuforyStanowMag {
 public:
  explicit THLVBuforyStanowMag(TDmHLVWDWykazy* wykazy);
  THLVBuforyStanowMag(const THLVBuforyStanowMag&) = delete;
  THLVBuforyStanowMag& operator=(const THLVBuforyStanowMag&) = delete;
  ~THLVBuforyStanowMag();

  TDmHLVWDWykazy* Wykazy;  // the owner
  int LiczbaBuforow() const { return static_cast<int>(FBufory.size()); }
  const TQelIntegerIndex& Indeks() const { return FIndeks; }

 private:
  std::vector<std::unique_ptr<THLVBuforStanuMag>> FBufory;
  TQelIntegerIndex FIndeks{100};  // key -> position in FBufory
};
