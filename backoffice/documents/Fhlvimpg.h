#pragma once
// A fiscal receipt, a till's or one or more printed ones, taken onto a
// return, complaint or invoice: its lines staged (cancellations matched,
// identical lines merged), a default selection, then the selected rows
// pulled onto the document's lines, with or without the window in which the
// user confirms or changes the selection.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TCheckBox;
class TDmHLVDokument;
class TLabel;
class TMDataSet;
class TMEditor;
class TMField;
class TMHeader;
class TMTextGrid;
class TPanel;
class TQelSetOfIntegers;

class TFmHLVImportParagonu : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVImportParagonu, TFmHLVWDDlgBase)
 public:
  TFmHLVImportParagonu(TComponent* owner, TDmHLVDokument* dokument);

  TPanel *PanOpis, *PanPozycje, *PanFiltry;
  TLabel *LblUrzadzenie, *LblData, *LblCechy;
  TPanel *StUrzadzenie, *StData, *StCechy;
  TMHeader* HdPozycje;
  TMTextGrid* GrPozycje;
  TLabel *LblFiltrTowary, *LblLicznikTow, *LblFiltrSpOpak, *LblLicznikSpOpak, *LblFiltrZwOpak, *LblLicznikZwOpak;
  TCheckBox *CbFiltrTowary, *CbFiltrSpOpak;
  TLabel *LblRazem, *LblWybrane, *LblZbijac;
  TMEditor *MEdRazem, *MEdWybrane;
  TCheckBox* CbZbijac;  // the merge option
  TMDataSet* DSPozycje;

  TDmHLVDokument* Dokument;  // not owned
  bool ZDrukarki = false;
  std::string PowiazanieTekst1, PowiazanieTekst2;
  int32_t PowiazanieNumer = 0;
  TDateTime PowiazanieData = 0;
  TDateTime DataOd = 0, DataDo = 0;
  std::string NumeryParagonow;
  long double MaxRabatProc = 0;
  bool WyborPozycji = false;
  bool OdswiezanieFiltrow = false;

  // ---- staging and pulling ----
  void WczytajParagonZKasy(int parId);
  // False when the user declined the receipt.
  bool DodajParagonZDrukarki(int dokId, bool laczIdentyczne);
  void UstawWyborDomyslny();
  // True when at least one row was selected and pulled.
  bool WciagnijPozycje();

  int GetIloscPozycji();
  int GetTowId(int r);
  int GetTypTowaru(int r);
  long double GetIlosc(int r);
  short GetStawka(int r);
  long double GetCenaNetto(int r);
  long double GetNetto(int r);
  long double GetPodatek(int r);
  long double GetCenaDet(int r);
  long double GetCenaDomyslna(int r);
  int GetPoziomCen(int r);
  bool CzyWybrana(int r);
  void UstawWybrana(int r, bool wybrana);

  // ---- the window ----
  // Fills the top panel for the given till or printer (-1: none), reads the
  // settings, shows the window modally and keeps the settings; true on OK.
  bool Pokaz(int kasaId, int tryb);

  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GrPozycjeGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrPozycjeButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void GrPozycjeGetCheckState(TObject* Sender, int ACol, int ARow, bool& Checked, bool& Enabled);
  void GrPozycjeGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno);
  void GrPozycjeGetColors(TObject* Sender, int ACol, int ARow, TColor& Tlo, TColor& Tekst, bool Podswietlony);
  void GrPozycjeGetImages(TObject* Sender, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask);
  void GrPozycjeKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void CbFiltrTowaryClick(TObject* Sender);
  void CbFiltrSpOpakClick(TObject* Sender);

 private:
  bool Wiersz(int r);
  void DodajWiersz(int towId, int typTowaru, long double ilosc, short stawka, long double cenaNetto,
                   long double netto, long double podatek, long double cenaDomyslna, long double cenaDet,
                   int poziomCen);
  // Sale rows (typ false) or packaging rows (typ true).
  bool WKlasie(int r, bool opakowania);
  void PrzelaczKlase(bool opakowania);
  void OdswiezFiltr(bool opakowania);
  void ZaznaczWszystkie(bool wybrana);
  void OdswiezPoZmianie();
  long double Suma(bool tylkoWybrane);
  TMField *FTowId, *FTypTowaru, *FIlosc, *FStawka, *FCenaNetto, *FNetto, *FPodatek, *FCenaDomyslna, *FCenaDet,
      *FPoziomCen, *FWybrana;
};

bool ImportujParagonNaDokument(TDmHLVDokument* dokument, int id, bool zDrukarki, int kasaId);
// Declined receipts leave dokIds.
bool ImportujParagonyNaDokument(TDmHLVDokument* dokument, TQelSetOfIntegers* dokIds, int kasaId);
