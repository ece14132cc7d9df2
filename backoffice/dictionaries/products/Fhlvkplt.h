#pragma once
// One product set: its name and its hint text, saved when the user may
// change sets; a rename can take the linked products along.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class THLVKomplet;
class TEdit;
class TLabel;
class TMemo;

class TFmHLVKomplet : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVKomplet, TFmHLVWDDlgBase)
 public:
  TFmHLVKomplet(TComponent* owner, THLVKomplet* komplet);

  TLabel* LblNazwa;
  TEdit* EdNazwa;
  TLabel* LblTekst;
  TMemo* MemTekst;
  THLVKomplet* Komplet;  // not owned

  bool CzyMoznaEdytowac();
  void EdNazwaChange(TObject* sender);

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
};

// True when the window was closed by saving.
bool PokazFormularzKompletu(THLVKomplet* komplet);
