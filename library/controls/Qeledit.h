#pragma once
// Field editors: a grid of one cell that always shows its in-place editor,
// so a single value gets every edit style of the grids. TMEditor keeps its
// own value; TMDataEditor shows and edits one field of a dataset's current
// row and follows the dataset.
#include <memory>
#include <thread>
#include <string>

#include "library/controls/Ucstgrid.h"
#include "library/data/Umcustds.h"

class TMField;

class TMCustomEditor : public TMCustomGrid
{
  HLV_CLASS(TMCustomEditor, TMCustomGrid)
public:
  explicit TMCustomEditor(TComponent *AOwner);

  bool AutoSize() const { return AutoRowHeight(); }
  void SetAutoSize(bool Value);
  // Repaints the value; an open editor reloads it.
  void ResetView();

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool DrawBorder() override;
  void DoGetCellStatus(int ACol, int ARow, bool &Highlighted, bool &Focused, bool &RowFocus) override;
  void SetCols(int n) override;
  void SetRows(int n) override;

protected:
  void CreateWnd() override;
  bool FDestroying = false;
};

class TMEditor : public TMCustomEditor
{
  HLV_CLASS(TMEditor, TMCustomEditor)
public:
  explicit TMEditor(TComponent *AOwner);

  TMAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TMAlignment Value);
  int EditLimit = 0;
  std::string EditMask;
  TMEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TMEditStyle Value);
  bool AllowEdit = true;
  int DropDownRows = 7;
  std::string GetText() const override { return FValue; }
  void SetText(const std::string &Value) override;
  TStrings *DropList() const { return FDropList.get(); }
  void SetDropList(const TStrings *Value) { FDropList->Assign(Value); }

  void GetEditStyle(int ACol, int ARow, TMEditStyle &Style, bool &Allow) override;
  void GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed) override;
  void DoGetText(int ACol, int ARow, std::string &Txt) override;
  void DoGetEditText(int ACol, int ARow, std::string &Txt) override;
  void DoGetAlignment(int ACol, int ARow, TMAlignment &Al) override;

protected:
  void DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx) override;
  void DoGetDropList(int ACol, int ARow, TStrings *Strings, int &Rows) override;
  void DoGetEditLimit(int ACol, int ARow, int &Limit) override;
  void DoGetEditMask(int ACol, int ARow, std::string &Txt) override;

private:
  TMAlignment FAlignment = maLeftTop;
  TMEditStyle FEditStyle = mesEdit;
  std::string FValue;
  std::unique_ptr<TStringList> FDropList;
};

class TMDataEditor : public TMCustomEditor
{
  HLV_CLASS(TMDataEditor, TMCustomEditor)
public:
  explicit TMDataEditor(TComponent *AOwner);
  ~TMDataEditor() override;

  TMCustomDataSet *DataSet() const { return FDataInterface ? FDataInterface->DataSet() : nullptr; }
  void SetDataSet(TMCustomDataSet *Value) { FDataInterface->SetDataSet(Value); }
  const std::string &FieldName() const { return FFieldName; }
  // Raises the field-name error for a name that no field may have; the old name stays.
  void SetFieldName(const std::string &Value);
  TMField *GetField() const;
  // Notifications from another thread than the window's are handed to the
  // window's thread in order; windows are never touched from a worker.
  void DataInterfaceNotify(TMDataInterface *Sender, TMDataInterfaceAction Action, int Index);
  void Dispatch(TMessage &Message) override;

  void GetEditStyle(int ACol, int ARow, TMEditStyle &Style, bool &Allow) override;
  void GetCheckState(int ACol, int ARow, bool &Checked, bool &Enabled, bool &Grayed) override;
  void DoGetText(int ACol, int ARow, std::string &Txt) override;
  void DoGetEditText(int ACol, int ARow, std::string &Txt) override;
  void DoGetAlignment(int ACol, int ARow, TMAlignment &Al) override;

protected:
  void DoAcceptEditText(int ACol, int ARow, const std::string &Value, int SelIdx) override;
  void DoEditButtonClick(int ACol, int ARow, bool &Down) override;
  void DoAcceptDateTime(int ACol, int ARow, double Value) override;
  void DoGetDropList(int ACol, int ARow, TStrings *Strings, int &Rows) override;
  void DoPrepareCalendar(int ACol, int ARow, TMCalendarData &CalData) override;
  void DoGetBoldDays(int ACol, int ARow, int Year, int Month, TQelSetOfIntegers *BoldDays) override;
  void DoGetEditLimit(int ACol, int ARow, int &Limit) override;
  void DoGetEditMask(int ACol, int ARow, std::string &Txt) override;
  void DoGetImages(int ACol, int ARow, bool &ShowStatPic, bool &ShowPic, int &StatPic, int &StatMask, int &Pic,
                   int &Mask, bool Highlighted) override;

private:
  // The dataset attached, active and not empty.
  bool HasRows() const;
  // The field of cell (0, 0) when the value is bound, else null.
  TMField *BoundField(int ACol, int ARow) const;
  bool IsDataReadOnly() const;

  std::string FFieldName;
  std::unique_ptr<TMDataInterface> FDataInterface;
  std::thread::id FWindowThread = std::this_thread::get_id();
};
