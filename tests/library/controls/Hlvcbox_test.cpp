// The forms' combo box: choosing by text, the arrow keys with the list
// closed, the close-up event after the list closed, grayed items, the widened
// list and the long-text hint.
#include "library/controls/Hlvcbox.h"

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

// Each test gets a 400x200 form showing a focused 120x21 combo; Application->OnException is
// cleared so no handler set by another test is left in place.
struct Combo : ::testing::Test {
  TForm Form{nullptr};
  THLVComboBox *C = nullptr;
  void SetUp() override
  {
    Application->OnException = nullptr;
    Form.SetBounds(0, 0, 400, 200);
    C = new THLVComboBox(&Form);
    C->SetParent(&Form);
    C->SetBounds(10, 10, 120, 21);
    Form.Show();
    C->SetFocus();
    Application->ProcessMessages();
  }
  // Replaces all items with the given texts.
  void Fill(std::initializer_list<const char *> items)
  {
    C->Items()->Clear();
    for (const char *s : items) C->Items()->Add(s);
  }
};

TEST_F(Combo, ChoosingByTextExactlyThenTrimmedIgnoringCase)
{
  Fill({"ab", "AB", " Ab "});
  EXPECT_EQ(C->GetHLVText(), "");  // nothing chosen yet
  // An exact match wins ("AB" gives 1, " Ab " gives 2). Otherwise the first item equal after
  // trimming and ignoring case is chosen ("ab " and "aB" give 0), and an unknown text like "xyz"
  // keeps the previous index.
  struct Case {
    const char *text;
    int index;
  } cases[] = {{"AB", 1}, {"ab ", 0}, {" Ab ", 2}, {"xyz", 2}, {"aB", 0}};
  for (const Case &c : cases) {
    C->SetHLVText(c.text);
    EXPECT_EQ(C->ItemIndex(), c.index) << c.text;
  }
  // GetHLVText returns the chosen item's text, not the text that was set, so after "aB" it is
  // "ab"; with no item chosen it is empty.
  EXPECT_EQ(C->GetHLVText(), "ab");
  Fill({"tak", "nie"});
  C->SetHLVText("NIE");
  EXPECT_EQ(C->GetHLVText(), "nie");
  C->SetItemIndex(-1);
  EXPECT_EQ(C->GetHLVText(), "");
}

// While the list is closed, the down arrow does not move the selection; right opens the list and
// left closes it. ProcessKeyDown returns true for VK_UP and false for 0 and for other keys.
TEST_F(Combo, ArrowsLeaveTheSelectionWhileClosedAndSideArrowsOpenAndClose)
{
  Fill({"jeden", "dwa", "trzy"});
  C->SetItemIndex(0);
  SendKey(C, VK_DOWN);
  EXPECT_EQ(C->ItemIndex(), 0);
  EXPECT_TRUE(C->GetDlgCode() & DLGC_WANTARROWS);
  SendKey(C, VK_RIGHT);
  EXPECT_TRUE(C->DroppedDown());
  SendKey(C, VK_LEFT);
  EXPECT_FALSE(C->DroppedDown());
  WORD k = VK_UP;
  EXPECT_TRUE(C->ProcessKeyDown(k, TShiftState()));
  WORD none = 0;
  EXPECT_FALSE(C->ProcessKeyDown(none, TShiftState()));
  WORD other = VK_F5;
  EXPECT_FALSE(C->ProcessKeyDown(other, TShiftState()));
}

TEST_F(Combo, CloseUpFiresOnceAfterTheListClosed)
{
  Fill({"jeden", "dwa"});
  int closeUps = 0;
  bool wasOpen = true;
  C->OnCloseUp = [&](TObject *) {
    ++closeUps;
    wasOpen = C->DroppedDown();
  };
  // OnCloseUp arrives only once messages are processed after closing, and by then DroppedDown is
  // already false.
  C->SetDroppedDown(true);
  C->SetDroppedDown(false);
  EXPECT_EQ(closeUps, 0);  // not yet: it follows the close-up's own handling
  Application->ProcessMessages();
  EXPECT_EQ(closeUps, 1);
  EXPECT_FALSE(wasOpen);
}

TEST_F(Combo, FaceShowsTheChosenItemDrawnByItselfOrAsAFixedList)
{
  Fill({"Baza główna", "Baza testowa"});
  for (TComboBoxStyle style : {csOwnerDrawFixed, csDropDownList}) {
    SCOPED_TRACE(style == csOwnerDrawFixed ? "own drawing" : "fixed list");
    C->SetStyle(style);
    C->SetItemIndex(1);
    Application->ProcessMessages();
    // The item's text inks many columns of the face's field.
    TBitmap face;
    GrabToBitmap(C, &face);
    // Scans from x = 4 to 26 pixels before the right edge, so the button is left out. A column
    // counts as inked if any pixel differs from the one at the right limit in the same row.
    const int right = C->Width() - 26;
    int inked = 0;
    for (int x = 4; x < right; ++x)
      for (int y = 5; y < C->Height() - 5; ++y)
        if (face.Canvas()->Pixels(x, y) != face.Canvas()->Pixels(right, y)) {
          ++inked;
          break;
        }
    EXPECT_GT(inked, 20);
    // A face the combo draws itself is its own; a fixed list's reads back.
    EXPECT_EQ(ShownFaceText(C), style == csDropDownList ? "Baza testowa" : "");
  }
  EXPECT_TRUE(GrabToPng(&Form, "Hlvcbox_drop_down_list.png"));
}

TEST_F(Combo, GrayedItemsAreOnlyALookAndAFailingHandlerDrawsNormally)
{
  Fill({"aktywny", "usunięty"});
  // The handler marks item 0 grayed and throws for item 1.
  C->OnIsItemGrayed = [](THLVComboBox *, int i, bool &g) {
    if (i == 1) throw Exception("błąd");
    g = true;
  };
  C->Canvas()->Font()->SetColor(clWindowText);
  C->DrawItem(0, TRect(0, 0, 100, 16), 0);
  // Graying only switches the font to clGrayText; DrawItem swallows the handler's exception, draws
  // in the normal colour, and the grayed item can still be chosen.
  EXPECT_EQ(C->Canvas()->Font()->Color(), clGrayText);
  C->Canvas()->Font()->SetColor(clWindowText);
  EXPECT_NO_THROW(C->DrawItem(1, TRect(0, 16, 100, 32), 0));
  EXPECT_EQ(C->Canvas()->Font()->Color(), clWindowText);
  C->SetItemIndex(0);  // still selectable
  EXPECT_EQ(C->GetHLVText(), "aktywny");
}

TEST_F(Combo, WidenedListCountsAScrollBarOnlyWhenItemsExceedTheRows)
{
  C->ShowLongTextAsHint = true;
  const std::string longText = "Bardzo długi tekst pozycji listy, szerszy niż pole";
  // The widened width is the longest text plus 8, plus a scroll bar's width only when the items
  // outnumber DropDownCount, and never less than the 120-pixel combo. Closing the list sets it
  // back to 0, and without ShowLongTextAsHint there is no widening.
  for (int n : {5, 20}) {
    C->Items()->Clear();
    for (int i = 0; i < n; ++i) C->Items()->Add(i == 3 ? longText : "krótki");
    // The canvas must use the control's font so TextWidth measures the text as the list draws it.
    C->Canvas()->Font()->Assign(C->Font());
    const int text = C->Canvas()->TextWidth(longText);
    C->HLVAdjustDropDown();
    const int extra = 8 + (n > C->DropDownCount() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    EXPECT_EQ(C->DroppedWidth(), std::max(120, text + extra)) << n;
    C->HLVAdjustCloseUp();
    EXPECT_EQ(C->DroppedWidth(), 0);
  }
  C->ShowLongTextAsHint = false;
  C->HLVAdjustDropDown();
  EXPECT_EQ(C->DroppedWidth(), 0);
}

TEST_F(Combo, LongSelectedTextShowsAsAHintUntilThePointerLeavesTheText)
{
  Fill({"krótki", "Bardzo długi tekst, który się nie mieści"});
  C->SetItemIndex(1);
  C->ShowLongTextAsHint = true;
  C->SetHint("stara");
  // Over a selected text that does not fit, the hint becomes that text, ShowHint turns on and
  // HintHidePause goes to 60000. Leaving the text restores the earlier hint, ShowHint and pause.
  Application->HintHidePause = 2500;
  SendMouseMove(C, 20, 8);
  ASSERT_TRUE(C->LongTextHintActive());
  EXPECT_EQ(C->Hint(), "Bardzo długi tekst, który się nie mieści");
  EXPECT_TRUE(C->ShowHint());
  EXPECT_EQ(Application->HintHidePause, 60000);
  SendMouseMove(C, C->ClientWidth() - 3, 8);  // onto the drop-down button
  EXPECT_FALSE(C->LongTextHintActive());
  EXPECT_EQ(C->Hint(), "stara");
  EXPECT_FALSE(C->ShowHint());
  EXPECT_EQ(Application->HintHidePause, 2500);
  C->SetItemIndex(0);  // a short text shows no hint
  SendMouseMove(C, 20, 8);
  EXPECT_FALSE(C->LongTextHintActive());
}

}  // namespace
