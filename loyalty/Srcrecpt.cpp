/*
 * Implements clearing, copying and item storage for one receipt; every item getter goes through
 * Item, which checks the index.
 */
#include "loyalty/Srcrecpt.h"

#include "platform/rtl/SysUtils.h"

void THlvPLSourceReceipt::clear() {
  FItems.clear();
  FReceiptDate = 0;
  FCustomerCode.clear();
  FReceiptId.clear();
  FReceiptValue = 0;
  FPackageValue = 0;
}

// The copy constructor copies the item vector, so the clone does not depend on the original.
ILPSSourceReceipt* THlvPLSourceReceipt::clone() { return new THlvPLSourceReceipt(*this); }

void THlvPLSourceReceipt::addItem(int productId, double quantity, int assortmentId, double value, bool package) {
  FItems.push_back({productId, quantity, assortmentId, value, package});
}

const THlvPLSourceReceipt::THlvReceiptItem& THlvPLSourceReceipt::Item(int n) const {
  if (n < 0 || n >= static_cast<int>(FItems.size())) throw EAbort("Indeks spoza zakresu");
  return FItems[n];
}
