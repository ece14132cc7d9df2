#pragma once
// The points of one customer, one target receipt per sale: a receipt for a
// held sale adds its point values to the held one.
#include <memory>
#include <vector>

#include "loyalty/Intfaces.h"

class THlvPLTargetReceiptContainer : public ILPSTargetReceiptContainer {
 public:
  ILPSTargetReceipt* createReceipt(std::string sourceReceiptId, std::string customerCode,
                                   TDateTime receiptDate) override;
  int getReceiptCount() override { return static_cast<int>(FReceipts.size()); }
  ILPSTargetReceipt* getReceiptByNumber(int n) override;
  ILPSTargetReceipt* getReceiptBySourceReceiptId(std::string id) override;
  void addReceipt(ILPSTargetReceipt* receipt) override;
  ILPSTargetReceiptContainer* clone() override;
  ILPSTargetReceiptContainer* createEmpty() override { return new THlvPLTargetReceiptContainer; }
  void clear() override { FReceipts.clear(); }

 private:
  std::vector<std::unique_ptr<ILPSTargetReceipt>> FReceipts;
};
