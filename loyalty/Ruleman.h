#pragma once
// The one place that knows the rule kinds: makes a rule from its code name
// and answers questions about the kinds by number. One shared instance,
// released at the end of each engine operation.
#include "loyalty/Intfaces.h"

class THlvRuleManager : public ILPSRuleManager {
 public:
  // Raises ELPSItemNotFound for an unknown code name.
  ILPSRule* createRuleByCodeName(std::string codeName, std::string ruleId) override;
  int getRuleKindCount() override { return 3; }
  std::string getRuleCodeNameByNumber(int n) override;
  std::string getRuleDescriptionByNumber(int n) override;
  std::string getRuleKindByNumber(int n) override { return getRuleCodeNameByNumber(n); }
};

ILPSRuleManager* getRuleManager();
void releaseRuleManager();
