#pragma once
// Action lists: named commands with shortcuts that a form dispatches before
// the focused control sees the key.

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Menus.h"

class TActionList;

class TBasicAction : public TComponent {
    HLV_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
    // The list's OnExecute first; when it leaves the action unhandled, the
    // action's own OnExecute. True when somebody handled it.
    virtual bool Execute();
    TNotifyEvent OnExecute;
    TActionList* ActionList() const { return FActionList; }

protected:
    TActionList* FActionList = nullptr;
    friend class TActionList;
};

class TCustomAction : public TBasicAction {
    HLV_CLASS(TCustomAction, TBasicAction)
public:
    explicit TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}
    ~TCustomAction() override;
    void SetActionList(TActionList* List);
    bool Execute() override;
    std::string Caption;
    std::string Hint;
    TShortCut ShortCut = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    int ImageIndex = -1;
};

class TAction : public TCustomAction {
    HLV_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

// Registers itself with the form that owns it.
class TActionList : public TComponent {
    HLV_CLASS(TActionList, TComponent)
public:
    explicit TActionList(TComponent* AOwner);
    ~TActionList() override;

    int ActionCount() const { return int(FActions.size()); }
    TCustomAction* Actions(int Index) const { return FActions.at(Index); }
    void AddAction(TCustomAction* Action);
    void RemoveAction(TCustomAction* Action);
    // Runs the enabled action with this shortcut; true when it was handled.
    bool IsShortCut(TShortCut ShortCut);
    bool ExecuteAction(TBasicAction* Action);
    TActionEvent OnExecute;

private:
    std::vector<TCustomAction*> FActions;
};
