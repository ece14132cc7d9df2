#pragma once
// What ProductMix2Points and ProductGroup2Points share: product lines, their
// own start and stop dates, points per counted multiple, and one form of
// RuleDefinition text with a nested "Item" per line.
#include <memory>
#include <string>
#include <vector>

#include "loyalty/Rulebase.h"

struct ProductItem {
  std::string Name;
  int Id = 0;
  double Quant = 0.0;
  double Price = 0.0;
};

class THlvPLProductRule : public THlvPLRuleBase {
 public:
  std::string getDialogDescription(bool readOnly) override;
  // Takes the dialog's values; ELPSInvalidValue for a refused number or
  // date, EAbort when the mother-card question is not confirmed.
  void setDialogValues(std::string values) override;
  bool onButtonClick(std::string name) override;
  bool onCheckBoxClick(std::string name, bool checked) override;
  // The line cells, whatever the grid.
  std::string getGridCellText(std::string grid, std::string column, int row) override;
  bool getGridCellEditStyle(std::string grid, std::string column, int row, TMEditStyle& style) override;
  void setGridCellText(std::string grid, std::string column, int row, std::string value) override;

  TDateTime getStartDate() override { return IsStartDateDefined ? StartDate : getCreateDate(); }
  void setSourceDatabase(ILPSSourceDatabase* database) override { SourceDatabase = database; }
  void computePoints(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) override;
  TDateTime getValidFrom() override { return IsStartDateDefined ? StartDate : 0; }
  TDateTime getValidTo() override { return IsStopDateDefined ? StopDate : 0; }
  std::string writeRuleDefinition() override;
  void readRuleDefinition(std::string definition) override;
  bool isInConflictWith(ILPSRule*) override { return false; }
  void renumberProducts(int argument, TLPSRenumberProduct callback) override;
  void getExcludedAssortments(TQelSetOfIntegers* result) override;
  void restrictExcludedAssortments(const std::map<int, int>&) override {}

  // Appends a copy of the line.
  void DodajPozycje(const ProductItem& item);
  int GetIloscPozycji() const { return static_cast<int>(Items.size()); }
  const ProductItem& GetPozycja(int n) const { return *Items.at(n); }

  int PointsForMix = 0;
  bool IsStartDateDefined = false;
  TDateTime StartDate;
  bool IsStopDateDefined = false;
  TDateTime StopDate;

 protected:
  THlvPLProductRule(const std::string& ruleId, int pointType);
  // Copies every parameter and line into the new rule of the same kind.
  ILPSRule* Kopiuj(THlvPLProductRule* copy);
  // Whether the rule rates a receipt of that moment.
  virtual bool WOkresie(TDateTime date) = 0;
  // The receipt's count of the lines' multiples (n per line).
  virtual int Krotnosc(const std::vector<int>& multiples) = 0;
  // Whether a stored "Active" other than "true" and "false" reads as false.
  virtual bool AktywnyTylkoTrue() = 0;
  // After the lines changed.
  virtual void PozycjeZmienione() {}

  // The mix kind (a summary row, the mix value); else the group kind.
  bool JestMix() const { return PointType == 1; }
  // The typed "PointsForMix" and the two dates.
  void PunktyZDialogu(const TQXmlNode& values);
  void DatyZDialogu(const TQXmlNode& values);

  std::vector<std::unique_ptr<ProductItem>> Items;
  ILPSSourceDatabase* SourceDatabase = nullptr;
  const int PointType;
};
