#pragma once
// Base of the back office's own errors: a numeric code shown as
// "HLV/" + prefix + "/" + four digits, with texts from the subclass's table.
#include <cstdint>
#include <string>

#include "library/core/Qelerror.h"

class EHLVExceptionBase : public EMException {
  HLV_CLASS(EHLVExceptionBase, EMException)
 public:
  EHLVExceptionBase(int ACode, const std::exception* AInner = nullptr);
  ~EHLVExceptionBase() override;

  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  void Assign(const EMException* Source) override;

  virtual std::string GetHLVCodePrefix() const = 0;
  virtual void GetHLVAttributes(std::string& Title, std::string& Description) const = 0;

  int32_t Code;
};
