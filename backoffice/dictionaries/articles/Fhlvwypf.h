#pragma once
// The group change of the batch-handling profile of the selected products.
#include <memory>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVWDWykazy;
class THLVComboBox;
class TFmHLVProgress;
class TLabel;
class TMEditor;
class TQelSetOfIntegers;
struct THLVNazwyProfiliPrtMag;

class TFmHLVWyborProfiluPrtMag : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVWyborProfiluPrtMag, TFmHLVWDDlgBase)
 public:
  TFmHLVWyborProfiluPrtMag(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int biezacyTowar);
  ~TFmHLVWyborProfiluPrtMag() override;

  TLabel *LblTowarow, *LblProfil;
  TMEditor* MEdTowarow;
  THLVComboBox* CbProfil;

  TDmHLVWDWykazy* Wykazy;         // not owned
  TQelSetOfIntegers* Zaznaczone;  // the caller's; also the working set
  int BiezacyTowar;
  int NowyProfil = 0;
  int Zmienione = 0;
  int Pominiete = 0;
  // The profiles' names, read on first use; never empty once read.
  THLVNazwyProfiliPrtMag* Profile();

  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void WykonajZmiane(TFmHLVProgress* okno);

 private:
  std::unique_ptr<THLVNazwyProfiliPrtMag> FProfile;
};

bool GrupowaZmianaProfiluPrtMag(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int biezacyTowar);
