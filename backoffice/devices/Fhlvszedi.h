#pragma once
// The options of the name search over a delivered file's lines: the text,
// whether names must start with it, and which names are searched.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class TPanel;
class TRadioButton;

class TFmHLVWyszukiwarkaEDI : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVWyszukiwarkaEDI, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVWyszukiwarkaEDI(TComponent* owner);

  TEdit* EdFragment;
  TPanel* PanJakSzukac;
  TPanel* PanGdzieSzukac;
  TRadioButton* RbPoczatek;
  TRadioButton* RbFragment;
  TRadioButton* RbEDI;
  TRadioButton* RbBaza;
  TRadioButton* RbOba;

  bool PrzejdzZKontrolki(TWinControl* Kontrolka, bool Naprzod) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void Dispatch(TMessage& Message) override;
  void RbMouseUp(TObject* Sender);

 private:
  void WrocDoTekstu();
  void ObsluzWrocDoTekstu();
};

// False, with the arguments untouched, unless the user confirmed a text.
bool PokazWyszukiwarkeEDI(std::string& tekst, bool& odPoczatku, bool& wEDI, bool& wBazie);
