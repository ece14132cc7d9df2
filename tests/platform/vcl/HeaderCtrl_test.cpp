// The header control driven with the mouse on the offscreen platform, and a
// picture of a form with a header over a list and an owner-drawn status bar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HeaderCtrl.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// A form with a header of three sections: 100, 80 and 120 pixels wide.
struct THeaderForm : TForm {
    THeaderControl* Header;
    std::vector<std::string> Log;

    explicit THeaderForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(0, 0, 400, 200);
        Header = new THeaderControl(this);
        Header->SetParent(this);
        const char* Titles[] = {"Kod", "Nazwa", "Cena"};
        const int Widths[] = {100, 80, 120};
        for (int i = 0; i < 3; ++i) {
            THeaderSection* S = Header->Sections()->Add();
            S->SetText(Titles[i]);
            S->SetWidth(Widths[i]);
        }
        Header->OnSectionClick = [this](THeaderControl*, THeaderSection* S) { Log.push_back("click " + S->Text()); };
        Header->OnSectionResize = [this](THeaderControl*, THeaderSection* S) {
            Log.push_back("resize " + S->Text() + " " + IntToStr(S->Width()));
        };
        Header->OnSectionTrack = [this](THeaderControl*, THeaderSection* S, int W, TSectionTrackState St) {
            const char* Names[] = {"begin", "move", "end"};
            Log.push_back(std::string("track ") + Names[St] + " " + S->Text() + " " + IntToStr(W));
        };
        Header->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int) {
            Log.push_back("up " + IntToStr(X));
        };
        Show();
        Application->ProcessMessages();
    }
};

std::string Joined(const std::vector<std::string>& L)
{
    std::string S;
    for (const std::string& Line : L)
        S += (S.empty() ? "" : "; ") + Line;
    return S;
}

void Drag(TControl* C, int X0, int Y0, const std::vector<int>& Xs, int Y)
{
    SendMouseDown(C, X0, Y0);
    for (int X : Xs)
        SendMouseMove(C, X, Y, TShiftState(ssLeft));
    SendMouseUp(C, Xs.empty() ? X0 : Xs.back(), Y);
}

TEST(HeaderControl, SectionsLieSideBySideAndAreFoundByPosition)
{
    THeaderForm F(nullptr);
    EXPECT_EQ(F.Header->Height(), 17);
    EXPECT_EQ(F.Header->Width(), 400);  // aligned to the top
    EXPECT_EQ(F.Header->Sections()->Items(1)->Left(), 100);
    EXPECT_EQ(F.Header->Sections()->Items(2)->Right(), 300);
    EXPECT_EQ(F.Header->SectionAt(99)->Text(), "Kod");
    EXPECT_EQ(F.Header->SectionAt(100)->Text(), "Nazwa");
    EXPECT_EQ(F.Header->SectionAt(300), nullptr);
    // Widths stay within their limits.
    THeaderSection* S = F.Header->Sections()->Items(0);
    S->SetMinWidth(30);
    S->SetMaxWidth(150);
    S->SetWidth(10);
    EXPECT_EQ(S->Width(), 30);
    S->SetWidth(400);
    EXPECT_EQ(S->Width(), 150);
}

TEST(HeaderControl, ReleaseOnThePressedSectionClicksIt)
{
    struct TCase {
        int PressX, ReleaseX;
        bool AllowClick;
        std::string Expected;
    } Cases[] = {
        {140, 150, true, "click Nazwa; up 150"},
        {140, 190, true, "up 190"},             // released on the next section
        {140, 150, false, "up 150"},            // not a button: no click, the release still comes
        {50, 50, true, "click Kod; up 50"},
    };
    for (const TCase& C : Cases) {
        THeaderForm F(nullptr);
        F.Header->Sections()->Items(1)->SetAllowClick(C.AllowClick);
        Drag(F.Header, C.PressX, 8, {C.ReleaseX}, 8);
        EXPECT_EQ(Joined(F.Log), C.Expected) << C.PressX << " -> " << C.ReleaseX;
    }
}

TEST(HeaderControl, DividerDragTracksWithinLimitsAndResizesOnce)
{
    THeaderForm F(nullptr);
    THeaderSection* S = F.Header->Sections()->Items(1);
    S->SetMinWidth(40);
    // From the divider at 180 to 170, then below the minimum (140 + 40).
    Drag(F.Header, 181, 8, {170, 150, 120}, 8);
    EXPECT_EQ(Joined(F.Log),
              "track begin Nazwa 80; track move Nazwa 70; track move Nazwa 50; track move Nazwa 40; "
              "track end Nazwa 40; resize Nazwa 40; up 120");
    EXPECT_EQ(S->Width(), 40);
    EXPECT_EQ(F.Header->Sections()->Items(2)->Left(), 140);
}

TEST(HeaderControl, FullDragResizesWhileTheDividerMoves)
{
    THeaderForm F(nullptr);
    F.Header->FullDrag = true;
    Drag(F.Header, 100, 8, {110, 130}, 8);
    EXPECT_EQ(Joined(F.Log),
              "track begin Kod 100; track move Kod 110; resize Kod 110; track move Kod 130; resize Kod 130; "
              "track end Kod 130; up 130");
}

TEST(HeaderControl, ZeroWidthSectionOpensFromItsDivider)
{
    THeaderForm F(nullptr);
    F.Header->Sections()->Items(1)->SetWidth(0);
    Drag(F.Header, 101, 8, {130}, 8);
    EXPECT_EQ(F.Header->Sections()->Items(1)->Width(), 30);
    EXPECT_EQ(F.Header->Sections()->Items(0)->Width(), 100);
}

TEST(HeaderControl, CancelModeEndsTrackingWithoutResize)
{
    THeaderForm F(nullptr);
    SendMouseDown(F.Header, 100, 8);
    SendMouseMove(F.Header, 130, 8, TShiftState(ssLeft));
    F.Header->Perform(WM_CANCELMODE, 0, 0);
    SendMouseUp(F.Header, 130, 8);
    EXPECT_EQ(Joined(F.Log), "track begin Kod 100; track move Kod 130; track end Kod 100; up 130");
    EXPECT_EQ(F.Header->Sections()->Items(0)->Width(), 100);
}

TEST(HeaderControl, DragReorderAsksAndMovesTheSection)
{
    for (bool Allow : {true, false}) {
        THeaderForm F(nullptr);
        F.Header->DragReorder = true;
        F.Header->OnSectionDrag = [&](TObject*, THeaderSection* From, THeaderSection* To, bool& AllowDrag) {
            F.Log.push_back("drag " + From->Text() + " to " + To->Text());
            AllowDrag = Allow;
        };
        F.Header->OnSectionEndDrag = [&](TObject*) { F.Log.push_back("end drag"); };
        Drag(F.Header, 50, 8, {60, 200, 250}, 8);
        EXPECT_EQ(Joined(F.Log), "drag Kod to Cena; end drag; up 250");
        EXPECT_EQ(F.Header->Sections()->Items(0)->Text(), Allow ? "Nazwa" : "Kod");
        EXPECT_EQ(F.Header->Sections()->Items(2)->Text(), Allow ? "Kod" : "Cena");
    }
}

TEST(HeaderControl, OwnerDrawnSectionPaintsItsRectangleAndShowsPressed)
{
    THeaderForm F(nullptr);
    THeaderSection* S = F.Header->Sections()->Items(1);
    S->SetStyle(hsOwnerDraw);
    std::vector<std::string> Draws;
    F.Header->OnDrawSection = [&](THeaderControl* H, THeaderSection* Sec, const TRect& R, bool Pressed) {
        Draws.push_back(Sec->Text() + " " + IntToStr(R.Left) + "," + IntToStr(R.Top) + "," + IntToStr(R.Right) + "," +
                        IntToStr(R.Bottom) + (Pressed ? " pressed" : ""));
        H->Canvas()->Brush()->SetColor(Pressed ? clRed : clNavy);
        H->Canvas()->FillRect(TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2));
    };
    TBitmap G;
    GrabToBitmap(F.Header, &G);
    ASSERT_FALSE(Draws.empty());
    EXPECT_EQ(Draws.back(), "Nazwa 100,0,180,17");
    EXPECT_EQ(G.Canvas()->Pixels(140, 8), clNavy);
    EXPECT_EQ(G.Canvas()->Pixels(50, 8), ColorToRGB(clBtnFace));  // a text section between its edges
    Draws.clear();
    SendMouseDown(F.Header, 140, 8);
    GrabToBitmap(F.Header, &G);
    ASSERT_FALSE(Draws.empty());
    EXPECT_EQ(Draws.back(), "Nazwa 100,0,180,17 pressed");
    EXPECT_EQ(G.Canvas()->Pixels(140, 8), clRed);
    SendMouseUp(F.Header, 140, 8);
}

TEST(HeaderControl, AutoSizedSectionsShareTheFreeWidth)
{
    THeaderForm F(nullptr);
    F.Header->Sections()->Items(2)->SetAutoSize(true);
    EXPECT_EQ(F.Header->Sections()->Items(2)->Width(), 220);
    F.SetWidth(300);
    EXPECT_EQ(F.Header->Sections()->Items(2)->Width(), 120);
}

// The picture to look at: a header over a list, and a status bar whose
// panels paint themselves. Written into the build folder.
TEST(HeaderControl, FormWithHeaderOverListAndOwnerDrawnStatusBarIsGrabbed)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 420, 240);
    F.SetCaption("Wykaz towarów");
    auto* Header = new THeaderControl(&F);
    Header->SetParent(&F);
    struct {
        const char* Title;
        int Width;
        TAlignment Align;
    } Columns[] = {{"Kod", 70, taLeftJustify}, {"Nazwa towaru", 200, taLeftJustify}, {"Cena", 80, taRightJustify}};
    for (auto& C : Columns) {
        THeaderSection* S = Header->Sections()->Add();
        S->SetText(C.Title);
        S->SetWidth(C.Width);
        S->SetAlignment(C.Align);
    }
    THeaderSection* Mark = Header->Sections()->Add();
    Mark->SetStyle(hsOwnerDraw);
    Mark->SetWidth(40);
    Header->OnDrawSection = [](THeaderControl* H, THeaderSection*, const TRect& R, bool) {
        H->Canvas()->Brush()->SetColor(clGreen);
        H->Canvas()->Ellipse(R.Left + 14, R.Top + 3, R.Left + 25, R.Top + 14);
    };
    auto* List = new TListBox(&F);
    List->SetParent(&F);
    List->SetAlign(alClient);
    const char* Rows[] = {"0001    Chleb żytni                                   4,20",
                          "0002    Masło extra                                   7,99",
                          "0003    Mleko 3,2%                                     3,15",
                          "0004    Sól kamienna                                  1,80"};
    for (const char* R : Rows)
        List->Items()->Add(R);
    List->SetItemIndex(1);
    auto* Bar = new TStatusBar(&F);
    Bar->SetParent(&F);
    const char* Keys[] = {"F2", "Esc"};
    const char* Texts[] = {"Zapisz", "Zamknij"};
    for (int i = 0; i < 2; ++i) {
        TStatusPanel* P = Bar->Panels()->Add();
        P->SetStyle(psOwnerDraw);
        P->SetBevel(pbRaised);
        P->SetWidth(110);
        P->SetText(std::string(Keys[i]) + "|" + Texts[i]);
    }
    Bar->Panels()->Add()->SetBevel(pbNone);
    Bar->OnDrawPanel = [](TStatusBar* B, TStatusPanel* P, const TRect& R) {
        std::string T = P->Text();
        size_t Bar_ = T.find('|');
        TCanvas* C = B->Canvas();
        C->Brush()->SetStyle(bsClear);
        int Y = R.Top + (R.Height() - C->TextHeight("Wg")) / 2;
        C->Font()->SetStyle(fsBold);
        C->Font()->SetColor(clNavy);
        C->TextOut(R.Left + 1, Y, T.substr(0, Bar_));
        int X = R.Left + 1 + C->TextWidth(T.substr(0, Bar_) + "_");
        C->Font()->SetStyle(0);
        C->Font()->SetColor(clBtnText);
        C->TextOut(X, Y, T.substr(Bar_ + 1));
    };
    F.Show();
    Application->ProcessMessages();
    EXPECT_TRUE(Bar->SizeGripShowing());

    std::string Png = PicturePath("vcl_header_list_statusbar.png");
    ASSERT_TRUE(GrabToPng(&F, Png));
    EXPECT_TRUE(FileExists(Png));
    TBitmap G;
    GrabToBitmap(&F, &G);
    // The header on top, the list below it, the bar at the foot.
    EXPECT_EQ(Header->Top(), 0);
    EXPECT_EQ(List->Top(), 17);
    EXPECT_EQ(Bar->Top(), 240 - 19);
    EXPECT_EQ(G.Canvas()->Pixels(369, 8), clGreen);
    // The size grip marks the bar's far corner.
    int Marks = 0;
    for (int Y = 240 - 12; Y < 240; ++Y)
        for (int X = 420 - 12; X < 420; ++X)
            Marks += G.Canvas()->Pixels(X, Y) != ColorToRGB(clBtnFace);
    EXPECT_GT(Marks, 0);
}

}  // namespace
