#pragma once
// LinearValue2Points: N points for M zł of a receipt's value, optionally in a
// value window, progressively above its lower bound plus a bonus, rounded by
// one of four methods, clamped, leaving out assortments and packaging.
#include <memory>

#include "library/core/Qellist.h"
#include "loyalty/Rulebase.h"

class THlvPLProportionalRule : public THlvPLRuleBase {
 public:
  explicit THlvPLProportionalRule(const std::string& ruleId);

  std::string getDialogDescription(bool readOnly) override;
  // Takes the dialog's values; ELPSInvalidValue for a refused number, EAbort
  // when the mother-card question is not confirmed.
  void setDialogValues(std::string values) override;
  bool onButtonClick(std::string name) override;
  bool onCheckBoxClick(std::string name, bool checked) override;
  std::string getGridCellText(std::string, std::string, int) override { return ""; }
  bool getGridCellEditStyle(std::string, std::string, int, TMEditStyle& style) override;
  void setGridCellText(std::string, std::string, int, std::string) override {}

  TDateTime getStartDate() override { return getCreateDate(); }
  void setSourceDatabase(ILPSSourceDatabase*) override {}
  void computePoints(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) override;
  std::string getRuleCodeName() override { return "LinearValue2Points"; }
  std::string getRuleDescription() override { return "Proporcjonalne przeliczanie wartości na punkty"; }
  TDateTime getValidFrom() override { return 0; }
  TDateTime getValidTo() override { return 0; }
  ILPSRule* clone() override;
  std::string writeRuleDefinition() override;
  void readRuleDefinition(std::string definition) override;
  bool isInConflictWith(ILPSRule* other) override;
  void renumberProducts(int, TLPSRenumberProduct) override {}
  void getExcludedAssortments(TQelSetOfIntegers* result) override;
  void restrictExcludedAssortments(const std::map<int, int>& assortments) override;

  // The points of one receipt's value (sign included), before the record.
  double PunktyZaWartosc(double value);

  double PlnForPoint = 0.0;
  double Points = 1.0;
  bool IsMinValueDefined = false;
  double MinReceiptValue = 0.0;
  bool IsMaxValueDefined = false;
  double MaxReceiptValue = 0.0;
  int RoundupMethod = 0;
  bool IsMinPtsDefined = false;
  int MinPts = 0;
  bool IsMaxPtsDefined = false;
  int MaxPts = 0;
  bool IsPackageValueExcluded = false;
  bool IsProgressiveCalculation = false;
  int ConstNumPts = 0;
  std::unique_ptr<TQelSetOfIntegers> ExcludedAsort;

 private:
  // The assortment picker; a read-only dialog keeps the exclusions.
  void WybierzWykluczone();
  // The "ExcludedAsort" text: comma-separated ids, others skipped.
  void CzytajWykluczone(const std::string& text);
  bool DialogReadOnly = false;
};
