/*
 * Runs one dialog that either saves a band into a project file or loads a band from one, as
 * SaveMode chooses. The file edit is read-only and is set through the save or open dialog, after
 * which ListBandNames fills the name combo from that file through the form's own TMPrintProject.
 * On OK the project's path is taken from the edit, and the band is written under the typed name or
 * read from the selected one. RunSaveAs then hands the path and name back to the caller.
 */
#include "library/print/Fmpfiles.h"

#include "library/core/Qelerror.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Messages.h"

namespace
{
const char *const ProjectFilter = "Do5Dadid projects (*.q5p)|*.q5p|All files (*.*)|*.*";
}

TFmMPrintSaveAs::TFmMPrintSaveAs(TComponent *owner, TMPrintBand *band)
    : TForm(owner), FBand(band), FProject(std::make_unique<TMPrintProject>(nullptr))
{
  SetName("FmMPrintSaveAs");
  SetCaption("Save band to project file");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  SetClientWidth(386);
  SetClientHeight(107);
  LblFile = new TLabel(this);
  LblFile->SetName("LblFile");
  LblFile->SetParent(this);
  LblFile->SetBounds(8, 12, 80, 16);
  LblFile->SetCaption("&File path:");
  EdFile = new TEdit(this);
  EdFile->SetName("EdFile");
  EdFile->SetParent(this);
  EdFile->SetBounds(90, 8, 260, 21);
  EdFile->SetReadOnly(true);
  EdFile->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { EdFileKeyDown(s, k, sh); };
  LblFile->FocusControl = EdFile;
  SbFile = new TSpeedButton(this);
  SbFile->SetName("SbFile");
  SbFile->SetParent(this);
  SbFile->SetBounds(354, 7, 24, 23);
  SbFile->SetCaption("...");
  SbFile->OnClick = [this](TObject *s) { SbFileClick(s); };
  LblName = new TLabel(this);
  LblName->SetName("LblName");
  LblName->SetParent(this);
  LblName->SetBounds(8, 42, 80, 16);
  LblName->SetCaption("Band &name:");
  CbName = new TComboBox(this);
  CbName->SetName("CbName");
  CbName->SetParent(this);
  CbName->SetBounds(90, 38, 288, 21);
  LblName->FocusControl = CbName;
  BtnOK = new TButton(this);
  BtnOK->SetName("BtnOK");
  BtnOK->SetParent(this);
  BtnOK->SetBounds(200, 72, 85, 25);
  BtnOK->SetCaption("&OK");
  BtnOK->SetDefault(true);
  BtnOK->OnClick = [this](TObject *s) { BtnOKClick(s); };
  BtnCancel = new TButton(this);
  BtnCancel->SetName("BtnCancel");
  BtnCancel->SetParent(this);
  BtnCancel->SetBounds(293, 72, 85, 25);
  BtnCancel->SetCaption("&Cancel");
  BtnCancel->Cancel = true;
  BtnCancel->ModalResult = mrCancel;
  SaveDlg = new TSaveDialog(this);
  SaveDlg->DefaultExt = "q5p";
  SaveDlg->Filter = ProjectFilter;
  SaveDlg->Options = ofHideReadOnly | ofPathMustExist | ofCreatePrompt;
  OpenDlg = new TOpenDialog(this);
  OpenDlg->Filter = ProjectFilter;
  OpenDlg->Options = ofHideReadOnly | ofFileMustExist;
}

void TFmMPrintSaveAs::ListBandNames(const std::string &path)
{
  FProject->SetPath(path);
  try {
    FProject->ReadBandNames(CbName->Items());
  } catch (const std::exception &e) {
    // Shown, and the user may pick another file.
    EMException::ShowExceptionNow(&e);
  }
  // Load mode preselects the first name so that OK can proceed, while save mode keeps the name
  // already typed.
  if (!SaveMode && CbName->Items()->Count() > 0) CbName->SetItemIndex(0);
}

void TFmMPrintSaveAs::SbFileClick(TObject *)
{
  if (SaveMode) {
    SaveDlg->FileName = EdFile->GetText();
    if (!SaveDlg->Execute()) return;
    EdFile->SetText(Trim(SaveDlg->FileName));
  } else {
    OpenDlg->FileName = EdFile->GetText();
    if (!OpenDlg->Execute()) return;
    EdFile->SetText(OpenDlg->FileName);
  }
  ListBandNames(Trim(EdFile->GetText()));
}

void TFmMPrintSaveAs::EdFileKeyDown(TObject *Sender, WORD &Key, TShiftState Shift)
{
  // The edit is read-only, so Ctrl+Enter opens the file dialog from the keyboard.
  if (Key == VK_RETURN && Shift == TShiftState(ssCtrl)) SbFileClick(Sender);
}

void TFmMPrintSaveAs::BtnOKClick(TObject *)
{
  FProject->SetPath(Trim(EdFile->GetText()));
  if (SaveMode) {
    // The checked name is written back into the combo, where RunSaveAs reads it after OK.
    CbName->SetText(TMPrintProject::ValidateBandName(CbName->GetText()));
    FProject->WriteBand(FBand, CbName->GetText());
    // BtnOK has no ModalResult, so the dialog closes only here; an exception from WriteBand or
    // ReadBand leaves it open.
    SetModalResult(mrOk);
  } else if (CbName->ItemIndex() >= 0) {
    FProject->ReadBand(FBand, CbName->Items()->Strings(CbName->ItemIndex()), true);
    SetModalResult(mrOk);
  }
}

namespace
{
bool RunSaveAs(TMPrintBand *band, std::string &path, std::string &name, bool save)
{
  std::unique_ptr<TFmMPrintSaveAs> form(new TFmMPrintSaveAs(nullptr, band));
  form->SaveMode = save;
  // An editable combo lets a new band name be typed when saving, while loading allows only the
  // names listed from the file.
  form->CbName->SetStyle(save ? csDropDown : csDropDownList);
  form->SetCaption(save ? "Save band to project file" : "Load band from project file");
  form->EdFile->SetText(Trim(path));
  form->CbName->SetText(name);
  // Names are listed at once only when a remembered path is given.
  if (!Trim(path).empty()) form->ListBandNames(form->EdFile->GetText());
  if (form->ShowModal() != mrOk) return false;
  path = Trim(form->EdFile->GetText());
  if (save) name = Trim(form->CbName->GetText());
  else name = form->CbName->Items()->Strings(form->CbName->ItemIndex());
  return true;
}
} // namespace

bool SaveBandToProject(TMPrintBand *band, std::string &path, std::string &name)
{
  return RunSaveAs(band, path, name, true);
}

bool LoadBandFromProject(TMPrintBand *band, std::string &path, std::string &name)
{
  return RunSaveAs(band, path, name, false);
}
