/*
 * Builds and tears down the database world of one test and marks an unresolved save. The
 * constructor points the registry at files in the test's own folder, copies the services' odbc.ini
 * with one extra data source named after the fresh database, and opens a check connection through
 * it. The destructor undoes the ODBCINI change.
 */
#include "tests/backoffice/db/DbTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/registry/Registry.h"

namespace hlvtest {

namespace {

// A file that cannot be opened reads as empty text.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// The [Dsn] section of an odbc.ini text.
std::string Section(const std::string& Ini, const std::string& Dsn) {
  // The section runs from just after its header to the next line that starts with "[". For
  // "[pg]\nDatabase = t\nPort = 5\n[b]" and Dsn "pg", the result is "\nDatabase = t\nPort = 5".
  std::string Head = "[" + Dsn + "]";
  auto At = Ini.find(Head);
  if (At == std::string::npos) throw std::runtime_error("no data source " + Dsn + " in the services' odbc.ini");
  auto End = Ini.find("\n[", At + Head.size());
  return Ini.substr(At + Head.size(), End == std::string::npos ? std::string::npos : End - At - Head.size());
}

}  // namespace

DbWorld::DbWorld(const std::string& Template, const std::function<void()>& MakeTemplate)
    : Db(Template, MakeTemplate) {
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry-user").c_str(), 1);
  setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/registry-machine").c_str(), 1);
  std::string Ini = ReadFile(RequireEnv("HLV_TEST_ODBCINI", "PostgreSQL"));
  std::string Body = Section(Ini, Db.Dsn());
  std::string Own;
  std::istringstream Lines(Body);
  // The body starts with the rest of the header's line, so the first line read is empty and gives
  // the newline that follows the new header; each line beginning "Database" is replaced by the
  // test database's name.
  for (std::string L; std::getline(Lines, L);)
    Own += (L.rfind("Database", 0) == 0 ? "Database = " + Db.Name() : L) + "\n";
  std::string Path = Dir.Path() + "/odbc.ini";
  std::ofstream(Path, std::ios::binary) << Ini << "\n[" << Db.Name() << "]" << Own;
  setenv("ODBCINI", Path.c_str(), 1);
  Sql = std::make_unique<OdbcConnection>(Db.ConnectString());
  // Texts read back through Sql then come in CP1250.
  Sql->Exec("set client_encoding to 'WIN1250'");

  SetParam("RodzajBazyDanych", " postgresql_8_0 ");
  SetParam("OdbcDsn", Db.Name());
  SetParam("UserId", Db.User());
  SetParam("Log", LogPath());
}

DbWorld::~DbWorld() {
  // The check connection is closed first; then ODBCINI points back to the services' shared file.
  Sql.reset();
  setenv("ODBCINI", RequireEnv("HLV_TEST_ODBCINI", "PostgreSQL").c_str(), 1);
}

std::string DbWorld::ReadLog() const { return ReadFile(LogPath()); }

void DbWorld::SetParam(const std::string& Name, const std::string& Value, const std::string& Connection) {
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  // The definition's key is made when missing.
  R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\" + Connection, true);
  R.WriteString(Name, Value);
}

THLVBazaDanych::TNierozstrzygnieta OznaczZapis(OpenTransaction& T, const std::string& Klucz) {
  THLVBazaDanych::TNierozstrzygnieta N;
  // Klucz is pasted into the SQL as it stands, so it must already be an SQL expression (a quoted
  // literal for text).
  N.Znacznik = {Klucz, T.Scalar("select hlv_oznacz_zapis_sekretem(" + Klucz + ")")};
  const std::string Sesja = "(" + THLVBazaDanych::SQLSesji() + ") s";
  // Each value is read in T's own transaction, so it describes T's session and database.
  N.Pid = T.Scalar("select Pid from " + Sesja);
  N.Tozsamosc = T.Scalar("select Tozsamosc from " + Sesja);
  N.Baza = T.Scalar("select Baza from " + Sesja);
  return N;
}

}  // namespace hlvtest
