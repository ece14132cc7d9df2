/*
 * Implements the standard controls (label, edit, memo, buttons, check and radio boxes, combo and
 * list boxes, group box) on Qt widgets. Each windowed control's constructor creates its Qt peer,
 * sets default size and colour, and connects Qt signals to lambdas. These run the control's events
 * through Guard unless FInternalChange is set. Code-driven changes set that flag with TInternal,
 * so the widget's own signals are not taken as user events; the code then calls Change or Click
 * itself once. Item lists are TStrings adapters that read and write the widget directly.
 * Owner-drawn items go through a delegate that paints on the control's TCanvas and copies it to
 * the Qt painter.
 */
#include "platform/vcl/StdCtrls.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QRadioButton>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/private/QtPeer.h"

using vclqt::FromQ;
using vclqt::Guard;
using vclqt::ScaleOf;
using vclqt::ShowCanvas;
using vclqt::SizeCanvas;
using vclqt::ToQ;

template <class T>
static T* W(const TControl* C)
{
    // Casts the control's native widget to the Qt type; T must match the peer class the
    // constructor created, since static_cast checks nothing.
    return static_cast<T*>(static_cast<QWidget*>(C->NativeWidget()));
}

// Runs a code change of the widget with its signals taken as no user event.
struct TInternal {
    bool& Flag;
    bool Old;
    // The old flag value is saved and restored on exit, so a nested TInternal leaves the outer
    // scope's true in place.
    explicit TInternal(bool& F) : Flag(F), Old(F) { Flag = true; }
    ~TInternal() { Flag = Old; }
};

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 65;
    FHeight = 13;
    ApplyGeometry();
}

TLabel::TFocusControl& TLabel::TFocusControl::operator=(TWinControl* Control)
{
    // The free notification moves from the old control to the new one, so Notification can clear
    // the pointer when that control is destroyed; assigning the same control does nothing.
    if (Control != FControl) {
        if (FControl)
            FControl->RemoveFreeNotification(FLabel);
        FControl = Control;
        if (Control)
            Control->FreeNotification(FLabel);
    }
    return *this;
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Clearing the raw pointer stops later CM_DIALOGCHAR handling from touching a destroyed
    // control.
    if (Operation == opRemove && FocusControl.FControl && AComponent == FocusControl.FControl)
        FocusControl.FControl = nullptr;
}

void TLabel::Dispatch(TMessage& Message)
{
    // An accelerator of the label's own text moves focus to FocusControl and marks the message
    // handled with 1; anything else goes to the base class.
    if (Message.Msg == CM_DIALOGCHAR && FocusControl && FEnabled && ShowAccelChar &&
        IsAccel(char(Message.WParam), FText) && FocusControl->CanFocus()) {
        FocusControl->SetFocus();
        Message.Result = 1;
        return;
    }
    TGraphicControl::Dispatch(Message);
}

void TLabel::SetAutoSize(bool V)
{
    // AdjustBounds does nothing when AutoSize is off, so switching it off keeps the current size.
    FAutoSize = V;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment V)
{
    FAlignment = V;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout V)
{
    FLayout = V;
    Invalidate();
}

void TLabel::SetWordWrap(bool V)
{
    FWordWrap = V;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool V)
{
    FTransparent = V;
    Invalidate();
}

void TLabel::TextChanged()
{
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    // Text is measured on a temporary canvas holding the label's font.
    TCanvas C;
    C.SetFont(FFont.get());
    // With word wrap the width stays and only the height is computed. Without it the rect starts 0
    // wide, so DT_CALCRECT returns the text's own width.
    TRect R(0, 0, FWordWrap ? FWidth : 0, 0);
    // Empty text is measured as a space, so an empty label keeps the height of one line.
    std::string T = FText.empty() ? std::string(" ") : FText;
    DrawText(&C, T, R, DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0) | (ShowAccelChar ? 0 : DT_NOPREFIX));
    int NewW = FWordWrap ? FWidth : R.Width();
    int NewLeft = FLeft;
    // The aligned edge stays put. A right-justified label at Left 10, width 100, whose text now
    // measures 60, moves to Left 50, keeping its right edge at 110; a centered one moves to Left
    // 30.
    if (FAlignment == taRightJustify)
        NewLeft = FLeft + FWidth - NewW;
    else if (FAlignment == taCenter)
        NewLeft = FLeft + (FWidth - NewW) / 2;
    SetBounds(NewLeft, FTop, NewW, R.Height());
}

void TLabel::Paint()
{
    TCanvas* C = Canvas();
    // A transparent label fills with its parent's colour, so it blends with the parent.
    if (FTransparent && FParent)
        C->Brush()->SetColor(FParent->Color());
    C->FillRect(ClientRect());
    // After the fill the brush is cleared, so the text draws without its own background box.
    C->Brush()->SetStyle(bsClear);
    C->SetFont(FFont.get());
    if (!FEnabled)
        C->Font()->SetColor(clGrayText);
    unsigned Flags = (FWordWrap ? DT_WORDBREAK : 0) | (ShowAccelChar ? 0 : DT_NOPREFIX) | DT_EXPANDTABS;
    Flags |= FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
    TRect R = ClientRect();
    // For tlCenter and tlBottom the text height is measured first and the top moved down. With a
    // client height of 40 and text 13 high, center adds 13 and bottom adds 27.
    if (FLayout != tlTop) {
        TRect Calc = R;
        DrawText(C, FText, Calc, Flags | DT_CALCRECT);
        int Off = FLayout == tlCenter ? (R.Height() - Calc.Height()) / 2 : R.Height() - Calc.Height();
        R.Top += Off;
    }
    DrawText(C, FText, R, Flags);
}

// ---------------------------------------------------------------- TCustomEdit

std::string TCustomEdit::SelText() const
{
    std::string T = GetText();
    // The start is clamped into the text, so a start beyond the end gives an empty string.
    int S = std::clamp(SelStart(), 0, int(T.size()));
    return T.substr(size_t(S), size_t(std::max(0, SelLength())));
}

void TCustomEdit::SetSelText(const std::string& V)
{
    std::string T = GetText();
    int S = std::clamp(SelStart(), 0, int(T.size()));
    // The length is clamped to the text left. With "abcdef", SelStart 2 and SelLength 10, L is 4
    // and "cdef" is replaced.
    int L = std::clamp(SelLength(), 0, int(T.size()) - S);
    // The text is rebuilt through SetText, so Change fires once; the caret then lands after the
    // inserted text (inserting "XY" at 2 puts it at 4).
    SetText(T.substr(0, size_t(S)) + V + T.substr(size_t(S + L)));
    SetSelStart(S + int(V.size()));
}

void TCustomEdit::SetBorderStyle(TBorderStyle V)
{
    FBorderStyle = V;
    QWidget* Wd = static_cast<QWidget*>(FWidget);
    // A QLineEdit toggles its frame, and a QFrame-derived widget such as the memo's changes frame
    // shape; any other widget only stores the field.
    if (auto* E = qobject_cast<QLineEdit*>(Wd))
        E->setFrame(V != bsNone);
    else if (auto* F = qobject_cast<QFrame*>(Wd))
        F->setFrameShape(V == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TCustomEdit::Change()
{
    // Modified is set on every change, code-driven SetText included.
    Modified = true;
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FClickEvents = false;
    auto* E = new vclqt::TPeer<QLineEdit>(this);
    SetWidget(E);
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FWidth = 121;
    FHeight = 21;
    ApplyGeometry();
    ColorChanged();
    // textChanged fires for typing and for setText alike; the flag filters the second, since
    // SetText calls Change itself, so each change is reported once.
    QObject::connect(E, &QLineEdit::textChanged, [this](const QString&) {
        if (!FInternalChange)
            Guard([this] { Change(); });
    });
}

std::string TEdit::GetText() const { return FromQ(W<QLineEdit>(this)->text()); }

void TEdit::SetText(const std::string& Value)
{
    QLineEdit* E = W<QLineEdit>(this);
    QString Q = ToQ(Value);
    // Same text returns early, with no Change.
    if (E->text() == Q)
        return;
    {
        TInternal I(FInternalChange);
        E->setText(Q);
    }
    Change();
}

int TEdit::SelStart() const
{
    QLineEdit* E = W<QLineEdit>(this);
    // With a selection this is the selection's start; without one it is the caret.
    return E->hasSelectedText() ? E->selectionStart() : E->cursorPosition();
}

void TEdit::SetSelStart(int V) { W<QLineEdit>(this)->setCursorPosition(std::max(0, V)); }

int TEdit::SelLength() const { return int(W<QLineEdit>(this)->selectedText().size()); }

void TEdit::SetSelLength(int V)
{
    QLineEdit* E = W<QLineEdit>(this);
    int S = SelStart();
    // The selection always starts at the current SelStart; a length of 0 or less just puts the
    // caret there.
    if (V <= 0)
        E->setCursorPosition(S);
    else
        E->setSelection(S, V);
}

void TEdit::SelectAll() { W<QLineEdit>(this)->selectAll(); }
bool TEdit::ReadOnly() const { return W<QLineEdit>(this)->isReadOnly(); }
void TEdit::SetReadOnly(bool V) { W<QLineEdit>(this)->setReadOnly(V); }

int TEdit::MaxLength() const
{
    int M = W<QLineEdit>(this)->maxLength();
    // 32767 is read as no limit and reported as 0, mirroring SetMaxLength, which maps 0 or
    // negative to 32767.
    return M >= 32767 ? 0 : M;
}

void TEdit::SetMaxLength(int V) { W<QLineEdit>(this)->setMaxLength(V > 0 ? V : 32767); }

void TEdit::SetPasswordChar(char V)
{
    FPasswordChar = V;
    // Only zero versus nonzero reaches the widget: it echoes Qt's own password glyph, whatever
    // char is stored.
    W<QLineEdit>(this)->setEchoMode(V ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetAlignment(TAlignment V)
{
    FAlignment = V;
    W<QLineEdit>(this)->setAlignment(V == taRightJustify ? Qt::AlignRight
                                     : V == taCenter   ? Qt::AlignHCenter
                                                       : Qt::AlignLeft);
}

void TEdit::DoEnter()
{
    // A click places the caret where it goes down instead.
    if (AutoSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        SelectAll();
    TCustomEdit::DoEnter();
}

void TEdit::KeyPress(char& Key)
{
    TCustomEdit::KeyPress(Key);
    // Case is changed after the base KeyPress, which may zero Key; a zeroed Key is left alone.
    if (Key && FCharCase == ecUpperCase)
        Key = AnsiUpperCase(std::string(1, Key))[0];
    else if (Key && FCharCase == ecLowerCase)
        Key = AnsiLowerCase(std::string(1, Key))[0];
}

// ---------------------------------------------------------------- TMemo

struct TMemoAccess {
    // Lets the unnamed-namespace TMemoStrings reach TMemo's FInternalChange.
    static bool& Flag(TMemo* M);
};

namespace {

// The memo's lines, read from and written to the widget's document, with
// the platform's rules: a final line break starts no line of its own; Insert
// adds the text and a line break (so Add to an empty memo gives "x" CR LF);
// Delete of the last line keeps the line break before it.
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TMemo* M) : Memo(M) {}
    TMemo* Memo;

    QPlainTextEdit* Edit() const { return W<QPlainTextEdit>(Memo); }
    QTextDocument* Doc() const { return Edit()->document(); }
    int Count() const override
    {
        // A QTextDocument has at least one block, and a block's length counts its separator. A
        // last block of length ≤ 1 is empty and not a line, so "a\nb\n" has 3 blocks and 2 lines,
        // and an empty memo has 0.
        int N = Doc()->blockCount();
        if (Doc()->lastBlock().length() <= 1)
            --N;
        return std::max(0, N);
    }
    std::string Get(int Index) const override
    {
        Check(Index);
        return FromQ(Doc()->findBlockByNumber(Index).text());
    }
    void Put(int Index, const std::string& S) override
    {
        Check(Index);
        // The cursor selects from the block's start to its end without the break, so Put replaces
        // the text and keeps the line break.
        QTextCursor C(Doc()->findBlockByNumber(Index));
        C.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        Replace(C, Plain(S));
    }
    void Insert(int Index, const std::string& S) override
    {
        if (Index < 0 || Index > Count())
            Error("Indeks listy poza zakresem (%d)", Index);
        QString Q = Plain(S);
        QTextCursor C(Doc());
        // Inserting before an existing block puts the text and a '\n' at that block's start. With
        // lines "a","b", Insert(1,"x") gives "a\nx\nb".
        if (Index < Doc()->blockCount()) {
            C.setPosition(Doc()->findBlockByNumber(Index).position());
            Q += '\n';
        } else {
            QTextBlock Prev = Doc()->findBlockByNumber(Index - 1);
            if (!Prev.isValid() || Prev.length() <= 1)
                return;
            // Past the last block, the text goes after the end of the previous block's text behind
            // a new '\n': "a\nb" with Insert(2,"c") becomes "a\nb\nc".
            C.setPosition(Prev.position() + Prev.length() - 1);
            Q.prepend('\n');
        }
        Replace(C, Q);
    }
    void Delete(int Index) override
    {
        Check(Index);
        QTextBlock B = Doc()->findBlockByNumber(Index);
        QTextBlock Next = B.next();
        QTextCursor C(Doc());
        C.setPosition(B.position());
        // A line is removed with its trailing break up to the next block. For the last block just
        // its text goes, leaving an empty final block that Count ignores: "a\nb" with Delete(1)
        // becomes "a\n".
        C.setPosition(Next.isValid() ? Next.position() : B.position() + B.length() - 1, QTextCursor::KeepAnchor);
        Replace(C, QString());
    }
    // Clear goes through SetText, so it reports one Change, or none on an already empty memo.
    void Clear() override { Memo->SetText(""); }

private:
    void Check(int Index) const
    {
        if (Index < 0 || Index >= Count())
            Error("Indeks listy poza zakresem (%d)", Index);
    }
    static QString Plain(const std::string& S)
    {
        QString Q = ToQ(S);
        // CR LF and a lone CR both become '\n', the break the document uses.
        Q.replace("\r\n", "\n");
        Q.replace('\r', '\n');
        return Q;
    }
    // Replaces the selection; the caret follows, as on the platform.
    void Replace(QTextCursor& C, const QString& Text)
    {
        {
            // The edit is flagged internal so the widget's textChanged is dropped; Replace then
            // calls Change exactly once.
            TInternal I(TMemoAccess::Flag(Memo));
            C.insertText(Text);
            // Setting the cursor back moves the caret to the end of the inserted text.
            Edit()->setTextCursor(C);
        }
        Memo->Change();
    }
};

}  // namespace

bool& TMemoAccess::Flag(TMemo* M) { return M->FInternalChange; }

void TMemo::AppendLine(const std::string& Line)
{
    QPlainTextEdit* E = W<QPlainTextEdit>(this);
    {
        TInternal I(FInternalChange);
        // appendPlainText adds Line as a new paragraph after the existing text.
        E->appendPlainText(ToQ(Line));
    }
    Change();
}

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FClickEvents = false;
    auto* E = new vclqt::TPeer<QPlainTextEdit>(this);
    SetWidget(E);
    // Tab keystrokes go to the text rather than moving focus; GetDlgCode and KeyPress decide
    // whether a tab is kept.
    E->setTabChangesFocus(false);
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FWidth = 185;
    FHeight = 89;
    ApplyGeometry();
    ColorChanged();
    // The lines adapter reads the widget, so it is made after SetWidget; SetScrollBars also sets
    // the wrap mode from FWordWrap.
    FLines = std::make_unique<TMemoStrings>(this);
    SetScrollBars(ssNone);
    QObject::connect(E, &QPlainTextEdit::textChanged, [this] {
        if (!FInternalChange)
            Guard([this] { Change(); });
    });
}

TMemo::~TMemo() = default;

std::string TMemo::GetText() const
{
    QString T = W<QPlainTextEdit>(this)->toPlainText();
    // Breaks come back as CR LF: "a\nb" reads as "a\r\nb", 4 characters; SetText turns them back.
    T.replace('\n', "\r\n");
    return FromQ(T);
}

void TMemo::SetText(const std::string& Value)
{
    QString Q = ToQ(Value);
    Q.replace("\r\n", "\n");
    Q.replace('\r', '\n');
    QPlainTextEdit* E = W<QPlainTextEdit>(this);
    // The comparison is made after normalising breaks, so setting the same text with CR LF changes
    // nothing.
    if (E->toPlainText() == Q)
        return;
    {
        TInternal I(FInternalChange);
        E->setPlainText(Q);
    }
    Change();
}

// Positions count a line break as two characters, as the platform's do.
static int ToCrLf(const QString& Plain, int Pos)
{
    // One is added per '\n' before Pos: in "ab\ncd", plain position 4 maps to 5.
    return Pos + int(Plain.left(Pos).count('\n'));
}

static int FromCrLf(const QString& Plain, int Pos)
{
    int Q = 0;
    // Plain characters are walked, each '\n' counting 2, until P reaches Pos. In "ab\ncd", Pos 5
    // maps to 4, and Pos 3 (between CR and LF) maps to 3, just after the break.
    for (int P = 0; Q < Plain.size() && P < Pos; ++Q)
        P += Plain[Q] == '\n' ? 2 : 1;
    return Q;
}

int TMemo::SelStart() const
{
    QPlainTextEdit* E = W<QPlainTextEdit>(this);
    return ToCrLf(E->toPlainText(), E->textCursor().selectionStart());
}

void TMemo::SetSelStart(int V)
{
    QPlainTextEdit* E = W<QPlainTextEdit>(this);
    QTextCursor C = E->textCursor();
    C.setPosition(FromCrLf(E->toPlainText(), std::max(0, V)));
    E->setTextCursor(C);
}

int TMemo::SelLength() const
{
    QPlainTextEdit* E = W<QPlainTextEdit>(this);
    QTextCursor C = E->textCursor();
    QString P = E->toPlainText();
    // Both ends are converted, so a selected line break counts as 2.
    return ToCrLf(P, C.selectionEnd()) - ToCrLf(P, C.selectionStart());
}

void TMemo::SetSelLength(int V)
{
    QPlainTextEdit* E = W<QPlainTextEdit>(this);
    QString P = E->toPlainText();
    QTextCursor C = E->textCursor();
    int S = C.selectionStart();
    C.setPosition(S);
    // The anchor stays at the selection start, and the end moves V CR LF units further, converted
    // back to a plain position.
    C.setPosition(FromCrLf(P, ToCrLf(P, S) + std::max(0, V)), QTextCursor::KeepAnchor);
    E->setTextCursor(C);
}

void TMemo::SelectAll() { W<QPlainTextEdit>(this)->selectAll(); }
bool TMemo::ReadOnly() const { return W<QPlainTextEdit>(this)->isReadOnly(); }
void TMemo::SetReadOnly(bool V) { W<QPlainTextEdit>(this)->setReadOnly(V); }

void TMemo::SetScrollBars(TScrollStyle V)
{
    FScrollBars = V;
    QPlainTextEdit* E = W<QPlainTextEdit>(this);
    bool H = V == ssHorizontal || V == ssBoth, Vt = V == ssVertical || V == ssBoth;
    // Each bar is forced on or off with no as-needed state, so ssNone hides both.
    E->setHorizontalScrollBarPolicy(H ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    E->setVerticalScrollBarPolicy(Vt ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar means long lines are not wrapped.
    E->setLineWrapMode(FWordWrap && !H ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetAlignment(TAlignment V)
{
    FAlignment = V;
    QTextDocument* D = W<QPlainTextEdit>(this)->document();
    QTextOption O = D->defaultTextOption();
    // Alignment is set on the document's default option, so it applies to every paragraph.
    O.setAlignment(V == taRightJustify ? Qt::AlignRight : V == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    D->setDefaultTextOption(O);
}

void TMemo::SetWordWrap(bool V)
{
    FWordWrap = V;
    // Word wrap is applied through SetScrollBars, since the wrap mode depends on the horizontal
    // bar too.
    SetScrollBars(FScrollBars);
}

TPoint TMemo::CaretPos() const
{
    QTextCursor C = W<QPlainTextEdit>(this)->textCursor();
    // X is the column within the line and Y the line number, both 0-based and counted in plain
    // characters.
    return {C.positionInBlock(), C.blockNumber()};
}

unsigned TMemo::GetDlgCode() const
{
    unsigned Code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // WantReturns asks for all keys so Enter reaches the memo rather than a default button;
    // WantTabs asks only for Tab.
    if (WantReturns)
        Code |= DLGC_WANTALLKEYS;
    if (WantTabs)
        Code |= DLGC_WANTTAB;
    return Code;
}

void TMemo::KeyPress(char& Key)
{
    TCustomEdit::KeyPress(Key);
    // Enter and Tab are dropped unless the memo wants them.
    if ((Key == '\r' && !WantReturns) || (Key == '\t' && !WantTabs))
        Key = 0;
    // The limit is checked against the CR LF text length; backspace, and typing over a selection,
    // still pass at the limit.
    if (Key && FMaxLength > 0 && Key != '\b' && SelLength() == 0 && int(GetText().size()) >= FMaxLength)
        Key = 0;
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FClickEvents = false;
    auto* B = new vclqt::TPeer<QPushButton>(this);
    SetWidget(B);
    // Qt's auto-default is off, so focus alone never makes a button default; SetDefault and
    // IsActiveDefault manage that.
    B->setAutoDefault(false);
    FTabStop = true;
    FWidth = 75;
    FHeight = 25;
    ApplyGeometry();
    // clicked fires for mouse and keyboard presses; Click runs inside Guard.
    QObject::connect(B, &QPushButton::clicked, [this] {
        if (!FInternalChange)
            Guard([this] { Click(); });
    });
}

void TButton::SetDefault(bool V)
{
    FDefault = V;
    W<QPushButton>(this)->setDefault(V);
    UpdateButtonStyle();
}

void TButton::UpdateButtonStyle()
{
    bool Active = IsActiveDefault();
    // SetButtonStyle is called only when the active-default state flips.
    if (Active != FActiveDefault) {
        FActiveDefault = Active;
        SetButtonStyle(Active);
    }
}

bool TButton::IsActiveDefault() const
{
    TCustomForm* F = GetParentForm(this);
    TWinControl* Act = F ? F->ActiveControl() : nullptr;
    // A focused button is active and every other button is not; with no button focused, the one
    // with Default set is. With OK as default and focus on Cancel, Cancel is active and OK is not.
    return dynamic_cast<TButton*>(Act) ? Act == this : FDefault;
}

// The flag is ignored; the button only repaints.
void TButton::SetButtonStyle(bool) { Invalidate(); }

void TButton::SetOwnerDraw(bool V)
{
    FOwnerDraw = V;
    Invalidate();
}

void TButton::DrawItem(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State)
{
    TRect R = Rect;
    DrawFrameControl(Canvas, R, DFC_BUTTON, DFCS_BUTTONPUSH | ((State & odSelected) ? DFCS_PUSHED : 0));
    Canvas->Brush()->SetStyle(bsClear);
    if (State & odDisabled)
        Canvas->Font()->SetColor(clGrayText);
    DrawText(Canvas, FText, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

namespace vclqt {
// Paints an owner-drawn button through its canvas; false for a native one.
bool PaintOwnerDrawnButton(TControl* C, QWidget* Wd)
{
    // Reached from the peer's painting; false leaves a non-TButton or a native button to Qt.
    auto* B = dynamic_cast<TButton*>(C);
    if (!B || !B->OwnerDraw())
        return false;
    auto* Q = static_cast<QPushButton*>(Wd);
    TCanvas Canvas;
    TCanvas* Cv = &Canvas;
    // An off-screen canvas the widget's size, at its pixel ratio, is filled with the button
    // colour. DrawItem then paints on it and the result is copied to the widget.
    SizeCanvas(Cv->Impl(), Wd->width(), Wd->height(), ScaleOf(Wd));
    Cv->Brush()->SetColor(B->Color());
    Cv->FillRect(Bounds(0, 0, Wd->width(), Wd->height()));
    Cv->SetFont(B->Font());
    TOwnerDrawState State = 0;
    if (Q->isDown())
        State |= odSelected;
    if (!B->Enabled())
        State |= odDisabled;
    if (B->Focused())
        State |= odFocus;
    if (B->IsActiveDefault())
        State |= odDefault;
    // Guard wraps DrawItem, and the canvas is still copied afterwards.
    Guard([&] { B->DrawItem(Cv, Bounds(0, 0, Wd->width(), Wd->height()), State); });
    QPainter P(Wd);
    ShowCanvas(P, Cv->Impl(), Wd->rect());
    return true;
}
}  // namespace vclqt

void TButton::SetText(const std::string& Value)
{
    FText = Value;
    W<QPushButton>(this)->setText(ToQ(Value));
}

void TButton::Click()
{
    // The button's ModalResult goes to the parent form before the base Click runs OnClick.
    if (TCustomForm* F = GetParentForm(this))
        F->SetModalResult(ModalResult);
    TButtonControl::Click();
}

// A button wants no keys, so arrows and Tab stay with dialog navigation.
unsigned TButton::GetDlgCode() const { return 0; }

void TButton::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DIALOGCHAR) {
        // A matching accelerator clicks the button. Matched or not, CM_DIALOGCHAR never reaches
        // the base class.
        if (IsAccel(char(Message.WParam), FText) && CanFocus()) {
            Click();
            Message.Result = 1;
        }
        return;
    }
    if (Message.Msg == CM_DIALOGKEY) {
        TCustomForm* F = GetParentForm(this);
        TWinControl* Act = F ? F->ActiveControl() : nullptr;
        // The default button acts unless another button has the focus.
        bool Active = dynamic_cast<TButton*>(Act) ? Act == this : FDefault;
        // GetKeyState is negative while a key is down; Shift, Ctrl and Alt must all be up.
        bool NoShift = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
        // Enter clicks the active default button and Esc clicks a Cancel button, both with no
        // modifier and only when the button can take focus; anything else goes to the base class.
        if (((Message.WParam == VK_RETURN && Active) || (Message.WParam == VK_ESCAPE && Cancel)) && NoShift &&
            CanFocus()) {
            Click();
            Message.Result = 1;
            return;
        }
    }
    TButtonControl::Dispatch(Message);
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    FClickEvents = false;
    auto* B = new vclqt::TPeer<QCheckBox>(this);
    SetWidget(B);
    FTabStop = true;
    FWidth = 97;
    FHeight = 17;
    ApplyGeometry();
    QObject::connect(B, &QCheckBox::clicked, [this, B] {
        if (FInternalChange)
            return;
        // Qt has moved the box already; the state follows the platform's cycle.
        Guard([this, B] {
            {
                TInternal I(FInternalChange);
                // Qt has already advanced its own state, so the widget is put back to FState
                // first; Toggle then applies the platform's cycle and fires Click.
                B->setCheckState(FState == cbChecked ? Qt::Checked
                                 : FState == cbGrayed ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
            }
            Toggle();
        });
    });
}

void TCheckBox::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DIALOGCHAR) {
        if (IsAccel(char(Message.WParam), FText) && CanFocus()) {
            SetFocus();
            Toggle();
            Message.Result = 1;
        }
        return;
    }
    TButtonControl::Dispatch(Message);
}

void TCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    // The cycle is unchecked → checked → grayed (when AllowGrayed) or unchecked; grayed goes back
    // to unchecked.
    case cbChecked: SetState(AllowGrayed ? cbGrayed : cbUnchecked); break;
    default: SetState(cbUnchecked); break;
    }
}

void TCheckBox::SetState(TCheckBoxState V)
{
    // An unchanged state fires no Click.
    if (V == FState)
        return;
    FState = V;
    QCheckBox* B = W<QCheckBox>(this);
    {
        TInternal I(FInternalChange);
        // Tristate is on when graying is allowed or asked for, so cbGrayed set by code shows even
        // without AllowGrayed.
        B->setTristate(AllowGrayed || V == cbGrayed);
        B->setCheckState(V == cbChecked ? Qt::Checked : V == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    // Click fires for state set by code as well as for user toggles.
    Click();
}

void TCheckBox::SetText(const std::string& Value)
{
    FText = Value;
    W<QCheckBox>(this)->setText(ToQ(Value));
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    FClickEvents = false;
    auto* B = new vclqt::TPeer<QRadioButton>(this);
    SetWidget(B);
    // Qt exclusivity is off; SetChecked unchecks the siblings itself.
    B->setAutoExclusive(false);
    FWidth = 113;
    FHeight = 17;
    ApplyGeometry();
    QObject::connect(B, &QRadioButton::clicked, [this, B] {
        if (FInternalChange)
            return;
        Guard([this, B] {
            {
                TInternal I(FInternalChange);
                // The widget is put back to FChecked. SetChecked(true) then does the work, so
                // clicking an already checked button fires no Click.
                B->setChecked(FChecked);
            }
            SetChecked(true);
        });
    });
}

void TRadioButton::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DIALOGCHAR) {
        if (IsAccel(char(Message.WParam), FText) && CanFocus()) {
            SetFocus();
            SetChecked(true);
            Message.Result = 1;
        }
        return;
    }
    TButtonControl::Dispatch(Message);
}

void TRadioButton::SetChecked(bool V)
{
    if (V == FChecked)
        return;
    FChecked = V;
    // Only a checked radio button is a tab stop, so Tab enters the group at its checked button.
    FTabStop = V;
    {
        TInternal I(FInternalChange);
        W<QRadioButton>(this)->setChecked(V);
    }
    if (V) {
        // Every other TRadioButton with the same parent is unchecked; unchecking fires no Click.
        if (FParent)
            for (int i = 0; i < FParent->ControlCount(); ++i)
                if (auto* R = dynamic_cast<TRadioButton*>(FParent->Controls(i)); R && R != this)
                    R->SetChecked(false);
        Click();
    }
}

void TRadioButton::SetText(const std::string& Value)
{
    FText = Value;
    W<QRadioButton>(this)->setText(ToQ(Value));
}

// ---------------------------------------------------------------- item lists

namespace {

// Strings of a combo or list box, kept in the widget; each item carries its object.
template <class Host>
class TItemStrings : public TStrings {
public:
    explicit TItemStrings(Host* H) : Owner(H) {}
    Host* Owner;
    // Points at the owning control's FSorted; null means unsorted.
    bool* Sorted = nullptr;
    // Called after Put, Delete, Clear and each insertion.
    std::function<void()> Changed;

    int Count() const override { return Owner->count(); }
    std::string Get(int I) const override
    {
        Check(I);
        return FromQ(ItemText(I));
    }
    void Put(int I, const std::string& S) override
    {
        Check(I);
        SetItemText(I, ToQ(S));
        Notify();
    }
    TObject* GetObject(int I) const override
    {
        Check(I);
        // The object is kept as an integer in the item's data; new items hold 0, so GetObject
        // gives null until PutObject.
        return reinterpret_cast<TObject*>(ItemData(I));
    }
    void PutObject(int I, TObject* O) override
    {
        Check(I);
        SetItemData(I, reinterpret_cast<quintptr>(O));
    }
    int Add(const std::string& S) override
    {
        int I = Count();
        // A sorted Add scans past every item that compares ≤ 0, so a new item goes after its
        // equals. With "a","c", adding "b" lands at 1 and adding "c" at 2. Insert ignores Sorted.
        if (Sorted && *Sorted) {
            I = 0;
            while (I < Count() && AnsiCompareText(Get(I), S) <= 0)
                ++I;
        }
        InsertAt(I, S);
        return I;
    }
    void Insert(int I, const std::string& S) override
    {
        if (I < 0 || I > Count())
            Error("Indeks listy poza zakresem (%d)", I);
        InsertAt(I, S);
    }
    void Delete(int I) override
    {
        Check(I);
        Remove(I);
        Notify();
    }
    void Clear() override
    {
        ClearAll();
        Notify();
    }

private:
    void Check(int I) const
    {
        if (I < 0 || I >= Count())
            Error("Indeks listy poza zakresem (%d)", I);
    }
    void Notify()
    {
        if (Changed)
            Changed();
    }
    void InsertAt(int I, const std::string& S);
    QString ItemText(int I) const;
    void SetItemText(int I, const QString& S);
    quintptr ItemData(int I) const;
    void SetItemData(int I, quintptr D);
    void Remove(int I);
    void ClearAll();
};

// The combo box's drop-down, reported as the platform's drop-down and close-up.
class TComboWidget : public QComboBox {
public:
    // OnShow runs before the popup opens and OnHide after it closes.
    std::function<void()> OnShow, OnHide;
    // Paints the face's chosen item in the given rectangle; false: Qt paints.
    std::function<bool(QPainter& P, const QRect& R)> OnPaintFace;
    void paintEvent(QPaintEvent* E) override
    {
        if (!OnPaintFace) {
            QComboBox::paintEvent(E);
            return;
        }
        QStyleOptionComboBox Opt;
        initStyleOption(&Opt);
        QStylePainter P(this);
        P.drawComplexControl(QStyle::CC_ComboBox, Opt);
        QRect Field = style()->subControlRect(QStyle::CC_ComboBox, &Opt, QStyle::SC_ComboBoxEditField, this);
        bool Drawn = OnPaintFace(P, Field);
        // A fixed list shows its chosen item in the face; an editable box's
        // line edit shows the text itself.
        setProperty("hlvFaceText", Drawn || isEditable() ? QString() : Opt.currentText);
        if (!Drawn)
            P.drawControl(QStyle::CE_ComboBoxLabel, Opt);
    }
    // 0 means the popup is as wide as the box.
    int DroppedWidth = 0;
    void showPopup() override
    {
        if (OnShow)
            OnShow();
        QComboBox::showPopup();
        // The list is as wide as the box (or as asked), not as its widest item.
        QWidget* Popup = view()->window();
        if (Popup != window())
            Popup->resize(std::max(width(), DroppedWidth), Popup->height());
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (OnHide)
            OnHide();
    }
};

template <>
void TItemStrings<QComboBox>::InsertAt(int I, const std::string& S)
{
    // Whether no item was chosen, and the edit text, are saved before inserting so both can be
    // restored after.
    bool Empty = Owner->currentIndex() < 0;
    QString Edit = Owner->isEditable() ? Owner->currentText() : QString();
    // Signals are blocked so the insertion emits no index or text change.
    Owner->blockSignals(true);
    Owner->insertItem(I, ToQ(S), QVariant::fromValue<quintptr>(0));
    // Adding items never selects one, as on the platform.
    if (Empty) {
        Owner->setCurrentIndex(-1);
        if (Owner->isEditable())
            Owner->setEditText(Edit);
    }
    Owner->blockSignals(false);
    Notify();
}
template <>
QString TItemStrings<QComboBox>::ItemText(int I) const { return Owner->itemText(I); }
template <>
void TItemStrings<QComboBox>::SetItemText(int I, const QString& S) { Owner->setItemText(I, S); }
template <>
quintptr TItemStrings<QComboBox>::ItemData(int I) const { return Owner->itemData(I).value<quintptr>(); }
template <>
void TItemStrings<QComboBox>::SetItemData(int I, quintptr D) { Owner->setItemData(I, QVariant::fromValue(D)); }
template <>
void TItemStrings<QComboBox>::Remove(int I)
{
    Owner->blockSignals(true);
    Owner->removeItem(I);
    Owner->blockSignals(false);
}
template <>
void TItemStrings<QComboBox>::ClearAll()
{
    Owner->blockSignals(true);
    // The edit text is saved before clearing and put back, so clearing the items keeps typed text.
    QString Edit = Owner->isEditable() ? Owner->currentText() : QString();
    Owner->clear();
    if (Owner->isEditable())
        Owner->setEditText(Edit);
    Owner->blockSignals(false);
}

template <>
void TItemStrings<QListWidget>::InsertAt(int I, const std::string& S)
{
    Owner->blockSignals(true);
    auto* Item = new QListWidgetItem(ToQ(S));
    // Each new item's data starts at 0, so GetObject returns null until PutObject.
    Item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(0));
    Owner->insertItem(I, Item);
    Owner->blockSignals(false);
    Notify();
}
template <>
QString TItemStrings<QListWidget>::ItemText(int I) const { return Owner->item(I)->text(); }
template <>
void TItemStrings<QListWidget>::SetItemText(int I, const QString& S) { Owner->item(I)->setText(S); }
template <>
quintptr TItemStrings<QListWidget>::ItemData(int I) const
{
    return Owner->item(I)->data(Qt::UserRole).value<quintptr>();
}
template <>
void TItemStrings<QListWidget>::SetItemData(int I, quintptr D)
{
    Owner->item(I)->setData(Qt::UserRole, QVariant::fromValue(D));
}
template <>
void TItemStrings<QListWidget>::Remove(int I)
{
    Owner->blockSignals(true);
    // takeItem detaches the item and delete frees it.
    delete Owner->takeItem(I);
    Owner->blockSignals(false);
}
template <>
void TItemStrings<QListWidget>::ClearAll()
{
    Owner->blockSignals(true);
    Owner->clear();
    Owner->blockSignals(false);
}

}  // namespace

// ---------------------------------------------------------------- owner-drawn items

namespace {

// Draws a list's items through the owning control's DrawItem and sizes them
// by its ItemHeight and MeasureItem.
class TItemDelegate : public QStyledItemDelegate {
public:
    // OwnerDrawn chooses between Qt's painting and Draw; Height gives each row's height; Draw
    // paints an owner-drawn row.
    std::function<bool()> OwnerDrawn;
    std::function<int(int Row)> Height;
    std::function<void(QPainter& P, int Row, const QRect& R, TOwnerDrawState S)> Draw;

    void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override
    {
        if (!OwnerDrawn()) {
            QStyledItemDelegate::paint(P, O, I);
            return;
        }
        // Qt's selected, focus and enabled states become TOwnerDrawState flags.
        TOwnerDrawState S = 0;
        if (O.state & QStyle::State_Selected)
            S |= odSelected;
        if (O.state & QStyle::State_HasFocus)
            S |= odFocus;
        if (!(O.state & QStyle::State_Enabled))
            S |= odDisabled;
        Draw(*P, I.row(), O.rect, S);
    }
    QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override
    {
        QSize Size = QStyledItemDelegate::sizeHint(O, I);
        // Qt's width is kept, and the height comes from Height, at least 1.
        Size.setHeight(std::max(1, Height(I.row())));
        return Size;
    }
};

template <class Control>
void PaintItem(Control* C, int Row, const QRect& R, TOwnerDrawState S, QPainter& P)
{
    // The item is drawn where it lies in the control, on a canvas as large,
    // at the pixel ratio of the screen it shows on.
    TCanvas* Cv = C->Canvas();
    TCanvasImpl* I = Cv->Impl();
    QRect Had = I->Bounds();
    // The canvas only grows: it covers its previous size and the item's bottom-right. QRect's
    // right() and bottom() are inclusive, hence the +1.
    SizeCanvas(I, std::max(Had.width(), R.right() + 1), std::max(Had.height(), R.bottom() + 1), ScaleOf(P.device()));
    // Converted to a TRect with exclusive right and bottom.
    TRect Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
    Cv->Font()->Assign(C->Font());
    Cv->Pen()->SetColor(clBlack);
    Cv->Pen()->SetMode(pmCopy);
    Cv->Brush()->SetStyle(bsSolid);
    Cv->Brush()->SetColor(C->Color());
    // Highlight colours are set before DrawItem; Row -1, the combo face with nothing chosen, is
    // never highlighted.
    if ((S & odSelected) && Row >= 0) {
        Cv->Brush()->SetColor(clHighlight);
        Cv->Font()->SetColor(clHighlightText);
    }
    Cv->SetClipRect(Rect);
    Guard([&] {
        // Rows outside the items are just filled. The focus rect is drawn afterwards, except on
        // the combo face.
        if (Row >= 0 && Row < C->Items()->Count())
            C->DrawItem(Row, Rect, S);
        else
            Cv->FillRect(Rect);
        if ((S & odFocus) && !(S & odComboBoxEdit))
            Cv->DrawFocusRect(Rect);
    });
    Cv->ResetClip();
    // Copies the item's part of the canvas onto Qt's painter.
    ShowCanvas(P, I, R);
}

// The canvas of a list's items: a surface from the start, so text can be
// measured before any item is drawn.
TCanvas* ItemCanvas(std::unique_ptr<TCanvas>& Canvas)
{
    if (!Canvas) {
        Canvas = std::make_unique<TCanvas>();
        // A 1×1 surface at scale 1 lets text be measured before any item is drawn.
        SizeCanvas(Canvas->Impl(), 1, 1, 1);
    }
    return Canvas.get();
}

// A list box counts as owner-drawn in any style but lbStandard; a combo box only in its two
// owner-draw styles.
bool IsOwnerDrawn(const TListBox* L) { return L->Style() != lbStandard; }
bool IsOwnerDrawn(const TComboBox* C) { return C->Style() == csOwnerDrawFixed || C->Style() == csOwnerDrawVariable; }
bool IsVariable(const TListBox* L) { return L->Style() == lbOwnerDrawVariable; }
bool IsVariable(const TComboBox* C) { return C->Style() == csOwnerDrawVariable; }

template <class Control>
void InstallItemDrawing(Control* C, QAbstractItemView* View)
{
    auto* D = new TItemDelegate;
    // Parented to the view, so Qt frees the delegate with it.
    D->setParent(View);
    // The widget outlives its control a little (it goes later), and a layout
    // it had pending, such as the one its last palette change asks for, may
    // still run: the control is asked nothing once it is gone.
    QWidget* Own = vclqt::WidgetOf(C);
    D->OwnerDrawn = [C, Own] { return vclqt::Alive(Own) && IsOwnerDrawn(C); };
    D->Height = [C, Own](int Row) {
        if (!vclqt::Alive(Own))
            return 1;
        // ItemHeight is the base; in a variable style MeasureItem may change it for each row.
        int H = C->ItemHeight();
        if (IsVariable(C))
            Guard([&] { C->MeasureItem(Row, H); });
        return H;
    };
    D->Draw = [C, Own](QPainter& P, int Row, const QRect& R, TOwnerDrawState S) {
        if (vclqt::Alive(Own))
            PaintItem(C, Row, R, S, P);
    };
    View->setItemDelegate(D);
}

// Item heights or drawing changed: the view lays its items out again.
void RelayItems(QAbstractItemView* View)
{
    if (auto* L = dynamic_cast<QListView*>(View))
        L->setUniformItemSizes(false);
    if (View->model() && View->model()->rowCount() > 0 && View->itemDelegate())
        emit View->itemDelegate()->sizeHintChanged(View->model()->index(0, 0));
    View->setProperty("hlvRelayPending", true);
    View->viewport()->update();
}

// The view lays its items out before the next paint; a question about their
// places before then has them laid out at once.
void LayOutNow(QAbstractItemView* View)
{
    // A pending layout runs once, then the flag is cleared.
    if (View->property("hlvRelayPending").toBool()) {
        View->setProperty("hlvRelayPending", false);
        View->doItemsLayout();
    }
}

}  // namespace

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    FClickEvents = false;
    auto* C = new vclqt::TPeer<TComboWidget>(this);
    SetWidget(C);
    // The box starts editable; SetStyle below sets the final mode.
    C->setEditable(true);
    C->setInsertPolicy(QComboBox::NoInsert);
    C->setMaxVisibleItems(FDropDownCount);
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FWidth = 145;
    FHeight = 21;
    ApplyGeometry();
    ColorChanged();
    auto Items = std::make_unique<TItemStrings<QComboBox>>(C);
    // The adapter reads FSorted through a pointer, so a later SetSorted affects Add.
    Items->Sorted = &FSorted;
    FItems = std::move(Items);
    QObject::connect(C, qOverload<int>(&QComboBox::activated), [this](int) {
        if (!FInternalChange)
            Guard([this] {
                // activated comes from a user choice only; Click fires, then OnSelect or, without
                // one, OnChange.
                Click();
                if (OnSelect)
                    OnSelect(this);
                else if (OnChange)
                    OnChange(this);
            });
    });
    // Called after the items exist; the editable style connects the line edit's OnChange.
    SetStyle(csDropDown);
    C->OnShow = [this] {
        if (OnDropDown)
            Guard([this] { OnDropDown(this); });
    };
    C->OnHide = [this] {
        if (OnCloseUp)
            Guard([this] { OnCloseUp(this); });
    };
    InstallItemDrawing(this, C->view());
    C->OnPaintFace = [this](QPainter& P, const QRect& R) {
        if (FStyle != csOwnerDrawFixed && FStyle != csOwnerDrawVariable)
            return false;
        QComboBox* Box = W<QComboBox>(this);
        // The face is flagged odComboBoxEdit, selected and focused while the box has focus.
        // ItemIndex may be -1, which only fills the face.
        TOwnerDrawState S = odComboBoxEdit | (Box->hasFocus() ? odSelected | odFocus : 0);
        if (!Box->isEnabled())
            S |= odDisabled;
        PaintItem(this, ItemIndex(), R, S, P);
        return true;
    };
}

TComboBox::~TComboBox()
{
    auto* C = static_cast<TComboWidget*>(static_cast<QWidget*>(FWidget));
    // Clearing the popup callbacks stops a popup that closes after the control is gone from
    // calling into it.
    C->OnShow = nullptr;
    C->OnHide = nullptr;
}

void TComboBox::SetStyle(TComboBoxStyle V)
{
    FStyle = V;
    QComboBox* C = W<QComboBox>(this);
    RelayItems(C->view());
    C->update();
    // csDropDown and csSimple are editable; the other styles are fixed lists.
    bool Editable = V == csDropDown || V == csSimple;
    if (C->isEditable() != Editable) {
        TInternal I(FInternalChange);
        C->setEditable(Editable);
    }
    if (Editable && C->lineEdit()) {
        QLineEdit* E = C->lineEdit();
        // A MaxLength of 0 or less is stored as 32767, as in TEdit.
        E->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        // Typing reports OnChange once: a line edit that kept its connection
        // through a style change is not connected again.
        if (!E->property("hlvOnChange").toBool()) {
            E->setProperty("hlvOnChange", true);
            QObject::connect(E, &QLineEdit::textEdited, [this](const QString&) {
                if (!FInternalChange && OnChange)
                    Guard([this] { OnChange(this); });
            });
        }
    }
}

void TComboBox::SetDropDownCount(int V)
{
    FDropDownCount = std::max(1, V);
    W<QComboBox>(this)->setMaxVisibleItems(FDropDownCount);
}

int TComboBox::ItemIndex() const
{
    QComboBox* C = W<QComboBox>(this);
    int I = C->currentIndex();
    // Text typed over the chosen item leaves no item chosen.
    if (I >= 0 && C->isEditable() && C->currentText() != C->itemText(I))
        return -1;
    return I;
}

void TComboBox::SetItemIndex(int V)
{
    QComboBox* C = W<QComboBox>(this);
    TInternal I(FInternalChange);
    C->blockSignals(true);
    // An out-of-range index chooses nothing, and an editable box also clears its text; signals are
    // blocked so no events fire.
    C->setCurrentIndex(V >= 0 && V < C->count() ? V : -1);
    if (V < 0 && C->isEditable())
        C->setEditText("");
    C->blockSignals(false);
}

std::string TComboBox::GetText() const { return FromQ(W<QComboBox>(this)->currentText()); }

void TComboBox::SetText(const std::string& Value)
{
    QComboBox* C = W<QComboBox>(this);
    TInternal I(FInternalChange);
    C->blockSignals(true);
    if (C->isEditable()) {
        int Idx = FItems->IndexOf(Value);
        // An IndexOf hit moves the current item only when the text matches exactly; the edit text
        // is set either way. A fixed list chooses IndexOf's result, -1 when absent.
        if (Idx >= 0 && FItems->Get(Idx) == Value)
            C->setCurrentIndex(Idx);
        C->setEditText(ToQ(Value));
    } else {
        C->setCurrentIndex(FItems->IndexOf(Value));
    }
    C->blockSignals(false);
}

bool TComboBox::DroppedDown() const
{
    QComboBox* C = W<QComboBox>(this);
    // The box counts as dropped down while its popup view is visible.
    return C->view() && C->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool V)
{
    QComboBox* C = W<QComboBox>(this);
    if (V == DroppedDown())
        return;
    if (V)
        C->showPopup();
    else
        C->hidePopup();
}

void TComboBox::SetMaxLength(int V)
{
    FMaxLength = V;
    if (QLineEdit* E = W<QComboBox>(this)->lineEdit())
        E->setMaxLength(V > 0 ? V : 32767);
}

bool TComboBox::Sorted() const { return FSorted; }

void TComboBox::SetSorted(bool V)
{
    FSorted = V;
    if (V) {
        TInternal I(FInternalChange);
        // The model is sorted once when Sorted turns on; turning it off keeps the current order.
        W<QComboBox>(this)->model()->sort(0);
    }
}

void TComboBox::Clear()
{
    FItems->Clear();
    // Empties the items, then the choice and any edit text.
    SetItemIndex(-1);
}

void TComboBox::SelectItem(int Index)
{
    // The item is set silently, then Click and OnSelect or OnChange fire as for a user choice.
    SetItemIndex(Index);
    Click();
    if (OnSelect)
        OnSelect(this);
    else if (OnChange)
        OnChange(this);
}

unsigned TComboBox::GetDlgCode() const
{
    // With the list open, Enter and Esc belong to the list.
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
}

// ---------------------------------------------------------------- TListBox

TListBox::TListBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    FClickEvents = false;
    FDblClickEvents = false;
    auto* L = new vclqt::TPeer<QListWidget>(this);
    SetWidget(L);
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FWidth = 121;
    FHeight = 97;
    ApplyGeometry();
    ColorChanged();
    auto Items = std::make_unique<TItemStrings<QListWidget>>(L);
    Items->Sorted = &FSorted;
    FItems = std::move(Items);
    // User selection changes fire Click; those made in a TInternal scope do not.
    QObject::connect(L, &QListWidget::itemSelectionChanged, [this] {
        if (!FInternalChange)
            Guard([this] { Click(); });
    });
    QObject::connect(L, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
        // Double clicks on an item fire DblClick without the internal-change check.
        Guard([this] { DblClick(); });
    });
    InstallItemDrawing(this, L);
    vclqt::ForwardViewportMouse(L->viewport());
}

TListBox::~TListBox() = default;

int TListBox::ItemHeight() const
{
    // Standard style uses the font's line height; owner-drawn styles use FItemHeight.
    if (FStyle != lbStandard)
        return FItemHeight;
    return QFontMetrics(vclqt::ToQFont(*FFont)).height();
}

void TListBox::FontChanged()
{
    TCustomListControl::FontChanged();
    // A new font changes standard item heights, so the items are laid out again.
    RelayItems(W<QListWidget>(this));
}

int TListBox::ItemIndex() const { return W<QListWidget>(this)->currentRow(); }

void TListBox::SetItemIndex(int V)
{
    QListWidget* L = W<QListWidget>(this);
    TInternal I(FInternalChange);
    if (V < 0 || V >= L->count()) {
        L->setCurrentRow(-1);
        L->clearSelection();
    } else {
        // Multi-select moves the current item and adds it to the selection; single select replaces
        // the selection.
        L->setCurrentRow(V, FMultiSelect ? QItemSelectionModel::Current | QItemSelectionModel::Select
                                         : QItemSelectionModel::ClearAndSelect);
    }
}

void TListBox::SetMultiSelect(bool V)
{
    FMultiSelect = V;
    W<QListWidget>(this)->setSelectionMode(V ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int Index) const
{
    QListWidget* L = W<QListWidget>(this);
    if (Index < 0 || Index >= L->count())
        throw EListError("Indeks listy poza zakresem (" + std::to_string(Index) + ")");
    return L->item(Index)->isSelected();
}

void TListBox::SetSelected(int Index, bool V)
{
    QListWidget* L = W<QListWidget>(this);
    if (Index < 0 || Index >= L->count())
        throw EListError("Indeks listy poza zakresem (" + std::to_string(Index) + ")");
    TInternal I(FInternalChange);
    // In single select the current row moves first, so the one selection follows it.
    if (!FMultiSelect && V)
        L->setCurrentRow(Index);
    L->item(Index)->setSelected(V);
}

int TListBox::SelCount() const
{
    // SelCount is -1 when multi-select is off.
    return FMultiSelect ? int(W<QListWidget>(this)->selectedItems().size()) : -1;
}

void TListBox::SetSorted(bool V)
{
    FSorted = V;
    if (V) {
        TInternal I(FInternalChange);
        W<QListWidget>(this)->sortItems();
    }
}

int TListBox::TopIndex() const
{
    QListWidget* L = W<QListWidget>(this);
    // The item at viewport point (2,2) is the top one; an empty list gives 0.
    QListWidgetItem* It = L->itemAt(2, 2);
    return It ? L->row(It) : 0;
}

void TListBox::SetTopIndex(int V)
{
    QListWidget* L = W<QListWidget>(this);
    // Out-of-range indexes are ignored.
    if (V >= 0 && V < L->count())
        L->scrollToItem(L->item(V), QAbstractItemView::PositionAtTop);
}

void TListBox::SelectItem(int Index)
{
    SetItemIndex(Index);
    Click();
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetWidget(new vclqt::TPeer<QGroupBox>(this));
    FWidth = 185;
    FHeight = 105;
    ApplyGeometry();
}

void TGroupBox::SetText(const std::string& Value)
{
    FText = Value;
    W<QGroupBox>(this)->setTitle(ToQ(Value));
}

void TGroupBox::AdjustClientRect(TRect& R) const
{
    TCanvas C;
    C.SetFont(FFont.get());
    // The client area starts one text line down, below the title, then shrinks by one pixel on
    // each side.
    R.Top += C.TextHeight("0");
    InflateRect(R, -1, -1);
}

// ---------------------------------------------------------------- owner-drawn list and combo boxes

void TListBox::SetItemHeight(int V)
{
    // Heights of 0 or less, or the current one, are ignored; a new height lays the items out
    // again.
    if (V > 0 && V != FItemHeight) {
        FItemHeight = V;
        RelayItems(W<QListWidget>(this));
    }
}

void TListBox::SetStyle(TListBoxStyle V)
{
    if (V != FStyle) {
        FStyle = V;
        RelayItems(W<QListWidget>(this));
    }
}

TCanvas* TListBox::Canvas() const { return ItemCanvas(const_cast<TListBox*>(this)->FItemCanvas); }

void TListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    // Without a handler the item is filled and its text written 2 pixels in.
    Canvas()->FillRect(Rect);
    if (Index < FItems->Count())
        Canvas()->TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TListBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

TRect TListBox::ItemRect(int Index) const
{
    QListWidget* L = W<QListWidget>(this);
    // Pending layout runs first so the rect reflects current heights; out-of-range indexes give an
    // empty rect.
    LayOutNow(L);
    if (Index < 0 || Index >= L->count())
        return TRect();
    QRect R = L->visualItemRect(L->item(Index));
    return TRect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
}

int TListBox::ItemAtPos(const TPoint& Pos, bool Existing) const
{
    QListWidget* L = W<QListWidget>(this);
    LayOutNow(L);
    if (QListWidgetItem* It = L->itemAt(QPoint(Pos.X, Pos.Y)))
        return L->row(It);
    // A point on no item gives -1 with Existing, else Count, the index just past the end.
    return Existing ? -1 : L->count();
}

void TComboBox::SetItemHeight(int V)
{
    if (V > 0 && V != FItemHeight) {
        FItemHeight = V;
        RelayItems(W<QComboBox>(this)->view());
    }
}

TCanvas* TComboBox::Canvas() const { return ItemCanvas(const_cast<TComboBox*>(this)->FItemCanvas); }

void TComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    Canvas()->FillRect(Rect);
    // Index -1, the combo face with nothing chosen, is filled without text.
    if (Index >= 0 && Index < FItems->Count())
        Canvas()->TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TComboBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

void TComboBox::SetDroppedWidth(int V)
{
    FDroppedWidth = std::max(0, V);
    // The width is also passed to the widget, which reads it in showPopup.
    static_cast<TComboWidget*>(W<QComboBox>(this))->DroppedWidth = FDroppedWidth;
}
