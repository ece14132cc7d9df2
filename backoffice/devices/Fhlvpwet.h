/*
 * The label-print dialog and its entry point. The panels and controls are public, because
 * PokazPrzedWydrukiemEtykiet hides, restacks and reads them directly. Ilosc and IloscZPozycji
 * carry the answers between the controls and the caller.
 */
#pragma once
// The question before labels are queued: which printer and how many labels,
// and for a series whether the document lines give the quantities.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TCheckBox;
class THLVComboBox;
class THLVEtykiety;
class TLabel;
class TMEditor;
class TPanel;

class TFmHLVPrzedWydrukiemEtykiet : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVPrzedWydrukiemEtykiet, TFmHLVWDDlgBase)
 public:
  TFmHLVPrzedWydrukiemEtykiet(TComponent* owner, THLVEtykiety* etykiety);

  TPanel *PanOdstep, *PanDrukarka, *PanIleSztuk, *PanelIloscZPozycji;
  TLabel *LblDrukarka, *LblIleSztuk;
  THLVComboBox* CbDrukarka;
  TMEditor* MEdIleSztuk;
  TCheckBox* CBIloscZPozycji;

  THLVEtykiety* Etykiety;
  // Kept between 1 and 999 by the dialog's arrows and transfer; 1 until the caller sets it.
  int Ilosc = 1;
  bool IloscZPozycji = false;

  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void MEdIleSztukButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void CBIloscZPozycjiClick(TObject* Sender);

 private:
  // Shared by the Enter handling and the OK shortcut text, so the two always agree.
  bool EnterZatwierdza();
};

bool PokazPrzedWydrukiemEtykiet(THLVEtykiety* etykiety, int& drukarka, int& ilosc, bool moznaZmienic,
                                bool pytacOIlosc, bool seria, bool& iloscZPozycji, bool pokazIloscZPozycji);
