#pragma once
// Saving a product filter under a name, and reading a saved one back.
#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVGrupa;
class TDmHLVWDWykazy;
class TEdit;
class TLabel;
class TSpeedButton;

class TFmHLVZapisFiltraTowarow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVZapisFiltraTowarow, TFmHLVWDDlgBase)
 public:
  TFmHLVZapisFiltraTowarow(TComponent* owner, TDmHLVGrupa* filtr);

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TSpeedButton* SbWybor;
  TDmHLVGrupa* Filtr;  // not owned

  TDmHLVWDWykazy* GetWykazy();
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void SbWyborClick(TObject* Sender);
};

// True when the dialog closed with OK; the filter is then reloaded from the
// group it was saved as.
bool ZapiszFiltrTowarow(TDmHLVGrupa* filtr);
// The user picks a saved filter, which is loaded into filtr; false (and the
// filter untouched) without a choice.
bool WybierzIWczytajGrupe(TDmHLVGrupa* filtr);
