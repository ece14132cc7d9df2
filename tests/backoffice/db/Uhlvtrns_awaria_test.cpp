// A commit whose answer is lost as the server fails, on real servers: below
// the ODBC layer this program lets the server crash before the commit
// reaches it, or lets the commit through and then the server crash or a
// standby take its place, and answers SQLEndTran with an error, every other
// call going to the driver manager.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvst73.h"
#include "backoffice/db/Uhlvtrns.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/SerwerZapasowyTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// Run as the next commit is sent: before it reaches the server, or once it
// did, before its answer is lost.
std::function<void()> PrzedZatwierdzeniem;
std::function<void()> PoZatwierdzeniu;

}  // namespace

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType) {
  using TEndTran = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
  static const auto Prawdziwa = reinterpret_cast<TEndTran>(dlsym(RTLD_NEXT, "SQLEndTran"));
  if (CompletionType != SQL_COMMIT || (!PrzedZatwierdzeniem && !PoZatwierdzeniu))
    return Prawdziwa(HandleType, Handle, CompletionType);
  const auto Przed = std::move(PrzedZatwierdzeniem);
  const auto Po = std::move(PoZatwierdzeniu);
  PrzedZatwierdzeniem = nullptr;
  PoZatwierdzeniu = nullptr;
  if (Przed) Przed();
  Prawdziwa(HandleType, Handle, CompletionType);
  if (Po) Po();
  return SQL_ERROR;
}

namespace {

// The transaction id a promoted standby gives again is another
// transaction's there: its "committed" said the save was stored while the
// server now taking the writes had never seen it. Asked of another history
// of the database, the outcome is unknown (1057), whether the standby was
// left behind the commit or had it, and whatever the new primary ran
// before or after the question: nothing is taken back.
TEST(ZatwierdzenieWAwarii, ACommitAskedOfAStandbyPromotedSinceIsUnknown) {
  const struct {
    bool Opozniona;   // the standby stopped before the save
    int Transakcje;   // run on the promoted standby before the question
    const char* Ile;  // saved rows on the promoted standby
  } Przypadki[] = {{true, 300, "0"}, {false, 0, "1"}};
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(std::to_string(P.Opozniona) + " " + std::to_string(P.Transakcje));
    hlvtest::DbWorld W;
    hlvtest::ZZapasowa S(HLV_SOURCE_DIR "/db/postgresql/schema.sql");
    if (::testing::Test::HasFatalFailure()) return;
    S.WskazBaze(W, false);
    auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
    B->PolaczBezOkna("Test", "ADMIN", true);
    S.UruchomZapasowa();
    if (P.Opozniona) S.ZatrzymajZapasowa();
    if (::testing::Test::HasFatalFailure()) return;

    PoZatwierdzeniu = [&] { S.AwariaGlownego(P.Transakcje); };
    int Cofniete = 0;
    int Kod = 0;
    std::string Tekst;
    try {
      WTransakcji(B.get(), [&] { B->ExecSQL("insert into Magazyn (Nazwa) values ('x')"); }, [&] { ++Cofniete; });
    } catch (const EHLVDBError& E) {
      Kod = E.Code;
      Tekst = E.ChainText();
    }
    PoZatwierdzeniu = nullptr;
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Kod, 1057) << Tekst;
    EXPECT_EQ(S.NaZapasowej("select pg_is_in_recovery()"), "f");
    EXPECT_EQ(S.NaZapasowej("select count(*) from Magazyn where Nazwa = 'x'"), P.Ile);

    // The ids the new primary gives from now on.
    S.TransakcjeNaZapasowej(300);
    RozstrzygnijTransakcje(B.get());
    EXPECT_EQ(B->GetNierozstrzygniete().size(), 1u);
    EXPECT_EQ(Cofniete, 0);
    B->Odlacz();
  }
}

// A server that crashes before a save's commit record reaches its disk
// gives the save's transaction id again once it runs: here the first of
// three inserts of another session commits it, as txid_status tells of it on
// the bare server. The save is told not stored, and what it set taken
// back, only where its own mark proves it, asked at once or, the server
// still down then, before the next save; one whose commit reached the disk
// before the crash is stored. A session killed as the kernel's out-of-memory
// killer does makes the server recover without restarting: the same. The
// program logs in as a role with no right on the marks, as a shop's may.
TEST(ZatwierdzenieWAwarii, ASaveLostInACrashIsNotToldStoredByItsIdGivenAgain) {
  enum TAwaria { aStop, aZabicie };
  const struct {
    const char* Nazwa;
    bool Zatwierdzony;  // the commit reached the disk before the crash
    TAwaria Awaria;
    bool Dziala;  // the server runs again at the question
  } Przypadki[] = {
      {"crash before the commit, asked at once", false, aStop, true},
      {"crash before the commit, asked before the next save", false, aStop, false},
      {"session killed before the commit", false, aZabicie, true},
      {"crash after the commit, asked at once", true, aStop, true},
      {"crash after the commit, asked before the next save", true, aStop, false},
  };
  hlvtest::DbWorld W;
  // No timed checkpoint writes the WAL out behind the save.
  hlvtest::ZZapasowa S(HLV_SOURCE_DIR "/db/postgresql/schema.sql",
                       "autovacuum = off\nbgwriter_lru_maxpages = 0\ncheckpoint_timeout = 1d");
  if (::testing::Test::HasFatalFailure()) return;
  S.WskazBaze(W, false);
  // The first log-in brings the database up, as the administrator's does.
  THLVBazaDanych(3, "7.3.117.371").PolaczBezOkna("Test", "ADMIN", true);
  S.Wykonaj("create role zwykly login; grant usage on schema public to zwykly;"
            " grant all on all tables in schema public to zwykly;"
            " grant all on all sequences in schema public to zwykly; revoke all on hlv_znacznik_zapisu from zwykly");
  W.SetParam("UserId", "zwykly");
  int Numer = 0;
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    // A crash before the commit loses the save's records only while nothing
    // wrote them out: set up again, a few times at most, where the server
    // shows that something did.
    for (int Proba = 1;; ++Proba) {
      const std::string Nazwa = "zapis" + std::to_string(++Numer);
      auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
      B->PolaczBezOkna("Test", "ADMIN", true);
      // The WAL writer, which writes the WAL out every few seconds and
      // whenever the background writer logs the running transactions, is
      // held stopped from before the save to the crash, which kills it.
      std::string Pisarz;
      if (!P.Zatwierdzony) {
        Pisarz = S.NaGlownej("select pid from pg_stat_activity where backend_type = 'walwriter'");
        ASSERT_FALSE(Pisarz.empty());
        ASSERT_EQ(std::system(("kill -STOP " + Pisarz).c_str()), 0);
        ASSERT_TRUE(hlvtest::WaitUntil([&] {
          std::ifstream Stat("/proc/" + Pisarz + "/stat");
          std::string L;
          std::getline(Stat, L);
          return L.size() > L.rfind(')') + 2 && L[L.rfind(')') + 2] == 'T';
        })) << "the WAL writer " << Pisarz << " did not stop";
      }
      std::string Id;       // the save's transaction id, where it did not commit
      bool Zaszlo = true;   // the server gives that id again
      auto InnaSesja = [&] {
        if (!Id.empty()) {
          Zaszlo = S.NaGlownej("select pg_snapshot_xmax(pg_current_snapshot())::text::bigint <= " + Id) == "t";
          if (!Zaszlo) return;
        }
        for (int I = 0; I < 3; ++I) S.Wykonaj("insert into Magazyn (Nazwa) values ('inna')");
        if (!Id.empty()) {
          ASSERT_EQ(S.NaGlownej("select txid_status(" + Id + ")"), "committed");
        }
      };
      auto Awaria = [&] {
        if (!P.Zatwierdzony) {
          Id = S.NaGlownej("select backend_xid from pg_stat_activity where backend_xid is not null");
          ASSERT_FALSE(Id.empty());
        }
        if (P.Awaria == aZabicie) {
          // The held WAL writer killed with the session, not left to the
          // server's own kill seconds later.
          S.ZabijSesjeGlownego(B->GetPidSesji() + " " + Pisarz);
        } else {
          if (!Pisarz.empty()) {
            ASSERT_EQ(std::system(("kill -KILL " + Pisarz).c_str()), 0);
          }
          S.ZatrzymajGlownyNatychmiast();
          if (!P.Dziala) return;
          S.StartGlownego();
        }
        InnaSesja();
      };
      (P.Zatwierdzony ? PoZatwierdzeniu : PrzedZatwierdzeniem) = Awaria;
      int Cofniete = 0;
      auto Zapis = [&](const std::string& N) {
        WTransakcji(B.get(), [&] { B->ExecSQL("insert into Magazyn (Nazwa) values ('" + N + "')"); },
                    [&] { ++Cofniete; });
      };
      int Kod = 0;
      std::string Tekst;
      try {
        Zapis(Nazwa);
      } catch (const EHLVDBError& E) {
        Kod = E.Code;
        Tekst = E.ChainText();
      }
      PrzedZatwierdzeniem = PoZatwierdzeniu = nullptr;
      if (::testing::Test::HasFatalFailure()) return;
      if (!P.Dziala) {
        EXPECT_EQ(Kod, 1057) << Tekst;
        EXPECT_EQ(B->GetNierozstrzygniete().size(), 1u);
        EXPECT_EQ(Cofniete, 0);
        S.StartGlownego();
        InnaSesja();
        if (::testing::Test::HasFatalFailure()) return;
      }
      if (!Zaszlo) {
        B->Odlacz();
        ASSERT_LT(Proba, 3) << "the save's WAL reached the disk before the crash in each of " << Proba << " tries";
        continue;
      }
      if (P.Dziala) {
        // Not stored: the commit's error, the link lost with the session.
        EXPECT_EQ(Kod, P.Zatwierdzony ? 0 : 1002) << Tekst;
        EXPECT_TRUE(B->GetNierozstrzygniete().empty());
      } else {
        B->PolaczBezOkna("Test", "ADMIN", true);
        Zapis(Nazwa + "b");
        EXPECT_TRUE(B->GetNierozstrzygniete().empty());
        EXPECT_EQ(S.NaGlownej("select count(*) from Magazyn where Nazwa = '" + Nazwa + "b'"), "1");
      }
      EXPECT_EQ(Cofniete, P.Zatwierdzony ? 0 : 1);
      EXPECT_EQ(S.NaGlownej("select count(*) from Magazyn where Nazwa = '" + Nazwa + "'"), P.Zatwierdzony ? "1" : "0");
      B->Odlacz();
      break;
    }
  }
}

// The marks of saves whose outcome the program learnt are dropped a batch at
// a time, and the rest when it disconnects; the mark of a save whose
// outcome it could not learn (here the question failed, the server's
// function missing) stays through the disconnect, and the save is told
// stored once the program, connected again, asks before its next save.
TEST(ZatwierdzenieWAwarii, MarksOfKnownOutcomeGoAndAnUnsettledSavesMarkStaysUntilItIsAsked) {
  hlvtest::DbWorld W;
  const std::string Znaczniki = "select count(*) from hlv_znacznik_zapisu";
  auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  B->PolaczBezOkna("Test", "ADMIN", true);
  int Cofniete = 0;
  auto Zapis = [&] {
    WTransakcji(B.get(), [&] { B->ExecSQL("insert into Magazyn (Nazwa) values ('x')"); }, [&] { ++Cofniete; });
  };
  for (int I = 0; I < 40; ++I) Zapis();
  EXPECT_LT(W.Count(Znaczniki), 32);

  PoZatwierdzeniu = [&] { W.Sql->Exec("alter function hlv_zapis_zatwierdzony(bigint, text) rename to bez_odpowiedzi"); };
  int Kod = 0;
  try {
    Zapis();
  } catch (const EHLVDBError& E) {
    Kod = E.Code;
  }
  PoZatwierdzeniu = nullptr;
  EXPECT_EQ(Kod, 1057);
  W.Sql->Exec("alter function bez_odpowiedzi(bigint, text) rename to hlv_zapis_zatwierdzony");
  ASSERT_EQ(B->GetNierozstrzygniete().size(), 1u);
  B->Odlacz();
  EXPECT_EQ(W.Count(Znaczniki), 1);

  B->PolaczBezOkna("Test", "ADMIN", true);
  Zapis();
  EXPECT_TRUE(B->GetNierozstrzygniete().empty());
  EXPECT_EQ(Cofniete, 0);
  EXPECT_EQ(W.Count("select count(*) from Magazyn where Nazwa = 'x'"), 42);
  B->Odlacz();
  EXPECT_EQ(W.Count(Znaczniki), 0);
}

// An unsettled commit asked inside a caller's transaction is asked on a
// connection of its own: the caller's snapshot, taken before that commit
// ended, does not show its mark, and would have a stored save taken back.
TEST(ZatwierdzenieWAwarii, AnUnsettledCommitAskedInsideATransactionIsToldStoredOnceItCommitted) {
  hlvtest::DbWorld W;
  auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  B->PolaczBezOkna("Test", "ADMIN", true);
  hlvtest::OpenTransaction Inna(W.Db.ConnectString(), "insert into Magazyn (Nazwa) values ('inna')");
  int Cofniete = 0;
  auto N = hlvtest::OznaczZapis(Inna, "7311");
  N.Cofniecia.push_back([&] { ++Cofniete; });
  B->GetNierozstrzygniete().push_back(std::move(N));
  THLVTransakcja T(B.get());
  B->ExecSQL("update Magazyn set Nazwa = Nazwa where MagId = -1");
  Inna.Commit();
  RozstrzygnijTransakcje(B.get());
  EXPECT_TRUE(B->GetNierozstrzygniete().empty());
  EXPECT_EQ(Cofniete, 0);
}

// An unsettled commit asked on a connection of its own that the server
// refuses (the program's role at its connection limit) refused the save with
// 1058 alone, the server's reason in the server's log only: the refusal and
// the program's log give the server's words, and once a session can be had
// the commit is settled.
TEST(ZatwierdzenieWAwarii, AnUnsettledCommitWhoseQuestionGetsNoSessionIsRefusedInTheServersWords) {
  hlvtest::DbWorld W;
  // The first log-in brings the database up, as the administrator's does.
  THLVBazaDanych(3, "7.3.117.371").PolaczBezOkna("Test", "ADMIN", true);
  const std::string Rola = "hlv_limit_" + W.Db.Name();
  W.Sql->Exec("create role " + Rola + " login; grant usage on schema public to " + Rola +
              "; grant all on all tables in schema public to " + Rola + "; grant all on all sequences in schema public to " +
              Rola);
  auto Sprzatanie = ScopeExit([&] { W.Sql->Exec("drop owned by " + Rola + "; drop role " + Rola); });
  W.SetParam("UserId", Rola);
  auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  B->PolaczBezOkna("Test", "ADMIN", true);
  // The program's own session holds the role's only one.
  W.Sql->Exec("alter role " + Rola + " connection limit 1");
  hlvtest::OpenTransaction Inna(W.Db.ConnectString(), "insert into Magazyn (Nazwa) values ('inna')");
  B->GetNierozstrzygniete().push_back(hlvtest::OznaczZapis(Inna, "7312"));
  Inna.Commit();
  auto Rozstrzygnij = [&] {
    THLVTransakcja T(B.get());
    B->ExecSQL("update Magazyn set Nazwa = Nazwa where MagId = -1");
    RozstrzygnijTransakcje(B.get());
  };
  const std::string Slowa = "too many connections for role \"" + Rola + "\"";
  try {
    Rozstrzygnij();
    ADD_FAILURE() << "settled";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1058);
    EXPECT_NE(E.ChainText().find(Slowa), std::string::npos) << E.ChainText();
  }
  EXPECT_NE(W.ReadLog().find(Slowa), std::string::npos) << W.ReadLog();
  ASSERT_EQ(B->GetNierozstrzygniete().size(), 1u);
  W.Sql->Exec("alter role " + Rola + " connection limit -1");
  Rozstrzygnij();
  EXPECT_TRUE(B->GetNierozstrzygniete().empty());
  B->Odlacz();
}

// Another login on the save's database, with only its log-in (or that and
// the reports' role), doing what every login may: it reads the keys of the
// saves in flight in pg_locks, calls what PUBLIC may call, takes advisory
// locks. Whatever it does with a key it saw, a save whose commit answer was
// lost is told what became of it by its own mark and its own session, and
// no later save is held back: a stored save is not taken back (saved again,
// it would be stored twice) and an unstored one is not told stored.
TEST(ZatwierdzenieWAwarii, AnotherLoginWithTheKeyOfASaveInFlightChangesNoVerdictAndHoldsNoSave) {
  enum TCzyn { cUsuwaZnacznik, cPiszeZnacznik, cTrzymaBlokade };
  const struct {
    const char* Nazwa;
    TCzyn Czyn;
    bool Zatwierdzony;  // the commit reached the server; else the session ended before it
  } Przypadki[] = {
      {"drops the mark after the commit", cUsuwaZnacznik, true},
      {"writes a mark under the key once the save's session ended", cPiszeZnacznik, false},
      {"holds the key's lock after the commit", cTrzymaBlokade, true},
      {"holds the key's lock once the save's session ended", cTrzymaBlokade, false},
  };
  hlvtest::DbWorld W;
  const std::string Logowanie = "hlv_obcy_" + W.Db.Name(), Raporty = "hlv_raporty_" + W.Db.Name();
  W.Sql->Exec("create role " + Logowanie + " login; create role " + Raporty + " login in role hlv_odczyt");
  auto Sprzatanie = ScopeExit([&] { W.Sql->Exec("drop role " + Logowanie + "; drop role " + Raporty); });
  auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  int Numer = 0;
  for (const std::string& Rola : {Logowanie, Raporty})
    for (const auto& P : Przypadki) {
      SCOPED_TRACE(Rola + ": " + P.Nazwa);
      B->PolaczBezOkna("Test", "ADMIN", true);
      const std::string JegoLacze = "DSN=" + W.Db.Dsn() + ";Database=" + W.Db.Name() + ";UID=" + Rola;
      hlvtest::OdbcConnection Obcy(JegoLacze);
      auto Klucze = [&] {
        std::set<std::string> K;
        for (const auto& R : Obcy.Query("select cast((cast(classid as bigint) << 32) | cast(objid as bigint) as text) from pg_locks"
                                        " where locktype = 'advisory' and objsubid = 1 and granted and database ="
                                        " (select oid from pg_database where datname = current_database())"))
          K.insert(R[0]);
        return K;
      };
      const std::set<std::string> Wczesniej = Klucze();
      std::string Klucz;
      // What it tries may be refused: it tries it all the same.
      auto Probuj = [&](const std::string& Sql) {
        try {
          Obcy.Exec(Sql);
        } catch (const std::exception&) {
        }
      };
      auto Czyn = [&] {
        switch (P.Czyn) {
          case cUsuwaZnacznik:
            Probuj("select hlv_usun_znaczniki_zapisu(cast(array[" + Klucz + "] as bigint[]))");
            Probuj("select hlv_usun_znaczniki_zapisu(cast(array[" + Klucz + "] as bigint[]), array['00'])");
            Probuj("delete from hlv_znacznik_zapisu where klucz = " + Klucz);
            break;
          case cPiszeZnacznik: {
            hlvtest::OpenTransaction Jego(JegoLacze, "select pg_current_xact_id()");
            for (const std::string Funkcja : {"hlv_oznacz_zapis", "hlv_oznacz_zapis_sekretem"})
              if (Obcy.Scalar("select to_regproc('" + Funkcja + "') is not null") == "1")
                Jego.Exec("select " + Funkcja + "(" + Klucz + ")");
            Jego.Commit();
            Probuj("insert into hlv_znacznik_zapisu values (" + Klucz + ")");
            break;
          }
          case cTrzymaBlokade:
            Obcy.Exec("select pg_advisory_lock(" + Klucz + ")");
            break;
        }
      };
      PrzedZatwierdzeniem = [&] {
        for (const std::string& K : Klucze())
          if (!Wczesniej.count(K)) Klucz = K;
        ASSERT_FALSE(Klucz.empty());
        if (P.Zatwierdzony) return;
        W.Sql->Exec("select pg_terminate_backend(" + B->GetPidSesji() + ")");
        ASSERT_TRUE(hlvtest::WaitUntil([&] {
          return W.Scalar("select count(*) from pg_stat_activity where pid = " + B->GetPidSesji()) == "0";
        }));
        Czyn();
      };
      PoZatwierdzeniu = [&] {
        if (P.Zatwierdzony) Czyn();
      };
      const std::string Nazwa = "zapis" + std::to_string(++Numer);
      int Cofniete = 0;
      auto Zapis = [&](const std::string& N) {
        int Kod = 0;
        try {
          WTransakcji(B.get(), [&] { B->ExecSQL("insert into Magazyn (Nazwa) values ('" + N + "')"); },
                      [&] { ++Cofniete; });
        } catch (const EHLVDBError& E) {
          Kod = E.Code;
        } catch (const std::exception&) {
          Kod = -1;  // the commit's own error: told not stored
        }
        return Kod;
      };
      const int Kod = Zapis(Nazwa);
      PrzedZatwierdzeniem = PoZatwierdzeniu = nullptr;
      if (::testing::Test::HasFatalFailure()) return;
      // Not stored: the commit's error, the link lost with the session.
      EXPECT_EQ(Kod, P.Zatwierdzony ? 0 : 1002);
      EXPECT_EQ(Cofniete, P.Zatwierdzony ? 0 : 1);
      EXPECT_TRUE(B->GetNierozstrzygniete().empty());
      EXPECT_EQ(W.Count("select count(*) from Magazyn where Nazwa = '" + Nazwa + "'"), P.Zatwierdzony ? 1 : 0);
      // The next save, the other login still holding what it took.
      if (!P.Zatwierdzony) B->PolaczBezOkna("Test", "ADMIN", true);
      EXPECT_EQ(Zapis(Nazwa + "b"), 0);
      EXPECT_EQ(W.Count("select count(*) from Magazyn where Nazwa = '" + Nazwa + "b'"), 1);
      B->Odlacz();
    }
}

// A database whose marks were asked for by their key alone (the level
// before) is brought up at the first log-in: the functions that took the
// key alone are gone, so is every mark they made, which no secret proves,
// and a save whose commit answer is lost is told stored by its new mark.
TEST(ZatwierdzenieWAwarii, ADatabaseWhoseMarksWereAskedByTheKeyAloneIsBroughtUpToMarksWithASecret) {
  hlvtest::DbWorld W;
  W.Sql->Exec(
      "drop function hlv_oznacz_zapis_sekretem(bigint); drop function hlv_zapis_zatwierdzony(bigint, text);"
      " drop function hlv_usun_znaczniki_zapisu(bigint[], text[]); alter table hlv_znacznik_zapisu drop column skrot;"
      " create function hlv_oznacz_zapis(klucz bigint) returns boolean language sql as 'select false';"
      " create function hlv_zapis_zatwierdzony(klucz bigint) returns boolean language sql as 'select true';"
      " create function hlv_usun_znaczniki_zapisu(klucze bigint[]) returns integer language sql as 'select 0';"
      " grant execute on function hlv_zapis_zatwierdzony(bigint), hlv_usun_znaczniki_zapisu(bigint[]) to public;"
      " insert into hlv_znacznik_zapisu values (42);"
      " create or replace function hlv_poziom_zgodnosci() returns integer language sql immutable as 'select 5'");
  auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  B->PolaczBezOkna("Test", "ADMIN", true);
  EXPECT_EQ(PoziomZgodnosciBazy(B.get()), PoziomZgodnosciProgramu());
  EXPECT_TRUE(B->GetZnacznikZapisuWBazie());
  EXPECT_EQ(W.Scalar("select count(*) from pg_proc where proname in ('hlv_oznacz_zapis_sekretem', 'hlv_zapis_zatwierdzony',"
                     " 'hlv_usun_znaczniki_zapisu') and pronamespace = 'public'::regnamespace"),
            "3");
  EXPECT_EQ(W.Scalar("select to_regprocedure('hlv_oznacz_zapis(bigint)') is null and"
                     " to_regprocedure('hlv_zapis_zatwierdzony(bigint)') is null"),
            "1");
  EXPECT_EQ(W.Scalar("select count(*) from hlv_znacznik_zapisu where klucz = 42"), "0");
  PoZatwierdzeniu = [] {};
  int Cofniete = 0;
  EXPECT_NO_THROW(WTransakcji(
      B.get(), [&] { B->ExecSQL("insert into Magazyn (Nazwa) values ('x')"); }, [&] { ++Cofniete; }));
  PoZatwierdzeniu = nullptr;
  EXPECT_EQ(Cofniete, 0);
  EXPECT_EQ(W.Count("select count(*) from Magazyn where Nazwa = 'x'"), 1);
  B->Odlacz();
  EXPECT_EQ(W.Scalar("select count(*) from hlv_znacznik_zapisu"), "0");
}

}  // namespace
