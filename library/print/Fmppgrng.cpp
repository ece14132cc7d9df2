/*
 * Asks for a range of pages to print or export. Pages are held zero-based in FromPage and ToPage
 * and shown one-based in the two edits. SetFromPage and SetToPage clamp to the page count and keep
 * FromPage no greater than ToPage. Each edit is parsed when it loses focus and again on OK, and
 * QueryPageRangeDialog returns the range only on OK.
 */
#include "library/print/Fmppgrng.h"

#include <algorithm>
#include <memory>

#include "library/core/Qelerror.h"
#include "platform/rtl/SysUtils.h"

TFmMPrintPageRange::TFmMPrintPageRange(TComponent *owner, bool exportMode) : TForm(owner)
{
  const bool en = EMException::English();
  SetName("FmMPrintPageRange");
  SetCaption(en ? "Enter page range" : "Podaj zakres stron");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetClientWidth(250);
  SetClientHeight(110);
  // The form sees key presses before its controls, so KeyPressed can turn Enter into a focus move.
  KeyPreview = true;
  auto label = [this](const char *name, const std::string &text, int l, int t) {
    auto *c = new TLabel(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(l, t, 110, 16);
    c->SetCaption(text);
    return c;
  };
  auto edit = [this](const char *name, int l, int t) {
    auto *c = new TEdit(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(l, t, 60, 21);
    return c;
  };
  auto button = [this](const char *name, const std::string &text, int l) {
    auto *c = new TButton(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(l, 72, 90, 25);
    c->SetCaption(text);
    return c;
  };
  LblFromPage = label("LblFromPage",
                      exportMode ? (en ? "Export &from page" : "Eksport od &strony")
                                 : (en ? "Print &from page" : "Wydruk od &strony"),
                      12, 14);
  EdFromPage = edit("EdFromPage", 130, 10);
  LblToPage = label("LblToPage", en ? "&to page" : "&do strony", 12, 42);
  EdToPage = edit("EdToPage", 130, 38);
  BtnOK = button("BtnOK", "&OK", 30);
  BtnCancel = button("BtnCancel", en ? "&Cancel" : "&Anuluj", 130);
  LblFromPage->FocusControl = EdFromPage;
  LblToPage->FocusControl = EdToPage;
  BtnCancel->Cancel = true;
  BtnCancel->ModalResult = mrCancel;
  EdFromPage->OnExit = [this](TObject *s) { EdFromPageExit(s); };
  EdToPage->OnExit = [this](TObject *s) { EdToPageExit(s); };
  BtnOK->OnClick = [this](TObject *s) { BtnOKClick(s); };
  OnKeyPress = [this](TObject *, char &key) { KeyPressed(key); };
}

void TFmMPrintPageRange::SetFromPage(int value)
{
  // The value is clamped to 0..PageCount - 1: with 10 pages, 12 becomes 9 and ToPage is raised to
  // 9 if it was lower; with no pages the result is 0.
  value = std::max(0, std::min(value, PageCount - 1));
  FromPage = value;
  if (ToPage < value) ToPage = value;
}

void TFmMPrintPageRange::SetToPage(int value)
{
  value = std::max(0, std::min(value, PageCount - 1));
  ToPage = value;
  if (FromPage > value) FromPage = value;
}

void TFmMPrintPageRange::ShowPages()
{
  EdFromPage->SetText(std::to_string(FromPage + 1));
  EdToPage->SetText(std::to_string(ToPage + 1));
}

void TFmMPrintPageRange::EdFromPageExit(TObject *)
{
  // Text that is not a number falls back to the current page, so the edit is just redrawn.
  SetFromPage(StrToIntDef(Trim(EdFromPage->GetText()), FromPage + 1) - 1);
  ShowPages();
}

void TFmMPrintPageRange::EdToPageExit(TObject *)
{
  SetToPage(StrToIntDef(Trim(EdToPage->GetText()), ToPage + 1) - 1);
  ShowPages();
}

void TFmMPrintPageRange::BtnOKClick(TObject *)
{
  // Both edits are parsed again so that their text is applied before the dialog closes.
  EdFromPageExit(this);
  EdToPageExit(this);
  SetModalResult(mrOk);
}

void TFmMPrintPageRange::KeyPressed(char &key)
{
  if (key != '\r') return;
  if (ActiveControl() == EdFromPage) SetActiveControl(EdToPage);
  else if (ActiveControl() == EdToPage) SetActiveControl(BtnOK);
  // Enter is swallowed in every control, including the OK button.
  key = 0;
}

bool QueryPageRangeDialog(int &fromPage, int &toPage, int pageCount, bool exportMode)
{
  std::unique_ptr<TFmMPrintPageRange> form(new TFmMPrintPageRange(nullptr, exportMode));
  // PageCount is set before the setters because they clamp against it. Asking for pages 5 to 2
  // gives 2 to 2, since SetToPage pulls FromPage down.
  form->PageCount = pageCount;
  form->SetFromPage(fromPage);
  form->SetToPage(toPage);
  form->EdFromPage->SetText(std::to_string(form->FromPage + 1));
  form->EdToPage->SetText(std::to_string(form->ToPage + 1));
  if (form->ShowModal() != mrOk) return false;
  fromPage = form->FromPage;
  toPage = form->ToPage;
  return true;
}
