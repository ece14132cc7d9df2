#pragma once
// The dialog of the system parameter "Data zmiany stawek VAT": off, or the
// date before which documents take the old VAT rates for new lines.
#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TDateTimePicker;
class TDmHLVWDWykazy;
class TLabel;
class TRadioButton;

class TFmHLVDataZmianyStawekVAT : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVDataZmianyStawekVAT, TFmHLVWDDlgBase)
 public:
  TFmHLVDataZmianyStawekVAT(TComponent* owner, TDateTime data, TDmHLVWDWykazy* wykazy);

  TRadioButton* RbOFF;
  TRadioButton* RbON;
  TDateTimePicker* DtpData;
  bool Wlaczona = false;
  TDateTime Data = 0;
  TDmHLVWDWykazy* Wykazy;  // not owned

  bool PrzejdzZKontrolki(TWinControl* kontrolka, bool naprzod) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
};

// True when closed with OK; only then is data rewritten (0 when switched off).
bool WybierzDateZmianyStawekVAT(TDmHLVWDWykazy* wykazy, TDateTime& data);
