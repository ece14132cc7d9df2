// The tool bar: icon names, button widths and the layout with scrolling
// arrows, the pointer's press/release rules, arrow repeat on a fake timer,
// right clicks, drag hooks, drop destinations and the greyed picture.
#include "library/controls/Mtoolbar.h"

#include <gtest/gtest.h>

#include "library/controls/Mctrlerr.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace {

// Fixture: a 250 x 40 bar on a 600 x 200 form. Every OnButtonClick is logged in Clicks by the
// icon's name, or as "sep" for a button with no icon. Tests call the mouse handlers directly with
// client coordinates.
struct ToolBar : ::testing::Test {
  TForm Form{nullptr};
  TMToolBar *T = nullptr;
  TImageList Images{nullptr};
  std::vector<std::string> Clicks;
  void SetUp() override
  {
    Application->OnException = nullptr;
    Form.SetBounds(0, 0, 600, 200);
    T = new TMToolBar(&Form);
    T->SetParent(&Form);
    T->SetAlign(alNone);
    T->SetBounds(0, 0, 250, 40);
    T->OnButtonClick = [this](TObject *, TMToolButton *b) {
      Clicks.push_back(b->Icon() ? b->Icon()->Name() : "sep");
    };
    Form.Show();
    Application->ProcessMessages();
  }
  // Makes an icon with the given name and title and binds a new button to it. Leaving the title
  // out gives the icon an empty title.
  TMToolButton *Add(const std::string &name, const std::string &title = "")
  {
    TMToolIcon *icon = T->Icons()->Add();
    icon->SetName(name);
    icon->SetTitle(title);
    TMToolButton *b = T->Buttons()->Add();
    b->SetIcon(icon);
    return b;
  }
  // Returns a client x 4 pixels inside button i's left edge, with the scroll offset taken off. The
  // 4 keeps the point clear of a button's first column, which the hit test gives to no button.
  int Mid(int i) { return T->Buttons()->GetButtons(i)->Left - T->ScrollOffset() + 4; }
  // Down presses the left button at y 10 with ssLeft held. Up releases with no modifiers unless a
  // shift state is passed.
  void Down(int x, int y = 10, unsigned shift = ssLeft) { T->MouseDown(mbLeft, TShiftState(shift), x, y); }
  void Up(int x, int y = 10, unsigned shift = 0) { T->MouseUp(mbLeft, TShiftState(shift), x, y); }
};

TEST_F(ToolBar, IconsGetTheFirstFreeDefaultName)
{
  EXPECT_EQ(T->Icons()->Add()->Name(), "Icon1");
  T->Icons()->Add()->SetName("icon2");
  // The taken "icon2" blocks Icon2 even though its case differs, so the third default name is
  // Icon3.
  EXPECT_EQ(T->Icons()->Add()->Name(), "Icon3");
}

TEST_F(ToolBar, RenamingAndNameRules)
{
  TMToolIcon *a = T->Icons()->Add();
  a->SetName("Save");
  // Only a title equal to the old name follows a rename. Icon b's title differs from its name, so
  // it stays.
  EXPECT_EQ(a->Title(), "Save");  // the title was the name: it follows
  TMToolIcon *b = T->Icons()->Add();
  b->SetTitle("Open file");
  b->SetName("Open");
  EXPECT_EQ(b->Title(), "Open file");
  struct Case {
    const char *name;
    int code;
  } cases[] = {{" 1a", 542}, {"a-b", 541}, {"SAVE", 543}};
  for (const Case &c : cases) {
    try {
      b->SetName(c.name);
      ADD_FAILURE() << c.name;
    } catch (const EMCtrlsError &e) {
      EXPECT_EQ(e.Code, c.code) << c.name;
    }
  }
  // None of the failed renames touched the name.
  EXPECT_EQ(b->Name(), "Open");
  b->SetName("");
  EXPECT_EQ(b->Name(), "");
  // Looking up an unknown name and asking for a button index the bar lacks both throw.
  EXPECT_THROW(T->IconByName("brak"), EMCtrlsError);
  EXPECT_THROW(T->Buttons()->GetButtons(3), EMCtrlsError);
}

TEST_F(ToolBar, ButtonWidthsFollowPicturesCaptionsAndLimits)
{
  Images.SetSize(16, 16);
  T->SetImages(&Images);
  TMToolButton *b = Add("A", "ab");
  // With a 16-pixel image and the short caption "ab", the button is 24 wide.
  EXPECT_EQ(b->Width, 24);
  b->Icon()->SetTitle(std::string(400, 'W'));
  // A 400-character title stops at 1004 instead of growing with the text.
  EXPECT_EQ(b->Width, 1004);
  T->Buttons()->Add();  // a separator
  EXPECT_EQ(T->Buttons()->GetButtons(1)->Width, 10);
  // The separator width is held between 10 and 1000: 5 becomes 10 and 5000 becomes 1000.
  T->SetSeparatorWidth(5);
  EXPECT_EQ(T->SeparatorWidth(), 10);
  T->SetSeparatorWidth(5000);
  EXPECT_EQ(T->SeparatorWidth(), 1000);
  // Setting a maximum below the minimum pulls the minimum down to match.
  T->SetMaxButtonWidth(15);
  EXPECT_EQ(T->MaxButtonWidth(), 15);
  EXPECT_EQ(T->MinButtonWidth(), 15);
  TBitmap bmp(1, 1);
  bmp.Canvas()->Font()->Assign(T->Font());
  // With captions on, the height is the image height plus one text line plus 5. Without captions
  // it is 16 + 4 = 20, and the bar itself takes that height.
  EXPECT_EQ(T->ComputeButtonHeight(), 16 + bmp.Canvas()->TextHeight("Wg") + 5);
  T->SetShowCaptions(false);
  EXPECT_EQ(T->ComputeButtonHeight(), 20);
  EXPECT_EQ(T->Height(), 20);  // the bar sizes itself
}

TEST_F(ToolBar, ARowTooLongScrollsByTheArrowsWithRepeat)
{
  Images.SetSize(16, 16);
  T->SetImages(&Images);
  T->SetShowCaptions(false);
  // With captions off, each button is 28 wide. A minimum of 26 makes each one 30, so the row is
  // 300 against the bar's 250, and it needs the arrows.
  for (int i = 0; i < 10; ++i) Add("B" + std::to_string(i));  // 10 x 28 = 280
  T->SetMinButtonWidth(26);  // 30 each: 300
  T->SetRightAlignedButtons(2);
  ASSERT_FALSE(T->AllButtonsFit());
  const int sbw = T->ScrollBtnWidth();
  EXPECT_EQ(sbw, std::max(10, GetSystemMetrics(SM_CYHSCROLL)));
  // Button 9 sits at 9 x 30 = 270, so the two right-aligned buttons stay in the plain row.
  EXPECT_EQ(T->Buttons()->GetButtons(9)->Left, 270);  // the right group is ignored when it does not fit
  // The arrows share one strip at the bar's right end: the upper part is forward and the lower
  // part is back.
  const int arrowX = T->ClientWidth() - sbw / 2;
  const int h = T->ClientHeight();
  EXPECT_EQ(T->TestButtonHit(arrowX, 2), tbForward);
  EXPECT_EQ(T->TestButtonHit(arrowX, h - 2), tbBack);
  Down(arrowX, 2);
  // A press on the forward arrow scrolls 15 pixels at once. Timer ticks then repeat the step.
  EXPECT_EQ(T->ScrollOffset(), 15);  // at once
  T->Perform(WM_TIMER, 1, 0);
  T->Perform(WM_TIMER, 1, 0);
  EXPECT_EQ(T->ScrollOffset(), 15);  // the first two ticks only count
  T->Perform(WM_TIMER, 1, 0);
  EXPECT_EQ(T->ScrollOffset(), 30);
  // While the pointer is off the arrow, ticks do nothing. Going back onto it resumes the repeat.
  T->MouseMove(TShiftState(ssLeft), 20, 10);  // off the arrow: paused
  T->Perform(WM_TIMER, 1, 0);
  EXPECT_EQ(T->ScrollOffset(), 30);
  T->MouseMove(TShiftState(ssLeft), arrowX, 2);
  for (int i = 0; i < 40; ++i) T->Perform(WM_TIMER, 1, 0);
  // The largest offset is the row's 300 plus the arrow strip, minus the bar's 250. Forty ticks
  // cannot go past it.
  EXPECT_EQ(T->ScrollOffset(), 300 + sbw - 250);  // stops at the end
  Up(arrowX, 2);
  EXPECT_TRUE(Clicks.empty());  // arrows act on press and repeat only
  Down(arrowX, h - 2);
  // The back arrow takes one 15-pixel step off that end position.
  EXPECT_EQ(T->ScrollOffset(), 300 + sbw - 250 - 15);
  Up(arrowX, h - 2);
}

TEST_F(ToolBar, ReleaseClicksOnlyThePressedButtonWithoutModifiers)
{
  Add("A");
  Add("B");
  Add("C")->Icon()->SetEnabled(false);
  // A press on A followed by a release over B clicks nothing, and neither does a release with Ctrl
  // held.
  Down(Mid(0));
  EXPECT_TRUE(T->BtnDown());
  Up(Mid(1));
  EXPECT_TRUE(Clicks.empty());
  Down(Mid(0));
  Up(Mid(0), 10, ssCtrl);
  EXPECT_TRUE(Clicks.empty());
  Down(Mid(0));
  // Dragging off the pressed button turns its light off, and coming back turns it on again. The
  // click then counts once, for A.
  T->MouseMove(TShiftState(ssLeft), Mid(1), 10);
  EXPECT_FALSE(T->HotLit());
  T->MouseMove(TShiftState(ssLeft), Mid(0), 10);
  EXPECT_TRUE(T->HotLit());
  Up(Mid(0));
  EXPECT_EQ(Clicks, std::vector<std::string>{"A"});
  T->MouseMove(TShiftState(), Mid(2), 10);  // a disabled icon never lights
  EXPECT_FALSE(T->HotLit());
  Down(Mid(2));
  Up(Mid(2));
  EXPECT_EQ(Clicks.size(), 1u);
  // The pixel at a button's Left and the bar's top row map to tbNone. One pixel right of Left
  // already hits button 1.
  const int edge = T->Buttons()->GetButtons(1)->Left;
  EXPECT_EQ(T->TestButtonHit(edge, 10), tbNone);  // a button's first column is nobody's
  EXPECT_EQ(T->TestButtonHit(edge + 1, 10), 1);
  EXPECT_EQ(T->TestButtonHit(Mid(1), 0), tbNone);  // nor is the top row
}

TEST_F(ToolBar, RightClickWithinThreePixels)
{
  Add("A");
  std::vector<TPoint> at;
  T->OnRightClick = [&](TObject *, TShiftState, int x, int y) { at.push_back(TPoint(x, y)); };
  // The release is 3 pixels from the press, so OnRightClick fires and gets the release point in
  // screen coordinates. A 4-pixel move fires nothing.
  T->MouseDown(mbRight, TShiftState(ssRight), 20, 10);
  T->MouseUp(mbRight, TShiftState(), 23, 10);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0].X, T->ClientToScreen(TPoint(23, 10)).X);
  T->MouseDown(mbRight, TShiftState(ssRight), 20, 10);
  T->MouseUp(mbRight, TShiftState(), 24, 10);
  EXPECT_EQ(at.size(), 1u);
}

TEST_F(ToolBar, DragHooksAndACancelledDrop)
{
  Add("A");
  Add("B");
  int drags = 0, cancels = 0, drops = 0;
  T->OnDrag = [&](TObject *, TMToolButton *, int, int) { ++drags; };
  T->OnDragCancel = [&](TObject *) { ++cancels; };
  Down(Mid(0));
  // Each move with the left button held after a press on a button calls OnDrag, so two moves give
  // two calls.
  T->MouseMove(TShiftState(ssLeft), Mid(1), 10);
  T->MouseMove(TShiftState(ssLeft), Mid(1) + 2, 10);
  EXPECT_EQ(drags, 2);
  // A release with no OnDrop handler calls OnDragCancel once.
  Up(Mid(1));  // no OnDrop: the drag is cancelled once
  EXPECT_EQ(cancels, 1);
  T->OnDrop = [&](TObject *, TMToolButton *, int, int) { ++drops; };
  Down(Mid(0));
  T->MouseMove(TShiftState(ssLeft), Mid(0) + 1, 10);
  Up(Mid(0) + 1);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(cancels, 1);
  // Only the drop on the pressed button clicked; the cancelled drag did not.
  EXPECT_EQ(Clicks, std::vector<std::string>{"A"});  // a drop on the pressed button clicks it
}

TEST_F(ToolBar, DropDestinationBeforeOrAfterAButton)
{
  Add("A");
  Add("B");
  TMToolButton *b = T->Buttons()->GetButtons(1);
  const int l = b->Left, r = b->Left + b->Width;
  int index;
  bool right;
  // A point near B's left edge, or exactly at its middle, gives a mark at Left and index 1, before
  // B. Near the right edge it gives Right - 1 and index 2, after B.
  EXPECT_EQ(T->FindDropDestination(index, right, l + 2, 10, false), l);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(T->FindDropDestination(index, right, r - 2, 10, false), r - 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(T->FindDropDestination(index, right, (l + r) / 2, 10, false), l);
  EXPECT_EQ(index, 1);
  // Empty space past the row drops after the last button with the mark at its right edge. The top
  // row, y 0, has no destination and gives -1.
  EXPECT_EQ(T->FindDropDestination(index, right, 200, 10, false), r);  // the gap after the row
  EXPECT_EQ(index, 2);
  EXPECT_EQ(T->FindDropDestination(index, right, 200, 0, false), -1);
  const TPoint s = T->ClientToScreen(TPoint(l + 2, 10));
  // CanDrop takes screen coordinates and stores the mark in DropMarkX. A failed test resets the
  // mark to -1.
  EXPECT_TRUE(T->CanDrop(index, right, s.X, s.Y, true, false));
  EXPECT_EQ(T->DropMarkX(), l);
  EXPECT_FALSE(T->CanDrop(index, right, -1, -1, true, false));
  EXPECT_EQ(T->DropMarkX(), -1);
}

TEST_F(ToolBar, SelectionDeletionAndTheGreyedPicture)
{
  Add("A");
  Add("B");
  // The bar keeps a selection index even past its two buttons.
  T->SetSelBtn(5);
  EXPECT_EQ(T->SelBtn(), 5);
  // Deleting an icon leaves its button in place as a separator of separator width.
  T->Icons()->Delete(0);
  EXPECT_EQ(T->Buttons()->GetButtons(0)->Icon(), nullptr);  // a separator now
  EXPECT_EQ(T->Buttons()->GetButtons(0)->Width, T->SeparatorWidth());

  TBitmap pic(4, 4);
  pic.Canvas()->Brush()->SetColor(TColor(0x1E64C8));  // red 200, green 100, blue 30
  pic.Canvas()->FillRect(TRect(0, 0, 4, 4));
  // This pixel has the bar's colour, so it counts as transparent and must keep that colour in the
  // greyed copy.
  pic.Canvas()->SetPixels(0, 3, ColorToRGB(T->Color()));  // the transparent corner
  TMToolIcon *icon = T->Buttons()->GetButtons(1)->Icon();
  icon->Picture()->Assign(&pic);
  icon->SetEnabled(false);
  // The greyed bitmap of a disabled icon is built when the bar paints. Each other pixel becomes
  // the grey of its channels' average.
  T->Repaint();
  ASSERT_NE(icon->DisabledBmp(), nullptr);
  EXPECT_EQ(icon->DisabledBmp()->Canvas()->Pixels(2, 2), TColor(0x6E6E6E));  // (200 + 100 + 30) div 3 = 110
  EXPECT_EQ(icon->DisabledBmp()->Canvas()->Pixels(0, 3), ColorToRGB(T->Color()));
  icon->SetImageIndex(3);
  EXPECT_EQ(icon->DisabledBmp(), nullptr);  // a new source drops the cache
}

TEST_F(ToolBar, AssigningIconsAndButtonsCopiesThem)
{
  TMToolBar other(nullptr);
  for (const char *n : {"Nowy", "Zapisz"}) {
    TMToolIcon *icon = other.Icons()->Add();
    icon->SetName(n);
    icon->SetTitle(std::string(n) + " plik");
    other.Buttons()->Add()->SetIcon(icon);
  }
  other.Buttons()->Add();
  // The icons are copied by name and title. Copied buttons point at this bar's icons at the same
  // index, and separators stay separators.
  T->SetIcons(other.Icons());
  T->SetButtons(other.Buttons());
  ASSERT_EQ(T->Icons()->Count(), 2);
  EXPECT_EQ(T->Icons()->GetIcons(1)->Name(), "Zapisz");
  EXPECT_EQ(T->Icons()->GetIcons(1)->Title(), "Zapisz plik");
  ASSERT_EQ(T->Buttons()->Count(), 3);
  EXPECT_EQ(T->Buttons()->GetButtons(0)->Icon(), T->Icons()->GetIcons(0));  // this bar's own icon
  EXPECT_EQ(T->Buttons()->GetButtons(2)->Icon(), nullptr);
  // Assigning nullptr leaves the icon list as it was.
  T->SetIcons(nullptr);
  EXPECT_EQ(T->Icons()->Count(), 2);
}

TEST_F(ToolBar, EdgesAndArrowsToThePixel)
{
  T->SetColor(TColor(0xC0C0C0));
  TBitmap bmp(40, 30);
  TCanvas *c = bmp.Canvas();
  auto clear = [&] {
    c->Brush()->SetColor(TColor(0xC0C0C0));
    c->FillRect(TRect(0, 0, 40, 30));
  };
  clear();
  // A raised edge is white along the left column, down to the bottom-left pixel, and along the top
  // row up to x 28. It is black down the right column from the top-right pixel and along the
  // bottom row from x 1. A sunken edge swaps the two colours.
  T->PaintButtonEdge(c, TRect(0, 0, 30, 20), true);
  EXPECT_EQ(c->Pixels(0, 0), clWhite);
  EXPECT_EQ(c->Pixels(0, 19), clWhite);  // the light line starts at the bottom-left
  EXPECT_EQ(c->Pixels(28, 0), clWhite);
  EXPECT_EQ(c->Pixels(29, 0), clBlack);  // the dark one turns at the top-right
  EXPECT_EQ(c->Pixels(29, 19), clBlack);
  EXPECT_EQ(c->Pixels(1, 19), clBlack);
  EXPECT_EQ(c->Pixels(30, 10), TColor(0xC0C0C0));
  clear();
  T->PaintButtonEdge(c, TRect(0, 0, 30, 20), false);
  EXPECT_EQ(c->Pixels(0, 0), clBlack);
  EXPECT_EQ(c->Pixels(29, 19), clWhite);
  clear();
  T->RoundedEdges = true;
  // Rounded edges leave the corner pixels untouched and use the exact shades this test checks on
  // the inner lines.
  T->PaintButtonEdge(c, TRect(0, 0, 30, 20), true);
  EXPECT_EQ(c->Pixels(0, 0), TColor(0xC0C0C0));  // the corner is cut
  EXPECT_EQ(c->Pixels(1, 3), clWhite);
  EXPECT_EQ(c->Pixels(3, 1), clWhite);
  EXPECT_EQ(c->Pixels(28, 3), TColor(0xBFBFBF));
  EXPECT_EQ(c->Pixels(28, 15), TColor(0x7F7F7F));
  EXPECT_EQ(c->Pixels(0, 10), clWhite);
  EXPECT_EQ(c->Pixels(29, 10), TColor(0x7F7F7F));
  T->RoundedEdges = false;
  // A right arrow in a 10 x 20 strip: h 10, w 5, top 5, base x 2, tip at 7.
  clear();
  T->PaintScrollButton(c, TRect(0, 0, 10, 20), true, true, false);
  EXPECT_EQ(c->Pixels(2, 5), clBlack);
  EXPECT_EQ(c->Pixels(2, 14), clBlack);
  EXPECT_EQ(c->Pixels(4, 10), clBlack);  // filled
  EXPECT_EQ(c->Pixels(8, 10), TColor(0xC0C0C0));
  EXPECT_EQ(c->Pixels(2, 4), TColor(0xC0C0C0));
  clear();
  T->PaintScrollButton(c, TRect(0, 0, 10, 20), false, false, true);  // left, inactive, pressed
  EXPECT_EQ(c->Pixels(8, 6), TColor(0x808080));  // base at (10 + 5) div 2 + 1, one lower
  EXPECT_EQ(c->Pixels(8, 5), TColor(0xC0C0C0));
  clear();
  // A 3-pixel strip leaves an arrow of height 1, and nothing is drawn.
  T->PaintScrollButton(c, TRect(0, 0, 10, 3), true, true, false);  // h 1: nothing
  for (int x = 0; x < 10; ++x) EXPECT_EQ(c->Pixels(x, 1), TColor(0xC0C0C0));
}

}  // namespace
