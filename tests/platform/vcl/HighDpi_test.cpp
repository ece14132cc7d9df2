// Custom-drawn controls on a screen of twice the pixel density: drawn sharp
// in device pixels, while their canvas keeps its own pixels and rules.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/VclTest.h"

namespace {

// Before the first window makes the platform's application object.
const bool DoubleDensity = (setenv("QT_SCALE_FACTOR", "2", 1), setenv("QT_QPA_PLATFORM", "offscreen", 0), true);

struct TText : TCustomControl {
    using TCustomControl::TCustomControl;
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
        Canvas()->Font()->SetHeight(-13);
        Canvas()->TextOut(2, 2, "Wgąż");
        Canvas()->Pen()->SetColor(clRed);
        Canvas()->MoveTo(0, 25);
        Canvas()->LineTo(30, 25);
    }
};

TEST(HighDensityScreen, CustomControlDrawsInDevicePixelsAndKeepsItsCanvasPixels)
{
    ASSERT_TRUE(DoubleDensity);
    TForm F(nullptr);
    F.SetBounds(0, 0, 120, 60);
    auto* C = new TText(&F);
    C->SetParent(&F);
    C->SetBounds(0, 0, 60, 30);
    F.Show();
    TBitmap Shown;
    GrabToBitmap(C, &Shown);
    ASSERT_EQ(Shown.Width(), 120);
    ASSERT_EQ(Shown.Height(), 60);
    // Picture drawn at the screen's density: the text's edges fall inside the
    // 2x2 squares of device pixels that make one canvas pixel. A picture drawn
    // at canvas density and enlarged fills every such square with one colour.
    int Split = 0;
    for (int Y = 0; Y + 1 < 40; Y += 2)
        for (int X = 0; X + 1 < 120; X += 2) {
            TColor P = Shown.Canvas()->Pixels(X, Y);
            if (Shown.Canvas()->Pixels(X + 1, Y) != P || Shown.Canvas()->Pixels(X, Y + 1) != P ||
                Shown.Canvas()->Pixels(X + 1, Y + 1) != P)
                ++Split;
        }
    EXPECT_GT(Split, 0);
    // The canvas counts its own pixels: the line leaves out its end point, a
    // pixel read or set is one canvas pixel, and the clip is the client area.
    TCanvas* Canvas = C->Canvas();
    EXPECT_EQ(Canvas->Pixels(29, 25), clRed);
    EXPECT_EQ(Canvas->Pixels(30, 25), clWhite);
    EXPECT_EQ(Canvas->Pixels(59, 29), clWhite);
    EXPECT_EQ(Canvas->Pixels(60, 29), TColor(-1));
    EXPECT_EQ(Canvas->ClipRect(), Bounds(0, 0, 60, 30));
    Canvas->SetPixels(40, 10, clBlue);
    EXPECT_EQ(Canvas->Pixels(40, 10), clBlue);
    EXPECT_EQ(Canvas->Pixels(41, 10), clWhite);
    GrabToBitmap(C, &Shown);
    EXPECT_EQ(Shown.Canvas()->Pixels(80, 20), clBlue);
    EXPECT_EQ(Shown.Canvas()->Pixels(81, 21), clBlue);
    EXPECT_EQ(Shown.Canvas()->Pixels(82, 20), clWhite);
}

}  // namespace

namespace {

// Paints row y in colour y, logging where it was asked to paint.
struct TRows : TCustomControl {
    std::vector<TRect> Paints;
    int Shift = 0;  // content offset
    using TCustomControl::TCustomControl;
    void Paint() override
    {
        Paints.push_back(Canvas()->ClipRect());
        for (int Y = 0; Y < ClientHeight(); ++Y) {
            Canvas()->Brush()->SetColor(RGB(0, Y + Shift, 0));
            Canvas()->FillRect(TRect(0, Y, ClientWidth(), Y + 1));
        }
    }
};

TEST(HighDensityScreen, ScrolledPictureMovesInDevicePixelsAndOnlyTheUncoveredPartIsPainted)
{
    ASSERT_TRUE(DoubleDensity);
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 200);
    auto* R = new TRows(&F);
    R->SetParent(&F);
    R->SetBounds(0, 0, 100, 100);
    F.Show();
    TBitmap Shown;
    GrabToBitmap(R, &Shown);
    ASSERT_EQ(R->Paints.size(), 1u);
    R->Shift = 10;
    ScrollWindow(R->Handle(), 0, -10, nullptr, nullptr);
    GrabToBitmap(R, &Shown);
    ASSERT_EQ(R->Paints.size(), 2u);
    EXPECT_EQ(R->Paints[1], TRect(0, 90, 100, 100));
    EXPECT_EQ(R->Canvas()->Pixels(80, 0), RGB(0, 10, 0));  // the old row 10, moved up
    EXPECT_EQ(R->Canvas()->Pixels(80, 95), RGB(0, 105, 0));  // painted anew
    // On the screen a canvas row is two device rows.
    EXPECT_EQ(Shown.Canvas()->Pixels(160, 1), RGB(0, 10, 0));
    EXPECT_EQ(Shown.Canvas()->Pixels(160, 2), RGB(0, 11, 0));
    EXPECT_EQ(Shown.Canvas()->Pixels(160, 191), RGB(0, 105, 0));
}

}  // namespace
