#include "backoffice/db/Fhlvdbpg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "library/core/Qelerror.h"
#include "library/core/Qethread.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ScriptedWindows.h"
#include "tests/support/SleepsUntil.h"
#include "tests/support/TestEnv.h"

namespace {

// A clock that stands still but for the test's moves, errors shown counted,
// registry roots of the test's own.
struct PostepDB : ::testing::Test {
  hlvtest::TempDir Dir;
  static inline std::atomic<double> Przesuniecie{0};
  std::vector<std::string> Pokazane;
  PostepDB() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    Przesuniecie = 0;
    // A window's age and the time since the last one closed are what the
    // test makes them, however slow the machine; a test starts well after
    // any window an earlier one in the process showed.
    const double Start = std::max(double(Now()), double(OstatnieZamkniecieProgressDB()) + 2.0 / 86400.0);
    SetNowFunction([Start] { return TDateTime(Start + Przesuniecie.load()); });
    EMException::SetShowHandler([this](const std::exception* E) { Pokazane.push_back(E ? E->what() : "?"); });
  }
  ~PostepDB() override {
    SetNowFunction(nullptr);
    EMException::SetShowHandler(nullptr);
  }
  static void Przesun(double Sekundy) { Przesuniecie = Przesuniecie.load() + Sekundy / 86400.0; }
  // Drives the modal window: Krok runs on each pass of the loop until it
  // answers true; then the window runs until it closes by itself.
  static void Prowadz(std::function<bool(TFmHLVDBProgress*)> Krok) {
    hlvtest::AnswerWaitWindow([Krok](TCustomForm* F) {
      auto* P = hlvtest::WindowAs<TFmHLVDBProgress>(F);
      bool Zrobione = false;
      while (P->ModalResult() == 0) {
        if (!Zrobione) Zrobione = Krok(P);
        Application->ProcessMessages();
        Sleep(5);
      }
      return P->ModalResult();
    });
  }
  static bool Kliknij(TFmHLVDBProgress* P, const std::string& Nazwa) {
    bool Handled = false;
    P->StatBarButtonClick(P, P->StatBar->FindButton(Nazwa), Handled);
    return Handled;
  }
};

// A job over within the moment the program gives it shows no window; that
// moment lasts here until the job is over, however slow the machine.
TEST_F(PostepDB, ShortJobShowsNoWindowAndAnswersTrue) {
  const size_t Modalne = Application->ModalForms.size();
  const TDateTime Zamkniecie = OstatnieZamkniecieProgressDB();
  std::atomic<TFmHLVDBProgress*> Okno{nullptr};
  const TCursor Kursor = Screen->Cursor();
  {
    const hlvtest::SleepsUntil Chwila([&] { return Okno && Okno.load()->Thread->GetId() == 0; });
    EXPECT_TRUE(WykonajZPostepemDB("krótko", false, nullptr, [&](TFmHLVDBProgress* P) { Okno = P; }));
  }
  EXPECT_NE(Okno, nullptr);
  EXPECT_EQ(Application->ModalForms.size(), Modalne);
  EXPECT_EQ(OstatnieZamkniecieProgressDB(), Zamkniecie);
  EXPECT_EQ(Screen->Cursor(), Kursor);
  EXPECT_TRUE(WykonajZPostepemDB("nic", false, nullptr, nullptr));
}

TEST_F(PostepDB, JobOfUnderFourSecondsRunsCollapsedAndLeavesTheCloseTime) {
  const TDateTime Zamkniecie = OstatnieZamkniecieProgressDB();
  bool Zwiniete = true;
  std::string Tekst;
  std::atomic<bool> Widziane{false};
  Prowadz([&](TFmHLVDBProgress* P) {
    Zwiniete = Zwiniete && P->GetZwiniete() && P->Width() == 0 && P->Height() == 0;
    Tekst = P->Lbl2->Caption();
    Widziane = true;
    return false;
  });
  // The job outlasts the program's look at it: it ends once its window was seen.
  EXPECT_TRUE(WykonajZPostepemDB("  Trwa praca  ", false, nullptr,
                                 [&](TFmHLVDBProgress*) { EXPECT_TRUE(hlvtest::WaitUntil([&] { return Widziane.load(); })); }));
  EXPECT_TRUE(Widziane);
  EXPECT_TRUE(Zwiniete);
  EXPECT_EQ(Tekst, "Trwa praca");
  EXPECT_EQ(OstatnieZamkniecieProgressDB(), Zamkniecie);
}

TEST_F(PostepDB, LongJobExpandsAnimatesAndTheNextWindowShowsAtOnce) {
  std::atomic<int> Klatka{-1};
  Prowadz([&](TFmHLVDBProgress* P) {
    if (P->GetZwiniete()) {
      Przesun(5);  // past the four seconds
      return false;
    }
    if (P->GetNumerKlatki() < 0) return false;
    Klatka = P->GetNumerKlatki();
    return true;
  });
  EXPECT_TRUE(WykonajZPostepemDB("długo", false, nullptr, [&](TFmHLVDBProgress*) {
    while (Klatka < 0) Sleep(10);
  }));
  EXPECT_GE(Klatka, 0);
  const TDateTime Zamkniecie = OstatnieZamkniecieProgressDB();
  EXPECT_GT(Zamkniecie, 0);
  // Within a second of a shown window's close: shown at once, not collapsed.
  bool Zwiniete = true;
  Prowadz([&](TFmHLVDBProgress* P) {
    Zwiniete = P->GetZwiniete();
    return true;
  });
  EXPECT_TRUE(WykonajZPostepemDB("dalej", false, nullptr, [](TFmHLVDBProgress*) { Sleep(10); }));
  EXPECT_FALSE(Zwiniete);
  EXPECT_GE(OstatnieZamkniecieProgressDB(), Zamkniecie);
}

TEST_F(PostepDB, AbortAndErrors) {
  // After a window that expanded, the next ones show at once.
  std::atomic<bool> Rozwiniete{false};
  Prowadz([&](TFmHLVDBProgress* P) {
    if (P->GetZwiniete()) {
      Przesun(5);
      return false;
    }
    Rozwiniete = true;
    return true;
  });
  EXPECT_TRUE(WykonajZPostepemDB("rozgrzewka", false, nullptr, [&](TFmHLVDBProgress*) {
    while (!Rozwiniete) Sleep(10);
  }));
  // Abortable: the button is there, the abort answers false although the job
  // ignores the request and finishes.
  bool Widoczny = false, Wlaczony = true, Obsluzono = false;
  Prowadz([&](TFmHLVDBProgress* P) {
    Widoczny = P->StatBar->FindButton("Przerwij")->Visible();
    Obsluzono = Kliknij(P, "Przerwij");
    Wlaczony = P->StatBar->FindButton("Przerwij")->Enabled();
    return true;
  });
  bool Skonczyl = false;
  EXPECT_FALSE(WykonajZPostepemDB("przerywalne", true, nullptr, [&](TFmHLVDBProgress*) {
    Sleep(400);
    Skonczyl = true;
  }));
  EXPECT_TRUE(Widoczny);
  EXPECT_TRUE(Obsluzono);
  EXPECT_FALSE(Wlaczony);
  EXPECT_TRUE(Skonczyl);
  // Not abortable: hidden, and Ctrl+P does nothing.
  Prowadz([&](TFmHLVDBProgress* P) {
    Widoczny = P->StatBar->FindButton("Przerwij")->Visible();
    Obsluzono = Kliknij(P, "Przerwij");
    return true;
  });
  EXPECT_TRUE(WykonajZPostepemDB("nieprzerywalne", false, nullptr, [](TFmHLVDBProgress*) { Sleep(300); }));
  EXPECT_FALSE(Widoczny);
  EXPECT_FALSE(Obsluzono);
  // A job that raises: false, the job's own error shown once.
  Prowadz([](TFmHLVDBProgress*) { return true; });
  EXPECT_FALSE(WykonajZPostepemDB("błąd", false, nullptr,
                                  [](TFmHLVDBProgress*) { throw Exception("Zadanie nie powiodło się"); }));
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_NE(Pokazane[0].find("Zadanie nie powiodło się"), std::string::npos);
}

// A job that calls the window thread (a dialog of the database layer, run
// there) just as the window thread begins to wait for the job's end (the
// window going while the job runs) still finishes: the wait runs the call.
TEST_F(PostepDB, AJobCallingTheWindowThreadAsTheWindowWaitsForItFinishes) {
  std::atomic<bool> Wykonano{false};
  auto* Okno = new TFmHLVDBProgress(nullptr, true, "dłużej", [&](TFmHLVDBProgress* P) {
    while (!P->Thread->GetShouldEnd()) Sleep(1);
    RunInMainThread([&] { Wykonano = true; });
  });
  Okno->Thread->SetAlive(true);
  delete Okno;
  EXPECT_TRUE(Wykonano);
}

TEST_F(PostepDB, AJobEndingInTheSilentAbortAnswersFalseAndShowsNothing) {
  // Before the window would show, and under a shown window.
  EXPECT_FALSE(WykonajZPostepemDB("krótko", false, nullptr, [](TFmHLVDBProgress*) { Abort(); }));
  std::atomic<bool> Okno{false};
  Prowadz([&](TFmHLVDBProgress*) {
    Okno = true;
    return true;
  });
  EXPECT_FALSE(WykonajZPostepemDB("dłużej", false, nullptr, [&](TFmHLVDBProgress*) {
    while (!Okno) Sleep(5);
    Abort();
  }));
  EXPECT_TRUE(Pokazane.empty());
}

}  // namespace
