#pragma once
// The form of one product category: its name, its parameters in the order
// product cards show them with each one's default value, and, when the
// back office makes articles in sizes, the size parameter and the format of
// the codes of new sizes. After a saved OK the products' parameter values
// are reconciled with their categories.
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Fhlvform.h"

class TDmHLVKategoria;
class TDmHLVListaElementow;
class TDmHLVListaParametrow;
class TEdit;
class TFmHLVParametry;
class THLVComboBox;
class TLabel;
class TPanel;

class TFmHLVFormularzKategorii : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzKategorii, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzKategorii(TComponent* owner, TDmHLVKategoria* kategoria);
  ~TFmHLVFormularzKategorii() override;

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TLabel* LblParametry;
  TLabel* LblParDom1;
  TLabel* LblParDom2;
  TPanel* PanWartosci;
  TMStatusButtonBar* SBarLista;
  TLabel* LblDlaArtykulu;
  TLabel* LblParRozmiar;
  THLVComboBox* CbParRozmiar;
  TLabel* LblFormatKodu;
  TEdit* EdFormatKodu;
  TLabel* LblOpisTytul;
  TLabel* LblOpis[6];
  TLabel* LblOpisFinito1;
  TLabel* LblOpisFinito2;

  std::unique_ptr<TDmHLVListaParametrow> WszystkieParametry;
  std::unique_ptr<TFmHLVParametry> Edytory;
  bool CzyArtykuly = false;

  TDmHLVKategoria* GetKategoria();
  void DaneDoKontrolek() override;
  void OdswiezStan() override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void PoZatwierdzeniu(bool nowy) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Kategoria"; }
  void IndeksyIkon(int& ikona, int& nakladka) override;
  void UstawZElementu() override;

  void SBarListaButtonClick(TMStatusButtonBar* Sender, TMStatusButton* Przycisk, bool& Handled);
  void CbParRozmiarDropDown(TObject* Sender);
  void PobierzWartoscDomyslna(TFmHLVParametry* panel, int parId, int& wartosc);
  void UstawWartoscDomyslna(TFmHLVParametry* panel, int parId, int wartosc);
  void UsunPrzypisaneZWykazu(TDmHLVListaElementow* lista, bool pelne);
  void WypelnijListeRozmiarow();

 private:
  void OdswiezEdytory();
  void PrzebudujEdytory(int aktywny);
  // Rebuilds the editors after a change of the list and activates editor n.
  void Aktywuj(int n);
  // The ids of the category's list parameters, in list order.
  std::vector<int> ParametryListowe();
};
