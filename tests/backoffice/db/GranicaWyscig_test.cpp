// Writers of every kind commit at random moments while two exports read the
// change bound and the rows changed since their previous bound, as the
// export does; no committed change may be passed by every read. The run
// lasts HLV_RACE_SECONDS (10 by default); HLV_RACE_SEED repeats the random
// choices of a run (the server's timing cannot be repeated).
#include "backoffice/db/Uhlvdb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "library/core/Qelerror.h"
#include "tests/backoffice/db/DbTestUtil.h"

using hlvtest::DbWorld;
using hlvtest::OdbcConnection;

namespace {

using Zegar = std::chrono::steady_clock;

std::string Znacznik(TDateTime T) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", T); }

unsigned LiczbaZeSrodowiska(const char* Nazwa, unsigned Domyslna) {
  const char* V = std::getenv(Nazwa);
  return V && *V ? static_cast<unsigned>(std::stoul(V)) : Domyslna;
}

// A version a writer left in a row once its transaction committed.
struct Zapis {
  int Id;
  long Wersja;
  std::string Rodzaj;
  std::string Zatwierdzona = {};  // the server's time soon after the commit
};

// The server's time as the stamps and bounds give it.
const char* const CzasSerwera =
    "select to_char(timezone(hlv_strefa(), clock_timestamp()), 'YYYY-MM-DD HH24:MI:SS.MS')";

// What the writers share: fresh rows, versions, what was committed, the
// end of the run and the first error.
class Wyscig {
 public:
  Wyscig(int Wiersze, std::chrono::seconds Czas) : Wiersze(Wiersze), Koniec(Zegar::now() + Czas) {}

  // Rows made beforehand without a stamp, so no read returns them until a
  // writer stamps them; each written by one writer only.
  int IstniejaceId(int Ile = 1) {
    const int Id = NastepneIstniejace.fetch_add(Ile);
    if (Id + Ile - 1 > Wiersze) throw std::runtime_error("the rows made beforehand ran out: make more");
    return Id;
  }
  // Rows no one has inserted yet.
  int NoweId() { return NastepneNowe.fetch_add(1); }
  long NowaWersja() { return NastepnaWersja.fetch_add(1); }

  void Zatwierdzone(const std::vector<Zapis>& Z) {
    std::lock_guard<std::mutex> L(M);
    Wszystkie.insert(Wszystkie.end(), Z.begin(), Z.end());
  }
  void Blad(const std::string& Tekst) {
    std::lock_guard<std::mutex> L(M);
    if (Bledy.empty()) Stop = true;
    Bledy.push_back(Tekst);
  }
  bool Trwa() const { return !Stop && Zegar::now() < Koniec; }
  void Zatrzymaj() { Stop = true; }

  std::vector<Zapis> Wszystkie;
  std::vector<std::string> Bledy;

 private:
  const int Wiersze;
  const Zegar::time_point Koniec;
  std::atomic<bool> Stop{false};
  std::atomic<int> NastepneIstniejace{1};
  std::atomic<int> NastepneNowe{Wiersze + 1};
  std::atomic<long> NastepnaWersja{1};
  std::mutex M;
};

// One writer's random choices and its statements.
class Pisarz {
 public:
  Pisarz(Wyscig& R, unsigned Ziarno, const std::string& Rodzaj) : R(R), Los(Ziarno), Rodzaj(Rodzaj) {}

  int Liczba(int Od, int Do) { return std::uniform_int_distribution<int>(Od, Do)(Los); }
  bool Czy(int Na) { return Liczba(0, Na - 1) == 0; }
  void Uspij(int MaksMs) { std::this_thread::sleep_for(std::chrono::milliseconds(Liczba(0, MaksMs))); }
  std::string Sen() { return "0." + std::to_string(Liczba(0, 300) + 1000).substr(1); }

  // One row stamped by getdate(). A slow statement spends its time before
  // its first row: as a join with a sleep, or as an insert ... select.
  Zapis Zapisz(OdbcConnection& C, bool Wolny, const std::string& Stempel = "getdate()") {
    const bool Wstaw = Wolny && Czy(2);
    Zapis Z{Wstaw ? R.NoweId() : R.IstniejaceId(), R.NowaWersja(), Rodzaj + (Wolny ? ", slow" : "")};
    const std::string Id = std::to_string(Z.Id), V = "'" + std::to_string(Z.Wersja) + "'";
    if (Wstaw)
      C.Exec("insert into Towar (TowId, Nazwa, Zmiana) select " + Id + ", " + V + ", " + Stempel + " from pg_sleep(" +
             Sen() + ")");
    else if (Wolny)
      C.Exec("update Towar set Nazwa = " + V + ", Zmiana = " + Stempel + " from (select pg_sleep(" + Sen() +
             ")) s where TowId = " + Id);
    else
      C.Exec("update Towar set Nazwa = " + V + ", Zmiana = " + Stempel + " where TowId = " + Id);
    return Z;
  }

  // Recorded once committed.
  void Zatwierdz(OdbcConnection& C, std::vector<Zapis> Z) {
    const std::string Czas = C.Scalar(CzasSerwera);
    for (auto& X : Z) X.Zatwierdzona = Czas;
    R.Zatwierdzone(Z);
  }

  // A statement alone, or a transaction of a few statements with idle time
  // between them and before the commit; the first may be slow.
  void Transakcja(OdbcConnection& C, bool Wolny) {
    std::vector<Zapis> Z;
    if (Czy(4)) {
      Z.push_back(Zapisz(C, Wolny));
    } else {
      C.Exec("begin");
      for (int I = Liczba(1, 3); I > 0; --I) {
        Z.push_back(Zapisz(C, Wolny && Z.empty()));
        Uspij(300);
      }
      C.Exec("commit");
    }
    Zatwierdz(C, Z);
  }

  Wyscig& R;
  std::mt19937_64 Los;
  const std::string Rodzaj;
};

// One export: its connection to the program's database object, the bound
// and state it keeps between cycles, what its reads returned.
struct Eksport {
  struct Odczyt {
    TDateTime Teraz, Od, Granica;
    bool Ukryte;
    std::string Przygotowane, Xmax;
  };
  std::string Nazwa;
  std::unique_ptr<THLVBazaDanych> B;
  std::unique_ptr<OdbcConnection> Dane;
  TDateTime Poprzednia = 0;
  std::string Zapisany;  // the state as the export stores it between cycles
  THLVStanGranicy Stan;
  std::map<int, long> Zwrocone;  // the newest version each row came with
  std::vector<Odczyt> Odczyty;

  // The bound first, then the rows changed since where the bound read says
  // this cycle's read starts; the new bound and the state are kept, as
  // stored text, for the next cycle.
  void Cykl(Pisarz& P) {
    Stan = THLVStanGranicy::ZTekstu(Zapisany, Poprzednia);
    const TDateTime G = B->PobierzGraniceZmian(Poprzednia, &Stan);
    const TDateTime Od = Stan.Od;
    Zapisany = Stan.Tekst(G);
    if (P.Czy(2)) P.Uspij(100);
    // A stamp at or after the bound, compared as exactly as the export
    // compares its product buffer's times, not to the millisecond rounded.
    char Ms[64];
    std::snprintf(Ms, sizeof Ms, "%.3f", static_cast<double>(Od) * MSecsPerDay);
    for (const auto& W : Dane->Query("select TowId, Nazwa from Towar where Zmiana >= timestamp '1899-12-30' + "
                                     "interval '1 millisecond' * " + std::string(Ms))) {
      long& V = Zwrocone[std::stoi(W[0])];
      V = std::max(V, std::stol(W[1]));
    }
    Odczyty.push_back({Stan.Czas, Od, G, Stan.SesjeUkryte, Stan.Przygotowane, Stan.Xmax});
    Poprzednia = G;
  }
};

struct GranicaWyscig : ::testing::Test {
  DbWorld W;
  // Sessions of this role are the only ones the export without the right
  // to see other sessions sees; the superuser's are hidden from it.
  const std::string Rola = "hlv_wyscig_" + W.Db.Name();
  const std::string Gid = "hlv-wyscig-" + W.Db.Name() + "-";
  std::vector<Eksport> Eksporty;

  void SetUp() override {
    W.Sql->Exec("create role " + Rola + " login");
    W.Sql->Exec("grant select, insert, update on Towar to " + Rola);
    W.Sql->Exec("grant set on parameter track_activities to " + Rola);
  }
  void TearDown() override {
    Eksporty.clear();
    for (const auto& P : W.Sql->Query("select gid from pg_prepared_xacts where gid like '" + Gid + "%'"))
      W.Sql->Exec("rollback prepared '" + P[0] + "'");
    W.Sql->Exec("revoke set on parameter track_activities from " + Rola);
    W.Sql->Exec("drop owned by " + Rola);
    W.Sql->Exec("drop role " + Rola);
  }
  std::string Widoczny() const { return "DSN=" + W.Db.Dsn() + ";Database=" + W.Db.Name() + ";UID=" + Rola; }
  std::string Ukryty() const { return W.Db.ConnectString(); }
  void DodajEksport(const std::string& Nazwa, bool Wglad) {
    Eksport E;
    E.Nazwa = Nazwa;
    E.B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    E.B->PolaczBezOkna("Test", "ADMIN", true);
    if (!Wglad) E.B->ExecSQL("set role " + Rola);
    E.Dane = std::make_unique<OdbcConnection>(W.Db.ConnectString());
    Eksporty.push_back(std::move(E));
  }
};

// The writers run in threads of their own, stopped and joined however the
// test ends.
class Watki {
 public:
  explicit Watki(Wyscig& R) : R(R) {}
  ~Watki() {
    R.Zatrzymaj();
    for (auto& T : Lista) T.join();
  }
  Watki(const Watki&) = delete;
  Watki& operator=(const Watki&) = delete;

  void Uruchom(std::function<void()> Praca) {
    ++Dzialajace;
    Lista.emplace_back([this, Praca] {
      try {
        Praca();
      } catch (const std::exception& E) {
        R.Blad(E.what());
      }
      --Dzialajace;
    });
  }
  bool Dzialaja() const { return Dzialajace > 0; }

 private:
  Wyscig& R;
  std::atomic<int> Dzialajace{0};
  std::vector<std::thread> Lista;
};

}  // namespace

TEST_F(GranicaWyscig, NoCommittedChangeIsPassedByEveryReadWhateverTheWritersTiming) {
  const unsigned Ziarno = std::getenv("HLV_RACE_SEED") && *std::getenv("HLV_RACE_SEED")
                              ? LiczbaZeSrodowiska("HLV_RACE_SEED", 0)
                              : std::random_device()();
  const unsigned Sekundy = LiczbaZeSrodowiska("HLV_RACE_SECONDS", 10);
  std::cout << "HLV_RACE_SEED=" << Ziarno << " HLV_RACE_SECONDS=" << Sekundy << std::endl;
  const int Wiersze = 10000 + 500 * static_cast<int>(Sekundy);
  W.Sql->Exec("insert into Towar (TowId, Nazwa, Zmiana) select g, '0', null from generate_series(1, " +
              std::to_string(Wiersze) + ") g");
  DodajEksport("export seeing every session", true);
  DodajEksport("export seeing only its role's sessions", false);

  Wyscig R(Wiersze, std::chrono::seconds(Sekundy));
  unsigned Nr = 0;
  std::vector<std::unique_ptr<Pisarz>> Pisarze;
  auto NowyPisarz = [&](const std::string& Rodzaj) -> Pisarz& {
    return *Pisarze.emplace_back(std::make_unique<Pisarz>(R, Ziarno + 7919 * ++Nr, Rodzaj));
  };
  // Each one's choices follow from the seed and its place in this list.
  Pisarz& Czytelnik = NowyPisarz("reader");
  {
    Watki T(R);
    for (bool Wglad : {true, false}) {
      // Plain transactions, sometimes with a slow first statement.
      Pisarz& P = NowyPisarz(Wglad ? "seen" : "hidden");
      T.Uruchom([&, Wglad] {
        OdbcConnection C(Wglad ? Widoczny() : Ukryty());
        while (R.Trwa()) {
          P.Transakcja(C, P.Czy(2));
          P.Uspij(200);
        }
      });
    }
    {
      // Always a slow first statement, from a session hidden from one export.
      Pisarz& P = NowyPisarz("hidden");
      T.Uruchom([&] {
        OdbcConnection C(Ukryty());
        while (R.Trwa()) {
          P.Transakcja(C, true);
          P.Uspij(200);
        }
      });
    }
    {
      // A superuser's session that reports no activity: hidden from both.
      Pisarz& P = NowyPisarz("track_activities off");
      T.Uruchom([&] {
        OdbcConnection C(Ukryty());
        C.Exec("set track_activities = off");
        while (R.Trwa()) {
          P.Transakcja(C, P.Czy(2));
          P.Uspij(200);
        }
      });
    }
    {
      // Prepared after its writes, committed later.
      Pisarz& P = NowyPisarz("prepared");
      T.Uruchom([&] {
        OdbcConnection Cw(Widoczny()), Cu(Ukryty());
        for (int I = 0; R.Trwa(); ++I) {
          OdbcConnection& C = P.Czy(2) ? Cw : Cu;
          std::vector<Zapis> Z;
          C.Exec("begin");
          const bool Wolny = P.Czy(2);
          for (int K = P.Liczba(1, 2); K > 0; --K) {
            Z.push_back(P.Zapisz(C, Wolny && Z.empty()));
            P.Uspij(150);
          }
          C.Exec("prepare transaction '" + Gid + std::to_string(I) + "'");
          P.Uspij(300);
          C.Exec("commit prepared '" + Gid + std::to_string(I) + "'");
          P.Zatwierdz(C, Z);
          P.Uspij(200);
        }
      });
    }
    {
      // A statement seen by both exports that stamps long before its first
      // row (a subquery stamps, then sleeps), then prepares or
      // turns activity tracking off, and commits later.
      Pisarz& P = NowyPisarz("seen, then prepared or untracked");
      T.Uruchom([&] {
        OdbcConnection C(Widoczny());
        for (int I = 0; R.Trwa(); ++I) {
          const Zapis Z{R.IstniejaceId(), R.NowaWersja(), P.Rodzaj};
          C.Exec("begin");
          C.Exec("update Towar set Nazwa = '" + std::to_string(Z.Wersja) + "', Zmiana = s.z from (select getdate() "
                 "as z, pg_sleep(" + P.Sen() + " + 0.3) as p offset 0) s where TowId = " + std::to_string(Z.Id));
          if (P.Czy(2)) {
            const std::string Nazwa = Gid + "s" + std::to_string(I);
            C.Exec("prepare transaction '" + Nazwa + "'");
            P.Uspij(600);
            C.Exec("commit prepared '" + Nazwa + "'");
          } else {
            C.Exec("set track_activities = off");
            P.Uspij(600);
            C.Exec("commit");
            C.Exec("set track_activities = on");
          }
          P.Zatwierdz(C, {Z});
          P.Uspij(200);
        }
      });
    }
    {
      // A statement waiting for a row another transaction holds.
      Pisarz& P = NowyPisarz("lock holder");
      Pisarz& Q = NowyPisarz("lock waiter");
      T.Uruchom([&] {
        OdbcConnection Cw(Widoczny()), Cu(Ukryty()), Cc(Widoczny()), Cd(Ukryty());
        while (R.Trwa()) {
          OdbcConnection& Trzyma = P.Czy(2) ? Cw : Cu;
          OdbcConnection& Czeka = P.Czy(2) ? Cc : Cd;
          Trzyma.Exec("begin");
          const Zapis Pierwszy = P.Zapisz(Trzyma, false);
          const long Druga = R.NowaWersja();
          const bool WTransakcji = Q.Czy(2);
          std::string Blad;
          std::thread Oczekujacy([&] {
            try {
              if (WTransakcji) Czeka.Exec("begin");
              Czeka.Exec("update Towar set Nazwa = '" + std::to_string(Druga) +
                         "', Zmiana = getdate() where TowId = " + std::to_string(Pierwszy.Id));
              if (WTransakcji) {
                Q.Uspij(200);
                Czeka.Exec("commit");
              }
            } catch (const std::exception& E) {
              Blad = E.what();
            }
          });
          P.Uspij(300);
          try {
            Trzyma.Exec("commit");
          } catch (...) {
            Oczekujacy.join();
            throw;
          }
          P.Zatwierdz(Trzyma, {Pierwszy});
          Oczekujacy.join();
          if (!Blad.empty()) throw std::runtime_error(Blad);
          Q.Zatwierdz(Czeka, {{Pierwszy.Id, Druga, Q.Rodzaj}});
          P.Uspij(200);
        }
      });
    }
    {
      // A block committing in a loop, each pass a row of its own.
      Pisarz& P = NowyPisarz("block committing in a loop");
      T.Uruchom([&] {
        OdbcConnection Cw(Widoczny()), Cu(Ukryty());
        while (R.Trwa()) {
          const int Przebiegi = P.Liczba(2, 5);
          const int Id = R.IstniejaceId(Przebiegi);
          std::vector<Zapis> Z;
          for (int I = 0; I < Przebiegi; ++I) Z.push_back({Id + I, R.NowaWersja(), P.Rodzaj});
          // Other writers take versions meanwhile: each pass names its own.
          std::string Wersje;
          for (const auto& X : Z) Wersje += (Wersje.empty() ? "" : ",") + std::to_string(X.Wersja);
          OdbcConnection& C = P.Czy(2) ? Cw : Cu;
          C.Exec("do $$ declare w bigint[] := array[" + Wersje + "]; begin for i in 0.." +
                    std::to_string(Przebiegi - 1) + " loop perform pg_sleep(" + P.Sen() +
                    " / 2); update Towar set Nazwa = w[i + 1]::text, Zmiana = getdate() where TowId = " +
                    std::to_string(Id) + " + i; perform pg_sleep(" + P.Sen() + " / 2); commit; end loop; end $$");
          P.Zatwierdz(C, Z);
          P.Uspij(200);
        }
      });
    }
    {
      // The program's save: the server's time read for a stamp, idle, then
      // written, and getdate() in a later statement.
      Pisarz& P = NowyPisarz("time read, then written");
      T.Uruchom([&] {
        OdbcConnection Cw(Widoczny()), Cu(Ukryty());
        while (R.Trwa()) {
          OdbcConnection& C = P.Czy(2) ? Cw : Cu;
          C.Exec("begin");
          const std::string Czas = C.Scalar("select hlv_czas_zapisu()");
          P.Uspij(300);
          std::vector<Zapis> Z{P.Zapisz(C, false, "timestamp '" + Czas + "'")};
          if (P.Czy(2)) Z.push_back(P.Zapisz(C, false));
          P.Uspij(100);
          C.Exec("commit");
          P.Zatwierdz(C, Z);
          P.Uspij(200);
        }
      });
    }
    {
      // A chain of short hidden writes, each begun before the previous one
      // commits.
      Pisarz& P = NowyPisarz("chain");
      T.Uruchom([&] {
        OdbcConnection C0(Ukryty()), C1(Ukryty());
        OdbcConnection* C[2] = {&C0, &C1};
        std::vector<Zapis> Otwarte[2];
        for (int I = 0;; I = 1 - I) {
          if (!Otwarte[1 - I].empty()) {
            C[1 - I]->Exec("commit");
            P.Zatwierdz(*C[1 - I], Otwarte[1 - I]);
            Otwarte[1 - I].clear();
          }
          if (!R.Trwa()) break;
          C[I]->Exec("begin");
          Otwarte[I].push_back(P.Zapisz(*C[I], P.Czy(3)));
          P.Uspij(200);
        }
      });
    }

    // The exports run at random moments, one at a time as the program's
    // cycles do, until the last writer has committed.
    while (T.Dzialaja()) {
      Czytelnik.Uspij(250);
      Eksporty[Czytelnik.Liczba(0, 1)].Cykl(Czytelnik);
    }
  }
  // Nothing is open any more: two reads each bring whatever is left.
  for (auto& E : Eksporty)
    for (int I = 0; I < 2; ++I) E.Cykl(Czytelnik);

  for (const auto& B : R.Bledy) ADD_FAILURE() << "a writer failed: " << B;
  std::map<std::string, int> Rodzaje;
  for (const auto& Z : R.Wszystkie) ++Rodzaje[Z.Rodzaj];
  std::cout << R.Wszystkie.size() << " versions committed (";
  for (const auto& [Rodzaj, Ile] : Rodzaje) std::cout << Rodzaj << " " << Ile << "; ";
  std::cout << "), reads " << Eksporty[0].Odczyty.size() << " and " << Eksporty[1].Odczyty.size() << std::endl;

  for (const auto& E : Eksporty) {
    std::vector<const Zapis*> Utracone;
    for (const auto& Z : R.Wszystkie) {
      auto It = E.Zwrocone.find(Z.Id);
      if (It == E.Zwrocone.end() || It->second < Z.Wersja) Utracone.push_back(&Z);
    }
    if (Utracone.empty()) continue;
    std::ostringstream S;
    S << E.Nazwa << " lost " << Utracone.size() << " committed versions (HLV_RACE_SEED=" << Ziarno << "):\n";
    for (size_t I = 0; I < Utracone.size() && I < 20; ++I) {
      const Zapis& Z = *Utracone[I];
      const auto Wiersz = W.Sql->Query("select to_char(Zmiana, 'YYYY-MM-DD HH24:MI:SS.MS'), Nazwa, xmin from Towar where TowId = " +
                                       std::to_string(Z.Id));
      const std::string Stempel = Wiersz.empty() ? "" : Wiersz[0][0];
      S << "  row " << Z.Id << " version " << Z.Wersja << " (" << Z.Rodzaj << "), stamped " << Stempel
        << ", committed by " << Z.Zatwierdzona << ", now version "
        << (Wiersz.empty() ? "none" : Wiersz[0][1] + " of transaction " + Wiersz[0][2]) << "\n";
      // The read whose new bound passed the stamp, and the one after it.
      size_t K = 0;
      while (K < E.Odczyty.size() && Znacznik(E.Odczyty[K].Granica) < Stempel) ++K;
      for (size_t L = K; L < E.Odczyty.size() && L < K + 2; ++L) {
        const auto& O = E.Odczyty[L];
        S << "    read at " << Znacznik(O.Teraz) << ": rows from " << Znacznik(O.Od) << ", next bound "
          << Znacznik(O.Granica) << (O.Ukryte ? ", hidden sessions" : "")
          << (O.Przygotowane.empty() ? "" : ", prepared " + O.Przygotowane) << ", ids from " << O.Xmax
          << " on new\n";
      }
    }
    ADD_FAILURE() << S.str();
  }
}
