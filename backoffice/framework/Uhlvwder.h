#pragma once
// The framework's error: a refused operation or bad input of the back
// office, coded HLV/WD/2001..2956, with texts from one fixed table and a
// title and icon chosen by the range the code lies in.
#include <string>

#include "backoffice/db/Uhlverr.h"

class EHLVWDError : public EHLVExceptionBase {
  HLV_CLASS(EHLVWDError, EHLVExceptionBase)
 public:
  EHLVWDError(int kod, const std::string& tekst = std::string(), const std::exception* przyczyna = nullptr);
  ~EHLVWDError() override;

  uint8_t QelIcon() const override;
  std::string QelTitle() const override;
  EMException* Clone() const override;
  void Assign(const EMException* zrodlo) override;
  std::string GetHLVCodePrefix() const override { return "WD"; }
  // Leaves both texts as passed for a code without a row.
  void GetHLVAttributes(std::string& komunikat, std::string& opis) const override;

  // Extra text (an index, a name, a file...) that some rows put into their
  // message or description.
  std::string Tekst;
};
