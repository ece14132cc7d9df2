// Image lists drawing an image with a second one over it, as the card icons
// and the grids' row pictures do.

#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace {

// Two 32 x 32 pictures on a fuchsia key: a blue square (8..24) and a red
// cross on the diagonals.
void Fill(TImageList& L)
{
    L.SetSize(32, 32);
    TBitmap Strip(64, 32);
    TCanvas* C = Strip.Canvas();
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(TRect(0, 0, 64, 32));
    C->Brush()->SetColor(clBlue);
    C->FillRect(TRect(8, 8, 24, 24));
    for (int I = 0; I < 32; ++I) {
        C->SetPixels(32 + I, I, clRed);
        C->SetPixels(32 + 31 - I, I, clRed);
    }
    ASSERT_EQ(L.AddMasked(&Strip, clFuchsia), 0);
    ASSERT_EQ(L.Count(), 2);
}

TEST(ImageList, SecondImageDrawsOverTheFirstThroughItsTransparency)
{
    TImageList L(nullptr);
    Fill(L);
    struct TCase {
        int Image, Overlay;
        TColor Centre, Corner, InSquare;
    } Cases[] = {
        {0, 1, clRed, clRed, clBlue},            // cross over the square
        {0, -1, clBlue, clBtnFace, clBlue},      // no overlay
        {0, 2, clBlue, clBtnFace, clBlue},       // an overlay outside the list draws nothing
        {-1, 1, clRed, clRed, clBtnFace},        // the overlay alone
    };
    for (const TCase& T : Cases) {
        // The card's icon: a bitmap in the form's colour, the image, then the overlay.
        TBitmap B(32, 32);
        B.Canvas()->Brush()->SetColor(ColorToRGB(clBtnFace));
        B.Canvas()->FillRect(TRect(0, 0, 32, 32));
        for (int Index : {T.Image, T.Overlay})
            if (Index >= 0 && Index < L.Count())
                L.Draw(B.Canvas(), 0, 0, Index);
        EXPECT_EQ(B.Canvas()->Pixels(16, 16), ColorToRGB(T.Centre)) << T.Image << "+" << T.Overlay;
        EXPECT_EQ(B.Canvas()->Pixels(0, 0), ColorToRGB(T.Corner)) << T.Image << "+" << T.Overlay;
        EXPECT_EQ(B.Canvas()->Pixels(12, 10), ColorToRGB(T.InSquare)) << T.Image << "+" << T.Overlay;
    }
}

}  // namespace
