#pragma once
// The export-type dialog: the names of the export types to choose from.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TFmMPrintExportType : public TForm
{
  HLV_CLASS(TFmMPrintExportType, TForm)
 public:
  explicit TFmMPrintExportType(TComponent *owner);

  TLabel *LblFormat;
  TListBox *LbFormat;
  TButton *BtnOK;
  TButton *BtnCancel;
};
