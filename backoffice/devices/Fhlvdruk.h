#pragma once
// The print settings dialog: every setting of the print settings module on
// working copies, written back and saved only on "Zapisz".
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVDrukarka;
class TEdit;
class THLVComboBox;
class TLabel;
class TMFolderDialog;
class TSpeedButton;
class TTrackBar;

class TFmHLVUstawieniaWydrukow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVUstawieniaWydrukow, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVUstawieniaWydrukow(TComponent* owner);

  THLVComboBox *CbPrintOutput, *CbPreviewPrefersText, *CbDriver, *CbDriverPrefersText, *CbAvoidRasterPrinting,
      *CbExportCharSet, *CbPDFDriver, *CbFullPathInPDFJob, *CblZawszeCzekacNaPDF, *CbPortName, *CbCharSet,
      *CbSpecial, *CbFormFeed, *CbSavePaper, *CbIndirect;
  TTrackBar* TbDiv;
  TEdit *EdMinRange, *EdMargL, *EdMargT, *EdMargR, *EdMargB, *EdFactor, *EdPDFFolder, *EdTextHeight;
  TSpeedButton *SbMore, *SbPDFMore, *SbPDFFolder;
  TMFolderDialog* FolderDlg;

  // Working values.
  int Marginesy[4] = {1, 1, 1, 1};  // left, top, right, bottom
  int Factor = 40;
  int TextHeight = 59;
  int MinRange = 1;
  bool UstawionoDrukarke = false;

  void SbMoreClick(TObject* Sender);
  void SbPDFFolderClick(TObject* Sender);
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  TEdit* PoleMarginesu(int i) const;
};

// True when the user saved, or confirmed a system printer setup opened from the dialog.
bool PokazUstawieniaWydrukow(TDmHLVDrukarka* drukarka);
