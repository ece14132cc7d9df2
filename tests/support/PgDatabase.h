#pragma once
// A fresh back-office database for one test fixture, created from the
// template that holds db/postgresql/schema.sql and dropped afterwards.
#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hlvtest {

// A plain ODBC connection for preparing and checking data behind the back of
// the code under test.
class OdbcConnection {
public:
  explicit OdbcConnection(const std::string &connectString);
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection &) = delete;
  OdbcConnection &operator=(const OdbcConnection &) = delete;

  void Exec(const std::string &sql);
  // Rows of the first result, each column as text ("" for null).
  std::vector<std::vector<std::string>> Query(const std::string &sql);
  // The first column of the first row.
  std::string Scalar(const std::string &sql);
  SQLHDBC Handle() const { return dbc_; }

private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// Another session's transaction, begun by the statements given and held open
// until Commit (rolled back if it never comes), as a save in flight.
class OpenTransaction {
public:
  OpenTransaction(const std::string &connectString, const std::string &sql);
  ~OpenTransaction();
  OpenTransaction(const OpenTransaction &) = delete;
  OpenTransaction &operator=(const OpenTransaction &) = delete;

  void Commit();
  // Further statements of the same transaction.
  void Exec(const std::string &sql);
  // The same, giving the first column of the first row.
  std::string Scalar(const std::string &sql);
  // Its start on the server's clock: "yyyy-mm-dd hh:mm:ss.mmm".
  const std::string &Start() const { return start_; }
  // Returns once the server's clock is in a later second than every stamp
  // its statements took (getdate() takes the clock at the transaction's
  // first write, which a busy server runs well after the start), so a time
  // taken now differs from them even to the whole second.
  void WaitForALaterSecond(OdbcConnection &observer) const;

private:
  OdbcConnection conn_;
  bool open_ = true;
  std::string start_;
  // The server's clock after its last statement.
  std::string written_;
};

// The tests share one server: a look at its server-wide views (pg_locks)
// keeps to the sessions of the database the session is in. By session, not
// by the lock's database: a wait for a row is on a transaction, of no
// database.
inline constexpr const char *InOwnDatabase =
    "pid in (select a.pid from pg_stat_activity a where a.datname = current_database())";

// The driver's diagnostic records of a handle, one line each.
std::string OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

class PgDatabase {
public:
  // A template that does not exist yet is first made by makeTemplate, which
  // must bear other processes making it at the same time.
  explicit PgDatabase(const std::string &templateName = "hlv_template",
                      const std::function<void()> &makeTemplate = nullptr);
  ~PgDatabase();
  PgDatabase(const PgDatabase &) = delete;
  PgDatabase &operator=(const PgDatabase &) = delete;

  const std::string &Name() const { return name_; }
  const std::string &Dsn() const { return dsn_; }
  const std::string &User() const { return user_; }
  // "DSN=...;Database=...;UID=..." for this database.
  std::string ConnectString() const;

private:
  std::string dsn_, user_, name_;
  // Held from the creation to the drop: a connection costs the server a
  // process of its own.
  std::unique_ptr<OdbcConnection> admin_;
};

}  // namespace hlvtest
