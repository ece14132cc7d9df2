/*
 * Runs the product buffer against a live database fixture: full and change loads, sort indexes,
 * the lock on a product, warehouse and parameter choices kept in the registry, and the module's
 * shared buffer. BuforNaBazie loads the dictionaries, renames article 201, replaces sleeping with
 * a no-op and builds a fresh buffer. Its helpers walk rows by position, collect progress texts,
 * list additional codes and recompute sort keys, so that every index can be checked against the
 * rows it orders. WyborMagazynow adds warehouses and reads and writes the registry key under which
 * the buffer keeps its choices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <numeric>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtidx.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "library/data/Updquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct BuforNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  BuforNaBazie() {
    WczytajTowary();
    W.Sql->Exec("update Artykul set ArtNazwa = 'Koszulka' where ArtId = 201");
    // Pauses become no-ops so the loads never wait; the large-load test swaps in a counter
    // instead.
    SetSleepFunction([](uint32_t) {});
    Bufor = std::make_unique<THLVBuforTowarow>(B);
  }
  // Resets the sleep function the constructor replaced, so the no-op ends with the fixture.
  ~BuforNaBazie() override { SetSleepFunction(nullptr); }
  std::unique_ptr<THLVBuforTowarow> Bufor;
  std::vector<std::string> Teksty;
  // A progress callback that appends each text to Teksty and ignores the window and count
  // arguments.
  THLVPostepBufora Zapisuj() {
    return [this](void*, int, const std::string& T) { Teksty.push_back(T); };
  }
  void Pelny(int Strategia) {
    // The strategy is set in the test database state before each load, which then sorts by product
    // id.
    hlvtest::StanBazy(B).StrategiaLadowania() = Strategia;
    Bufor->WczytajWszystko(sstTowId, Zapisuj(), nullptr);
  }
  // The rows' product ids in row order.
  std::vector<int> Wiersze() {
    std::vector<int> W;
    // UstawSieNaPozycji returns false past the last row, which ends the walk.
    for (int i = 0; Bufor->UstawSieNaPozycji(i); ++i) W.push_back(Pole("TowId"));
    return W;
  }
  int Pole(const char* N) { return Bufor->Towary()->FieldByName(N)->GetAsInteger(); }
  std::string Tekst(const char* N) {
    // A column absent from this load and a null value both read as "null".
    TMField* F = Bufor->Towary()->FindField(N);
    return F == nullptr || F->GetIsNull() ? "null" : F->GetAsString();
  }
  std::vector<std::string> Kody(int TowId) {
    std::vector<std::string> K;
    std::string Kod;
    // The first call starts the walk over the product's additional codes and each next call
    // continues it, until one returns false.
    for (bool Jest = Bufor->ZnajdzPierwszyKodDodatkowy(TowId, Kod); Jest;
         Jest = Bufor->ZnajdzKolejnyKodDodatkowy(TowId, Kod))
      K.push_back(Kod);
    return K;
  }
  THLVBufTowKlucz Klucz(int Wiersz, THLVSposobSortowaniaTowarow Sposob, bool WgId = true) {
    THLVBufTowKlucz K;
    EXPECT_TRUE(Bufor->UstawSieNaPozycji(Wiersz));
    // Moves to the row first, then computes the number, text and id of the key for the given mode
    // from that row.
    Bufor->UstawBiezaceWartosciDlaSortowania(K.Liczba, K.Tekst, K.Id, Pole("TowId"), Sposob, WgId);
    return K;
  }
  // Every index walks every row once, in strictly rising keys computed
  // afresh from the rows.
  void SprawdzIndeksy() {
    TIndeksyBuforaTowarow* I = Bufor->Indeksy();
    ASSERT_NE(I, nullptr);
    for (int n = 0; n < I->GetCount(); ++n) {
      THLVBufTowIndeks* Idx = I->Indeks(n);
      SCOPED_TRACE(static_cast<int>(Idx->GetSposob()));
      std::vector<int> Kolejne;
      // Pierwszy and Nastepny give a negative row once the index is exhausted.
      for (int W = Idx->Pierwszy(0, false); W >= 0; W = Idx->Nastepny(0, false)) Kolejne.push_back(W);
      std::vector<int> Posortowane = Kolejne;
      std::sort(Posortowane.begin(), Posortowane.end());
      std::vector<int> Wszystkie(Bufor->LiczbaWierszy());
      std::iota(Wszystkie.begin(), Wszystkie.end(), 0);
      // The sorted walk must equal 0 to LiczbaWierszy minus one: each row exactly once, with no
      // gap and no repeat.
      EXPECT_EQ(Posortowane, Wszystkie);
      for (size_t k = 1; k < Kolejne.size(); ++k) {
        const THLVBufTowKlucz A = Klucz(Kolejne[k - 1], Idx->GetSposob()), B = Klucz(Kolejne[k], Idx->GetSposob());
        const int p = Idx->GetPrecyzja();
        // A negative precision means the number does not order this index, so it counts as equal;
        // otherwise the difference is rounded to that many places, so numbers equal at that
        // precision fall through to the text and then to the id.
        const long double d = p >= 0 ? TxfTools(A.Liczba - B.Liczba).Round(p) : 0;
        const int t = THLVBuforTowarow::PorownajTeksty(A.Tekst, B.Tekst);
        // Each consecutive pair must rise strictly: a smaller number, or the same number with a
        // smaller text, or the same text with a smaller id.
        EXPECT_TRUE(d < 0 || (d == 0 && (t < 0 || (t == 0 && A.Id < B.Id))))
            << A.Tekst << "/" << A.Id << " before " << B.Tekst << "/" << B.Id;
      }
    }
  }
  // Changes stamped after the load's server time.
  void Zmien(const std::string& Sql) { W.Sql->Exec(Sql); }
};

TEST_F(BuforNaBazie, FullLoadUnderEachStrategy) {
  // The same four products in id order come out for 0 and 2 and also for -1 and 7.
  for (int Strategia : {0, 2, -1, 7}) {
    SCOPED_TRACE(Strategia);
    Pelny(Strategia);
    EXPECT_EQ(Wiersze(), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(Bufor->UstawSieNaTowarze(4));
    // Product 4 has its retail price and, having no article, a null article name, so full columns
    // are loaded under these strategies.
    EXPECT_EQ(Tekst("CenaDet"), "4,5");
    EXPECT_EQ(Tekst("ArtNazwa"), "null");
    ASSERT_TRUE(Bufor->UstawSieNaTowarze(1));
    EXPECT_EQ(Tekst("ArtNazwa"), "Koszulka");
    // The count column stored in the row must match the codes the buffer lists for product 1.
    EXPECT_EQ(Pole("IleKodowDod"), static_cast<int>(Kody(1).size()));
    EXPECT_TRUE(Bufor->UstawSieNaJM());
    EXPECT_EQ(Bufor->Jednostki()->FieldByName("JM")->GetAsString(), "szt");
  }
  // Teksty is not cleared in the loop above, so these are the first load's texts.
  EXPECT_EQ(Teksty.front(), "Wczytywanie kategorii, asortymentów i jednostek miary...");
  EXPECT_EQ(Teksty.at(1), "Wczytywanie towarów...");
  EXPECT_EQ(Teksty.at(2), "Wczytywanie towarów: 0");

  // Strategies 1 and 3: inactive products after the active ones, with their
  // key fields only.
  for (int Strategia : {1, 3}) {
    SCOPED_TRACE(Strategia);
    Teksty.clear();
    Pelny(Strategia);
    EXPECT_EQ(Wiersze(), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(Bufor->UstawSieNaTowarze(4));
    EXPECT_EQ(Tekst("Nazwa"), "Sok jablkowy");
    // Product 4, inactive, comes in the second pass with key fields only: its name is there, its
    // retail price is null.
    EXPECT_EQ(Tekst("CenaDet"), "null");
    EXPECT_EQ(Teksty.at(1), "Wczytywanie aktywnych towarów...");
    EXPECT_EQ(Teksty.at(2), "Wczytywanie aktywnych towarów: 0");
    EXPECT_EQ(Teksty.at(3), "Doczytywanie najważniejszych pól towarów usuniętych...");
  }
  Zmien("update Towar set Aktywny = 0 where TowId = 2");
  Pelny(1);
  // Once product 2 is inactive too it is read in the second pass, so it follows the active 1 and 3
  // instead of staying in id order.
  EXPECT_EQ(Wiersze(), (std::vector<int>{1, 3, 2, 4}));
  // The highest id counts inactive products as well.
  EXPECT_EQ(Bufor->MaxTowId(), 4);
}

TEST_F(BuforNaBazie, RefreshKeepsPositionsAppendsNewProductsAndDropsDeletedCodes) {
  hlvtest::StanBazy(B).StrategiaLadowania() = 0;
  // Sorted by retail price, this load builds three indexes.
  Bufor->WczytajWszystko(sstCenaDet, Zapisuj(), nullptr);
  ASSERT_EQ(Bufor->Indeksy()->GetCount(), 3);
  SprawdzIndeksy();
  ASSERT_FALSE(Kody(1).empty());
  // Kept to show that a refresh leaves the generation unchanged.
  const uint32_t Generacja = Bufor->Generacja();
  // Change times one second ahead of the server clock make these rows newer than the load.
  Zmien("update Towar set Nazwa = 'Bulka', Zmiana = getdate() + interval '1 second' where TowId = 2");
  Zmien("delete from KodDod where TowId = 1");
  // Product 1's change time is bumped as well, so the refresh rereads it and must find its codes
  // gone.
  Zmien("update Towar set Zmiana = getdate() + interval '1 second' where TowId = 1");
  Zmien("insert into Towar (Nazwa, Zmiana) values ('Nowy', getdate() + interval '1 second')");
  const int Nowy = std::stoi(W.Scalar("select max(TowId) from Towar"));
  Teksty.clear();
  Bufor->WczytajZmiany(Zapisuj(), nullptr);
  // Existing rows keep their positions and the new product is appended as the fifth row.
  EXPECT_EQ(Wiersze(), (std::vector<int>{1, 2, 3, 4, Nowy}));
  ASSERT_TRUE(Bufor->UstawSieNaPozycji(1));
  EXPECT_EQ(Tekst("Nazwa"), "Bulka");
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(Nowy));
  EXPECT_EQ(Tekst("Nazwa"), "Nowy");
  EXPECT_TRUE(Kody(1).empty());
  EXPECT_EQ(Bufor->Generacja(), Generacja);  // a refresh does not renumber
  EXPECT_EQ(Bufor->MaxTowId(), Nowy);
  // Among the progress texts must be the first step of updating data and indexes.
  EXPECT_NE(std::find(Teksty.begin(), Teksty.end(), "Aktualizacja danych i indeksów: 0 z 3"), Teksty.end());
  SprawdzIndeksy();
  // The renamed product moved in the name index: Bulka now leads.
  THLVBufTowIndeks* Nazwy = Bufor->Indeksy()->PodajIndeks(sstNazwa);
  EXPECT_EQ(Nazwy->Pierwszy(0, false), 1);
  // A mode met later is built from the rows, and kept current from then on.
  std::vector<std::string> Zgloszone;
  THLVBufTowIndeks* Skroty =
      Bufor->Indeksy()->PodajIndeks(sstSkrot, [&](const std::string& T) { Zgloszone.push_back(T); });
  // Building the missing short-name index reports exactly one progress text; the second request
  // returns the same index and reports nothing.
  EXPECT_EQ(Zgloszone, std::vector<std::string>{"Zakładanie nowego indeksu: 0"});
  EXPECT_EQ(Bufor->Indeksy()->PodajIndeks(sstSkrot, [&](const std::string& T) { Zgloszone.push_back(T); }), Skroty);
  EXPECT_EQ(Zgloszone.size(), 1u);
  // Product 4's new short name must move it in the index built after the load.
  Zmien("update Towar set Skrot = 'AAA', Zmiana = getdate() + interval '1 second' where TowId = 4");
  Bufor->WczytajZmiany(Zapisuj(), nullptr);
  EXPECT_EQ(Skroty->Pierwszy(0, false), 4);  // the new product's empty short name first
  EXPECT_EQ(Skroty->Nastepny(0, false), 3);
  SprawdzIndeksy();
}

TEST_F(BuforNaBazie, StrategiesTwoAndThreeBuildNoSortIndexes) {
  for (int Strategia : {2, 3, 5}) {
    // Strategies 2, 3 and 5 all leave the buffer without indexes.
    Pelny(Strategia);
    EXPECT_EQ(Bufor->Indeksy(), nullptr);
  }
  Pelny(1);
  ASSERT_NE(Bufor->Indeksy(), nullptr);
  // Strategy 1 with id sorting builds two indexes.
  EXPECT_EQ(Bufor->Indeksy()->GetCount(), 2);
  SprawdzIndeksy();
}

// The keys of a few modes on real rows: margins from markups, effective
// margins over rounded prices, gross prices, words of Rezerwa2 and ranks.
TEST_F(BuforNaBazie, SortKeysOfTheModes) {
  // Product 1: markup 0.25, retail price 10, rebate 0.1 and four words in Rezerwa2.
  Zmien("update Towar set Marza = 0.25, OpcjaMarzy = 1, CenaEw = 0, CenaDet = 10, HurtRabat = 0.1, OpcjaRabatu = 0, "
        "Stawka = 2300, Rezerwa2 = '0;5;10;15' where TowId = 1");
  // Product 2: zero retail price, rate -1, wholesale price 10, and Rezerwa2 with an empty word and
  // a non-numeric one.
  Zmien("update Towar set CenaEw = 0, CenaDet = 0, Stawka = -1, CenaHurt = 10, Rezerwa2 = '0;;10;x' where TowId = 2");
  // Strategy 2 builds no indexes, so every key below comes straight from
  // UstawBiezaceWartosciDlaSortowania on the loaded row.
  Pelny(2);
  // Each case names a row, a mode and the expected number and text of its key; for example a
  // markup of 0.25 gives the margin 0.25 / 1.25 = 0.2.
  struct {
    int Wiersz;
    THLVSposobSortowaniaTowarow Sposob;
    bool WgId;
    long double Liczba;
    const char* Tekst;
  } Przypadki[] = {
      {0, sstMarza, true, 0.2L, ""},
      {0, sstHurtRabat, true, 0.1L, ""},
      {0, sstMarzaEf, true, 1.0L - 0.01L / 10.0L, ""},
      {1, sstMarzaEf, true, 0.0L, ""},
      {0, sstCenaDetBrutto, true, 123000.0L, ""},
      {1, sstCenaHurtBrutto, true, 100000.0L, ""},
      {0, sstDodRabatNaKasach, true, 5.0L, ""},
      {0, sstMinRabatZReki, true, 10.0L, ""},
      {0, sstMaxRabatZReki, true, 15.0L, ""},
      {1, sstDodRabatNaKasach, true, 10.0L, ""},
      {1, sstMinRabatZReki, true, 0.0L, ""},  // "x" is no number
      {0, sstJM, true, 101.0L, "Chleb razowy"},
      {3, sstJM, false, 0.0L, "Sok jablkowy"},  // kg before szt
      {0, sstJM, false, 1.0L, "Chleb razowy"},
      {0, sstAsortyment, true, -1.0L, "Chleb razowy"},
      {0, sstPoziomCen, true, 1.0L, ""},
      {0, sstWartParam1, true, 0.0L, "0"},
      {2, sstNazwa, true, 0.0L, "Mleko UHT 3,2%"},
      {0, sstTowId, true, 0.0L, ""},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(std::to_string(P.Wiersz) + " mode " + std::to_string(P.Sposob));
    const THLVBufTowKlucz K = Klucz(P.Wiersz, P.Sposob, P.WgId);
    // Compared as doubles within 1e-12, since the long double keys come out of divisions.
    EXPECT_NEAR(static_cast<double>(K.Liczba), static_cast<double>(P.Liczba), 1e-12);
    EXPECT_EQ(K.Tekst, P.Tekst);
    // Rows 0 to 3 hold products 1 to 4 in this load, so the key's id is the row plus one.
    EXPECT_EQ(K.Id, P.Wiersz + 1);
  }
}

TEST_F(BuforNaBazie, AbortDuringRefreshAsksForTheSamePeriodAgain) {
  Pelny(0);
  Bufor->WczytajZmiany(Zapisuj(), nullptr);  // the previous time is now a real one
  ASSERT_NE(Bufor->TekstSQLTowarow(THLVBuforTowarow::jtsZmienione, -1).find("where T.Zmiana > '"), std::string::npos);
  const TDateTime Czas = Bufor->CzasAktualizacji();
  auto Przerwij = [](void*, int, const std::string& T) {
    // Throwing from the progress callback aborts the refresh at the changed-products step.
    if (T == "Wczytywanie zmienionych towarów...") throw std::runtime_error("przerwano");
  };
  EXPECT_THROW(Bufor->WczytajZmiany(Przerwij, nullptr), std::runtime_error);
  // The aborted refresh leaves the update time untouched.
  EXPECT_EQ(Bufor->CzasAktualizacji(), Czas);
  // The failed refresh read a new server time; the next one still starts
  // from the last refresh that succeeded.
  Bufor->UstalCzasAktualizacji();
  EXPECT_NE(Bufor->TekstSQLTowarow(THLVBuforTowarow::jtsZmienione, -1)
                .find("where T.Zmiana > " + TdtTools(Czas).ToDBField(fmtSQLAnyDateTime) + "\r\n"),
            std::string::npos);
  // The lock was released.
  std::thread([&] {
    int Id = 0;
    EXPECT_TRUE(Bufor->ZablokujNaKolejnymTowarze(0, Id));
  }).join();
}

TEST_F(BuforNaBazie, LockFindsLoadsOrRefusesTheProduct) {
  // Before any load: nothing is refreshed, every product refused.
  Bufor->WczytajZmiany(Zapisuj(), nullptr);
  EXPECT_TRUE(Teksty.empty());
  // Before any load, locking product 1 fails with error code 1016.
  EXPECT_EQ(KodBledu([&] { THLVBlokadaBufora B = Bufor->ZablokujNaTowarze(1); }), 1016);

  Pelny(0);
  // Inserted after the load: locking it must first load it into the buffer.
  Zmien("insert into Towar (Nazwa, JMId, Zmiana) values ('Po wczytaniu', 102, getdate())");
  const int Nowy = std::stoi(W.Scalar("select max(TowId) from Towar"));
  {
    THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(Nowy);
    EXPECT_EQ(Pole("TowId"), Nowy);
    // The new product became the fifth row, and the units dataset reads its unit.
    EXPECT_EQ(Bufor->LiczbaWierszy(), 5);
    EXPECT_EQ(Bufor->Jednostki()->FieldByName("JM")->GetAsString(), "kg");
  }

  // An id absent from the database is refused with the same code.
  EXPECT_EQ(KodBledu([&] { THLVBlokadaBufora B = Bufor->ZablokujNaTowarze(9999); }), 1016);
  std::atomic<bool> Wzial{false};
  // The guard above went out of scope, so another thread can take product 1.
  std::thread([&] {
    THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(1);
    Wzial = true;
  }).join();
  EXPECT_TRUE(Wzial);

  int Id = 0;
  // No row at position 5: the call returns false and sets Id to -1; from position 4 another thread
  // gets the new product.
  EXPECT_FALSE(Bufor->ZablokujNaKolejnymTowarze(5, Id));
  EXPECT_EQ(Id, -1);
  std::thread([&] {
    int Inny = 0;
    EXPECT_TRUE(Bufor->ZablokujNaKolejnymTowarze(4, Inny));
    EXPECT_EQ(Inny, Nowy);
  }).join();

  // The guard is the only holder: moved on, released early or left, it
  // lets another thread in exactly once it is gone.
  auto InnyWatekWchodzi = [&] {
    // Tries the lock from another thread and waits up to 100 ms; the future is handed back so the
    // caller can wait for it after releasing.
    auto F = std::async(std::launch::async, [&] { THLVBlokadaBufora B2 = Bufor->ZablokujNaTowarze(1); });
    const bool Wszedl = F.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    return std::make_pair(Wszedl, std::move(F));
  };
  {
    THLVBlokadaBufora Pierwsza = Bufor->ZablokujNaTowarze(1);
    THLVBlokadaBufora Druga = std::move(Pierwsza);
    // A moved-from guard tests false.
    EXPECT_FALSE(Pierwsza);
    Pierwsza.Zwolnij();  // holds nothing: must not release Druga's hold
    auto [Wszedl, F] = InnyWatekWchodzi();
    EXPECT_FALSE(Wszedl);
    Druga.Zwolnij();
    // Once Druga releases, the waiting thread gets the lock; get also ends that thread before the
    // scope closes.
    F.get();
  }
}

// A full load renumbers the rows: it holds the lock throughout, and counts
// itself so that holders of bare positions can tell.
TEST_F(BuforNaBazie, FullLoadHoldsTheLockAndCountsItself) {
  Pelny(0);
  const uint32_t Generacja = Bufor->Generacja();
  std::future<bool> Inny;
  // The progress callback runs on the loading thread partway through the load.
  Bufor->WczytajWszystko(sstTowId, [&](void*, int, const std::string& T) {
    if (T != "Wczytywanie towarów...") return;
    Inny = std::async(std::launch::async, [&] {
      int Id = 0;
      return static_cast<bool>(Bufor->ZablokujNaKolejnymTowarze(0, Id));
    });
    // The other thread's lock attempt must still be waiting after 200 ms, because the full load
    // holds the lock.
    EXPECT_EQ(Inny.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  }, nullptr);
  ASSERT_TRUE(Inny.valid());
  // Once the load ends, the other thread gets the lock.
  EXPECT_TRUE(Inny.get());
  // Each full load raises the generation by exactly one.
  EXPECT_EQ(Bufor->Generacja(), Generacja + 1);
}

// A load that another thread starts during a full load waits for it before
// it takes the progress callback: the full load reports to its own callback
// to its end, and the other load to its own afterwards.
TEST_F(BuforNaBazie, ALoadOfAnotherThreadLeavesTheFullLoadItsProgress) {
  Pelny(0);
  for (const bool Zmiany : {true, false}) {
    SCOPED_TRACE(Zmiany ? "WczytajZmiany" : "WczytajTowar");
    std::vector<std::string> Pelnego, Innego;
    std::future<void> Inny;
    Bufor->WczytajWszystko(sstTowId, [&](void*, int, const std::string& T) {
      Pelnego.push_back(T);
      if (T != "Wczytywanie towarów...") return;
      // The other load starts mid-load and must still be waiting 200 ms later.
      Inny = std::async(std::launch::async, [&] {
        if (Zmiany)
          Bufor->WczytajZmiany([&](void*, int, const std::string& U) { Innego.push_back(U); }, nullptr);
        else
          Bufor->WczytajTowar(1, 0);
      });
      EXPECT_EQ(Inny.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    }, nullptr);
    ASSERT_TRUE(Inny.valid());
    Inny.get();
    // The full load's own callback still receives its index-building text.
    EXPECT_NE(std::find(Pelnego.begin(), Pelnego.end(), "Zakładanie początkowych indeksów: 0"), Pelnego.end());
    for (const std::string& T : Innego) {
      // None of the full load's index or product texts may reach the other load's callback.
      EXPECT_EQ(T.find("Zakładanie"), std::string::npos) << T;
      EXPECT_EQ(T.find("Wczytywanie towarów"), std::string::npos) << T;
    }
    // Only WczytajZmiany is given a callback, so Innego fills only in that pass.
    EXPECT_EQ(Innego.empty(), !Zmiany);
  }
}

// A large table comes through a cursor in blocks with every row in place,
// and only a shown progress window gets its pauses.
TEST_F(BuforNaBazie, LargeLoadReadsEveryRowAndPausesOnlyForAWindow) {
  // Adds 4500 products with ids 1001 to 5500 in one statement.
  W.Sql->Exec("insert into Towar (TowId, Nazwa, Kod, TypTowaru, Stawka, CenaDet, Aktywny, Zmiana) "
              "overriding system value select 1000 + n, 'Hurt ' || n, 'H' || n, 0, 2300, n, 1, "
              "'2024-02-01 08:00:00' from generate_series(1, 4500) as n");
  int Pauzy = 0;
  // Counts pauses instead of sleeping.
  SetSleepFunction([&](uint32_t) { ++Pauzy; });
  // First without a window, then with a non-null window pointer.
  for (void* Okno : {static_cast<void*>(nullptr), static_cast<void*>(this)}) {
    SCOPED_TRACE(Okno ? "okno" : "bez okna");
    Pauzy = 0;
    hlvtest::StanBazy(B).StrategiaLadowania() = 0;
    Bufor->WczytajWszystko(sstTowId, Zapisuj(), Okno);
    const std::vector<int> Id = Wiersze();
    // The four fixture products plus the 4500 inserted.
    ASSERT_EQ(Id.size(), 4504u);
    EXPECT_TRUE(std::is_sorted(Id.begin(), Id.end()));
    ASSERT_TRUE(Bufor->UstawSieNaPozycji(4503));
    EXPECT_EQ(Pole("TowId"), 5500);
    EXPECT_EQ(Tekst("Nazwa"), "Hurt 4500");
    // Nine pauses with a window, none without.
    EXPECT_EQ(Pauzy, Okno ? 9 : 0);
  }
}

// The joined text of the full load must give, row for row and column for
// column, what the subqueries give: the server compares them both ways.
TEST_F(BuforNaBazie, JoinedFullLoadGivesTheRowsOfTheSubqueries) {
  // Maker 501 for product 1, while product 2 points at a maker id with no row.
  W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) overriding system value values (501, 'Piekarnia')");
  W.Sql->Exec("insert into Towar (TowId, Nazwa, Kod, TypTowaru, Stawka, CenaDet, Aktywny, Producent, ArtId, Zmiana) "
              "overriding system value values (5, 'Bez niczego', '5', 0, 2300, 1, 1, null, null, null), "
              "(6, 'Usuniety', '6', 0, 2300, 1, 0, 501, 201, '2024-02-01 08:00:00')");
  W.Sql->Exec("update Towar set Producent = 501 where TowId = 1");
  W.Sql->Exec("update Towar set Producent = 999 where TowId = 2");  // a maker since deleted
  // 1: three warehouses; 3: only one outside the summed ones; 4 (inactive):
  // a blockade over the stock; 2 and 5: no stock rows at all.
  W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, BlokadaMag) values (1, 1, 10.5, 2), (2, 1, 4, 0), "
              "(3, 1, -1.25, 0.5), (2, 3, 7, 1), (1, 4, 1, 3), (1, 6, 2, 0)");
  W.Sql->Exec("insert into Notatki (TowId, Kolejnosc, Tekst) values (1, 2, '1;2;3'), (2, 2, null), (3, 3, 'x')");
  W.Sql->Exec("insert into TowWartosc (TowId, ParId, Wartosc) values (3, 401, 5), (6, 405, 0)");
  W.Sql->Exec("insert into KodDod (TowId, Kolejnosc, Kod) values (6, 1, 'U1')");
  // Refreshes the planner statistics after the inserts, before both texts run.
  W.Sql->Exec("analyze");

  struct TKsztalt {
    std::vector<int> Magazyny;
    std::array<int, 5> Parametry;
  };
  // Shapes: nothing summed and no parameters; two warehouses and two parameters; one warehouse and
  // five parameters with a repeat; a warehouse without stock rows and a parameter no product
  // holds.
  const TKsztalt Ksztalty[] = {
      {{}, {-1, -1, -1, -1, -1}},
      {{1, 3}, {401, -1, -1, 405, -1}},
      {{2}, {405, 401, 403, 407, 401}},
      {{7}, {-1, -1, 999, -1, -1}},
  };
  for (const TKsztalt& P : Ksztalty) {
    THLVKsztaltSQLBufora K;
    K.Rodzaj = rbdPostgreSQL;
    K.MagazynySumowane = P.Magazyny;
    K.Parametry = P.Parametry;
    for (auto Etap : {THLVBuforTowarow::jtsWszystkie, THLVBuforTowarow::jtsAktywne}) {
      SCOPED_TRACE(std::to_string(P.Magazyny.size()) + " warehouses, stage " + std::to_string(Etap));
      const std::string Podzapytania = THLVBuforTowarow::TekstSQLTowarow(K, Etap, -1);
      const std::string Zlaczenia = THLVBuforTowarow::TekstSQLTowarowZbiorczo(K, Etap);
      // The joined text must hold no name subquery, so the comparison sets joins against
      // subqueries.
      ASSERT_EQ(Zlaczenia.find("(select Nazwa"), std::string::npos);
      const int Wierszy = Liczba("select count(*) from (" + Podzapytania + ") x");
      // Six products in all, four of them active: 4 and 6 are not.
      EXPECT_EQ(Wierszy, Etap == THLVBuforTowarow::jtsWszystkie ? 6 : 4);
      EXPECT_EQ(Liczba("select count(*) from (" + Zlaczenia + ") x"), Wierszy);
      // except all both ways makes the two results equal as multisets, duplicates included.
      EXPECT_EQ(Liczba("select count(*) from ((" + Podzapytania + ") except all (" + Zlaczenia + ")) x"), 0);
      EXPECT_EQ(Liczba("select count(*) from ((" + Zlaczenia + ") except all (" + Podzapytania + ")) x"), 0);
      // The same order too: row n of one is row n of the other.
      EXPECT_EQ(Liczba("select count(*) from (select row_number() over () as n, a.* from (" + Podzapytania +
                       ") a) a join (select row_number() over () as n, b.* from (" + Zlaczenia +
                       ") b) b on a.n = b.n and a.TowId = b.TowId"),
                Wierszy);
    }
  }

  // The buffer loads through the joined text on this server.
  Pelny(0);
  // The buffer's own query is the joined one, grouping stock by product.
  EXPECT_NE(Bufor->Towary()->SQLText.find("from Istw group by TowId"), std::string::npos);
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(1));
  // With no summed warehouses all three stock rows count: 10.5 + 4 - 1.25 = 13.25, and less the
  // blockades 2 + 0 + 0.5 that gives 10.75.
  EXPECT_EQ(Tekst("Ilosc"), "13,25");
  EXPECT_EQ(Tekst("IloscZBlokada"), "10,75");
  EXPECT_EQ(Tekst("NazwaProducenta"), "Piekarnia");
  EXPECT_EQ(Tekst("StareCeny"), "1;2;3");
  EXPECT_EQ(Pole("IleKodowDod"), 2);
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(5));
  // Product 5 has no stock rows, so its quantity is null rather than zero.
  EXPECT_EQ(Tekst("Ilosc"), "null");
  EXPECT_EQ(Pole("IleKodowDod"), 0);
}

TEST_F(BuforNaBazie, OneProductReloadFollowsItsChangeTime) {
  Pelny(0);
  Zmien("update Towar set Nazwa = 'Zmieniony' where TowId = 3");
  // Called with -3 and a zero time; the row list checked at the end shows no row was added.
  Bufor->WczytajTowar(-3, TDateTime(0.0));
  Bufor->WczytajTowar(3, TDateTime(2.0));  // a change the load already saw
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(3));
  EXPECT_EQ(Tekst("Nazwa"), "Mleko UHT 3,2%");
  // With time 2.0 the row kept the old name; with a zero time it takes the new one.
  Bufor->WczytajTowar(3, TDateTime(0.0));
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(3));
  EXPECT_EQ(Tekst("Nazwa"), "Zmieniony");
  EXPECT_EQ(Wiersze(), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace

namespace {

// Warehouses 1 to 8 exist; the choices live in the user's registry under
// the connection's name.
struct WyborMagazynow : BuforNaBazie {
  WyborMagazynow() {
    // Each test here starts with warehouses 1 to 8.
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value select g, 'M' || g "
                "from generate_series(1, 8) g");
  }
  std::string Klucz() { return "SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\" + B->GetNazwaPolaczenia(); }
  void Rejestr(std::initializer_list<std::pair<const char*, int>> Wartosci) {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(Klucz(), true));
    // Writes each name and value into the connection's key, creating the key if needed.
    for (const auto& [N, V] : Wartosci) R.WriteInteger(N, V);
  }
  // Lists the warehouses the buffer records: the chosen ones, or with Sumowane the ones it sums.
  std::vector<int> Zbior(bool Sumowane) {
    TQelSetOfIntegers Z(100);
    Bufor->SpiszStanyDlaMagazynow(Z, Sumowane);
    std::vector<int> V;
    for (int i = 0; i < Z.GetCount(); ++i) V.push_back(Z.GetValues(i));
    return V;
  }
  void Zmien(std::vector<int> Wybrane, std::vector<int> Uzytkownika) {
    TQelSetOfIntegers A(100), U(100);
    for (int v : Wybrane) A.Add(v);
    for (int v : Uzytkownika) U.Add(v);
    // An empty user list is passed as nullptr.
    Bufor->ZmienStanyDlaMagazynow(A, Uzytkownika.empty() ? nullptr : &U);
  }
  std::string Wartosc(const std::string& N) {
    TRegistry R;
    int V = 0;
    // "-" marks a value absent or unreadable.
    return R.OpenKeyReadOnly(Klucz()) && R.TryReadInteger(N, V) ? std::to_string(V) : "-";
  }
};

TEST_F(WyborMagazynow, RegistryChoicesAreReadCorrectedAndCapped) {
  Rejestr({{"StanyZMagId", 7}});
  Bufor = std::make_unique<THLVBuforTowarow>(B);
  // A single StanyZMagId value gives one warehouse in both lists.
  EXPECT_EQ(Zbior(false), std::vector<int>{7});
  EXPECT_EQ(Zbior(true), std::vector<int>{7});

  // Three announced, the second missing, one not a warehouse.
  Rejestr({{"StanyZMagIle", 3}, {"StanyZMagId0", 2}, {"StanyZMagId2", 5}, {"Parametr1", 403}});
  Bufor = std::make_unique<THLVBuforTowarow>(B);
  EXPECT_EQ(Zbior(false), (std::vector<int>{2, 5}));
  EXPECT_EQ(Bufor->WartosciKtoregoParametru(1), 403);
  EXPECT_EQ(Bufor->WartosciKtoregoParametru(0), -1);
  EXPECT_EQ(Bufor->WartosciKtoregoParametru(5), 0);

  // Every warehouse chosen is stored as none (all).
  Rejestr({{"StanyZMagIle", 9}, {"StanyZMagId8", 99}});
  // Ids 1 to 8 cover every warehouse, so the choice reads back empty; Id8 = 99 lies beyond them.
  for (int n = 0; n < 8; ++n) Rejestr({{("StanyZMagId" + std::to_string(n)).c_str(), n + 1}});
  Bufor = std::make_unique<THLVBuforTowarow>(B);
  EXPECT_TRUE(Zbior(false).empty());

  // Of 300 chosen among 400, the 255 smallest stay.
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value select g, 'M' || g "
              "from generate_series(9, 400) g");
  TQelSetOfIntegers Duzo(100);
  for (int v = 101; v <= 400; ++v) Duzo.Add(v);
  // Capping keeps the 255 smallest, 101 to 355.
  Bufor->PoprawStanyDlaMagazynow(Duzo);
  EXPECT_EQ(Duzo.GetCount(), 255);
  EXPECT_EQ(Duzo.GetValues(254), 355);
}

TEST_F(WyborMagazynow, ChoiceWithTheUsersWarehousesAndItsRegistryLayout) {
  const struct {
    std::vector<int> Wybrane, Uzytkownika, Zapisane, Sumowane;
  } Przypadki[] = {
      {{1, 2, 3}, {2, 5}, {2}, {2}},
      {{}, {2, 5}, {}, {2, 5}},
      {{1, 3}, {2, 5}, {}, {2, 5}},
      {{1, 3, 9}, {}, {1, 3}, {1, 3}},
  };
  // Zapisane is the stored choice, Sumowane what gets summed: only the user's warehouses inside
  // the choice are summed, and where none is, all the user's are; a user list may also clear the
  // stored choice, and 9, not a warehouse, is dropped.
  for (const auto& P : Przypadki) {
    Zmien(P.Wybrane, P.Uzytkownika);
    EXPECT_EQ(Zbior(false), P.Zapisane);
    EXPECT_EQ(Zbior(true), P.Sumowane);
  }
  // Left-over values go up to the first gap; one past it stays.
  Rejestr({{"StanyZMagId2", 8}, {"StanyZMagId3", 8}, {"StanyZMagId5", 8}});
  Zmien({4}, {});
  EXPECT_EQ(Wartosc("StanyZMagIle"), "1");
  EXPECT_EQ(Wartosc("StanyZMagId"), "4");
  EXPECT_EQ(Wartosc("StanyZMagId0"), "4");
  // Values from Id1 are removed up to the first one missing, Id4, so Id5 survives.
  EXPECT_EQ(Wartosc("StanyZMagId1"), "-");
  EXPECT_EQ(Wartosc("StanyZMagId2"), "-");
  EXPECT_EQ(Wartosc("StanyZMagId3"), "-");
  EXPECT_EQ(Wartosc("StanyZMagId5"), "8");
  // All eight chosen is saved as count 0 and StanyZMagId -1.
  Zmien(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}, {});
  EXPECT_EQ(Wartosc("StanyZMagIle"), "0");
  EXPECT_EQ(Wartosc("StanyZMagId"), "-1");
  EXPECT_EQ(Wartosc("StanyZMagId0"), "-");
}

// A change forces the next refresh to load everything, with the new stock
// sum and parameter columns; the same choice again forces nothing.
TEST_F(WyborMagazynow, ChangeForcesAFullReloadWithTheNewColumns) {
  W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, BlokadaMag) values (2, 1, 10, 1), (5, 1, 20, 2), (7, 1, 40, 4)");
  W.Sql->Exec("update Towar set KatId = 301 where TowId in (1, 3)");
  W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (301, 405, 1, 4)");
  Pelny(0);
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(1));
  // All warehouses, stock less blockade: (10 - 1) + (20 - 2) + (40 - 4) = 63.
  EXPECT_EQ(Tekst("IloscZBlokada"), "63");
  Zmien({2, 5}, {});
  // A changed choice zeroes the update time, so the next refresh is a full load.
  EXPECT_EQ(static_cast<double>(Bufor->CzasAktualizacji()), 0.0);
  Bufor->ZmienWartosciKtoregoParametru(2, 405);
  Bufor->ZmienWartosciKtoregoParametru(0, 401);
  Bufor->WczytajZmiany(Zapisuj(), nullptr);
  ASSERT_NE(Bufor->Indeksy(), nullptr);
  EXPECT_EQ(Bufor->Indeksy()->GetCount(), 2);  // name and code only
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(1));
  // Only warehouses 2 and 5 now: 9 + 18 = 27.
  EXPECT_EQ(Tekst("IloscZBlokada"), "27");
  const double Czas = Bufor->CzasAktualizacji();
  EXPECT_GT(Czas, 0.1);
  Zmien({5, 2}, {});
  Bufor->ZmienWartosciKtoregoParametru(2, 405);
  Bufor->ZmienWartosciKtoregoParametru(3, -7);
  // The same set in another order and an unchanged parameter 2 leave the time as it was.
  EXPECT_EQ(static_cast<double>(Bufor->CzasAktualizacji()), Czas);
  EXPECT_EQ(Wartosc("Parametr2"), "405");
  EXPECT_EQ(Wartosc("Parametr1"), "-1");

  // Own value, else the category's default; nothing where the category
  // lacks the parameter, whatever the product holds.
  bool Brak = false;
  EXPECT_EQ(Bufor->EfektywnaWartoscParametru(Brak, 2), 7);
  EXPECT_FALSE(Brak);
  // Category 301 lacks parameter 401, so Brak is set and the value is 0.
  EXPECT_EQ(Bufor->EfektywnaWartoscParametru(Brak, 0), 0);
  EXPECT_TRUE(Brak);
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(3));
  // Product 3 holds no own value and takes category 301's default 4.
  EXPECT_EQ(Bufor->EfektywnaWartoscParametru(Brak, 2), 4);
  EXPECT_FALSE(Brak);
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(2));  // no category
  EXPECT_EQ(Bufor->EfektywnaWartoscParametru(Brak, 2), 0);
  EXPECT_TRUE(Brak);
  long double Liczba;
  std::string Tekst_;
  int Id;
  ASSERT_TRUE(Bufor->UstawSieNaTowarze(3));
  Bufor->UstawBiezaceWartosciDlaSortowania(Liczba, Tekst_, Id, 3, sstWartParam3, true);
  EXPECT_EQ(static_cast<int>(Liczba), 4);
  EXPECT_EQ(Tekst_, "1");
}

}  // namespace

namespace {

// The module's own buffer, which other dictionaries refresh and read
// through the module.
TEST_F(BuforNaBazie, ModuleOwnsTheBufferAndTheHooksReachIt) {
  THLVBuforTowarow* Modulu = M->BuforTowarow.Obiekt();
  ASSERT_NE(Modulu, nullptr);
  // Wlasny reports that the module owns this buffer; MaxTowId is -1 before any load.
  EXPECT_TRUE(M->BuforTowarow.Wlasny());
  EXPECT_EQ(Modulu->MaxTowId(), -1);
  TQelIntegerIndex Kategorie(100);
  W.Sql->Exec("update Towar set KatId = 301 where TowId = 3");
  M->OdswiezBuforTowarow(false);  // loads on first use
  // Four products listed, product 1 without a category mapped to -1.
  EXPECT_EQ(Modulu->SpiszSlownikTowId2KatId(Kategorie), 4);
  int Kat = 0;
  ASSERT_TRUE(Kategorie.Contains(3, Kat));
  EXPECT_EQ(Kat, 301);
  ASSERT_TRUE(Kategorie.Contains(1, Kat));
  EXPECT_EQ(Kat, -1);

  W.Sql->Exec("update Towar set Nazwa = 'Przeladowany' where TowId = 2");
  // The module hook reloads product 2 into the module's buffer.
  WczytajTowarDoBufora(M.get(), 2, TDateTime(0.0));
  ASSERT_TRUE(Modulu->UstawSieNaTowarze(2));
  EXPECT_EQ(Modulu->Towary()->FieldByName("Nazwa")->GetAsString(), "Przeladowany");

  W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'A'), (12, 'B')");
  W.Sql->Exec("update Towar set AsId = 11, Aktywny = 1 where TowId in (1, 2, 4)");
  // The escaped question marks avoid trigraphs, so the code is 2 followed by five question marks.
  W.Sql->Exec("update Towar set AsId = 12, Kod = '2\?\?\?\?\?' where TowId = 3");
  // Every product's change time moves ahead, so the next refresh rereads them all.
  W.Sql->Exec("update Towar set Zmiana = getdate() + interval '1 second'");
  const int Jedno[] = {12}, Oba[] = {11, 12};
  int G[2], D[2], O[2], U[2], Wz[2];
  M->OdswiezBuforTowarow(false);
  // Fills the five count arrays with one slot for each assortment id passed.
  Modulu->WypelnijIlosciKodow(Jedno, G, D, O, U, Wz, 1);
  EXPECT_EQ((std::vector<int>{G[0], D[0], O[0], U[0], Wz[0]}), (std::vector<int>{1, 1, 0, 0, 1}));
  Modulu->WypelnijIlosciKodow(Oba, G, D, O, U, Wz, 2);
  // Product 1 has two additional codes, product 2 is packaging.
  EXPECT_EQ((std::vector<int>{G[0], D[0], O[0], U[0], Wz[0]}), (std::vector<int>{2, 2, 1, 0, 0}));
  EXPECT_EQ((std::vector<int>{G[1], D[1], O[1], U[1], Wz[1]}), (std::vector<int>{1, 1, 0, 0, 1}));
}

}  // namespace
