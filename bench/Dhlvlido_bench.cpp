// Opening a document list over PostgreSQL with 100,000 documents (half of
// them invoices of kind 33, one hundred documents a day over 1,000 days,
// each with a contractor and a text): the time of a refresh of the invoice
// list for spans of 1, 10 and 100 days, with the default columns and with
// every column the kind has. The time should follow the rows shown, not
// the table. Needs the services of scripts/services.sh (source env.sh).
//
// Counters: rows in the span, and the milliseconds that reading all of them
// adds to the opening (which reads only what the grid shows).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

constexpr int Dokumentow = 100000;

struct Swiat {
  Swiat() {
    HLVZarejestrujDokumenty();
    S.W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'M1')");
    S.W.Sql->Exec(
        "insert into Kontrahent (KontrId, Nazwa, Skrot, Staly) overriding system value "
        "select g, 'Kontrahent ' || g, 'K' || g, g % 2 from generate_series(1, 500) g");
    S.W.Sql->Exec(
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, Aktywny, NrDok, DoZaplaty, Zaplacono, DataDod, "
        "TerminPlat, Netto, Podatek) overriding system value "
        "select g, case when g % 2 = 0 then 33 else 5 end, date '2023-01-01' + (g / 100), g % 100, 1, 1, "
        "'FV/' || g, 123, 23, date '2023-01-01' + (g / 100), 14, 100, 23 from generate_series(1, " +
        std::to_string(Dokumentow) + ") g");
    S.W.Sql->Exec("insert into DokKontr (DokId, KontrId) select DokId, 1 + DokId % 500 from Dok");
    S.W.Sql->Exec("insert into TekstDok (DokId, Znaczenie, Tekst) select DokId, 28, 'uwagi' from Dok");
    S.W.Sql->Exec("analyze");
    L = TDmHLVWDBase::Utworz<TDmHLVListaDokumentow>(false, S.M.get());
    L->TypDok = 33;
  }
  hlvtest::SlownikiNaBazie S;
  std::unique_ptr<TDmHLVListaDokumentow> L;
};

Swiat& Baza() {
  static Swiat W;
  return W;
}

// Arguments: days shown, all columns (1) or the default ones (0).
void BM_OtwarcieListy(benchmark::State& State) {
  Swiat& W = Baza();
  const int Dni = static_cast<int>(State.range(0));
  TDmHLVListaDokumentow* L = W.L.get();
  L->KolumnyListy.reset();
  L->KolumnyTekstow.reset();
  for (int K : {7, 8, 9, 15, 23}) L->KolumnyListy.set(K);  // the invoice window's defaults
  if (State.range(1)) {
    L->KolumnyListy.set();
    L->KolumnyTekstow.set();
  }
  L->OkresDo = EncodeDate(2025, 6, 30);
  L->OkresOd = L->OkresDo - (Dni - 1);
  // Opening reads rows as the grid asks for them; reading every row is
  // measured apart, as the time a window that scrolls to the end adds.
  double Odczyt = 0;
  for (auto _ : State) {
    L->Odswiez();
    State.PauseTiming();
    const auto T0 = std::chrono::steady_clock::now();
    L->GetLiczbaElementow();
    L->SetPozycja(L->GetLiczbaElementow() - 1);
    Odczyt += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
    State.ResumeTiming();
  }
  State.counters["wierszy"] = L->GetLiczbaElementow();
  State.counters["ms_odczytu_wszystkich"] = Odczyt / static_cast<double>(State.iterations());
}
BENCHMARK(BM_OtwarcieListy)
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
