#pragma once
// The standard controls: label, edit, memo, buttons, check and radio boxes,
// combo and list boxes, group box.

#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TLabel : public TGraphicControl {
    HLV_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* AOwner);
    // The label sizes itself to its caption unless AutoSize is off.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool V);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout V);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool V);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool V);
    bool ShowAccelChar = true;
    // The control the label's accelerator focuses; forgotten when it is freed.
    class TFocusControl {
    public:
        explicit TFocusControl(TLabel* Label) : FLabel(Label) {}
        TFocusControl(const TFocusControl&) = delete;
        TFocusControl& operator=(const TFocusControl&) = delete;
        TFocusControl& operator=(TWinControl* Control);
        operator TWinControl*() const { return FControl; }
        TWinControl* operator->() const { return FControl; }

    private:
        TLabel* FLabel;
        TWinControl* FControl = nullptr;
        friend class TLabel;
    };
    TFocusControl FocusControl{this};
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void TextChanged() override;
    void FontChanged() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void AdjustBounds();
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FTransparent = false;
};

class TCustomEdit : public TWinControl {
    HLV_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {}
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int V) = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelLength(int V) = 0;
    std::string SelText() const;
    void SetSelText(const std::string& V);
    virtual void SelectAll() = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool V) = 0;
    virtual int MaxLength() const = 0;
    virtual void SetMaxLength(int V) = 0;
    virtual void Clear() { SetText(""); }
    // bsSingle: the sunken frame (default); bsNone: no frame.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle V);
    bool Modified = false;
    TNotifyEvent OnChange;
    virtual void Change();

protected:
    TBorderStyle FBorderStyle = bsSingle;
};

class TEdit : public TCustomEdit {
    HLV_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* AOwner);
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    int SelStart() const override;
    void SetSelStart(int V) override;
    int SelLength() const override;
    void SetSelLength(int V) override;
    void SelectAll() override;
    bool ReadOnly() const override;
    void SetReadOnly(bool V) override;
    // 0: no limit.
    int MaxLength() const override;
    void SetMaxLength(int V) override;
    // 0: shown as typed; otherwise every character shows as this one.
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char V);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase V) { FCharCase = V; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    // Entering the edit (but not by a click) selects its whole text.
    bool AutoSelect = true;
    void DoEnter() override;
    void KeyPress(char& Key) override;
    unsigned GetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    char FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
    TAlignment FAlignment = taLeftJustify;
};

class TMemo : public TCustomEdit {
    HLV_CLASS(TMemo, TCustomEdit)
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    // The lines as shown; changes show at once.
    TStrings* Lines() const { return FLines.get(); }
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    int SelStart() const override;
    void SetSelStart(int V) override;
    int SelLength() const override;
    void SetSelLength(int V) override;
    void SelectAll() override;
    bool ReadOnly() const override;
    void SetReadOnly(bool V) override;
    int MaxLength() const override { return FMaxLength; }
    void SetMaxLength(int V) override { FMaxLength = V; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle V);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool V);
    // Enter starts a new line (otherwise it goes to the dialog: default button).
    bool WantReturns = true;
    bool WantTabs = false;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    // The caret's line and column.
    TPoint CaretPos() const;
    // Adds a line at the end without rewriting the text (a log pane).
    void AppendLine(const std::string& Line);
    unsigned GetDlgCode() const override;
    void KeyPress(char& Key) override;

private:
    std::unique_ptr<TStrings> FLines;
    friend struct TMemoAccess;
    int FMaxLength = 0;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    TAlignment FAlignment = taLeftJustify;
};

class TButtonControl : public TWinControl {
    HLV_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}
};

enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1, odDisabled = 4, odFocus = 16, odDefault = 32,
    odComboBoxEdit = 0x1000  // the item shown in a combo box's own face
};
using TOwnerDrawState = unsigned;

// Owner-drawn list and combo box items. The control's Canvas holds its font
// and brush, in the highlight colours for a selected item; Rect is in the
// control's client coordinates.
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

class TButton : public TButtonControl {
    HLV_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* AOwner);
    // Owner-drawn buttons paint themselves in DrawItem (pressed: odSelected).
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool V);
    virtual void DrawItem(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State);
    // The button becomes or stops being the one Enter clicks (the default
    // button while no other button has the focus, or the focused button).
    virtual void SetButtonStyle(bool ADefault);
    bool IsActiveDefault() const;
    // Calls SetButtonStyle when the button's default state changed.
    void UpdateButtonStyle();
    // Enter clicks the default button, Esc the cancel button, anywhere on the form.
    bool Default() const { return FDefault; }
    void SetDefault(bool V);
    bool Cancel = false;
    // Clicking sets the form's ModalResult (which ends a modal run).
    int ModalResult = mrNone;
    void Click() override;
    void SetText(const std::string& Value) override;
    void Dispatch(TMessage& Message) override;
    unsigned GetDlgCode() const override;

private:
    bool FDefault = false;
    bool FOwnerDraw = false;
    bool FActiveDefault = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TButtonControl {
    HLV_CLASS(TCheckBox, TButtonControl)
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const { return FState == cbChecked; }
    // Fires OnClick when the state changes, also when set from code.
    void SetChecked(bool V) { SetState(V ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState V);
    bool AllowGrayed = false;
    TAlignment Alignment = taRightJustify;
    void SetText(const std::string& Value) override;
    // The user's click: unchecked -> checked -> (grayed) -> unchecked.
    void Toggle();
    void Dispatch(TMessage& Message) override;

private:
    TCheckBoxState FState = cbUnchecked;
};

class TRadioButton : public TButtonControl {
    HLV_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* AOwner);
    bool Checked() const { return FChecked; }
    // Checking one unchecks its siblings; OnClick fires when it becomes checked.
    void SetChecked(bool V);
    TAlignment Alignment = taRightJustify;
    void SetText(const std::string& Value) override;
    void Dispatch(TMessage& Message) override;

private:
    bool FChecked = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomListControl : public TWinControl {
    HLV_CLASS(TCustomListControl, TWinControl)
public:
    explicit TCustomListControl(TComponent* AOwner) : TWinControl(AOwner) {}
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int V) = 0;
};

class TComboBox : public TCustomListControl {
    HLV_CLASS(TComboBox, TCustomListControl)
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TStrings* Items() const { return FItems.get(); }
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle V);
    int ItemIndex() const override;
    // From code: no OnChange or OnClick.
    void SetItemIndex(int V) override;
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    bool DroppedDown() const;
    void SetDroppedDown(bool V);
    // How many items the open list shows before it scrolls.
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int V);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int V);
    bool Sorted() const;
    void SetSorted(bool V);
    void Clear();
    // The user's choice of an item (as a click in the list does).
    void SelectItem(int Index);
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    unsigned GetDlgCode() const override;

    // csOwnerDrawFixed and csOwnerDrawVariable: a fixed list whose items, and
    // the chosen one in the face (odComboBoxEdit), DrawItem paints; every item
    // is ItemHeight high, or as OnMeasureItem says for the variable style.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int V);
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    TCanvas* Canvas() const;
    // The default: the brush fills Rect, the text goes at Rect.Left + 2, Rect.Top.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int& Height);
    // The width the list opens with (CB_SETDROPPEDWIDTH), never narrower than
    // the box; 0: as wide as the box.
    int DroppedWidth() const { return FDroppedWidth; }
    void SetDroppedWidth(int V);

private:
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<TCanvas> FItemCanvas;
    int FItemHeight = 16;
    int FDroppedWidth = 0;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    bool FSorted = false;
    friend struct TComboAccess;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TListBox : public TCustomListControl {
    HLV_CLASS(TListBox, TCustomListControl)
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;
    TStrings* Items() const { return FItems.get(); }
    int ItemIndex() const override;
    void SetItemIndex(int V) override;
    int Count() const { return FItems->Count(); }
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool V);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool V);
    int SelCount() const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool V);
    int TopIndex() const;
    void SetTopIndex(int V);
    void Clear() { FItems->Clear(); }
    // lbStandard: every row is as high as the font's text, and ItemHeight
    // tells that height; the owner-drawn styles use the ItemHeight set, every
    // item that high or as OnMeasureItem says with lbOwnerDrawVariable, and
    // paint items in DrawItem.
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle V);
    int ItemHeight() const;
    void SetItemHeight(int V);
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    TCanvas* Canvas() const;
    // The default: the brush fills Rect, the text goes at Rect.Left + 2, Rect.Top.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int& Height);
    // An item's place in client coordinates (empty when out of range).
    TRect ItemRect(int Index) const;
    // The item under a client point; -1 off the items when Existing, else
    // the count (the place after the last item).
    int ItemAtPos(const TPoint& Pos, bool Existing) const;
    void FontChanged() override;
    // The user's click on an item.
    void SelectItem(int Index);
    unsigned GetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<TCanvas> FItemCanvas;
    int FItemHeight = 13;
    TListBoxStyle FStyle = lbStandard;
    bool FMultiSelect = false;
    bool FSorted = false;
};

class TGroupBox : public TWinControl {
    HLV_CLASS(TGroupBox, TWinControl)
public:
    explicit TGroupBox(TComponent* AOwner);
    void SetText(const std::string& Value) override;
    void AdjustClientRect(TRect& Rect) const override;
    unsigned GetDlgCode() const override { return 0; }
};
