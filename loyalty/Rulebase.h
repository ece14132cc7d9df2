#pragma once
// What the three rule kinds hold alike: identity, name, exclusivity and
// priority, the active flag with its create and delete dates, the mother-card
// flag, and the helpers of their RuleDefinition texts.
#include <string>

#include "loyalty/Intfaces.h"

class TQXmlNode;

class THlvPLRuleBase : public ILPSRule {
 public:
  explicit THlvPLRuleBase(const std::string& ruleId);

  // The dialog shows the rule's own definition: its element names are the
  // names of the controls.
  std::string getDialogValues() override { return writeRuleDefinition(); }
  bool onItemIndexChange(std::string, int) override { return false; }
  void onGridCellClick(std::string, std::string, int) override {}
  void setEditContext(ILPSUIEditContext* context) override { EditContext = context; }

  bool isActive() override { return Active; }
  void setActive(bool active) override;
  TDateTime getCreateDate() override { return CreateDate; }
  TDateTime getDeleteDate() override { return DeleteDate; }
  void setListsModule(TDmHLVWDWykazy* module) override { ListsModule = module; }
  std::string getRuleId() override { return RuleId; }
  bool isExclusive() override { return Exclusive; }
  void setExclusive(bool exclusive) override { Exclusive = exclusive; }
  void setPriority(int priority) override { Priority = priority; }
  int getPriority() override { return Priority; }
  std::string getRuleName() override { return RuleName; }
  void assign(ILPSRule* other) override { readRuleDefinition(other->writeRuleDefinition()); }
  bool isPointsForMotherCard() override { return IsPointsForMotherCard; }

  std::string RuleId;
  std::string RuleName;
  bool Exclusive = false;
  int Priority = 0;
  bool Active = true;
  TDateTime CreateDate;
  TDateTime DeleteDate = 0;
  bool IsPointsForMotherCard = false;

 protected:
  // Writing: one child element of the definition.
  static void Dopisz(TQXmlNode& root, const std::string& name, const std::string& text);
  // A user's name (of the rule or a line), escaped in the definition.
  static void DopiszNazwe(TQXmlNode& root, const std::string& name, const std::string& text);
  static std::string Flaga(bool value) { return value ? "1" : "0"; }
  static std::string Data17(TDateTime value);
  // Reading: false when the root has no child of that name (case ignored).
  static bool Tekst(const TQXmlNode& root, const std::string& name, std::string& text);
  static bool Nazwa(const TQXmlNode& root, const std::string& name, std::string& text);
  static void CzytajFlage(const TQXmlNode& root, const std::string& name, bool& value);
  static void CzytajCalkowita(const TQXmlNode& root, const std::string& name, int& value);
  static void CzytajLiczbe(const TQXmlNode& root, const std::string& name, double& value);
  // The create or delete date: absent gives the zero date, empty keeps the
  // value, a malformed one raises.
  static void CzytajDate17(const TQXmlNode& root, const std::string& name, TDateTime& value);
  // Parses a stored definition; a text that does not parse leaves the
  // elements read before the fault.
  static void Parsuj(const std::string& text, TQXmlNode& root);
  // A check box's tick while the dialog is open, else the stored flag.
  bool StanPola(const std::string& name, bool stored);
  // Asks whether to keep points for mother cards only; EAbort unless Yes.
  static void PotwierdzKarteMatke();
  // The output of one rated receipt: a points record for its sale.
  static void Zapisz(ILPSSourceReceipt* receipt, ILPSTargetReceiptContainer* points, double value,
                     const std::string& pointType, const std::string& ruleId);
  // Truncation toward zero into 32 bits; what does not fit holds at the bound
  // and what is not a number gives 0.
  static int Obetnij(double value);

  TDmHLVWDWykazy* ListsModule = nullptr;
  ILPSUIEditContext* EditContext = nullptr;
};
