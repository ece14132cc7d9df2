#pragma once
// The loyalty engine's adapter to a network head office's database:
// customers from the contractors with an index by card code, sales from the
// shops' copies (SklepDok, SklepParagon), point rows in SklepDokPunkty and
// SklepParPunkty marked as the head office's (Gdzie 1). Sale ids carry the
// shop: "DOK_3_15".
#include <map>
#include <string>

#include "loyalty/Sysbasdb.h"

using TYqCustomerRec = THlvCustomerRec;

class TYqPLDatabase : public THlvPLDatabaseBase {
 public:
  explicit TYqPLDatabase(TDmHLVWDWykazy* listsModule) : THlvPLDatabaseBase(listsModule) {}

  void readPointsDocuments(std::string customerCode, ILPSTargetReceiptContainer* points, TDateTime from,
                           TDateTime to) override;
  // Without allPlaces only the rows the head office gave (Gdzie 1) go.
  void deletePointsInPeriod(TFmHLVProgress* progress, TDateTime from, TDateTime to, bool allPlaces) override;
  bool getProductInfo(int productId, std::string& name, double& grossPrice) override;
  void readCustomers() override;
  void readSales(TFmHLVProgress* progress, ILPSCustomerBuf* customers, TDateTime from) override;

  // Through the card index: of several customers with one code, the one
  // read last.
  int readKontrIdByCardNo(const std::string& code, TDateTime& cardDate, bool raise) override;
  int readMotherCardKontrIdByCardNo(const std::string& code, TDateTime& cardDate) override;
  void clearCustomers() override;
  // The insert of one point row; empty for a kind other than DOK and PAR.
  std::string buildPointsInsert(const std::string& kind, int shop, int sale, int type, TDateTime when,
                                double points);

 protected:
  void Dopisany(THlvCustomerRec* customer) override;
  std::string WstawieniePunktow(const std::string& saleId, int rule, TDateTime day, double points) override;
  std::string UsuniecieSprzedazy(const std::string& saleId) override;
  std::string Klasa() const override { return "TYqPLDatabase"; }

 private:
  // By the code as stored (trimmed); sales and the engine give codes
  // without leading zeros, so both forms are kept.
  std::map<std::string, THlvCustomerRec*> FCardIndex;
};
