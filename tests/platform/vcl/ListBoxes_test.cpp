// Owner-drawn list and combo boxes: item heights, drawing through the
// control's canvas, hit tests and the mouse over the items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// Joins the rectangle's Left, Top, Right and Bottom with commas, so a draw handler's log can be
// compared with ItemRect results as plain strings.
std::string Str(const TRect& R)
{
    return IntToStr(R.Left) + "," + IntToStr(R.Top) + "," + IntToStr(R.Right) + "," + IntToStr(R.Bottom);
}

struct TListForm : TForm {
    TListBox* List;
    explicit TListForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(0, 0, 300, 200);
        List = new TListBox(this);
        List->SetParent(this);
        List->SetBounds(10, 10, 150, 150);
        for (const char* T : {"Gotówka", "Karta", "Przelew"})
            List->Items()->Add(T);
        // The constructor shows the form, so every test starts with a visible list that can be
        // grabbed or sent mouse input.
        Show();
    }
};

TEST(OwnerDrawnListBox, FixedItemsAreItemHeightHighAndPaintedByTheHandler)
{
    TListForm F(nullptr);
    F.List->SetStyle(lbOwnerDrawFixed);
    F.List->SetItemHeight(20);
    F.List->SetItemIndex(1);
    std::vector<std::string> Calls;
    // Each call logs the index, the rectangle and "selected" for odSelected. It adds " ?" unless
    // the canvas brush is already clHighlight for the selected item or clWindow for the others. So
    // the expected strings, which have no " ?", also check that the control set the brush before
    // calling.
    F.List->OnDrawItem = [&](TWinControl* C, int Index, const TRect& R, TOwnerDrawState State) {
        auto* L = static_cast<TListBox*>(C);
        Calls.push_back(IntToStr(Index) + " " + Str(R) + ((State & odSelected) ? " selected" : "") +
                        (L->Canvas()->Brush()->Color() == ((State & odSelected) ? clHighlight : clWindow) ? "" : " ?"));
        L->Canvas()->Brush()->SetColor(Index == 1 ? clRed : clLime);
        L->Canvas()->FillRect(R);
    };
    // Grabbing paints the list and so calls the handler. Only the last three calls are checked,
    // because earlier paints may also have logged.
    TBitmap G;
    GrabToBitmap(F.List, &G);
    TRect R1 = F.List->ItemRect(1);
    // With the item height at 20, item 1 spans 20..40: its index times the height.
    EXPECT_EQ(R1.Top, 20);
    EXPECT_EQ(R1.Height(), 20);
    ASSERT_GE(Calls.size(), 3u);
    EXPECT_EQ(Calls[Calls.size() - 3], "0 " + Str(F.List->ItemRect(0)));
    EXPECT_EQ(Calls[Calls.size() - 2], "1 " + Str(R1) + " selected");
    EXPECT_EQ(Calls.back(), "2 " + Str(F.List->ItemRect(2)));
    // This is the border width, taken as half of what the grab is wider than an item. For example,
    // a grab 150 wide with items 146 wide gives 2.
    int Frame = (G.Width() - R1.Width()) / 2;
    // Client y 30 falls in item 1 (20..40), which the handler fills red. Y 50 falls in item 2
    // (40..60), which is lime. Y 70 lies below the last item, which ends at 60.
    EXPECT_EQ(G.Canvas()->Pixels(Frame + 50, Frame + 30), clRed);
    EXPECT_EQ(G.Canvas()->Pixels(Frame + 50, Frame + 50), clLime);
    EXPECT_EQ(G.Canvas()->Pixels(Frame + 50, Frame + 70), ColorToRGB(clWindow));  // below the items
}

TEST(OwnerDrawnListBox, VariableItemsTakeTheMeasuredHeights)
{
    TListForm F(nullptr);
    F.List->SetStyle(lbOwnerDrawVariable);
    const int Heights[] = {10, 30, 15};
    F.List->OnMeasureItem = [&](TWinControl*, int Index, int& H) {
        // Both heights are set before messages are processed, and every call must see 13. So no
        // measuring may run with the intermediate 12.
        EXPECT_EQ(H, 13);  // starts from ItemHeight
        H = Heights[Index];
    };
    F.List->OnDrawItem = [](TWinControl*, int, const TRect&, TOwnerDrawState) {};
    F.List->SetItemHeight(12);
    F.List->SetItemHeight(13);
    // Processing the messages lets the list measure its items before their rectangles are read.
    Application->ProcessMessages();
    // The tops add up the measured heights: 0, then 10, then 10 + 30 = 40, and the last item ends
    // at 40 + 15 = 55.
    EXPECT_EQ(F.List->ItemRect(0).Height(), 10);
    EXPECT_EQ(F.List->ItemRect(1).Top, 10);
    EXPECT_EQ(F.List->ItemRect(2).Top, 40);
    EXPECT_EQ(F.List->ItemRect(2).Bottom, 55);
    // Index 3 is past the last item, so its rectangle is empty.
    EXPECT_TRUE(F.List->ItemRect(3).IsEmpty());
    // Y 39 and y 54 are the last pixels of items 1 and 2. Y 80 lies below all items: with true it
    // gives -1, and with false it gives 3, the place after the last item.
    EXPECT_EQ(F.List->ItemAtPos(TPoint(5, 39), true), 1);
    EXPECT_EQ(F.List->ItemAtPos(TPoint(5, 54), true), 2);
    EXPECT_EQ(F.List->ItemAtPos(TPoint(5, 80), true), -1);
    EXPECT_EQ(F.List->ItemAtPos(TPoint(5, 80), false), 3);
}

TEST(OwnerDrawnListBox, DefaultDrawingWritesTheTextTwoPixelsIn)
{
    TListForm F(nullptr);
    F.List->SetStyle(lbOwnerDrawFixed);
    TBitmap G;
    GrabToBitmap(F.List, &G);
    TRect R = F.List->ItemRect(0);
    int Frame = (G.Width() - R.Width()) / 2;
    // The expected item is drawn by hand: the window colour, the list's font and the text at x 2,
    // y 0. It is then compared pixel by pixel with the grab.
    TBitmap Expected(R.Width(), R.Height());
    Expected.Canvas()->Brush()->SetColor(clWindow);
    Expected.Canvas()->FillRect(TRect(0, 0, R.Width(), R.Height()));
    Expected.Canvas()->SetFont(F.List->Font());
    Expected.Canvas()->TextOut(2, 0, "Gotówka");
    // Inside the focus rectangle that the focused list draws around its current item.
    for (int Y = 1; Y + 1 < R.Height(); ++Y)
        for (int X = 1; X + 1 < R.Width(); ++X)
            ASSERT_EQ(G.Canvas()->Pixels(Frame + X, Frame + Y), Expected.Canvas()->Pixels(X, Y)) << X << "," << Y;
}

TEST(ListBox, MouseOverTheItemsReachesTheControlInClientCoordinates)
{
    TListForm F(nullptr);
    std::vector<std::string> Log;
    // Hover selection, as a drop-down list does it.
    F.List->OnMouseMove = [&](TObject*, TShiftState, int X, int Y) {
        Log.push_back("move " + IntToStr(X) + "," + IntToStr(Y));
        int I = F.List->ItemAtPos(TPoint(X, Y), true);
        if (I >= 0)
            F.List->SetItemIndex(I);
    };
    F.List->OnMouseUp = [&](TObject*, TMouseButton B, TShiftState, int X, int Y) {
        Log.push_back(std::string(B == mbRight ? "right" : "left") + " up " + IntToStr(X) + "," + IntToStr(Y));
    };
    TRect R2 = F.List->ItemRect(2);
    int Frame = (F.List->Width() - R2.Width()) / 2;
    // The coordinates sent include the frame. The handler receives them less the frame, so the log
    // reads x 5 and y R2.Top + 3.
    SendMouseMove(F.List, Frame + 5, Frame + R2.Top + 3);
    // The move handler itself selected item 2 through ItemAtPos.
    EXPECT_EQ(F.List->ItemIndex(), 2);
    ClickControl(F.List, Frame + 5, Frame + 1, mbRight);
    // Exactly two entries means the click reached OnMouseUp but not OnMouseMove. No mouse-down
    // handler is set.
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0], "move 5," + IntToStr(R2.Top + 3));
    EXPECT_EQ(Log[1], "right up 5,1");
}

TEST(OwnerDrawnComboBox, FaceAndItemsAreDrawnByTheControl)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 300, 200);
    auto* C = new TComboBox(&F);
    C->SetParent(&F);
    C->SetBounds(10, 10, 150, 21);
    for (const char* T : {"nie", "tak"})
        C->Items()->Add(T);
    C->SetStyle(csOwnerDrawFixed);
    C->SetItemHeight(18);
    C->SetItemIndex(1);
    std::vector<std::string> Calls;
    C->OnDrawItem = [&](TWinControl* Ctl, int Index, const TRect& R, TOwnerDrawState State) {
        // Each call logs the index, " face" when odComboBoxEdit is set, and the rectangle's width.
        Calls.push_back(IntToStr(Index) + ((State & odComboBoxEdit) ? " face" : "") + " " + IntToStr(R.Width()));
        auto* Box = static_cast<TComboBox*>(Ctl);
        Box->Canvas()->Brush()->SetColor(clYellow);
        Box->Canvas()->FillRect(R);
    };
    F.Show();
    TBitmap G;
    GrabToBitmap(C, &G);
    ASSERT_FALSE(Calls.empty());
    // Only the prefix is compared: the last paint drew the chosen item 1 as the face, whatever its
    // width.
    EXPECT_EQ(Calls.back().substr(0, 7), "1 face ");
    EXPECT_EQ(G.Canvas()->Pixels(20, 10), clYellow);
    // The style is a fixed list: text cannot be typed over the choice.
    SendText(C, "x");
    // With csOwnerDrawFixed, the typed "x" leaves the text as the chosen item.
    EXPECT_EQ(C->Text(), "tak");
}

// Columns of the face's text field (left of the arrow button) that hold
// something besides the field's background (the pixel of its row at the
// field's right end): the text of an item spans many,
// a caret one.
int InkedColumnsInFace(TComboBox* C)
{
    TBitmap G;
    GrabToBitmap(C, &G);
    // Right is taken as the text field's right end, left of the arrow button. Its pixel in each
    // row is that row's background.
    const int Right = C->Width() - 26;
    int Columns = 0;
    // The loops skip 4 columns and 5 rows at the edges. The break counts a column once, at its
    // first differing pixel.
    for (int X = 4; X < Right; ++X)
        for (int Y = 5; Y < C->Height() - 5; ++Y)
            if (G.Canvas()->Pixels(X, Y) != G.Canvas()->Pixels(Right, Y)) {
                ++Columns;
                break;
            }
    return Columns;
}

TEST(ComboBox, FaceShowsTheChosenItemInEveryStyle)
{
    struct TCase {
        TComboBoxStyle Style;
        const char* Name;
        const char* Face;  // what the face reads with the item chosen
    };
    const std::vector<TCase> Cases = {
        {csDropDown, "csDropDown", "Przelew"},
        {csSimple, "csSimple", "Przelew"},
        {csDropDownList, "csDropDownList", "Przelew"},
        {csOwnerDrawFixed, "csOwnerDrawFixed", ""},  // the control draws its face
    };
    TForm F(nullptr);
    F.SetBounds(0, 0, 300, 200);
    F.Show();
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto* C = new TComboBox(&F);
        C->SetParent(&F);
        C->SetBounds(10, 10, 150, 24);
        C->SetStyle(Case.Style);
        for (const char* T : {"Gotówka", "Karta", "Przelew"})
            C->Items()->Add(T);
        C->SetItemIndex(2);
        // Messages are processed before the face is read or grabbed.
        Application->ProcessMessages();
        EXPECT_EQ(ShownFaceText(C), Case.Face);
        // More than 20 inked columns means the item's text is drawn, even for csOwnerDrawFixed,
        // whose face text reads "".
        EXPECT_GT(InkedColumnsInFace(C), 20);
        if (Case.Style == csDropDownList) {
            EXPECT_TRUE(GrabToPng(&F, "ComboBox_drop_down_list.png"));
        }
        C->SetItemIndex(-1);
        Application->ProcessMessages();
        EXPECT_EQ(ShownFaceText(C), "");
        // With no choice, at most one column may differ: room for a caret.
        EXPECT_LE(InkedColumnsInFace(C), 1);
        // A style change keeps the choice, and the face shows it.
        C->SetItemIndex(1);
        // csDropDownList switches to csDropDown, and every other style to csDropDownList.
        C->SetStyle(Case.Style == csDropDownList ? csDropDown : csDropDownList);
        Application->ProcessMessages();
        EXPECT_EQ(ShownFaceText(C), "Karta");
        EXPECT_GT(InkedColumnsInFace(C), 20);
        // Each case gets a new combo box on the same shown form, so the old one is deleted first.
        delete C;
    }
}

TEST(ComboBox, DroppedListOpensAsWideAsAsked)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 400, 300);
    auto* C = new TComboBox(&F);
    C->SetParent(&F);
    C->SetBounds(10, 10, 100, 21);
    C->SetStyle(csDropDownList);
    for (const char* T : {"Krótka", "Bardzo długa nazwa formy płatności"})
        C->Items()->Add(T);
    F.Show();
    // Right of the box, level with the list's first row.
    TPoint Beside = C->ClientToScreen(TPoint(200, C->Height() + 8));
    for (int Width : {0, 260}) {
        C->SetDroppedWidth(Width);
        C->SetDroppedDown(true);
        Application->ProcessMessages();
        EXPECT_TRUE(C->DroppedDown());
        EXPECT_EQ(FindVCLWindow(Beside), Width ? static_cast<TWinControl*>(C) : &F) << Width;
        C->SetDroppedDown(false);
        Application->ProcessMessages();
    }
    // Closing the list keeps the last dropped width set.
    EXPECT_EQ(C->DroppedWidth(), 260);
}

}  // namespace
