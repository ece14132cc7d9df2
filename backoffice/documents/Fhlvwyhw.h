/*
 * Declares the schedule-entry list window, which overrides the list-window hooks of
 * TFmHLVWykazZwykly. The three filter controls are public fields built in the constructor.
 * CzyMoznaDodawac, CzyMoznaKlonowac, CzyMoznaUsuwac and CzyMoznaPrzywracac return true outright,
 * while the ...Teraz checks decide for the current row. The private helpers read that row and the
 * user's rights.
 */
#pragma once
// The list window of price-schedule entries: sale or purchase side, status
// filter, optionally one product's entries.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaHarmWpisow;
class TDmHLVTowar;
class THLVComboBox;
class TLabel;
class TRadioButton;

class TFmHLVWykazHarmWpisow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazHarmWpisow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazHarmWpisow(TComponent* owner, char tryb, TDmHLVListaHarmWpisow* lista);
  ~TFmHLVWykazHarmWpisow() override;

  TRadioButton* RbCenyZak;
  TRadioButton* RbCenySp;
  THLVComboBox* CbFiltrStatus;

  void KluczWykazu(std::string& klucz) override { klucz = "WpisyHarmZmianCen"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  void UstawTytul(bool pelny) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaKlonowac() override { return true; }
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaPrzywracac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsunacTeraz() override;
  bool CzyMoznaPrzywrocicTeraz() override;
  bool Usun() override;
  bool Przywroc() override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void Odswiez(bool pelne) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;

 private:
  TDmHLVListaHarmWpisow* Wpisy();
  bool CzyPrawoEdycji();
  bool CzyAktywny();
  // A head-office entry seen in a shop of the network is read-only here.
  bool CzyCentralnyWSklepie();
  // Owns the product that UstawTytul reads once for the caption; it stays null until a full
  // caption with a product filter is built.
  std::unique_ptr<TDmHLVTowar> Towar;
};
