#pragma once
// The customers of a points run with their sales: a list in run order and an
// index by card code for filing sales.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "loyalty/Intfaces.h"
#include "loyalty/Srcrectn.h"
#include "loyalty/Tarrectn.h"

class TCustomerRec : public ILPSCustomerRec {
 public:
  std::string CustomerCode;
  std::unique_ptr<THlvPLTargetReceiptContainer> TargetReceipts = std::make_unique<THlvPLTargetReceiptContainer>();
  std::unique_ptr<THlvPLSourceReceiptContainer> SourceReceipts = std::make_unique<THlvPLSourceReceiptContainer>();
};

class TCustomerBuf : public ILPSCustomerBuf {
 public:
  // Takes the record; a later record of the same code takes over the index.
  void addCustomer(TCustomerRec* customer) override;
  // Raises EListError outside the list.
  TCustomerRec* getCustomerByNumber(int n) override;
  int getCustomerCount() override { return static_cast<int>(FCustomers.size()); }
  // The caller keeps the receipt; an unknown code makes a customer when asked.
  void addSourceReceipt(std::string customerCode, ILPSSourceReceipt* receipt, bool addUnknownCustomer) override;

 private:
  std::vector<std::unique_ptr<TCustomerRec>> FCustomers;
  std::map<std::string, TCustomerRec*> FIndex;
};
