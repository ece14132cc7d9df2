#pragma once
// The print settings dialog: printer driver, dead margins and the preview's
// scrolling step.

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TrackBar.h"

class TMPrinter;

class TFmMPrintCfg : public TForm
{
  HLV_CLASS(TFmMPrintCfg, TForm)
public:
  explicit TFmMPrintCfg(TComponent *owner);

  TPanel *PanDriver;
  TLabel *LblDriver;
  TComboBox *CbDriver;
  TSpeedButton *SbMore;
  TLabel *LblMarg;
  TLabel *LblMargL, *LblMargT, *LblMargR, *LblMargB;
  TEdit *EdMargL, *EdMargT, *EdMargR, *EdMargB;
  TLabel *LblPrev;
  TLabel *LblFast;
  TTrackBar *TbDiv;
  TLabel *LblSlow;
  TButton *BtnOK;
  TButton *BtnCancel;

  bool Changed = false;
  void BtnMoreClick(TObject *Sender);
  void EdMargChange(TObject *Sender);
  TEdit *MarginEdit(int index) const;

private:
  bool FAdjusting = false;
};

// True when the printer's settings changed (on OK, or a printer chosen
// through "More..." before the dialog was cancelled).
bool ModalPrintCfgDialog(TMPrinter *printer);
