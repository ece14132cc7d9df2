// The catalogue export over PostgreSQL: the demo shop (db/postgresql/demo.sql)
// grown to HLV_BENCH_ROWS products (100000) with two stock rows each, extra
// codes, parameter values and promotions, exported through the exchange
// controller as the program does it. Needs the services of
// scripts/services.sh (source their env.sh).
//
// Reports in one run, the best of three each:
// - the full export: a controller just connected, no state file, one cycle
//   (the product buffer's full load, every dictionary, contractor and
//   product written into the export file);
// - an unchanged cycle: the next cycle of that controller, nothing changed;
// - psql's \copy of the five tables the export reads for the products
//   (Towar, Istw, KodDod, TowWartosc, HarmCeny) into files, and of Towar alone.
// Aims: the full export within 3 times the copy, an unchanged cycle under 5 %
// of a full one. Prints the peak resident memory of a full export at two
// sizes: first with a tenth of the products (HLV_BENCH_SMALL), then with all
// of them, and what it grew by per product. The files stay in the export folder: the FTP
// delivery and the archive copies are switched off, as they measure the
// network and the disk, not the export.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/Dhlvslow.h"
#include "exchange/Wymiana.h"
#include "platform/rtl/CodePage.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

int Rows = 100000;
int Small = 10000;     // the products of the first, smaller catalogue
int Zbudowane = 36;    // the products built so far (the demo's own first)
std::unique_ptr<hlvtest::DbWorld> World;
std::string Katalog;  // the demo's folders: wymiana, archiwum, stan
// The cycle's log lines, each with the seconds since the cycle began, the
// process's processor time since then and its resident memory.
std::vector<std::string> Log, LogPierwszego, LogPelnego, LogBezZmian;
std::chrono::steady_clock::time_point PoczatekCyklu;

// Best times of the three measurements (0: not measured in this run).
double NajlepszyPelny = 0, NajlepszyBezZmian = 0, NajlepszaKopia = 0, NajlepszaKopiaTowarow = 0;
long RssPrzed = 0, RssSzczyt = 0, RssSzczytMaly = 0;
double PelnyMaly = 0;
uintmax_t RozmiarPliku = 0;

long ResidentKb() {
  std::ifstream In("/proc/self/status");
  std::string Line;
  while (std::getline(In, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::atol(Line.c_str() + 6);
  return 0;
}

// The process's user and system time: under a shared machine's load it moves
// far less than the wall clock.
double CpuSekundy() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return double(U.ru_utime.tv_sec + U.ru_stime.tv_sec) + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}
double CpuNaPoczatku = 0;

long PeakKb() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

double Sekundy(const std::function<void()>& F) {
  const auto T0 = std::chrono::steady_clock::now();
  F();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

void Najlepszy(double& Najlepszy, double Czas) { Najlepszy = Najlepszy == 0 ? Czas : std::min(Najlepszy, Czas); }

std::string Psql() {
  return "psql -q -v ON_ERROR_STOP=1 -h '" + hlvtest::RequireEnv("HLV_TEST_PGHOST", "PostgreSQL") + "' -p " +
         hlvtest::RequireEnv("HLV_TEST_PGPORT", "PostgreSQL") + " -U " + World->Db.User() + " -d " +
         World->Db.Name();
}

void Uruchom(const std::string& Polecenie) {
  if (std::system(Polecenie.c_str()) != 0) throw std::runtime_error("failed: " + Polecenie);
}

// The demo shop.
void ZbudujSklep() {
  Uruchom(Psql() + " -o /dev/null -v katalog='" + Katalog +
          "' -v ftp_host=127.0.0.1 -v ftp_port=21 -v ftp_user=- -v ftp_haslo=- -v ftp_folder=- -f '" +
          HLV_SOURCE_DIR + "/db/postgresql/demo.sql'");
  // What the program does at the shop's side is not measured here.
  World->Sql->Exec("update Konfig set ParWartosc = '0' where ParGrupa = 'SklepInternetowy' "
                   "and ParNazwa in ('WyslijNaFTP', 'KopiaDoArchiwum')");
}

// The generated products up to ile, with their satellite rows.
void ZbudujKatalog(int ile) {
  const std::string Od = std::to_string(Zbudowane + 1), Do = std::to_string(ile), Nowe = "TowId > " + std::to_string(Zbudowane);
  Zbudowane = ile;
  World->Sql->Exec(
      "insert into Towar (TowId, Nazwa, Skrot, Kod, JMId, Stawka, CenaDet, CenaHurt, CenaNoc, CenaDod, CenaEw, "
      "KatId, AsId, Producent, Aktywny, Zmiana) overriding system value "
      "select n, 'Towar źródłowy nr ' || n, 'Tow ' || n, '59' || lpad(n::text, 11, '0'), n % 4 + 1, "
      "(array[2300, 800, 500, 0, -1])[n % 5 + 1], c, round(c * 0.9, 2), round(c * 1.1, 2), round(c * 0.95, 2), "
      "round(c * 0.7, 2), n % 3 + 1, n % 5 + 1, case when n % 10 = 0 then 5 end, 1, timestamp '2024-01-01' "
      "from (select n, round((n % 1000) * 0.37 + 0.99, 2) as c from generate_series(" + Od + ", " + Do + ") n) g");
  World->Sql->Exec("insert into Istw (MagId, TowId, StanMag, CenaMag, StanMin, StanMax) "
                   "select m, TowId, (TowId * 7 + m) % 90, CenaEw, 5, 100 from Towar, generate_series(1, 2) m "
                   "where " + Nowe);
  World->Sql->Exec("insert into KodDod (TowId, Kolejnosc, Skrot, Kod, PoziomCen, PrefPLU, IleWKodzie, TypKodu) "
                   "select TowId, 1, 'Opak ' || TowId, '58' || lpad(TowId::text, 11, '0'), 0, 0, 6, 0 "
                   "from Towar where " + Nowe + " and TowId % 3 = 0");
  World->Sql->Exec("insert into TowWartosc (TowId, ParId, Wartosc) "
                   "select TowId, p, case p when 1 then 250 * (TowId % 8 + 1) else TowId % 3 + 1 end "
                   "from Towar, generate_series(1, 3) p where " + Nowe + " and KatId = 2");
  World->Sql->Exec("insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) "
                   "select 1, TowId, round(CenaDet * 0.85, 2), CenaHurt, CenaDod, CenaNoc from Towar "
                   "where " + Nowe + " and TowId % 20 = 0");
  World->Sql->Exec("analyze");
}

std::unique_ptr<WymianaDanych> Polaczony() {
  auto W = std::make_unique<WymianaDanych>(nullptr);
  W->UstawLog([](const std::string& Tekst, int) {
    // The resident memory at each line shows which phase the peak belongs to.
    char Czas[64];
    std::snprintf(Czas, sizeof Czas, "%7.3f s  cpu %7.3f s %7ld kB  ",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - PoczatekCyklu).count(),
                  CpuSekundy() - CpuNaPoczatku, ResidentKb());
    Log.push_back(Czas + Cp1250ToUtf8(Tekst));
  });
  if (!W->Polacz("7.3.2.15", "Test", "JAN")) throw std::runtime_error("no connection");
  return W;
}

void WyczyscKatalogi() {
  for (const char* Pod : {"/wymiana", "/stan"})
    for (const auto& P : fs::directory_iterator(Katalog + Pod)) fs::remove(P.path());
}

uintmax_t RozmiarEksportu() {
  uintmax_t R = 0;
  for (const auto& P : fs::directory_iterator(Katalog + "/wymiana"))
    if (P.path().filename().string().rfind("exp_wyk_", 0) == 0) R += P.file_size();
  return R;
}

// A program just started without a state file: its first cycle.
void BM_PelnyEksport(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    WyczyscKatalogi();
    auto W = Polaczony();
    Log.clear();
    PoczatekCyklu = std::chrono::steady_clock::now();
    CpuNaPoczatku = CpuSekundy();
    State.ResumeTiming();
    const double Czas = Sekundy([&] {
      W->Inicjuj();
      W->Eksportuj();
    });
    State.PauseTiming();
    Najlepszy(NajlepszyPelny, Czas);
    RssSzczyt = std::max({RssSzczyt, PeakKb(), ResidentKb()});
    RozmiarPliku = RozmiarEksportu();
    LogPelnego = Log;
    // Only the process's first full export shows where its memory grows.
    if (LogPierwszego.empty()) LogPierwszego = Log;
    W.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
  State.counters["bytes"] = double(RozmiarPliku);
}

// The cycles after a full export, with nothing changed in between.
void BM_CyklBezZmian(benchmark::State& State) {
  WyczyscKatalogi();
  auto W = Polaczony();
  W->Inicjuj();
  W->Eksportuj();
  for (auto _ : State) {
    Log.clear();
    PoczatekCyklu = std::chrono::steady_clock::now();
    CpuNaPoczatku = CpuSekundy();
    Najlepszy(NajlepszyBezZmian, Sekundy([&] { W->Eksportuj(); }));
  }
  LogBezZmian = Log;
}

// The five tables in one psql run, as the export reads them in one program.
void BM_PsqlCopy(benchmark::State& State) {
  std::string Polecenie = Psql();
  for (const char* T : {"Towar", "Istw", "KodDod", "TowWartosc", "HarmCeny"})
    Polecenie += std::string(" -c \"\\copy (select * from ") + T + ") to '" + Katalog + "/" + T + ".copy'\"";
  for (auto _ : State) Najlepszy(NajlepszaKopia, Sekundy([&] { Uruchom(Polecenie); }));
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_PsqlCopyTowarow(benchmark::State& State) {
  const std::string Polecenie = Psql() + " -c \"\\copy (select * from Towar) to '" + Katalog + "/towary.copy'\"";
  for (auto _ : State) Najlepszy(NajlepszaKopiaTowarow, Sekundy([&] { Uruchom(Polecenie); }));
  State.SetItemsProcessed(State.iterations() * Rows);
}

// One full export of the smaller catalogue, for the peak memory at that size.
void PelnyEksportMaly() {
  WyczyscKatalogi();
  auto W = Polaczony();
  PelnyMaly = Sekundy([&] {
    W->Inicjuj();
    W->Eksportuj();
  });
  RssSzczytMaly = std::max(PeakKb(), ResidentKb());
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* R = std::getenv("HLV_BENCH_ROWS")) Rows = std::max(1000, std::atoi(R));
  Small = Rows / 10;
  if (const char* R = std::getenv("HLV_BENCH_SMALL")) Small = std::clamp(std::atoi(R), 100, Rows);
  HLVZarejestrujSlowniki();
  World = std::make_unique<hlvtest::DbWorld>();
  Katalog = World->Dir.Path() + "/sklep";
  for (const char* Pod : {"/wymiana", "/archiwum", "/stan"}) fs::create_directories(Katalog + Pod);
  ZbudujSklep();
  RssPrzed = ResidentKb();
  ZbudujKatalog(Small);
  PelnyEksportMaly();
  ZbudujKatalog(Rows);

  benchmark::RegisterBenchmark("Eksport/PsqlCopy", BM_PsqlCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("Eksport/PsqlCopyTowarow", BM_PsqlCopyTowarow)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Eksport/PelnyEksport", BM_PelnyEksport)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("Eksport/CyklBezZmian", BM_CyklBezZmian)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& E) {
    // The cycle's own warning lines say more than the error itself.
    std::fprintf(stderr, "the export failed: %s\n", Cp1250ToUtf8(E.what()).c_str());
    for (const std::string& L : Log) std::fprintf(stderr, "  %s\n", L.c_str());
    const std::string Sql = World->ReadLog();
    std::fprintf(stderr, "the end of the SQL log:\n%s\n",
                 Cp1250ToUtf8(Sql.substr(Sql.size() - std::min<size_t>(Sql.size(), 3000))).c_str());
    return 1;
  }
  benchmark::Shutdown();

  std::printf("\n%d products\n", Rows);
  for (const auto& [Naglowek, Linie] : {std::pair{"the log of the first full export:", &LogPierwszego},
                                        std::pair{"the log of the last full export:", &LogPelnego},
                                        std::pair{"the log of the last unchanged cycle:", &LogBezZmian}}) {
    if (Linie->empty()) continue;
    std::printf("%s\n", Naglowek);
    for (const std::string& L : *Linie) std::printf("  %s\n", L.c_str());
  }
  if (NajlepszaKopia > 0) std::printf("psql \\copy of the five tables: %.3f s\n", NajlepszaKopia);
  if (NajlepszaKopiaTowarow > 0) std::printf("psql \\copy of Towar alone: %.3f s\n", NajlepszaKopiaTowarow);
  if (NajlepszyPelny > 0) {
    std::printf("full export: %.3f s, %ju bytes written", NajlepszyPelny, RozmiarPliku);
    if (NajlepszaKopia > 0) std::printf("; %.2f times the copy (aim: at most 3)", NajlepszyPelny / NajlepszaKopia);
    if (NajlepszaKopiaTowarow > 0) std::printf("; %.2f times Towar's copy", NajlepszyPelny / NajlepszaKopiaTowarow);
    std::printf("\npeak resident memory at %d products: %ld kB (full export %.3f s)\n", Small, RssSzczytMaly,
                PelnyMaly);
    std::printf("peak resident memory at %d products: %ld kB; %.0f bytes per product above the %ld kB before the "
                "exports\n",
                Rows, RssSzczyt, double(RssSzczyt - RssPrzed) * 1024.0 / Rows, RssPrzed);
  }
  if (NajlepszyBezZmian > 0) {
    std::printf("unchanged cycle: %.3f s", NajlepszyBezZmian);
    if (NajlepszyPelny > 0)
      std::printf("; %.1f %% of the full export (aim: under 5 %%)", 100.0 * NajlepszyBezZmian / NajlepszyPelny);
    std::printf("\n");
  }
  World.reset();
  return 0;
}
