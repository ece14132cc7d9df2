/*
 * Declares the common controls: a page control that holds tab sheets, a progress bar, a tree view
 * with its node collection, and a date-time picker, all built on TWinControl except the two node
 * classes. A tab sheet and its page control point at each other, and each is the other's friend,
 * so either can reach the other's private fields. A tree view owns its TTreeNodes through a
 * unique_ptr, and nodes link to their collection, parent and children by raw pointers. Each
 * control's GetDlgCode tells TWinControl::HandleKeyDown which navigation keys it keeps rather than
 * passing them to the form as dialog keys.
 */
#pragma once
// Page control with tab sheets, progress bar, tree view, date-time picker.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Controls.h"

class TPageControl;
class TImageList;

// TPageControl is a friend here and may set FPageControl, FTabVisible and FImageIndex directly,
// without going through the setters.
class TTabSheet : public TWinControl {
    HLV_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    // A sheet whose tab is hidden cannot be chosen by the user.
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int PageIndex() const;
    void SetPageIndex(int Value);
    // Position among the visible tabs; -1 when the tab is hidden.
    int TabIndex() const;
    // The picture on the tab: this image of the page control's Images (-1: none).
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    void SetText(const std::string& Value) override;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    // Zero asks for no keys, so Tab, arrows, Enter and Escape pressed on a sheet are offered to
    // the form as CM_DIALOGKEY, and plain characters may act as dialog characters.
    unsigned GetDlgCode() const override { return 0; }

private:
    // Null while the sheet belongs to no page control.
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    int FImageIndex = -1;
    friend class TPageControl;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// TTabSheet is a friend, so a sheet may reach FPages and FActivePage directly.
class TPageControl : public TWinControl {
    HLV_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const { return int(FPages.size()); }
    // Uses vector::at, so an index outside 0..PageCount()-1 throws std::out_of_range rather than
    // returning null.
    TTabSheet* Pages(int Index) const { return FPages.at(Index); }
    // Null until a page has been made active.
    TTabSheet* ActivePage() const { return FActivePage; }
    // From code: no OnChanging or OnChange.
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Index);
    // The user's choice of a tab: OnChanging may refuse, then OnChange.
    bool SelectPage(TTabSheet* Page);
    void SelectNextPage(bool GoForward);
    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
    // The tabs' pictures, by each sheet's ImageIndex.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    // TWinControl::Realign passes the client rectangle through this before it lays out aligned
    // children, so they get only the rectangle this override leaves.
    void AdjustClientRect(TRect& Rect) const override;
    void Dispatch(TMessage& Message) override;
    // Arrow keys stay with the page control instead of moving focus through the form; Tab, Enter
    // and Escape still go to the form as dialog keys.
    unsigned GetDlgCode() const override { return DLGC_WANTARROWS; }
    void Resize() override;

protected:
    // The same hook through which TControl drops a popup menu that is being freed.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void UpdateTabs();
    void TabClicked(int TabIndex);
    // Pages and PageCount read this vector directly, so its order is the order they report.
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TImageList* FImages = nullptr;
    void* FTabBar = nullptr;
    friend class TTabSheet;
};

// Starts with the range 0 to 100 and the position at 0.
class TProgressBar : public TWinControl {
    HLV_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const { return FMin; }
    void SetMin(int V);
    int Max() const { return FMax; }
    void SetMax(int V);
    int Position() const { return FPosition; }
    void SetPosition(int V);
    // A plain field: assigning it calls no setter and changes nothing on screen.
    int Step = 10;
    void StepIt();
    void StepBy(int Delta);

private:
    void Apply();
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};

class TTreeView;
class TTreeNodes;

// A plain object, not a control. TTreeNodes, a friend with a private NewNode, creates nodes, and
// nodes link to their collection, parent and children by raw pointers.
class TTreeNode {
public:
    // Returns a copy of the text.
    std::string Text() const { return FText; }
    void SetText(const std::string& V);
    void* Data = nullptr;
    TTreeNode* Parent() const { return FParent; }
    int Count() const { return int(FChildren.size()); }
    // Uses vector::at: a bad index throws std::out_of_range.
    TTreeNode* Item(int Index) const { return FChildren.at(Index); }
    bool HasChildren() const { return !FChildren.empty(); }
    int Level() const;
    int Index() const;
    bool Expanded() const;
    void SetExpanded(bool V);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    bool Selected() const;
    void SetSelected(bool V);
    // Null for a node without children.
    TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // Depth first, as the tree shows the nodes.
    TTreeNode* GetNext() const;
    void MakeVisible();
    void Delete();
    void DeleteChildren();
    TTreeNodes* Owner() const { return FOwner; }

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNodes* FOwner = nullptr;
    TTreeNode* FParent = nullptr;
    std::vector<TTreeNode*> FChildren;
    std::string FText;
    void* FItem = nullptr;
};

// TTreeView holds one of these through a unique_ptr. Top-level nodes sit in FRoots, and every
// other node sits only in its parent's FChildren.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* Owner);
    ~TTreeNodes();
    // A sibling of Sibling (a top-level node when null), added last.
    TTreeNode* Add(TTreeNode* Sibling, const std::string& Text);
    TTreeNode* AddObject(TTreeNode* Sibling, const std::string& Text, void* Data);
    TTreeNode* AddChild(TTreeNode* Parent, const std::string& Text);
    TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& Text, void* Data);
    TTreeNode* Insert(TTreeNode* Sibling, const std::string& Text);
    void Delete(TTreeNode* Node);
    void Clear();
    // All nodes in the order shown.
    int Count() const;
    TTreeNode* Item(int Index) const;
    // Null when there are no top-level nodes.
    TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
    void BeginUpdate();
    void EndUpdate();
    TTreeView* Owner() const { return FOwner; }

private:
    friend class TTreeNode;
    friend class TTreeView;
    TTreeNode* NewNode(TTreeNode* Parent, int Position, const std::string& Text, void* Data);
    void Free(TTreeNode* Node);
    TTreeView* FOwner;
    std::vector<TTreeNode*> FRoots;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;

class TTreeView : public TWinControl {
    HLV_CLASS(TTreeView, TWinControl)
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;
    TTreeNodes* Items() const { return FItems.get(); }
    TTreeNode* Selected() const;
    // From code as from the user: OnChanging may refuse, OnChange follows.
    void SetSelected(TTreeNode* Node);
    void FullExpand();
    void FullCollapse();
    TTVChangedEvent OnChange;
    TTVChangingEvent OnChanging;
    TTVExpandingEvent OnExpanding;
    TTVExpandingEvent OnCollapsing;
    // Arrows and plain characters stay with the tree. HandleDialogChar gives up on a character
    // without Alt when DLGC_WANTCHARS is set, so only Alt+letter reaches the form's accelerators.
    unsigned GetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    // The node collection lives and dies with the view.
    std::unique_ptr<TTreeNodes> FItems;
    TTreeNode* FSelected = nullptr;
    friend class TTreeNodes;
    friend class TTreeNode;
};

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

class TDateTimePicker : public TWinControl {
    HLV_CLASS(TDateTimePicker, TWinControl)
public:
    explicit TDateTimePicker(TComponent* AOwner);
    TDateTime DateTime() const;
    void SetDateTime(TDateTime V);
    // The whole days of DateTime (Kind dtkDate) and the part of a day (dtkTime).
    TDateTime Date() const;
    void SetDate(TDateTime V);
    TDateTime Time() const;
    void SetTime(TDateTime V);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind V);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat V);
    // 0: no limit.
    TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(TDateTime V);
    TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime V);
    // The calendar is open.
    bool DroppedDown() const;
    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;
    unsigned GetDlgCode() const override;

private:
    void ApplyFormat();
    TDateTimeKind FKind = dtkDate;
    TDTDateFormat FDateFormat = dfShort;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
};
