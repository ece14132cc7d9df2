/*
 * Implements one-cell grid editors: TMCustomEditor turns the grid into a single cell that fills
 * the control, TMEditor serves that cell from its own text and settings, and TMDataEditor serves
 * it from a named field of a dataset reached through a data interface. Every grid hook answers
 * only for cell 0,0 and then passes the result on to the base hook or to an optional event
 * handler. Data notifications that arrive off the window thread are posted as WM_MGRID_DATANOTIFY
 * and replayed through Dispatch on the window thread.
 */
#include "library/controls/Qeledit.h"

#include "library/data/Qelfield.h"
#include "platform/vcl/Forms.h"

namespace {

// Cell 0,0 is the only cell; every hook below treats any other cell as empty and static.
bool IsValueCell(int ACol, int ARow) { return ACol == 0 && ARow == 0; }

}  // namespace

// ---------------------------------------------------------------- TMCustomEditor

TMCustomEditor::TMCustomEditor(TComponent *AOwner) : TMCustomGrid(AOwner)
{
  // No lines, no scroll bars, one row and one column, with editing preferred and the row height
  // following the font.
  SetGridLineSize(0);
  SetShowHorizontalLine(false);
  SetShowVerticalLine(false);
  SetScrollBars(ssNone);
  TMCustomGrid::SetCols(1);
  TMCustomGrid::SetRows(1);
  SetMode(mgmPreferEdit);
  SetStyle(mgsCellSelect);
  SetAutoRowHeight(true);
  AutoAdjustRowHeight();
}

// Whatever count is asked for, the grid keeps exactly one column and one row.
void TMCustomEditor::SetCols(int) { TMCustomGrid::SetCols(1); }
void TMCustomEditor::SetRows(int) { TMCustomGrid::SetRows(1); }

void TMCustomEditor::SetAutoSize(bool Value)
{
  SetAutoRowHeight(Value);
  // Re-running SetBounds with the current bounds applies the new sizing rule at once, once a
  // handle exists.
  if (Value && HandleAllocated()) SetBounds(Left(), Top(), Width(), Height());
}

void TMCustomEditor::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  // Before the handle exists, or during destruction, bounds pass straight through; CreateWnd
  // applies the layout later.
  if (!HandleAllocated() || FDestroying) {
    TMCustomGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // With auto size the control takes the computed row height and ignores the requested height;
  // otherwise the row takes the control's height.
  if (AutoSize()) {
    AutoAdjustRowHeight();
    AHeight = DefaultRowHeight();
  } else {
    SetRowHeight(AHeight);
  }
  // The single cell always fills the control.
  SetColWidths(0, 0);
  TMCustomGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Set after the base resize so the column width matches the new client width.
  SetColWidths(0, ClientWidth());
}

void TMCustomEditor::CreateWnd()
{
  TMCustomGrid::CreateWnd();
  // Earlier SetBounds calls skipped the layout for lack of a handle, so it is applied here once.
  SetBounds(Left(), Top(), Width(), Height());
}

bool TMCustomEditor::DrawBorder()
{
  TMEditStyle style;
  bool allow;
  GetEditStyle(0, 0, style, allow);
  // Check-box styles are drawn without a border; every other style keeps it.
  return !IsCheckStyle(style);
}

void TMCustomEditor::DoGetCellStatus(int, int, bool &Highlighted, bool &Focused, bool &RowFocus)
{
  TCustomForm *form = GetParentForm(this);
  // The cell looks highlighted while the editor is its form's active control, or focused when it
  // has no form; no focus or row-focus mark is drawn.
  Highlighted = form ? form->ActiveControl() == this : TWinControl::Focused();
  Focused = RowFocus = false;
}

void TMCustomEditor::ResetView()
{
  InvalidateCellEx(0, 0);
  // An open in-place editor is refreshed too, so it does not show a stale value.
  if (EditorMode()) UpdateEditorContents();
}

// ---------------------------------------------------------------- TMEditor

TMEditor::TMEditor(TComponent *AOwner) : TMCustomEditor(AOwner), FDropList(std::make_unique<TStringList>()) {}

void TMEditor::SetText(const std::string &Value)
{
  if (Value == FValue) return;
  FValue = Value;
  ResetView();
}

void TMEditor::SetAlignment(TMAlignment Value)
{
  if (Value == FAlignment) return;
  FAlignment = Value;
  ResetView();
}

void TMEditor::SetEditStyle(TMEditStyle Value)
{
  if (Value == FEditStyle) return;
  FEditStyle = Value;
  // SetBounds runs again so the height and column width follow the new style.
  SetBounds(Left(), Top(), Width(), Height());
  ResetView();
}

void TMEditor::GetEditStyle(int ACol, int ARow, TMEditStyle &Style, bool &Allow)
{
  // Other cells get a static, non-editable style.
  Style = mesStatic;
  Allow = false;
  if (!IsValueCell(ACol, ARow)) return;
  Style = FEditStyle;
  Allow = AllowEdit;
  if (OnGetEditStyle) OnGetEditStyle(this, ACol, ARow, Style, Allow);
  // The rules run last, so read-only wins over both the stored style and the handler.
  ApplyEditStyleRules(Style, Allow, ReadOnly());
}

void TMEditor::GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed)
{
  Checked = false;
  Enabled = false;
  Grayed = true;
  if (!IsValueCell(ACol, ARow)) return;
  // The text is trimmed and parsed as an integer; any non-zero value checks the box, while empty
  // or non-numeric text leaves it unchecked.
  Checked = StrToIntDef(Trim(FValue), 0) != 0;
  // Enabled stays false unless a handler sets it.
  if (OnGetCheckState) OnGetCheckState(this, ACol, ARow, Checked, Enabled);
  if (ReadOnly()) Enabled = false;
  Grayed = !Enabled;
  if (OnGetCheckStateEx) OnGetCheckStateEx(this, ACol, ARow, Checked, Enabled, Grayed);
  // Read-only is enforced again because the Ex handler could have re-enabled the box.
  if (ReadOnly()) Enabled = false;
}

void TMEditor::DoGetText(int ACol, int ARow, std::string &Txt)
{
  // The value cell starts from the stored text; the base hook may still change it.
  if (IsValueCell(ACol, ARow)) Txt = FValue;
  TMCustomEditor::DoGetText(ACol, ARow, Txt);
}

void TMEditor::DoGetEditText(int ACol, int ARow, std::string &Txt)
{
  if (IsValueCell(ACol, ARow)) Txt = FValue;
  TMCustomEditor::DoGetEditText(ACol, ARow, Txt);
}

void TMEditor::DoGetAlignment(int ACol, int ARow, TMAlignment &Al)
{
  if (IsValueCell(ACol, ARow)) Al = FAlignment;
  if (OnGetAlignment) OnGetAlignment(this, ACol, ARow, Al);
}

void TMEditor::DoGetEditLimit(int ACol, int ARow, int &Limit)
{
  if (IsValueCell(ACol, ARow)) Limit = EditLimit;
  TMCustomEditor::DoGetEditLimit(ACol, ARow, Limit);
}

void TMEditor::DoGetEditMask(int ACol, int ARow, std::string &Txt)
{
  if (IsValueCell(ACol, ARow)) Txt = EditMask;
  TMCustomEditor::DoGetEditMask(ACol, ARow, Txt);
}

void TMEditor::DoGetDropList(int ACol, int ARow, TStrings *Strings, int &Rows)
{
  if (IsValueCell(ACol, ARow)) {
    Strings->AddStrings(FDropList.get());
    Rows = DropDownRows;
  }
  TMCustomEditor::DoGetDropList(ACol, ARow, Strings, Rows);
}

void TMEditor::DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx)
{
  if (!IsValueCell(ACol, ARow)) return;
  // A handler replaces the default, so with one installed the stored text changes only if the
  // handler calls SetText.
  if (OnAcceptText)
    OnAcceptText(this, ACol, ARow, Value, SelIdx);
  else
    SetText(Value);
}

// ---------------------------------------------------------------- TMDataEditor

TMDataEditor::TMDataEditor(TComponent *AOwner)
    : TMCustomEditor(AOwner), FDataInterface(std::make_unique<TMDataInterface>(nullptr, this))
{
  // Notifications from the data interface go to DataInterfaceNotify, which may run on any thread.
  FDataInterface->OnNotify = [this](TMDataInterface *Sender, TMDataInterfaceAction Action, int Index) {
    DataInterfaceNotify(Sender, Action, Index);
  };
}

TMDataEditor::~TMDataEditor()
{
  FDestroying = true;
  // The callback is cleared before the interface is destroyed so no notification reaches a
  // half-destroyed editor.
  FDataInterface->OnNotify = nullptr;
  FDataInterface.reset();
}

void TMDataEditor::SetFieldName(const std::string &Value)
{
  // The trimmed name is compared with the current one before validation, and the validated form is
  // stored.
  const std::string name = Trim(Value);
  if (name == FFieldName) return;
  FFieldName = TMField::ValidateName(name);
}

TMField *TMDataEditor::GetField() const
{
  TMCustomDataSet *ds = DataSet();
  // Null when there is no dataset, no field name, or FindField finds nothing.
  return ds && !FFieldName.empty() ? ds->FindField(FFieldName) : nullptr;
}

bool TMDataEditor::HasRows() const
{
  TMCustomDataSet *ds = DataSet();
  // Rows exist only for an active, non-empty dataset.
  return ds && ds->Active() && !ds->GetIsEmpty();
}

TMField *TMDataEditor::BoundField(int ACol, int ARow) const
{
  // Hooks that show or change data use this, so with no rows the cell behaves as if it had no
  // field.
  if (!IsValueCell(ACol, ARow) || !HasRows()) return nullptr;
  return GetField();
}

bool TMDataEditor::IsDataReadOnly() const
{
  TMCustomDataSet *ds = DataSet();
  // A missing dataset counts as read-only, like the editor's own flag.
  return ReadOnly() || !ds || ds->GetReadOnly();
}

void TMDataEditor::DataInterfaceNotify(TMDataInterface *, TMDataInterfaceAction Action, int Index)
{
  // Off the window thread the action and index are posted to the window; Dispatch replays them on
  // the window thread.
  if (std::this_thread::get_id() != FWindowThread) {
    PostMessage(Handle(), WM_MGRID_DATANOTIFY, WPARAM(Action), LPARAM(Index));
    return;
  }
  TMCustomDataSet *ds = DataSet();
  switch (Action) {
  // Any open edit is cancelled before a bulk update starts, and the matching end update repaints
  // once.
  case mdiaBeginUpdate:
    CancelEditor();
    BeginUpdate();
    break;
  case mdiaEndUpdate:
    EndUpdate();
    ResetView();
    break;
  case mdiaBookmark:
    break;
  case mdiaPosition:
  case mdiaScrollUpdate:
    // Moves are ignored while an update is open, the dataset is inactive, or scroll updates are
    // pending; the closing update repaints.
    if (UpdateCount() > 0 || !ds || !ds->Active() || ds->GetScrollUpdateCount() > 0) break;
    ResetView();
    break;
  default:
    // Other actions repaint only when they come at or before mdiaFieldChange in the action enum's
    // order.
    if (Action <= mdiaFieldChange) ResetView();
    break;
  }
}

void TMDataEditor::GetEditStyle(int ACol, int ARow, TMEditStyle &Style, bool &Allow)
{
  Style = mesStatic;
  Allow = false;
  if (!IsValueCell(ACol, ARow)) return;
  // The field supplies the style even without rows, but the rules below then force read-only for
  // lack of rows.
  if (TMField *f = GetField()) f->RetrieveEditStyle(Style, Allow);
  // The handler is asked only when there is a row to edit.
  if (OnGetEditStyle && HasRows()) OnGetEditStyle(this, ACol, ARow, Style, Allow);
  ApplyEditStyleRules(Style, Allow, IsDataReadOnly() || !HasRows());
}

void TMDataEditor::GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed)
{
  Checked = false;
  Enabled = false;
  Grayed = true;
  if (!IsValueCell(ACol, ARow)) return;
  // Only a bound field sets the initial state; without rows the box stays unchecked and disabled
  // unless a handler changes it.
  if (TMField *f = BoundField(ACol, ARow)) f->GetCheckState(Checked, Enabled);
  if (OnGetCheckState) OnGetCheckState(this, ACol, ARow, Checked, Enabled);
  if (IsDataReadOnly()) Enabled = false;
  Grayed = !Enabled;
  if (OnGetCheckStateEx) OnGetCheckStateEx(this, ACol, ARow, Checked, Enabled, Grayed);
  // Applied again because the Ex handler could have re-enabled the box.
  if (IsDataReadOnly()) Enabled = false;
}

void TMDataEditor::DoGetText(int ACol, int ARow, std::string &Txt)
{
  TMField *f = BoundField(ACol, ARow);
  // Without a bound field the text is left as it was, and neither the handler nor the base hook is
  // called.
  if (!f) return;
  Txt = f->GetDisplayText();
  if (OnGetText) OnGetText(this, ACol, ARow, Txt);
}

void TMDataEditor::DoGetEditText(int ACol, int ARow, std::string &Txt)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  Txt = f->GetEditText();
  TMCustomEditor::DoGetEditText(ACol, ARow, Txt);
}

void TMDataEditor::DoGetAlignment(int ACol, int ARow, TMAlignment &Al)
{
  // Alignment comes from the field even with no rows; the handler is consulted only when a field
  // is bound.
  if (TMField *f = GetField(); f && IsValueCell(ACol, ARow)) Al = f->Alignment;
  if (OnGetAlignment && BoundField(ACol, ARow)) OnGetAlignment(this, ACol, ARow, Al);
}

void TMDataEditor::DoGetEditLimit(int ACol, int ARow, int &Limit)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  Limit = f->EditLimit();
  TMCustomEditor::DoGetEditLimit(ACol, ARow, Limit);
}

void TMDataEditor::DoGetEditMask(int ACol, int ARow, std::string &Txt)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  Txt = f->EditMask;
  TMCustomEditor::DoGetEditMask(ACol, ARow, Txt);
}

void TMDataEditor::DoGetDropList(int ACol, int ARow, TStrings *Strings, int &Rows)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  TStringList list;
  // The field fills a local list and may set Rows; its entries are then appended to Strings.
  f->GetDropList(&list, Rows);
  Strings->AddStrings(&list);
  TMCustomEditor::DoGetDropList(ACol, ARow, Strings, Rows);
}

void TMDataEditor::DoPrepareCalendar(int ACol, int ARow, TMCalendarData &CalData)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  f->PrepareCalendar(CalData);
  TMCustomEditor::DoPrepareCalendar(ACol, ARow, CalData);
}

void TMDataEditor::DoGetBoldDays(int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  f->GetBoldDays(Year, Month, *BoldDays);
  TMCustomEditor::DoGetBoldDays(ACol, ARow, Year, Month, BoldDays);
}

void TMDataEditor::DoGetImages(int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic, int &StatMask,
                               int &Pic, int &Mask, bool Highlighted)
{
  if (!BoundField(ACol, ARow)) return;
  TMCustomEditor::DoGetImages(ACol, ARow, ShowStatPic, ShowPic, StatPic, StatMask, Pic, Mask, Highlighted);
}

void TMDataEditor::DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  // A handler replaces the field's own assignment from the drop list.
  if (OnAcceptText)
    OnAcceptText(this, ACol, ARow, Value, SelIdx);
  else
    f->SetFromDropList(Value, SelIdx);
}

void TMDataEditor::DoEditButtonClick(int ACol, int ARow, bool &Down)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  // A handler replaces the field's own button-click event.
  if (OnButtonClick)
    OnButtonClick(this, ACol, ARow, Down);
  else
    f->RiseBtnClickEvent(Down);
}

void TMDataEditor::DoAcceptDateTime(int ACol, int ARow, double Value)
{
  TMField *f = BoundField(ACol, ARow);
  if (!f) return;
  // A handler replaces the field's own date-time assignment.
  if (OnAcceptDateTime)
    OnAcceptDateTime(this, ACol, ARow, Value);
  else
    f->SetFromDateTimeEditor(Value);
}

void TMDataEditor::Dispatch(TMessage &Message)
{
  // The posted notification is handled here, on the window thread, and not passed to the base.
  if (Message.Msg == WM_MGRID_DATANOTIFY) {
    DataInterfaceNotify(FDataInterface.get(), TMDataInterfaceAction(Message.WParam), int(Message.LParam));
    return;
  }
  TMCustomEditor::Dispatch(Message);
}
