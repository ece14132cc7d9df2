#pragma once
// The print preview window of the printer component: the preview control,
// a toolbar for pages and zoom, and the export, print, settings and exit
// commands; its placement is kept in the registry.

#include "library/controls/Qelstbtn.h"
#include "library/print/Mpprev.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TMPrinter;

class TFmMPrinterPreviewDlg : public TForm
{
  HLV_CLASS(TFmMPrinterPreviewDlg, TForm)
public:
  TFmMPrinterPreviewDlg(TComponent *owner, TMPrinter *printer);

  TPanel *PanTools;
  TSpeedButton *SbHelp, *SbFirstPage, *SbPreviousPage, *SbNextPage, *SbLastPage, *SbPageSize, *SbPageWidth;
  TPanel *PanPage;
  TPanel *PanZoom;
  TLabel *LblZoom;
  TComboBox *CbZoom;
  TSpeedButton *SbExport, *SbPrint, *SbConfig, *SbExit;
  TMStatusButtonBar *StatBar;
  TMPrintPreview *Preview;
  TMPrinter *Printer() const { return FPrinter; }

  void RestorePlacement();
  void StorePlacement();
  void PreparePreview(bool refresh);

  void SbFirstPageClick(TObject *Sender);
  void SbPreviousPageClick(TObject *Sender);
  void SbNextPageClick(TObject *Sender);
  void SbLastPageClick(TObject *Sender);
  void SbPageSizeClick(TObject *Sender);
  void SbPageWidthClick(TObject *Sender);
  void SbPrintClick(TObject *Sender);
  void SbExportClick(TObject *Sender);
  void SbConfigClick(TObject *Sender);
  void SbExitClick(TObject *Sender);
  // True when the button's command ran (only while the preview has the focus).
  bool StatBarButtonClick(TMStatusButton *Button);
  void PreviewKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void PreviewTrackPosition(TObject *Sender, int HPos, int VPos);
  void PreviewUpdatePosition(TObject *Sender, int HPos, int VPos);
  void PreviewZoomChange(TObject *Sender);
  void PreviewSetNextZoom(TMPrintPreview *Sender, bool AZoomIn);
  void CbZoomChange(TObject *Sender);
  void CbZoomExit(TObject *Sender);
  void CbZoomKeyPress(TObject *Sender, char &Key);

private:
  void ShowZoom();
  TMPrinter *FPrinter;
};

void ExecuteModalPreview(TMPrinter *printer);
