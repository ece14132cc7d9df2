#include "backoffice/framework/Fhlvprgr.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "library/core/Qelerror.h"
#include "library/core/Qethread.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/backoffice/framework/PostepTestUtil.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"
#include "tests/backoffice/framework/UslugiUrzadzenTestUtil.h"
#include "tests/support/ScriptedWindows.h"
#include "tests/support/SleepsUntil.h"
#include "tests/support/TestEnv.h"

namespace {

// The operation-status window as the test shows it.
struct StatusTestowy : hlvtest::UslugiUrzadzenTestowe {
  std::function<void(const std::string&, std::function<void(TObject*, std::string&)>)> Pokaz;
  void PokazStatusOperacji(const std::string& Tytul, std::function<void(TObject*, std::string&)> Daj) override {
    Pokaz(Tytul, std::move(Daj));
  }
};
using ZOknemStatusu = hlvtest::ZastepstwoUslugi<THLVUslugiUrzadzen, StatusTestowy>;

// A clock that stands still but for the test's moves, errors shown counted,
// registry roots of the test's own.
struct Postep : ::testing::Test {
  hlvtest::TempDir Dir;
  hlvtest::EnvOverride Uzytkownik{"HLV_REGISTRY_USER", Dir.Path() + "/user"};
  hlvtest::EnvOverride Maszyna{"HLV_REGISTRY_MACHINE", Dir.Path() + "/machine"};
  static inline std::atomic<double> Przesuniecie{0};
  // Where the last test's clock stood at its end.
  static inline double KoniecZegara = 0;
  const double Start;
  std::vector<std::string> Pokazane;
  // A window's age and the time since the last one closed are what the test
  // makes them, however slow the machine; a test starts well after any
  // window an earlier one in the process showed.
  Postep() : Start(std::max(double(Now()), KoniecZegara + 2.0 / 86400.0)) {
    Przesuniecie = 0;
    SetNowFunction([Start = Start] { return TDateTime(Start + Przesuniecie.load()); });
    EMException::SetShowHandler([this](const std::exception* E) { Pokazane.push_back(E ? E->what() : "?"); });
  }
  ~Postep() override {
    KoniecZegara = Start + Przesuniecie.load();
    SetNowFunction(nullptr);
    EMException::SetShowHandler(nullptr);
  }
  static void Przesun(double Sekundy) { Przesuniecie = Przesuniecie.load() + Sekundy / 86400.0; }
  // For runs whose jobs wait for their window anyway: the moment a job is
  // given to end before its window shows passes at once, every wait a
  // couple of milliseconds at most (with Prowadz's Szybko, the window's
  // ticks too).
  struct KrotkieCzekanie {
    KrotkieCzekanie() {
      SetSleepFunction([](uint32_t Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::min(Ms, 2u))); });
    }
    ~KrotkieCzekanie() { SetSleepFunction(nullptr); }
    KrotkieCzekanie(const KrotkieCzekanie&) = delete;
    KrotkieCzekanie& operator=(const KrotkieCzekanie&) = delete;
  };
  // Drives the modal window: Krok runs on each pass until it answers true,
  // while a hidden window is brought out by moving the clock; then the
  // window runs until it closes by itself.
  static void Prowadz(std::function<bool(TFmHLVProgress*)> Krok, bool Szybko = false) {
    hlvtest::AnswerWaitWindow([Krok, Szybko](TCustomForm* F) {
      auto* P = hlvtest::WindowAs<TFmHLVProgress>(F);
      // The window's own ticks, which show it and end it, come at once.
      if (Szybko)
        P->Timer->SetInterval(2);
      bool Zrobione = false;
      while (P->ModalResult() == 0) {
        if (P->GetUkryte()) Przesun(61);
        if (!Zrobione && !P->GetUkryte()) Zrobione = Krok(P);
        Application->ProcessMessages();
        Sleep(2);
      }
      return P->ModalResult();
    });
  }
  static bool Kliknij(TFmHLVProgress* P, const std::string& Nazwa) {
    bool Handled = false;
    P->StatBarButtonClick(P, P->StatBar->FindButton(Nazwa), Handled);
    return Handled;
  }
};

// A job over within the moment the program gives it shows nothing; that
// moment lasts here until the job is over, however slow the machine.
TEST_F(Postep, ShortJobShowsNothingAndAnswersTrue) {
  const size_t Modalne = Application->ModalForms.size();
  const TCursor Kursor = Screen->Cursor();
  std::atomic<TFmHLVProgress*> Okno{nullptr};
  {
    const hlvtest::SleepsUntil Chwila([&] { return Okno && Okno.load()->Thread->GetId() == 0; });
    EXPECT_TRUE(WykonajZPostepem(nullptr, true, nullptr, [&](TFmHLVProgress* P) {
      UstawProgressTekst1(P, "krótko");
      Okno = P;
    }));
  }
  EXPECT_NE(Okno, nullptr);
  EXPECT_EQ(Application->ModalForms.size(), Modalne);
  EXPECT_EQ(Screen->Cursor(), Kursor);
  EXPECT_TRUE(WykonajZPostepem(nullptr, true, nullptr, nullptr));
  EXPECT_TRUE(WykonajCyklicznieZPostepem(nullptr, true, 100, nullptr, nullptr));
}

// A job that outlasts the moment its window waits for (on a busy machine,
// any list's refresh) shows its window before the one a test scripted an
// answer for: the window runs to its job's end as in the program, and the
// answer waits for the window it was meant for.
TEST_F(Postep, AScriptedAnswerPassesOverTheWindowOfAJobShownBeforeItsOwn) {
  std::string Odpowiedziane;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    Odpowiedziane = F->Caption();
    return int(mrOk);
  });
  // The job ends once this thread waits under a modal window: its own.
  const auto Glowny = std::this_thread::get_id();
  std::atomic<bool> Koniec{false};
  SetSleepFunction([&](uint32_t Ms) {
    if (std::this_thread::get_id() == Glowny && Application->ModalLevel() > 0) Koniec = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(Ms, 2u)));
  });
  const auto Sprzatanie = ScopeExit([] { SetSleepFunction(nullptr); });
  const size_t Modalne = Application->ModalForms.size();
  EXPECT_TRUE(WykonajZPostepem(nullptr, false, nullptr, [&](TFmHLVProgress*) {
    // Bounded: a window that took the answer leaves nobody to end the job.
    hlvtest::WaitUntil([&] { return Koniec.load(); });
  }));
  EXPECT_EQ(Application->ModalForms.size(), Modalne + 1) << "the job's window was not shown";
  EXPECT_EQ(Odpowiedziane, "");
  TForm Pytanie(nullptr);
  Pytanie.SetCaption("Pytanie");
  EXPECT_EQ(Pytanie.ShowModal(), mrOk);
  EXPECT_EQ(Odpowiedziane, "Pytanie");
}

// A window taken for another in a test fails the test, naming both, where
// it would have been dereferenced as null.
TEST_F(Postep, AWindowTakenForAnotherFailsTheTestNamingBoth) {
  TForm Inne(nullptr);
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(hlvtest::WindowAs<TFmHLVProgress>(&Inne), std::logic_error),
                          "The window is TForm, not TFmHLVProgress");
}

TEST_F(Postep, ErrorOfTheJobIsShownOnceAndTheRunAnswersFalse) {
  // Ended before the window showed, and ended under a shown window.
  EXPECT_FALSE(WykonajZPostepem(nullptr, false, nullptr,
                                [](TFmHLVProgress*) { throw Exception("Zadanie nie powiodło się"); }));
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_NE(Pokazane[0].find("Zadanie nie powiodło się"), std::string::npos);
  std::atomic<bool> Widoczne{false};
  Prowadz([&](TFmHLVProgress*) { return Widoczne = true; });
  EXPECT_FALSE(WykonajZPostepem(nullptr, false, nullptr, [&](TFmHLVProgress*) {
    while (!Widoczne) Sleep(5);
    throw Exception("Drugi błąd");
  }));
  ASSERT_EQ(Pokazane.size(), 2u);
  EXPECT_NE(Pokazane[1].find("Drugi błąd"), std::string::npos);
  // The silent abort is no error.
  EXPECT_TRUE(WykonajZPostepem(nullptr, false, nullptr, [](TFmHLVProgress*) { Abort(); }));
  EXPECT_EQ(Pokazane.size(), 2u);
}

TEST_F(Postep, InterruptAnswersFalseEvenWhenTheJobIgnoresIt) {
  bool Widoczny = false, Wlaczony = true, Obsluzono = false;
  std::atomic<bool> Przerwane{false}, Widzial{false};
  Prowadz([&](TFmHLVProgress* P) {
    P->OdswiezStan();
    Widoczny = P->StatBar->FindButton("Przerwij")->Visible();
    Obsluzono = Kliknij(P, "Przerwij");
    Wlaczony = P->StatBar->FindButton("Przerwij")->Enabled();
    Przerwane = true;
    return true;
  });
  EXPECT_FALSE(WykonajZPostepem(nullptr, true, nullptr, [&](TFmHLVProgress* P) {
    while (!Przerwane) Sleep(5);
    Widzial = CzyPrzerwac(P);
    Sleep(200);  // and goes on to the end
  }));
  EXPECT_TRUE(Widoczny);
  EXPECT_TRUE(Obsluzono);
  EXPECT_FALSE(Wlaczony);
  EXPECT_TRUE(Widzial);
  EXPECT_TRUE(Pokazane.empty());
  // Not abortable: the button is hidden and Ctrl+P does nothing.
  std::atomic<bool> Gotowe{false};
  Prowadz([&](TFmHLVProgress* P) {
    P->OdswiezStan();
    Widoczny = P->StatBar->FindButton("Przerwij")->Visible();
    Obsluzono = Kliknij(P, "Przerwij");
    Gotowe = true;
    return true;
  });
  EXPECT_TRUE(WykonajZPostepem(nullptr, false, nullptr, [&](TFmHLVProgress* P) {
    while (!Gotowe) Sleep(5);
    Widzial = CzyPrzerwac(P);
  }));
  EXPECT_FALSE(Widoczny);
  EXPECT_FALSE(Obsluzono);
  EXPECT_FALSE(Widzial);
}

TEST_F(Postep, ARunStartedInsideAJobGoesOnUnderItsWindow) {
  const size_t Modalne = Application->ModalForms.size();
  std::atomic<bool> Widoczne{false};
  Prowadz([&](TFmHLVProgress*) { return Widoczne = true; });
  TFmHLVProgress *Zewnetrzne = nullptr, *Wewnetrzne = nullptr;
  bool Udane = false, Przerwane = true;
  std::thread::id Watek, WatekWewnatrz;
  EXPECT_TRUE(WykonajZPostepem(nullptr, true, nullptr, [&](TFmHLVProgress* P) {
    while (!Widoczne) Sleep(5);
    Zewnetrzne = P;
    Watek = std::this_thread::get_id();
    Udane = WykonajZPostepem(nullptr, true, nullptr, [&](TFmHLVProgress* W) {
      Wewnetrzne = W;
      WatekWewnatrz = std::this_thread::get_id();
    });
    Przerwane = WykonajZPostepem(nullptr, true, nullptr, [](TFmHLVProgress*) { Abort(); });
  }));
  EXPECT_EQ(Application->ModalForms.size(), Modalne + 1);  // the outer window only
  EXPECT_TRUE(Udane);
  EXPECT_FALSE(Przerwane);
  EXPECT_EQ(Wewnetrzne, Zewnetrzne);
  EXPECT_EQ(WatekWewnatrz, Watek);
  EXPECT_TRUE(Pokazane.empty());
}

// The hidden Ctrl+D shows the latest database operations on its second press
// within 3 seconds and logs them under the window's first line; a slower
// second press only starts the count again.
TEST_F(Postep, TwoStatusDumpPressesWithinThreeSecondsShowTheDatabaseOperations) {
  hlvtest::WykazyNaBazie Baza(Dir.Path() + "/hlv.log");
  std::vector<std::string> Tytuly;
  std::string Tekst;
  ZOknemStatusu Status;
  Status->Pokaz = [&](const std::string& Tytul, std::function<void(TObject*, std::string&)> Daj) {
    Tytuly.push_back(Tytul);
    Daj(nullptr, Tekst);
  };
  bool Widoczny = true, Pierwszy = false, Spozniony = false, Drugi = false;
  size_t PoSpoznionym = 99;
  std::atomic<bool> Gotowe{false};
  Prowadz([&](TFmHLVProgress* P) {
    // The dump logs the first line as the window shows it: the job's text
    // must have come through first.
    while (P->Lbl1->Caption() != "Przeliczanie cen") {
      Application->ProcessMessages();
      Sleep(2);
    }
    Widoczny = P->StatBar->FindButton("StatusDump")->Visible();
    Pierwszy = Kliknij(P, "StatusDump");
    Przesun(3.2);
    Spozniony = Kliknij(P, "StatusDump");
    PoSpoznionym = Tytuly.size();
    Przesun(2.9);
    Drugi = Kliknij(P, "StatusDump");
    Gotowe = true;
    return true;
  });
  EXPECT_TRUE(WykonajZPostepem(Baza.Wykazy(), false, nullptr, [&](TFmHLVProgress* P) {
    UstawProgressTekst1(P, "Przeliczanie cen");
    while (!Gotowe) Sleep(5);
  }));
  EXPECT_FALSE(Widoczny);
  EXPECT_TRUE(Pierwszy);
  EXPECT_TRUE(Spozniony);
  EXPECT_EQ(PoSpoznionym, 0u);
  EXPECT_TRUE(Drugi);
  EXPECT_EQ(Tytuly, std::vector<std::string>{"Ostatnie operacje bazodanowe"});
  EXPECT_EQ(Tekst.substr(0, Tekst.find("[T")), "Kontekst: \r\n");
  std::ifstream Plik(Dir.Path() + "/hlv.log", std::ios::binary);
  const std::string Log((std::istreambuf_iterator<char>(Plik)), std::istreambuf_iterator<char>());
  // The log writes each line of an entry under its own time stamp.
  const size_t Wpis = Log.find("> Zrzut ostatnich operacji bazodanowych podczas wykonywania:\r\n");
  ASSERT_NE(Wpis, std::string::npos) << Log;
  EXPECT_NE(Log.find(" \"Przeliczanie cen\"\r\n", Wpis), std::string::npos) << Log;
  EXPECT_NE(Log.find("Kontekst: ", Wpis), std::string::npos) << Log;
}

// A job that ends while the operation-status window is open leaves the
// progress window up until the status window is gone; it cannot be closed
// under it either.
TEST_F(Postep, TheWindowStaysWhileTheStatusWindowIsOpen) {
  hlvtest::WykazyNaBazie Baza(Dir.Path() + "/hlv.log");
  TForm Status(nullptr);
  std::atomic<bool> Koniec{false};
  int WynikPodStatusem = -1;
  bool MoznaZamknac = true;
  TFmHLVProgress* Okno = nullptr;
  ZOknemStatusu StatusOperacji;
  StatusOperacji->Pokaz = [&](const std::string&, std::function<void(TObject*, std::string&)>) {
    HLVOknoStatusuOperacji = &Status;
    Koniec = true;
    while (Okno->Thread->GetAlive()) Sleep(2);
    for (int I = 0; I < 5; ++I) Okno->TimerTimer(nullptr);
    WynikPodStatusem = Okno->ModalResult();
    Okno->FormCloseQuery(nullptr, MoznaZamknac);
    HLVOknoStatusuOperacji = nullptr;
  };
  Prowadz([&](TFmHLVProgress* P) {
    Okno = P;
    Kliknij(P, "StatusDump");
    Kliknij(P, "StatusDump");
    return true;
  });
  EXPECT_TRUE(WykonajZPostepem(Baza.Wykazy(), false, nullptr, [&](TFmHLVProgress*) {
    while (!Koniec) Sleep(2);
  }));
  EXPECT_EQ(WynikPodStatusem, 0);
  EXPECT_FALSE(MoznaZamknac);
}

// Each tick shows only the net result of the messages queued since the last.
TEST_F(Postep, OneTickShowsOnlyTheLastTextOfALineAndTheBarReplacesTheThirdLine) {
  std::atomic<int> Etap{0};
  struct Obraz {
    std::string L1, L2, L3;
    bool L3Widoczna, PasekWidoczny;
    int Pozycja;
  };
  std::vector<Obraz> Obrazy;
  auto Zapamietaj = [&](TFmHLVProgress* P) {
    Obrazy.push_back({P->Lbl1->Caption(), P->Lbl2->Caption(), P->Lbl3->Caption(), P->Lbl3->Visible(),
                      P->PrBar->Visible(), P->PrBar->Position()});
  };
  Prowadz([&](TFmHLVProgress* P) {
    for (int E = 1; E <= 4; ++E) {
      while (Etap != E) Sleep(2);  // the job queued stage E
      P->TimerTimer(nullptr);
      Zapamietaj(P);
      Etap = E * 10;
    }
    return true;
  });
  auto Czekaj = [&](int E) {
    Etap = E;
    while (Etap != E * 10) Sleep(2);
  };
  EXPECT_TRUE(WykonajZPostepem(nullptr, false, nullptr, [&](TFmHLVProgress* P) {
    UstawProgressTekst1(P, "pierwszy");
    UstawProgressTekst1(P, "drugi");
    UstawProgressTekst1(P, "  trzeci  ");
    UstawProgressTekst3(P, "linia 3");
    UstawProgress(P, -1);
    Czekaj(1);
    UstawProgress(P, 50);
    UstawProgressTekst2(P, "x");
    Czekaj(2);
    UstawProgress(P, 101);
    Czekaj(3);
    UstawProgress(P, 0);
    UstawProgress(P, 100);
    Czekaj(4);
  }));
  ASSERT_EQ(Obrazy.size(), 4u);
  EXPECT_EQ(Obrazy[0].L1, "trzeci");
  EXPECT_EQ(Obrazy[0].L3, "linia 3");
  EXPECT_TRUE(Obrazy[0].L3Widoczna);
  EXPECT_FALSE(Obrazy[0].PasekWidoczny);
  EXPECT_EQ(Obrazy[1].L2, "x");
  EXPECT_EQ(Obrazy[1].L1, "trzeci");
  EXPECT_TRUE(Obrazy[1].PasekWidoczny);
  EXPECT_FALSE(Obrazy[1].L3Widoczna);
  EXPECT_EQ(Obrazy[1].Pozycja, 50);
  EXPECT_FALSE(Obrazy[2].PasekWidoczny);
  EXPECT_TRUE(Obrazy[2].L3Widoczna);
  EXPECT_TRUE(Obrazy[3].PasekWidoczny);
  EXPECT_EQ(Obrazy[3].Pozycja, 100);
}

TEST_F(Postep, DelayIsReadFromTheMachineAndHeldWithinSixtySeconds) {
  struct Przypadek {
    std::function<void(TRegistry&)> Zapisz;
    int Oczekiwane;
  } Przypadki[] = {
      {[](TRegistry&) {}, 4},
      {[](TRegistry& R) { R.WriteInteger("ProgressDelay", 100); }, 60},
      {[](TRegistry& R) { R.WriteInteger("ProgressDelay", 61); }, 60},
      {[](TRegistry& R) { R.WriteInteger("ProgressDelay", 60); }, 60},
      {[](TRegistry& R) { R.WriteInteger("ProgressDelay", 0); }, 0},
      {[](TRegistry& R) { R.WriteInteger("ProgressDelay", -1); }, 4},
      {[](TRegistry& R) { R.WriteString("ProgressDelay", "10"); }, 4},
  };
  for (const auto& P : Przypadki) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true);
    if (R.ValueExists("ProgressDelay")) R.DeleteValue("ProgressDelay");
    P.Zapisz(R);
    R.CloseKey();
    EXPECT_EQ(OdczytajOpoznieniePostepu(), P.Oczekiwane);
  }
  const hlvtest::EnvOverride Nieczytelny("HLV_REGISTRY_MACHINE", "/dev/null/machine");
  EXPECT_EQ(OdczytajOpoznieniePostepu(), 4);
}

TEST_F(Postep, CyclicStepRunsOnTheMainThreadUntilItEnds) {
  int Wywolania = 0;
  Prowadz([](TFmHLVProgress*) { return true; });
  EXPECT_TRUE(WykonajCyklicznieZPostepem(nullptr, false, 1, [&](TFmHLVProgress* P, bool& Koniec) {
    UstawProgressTekst1(P, std::to_string(Wywolania));
    Koniec = ++Wywolania == 3;
  }, nullptr));
  EXPECT_EQ(Wywolania, 3);
  // A step that raises: shown once, the window closes, false.
  Wywolania = 0;
  Prowadz([](TFmHLVProgress*) { return true; });
  EXPECT_FALSE(WykonajCyklicznieZPostepem(nullptr, false, 10, [&](TFmHLVProgress*, bool&) {
    ++Wywolania;
    throw Exception("Krok nie powiódł się");
  }, nullptr));
  EXPECT_EQ(Wywolania, 1);
  ASSERT_EQ(Pokazane.size(), 1u);
  // Aborted: the step sees it through CzyPrzerwac and the run answers false.
  bool Widzial = false;
  Prowadz([](TFmHLVProgress* P) { return Kliknij(P, "Przerwij"); });
  EXPECT_FALSE(WykonajCyklicznieZPostepem(nullptr, true, 10, [&](TFmHLVProgress* P, bool& Koniec) {
    Koniec = Widzial = CzyPrzerwac(P);
  }, nullptr));
  EXPECT_TRUE(Widzial);
}

// A job that calls the window thread (a dialog of its own, run there) just
// as the window thread begins to wait for the job's end (the window going
// while the job runs) still finishes: the wait runs the call.
TEST_F(Postep, AJobCallingTheWindowThreadAsTheWindowWaitsForItFinishes) {
  std::atomic<bool> Wykonano{false};
  auto* Okno = new TFmHLVProgress(nullptr, true, nullptr, [&](TFmHLVProgress* P) {
    while (!CzyPrzerwac(P)) Sleep(1);
    RunInMainThread([&] { Wykonano = true; });
  }, nullptr);
  Okno->Thread->SetAlive(true);
  delete Okno;
  EXPECT_TRUE(Wykonano);
}

// The worker and the window share only the queue and the thread's flags:
// runs that raise and runs that ignore the interrupt never hang.
TEST_F(Postep, RepeatedRaisingJobsNeverHang) {
  const KrotkieCzekanie Krotko;
  for (int I = 0; I < 100; ++I) {
    std::atomic<bool> Widoczne{false};
    Prowadz([&](TFmHLVProgress*) { return Widoczne = true; }, true);
    ASSERT_FALSE(WykonajZPostepem(nullptr, true, nullptr, [&](TFmHLVProgress* P) {
      UstawProgressTekst1(P, "krok " + std::to_string(I));
      while (!Widoczne) Sleep(1);
      throw Exception("błąd");
    })) << I;
    Application->ModalAnswers.clear();
  }
  EXPECT_EQ(Pokazane.size(), 100u);
}

TEST_F(Postep, RepeatedIgnoredInterruptsNeverHang) {
  const KrotkieCzekanie Krotko;
  for (int I = 0; I < 100; ++I) {
    std::atomic<bool> Przerwane{false};
    Prowadz([&](TFmHLVProgress* P) { return Przerwane = Kliknij(P, "Przerwij"); }, true);
    ASSERT_FALSE(WykonajZPostepem(nullptr, true, nullptr, [&](TFmHLVProgress* P) {
      while (!Przerwane) {
        UstawProgress(P, I);
        Sleep(1);
      }
    })) << I;
    Application->ModalAnswers.clear();
  }
  EXPECT_TRUE(Pokazane.empty());
}

}  // namespace
