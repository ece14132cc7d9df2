// The auto-scrolling base: ranges and positions against the window size, the
// line and page steps, smooth sub-steps paced by a fake clock, thumb
// tracking, and bringing a rectangle into view.
#include "library/controls/Mscrollc.h"

#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Forms.h"

namespace {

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
  void TearDown() override
  {
    SetTickCountFunction(nullptr);
    SetSleepFunction(nullptr);
  }
  void Content(int w, int h)
  {
    S->SetTotalWidth(w);
    S->SetTotalHeight(h);
    S->CalcAutoRange();
  }
};

TEST_F(Scrolling, ContentSmallerThanTheWindowDoesNotScroll)
{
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
  EXPECT_EQ(S->VertScrollBar()->PageIncrement(), 180);
  EXPECT_EQ(S->VertScrollBar()->Increment(), 20);
  S->VertScrollBar()->SetPosition(5000);
  EXPECT_EQ(S->VertScrollBar()->Position(), 800);
  S->VertScrollBar()->SetPosition(-3);
  EXPECT_EQ(S->VertScrollBar()->Position(), 0);
  Content(600, 1000);
  EXPECT_EQ(S->ScrollBars(), ssBoth);
  EXPECT_EQ(S->HorzScrollBar()->CalcRange(), 600 - S->ClientWidth());
  EXPECT_EQ(S->VertScrollBar()->CalcRange(), 1000 - S->ClientHeight());
}

TEST_F(Scrolling, LineDivIsClampedAndZeroStepsAtOnce)
{
  Content(250, 1000);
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
  S->Scroll(SB_HORZ, SB_THUMBTRACK, 123);
  EXPECT_EQ(tracked, (std::vector<std::pair<int, int>>{{123, 40}}));
  EXPECT_EQ(S->HorzScrollBar()->Position(), 0);
  S->Scroll(SB_HORZ, SB_THUMBPOSITION, 123);
  EXPECT_EQ(S->HorzScrollBar()->Position(), 123);
  EXPECT_EQ(updated.back(), (std::pair<int, int>{123, 40}));
  S->HorzScrollBar()->Tracking = true;
  S->Scroll(SB_HORZ, SB_THUMBTRACK, 50);
  EXPECT_EQ(S->HorzScrollBar()->Position(), 50);
  EXPECT_EQ(tracked.size(), 1u);
}

TEST_F(Scrolling, ScrollInViewKeepsTheMarginAndTheTopLeft)
{
  Content(2000, 2000);
  S->HorzScrollBar()->SetPosition(300);
  S->HorzScrollBar()->Margin = 10;
  S->ScrollInView(TRect(250, 10, 270, 20));  // 50 pixels left of the view
  EXPECT_EQ(S->HorzScrollBar()->Position(), 240);
  S->ScrollInView(TRect(1000, 500, 1500, 900));  // larger than the view: its top left shows
  EXPECT_EQ(S->HorzScrollBar()->Position(), 990);
  EXPECT_EQ(S->VertScrollBar()->Position(), 500);
  S->ScrollInView(TRect(10, 10, 10, 20));  // no width: nothing
  EXPECT_EQ(S->HorzScrollBar()->Position(), 990);
}

TEST_F(Scrolling, AutoRangeBracketsNestAndAStrayEnableDoesNothing)
{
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

}  // namespace
