#pragma once
// The loyalty rules of one engine: the defined and the deleted rules, the id
// counter, and the run of every rule over one customer's sales in order of
// exclusivity and priority.
#include <memory>
#include <vector>

#include "loyalty/Intfaces.h"

class THlvPLRuleConfig : public ILPSRuleConfiguration {
 public:
  THlvPLRuleConfig(TDmHLVWDWykazy* listsModule, bool readOnly);

  TDateTime getEarliestRuleDate() override;
  void setSourceDatabase(ILPSSourceDatabase* database) override { SourceDatabase = database; }
  void setTargetDatabase(ILPSTargetDatabase* database) override { TargetDatabase = database; }
  ILPSRule* getRuleByRuleId(std::string id) override;
  int getDefinedRuleCount() override { return static_cast<int>(Defined.size()); }
  std::string getDefinedRuleIdByNumber(int n) override;
  int getDeletedRuleCount() override { return static_cast<int>(Deleted.size()); }
  std::string getDeletedRuleIdByNumber(int n) override;
  // Both copy the rule; the caller keeps what it passed.
  void addDefinedRule(ILPSRule* rule) override;
  void addDeletedRule(ILPSRule* rule) override;
  void deleteRule(std::string id) override;
  std::string getNewRuleId() override;
  void applyRules(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) override;

  // Adds (without clearing) the assortments every rule excludes.
  void getRulesAssortments(TQelSetOfIntegers* result);
  int GetLicznikId() const { return IdCounter; }
  bool GetReadOnly() const { return ReadOnly; }

 private:
  using TLista = std::vector<std::unique_ptr<ILPSRule>>;
  void Dodaj(TLista& lista, ILPSRule* rule);
  void Sortuj(int lo, int hi);

  TDmHLVWDWykazy* ListsModule;
  ILPSTargetDatabase* TargetDatabase = nullptr;
  ILPSSourceDatabase* SourceDatabase = nullptr;
  TLista Defined;
  TLista Deleted;
  int IdCounter = 0;
  bool ReadOnly;
};
