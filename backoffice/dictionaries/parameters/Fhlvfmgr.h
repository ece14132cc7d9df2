#pragma once
// The form of one product group, in two modes: the card of a stored group
// (name, description, categories, conditions), and the working filter of
// the product list (products without a category instead of categories;
// applied, saved under a name or read from a saved one). The conditions
// show one filter editor per parameter that every chosen category has.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvform.h"

class TDmHLVGrupa;
class TDmHLVListaKategorii;
class TDmHLVListaParametrow;
class TEdit;
class TFmHLVParametry;
class TLabel;
class TPanel;
class TQelSetOfIntegers;
class TRadioButton;
class TSpeedButton;

class TFmHLVFormularzGrupy : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzGrupy, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzGrupy(TComponent* owner, bool trybFiltru, TDmHLVGrupa* grupa);
  ~TFmHLVFormularzGrupy() override;

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TRadioButton* RbNieKat;
  TRadioButton* RbKat;
  TLabel* LblKategorie;
  TEdit* EdKategorie;
  TSpeedButton* SbKategorie;
  TLabel* LblParametry;
  TLabel* LblParWspolne1;
  TLabel* LblParWspolne2;
  TLabel* LblParWspolne3;
  TLabel* LblParWszystkie;
  TPanel* PanWartosci;
  TLabel* LblOpis;
  TEdit* EdOpis;
  TLabel* LblZapis;
  TSpeedButton* SbZapis;
  TLabel* LblOdczyt;
  TSpeedButton* SbOdczyt;

  const bool TrybFiltru;
  std::unique_ptr<TDmHLVListaParametrow> Parametry;
  std::unique_ptr<TFmHLVParametry> Edytory;
  std::unique_ptr<TDmHLVListaKategorii> Kategorie;

  TDmHLVGrupa* GetGrupa();
  bool CzyMoznaEdytowac() override { return true; }
  void KluczUstawien(std::string& klucz) override { klucz = "GrupaTowarowa"; }
  void IndeksyIkon(int& ikona, int& nakladka) override;
  void UstawZElementu() override;
  bool CzyPokazacZastosuj(bool& zmieniony) override;
  void DaneDoKontrolek() override;
  void PrzedZapisem() override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void SbKategorieClick(TObject* Sender);
  void SbOdczytClick(TObject* Sender);
  void SbZapisClick(TObject* Sender);
  void TekstWarunku(TFmHLVParametry* panel, int parId, std::string& tekst);
  void EdytujWarunek(TFmHLVParametry* panel, int parId, bool& zmieniony);

 private:
  bool BezKategorii();
  void OdswiezParametry();
  void PokazaneParametry(TQelSetOfIntegers* ids);
  // Fills the form again also when f fails, so it shows the element's state.
  template <class F>
  void IPonownieWypelnij(F f);
};
