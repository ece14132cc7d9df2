#pragma once
// The page-range dialog of printing and exporting: from and to page, shown
// 1-based, kept inside the document's pages.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TFmMPrintPageRange : public TForm
{
  HLV_CLASS(TFmMPrintPageRange, TForm)
public:
  TFmMPrintPageRange(TComponent *owner, bool exportMode);

  TLabel *LblFromPage;
  TEdit *EdFromPage;
  TLabel *LblToPage;
  TEdit *EdToPage;
  TButton *BtnOK;
  TButton *BtnCancel;

  int PageCount = 1;
  int FromPage = 0;
  int ToPage = 0;
  void SetFromPage(int value);
  void SetToPage(int value);
  void EdFromPageExit(TObject *Sender);
  void EdToPageExit(TObject *Sender);
  void BtnOKClick(TObject *Sender);

private:
  void ShowPages();
  void KeyPressed(char &key);
};

// True and the chosen 0-based pages on OK; otherwise the pages stay.
bool QueryPageRangeDialog(int &fromPage, int &toPage, int pageCount, bool exportMode);
