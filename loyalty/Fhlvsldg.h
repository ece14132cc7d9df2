#pragma once
// The dialog that a loyalty UI client describes as XML: it sizes and places
// itself, fills its status bar, makes panels and controls by name, reuses them
// on every rebuild, and hands each user action back to the client by control
// name. Values travel out and in as an XML text, one child per control.
#include <memory>
#include <string>

#include "backoffice/db/Fhlvdbdg.h"
#include "loyalty/Intfaces.h"

class TStringList;

class TFmHlvPLDlgBase : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHlvPLDlgBase, TFmHLVDBDlgBase)
 public:
  TFmHlvPLDlgBase(TComponent* AOwner, bool readOnly);
  ~TFmHlvPLDlgBase() override;

  // Builds from the client's description, then fills its values.
  void setClient(ILPSUIServer* server, ILPSUIClient* client);
  // Builds or rebuilds; raises ELPSError on a name clash, the parser's error
  // on a malformed text.
  void initialize(std::string description);
  void setControlValues(std::string values);
  std::string getControlValues();
  TComponent* findControl(const std::string& name);
  // "clInfoBk" or a hexadecimal colour; false for anything else.
  bool parseColor(const std::string& text, int& colour);
  bool setEnterButton(const std::string& controlName, const std::string& buttonName);

  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  const std::string& GetOkButtonName() const { return okButtonName; }
  const std::string& GetCancelButtonName() const { return cancelButtonName; }
  const std::string& GetDefaultButtonName() const { return defaultButtonName; }

 private:
  void rebuild();
  void buttonClick(TObject* Sender);
  void headerSectionClick(TMSection* Section);
  void checkBoxClick(TObject* Sender);
  void comboBoxChange(TObject* Sender);
  void radioGroupClick(TObject* Sender);
  void gridGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void gridGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Style, bool& AllowEdit);
  void gridAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value);
  void gridCellClick(TObject* Sender, int ACol, int ARow, TMouseButton Button, TShiftState Shift);
  void controlEnterExit(TObject* Sender);
  // Clicks a bar button from code after committing every control.
  void kliknij(TMStatusButton* Przycisk);

  bool readOnly;
  ILPSUIServer* server = nullptr;
  ILPSUIClient* client = nullptr;
  std::unique_ptr<TStringList> enterButtons;
  std::string okButtonName, cancelButtonName, defaultButtonName;
};
