#pragma once
// The sales of one customer; a sale whose id is already held is merged into
// the held one instead of being kept twice.
#include <memory>
#include <vector>

#include "loyalty/Intfaces.h"

class THlvPLSourceReceiptContainer : public ILPSSourceReceiptContainer {
 public:
  int getReceiptCount() override { return static_cast<int>(FReceipts.size()); }
  ILPSSourceReceipt* getReceiptByNumber(int n) override;
  // The held receipt of that id takes the date, customer code and value;
  // otherwise a clone is appended.
  void addReceipt(ILPSSourceReceipt* receipt) override;
  ILPSSourceReceiptContainer* clone() override;
  ILPSSourceReceiptContainer* createEmpty() override { return new THlvPLSourceReceiptContainer; }
  void clear() override { FReceipts.clear(); }

  // Exact comparison of ids.
  ILPSSourceReceipt* getReceiptByReceiptId(const std::string& id);

 private:
  std::vector<std::unique_ptr<ILPSSourceReceipt>> FReceipts;
};
