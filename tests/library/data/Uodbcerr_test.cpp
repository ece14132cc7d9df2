#include "library/data/Uodbcerr.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include "tests/library/data/OdbcTestLink.h"
#include "tests/support/PgDatabase.h"
#include "tests/support/TestEnv.h"

TEST(OdbcErrors, DescriptionsCodesAndSuffixes) {
  struct TCase {
    int32_t Code;
    int16_t Rc;
    std::string Description;
  } Cases[] = {
      {443, 0, "Zła kolejność wołania funkcji"},
      {404, 0, "Niepowodzenie ustawiania opcji biblioteki kursorów"},
      {468, 0, "Wartość przekracza rozmiar / precyzję kolumny"},
      {430, 0, ""},
      {423, 0, "Błąd przesuwania kursora"},
      {412, -1, "Błąd wykonania polecenia SQL\r\nKod błędu funkcji ODBC: [-1] SQL_ERROR"},
      {412, 100, "Błąd wykonania polecenia SQL\r\nKod błędu funkcji ODBC: [100] SQL_NO_DATA"},
      {430, -2, "Kod błędu funkcji ODBC: [-2] SQL_INVALID_HANDLE"},
      {407, 7, "Bład łączenia do źródła danych\r\nKod błędu funkcji ODBC: [7]"},
  };
  for (const auto& C : Cases) {
    EMOdbcError E(C.Code, C.Rc);
    EXPECT_EQ(E.QelDescription(), C.Description) << C.Code;
    EXPECT_EQ(E.QelCode(), "MODBC/" + std::to_string(C.Code));
    EXPECT_EQ(E.Message, "[MODBC/" + std::to_string(C.Code) + "] Błąd operacji bazodanowej");
    EXPECT_EQ(E.GetTopicCount(), 1);
  }
  EMException::Language = 1;
  EMOdbcError En(416, -1);
  EMOdbcDriverError Drv(2, "42601", "syntax", -7);
  EXPECT_EQ(En.QelDescription(), "SQL statement execution error\r\nODBC call error code: [-1] SQL_ERROR");
  EXPECT_EQ(En.Message, "[MODBC/416] Database error");
  EXPECT_EQ(Drv.QelMessage(), "ODBC driver error\r\nMessage 2");
  EMException::Language = 0;
  EXPECT_EQ(Drv.QelCode(), "MODBCDRV/-7");
  EXPECT_EQ(Drv.QelDescription(), "[42601] syntax");
  EXPECT_EQ(Drv.QelIcon(), 2);
  // Copies keep the fields and the whole chain.
  EMOdbcError Chained(465, -1, &Drv);
  std::unique_ptr<EMException> Copy(EMException::ToEMException(&Chained));
  auto* C = dynamic_cast<EMOdbcError*>(Copy.get());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->ErrorCode, 465);
  EXPECT_EQ(C->ReturnCode, -1);
  ASSERT_EQ(C->GetTopicCount(), 2);
  EXPECT_EQ(dynamic_cast<EMOdbcDriverError*>(C->GetTopics(1))->SQLState, "42601");
}

namespace {

// Runs a statement on a plain connection and raises its failure.
void RaiseFrom(hlvtest::OdbcConnection& Conn, const std::string& Sql) {
  SQLHSTMT S;
  SQLAllocHandle(SQL_HANDLE_STMT, Conn.Handle(), &S);
  SQLRETURN Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(const_cast<char*>(Sql.c_str())), SQL_NTS);
  try {
    EMOdbcError::GenerateOdbcDriverErrors(412, Rc, SQL_HANDLE_STMT, S);
  } catch (...) {
    SQLFreeHandle(SQL_HANDLE_STMT, S);
    throw;
  }
}

}  // namespace

// A driver's message comes whole, however the driver hands it out: psqlODBC
// tells only the length it wrote and gives the rest as further records, cut
// to the first buffer asked with. It used to come in pieces of 512
// characters, the first ending mid-word with no sign of more. A message the
// driver itself cut at the most it keeps ends in "…".
TEST(OdbcErrors, DriverRecordsAreChainedWholeOrMarkedAsCutAndLimited) {
  hlvtest::PgDatabase Db;
  hlvtest::OdbcConnection Conn(Db.ConnectString());
  const std::string Znak = "…";
  // The server's text of N letters. psqlODBC's message adds 40 characters
  // around it, so 472 fill the first buffer exactly, and keeps at most 4095:
  // 4054 letters are the most it gives whole.
  for (const int N : {471, 472, 473, 600, 4054, 5000}) {
    SCOPED_TRACE(N);
    const std::string Litery(N, 'm');
    try {
      RaiseFrom(Conn, "do $$ begin raise exception '%', repeat('m', " + std::to_string(N) + "); end $$");
      FAIL();
    } catch (const EMOdbcError& E) {
      ASSERT_EQ(E.GetTopicCount(), 2);
      auto* R = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
      ASSERT_NE(R, nullptr);
      EXPECT_EQ(R->RecordNumber, 1);
      EXPECT_EQ(R->SQLState, "P0001");
      const std::string& T = R->MessageText;
      if (N <= 4054) {
        EXPECT_NE(T.find(" " + Litery + ";"), std::string::npos) << T;
        EXPECT_TRUE(T.ends_with("Error while executing the query")) << T;
      } else {
        EXPECT_EQ(T.size(), 4095 + Znak.size());
        EXPECT_TRUE(T.ends_with("mmm" + Znak)) << T;
      }
    }
  }
  // Twenty notices come back as success with information: sixteen are kept.
  try {
    RaiseFrom(Conn, "do $$ begin for i in 1..20 loop raise notice 'n%', i; end loop; end $$");
    FAIL();
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.ReturnCode, SQL_SUCCESS_WITH_INFO);
    EXPECT_LE(E.GetTopicCount(), 17);
    EXPECT_GE(E.GetTopicCount(), 2);
  }
  try {
    EMOdbcError::GenerateOdbcDriverErrors(414, SQL_ERROR, SQL_HANDLE_DBC, nullptr);
  } catch (const EMOdbcError& E) {
    EXPECT_EQ(E.GetTopicCount(), 1);
  }
}

// A server that refuses the connection with a long reason: after a failed
// connect the driver manager hands out its own copy of the record, kept in
// 512 characters however much room is asked. It used to be taken for whole,
// cut mid-word with no sign of more; a reason that fits comes whole.
TEST(OdbcErrors, ARefusedConnectionsLongReasonIsMarkedAsCut) {
  hlvtest::PgDatabase Db;
  const std::string Znak = "…";
  for (const int N : {40, 600, 4000, 5000}) {
    SCOPED_TRACE(N);
    // The server refuses a session whose start-up options it cannot take,
    // naming the value it was given.
    const hlvtest::EnvOverride Opcje("PGOPTIONS", "-c work_mem=" + std::string(N, 'w'));
    try {
      hlvtest::ConnectLink(Db);
      FAIL() << "connected";
    } catch (const EMOdbcError& E) {
      EXPECT_EQ(E.ErrorCode, 407);
      ASSERT_GE(E.GetTopicCount(), 2);
      auto* R = dynamic_cast<EMOdbcDriverError*>(E.GetTopics(1));
      ASSERT_NE(R, nullptr);
      const std::string& T = R->MessageText;
      EXPECT_NE(T.find("invalid value for parameter \"work_mem\""), std::string::npos) << T;
      if (N == 40) {
        EXPECT_NE(T.find(std::string(N, 'w') + "\""), std::string::npos) << T;
        EXPECT_EQ(T.find(Znak), std::string::npos) << T;
      } else {
        EXPECT_EQ(T.size(), 512 + Znak.size()) << T;
        EXPECT_TRUE(T.ends_with("www" + Znak)) << T;
        EXPECT_TRUE(R->QelDescription().ends_with("www" + Znak));
      }
    }
  }
}
