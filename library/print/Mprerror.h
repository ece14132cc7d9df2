#pragma once
// The print engine's one error class: a code of the PRN/9xx table and the
// detail (a name, an index, a path) set into the code's description.

#include <cstdint>
#include <string>

#include "library/core/Qelerror.h"

class EMPrintError : public EMException
{
  HLV_CLASS(EMPrintError, EMException)
 public:
  EMPrintError(int32_t code, const std::string &text, const std::exception *cause = nullptr);
  EMPrintError(const EMPrintError &other);
  EMPrintError &operator=(const EMPrintError &other);

  int32_t Code;
  std::string Text;

  uint8_t QelIcon() const override { return qiError; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException *Clone() const override;
  void Assign(const EMException *source) override;
};
