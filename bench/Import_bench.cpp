// Importing shop orders over PostgreSQL: a file of HLV_BENCH_ORDERS orders
// (1000; 10000 shows a large file stored whole) of 10 lines each, of a known customer, read, checked and stored by
// the order import, against bare INSERTs of the same header, text, line, lot,
// breakdown and change-log rows over the same connection in the same run, one
// transaction an order in both. Needs the services of scripts/services.sh
// (source their env.sh).
//
// Prints orders per second of both and the import's share of the bare rate.
//
// Then the same import beside a session left open in a serializable
// transaction, with the predicate locks the server keeps for it.
//
// Then the order reader alone (XmlImport::WczytajPlik) on files of 2, 4, 8
// and 20 MB with a declaration before every order and a comment inside it,
// each order refused by its check (an unknown warehouse), so that nothing
// is stored: seconds a file and a megabyte, and the page faults of the read.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Import.h"
#include "exchange/Xmlfimp.h"
#include "library/core/Ucstfile.h"
#include "tests/exchange/ImportTestUtil.h"

namespace {

constexpr int Linii = 10;

double Sekundy(const std::function<void()>& F) {
  const auto T0 = std::chrono::steady_clock::now();
  F();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

// Minor page faults of the process so far: on a loaded machine they cost
// the reader more than its instructions.
long BledyStron() {
  rusage R{};
  getrusage(RUSAGE_SELF, &R);
  return R.ru_minflt;
}

std::string Zamowienia(int Ile) {
  std::vector<std::string> L;
  for (int i = 0; i < Linii; ++i) L.push_back(std::string(i % 2 == 0 ? "1" : "3") + ":" + std::to_string(i + 1) + ":2.5");
  std::string Z;
  for (int n = 1; n <= Ile; ++n) {
    std::string T = hlvtest::Zamowienie(std::to_string(n), "", L, "<kontrahent_id>50</kontrahent_id>");
    T.replace(T.find("<czy_nowy_kontrahent>Y"), 22, "<czy_nowy_kontrahent>N");
    for (size_t P = 0; (P = T.find("</cena_po_rabacie>", P)) != std::string::npos; P += 20)
      T.insert(P + 18, "<komentarz1>uwaga</komentarz1>");
    Z += T;
  }
  return hlvtest::PlikZamowien(Z, "B");
}

void WstawGolo(THLVBazaDanych* B, int n) {
  B->StartTransakcji();
  B->ExecSQL("insert into Dok (UzId, MagId, Data, KolejnyWDniu, DataDod, NrDok, TypDok, Opcja2, Opcja3, Netto, Podatek, "
             "Razem, Zmiana) select 1, 1, '2026/05/07', " + std::to_string(n + 1) +
             ", '2026/05/08', 'ZAM/ODB/" + std::to_string(n) + "', 49, 1, -1, 100, 10, 110, getdate()");
  const std::string Id = std::to_string(B->PobierzAutoId());
  B->ExecSQL("insert into DokKontr (DokId, KontrId) values (" + Id + ", 50)");
  for (const char* T : {"8, 'Paragon'", "16, 'B" , "96, '07-05-2026 12:00:00; Status: oczekuje; Import'"}) {
    std::string W = T;
    if (W == "16, 'B") W = "16, '" + std::to_string(n) + "'";
    B->ExecSQL("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + Id + ", " + W + ")");
  }
  for (int i = 0; i < Linii; ++i) {
    const std::string K = std::to_string(i + 1), T = i % 2 == 0 ? "1" : "3";
    B->ExecSQL("insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, IloscPlus, IloscMinus, PoziomCen, "
               "Metoda, CenaDomyslna, CenaPrzedRab, RabatProc, CenaPoRab, Wartosc, CenaDet, CenaMag, Stawka, "
               "TypTowaru, IleWZgrzewce) values (" + Id + ", " + K + ", " + K + ", " + T + ", 0, " +
               std::to_string(i + 1) + ", 0, 1, 3, 3.2, 2.0325, 0, 2.0325, 2.0325, 3.2, 0, 2300, 0, 0)");
    B->ExecSQL("insert into Partia (DokId, Kolejnosc, TypPartii, TowId, Pozostalo, Cecha1, Cecha2, DataWazn) values (" +
               Id + ", " + K + ", 3, " + T + ", " + std::to_string(i + 1) + ", 'uwaga', '', null)");
  }
  for (const char* S : {"2300", "500"})
    B->ExecSQL("insert into RozbicieDok (DokId, Stawka, Netto, Podatek, NettoDet, PodatekDet) values (" + Id + ", " + S +
               ", 50, 5, 0, 0)");
  B->RejestrujZmiane(401, "49(ZAM_ODB)", 3, std::stoi(Id), -1, "");
  B->KoniecTransakcji();
}

void BM_ImportZamowien(benchmark::State& State) {
  const char* Env = std::getenv("HLV_BENCH_ORDERS");
  const int Ile = Env ? std::atoi(Env) : 1000;
  for (auto _ : State) {
    hlvtest::SwiatImportu S;
    S.W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (50, 'Znany')");
    S.Zapisz("imp_dok_0001_b.xml", Zamowienia(Ile));
    auto Importer = S.Importer();
    const double Import = Sekundy([&] {
      if (!Importer->WykonajImport()) State.SkipWithError("nothing imported");
    });
    if (S.W.Count("select count(*) from Dok") != Ile) State.SkipWithError("not every order was stored");
    const double Golo = Sekundy([&] {
      for (int n = 0; n < Ile; ++n) WstawGolo(S.B, n);
    });
    State.counters["import_orders_per_s"] = Ile / Import;
    State.counters["bare_orders_per_s"] = Ile / Golo;
    State.counters["import_share_of_bare"] = Golo / Import;
  }
}
BENCHMARK(BM_ImportZamowien)->Iterations(1)->Unit(benchmark::kSecond);

// The same import beside a back-office session left open in a serializable
// transaction (Arg 1) or without it (Arg 0): every transaction the program
// starts on PostgreSQL is serializable, and the server keeps the predicate
// locks of each one that overlapped the open session until that ends. Prints
// the predicate locks held when the import ends, per order, and the orders
// stored (a full lock table stops the run with 53200).
void BM_ImportObokOtwartejSesji(benchmark::State& State) {
  const char* Env = std::getenv("HLV_BENCH_ORDERS");
  const int Ile = Env ? std::atoi(Env) : 1000;
  for (auto _ : State) {
    hlvtest::SwiatImportu S;
    S.W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (50, 'Znany')");
    S.Zapisz("imp_dok_0001_b.xml", Zamowienia(Ile));
    std::unique_ptr<hlvtest::OpenTransaction> Sesja;
    if (State.range(0) != 0)
      Sesja = std::make_unique<hlvtest::OpenTransaction>(
          S.W.Db.ConnectString(), "set transaction isolation level serializable; select count(*) from Dok");
    auto Importer = S.Importer();
    bool Przerwany = false;
    const double Import = Sekundy([&] {
      try {
        Importer->WykonajImport();
      } catch (const std::exception&) {
        Przerwany = true;
      }
    });
    const int Zamkow = S.W.Count("select count(*) from pg_locks where mode = 'SIReadLock'");
    const int Zapisanych = S.W.Count("select count(*) from Dok");
    Sesja.reset();
    State.counters["orders_per_s"] = Zapisanych / Import;
    State.counters["stored"] = Zapisanych;
    State.counters["stopped"] = Przerwany ? 1 : 0;
    State.counters["predicate_locks"] = Zamkow;
    State.counters["predicate_locks_per_order"] = Zapisanych > 0 ? double(Zamkow) / Zapisanych : 0;
    State.counters["lock_table_slots"] =
        std::stod(S.W.Scalar("select current_setting('max_pred_locks_per_transaction')::int * "
                             "(current_setting('max_connections')::int + "
                             "current_setting('max_prepared_transactions')::int)"));
  }
}
BENCHMARK(BM_ImportObokOtwartejSesji)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_CzytnikZamowien(benchmark::State& State) {
  const size_t Bajtow = static_cast<size_t>(State.range(0)) << 20;
  hlvtest::SwiatImportu S;
  S.M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  std::vector<std::string> L;
  for (int i = 0; i < Linii; ++i) L.push_back(std::string(i % 2 == 0 ? "1" : "3") + ":" + std::to_string(i + 1) + ":2.5");
  std::string Z;
  for (int n = 1; Z.size() < Bajtow; ++n) {
    std::string T = hlvtest::Zamowienie(std::to_string(n), "K" + std::to_string(n), L,
                                        "<!-- zamowienie " + std::to_string(n) + " <uwaga> -->");
    T.replace(T.find("<magazyn_id>1"), 13, "<magazyn_id>3");
    Z += "<?przetwarzanie " + std::to_string(n) + "?>" + T;
  }
  S.Zapisz("imp_dok_0001_b.xml", hlvtest::PlikZamowien(Z, "B"));
  const std::string Sciezka = S.KatImportu + "/imp_dok_0001_b.xml";
  for (auto _ : State) {
    XmlImport Czytnik(&S.K, S.M.get(), S.Loguj());
    TMFile Plik(nullptr);
    Plik.SetPath(Sciezka);
    Plik.SetReadOnly(true);
    Plik.Open();
    Plik.SetPointer(0);
    bool Odrzucone = false;
    const long Bledy = BledyStron();
    const double Czas = Sekundy([&] {
      if (!Czytnik.WczytajPlik(&Plik, Odrzucone) || !Odrzucone) State.SkipWithError("the file was not read");
    });
    State.counters["page_faults"] = static_cast<double>(BledyStron() - Bledy);
    State.SetIterationTime(Czas);
    State.counters["s_per_MB"] = Czas / static_cast<double>(State.range(0));
    State.counters["refused"] = Czytnik.GetOdrzucone().GetChildCount();
  }
}
BENCHMARK(BM_CzytnikZamowien)->Arg(2)->Arg(4)->Arg(8)->Arg(20)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
