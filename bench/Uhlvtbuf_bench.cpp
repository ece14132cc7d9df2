// The product buffer over PostgreSQL: a full load of HLV_BENCH_ROWS products
// (100000) and a refresh of 100 changed ones, against psql's \copy of the
// same rows in the same run as the floor. Needs the services of
// scripts/services.sh (source their env.sh).
//
// Prints the load's ratio to the copy and the peak resident memory per
// product. The progress pauses (10 ms after every 500 rows reported) are
// switched off: they wait for a window's painting, not for the load.

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/data/Mxdata.h"
#include "library/data/Updquery.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

int Rows = 100000;
std::unique_ptr<hlvtest::DbWorld> World;
std::unique_ptr<THLVBazaDanych> Baza;
const THLVPostepBufora BezOkna = [](void*, int, const std::string&) {};

long ResidentKb() {
  std::ifstream In("/proc/self/status");
  std::string Line;
  while (std::getline(In, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::atol(Line.c_str() + 6);
  return 0;
}

long PeakKb() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

// The statement the load itself sends on this server, with the columns the
// bench's database has.
std::string TekstPelny() {
  THLVKsztaltSQLBufora K;
  K.Rodzaj = rbdPostgreSQL;
  K.Partie = true;
  K.UkrycNaKasie = true;
  return THLVBuforTowarow::TekstSQLTowarowZbiorczo(K, THLVBuforTowarow::jtsWszystkie);
}

void Kopia(const std::string& Sql) {
  std::string Jedna = Sql;
  std::replace(Jedna.begin(), Jedna.end(), '\r', ' ');
  std::replace(Jedna.begin(), Jedna.end(), '\n', ' ');
  const std::string Cmd = "psql -q -h '" + hlvtest::RequireEnv("HLV_TEST_PGHOST", "PostgreSQL") + "' -p " +
                          hlvtest::RequireEnv("HLV_TEST_PGPORT", "PostgreSQL") + " -U " + World->Db.User() +
                          " -d " + World->Db.Name() + " -c \"\\copy (" + Jedna + ") to '/dev/null'\"";
  if (std::system(Cmd.c_str()) != 0) std::fprintf(stderr, "psql failed\n");
}

double Sekundy(const std::function<void()>& F) {
  const auto T0 = std::chrono::steady_clock::now();
  F();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

void BM_WczytajWszystko(benchmark::State& State) {
  THLVBuforTowarow B(Baza.get());
  for (auto _ : State) B.WczytajWszystko(sstTowId, BezOkna, nullptr);
  State.SetItemsProcessed(State.iterations() * Rows);
  State.counters["rows"] = B.LiczbaWierszy();
}

void BM_PsqlCopy(benchmark::State& State) {
  const std::string Sql = TekstPelny();
  for (auto _ : State) Kopia(Sql);
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_WczytajZmiany100(benchmark::State& State) {
  THLVBuforTowarow B(Baza.get());
  B.WczytajWszystko(sstTowId, BezOkna, nullptr);
  int Runda = 0;
  for (auto _ : State) {
    State.PauseTiming();
    World->Sql->Exec("update Towar set CenaDet = CenaDet + 1, Zmiana = getdate() + interval '1 second' "
                     "where TowId % 1000 = " + std::to_string(Runda++ % 1000));
    State.ResumeTiming();
    B.WczytajZmiany(BezOkna, nullptr);
  }
  State.SetItemsProcessed(State.iterations() * 100);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* R = std::getenv("HLV_BENCH_ROWS")) Rows = std::max(1000, std::atoi(R));
  SetSleepFunction([](uint32_t) {});
  World = std::make_unique<hlvtest::DbWorld>();
  World->Sql->Exec("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (1, 'szt', 0)");
  World->Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value select g, 'Asortyment ' || g "
                   "from generate_series(1, 50) g");
  World->Sql->Exec("insert into Towar (TowId, Nazwa, Skrot, Kod, JMId, AsId, Stawka, CenaDet, CenaEw, CKU, Zmiana, "
                   "Aktywny) overriding system value select n, 'Towar numer ' || n, 'T' || n, "
                   "lpad(n::text, 13, '0'), 1, n % 50 + 1, 2300, n * 0.37, n * 0.2, 'C' || n, "
                   "timestamp '2024-01-01', case when n % 10 = 0 then 0 else 1 end "
                   "from generate_series(1, " + std::to_string(Rows) + ") as n");
  World->Sql->Exec("insert into KodDod (TowId, Kolejnosc, Skrot, Kod, PoziomCen, PrefPLU, IleWKodzie, TypKodu) "
                   "select n, 1, 'D' || n, 'D' || n, 0, 0, 1, 0 from generate_series(1, " +
                   std::to_string(Rows) + ", 3) as n");
  World->Sql->Exec("analyze");
  Baza = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Baza->PolaczBezOkna("Test", "ADMIN", true);

  // The comparison in one run: the best of three each.
  const std::string Sql = TekstPelny();
  double Kopii = 1e300, Wczytania = 1e300;
  long Przed = ResidentKb(), Szczyt = 0;
  {
    THLVBuforTowarow B(Baza.get());
    for (int i = 0; i < 3; ++i) {
      Kopii = std::min(Kopii, Sekundy([&] { Kopia(Sql); }));
      Wczytania = std::min(Wczytania, Sekundy([&] { B.WczytajWszystko(sstTowId, BezOkna, nullptr); }));
    }
    Szczyt = std::max(PeakKb(), ResidentKb());
    // Where a stored row's bytes go: texts, numbers kept as text, fixed-width
    // values, and the row's own head (null bits and value ends).
    if (const TMXResultSet* R = B.Towary()->MainStore(); R && R->RowCount > 0) {
      size_t Razem = 0, Teksty = 0, Liczby = 0, Stale = 0;
      for (int P = 0; P < R->RowCount; ++P) {
        const TMXRowset* S = R->RowsetOf(P);
        const int W = P % MXRowsetRows;
        Razem += S->PackedBytes(W);
        for (int C = 0; C < R->Descriptions->Count(); ++C) {
          const TMXFieldDescription& D = (*R->Descriptions)[C];
          const size_t L = S->Cell(C, W).Length;
          (D.Long ? Teksty : D.CType == SQL_C_CHAR ? Liczby : Stale) += L;
        }
      }
      const double N = R->RowCount;
      std::printf("a stored row: %.0f bytes over %d columns in one allocation: texts %.0f, numbers as text %.0f, "
                  "fixed-width %.0f, head %.0f\n",
                  Razem / N, R->Descriptions->Count(), Teksty / N, Liczby / N, Stale / N,
                  (Razem - Teksty - Liczby - Stale) / N);
    }
  }
  std::printf("full load of %d products: %.3f s; psql \\copy of the same rows: %.3f s; ratio %.2f (aim: 3)\n", Rows,
              Wczytania, Kopii, Wczytania / Kopii);
  std::printf("peak resident memory: %ld kB, %.0f bytes per product above the start\n", Szczyt,
              double(Szczyt - Przed) * 1024.0 / Rows);

  benchmark::RegisterBenchmark("Bufor/WczytajWszystko", BM_WczytajWszystko)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Bufor/PsqlCopy", BM_PsqlCopy)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Bufor/WczytajZmiany100", BM_WczytajZmiany100)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Baza->Odlacz();
  Baza.reset();
  World.reset();
  return 0;
}
