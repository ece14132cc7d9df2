#pragma once
// The weighing dialog: polls the scale at the till every 200 ms and closes
// on the first stable weight, showing the unstable ones meanwhile.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVWagaPrzyKasie;
class TLabel;
class TPanel;
class TTimer;

class TFmHLVZwaz : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVZwaz, TFmHLVWDDlgBase)
 public:
  TFmHLVZwaz(TComponent* owner, TDmHLVWagaPrzyKasie* waga);

  TLabel* LblMasa;
  TPanel* PanMasa;
  TTimer* Timer;

  TDmHLVWagaPrzyKasie* Waga;
  long double Masa = 0;
  bool JestWynik = false;
  std::string Kod;
  bool PierwszePokazanie = true;

  void DoShow() override;
  void TimerTimer(TObject* Sender);
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};
