/*
 * TMCfgGrid shows the visible parameters of a bound TMConfig, one per row, with a title column and
 * a value column chosen by index. The row count follows the config's visible count. RowToParam
 * maps a row to its parameter on every call, and each cell callback asks that parameter for its
 * text, edit data, drop list, calendar or check state, passing to the base grid afterwards. An
 * assigned On... event either follows the parameter's answer or, for accepted text, button clicks
 * and dates, replaces the parameter's handling. SetConfig binds the grid to a config and unbinds
 * it from the previous one.
 */
#include "library/controls/Cfggrid.h"

TMCfgGrid::TMCfgGrid(TComponent *AOwner) : TMCustomGrid(AOwner)
{
  SetMode(mgmPreferEdit);
  SetStyle(mgsRowSelect);
}

// SetConfig(nullptr) unbinds the grid from its config before the grid is destroyed.
TMCfgGrid::~TMCfgGrid() { SetConfig(nullptr); }

void TMCfgGrid::SetConfig(TMConfig *Value)
{
  // The same config again is neither rebound nor re-adjusted.
  if (Value == FConfig) return;
  if (FConfig) FConfig->UnbindGrid(this);
  FConfig = Value;
  if (FConfig) FConfig->BindGrid(this);
  AdjustToConfig();
}

void TMCfgGrid::ConfigDestroyed()
{
  // The pointer is cleared without UnbindGrid, since the config is going away; AdjustToConfig then
  // takes the rows to zero.
  FConfig = nullptr;
  AdjustToConfig();
}

void TMCfgGrid::ReapplyMode()
{
  // Leaving and re-entering the mode closes the editor and re-reads the styles.
  const TMGridMode mode = Mode();
  CancelEditor();
  // Setting the same mode twice would be no change, so the grid first passes through another mode:
  // static goes through normal, and any other mode through static.
  SetMode(mode == mgmStatic ? mgmNormal : mgmStatic);
  SetMode(mode);
  Invalidate();
}

int TMCfgGrid::VisibleCount() const { return FConfig ? FConfig->Params()->GetVisibleCount() : 0; }

void TMCfgGrid::AdjustToConfig()
{
  // SetRows ignores its argument and uses VisibleCount. For example, with 5 visible parameters and
  // 3 rows, SetRows(0) gives 5 rows. A matching count only repaints.
  if (VisibleCount() == Rows())
    Invalidate();
  else
    SetRows(0);
}

void TMCfgGrid::SetRows(int)
{
  // While an update is open (UpdateCount > 0), the row count is left as it stands.
  if (UpdateCount() > 0) return;
  TMCustomGrid::SetRows(VisibleCount());
}

void TMCfgGrid::SetTitleColumn(int Value)
{
  // One column cannot be both the title and the value column: setting either to the other's index,
  // or to its own, is ignored. Both the old and the new column are repainted.
  if (Value == FTitleColumn || Value == FValueColumn) return;
  const int old = FTitleColumn;
  FTitleColumn = Value;
  InvalidateColEx(old);
  InvalidateColEx(Value);
}

void TMCfgGrid::SetValueColumn(int Value)
{
  if (Value == FTitleColumn || Value == FValueColumn) return;
  const int old = FValueColumn;
  FValueColumn = Value;
  InvalidateColEx(old);
  InvalidateColEx(Value);
}

void TMCfgGrid::SetHeaderAlignment(bool Value)
{
  if (Value == FHeaderAlignment) return;
  FHeaderAlignment = Value;
  InvalidateColEx(FValueColumn);
}

TMCfgParam *TMCfgGrid::RowToParam(int ARow) const
{
  // This is a linear count over visible parameters only. With parameters [visible, hidden,
  // visible, visible], row 2 gives index 3. A negative row, or one past the last visible
  // parameter, gives null.
  if (!FConfig || ARow < 0) return nullptr;
  TMCfgParams *params = FConfig->Params();
  int visible = 0;
  for (int i = 0; i < params->Count(); ++i) {
    TMCfgParam *p = params->GetParams(i);
    if (!p->Visible()) continue;
    if (visible == ARow) return p;
    ++visible;
  }
  return nullptr;
}

bool TMCfgGrid::IsReadOnlyGroup() const { return ReadOnly() || (FConfig && FConfig->ReadOnly()); }

// ---- cells

void TMCfgGrid::DoGetText(int ACol, int ARow, std::string &Txt)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn)
    Txt = p->GetDisplayText();
  else if (ACol == FTitleColumn)
    Txt = p->Title();
  // OnGetText runs after the parameter's text has been set and may change it, in any column.
  if (OnGetText) OnGetText(this, ACol, ARow, Txt);
}

void TMCfgGrid::DoGetEditText(int ACol, int ARow, std::string &Txt)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn)
    Txt = p->GetEditText();
  else if (ACol == FTitleColumn)
    Txt = p->Title();
  TMCustomGrid::DoGetEditText(ACol, ARow, Txt);
}

void TMCfgGrid::DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  // An assigned handler replaces the parameter's own storing; without one, only the value column
  // stores.
  if (OnAcceptText)
    OnAcceptText(this, ACol, ARow, Value, SelIdx);
  else if (ACol == FValueColumn)
    p->SetFromDropList(Value, SelIdx);
}

void TMCfgGrid::DoEditButtonClick(int ACol, int ARow, bool &Down)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (OnButtonClick)
    OnButtonClick(this, ACol, ARow, Down);
  else if (ACol == FValueColumn)
    p->RiseBtnClickEvent(Down);
}

void TMCfgGrid::DoAcceptDateTime(int ACol, int ARow, double Value)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (OnAcceptDateTime)
    OnAcceptDateTime(this, ACol, ARow, Value);
  else if (ACol == FValueColumn)
    p->SetFromDateTimeEditor(Value);
}

void TMCfgGrid::DoGetDropList(int ACol, int ARow, TStrings *Strings, int &DropDownRows)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn) p->GetDropList(Strings, DropDownRows);
  TMCustomGrid::DoGetDropList(ACol, ARow, Strings, DropDownRows);
}

void TMCfgGrid::DoPrepareCalendar(int ACol, int ARow, TMCalendarData &CalData)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn) p->PrepareCalendar(CalData);
  TMCustomGrid::DoPrepareCalendar(ACol, ARow, CalData);
}

void TMCfgGrid::DoGetBoldDays(int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn) p->GetBoldDays(Year, Month, BoldDays);
  TMCustomGrid::DoGetBoldDays(ACol, ARow, Year, Month, BoldDays);
}

void TMCfgGrid::DoGetEditLimit(int ACol, int ARow, int &Limit)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn) Limit = p->EditLimit();
  TMCustomGrid::DoGetEditLimit(ACol, ARow, Limit);
}

void TMCfgGrid::DoGetEditMask(int ACol, int ARow, std::string &Txt)
{
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn) Txt = p->EditMask();
  TMCustomGrid::DoGetEditMask(ACol, ARow, Txt);
}

void TMCfgGrid::DoGetColors(int ACol, int ARow, TColor &BGColor, TColor &FGColor, bool Highlighted)
{
  // A row with no parameter keeps the colours it was given.
  if (RowToParam(ARow)) TMCustomGrid::DoGetColors(ACol, ARow, BGColor, FGColor, Highlighted);
}

int TMCfgGrid::GetFirstColTab(int ARow) { return RowToParam(ARow) ? TMCustomGrid::GetFirstColTab(ARow) : 0; }

int TMCfgGrid::GetEditedLine(int ACol, int ARow)
{
  return RowToParam(ARow) ? TMCustomGrid::GetEditedLine(ACol, ARow) : 0;
}

void TMCfgGrid::DoChangeFont(int ACol, int ARow, TFont *Font)
{
  if (RowToParam(ARow)) TMCustomGrid::DoChangeFont(ACol, ARow, Font);
}

void TMCfgGrid::DoGetImages(int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic, int &StatMask,
                            int &Pic, int &Mask, bool Highlighted)
{
  if (RowToParam(ARow))
    TMCustomGrid::DoGetImages(ACol, ARow, ShowStatPic, ShowPic, StatPic, StatMask, Pic, Mask, Highlighted);
}

void TMCfgGrid::DoGetAlignment(int ACol, int ARow, TMAlignment &Al)
{
  if (ACol < 0 || ACol >= Cols() || ARow < 0 || ARow >= Rows()) return;
  // Later steps override earlier ones: the header section's alignment comes first, then the
  // parameter's alignment for the value column unless FHeaderAlignment is set, then
  // OnGetAlignment.
  if (TMCustomHeader *h = Header(); h && ACol < h->GetActiveSectionCount())
    Al = h->GetActiveSections(ACol)->Alignment();
  if (TMCfgParam *p = RowToParam(ARow); p && ACol == FValueColumn && !FHeaderAlignment) Al = p->Alignment();
  if (OnGetAlignment) OnGetAlignment(this, ACol, ARow, Al);
}

void TMCfgGrid::GetEditStyle(int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit)
{
  EditStyle = mesStatic;
  AllowEdit = false;
  if (ACol < 0 || ACol >= Cols() || ARow < 0 || ARow >= Rows()) return;
  TMCfgParam *p = RowToParam(ARow);
  if (!p) return;
  if (ACol == FValueColumn) {
    EditStyle = p->EditStyle();
    AllowEdit = p->AllowEdit();
    if (OnGetEditStyle) OnGetEditStyle(this, ACol, ARow, EditStyle, AllowEdit);
  }
  // Columns other than the value column reach the rules still static and not editable. A read-only
  // grid or config is passed on to the rules.
  ApplyEditStyleRules(EditStyle, AllowEdit, IsReadOnlyGroup());
}

void TMCfgGrid::GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed)
{
  Checked = false;
  Enabled = false;
  Grayed = true;
  if (!RowToParam(ARow)) return;
  if (ACol == FValueColumn) RowToParam(ARow)->GetCheckState(Checked, Enabled);
  if (OnGetCheckState) OnGetCheckState(this, ACol, ARow, Checked, Enabled);
  // Read-only is enforced before and after OnGetCheckStateEx, so no handler can enable a check in
  // a read-only group. Grayed follows Enabled as it stands after OnGetCheckState.
  if (IsReadOnlyGroup()) Enabled = false;
  Grayed = !Enabled;
  if (OnGetCheckStateEx) OnGetCheckStateEx(this, ACol, ARow, Checked, Enabled, Grayed);
  if (IsReadOnlyGroup()) Enabled = false;
}

void TMCfgGrid::DoNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow, bool &EdMode)
{
  bool handled = false;
  if (OnNavigation) OnNavigation(this, Nav, ACol, ARow, ALeftCol, ATopRow, EdMode, handled);
  if (handled) return;
  DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  // Navigation never rests on the title column; it moves on to the value column.
  if (ACol == FTitleColumn) ACol = FValueColumn;
}
