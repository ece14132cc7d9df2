#pragma once
// The schedule entry form: the pair of entries of one price change or
// promotion, its header with the validity period, and the price grid.
#include <memory>
#include <string>

#include "backoffice/documents/Dhlvcehw.h"
#include "backoffice/framework/Fhlvform.h"

class TCheckBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TMEditor;
class TMHeader;
class TMSection;
class TMTextGrid;
class TPanel;
class THLVComboBox;

class TFmHLVFormularzHarmWpisu : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzHarmWpisu, TFmHLVFormularzElementu)
  TFmHLVFormularzHarmWpisu(TComponent* owner, TDmHLVHarmWpis* element);
  ~TFmHLVFormularzHarmWpisu() override;

  THLVParaWpisowHarm& Para() { return *FPara; }
  THLVSiatkaCenHarm& Siatka() { return *FSiatka; }

  TEdit* EdNazwa;
  THLVComboBox* CbTyp;
  TCheckBox* CbZakupu;
  TCheckBox* CbSprzedazy;
  TLabel* LblOd;
  TDateTimePicker* DtpOdDaty;
  TMEditor* MEdOdGodz;
  TMEditor* MEdOdMin;
  TLabel* LblDo;
  TDateTimePicker* DtpDoDaty;
  TMEditor* MEdDoGodz;
  TMEditor* MEdDoMin;
  TCheckBox* CbOkresCenSp;
  TDateTimePicker* DtpOdDatySp;
  TMEditor* MEdOdGodzSp;
  TMEditor* MEdOdMinSp;
  TLabel* LblDoSp;
  TDateTimePicker* DtpDoDatySp;
  TMEditor* MEdDoGodzSp;
  TMEditor* MEdDoMinSp;
  TLabel* LblSklepy;
  TEdit* EdSklepy;
  TPanel* PanStatus;
  TPanel* PanCeny;
  TMHeader* HdCeny;
  TMTextGrid* GrCeny;

  bool CzyMoznaEdytowac() override { return FPara->CzyMoznaEdytowac(); }
  void KluczUstawien(std::string& klucz) override { klucz = "WpisHZC"; }
  void IndeksyIkon(int& ikona, int& nakladka) override;
  void UstawZElementu() override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  bool CzyPokazacZastosuj(bool&) override { return true; }
  void PrzedZapisem() override;
  void ZapiszElement(bool nowy) override;
  void FormShow();
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;

  // The grid column's kind, -1 for none; with doEdycji only when a price may be typed there.
  int RodzajKolumny(int kolumna, bool doEdycji);
  void UstawLiczbeWierszy();
  void HdCenySectionClick(TMSection* sekcja);

 private:
  std::unique_ptr<THLVParaWpisowHarm> FPara;
  std::unique_ptr<THLVSiatkaCenHarm> FSiatka;
  bool FWRodzajach = false;
  struct TPoleOkresu {
    TMEditor* Edytor;
    bool Poczatek, Sprzedaz, Godziny;
  };
  bool PoleOkresu(TMEditor* edytor, TPoleOkresu& pole);
  void UlozNaglowek();
  void OdswiezOkres();
  void PoZmianieTowarow();
  // The state a command's button shows and is checked against when clicked.
  bool CzyPrzyciskWlaczony(const std::string& nazwa);
};

// "Czy na pewno usunąć z listy ..." for the count of marked products.
std::string PytanieUsunieciaTowarow(int ile);

// Puts the entry form and the repeated-promotions dialog behind their hooks.
void ZainstalujFormularzHarmWpisu();
