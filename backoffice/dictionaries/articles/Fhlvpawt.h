#pragma once
// Which product parameters fill the product list's five value columns. The
// choice belongs to the product buffer, which keeps it per connection.
#include <memory>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVWDWykazy;
class THLVComboBox;
class TLabel;
class TQelListOfIntegers;

class TFmHLVParametryWWykazieTowarow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVParametryWWykazieTowarow, TFmHLVWDDlgBase)
 public:
  TFmHLVParametryWWykazieTowarow(TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TFmHLVParametryWWykazieTowarow() override;

  TLabel *LblParam1, *LblParam2, *LblParam3, *LblParam4, *LblParam5;
  THLVComboBox *CbParam1, *CbParam2, *CbParam3, *CbParam4, *CbParam5;

  TDmHLVWDWykazy* Wykazy;  // not owned
  // The parameter id behind each item of the lists; item 0 is "<nie wybrano>" (-1).
  std::unique_ptr<TQelListOfIntegers> Identyfikatory;

  // k = 0 .. 4; null otherwise.
  THLVComboBox* PobierzListe(int k);
  void WypelnijListy();
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

// True when a column changed, so the product list must be read again.
bool WybierzParametryWWykazieTowarow(TDmHLVWDWykazy* wykazy);
