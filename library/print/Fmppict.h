#pragma once
// The designer's editor of a print field's picture: load, save and clear.

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

class TMPrintField;

class TFmPrintPicture : public TForm
{
  HLV_CLASS(TFmPrintPicture, TForm)
 public:
  explicit TFmPrintPicture(TComponent *owner);
  TButton *BtnOK, *BtnCancel, *BtnLoad, *BtnSave, *BtnClear;
  TScrollBox *SBox;
  TImage *Img;
  TOpenDialog *OpenDlg;
  TSaveDialog *SaveDlg;
  void BtnClearClick(TObject *Sender);
  void BtnLoadClick(TObject *Sender);
  void BtnSaveClick(TObject *Sender);
};

// True when the picture was taken with OK.
bool EditPrintFieldPicture(TMPrintField *field);
