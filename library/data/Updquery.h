#pragma once
// A read-only dataset that loads a large table into memory once and later
// merges only the rows that changed since, matched by the owner's events. Its
// statements go to the driver as written, past the link's OnQuery event: no
// engine rewrite, no line in the SQL log.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "library/data/Mxdata.h"
#include "library/data/Umcustds.h"

class TMOdbcLink;

class TMUpdatableQuery : public TMCustomDataSet {
  HLV_CLASS(TMUpdatableQuery, TMCustomDataSet)

 public:
  using TProgressEvent =
      std::function<void(TMUpdatableQuery* Sender, int AUserArg, int ARec, int ARecCount, int& AMainBuffRec)>;
  using TChangeEvent = std::function<void(TMUpdatableQuery* Sender, int AUserArg, int ARec)>;

  enum TState : uint8_t {
    usClosed = 0,
    usStatementOpen = 1,
    usLoading = 2,
    usLoaded = 3,
    usUpdatesOpen = 4,
    usLoadingUpdates = 5,
    usUpdatesLoaded = 6,
    usMovingUpdates = 7
  };

  explicit TMUpdatableQuery(TComponent* AOwner = nullptr);
  ~TMUpdatableQuery() override;

  TMOdbcLink* Link() const { return FLink; }
  void SetLink(TMOdbcLink* Value);
  // The SQL of the next statement to open (the main one, then the updates).
  std::string SQLText;
  // A statement read through a server cursor, a block of Rows rows (a whole
  // number of rowsets) at a time: neither the driver nor the client then
  // holds a large result whole. Declare precedes SQLText, Fetch reads the
  // next block, Close ends the cursor. Without Fetch the driver gives the
  // result as it does.
  struct TCursor {
    std::string Declare, Fetch, Close;
    int Rows = 0;
  };
  TCursor Cursor;
  // Hides the dataset's progress event: this one reports rows and lets the
  // owner choose the main row an update row goes to.
  TProgressEvent OnProgress;
  TChangeEvent OnBeforeChange;
  TChangeEvent OnAfterChange;

  void LoadData(int AUserArg);
  void OpenUpdates();
  void LoadUpdates(int AUserArg, bool AMergeNow);
  void MoveUpdates(int AUserArg);
  void CloseStmt();
  void CloseUpdates();
  void DestroyInternalSets();

  TState State() const { return FState; }
  const TMXResultSet* MainStore() const { return FMain.get(); }
  const TMXResultSet* UpdateStore() const { return FUpdates.get(); }

  bool GetReadOnly() const override { return true; }
  bool StoreReadOnly() const override { return false; }
  int DoGetCount() override;
  bool GetIsEmpty() override;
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
  void* GetExternalIndexData() override { return nullptr; }
  void* UseExternalIndex(void*) override { return nullptr; }
  bool UseFieldDBTypes() const override { return true; }

 private:
  void OpenStatement(TMXFieldDescriptions& ADescriptions);
  bool FindAppropriateRecordAndField(int AColumn, const TMXRowset*& ARowset, int& ARow, int& ACol);
  void Merge(int AMainRow, int AUserArg, const TMXRowset& ASource, int ARow);
  void DoBeforeChange(int AMainRow, int AUserArg);
  void DoAfterChange(int AMainRow, int AUserArg);
  void FireChange(const TChangeEvent& AEvent, int AMainRow, int AUserArg);
  int FetchBlock();
  // Runs one statement without a result on a handle of its own.
  void ExecOnce(const std::string& ASQL);
  bool FCursorOpen = false;
  int FCursorRows = 0;  // rows the current block has given so far

  TMOdbcLink* FLink = nullptr;
  void* FHStmt = nullptr;
  uint64_t FRowsFetched = 0;  // SQLULEN
  uint16_t FRowStatus[60] = {0};
  std::unique_ptr<TMXFieldDescriptions> FMainDescriptions;
  std::unique_ptr<TMXResultSet> FMain;
  std::unique_ptr<TMXFieldDescriptions> FUpdateDescriptions;
  std::unique_ptr<TMXResultSet> FUpdates;
  bool FReadingMain = false;
  bool FMergeNow = false;
  std::unique_ptr<TMXRowset> FFetchRowset;
  TState FState = usClosed;
  int32_t FRowCounter = 0;
};
