// The product list window over a buffer of HLV_BENCH_ROWS products (100000)
// on PostgreSQL: opening the window (the buffer already loaded, as after the
// first list of a session), and scrolling the grid through every row a page
// at a time, each page painted. Needs the services of scripts/services.sh
// (source their env.sh) and QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"
#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Measures the product list window over a buffer loaded from PostgreSQL. main fills the Towar
// table with Rows products, sets the database state, and opens one window untimed so the buffer is
// loaded before any benchmark runs. BM_Otworz times creating a list and opening its window on that
// loaded buffer, and BM_Przewin times scrolling one open window from top to bottom and back. Both
// use the global S, which main creates before registering the benchmarks and resets after they
// finish.
int Rows = 100000;
std::unique_ptr<hlvtest::SlownikiNaBazie> S;

std::unique_ptr<TDmHLVListaTowarow> Lista() {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, S->M.get());
  return L;
}

void BM_Otworz(benchmark::State& State) {
  for (auto _ : State) {
    auto L = Lista();
    hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
      benchmark::DoNotOptimize(O.Wierszy());
    });
  }
}

void BM_Przewin(benchmark::State& State) {
  auto L = Lista();
  hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
    const int N = O.Wierszy();
    const int Strona = 12;
    int Stron = 0;
    for (auto _ : State) {
      // Each step skips Strona * 50 = 600 rows. With N = 100000 the downward pass visits 0, 600,
      // …, 99600 (167 pages), and the upward pass visits 99999 down to 399 (167 more), so each
      // iteration adds 334 to Stron.
      for (int W = 0; W < N; W += Strona * 50, ++Stron) O.Przewin(W);
      for (int W = N - 1; W >= 0; W -= Strona * 50, ++Stron) O.Przewin(W);
    }
    // Stron keeps growing across iterations, and kIsRate divides that total by the elapsed time,
    // so the counter reports pages per second.
    State.counters["pages"] = benchmark::Counter(Stron, benchmark::Counter::kIsRate);
    State.counters["rows"] = N;
  });
}

}  // namespace

int main(int argc, char** argv) {
  // A value below 1000, or text that atoi reads as 0, becomes 1000.
  if (const char* R = std::getenv("HLV_BENCH_ROWS")) Rows = std::max(1000, std::atoi(R));
  SetSleepFunction([](uint32_t) {});
  S = std::make_unique<hlvtest::SlownikiNaBazie>();
  S->W.Sql->Exec("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (1, 'szt', 0)");
  S->W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value select g, 'Asortyment ' || g "
                 "from generate_series(1, 50) g");
  // n % 50 + 1 spreads the products over assortments 1 to 50. Kod pads n to 13 digits, so product
  // 42 gets 0000000000042.
  S->W.Sql->Exec("insert into Towar (TowId, Nazwa, Skrot, Kod, JMId, AsId, Stawka, CenaDet, CenaEw, Zmiana, Aktywny) "
                 "overriding system value select n, 'Towar numer ' || n, 'T' || n, lpad(n::text, 13, '0'), 1, "
                 "n % 50 + 1, 2300, n * 0.37, n * 0.2, timestamp '2024-01-01', 1 from generate_series(1, " +
                 std::to_string(Rows) + ") as n");
  // Refreshes the planner statistics after the bulk insert, so the list queries are planned for
  // the real table size.
  S->W.Sql->Exec("analyze");
  hlvtest::StanBazy(S->B).StrategiaLadowania() = 0;
  hlvtest::StanBazy(S->B).Uprawnienia().set(11);
  hlvtest::StanBazy(S->B).Uprawnienia().set(26);
  hlvtest::ZapiszWartoscWykazu("Towary", "DrzewkoZLewej", "i:0");

  // The session's first list loads the buffer whole.
  const auto T0 = std::chrono::steady_clock::now();
  {
    // This first window pays for loading the buffer. Its time is printed here and is kept out of
    // the benchmarks.
    auto L = Lista();
    hlvtest::ZOknemTowarow(L.get(), 0, [&](hlvtest::OknoTowarow& O) {
      std::printf("first window, buffer loaded with it: %d rows in %.3f s\n", O.Wierszy(),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count());
    });
  }
  benchmark::RegisterBenchmark("WykazTowarow/Otworz", BM_Otworz)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WykazTowarow/Przewin", BM_Przewin)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  S.reset();
  return 0;
}
