#pragma once
// The one parameter asked before the selected products' cards are cloned
// into templates of product-to-product transfers: the percentage of the
// retail price the clone loses.
#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class TLabel;

class TFmHLVKlonowanieTowarow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVKlonowanieTowarow, TFmHLVWDDlgBase)
 public:
  TFmHLVKlonowanieTowarow(int ileTowarow, int strata);

  TLabel *LblOpis1, *LblOpis2, *LblTowarow, *LblWybrano, *LblPytanie, *LblStrata, *LblProcent, *LblUwaga1, *LblUwaga2;
  TEdit* EdProcent;

  int IleTowarow;
  int Strata;  // whole percent; negative accepted

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
};

// On OK the loss goes to strata and the answer is true; on cancel strata
// stays as it was.
bool ParametryKlonowaniaTowarow(int& strata, int ileTowarow);
