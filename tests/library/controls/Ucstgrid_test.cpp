// The custom grid: the editing rules, the write-back of edited text, the
// header binding, the key and mouse tables of each style, multi-row selection
// and the painting rules, checked on the grid's own offscreen surface.
#include "library/controls/Ucstgrid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "library/controls/Mwallpap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclTest.h"

namespace {

// Fixture that builds a shown form holding a 3 x 40 grid. Its text, edit style, accepted text,
// after-edit and navigation events are served by the members below, so each case seeds Texts and
// Styles and then reads Accepted, AfterEdits and Navigations.
struct Grid : ::testing::Test {
  TForm Form{nullptr};
  TMCustomGrid *G = nullptr;
  // Keyed by (column, row); a cell absent from the map reads as an empty string.
  std::map<std::pair<int, int>, std::string> Texts;
  // A cell absent from the map reports mesEdit, and the handler always allows editing, so the
  // grid's own rules decide what is finally allowed.
  std::map<std::pair<int, int>, TMEditStyle> Styles;
  // One entry per delivered value, formatted "column,row=value/index"; a typed edit arrives with
  // index -1, a drop choice with its item index.
  std::vector<std::string> Accepted;
  std::vector<TMGridNavigation> Navigations;
  int AfterEdits = 0;

  void SetUp() override
  {
    // Each case starts with no application exception handler and an empty list of recorded message
    // boxes.
    Application->OnException = nullptr;
    Application->MessageBoxes.clear();
    Form.SetBounds(0, 0, 500, 400);
    G = new TMCustomGrid(&Form);
    G->SetParent(&Form);
    G->SetBounds(0, 0, 317, 217);  // client 300 x 200 beside the scroll bars
    G->SetCols(3);
    G->SetRows(40);
    // Three 60-pixel columns cover x 0..179 of the 300-pixel client, leaving an empty area on the
    // right that the painting cases probe at x = 250.
    for (int c = 0; c < 3; ++c) G->SetColWidths(c, 60);
    G->OnGetText = [this](TObject *, int c, int r, std::string &t) {
      auto it = Texts.find({c, r});
      t = it != Texts.end() ? it->second : "";
    };
    G->OnGetEditStyle = [this](TObject *, int c, int r, TMEditStyle &s, bool &a) {
      auto it = Styles.find({c, r});
      s = it != Styles.end() ? it->second : mesEdit;
      a = true;
    };
    G->OnAcceptText = [this](TObject *, int c, int r, const std::string &v, int i) {
      Accepted.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v + "/" + std::to_string(i));
      // Writing the value back means a later OnGetText, and so the editor, sees the accepted text.
      Texts[{c, r}] = v;
    };
    G->OnAfterEdit = [this](TObject *) { ++AfterEdits; };
    // Only the kind of move is recorded; the target and flag out-parameters are left alone, so the
    // grid's own move goes ahead unchanged.
    G->OnNavigation = [this](TObject *, TMGridNavigation n, int &, int &, int &, int &, bool &, bool &) {
      Navigations.push_back(n);
    };
    // Showing, focusing and processing messages makes the grid the active control; some paint
    // results depend on that.
    Form.Show();
    G->SetFocus();
    Application->ProcessMessages();
    // Any navigation caused by the set-up itself is discarded so each case counts only its own
    // moves.
    Navigations.clear();
  }
  // The shift argument is a mask of ss flags, for example ssCtrl | ssShift.
  void Key(WORD key, unsigned shift = 0) { SendKey(G, key, TShiftState(shift)); }
  void Cell(int c, int r)
  {
    // The column is set before the row; Current() reads both back in the same (column, row) order
    // the maps use.
    G->SetSelCol(c);
    G->SetSelRow(r);
  }
  std::pair<int, int> Current() const { return {G->SelCol(), G->SelRow()}; }
  // A set is used so the comparison ignores the order in which the grid reports its chosen rows.
  std::set<int> Chosen()
  {
    std::set<int> rows;
    for (int i = 0; i < G->GetMultiSelectedRowCount(); ++i) rows.insert(G->GetMultiSelectedRows(i));
    return rows;
  }
  // Middle of a cell's text area, in client coordinates.
  TPoint Mid(int c, int r)
  {
    TRect rc = G->CellRect(c, r);
    // Twenty pixels in from the left keeps the point inside a 60-pixel column and clear of the
    // vertical line at its right edge.
    return TPoint(rc.Left + 20, rc.Top + rc.Height() / 2);
  }
  void Click(int c, int r, unsigned shift = 0)
  {
    // A press and release at one point without ssDouble, so the grid sees a single click.
    TPoint p = Mid(c, r);
    G->MouseDown(mbLeft, TShiftState(shift), p.X, p.Y);
    G->MouseUp(mbLeft, TShiftState(shift), p.X, p.Y);
  }
};

// ------------------------------------------------------------------ rules

TEST_F(Grid, EditStyleRules)
{
  // Each case gives the style the handler declares, the grid mode and read-only flag, and the
  // style and allow flag the grid must report for them.
  struct Case {
    TMEditStyle declared;
    TMGridMode mode;
    bool readOnly;
    TMEditStyle style;
    bool allow;
  } cases[] = {
      {mesStatic, mgmNormal, false, mesStatic, false},
      {mesEdit, mgmNormal, false, mesEdit, true},
      {mesDrop, mgmPreferEdit, false, mesDrop, true},
      {mesDrop, mgmStatic, false, mesStatic, false},
      {mesButton, mgmNormal, true, mesEdit, false},  // read-only: a plain edit that takes nothing
      {mesCalendar, mgmStatic, true, mesStatic, false},
      {mesRightCheck, mgmStatic, false, mesRightCheck, false},
      {mesLeftCheck, mgmNormal, false, mesLeftCheck, true},
      {mesLeftCheck, mgmNormal, true, mesLeftCheck, true},
  };
  // All cases reuse cell (1,1), so mode and read-only are set again every time; the table shows
  // that read-only turns a button into a non-editable plain edit but leaves a left check box
  // toggleable.
  for (const Case &c : cases) {
    Styles[{1, 1}] = c.declared;
    G->SetMode(c.mode);
    G->SetReadOnly(c.readOnly);
    TMEditStyle style;
    bool allow;
    G->GetEditStyle(1, 1, style, allow);
    EXPECT_EQ(style, c.style) << int(c.declared) << " " << int(c.mode) << " " << c.readOnly;
    EXPECT_EQ(allow, c.allow) << int(c.declared) << " " << int(c.mode) << " " << c.readOnly;
  }
  TMEditStyle style;
  bool allow;
  // Column 3 is one past the last of the three columns.
  G->GetEditStyle(3, 0, style, allow);  // outside the grid: the defaults
  EXPECT_EQ(style, mesStatic);
  EXPECT_FALSE(allow);
}

TEST_F(Grid, CheckStateRules)
{
  bool declared = true;
  // The handler always reports checked; only the enabled flag follows the local switch.
  G->OnGetCheckState = [&](TObject *, int, int, bool &checked, bool &enabled) {
    checked = true;
    enabled = declared;
  };
  bool checked, enabled, grayed;
  G->GetCheckState(0, 0, checked, enabled, grayed);
  EXPECT_TRUE(checked && enabled && !grayed);
  declared = false;
  // A disabled check is reported grayed: grayed tracks !enabled when only the plain handler is
  // set.
  G->GetCheckState(0, 0, checked, enabled, grayed);
  EXPECT_TRUE(checked && !enabled && grayed);
  declared = true;
  G->SetReadOnly(true);  // disabled and drawn grayed
  G->GetCheckState(0, 0, checked, enabled, grayed);
  EXPECT_TRUE(!enabled && grayed);
  // With the extended handler installed, grayed comes from it (false here), while read-only still
  // forces enabled to false.
  G->OnGetCheckStateEx = [](TObject *, int, int, bool &, bool &enabled, bool &grayed) {
    enabled = true;  // read-only wins over the handler
    grayed = false;
  };
  G->GetCheckState(0, 0, checked, enabled, grayed);
  EXPECT_TRUE(!enabled && !grayed);
}

TEST_F(Grid, CountsAndLimits)
{
  // Zero rows leaves one platform row and no selected row, and a later SetSelRow(3) is ignored.
  G->SetRows(0);
  EXPECT_EQ(G->RowCount(), 1);  // the platform grid keeps one row
  EXPECT_EQ(G->SelRow(), -1);
  G->SetSelRow(3);
  EXPECT_EQ(G->SelRow(), -1);
  // A negative column count is clamped to 0, which also clears the selected column.
  G->SetCols(-2);
  EXPECT_EQ(G->Cols(), 0);
  EXPECT_EQ(G->SelCol(), -1);
  // Lines per row are held to 1..10, the grid line size to 0..3, and the check box width to at
  // most 1000.
  G->SetLinesPerRow(0);
  EXPECT_EQ(G->LinesPerRow(), 1);
  G->SetLinesPerRow(11);
  EXPECT_EQ(G->LinesPerRow(), 10);
  G->SetGridLineSize(-1);
  EXPECT_EQ(G->GridLineSize(), 0);
  G->SetGridLineSize(5);
  EXPECT_EQ(G->GridLineSize(), 3);
  G->SetCheckboxWidth(2000);
  EXPECT_EQ(G->CheckboxWidth(), 1000);

  // The row height follows the font: "Wg" + 3 per line, + the line size.
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(G->Font());
  // One line is the height of "Wg" plus 3; for a font whose TextHeight is 13 that is 16.
  const int line = probe.Canvas()->TextHeight("Wg") + 3;
  // Ten lines plus the 3-pixel line size set just above: 16-pixel lines give 163.
  EXPECT_EQ(G->RowHeight(), 10 * line + 3);
  G->SetLinesPerRow(2);
  G->SetShowHorizontalLine(false);
  // Without the horizontal line nothing is added: two 16-pixel lines give 32.
  EXPECT_EQ(G->RowHeight(), 2 * line);
  // An explicit height turns automatic height off, so the later change to one line per row leaves
  // it at 40.
  G->SetRowHeight(40);
  EXPECT_FALSE(G->AutoRowHeight());
  G->SetLinesPerRow(1);
  EXPECT_EQ(G->RowHeight(), 40);
}

TEST_F(Grid, SelectionEventSeesTheCellAboutToBecomeCurrent)
{
  std::vector<std::pair<int, int>> seen;
  // The handler reads SelCol and SelRow while the event runs, so it records the cell being
  // entered, not the one being left.
  G->OnSelectCell = [&](TObject *) { seen.push_back({G->SelCol(), G->SelRow()}); };
  Key(VK_DOWN);
  Key(VK_RIGHT);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  EXPECT_EQ(G->Row(), 1);
  EXPECT_EQ(G->Col(), 1);
}

// ------------------------------------------------------------- write-back

TEST_F(Grid, EditedTextIsDeliveredOnceAndOnlyWhenChanged)
{
  Texts[{0, 0}] = "abc";
  // F2 opens the in-place editor on the current cell (0,0), filled with that cell's text.
  Key(VK_F2);
  ASSERT_TRUE(G->EditorMode());
  ASSERT_NE(G->InplaceEditor(), nullptr);
  EXPECT_EQ(G->InplaceEditor()->Text(), "abc");
  // Closing without moving compares the editor text with the cell text; "abc" matches, so neither
  // event fires.
  G->HideEditorNoMove();  // the same text again: nothing delivered
  EXPECT_TRUE(Accepted.empty());
  EXPECT_EQ(AfterEdits, 0);

  Key(VK_F2);
  G->InplaceEditor()->SetText("abd");
  // The editor's unsaved text is what CurrentEditorText reports for the current cell.
  EXPECT_EQ(G->CurrentEditorText(0, 0), "abd");
  G->CancelEditor();  // a cancelled edit is never delivered
  EXPECT_FALSE(G->EditorMode());
  EXPECT_TRUE(Accepted.empty());

  Key(VK_F2);
  G->InplaceEditor()->SetText("xyz");
  // This close delivers the text and then moves one cell to the right.
  G->HideEditorGoForward();
  // Index -1 marks a typed value rather than a drop choice.
  EXPECT_EQ(Accepted, std::vector<std::string>{"0,0=xyz/-1"});
  EXPECT_EQ(AfterEdits, 1);
  EXPECT_EQ(Current(), (std::pair<int, int>{1, 0}));  // and on to the next cell
}

TEST_F(Grid, RefusedValueComesOutAfterTheGridIsSettledAgain)
{
  // This handler replaces the fixture's, so the refused value is never written back to Texts.
  G->OnAcceptText = [this](TObject *, int, int, const std::string &v, int) {
    Accepted.push_back(v);
    if (v == "zła") throw Exception("Wartość odrzucona");
  };
  Key(VK_F2);
  G->InplaceEditor()->SetText("zła");
  Navigations.clear();
  // The exception from OnAcceptText leaves HideEditorNoMove.
  EXPECT_THROW(G->HideEditorNoMove(), Exception);
  ASSERT_FALSE(Navigations.empty());
  // Before the exception escapes, the grid has already run a mgnNone navigation to settle itself.
  EXPECT_EQ(Navigations.front(), mgnNone);
  Key(VK_F2);  // the next edit is delivered: the guard was cleared
  G->InplaceEditor()->SetText("dobra");
  G->HideEditorNoMove();
  EXPECT_EQ(Accepted, (std::vector<std::string>{"zła", "dobra"}));
}

TEST_F(Grid, ButtonsChecksAndDropChoices)
{
  Styles[{0, 0}] = mesButton;
  bool press = true;
  // The handler's down flag becomes the result of EditButtonClick.
  G->OnButtonClick = [&](TObject *, int, int, bool &down) { down = press; };
  EXPECT_TRUE(G->EditButtonClick(0, false));  // the editor then moves on
  press = false;
  EXPECT_FALSE(G->EditButtonClick(0, false));
  Styles[{0, 0}] = mesDrop;
  // On a drop cell a choice is delivered with its index; an index of -1 delivers nothing.
  G->DropSelect(2, "trzeci");
  G->DropSelect(-1, "nic");
  EXPECT_EQ(Accepted, std::vector<std::string>{"0,0=trzeci/2"});
  Styles[{0, 0}] = mesEdit;
  // The cell is now a plain edit, so this drop choice is not delivered.
  G->DropSelect(1, "drugi");
  EXPECT_EQ(Accepted.size(), 1u);
  // Three after-edit notifications arrive although only one value was accepted, so the button
  // clicks and drop choices count as well.
  EXPECT_EQ(AfterEdits, 3);
}

// ----------------------------------------------------------------- header

class THeaderOnly : public TMCustomHeader
{
public:
  explicit THeaderOnly(TComponent *owner) : TMCustomHeader(owner) {}

protected:
  int GetBeginPos() override { return 0; }
  int GetFullSize() override { return Width(); }
  void RedrawSection(int) override {}
};

TEST_F(Grid, ColumnsFollowTheHeadersActiveSections)
{
  THeaderOnly header(&Form);
  header.SetParent(&Form);
  header.SetBounds(0, 0, 317, 20);
  // Sections of 80, 50 and 70 pixels; the grid takes its column count and widths from them.
  for (int size : {80, 50, 70}) header.Sections()->Add()->SetSize(size);
  header.Sections()->GetSections(1)->SetAlignment(maRightBottom);
  G->SetHeader(&header);
  Application->ProcessMessages();
  ASSERT_EQ(G->Cols(), 3);
  EXPECT_EQ(G->ColWidths(0), 80);
  EXPECT_EQ(G->ColWidths(1), 50);
  EXPECT_EQ(G->ColWidths(2), 300 - 130);  // the last stretches to the grid's client width
  EXPECT_TRUE(G->IsAdjustedToHeader());
  TMAlignment al = maLeftTop;
  // The alignment of column 1 comes from section 1 of the header, overriding the value passed in.
  G->DoGetAlignment(1, 0, al);
  EXPECT_EQ(al, maRightBottom);

  // Turning a section off posts an adjustment instead of applying it at once.
  header.Sections()->GetSections(1)->SetActive(false);
  EXPECT_EQ(G->Cols(), 3);  // after the posted adjustment
  Application->ProcessMessages();
  EXPECT_EQ(G->Cols(), 2);
  // The two remaining columns are 80 plus a last column stretched to 300 - 80 = 220.
  EXPECT_EQ(G->ColWidths(1), 300 - 80);
  G->SetHeader(nullptr);
  // Detaching the header removes the grid from the header's list of slave controls.
  EXPECT_EQ(header.SlaveControlCount(), 0);
}

// ------------------------------------------------------------------- keys

TEST_F(Grid, StaticRowGridScrollsSidewaysAndMovesDownOnTab)
{
  // A static grid in row-select style has no current cell to edit, so left and right scroll the
  // columns.
  G->SetMode(mgmStatic);
  G->SetStyle(mgsRowSelect);
  // Not a tab stop, so Tab reaches the grid's own key handling.
  G->SetTabStop(false);
  // Eight 60-pixel columns are 480 pixels, more than the 300-pixel client, so there is room to
  // scroll sideways.
  G->SetCols(8);
  for (int c = 0; c < 8; ++c) G->SetColWidths(c, 60);
  Key(VK_RIGHT);
  EXPECT_EQ(G->LeftCol(), 1);
  EXPECT_EQ(Current(), (std::pair<int, int>{1, 0}));  // the column follows the left column
  Key(VK_LEFT);
  EXPECT_EQ(G->LeftCol(), 0);
  // In this style Tab and Enter both move one row down, staying in the first column.
  Key(VK_TAB);
  EXPECT_EQ(Current(), (std::pair<int, int>{0, 1}));
  Key(VK_RETURN);
  EXPECT_EQ(Current(), (std::pair<int, int>{0, 2}));
  // End and Home go to the last and first rows here, not to the last and first columns.
  Key(VK_END);
  EXPECT_EQ(G->SelRow(), 39);
  Key(VK_HOME);
  EXPECT_EQ(G->SelRow(), 0);
  EXPECT_FALSE(G->EditorMode());
}

TEST_F(Grid, KeyTableOfTheCellStyle)
{
  // Each case presses one key, with or without Ctrl, and names the single navigation it must
  // produce.
  struct Case {
    WORD key;
    unsigned shift;
    TMGridNavigation nav;
  } cases[] = {
      {VK_LEFT, 0, mgnLeft},         {VK_LEFT, ssCtrl, mgnPageLeft},   {VK_RIGHT, 0, mgnRight},
      {VK_RIGHT, ssCtrl, mgnPageRight}, {VK_UP, 0, mgnUp},            {VK_UP, ssCtrl, mgnScrollUp},
      {VK_DOWN, 0, mgnDown},         {VK_DOWN, ssCtrl, mgnScrollDown}, {VK_HOME, 0, mgnFirstCol},
      {VK_HOME, ssCtrl, mgnFirstCell}, {VK_END, 0, mgnLastCol},       {VK_END, ssCtrl, mgnLastCell},
      {VK_PRIOR, 0, mgnPageUp},      {VK_PRIOR, ssCtrl, mgnFirstRow},  {VK_NEXT, 0, mgnPageDown},
      {VK_NEXT, ssCtrl, mgnLastRow},
  };
  // The cases run one after another from wherever the previous key left the cell; only the kind of
  // navigation is checked.
  for (const Case &c : cases) {
    Navigations.clear();
    Key(c.key, c.shift);
    ASSERT_EQ(Navigations.size(), 1u) << c.key << " " << c.shift;
    EXPECT_EQ(Navigations[0], c.nav) << c.key << " " << c.shift;
  }
  Navigations.clear();
  Key(VK_DOWN, ssShift);  // no entry: nothing moves
  EXPECT_TRUE(Navigations.empty());
  // Tab belongs to the dialog while the grid is a tab stop.
  G->SetTabStop(false);
  // From the last column, Tab wraps to the first column of the next row, and Shift+Tab wraps back.
  Cell(2, 0);
  Navigations.clear();
  Key(VK_TAB);
  EXPECT_EQ(Navigations, std::vector<TMGridNavigation>{mgnNextCell});
  EXPECT_EQ(Current(), (std::pair<int, int>{0, 1}));
  Key(VK_TAB, ssShift);
  EXPECT_EQ(Current(), (std::pair<int, int>{2, 0}));
}

TEST_F(Grid, PagesAndBringingTheCellBackIntoView)
{
  // Whole rows that fit in the 200-pixel client height.
  const int perPage = 200 / G->RowHeight();
  Key(VK_NEXT);
  // Page Down lands on the last visible row, not a full page further on.
  EXPECT_EQ(G->SelRow(), G->TopRow() + G->VisibleRowCount() - 1);
  Key(VK_END, ssCtrl);
  EXPECT_EQ(Current(), (std::pair<int, int>{2, 39}));
  G->SetTopRow(0);  // the user scrolls away
  Key(VK_DOWN);  // at the last row: no move, but the cell comes back
  EXPECT_EQ(G->SelRow(), 39);
  // The top row is moved so that row 39 is within one page of it.
  EXPECT_GE(G->TopRow(), 39 - perPage);
  EXPECT_FALSE(G->CellRect(2, 39).IsEmpty());
}

TEST_F(Grid, MultiRowSelectionByKeys)
{
  G->SetStyle(mgsMultiRowSelect);
  Cell(0, 2);
  // Ctrl+Space toggles the current row in the chosen set and makes it the anchor.
  Key(VK_SPACE, ssCtrl);  // toggles row 2 and anchors there
  EXPECT_EQ(Chosen(), (std::set<int>{2}));
  EXPECT_EQ(G->MRAnchor(), 2);
  Key(VK_DOWN, ssCtrl);  // moves without choosing
  Key(VK_DOWN, ssCtrl);
  EXPECT_EQ(G->SelRow(), 4);
  EXPECT_EQ(Chosen(), (std::set<int>{2}));
  // Shift replaces the chosen set with the range from anchor 2 to the new row 5.
  Key(VK_DOWN, ssShift);
  EXPECT_EQ(Chosen(), (std::set<int>{2, 3, 4, 5}));
  Key(VK_DOWN);  // plain: only the new row, anchored
  EXPECT_EQ(Chosen(), (std::set<int>{6}));
  EXPECT_EQ(G->MRAnchor(), 6);
  // The last argument false keeps the earlier choice, so row 6 stays with rows 30..39.
  G->MultiSelectRange(30, 39, true, false);
  G->SetRows(33);  // vanished rows leave the set, the anchor stays inside
  EXPECT_EQ(Chosen(), (std::set<int>{6, 30, 31, 32}));
  G->MultiSelectRow(32, true, false);
  G->SetMRAnchor(32);
  // The anchor at 32 is clamped to the new last row 19, and rows 20 and above leave the set.
  G->SetRows(20);
  EXPECT_EQ(G->MRAnchor(), 19);
  EXPECT_EQ(Chosen(), (std::set<int>{6}));
  int events = 0;
  G->OnSelectCell = [&](TObject *) { ++events; };
  G->MultiSelectAll(true);
  EXPECT_EQ(G->GetMultiSelectedRowCount(), 20);
  EXPECT_EQ(events, 1);  // one event for the bulk change
}

TEST_F(Grid, KeyTableOfTheMultiRowStyle)
{
  G->SetStyle(mgsMultiRowSelect);
  struct Case {
    WORD key;
    unsigned shift;
    TMGridNavigation nav;
    std::set<int> chosen;
    int anchor;
  } cases[] = {
      {VK_DOWN, 0, mgnDown, {5}, 5},
      {VK_DOWN, ssCtrl, mgnDown, {4}, 2},
      {VK_DOWN, ssShift, mgnDown, {2, 3, 4, 5}, 2},
      {VK_UP, ssCtrl | ssShift, mgnUp, {2, 3}, 2},
      {VK_LEFT, ssShift, mgnLeft, {2, 3, 4}, 2},  // the column moved: the range applies
      {VK_LEFT, ssCtrl | ssShift, mgnPageLeft, {2, 3, 4}, 2},
      {VK_HOME, ssCtrl, mgnFirstCol, {4}, 2},
      {VK_HOME, ssCtrl | ssShift, mgnFirstCell, {0, 1, 2}, 2},
      {VK_PRIOR, ssShift, mgnPageUp, {0, 1, 2}, 2},
      {VK_NEXT, ssCtrl | ssShift, mgnLastRow, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                               21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                                               38, 39}, 2},
      {VK_END, 0, mgnLastCol, {4}, 4},
  };
  for (const Case &c : cases) {
    G->MultiSelectAll(false);
    Cell(1, 4);
    G->SetMRAnchor(2);
    G->MultiSelectRow(4, true, false);
    Navigations.clear();
    Key(c.key, c.shift);
    ASSERT_EQ(Navigations.size(), 1u) << c.key << " " << c.shift;
    EXPECT_EQ(Navigations[0], c.nav) << c.key << " " << c.shift;
    EXPECT_EQ(Chosen(), c.chosen) << c.key << " " << c.shift;
    EXPECT_EQ(G->MRAnchor(), c.anchor) << c.key << " " << c.shift;
  }
}

TEST_F(Grid, ClickOnAnotherCellDeliversTheEditorsText)
{
  Key(VK_F2);
  G->InplaceEditor()->SetText("wpisany");
  // Clicking another cell delivers the editor's text for the cell it was opened on, (0,0), and
  // then moves.
  Click(2, 3);
  EXPECT_EQ(Accepted, std::vector<std::string>{"0,0=wpisany/-1"});
  EXPECT_EQ(Current(), (std::pair<int, int>{2, 3}));
}

TEST_F(Grid, ChecksToggleFromTheKeyboardOnlyWhenEnabled)
{
  Styles[{0, 3}] = mesLeftCheck;
  // The handler reports the check state and whether it is enabled; both are switched between key
  // presses.
  bool enabled = false, state = false;
  std::vector<bool> clicks;
  G->OnGetCheckState = [&](TObject *, int, int, bool &checked, bool &en) {
    checked = state;
    en = enabled;
  };
  G->OnButtonClick = [&](TObject *, int, int, bool &down) { clicks.push_back(down); };
  G->SetMode(mgmStatic);  // no editor takes the key first
  Cell(0, 3);
  // Space on a disabled check produces no button click.
  Key(VK_SPACE);
  EXPECT_TRUE(clicks.empty());
  enabled = true;
  Key(VK_SPACE);
  state = true;
  Key(VK_RETURN, ssCtrl);
  // The down flag is the opposite of the current state: unchecked gives true, and once checked,
  // Ctrl+Enter gives false.
  EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
}

TEST_F(Grid, EnterMovesOnWhereNoEditorOpens)
{
  // A static cell in the last column: Enter moves to the first column of the next row.
  Styles[{2, 0}] = mesStatic;
  Cell(2, 0);
  Key(VK_RETURN);
  EXPECT_EQ(Current(), (std::pair<int, int>{0, 1}));
}

TEST_F(Grid, PreferEditReopensTheEditorAfterEsc)
{
  G->SetMode(mgmPreferEdit);
  // In prefer-edit mode, a navigation that stays put opens the editor.
  G->Navigate(mgnNone);
  ASSERT_TRUE(G->EditorMode());
  G->InplaceEditor()->SetText("porzucony");
  // Esc discards the typed text, and prefer-edit opens the editor again at once.
  Key(VK_ESCAPE);
  EXPECT_TRUE(Accepted.empty());
  EXPECT_TRUE(G->EditorMode());
  G->SetMode(mgmNormal);
  G->Navigate(mgnNone);  // staying leaves it open
  EXPECT_TRUE(G->EditorMode());
  G->Navigate(mgnDown);  // moving to another cell closes it in the normal mode
  EXPECT_FALSE(G->EditorMode());
  EXPECT_EQ(G->SelRow(), 1);
}

// ------------------------------------------------------------------ mouse

TEST_F(Grid, ClicksOnLinesAndCellsAndMultiSelection)
{
  TRect rc = G->CellRect(1, 2);
  // Column 1's last pixel is on its vertical grid line; a click there neither moves the cell nor
  // opens an editor.
  G->MouseDown(mbLeft, TShiftState(), rc.Right - 1, rc.Top + 3);  // the vertical line
  G->MouseUp(mbLeft, TShiftState(), rc.Right - 1, rc.Top + 3);
  EXPECT_EQ(Current(), (std::pair<int, int>{0, 0}));
  EXPECT_FALSE(G->EditorMode());
  std::vector<std::string> clicks;
  G->OnCellClick = [&](TObject *, int c, int r, int, int, TMouseButton, TShiftState s) {
    clicks.push_back(std::to_string(c) + "," + std::to_string(r) + (s.Contains(ssDouble) ? "d" : ""));
  };
  Click(1, 2);
  EXPECT_EQ(Current(), (std::pair<int, int>{1, 2}));
  EXPECT_EQ(clicks, std::vector<std::string>{"1,2"});
  Navigations.clear();
  TPoint p = Mid(0, 3);
  // The double click produces a plain click event, a second one carrying ssDouble, and finally a
  // mgnDblClick navigation.
  ClickControl(G, p.X, p.Y, mbLeft, true);  // the second press carries the double click
  EXPECT_EQ(clicks, (std::vector<std::string>{"1,2", "0,3", "0,3d"}));
  EXPECT_EQ(Navigations.back(), mgnDblClick);

  G->SetStyle(mgsMultiRowSelect);
  // A plain click chooses only row 4.
  Click(0, 4);
  Click(0, 6, ssCtrl);  // toggles one row and anchors it
  EXPECT_EQ(Chosen(), (std::set<int>{4, 6}));
  EXPECT_EQ(G->MRAnchor(), 6);
  // Ctrl+Shift adds the range from anchor 6 to row 8 and keeps row 4.
  Click(0, 8, ssCtrl | ssShift);  // adds a range without clearing
  EXPECT_EQ(Chosen(), (std::set<int>{4, 6, 7, 8}));
  // A second Ctrl click on row 6 removes it from the set.
  Click(0, 6, ssCtrl);
  EXPECT_EQ(Chosen(), (std::set<int>{4, 7, 8}));
  Click(0, 2, ssShift);  // only the range from the anchor
  EXPECT_EQ(Chosen(), (std::set<int>{2, 3, 4, 5, 6}));
}

struct TreeGrid : Grid {
  // Rows: 0 root (children), 1 child (children), 2 grandchild, 3 grandchild, 4 plain root.
  std::vector<int> Levels{0, 1, 2, 2, 0};
  std::set<int> Collapsed;
  void SetUp() override
  {
    Grid::SetUp();
    G->SetRows(5);
    // The level is read from Levels by row index, so the grid must not ask about a row at or past
    // Levels.size().
    G->OnGetTreeNodeState = [this](TObject *, int r, int &level, bool &children, bool &expanded) {
      level = Levels[size_t(r)];
      children = r < 2;
      expanded = !Collapsed.count(r);
    };
    // The collapsed set holds the row the grid passes; a collapse of every branch arrives as row
    // -1.
    G->OnExpandOrCollapseTreeBranch = [this](TObject *, int r, int &, bool expand) {
      if (expand)
        Collapsed.erase(r);
      else
        Collapsed.insert(r);
    };
  }
};

TEST_F(TreeGrid, ButtonsAndArrowsOfTreeRows)
{
  G->SetStyle(mgsRowSelect);
  Collapsed = {1};
  TRect rc = G->CellRect(0, 1);
  // Each tree column is 16 pixels wide; row 1 at level 1 has two, x 0..31, and 32 - 8 = 24 is the
  // middle of the second, where its button sits.
  const int button = rc.Left + 2 * 16 - 8;  // the last of the row's two tree columns
  G->MouseDown(mbLeft, TShiftState(), button, rc.Top + 5);
  TRect other = G->CellRect(0, 3);
  G->MouseUp(mbLeft, TShiftState(), button, other.Top + 5);  // released elsewhere: nothing
  EXPECT_TRUE(Collapsed.count(1));
  G->MouseDown(mbLeft, TShiftState(), button, rc.Top + 5);
  G->MouseUp(mbLeft, TShiftState(), button, rc.Top + 5);
  EXPECT_FALSE(Collapsed.count(1));
  EXPECT_EQ(G->SelRow(), 0);  // the tree button does not move the row

  Cell(0, 3);
  // Row 3 is at level 2; row 2 shares that level, so the move skips it and stops at row 1, level
  // 1.
  Key(VK_LEFT);  // to the nearest row above with a smaller level
  EXPECT_EQ(G->SelRow(), 1);
  Key(VK_LEFT);  // an expanded node collapses
  EXPECT_TRUE(Collapsed.count(1));
  // On a collapsed node, Right expands it; a second Right then enters its first child.
  Key(VK_RIGHT);
  EXPECT_FALSE(Collapsed.count(1));
  Key(VK_RIGHT);  // expanded: into its first child
  EXPECT_EQ(G->SelRow(), 2);
  Key(VK_SUBTRACT, ssShift);  // all branches
  // The all-branches collapse reaches the handler with row -1.
  EXPECT_EQ(Collapsed.count(-1), 1u);
}

// --------------------------------------------------------------- painting

struct Paint : Grid {
  // The grid colour as RGB, so it can be compared with pixels read from the canvas.
  TColor Bg() const { return ColorToRGB(G->Color()); }
  // Reads the grid's own offscreen canvas, where the last Repaint drew.
  TColor Px(int x, int y) { return G->Canvas()->Pixels(x, y); }
  // The leftmost and rightmost columns of row y within [x0, x1) that differ from bg.
  std::pair<int, int> Ink(int x0, int x1, int y0, int y1, TColor bg)
  {
    // Both results stay -1 when every pixel in the range equals bg.
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y)
        if (Px(x, y) != bg) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }
  // Where the ink of "W" lies when drawn at x = 0 in the grid's font.
  std::pair<int, int> Reference()
  {
    // A white bitmap with a transparent brush, so only the glyph's pixels differ from white; this
    // yields the glyph's side bearings for the grid's font.
    TBitmap b(60, 30);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 60, 30));
    b.Canvas()->Font()->Assign(G->Font());
    b.Canvas()->Brush()->SetStyle(bsClear);
    b.Canvas()->TextOut(0, 0, "W");
    int first = -1, last = -1;
    for (int x = 0; x < 60; ++x)
      for (int y = 0; y < 30; ++y)
        if (b.Canvas()->Pixels(x, y) != clWhite) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }
};

TEST_F(Paint, TextStartsAndEndsThreePixelsInside)
{
  G->SetShowVerticalLine(false);
  Texts[{1, 3}] = "W";
  Texts[{2, 3}] = "W";
  // Column 2 is right-aligned, the others left-aligned.
  G->OnGetAlignment = [](TObject *, int c, int, TMAlignment &al) { al = c == 2 ? maRightBottom : maLeftTop; };
  // The current cell is moved away so no highlight colours the probed cells.
  Cell(0, 0);
  G->Repaint();
  const auto ref = Reference();
  TRect a = G->CellRect(1, 3), b = G->CellRect(2, 3);
  // Bottom - 1 leaves out the horizontal grid line on the cell's last pixel row.
  const int y0 = a.Top, y1 = a.Bottom - 1;
  // Left-aligned text starts 3 pixels in, and its ink begins at the glyph's left bearing after
  // that.
  EXPECT_EQ(Ink(a.Left, a.Right, y0, y1, Bg()).first, a.Left + 3 + ref.first);
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(G->Font());
  const int width = probe.Canvas()->TextWidth("W");
  // Right-aligned text ends 3 pixels in, so it starts at Right - 3 - width, and its last ink is at
  // that start plus the glyph's last inked column.
  EXPECT_EQ(Ink(b.Left, b.Right, y0, y1, Bg()).second, b.Right - 3 - width + ref.second);
}

TEST_F(TreeGrid, TreeColumnsIndentTheFirstColumn)
{
  Texts[{0, 2}] = "W";
  // Row 4 gets level -1, which gives it no tree columns at all.
  Levels = {0, 1, 2, 2, -1};
  Texts[{0, 4}] = "W";
  // Every row gets a 5-pixel tab before the first column; it applies to both probed rows, so it
  // cancels in the comparison.
  G->OnGetFirstColTab = [](TObject *, int, int &fromLeft) { fromLeft = 5; };
  Cell(1, 0);
  G->Repaint();
  TRect tree = G->CellRect(0, 2), plain = G->CellRect(0, 4);
  auto Ink = [&](const TRect &rc) {
    for (int x = rc.Left; x < rc.Right; ++x)
      for (int y = rc.Top; y < rc.Bottom - 1; ++y)
        if (G->Canvas()->Pixels(x, y) != ColorToRGB(G->Color())) return x;
    return -1;
  };
  // Row 2 at level 2 has three 16-pixel tree columns, 48 pixels, that the plain row lacks.
  EXPECT_EQ(Ink(tree) - tree.Left, Ink(plain) - plain.Left + 48);
  // Only the last tree column of a node with children shows its triangle.
  TRect root = G->CellRect(0, 0);
  // Root row 0 has one tree column, at 5..21 after the tab, and its triangle puts ink there.
  EXPECT_NE(Ink(TRect(root.Left + 5, root.Top, root.Left + 21, root.Bottom)), -1);
}

TEST_F(Paint, PhantomCellHighlightedOnlyWhileActive)
{
  // With no rows, ShowEmptySelection paints a highlighted phantom cell while the grid is the
  // active control.
  G->SetRows(0);
  G->SetShowEmptySelection(true);
  G->Repaint();
  EXPECT_EQ(Px(5, 5), ColorToRGB(clHighlight));
  TEdit other(&Form);
  other.SetParent(&Form);
  other.SetBounds(0, 300, 100, 20);
  // Once another control has focus, the phantom cell is drawn in the background colour.
  other.SetFocus();
  G->Repaint();
  EXPECT_EQ(Px(5, 5), Bg());
}

TEST_F(Paint, HorizontalLinesOnlyRunThroughTheEmptyArea)
{
  Cell(0, 0);
  const int h = G->RowHeight();
  G->SetGridLineColor(clRed);
  G->Repaint();
  // x = 250 lies in the empty area right of the 180 pixels of columns; with both kinds of line on,
  // nothing is drawn there.
  EXPECT_EQ(Px(250, 3 * h - 1), Bg());  // both kinds: the empty area has no lines
  // x = 59 is the last pixel of column 0, its vertical line, in the chosen red.
  EXPECT_EQ(Px(59, 3 * h + 5), ColorToRGB(clRed));
  G->SetShowVerticalLine(false);
  G->Repaint();
  // With vertical lines off, the bottom pixel of row 2 at 3h - 1 runs across to the right edge,
  // one pixel thick.
  EXPECT_EQ(Px(250, 3 * h - 1), ColorToRGB(clRed));  // stripes to the right edge
  EXPECT_EQ(Px(250, 3 * h - 2), Bg());
  EXPECT_EQ(Px(59, 3 * h + 5), Bg());
}

// Grid subclass that asks for a border around each cell; the automatic row height is adjusted so
// the border's room is counted.
class TBorderedGrid : public TMCustomGrid
{
public:
  explicit TBorderedGrid(TComponent *owner) : TMCustomGrid(owner) { AutoAdjustRowHeight(); }
  bool DrawBorder() override { return true; }
};

TEST_F(Paint, BorderedCellsHaveASunkenFrame)
{
  auto *bordered = new TBorderedGrid(&Form);
  bordered->SetParent(&Form);
  bordered->SetBounds(0, 220, 317, 117);
  bordered->SetCols(2);
  bordered->SetRows(3);
  // The border adds 4 pixels to the row height.
  EXPECT_EQ(bordered->RowHeight(), G->RowHeight() + 4);
  bordered->Repaint();
  TRect cell = bordered->CellRect(1, 1);
  const TColor bg = ColorToRGB(bordered->Color());
  // At the cell's left edge the first two pixels are the sunken frame and the third is the
  // background.
  EXPECT_NE(bordered->Canvas()->Pixels(cell.Left, cell.Top + 5), bg);
  EXPECT_NE(bordered->Canvas()->Pixels(cell.Left + 1, cell.Top + 5), bg);
  EXPECT_EQ(bordered->Canvas()->Pixels(cell.Left + 2, cell.Top + 5), bg);
}

TEST_F(Paint, WallpaperScrollsWithTheContent)
{
  // A picture of 7 x 400 whose rows tell their own y.
  TBitmap picture(7, 400);
  // Row y of the picture is painted with green y % 256 and blue y / 256, so the Y helper below
  // reads back which picture row a pixel came from.
  for (int y = 0; y < 400; ++y) {
    picture.Canvas()->Pen()->SetColor(RGB(0, y % 256, y / 256));
    picture.Canvas()->MoveTo(0, y);
    picture.Canvas()->LineTo(7, y);
  }
  TMWallpaper paper(nullptr);
  paper.Picture()->SetGraphic(&picture);
  paper.SetTile(true);
  G->SetWallpaper(&paper);
  G->SetShowHorizontalLine(false);
  G->SetShowVerticalLine(false);
  // The current cell is put in column 2, away from the probed x = 3.
  Cell(2, 0);
  auto Y = [&](int x, int y) {
    TColor c = Px(x, y);
    return GetGValue(c) + 256 * GetBValue(c);
  };
  G->Repaint();
  // With the top row at 0, client row 5 shows picture row 5.
  EXPECT_EQ(Y(3, 5), 5);
  G->SetTopRow(2);
  G->Repaint();
  // After scrolling two rows the picture shifts by two row heights, so it moves with the content
  // rather than staying fixed.
  EXPECT_EQ(Y(3, 5), 5 + 2 * G->RowHeight());  // the picture moved with the rows
  G->SetWallpaper(nullptr);
  // Detaching the wallpaper removes the grid from its registrations.
  EXPECT_EQ(paper.RegisteredCount(), 0);
}

TEST_F(Paint, LeftCheckKeepsItsStripOnEveryLineBesideImages)
{
  TImageList images(nullptr);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  // One red 16 x 16 image, index 0, which the handler below gives to every cell.
  images.Add(&red, nullptr);
  G->SetImages(&images);
  G->SetLinesPerRow(2);
  G->SetCheckboxWidth(20);
  G->OnGetImages = [](TObject *, int, int &, int &, int &pic, int &, bool) { pic = 0; };
  // The second line of every row, index 1, is the edited line.
  G->OnGetEditedLine = [](TObject *, int, int, int &line) { line = 1; };
  Styles[{0, 4}] = mesLeftCheck;
  G->SetMode(mgmStatic);
  Cell(2, 0);
  G->Repaint();
  TRect rc = G->CellRect(0, 4);
  // The picture starts after the check strip + 1 on both lines alike.
  int first = -1;
  for (int x = rc.Left; x < rc.Right && first < 0; ++x)
    for (int y = rc.Top; y < rc.Bottom; ++y)
      if (Px(x, y) == clRed) {
        first = x;
        break;
      }
  // On both lines the picture starts one pixel past the 20-pixel check strip.
  EXPECT_EQ(first, rc.Left + 20 + 1);
  // Only the edited (second) line shows the check box.
  const int lineHeight = (G->RowHeight() - 1) / 2;
  // On the first line the check strip stays empty.
  EXPECT_EQ(Px(rc.Left + 10, rc.Top + 2), Bg());
  // The middle of the second line's strip holds the check box.
  EXPECT_NE(Px(rc.Left + 10, rc.Top + lineHeight + lineHeight / 2), Bg());
}

TEST_F(Paint, SelectionColoursPerStyle)
{
  // The current cell (1,2) is highlighted in the plain cell style while the grid is active.
  Cell(1, 2);
  G->Repaint();
  const TColor hl = ColorToRGB(clHighlight);
  TRect cell = G->CellRect(1, 2), left = G->CellRect(0, 2);
  EXPECT_EQ(Px(cell.Left + 30, cell.Top + 2), hl);  // active and current: highlighted
  EXPECT_EQ(Px(left.Left + 30, left.Top + 2), Bg());
  G->SetStyle(mgsRowSelect);
  G->Repaint();
  // Row-select highlights the whole current row, including column 0.
  EXPECT_EQ(Px(left.Left + 30, left.Top + 2), hl);
  G->SetStyle(mgsMultiRowSelect);
  // Rows 5 and 6 are chosen; current row 2, not chosen, goes back to the background colour.
  G->MultiSelectRange(5, 6, true, true);
  G->Repaint();
  EXPECT_EQ(Px(left.Left + 30, G->CellRect(0, 5).Top + 2), hl);
  EXPECT_EQ(Px(left.Left + 30, left.Top + 2), Bg());
  Texts[{0, 5}] = "W";
  G->BeginUpdate();  // cells are not painted during an update
  G->Repaint();
  // During the update neither the chosen row's highlight nor the text "W" in cell (0,5) is drawn.
  EXPECT_EQ(Px(left.Left + 30, G->CellRect(0, 5).Top + 2), Bg());
  EXPECT_EQ(Ink(left.Left, left.Right, G->CellRect(0, 5).Top, G->CellRect(0, 5).Bottom - 1, Bg()).first, -1);
  // The rows are unchosen while the update is still open; after EndUpdate row 5 shows its text on
  // a plain background.
  G->MultiSelectRange(5, 6, false, false);
  G->EndUpdate();
  G->Repaint();
  EXPECT_EQ(Px(left.Left + 30, G->CellRect(0, 5).Top + 2), Bg());
  EXPECT_NE(Ink(left.Left, left.Right, G->CellRect(0, 5).Top, G->CellRect(0, 5).Bottom - 1, Bg()).first, -1);
}

}  // namespace
