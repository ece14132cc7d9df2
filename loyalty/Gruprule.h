#pragma once
// ProductGroup2Points: points for every counted multiple of any of its
// product lines on one receipt.
#include "loyalty/Prodrule.h"

using GroupRuleProductItem = ProductItem;

class THlvPLProductGroupRule : public THlvPLProductRule {
 public:
  explicit THlvPLProductGroupRule(const std::string& ruleId) : THlvPLProductRule(ruleId, 2) {}

  std::string getRuleCodeName() override { return "ProductGroup2Points"; }
  std::string getRuleDescription() override { return "Punkty za dowolny towar z grupy"; }
  ILPSRule* clone() override { return Kopiuj(new THlvPLProductGroupRule(RuleId)); }

 protected:
  bool WOkresie(TDateTime date) override;
  int Krotnosc(const std::vector<int>& multiples) override;
  bool AktywnyTylkoTrue() override { return false; }
};
