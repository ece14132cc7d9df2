/*
 * Builds the modal editor for a print field's picture and runs it. EditPrintFieldPicture copies
 * the field's picture into the form's image, shows the form, and writes the image back to the
 * field only on OK. Load, save and clear act on the image alone, so Cancel leaves the field as it
 * was.
 */
#include "library/print/Fmppict.h"

#include <memory>

#include "library/print/Mprnfld.h"

namespace
{
const char *const PictureFilter =
    "All (*.jpg;*.jpeg;*.bmp;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.emf;*.wmf|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
    "(*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
}

TFmPrintPicture::TFmPrintPicture(TComponent *owner) : TForm(owner)
{
  SetName("FmPrintPicture");
  SetCaption("Edytor grafiki w polu wydruku");
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  SetClientWidth(344);
  SetClientHeight(239);
  int y = 8;
  // Each call places a button in the right-hand column and moves y down by 32, so the five buttons
  // land at y = 8, 40, 72, 104 and 136 in the order they are made.
  auto button = [&](const char *name, const char *caption) {
    auto *b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(234, y, 102, 25);
    b->SetCaption(caption);
    y += 32;
    return b;
  };
  BtnOK = button("BtnOK", "&OK");
  BtnOK->SetDefault(true);
  BtnOK->ModalResult = mrOk;
  BtnCancel = button("BtnCancel", "&Anuluj");
  BtnCancel->Cancel = true;
  BtnCancel->ModalResult = mrCancel;
  BtnLoad = button("BtnLoad", "&Wczytaj z pliku");
  BtnSave = button("BtnSave", "&Zapisz do pliku");
  BtnClear = button("BtnClear", "&Czyść");
  SBox = new TScrollBox(this);
  SBox->SetName("SBox");
  SBox->SetParent(this);
  SBox->SetBounds(8, 8, 218, 223);
  SBox->SetAnchors(akLeft | akTop | akRight | akBottom);
  SBox->SetColor(clWindow);
  Img = new TImage(this);
  Img->SetName("Img");
  Img->SetParent(SBox);
  Img->SetBounds(0, 0, 10, 10);
  // AutoSize gives the image the picture's own size, and the scroll box around it scrolls when
  // that size is larger than its client area.
  Img->SetAutoSize(true);
  OpenDlg = new TOpenDialog(this);
  OpenDlg->Filter = PictureFilter;
  OpenDlg->Options = ofHideReadOnly | ofFileMustExist;
  SaveDlg = new TSaveDialog(this);
  SaveDlg->Filter = PictureFilter;
  SaveDlg->Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
  BtnLoad->OnClick = [this](TObject *s) { BtnLoadClick(s); };
  BtnSave->OnClick = [this](TObject *s) { BtnSaveClick(s); };
  BtnClear->OnClick = [this](TObject *s) { BtnClearClick(s); };
}

void TFmPrintPicture::BtnClearClick(TObject *)
{
  // Assigning a fresh, empty TPicture clears the image; the field itself changes only if OK is
  // pressed.
  TPicture empty;
  Img->SetPicture(&empty);
}

void TFmPrintPicture::BtnLoadClick(TObject *)
{
  if (OpenDlg->Execute()) Img->Picture()->LoadFromFile(OpenDlg->FileName);
}

void TFmPrintPicture::BtnSaveClick(TObject *)
{
  const TGraphic *g = Img->Picture()->Graphic();
  // With no graphic, or an empty one, there is nothing to write, so the save dialog is not even
  // shown.
  if (!g || g->Empty()) return;
  if (SaveDlg->Execute()) Img->Picture()->SaveToFile(SaveDlg->FileName);
}

bool EditPrintFieldPicture(TMPrintField *field)
{
  // A null field gives false without building the form.
  if (!field) return false;
  std::unique_ptr<TFmPrintPicture> form(new TFmPrintPicture(nullptr));
  form->Img->SetPicture(field->Picture());
  // Any result but OK, including closing the window, returns false and leaves the field untouched.
  if (form->ShowModal() != mrOk) return false;
  field->SetPicture(form->Img->Picture());
  return true;
}
