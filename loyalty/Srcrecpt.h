/*
 * Holds one receipt's header values and its items in plain members. Adapters fill it through the
 * setters and addItem, and rules read it through the ILPSSourceReceipt getters. Each item getter
 * returns one field of the item at that index, after Item has checked the range.
 */
#pragma once
// One sale of a customer with its items, as the adapters read it and the
// rules rate it.
#include <string>
#include <vector>

#include "loyalty/Intfaces.h"

class THlvPLSourceReceipt : public ILPSSourceReceipt {
 public:
  // The fields follow addItem's argument order, which the brace initialisation in addItem relies
  // on.
  struct THlvReceiptItem {
    int ProductId;
    double Quantity;
    int AssortmentId;
    double Value;
    bool Package;
  };

  // A new receipt has no items, zero date and values, and empty strings, the same state clear()
  // restores.
  THlvPLSourceReceipt() = default;

  void clear() override;
  std::string getCustomerCode() override { return FCustomerCode; }
  std::string getReceiptId() override { return FReceiptId; }
  TDateTime getReceiptDate() override { return FReceiptDate; }
  double getReceiptValue() override { return FReceiptValue; }
  double getPackageValue() override { return FPackageValue; }
  ILPSSourceReceipt* clone() override;
  int getItemCount() override { return static_cast<int>(FItems.size()); }
  int getItemProductId(int n) override { return Item(n).ProductId; }
  double getItemQuantity(int n) override { return Item(n).Quantity; }
  int getItemAssortmentId(int n) override { return Item(n).AssortmentId; }
  double getItemValue(int n) override { return Item(n).Value; }
  bool isItemPackage(int n) override { return Item(n).Package; }

  void setReceiptDate(TDateTime date) { FReceiptDate = date; }
  void setCustomerCode(const std::string& code) { FCustomerCode = code; }
  void setReceiptId(const std::string& id) { FReceiptId = id; }
  void setReceiptValue(double value) { FReceiptValue = value; }
  void setPackageValue(double value) { FPackageValue = value; }
  void addItem(int productId, double quantity, int assortmentId, double value, bool package);

 private:
  // Raises the silent EAbort "Indeks spoza zakresu" outside the items.
  const THlvReceiptItem& Item(int n) const;

  std::vector<THlvReceiptItem> FItems;
  // The zero date, which clear() also sets.
  TDateTime FReceiptDate = 0;
  std::string FCustomerCode;
  std::string FReceiptId;
  double FReceiptValue = 0;
  double FPackageValue = 0;
};
