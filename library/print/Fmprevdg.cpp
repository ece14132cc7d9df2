#include "library/print/Fmprevdg.h"

#include <algorithm>
#include <memory>

#include "library/core/Qelerror.h"
#include "library/print/Mprinter.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/Messages.h"

namespace
{
const char *const PlacementKey = "Software\\Dravik\\Do5Dadid\\RunTime\\Preview";

// The digits of a typed zoom as a number, -1 when there are none.
int TypedZoom(const std::string &text)
{
  std::string digits;
  for (char c : Trim(text))
    if (c >= '0' && c <= '9') digits += c;
  return digits.empty() ? -1 : StrToIntDef(digits.substr(0, 9), -1);
}
} // namespace

TFmMPrinterPreviewDlg::TFmMPrinterPreviewDlg(TComponent *owner, TMPrinter *printer) : TForm(owner), FPrinter(printer)
{
  const bool en = EMException::English();
  SetName("FmMPrinterPreviewDlg");
  SetCaption(en ? "Print preview" : "Podgląd wydruku");
  SetBounds(0, 0, 640, 480);
  Constraints()->SetMinWidth(624);
  Constraints()->SetMinHeight(300);
  SetColor(clGray);
  Font()->SetName("Arial");
  Font()->SetHeight(-13);
  Font()->SetCharset(238);
  SetBorderIcons(biSystemMenu | biMaximize);
  KeyPreview = true;

  PanTools = new TPanel(this);
  PanTools->SetName("PanTools");
  PanTools->SetParent(this);
  PanTools->SetAlign(alTop);
  PanTools->SetHeight(30);
  PanTools->SetCaption("");
  int x = 2;
  auto button = [&](const char *name, const std::string &caption, const std::string &hint, int width = 30) {
    auto *b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(PanTools);
    b->SetBounds(x, 3, width, 24);
    b->Flat = true;
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    x += width + 2;
    return b;
  };
  SbHelp = button("SbHelp", "?", en ? "Information - F1" : "Informacja - F1");
  SbHelp->SetVisible(false);
  x = 2;
  SbFirstPage = button("SbFirstPage", "|<", en ? "First page - Ctrl + PgUp" : "Pierwsza strona - Ctrl + PgUp");
  SbPreviousPage = button("SbPreviousPage", "<", en ? "Previous page - PgUp" : "Poprzednia strona - PgUp");
  PanPage = new TPanel(this);
  PanPage->SetName("PanPage");
  PanPage->SetParent(PanTools);
  PanPage->SetBounds(x, 3, 90, 24);
  PanPage->Font()->SetStyle(fsBold);
  PanPage->SetHint(en ? "Page no / count" : "Nr strony");
  PanPage->SetShowHint(true);
  x += 92;
  SbNextPage = button("SbNextPage", ">", en ? "Next page - PgDn" : "Następna strona - PgDn");
  SbLastPage = button("SbLastPage", ">|", en ? "Last page - Ctrl + PgDn" : "Ostatnia strona - Ctrl + PgDn");
  SbPageSize = button("SbPageSize", "[ ]", en ? "Page size - right /" : "Cała strona - prawy /");
  SbPageWidth = button("SbPageWidth", "<->", en ? "Page width - right *" : "Szerokość strony - prawa *");
  PanZoom = new TPanel(this);
  PanZoom->SetName("PanZoom");
  PanZoom->SetParent(PanTools);
  PanZoom->SetBounds(x, 2, 170, 26);
  PanZoom->SetCaption("");
  PanZoom->SetBevelOuter(bvNone);
  x += 172;
  LblZoom = new TLabel(this);
  LblZoom->SetName("LblZoom");
  LblZoom->SetParent(PanZoom);
  LblZoom->SetBounds(4, 6, 100, 16);
  LblZoom->SetCaption(en ? "&Zoom %:" : "&Powiększenie %:");
  LblZoom->SetHint(en ? "Zoom change: right + / -" : "zmiana powiększenia: prawy + / -");
  CbZoom = new TComboBox(this);
  CbZoom->SetName("CbZoom");
  CbZoom->SetParent(PanZoom);
  CbZoom->SetBounds(106, 2, 60, 21);
  CbZoom->SetMaxLength(4);
  CbZoom->SetTabStop(false);
  CbZoom->SetHint(en ? "manual zoom adjust 10..1000 %" : "dowolne powiększenie od 10 do 1000 %");
  for (const char *z : {"500", "400", "250", "200", "125", "100", "64", "50", "32", "25", "16", "10"})
    CbZoom->Items()->Add(z);
  LblZoom->FocusControl = CbZoom;
  SbExport = button("SbExport", en ? "Exp" : "Eks", en ? "Export to file - F3" : "Eksport do pliku - F3", 36);
  SbPrint = button("SbPrint", en ? "Prt" : "Wyd", en ? "Print - F4" : "Wydruk - F4", 36);
  SbConfig = button("SbConfig", en ? "Set" : "Kon", en ? "Settings - F5" : "Konfiguracja - F5", 36);
  SbExit = button("SbExit", "X", en ? "Exit - Esc" : "Wyjście - Esc");

  StatBar = new TMStatusButtonBar(this);
  StatBar->SetName("StatBar");
  StatBar->SetParent(this);
  auto command = [&](const char *name, const std::string &text, WORD key) {
    TMStatusButton *b = StatBar->Buttons()->Add();
    b->SetName(name);
    b->SetText(text);
    b->SetShortCut(ShortCut(key, TShiftState()));
  };
  command("Eksport", en ? "Export" : "Eksport", VK_F3);
  command("Wydruk", en ? "Print" : "Wydruk", VK_F4);
  command("Ustawienia", en ? "Settings" : "Ustawienia", VK_F5);
  command("Wyjscie", en ? "Exit" : "Wyjście", VK_ESCAPE);
  StatBar->OnButtonClick = [this](TMStatusButtonBar *, TMStatusButton *b, bool &handled) {
    handled = StatBarButtonClick(b);
  };

  Preview = new TMPrintPreview(this);
  Preview->SetName("Preview");
  Preview->SetParent(this);
  Preview->SetAlign(alClient);
  Preview->SetTabOrder(0);
  Preview->SetTabStop(true);
  Preview->OnUpdatePosition = [this](TObject *s, int h, int v) { PreviewUpdatePosition(s, h, v); };
  Preview->OnTrackPosition = [this](TObject *s, int h, int v) { PreviewTrackPosition(s, h, v); };
  Preview->OnSetNextZoom = [this](TMPrintPreview *s, bool in) { PreviewSetNextZoom(s, in); };
  Preview->OnZoomChange = [this](TObject *s) { PreviewZoomChange(s); };
  Preview->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { PreviewKeyDown(s, k, sh); };

  SbFirstPage->OnClick = [this](TObject *s) { SbFirstPageClick(s); };
  SbPreviousPage->OnClick = [this](TObject *s) { SbPreviousPageClick(s); };
  SbNextPage->OnClick = [this](TObject *s) { SbNextPageClick(s); };
  SbLastPage->OnClick = [this](TObject *s) { SbLastPageClick(s); };
  SbPageSize->OnClick = [this](TObject *s) { SbPageSizeClick(s); };
  SbPageWidth->OnClick = [this](TObject *s) { SbPageWidthClick(s); };
  SbExport->OnClick = [this](TObject *s) { SbExportClick(s); };
  SbPrint->OnClick = [this](TObject *s) { SbPrintClick(s); };
  SbConfig->OnClick = [this](TObject *s) { SbConfigClick(s); };
  SbExit->OnClick = [this](TObject *s) { SbExitClick(s); };
  CbZoom->OnChange = [this](TObject *s) { CbZoomChange(s); };
  CbZoom->OnExit = [this](TObject *s) { CbZoomExit(s); };
  CbZoom->OnKeyPress = [this](TObject *s, char &k) { CbZoomKeyPress(s, k); };
  if (!Trim(printer->PreviewTitle).empty()) SetCaption(printer->PreviewTitle);
  PreviewUpdatePosition(Preview, 0, 0);
}

void TFmMPrinterPreviewDlg::ShowZoom() { CbZoom->SetText(std::to_string(Preview->Zoom())); }

void TFmMPrinterPreviewDlg::SbFirstPageClick(TObject *) { Preview->MoveToPage(0); }
void TFmMPrinterPreviewDlg::SbPreviousPageClick(TObject *) { Preview->MoveByNPages(-1); }
void TFmMPrinterPreviewDlg::SbNextPageClick(TObject *) { Preview->MoveByNPages(1); }

void TFmMPrinterPreviewDlg::SbLastPageClick(TObject *)
{
  if (Preview->PrintDoc()) Preview->MoveToPage(Preview->PrintDoc()->GetPageCount());
}

void TFmMPrinterPreviewDlg::SbPageSizeClick(TObject *)
{
  Preview->SetZoom(std::min(Preview->CalculateZoomForPage(Preview->Width(), false),
                            Preview->CalculateZoomForPage(Preview->Height(), true)));
}

void TFmMPrinterPreviewDlg::SbPageWidthClick(TObject *)
{
  Preview->SetZoom(Preview->CalculateZoomForPage(Preview->Width(), false));
}

void TFmMPrinterPreviewDlg::SbPrintClick(TObject *) { FPrinter->SmartPrint(Preview); }
void TFmMPrinterPreviewDlg::SbExportClick(TObject *) { FPrinter->Export(Preview); }

void TFmMPrinterPreviewDlg::SbConfigClick(TObject *)
{
  if (FPrinter->ModalConfig()) PreparePreview(true);
}

void TFmMPrinterPreviewDlg::SbExitClick(TObject *) { SetModalResult(mrCancel); }

bool TFmMPrinterPreviewDlg::StatBarButtonClick(TMStatusButton *Button)
{
  if (ActiveControl() != Preview) return false;
  if (Button->HasName("Eksport")) SbExportClick(this);
  else if (Button->HasName("Wydruk")) SbPrintClick(this);
  else if (Button->HasName("Ustawienia")) SbConfigClick(this);
  else if (Button->HasName("Wyjscie")) SbExitClick(this);
  else return false;
  return true;
}

void TFmMPrinterPreviewDlg::PreviewKeyDown(TObject *, WORD &Key, TShiftState Shift)
{
  if (Key == VK_ESCAPE && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) SbExitClick(this);
}

void TFmMPrinterPreviewDlg::PreviewTrackPosition(TObject *, int, int VPos)
{
  int first, last;
  Preview->VerticalPositionToPageRange(first, last, VPos);
  std::string text = std::to_string(first + 1);
  if (first < last) text += ".." + std::to_string(last + 1);
  if (Preview->PrintDoc() && Preview->PrintDoc()->GetPageCount() > 0)
    text += " / " + std::to_string(Preview->PrintDoc()->GetPageCount());
  PanPage->SetCaption(text);
}

void TFmMPrinterPreviewDlg::PreviewUpdatePosition(TObject *Sender, int HPos, int VPos)
{
  PreviewTrackPosition(Sender, HPos, VPos);
  PanPage->Repaint();
  ShowZoom();
}

void TFmMPrinterPreviewDlg::PreviewZoomChange(TObject *) { ShowZoom(); }

void TFmMPrinterPreviewDlg::PreviewSetNextZoom(TMPrintPreview *, bool AZoomIn)
{
  const int current = Preview->Zoom(), n = CbZoom->Items()->Count();
  for (int k = 0; k < n; ++k) {
    const int i = AZoomIn ? n - 1 - k : k;
    const int v = StrToIntDef(Trim(CbZoom->Items()->Strings(i)), -1);
    if (v < 0) continue;
    if (AZoomIn ? v > current : v < current) {
      Preview->SetZoom(v);
      return;
    }
  }
}

void TFmMPrinterPreviewDlg::CbZoomChange(TObject *)
{
  if (CbZoom->DroppedDown()) return;
  const int v = TypedZoom(CbZoom->GetText());
  if (v >= 10 && v <= 1000) Preview->SetZoom(v);
  else if (v > 1000) Beep();
}

void TFmMPrinterPreviewDlg::CbZoomExit(TObject *)
{
  const int v = TypedZoom(CbZoom->GetText());
  if (v == -1) ShowZoom();
  else Preview->SetZoom(v);
}

void TFmMPrinterPreviewDlg::CbZoomKeyPress(TObject *, char &Key)
{
  if (Key == '\r') {
    SetActiveControl(Preview);
    Key = 0;
  } else if (Key == '\x1B') {
    ShowZoom();
    SetActiveControl(Preview);
    Key = 0;
  }
}

void TFmMPrinterPreviewDlg::RestorePlacement()
{
  const int sw = Screen->Width(), sh = Screen->Height();
  int width = std::clamp(Width(), 0, sw), height = std::clamp(Height(), 0, sh);
  int left = (sw - width) / 2, top = (sh - height) / 2;
  bool maximized = true;
  TRegistry reg(KEY_READ);
  if (reg.OpenKeyReadOnly(PlacementKey)) {
    int l, t, w, h, m;
    if (reg.TryReadInteger("Left", l) && reg.TryReadInteger("Top", t) && reg.TryReadInteger("Width", w) &&
        reg.TryReadInteger("Height", h)) {
      width = std::clamp(w, 0, sw);
      height = std::clamp(h, 0, sh);
      left = std::clamp(l, 0, sw - width);
      top = std::clamp(t, 0, sh - height);
      if (reg.TryReadInteger("Maximized", m)) maximized = m != 0;
    }
    reg.CloseKey();
  }
  SetBounds(left, top, width, height);
  SetWindowState(maximized ? wsMaximized : wsNormal);
}

void TFmMPrinterPreviewDlg::StorePlacement()
{
  TRegistry reg(KEY_ALL_ACCESS);
  if (!reg.OpenKey(PlacementKey, true)) return;
  reg.DeleteValue("Maximized");
  reg.WriteInteger("Maximized", WindowState() == wsMaximized ? 1 : 0);
  if (WindowState() == wsNormal) {
    for (const char *n : {"Left", "Top", "Width", "Height"}) reg.DeleteValue(n);
    reg.WriteInteger("Left", Left());
    reg.WriteInteger("Top", Top());
    reg.WriteInteger("Width", Width());
    reg.WriteInteger("Height", Height());
  }
  reg.CloseKey();
}

void TFmMPrinterPreviewDlg::PreparePreview(bool refresh)
{
  Preview->SetPrintDoc(nullptr);
  if (!refresh) FPrinter->ReadConfig();
  const bool text =
      FPrinter->PrintOptions == mpoText || (FPrinter->PrintOptions == mpoBoth && FPrinter->PreviewPrefersText);
  if (text) {
    if (!refresh || FPrinter->GraphicDocNeedsRebuild()) FPrinter->ClearGraphicDoc();
    if (!refresh || FPrinter->TextDocNeedsRebuild() || FPrinter->TextDoc()->GetPageCount() == 0)
      FPrinter->RebuildTextDoc();
    Preview->SetPrintDoc(FPrinter->TextDoc());
  } else {
    if (!refresh || FPrinter->TextDocNeedsRebuild()) FPrinter->ClearTextDoc();
    if (!refresh || FPrinter->GraphicDocNeedsRebuild() || FPrinter->GraphicDoc()->GetPageCount() == 0)
      FPrinter->RebuildGraphicDoc();
    Preview->SetPrintDoc(FPrinter->GraphicDoc());
  }
  Preview->MoveToPage(0);
  Preview->HorzScrollBar()->SetLineDiv(FPrinter->ScrollDiv());
  Preview->VertScrollBar()->SetLineDiv(FPrinter->ScrollDiv());
  Preview->Font()->Assign(FPrinter->TextFont());
  Preview->SetFactor(FPrinter->Factor());
  int w = Preview->Width();
  if (WindowState() == wsMaximized) w += Screen->Width() - Width();
  Preview->SetZoom(Preview->CalculateZoomForPage(w, false));
  PreviewUpdatePosition(Preview, Preview->HorzPosition(), Preview->VertPosition());
}

void ExecuteModalPreview(TMPrinter *printer)
{
  std::unique_ptr<TFmMPrinterPreviewDlg> form(new TFmMPrinterPreviewDlg(nullptr, printer));
  form->RestorePlacement();
  form->PreparePreview(false);
  form->ShowModal();
  form->StorePlacement();
}
