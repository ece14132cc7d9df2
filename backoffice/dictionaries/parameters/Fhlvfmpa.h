#pragma once
// The form of one product parameter: its name, its kind, and the grid of
// allowed values of a list (the last row takes a new one) or the bounds of
// a range. Before saving a stored parameter it warns when a category's
// default or a product's value falls outside the new definition.
#include <string>

#include "backoffice/framework/Fhlvform.h"
#include "library/controls/Ucstgrid.h"

class TBevel;
class TDmHLVParametr;
class TEdit;
class THLVComboBox;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;

class TFmHLVFormularzParametru : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzParametru, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzParametru(TComponent* owner, TDmHLVParametr* parametr);

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TLabel* LblTyp;
  THLVComboBox* CbTyp;
  TLabel* LblLista;
  TBevel* BvLista;
  TPanel* PanWartosci;
  TMHeader* HdWartosci;
  TMTextGrid* GrWartosci;
  TMStatusButtonBar* SBarLista;
  TLabel* LblZakres;
  TBevel* BvZakres;
  TLabel* LblWartoscMin;
  TEdit* EdWartoscMin;
  TLabel* LblWartoscMax;
  TEdit* EdWartoscMax;

  TDmHLVParametr* GetParametr();
  void OdswiezStan() override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void PrzedZapisem() override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Parametr"; }
  void IndeksyIkon(int& ikona, int& nakladka) override;
  void UstawZElementu() override;

  void GrWartosciGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrWartosciGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrWartosciGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrWartosciGetEditLimit(TObject* Sender, int ACol, int ARow, int& Limit);
  void GrWartosciGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);
  void GrWartosciGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void GrWartosciAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrWartosciNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol,
                            int& ATopRow, bool& EdMode, bool& Handled);
  void SBarListaButtonClick(TMStatusButtonBar* Sender, TMStatusButton* Przycisk, bool& Handled);

 private:
  // "Tekst" or "Wartosc" by the header's sections.
  std::string Kolumna(int ACol);
  int KolumnaTekstu();
  bool EdycjaListy();
  // The current value row of the active grid, -1 when none.
  int BiezacaWartosc();
  // Asks whether to save although the value lies outside the definition.
  bool PotwierdzSpozaDefinicji(const std::string& poczatek, int wartosc);
};
