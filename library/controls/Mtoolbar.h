/*
 * Declares a self-drawn tool bar and the two collections behind it. TMToolIcons holds named icon
 * definitions with pictures, caption, hint, enabled state and click handler. TMToolButtons holds
 * the row's slots, each pointing at one of those icons or at none. Both collections keep a back
 * pointer to their TMToolBar and override Update. The bar is a friend of the items, so its layout
 * and painting reach their private fields. The bar owns both collections and only points at its
 * image lists; layout state such as scroll offset, hot button and drop marker is exposed
 * read-only.
 */
#pragma once
// A one-row tool bar drawn by itself: buttons showing icons (a picture and an
// optional caption), separators, a right-aligned group and two arrows that
// scroll the row when it does not fit; hot, pressed, selected and greyed
// looks, hints, clicks, a right-click event and drag-and-drop hooks.
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"

// Forward declarations let the item classes name their collections and the bar before those are
// declared.
class TMToolBar;
class TMToolIcons;
class TMToolButtons;
class TImageList;

// The disabled look of the owner-drawn controls: every pixel whose colour
// differs from Background becomes the grey (red + green + blue) div 3.
void GreyPicture(TBitmap *Bitmap, TColor Background);
// Metafiles and icons keep their own transparency; other pictures take one.
bool IsMetafileOrIcon(const TGraphic *Graphic);

// One icon definition that buttons refer to by pointer. It owns its picture, its optional hot
// picture and a greyed bitmap for the disabled look.
class TMToolIcon : public TCollectionItem
{
  HLV_CLASS(TMToolIcon, TCollectionItem)
public:
  explicit TMToolIcon(TCollection *ACollection);
  ~TMToolIcon() override;

  static std::string ValidateName(const std::string &AName);
  static bool IsTheSameName(const std::string &A, const std::string &B);
  // The match goes through IsTheSameName rather than ==, so whatever that comparison treats as
  // equal counts as the same name.
  bool HasName(const std::string &AName) const { return IsTheSameName(FName, AName); }

  const std::string &Group() const { return FGroup; }
  void SetGroup(const std::string &Value);
  const std::string &Name() const { return FName; }
  void SetName(const std::string &AName);
  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &Value);
  std::string Hint;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // The picture is owned by the icon through FPicture, so callers must not delete the returned
  // pointer, and it dies with the icon.
  TPicture *Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture *Value);
  TPicture *HotPicture() const { return FHotPicture.get(); }
  void SetHotPicture(const TPicture *Value);
  TNotifyEvent OnClick;

  TMToolIcons *GetIcons() const;
  TMToolBar *GetToolBar() const;
  void ClearDisabledBmp() { FDisabledBmp.reset(); }
  TBitmap *DisabledBmp() const { return FDisabledBmp.get(); }
  void Assign(const TPersistent *Source) override;
  std::string GetDisplayName() const;

private:
  // The bar needs PictureChanged and the private fields to build and paint the icon's looks.
  friend class TMToolBar;
  void PictureChanged();
  std::string FGroup, FName, FTitle;
  int FImageIndex = -1;
  bool FEnabled = true;
  std::unique_ptr<TPicture> FPicture, FHotPicture;
  // Null until set; ClearDisabledBmp drops it so that a fresh greyed copy can be made.
  std::unique_ptr<TBitmap> FDisabledBmp;
};

// The bar's icon definitions; FBar is a back pointer and is not owned.
class TMToolIcons : public TCollection
{
  HLV_CLASS(TMToolIcons, TCollection)
public:
  explicit TMToolIcons(TMToolBar *ABar);
  TMToolBar *GetOwner() const { return FBar; }
  TMToolIcon *Add();
  TMToolIcon *GetIcons(int Index) const;
  // Copies into the existing item instead of replacing it, so buttons that point at that icon keep
  // a valid pointer. Index must name an existing item, since GetIcons' result is dereferenced.
  void SetIcons(int Index, const TMToolIcon *Value) { GetIcons(Index)->Assign(Value); }
  TMToolIcon *Find(const std::string &AName) const;
  TMToolIcon *ByName(const std::string &AName) const;

protected:
  // TCollection calls Update after items change, with a null item when the whole collection
  // changed.
  void Update(TCollectionItem *Item) override;

private:
  friend class TMToolBar;
  TMToolBar *FBar;
};

// One slot in the row: a button showing FIcon, or a separator when FIcon is null. Left and Width
// belong to the layout.
class TMToolButton : public TCollectionItem
{
  HLV_CLASS(TMToolButton, TCollectionItem)
public:
  explicit TMToolButton(TCollection *ACollection);

  int Left = 0;   // in the row, before scrolling (the layout's)
  int Width = 0;  // the layout's; 0 while hidden
  TMToolIcon *Icon() const { return FIcon; }
  // This bar's icon of the given icon's name; no such icon makes a separator.
  void SetIcon(TMToolIcon *Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TMToolButtons *GetButtons() const;
  TMToolBar *GetToolBar() const;
  void Assign(const TPersistent *Source) override;
  std::string GetDisplayName() const;

private:
  friend class TMToolBar;
  // Lets an icon reach the FIcon of buttons that point at it.
  friend class TMToolIcon;
  TMToolIcon *FIcon = nullptr;
  bool FVisible = true;
};

// The row's slots in display order; FBar is a non-owning back pointer.
class TMToolButtons : public TCollection
{
  HLV_CLASS(TMToolButtons, TCollection)
public:
  explicit TMToolButtons(TMToolBar *ABar);
  TMToolBar *GetOwner() const { return FBar; }
  TMToolButton *Add();
  TMToolButton *GetButtons(int Index) const;
  // Like TMToolIcons::SetIcons, this assigns in place, and Index must name an existing button.
  void SetButtons(int Index, const TMToolButton *Value) { GetButtons(Index)->Assign(Value); }
  TMToolButton *FindButton(const std::string &AName) const;
  TMToolIcon *FindIcon(const std::string &AName) const;

protected:
  void Update(TCollectionItem *Item) override;

private:
  friend class TMToolBar;
  TMToolBar *FBar;
};

using TMToolBarRightClickEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;
using TMToolBarButtonEvent = std::function<void(TObject *Sender, TMToolButton *ATB)>;
using TMToolBarDragEvent = std::function<void(TObject *Sender, TMToolButton *ATB, int AScreenX, int AScreenY)>;

// The tool bar's arrows as targets of the pointer.
constexpr int tbNone = -1, tbForward = -2, tbBack = -3;

// The control itself. It owns both collections, keeps the layout and pointer state, and paints the
// row. Its hot target is a button index or one of tbNone, tbForward and tbBack.
class TMToolBar : public TCustomControl
{
  HLV_CLASS(TMToolBar, TCustomControl)
public:
  explicit TMToolBar(TComponent *AOwner);
  ~TMToolBar() override;

  TImageList *Images() const { return FImages; }
  void SetImages(TImageList *Value);
  TImageList *HotImages() const { return FHotImages; }
  void SetHotImages(TImageList *Value);
  TMToolIcons *Icons() const { return FIcons.get(); }
  // Copies the given icons (buttons) into the bar's own; null is ignored.
  void SetIcons(const TMToolIcons *Value);
  TMToolButtons *Buttons() const { return FButtons.get(); }
  void SetButtons(const TMToolButtons *Value);
  TMToolIcon *IconByName(const std::string &AName) const { return FIcons->ByName(AName); }
  TMToolIcon *FindIcon(const std::string &AName) const { return FIcons->Find(AName); }
  int SeparatorWidth() const { return FSeparatorWidth; }
  void SetSeparatorWidth(int Value);
  int MinButtonWidth() const { return FMinButtonWidth; }
  void SetMinButtonWidth(int Value);
  int MaxButtonWidth() const { return FMaxButtonWidth; }
  void SetMaxButtonWidth(int Value);
  int RightAlignedButtons() const { return FRightAlignedButtons; }
  void SetRightAlignedButtons(int Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool CanClickSep = false;
  int SelBtn() const { return FSelBtn; }
  void SetSelBtn(int Value);
  bool RoundedEdges = false;
  bool AutoSize = true;
  TMToolBarRightClickEvent OnRightClick;
  TMToolBarButtonEvent OnButtonClick;
  TMToolBarDragEvent OnDrag;
  TNotifyEvent OnDragCancel;
  TMToolBarDragEvent OnDrop;

  // The layout's state, for the looks and for callers that place buttons.
  int ScrollBtnWidth() const { return FScrollBtnWidth; }
  bool AllButtonsFit() const { return FAllButtonsFit; }
  int ScrollOffset() const { return FScrollOffset; }
  int HotBtn() const { return FHotBtn; }
  bool BtnDown() const { return FBtnDown; }
  bool HotLit() const { return FHotLit; }
  int DropMarkX() const { return FDropMarkX; }

  void RebuildButtons(bool FromResize);
  int ComputeButtonWidth(TMToolIcon *AIcon);
  int ComputeButtonHeight();
  int GetNeedsWidth();
  int TestButtonHit(int X, int Y);
  void InvalidateButton(int Index);
  void DoClickButton(int Index);
  // Index and RightGroup are outputs passed by reference. This one takes screen coordinates, while
  // FindDropDestination takes plain X and Y.
  bool CanDrop(int &Index, bool &RightGroup, int ScreenX, int ScreenY, bool ShowMarker, bool AllowRight);
  int FindDropDestination(int &Index, bool &RightGroup, int X, int Y, bool AllowRight);
  void Dragging(int X, int Y);
  void DragEnd(int X, int Y);
  void DragCancel();
  void PaintIconButton(TCanvas *C, const TRect &R, TMToolIcon *AIcon, bool Hot, bool Pressed);
  void PaintButtonEdge(TCanvas *C, const TRect &R, bool Raised);
  void PaintScrollButton(TCanvas *C, const TRect &R, bool PointsRight, bool Active, bool Pressed);

  void Paint() override;
  void Resize() override;
  void FontChanged() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage &Message) override;
  // Adding DLGC_WANTARROWS makes a dialog hand arrow keys to the control instead of using them to
  // move focus.
  unsigned GetDlgCode() const override { return TCustomControl::GetDlgCode() | DLGC_WANTARROWS; }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TMToolIcon;
  friend class TMToolIcons;
  friend class TMToolButtons;
  bool IconDisabled(int Index) const;
  void SetHint(int Index);
  void StopRepeat();
  // The x at which the scroll arrows start. For example, ClientWidth 300 and FScrollBtnWidth 24
  // give 276; while FScrollBtnWidth is 0 it equals ClientWidth.
  int ArrowLeft() const { return ClientWidth() - FScrollBtnWidth; }

  TImageList *FImages = nullptr;
  TImageList *FHotImages = nullptr;
  std::unique_ptr<TMToolIcons> FIcons;
  // Declared after FIcons, so the implicit member destruction frees the buttons before the icons
  // they point to.
  std::unique_ptr<TMToolButtons> FButtons;
  TBitmap FMeasure{1, 1};
  int FSeparatorWidth = 10;
  int FMinButtonWidth = 20;
  int FMaxButtonWidth = 1000;
  int FRightAlignedButtons = 0;
  // Starts at 0, so ArrowLeft is the full client width until a layout sets it.
  int FScrollBtnWidth = 0;
  bool FAllButtonsFit = false;
  int FScrollOffset = 0;
  // Starts as tbNone, meaning no button or arrow is under the pointer.
  int FHotBtn = tbNone;
  bool FBtnDown = false;
  bool FHotLit = false;
  int FScrollTicks = 0;
  bool FShowCaptions = true;
  int FRightDownX = -1, FRightDownY = -1;
  int FSelBtn = -1;
  int FDropMarkX = -1;
  bool FDragStarted = false;
  bool FDestroying = false;
};
