// The local services the other tests stand on: PostgreSQL through unixODBC
// and psqlODBC, and the FTP server through libcurl.
#include "tests/support/PgDatabase.h"
#include "tests/support/TestEnv.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/un.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Database, Cp1250TextSurvivesByteForByte) {
  hlvtest::PgDatabase db;
  hlvtest::OdbcConnection conn(db.ConnectString());
  // The 18 Polish letters and a backslash, in CP1250 (the sources' literals are CP1250).
  const std::string text = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ\\";
  ASSERT_EQ(text.size(), 19u);
  EXPECT_EQ(conn.Scalar("show client_encoding"), "WIN1250");
  EXPECT_EQ(conn.Scalar("show standard_conforming_strings"), "off");
  conn.Exec("create table t (x varchar(40))");
  conn.Exec("insert into t values ('ąćęłńóśźżĄĆĘŁŃÓŚŹŻ\\\\')");
  EXPECT_EQ(conn.Scalar("select x from t"), text);
  EXPECT_EQ(conn.Scalar("select length(x) from t"), "19");
}

TEST(Database, EachFixtureGetsAFreshDatabase) {
  hlvtest::PgDatabase a, b;
  EXPECT_NE(a.Name(), b.Name());
  hlvtest::OdbcConnection inA(a.ConnectString());
  inA.Exec("create table OnlyInA (x integer)");
  hlvtest::OdbcConnection inB(b.ConnectString());
  EXPECT_EQ(inB.Scalar("select count(*) from pg_tables where tablename = 'onlyina'"), "0");
  // Both come from the template that holds the schema.
  EXPECT_EQ(inB.Scalar("select count(*) from pg_tables where tablename = 'wersja_7_2'"), "1");
}

// A test program that crashed left its databases, and a later one with the
// same process number makes its own beside them, leaving them alone.
TEST(Database, NamesLeftByACrashedProgramAreSteppedOver) {
  hlvtest::PgDatabase first;
  const std::string prefix = first.Name().substr(0, first.Name().rfind('_') + 1);
  const int n = std::stoi(first.Name().substr(prefix.size()));
  hlvtest::OdbcConnection admin("DSN=" + first.Dsn() + ";Database=postgres;UID=" + first.User());
  std::vector<std::string> left;
  for (int i = 1; i <= 3; ++i) {
    left.push_back(prefix + std::to_string(n + i));
    admin.Exec("create database " + left.back() + " template template0");
  }
  {
    hlvtest::PgDatabase next;
    EXPECT_EQ(next.Name(), prefix + std::to_string(n + 4));
    hlvtest::OdbcConnection conn(next.ConnectString());
    EXPECT_EQ(conn.Scalar("select count(*) from pg_tables where tablename = 'wersja_7_2'"), "1");
  }
  for (const std::string &name : left) {
    EXPECT_EQ(admin.Scalar("select count(*) from pg_database where datname = '" + name + "'"), "1") << name;
    admin.Exec("drop database " + name);
  }
}

// The driver keeps no log of a connection: the packages' configuration has
// it log each process's traffic to a file of /tmp, whatever TMPDIR says, and
// every test process left one there. The services give it their own.
TEST(Database, AConnectionLeavesNoDriverLog) {
  hlvtest::TempDir temp;
  hlvtest::EnvOverride tmpdir("TMPDIR", temp.Path());
  {
    hlvtest::PgDatabase db;
    hlvtest::OdbcConnection conn(db.ConnectString());
    EXPECT_EQ(conn.Scalar("select 1"), "1");
  }
  // The driver names its file psqlodbc_<program>_<user><process>.log.
  const passwd *user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  const std::string own = std::string(user->pw_name) + std::to_string(getpid()) + ".log";
  for (const std::string &folder : {temp.Path(), std::string("/tmp")})
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with("psqlodbc_") && name.ends_with(own)) << entry.path();
    }
}

// A folder for sockets leaves room for a socket's name whatever the length
// of the temporary folder: in the temporary folder where the room is there,
// else in the run's own (the services'), whatever TMPDIR a developer moved to
// after sourcing their env.sh. A test killed before its clean-up leaves
// nothing outside the run's folder.
TEST(Folders, AFolderForSocketsLeavesRoomForTheirNames) {
  const std::string run = hlvtest::RequireEnv("HLV_TEST_TMPDIR", "the services' temporary folder");
  hlvtest::TempDir moved;
  for (const std::string &tmpdir : {run, moved.Path()}) {
    hlvtest::EnvOverride setTmpdir("TMPDIR", tmpdir);
    hlvtest::TempDir longParent;
    std::string deep = longParent.Path();
    while (deep.size() < 110) {
      deep += "/temporary-folder";
      ASSERT_EQ(mkdir(deep.c_str(), 0700), 0) << deep;
    }
    for (const std::string &temp : {longParent.Path(), deep}) {
      SCOPED_TRACE("TMPDIR " + temp);
      hlvtest::EnvOverride tmpdir("TMPDIR", temp);
      hlvtest::TempDir forSockets(40);
      EXPECT_LE(forSockets.Path().size() + 1 + 40, sizeof(sockaddr_un::sun_path) - 1);
      struct stat st {};
      ASSERT_EQ(stat(forSockets.Path().c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      const bool roomInTemp = temp.size() + std::string("/hlvtest.XXXXXX/").size() + 40 < sizeof(sockaddr_un::sun_path);
      EXPECT_EQ(forSockets.Path().rfind((roomInTemp ? temp : run) + "/", 0), 0u) << forSockets.Path();
    }
  }
}

// The schema run over an empty database says nothing of its own: a notice
// there is a statement that does nothing on a fresh database, and a
// newcomer's first screen (the services' start, the demo) reads it as an
// error. The role the compatibility script grants is the cluster's, so its
// notice on a second database is not the schema's.
TEST(Database, TheSchemaOnAnEmptyDatabaseGivesNoNotice) {
  hlvtest::PgDatabase db("template0");
  hlvtest::TempDir dir;
  const std::string err = dir.Path() + "/psql.err";
  const std::string psql = hlvtest::PsqlScript(db.Name(), db.User(), HLV_SOURCE_DIR "/db/postgresql/schema.sql");
  ASSERT_EQ(std::system(("env -u PGOPTIONS " + psql + " 2>'" + err + "'").c_str()), 0) << psql;
  std::ifstream in(err);
  std::string line, fromSchema;
  while (std::getline(in, line))
    if (line.find("/schema.sql:") != std::string::npos) fromSchema += line + "\n";
  EXPECT_EQ(fromSchema, "");
}

// The objects of the database's public schema, a name and kind a line.
std::string PublicObjects(hlvtest::OdbcConnection &conn) {
  return conn.Scalar(
      "select coalesce(string_agg(x, ',' order by x), '') from (select c.relname::text || ':' || c.relkind::text as x from "
      "pg_class c where c.relnamespace = 'public'::regnamespace union all select p.oid::regprocedure::text from "
      "pg_proc p where p.pronamespace = 'public'::regnamespace union all select 'extension ' || e.extname from "
      "pg_extension e where e.extname <> 'plpgsql') s");
}

// The schema run by psql as the README says, under a client's zone (PGTZ,
// PGOPTIONS), used to stop at the compatibility script, leaving the tables
// made before it. It makes the database whole, in the zone the server gives
// its sessions, under PGTZ or PGOPTIONS; a run that fails on the way (a table
// of its already there, a zone a libpq service brings) leaves nothing of its
// own.
TEST(Database, TheSchemaMakesADatabaseWholeOrNotAtAllUnderAClientsZone) {
  const std::string whole = [] {
    hlvtest::PgDatabase made;
    hlvtest::OdbcConnection conn(made.ConnectString());
    return PublicObjects(conn);
  }();
  hlvtest::TempDir dir;
  const struct {
    const char *name, *client, *before;
    bool made;
  } cases[] = {
      {"without a client's zone", "", "", true},
      {"under PGTZ", "PGTZ=Asia/Tokyo", "", true},
      {"under PGOPTIONS", "PGOPTIONS='-c timezone=America/Chicago -c statement_timeout=1min'", "", true},
      {"under both", "PGTZ=Asia/Tokyo PGOPTIONS='-c timezone=America/Chicago'", "", true},
      {"a failure on the way", "PGTZ=Asia/Tokyo", "create table RozbicieDok (x integer)", false},
      {"a zone a libpq service brings", "PGSERVICE=strefa", "", false},
  };
  std::ofstream(dir.Path() + "/pg_service.conf") << "[strefa]\noptions=-c timezone=Asia/Tokyo\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    hlvtest::PgDatabase db("template0");
    hlvtest::OdbcConnection conn(db.ConnectString());
    conn.Exec("alter database \"" + db.Name() + "\" set timezone = 'Europe/Warsaw'");
    if (*c.before) conn.Exec(c.before);
    const std::string before = PublicObjects(conn);
    const std::string out = dir.Path() + "/psql.out";
    const std::string psql = "env -u PGTZ -u PGOPTIONS PGSERVICEFILE='" + dir.Path() + "/pg_service.conf' " + c.client +
                             " /usr/lib/postgresql/15/bin/psql -h '" +
                             hlvtest::RequireEnv("HLV_TEST_PGHOST", "PostgreSQL") + "' -p " +
                             hlvtest::RequireEnv("HLV_TEST_PGPORT", "PostgreSQL") + " -U " + db.User() + " -d " +
                             db.Name() + " -f '" HLV_SOURCE_DIR "/db/postgresql/schema.sql' >'" + out + "' 2>&1";
    const int status = std::system(psql.c_str());
    std::ifstream in(out);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    hlvtest::OdbcConnection after(db.ConnectString());
    if (c.made) {
      ASSERT_EQ(status, 0) << psql << "\n" << said;
      EXPECT_EQ(after.Scalar("select hlv_strefa()"), "Europe/Warsaw");
      EXPECT_EQ(PublicObjects(after), whole);
    } else {
      EXPECT_NE(status, 0) << said;
      EXPECT_EQ(PublicObjects(after), before);
    }
  }
}

size_t Collect(char *data, size_t size, size_t n, void *out) {
  static_cast<std::string *>(out)->append(data, size * n);
  return size * n;
}

size_t Supply(char *buffer, size_t size, size_t n, void *in) {
  auto *stream = static_cast<std::istringstream *>(in);
  stream->read(buffer, static_cast<std::streamsize>(size * n));
  return static_cast<size_t>(stream->gcount());
}

TEST(Ftp, UploadThenListing) {
  auto ftp = hlvtest::TestFtpServer();
  std::string base = "ftp://" + ftp.Host + ":" + std::to_string(ftp.Port) + "/";
  std::string userpwd = ftp.User + ":" + ftp.Password;
  std::string name = "smoke_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt";

  CURL *curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  std::istringstream body("hello ftp");
  curl_easy_setopt(curl, CURLOPT_URL, (base + name).c_str());
  curl_easy_setopt(curl, CURLOPT_USERPWD, userpwd.c_str());
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, Supply);
  curl_easy_setopt(curl, CURLOPT_READDATA, &body);
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);

  std::string listing;
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, base.c_str());
  curl_easy_setopt(curl, CURLOPT_USERPWD, userpwd.c_str());
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  curl_easy_cleanup(curl);

  EXPECT_NE(listing.find(name), std::string::npos) << listing;
  std::ifstream stored(ftp.Root + "/" + name);
  std::string content;
  std::getline(stored, content);
  EXPECT_EQ(content, "hello ftp");
}

}  // namespace
