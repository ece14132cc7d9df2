#pragma once
// The loyalty engine's adapter to the back-office database, both its source
// (customers, sales of receipt documents and till receipts, products) and its
// target (rules kept as pieces in Konfig, point rows in DokPunkty and
// ParPunkty, balances in the contractors' option texts).
#include <memory>
#include <string>
#include <vector>

#include "loyalty/Intfaces.h"

class THLVBazaDanych;

// One loyalty customer.
struct THlvCustomerRec {
  THlvCustomerRec() { clear(); }
  void clear();
  int KontrId;
  std::string KodKarty;    // trimmed, leading zeros kept
  std::string KartaMatka;  // the mother card's code; empty when none
  long double PunktyPocz;
  long double Punkty;
  TDateTime DataOstZmKarty;  // the last card change; zero without history
};

// The header of one receipt document while its lines are read.
struct THlvLoyalDok {
  THlvLoyalDok(short typDok, TDateTime data, const std::string& kodKarty, double brutto, double wartOpak)
      : TypDok(typDok), Data(data), KodKarty(kodKarty), Brutto(brutto), WartOpak(wartOpak) {}
  short TypDok;
  TDateTime Data;
  std::string KodKarty;
  double Brutto;
  double WartOpak;
};

class THlvPLDatabase : public ILPSTargetDatabase, public ILPSSourceDatabase {
 public:
  explicit THlvPLDatabase(TDmHLVWDWykazy* listsModule);
  ~THlvPLDatabase() override;

  // ---- target: rules ----
  int getNewRuleId(int minimum) override;
  void loadRuleConfiguration(ILPSRuleConfiguration* configuration) override;
  void readRulesFromParams(ILPSRuleConfiguration* configuration, TStrings* names, TStrings* values) override;
  void saveRuleConfiguration(ILPSRuleConfiguration* configuration) override;
  // ---- target: points ----
  void writePoints(ILPSRuleConfiguration* configuration, ILPSTargetReceiptContainer* points) override;
  ILPSTargetReceiptContainer* createTargetReceiptContainer() override;
  void readPointsDocuments(std::string customerCode, ILPSTargetReceiptContainer* points, TDateTime from,
                           TDateTime to) override;
  void deletePoints(ILPSTargetReceiptContainer* points) override;
  void deletePointsInPeriod(TFmHLVProgress* progress, TDateTime from, TDateTime to, bool allPlaces) override;
  void startTransaction() override;
  void commitTransaction() override;
  void rollbackTransaction() override;
  // ---- source ----
  bool getProductInfo(int productId, std::string& name, double& grossPrice) override;
  bool selectProduct(int& productId) override;
  void readCustomers() override;
  int getCustomerCount() override { return static_cast<int>(FCustomers.size()); }
  std::string readCustomerIdByNumber(int n) override;
  void readSales(TFmHLVProgress* progress, ILPSCustomerBuf* customers, TDateTime from) override;

  // Rules of the defined (true) or deleted group, in stored order; the
  // caller owns them.
  void readRules(bool defined, std::vector<std::unique_ptr<ILPSRule>>& rules);
  void saveDefinedRules(const std::vector<ILPSRule*>& rules);
  void saveDeletedRules(const std::vector<ILPSRule*>& rules);
  TDateTime readInitDate();
  // The rule text cut into the stored pieces, none longer than 255.
  static std::vector<std::string> PodzielNaCzesci(const std::string& text);

  int readKontrIdByCardNo(const std::string& code, TDateTime& cardDate, bool raise);
  int readMotherCardKontrIdByCardNo(const std::string& code, TDateTime& cardDate);
  void clearCustomers() { FCustomers.clear(); }
  const THlvCustomerRec& GetKlient(int n) const { return *FCustomers.at(n); }

  // The insert of one point row; empty for a kind other than DOK and PAR.
  std::string buildPointsInsert(const std::string& kind, int key, int ruleNumber, TDateTime day, double points);

 private:
  THLVBazaDanych* Baza() const;
  void ZapiszReguly(const std::string& grupa, const std::vector<ILPSRule*>& rules, const std::string& opis);

  TDmHLVWDWykazy* FListsModule;
  std::vector<std::unique_ptr<THlvCustomerRec>> FCustomers;
};

// "DOK_17" as ("DOK", 17); raises ELPSError when it does not split so.
void PodzielIdSprzedazy(const std::string& id, std::string& rodzaj, int& klucz);
