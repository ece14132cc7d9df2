#include "platform/vcl/Menus.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtCore/QEventLoop>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidgetAction>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/private/QtPeer.h"

TShortCut ShortCut(WORD Key, TShiftState Shift)
{
    TShortCut S = TShortCut(Key & 0xFF);
    if (Shift.Contains(ssShift))
        S |= scShift;
    if (Shift.Contains(ssCtrl))
        S |= scCtrl;
    if (Shift.Contains(ssAlt))
        S |= scAlt;
    return S;
}

void ShortCutToKey(TShortCut SC, WORD& Key, TShiftState& Shift)
{
    Key = WORD(SC & 0xFF);
    Shift = TShiftState();
    if (SC & scShift)
        Shift << ssShift;
    if (SC & scCtrl)
        Shift << ssCtrl;
    if (SC & scAlt)
        Shift << ssAlt;
}

namespace {

const std::pair<WORD, const char*> KeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},   {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},  {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

std::string KeyName(WORD Key)
{
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
        return std::string(1, char(Key));
    if (Key >= VK_F1 && Key <= VK_F1 + 23)
        return "F" + std::to_string(Key - VK_F1 + 1);
    for (auto& [K, N] : KeyNames)
        if (K == Key)
            return N;
    return "";
}

}  // namespace

std::string ShortCutToText(TShortCut SC)
{
    std::string Name = KeyName(WORD(SC & 0xFF));
    if (Name.empty())
        return "";
    std::string T;
    if (SC & scShift)
        T += "Shift+";
    if (SC & scCtrl)
        T += "Ctrl+";
    if (SC & scAlt)
        T += "Alt+";
    return T + Name;
}

TShortCut TextToShortCut(const std::string& Text)
{
    std::string Rest = Text;
    TShortCut Mods = 0;
    auto Take = [&](const char* Prefix, TShortCut Bit) {
        std::string P(Prefix);
        if (Rest.size() > P.size() && AnsiCompareText(Rest.substr(0, P.size()), P) == 0) {
            Mods |= Bit;
            Rest = Rest.substr(P.size());
            return true;
        }
        return false;
    };
    while (Take("Shift+", scShift) || Take("Ctrl+", scCtrl) || Take("Alt+", scAlt)) {
    }
    for (int K = 1; K < 256; ++K)
        if (!KeyName(WORD(K)).empty() && AnsiCompareText(KeyName(WORD(K)), Rest) == 0)
            return TShortCut(Mods | K);
    return 0;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    while (!FItems.empty())
        delete FItems.back();
    if (FParent)
        FParent->Remove(this);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : int(It - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item)
        return;
    if (Item->FParent)
        Item->FParent->Remove(Item);
    Index = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    if (It != FItems.end()) {
        FItems.erase(It);
        Item->FParent = nullptr;
    }
}

void TMenuItem::Delete(int Index)
{
    TMenuItem* Item = FItems.at(Index);
    Remove(Item);
    delete Item;
}

void TMenuItem::Clear()
{
    while (!FItems.empty())
        Delete(Count() - 1);
}

TMenuItem* TMenuItem::Find(const std::string& ACaption) const
{
    auto Plain = [](std::string S) {
        S.erase(std::remove(S.begin(), S.end(), '&'), S.end());
        return S;
    };
    for (TMenuItem* I : FItems)
        if (AnsiCompareText(Plain(I->Caption), Plain(ACaption)) == 0)
            return I;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!Enabled)
        return;
    if (RadioItem && FParent) {
        for (TMenuItem* I : FParent->FItems)
            if (I->RadioItem && I->GroupIndex == GroupIndex)
                I->Checked = false;
        Checked = true;
    }
    if (OnClick)
        OnClick(this);
}

TMenuItem* NewItem(const std::string& Caption, TShortCut SC, bool Checked, bool Enabled, TNotifyEvent OnClick,
                   const std::string& Name)
{
    auto* I = new TMenuItem(nullptr);
    I->Caption = Caption;
    I->ShortCut = SC;
    I->Checked = Checked;
    I->Enabled = Enabled;
    I->OnClick = std::move(OnClick);
    I->SetName(Name);
    return I;
}

TMenuItem* NewLine()
{
    auto* I = new TMenuItem(nullptr);
    I->Caption = "-";
    return I;
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() { delete FItems; }

namespace {

// Closes the whole menu, its submenus with it.
void CloseMenus(QMenu* Menu)
{
    while (auto* Up = qobject_cast<QMenu*>(Menu->parentWidget()))
        Menu = Up;
    Menu->close();
}

void RepaintItems(QMenu* Menu)
{
    for (QAction* A : Menu->actions())
        if (auto* W = qobject_cast<QWidgetAction*>(A); W && W->defaultWidget())
            W->defaultWidget()->update();
}

// The menu's keys as the platform's menus take them. A key held down since
// before the menu opened does nothing in it until it is let go: its repeats
// would run or close a menu the user has not seen yet. Enter with no item
// chosen closes the menu and runs nothing (Qt would choose the first item).
class TMenuKeys : public QObject {
public:
    TMenuKeys()
    {
        for (quint32 Code : vclqt::KeysDown())
            Held[Code] = 0;
    }

protected:
    bool eventFilter(QObject* Obj, QEvent* E) override
    {
        if (E->type() != QEvent::KeyPress && E->type() != QEvent::KeyRelease)
            return false;
        auto* K = static_cast<QKeyEvent*>(E);
        const bool Press = E->type() == QEvent::KeyPress;
        if (auto H = Held.find(K->nativeScanCode()); H != Held.end()) {
            // X repeats a held key as a release and a press of one moment,
            // which a busy program does not always see as a pair: only a
            // press of another moment follows a key let go.
            if (!Press) {
                H->second = K->timestamp();
                return true;
            }
            if (K->isAutoRepeat() || !H->second || H->second == K->timestamp())
                return true;
            Held.erase(H);
        }
        if (K->isAutoRepeat())
            return !PressedHere.count(K->key());
        if (!Press)
            return false;
        PressedHere.insert(K->key());
        auto* Menu = qobject_cast<QMenu*>(Obj);
        if (Menu && (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) && !Menu->activeAction()) {
            CloseMenus(Menu);
            return true;
        }
        return false;
    }

private:
    // By the platform's key codes: when each was last seen let go (0: not yet).
    std::map<quint32, quint64> Held;
    std::set<int> PressedHere;
};

// An item the program measures and draws itself, on its own canvas. It is
// chosen as the menu's other items are: the mouse or the arrow keys select
// it, a click that began on it or Enter runs it.
class TOwnerDrawnItem : public QWidget {
public:
    TOwnerDrawnItem(TMenuItem* I, QMenu* M, QWidgetAction* A) : Item(I), Menu(M), Action(A)
    {
        setMouseTracking(true);
        TCanvas Canvas;
        int W = 80, H = GetSystemMetrics(SM_CYMENU);
        if (Item->OnMeasureItem)
            vclqt::Guard([&] { Item->OnMeasureItem(Item, &Canvas, W, H); });
        setFixedSize(std::max(1, W), std::max(1, H));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        TBitmap B(width(), height());
        const bool Selected = Menu->activeAction() == Action;
        vclqt::Guard([&] { Item->OnDrawItem(Item, B.Canvas(), Bounds(0, 0, width(), height()), Selected); });
        QPainter P(this);
        P.drawImage(0, 0, B.ImageData()->Image);
    }
    void enterEvent(QEnterEvent*) override
    {
        if (Action->isEnabled())
            Menu->setActiveAction(Action);
        RepaintItems(Menu);
    }
    void leaveEvent(QEvent*) override
    {
        if (Menu->activeAction() == Action)
            Menu->setActiveAction(nullptr);
        RepaintItems(Menu);
    }
    void mousePressEvent(QMouseEvent*) override { Pressed = true; }
    void mouseReleaseEvent(QMouseEvent* E) override
    {
        if (!std::exchange(Pressed, false) || !rect().contains(E->position().toPoint()) || !Action->isEnabled())
            return;
        Action->trigger();
        CloseMenus(Menu);
    }

private:
    TMenuItem* Item;
    QMenu* Menu;
    QWidgetAction* Action;
    bool Pressed = false;
};

// A menu reads as a window of its own over the window it opens on: a line
// all round it, outside its items.
class TFramedMenu : public QMenu {
public:
    explicit TFramedMenu(const QString& Title = QString(), QWidget* Parent = nullptr) : QMenu(Title, Parent)
    {
        setContentsMargins(1, 1, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent* E) override
    {
        QMenu::paintEvent(E);
        QPainter P(this);
        P.setPen(palette().color(QPalette::Dark).darker(130));
        P.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

void Fill(QMenu* Menu, TMenuItem* Parent, TMenuItem*& Chosen, bool OwnerDraw, TMenuKeys* Keys)
{
    Menu->installEventFilter(Keys);
    QObject::connect(Menu, &QMenu::hovered, Menu, [Menu] { RepaintItems(Menu); });
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* I = Parent->Items(i);
        if (!I->Visible)
            continue;
        if (I->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        QString Text = vclqt::ToQ(I->Caption);
        if (I->ShortCut)
            Text += "\t" + vclqt::ToQ(ShortCutToText(I->ShortCut));
        if (I->Count() > 0) {
            auto* Sub = new TFramedMenu(Text, Menu);
            Menu->addMenu(Sub);
            Sub->setEnabled(I->Enabled);
            Fill(Sub, I, Chosen, OwnerDraw, Keys);
            continue;
        }
        QAction* A;
        if (OwnerDraw && I->OnDrawItem) {
            auto* W = new QWidgetAction(Menu);
            W->setDefaultWidget(new TOwnerDrawnItem(I, Menu, W));
            Menu->addAction(W);
            A = W;
        } else {
            A = Menu->addAction(Text);
            A->setCheckable(I->Checked || I->RadioItem);
            A->setChecked(I->Checked);
        }
        A->setEnabled(I->Enabled);
        QObject::connect(A, &QAction::triggered, [I, &Chosen] { Chosen = I; });
    }
}

// A window hidden a moment ago keeps the focus for Qt until the word that it
// lost it comes from the X server; the application then counts as left and
// closes a menu open by then, before the user saw it. The menu opens once no
// hidden window has the focus, which the program makes certain by telling
// itself that word: the server's can come late on a busy machine, and a wait
// bounded by a time let the menu open first and close unseen. One asked for
// meanwhile (a second click) opens none of its own, nor does one whose
// program was told to end meanwhile.
bool MenuMayOpen()
{
    static bool Waiting = false;
    if (Waiting)
        return false;
    const auto Stale = [] {
        QWindow* F = QGuiApplication::focusWindow();
        return F && !F->isVisible();
    };
    // Off X there is no word to send, nor was such a close seen: it opens.
    if (Stale() && vclqt::TellFocusLost(QGuiApplication::focusWindow())) {
        const QScopedValueRollback<bool> Guard(Waiting, true);
        QEventLoop Loop;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &Loop, [&] {
            if (!Stale() || !vclqt::TellFocusLost(QGuiApplication::focusWindow()))
                Loop.quit();
        });
        if (Stale())
            Loop.exec();
    }
    return !Application->Terminated();
}

}  // namespace

void TPopupMenu::Popup(int X, int Y)
{
    FPopupPoint = {X, Y};
    if (OnPopup)
        OnPopup(this);
    TMenuItem* Chosen = nullptr;
    if (!Application->PopupAnswers.empty()) {
        auto Answer = std::move(Application->PopupAnswers.front());
        Application->PopupAnswers.pop_front();
        Chosen = Answer(this);
    } else if (!Application->Unattended && MenuMayOpen()) {
        TMenuKeys Keys;
        TFramedMenu Menu;
        Fill(&Menu, FItems, Chosen, OwnerDraw, &Keys);
        Menu.exec(QPoint(X, Y));
    }
    if (Chosen)
        Chosen->Click();
}

static bool ItemShortCut(TMenuItem* Parent, TShortCut SC)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* I = Parent->Items(i);
        if (!I->Enabled || !I->Visible)
            continue;
        if (I->ShortCut == SC && I->Count() == 0) {
            I->Click();
            return true;
        }
        if (ItemShortCut(I, SC))
            return true;
    }
    return false;
}

bool TPopupMenu::IsShortCut(TShortCut SC) { return SC && ItemShortCut(FItems, SC); }
