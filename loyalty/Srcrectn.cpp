/*
 * Keeps one customer's receipts as owned clones in insertion order, found by position or by exact
 * id. Adding a receipt whose id is already held overwrites the held one's date, customer code and
 * value instead of storing it twice; clone replays each held receipt through that merge.
 */
#include "loyalty/Srcrectn.h"

#include "loyalty/Errors.h"
#include "loyalty/Srcrecpt.h"

ILPSSourceReceipt* THlvPLSourceReceiptContainer::getReceiptByNumber(int n) {
  if (n < 0 || n >= getReceiptCount())
    throw ELPSItemNotFound("Brak wpisu o numerze " + std::to_string(n),
                           "Fcja THlvPLSourceReceiptContainer::getReceiptByNumber()");
  return FReceipts[n].get();
}

ILPSSourceReceipt* THlvPLSourceReceiptContainer::getReceiptByReceiptId(const std::string& id) {
  for (auto& R : FReceipts)
    if (R->getReceiptId() == id) return R.get();
  throw ELPSItemNotFound("Brak paragonu o kodzie " + id, "Fcja THlvPLSourceReceiptContainer::getReceiptByReceiptId()");
}

void THlvPLSourceReceiptContainer::addReceipt(ILPSSourceReceipt* receipt) {
  ILPSSourceReceipt* Jest = nullptr;
  // Only the not-found exception means the receipt is new and a clone is appended; any other
  // exception leaves the container unchanged.
  try {
    Jest = getReceiptByReceiptId(receipt->getReceiptId());
  } catch (const ELPSItemNotFound&) {
    FReceipts.emplace_back(receipt->clone());
    return;
  }
  // Receipts of this container are always ours.
  auto* S = static_cast<THlvPLSourceReceipt*>(Jest);
  S->setReceiptDate(receipt->getReceiptDate());
  S->setCustomerCode(receipt->getCustomerCode());
  S->setReceiptValue(receipt->getReceiptValue());
}

ILPSSourceReceiptContainer* THlvPLSourceReceiptContainer::clone() {
  auto C = std::make_unique<THlvPLSourceReceiptContainer>();
  for (auto& R : FReceipts) C->addReceipt(R.get());
  return C.release();
}
