#pragma once
// The schedule entry form: the pair of entries of one price change or
// promotion, its header with the validity period, and the price grid.
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "backoffice/documents/Dhlvcehw.h"
#include "backoffice/documents/Uhlvurdk.h"
#include "backoffice/framework/Fhlvform.h"

class TCheckBox;
class TStringList;
class TMPrintBand;
class TMPrintDocument;
class TMPrintPage;
class TMPrintRecordDescription;
class TDateTimePicker;
class TEdit;
class TLabel;
class TMEditor;
class TMHeader;
class TMSection;
class TMTextGrid;
class TPanel;
class TSpeedButton;
class THLVComboBox;
class TDmHLVListaKontrahentow;
class TDmHLVListaTowarow;

class TFmHLVFormularzHarmWpisu : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzHarmWpisu, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzHarmWpisu(TComponent* owner, TDmHLVHarmWpis* element);
  ~TFmHLVFormularzHarmWpisu() override;

  THLVParaWpisowHarm& Para() { return *FPara; }
  THLVSiatkaCenHarm& Siatka() { return *FSiatka; }

  TEdit* EdNazwa;
  THLVComboBox* CbTyp;
  TCheckBox* CbZakupu;
  TCheckBox* CbSprzedazy;
  TLabel* LblZakupu;
  TLabel* LblSprzedazy;
  TLabel* LblOd;
  TDateTimePicker* DtpOdDaty;
  TMEditor* MEdOdGodz;
  TMEditor* MEdOdMin;
  TLabel* LblOdSep;
  TLabel* LblDo;
  TLabel* LblDoSep;
  TDateTimePicker* DtpDoDaty;
  TMEditor* MEdDoGodz;
  TMEditor* MEdDoMin;
  TCheckBox* CbOkresCenSp;
  TDateTimePicker* DtpOdDatySp;
  TMEditor* MEdOdGodzSp;
  TMEditor* MEdOdMinSp;
  TLabel* LblOdSepSp;
  TLabel* LblDoSp;
  TLabel* LblDoSepSp;
  TDateTimePicker* DtpDoDatySp;
  TMEditor* MEdDoGodzSp;
  TMEditor* MEdDoMinSp;
  TLabel* LblZakladaBlokady;
  THLVComboBox* CbZakladaBlokady;
  TLabel* LblNarzucany;
  THLVComboBox* CbNarzucany;
  TLabel* LblNaModemach;
  TLabel* LblSklepy;
  TEdit* EdSklepy;
  TSpeedButton* SbSklepy;
  TSpeedButton* SbGrupaSklepow;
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
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void WczytajUstawieniaFormularza(const std::string& klucz) override;
  void ZapiszUstawieniaFormularza(const std::string& klucz) override;
  void SbSklepyClick();
  void SbGrupaSklepowClick();
  void GrCenyKeyDown(WORD& key, TShiftState shift);
  void MEdGodzKeyPress(TMEditor* edytor, char& key);
  void DaneDoKontrolek() override;
  void EksportujDoEDI();
  void ImportujZEDI(bool dodaj);
  void DodajTowarZEDI(int towId, const THLVCenyZEDI& ceny);
  void DrukujEtykiety(const std::string& przycisk);
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;

  // The grid column's kind, -1 for none; with doEdycji only when a price may be typed there.
  int RodzajKolumny(int kolumna, bool doEdycji);
  void UstawLiczbeWierszy();
  int PierwszaKolumnaEdycji();
  // Opens the in-place editor on the current cell.
  void OtworzEdytor();
  void DodajTowaryZListy();
  TDmHLVListaTowarow* GetListaTowarow();
  TDmHLVListaKontrahentow* GetListaSklepow();
  void HdCenySectionClick(TMSection* sekcja);

  // The printout: bands filled from "Dokumenty/HarmZmC.d5e" in the programs
  // folder at every print; a row or field the template lacks is skipped.
  TMPrintBand* BNaglowek;
  TMPrintBand* BOpis;
  TMPrintBand* BLinia;
  TMPrintBand* BStopka;
  void DrukujHarmonogram();
  void ZbudujDokumentWydruku(TMPrintDocument* doc);
  void NowaStronaWydruku(TMPrintDocument* doc, TMPrintPage* page, int numer, const std::string& nazwa, int& gora,
                         int& dol);
  void BNaglowekPlacement(TMPrintBand* Sender, TMPrintDocument* doc, const TMPrintRecordDescription& opis);
  void BOpisPlacement(TMPrintBand* Sender, TMPrintDocument* doc, const TMPrintRecordDescription& opis);
  void BLiniaPlacement(TMPrintBand* Sender, TMPrintDocument* doc, const TMPrintRecordDescription& opis);
  void BStopkaModification(TMPrintBand* Sender, TMPrintDocument* doc, const TMPrintRecordDescription& opis);

 private:
  std::unique_ptr<THLVParaWpisowHarm> FPara;
  std::unique_ptr<THLVSiatkaCenHarm> FSiatka;
  void UtworzPasmaWydruku();
  bool FWRodzajach = false;
  bool FOtwieranieEdytora = false;
  bool FUsunZnak = false;
  bool FDomyslnaBlokada = false;
  std::unique_ptr<TDmHLVListaTowarow> FListaTowarow;
  std::unique_ptr<TDmHLVListaKontrahentow> FListaSklepow;
  std::unique_ptr<TStringList> FListaEDI;
  bool CzySklepyWUzyciu();
  void KonfigurujKolumnyCen();
  // Whether a period control of the row and bound may change now.
  bool CzyMoznaZmienicOkres(bool poczatek, bool sprzedaz);
  void OdswiezBlokady();
  void UstawZnaczniki(bool wszystkie, bool zaznacz);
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

// One label of a schedule entry's product: its new retail, wholesale,
// additional and night price, each with whether the entry has it.
struct THLVEtykietaHarm {
  int TowId;
  long double Ceny[4];
  bool Ma[4];
};
// Label printing of the form, for a program with label printers to register
// (this system has none): 1 prints the labels as special labels, 2 as the
// system's, 3 as a batch that asks for its printer. Unregistered, the label
// buttons stay hidden and disabled.
struct THLVUslugiEtykietHarm : THLVUslugaOpcjonalna {
  static constexpr const char* Nazwa = "THLVUslugiEtykietHarm";
  virtual void DrukujEtykiety(const std::vector<THLVEtykietaHarm>& etykiety, int rodzaj) = 0;
};

// "Czy na pewno usunąć z listy ..." for the count of marked products.
std::string PytanieUsunieciaTowarow(int ile);
