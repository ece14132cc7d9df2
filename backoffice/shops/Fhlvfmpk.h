/*
 * Declares the form that edits one shop parameter through the TDmHLVKthParam handed to its
 * constructor. The form has a name edit, a headed value grid and a status button bar. It overrides
 * the element-form base's data, Enter, state and save hooks. The grid's text, edit-text,
 * edit-style, alignment, colour and accept events, and the bar's button clicks, each get their own
 * handler.
 */
#pragma once
// The form of one shop parameter: its name and its ordered list of values,
// the last grid row taking a new one.
#include <string>

#include "backoffice/framework/Fhlvform.h"
#include "library/controls/Ucstgrid.h"

class TDmHLVKthParam;
class TEdit;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;

class TFmHLVFormularzKthParam : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzKthParam, TFmHLVFormularzElementu)
 public:
  // The parameter is given at construction and GetParametr hands it back.
  TFmHLVFormularzKthParam(TComponent* owner, TDmHLVKthParam* parametr);

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TPanel* PanWartosci;
  TMHeader* HdWartosci;
  TMTextGrid* GrWartosci;
  TMStatusButtonBar* SBarLista;

  TDmHLVKthParam* GetParametr();
  bool CzyMoznaEdytowac() override;
  // Every parameter form stores its layout under the one fixed key "KthParam", whatever parameter
  // it shows.
  void KluczUstawien(std::string& klucz) override { klucz = "KthParam"; }
  // A fixed icon index and -1 for the overlay, the same for every parameter.
  void IndeksyIkon(int& ikona, int& nakladka) override {
    ikona = 16;
    nakladka = -1;
  }
  void UstawZElementu() override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void OdswiezStan() override;
  // Empty, so the base's save goes ahead with nothing prepared first.
  void PrzedZapisem() override {}

  void GrWartosciGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrWartosciGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrWartosciGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrWartosciGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);
  void GrWartosciGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void GrWartosciAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void SBarListaButtonClick(TMStatusButtonBar* Sender, TMStatusButton* Przycisk, bool& Handled);

 private:
  // The selected value row while the buttons may move it, else -1.
  int BiezacaWartosc();
};
