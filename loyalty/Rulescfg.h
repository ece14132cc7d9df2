#pragma once
// The loyalty rules of one engine: the defined and the deleted rules, the id
// counter, and the run of every rule over one customer's sales in order of
// exclusivity and priority.
#include <memory>
#include <vector>

#include "loyalty/Intfaces.h"

// Also the client of the rule-list dialog, in which rules are added, deleted
// and looked at.
class THlvPLRuleConfig : public ILPSRuleConfiguration, public ILPSUIClient {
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

  std::string getDialogDescription(bool readOnly) override;
  std::string getDialogValues() override { return ""; }
  void setDialogValues(std::string) override {}
  bool onButtonClick(std::string name) override;
  bool onCheckBoxClick(std::string, bool) override { return false; }
  bool onItemIndexChange(std::string, int) override { return false; }
  std::string getGridCellText(std::string grid, std::string column, int row) override;
  bool getGridCellEditStyle(std::string, std::string, int, TMEditStyle& style) override;
  void setGridCellText(std::string, std::string, int, std::string) override {}
  void onGridCellClick(std::string grid, std::string column, int row) override;
  void setEditContext(ILPSUIEditContext* context) override { EditContext = context; }

  // Asks for a kind, then shows the new rule until it is accepted without a
  // conflict or cancelled; stores it on OK.
  void addRule();
  // Asks, then deletes the defined rule at that position.
  void deleteRuleByNumber(int n);
  // Shows a copy of the rule read-only; nothing is stored.
  void showRuleByNumber(int n, bool defined);
  // Adds (without clearing) the assortments every rule excludes.
  void getRulesAssortments(TQelSetOfIntegers* result);
  int GetLicznikId() const { return IdCounter; }
  bool GetReadOnly() const { return ReadOnly; }

 private:
  using TLista = std::vector<std::unique_ptr<ILPSRule>>;
  void Dodaj(TLista& lista, ILPSRule* rule);
  void Sortuj(int lo, int hi);
  // The kind the user picks; empty when cancelled.
  std::string WybierzRodzaj();
  // The adding flow; false when no kind was chosen.
  bool DodajNowa();
  // Shows the rule until OK meets no conflicting rule or the dialog is left
  // otherwise; the last modal result.
  int PokazDoSkutku(ILPSRule* rule, bool readOnly);
  // The rule prepared for its dialog.
  ILPSRule* DoDialogu(ILPSRule* rule);
  // The selected row of the rule-list dialog's grid.
  int WybranyWiersz();

  TDmHLVWDWykazy* ListsModule;
  ILPSTargetDatabase* TargetDatabase = nullptr;
  ILPSSourceDatabase* SourceDatabase = nullptr;
  ILPSUIEditContext* EditContext = nullptr;
  TLista Defined;
  TLista Deleted;
  int IdCounter = 0;
  bool ReadOnly;
};
