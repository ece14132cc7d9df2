/*
 * Drives the Qt widgets behind controls as a user would, with synthesized key, mouse, wheel,
 * tooltip and resize events sent synchronously, and reads back what is shown: pictures, hints,
 * popups, combo faces and visible memo lines. Key sends map virtual keys and characters to Qt key
 * codes and text through one punctuation table, and clear vclqt::CurrentShift when done. Mouse
 * events go through Mouse, which hands them to an inner viewport or scroll bar. Every grab of a
 * form also runs the cut-text check, a walk over the visible controls that reports each text
 * needing more pixels than it has, to the reporter installed with CheckTextsOnShow.
 */
#include "platform/vcl/VclTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QPixmap>
#include <QtGui/QResizeEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <utility>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"
#include "platform/vcl/private/QtPeer.h"

namespace {

// Key 0 means no main-row key types the character, so its press carries only the text.
struct TQtKeyOfChar {
    int Key;
    bool Shift;
};

// The main row's punctuation keys: the character unshifted and shifted (US layout).
struct TOemKey {
    WORD Key;
    char Plain;
    char Shifted;
};
// Read in both directions: KeyText maps a key to its character, KeyOfChar maps a character back to
// its key.
const TOemKey OemKeys[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},   {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},   {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};
// Indexed by digit: Shift with '2' gives ShiftedDigits[2], which is '@'.
const char ShiftedDigits[] = ")!@#$%^&*(";

// Alt gives no text. Ctrl with a letter gives its control character, so Ctrl+C gives 'C' - 'A' + 1
// = 3. Ctrl with any other key gives none.
QString KeyText(WORD Key, TShiftState Shift)
{
    if (Shift.Contains(ssAlt))
        return {};
    if (Key >= 'A' && Key <= 'Z') {
        if (Shift.Contains(ssCtrl))
            return QString(QChar(char16_t(Key - 'A' + 1)));
        // Without Shift the letter comes out lower case: 'A' plus ('a' - 'A') is 'a'.
        return QString(QChar(char16_t(Shift.Contains(ssShift) ? Key : Key - 'A' + 'a')));
    }
    if (Shift.Contains(ssCtrl))
        return {};
    if (Key >= '0' && Key <= '9')
        return QString(QChar(char16_t(Shift.Contains(ssShift) ? ShiftedDigits[Key - '0'] : Key)));
    // Keypad digits ignore Shift.
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return QString(QChar(char16_t('0' + (Key - VK_NUMPAD0))));
    for (const TOemKey& K : OemKeys)
        if (K.Key == Key)
            return QString(QChar(char16_t(Shift.Contains(ssShift) ? K.Shifted : K.Plain)));
    switch (Key) {
    case VK_RETURN: return "\r";
    case VK_ESCAPE: return "\x1b";
    case VK_TAB: return "\t";
    case VK_BACK: return "\b";
    case VK_SPACE: return " ";
    case VK_MULTIPLY: return "*";
    case VK_ADD: return "+";
    case VK_SUBTRACT: return "-";
    case VK_DIVIDE: return "/";
    // The unsigned char cast keeps a separator byte above 127 from turning into a negative code.
    case VK_DECIMAL: return QString(QChar(char16_t(static_cast<unsigned char>(FormatSettings.DecimalSeparator))));
    default: return {};
    }
}

// The key that types Ch on the main row, with Shift when it needs it.
TQtKeyOfChar KeyOfChar(char Ch)
{
    // Qt's key codes for upper-case letters, digits and ASCII punctuation equal their character
    // codes, so those return the character itself; lower case maps onto Key_A..Key_Z.
    unsigned char U = static_cast<unsigned char>(Ch);
    if (U >= 'a' && U <= 'z')
        return {Qt::Key_A + (U - 'a'), false};
    if (U >= 'A' && U <= 'Z')
        return {int(U), true};
    if (U >= '0' && U <= '9')
        return {int(U), false};
    if (U == ' ')
        return {Qt::Key_Space, false};
    // A shifted digit character such as '!' becomes its own key code with Shift, not Key_1, which
    // matches what SendKey sends.
    for (int D = 0; D < 10; ++D)
        if (ShiftedDigits[D] == Ch)
            return {int(U), true};
    for (const TOemKey& K : OemKeys)
        if (K.Plain == Ch || K.Shifted == Ch)
            return {int(U), K.Shifted == Ch};
    // Letters of other layouts (Polish ones typed with AltGr): the character alone.
    return {0, false};
}

// Delivered at once, not posted; a control without a widget gets nothing.
void Deliver(TControl* C, QEvent* E)
{
    QWidget* W = vclqt::WidgetOf(C);
    if (W)
        QCoreApplication::sendEvent(W, E);
}

}  // namespace

void SendKey(TWinControl* Control, WORD Key, TShiftState Shift)
{
    vclqt::TQtKey K = vclqt::QtKey(Key);
    int Q = K.Key;
    if (Key == VK_TAB && Shift.Contains(ssShift))
        Q = Qt::Key_Backtab;
    // A shifted punctuation key arrives as the character's own key, as the desktop sends it.
    QString Text = KeyText(Key, Shift);
    // With Shift, VK_OEM_1 carries the text ":", so Q becomes ':' itself. Letters, keypad keys,
    // space, control characters and non-ASCII keep the key from QtKey.
    if (!K.Keypad && Shift.Contains(ssShift) && Text.size() == 1 && !Text[0].isLetter() && Text[0].unicode() < 0x80 &&
        Text[0].unicode() > ' ')
        Q = Text[0].unicode();
    Qt::KeyboardModifiers Mods = vclqt::ModifiersOf(Shift);
    if (K.Keypad)
        Mods |= Qt::KeypadModifier;
    QKeyEvent Press(QEvent::KeyPress, Q, Mods, Text);
    // QPointer clears itself if the widget is destroyed during the press.
    QPointer<QWidget> W(vclqt::WidgetOf(Control));
    Deliver(Control, &Press);
    // A handler may have freed the control: its widget, kept until later, says so.
    if (W && vclqt::Alive(W) && vclqt::WidgetOf(Control) == W) {
        QKeyEvent Release(QEvent::KeyRelease, Q, Mods, Text);
        Deliver(Control, &Release);
    }
    // Cleared so events that come later do not see this key's Shift.
    vclqt::CurrentShift = TShiftState();
}

void SendText(TWinControl* Control, const std::string& Text)
{
    for (char Ch : Text) {
        TQtKeyOfChar K = KeyOfChar(Ch);
        Qt::KeyboardModifiers Mods = K.Shift ? Qt::ShiftModifier : Qt::NoModifier;
        // Set per character, so handlers that read CurrentShift see Shift for upper-case and
        // shifted characters.
        vclqt::CurrentShift = K.Shift ? TShiftState(ssShift) : TShiftState();
        // A character with no key (Key 0) still carries its text, so text fields receive it.
        QKeyEvent Press(QEvent::KeyPress, K.Key, Mods, vclqt::ToQ(std::string(1, Ch)));
        Deliver(Control, &Press);
        QKeyEvent Release(QEvent::KeyRelease, K.Key, Mods, vclqt::ToQ(std::string(1, Ch)));
        Deliver(Control, &Release);
    }
    vclqt::CurrentShift = TShiftState();
}

static Qt::MouseButton QtButton(TMouseButton B)
{
    return B == mbRight ? Qt::RightButton : B == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

// Held is the set of buttons down after the event: a press passes its button, a release none.
static void Mouse(TControl* C, QEvent::Type T, int X, int Y, TMouseButton B, Qt::MouseButtons Held)
{
    QWidget* W = vclqt::WidgetOf(C);
    if (!W)
        return;
    QPointF P(X, Y);
    // A list's items lie on its viewport, which gets the events over them; a
    // control's own scroll bar gets those over it.
    if (QWidget* Inner = W->childAt(QPoint(X, Y));
        Inner && (Inner->property("hlvForwardsMouse").toBool() || qobject_cast<QScrollBar*>(Inner))) {
        P = Inner->mapFrom(W, QPoint(X, Y));
        W = Inner;
    }
    // The pointer moving over a widget that follows it (a hot-tracking bar).
    if (T == QEvent::MouseMove && W->testAttribute(Qt::WA_Hover)) {
        // A hover move is sent before the mouse move, so widgets that track hover update first.
        QHoverEvent H(QEvent::HoverMove, P, W->mapToGlobal(P), P);
        QCoreApplication::sendEvent(W, &H);
    }
    // A move event has NoButton as its button, as Qt expects, so B counts only for press, release
    // and double click.
    QMouseEvent E(T, P, W->mapToGlobal(P), T == QEvent::MouseMove ? Qt::NoButton : QtButton(B), Held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(W, &E);
}

// Clicks the centre: a 75 x 25 control is clicked at (37, 12).
void ClickControl(TControl* Control) { ClickControl(Control, Control->Width() / 2, Control->Height() / 2); }

void ClickControl(TControl* Control, int X, int Y, TMouseButton Button, bool Double)
{
    QPointer<QWidget> W(vclqt::WidgetOf(Control));
    // Stops after the press if a handler freed the widget, so no release goes to a dead widget.
    Mouse(Control, QEvent::MouseButtonPress, X, Y, Button, QtButton(Button));
    if (!W)
        return;
    Mouse(Control, QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
    // Qt's order for a double click is press, release, double click, release; each later step is
    // skipped if the widget has gone.
    if (Double && W) {
        Mouse(Control, QEvent::MouseButtonDblClick, X, Y, Button, QtButton(Button));
        if (W)
            Mouse(Control, QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
    }
}

void SendMouseMove(TControl* Control, int X, int Y, TShiftState Shift)
{
    Qt::MouseButtons Held;
    if (Shift.Contains(ssLeft))
        Held |= Qt::LeftButton;
    if (Shift.Contains(ssRight))
        Held |= Qt::RightButton;
    // The button passed is unused for moves; only Held matters.
    Mouse(Control, QEvent::MouseMove, X, Y, mbLeft, Held);
}

void SendMouseDown(TControl* Control, int X, int Y, TMouseButton Button)
{
    Mouse(Control, QEvent::MouseButtonPress, X, Y, Button, QtButton(Button));
}

void SendMouseUp(TControl* Control, int X, int Y, TMouseButton Button)
{
    Mouse(Control, QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
}

void RestMouseOver(TControl* Control)
{
    QWidget* W = vclqt::WidgetOf(Control);
    if (!W)
        return;
    QPoint P(Control->Width() / 2, Control->Height() / 2);
    // A tooltip request at the centre, read back with ShownHint.
    QHelpEvent E(QEvent::ToolTip, P, W->mapToGlobal(P));
    QCoreApplication::sendEvent(W, &E);
}

void PlaceCursorOver(TControl* Control, int X, int Y)
{
    QWidget* W = vclqt::WidgetOf(Control);
    // Moves the real pointer on the screen, not just an event.
    if (W)
        QCursor::setPos(W->mapToGlobal(QPoint(X, Y)));
}

std::string ShownHint() { return QToolTip::isVisible() ? vclqt::FromQ(QToolTip::text()) : std::string(); }

TRect OpenPopupRect()
{
    // An empty TRect when no popup is open or it is hidden.
    QWidget* P = QApplication::activePopupWidget();
    if (!P || !P->isVisible())
        return TRect();
    QRect R = P->geometry();
    return Bounds(R.x(), R.y(), R.width(), R.height());
}

static void GrabWidget(QWidget* W, TBitmap* Bitmap)
{
    // Pending events are handled first, so the picture shows the current layout; the bitmap is
    // emptied, so a null widget leaves it empty.
    Application->ProcessMessages();
    Bitmap->SetSize(0, 0);
    if (W)
        Bitmap->MutableImageData()->Image = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool ShownToTheUser(TControl* Form)
{
    Application->ProcessMessages();
    QWidget* W = vclqt::WidgetOf(Form);
    // True only for a visible window that is not minimized, after pending events are handled.
    return W && W->isVisible() && !(W->windowState() & Qt::WindowMinimized);
}

// Every picture of a window runs the check of its texts: a test that looks
// at a window cannot forget it.
static void CheckGrabbedWindow(TControl* Control)
{
    if (auto* F = dynamic_cast<TCustomForm*>(Control))
        vclqt::FormShown(F);
}

void GrabToBitmap(TControl* Control, TBitmap* Bitmap)
{
    // The check runs before the grab, with the window as it is shown.
    CheckGrabbedWindow(Control);
    GrabWidget(vclqt::WidgetOf(Control), Bitmap);
}

void GrabOpenPopup(TBitmap* Bitmap)
{
    QWidget* P = QApplication::activePopupWidget();
    GrabWidget(P && P->isVisible() ? P : nullptr, Bitmap);
}

std::string ShownFaceText(TComboBox* Combo)
{
    auto* C = static_cast<QComboBox*>(vclqt::WidgetOf(Combo));
    // An editable combo shows its line edit's text. A fixed one has its face rendered by grab
    // before the "hlvFaceText" property is read.
    if (C->isEditable())
        return vclqt::FromQ(C->lineEdit()->text());
    C->grab();
    return vclqt::FromQ(C->property("hlvFaceText").toString());
}

// Returns the lines whose cursor rectangle lies wholly in the viewport. Blocks are joined by
// "\r\n" even when none of their lines show, and the wrapped lines of one block are joined with
// nothing between them. A hidden memo gives an empty string.
std::string ShownMemoText(TMemo* Memo)
{
    auto* E = static_cast<QPlainTextEdit*>(vclqt::WidgetOf(Memo));
    // Posted events are delivered first, so layouts and scroll positions are current.
    QCoreApplication::sendPostedEvents();
    if (!E->isVisible())
        return {};
    const QRect View = E->viewport()->rect();
    std::string Out;
    for (QTextBlock B = E->document()->begin(); B.isValid(); B = B.next()) {
        if (B != E->document()->begin())
            Out += "\r\n";
        const QTextLayout* L = B.layout();
        for (int I = 0; L && I < L->lineCount(); ++I) {
            const QTextLine Line = L->lineAt(I);
            QTextCursor C(B);
            C.setPosition(B.position() + Line.textStart());
            const QRect R = E->cursorRect(C);
            if (R.top() >= View.top() && R.bottom() <= View.bottom())
                Out += vclqt::FromQ(B.text().mid(Line.textStart(), Line.textLength()));
        }
    }
    return Out;
}

std::string PicturePath(const std::string& Name)
{
    std::string Path = Name;
    // A name starting with PathDelim is kept as given. Any other name goes under
    // HLV_TEST_PICTURES, or under the temp path plus "hlv-test-pictures" when that variable is
    // unset or empty. The folder is created either way.
    if (!Name.empty() && Name[0] != PathDelim) {
        // Never the working folder: a test run from the source tree would
        // litter it.
        const char* Folder = std::getenv("HLV_TEST_PICTURES");
        const std::string Root = Folder && *Folder ? std::string(Folder) : GetTempPath() + "hlv-test-pictures";
        Path = IncludeTrailingPathDelimiter(Root) + Name;
    }
    const std::string Dir = ExtractFileDir(Path);
    if (!Dir.empty())
        ForceDirectories(Dir);
    return Path;
}

bool GrabToPng(TControl* Control, const std::string& FileName)
{
    QWidget* W = vclqt::WidgetOf(Control);
    Application->ProcessMessages();
    // A part of a window is checked with the whole window it shows in.
    TCustomForm* F = dynamic_cast<TCustomForm*>(Control);
    // A control inside a window checks its parent form; a control with no form passes null, which
    // the dynamic_cast turns into no check.
    CheckGrabbedWindow(F ? F : GetParentForm(Control));
    QImage Img = W->grab().toImage();
    // Paths are held in CP1250 here and converted to UTF-8 for Qt.
    return Img.save(QString::fromStdString(Cp1250ToUtf8(PicturePath(FileName))), "PNG");
}

void SendMouseWheel(TControl* Control, int X, int Y, int Delta, TShiftState Shift)
{
    QWidget* W = vclqt::WidgetOf(Control);
    if (!W)
        return;
    QPointF P(X, Y);
    // The wheel turns vertically by Delta, with no pixel delta.
    QWheelEvent E(P, W->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, vclqt::ModifiersOf(Shift),
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(W, &E);
}

bool PlacedByWindowManager(TControl* Form)
{
    QWidget* W = vclqt::WidgetOf(Form);
    // True for a window whose position the program never set, since Qt sets WA_Moved once a move
    // is made.
    return W && W->isWindow() && !W->testAttribute(Qt::WA_Moved);
}

void SendUserResize(TControl* Form, int Width, int Height, bool HonourHints)
{
    QWidget* W = vclqt::WidgetOf(Form);
    if (!W)
        return;
    // With hints the resize goes through the widget and is held to its limits. Without, only the
    // resize event is sent, so handlers see the new size while the widget's real size is
    // unchanged.
    if (HonourHints) {
        W->resize(Width, Height);
    } else {
        // The window manager's word on the new size, whatever the window's limits.
        QResizeEvent E(QSize(Width, Height), W->size());
        QCoreApplication::sendEvent(W, &E);
    }
    // Lets layouts and repaints that the resize started run before returning.
    QCoreApplication::processEvents();
}

// Takes the most common colour in Area as the background and returns the best contrast ratio
// between it and any colour there, using the WCAG relative luminance. Black on white gives (1 +
// 0.05) / (0 + 0.05) = 21. An empty area or a single colour gives 1.
double TextContrast(TBitmap* Picture, const TRect& Area)
{
    auto Luminance = [](TColor C) {
        auto Channel = [](int V) {
            const double S = V / 255.0;
            return S <= 0.03928 ? S / 12.92 : std::pow((S + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * Channel(GetRValue(C)) + 0.7152 * Channel(GetGValue(C)) + 0.0722 * Channel(GetBValue(C));
    };
    auto Ratio = [](double A, double B) { return (std::max(A, B) + 0.05) / (std::min(A, B) + 0.05); };
    std::map<TColor, int> Counts;
    // The area is clipped to the picture, so a rectangle partly outside it is read only where it
    // overlaps.
    for (int Y = std::max(0, Area.Top); Y < std::min(Area.Bottom, Picture->Height()); ++Y)
        for (int X = std::max(0, Area.Left); X < std::min(Area.Right, Picture->Width()); ++X)
            ++Counts[Picture->Canvas()->Pixels(X, Y)];
    if (Counts.empty())
        return 1;
    const TColor Background =
        std::max_element(Counts.begin(), Counts.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
    const double Lb = Luminance(Background);
    double Best = 1;
    for (const auto& [C, N] : Counts)
        Best = std::max(Best, Ratio(Lb, Luminance(C)));
    return Best;
}

// ---- texts cut by their layout

namespace {

int TextWidthIn(const QFont& Font, const std::string& Text)
{
    return QFontMetrics(Font).horizontalAdvance(vclqt::ToQ(Text));
}

// Window prefixes each report; Cuts is the caller's list that Add appends to.
struct TTextCheck {
    std::string Window;
    std::vector<TCutText>* Cuts;

    void Add(TControl* C, const std::string& Text, int Needed, int Room)
    {
        // Only texts that need more than they have are recorded; a control without a name is
        // reported by its class name.
        if (Needed > Room)
            Cuts->push_back({Window, C->Name().empty() ? C->ClassName() : C->Name(), Text, Needed, Room});
    }

    // A windowed sibling of C that lies over Area (in the parent's coordinates).
    TControl* CoveredBy(TControl* C, const TRect& Area)
    {
        TWinControl* P = C->Parent();
        if (!P || Area.IsEmpty())
            return nullptr;
        for (int i = 0; i < P->ControlCount(); ++i) {
            auto* S = dynamic_cast<TWinControl*>(P->Controls(i));
            TRect Both;
            if (S && S != C && S->Visible() && IntersectRect(Both, S->BoundsRect(), Area))
                return S;
        }
        return nullptr;
    }

    void Label(TLabel* L)
    {
        const std::string Shown = vclqt::ShownCaption(L);
        // Word-wrapped labels are skipped, since their text breaks to fit.
        if (L->WordWrap() || Shown.empty())
            return;
        const int W = CaptionRoomNeeded(L);
        Add(L, Shown, W, L->Width());
        // A label is drawn on its parent, beneath the windowed controls there.
        const int Left = L->Alignment() == taRightJustify ? L->Left() + L->Width() - W
                         : L->Alignment() == taCenter     ? L->Left() + (L->Width() - W) / 2
                                                          : L->Left();
        const TRect Text(std::max(Left, L->Left()), L->Top(), std::min(Left + W, L->Left() + L->Width()),
                         L->Top() + std::min(L->Height(), QFontMetrics(vclqt::ToQFont(*L->Font())).height()));
        // When a sibling covers the text, its room is the distance from the text's left edge to
        // the sibling; otherwise the text's right edge must fit inside the parent's client width.
        if (TControl* S = CoveredBy(L, Text))
            Add(L, Shown + " (under " + S->Name() + ")", Text.Right - Text.Left, std::max(0, S->Left() - Text.Left));
        else if (L->Parent())
            Add(L, Shown, Text.Right, L->Parent()->ClientWidth());
    }

    void Control(TControl* C)
    {
        QWidget* Wd = vclqt::WidgetOf(C);
        if (auto* L = dynamic_cast<TLabel*>(C)) {
            Label(L);
        } else if (auto* Cb = dynamic_cast<TComboBox*>(C); Cb && Wd) {
            // The face shows the chosen item only; an owner-drawn list draws
            // it as a fixed one does unless its owner draws the items.
            if (Cb->Style() == csDropDownList ||
                ((Cb->Style() == csOwnerDrawFixed || Cb->Style() == csOwnerDrawVariable) && !Cb->OnDrawItem)) {
                const std::string Shown = vclqt::FromQ(static_cast<QComboBox*>(Wd)->currentText());
                Add(Cb, Shown, vclqt::ComboTextNeeded(Cb, Shown), vclqt::ComboFieldWidth(Cb));
            }
        } else if (auto* Sb = dynamic_cast<TStatusBar*>(C)) {
            StatusBar(Sb, Wd);
        } else if (const int Needed = CaptionRoomNeeded(C); Needed > 0) {
            Add(C, vclqt::ShownCaption(C), Needed, C->Width());
        }
        // Any control that lists its own texts adds them as well, whichever branch above ran.
        if (auto* R = dynamic_cast<const ITextsInRooms*>(C))
            for (const TTextInRoom& T : R->TextsInRooms())
                Add(C, T.What, T.Needed, T.Room);
    }

    // Walks the panels left to right, with Right the sum of their widths so far. A text panel gets
    // 4 pixels of margin and the room up to Room, where the last panel takes all that is left:
    // with Room 300 and panels 100 and 150, the second has 200. A part that is not last and has no
    // text must end within Room.
    void StatusBar(TStatusBar* Sb, QWidget* Wd)
    {
        const int Room = Sb->PartsRoom();
        const int Count = Sb->Panels()->Count();
        int Right = 0;
        for (int i = 0; i < Count; ++i) {
            TStatusPanel* P = Sb->Panels()->Items(i);
            const bool Last = i == Count - 1;
            const int Left = Right;
            Right += P->Width();
            if (P->Style() == psText && !P->Text().empty() && Wd)
                Add(Sb, P->Text(), TextWidthIn(Wd->font(), P->Text()) + 4, (Last ? Room : std::min(Right, Room)) - Left);
            // A bar that draws its own parts tells which texts it shows.
            else if (!Last && !dynamic_cast<const ITextsInRooms*>(Sb))
                Add(Sb, "part " + std::to_string(i + 1), Right, Room);
        }
        TRect Both;
        // A bar under a windowed sibling needs its whole height and has what the overlap leaves.
        if (TControl* S = CoveredBy(Sb, Sb->BoundsRect()); S && IntersectRect(Both, S->BoundsRect(), Sb->BoundsRect()))
            Add(Sb, "(under " + S->Name() + ")", Sb->Height(), Sb->Height() - Both.Height());
    }

    // Depth first, the control before its children, and only the visible children.
    void Walk(TControl* C)
    {
        Control(C);
        auto* W = dynamic_cast<TWinControl*>(C);
        if (!W)
            return;
        for (int i = 0; i < W->ControlCount(); ++i) {
            // The pages not showing are checked when they come to the front.
            if (W->Controls(i)->Visible())
                Walk(W->Controls(i));
        }
    }
};

std::function<void(const TCutText&)>& TextReport()
{
    // Kept in a function-local static; when it is empty, FormShown skips the check.
    static std::function<void(const TCutText&)> Report;
    return Report;
}

}  // namespace

std::string TCutText::Describe() const
{
    return Window + "." + Control + ": \"" + Text + "\" needs " + std::to_string(Needed) + " px, has " +
           std::to_string(Room);
}

std::vector<TCutText> CutTexts(TControl* Window)
{
    std::vector<TCutText> Cuts;
    // A window folded to nothing (a progress window before its delay) shows no text at all.
    if (auto* W = dynamic_cast<TWinControl*>(Window); W && (W->ClientWidth() <= 0 || W->ClientHeight() <= 0))
        return Cuts;
    TTextCheck Check{Window->ClassName(), &Cuts};
    Check.Walk(Window);
    return Cuts;
}

std::function<void(const TCutText& Cut)> CheckTextsOnShow(std::function<void(const TCutText& Cut)> Report)
{
    // Returns the reporter it replaces, so a caller can put it back.
    return std::exchange(TextReport(), std::move(Report));
}

void vclqt::FormShown(TCustomForm* Form)
{
    if (TextReport())
        for (const TCutText& Cut : CutTexts(Form))
            TextReport()(Cut);
}

// A form that does not end by itself gets Answer. For one that does, a new wrapper of the same
// answer is put at the front of Application->ModalAnswers. Messages are then pumped every 2 ms
// until the form sets a nonzero ModalResult, which is returned.
std::function<int(TCustomForm* Form)> PastSelfEndingWindows(std::function<int(TCustomForm* Form)> Answer)
{
    return [Answer](TCustomForm* Form) {
        if (!Form->EndsByItself)
            return Answer(Form);
        Application->ModalAnswers.push_front(PastSelfEndingWindows(Answer));
        while (Form->ModalResult() == 0) {
            Application->ProcessMessages();
            Sleep(2);
        }
        return Form->ModalResult();
    };
}
