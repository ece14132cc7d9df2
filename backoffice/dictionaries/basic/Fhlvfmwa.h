#pragma once
// The currency card: code, name and the six flags (right "Konfiguracja"),
// the current rates both ways (right "Zmiany kursów walut", never for the
// default currency), the default spreads, and the dated rates with a menu
// that opens the rate dialog for either side.
#include <string>

#include "backoffice/framework/Fhlvform.h"

class TCheckBox;
class TDmHLVWaluta;
class TEdit;
class TImage;
class TLabel;
class TMDataEditor;
class TMDataGrid;
class TMEditor;
class TMenuItem;
class TMHeader;
class TPanel;
class TPopupMenu;

class TFmHLVFormularzWaluty : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzWaluty, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzWaluty(TComponent* owner, TDmHLVWaluta* element);

  TPanel* PanOgolne;
  TImage* Image2;
  TEdit* EdNazwa;
  TEdit* EdKod;
  TCheckBox* CbDomyslna;
  TCheckBox* CbReszta;
  TCheckBox* CbDlaZakupu;
  TCheckBox* CbDlaSprzedazy;
  TCheckBox* CbImportKursuZakupu;
  TCheckBox* CbImportKursuSprzedazy;
  TMEditor* MEdPLN;
  TLabel* LblPLN;
  TLabel* Lbl1PLN;
  TMEditor* MEdEUR;
  TLabel* LblEUR;
  TMEditor* MEdSpread;
  TMEditor* MEdPLNZak;
  TLabel* LblPLNZak;
  TLabel* Lbl1PLNZak;
  TMEditor* MEdEURZak;
  TLabel* LblEURZak;
  TMEditor* MEdSpreadZak;
  TPanel* PanKursy;
  TMHeader* HdCeny;
  TMDataGrid* GrKursy;
  TPanel* PanOpisy;
  TMDataEditor* MEdNrTabeliZak;
  TMDataEditor* MEdNrTabeli;
  TPopupMenu* PopMen;
  TMenuItem* PMIKursZak;
  TMenuItem* PMIKursSp;

  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void NarysujIkone() override;
  bool CzyPorzucicZmiany() override;
  void PrzedZapisem() override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Waluta"; }
  void IndeksyIkon(int& ikona, int& nakladka) override;
  void UstawZElementu() override;

  void PokazMenuKursow(int wiersz, int x, int y);
  void PMIKursZakClick(TObject* sender);
  void PMIKursSpClick(TObject* sender);

 private:
  TDmHLVWaluta* Waluta();
  bool PrawoKonfiguracji();
  bool PrawoKursow();
  // The rates may change: the right to change them and not the default.
  bool KursyEdytowalne();
  void OtworzKursy();
  void EdytujKurs(int strona);
};
