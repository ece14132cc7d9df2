/*
 * Tests the page range dialog TFmMPrintPageRange and QueryPageRangeDialog. When a from or to edit
 * is left, its page is clamped into 1..PageCount, and the other edit is moved if needed to keep
 * from not after to. The edits show one-based pages while QueryPageRangeDialog reads and returns
 * zero-based ones. EMException::Language selects the captions, and the constructor's second
 * argument selects export wording.
 */
#include "library/print/Fmppgrng.h"

#include <gtest/gtest.h>

#include "library/core/Qelerror.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace
{

TEST(PageRangeDialog, TypedPagesAreKeptInsideTheDocument)
{
  EMException::Language = 0;
  TFmMPrintPageRange form(nullptr, false);
  // Zero-based pages 0 and 11 of 12 appear in the edits as 1 and 12.
  form.PageCount = 12;
  form.SetFromPage(0);
  form.SetToPage(11);
  struct TCase {
    TEdit *TFmMPrintPageRange::*Edit;
    const char *Typed;
    int From, To;
  } cases[] = {
      {&TFmMPrintPageRange::EdFromPage, "20", 12, 12},
      {&TFmMPrintPageRange::EdFromPage, "x", 12, 12},
      {&TFmMPrintPageRange::EdFromPage, " 5 ", 5, 12},
      {&TFmMPrintPageRange::EdToPage, "3", 3, 3},
      {&TFmMPrintPageRange::EdToPage, "0", 1, 1},
      {&TFmMPrintPageRange::EdToPage, "13", 1, 12},
  };
  for (const auto &c : cases) {
    TEdit *e = form.*c.Edit;
    e->SetText(c.Typed);
    // The clamping happens in the exit handlers, so each case calls the handler of the edit it
    // typed into.
    if (e == form.EdFromPage) form.EdFromPageExit(e);
    else form.EdToPageExit(e);
    EXPECT_EQ(form.EdFromPage->GetText(), std::to_string(c.From)) << c.Typed;
    EXPECT_EQ(form.EdToPage->GetText(), std::to_string(c.To)) << c.Typed;
  }
  EXPECT_EQ(form.LblFromPage->Caption(), "Wydruk od &strony");
}

TEST(PageRangeDialog, EnterMovesOnAndOkReturnsZeroBasedPages)
{
  EMException::Language = 1;
  // True asks for the export wording of the labels.
  TFmMPrintPageRange english(nullptr, true);
  EXPECT_EQ(english.LblFromPage->Caption(), "Export &from page");
  EXPECT_EQ(english.Caption(), "Enter page range");
  EMException::Language = 0;
  int from = 2, to = 9;
  hlvtest::AnswerModal([](TCustomForm *f) {
    auto *d = hlvtest::WindowAs<TFmMPrintPageRange>(f);
    // The zero-based pages 2 and 9 are shown one-based as 3 and 10.
    EXPECT_EQ(d->EdFromPage->GetText(), "3");
    EXPECT_EQ(d->EdToPage->GetText(), "10");
    d->SetActiveControl(d->EdFromPage);
    // Enter moves the focus on to the next control instead of closing the dialog.
    SendKey(d->EdFromPage, VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->EdToPage);
    d->EdToPage->SetText("7");
    SendKey(d->EdToPage, VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->BtnOK);
    d->BtnOKClick(d);
    return mrOk;
  });
  // The shown range 3..7 comes back zero-based as 2 and 6.
  EXPECT_TRUE(QueryPageRangeDialog(from, to, 10, false));
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 6);
  hlvtest::AnswerModal([](TCustomForm *) { return mrCancel; });
  // Cancel returns false and leaves from and to exactly as they were.
  EXPECT_FALSE(QueryPageRangeDialog(from, to, 10, false));
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 6);
}

} // namespace
