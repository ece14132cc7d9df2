#pragma once
// The list window of product parameters, with a filter to one category's
// parameters (F5 opens it) when the list lets it change.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaKategorii;
class TDmHLVListaParametrow;
class THLVComboBox;
class TLabel;

class TFmHLVWykazParametrow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazParametrow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazParametrow(TComponent* owner, int tryb, TDmHLVListaParametrow* lista);
  ~TFmHLVWykazParametrow() override;

  TLabel* LblFiltrKategoria1;
  TLabel* LblFiltrKategoria2;
  THLVComboBox* CbFiltrKategoria;
  // Fills the filter; read the first time the filter is shown.
  std::unique_ptr<TDmHLVListaKategorii> Kategorie;
  bool KategorieWczytane = false;

  TDmHLVListaParametrow* GetParametry();
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void KluczWykazu(std::string& klucz) override { klucz = "Parametry"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override { return JednaZKolumn(nazwa, {"Nazwa"}); }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
};
