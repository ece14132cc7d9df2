#pragma once
// ProductMix2Points: a fixed number of points for every complete mix of its
// product lines on one receipt.
#include "loyalty/Prodrule.h"

class THlvPLProductMixRule : public THlvPLProductRule {
 public:
  explicit THlvPLProductMixRule(const std::string& ruleId) : THlvPLProductRule(ruleId, 1) {}

  std::string getRuleCodeName() override { return "ProductMix2Points"; }
  std::string getRuleDescription() override { return "Punkty za mix towarów"; }
  ILPSRule* clone() override { return Kopiuj(new THlvPLProductMixRule(RuleId)); }

  // The gross value of one mix, shown in the dialog.
  double MixValue = 0.0;

 protected:
  bool WOkresie(TDateTime date) override;
  int Krotnosc(const std::vector<int>& multiples) override;
  bool AktywnyTylkoTrue() override { return true; }
  void PozycjeZmienione() override;
};
