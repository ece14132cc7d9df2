#pragma once
// An in-memory database link for the data layer's own tests: tables served as
// result sets, statements and bulk arrays recorded, failures injected on demand.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/data/Kmquery.h"
#include "library/data/Qellink.h"
#include "library/data/Qeupdate.h"

struct TTestValue {
  bool Null = true;
  std::string Text;
  long double Number = 0.0L;

  static TTestValue Of(const std::string& S) { return {false, S, 0.0L}; }
  static TTestValue Of(long double N) { return {false, std::string(), N}; }
  static TTestValue None() { return {}; }
};

struct TTestColumn {
  std::string Name;
  TMFieldType Type;
};

struct TTestTable {
  std::vector<TTestColumn> Columns;
  int RowCount = 0;
  std::function<TTestValue(int Row, int Column)> Value;
};

class TTestLink;

class TTestResultSet : public TMCustomResultSet {
 public:
  TTestResultSet(TTestLink* ALink, TKMQuery* AQuery);
  ~TTestResultSet() override;

  int GetFieldCount() override;
  int GetPosition() override { return FPosition; }
  void DoSetPosition(int Row) override;
  int GetCount() override;
  bool GetCountKnown() override;
  bool GetIsEmpty() override;
  std::string GetFieldName(int Column) override;
  TMFieldType GetFieldType(int Column) override;
  void DoOpen(const std::string& Text, TMParams* Params) override;
  bool IsFieldNull(int Column) override;
  std::string GetStringFieldValue(int Column) override;
  int32_t GetIntegerFieldValue(int Column) override;
  double GetFloatFieldValue(int Column) override;
  long double GetExtendedFieldValue(int Column) override;
  TDateTime GetDateTimeFieldValue(int Column) override;

 private:
  TTestValue Cell(int Column);
  TTestLink* FTestLink;
  TTestTable FTable;
  int FPosition = -1;
  bool FCountKnown = true;
};

class TTestSQLUpdate : public TMCustomSQLUpdate {
 public:
  TTestSQLUpdate(TTestLink* ALink, TMUpdate* AUpdate);
  ~TTestSQLUpdate() override;

  int DeclareMaxRowsPending() override;
  void DoCreateArrays(const std::string& Text, TMParams* Params) override;
  void DoPrepare() override;
  void DoAddRow(int Row) override;
  void DoFetchRows(int Count) override;
  void DoUnPrepare() override;

 private:
  TTestLink* FTestLink;
  std::string FStatement;
  std::vector<int> FMarkers;
  std::vector<std::vector<std::string>> FRows;
};

// One array sent by a bulk statement: the statement text and its rows, each
// row the values of the bound parameters in marker order ("<null>" for null).
struct TTestBatch {
  std::string Statement;
  std::vector<std::vector<std::string>> Rows;
};

class TTestLink : public TMCustomDBLink {
 public:
  explicit TTestLink(TComponent* AOwner = nullptr);
  ~TTestLink() override;

  TTestTable Table;
  // Result sets that say they do not know their count (they must be read).
  bool CountKnown = true;
  bool BulkSupported = true;
  int BulkArrayLen = 20;
  // A statement or query whose text contains this fails, and so does a
  // rollback when it is "rollback" (empty: none).
  std::string FailOn;
  // The row position whose reading fails (-1: none).
  int FailAtRow = -1;

  std::vector<std::string> Executed;
  std::vector<std::string> Opened;
  std::vector<TTestBatch> Batches;
  std::vector<std::string> Calls;
  int Moves = 0;
  int LiveResultSets = 0;
  bool InTransaction = false;

  TMCustomResultSet* CreateResultSet(TKMQuery* Query) override;
  TMCustomSQLUpdate* CreateSQLUpdate(TMUpdate* Update) override;
  void DoConnect(const std::string& UserID, const std::string& Password) override;
  void DoDisconnect() override;
  bool GetInTransaction() override { return InTransaction; }
  void DoStartTransaction() override;
  void DoCommit() override;
  void DoRollback() override;
  void DoExecSQL(const std::string& Text, TMParams* Params) override;
};

// A table of Count rows: column "Id" (integer, the row number) and "Nazwa"
// (text "N" + row number).
TTestTable NumberedTable(int Count);
