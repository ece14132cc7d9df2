#pragma once
// Forms, the application object with its event loop, and the screen.
//
// Modal forms, message boxes, file dialogs and popup menus go through seams
// of Application: a test (or an unattended run) queues scripted answers and
// reads what was shown, so nothing ever waits for a person.

#include <deque>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TActionList;
class TCommonDialog;
class TPopupMenu;
class TMenuItem;

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = std::function<void(WORD Key, TShiftState Shift, bool& Handled)>;

class TCustomForm : public TWinControl {
    HLV_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Runs OnCreate once; the application's CreateForm and the first Show
    // call it, so a form built in code fires OnCreate after all constructors.
    virtual void AfterConstruction();
    // Runs OnDestroy once, while the whole form still exists. Every delete
    // of a form (delete, Free, Release, the end of its owner or of the
    // application) runs it before the destructors. A form that ends otherwise
    // (on the stack, as a member) must call it in its own destructor; a debug
    // build stops when such a form had an OnDestroy and did not.
    virtual void BeforeDestruction();
    static void operator delete(TCustomForm* Form, std::destroying_delete_t);
    void Free();
    // Frees the form once the current event is over.
    void Release();

    // The form's canvas, in the form's font: for measuring text.
    TCanvas* Canvas();

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    bool KeyPreview = false;

    TWinControl* ActiveControl() const { return FActiveControl; }
    // Moves the focus (with OnExit of the old control and OnEnter of the new).
    void SetActiveControl(TWinControl* Control);
    // The control that keeps the focus inside this form while another form is active.
    bool Active() const;
    bool Modal() const { return FModalLevel > 0; }

    void Show();
    void Hide();
    // Asks OnCloseQuery, then OnClose decides: hide (default), free, minimise or nothing.
    void Close();
    virtual bool CloseQuery();
    // Shows the form and runs until ModalResult is set; returns it.
    virtual int ShowModal();
    // A form that sets its own ModalResult (a progress window waiting for
    // its worker) keeps running modally also when nobody answers it.
    bool EndsByItself = false;
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value);
    void BringToFront();
    bool SetFocusedControl(TWinControl* Control);
    void FocusControl(TWinControl* Control);

    // Shortcut dispatch before the focused control sees a key: OnShortCut,
    // then the form's action lists and popup menus. True when handled.
    virtual bool IsShortCut(WORD Key, TShiftState Shift);
    // The active control changed.
    virtual void ActiveChanged();
    void CMDialogKey(TMessage& Message) override;
    unsigned GetDlgCode() const override { return 0; }
    bool CanFocus() const override;
    // Makes the form the active window; its active control keeps the focus.
    void SetFocus() override;
    void SetVisible(bool Value) override;
    void SetText(const std::string& Value) override;
    void ConstraintsChanged() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TShortCutEvent OnShortCut;

    void AddActionList(TActionList* List);
    void RemoveActionList(TActionList* List);
    // The window becomes the active one (OnActivate when it was not; the
    // form active before hears OnDeactivate), or stops being it.
    void Activated();
    void Deactivated();

protected:
    void ApplyGeometry() override;
    void ApplyVisible() override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    void ApplyWindowFlags();
    void ApplySizeLimits();
    void CloseModal();
    // Makes the form the active one; true when it was not.
    bool TakeActivation();
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    TWinControl* FActiveControl = nullptr;
    int FModalResult = 0;
    int FModalLevel = 0;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FEnterPending = false;
    bool FPlaced = false;
    std::vector<TActionList*> FActionLists;
    std::unique_ptr<TCanvas> FCanvas;
    friend class TApplication;
    friend class TScreen;
    friend class TWinControl;
};

class TForm : public TCustomForm {
    HLV_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// What a message box showed and answered.
struct TMessageBoxRecord {
    std::string Text;
    std::string Caption;
    UINT Flags = 0;
    int Result = 0;
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
    HLV_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize();
    std::string Title() const { return FTitle; }
    void SetTitle(const std::string& Value);
    std::string ExeName() const;
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* F) { FMainForm = F; }
    bool ShowMainForm = true;

    // Creates a form owned by the application; the first becomes the main form.
    template <class T>
    void CreateForm(T*& Reference) {
        Reference = new T(this);
        if (!FMainForm)
            FMainForm = Reference;
        Reference->AfterConstruction();
    }

    // The event loop: runs until Terminate was called or the main form
    // closed, then ends the program's windows: the application's forms go,
    // last created first, each with its OnDestroy.
    void Run();
    // Handles every pending event (timers, posted messages, painting) and returns.
    void ProcessMessages();
    // Waits for one event and handles it.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // The system's requests to stop (SIGTERM, SIGINT, SIGHUP) end the process
    // no more: each reaches OnStopSignal with the signal's name through the
    // event loop, between two events; without a handler it terminates the
    // application.
    void CatchStopSignals();
    std::function<void(const std::string& Signal)> OnStopSignal;
    void BringToFront();
    void Minimize();
    void Restore();

    // An error that escaped an event handler: OnException or the exception box.
    void HandleException(TObject* Sender);
    void HandleException(TObject* Sender, const std::exception& E);
    void ShowException(const std::exception& E);
    TExceptionEvent OnException;
    // The program's windows got or lost the user's attention.
    bool Active() const;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // How long a shown hint stays (ms), read when a hint shows; and taking a
    // shown hint away.
    int HintHidePause = 2500;
    void CancelHint();

    int MessageBox(const std::string& Text, const std::string& Caption, UINT Flags = MB_OK);

    // ---- seams ----
    // Unattended: no window ever waits for a person. On by default under the
    // offscreen platform. Unanswered message boxes then give their default
    // button, unanswered modal forms mrCancel, file dialogs and menus "cancelled".
    bool Unattended = false;
    // Scripted answers, used first to last. A modal answer may drive the form
    // (set fields, click buttons) and returns the modal result to use when
    // the form's own ModalResult is still 0.
    std::deque<std::function<int(TCustomForm* Form)>> ModalAnswers;
    std::deque<int> MessageBoxAnswers;
    std::deque<std::function<bool(TCommonDialog* Dialog)>> DialogAnswers;
    std::deque<std::function<TMenuItem*(TPopupMenu* Menu)>> PopupAnswers;
    // Everything shown through the seams, in order.
    std::vector<TMessageBoxRecord> MessageBoxes;
    std::vector<std::string> ModalForms;  // names (or class names) of the forms run modally
    // Strict (the test suite runs so): a message box, modal form or file
    // dialog that nobody scripted an answer for is a fault of the caller.
    // It is reported to OnUnanswered, naming the window and its text, and the
    // window then takes its unattended default without showing. Without a
    // handler the program stops with the report on stderr.
    bool Strict = false;
    std::function<void(const std::string& What)> OnUnanswered;
    // For the seams: nobody answered the window described by What. True when
    // the window must take its default without showing (unattended or strict).
    bool Unanswered(const std::string& What);
    // Whether the desktop has a tray (the offscreen platform has none); tests may force it.
    int TrayAvailableOverride = -1;  // -1 ask the platform, 0 no, 1 yes (in-memory tray)

    int ModalLevel() const { return FModalLevel; }

private:
    std::string FTitle;
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FRunning = false;
    int FModalLevel = 0;
    friend class TCustomForm;
};

class TScreen : public TComponent {
    HLV_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    int Width() const;
    int Height() const;
    TRect WorkAreaRect() const;
    int PixelsPerInch() const { return 96; }
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const;
    TCursor Cursor() const { return FCursor; }
    // crHourGlass shows the busy cursor over every window until crDefault.
    void SetCursor(TCursor Value);
    int FormCount() const { return int(FForms.size()); }
    TCustomForm* Forms(int Index) const { return FForms.at(Index); }

private:
    TCustomForm* FActiveForm = nullptr;
    TCursor FCursor = crDefault;
    std::vector<TCustomForm*> FForms;
    // Forms in the order they were last active, the latest last: a hidden
    // active form hands the activation back along it.
    std::vector<TCustomForm*> FActivation;
    friend class TCustomForm;
};

// Live for the whole process.
extern TApplication* Application;
extern TScreen* Screen;

// Runs Work on the thread of the windows and waits for it (at once when
// called there), as a worker's window work must. An exception of Work passes
// on to the caller. The window thread runs it from its event loop, or while
// it waits for a worker (SleepHandlingWorkerCalls, Messages.h).
void RunInMainThread(const std::function<void()>& Work);
