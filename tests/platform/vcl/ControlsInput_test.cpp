// What controls hear beyond keys and clicks: the mouse wheel, the context
// menu, drag and drop, cancel mode and capture changes, the window under a
// point, a pending character taken from the queue and a scrolled picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// Formats a point as "x,y" so points can be compared inside the joined log text.
std::string Pt(const TPoint& P) { return IntToStr(P.X) + "," + IntToStr(P.Y); }

// A control that logs the messages it is sent.
struct TBox : TCustomControl {
    // Points at the form's log, which both boxes and the tests' handlers share, so the order of
    // events across controls shows in one list. The box does not own it.
    std::vector<std::string>* Log;
    bool Quiet = false;  // cancel mode and capture changes go unlogged
    TBox(TComponent* AOwner, std::vector<std::string>* L) : TCustomControl(AOwner), Log(L) { SetTabStop(true); }
    // Logs only three messages, taking the sender or new capture holder from LParam and writing
    // "none" for null. Every message, logged or not, still goes to the base class so normal
    // handling runs. When Quiet is set, the empty branch only skips the logging.
    void Dispatch(TMessage& M) override
    {
        if (Quiet) {
        } else if (M.Msg == CM_CANCELMODE) {
            auto* Sender = reinterpret_cast<TControl*>(M.LParam);
            Log->push_back(Name() + " cancel mode from " + (Sender ? Sender->Name() : std::string("none")));
        } else if (M.Msg == WM_CANCELMODE) {
            Log->push_back(Name() + " WM_CANCELMODE");
        } else if (M.Msg == WM_CAPTURECHANGED) {
            auto* Next = reinterpret_cast<TControl*>(M.LParam);
            Log->push_back(Name() + " capture lost to " + (Next ? Next->Name() : std::string("none")));
        }
        TCustomControl::Dispatch(M);
    }
};

// Two boxes side by side on a panel: A (10,10)-(110,110), B (150,10)-(250,110).
struct TInputForm : TForm {
    std::vector<std::string> Log;
    TPanel* Panel;
    TBox* A;
    TBox* B;
    // The boxes are owned by the form but parented to the client-aligned panel, so their bounds
    // are in the panel's coordinates. The form is shown and messages are processed so windows
    // exist before a test sends input.
    explicit TInputForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(100, 100, 300, 200);
        Panel = new TPanel(this);
        Panel->SetName("Panel");
        Panel->SetParent(this);
        Panel->SetAlign(alClient);
        A = new TBox(this, &Log);
        A->SetName("A");
        A->SetParent(Panel);
        A->SetBounds(10, 10, 100, 100);
        B = new TBox(this, &Log);
        B->SetName("B");
        B->SetParent(Panel);
        B->SetBounds(150, 10, 100, 100);
        Show();
        Application->ProcessMessages();
    }
};

// Puts "; " between entries and gives an empty string for an empty log, so a whole sequence is
// checked with one comparison.
std::string Joined(const std::vector<std::string>& L)
{
    std::string S;
    for (const std::string& Line : L)
        S += (S.empty() ? "" : "; ") + Line;
    return S;
}

TEST(MouseWheel, TheFocusedControlHearsItNotchByNotchAndPassesOnWhatItLeaves)
{
    TInputForm F(nullptr);
    F.SetActiveControl(F.A);
    // The point handed to this handler is in screen coordinates, which the test compares against
    // B's point converted with ClientToScreen.
    F.A->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint P, bool& Handled) {
        F.Log.push_back("A down at " + Pt(P));
        Handled = true;
    };
    F.Panel->OnMouseWheel = [&](TObject*, TShiftState S, int Delta, TPoint, bool& Handled) {
        F.Log.push_back("Panel wheel " + IntToStr(Delta) + (S.Contains(ssCtrl) ? " ctrl" : ""));
        Handled = true;
    };
    // Over B, but A has the focus: two notches down.
    SendMouseWheel(F.B, 5, 6, -2 * WHEEL_DELTA);
    TPoint S = F.B->ClientToScreen(TPoint(5, 6));
    // A delta of two notches gives two separate calls, each with the same screen point.
    EXPECT_EQ(Joined(F.Log), "A down at " + Pt(S) + "; A down at " + Pt(S));
    // Half notches add up; A has no handler upwards, so its parent gets each.
    F.Log.clear();
    // Each message reaches the panel's OnMouseWheel with its own delta of half a notch, 60, and
    // its own shift state, so only the first entry carries "ctrl".
    SendMouseWheel(F.B, 5, 6, WHEEL_DELTA / 2, TShiftState(ssCtrl));
    SendMouseWheel(F.B, 5, 6, WHEEL_DELTA / 2);
    EXPECT_EQ(Joined(F.Log), "Panel wheel 60 ctrl; Panel wheel 60");
}

TEST(ContextPopup, RightReleaseAsksTheControlThenItsMenuThenItsParent)
{
    TInputForm F(nullptr);
    // A's message logging is off so that only popup entries reach the log.
    F.A->Quiet = true;
    // B marks the request handled, so it goes no further.
    F.B->OnContextPopup = [&](TObject*, TPoint P, bool& Handled) {
        F.Log.push_back("B popup at " + Pt(P));
        Handled = true;
    };
    // The panel's handler leaves Handled untouched and only logs.
    F.Panel->OnContextPopup = [&](TObject*, TPoint P, bool&) { F.Log.push_back("Panel popup at " + Pt(P)); };
    ClickControl(F.B, 7, 8, mbRight);
    ClickControl(F.A, 7, 8, mbRight);  // A has neither: its parent's turn, in the parent's coordinates
    // A sits at (10,10) in the panel, so A's point (7,8) reaches the panel as 7+10, 8+10 = 17,18.
    EXPECT_EQ(Joined(F.Log), "B popup at 7,8; Panel popup at 17,18");

    // A menu of the control pops up where the pointer is.
    F.Log.clear();
    TPopupMenu Menu(&F);
    F.A->SetPopupMenu(&Menu);
    std::vector<TPoint> Shown;
    // The queued callback receives the menu being popped up, records its popup point and chooses
    // no item.
    Application->PopupAnswers.push_back([&](TPopupMenu* M) -> TMenuItem* {
        Shown.push_back(M->PopupPoint());
        return nullptr;
    });
    ClickControl(F.A, 7, 8, mbRight);
    // Nothing is logged because the menu took the request before the panel's handler could be
    // asked.
    EXPECT_EQ(Joined(F.Log), "");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Pt(Shown[0]), Pt(F.A->ClientToScreen(TPoint(7, 8))));
    // From the keyboard: no point; the menu shows at the control's corner.
    F.A->SetPopupMenu(nullptr);
    // With A's menu removed, the keyboard request reaches the panel with the point left at -1,-1,
    // not converted into the panel's coordinates.
    F.A->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_EQ(Joined(F.Log), "Panel popup at -1,-1");
    // The queue lives on the global Application, so leftover answers would be taken by later
    // tests.
    Application->PopupAnswers.clear();

    // An edit keeps the request for its own menu: the parent hears nothing.
    F.Log.clear();
    auto* E = new TEdit(&F);
    E->SetParent(F.Panel);
    E->SetBounds(10, 150, 100, 21);
    ClickControl(E, 5, 5, mbRight);
    EXPECT_EQ(Joined(F.Log), "");
}

// Components a control or label points at may be freed before it: the
// pointer goes with them, and the keys and clicks that used it do nothing.
TEST(FreedReferences, AControlsMenuFreedFirstIsForgotten)
{
    TInputForm F(nullptr);
    F.A->Quiet = true;
    // The menu has no owner and is deleted by hand while A still refers to it; afterwards A's
    // property must read null.
    auto* Menu = new TPopupMenu(nullptr);
    F.A->SetPopupMenu(Menu);
    delete Menu;
    EXPECT_EQ(F.A->PopupMenu(), nullptr);
    ClickControl(F.A, 7, 8, mbRight);  // the parent's turn, no menu
    // Nothing is logged: A's logging is off and the panel has no popup handler in this test.
    EXPECT_EQ(Joined(F.Log), "");
}

TEST(FreedReferences, ALabelsFocusControlFreedFirstIsForgotten)
{
    TInputForm F(nullptr);
    F.A->Quiet = F.B->Quiet = true;
    auto* Label = new TLabel(&F);
    Label->SetParent(&F);
    // The ampersand makes N the label's accelerator, which Alt+N triggers below.
    Label->SetCaption("&Nazwa:");
    // The edit has no owner and is deleted by hand, so the label's FocusControl must become null
    // without any further call.
    auto* Edit = new TEdit(nullptr);
    Edit->SetParent(&F);
    Label->FocusControl = Edit;
    delete Edit;
    EXPECT_EQ(static_cast<TWinControl*>(Label->FocusControl), nullptr);
    F.B->SetFocus();
    // With no control behind the label, Alt+N leaves the focus on B.
    SendKey(F.B, 'N', TShiftState(ssAlt));
    EXPECT_EQ(F.ActiveControl(), F.B);
    // Given again, it takes the accelerator; the label freed first leaves the
    // control with nothing to tell.
    Edit = new TEdit(&F);
    Edit->SetParent(&F);
    Label->FocusControl = Edit;
    SendKey(F.B, 'N', TShiftState(ssAlt));
    EXPECT_EQ(F.ActiveControl(), Edit);
    // The label is deleted before the edit it points at, so the edit outlives it.
    delete Label;
    delete Edit;
}

// The release was not over a control that was pressed.
TEST(FreedReferences, AControlMadeWhereAPressedOneWasFreedTakesNoClickFromTheRelease)
{
    TInputForm F(nullptr);
    F.A->Quiet = F.B->Quiet = true;
    // The same storage makes the new control's address the freed one's.
    alignas(TPanel) unsigned char Place[sizeof(TPanel)];
    int Clicks = 0;
    // Built with placement new in stack storage, so it is ended by an explicit destructor call and
    // never deleted.
    auto* Pressed = new (Place) TPanel(nullptr);
    Pressed->SetParent(&F);
    Pressed->SetBounds(150, 10, 40, 40);
    // Pressed without a release, then destroyed while the press is still outstanding.
    SendMouseDown(Pressed, 5, 5);
    Pressed->~TPanel();
    auto* Fresh = new (Place) TPanel(nullptr);
    Fresh->SetParent(&F);
    Fresh->SetBounds(150, 10, 40, 40);
    Fresh->OnClick = [&](TObject*) { ++Clicks; };
    // The release lands at the same address and point on a different control, and it must not
    // count as a click.
    SendMouseUp(Fresh, 5, 5);
    EXPECT_EQ(Clicks, 0);
    // A full press and release on the new control clicks once.
    ClickControl(Fresh, 5, 5);
    EXPECT_EQ(Clicks, 1);
    Fresh->~TPanel();
}

// A drags from A (starting after 3 pixels) to B.
struct TDragForm : TInputForm {
    // The answer B's OnDragOver gives; the refused-drag case sets it false.
    bool Accept = true;
    explicit TDragForm(TComponent* AOwner) : TInputForm(AOwner)
    {
        A->Quiet = B->Quiet = true;
        // Each press on A starts a drag that begins only after the pointer moves 3 pixels. The
        // logs below show OnStartDrag running even when the drag never gets that far.
        A->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { A->BeginDrag(false, 3); };
        A->OnStartDrag = [this](TObject*, TObject*&) { Log.push_back("start"); };
        // The target's name and point are logged only when the drag ended over a target.
        A->OnEndDrag = [this](TObject*, TObject* Target, int X, int Y) {
            Log.push_back("end on " + (Target ? static_cast<TComponent*>(Target)->Name() : std::string("none")) +
                          (Target ? " at " + IntToStr(X) + "," + IntToStr(Y) : std::string()));
        };
        A->OnClick = [this](TObject*) { Log.push_back("A click"); };
        B->OnDragOver = [this](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Acc) {
            // Indexed by State, so the names follow the drag-state order: enter, leave, move. A
            // source other than A is marked " ?".
            const char* Names[] = {"enter", "leave", "move"};
            Log.push_back(std::string("over ") + Names[State] + " " + IntToStr(X) + "," + IntToStr(Y) +
                          (Source == A ? "" : " ?"));
            Acc = Accept;
        };
        B->OnDragDrop = [this](TObject*, TObject* Source, int X, int Y) {
            Log.push_back("drop " + IntToStr(X) + "," + IntToStr(Y) + (Source == A ? "" : " ?"));
        };
    }
};

TEST(DragAndDrop, DragFromOneControlDropsOnTheOneThatAccepts)
{
    TDragForm F(nullptr);
    SendMouseDown(F.A, 50, 50);
    SendMouseMove(F.A, 52, 50, TShiftState(ssLeft));  // below the threshold
    // The pending drag already counts as dragging before the threshold is crossed.
    EXPECT_TRUE(F.A->Dragging());
    SendMouseMove(F.A, 150, 50, TShiftState(ssLeft));  // B's (10, 50)
    SendMouseMove(F.A, 160, 60, TShiftState(ssLeft));
    SendMouseUp(F.A, 160, 60);
    // The release sends one more drag-over move at the release point before the drop, which is why
    // "over move 20,60" appears twice.
    EXPECT_EQ(Joined(F.Log), "start; over enter 10,50; over move 20,60; over move 20,60; drop 20,60; end on B at 20,60");
    EXPECT_FALSE(F.A->Dragging());
    // Capture is let go once the drag ends.
    EXPECT_FALSE(F.A->MouseCapture());
}

TEST(DragAndDrop, RefusedOrCancelledDragEndsWithoutTarget)
{
    {
        TDragForm F(nullptr);
        F.Accept = false;
        SendMouseDown(F.A, 50, 50);
        SendMouseMove(F.A, 150, 50, TShiftState(ssLeft));
        SendMouseUp(F.A, 150, 50);
        // When B refuses, the release still sends a final move, then a leave instead of a drop,
        // and the drag ends with no target.
        EXPECT_EQ(Joined(F.Log), "start; over enter 10,50; over move 10,50; over leave 10,50; end on none");
    }
    {
        TDragForm F(nullptr);
        SendMouseDown(F.A, 50, 50);
        SendMouseMove(F.A, 150, 50, TShiftState(ssLeft));
        // Escape cancels: B hears a leave with no final move, and the drag ends with no target.
        SendKey(F.A, VK_ESCAPE);
        EXPECT_EQ(Joined(F.Log), "start; over enter 10,50; over leave 10,50; end on none");
        EXPECT_FALSE(F.A->Dragging());
    }
    {
        // Released before the threshold: the drag ends, the click stays a click.
        TDragForm F(nullptr);
        ClickControl(F.A, 50, 50);
        // The press logs "start", the release without movement ends the drag with no target, and
        // OnClick still fires.
        EXPECT_EQ(Joined(F.Log), "start; end on none; A click");
    }
}

TEST(DragAndDrop, AutomaticDragModeStartsOnAPressThatMovesFivePixels)
{
    TDragForm F(nullptr);
    F.A->OnMouseDown = nullptr;
    F.A->DragMode = dmAutomatic;
    SendMouseDown(F.A, 50, 50);
    SendMouseMove(F.A, 54, 50, TShiftState(ssLeft));
    EXPECT_EQ(Joined(F.Log), "start");
    SendMouseMove(F.A, 150, 50, TShiftState(ssLeft));
    SendMouseUp(F.A, 150, 50);
    // Releasing at the point where the pointer entered B gives a move at that same point before
    // the drop.
    EXPECT_EQ(Joined(F.Log), "start; over enter 10,50; over move 10,50; drop 10,50; end on B at 10,50");
}

TEST(CancelMode, LeftPressTellsTheActiveControlAndCaptureChangesAreHeard)
{
    TInputForm F(nullptr);
    F.SetActiveControl(F.A);
    // A right press on B sends nothing to A.
    ClickControl(F.B, 5, 5, mbRight);
    EXPECT_EQ(Joined(F.Log), "");
    // A left press on B tells the active control A, with B as the sender in LParam.
    ClickControl(F.B, 5, 5);
    EXPECT_EQ(Joined(F.Log), "A cancel mode from B");

    F.Log.clear();
    // Capture moving from A to B makes A hear that it lost it to B; B letting go reports "none".
    F.A->SetMouseCapture(true);
    F.B->SetMouseCapture(true);
    F.B->SetMouseCapture(false);
    EXPECT_EQ(Joined(F.Log), "A capture lost to B; B capture lost to none");

    // A message box coming up cancels what the capturing control was doing.
    F.Log.clear();
    F.A->SetMouseCapture(true);
    // The queued IDOK answers the box, so MessageBox returns at once.
    Application->MessageBoxAnswers.push_back(IDOK);
    Application->MessageBox("Uwaga", "Test", MB_OK);
    EXPECT_FALSE(F.A->MouseCapture());
    // A hears WM_CANCELMODE before losing capture to nobody.
    EXPECT_EQ(Joined(F.Log), "A WM_CANCELMODE; A capture lost to none");
}

TEST(WindowUnderPoint, FindsTheInnermostControlAndSkipsDisabledOnes)
{
    TInputForm F(nullptr);
    auto* L = new TLabel(&F);
    L->SetParent(F.A);
    // The label has no window of its own: FindDragTarget returns the label, while FindVCLWindow
    // and WindowFromPoint work on windowed controls.
    L->SetBounds(20, 20, 40, 15);
    TPoint OverLabel = F.A->ClientToScreen(TPoint(25, 25));
    EXPECT_EQ(FindDragTarget(OverLabel, false), L);
    EXPECT_EQ(FindVCLWindow(OverLabel), F.A);
    EXPECT_EQ(WindowFromPoint(F.B->ClientToScreen(TPoint(1, 1))), F.B->Handle());
    // Panel point (130,5) lies between A, which ends at 110, and B, which starts at 150, so the
    // panel itself is found.
    EXPECT_EQ(WindowFromPoint(F.Panel->ClientToScreen(TPoint(130, 5))), F.Panel->Handle());
    F.B->SetEnabled(false);
    // Disabled B is skipped unless the second argument allows disabled controls.
    EXPECT_EQ(FindDragTarget(F.B->ClientToScreen(TPoint(1, 1)), false), F.Panel);
    EXPECT_EQ(FindDragTarget(F.B->ClientToScreen(TPoint(1, 1)), true), F.B);
    EXPECT_EQ(WindowFromPoint(TPoint(-5000, -5000)), nullptr);
}

TEST(PeekMessage, KeyDownTakesItsPendingCharacter)
{
    // Runs once taking the character and once only looking at it, each time on a fresh form.
    for (bool Remove : {true, false}) {
        TForm F(nullptr);
        auto* E = new TEdit(&F);
        E->SetParent(&F);
        F.Show();
        E->SetFocus();
        std::string Seen;
        // When Space goes down, this looks for its pending WM_CHAR on the edit. With PM_REMOVE the
        // character is taken and never reaches the edit.
        E->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
            TMsg M;
            if (Key == VK_SPACE && PeekMessage(&M, E->Handle(), WM_CHAR, WM_CHAR, Remove ? PM_REMOVE : PM_NOREMOVE))
                Seen = IntToStr(int(M.wParam)) + (M.hwnd == E->Handle() ? "" : " ?");
        };
        int Presses = 0;
        E->OnKeyPress = [&](TObject*, char&) { ++Presses; };
        // "a b" is three characters. With removal the space is lost, giving "ab" and two key
        // presses; without it, "a b" and three. The peeked wParam is 32, the space.
        SendText(E, "a b");
        EXPECT_EQ(Seen, "32");
        EXPECT_EQ(E->Text(), Remove ? "ab" : "a b");
        EXPECT_EQ(Presses, Remove ? 2 : 3);
    }
    TMsg M;
    // Outside a key handler no character is pending, so nothing is found.
    EXPECT_FALSE(PeekMessage(&M, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));  // outside a key
    // The range WM_KEYDOWN to WM_CHAR is refused with EInvalidOperation.
    EXPECT_THROW(PeekMessage(&M, nullptr, WM_KEYDOWN, WM_CHAR, PM_REMOVE), EInvalidOperation);
}

// Paints row y in colour y, logging where it was asked to paint.
struct TRows : TCustomControl {
    // The clip rectangle of each paint, as "top-bottom".
    std::vector<std::string> Paints;
    int Shift = 0;  // content offset
    explicit TRows(TComponent* AOwner) : TCustomControl(AOwner) {}
    // Every row is painted whatever the clip; only the clip rectangle is recorded. Row Y gets
    // green (Y + Shift) % 256.
    void Paint() override
    {
        TRect C = Canvas()->ClipRect();
        Paints.push_back(IntToStr(C.Top) + "-" + IntToStr(C.Bottom));
        for (int Y = 0; Y < ClientHeight(); ++Y) {
            Canvas()->Brush()->SetColor(RGB(0, (Y + Shift) % 256, 0));
            Canvas()->FillRect(TRect(0, Y, ClientWidth(), Y + 1));
        }
    }
};

TEST(ScrollWindow, MovesThePictureAndChildrenAndPaintsOnlyTheUncoveredPart)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 200);
    auto* R = new TRows(&F);
    R->SetParent(&F);
    R->SetBounds(0, 0, 100, 100);
    auto* Child = new TPanel(&F);
    Child->SetParent(R);
    Child->SetBounds(10, 50, 20, 20);
    F.Show();
    TBitmap G;
    GrabToBitmap(R, &G);
    ASSERT_EQ(R->Paints.size(), 1u);
    EXPECT_EQ(R->Paints[0], "0-100");

    R->Shift = 10;
    // Scrolling up by 10 moves rows 10..99 to 0..89 and exposes only 90..100. That strip is
    // repainted with Shift 10, so row 95 gets 95 + 10 = 105, while row 0 keeps the old row 10's
    // colour.
    ScrollWindow(R->Handle(), 0, -10, nullptr, nullptr);
    GrabToBitmap(R, &G);
    ASSERT_EQ(R->Paints.size(), 2u);
    EXPECT_EQ(R->Paints[1], "90-100");
    EXPECT_EQ(G.Canvas()->Pixels(80, 0), RGB(0, 10, 0));    // the old row 10, moved up
    EXPECT_EQ(G.Canvas()->Pixels(80, 95), RGB(0, 105, 0));  // painted anew
    // The child moves with the content, from 50 to 40.
    EXPECT_EQ(Child->Top(), 40);

    // Within a rectangle the children stay; a later invalidation paints all.
    TRect Part(0, 0, 50, 50);
    // Scrolling only inside a rectangle leaves the child at 40.
    ScrollWindow(R->Handle(), 0, 5, &Part, nullptr);
    EXPECT_EQ(Child->Top(), 40);
    R->Invalidate();
    GrabToBitmap(R, &G);
    // A full invalidation paints the whole height again.
    EXPECT_EQ(R->Paints.back(), "0-100");
}

}  // namespace

namespace {

TEST(PopupWindow, ShowsAboveAtScreenPointWhileTheOpenerKeepsFocusAndActivation)
{
    TForm F(nullptr);
    F.SetBounds(100, 100, 300, 200);
    auto* E = new TEdit(&F);
    E->SetParent(&F);
    E->SetBounds(10, 10, 120, 21);
    auto* Other = new TEdit(&F);
    Other->SetParent(&F);
    Other->SetBounds(10, 50, 120, 21);
    // The drop list belongs to the edit, as an in-place editor's does.
    auto* List = new TListBox(E);
    List->SetParent(E);
    List->SetBounds(0, 0, 120, 60);
    for (const char* T : {"Kasa", "Karta", "Przelew"})
        List->Items()->Add(T);
    F.Show();
    E->SetFocus();
    Application->ProcessMessages();
    TPoint Below = E->ClientToScreen(TPoint(0, E->Height()));
    List->ShowPopup(Below.X, Below.Y + 150);  // reaching below the form
    Application->ProcessMessages();

    EXPECT_TRUE(List->IsPopup());
    EXPECT_TRUE(List->Showing());
    // The list is parented to the edit, yet it lands exactly at the screen point asked for.
    EXPECT_EQ(List->ClientToScreen(TPoint(0, 0)), TPoint(Below.X, Below.Y + 150));
    // Showing the pop-up changes neither the active form nor the focused edit.
    EXPECT_EQ(Screen->ActiveForm(), &F);
    EXPECT_TRUE(E->Focused());
    EXPECT_TRUE(F.Active());
    // Pointing into the list tells the editor's form, which keeps its focus.
    std::vector<std::string> Log;
    E->OnExit = [&](TObject*) { Log.push_back("exit"); };
    ClickControl(List, 10, 25);
    List->SelectItem(1);
    Application->ProcessMessages();
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_TRUE(E->Focused());
    // The edit's OnExit never ran, so the focus never left it during the click and selection.
    EXPECT_TRUE(Log.empty());
    // The pop-up is the window found at a point over it.
    EXPECT_EQ(WindowFromPoint(List->ClientToScreen(TPoint(5, 5))), List->Handle());

    List->HidePopup();
    Application->ProcessMessages();
    EXPECT_FALSE(List->Showing());
    EXPECT_TRUE(E->Focused());
    // Shown again where asked, still a pop-up.
    List->ShowPopup(Below.X + 5, Below.Y);
    // While a pop-up, Left reads as the screen X it was shown at.
    EXPECT_EQ(List->Left(), Below.X + 5);
    EXPECT_TRUE(List->Showing());
}

}  // namespace

namespace {

// Logs the making and unmaking of its window.
struct TWindowed : TCustomControl {
    std::vector<std::string>* Log;
    TWindowed(TComponent* AOwner, std::vector<std::string>* L, const std::string& N) : TCustomControl(AOwner), Log(L)
    {
        SetName(N);
    }
    // Both overrides only log and do not call the inherited versions.
    void CreateWnd() override { Log->push_back("create " + Name()); }
    void DestroyWnd() override { Log->push_back("destroy " + Name()); }
};

TEST(RecreateWnd, WindowsAreMadeWhenFirstShownAndMadeAnewWithTheirChildren)
{
    std::vector<std::string> Log;
    TForm F(nullptr);
    auto* Outer = new TWindowed(&F, &Log, "Outer");
    Outer->SetParent(&F);
    auto* Inner = new TWindowed(&F, &Log, "Inner");
    Inner->SetParent(Outer);
    auto* Hidden = new TWindowed(&F, &Log, "Hidden");
    Hidden->SetParent(Outer);
    Hidden->SetVisible(false);
    // No window exists before the form is first shown.
    EXPECT_FALSE(Outer->HandleAllocated());
    F.Show();
    Application->ProcessMessages();
    EXPECT_TRUE(Outer->HandleAllocated());
    // A hidden child gets no window when its parent is shown.
    EXPECT_FALSE(Hidden->HandleAllocated());
    EXPECT_EQ(Joined(Log), "create Outer; create Inner");
    Log.clear();
    Outer->RecreateWnd();
    // Children are destroyed before their parent and created after it. The hidden child, which has
    // no window, takes part in neither.
    EXPECT_EQ(Joined(Log), "destroy Inner; destroy Outer; create Outer; create Inner");
    Log.clear();
    Hidden->SetVisible(true);
    Application->ProcessMessages();
    // Showing the hidden child later creates only its own window.
    EXPECT_EQ(Joined(Log), "create Hidden");
    // A window not yet made is not made by RecreateWnd.
    Log.clear();
    auto* Later = new TWindowed(&F, &Log, "Later");
    // Later has no parent and no window yet, so RecreateWnd logs nothing.
    Later->RecreateWnd();
    EXPECT_EQ(Joined(Log), "");
}

}  // namespace

namespace {

TEST(MouseWheel, AGridMovesItsRowUnlessAHandlerTookTheNotch)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 300, 200);
    auto* G = new TCustomGrid(&F);
    G->SetParent(&F);
    G->SetBounds(0, 0, 200, 150);
    // With four rows, movable rows run from 1 to 3 below the fixed one.
    G->SetRowCount(4);
    F.Show();
    G->SetFocus();
    ASSERT_EQ(G->Row(), 1);
    // One notch down moves one row, from 1 to 2.
    SendMouseWheel(G, 10, 10, -WHEEL_DELTA);
    EXPECT_EQ(G->Row(), 2);
    SendMouseWheel(G, 10, 10, -3 * WHEEL_DELTA);
    EXPECT_EQ(G->Row(), 3);  // stops at the last row
    SendMouseWheel(G, 10, 10, 5 * WHEEL_DELTA);
    EXPECT_EQ(G->Row(), 1);  // and at the first below the fixed one
    // The handler takes every upward notch, so the row stays at 2.
    G->OnMouseWheelUp = [](TObject*, TShiftState, TPoint, bool& Handled) { Handled = true; };
    G->SetRow(2);
    SendMouseWheel(G, 10, 10, WHEEL_DELTA);
    EXPECT_EQ(G->Row(), 2);
}

}  // namespace

namespace {

TEST(MouseCapture, TheHolderGetsTheMouseWhereverThePointerIsAndAListCanTakeItOver)
{
    TInputForm F(nullptr);
    F.A->Quiet = F.B->Quiet = true;
    // The list is owned and parented by A and shown as a pop-up just below A, at A's (0,100).
    auto* List = new TListBox(F.A);
    List->SetParent(F.A);
    for (const char* T : {"Kasa", "Karta", "Przelew"})
        List->Items()->Add(T);
    TPoint Below = F.A->ClientToScreen(TPoint(0, 100));
    List->ShowPopup(Below.X, Below.Y);
    // The editor tracks its arrow with the mouse captured; over the list it
    // hands the pointer to it with a press there.
    F.A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { F.A->SetMouseCapture(true); };
    // Converts each point through the screen into the list's coordinates. Once inside the list, A
    // lets go of capture and sends the list a press 2 pixels into item 0, whose rectangle starts
    // at 0,0, so the log reads "list down 2,2".
    F.A->OnMouseMove = [&](TObject*, TShiftState, int X, int Y) {
        TPoint P = List->ScreenToClient(F.A->ClientToScreen(TPoint(X, Y)));
        F.Log.push_back("A move " + Pt(TPoint(X, Y)));
        if (List->ClientRect().Contains(P)) {
            F.A->SetMouseCapture(false);
            TRect R = List->ItemRect(0);
            List->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(R.Left + 2, R.Top + 2));
        }
    };
    List->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { F.Log.push_back("list down " + Pt(TPoint(X, Y))); };
    List->OnMouseMove = [&](TObject*, TShiftState, int X, int Y) {
        // ItemAtPos gives -1 off the items, so the selection follows the pointer only over an
        // item.
        int I = List->ItemAtPos(TPoint(X, Y), true);
        if (I >= 0)
            List->SetItemIndex(I);
    };
    List->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
        F.Log.push_back("list up on " + IntToStr(List->ItemIndex()));
    };
    TRect R2 = List->ItemRect(2);
    // The point on item 2, expressed in A's coordinates for sending through A.
    TPoint OnItem2 = F.A->ScreenToClient(List->ClientToScreen(TPoint(R2.Left + 5, R2.Top + 3)));
    SendMouseDown(F.A, 50, 50);
    SendMouseMove(F.A, 50, 200, TShiftState(ssLeft));  // below A, not yet over the list: still A's
    SendMouseMove(F.A, OnItem2.X, OnItem2.Y, TShiftState(ssLeft));
    // After the handover, moves and the release reach the list rather than A. The log has no third
    // A move, and the list's move handler selected item 2 before the release.
    SendMouseMove(F.A, OnItem2.X, OnItem2.Y + 1, TShiftState(ssLeft));  // now the list's
    SendMouseUp(F.A, OnItem2.X, OnItem2.Y + 1);
    EXPECT_EQ(Joined(F.Log), "A move 50,200; A move " + Pt(OnItem2) + "; list down 2,2; list up on 2");
    // No control holds capture after the release.
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

}  // namespace

namespace {

TEST(KeyMessages, AKeySentToAControlRunsKeyDownThenTheWindowsOwnHandling)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 300, 200);
    auto* E = new TEdit(&F);
    E->SetParent(&F);
    // The list is owned by the edit and shown as a pop-up, while the focus stays on the edit.
    auto* List = new TListBox(E);
    List->SetParent(E);
    for (const char* T : {"Kasa", "Karta", "Przelew"})
        List->Items()->Add(T);
    F.Show();
    E->SetFocus();
    List->ShowPopup(10, 300);
    List->SetItemIndex(0);
    std::vector<std::string> Log;
    // Logs each key code; setting Key to 0 for Home stops the list's own handling of it.
    List->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        Log.push_back("key " + IntToStr(Key));
        if (Key == VK_HOME)
            Key = 0;  // taken: the list does not move
    };
    List->Perform(WM_KEYDOWN, VK_DOWN, 0);
    List->Perform(WM_KEYDOWN, VK_DOWN, 0);
    // Two Down keys move the selection from 0 to 2.
    EXPECT_EQ(List->ItemIndex(), 2);
    List->Perform(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(List->ItemIndex(), 2);
    // 40 and 36 are the codes of VK_DOWN and VK_HOME.
    EXPECT_EQ(Joined(Log), "key 40; key 40; key 36");
    // Keys sent straight to the list with Perform leave the focus on the edit.
    EXPECT_TRUE(E->Focused());
}

}  // namespace
