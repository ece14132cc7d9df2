// The masked edit: what typing leaves in the text, what Text gives back with
// and without the literals, and the check on leaving.

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/VclTest.h"

namespace {

struct TMaskForm : TForm {
    TMaskEdit* Edit;
    TEdit* Other;
    explicit TMaskForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(0, 0, 300, 100);
        Edit = new TMaskEdit(this);
        Edit->SetParent(this);
        Other = new TEdit(this);
        Other->SetParent(this);
        Other->SetTop(40);
        Show();
        Edit->SetFocus();
    }
};

TEST(MaskEdit, TypedTextFollowsTheMask)
{
    struct TCase {
        const char* Mask;
        const char* Typed;
        const char* Shown;
        const char* Text;
    } Cases[] = {
        {"000-00;0;_", "12345", "123-45", "12345"},      // literals left out of Text
        {"000-00;1;_", "12345", "123-45", "123-45"},     // and kept
        {"000-00;0;_", "12", "12_-__", "12   "},         // empty places show the blank
        {"000-00;0;*", "1", "1**-**", "1    "},
        {">LL<ll;0;_", "abCD", "ABcd", "ABcd"},          // case from > and <
        {"00:00;1;_", "1230", "12:30", "12:30"},         // the time separator
        {"99/99/0000;1;_", "01022024", "01.02.2024", "01.02.2024"},  // the date separator
        {"\\A00;0;_", "17", "A17", "17"},                // an escaped literal
        {"LL;0;_", "1a2b", "ab", "ab"},                  // a digit has no place where a letter goes
    };
    for (const TCase& C : Cases) {
        TMaskForm F(nullptr);
        F.Edit->SetEditMask(C.Mask);
        SendText(F.Edit, C.Typed);
        EXPECT_EQ(F.Edit->EditText(), C.Shown) << C.Mask << " " << C.Typed;
        EXPECT_EQ(F.Edit->Text(), C.Text) << C.Mask << " " << C.Typed;
    }
}

TEST(MaskEdit, LeavingAnUnfilledMaskRaisesAndAPlainEditNever)
{
    TMaskForm F(nullptr);
    F.Edit->SetEditMask("000-00;0;_");
    F.Edit->SetText("123");  // from the program: not checked
    EXPECT_NO_THROW(F.Edit->ValidateEdit());
    F.Edit->SetSelStart(4);
    SendText(F.Edit, "4");
    EXPECT_THROW(F.Edit->ValidateEdit(), EDBEditError);
    EXPECT_EQ(F.Edit->SelStart(), 5);  // at the first empty required place
    SendText(F.Edit, "5");
    EXPECT_NO_THROW(F.Edit->ValidateEdit());
    EXPECT_EQ(F.Edit->Text(), "12345");

    // Optional places may stay empty.
    F.Edit->SetEditMask("0999;0;_");
    F.Edit->SetText("");
    SendText(F.Edit, "7");
    EXPECT_NO_THROW(F.Edit->ValidateEdit());
    EXPECT_EQ(F.Edit->Text(), "7   ");

    // The check runs when the focus leaves, which it then does not.
    F.Edit->SetEditMask("00;0;_");
    F.Edit->SetText("");
    SendText(F.Edit, "1");
    EXPECT_THROW(F.Other->SetFocus(), EDBEditError);
    EXPECT_EQ(F.ActiveControl(), F.Edit);
    SendText(F.Edit, "2");
    F.Other->SetFocus();
    EXPECT_EQ(F.ActiveControl(), F.Other);

    // Without a mask: an ordinary edit.
    TMaskForm G(nullptr);
    SendText(G.Edit, "abc");
    EXPECT_FALSE(G.Edit->IsMasked());
    EXPECT_EQ(G.Edit->Text(), "abc");
    EXPECT_NO_THROW(G.Edit->ValidateEdit());
}

// A grid of times: its editor takes the cell's mask.
struct TTimeGrid : TCustomGrid {
    std::string Value = "08:15";
    explicit TTimeGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
    std::string GetEditMask(int, int ARow) override { return ARow == 1 ? "00:00;1;_" : ""; }
    std::string GetEditText(int, int ARow) override { return ARow == 1 ? Value : "x"; }
    void SetEditText(int, int ARow, const std::string& V) override
    {
        if (ARow == 1)
            Value = V;
    }
};

TEST(MaskEdit, GridEditorTakesTheMaskOfEachCell)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 400, 300);
    auto* G = new TTimeGrid(&F);
    G->SetParent(&F);
    G->SetBounds(0, 0, 300, 200);
    G->SetOptions(G->Options() | goEditing);
    F.Show();
    G->SetFocus();
    SendKey(G, VK_F2);
    TInplaceEdit* E = G->InplaceEditor();
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->EditMask(), "00:00;1;_");
    EXPECT_EQ(E->EditText(), "08:15");
    E->SetSelStart(0);
    SendText(E, "1230");
    EXPECT_EQ(E->EditText(), "12:30");
    SendKey(E, VK_DOWN);
    EXPECT_EQ(G->Value, "12:30");
    // The next row has no mask: its editor is a plain edit again.
    SendKey(G, VK_F2);
    EXPECT_FALSE(E->IsMasked());
    EXPECT_EQ(E->Text(), "x");
}

TEST(MaskEdit, TextStaysInsideTheFormattingRectangle)
{
    TMaskForm F(nullptr);
    F.Edit->SetBorderStyle(bsNone);
    F.Edit->SetBounds(0, 0, 200, 20);
    F.Edit->SetText("WWWW");
    auto FirstInk = [&] {
        TBitmap G;
        GrabToBitmap(F.Edit, &G);
        for (int X = 0; X < G.Width(); ++X)
            for (int Y = 0; Y < G.Height(); ++Y) {
                TColor C = G.Canvas()->Pixels(X, Y);
                if (GetRValue(C) + GetGValue(C) + GetBValue(C) < 300)
                    return X;
            }
        return -1;
    };
    int Plain = FirstInk();
    ASSERT_GE(Plain, 0);
    F.Edit->SetFormattingRect(TRect(40, 0, 180, 20));
    EXPECT_EQ(F.Edit->FormattingRect(), TRect(40, 0, 180, 20));
    EXPECT_EQ(FirstInk(), Plain + 40);
    F.Edit->SetFormattingRect(TRect());
    EXPECT_EQ(FirstInk(), Plain);
}

}  // namespace
