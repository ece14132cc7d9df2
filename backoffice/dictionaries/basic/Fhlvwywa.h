/*
 * Declares the currency list window as a subclass of the plain list window. It overrides the base
 * hooks that move the filter between the combo and the data, set up and handle status-bar buttons,
 * draw row icons, set the title and check adding, removing and restoring. The private helpers read
 * the list module and the current row.
 */
#pragma once
// The currency list window: active, removed or all currencies (F6); adding,
// removing and restoring need right "Konfiguracja".
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaWalut;
class THLVComboBox;
class TLabel;

class TFmHLVWykazWalut : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazWalut, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazWalut(TComponent* owner, char tryb, TDmHLVListaWalut* lista);

  TLabel* LblFiltrAktywne1;
  TLabel* LblFiltrAktywne2;
  THLVComboBox* CbFiltrAktywne;

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void KluczWykazu(std::string& klucz) override { klucz = "Waluty"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  void UstawTytul(bool poOdswiezeniu) override;
  // Adding, removing and restoring are always offered; the *Teraz overrides decide for the current
  // row and user.
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyMoznaPrzywracac() override { return true; }
  bool CzyMoznaPrzywrocicTeraz() override;
  bool Przywroc() override;

 private:
  TDmHLVListaWalut* Waluty();
  bool CzyBiezacaAktywna();
};
