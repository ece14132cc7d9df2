/*
 * Builds and runs the print settings dialog. ModalPrintCfgDialog fills the form from the global
 * Printer() and a TMPrinter, shows it modally and, on OK, writes back the chosen printer, the four
 * dead margins and the scrolling step, then saves the printer's configuration. While the dialog is
 * open, EdMargChange keeps each pair of opposite margins summing to at most 99. BtnMoreClick keeps
 * the driver list and the system printer in step around the printer setup dialog, and sets Changed
 * so that a later cancel still reports the switch.
 */
#include "library/print/Fmpcfg.h"

#include <algorithm>
#include <memory>

#include "library/core/Qelerror.h"
#include "library/print/Mprinter.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Printers.h"

namespace
{
// The digits of a margin edit as a number, 0 when there are none.
int MarginValue(const std::string &text)
{
  // Non-digits anywhere are dropped, so "4a5" gives 45; at most nine digits are kept so the number
  // fits an int.
  std::string digits;
  for (char c : Trim(text))
    if (c >= '0' && c <= '9') digits += c;
  return digits.empty() ? 0 : StrToIntDef(digits.substr(0, 9), 0);
}
} // namespace

TFmMPrintCfg::TFmMPrintCfg(TComponent *owner) : TForm(owner)
{
  const bool en = EMException::English();
  SetName("FmMPrintCfg");
  SetCaption(en ? "Print settings" : "Ustawienia wydruku");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetClientWidth(400);
  SetClientHeight(270);
  PanDriver = new TPanel(this);
  PanDriver->SetName("PanDriver");
  PanDriver->SetParent(this);
  PanDriver->SetBounds(0, 0, 400, 225);
  PanDriver->SetCaption("");
  // Every label is parented to PanDriver but owned by the form.
  auto label = [this](const char *name, const std::string &text, int l, int t, int w) {
    auto *c = new TLabel(this);
    c->SetName(name);
    c->SetParent(PanDriver);
    c->SetBounds(l, t, w, 16);
    c->SetCaption(text);
    return c;
  };
  LblDriver = label("LblDriver", en ? "&Driver:" : "&Sterownik:", 10, 12, 80);
  CbDriver = new TComboBox(this);
  CbDriver->SetName("CbDriver");
  CbDriver->SetParent(PanDriver);
  CbDriver->SetStyle(csDropDownList);
  CbDriver->SetBounds(90, 8, 210, 21);
  LblDriver->FocusControl = CbDriver;
  SbMore = new TSpeedButton(this);
  SbMore->SetName("SbMore");
  SbMore->SetParent(PanDriver);
  SbMore->SetBounds(310, 7, 80, 23);
  SbMore->SetCaption(en ? "&More..." : "&Więcej...");
  SbMore->OnClick = [this](TObject *s) { BtnMoreClick(s); };
  LblMarg = label("LblMarg",
                  en ? "Dead margins (% width/height of whole page):"
                     : "Martwe marginesy [w % szerokości / wysokości całej strony]:",
                  10, 42, 380);
  LblMarg->Font()->SetStyle(fsUnderline);
  const char *const labelNames[4] = {"LblMargL", "LblMargT", "LblMargR", "LblMargB"};
  const char *const editNames[4] = {"EdMargL", "EdMargT", "EdMargR", "EdMargB"};
  const char *const pl[4] = {"&Lewy:", "&Górny:", "&Prawy:", "&Dolny:"};
  const char *const enText[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
  TLabel **labels[4] = {&LblMargL, &LblMargT, &LblMargR, &LblMargB};
  TEdit **edits[4] = {&EdMargL, &EdMargT, &EdMargR, &EdMargB};
  for (int i = 0; i < 4; ++i) {
    // The column comes from i % 2 and the row from i / 2, which puts left at (10, 66), top at
    // (200, 66), right at (10, 96) and bottom at (200, 96).
    const int l = 10 + (i % 2) * 190, t = 66 + (i / 2) * 30;
    *labels[i] = label(labelNames[i], en ? enText[i] : pl[i], l, t + 4, 60);
    auto *e = new TEdit(this);
    e->SetName(editNames[i]);
    e->SetParent(PanDriver);
    e->SetBounds(l + 70, t, 40, 21);
    // Two characters cap a typed margin at 99 before EdMargChange clamps it.
    e->SetMaxLength(2);
    e->OnChange = [this](TObject *s) { EdMargChange(s); };
    *edits[i] = e;
    (*labels[i])->FocusControl = e;
  }
  LblPrev = label("LblPrev", en ? "Preview &scrolling:" : "Pr&zewijanie okna podglądu:", 10, 134, 380);
  LblFast = label("LblFast", en ? "fast" : "szybkie", 10, 168, 60);
  TbDiv = new TTrackBar(this);
  TbDiv->SetName("TbDiv");
  TbDiv->SetParent(PanDriver);
  TbDiv->SetBounds(70, 156, 250, 40);
  TbDiv->SetMin(0);
  // The range 0 to 4 matches the clamp applied to ScrollDiv when the dialog is filled.
  TbDiv->SetMax(4);
  TbDiv->SetFrequency(1);
  TbDiv->SetTickMarks(tmBottomRight);
  LblPrev->FocusControl = TbDiv;
  LblSlow = label("LblSlow", en ? "smooth" : "płynne", 330, 168, 60);
  BtnOK = new TButton(this);
  BtnOK->SetName("BtnOK");
  BtnOK->SetParent(this);
  BtnOK->SetBounds(110, 235, 85, 25);
  BtnOK->SetCaption("&OK");
  BtnOK->SetDefault(true);
  BtnOK->ModalResult = mrOk;
  BtnCancel = new TButton(this);
  BtnCancel->SetName("BtnCancel");
  BtnCancel->SetParent(this);
  BtnCancel->SetBounds(205, 235, 85, 25);
  BtnCancel->SetCaption(en ? "&Cancel" : "&Anuluj");
  BtnCancel->Cancel = true;
  BtnCancel->ModalResult = mrCancel;
}

TEdit *TFmMPrintCfg::MarginEdit(int index) const
{
  TEdit *const edits[4] = {EdMargL, EdMargT, EdMargR, EdMargB};
  return index >= 0 && index < 4 ? edits[index] : nullptr;
}

void TFmMPrintCfg::EdMargChange(TObject *Sender)
{
  // SetText below fires OnChange again, and this flag stops that from recursing.
  if (FAdjusting) return;
  int index = -1;
  for (int i = 0; i < 4; ++i)
    if (MarginEdit(i) == Sender) index = i;
  if (index < 0) return;
  FAdjusting = true;
  // (index + 2) % 4 pairs left with right and top with bottom.
  TEdit *e = MarginEdit(index), *o = MarginEdit((index + 2) % 4);
  const int v = std::clamp(MarginValue(e->GetText()), 0, 99);
  e->SetText(std::to_string(v));
  // The opposite margin is cut to 99 - v, so left 60 with right 50 leaves right at 39.
  o->SetText(std::to_string(std::clamp(MarginValue(o->GetText()), 0, 99 - v)));
  FAdjusting = false;
}

void TFmMPrintCfg::BtnMoreClick(TObject *)
{
  TPrinter *p = Printer();
  if (!p) return;
  const int chosen = CbDriver->ItemIndex();
  // The printer picked in the list becomes the system printer first, so the setup dialog opens on
  // it.
  if (chosen >= 0 && chosen < static_cast<int>(p->Printers().size()) && p->PrinterIndex() != chosen) {
    p->SetPrinterIndex(chosen);
    Changed = true;
  }
  TPrinterSetupDialog dialog(nullptr);
  if (dialog.Execute()) Changed = true;
  // The setup dialog may switch printers, and the list follows when the new index lies within it.
  if (p->PrinterIndex() != CbDriver->ItemIndex() && p->PrinterIndex() < CbDriver->Items()->Count()) {
    CbDriver->SetItemIndex(p->PrinterIndex());
    Changed = true;
  }
}

bool ModalPrintCfgDialog(TMPrinter *printer)
{
  std::unique_ptr<TFmMPrintCfg> form(new TFmMPrintCfg(nullptr));
  TPrinter *p = Printer();
  if (p) {
    for (const auto &n : p->Printers()) form->CbDriver->Items()->Add(n);
    form->CbDriver->SetItemIndex(p->PrinterIndex());
    form->SetActiveControl(form->CbDriver);
  } else {
    form->CbDriver->SetEnabled(false);
    form->SbMore->SetEnabled(false);
    form->SetActiveControl(form->EdMargL);
  }
  // Each edit's OnChange runs as it is filled, so margins read from the printer are clamped in
  // order: left, top, right, bottom.
  for (int i = 0; i < 4; ++i) form->MarginEdit(i)->SetText(std::to_string(printer->GetDeadMargins(i)));
  form->TbDiv->SetPosition(std::clamp(printer->ScrollDiv(), 0, 4));
  // A cancel keeps any printer switch made through "More..." and reports it through Changed.
  if (form->ShowModal() != mrOk) return form->Changed;
  const int chosen = form->CbDriver->ItemIndex();
  if (p && chosen >= 0 && chosen < static_cast<int>(p->Printers().size()) && chosen != p->PrinterIndex())
    p->SetPrinterIndex(chosen);
  // Text that is not a number is stored as margin 0.
  for (int i = 0; i < 4; ++i) printer->SetDeadMargins(i, StrToIntDef(Trim(form->MarginEdit(i)->GetText()), 0));
  printer->SetScrollDiv(form->TbDiv->Position());
  printer->WriteConfig();
  return true;
}
