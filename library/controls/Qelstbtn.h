#pragma once
// The bar of named buttons at the foot of dialogs and windows. Each button
// shows its shortcut in bold and its caption; it is clicked by the mouse, by
// its shortcut (hidden buttons keep theirs), from the help pop-up that lists
// the visible buttons, or from code, always through one path: the bar's
// OnButtonClick, then the button's OnClick.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/TextRoom.h"

class TMStatusButton;
class TMStatusButtons;
class TMStatusButtonBar;

using TMStatusButtonClickEvent = std::function<void(TMStatusButton *Sender, bool &Handled)>;
using TMButtonBarClickEvent = std::function<void(TMStatusButtonBar *Sender, TMStatusButton *AButton, bool &Handled)>;
using TMCompareButtonsEvent =
    std::function<void(TMStatusButtonBar *Sender, TMStatusButton *AButton1, TMStatusButton *AButton2, int &AResult)>;

// The bar shows at most this many buttons; later ones work by shortcut only.
constexpr int MaxShownStatusButtons = 127;
// The bar's private message: a pressed look that pops up again.
constexpr UINT WM_MSTATUS_PRESSEMULATION = WM_USER + 417;

class TMStatusButton : public TCollectionItem
{
  HLV_CLASS(TMStatusButton, TCollectionItem)
public:
  explicit TMStatusButton(TCollection *ACollection);
  ~TMStatusButton() override;

  static std::string ValidateName(const std::string &AName);
  static bool IsTheSameName(const std::string &A, const std::string &B);
  bool HasName(const std::string &AName) const { return IsTheSameName(FName, AName); }

  const std::string &Name() const { return FName; }
  void SetName(const std::string &AName);
  const std::string &Text() const { return FText; }
  void SetText(const std::string &AText);
  std::string Description;
  const std::string &ShortCutText() const { return FShortCutText; }
  void SetShortCutText(const std::string &AText);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Param = 0;
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  TMStatusButtonClickEvent OnClick;

  // Visible and among the buttons the bar can show.
  bool GetVisible() const;
  TMStatusButtons *GetButtons() const;
  TMStatusButtonBar *Bar() const;
  // The shortcut text shown: ShortCutText when set, else the text of ShortCut.
  std::string ShortCutResult() const;
  // Shown pressed for a moment, then clicked; false when disabled or barless.
  bool DoClick();
  void DoPressEmulation();
  void DoPopupMenu(TPopupMenu *Menu);
  void HelpMenuClick(TObject *Sender);

  void Assign(const TPersistent *Source) override;
  std::string GetDisplayName() const;
  std::string GetNamePath() const;

private:
  friend class TMStatusButtonBar;
  std::string FName, FText, FShortCutText;
  bool FEnabled = true;
  bool FVisible = true;
  TShortCut FShortCut = 0;
  bool FRestyle = false;
};

class TMStatusButtons : public TCollection
{
  HLV_CLASS(TMStatusButtons, TCollection)
public:
  explicit TMStatusButtons(TMStatusButtonBar *ABar);
  ~TMStatusButtons() override;

  TMStatusButtonBar *GetOwner() const { return FBar; }
  int Count() const { return TCollection::Count(); }
  TMStatusButton *GetButtons(int Index) const;
  void SetButtons(int Index, const TMStatusButton *Value);
  TMStatusButton *operator[](int Index) const { return GetButtons(Index); }
  TMStatusButton *Add();
  TMStatusButton *Find(const std::string &AName) const;
  TMStatusButton *ByName(const std::string &AName) const;
  // The outermost bracket keeps a snapshot of the buttons; closing it lays
  // the bar out again only when something that shows changed.
  void BeginUpdate();
  void EndUpdate();

protected:
  void Update(TCollectionItem *Item) override;

private:
  struct TMStatusButtonState {
    std::string Text, ShortCutText;
    bool Enabled, Visible;
    TShortCut ShortCut;
  };
  static TMStatusButtonState StateOf(const TMStatusButton *B);
  TMStatusButtonBar *FBar;
  std::vector<TMStatusButtonState> FSnapshot;
  bool FHasSnapshot = false;
};

class TMStatusButtonBar : public TStatusBar, public ITextsInRooms
{
  HLV_CLASS(TMStatusButtonBar, TStatusBar)
public:
  explicit TMStatusButtonBar(TComponent *AOwner);
  ~TMStatusButtonBar() override;

  TMStatusButtons *Buttons() const { return FButtons.get(); }
  void SetButtons(const TMStatusButtons *Value);
  TShortCut HelpShortCut() const { return FHelpShortCut; }
  void SetHelpShortCut(TShortCut Value);
  TMButtonBarClickEvent OnButtonClick;
  TNotifyEvent OnHelpPopup;
  TMCompareButtonsEvent OnCompareButtons;

  TMStatusButton *ButtonByName(const std::string &AName) const { return FButtons->ByName(AName); }
  TMStatusButton *FindButton(const std::string &AName) const { return FButtons->Find(AName); }
  bool DoButtonClick(TMStatusButton *AButton);
  void EmulateButtonPressed(TMStatusButton *AButton);
  void PopupButtonMenu(TMStatusButton *AButton, TPopupMenu *AMenu);
  void DoShowHelp(int X, int Y);
  bool DoPrepareHelpMenu();
  TPopupMenu *HelpMenu() const { return FHelpMenu.get(); }
  void ClearButtonHelps();
  void InsertButtonHelp(int Position, TMStatusButton *AButton);
  void AddButtonHelp(TMStatusButton *AButton) { InsertButtonHelp(-1, AButton); }
  void UpdateButtons(bool Relayout, bool Restyle);
  void UpdateButton(int Index, bool Restyle);
  void ForceUpdateButtons();
  // Measures (Paint false) or draws a button in Rect; answers its width.
  int SizeOrPaintButton(TMStatusButton *AButton, TCanvas *ACanvas, bool Pressed, bool Paint, const TRect &Rect) const;
  int SizeOrPaintMenuItem(TMenuItem *AItem, TCanvas *ACanvas, bool Selected, bool Paint, const TRect &Rect);
  TMStatusButton *ButtonHit(int X, int Y);
  int BtnIdxToPanIdx(int Index) const;
  int PanIdxToBtnIdx(int Index) const;
  void SortButtons();
  void ActionExecute(TBasicAction *Action, bool &Handled);
  // Each shown button's shortcut and caption against the part of the bar
  // that shows it.
  std::vector<TTextInRoom> TextsInRooms() const override;
  // The right edge of each visible button's part, then -1.
  const std::vector<int> &PartEdges() const { return FEdges; }
  int PressedIndex() const { return FPressed; }
  bool ShownPressed() const { return FShownPressed; }
  TActionList *ShortCutActions() const { return FActions; }

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage &Message) override;
  void Paint() override;
  void FontChanged() override;
  void ColorChanged() override;
  void Resize() override;

protected:
  void DrawPanel(TStatusPanel *Panel, const TRect &Rect) override;
  void CreateWnd() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void ResetPressed();
  void UpdateShortCuts();
  TRect PartRect(int ButtonIndex) const;
  void HelpMenuMeasureItem(TObject *Sender, TCanvas *ACanvas, int &Width, int &Height);
  void HelpMenuDrawItem(TObject *Sender, TCanvas *ACanvas, const TRect &ARect, bool Selected);

  std::unique_ptr<TMStatusButtons> FButtons;
  TActionList *FActions = nullptr;
  std::vector<int> FEdges;
  int FPressed = -1;
  bool FShownPressed = false;
  TShortCut FHelpShortCut = 0;
  int FRightX = -1, FRightY = -1;
  std::unique_ptr<TPopupMenu> FHelpMenu;
  int FHelpCaptionWidth = 0, FHelpShortCutWidth = 0;
  bool FRedrawTimer = false;
  bool FDestroying = false;
  bool FPainting = false;
};
