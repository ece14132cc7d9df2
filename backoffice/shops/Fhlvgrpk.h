#pragma once
// Sets one value of one shop parameter on many shops at once: a dialog asks
// for the value, a progress run saves the shops three to a transaction.
#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVKthParam;
class TEdit;
class TFmHLVProgress;
class THLVComboBox;
class TLabel;
class TQelSetOfIntegers;

class TFmHLVGrupowaZmianaKthPar : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVGrupowaZmianaKthPar, TFmHLVWDDlgBase)
 public:
  TFmHLVGrupowaZmianaKthPar(TComponent* owner, TQelSetOfIntegers* kontrahenci, TDmHLVKthParam* parametr);

  TLabel* LblPar;
  TEdit* EdPar;
  TLabel* LblOpis1;
  TLabel* LblOpis2;
  THLVComboBox* CbWart;

  TDmHLVKthParam* Parametr;        // not owned
  TQelSetOfIntegers* Kontrahenci;  // not owned
  int KPWId = -1;                  // the chosen value, -1 for none

  void Wypelnij();
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

// The run on the progress window's worker: contractor by contractor, a
// commit after every three; shops already holding only the value are left.
void WykonajGrupowaZmianeKthPar(TFmHLVProgress* postep, TDmHLVKthParam* parametr, TQelSetOfIntegers* kontrahenci,
                                int kpwId);
// True when the change ran.
bool GrupowaZmianaParametruKth(TDmHLVKthParam* parametr, TQelSetOfIntegers* kontrahenci);
