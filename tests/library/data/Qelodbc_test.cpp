/*
 * Runs the ODBC link, its queries and its bulk updates against a real PostgreSQL database reached
 * through the driver manager, with each test getting its own database from PgDatabase.
 * TQueryFixture connects a link and keeps one reusable query, which Open closes, reconfigures and
 * reopens. It can also turn on statement logging for the session, so tests can count how often the
 * session was sent a given command by reading the server's log. The tests check error codes and
 * the driver records attached to them, connect-string quoting, the shared environment handle,
 * rowset positioning, long and unusual values, transactions, the query time-out, server cursors
 * and the synchronizer between threads.
 */
#include "library/data/Qelodbc.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "library/data/Kmquery.h"
#include "library/data/Qeupdate.h"
#include "library/data/Uodbcerr.h"
#include "tests/library/data/OdbcTestLink.h"
#include "tests/support/TestEnv.h"

using hlvtest::ConnectLink;
using hlvtest::PgDatabase;

namespace {

// The last N characters of S, or all of S when it is shorter; with N of 14 this picks the trailing
// "[-1] SQL_ERROR" of the description.
std::string Ending(const std::string& S, size_t N) { return S.size() >= N ? S.substr(S.size() - N) : S; }

struct TQueryFixture : ::testing::Test {
  PgDatabase Db;
  // Members are initialised in declaration order, so Db exists before ConnectLink uses it.
  std::unique_ptr<TMOdbcLink> Link = ConnectLink(Db);
  std::unique_ptr<TKMQuery> Query = std::make_unique<TKMQuery>(nullptr);
  // The query is closed first so the link, the forward-only flag, the row limit and the SQL are
  // all set on a closed query and take effect at Open; a MaxRows of 0 leaves the row count
  // unlimited.
  void Open(const std::string& Sql, bool ForwardOnly = false, int MaxRows = 0) {
    Query->Close();
    Query->SetLink(Link.get());
    Query->SetForwardOnly(ForwardOnly);
    Query->SetMaxRows(MaxRows);
    TStringList L;
    L.Add(Sql);
    Query->SetSQL(&L);
    Query->Open();
  }
  // The cast relies on the query being open on the ODBC link.
  TMOdbcResultSet* Rs() { return static_cast<TMOdbcResultSet*>(Query->ResultSet()); }
  // A bulk insert into the integer column id of Table, row Id.
  void BulkInsert(const std::string& Table, int Id) {
    TMUpdate U(nullptr);
    U.SetLink(Link.get());
    TStringList L;
    L.Add("insert into " + Table + "(id) values (:id)");
    U.SetSQL(&L);
    U.SetTypeTable(Table);
    U.ParamByName("id")->SetTypeField("id");
    U.ParamByName("id")->ParamOption = mpoInput;
    U.ParamByName("id")->SetAsInteger(Id);
    U.ExecSQL();
  }
  // Has the server log this session's statements; returns the session's
  // mark in the log's lines.
  std::string LogThisSession() {
    // Statement logging is a setting of this session, so only what this link sends from now on is
    // logged; the backend pid in brackets is what marks this session's lines in the log.
    Link->ExecSQL("set log_statement = 'all'");
    Open("select pg_backend_pid() as pid");
    return "[" + Query->FieldByName("pid")->GetAsString() + "]";
  }
  // The session's lines in the server's log that hold the text, letter case
  // ignored (the text given in lower case).
  static int LoggedLines(const std::string& Session, const std::string& Text) {
    // The server log is read from the directory named by HLV_TEST_PGHOST; without that variable
    // the test fails and -1 is returned, so no expected count can match.
    const char* Host = std::getenv("HLV_TEST_PGHOST");
    EXPECT_NE(Host, nullptr) << "HLV_TEST_PGHOST: the PostgreSQL service of scripts/services.sh";
    if (Host == nullptr) return -1;
    std::ifstream Log(std::string(Host) + "/server.log");
    int N = 0;
    for (std::string L; std::getline(Log, L);) {
      // Each line is lower-cased before the search, which is why callers pass lower-case text,
      // e.g. "set statement_timeout" matches "SET statement_timeout".
      for (char& C : L) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
      if (L.find(Session) != std::string::npos && L.find(Text) != std::string::npos) ++N;
    }
    return N;
  }
  void TearDown() override {
    // The query is released first because it holds a pointer to the link.
    Query.reset();
    Link.reset();
  }
};

}  // namespace

TEST(OdbcLinkConnect, WrongPasswordRaises407WithDriverRecord) {
  PgDatabase Db;
  TMOdbcLink Link(nullptr);
  Link.SetDataSourceName(Db.Dsn());
  std::string User = hlvtest::RequireEnv("HLV_TEST_PW_USER", "PostgreSQL");
  try {
    Link.OnBeforeConnect = [&](TMCustomDBLink*, std::string& U, std::string& P) {
      U = User;
      P = "wrong;{pass}";
    };
    Link.Open();
    FAIL() << "connected with a wrong password";
  } catch (const EMOdbcError& E) {
    // Besides code 407 the error carries the driver's own record as its second topic, with either
    // of the two SQL states the driver may report for a refused login.
    EXPECT_EQ(E.ErrorCode, 407);
    EXPECT_EQ(E.QelCode(), "MODBC/407");
    EXPECT_EQ(Ending(E.QelDescription(), 14), "[-1] SQL_ERROR");
    ASSERT_GE(E.GetTopicCount(), 2);
    auto* Drv = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
    ASSERT_NE(Drv, nullptr);
    EXPECT_TRUE(Drv->SQLState == "28P01" || Drv->SQLState == "08001") << Drv->SQLState;
    EXPECT_EQ(Drv->QelCode().rfind("MODBCDRV/", 0), 0u);
  }
  EXPECT_FALSE(Link.Connected());
  // After the failed connect the shared environment handle is freed again, since no link is using
  // it.
  EXPECT_EQ(TMOdbcLink::FHEnv, nullptr);
}

TEST(OdbcLinkConnect, PasswordWithSeparatorsIsQuoted) {
  // A password holding ';', '{' and '}' reaches the driver whole instead of
  // ending the string or adding keywords.
  PgDatabase Db;
  TMOdbcLink Link(nullptr);
  Link.SetDataSourceName(Db.Dsn());
  std::string Seen;
  Link.OnGetConnectString = [&](TMOdbcLink*, std::string& S, const std::string&, const std::string&,
                                const std::string&, TMOdbcConnectOption&, void*&) {
    Seen = S;
    S += ";Database=" + Db.Name() + ";APP=HLV7_SklepInternetowy";  // the driver ignores APP=
  };
  Link.SetConnectionTimeout(5);
  Link.SetQueryTimeout(30);
  Link.OnBeforeConnect = [&](TMCustomDBLink*, std::string& U, std::string& P) {
    U = Db.User();
    P = " a;b{c}d;Database=postgres ";
  };
  Link.Open();
  EXPECT_TRUE(Link.Connected());
  // Seen is the string before the handler appended to it. The password lost its outer spaces and
  // was wrapped in braces with each '}' doubled: " a;b{c}d;Database=postgres " becomes
  // {a;b{c}}d;Database=postgres}.
  EXPECT_EQ(Seen, "DSN=" + Db.Dsn() + ";UID=" + Db.User() + ";PWD={a;b{c}}d;Database=postgres}");
  {
    TKMQuery Q(nullptr);
    Q.SetLink(&Link);
    TStringList L;
    L.Add("select current_database() as d");
    Q.SetSQL(&L);
    Q.Open();  // with the query time-out set on its statement
    EXPECT_EQ(Q.FieldByName("d")->GetAsString(), Db.Name());
  }
  Link.Close();
  // The driver reads the whole password back (it echoes it %-encoded).
  SQLHENV Env;
  SQLHDBC Dbc;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Env);
  SQLSetEnvAttr(Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, Env, &Dbc);
  // The captured string is replayed through a raw driver connect, so the driver's own output shows
  // which password it parsed.
  std::string In = Seen + ";Database=" + Db.Name();
  SQLCHAR Out[2048] = {0};
  SQLSMALLINT OutLen = 0;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(Dbc, nullptr, reinterpret_cast<SQLCHAR*>(In.data()), SQL_NTS, Out,
                                             sizeof Out, &OutLen, SQL_DRIVER_NOPROMPT)));
  // The output holds the password %-encoded and unbroken, its ';', '{', '}' and '=' included, so
  // the braces kept it as a single value.
  EXPECT_NE(std::string(reinterpret_cast<char*>(Out)).find("PWD=a%3bb%7bc%7dd%3bDatabase%3dpostgres;"),
            std::string::npos)
      << Out;
  SQLDisconnect(Dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, Env);
}

TEST(OdbcLinkConnect, PropertiesClampAndTwoLinksShareTheEnvironment) {
  PgDatabase Db;
  TMOdbcLink L(nullptr);
  // The bulk array length is clamped to 1..20 (0 gives 1, 50 gives 20), and the connection
  // time-out to 0..86400.
  L.SetBulkParArrayLen(0);
  EXPECT_EQ(L.BulkParArrayLen(), 1);
  L.SetBulkParArrayLen(50);
  EXPECT_EQ(L.BulkParArrayLen(), 20);
  L.SetConnectionTimeout(-1);
  EXPECT_EQ(L.ConnectionTimeout(), 0);
  L.SetConnectionTimeout(100000);
  EXPECT_EQ(L.ConnectionTimeout(), 86400);
  L.SetQueryTimeout(30);
  auto A = ConnectLink(Db);
  auto B = ConnectLink(Db);
  EXPECT_EQ(TMOdbcLink::FEnvUsageCount, 2);
  // The data source name does not change while the link is connected; A keeps its DSN.
  A->SetDataSourceName("other");
  EXPECT_EQ(A->DataSourceName(), Db.Dsn());
  // The environment handle is shared and counted across links: it survives A's close and is freed
  // only when B, the last user, closes.
  A->Close();
  EXPECT_NE(TMOdbcLink::FHEnv, nullptr);
  B->Close();
  EXPECT_EQ(TMOdbcLink::FHEnv, nullptr);
}

TEST(OdbcLinkExec, SyntaxErrorRaises412With42601AndZeroRowUpdateIsNoError) {
  PgDatabase Db;
  auto Link = ConnectLink(Db);
  Link->ExecSQL("create table t(id integer)");
  // An update that matches no row raises nothing.
  Link->ExecSQL("update t set id = 1 where id = -1");
  try {
    // The misspelt keyword raises 412, and the driver record carries state 42601.
    Link->ExecSQL("selec 1");
    FAIL();
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ErrorCode, 412);
    auto* Drv = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
    ASSERT_NE(Drv, nullptr);
    EXPECT_EQ(Drv->SQLState, "42601");
  }
}

TEST(OdbcLinkExec, DriverInfoCountsRowsOfEachResult) {
  PgDatabase Db;
  auto Link = ConnectLink(Db);
  Link->ExecSQL("create table t(id integer); insert into t values (1),(2),(3)");
  TKMQuery Q(nullptr);
  Q.RecordDriverInfo = true;
  Q.SetLink(Link.get());
  // With RecordDriverInfo on and Q's params passed, the link adds one "row(s) affected" line per
  // result of the batch. The first update turns 1,2 into 2,3 (2 rows); the second then matches the
  // one row with id 2.
  Link->ExecSQL("update t set id = id + 1 where id < 3; update t set id = id where id = 2", Q.Params());
  ASSERT_EQ(Q.GetDriverInfo()->Count(), 2);
  EXPECT_EQ(Q.GetDriverInfo()->Strings(0), "2 row(s) affected");
  EXPECT_EQ(Q.GetDriverInfo()->Strings(1), "1 row(s) affected");  // 1,2,3 became 2,3,3
  // ClearDriverInfo empties the list, so the next statement's single count is at index 0.
  Q.ClearDriverInfo();
  Link->ExecSQL("update t set id = 0 where id < 0", Q.Params());
  ASSERT_EQ(Q.GetDriverInfo()->Count(), 1);
  EXPECT_EQ(Q.GetDriverInfo()->Strings(0), "0 row(s) affected");
  TMParams P(&Q);
  P.Add()->SetName("x");
  P.ByName("x")->SetAsInteger(1);
  try {
    // A statement with a parameter marker run through ExecSQL with its own params raises 411.
    Link->ExecSQL("update t set id = :x", &P);
    FAIL();
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ErrorCode, 411);
  }
}

TEST(OdbcLinkTransactions, AutocommitAroundTransactionAndFailedCommit) {
  PgDatabase Db;
  auto Link = ConnectLink(Db);
  // The reference from c to p is deferred, so a broken one is found only at commit.
  Link->ExecSQL("create table p(id int primary key); "
                "create table c(id int, pid int references p deferrable initially deferred)");
  Link->StartTransaction();
  EXPECT_TRUE(Link->GetInTransaction());
  Link->ExecSQL("insert into p values (1)");
  Link->Rollback();
  EXPECT_FALSE(Link->GetInTransaction());
  hlvtest::OdbcConnection Check(Db.ConnectString());
  EXPECT_EQ(Check.Scalar("select count(*) from p"), "0");

  Link->StartTransaction();
  Link->ExecSQL("insert into c values (1, 999)");
  try {
    // The refused commit raises 409 with the driver's state, and still takes the link out of its
    // transaction.
    Link->Commit();
    FAIL() << "commit of a broken foreign key succeeded";
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ErrorCode, 409);
    auto* Drv = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
    ASSERT_NE(Drv, nullptr);
    EXPECT_EQ(Drv->SQLState, "23503");
  }
  EXPECT_FALSE(Link->GetInTransaction());
  // Back in autocommit: the deferred check fails at once and nothing stays.
  EXPECT_THROW(Link->ExecSQL("insert into c values (2, 998)"), EMOdbcError);
  // The link keeps working after the failed commit; only p's autocommitted row stays, and c stays
  // empty.
  Link->ExecSQL("insert into p values (5)");
  EXPECT_EQ(Check.Scalar("select count(*) from p"), "1");
  EXPECT_EQ(Check.Scalar("select count(*) from c"), "0");
}

// A rollback the server cannot take (its session is gone) still ends the
// link's transaction, disconnects the link and raises 409 with the driver's
// reason.
TEST(OdbcLinkTransactions, FailedRollbackEndsTheTransactionAndComesBackWithTheReason) {
  PgDatabase Db;
  auto Link = ConnectLink(Db);
  hlvtest::OdbcConnection Admin(Db.ConnectString());
  Link->ExecSQL("create table r(id int)");
  Link->StartTransaction();
  Link->ExecSQL("insert into r values (1)");
  // The admin connection finds the link's session as the only other one idle in its transaction
  // and terminates it, so the rollback meets a session that is gone.
  const std::string Pid = Admin.Scalar(
      "select pid from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid() "
      "and state like 'idle in transaction%'");
  ASSERT_FALSE(Pid.empty());
  Admin.Exec("select pg_terminate_backend(" + Pid + ")");
  try {
    Link->Rollback();
    ADD_FAILURE() << "the refused rollback went unreported";
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ErrorCode, 409);
    ASSERT_GE(E.GetTopicCount(), 2);
    auto* Drv = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
    ASSERT_NE(Drv, nullptr);
    EXPECT_FALSE(Drv->SQLState.empty());
  }
  EXPECT_FALSE(Link->GetInTransaction());
  EXPECT_FALSE(Link->Connected());
  // Nothing stays in r, because the server rolled back the terminated session.
  EXPECT_EQ(Admin.Scalar("select count(*) from r"), "0");
}

TEST_F(TQueryFixture, RowsetsPositionsCountAndEmptyResult) {
  Open("select * from generate_series(1,45) as n");
  TMOdbcResultSet* R = Rs();
  ASSERT_NE(R, nullptr);
  // The row count is not known after Open; reaching past the end makes it known. Positions are
  // zero-based over 45 rows, so 44 reads 45, 3 reads 4, and 1000 stops at the last row, 44.
  EXPECT_FALSE(R->GetCountKnown());
  R->SetPositionCommonCode(44);
  EXPECT_EQ(R->GetPosition(), 44);
  EXPECT_EQ(R->GetIntegerFieldValue(0), 45);
  R->SetPositionCommonCode(3);
  EXPECT_EQ(R->GetIntegerFieldValue(0), 4);
  R->SetPositionCommonCode(1000);
  EXPECT_EQ(R->GetPosition(), 44);
  EXPECT_EQ(R->GetCount(), 45);

  // With 20 rows, asking for position 20, one past the end, also stops at the last row, 19.
  Open("select * from generate_series(1,20) as n");
  EXPECT_FALSE(Rs()->GetCountKnown());
  Rs()->SetPositionCommonCode(20);
  EXPECT_EQ(Rs()->GetPosition(), 19);
  EXPECT_EQ(Rs()->GetCount(), 20);

  // An empty result sits at position -1 with a count of 0 and keeps no statement handle.
  Open("select 1 as n where false");
  EXPECT_TRUE(Rs()->GetIsEmpty());
  EXPECT_EQ(Rs()->GetPosition(), -1);
  EXPECT_EQ(Rs()->GetCount(), 0);
  EXPECT_EQ(Rs()->StatementHandle(), nullptr);
}

TEST_F(TQueryFixture, WalkingTheQueryReadsEveryRowAndMaxRowsLimits) {
  Open("select n, 'r' || n as t from generate_series(1,45) as n");
  int Sum = 0, Rows = 0;
  for (Query->First(); !Query->Eof(); Query->Next()) {
    Sum += Query->FieldByName("n")->GetAsInteger();
    EXPECT_EQ(Query->FieldByName("t")->GetAsString(), "r" + std::to_string(Query->FieldByName("n")->GetAsInteger()));
    ++Rows;
  }
  EXPECT_EQ(Rows, 45);
  // 1 + 2 + … + 45 = 45·46/2 = 1035.
  EXPECT_EQ(Sum, 45 * 46 / 2);
  EXPECT_EQ(Query->GetCount(), 45);
  // A MaxRows of 10 cuts the 45-row result, so the count is 10.
  Open("select * from generate_series(1,45) as n", false, 10);
  EXPECT_EQ(Query->GetCount(), 10);
}

TEST_F(TQueryFixture, ForwardOnlyRefusesToReadBack) {
  Open("select * from generate_series(1,45) as n", true);
  TMOdbcResultSet* R = Rs();
  // Forward only, the set can move ahead to row 44; moving back to 3 and then reading raises 426.
  R->SetPositionCommonCode(44);
  EXPECT_EQ(R->GetIntegerFieldValue(0), 45);
  R->SetPositionCommonCode(3);
  try {
    R->GetIntegerFieldValue(0);
    FAIL();
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ErrorCode, 426);
  }
}

// What the driver tells of a statement that succeeded with information comes
// one whole message a line, with its state: a notice longer than 512
// characters used to come cut into lines of 511, each looking like a message
// of its own.
TEST_F(TQueryFixture, DriverInfoHoldsEachMessageWhole) {
  Query->SetLink(Link.get());
  Query->RecordDriverInfo = true;
  TStringList L;
  L.Add("do $$ begin raise notice '%', repeat('n', 600); end $$");
  Query->SetSQL(&L);
  Query->ExecSQL();
  const TStringList* Info = Query->GetDriverInfo();
  // Two lines are expected: the 600-character notice whole, prefixed with its state "[00000/", and
  // the statement's row-count line.
  ASSERT_EQ(Info->Count(), 2) << Info->Text();
  EXPECT_TRUE(Info->Get(0).starts_with("[00000/")) << Info->Get(0);
  EXPECT_TRUE(Info->Get(0).ends_with(std::string(600, 'n'))) << Info->Get(0);
  EXPECT_EQ(Info->Get(1), "0 row(s) affected");
}

TEST_F(TQueryFixture, BatchOpensOnItsSelect) {
  // The batch's first statement gives no result, so the query opens on the select's result with
  // its two columns.
  Open("set datestyle to iso; select 7 as a, 'x' as b");
  EXPECT_EQ(Rs()->GetFieldCount(), 2);
  EXPECT_EQ(Rs()->GetFieldName(1), "b");
  EXPECT_EQ(Query->FieldByName("a")->GetAsInteger(), 7);
  // A batch with no select leaves the query open on an empty result.
  Open("create table u(id int); update u set id = 1");
  EXPECT_TRUE(Rs()->GetIsEmpty());
}

TEST_F(TQueryFixture, ColumnTypesAndLongTextsReadWhole) {
  Link->ExecSQL("create table k(a numeric(9,0), b numeric(10,0), c numeric(9,2), d numeric(18,4), "
                "e varchar(300), f text, g date, h time, i timestamp, j bytea)");
  std::string Long(300, 'x'), Huge(20000, 'y');
  Link->ExecSQL("insert into k values (12, 13, 1.25, 12345678901234.5678, '" + Long + "', '" + Huge +
                "', '2024-02-29', '13:14:15', '2024-02-29 13:14:15.250', '\\\\x01020304')");
  Open("select * from k");
  TMOdbcResultSet* R = Rs();
  // The observed mapping: numeric(9,0) reads as mftInteger, numeric(10,0) and numeric(9,2) as
  // mftFloat, and numeric(18,4) as mftExtended.
  EXPECT_EQ(R->GetFieldType(0), mftInteger);
  EXPECT_EQ(R->GetFieldType(1), mftFloat);
  EXPECT_EQ(R->GetFieldType(2), mftFloat);
  EXPECT_EQ(R->GetFieldType(3), mftExtended);
  EXPECT_EQ(R->GetIntegerFieldValue(0), 12);
  EXPECT_DOUBLE_EQ(R->GetFloatFieldValue(2), 1.25);
  EXPECT_NEAR(static_cast<double>(R->GetExtendedFieldValue(3)), 12345678901234.5678, 0.001);
  EXPECT_EQ(R->GetStringFieldValue(4), Long);
  // The 300- and 20000-character texts read back whole.
  EXPECT_EQ(R->GetStringFieldValue(5), Huge);
  EXPECT_DOUBLE_EQ(R->GetDateTimeFieldValue(6), EncodeDate(2024, 2, 29));
  EXPECT_NEAR(R->GetDateTimeFieldValue(7), EncodeTime(13, 14, 15, 0), 1e-9);
  EXPECT_NEAR(R->GetDateTimeFieldValue(8), EncodeDate(2024, 2, 29) + EncodeTime(13, 14, 15, 250), 1e-9);
  // The bytea column reads as the hexadecimal text of its four bytes.
  EXPECT_EQ(R->GetStringFieldValue(9), "01020304");
}

TEST_F(TQueryFixture, EveryCp1250ByteSurvives) {
  std::string All;
  // Every byte value from 1 to 255 goes into one varchar and must come back unchanged; in the
  // literal, quotes and backslashes are doubled.
  for (int B = 1; B <= 255; ++B) All += static_cast<char>(B);
  Link->ExecSQL("create table b(t varchar(300))");
  std::string Lit;
  for (char C : All) {
    if (C == '\'') Lit += "''";
    else if (C == '\\') Lit += "\\\\";
    else Lit += C;
  }
  Link->ExecSQL("insert into b values ('" + Lit + "')");
  Open("select t from b");
  EXPECT_EQ(Query->FieldByName("t")->GetAsString(), All);
}

TEST_F(TQueryFixture, QueryOpenAcrossCommitReadsOnAndAcrossRollbackFails) {
  // The driver manager closes open cursors at a rollback (never silently);
  // a commit keeps them.
  Open("select * from generate_series(1,5000) as n");
  Link->StartTransaction();
  Link->ExecSQL("create table y(id int)");
  Link->Commit();
  // A commit keeps the open cursor, so all 5000 rows are still read.
  EXPECT_EQ(Query->GetCount(), 5000);
  Open("select * from generate_series(1,5000) as n");
  Link->StartTransaction();
  Link->ExecSQL("create table z(id int)");
  Link->Rollback();
  // The rollback closed the cursor, so reading on raises instead of giving a short count.
  EXPECT_THROW(Query->GetCount(), EMOdbcError);
}

TEST_F(TQueryFixture, FailingStatementLeavesAnOpenQueryWhole) {
  Link->ExecSQL("create table d(id int primary key); insert into d values (1)");
  Open("select * from generate_series(1,5000) as n");
  // The duplicate key fails the insert, yet the open 5000-row query still reads all its rows.
  EXPECT_THROW(Link->ExecSQL("insert into d values (1)"), EMOdbcError);
  EXPECT_EQ(Query->GetCount(), 5000);
}


TEST_F(TQueryFixture, OemConversionSendsAndReadsTheOemCodePage) {
  Link->OEMConversion = true;
  // a-ogonek is 0xB9 in CP1250 and 0xA5 in CP852.
  Open("select ascii('\xB9') as k, '\xB9' as t");
  // With OEMConversion on, text is converted to the OEM code page on the way out and back on
  // reading: the server sees 0xA5, while the field reads as 0xB9 again.
  EXPECT_EQ(Query->FieldByName("k")->GetAsInteger(), 0xA5);
  EXPECT_EQ(Query->FieldByName("t")->GetAsString(), "\xB9");
}

TEST(OdbcSynchronizer, TransactionWaitsForAnotherThreadsQuery) {
  TMOdbcSynchronizer Sync;
  Sync.Enter(TMOdbcSynchronizer::skQuery);
  // The holder itself may go on: its own holds never block it.
  Sync.Enter(TMOdbcSynchronizer::skTransaction);
  Sync.Leave(TMOdbcSynchronizer::skTransaction);
  std::atomic<bool> Granted{false};
  std::thread Other([&] {
    // The other thread's transaction entry waits while this thread holds skQuery; after 200 ms it
    // has still not been granted, and only Leave of skQuery lets it through.
    Sync.Enter(TMOdbcSynchronizer::skTransaction);
    Granted = true;
    Sync.Leave(TMOdbcSynchronizer::skTransaction);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(Granted);
  Sync.Leave(TMOdbcSynchronizer::skQuery);
  Other.join();
  EXPECT_TRUE(Granted);
}

TEST_F(TQueryFixture, ExternalIndexReadsAKeptRow) {
  Open("select n from generate_series(1,45) as n");
  Query->SetPosition(3);
  // GetExternalIndexData gives a handle to the current row (position 3, value 4). UseExternalIndex
  // switches to a kept row and returns the handle of the row it left, so passing that back returns
  // to position 40, value 41.
  void* Row3 = Query->GetExternalIndexData();
  ASSERT_NE(Row3, nullptr);
  Query->SetPosition(40);
  EXPECT_EQ(Query->FieldByName("n")->GetAsInteger(), 41);
  void* Before = Query->UseExternalIndex(Row3);
  EXPECT_EQ(Query->FieldByName("n")->GetAsInteger(), 4);
  Query->UseExternalIndex(Before);
  EXPECT_EQ(Query->FieldByName("n")->GetAsInteger(), 41);
}

TEST_F(TQueryFixture, ManyLongTextsAcrossRowsetsReadWholeBothWays) {
  // Row n holds 9000 + n copies of one letter, e.g. id 1 gives 9001 'B's, so every value spans
  // many buffers and rowsets.
  Link->ExecSQL("create table lt(id int, t text); "
                "insert into lt select n, repeat(chr(65 + n % 26), 9000 + n) from generate_series(1, 45) as n");
  for (bool ForwardOnly : {false, true}) {
    Open("select id, t from lt order by id", ForwardOnly);
    int Rows = 0;
    for (Query->First(); !Query->Eof(); Query->Next(), ++Rows) {
      int N = Query->FieldByName("id")->GetAsInteger();
      EXPECT_EQ(N, Rows + 1);
      EXPECT_EQ(Query->FieldByName("t")->GetAsString(), std::string(9000 + N, char(65 + N % 26)));
    }
    EXPECT_EQ(Rows, 45) << ForwardOnly;
  }
}

TEST_F(TQueryFixture, FailingBulkArrayLeavesAnOpenQueryWhole) {
  Link->ExecSQL("create table d(id int primary key); insert into d values (1)");
  Open("select * from generate_series(1,5000) as n");
  Query->SetPosition(30);
  // The bulk insert of a duplicate key fails, and the query opened at position 30 still reads all
  // 5000 rows.
  EXPECT_THROW(BulkInsert("d", 1), EMOdbcError);
  EXPECT_EQ(Query->GetCount(), 5000);
}

// A varchar of no declared length, and expressions over one, are described
// with the driver's default size; their values are read whole however long,
// in every rowset and in both reading modes.
TEST_F(TQueryFixture, TextsLongerThanTheDescribedSizeReadWhole) {
  Link->ExecSQL("create table v(id int, v varchar, x int)");
  Link->ExecSQL("insert into v select n, case when n % 3 = 0 then null else repeat(chr(97 + n % 26), "
                "case when n % 2 = 0 then 300 else 10000 end + n) end, n * 7 from generate_series(1, 45) as n");
  // Every third id is null; even ids hold 300 + n letters and odd ids 10000 + n, e.g. id 2 gives
  // 302 'c's and id 3 is null.
  auto Expected = [](int N, bool NullAsEmpty) {
    if (N % 3 == 0) return NullAsEmpty ? std::string() : std::string("(null)");
    return std::string((N % 2 == 0 ? 300 : 10000) + N, char(97 + N % 26));
  };
  struct Case {
    const char* Select;
    bool NullAsEmpty;
  };
  // coalesce turns null into an empty string, hence NullAsEmpty; the plain column and the cast
  // keep the null.
  const Case Cases[] = {
      {"select id, v as t from v order by id", false},
      {"select id, coalesce(v, '') as t from v order by id", true},
      {"select id, cast(v as varchar) as t from v order by id", false},
      {"select id, coalesce(v, '') || '' as t from v order by id", true},
  };
  for (const Case& C : Cases) {
    for (bool ForwardOnly : {false, true}) {
      SCOPED_TRACE(std::string(C.Select) + (ForwardOnly ? " (forward only)" : ""));
      Open(C.Select, ForwardOnly);
      int Rows = 0;
      for (Query->First(); !Query->Eof(); Query->Next()) {
        int N = Query->FieldByName("id")->GetAsInteger();
        TMField* T = Query->FieldByName("t");
        // "(null)" marks a null, so a null never compares equal to an empty string.
        std::string Got = T->GetIsNull() ? "(null)" : T->GetAsString();
        // Comparing sizes first gives a readable failure for a cut text; the full comparison goes
        // through EXPECT_TRUE so the 10000-character values are not printed.
        EXPECT_EQ(Got.size(), Expected(N, C.NullAsEmpty).size()) << N;
        EXPECT_TRUE(Got == Expected(N, C.NullAsEmpty)) << N;
        ++Rows;
      }
      EXPECT_EQ(Rows, 45);
    }
  }
  // Kept rows read back whole too.
  Open("select id, cast(v as varchar) as t from v order by id");
  // Moving to the end and back to position 1 (id 2) reads a kept row, which must hold all 302
  // characters.
  Query->SetPosition(44);
  Query->SetPosition(1);
  EXPECT_EQ(Query->FieldByName("t")->GetAsString(), Expected(2, false));
}

// Each type read in the type it is stored in and in another, null and not,
// from the fetched block (forward only) and from kept rowsets.
TEST_F(TQueryFixture, FieldsReadNullAndValueOfEveryType) {
  Link->ExecSQL("create table f(id int, s varchar(20), i int, n numeric(9,2), e numeric(18,4), d timestamp)");
  Link->ExecSQL("insert into f values (1, 'abc', 42, 12.5, 123456789.1234, '2024-02-29 13:14:15'), "
                "(2, null, null, null, null, null)");
  for (bool ForwardOnly : {false, true}) {
    SCOPED_TRACE(ForwardOnly ? "forward only" : "kept rowsets");
    Open("select * from f order by id", ForwardOnly);
    TMFields* F = Query->Fields();
    TMField* S = F->ByName("s");
    TMField* I = F->ByName("i");
    TMField* N = F->ByName("n");
    TMField* E = F->ByName("e");
    TMField* D = F->ByName("d");
    EXPECT_EQ(S->GetAsString(), "abc");
    EXPECT_EQ(I->GetAsInteger(), 42);
    EXPECT_EQ(I->GetAsString(), "42");
    EXPECT_DOUBLE_EQ(N->GetAsFloat(), 12.5);
    // 12.5 read as an integer gives 13, not 12.
    EXPECT_EQ(N->GetAsInteger(), 13);
    EXPECT_NEAR(static_cast<double>(E->GetAsExtended()), 123456789.1234, 1e-6);
    EXPECT_DOUBLE_EQ(D->GetAsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(13, 14, 15, 0));
    // A timestamp read as an integer gives its date part, the day number EncodeDate returns.
    EXPECT_EQ(D->GetAsInteger(), static_cast<int>(EncodeDate(2024, 2, 29)));
    Query->Next();
    for (TMField* X : {S, I, N, E, D}) EXPECT_TRUE(X->GetIsNull()) << X->FieldName();
    // On the all-null row, strings read as "", numbers as 0, and the timestamp as EncodeDate(1970,
    // 1, 1), with an empty string form.
    EXPECT_EQ(S->GetAsString(), "");
    EXPECT_EQ(I->GetAsInteger(), 0);
    EXPECT_EQ(I->GetAsString(), "");
    EXPECT_EQ(N->GetAsFloat(), 0.0);
    EXPECT_EQ(E->GetAsExtended(), 0.0L);
    EXPECT_EQ(D->GetAsDateTime(), EncodeDate(1970, 1, 1));
    EXPECT_EQ(D->GetAsString(), "");
  }
}

// The query time-out holds for every read, yet the session gets it only
// when it changes rather than before and after each statement (counted in
// the server's log of this session). A transaction costs at most the one
// setting before it: inside it reads and writes take turns without one, and
// its end, a rollback included, leaves the session as the link knows it.
TEST_F(TQueryFixture, QueryTimeoutIsSetInTheSessionOnlyWhenItChanges) {
  Link->ExecSQL("create table t(id int)");
  const std::string Pid = LogThisSession();
  // Sent counts this session's log lines holding "set statement_timeout".
  auto Sent = [&] { return LoggedLines(Pid, "set statement_timeout"); };
  auto Setting = [&] {
    Open("select current_setting('statement_timeout') as t");
    return Query->FieldByName("t")->GetAsString();
  };
  // With a 1-second time-out the 3-second read is cut with state 57014; the session has been sent
  // the setting once.
  Link->SetQueryTimeout(1);
  try {
    Open("select pg_sleep(3)");
    FAIL();
  } catch (const EMOdbcError& E) {
    auto* Drv = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
    ASSERT_NE(Drv, nullptr);
    EXPECT_EQ(Drv->SQLState, "57014");
  }
  // Five more reads with the time-out unchanged send nothing more, so the count stays 1.
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Setting(), "1s");
  EXPECT_EQ(Sent(), 1);
  // Count trace: the commit round's start sends "0" (2), the commit sends nothing (2), and the
  // next read sends 1s (3); the rollback round's start sends "0" (4), the rollback sends nothing
  // (4), and the read sends 1s (5).
  for (const bool Zatwierdz : {true, false}) {
    Link->StartTransaction();
    for (int I = 0; I < 3; ++I) {
      EXPECT_EQ(Setting(), "0") << "a read inside a write transaction";
      Link->ExecSQL("insert into t values (1)");
    }
    Query->Close();
    if (Zatwierdz) Link->Commit(); else Link->Rollback();
    EXPECT_EQ(Sent(), Zatwierdz ? 2 : 4) << Zatwierdz;
    EXPECT_EQ(Setting(), "1s");
    EXPECT_EQ(Sent(), Zatwierdz ? 3 : 5) << Zatwierdz;
  }
  // Switching the time-out to 0 sends the setting once more, for a count of 6.
  Link->SetQueryTimeout(0);
  EXPECT_EQ(Setting(), "0");
  EXPECT_EQ(Sent(), 6);
}

// A time-out the data source's own settings give the session is what writes
// run with, and reads too while the link has no query time-out of its own:
// neither a write nor a transaction's end brings the server's default back.
TEST(OdbcLinkTimeout, SessionKeepsTheTimeoutItHeldAtConnect) {
  PgDatabase Db;
  // The data source's own settings give the session a 2500 ms time-out from the moment it
  // connects.
  const std::string Own = ";ConnSettings={SET client_encoding TO 'WIN1250'; SET standard_conforming_strings TO off; "
                          "SET statement_timeout = 2500}";
  // With the session's own 2500 ms, a link time-out of 1 makes reads run with 1s and write
  // transactions with 2500ms. Without it, writes run with 0, and reads run with 0 too when the
  // link has no time-out.
  struct {
    const char* Settings;
    int QueryTimeout;
    const char* Read;   // outside a transaction
    const char* Write;  // what a write transaction runs with
  } Cases[] = {{"own", 1, "1s", "2500ms"}, {"own", 0, "2500ms", "2500ms"}, {"", 1, "1s", "0"}, {"", 0, "0", "0"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Settings) + " " + std::to_string(C.QueryTimeout));
    // An empty Settings connects without the own settings.
    auto Link = hlvtest::ConnectLink(Db, *C.Settings ? Own : std::string());
    Link->SetQueryTimeout(C.QueryTimeout);
    TKMQuery Q(nullptr);
    Q.SetLink(Link.get());
    auto Setting = [&] {
      Q.Close();
      TStringList L;
      L.Add("select current_setting('statement_timeout') as t");
      Q.SetSQL(&L);
      Q.Open();
      return Q.FieldByName("t")->GetAsString();
    };
    // The second round shows that a commit and a rollback both leave the session as it was before
    // them.
    for (int Round = 0; Round < 2; ++Round) {
      EXPECT_EQ(Setting(), C.Read);
      // The direct statement counts as a write, yet the next read sees the read setting again.
      Link->ExecSQL("select 1");  // a write for the link
      EXPECT_EQ(Setting(), C.Read);
      for (const bool Zatwierdz : {true, false}) {
        Link->StartTransaction();
        EXPECT_EQ(Setting(), C.Write);
        Q.Close();
        if (Zatwierdz) Link->Commit(); else Link->Rollback();
      }
    }
  }
}

// A transaction started as a read keeps the query time-out for all it
// runs, a direct statement included, and the session is itself again after it.
TEST_F(TQueryFixture, ReadTransactionKeepsTheQueryTimeout) {
  Link->SetQueryTimeout(1);
  {
    // While Odczyt lives, transactions start as reads, so even a direct statement inside one is
    // cut at 1 second.
    TMOdbcReadTransactions Odczyt(Link.get());
    Link->StartTransaction();
    try {
      Link->ExecSQL("select pg_sleep(3)");
      ADD_FAILURE() << "a statement of a read transaction ran past the query time-out";
    } catch (const EMOdbcError& E) {
      auto* Drv = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
      ASSERT_NE(Drv, nullptr);
      EXPECT_EQ(Drv->SQLState, "57014");
    }
    Link->Rollback();
  }
  // Once Odczyt is gone, the transaction is a write again and a 1.5-second statement runs to its
  // end.
  Link->StartTransaction();
  EXPECT_NO_THROW(Link->ExecSQL("select pg_sleep(1.5)"));
  Link->Commit();
}

// The query time-out cuts reads only. A direct statement, a bulk array and
// a commit (its deferred trigger) each run longer than it after a read set
// it, while a read as long is cut; the session hears of it only when reads
// and writes take turns.
TEST_F(TQueryFixture, QueryTimeoutCutsReadsButNoWrite) {
  // Each insert statement into wolne sleeps 1.5 s in its trigger; each row in zapis sleeps 1.5 s
  // in a deferred trigger, which runs at commit.
  Link->ExecSQL("create table wolne(id int); create table zapis(id int); "
                "create function czekaj() returns trigger language plpgsql as "
                "$$ begin perform pg_sleep(1.5); return null; end $$; "
                "create trigger wolne_czeka after insert on wolne for each statement execute function czekaj(); "
                "create constraint trigger zapis_czeka after insert on zapis deferrable initially deferred "
                "for each row execute function czekaj()");
  const std::string Pid = LogThisSession();
  auto Sent = [&] { return LoggedLines(Pid, "set statement_timeout"); };
  // The two reads that follow share a single setting, so the count is 1.
  Link->SetQueryTimeout(1);
  Open("select 1 as n");
  Open("select 2 as n");
  EXPECT_EQ(Sent(), 1);
  // The 1.5-second direct statement is not cut; the session gets the write setting once, and the
  // following statement, also a write, sends nothing more, so the count is 2.
  EXPECT_NO_THROW(Link->ExecSQL("select pg_sleep(1.5)"));
  EXPECT_NO_THROW(Link->ExecSQL("select 3"));
  EXPECT_EQ(Sent(), 2);

  Open("select 4 as n");
  // The bulk insert runs after a read, and its 1.5-second trigger still runs to its end.
  EXPECT_NO_THROW(BulkInsert("wolne", 1));

  Link->StartTransaction();
  Link->ExecSQL("insert into zapis values (1)");
  Open("select 5 as n");
  Query->Close();
  // The deferred trigger runs 1.5 s at commit, after a read inside the transaction, and is not
  // cut.
  EXPECT_NO_THROW(Link->Commit());
  hlvtest::OdbcConnection Check(Db.ConnectString());
  EXPECT_EQ(Check.Scalar("select count(*) from wolne"), "1");
  EXPECT_EQ(Check.Scalar("select count(*) from zapis"), "1");

  try {
    // A read as long as the writes above is cut at the 1-second time-out.
    Open("select pg_sleep(1.5)");
    ADD_FAILURE() << "a read longer than the time-out ran to its end";
  } catch (const EMOdbcError& E) {
    auto* Drv = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
    ASSERT_NE(Drv, nullptr);
    EXPECT_EQ(Drv->SQLState, "57014");
  }
}

TEST_F(TQueryFixture, SmallReadsGoWithoutAServerCursorAndLargeReadsKeepTheirs) {
  const std::string Pid = LogThisSession();
  // Cursors counts the lines with which this session declared a server cursor.
  auto Cursors = [&] { return LoggedLines(Pid, "declare \""); };
  auto Last = [](TKMQuery* Q) {
    Q->Last();
    return Q->FieldByName("n")->GetAsInteger();
  };
  // A large read stays open on its cursor while small reads come and go.
  Open("select n from generate_series(1, 5000) as n");
  // The large read's cursor is already declared when Before is taken.
  const int Before = Cursors();
  auto Small = std::make_unique<TKMQuery>(nullptr);
  Small->SetLink(Link.get());
  auto OpenSmall = [&](const std::string& Sql) {
    Small->Close();
    TStringList L;
    L.Add(Sql);
    Small->SetSQL(&L);
    Small->Open();
  };
  {
    // While any TMOdbcSmallReads lives, nested or not, Small's reads declare no server cursor,
    // even for 2500 rows.
    TMOdbcSmallReads Outer(Link.get());
    {
      TMOdbcSmallReads Inner(Link.get());
      OpenSmall("select n from generate_series(1, 2500) as n");
      EXPECT_EQ(Small->GetCount(), 2500);
      EXPECT_EQ(Last(Small.get()), 2500);
    }
    OpenSmall("select n from generate_series(1, 3) as n");
    EXPECT_EQ(Last(Small.get()), 3);
    // A failing read gives the later ones their cursors back all the same.
    EXPECT_THROW(OpenSmall("select n from no_such_table"), EMOdbcError);
  }
  // No cursor was declared inside the scopes, and the large query still reads on to its 5000th
  // row.
  EXPECT_EQ(Cursors(), Before);
  EXPECT_EQ(Query->GetCount(), 5000);
  EXPECT_EQ(Last(Query.get()), 5000);
  OpenSmall("select n from generate_series(1, 3) as n");
  EXPECT_EQ(Last(Small.get()), 3);
  // Outside the scopes a read declares a cursor again: exactly one more.
  EXPECT_EQ(Cursors(), Before + 1);
  Small.reset();
}
