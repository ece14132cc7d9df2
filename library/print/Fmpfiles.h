#pragma once
// Saving a band into a print project file and loading it from one.

#include <memory>
#include <string>

#include "library/print/Mprnproj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TMPrintBand;

class TFmMPrintSaveAs : public TForm
{
  HLV_CLASS(TFmMPrintSaveAs, TForm)
public:
  TFmMPrintSaveAs(TComponent *owner, TMPrintBand *band);
  TLabel *LblFile;
  TEdit *EdFile;
  TSpeedButton *SbFile;
  TLabel *LblName;
  TComboBox *CbName;
  TButton *BtnOK, *BtnCancel;
  TSaveDialog *SaveDlg;
  TOpenDialog *OpenDlg;
  bool SaveMode = false;
  TMPrintProject *Project() const { return FProject.get(); }

  void ListBandNames(const std::string &path);
  void SbFileClick(TObject *Sender);
  void EdFileKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void BtnOKClick(TObject *Sender);

private:
  TMPrintBand *FBand;
  std::unique_ptr<TMPrintProject> FProject;
};

// path and name are the band's remembered project file and band name,
// taken back on OK.
bool SaveBandToProject(TMPrintBand *band, std::string &path, std::string &name);
bool LoadBandFromProject(TMPrintBand *band, std::string &path, std::string &name);
