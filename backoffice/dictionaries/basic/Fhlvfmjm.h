/*
 * Declares the unit card on top of TFmHLVFormularzElementu. Its overrides supply the settings key
 * "Jednostka", icon 8 with no overlay, the edit right and the copying between controls and
 * element.
 */
#pragma once
// The unit of measure card: the name and the precision, chosen among the
// six encoded values.
#include <string>

#include "backoffice/framework/Fhlvform.h"

class TDmHLVJednostka;
class TEdit;
class TLabel;
class THLVComboBox;

class TFmHLVFormularzJednostki : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzJednostki, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzJednostki(TComponent* owner, TDmHLVJednostka* element);

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TLabel* LblPrecyzja;
  THLVComboBox* CbPrecyzja;

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Jednostka"; }
  void IndeksyIkon(int& ikona, int& nakladka) override {
    ikona = 8;
    nakladka = -1;
  }
  void UstawZElementu() override;

 private:
  // Relies on the constructor having passed a TDmHLVJednostka as the element.
  TDmHLVJednostka* Jednostka();
};
