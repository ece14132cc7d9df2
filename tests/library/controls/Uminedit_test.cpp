// The grids' in-place editor: its drop list and calendar, buttons and checks,
// the keys that leave the cell, and the pop-ups' own typing and mouse rules,
// driven through a real grid on an offscreen form.
#include "library/controls/Uminedit.h"

#include <gtest/gtest.h>

#include <map>

#include "library/controls/Mctrlerr.h"
#include "library/controls/Ucstgrid.h"
#include "library/core/Qellist.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

struct Editor : ::testing::Test {
  TForm Form{nullptr};
  TMCustomGrid *G = nullptr;
  std::map<std::pair<int, int>, std::string> Texts;
  TMEditStyle Style = mesEdit;
  std::vector<std::string> List;
  std::vector<std::string> Delivered;
  std::vector<TMGridNavigation> Navigations;
  TMCalendarData Cal;
  bool CalSet = false;
  uint32_t Tick = 100000;
  int EditorChanges = 0;

  void SetUp() override
  {
    SetTickCountFunction([this] { return Tick; });
    SetSleepFunction([](uint32_t) {});
    Application->OnException = nullptr;
    Form.SetBounds(0, 0, 500, 400);
    G = new TMCustomGrid(&Form);
    G->SetParent(&Form);
    G->SetBounds(0, 0, 317, 217);
    G->SetCols(3);
    G->SetRows(20);
    for (int c = 0; c < 3; ++c) G->SetColWidths(c, 90);
    G->OnGetText = [this](TObject *, int c, int r, std::string &t) {
      auto it = Texts.find({c, r});
      t = it != Texts.end() ? it->second : "";
    };
    G->OnGetEditStyle = [this](TObject *, int, int, TMEditStyle &s, bool &a) {
      s = Style;
      a = true;
    };
    G->OnGetDropList = [this](TObject *, int, int, TStrings *s, int &) {
      for (auto &x : List) s->Add(x);
    };
    G->OnAcceptText = [this](TObject *, int c, int r, const std::string &v, int i) {
      Delivered.push_back(v + "/" + std::to_string(i));
      Texts[{c, r}] = v;
    };
    G->OnAcceptDateTime = [this](TObject *, int, int, double v) { Delivered.push_back(DateToStr(v)); };
    G->OnPrepareCalendar = [this](TObject *, int, int, TMCalendarData &d) {
      if (CalSet) d = Cal;
    };
    G->OnNavigation = [this](TObject *, TMGridNavigation n, int &, int &, int &, int &, bool &, bool &) {
      Navigations.push_back(n);
    };
    G->OnEditorChange = [this](TObject *) { ++EditorChanges; };
    Form.Show();
    G->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override
  {
    SetTickCountFunction(nullptr);
    SetSleepFunction(nullptr);
  }
  TMInplaceEdit *Open(int c = 0, int r = 0)
  {
    G->SetSelCol(c);
    G->SetSelRow(r);
    SendKey(G, VK_F2);
    auto *e = dynamic_cast<TMInplaceEdit *>(G->InplaceEditor());
    EXPECT_NE(e, nullptr);
    EXPECT_TRUE(G->EditorMode());
    Navigations.clear();
    return e;
  }
  // A point of the calendar that shows the day D of the month on show.
  static TPoint DayPoint(TMPopupCalendar *c, TDateTime d)
  {
    for (int y = 0; y < c->Height(); y += 2)
      for (int x = 0; x < c->Width(); x += 2) {
        TCalHitTestInfo h = c->HitTest(x, y);
        if (h.Hit == mchtCalendarDate && h.Date == d) return TPoint(x, y);
      }
    ADD_FAILURE() << "day not shown: " << DateToStr(d);
    return TPoint(-1, -1);
  }
};

TEST_F(Editor, GridCreatesTheLibrarysEditorAndTellsWhenItsPopupIsOpen)
{
  Style = mesDrop;
  List = {"jeden", "dwa"};
  TMInplaceEdit *e = Open();
  EXPECT_EQ(e->EditStyle(), mesDrop);
  EXPECT_FALSE(G->ExtendedEdition());
  SendKey(e, VK_DOWN, ssAlt);
  EXPECT_TRUE(e->DroppedDown());
  EXPECT_TRUE(G->ExtendedEdition());
  EXPECT_TRUE(e->PopupList()->Showing());
  SendKey(e, VK_DOWN, ssAlt);  // Alt+Down again closes without accepting
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_FALSE(G->ExtendedEdition());
  EXPECT_TRUE(Delivered.empty());
}

TEST_F(Editor, EmptyDropListIsFourPixelsHighAndEnterDeliversNothing)
{
  Style = mesDrop;
  TMInplaceEdit *e = Open();
  SendKey(e, VK_DOWN, ssAlt);
  ASSERT_TRUE(e->DroppedDown());
  EXPECT_EQ(e->PopupList()->Height(), 4);
  SendKey(e, VK_RETURN);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_TRUE(Delivered.empty());
}

TEST_F(Editor, DropListSelectsTheEditTextExactlyThenIgnoringCase)
{
  struct Case {
    std::vector<std::string> items;
    int selected;
  } cases[] = {
      {{"ABC", "abc"}, 1},
      {{"ABC"}, 0},
      {{"abd"}, -1},
  };
  Style = mesDrop;
  Texts[{0, 0}] = "abc";
  for (const Case &c : cases) {
    List = c.items;
    TMInplaceEdit *e = Open();
    e->DropDown();
    EXPECT_EQ(e->PopupList()->ItemIndex(), c.selected) << c.items.size();
    e->CloseUp(false);
    G->CancelEditor();
  }
}

TEST_F(Editor, ListTakesRowsFromTheGridAndEnterDeliversTheChoice)
{
  Style = mesDrop;
  List = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  Texts[{0, 0}] = "c";
  TMInplaceEdit *e = Open();
  e->DropDown();
  // Seven rows unless the grid says otherwise; a standard list's rows are
  // as high as its font's text, whatever item height was asked for.
  EXPECT_EQ(e->PopupList()->Height(), e->PopupList()->ItemHeight() * 7 + 4);
  SendKey(e, VK_DOWN);  // arrow keys work the list, not the edit
  EXPECT_EQ(e->PopupList()->ItemIndex(), 3);
  EXPECT_TRUE(Navigations.empty());
  SendKey(e, VK_RETURN);
  EXPECT_EQ(Delivered, std::vector<std::string>{"d/3"});
  EXPECT_EQ(e->Text(), "d");  // the editor shows the delivered value
}

TEST_F(Editor, DoubleClickOnTheTextCyclesFromTheLastItemToTheFirst)
{
  Style = mesDrop;
  List = {"pierwszy", "drugi", "ostatni"};
  Texts[{0, 0}] = "ostatni";
  TMInplaceEdit *e = Open();
  EXPECT_TRUE(e->MouseButtonClick(mbLeft, true, 10, 5));
  EXPECT_EQ(Delivered, std::vector<std::string>{"pierwszy/0"});
  EXPECT_FALSE(e->DroppedDown());
}

TEST_F(Editor, ListNearTheScreenBottomOpensAboveTheLine)
{
  Style = mesDrop;
  List = {"a", "b", "c"};
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  Form.SetBounds(0, screenH - 50, 500, 110);
  Application->ProcessMessages();
  TMInplaceEdit *e = Open(0, 0);
  e->DropDown();
  const TPoint top = e->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(e->PopupList()->Top(), top.Y - e->PopupList()->Height());
  e->CloseUp(false);
  Form.SetBounds(0, 0, 500, 400);
  e = Open(0, 0);
  e->DropDown();
  EXPECT_EQ(e->PopupList()->Top(), e->ClientToScreen(TPoint(0, 0)).Y + e->Height());
}

TEST_F(Editor, ListSearchByPrefixWithPauseAndLength)
{
  Style = mesDrop;
  List = {"Alfa", "kot", "Koza", "Kózka", "mak", "Mysz"};
  TMInplaceEdit *e = Open();
  e->DropDown();
  TMPopupListbox *l = e->PopupList();
  SendText(e, "ko");  // typed into the editor, searched in the open list
  EXPECT_EQ(l->ItemIndex(), 1);
  EXPECT_EQ(l->SearchText, "ko");
  EXPECT_EQ(e->Text(), "");  // nothing reached the edit
  SendText(e, "z");
  EXPECT_EQ(l->ItemIndex(), 2);
  Tick += 3000;
  SendText(e, "m");
  EXPECT_EQ(l->SearchText, "m");
  EXPECT_EQ(l->ItemIndex(), 4);
  SendText(e, std::string(40, 'y'));
  EXPECT_EQ(l->SearchText.size(), 32u);  // the 33rd character is not added
  SendKey(e, VK_BACK);
  SendText(e, "\b");
  EXPECT_EQ(l->SearchText, "");
  SendText(e, "\xF3");  // "ó": typed bytes above 127 search too
  EXPECT_EQ(l->SearchText, "\xF3");
}

TEST_F(Editor, ListMouseHoverSelectsAndReleaseAcceptsOrCancels)
{
  Style = mesDrop;
  List = {"a", "b", "c"};
  TMInplaceEdit *e = Open();
  e->DropDown();
  TMPopupListbox *l = e->PopupList();
  TRect r1 = l->ItemRect(1);
  SendMouseMove(l, r1.Left + 3, r1.Top + 3);
  EXPECT_EQ(l->ItemIndex(), 1);
  l->MouseUp(mbRight, TShiftState(), r1.Left + 3, r1.Top + 3);  // right click: closed, no change
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_TRUE(Delivered.empty());
  e->DropDown();
  TRect r2 = l->ItemRect(2);
  l->MouseUp(mbLeft, TShiftState(), r2.Left + 3, r2.Top + 3);
  EXPECT_EQ(Delivered, std::vector<std::string>{"c/2"});
}

TEST_F(Editor, CalendarLimitsAreReconciledBeforeItOpens)
{
  Style = mesCalendar;
  CalSet = true;
  Cal.MinDate = EncodeDate(2024, 5, 10);
  Cal.MaxDate = EncodeDate(2024, 5, 1);
  Cal.Date = EncodeDate(2024, 6, 1);
  Form.SetBounds(300, 0, 500, 400);
  TMInplaceEdit *e = Open();
  SendKey(e, VK_DOWN, ssCtrl);
  ASSERT_TRUE(e->DroppedDown());
  TMPopupCalendar *c = e->PopupCalendar();
  EXPECT_EQ(c->MinDate(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(c->MaxDate(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(c->Date(), EncodeDate(2024, 5, 1));
  // Right edges aligned with the editor's.
  EXPECT_EQ(c->Left() + c->Width(), e->ClientToScreen(TPoint(e->Width(), 0)).X);
  SendKey(e, VK_ESCAPE);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_TRUE(Delivered.empty());
  EXPECT_TRUE(G->EditorMode());  // Esc closed the calendar, not the editor
}

TEST_F(Editor, CalendarPointerStaysWithinTheLimits)
{
  Style = mesCalendar;
  CalSet = true;
  Cal.Date = EncodeDate(2024, 5, 14);
  Cal.MaxDate = EncodeDate(2024, 5, 14);  // "yesterday" of the 15th
  TMInplaceEdit *e = Open();
  e->DropDown();
  TMPopupCalendar *c = e->PopupCalendar();
  TPoint tomorrow = DayPoint(c, EncodeDate(2024, 5, 16));
  SendMouseMove(c, tomorrow.X, tomorrow.Y);
  EXPECT_EQ(c->Date(), EncodeDate(2024, 5, 14));  // the limit is highlighted
  EXPECT_FALSE(c->PointerDateValid);
  c->MouseUp(mbLeft, TShiftState(), tomorrow.X, tomorrow.Y);
  EXPECT_TRUE(e->DroppedDown());  // released beyond the limit: stays open
  TPoint yesterday = DayPoint(c, EncodeDate(2024, 5, 14));
  SendMouseMove(c, yesterday.X, yesterday.Y);
  EXPECT_TRUE(c->PointerDateValid);
  c->MouseUp(mbLeft, TShiftState(), yesterday.X, yesterday.Y);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(Delivered, std::vector<std::string>{DateToStr(EncodeDate(2024, 5, 14))});
}

TEST_F(Editor, CalendarDatesOutsideTheLimitsAreClampedOrRefused)
{
  Style = mesCalendar;
  TMInplaceEdit *e = Open();
  e->DropDown();
  TMPopupCalendar *c = e->PopupCalendar();
  c->SetMinDate(EncodeDate(2024, 1, 10));
  c->SetMaxDate(EncodeDate(2024, 1, 20));
  EXPECT_TRUE(c->MsgSetDateTime(EncodeDate(2024, 2, 1)));
  EXPECT_EQ(c->Date(), EncodeDate(2024, 1, 20));
  try {
    c->SetDate(EncodeDate(2024, 1, 21));
    ADD_FAILURE() << "no error past MaxDate";
  } catch (const EMCtrlsError &x) {
    EXPECT_EQ(x.Code, 502);
  }
  try {
    c->SetDate(EncodeDate(2024, 1, 9));
    ADD_FAILURE() << "no error before MinDate";
  } catch (const EMCtrlsError &x) {
    EXPECT_EQ(x.Code, 501);
  }
}

TEST_F(Editor, CalendarBoldDaysComeFromTheGrid)
{
  Style = mesCalendar;
  G->OnGetBoldDays = [](TObject *, int, int, int, int, TQelSetOfIntegers *s) {
    for (int d : {0, 1, 15, 32, 40}) s->Add(d);
  };
  TMInplaceEdit *e = Open();
  e->DropDown();
  struct Probe : TMPopupCalendar {
    using TMPopupCalendar::GetMonthBoldInfo;
  };
  unsigned mask = 0;
  static_cast<Probe *>(e->PopupCalendar())->GetMonthBoldInfo(2024, 3, mask);
  EXPECT_EQ(mask, (1u << 0) | (1u << 14));
}

TEST_F(Editor, CaretKeysLeaveTheCellOnlyAtItsEdges)
{
  Texts[{1, 1}] = "abcd";
  TMInplaceEdit *e = Open(1, 1);
  e->SetSelStart(2);
  SendKey(e, VK_LEFT);  // caret in the middle moves
  EXPECT_TRUE(Navigations.empty());
  EXPECT_EQ(e->SelStart(), 1);
  e->SetSelStart(0);
  SendKey(e, VK_LEFT);
  ASSERT_FALSE(Navigations.empty());
  EXPECT_EQ(Navigations[0], mgnLeft);
  TMInplaceEdit *e2 = Open(1, 1);
  e2->SetSelStart(2);
  SendKey(e2, VK_LEFT, ssCtrl);
  ASSERT_FALSE(Navigations.empty());
  EXPECT_EQ(Navigations[0], mgnLeft);
}

TEST_F(Editor, UpDownAndPagesMoveFromAnOpenEditorUnlessAPopupIsOpen)
{
  const std::pair<WORD, TMGridNavigation> keys[] = {
      {VK_UP, mgnUp}, {VK_DOWN, mgnDown}, {VK_PRIOR, mgnPageUp}, {VK_NEXT, mgnPageDown}};
  for (auto [key, nav] : keys) {
    TMInplaceEdit *e = Open(1, 5);
    SendKey(e, key);
    ASSERT_FALSE(Navigations.empty()) << key;
    EXPECT_EQ(Navigations[0], nav);
  }
  Style = mesDrop;
  List = {"a", "b"};
  TMInplaceEdit *e = Open(1, 5);
  e->DropDown();
  SendKey(e, VK_DOWN);
  EXPECT_TRUE(Navigations.empty());
  EXPECT_EQ(G->SelRow(), 5);
}

TEST_F(Editor, EveryKeyAndChangeReachesTheGrid)
{
  TMInplaceEdit *e = Open();
  EditorChanges = 0;
  SendText(e, "ab");
  EXPECT_GE(EditorChanges, 4);  // a key press and a text change each
  EXPECT_EQ(e->Text(), "ab");
}

TEST_F(Editor, SpaceTogglesACheckWithoutTyping)
{
  Style = mesRightCheck;
  bool checked = false;
  std::vector<bool> clicks;
  G->OnGetCheckState = [&](TObject *, int, int, bool &c, bool &en) {
    c = checked;
    en = true;
  };
  G->OnButtonClick = [&](TObject *, int, int, bool &down) {
    clicks.push_back(down);
    checked = down;
  };
  G->SetMode(mgmPreferEdit);
  G->SetSelCol(0);
  G->SetSelRow(0);
  G->ShowEditor();
  auto *e = dynamic_cast<TMInplaceEdit *>(G->InplaceEditor());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->Visible());
  SendKey(e, VK_SPACE);
  EXPECT_EQ(clicks, std::vector<bool>{true});
  EXPECT_TRUE(e->Checked());
  EXPECT_EQ(e->Text().find(' '), std::string::npos);
  SendKey(e, VK_SPACE);
  EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
  EXPECT_FALSE(e->Checked());
}

TEST_F(Editor, ButtonWhoseHandlerAnswersDownLeavesTheCell)
{
  Style = mesButton;
  int clicks = 0;
  G->OnButtonClick = [&](TObject *, int, int, bool &down) {
    ++clicks;
    down = true;
  };
  TMInplaceEdit *e = Open(0, 2);
  const TRect b = e->ButtonRect();
  EXPECT_EQ(b.Width(), e->ButtonWidth);
  EXPECT_EQ(b.Right, e->Width());
  e->MouseDown(mbLeft, TShiftState(ssLeft), b.Left + 2, b.Top + 2);
  EXPECT_TRUE(e->Pressed());
  e->MouseUp(mbLeft, TShiftState(), b.Left + 2, b.Top + 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(G->EditorMode());
  ASSERT_FALSE(Navigations.empty());
  EXPECT_EQ(Navigations.back(), mgnEditDone);
}

TEST_F(Editor, UpDownButtonTracksItsHalves)
{
  Style = mesUpDown;
  std::vector<bool> clicks;
  G->OnButtonClick = [&](TObject *, int, int, bool &down) { clicks.push_back(down); };
  TMInplaceEdit *e = Open();
  const TRect b = e->ButtonRect();
  const int mid = (b.Top + b.Bottom) / 2;
  e->MouseDown(mbLeft, TShiftState(ssLeft), b.Left + 2, b.Top + 1);
  EXPECT_FALSE(e->LowerHalf());
  e->MouseMove(TShiftState(ssLeft), b.Left - 20, mid + 1);  // off the button: released look, half kept
  EXPECT_FALSE(e->Pressed());
  EXPECT_FALSE(e->LowerHalf());
  e->MouseMove(TShiftState(ssLeft), b.Left + 2, mid + 1);
  EXPECT_TRUE(e->LowerHalf());
  e->MouseUp(mbLeft, TShiftState(), b.Left + 2, mid + 1);
  SendKey(e, VK_UP, ssAlt);
  EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
  EXPECT_FALSE(e->Tracking());
}

TEST_F(Editor, TextRectangleMakesRoomForTheButton)
{
  struct Case {
    TMEditStyle style;
    int left, rightInset;
  } cases[] = {{mesEdit, 3, 0}, {mesButton, 3, 1}, {mesCalendar, 3, 1}, {mesLeftCheck, 3, -1}};
  for (const Case &c : cases) {
    Style = c.style;
    TMInplaceEdit *e = Open();
    const TRect r = e->FormattingRect();
    const int bw = e->ButtonWidth;
    EXPECT_EQ(r.Left, c.rightInset < 0 ? 3 + bw : 3) << int(c.style);
    EXPECT_EQ(r.Right, e->Width() - 1 - 3 - (c.rightInset > 0 ? bw : 0)) << int(c.style);
    EXPECT_EQ(r.Top, 1);
    EXPECT_EQ(r.Bottom, e->Height() - 1);
    G->CancelEditor();
  }
}

}  // namespace
