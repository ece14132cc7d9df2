// The standard controls on a form built in code, driven and grabbed on the
// offscreen platform.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ShellApi.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"

namespace {

// Creates a control of type T and places it in one step. Its owner is Parent's form when
// ParentForm() finds one, otherwise Parent itself. It is then parented to Parent and given its
// bounds. The tests never delete what it returns.
template <class T>
T* Put(TWinControl* Parent, int L, int Top, int W, int H, const std::string& Caption = "")
{
    // For a group box on Sheet1 of TSampleForm, the owner is the sample form. For a control Put
    // straight onto a bare TForm, the owner is that same form, either way.
    auto* C = new T(Parent->ParentForm() ? static_cast<TComponent*>(Parent->ParentForm()) : Parent);
    C->SetParent(Parent);
    C->SetBounds(L, Top, W, H);
    // An empty Caption means the control keeps its own caption. Edits, lists and panels placed
    // without text never get SetCaption called.
    if (!Caption.empty())
        C->SetCaption(Caption);
    return C;
}

// One of each control, with the Polish texts of the configuration pages.
struct TSampleForm : TForm {
    // The constructor fills in every pointer below. The form owns the controls through Put's owner
    // rule or the explicit `new ...(this)`, so these pointers are only for the tests to reach the
    // controls.
    TLabel* Label;
    TEdit* Edit;
    TMemo* Memo;
    TButton* Button;
    TCheckBox* Check;
    TRadioButton* Radio1;
    TRadioButton* Radio2;
    TRadioGroup* Group;
    TComboBox* Combo;
    TListBox* List;
    TSpinEdit* Spin;
    TDateTimePicker* Date;
    TPageControl* Pages;
    TTabSheet* Sheet1;
    TTabSheet* Sheet2;
    TPanel* Panel;
    TBevel* Bevel;
    TImage* Image;
    TProgressBar* Progress;
    TTreeView* Tree;
    TSpeedButton* Speed;
    TGroupBox* Box;

    // Builds a page control with two sheets. The first sheet holds one of each input control, and
    // the second holds a memo that fills the page. Each sheet is attached to Pages before any
    // control is Put on it, so Put can find the form through the sheet.
    explicit TSampleForm(TComponent* Owner) : TForm(Owner)
    {
        SetName("FrmSample");
        SetCaption("HLV  < - > Sklep Internetowy");
        SetBounds(0, 0, 640, 420);
        // alClient is set after the bounds, so the page control follows the form's client area
        // from then on. The 640 x 380 size only holds until alignment runs.
        Pages = Put<TPageControl>(this, 0, 0, 640, 380);
        Pages->SetAlign(alClient);
        Sheet1 = new TTabSheet(this);
        Sheet1->SetPageControl(Pages);
        Sheet1->SetCaption("Konfiguracja");
        Sheet2 = new TTabSheet(this);
        Sheet2->SetPageControl(Pages);
        Sheet2->SetCaption("Komunikaty");
        Box = Put<TGroupBox>(Sheet1, 4, 4, 300, 120, " Konfiguracja ogólna");
        // Width and height 0 are placeholders. The first test expects the label to size itself to
        // its caption's text width.
        Label = Put<TLabel>(Box, 8, 24, 0, 0, "Katalog pliku stanów aktualnych:");
        Edit = Put<TEdit>(Box, 8, 42, 200, 21);
        Check = Put<TCheckBox>(Box, 8, 68, 280, 17, "Odłączaj bazę po każdej transakcji");
        Radio1 = Put<TRadioButton>(Box, 8, 90, 120, 17, "Wszystkie");
        Radio2 = Put<TRadioButton>(Box, 130, 90, 160, 17, "Z wybranych kategorii:");
        Group = Put<TRadioGroup>(Sheet1, 310, 4, 300, 80, "Rezerwacja");
        Group->Items()->Add("nie");
        Group->Items()->Add("tak");
        Combo = Put<TComboBox>(Sheet1, 4, 130, 150, 21);
        // A list-only combo starts with ItemIndex -1. Its Text can only become one of the five
        // items added next.
        Combo->SetStyle(csDropDownList);
        for (const char* S : {"Windows", "Latin II", "Mazovia", "ASCII", "UTF-8"})
            Combo->Items()->Add(S);
        List = Put<TListBox>(Sheet1, 160, 130, 140, 60);
        List->Items()->Add("Źródło");
        List->Items()->Add("Łódź");
        Spin = Put<TSpinEdit>(Sheet1, 310, 90, 80, 22);
        // The spin range is 2..600. A later test expects 1000 to be clamped to 600, and
        // non-numeric text to fall back to 2, the minimum.
        Spin->SetMinValue(2);
        Spin->SetMaxValue(600);
        Date = Put<TDateTimePicker>(Sheet1, 400, 90, 120, 22);
        Button = Put<TButton>(Sheet1, 4, 200, 200, 25, "Rozpocznij wymianę danych");
        Speed = Put<TSpeedButton>(Sheet1, 210, 200, 25, 25, "?");
        Panel = Put<TPanel>(Sheet1, 310, 130, 200, 40, "Wysyłaj potwierdzenia");
        Bevel = Put<TBevel>(Sheet1, 310, 175, 200, 4);
        Image = Put<TImage>(Sheet1, 520, 130, 32, 32);
        Progress = Put<TProgressBar>(Sheet1, 4, 240, 300, 16);
        Tree = Put<TTreeView>(Sheet1, 310, 190, 200, 100);
        // A nullptr parent adds a top-level node (level 0). AddChild then hangs "Żywność" under it
        // at level 1. The tree then holds two nodes in all.
        TTreeNode* Root = Tree->Items()->Add(nullptr, "Kategorie");
        Tree->Items()->AddChild(Root, "Żywność");
        Memo = Put<TMemo>(Sheet2, 0, 0, 300, 200);
        Memo->SetAlign(alClient);
    }
};

class ControlsTest : public ::testing::Test {
protected:
    // Application is shared by every test in the process. Clearing the scripted answer queues and
    // the message-box record here keeps each test's queued answers from being consumed by another.
    // It also means MessageBoxes.back() only ever refers to this test's own boxes.
    void SetUp() override
    {
        Application->MessageBoxes.clear();
        Application->ModalAnswers.clear();
        Application->MessageBoxAnswers.clear();
        Application->DialogAnswers.clear();
        Application->PopupAnswers.clear();
        // An exception handler left by an earlier test would otherwise still receive this test's
        // exceptions.
        Application->OnException = nullptr;
    }
};

bool SamePixels(TBitmap& A, TBitmap& B)
{
    // Bitmaps of different sizes count as different without reading a single pixel.
    if (A.Width() != B.Width() || A.Height() != B.Height())
        return false;
    // Reads pixel by pixel through each canvas and stops at the first mismatch. The cost is one
    // Pixels call per bitmap per point, at most Width x Height.
    for (int Y = 0; Y < A.Height(); ++Y)
        for (int X = 0; X < A.Width(); ++X)
            if (A.Canvas()->Pixels(X, Y) != B.Canvas()->Pixels(X, Y))
                return false;
    return true;
}

TEST_F(ControlsTest, FormWithEveryControlRunsAndShowsPolishTexts)
{
    TSampleForm F(nullptr);
    F.Show();
    // Lets the work queued by Show run before the form is grabbed, so the picture shows the
    // painted form.
    Application->ProcessMessages();
    // PicturePath chooses the folder: HLV_TEST_PICTURES when set, otherwise a folder under the
    // temporary directory (see the last test).
    const std::string Png = PicturePath("vcl_sample_form.png");
    ASSERT_TRUE(GrabToPng(&F, Png));
    EXPECT_TRUE(FileExists(Png));

    TBitmap Whole;
    GrabToBitmap(&F, &Whole);
    // The grab covers the whole 640 x 420 set in TSampleForm's constructor, not only the client
    // area below the caption.
    EXPECT_EQ(Whole.Width(), 640);
    EXPECT_EQ(Whole.Height(), 420);

    // The label draws the Polish letters as such: its picture differs from
    // the same text without them, and equals our own canvas rendering.
    TBitmap Polish, Plain;
    // The label is grabbed twice, once with its Polish caption and once with the accents replaced
    // by plain letters. Different pixels show that the accented letters are drawn as glyphs of
    // their own.
    GrabToBitmap(F.Label, &Polish);
    F.Label->SetCaption("Katalog pliku stanow aktualnych:");
    GrabToBitmap(F.Label, &Plain);
    EXPECT_FALSE(SamePixels(Polish, Plain));
    // The Polish caption is put back first, so the label's width and font below refer to the text
    // being compared.
    F.Label->SetCaption("Katalog pliku stanów aktualnych:");
    // Builds the expected picture at the grab's size: the face colour as background, the label's
    // font, and a clear brush so TextOut paints no box of its own behind the text at 0,0.
    TBitmap Expected(Polish.Width(), Polish.Height());
    Expected.Canvas()->Brush()->SetColor(clBtnFace);
    Expected.Canvas()->FillRect(Rect(0, 0, Polish.Width(), Polish.Height()));
    Expected.Canvas()->SetFont(F.Label->Font());
    Expected.Canvas()->Brush()->SetStyle(bsClear);
    Expected.Canvas()->TextOut(0, 0, "Katalog pliku stanów aktualnych:");
    EXPECT_TRUE(SamePixels(Polish, Expected));
    // The label sized itself to its caption.
    EXPECT_EQ(F.Label->Width(), Expected.Canvas()->TextWidth("Katalog pliku stanów aktualnych:"));

    // Texts reach the widgets and come back unchanged.
    EXPECT_EQ(F.Check->Caption(), "Odłączaj bazę po każdej transakcji");
    F.Edit->SetText("Zażółć gęślą jaźń");
    // Multi-byte UTF-8 text goes into the edit and comes back byte for byte the same.
    EXPECT_EQ(F.Edit->Text(), "Zażółć gęślą jaźń");
    EXPECT_EQ(F.List->Items()->Get(1), "Łódź");
    EXPECT_EQ(F.Sheet1->Caption(), "Konfiguracja");
}

TEST_F(ControlsTest, EditAndMemoTextEvents)
{
    TSampleForm F(nullptr);
    int Changes = 0;
    F.Edit->OnChange = [&](TObject*) { ++Changes; };
    // Two SetText calls with the same value give one OnChange. Only a real change of text fires
    // the event.
    F.Edit->SetText("abc");
    F.Edit->SetText("abc");
    EXPECT_EQ(Changes, 1);
    // With MaxLength 5 and "abc" already present, typing "defgh" at position 3 keeps only "de".
    // The rest is refused, giving "abcde".
    F.Edit->SetMaxLength(5);
    F.Show();
    // SendText goes through the keyboard path, so the form must be shown and the edit focused
    // first.
    F.Edit->SetFocus();
    F.Edit->SetSelStart(3);
    SendText(F.Edit, "defgh");
    EXPECT_EQ(F.Edit->Text(), "abcde");
    // Selecting from 1 for 2 characters of "abcde" covers "bc".
    F.Edit->SetSelStart(1);
    F.Edit->SetSelLength(2);
    EXPECT_EQ(F.Edit->SelText(), "bc");
    // The password character only changes how the text is shown. Text still returns the real
    // characters.
    F.Edit->SetPasswordChar('*');
    EXPECT_EQ(F.Edit->Text(), "abcde");

    TMemo* M = F.Memo;
    M->Lines()->Add("Uruchomiono program");
    M->Lines()->Add("Połączono z bazą");
    EXPECT_EQ(M->Lines()->Count(), 2);
    // Each Add ends its line with CR LF, so two added lines give two trailing breaks in Text.
    EXPECT_EQ(M->Text(), "Uruchomiono program\r\nPołączono z bazą\r\n");
    // After inserting "pierwsza" at 0, index 1 holds "Uruchomiono program". Deleting it leaves
    // "Połączono z bazą" at index 1.
    M->Lines()->Insert(0, "pierwsza");
    M->Lines()->Delete(1);
    EXPECT_EQ(M->Lines()->Get(1), "Połączono z bazą");
    // The platform's line rules, case by case.
    struct Case {
        // Before is the memo text, Op is applied to its Lines, and After is the Text expected
        // afterwards.
        const char* Before;
        std::function<void(TStrings*)> Op;
        const char* After;
    };
    // The cases show the trailing-break rules. Adding "b" to "a" gives "a\r\nb" with no final
    // break, but adding to "a\r\n" keeps one. Deleting the last line of "a\r\nb" leaves "a\r\n".
    // Inserting "c\r\nd" at 1 splits it into two lines.
    const Case Cases[] = {
        {"", [](TStrings* L) { L->Add("x"); }, "x\r\n"},
        {"a", [](TStrings* L) { L->Add("b"); }, "a\r\nb"},
        {"a\r\n", [](TStrings* L) { L->Add("b"); }, "a\r\nb\r\n"},
        {"a\r\nb", [](TStrings* L) { L->Delete(1); }, "a\r\n"},
        {"a\r\nb", [](TStrings* L) { L->Delete(0); }, "b"},
        {"a\r\nb", [](TStrings* L) { L->SetStrings(1, "ż"); }, "a\r\nż"},
        {"a\r\nb", [](TStrings* L) { L->Insert(1, "c\r\nd"); }, "a\r\nc\r\nd\r\nb"},
    };
    for (const Case& C : Cases) {
        M->SetText(C.Before);
        C.Op(M->Lines());
        // Streaming Before into the failure message names the case that failed.
        EXPECT_EQ(M->Text(), C.After) << C.Before;
    }
    M->SetText("");
    EXPECT_THROW(M->Lines()->Get(0), Exception);
    M->SetText("a\r\nb\r\n");
    // "a\r\nb\r\n" counts two lines, not three. A final break does not start an empty line.
    EXPECT_EQ(M->Lines()->Count(), 2);
    // Positions count a line break as two characters.
    M->SetSelStart(3);
    EXPECT_EQ(M->SelStart(), 3);
    EXPECT_EQ(M->CaretPos(), Point(0, 1));
    M->Lines()->Clear();
    EXPECT_EQ(M->Lines()->Count(), 0);
}

TEST_F(ControlsTest, MemoTakesEnterOnlyWithWantReturns)
{
    TSampleForm F(nullptr);
    // A default button is placed on the memo's own page, so an Enter the memo does not take would
    // click it.
    auto* Def = Put<TButton>(F.Sheet2, 0, 0, 40, 25, "OK");
    Def->SetDefault(true);
    int Clicks = 0;
    Def->OnClick = [&](TObject*) { ++Clicks; };
    F.Show();
    // The memo's page is made active first. A control on a hidden page cannot take the focus, as
    // the page-control test shows.
    F.Pages->SetActivePage(F.Sheet2);
    F.Memo->SetFocus();
    // With WantReturns still at its starting value, Enter becomes a line break in the memo. The
    // default button stays unclicked, and "x\r\n" still counts as one line.
    SendText(F.Memo, "x");
    SendKey(F.Memo, VK_RETURN);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(F.Memo->Lines()->Count(), 1);
    EXPECT_EQ(F.Memo->Text(), "x\r\n");
    // With WantReturns off, the same Enter goes to the default button (Clicks becomes 1) and the
    // memo text stays as it was.
    F.Memo->WantReturns = false;
    SendKey(F.Memo, VK_RETURN);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(F.Memo->Text(), "x\r\n");
}

TEST_F(ControlsTest, CheckRadioAndGroupClicks)
{
    TSampleForm F(nullptr);
    std::vector<std::string> Log;
    F.Check->OnClick = [&](TObject*) { Log.push_back("check"); };
    // Setting the same checked state twice logs one OnClick. Only a change of state fires it.
    F.Check->SetChecked(true);
    F.Check->SetChecked(true);
    EXPECT_EQ(Log.size(), 1u);
    F.Check->AllowGrayed = true;
    // With AllowGrayed, Toggle cycles from checked to grayed, then from grayed to unchecked.
    F.Check->Toggle();
    EXPECT_EQ(F.Check->State(), cbGrayed);
    F.Check->Toggle();
    EXPECT_EQ(F.Check->State(), cbUnchecked);
    F.Show();
    // The click lands at 5,8 inside the check box and turns the unchecked box back on.
    ClickControl(F.Check, 5, 8);
    EXPECT_TRUE(F.Check->Checked());

    F.Radio1->OnClick = [&](TObject*) { Log.push_back("radio1"); };
    F.Radio2->OnClick = [&](TObject*) { Log.push_back("radio2"); };
    F.Radio1->SetChecked(true);
    // Both radio buttons share the group box as parent. Checking Radio2 clears Radio1.
    F.Radio2->SetChecked(true);
    EXPECT_FALSE(F.Radio1->Checked());
    // A user click on Radio1 checks it, clears Radio2, and fires Radio1's handler last.
    ClickControl(F.Radio1, 5, 8);
    EXPECT_TRUE(F.Radio1->Checked());
    EXPECT_FALSE(F.Radio2->Checked());
    EXPECT_EQ(Log.back(), "radio1");

    int GroupClicks = 0;
    F.Group->OnClick = [&](TObject*) { ++GroupClicks; };
    // Setting the group's ItemIndex from code checks button 1 and fires the group's OnClick once.
    F.Group->SetItemIndex(1);
    EXPECT_TRUE(F.Group->Buttons(1)->Checked());
    EXPECT_EQ(GroupClicks, 1);
    // Clicking button 0 of the group moves ItemIndex to 0 and fires the group's OnClick a second
    // time.
    ClickControl(F.Group->Buttons(0), 5, 8);
    EXPECT_EQ(F.Group->ItemIndex(), 0);
    EXPECT_EQ(GroupClicks, 2);
}

TEST_F(ControlsTest, ComboAndListFromCodeAndFromTheUser)
{
    TSampleForm F(nullptr);
    int Changes = 0, Clicks = 0;
    F.Combo->OnChange = [&](TObject*) { ++Changes; };
    F.Combo->OnClick = [&](TObject*) { ++Clicks; };
    EXPECT_EQ(F.Combo->ItemIndex(), -1);
    // Choosing an item from code updates Text ("UTF-8" is index 4) but fires neither OnChange nor
    // OnClick.
    F.Combo->SetItemIndex(4);
    EXPECT_EQ(F.Combo->Text(), "UTF-8");
    EXPECT_EQ(Changes + Clicks, 0);
    // SelectItem acts like a user's choice and fires OnChange and OnClick once each.
    F.Combo->SelectItem(1);
    EXPECT_EQ(F.Combo->ItemIndex(), 1);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Clicks, 1);
    // In the list-only style, setting Text to an item's text selects that item: "Mazovia" is index
    // 2.
    F.Combo->SetText("Mazovia");
    EXPECT_EQ(F.Combo->ItemIndex(), 2);

    // This combo keeps its default style. Its text may be anything, and text matching no item
    // leaves ItemIndex at -1.
    auto* Free = Put<TComboBox>(F.Sheet1, 0, 0, 100, 21);
    Free->Items()->Add("a");
    Free->SetText("abc");
    EXPECT_EQ(Free->Text(), "abc");
    EXPECT_EQ(Free->ItemIndex(), -1);
    // AddObject stores the pointer with the string, and Objects(1) gives back the same address.
    Free->Items()->AddObject("b", &F);
    EXPECT_EQ(Free->Items()->Objects(1), &F);
    EXPECT_FALSE(Free->DroppedDown());

    F.List->SetItemIndex(1);
    EXPECT_EQ(F.List->ItemIndex(), 1);
    F.List->SetMultiSelect(true);
    // Index 1 was already selected before MultiSelect was turned on. Selecting 0 as well makes
    // two.
    F.List->SetSelected(0, true);
    EXPECT_EQ(F.List->SelCount(), 2);
    // Once Sorted is on, a newly added "Bąk" goes ahead of both existing entries instead of to the
    // end.
    F.List->SetSorted(true);
    F.List->Items()->Add("Bąk");
    EXPECT_EQ(F.List->Items()->Get(0), "Bąk");
}

TEST_F(ControlsTest, ComboTypingChangesOnceAfterAStyleChangeAndItsListHeightFollowsDropDownCount)
{
    TForm F(nullptr);
    auto* Combo = Put<TComboBox>(&F, 0, 0, 120, 21);
    for (int i = 0; i < 30; ++i)
        Combo->Items()->Add("pozycja " + std::to_string(i));
    int Changes = 0;
    Combo->OnChange = [&](TObject*) { ++Changes; };
    // Switching styles twice before the form is shown must not leave extra editors behind. Typing
    // "ab" afterwards gives exactly one OnChange per character, 2 in all.
    Combo->SetStyle(csDropDown);
    Combo->SetStyle(csSimple);
    F.Show();
    Combo->SetFocus();
    SendText(Combo, "ab");
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Combo->Text(), "ab");
    // Back from a list-only style: a new line edit, still one change a character.
    Combo->SetStyle(csDropDownList);
    Combo->SetStyle(csDropDown);
    Changes = 0;
    SendText(Combo, "c");
    EXPECT_EQ(Changes, 1);

    // Sets the row count, opens the list, measures the open popup's rectangle and closes it again,
    // so each call starts from a closed combo.
    auto ListHeight = [&](int Count) {
        Combo->SetDropDownCount(Count);
        Combo->SetDroppedDown(true);
        int H = OpenPopupRect().Height();
        Combo->SetDroppedDown(false);
        return H;
    };
    // Twenty rows are four times five. The test only asks for more than three times, which leaves
    // room for any part of the popup's height that does not grow with the rows.
    int Five = ListHeight(5), Twenty = ListHeight(20);
    EXPECT_GT(Five, 0);
    EXPECT_GT(Twenty, 3 * Five);
}

TEST_F(ControlsTest, ComboDropDownAndSplitter)
{
    TSampleForm F(nullptr);
    F.Show();
    std::vector<std::string> Log;
    F.Combo->OnDropDown = [&](TObject*) { Log.push_back("drop"); };
    F.Combo->OnCloseUp = [&](TObject*) { Log.push_back("close"); };
    // Opening and closing from code still fires OnDropDown and OnCloseUp, in that order.
    F.Combo->SetDroppedDown(true);
    EXPECT_TRUE(F.Combo->DroppedDown());
    // With the list open, Enter and Esc belong to the combo box.
    EXPECT_TRUE(F.Combo->GetDlgCode() & DLGC_WANTALLKEYS);
    F.Combo->SetDroppedDown(false);
    EXPECT_FALSE(F.Combo->DroppedDown());
    EXPECT_EQ(Log, (std::vector<std::string>{"drop", "close"}));

    TForm S(nullptr);
    S.SetBounds(0, 0, 300, 200);
    // The layout is a 100-wide left panel, a 3-wide left splitter at x 100, and a client panel
    // filling the rest of the 300-wide form.
    auto* Left = Put<TPanel>(&S, 0, 0, 100, 200);
    Left->SetAlign(alLeft);
    auto* Split = Put<TSplitter>(&S, 100, 0, 3, 200);
    Split->SetAlign(alLeft);
    auto* Rest = Put<TPanel>(&S, 103, 0, 100, 200);
    Rest->SetAlign(alClient);
    S.Show();
    // The control the splitter resizes is the one it sits against on its side: the left panel.
    EXPECT_EQ(Split->FindControl(), Left);
    // Dragging from x 1 to x 41 moves the bar 40 to the right. The left panel grows to 140, the
    // rest starts at 140 + 3 = 143, and its width is 300 - 143 = 157.
    SendMouseDown(Split, 1, 50);
    SendMouseMove(Split, 41, 50, TShiftState(ssLeft));
    SendMouseUp(Split, 41, 50);
    EXPECT_EQ(Left->Width(), 140);
    EXPECT_EQ(Rest->Left(), 143);
    EXPECT_EQ(Rest->Width(), 157);
}

TEST_F(ControlsTest, SplitterTurnedBetweenSidesStaysAThinBar)
{
    // Between a vertical and a horizontal side width and height swap; along
    // one axis, or to or from alNone/alClient, the size stays.
    struct Case {
        TAlign From, To;
        int W, H;
    } Cases[] = {
        {alLeft, alTop, 100, 3},   {alLeft, alBottom, 100, 3}, {alRight, alTop, 100, 3},
        {alTop, alLeft, 100, 3},   {alBottom, alRight, 100, 3}, {alLeft, alRight, 3, 100},
        {alTop, alBottom, 3, 100}, {alNone, alTop, 3, 100},     {alLeft, alNone, 3, 100},
        {alClient, alLeft, 3, 100},
    };
    // Each case starts from a fresh splitter sized 3 x 100 after its first side is set, so only
    // the turn to C.To decides the final size and cursor.
    for (const Case& C : Cases) {
        TSplitter Split(nullptr);
        Split.SetAlign(C.From);
        Split.SetBounds(0, 0, 3, 100);
        Split.SetAlign(C.To);
        EXPECT_EQ(Split.Width(), C.W) << C.From << "->" << C.To;
        EXPECT_EQ(Split.Height(), C.H) << C.From << "->" << C.To;
        // The pointer over it shows the direction it drags in.
        const bool UpDown = C.To == alTop || C.To == alBottom;
        // Only top and bottom get the up-down cursor. Left, right, alNone and alClient all get the
        // left-right one.
        EXPECT_EQ(Split.Cursor(), UpDown ? crVSplit : crHSplit) << C.From << "->" << C.To;
    }
    // A cursor of the program's own choice stays whatever the side.
    {
        TSplitter Split(nullptr);
        // Because the cursor is set before the turn to the top, the splitter leaves it alone
        // instead of switching to crVSplit.
        Split.SetCursor(crHandPoint);
        Split.SetAlign(alTop);
        EXPECT_EQ(Split.Cursor(), crHandPoint);
    }

    // Placed on a form as a left splitter and then turned to the top, it
    // resizes the panel above it.
    TForm S(nullptr);
    S.SetBounds(0, 0, 300, 200);
    auto* Top = Put<TPanel>(&S, 0, 0, 300, 60);
    Top->SetAlign(alTop);
    // The 5 x 300 bounds are a left splitter's shape. Turned to the top, width and height swap, so
    // the height is 5, and alTop then stretches the width to the form's client width.
    auto* Split = Put<TSplitter>(&S, 0, 60, 5, 300);
    Split->SetAlign(alTop);
    auto* Rest = Put<TPanel>(&S, 0, 65, 300, 100);
    Rest->SetAlign(alClient);
    S.Show();
    EXPECT_EQ(Split->Height(), 5);
    EXPECT_EQ(Split->Width(), S.ClientWidth());
    EXPECT_EQ(Split->Top(), 60);
    EXPECT_EQ(Split->FindControl(), Top);
    // Dragging from y 1 to y 31 moves the bar 30 down. The top panel grows from 60 to 90, and the
    // rest starts below the 5-high bar at 95.
    SendMouseDown(Split, 50, 1);
    SendMouseMove(Split, 50, 31, TShiftState(ssLeft));
    SendMouseUp(Split, 50, 31);
    EXPECT_EQ(Top->Height(), 90);
    EXPECT_EQ(Rest->Top(), 95);
}

TEST_F(ControlsTest, AnchoredControlsKeepTheirDistancesWhenTheParentResizes)
{
    // A 300 x 200 client grows by 40 x 30; each control starts at 10,20 sized 50 x 60
    // (right distance 240, bottom distance 120).
    struct Case {
        // Anchors is a bit set of ak flags. After is the expected BoundsRect once the client has
        // grown by 40 x 30.
        unsigned Anchors;
        TRect After;  // left, top, right, bottom
    } Cases[] = {
        {akLeft | akTop, TRect(10, 20, 60, 80)},
        {akRight | akTop, TRect(50, 20, 100, 80)},
        {akLeft | akBottom, TRect(10, 50, 60, 110)},
        {akRight | akBottom, TRect(50, 50, 100, 110)},
        {akLeft | akRight | akTop, TRect(10, 20, 100, 80)},
        {akLeft | akTop | akBottom, TRect(10, 20, 60, 110)},
        {akLeft | akTop | akRight | akBottom, TRect(10, 20, 100, 110)},
    };
    // The client size, not the outer size, is set here, so the 240 and 120 distances in the
    // comment above hold exactly.
    TForm S(nullptr);
    S.SetClientWidth(300);
    S.SetClientHeight(200);
    std::vector<TPanel*> Panels;
    // Every panel starts at the same 10,20 50 x 60 rectangle. Only its anchors differ.
    for (const Case& C : Cases) {
        auto* P = Put<TPanel>(&S, 10, 20, 50, 60);
        P->SetAnchors(C.Anchors);
        Panels.push_back(P);
    }
    EXPECT_EQ(Panels[0]->Anchors(), TAnchors(akLeft | akTop));  // the default
    S.Show();
    S.SetClientWidth(340);
    S.SetClientHeight(230);
    for (size_t i = 0; i < Panels.size(); ++i) {
        // Prints the anchor bits of the failing case.
        SCOPED_TRACE(Cases[i].Anchors);
        // For example, a right-and-top anchor keeps the 240 right distance: the left edge moves
        // from 10 to 50 and the right edge from 60 to 100, with width and top unchanged.
        EXPECT_EQ(Panels[i]->BoundsRect(), Cases[i].After);
    }
    // Back to the first size: every control is where the program put it.
    S.SetClientWidth(300);
    S.SetClientHeight(200);
    for (TPanel* P : Panels)
        EXPECT_EQ(P->BoundsRect(), TRect(10, 20, 60, 80));
    // Moved by the program, a control keeps its new distances.
    TPanel* Corner = Panels[3];
    // Placed at 200,100 in a 300 x 200 client, the corner panel is 50 from the right and 40 from
    // the bottom. Narrowing the client to 290 moves it 10 left, to 190..240, while its top stays
    // at 100.
    Corner->SetBounds(200, 100, 50, 60);
    S.SetClientWidth(290);
    EXPECT_EQ(Corner->BoundsRect(), TRect(190, 100, 240, 160));
    // Shrunk below its size, a stretched control is empty, not negative.
    S.SetClientWidth(200);
    EXPECT_EQ(Panels[4]->Width(), 0);
}

TEST_F(ControlsTest, PageControlPagesAndTabs)
{
    TSampleForm F(nullptr);
    F.Show();
    // After Show, the first sheet added is the active page, and only the active sheet is visible.
    EXPECT_EQ(F.Pages->ActivePage(), F.Sheet1);
    EXPECT_TRUE(F.Sheet1->Visible());
    EXPECT_FALSE(F.Sheet2->Visible());
    int Changes = 0;
    bool Allow = false;
    F.Pages->OnChange = [&](TObject*) { ++Changes; };
    // OnChanging writes Allow into the veto flag, so the test decides whether a user page change
    // goes through.
    F.Pages->OnChanging = [&](TObject*, bool& A) { A = Allow; };
    // A vetoed SelectPage returns false and leaves both the active page and the change count
    // untouched.
    EXPECT_FALSE(F.Pages->SelectPage(F.Sheet2));
    EXPECT_EQ(F.Pages->ActivePage(), F.Sheet1);
    Allow = true;
    EXPECT_TRUE(F.Pages->SelectPage(F.Sheet2));
    EXPECT_EQ(Changes, 1);
    // The edit sits on the sheet just hidden, so it cannot take the focus.
    EXPECT_FALSE(F.Edit->CanFocus());
    // Changing the page from code fires no OnChange. The count stays at 1.
    F.Pages->SetActivePage(F.Sheet1);
    EXPECT_EQ(Changes, 1);
    F.Sheet2->SetTabVisible(false);
    // A hidden tab has no tab index.
    EXPECT_EQ(F.Sheet2->TabIndex(), -1);
    // Moving forward from Sheet1 over visible tabs only skips the hidden Sheet2 and wraps back to
    // Sheet1.
    EXPECT_EQ(F.Pages->FindNextPage(F.Sheet1, true, true), F.Sheet1);
    F.Sheet2->SetTabVisible(true);
    // Ctrl+Tab turns the page when the focus is inside.
    F.Edit->SetFocus();
    // Ctrl+Tab is sent to the focused edit on Sheet1 and turns the page control to the next page.
    SendKey(F.Edit, VK_TAB, TShiftState(ssCtrl));
    EXPECT_EQ(F.Pages->ActivePage(), F.Sheet2);
}

TEST_F(ControlsTest, SpeedButtonGroupsAndSpinLimits)
{
    TSampleForm F(nullptr);
    auto* A = Put<TSpeedButton>(F.Sheet1, 0, 300, 20, 20);
    auto* B = Put<TSpeedButton>(F.Sheet1, 20, 300, 20, 20);
    A->SetGroupIndex(1);
    B->SetGroupIndex(1);
    // Within group 1 only one button can be down. Pressing B releases A.
    A->SetDown(true);
    B->SetDown(true);
    EXPECT_FALSE(A->Down());
    B->SetDown(false);
    EXPECT_TRUE(B->Down());  // not without AllowAllUp
    B->SetAllowAllUp(true);
    // With AllowAllUp on, the last down button may be released, leaving the group with none down.
    B->SetDown(false);
    EXPECT_FALSE(B->Down());
    F.Show();
    int Clicks = 0;
    A->OnClick = [&](TObject*) { ++Clicks; };
    // A click on A makes it the down button of its group and fires its OnClick once.
    ClickControl(A);
    EXPECT_TRUE(A->Down());
    EXPECT_EQ(Clicks, 1);
    // No expectation follows. Clicking the disabled button only has to complete.
    F.Speed->SetEnabled(false);
    ClickControl(F.Speed);

    // Values outside 2..600 are clamped, and text that is not a number gives the minimum.
    F.Spin->SetValue(1000);
    EXPECT_EQ(F.Spin->Value(), 600);
    F.Spin->SetText("abc");
    EXPECT_EQ(F.Spin->Value(), 2);
}

TEST_F(ControlsTest, TreeDateProgressAndClipboard)
{
    TSampleForm F(nullptr);
    // The first node is the top-level root added in the form's constructor.
    TTreeNode* Root = F.Tree->Items()->GetFirstNode();
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->Count(), 1);
    EXPECT_EQ(Root->Item(0)->Text(), "Żywność");
    EXPECT_EQ(Root->Item(0)->Level(), 1);
    TTreeNode* Changed = nullptr;
    // OnChange reports the newly selected node.
    F.Tree->OnChange = [&](TObject*, TTreeNode* N) { Changed = N; };
    Root->Item(0)->SetSelected(true);
    EXPECT_EQ(Changed, Root->Item(0));
    // Items()->Count counts every node in the tree, root and child together.
    EXPECT_EQ(F.Tree->Items()->Count(), 2);
    // Deleting the selected node leaves the tree with no selection rather than a pointer to the
    // deleted node.
    Root->Item(0)->Delete();
    EXPECT_EQ(F.Tree->Selected(), nullptr);

    F.Date->SetDateTime(36526.5);  // 2000-01-01 12:00
    EXPECT_DOUBLE_EQ(F.Date->DateTime(), 36526.5);
    // Date drops the time fraction of the stored value.
    EXPECT_DOUBLE_EQ(F.Date->Date(), 36526.0);

    F.Progress->SetMax(10);
    F.Progress->SetPosition(25);
    // A position above Max is held at Max.
    EXPECT_EQ(F.Progress->Position(), 10);

    Clipboard()->SetAsText("Zażółć");
    // The clipboard keeps UTF-8 text unchanged and reports it as CF_TEXT.
    EXPECT_EQ(Clipboard()->AsText(), "Zażółć");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
}

TEST_F(ControlsTest, CustomControlPaintsThroughItsCanvas)
{
    struct TBox : TCustomControl {
        using TCustomControl::TCustomControl;
        int Paints = 0;
        // Paints a red square over 0..4, since FillRect leaves out the right and bottom edges. It
        // then draws a blue line along row 9 from x 0 to x 9, since LineTo leaves out its end
        // point.
        void Paint() override
        {
            ++Paints;
            Canvas()->Brush()->SetColor(clRed);
            Canvas()->FillRect(Rect(0, 0, 5, 5));
            Canvas()->Pen()->SetColor(clBlue);
            Canvas()->MoveTo(0, 9);
            Canvas()->LineTo(10, 9);
        }
    };
    TForm F(nullptr);
    auto* Box = new TBox(&F);
    Box->SetParent(&F);
    Box->SetBounds(10, 10, 20, 20);
    // The white background shows wherever Paint draws nothing, for example at 5,5 and at 10,9.
    Box->SetColor(clWhite);
    F.Show();
    // Repaint runs Paint at once, so the canvas can be read back right away.
    Box->Repaint();
    EXPECT_EQ(Box->Canvas()->Pixels(4, 4), clRed);
    EXPECT_EQ(Box->Canvas()->Pixels(5, 5), clWhite);
    EXPECT_EQ(Box->Canvas()->Pixels(9, 9), clBlue);
    EXPECT_EQ(Box->Canvas()->Pixels(10, 9), clWhite);
    TBitmap G;
    GrabToBitmap(&F, &G);
    // The box sits at 10,10 in the form, so its points 4,4 and 9,9 appear at 14,14 and 19,19 in
    // the form's picture.
    EXPECT_EQ(G.Canvas()->Pixels(14, 14), clRed);
    EXPECT_EQ(G.Canvas()->Pixels(19, 19), clBlue);

    int Downs = 0, Clicks = 0;
    Box->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState, int X, int Y) {
        // Only a left-button press at local 3,4 counts. This checks that the coordinates arrive
        // relative to the box.
        Downs += B == mbLeft && X == 3 && Y == 4;
    };
    Box->OnClick = [&](TObject*) { ++Clicks; };
    ClickControl(Box, 3, 4);
    EXPECT_EQ(Downs, 1);
    EXPECT_EQ(Clicks, 1);

    Box->SetScrollBars(ssVertical);
    // The vertical bar takes 17 of the box's 20 pixels, leaving a client width of 3.
    EXPECT_EQ(Box->ClientWidth(), 3);
    Box->SetScrollRange(SB_VERT, 0, 100, 10);
    // The position is set within the 0..100 range (page 10) and read back unchanged.
    Box->SetScrollPos(SB_VERT, 40);
    EXPECT_EQ(Box->ScrollPos(SB_VERT), 40);
}

// A field that takes no input looks it: grey text on the face colour; enabled
// again, black on the window colour.
TEST_F(ControlsTest, ADisabledEditIsDrawnGreyOnTheFaceColour)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 100);
    auto* Edit = Put<TEdit>(&F, 10, 10, 150, 24);
    Edit->SetText("WWWW");
    F.Show();
    // The field's colour away from its text, and whether any of its text is near black.
    auto Drawn = [&] {
        TBitmap B;
        GrabToBitmap(Edit, &B);
        bool Black = false;
        for (int Y = 3; Y < B.Height() - 3; ++Y)
            for (int X = 3; X < B.Width() / 2; ++X) {
                const TColor C = B.Canvas()->Pixels(X, Y);
                Black = Black || (GetRValue(C) < 64 && GetGValue(C) < 64 && GetBValue(C) < 64);
            }
        return std::pair{B.Canvas()->Pixels(B.Width() - 6, B.Height() / 2), Black};
    };
    // Enabled, the field is in the window colour with black text. Disabled, it is in the face
    // colour with no near-black text. Enabled again, it looks as it did at first.
    EXPECT_EQ(Drawn(), std::pair(ColorToRGB(clWindow), true));
    Edit->SetEnabled(false);
    EXPECT_EQ(Drawn(), std::pair(ColorToRGB(clBtnFace), false));
    Edit->SetEnabled(true);
    EXPECT_EQ(Drawn(), std::pair(ColorToRGB(clWindow), true));
}

TEST_F(ControlsTest, TheCornerBetweenTwoScrollBarsIsButtonFace)
{
    struct TWhite : TCustomControl {
        using TCustomControl::TCustomControl;
        void Paint() override
        {
            // The whole client is painted white, so any face-coloured pixel in the corner comes
            // from the scroll bars' own drawing.
            Canvas()->Brush()->SetColor(clWhite);
            Canvas()->FillRect(ClientRect());
        }
    };
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 150);
    auto* Box = Put<TWhite>(&F, 10, 10, 120, 100);
    Box->SetScrollBars(ssBoth);
    F.Show();
    TBitmap B;
    GrabToBitmap(Box, &B);
    ASSERT_EQ(B.Width(), 120);
    // The corner square below the vertical bar and right of the horizontal one.
    int Bar = GetSystemMetrics(SM_CXVSCROLL);
    // The client area ends where the bars begin, so the corner starts at the client width and
    // height and is one bar thick each way.
    TRect Corner = Bounds(Box->ClientWidth(), Box->ClientHeight(), Bar, Bar);
    // The test takes the horizontal bar to be as thick as the vertical one, so both edges of the
    // corner lie Bar in from the box's 120 x 100 outer size.
    EXPECT_EQ(Corner, Bounds(120 - Bar, 100 - Bar, Bar, Bar));
    for (int Y = Corner.Top; Y < Corner.Bottom; ++Y)
        for (int X = Corner.Left; X < Corner.Right; ++X)
            ASSERT_EQ(B.Canvas()->Pixels(X, Y), ColorToRGB(clBtnFace)) << X << "," << Y;
    EXPECT_EQ(B.Canvas()->Pixels(5, 5), clWhite);
}

// Pixels of the picture's rectangle darker than mid grey (text), by column.
std::vector<int> DarkColumns(TBitmap& B, const TRect& R)
{
    // Lists each column at most once, at its first dark pixel, in left-to-right order. Only the
    // red channel is tested, so any colour with red below 128 counts as dark.
    std::vector<int> Columns;
    for (int X = R.Left; X < R.Right; ++X)
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            if (GetRValue(B.Canvas()->Pixels(X, Y)) < 128) {
                Columns.push_back(X);
                break;
            }
    return Columns;
}

int CountPixels(TBitmap& B, const TRect& R, TColor Colour)
{
    // Counts exact matches only. R's right and bottom edges are left out.
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            N += B.Canvas()->Pixels(X, Y) == Colour;
    return N;
}

TEST_F(ControlsTest, EditSelectsItsTextWhenEnteredFromTheKeyboardUnlessAutoSelectIsOff)
{
    TForm F(nullptr);
    auto* A = Put<TEdit>(&F, 0, 0, 100, 21);
    auto* B = Put<TEdit>(&F, 0, 30, 100, 21);
    B->SetText("Warszawa");
    F.Show();
    // After Show, the focus is on the first edit created.
    ASSERT_EQ(F.ActiveControl(), A);
    // Entering B with Tab from the keyboard selects all 8 characters of "Warszawa".
    SendKey(A, VK_TAB);
    ASSERT_EQ(F.ActiveControl(), B);
    EXPECT_EQ(B->SelStart(), 0);
    EXPECT_EQ(B->SelLength(), 8);
    // Typing replaces the whole value.
    SendText(B, "K");
    EXPECT_EQ(B->Text(), "K");
    B->SetText("Kraków");
    // With AutoSelect off, Tab away and back keeps the caret where it was (at 2) with nothing
    // selected.
    B->AutoSelect = false;
    B->SetSelStart(2);
    SendKey(B, VK_TAB);
    SendKey(A, VK_TAB);
    ASSERT_EQ(F.ActiveControl(), B);
    EXPECT_EQ(B->SelLength(), 0);
}

TEST_F(ControlsTest, MemoAlignmentPlacesItsLines)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 300, 100);
    auto* M = Put<TMemo>(&F, 0, 0, 240, 60);
    M->SetText("ab");
    F.Show();
    TBitmap G;
    // The inner rectangle leaves out a 4-pixel border, so the memo's frame never counts as text.
    TRect Inside = Bounds(4, 4, 232, 40);
    auto Columns = [&] {
        GrabToBitmap(M, &G);
        return DarkColumns(G, Inside);
    };
    std::vector<int> Left = Columns();
    ASSERT_FALSE(Left.empty());
    // Left-aligned "ab" ends within the first 40 columns of the 240-wide memo.
    EXPECT_LT(Left.back(), 40);
    M->SetAlignment(taRightJustify);
    std::vector<int> Right = Columns();
    ASSERT_FALSE(Right.empty());
    // Right-aligned, its first dark column lies beyond 200.
    EXPECT_GT(Right.front(), 200);
    M->SetAlignment(taCenter);
    std::vector<int> Centre = Columns();
    ASSERT_FALSE(Centre.empty());
    // Centred, it lies between columns 100 and 140, around the memo's middle at 120.
    EXPECT_GT(Centre.front(), 100);
    EXPECT_LT(Centre.back(), 140);
    EXPECT_EQ(M->Alignment(), taCenter);
}

TEST_F(ControlsTest, ListBoxRowsAreTheFontsHeightOrTheOwnerDrawnItemHeight)
{
    TForm F(nullptr);
    auto* L = Put<TListBox>(&F, 0, 0, 120, 120);
    for (const char* T : {"Jeden", "Dwa", "Trzy"})
        L->Items()->Add(T);
    F.Show();
    TCanvas C;
    // A separate canvas with the list's font gives the text height the rows are compared with.
    C.SetFont(L->Font());
    // Standard rows: the font's text height, whatever ItemHeight was set to.
    EXPECT_EQ(L->ItemHeight(), C.TextHeight("Wg"));
    // In the standard style, a set ItemHeight of 30 is ignored. Rows stay one text height of "Wg"
    // tall.
    L->SetItemHeight(30);
    EXPECT_EQ(L->ItemHeight(), C.TextHeight("Wg"));
    EXPECT_EQ(L->ItemRect(1).Top - L->ItemRect(0).Top, C.TextHeight("Wg"));
    EXPECT_EQ(L->ItemRect(0).Height(), C.TextHeight("Wg"));
    // A larger font raises the row height with it, still equal to the font's text height.
    L->Font()->SetHeight(-20);
    C.SetFont(L->Font());
    EXPECT_EQ(L->ItemHeight(), C.TextHeight("Wg"));
    EXPECT_EQ(L->ItemRect(2).Top - L->ItemRect(1).Top, C.TextHeight("Wg"));
    // Owner-drawn fixed rows take the ItemHeight set.
    L->SetStyle(lbOwnerDrawFixed);
    EXPECT_EQ(L->ItemHeight(), 30);
    EXPECT_EQ(L->ItemRect(1).Top - L->ItemRect(0).Top, 30);
    // With three items (0..2), row 3 has an empty rectangle.
    EXPECT_EQ(L->ItemRect(3), TRect());
}

TEST_F(ControlsTest, HintStaysForTheApplicationsHidePause)
{
    TForm F(nullptr);
    auto* B = Put<TButton>(&F, 0, 0, 75, 25, "Zapisz");
    B->SetHint("Zapisuje zmiany");
    F.Show();
    // The form's activation is over (it would take a hint away).
    Application->ProcessMessages();
    RestMouseOver(B);
    // RestMouseOver rests the pointer over the button, but ShowHint is still off, so no hint
    // appears.
    EXPECT_EQ(ShownHint(), "");  // ShowHint off
    B->SetShowHint(true);
    // HintHidePause belongs to the shared Application, so the old value is kept and put back at
    // the end.
    int Old = Application->HintHidePause;
    auto Show = [&](int Pause) {
        Application->HintHidePause = Pause;
        RestMouseOver(B);
        EXPECT_EQ(ShownHint(), "Zapisuje zmiany");
    };
    // Gone after a short pause (the desktop fades it out over a further
    // 300 ms), however long the machine takes to get there...
    Show(100);
    // WaitUntil keeps pumping messages until the hint has gone, so a slow machine does not fail
    // the test by timing.
    EXPECT_TRUE(hlvtest::WaitUntil([&] {
        Application->ProcessMessages();
        return ShownHint().empty();
    }));
    // ...and still there well after it with a long one.
    Show(60000);
    // Pumps messages for 800 ms. With a 60-second pause the hint must still be shown afterwards.
    const uint32_t Start = GetTickCount();
    while (GetTickCount() - Start < 800) {
        Application->ProcessMessages();
        Sleep(5);
    }
    EXPECT_EQ(ShownHint(), "Zapisuje zmiany");
    // CancelHint takes the hint away at once, whatever the pause.
    Application->CancelHint();
    EXPECT_EQ(ShownHint(), "");
    Application->HintHidePause = Old;
}

TEST_F(ControlsTest, TabsShowThePictureOfTheirImageIndex)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 300, 200);
    auto* Pages = Put<TPageControl>(&F, 0, 0, 300, 200);
    auto* A = new TTabSheet(&F);
    A->SetPageControl(Pages);
    A->SetCaption("Konfiguracja");
    auto* B = new TTabSheet(&F);
    B->SetPageControl(Pages);
    B->SetCaption("Komunikaty");
    auto* Images = new TImageList(&F);
    // A 32 x 16 strip, red on the left half and lime on the right. Adding it gives two images, red
    // at index 0 and lime at 1, as the Count assertion requires.
    TBitmap Strip(32, 16);
    Strip.Canvas()->Brush()->SetColor(clRed);
    Strip.Canvas()->FillRect(Rect(0, 0, 16, 16));
    Strip.Canvas()->Brush()->SetColor(clLime);
    Strip.Canvas()->FillRect(Rect(16, 0, 32, 16));
    Images->Add(&Strip, nullptr);
    ASSERT_EQ(Images->Count(), 2);
    F.Show();
    TBitmap G;
    // Only the top 30 rows, where the tabs are, are searched for the pictures' colours.
    TRect Tabs = Bounds(0, 0, 300, 30);
    GrabToBitmap(Pages, &G);
    // Before an image list is set, no red appears on the tabs.
    EXPECT_EQ(CountPixels(G, Tabs, clRed), 0);
    Pages->SetImages(Images);
    A->SetImageIndex(0);
    B->SetImageIndex(1);
    GrabToBitmap(Pages, &G);
    // Each tab must show at least 224 pixels of its colour, fewer than the full 256 of a 16 x 16
    // picture.
    EXPECT_GE(CountPixels(G, Tabs, clRed), 16 * 14);
    EXPECT_GE(CountPixels(G, Tabs, clLime), 16 * 14);
    // An index of -1 takes the picture off that tab alone.
    A->SetImageIndex(-1);
    GrabToBitmap(Pages, &G);
    EXPECT_EQ(CountPixels(G, Tabs, clRed), 0);
    // The image list gone, the tabs lose their pictures.
    delete Images;
    GrabToBitmap(Pages, &G);
    EXPECT_EQ(CountPixels(G, Tabs, clLime), 0);
}

TEST_F(ControlsTest, OwnerDrawnButtonHearsWhenItIsTheDefault)
{
    struct TOwnButton : TButton {
        explicit TOwnButton(TComponent* O) : TButton(O) { SetOwnerDraw(true); }
        std::vector<bool> Styles;
        // Records every default-look change passed to the button, then lets TButton handle it as
        // usual.
        void SetButtonStyle(bool ADefault) override { Styles.push_back(ADefault); TButton::SetButtonStyle(ADefault); }
        void DrawItem(TCanvas* C, const TRect& R, TOwnerDrawState State) override
        {
            // Red marks the default look and blue any other, so a single pixel shows the state.
            C->Brush()->SetColor((State & odDefault) ? clRed : clBlue);
            C->FillRect(R);
        }
    };
    TForm F(nullptr);
    auto* Edit = new TEdit(&F);
    Edit->SetParent(&F);
    auto* Own = new TOwnButton(&F);
    Own->SetParent(&F);
    Own->SetBounds(10, 40, 60, 25);
    auto* Other = new TButton(&F);
    Other->SetParent(&F);
    Other->SetBounds(100, 40, 60, 25);
    // Own is the default button while the focus is on the edit, so Own draws red at 20,50, inside
    // its 10..70 x 40..65 rectangle.
    Own->SetDefault(true);
    F.Show();
    TBitmap G;
    GrabToBitmap(&F, &G);
    EXPECT_EQ(G.Canvas()->Pixels(20, 50), clRed);
    // Focusing another button takes the default look from Own, recorded as false.
    Other->SetFocus();  // another button takes Enter now
    GrabToBitmap(&F, &G);
    EXPECT_EQ(G.Canvas()->Pixels(20, 50), clBlue);
    // Focus on the edit, which is not a button, gives the default look back to Own, recorded as
    // true. The sequence is true, false, true.
    Edit->SetFocus();
    EXPECT_EQ(Own->Styles, (std::vector<bool>{true, false, true}));
}

TEST_F(ControlsTest, WindowTimerDeliversWmTimer)
{
    struct TTimed : TForm {
        using TForm::TForm;
        int Ticks = 0;
        // Handles only timer 1 and returns without passing it on. At the second tick, KillTimer is
        // called from inside the handler.
        void Dispatch(TMessage& M) override
        {
            if (M.Msg == WM_TIMER && M.WParam == 1) {
                if (++Ticks == 2)
                    KillTimer(Handle(), 1);
                return;
            }
            TForm::Dispatch(M);
        }
    };
    TTimed F(nullptr);
    // A 5 ms interval keeps the wait short. WaitUntil pumps messages until two ticks have been
    // handled.
    ASSERT_TRUE(SetTimer(F.Handle(), 1, 5));
    EXPECT_TRUE(hlvtest::WaitUntil([&] {
        Application->ProcessMessages();
        return F.Ticks >= 2;
    }));
    // Killed at the second tick: no third comes.
    uint32_t Start = GetTickCount();
    // Pumps messages for 100 ms. A third tick would show up as Ticks 3.
    while (GetTickCount() - Start < 100) {
        Application->ProcessMessages();
        Sleep(2);
    }
    EXPECT_EQ(F.Ticks, 2);
}

// A worker's SendMessage, SetTimer and KillTimer are carried out on the
// window's own thread, and the worker gets their results.
TEST_F(ControlsTest, WindowCallsFromAWorkerRunOnTheWindowsThread)
{
    struct TWatched : TForm {
        using TForm::TForm;
        std::vector<std::thread::id> Sent;
        std::vector<std::thread::id> Ticks;
        // Records the thread that handles WM_USER + 7 and answers WParam + LParam, so 40 + 2 gives
        // 42. Timer 3's ticks are recorded the same way and kept from TForm.
        void Dispatch(TMessage& M) override
        {
            if (M.Msg == WM_USER + 7) {
                Sent.push_back(std::this_thread::get_id());
                M.Result = M.WParam + M.LParam;
                return;
            }
            if (M.Msg == WM_TIMER && M.WParam == 3) {
                Ticks.push_back(std::this_thread::get_id());
                return;
            }
            TForm::Dispatch(M);
        }
    };
    TWatched F(nullptr);
    const HWND Wnd = F.Handle();
    std::atomic<bool> Started{false}, Done{false}, Finished{false};
    // Answer is not atomic. It is only read after join(), which orders the worker's write before
    // that read.
    LRESULT Answer = 0;
    std::atomic<bool> TimerSet{false}, TimerKilled{false};
    // The worker calls the window functions from its own thread, waits for Done, then kills the
    // timer. The main thread runs these calls while it pumps messages.
    std::thread Worker([&] {
        Answer = SendMessage(Wnd, WM_USER + 7, 40, 2);
        TimerSet = SetTimer(Wnd, 3, 1);
        Started = true;
        while (!Done)
            std::this_thread::yield();
        TimerKilled = KillTimer(Wnd, 3);
        Finished = true;
    });
    hlvtest::WaitUntil([&] {
        Application->ProcessMessages();
        // The wait ends once the worker has set its timer and a tick has arrived, or once SetTimer
        // has failed. In the failure case the TimerSet assertion reports the failure instead of
        // the loop waiting for a tick that never comes.
        return Started && (!F.Ticks.empty() || !TimerSet);
    });
    // Done releases the worker to call KillTimer. The second wait keeps pumping until that call
    // has finished too.
    Done = true;
    hlvtest::WaitUntil([&] {
        Application->ProcessMessages();
        return Finished.load();
    });
    Worker.join();
    EXPECT_EQ(Answer, 42);
    EXPECT_TRUE(TimerSet.load());
    EXPECT_TRUE(TimerKilled.load());
    ASSERT_EQ(F.Sent.size(), 1u);
    // Both the message and the tick were handled on the test's own thread, not on the worker's.
    EXPECT_EQ(F.Sent[0], std::this_thread::get_id());
    ASSERT_FALSE(F.Ticks.empty());
    EXPECT_EQ(F.Ticks[0], std::this_thread::get_id());
}

// A handler may free the very control whose key it handles; the key goes no
// further and nothing touches the freed control.
TEST_F(ControlsTest, AControlFreedInsideItsOwnKeyHandlerEndsTheKeyThere)
{
    struct TCase {
        const char* Name;
        std::function<void(TForm&, TEdit*&)> Arm;
        std::function<void(TEdit*)> Send;
    };
    // Deletes the edit and clears the caller's pointer through the reference. The loop's E becomes
    // nullptr, which the test then checks.
    auto Free = [](TEdit*& E) {
        delete E;
        E = nullptr;
    };
    // In each Arm, the handler captures E by reference through Arm's parameter, so it frees the
    // loop's edit. The form cases set KeyPreview so the form sees the key before the edit does.
    const TCase Cases[] = {
        {"OnKeyDown", [&](TForm&, TEdit*& E) { E->OnKeyDown = [&](TObject*, WORD&, TShiftState) { Free(E); }; },
         [](TEdit* E) { SendKey(E, 'A'); }},
        {"OnKeyPress", [&](TForm&, TEdit*& E) { E->OnKeyPress = [&](TObject*, char&) { Free(E); }; },
         [](TEdit* E) { SendKey(E, 'A'); }},
        {"OnKeyUp", [&](TForm&, TEdit*& E) { E->OnKeyUp = [&](TObject*, WORD&, TShiftState) { Free(E); }; },
         [](TEdit* E) { SendKey(E, 'A'); }},
        {"form's OnKeyDown",
         [&](TForm& F, TEdit*& E) {
             F.KeyPreview = true;
             F.OnKeyDown = [&](TObject*, WORD&, TShiftState) { Free(E); };
         },
         [](TEdit* E) { SendKey(E, 'A'); }},
        {"form's OnKeyPress",
         [&](TForm& F, TEdit*& E) {
             F.KeyPreview = true;
             F.OnKeyPress = [&](TObject*, char&) { Free(E); };
         },
         [](TEdit* E) { SendKey(E, 'A'); }},
        {"sent WM_KEYDOWN", [&](TForm&, TEdit*& E) { E->OnKeyDown = [&](TObject*, WORD&, TShiftState) { Free(E); }; },
         [](TEdit* E) { E->Perform(WM_KEYDOWN, VK_END, 0); }},
        {"sent WM_CHAR", [&](TForm&, TEdit*& E) { E->OnKeyPress = [&](TObject*, char&) { Free(E); }; },
         [](TEdit* E) { E->Perform(WM_CHAR, 'a', 0); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Every case gets a fresh form and edit, so a freed control from one case cannot affect
        // the next.
        TForm F(nullptr);
        F.SetBounds(0, 0, 300, 200);
        auto* E = new TEdit(&F);
        E->SetParent(&F);
        F.Show();
        E->SetFocus();
        C.Arm(F, E);
        C.Send(E);
        // Pumps any messages still queued for the freed edit. The form must then have no controls
        // left.
        Application->ProcessMessages();
        EXPECT_EQ(E, nullptr);
        EXPECT_EQ(F.ControlCount(), 0);
    }
}

// Tray icon 7 of the window, calling back with WM_APP + 100.
NOTIFYICONDATA TrayIconOf(HWND Wnd)
{
    NOTIFYICONDATA D;
    D.hWnd = Wnd;
    D.uID = 7;
    // Only NIF_MESSAGE is set. Adding this icon registers its callback message without an icon or
    // a tip.
    D.uFlags = NIF_MESSAGE;
    D.uCallbackMessage = WM_APP + 100;
    return D;
}

TEST_F(ControlsTest, AGoneWindowTakesNoMessagesAndTakesItsTimersAndTrayIconsAlong)
{
    // A value of 1 makes the tray available on the offscreen desktop. The tray test shows that
    // adding fails with -1.
    Application->TrayAvailableOverride = 1;
    auto* F = new TForm(nullptr);
    HWND Wnd = F->Handle();
    ASSERT_TRUE(SetTimer(Wnd, 1, 1));
    NOTIFYICONDATA D = TrayIconOf(Wnd);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &D));
    // A tray icon, a timer and a queued message are all set up before the form is deleted.
    ASSERT_TRUE(PostMessage(Wnd, WM_USER + 1, 0, 0));
    EXPECT_TRUE(IsWindow(Wnd));
    delete F;
    // After the delete, every call through the old handle fails or returns nothing: posting,
    // sending, timers, foreground, tray icons and FindControl.
    EXPECT_FALSE(IsWindow(Wnd));
    EXPECT_FALSE(PostMessage(Wnd, WM_USER + 1, 0, 0));
    EXPECT_EQ(SendMessage(Wnd, WM_USER + 1, 0, 0), 0);
    EXPECT_FALSE(SetTimer(Wnd, 2, 1));
    EXPECT_FALSE(KillTimer(Wnd, 1));
    EXPECT_FALSE(SetForegroundWindow(Wnd));
    EXPECT_FALSE(TrayIconExists(Wnd, 7));
    EXPECT_FALSE(ClickTrayIcon(Wnd, 7, WM_LBUTTONUP));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &D));
    EXPECT_EQ(FindControl(Wnd), nullptr);
    // What was queued for it is dropped, and its timer fires no more.
    uint32_t Start = GetTickCount();
    // Pumps for 30 ms so that the message queued earlier and the 1 ms timer get their chance to
    // arrive.
    while (GetTickCount() - Start < 30)
        Application->ProcessMessages();
    // Puts back the value the other tests start from.
    Application->TrayAvailableOverride = -1;
}

// A handle is made only by the layer and never stands for a pointer.
static_assert(!std::is_constructible_v<HWND, TWinControl*> && !std::is_constructible_v<HWND, uint64_t>);
// HWND cannot be made from or turned into an address. The next test relies on this, where a new
// window lives at the old one's address.
static_assert(!std::is_convertible_v<HWND, void*> && !std::is_convertible_v<HWND, uintptr_t>);

TEST_F(ControlsTest, AHandleIsNeverReusedByAWindowMadeAtTheGoneWindowsAddress)
{
    struct TRecorder : TForm {
        using TForm::TForm;
        std::vector<UINT> Heard;
        void Dispatch(TMessage& M) override
        {
            // Records user messages in the first hundred and all timer messages, then passes every
            // message on to TForm.
            if ((M.Msg >= WM_USER && M.Msg < WM_USER + 100) || M.Msg == WM_TIMER)
                Heard.push_back(M.Msg);
            TForm::Dispatch(M);
        }
    };
    Application->TrayAvailableOverride = 1;
    // The second window is made in the very memory of the first.
    alignas(TRecorder) unsigned char Store[sizeof(TRecorder)];
    auto* Old = new (Store) TRecorder(nullptr);
    HWND Gone = Old->Handle();
    NOTIFYICONDATA D = TrayIconOf(Gone);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &D));
    ASSERT_TRUE(PostMessage(Gone, WM_USER + 1, 0, 0));
    // The destructor is called by hand, since Store was never allocated with new.
    Old->~TRecorder();
    auto* New = new (Store) TRecorder(nullptr);
    ASSERT_EQ(static_cast<void*>(New), static_cast<void*>(Old));
    // The new form at the same address gets a handle different from the gone one's.
    EXPECT_NE(New->Handle(), Gone);
    EXPECT_TRUE(IsWindow(New->Handle()));
    EXPECT_EQ(FindControl(New->Handle()), New);
    EXPECT_FALSE(IsWindow(Gone));
    EXPECT_EQ(FindControl(Gone), nullptr);
    EXPECT_FALSE(PostMessage(Gone, WM_USER + 2, 0, 0));
    EXPECT_EQ(SendMessage(Gone, WM_USER + 3, 0, 0), 0);
    EXPECT_FALSE(SetTimer(Gone, 1, 1));
    EXPECT_FALSE(SetForegroundWindow(Gone));
    EXPECT_FALSE(TrayIconExists(Gone, 7));
    EXPECT_FALSE(ClickTrayIcon(Gone, 7, WM_LBUTTONUP));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &D));
    // Pumps for 30 ms. The message posted to the old handle and its tray icon must never reach the
    // new form, so Heard stays empty.
    uint32_t Start = GetTickCount();
    while (GetTickCount() - Start < 30)
        Application->ProcessMessages();
    EXPECT_TRUE(New->Heard.empty());
    // The new window's own handle works, and keeps working across RecreateWnd.
    HWND Wnd = New->Handle();
    New->Show();
    // RecreateWnd keeps the same handle, so a message posted to it afterwards is heard exactly
    // once.
    New->RecreateWnd();
    EXPECT_EQ(New->Handle(), Wnd);
    ASSERT_TRUE(PostMessage(Wnd, WM_USER + 4, 0, 0));
    Application->ProcessMessages();
    EXPECT_EQ(New->Heard, std::vector<UINT>{WM_USER + 4});
    // Destroyed by hand like the first form, and its handle is dead afterwards.
    New->~TRecorder();
    EXPECT_FALSE(IsWindow(Wnd));
    Application->TrayAvailableOverride = -1;
}

TEST_F(ControlsTest, TrayIconModelAndCallback)
{
    struct TTrayForm : TForm {
        using TForm::TForm;
        std::vector<LPARAM> Mouse;
        // Records the LParam of the tray callback message, which carries the mouse message, and
        // keeps it from TForm.
        void Dispatch(TMessage& M) override
        {
            if (M.Msg == WM_APP + 100) {
                Mouse.push_back(M.LParam);
                return;
            }
            TForm::Dispatch(M);
        }
    };
    TTrayForm F(nullptr);
    TIcon Icon;
    NOTIFYICONDATA D;
    D.hWnd = F.Handle();
    D.uID = 1006;
    D.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    D.uCallbackMessage = WM_APP + 100;
    D.hIcon = &Icon;
    // snprintf stays within szTip's size, so the tip is cut short rather than overflowing.
    std::snprintf(D.szTip, sizeof(D.szTip), "%s", "Halvora <-> Sklep Internetowy (Sklep1)");
    // The offscreen desktop has no tray: adding fails.
    Application->TrayAvailableOverride = -1;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &D));

    Application->TrayAvailableOverride = 1;
    // Adding an icon with the same window and ID a second time fails.
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &D));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &D));
    EXPECT_EQ(TrayIconTip(F.Handle(), 1006), "Halvora <-> Sklep Internetowy (Sklep1)");
    std::snprintf(D.szTip, sizeof(D.szTip), "%s", "inny");
    // NIM_MODIFY with NIF_TIP replaces the stored tip.
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &D));
    EXPECT_EQ(TrayIconTip(F.Handle(), 1006), "inny");
    // The picture the tray shows is its own copy: the caller's icon may go.
    TBitmap Shown;
    // The plain TIcon added first gives no image to read back.
    EXPECT_FALSE(TrayIconImage(F.Handle(), 1006, &Shown));
    {
        TBitmap Red(16, 16);
        Red.Canvas()->Brush()->SetColor(clRed);
        Red.Canvas()->FillRect(TRect(0, 0, 16, 16));
        TIcon RedIcon;
        RedIcon.Assign(&Red);
        D.hIcon = &RedIcon;
        EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &D));
        // The modify call returned before this point. RedIcon and Red go out of scope, yet the
        // tray's copy still reads back red below.
        D.hIcon = nullptr;
    }
    ASSERT_TRUE(TrayIconImage(F.Handle(), 1006, &Shown));
    EXPECT_EQ(Shown.Width(), 16);
    EXPECT_EQ(Shown.Canvas()->Pixels(8, 8), clRed);
    // A modify that sets only the tip leaves the stored picture in place.
    D.uFlags = NIF_TIP;
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &D));
    EXPECT_TRUE(TrayIconImage(F.Handle(), 1006, &Shown));
    // The full flags are restored so that the delete and modify below describe the same icon.
    D.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // A simulated right-button release arrives, once messages are pumped, as the callback message
    // with WM_RBUTTONUP in LParam.
    EXPECT_TRUE(ClickTrayIcon(F.Handle(), 1006, WM_RBUTTONUP));
    Application->ProcessMessages();
    EXPECT_EQ(F.Mouse, (std::vector<LPARAM>{WM_RBUTTONUP}));
    // Deleting works once. A second delete, or a modify afterwards, fails because the icon is
    // gone.
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &D));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &D));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &D));
    Application->TrayAvailableOverride = -1;
}

TEST_F(ControlsTest, PopupMenuShortcutsAndScriptedChoice)
{
    TForm F(nullptr);
    auto* Menu = new TPopupMenu(&F);
    std::vector<std::string> Log;
    // Kom is created disabled and with no shortcut. Zak is enabled and has Ctrl+Q.
    auto* Kom = NewItem("Komunikaty", 0, false, false, [&](TObject*) { Log.push_back("kom"); }, "Komunikaty");
    auto* Zak = NewItem("Zakończ", ShortCut('Q', TShiftState(ssCtrl)), false, true,
                        [&](TObject*) { Log.push_back("zak"); }, "Zakoncz");
    Menu->Items()->Add(Kom);
    Menu->Items()->Add(NewLine());
    Menu->Items()->Add(Zak);
    EXPECT_EQ(ShortCutToText(Zak->ShortCut), "Ctrl+Q");
    EXPECT_EQ(ShortCutToText(ShortCut(VK_F2, TShiftState(ssAlt))), "Alt+F2");
    EXPECT_EQ(ShortCut(VK_F2, TShiftState(ssAlt)), 32881);
    EXPECT_EQ(TextToShortCut("Shift+Up"), 8230);
    auto* E = new TEdit(&F);
    E->SetParent(&F);
    F.Show();
    // A popup menu answers its shortcuts for the control that carries it (and its children).
    SendKey(E, 'Q', TShiftState(ssCtrl));
    EXPECT_TRUE(Log.empty());
    F.SetPopupMenu(Menu);
    // With the menu attached to the form, Ctrl+Q in the form's child edit runs Zak's handler.
    SendKey(E, 'Q', TShiftState(ssCtrl));
    EXPECT_EQ(Log, (std::vector<std::string>{"zak"}));
    // Each queued answer is taken by one Popup and picks the item to choose, here item 0, Kom.
    Application->PopupAnswers.push_back([&](TPopupMenu* M) { return M->Items()->Items(0); });
    // Kom is still disabled, so choosing it logs nothing, but Popup still records where it was
    // opened.
    Menu->Popup(10, 20);  // a disabled item does nothing
    EXPECT_EQ(Menu->PopupPoint(), Point(10, 20));
    // Once enabled, the same scripted choice runs Kom's handler.
    Kom->Enabled = true;
    Application->PopupAnswers.push_back([&](TPopupMenu* M) { return M->Items()->Items(0); });
    Menu->Popup(10, 20);
    EXPECT_EQ(Log.back(), "kom");
}

TEST_F(ControlsTest, FileDialogsAndMessageDialogsGoThroughTheSeams)
{
    TSaveDialog D(nullptr);
    D.Filter = "Pliki XML|*.xml|Wszystkie|*.*";
    // Each Execute takes one queued answer. Returning false acts like the user cancelling.
    Application->DialogAnswers.push_back([](TCommonDialog*) { return false; });
    EXPECT_FALSE(D.Execute());
    // This answer writes the chosen name into the dialog and returns true. The name then shows up
    // both in FileName and as the first entry of Files().
    Application->DialogAnswers.push_back([](TCommonDialog* Dlg) {
        static_cast<TOpenDialog*>(Dlg)->FileName = "/tmp/eksport.xml";
        return true;
    });
    EXPECT_TRUE(D.Execute());
    EXPECT_EQ(D.FileName, "/tmp/eksport.xml");
    EXPECT_EQ(D.Files()->Get(0), "/tmp/eksport.xml");

    TBrowseFolderDialog B(nullptr);
    B.Directory = "/tmp";
    Application->DialogAnswers.push_back([](TCommonDialog*) { return false; });
    EXPECT_FALSE(B.Execute());
    // A cancelled folder dialog leaves Directory as it was.
    EXPECT_EQ(B.Directory, "/tmp");
    Application->DialogAnswers.push_back([](TCommonDialog* Dlg) {
        static_cast<TBrowseFolderDialog*>(Dlg)->Directory = "/tmp/żółw";
        return true;
    });
    EXPECT_TRUE(B.Execute());
    EXPECT_EQ(B.Directory, "/tmp/żółw");

    // The form's canvas measures in the form's font.
    TForm F(nullptr);
    // The form's font and a plain canvas's font get the same height. The form's canvas must then
    // measure text the same way.
    F.Font()->SetHeight(-20);
    TCanvas C;
    C.Font()->SetHeight(-20);
    EXPECT_EQ(F.Canvas()->TextWidth("12:34:56"), C.TextWidth("12:34:56"));

    // IDYES is given as the box's answer, and MessageDlg turns it into mrYes. The recorded box
    // shows the caption used for mtConfirmation.
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_EQ(MessageDlg("Usunąć?", mtConfirmation, mbYes | mbNo), mrYes);
    EXPECT_EQ(Application->MessageBoxes.back().Caption, "Potwierdź");
    // ShowMessage also takes one queued answer. Its text is recorded unchanged.
    Application->MessageBoxAnswers.push_back(IDOK);
    ShowMessage("Połączenie powiodło się");
    EXPECT_EQ(Application->MessageBoxes.back().Text, "Połączenie powiodło się");
}

TEST_F(ControlsTest, DirectoryListMovesBetweenFolders)
{
    const hlvtest::TempDir Own;
    const std::string Base = Own.Path();
    // Creates dane and its subfolder żółw inside a temporary folder of the test's own.
    ASSERT_TRUE(ForceDirectories(Base + "/dane/żółw"));
    TForm F(nullptr);
    auto* L = new TDirectoryListBox(&F);
    L->SetParent(&F);
    int Changes = 0;
    L->OnChange = [&](TObject*) { ++Changes; };
    // A trailing slash is dropped from Directory. Setting it fires OnChange once.
    L->SetDirectory(Base + "/dane/");
    EXPECT_EQ(L->Directory(), Base + "/dane");
    EXPECT_EQ(Changes, 1);
    // The subfolder is taken to be the last item listed.
    int Sub = L->Items()->Count() - 1;
    EXPECT_EQ(L->GetItemPath(Sub), Base + "/dane/żółw");
    L->SetItemIndex(Sub);
    // OpenCurrent enters the folder of the selected item.
    L->OpenCurrent();
    EXPECT_EQ(L->Directory(), Base + "/dane/żółw");
    // A folder that does not exist raises EInOutError.
    EXPECT_THROW(L->SetDirectory(Base + "/brak"), EInOutError);
}

// A picture of a test run without a pictures folder goes to the temporary
// folder, never the folder the test was started from.
TEST(PicturePathTest, WithoutAPicturesFolderAPictureGoesUnderTheTemporaryFolder) {
    const hlvtest::TempDir Own;
    const std::string& Tmp = Own.Path();
    {
        // TMPDIR points at the test's own folder, so the pictures folder is made there.
        const hlvtest::EnvOverride Tymczasowy("TMPDIR", Tmp);
        const hlvtest::EnvOverride Obrazy("HLV_TEST_PICTURES", Tmp + "/own");  // both put back after the block
        // The override is first set and then removed, so PicturePath sees no pictures folder. The
        // override object still restores the variable when the block ends.
        unsetenv("HLV_TEST_PICTURES");
        const std::string Path = PicturePath("sub/x.png");
        EXPECT_EQ(Path, Tmp + "/hlv-test-pictures/sub/x.png");
        // PicturePath also creates the missing subfolders of the path it returns.
        EXPECT_TRUE(DirectoryExists(Tmp + "/hlv-test-pictures/sub"));
        // Once HLV_TEST_PICTURES is set again, pictures go straight into that folder.
        setenv("HLV_TEST_PICTURES", (Tmp + "/own").c_str(), 1);
        EXPECT_EQ(PicturePath("y.png"), Tmp + "/own/y.png");
    }
}

}  // namespace
