/*
 * Holds the points the rules gave one sale: a list of (point type, rule id, points) records. The
 * sale id, customer code and date are fixed at construction. addPointValue merges into a record
 * with the same pair, so each pair appears once and records keep the order of their first value.
 * The getters that take a number throw ELPSItemNotFound outside 0 to count-1.
 */
#include "loyalty/Tarrecpt.h"

#include "loyalty/Errors.h"

THlvPLTargetReceipt::THlvPLTargetReceipt(const std::string& sourceReceiptId, const std::string& customerCode,
                                         TDateTime receiptDate)
    : FSourceReceiptId(sourceReceiptId), FCustomerCode(customerCode), FReceiptDate(receiptDate) {}

// Linear search. Adding 5 and then 3 under ("0","2") leaves one record of 8, while ("0","3")
// starts a second record.
void THlvPLTargetReceipt::addPointValue(double points, std::string pointType, std::string ruleId) {
  for (THlvPointRec& P : FPoints)
    if (P.PointType == pointType && P.RuleId == ruleId) {
      P.Points += points;
      return;
    }
  FPoints.push_back({pointType, ruleId, points});
}

double THlvPLTargetReceipt::getPointValueByNumber(int n) {
  if (Poza(n))
    throw ELPSItemNotFound("Brak wpisu o numerze" + std::to_string(n),
                           "Fcja getPointValueByNumber() " + FSourceReceiptId + FCustomerCode);
  return FPoints[n].Points;
}

std::string THlvPLTargetReceipt::getPointTypeByNumber(int n) {
  if (Poza(n))
    throw ELPSItemNotFound("Brak wpisu o numerze " + std::to_string(n),
                           "Fcja THlvPLTargetReceipt::getPointValueByNumber()\r\n" + FSourceReceiptId +
                               FCustomerCode);
  return FPoints[n].PointType;
}

std::string THlvPLTargetReceipt::getPointRuleIdByNumber(int n) {
  if (Poza(n))
    throw ELPSItemNotFound("Brak wpisu o numerze" + std::to_string(n),
                           "Fcja getPointValueByNumber() " + FSourceReceiptId + FCustomerCode);
  return FPoints[n].RuleId;
}

ILPSTargetReceipt* THlvPLTargetReceipt::clone() {
  auto* C = new THlvPLTargetReceipt(FSourceReceiptId, FCustomerCode, FReceiptDate);
  // The copy is rebuilt through addPointValue, keeping record order; the caller owns the new
  // object.
  for (const THlvPointRec& P : FPoints) C->addPointValue(P.Points, P.PointType, P.RuleId);
  return C;
}
