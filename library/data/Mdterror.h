#pragma once
// Errors of the data layer: fields, datasets, query parameters, database links,
// bulk updates and backup files.

#include <string>

#include "library/core/Qelerror.h"

class EMDataError : public EMException {
  HLV_CLASS(EMDataError, EMException)
 public:
  EMDataError(int ACode, const std::string& AText, const std::exception* AInner = nullptr);
  EMDataError(const EMDataError& Other);
  EMDataError& operator=(const EMDataError& Other);
  ~EMDataError() override;

  uint8_t QelIcon() const override;
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException* Clone() const override;
  void Assign(const EMException* Source) override;

  int Code;
  std::string Text;
};
