#pragma once
// The database layer's error: prefix "DB", the table of its codes, and an
// extra text that some descriptions end with (a path, a program name, the
// transaction command a script may not run).
#include <string>

#include "backoffice/db/Uhlverr.h"

class EHLVDBError : public EHLVExceptionBase {
  HLV_CLASS(EHLVDBError, EHLVExceptionBase)
 public:
  EHLVDBError(int ACode, const std::string& AExtra = std::string(), const std::exception* AInner = nullptr);
  ~EHLVDBError() override;

  uint8_t QelIcon() const override;
  std::string QelTitle() const override;
  EMException* Clone() const override;
  void Assign(const EMException* Source) override;
  std::string GetHLVCodePrefix() const override { return "DB"; }
  void GetHLVAttributes(std::string& Title, std::string& Description) const override;

  std::string Extra;
};
