// Makes the template of the connected worlds' databases, once for a test
// cluster: a copy of the plain template that a connect has brought to the
// structure it needs. Worlds starting at the same moment all run it; the
// lock lets one make it and the others find it made.
#include <iostream>

#include "library/core/Qelerror.h"
#include "platform/rtl/CodePage.h"
#include "tests/backoffice/framework/WdTestUtil.h"
#include "tests/support/TestEnv.h"

int main() {
  try {
    hlvtest::OdbcConnection Admin("DSN=" + hlvtest::RequireEnv("HLV_TEST_DSN", "PostgreSQL") +
                                  ";Database=postgres;UID=" + hlvtest::RequireEnv("HLV_TEST_PGUSER", "PostgreSQL"));
    const std::string Szablon = hlvtest::SzablonPolaczonejBazy;
    // Held until the program ends with its connection.
    Admin.Exec("select pg_advisory_lock(7373)");
    if (Admin.Scalar("select count(*) from pg_database where datname = '" + Szablon + "'") != "0") return 0;
    {
      hlvtest::PolaczonaBaza P(false);
      P.B->Odlacz();
      P.W.Sql.reset();
      Admin.Exec("create database " + Szablon + " template " + P.W.Db.Name() + " strategy file_copy");
    }
    Admin.Exec("update pg_database set datistemplate = true where datname = '" + Szablon + "'");
    return 0;
  } catch (const EMException& E) {
    std::cerr << "hlv_szablon_73: " << Cp1250ToUtf8(E.ChainText()) << "\n";
  } catch (const std::exception& E) {
    std::cerr << "hlv_szablon_73: " << E.what() << "\n";
  }
  return 1;
}
