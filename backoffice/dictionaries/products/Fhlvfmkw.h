#pragma once
// The weighted-code format card: prefix, length of the constant part with
// its PLU-subgroup digits, the extra check digit, what the variable part
// holds and its precision, with the resulting pattern shown below.
#include <initializer_list>
#include <string>

#include "backoffice/framework/Fhlvform.h"

class TDmHLVKodWazony;
class TEdit;
class TLabel;
class THLVComboBox;
class TMEditor;
class TTrackBar;

class TFmHLVFormularzKoduWazonego : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzKoduWazonego, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzKoduWazonego(TComponent* owner, TDmHLVKodWazony* element);

  TEdit* EdNazwa;
  TEdit* EdPrefix;
  TTrackBar* TbCzescStala;
  THLVComboBox* CbGrupa;
  THLVComboBox* CbDodatkowaKontrola;
  THLVComboBox* CbWartoscWKodzie;
  THLVComboBox* CbPrecyzja;
  TMEditor* MEdFormat;

  TDmHLVKodWazony* GetKodWazony();

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "KodWazony"; }
  void IndeksyIkon(int& ikona, int& nakladka) override {
    ikona = 10;
    nakladka = -1;
  }
  void UstawZElementu() override;

  void TbCzescStalaKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void CbGrupaIsItemGrayed(THLVComboBox* sender, int index, bool& grayed);

 private:
  THLVComboBox* Lista(const char* nazwa, int y, int kolejnosc, std::initializer_list<const char*> pozycje);
};
