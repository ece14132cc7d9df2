/*
 * Tests TScopeExit, the ScopeExit and ScopeFail helpers, and TUpdateGuard. A plain guard runs its
 * action whenever the scope ends, a failure guard runs it only when an exception leaves the scope,
 * and Dismiss cancels either kind. If the action throws on a normal exit, its error is raised;
 * while another exception unwinds, the scope's own error is the one seen.
 */
#include "platform/rtl/ScopeExit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// One table row: the kind of guard, whether the scope throws, whether it is dismissed, and whether
// the action must run.
struct TWyjscie {
  const char* Title;
  bool OnlyOnFailure;
  bool Throw;
  bool Dismiss;
  bool Runs;
};

TEST(ScopeExit, RunsOnTheWaysOutItWasMadeFor) {
  const TWyjscie Cases[] = {
      {"exit guard, normal end", false, false, false, true},
      {"exit guard, error", false, true, false, true},
      {"failure guard, normal end", true, false, false, false},
      {"failure guard, error", true, true, false, true},
      {"dismissed exit guard, error", false, true, true, false},
      {"dismissed failure guard, error", true, true, true, false},
  };
  for (const TWyjscie& C : Cases) {
    int Runs = 0;
    try {
      auto Action = [&] { ++Runs; };
      TScopeExit<decltype(Action)> G(Action, C.OnlyOnFailure);
      if (C.Dismiss) G.Dismiss();
      if (C.Throw) throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Runs, C.Runs ? 1 : 0) << C.Title;
  }
}

TEST(ScopeExit, AnErrorCaughtInsideTheScopeIsNoFailureOfIt) {
  int Runs = 0;
  {
    // The exception is caught before the scope ends, so nothing unwinds when the guard is
    // destroyed.
    auto G = ScopeFail([&] { ++Runs; });
    try {
      throw std::runtime_error("inner");
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_EQ(Runs, 0);
}

TEST(ScopeExit, CleanUpErrorRaisesOnNormalEndAndGivesWayToTheErrorUnwinding) {
  auto Clean = [] { throw std::logic_error("clean-up"); };
  EXPECT_THROW({ auto G = ScopeExit(Clean); }, std::logic_error);
  std::string Seen;
  try {
    auto G = ScopeExit(Clean);
    throw std::runtime_error("step");
  } catch (const std::exception& E) {
    Seen = E.what();
  }
  // The clean-up's logic_error does not replace the scope's own error.
  EXPECT_EQ(Seen, "step");
}

// Any object with the pair will do; this one counts and can fail its end.
struct TZmiany {
  int Otwarte = 0;
  bool BladKonca = false;
  void BeginUpdate() { ++Otwarte; }
  void EndUpdate() {
    --Otwarte;
    if (BladKonca) throw std::logic_error("end");
  }
};

TEST(ScopeExit, UpdateGuardEndsTheUpdateOnEveryWayOut) {
  TZmiany Z;
  {
    TUpdateGuard G(&Z);
    EXPECT_EQ(Z.Otwarte, 1);
  }
  EXPECT_EQ(Z.Otwarte, 0);
  try {
    TUpdateGuard G(&Z);
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Z.Otwarte, 0);
  Z.BladKonca = true;
  // EndUpdate decrements before it throws, so both failing exits still bring the count back to
  // zero.
  EXPECT_THROW({ TUpdateGuard G(&Z); }, std::logic_error) << "a failing end on the normal way out is raised";
  EXPECT_THROW(
      {
        TUpdateGuard G(&Z);
        throw std::runtime_error("x");
      },
      std::runtime_error);
  EXPECT_EQ(Z.Otwarte, 0);
  // A null object must be accepted without failing when the guard is built or dropped.
  TUpdateGuard<TZmiany> Nic(nullptr);
}

}  // namespace
