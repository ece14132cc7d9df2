// The scroll box: its bars range over the children's extent, scrolling moves
// the children, and the picture shows the scrolled part (offscreen platform).

#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/VclTest.h"

namespace {

class ScrollBoxTest : public ::testing::Test {
protected:
    TForm Form{nullptr};
    TScrollBox* Box = new TScrollBox(&Form);
    TImage* Img = new TImage(&Form);
    const int Bar = GetSystemMetrics(SM_CXVSCROLL);
    void SetUp() override
    {
        Form.SetBounds(0, 0, 400, 400);
        Box->SetParent(&Form);
        Box->SetBounds(10, 10, 204, 154);  // a client area of 200 x 150 inside the edge
        Img->SetParent(Box);
        Img->SetBounds(0, 0, 10, 10);
        Img->SetAutoSize(true);
    }
    // A picture of W x H: red with a blue lower-right quarter.
    void ShowPicture(int W, int H)
    {
        TBitmap B(W, H);
        B.Canvas()->Brush()->SetColor(clRed);
        B.Canvas()->FillRect(TRect(0, 0, W, H));
        B.Canvas()->Brush()->SetColor(clBlue);
        B.Canvas()->FillRect(TRect(W / 2, H / 2, W, H));
        Img->Picture()->SetGraphic(&B);
    }
    TColor ShownAt(int X, int Y)
    {
        TBitmap Shot;
        GrabToBitmap(Box, &Shot);
        return Shot.Canvas()->Pixels(X + 2, Y + 2);  // inside the edge
    }
};

TEST_F(ScrollBoxTest, RangesFollowTheChildrenAndBarsShowOnlyWhenNeeded)
{
    EXPECT_EQ(Box->ClientWidth(), 200);
    EXPECT_EQ(Box->ClientHeight(), 150);
    EXPECT_FALSE(Box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(Box->VertScrollBar()->IsScrollBarVisible());

    // Taller only: the vertical bar takes its width from the client area.
    ShowPicture(200 - Bar, 600);
    EXPECT_EQ(Box->VertScrollBar()->Range(), 600);
    EXPECT_TRUE(Box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(Box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(Box->ClientWidth(), 200 - Bar);
    EXPECT_EQ(Box->VertScrollBar()->CalcRange(), 450);

    // One pixel wider than what the vertical bar leaves: both bars.
    ShowPicture(201 - Bar, 600);
    EXPECT_TRUE(Box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(Box->HorzScrollBar()->CalcRange(), 1);
    EXPECT_EQ(Box->VertScrollBar()->CalcRange(), 600 - (150 - Bar));

    // A child placed further in counts with its place; a hidden one not at all.
    auto* Far = new TPanel(&Form);
    Far->SetParent(Box);
    Far->SetBounds(700, 20, 50, 50);
    EXPECT_EQ(Box->HorzScrollBar()->Range(), 750);
    Far->SetVisible(false);
    EXPECT_EQ(Box->HorzScrollBar()->Range(), 201 - Bar);

    // Back to a small picture: no bars, the whole client area again.
    ShowPicture(50, 50);
    EXPECT_FALSE(Box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(Box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(Box->ClientWidth(), 200);
}

TEST_F(ScrollBoxTest, ScrollingMovesTheChildrenWithinTheRange)
{
    ShowPicture(500, 600);
    const int CH = Box->ClientHeight(), CW = Box->ClientWidth();
    TControlScrollBar* V = Box->VertScrollBar();
    TControlScrollBar* H = Box->HorzScrollBar();
    V->SetPosition(100);
    EXPECT_EQ(Img->Top(), -100);
    V->ScrollMessage(SB_LINEDOWN, 0);
    EXPECT_EQ(Img->Top(), -108);
    V->ScrollMessage(SB_PAGEUP, 0);
    EXPECT_EQ(V->Position(), 0);  // stops at the start
    V->ScrollMessage(SB_PAGEDOWN, 0);
    EXPECT_EQ(V->Position(), CH * 9 / 10);
    V->ScrollMessage(SB_BOTTOM, 0);
    EXPECT_EQ(V->Position(), 600 - CH);
    EXPECT_EQ(Img->Top(), CH - 600);
    V->SetPosition(10000);
    EXPECT_EQ(V->Position(), 600 - CH);
    // A dragged thumb scrolls at once only with Tracking; its release always.
    H->ScrollMessage(SB_THUMBTRACK, 40);
    EXPECT_EQ(H->Position(), 0);
    H->ScrollMessage(SB_THUMBPOSITION, 40);
    EXPECT_EQ(Img->Left(), -40);
    H->Tracking = true;
    H->ScrollMessage(SB_THUMBTRACK, 60);
    EXPECT_EQ(Img->Left(), -60);
    // Scrolling leaves the ranges as they were.
    EXPECT_EQ(H->Range(), 500);
    EXPECT_EQ(V->Range(), 600);

    // A child that shrinks takes the position back within the new range.
    ShowPicture(500, CH + 20);
    EXPECT_EQ(V->Position(), 20);
    EXPECT_EQ(Img->Top(), -20);
    EXPECT_EQ(CW, Box->ClientWidth());

    // A bar that is not visible keeps its direction at the start.
    H->SetVisible(false);
    EXPECT_EQ(H->Position(), 0);
    EXPECT_EQ(Img->Left(), 0);
    EXPECT_FALSE(H->IsScrollBarVisible());
}

TEST_F(ScrollBoxTest, ThePictureShowsTheScrolledPart)
{
    ShowPicture(600, 600);
    Form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(ShownAt(5, 5), clRed);
    EXPECT_EQ(ShownAt(Box->ClientWidth() - 5, Box->ClientHeight() - 5), clRed);
    Box->HorzScrollBar()->ScrollMessage(SB_BOTTOM, 0);
    Box->VertScrollBar()->ScrollMessage(SB_BOTTOM, 0);
    Application->ProcessMessages();
    EXPECT_EQ(ShownAt(Box->ClientWidth() - 5, Box->ClientHeight() - 5), clBlue);
    EXPECT_EQ(ShownAt(5, 5), clBlue);
    Form.Hide();
}

TEST_F(ScrollBoxTest, ScrollInViewBringsAChildInWithItsMargin)
{
    ShowPicture(100, 600);
    auto* Deep = new TPanel(&Form);
    Deep->SetParent(Box);
    Deep->SetBounds(120, 300, 60, 30);
    TControlScrollBar* V = Box->VertScrollBar();
    V->Margin = 5;
    Box->ScrollInView(Deep);
    EXPECT_EQ(V->Position(), 300 + 30 + 5 - Box->ClientHeight());
    EXPECT_EQ(Deep->Top() + Deep->Height() + 5, Box->ClientHeight());
    Box->ScrollInView(Deep);  // already in view: nothing moves
    EXPECT_EQ(V->Position(), 300 + 30 + 5 - Box->ClientHeight());
    // Above the visible part: its top comes to the top (the margin stops at the start).
    Box->ScrollInView(Img);
    EXPECT_EQ(V->Position(), 0);
    // Never past the range.
    Deep->SetTop(590);
    Box->ScrollInView(Deep);
    EXPECT_EQ(V->Position(), V->CalcRange());
    EXPECT_EQ(V->Range(), 620);
    V->SetPosition(0);
    // One larger than the box: its top-left corner shows.
    auto* Big = new TPanel(&Form);
    Big->SetParent(Box);
    Big->SetBounds(0, 300, 100, 400);
    V->Margin = 0;
    Box->ScrollInView(Big);
    EXPECT_EQ(Big->Top(), 0);
}

}  // namespace
