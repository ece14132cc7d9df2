#pragma once
// The two grids placed on forms: TMDataGrid shows a dataset, one row a
// record and one column a field named like an active header section, and
// follows the dataset through its notification link; TMTextGrid takes all
// of its content from events.
#include <functional>
#include <thread>
#include <vector>

#include "library/controls/Ucstgrid.h"
#include "library/data/Umcustds.h"

class TMField;

class TMTextGrid : public TMCustomGrid
{
  HLV_CLASS(TMTextGrid, TMCustomGrid)
public:
  explicit TMTextGrid(TComponent *AOwner) : TMCustomGrid(AOwner) {}
};

using TMGetFieldByColumnEvent =
    std::function<void(TObject *Sender, TMField *&AField, TMCustomDataSet *ADataSet, int ACol)>;

class TMDataGrid : public TMCustomGrid
{
  HLV_CLASS(TMDataGrid, TMCustomGrid)
public:
  explicit TMDataGrid(TComponent *AOwner);
  ~TMDataGrid() override;

  TMCustomDataSet *DataSet() const { return FDataInterface->DataSet(); }
  void SetDataSet(TMCustomDataSet *Value) { FDataInterface->SetDataSet(Value); }
  TMGetFieldByColumnEvent OnGetFieldByColumn;

  virtual TMField *DoGetFieldByColumn(TMCustomDataSet *ADataSet, int ACol);
  // Notifications from another thread than the window's are handed to the
  // window's thread in order; windows are never touched from a worker.
  void DataInterfaceNotify(TMDataInterface *Sender, TMDataInterfaceAction Action, int Index);
  void Dispatch(TMessage &Message) override;
  // Opens the dataset's scroll bracket (its position is saved) when the grid
  // may touch it; null otherwise. EndScrollUpdate restores the position.
  TMCustomDataSet *BeginScrollUpdate();
  void EndScrollUpdate(TMCustomDataSet *ADataSet);

  void Invalidate() override;
  void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void SetSelRow(int ARow) override;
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
  TQelSetOfIntegers *InternalMultiSelectedRows() override;
  void InternalMultiSelectRow(int ARow, bool ASelect) override;
  void BeforeGroupPaint() override;
  void AfterGroupPaint() override;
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
  // Runs Work with the dataset on ARow inside a position bracket; false when
  // the bracket could not open or the dataset did not reach the row.
  bool InRow(int ARow, const std::function<void(TMCustomDataSet *)> &Work);
  // The column's field for the current pass (null when none).
  TMField *ColumnField(TMCustomDataSet *ADataSet, int ACol);
  bool Usable() const;
  bool IsDataReadOnly() const;

  std::vector<TMField *> FColumnFields;
  TMCustomDataSet *FPaintDataSet = nullptr;
  std::unique_ptr<TMDataInterface> FDataInterface;
  std::thread::id FWindowThread = std::this_thread::get_id();
  TQelSetOfIntegers FMarks{100};
  bool FMoving = false;
};
