// A commit whose answer is lost as the primary server stops and a standby
// takes its place, on real servers: below the ODBC layer this program lets
// the commit through, lets the failover happen, and then answers SQLEndTran
// with an error, every other call going to the driver manager.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/SerwerZapasowyTestUtil.h"

namespace {

// Run once the next commit reached the server, before its answer is lost.
std::function<void()> PoZatwierdzeniu;

}  // namespace

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType) {
  using TEndTran = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
  static const auto Prawdziwa = reinterpret_cast<TEndTran>(dlsym(RTLD_NEXT, "SQLEndTran"));
  const SQLRETURN Rc = Prawdziwa(HandleType, Handle, CompletionType);
  if (CompletionType != SQL_COMMIT || !PoZatwierdzeniu) return Rc;
  const auto Awaria = std::move(PoZatwierdzeniu);
  PoZatwierdzeniu = nullptr;
  Awaria();
  return SQL_ERROR;
}

namespace {

// The transaction id a promoted standby gives again is another
// transaction's there: its "committed" said the save was stored while the
// server now taking the writes had never seen it. Asked of another history
// of the database, the outcome is unknown (1057), whether the standby was
// left behind the commit or had it, and whatever the new primary ran
// before or after the question: nothing is taken back.
TEST(ZatwierdzenieWAwarii, ACommitAskedOfAStandbyPromotedSinceIsUnknown) {
  const struct {
    bool Opozniona;   // the standby stopped before the save
    int Transakcje;   // run on the promoted standby before the question
    const char* Ile;  // saved rows on the promoted standby
  } Przypadki[] = {{true, 300, "0"}, {false, 0, "1"}};
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(std::to_string(P.Opozniona) + " " + std::to_string(P.Transakcje));
    hlvtest::DbWorld W;
    hlvtest::ZZapasowa S(HLV_SOURCE_DIR "/db/postgresql/schema.sql");
    if (::testing::Test::HasFatalFailure()) return;
    S.WskazBaze(W, false);
    auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
    B->PolaczBezOkna("Test", "ADMIN", true);
    S.UruchomZapasowa();
    if (P.Opozniona) S.ZatrzymajZapasowa();
    if (::testing::Test::HasFatalFailure()) return;

    PoZatwierdzeniu = [&] { S.AwariaGlownego(P.Transakcje); };
    int Cofniete = 0;
    int Kod = 0;
    std::string Tekst;
    try {
      WTransakcji(B.get(), [&] { B->ExecSQL("insert into Magazyn (Nazwa) values ('x')"); }, [&] { ++Cofniete; });
    } catch (const EHLVDBError& E) {
      Kod = E.Code;
      Tekst = E.ChainText();
    }
    PoZatwierdzeniu = nullptr;
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Kod, 1057) << Tekst;
    EXPECT_EQ(S.NaZapasowej("select pg_is_in_recovery()"), "f");
    EXPECT_EQ(S.NaZapasowej("select count(*) from Magazyn where Nazwa = 'x'"), P.Ile);

    // The ids the new primary gives from now on.
    S.TransakcjeNaZapasowej(300);
    RozstrzygnijTransakcje(B.get());
    EXPECT_EQ(B->GetNierozstrzygniete().size(), 1u);
    EXPECT_EQ(Cofniete, 0);
    B->Odlacz();
  }
}

}  // namespace
