#pragma once
// The SQL query dataset: SQL lines with parameters kept in line, a database link
// that executes them, and either direct reading from the result set or a row
// cache that records inserts, edits and deletes until they are applied.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "library/data/Qelcache.h"
#include "library/data/Qellink.h"
#include "library/data/Qelparam.h"
#include "library/data/Umcustds.h"

enum TMUpdateKind : uint8_t { mukModify = 0, mukInsert = 1, mukDelete = 2 };
enum TMUpdateResult : uint8_t { murAccept = 0, murUndo = 1, murSkip = 2 };
enum TMUpdateMethod : uint8_t { mumAll = 0, mumByKind = 1, mumModified = 2, mumInserted = 3, mumDeleted = 4 };

class TKMQuery : public TMCustomDataSet {
  HLV_CLASS(TKMQuery, TMCustomDataSet)
 public:
  using TUpdateRecordEvent =
      std::function<void(TKMQuery* Sender, TMUpdateKind UK, TMUpdateResult& UR, bool& Finish)>;

  explicit TKMQuery(TComponent* AOwner = nullptr);
  ~TKMQuery() override;

  TUpdateRecordEvent OnUpdateRecord;
  bool AutoUndo = false;
  // When set, the link records driver messages and affected-row counts in DriverInfo.
  bool RecordDriverInfo = false;

  TStringList* GetSQL();
  void SetSQL(const TStringList* Lines);
  // The SQL lines joined with CR LF.
  std::string SQLText();
  TMParams* Params();
  void SetParams(const TMParams* Value);
  int GetParamCount();
  TMParam* ParamByName(const std::string& AName);
  TMParam* FindParam(const std::string& AName);

  TMCustomDBLink* Link() const { return FLink; }
  void SetLink(TMCustomDBLink* Value);
  bool CachedUpdates() const { return FCachedUpdates; }
  void SetCachedUpdates(bool Value);
  bool ForwardOnly() const { return FForwardOnly; }
  void SetForwardOnly(bool Value);
  bool OpenEmpty() const { return FOpenEmpty; }
  void SetOpenEmpty(bool Value);
  bool DelayLoad() const { return FDelayLoad; }
  void SetDelayLoad(bool Value);
  int MaxRows() const { return FMaxRows; }
  void SetMaxRows(int Value);
  TMCustomResultSet* ResultSet() const { return FResultSet; }
  // The link's session is gone: a query that holds every row of its result
  // in its cache stays open with them (what the user edited included);
  // any other closes, its rows no longer to be read.
  void LoseResultSet();

  void ExecSQL();
  TStringList* GetDriverInfo();
  void ClearDriverInfo();

  int GetUpdatesCount() const { return FModifiedCount + FInsertedCount + FDeletedCount; }
  bool GetUpdatesPending() const { return GetUpdatesCount() > 0; }
  bool GetIsRecordInserted() const { return RowStateIs(-2); }
  bool GetIsRecordModified() const { return RowStateIs(-3); }
  bool GetIsRecordDeleted() const { return RowStateIs(-4); }
  void ApplyUpdates(TMUpdateMethod Method);
  void UndoUpdates(TMUpdateMethod Method);
  void SaveUpdatePosition();
  void RestoreUpdatePosition();
  bool GotoFirstModification(TMUpdateKind& Kind);
  bool GotoNextModification(TMUpdateKind& Kind, bool Stayed);
  void AcceptModification(bool& Removed);
  void UndoModification(bool& Removed);
  void CheckNotUpdating() const;
  bool CopyOneRecord();
  void ImportOneFieldValue(int ADSIndex, int ADBIndex);
  void ImportAllFieldValues();

  // Dataset storage.
  bool GetReadOnly() const override { return !FCachedUpdates; }
  bool StoreReadOnly() const override { return false; }
  int DoGetCount() override;
  bool GetCountKnown() override;
  bool GetIsEmpty() override;
  void DoInsert() override;
  void DoAppend() override;
  void DoDelete() override;
  void DoExchange(int APosition) override;
  void DoActivate() override;
  void DoDeactivate() override;
  void DoSetPosition(int APosition) override;
  int GetRealPosition() override;
  bool IsCurrentFieldNull(int ADSIndex, int ADBIndex) override;
  std::string GetCurrentStringFieldValue(int ADSIndex, int ADBIndex) override;
  int32_t GetCurrentIntegerFieldValue(int ADSIndex, int ADBIndex) override;
  double GetCurrentFloatFieldValue(int ADSIndex, int ADBIndex) override;
  long double GetCurrentExtendedFieldValue(int ADSIndex, int ADBIndex) override;
  TDateTime GetCurrentDateTimeFieldValue(int ADSIndex, int ADBIndex) override;
  bool ReadCurrentString(int ADSIndex, int ADBIndex, std::string& Value) override;
  bool ReadCurrentInteger(int ADSIndex, int ADBIndex, int32_t& Value) override;
  bool ReadCurrentFloat(int ADSIndex, int ADBIndex, double& Value) override;
  bool ReadCurrentExtended(int ADSIndex, int ADBIndex, long double& Value) override;
  bool ReadCurrentDateTime(int ADSIndex, int ADBIndex, TDateTime& Value) override;
  void SetCurrentFieldNull(int ADSIndex, int ADBIndex) override;
  void SetCurrentStringFieldValue(int ADSIndex, int ADBIndex, const std::string& Value) override;
  void SetCurrentIntegerFieldValue(int ADSIndex, int ADBIndex, int32_t Value) override;
  void SetCurrentFloatFieldValue(int ADSIndex, int ADBIndex, double Value) override;
  void SetCurrentExtendedFieldValue(int ADSIndex, int ADBIndex, long double Value) override;
  void SetCurrentDateTimeFieldValue(int ADSIndex, int ADBIndex, TDateTime Value) override;
  bool WasPreviousFieldNull(int ADSIndex, int ADBIndex) override;
  std::string GetPreviousStringFieldValue(int ADSIndex, int ADBIndex) override;
  int32_t GetPreviousIntegerFieldValue(int ADSIndex, int ADBIndex) override;
  double GetPreviousFloatFieldValue(int ADSIndex, int ADBIndex) override;
  long double GetPreviousExtendedFieldValue(int ADSIndex, int ADBIndex) override;
  TDateTime GetPreviousDateTimeFieldValue(int ADSIndex, int ADBIndex) override;
  void* GetData() override;
  void SetData(void* D) override;
  void* GetExternalIndexData() override;
  void* UseExternalIndex(void* AData) override;
  bool UseFieldDBTypes() const override { return !FCachedUpdates; }

 private:
  friend class TMCustomDBLink;
  void SyncParams();
  bool RowStateIs(int32_t State) const;
  void FreeResultSet();
  bool ResultSetHasMoreRows();
  void FetchAllRemaining();
  bool PreviousFromCache(int ADSIndex) const;
  void PrepareCellWrite(int ADSIndex, int ADBIndex);
  void FinishCellWrite();
  bool FindNotDeletedForward(int From, int& Found) const;
  bool FindNotDeletedBackward(int From, int& Found) const;
  int CountDeletedBefore(int CachePos) const;
  void Walk(TMUpdateMethod Method, bool Apply);
  bool IsRowInState(int32_t State) const;

  bool FForwardOnly = false;
  bool FDelayLoad = true;
  bool FOpenEmpty = false;
  int FSavedUpdatePosition = -1;
  int FFetchedCount = 0;
  int FDeletedBefore = 0;
  TMDataCache FCache;
  bool FCachedUpdates = false;
  bool FUpdating = false;
  int FModifiedCount = 0;
  int FInsertedCount = 0;
  int FDeletedCount = 0;
  std::unique_ptr<TStringList> FSQL;
  // Set when the SQL lines changed since the parameters were last adjusted.
  bool FSQLChanged = false;
  std::unique_ptr<TMParams> FParams;
  TMCustomDBLink* FLink = nullptr;
  TMCustomResultSet* FResultSet = nullptr;
  std::unique_ptr<TStringList> FDriverInfo;
  int FMaxRows = 0;
};
