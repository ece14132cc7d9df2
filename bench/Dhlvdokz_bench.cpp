// Saving shop orders over PostgreSQL: HLV_BENCH_ORDERS kind-49 orders (1000)
// of 10 lines each through the document save, against bare INSERTs of the
// same header, line and lot rows over the same connection in the same run,
// one transaction an order in both, the two taking turns order by order.
// Needs the services of scripts/services.sh (source their env.sh).
//
// Prints orders per second of both and the save's share of the bare rate;
// the second run has lots in use and settles each order against them. Then
// counts what a save sends to the server (the messages the server log shows
// for the session, log_statement = all) and the time the server spent on
// them (log_duration), averaged over 20 more orders. Ends with a save's time
// with lots against the save without lots, and the server's own part of the
// save with lots against that same whole save without lots.
//
// BM_ZapisPrzyHistorii: the same plain order saved over a shop's history of
// 10,000 and 200,000 documents on earlier days, with the index on Dok
// (Data, KolejnyWDniu) and without it: every save looks up its day's number.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int Linii = 10;
// The saves whose statements the server logs: its time for one varies.
constexpr int Logowane = 20;

// Milliseconds a save: the whole of it, and the server's part (logged saves).
struct Wynik {
  double ZapisMs = 0, SerwerMs = 0;
};
Wynik Wyniki[2];  // without lots, with lots

double Sekundy(const std::function<void()>& F) {
  const auto T0 = std::chrono::steady_clock::now();
  F();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

// typPoz 4 reserves the stock, which the lot settlement then issues.
void ZapiszZamowienie(hlvtest::SlownikiNaBazie& S, int n, int8_t typPoz) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(S.M.get());
  D->SetTypDok(49);
  D->SetUzId(1);
  D->SetMagId(1);
  D->SetData(EncodeDate(2026, 5, 7));
  D->SetWyroznikNumeru("WWW" + std::to_string(n));
  TDmHLVPozycjeDok* P = D->GetPozycje();
  for (int i = 0; i < Linii; ++i) {
    P->DodajPozycje(i % 2 == 0 ? 1 : 3);
    P->UstawPozycjeCena(2.5L, 1 + i, 0);
    P->SetTypPoz(typPoz);
    P->SetStawka(i % 2 == 0 ? 2300 : 500);
    THLVDodatkoweDanePozycji* E = P->GetDodatkoweDane();
    E->TypPartii = 3;
    E->Cecha1 = "uwaga";
  }
  D->Zapisz();
}

void WstawGolo(THLVBazaDanych* B, int n) {
  B->StartTransakcji();
  B->ExecSQL("insert into Dok (UzId, MagId, Data, KolejnyWDniu, NrDok, TypDok, Zmiana) select 1, 1, '2026/05/07', " +
             std::to_string(n + 1) + ", 'WWW" + std::to_string(n) + "', 49, getdate()");
  const std::string Id = std::to_string(B->PobierzAutoId());
  for (int i = 0; i < Linii; ++i) {
    const std::string K = std::to_string(i + 1), T = i % 2 == 0 ? "1" : "3";
    B->ExecSQL("insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, IloscPlus, IloscMinus, PoziomCen, "
               "Metoda, CenaDomyslna, CenaPrzedRab, RabatProc, CenaPoRab, Wartosc, CenaDet, CenaMag, Stawka, "
               "TypTowaru, IleWZgrzewce) values (" + Id + ", " + K + ", " + K + ", " + T + ", 0, " +
               std::to_string(i + 1) + ", 0, 1, 0, 0, 2.5, 0, 2.5, 2.5, 0, 0, " + (i % 2 == 0 ? "2300" : "500") + ", 0, 0)");
    B->ExecSQL("insert into Partia (DokId, Kolejnosc, TypPartii, TowId, Pozostalo, Cecha1, Cecha2, DataWazn) values (" +
               Id + ", " + K + ", 3, " + T + ", " + std::to_string(i + 1) + ", 'uwaga', '', null)");
  }
  B->RejestrujZmiane(401, "49(ZAM_ODB)", 3, std::stoi(Id), -1, "");
  B->KoniecTransakcji();
}

void BM_ZapisZamowien(benchmark::State& State) {
  const char* Env = std::getenv("HLV_BENCH_ORDERS");
  const int Ile = Env ? std::atoi(Env) : 1000;
  for (auto _ : State) {
    hlvtest::SlownikiNaBazie S;
    HLVZarejestrujDokumenty();
    S.WczytajTowary();
    S.W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'M1')");
    const bool Partie = State.range(0) != 0;
    if (Partie) {
      // Both products settle in the open period from one large lot each.
      S.B->DodajWykrytyUpgrade(117, "Partie");
      S.W.Sql->Exec(
          "update Towar set ObslugaPartii = 1 where TowId in (1, 3);"
          "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('ProfilePrtMag', 'A00_Nazwa', 'Zwykly'),"
          " ('ProfilePrtMag', 'A01_Nazwa', 'Partie'), ('ProfilePrtMag', 'A01_PartieWOkresieOtwartym', '1');"
          "insert into Dok (DokId, TypDok, MagId, Data) values (999999, 2, 1, '2026-01-02');"
          "insert into PozDok (DokId, Kolejnosc, TowId) values (999999, 1, 1), (999999, 2, 3);"
          "insert into PrtMag (TowId, PMId, MagId, Status, Data, KolejnyWDniu, CenaZak, Stawka, Pozostalo, Zmiana)"
          " select TowId, 1, 1, 1, '2026-01-02', 1, 2, Stawka, 1000000, now() from Towar where TowId in (1, 3);"
          "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
          " (1, 1, 0, 999999, 1, 1000000), (3, 1, 0, 999999, 2, 1000000)");
    }
    S.M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    // One of each in turn, so that a change of the machine's load falls on both.
    double Zapis = 0, Golo = 0;
    for (int n = 0; n < Ile; ++n) {
      Zapis += Sekundy([&] { ZapiszZamowienie(S, n, Partie ? 4 : 0); });
      Golo += Sekundy([&] { WstawGolo(S.B, n); });
    }
    // More orders with the server logging this session's statements and
    // their durations. Nothing else talks to the server meanwhile.
    S.B->ExecSQL("set log_statement = 'all'; set log_duration = on");
    const std::string Log = hlvtest::RequireEnv("HLV_TEST_PGHOST", "PostgreSQL") + "/server.log";
    const auto Od = std::filesystem::file_size(Log);
    for (int n = 0; n < Logowane; ++n) ZapiszZamowienie(S, Ile + n, Partie ? 4 : 0);
    std::ifstream In(Log);
    In.seekg(static_cast<std::streamoff>(Od));
    int Wyslane = 0, Ustawienia = 0;
    double Serwer = 0;
    for (std::string L; std::getline(In, L);) {
      if (const auto D = L.find("LOG:  duration: "); D != std::string::npos) {
        Serwer += std::atof(L.c_str() + D + 16);
        continue;
      }
      if (L.find("LOG:  statement:") == std::string::npos && L.find("LOG:  execute") == std::string::npos) continue;
      ++Wyslane;
      if (L.find("statement_timeout") != std::string::npos) ++Ustawienia;
    }
    S.B->ExecSQL("set log_statement = 'none'; set log_duration = off");
    Wynik& W = Wyniki[Partie ? 1 : 0];
    W.ZapisMs = 1000.0 * Zapis / Ile;
    W.SerwerMs = Serwer / Logowane;
    State.counters["statements_per_save"] = double(Wyslane) / Logowane;
    State.counters["timeout_settings_per_save"] = double(Ustawienia) / Logowane;
    State.counters["server_ms_per_save"] = W.SerwerMs;
    State.counters["save_orders_per_s"] = Ile / Zapis;
    State.counters["bare_orders_per_s"] = Ile / Golo;
    State.counters["save_share_of_bare"] = Golo / Zapis;
    if (Partie) State.counters["lots"] = S.Liczba("select count(*) from PrtMag");
  }
}
// 0: the plain order; 1: lots in use, the reserving order settled against them.
BENCHMARK(BM_ZapisZamowien)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ZapisPrzyHistorii(benchmark::State& State) {
  const char* Env = std::getenv("HLV_BENCH_ORDERS");
  const int Ile = Env ? std::atoi(Env) : 1000;
  const int64_t Historia = State.range(0);
  for (auto _ : State) {
    hlvtest::SlownikiNaBazie S;
    HLVZarejestrujDokumenty();
    S.WczytajTowary();
    S.W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'M1')");
    // Fifty documents a day on the days before the orders' own.
    S.W.Sql->Exec("insert into Dok (UzId, MagId, Data, KolejnyWDniu, NrDok, TypDok, Zmiana) select 1, 1, "
                  "date '2026-05-06' - (i / 50), i % 50 + 1, 'H' || i, 49, getdate() from generate_series(0, " +
                  std::to_string(Historia - 1) + ") i");
    if (State.range(1) == 0) S.W.Sql->Exec("drop index DokData");
    S.W.Sql->Exec("analyze Dok");
    S.M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    const double Zapis = Sekundy([&] {
      for (int n = 0; n < Ile; ++n) ZapiszZamowienie(S, n, 0);
    });
    State.counters["documents_before"] = double(Historia);
    State.counters["ms_per_save"] = 1000.0 * Zapis / Ile;
  }
}
// {documents already stored, index on Dok (Data, KolejnyWDniu)}
BENCHMARK(BM_ZapisPrzyHistorii)
    ->Args({10000, 1})
    ->Args({200000, 1})
    ->Args({10000, 0})
    ->Args({200000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Wynik &Bez = Wyniki[0], &Z = Wyniki[1];
  if (Bez.ZapisMs > 0 && Z.ZapisMs > 0) {
    // The statements of a save with lots cost the server alone this much,
    // whatever the client does around them.
    std::printf("\na save: %.2f ms without lots (server %.2f ms), %.2f ms with lots (server %.2f ms): %.2f times "
                "(aim: at most 2); the server's time alone for a save with lots is %.2f times the whole save "
                "without lots\n",
                Bez.ZapisMs, Bez.SerwerMs, Z.ZapisMs, Z.SerwerMs, Z.ZapisMs / Bez.ZapisMs, Z.SerwerMs / Bez.ZapisMs);
  }
  return 0;
}
