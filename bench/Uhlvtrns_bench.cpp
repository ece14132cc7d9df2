// What a save's mark costs over PostgreSQL: HLV_BENCH_SAVES saves (1000) of
// one row through WTransakcji, and as many documents of 10 lines through the
// document save, each with the mark (hlv_oznacz_zapis_sekretem() just before the
// commit, the marks dropped 32 at a time after) and without it, as on a
// database that lacks the marks: there the program asks the transaction for
// its id instead. The two take turns save by save on one connection, so a
// change of the machine's load falls on both.
// Needs the services of scripts/services.sh (source their env.sh).
//
// Prints milliseconds a save with and without the mark, and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

double Sekundy(const std::function<void()>& F) {
  const auto T0 = std::chrono::steady_clock::now();
  F();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

// A receipt of 10 lines, alternating two products.
void ZapiszPrzyjecie(hlvtest::SlownikiNaBazie& S) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(S.M.get());
  D->SetTypDok(2);
  D->SetUzId(1);
  D->SetMagId(1);
  D->SetData(EncodeDate(2026, 5, 7));
  TDmHLVPozycjeDok* P = D->GetPozycje();
  for (int i = 0; i < 10; ++i) {
    P->DodajPozycje(i % 2 == 0 ? 1 : 3);
    P->UstawPozycjeCena(2.5L, 1 + i, 0);
    P->SetTypPoz(1);
  }
  D->Zapisz();
}

// {0: one row, 1: a document}; ms a save with and without the mark.
double Wyniki[2][2];

void BM_ZnacznikZapisu(benchmark::State& State) {
  const char* Env = std::getenv("HLV_BENCH_SAVES");
  const int Ile = Env ? std::atoi(Env) : 1000;
  const bool Dokument = State.range(0) != 0;
  for (auto _ : State) {
    hlvtest::SlownikiNaBazie S;
    HLVZarejestrujDokumenty();
    S.WczytajTowary();
    S.M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    if (!S.B->GetZnacznikZapisuWBazie()) {
      State.SkipWithError("the database holds no marks");
      return;
    }
    auto Zapis = [&] {
      if (Dokument)
        ZapiszPrzyjecie(S);
      else
        WTransakcji(S.B, [&] { S.B->ExecSQL("insert into Magazyn (Nazwa) values ('x')"); });
    };
    double Czas[2] = {0, 0};
    for (int n = 0; n < Ile; ++n)
      for (const bool Znacznik : {true, false}) {
        // What the connect's check sets on a database without the marks.
        S.B->SetZnacznikZapisuWBazie(Znacznik);
        Czas[Znacznik ? 0 : 1] += Sekundy(Zapis);
      }
    for (int Z = 0; Z < 2; ++Z) Wyniki[Dokument][Z] = 1000.0 * Czas[Z] / Ile;
    State.counters["ms_with_mark"] = Wyniki[Dokument][0];
    State.counters["ms_without_mark"] = Wyniki[Dokument][1];
    State.counters["with_over_without"] = Czas[0] / Czas[1];
  }
}
BENCHMARK(BM_ZnacznikZapisu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int D = 0; D < 2; ++D)
    if (Wyniki[D][0] > 0 && Wyniki[D][1] > 0)
      std::printf("%s: %.3f ms a save with the mark, %.3f ms without it: %.3f times\n",
                  D ? "a document of 10 lines" : "one row", Wyniki[D][0], Wyniki[D][1], Wyniki[D][0] / Wyniki[D][1]);
  return 0;
}
