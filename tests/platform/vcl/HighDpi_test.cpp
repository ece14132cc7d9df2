// Custom-drawn controls on a screen of twice the pixel density: drawn sharp
// in device pixels, while their canvas keeps its own pixels and rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HeaderCtrl.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"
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

namespace {

// What every owner-draw handler below draws: on white, a red line one canvas
// pixel thick and 28 long, and a blue disc whose rim the screen's density shows.
void DrawFigure(TCanvas* C, const TRect& R, std::vector<TColor>& Read)
{
    C->Brush()->SetColor(clWhite);
    C->FillRect(R);
    C->Pen()->SetColor(clRed);
    C->MoveTo(R.Left + 2, R.Top + 3);
    C->LineTo(R.Left + 30, R.Top + 3);
    C->Pen()->SetColor(clBlue);
    C->Brush()->SetColor(clBlue);
    C->Ellipse(R.Left + 40, R.Top + 2, R.Left + 50, R.Top + 12);
    // The canvas counts its own pixels.
    Read = {C->Pixels(R.Left + 29, R.Top + 3), C->Pixels(R.Left + 30, R.Top + 3), C->Pixels(R.Left + 29, R.Top + 4)};
}

// The device pixels of a colour in the picture (empty when it does not show).
TRect Extent(TBitmap* G, TColor Colour)
{
    TRect R(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int Y = 0; Y < G->Height(); ++Y)
        for (int X = 0; X < G->Width(); ++X)
            if (G->Canvas()->Pixels(X, Y) == Colour)
                R = TRect(std::min(R.Left, X), std::min(R.Top, Y), std::max(R.Right, X + 1), std::max(R.Bottom, Y + 1));
    return R.Left <= R.Right ? R : TRect();
}

// Checks the figure in a picture grabbed at twice the density.
void ExpectSharpFigure(TBitmap* G, const std::vector<TColor>& Read)
{
    EXPECT_EQ(Read, (std::vector<TColor>{clRed, clWhite, clWhite}));
    TCanvas* C = G->Canvas();
    // The line: two device rows of pure red on pure white, starting on a
    // canvas pixel's first device pixel.
    TRect Line = Extent(G, clRed);
    EXPECT_EQ(Line.Height(), 2);
    EXPECT_EQ(Line.Width(), 56);
    EXPECT_EQ(Line.Top % 2, 0);
    EXPECT_EQ(Line.Left % 2, 0);
    int Blended = 0;
    for (int Y = Line.Top - 2; Y < Line.Bottom + 2; ++Y)
        for (int X = Line.Left - 2; X < Line.Right + 2; ++X) {
            TColor P = C->Pixels(X, Y);
            bool Inside = Line.Contains(TPoint(X, Y));
            if (P != (Inside ? clRed : clWhite))
                ++Blended;
        }
    EXPECT_EQ(Blended, 0);
    // The disc's rim steps in device pixels: some canvas pixels' 2x2 squares
    // are part blue, part white, and nothing there is a blend of the two.
    TRect Disc = Extent(G, clBlue);
    ASSERT_FALSE(Disc.IsEmpty());
    int Split = 0;
    for (int Y = Disc.Top & ~1; Y < Disc.Bottom; Y += 2)
        for (int X = Disc.Left & ~1; X < Disc.Right; X += 2) {
            int Blue = 0;
            for (int D = 0; D < 4; ++D) {
                TColor P = C->Pixels(X + D % 2, Y + D / 2);
                Blue += P == clBlue;
                Blended += P != clBlue && P != clWhite;
            }
            Split += Blue > 0 && Blue < 4;
        }
    EXPECT_GT(Split, 0);
    EXPECT_EQ(Blended, 0);
}

struct TOwnerDrawForm : TForm {
    std::vector<TColor> Read;
    explicit TOwnerDrawForm(TComponent* AOwner) : TForm(AOwner) { SetBounds(0, 0, 300, 200); }
    template <class T>
    T* Put(int L, int Top, int W, int H)
    {
        auto* C = new T(this);
        C->SetParent(this);
        C->SetBounds(L, Top, W, H);
        return C;
    }
    // Shows the form and checks the figure in the control's picture.
    void ExpectSharp(TControl* C, const std::vector<TColor>& Drawn)
    {
        Show();
        TBitmap G;
        GrabToBitmap(C, &G);
        ExpectSharpFigure(&G, Drawn);
    }
};

struct TFigureButton : TButton {
    std::vector<TColor>* Read = nullptr;
    using TButton::TButton;
    void DrawItem(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState) override { DrawFigure(Canvas, Rect, *Read); }
};

TEST(HighDensityScreen, OwnerDrawnListItemsAreDrawnInDevicePixels)
{
    ASSERT_TRUE(DoubleDensity);
    TOwnerDrawForm F(nullptr);
    auto* L = F.Put<TListBox>(10, 10, 150, 60);
    L->Items()->Add("a");
    L->SetStyle(lbOwnerDrawFixed);
    L->SetItemHeight(20);
    L->OnDrawItem = [&](TWinControl*, int, const TRect& R, TOwnerDrawState) { DrawFigure(L->Canvas(), R, F.Read); };
    F.ExpectSharp(L, F.Read);
}

// The combo box's face (odComboBoxEdit) and its dropped list's items.
TEST(HighDensityScreen, OwnerDrawnComboBoxFaceAndItemsAreDrawnInDevicePixels)
{
    ASSERT_TRUE(DoubleDensity);
    for (bool Dropped : {false, true}) {
        TOwnerDrawForm F(nullptr);
        auto* C = F.Put<TComboBox>(10, 10, 150, 21);
        C->Items()->Add("a");
        C->SetStyle(csOwnerDrawFixed);
        C->SetItemHeight(18);
        C->SetItemIndex(0);
        C->OnDrawItem = [&](TWinControl*, int, const TRect& R, TOwnerDrawState State) {
            if (bool(State & odComboBoxEdit) != Dropped)
                DrawFigure(C->Canvas(), R, F.Read);
        };
        SCOPED_TRACE(Dropped ? "items" : "face");
        if (!Dropped) {
            F.ExpectSharp(C, F.Read);
            continue;
        }
        F.Show();
        C->SetDroppedDown(true);
        TBitmap G;
        GrabOpenPopup(&G);
        C->SetDroppedDown(false);
        ExpectSharpFigure(&G, F.Read);
    }
}

TEST(HighDensityScreen, OwnerDrawnButtonIsDrawnInDevicePixels)
{
    ASSERT_TRUE(DoubleDensity);
    TOwnerDrawForm F(nullptr);
    auto* B = F.Put<TFigureButton>(10, 10, 80, 25);
    B->Read = &F.Read;
    B->SetOwnerDraw(true);
    F.ExpectSharp(B, F.Read);
}

TEST(HighDensityScreen, OwnerDrawnHeaderSectionsAndStatusPanelsAreDrawnInDevicePixels)
{
    ASSERT_TRUE(DoubleDensity);
    TOwnerDrawForm F(nullptr);
    auto* H = F.Put<THeaderControl>(0, 0, 200, 17);
    THeaderSection* S = H->Sections()->Add();
    S->SetWidth(120);
    S->SetStyle(hsOwnerDraw);
    H->OnDrawSection = [&](THeaderControl*, THeaderSection*, const TRect& R, bool) {
        DrawFigure(H->Canvas(), R, F.Read);
    };
    auto* Bar = F.Put<TStatusBar>(0, 150, 200, 19);
    TStatusPanel* P = Bar->Panels()->Add();
    P->SetWidth(120);
    P->SetStyle(psOwnerDraw);
    std::vector<TColor> PanelRead;
    Bar->OnDrawPanel = [&](TStatusBar*, TStatusPanel*, const TRect& R) { DrawFigure(Bar->Canvas(), R, PanelRead); };
    F.ExpectSharp(H, F.Read);
    F.ExpectSharp(Bar, PanelRead);
}

}  // namespace
