#pragma once
// The small dialog in which the user picks the kind of a new rule.
#include "loyalty/Intfaces.h"

class THlvPLRulesSelector : public ILPSUIClient {
 public:
  std::string getDialogDescription(bool readOnly) override;
  std::string getDialogValues() override { return ""; }
  // The chosen row of "GrReguly" selects its kind; a text that does not
  // parse or has no "GrReguly" keeps the selection.
  void setDialogValues(std::string values) override;
  bool onButtonClick(std::string) override { return false; }
  bool onCheckBoxClick(std::string, bool) override { return false; }
  bool onItemIndexChange(std::string, int) override { return false; }
  std::string getGridCellText(std::string grid, std::string column, int row) override;
  bool getGridCellEditStyle(std::string, std::string, int, TMEditStyle& style) override;
  void setGridCellText(std::string, std::string, int, std::string) override {}
  void onGridCellClick(std::string, std::string, int) override {}
  void setEditContext(ILPSUIEditContext* context) override { editContext = context; }

  const std::string& getSelectedRuleCodeName() const { return selectedCodeName; }

 private:
  ILPSUIEditContext* editContext = nullptr;
  std::string selectedCodeName;
};
