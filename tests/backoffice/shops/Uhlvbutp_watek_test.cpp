// The comparison's worker cycle with a batch runner of the test's own: no
// timing is assumed, every wait is on a condition with a generous bound.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "backoffice/shops/Uhlvbutp.h"
#include "library/core/Qelerror.h"
#include "library/core/Qethread.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using namespace std::chrono_literals;

// The list window's busy lock: one owner with nested holds; a waiting owner
// blocks until it is free and says so once it had to wait.
struct Blokada {
  std::mutex M;
  std::condition_variable C;
  int Licznik = 0, Wlasciciel = 0;
  bool KtosCzeka = false;

  bool Zablokuj(bool czekaj, int w) {
    std::unique_lock L(M);
    for (;;) {
      if (Licznik <= 0 || Wlasciciel == w) {
        ++Licznik;
        Wlasciciel = w;
        return true;
      }
      if (!czekaj) return false;
      KtosCzeka = true;
      C.notify_all();
      C.wait(L);
    }
  }
  void Odblokuj(int) {
    std::lock_guard L(M);
    --Licznik;
    C.notify_all();
  }
  template <class P>
  bool Poczekaj(P p) {
    std::unique_lock L(M);
    return C.wait_for(L, 30s, p);
  }
};

struct Cykl : ::testing::Test {
  hlvtest::SlownikiNaBazie S;
  THLVPGSCykl C{S.M.get()};
  Blokada B;
  int ZwolnioneOdpowiedzi = 0, ZwolnioneZadania = 0;
  Cykl() {
    C.Zablokuj = [this](bool czekaj, int w) { return B.Zablokuj(czekaj, w); };
    C.Odblokuj = [this](int w) { B.Odblokuj(w); };
    C.Czekaj = [](int) { std::this_thread::yield(); };
    C.QRsp->OnDeleteData = [this](TMQueue*, void* D, int) {
      ++ZwolnioneOdpowiedzi;
      delete static_cast<THLVPGSKwerenda*>(D);
    };
    C.QReq->OnDeleteData = [this](TMQueue*, void* D, int) {
      ++ZwolnioneZadania;
      delete static_cast<THLVPGSKwerenda*>(D);
    };
  }
  void Zadanie(int towId) {
    auto* K = new THLVPGSKwerenda;
    K->Dodaj(14, 1, towId);
    C.QReq->Put(K, 0);
  }
  // Waits for f, re-checking on every change of the lock and otherwise at
  // short steps; false after the bound.
  template <class F>
  static bool Az(F f) {
    for (auto Koniec = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < Koniec;) {
      if (f()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
};

TEST_F(Cykl, ARefreshWaitsForTheBatchTheWorkerHoldsAndClearsWhatIsLeft) {
  std::mutex M;
  bool Rozpoczeta = false, Skonczona = false, OdswiezonoPoKwerendzie = false;
  C.WykonajKwerende = [&](THLVPGSKwerenda* K, TKMQuery*) {
    {
      std::lock_guard L(M);
      Rozpoczeta = true;
    }
    // Held until the refresh is seen waiting for the lock.
    EXPECT_TRUE(B.Poczekaj([&] { return B.KtosCzeka; }));
    K->Dana(0)->UstawZDanymi();
    std::lock_guard L(M);
    Skonczona = true;
  };
  Zadanie(1);
  Zadanie(2);
  C.Uruchom();
  ASSERT_TRUE(Az([&] {
    std::lock_guard L(M);
    return Rozpoczeta;
  }));
  std::thread Odswiezanie([&] {
    C.Odswiez([&] {
      std::lock_guard L(M);
      OdswiezonoPoKwerendzie = Skonczona;
    });
  });
  Odswiezanie.join();
  EXPECT_TRUE(OdswiezonoPoKwerendzie);
  // The answer of the held batch, and the batch nobody held, are cleared.
  EXPECT_EQ(ZwolnioneOdpowiedzi + ZwolnioneZadania, 2);
  C.Zatrzymaj();
}

TEST_F(Cykl, ClosingWaitsForTheRunningBatchAndFreesItsAnswer) {
  std::atomic<bool> Rozpoczeta{false}, Skonczona{false};
  C.WykonajKwerende = [&](THLVPGSKwerenda*, TKMQuery*) {
    Rozpoczeta = true;
    // Finishes only once the close has raised the stop flag.
    EXPECT_TRUE(Az([&] { return C.ThrSklepy->GetShouldEnd(); }));
    Skonczona = true;
  };
  Zadanie(1);
  Zadanie(2);
  C.Uruchom();
  ASSERT_TRUE(Az([&] { return Rozpoczeta.load(); }));
  C.Zatrzymaj();
  EXPECT_TRUE(Skonczona);
  EXPECT_FALSE(C.ThrSklepy->GetAlive());
  EXPECT_EQ(ZwolnioneOdpowiedzi, 1);
  EXPECT_EQ(ZwolnioneZadania, 1);
  EXPECT_EQ(C.QRsp->CountAll() + C.QReq->CountAll(), 0);
}

TEST_F(Cykl, AWorkerErrorIsShownOnceAndTheRefreshRestartsIt) {
  int Pokazane = 0;
  EMException::SetShowHandler([&](const std::exception*) { ++Pokazane; });
  bool Blad = true;
  C.WykonajKwerende = [&](THLVPGSKwerenda* K, TKMQuery*) {
    if (Blad) throw std::runtime_error("zerwane połączenie");
    K->Dana(0)->UstawZDanymi();
  };
  TQelSetOfIntegers Towary(8);
  TQelIntegerIndex Kolumny(8);
  Towary.Add(5);
  Kolumny.Add(1, 0);
  int Kolumna = -1;
  auto Obsluz = [&](bool pelne) {
    C.ObsluzKolejki(pelne, 14, Towary, Kolumny, [&](int k) { Kolumna = k; }, nullptr);
  };
  C.Uruchom();
  Obsluz(false);  // asks for product 5 of shop 1
  ASSERT_TRUE(Az([&] { return !C.ThrSklepy->GetAlive(); }));
  Obsluz(false);
  Obsluz(false);
  EXPECT_EQ(Pokazane, 1);
  EXPECT_FALSE(C.ThrSklepy->GetAlive());
  std::string T;
  C.Bufor.TekstKomorki(T, 14, 5, 0, Kolumny);
  EXPECT_EQ(T, "?");  // the lost batch's pair stays unloaded

  Blad = false;
  C.Odswiez([] {});
  Obsluz(true);
  EXPECT_TRUE(C.ThrSklepy->GetAlive());
  ASSERT_TRUE(Az([&] { return C.QRsp->CountAll() == 1; }));
  Obsluz(false);
  EXPECT_EQ(Kolumna, 0);
  C.Bufor.TekstKomorki(T, 14, 5, 0, Kolumny);
  EXPECT_EQ(T, "0");
  C.Zatrzymaj();
  EXPECT_EQ(Pokazane, 1);
  EMException::SetShowHandler(nullptr);
}

TEST_F(Cykl, TheWorkerReadsOnItsOwnConnectionOutsideTheWindowsTransaction) {
  S.W.Sql->Exec("insert into SklepTowar (SklepId, SklepTowId, TowId, TypTowaru) values (1, 100, 5, 0)");
  S.W.Sql->Exec("insert into SklepIstw (SklepId, SklepTowId, MagId, StanMag) values (1, 100, 1, 2.5)");
  TQelSetOfIntegers Towary(8);
  TQelIntegerIndex Kolumny(8);
  Towary.Add(5);
  Kolumny.Add(1, 0);
  // The window's own connection holds an open transaction with a change of
  // its own; the worker neither sees it nor runs inside it.
  S.B->StartTransakcji();
  S.B->ExecSQL("update SklepIstw set StanMag = 9 where SklepId = 1");
  C.Uruchom();
  C.ObsluzKolejki(true, 14, Towary, Kolumny, nullptr, nullptr);
  ASSERT_TRUE(Az([&] { return C.QRsp->CountAll() == 1; }));
  C.ObsluzKolejki(false, 14, Towary, Kolumny, nullptr, nullptr);
  std::string T;
  C.Bufor.TekstKomorki(T, 14, 5, 0, Kolumny);
  EXPECT_EQ(T, "2,5");
  EXPECT_TRUE(S.B->GetCzyWTransakcji());
  S.B->WycofTransakcji();
  C.Zatrzymaj();
}

}  // namespace
