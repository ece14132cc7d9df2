#include "library/controls/Ucstgrid.h"

#include <algorithm>

#include "library/controls/Mwallpap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace {

bool IsCheckStyle(TMEditStyle s) { return s == mesRightCheck || s == mesLeftCheck; }

// Runs the platform grid's own key handling without firing OnKeyDown a
// second time: the grid fires it once, first.
class KeyEventSuspension
{
public:
  explicit KeyEventSuspension(TKeyEvent &event) : FEvent(event), FSaved(std::move(event)) { FEvent = nullptr; }
  ~KeyEventSuspension() { FEvent = std::move(FSaved); }

private:
  TKeyEvent &FEvent;
  TKeyEvent FSaved;
};

}  // namespace

// ===========================================================================
// Construction and the model

TMCustomGrid::TMCustomGrid(TComponent *owner)
    : TCustomGrid(owner), FCheckboxWidth(GetSystemMetrics(SM_CXVSCROLL)),
      FSlave(std::make_unique<TMSlave>(nullptr, this))
{
  SetFixedCols(0);
  SetFixedRows(0);
  SetColCount(1);
  SetRowCount(1);
  BorderStyle = bsNone;
  SetOptions(goEditing | goTabs);
  SetGridLineWidth(0);  // the grid paints its own lines
  DefaultDrawing = false;
  FTabStop = true;
  FSlave->OnNotify = [this](TMSlave *s, TMSlaveNotification n, int i) { SlaveNotify(s, n, i); };
  FSlave->OnGetSize = [this](TMSlave *, int &w, int &h) {
    w = ClientWidth();
    h = ClientHeight();
  };
  SetBounds(Left(), Top(), 128, 128);
  AutoAdjustRowHeight();
}

TMCustomGrid::~TMCustomGrid()
{
  FGridDestroying = true;
  SetWallpaper(nullptr);
  FSlave.reset();
}

bool TMCustomGrid::MIsActiveControl() const
{
  if (IsActiveControl()) return true;
  return !GetParentForm(this) && Focused();
}

void TMCustomGrid::SetMode(TMGridMode m)
{
  if (m == FMode) return;
  FMode = m;
  SetOptions(m == mgmStatic ? (Options() & ~unsigned(goEditing)) : (Options() | goEditing));
}

void TMCustomGrid::SetStyle(TMGridStyle s)
{
  if (s == FStyle) return;
  FStyle = s;
  InternalMultiSelectedRows()->Clear();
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
  if ((FRows == 0 || FCols == 0) && MIsActiveControl()) Invalidate();
}

void TMCustomGrid::SetThumbTracking(bool v)
{
  FThumbTracking = v;
  if (bool(Options() & goThumbTracking) != v)
    SetOptions(v ? (Options() | goThumbTracking) : (Options() & ~unsigned(goThumbTracking)));
}

void TMCustomGrid::SetCheckboxWidth(int w)
{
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
  FAutoRowHeight = false;
  SetDefaultRowHeight(h);
  Invalidate();
}

void TMCustomGrid::SetLinesPerRow(int n)
{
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
  if (w) w->RegisterControl(this, [this](TMWallpaper *x) { WallpaperDetach(x); });
}

void TMCustomGrid::WallpaperDetach(TMWallpaper *w)
{
  if (w == FWallpaper)
    SetWallpaper(nullptr);
  else if (w)
    w->UnregisterControl(this);
}

// ---- counts and the current cell

void TMCustomGrid::SetCols(int n)
{
  n = std::max(n, 0);
  if (n == FCols) return;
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
  if (FStyle == mgsMultiRowSelect && old < 1 && FRows > 0) {
    SetMRAnchor(GetSelRow());
    MultiSelectRow(GetSelRow(), true, false);
  } else if (FMRAnchor < 0 && FRows > 0) {
    SetMRAnchor(GetSelRow());
  } else if (FMRAnchor >= FRows) {
    FMRAnchor = FRows - 1;
  }
  Invalidate();
}

int TMCustomGrid::GetSelCol() const
{
  if (FCols <= 0) return -1;
  return std::clamp(FInSelectCell ? FPendingCol : Col(), 0, FCols - 1);
}

int TMCustomGrid::GetSelRow() const
{
  if (FRows <= 0) return -1;
  return std::clamp(FInSelectCell ? FPendingRow : Row(), 0, FRows - 1);
}

void TMCustomGrid::SetSelCol(int ACol)
{
  if (FInSelectCell) return;
  ACol = std::min(ACol, FCols - 1);
  if (ACol < 0 || ACol == Col()) return;
  if (EditorMode()) {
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
  if (FStyle != mgsMultiRowSelect) SetMRAnchor(ARow);
  if (ARow < 0 || ARow == Row()) return;
  if (EditorMode()) {
    HideEditor();  // delivering the text may change the row count
    ARow = std::min(ARow, FRows - 1);
    if (FStyle != mgsMultiRowSelect) SetMRAnchor(ARow);
    if (ARow < 0 || ARow == Row()) return;
  }
  if (FMode == mgmStatic && FStyle != mgsCellSelect && FCols >= 1 && Col() != LeftCol()) {
    const int left = LeftCol();
    SetCol(left);
    SetLeftCol(left);
  }
  SetRow(ARow);
}

void TMCustomGrid::SetMRAnchor(int ARow)
{
  if (FRows <= 0)
    FMRAnchor = -1;
  else if (FStyle != mgsMultiRowSelect)
    FMRAnchor = GetSelRow();
  else
    FMRAnchor = std::clamp(ARow, 0, FRows - 1);
}

bool TMCustomGrid::SelectCell(int ACol, int ARow)
{
  if (FInSelectCell) return true;
  const int oldRow = Row();
  FPendingCol = ACol;
  FPendingRow = ARow;
  FInSelectCell = true;
  try {
    if (OnSelectCell) OnSelectCell(this);
  } catch (...) {
    FInSelectCell = false;
    throw;
  }
  FInSelectCell = false;
  if (FStyle != mgsCellSelect) {
    InvalidateRowEx(oldRow);
    InvalidateRowEx(ARow);
  }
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
  if (ACol >= FCols) ACol = -1;
  if (ARow >= FRows) ARow = -1;
  return ACol >= 0 && ARow >= 0;
}

void TMCustomGrid::EndUpdate()
{
  if (--FUpdateCount <= 0) {
    FUpdateCount = 0;
    Invalidate();
  }
}

void TMCustomGrid::InvalidateCellEx(int ACol, int ARow)
{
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
  if (FUpdateCount <= 0 && !IsAdjustedToHeader()) AdjustToHeader();
  TCustomGrid::Invalidate();
}

// ---- rules of cells

void TMCustomGrid::GetEditStyle(int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit)
{
  EditStyle = mesStatic;
  AllowEdit = false;
  if (ACol < 0 || ACol >= FCols || ARow < 0 || ARow >= FRows) return;
  if (OnGetEditStyle) OnGetEditStyle(this, ACol, ARow, EditStyle, AllowEdit);
  if (EditStyle == mesStatic) {
    AllowEdit = false;
  } else if (IsCheckStyle(EditStyle)) {
    if (FMode == mgmStatic) AllowEdit = false;
  } else if (FMode == mgmStatic) {
    EditStyle = mesStatic;
    AllowEdit = false;
  } else if (FReadOnly) {
    // A read-only grid still opens an editor, as a plain edit that takes nothing.
    EditStyle = mesEdit;
    AllowEdit = false;
  }
}

void TMCustomGrid::GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed)
{
  Checked = Enabled = Grayed = false;
  if (OnGetCheckState) OnGetCheckState(this, ACol, ARow, Checked, Enabled);
  if (FReadOnly) Enabled = false;
  Grayed = !Enabled;
  if (OnGetCheckStateEx) OnGetCheckStateEx(this, ACol, ARow, Checked, Enabled, Grayed);
  if (FReadOnly) Enabled = false;
}

bool TMCustomGrid::IsEditorStyle(TMEditStyle Style) const { return Style != mesStatic && !IsCheckStyle(Style); }

bool TMCustomGrid::CanEditShow() const
{
  auto *self = const_cast<TMCustomGrid *>(this);
  bool answer = (Options() & goEditing) && EditorMode() && (FMode == mgmPreferEdit || MIsActiveControl());
  if (answer) {
    FEditCancelled = false;
    TInplaceEdit *editor = InplaceEditor();
    answer = (Focused() || (editor && editor->Focused()) || IsActiveControl()) && FMode != mgmStatic;
    if (answer) {
      TMEditStyle style;
      bool allow;
      self->GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
      answer = style != mesStatic && (!IsCheckStyle(style) || allow);
    }
  }
  // A refused editor is hidden at once, so that the editor mode always tells
  // whether the editor is open.
  if (!answer && EditorMode()) {
    if (InplaceEditor() && InplaceEditor()->Visible())
      self->HideEditor();
    else
      self->FEditorMode = false;
  }
  return answer;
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
  FAccepting = true;
  try {
    deliver();
    if (OnAfterEdit) OnAfterEdit(this);
  } catch (...) {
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
  const bool cancelled = FEditCancelled;
  FEditCancelled = false;
  if (cancelled) return;
  if (ACol != GetSelCol() || ARow != GetSelRow() || FAccepting) return;
  TMEditStyle style;
  bool allow;
  GetEditStyle(ACol, ARow, style, allow);
  if (!IsEditorStyle(style) || !allow) return;
  std::string present;
  DoGetEditText(ACol, ARow, present);
  if (present == Value) return;
  DeliverAccepted([&] { DoAcceptEditText(ACol, ARow, Value, -1); });
}

void TMCustomGrid::DropSelect(int SelIdx, const std::string &Value)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  if (style != mesDrop || SelIdx < 0 || FAccepting) return;
  DeliverAccepted([&] { DoAcceptEditText(GetSelCol(), GetSelRow(), Value, SelIdx); });
}

void TMCustomGrid::DateTimeSelect(double Value)
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(GetSelCol(), GetSelRow(), style, allow);
  if (style != mesCalendar) return;
  DoAcceptDateTime(GetSelCol(), GetSelRow(), Value);
  if (OnAfterEdit) OnAfterEdit(this);
}

bool TMCustomGrid::EditButtonClick(int ACol, bool Down)
{
  TMEditStyle style;
  bool allow;
  const int row = GetSelRow();
  GetEditStyle(ACol, row, style, allow);
  if (style == mesButton) {
    bool down = false;
    DoEditButtonClick(ACol, row, down);
    if (OnAfterEdit) OnAfterEdit(this);
    return down;
  }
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
  FEditCancelled = true;
  HideEditor();
  FEditCancelled = false;
}

void TMCustomGrid::DiscardEditor()
{
  if (!EditorMode()) return;
  CancelEditor();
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
  if (EditorMode() && InplaceEditor()) return InplaceEditor()->Text();
  return GetEditText(ACol, ARow);
}

void TMCustomGrid::UpdateEditorContents()
{
  if (InplaceEditor())
    InplaceEditor()->UpdateContents();
  else
    InvalidateEditor();
}

// ---- default cell queries

void TMCustomGrid::DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx)
{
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
  if (OnGetImagesEx)
    OnGetImagesEx(this, ACol, ARow, ShowStatPic, ShowPic, StatPic, StatMask, Pic, Mask, Highlighted);
  else if (ACol == 0 && OnGetImages)
    OnGetImages(this, ARow, StatPic, StatMask, Pic, Mask, Highlighted);
}

bool TMCustomGrid::CanProcessKeyDown(WORD Key, TShiftState Shift)
{
  bool result = true;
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
  if (ARow >= 0 && ARow < FRows) OnGetTreeNodeState(this, ARow, level, HasChildren, IsExpanded);
  return level;
}

void TMCustomGrid::ExpandOrCollapseTreeBranch(int ARow, bool AExpand)
{
  int selRow = GetSelRow();
  if (OnExpandOrCollapseTreeBranch) OnExpandOrCollapseTreeBranch(this, ARow, selRow, AExpand);
  SetSelRow(selRow);
}

// ---- header binding

void TMCustomGrid::AdjustToHeader()
{
  if (FUpdateCount <= 0 && !FGridDestroying) PostMessage(this, WM_MGRID_ADJUSTTOHEADER, 0, 0);
}

void TMCustomGrid::AdjustToHeaderNow()
{
  TMCustomHeader *h = Header();
  if (!h || FUpdateCount > 0) return;
  BeginUpdate();
  try {
    SetCols(h->GetActiveSectionCount());
    for (int k = 0; k < FCols; ++k) {
      const int w = std::max(h->GetActiveSections(k)->GetRealSize(), 0);
      if (ColWidths(k) != w) SetColWidths(k, w);
    }
    if (FCols >= 1) SetLeftCol(std::min(h->GetFirstVisibleActiveSection(), FCols - 1));
    SetSelCol(GetSelCol());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TMCustomGrid::IsAdjustedToHeader()
{
  TMCustomHeader *h = Header();
  if (!h || FUpdateCount > 0 || FGridDestroying) return true;
  if (h->GetActiveSectionCount() != FCols) return false;
  if (FCols == 0) return true;
  const int first = std::max(h->GetFirstVisibleActiveSection(), 0);
  const int left = std::max(LeftCol(), 0);
  if (first < left) return false;
  int wide = 0;
  for (int k = left; k < FCols; ++k) wide += ColWidths(k);
  if (wide > ClientWidth() && left < first) return false;
  for (int k = 0; k < FCols; ++k)
    if (ColWidths(k) != std::max(h->GetActiveSections(k)->GetRealSize(), 0)) return false;
  return true;
}

void TMCustomGrid::SlaveNotify(TMSlave *, TMSlaveNotification Notification, int Index)
{
  switch (Notification) {
  case msnHeaderScrolled:
    if (IsAdjustedToHeader()) return;
    break;
  case msnHeaderAttached:
    SetBounds(Left(), Top(), Width(), Height());
    break;
  case msnHeaderSectionChanged:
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
  if (FUpdateCount <= 0)
    if (TMCustomHeader *h = Header()) h->SetFirstVisibleActiveSection(LeftCol());
  TCustomGrid::TopLeftChanged();
}

void TMCustomGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  const int oldClientWidth = ClientWidth();
  const bool moved = (ALeft != Left() || ATop != Top()) && FWallpaper && FWallpaper->FormPosition();
  TCustomGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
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
  if (FPaintPass) return FPaintClientRect;
  if (FGridDestroying) return TRect();
  TRect r = TCustomGrid::GetClientRect();
  // A horizontal scroll bar that came or went changes the height the header
  // was laid out for.
  if (FSlave && FSlave->Header() && FLastClientHeight >= 0 && FLastWidth == Width() &&
      r.Height() != FLastClientHeight)
    PostMessage(const_cast<TMCustomGrid *>(this), WM_MGRID_ADJUSTHEADER, 0, 0);
  FLastWidth = Width();
  FLastClientHeight = r.Height();
  return r;
}

// ---- row height

void TMCustomGrid::ComputeTextLineHeights()
{
  const int saved = CurrentLine;
  TBitmap scratch(1, 1);
  try {
    for (int i = 0; i < 10; ++i) {
      if (i >= FLinesPerRow) {
        FLineHeights[i] = 0;
        continue;
      }
      CurrentLine = i;
      scratch.Canvas()->Font()->Assign(Font());
      DoChangeFont(0, 0, scratch.Canvas()->Font());
      FLineHeights[i] = scratch.Canvas()->TextHeight("Wg") + 3;
    }
  } catch (...) {
    CurrentLine = saved;
    throw;
  }
  CurrentLine = saved;
}

void TMCustomGrid::AutoAdjustRowHeight()
{
  if (!FAutoRowHeight) return;
  ComputeTextLineHeights();
  int h = 0;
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
  if (InplaceEditor()) InplaceEditor()->SetFont(Font());
  AutoAdjustRowHeight();
}

// ---- focus

void TMCustomGrid::SetFocus()
{
  if (!CanFocus()) return;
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
  if (!FGridDestroying) PostMessage(this, WM_MGRID_AFTERENTER, 0, 0);
}

void TMCustomGrid::DoExit()
{
  try {
    HideEditor();
  } catch (...) {
    // The user stays in the cell with the refused value.
    TCustomGrid::SetFocus();
    throw;
  }
  TCustomGrid::DoExit();
  RepaintSelection();
}

unsigned TMCustomGrid::GetDlgCode() const
{
  unsigned code = DLGC_WANTARROWS;
  if (Options() & goTabs) code |= DLGC_WANTTAB;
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
    if (AlwaysWantChars && !EditorMode()) {
      if (DoKeyPress(ch)) {
        Message.Result = 1;
        return;
      }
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

// ===========================================================================
// Navigation, keyboard, mouse and multi-row selection

void TMCustomGrid::DoNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow,
                                bool &EdMode)
{
  bool handled = false;
  if (OnNavigation) OnNavigation(this, Nav, ACol, ARow, ALeftCol, ATopRow, EdMode, handled);
  if (!handled) DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
}

void TMCustomGrid::Navigate(TMGridNavigation Nav, bool OnlyIfMoved, TMGridMultiRowCode Code, bool SetAnchor)
{
  int col = GetSelCol(), row = GetSelRow(), left = LeftCol(), top = TopRow();
  bool edMode = EditorMode();
  DoNavigation(Nav, col, row, left, top, edMode);
  if (FCols < 1 || FRows < 1) return;
  left = std::clamp(left, 0, FCols - 1);
  col = std::clamp(col, 0, FCols - 1);
  top = std::clamp(top, 0, FRows - 1);
  row = std::clamp(row, 0, FRows - 1);
  if (FMode == mgmStatic) {
    edMode = false;
    if (FStyle != mgsCellSelect) col = left;
  }
  const bool moves = (Nav >= mgnReturn && Nav <= mgnPageDown) || (Nav >= mgnFirstCol && Nav <= mgnLastCell);
  if (col == GetSelCol() && row == GetSelRow() && moves) {
    // Bring the cell back into view; walks only as far as the client reaches.
    const int width = ClientWidth(), height = ClientHeight();
    int c = col, sum = 0;
    while (c > 0 && sum + ColWidths(c - 1) < width) sum += ColWidths(--c);
    if (col < left)
      left = col;
    else if (left < c)
      left = c;
    int r = row;
    sum = 0;
    while (r > 0 && sum + RowHeights(r - 1) < height) sum += RowHeights(--r);
    if (row < top)
      top = row;
    else if (top < r)
      top = r;
  }
  if (FStyle == mgsMultiRowSelect) {
    if (OnlyIfMoved && row == GetSelRow() && (FMode == mgmStatic || col == GetSelCol())) {
      Code = mrcNone;
      SetAnchor = false;
    }
    switch (Code) {
    case mrcSelect: MultiSelectRow(row, true, false); break;
    case mrcSelectOnly: MultiSelectRow(row, true, true); break;
    case mrcToggle: MultiSelectRow(row, !IsRowMultiSelected(row), false); break;
    case mrcAddRange: MultiSelectRange(FMRAnchor, row, true, false); break;
    case mrcSelectRange: MultiSelectRange(FMRAnchor, row, true, true); break;
    default: break;
    }
    if (SetAnchor) SetMRAnchor(row);
  }
  if (left != LeftCol() || top != TopRow()) MoveTopLeft(left, top);
  if (col != GetSelCol()) SetSelCol(col);
  if (row != GetSelRow()) SetSelRow(row);
  if (edMode != EditorMode()) {
    if (edMode)
      ShowEditor();
    else
      HideEditor();
  }
}

void TMCustomGrid::DefaultNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow,
                                     bool &EdMode)
{
  const bool rowStyle = FStyle != mgsCellSelect;
  if (FMode == mgmStatic && rowStyle) {
    // Arrows left and right scroll instead of moving; Tab and Enter move down.
    switch (Nav) {
    case mgnReturn: case mgnNextCell: case mgnEditDone: Nav = mgnDown; break;
    case mgnPrevCell: Nav = mgnUp; break;
    case mgnLeft: Nav = mgnScrollLeft; break;
    case mgnRight: Nav = mgnScrollRight; break;
    case mgnPageLeft: Nav = mgnScrollFirstCol; break;
    case mgnPageRight: Nav = mgnScrollLastCol; break;
    case mgnFirstCol: case mgnFirstCell: Nav = mgnFirstRow; break;
    case mgnLastCol: case mgnLastCell: Nav = mgnLastRow; break;
    default: break;
    }
  }
  const int oldCol = ACol, oldRow = ARow;
  const int lastCol = std::max(FCols - 1, 0), lastRow = std::max(FRows - 1, 0);
  const int width = ClientWidth(), height = ClientHeight();
  switch (Nav) {
  case mgnReturn: case mgnNextCell: case mgnEditDone:
    if (ACol < lastCol)
      ++ACol;
    else if (ARow < lastRow) {
      ACol = 0;
      ++ARow;
    }
    break;
  case mgnPrevCell:
    if (ACol > 0)
      --ACol;
    else if (ARow > 0) {
      ACol = lastCol;
      --ARow;
    }
    break;
  case mgnLeft: ACol = std::max(ACol - 1, 0); break;
  case mgnRight: ACol = std::min(ACol + 1, lastCol); break;
  case mgnUp: ARow = std::max(ARow - 1, 0); break;
  case mgnDown: ARow = std::min(ARow + 1, lastRow); break;
  case mgnPageLeft:
    if (ALeftCol < ACol)
      ACol = ALeftCol;
    else
      for (int sum = 0; ACol > 0 && sum < width;) sum += ColWidths(ACol--);
    break;
  case mgnPageRight: {
    const int lastFull = ALeftCol + VisibleColCount() - 1;
    if (ACol < lastFull)
      ACol = lastFull;
    else
      for (int sum = 0; ACol < lastCol && sum < width;) sum += ColWidths(ACol++);
    break;
  }
  case mgnPageUp:
    if (ATopRow < ARow)
      ARow = ATopRow;
    else
      for (int sum = 0; ARow > 0 && sum < height;) sum += RowHeights(ARow--);
    break;
  case mgnPageDown: {
    const int lastFull = ATopRow + VisibleRowCount() - 1;
    if (ARow < lastFull)
      ARow = lastFull;
    else
      for (int sum = 0; ARow < lastRow && sum < height;) sum += RowHeights(ARow++);
    break;
  }
  case mgnScrollLeft: ALeftCol = std::max(ALeftCol - 1, 0); break;
  case mgnScrollRight:
    if (ALeftCol + VisibleColCount() < FCols) ++ALeftCol;
    break;
  case mgnScrollUp: ATopRow = std::max(ATopRow - 1, 0); break;
  case mgnScrollDown:
    if (ATopRow + VisibleRowCount() < FRows) ++ATopRow;
    break;
  case mgnScrollFirstCol: ALeftCol = 0; break;
  case mgnScrollLastCol: {
    int left = lastCol, sum = ColWidths(lastCol);
    while (left > 0 && sum + ColWidths(left - 1) <= width) sum += ColWidths(--left);
    ALeftCol = std::max(left, 0);
    break;
  }
  case mgnScrollTop: ATopRow = 0; break;
  case mgnScrollBottom: ATopRow = std::max(FRows - VisibleRowCount(), 0); break;
  case mgnFirstCol: ACol = 0; break;
  case mgnLastCol: ACol = lastCol; break;
  case mgnFirstRow: ARow = 0; break;
  case mgnLastRow: ARow = lastRow; break;
  case mgnFirstCell: ACol = 0; ARow = 0; break;
  case mgnLastCell: ACol = lastCol; ARow = lastRow; break;
  default: break;
  }
  if (FMode == mgmStatic) {
    EdMode = false;
    if (rowStyle) ACol = ALeftCol;
  } else if (FMode == mgmPreferEdit) {
    EdMode = true;
  }
  if ((ACol != oldCol || ARow != oldRow) && FMode != mgmPreferEdit) EdMode = false;
}

// ---- multi-row selection

void TMCustomGrid::InternalMultiSelectRow(int ARow, bool ASelect)
{
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (!set || set->Contains(ARow) == ASelect) return;
  if (ASelect)
    set->Add(ARow);
  else
    set->Remove(ARow);
  InvalidateRowEx(ARow);
  SelectCell(GetSelCol(), GetSelRow());
}

namespace {

// Keeps single changes of a bulk selection silent; one selection event follows.
class BulkSelection
{
public:
  explicit BulkSelection(bool &flag) : FFlag(flag), FSaved(flag) { FFlag = true; }
  ~BulkSelection() { FFlag = FSaved; }

private:
  bool &FFlag;
  bool FSaved;
};

std::vector<int> Members(TQelSetOfIntegers *set)
{
  std::vector<int> rows;
  for (int i = 0; i < set->GetCount(); ++i) rows.push_back(set->GetValues(i));
  return rows;
}

}  // namespace

void TMCustomGrid::MultiSelectRow(int ARow, bool ASelect, bool AExclusive)
{
  if (ARow < 0 || ARow >= FRows) return;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle != mgsMultiRowSelect || !set) {
    if (ASelect) SetSelRow(ARow);
    return;
  }
  if (!AExclusive) {
    InternalMultiSelectRow(ARow, ASelect);
    return;
  }
  {
    BulkSelection bulk(FInSelectCell);
    for (int member : Members(set))
      if (member != ARow) InternalMultiSelectRow(member, false);
    InternalMultiSelectRow(ARow, ASelect);
  }
  SelectCell(GetSelCol(), GetSelRow());
}

void TMCustomGrid::MultiSelectAll(bool ASelect)
{
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle != mgsMultiRowSelect || !set || FRows <= 0) return;
  {
    BulkSelection bulk(FInSelectCell);
    if (ASelect)
      for (int r = 0; r < FRows; ++r) InternalMultiSelectRow(r, true);
    else
      for (int member : Members(set)) InternalMultiSelectRow(member, false);
  }
  SelectCell(GetSelCol(), GetSelRow());
}

void TMCustomGrid::MultiSelectRange(int AFrom, int ATo, bool ASelect, bool AClearOthers)
{
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle != mgsMultiRowSelect || !set || FRows <= 0) return;
  AFrom = std::clamp(AFrom, 0, FRows - 1);
  ATo = std::clamp(ATo, 0, FRows - 1);
  if (AFrom > ATo) std::swap(AFrom, ATo);
  {
    BulkSelection bulk(FInSelectCell);
    if (AClearOthers)
      for (int member : Members(set))
        if (member < AFrom || member > ATo) InternalMultiSelectRow(member, false);
    for (int r = AFrom; r <= ATo; ++r) InternalMultiSelectRow(r, ASelect);
  }
  SelectCell(GetSelCol(), GetSelRow());
}

bool TMCustomGrid::IsRowMultiSelected(int ARow)
{
  if (ARow < 0 || ARow >= FRows) return false;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle == mgsMultiRowSelect && set) return set->Contains(ARow);
  return ARow == GetSelRow();
}

int TMCustomGrid::GetMultiSelectedRowCount()
{
  if (FRows <= 0) return 0;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle == mgsMultiRowSelect && set) return set->GetCount();
  return 1;
}

int TMCustomGrid::GetMultiSelectedRows(int i)
{
  if (i < 0 || FRows <= 0) return -1;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle == mgsMultiRowSelect && set) return i < set->GetCount() ? set->GetValues(i) : -1;
  return i == 0 ? GetSelRow() : -1;
}

// ---- keyboard

TWinControl *TMCustomGrid::FindNextControlForParent(TWinControl *Parent, TWinControl *CurControl, bool GoForward,
                                                    bool CheckTabStop, bool CheckParent)
{
  std::vector<TWinControl *> list;
  Parent->GetTabOrderList(list);
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int start = static_cast<int>(std::find(list.begin(), list.end(), CurControl) - list.begin());
  if (start == n) start = GoForward ? n - 1 : 0;
  for (int k = 1; k <= n; ++k) {
    TWinControl *c = list[static_cast<size_t>(((start + (GoForward ? k : -k)) % n + n) % n)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == Parent)) return c;
  }
  return nullptr;
}

bool TMCustomGrid::CanGridAcceptKey(WORD Key, TShiftState Shift)
{
  const bool alt = Shift.Contains(ssAlt);
  if (alt && (Key == VK_UP || Key == VK_DOWN || Key == VK_RETURN)) return false;
  if (Key == VK_TAB) return false;
  if (EditorMode()) {
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) return false;
    if (Key == VK_ESCAPE) {
      CancelEditor();
      Navigate(mgnEditCancel);
      return false;
    }
  } else if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR ||
             Key == VK_NEXT || Key == VK_HOME || Key == VK_END) {
    return false;
  }
  return TCustomGrid::CanGridAcceptKey(Key, Shift);
}

// The key table: a navigation and the arguments of Navigate per key and
// modifiers. False when the key has no entry.
bool TMCustomGrid::KeyTableNavigation(WORD Key, TShiftState Shift)
{
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  TMGridNavigation nav = mgnNone;
  if (FStyle != mgsMultiRowSelect) {
    if (shift && !(Key == VK_TAB && !ctrl)) return false;
    switch (Key) {
    case VK_TAB:
      if (TabStop() || ctrl) return false;
      nav = shift ? mgnPrevCell : mgnNextCell;
      break;
    case VK_LEFT: nav = ctrl ? mgnPageLeft : mgnLeft; break;
    case VK_RIGHT: nav = ctrl ? mgnPageRight : mgnRight; break;
    case VK_UP: nav = ctrl ? mgnScrollUp : mgnUp; break;
    case VK_DOWN: nav = ctrl ? mgnScrollDown : mgnDown; break;
    case VK_HOME: nav = ctrl ? mgnFirstCell : mgnFirstCol; break;
    case VK_END: nav = ctrl ? mgnLastCell : mgnLastCol; break;
    case VK_PRIOR: nav = ctrl ? mgnFirstRow : mgnPageUp; break;
    case VK_NEXT: nav = ctrl ? mgnLastRow : mgnPageDown; break;
    default: return false;
    }
    Navigate(nav, false, mrcNone, false);
    return true;
  }
  const bool both = ctrl && shift;
  switch (Key) {
  case VK_TAB:
    if (TabStop()) return false;
    nav = shift ? mgnPrevCell : mgnNextCell;
    break;
  case VK_LEFT: nav = both ? mgnPageLeft : mgnLeft; break;
  case VK_RIGHT: nav = both ? mgnPageRight : mgnRight; break;
  case VK_UP: nav = mgnUp; break;
  case VK_DOWN: nav = mgnDown; break;
  case VK_HOME: nav = both ? mgnFirstCell : mgnFirstCol; break;
  case VK_END: nav = both ? mgnLastCell : mgnLastCol; break;
  case VK_PRIOR: nav = both ? mgnFirstRow : mgnPageUp; break;
  case VK_NEXT: nav = both ? mgnLastRow : mgnPageDown; break;
  default: return false;
  }
  if (Key == VK_TAB && shift)
    both ? Navigate(nav, false, mrcNone, false) : Navigate(nav, true, mrcSelectOnly, true);
  else if (both || shift)
    Navigate(nav, true, mrcSelectRange, false);
  else if (ctrl)
    Navigate(nav, false, mrcNone, false);
  else
    Navigate(nav, true, mrcSelectOnly, true);
  return true;
}

void TMCustomGrid::TreeKeys(WORD &Key, TShiftState Shift, bool &Consumed)
{
  Consumed = false;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  const bool rowStyle = FStyle != mgsCellSelect;
  if (EditorMode() || !TreeCapable()) return;
  const int row = GetSelRow();
  bool children = false, expanded = false;
  if ((Key == VK_ADD || Key == VK_SUBTRACT) && !ctrl && !alt && (GetSelCol() == 0 || rowStyle)) {
    const bool expand = Key == VK_ADD;
    bool changed = false;
    if (shift) {
      ExpandOrCollapseTreeBranch(-1, expand);
      changed = true;
    } else if (GetTreeNodeLevelAndState(row, children, expanded) >= 0 && children && expanded != expand) {
      ExpandOrCollapseTreeBranch(row, expand);
      changed = true;
    }
    if (changed) {
      InvalidateEditor();
      Invalidate();
    }
    return;  // the key goes on
  }
  if ((Key == VK_LEFT || Key == VK_RIGHT) && !alt && rowStyle && !ctrl) {
    Consumed = true;
    const bool right = Key == VK_RIGHT;
    Key = 0;
    if (shift) {
      ExpandOrCollapseTreeBranch(-1, right);
      return;
    }
    const int level = GetTreeNodeLevelAndState(row, children, expanded);
    if (level < 0) return;
    if (right) {
      if (children && !expanded)
        ExpandOrCollapseTreeBranch(row, true);
      else if (children && row + 1 < FRows) {
        bool c, e;
        if (GetTreeNodeLevelAndState(row + 1, c, e) == level + 1) SetSelRow(row + 1);
      }
    } else if (children && expanded) {
      ExpandOrCollapseTreeBranch(row, false);
    } else if (level > 0) {
      for (int r = row - 1; r >= 0; --r) {
        bool c, e;
        if (GetTreeNodeLevelAndState(r, c, e) < level) {
          SetSelRow(r);
          break;
        }
      }
    }
  }
}

void TMCustomGrid::KeyDown(WORD &Key, TShiftState Shift)
{
  TWinControl::KeyDown(Key, Shift);  // OnKeyDown, once
  if (!Key) return;
  auto baseKeys = [&] {
    KeyEventSuspension once(OnKeyDown);
    TCustomGrid::KeyDown(Key, Shift);
  };
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  if (!EditorMode() && !CanProcessKeyDown(Key, Shift)) {
    Key = 0;
    return;
  }
  if (Key == VK_TAB && EditorMode()) HideEditor();
  if (EditorMode() && FCols > 0 && FRows > 0) {
    baseKeys();
    return;
  }
  if (Key == VK_TAB && !ctrl && TabStop()) {
    TWinControl *outer = this;
    while (outer->Parent()) outer = outer->Parent();
    TWinControl *next = FindNextControlForParent(outer, this, !shift, true, false);
    if (next && next != this) next->SetFocus();
    baseKeys();
    return;
  }
  if (FCols == 0 || FRows == 0) {
    baseKeys();
    return;
  }
  if (!EditorMode() && (Key == VK_SPACE || (Key == VK_RETURN && (ctrl || alt)))) {
    const int col = FStyle == mgsCellSelect ? GetSelCol() : 0;
    TMEditStyle style;
    bool allow;
    GetEditStyle(col, GetSelRow(), style, allow);
    if (IsCheckStyle(style)) {
      bool checked, enabled, grayed;
      GetCheckState(col, GetSelRow(), checked, enabled, grayed);
      if (enabled) {
        EditButtonClick(col, !checked);
        InvalidateRowEx(GetSelRow());
      }
    } else if (Key == VK_SPACE && FStyle == mgsMultiRowSelect) {
      if (ctrl && shift)
        Navigate(mgnNone, false, mrcSelectOnly, true);
      else if (ctrl)
        Navigate(mgnNone, false, mrcToggle, true);
      else if (shift)
        Navigate(mgnNone, false, mrcSelectRange, false);
      else
        Navigate(mgnNone, false, mrcSelect, false);
    }
  }
  bool consumed = false;
  TreeKeys(Key, Shift, consumed);
  if (consumed || !Key) return;
  if (alt) baseKeys();
  if (!Key) return;
  if (!KeyTableNavigation(Key, Shift)) baseKeys();
}

void TMCustomGrid::KeyPress(char &Key)
{
  TCustomControl::KeyPress(Key);  // the base grid's own Enter handling is bypassed
  if (Key != '\r') return;
  if (EditorMode()) {
    HideEditorGoForward();
  } else {
    ShowEditor();
    if (!EditorMode()) Navigate(mgnReturn, true, mrcSelectOnly, true);
  }
  Key = 0;
}

// ---- mouse

bool TMCustomGrid::CellHit(int X, int Y, int ACol, int ARow, TMCellHit &Hit)
{
  Hit = TMCellHit();
  if (ACol < LeftCol() || ARow < TopRow() || ACol >= FCols || ARow >= FRows) return false;
  TRect r = CellRect(ACol, ARow);
  if (!r.Contains(TPoint(X, Y))) return false;
  if (DrawBorder()) {
    InflateRect(r, -2, -2);
    if (!r.Contains(TPoint(X, Y))) {
      Hit.Border = true;
      return true;
    }
  }
  if (FGridLineSize > 0) {
    if (FShowVerticalLine && X >= r.Right - FGridLineSize) Hit.VertLine = true;
    if (FShowHorizontalLine && Y >= r.Bottom - FGridLineSize) Hit.HorzLine = true;
    if (Hit.VertLine || Hit.HorzLine) return true;
    if (FShowVerticalLine) r.Right -= FGridLineSize;
    if (FShowHorizontalLine) r.Bottom -= FGridLineSize;
  }
  int x = r.Left;
  if (ACol == 0) {
    const int tab = GetFirstColTab(ARow);
    if (X < x + tab) {
      Hit.FirstColTab = true;
      return true;
    }
    x += tab;
    bool children, expanded;
    const int level = GetTreeNodeLevelAndState(ARow, children, expanded);
    if (level >= 0) {
      const int button = GetTreeButtonSize(), treeWidth = (level + 1) * button;
      if (X < x + treeWidth) {
        Hit.Tree = true;
        Hit.TreeButton = children && X >= x + treeWidth - button;
        return true;
      }
      x += treeWidth;
    }
  }
  int stateWidth = 0, picWidth = 0, statPic = -1, statMask = -1, pic = -1, mask = -1;
  ImageSpace(ACol, ARow, false, stateWidth, picWidth, statPic, statMask, pic, mask);
  TMEditStyle style;
  bool allow;
  GetEditStyle(ACol, ARow, style, allow);
  const int checkWidth = IsCheckStyle(style) ? FCheckboxWidth : 0;
  int line = 0;
  if (FLinesPerRow > 1) {
    int top = r.Top;
    std::vector<int> tops;
    for (int i = 0; i < FLinesPerRow; ++i) {
      tops.push_back(top);
      top += FLineHeights[i];
    }
    for (int i = FLinesPerRow - 1; i >= 1; --i)
      if (Y >= tops[static_cast<size_t>(i)]) {
        line = i;
        break;
      }
  }
  const int edited = GetEditedLine(ACol, ARow);
  if (style == mesLeftCheck && (line == edited || stateWidth + picWidth > 0)) {
    if (X < x + checkWidth) {
      Hit.CheckColumn = true;
      Hit.CheckBox = line == edited;
      return true;
    }
    x += checkWidth;
  }
  if (style == mesRightCheck && line == edited && X >= r.Right - checkWidth) {
    Hit.CheckColumn = Hit.CheckBox = true;
    return true;
  }
  if (X < x + stateWidth) {
    Hit.StateImage = true;
    return true;
  }
  x += stateWidth;
  if (X < x + picWidth) {
    Hit.Picture = true;
    return true;
  }
  Hit.Line = line;
  return true;
}

bool TMCustomGrid::IsClickableCellArea(const TMCellHit &Hit)
{
  return Hit.FirstColTab || Hit.StateImage || Hit.Picture || Hit.Line >= 0;
}

void TMCustomGrid::DblClick() { FDblClicked = true; }

void TMCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Shift.Contains(ssDouble)) {
    DblClick();
    Shift >> ssDouble;  // and on as a single press
  }
  const int oldLeft = LeftCol();
  const bool wasEditing = EditorMode();
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  TMCellHit hit;
  const bool inCell = CellHit(X, Y, col, row, hit);
  const bool clickable = inCell && IsClickableCellArea(hit);
  TMouseButton passed = Button;
  // The platform grid must neither move the cell nor open the editor for a
  // press outside the clickable areas: it sees a right press there.
  if (Button == mbLeft && !clickable && !hit.CheckColumn && !hit.CheckBox) passed = mbRight;
  // Text typed in the open editor is delivered before the press moves away
  // from its cell, not dropped.
  if (passed == mbLeft && wasEditing && inCell && (col != GetSelCol() || row != GetSelRow())) HideEditor();
  TCustomGrid::MouseDown(passed, Shift, X, Y);
  if (GridState() == gsSelecting) {
    KillTimer(this, 1);
    FGridState = gsNormal;
  }
  if (FMode == mgmStatic && FStyle != mgsCellSelect && FCols > 0 && Col() != oldLeft) {
    SetCol(oldLeft);
    SetLeftCol(oldLeft);
  }
  if (Button != mbLeft) return;
  if (!clickable && EditorMode() && !wasEditing) CancelEditor();
  if (hit.CheckBox || hit.TreeButton) {
    FPressedCol = col;
    FPressedRow = row;
  }
  if (FStyle == mgsMultiRowSelect) {
    const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    if (wasEditing || (!ctrl && !shift))
      Navigate(mgnNone, false, mrcSelectOnly, true);
    else if (ctrl && shift)
      Navigate(mgnNone, false, mrcAddRange, false);
    else if (ctrl)
      Navigate(mgnNone, false, mrcToggle, true);
    else
      Navigate(mgnNone, false, mrcSelectRange, false);
  }
}

void TMCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  const int pressedCol = FPressedCol, pressedRow = FPressedRow;
  FPressedCol = FPressedRow = -1;
  TShiftState shift = Shift;
  if (FDblClicked)
    shift << ssDouble;
  else
    shift >> ssDouble;
  FDblClicked = false;
  const TPoint screen = ClientToScreen(TPoint(X, Y));
  int col = -1, row = -1;
  TGridCoord c = MouseCoord(X, Y);
  TGridDrawInfo d;
  CalcDrawInfo(d);
  col = X >= 0 && X < d.Horz.GridBoundary ? c.X : -1;
  row = Y >= 0 && Y < d.Vert.GridBoundary ? c.Y : -1;
  if (col >= FCols) col = -1;
  if (row >= FRows) row = -1;
  TMCellHit hit;
  if (col < 0 || row < 0 || !CellHit(X, Y, col, row, hit)) {
    DoCellClick(col, row, screen.X, screen.Y, Button, shift);
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft && col == pressedCol && row == pressedRow) {
    const bool rowStyle = FStyle != mgsCellSelect;
    if (hit.CheckBox && row == GetSelRow() && (col == GetSelCol() || (FMode == mgmStatic && rowStyle))) {
      bool checked, enabled, grayed;
      GetCheckState(col, row, checked, enabled, grayed);
      if (enabled) {
        EditButtonClick(col, !checked);
        if (EditorMode()) InvalidateEditor();
        rowStyle ? InvalidateRowEx(row) : InvalidateCellEx(col, row);
      }
    } else if (hit.TreeButton) {
      bool children, expanded;
      GetTreeNodeLevelAndState(row, children, expanded);
      if (children) {
        ExpandOrCollapseTreeBranch(row, !expanded);
        if (EditorMode()) InvalidateEditor();
        Invalidate();
      }
    }
  }
  if (IsClickableCellArea(hit)) {
    if (Button == mbLeft) Navigate(shift.Contains(ssDouble) ? mgnDblClick : mgnClick, false, mrcNone, false);
    DoCellClick(col, row, screen.X, screen.Y, Button, shift);
  }
  TCustomGrid::MouseUp(Button, Shift, X, Y);
}
