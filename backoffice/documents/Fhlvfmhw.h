#pragma once
// The schedule entry form: the pair of entries of one price change or
// promotion, its header with the validity period, and the price grid.
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "backoffice/documents/Dhlvcehw.h"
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

// The prices one imported EDI line carries for a product.
struct THLVCenyZEDI {
  std::optional<long double> CenaZak, CenaDet, CenaHurt, CenaDod, CenaNoc;
};
using THLVDodajTowarZEDI = std::function<void(int towId, const THLVCenyZEDI& ceny)>;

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

// Filled by the EDI services. The export gets the purchase and the sale
// entry and the product ids in the grid's order; the import the form's
// working list, the adding flag, the EDI document kind, the routine that
// takes each product, and leaves a message. Unset, the EDI commands raise
// EHLVWDError 2029 naming the hook.
extern std::function<void(TDmHLVHarmWpis* zakupu, TDmHLVHarmWpis* sprzedazy, const std::vector<int>& towary)>
    HLVEksportujHarmDoEDI;
extern std::function<void(TStringList* lista, bool dodaj, int typDokumentu, const THLVDodajTowarZEDI& dodajTowar,
                          std::string& komunikat)>
    HLVImportujHarmZEDI;
// One label of a schedule entry's product: its new retail, wholesale,
// additional and night price, each with whether the entry has it.
struct THLVEtykietaHarm {
  int TowId;
  long double Ceny[4];
  bool Ma[4];
};
// Filled by label printing: 1 prints the labels as special labels, 2 as
// the system's, 3 as a batch that asks for its printer. Unset, the label
// buttons stay hidden and disabled.
extern std::function<void(const std::vector<THLVEtykietaHarm>& etykiety, int rodzaj)> HLVDrukujEtykietyHarm;

// "Czy na pewno usunąć z listy ..." for the count of marked products.
std::string PytanieUsunieciaTowarow(int ile);

// Puts the entry form and the repeated-promotions dialog behind their hooks.
void ZainstalujFormularzHarmWpisu();
