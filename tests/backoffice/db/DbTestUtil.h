#pragma once
// A connected-ready world for one database-object test: a fresh database,
// registry files of its own, an ODBC data source named after the database
// (in an odbc.ini of its own, which ODBCINI points to), and a connection
// definition "Test" that names it.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "tests/support/PgDatabase.h"
#include "tests/support/TestEnv.h"

namespace hlvtest {

class DbWorld {
public:
  // The database is a copy of the template named (see PgDatabase).
  explicit DbWorld(const std::string& Template = "hlv_template",
                   const std::function<void()>& MakeTemplate = nullptr);
  ~DbWorld();

  TempDir Dir;
  PgDatabase Db;
  std::unique_ptr<OdbcConnection> Sql;  // checks behind the object's back

  std::string LogPath() const { return Dir.Path() + "/sql.log"; }
  std::string ReadLog() const;
  // Writes one string value of the definition "Test" (machine root).
  void SetParam(const std::string& Name, const std::string& Value, const std::string& Connection = "Test");
  // The CP1250 text of a stored value read back through the check connection.
  std::string Scalar(const std::string& Query) { return Sql->Scalar(Query); }
  int Count(const std::string& Query) { return std::stoi(Sql->Scalar(Query)); }
};

// The mark a save writes just before its commit, written under Klucz in the
// transaction T holds open, as a commit whose outcome its program did not
// learn: the session and database it is asked by are T's.
THLVBazaDanych::TNierozstrzygnieta OznaczZapis(OpenTransaction& T, const std::string& Klucz);

}  // namespace hlvtest
