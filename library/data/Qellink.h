#pragma once
// Bases that separate queries and bulk updates from a concrete database access
// layer: the link (connection, statements, transactions), the result set of one
// open query, and the bulk statement of one bulk update. Every statement, query
// opening, cursor move and bulk step of these passes the link's OnQuery event;
// TMUpdatableQuery (Updquery.h) talks to the driver past it.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "library/data/Qelfield.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

class TKMQuery;
class TMUpdate;
class TMParams;
class TMCustomResultSet;
class TMCustomSQLUpdate;

enum TMQueryContext : uint8_t {
  mqcBeforeExecSQL = 0,
  mqcAfterExecSQL = 1,
  mqcErrorExecSQL = 2,
  mqcBeforeOpen = 3,
  mqcAfterOpen = 4,
  mqcErrorOpen = 5,
  mqcBeforeSetPosition = 6,
  mqcAfterSetPosition = 7,
  mqcErrorSetPosition = 8,
  mqcBeforeCreateArrays = 9,
  mqcAfterCreateArrays = 10,
  mqcErrorCreateArrays = 11,
  mqcBeforePrepare = 12,
  mqcAfterPrepare = 13,
  mqcErrorPrepare = 14,
  mqcBeforeFetchRows = 15,
  mqcAfterFetchRows = 16,
  mqcErrorFetchRows = 17
};

class TMCustomDBLink : public TComponent {
  HLV_CLASS(TMCustomDBLink, TComponent)
 public:
  using TBeforeConnectEvent = std::function<void(TMCustomDBLink* Sender, std::string& UserID, std::string& Password)>;
  using TNotifyEvent = std::function<void(TMCustomDBLink* Sender)>;
  // E points to the failure at the error stages when it is an Exception (or
  // derived); otherwise null.
  using TQueryEvent = std::function<void(TMCustomDBLink* Sender, std::string& Text, TMParams* Params,
                                         TMQueryContext QueryContext, const Exception* E)>;

  explicit TMCustomDBLink(TComponent* AOwner);
  // A descendant calls BeforeDestruction() first in its own destructor, so that
  // disconnecting still reaches its DoDisconnect.
  ~TMCustomDBLink() override;

  TBeforeConnectEvent OnBeforeConnect;
  TNotifyEvent OnAfterConnectChange;
  TQueryEvent OnQuery;

  virtual TMCustomResultSet* CreateResultSet(TKMQuery* Query) = 0;
  virtual TMCustomSQLUpdate* CreateSQLUpdate(TMUpdate* Update);
  virtual void DoConnect(const std::string& UserID, const std::string& Password) = 0;
  virtual void DoDisconnect() = 0;
  virtual bool GetInTransaction() = 0;
  virtual void DoStartTransaction() = 0;
  virtual void DoCommit() = 0;
  virtual void DoRollback() = 0;
  virtual void DoExecSQL(const std::string& Text, TMParams* Params) = 0;
  virtual bool IsReallyConnected() const { return FConnected; }

  void SetConnected(bool Value);
  bool Connected() const { return IsReallyConnected(); }
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  // The session is gone under the link (the server would not end its
  // transaction): a query holding all its rows stays open with them, so that
  // what the user entered survives to be saved once connected again; a
  // query still reading from the session is closed.
  void LoseSession();
  void CheckConnected() const;
  void StartTransaction();
  void Commit();
  void Rollback();
  void ExecSQL(const std::string& Text, TMParams* Params = nullptr);
  int GetQueryCount() const { return static_cast<int>(FQueries.size()); }
  TKMQuery* GetQueries(int Index) const;

  // Runs Operation between the before and after (or error) stages of OnQuery.
  void Report(std::string& Text, TMParams* Params, TMQueryContext Before, const std::function<void()>& Operation);

  void BeforeDestruction();

 private:
  friend class TKMQuery;
  void AddQuery(TKMQuery* Query);
  void RemoveQuery(TKMQuery* Query);

  std::vector<TKMQuery*> FQueries;
  bool FConnected = false;
  bool FDestroying = false;
};

// The cursor of one open query; owned by the query.
class TMCustomResultSet {
 public:
  TMCustomResultSet(TMCustomDBLink* ALink, TKMQuery* AQuery);
  virtual ~TMCustomResultSet();
  TMCustomResultSet(const TMCustomResultSet&) = delete;
  TMCustomResultSet& operator=(const TMCustomResultSet&) = delete;

  TMCustomDBLink* Link;
  TKMQuery* Query;
  void* ExternalIndex = nullptr;

  virtual int GetFieldCount() = 0;
  virtual int GetPosition() = 0;
  virtual void DoSetPosition(int Row) = 0;
  virtual int GetCount() = 0;
  virtual bool GetCountKnown() = 0;
  virtual bool GetIsEmpty() = 0;
  virtual std::string GetFieldName(int Column) = 0;
  virtual TMFieldType GetFieldType(int Column) = 0;
  // The column's size as the source describes it (characters of a text,
  // digits of a number); 0 when the source gives none.
  virtual int GetFieldSize(int /*Column*/) { return 0; }
  virtual void DoOpen(const std::string& Text, TMParams* Params) = 0;
  virtual bool IsFieldNull(int Column) = 0;
  virtual std::string GetStringFieldValue(int Column) = 0;
  virtual int32_t GetIntegerFieldValue(int Column) = 0;
  virtual double GetFloatFieldValue(int Column) = 0;
  virtual long double GetExtendedFieldValue(int Column) = 0;
  virtual TDateTime GetDateTimeFieldValue(int Column) = 0;
  // A cell and whether it is null, in one call: false for null, else true
  // with Value. By default the two questions above.
  virtual bool ReadString(int Column, std::string& Value);
  virtual bool ReadInteger(int Column, int32_t& Value);
  virtual bool ReadFloat(int Column, double& Value);
  virtual bool ReadExtended(int Column, long double& Value);
  virtual bool ReadDateTime(int Column, TDateTime& Value);
  virtual bool ExternalIndexSupport() { return false; }
  virtual void* GetExternalIndexData() { return nullptr; }

  void Open(const std::string& Text, TMParams* Params);
  void SetPositionCommonCode(int Row);
};

// The bulk statement of one bulk update; owned by the update.
class TMCustomSQLUpdate {
 public:
  explicit TMCustomSQLUpdate(TMUpdate* AUpdate);
  // A descendant calls Discard() first in its own destructor, so that
  // unpreparing still reaches its DoUnPrepare.
  virtual ~TMCustomSQLUpdate();
  TMCustomSQLUpdate(const TMCustomSQLUpdate&) = delete;
  TMCustomSQLUpdate& operator=(const TMCustomSQLUpdate&) = delete;

  TMUpdate* Update;
  int MaxRowsPending = 1;
  int RowsPending = 0;
  bool Prepared = false;

  virtual int DeclareMaxRowsPending() = 0;
  virtual void DoCreateArrays(const std::string& Text, TMParams* Params) = 0;
  virtual void DoPrepare() = 0;
  virtual void DoAddRow(int Row) = 0;
  virtual void DoFetchRows(int Count) = 0;
  virtual void DoUnPrepare() = 0;

  void CreateArrays();
  void Prepare();
  int AddRow();
  int FetchRows();
  void DiscardRows() { RowsPending = 0; }
  void UnPrepare();
  // Drops pending rows and unprepares; what happens before destruction.
  void Discard();

 protected:
  TMCustomDBLink* UpdateLink() const;
  std::string UpdateText() const;
  TMParams* UpdateParams() const;
};
