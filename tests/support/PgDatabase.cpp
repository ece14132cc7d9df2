/*
 * Gives tests direct ODBC access to PostgreSQL. OdbcConnection owns an environment and a
 * connection handle, and each Exec or Query call opens a short-lived Statement on that connection;
 * Scalar takes the first cell of Query. OpenTransaction turns autocommit off on a connection of
 * its own, so its statements form one transaction until Commit, and it records server clock stamps
 * as they run. PgDatabase keeps an admin connection to the postgres database, clones a template
 * under a per-process name, and drops the clone when destroyed. Errors surface as
 * std::runtime_error carrying the driver's diagnostic records.
 */
#include "tests/support/PgDatabase.h"

#include "tests/support/TestEnv.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace hlvtest {

namespace {

// SQL_NO_DATA counts as success, so a statement that touches no rows does not throw. Any other
// failure throws with the handle's records, prefixed by the statement text or call name.
void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const std::string &what) {
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  throw std::runtime_error(what + ": " + OdbcDiagnostics(type, handle));
}

// The destructor frees the handle on every exit, including when Check throws partway through Exec
// or Query.
class Statement {
public:
  explicit Statement(SQLHDBC dbc) {
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc, "SQLAllocHandle");
  }
  ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

}  // namespace

// Reads records 1, 2, … until SQLGetDiagRec stops succeeding. state holds the five-character
// SQLSTATE plus its terminator, and longer message text is truncated to fit text.
std::string OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string out;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, i, state, &native, text, sizeof text, &len)))
      break;
    if (!out.empty()) out += "\n";
    out += std::string(reinterpret_cast<char *>(state)) + " " + reinterpret_cast<char *>(text);
  }
  return out.empty() ? "no diagnostic record" : out;
}

OdbcConnection::OdbcConnection(const std::string &connectString) {
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
  SQLRETURN rc = SQLDriverConnect(dbc_, nullptr,
                                  reinterpret_cast<SQLCHAR *>(const_cast<char *>(connectString.c_str())),
                                  SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  // A constructor that throws gets no destructor call, so the handles are freed here. The
  // diagnostics are read first because they live on dbc_.
  if (!SQL_SUCCEEDED(rc)) {
    std::string diag = OdbcDiagnostics(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    throw std::runtime_error("cannot connect (" + connectString + "): " + diag);
  }
}

OdbcConnection::~OdbcConnection() {
  SQLDisconnect(dbc_);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

void OdbcConnection::Exec(const std::string &sql) {
  Statement st(dbc_);
  Check(SQLExecDirect(st.stmt_, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.c_str())), SQL_NTS),
        SQL_HANDLE_STMT, st.stmt_, sql);
}

std::vector<std::vector<std::string>> OdbcConnection::Query(const std::string &sql) {
  Statement st(dbc_);
  Check(SQLExecDirect(st.stmt_, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.c_str())), SQL_NTS),
        SQL_HANDLE_STMT, st.stmt_, sql);
  SQLSMALLINT columns = 0;
  SQLNumResultCols(st.stmt_, &columns);
  std::vector<std::vector<std::string>> rows;
  while (true) {
    SQLRETURN rc = SQLFetch(st.stmt_);
    if (rc == SQL_NO_DATA) break;
    Check(rc, SQL_HANDLE_STMT, st.stmt_, "SQLFetch");
    std::vector<std::string> row;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
      std::string value;
      char buf[4096];
      SQLLEN ind = 0;
      // SQL_SUCCESS_WITH_INFO means the value was truncated: buf then holds 4095 bytes plus a
      // terminator, and the loop reads on. The last piece appends ind bytes. For example, a
      // 5000-byte value arrives as 4095 bytes and then 905. A null stops at SQL_NULL_DATA and
      // leaves "".
      while (true) {
        rc = SQLGetData(st.stmt_, c, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA || ind == SQL_NULL_DATA) break;
        Check(rc, SQL_HANDLE_STMT, st.stmt_, "SQLGetData");
        if (rc == SQL_SUCCESS_WITH_INFO) {
          value.append(buf, sizeof buf - 1);
        } else {
          value.append(buf, static_cast<size_t>(ind));
          break;
        }
      }
      row.push_back(value);
    }
    rows.push_back(row);
  }
  return rows;
}

std::string OdbcConnection::Scalar(const std::string &sql) {
  auto rows = Query(sql);
  // An empty result throws, while a null cell returns "", so a missing row is not mistaken for a
  // null.
  if (rows.empty() || rows[0].empty()) throw std::runtime_error("no value from: " + sql);
  return rows[0][0];
}

OpenTransaction::OpenTransaction(const std::string &connectString, const std::string &sql) : conn_(connectString) {
  // Autocommit must be off before the first statement, or that statement would commit on its own.
  // start_ uses localtimestamp, PostgreSQL's transaction start time, and is taken after sql has
  // run.
  Check(SQLSetConnectAttr(conn_.Handle(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
        SQL_HANDLE_DBC, conn_.Handle(), "SQL_AUTOCOMMIT_OFF");
  Exec(sql);
  start_ = conn_.Scalar("select to_char(localtimestamp(3), 'YYYY-MM-DD HH24:MI:SS.MS')");
}

void OpenTransaction::Exec(const std::string &sql) {
  conn_.Exec(sql);
  // clock_timestamp is the wall clock at the moment of the call, not the transaction start, so
  // written_ moves forward with each statement.
  written_ = conn_.Scalar("select to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US')");
}

std::string OpenTransaction::Scalar(const std::string &sql) {
  std::string value = conn_.Scalar(sql);
  written_ = conn_.Scalar("select to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US')");
  return value;
}

OpenTransaction::~OpenTransaction() {
  // Rolls back only when Commit never ran; conn_ then disconnects in its own destructor.
  if (open_) SQLEndTran(SQL_HANDLE_DBC, conn_.Handle(), SQL_ROLLBACK);
}

void OpenTransaction::Commit() {
  Check(SQLEndTran(SQL_HANDLE_DBC, conn_.Handle(), SQL_COMMIT), SQL_HANDLE_DBC, conn_.Handle(), "commit");
  open_ = false;
}

void OpenTransaction::WaitForALaterSecond(OdbcConnection &observer) const {
  // Polls the observer's session every 20 ms. If written_ is 12:00:05.900000, the loop returns
  // once the server's time truncated to the second reaches 12:00:06.
  const std::string later = "select case when date_trunc('second', localtimestamp) > timestamp '" + written_ +
                            "' then 1 else 0 end";
  while (observer.Scalar(later) != "1") std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

PgDatabase::PgDatabase(const std::string &templateName, const std::function<void()> &makeTemplate) {
  dsn_ = RequireEnv("HLV_TEST_DSN", "PostgreSQL");
  user_ = RequireEnv("HLV_TEST_PGUSER", "PostgreSQL");
  admin_ = std::make_unique<OdbcConnection>("DSN=" + dsn_ + ";Database=postgres;UID=" + user_);
  // makeTemplate runs only when no database of that name exists yet.
  if (makeTemplate &&
      admin_->Scalar("select count(*) from pg_database where datname = '" + templateName + "'") == "0")
    makeTemplate();
  // A program that crashed left its databases, and a later one can have its
  // process number: a name taken is passed over, never dropped, since the
  // database may be another's.
  static std::atomic<int> counter{0};
  for (;;) {
    // With pid 4321, the first name is hlvt_4321_0. The static atomic counter is shared by every
    // PgDatabase in the process.
    name_ = "hlvt_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    try {
      // A plain file copy of the small template costs less than writing it
      // all to the server's log, which the default strategy does.
      admin_->Exec("create database " + name_ + " template " + templateName + " strategy file_copy");
      return;
    } catch (const std::runtime_error &e) {
      // 42P04 is PostgreSQL's duplicate_database, and it moves on to the next number. Any other
      // error is rethrown.
      if (std::string(e.what()).find("42P04") == std::string::npos) throw;
    }
  }
}

PgDatabase::~PgDatabase() {
  try {
    // "with (force)" ends sessions still connected to the database so that the drop can proceed.
    // Errors are swallowed because a destructor must not throw.
    admin_->Exec("drop database if exists " + name_ + " with (force)");
  } catch (...) {
    // The cluster is thrown away after the run; a database left behind does no harm.
  }
}

std::string PgDatabase::ConnectString() const {
  return "DSN=" + dsn_ + ";Database=" + name_ + ";UID=" + user_;
}

}  // namespace hlvtest
