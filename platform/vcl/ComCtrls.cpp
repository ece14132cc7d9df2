#include "platform/vcl/ComCtrls.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <cmath>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/private/QtPeer.h"

using vclqt::Guard;

template <class T>
static T* W(const TControl* C)
{
    return static_cast<T*>(static_cast<QWidget*>(C->NativeWidget()));
}

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    FVisible = false;
    ApplyVisible();
}

TTabSheet::~TTabSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (Value == FPageControl)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (Value == FTabVisible)
        return;
    FTabVisible = Value;
    if (FPageControl) {
        if (!Value && FPageControl->FActivePage == this)
            FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
        FPageControl->UpdateTabs();
    }
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    auto& P = FPageControl->FPages;
    return int(std::find(P.begin(), P.end(), this) - P.begin());
}

void TTabSheet::SetPageIndex(int Value)
{
    if (!FPageControl)
        return;
    auto& P = FPageControl->FPages;
    P.erase(std::remove(P.begin(), P.end(), this), P.end());
    Value = std::clamp(Value, 0, int(P.size()));
    P.insert(P.begin() + Value, this);
    FPageControl->UpdateTabs();
}

int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    int I = 0;
    for (TTabSheet* P : FPageControl->FPages) {
        if (P == this)
            return I;
        if (P->FTabVisible)
            ++I;
    }
    return -1;
}

void TTabSheet::SetImageIndex(int Value)
{
    FImageIndex = Value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::SetText(const std::string& Value)
{
    FText = Value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

// ---------------------------------------------------------------- TPageControl

static int TabBarHeight(const QTabBar* B) { return std::max(21, B->sizeHint().height()); }

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    FClickEvents = false;
    auto* Bar = new QTabBar(static_cast<QWidget*>(FWidget));
    Bar->setFocusPolicy(Qt::NoFocus);
    Bar->setDrawBase(true);
    FTabBar = Bar;
    FTabStop = true;
    FWidth = 289;
    FHeight = 193;
    ApplyGeometry();
    QObject::connect(Bar, &QTabBar::currentChanged, [this](int Index) {
        if (!FInternalChange)
            Guard([this, Index] { TabClicked(Index); });
    });
}

TPageControl::~TPageControl()
{
    for (TTabSheet* P : FPages)
        P->FPageControl = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    Page->SetVisible(false);
    if (!FActivePage && Page->FTabVisible)
        SetActivePage(Page);
    UpdateTabs();
    Realign();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
    Page->FPageControl = nullptr;
    if (FActivePage == Page) {
        FActivePage = nullptr;
        for (TTabSheet* P : FPages)
            if (P->FTabVisible) {
                SetActivePage(P);
                break;
            }
    }
    UpdateTabs();
}

void TPageControl::UpdateTabs()
{
    auto* Bar = static_cast<QTabBar*>(FTabBar);
    bool Old = FInternalChange;
    FInternalChange = true;
    while (Bar->count() > 0)
        Bar->removeTab(0);
    if (FImages)
        Bar->setIconSize(QSize(FImages->Width(), FImages->Height()));
    for (TTabSheet* P : FPages) {
        if (!P->FTabVisible)
            continue;
        int I = Bar->addTab(vclqt::ToQ(P->Caption()));
        if (FImages && P->FImageIndex >= 0 && P->FImageIndex < FImages->Count()) {
            TIcon Icon;
            FImages->GetIcon(P->FImageIndex, &Icon);
            if (const TImageData* D = Icon.ImageData())
                Bar->setTabIcon(I, QIcon(QPixmap::fromImage(D->Image)));
        }
    }
    Bar->setCurrentIndex(FActivePage ? FActivePage->TabIndex() : -1);
    Bar->setGeometry(0, 0, FWidth, TabBarHeight(Bar));
    FInternalChange = Old;
}

void TPageControl::AdjustClientRect(TRect& R) const
{
    R.Top += TabBarHeight(static_cast<QTabBar*>(FTabBar));
    InflateRect(R, -2, -2);
}

void TPageControl::Resize()
{
    auto* Bar = static_cast<QTabBar*>(FTabBar);
    Bar->setGeometry(0, 0, FWidth, TabBarHeight(Bar));
    TWinControl::Resize();
    TRect R = ClientRect();
    AdjustClientRect(R);
    for (TTabSheet* P : FPages)
        P->SetBoundsRect(R);
}

void TPageControl::SetImages(TImageList* Value)
{
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    UpdateTabs();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        UpdateTabs();
    }
}

int TPageControl::ActivePageIndex() const
{
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Index)
{
    SetActivePage(Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->FPageControl != this)
        return;
    if (Page == FActivePage)
        return;
    TTabSheet* Old = FActivePage;
    TCustomForm* F = GetParentForm(this);
    bool FocusInside = F && Old && Old->ContainsControl(F->ActiveControl());
    TRect R = ClientRect();
    AdjustClientRect(R);
    if (Page) {
        Page->SetBoundsRect(R);
        Page->SetVisible(true);
        Page->BringToFront();
    }
    FActivePage = Page;
    if (Old) {
        // The focus does not stay on a page that goes away.
        if (FocusInside && CanFocus())
            F->FocusControl(this);
        Old->SetVisible(false);
        if (Old->OnHide)
            Old->OnHide(Old);
    }
    if (Page && Page->OnShow)
        Page->OnShow(Page);
    UpdateTabs();
}

bool TPageControl::SelectPage(TTabSheet* Page)
{
    if (!Page || Page == FActivePage || !Page->FTabVisible)
        return false;
    bool Allow = true;
    if (OnChanging)
        OnChanging(this, Allow);
    if (!Allow) {
        UpdateTabs();
        return false;
    }
    SetActivePage(Page);
    if (OnChange)
        OnChange(this);
    return true;
}

void TPageControl::TabClicked(int TabIndex)
{
    for (TTabSheet* P : FPages)
        if (P->TabIndex() == TabIndex) {
            SelectPage(P);
            return;
        }
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const
{
    if (FPages.empty())
        return nullptr;
    int N = int(FPages.size());
    int Start = int(std::find(FPages.begin(), FPages.end(), CurPage) - FPages.begin());
    if (Start == N)
        Start = GoForward ? N - 1 : 0;
    int I = Start;
    for (int Step = 0; Step < N; ++Step) {
        I = GoForward ? (I + 1) % N : (I - 1 + N) % N;
        if (!CheckTabVisible || FPages[size_t(I)]->FTabVisible)
            return FPages[size_t(I)];
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward)
{
    if (TTabSheet* P = FindNextPage(FActivePage, GoForward, true))
        SelectPage(P);
}

void TPageControl::Dispatch(TMessage& Message)
{
    // Ctrl+Tab turns the pages of the page control that holds the focus.
    if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        TCustomForm* F = GetParentForm(this);
        if (F && ContainsControl(F->ActiveControl())) {
            SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
            Message.Result = 1;
            return;
        }
    }
    TWinControl::Dispatch(Message);
}

// ---------------------------------------------------------------- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FClickEvents = false;
    auto* B = new vclqt::TPeer<QProgressBar>(this);
    SetWidget(B);
    B->setTextVisible(false);
    FWidth = 150;
    FHeight = 16;
    ApplyGeometry();
    Apply();
}

void TProgressBar::Apply()
{
    auto* B = W<QProgressBar>(this);
    B->setRange(FMin, std::max(FMin, FMax));
    B->setValue(FPosition);
}

void TProgressBar::SetMin(int V) { FMin = V; FPosition = std::max(FPosition, V); Apply(); }
void TProgressBar::SetMax(int V) { FMax = V; FPosition = std::min(FPosition, V); Apply(); }
void TProgressBar::SetPosition(int V) { FPosition = std::clamp(V, FMin, std::max(FMin, FMax)); Apply(); }
// Stepping past the end starts again at the beginning, as the platform's bar does.
void TProgressBar::StepIt() { StepBy(Step); }
void TProgressBar::StepBy(int Delta)
{
    int P = FPosition + Delta;
    if (P > FMax)
        P = FMin + (P - FMax);
    SetPosition(P);
}

// ---------------------------------------------------------------- TTreeView


void TTreeNode::SetText(const std::string& V)
{
    FText = V;
    static_cast<QTreeWidgetItem*>(FItem)->setText(0, vclqt::ToQ(V));
}

int TTreeNode::Level() const
{
    int L = 0;
    for (TTreeNode* P = FParent; P; P = P->FParent)
        ++L;
    return L;
}

int TTreeNode::Index() const
{
    const auto& L = FParent ? FParent->FChildren : FOwner->FRoots;
    return int(std::find(L.begin(), L.end(), this) - L.begin());
}

bool TTreeNode::Expanded() const { return static_cast<QTreeWidgetItem*>(FItem)->isExpanded(); }

void TTreeNode::SetExpanded(bool V)
{
    if (V == Expanded())
        return;
    TTreeView* T = FOwner->FOwner;
    bool Allow = true;
    if (V && T->OnExpanding)
        T->OnExpanding(T, this, Allow);
    if (!V && T->OnCollapsing)
        T->OnCollapsing(T, this, Allow);
    if (Allow)
        static_cast<QTreeWidgetItem*>(FItem)->setExpanded(V);
}

void TTreeNode::Expand(bool Recurse)
{
    SetExpanded(true);
    if (Recurse)
        for (TTreeNode* C : FChildren)
            C->Expand(true);
}

void TTreeNode::Collapse(bool Recurse)
{
    SetExpanded(false);
    if (Recurse)
        for (TTreeNode* C : FChildren)
            C->Collapse(true);
}

bool TTreeNode::Selected() const { return FOwner->FOwner->FSelected == this; }

void TTreeNode::SetSelected(bool V)
{
    if (V)
        FOwner->FOwner->SetSelected(this);
    else if (Selected())
        FOwner->FOwner->SetSelected(nullptr);
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    const auto& L = FParent ? FParent->FChildren : FOwner->FRoots;
    int I = Index();
    return I + 1 < int(L.size()) ? L[size_t(I + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const auto& L = FParent ? FParent->FChildren : FOwner->FRoots;
    int I = Index();
    return I > 0 ? L[size_t(I - 1)] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const
{
    if (!FChildren.empty())
        return FChildren.front();
    for (const TTreeNode* N = this; N; N = N->FParent)
        if (TTreeNode* S = N->GetNextSibling())
            return S;
    return nullptr;
}

void TTreeNode::MakeVisible()
{
    for (TTreeNode* P = FParent; P; P = P->FParent)
        static_cast<QTreeWidgetItem*>(P->FItem)->setExpanded(true);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren()
{
    while (!FChildren.empty())
        FOwner->Delete(FChildren.back());
}

TTreeNodes::TTreeNodes(TTreeView* Owner) : FOwner(Owner) {}

TTreeNodes::~TTreeNodes()
{
    for (TTreeNode* N : FRoots)
        Free(N);
}

void TTreeNodes::Free(TTreeNode* Node)
{
    for (TTreeNode* C : Node->FChildren)
        Free(C);
    delete Node;
}

TTreeNode* TTreeNodes::NewNode(TTreeNode* Parent, int Position, const std::string& Text, void* Data)
{
    auto* N = new TTreeNode;
    N->FOwner = this;
    N->FParent = Parent;
    N->FText = Text;
    N->Data = Data;
    auto* Item = new QTreeWidgetItem(QStringList(vclqt::ToQ(Text)));
    Item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(N)));
    N->FItem = Item;
    auto& L = Parent ? Parent->FChildren : FRoots;
    Position = std::clamp(Position, 0, int(L.size()));
    L.insert(L.begin() + Position, N);
    auto* Tree = W<QTreeWidget>(FOwner);
    bool Old = Tree->blockSignals(true);
    if (Parent)
        static_cast<QTreeWidgetItem*>(Parent->FItem)->insertChild(Position, Item);
    else
        Tree->insertTopLevelItem(Position, Item);
    Tree->blockSignals(Old);
    return N;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& Text) { return AddObject(Sibling, Text, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& Text, void* Data)
{
    TTreeNode* Parent = Sibling ? Sibling->FParent : nullptr;
    return NewNode(Parent, Parent ? Parent->Count() : int(FRoots.size()), Text, Data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& Text)
{
    return AddChildObject(Parent, Text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& Text, void* Data)
{
    return NewNode(Parent, Parent ? Parent->Count() : int(FRoots.size()), Text, Data);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& Text)
{
    if (!Sibling)
        return Add(nullptr, Text);
    return NewNode(Sibling->FParent, Sibling->Index(), Text, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node)
{
    if (!Node)
        return;
    TTreeView* T = FOwner;
    if (T->FSelected && (T->FSelected == Node || [&] {
            for (TTreeNode* P = T->FSelected->FParent; P; P = P->FParent)
                if (P == Node)
                    return true;
            return false;
        }()))
        T->FSelected = nullptr;
    auto& L = Node->FParent ? Node->FParent->FChildren : FRoots;
    L.erase(std::remove(L.begin(), L.end(), Node), L.end());
    auto* Tree = W<QTreeWidget>(T);
    bool Old = Tree->blockSignals(true);
    delete static_cast<QTreeWidgetItem*>(Node->FItem);
    Tree->blockSignals(Old);
    std::function<void(TTreeNode*)> Drop = [&](TTreeNode* N) {
        for (TTreeNode* C : N->FChildren)
            Drop(C);
        delete N;
    };
    Drop(Node);
}

void TTreeNodes::Clear()
{
    auto* Tree = W<QTreeWidget>(FOwner);
    bool Old = Tree->blockSignals(true);
    Tree->clear();
    Tree->blockSignals(Old);
    for (TTreeNode* N : FRoots) {
        std::function<void(TTreeNode*)> Drop = [&](TTreeNode* X) {
            for (TTreeNode* C : X->FChildren)
                Drop(C);
            delete X;
        };
        Drop(N);
    }
    FRoots.clear();
    FOwner->FSelected = nullptr;
}

int TTreeNodes::Count() const
{
    int C = 0;
    for (TTreeNode* N = GetFirstNode(); N; N = N->GetNext())
        ++C;
    return C;
}

TTreeNode* TTreeNodes::Item(int Index) const
{
    TTreeNode* N = GetFirstNode();
    for (int i = 0; N && i < Index; ++i)
        N = N->GetNext();
    return N;
}

void TTreeNodes::BeginUpdate() { W<QTreeWidget>(FOwner)->setUpdatesEnabled(false); }
void TTreeNodes::EndUpdate() { W<QTreeWidget>(FOwner)->setUpdatesEnabled(true); }

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner)
{
    FClickEvents = false;
    FDblClickEvents = false;
    auto* T = new vclqt::TPeer<QTreeWidget>(this);
    SetWidget(T);
    T->setHeaderHidden(true);
    T->setColumnCount(1);
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FWidth = 121;
    FHeight = 97;
    ApplyGeometry();
    ColorChanged();
    FItems = std::make_unique<TTreeNodes>(this);
    QObject::connect(T, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* Cur, QTreeWidgetItem*) {
        if (FInternalChange)
            return;
        auto* N = Cur ? reinterpret_cast<TTreeNode*>(Cur->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
        Guard([this, N] { SetSelected(N); });
    });
    QObject::connect(T, &QTreeWidget::itemDoubleClicked, [this](QTreeWidgetItem*, int) {
        Guard([this] { DblClick(); });
    });
}

TTreeView::~TTreeView() { FItems.reset(); }

TTreeNode* TTreeView::Selected() const { return FSelected; }

void TTreeView::SetSelected(TTreeNode* Node)
{
    auto* T = W<QTreeWidget>(this);
    if (Node != FSelected) {
        bool Allow = true;
        if (OnChanging)
            OnChanging(this, Node, Allow);
        if (Allow) {
            FSelected = Node;
            if (OnChange)
                OnChange(this, Node);
        }
    }
    bool Old = FInternalChange;
    FInternalChange = true;
    T->setCurrentItem(FSelected ? static_cast<QTreeWidgetItem*>(FSelected->FItem) : nullptr);
    FInternalChange = Old;
}

void TTreeView::FullExpand()
{
    for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->GetNext())
        N->SetExpanded(true);
}

void TTreeView::FullCollapse()
{
    for (TTreeNode* N = FItems->GetFirstNode(); N; N = N->GetNext())
        N->SetExpanded(false);
}

// ---------------------------------------------------------------- TDateTimePicker

static const QDate Epoch(1899, 12, 30);

static QDateTime ToQDateTime(TDateTime V)
{
    double Days = std::floor(V);
    qint64 Ms = qint64(std::llround((V - Days) * 86400000.0));
    if (Ms >= 86400000) {
        Days += 1;
        Ms -= 86400000;
    }
    return QDateTime(Epoch.addDays(qint64(Days)), QTime(0, 0).addMSecs(int(Ms)));
}

static TDateTime FromQDateTime(const QDateTime& D)
{
    return double(Epoch.daysTo(D.date())) + D.time().msecsSinceStartOfDay() / 86400000.0;
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner)
{
    FClickEvents = false;
    auto* E = new vclqt::TPeer<QDateTimeEdit>(this);
    SetWidget(E);
    E->setCalendarPopup(true);
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FWidth = 186;
    FHeight = 21;
    ApplyGeometry();
    ColorChanged();
    ApplyFormat();
    E->setDateTime(ToQDateTime(::Now()));
    QObject::connect(E, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime&) {
        if (!FInternalChange && OnChange)
            Guard([this] { OnChange(this); });
    });
}

void TDateTimePicker::ApplyFormat()
{
    auto* E = W<QDateTimeEdit>(this);
    if (FKind == dtkTime)
        E->setDisplayFormat("HH:mm:ss");
    else
        E->setDisplayFormat(FDateFormat == dfLong ? "d MMMM yyyy" : "dd.MM.yyyy");
    E->setCalendarPopup(FKind == dtkDate);
}

TDateTime TDateTimePicker::DateTime() const { return FromQDateTime(W<QDateTimeEdit>(this)->dateTime()); }

void TDateTimePicker::SetDateTime(TDateTime V)
{
    auto* E = W<QDateTimeEdit>(this);
    QDateTime Q = ToQDateTime(V);
    if (Q == E->dateTime())
        return;
    bool Old = FInternalChange;
    FInternalChange = true;
    E->setDateTime(Q);
    FInternalChange = Old;
    if (OnChange)
        OnChange(this);
}

TDateTime TDateTimePicker::Date() const { return std::floor(DateTime()); }
void TDateTimePicker::SetDate(TDateTime V) { SetDateTime(std::floor(V) + (DateTime() - std::floor(DateTime()))); }
TDateTime TDateTimePicker::Time() const { return DateTime() - std::floor(DateTime()); }
void TDateTimePicker::SetTime(TDateTime V) { SetDateTime(std::floor(DateTime()) + (V - std::floor(V))); }

void TDateTimePicker::SetKind(TDateTimeKind V)
{
    FKind = V;
    ApplyFormat();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat V)
{
    FDateFormat = V;
    ApplyFormat();
}

void TDateTimePicker::SetMinDate(TDateTime V)
{
    FMinDate = V;
    auto* E = W<QDateTimeEdit>(this);
    if (V != 0)
        E->setMinimumDateTime(ToQDateTime(std::floor(V)));
    else
        E->clearMinimumDateTime();
}

void TDateTimePicker::SetMaxDate(TDateTime V)
{
    FMaxDate = V;
    auto* E = W<QDateTimeEdit>(this);
    if (V != 0)
        E->setMaximumDateTime(ToQDateTime(std::floor(V) + 0.99999));
    else
        E->clearMaximumDateTime();
}

bool TDateTimePicker::DroppedDown() const
{
    auto* E = W<QDateTimeEdit>(this);
    return E->calendarWidget() && E->calendarWidget()->isVisible();
}

unsigned TDateTimePicker::GetDlgCode() const
{
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
}
