#pragma once
// ProductMix2Points: a fixed number of points for every complete mix of its
// product lines on one receipt.
#include "loyalty/Prodrule.h"

class THlvPLProductMixRule : public THlvPLProductRule {
 public:
  explicit THlvPLProductMixRule(const std::string& ruleId) : THlvPLProductRule(ruleId, 1) {}

  std::string getRuleCodeName() override { return "ProductMix2Points"; }
  std::string getRuleDescription() override { return "Punkty za mix towarów"; }
  // The summary row shows the mix value; the lines are the product grid's.
  std::string getGridCellText(std::string grid, std::string column, int row) override;
  ILPSRule* clone() override { return Kopiuj(new THlvPLProductMixRule(RuleId)); }

  // The gross value of one mix, shown in the dialog.
  double MixValue = 0.0;

 protected:
  bool WOkresie(TDateTime date) override;
  int Krotnosc(const std::vector<int>& multiples) override;
  bool AktywnyTylkoTrue() override { return true; }
  void PozycjeZmienione() override;
};
