#include "library/data/Modbcupd.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <set>

#include "library/core/Qellist.h"
#include "library/data/Qelodbc.h"
#include "library/data/Qelparam.h"
#include "library/data/Qeupdate.h"
#include "library/data/Uodbccall.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

using OdbcCall::IntAttr;
using OdbcCall::SetStmtAttr;
using OdbcCall::Succeeded;

}  // namespace

TMOdbcSQLUpdate::TMOdbcSQLUpdate(TMOdbcLink* ALink, TMUpdate* AUpdate, int ARowsPerExecution)
    : TMCustomSQLUpdate(AUpdate), FLink(ALink), FRowsPerExecution(std::clamp(ARowsPerExecution, 1, MOdbcBlockRows)) {}

TMOdbcSQLUpdate::~TMOdbcSQLUpdate() {
  Discard();
  DestroyArrays();
}

void TMOdbcSQLUpdate::DestroyArrays() {
  FMarkers.clear();
  FStatementText.clear();
}

void TMOdbcSQLUpdate::DoCreateArrays(const std::string& Text, TMParams* Params) {
  DestroyArrays();
  TQelListOfIntegers MarkerList(16);
  FStatementText = Params != nullptr ? Params->AdjustToQueryText(Text, &MarkerList, false) : Text;
  if (FLink->OEMConversion) FStatementText = Cp1250ToCp852(FStatementText);
  std::vector<int> MarkerParams;
  for (int I = 0; I < MarkerList.GetCount(); ++I) MarkerParams.push_back(MarkerList.GetValues(I));
  std::set<int> Distinct(MarkerParams.begin(), MarkerParams.end());

  std::vector<std::string> Tables;
  std::vector<std::vector<int>> TableParams;
  for (int P : Distinct) {
    TMParam* Param = Params->GetParams(P);
    std::string Table = Trim(Param->TypeTable());
    if (Table.empty() && Update != nullptr) Table = Trim(Update->TypeTable());
    if (Table.empty()) throw EMOdbcError(451, 0);
    size_t T = 0;
    while (T < Tables.size() && !SameText(Tables[T], Table)) ++T;
    if (T == Tables.size()) {
      Tables.push_back(Table);
      TableParams.emplace_back();
    }
    TableParams[T].push_back(P);
  }
  FMarkers.resize(MarkerParams.size());
  for (size_t T = 0; T < Tables.size(); ++T) CreateFieldDataForTable(Tables[T], TableParams[T], MarkerParams, Params);
}

void TMOdbcSQLUpdate::CreateFieldDataForTable(const std::string& ATable, const std::vector<int>& AParams,
                                              const std::vector<int>& AMarkerParams, TMParams* Params) {
  FLink->EnteringCall();
  SQLHSTMT S = SQL_NULL_HSTMT;
  bool HasColumns = false;
  {
    auto Sprzatanie = ScopeFail([&] {
      if (S != SQL_NULL_HSTMT) {
        if (HasColumns) SQLCloseCursor(S);
        SQLFreeHandle(SQL_HANDLE_STMT, S);
      }
      FLink->LeavingCall();
    });
    FLink->SecureCursors();
    // The bulk write follows; the probe reads no row.
    FLink->LiftQueryTimeout();
    SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_STMT, FLink->ConnectionHandle(), &S);
    if (!Succeeded(Rc)) {
      S = SQL_NULL_HSTMT;
      EMOdbcError::GenerateOdbcDriverErrors(453, Rc, SQL_HANDLE_DBC, FLink->ConnectionHandle());
    }
    SQLUSMALLINT Status[4] = {0};
    SQLULEN Fetched = 0;
    SetStmtAttr(S, SQL_ATTR_ROW_BIND_TYPE, IntAttr(SQL_BIND_BY_COLUMN), 471);
    SetStmtAttr(S, SQL_ATTR_ROW_ARRAY_SIZE, IntAttr(1), 472);
    SetStmtAttr(S, SQL_ATTR_ROW_STATUS_PTR, FLink->ODBCOracle11FetchScrollProblem() ? &Status[0] : &Status[3], 473);
    SetStmtAttr(S, SQL_ATTR_ROWS_FETCHED_PTR, &Fetched, 474);
    SetStmtAttr(S, SQL_ATTR_CURSOR_TYPE, IntAttr(SQL_CURSOR_FORWARD_ONLY), 475);
    SetStmtAttr(S, SQL_ATTR_CONCURRENCY, IntAttr(SQL_CONCUR_READ_ONLY), 476);
    std::string Probe = "select\r\n ";
    for (size_t I = 0; I < AParams.size(); ++I) {
      TMParam* Param = Params->GetParams(AParams[I]);
      std::string Field = Trim(Param->TypeField());
      if (Field.empty()) throw EMOdbcError(452, 0);
      if (I > 0) Probe += ",\r\n ";
      Probe += Field + " as " + Param->Name();
    }
    // The probe only describes its columns: a condition that holds for no row
    // keeps the server from reading the table.
    Probe += "\r\nfrom " + ATable + "\r\nwhere 1=0\r\n";
    if (FLink->OEMConversion) Probe = Cp1250ToCp852(Probe);
    ++FProbeCount;
    Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Probe.data()), SQL_NTS);
    if (!Succeeded(Rc) && Rc != SQL_NO_DATA) EMOdbcError::GenerateOdbcDriverErrors(454, Rc, SQL_HANDLE_STMT, S);
    SQLSMALLINT Count = 0;
    Rc = SQLNumResultCols(S, &Count);
    if (!Succeeded(Rc)) EMOdbcError::GenerateOdbcDriverErrors(455, Rc, SQL_HANDLE_STMT, S);
    HasColumns = Count > 0;
    Count = static_cast<SQLSMALLINT>(std::clamp<int>(Count, 0, static_cast<int>(AParams.size())));
    for (SQLSMALLINT N = 1; N <= Count; ++N) {
      SQLCHAR Name[256];
      SQLSMALLINT NameLen = 0, Type = 0, Digits = 0, Nullable = 0;
      SQLULEN Size = 0;
      Rc = SQLDescribeCol(S, static_cast<SQLUSMALLINT>(N), Name, sizeof Name, &NameLen, &Type, &Size, &Digits,
                          &Nullable);
      if (!Succeeded(Rc)) EMOdbcError::GenerateOdbcDriverErrors(456, Rc, SQL_HANDLE_STMT, S);
      int ParamIndex = AParams[N - 1];
      TMParam* Param = Params->GetParams(ParamIndex);
      for (size_t M = 0; M < AMarkerParams.size(); ++M) {
        if (AMarkerParams[M] != ParamIndex || FMarkers[M]) continue;
        FMarkers[M] = std::make_unique<TMOdbcFieldData>(Param->Name(), Type,
                                                        static_cast<int64_t>(std::min<SQLULEN>(Size, INT32_MAX)),
                                                        Digits);
        FMarkers[M]->Param = Param;
      }
    }
  }
  if (HasColumns) SQLCloseCursor(S);
  SQLFreeHandle(SQL_HANDLE_STMT, S);
  FLink->LeavingCall();
}

void TMOdbcSQLUpdate::DoPrepare() {
  for (auto& M : FMarkers) {
    // A marker the probe could not type cannot be bound.
    if (!M) throw EMOdbcError(413, 0);
    TMCustomDataSet* Source = M->Param->ValueDataSet;
    if (Source == nullptr && Update != nullptr) Source = Update->ValueDataSet;
    M->ValueField = Source != nullptr ? Source->FindField(M->Param->Name()) : nullptr;
  }
  FLink->EnteringCall();
  SQLHSTMT S = SQL_NULL_HSTMT;
  {
    auto Sprzatanie = ScopeFail([&] {
      if (S != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, S);
      FLink->LeavingCall();
    });
    FLink->SecureCursors();
    SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_STMT, FLink->ConnectionHandle(), &S);
    if (!Succeeded(Rc)) {
      S = SQL_NULL_HSTMT;
      EMOdbcError::GenerateOdbcDriverErrors(461, Rc, SQL_HANDLE_DBC, FLink->ConnectionHandle());
    }
    if (FRowsPerExecution > 1) {
      SetStmtAttr(S, SQL_ATTR_PARAM_BIND_TYPE, IntAttr(SQL_PARAM_BIND_BY_COLUMN), 481);
      SetStmtAttr(S, SQL_ATTR_PARAMSET_SIZE, IntAttr(FRowsPerExecution), 482);
      SetStmtAttr(S, SQL_ATTR_PARAM_STATUS_PTR, FParamStatus, 483);
      SetStmtAttr(S, SQL_ATTR_PARAMS_PROCESSED_PTR, &FParamsProcessed, 484);
    }
    Rc = SQLPrepare(S, reinterpret_cast<SQLCHAR*>(FStatementText.data()), SQL_NTS);
    if (!Succeeded(Rc)) EMOdbcError::GenerateOdbcDriverErrors(463, Rc, SQL_HANDLE_STMT, S);
    for (size_t I = 0; I < FMarkers.size(); ++I) FMarkers[I]->BindParameter(S, static_cast<int>(I) + 1);
  }
  FHStmt = S;
  FLink->LeavingCall();
}

void TMOdbcSQLUpdate::DoAddRow(int Row) {
  for (auto& M : FMarkers) {
    if (M->ValueField != nullptr) {
      TMField* F = M->ValueField;
      if (F->GetIsNull()) {
        M->SetNull(Row);
        continue;
      }
      switch (M->FieldType) {
        case mftString: M->SetString(Row, F->GetAsString()); break;
        case mftInteger: M->SetInteger(Row, F->GetAsInteger()); break;
        case mftFloat: M->SetFloat(Row, F->GetAsFloat()); break;
        case mftExtended: M->SetExtended(Row, F->GetAsExtended()); break;
        case mftDateTime: M->SetDateTime(Row, F->GetAsDateTime()); break;
      }
    } else {
      TMParam* P = M->Param;
      if (P->IsNull()) {
        M->SetNull(Row);
        continue;
      }
      switch (M->FieldType) {
        case mftString: M->SetString(Row, P->GetAsString()); break;
        case mftInteger: M->SetInteger(Row, P->GetAsInteger()); break;
        case mftFloat: M->SetFloat(Row, P->GetAsFloat()); break;
        case mftExtended: M->SetExtended(Row, P->GetAsExtended()); break;
        case mftDateTime: M->SetDateTime(Row, P->GetAsDateTime()); break;
      }
    }
  }
}

void TMOdbcSQLUpdate::DoFetchRows(int Count) {
  FLink->EnteringCall();
  auto Sprzatanie = ScopeExit([&] { FLink->LeavingCall(); });
  SQLRETURN Rc;
  if (FRowsPerExecution > 1) {
    Rc = SQLSetStmtAttr(FHStmt, SQL_ATTR_PARAMSET_SIZE, IntAttr(Count), 0);
    if (!Succeeded(Rc)) EMOdbcError::GenerateOdbcDriverErrors(464, Rc, SQL_HANDLE_STMT, FHStmt);
  }
  for (size_t I = 0; I < FMarkers.size(); ++I)
    if (FMarkers[I]->NeedsRebind()) FMarkers[I]->BindParameter(FHStmt, static_cast<int>(I) + 1);
  for (int I = 0; I < Count; ++I) FParamStatus[I] = 0;
  FLink->SecureCursors();
  FLink->LiftQueryTimeout();
  Rc = SQLExecute(FHStmt);
  if (!Succeeded(Rc) && Rc != SQL_NO_DATA) EMOdbcError::GenerateOdbcDriverErrors(465, Rc, SQL_HANDLE_STMT, FHStmt);
  if (FRowsPerExecution > 1 && (Rc == SQL_SUCCESS_WITH_INFO || Rc == SQL_NO_DATA)) {
    for (int I = 0; I < Count; ++I) {
      if (FParamStatus[I] == SQL_PARAM_ERROR) EMOdbcError::GenerateOdbcDriverErrors(466, Rc, SQL_HANDLE_STMT, FHStmt);
      if (FParamStatus[I] == SQL_PARAM_UNUSED) EMOdbcError::GenerateOdbcDriverErrors(467, Rc, SQL_HANDLE_STMT, FHStmt);
    }
  }
}

void TMOdbcSQLUpdate::DoUnPrepare() {
  if (FHStmt == nullptr) return;
  FLink->EnteringCall();
  try {
    SQLFreeHandle(SQL_HANDLE_STMT, FHStmt);
  } catch (...) {
    // Whatever the driver does, the handle is not used again.
  }
  FHStmt = nullptr;
  FLink->LeavingCall();
}
