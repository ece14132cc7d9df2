// The auto-scrolling base: ranges and positions against the window size, the
// line and page steps, smooth sub-steps paced by a fake clock, thumb
// tracking, bringing a rectangle into view, and the bars' look as the
// window's flat scroll bars get it and as it shows.
#include "library/controls/Mscrollc.h"

#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/FlatSB.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

// Replaces the tick count and sleep functions with a fake clock: each sleep is recorded and
// advances Tick, so smooth scrolling runs without real waiting. The control is 300x200 inside a
// 500x400 form.
struct Scrolling : ::testing::Test {
  TForm Form{nullptr};
  TMAutoScrollingControl *S = nullptr;
  uint32_t Tick = 5000;
  std::vector<uint32_t> Slept;
  std::vector<int> Positions;  // vertical position at each repaint
  void SetUp() override
  {
    SetTickCountFunction([this] { return Tick; });
    SetSleepFunction([this](uint32_t ms) {
      Slept.push_back(ms);
      Tick += ms;
    });
    Form.SetBounds(0, 0, 500, 400);
    S = new TMAutoScrollingControl(&Form);
    S->SetParent(&Form);
    S->SetBounds(0, 0, 300, 200);
    S->OnPaint = [this](TObject *) { Positions.push_back(S->VertScrollBar()->Position()); };
    Form.Show();
    Application->ProcessMessages();
  }
  // Restores the real clock functions so later tests wait and time normally.
  void TearDown() override
  {
    SetTickCountFunction(nullptr);
    SetSleepFunction(nullptr);
  }
  // Sets both totals, then recomputes the bar ranges from them.
  void Content(int w, int h)
  {
    S->SetTotalWidth(w);
    S->SetTotalHeight(h);
    S->CalcAutoRange();
  }
};

TEST_F(Scrolling, ContentSmallerThanTheWindowDoesNotScroll)
{
  // A negative width and a height below the client size both read back as the client size. With no
  // range no bar shows, a position clamps to 0, and a negative range becomes 0.
  S->SetTotalWidth(-5);
  S->SetTotalHeight(50);
  EXPECT_EQ(S->GetTotalWidth(), S->ClientWidth());
  EXPECT_EQ(S->GetTotalHeight(), S->ClientHeight());
  S->CalcAutoRange();
  EXPECT_EQ(S->VertScrollBar()->CalcRange(), 0);
  EXPECT_EQ(S->ScrollBars(), ssNone);
  S->VertScrollBar()->SetPosition(30);
  EXPECT_EQ(S->VertScrollBar()->Position(), 0);
  S->VertScrollBar()->DoSetRange(-1);
  EXPECT_EQ(S->VertScrollBar()->Range(), 0);
}

TEST_F(Scrolling, RangesStepsAndClampsFollowTheWindow)
{
  Content(250, 1000);  // taller only: the vertical bar takes width, so the width scrolls too
  EXPECT_EQ(S->ScrollBars(), ssVertical);
  EXPECT_EQ(S->VertScrollBar()->CalcRange(), 1000 - 200);
  // For the 200-pixel client the page step is 180 and the line step 20.
  EXPECT_EQ(S->VertScrollBar()->PageIncrement(), 180);
  EXPECT_EQ(S->VertScrollBar()->Increment(), 20);
  // Positions outside 0 to CalcRange clamp to the nearer end: 5000 becomes 800 and -3 becomes 0.
  S->VertScrollBar()->SetPosition(5000);
  EXPECT_EQ(S->VertScrollBar()->Position(), 800);
  S->VertScrollBar()->SetPosition(-3);
  EXPECT_EQ(S->VertScrollBar()->Position(), 0);
  // With wider content both bars show, and each range is measured against the client size left by
  // the other bar.
  Content(600, 1000);
  EXPECT_EQ(S->ScrollBars(), ssBoth);
  EXPECT_EQ(S->HorzScrollBar()->CalcRange(), 600 - S->ClientWidth());
  EXPECT_EQ(S->VertScrollBar()->CalcRange(), 1000 - S->ClientHeight());
}

TEST_F(Scrolling, LineDivIsClampedAndZeroStepsAtOnce)
{
  Content(250, 1000);
  // LineDiv clamps to 0 to 10. At 0 each step moves at once with no sleeping: a line goes to 20, a
  // page to 200, and page up then line up return to 0.
  S->VertScrollBar()->SetLineDiv(11);
  EXPECT_EQ(S->VertScrollBar()->LineDiv(), 10);
  S->VertScrollBar()->SetLineDiv(-1);
  EXPECT_EQ(S->VertScrollBar()->LineDiv(), 0);
  S->Scroll(SB_VERT, SB_LINEDOWN, 0);
  EXPECT_EQ(S->VertScrollBar()->Position(), 20);
  S->Scroll(SB_VERT, SB_PAGEDOWN, 0);
  EXPECT_EQ(S->VertScrollBar()->Position(), 200);
  S->Scroll(SB_VERT, SB_PAGEUP, 0);
  S->Scroll(SB_VERT, SB_LINEUP, 0);
  EXPECT_EQ(S->VertScrollBar()->Position(), 0);
  S->Scroll(SB_VERT, SB_BOTTOM, 0);
  EXPECT_EQ(S->VertScrollBar()->Position(), S->VertScrollBar()->CalcRange());
  S->Scroll(SB_VERT, SB_TOP, 0);
  EXPECT_EQ(S->VertScrollBar()->Position(), 0);
  EXPECT_TRUE(Slept.empty());
}

TEST_F(Scrolling, SmoothStepsArePacedAndRepaintedThenTheRemainderFollows)
{
  S->SetBounds(0, 0, 300, 35);
  Content(250, 1000);
  // In a 35-pixel window the line step is 3, smaller than LineDiv 4, so each sub-step rounds to 0
  // pixels.
  ASSERT_EQ(S->VertScrollBar()->Increment(), 3);
  EXPECT_EQ(S->VertScrollBar()->LineDiv(), 4);
  Positions.clear();
  S->Scroll(SB_VERT, SB_LINEDOWN, 0);
  // Four sub-steps of 0 pixels, each repainted and the later three paced, then 3 at once.
  EXPECT_EQ(Positions, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Slept, (std::vector<uint32_t>{10, 10, 10}));
  EXPECT_EQ(S->VertScrollBar()->Position(), 3);
  S->SetBounds(0, 0, 300, 200);
  Slept.clear();
  Positions.clear();
  S->Scroll(SB_VERT, SB_PAGEDOWN, 0);  // 12 sub-steps of 15
  // Each sub-step repaints, giving 12 positions that end at 3 + 180; the first sub-step is not
  // paced, so there are 11 sleeps.
  EXPECT_EQ(Positions.size(), 12u);
  EXPECT_EQ(Positions.back(), 3 + 180);
  EXPECT_EQ(Slept.size(), 11u);
}

TEST_F(Scrolling, ThumbTrackingReportsUntilTheThumbIsReleased)
{
  Content(600, 1000);
  S->VertScrollBar()->SetPosition(40);
  std::vector<std::pair<int, int>> tracked, updated;
  S->OnTrackPosition = [&](TObject *, int h, int v) { tracked.push_back({h, v}); };
  S->OnUpdatePosition = [&](TObject *, int h, int v) { updated.push_back({h, v}); };
  // Thumb tracking only reports the dragged horizontal value with the current vertical position
  // and leaves the bar where it is; SB_THUMBPOSITION moves it and fires OnUpdatePosition.
  S->Scroll(SB_HORZ, SB_THUMBTRACK, 123);
  EXPECT_EQ(tracked, (std::vector<std::pair<int, int>>{{123, 40}}));
  EXPECT_EQ(S->HorzScrollBar()->Position(), 0);
  S->Scroll(SB_HORZ, SB_THUMBPOSITION, 123);
  EXPECT_EQ(S->HorzScrollBar()->Position(), 123);
  EXPECT_EQ(updated.back(), (std::pair<int, int>{123, 40}));
  // With Tracking on, tracking moves the bar directly and OnTrackPosition is not called again.
  S->HorzScrollBar()->Tracking = true;
  S->Scroll(SB_HORZ, SB_THUMBTRACK, 50);
  EXPECT_EQ(S->HorzScrollBar()->Position(), 50);
  EXPECT_EQ(tracked.size(), 1u);
}

TEST_F(Scrolling, ScrollInViewKeepsTheMarginAndTheTopLeft)
{
  Content(2000, 2000);
  S->HorzScrollBar()->SetPosition(300);
  // With Margin 10, a rectangle left of the view scrolls so its left edge sits 10 pixels inside:
  // 250 - 10 = 240.
  S->HorzScrollBar()->Margin = 10;
  S->ScrollInView(TRect(250, 10, 270, 20));  // 50 pixels left of the view
  EXPECT_EQ(S->HorzScrollBar()->Position(), 240);
  // A rectangle larger than the view aligns its top left: horizontally 1000 - 10 = 990 with the
  // margin, vertically 500 because that bar's margin is 0.
  S->ScrollInView(TRect(1000, 500, 1500, 900));  // larger than the view: its top left shows
  EXPECT_EQ(S->HorzScrollBar()->Position(), 990);
  EXPECT_EQ(S->VertScrollBar()->Position(), 500);
  S->ScrollInView(TRect(10, 10, 10, 20));  // no width: nothing
  EXPECT_EQ(S->HorzScrollBar()->Position(), 990);
}

TEST_F(Scrolling, AutoRangeBracketsNestAndAStrayEnableDoesNothing)
{
  // Disables nest: two need two enables before a range computed meanwhile takes effect. An enable
  // with nothing open is ignored, and the pending 1000 applies only at the last enable.
  S->EnableAutoRange();  // nothing opened: nothing happens
  S->DisableAutoRange();
  S->DisableAutoRange();
  const int window = S->VertScrollBar()->Range();
  EXPECT_EQ(window, S->ClientHeight());
  S->SetTotalHeight(1000);
  S->CalcAutoRange();
  EXPECT_EQ(S->VertScrollBar()->Range(), window);
  S->EnableAutoRange();
  EXPECT_EQ(S->VertScrollBar()->Range(), window);
  S->EnableAutoRange();
  EXPECT_EQ(S->VertScrollBar()->Range(), 1000);
}

// ---------------------------------------------------------------- look

struct Sent {
  // One recorded flat scroll bar property call: the property index, its value and whether a redraw
  // was asked.
  UINT Index;
  intptr_t Value;
  bool Redraw;
  bool operator==(const Sent &) const = default;
};

// Lets gtest print a Sent in failure messages as a hex index, the value and the redraw flag.
void PrintTo(const Sent &s, std::ostream *os)
{
  *os << "{0x" << std::hex << s.Index << std::dec << ", " << s.Value << ", " << s.Redraw << "}";
}

// Hooks every flat scroll bar property call and keeps, in order, only those made for the scrolling
// control's window.
struct Look : Scrolling {
  std::vector<Sent> Props;
  void SetUp() override
  {
    Scrolling::SetUp();
    SetFlatSBPropHook([this](HWND wnd, UINT index, intptr_t value, bool redraw) {
      if (wnd == S->Handle()) Props.push_back({index, value, redraw});
    });
  }
  void TearDown() override
  {
    SetFlatSBPropHook(nullptr);
    Scrolling::TearDown();
  }
  // Returns the values sent for one property, in the order they were sent.
  std::vector<intptr_t> ValuesOf(UINT index) const
  {
    std::vector<intptr_t> v;
    for (const Sent &p : Props)
      if (p.Index == index) v.push_back(p.Value);
    return v;
  }
};

TEST_F(Look, ASizeOfZeroSendsTheSystemSizeOnceAndReadsZero)
{
  Content(5000, 5000);
  struct Case {
    const char *Name;
    TMControlScrollBar *Bar;
    void (TMControlScrollBar::*Set)(int);
    int (TMControlScrollBar::*Get)() const;
    UINT Index;
    int Metric;
  };
  using B = TMControlScrollBar;
  B *h = S->HorzScrollBar(), *v = S->VertScrollBar();
  // Each row pairs a bar's setter and getter with the property it sends and the system metric that
  // stands for size 0.
  const Case cases[] = {
      {"horizontal button", h, &B::SetButtonSize, &B::ButtonSize, WSB_PROP_CXHSCROLL, SM_CXHSCROLL},
      {"vertical button", v, &B::SetButtonSize, &B::ButtonSize, WSB_PROP_CYVSCROLL, SM_CXVSCROLL},
      {"horizontal size", h, &B::SetSize, &B::Size, WSB_PROP_CYHSCROLL, SM_CYHSCROLL},
      {"vertical size", v, &B::SetSize, &B::Size, WSB_PROP_CXVSCROLL, SM_CXVSCROLL},
      {"horizontal thumb", h, &B::SetThumbSize, &B::ThumbSize, WSB_PROP_CXHTHUMB, SM_CXHTHUMB},
      {"vertical thumb", v, &B::SetThumbSize, &B::ThumbSize, WSB_PROP_CYVTHUMB, SM_CYVTHUMB},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Props.clear();
    (c.Bar->*c.Set)(0);  // already the system size: nothing happens
    EXPECT_TRUE(Props.empty());
    (c.Bar->*c.Set)(25);
    EXPECT_EQ((c.Bar->*c.Get)(), 25);
    // Setting 25 sends it, reads back 25, and the window reports 25 for that property.
    ASSERT_FALSE(ValuesOf(c.Index).empty());
    EXPECT_EQ(ValuesOf(c.Index).back(), 25);
    int shown = 0;
    EXPECT_TRUE(FlatSB_GetScrollProp(S->Handle(), c.Index, &shown));
    EXPECT_EQ(shown, 25);
    Props.clear();
    (c.Bar->*c.Set)(-1);  // below 0 as 0: the window goes back to the system size
    EXPECT_EQ((c.Bar->*c.Get)(), 0);
    const std::vector<intptr_t> back = ValuesOf(c.Index);
    ASSERT_FALSE(back.empty());
    for (intptr_t value : back) EXPECT_EQ(value, GetSystemMetrics(c.Metric));
    // Going back to the system size sends button and thumb sizes exactly once; only the two
    // thickness properties may be sent more than once.
    if (c.Index != WSB_PROP_CYHSCROLL && c.Index != WSB_PROP_CXVSCROLL) {
      EXPECT_EQ(back.size(), 1u);
    }
    Props.clear();
    S->UpdateScrollBars();  // from now on the size is not sent again
    EXPECT_TRUE(ValuesOf(c.Index).empty());
  }
}

TEST_F(Look, EachRefreshSendsTheLookInOrderAndRedrawsOnlyAChangedStyle)
{
  Content(5000, 5000);
  S->VertScrollBar()->SetButtonSize(20);
  S->VertScrollBar()->SetThumbSize(30);
  S->VertScrollBar()->SetSize(19);
  S->HorzScrollBar()->SetStyle(ssFlat);
  Props.clear();
  S->UpdateScrollBars();
  const intptr_t highlight = ColorToRGB(clBtnHighlight);
  // The horizontal bar first, as the vertical one is needed; nothing changed: no redraw.
  EXPECT_EQ(Props, (std::vector<Sent>{{WSB_PROP_HSTYLE, FSB_ENCARTA_MODE, false},
                                      {WSB_PROP_HBKGCOLOR, highlight, false},
                                      {WSB_PROP_VSTYLE, FSB_REGULAR_MODE, false},
                                      {WSB_PROP_CYVSCROLL, 20, false},
                                      {WSB_PROP_CYVTHUMB, 30, false},
                                      {WSB_PROP_CXVSCROLL, 19, false},
                                      {WSB_PROP_VBKGCOLOR, highlight, false}}));
  Props.clear();
  // Changing a style resends the whole look, horizontal bar first; only the changed vertical style
  // asks for a redraw, and ssHotTrack is sent as FSB_FLAT_MODE.
  S->VertScrollBar()->SetStyle(ssHotTrack);
  ASSERT_GE(Props.size(), 3u);
  EXPECT_EQ(Props[0], (Sent{WSB_PROP_HSTYLE, FSB_ENCARTA_MODE, false}));
  EXPECT_EQ(Props[2], (Sent{WSB_PROP_VSTYLE, FSB_FLAT_MODE, true}));
  Props.clear();
  S->VertScrollBar()->SetStyle(ssHotTrack);  // unchanged: nothing sent
  EXPECT_TRUE(Props.empty());

  // The colour: a chosen one clears ParentColor, ParentColor brings the default back.
  TMControlScrollBar *v = S->VertScrollBar();
  // By default the colour follows the parent and is clBtnHighlight.
  EXPECT_TRUE(v->ParentColor());
  EXPECT_EQ(v->Color(), clBtnHighlight);
  v->SetColor(clRed);
  EXPECT_FALSE(v->ParentColor());
  EXPECT_EQ(ValuesOf(WSB_PROP_VBKGCOLOR).back(), ColorToRGB(clRed));
  ASSERT_GE(Props.size(), 3u);
  EXPECT_EQ(Props[2], (Sent{WSB_PROP_VSTYLE, FSB_FLAT_MODE, true})) << "any change of the look redraws it";
  v->SetParentColor(true);
  EXPECT_TRUE(v->ParentColor());
  EXPECT_EQ(v->Color(), clBtnHighlight);
  EXPECT_EQ(ValuesOf(WSB_PROP_VBKGCOLOR).back(), highlight);
  v->SetParentColor(false);  // keeps the colour
  EXPECT_FALSE(v->ParentColor());
  EXPECT_EQ(v->Color(), clBtnHighlight);
}

// The vertical bar as it shows, along its middle: x of the bar's left edge.
struct Shown {
  TBitmap Shot;
  int Left = 0;
  int Middle = 0;
  TColor At(int x, int y) { return Shot.Canvas()->Pixels(x, y); }
};

TEST_F(Look, WithoutFlatBarsThePlatformBarsComeBack)
{
  Content(5000, 5000);
  S->VertScrollBar()->SetSize(30);
  EXPECT_EQ(S->ClientWidth(), 300 - 30);
  EXPECT_FALSE(InitializeFlatSB(Form.Handle())) << "a form has no scroll bars of its own";
  EXPECT_FALSE(FlatSB_SetScrollProp(S->Handle(), WSB_PROP_VSTYLE, 3, true)) << "no such mode";
  EXPECT_FALSE(FlatSB_SetScrollProp(S->Handle(), 0x400, 1, true)) << "no such property";
  UninitializeFlatSB(S->Handle());
  EXPECT_EQ(S->ClientWidth(), 300 - GetSystemMetrics(SM_CXVSCROLL));
  int value = 0;
  EXPECT_FALSE(FlatSB_GetScrollProp(S->Handle(), WSB_PROP_CXVSCROLL, &value));
  EXPECT_FALSE(FlatSB_SetScrollProp(S->Handle(), WSB_PROP_CXVSCROLL, 30, true));
  EXPECT_TRUE(InitializeFlatSB(S->Handle()));  // afresh: the system look
  EXPECT_TRUE(FlatSB_GetScrollProp(S->Handle(), WSB_PROP_CXVSCROLL, &value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(FlatSB_GetScrollProp(S->Handle(), WSB_PROP_VSTYLE, &value));
  EXPECT_EQ(value, FSB_REGULAR_MODE);
}

TEST_F(Look, ThicknessArrowsThumbAndColourShowOnTheBar)
{
  Content(5000, 5000);
  TMControlScrollBar *v = S->VertScrollBar();
  v->SetColor(clRed);
  auto grab = [&](Shown &s) -> Shown & {
    Application->ProcessMessages();
    GrabToBitmap(S, &s.Shot);
    s.Left = S->ClientWidth();
    // Middle is the centre column of the bar, e.g. 283 + 17 / 2 = 291 for the system width.
    s.Middle = s.Left + (S->Width() - s.Left) / 2;
    return s;
  };
  const int bottom = S->ClientHeight();  // where the bar ends
  const TColor red = ColorToRGB(clRed), face = ColorToRGB(clBtnFace);

  Shown before;
  grab(before);
  EXPECT_EQ(before.Left, 300 - 17);
  EXPECT_EQ(before.At(before.Left, 100), red);  // the page area below the thumb
  EXPECT_NE(before.At(before.Left - 1, 100), red);
  EXPECT_EQ(before.At(before.Middle, bottom - 30), red);  // above the down arrow
  const TColor edge = ColorToRGB(cl3DDkShadow);
  // The system thumb sits below the 17-pixel up arrow: face at row 14, its dark edge at row 16,
  // page colour from row 17.
  EXPECT_EQ(before.At(before.Middle, 17 + 14), face);  // the thumb, system-sized
  EXPECT_EQ(before.At(before.Middle, 17 + 16), edge);
  EXPECT_EQ(before.At(before.Middle, 17 + 17), red);

  v->SetSize(30);
  v->SetButtonSize(40);
  v->SetThumbSize(60);
  Shown after;
  grab(after);
  EXPECT_EQ(after.Left, 300 - 30);
  EXPECT_EQ(S->VertScrollBar()->CalcRange(), 5000 - S->ClientHeight());
  EXPECT_EQ(after.At(after.Left, 100), red);
  EXPECT_NE(after.At(after.Left - 1, 100), red);
  // With 40-pixel arrows, bottom - 30 now lies inside the down arrow and bottom - 41 is above it.
  EXPECT_EQ(after.At(after.Middle, bottom - 30), face);  // inside the down arrow now
  EXPECT_EQ(after.At(after.Middle, bottom - 41), red);
  EXPECT_EQ(after.At(after.Middle, 40 + 57), face);  // the thumb, 60 long below a 40 arrow
  EXPECT_EQ(after.At(after.Middle, 40 + 59), edge);
  EXPECT_EQ(after.At(after.Middle, 40 + 60), red);

  v->SetParentColor(true);
  Shown plain;
  EXPECT_EQ(grab(plain).At(after.Left, 120), ColorToRGB(clBtnHighlight));
  // Size 0 returns the bar to the 17-pixel system width.
  v->SetSize(0);
  Shown thin;
  EXPECT_EQ(grab(thin).Left, 300 - 17);
}

TEST_F(Look, RegularIsRaisedFlatIsFramedAndHotTrackLightsThePartUnderTheMouse)
{
  Content(5000, 5000);
  TMControlScrollBar *v = S->VertScrollBar();
  const int left = S->ClientWidth(), bottom = S->ClientHeight();
  auto at = [&](int x, int y) {
    Application->ProcessMessages();
    TBitmap shot;
    GrabToBitmap(S, &shot);
    return shot.Canvas()->Pixels(x, y);
  };
  // The thumb at position 0 starts right after the 17-pixel up arrow; downArrow lies 8 pixels
  // above the bar's end, inside the down arrow.
  const int thumbTop = 17, downArrow = bottom - 8;
  EXPECT_EQ(at(left, thumbTop), ColorToRGB(cl3DLight));
  EXPECT_EQ(at(left + 1, thumbTop + 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(at(left + 16, thumbTop + 5), ColorToRGB(cl3DDkShadow));

  v->SetStyle(ssFlat);
  EXPECT_EQ(at(left, thumbTop), ColorToRGB(clBtnShadow));
  EXPECT_EQ(at(left + 1, thumbTop + 1), ColorToRGB(clBtnFace));
  SendMouseMove(S, left + 3, downArrow);
  EXPECT_EQ(at(left + 3, downArrow), ColorToRGB(clBtnFace)) << "flat does not follow the mouse";

  v->SetStyle(ssHotTrack);
  SendMouseMove(S, left + 3, downArrow);
  EXPECT_EQ(at(left + 3, downArrow), ColorToRGB(clHighlight));
  EXPECT_EQ(at(left + 3, thumbTop + 5), ColorToRGB(clBtnFace));
  SendMouseMove(S, left + 3, thumbTop + 5);  // on to the thumb
  EXPECT_EQ(at(left + 3, downArrow), ColorToRGB(clBtnFace));
  EXPECT_EQ(at(left + 3, thumbTop + 5), ColorToRGB(clHighlight));
  EXPECT_TRUE(GrabToPng(S, "Mscrollc_hottrack.png"));
}

}  // namespace

