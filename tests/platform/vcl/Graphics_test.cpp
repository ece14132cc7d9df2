// Canvas drawing rules checked on off-screen bitmaps, and pictures written
// and read back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Jpeg.h"
#include "tests/support/TestEnv.h"

namespace {

// Builds a path inside one temporary folder shared by every test here; the function-local static
// is created on the first call, so later calls give sibling paths in that same folder.
std::string TempFile(const std::string& Name)
{
    static const hlvtest::TempDir Folder;
    return Folder.Path() + "/" + Name;
}

// Counts the pixels of R equal to Colour, walking rows Top to Bottom-1 and columns Left to
// Right-1, so the right and bottom edges are left out; Bounds(0, 0, 4, 3) visits 12 pixels.
int CountColour(TCanvas* C, const TRect& R, TColor Colour)
{
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            N += C->Pixels(X, Y) == Colour;
    return N;
}

TEST(Canvas, NewBitmapIsWhite)
{
    TBitmap B(4, 3);
    EXPECT_EQ(B.Width(), 4);
    EXPECT_EQ(B.Height(), 3);
    EXPECT_EQ(CountColour(B.Canvas(), Bounds(0, 0, 4, 3), clWhite), 12);
    // Reading one column past the right edge gives TColor(-1), not a colour.
    EXPECT_EQ(B.Canvas()->Pixels(4, 0), TColor(-1));
}

TEST(Canvas, ABitmapSizedOneSideAtATimeKeepsBothSides)
{
    TBitmap B;
    B.SetWidth(16);
    EXPECT_EQ(B.Width(), 16);
    // With only the width set, the height stays 0 and the bitmap counts as empty, but the width is
    // kept for the later SetHeight.
    EXPECT_EQ(B.Height(), 0);
    EXPECT_TRUE(B.Empty());
    B.SetHeight(8);
    ASSERT_EQ(B.Width(), 16);
    ASSERT_EQ(B.Height(), 8);
    B.Canvas()->Brush()->SetColor(clRed);
    B.Canvas()->FillRect(TRect(0, 0, 16, 8));
    // 16 x 8 = 128 pixels, all red.
    EXPECT_EQ(CountColour(B.Canvas(), Bounds(0, 0, 16, 8), clRed), 128);
    // Height first works the same; a side set back to 0 keeps the other.
    TBitmap H;
    H.SetHeight(5);
    H.SetWidth(3);
    EXPECT_EQ(CountColour(H.Canvas(), Bounds(0, 0, 3, 5), clWhite), 15);
    // Dropping the height to 0 empties the bitmap but keeps width 3, so SetHeight(2) then gives 3
    // x 2 = 6 white pixels.
    H.SetHeight(0);
    EXPECT_EQ(H.Width(), 3);
    EXPECT_TRUE(H.Empty());
    H.SetHeight(2);
    EXPECT_EQ(CountColour(H.Canvas(), Bounds(0, 0, 3, 2), clWhite), 6);
    // A copy takes the size as set, pixels or not.
    TBitmap K;
    K.Assign(&B);
    // (15, 7) is the last pixel of the red 16 x 8 fill, so the pixels came across with the size.
    EXPECT_EQ(K.Canvas()->Pixels(15, 7), clRed);
    TBitmap Pol;
    Pol.SetWidth(7);
    // Pol is 7 x 0, and assigning it still carries both sides over, replacing K's 16 x 8.
    K.Assign(&Pol);
    EXPECT_EQ(K.Width(), 7);
    EXPECT_EQ(K.Height(), 0);
    // An image list takes the glyph drawn into it.
    TImageList L(nullptr);
    L.SetWidth(16);
    L.SetHeight(8);
    // Add returns the index of the new image, 0 for the first; the second argument is left null.
    EXPECT_EQ(L.Add(&B, nullptr), 0);
    EXPECT_EQ(L.Count(), 1);
}

TEST(Canvas, LineToLeavesTheEndPixelUndrawn)
{
    // Each case gives the line's end points and how many red pixels it must leave.
    struct Case {
        TPoint From, To;
        int Pixels;
    };
    // The counts follow the longer axis, end excluded: x 1..7 gives 7; y 0..8 gives 9; 0..4 on
    // both axes gives 5; the backwards line spans 7 columns against 4 rows, giving 7.
    const Case Cases[] = {
        {{1, 1}, {8, 1}, 7},  // horizontal
        {{2, 0}, {2, 9}, 9},  // vertical
        {{0, 0}, {5, 5}, 5},  // diagonal
        {{8, 7}, {1, 3}, 7},  // backwards, steep-ish
        {{3, 3}, {3, 3}, 0},  // a point draws nothing
    };
    for (const Case& C : Cases) {
        TBitmap B(12, 12);
        TCanvas* Cv = B.Canvas();
        Cv->Pen()->SetColor(clRed);
        Cv->MoveTo(C.From.X, C.From.Y);
        Cv->LineTo(C.To.X, C.To.Y);
        EXPECT_EQ(Cv->Pixels(C.To.X, C.To.Y), clWhite) << C.To.X << "," << C.To.Y;
        // The start pixel is checked only when something is drawn: in the zero-length case start
        // and end are the same white pixel.
        if (C.Pixels) {
            EXPECT_EQ(Cv->Pixels(C.From.X, C.From.Y), clRed);
        }
        EXPECT_EQ(CountColour(Cv, Bounds(0, 0, 12, 12), clRed), C.Pixels);
        // The pen position moves to the end point even though that pixel is not drawn.
        EXPECT_EQ(Cv->PenPos(), C.To);
    }
}

TEST(Canvas, RectanglesAndFillsKeepRightAndBottomExclusive)
{
    TBitmap B(10, 10);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clBlue);
    // Rect(1, 1, 4, 3) covers columns 1..3 and rows 1..2, 3 x 2 = 6 pixels, so column 4 stays
    // white.
    C->FillRect(Rect(1, 1, 4, 3));
    EXPECT_EQ(CountColour(C, Bounds(0, 0, 10, 10), clBlue), 6);
    EXPECT_EQ(C->Pixels(3, 2), clBlue);
    EXPECT_EQ(C->Pixels(4, 2), clWhite);

    TBitmap R(10, 10);
    TCanvas* D = R.Canvas();
    D->Pen()->SetColor(clBlack);
    D->Brush()->SetColor(clLime);
    D->Rectangle(2, 2, 7, 6);  // 5 x 4: outline 14 pixels, inside 3 x 2
    // The outline of the 5 x 4 box is 2*5 + 2*4 - 4 = 14 pixels, its corners counted once.
    EXPECT_EQ(CountColour(D, Bounds(0, 0, 10, 10), clBlack), 14);
    EXPECT_EQ(CountColour(D, Bounds(0, 0, 10, 10), clLime), 6);
    EXPECT_EQ(D->Pixels(7, 6), clWhite);

    // Without a pen the fill is one pixel smaller, as in GDI.
    TBitmap N(10, 10);
    N.Canvas()->Pen()->SetStyle(psClear);
    N.Canvas()->Brush()->SetColor(clRed);
    // With psClear, Rectangle(0, 0, 4, 4) fills columns and rows 0..2 only, 3 x 3 = 9.
    N.Canvas()->Rectangle(0, 0, 4, 4);
    EXPECT_EQ(CountColour(N.Canvas(), Bounds(0, 0, 10, 10), clRed), 9);

    TBitmap F(10, 10);
    F.Canvas()->Brush()->SetColor(clRed);
    F.Canvas()->FrameRect(Rect(0, 0, 4, 3));
    // FrameRect draws only the border of the 4 x 3 rectangle, in the brush colour: 2*4 + 2*3 - 4 =
    // 10.
    EXPECT_EQ(CountColour(F.Canvas(), Bounds(0, 0, 10, 10), clRed), 10);
    // A clear brush fills nothing.
    F.Canvas()->Brush()->SetStyle(bsClear);
    F.Canvas()->FillRect(Rect(5, 5, 9, 9));
    // Bounds(5, 5, 4, 4) is the same area as Rect(5, 5, 9, 9), all 16 pixels.
    EXPECT_EQ(CountColour(F.Canvas(), Bounds(5, 5, 4, 4), clWhite), 16);
}

TEST(Canvas, XorPenAndFocusRectUndoThemselves)
{
    TBitmap B(20, 20);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clSilver);
    C->FillRect(Rect(0, 0, 20, 20));
    // The focus rectangle inverts pixels on its outline: silver's 192 per channel becomes 255 -
    // 192 = 63. Only a lower bound on their count is checked.
    C->DrawFocusRect(Rect(2, 2, 15, 12));
    EXPECT_GT(CountColour(C, Bounds(0, 0, 20, 20), RGB(63, 63, 63)), 10);
    // Drawing the same focus rectangle again inverts the same pixels back, restoring all 20 x 20 =
    // 400.
    C->DrawFocusRect(Rect(2, 2, 15, 12));
    EXPECT_EQ(CountColour(C, Bounds(0, 0, 20, 20), clSilver), 400);

    C->Pen()->SetMode(pmXor);
    C->Pen()->SetColor(clWhite);
    C->MoveTo(0, 5);
    C->LineTo(20, 5);
    // XOR with white turns 192 into 192 ^ 255 = 63 per channel, and a second identical line turns
    // it back.
    EXPECT_EQ(C->Pixels(3, 5), RGB(63, 63, 63));
    C->MoveTo(0, 5);
    C->LineTo(20, 5);
    EXPECT_EQ(C->Pixels(3, 5), clSilver);
}

TEST(Canvas, ClipRectangleLimitsDrawing)
{
    TBitmap B(10, 10);
    TCanvas* C = B.Canvas();
    // The clip covers columns and rows 2..4, so the full fill paints only 3 x 3 = 9 pixels.
    C->SetClipRect(Rect(2, 2, 5, 5));
    EXPECT_EQ(C->ClipRect(), Rect(2, 2, 5, 5));
    C->Brush()->SetColor(clRed);
    C->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(CountColour(C, Bounds(0, 0, 10, 10), clRed), 9);
    // Excluding the single pixel (2, 2) leaves 8 of the 9 for blue; that pixel keeps its red.
    C->ExcludeClipRect(Rect(2, 2, 3, 3));
    C->Brush()->SetColor(clBlue);
    C->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(CountColour(C, Bounds(0, 0, 10, 10), clBlue), 8);
    C->ResetClip();
    // After ResetClip the clip is the bitmap's whole 10 x 10 area again.
    EXPECT_EQ(C->ClipRect(), Rect(0, 0, 10, 10));
}

TEST(Canvas, TextWidthMatchesTheRenderedText)
{
    TBitmap B(200, 40);
    TCanvas* C = B.Canvas();
    C->Font()->SetName("Arial");
    C->Font()->SetHeight(-13);
    C->Font()->SetColor(clBlack);
    // A clear brush leaves the background white, so every non-white pixel found below is glyph
    // ink.
    C->Brush()->SetStyle(bsClear);
    int W = C->TextWidth("Wg"), H = C->TextHeight("Wg");
    EXPECT_GT(W, 10);
    EXPECT_GE(H, 13);
    C->TextOut(10, 5, "Wg");
    // The starting bounds lie outside the 200 x 40 bitmap, so the first ink pixel replaces them.
    int MinX = 1000, MaxX = -1, MinY = 1000, MaxY = -1;
    for (int Y = 0; Y < 40; ++Y)
        for (int X = 0; X < 200; ++X)
            if (C->Pixels(X, Y) != clWhite) {
                MinX = std::min(MinX, X);
                MaxX = std::max(MaxX, X);
                MinY = std::min(MinY, Y);
                MaxY = std::max(MaxY, Y);
            }
    // The ink lies inside the measured cell and fills most of it.
    EXPECT_GE(MinX, 10);
    // The rightmost ink may reach one column past the measured cell, and may fall at most 3
    // columns short of its end.
    EXPECT_LT(MaxX, 10 + W + 1);
    EXPECT_GE(MaxX, 10 + W - 3);
    EXPECT_GE(MinY, 5);
    EXPECT_LT(MaxY, 5 + H);
    // TextOut leaves the pen at the start x plus the text width, on the same y.
    EXPECT_EQ(C->PenPos(), Point(10 + W, 5));
    // Bold is wider.
    C->Font()->SetStyle(fsBold);
    EXPECT_GT(C->TextWidth("Wg Wg Wg"), 3 * W);
}

TEST(Canvas, TextMeasuresWithTheAdvanceWidthsOfTheFontsTheWindowsWereLaidOutIn)
{
    // Expected: the fonts' advance widths (Arial's, in 1000ths of the em)
    // scaled to the pixel height and rounded glyph by glyph, as the platform
    // measures; no glyph here lies near half a pixel.
    struct TCase {
        // Text is held in code page 1250 and converted to UTF-8 only for the failure message.
        const char* Font;
        int Height;
        const char* Text;
        int Width;
    } Cases[] = {
        {"Arial", -11, "0123456789", 60},           // 556 -> 6.1
        {"Arial", -11, "Wg", 16},                   // 944 -> 10.4, 556 -> 6.1
        {"Arial", -11, "iiiiiiiiii", 20},           // 222 -> 2.4
        {"Arial", -11, "Konfiguraja ogólna", 89},
        {"Arial", -13, "rrrrrrrrrr", 40},           // 333 -> 4.3
        {"Arial", -13, "mmmmm", 55},                // 833 -> 10.8
        {"Arial", -16, "Wg", 24},
        {"MS Sans Serif", -11, "0123456789", 60},   // drawn in Arial's twin
        {"Courier New", -11, "ABC12", 35},          // 600 -> 6.6
        {"Courier New", -13, "Łódź", 32},           // 600 -> 7.8
        {"Times New Roman", -11, "mmmmm", 45},      // 778 -> 8.6
    };
    // A canvas with no bitmap behind it is enough to measure text.
    TCanvas C;
    for (const TCase& T : Cases) {
        C.Font()->SetName(T.Font);
        C.Font()->SetHeight(T.Height);
        EXPECT_EQ(C.TextWidth(T.Text), T.Width) << T.Font << " " << T.Height << " \"" << Cp1250ToUtf8(T.Text) << "\"";
    }
    // Heights: the Windows ascent and descent of Arial (1854 and 434 of 2048
    // units), each scaled and rounded.
    C.Font()->SetName("Arial");
    // Worked for -11: ascent 1854 * 11 / 2048 = 9.96, rounded to 10, plus descent 434 * 11 / 2048
    // = 2.33, rounded to 2, gives 12; -13 gives 12 + 3 = 15 and -16 gives 14 + 3 = 17.
    for (auto [Height, Expected] : {std::pair{-11, 12}, {-13, 15}, {-16, 17}}) {
        C.Font()->SetHeight(Height);
        EXPECT_EQ(C.TextHeight("Wg"), Expected) << Height;
    }
    // Bold Arial keeps the digits' width.
    C.Font()->SetName("Arial");
    C.Font()->SetHeight(-11);
    C.Font()->SetStyle(fsBold);
    // The bold digits are expected to measure the same 60 as the regular ones.
    EXPECT_EQ(C.TextWidth("0123456789"), 60);
}

TEST(Canvas, OpaqueTextFillsItsCellTransparentTextDoesNot)
{
    TBitmap B(100, 30);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clYellow);
    C->TextOut(0, 0, "Ab");
    TSize S = C->TextExtent("Ab");
    // With the default solid brush the background is painted, so more than half of the measured
    // cell must be yellow.
    EXPECT_GT(CountColour(C, Bounds(0, 0, S.cx, S.cy), clYellow), S.cx * S.cy / 2);
    // One column past the cell the background stays white.
    EXPECT_EQ(C->Pixels(S.cx + 1, 1), clWhite);

    TBitmap T(100, 30);
    T.Canvas()->Brush()->SetStyle(bsClear);
    T.Canvas()->TextOut(0, 0, "Ab");
    EXPECT_EQ(CountColour(T.Canvas(), Bounds(0, 0, 100, 30), clYellow), 0);

    // TextRect clips the text and fills the rectangle.
    TBitmap R(100, 30);
    R.Canvas()->Brush()->SetColor(clAqua);
    R.Canvas()->TextRect(Rect(0, 0, 8, 20), 0, 0, "WWWWWW");
    // The clip rectangle ends at column 8, so all 92 x 30 pixels from column 8 on stay white
    // although six W's are much wider.
    EXPECT_EQ(CountColour(R.Canvas(), Bounds(8, 0, 92, 30), clWhite), 92 * 30);
}

TEST(Canvas, DrawHonoursTheTransparentColourAndStretches)
{
    TBitmap Src(4, 4);
    Src.Canvas()->Brush()->SetColor(clFuchsia);
    Src.Canvas()->FillRect(Rect(0, 0, 4, 4));
    Src.Canvas()->SetPixels(1, 1, clRed);
    // Every pixel but (1, 1) is fuchsia, so the transparent colour reads as fuchsia whichever
    // pixel it is taken from.
    Src.SetTransparent(true);
    EXPECT_EQ(Src.TransparentColor(), clFuchsia);

    TBitmap Dst(10, 10);
    Dst.Canvas()->Draw(2, 2, &Src);
    // The red source pixel (1, 1), drawn at offset 2, lands at (3, 3).
    EXPECT_EQ(Dst.Canvas()->Pixels(3, 3), clRed);
    EXPECT_EQ(CountColour(Dst.Canvas(), Bounds(0, 0, 10, 10), clFuchsia), 0);

    Src.SetTransparent(false);
    TBitmap Big(8, 8);
    Big.Canvas()->StretchDraw(Rect(0, 0, 8, 8), &Src);
    // Stretching 4 x 4 to 8 x 8 doubles each pixel both ways, so the one red pixel becomes 2 x 2 =
    // 4.
    EXPECT_EQ(CountColour(Big.Canvas(), Bounds(0, 0, 8, 8), clRed), 4);

    TBitmap Copy(4, 4);
    // Source columns and rows 1..2 go to destination 0..1: source (1, 1), red, lands at (0, 0),
    // and source (2, 2), fuchsia, at (1, 1).
    Copy.Canvas()->CopyRect(Rect(0, 0, 2, 2), Src.Canvas(), Rect(1, 1, 3, 3));
    EXPECT_EQ(Copy.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(Copy.Canvas()->Pixels(1, 1), clFuchsia);
}

TEST(Canvas, FloodFillAndPolygon)
{
    TBitmap B(10, 10);
    TCanvas* C = B.Canvas();
    C->Pen()->SetColor(clBlack);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(0, 0, 6, 6);
    C->Brush()->SetColor(clRed);
    // The black outline of Rectangle(0, 0, 6, 6) lies on 0 and 5, so fsBorder fills the 4 x 4 = 16
    // pixels inside it and stops there.
    C->FloodFill(2, 2, clBlack, fsBorder);
    EXPECT_EQ(CountColour(C, Bounds(0, 0, 10, 10), clRed), 16);
    EXPECT_EQ(C->Pixels(8, 8), clWhite);

    TBitmap P(12, 12);
    P.Canvas()->Pen()->SetColor(clBlue);
    P.Canvas()->Brush()->SetColor(clBlue);
    P.Canvas()->Polygon({{1, 1}, {9, 1}, {9, 9}, {1, 9}});
    EXPECT_EQ(P.Canvas()->Pixels(5, 5), clBlue);
    // Unlike Rectangle, the polygon's corner (9, 9) is painted, while (10, 10) outside it is not.
    EXPECT_EQ(P.Canvas()->Pixels(9, 9), clBlue);
    EXPECT_EQ(P.Canvas()->Pixels(10, 10), clWhite);
}

TEST(Canvas, SystemColoursAreFixed)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(51, 153, 255));
    // A plain RGB colour maps to itself.
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    TBitmap B(2, 2);
    B.Canvas()->Brush()->SetColor(clBtnFace);
    B.Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(B.Canvas()->Pixels(1, 1), RGB(240, 240, 240));
}

TEST(Pictures, JpegWrittenAndReadBackKeepsItsSize)
{
    TBitmap B(37, 21);
    B.Canvas()->Brush()->SetColor(clNavy);
    B.Canvas()->FillRect(Rect(0, 0, 37, 10));
    TJPEGImage J;
    // The JPEG takes the bitmap's picture: a navy band in rows 0..9 over white.
    J.Assign(&B);
    J.CompressionQuality = 95;
    // The name is not ASCII; the path is kept in code page 1250 and converted to UTF-8 for C
    // library calls such as remove.
    std::string Path = TempFile("zdjęcie.jpg");
    J.SaveToFile(Path);

    TPicture P;
    P.LoadFromFile(Path);
    // LoadFromFile picks the graphic class from the file; a JPEG must result.
    ASSERT_NE(dynamic_cast<TJPEGImage*>(P.Graphic()), nullptr);
    EXPECT_EQ(P.Width(), 37);
    EXPECT_EQ(P.Height(), 21);
    // JPEG is lossy, so only loose bounds are checked: (5, 3) lies in the navy band, (5, 17) in
    // the white area.
    TColor Top = P.Bitmap()->Canvas()->Pixels(5, 3);
    EXPECT_LT(GetRValue(Top), 30);
    EXPECT_GT(GetBValue(Top), 100);
    EXPECT_GT(GetRValue(P.Bitmap()->Canvas()->Pixels(5, 17)), 220);
    std::remove(Cp1250ToUtf8(Path).c_str());
}

TEST(Pictures, BrokenJpegRaisesAndNamesTheFile)
{
    std::string Path = TempFile("zly.jpg");
    FILE* F = std::fopen(Cp1250ToUtf8(Path).c_str(), "wb");
    std::fputs("not a jpeg", F);
    std::fclose(F);
    TJPEGImage J;
    try {
        J.LoadFromFile(Path);
        FAIL() << "no error";
    } catch (const EJPEG& E) {
        // The error message must contain the path exactly as passed.
        EXPECT_NE(E.Message.find(Path), std::string::npos);
    }
    std::remove(Cp1250ToUtf8(Path).c_str());
    // Once the file is removed, the same call raises EFOpenError instead of EJPEG.
    EXPECT_THROW(J.LoadFromFile(Path), EFOpenError);
    TPicture P;
    // The unknown extension is refused with EInvalidGraphic although no such file exists, so the
    // kind is checked before any open.
    EXPECT_THROW(P.LoadFromFile(TempFile("x.xyz")), EInvalidGraphic);
    // A folder of the name opens, but is no file to read.
    const hlvtest::TempDir Folder;
    EXPECT_THROW(J.LoadFromFile(Folder.Path()), EFOpenError);
    TBitmap B;
    EXPECT_THROW(B.LoadFromFile(Folder.Path()), EFOpenError);
}

// Headers of a few hundred bytes that claim more pixels than a printout can
// use, or a bitmap that would be written back larger than a print project's
// record holds (5774 x 5774 in 64 bytes: 100 MB as BMP), are refused before
// anything is allocated for them. Each is read in a child whose memory is
// capped: trusting the header fails or crashes there, or reads.
TEST(Pictures, HeadersBeyondThePixelBoundAreRefused)
{
    const char* Pliki[] = {"naglowek_65500x65500.jpg", "naglowek_8367x8367.jpg", "rle_8367x8367.bmp",
                           "rle_5774x5774.bmp"};
    for (const char* Plik : Pliki) {
        const std::string Sciezka = std::string(HLV_FIXTURES_DIR) + "/platform/vcl/" + Plik;
        // The cap is 200 << 20 bytes, 200 MB. The lambda's result is the child's outcome: 0 when
        // refused with a message holding both the expected phrase and the path, 2 when refused
        // with another message, 1 when the file was read.
        const int Wynik = hlvtest::RunWithMemoryCap(size_t(200) << 20, [&] {
            TPicture P;
            try {
                P.LoadFromFile(Sciezka);
            } catch (const EInvalidGraphic& E) {
                return E.Message.find("za duży") != std::string::npos && E.Message.find(Sciezka) != std::string::npos
                           ? 0
                           : 2;
            }
            return 1;
        });
        EXPECT_EQ(Wynik, 0) << Plik;
    }
    // The same picture with a size a printout uses reads.
    TJPEGImage J;
    // A fixture from another folder, 16 pixels wide, must still read.
    J.LoadFromFile(std::string(HLV_FIXTURES_DIR) + "/backoffice/framework/zdjecie.jpg");
    EXPECT_EQ(J.Width(), 16);
}

// The size a bitmap's BMP image will have is known from its size alone, and
// a header gives the size without the pixels: every check made from it holds
// for the bytes then written.
TEST(Pictures, ABitmapsWrittenSizeFollowsFromItsHeader)
{
    // Widths 1, 3 and 101 are not multiples of four, so any padding of rows must already be
    // counted in SavedSize.
    for (const auto& [W, H] : {std::pair{1, 1}, {3, 7}, {8, 2}, {101, 5}}) {
        TBitmap B(W, H);
        const std::vector<uint8_t> Bytes = B.SaveToBytes();
        EXPECT_EQ(TBitmap::SavedSize(W, H), (long long)Bytes.size()) << W << " x " << H;
        int HW = 0, HH = 0;
        // HeaderSize reads width and height from the bytes without decoding the pixels, and
        // returns false for bytes it does not recognise.
        ASSERT_TRUE(TBitmap::HeaderSize(Bytes, HW, HH));
        EXPECT_EQ(std::pair(HW, HH), std::pair(W, H));
    }
    // A picture with an alpha channel too.
    TBitmap Alfa;
    Alfa.LoadFromFile(std::string(HLV_FIXTURES_DIR) + "/platform/vcl/alfa_3x2.png");
    // A bitmap loaded from a PNG with alpha must still save to the size SavedSize gives for 3 x 2.
    EXPECT_EQ(TBitmap::SavedSize(3, 2), (long long)Alfa.SaveToBytes().size());
    int W = 0, H = 0;
    const std::string Jpeg = std::string(HLV_FIXTURES_DIR) + "/platform/vcl/naglowek_65500x65500.jpg";
    std::string Dane = ReadFileBytes(Jpeg);
    // The fixture's header claims 65500 x 65500, which HeaderSize reports without decoding the
    // image.
    ASSERT_TRUE(TJPEGImage::HeaderSize(std::vector<uint8_t>(Dane.begin(), Dane.end()), W, H));
    EXPECT_EQ(std::pair(W, H), std::pair(65500, 65500));
    EXPECT_FALSE(TJPEGImage::HeaderSize({'x', 'y'}, W, H));
    EXPECT_FALSE(TBitmap::HeaderSize({'x', 'y'}, W, H));
}

TEST(Pictures, BitmapRoundTripThroughBmpAndPng)
{
    for (const char* Ext : {".bmp", ".png"}) {
        TBitmap B(5, 6);
        // The bottom-right pixel is marked, so a picture read back upside down or mirrored would
        // fail the check below.
        B.Canvas()->SetPixels(4, 5, clGreen);
        std::string Path = TempFile(std::string("b") + Ext);
        B.SaveToFile(Path);
        TPicture P;
        P.LoadFromFile(Path);
        EXPECT_EQ(P.Width(), 5);
        EXPECT_EQ(P.Height(), 6);
        EXPECT_EQ(P.Bitmap()->Canvas()->Pixels(4, 5), clGreen);
        std::remove(Cp1250ToUtf8(Path).c_str());
    }
}

TEST(ImageLists, AddSplitsAStripAndDrawsWithTransparency)
{
    TImageList L(nullptr);
    // The size is set first, so the 8 x 4 strip is split into two 4 x 4 images.
    L.SetSize(4, 4);
    TBitmap Strip(8, 4);
    Strip.Canvas()->Brush()->SetColor(clFuchsia);
    Strip.Canvas()->FillRect(Rect(0, 0, 8, 4));
    Strip.Canvas()->SetPixels(1, 1, clRed);
    Strip.Canvas()->SetPixels(6, 2, clBlue);
    // AddMasked returns the index of the first image added, and fuchsia becomes transparent.
    EXPECT_EQ(L.AddMasked(&Strip, clFuchsia), 0);
    EXPECT_EQ(L.Count(), 2);
    TBitmap Dst(10, 10);
    L.Draw(Dst.Canvas(), 0, 0, 1);
    // Image 1 is strip columns 4..7, so the blue pixel (6, 2) becomes (2, 2) of the image, drawn
    // at (0, 0).
    EXPECT_EQ(Dst.Canvas()->Pixels(2, 2), clBlue);
    EXPECT_EQ(CountColour(Dst.Canvas(), Bounds(0, 0, 10, 10), clFuchsia), 0);
    L.Draw(Dst.Canvas(), 5, 5, 0, false);
    // The fifth argument false draws image 0 another way; its red pixel (1, 1), drawn at (5, 5),
    // lands at (6, 6), and is expected with equal red and green.
    TColor G = Dst.Canvas()->Pixels(6, 6);
    EXPECT_EQ(GetRValue(G), GetGValue(G));
    // Index 7 is past the 2 images; the call must simply return.
    L.Draw(Dst.Canvas(), 0, 0, 7);  // out of range: nothing
}

}  // namespace
