/*
 * Builds the export-type choice dialog in code, with captions in English or Polish as
 * EMException::English() reports; the list box is left empty here, for the caller to fill.
 */
#include "library/print/Fmexptp.h"

#include "library/core/Qelerror.h"

TFmMPrintExportType::TFmMPrintExportType(TComponent *owner) : TForm(owner)
{
  const bool en = EMException::English();
  SetName("FmMPrintExportType");
  SetCaption(en ? "Choose export type" : "Wybierz typ eksportu");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(200);
  LblFormat = new TLabel(this);
  LblFormat->SetName("LblFormat");
  LblFormat->SetParent(this);
  LblFormat->SetBounds(10, 8, 240, 16);
  LblFormat->SetCaption(en ? "Export file format" : "&Format pliku eksportu:");
  LbFormat = new TListBox(this);
  LbFormat->SetName("LbFormat");
  LbFormat->SetParent(this);
  LbFormat->SetBounds(10, 26, 240, 130);
  // The label's accelerator moves focus to the list box.
  LblFormat->FocusControl = LbFormat;
  BtnOK = new TButton(this);
  BtnOK->SetName("BtnOK");
  BtnOK->SetParent(this);
  BtnOK->SetBounds(40, 165, 85, 25);
  BtnOK->SetCaption("&OK");
  BtnOK->SetDefault(true);
  // Both buttons close the modal dialog through their ModalResult alone, with no click handlers;
  // Cancel also answers the Escape key.
  BtnOK->ModalResult = mrOk;
  BtnCancel = new TButton(this);
  BtnCancel->SetName("BtnCancel");
  BtnCancel->SetParent(this);
  BtnCancel->SetBounds(135, 165, 85, 25);
  BtnCancel->SetCaption(en ? "&Cancel" : "&Anuluj");
  BtnCancel->Cancel = true;
  BtnCancel->ModalResult = mrCancel;
}
