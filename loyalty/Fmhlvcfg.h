#pragma once
// The loyalty configuration form: lists the defined or the deleted rules and
// lets the user add a rule, delete one and look at one; the rule list is saved
// after an add or a delete that changed it.
#include "loyalty/Fhlvslbs.h"
#include "loyalty/Intfaces.h"

class TComboBox;
class TLabel;
class TMHeader;
class TMStatusButton;
class TMStatusButtonBar;
class TMTextGrid;
class TPanel;
class THlvPLRuleConfig;

class TFmHlvPLKonfig : public TFmHlvPLBase {
  HLV_CLASS(TFmHlvPLKonfig, TFmHlvPLBase)
 public:
  TFmHlvPLKonfig(TComponent* AOwner, THlvPLRuleConfig* ruleConfig, ILPSTargetDatabase* targetDatabase);

  TMStatusButtonBar* StatusButtonBar;
  TPanel* PanParams;
  TLabel* LblPokaz;
  TComboBox* CBPokaz;
  TPanel* PanGrid;
  TMHeader* Header;
  TMTextGrid* GrReguly;

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void StatusButtonBarButtonClick(TMStatusButton* Przycisk, bool& Handled);
  void CBPokazChange(TObject* Sender);
  void GrRegulyGetText(int ACol, int ARow, std::string& Txt);
  void GrRegulyKeyPress(char& Key);

 private:
  // Shows the rule of the selected row from the listed rules.
  void PokazRegule();
  THlvPLRuleConfig* ruleConfig;
  ILPSTargetDatabase* targetDatabase;
  bool showActive = true;
};
