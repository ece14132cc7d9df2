// Field editors: the one cell that fills the control, the value editor's own
// text, list and check rules, and the data editor bound to a query's field
// (empty query, appended row, update bracket, bad field names).
#include "library/controls/Qeledit.h"

#include <gtest/gtest.h>

#include <thread>

#include "library/data/Kmquery.h"
#include "library/data/Mdterror.h"
#include "library/data/Qelfield.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

// The Application object is shared by every test, so its exception handler is cleared each time,
// and each test starts with the form shown at a fixed size.
struct Editors : ::testing::Test {
  TForm Form{nullptr};
  void SetUp() override
  {
    Application->OnException = nullptr;
    Form.SetBounds(0, 0, 400, 300);
    Form.Show();
  }
  // Creates an editor owned and parented by the form at a fixed spot. Messages are then pumped so
  // it has a window and a layout before the test reads it, and the form, as its owner, frees it.
  template <class T> T *Make(int w = 100)
  {
    auto *e = new T(&Form);
    e->SetParent(&Form);
    e->SetBounds(10, 10, w, 21);
    Application->ProcessMessages();
    return e;
  }
  // Returns null when the grid has no in-place editor or has one of another type, which is why
  // callers check it with ASSERT_NE before use.
  static TMInplaceEdit *Inplace(TMCustomGrid *g) { return dynamic_cast<TMInplaceEdit *>(g->InplaceEditor()); }
};

// The editor is a single cell, so asking for five columns and five rows changes nothing. With
// AutoSize on, the height snaps to one row, so a request for 50 gives less; with it off, the row
// grows to fill the 50.
TEST_F(Editors, TheOneCellFillsTheControlAndAutoSizeKeepsOneRow)
{
  TMEditor *e = Make<TMEditor>(100);
  EXPECT_EQ(e->Cols(), 1);
  EXPECT_EQ(e->Rows(), 1);
  e->SetCols(5);
  e->SetRows(5);
  EXPECT_EQ(e->Cols(), 1);
  EXPECT_EQ(e->Rows(), 1);
  EXPECT_EQ(e->ColWidths(0), e->ClientWidth());
  e->SetWidth(173);
  EXPECT_EQ(e->ColWidths(0), e->ClientWidth());
  e->SetHeight(50);
  EXPECT_EQ(e->Height(), e->RowHeight());
  EXPECT_LT(e->Height(), 50);
  e->SetAutoSize(false);
  e->SetHeight(50);
  EXPECT_EQ(e->Height(), 50);
  EXPECT_EQ(e->RowHeight(), 50);
}

TEST_F(Editors, DropListComesFromTheEditorAndTheChoiceBecomesItsText)
{
  TMEditor *e = Make<TMEditor>();
  e->SetEditStyle(mesDrop);
  TStringList l;
  for (const char *s : {"A", "B", "C"}) l.Add(s);
  e->SetDropList(&l);
  // Focus followed by a message pump is what opens the in-place editor; the ASSERT on EditorMode
  // guards that step.
  e->SetFocus();
  Application->ProcessMessages();
  TMInplaceEdit *ie = Inplace(e);
  ASSERT_NE(ie, nullptr);
  ASSERT_TRUE(e->EditorMode());
  ie->DropDown();
  EXPECT_EQ(ie->PopupList()->Height(), ie->PopupList()->ItemHeight() * 3 + 4);  // three rows, not seven
  ie->PopupList()->SetItemIndex(1);
  // CloseUp(true) accepts the chosen item, index 1, which becomes the text of both the editor and
  // its in-place edit.
  ie->CloseUp(true);
  EXPECT_EQ(e->Text(), "B");
  EXPECT_EQ(ie->Text(), "B");
}

TEST_F(Editors, ReadOnlyValueShowsInAPlainEditThatTakesNothing)
{
  TMEditor *e = Make<TMEditor>();
  e->SetEditStyle(mesDrop);
  e->SetText("wartość");
  e->SetReadOnly(true);
  TMEditStyle style;
  bool allow = true;
  // GetEditStyle for the value cell turns a read-only drop style into a plain edit and disallows
  // editing, while focusing still shows the stored text.
  e->GetEditStyle(0, 0, style, allow);
  EXPECT_EQ(style, mesEdit);
  EXPECT_FALSE(allow);
  e->SetFocus();
  Application->ProcessMessages();
  TMInplaceEdit *ie = Inplace(e);
  ASSERT_NE(ie, nullptr);
  EXPECT_EQ(ie->EditStyle(), mesEdit);
  EXPECT_TRUE(ie->ReadOnly());
  EXPECT_EQ(ie->Text(), "wartość");
  e->GetEditStyle(1, 0, style, allow);  // only the one cell has a value
  EXPECT_EQ(style, mesStatic);
}

TEST_F(Editors, CheckIsTickedFromTheTextButEnabledOnlyByAHandler)
{
  TMEditor *e = Make<TMEditor>();
  e->SetEditStyle(mesRightCheck);
  // The spaces around the 1 do not stop it counting as ticked; the text x below leaves the box
  // unticked.
  e->SetText(" 1 ");
  struct Case {
    bool handlerEnables, readOnly, enabled;
  } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
  // Without a handler the check stays disabled, and an enabling handler wins only while the editor
  // is not read-only. Grayed is expected to be exactly the opposite of enabled in each case.
  for (const Case &c : cases) {
    e->OnGetCheckState = nullptr;
    if (c.handlerEnables) e->OnGetCheckState = [](TObject *, int, int, bool &, bool &en) { en = true; };
    e->SetReadOnly(c.readOnly);
    bool checked = false, enabled = true, grayed = false;
    e->GetCheckState(0, 0, checked, enabled, grayed);
    EXPECT_TRUE(checked);
    EXPECT_EQ(enabled, c.enabled) << c.handlerEnables << c.readOnly;
    EXPECT_EQ(grayed, !c.enabled);
  }
  e->SetText("x");
  bool checked = true, enabled, grayed;
  e->GetCheckState(0, 0, checked, enabled, grayed);
  EXPECT_FALSE(checked);
  EXPECT_FALSE(e->DrawBorder());  // no frame around a check box
  e->SetEditStyle(mesEdit);
  EXPECT_TRUE(e->DrawBorder());
}

// An empty query with cached updates opens without any link. Its one field, Nazwa, carries a drop
// style and a one-item list, so the tests can see what a data editor does with them.
struct DataEditors : Editors {
  TKMQuery Q{nullptr};
  TMField *Nazwa = nullptr;
  void SetUp() override
  {
    Editors::SetUp();
    Q.SetOpenEmpty(true);
    Q.SetCachedUpdates(true);
    Nazwa = Q.Fields()->Add();
    Nazwa->SetName("Nazwa");
    Nazwa->EditStyle = mesDrop;
    TStringList l;
    l.Add("x");
    Nazwa->SetDropList(&l);
    Q.Open();
  }
  // Reads the text the editor would draw for its only cell.
  std::string Shown(TMDataEditor *e)
  {
    std::string t;
    e->DoGetText(0, 0, t);
    return t;
  }
};

TEST_F(DataEditors, EmptyDatasetShowsNothingOpensNoListAndIgnoresClicks)
{
  TMDataEditor *e = Make<TMDataEditor>();
  // Surrounding spaces are trimmed from the stored field name.
  e->SetFieldName(" Nazwa ");
  EXPECT_EQ(e->FieldName(), "Nazwa");
  e->SetDataSet(&Q);
  int clicks = 0;
  e->OnButtonClick = [&](TObject *, int, int, bool &) { ++clicks; };
  EXPECT_EQ(Shown(e), "");
  TMEditStyle style;
  bool allow = true;
  e->GetEditStyle(0, 0, style, allow);
  EXPECT_EQ(style, mesEdit);  // not writable: a plain edit
  EXPECT_FALSE(allow);
  TStringList items;
  // rows starts at 7 only to have a value; with nothing to show, the list comes back with no
  // items.
  int rows = 7;
  e->GetDropList(&items, rows);
  EXPECT_EQ(items.Count(), 0);
  // On an empty dataset the edit button click is refused and the handler is never called.
  EXPECT_FALSE(e->EditButtonClick(0, true));
  EXPECT_EQ(clicks, 0);
}

TEST_F(DataEditors, FollowsTheCurrentRowAndWritesIntoIt)
{
  TMDataEditor *e = Make<TMDataEditor>();
  e->SetFieldName("Nazwa");
  e->SetDataSet(&Q);
  // Each Append moves the editor to the new row, whose field starts empty.
  Q.Append();
  Nazwa->SetAsString("pierwszy");
  EXPECT_EQ(Shown(e), "pierwszy");
  Q.Append();
  EXPECT_EQ(Shown(e), "");
  e->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(e->EditorMode());
  TMInplaceEdit *ie = Inplace(e);
  ie->SetText("drugi");
  // HideEditorNoMove writes the in-place text into the current row's field before the test reads
  // it back.
  e->HideEditorNoMove();
  EXPECT_EQ(Nazwa->GetAsString(), "drugi");
  Q.First();
  EXPECT_EQ(Shown(e), "pierwszy");
}

TEST_F(DataEditors, UpdateBracketCancelsTheOpenEditAndRepaintsOnceAtTheEnd)
{
  TMDataEditor *e = Make<TMDataEditor>();
  e->SetFieldName("Nazwa");
  e->SetDataSet(&Q);
  Q.Append();
  Nazwa->SetAsString("stary");
  e->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(e->EditorMode());
  Inplace(e)->SetText("porzucony");
  // Beginning an update on the query raises the editor's update count as well and drops the edit
  // that was open.
  Q.BeginUpdate();
  // The edit is dropped (a field editor may open again at once, on the stored value).
  EXPECT_TRUE(!e->EditorMode() || Inplace(e)->Text() == "stary");
  EXPECT_EQ(e->UpdateCount(), 1);
  Nazwa->SetAsString("nowy");
  // Ending the update brings the count back to zero and refreshes the editor from the field, so a
  // reopened in-place edit shows nowy.
  Q.EndUpdate();
  EXPECT_EQ(e->UpdateCount(), 0);
  EXPECT_EQ(Nazwa->GetAsString(), "nowy");  // the cancelled text was never written
  EXPECT_EQ(Shown(e), "nowy");
  if (e->EditorMode()) {
    EXPECT_EQ(Inplace(e)->Text(), "nowy");
  }
}

TEST_F(DataEditors, AWorkersChangesReachTheEditorOnItsOwnThread)
{
  TMDataEditor *e = Make<TMDataEditor>();
  e->SetFieldName("Nazwa");
  e->SetDataSet(&Q);
  Q.Append();
  Nazwa->SetAsString("przed");
  e->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(e->EditorMode());
  // The worker changes the field inside an update bracket; the editor's window must not be touched
  // from that thread.
  std::thread worker([&] {
    Q.BeginUpdate();
    Nazwa->SetAsString("po");
    Q.EndUpdate();
  });
  worker.join();
  EXPECT_EQ(Inplace(e)->Text(), "przed");  // the window was not touched from the worker
  // Pumping messages on the window's thread delivers what the worker queued, after which the
  // update count is zero and the in-place edit shows po.
  Application->ProcessMessages();
  EXPECT_EQ(e->UpdateCount(), 0);
  EXPECT_EQ(Inplace(e)->Text(), "po");
}

TEST_F(DataEditors, IllegalFieldNameRaisesAndTheOldNameStays)
{
  TMDataEditor *e = Make<TMDataEditor>();
  e->SetFieldName("Cena");
  // A name starting with a digit or containing a hyphen raises EMDataError, and the name already
  // set is kept.
  EXPECT_THROW(e->SetFieldName("2Cena"), EMDataError);
  EXPECT_THROW(e->SetFieldName("Cena-1"), EMDataError);
  EXPECT_EQ(e->FieldName(), "Cena");
  e->SetDataSet(&Q);
  Q.Append();
  EXPECT_EQ(e->GetField(), nullptr);  // a name of no field: nothing shown, nothing taken
  EXPECT_EQ(Shown(e), "");
}

}  // namespace

namespace {

// A form of field editors in every style, the drop list open on one.
// Regenerate the picture by running this test; it lands in the working folder.
TEST_F(Editors, PictureOfEveryStyle)
{
  // Seven editors are stacked 6 pixels apart. Each gets the same enabling check handler and the
  // same three-item drop list, whatever its style.
  Form.SetBounds(0, 0, 360, 260);
  const struct {
    TMEditStyle style;
    const char *text;
  } rows[] = {{mesEdit, "Tekst"},       {mesButton, "Wybierz..."}, {mesUpDown, "12"},
              {mesDrop, "średnio"},     {mesCalendar, "2026-12-12"}, {mesRightCheck, "1"},
              {mesLeftCheck, "0"}};
  std::vector<TMEditor *> editors;
  int y = 8;
  for (const auto &r : rows) {
    TMEditor *e = Make<TMEditor>(200);
    e->SetTop(y);
    e->SetEditStyle(r.style);
    e->SetText(r.text);
    e->OnGetCheckState = [](TObject *, int, int, bool &, bool &en) { en = true; };
    TStringList l;
    for (const char *s : {"mało", "średnio", "dużo"}) l.Add(s);
    e->SetDropList(&l);
    editors.push_back(e);
    y += e->Height() + 6;
  }
  // The fourth editor has the drop style; focusing it opens its in-place edit before the form is
  // grabbed to a PNG.
  editors[3]->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(&Form, "Qeledit_styles.png"));
  TMInplaceEdit *ie = Inplace(editors[3]);
  ASSERT_NE(ie, nullptr);
  // The in-place button's rectangle is as wide as the ButtonWidth field says.
  EXPECT_EQ(ie->ButtonRect().Width(), ie->ButtonWidth);
}

}  // namespace
