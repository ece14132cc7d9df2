// The per-database locks of the jobs one copy at a time may do, on
// PostgreSQL: two copies are two connections of one database.
#include "backoffice/db/Uhlvblok.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/backoffice/db/DbTestUtil.h"

using hlvtest::DbWorld;

namespace {

std::unique_ptr<THLVBazaDanych> Polacz() {
  auto B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  B->PolaczBezOkna("Test", "ADMIN", true);
  return B;
}

const TRodzajBlokady* const Rodzaje[] = {&BlokadaImportu, &BlokadaEksportu, &BlokadaZmianStruktury};

// The advisory locks held on the test's database (other tests' databases
// share the server).
std::string Trzymane(DbWorld& W) {
  return W.Scalar(std::string("select coalesce(string_agg(objid::text, ',' order by objid::text::bigint), '') "
                              "from pg_locks where locktype = 'advisory' and granted and ") +
                  hlvtest::InOwnDatabase);
}

}  // namespace

// Each job's lock is held by one copy at a time, beside the other jobs'
// locks, and given back when its scope ends: the other copy then takes it,
// at once or by trying again as a waiting copy does.
TEST(BlokadyBazy, EachJobsLockIsHeldByOneCopyAtATimeUntilItsScopeEnds) {
  DbWorld W;
  auto A = Polacz(), B = Polacz();
  for (const TRodzajBlokady* R : Rodzaje) {
    SCOPED_TRACE(R->Grupa);
    {
      auto Pierwsza = std::make_unique<TBlokadaBazy>(A.get(), *R);
      ASSERT_TRUE(Pierwsza->Wzieta());
      EXPECT_EQ(Trzymane(W), R->Klucz);
      TBlokadaBazy Druga(B.get(), *R);
      EXPECT_FALSE(Druga.Wzieta());
      EXPECT_FALSE(Druga.Wez());
      for (const TRodzajBlokady* Inny : Rodzaje)
        if (Inny != R) {
          TBlokadaBazy Obok(B.get(), *Inny);
          EXPECT_TRUE(Obok.Wzieta()) << Inny->Grupa;
        }
      Pierwsza.reset();
      EXPECT_TRUE(Druga.Wez());
      EXPECT_TRUE(Druga.Wzieta());
      EXPECT_EQ(Trzymane(W), R->Klucz);
      TBlokadaBazy Trzecia(A.get(), *R);
      EXPECT_FALSE(Trzecia.Wzieta());
    }
    EXPECT_EQ(Trzymane(W), "");
  }
}

// A copy whose link went away holds nothing: the server drops the lock with
// the session, the other copy takes it (trying again as a waiting copy does:
// the server ends the session a moment after the link closes), and the
// scope's end on the dead link raises nothing.
TEST(BlokadyBazy, ALockGoesWithItsHoldersSession) {
  DbWorld W;
  auto A = Polacz(), B = Polacz();
  auto Pierwsza = std::make_unique<TBlokadaBazy>(A.get(), BlokadaImportu);
  ASSERT_TRUE(Pierwsza->Wzieta());
  A->Odlacz();
  TBlokadaBazy Druga(B.get(), BlokadaImportu);
  for (auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !Druga.Wez() && std::chrono::steady_clock::now() < Koniec;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(Druga.Wzieta());
  EXPECT_NO_THROW(Pierwsza.reset());
  EXPECT_EQ(Trzymane(W), BlokadaImportu.Klucz);
}

// A connection its definition makes read-only still takes a job's lock (a
// query of the session's, no write), and gives it back when the scope ends:
// the release is no write either, and refused, it would keep the lock with
// the session and keep every other copy out while it lasts.
TEST(BlokadyBazy, AReadOnlyConnectionGivesItsLockBack) {
  DbWorld W;
  W.SetParam("Blokada", "T");
  auto A = Polacz(), B = Polacz();
  ASSERT_TRUE(A->GetTylkoDoOdczytu());
  for (const TRodzajBlokady* R : Rodzaje) {
    SCOPED_TRACE(R->Grupa);
    {
      TBlokadaBazy Pierwsza(A.get(), *R);
      ASSERT_TRUE(Pierwsza.Wzieta());
      EXPECT_EQ(Trzymane(W), R->Klucz);
    }
    EXPECT_EQ(Trzymane(W), "");
    TBlokadaBazy Druga(B.get(), *R);
    EXPECT_TRUE(Druga.Wzieta());
  }
}
