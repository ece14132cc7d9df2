#pragma once
// The choice of the EDI converter driver before an export or import.
#include "backoffice/framework/Fhlvwddg.h"

class TComboBox;
class TLabel;
class TDmHLVEDI;

class TFmHLVWyborEDI : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVWyborEDI, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVWyborEDI(TComponent* AOwner);
  ~TFmHLVWyborEDI() override;

  TLabel* LblTyp;
  TComboBox* CbTyp;

  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool Ctrl) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

void WybierzSterownikEDI(TDmHLVEDI* modul);
