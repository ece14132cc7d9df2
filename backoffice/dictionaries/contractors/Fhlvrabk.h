#pragma once
// The add-products dialog of the selected-product price list: one rebate, or
// a fixed price taken from one of the products' price levels, for every
// product the user picked.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "backoffice/framework/Uhlvmod.h"

class THLVComboBox;
class TLabel;
class TMEditor;
class TRadioButton;

class TFmHLVDodajTowaryDoWybranych : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVDodajTowaryDoWybranych, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVDodajTowaryDoWybranych(TComponent* owner);

  TLabel *LblOpis, *LblRabatSkrot, *LblCenaSkrot;
  TRadioButton *RbRabat, *RbCena;
  TMEditor* MEdRabat;
  THLVComboBox* CbCena;

  bool RabatDozwolony = false;
  bool CenaDozwolona = false;
  int PoziomCeny = 1;
  THLVRabatKontrahenta Rabat;

  void OdswiezStan() override;
  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  // The rebate is chosen: allowed, and either the only side or the ticked one.
  bool StronaRabatu();

 private:
  void WybierzStrone();
};

// Kind 5 with the rebate, or the price level 1..4 with rebate 0; true on OK.
bool WybierzRabatLubCeneWOknie(int& rodzaj, long double& rabat, int ile, bool cenaDozwolona, bool rabatDozwolony);
