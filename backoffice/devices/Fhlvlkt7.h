#pragma once
// The Torsk 7 work-mode dialog: how many Torsk 7 stations talk to the cash
// server through files rather than online.
#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVWDWykazy;
class TMCfgParam;
class TSpinEdit;

class TFmHLVLiczbaKasTorsk7 : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVLiczbaKasTorsk7, TFmHLVWDDlgBase)
 public:
  TFmHLVLiczbaKasTorsk7(TComponent* owner, int liczba);

  TSpinEdit* SeLiczba;
  int Liczba;

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
};

// Edits the parameter itself; true when closed with OK.
bool EdytujTrybPracyTorsk7(TDmHLVWDWykazy* wykazy, TMCfgParam* parametr);
