/*
 * Declares the shop parameter list window, with a fixed settings key and row icon and search over
 * the name column only. Adding and deleting are always offered in principle; whether they are
 * allowed at the moment, and the moving helpers, are decided in the .cpp.
 */
#pragma once
// The list of the shop parameters: ordering, deleting, and the group
// setting of one parameter's value over many shops.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaKthParam;

class TFmHLVWykazKthParam : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazKthParam, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazKthParam(TComponent* owner, char tryb, TDmHLVListaKthParam* lista);

  TDmHLVListaKthParam* GetParametry();
  void KluczWykazu(std::string& klucz) override { klucz = "WykazKthParam"; }
  void IkonyWiersza(int& obrazek, int& maska) override {
    obrazek = 16;
    maska = -1;
  }
  void UstawTytul(bool pelny) override;
  // Always true; the Teraz variants add the configuration right at the moment of the action.
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyKolumnaPrzeszukiwana(const std::string& pole) override { return JednaZKolumn(pole, {"Nazwa"}); }
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  bool CzyPrzesuwanie();
  bool Prawo(int numer);
};
