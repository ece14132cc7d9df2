/*
 * Implements the database link over ODBC, with a result set that reads in blocks and a
 * synchronizer that lets threads share one link. TMOdbcLink shares one environment handle among
 * all links, counted by FEnvUsageCount, and holds one connection handle; each statement runs on a
 * handle of its own. Every driver call is wrapped in Entering/Leaving pairs that reach a
 * TMOdbcSynchronizer only after SyncInit. For a PostgreSQL session, the query time-out is written
 * to the session's statement_timeout, and psqlODBC declare/fetch cursors are committed out of the
 * driver's transaction or queued for closing after a transaction. TMOdbcResultSet fetches
 * MOdbcBlockRows rows at a time into bound column buffers, copies each block into a
 * TMOdbcRowsetCache unless the query is forward-only, and frees its statement once the data ends.
 */
#include "library/data/Qelodbc.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <algorithm>
#include <thread>

#include "library/core/Qellist.h"
#include "library/data/Mdterror.h"
#include "library/data/Modbcupd.h"
#include "library/data/Qelparam.h"
#include "library/data/Uodbccall.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

// The driver manager writes rows fetched and parameters processed as SQLULEN.
static_assert(sizeof(SQLULEN) == sizeof(uint64_t), "64-bit driver manager expected");

// Shared by every TMOdbcLink: allocated on the first connect and freed when the last connection
// using it disconnects.
void* TMOdbcLink::FHEnv = nullptr;
int32_t TMOdbcLink::FEnvUsageCount = 0;

namespace {

using OdbcCall::IntAttr;
using OdbcCall::SetStmtAttr;
using OdbcCall::Succeeded;

// psqlODBC's connection attribute SQL_ATTR_PGOPT_USE_DECLAREFETCH.
constexpr SQLINTEGER PsqlOdbcUseDeclareFetch = 65539;

[[noreturn]] void Fail(int32_t Code, SQLRETURN Rc, SQLSMALLINT Type, SQLHANDLE Handle) {
  EMOdbcError::GenerateOdbcDriverErrors(Code, Rc, Type, Handle);
}

// The kernel thread id is the key of a thread's record in the synchronizer.
uint32_t ThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

// ODBC quoting of a connect-string value: a value with ';', '{' or '}' is
// enclosed in braces, a '}' inside doubled, so it can neither end the string
// nor add keywords. (psqlODBC unquotes passwords; a user or data source name
// quoted this way is refused instead of being cut.)
std::string ConnectValue(const std::string& V) {
  // Values without these characters pass unchanged. For example, a;b becomes {a;b} and x}y becomes
  // {x}}y}.
  if (V.find_first_of(";{}") == std::string::npos) return V;
  std::string R = "{";
  for (char C : V) {
    R += C;
    if (C == '}') R += '}';
  }
  return R + "}";
}

// The first column of the first row of a query run on a handle of its own;
// the driver's refusal is raised as Code.
std::string ReadOne(int32_t Code, SQLHDBC Dbc, const std::string& ASQL) {
  // Zwolnij frees the statement on every exit, including the raise from Fail. A null or empty cell
  // (Len of zero or less) gives an empty string; the value is read into a buffer of 256 bytes.
  SQLHSTMT S = SQL_NULL_HSTMT;
  SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_STMT, Dbc, &S);
  if (!Succeeded(Rc)) Fail(Code, Rc, SQL_HANDLE_DBC, Dbc);
  auto Zwolnij = ScopeExit([&] { SQLFreeHandle(SQL_HANDLE_STMT, S); });
  std::string Text = ASQL;
  Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Text.data()), SQL_NTS);
  if (Succeeded(Rc)) Rc = SQLFetch(S);
  char Value[256] = {0};
  SQLLEN Len = 0;
  if (Succeeded(Rc)) Rc = SQLGetData(S, 1, SQL_C_CHAR, Value, sizeof Value, &Len);
  if (!Succeeded(Rc)) Fail(Code, Rc, SQL_HANDLE_STMT, S);
  return Len > 0 ? std::string(Value) : std::string();
}

}  // namespace

// -------------------------------------------------------------- synchronizer

void TMOdbcSynchronizer::Enter(TKind AKind) {
  // A thread is blocked while another thread holds a call. A query is also blocked by another
  // thread's transaction, and a transaction by another thread's transaction or query. Waiting
  // threads are served in the order of their records. Once not blocked, the thread's count for
  // AKind is raised and the method returns. Otherwise the thread is queued, the lock is dropped,
  // and the check is polled again every 50 ms.
  const uint32_t Me = ThreadId();
  for (;;) {
    {
      std::lock_guard<std::mutex> Lock(FSection);
      int Own = -1;
      for (size_t I = 0; I < FRecords.size(); ++I)
        if (FRecords[I].ThreadId == Me) Own = static_cast<int>(I);
      bool OwnWaiting = Own >= 0 && FRecords[Own].Waiting;
      bool Blocked = false;
      int Position = -1;
      for (size_t I = 0; I < FRecords.size(); ++I) {
        const TRecord& R = FRecords[I];
        if (R.ThreadId == Me) continue;
        bool Blocks = R.Held[skCall] > 0;
        if (AKind == skQuery) Blocks = Blocks || R.Held[skTransaction] > 0;
        if (AKind == skTransaction) Blocks = Blocks || R.Held[skTransaction] > 0 || R.Held[skQuery] > 0;
        // An earlier waiting record blocks this thread; any waiter blocks a thread that is not yet
        // waiting, so that a newcomer cannot overtake the queue. Position keeps the last such
        // waiter.
        if (R.Waiting && ((Own >= 0 && static_cast<int>(I) < Own) || !OwnWaiting)) {
          Blocks = true;
          Position = static_cast<int>(I);
        }
        Blocked = Blocked || Blocks;
      }
      // A thread's first entry appends its record, which puts it at the end of the queue.
      if (Own < 0) {
        FRecords.push_back(TRecord{Me, false, {0, 0, 0}});
        Own = static_cast<int>(FRecords.size()) - 1;
      } else {
        const TRecord& R = FRecords[Own];
        // The thread's own holds override the others, so nested entries on one thread cannot wait
        // on threads queued behind it. Inside a call anything may enter, inside a transaction a
        // query or a transaction may enter, and inside a query another query may enter.
        if (R.Held[skCall] > 0) Blocked = false;
        if ((AKind == skQuery || AKind == skTransaction) && R.Held[skTransaction] > 0) Blocked = false;
        if (AKind == skQuery && R.Held[skQuery] > 0) Blocked = false;
      }
      if (!Blocked) {
        FRecords[Own].Waiting = false;
        FRecords[Own].Held[AKind]++;
        return;
      }
      if (!FRecords[Own].Waiting) {
        FRecords[Own].Waiting = true;
        // Queue behind every thread that was already waiting.
        while (Position > Own && Own + 1 < static_cast<int>(FRecords.size())) {
          std::swap(FRecords[Own], FRecords[Own + 1]);
          ++Own;
        }
      }
    }
    Sleep(50);
  }
}

// The record is kept with its counts and found again by thread id on the next Enter.
void TMOdbcSynchronizer::Leave(TKind AKind) {
  std::lock_guard<std::mutex> Lock(FSection);
  const uint32_t Me = ThreadId();
  for (auto& R : FRecords)
    if (R.ThreadId == Me) {
      R.Waiting = false;
      R.Held[AKind]--;
    }
}

// ---------------------------------------------------------------------- link

TMOdbcLink::TMOdbcLink(TComponent* AOwner) : TMCustomDBLink(AOwner) {}

// Disconnects here, while DoDisconnect still resolves to this class.
TMOdbcLink::~TMOdbcLink() { BeforeDestruction(); }

// Ignored while connected, as is each setter below that tests Connected.
void TMOdbcLink::SetDataSourceName(const std::string& Value) {
  if (!Connected()) FDataSourceName = Value;
}
// Clamped to the range 1 to MOdbcBlockRows; for example, 0 becomes 1.
void TMOdbcLink::SetBulkParArrayLen(int Value) { FBulkParArrayLen = std::clamp(Value, 1, MOdbcBlockRows); }
void TMOdbcLink::SetODBC3Compatibility(bool Value) {
  if (!Connected()) FODBC3Compatibility = Value;
}
// Both time-outs are seconds clamped to 0–86400; 0 means none is set.
void TMOdbcLink::SetConnectionTimeout(int Value) { FConnectionTimeout = std::clamp(Value, 0, 86400); }
void TMOdbcLink::SetQueryTimeout(int Value) { FQueryTimeout = std::clamp(Value, 0, 86400); }
void TMOdbcLink::SetODBCOracle11FetchScrollProblem(bool Value) {
  if (!Connected()) FODBCOracle11FetchScrollProblem = Value;
}

TMCustomResultSet* TMOdbcLink::CreateResultSet(TKMQuery* Query) { return new TMOdbcResultSet(this, Query); }

TMCustomSQLUpdate* TMOdbcLink::CreateSQLUpdate(TMUpdate* Update) {
  return new TMOdbcSQLUpdate(this, Update, FBulkParArrayLen);
}

// Until this is called, every Entering/Leaving method does nothing, and the link is for one
// thread.
void TMOdbcLink::SyncInit() {
  if (!FSynchronizer) FSynchronizer = std::make_unique<TMOdbcSynchronizer>();
}
void TMOdbcLink::EnteringQuery() {
  if (FSynchronizer) FSynchronizer->Enter(TMOdbcSynchronizer::skQuery);
}
void TMOdbcLink::LeavingQuery() {
  if (FSynchronizer) FSynchronizer->Leave(TMOdbcSynchronizer::skQuery);
}
void TMOdbcLink::EnteringTransaction() {
  if (FSynchronizer) FSynchronizer->Enter(TMOdbcSynchronizer::skTransaction);
}
void TMOdbcLink::LeavingTransaction() {
  if (FSynchronizer) FSynchronizer->Leave(TMOdbcSynchronizer::skTransaction);
}
void TMOdbcLink::EnteringCall() {
  if (FSynchronizer) FSynchronizer->Enter(TMOdbcSynchronizer::skCall);
}
void TMOdbcLink::LeavingCall() {
  if (FSynchronizer) FSynchronizer->Leave(TMOdbcSynchronizer::skCall);
}

// Holds a transaction and a call for the whole connect. If anything raises, Sprzatanie
// disconnects, which releases whatever handles were allocated and the environment count, and then
// releases both holds.
void TMOdbcLink::DoConnect(const std::string& UserID, const std::string& Password) {
  EnteringTransaction();
  EnteringCall();
  {
    auto Sprzatanie = ScopeFail([&] {
      DoDisconnect();
      LeavingCall();
      LeavingTransaction();
    });
    FInTransaction = false;
    if (FHEnv == nullptr) {
      FEnvUsageCount = 0;
      SQLHENV Env = SQL_NULL_HENV;
      SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Env);
      if (!Succeeded(Rc)) {
        FHEnv = nullptr;
        throw EMOdbcError(401, Rc);
      }
      FHEnv = Env;
      Rc = SQLSetEnvAttr(Env, SQL_ATTR_ODBC_VERSION, IntAttr(FODBC3Compatibility ? SQL_OV_ODBC3 : SQL_OV_ODBC2), 0);
      if (!Succeeded(Rc)) {
        FEnvUsageCount++;  // released again by the disconnect below
        Fail(402, Rc, SQL_HANDLE_ENV, Env);
      }
    }
    FEnvUsageCount++;
    SQLHDBC Dbc = SQL_NULL_HDBC;
    SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_DBC, FHEnv, &Dbc);
    if (!Succeeded(Rc)) {
      FHDbc = nullptr;
      Fail(403, Rc, SQL_HANDLE_ENV, FHEnv);
    }
    FHDbc = Dbc;
    Rc = SQLSetConnectAttr(Dbc, SQL_ATTR_QUIET_MODE, nullptr, 0);
    if (!Succeeded(Rc)) Fail(405, Rc, SQL_HANDLE_DBC, Dbc);
    Rc = SQLSetConnectAttr(Dbc, SQL_ATTR_AUTOCOMMIT, IntAttr(SQL_AUTOCOMMIT_ON), 0);
    if (!Succeeded(Rc)) Fail(406, Rc, SQL_HANDLE_DBC, Dbc);
    if (FConnectionTimeout > 0) {
      Rc = SQLSetConnectAttr(Dbc, SQL_ATTR_CONNECTION_TIMEOUT, IntAttr(FConnectionTimeout), 0);
      if (!Succeeded(Rc)) Fail(440, Rc, SQL_HANDLE_DBC, Dbc);
    }
    // The trimmed values build the connect string, while OnGetConnectString and SQLConnect get the
    // untrimmed ones.
    std::string Dsn = Trim(FDataSourceName), Uid = Trim(UserID), Pwd = Trim(Password);
    std::string Conn;
    auto Append = [&](const char* Key, const std::string& V) {
      if (V.empty()) return;
      if (!Conn.empty()) Conn += ";";
      Conn += Key + ConnectValue(V);
    };
    Append("DSN=", Dsn);
    Append("UID=", Uid);
    Append("PWD=", Pwd);
    // The handler may rewrite Conn and choose how the driver may prompt; a null Parent gives the
    // driver no window.
    if (OnGetConnectString) {
      TMOdbcConnectOption Option = mocoNoPrompt;
      void* Parent = nullptr;
      OnGetConnectString(this, Conn, FDataSourceName, UserID, Password, Option, Parent);
      SQLUSMALLINT Completion = SQL_DRIVER_NOPROMPT;
      switch (Option) {
        case mocoCompleteRequired: Completion = SQL_DRIVER_COMPLETE_REQUIRED; break;
        case mocoComplete: Completion = SQL_DRIVER_COMPLETE; break;
        case mocoPrompt: Completion = SQL_DRIVER_PROMPT; break;
        default: Completion = SQL_DRIVER_NOPROMPT; break;
      }
      SQLCHAR Out[2048];
      SQLSMALLINT OutLen = 0;
      std::string In = Conn;
      Rc = SQLDriverConnect(Dbc, reinterpret_cast<SQLHWND>(Parent), reinterpret_cast<SQLCHAR*>(In.data()),
                            static_cast<SQLSMALLINT>(In.size()), Out, sizeof Out, &OutLen, Completion);
      // SQLDriverConnect returns SQL_NO_DATA when the user cancels its dialog; this becomes
      // EAbort, which also runs the cleanup.
      if (Rc == SQL_NO_DATA) throw EAbort("");
    } else {
      std::string D = FDataSourceName, U = UserID, P = Password;
      Rc = SQLConnect(Dbc, reinterpret_cast<SQLCHAR*>(D.data()), static_cast<SQLSMALLINT>(D.size()),
                      reinterpret_cast<SQLCHAR*>(U.data()), static_cast<SQLSMALLINT>(U.size()),
                      reinterpret_cast<SQLCHAR*>(P.data()), static_cast<SQLSMALLINT>(P.size()));
    }
    if (!Succeeded(Rc)) Fail(407, Rc, SQL_HANDLE_DBC, Dbc);
    SQLCHAR Dbms[64] = {0};
    SQLSMALLINT DbmsLen = 0;
    // True only when the driver reports the DBMS name as exactly PostgreSQL; the session's own
    // statement_timeout is then kept for SetSessionTimeout to restore.
    FSessionTimeout = Succeeded(SQLGetInfo(Dbc, SQL_DBMS_NAME, Dbms, sizeof Dbms, &DbmsLen)) &&
                      std::string(reinterpret_cast<char*>(Dbms)) == "PostgreSQL";
    // The data source's own settings may have set it; writes keep that one.
    if (FSessionTimeout) FSessionOwnTimeout = ReadOne(416, Dbc, "select current_setting('statement_timeout')");
    // 0 means the session is taken to have its own time-out in force, so the first
    // SetSessionTimeout(0) writes nothing.
    FSessionTimeoutSet = 0;
    FCursorsToClose.clear();
    // psqlODBC's own attribute: whether the data source declares a cursor
    // for every query. Asked of that driver only.
    SQLINTEGER Deklaruje = 0;
    FDeclareFetch = FSessionTimeout &&
                    Succeeded(SQLGetConnectAttr(Dbc, PsqlOdbcUseDeclareFetch, &Deklaruje, sizeof Deklaruje, nullptr)) &&
                    Deklaruje != 0;
  }
  // Released only on success; on failure, Sprzatanie has already released both holds.
  LeavingCall();
  LeavingTransaction();
}

// Every driver answer is ignored or swallowed, so the handles are dropped and the holds are
// released whatever happens.
void TMOdbcLink::DoDisconnect() {
  EnteringTransaction();
  EnteringCall();
  try {
    FCursorsToClose.clear();
    if (FHDbc != nullptr) {
      // The transaction hold taken by DoStartTransaction is still held here and is released once
      // the rollback has been sent.
      if (FInTransaction) {
        // Autocommit stays off: switched on after a refused rollback it
        // could commit. The server ends the transaction with the session.
        FInTransaction = false;
        SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_ROLLBACK);
        LeavingTransaction();
      }
      SQLDisconnect(FHDbc);
      SQLFreeHandle(SQL_HANDLE_DBC, FHDbc);
      FHDbc = nullptr;
    }
    if (FHEnv != nullptr) {
      // The environment is freed when the last connection counted on it leaves.
      if (--FEnvUsageCount <= 0) {
        SQLFreeHandle(SQL_HANDLE_ENV, FHEnv);
        FHEnv = nullptr;
        FEnvUsageCount = 0;
      }
    }
  } catch (...) {
    // Disconnecting must leave the link closed whatever the driver answers.
  }
  LeavingCall();
  LeavingTransaction();
}

void TMOdbcLink::DoStartTransaction() {
  // The transaction's time-out is set before it, in autocommit, so that a
  // rollback keeps it and the caller's first statement opens the server's
  // transaction: a "set transaction" sent after the time-out's own statement
  // would land in the driver's savepoint and lapse with it.
  EnteringTransaction();
  EnteringCall();
  // A cursor left open is committed out of the driver's transaction before autocommit goes off.
  SecureCursors();
  // When FReadTransactions is above zero, the transaction runs under the query time-out; otherwise
  // it runs without one.
  if (FSessionTimeout) SetSessionTimeout(FReadTransactions > 0 ? FQueryTimeout : 0);
  SQLRETURN Rc = SQLSetConnectAttr(FHDbc, SQL_ATTR_AUTOCOMMIT, IntAttr(SQL_AUTOCOMMIT_OFF), 0);
  if (!Succeeded(Rc)) {
    LeavingCall();
    LeavingTransaction();
    Fail(408, Rc, SQL_HANDLE_DBC, FHDbc);
  }
  // The transaction hold from EnteringTransaction is kept until EndTransaction or
  // EndTransactionFailed; only the call hold is released now.
  FInTransaction = true;
  LeavingCall();
}

// FInTransaction is cleared first, so that a raise from here on leaves the link outside a
// transaction.
void TMOdbcLink::DoCommit() {
  EnteringCall();
  FInTransaction = false;
  SQLRETURN Rc = SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_COMMIT);
  if (!Succeeded(Rc)) {
    // Read the reasons before the rollback replaces them.
    std::unique_ptr<EMOdbcDriverError> Chain(EMOdbcDriverError::CreateOdbcDriverError(1, SQL_HANDLE_DBC, FHDbc));
    // After a refused commit, a rollback is tried. FSessionTimeoutSet -1 makes the next
    // SetSessionTimeout write its value whatever was cached. If the rollback is refused too,
    // EndTransactionFailed drops the session and raises; otherwise 409 is raised with the commit's
    // reasons.
    const bool Wycofana = Succeeded(SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_ROLLBACK));
    FSessionTimeoutSet = -1;
    if (!Wycofana) EndTransactionFailed(Rc, Chain.get());
    EndTransaction();
    throw EMOdbcError(409, Rc, Chain.get());
  }
  EndTransaction();
}

void TMOdbcLink::DoRollback() {
  EnteringCall();
  FInTransaction = false;
  const SQLRETURN Rc = SQLEndTran(SQL_HANDLE_DBC, FHDbc, SQL_ROLLBACK);
  if (!Succeeded(Rc)) {
    // Read the reasons before the disconnection replaces them.
    std::unique_ptr<EMOdbcDriverError> Chain(EMOdbcDriverError::CreateOdbcDriverError(1, SQL_HANDLE_DBC, FHDbc));
    // The failure is the caller's to record.
    EndTransactionFailed(Rc, Chain.get());
  }
  EndTransaction();
}

// Restores autocommit and then releases the call and transaction holds kept since
// DoStartTransaction. Queued cursors are closed only after this, under a call hold of their own.
void TMOdbcLink::EndTransaction() {
  SQLSetConnectAttr(FHDbc, SQL_ATTR_AUTOCOMMIT, IntAttr(SQL_AUTOCOMMIT_ON), 0);
  LeavingCall();
  LeavingTransaction();
  CloseLeftCursors();
}

// Always raises 409 after the session is dropped, passing the reasons gathered before the session
// went.
void TMOdbcLink::EndTransactionFailed(int16_t ReturnCode, const std::exception* Reasons) {
  LeavingCall();
  LeavingTransaction();
  Break();
  throw EMOdbcError(409, ReturnCode, Reasons);
}

void TMOdbcLink::Break() {
  try {
    LoseSession();
  } catch (...) {
    // A query that failed to close: the handle goes all the same, so that
    // nothing more reaches the server on this session.
    DoDisconnect();
  }
}

// Runs on a statement handle of its own, with no OnQuery report and no time-out; any failure gives
// false rather than an exception.
bool TMOdbcLink::ExecOwn(const std::string& ASQL) {
  SQLHSTMT S = SQL_NULL_HSTMT;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, FHDbc, &S))) return false;
  std::string Text = ASQL;
  const bool Wykonana = Succeeded(SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Text.data()), SQL_NTS));
  SQLFreeHandle(SQL_HANDLE_STMT, S);
  return Wykonana;
}

// Skips the write when the cached value already matches. Seconds above zero are sent in
// milliseconds: 30 gives "set statement_timeout = 30000". 0 restores the session's own value as a
// quoted literal with single quotes doubled. A refusal sets the cache to -1, so the next call
// writes again.
bool TMOdbcLink::SetSessionTimeout(int Seconds) {
  if (FSessionTimeoutSet == Seconds) return true;
  std::string Own;
  for (const char C : FSessionOwnTimeout) Own += C == '\'' ? std::string("''") : std::string(1, C);
  if (ExecOwn("set statement_timeout = " + (Seconds > 0 ? std::to_string(Seconds * 1000) : "'" + Own + "'"))) {
    FSessionTimeoutSet = Seconds;
    return true;
  }
  FSessionTimeoutSet = -1;
  return false;
}

// On a PostgreSQL session, nothing is done inside a transaction; outside one, the session write is
// tried first. Only if that write is refused, or on another server, is the per-statement attribute
// set, and only when a time-out is configured.
void TMOdbcLink::ApplyQueryTimeout(void* AStatement) {
  // Inside a transaction the session keeps what the transaction started with.
  if (FSessionTimeout && (FInTransaction || SetSessionTimeout(FQueryTimeout))) return;
  // Another server takes it per statement. A session that refused it (an
  // aborted transaction) is tried again next time; this statement takes it
  // as the driver gives it.
  if (FQueryTimeout > 0) SetStmtAttr(AStatement, SQL_ATTR_QUERY_TIMEOUT, IntAttr(FQueryTimeout), 441);
}

// ExecSQL runs under this, so its statements have no time-out on a PostgreSQL session outside a
// transaction.
void TMOdbcLink::LiftQueryTimeout() {
  // A session that refuses it (an aborted transaction) refuses the write too.
  if (FSessionTimeout && !FInTransaction) SetSessionTimeout(0);
}

// The statement is only queued; CloseLeftCursors runs it after the transaction ends.
void TMOdbcLink::CloseAfterTransaction(const std::string& ACloseSQL) { FCursorsToClose.push_back(ACloseSQL); }

void TMOdbcLink::CloseLeftCursors() {
  if (FCursorsToClose.empty() || FHDbc == nullptr) return;
  // Taken out of the member first, so the member is left empty for any cursor queued while these
  // run.
  const std::vector<std::string> Kursory = std::move(FCursorsToClose);
  FCursorsToClose.clear();
  EnteringCall();
  // A refusal is a cursor the transaction took along: declared inside it,
  // it ended with it.
  for (const std::string& Zamkniecie : Kursory) ExecOwn(Zamkniecie);
  LeavingCall();
}

// Applies only when FSmallReads is above zero and declare/fetch is on. It switches declare/fetch
// off for the next statement, so that its whole result is read at once. True means it was switched
// off and the caller must call ResumeCursors.
bool TMOdbcLink::ReadWhole() {
  if (FSmallReads <= 0 || !FDeclareFetch) return false;
  return Succeeded(SQLSetConnectAttr(FHDbc, PsqlOdbcUseDeclareFetch, IntAttr(0), SQL_IS_INTEGER));
}

void TMOdbcLink::ResumeCursors() {
  // Should the driver refuse, later queries are read whole: slower for a
  // large one, never wrong.
  SQLSetConnectAttr(FHDbc, PsqlOdbcUseDeclareFetch, IntAttr(1), SQL_IS_INTEGER);
}

void TMOdbcLink::CursorLeftOpen() {
  // Only a cursor opened outside a transaction is marked; SecureCursors acts on the next
  // statement.
  if (!FInTransaction) FCursorToSecure = true;
}

void TMOdbcLink::SecureCursors() {
  if (!FCursorToSecure) return;
  // The flag is cleared before the checks, so a mark made inside a transaction or without a
  // connection is dropped.
  FCursorToSecure = false;
  if (FInTransaction || FHDbc == nullptr) return;
  // Switching autocommit off and on commits the driver's transaction; the
  // cursor, declared to be held, then lives on the server by itself. Done
  // only when another statement comes, as the server then keeps the rest of
  // the result for the cursor.
  SQLSetConnectAttr(FHDbc, SQL_ATTR_AUTOCOMMIT, IntAttr(SQL_AUTOCOMMIT_OFF), 0);
  SQLSetConnectAttr(FHDbc, SQL_ATTR_AUTOCOMMIT, IntAttr(SQL_AUTOCOMMIT_ON), 0);
}

// Reads diagnostic records numbered from 1 until none is left, adding each as "[state/native]
// text" when a list is given.
void TMOdbcLink::DoRecordDriverInfo(void* AStatement, TStringList* AList) {
  EnteringCall();
  TOdbcDiagRecord R;
  for (int N = 1; ReadOdbcDiagRecord(SQL_HANDLE_STMT, AStatement, N, R); ++N)
    if (AList) AList->Add("[" + R.State + "/" + std::to_string(R.Native) + "] " + R.Text);
  LeavingCall();
}

// Holds a transaction and a call for the whole statement; on any raise, Sprzatanie frees the
// handle and both holds.
void TMOdbcLink::DoExecSQL(const std::string& Text, TMParams* Params) {
  EnteringTransaction();
  EnteringCall();
  SQLHSTMT S = SQL_NULL_HSTMT;
  {
    auto Sprzatanie = ScopeFail([&] {
      if (S != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, S);
      LeavingCall();
      LeavingTransaction();
    });
    SecureCursors();
    LiftQueryTimeout();
    SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_STMT, FHDbc, &S);
    if (!Succeeded(Rc)) {
      S = SQL_NULL_HSTMT;
      Fail(410, Rc, SQL_HANDLE_DBC, FHDbc);
    }
    std::string Sql = Text;
    TKMQuery* Owner = nullptr;
    if (Params != nullptr) {
      Owner = Params->GetOwnerQuery();
      TQelListOfIntegers Markers(16);
      // AdjustToQueryText puts the parameters into the text; any marker it reports back would need
      // binding, which this path does not do, so 411 is raised.
      Sql = Params->AdjustToQueryText(Text, &Markers, false);
      if (Markers.GetCount() > 0) throw EMOdbcError(411, 0);
    }
    // With OEMConversion on, the text is converted from CP1250 to CP852 before it is sent; read
    // strings are converted back.
    if (OEMConversion) Sql = Cp1250ToCp852(Sql);
    bool Record = Owner != nullptr && Owner->RecordDriverInfo;
    bool Counted = false;
    Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Sql.data()), SQL_NTS);
    // Walks every result of the batch through SQLMoreResults until SQL_NO_DATA, raising 412 on any
    // failing one. Each result with a positive row count is recorded; if none had one, a single "0
    // row(s) affected" line is added.
    for (;;) {
      if (!Succeeded(Rc) && Rc != SQL_NO_DATA) Fail(412, Rc, SQL_HANDLE_STMT, S);
      if (Record) {
        if (Rc == SQL_SUCCESS_WITH_INFO) DoRecordDriverInfo(S, Owner->GetDriverInfo());
        SQLLEN Count = 0;
        SQLRowCount(S, &Count);
        if (Count > 0) {
          Owner->GetDriverInfo()->Add(std::to_string(Count) + " row(s) affected");
          Counted = true;
        }
      }
      if (Rc == SQL_NO_DATA) break;
      Rc = SQLMoreResults(S);
    }
    if (Record && !Counted) Owner->GetDriverInfo()->Add("0 row(s) affected");
  }
  SQLFreeHandle(SQL_HANDLE_STMT, S);
  LeavingCall();
  LeavingTransaction();
}

// ---------------------------------------------------------------- row cache

TMOdbcRowsetCache::TMOdbcRowsetCache(const std::vector<std::unique_ptr<TMOdbcFieldData>>& AColumns, int ARows)
    : Columns(AColumns), ColumnCount(static_cast<int>(AColumns.size())), Copies(AColumns.size()) {
  // Copies the first ARows rows of each column's bound buffer. One entry is built for every slot
  // of a block, each pointing back to this cache and its row; these are what GetExternalIndexData
  // hands out.
  for (int C = 0; C < ColumnCount; ++C) AColumns[C]->CopyTo(Copies[C], ARows);
  for (int R = 0; R < MOdbcBlockRows; ++R) Entries[R] = TMOdbcRowEntry{this, R};
}

// --------------------------------------------------------------- result set

TMOdbcResultSet::TMOdbcResultSet(TMOdbcLink* ALink, TKMQuery* AQuery) : TMCustomResultSet(ALink, AQuery) {}

// A statement still open means the query hold taken in DoOpen is still held, and it is released
// here.
TMOdbcResultSet::~TMOdbcResultSet() {
  FCaches.clear();
  if (FHStmt != nullptr) {
    OdbcLink()->EnteringCall();
    try {
      FreeStatement();
    } catch (...) {
      // A destructor must not raise: the object goes either way.
    }
    OdbcLink()->LeavingCall();
    OdbcLink()->LeavingQuery();
  }
}


void TMOdbcResultSet::FreeStatement() {
  if (FHStmt == nullptr) return;
  // A cursor exists only when the statement produced columns.
  if (FColumnCount > 0) SQLCloseCursor(FHStmt);
  SQLFreeHandle(SQL_HANDLE_STMT, FHStmt);
  FHStmt = nullptr;
}

void TMOdbcResultSet::RecordInfo(int16_t Rc) {
  if (Rc == SQL_SUCCESS_WITH_INFO && Query != nullptr && Query->RecordDriverInfo)
    OdbcLink()->DoRecordDriverInfo(FHStmt, Query->GetDriverInfo());
}

TMOdbcFieldData& TMOdbcResultSet::Column(int C) { return *FColumns.at(static_cast<size_t>(C)); }

std::string TMOdbcResultSet::GetFieldName(int Column) { return FColumns.at(Column)->Name; }
TMFieldType TMOdbcResultSet::GetFieldType(int Column) { return FColumns.at(Column)->FieldType; }
int TMOdbcResultSet::GetFieldSize(int Column) { return FColumns.at(Column)->ColumnSize; }

// -1 means no rows at all. Otherwise the position is FCurrentRowset * MOdbcBlockRows +
// FCurrentRow; for example, rowset 2, row 5 gives 2 * MOdbcBlockRows + 5.
int TMOdbcResultSet::GetPosition() {
  if (FEndOfData && FRowsetsFetched == 0) return -1;
  return FCurrentRowset * MOdbcBlockRows + FCurrentRow;
}

void TMOdbcResultSet::AfterFetch(int Rows) {
  // Rows beyond the query's MaxRows are not delivered, whatever the driver does
  // with the statement's limit.
  if (FMaxRows > 0 && FTotalRows + Rows >= FMaxRows) {
    // Example: FMaxRows 250, FTotalRows 200 and a block of 100 rows keeps 50. A block already past
    // the limit keeps 0.
    Rows = static_cast<int>(std::max<int64_t>(0, FMaxRows - FTotalRows));
  }
  // Long values are read from the driver for the rows kept. In scrollable mode the block is then
  // copied into a cache, so that later fetches can reuse the bound buffers.
  for (int C = 0; C < FColumnCount; ++C) FColumns[C]->ReadLongValues(FHStmt, C + 1, Rows);
  FTotalRows += Rows;
  if (Rows > 0 && !ForwardOnly()) FCaches.push_back(std::make_unique<TMOdbcRowsetCache>(FColumns, Rows));
  FRowsInLastRowset = Rows;
}

// Resets all the positioning state before anything can raise. The query hold stays taken for as
// long as FHStmt is set. Sprzatanie always releases the call, but releases the query only if the
// statement has already been freed; otherwise DoSetPosition or the destructor releases it when
// they free the statement.
void TMOdbcResultSet::DoOpen(const std::string& Text, TMParams* Params) {
  if (Query != nullptr) Query->ClearDriverInfo();
  FCurrentRowset = 0;
  FCurrentRow = -1;
  FEndOfData = true;
  FRowsetsFetched = 0;
  FRowsInLastRowset = 0;
  FColumns.clear();
  FColumnCount = 0;
  FMaxRows = Query != nullptr ? Query->MaxRows() : 0;
  FForwardOnly = Query != nullptr && Query->ForwardOnly();
  TMOdbcLink* L = OdbcLink();
  L->EnteringQuery();
  L->EnteringCall();
  auto Sprzatanie = ScopeExit([&] {
    L->LeavingCall();
    if (FHStmt == nullptr) L->LeavingQuery();
  });
  L->SecureCursors();
  SQLHSTMT S = SQL_NULL_HSTMT;
  SQLRETURN Rc = SQLAllocHandle(SQL_HANDLE_STMT, L->ConnectionHandle(), &S);
  if (!Succeeded(Rc)) Fail(414, Rc, SQL_HANDLE_DBC, L->ConnectionHandle());
  FHStmt = S;
  // Columns are bound column-wise for MOdbcBlockRows rows per fetch, and the driver writes each
  // fetch's row count into FRowsFetched.
  SetStmtAttr(S, SQL_ATTR_ROW_BIND_TYPE, IntAttr(SQL_BIND_BY_COLUMN), 431);
  SetStmtAttr(S, SQL_ATTR_ROW_ARRAY_SIZE, IntAttr(MOdbcBlockRows), 432);
  SetStmtAttr(S, SQL_ATTR_ROWS_FETCHED_PTR, &FRowsFetched, 434);
  SetStmtAttr(S, SQL_ATTR_CURSOR_TYPE, IntAttr(SQL_CURSOR_FORWARD_ONLY), 435);
  SetStmtAttr(S, SQL_ATTR_CONCURRENCY, IntAttr(SQL_CONCUR_READ_ONLY), 436);
  if (FMaxRows > 0) SetStmtAttr(S, SQL_ATTR_MAX_ROWS, IntAttr(FMaxRows), 437);
  SetStmtAttr(S, SQL_ATTR_ROW_STATUS_PTR,
              reinterpret_cast<char*>(FRowStatus) + (L->ODBCOracle11FetchScrollProblem() ? 40 : 0), 438);
  L->ApplyQueryTimeout(S);
  std::string Sql = Text;
  if (Params != nullptr) {
    TQelListOfIntegers Markers(16);
    Sql = Params->AdjustToQueryText(Text, &Markers, false);
    if (Markers.GetCount() > 0) throw EMOdbcError(415, 0);
  }
  if (L->OEMConversion) Sql = Cp1250ToCp852(Sql);
  {
    // Wznow restores declare/fetch right after execution, even if it raises, so only this
    // statement is read whole.
    const bool Whole = L->ReadWhole();
    auto Wznow = ScopeExit([&] {
      if (Whole) L->ResumeCursors();
    });
    Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Sql.data()), SQL_NTS);
  }
  if (!Succeeded(Rc) && Rc != SQL_NO_DATA) Fail(416, Rc, SQL_HANDLE_STMT, S);
  SQLSMALLINT Count = 0;
  // Skips leading results with no columns, such as row counts from earlier statements of a batch,
  // until one with columns appears or none is left.
  for (;;) {
    RecordInfo(Rc);
    SQLRETURN Rn = SQLNumResultCols(S, &Count);
    if (!Succeeded(Rn)) Fail(417, Rn, SQL_HANDLE_STMT, S);
    if (Count < 0) Count = 0;
    if (Count > 0 || Rc == SQL_NO_DATA) break;
    Rc = SQLMoreResults(S);
    if (!Succeeded(Rc) && Rc != SQL_NO_DATA) Fail(444, Rc, SQL_HANDLE_STMT, S);
    if (Rc == SQL_NO_DATA) break;
  }
  // Names are cut to 255 characters and sizes capped at INT32_MAX; a reported name longer than 256
  // raises 419.
  for (SQLUSMALLINT N = 1; N <= Count; ++N) {
    SQLCHAR Name[256];
    SQLSMALLINT NameLen = 0, Type = 0, Digits = 0, Nullable = 0;
    SQLULEN Size = 0;
    SQLRETURN Rd = SQLDescribeCol(S, N, Name, sizeof Name, &NameLen, &Type, &Size, &Digits, &Nullable);
    if (!Succeeded(Rd)) Fail(418, Rd, SQL_HANDLE_STMT, S);
    if (NameLen > 256) throw EMOdbcError(419, 0);
    auto Col = std::make_unique<TMOdbcFieldData>(
        std::string(reinterpret_cast<char*>(Name), std::min<int>(NameLen, 255)), Type,
        static_cast<int64_t>(std::min<SQLULEN>(Size, INT32_MAX)), Digits);
    Col->BindCol(S, N);
    FColumns.push_back(std::move(Col));
    FColumnCount = static_cast<int32_t>(FColumns.size());
  }
  FColumnCount = Count;
  SQLRETURN Rf = SQL_NO_DATA;
  FRowsFetched = 0;
  if (Count > 0) {
    // The first block is fetched during the open, so the first row is readable at once.
    Rf = SQLFetchScroll(S, SQL_FETCH_NEXT, 0);
    if (!Succeeded(Rf) && Rf != SQL_NO_DATA) {
      FEndOfData = true;
      FRowsetsFetched = 0;
      FCurrentRowset = 0;
      FCurrentRow = 0;
      Fail(421, Rf, SQL_HANDLE_STMT, S);
    }
    RecordInfo(Rf);
  }
  if (Rf != SQL_NO_DATA && FRowsFetched > 0) {
    int Rows = static_cast<int>(std::min<uint64_t>(FRowsFetched, MOdbcBlockRows));
    AfterFetch(Rows);
    FRowsetsFetched = 1;
    FCurrentRowset = 0;
    FCurrentRow = 0;
    // A short block means the driver has no more rows; reaching MaxRows also ends the data.
    FEndOfData = FRowsInLastRowset < MOdbcBlockRows || (FMaxRows > 0 && FTotalRows >= FMaxRows);
    if (FRowsInLastRowset == 0) {
      FRowsetsFetched = 0;
      FEndOfData = true;
    }
  } else {
    FEndOfData = true;
    FRowsetsFetched = 0;
    FCurrentRowset = 0;
    FCurrentRow = 0;
  }
  // Once all rows are read, the statement is freed at once; otherwise the link is told that a
  // cursor stays open, so that the next statement secures it.
  if (FEndOfData) {
    FreeStatement();
  } else {
    L->CursorLeftOpen();
  }
}

// Does nothing when there are no rows. Taking B as MOdbcBlockRows and R rowsets fetched, a row
// before the last rowset is addressed from the caches: with R 3, row B+4 gives rowset 1, row 4. A
// row in the last rowset, or any row once the data has ended, is clamped into the last rowset.
// Only a row beyond that, with data left, fetches blocks forward until the block holding it
// arrives or the data ends.
void TMOdbcResultSet::DoSetPosition(int Row) {
  if (FEndOfData && FRowsetsFetched == 0) return;
  // A negative row is treated as row 0.
  int P = std::max(Row, 0);
  const int R = FRowsetsFetched;
  if (P < (R - 1) * MOdbcBlockRows) {
    FCurrentRowset = P / MOdbcBlockRows;
    FCurrentRow = P % MOdbcBlockRows;
    return;
  }
  if (FEndOfData || FHStmt == nullptr || P < R * MOdbcBlockRows) {
    FCurrentRowset = R - 1;
    FCurrentRow = std::clamp(P - (R - 1) * MOdbcBlockRows, 0, std::max(FRowsInLastRowset - 1, 0));
    return;
  }
  TMOdbcLink* L = OdbcLink();
  L->EnteringCall();
  auto Sprzatanie = ScopeExit([&] {
    L->LeavingCall();
    if (FHStmt == nullptr) L->LeavingQuery();
  });
  for (;;) {
    FRowsFetched = 0;
    SQLRETURN Rc = SQLFetchScroll(FHStmt, SQL_FETCH_NEXT, 0);
    if (Succeeded(Rc) && FRowsFetched > 0) {
      RecordInfo(Rc);
      int Rows = static_cast<int>(std::min<uint64_t>(FRowsFetched, MOdbcBlockRows));
      AfterFetch(Rows);
      if (FRowsInLastRowset == 0) {
        FEndOfData = true;
        break;
      }
      FRowsetsFetched++;
      if (FRowsInLastRowset < MOdbcBlockRows || (FMaxRows > 0 && FTotalRows >= FMaxRows)) {
        FEndOfData = true;
        break;
      }
      if (P < FRowsetsFetched * MOdbcBlockRows) break;
    } else if (Succeeded(Rc) || Rc == SQL_NO_DATA) {
      FEndOfData = true;
      break;
    } else {
      Fail(424, Rc, SQL_HANDLE_STMT, FHStmt);
    }
  }
  // A final fetch cut to zero rows by MaxRows leaves FRowsInLastRowset at 0, while the block
  // before it, already counted, was full. The count is restored so that clamping stays inside that
  // block.
  if (FRowsInLastRowset == 0 && FRowsetsFetched > 0) FRowsInLastRowset = MOdbcBlockRows;
  FCurrentRowset = FRowsetsFetched - 1;
  FCurrentRow = std::clamp(P - FCurrentRowset * MOdbcBlockRows, 0, std::max(FRowsInLastRowset - 1, 0));
  if (FEndOfData) FreeStatement();
}

// Reads forward one block at a time through SetPositionCommonCode, so each fetch is reported, and
// then returns to the saved position. An empty result saves -1, which DoSetPosition ignores.
int TMOdbcResultSet::GetCount() {
  int Saved = GetPosition();
  while (!FEndOfData) SetPositionCommonCode(GetPosition() + MOdbcBlockRows);
  SetPositionCommonCode(Saved);
  if (FRowsetsFetched == 0) return 0;
  return (FRowsetsFetched - 1) * MOdbcBlockRows + FRowsInLastRowset;
}

void TMOdbcResultSet::CheckReadable() {
  // A forward-only query keeps only the last fetched block, in the bound buffers, so reading an
  // earlier rowset raises 426.
  if (ForwardOnly() && FCurrentRowset < FRowsetsFetched - 1) throw EMOdbcError(426, 0);
}

const TMOdbcColumnCopy& TMOdbcResultSet::CachedCell(int C, int& Row) {
  // An ExternalIndex set by the caller, from GetExternalIndexData, takes precedence over the
  // current position, so that a row of any cached block can be read without moving.
  if (ExternalIndex != nullptr) {
    auto* E = static_cast<TMOdbcRowEntry*>(ExternalIndex);
    Row = E->Row;
    return E->Cache->Copies.at(C);
  }
  Row = FCurrentRow;
  return FCaches.at(FCurrentRowset)->Copies.at(C);
}

bool TMOdbcResultSet::IsFieldNull(int C) {
  CheckReadable();
  // A forward-only query reads straight from the bound buffers at the current row.
  if (ForwardOnly()) return Column(C).IsNull(FCurrentRow);
  int Row;
  const auto& Copy = CachedCell(C, Row);
  return Column(C).IsNull(Copy, Row);
}

// The getter receives (column, row) in forward-only mode and (column, copy, row) otherwise; the
// variadic lambdas below forward either form.
template <class T, class TGet>
bool TMOdbcResultSet::ReadCell(int C, T& Value, TGet Get) {
  CheckReadable();
  const TMOdbcFieldData& Col = Column(C);
  if (ForwardOnly()) {
    if (Col.IsNull(FCurrentRow)) return false;
    Value = Get(Col, FCurrentRow);
    return true;
  }
  int Row;
  const auto& Copy = CachedCell(C, Row);
  if (Col.IsNull(Copy, Row)) return false;
  Value = Get(Col, Copy, Row);
  return true;
}

bool TMOdbcResultSet::ReadString(int C, std::string& Value) {
  if (!ReadCell(C, Value, [](const TMOdbcFieldData& D, const auto&... At) { return D.AsString(At...); }))
    return false;
  if (OdbcLink()->OEMConversion) Value = Cp852ToCp1250(Value);
  return true;
}

bool TMOdbcResultSet::ReadInteger(int C, int32_t& Value) {
  return ReadCell(C, Value, [](const TMOdbcFieldData& D, const auto&... At) { return D.AsInteger(At...); });
}

bool TMOdbcResultSet::ReadFloat(int C, double& Value) {
  return ReadCell(C, Value, [](const TMOdbcFieldData& D, const auto&... At) { return D.AsFloat(At...); });
}

bool TMOdbcResultSet::ReadExtended(int C, long double& Value) {
  return ReadCell(C, Value, [](const TMOdbcFieldData& D, const auto&... At) { return D.AsExtended(At...); });
}

bool TMOdbcResultSet::ReadDateTime(int C, TDateTime& Value) {
  return ReadCell(C, Value, [](const TMOdbcFieldData& D, const auto&... At) { return D.AsDateTime(At...); });
}

// A null cell reads as the empty value of its type.
std::string TMOdbcResultSet::GetStringFieldValue(int C) {
  std::string V;
  ReadString(C, V);
  return V;
}

int32_t TMOdbcResultSet::GetIntegerFieldValue(int C) {
  int32_t V = 0;
  ReadInteger(C, V);
  return V;
}

double TMOdbcResultSet::GetFloatFieldValue(int C) {
  double V = 0.0;
  ReadFloat(C, V);
  return V;
}

long double TMOdbcResultSet::GetExtendedFieldValue(int C) {
  long double V = 0.0L;
  ReadExtended(C, V);
  return V;
}

TDateTime TMOdbcResultSet::GetDateTimeFieldValue(int C) {
  TDateTime V = 0.0;
  ReadDateTime(C, V);
  return V;
}

// Only scrollable queries keep the caches that the entries point into.
bool TMOdbcResultSet::ExternalIndexSupport() { return !ForwardOnly(); }

// Gives the address of the current row's entry. It stays valid while this result set keeps its
// caches, because each cache is held by unique_ptr and growing FCaches does not move it. Null for
// a forward-only query or when there is no current row.
void* TMOdbcResultSet::GetExternalIndexData() {
  if (ForwardOnly() || FCurrentRowset < 0 || FCurrentRowset >= static_cast<int>(FCaches.size()) ||
      FCurrentRow < 0)
    return nullptr;
  return &FCaches[FCurrentRowset]->Entries[FCurrentRow];
}
