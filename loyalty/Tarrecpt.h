#pragma once
// The points the rules give one sale: one value per (point type, rule id).
#include <string>
#include <vector>

#include "loyalty/Intfaces.h"

class THlvPLTargetReceipt : public ILPSTargetReceipt {
 public:
  struct THlvPointRec {
    std::string PointType;
    std::string RuleId;
    double Points;
  };

  THlvPLTargetReceipt(const std::string& sourceReceiptId, const std::string& customerCode, TDateTime receiptDate);

  std::string getSourceReceiptId() override { return FSourceReceiptId; }
  std::string getCustomerCode() override { return FCustomerCode; }
  TDateTime getReceiptDate() override { return FReceiptDate; }
  // Points of a held (type, rule id) pair are added to it.
  void addPointValue(double points, std::string pointType, std::string ruleId) override;
  int getPointValueCount() override { return static_cast<int>(FPoints.size()); }
  double getPointValueByNumber(int n) override;
  std::string getPointTypeByNumber(int n) override;
  std::string getPointRuleIdByNumber(int n) override;
  ILPSTargetReceipt* clone() override;

 private:
  bool Poza(int n) const { return n < 0 || n >= static_cast<int>(FPoints.size()); }

  std::string FSourceReceiptId;
  std::string FCustomerCode;
  TDateTime FReceiptDate;
  std::vector<THlvPointRec> FPoints;
};
