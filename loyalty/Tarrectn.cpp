/*
 * Keeps target receipts in a vector of owning pointers, in the order their sale ids first arrived.
 * addReceipt never keeps the caller's object: a new sale id is stored as a clone, and a held id
 * has the incoming point values merged into it. Lookup by number is bounds-checked and lookup by
 * id is a linear scan; both throw ELPSItemNotFound on no match. clone rebuilds through addReceipt.
 */
#include "loyalty/Tarrectn.h"

#include "loyalty/Errors.h"
#include "loyalty/Tarrecpt.h"

ILPSTargetReceipt* THlvPLTargetReceiptContainer::createReceipt(std::string sourceReceiptId, std::string customerCode,
                                                               TDateTime receiptDate) {
  // The new receipt is not added to the container, and the caller owns it.
  return new THlvPLTargetReceipt(sourceReceiptId, customerCode, receiptDate);
}

ILPSTargetReceipt* THlvPLTargetReceiptContainer::getReceiptByNumber(int n) {
  if (n < 0 || n >= getReceiptCount())
    throw ELPSItemNotFound("Brak wpisu o numerze " + std::to_string(n),
                           "Fcja THlvPLTargetReceiptContainer::getReceiptByNumber()");
  return FReceipts[n].get();
}

ILPSTargetReceipt* THlvPLTargetReceiptContainer::getReceiptBySourceReceiptId(std::string id) {
  for (auto& R : FReceipts)
    if (R->getSourceReceiptId() == id) return R.get();
  throw ELPSItemNotFound("Brak paragonu o kodzie " + id,
                         "Fcja THlvPLTargetReceiptContainer::getReceiptBySourceReceiptId()");
}

void THlvPLTargetReceiptContainer::addReceipt(ILPSTargetReceipt* receipt) {
  ILPSTargetReceipt* Jest = nullptr;
  try {
    // The exception from the lookup is what signals an unseen sale id, which leads to the append
    // below.
    Jest = getReceiptBySourceReceiptId(receipt->getSourceReceiptId());
  } catch (const ELPSItemNotFound&) {
    FReceipts.emplace_back(receipt->clone());
    return;
  }
  // If the held receipt has ("0","2") = 5 and the incoming one has ("0","2") = 3 and ("0","4") =
  // 1, the held receipt ends with 8 and 1.
  for (int I = 0; I < receipt->getPointValueCount(); ++I)
    Jest->addPointValue(receipt->getPointValueByNumber(I), receipt->getPointTypeByNumber(I),
                        receipt->getPointRuleIdByNumber(I));
}

ILPSTargetReceiptContainer* THlvPLTargetReceiptContainer::clone() {
  auto C = std::make_unique<THlvPLTargetReceiptContainer>();
  for (auto& R : FReceipts) C->addReceipt(R.get());
  return C.release();
}
