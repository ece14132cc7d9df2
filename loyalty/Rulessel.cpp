/*
 * Describes the kind-picking dialog as XML: OK and Cancel buttons and a grid with three rows, one
 * per rule kind, whose cell texts come from the rule manager. setDialogValues turns the chosen row
 * of GrReguly into a code name, which is read back through getSelectedRuleCodeName.
 */
#include "loyalty/Rulessel.h"

#include "library/core/Qxml.h"
#include "loyalty/Kutil.h"
#include "loyalty/Ruleman.h"
#include "platform/rtl/SysUtils.h"

std::string THlvPLRulesSelector::getDialogDescription(bool) {
  TQXmlNode R;
  R.SetName("RuleSelector");
  OpisOkna(R, "Wybierz rodzaj reguły systemu lojalnościowego", 350, 150);
  TQXmlNode& P = DodajWezel(R, "StatusButtons");
  DodajWezel(P, "TStatusButton",
             {{"Name", "OK"}, {"ShortCut", "F2"}, {"ShortCutText", "F2, Enter"}, {"Caption", "OK"},
              {"Enabled", "true"}, {"Visible", "true"}, {"ModalResult", "mrOk"}, {"DefaultOnEnter", "true"}});
  DodajWezel(P, "TStatusButton",
             {{"Name", "Anuluj"}, {"ShortCut", "Esc"}, {"Caption", "Anuluj"}, {"Enabled", "true"},
              {"Visible", "true"}, {"ModalResult", "mrCancel"}});
  TQXmlNode& K = OpisPanelu(DodajWezel(R, "Containers"), "PanGrid", 0, 40, "alClient");
  TQXmlNode& H = DodajWezel(K, "TMHeader", {{"Name", "HReguly"}, {"Height", "30"}, {"Align", "alTop"}});
  DodajWezel(DodajWezel(H, "Sections"), "TMSection",
             {{"Name", "NazwaReguly"}, {"Title", "Nazwa"}, {"Alignment", "maLeftTop"}, {"TitleAlignment", "maCenter"},
              {"Size", "350"}, {"AllowClick", "true"}});
  DodajWezel(K, "TMTextGrid",
             {{"Name", "GrReguly"}, {"Width", "0"}, {"Height", "0"}, {"Align", "alClient"}, {"Header", "HReguly"},
              {"LinesPerRow", "1"}, {"Rows", "3"}, {"Style", "mgsRowSelect"}});
  return R.ToString();
}

void THlvPLRulesSelector::setDialogValues(std::string values) {
  TQXmlNode R;
  try {
    R.Parse(values);
  } catch (const Exception&) {
    return;
  }
  TQXmlNode N;
  if (R.GetChildByName("GrReguly", &N))
    selectedCodeName = getRuleManager()->getRuleCodeNameByNumber(StrToIntDef(N.GetText(), 0));
}

std::string THlvPLRulesSelector::getGridCellText(std::string grid, std::string column, int row) {
  if (grid != "GrReguly") return "";
  // The NazwaReguly column shows each kind's description, not a rule name.
  if (column == "NazwaReguly") return getRuleManager()->getRuleDescriptionByNumber(row);
  // getRuleKindByNumber returns the code name.
  if (column == "OpisReguly") return getRuleManager()->getRuleKindByNumber(row);
  return "";
}

bool THlvPLRulesSelector::getGridCellEditStyle(std::string, std::string, int, TMEditStyle& style) {
  style = static_cast<TMEditStyle>(0);
  return false;
}
