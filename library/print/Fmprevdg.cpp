/*
 * Builds and runs the modal print-preview window of a TMPrinter. ExecuteModalPreview restores the
 * window's placement. PreparePreview then picks the text or graphic document from the printer's
 * options, builds it when needed and fits the zoom to the page width. After ShowModal the
 * placement is written back. The toolbar buttons, the status-bar commands and the keys all lead to
 * the same handlers, which move through pages, change the zoom, or hand the preview to the printer
 * to print, export or reconfigure. The preview control reports scrolling and zoom changes back,
 * and the page panel and zoom box are refreshed from it.
 */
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
// Registry key from which RestorePlacement reads, and to which StorePlacement writes, Left, Top,
// Width, Height and Maximized.
const char *const PlacementKey = "Software\\Dravik\\Do5Dadid\\RunTime\\Preview";

// The tool buttons' pictures, 16 x 16, drawn on the button's face colour,
// which the bottom-left pixel gives as transparent.
enum TPictureKind { pkHelp, pkFirst, pkPrevious, pkNext, pkLast, pkPageSize, pkPageWidth, pkExport, pkPrint,
                    pkConfig, pkExit };

// Draws one tool picture, choosing pen and brush per case; all coordinates lie inside the 16 x 16
// bitmap.
void DrawPicture(TCanvas *c, TPictureKind kind)
{
  auto pen = [c](TColor colour, int width = 1) {
    c->Pen()->SetColor(colour);
    c->Pen()->SetWidth(width);
  };
  auto line = [c](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  auto fill = [c](TColor colour) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(colour);
  };
  // A triangle pointing left or right with its flat side at x.
  auto arrow = [&](int x, bool right) {
    // Example: arrow(12, false) has its flat side on x = 12 from y = 3 to 13 and its tip at (6,
    // 8); arrow(5, true) points to (11, 8).
    const int tip = right ? x + 6 : x - 6;
    pen(clNavy);
    fill(clNavy);
    c->Polygon({TPoint(x, 3), TPoint(tip, 8), TPoint(x, 13)});
  };
  // A sheet with a folded corner.
  auto sheet = [&](int l, int t, int r, int b) {
    pen(clBlack);
    fill(clWhite);
    // The top edge stops 3 pixels short of the right side, and the two lines below draw the fold
    // of that cut corner.
    c->Polygon({TPoint(l, t), TPoint(r - 3, t), TPoint(r, t + 3), TPoint(r, b), TPoint(l, b)});
    line(r - 3, t, r - 3, t + 3);
    line(r - 3, t + 3, r, t + 3);
  };
  switch (kind) {
  case pkHelp:
    pen(clNavy, 2);
    c->Polyline({TPoint(4, 5), TPoint(6, 2), TPoint(10, 2), TPoint(12, 5), TPoint(8, 8), TPoint(8, 10)});
    line(8, 13, 8, 14);
    break;
  case pkFirst:
    pen(clNavy, 2);
    line(4, 3, 4, 13);
    arrow(12, false);
    break;
  case pkPrevious:
    arrow(11, false);
    break;
  case pkNext:
    arrow(5, true);
    break;
  case pkLast:
    arrow(4, true);
    pen(clNavy, 2);
    line(12, 3, 12, 13);
    break;
  case pkPageSize:
    sheet(4, 1, 12, 14);
    pen(clGray);
    // Three grey text lines, at y = 5, 8 and 11.
    for (int y = 5; y <= 11; y += 3) line(6, y, 10, y);
    break;
  case pkPageWidth:
    sheet(1, 1, 14, 14);
    pen(clNavy);
    line(3, 8, 12, 8);
    line(3, 8, 5, 6);
    line(3, 8, 5, 10);
    line(12, 8, 10, 6);
    line(12, 8, 10, 10);
    break;
  case pkExport:
    sheet(1, 1, 10, 14);
    pen(clGreen, 2);
    line(6, 9, 14, 9);
    line(14, 9, 11, 6);
    line(14, 9, 11, 12);
    break;
  case pkPrint:
    sheet(4, 1, 12, 7);
    pen(clBlack);
    fill(clSilver);
    c->Rectangle(1, 6, 15, 12);
    fill(clWhite);
    c->Rectangle(4, 10, 12, 15);
    pen(clGreen);
    line(12, 8, 13, 8);
    break;
  case pkConfig:
    pen(clBlack);
    for (int y : {3, 8, 13}) line(2, y, 14, y);
    pen(clNavy);
    fill(clNavy);
    c->Rectangle(9, 1, 12, 6);
    c->Rectangle(4, 6, 7, 11);
    c->Rectangle(10, 11, 13, 16);
    break;
  case pkExit:
    pen(clMaroon, 2);
    line(4, 4, 12, 12);
    line(12, 4, 4, 12);
    break;
  }
}

void SetPicture(TSpeedButton *b, TPictureKind kind)
{
  TBitmap picture(16, 16);
  TCanvas *c = picture.Canvas();
  c->Brush()->SetColor(clBtnFace);
  // The whole bitmap starts in the face colour, so every pixel not drawn over below counts as
  // transparent.
  c->FillRect(TRect(0, 0, 16, 16));
  DrawPicture(c, kind);
  // The transparent colour is the bottom-left pixel's: the face's.
  c->SetPixels(0, 15, clBtnFace);
  b->SetGlyph(&picture);
}

// The digits of a typed zoom as a number, -1 when there are none.
int TypedZoom(const std::string &text)
{
  std::string digits;
  for (char c : Trim(text))
    if (c >= '0' && c <= '9') digits += c;
  // Only the digits count, so "125 %" gives 125 and "1 0" gives 10. At most 9 digits are read, so
  // the number fits an int. Text without digits gives -1.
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
  auto button = [&](const char *name, TPictureKind picture, const std::string &hint) {
    const int width = 30;
    auto *b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(PanTools);
    b->SetBounds(x, 3, width, 24);
    b->Flat = true;
    SetPicture(b, picture);
    b->SetHint(hint);
    b->SetShowHint(true);
    // Each button is 30 wide, followed by a 2-pixel gap. With the panels' widths added, the row
    // runs: 2, 34, page panel 66..156, 158, 190, 222, 254, zoom panel 286..456, then 458, 490, 522
    // and 554.
    x += width + 2;
    return b;
  };
  SbHelp = button("SbHelp", pkHelp, en ? "Information - F1" : "Informacja - F1");
  SbHelp->SetVisible(false);
  // The help button is built but hidden, and x goes back to 2 so the first visible button takes
  // its place.
  x = 2;
  SbFirstPage = button("SbFirstPage", pkFirst, en ? "First page - Ctrl + PgUp" : "Pierwsza strona - Ctrl + PgUp");
  SbPreviousPage = button("SbPreviousPage", pkPrevious, en ? "Previous page - PgUp" : "Poprzednia strona - PgUp");
  PanPage = new TPanel(this);
  PanPage->SetName("PanPage");
  PanPage->SetParent(PanTools);
  PanPage->SetBounds(x, 3, 90, 24);
  PanPage->Font()->SetStyle(fsBold);
  PanPage->SetHint(en ? "Page no / count" : "Nr strony");
  PanPage->SetShowHint(true);
  x += 92;
  SbNextPage = button("SbNextPage", pkNext, en ? "Next page - PgDn" : "Następna strona - PgDn");
  SbLastPage = button("SbLastPage", pkLast, en ? "Last page - Ctrl + PgDn" : "Ostatnia strona - Ctrl + PgDn");
  SbPageSize = button("SbPageSize", pkPageSize, en ? "Page size - right /" : "Cała strona - prawy /");
  SbPageWidth = button("SbPageWidth", pkPageWidth, en ? "Page width - right *" : "Szerokość strony - prawa *");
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
  // Four characters are enough for the highest zoom the hint allows, 1000.
  CbZoom->SetMaxLength(4);
  CbZoom->SetTabStop(false);
  CbZoom->SetHint(en ? "manual zoom adjust 10..1000 %" : "dowolne powiększenie od 10 do 1000 %");
  // The list runs from the largest zoom down. PreviewSetNextZoom depends on that order when it
  // scans the list in either direction.
  for (const char *z : {"500", "400", "250", "200", "125", "100", "64", "50", "32", "25", "16", "10"})
    CbZoom->Items()->Add(z);
  LblZoom->FocusControl = CbZoom;
  SbExport = button("SbExport", pkExport, en ? "Export to file - F3" : "Eksport do pliku - F3");
  SbPrint = button("SbPrint", pkPrint, en ? "Print - F4" : "Wydruk - F4");
  SbConfig = button("SbConfig", pkConfig, en ? "Settings - F5" : "Konfiguracja - F5");
  SbExit = button("SbExit", pkExit, en ? "Exit - Esc" : "Wyjście - Esc");

  StatBar = new TMStatusButtonBar(this);
  StatBar->SetName("StatBar");
  StatBar->SetParent(this);
  auto command = [&](const char *name, const std::string &text, WORD key) {
    TMStatusButton *b = StatBar->Buttons()->Add();
    b->SetName(name);
    b->SetText(text);
    b->SetShortCut(ShortCut(key, TShiftState()));
  };
  // StatBarButtonClick matches these names, so the two places must stay in step.
  command("Eksport", en ? "Export" : "Eksport", VK_F3);
  command("Wydruk", en ? "Print" : "Wydruk", VK_F4);
  command("Ustawienia", en ? "Settings" : "Ustawienia", VK_F5);
  command("Wyjscie", en ? "Exit" : "Wyjście", VK_ESCAPE);
  StatBar->OnButtonClick = [this](TMStatusButtonBar *, TMStatusButton *b, bool &handled) {
    // The handler's result tells the bar whether a command ran.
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
  // A blank or whitespace-only title keeps the built-in caption.
  if (!Trim(printer->PreviewTitle).empty()) SetCaption(printer->PreviewTitle);
  // Fills the page panel and the zoom box once, before any document is attached.
  PreviewUpdatePosition(Preview, 0, 0);
}

void TFmMPrinterPreviewDlg::ShowZoom() { CbZoom->SetText(std::to_string(Preview->Zoom())); }

void TFmMPrinterPreviewDlg::SbFirstPageClick(TObject *) { Preview->MoveToPage(0); }
void TFmMPrinterPreviewDlg::SbPreviousPageClick(TObject *) { Preview->MoveByNPages(-1); }
void TFmMPrinterPreviewDlg::SbNextPageClick(TObject *) { Preview->MoveByNPages(1); }

void TFmMPrinterPreviewDlg::SbLastPageClick(TObject *)
{
  // Without a document there is no page count to move to.
  if (Preview->PrintDoc()) Preview->MoveToPage(Preview->PrintDoc()->GetPageCount());
}

void TFmMPrinterPreviewDlg::SbPageSizeClick(TObject *)
{
  // The smaller of the width fit and the height fit, so the whole page shows in both directions.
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
  // Only a confirmed configuration rebuilds the preview. It runs as a refresh: the config is not
  // re-read, and documents are rebuilt only when the printer reports they need it.
  if (FPrinter->ModalConfig()) PreparePreview(true);
}

void TFmMPrinterPreviewDlg::SbExitClick(TObject *) { SetModalResult(mrCancel); }

bool TFmMPrinterPreviewDlg::StatBarButtonClick(TMStatusButton *Button)
{
  // Commands act only while the preview has the focus. With any other control, such as the zoom
  // box, false reports the click as not handled.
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
  // Esc closes the window with no modifier or with Ctrl, but not with Shift or Alt held.
  if (Key == VK_ESCAPE && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) SbExitClick(this);
}

void TFmMPrinterPreviewDlg::PreviewTrackPosition(TObject *, int, int VPos)
{
  int first, last;
  // A vertical position can show several pages. With first 2 and last 3 out of 10 pages the
  // caption reads "3..4 / 10"; a single page gives "3 / 10". The count is left off when there is
  // no document or it has no pages.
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
  // Repaint draws the new caption at once rather than at the next paint.
  PanPage->Repaint();
  ShowZoom();
}

void TFmMPrinterPreviewDlg::PreviewZoomChange(TObject *) { ShowZoom(); }

void TFmMPrinterPreviewDlg::PreviewSetNextZoom(TMPrintPreview *, bool AZoomIn)
{
  // The items are in descending order. Zooming in scans from the end (smallest values first) and
  // takes the first value larger than the current zoom; zooming out scans from the start and takes
  // the first smaller one. At zoom 100, in gives 125 and out gives 64; at 500 in, or at 10 out,
  // nothing changes. Entries that are not numbers are skipped.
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
  // Typed text takes effect at once only within 10..1000. A value over 1000 beeps, and one under
  // 10 waits for CbZoomExit.
  if (v >= 10 && v <= 1000) Preview->SetZoom(v);
  else if (v > 1000) Beep();
}

void TFmMPrinterPreviewDlg::CbZoomExit(TObject *)
{
  const int v = TypedZoom(CbZoom->GetText());
  // Text without digits puts the preview's zoom back in the box; any other number goes to the
  // preview as typed.
  if (v == -1) ShowZoom();
  else Preview->SetZoom(v);
}

void TFmMPrinterPreviewDlg::CbZoomKeyPress(TObject *, char &Key)
{
  // Enter and Esc move the focus to the preview, which runs CbZoomExit. Esc first puts the current
  // zoom back, so that exit applies nothing new. The key is then cleared so the combo box does not
  // act on it.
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
  // Defaults: the current size clamped to the screen, centred, and maximized.
  const int sw = Screen->Width(), sh = Screen->Height();
  int width = std::clamp(Width(), 0, sw), height = std::clamp(Height(), 0, sh);
  int left = (sw - width) / 2, top = (sh - height) / 2;
  bool maximized = true;
  TRegistry reg(KEY_READ);
  if (reg.OpenKeyReadOnly(PlacementKey)) {
    int l, t, w, h, m;
    // Stored bounds are used only when all four values can be read. Each is clamped so the window
    // fits the screen: on a 1920-wide screen a stored width of 2500 becomes 1920 and its left
    // becomes 0. Maximized is read only together with the bounds.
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
  // Maximized is always written, but the bounds only while the window is normal. After closing
  // maximized, the last normal bounds stay for the next restore.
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
  // The document is detached first, so the preview is not left showing one that is cleared or
  // rebuilt below.
  Preview->SetPrintDoc(nullptr);
  // A first preparation reads the printer's configuration; a refresh keeps the one ModalConfig has
  // just set.
  if (!refresh) FPrinter->ReadConfig();
  // Text is shown for text-only output, or for both kinds when the printer prefers text in the
  // preview; otherwise the graphic document is shown.
  const bool text =
      FPrinter->PrintOptions == mpoText || (FPrinter->PrintOptions == mpoBoth && FPrinter->PreviewPrefersText);
  if (text) {
    // The document not shown is cleared when it is out of date, and always on a first preparation.
    // The shown one is rebuilt on a first preparation, when it is out of date, or when it has no
    // pages.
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
  // Every preparation returns to the first page and takes its scroll steps, font and factor from
  // the printer.
  Preview->MoveToPage(0);
  Preview->HorzScrollBar()->SetLineDiv(FPrinter->ScrollDiv());
  Preview->VertScrollBar()->SetLineDiv(FPrinter->ScrollDiv());
  Preview->Font()->Assign(FPrinter->TextFont());
  Preview->SetFactor(FPrinter->Factor());
  int w = Preview->Width();
  // When maximized, the width used for the fit gets the difference between the screen's width and
  // the form's width added.
  if (WindowState() == wsMaximized) w += Screen->Width() - Width();
  Preview->SetZoom(Preview->CalculateZoomForPage(w, false));
  // Brings the page panel and zoom box in line with the new document and zoom.
  PreviewUpdatePosition(Preview, Preview->HorzPosition(), Preview->VertPosition());
}

void ExecuteModalPreview(TMPrinter *printer)
{
  // RestorePlacement runs before PreparePreview, so the page-width zoom is computed for the
  // restored size. The placement is stored after the modal loop ends, whatever its result.
  std::unique_ptr<TFmMPrinterPreviewDlg> form(new TFmMPrinterPreviewDlg(nullptr, printer));
  form->RestorePlacement();
  form->PreparePreview(false);
  form->ShowModal();
  form->StorePlacement();
}
