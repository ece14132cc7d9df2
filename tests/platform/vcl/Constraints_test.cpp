// Size constraints of controls and forms: SetBounds keeps to them, and a
// window the user resizes cannot pass them, on the offscreen platform.

#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/VclTest.h"

namespace {

struct TConstraintCase {
    int MinW, MinH, MaxW, MaxH;
    int AskW, AskH;
    int WantW, WantH;
};

TEST(SizeConstraints, SetBoundsKeepsToThemAndZeroLeavesASideFree)
{
    const TConstraintCase Cases[] = {
        {0, 0, 0, 0, 5, 7, 5, 7},                // none
        {100, 50, 0, 0, 99, 49, 100, 50},        // one below the minimum
        {100, 50, 0, 0, 100, 50, 100, 50},       // at the minimum
        {100, 50, 0, 0, 5000, 4000, 5000, 4000}, // no maximum
        {0, 0, 200, 80, 201, 81, 200, 80},       // one past the maximum
        {0, 0, 200, 80, 199, 79, 199, 79},       // just inside
        {0, 0, 200, 80, 1, 1, 1, 1},             // no minimum
        {681, 420, 681, 0, 500, 300, 681, 420},  // a fixed width
        {681, 420, 681, 0, 900, 900, 681, 900},
        {100, 0, 0, 0, 50, 0, 100, 0},           // only a width minimum
    };
    for (const TConstraintCase& C : Cases) {
        TPanel P(nullptr);
        P.Constraints()->SetMinWidth(C.MinW);
        P.Constraints()->SetMinHeight(C.MinH);
        P.Constraints()->SetMaxWidth(C.MaxW);
        P.Constraints()->SetMaxHeight(C.MaxH);
        P.SetBounds(3, 4, C.AskW, C.AskH);
        EXPECT_EQ(P.Width(), C.WantW) << C.MinW << "-" << C.MaxW << " asked " << C.AskW;
        EXPECT_EQ(P.Height(), C.WantH) << C.MinH << "-" << C.MaxH << " asked " << C.AskH;
        EXPECT_EQ(P.Left(), 3);
        EXPECT_EQ(P.Top(), 4);
    }
}

TEST(SizeConstraints, NewConstraintsResizeAtOnceAndMinimumAndMaximumFollowEachOther)
{
    TPanel P(nullptr);
    P.SetBounds(0, 0, 50, 300);
    int Resized = 0;
    P.OnResize = [&](TObject*) { ++Resized; };
    P.Constraints()->SetMinWidth(120);
    P.Constraints()->SetMaxHeight(200);
    EXPECT_EQ(P.Width(), 120);
    EXPECT_EQ(P.Height(), 200);
    EXPECT_EQ(Resized, 2);
    // A minimum above the maximum raises the maximum, and the other way round.
    P.Constraints()->SetMinHeight(250);
    EXPECT_EQ(P.Constraints()->MaxHeight(), 250);
    EXPECT_EQ(P.Height(), 250);
    P.Constraints()->SetMaxWidth(90);
    EXPECT_EQ(P.Constraints()->MinWidth(), 90);
    EXPECT_EQ(P.Width(), 90);
    // Width and height through their own setters and the client size keep to them too.
    P.SetWidth(10);
    EXPECT_EQ(P.Width(), 90);
    P.SetClientHeight(1000);
    EXPECT_EQ(P.Height(), 250);
    EXPECT_THROW(P.Constraints()->SetMinWidth(-1), EInvalidOperation);
    EXPECT_EQ(P.Constraints()->MinWidth(), 90);

    TPanel Copy(nullptr);
    Copy.SetConstraints(P.Constraints());
    EXPECT_EQ(Copy.Constraints()->MinHeight(), 250);
    EXPECT_EQ(Copy.Height(), 250);
}

TEST(SizeConstraints, AnAlignedChildKeepsToItsConstraints)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 400, 300);
    auto* Side = new TPanel(&F);
    Side->SetParent(&F);
    Side->Constraints()->SetMaxWidth(150);
    Side->SetWidth(300);
    Side->SetAlign(alLeft);
    auto* Rest = new TPanel(&F);
    Rest->SetParent(&F);
    Rest->SetAlign(alClient);
    EXPECT_EQ(Side->Width(), 150);
    EXPECT_EQ(Rest->Left(), 150);
    EXPECT_EQ(Rest->Width(), 250);
}

int ShownWidth(TControl* C)
{
    TBitmap B;
    GrabToBitmap(C, &B);
    return B.Width();
}

TEST(SizeConstraints, AUserResizeOfASizeableWindowStopsAtThem)
{
    TForm F(nullptr);
    F.SetBounds(10, 10, 640, 480);
    F.Constraints()->SetMinWidth(624);
    F.Constraints()->SetMinHeight(300);
    F.Constraints()->SetMaxHeight(700);
    F.Show();
    Application->ProcessMessages();

    // A window manager keeping to the window's limits.
    SendUserResize(&F, 100, 100);
    EXPECT_EQ(F.Width(), 624);
    EXPECT_EQ(F.Height(), 300);
    SendUserResize(&F, 800, 900);
    EXPECT_EQ(F.Width(), 800);
    EXPECT_EQ(F.Height(), 700);
    SendUserResize(&F, 700, 500);
    EXPECT_EQ(F.Width(), 700);
    EXPECT_EQ(F.Height(), 500);

    // One that ignores them: the form takes the nearest size it allows and
    // the window follows.
    SendUserResize(&F, 623, 299, false);
    EXPECT_EQ(F.Width(), 624);
    EXPECT_EQ(F.Height(), 300);
    EXPECT_EQ(ShownWidth(&F), 624);
    SendUserResize(&F, 650, 701, false);
    EXPECT_EQ(F.Width(), 650);
    EXPECT_EQ(F.Height(), 700);
    F.Hide();
}

}  // namespace
