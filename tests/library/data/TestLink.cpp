#include "TestLink.h"

#include <cmath>

#include "library/core/Qellist.h"
#include "library/data/Mdterror.h"

// ------------------------------------------------------------ TTestResultSet

TTestResultSet::TTestResultSet(TTestLink* ALink, TKMQuery* AQuery) : TMCustomResultSet(ALink, AQuery), FTestLink(ALink) {
  ++FTestLink->LiveResultSets;
}

TTestResultSet::~TTestResultSet() { --FTestLink->LiveResultSets; }

int TTestResultSet::GetFieldCount() { return static_cast<int>(FTable.Columns.size()); }

void TTestResultSet::DoSetPosition(int Row) {
  ++FTestLink->Moves;
  if (Row == FTestLink->FailAtRow) throw Exception("row unreadable");
  if (Row >= 0 && Row < FTable.RowCount) {
    FPosition = Row;
  } else {
    // A cursor stops at the edge it ran into, so it reports another row.
    FPosition = Row < 0 ? (FTable.RowCount > 0 ? 0 : -1) : FTable.RowCount - 1;
    if (Row >= FTable.RowCount) FCountKnown = true;
  }
}

int TTestResultSet::GetCount() {
  FCountKnown = true;
  return FTable.RowCount;
}

bool TTestResultSet::GetCountKnown() { return FCountKnown; }

bool TTestResultSet::GetIsEmpty() { return FTable.RowCount == 0; }

std::string TTestResultSet::GetFieldName(int Column) { return FTable.Columns[Column].Name; }

TMFieldType TTestResultSet::GetFieldType(int Column) { return FTable.Columns[Column].Type; }

void TTestResultSet::DoOpen(const std::string& Text, TMParams*) {
  FTestLink->Opened.push_back(Text);
  if (!FTestLink->FailOn.empty() && Text.find(FTestLink->FailOn) != std::string::npos)
    throw Exception("open failed: " + Text);
  FTable = FTestLink->Table;
  FCountKnown = FTestLink->CountKnown;
  FPosition = -1;
}

TTestValue TTestResultSet::Cell(int Column) {
  if (FPosition < 0 || FPosition >= FTable.RowCount) return TTestValue::None();
  return FTable.Value(FPosition, Column);
}

bool TTestResultSet::IsFieldNull(int Column) { return Cell(Column).Null; }

std::string TTestResultSet::GetStringFieldValue(int Column) {
  TTestValue V = Cell(Column);
  if (!V.Text.empty() || V.Null) return V.Text;
  return std::to_string(static_cast<long long>(V.Number));
}

int32_t TTestResultSet::GetIntegerFieldValue(int Column) { return static_cast<int32_t>(Cell(Column).Number); }
double TTestResultSet::GetFloatFieldValue(int Column) { return static_cast<double>(Cell(Column).Number); }
long double TTestResultSet::GetExtendedFieldValue(int Column) { return Cell(Column).Number; }
TDateTime TTestResultSet::GetDateTimeFieldValue(int Column) { return static_cast<double>(Cell(Column).Number); }

// ------------------------------------------------------------ TTestSQLUpdate

TTestSQLUpdate::TTestSQLUpdate(TTestLink* ALink, TMUpdate* AUpdate) : TMCustomSQLUpdate(AUpdate), FTestLink(ALink) {}

TTestSQLUpdate::~TTestSQLUpdate() {
  Discard();
  FTestLink->Calls.push_back("free");
}

int TTestSQLUpdate::DeclareMaxRowsPending() { return FTestLink->BulkArrayLen; }

void TTestSQLUpdate::DoCreateArrays(const std::string& Text, TMParams* Params) {
  if (!FTestLink->FailOn.empty() && Text.find(FTestLink->FailOn) != std::string::npos)
    throw Exception("arrays failed");
  TQelListOfIntegers Markers(100);
  FStatement = Params->AdjustToQueryText(Text, &Markers, false);
  FMarkers.clear();
  for (int I = 0; I < Markers.GetCount(); ++I) FMarkers.push_back(Markers.GetValues(I));
  FRows.assign(DeclareMaxRowsPending() > 0 ? DeclareMaxRowsPending() : 1, {});
  FTestLink->Calls.push_back("arrays");
}

void TTestSQLUpdate::DoPrepare() { FTestLink->Calls.push_back("prepare"); }

void TTestSQLUpdate::DoAddRow(int Row) {
  std::vector<std::string> Values;
  TMParams* Params = Update->Params();
  for (int Index : FMarkers) {
    TMParam* P = Params->GetParams(Index);
    Values.push_back(P->IsNull() ? std::string("<null>") : P->Value());
  }
  FRows[Row] = Values;
}

void TTestSQLUpdate::DoFetchRows(int Count) {
  FTestLink->Calls.push_back("send " + std::to_string(Count));
  TTestBatch Batch;
  Batch.Statement = FStatement;
  Batch.Rows.assign(FRows.begin(), FRows.begin() + Count);
  FTestLink->Batches.push_back(Batch);
}

void TTestSQLUpdate::DoUnPrepare() { FTestLink->Calls.push_back("unprepare"); }

// ----------------------------------------------------------------- TTestLink

TTestLink::TTestLink(TComponent* AOwner) : TMCustomDBLink(AOwner) { Table = NumberedTable(0); }

TTestLink::~TTestLink() { BeforeDestruction(); }

TMCustomResultSet* TTestLink::CreateResultSet(TKMQuery* Query) { return new TTestResultSet(this, Query); }

TMCustomSQLUpdate* TTestLink::CreateSQLUpdate(TMUpdate* Update) {
  if (!BulkSupported) return TMCustomDBLink::CreateSQLUpdate(Update);
  return new TTestSQLUpdate(this, Update);
}

void TTestLink::DoConnect(const std::string& UserID, const std::string& Password) {
  Calls.push_back("connect " + UserID + "/" + Password);
}

void TTestLink::DoDisconnect() { Calls.push_back("disconnect"); }

void TTestLink::DoStartTransaction() { InTransaction = true; }

void TTestLink::DoCommit() { InTransaction = false; }

void TTestLink::DoRollback() {
  InTransaction = false;
  Calls.push_back("rollback");
  if (FailOn == "rollback") throw Exception("rollback failed");
}

void TTestLink::DoExecSQL(const std::string& Text, TMParams*) {
  if (!FailOn.empty() && Text.find(FailOn) != std::string::npos) throw Exception("statement failed");
  Executed.push_back(Text);
}

TTestTable NumberedTable(int Count) {
  TTestTable T;
  T.Columns = {{"Id", mftInteger}, {"Nazwa", mftString}};
  T.RowCount = Count;
  T.Value = [](int Row, int Column) {
    return Column == 0 ? TTestValue::Of(static_cast<long double>(Row)) : TTestValue::Of("N" + std::to_string(Row));
  };
  return T;
}
