#include "library/data/Updquery.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "library/data/Mdterror.h"
#include "library/data/Qelodbc.h"
#include "library/data/Uodbccall.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"

namespace {

using OdbcCall::IntAttr;
using OdbcCall::SetStmtAttr;
using OdbcCall::Succeeded;

}  // namespace

TMUpdatableQuery::TMUpdatableQuery(TComponent* AOwner) : TMCustomDataSet(AOwner) {}

TMUpdatableQuery::~TMUpdatableQuery() {
  DestroyingDataSet();
  try {
    DestroyInternalSets();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TMUpdatableQuery::SetLink(TMOdbcLink* Value) {
  if (Value == FLink) return;
  CheckNotActive();
  FLink = Value;
}

int TMUpdatableQuery::DoGetCount() { return FMain ? FMain->RowCount : 0; }

bool TMUpdatableQuery::GetIsEmpty() {
  if (FState == usLoadingUpdates || FState == usMovingUpdates) return false;
  return TMCustomDataSet::GetIsEmpty();
}

int TMUpdatableQuery::GetRealPosition() { return FMain && FMain->RowCount > 0 ? FMain->Position : -1; }

void TMUpdatableQuery::DoSetPosition(int APosition) {
  if (FState >= usLoaded && FState <= usUpdatesLoaded && FMain) FMain->SetPosition(APosition);
}

void TMUpdatableQuery::CloseStmt() {
  FFetchRowset.reset();
  if (FHStmt == nullptr) return;
  FLink->EnteringCall();
  try {
    // A statement without columns never gets here (442), so there is a cursor.
    SQLCloseCursor(FHStmt);
    SQLFreeHandle(SQL_HANDLE_STMT, FHStmt);
  } catch (...) {
    // Whatever the driver does, the handle is not used again.
  }
  FHStmt = nullptr;
  if (FCursorOpen) {
    FCursorOpen = false;
    try {
      ExecOnce(Cursor.Close);
    } catch (...) {
      // Outside a transaction a refusal is a cursor the server no longer
      // has. Inside one the server refuses every statement once one failed,
      // and a cursor declared before the transaction would outlive it.
      if (FLink->GetInTransaction()) FLink->CloseAfterTransaction(Cursor.Close);
    }
  }
  FLink->LeavingCall();
  FLink->LeavingQuery();
}

void TMUpdatableQuery::CloseUpdates() {
  FUpdates.reset();
  FUpdateDescriptions.reset();
  if (FMainDescriptions)
    for (auto& D : FMainDescriptions->Items) D.MatchIndex = -1;
}

void TMUpdatableQuery::DestroyInternalSets() {
  CloseStmt();
  FUpdates.reset();
  FUpdateDescriptions.reset();
  FMain.reset();
  FMainDescriptions.reset();
  FState = usClosed;
}

void TMUpdatableQuery::OpenStatement(TMXFieldDescriptions& ADescriptions) {
  CloseStmt();
  FLink->EnteringQuery();
  FLink->EnteringCall();
  try {
    FLink->SecureCursors();
    SQLHSTMT S = SQL_NULL_HSTMT;
    SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_STMT, FLink->ConnectionHandle(), &S);
    if (!Succeeded(Rc) || S == SQL_NULL_HSTMT)
      EMOdbcError::GenerateOdbcDriverErrors(414, Rc, SQL_HANDLE_DBC, FLink->ConnectionHandle());
    FHStmt = S;
    SetStmtAttr(S, SQL_ATTR_ROW_BIND_TYPE, IntAttr(SQL_BIND_BY_COLUMN), 431);
    SetStmtAttr(S, SQL_ATTR_ROW_ARRAY_SIZE, IntAttr(MXRowsetRows), 432);
    SetStmtAttr(S, SQL_ATTR_ROWS_FETCHED_PTR, &FRowsFetched, 434);
    SetStmtAttr(S, SQL_ATTR_CURSOR_TYPE, IntAttr(SQL_CURSOR_FORWARD_ONLY), 435);
    SetStmtAttr(S, SQL_ATTR_CONCURRENCY, IntAttr(SQL_CONCUR_READ_ONLY), 436);
    SetStmtAttr(S, SQL_ATTR_ROW_STATUS_PTR,
                reinterpret_cast<char*>(FRowStatus) + (FLink->ODBCOracle11FetchScrollProblem() ? 40 : 0), 438);
    FLink->ApplyQueryTimeout(S);
    std::string Sql = SQLText;
    if (!Cursor.Fetch.empty()) {
      if (Cursor.Rows <= 0 || Cursor.Rows % MXRowsetRows != 0) throw EMOdbcError(443, 0);
      ExecOnce(Cursor.Declare + SQLText);
      FCursorOpen = true;
      FCursorRows = 0;
      Sql = Cursor.Fetch;
    }
    if (FLink->OEMConversion) Sql = Cp1250ToCp852(Sql);
    Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Sql.data()), SQL_NTS);
    if (!Succeeded(Rc) && Rc != SQL_NO_DATA) EMOdbcError::GenerateOdbcDriverErrors(416, Rc, SQL_HANDLE_STMT, S);
    SQLSMALLINT Count = 0;
    Rc = SQLNumResultCols(S, &Count);
    if (!Succeeded(Rc)) EMOdbcError::GenerateOdbcDriverErrors(417, Rc, SQL_HANDLE_STMT, S);
    if (Count <= 0) throw EMOdbcError(442, 0);
    ADescriptions.Items.assign(Count, TMXFieldDescription());
    for (SQLUSMALLINT N = 1; N <= Count; ++N) {
      SQLCHAR Name[256];
      SQLSMALLINT NameLen = 0, Type = 0, Digits = 0, Nullable = 0;
      SQLULEN Size = 0;
      Rc = SQLDescribeCol(S, N, Name, sizeof Name, &NameLen, &Type, &Size, &Digits, &Nullable);
      if (!Succeeded(Rc)) EMOdbcError::GenerateOdbcDriverErrors(418, Rc, SQL_HANDLE_STMT, S);
      if (NameLen > 256) throw EMOdbcError(419, 0);
      ADescriptions[N - 1].Classify(std::string(reinterpret_cast<char*>(Name), std::min<int>(NameLen, 255)), Type,
                                    static_cast<int64_t>(std::min<SQLULEN>(Size, INT32_MAX)), Digits);
    }
    FFetchRowset = std::make_unique<TMXRowset>(&ADescriptions);
    FFetchRowset->Bind(S);
    FLink->CursorLeftOpen();
  } catch (...) {
    FLink->LeavingCall();
    if (FHStmt != nullptr)
      CloseStmt();  // releases the query hold too
    else
      FLink->LeavingQuery();
    throw;
  }
  FLink->LeavingCall();
}

void TMUpdatableQuery::DoActivate() {
  DestroyInternalSets();
  if (FLink == nullptr || !FLink->Connected()) throw EMDataError(396, std::string());
  {
    auto Sprzatanie = ScopeFail([&] { DestroyInternalSets(); });
    FMainDescriptions = std::make_unique<TMXFieldDescriptions>();
    OpenStatement(*FMainDescriptions);
    for (int C = 0; C < FMainDescriptions->Count(); ++C)
      Fields()->FindOrAddDBField((*FMainDescriptions)[C].Name, (*FMainDescriptions)[C].FieldType, C);
  }
  FState = usStatementOpen;
}

void TMUpdatableQuery::DoDeactivate() {
  try {
    DestroyInternalSets();
  } catch (...) {
    // Closing must leave the query closed; what failed to free is dropped with it.
  }
}

void TMUpdatableQuery::ExecOnce(const std::string& ASQL) {
  SQLHSTMT S = SQL_NULL_HSTMT;
  SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_STMT, FLink->ConnectionHandle(), &S);
  if (!Succeeded(Rc) || S == SQL_NULL_HSTMT)
    EMOdbcError::GenerateOdbcDriverErrors(414, Rc, SQL_HANDLE_DBC, FLink->ConnectionHandle());
  auto Sprzatanie = ScopeExit([&] { SQLFreeHandle(SQL_HANDLE_STMT, S); });
  FLink->ApplyQueryTimeout(S);
  std::string Sql = FLink->OEMConversion ? Cp1250ToCp852(ASQL) : ASQL;
  Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Sql.data()), SQL_NTS);
  if (!Succeeded(Rc) && Rc != SQL_NO_DATA) EMOdbcError::GenerateOdbcDriverErrors(416, Rc, SQL_HANDLE_STMT, S);
}

int TMUpdatableQuery::FetchBlock() {
  FRowsFetched = 0;
  SQLRETURN Rc = SQLFetchScroll(FHStmt, SQL_FETCH_NEXT, 0);
  if (Rc == SQL_NO_DATA && FCursorOpen && FCursorRows >= Cursor.Rows) {
    // A whole block: the cursor may hold more. The bound columns stay.
    SQLCloseCursor(FHStmt);
    FCursorRows = 0;
    FLink->ApplyQueryTimeout(FHStmt);
    std::string Sql = FLink->OEMConversion ? Cp1250ToCp852(Cursor.Fetch) : Cursor.Fetch;
    Rc = SQLExecDirect(FHStmt, reinterpret_cast<SQLCHAR*>(Sql.data()), SQL_NTS);
    if (!Succeeded(Rc) && Rc != SQL_NO_DATA) EMOdbcError::GenerateOdbcDriverErrors(416, Rc, SQL_HANDLE_STMT, FHStmt);
    Rc = SQLFetchScroll(FHStmt, SQL_FETCH_NEXT, 0);
  }
  if (Rc == SQL_NO_DATA) return 0;
  if (!Succeeded(Rc)) EMOdbcError::GenerateOdbcDriverErrors(421, Rc, SQL_HANDLE_STMT, FHStmt);
  int N = static_cast<int>(std::min<uint64_t>(FRowsFetched, MXRowsetRows));
  FCursorRows += N;
  FFetchRowset->ReadLongValues(FHStmt, N);
  return N;
}

void TMUpdatableQuery::LoadData(int AUserArg) {
  if (FState != usStatementOpen || FHStmt == nullptr || !FFetchRowset) throw EMOdbcError(443, 0);
  auto Sprzatanie = ScopeFail([&] {
    Close();
    ReapplyPosition();
  });
  FMain = std::make_unique<TMXResultSet>(FMainDescriptions.get());
  FState = usLoading;
  FRowCounter = 0;
  FLink->EnteringCall();
  {
    auto Sprzatanie = ScopeExit([&] { FLink->LeavingCall(); });
    for (;;) {
      int N = FetchBlock();
      if (N == 0) break;
      FMain->AppendBlock(*FFetchRowset, N);
      if (OnProgress)
        for (int I = 0; I < N; ++I) {
          FMain->SetPosition(FRowCounter);
          int Unused = -1;
          OnProgress(this, AUserArg, FRowCounter, -1, Unused);
          ++FRowCounter;
        }
      if (N < MXRowsetRows) break;
    }
  }
  CloseStmt();
  FState = usLoaded;
  ReapplyPosition();
}

void TMUpdatableQuery::OpenUpdates() {
  if ((FState != usLoaded && FState != usUpdatesOpen && FState != usUpdatesLoaded) || !FMain)
    throw EMOdbcError(443, 0);
  if (FLink == nullptr || !FLink->Connected()) throw EMDataError(396, std::string());
  FState = usLoaded;
  CloseStmt();
  CloseUpdates();
  auto Sprzatanie = ScopeFail([&] {
    FState = usLoaded;
    CloseStmt();
    CloseUpdates();
    ReapplyPosition();
  });
  FUpdateDescriptions = std::make_unique<TMXFieldDescriptions>();
  OpenStatement(*FUpdateDescriptions);
  for (int U = 0; U < FUpdateDescriptions->Count(); ++U)
    for (int M = 0; M < FMainDescriptions->Count(); ++M)
      if ((*FUpdateDescriptions)[U].Matches((*FMainDescriptions)[M])) {
        (*FUpdateDescriptions)[U].MatchIndex = M;
        if ((*FMainDescriptions)[M].MatchIndex < 0) (*FMainDescriptions)[M].MatchIndex = U;
        break;
      }
  FState = usUpdatesOpen;
  ReapplyPosition();
}

void TMUpdatableQuery::LoadUpdates(int AUserArg, bool AMergeNow) {
  if (FState != usUpdatesOpen || FHStmt == nullptr || !FFetchRowset) throw EMOdbcError(443, 0);
  auto Sprzatanie = ScopeFail([&] {
    FMergeNow = false;
    FState = usLoaded;
    CloseStmt();
    CloseUpdates();
    ReapplyPosition();
  });
  FUpdates.reset();
  if (!AMergeNow) FUpdates = std::make_unique<TMXResultSet>(FUpdateDescriptions.get());
  FMergeNow = AMergeNow;
  FState = usLoadingUpdates;
  FRowCounter = 0;
  FLink->EnteringCall();
  {
    auto Sprzatanie = ScopeExit([&] { FLink->LeavingCall(); });
    for (;;) {
      int N = FetchBlock();
      if (N == 0) break;
      if (!AMergeNow) {
        FUpdates->AppendBlock(*FFetchRowset, N);
        if (OnProgress)
          for (int I = 0; I < N; ++I) {
            FUpdates->SetPosition(FRowCounter);
            int Unused = -1;
            OnProgress(this, AUserArg, FRowCounter, -1, Unused);
            ++FRowCounter;
          }
      } else {
        for (int I = 0; I < N; ++I) {
          int MainRow = FMain->RowCount;
          if (OnProgress) OnProgress(this, AUserArg, FRowCounter, -1, MainRow);
          Merge(MainRow, AUserArg, *FFetchRowset, FRowCounter % MXRowsetRows);
          ++FRowCounter;
        }
      }
      if (N < MXRowsetRows) break;
    }
  }
  CloseStmt();
  if (AMergeNow) {
    CloseUpdates();
    FState = usLoaded;
  } else {
    FState = usUpdatesLoaded;
  }
  FMergeNow = false;
  ReapplyPosition();
}

void TMUpdatableQuery::MoveUpdates(int AUserArg) {
  if (FState != usUpdatesLoaded || !FUpdates) throw EMOdbcError(443, 0);
  auto Sprzatanie = ScopeFail([&] {
    FState = usLoaded;
    CloseStmt();
    CloseUpdates();
    ReapplyPosition();
  });
  FState = usMovingUpdates;
  const int N = FUpdates->RowCount;
  for (FRowCounter = 0; FRowCounter < N; ++FRowCounter) {
    FUpdates->SetPosition(FRowCounter);
    int MainRow = -1;
    if (OnProgress) OnProgress(this, AUserArg, FRowCounter, N, MainRow);
    FUpdates->SetPosition(FRowCounter);
    Merge(MainRow, AUserArg, *FUpdates->CurrentRowset(), FRowCounter % MXRowsetRows);
  }
  FState = usLoaded;
  CloseStmt();
  CloseUpdates();
  ReapplyPosition();
}

void TMUpdatableQuery::Merge(int AMainRow, int AUserArg, const TMXRowset& ASource, int ARow) {
  int M = AMainRow;
  if (M >= FMain->RowCount) {
    M = FMain->RowCount;
    FMain->AppendRow(ASource, ARow, *FUpdateDescriptions);
  } else if (M >= 0) {
    DoBeforeChange(M, AUserArg);
    FMain->ReplaceRow(M, ASource, ARow, *FUpdateDescriptions);
  } else {
    M = -1;
  }
  DoAfterChange(M, AUserArg);
}

void TMUpdatableQuery::FireChange(const TChangeEvent& AEvent, int AMainRow, int AUserArg) {
  if (!AEvent) return;
  FMain->SetPosition(AMainRow);
  FReadingMain = true;
  auto Sprzatanie = ScopeExit([&] { FReadingMain = false; });
  AEvent(this, AUserArg, AMainRow);
}

void TMUpdatableQuery::DoBeforeChange(int AMainRow, int AUserArg) { FireChange(OnBeforeChange, AMainRow, AUserArg); }
void TMUpdatableQuery::DoAfterChange(int AMainRow, int AUserArg) { FireChange(OnAfterChange, AMainRow, AUserArg); }

bool TMUpdatableQuery::FindAppropriateRecordAndField(int AColumn, const TMXRowset*& ARowset, int& ARow, int& ACol) {
  ARowset = nullptr;
  bool Main = FState == usLoading || FState == usLoaded || FState == usUpdatesOpen || FState == usUpdatesLoaded ||
              ((FState == usLoadingUpdates || FState == usMovingUpdates) && FReadingMain);
  if (Main) {
    if (!FMain || FMain->Position < 0) return false;
    ARowset = FMain->CurrentRowset();
    ARow = FMain->RowInRowset;
    ACol = AColumn;
  } else if (FState == usLoadingUpdates && FMergeNow) {
    if (!FFetchRowset || !FMainDescriptions || AColumn < 0 || AColumn >= FMainDescriptions->Count()) return false;
    ARowset = FFetchRowset.get();
    ARow = FRowCounter % MXRowsetRows;
    ACol = (*FMainDescriptions)[AColumn].MatchIndex;
  } else if ((FState == usLoadingUpdates || FState == usMovingUpdates) && FUpdates) {
    if (FUpdates->Position < 0 || !FMainDescriptions || AColumn < 0 || AColumn >= FMainDescriptions->Count())
      return false;
    ARowset = FUpdates->CurrentRowset();
    ARow = FUpdates->RowInRowset;
    ACol = (*FMainDescriptions)[AColumn].MatchIndex;
  } else {
    return false;
  }
  if (ARowset == nullptr || ARow < 0 || ARow >= MXRowsetRows || ACol < 0 || ACol >= ARowset->Descriptions->Count())
    return false;
  return true;
}

bool TMUpdatableQuery::IsCurrentFieldNull(int, int ADBIndex) {
  const TMXRowset* R;
  int Row, Col;
  if (!FindAppropriateRecordAndField(ADBIndex, R, Row, Col)) return true;
  return R->IsNull(Col, Row);
}

std::string TMUpdatableQuery::GetCurrentStringFieldValue(int, int ADBIndex) {
  const TMXRowset* R;
  int Row, Col;
  if (!FindAppropriateRecordAndField(ADBIndex, R, Row, Col)) return std::string();
  return R->AsString(Col, Row);
}

int32_t TMUpdatableQuery::GetCurrentIntegerFieldValue(int, int ADBIndex) {
  const TMXRowset* R;
  int Row, Col;
  if (!FindAppropriateRecordAndField(ADBIndex, R, Row, Col)) return 0;
  return R->AsInteger(Col, Row);
}

double TMUpdatableQuery::GetCurrentFloatFieldValue(int, int ADBIndex) {
  const TMXRowset* R;
  int Row, Col;
  if (!FindAppropriateRecordAndField(ADBIndex, R, Row, Col)) return 0.0;
  return R->AsFloat(Col, Row);
}

long double TMUpdatableQuery::GetCurrentExtendedFieldValue(int, int ADBIndex) {
  const TMXRowset* R;
  int Row, Col;
  if (!FindAppropriateRecordAndField(ADBIndex, R, Row, Col)) return 0.0L;
  return R->AsExtended(Col, Row);
}

TDateTime TMUpdatableQuery::GetCurrentDateTimeFieldValue(int, int ADBIndex) {
  const TMXRowset* R;
  int Row, Col;
  if (!FindAppropriateRecordAndField(ADBIndex, R, Row, Col)) return 0.0;
  return R->AsDateTime(Col, Row);
}
