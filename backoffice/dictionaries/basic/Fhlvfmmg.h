#pragma once
// The warehouse card: the name and, where purchase prices drive every sale
// price (system parameter 4), which sale prices deliveries change.
#include <string>

#include "backoffice/framework/Fhlvform.h"

class TDmHLVMagazyn;
class TEdit;
class TLabel;
class THLVComboBox;

class TFmHLVFormularzMagazynu : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzMagazynu, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzMagazynu(TComponent* owner, TDmHLVMagazyn* element);

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TLabel* LblCenySp;
  THLVComboBox* CbCenySp;
  bool PokazCenySp;

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Magazyn"; }
  void IndeksyIkon(int& ikona, int& nakladka) override {
    ikona = 9;
    nakladka = -1;
  }
  void UstawZElementu() override;

 private:
  TDmHLVMagazyn* Magazyn();
};
