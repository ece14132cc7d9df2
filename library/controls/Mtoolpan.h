/*
 * Declarations for a panel whose buttons are collection items: TMToolPanelButtons holds the
 * buttons and keeps a pointer back to its panel, and each button reaches the panel through that
 * collection. The panel owns the collection, its background picture and a background bitmap
 * through unique_ptr, and each button owns its picture and a cached icon bitmap. The panel extends
 * the auto-scrolling control and supplies the total width and height that control scrolls over.
 * Geometry setters, mouse and key handlers work on two indices, the selected and the lit button,
 * and both start at -1. Callers learn of clicks, actions, deletions and placement through the four
 * std::function events.
 */
#pragma once
// A scrolling panel of large buttons (a picture above a wrapped caption) in a
// grid that wraps to the panel's width, over a colour or a stretched picture.
// One button is selected and the one under the pointer is lit; a click
// selects, a double click or Enter acts, Shift and the arrows move the
// selected button.
#include <functional>
#include <memory>
#include <string>

#include "library/controls/Mscrollc.h"

// Declared ahead because TMToolPanelButton returns pointers to both classes before they are
// defined.
class TMToolPanel;
class TMToolPanelButtons;

// One button of the panel: a name compared through IsTheSameName, a title, a hint, an enabled flag
// and a picture from which a scaled icon bitmap is built on demand.
class TMToolPanelButton : public TCollectionItem
{
  HLV_CLASS(TMToolPanelButton, TCollectionItem)
public:
  explicit TMToolPanelButton(TCollection *ACollection);
  ~TMToolPanelButton() override;

  static std::string ValidateName(const std::string &AName);
  static bool IsTheSameName(const std::string &A, const std::string &B);
  // The comparison rule lives only in IsTheSameName, so HasName and any lookup through it agree on
  // which names match.
  bool HasName(const std::string &AName) const { return IsTheSameName(FName, AName); }

  const std::string &Name() const { return FName; }
  void SetName(const std::string &AName);
  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &Value);
  std::string Hint;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TPicture *Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture *Value);

  TMToolPanelButtons *GetButtons() const;
  TMToolPanel *GetToolPanel() const;
  // Dropping the cache makes the next GetIconBmp rebuild the icon, so call it whenever the icon's
  // size or the picture changes.
  void ClearIconBmp() { FIconBmp.reset(); }
  // The picture scaled to the icon rectangle, greyed when disabled; cached.
  TBitmap *GetIconBmp();
  void WriteTextDirect(TCanvas *C, int X, int Y);
  void Assign(const TPersistent *Source) override;
  std::string GetDisplayName() const;

private:
  void PictureChanged();
  // Starts false; a flag private to the button's own methods.
  bool FBuilding = false;
  std::string FName, FTitle;
  bool FEnabled = true;
  // The button owns its picture; Picture() hands out a pointer that is valid only while the button
  // lives.
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TBitmap> FIconBmp;
};

// The collection of a panel's buttons; FPanel is fixed by the constructor and returned by
// GetOwner.
class TMToolPanelButtons : public TCollection
{
  HLV_CLASS(TMToolPanelButtons, TCollection)
public:
  explicit TMToolPanelButtons(TMToolPanel *APanel);
  TMToolPanel *GetOwner() const { return FPanel; }
  TMToolPanelButton *Add();
  TMToolPanelButton *GetButtons(int Index) const;
  // Copies Value into the existing item rather than replacing it; Index must name an existing
  // button because the result of GetButtons is dereferenced unchecked.
  void SetButtons(int Index, const TMToolPanelButton *Value) { GetButtons(Index)->Assign(Value); }
  TMToolPanelButton *Find(const std::string &AName) const;
  TMToolPanelButton *ByName(const std::string &AName) const;

protected:
  void Update(TCollectionItem *Item) override;

private:
  // The panel is a friend so it can reach FPanel and the collection's internals directly.
  friend class TMToolPanel;
  TMToolPanel *FPanel;
};

using TMPanelClickEvent =
    std::function<void(TObject *Sender, TMouseButton MouseButton, TShiftState Shift, int AScrX, int AScrY)>;
using TMPanelButtonActionEvent =
    std::function<void(TObject *Sender, TMToolPanelButton *PanelBtn, int ABtnIdx, TShiftState Shift)>;
using TMPanelButtonEvent = std::function<void(TObject *Sender, TMToolPanelButton *PanelBtn)>;
using TMPanelButtonPlacementEvent = std::function<void(TObject *Sender, TMToolPanelButton *PanelBtn, int ABtnIdx)>;

// The panel's private message: the pressed look of the activated button ends.
constexpr UINT WM_MTOOLPANEL_PRESSEMULATION = WM_USER + 417;

// The panel control itself, built on TMAutoScrollingControl, painting its buttons and handling
// mouse, keys and its own message.
class TMToolPanel : public TMAutoScrollingControl
{
  HLV_CLASS(TMToolPanel, TMAutoScrollingControl)
public:
  explicit TMToolPanel(TComponent *AOwner);
  ~TMToolPanel() override;

  int BtnWidth() const { return FBtnWidth; }
  void SetBtnWidth(int Value);
  int BtnHeight() const { return FBtnHeight; }
  void SetBtnHeight(int Value);
  bool IconHorzCenter() const { return FIconHorzCenter; }
  void SetIconHorzCenter(bool Value);
  int IconLeft() const { return FIconLeft; }
  void SetIconLeft(int Value);
  int IconTop() const { return FIconTop; }
  void SetIconTop(int Value);
  int IconWidth() const { return FIconWidth; }
  void SetIconWidth(int Value);
  int IconHeight() const { return FIconHeight; }
  void SetIconHeight(int Value);
  int BtnHorzSpace() const { return FBtnHorzSpace; }
  void SetBtnHorzSpace(int Value);
  int BtnVertSpace() const { return FBtnVertSpace; }
  void SetBtnVertSpace(int Value);
  int LinesOfText() const { return FLinesOfText; }
  void SetLinesOfText(int Value);
  bool ShowAmps() const { return FShowAmps; }
  void SetShowAmps(bool Value);
  bool RoundedEdges() const { return FRoundedEdges; }
  void SetRoundedEdges(bool Value);
  // Public field, true by default, left for callers and the panel's own code to read.
  bool EnableBtnPlacement = true;
  TMToolPanelButtons *Buttons() const { return FButtons.get(); }
  // Copies the given buttons into the panel's own; null is ignored.
  void SetButtons(const TMToolPanelButtons *Value);
  // ButtonByName and FindButton both go straight to the collection, so they follow its name rules
  // exactly.
  TMToolPanelButton *ButtonByName(const std::string &AName) const { return FButtons->ByName(AName); }
  TMToolPanelButton *FindButton(const std::string &AName) const { return FButtons->Find(AName); }
  TPicture *BackgroundPicture() const { return FBackgroundPicture.get(); }
  // Assigns into the panel's own picture object, which must already exist, instead of taking
  // ownership of Value.
  void SetBackgroundPicture(const TPicture *Value) { FBackgroundPicture->Assign(Value); }
  int DimmTreshold() const { return FDimmTreshold; }
  void SetDimmTreshold(int Value);
  TColor DimmColor() const { return FDimmColor; }
  void SetDimmColor(TColor Value);
  int SelBtn() const { return FSelBtn; }
  void SetSelBtn(int Value);
  int HotBtn() const { return FHotBtn; }
  bool SelBtnPressed() const { return FSelBtnPressed; }
  // The event slots are plain std::function fields; an empty one is not called.
  TMPanelClickEvent OnPanelClick;
  TMPanelButtonActionEvent OnButtonAction;
  TMPanelButtonEvent OnButtonDelete;
  TMPanelButtonPlacementEvent OnBtnPlacement;

  // Overrides of the scrolling base's size queries, so the scroll range follows the grid of
  // buttons.
  int GetTotalWidth() override;
  int GetTotalHeight() override;
  int GetMaxButtonsInRow();
  int GetRows();
  int GetButtonsInRow(int Row);
  // These three report through the out parameters and return a bool for whether Index could be
  // placed.
  bool GetButtonPosition(int &Col, int &Row, int Index);
  bool GetButtonTotalRect(TRect &R, int Index);
  bool GetButtonClientRect(TRect &R, int Index);
  TRect GetCorrectIconRect() const;
  TRect GetCorrectTextRect() const;
  int TestButtonHit(int X, int Y);
  void InvalidateButton(int Index);
  void ScrollButtonInView(int Index);
  void InvalidateButtonBitmaps();
  TBitmap *BackgroundBmp();

  // The highlight's colour rules.
  static int DistDep(int A, int B, int C);
  int ModifyOneColor(int S, int M, int P) const;
  TColor ModifyColor(TColor Color, TColor Target, int P) const;
  void DimmButton(TCanvas *Target, const TRect &R, TCanvas *Source, int SrcX, int SrcY, bool Hot);
  void PaintButton(TCanvas *C, const TRect &R, TMToolPanelButton *B);
  void PaintEdge(TCanvas *C, const TRect &R, bool Raised, bool Hot);

  // Left and right moves share DoMoveButton with a step of -1 or +1; with TestOnly true the result
  // tells whether the move is possible.
  bool MoveButtonLeft(bool TestOnly) { return DoMoveButton(TestOnly, -1); }
  bool MoveButtonRight(bool TestOnly) { return DoMoveButton(TestOnly, 1); }
  bool MoveButtonUp(bool TestOnly);
  bool MoveButtonDown(bool TestOnly);
  bool DoMoveButton(bool TestOnly, int Delta);
  void DoClickSelBtn(TShiftState Shift);
  void EmulateSelBtnClick();

  void CalcAutoRange() override;
  bool CanScrollControlImage() override { return false; }
  bool ShouldEraseControlBackground() override { return false; }
  void Invalidate() override;
  void Paint() override;
  void FontChanged() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD &Key, TShiftState Shift) override;
  void Dispatch(TMessage &Message) override;
  unsigned GetDlgCode() const override
  {
    // Asking for arrows and all keys keeps the dialog manager from taking the arrow keys and
    // Enter, which KeyDown handles.
    return TMAutoScrollingControl::GetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
  }

private:
  friend class TMToolPanelButton;
  friend class TMToolPanelButtons;
  void Unlight();
  void GeometryChanged(bool Bitmaps);

  // Defaults: 64 by 64 buttons with a 32 by 32 icon at the origin, centred horizontally, 8 pixels
  // apart, one line of caption.
  int FBtnWidth = 64, FBtnHeight = 64;
  bool FIconHorzCenter = true;
  int FIconLeft = 0, FIconTop = 0, FIconWidth = 32, FIconHeight = 32;
  int FBtnHorzSpace = 8, FBtnVertSpace = 8;
  int FLinesOfText = 1;
  bool FShowAmps = false;
  bool FRoundedEdges = false;
  // The panel owns the collection and both background objects; their lifetimes end with the panel.
  std::unique_ptr<TMToolPanelButtons> FButtons;
  std::unique_ptr<TPicture> FBackgroundPicture;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  // Starts as clNone.
  TColor FBackgroundColor = clNone;
  int FDimmTreshold = 0;
  TColor FDimmColor = clWhite;
  // -1 until the pointer lies over a button.
  int FHotBtn = -1;
  // Mouse-down position and the last move position start at -1.
  int FDownX = -1, FDownY = -1;
  int FLastMoveX = -1, FLastMoveY = -1;
  TMouseButton FDownButton = mbLeft;
  bool FClickPending = false;
  bool FSelBtnPressed = false;
  uint32_t FLastPressTick = 0, FPrevPressTick = 0;
  // -1 until a button is selected; SetSelBtn changes it.
  int FSelBtn = -1;
  // Starts false.
  bool FDestroying = false;
};
