/*
 * Implements the data grid: each grid row is a dataset position, and each column is the field that
 * an active header section names. Every cell query and paint goes through InRow, which opens the
 * dataset's scroll bracket, moves it to the row, runs the work and closes the bracket so the
 * dataset's position comes back. A paint pass opens one outer bracket and caches the column fields
 * between BeforeGroupPaint and AfterGroupPaint. Dataset notifications reach the window's thread by
 * a posted message, then resize, repaint or reselect the grid. FMoving stops Invalidate from
 * pulling the selection back while the grid itself moves the dataset.
 */
#include "library/controls/Qelgrid.h"

#include <algorithm>

#include "library/data/Qelfield.h"
#include "platform/rtl/ScopeExit.h"

TMDataGrid::TMDataGrid(TComponent *AOwner)
    : TMCustomGrid(AOwner), FDataInterface(std::make_unique<TMDataInterface>(nullptr, this))
{
  // The interface calls back through this lambda; the destructor clears it before the interface
  // goes, so no notice reaches a grid being torn down.
  FDataInterface->OnNotify = [this](TMDataInterface *Sender, TMDataInterfaceAction Action, int Index) {
    DataInterfaceNotify(Sender, Action, Index);
  };
  SetMode(mgmStatic);
  SetStyle(mgsRowSelect);
}

TMDataGrid::~TMDataGrid()
{
  // Unhooked first, so whatever the interface reports while it is destroyed no longer calls into
  // this grid.
  FDataInterface->OnNotify = nullptr;
  FDataInterface.reset();
}

bool TMDataGrid::Usable() const
{
  TMCustomDataSet *ds = DataSet();
  // The grid touches the dataset only outside its own update and only while the dataset is open.
  return UpdateCount() <= 0 && ds && ds->Active();
}

bool TMDataGrid::IsDataReadOnly() const
{
  TMCustomDataSet *ds = DataSet();
  return ReadOnly() || (ds && ds->GetReadOnly());
}

TMCustomDataSet *TMDataGrid::BeginScrollUpdate()
{
  // Null here tells callers such as InRow to skip their work; it is not an error.
  if (!Usable()) return nullptr;
  TMCustomDataSet *ds = DataSet();
  ds->BeginScrollUpdate();
  return ds;
}

void TMDataGrid::EndScrollUpdate(TMCustomDataSet *ADataSet)
{
  // A null from BeginScrollUpdate makes this a no-op, so callers pair the two calls without a
  // check.
  if (ADataSet) ADataSet->EndScrollUpdate();
}

bool TMDataGrid::InRow(int ARow, const std::function<void(TMCustomDataSet *)> &Work)
{
  TMCustomDataSet *ds = BeginScrollUpdate();
  if (!ds) return false;
  // The dataset may stop on another row than the one asked for; then Work is skipped and false
  // comes back.
  bool reached = false;
  try {
    ds->SetPosition(ARow);
    reached = ds->GetPosition() == ARow;
    if (reached) Work(ds);
  } catch (...) {
    // The position comes back before the caller hears of the error.
    try {
      EndScrollUpdate(ds);
    } catch (...) {
      // Already on the way out with an error; that error is the one reported.
    }
    throw;
  }
  EndScrollUpdate(ds);
  return reached;
}

TMField *TMDataGrid::DoGetFieldByColumn(TMCustomDataSet *ADataSet, int ACol)
{
  TMField *field = nullptr;
  TMCustomHeader *h = Header();
  // The column's field is looked up by the active section's name; a column past the header's
  // sections, or no header, gives null before the event runs.
  if (ADataSet && h && ACol >= 0 && ACol < h->GetActiveSectionCount())
    field = ADataSet->FindField(h->GetActiveSections(ACol)->Name());
  // The event gets the found field by reference and may replace or clear it; its choice is what
  // callers use.
  if (OnGetFieldByColumn) OnGetFieldByColumn(this, field, ADataSet, ACol);
  return field;
}

TMField *TMDataGrid::ColumnField(TMCustomDataSet *ADataSet, int ACol)
{
  // During a paint pass on the same dataset, the field found in BeforeGroupPaint is reused; any
  // other dataset or column goes to the full lookup.
  if (FPaintDataSet == ADataSet && ACol >= 0 && ACol < int(FColumnFields.size())) return FColumnFields[size_t(ACol)];
  return DoGetFieldByColumn(ADataSet, ACol);
}

void TMDataGrid::BeforeGroupPaint()
{
  // One outer bracket spans the whole paint. DrawCell's per-cell brackets nest inside it, and the
  // dataset's position is restored once, in AfterGroupPaint.
  FPaintDataSet = BeginScrollUpdate();
  // Sized even without a dataset, so a null dataset finds null entries here instead of looking
  // each column up.
  FColumnFields.assign(size_t(std::max(Cols(), 0)), nullptr);
  if (!FPaintDataSet) return;
  try {
    FPaintDataSet->SetPosition(TopRow());
  } catch (...) {
    // A refused position leaves each cell to find its own row.
  }
  // Fields are resolved once per column here instead of once per cell.
  for (int i = 0; i < Cols(); ++i) FColumnFields[size_t(i)] = DoGetFieldByColumn(FPaintDataSet, i);
}

void TMDataGrid::AfterGroupPaint()
{
  // The cache is dropped before the bracket closes, so anything EndScrollUpdate sets off already
  // sees no paint pass.
  TMCustomDataSet *ds = FPaintDataSet;
  FPaintDataSet = nullptr;
  EndScrollUpdate(ds);
}

void TMDataGrid::DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState)
{
  // Negative or past-the-end rows are drawn by the base grid without moving the dataset.
  if (ARow < 0 || ARow >= Rows()) {
    TMCustomGrid::DrawCell(ACol, ARow, ARect, AState);
    return;
  }
  // When the grid is unusable or the dataset does not reach the row, this call draws nothing.
  InRow(ARow, [&](TMCustomDataSet *) { TMCustomGrid::DrawCell(ACol, ARow, ARect, AState); });
}

// ---- rows and the current row

namespace {

// While the grid moves its current row, repaints do not move it back.
struct Moving {
  bool &Flag;
  bool Saved;
  // Saves the flag's current value and restores it on exit, so nested moves leave it set until the
  // outermost one ends.
  explicit Moving(bool &flag) : Flag(flag), Saved(flag) { Flag = true; }
  ~Moving() { Flag = Saved; }
};

}  // namespace

void TMDataGrid::SetRows(int)
{
  // The argument is ignored: the row count comes from the dataset, 0 when none is open. Inside an
  // update the count is left as it is.
  if (UpdateCount() > 0) return;
  TMCustomDataSet *ds = DataSet();
  TMCustomGrid::SetRows(ds && ds->Active() ? ds->GetCount() : 0);
}

void TMDataGrid::SetSelRow(int ARow)
{
  if (ARow == GetSelRow() || UpdateCount() > 0) return;
  TMCustomDataSet *ds = DataSet();
  Moving moving(FMoving);
  if (ds && ds->Active()) {
    // The selection follows where the dataset actually stopped, which may differ from ARow.
    ds->SetPosition(ARow);
    TMCustomGrid::SetSelRow(ds->GetPosition());
  } else {
    // Without an open dataset nothing can be selected.
    TMCustomGrid::SetSelRow(-1);
  }
}

bool TMDataGrid::SelectCell(int ACol, int ARow)
{
  TMCustomDataSet *ds = DataSet();
  // Inside a scroll bracket the dataset sits on a temporary row, so neither the dataset nor the
  // base selection moves; true comes back either way.
  if (UpdateCount() <= 0 && ds && ds->Active() && ds->GetScrollUpdateCount() == 0) {
    Moving moving(FMoving);
    ds->SetPosition(ARow);
    TMCustomGrid::SelectCell(ACol, ARow);
  }
  return true;
}

void TMDataGrid::Invalidate()
{
  // FDataInterface is null once the destructor has reset it, and FMoving means the grid is moving
  // the dataset itself; syncing is skipped in both cases.
  if (UpdateCount() <= 0 && FDataInterface && !FMoving) {
    TMCustomDataSet *ds = DataSet();
    if (ds && ds->Active()) {
      // SetRows re-reads the count from the dataset; the 0 is ignored.
      if (Rows() != ds->GetCount()) SetRows(0);
      const int pos = ds->GetPosition();
      // Inside a scroll bracket the position is a temporary one, so the selection is not moved to
      // it.
      if (pos != GetSelRow() && ds->GetScrollUpdateCount() == 0) {
        Moving moving(FMoving);
        TMCustomGrid::SetSelRow(pos);
      }
    } else if (Rows() > 0) {
      // A closed or missing dataset empties the grid.
      TMCustomGrid::SetRows(0);
    }
  }
  TMCustomGrid::Invalidate();
}

// ---- multi-row selection: the dataset's marks

TQelSetOfIntegers *TMDataGrid::InternalMultiSelectedRows()
{
  TMCustomDataSet *ds = DataSet();
  if (!ds || !ds->Active()) return nullptr;
  // A copy of the dataset's marks; every change goes through InternalMultiSelectRow.
  FMarks.Clear();
  // Rebuilt on each call, so the set shows the dataset's marks at that moment and is overwritten
  // by the next call.
  for (int i = 0; i < ds->GetBookmarkCount(); ++i) FMarks.Add(ds->GetBookmarkPositions(i));
  return &FMarks;
}

void TMDataGrid::InternalMultiSelectRow(int ARow, bool ASelect)
{
  TMCustomDataSet *ds = DataSet();
  if (!ds || !ds->Active()) return;
  // A row outside the dataset can only be unmarked, so a request to mark it becomes a request to
  // clear it.
  if (ARow < 0 || ARow >= ds->GetCount()) ASelect = false;
  // When the row already has the wanted state, nothing is done and no bracket opens.
  if (ds->IsPositionBookmarked(ARow) == ASelect) return;
  ds->BeginScrollUpdate();
  {
    // Closes the bracket only when an exception leaves the block; on success the line after the
    // block closes it.
    auto Sprzatanie = ScopeFail([&] {
      try {
        ds->EndScrollUpdate();
      } catch (...) {
        // Already on the way out with an error; that error is the one reported.
      }
    });
    ds->SetPosition(ARow);
    // The mark is set only if the dataset reached the row, so a refused move marks nothing.
    if (ds->GetPosition() == ARow) ds->SetBookmark(ASelect);
  }
  ds->EndScrollUpdate();
}

// ---- notifications

void TMDataGrid::DataInterfaceNotify(TMDataInterface *, TMDataInterfaceAction Action, int Index)
{
  // Off the window's thread, the notice is posted with the action in WParam and the index in
  // LParam. Dispatch decodes them and calls back here on the window's thread, in posting order.
  if (std::this_thread::get_id() != FWindowThread) {
    PostMessage(Handle(), WM_MGRID_DATANOTIFY, WPARAM(Action), LPARAM(Index));
    return;
  }
  TMCustomDataSet *ds = DataSet();
  switch (Action) {
  case mdiaAttach:
  case mdiaDetach:
  case mdiaClose:
  case mdiaOpen:
  case mdiaDelete:
    // Structural changes drop any open edit. Then a begin/end update pair with nothing between
    // runs the grid's end-of-update handling at once.
    CancelEditor();
    BeginUpdate();
    EndUpdate();
    break;
  case mdiaBeginUpdate:
    CancelEditor();
    // The grid stays in update until the matching mdiaEndUpdate notice, so every query in between
    // sees UpdateCount above 0 and leaves the dataset alone.
    BeginUpdate();
    break;
  case mdiaEndUpdate:
    EndUpdate();
    break;
  case mdiaInsert:
    // An insert leaves editor mode instead of cancelling the editor as the structural cases do.
    SetEditorMode(false);
    BeginUpdate();
    EndUpdate();
    break;
  case mdiaFieldChange: {
    if (UpdateCount() > 0 || !ds || !ds->Active() || !Header()) break;
    // Index -1 repaints the whole current row. A field index repaints only the first column whose
    // section carries that field's name, and an out-of-range index repaints nothing.
    if (Index == -1) {
      InvalidateRowEx(ds->GetPosition());
    } else if (Index >= 0 && Index < ds->GetFieldCount()) {
      TMCustomHeader *h = Header();
      const std::string &name = (*ds->Fields())[Index]->FieldName();
      for (int c = 0; c < h->GetActiveSectionCount(); ++c)
        if (h->GetActiveSections(c)->HasName(name)) {
          InvalidateCellEx(c, ds->GetPosition());
          break;
        }
    }
    break;
  }
  case mdiaBookmark:
    if (UpdateCount() > 0 || !ds || !ds->Active()) break;
    // The changed mark's row is repainted, and the current cell is reselected through the base
    // class, which does not move the dataset.
    InvalidateRowEx(Index);
    TMCustomGrid::SelectCell(GetSelCol(), GetSelRow());
    break;
  case mdiaPosition:
  case mdiaScrollUpdate:
    // Inside a scroll bracket the grid itself moved the dataset, so the selection does not follow
    // that temporary position.
    if (UpdateCount() > 0 || !ds || !ds->Active() || ds->GetScrollUpdateCount() > 0) break;
    SetSelRow(ds->GetPosition());
    break;
  default:
    break;
  }
}

// ---- cell queries through the column's field

void TMDataGrid::GetEditStyle(int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit)
{
  // An out-of-range cell or an unusable grid keeps these defaults: a static, non-editable cell.
  EditStyle = mesStatic;
  AllowEdit = false;
  if (ACol < 0 || ACol >= Cols() || ARow < 0 || ARow >= Rows() || !Usable()) return;
  InRow(ARow, [&](TMCustomDataSet *ds) {
    // The field suggests the style, the event may change it, and ApplyEditStyleRules gets the last
    // word with the read-only state.
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) f->RetrieveEditStyle(EditStyle, AllowEdit);
    if (OnGetEditStyle) OnGetEditStyle(this, ACol, ARow, EditStyle, AllowEdit);
  });
  ApplyEditStyleRules(EditStyle, AllowEdit, IsDataReadOnly());
}

void TMDataGrid::GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed)
{
  // Until the row is reached, the box stays unchecked, disabled and grayed.
  Checked = false;
  Enabled = false;
  Grayed = true;
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) f->GetCheckState(Checked, Enabled);
    if (OnGetCheckState) OnGetCheckState(this, ACol, ARow, Checked, Enabled);
    // Read-only is applied before Grayed is derived, so a read-only cell shows grayed. It is
    // applied again after the last event, so that event cannot enable the cell.
    if (IsDataReadOnly()) Enabled = false;
    Grayed = !Enabled;
    if (OnGetCheckStateEx) OnGetCheckStateEx(this, ACol, ARow, Checked, Enabled, Grayed);
    if (IsDataReadOnly()) Enabled = false;
  });
}

void TMDataGrid::DoGetText(int ACol, int ARow, std::string &Txt)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) Txt = f->GetDisplayText();
    if (OnGetText) OnGetText(this, ACol, ARow, Txt);
  });
}

void TMDataGrid::DoGetEditText(int ACol, int ARow, std::string &Txt)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) Txt = f->GetEditText();
    // Without an edit-text event, the display-text event fills the editor.
    if (OnGetEditText)
      OnGetEditText(this, ACol, ARow, Txt);
    else if (OnGetText)
      OnGetText(this, ACol, ARow, Txt);
  });
}

void TMDataGrid::DoGetEditLimit(int ACol, int ARow, int &Limit)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) Limit = f->EditLimit();
    if (OnGetEditLimit) OnGetEditLimit(this, ACol, ARow, Limit);
  });
}

void TMDataGrid::DoGetEditMask(int ACol, int ARow, std::string &Txt)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) Txt = f->EditMask;
    if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, Txt);
  });
}

void TMDataGrid::DoGetDropList(int ACol, int ARow, TStrings *Strings, int &DropDownRows)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) {
      TStringList list;
      // The field fills a private list that is then appended, so strings already in Strings stay
      // ahead of the field's.
      f->GetDropList(&list, DropDownRows);
      Strings->AddStrings(&list);
    }
    if (OnGetDropList) OnGetDropList(this, ACol, ARow, Strings, DropDownRows);
  });
}

void TMDataGrid::DoPrepareCalendar(int ACol, int ARow, TMCalendarData &CalData)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) f->PrepareCalendar(CalData);
    if (OnPrepareCalendar) OnPrepareCalendar(this, ACol, ARow, CalData);
  });
}

void TMDataGrid::DoGetBoldDays(int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow) f->GetBoldDays(Year, Month, *BoldDays);
    if (OnGetBoldDays) OnGetBoldDays(this, ACol, ARow, Year, Month, BoldDays);
  });
}

void TMDataGrid::DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    // An accept event takes over the write entirely; the field is written only when no event is
    // set.
    if (OnAcceptText)
      OnAcceptText(this, ACol, ARow, Value, SelIdx);
    else if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow)
      f->SetFromDropList(Value, SelIdx);
  });
}

void TMDataGrid::DoEditButtonClick(int ACol, int ARow, bool &Down)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    // As with accepting text, the event replaces the field's own button handling.
    if (OnButtonClick)
      OnButtonClick(this, ACol, ARow, Down);
    else if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow)
      f->RiseBtnClickEvent(Down);
  });
}

void TMDataGrid::DoAcceptDateTime(int ACol, int ARow, double Value)
{
  InRow(ARow, [&](TMCustomDataSet *ds) {
    if (OnAcceptDateTime)
      OnAcceptDateTime(this, ACol, ARow, Value);
    else if (TMField *f = ColumnField(ds, ACol); f && ds->GetPosition() == ARow)
      f->SetFromDateTimeEditor(Value);
  });
}

void TMDataGrid::DoGetAlignment(int ACol, int ARow, TMAlignment &Al)
{
  if (ACol < 0 || ACol >= Cols() || ARow < 0 || ARow >= Rows()) return;
  // Alignment comes from the header section without moving the dataset; only the event needs the
  // row.
  if (TMCustomHeader *h = Header(); h && ACol < h->GetActiveSectionCount())
    Al = h->GetActiveSections(ACol)->Alignment();
  if (OnGetAlignment) InRow(ARow, [&](TMCustomDataSet *) { OnGetAlignment(this, ACol, ARow, Al); });
}

void TMDataGrid::DoGetColors(int ACol, int ARow, TColor &BGColor, TColor &FGColor, bool Highlighted)
{
  // The dataset is positioned only when the event will read it, so cells without the event need no
  // bracket.
  if (OnGetColors) InRow(ARow, [&](TMCustomDataSet *) { OnGetColors(this, ACol, ARow, BGColor, FGColor, Highlighted); });
}

void TMDataGrid::DoChangeFont(int ACol, int ARow, TFont *Font)
{
  if (OnChangeFont) InRow(ARow, [&](TMCustomDataSet *) { OnChangeFont(this, ACol, ARow, Font); });
}

int TMDataGrid::GetFirstColTab(int ARow)
{
  int fromLeft = 0;
  if (OnGetFirstColTab) InRow(ARow, [&](TMCustomDataSet *) { OnGetFirstColTab(this, ARow, fromLeft); });
  return fromLeft;
}

int TMDataGrid::GetEditedLine(int ACol, int ARow)
{
  if (LinesPerRow() <= 1 || !OnGetEditedLine) return 0;
  int line = 0;
  InRow(ARow, [&](TMCustomDataSet *) { OnGetEditedLine(this, ACol, ARow, line); });
  // Kept within the row's lines: with 3 lines per row, an answer of 5 becomes 2 and -1 becomes 0.
  return std::clamp(line, 0, LinesPerRow() - 1);
}

void TMDataGrid::DoGetImages(int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic, int &StatMask,
                             int &Pic, int &Mask, bool Highlighted)
{
  // OnGetImages is consulted only for column 0, so other columns are positioned only when
  // OnGetImagesEx is set.
  if (!OnGetImagesEx && !(ACol == 0 && OnGetImages)) return;
  InRow(ARow, [&](TMCustomDataSet *) {
    TMCustomGrid::DoGetImages(ACol, ARow, ShowStatPic, ShowPic, StatPic, StatMask, Pic, Mask, Highlighted);
  });
}

void TMDataGrid::Dispatch(TMessage &Message)
{
  // The posted form of a dataset notice, decoded back into the same action and index.
  if (Message.Msg == WM_MGRID_DATANOTIFY) {
    DataInterfaceNotify(FDataInterface.get(), TMDataInterfaceAction(Message.WParam), int(Message.LParam));
    return;
  }
  TMCustomGrid::Dispatch(Message);
}
