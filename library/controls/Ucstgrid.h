/*
 * Declares a grid control built on the platform grid that stores no cell content; each cell's
 * text, style, check state, images and tree state come from virtual queries whose defaults raise
 * the matching events. Every move (keys, mouse, editor results, Enter) goes through Navigate.
 * Navigate lets OnNavigation and then DefaultNavigation propose a new cell and scroll position. It
 * clamps that proposal to the logical FCols and FRows, applies a multi-row code to the
 * selected-row set, and then sets top-left, column, row and editor state in that order. Mouse
 * presses are first classified by CellHit into a TMCellHit, which decides whether the platform
 * grid may act on the press.
 */
#pragma once
// The library's grid. It keeps no cell data: texts, colours, images, edit
// styles, check and tree states come from virtual operations whose defaults
// raise events. It adds logical column and row counts that may be 0, editing
// modes, selection styles with multi-row selection, multi-line and tree rows,
// binding to a section header whose active sections are its columns, update
// counting and a shared wallpaper. Painting and navigation cost what shows,
// never the row count.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/controls/Msection.h"
#include "library/controls/Uminedit.h"
#include "library/core/Qellist.h"
#include "library/data/Mctltypes.h"
#include "platform/vcl/Grids.h"

class TMWallpaper;
class TImageList;

// mgmStatic never opens the editor and, in row styles, pins the current column to the left column;
// mgmPreferEdit keeps the editor open across moves; mgmNormal closes it whenever the cell changes.
enum TMGridMode : uint8_t { mgmStatic, mgmNormal, mgmPreferEdit };
// Any style other than mgsCellSelect counts as a row style in the navigation, tree and click code;
// only mgsMultiRowSelect uses the selected-row set and the modifier-aware key table.
enum TMGridStyle : uint8_t { mgsCellSelect, mgsRowSelect, mgsMultiRowSelect };

// The order matters: Navigate treats mgnReturn through mgnPageDown and mgnFirstCol through
// mgnLastCell as moves that scroll the current cell back into view, while the scroll members only
// shift the top-left cell.
enum TMGridNavigation : uint8_t {
  // Used by the mouse and by Space to apply a multi-row code at the current cell without moving.
  mgnNone,
  mgnFocus,
  mgnClick,
  mgnDblClick,
  mgnReturn,
  mgnNextCell,
  mgnPrevCell,
  mgnLeft,
  mgnRight,
  mgnUp,
  mgnDown,
  mgnPageLeft,
  mgnPageRight,
  mgnPageUp,
  mgnPageDown,
  mgnScrollLeft,
  mgnScrollRight,
  mgnScrollUp,
  mgnScrollDown,
  mgnScrollFirstCol,
  mgnScrollLastCol,
  mgnScrollTop,
  mgnScrollBottom,
  mgnFirstCol,
  mgnLastCol,
  mgnFirstRow,
  mgnLastRow,
  mgnFirstCell,
  mgnLastCell,
  // DefaultNavigation moves on this exactly as it does on Return and Tab.
  mgnEditDone,
  // DefaultNavigation leaves the cell where it is for this, so only an OnNavigation handler gives
  // Escape a move.
  mgnEditCancel
};

// The two check-box styles, toggled by clicks, never typed into.
inline bool IsCheckStyle(TMEditStyle s) { return s == mesRightCheck || s == mesLeftCheck; }

// Traced in Navigate: Select adds the row, SelectOnly clears all others first, Toggle flips the
// row, AddRange selects anchor..row and keeps the rest, SelectRange selects anchor..row and clears
// everything outside it.
enum TMGridMultiRowCode : uint8_t { mrcNone, mrcSelect, mrcSelectOnly, mrcToggle, mrcAddRange, mrcSelectRange };

// What a point inside a cell hits (CellHit).
struct TMCellHit {
  bool Border = false;      // the 2-pixel frame of a bordered cell
  bool VertLine = false;    // the vertical grid line
  bool HorzLine = false;    // the horizontal grid line
  bool FirstColTab = false; // the first-column indent
  bool Tree = false;        // the tree area
  bool TreeButton = false;  // the node's expand button
  bool CheckColumn = false; // the check-box column
  bool CheckBox = false;    // the check box itself, on the line where it is drawn
  // The state-image strip that ImageSpace measures, after any check column.
  bool StateImage = false;
  // The picture strip that follows the state image.
  bool Picture = false;
  // Stays -1 unless the point falls past every other area, into the text part of the cell.
  int Line = -1;            // the text line hit
};

using TMGridNavigationEvent = std::function<void(TObject *Sender, TMGridNavigation Nav, int &ACol, int &ARow,
                                                 int &ALeftCol, int &ATopRow, bool &EdMode, bool &Handled)>;
using TMGridAcceptTextEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, const std::string &Value, int SelIdx)>;
using TMGridButtonClickEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &Down)>;
using TMGridCheckStateEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &Checked, bool &Enabled)>;
using TMGridCheckStateExEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed)>;
using TMGridDateTimeEvent = std::function<void(TObject *Sender, int ACol, int ARow, double Value)>;
using TMGridDropListEvent = std::function<void(TObject *Sender, int ACol, int ARow, TStrings *Strings, int &Rows)>;
using TMGridCalendarEvent = std::function<void(TObject *Sender, int ACol, int ARow, TMCalendarData &CalData)>;
using TMGridBoldDaysEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays)>;
using TMGridEditStyleEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit)>;
using TMGridCellClickEvent = std::function<void(TObject *Sender, int ACol, int ARow, int X, int Y,
                                                TMouseButton Button, TShiftState Shift)>;
using TMGridIntEvent = std::function<void(TObject *Sender, int ACol, int ARow, int &Value)>;
using TMGridTextEvent = std::function<void(TObject *Sender, int ACol, int ARow, std::string &Txt)>;
using TMGridAlignmentEvent = std::function<void(TObject *Sender, int ACol, int ARow, TMAlignment &Al)>;
using TMGridColorsEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, TColor &BGColor, TColor &FGColor, bool Highlighted)>;
using TMGridImagesEvent = std::function<void(TObject *Sender, int ARow, int &StatPic, int &StatMask, int &Pic,
                                             int &Mask, bool Highlighted)>;
using TMGridImagesExEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic,
                       int &StatMask, int &Pic, int &Mask, bool Highlighted)>;
using TMGridCanProcessKeyEvent = std::function<void(TObject *Sender, bool &AResult, WORD AKey, TShiftState AShift)>;
using TMGridFirstColTabEvent = std::function<void(TObject *Sender, int ARow, int &FromLeft)>;
using TMGridChangeFontEvent = std::function<void(TObject *Sender, int ACol, int ARow, TFont *AFont)>;
using TMGridTreeNodeStateEvent =
    std::function<void(TObject *Sender, int ARow, int &ATreeLevel, bool &AHasChildren, bool &AIsExpanded)>;
using TMGridExpandEvent = std::function<void(TObject *Sender, int ARow, int &ASelRow, bool AExpand)>;
using TMGridPaintTreeEvent =
    std::function<void(TObject *Sender, TCanvas *CDest, const TRect &RDest, int ARow, bool ABranchUp,
                       bool ABranchDown, bool ABranchRight, bool AHasChildren, bool AIsExpanded, bool AHighlighted,
                       bool AFocused)>;
using TMGridPaintCheckboxEvent = std::function<void(TObject *Sender, TCanvas *CDest, const TRect &RDest, int ACol,
                                                    int ARow, bool AChecked, bool AEnabled, bool AGrayed)>;
using TMGridImagesSpaceEvent = std::function<void(TObject *Sender, int &ANeededSpace, int ACol, int ARow)>;
using TMGridImagesPaintEvent = std::function<void(TObject *Sender, TCanvas *CDest, const TRect &RDest, int ACol,
                                                  int ARow, bool AHighlighted)>;
using TMGridTreeBranchesEvent =
    std::function<bool(int ARow, std::vector<uint8_t> &ATreeBranches, int ATreeBranchesAllocated, int ATreeLevel)>;

// The grid's private messages, posted to itself.
constexpr UINT WM_MGRID_ADJUSTTOHEADER = WM_USER + 401;
constexpr UINT WM_MGRID_ADJUSTHEADER = WM_USER + 402;
constexpr UINT WM_MGRID_AFTERENTER = WM_USER + 403;
// A dataset notification that came from another thread, handed to the
// window's own thread in order (WParam: the action, LParam: the index).
constexpr UINT WM_MGRID_DATANOTIFY = WM_USER + 404;

// Cell coordinates run from 0 over all logical columns and rows; routines that touch cells check
// for zero counts first.
class TMCustomGrid : public TCustomGrid
{
  HLV_CLASS(TMCustomGrid, TCustomGrid)
public:
  explicit TMCustomGrid(TComponent *owner);
  ~TMCustomGrid() override;

  // ---- counts and the current cell
  int Cols() const { return FCols; }
  // Navigation, hit tests and multi-selection clamp against or bail out on these logical counts.
  int Rows() const { return FRows; }
  virtual void SetCols(int n);
  virtual void SetRows(int n);
  // Navigate reads the current cell through these getters and calls the setters only for a
  // coordinate that actually changed, so overrides must stay consistent as a pair.
  virtual int GetSelCol() const;
  virtual int GetSelRow() const;
  virtual void SetSelCol(int ACol);
  virtual void SetSelRow(int ARow);
  int SelCol() const { return GetSelCol(); }
  int SelRow() const { return GetSelRow(); }

  // ---- modes and looks
  TMGridMode Mode() const { return FMode; }
  void SetMode(TMGridMode m);
  TMGridStyle Style() const { return FStyle; }
  void SetStyle(TMGridStyle s);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool v);
  bool ShowEmptySelection() const { return FShowEmptySelection; }
  void SetShowEmptySelection(bool v);
  bool AlwaysWantChars = false;
  bool ThumbTracking() const { return FThumbTracking; }
  void SetThumbTracking(bool v);
  // CellHit reserves this many pixels for the check column at the left or right edge of a
  // check-style cell.
  int CheckboxWidth() const { return FCheckboxWidth; }
  void SetCheckboxWidth(int w);
  bool AutoRowHeight() const { return FAutoRowHeight; }
  void SetAutoRowHeight(bool v);
  int RowHeight() const { return DefaultRowHeight(); }
  void SetRowHeight(int h);
  // CellHit splits a row into this many text lines, reading that many entries of FLineHeights.
  int LinesPerRow() const { return FLinesPerRow; }
  void SetLinesPerRow(int n);
  // CellHit counts the last this-many pixels at the right and bottom of a cell as grid line when
  // that line is shown; 0 turns off both line hits.
  int GridLineSize() const { return FGridLineSize; }
  void SetGridLineSize(int n);
  bool ShowHorizontalLine() const { return FShowHorizontalLine; }
  void SetShowHorizontalLine(bool v);
  bool ShowVerticalLine() const { return FShowVerticalLine; }
  void SetShowVerticalLine(bool v);
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor c);
  TImageList *StateImages() const { return FStateImages; }
  void SetStateImages(TImageList *v);
  TImageList *Images() const { return FImages; }
  void SetImages(TImageList *v);
  // The text line being measured or painted; handlers answer per line.
  int CurrentLine = 0;

  // ---- header and wallpaper
  TMCustomHeader *Header() const { return FSlave->Header(); }
  // The header binding lives in FSlave; the grid only forwards to it.
  void SetHeader(TMCustomHeader *h) { FSlave->SetHeader(h); }
  void AdjustToHeader();
  bool IsAdjustedToHeader();
  TMWallpaper *Wallpaper() const { return FWallpaper; }
  void SetWallpaper(TMWallpaper *w);
  void WallpaperDetach(TMWallpaper *w);

  // ---- updates and repainting
  void BeginUpdate() { ++FUpdateCount; }
  // Pairs with BeginUpdate's plain increment, so every BeginUpdate needs exactly one EndUpdate.
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  void InvalidateCellEx(int ACol, int ARow);
  void InvalidateColEx(int ACol);
  void InvalidateRowEx(int ARow);
  void Invalidate() override;
  bool ScreenToCell(int X, int Y, int &ACol, int &ARow);
  bool ClientToCell(int X, int Y, int &ACol, int &ARow);

  // ---- editing
  // True while the open editor shows its drop-down list or calendar.
  bool ExtendedEdition() const;
  std::string CurrentEditorText(int ACol, int ARow);
  void UpdateEditorContents();
  void CancelEditor();
  void HideEditorGoForward();
  void HideEditorNoMove();
  void DiscardEditor();
  // What the in-place editor calls.
  bool EditButtonClick(int ACol, bool Down);
  void DropSelect(int SelIdx, const std::string &Value);
  void DateTimeSelect(double Value);
  void GetDropList(TStrings *Strings, int &DropDownRows);
  void PrepareCalendar(TMCalendarData &CalData);
  void GetBoldDays(int Year, int Month, TQelSetOfIntegers *BoldDays);
  void EditorChanged();
  int GetEditedLineOfCurrent() { return GetEditedLine(GetSelCol(), GetSelRow()); }

  // ---- navigation and multi-row selection
  void Navigate(TMGridNavigation Nav, bool OnlyIfMoved = false, TMGridMultiRowCode Code = mrcNone,
                bool SetAnchor = false);
  // Reached only when OnNavigation leaves Handled false; it maps the request for static row styles
  // and applies the mode rules to EdMode.
  virtual void DefaultNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow,
                                 bool &EdMode);
  // Outside the multi-row style, or without a selection set, selecting just makes ARow current and
  // deselecting does nothing.
  void MultiSelectRow(int ARow, bool ASelect, bool AExclusive);
  void MultiSelectAll(bool ASelect);
  // Bounds are clamped and swapped, so an unset anchor of -1 turns into row 0 and a bottom-up
  // range works.
  void MultiSelectRange(int AFrom, int ATo, bool ASelect, bool AClearOthers);
  bool IsRowMultiSelected(int ARow);
  // Outside the multi-row style this is 1, the current row, whenever the grid has rows.
  int GetMultiSelectedRowCount();
  // Returns -1 for an index past the end; outside the multi-row style only index 0, the current
  // row, exists.
  int GetMultiSelectedRows(int i);
  int MRAnchor() const { return FMRAnchor; }
  // Range codes span from this anchor to the new row; keyboard and mouse set it on plain and Ctrl
  // presses, not on Shift presses.
  void SetMRAnchor(int ARow);
  // Wraps around the parent's tab order and can return CurControl itself once every other control
  // is rejected; KeyDown checks for that.
  static TWinControl *FindNextControlForParent(TWinControl *Parent, TWinControl *CurControl, bool GoForward,
                                               bool CheckTabStop, bool CheckParent);

  // ---- cell queries (virtual, defaults raise the events)
  virtual void GetEditStyle(int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit);
  // KeyDown and MouseUp pass uninitialised flags and read Enabled, so every override must assign
  // all three.
  virtual void GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed);
  virtual void DoGetText(int ACol, int ARow, std::string &Txt);
  virtual void DoGetEditText(int ACol, int ARow, std::string &Txt);
  virtual void DoGetAlignment(int ACol, int ARow, TMAlignment &Al);
  virtual void DoGetColors(int ACol, int ARow, TColor &BGColor, TColor &FGColor, bool Highlighted);
  virtual void DoGetCellStatus(int ACol, int ARow, bool &Highlighted, bool &Focused, bool &RowFocus);
  // A negative level marks a row outside the tree; CellHit reserves (level + 1) tree buttons of
  // width in column 0, and TreeKeys finds parents by a lower level.
  virtual int GetTreeNodeLevelAndState(int ARow, bool &HasChildren, bool &IsExpanded);
  // Returns false when the point lies outside the cell or the cell is not shown; otherwise it
  // marks the first area, from the outer edge inwards, that contains the point.
  virtual bool CellHit(int X, int Y, int ACol, int ARow, TMCellHit &Hit);
  // MouseDown turns a left press outside these areas into a right press for the platform grid, and
  // MouseUp calls DoCellClick only for these areas.
  virtual bool IsClickableCellArea(const TMCellHit &Hit);
  // A descendant that answers true adjusts the row height (AutoAdjustRowHeight)
  // at the end of its constructor, where this answer first counts.
  virtual bool DrawBorder() { return false; }
  // The width of one tree level; the node's button occupies the last of these widths.
  virtual int GetTreeButtonSize() { return 16; }
  // TreeKeys does nothing while this is false.
  virtual bool TreeCapable();
  // Pixels of indent before the tree in column 0 of ARow; CellHit reports a hit there as
  // FirstColTab.
  virtual int GetFirstColTab(int ARow);
  // The text line that carries the check box; CellHit matches it against the line under the point.
  virtual int GetEditedLine(int ACol, int ARow);
  bool MIsActiveControl() const;

  // ---- events
  TMGridNavigationEvent OnNavigation;
  TMGridAcceptTextEvent OnAcceptText;
  TMGridButtonClickEvent OnButtonClick;
  TMGridCheckStateEvent OnGetCheckState;
  TMGridCheckStateExEvent OnGetCheckStateEx;
  TMGridDateTimeEvent OnAcceptDateTime;
  TMGridDropListEvent OnGetDropList;
  TMGridCalendarEvent OnPrepareCalendar;
  TMGridBoldDaysEvent OnGetBoldDays;
  TNotifyEvent OnSelectCell;
  TNotifyEvent OnAfterEdit;
  TNotifyEvent OnEditorChange;
  TMGridEditStyleEvent OnGetEditStyle;
  TMGridCellClickEvent OnCellClick;
  TMGridIntEvent OnGetEditLimit;
  TMGridTextEvent OnGetEditMask;
  TMGridTextEvent OnGetEditText;
  TMGridTextEvent OnGetText;
  TMGridAlignmentEvent OnGetAlignment;
  TMGridColorsEvent OnGetColors;
  TMGridImagesEvent OnGetImages;
  TMGridImagesExEvent OnGetImagesEx;
  TMGridCanProcessKeyEvent OnCanProcessKeyDown;
  TMGridFirstColTabEvent OnGetFirstColTab;
  TMGridIntEvent OnGetEditedLine;
  TMGridChangeFontEvent OnChangeFont;
  TMGridTreeNodeStateEvent OnGetTreeNodeState;
  TMGridExpandEvent OnExpandOrCollapseTreeBranch;
  TMGridPaintTreeEvent OnPaintTreeStructure;
  TMGridPaintCheckboxEvent OnPaintCheckbox;
  TMGridImagesSpaceEvent OnOwnerDrawImagesGetSpace;
  TMGridImagesPaintEvent OnOwnerDrawImagesPaint;
  TMGridTreeBranchesEvent OnTreeBranches;

  // ---- what the platform grid asks
  bool SelectCell(int ACol, int ARow) override;
  void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
  void TopLeftChanged() override;
  void SizeChanged(int OldColCount, int OldRowCount) override;
  bool CanEditShow() const override;
  TInplaceEdit *CreateEditor() override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string &Value) override;
  std::string GetEditMask(int ACol, int ARow) override;
  int GetEditLimit() override;
  bool CanGridAcceptKey(WORD Key, TShiftState Shift) override;
  void Paint() override;
  void KeyDown(WORD &Key, TShiftState Shift) override;
  void KeyPress(char &Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;
  void Dispatch(TMessage &Message) override;
  unsigned GetDlgCode() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetFocus() override;
  TRect GetClientRect() const override;
  void FontChanged() override;

protected:
  // A descendant may supply its own set; returning null makes every multi-select call fall back to
  // the current row.
  virtual TQelSetOfIntegers *InternalMultiSelectedRows() { return &FMultiSelected; }
  // Does nothing when the row already has the asked state; otherwise it changes the set, repaints
  // the row and re-runs SelectCell on the current cell.
  virtual void InternalMultiSelectRow(int ARow, bool ASelect);
  virtual void BeforeGroupPaint() {}
  virtual void AfterGroupPaint() {}
  // When this answers false outside edit mode, KeyDown swallows the key.
  virtual bool CanProcessKeyDown(WORD Key, TShiftState Shift);
  // The mode and read-only rules over the style a cell asked for.
  void ApplyEditStyleRules(TMEditStyle &EditStyle, bool &AllowEdit, bool IsReadOnly) const;
  // TreeKeys passes -1 with Shift, meaning every branch.
  virtual void ExpandOrCollapseTreeBranch(int ARow, bool AExpand);
  // OnNavigation may rewrite every coordinate and set Handled to skip DefaultNavigation.
  virtual void DoNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow,
                            bool &EdMode);
  virtual void DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx);
  virtual void DoEditButtonClick(int ACol, int ARow, bool &Down);
  virtual void DoAcceptDateTime(int ACol, int ARow, double Value);
  virtual void DoGetDropList(int ACol, int ARow, TStrings *Strings, int &DropDownRows);
  virtual void DoPrepareCalendar(int ACol, int ARow, TMCalendarData &CalData);
  virtual void DoGetBoldDays(int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays);
  virtual void DoChangeFont(int ACol, int ARow, TFont *Font);
  // MouseUp passes screen coordinates, and -1 for the column or row when the release is outside
  // the cells.
  virtual void DoCellClick(int ACol, int ARow, int X, int Y, TMouseButton Button, TShiftState Shift);
  virtual void DoGetEditLimit(int ACol, int ARow, int &Limit);
  virtual void DoGetEditMask(int ACol, int ARow, std::string &Txt);
  virtual void DoGetImages(int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic, int &StatMask,
                           int &Pic, int &Mask, bool Highlighted);
  virtual void DoPaintCheckbox(TCanvas *Canvas, const TRect &Rect, int ACol, int ARow, bool AChecked,
                               bool AEnabled, bool AGrayed);
  virtual void DoPaintFirstColTab(TCanvas *Canvas, const TRect &Rect, int ARow, bool Highlighted, bool Focused);
  virtual void DoPaintTreeStructure(TCanvas *Canvas, const TRect &Rect, int ARow, bool ABranchUp,
                                    bool ABranchDown, bool ABranchRight, bool AHasChildren, bool AIsExpanded,
                                    bool AHighlighted, bool AFocused);
  virtual void DoPaintBackground(TCanvas *Canvas, const TRect &Rect, TColor Color, const TPoint &Point);

  void ComputeTextLineHeights();
  void AutoAdjustRowHeight();
  // i must be below 10, the size of FLineHeights.
  int LineHeight(int i) const { return FLineHeights[i]; }

private:
  friend class TMInplaceEdit;
  void SlaveNotify(TMSlave *Slave, TMSlaveNotification Notification, int Index);
  void AdjustToHeaderNow();
  void RepaintSelection();
  void DeliverAccepted(const std::function<void()> &deliver);
  bool IsEditorStyle(TMEditStyle Style) const;
  void ImageSpace(int ACol, int ARow, bool Highlighted, int &StateWidth, int &PicWidth, int &StatPic,
                  int &StatMask, int &Pic, int &Mask);
  void PaintImage(TImageList *List, std::unique_ptr<TBitmap> &Bitmap, int Index, int Overlay, int Left,
                  const TRect &R, const std::vector<TColor> &LineBg);
  bool KeyTableNavigation(WORD Key, TShiftState Shift);
  void TreeKeys(WORD &Key, TShiftState Shift, bool &Consumed);

  // Set by a press on a check box or tree button and reset by every release; MouseUp acts only
  // when the release is in the same cell.
  int FPressedCol = -1, FPressedRow = -1;
  int FCheckboxWidth;
  std::vector<uint8_t> FTreeBranches;
  // The default set that InternalMultiSelectedRows hands out.
  TQelSetOfIntegers FMultiSelected{100};
  // -1 until a navigation sets it; range codes clamp it to row 0.
  int FMRAnchor = -1;
  bool FHideSelection = true;
  bool FShowEmptySelection = false;
  std::unique_ptr<TBitmap> FImagesBitmap, FStateImagesBitmap;
  bool FReadOnly = false;
  mutable bool FEditCancelled = false;
  bool FAccepting = false;
  int FUpdateCount = 0;
  TMGridMode FMode = mgmNormal;
  TMGridStyle FStyle = mgsCellSelect;
  bool FThumbTracking = false;
  int FPendingCol = -1, FPendingRow = -1;
  // True while a bulk multi-selection runs; the bulk methods restore it and then call SelectCell
  // once.
  bool FInSelectCell = false;
  // Logical counts that may be 0; navigation and hit testing use these rather than the platform's
  // counts.
  int FCols = 0, FRows = 0;
  // Set by DblClick and consumed by the next MouseUp, which adds ssDouble to the shift state it
  // reports.
  bool FDblClicked = false;
  bool FAutoRowHeight = true;
  int FLinesPerRow = 1;
  TImageList *FStateImages = nullptr;
  TImageList *FImages = nullptr;
  std::unique_ptr<TMSlave> FSlave;
  int FGridLineSize = 1;
  bool FShowHorizontalLine = true;
  bool FShowVerticalLine = true;
  TColor FGridLineColor = clBtnFace;
  mutable int FLastWidth = -1, FLastClientHeight = -1;
  TMWallpaper *FWallpaper = nullptr;
  // Heights of up to 10 text lines per row; CellHit stacks the first FLinesPerRow of them from the
  // cell's top.
  int FLineHeights[10] = {};
  TRect FPaintClientRect;
  bool FPaintPass = false;
  bool FGridDestroying = false;
};
