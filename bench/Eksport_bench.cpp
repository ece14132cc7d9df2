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
//
// Then years of promotions kept in the tables: the idle cycle (nothing
// changed) and the size of the state file after a read from the beginning
// that is not a first export (the stored bound's state damaged, so every
// promotion of the products goes, ended ones included), with the running
// promotions alone (the demo's and this week's) and with three years of
// weekly promotions (156, 150 products each, the last this week's) kept,
// best of ten idle cycles each, processor time too, and the rows one more
// idle cycle reads (its statements read again by the bare loop below, a
// figure the machine's load does not move). The shop's cost should follow
// the promotions running, not the years behind them.
//
// Last, the floor the driver sets: the read statements of one more full export
// made the same way, taken as the driver got them, are sent again in order on
// a plain connection through the same data source (the same driver settings)
// by a bare ODBC loop: every column bound as text, 100 rows an array, read to
// the end; the product buffer's statement through the server cursor the
// program reads it through, a block at a time. Prints the loop's best of
// three against the copy and the export, and its time by kind of statement
// (its leading comment, else its first line), the kinds over 1 % of the
// loop, largest first. The copy reads only the five tables; the export must
// send its statements through the driver.

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Wymiana.h"
#include "library/core/Qellist.h"
#include "library/data/Qelodbc.h"
#include "library/data/Qelparam.h"
#include "library/data/Updquery.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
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

// ---- The driver's floor: the full export's own read statements, read by a
// bare ODBC loop.

// The read statements of one full export in the order it sent them, each as
// the driver got it, with the server cursor it was read through (none for
// most: the driver's own choice).
struct TOdczyt {
  std::string Tekst;
  TMUpdatableQuery::TCursor Kursor;
};
std::vector<TOdczyt> Odczyty;
int Polaczenia = 0;  // connections made while the statements were taken
struct TOdczytGoly {
  double Sekundy = 0;
  long Wiersze = 0;
};
std::vector<TOdczytGoly> NajlepszyOdczyt;  // per statement, of the best loop
double NajlepszaPetla = 0;

// The text after its leading blanks and comments.
size_t PoKomentarzach(const std::string& T) {
  size_t I = 0;
  for (;;) {
    while (I < T.size() && static_cast<unsigned char>(T[I]) <= ' ') ++I;
    const bool Blok = T.compare(I, 2, "/*") == 0;
    if (!Blok && T.compare(I, 2, "--") != 0) return I;
    const size_t K = Blok ? T.find("*/", I + 2) : T.find('\n', I);
    if (K == std::string::npos) return T.size();  // an unclosed comment: nothing follows
    I = K + (Blok ? 2 : 1);
  }
}

std::string PierwszeSlowo(const std::string& T) {
  const size_t I = PoKomentarzach(T);
  size_t K = I;
  while (K < T.size() && static_cast<unsigned char>(T[K]) > ' ' && T[K] != '(') ++K;
  return LowerCase(T.substr(I, K - I));
}

// Chained behind the program's own handler, which rewrites the text in place
// for the engine: what it leaves is what the driver gets.
struct TZapisOdczytow {
  TMCustomDBLink::TQueryEvent Programu;
  void operator()(TMCustomDBLink* Link, std::string& Tekst, TMParams* Parametry, TMQueryContext Kontekst,
                  const Exception* E) const {
    if (Programu) Programu(Link, Tekst, Parametry, Kontekst, E);
    if (Kontekst == mqcAfterOpen) {
      std::string Wyslany = Tekst;
      // The query writes its parameters into the text before sending it.
      if (Parametry && Parametry->Count() > 0) {
        TQelListOfIntegers Znaczniki(16);
        Wyslany = Parametry->AdjustToQueryText(Tekst, &Znaczniki, false);
      }
      // A write is no read.
      const std::string Slowo = PierwszeSlowo(Wyslany);
      if (Slowo != "insert" && Slowo != "update" && Slowo != "delete") Odczyty.push_back({Wyslany, {}});
    }
  }
};

void PodepnijLink(TMCustomDBLink* Link) {
  if (!Link->OnQuery.target<TZapisOdczytow>()) Link->OnQuery = TZapisOdczytow{Link->OnQuery};
}

// The product buffer's own query sends its statement (and the declaration of
// its cursor) to the driver directly, past the link's event: its text and
// cursor are taken from the query when the first row of a read arrives. A
// zero-row read is missed, which the full load never is.
void PodepnijBufor(TMUpdatableQuery* Q) {
  Q->OnProgress = [Programu = Q->OnProgress](TMUpdatableQuery* S, int Etap, int Biezacy, int Ogolem, int& Pozycja) {
    if (Programu) Programu(S, Etap, Biezacy, Ogolem, Pozycja);
    // Reads report no total; merging the rows read sends nothing.
    if (Biezacy == 0 && Ogolem < 0 && (Odczyty.empty() || Odczyty.back().Tekst != S->SQLText))
      Odczyty.push_back({S->SQLText, S->Cursor});
  };
}

// One full export as BM_PelnyEksport makes it, its read statements taken.
// The read statements the controller's link sends from now on go to Odczyty.
void ZapisujOdczyty(WymianaDanych& W) {
  TMOdbcLink* Link = W.Baza()->GetBaza();
  PodepnijLink(Link);
  // A controller that disconnects after each run connects again inside it,
  // and the connection sets the program's handler anew.
  Link->OnAfterConnectChange = [Programu = Link->OnAfterConnectChange](TMCustomDBLink* L) {
    if (Programu) Programu(L);
    if (!L->Connected()) return;
    ++Polaczenia;
    PodepnijLink(L);
  };
}

void ZapiszOdczytyPelnegoEksportu() {
  WyczyscKatalogi();
  auto W = Polaczony();
  ZapisujOdczyty(*W);
  THLVBuforTowarow* Bufor = W->Wykazy()->BuforTowarow.Obiekt();
  if (!Bufor) throw std::runtime_error("the controller made no product buffer");
  PodepnijBufor(Bufor->Towary());
  Odczyty.clear();
  Polaczenia = 0;
  Log.clear();
  W->Inicjuj();
  W->Eksportuj();
  if (Odczyty.empty()) throw std::runtime_error("no read statement of the export was captured");
  if (std::none_of(Odczyty.begin(), Odczyty.end(), [](const TOdczyt& O) {
        return O.Tekst.find("Bufor towarow - wczytywanie towarow */") != std::string::npos && !O.Kursor.Fetch.empty();
      }))
    throw std::runtime_error("the product buffer's statement was not captured with its cursor");
}

// One statement as a bare client reads it: every column as text into arrays
// of 100 rows. Returns the rows; Bajty sums the lengths read.
long OdczytajTekst(SQLHDBC Dbc, const std::string& Tekst, size_t& Bajty) {
  constexpr SQLULEN Wierszy = 100;
  SQLHSTMT S = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, Dbc, &S)))
    throw std::runtime_error("no statement: " + hlvtest::OdbcDiagnostics(SQL_HANDLE_DBC, Dbc));
  auto Zwolnij = ScopeExit([&] { SQLFreeHandle(SQL_HANDLE_STMT, S); });
  auto Blad = [&](const char* Co) {
    return std::runtime_error(std::string(Co) + ": " + hlvtest::OdbcDiagnostics(SQL_HANDLE_STMT, S) + "\n" +
                              Cp1250ToUtf8(Tekst));
  };
  SQLULEN Pobrane = 0;
  if (!SQL_SUCCEEDED(SQLSetStmtAttr(S, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) ||
      !SQL_SUCCEEDED(SQLSetStmtAttr(S, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(Wierszy), 0)) ||
      !SQL_SUCCEEDED(SQLSetStmtAttr(S, SQL_ATTR_ROWS_FETCHED_PTR, &Pobrane, 0)))
    throw Blad("no row arrays");
  std::string Sql = Tekst;
  SQLRETURN Rc = SQLExecDirect(S, reinterpret_cast<SQLCHAR*>(Sql.data()), SQL_NTS);
  if (!SQL_SUCCEEDED(Rc) && Rc != SQL_NO_DATA) throw Blad("the statement failed");
  SQLSMALLINT Kolumn = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(S, &Kolumn))) throw Blad("no columns");
  std::vector<std::vector<char>> Dane(Kolumn);
  std::vector<std::vector<SQLLEN>> Dlugosci(Kolumn, std::vector<SQLLEN>(Wierszy));
  for (SQLSMALLINT K = 0; K < Kolumn; ++K) {
    SQLCHAR Nazwa[256];
    SQLSMALLINT DlugoscNazwy = 0, Typ = 0, Cyfry = 0, Pusta = 0;
    SQLULEN Rozmiar = 0;
    if (!SQL_SUCCEEDED(SQLDescribeCol(S, K + 1, Nazwa, sizeof Nazwa, &DlugoscNazwy, &Typ, &Rozmiar, &Cyfry, &Pusta)))
      throw Blad("no column description");
    SQLLEN Szerokosc = Rozmiar == 0 || Rozmiar > 8192 ? 8192 : static_cast<SQLLEN>(Rozmiar);
    // A number's precision or a time's size leaves out its sign, point,
    // exponent or fractions of a second as text.
    if (Typ != SQL_CHAR && Typ != SQL_VARCHAR && Typ != SQL_LONGVARCHAR) Szerokosc = std::max<SQLLEN>(Szerokosc, 64);
    Dane[K].resize(static_cast<size_t>(Szerokosc + 1) * Wierszy);
    if (!SQL_SUCCEEDED(SQLBindCol(S, K + 1, SQL_C_CHAR, Dane[K].data(), Szerokosc + 1, Dlugosci[K].data())))
      throw Blad("binding failed");
  }
  long N = 0;
  while (Kolumn > 0 && SQL_SUCCEEDED(Rc = SQLFetchScroll(S, SQL_FETCH_NEXT, 0)) && Pobrane > 0) {
    for (const auto& D : Dlugosci)
      for (SQLULEN W = 0; W < Pobrane; ++W) Bajty += D[W] > 0 ? static_cast<size_t>(D[W]) : 0;
    N += static_cast<long>(Pobrane);
  }
  if (Kolumn > 0 && !SQL_SUCCEEDED(Rc) && Rc != SQL_NO_DATA) throw Blad("fetching failed");
  return N;
}

// A read statement as the program sends it: through its server cursor, a
// block at a time, when it has one (the driver would otherwise take a
// statement that begins with a comment whole), else as it is.
long OdczytajGolo(SQLHDBC Dbc, const TOdczyt& O, size_t& Bajty) {
  if (O.Kursor.Fetch.empty()) return OdczytajTekst(Dbc, O.Tekst, Bajty);
  OdczytajTekst(Dbc, O.Kursor.Declare + O.Tekst, Bajty);
  long N = 0;
  for (;;) {
    const long Blok = OdczytajTekst(Dbc, O.Kursor.Fetch, Bajty);
    N += Blok;
    if (Blok < O.Kursor.Rows) break;
  }
  OdczytajTekst(Dbc, O.Kursor.Close, Bajty);
  return N;
}

// The captured statements in order on the plain connection, best of three
// runs with nothing else running between them. That connection's data source
// is the one the world copied the program's from, only the database changed:
// the same driver settings (cursor, fetch size, text sizes).
void OdczytajGoloNajlepszyZTrzech() {
  size_t Bajty = 0;
  for (int Proba = 0; Proba < 3; ++Proba) {
    std::vector<TOdczytGoly> Czasy(Odczyty.size());
    const double Razem = Sekundy([&] {
      for (size_t I = 0; I < Odczyty.size(); ++I)
        Czasy[I].Sekundy = Sekundy([&] { Czasy[I].Wiersze = OdczytajGolo(World->Sql->Handle(), Odczyty[I], Bajty); });
    });
    if (NajlepszaPetla == 0 || Razem < NajlepszaPetla) {
      NajlepszaPetla = Razem;
      NajlepszyOdczyt = std::move(Czasy);
    }
  }
  benchmark::DoNotOptimize(Bajty);
}

// A statement's kind: its leading comment, else its first line.
std::string RodzajOdczytu(const std::string& T) {
  const std::string S = Trim(T);
  if (S.compare(0, 2, "/*") == 0) {
    const size_t K = S.find("*/");
    if (K != std::string::npos) return Trim(S.substr(2, K - 2));
  }
  return Trim(S.substr(0, S.find_first_of("\r\n")));
}

// ---- Years of promotions kept.

constexpr int Tygodnie = 156;           // three years of weekly promotions
constexpr int TowarowPromocji = 150;    // the products of each
struct THistoria {
  double Sekundy = 0, Procesor = 0;  // the best idle cycle's
  uintmax_t Stan = 0;                // the state file's bytes
  long Pary = 0;                     // the pairs of products and promotions it keeps
  long Wiersze = 0;                  // the promotion rows in the tables
  std::vector<std::string> Log;      // of the last idle cycle
  // The rows an idle cycle's statements give through the link (the product
  // buffer's refresh aside), and those of the statements that read HarmCeny.
  long WierszeCyklu = 0, WierszeHarmCeny = 0;
};
THistoria BezHistorii, ZHistoria;

// The weekly promotions od to Tygodnie (ids 1000 + k), the last running this
// week, each of its own spread of products; a week ends a second before the
// next begins, and each was last saved two days before it began.
void ZbudujPromocje(int od) {
  const std::string Tydzien = "date_trunc('week', localtimestamp(0)) - (" + std::to_string(Tygodnie) +
                              " - k) * interval '7 days'";
  World->Sql->Exec("insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) "
                   "overriding system value select 1000 + k, 1, 'Tydzien ' || k, 1, " + Tydzien +
                   " - interval '2 days', " + Tydzien + ", " + Tydzien + " + interval '7 days' - interval '1 second' "
                   "from generate_series(" + std::to_string(od) + ", " + std::to_string(Tygodnie) + ") k");
  World->Sql->Exec("insert into HarmCeny (HarmId, TowId, CenaDet, CenaHurt, CenaDod, CenaNoc) "
                   "select 1000 + k, 37 + (k * 7919 + i * 613) % " + std::to_string(Rows - 36) +
                   ", 1.99, 1.5, 1.7, 2.1 from generate_series(" + std::to_string(od) + ", " +
                   std::to_string(Tygodnie) + ") k, generate_series(1, " + std::to_string(TowarowPromocji) +
                   ") i on conflict do nothing");
  World->Sql->Exec("analyze HarmWpis; analyze HarmCeny");
}

void UsunPromocje() {
  World->Sql->Exec("delete from HarmCeny where HarmId > 1000; delete from HarmWpis where HarmId > 1000; "
                   "analyze HarmWpis; analyze HarmCeny");
}

// The state file's size, and the pairs it keeps ("product:id,id;...").
void ZmierzStan(THistoria& H) {
  for (const auto& P : fs::directory_iterator(Katalog + "/stan")) {
    if (P.path().extension() != ".xml") continue;
    H.Stan = P.file_size();
    std::ifstream In(P.path(), std::ios::binary);
    const std::string T((std::istreambuf_iterator<char>(In)), {});
    const size_t A = T.find("<Promocje_wyslane>"), B = T.find("</Promocje_wyslane>");
    if (A == std::string::npos || B == std::string::npos || B == A + 18) continue;
    const std::string Pary = T.substr(A + 18, B - A - 18);
    H.Pary = 1 + std::count(Pary.begin(), Pary.end(), ',') + std::count(Pary.begin(), Pary.end(), ';');
  }
}

// A full export, a read from the beginning, then idle cycles: with the
// weekly promotions from od on in the tables.
void CyklBezZmianPoLatach(benchmark::State& State, int od, THistoria& H) {
  ZbudujPromocje(od);
  auto Usun = ScopeExit([] { UsunPromocje(); });
  H.Wiersze = std::atol(World->Sql->Scalar("select count(*) from HarmCeny").c_str());
  WyczyscKatalogi();
  auto W = Polaczony();
  W->Inicjuj();
  W->Eksportuj();
  World->Sql->Exec("update Konfig set ParWartosc = 'x' || substr(ParWartosc, 2) "
                   "where ParGrupa = 'SklepInternetowy_Towar' and ParNazwa = 'StanGranicy'");
  W->Eksportuj();
  ZmierzStan(H);
  for (auto _ : State) {
    Log.clear();
    PoczatekCyklu = std::chrono::steady_clock::now();
    CpuNaPoczatku = CpuSekundy();
    const double Czas = Sekundy([&] { W->Eksportuj(); });
    if (H.Sekundy == 0 || Czas < H.Sekundy) {
      H.Sekundy = Czas;
      H.Procesor = CpuSekundy() - CpuNaPoczatku;
    }
  }
  H.Log = Log;
  State.counters["state_bytes"] = double(H.Stan);
  // One more, its statements taken and read again by a bare client: the rows
  // read do not vary with the machine's load. On a connection of its own,
  // which gives back the export's lock the cycle's statements take.
  Odczyty.clear();
  ZapisujOdczyty(*W);
  W->Eksportuj();
  size_t Bajty = 0;
  hlvtest::OdbcConnection Golo(World->Db.ConnectString());
  for (const TOdczyt& O : Odczyty) {
    const long N = OdczytajGolo(Golo.Handle(), O, Bajty);
    H.WierszeCyklu += N;
    if (O.Tekst.find("HarmCeny") != std::string::npos) H.WierszeHarmCeny += N;
  }
  Odczyty.clear();
}

void BM_CyklBezZmianBezHistorii(benchmark::State& State) { CyklBezZmianPoLatach(State, Tygodnie, BezHistorii); }
void BM_CyklBezZmianZHistoria(benchmark::State& State) { CyklBezZmianPoLatach(State, 1, ZHistoria); }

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
  benchmark::RegisterBenchmark("Eksport/Promocje/CyklBezZmianBezHistorii", BM_CyklBezZmianBezHistorii)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::RegisterBenchmark("Eksport/Promocje/CyklBezZmianZHistoria", BM_CyklBezZmianZHistoria)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::RunSpecifiedBenchmarks();
    if (NajlepszyPelny > 0) {
      ZapiszOdczytyPelnegoEksportu();
      OdczytajGoloNajlepszyZTrzech();
    }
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
  for (const auto& [Opis, H] : {std::pair{"the running promotions alone", &BezHistorii},
                                 std::pair{"three years of weekly promotions kept", &ZHistoria}}) {
    if (H->Sekundy == 0) continue;
    std::printf("idle cycle after a read from the beginning, %s (%ld promotion rows): %.3f s, cpu %.3f s, "
                "%ld rows read (%ld of them by the statements of HarmCeny); state file %ju bytes, %ld pairs of a "
                "product and a promotion; its last log:\n",
                Opis, H->Wiersze, H->Sekundy, H->Procesor, H->WierszeCyklu, H->WierszeHarmCeny, H->Stan, H->Pary);
    for (const std::string& L : H->Log) std::printf("  %s\n", L.c_str());
  }
  if (BezHistorii.Sekundy > 0 && ZHistoria.Sekundy > 0)
    std::printf("with the years against without: idle cycle %.2f (cpu %.2f, rows read %.2f), state file %.2f\n",
                ZHistoria.Sekundy / BezHistorii.Sekundy, ZHistoria.Procesor / BezHistorii.Procesor,
                double(ZHistoria.WierszeCyklu) / double(BezHistorii.WierszeCyklu),
                double(ZHistoria.Stan) / double(BezHistorii.Stan));
  if (NajlepszaPetla > 0) {
    long Wierszy = 0;
    std::map<std::string, std::pair<double, int>> Rodzaje;
    for (size_t I = 0; I < Odczyty.size(); ++I) {
      Wierszy += NajlepszyOdczyt[I].Wiersze;
      auto& R = Rodzaje[RodzajOdczytu(Odczyty[I].Tekst)];
      R.first += NajlepszyOdczyt[I].Sekundy;
      ++R.second;
    }
    std::printf("bare ODBC loop over the full export's %zu read statements (%ld rows): %.3f s", Odczyty.size(),
                Wierszy, NajlepszaPetla);
    if (NajlepszaKopia > 0) std::printf(", %.2f times the copy", NajlepszaPetla / NajlepszaKopia);
    std::printf("; the export is %.2f times this loop\n", NajlepszyPelny / NajlepszaPetla);
    if (Polaczenia > 0) std::printf("connections made while the statements were taken: %d\n", Polaczenia);
    std::vector<std::pair<double, std::string>> Wykaz;
    for (const auto& [Rodzaj, R] : Rodzaje)
      if (R.first > NajlepszaPetla / 100) {
        char Linia[64];
        std::snprintf(Linia, sizeof Linia, "%4d x ", R.second);
        Wykaz.emplace_back(R.first, Linia + Cp1250ToUtf8(Rodzaj));
      }
    std::sort(Wykaz.rbegin(), Wykaz.rend());
    for (const auto& [Czas, Opis] : Wykaz)
      std::printf("  %.3f s %5.1f %%  %s\n", Czas, 100.0 * Czas / NajlepszaPetla, Opis.c_str());
  }
  World.reset();
  return 0;
}
