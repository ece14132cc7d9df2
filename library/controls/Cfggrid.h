#pragma once
// The grid of one configuration group: a row a visible parameter, a title
// column and a value column edited in place with each parameter's own edit
// style, limit, mask, list and events.
#include "library/controls/Cfgparam.h"
#include "library/controls/Ucstgrid.h"

class TMCfgGrid : public TMCustomGrid, public TMCfgGridLink
{
  HLV_CLASS(TMCfgGrid, TMCustomGrid)
public:
  explicit TMCfgGrid(TComponent *AOwner);
  ~TMCfgGrid() override;

  TMConfig *Config() const { return FConfig; }
  void SetConfig(TMConfig *Value);
  int TitleColumn() const { return FTitleColumn; }
  // Refuses a column that either column already is.
  void SetTitleColumn(int Value);
  int ValueColumn() const { return FValueColumn; }
  void SetValueColumn(int Value);
  bool HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(bool Value);
  // The row-th visible parameter of the group, or null.
  TMCfgParam *RowToParam(int ARow) const;

  // What the group asks of the grid.
  void AdjustToConfig() override;
  void InvalidateCfgRow(int visibleRow) override { InvalidateRowEx(visibleRow); }
  void ReapplyMode() override;
  void ConfigDestroyed() override;

  void SetRows(int n) override;
  void GetEditStyle(int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit) override;
  void GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed) override;
  void DoGetText(int ACol, int ARow, std::string &Txt) override;
  void DoGetEditText(int ACol, int ARow, std::string &Txt) override;
  void DoGetAlignment(int ACol, int ARow, TMAlignment &Al) override;
  void DoGetColors(int ACol, int ARow, TColor &BGColor, TColor &FGColor, bool Highlighted) override;
  int GetFirstColTab(int ARow) override;
  int GetEditedLine(int ACol, int ARow) override;

protected:
  void DoNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow,
                    bool &EdMode) override;
  void DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx) override;
  void DoEditButtonClick(int ACol, int ARow, bool &Down) override;
  void DoAcceptDateTime(int ACol, int ARow, double Value) override;
  void DoGetDropList(int ACol, int ARow, TStrings *Strings, int &DropDownRows) override;
  void DoPrepareCalendar(int ACol, int ARow, TMCalendarData &CalData) override;
  void DoGetBoldDays(int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays) override;
  void DoChangeFont(int ACol, int ARow, TFont *Font) override;
  void DoGetEditLimit(int ACol, int ARow, int &Limit) override;
  void DoGetEditMask(int ACol, int ARow, std::string &Txt) override;
  void DoGetImages(int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic, int &StatMask, int &Pic,
                   int &Mask, bool Highlighted) override;

private:
  bool IsReadOnlyGroup() const;
  int VisibleCount() const;

  int FTitleColumn = 0;
  int FValueColumn = 1;
  bool FHeaderAlignment = false;
  TMConfig *FConfig = nullptr;
};
