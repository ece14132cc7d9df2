#pragma once
// The loyalty engine's adapter to the back-office database: customers from
// the contractors, sales from receipt documents and till receipts, point rows
// in DokPunkty and ParPunkty. What it shares with the head office's adapter
// is in its base.
#include <string>

#include "loyalty/Sysbasdb.h"

class THlvPLDatabase : public THlvPLDatabaseBase {
 public:
  explicit THlvPLDatabase(TDmHLVWDWykazy* listsModule) : THlvPLDatabaseBase(listsModule) {}

  void readPointsDocuments(std::string customerCode, ILPSTargetReceiptContainer* points, TDateTime from,
                           TDateTime to) override;
  void deletePointsInPeriod(TFmHLVProgress* progress, TDateTime from, TDateTime to, bool allPlaces) override;
  bool getProductInfo(int productId, std::string& name, double& grossPrice) override;
  void readCustomers() override;
  void readSales(TFmHLVProgress* progress, ILPSCustomerBuf* customers, TDateTime from) override;

  int readKontrIdByCardNo(const std::string& code, TDateTime& cardDate, bool raise) override;
  int readMotherCardKontrIdByCardNo(const std::string& code, TDateTime& cardDate) override;
  // The insert of one point row; empty for a kind other than DOK and PAR.
  std::string buildPointsInsert(const std::string& kind, int key, int ruleNumber, TDateTime day, double points);

 protected:
  std::string WstawieniePunktow(const std::string& saleId, int rule, TDateTime day, double points) override;
  std::string UsuniecieSprzedazy(const std::string& saleId) override;
  std::string Klasa() const override { return "THlvPLDatabase"; }
};
