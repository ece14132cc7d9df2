// Texts cut by their layout: the check every window test runs as a form
// shows, and the fitting that mends a layout made for a narrower font.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"
#include "platform/vcl/VclTest.h"

namespace {

template <class T>
T* Put(TForm* Form, const char* Name, int L, int Top, int W, int H, const std::string& Caption)
{
    auto* C = new T(Form);
    C->SetParent(Form);
    C->SetName(Name);
    C->SetBounds(L, Top, W, H);
    C->SetCaption(Caption);
    return C;
}

std::vector<std::string> CutNames(TControl* Window)
{
    std::vector<std::string> Names;
    for (const TCutText& Cut : CutTexts(Window))
        Names.push_back(Cut.Control);
    return Names;
}

const std::string Long = "Bez podasortymentów i bez kategorii";

// These windows are cut on purpose: what showing them reports is heard here,
// not by the suite's own check.
class TextRoom : public ::testing::Test {
protected:
    void SetUp() override { Before = CheckTextsOnShow([this](const TCutText& Cut) { Heard.push_back(Cut.Describe()); }); }
    void TearDown() override { CheckTextsOnShow(Before); }
    std::function<void(const TCutText&)> Before;
    std::vector<std::string> Heard;
};

TEST_F(TextRoom, EachKindOfCaptionIsMeasuredAgainstItsOwnRoom)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 900, 400);
    auto* Label = Put<TLabel>(&F, "Label", 8, 8, 40, 16, Long);
    Label->SetAutoSize(false);
    Label->SetWidth(40);
    Put<TButton>(&F, "Button", 8, 40, 60, 25, Long);
    Put<TCheckBox>(&F, "Check", 8, 80, 60, 21, Long);
    Put<TRadioButton>(&F, "Radio", 8, 110, 60, 21, Long);
    Put<TGroupBox>(&F, "Group", 8, 140, 60, 40, Long);
    auto* Combo = Put<TComboBox>(&F, "Combo", 8, 200, 50, 21, "");
    Combo->SetStyle(csDropDownList);
    Combo->Items()->Add(Long);
    Combo->SetItemIndex(0);
    // The same captions with room enough.
    auto* Fits = Put<TLabel>(&F, "LabelFits", 400, 8, 40, 16, Long);
    EXPECT_GT(Fits->Width(), 40);  // sized to its caption
    auto* Check = Put<TCheckBox>(&F, "CheckFits", 400, 80, 60, 21, Long);
    for (TControl* C : {static_cast<TControl*>(Put<TButton>(&F, "ButtonFits", 400, 40, 60, 25, Long)),
                        static_cast<TControl*>(Check),
                        static_cast<TControl*>(Put<TRadioButton>(&F, "RadioFits", 400, 110, 60, 21, Long)),
                        static_cast<TControl*>(Put<TGroupBox>(&F, "GroupFits", 400, 140, 60, 40, Long))})
        WidenToCaption(C);
    auto* ComboFits = Put<TComboBox>(&F, "ComboFits", 400, 200, 50, 21, "");
    ComboFits->SetStyle(csDropDownList);
    ComboFits->Items()->Add(Long);
    ComboFits->SetItemIndex(0);
    WidenToCaption(ComboFits);
    F.Show();
    EXPECT_EQ(CutNames(&F), (std::vector<std::string>{"Label", "Button", "Check", "Radio", "Group", "Combo"}));
    for (const TCutText& Cut : CutTexts(&F)) {
        EXPECT_GT(Cut.Needed, Cut.Room) << Cut.Describe();
        EXPECT_EQ(Cut.Window, "TForm");
    }
    // Widening keeps the left edge and only ever grows.
    const int Wide = Check->Width();
    EXPECT_EQ(Check->Left(), 400);
    EXPECT_EQ(Wide, CaptionRoomNeeded(Check));
    Check->SetCaption("Bez");
    WidenToCaption(Check);
    EXPECT_EQ(Check->Width(), Wide);
}

TEST_F(TextRoom, ALabelUnderAWindowedSiblingOrPastItsParentIsCut)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 400, 200);
    auto* Under = Put<TLabel>(&F, "Under", 8, 8, 0, 16, "Automatyczne czyszczenie tekstu");
    auto* Box = Put<TEdit>(&F, "Box", 60, 4, 200, 24, "");
    auto* Beside = Put<TLabel>(&F, "Beside", 8, 40, 0, 16, "Towary");
    auto* Box2 = Put<TEdit>(&F, "Box2", 120, 36, 40, 24, "");
    Put<TLabel>(&F, "Past", F.ClientWidth() - 20, 80, 0, 16, "Data wystawienia");
    F.Show();
    EXPECT_EQ(CutNames(&F), (std::vector<std::string>{"Under", "Past"}));
    // The box beside gives way on the left and keeps its right edge; one clear of its label stays.
    MakeRoomForLabel(Under, Box, 4);
    MakeRoomForLabel(Beside, Box2, 4);
    EXPECT_EQ(Box->Left(), 8 + CaptionRoomNeeded(Under) + 4);
    EXPECT_EQ(Box->Left() + Box->Width(), 260);
    EXPECT_EQ(Box2->BoundsRect(), TRect(120, 36, 160, 60));
    EXPECT_EQ(CutNames(&F), (std::vector<std::string>{"Past"}));
}

TEST_F(TextRoom, AStatusBarIsCutByPartsPastItsEndOrByAControlOverIt)
{
    TForm F(nullptr);
    F.SetBorderStyle(bsDialog);
    F.SetBounds(0, 0, 300, 200);
    F.Show();
    auto* Bar = new TStatusBar(&F);
    Bar->SetName("Bar");
    Bar->SetParent(&F);
    Bar->SetAlign(alBottom);
    for (int W : {120, 120, 120, 50})
        Bar->Panels()->Add()->SetWidth(W);
    Bar->Panels()->Items(0)->SetText("Gotowe");
    EXPECT_EQ(CutNames(&F), (std::vector<std::string>{"Bar"}));  // the third part ends at 360
    Bar->Panels()->Items(2)->SetWidth(40);
    EXPECT_TRUE(CutTexts(&F).empty());
    Bar->Panels()->Items(0)->SetWidth(10);  // its text no longer fits
    EXPECT_EQ(CutNames(&F), (std::vector<std::string>{"Bar"}));
    Bar->Panels()->Items(0)->SetWidth(120);
    auto* Pages = Put<TPanel>(&F, "Pages", 0, 0, F.ClientWidth(), F.ClientHeight(), "");
    EXPECT_EQ(CutNames(&F), (std::vector<std::string>{"Bar"}));
    Pages->SetHeight(Bar->Top());
    EXPECT_TRUE(CutTexts(&F).empty());
}

TEST_F(TextRoom, AFormWidensOnceAsItFirstShowsToFitItsStatusBarParts)
{
    struct TCase {
        std::vector<int> Parts;  // the last one takes what is left
        int MaxWidth;
        int Width;     // the form's width once shown; 0: as wide as the parts
    };
    const TCase Cases[] = {
        {{100, 100, 50}, 0, 300},  // the parts fit: the designed width stays
        {{200, 200, 50}, 0, 0},
        {{200, 200, 50}, 350, 300},  // what cannot fit within the form's limit stays as designed
    };
    for (const TCase& C : Cases) {
        TForm F(nullptr);
        F.SetBorderStyle(bsDialog);
        F.SetBounds(0, 0, 300, 200);
        if (C.MaxWidth) F.Constraints()->SetMaxWidth(C.MaxWidth);
        auto* Bar = new TStatusBar(&F);
        Bar->SetParent(&F);
        Bar->SetAlign(alBottom);
        for (int W : C.Parts)
            Bar->Panels()->Add()->SetWidth(W);
        F.Show();
        if (C.Width)
            EXPECT_EQ(F.Width(), C.Width);
        else
            EXPECT_EQ(Bar->ClientWidth(), 400);
        // Once shown, the user's size is kept: no widening on later shows.
        const int Shown = F.Width();
        F.Hide();
        Bar->Panels()->Items(0)->SetWidth(600);
        F.Show();
        EXPECT_EQ(F.Width(), Shown);
        F.Hide();
    }
}

TEST_F(TextRoom, ShowingAFormReportsItsCutTexts)
{
    {
        TForm F(nullptr);
        F.SetBounds(0, 0, 300, 200);
        Put<TButton>(&F, "Ok", 8, 8, 20, 25, "Zatwierdź");
        F.Show();
        ASSERT_EQ(Heard.size(), 1u);
        EXPECT_TRUE(GrabToPng(&F, "TextRoom_cut.png"));
    }
    // A grab checks again: the picture shows what was checked.
    ASSERT_EQ(Heard.size(), 2u);
    EXPECT_NE(Heard[0].find("TForm.Ok: "), std::string::npos) << Heard[0];
}

}  // namespace

// A memo's text takes the height HeightNeeded gives it, whatever breaks its
// lines (words, a word longer than the line, line breaks, a scroll bar that
// stays): at that height the memo shows all of it, a pixel less it does not.
TEST_F(TextRoom, AMemoOfTheHeightItNeedsShowsAllItsLinesAndNoLessDoes)
{
    struct Przypadek {
        const char* Name;
        std::string Text;
        TScrollStyle Bars;
    };
    const std::string Powod = "connection to server on socket \"/run/postgresql/hlv-k2J8aQ/.s.PGSQL.5432\" failed: "
                              "FATAL:  password authentication failed for user \"hlv_haslo\"";
    const std::vector<Przypadek> Przypadki{
        {"one line", "Złe hasło", ssNone},
        {"words", Powod, ssNone},
        {"a word past the line", std::string(120, 'x'), ssNone},
        {"line breaks", "[MODBC/407] Błąd operacji bazodanowej\r\n" + Powod + "\r\n\tIs the server running locally?",
         ssNone},
        {"scroll bar", Powod + " " + Powod, ssVertical},
    };
    for (const Przypadek& P : Przypadki) {
        SCOPED_TRACE(P.Name);
        TForm F(nullptr);
        F.SetBounds(0, 0, 400, 500);
        auto* M = new TMemo(&F);
        M->SetParent(&F);
        M->SetBounds(48, 8, 297, 49);
        M->SetReadOnly(true);
        M->SetScrollBars(P.Bars);
        M->SetText(P.Text);
        const int Needed = HeightNeeded(M);
        F.Show();
        M->SetHeight(Needed);
        EXPECT_EQ(ShownMemoText(M), M->Text()) << Needed;
        M->SetHeight(Needed - 1);
        EXPECT_NE(ShownMemoText(M), M->Text()) << Needed;
    }
}
