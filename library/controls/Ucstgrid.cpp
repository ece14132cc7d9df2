/*
 * Turns TCustomGrid into a grid that keeps no cell data: text, edit styles, colours, images, check
 * states and tree state all come from event handlers. The grid itself holds only the row and
 * column counts (FRows, FCols, which may be zero) and the current cell. Column count and widths
 * follow a header reached through the TMSlave. Header adjustment is posted as window messages,
 * which Dispatch handles, and Invalidate checks that binding before every repaint. Edited values
 * pass through GetEditStyle and ApplyEditStyleRules, then through DeliverAccepted to OnAcceptText
 * and OnAfterEdit. FUpdateCount holds back both header adjustment and repaint until EndUpdate
 * brings it to zero.
 */
#include "library/controls/Ucstgrid.h"

#include <algorithm>

#include "library/controls/Mwallpap.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

// ===========================================================================
// Construction and the model

TMCustomGrid::TMCustomGrid(TComponent *owner)
    : TCustomGrid(owner), FCheckboxWidth(GetSystemMetrics(SM_CXVSCROLL)),
      FSlave(std::make_unique<TMSlave>(nullptr, this))
{
  SetFixedCols(0);
  SetFixedRows(0);
  // The base grid keeps at least one column and one row, because SetCols and SetRows pass max(n,
  // 1). The real counts, which may be zero, live in FCols and FRows.
  SetColCount(1);
  SetRowCount(1);
  BorderStyle = bsNone;
  SetOptions(goEditing | goTabs);
  SetGridLineWidth(0);  // the grid paints its own lines
  DefaultDrawing = false;
  FTabStop = true;
  // Header notifications from the slave go to SlaveNotify, and the size it lays the header out for
  // is the client area.
  FSlave->OnNotify = [this](TMSlave *s, TMSlaveNotification n, int i) { SlaveNotify(s, n, i); };
  FSlave->OnGetSize = [this](TMSlave *, int &w, int &h) {
    w = ClientWidth();
    h = ClientHeight();
  };
  // The overridden SetBounds also tells the slave about the new client width.
  SetBounds(Left(), Top(), 128, 128);
  // Does nothing unless FAutoRowHeight is set; otherwise sets the row height from the font and
  // FLinesPerRow.
  AutoAdjustRowHeight();
}

TMCustomGrid::~TMCustomGrid()
{
  // Set first, because GetClientRect, AdjustToHeader, IsAdjustedToHeader and DoEnter all check it
  // and stop posting messages or querying the header.
  FGridDestroying = true;
  // Unregisters from the wallpaper so it can no longer call WallpaperDetach on this grid.
  SetWallpaper(nullptr);
  FSlave.reset();
}

bool TMCustomGrid::MIsActiveControl() const
{
  if (IsActiveControl()) return true;
  // A grid with no parent form counts as active when it has focus.
  return !GetParentForm(this) && Focused();
}

void TMCustomGrid::SetMode(TMGridMode m)
{
  if (m == FMode) return;
  FMode = m;
  // Static mode removes goEditing so the base grid never enters editor mode. The other modes put
  // the option back.
  SetOptions(m == mgmStatic ? (Options() & ~unsigned(goEditing)) : (Options() | goEditing));
}

void TMCustomGrid::SetStyle(TMGridStyle s)
{
  if (s == FStyle) return;
  FStyle = s;
  // A style change drops any multi-row selection. The anchor is then reset from the current row.
  if (TQelSetOfIntegers *set = InternalMultiSelectedRows()) set->Clear();
  SetMRAnchor(GetSelRow());
  InvalidateRowEx(GetSelRow());
}

void TMCustomGrid::SetReadOnly(bool v)
{
  if (v == FReadOnly) return;
  FReadOnly = v;
  CancelEditor();
  Navigate(mgnNone);
}

void TMCustomGrid::SetHideSelection(bool v)
{
  if (v == FHideSelection) return;
  FHideSelection = v;
  Invalidate();
}

void TMCustomGrid::SetShowEmptySelection(bool v)
{
  if (v == FShowEmptySelection) return;
  FShowEmptySelection = v;
  // The flag only matters for a grid with no rows or columns that is active, so no other state
  // needs a repaint.
  if ((FRows == 0 || FCols == 0) && MIsActiveControl()) Invalidate();
}

void TMCustomGrid::SetThumbTracking(bool v)
{
  // The field is stored even when the option already matches; the option is only rewritten when it
  // differs.
  FThumbTracking = v;
  if (bool(Options() & goThumbTracking) != v)
    SetOptions(v ? (Options() | goThumbTracking) : (Options() & ~unsigned(goThumbTracking)));
}

void TMCustomGrid::SetCheckboxWidth(int w)
{
  // Out-of-range widths are clamped: -5 becomes 0 and 5000 becomes 1000.
  w = std::clamp(w, 0, 1000);
  if (w == FCheckboxWidth) return;
  FCheckboxWidth = w;
  Invalidate();
}

void TMCustomGrid::SetAutoRowHeight(bool v)
{
  FAutoRowHeight = v;
  AutoAdjustRowHeight();
}

void TMCustomGrid::SetRowHeight(int h)
{
  if (h == DefaultRowHeight()) return;
  // An explicit height switches auto height off, so later font or line changes will not overwrite
  // it.
  FAutoRowHeight = false;
  SetDefaultRowHeight(h);
  Invalidate();
}

void TMCustomGrid::SetLinesPerRow(int n)
{
  // The range 1..10 matches the ten entries that ComputeTextLineHeights fills.
  n = std::clamp(n, 1, 10);
  if (n == FLinesPerRow) return;
  FLinesPerRow = n;
  AutoAdjustRowHeight();
}

void TMCustomGrid::SetGridLineSize(int n)
{
  n = std::clamp(n, 0, 3);
  if (n == FGridLineSize) return;
  FGridLineSize = n;
  // Row height only includes the line size when horizontal lines are shown, because
  // AutoAdjustRowHeight adds FGridLineSize only then.
  if (FShowHorizontalLine) AutoAdjustRowHeight();
  if (FShowHorizontalLine || FShowVerticalLine) Invalidate();
}

void TMCustomGrid::SetShowHorizontalLine(bool v)
{
  if (v == FShowHorizontalLine) return;
  FShowHorizontalLine = v;
  if (FGridLineSize > 0) {
    AutoAdjustRowHeight();
    Invalidate();
  }
}

void TMCustomGrid::SetShowVerticalLine(bool v)
{
  if (v == FShowVerticalLine) return;
  FShowVerticalLine = v;
  if (FGridLineSize > 0) Invalidate();
}

void TMCustomGrid::SetGridLineColor(TColor c)
{
  FGridLineColor = c;
  if (FGridLineSize > 0 && (FShowHorizontalLine || FShowVerticalLine)) Invalidate();
}

void TMCustomGrid::SetStateImages(TImageList *v)
{
  FStateImages = v;
  // Repaints the whole grid, but only when a column 0 exists, i.e. FCols > 0.
  InvalidateColEx(0);
}

void TMCustomGrid::SetImages(TImageList *v)
{
  FImages = v;
  InvalidateColEx(0);
}

void TMCustomGrid::SetWallpaper(TMWallpaper *w)
{
  if (w == FWallpaper) return;
  if (FWallpaper) FWallpaper->UnregisterControl(this);
  FWallpaper = w;
  // The callback lets the wallpaper detach itself from this grid through WallpaperDetach.
  if (w) w->RegisterControl(this, [this](TMWallpaper *x) { WallpaperDetach(x); });
}

void TMCustomGrid::WallpaperDetach(TMWallpaper *w)
{
  // Detaching the current wallpaper clears it through SetWallpaper, which also unregisters. Any
  // other wallpaper is just unregistered.
  if (w == FWallpaper)
    SetWallpaper(nullptr);
  else if (w)
    w->UnregisterControl(this);
}

// ---- counts and the current cell

void TMCustomGrid::SetCols(int n)
{
  // Negative counts become 0.
  n = std::max(n, 0);
  if (n == FCols) return;
  // The pending edit is cancelled, not delivered, because its column may disappear.
  CancelEditor();
  FCols = n;
  SetColCount(std::max(n, 1));
  Invalidate();
}

void TMCustomGrid::SetRows(int n)
{
  n = std::max(n, 0);
  if (n == FRows) return;
  CancelEditor();
  const int old = FRows;
  FRows = n;
  SetRowCount(std::max(n, 1));
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  int last = 0;
  while (set && set->GetLast(last) && last >= n) set->Remove(last);
  // When a multi-row grid gains its first rows, the current row becomes both the anchor and the
  // only selected row.
  if (FStyle == mgsMultiRowSelect && old < 1 && FRows > 0) {
    SetMRAnchor(GetSelRow());
    MultiSelectRow(GetSelRow(), true, false);
  } else if (FMRAnchor < 0 && FRows > 0) {
    SetMRAnchor(GetSelRow());
  } else if (FMRAnchor >= FRows) {
    // A shrinking grid pulls the anchor onto the new last row; with 0 rows that gives -1.
    FMRAnchor = FRows - 1;
  }
  Invalidate();
}

int TMCustomGrid::GetSelCol() const
{
  // Returns -1 for a grid without columns. During OnSelectCell it reports the target column
  // instead of the old one, clamped because the base grid may still point at its phantom column.
  if (FCols <= 0) return -1;
  return std::clamp(FInSelectCell ? FPendingCol : Col(), 0, FCols - 1);
}

int TMCustomGrid::GetSelRow() const
{
  if (FRows <= 0) return -1;
  return std::clamp(FInSelectCell ? FPendingRow : Row(), 0, FRows - 1);
}

// Ignored while OnSelectCell runs, so a handler cannot move the cell in the middle of a move.
void TMCustomGrid::SetSelCol(int ACol)
{
  if (FInSelectCell) return;
  // min with FCols - 1 also covers FCols == 0, where any column becomes -1 and the call returns.
  ACol = std::min(ACol, FCols - 1);
  if (ACol < 0 || ACol == Col()) return;
  if (EditorMode()) {
    // Hiding the editor delivers its text, which may change the column count, so the target is
    // clamped again.
    HideEditor();
    ACol = std::min(ACol, FCols - 1);
    if (ACol < 0 || ACol == Col()) return;
  }
  SetCol(ACol);
}

void TMCustomGrid::SetSelRow(int ARow)
{
  if (FInSelectCell) return;
  ARow = std::min(ARow, FRows - 1);
  // Outside multi-row style SetMRAnchor ignores ARow and takes the current row.
  if (FStyle != mgsMultiRowSelect) SetMRAnchor(ARow);
  if (ARow < 0 || ARow == Row()) return;
  if (EditorMode()) {
    HideEditor();  // delivering the text may change the row count
    ARow = std::min(ARow, FRows - 1);
    if (FStyle != mgsMultiRowSelect) SetMRAnchor(ARow);
    if (ARow < 0 || ARow == Row()) return;
  }
  // In static mode with row selection, the column snaps to the leftmost visible one. LeftCol is
  // restored because SetCol may scroll.
  if (FMode == mgmStatic && FStyle != mgsCellSelect && FCols >= 1 && Col() != LeftCol()) {
    const int left = LeftCol();
    SetCol(left);
    SetLeftCol(left);
  }
  SetRow(ARow);
}

void TMCustomGrid::SetMRAnchor(int ARow)
{
  // The anchor is -1 without rows. Outside multi-row style it is the current row. In multi-row
  // style it is clamped, so row 12 in a 10-row grid becomes 9.
  if (FRows <= 0)
    FMRAnchor = -1;
  else if (FStyle != mgsMultiRowSelect)
    FMRAnchor = GetSelRow();
  else
    FMRAnchor = std::clamp(ARow, 0, FRows - 1);
}

bool TMCustomGrid::SelectCell(int ACol, int ARow)
{
  // A nested call during OnSelectCell accepts the move without raising the event again.
  if (FInSelectCell) return true;
  const int oldRow = Row();
  FPendingCol = ACol;
  FPendingRow = ARow;
  FInSelectCell = true;
  {
    // ScopeExit clears the flag even when the handler throws, so GetSelCol and GetSelRow go back
    // to the real cell.
    auto Sprzatanie = ScopeExit([&] { FInSelectCell = false; });
    if (OnSelectCell) OnSelectCell(this);
  }
  // In row styles the whole row is highlighted, so both the old and the new row need repainting.
  if (FStyle != mgsCellSelect) {
    InvalidateRowEx(oldRow);
    InvalidateRowEx(ARow);
  }
  // Moves are never refused here; handlers only observe them.
  return true;
}

bool TMCustomGrid::ScreenToCell(int X, int Y, int &ACol, int &ARow)
{
  TPoint p = ScreenToClient(TPoint(X, Y));
  return ClientToCell(p.X, p.Y, ACol, ARow);
}

bool TMCustomGrid::ClientToCell(int X, int Y, int &ACol, int &ARow)
{
  MouseToCell(X, Y, ACol, ARow);
  // The base grid reports its phantom column or row when a count is 0, so any cell past FCols or
  // FRows becomes -1.
  if (ACol >= FCols) ACol = -1;
  if (ARow >= FRows) ARow = -1;
  return ACol >= 0 && ARow >= 0;
}

void TMCustomGrid::EndUpdate()
{
  // The count never drops below zero, and the deferred repaint happens once, when it reaches zero.
  if (--FUpdateCount <= 0) {
    FUpdateCount = 0;
    Invalidate();
  }
}

void TMCustomGrid::InvalidateCellEx(int ACol, int ARow)
{
  // Each InvalidateXxxEx repaints the whole control, and only when the index lies inside the real
  // counts.
  if (ACol >= 0 && ACol < FCols && ARow >= 0 && ARow < FRows) Invalidate();
}

void TMCustomGrid::InvalidateColEx(int ACol)
{
  if (ACol >= 0 && ACol < FCols) Invalidate();
}

void TMCustomGrid::InvalidateRowEx(int ARow)
{
  if (ARow >= 0 && ARow < FRows) Invalidate();
}

void TMCustomGrid::Invalidate()
{
  // Before every repaint outside an update, the header binding is checked, and an adjustment is
  // posted if it has drifted.
  if (FUpdateCount <= 0 && !IsAdjustedToHeader()) AdjustToHeader();
  TCustomGrid::Invalidate();
}

// ---- rules of cells

void TMCustomGrid::GetEditStyle(int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit)
{
  // Default for any cell, and the answer for cells outside the grid.
  EditStyle = mesStatic;
  AllowEdit = false;
  if (ACol < 0 || ACol >= FCols || ARow < 0 || ARow >= FRows) return;
  if (OnGetEditStyle) OnGetEditStyle(this, ACol, ARow, EditStyle, AllowEdit);
  // The rules run after the handler so it cannot override static mode or read-only.
  ApplyEditStyleRules(EditStyle, AllowEdit, FReadOnly);
}

void TMCustomGrid::ApplyEditStyleRules(TMEditStyle &EditStyle, bool &AllowEdit, bool IsReadOnly) const
{
  if (EditStyle == mesStatic) {
    AllowEdit = false;
  } else if (IsCheckStyle(EditStyle)) {
    // Check cells keep their style in static mode so they still draw, but they cannot be toggled.
    if (FMode == mgmStatic) AllowEdit = false;
  } else if (FMode == mgmStatic) {
    EditStyle = mesStatic;
    AllowEdit = false;
  } else if (IsReadOnly) {
    // A read-only grid still opens an editor, as a plain edit that takes nothing.
    EditStyle = mesEdit;
    AllowEdit = false;
  }
}

void TMCustomGrid::GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed)
{
  // Every output starts false, so with no handlers a cell is unchecked, disabled and grayed.
  Checked = Enabled = Grayed = false;
  if (OnGetCheckState) OnGetCheckState(this, ACol, ARow, Checked, Enabled);
  if (FReadOnly) Enabled = false;
  Grayed = !Enabled;
  if (OnGetCheckStateEx) OnGetCheckStateEx(this, ACol, ARow, Checked, Enabled, Grayed);
  if (FReadOnly) Enabled = false;
}

// True for text-like styles: neither static nor a check box.
bool TMCustomGrid::IsEditorStyle(TMEditStyle Style) const { return Style != mesStatic && !IsCheckStyle(Style); }

bool TMCustomGrid::CanEditShow() const
{
  // The query is const but may have to hide a refused editor.
  auto *self = const_cast<TMCustomGrid *>(this);
  // The first test needs goEditing and editor mode, plus either prefer-edit mode or an active
  // grid.
  bool answer = (Options() & goEditing) && EditorMode() && (FMode == mgmPreferEdit || MIsActiveControl());
  if (answer) {
    // A new editor request that passes the first test clears any earlier cancel mark.
    FEditCancelled = false;
    TInplaceEdit *editor = InplaceEditor();
    answer = (Focused() || (editor && editor->Focused())) && FMode != mgmStatic;
    if (answer) {
      TMEditStyle style;
      bool allow;
      self->GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
      // Check styles open only when allowed. Other non-static styles open even when not allowed,
      // as the read-only mesEdit shows.
      answer = style != mesStatic && (!IsCheckStyle(style) || allow);
    }
  }
  // A refused editor is hidden at once, so that the editor mode always tells
  // whether the editor is open.
  if (!answer && EditorMode()) {
    // A visible editor is hidden properly; otherwise clearing the flag is enough.
    if (InplaceEditor() && InplaceEditor()->Visible())
      self->HideEditor();
    else
      self->FEditorMode = false;
  }
  return answer;
}

TInplaceEdit *TMCustomGrid::CreateEditor() { return new TMInplaceEdit(this); }

bool TMCustomGrid::ExtendedEdition() const
{
  auto *editor = dynamic_cast<TMInplaceEdit *>(InplaceEditor());
  // True only for a TMInplaceEdit whose drop-down list is open.
  return EditorMode() && editor && editor->DroppedDown();
}

std::string TMCustomGrid::GetEditText(int ACol, int ARow)
{
  std::string txt;
  DoGetEditText(ACol, ARow, txt);
  return txt;
}

std::string TMCustomGrid::GetEditMask(int ACol, int ARow)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(ACol, ARow, style, allow);
  std::string mask;
  // Only editable text styles get a mask; every other cell gets an empty one.
  if (IsEditorStyle(style) && allow) DoGetEditMask(ACol, ARow, mask);
  return mask;
}

int TMCustomGrid::GetEditLimit()
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  int limit = 0;
  if (IsEditorStyle(style) && allow) DoGetEditLimit(GetSelCol(), GetSelRow(), limit);
  return limit;
}

void TMCustomGrid::DeliverAccepted(const std::function<void()> &deliver)
{
  // FAccepting blocks SetEditText and DropSelect from delivering again while a handler runs.
  FAccepting = true;
  try {
    deliver();
    if (OnAfterEdit) OnAfterEdit(this);
  } catch (...) {
    // On failure the grid re-navigates to the current cell before rethrowing. Any error from that
    // navigation is swallowed so the original error is the one that propagates.
    try {
      Navigate(mgnNone);
    } catch (...) {
      // The delivery's own error is the one the caller must see.
    }
    FAccepting = false;
    throw;
  }
  FAccepting = false;
}

void TMCustomGrid::SetEditText(int ACol, int ARow, const std::string &Value)
{
  // The cancel mark is consumed by exactly one call, whatever its outcome.
  const bool cancelled = FEditCancelled;
  FEditCancelled = false;
  if (cancelled) return;
  // Text arriving for a cell other than the current one, or during another delivery, is dropped.
  if (ACol != GetSelCol() || ARow != GetSelRow() || FAccepting) return;
  TMEditStyle style;
  bool allow;
  GetEditStyle(ACol, ARow, style, allow);
  if (!IsEditorStyle(style) || !allow) return;
  std::string present;
  DoGetEditText(ACol, ARow, present);
  // Unchanged text is not delivered, so OnAcceptText and OnAfterEdit do not fire.
  if (present == Value) return;
  // SelIdx -1 marks typed text; DropSelect passes the chosen list index instead.
  DeliverAccepted([&] { DoAcceptEditText(ACol, ARow, Value, -1); });
}

void TMCustomGrid::DropSelect(int SelIdx, const std::string &Value)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  // A negative index means no list entry was chosen.
  if (style != mesDrop || SelIdx < 0 || FAccepting) return;
  DeliverAccepted([&] { DoAcceptEditText(GetSelCol(), GetSelRow(), Value, SelIdx); });
}

void TMCustomGrid::DateTimeSelect(double Value)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  if (style != mesCalendar) return;
  // Unlike text, dates skip DeliverAccepted, so FAccepting stays unset and a failure does not
  // re-navigate.
  DoAcceptDateTime(GetSelCol(), GetSelRow(), Value);
  if (OnAfterEdit) OnAfterEdit(this);
}

bool TMCustomGrid::EditButtonClick(int ACol, bool Down)
{
  TMEditStyle style;
  bool allow;
  const int row = GetSelRow();
  GetEditStyle(ACol, row, style, allow);
  // For button cells the caller's Down is ignored. The handler's answer, starting from false, is
  // returned.
  if (style == mesButton) {
    bool down = false;
    DoEditButtonClick(ACol, row, down);
    if (OnAfterEdit) OnAfterEdit(this);
    return down;
  }
  // Spin and check cells pass the caller's Down through and always return false.
  if (style == mesUpDown || IsCheckStyle(style)) {
    DoEditButtonClick(ACol, row, Down);
    if (OnAfterEdit) OnAfterEdit(this);
  }
  return false;
}

void TMCustomGrid::GetDropList(TStrings *Strings, int &DropDownRows)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  if (style == mesDrop) DoGetDropList(GetSelCol(), GetSelRow(), Strings, DropDownRows);
}

void TMCustomGrid::PrepareCalendar(TMCalendarData &CalData)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  if (style == mesCalendar) DoPrepareCalendar(GetSelCol(), GetSelRow(), CalData);
}

void TMCustomGrid::GetBoldDays(int Year, int Month, TQelSetOfIntegers *BoldDays)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  if (style == mesCalendar) DoGetBoldDays(GetSelCol(), GetSelRow(), Year, Month, BoldDays);
}

void TMCustomGrid::EditorChanged()
{
  if (OnEditorChange) OnEditorChange(this);
}

void TMCustomGrid::CancelEditor()
{
  if (!EditorMode()) return;
  // The mark makes SetEditText drop the text that HideEditor would otherwise deliver.
  FEditCancelled = true;
  HideEditor();
  FEditCancelled = false;
}

void TMCustomGrid::DiscardEditor()
{
  if (!EditorMode()) return;
  CancelEditor();
  // After a discard, navigation is told the edit was cancelled.
  Navigate(mgnEditCancel);
}

void TMCustomGrid::HideEditorGoForward()
{
  HideEditor();
  Navigate(mgnEditDone, true, mrcSelect, true);
}

void TMCustomGrid::HideEditorNoMove()
{
  HideEditor();
  Navigate(mgnNone);
}

std::string TMCustomGrid::CurrentEditorText(int ACol, int ARow)
{
  if (ACol < 0 || ACol >= FCols || ARow < 0 || ARow >= FRows) return "";
  // While editing, this returns the editor's unsaved text rather than the stored value.
  if (EditorMode() && InplaceEditor()) return InplaceEditor()->Text();
  return GetEditText(ACol, ARow);
}

void TMCustomGrid::UpdateEditorContents()
{
  // Without an editor, InvalidateEditor is used instead.
  if (InplaceEditor())
    InplaceEditor()->UpdateContents();
  else
    InvalidateEditor();
}

// ---- default cell queries

void TMCustomGrid::DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx)
{
  // Each Do* method below only forwards to its handler when one is set, leaving outputs untouched
  // otherwise.
  if (OnAcceptText) OnAcceptText(this, ACol, ARow, Value, SelIdx);
}

void TMCustomGrid::DoEditButtonClick(int ACol, int ARow, bool &Down)
{
  if (OnButtonClick) OnButtonClick(this, ACol, ARow, Down);
}

void TMCustomGrid::DoAcceptDateTime(int ACol, int ARow, double Value)
{
  if (OnAcceptDateTime) OnAcceptDateTime(this, ACol, ARow, Value);
}

void TMCustomGrid::DoGetDropList(int ACol, int ARow, TStrings *Strings, int &DropDownRows)
{
  if (OnGetDropList) OnGetDropList(this, ACol, ARow, Strings, DropDownRows);
}

void TMCustomGrid::DoPrepareCalendar(int ACol, int ARow, TMCalendarData &CalData)
{
  if (OnPrepareCalendar) OnPrepareCalendar(this, ACol, ARow, CalData);
}

void TMCustomGrid::DoGetBoldDays(int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays)
{
  if (OnGetBoldDays) OnGetBoldDays(this, ACol, ARow, Year, Month, BoldDays);
}

int TMCustomGrid::GetFirstColTab(int ARow)
{
  int fromLeft = 0;
  if (OnGetFirstColTab) OnGetFirstColTab(this, ARow, fromLeft);
  return fromLeft;
}

int TMCustomGrid::GetEditedLine(int ACol, int ARow)
{
  if (FLinesPerRow == 1 || !OnGetEditedLine) return 0;
  int line = 0;
  OnGetEditedLine(this, ACol, ARow, line);
  return std::clamp(line, 0, FLinesPerRow - 1);
}

void TMCustomGrid::DoChangeFont(int ACol, int ARow, TFont *Font)
{
  if (OnChangeFont) OnChangeFont(this, ACol, ARow, Font);
}

void TMCustomGrid::DoCellClick(int ACol, int ARow, int X, int Y, TMouseButton Button, TShiftState Shift)
{
  if (OnCellClick) OnCellClick(this, ACol, ARow, X, Y, Button, Shift);
}

void TMCustomGrid::DoGetEditLimit(int ACol, int ARow, int &Limit)
{
  if (OnGetEditLimit) OnGetEditLimit(this, ACol, ARow, Limit);
}

void TMCustomGrid::DoGetText(int ACol, int ARow, std::string &Txt)
{
  if (OnGetText) OnGetText(this, ACol, ARow, Txt);
}

void TMCustomGrid::DoGetEditText(int ACol, int ARow, std::string &Txt)
{
  // Without a separate edit-text handler, the editor starts from the displayed text.
  if (OnGetEditText)
    OnGetEditText(this, ACol, ARow, Txt);
  else if (OnGetText)
    OnGetText(this, ACol, ARow, Txt);
}

void TMCustomGrid::DoGetEditMask(int ACol, int ARow, std::string &Txt)
{
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, Txt);
}

void TMCustomGrid::DoGetAlignment(int ACol, int ARow, TMAlignment &Al)
{
  if (ACol < 0 || ACol >= FCols || ARow < 0 || ARow >= FRows) return;
  // The header section's alignment is the default, and the handler may override it.
  if (TMCustomHeader *h = Header(); h && ACol < h->GetActiveSectionCount())
    Al = h->GetActiveSections(ACol)->Alignment();
  if (OnGetAlignment) OnGetAlignment(this, ACol, ARow, Al);
}

void TMCustomGrid::DoGetColors(int ACol, int ARow, TColor &BGColor, TColor &FGColor, bool Highlighted)
{
  if (OnGetColors) OnGetColors(this, ACol, ARow, BGColor, FGColor, Highlighted);
}

void TMCustomGrid::DoGetImages(int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic, int &StatMask,
                               int &Pic, int &Mask, bool Highlighted)
{
  // The Ex handler serves every column; the plain handler only serves column 0.
  if (OnGetImagesEx)
    OnGetImagesEx(this, ACol, ARow, ShowStatPic, ShowPic, StatPic, StatMask, Pic, Mask, Highlighted);
  else if (ACol == 0 && OnGetImages)
    OnGetImages(this, ARow, StatPic, StatMask, Pic, Mask, Highlighted);
}

bool TMCustomGrid::CanProcessKeyDown(WORD Key, TShiftState Shift)
{
  bool result = true;
  // Keys are processed unless the handler refuses them.
  if (OnCanProcessKeyDown) OnCanProcessKeyDown(this, result, Key, Shift);
  return result;
}

// ---- tree rows

bool TMCustomGrid::TreeCapable() { return OnGetTreeNodeState && OnExpandOrCollapseTreeBranch; }

int TMCustomGrid::GetTreeNodeLevelAndState(int ARow, bool &HasChildren, bool &IsExpanded)
{
  HasChildren = IsExpanded = false;
  if (!TreeCapable()) return -1;
  int level = -1;
  // Returns -1 when the grid has no tree handlers or the row is out of range.
  if (ARow >= 0 && ARow < FRows) OnGetTreeNodeState(this, ARow, level, HasChildren, IsExpanded);
  return level;
}

void TMCustomGrid::ExpandOrCollapseTreeBranch(int ARow, bool AExpand)
{
  int selRow = GetSelRow();
  // The handler may shift selRow as rows appear or vanish, and the result is reapplied through
  // SetSelRow.
  if (OnExpandOrCollapseTreeBranch) OnExpandOrCollapseTreeBranch(this, ARow, selRow, AExpand);
  SetSelRow(selRow);
}

// ---- header binding

void TMCustomGrid::AdjustToHeader()
{
  // The adjustment is deferred to the message queue and runs through Dispatch once the current
  // change has finished.
  if (FUpdateCount <= 0 && !FGridDestroying) PostMessage(Handle(), WM_MGRID_ADJUSTTOHEADER, 0, 0);
}

void TMCustomGrid::AdjustToHeaderNow()
{
  TMCustomHeader *h = Header();
  if (!h || FUpdateCount > 0) return;
  TUpdateGuard Aktualizacja(this);
  // One grid column per active header section.
  SetCols(h->GetActiveSectionCount());
  for (int k = 0; k < FCols; ++k) {
    // Negative section sizes become zero-width columns.
    const int w = std::max(h->GetActiveSections(k)->GetRealSize(), 0);
    if (ColWidths(k) != w) SetColWidths(k, w);
  }
  // The left column follows the header's first visible section, clamped: section 7 with 5 columns
  // gives 4.
  if (FCols >= 1) SetLeftCol(std::min(h->GetFirstVisibleActiveSection(), FCols - 1));
  // Re-clamps the current column to the new count.
  SetSelCol(GetSelCol());
}

bool TMCustomGrid::IsAdjustedToHeader()
{
  TMCustomHeader *h = Header();
  // With no header, during an update or while destroying, the grid counts as adjusted, so nothing
  // is posted.
  if (!h || FUpdateCount > 0 || FGridDestroying) return true;
  if (h->GetActiveSectionCount() != FCols) return false;
  if (FCols == 0) return true;
  const int first = std::max(h->GetFirstVisibleActiveSection(), 0);
  const int left = std::max(LeftCol(), 0);
  // The grid scrolled further right than the header.
  if (first < left) return false;
  int wide = 0;
  for (int k = left; k < FCols; ++k) wide += ColWidths(k);
  // If the columns from left overflow the client width, the grid could still scroll to first, so
  // left < first counts as drift. If they fit, a smaller left is accepted.
  if (wide > ClientWidth() && left < first) return false;
  for (int k = 0; k < FCols; ++k)
    if (ColWidths(k) != std::max(h->GetActiveSections(k)->GetRealSize(), 0)) return false;
  return true;
}

void TMCustomGrid::SlaveNotify(TMSlave *, TMSlaveNotification Notification, int Index)
{
  switch (Notification) {
  case msnHeaderScrolled:
    // A header scroll only needs work when the grid has drifted from it.
    if (IsAdjustedToHeader()) return;
    break;
  case msnHeaderAttached:
    // Reapplying the same bounds makes SetBounds recheck the binding to the new header.
    SetBounds(Left(), Top(), Width(), Height());
    break;
  case msnHeaderSectionChanged:
    // A change to one section of an otherwise matching header only repaints that column, and only
    // if the section is active.
    if (Index >= 0 && IsAdjustedToHeader()) {
      TMCustomHeader *h = Header();
      if (h && Index < h->Sections()->Count() && h->Sections()->GetSections(Index)->Active())
        InvalidateColEx(h->GetActiveIndexOfSection(Index));
      return;
    }
    break;
  default:
    break;
  }
  AdjustToHeader();
}

void TMCustomGrid::TopLeftChanged()
{
  // The grid's own scrolling is pushed to the header, except during an update.
  if (FUpdateCount <= 0)
    if (TMCustomHeader *h = Header()) h->SetFirstVisibleActiveSection(LeftCol());
  TCustomGrid::TopLeftChanged();
}

void TMCustomGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  const int oldClientWidth = ClientWidth();
  // A wallpaper positioned on the form looks different after a move, so the grid repaints.
  const bool moved = (ALeft != Left() || ATop != Top()) && FWallpaper && FWallpaper->FormPosition();
  TCustomGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A new client width makes the slave re-lay out the header; otherwise only the binding is
  // checked.
  if (FSlave && ClientWidth() != oldClientWidth)
    FSlave->SizeChanged();
  else if (FSlave && !IsAdjustedToHeader())
    AdjustToHeader();
  if (moved) Invalidate();
}

void TMCustomGrid::SizeChanged(int OldColCount, int OldRowCount)
{
  TCustomGrid::SizeChanged(OldColCount, OldRowCount);
  if (FSlave && Header() && !IsAdjustedToHeader()) FSlave->SizeChanged();
}

TRect TMCustomGrid::GetClientRect() const
{
  // During painting, the rect is fixed to the one captured for the paint.
  if (FPaintPass) return FPaintClientRect;
  if (FGridDestroying) return TRect();
  TRect r = TCustomGrid::GetClientRect();
  // A horizontal scroll bar that came or went changes the height the header
  // was laid out for.
  if (FSlave && FSlave->Header() && FLastClientHeight >= 0 && FLastWidth == Width() &&
      r.Height() != FLastClientHeight)
    PostMessage(Handle(), WM_MGRID_ADJUSTHEADER, 0, 0);
  // Remembered for comparison on the next call.
  FLastWidth = Width();
  FLastClientHeight = r.Height();
  return r;
}

// ---- row height

void TMCustomGrid::ComputeTextLineHeights()
{
  // Each line's font is measured with CurrentLine set to that line; ScopeExit restores the
  // caller's value.
  const int saved = CurrentLine;
  TBitmap scratch(1, 1);
  auto Sprzatanie = ScopeExit([&] { CurrentLine = saved; });
  for (int i = 0; i < 10; ++i) {
    if (i >= FLinesPerRow) {
      // Entries past FLinesPerRow are zeroed.
      FLineHeights[i] = 0;
      continue;
    }
    CurrentLine = i;
    scratch.Canvas()->Font()->Assign(Font());
    DoChangeFont(0, 0, scratch.Canvas()->Font());
    // Line height is the text height plus 3, so a font 13 pixels high gives 16.
    FLineHeights[i] = scratch.Canvas()->TextHeight("Wg") + 3;
  }
}

void TMCustomGrid::AutoAdjustRowHeight()
{
  if (!FAutoRowHeight) return;
  ComputeTextLineHeights();
  int h = 0;
  // For two 16-pixel lines, a border and a horizontal line of size 1, the height is 16 + 16 + 4 +
  // 1 = 37.
  for (int i = 0; i < FLinesPerRow; ++i) h += FLineHeights[i];
  if (DrawBorder()) h += 4;
  if (FShowHorizontalLine) h += FGridLineSize;
  if (h != DefaultRowHeight()) {
    SetDefaultRowHeight(h);
    Invalidate();
  }
}

void TMCustomGrid::FontChanged()
{
  TCustomGrid::FontChanged();
  // The open editor follows the grid's font.
  if (InplaceEditor()) InplaceEditor()->SetFont(Font());
  AutoAdjustRowHeight();
}

// ---- focus

void TMCustomGrid::SetFocus()
{
  if (!CanFocus()) return;
  // A grid that is already active just takes focus; otherwise it also navigates as newly focused.
  if (MIsActiveControl()) {
    TCustomGrid::SetFocus();
    return;
  }
  TCustomGrid::SetFocus();
  Navigate(mgnFocus);
}

void TMCustomGrid::RepaintSelection() { TCustomGrid::Invalidate(); }

void TMCustomGrid::DoEnter()
{
  TCustomGrid::DoEnter();
  RepaintSelection();
  // Navigation runs after the focus change has finished, through WM_MGRID_AFTERENTER.
  if (!FGridDestroying) PostMessage(Handle(), WM_MGRID_AFTERENTER, 0, 0);
}

void TMCustomGrid::DoExit()
{
  try {
    // Hiding the editor delivers its text, and a handler may refuse it by throwing.
    HideEditor();
  } catch (...) {
    // The user stays in the cell with the refused value.
    TCustomGrid::SetFocus();
    throw;
  }
  // Runs only when delivery succeeded.
  TCustomGrid::DoExit();
  RepaintSelection();
}

unsigned TMCustomGrid::GetDlgCode() const
{
  unsigned code = DLGC_WANTARROWS;
  if (Options() & goTabs) code |= DLGC_WANTTAB;
  // Character keys are asked for only when editing is possible or AlwaysWantChars is set.
  if ((Options() & goEditing) || AlwaysWantChars) code |= DLGC_WANTCHARS;
  return code;
}

void TMCustomGrid::Dispatch(TMessage &Message)
{
  switch (Message.Msg) {
  case WM_MGRID_ADJUSTTOHEADER:
    AdjustToHeaderNow();
    return;
  case WM_MGRID_ADJUSTHEADER:
    if (FSlave) FSlave->SizeChanged();
    return;
  case WM_MGRID_AFTERENTER:
    if (!FGridDestroying) Navigate(mgnNone);
    return;
  case WM_CHAR: {
    char ch = char(Message.WParam);
    // With AlwaysWantChars and no editor, DoKeyPress may consume the key.
    if (AlwaysWantChars && !EditorMode()) {
      if (DoKeyPress(ch)) {
        Message.Result = 1;
        return;
      }
      // Otherwise the character is written back zero-extended, so bytes above 127 do not become
      // negative.
      Message.WParam = WPARAM(static_cast<unsigned char>(ch));
    } else if (ch == ' ' && FStyle == mgsMultiRowSelect && !EditorMode()) {
      // Space chooses rows here; it never opens the editor.
      DoKeyPress(ch);
      Message.Result = 1;
      return;
    }
    break;
  }
  default:
    break;
  }
  TCustomGrid::Dispatch(Message);
}
