/*
 * Keeps a run's customers in insertion order and owns each record, with a map from customer code
 * to record used to file receipts.
 */
#include "loyalty/Cstrcpbf.h"

#include "platform/rtl/Classes.h"

void TCustomerBuf::addCustomer(TCustomerRec* customer) {
  // The record is owned from the start; a repeated code repoints the index while the older record
  // stays in the list.
  std::unique_ptr<TCustomerRec> R(customer);
  FIndex[customer->CustomerCode] = customer;
  FCustomers.push_back(std::move(R));
}

TCustomerRec* TCustomerBuf::getCustomerByNumber(int n) {
  // n counts from 0 in insertion order.
  if (n < 0 || n >= getCustomerCount()) throw EListError("List index out of bounds (" + std::to_string(n) + ")");
  return FCustomers[n].get();
}

void TCustomerBuf::addSourceReceipt(std::string customerCode, ILPSSourceReceipt* receipt, bool addUnknownCustomer) {
  auto Jest = FIndex.find(customerCode);
  if (Jest != FIndex.end()) {
    Jest->second->SourceReceipts->addReceipt(receipt);
    return;
  }
  // An unknown code gets a new record holding the receipt, added through addCustomer so that both
  // the list and the index get it.
  if (!addUnknownCustomer) return;
  auto R = std::make_unique<TCustomerRec>();
  R->CustomerCode = customerCode;
  R->SourceReceipts->addReceipt(receipt);
  addCustomer(R.release());
}
