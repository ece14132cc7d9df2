#pragma once
// The designer's editor of a print field's text lines.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TMPrintField;

class TFmPrintLines : public TForm
{
  HLV_CLASS(TFmPrintLines, TForm)
 public:
  explicit TFmPrintLines(TComponent *owner);
  TLabel *LblMemo;
  TMemo *Memo;
  TButton *BtnOK;
  TButton *BtnCancel;
  void MemoKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
};

// False at once for no field; true when the lines were taken with OK.
bool EditPrintFieldLines(TMPrintField *field);
