#pragma once
// The assortment card: name, the three default price modifiers in their
// configured forms, the parent shown read-only, and the category
// assignment (Ctrl+K) kept in the element until the card is saved.
#include <string>

#include "backoffice/framework/Fhlvform.h"

class TDmHLVAsortyment;
class TBevel;
class TEdit;
class TLabel;
class TMEditor;
class TSpeedButton;

class TFmHLVFormularzAsortymentu : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzAsortymentu, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzAsortymentu(TComponent* owner, TDmHLVAsortyment* element);

  TLabel* LblRodzic;
  TEdit* EdRodzic;
  TBevel* BvRodzic;  // the line under the parent
  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TLabel* LblMarza;
  TMEditor* MEdMarza;
  TLabel* LblHurtRabat;
  TMEditor* MEdHurtRabat;
  TLabel* LblNocNarzut;
  TMEditor* MEdNocNarzut;
  TLabel* LblPrzydzialKategorii;
  TSpeedButton* SbPrzydzialKategorii;
  bool PrzydzialWlaczony;

  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Asortyment"; }
  void IndeksyIkon(int& ikona, int& nakladka) override {
    ikona = 4;
    nakladka = -1;
  }
  void UstawZElementu() override;

  void SbPrzydzialKategoriiClick(TObject* sender);

 private:
  TDmHLVAsortyment* Asortyment();
  TMEditor* Edytor(const char* nazwa, int tag, int y);
};
