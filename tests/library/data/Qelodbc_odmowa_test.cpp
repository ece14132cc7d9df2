// A transaction the driver refuses to end, on the real server: below the
// ODBC layer this program answers SQLEndTran itself for the completions it
// is told to refuse, leaving the transaction open in the driver; every other
// call goes to the driver manager.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <atomic>

#include "library/data/Qelodbc.h"
#include "library/data/Uodbcerr.h"
#include "tests/library/data/OdbcTestLink.h"

using hlvtest::ConnectLink;
using hlvtest::PgDatabase;

namespace {

std::atomic<bool> OdmowZatwierdzenia{false}, OdmowWycofania{false};

}  // namespace

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType) {
  using TEndTran = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
  static const auto Prawdziwa = reinterpret_cast<TEndTran>(dlsym(RTLD_NEXT, "SQLEndTran"));
  if ((CompletionType == SQL_COMMIT && OdmowZatwierdzenia) || (CompletionType == SQL_ROLLBACK && OdmowWycofania))
    return SQL_ERROR;
  return Prawdziwa(HandleType, Handle, CompletionType);
}

// A refused rollback may leave the transaction in the driver; switching
// autocommit back on would then commit it. The link disconnects instead (the
// server rolls back), still raises 409, and can be connected again. So too
// when the rollback after a refused commit is refused, and when a link
// disconnects inside its transaction.
TEST(OdbcLinkRefusedRollback, DisconnectsAndNothingOfTheTransactionStays) {
  struct TPrzypadek {
    const char* Nazwa;
    bool Zatwierdz;
    bool Odlacz;
  };
  const TPrzypadek Przypadki[] = {
      {"rollback refused", false, false},
      {"commit and its rollback refused", true, false},
      {"rollback refused while disconnecting", false, true},
  };
  PgDatabase Db;
  hlvtest::OdbcConnection Check(Db.ConnectString());
  Check.Exec("create table r(id int)");
  for (const TPrzypadek& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    auto Link = ConnectLink(Db);
    Link->StartTransaction();
    Link->ExecSQL("insert into r values (1)");
    OdmowWycofania = true;
    OdmowZatwierdzenia = P.Zatwierdz;
    try {
      if (P.Odlacz)
        Link->Close();
      else if (P.Zatwierdz)
        Link->Commit();
      else
        Link->Rollback();
      EXPECT_TRUE(P.Odlacz) << "the refusal went unreported";
    } catch (const EMOdbcError& E) {
      EXPECT_EQ(E.ErrorCode, 409);
    }
    OdmowWycofania = false;
    OdmowZatwierdzenia = false;
    EXPECT_FALSE(Link->Connected());
    EXPECT_FALSE(Link->GetInTransaction());
    EXPECT_EQ(Link->ConnectionHandle(), nullptr);
    EXPECT_EQ(Check.Scalar("select count(*) from r"), "0");
    Link->Open();
    Link->ExecSQL("insert into r values (2)");
    EXPECT_EQ(Check.Scalar("select count(*) from r where id = 2"), "1");
    Check.Exec("delete from r");
  }
}
