#pragma once
// Controls: the visual component base with position, alignment, font and
// colour, mouse and keyboard events; windowed controls with children, tab
// order and focus; the custom-drawn control with its own canvas.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;

// A set of shift keys and mouse buttons.
enum TShiftFlag : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
struct TShiftState {
    unsigned Bits = 0;
    TShiftState() = default;
    TShiftState(unsigned B) : Bits(B) {}
    bool Contains(TShiftFlag F) const { return (Bits & F) != 0; }
    bool Empty() const { return Bits == 0; }
    TShiftState& operator<<(TShiftFlag F) { Bits |= F; return *this; }
    TShiftState& operator>>(TShiftFlag F) { Bits &= ~unsigned(F); return *this; }
    bool operator==(const TShiftState&) const = default;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// The parent's edges a control keeps its distance to when the parent resizes;
// anchored to both opposite edges it stretches.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
struct TAnchors {
    unsigned Bits = akLeft | akTop;
    TAnchors() = default;
    TAnchors(unsigned B) : Bits(B) {}
    bool Contains(TAnchorKind K) const { return (Bits & K) != 0; }
    bool operator==(const TAnchors&) const = default;
};
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;  // a control uses bsNone and bsSingle

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crNo = -18,
                  crAppStart = -19, crHandPoint = -21, crSizeAll = -22;

using TModalResult = int;
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Mouse wheel, context menu and drag and drop. Positions of the wheel events
// are screen coordinates; those of the context menu client coordinates, or
// (-1, -1) when the keyboard asked for the menu.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
constexpr int WHEEL_DELTA = 120;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
// Source is the dragged control, or the object its OnStartDrag handed out.
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TObject*& DragObject)>;
// Target is null when the drag ended without a drop.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// The smallest and largest size a control may take, in pixels; 0 leaves
// that side free. SetBounds keeps to them, and a window the user resizes
// cannot pass them. A minimum above the maximum raises the maximum with it
// (and a maximum below the minimum lowers the minimum).
class TSizeConstraints : public TPersistent {
    HLV_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* AControl) : FControl(AControl) {}
    void Assign(const TPersistent* Source) override;
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    // A negative size raises EInvalidOperation.
    void SetMinWidth(int Value);
    void SetMinHeight(int Value);
    void SetMaxWidth(int Value);
    void SetMaxHeight(int Value);
    // The size the constraints allow for the one asked.
    void Constrain(int& Width, int& Height) const;

private:
    void Change();
    TControl* FControl;
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

class TControl : public TComponent {
    HLV_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
    void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
    void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
    void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    void SetClientWidth(int V);
    void SetClientHeight(int V);
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    void SetConstraints(const TSizeConstraints* Value) { FConstraints->Assign(Value); }
    // The constraints changed: the size is taken through them again.
    virtual void ConstraintsChanged();
    TRect ClientRect() const { return GetClientRect(); }
    virtual TRect GetClientRect() const { return TRect(0, 0, ClientWidth(), ClientHeight()); }
    TPoint ClientToScreen(const TPoint& P) const;
    TPoint ScreenToClient(const TPoint& P) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    // Followed by a control that is not aligned, when its parent resizes.
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    // Caption and Text are one value, as on the platform.
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& Value) { SetText(Value); }
    std::string Text() const { return GetText(); }
    virtual std::string GetText() const { return FText; }
    virtual void SetText(const std::string& Value);

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    std::string Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // Forgotten when the menu is freed.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    // Mouse capture: moves and the release come to this control.
    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    virtual void Invalidate();
    void InvalidateRect(const TRect& R);
    // Paints now.
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    void BringToFront();
    void SendToBack();

    // Delivers a message at once through Dispatch.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Message handling; a descendant handles its messages and passes the rest on.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;

    // ---- mouse wheel: the form's focused control hears the wheel first;
    // what a control leaves unhandled goes on to its parent.
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    // OnMouseWheel, then one OnMouseWheelDown/Up per WHEEL_DELTA turned.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);

    // ---- context menu (WM_CONTEXTMENU after a right-button release, or from
    // the keyboard): OnContextPopup, then PopupMenu, else the parent's turn.
    TContextPopupEvent OnContextPopup;
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);

    // ---- drag and drop between controls of the program.
    TDragMode DragMode = dmManual;
    TCursor DragCursor = crDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    // Starts at once, or once the mouse moved Threshold pixels (-1: 5).
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Drop: the target that accepted the source takes it.
    void EndDrag(bool Drop);
    bool Dragging() const;
    // A target is asked (Accept starts true only when OnDragOver is set).
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoStartDrag(TObject*& DragObject);
    virtual void DoEndDrag(TObject* Target, int X, int Y);

    // ---- cancel mode: CM_CANCELMODE (LParam: the sending control) goes to
    // the active control of every form from here up; a left press sends it.
    void SendCancelMode(TControl* Sender);

    // The Qt widget behind the control; opaque outside platform/vcl.
    void* NativeWidget() const { return FWidget; }
    // The form the control sits on (null without one).
    TCustomForm* ParentForm() const;

    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Font, colour and size changes of the control or its parent.
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void Resize();
    virtual void VisibleChanged();
    // After the control moved to another side, before the parent realigns.
    virtual void AlignChanged() {}
    virtual void EnabledChanged();
    virtual void TextChanged();
    // Whether the control paints itself through a canvas (see TCustomControl).
    virtual bool IsCustomDrawn() const { return false; }
    // A left press and release inside make a click (controls without their
    // own click notification); a double click makes DblClick.
    bool ClickEvents() const { return FClickEvents; }
    bool DblClickEvents() const { return FDblClickEvents; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Installs the widget that shows the control (replacing the earlier one).
    void SetWidget(void* Widget);
    virtual void ApplyGeometry();
    virtual void ApplyVisible();
    void ParentFontChanged();
    void ParentColorChanged();

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors;
    // The bounds the program last gave and its parent's client size then; the
    // anchors move and stretch the control from these.
    TRect FAnchorBounds;
    int FAnchorParentWidth = 0, FAnchorParentHeight = 0;
    bool FAnchoring = false;
    void KeepAnchorBase();
    void FollowAnchors();
    bool FVisible = true;
    bool FEnabled = true;
    std::string FText;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FParentFont = true;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    std::string FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    void* FWidget = nullptr;
    bool FApplyingFont = false;
    // Set while code (not the user) changes the widget: its signals are not events.
    bool FInternalChange = false;
    bool FClickEvents = true;
    bool FDblClickEvents = true;
    int FWheelAccumulator = 0;
    bool FPopup = false;

    friend class TWinControl;
    friend struct TControlAccess;
};

// A control that can hold others, take the focus and see the keyboard.
class TWinControl : public TControl {
    HLV_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(Index); }
    bool ContainsControl(const TControl* C) const;

    int TabOrder() const;
    void SetTabOrder(int Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    // Enabled and visible up to the form, and the form enabled and visible.
    virtual bool CanFocus() const;
    virtual void SetFocus();
    bool Focused() const;
    // The window is made the first time the control shows (or on
    // HandleNeeded): CreateWnd sets up what it holds. RecreateWnd makes it
    // anew, with the windows inside it: DestroyWnd, then CreateWnd again
    // (at once while showing, else when next shown). The handle is issued
    // when the control is made and stays through RecreateWnd, so timers,
    // tray icons and messages already addressed to it still arrive.
    HWND Handle() const { return FHandle; }
    bool HandleAllocated() const { return FWndCreated; }
    void HandleNeeded();
    void RecreateWnd();

    // Windowed children in tab order, containers followed by their contents.
    void GetTabOrderList(std::vector<TWinControl*>& List) const;
    // The next (or previous) control after CurControl that can take the focus.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    // ---- pop-up windows (drop-down lists, calendars, hints): a window of its
    // own above all others, placed in screen coordinates (Left and Top are
    // then screen positions), that never takes activation or the keyboard
    // focus, so that the control which opened it keeps both. The control
    // keeps its parent and owner; it stays a pop-up once made one.
    void ShowPopup(int ScreenX, int ScreenY);
    void HidePopup();
    bool IsPopup() const { return FPopup; }

    // Lays the aligned children out in the client area.
    void Realign();
    // The client area left for aligned children (a group box loses its caption).
    virtual void AdjustClientRect(TRect& Rect) const;
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    // The key-press handling of a character: the form's preview, then KeyPress.
    // True when consumed. (The WM_CHAR message runs it; a descendant may
    // handle WM_CHAR in Dispatch instead.)
    bool DoKeyPress(char& Key);
    // Which of Tab, arrows, Enter and Esc the control keeps for itself.
    virtual unsigned GetDlgCode() const { return DLGC_WANTARROWS; }
    void Dispatch(TMessage& Message) override;
    // The dialog-key message: the base passes it to the children in turn.
    virtual void CMDialogKey(TMessage& Message);
    void Broadcast(TMessage& Message);
    void Resize() override;
    void FontChanged() override;
    void ColorChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;

    // Keyboard entry from the platform: runs shortcuts, dialog keys and the
    // key events in the platform's order. 0: not consumed; 1: taken as a
    // shortcut or dialog key (no character follows); 2: consumed by KeyDown
    // (its character still comes).
    int HandleKeyDown(WORD Key, TShiftState Shift);
    // The character of a key; true when consumed, Key may be changed.
    bool HandleKeyPress(char& Key);
    // An accelerator character (typed with Alt, or on a control that takes
    // no characters): the form's controls may take it. True when one did.
    bool HandleDialogChar(char Key, TShiftState Shift);
    void HandleKeyUp(WORD Key, TShiftState Shift);

protected:
    virtual void CreateWnd() {}
    virtual void DestroyWnd() {}
    void InsertControl(TControl* C);
    void RemoveControl(TControl* C);
    // W (or a control inside it) stops being the active control of the forms
    // from Above up.
    static void ForgetAsActive(const TWinControl* W, TWinControl* Above);
    virtual void AlignControls(TRect Rect);
    // A child moved or changed size by SetBounds.
    virtual void ChildBoundsChanged(TControl*) {}
    // Qt: the widget that holds the children (the control's own by default).
    virtual void* ChildHost() const { return FWidget; }

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    bool FWndCreated = false;
    HWND FHandle;

    friend class TControl;
    friend class TCustomForm;
    friend struct TControlAccess;
};

// A windowed control that paints itself on its canvas in Paint.
class TCustomControl : public TWinControl {
    HLV_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    // Drawing outside Paint lands on the same surface and shows at once.
    TCanvas* Canvas() const { return FCanvas.get(); }
    virtual void Paint();
    TNotifyEvent OnPaint;
    unsigned GetDlgCode() const override { return FDlgCode; }
    void SetDlgCode(unsigned Value) { FDlgCode = Value; }

    // The control's own scroll bars (along the right and bottom edges,
    // taken from the client area while shown).
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    void SetScrollRange(int Bar, int Min, int Max, int Page);
    int ScrollPos(int Bar) const;
    void SetScrollPos(int Bar, int Pos);
    int ClientWidth() const override;
    int ClientHeight() const override;
    // A scroll bar moved: WM_HSCROLL / WM_VSCROLL with the request and position.
    virtual void Scroll(int Bar, int Code, int Pos);

    bool IsCustomDrawn() const override { return true; }
    void Invalidate() override;
    void Repaint() override;

protected:
    void ApplyGeometry() override;
    std::unique_ptr<TCanvas> FCanvas;
    bool FNeedPaint = true;
    TScrollStyle FScrollBars = ssNone;
    unsigned FDlgCode = 0;
    // Only this part is painted next (the rest of the picture was scrolled).
    bool FPartialPaint = false;
    TRect FPartialRect;
    friend struct TControlAccess;
    friend bool ScrollWindow(HWND Wnd, int DX, int DY, const TRect* Rect, const TRect* ClipRect);

public:
    // The look of flat scroll bars (FlatSB.h), once they are on.
    struct TFlatBars;

private:
    std::unique_ptr<TFlatBars> FFlatBars;
    int BarSize(int Bar) const;
    friend struct TFlatBarsAccess;
};

// A control without a window of its own, drawn by itself (labels, bevels).
class TGraphicControl : public TControl {
    HLV_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }
    virtual void Paint();
    bool IsCustomDrawn() const override { return true; }
    void Invalidate() override;
    void Repaint() override;

protected:
    std::unique_ptr<TCanvas> FCanvas;
    bool FNeedPaint = true;
    friend struct TControlAccess;
};

// Whether Ch is the "&" accelerator of Caption (letter case ignored).
bool IsAccel(char Ch, const std::string& Caption);

// The control that holds the mouse capture (null when none).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
TControl* FindControl(HWND Handle);
TCustomForm* GetParentForm(const TControl* Control);
// The windowed control under a screen point (null over no window of ours).
TWinControl* FindVCLWindow(const TPoint& Pos);
// The control under a screen point, windowed or not; disabled ones are passed
// over for their parent unless AllowDisabled.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);

// Raised for operations on a control that its state forbids (focusing a hidden control).
class EInvalidOperation : public Exception {
    HLV_CLASS(EInvalidOperation, Exception)
public:
    using Exception::Exception;
};
