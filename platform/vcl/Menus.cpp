#include "platform/vcl/Menus.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidgetAction>

#include <algorithm>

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

// An item the program measures and draws itself, on its own canvas.
class TOwnerDrawnItem : public QWidget {
public:
    TOwnerDrawnItem(TMenuItem* I, QMenu* M, TMenuItem*& C) : Item(I), Menu(M), Chosen(C)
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
        bool Selected = underMouse() && Item->Enabled;
        vclqt::Guard([&] { Item->OnDrawItem(Item, B.Canvas(), Bounds(0, 0, width(), height()), Selected); });
        QPainter P(this);
        P.drawImage(0, 0, B.ImageData()->Image);
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (!Item->Enabled)
            return;
        Chosen = Item;
        Menu->close();
    }

private:
    TMenuItem* Item;
    QMenu* Menu;
    TMenuItem*& Chosen;
};

}  // namespace

static void Fill(QMenu* Menu, TMenuItem* Parent, TMenuItem*& Chosen, bool OwnerDraw)
{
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
            QMenu* Sub = Menu->addMenu(Text);
            Sub->setEnabled(I->Enabled);
            Fill(Sub, I, Chosen, OwnerDraw);
            continue;
        }
        if (OwnerDraw && I->OnDrawItem) {
            auto* A = new QWidgetAction(Menu);
            A->setDefaultWidget(new TOwnerDrawnItem(I, Menu, Chosen));
            A->setEnabled(I->Enabled);
            Menu->addAction(A);
            continue;
        }
        QAction* A = Menu->addAction(Text);
        A->setEnabled(I->Enabled);
        A->setCheckable(I->Checked || I->RadioItem);
        A->setChecked(I->Checked);
        QObject::connect(A, &QAction::triggered, [I, &Chosen] { Chosen = I; });
    }
}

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
    } else if (!Application->Unattended) {
        QMenu Menu;
        Fill(&Menu, FItems, Chosen, OwnerDraw);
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
