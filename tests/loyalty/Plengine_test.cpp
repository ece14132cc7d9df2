/*
 * Tests THlvPLEngine on the loyalty database fixture. Each test starts with a movable clock and a
 * handler that records shown exceptions. It also saves a defined rule giving a point per zloty, an
 * exclusion-only rule and a deleted rule, and inserts two receipts for card codes 123 and 500. The
 * tests run point computation, withdrawal, replication checks and head-office runs. They judge the
 * result from ParPunkty, SklepParPunkty, balances, message boxes and the Konfig markers.
 */
#include "loyalty/Plengine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backoffice/db/Uhlvdb.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/core/Qethread.h"
#include "loyalty/Proprule.h"
#include "loyalty/Rulescfg.h"
#include "platform/rtl/SysUtils.h"
#include "tests/loyalty/LojTestUtil.h"
#include "tests/loyalty/OknaLojTestUtil.h"

namespace {

// A clock the driver of the progress window moves, errors shown kept.
struct Silnik : ::testing::Test, hlvtest::LojalnoscNaBazie {
  // Static so the clock lambda reads it without capturing the fixture, and atomic because
  // PrzerwijPostepGdyWidoczny is given its address and adds to it. Reset to 0 by each test.
  static inline std::atomic<double> Przesuniecie{0};
  std::vector<std::string> Pokazane;
  int K123, K500;
  Silnik() {
    Przesuniecie = 0;
    const TDateTime Start = Now();
    const auto Zegar = std::chrono::steady_clock::now();
    // Now() reads the start time plus real elapsed seconds in days, plus the offset. For example,
    // after 2 s with an offset of 61/86400, it reads Start + 63 s.
    SetNowFunction([Start, Zegar] {
      const std::chrono::duration<double> Minelo = std::chrono::steady_clock::now() - Zegar;
      return TDateTime(Start + Minelo.count() / 86400.0 + Przesuniecie.load());
    });
    // A null exception is recorded as "?".
    EMException::SetShowHandler([this](const std::exception* E) { Pokazane.push_back(E ? E->what() : "?"); });
    K123 = Klient("123");
    K500 = Klient("500");
    // A point per zloty from the start of 2024.
    THlvPLProportionalRule R("1");
    R.CreateDate = EncodeDate(2024, 1, 1);
    R.PlnForPoint = 1;
    // Gives nothing, and excludes an assortment.
    THlvPLProportionalRule Z("3");
    Z.ExcludedAsort->Add(3);
    THlvPLProportionalRule U("2");
    U.CreateDate = EncodeDate(2024, 1, 1);
    U.ExcludedAsort->Add(7);
    U.setActive(false);
    Db->saveDefinedRules({&R, &Z});
    Db->saveDeletedRules({&U});
    // Receipt 1 (card 123, gross 12.5) and receipt 2 (card 500, gross 8) are what the first test
    // sees as 12 and 8 points.
    Sql("insert into Paragon (ParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr, Aktywny, TypPar) values "
        "(1, '2024-03-11 10:00', '123', 12.5, 0, 0, 1, 0), (2, '2024-03-11 11:00', '500', 8, 0, 0, 1, 0)");
  }
  // Restores the default clock and show handler, because both lambdas captured this fixture.
  ~Silnik() override {
    SetNowFunction(nullptr);
    EMException::SetShowHandler(nullptr);
  }
  // Nowy(true) is the head-office engine the last two tests use.
  std::unique_ptr<THlvPLEngine> Nowy(bool Centrala = false) {
    return std::make_unique<THlvPLEngine>(M.get(), Centrala, true, 0);
  }
  // Lists ParPunkty rows as ParId:Typ:Kwota ordered by ParId and joined by commas, or "" when
  // there are none. For example: "1:1:12.0000,2:1:8.0000".
  std::string Punkty() {
    return W.Scalar("select coalesce(string_agg(ParId || ':' || Typ || ':' || Kwota, ',' order by ParId), '') from "
                    "ParPunkty");
  }
};

TEST_F(Silnik, APointsRunWritesEachSaleOnceAndASecondRunWritesNothing) {
  auto E = Nowy();
  E->computePoints(true);
  EXPECT_EQ(Punkty(), "1:1:12.0000,2:1:8.0000");
  EXPECT_EQ(Saldo(K123), "12");
  EXPECT_EQ(Saldo(K500), "8");
  // A second engine over the same data adds no rows and leaves the balance unchanged.
  auto D = Nowy();
  D->computePoints(true);
  EXPECT_EQ(Punkty(), "1:1:12.0000,2:1:8.0000");
  EXPECT_EQ(Saldo(K123), "12");
  EXPECT_TRUE(Pokazane.empty());
  EXPECT_TRUE(hlvtest::Komunikaty().empty());
}

TEST_F(Silnik, TheRunIsAskedForAndItsEndReported) {
  auto E = Nowy();
  // No (7) to the question leaves ParPunkty empty, and only the question is shown.
  hlvtest::OdpowiedzKomunikatowi(7);
  E->computePoints(false);
  EXPECT_EQ(Punkty(), "");
  ASSERT_EQ(hlvtest::Komunikaty().size(), 1u);
  EXPECT_EQ(hlvtest::Komunikaty()[0], "Pytanie: Czy uruchomić naliczanie punktów ?");
  // Two answers, for the two boxes: Yes to the question and OK to the end report.
  hlvtest::OdpowiedzKomunikatowi(6);
  hlvtest::OdpowiedzKomunikatowi(1);
  E->computePoints(false);
  EXPECT_EQ(Punkty(), "1:1:12.0000,2:1:8.0000");
  ASSERT_EQ(hlvtest::Komunikaty().size(), 3u);
  EXPECT_EQ(hlvtest::Komunikaty()[2], "Informacja: Obliczenia systemu lojalnościowego zakończone");
  // Withdrawn for every customer: rows gone, balances back.
  hlvtest::OdpowiedzKomunikatowi(6);
  hlvtest::OdpowiedzKomunikatowi(1);
  // Withdrawal also asks first and reports its end, so it gets its own Yes and OK.
  E->withdrawPoints(0, 0);
  EXPECT_EQ(Punkty(), "");
  // A zero balance is kept as no text.
  EXPECT_EQ(Saldo(K123), "");
  EXPECT_EQ(Saldo(K500), "");
  EXPECT_EQ(TekstZmiany(308, K123), "0");
  EXPECT_EQ(hlvtest::Komunikaty().back(), "Informacja: Wycofywanie naliczenia punktów zakończone");
  hlvtest::WyczyscKomunikaty();
}

TEST_F(Silnik, WithoutRulesTheRunFailsWithItsMessage) {
  // Removing every LPS_Rules config row leaves the engine with no rules. The error reaches the
  // show handler once, and no points are written.
  Sql("delete from Konfig where ParGrupa like 'LPS_Rules%'");
  auto E = Nowy();
  E->computePoints(true);
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_NE(Pokazane[0].find("Brak zdefiniowanych reguł"), std::string::npos);
  EXPECT_EQ(Punkty(), "");
}

TEST_F(Silnik, AStoppedRunKeepsWhatItWroteForTheCustomersBeforeTheStop) {
  // 450 more customers, each with a receipt, make the run long enough for the progress window to
  // show and be stopped.
  Sql("insert into Kontrahent (Nazwa, KodKarty, Aktywny) select 'K', (1000 + g)::text, 1 from generate_series(1, "
      "450) g");
  Sql("insert into Paragon (ParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr, Aktywny, TypPar) select 100 + g, "
      "'2024-03-12 10:00', (1000 + g)::text, 1, 0, 0, 1, 0 from generate_series(1, 450) g");
  auto E = Nowy();
  // The stop comes once the count of customers shows ("0 z 450"), that is
  // after the first customer's points were written, not while the run reads.
  hlvtest::PrzerwijPostepGdyWidoczny(&Przesuniecie, " z ");
  // Only the question is answered, because a stopped run shows no end report.
  hlvtest::OdpowiedzKomunikatowi(6);
  E->computePoints(false);
  // No end reported, nothing shown as an error.
  EXPECT_EQ(hlvtest::Komunikaty().size(), 1u);
  EXPECT_TRUE(Pokazane.empty());
  const int Zapisane = Liczba("select count(*) from ParPunkty");
  EXPECT_GT(Zapisane, 0);
  // Fewer than 452, which would be all 450 new receipts plus the fixture's two.
  EXPECT_LT(Zapisane, 452);
  hlvtest::WyczyscKomunikaty();
}

TEST_F(Silnik, AssortmentsOfDefinedAndDeletedRulesAreAdded) {
  auto E = Nowy();
  // The set starts with 99 to show that getRulesAssortments adds to it rather than replacing it.
  // Rule Z gives 3 and the deleted rule U gives 7, for 3 items.
  TQelSetOfIntegers A(4);
  A.Add(99);
  E->getRulesAssortments(&A);
  EXPECT_EQ(A.GetCount(), 3);
  EXPECT_TRUE(A.Contains(3));
  EXPECT_TRUE(A.Contains(7));
  EXPECT_TRUE(A.Contains(99));
}

TEST_F(Silnik, ReplicationRunsWhenItsLatestSessionEntryIsAStart) {
  auto E = Nowy();
  EXPECT_FALSE(E->isReplicationRunning());
  Sql("insert into Sesja (SesjaId, UzId, TypAplikacji) values (900, 1, 6)");
  // The latest Zmiana row of session 900 decides. Akcja 1 at 10:00 reads as running, and Akcja 2
  // at 11:00 as not.
  Sql("insert into Zmiana (SesjaId, Czas, Akcja) values (900, '2024-03-01 10:00', 1)");
  EXPECT_TRUE(E->isReplicationRunning());
  Sql("insert into Zmiana (SesjaId, Czas, Akcja) values (900, '2024-03-01 11:00', 2)");
  EXPECT_FALSE(E->isReplicationRunning());
}

TEST_F(Silnik, AHeadOfficeRunHoldsItsMarkerOnlyWhileItRuns) {
  Sql("insert into SklepParagon (SklepId, SklepParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr, Aktywny, TypPar) "
      "values (3, 15, '2024-03-11 10:00', '500', 7, 0, 0, 1, 0)");
  bool Znacznik = false;
  auto Poprzedni = B->GetBaza()->OnQuery;
  // Just before each insert into SklepParPunkty, the hook checks that exactly one
  // NaliczaniePunktow marker exists, then passes the query to the previous hook. The last such
  // insert decides Znacznik.
  B->GetBaza()->OnQuery = [&](TMCustomDBLink* L, std::string& T, TMParams* P, TMQueryContext K, const Exception* Ex) {
    if (K == mqcBeforeExecSQL && T.find("insert into SklepParPunkty") == 0)
      Znacznik = W.Count("select count(*) from Konfig where ParGrupa = 'ZmianyKonfiguracji' and ParNazwa = "
                         "'NaliczaniePunktow'") == 1;
    Poprzedni(L, T, P, K, Ex);
  };
  auto E = Nowy(true);
  E->computePoints(true);
  // Restored right after the run, because the lambda captures locals by reference.
  B->GetBaza()->OnQuery = Poprzedni;
  EXPECT_TRUE(Znacznik);
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'ZmianyKonfiguracji'"), 0);
  EXPECT_EQ(W.Scalar("select SklepId || ':' || SklepParId || ':' || Typ || ':' || Gdzie || ':' || Kwota from "
                     "SklepParPunkty"),
            "3:15:1:1:7.0000");
  EXPECT_EQ(Saldo(K500), "7");
  // Also after an error.
  Sql("delete from Konfig where ParGrupa like 'LPS_Rules%'");
  Sql("delete from SklepParPunkty");
  Nowy(true)->computePoints(true);
  EXPECT_EQ(Pokazane.size(), 1u);
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'ZmianyKonfiguracji'"), 0);
}

TEST_F(Silnik, AHeadOfficeRunWaitsForTheReplicationInRoundsAndAStopDuringAWaitEndsIt) {
  Sql("insert into Sesja (SesjaId, UzId, TypAplikacji) values (900, 1, 6)");
  Sql("insert into Zmiana (SesjaId, Czas, Akcja) values (900, '2024-03-01 10:00', 1)");
  Sql("insert into SklepParagon (SklepId, SklepParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr, Aktywny, TypPar) "
      "values (3, 15, '2024-03-11 10:00', '500', 7, 0, 0, 1, 0)");
  std::atomic<int> Sekundy{0};
  // Only the 1000 ms sleeps of the waiting rounds are counted, and each is cut to 1 ms. Other
  // sleeps keep their length.
  SetSleepFunction([&](uint32_t Ms) {
    if (Ms == 1000) ++Sekundy;
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms == 1000 ? 1 : Ms));
  });
  // With no text given, the stop comes as soon as the window shows, which is during the wait,
  // since session 900 is still running.
  hlvtest::PrzerwijPostepGdyWidoczny(&Przesuniecie);
  Nowy(true)->computePoints(true);
  SetSleepFunction(nullptr);
  EXPECT_GE(Sekundy.load(), 1);
  EXPECT_TRUE(Pokazane.empty());
  // Stopped during the wait, the run writes no shop points, leaves no marker and shows no error.
  EXPECT_EQ(Liczba("select count(*) from SklepParPunkty"), 0);
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'ZmianyKonfiguracji'"), 0);
}

}  // namespace
