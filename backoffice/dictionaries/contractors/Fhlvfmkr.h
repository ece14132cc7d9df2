#pragma once
// The country card: the name, the code, the base currency chosen from the
// currency list, and the country's VAT rates edited in a one-column grid
// whose last row takes a new rate.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvform.h"
#include "library/data/Mctltypes.h"

class TDmHLVKraj;
class TDmHLVListaWalut;
class TEdit;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;
class TSpeedButton;

class TFmHLVFormularzKraju : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzKraju, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzKraju(TComponent* owner, TDmHLVKraj* kraj);
  ~TFmHLVFormularzKraju() override;

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TLabel* LblKod;
  TEdit* EdKod;
  TPanel* PanWaluta;
  TLabel* LblWaluta;
  TEdit* EdWaluta;
  TSpeedButton* SbWaluta;
  TPanel* PanDolny;
  TLabel* LblStawki;
  TPanel* PanStawki;
  TMHeader* HdStawki;
  TMTextGrid* GrStawki;

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Kraj"; }
  void IndeksyIkon(int& ikona, int& nakladka) override { ikona = nakladka = -1; }
  void UstawZElementu() override;
  void Dispatch(TMessage& Message) override;

  void SbWalutaClick(TObject* Sender);
  void GrStawkiGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrStawkiGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrStawkiGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrStawkiAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrStawkiGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);

 private:
  TDmHLVKraj* Kraj();
  // The row is selected once the grid has been rebuilt.
  void ZlecWyborWiersza(int wiersz);
  int IndeksStawki(short stawka);
  void PoZmianieStawek(int wiersz);
  std::unique_ptr<TDmHLVListaWalut> FWaluty;
};
