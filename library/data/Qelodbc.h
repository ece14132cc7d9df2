#pragma once
// The ODBC database link: the connection, direct statements and transactions;
// the result set that reads a query in rowsets of 20 rows (with the rowset
// cache that keeps fetched rows readable), and the optional synchronizer that
// lets several threads share one link.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "library/data/Kmquery.h"
#include "library/data/Modbcfdt.h"
#include "library/data/Qellink.h"

class TMOdbcLink;
class TMOdbcResultSet;

enum TMOdbcConnectOption : uint8_t { mocoNoPrompt = 0, mocoCompleteRequired = 1, mocoComplete = 2, mocoPrompt = 3 };

// Query, transaction and call holds granted per thread (used after SyncInit).
class TMOdbcSynchronizer {
 public:
  enum TKind { skQuery = 0, skTransaction = 1, skCall = 2 };
  void Enter(TKind AKind);
  void Leave(TKind AKind);

 private:
  struct TRecord {
    uint32_t ThreadId;
    bool Waiting;
    int32_t Held[3];
  };
  std::mutex FSection;
  std::vector<TRecord> FRecords;
};

class TMOdbcLink : public TMCustomDBLink {
  HLV_CLASS(TMOdbcLink, TMCustomDBLink)

 public:
  using TGetConnectStringEvent =
      std::function<void(TMOdbcLink* Sender, std::string& AConnectString, const std::string& ADSN,
                         const std::string& AUID, const std::string& APWD, TMOdbcConnectOption& AOption,
                         void*& APromptDlgParent)>;

  explicit TMOdbcLink(TComponent* AOwner);
  ~TMOdbcLink() override;

  TMCustomResultSet* CreateResultSet(TKMQuery* Query) override;
  TMCustomSQLUpdate* CreateSQLUpdate(TMUpdate* Update) override;
  void DoConnect(const std::string& UserID, const std::string& Password) override;
  void DoDisconnect() override;
  bool GetInTransaction() override { return FInTransaction; }
  void DoStartTransaction() override;
  void DoCommit() override;
  void DoRollback() override;
  void DoExecSQL(const std::string& Text, TMParams* Params) override;

  // Published properties.
  const std::string& DataSourceName() const { return FDataSourceName; }
  void SetDataSourceName(const std::string& Value);
  bool OEMConversion = false;
  int BulkParArrayLen() const { return FBulkParArrayLen; }
  void SetBulkParArrayLen(int Value);
  TGetConnectStringEvent OnGetConnectString;
  bool ODBC3Compatibility() const { return FODBC3Compatibility; }
  void SetODBC3Compatibility(bool Value);
  int ConnectionTimeout() const { return FConnectionTimeout; }
  void SetConnectionTimeout(int Value);
  int QueryTimeout() const { return FQueryTimeout; }
  void SetQueryTimeout(int Value);
  bool ODBCOracle11FetchScrollProblem() const { return FODBCOracle11FetchScrollProblem; }
  void SetODBCOracle11FetchScrollProblem(bool Value);

  // The connection handle (SQLHDBC), null while not connected.
  void* ConnectionHandle() const { return FHDbc; }

  // Appends the statement's diagnostic records to AList, one line each.
  void DoRecordDriverInfo(void* AStatement, TStringList* AList);

  void SyncInit();
  void EnteringQuery();
  void LeavingQuery();
  void EnteringTransaction();
  void LeavingTransaction();
  void EnteringCall();
  void LeavingCall();

  // Shared by every link of the process.
  static void* FHEnv;
  static int32_t FEnvUsageCount;

  // The query time-out holds for reads only: a statement that opens a
  // result gets it, a write (a direct statement, a bulk array) runs with the
  // session's own time-out, the one it held at connect (the data source's
  // settings may give one). A server that takes it as a session setting
  // (PostgreSQL: the driver would set it before and reset it after every
  // statement) is told only when the wanted value changes, and never inside
  // a transaction: a transaction runs as it started, a write one (its reads
  // are part of the write) without the query time-out, a read one (started
  // under TMOdbcReadTransactions) with it. So a transaction costs at most the
  // one setting before it.
  void ApplyQueryTimeout(void* AStatement);
  void LiftQueryTimeout();

  // A cursor whose closing failed inside a transaction (the server refuses
  // every statement of a failed one) is closed by ACloseSQL after the
  // transaction ends, as a cursor held over from before it outlives it.
  void CloseAfterTransaction(const std::string& ACloseSQL);

  // Whether the next query is to be read whole; switches the driver's
  // cursors off for it, and back on through ResumeCursors after it ran.
  bool ReadWhole();
  void ResumeCursors();

  // A cursor was left open with rows still on the server.
  void CursorLeftOpen();
  // Before any other statement runs: ends the transaction the driver keeps
  // open around such a cursor, so that a failing statement cannot take the
  // cursor's pending rows along with it.
  void SecureCursors();

 private:
  void* FHDbc = nullptr;
  std::string FDataSourceName;
  bool FInTransaction = false;
  int FBulkParArrayLen = 20;
  bool FODBC3Compatibility = true;
  bool FODBCOracle11FetchScrollProblem = false;
  int FConnectionTimeout = 0;
  int FQueryTimeout = 0;
  bool FSessionTimeout = false;  // the server takes the time-out per session
  // The time-out the session held at connect, as the server writes it.
  std::string FSessionOwnTimeout;
  // The time-out the session holds: 0 its own, -1 not known.
  int FSessionTimeoutSet = 0;
  int FReadTransactions = 0;  // transactions started now only read
  std::unique_ptr<TMOdbcSynchronizer> FSynchronizer;
  std::vector<std::string> FCursorsToClose;
  bool FCursorToSecure = false;
  int FSmallReads = 0;
  bool FDeclareFetch = false;  // the driver reads queries through server cursors
  // Runs a statement of the link's own on a handle of its own; false when
  // the driver refused it.
  bool ExecOwn(const std::string& ASQL);
  // Brings the session's time-out to Seconds (0: its own); false when the
  // session refused it.
  bool SetSessionTimeout(int Seconds);
  void CloseLeftCursors();
  // After a refused rollback: the driver may still hold the transaction, and
  // anything more on the connection (autocommit switched on) could commit
  // it. The link disconnects, which the server takes as a rollback.
  void Break();
  // The end of a transaction: back in autocommit, out of its locks, the
  // cursors it took along closed.
  void EndTransaction();
  // A transaction the server would not end: the session goes, the caller
  // hears why.
  [[noreturn]] void EndTransactionFailed(int16_t ReturnCode, const std::exception* Reasons);
  friend class TMOdbcSmallReads;
  friend class TMOdbcReadTransactions;
};

// While one lives, the transactions its link starts only read (the server
// is told so by the caller): they keep the query time-out. Nests; a null
// link is left alone.
class TMOdbcReadTransactions {
 public:
  explicit TMOdbcReadTransactions(TMOdbcLink* ALink) : FLink(ALink) {
    if (FLink) ++FLink->FReadTransactions;
  }
  ~TMOdbcReadTransactions() {
    if (FLink) --FLink->FReadTransactions;
  }
  TMOdbcReadTransactions(const TMOdbcReadTransactions&) = delete;
  TMOdbcReadTransactions& operator=(const TMOdbcReadTransactions&) = delete;

 private:
  TMOdbcLink* FLink;
};

// While one lives, its link's caller reads only small results (a document's
// own rows): a driver that would read each query through a server cursor
// (psqlODBC's UseDeclareFetch) reads them whole instead, which spares the
// round trips of the cursor's declaration and close. Large reads elsewhere
// keep the data source's bounded blocks. Nests; a null link is left alone.
class TMOdbcSmallReads {
 public:
  explicit TMOdbcSmallReads(TMOdbcLink* ALink) : FLink(ALink) {
    if (FLink) ++FLink->FSmallReads;
  }
  ~TMOdbcSmallReads() {
    if (FLink) --FLink->FSmallReads;
  }
  TMOdbcSmallReads(const TMOdbcSmallReads&) = delete;
  TMOdbcSmallReads& operator=(const TMOdbcSmallReads&) = delete;

 private:
  TMOdbcLink* FLink;
};

class TMOdbcRowsetCache;

// One row of a rowset cache; its address is the row's external-index datum.
struct TMOdbcRowEntry {
  TMOdbcRowsetCache* Cache;
  int Row;
};

class TMOdbcRowsetCache {
 public:
  TMOdbcRowsetCache(const std::vector<std::unique_ptr<TMOdbcFieldData>>& AColumns, int ARows);
  const std::vector<std::unique_ptr<TMOdbcFieldData>>& Columns;
  int ColumnCount;
  std::vector<TMOdbcColumnCopy> Copies;
  TMOdbcRowEntry Entries[MOdbcBlockRows];
};

class TMOdbcResultSet : public TMCustomResultSet {
 public:
  TMOdbcResultSet(TMOdbcLink* ALink, TKMQuery* AQuery);
  ~TMOdbcResultSet() override;

  int GetFieldCount() override { return FColumnCount; }
  int GetPosition() override;
  void DoSetPosition(int Row) override;
  int GetCount() override;
  bool GetCountKnown() override { return FEndOfData; }
  bool GetIsEmpty() override { return FEndOfData && FRowsetsFetched == 0; }
  std::string GetFieldName(int Column) override;
  TMFieldType GetFieldType(int Column) override;
  int GetFieldSize(int Column) override;
  void DoOpen(const std::string& Text, TMParams* Params) override;
  bool IsFieldNull(int Column) override;
  std::string GetStringFieldValue(int Column) override;
  int32_t GetIntegerFieldValue(int Column) override;
  double GetFloatFieldValue(int Column) override;
  long double GetExtendedFieldValue(int Column) override;
  TDateTime GetDateTimeFieldValue(int Column) override;
  bool ReadString(int Column, std::string& Value) override;
  bool ReadInteger(int Column, int32_t& Value) override;
  bool ReadFloat(int Column, double& Value) override;
  bool ReadExtended(int Column, long double& Value) override;
  bool ReadDateTime(int Column, TDateTime& Value) override;
  bool ExternalIndexSupport() override;
  void* GetExternalIndexData() override;

  void* StatementHandle() const { return FHStmt; }

 private:
  TMOdbcLink* OdbcLink() const { return static_cast<TMOdbcLink*>(Link); }
  // The query's ForwardOnly, fixed when the result set opens.
  bool ForwardOnly() const { return FForwardOnly; }
  void RecordInfo(int16_t Rc);
  int FetchOne(bool First);
  void AfterFetch(int Rows);
  void FreeStatement();
  TMOdbcFieldData& Column(int C);
  // The copy and row to read for column C of the current row (cached queries).
  const TMOdbcColumnCopy& CachedCell(int C, int& Row);
  void CheckReadable();
  // Column C of the current row, from the fetched block or its cached copy,
  // read by Get(column, row) or Get(column, copy, row); false for null.
  template <class T, class TGet>
  bool ReadCell(int C, T& Value, TGet Get);

  void* FHStmt = nullptr;
  std::vector<std::unique_ptr<TMOdbcFieldData>> FColumns;
  int32_t FColumnCount = 0;
  uint64_t FRowsFetched = 0;  // SQLULEN
  uint16_t FRowStatus[60] = {0};
  int32_t FCurrentRowset = 0;
  int32_t FCurrentRow = -1;
  bool FEndOfData = true;
  int32_t FRowsetsFetched = 0;
  int32_t FRowsInLastRowset = 0;
  std::vector<std::unique_ptr<TMOdbcRowsetCache>> FCaches;
  int32_t FMaxRows = 0;
  bool FForwardOnly = false;
  int64_t FTotalRows = 0;
};
