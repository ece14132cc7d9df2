#include "library/core/Qethread.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/core/Mfierror.h"
#include "library/core/Qelerror.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "tests/support/SleepsUntil.h"

namespace {

using namespace std::chrono;

// Records what would be shown to the user instead of opening the dialog.
class ShownErrors : public ::testing::Test {
protected:
  void SetUp() override {
    EMException::SetShowHandler([this](const std::exception* e) {
      shown.push_back(std::unique_ptr<EMException>(EMException::ToEMException(e)));
    });
  }
  void TearDown() override { EMException::SetShowHandler(nullptr); }

  // Runs the handler once and waits until the run has ended.
  static void RunOnce(TMThread& t, TMThreadProcedure handler) {
    t.OnProcedure = std::move(handler);
    t.SetAlive(true);
    while (t.GetAlive()) {
    }
  }

  std::vector<std::unique_ptr<EMException>> shown;
};

TEST_F(ShownErrors, HandlerFailureIsKeptWithItsCause) {
  TMThread t(nullptr);
  RunOnce(t, [](TMThread*) { throw EConvertError("'abc' is not a valid integer value"); });
  EXPECT_TRUE(t.ShowExitError(false));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("EConvertError", shown[0]->GetCode());  // the cause alone
  EXPECT_EQ(1, shown[0]->GetTopicCount());
  EXPECT_FALSE(t.ShowExitError(false));

  RunOnce(t, [](TMThread*) { throw EConvertError("bad"); });
  EXPECT_TRUE(t.ShowExitError(true));
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ("THR/501", shown[1]->GetCode());
  EXPECT_EQ(2, shown[1]->GetTopicCount());
}

TEST_F(ShownErrors, ThrowExitErrorRaisesOnTheOwnersThread) {
  TMThread t(nullptr);
  RunOnce(t, [](TMThread*) { throw EConvertError("bad number"); });
  try {
    t.ThrowExitError();
    FAIL() << "no error raised";
  } catch (const EMThreadError& e) {
    EXPECT_EQ(501, e.ThreadErrorCode);
    EXPECT_EQ(2, e.GetTopicCount());
    EXPECT_EQ("EConvertError", e.GetTopics(1)->GetCode());
    EXPECT_EQ("[THR/501] Wykonywanie operacji zostało przerwane", e.Message);
  }
  EXPECT_FALSE(t.ShowExitError(false));
  EXPECT_NO_THROW(t.ThrowExitError());  // nothing kept any more
}

TEST_F(ShownErrors, AbortIsNoFailureAndForeignExceptionsHaveNoCause) {
  TMThread t(nullptr);
  RunOnce(t, [](TMThread*) { throw EAbort("cancelled"); });
  EXPECT_FALSE(t.ShowExitError(false));

  RunOnce(t, [](TMThread*) { throw 42; });
  try {
    t.ThrowExitError();
    FAIL() << "no error raised";
  } catch (const EMThreadError& e) {
    EXPECT_EQ(1, e.GetTopicCount());
  }

  // A later run's end replaces a failure that nobody consumed.
  RunOnce(t, [](TMThread*) { throw EConvertError("x"); });
  RunOnce(t, [](TMThread*) {});
  EXPECT_FALSE(t.ShowExitError(false));
  EXPECT_TRUE(shown.empty());
}

TEST_F(ShownErrors, ShowingAFailureWithoutCauseShowsTheUnknownException) {
  TMThread t(nullptr);
  RunOnce(t, [](TMThread*) { throw 1; });
  EXPECT_TRUE(t.ShowExitError(false));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("Nieznany wyjątek", shown[0]->Message);
}

// A poll pauses before it reads: a worker that ends within the pause is read
// as ended at the first poll. The pause lasts here until the worker is over,
// however slow the machine.
TEST(TMThread, StopProtocolEndsWithinOnePoll) {
  TMThread t(nullptr);
  std::atomic<int> steps{0};
  t.OnProcedure = [&](TMThread* sender) {
    while (!sender->GetShouldEnd()) {
      ++steps;
      std::this_thread::sleep_for(milliseconds(5));
    }
  };
  t.SetAlive(true);
  EXPECT_TRUE(t.GetAlive());
  EXPECT_NE(0u, t.GetId());
  EXPECT_FALSE(t.GetShouldEnd());
  t.SetAlive(false);
  EXPECT_TRUE(t.GetShouldEnd());
  int polls = 0;
  {
    const hlvtest::SleepsUntil pause([&] { return t.GetId() == 0; });
    while (t.GetAlive()) ++polls;
  }
  EXPECT_EQ(polls, 0);
  EXPECT_GT(steps.load(), 0);
  EXPECT_EQ(0u, t.GetId());
}

TEST(TMThread, StartsOneWorkerAndIgnoresItsOwnStopRequest) {
  TMThread t(nullptr);
  std::atomic<int> runs{0};
  std::atomic<bool> release{false};
  std::atomic<uint32_t> workerTid{0};
  std::atomic<bool> shouldEndSeen{true};
  t.OnProcedure = [&](TMThread* sender) {
    ++runs;
    workerTid = static_cast<uint32_t>(syscall(SYS_gettid));
    sender->SetAlive(false);  // from the worker itself: nothing happens
    shouldEndSeen = sender->GetShouldEnd();
    while (!release) std::this_thread::sleep_for(milliseconds(2));
  };
  EXPECT_EQ(0u, t.GetId());
  t.SetAlive(false);  // idle: nothing happens
  EXPECT_FALSE(t.GetAlive());
  t.SetAlive(true);
  t.SetAlive(true);
  EXPECT_TRUE(t.GetAlive());
  EXPECT_EQ(workerTid.load(), t.GetId());
  release = true;
  while (t.GetAlive()) {
  }
  EXPECT_EQ(1, runs.load());
  EXPECT_FALSE(shouldEndSeen.load());
  EXPECT_EQ(0u, t.GetId());
}

TEST(TMThread, PriorityIsStoredWhileIdleAndAppliedWhileRunning) {
  TMThread t(nullptr);
  t.SetPriority(-1);
  EXPECT_EQ(-1, t.GetPriority());
  std::atomic<bool> release{false};
  t.OnProcedure = [&](TMThread*) {
    while (!release) std::this_thread::sleep_for(milliseconds(2));
  };
  t.SetAlive(true);
  EXPECT_EQ(0, t.GetPriority());  // a new worker starts at normal priority
  t.SetPriority(-2);               // lowering needs no rights
  EXPECT_EQ(-2, t.GetPriority());
  t.SetUse_beginthreadex(true);  // ignored while running
  EXPECT_FALSE(t.GetUse_beginthreadex());
  release = true;
  while (t.GetAlive()) {
  }
  t.SetUse_beginthreadex(true);
  EXPECT_TRUE(t.GetUse_beginthreadex());
}

TEST(TMThread, DestructionStopsARunningWorker) {
  std::atomic<bool> ended{false};
  {
    TMThread t(nullptr);
    t.OnProcedure = [&](TMThread* sender) {
      while (!sender->GetShouldEnd()) std::this_thread::sleep_for(milliseconds(2));
      ended = true;
    };
    t.SetAlive(true);
  }
  EXPECT_TRUE(ended.load());
}

// A worker that, as the window thread begins to wait for it, makes the
// window calls that wait for that thread (a sent message, a timer set and
// killed, work run on the window thread) still finishes: the waits of the
// destructor and of StopAndWait run those calls, on the window thread.
TEST(TMThread, WindowCallsOfTheWorkerRunWhileTheWindowThreadWaitsForIt) {
  struct TOkno : TForm {
    using TForm::TForm;
    std::vector<std::thread::id> Odebrane;
    void Dispatch(TMessage& M) override {
      if (M.Msg == WM_USER + 5) {
        Odebrane.push_back(std::this_thread::get_id());
        M.Result = M.WParam * 2;
        return;
      }
      TForm::Dispatch(M);
    }
  };
  struct TPrzypadek {
    const char* Nazwa;
    std::function<void(TMThread*&)> Czekaj;
  };
  const TPrzypadek Przypadki[] = {
      {"destructor",
       [](TMThread*& T) {
         delete T;
         T = nullptr;
       }},
      {"StopAndWait", [](TMThread*& T) { T->StopAndWait(10); }},
  };
  for (const TPrzypadek& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    TOkno F(nullptr);
    const HWND Wnd = F.Handle();
    LRESULT Wynik = 0;
    bool Ustawiony = false, Zabity = false;
    std::thread::id Praca;
    auto* T = new TMThread(nullptr);
    T->OnProcedure = [&](TMThread* S) {
      while (!S->GetShouldEnd()) std::this_thread::sleep_for(milliseconds(1));
      Wynik = SendMessage(Wnd, WM_USER + 5, 21, 0);
      Ustawiony = SetTimer(Wnd, 9, 60000);
      Zabity = KillTimer(Wnd, 9);
      RunInMainThread([&] { Praca = std::this_thread::get_id(); });
    };
    T->SetAlive(true);
    P.Czekaj(T);
    if (T) {
      EXPECT_FALSE(T->GetAlive());
      delete T;
    }
    EXPECT_EQ(Wynik, 42);
    EXPECT_TRUE(Ustawiony);
    EXPECT_TRUE(Zabity);
    ASSERT_EQ(F.Odebrane.size(), 1u);
    EXPECT_EQ(F.Odebrane[0], std::this_thread::get_id());
    EXPECT_EQ(Praca, std::this_thread::get_id());
  }
}

TEST(TMQueue, GetGetAnyCountAndClear) {
  int a = 1, b = 2, c = 3;
  std::vector<std::pair<void*, int>> deleted;
  auto q = std::make_unique<TMQueue>(nullptr);
  q->OnDeleteData = [&](TMQueue*, void* data, int id) { deleted.push_back({data, id}); };
  q->Put(nullptr, 1);
  EXPECT_EQ(0, q->CountAll());
  q->Put(&a, 1);
  q->Put(&b, 2);
  q->Put(&c, 1);
  EXPECT_EQ(2, q->Count(1));
  EXPECT_EQ(&a, q->Get(1));
  EXPECT_EQ(&b, q->GetAny());
  EXPECT_EQ(1, q->Count(1));
  EXPECT_EQ(nullptr, q->Get(2));
  EXPECT_TRUE(deleted.empty());  // handing out is no deletion

  q->Put(&a, 1);
  q->Put(&b, 2);
  q->Clear(1);  // c and a, oldest first
  ASSERT_EQ(2u, deleted.size());
  EXPECT_EQ(&c, deleted[0].first);
  EXPECT_EQ(&a, deleted[1].first);
  EXPECT_EQ(1, deleted[1].second);
  EXPECT_EQ(1, q->CountAll());
  q->Put(&c, 5);
  q.reset();  // announces what is left
  ASSERT_EQ(4u, deleted.size());
  EXPECT_EQ(&b, deleted[2].first);
  EXPECT_EQ(&c, deleted[3].first);
  EXPECT_EQ(5, deleted[3].second);
}

TEST(TMQueue, ManyProducersLoseNothing) {
  TMQueue q(nullptr);
  std::vector<int> items(4000);
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < 1000; ++i) q.Put(&items[p * 1000 + i], p);
    });
  int got = 0;
  while (got < 4000) {
    if (q.GetAny()) ++got;
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(0, q.CountAll());
}

}  // namespace
