// Forms, focus, keys, modal runs, message boxes, timers and posted messages,
// all on the offscreen platform.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/CursorGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"

namespace {

// Application is process-wide, so SetUp empties the scripted modal and message-box answers, the
// records of shown boxes and modal forms, and OnException before each test. Without this, an
// answer one test left unused would be taken by the next test's first dialog.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->ModalAnswers.clear();
        Application->MessageBoxAnswers.clear();
        Application->MessageBoxes.clear();
        Application->ModalForms.clear();
        Application->OnException = nullptr;
    }
};

// Collects what the strict mode reports instead of failing the test with it;
// Strict false: the unattended behaviour of a program run without a person.
struct TUnanswered {
    // Default member initializers run before the constructor body, so the previous Strict flag and
    // handler are captured before the body overwrites them; the destructor puts both back.
    bool OldStrict = Application->Strict;
    std::function<void(const std::string&)> OldHandler = Application->OnUnanswered;
    std::vector<std::string> Reports;
    explicit TUnanswered(bool Strict)
    {
        Application->Strict = Strict;
        // The handler captures this, so it may only stay installed while this object lives; the
        // destructor reinstalls the old handler before the object goes.
        Application->OnUnanswered = [this](const std::string& What) { Reports.push_back(What); };
    }
    ~TUnanswered()
    {
        Application->Strict = OldStrict;
        Application->OnUnanswered = OldHandler;
    }
};

// The edits A and B sit on the form, C and D inside Panel, and Ok comes last. The tab test expects
// the order A, B, C, D, Ok, which is the order they are created in.
struct TTabForm : TForm {
    TEdit* A;
    TEdit* B;
    TEdit* C;
    TPanel* Panel;
    TEdit* D;
    TButton* Ok;
    std::vector<std::string> Log;
    explicit TTabForm(TComponent* Owner) : TForm(Owner)
    {
        A = Make<TEdit>("A", this);
        B = Make<TEdit>("B", this);
        Panel = new TPanel(this);
        Panel->SetParent(this);
        C = Make<TEdit>("C", Panel);
        D = Make<TEdit>("D", Panel);
        Ok = new TButton(this);
        Ok->SetName("Ok");
        Ok->SetParent(this);
    }
    // Name is captured as a raw pointer in the event lambdas, so it must outlive the form; the
    // string literals used here do. Ok is not made through this helper, so its focus changes are
    // not logged.
    template <class T>
    T* Make(const char* Name, TWinControl* Parent)
    {
        auto* E = new T(this);
        E->SetName(Name);
        E->SetParent(Parent);
        E->OnEnter = [this, Name](TObject*) { Log.push_back(std::string("enter ") + Name); };
        E->OnExit = [this, Name](TObject*) { Log.push_back(std::string("exit ") + Name); };
        return E;
    }
};

TEST_F(FormsTest, TabMovesInTabOrderSkippingDisabledAndHidden)
{
    TTabForm F(nullptr);
    F.Show();
    ASSERT_EQ(F.ActiveControl(), F.A);
    F.B->SetEnabled(false);
    F.C->SetVisible(false);
    // B is disabled and C hidden, so Tab from A skips both and lands on D.
    SendKey(F.A, VK_TAB);
    EXPECT_EQ(F.ActiveControl(), F.D);
    SendKey(F.D, VK_TAB);
    EXPECT_EQ(F.ActiveControl(), F.Ok);
    SendKey(F.Ok, VK_TAB);
    EXPECT_EQ(F.ActiveControl(), F.A);
    // Shift+Tab goes backwards and wraps from the first control to the last, Ok.
    SendKey(F.A, VK_TAB, TShiftState(ssShift));
    EXPECT_EQ(F.ActiveControl(), F.Ok);
    // A whole container hidden takes its controls out of the order.
    F.Panel->SetVisible(false);
    F.B->SetEnabled(true);
    F.A->SetFocus();
    SendKey(F.A, VK_TAB);
    // With Panel hidden, C and D leave the order even though their own Visible is unchanged: A,
    // then B, then Ok.
    SendKey(F.B, VK_TAB);
    EXPECT_EQ(F.ActiveControl(), F.Ok);
    F.Log.clear();
    // Forward from Ok wraps to A. Ok has no logger, so only A's enter appears.
    F.SelectNext(F.Ok, true, true);
    EXPECT_EQ(F.Log, (std::vector<std::string>{"enter A"}));
    // Tab orders count within one parent. Moving D to 0 shifts C, its only sibling, up to 1.
    F.D->SetTabOrder(0);
    EXPECT_EQ(F.D->TabOrder(), 0);
    EXPECT_EQ(F.C->TabOrder(), 1);
}

TEST_F(FormsTest, ActiveControlSetBeforeShowingIsEnteredWhenShown)
{
    TTabForm F(nullptr);
    // On a form not yet shown, setting the active control records it but fires no OnEnter; the
    // enter comes with Show.
    F.SetActiveControl(F.D);
    EXPECT_EQ(F.ActiveControl(), F.D);
    EXPECT_TRUE(F.Log.empty());
    F.Show();
    EXPECT_EQ(F.ActiveControl(), F.D);
    EXPECT_EQ(F.Log, (std::vector<std::string>{"enter D"}));
}

TEST_F(FormsTest, ContainersHearTheFocusEnterAndLeave)
{
    TTabForm F(nullptr);
    F.Panel->OnEnter = [&](TObject*) { F.Log.push_back("enter Panel"); };
    F.Panel->OnExit = [&](TObject*) { F.Log.push_back("exit Panel"); };
    F.Show();
    F.Log.clear();
    F.C->SetFocus();
    F.D->SetFocus();
    F.B->SetFocus();
    // Moving from A into the panel fires A's exit, then the panel's enter, then C's enter. Moving
    // C to D stays inside the panel and fires no panel events. Leaving for B exits D and then the
    // panel.
    EXPECT_EQ(F.Log, (std::vector<std::string>{"exit A", "enter Panel", "enter C", "exit C", "enter D", "exit D",
                                               "exit Panel", "enter B"}));
}

TEST_F(FormsTest, ExitThatRaisesKeepsTheFocus)
{
    TTabForm F(nullptr);
    F.Show();
    F.A->OnExit = [](TObject*) { throw Exception("zła wartość"); };
    // A direct SetFocus lets the OnExit exception reach the caller, and A keeps the focus.
    EXPECT_THROW(F.B->SetFocus(), Exception);
    EXPECT_EQ(F.ActiveControl(), F.A);
    // From the keyboard the error goes to the exception box and the focus stays.
    Application->MessageBoxAnswers.push_back(IDOK);
    SendKey(F.A, VK_TAB);
    EXPECT_EQ(F.ActiveControl(), F.A);
    ASSERT_EQ(Application->MessageBoxes.size(), 1u);
    // The exception box appends a full stop to the message text.
    EXPECT_EQ(Application->MessageBoxes[0].Text, "zła wartość.");
    EXPECT_EQ(Application->MessageBoxes[0].Flags, MB_OK | MB_ICONSTOP);
}

// Outer form > embedded form > panel > edit, the edit active in both forms.
TEST_F(FormsTest, AControlFreedHiddenOrTakenOutIsActiveInNoFormAroundIt)
{
    struct TCase {
        const char* Name;
        std::function<void(TPanel* Panel, TEdit* Edit, TForm* Outer)> Act;
    };
    // Each case takes Edit out of Inner's reach in a different way: deleting it, deleting its
    // parent, hiding it, or reparenting it.
    const std::vector<TCase> Cases = {
        {"edit freed", [](TPanel*, TEdit* Edit, TForm*) { delete Edit; }},
        {"its panel freed", [](TPanel* Panel, TEdit*, TForm*) { delete Panel; }},
        {"edit hidden", [](TPanel*, TEdit* Edit, TForm*) { Edit->Hide(); }},
        {"edit moved to the outer form", [](TPanel*, TEdit* Edit, TForm* Outer) { Edit->SetParent(Outer); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Outer lives on the stack and owns Inner, Panel and Edit, so each iteration starts from
        // fresh objects and frees them all at its end.
        TForm Outer(nullptr);
        auto* Inner = new TForm(&Outer);
        Inner->SetParent(&Outer);
        auto* Panel = new TPanel(Inner);
        Panel->SetParent(Inner);
        auto* Edit = new TEdit(Inner);
        Edit->SetParent(Panel);
        Inner->SetActiveControl(Edit);
        Outer.SetActiveControl(Edit);
        Case.Act(Panel, Edit, &Outer);
        EXPECT_EQ(Inner->ActiveControl(), nullptr);
        // After the move, Edit is still a control of Outer, so only Inner has to drop it.
        if (std::string(Case.Name) != "edit moved to the outer form") {
            EXPECT_EQ(Outer.ActiveControl(), nullptr);
        }
        // The forms come up again without touching what went.
        Outer.Show();
        Inner->Show();
        Application->ProcessMessages();
    }
}

TEST_F(FormsTest, FocusingAHiddenControlRaises)
{
    TTabForm F(nullptr);
    // F has not been shown, so focusing it raises EInvalidOperation rather than showing it.
    EXPECT_THROW(F.SetFocus(), EInvalidOperation);
    F.Show();
    F.B->SetFocus();
    TForm Other(nullptr);
    Other.Show();
    // Showing a second form makes it the active form, and F's control loses the focus.
    EXPECT_EQ(Screen->ActiveForm(), &Other);
    EXPECT_FALSE(F.B->Focused());
    // Focusing the form brings it back with its active control.
    F.SetFocus();
    EXPECT_EQ(Screen->ActiveForm(), &F);
    EXPECT_TRUE(F.B->Focused());
    F.C->SetVisible(false);
    EXPECT_FALSE(F.C->CanFocus());
    EXPECT_THROW(F.C->SetFocus(), EInvalidOperation);
}

// Ok is the default button, reached by Enter, and Cancel is the cancel button, reached by Escape.
// Each carries the modal result it ends the run with. OnCloseQuery lets a test refuse the close
// through AllowClose.
struct TDialog : TForm {
    TEdit* Name;
    TButton* Ok;
    TButton* Cancel;
    bool AllowClose = true;
    explicit TDialog(TComponent* Owner) : TForm(Owner)
    {
        SetName("Dialog");
        Name = new TEdit(this);
        Name->SetParent(this);
        Ok = new TButton(this);
        Ok->SetParent(this);
        Ok->SetDefault(true);
        Ok->ModalResult = mrOk;
        Cancel = new TButton(this);
        Cancel->SetParent(this);
        Cancel->Cancel = true;
        Cancel->ModalResult = mrCancel;
        OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = AllowClose; };
    }
};

TEST_F(FormsTest, ModalRunEndsWhenModalResultIsSet)
{
    TDialog D(nullptr);
    // Each scripted answer is called with the running modal form. This one returns 0 and ends the
    // run by pressing Enter; the result, mrOk, comes from the default button.
    Application->ModalAnswers.push_back([](TCustomForm* F) {
        auto* Dlg = static_cast<TDialog*>(F);
        EXPECT_TRUE(Dlg->Visible());
        EXPECT_EQ(Dlg->ActiveControl(), Dlg->Name);
        Dlg->Name->SetText("Łódź");
        SendKey(Dlg->Name, VK_RETURN);  // the default button
        return 0;
    });
    EXPECT_EQ(D.ShowModal(), mrOk);
    EXPECT_FALSE(D.Visible());
    EXPECT_EQ(D.Name->Text(), "Łódź");
    // ModalForms records the name of each form run modally, here the name set in TDialog's
    // constructor.
    EXPECT_EQ(Application->ModalForms, (std::vector<std::string>{"Dialog"}));

    Application->ModalAnswers.push_back([](TCustomForm* F) {
        SendKey(static_cast<TDialog*>(F)->Name, VK_ESCAPE);
        return 0;
    });
    EXPECT_EQ(D.ShowModal(), mrCancel);

    Application->ModalAnswers.push_back([](TCustomForm* F) {
        // Setting ModalResult directly also ends the run, with any value, here mrYes.
        F->SetModalResult(mrYes);
        return 0;
    });
    EXPECT_EQ(D.ShowModal(), mrYes);
}

TEST_F(FormsTest, RefusedCloseKeepsTheModalFormOpenForTheNextAnswer)
{
    TDialog D(nullptr);
    D.AllowClose = false;
    int Answers = 0;
    Application->ModalAnswers.push_back([&](TCustomForm* F) {
        ++Answers;
        // The close query refuses, so Ok's mrOk does not end the run. The form stays up and the
        // next scripted answer is called.
        static_cast<TDialog*>(F)->Ok->Click();
        return 0;
    });
    Application->ModalAnswers.push_back([&](TCustomForm* F) {
        ++Answers;
        static_cast<TDialog*>(F)->AllowClose = true;
        // The nonzero return value, mrAbort, becomes ShowModal's result once the close is allowed.
        return mrAbort;
    });
    EXPECT_EQ(D.ShowModal(), mrAbort);
    EXPECT_EQ(Answers, 2);
}

TEST_F(FormsTest, UnansweredWindowsFailAStrictRunNamingTheirText)
{
    {
        // The inner block ends this TUnanswered before the unattended one is made, so the nested
        // destructors restore the settings in order.
        TUnanswered Strict(true);
        TDialog D(nullptr);
        D.SetCaption("Zmiana hasła");
        EXPECT_EQ(D.ShowModal(), mrCancel);
        // MB_DEFBUTTON2 on a Yes/No box makes the second button, No, the default; that is the
        // answer given when no script answers.
        EXPECT_EQ(Application->MessageBox("Czy zapisać zmiany?", "UWAGA", MB_YESNO | MB_DEFBUTTON2), IDNO);
        EXPECT_EQ(Strict.Reports, (std::vector<std::string>{"Unanswered modal form Dialog \"Zmiana hasła\"",
                                                            "Unanswered message box \"UWAGA\": Czy zapisać zmiany?"}));
        // A scripted answer is no fault.
        Application->MessageBoxAnswers.push_back(IDYES);
        Application->MessageBox("Czy zapisać zmiany?", "UWAGA", MB_YESNO);
        EXPECT_EQ(Strict.Reports.size(), 2u);
    }
    // An unattended run of the program: the modal form is cancelled and the
    // message box takes its default button, without waiting and without a
    // fault; each is named on stderr for the run's operator.
    TUnanswered Unattended(false);
    ::testing::internal::CaptureStderr();
    TDialog D(nullptr);
    D.SetCaption("Zmiana hasła");
    EXPECT_EQ(D.ShowModal(), mrCancel);
    EXPECT_EQ(Application->MessageBox("Pytanie", "UWAGA", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // With no default-button flag, the first button, Yes, is taken.
    EXPECT_EQ(Application->MessageBox("Pytanie", "UWAGA", MB_YESNOCANCEL), IDYES);
    EXPECT_TRUE(Unattended.Reports.empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unanswered modal form Dialog \"Zmiana has\xc5\x82" "a\"\n"
              "Unanswered message box \"UWAGA\": Pytanie\n"
              "Unanswered message box \"UWAGA\": Pytanie\n");
}

// Left and top are the program's choice only where it made one: a window of
// the default place is put by the window manager, also after it changes size.
TEST_F(FormsTest, AWindowOfTheDefaultPlaceIsPutByTheWindowManager)
{
    // Only a default position with no SetBounds is left to the window manager. poDesigned keeps
    // the program's place, and so does poDefaultPosOnly once SetBounds has moved the form to
    // 40,50.
    const struct {
        TPosition Position;
        bool Moved;
        bool ByWindowManager;
    } Cases[] = {{poDefaultPosOnly, false, true},
                 {poDefault, false, true},
                 {poDesigned, false, false},
                 {poDefaultPosOnly, true, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Position) + (C.Moved ? " moved" : ""));
        TForm F(nullptr);
        F.SetPosition(C.Position);
        F.SetClientWidth(300);
        if (C.Moved)
            F.SetBounds(40, 50, F.Width(), F.Height());
        F.Show();
        // The client height is changed after showing, to check that a resize keeps the placement
        // choice and gives the height asked for.
        F.SetClientHeight(200);
        EXPECT_EQ(PlacedByWindowManager(&F), C.ByWindowManager);
        EXPECT_EQ(F.ClientHeight(), 200);
        if (C.Moved) {
            EXPECT_EQ(std::make_pair(F.Left(), F.Top()), std::make_pair(40, 50));
        }
        F.Hide();
    }
}

// A window hidden while minimised and then set normal comes back where the
// user sees it, not as an icon; one set minimised while hidden shows so.
TEST_F(FormsTest, AWindowStateSetWhileHiddenIsTheOneItShowsIn)
{
    TForm F(nullptr);
    F.Show();
    F.SetWindowState(wsMinimized);
    // A minimised form is visible but not shown to the user.
    EXPECT_FALSE(ShownToTheUser(&F));
    F.Hide();
    F.SetWindowState(wsNormal);
    F.Show();
    EXPECT_TRUE(ShownToTheUser(&F));
    F.Hide();
    F.SetWindowState(wsMinimized);
    F.Show();
    EXPECT_TRUE(F.Visible());
    EXPECT_FALSE(ShownToTheUser(&F));
}

namespace {

// A progress window: its worker, started as it shows, ends it with mrOk.
struct TProgress : TForm {
    using TForm::TForm;
    std::thread Worker;
    void Dispatch(TMessage& M) override
    {
        // The posted message carries the modal result in WParam, and Dispatch turns it into
        // SetModalResult on the GUI thread.
        if (M.Msg == WM_USER + 1) {
            SetModalResult(int(M.WParam));
            return;
        }
        TForm::Dispatch(M);
    }
    void DoShow() override
    {
        TForm::DoShow();
        Worker = std::thread([this] {
            Sleep(30);
            PostMessage(Handle(), WM_USER + 1, mrOk, 0);
        });
    }
    ~TProgress() override
    {
        if (Worker.joinable()) Worker.join();
    }
};

}  // namespace

TEST_F(FormsTest, FormThatEndsByItselfRunsUntilItsWorkerIsDone)
{
    TProgress P(nullptr);
    // EndsByItself makes the modal run wait for the form to end itself instead of taking a
    // scripted answer. The worker's mrOk ends it.
    P.EndsByItself = true;
    EXPECT_EQ(P.ShowModal(), mrOk);
}

TEST_F(FormsTest, AnAnswerPastSelfEndingWindowsWaitsForTheWindowAfterThem)
{
    TProgress P(nullptr);
    P.EndsByItself = true;
    TForm Dialog(nullptr);
    Dialog.SetName("Dialog");
    std::vector<std::string> Answered;
    // PastSelfEndingWindows passes the self-ending progress form by, so the answer is used on
    // Dialog alone. The queue is empty afterwards, so nothing is left for later dialogs.
    Application->ModalAnswers.push_back(PastSelfEndingWindows([&](TCustomForm* F) {
        Answered.push_back(F->Name());
        return int(mrYes);
    }));
    EXPECT_EQ(P.ShowModal(), mrOk);
    EXPECT_EQ(Dialog.ShowModal(), mrYes);
    EXPECT_EQ(Answered, std::vector<std::string>{"Dialog"});
    EXPECT_TRUE(Application->ModalAnswers.empty());
}

TEST_F(FormsTest, ScriptedMessageBoxAnswerReachesTheCaller)
{
    Application->MessageBoxAnswers.push_back(IDNO);
    // The scripted IDNO is returned as-is, and the call is recorded with its text, caption and
    // result.
    EXPECT_EQ(Application->MessageBox("Czy rzeczywiście zamknąć program?", "UWAGA",
                                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
              IDNO);
    ASSERT_EQ(Application->MessageBoxes.size(), 1u);
    EXPECT_EQ(Application->MessageBoxes[0].Text, "Czy rzeczywiście zamknąć program?");
    EXPECT_EQ(Application->MessageBoxes[0].Caption, "UWAGA");
    EXPECT_EQ(Application->MessageBoxes[0].Result, IDNO);
}

TEST_F(FormsTest, TimerFiresUnderProcessMessagesAndRun)
{
    TTimer T(nullptr);
    T.SetInterval(5);
    int Ticks = 0;
    T.OnTimer = [&](TObject*) { ++Ticks; };
    // The timer fires only while messages are pumped, so the wait pumps on each check until two
    // ticks have come.
    hlvtest::WaitUntil([&] {
        Application->ProcessMessages();
        return Ticks >= 2;
    });
    EXPECT_GE(Ticks, 2);

    Ticks = 0;
    T.OnTimer = [&](TObject*) {
        // Terminate from inside the third tick makes Run return before a fourth, so the count is
        // exactly 3. This call also leaves the application terminated for later tests in the same
        // process.
        if (++Ticks == 3)
            Application->Terminate();
    };
    Application->Run();
    EXPECT_EQ(Ticks, 3);
    // The timer is disabled so it does not fire in later message loops.
    T.SetEnabled(false);
}

struct TPostForm : TForm {
    std::vector<std::string> Log;
    explicit TPostForm(TComponent* Owner) : TForm(Owner) {}
    void Dispatch(TMessage& M) override
    {
        // Result set here is what SendMessage returns to its caller.
        if (M.Msg == WM_USER + 401) {
            Log.push_back("posted " + std::to_string(M.WParam) + "," + std::to_string(M.LParam));
            M.Result = 1;
            return;
        }
        TForm::Dispatch(M);
    }
};

TEST_F(FormsTest, PostedMessageArrivesAfterTheCurrentHandler)
{
    TPostForm F(nullptr);
    auto* B = new TButton(&F);
    B->SetParent(&F);
    B->OnClick = [&](TObject*) {
        // PostMessage only queues. The handler finishes and logs first, and the message arrives at
        // the next ProcessMessages.
        PostMessage(F.Handle(), WM_USER + 401, 7, -3);
        F.Log.push_back("handler done");
    };
    F.Show();
    ClickControl(B);
    EXPECT_EQ(F.Log, (std::vector<std::string>{"handler done"}));
    Application->ProcessMessages();
    EXPECT_EQ(F.Log, (std::vector<std::string>{"handler done", "posted 7,-3"}));
    // SendMessage delivers at once, without the queue, and returns the 1 set in Dispatch.
    EXPECT_EQ(SendMessage(F.Handle(), WM_USER + 401, 1, 2), 1);
}

TEST_F(FormsTest, ShortcutsComeBeforeTheFocusedControl)
{
    TTabForm F(nullptr);
    F.KeyPreview = true;
    auto* List = new TActionList(&F);
    auto* Act = new TAction(&F);
    Act->SetActionList(List);
    // With the action's handler setting Handled, F2 stops at the action, and neither the form nor
    // the edit sees it.
    Act->ShortCut = ShortCut(VK_F2, TShiftState());
    bool Handle = true;
    std::vector<std::string> Log;
    List->OnExecute = [&](TBasicAction*, bool& Handled) {
        Log.push_back("action");
        Handled = Handle;
    };
    F.A->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { Log.push_back("key " + std::to_string(Key)); };
    F.OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { Log.push_back("form " + std::to_string(Key)); };
    F.Show();
    SendKey(F.A, VK_F2);
    EXPECT_EQ(Log, (std::vector<std::string>{"action"}));
    Log.clear();
    Handle = false;
    SendKey(F.A, VK_F2);
    // When the action leaves Handled false, KeyPreview lets the form see the key before the
    // focused edit. 113 is the logged value of VK_F2.
    EXPECT_EQ(Log, (std::vector<std::string>{"action", "form 113", "key 113"}));
}

TEST_F(FormsTest, KeyPressSeesCp1250CharactersAndMayChangeThem)
{
    TTabForm F(nullptr);
    F.Show();
    std::string Seen;
    F.A->OnKeyPress = [&](TObject*, char& Key) {
        Seen += Key;
        // Setting Key to 0 drops the character, so x never reaches the text; a is replaced by b.
        // Seen still holds each original character.
        if (Key == 'x')
            Key = 0;
        else if (Key == 'a')
            Key = 'b';
    };
    SendText(F.A, "żaxĄ");
    EXPECT_EQ(Seen, "żaxĄ");
    EXPECT_EQ(F.A->Text(), "żbĄ");
}

TEST_F(FormsTest, KeypadAndPunctuationKeysHaveTheirOwnVirtualKeys)
{
    TTabForm F(nullptr);
    F.Show();
    std::vector<std::pair<WORD, char>> Seen;
    F.A->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { Seen.push_back({Key, 0}); };
    // Each OnKeyPress fills in the character of the latest OnKeyDown, so every entry pairs one key
    // with the character it typed.
    F.A->OnKeyPress = [&](TObject*, char& Key) {
        if (!Seen.empty())
            Seen.back().second = Key;
    };
    // A key of the numeric keypad, and the character it types.
    const std::pair<WORD, char> Keypad[] = {
        {VK_NUMPAD0, '0'}, {VK_NUMPAD5, '5'}, {VK_NUMPAD9, '9'}, {VK_ADD, '+'},
        {VK_SUBTRACT, '-'}, {VK_MULTIPLY, '*'}, {VK_DIVIDE, '/'}, {VK_DECIMAL, FormatSettings.DecimalSeparator},
    };
    for (auto [Key, Ch] : Keypad) {
        Seen.clear();
        SendKey(F.A, Key);
        EXPECT_EQ(Seen, (std::vector<std::pair<WORD, char>>{{Key, Ch}})) << "keypad key " << Key;
    }
    // The same characters typed on the main row come with the main row's keys.
    const std::pair<char, WORD> MainRow[] = {
        {'5', '5'},          {'-', VK_OEM_MINUS}, {'+', VK_OEM_PLUS},  {'=', VK_OEM_PLUS},  {'*', '8'},
        {'/', VK_OEM_2},     {',', VK_OEM_COMMA}, {'.', VK_OEM_PERIOD}, {';', VK_OEM_1},    {'[', VK_OEM_4},
        {']', VK_OEM_6},     {'\'', VK_OEM_7},   {'\\', VK_OEM_5},   {'`', VK_OEM_3},    {'?', VK_OEM_2},
    };
    for (auto [Ch, Key] : MainRow) {
        Seen.clear();
        SendText(F.A, std::string(1, Ch));
        EXPECT_EQ(Seen, (std::vector<std::pair<WORD, char>>{{Key, Ch}})) << "typed " << Ch;
    }
    // The helper's keys come back as sent, shifted punctuation included.
    Seen.clear();
    SendKey(F.A, VK_OEM_COMMA);
    // Shift on VK_OEM_MINUS types an underscore.
    SendKey(F.A, VK_OEM_MINUS, TShiftState(ssShift));
    EXPECT_EQ(Seen, (std::vector<std::pair<WORD, char>>{{VK_OEM_COMMA, ','}, {VK_OEM_MINUS, '_'}}));
}

TEST_F(FormsTest, CloseQueryAndCloseActions)
{
    TForm F(nullptr);
    bool Allow = false;
    TCloseAction Act = caHide;
    F.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = Allow; };
    F.OnClose = [&](TObject*, TCloseAction& A) { A = Act; };
    F.Show();
    // OnCloseQuery refuses, so OnClose is not reached and the form stays visible.
    F.Close();
    EXPECT_TRUE(F.Visible());
    Allow = true;
    // caNone cancels a close the query allowed; caHide then hides the form.
    Act = caNone;
    F.Close();
    EXPECT_TRUE(F.Visible());
    Act = caHide;
    F.Close();
    EXPECT_FALSE(F.Visible());
}

TEST_F(FormsTest, CreateAndDestroyEventsFireOnce)
{
    std::vector<std::string> Log;
    auto* F = new TForm(nullptr);
    // OnCreate is assigned after the form is made and still fires once, before the first show. The
    // second Show fires OnShow again but not OnCreate.
    F->OnCreate = [&](TObject*) { Log.push_back("create"); };
    F->OnDestroy = [&](TObject*) { Log.push_back("destroy"); };
    F->OnShow = [&](TObject*) { Log.push_back("show"); };
    F->Show();
    F->Hide();
    F->Show();
    F->Free();
    EXPECT_EQ(Log, (std::vector<std::string>{"create", "show", "show", "destroy"}));
}

TEST_F(FormsTest, ScreenSizeAndBusyCursor)
{
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_GT(Screen->Height(), 0);
    // Setting the cursor stores it on the screen, and it reads back unchanged.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 100);
    F.SetPosition(poScreenCenter);
    F.Show();
    // poScreenCenter centres by halving the free space. On a screen 1024 wide, for example, Left
    // is (1024 - 200) / 2 = 412.
    EXPECT_EQ(F.Left(), (Screen->Width() - 200) / 2);
    EXPECT_EQ(F.Top(), (Screen->Height() - 100) / 2);
}

TEST_F(FormsTest, CursorGuardGivesBackTheCursorItFoundOnEveryWayOut)
{
    Screen->SetCursor(crHandPoint);
    {
        // A guard made without an argument sets the hourglass.
        TCursorGuard Zajety;
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        {
            // The inner guard restores the hourglass it found, not the default cursor.
            TCursorGuard Zwykly(crDefault);
            EXPECT_EQ(Screen->Cursor(), crDefault);
        }
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
    }
    EXPECT_EQ(Screen->Cursor(), crHandPoint) << "the cursor found, not the default";
    try {
        TCursorGuard Zajety;
        // Unwinding through the guard's destructor restores the cursor on an exception too.
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    TScreen* Ekran = Screen;
    // With Screen null, the guard has no screen to set or restore and must not touch one. Screen
    // is put back before the cursor is reset.
    Screen = nullptr;
    {
        TCursorGuard BezEkranu;
    }
    Screen = Ekran;
    Screen->SetCursor(crDefault);
}

// A form whose OnDestroy needs its own (derived) parts, as the exchange's
// main window removes its tray icon and closes its log there.
struct TTrayForm : TForm {
    std::vector<std::string>* Log;
    std::string Tray;
    TTrayForm(TComponent* Owner, std::vector<std::string>* L, std::string T = "tray icon")
        : TForm(Owner), Log(L), Tray(std::move(T))
    {
        OnDestroy = [this](TObject*) { Log->push_back("remove " + Tray); };
    }
    ~TTrayForm() override { Log->push_back("destructor " + Tray); }
};

// TEndForm is made through Application->CreateForm, which passes only an owner, so its log is
// reached through this global. Each test sets it for its run and clears it afterwards.
std::vector<std::string>* EndLog = nullptr;

struct TEndForm : TForm {
    explicit TEndForm(TComponent* Owner) : TForm(Owner)
    {
        OnDestroy = [this](TObject*) { EndLog->push_back("destroy " + Name()); };
    }
    ~TEndForm() override { EndLog->push_back("destructor " + Name()); }
};

TEST_F(FormsTest, RunEndsByTearingTheApplicationsFormsDownLastCreatedFirst)
{
    // Once Run has ended, Terminated stays true for the process, and a second teardown cannot be
    // shown.
    if (Application->Terminated())
        GTEST_SKIP() << "the application's one Run has ended in this process (run one case per process)";
    std::vector<std::string> Log;
    EndLog = &Log;
    TEndForm* Main = nullptr;
    TEndForm* Second = nullptr;
    Application->CreateForm(Main);
    Main->SetName("Main");
    Application->CreateForm(Second);
    Second->SetName("Second");
    auto* Timer = new TTimer(Main);
    Timer->SetInterval(1);
    // The timer belongs to Main and closes it after about one millisecond, which ends Run.
    Timer->OnTimer = [Main](TObject*) { Main->Close(); };
    Application->Run();
    // Second was created last and goes first. Each form's OnDestroy comes before its C++
    // destructor.
    EXPECT_EQ(Log, (std::vector<std::string>{"destroy Second", "destructor Second", "destroy Main",
                                             "destructor Main"}));
    EXPECT_EQ(Application->MainForm(), nullptr);
    // After the teardown, the application owns nothing and has no main form.
    EXPECT_EQ(Application->ComponentCount(), 0);
    EndLog = nullptr;
}

TEST_F(FormsTest, RunAfterAnEarlyTerminateStillEndsTheForms)
{
    std::vector<std::string> Log;
    EndLog = &Log;
    TEndForm* Main = nullptr;
    Application->CreateForm(Main);
    Main->SetName("Main");
    Main->OnShow = [&](TObject*) { Log.push_back("shown"); };
    // Terminate before Run makes Run skip showing Main (no "shown" entry) but still destroy it.
    Application->Terminate();
    Application->Run();
    EXPECT_EQ(Log, (std::vector<std::string>{"destroy Main", "destructor Main"}));
    EXPECT_EQ(Application->ComponentCount(), 0);
    EndLog = nullptr;
}

TEST_F(FormsTest, PlainDeleteRunsOnDestroyWhileTheDerivedFormIsWhole)
{
    std::vector<std::string> Log;
    auto* F = new TTrayForm(nullptr, &Log);
    // AfterConstruction is what fires OnCreate, and only a created form fires OnDestroy.
    F->AfterConstruction();
    TComponent* AsComponent = F;
    // Deleting through a TComponent pointer still runs OnDestroy while the TTrayForm parts exist.
    delete AsComponent;
    EXPECT_EQ(Log, (std::vector<std::string>{"remove tray icon", "destructor tray icon"}));
    // Owned forms go with their owner, each event first.
    Log.clear();
    auto* Main = new TForm(nullptr);
    (new TTrayForm(Main, &Log, "a"))->AfterConstruction();
    (new TTrayForm(Main, &Log, "b"))->AfterConstruction();
    delete Main;
    // Owned forms are destroyed last created first, b before a, each with its OnDestroy before its
    // destructor.
    EXPECT_EQ(Log, (std::vector<std::string>{"remove b", "destructor b", "remove a", "destructor a"}));
    // A form never created (no OnCreate) fires no OnDestroy.
    Log.clear();
    delete new TTrayForm(nullptr, &Log);
    EXPECT_EQ(Log, (std::vector<std::string>{"destructor tray icon"}));
}

TEST_F(FormsTest, FormWithOnDestroyEndingWithoutDeleteStopsADebugBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds";
#else
    // The threadsafe style runs the death statement in a fresh child process. gtest advises this
    // when the process may already have threads, as TProgress starts workers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // F is a stack form that had AfterConstruction and an OnDestroy, so going out of scope without
    // delete must abort with a message naming FrmMain.
    EXPECT_DEATH(
        {
            std::vector<std::string> Log;
            TTrayForm F(nullptr, &Log);
            F.SetName("FrmMain");
            F.AfterConstruction();
        },
        "FrmMain.*destroyed without its OnDestroy");
#endif
}

TEST_F(FormsTest, OwnerIsActivatedAgainWhenItsModalFormCloses)
{
    std::vector<std::string> Log;
    TForm Owner(nullptr);
    Owner.OnActivate = [&](TObject*) { Log.push_back("owner activate"); };
    Owner.OnDeactivate = [&](TObject*) { Log.push_back("owner deactivate"); };
    auto* Edit = new TEdit(&Owner);
    Edit->SetParent(&Owner);
    Owner.Show();
    auto* D = new TDialog(&Owner);
    D->OnActivate = [&](TObject*) { Log.push_back("dialog activate"); };
    D->OnDeactivate = [&](TObject*) { Log.push_back("dialog deactivate"); };
    // The answer ends the dialog with mrOk without touching it.
    Application->ModalAnswers.push_back([](TCustomForm*) { return mrOk; });
    Log.clear();
    EXPECT_EQ(D->ShowModal(), mrOk);
    // The activation log is checked only after pumping messages.
    Application->ProcessMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"owner deactivate", "dialog activate", "dialog deactivate",
                                             "owner activate"}));
    EXPECT_EQ(Screen->ActiveForm(), &Owner);
    // Reactivating the owner also gives the focus back to its edit.
    EXPECT_TRUE(Edit->Focused());
}

TEST_F(FormsTest, MainFormClosingDeactivatesOnce)
{
    TForm Main(nullptr);
    int Deactivations = 0;
    Main.OnDeactivate = [&](TObject*) { ++Deactivations; };
    Application->SetMainForm(&Main);
    Main.Show();
    Application->ProcessMessages();
    // Closing the main form terminates the application and deactivates it exactly once; after
    // that, no form is active.
    Main.Close();
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Deactivations, 1);
    EXPECT_EQ(Screen->ActiveForm(), nullptr);
    // Main is on the stack, so the main form is cleared before Main is destroyed at the end of the
    // test.
    Application->SetMainForm(nullptr);
}

TEST_F(FormsTest, AlignLaysChildrenOut)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 400, 300);
    auto* Top = new TPanel(&F);
    Top->SetParent(&F);
    Top->SetHeight(40);
    Top->SetAlign(alTop);
    auto* Bottom = new TPanel(&F);
    Bottom->SetParent(&F);
    Bottom->SetHeight(19);
    Bottom->SetAlign(alBottom);
    auto* Client = new TPanel(&F);
    Client->SetParent(&F);
    Client->SetAlign(alClient);
    // Top takes the first 40 rows. Bottom takes the last 19, starting at 300 - 19 = 281. Client
    // fills the 300 - 40 - 19 = 241 rows between.
    EXPECT_EQ(Top->BoundsRect(), Bounds(0, 0, 400, 40));
    EXPECT_EQ(Bottom->BoundsRect(), Bounds(0, 281, 400, 19));
    EXPECT_EQ(Client->BoundsRect(), Bounds(0, 40, 400, 241));
    F.SetBounds(0, 0, 500, 200);
    // At height 200, Client gets 200 - 40 - 19 = 141 rows.
    EXPECT_EQ(Client->BoundsRect(), Bounds(0, 40, 500, 141));
    Bottom->SetVisible(false);
    // A hidden Bottom gives up its rows, so Client gets 200 - 40 = 160.
    EXPECT_EQ(Client->BoundsRect(), Bounds(0, 40, 500, 160));
}

}  // namespace

namespace {

TEST_F(FormsTest, AcceleratorsClickButtonsAndFocusLabelledControls)
{
    TForm F(nullptr);
    auto* Edit = new TEdit(&F);
    Edit->SetParent(&F);
    auto* Other = new TEdit(&F);
    Other->SetParent(&F);
    auto* Label = new TLabel(&F);
    Label->SetParent(&F);
    Label->SetCaption("&Nazwa:");
    Label->SetTop(60);
    // Alt with the label's accelerator letter focuses FocusControl, not the label.
    Label->FocusControl = Other;
    auto* Ok = new TButton(&F);
    Ok->SetParent(&F);
    Ok->SetCaption("&OK");
    int Clicks = 0;
    Ok->OnClick = [&](TObject*) { ++Clicks; };
    F.Show();
    ASSERT_EQ(F.ActiveControl(), Edit);
    // The first created edit is active when the form shows. Alt+N then moves the focus to Other
    // through the label.
    SendKey(Edit, 'N', TShiftState(ssAlt));
    EXPECT_EQ(F.ActiveControl(), Other);
    // Alt+O clicks the button with &OK in its caption, without moving the focus to it.
    SendKey(Other, 'O', TShiftState(ssAlt));
    EXPECT_EQ(Clicks, 1);
    // Without Alt the letter is typed into an edit...
    SendText(Other, "o");
    EXPECT_EQ(Other->Text(), "o");
    EXPECT_EQ(Clicks, 1);
    // ...but a button takes no characters, so there it is the accelerator.
    Ok->SetFocus();
    SendText(Ok, "o");
    EXPECT_EQ(Clicks, 2);
    EXPECT_TRUE(IsAccel('k', "&Kraj"));
    // A doubled && is a literal ampersand and marks no letter, so A&&B has no accelerator. The k
    // and ł cases show the letter matches regardless of case.
    EXPECT_FALSE(IsAccel('a', "A&&B"));
    EXPECT_TRUE(IsAccel('ł', "&Łódź"));
}

}  // namespace
