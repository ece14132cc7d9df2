// The status bar's panels, owner drawing and size grip on the offscreen platform.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/VclTest.h"

namespace {

// Joins the rectangle's Left, Top, Right and Bottom with commas, for comparison with PanelRect
// results and handler logs.
std::string Str(const TRect& R)
{
    return IntToStr(R.Left) + "," + IntToStr(R.Top) + "," + IntToStr(R.Right) + "," + IntToStr(R.Bottom);
}

// A 300 x 150 form with a bar of panels 80 and 60 wide and a filler.
struct TBarForm : TForm {
    TStatusBar* Bar;
    explicit TBarForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(0, 0, 300, 150);
        Bar = new TStatusBar(this);
        Bar->SetParent(this);
        // The last panel's width of 10 does not matter: that panel fills the rest of the bar.
        for (int W : {80, 60, 10}) {
            TStatusPanel* P = Bar->Panels()->Add();
            P->SetWidth(W);
        }
        Show();
        // Processing messages lays out the bar before the tests read its panel rectangles.
        Application->ProcessMessages();
    }
};

TEST(StatusBar, PanelsFollowEachOtherAndTheLastFillsTheBar)
{
    TBarForm F(nullptr);
    EXPECT_EQ(F.Bar->Height(), 19);
    // The expected top, 131, is the 150 given to SetBounds less the bar's 19.
    EXPECT_EQ(F.Bar->Top(), 150 - 19);
    EXPECT_EQ(Str(F.Bar->PanelRect(0)), "0,2,80,19");
    EXPECT_EQ(Str(F.Bar->PanelRect(1)), "80,2,140,19");
    // The left edges add up the widths (0, 80, 140). The last panel reaches 300 instead of ending
    // at 150.
    EXPECT_EQ(Str(F.Bar->PanelRect(2)), "140,2,300,19");
    EXPECT_TRUE(F.Bar->PanelRect(3).IsEmpty());
    // A panel beyond the right edge has no room.
    F.Bar->Panels()->Items(0)->SetWidth(320);
    // A 320-wide panel 0 starts panel 1 at 320, past the 300-wide bar.
    EXPECT_TRUE(F.Bar->PanelRect(1).IsEmpty());
}

TEST(StatusBar, OwnerDrawnPanelsPaintInsideTheirBevel)
{
    TBarForm F(nullptr);
    F.Bar->Panels()->Items(0)->SetStyle(psOwnerDraw);
    F.Bar->Panels()->Items(1)->SetStyle(psOwnerDraw);
    F.Bar->Panels()->Items(1)->SetBevel(pbNone);
    std::vector<std::string> Calls;
    F.Bar->OnDrawPanel = [&](TStatusBar* B, TStatusPanel* P, const TRect& R) {
        // The log adds " ?" unless the brush is clBtnFace when the handler is called.
        Calls.push_back(IntToStr(P->Index()) + " " + Str(R) + (B->Canvas()->Brush()->Color() == clBtnFace ? "" : " ?"));
        B->Canvas()->Brush()->SetColor(clRed);
        // The fill reaches 5 pixels past each side, but the pixel checks below show that only the
        // panel gets painted.
        B->Canvas()->FillRect(TRect(R.Left - 5, R.Top, R.Right + 5, R.Bottom));  // cut to the panel
    };
    TBitmap G;
    GrabToBitmap(F.Bar, &G);
    ASSERT_GE(Calls.size(), 2u);
    // Panel 0 keeps its bevel, so it gets a rectangle one pixel smaller on each side (0,2,80,19
    // becomes 1,3,79,18). Panel 1 has pbNone and gets the whole rectangle.
    EXPECT_EQ(Calls[Calls.size() - 2], "0 1,3,79,18");
    EXPECT_EQ(Calls.back(), "1 80,2,140,19");
    EXPECT_EQ(G.Canvas()->Pixels(40, 10), clRed);
    EXPECT_NE(G.Canvas()->Pixels(0, 10), clRed);    // the bevel stays
    EXPECT_NE(G.Canvas()->Pixels(145, 10), clRed);  // the neighbour is untouched
}

TEST(StatusBar, SizeGripOnlyOnASizeableFormAnswersTheHitTest)
{
    TBarForm F(nullptr);
    auto HitAt = [&](int X, int Y) {
        TPoint S = F.Bar->ClientToScreen(TPoint(X, Y));
        // The point is turned into screen coordinates and packed with MAKELPARAM, as WM_NCHITTEST
        // takes it.
        return F.Bar->Perform(WM_NCHITTEST, 0, MAKELPARAM(S.X, S.Y));
    };
    EXPECT_TRUE(F.Bar->SizeGripShowing());
    EXPECT_EQ(HitAt(295, 15), HTBOTTOMRIGHT);
    EXPECT_EQ(HitAt(100, 10), HTCLIENT);
    // Y 30 lies below the bar's height of 19.
    EXPECT_EQ(HitAt(100, 30), HTNOWHERE);
    F.SetBorderStyle(bsSingle);
    EXPECT_FALSE(F.Bar->SizeGripShowing());
    // A bsSingle form cannot be resized, so the grip goes and its corner answers HTCLIENT.
    EXPECT_EQ(HitAt(295, 15), HTCLIENT);
    F.SetBorderStyle(bsSizeable);
    F.Bar->SetSizeGrip(false);
    // On a sizeable form, turning the grip off gives the same answer.
    EXPECT_EQ(HitAt(295, 15), HTCLIENT);
}

}  // namespace
