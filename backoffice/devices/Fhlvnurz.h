#pragma once
// The dialog that asks which kind a device added in the device list is.
// Tills and fiscal printers are not offered: they are added elsewhere.
#include <cstdint>

#include "backoffice/framework/Fhlvwddg.h"

class TRadioButton;

class TFmHLVNoweUrzadzenie : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVNoweUrzadzenie, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVNoweUrzadzenie(TComponent* owner);

  TRadioButton* RbWaga;
  TRadioButton* RbSprawdzarka;
  TRadioButton* RbElektroEtykiety;
  TRadioButton* RbLicznik;

  // The kind of the selected button; 0 when none is selected.
  uint8_t WybranyRodzaj() const;
  void Zaznacz(uint8_t rodzaj);

  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  bool CzyPrzyciskRodzaju(TWinControl* Kontrolka) const;
};

// True when the user confirmed a kind (2, 4, 5 or 6), which is then in rodzaj.
bool WybierzRodzajNowegoUrzadzenia(uint8_t& rodzaj);
