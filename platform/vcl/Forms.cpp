#include "platform/vcl/Forms.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/private/QtPeer.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
// Made before the static objects of other units, which may use them.
struct TGlobals {
    TGlobals()
    {
        Application = new TApplication(nullptr);
        Screen = new TScreen(nullptr);
    }
};
TGlobals Globals __attribute__((init_priority(200)));
}  // namespace

static QWidget* Widget(const TControl* C) { return vclqt::WidgetOf(C); }

static void WakeUp()
{
    if (QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance())
        D->wakeUp();
}

// ---------------------------------------------------------------- TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FVisible = false;
    FParentFont = false;
    FParentColor = false;
    FColor = clBtnFace;
    FFont->SetColor(clWindowText);
    FFont->SetName("Arial");
    FFont->SetHeight(-11);
    FParentFont = false;
    FWidth = 320;
    FHeight = 240;
    QWidget* W = Widget(this);
    W->setWindowFlags(Qt::Window);
    W->setAttribute(Qt::WA_QuitOnClose, false);
    W->setFocusPolicy(Qt::NoFocus);
    ApplyGeometry();
    ApplyWindowFlags();
    ColorChanged();
    Screen->FForms.push_back(this);
}

TCustomForm::~TCustomForm()
{
    // OnDestroy cannot run from here: the derived form is already gone.
#ifndef NDEBUG
    if (!FDestroyed && FCreated && OnDestroy) {
        std::fprintf(stderr, "Form %s (%s) destroyed without its OnDestroy: end it with delete, Free or Release\n",
                     Cp1250ToUtf8(Name()).c_str(), ClassName().c_str());
        std::abort();
    }
#endif
    FDestroyed = true;
    auto& F = Screen->FForms;
    F.erase(std::remove(F.begin(), F.end(), this), F.end());
    auto& H = Screen->FActivation;
    H.erase(std::remove(H.begin(), H.end(), this), H.end());
    if (Screen->FActiveForm == this)
        Screen->FActiveForm = nullptr;
    if (Application->FMainForm == this)
        Application->FMainForm = nullptr;
    FActiveControl = nullptr;
}

void TCustomForm::AfterConstruction()
{
    if (FCreated)
        return;
    FCreated = true;
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::BeforeDestruction()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (FCreated && OnDestroy) {
        try {
            OnDestroy(this);
        } catch (const std::exception& E) {
            Application->HandleException(this, E);
        }
    }
}

void TCustomForm::operator delete(TCustomForm* Form, std::destroying_delete_t)
{
    // The event runs while every derived part of the form still exists.
    Form->BeforeDestruction();
    void* Storage = dynamic_cast<void*>(Form);
    Form->~TCustomForm();
    ::operator delete(Storage);
}

void TCustomForm::Free() { delete this; }

void TCustomForm::Release()
{
    Hide();
    TCustomForm* Self = this;
    QTimer::singleShot(0, [Self] {
        auto& F = Screen->FForms;
        if (std::find(F.begin(), F.end(), Self) != F.end())
            Self->Free();
    });
}

TCanvas* TCustomForm::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    FCanvas->SetFont(FFont.get());
    return FCanvas.get();
}

void TCustomForm::ApplyWindowFlags()
{
    QWidget* W = Widget(this);
    Qt::WindowFlags Fl = Qt::Window;
    switch (FBorderStyle) {
    case bsNone: Fl |= Qt::FramelessWindowHint; break;
    case bsDialog: Fl = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    case bsToolWindow: case bsSizeToolWin: Fl = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    default:
        Fl |= Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu)
            Fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons & biMinimize)
            Fl |= Qt::WindowMinimizeButtonHint;
        if ((FBorderIcons & biMaximize) && FBorderStyle == bsSizeable)
            Fl |= Qt::WindowMaximizeButtonHint;
        break;
    }
    if (FFormStyle == fsStayOnTop)
        Fl |= Qt::WindowStaysOnTopHint;
    // A hidden form whose window still waits for the window manager (see
    // TStateOnceMapped) stays hidden.
    bool WasVisible = FVisible && W->isVisible();
    W->setWindowFlags(Fl);
    bool Fixed = !(FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin);
    if (Fixed)
        W->setFixedSize(std::max(0, FWidth), std::max(0, FHeight));
    else
        ApplySizeLimits();
    if (WasVisible)
        W->show();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle V)
{
    FBorderStyle = V;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons V)
{
    FBorderIcons = V;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle V)
{
    FFormStyle = V;
    ApplyWindowFlags();
}

namespace {

// What the program asks of a window before the window manager has taken it,
// right after showing it, can be lost or worse: icewm drops a request to
// minimise it and shows the window; twm, handed the map and the withdrawal
// together, takes the withdrawal for the window leaving it by itself and
// destroys its frame with the window still inside. So a window shown a moment
// ago is hidden, or minimised again, only once the window manager has mapped
// or minimised it.
class TStateOnceMapped : public QObject {
public:
    // Whether W is not mapped yet; watched from now on if so.
    static bool Watch(TCustomForm* F, QWidget* W)
    {
        QWindow* H = W->windowHandle();
        if (!H || H->isExposed())
            return false;
        if (!H->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly))
            new TStateOnceMapped(F, W, H);
        return true;
    }

protected:
    bool eventFilter(QObject* Obj, QEvent* E) override
    {
        if (E->type() == QEvent::Expose && static_cast<QWindow*>(Obj)->isExposed())
            Settle(false);
        return false;
    }

private:
    static constexpr const char* Name = "hlvStateOnceMapped";
    TStateOnceMapped(TCustomForm* F, QWidget* W, QWindow* H) : QObject(H), Form(F), Widget(W)
    {
        setObjectName(Name);
        H->installEventFilter(this);
        // Minimised by the window manager itself (twm reads the start state).
        connect(H, &QWindow::windowStateChanged, this, [this](Qt::WindowState S) {
            if (S & Qt::WindowMinimized)
                Settle(true);
        });
    }
    // The form's state, told now that the window manager holds the window.
    void Settle(bool Minimised)
    {
        if (Widget && vclqt::Alive(Widget)) {
            if (!Form->Visible())
                Widget->hide();
            else if (!Minimised && Form->WindowState() == wsMinimized)
                vclqt::AskMinimised(Widget);
        }
        deleteLater();
    }

    TCustomForm* Form;
    QPointer<QWidget> Widget;
};

}  // namespace

void TCustomForm::SetWindowState(TWindowState V)
{
    FWindowState = V;
    QWidget* W = Widget(this);
    // Kept for the next showing, where the platform window gets it: an X
    // window leaving the minimised state is mapped at once, and a hidden one
    // would show unpainted.
    if (!FVisible)
        return;
    if (V == wsMaximized) {
        W->showMaximized();
    } else if (V == wsMinimized) {
        W->showMinimized();
        TStateOnceMapped::Watch(this, W);
    } else {
        W->showNormal();
    }
}

void TCustomForm::SetText(const std::string& Value)
{
    FText = Value;
    Widget(this)->setWindowTitle(vclqt::ToQ(Value));
}

// A sizeable window tells the window manager its constraints, so the
// user's resizing stops at them.
void TCustomForm::ApplySizeLimits()
{
    QWidget* W = Widget(this);
    const TSizeConstraints* C = FConstraints.get();
    W->setMinimumSize(C->MinWidth(), C->MinHeight());
    W->setMaximumSize(C->MaxWidth() > 0 ? C->MaxWidth() : QWIDGETSIZE_MAX,
                      C->MaxHeight() > 0 ? C->MaxHeight() : QWIDGETSIZE_MAX);
}

void TCustomForm::ConstraintsChanged()
{
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin)
        ApplySizeLimits();
    TWinControl::ConstraintsChanged();
}

void TCustomForm::ApplyGeometry()
{
    QWidget* W = Widget(this);
    if (!W)
        return;
    if (!(FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin))
        W->setFixedSize(std::max(0, FWidth), std::max(0, FHeight));
    // A window of the default place is put by the window manager, frame and
    // title bar on the screen. Only a place the program asks for moves it:
    // not the one it was built with, nor the one the window manager reported
    // (the peer's move handling keeps that in "hlvKnownPlace").
    const QPoint Asked(FLeft, FTop);
    if (FPosition == poDefault || FPosition == poDefaultPosOnly) {
        if (Asked == W->property("hlvKnownPlace").toPoint()) {
            W->resize(std::max(1, FWidth), std::max(1, FHeight));
            return;
        }
        W->setProperty("hlvProgramPlace", true);
    }
    W->setProperty("hlvKnownPlace", Asked);
    W->setGeometry(FLeft, FTop, std::max(1, FWidth), std::max(1, FHeight));
}

void TCustomForm::ApplyVisible()
{
    QWidget* W = Widget(this);
    if (!W)
        return;
    if (FVisible) {
        if (FWindowState == wsMaximized)
            W->showMaximized();
        else if (FWindowState == wsMinimized)
            W->showMinimized();
        else {
            // Hidden while minimised, it comes back where the user sees it,
            // not as an icon nobody asked for.
            vclqt::LeaveMinimisedWhileHidden(W);
            W->show();
        }
        vclqt::RaiseWindow(W);
    } else {
        // Shown a moment ago and not mapped yet: hidden once the window
        // manager has mapped it. A minimised window is the window manager's
        // already, and is never mapped.
        QWindow* H = W->windowHandle();
        if (!W->isVisible() || (H && (H->windowStates() & Qt::WindowMinimized)) || !TStateOnceMapped::Watch(this, W))
            W->hide();
    }
}

bool TCustomForm::CanFocus() const { return FVisible && FEnabled; }

void TCustomForm::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation("Nie można ustawić fokusu na niewidocznym lub nieaktywnym oknie");
    vclqt::RaiseWindow(Widget(this));
    Activated();
}

bool TCustomForm::Active() const { return Screen->FActiveForm == this; }

void TCustomForm::SetVisible(bool Value)
{
    if (Value)
        Show();
    else
        Hide();
}

// What the parts of the status bars that span W's width lack of room: the
// bars of buttons measure their parts in our font, which is a little wider
// than the one the windows were laid out for.
static int StatusPartsShortfall(const TWinControl* W)
{
    int Short = 0;
    for (int i = 0; i < W->ControlCount(); ++i) {
        TControl* C = W->Controls(i);
        if (!C->Visible())
            continue;
        if (auto* Bar = dynamic_cast<TStatusBar*>(C)) {
            if (Bar->Align() != alBottom && Bar->Align() != alTop)
                continue;
            int Right = 0;
            for (int p = 0; p + 1 < Bar->Panels()->Count(); ++p)
                Right += Bar->Panels()->Items(p)->Width();
            Short = std::max(Short, Right - Bar->PartsRoom());
        } else if (auto* Inner = dynamic_cast<TWinControl*>(C);
                   Inner && (C->Align() == alClient || C->Align() == alTop || C->Align() == alBottom)) {
            Short = std::max(Short, StatusPartsShortfall(Inner));
        }
    }
    return Short;
}

// A bar that cannot fit anyway leaves the form as designed.
int WidenToStatusParts(TCustomForm* F)
{
    const int Short = StatusPartsShortfall(F);
    const int Wide = F->Width() + Short;
    if (Short <= 0 || Wide > Screen->Width() || (F->Constraints()->MaxWidth() > 0 && Wide > F->Constraints()->MaxWidth()))
        return 0;
    F->SetBounds(F->Left(), F->Top(), Wide, F->Height());
    return Short;
}

void TCustomForm::Show()
{
    AfterConstruction();
    if (!FVisible) {
        // Widened only as it first shows: the user's sizes are kept.
        const bool First = !FPlaced;
        if (!FPlaced) {
            FPlaced = true;
            // The place given at construction was no choice of the program's:
            // the window manager chooses one as the window first shows.
            if ((FPosition == poDefault || FPosition == poDefaultPosOnly) &&
                !Widget(this)->property("hlvProgramPlace").toBool())
                Widget(this)->setAttribute(Qt::WA_Moved, false);
            WidenToStatusParts(this);
            TCustomForm* Main = Application->MainForm();
            TCustomForm* OwnerForm = dynamic_cast<TCustomForm*>(Owner());
            TCustomForm* Center = nullptr;
            if (FPosition == poScreenCenter || FPosition == poDesktopCenter ||
                (FPosition == poMainFormCenter && (!Main || Main == this)) ||
                (FPosition == poOwnerFormCenter && !OwnerForm))
                SetBounds((Screen->Width() - FWidth) / 2, (Screen->Height() - FHeight) / 2, FWidth, FHeight);
            else if (FPosition == poMainFormCenter)
                Center = Main;
            else if (FPosition == poOwnerFormCenter)
                Center = OwnerForm;
            if (Center)
                SetBounds(Center->Left() + (Center->Width() - FWidth) / 2,
                          Center->Top() + (Center->Height() - FHeight) / 2, FWidth, FHeight);
        }
        DoShow();
        // OnShow may have shown more buttons; a centred form stays centred.
        if (const int Grown = First ? WidenToStatusParts(this) : 0;
            Grown > 0 && FPosition != poDesigned && FPosition != poDefaultSizeOnly)
            SetBounds(FLeft - Grown / 2, FTop, FWidth, FHeight);
        FVisible = true;
        ApplyVisible();
        Realign();
        vclqt::FormShown(this);
    }
    Activated();
}

void TCustomForm::Hide()
{
    if (!FVisible)
        return;
    FVisible = false;
    ApplyVisible();
    DoHide();
    if (Screen->FActiveForm == this) {
        Deactivated();
        // The form active before this one takes the activation back (the
        // owner of a modal form), as the platform activates the next window.
        TCustomForm* Next = nullptr;
        for (auto It = Screen->FActivation.rbegin(); It != Screen->FActivation.rend() && !Next; ++It)
            if (*It != this && (*It)->FVisible)
                Next = *It;
        for (auto It = Screen->FForms.rbegin(); It != Screen->FForms.rend() && !Next; ++It)
            if (*It != this && (*It)->FVisible)
                Next = *It;
        if (Next)
            Next->Activated();
    }
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

bool TCustomForm::TakeActivation()
{
    TCustomForm* Old = Screen->FActiveForm;
    if (Old == this)
        return false;
    if (Old)
        Old->Deactivated();
    Screen->FActiveForm = this;
    auto& H = Screen->FActivation;
    H.erase(std::remove(H.begin(), H.end(), this), H.end());
    H.push_back(this);
    return true;
}

void TCustomForm::Activated()
{
    if (!FVisible)
        return;
    bool Changed = TakeActivation();
    if (!FActiveControl || !FActiveControl->CanFocus()) {
        FActiveControl = nullptr;
        FEnterPending = false;
        if (TWinControl* First = FindNextControl(nullptr, true, true, false))
            FocusControl(First);
    } else if (FEnterPending) {
        TWinControl* Pending = FActiveControl;
        FActiveControl = nullptr;
        FEnterPending = false;
        FocusControl(Pending);
    } else if (QWidget* W = Widget(FActiveControl)) {
        W->setFocus();
    }
    if (Changed && OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivated()
{
    // Only the active form loses the activation, and only once.
    if (Screen->FActiveForm != this)
        return;
    Screen->FActiveForm = nullptr;
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (Control == FActiveControl)
        return;
    if (Control && !ContainsControl(Control))
        throw EInvalidOperation("Kontrolka nie należy do tego okna");
    if (!FVisible) {
        // Focused (with its OnEnter) when the form shows.
        FActiveControl = Control;
        FEnterPending = Control != nullptr;
        return;
    }
    if (Control && !Control->CanFocus())
        throw EInvalidOperation("Nie można ustawić fokusu na niewidocznym lub nieaktywnym oknie");
    FocusControl(Control);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    FocusControl(Control);
    return FActiveControl == Control;
}

// Tells the buttons which of them Enter now clicks.
static void UpdateButtonStyles(TWinControl* Parent)
{
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* C = Parent->Controls(i);
        if (auto* B = dynamic_cast<TButton*>(C))
            B->UpdateButtonStyle();
        if (auto* W = dynamic_cast<TWinControl*>(C))
            UpdateButtonStyles(W);
    }
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    if (Control == this)
        Control = nullptr;
    FEnterPending = false;
    if (Control != FActiveControl) {
        TWinControl* Old = FActiveControl;
        // Controls that lose the focus and do not hold the new one hear of it,
        // from the old control up; OnExit may refuse by raising, and the focus
        // then stays where it was.
        for (TWinControl* C = Old; C && C != this && !C->ContainsControl(Control); C = C->Parent())
            C->DoExit();
        FActiveControl = Control;
        // Then the new control's containers, from the outermost down, and the control.
        std::vector<TWinControl*> Enter;
        for (TWinControl* C = Control; C && C != this && !(Old && C->ContainsControl(Old)); C = C->Parent())
            Enter.push_back(C);
        for (auto It = Enter.rbegin(); It != Enter.rend(); ++It)
            (*It)->DoEnter();
        UpdateButtonStyles(this);
        ActiveChanged();
    }
    if (FVisible && TakeActivation() && OnActivate)
        OnActivate(this);
    if (FActiveControl)
        if (QWidget* W = Widget(FActiveControl))
            W->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::ActiveChanged() {}

void TCustomForm::Close()
{
    if (Modal()) {
        FModalResult = mrCancel;
        WakeUp();
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction Action = caHide;
    DoClose(Action);
    if (Action == caNone)
        return;
    if (Application->MainForm() == this) {
        Hide();
        Application->Terminate();
    } else if (Action == caHide) {
        Hide();
    } else if (Action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

bool TCustomForm::CloseQuery()
{
    bool CanClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, CanClose);
    return CanClose;
}

void TCustomForm::SetModalResult(int Value)
{
    FModalResult = Value;
    if (Value)
        WakeUp();
}

void TCustomForm::CloseModal()
{
    TCloseAction Action = caNone;
    if (CloseQuery()) {
        Action = caHide;
        DoClose(Action);
    }
    if (Action == caNone)
        FModalResult = 0;
}

namespace {

// The window a modal window (a form, a message box) is opened over: the
// application's active window, else the active form while it shows; none
// when no window of ours shows.
QWidget* WindowOpenedOver()
{
    QWidget* W = QApplication::activeWindow();
    if (!W && Screen->ActiveForm())
        W = Widget(Screen->ActiveForm());
    if (!W || !W->isVisible() || W->isMinimized() || W->windowType() == Qt::Popup || W->windowType() == Qt::ToolTip)
        return nullptr;
    return W;
}

// Gives the keys back to the window a modal window was opened over, when the
// modal one had them as it closed: a window manager that moves the focus
// with the pointer (twm) would leave them nowhere until the pointer moved.
// When no window of the program had them, another program has them (or the
// user left them nowhere): they stay where they are.
void GiveKeysBack(QWidget* Owner, bool HadTheKeys)
{
    if (HadTheKeys && Owner && Owner->isVisible())
        Owner->activateWindow();
}

}  // namespace

int TCustomForm::ShowModal()
{
    if (FVisible || !FEnabled || FModalLevel > 0)
        throw EInvalidOperation("Nie można pokazać okna modalnego: okno jest już widoczne lub zablokowane");
    AfterConstruction();
    vclqt::CancelModeForModal();
    Application->ModalForms.push_back(Name().empty() ? ClassName() : Name());
    QWidget* W = Widget(this);
    const QPointer<QWidget> Owner = WindowOpenedOver();
    W->setWindowModality(Qt::ApplicationModal);
    FModalResult = 0;
    ++FModalLevel;
    ++Application->FModalLevel;
    auto Finish = [&] {
        --FModalLevel;
        --Application->FModalLevel;
        const bool HadTheKeys = QApplication::activeWindow() == W;
        Hide();
        W->setWindowModality(Qt::NonModal);
        GiveKeysBack(Owner, HadTheKeys);
    };
    {
        auto Sprzatanie = ScopeExit([&] { Finish(); });
        Show();
        for (;;) {
            if (FModalResult == 0) {
                if (!Application->ModalAnswers.empty()) {
                    auto Answer = std::move(Application->ModalAnswers.front());
                    Application->ModalAnswers.pop_front();
                    int R = Answer(this);
                    if (FModalResult == 0)
                        FModalResult = R;
                    // A scripted answer that set nothing closes the form as Esc would.
                    if (FModalResult == 0)
                        FModalResult = mrCancel;
                } else if (!EndsByItself && Application->Unanswered("Unanswered modal form " +
                                                                     (Name().empty() ? ClassName() : Name()) +
                                                                     " \"" + Caption() + "\"")) {
                    // Nobody answers: the form closes as cancelled, without asking.
                    FModalResult = mrCancel;
                    break;
                } else {
                    Application->HandleMessage();
                    if (Application->Terminated() && FModalResult == 0)
                        FModalResult = mrCancel;
                }
            }
            if (FModalResult != 0) {
                CloseModal();
                if (FModalResult != 0)
                    break;
            }
        }
    }
    return FModalResult;
}

void TCustomForm::BringToFront()
{
    QWidget* W = Widget(this);
    vclqt::RaiseWindow(W);
    if (FVisible)
        Activated();
}

bool TCustomForm::IsShortCut(WORD Key, TShiftState Shift)
{
    bool Handled = false;
    if (OnShortCut) {
        OnShortCut(Key, Shift, Handled);
        if (Handled)
            return true;
    }
    TShortCut SC = ShortCut(Key, Shift);
    std::vector<TActionList*> Lists = FActionLists;
    for (TActionList* L : Lists)
        if (L->IsShortCut(SC))
            return true;
    return false;
}

void TCustomForm::AddActionList(TActionList* List)
{
    if (std::find(FActionLists.begin(), FActionLists.end(), List) == FActionLists.end()) {
        FActionLists.push_back(List);
        List->FreeNotification(this);
    }
}

void TCustomForm::RemoveActionList(TActionList* List)
{
    FActionLists.erase(std::remove(FActionLists.begin(), FActionLists.end(), List), FActionLists.end());
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FActionLists.erase(std::remove_if(FActionLists.begin(), FActionLists.end(),
                                          [AComponent](TActionList* L) {
                                              return static_cast<TComponent*>(L) == AComponent;
                                          }),
                           FActionLists.end());
}

void TCustomForm::CMDialogKey(TMessage& Message)
{
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (FActiveControl) {
                if (TWinControl* P = FActiveControl->Parent())
                    if (TWinControl* Next = P->FindNextControl(
                            FActiveControl, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false, true))
                        Next->SetFocus();
                Message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TWinControl::CMDialogKey(Message);
}

// ---------------------------------------------------------------- TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() { vclqt::EnsureApplication(); }

bool TApplication::Active() const
{
    vclqt::EnsureApplication();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void TApplication::CancelHint()
{
    QToolTip::hideText();
    // The desktop fades a hint out; a cancelled one goes at once.
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W->inherits("QTipLabel"))
            W->hide();
}

void TApplication::SetTitle(const std::string& Value)
{
    FTitle = Value;
    vclqt::EnsureApplication();
    QCoreApplication::setApplicationName(vclqt::ToQ(Value));
}

std::string TApplication::ExeName() const { return ParamStr(0); }

void TApplication::Run()
{
    vclqt::EnsureApplication();
    FRunning = true;
    // Terminated before it ran (the program found another copy of itself
    // running, say): the windows are not shown, but still ended below.
    if (!FTerminated && FMainForm && ShowMainForm && !FMainForm->Visible()) {
        try {
            FMainForm->Show();
        } catch (const std::exception& E) {
            HandleException(this, E);
        }
    }
    while (!FTerminated)
        HandleMessage();
    FRunning = false;
    // The program ends as the component library ends it: the application's
    // components go, last created first (the main form, created first, goes
    // last), forms with their OnDestroy; then the widgets they left.
    DestroyComponents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::ProcessMessages()
{
    vclqt::EnsureApplication();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage()
{
    vclqt::EnsureApplication();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate()
{
    FTerminated = true;
    // The end of the program ends the loops of what is open too (a menu, a
    // question, a dialog), which would otherwise wait for a person.
    if (QCoreApplication::instance()) {
        while (QWidget* Popup = QApplication::activePopupWidget())
            if (!Popup->close())
                break;
        for (QWidget* W : QApplication::topLevelWidgets())
            if (auto* D = qobject_cast<QDialog*>(W); D && D->isVisible())
                D->reject();
    }
    WakeUp();
}

void TApplication::CatchStopSignals()
{
    vclqt::EnsureApplication();
    const int fd = ::CatchStopSignals();
    // Owned by the Qt application, it goes with it.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
        const std::string signal = TakeStopSignal();
        if (signal.empty())
            return;
        try {
            if (OnStopSignal)
                OnStopSignal(signal);
            else
                Terminate();
        } catch (const std::exception& E) {
            HandleException(this, E);
        }
    });
}

void TApplication::BringToFront()
{
    if (Screen->ActiveForm())
        Screen->ActiveForm()->BringToFront();
    else if (FMainForm)
        FMainForm->BringToFront();
}

void TApplication::Minimize()
{
    if (FMainForm)
        FMainForm->SetWindowState(wsMinimized);
}

void TApplication::Restore()
{
    if (FMainForm)
        FMainForm->SetWindowState(wsNormal);
}

void TApplication::HandleException(TObject* Sender)
{
    Exception E("Nieznany błąd");
    HandleException(Sender, E);
}

void TApplication::HandleException(TObject* Sender, const std::exception& E)
{
    if (dynamic_cast<const EAbort*>(&E))
        return;
    if (OnException)
        OnException(Sender, E);
    else
        ShowException(E);
}

void TApplication::ShowException(const std::exception& E)
{
    const auto* Ex = dynamic_cast<const Exception*>(&E);
    std::string Msg = Ex ? Ex->Message : std::string(E.what());
    if (!Msg.empty() && static_cast<unsigned char>(Msg.back()) > '.')
        Msg += '.';
    // Without a title the box is captioned with the program's name, as on the platform.
    std::string Caption = FTitle;
    if (Caption.empty()) {
        Caption = ExtractFileName(ExeName());
        Caption = Caption.substr(0, Caption.find('.'));
    }
    MessageBox(Msg, Caption, MB_OK | MB_ICONSTOP);
}

namespace {

std::vector<int> ButtonsOf(UINT Flags)
{
    switch (Flags & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

const char* ButtonText(int Id)
{
    switch (Id) {
    case IDCANCEL: return "Anuluj";
    case IDABORT: return "Przerwij";
    case IDRETRY: return "Ponów próbę";
    case IDIGNORE: return "Ignoruj";
    case IDYES: return "Tak";
    case IDNO: return "Nie";
    default: return "OK";
    }
}

}  // namespace

bool TApplication::Unanswered(const std::string& What)
{
    if (!Strict) {
        // An unattended run closes the window unseen; its operator learns of it here.
        if (Unattended) {
            std::fprintf(stderr, "%s\n", Cp1250ToUtf8(What).c_str());
            std::fflush(stderr);
        }
        return Unattended;
    }
    if (OnUnanswered) {
        OnUnanswered(What);
    } else {
        std::fprintf(stderr, "%s\n", Cp1250ToUtf8(What).c_str());
        std::abort();
    }
    return true;
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, UINT Flags)
{
    vclqt::EnsureApplication();
    vclqt::CancelModeForModal();
    TMessageBoxRecord Rec{Text, Caption, Flags, 0};
    std::vector<int> Buttons = ButtonsOf(Flags);
    size_t Default = std::min<size_t>((Flags >> 8) & 3, Buttons.size() - 1);
    if (!MessageBoxAnswers.empty()) {
        Rec.Result = MessageBoxAnswers.front();
        MessageBoxAnswers.pop_front();
    } else if (Unanswered("Unanswered message box \"" + Caption + "\": " + Text)) {
        Rec.Result = Buttons[Default];
    } else {
        // The box belongs to the window it is asked over, which may go while
        // the box is open and take the box with it.
        QPointer<QWidget> Owner = WindowOpenedOver();
        QPointer<QMessageBox> Box = new QMessageBox(Owner);
        Box->setWindowTitle(vclqt::ToQ(Caption));
        Box->setText(vclqt::ToQ(Text));
        switch (Flags & 0xF0) {
        case MB_ICONSTOP: Box->setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: Box->setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: Box->setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: Box->setIcon(QMessageBox::Information); break;
        default: break;
        }
        if (Flags & MB_TOPMOST)
            Box->setWindowFlag(Qt::WindowStaysOnTopHint);
        std::vector<QPushButton*> Q;
        for (int Id : Buttons)
            Q.push_back(Box->addButton(vclqt::ToQ(ButtonText(Id)), QMessageBox::ActionRole));
        Box->setDefaultButton(Q[Default]);
        Box->setEscapeButton(Q.back());
        // Read as a button closes the box: its hiding takes the keys from it
        // before it is gone.
        bool HadTheKeys = false;
        QObject::connect(Box, &QMessageBox::buttonClicked, Box,
                         [&] { HadTheKeys = QApplication::activeWindow() == Box; });
        ++FModalLevel;
        Box->exec();
        --FModalLevel;
        Rec.Result = Buttons.back() == IDCANCEL || Buttons.size() == 1 ? Buttons.back() : Buttons[Default];
        if (Box) {
            for (size_t i = 0; i < Q.size(); ++i)
                if (Box->clickedButton() == Q[i])
                    Rec.Result = Buttons[i];
            delete Box.data();
        }
        GiveKeysBack(Owner, HadTheKeys);
    }
    MessageBoxes.push_back(Rec);
    return Rec.Result;
}

// ---------------------------------------------------------------- TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::WorkAreaRect() const
{
    vclqt::EnsureApplication();
    QScreen* S = QGuiApplication::primaryScreen();
    QRect R = S ? S->availableGeometry() : QRect(0, 0, 800, 600);
    return Bounds(R.x(), R.y(), R.width(), R.height());
}

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

void TScreen::SetCursor(TCursor Value)
{
    vclqt::EnsureApplication();
    if (Value == FCursor)
        return;
    if (FCursor != crDefault)
        QApplication::restoreOverrideCursor();
    FCursor = Value;
    if (Value == crHourGlass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (Value == crAppStart)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else if (Value != crDefault)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

void RunInMainThread(const std::function<void()>& Work)
{
    vclqt::EnsureApplication();
    vclqt::RunOnWindowThread(Work);
}
