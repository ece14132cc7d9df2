/*
 * Edits a print field's text lines in a modal memo. EditPrintFieldLines copies the field's lines
 * into the memo, shows the form and hands the memo's lines back to the field only on OK.
 */
#include "library/print/Fmplines.h"

#include <memory>

#include "library/print/Mprnfld.h"
#include "platform/vcl/Messages.h"

TFmPrintLines::TFmPrintLines(TComponent *owner) : TForm(owner)
{
  SetName("FmPrintLines");
  SetCaption("Edytor linii pola wydruku");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetClientWidth(492);
  SetClientHeight(240);
  Constraints()->SetMinWidth(400);
  Constraints()->SetMinHeight(200);
  LblMemo = new TLabel(this);
  LblMemo->SetName("LblMemo");
  LblMemo->SetParent(this);
  LblMemo->SetBounds(8, 8, 200, 16);
  LblMemo->SetCaption("&Edycja linii tekstu:");
  Memo = new TMemo(this);
  Memo->SetName("Memo");
  Memo->SetParent(this);
  Memo->SetBounds(8, 26, 476, 170);
  // The memo follows the form's size on all four sides.
  Memo->SetAnchors(akLeft | akTop | akRight | akBottom);
  Memo->SetScrollBars(ssBoth);
  // Lines are shown unwrapped, with both scroll bars, so each one appears as it is stored.
  Memo->SetWordWrap(false);
  Memo->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { MemoKeyDown(s, k, sh); };
  LblMemo->FocusControl = Memo;
  BtnOK = new TButton(this);
  BtnOK->SetName("BtnOK");
  BtnOK->SetParent(this);
  BtnOK->SetBounds(306, 206, 85, 25);
  BtnOK->SetCaption("&OK");
  BtnOK->SetDefault(true);
  BtnOK->ModalResult = mrOk;
  BtnCancel = new TButton(this);
  BtnCancel->SetName("BtnCancel");
  BtnCancel->SetParent(this);
  BtnCancel->SetBounds(399, 206, 85, 25);
  BtnCancel->SetCaption("&Anuluj");
  BtnCancel->Cancel = true;
  BtnCancel->ModalResult = mrCancel;
}

void TFmPrintLines::MemoKeyDown(TObject *, WORD &Key, TShiftState Shift)
{
  // Escape with no modifier key cancels the dialog even while the memo has focus, and Key is
  // zeroed so the memo does not handle it as well.
  if (Key == VK_ESCAPE && Shift.Empty()) {
    SetModalResult(mrCancel);
    Key = 0;
  }
}

bool EditPrintFieldLines(TMPrintField *field)
{
  if (!field) return false;
  std::unique_ptr<TFmPrintLines> form(new TFmPrintLines(nullptr));
  form->Memo->Lines()->Assign(field->GetLines());
  if (form->ShowModal() != mrOk) return false;
  field->SetLines(form->Memo->Lines());
  return true;
}
