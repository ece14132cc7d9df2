#pragma once
// The dataset interface of the library: position, navigation, changes, marks,
// sorting and searching, and the links through which bound controls hear of changes.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "library/data/Qelfield.h"
#include "platform/rtl/Classes.h"

class TMDataInterface;

enum TMDSCompareResult : uint8_t { mdscrLess = 0, mdscrEqual = 1, mdscrGreater = 2 };

enum TMDataInterfaceAction : uint8_t {
  mdiaAttach = 0,
  mdiaDetach = 1,
  mdiaBeginUpdate = 2,
  mdiaEndUpdate = 3,
  mdiaClose = 4,
  mdiaOpen = 5,
  mdiaDelete = 6,
  mdiaInsert = 7,
  mdiaFieldChange = 8,
  mdiaBookmark = 9,
  mdiaPosition = 10,
  mdiaScrollUpdate = 11
};

class TMCustomDataSet : public TComponent {
  HLV_CLASS(TMCustomDataSet, TComponent)
 public:
  using TDeleteDataEvent = std::function<void(TMCustomDataSet* Sender, void* D)>;
  using TNotifyEvent = std::function<void(TMCustomDataSet* Sender)>;
  using TCompareEvent = std::function<void(TMCustomDataSet* Sender, TMDSCompareResult& AResult)>;
  using TProgressEvent = std::function<void(TMCustomDataSet* Sender, int AProgress)>;

  explicit TMCustomDataSet(TComponent* AOwner);
  // A descendant closes itself in its own destructor: closing needs its storage.
  ~TMCustomDataSet() override;

  bool ReadOnly = false;
  TDeleteDataEvent OnDeleteData;
  TNotifyEvent OnCacheCurrentValue;
  TCompareEvent OnCompareCurrentValue;
  TProgressEvent OnProgress;

  // Storage, implemented by descendants.
  virtual bool GetReadOnly() const { return ReadOnly; }
  virtual bool StoreReadOnly() const { return true; }
  virtual bool StoreFields() const { return true; }
  virtual int DoGetCount() = 0;
  virtual bool GetCountKnown() { return true; }
  virtual bool GetIsEmpty() { return GetCount() <= 0; }
  virtual void DoInsert() {}
  virtual void DoAppend() {}
  virtual void DoDelete() {}
  virtual void DoExchange(int /*APosition*/) {}
  virtual void DoActivate() = 0;
  virtual void DoDeactivate() = 0;
  virtual void DoSetPosition(int APosition) = 0;
  virtual int GetRealPosition() = 0;
  virtual bool IsCurrentFieldNull(int ADSIndex, int ADBIndex) = 0;
  virtual std::string GetCurrentStringFieldValue(int ADSIndex, int ADBIndex) = 0;
  virtual int32_t GetCurrentIntegerFieldValue(int ADSIndex, int ADBIndex) = 0;
  virtual double GetCurrentFloatFieldValue(int ADSIndex, int ADBIndex) = 0;
  virtual long double GetCurrentExtendedFieldValue(int ADSIndex, int ADBIndex) = 0;
  virtual TDateTime GetCurrentDateTimeFieldValue(int ADSIndex, int ADBIndex) = 0;
  // A cell of the current row and whether it is null, in one call: false for
  // null, else true with Value read in the type asked. By default the two
  // questions above; a storage that answers both at once overrides these.
  virtual bool ReadCurrentString(int ADSIndex, int ADBIndex, std::string& Value);
  virtual bool ReadCurrentInteger(int ADSIndex, int ADBIndex, int32_t& Value);
  virtual bool ReadCurrentFloat(int ADSIndex, int ADBIndex, double& Value);
  virtual bool ReadCurrentExtended(int ADSIndex, int ADBIndex, long double& Value);
  virtual bool ReadCurrentDateTime(int ADSIndex, int ADBIndex, TDateTime& Value);
  virtual void SetCurrentFieldNull(int /*ADSIndex*/, int /*ADBIndex*/) {}
  virtual void SetCurrentStringFieldValue(int /*ADSIndex*/, int /*ADBIndex*/, const std::string& /*Value*/) {}
  virtual void SetCurrentIntegerFieldValue(int /*ADSIndex*/, int /*ADBIndex*/, int32_t /*Value*/) {}
  virtual void SetCurrentFloatFieldValue(int /*ADSIndex*/, int /*ADBIndex*/, double /*Value*/) {}
  virtual void SetCurrentExtendedFieldValue(int /*ADSIndex*/, int /*ADBIndex*/, long double /*Value*/) {}
  virtual void SetCurrentDateTimeFieldValue(int /*ADSIndex*/, int /*ADBIndex*/, TDateTime /*Value*/) {}
  virtual bool WasPreviousFieldNull(int /*ADSIndex*/, int /*ADBIndex*/) { return true; }
  virtual std::string GetPreviousStringFieldValue(int /*ADSIndex*/, int /*ADBIndex*/) { return std::string(); }
  virtual int32_t GetPreviousIntegerFieldValue(int /*ADSIndex*/, int /*ADBIndex*/) { return 0; }
  virtual double GetPreviousFloatFieldValue(int /*ADSIndex*/, int /*ADBIndex*/) { return 0.0; }
  virtual long double GetPreviousExtendedFieldValue(int /*ADSIndex*/, int /*ADBIndex*/) { return 0.0L; }
  virtual TDateTime GetPreviousDateTimeFieldValue(int /*ADSIndex*/, int /*ADBIndex*/) { return TDateTime(0.0); }
  virtual void* GetData() { return nullptr; }
  virtual void SetData(void* D);
  virtual void* GetExternalIndexData() = 0;
  virtual void* UseExternalIndex(void* AData) = 0;
  virtual void CheckCanModify() const { CheckNotReadOnly(); }
  virtual bool UseFieldDBTypes() const { return false; }

  // State and access.
  bool Active() const { return FActive; }
  // GetIsEmpty, skipped once the storage has said its rows cannot go.
  bool IsEmptyNow() { return !FRowsStay && GetIsEmpty(); }
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  void SetActive(bool Value);
  int GetCount();
  void FetchAll() { GetCount(); }
  int GetPosition();
  void SetPosition(int Value);
  void ReapplyPosition();
  int GetFieldCount() const { return FFields->Count(); }
  TMFields* Fields() const { return FFields; }
  void SetFields(const TMFields* Value);
  TMField* FieldByName(const std::string& AName) const;
  TMField* FindField(const std::string& AName) const;
  void CheckActive() const;
  void CheckNotActive() const;
  void CheckNotEmpty();
  void CheckNotReadOnly() const;

  // Navigation.
  void First();
  void Next();
  void Prior();
  void Last();
  void MoveBy(int Distance);

  // Changes.
  void Insert();
  void Append();
  void Delete();
  void Clear();
  void Exchange(int Target);
  void* InsertData(void* D);
  void* AppendData(void* D);
  void CopyFieldValuesByName(TMCustomDataSet* Source);
  void CopyFieldValuesByIndex(TMCustomDataSet* Source);

  // Sorting and searching through OnCacheCurrentValue and OnCompareCurrentValue.
  void QuickSort();
  int QuickFind();
  void DoSortCacheValue(int APosition);
  int DoSortCompareValues(int APosition);
  void DoSortExchange(int A, int B);
  void DoSortRange(int AFirst, int ALast);

  // Marks (bookmarks) of rows.
  void SetBookmark(bool Value);
  bool GetBookmark();
  bool IsPositionBookmarked(int APosition);
  int GetBookmarkCount() const { return static_cast<int>(FMarks.size()); }
  int GetBookmarkPositions(int Index) const;
  bool GotoFirstBookmark();
  bool GotoNextBookmark();
  void MoveBookmarks(int APosition, bool Insertion);

  // Notification of the bound controls.
  void NotifyInterfaces(TMDataInterfaceAction Action, int Index);
  void BeginUpdate();
  void EndUpdate();
  void BeginScrollUpdate();
  void EndScrollUpdate();
  int GetScrollUpdateCount() const { return static_cast<int>(FSavedPositions.size()); }
  void DetachInterfaces();

 protected:
  // Closes and detaches; each descendant's destructor calls it first.
  void DestroyingDataSet();
  void ClearBookmarks() { FMarks.clear(); }
  // The storage holds rows and none can be removed until it closes (a result
  // read without cached updates): the checks of every move and field read
  // need not ask it again. Cleared whenever the dataset opens or closes.
  void SetRowsStay(bool Value) { FRowsStay = Value; }
  bool RowsStay() const { return FRowsStay; }
  bool FEof = true;
  bool FBof = true;

 private:
  friend class TMDataInterface;
  void DeleteCurrentRow();
  // SetPosition once the dataset is known active and not empty.
  void MoveTo(int Value);

  bool FActive = false;
  bool FRowsStay = false;
  TMFields* FFields;
  std::vector<TMDataInterface*> FInterfaces;
  std::set<int> FMarks;
  int FPosition = -1;
  std::vector<int> FSavedPositions;
};

// The link between one dataset and one bound control; the control owns it.
class TMDataInterface : public TComponent {
  HLV_CLASS(TMDataInterface, TComponent)
 public:
  using TNotifyEvent = std::function<void(TMDataInterface* Sender, TMDataInterfaceAction Action, int Index)>;

  TMDataInterface(TComponent* AOwner, TComponent* AControl);
  ~TMDataInterface() override;

  TComponent* Control() const { return FControl; }
  TMCustomDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TMCustomDataSet* Value);
  void NotifyOwner(TMCustomDataSet* ADataSet, TMDataInterfaceAction Action, int Index);
  TNotifyEvent OnNotify;

  std::string GetEditText(const std::string& AFieldName);
  std::string GetDisplayText(const std::string& AFieldName);
  void SetEditText(const std::string& AFieldName, const std::string& Value);
  void GetDropList(const std::string& AFieldName, TStringList* List, int& Rows);
  void SetFromDropList(const std::string& AFieldName, const std::string& Value, int Index);
  void SetFromDateTimeEditor(const std::string& AFieldName, TDateTime Value);
  void PrepareCalendar(const std::string& AFieldName, TMCalendarData& CalData);
  void RiseBtnClickEvent(const std::string& AFieldName, bool& Down);

 private:
  TMField* UsableField(const std::string& AFieldName, bool NeedsWritable);
  TComponent* FControl;
  TMCustomDataSet* FDataSet = nullptr;
};
