#include "backoffice/db/Uhlvst73.h"

#include <gtest/gtest.h>

#include <fstream>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <chrono>
#include <functional>
#include <iostream>
#include <random>
#include <algorithm>
#include <set>
#include <sstream>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvklucz.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/db/Uhlvupgr.h"
#include "platform/rtl/DateTime.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/db/OknoPostepuTestUtil.h"
#include "tests/backoffice/db/SerwerZapasowyTestUtil.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/support/TestEnv.h"

using hlvtest::DbWorld;
using hlvtest::ZZapasowa;

namespace {

// ---------------------------------------------------------------- on the server

struct ZmianyStruktury73NaSerwerze : ::testing::Test {
  DbWorld W;
  std::unique_ptr<THLVBazaDanych> B = std::make_unique<THLVBazaDanych>(21, " 7.3.117.371 ");

  void Polacz() {
    try {
      B->PolaczBezOkna("Test", "ADMIN", true);
    } catch (const EMException& E) {
      ADD_FAILURE() << E.ChainText();
      throw;
    }
  }
  std::string Zapisane() {
    return W.Scalar("select coalesce(string_agg(ModId::text, ',' order by ModId), '') from Struktura_7_3");
  }
  // "type(precision,scale)/nullable/default" of a column, as the catalogue has it.
  std::string Kolumna(const std::string& Tabela, const std::string& Nazwa) {
    return W.Scalar(
        "select format_type(a.atttypid, a.atttypmod) || '/' || case when a.attnotnull then 'nn' else 'null' end || "
        "'/' || coalesce(pg_get_expr(d.adbin, d.adrelid), '') from pg_attribute a left join pg_attrdef d on "
        "d.adrelid = a.attrelid and d.adnum = a.attnum where a.attrelid = lower('" + Tabela +
        "')::regclass and a.attname = lower('" + Nazwa + "')");
  }
  bool JestIndeks(const std::string& Nazwa) {
    return W.Count("select count(*) from pg_class where relkind = 'i' and relname = lower('" + Nazwa + "')") == 1;
  }
  bool JestKolumnaWBazie(const std::string& Tabela, const std::string& Nazwa) {
    return W.Count("select count(*) from pg_attribute where attrelid = lower('" + Tabela +
                   "')::regclass and attname = lower('" + Nazwa + "') and not attisdropped") == 1;
  }
  bool JestKlucz(const std::string& Nazwa) {
    return W.Count("select count(*) from pg_constraint where conname = lower('" + Nazwa + "')") == 1;
  }
};

const char* const WszystkieZmiany =
    "1150,1151,1152,1153,1160,1161,1162,1163,1164,1170,1171,1172,1173,1174,1175,1176,1177,1178,1179,1185,1186,1187,"
    "1188,1189,1190,1191,1192";

}  // namespace

TEST_F(ZmianyStruktury73NaSerwerze, FreshDatabaseIsPromotedAndChangedAtFirstConnection) {
  W.Sql->Exec("insert into Towar (Nazwa) values ('Kawa')");
  Polacz();
  EXPECT_EQ(hlvtest::StanBazy(B).WersjaStruktury(), "7.3");
  EXPECT_EQ(Zapisane(), WszystkieZmiany);
  EXPECT_EQ(hlvtest::StanBazy(B).WykonaneZmianyStruktury().GetCount(), 27);
  EXPECT_EQ(W.Scalar("select count(*) from Struktura_7_3 where TypAplikacji = 21 and Wersja = '7.3.117.371' and "
                     "Kiedy is not null"),
            "27");
  EXPECT_EQ(Kolumna("Struktura_7_3", "ModId"), "smallint/nn/");
  EXPECT_EQ(Kolumna("Struktura_7_3", "Kiedy"), "datetime/null/");
  // A sample of what every change creates, with its types.
  EXPECT_EQ(Kolumna("Towar", "ZmianaIstotna"), "datetime/null/");
  EXPECT_EQ(Kolumna("Regula", "RegulaId"), "integer/nn/");
  EXPECT_EQ(Kolumna("Regula", "Number1"), "numeric(16,4)/null/");
  EXPECT_EQ(Kolumna("Sprzedaz", "IlZakInne"), "numeric(14,3)/null/0.0");
  EXPECT_EQ(Kolumna("Sprzedaz", "Version"), "character varying(60)/null/");
  EXPECT_EQ(Kolumna("SklepFlagi", "ZmianaTylkoCen"), "datetime/null/");
  EXPECT_EQ(W.Scalar("select Ident || '/' || Active || '/' || AccessProfile from PcfUser"), "admin/1/0");
  EXPECT_EQ(Kolumna("SkladnikWzorca", "Ilosc"), "numeric(15,4)/nn/");
  EXPECT_EQ(Kolumna("Waluta", "KursZak"), "numeric(15,4)/null/");
  EXPECT_EQ(Kolumna("KursWaluty", "NrTabeliZak"), "character varying(60)/null/");
  EXPECT_EQ(Kolumna("Towar", "Przeznaczenie"), "smallint/null/3");
  EXPECT_EQ(W.Scalar("select Przeznaczenie from Towar"), "3");
  EXPECT_EQ(Kolumna("SklepTowar", "Przeznaczenie"), "smallint/null/");
  EXPECT_EQ(Kolumna("DokKurs", "NrTabeli"), "character varying(60)/null/");
  EXPECT_EQ(Kolumna("PrtMag", "CenaZak"), "numeric(15,4)/nn/");
  EXPECT_EQ(Kolumna("PrtMag", "KontrId"), "integer/null/");
  EXPECT_EQ(Kolumna("PrtMag", "ZmianaIstotna"), "datetime/null/");
  EXPECT_EQ(Kolumna("Towar", "ObslugaPartii"), "smallint/null/");
  EXPECT_EQ(Kolumna("SklepTekstPoz", "Tekst"), "character varying(255)/nn/");
  EXPECT_EQ(Kolumna("Wzorzec", "CentrWzId"), "integer/null/");
  EXPECT_EQ(Kolumna("Dok", "CentrDokId"), "numeric(15,4)/null/");
  EXPECT_EQ(Kolumna("StanPrtMag", "StanPrt"), "numeric(15,4)/nn/");
  EXPECT_EQ(Kolumna("TowarSkladnika", "Domyslny"), "smallint/null/");
  EXPECT_EQ(Kolumna("DostProd", "RabatProd"), "numeric(10,4)/nn/");
  EXPECT_EQ(Kolumna("Wzorzec", "Nazwa"), "character varying(120)/nn/''::character varying");
  EXPECT_EQ(Kolumna("Wzorzec", "Param2"), "numeric(10,4)/null/");
  EXPECT_EQ(Kolumna("RegulaDok", "Kolejnosc"), "smallint/nn/0");
  EXPECT_EQ(Kolumna("SklepRegulaDok", "Kolejnosc"), "smallint/nn/0");
  EXPECT_EQ(Kolumna("RegulaSklep", "Zmiana"), "datetime/nn/");
  EXPECT_EQ(Kolumna("TowarSkladnika", "Ilosc"), "numeric(15,4)/null/1");
  EXPECT_EQ(Kolumna("SkladnikWzorca", "RozneCeny"), "smallint/null/");
  for (const char* I : {"PowiazanieSklepTyp", "idx_Sprzedaz_TowId", "Sprzedaz_Sklep_Towar", "idx_KrajTow",
                        "idx_HarmKraj", "idx_LotnZmiana", "idx_SFZmianaTylkoCen", "IxIdent", "idx_TowarSkladniaka",
                        "idx_DokKursWal", "idx_SklDokKursWal", "idx_PrtMagNrPrt", "idx_SkRozPrtMagPoz", "idx_CentrAsId",
                        "idx_CentrWzId", "idx_DokCentrDokId", "idx_SkStanPrt", "idx_CentrSkWzId", "DokTypDok", "DokData"})
    EXPECT_TRUE(JestIndeks(I)) << I;
  for (const char* K : {"FK_REGULATO_REFERENCE_TOWAR", "FK_UZYTKOWINK_REFERENCE_PROFIL",
                        "FK_SKLEPRAPWARTPOCZDANE_REFERENCE_SKLEPMAG", "FK_Ref_KrajSklep", "FK_DOKKURS_WAL",
                        "Ref_RegPozReg", "Ref_SkPrtMagMagazyn", "Ref_SkStanPrtMag", "Ref_PrDostKth", "Ref_RegDokReg",
                        "Ref_SkRegDokDok", "FK_RegulaSklep_Sklep", "PK_REGULADOK"})
    EXPECT_TRUE(JestKlucz(K)) << K;
  EXPECT_EQ(W.Scalar("select pg_get_constraintdef(oid) from pg_constraint where conname = 'pk_reguladok'"),
            "PRIMARY KEY (dokid, regulaid, kolejnosc)");
  EXPECT_EQ(W.Count("select count(*) from pg_class where relname in ('upgr1185', 'sklepupgr1185')"), 0);
}

TEST_F(ZmianyStruktury73NaSerwerze, SecondConnectionRunsNoChange) {
  Polacz();
  B->Odlacz();
  // Any structure statement from now on is refused by the server, and a
  // refused statement would land in the SQL log.
  W.Sql->Exec(
      "create function odmow_ddl() returns event_trigger language plpgsql as "
      "$$begin raise exception 'structure statement %', tg_tag; end$$");
  W.Sql->Exec("create event trigger bez_ddl on ddl_command_start execute function odmow_ddl()");
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  EXPECT_EQ(hlvtest::StanBazy(B).WersjaStruktury(), "7.3");
  EXPECT_EQ(hlvtest::StanBazy(B).WykonaneZmianyStruktury().GetCount(), 27);
  B->Odlacz();
  W.Sql->Exec("drop event trigger bez_ddl");
  EXPECT_EQ(W.ReadLog().find("Błąd"), std::string::npos) << W.ReadLog();
}

// A database made by the previous release lacks functions and rights this
// release's SQL needs: the first connection brings it up and the log says
// so; the next runs no statement for it. Where that fails (here the server
// refuses every structure statement) the connection fails saying why.
TEST_F(ZmianyStruktury73NaSerwerze, ADatabaseOfThePreviousReleaseIsBroughtUpOnceAndAFailureRefusesTheConnection) {
  W.Sql->Exec("drop schema public cascade; create schema public");
  const std::string Psql = hlvtest::PsqlScript(W.Db.Name(), W.Db.User(),
                                               HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql");
  ASSERT_EQ(std::system(Psql.c_str()), 0) << Psql;
  const std::string Wpis = "Zaktualizowano funkcje i uprawnienia bazy danych z poziomu 0 do " +
                           std::to_string(PoziomZgodnosciProgramu());
  auto Wpisy = [&](const std::string& Tekst) {
    const std::string L = W.ReadLog();
    int N = 0;
    for (size_t P = L.find(Tekst); P != std::string::npos; P = L.find(Tekst, P + 1)) ++N;
    return N;
  };
  Polacz();
  EXPECT_EQ(PoziomZgodnosciBazy(B.get()), PoziomZgodnosciProgramu());
  EXPECT_EQ(W.Scalar("select to_regprocedure('hlv_granica_lokalna(timestamptz)') is not null"), "1");
  B->Odlacz();
  EXPECT_EQ(Wpisy(Wpis), 1) << W.ReadLog();

  W.Sql->Exec(
      "create function odmow_ddl() returns event_trigger language plpgsql as "
      "$$begin raise exception 'structure statement %', tg_tag; end$$");
  W.Sql->Exec("create event trigger bez_ddl on ddl_command_start execute function odmow_ddl()");
  auto Sprzatanie = ScopeExit([&] { W.Sql->Exec("drop event trigger if exists bez_ddl"); });
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  B->Odlacz();
  EXPECT_EQ(Wpisy(Wpis), 1) << W.ReadLog();

  // A database whose level is behind this release's cannot be brought up.
  W.Sql->Exec("drop event trigger bez_ddl");
  W.Sql->Exec("create or replace function hlv_poziom_zgodnosci() returns integer language sql immutable as 'select 0'");
  W.Sql->Exec("create event trigger bez_ddl on ddl_command_start execute function odmow_ddl()");
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  try {
    B->PolaczBezOkna("Test", "ADMIN", true);
    ADD_FAILURE() << "connected";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1050);
    EXPECT_NE(E.ChainText().find("structure statement"), std::string::npos) << E.ChainText();
  }
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Wpisy("Błąd aktualizacji funkcji i uprawnień bazy danych z poziomu 0 do "), 1) << W.ReadLog();
}

// A standby takes no write: the program connects to a standby of a database
// left behind by an earlier release (its structure changes made, its
// functions and rights not yet brought up), which it cannot bring up, as to
// one of an up-to-date database, and reads there, the connection read-only
// and no session written; the log says why the first was not brought up.
// The user who logged in, or in again, is remembered as the connection's
// default all the same: a setting of the workstation's.
TEST_F(ZmianyStruktury73NaSerwerze, AStandbyOfAnOldOrCurrentDatabaseIsConnectedToAndRead) {
  for (const bool Stara : {true, false}) {
    SCOPED_TRACE(Stara ? "left behind" : "up to date");
    ZZapasowa S(HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql");
    if (HasFatalFailure()) return;
    S.WskazBaze(W, false);
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    Polacz();
    B->Odlacz();
    if (Stara) S.Wykonaj("drop function hlv_poziom_zgodnosci()");
    S.UruchomZapasowa();
    if (HasFatalFailure()) return;
    S.WskazBaze(W, true);
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    Polacz();
    auto Q = std::make_unique<TKMQuery>(nullptr);
    B->PowiazQuery(Q.get());
    TStringList L;
    L.Add("select count(*) as Ile from Towar where getdate() is not null");
    Q->SetSQL(&L);
    Q->Open();
    EXPECT_EQ(Q->FieldByName("Ile")->GetAsString(), "0");
    Q.reset();
    EXPECT_EQ(PoziomZgodnosciBazy(B.get()), Stara ? 0 : PoziomZgodnosciProgramu());
    // A save is refused as on a read-only connection, before the server.
    try {
      B->ExecSQL("update Towar set Nazwa = Nazwa");
      ADD_FAILURE() << "written";
    } catch (const EHLVDBError& E) {
      EXPECT_EQ(E.Code, 1014);
    }
    B->Odlacz();
    B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
    Polacz();
    EXPECT_EQ(THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia("Test"), "ADMIN");
    THLVBazaDanych::ZapiszDomyslnegoUzytkownikaPolaczenia("Test", "");
    B->KolejnaSesja();
    EXPECT_EQ(THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia("Test"), "ADMIN");
    THLVBazaDanych::ZapiszDomyslnegoUzytkownikaPolaczenia("Test", "");
    B->Odlacz();
    B.reset();
    const std::string Log = W.ReadLog();
    EXPECT_EQ(Log.find("Błąd"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Serwer zapasowy"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("na serwerze zapasowym") != std::string::npos, Stara) << Log;
    std::ofstream(W.LogPath(), std::ios::trunc);
  }
}

namespace {

// The previous release's database in place of the test's.
void BazaPoprzedniegoWydania(DbWorld& W) {
  W.Sql->Exec("drop schema public cascade; create schema public");
  const std::string Psql = hlvtest::PsqlScript(W.Db.Name(), W.Db.User(),
                                               HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql");
  ASSERT_EQ(std::system(Psql.c_str()), 0) << Psql;
}

// The structure of the database's own objects, a line each: columns with
// their types, nullability, defaults and identity; keys and checks; indexes;
// functions by their text.
std::vector<std::string> Schemat(DbWorld& W) {
  std::vector<std::string> Linie;
  for (const auto& R : W.Sql->Query(
           "select x from (\n"
           "select 'column ' || c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || "
           "case when a.attnotnull then ' not null' else '' end || coalesce(' default ' || "
           "pg_get_expr(d.adbin, d.adrelid), '') || case when a.attidentity <> '' then ' identity' else '' end as x\n"
           "from pg_attribute a join pg_class c on c.oid = a.attrelid left join pg_attrdef d on d.adrelid = "
           "a.attrelid and d.adnum = a.attnum\n"
           "where c.relnamespace = 'public'::regnamespace and c.relkind = 'r' and a.attnum > 0 and not "
           "a.attisdropped\n"
           "union all select 'constraint ' || conrelid::regclass::text || ' ' || conname || ' ' || "
           "pg_get_constraintdef(oid) from pg_constraint where connamespace = 'public'::regnamespace\n"
           "union all select 'index ' || pg_get_indexdef(indexrelid) from pg_index i join pg_class c on c.oid = "
           "i.indexrelid where c.relnamespace = 'public'::regnamespace\n"
           "union all select 'function ' || p.oid::regprocedure::text || ' ' || md5(p.prosrc) from pg_proc p where "
           "p.pronamespace = 'public'::regnamespace\n"
           "union all select 'recorded ' || string_agg(ModId::text, ',' order by ModId) from Struktura_7_3\n"
           ") s order by x"))
    Linie.push_back(R[0]);
  std::sort(Linie.begin(), Linie.end());
  return Linie;
}

// What one structure has that the other lacks, a line each.
std::string RoznicaSchematow(const std::vector<std::string>& Wzorzec, const std::vector<std::string>& Jest) {
  std::string Wynik;
  for (const auto& L : Wzorzec)
    if (!std::binary_search(Jest.begin(), Jest.end(), L)) Wynik += "  missing: " + L + "\n";
  for (const auto& L : Jest)
    if (!std::binary_search(Wzorzec.begin(), Wzorzec.end(), L)) Wynik += "  extra:   " + L + "\n";
  return Wynik;
}

// The zone of the server's sessions, and another that a client brings.
std::string StrefaSerwera(DbWorld& W) { return W.Scalar("select current_setting('TimeZone')"); }
std::string StrefaObca(DbWorld& W) { return StrefaSerwera(W) == "America/New_York" ? "Asia/Tokyo" : "America/New_York"; }

// A variable of this process's environment, set while this lives.
struct TZmiennaSrodowiska {
  TZmiennaSrodowiska(const char* ANazwa, const std::string& Wartosc) : Nazwa(ANazwa) {
    setenv(Nazwa, Wartosc.c_str(), 1);
  }
  ~TZmiennaSrodowiska() { unsetenv(Nazwa); }
  TZmiennaSrodowiska(const TZmiennaSrodowiska&) = delete;
  TZmiennaSrodowiska& operator=(const TZmiennaSrodowiska&) = delete;
  const char* Nazwa;
};

// The program's connections of this process come from a client in the zone.
struct TStrefaKlienta : TZmiennaSrodowiska {
  explicit TStrefaKlienta(const std::string& Strefa) : TZmiennaSrodowiska("PGTZ", Strefa) {}
};

// Seconds between a time the program read and the local time of the zone,
// as the server tells it now.
double OdstepOdCzasuStrefy(DbWorld& W, TDateTime Czas, const std::string& Strefa) {
  return std::stod(W.Scalar("select abs(extract(epoch from timezone('" + Strefa + "', now()) - '" +
                            FormatDateTime("yyyy-mm-dd hh:nn:ss", Czas) + "'::timestamp))"));
}

}  // namespace

// A database of the previous release wrote its stamps in the zone of its
// sessions, which brought none of their own: the role's in the database,
// the database's, else the server's. The first connection used to fix the
// zone it brought itself (PGTZ), hours away from the earlier stamps. The
// zone fixed is the one those sessions got, the program's log says which,
// and the time the program reads is that zone's.
TEST_F(ZmianyStruktury73NaSerwerze, APreviousReleasesDatabaseTakesTheZoneOfItsSessionsNotTheConnectingClients) {
  const std::string Serwera = StrefaSerwera(W);
  const std::string Baza = "\"" + W.Db.Name() + "\"";
  const struct {
    const char* Nazwa;
    std::string Ustaw, Cofnij, Strefa;
  } Przypadki[] = {
      {"the server's", "", "", Serwera},
      {"a role's in this database", "alter role current_user in database " + Baza + " set timezone = 'Asia/Kolkata'",
       "alter role current_user in database " + Baza + " reset timezone", "Asia/Kolkata"},
      {"the database's own", "alter database " + Baza + " set timezone = 'Europe/Warsaw'",
       "alter database " + Baza + " reset timezone", "Europe/Warsaw"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    BazaPoprzedniegoWydania(W);
    if (HasFatalFailure()) return;
    if (!P.Ustaw.empty()) W.Sql->Exec(P.Ustaw);
    std::vector<std::string> Program;
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    B->UstawOdbiorceKomunikatow([&](const std::string& Linia) { Program.push_back(Linia); });
    {
      TStrefaKlienta Klient(StrefaObca(W));
      Polacz();
    }
    EXPECT_EQ(W.Scalar("select hlv_strefa()"), P.Strefa);
    EXPECT_LT(OdstepOdCzasuStrefy(W, B->PobierzCzasSerwera(), P.Strefa), 60);
    B->Odlacz();
    if (!P.Cofnij.empty()) W.Sql->Exec(P.Cofnij);
    const std::vector<std::string> Oczekiwane = {
        "Zaktualizowano funkcje i uprawnienia bazy danych z poziomu 0 do " + std::to_string(PoziomZgodnosciProgramu()),
        "Ustalono strefę czasową znaczników czasu bazy danych: " + P.Strefa};
    EXPECT_EQ(Program, Oczekiwane);
  }
}

// A server configured in one zone that logs in another (managed servers log
// in UTC). A first connection from a client in a zone of its own (PGTZ) used
// to fix the zone the server logs in, an hour off every earlier stamp, and
// where a role's setting gave the earlier sessions their zone, the server's.
// The zone fixed is the one the database's own sessions get: the role's in
// the database, the role's, else the server's configured one. A database
// that holds another zone (brought up earlier in a client's) keeps it, and
// its bring-up says so, naming both.
TEST_F(ZmianyStruktury73NaSerwerze, TheZoneFixedIsTheOneTheDatabasesOwnSessionsGetNotTheClientsNorTheLogs) {
  const std::string Poprzednie = HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql";
  ZZapasowa S(Poprzednie, "timezone = 'Europe/Warsaw'\nlog_timezone = 'UTC'");
  if (HasFatalFailure()) return;
  S.WskazBaze(W, false);
  ASSERT_EQ(S.NaGlownej("select current_setting('log_timezone')"), "UTC");
  const struct {
    const char* Nazwa;
    std::string Ustaw, Strefa;
  } Przypadki[] = {
      {"the server's configured", "", "Europe/Warsaw"},
      {"a role's", "alter role hlv set timezone = 'Asia/Kolkata'", "Asia/Kolkata"},
      {"a role's in the database", "alter role hlv set timezone = 'Asia/Kolkata'; alter role hlv in database hlv set "
                                   "timezone = 'Asia/Tokyo'", "Asia/Tokyo"},
  };
  std::vector<std::string> Program;
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    S.Wykonaj("alter role hlv reset timezone; alter role hlv in database hlv reset timezone; drop schema public "
              "cascade; create schema public");
    S.WykonajPlik(Poprzednie);
    if (!P.Ustaw.empty()) S.Wykonaj(P.Ustaw);
    Program.clear();
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    B->UstawOdbiorceKomunikatow([&](const std::string& Linia) { Program.push_back(Linia); });
    {
      TStrefaKlienta Klient("America/New_York");
      Polacz();
      EXPECT_LT(OdstepOdCzasuStrefy(W, B->PobierzCzasSerwera(), P.Strefa), 60);
    }
    B->Odlacz();
    EXPECT_EQ(S.NaGlownej("select hlv_strefa()"), P.Strefa);
    const std::vector<std::string> Oczekiwane = {
        "Zaktualizowano funkcje i uprawnienia bazy danych z poziomu 0 do " + std::to_string(PoziomZgodnosciProgramu()),
        "Ustalono strefę czasową znaczników czasu bazy danych: " + P.Strefa};
    EXPECT_EQ(Program, Oczekiwane);
  }

  // Brought up by the last release, whose rule fixed a client's zone.
  S.Wykonaj("alter role hlv reset timezone; alter role hlv in database hlv reset timezone");
  S.Wykonaj("create or replace function hlv_strefa() returns text language sql immutable as "
            "'select ''America/New_York''::text'");
  for (const bool Klient : {false, true}) {
    SCOPED_TRACE(Klient ? "under PGTZ" : "without PGTZ");
    S.Wykonaj("create or replace function hlv_poziom_zgodnosci() returns integer language sql immutable as "
              "'select 2'");
    Program.clear();
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    B->UstawOdbiorceKomunikatow([&](const std::string& Linia) { Program.push_back(Linia); });
    {
      std::unique_ptr<TStrefaKlienta> Strefa;
      if (Klient) Strefa = std::make_unique<TStrefaKlienta>("Asia/Tokyo");
      Polacz();
    }
    B->Odlacz();
    EXPECT_EQ(S.NaGlownej("select hlv_strefa()"), "America/New_York");
    const std::vector<std::string> Oczekiwane = {
        "Zaktualizowano funkcje i uprawnienia bazy danych z poziomu 2 do " + std::to_string(PoziomZgodnosciProgramu()),
        "UWAGA: znaczniki czasu bazy danych są w strefie czasowej America/New_York, a sesje bazy bez ustawień "
        "klienta dostają strefę Europe/Warsaw; baza zachowuje strefę America/New_York"};
    EXPECT_EQ(Program, Oczekiwane);
  }
}

// A login that may not read the server's settings, under a client's zone,
// could not tell the zone the database's own sessions get where no role or
// database setting gives it: a session of a database not brought up used to
// work in the zone the server logs in, and later was refused. The server
// tells it that zone in a session that brings none: with the client's zone
// or without, or with the role's, it works in the zone the server applies.
TEST_F(ZmianyStruktury73NaSerwerze, ALoginThatCannotReadTheServersSettingsWorksInTheZoneTheServerApplies) {
  const std::string Poprzednie = HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql";
  ZZapasowa S(Poprzednie, "timezone = 'Europe/Warsaw'\nlog_timezone = 'UTC'");
  if (HasFatalFailure()) return;
  S.WskazBaze(W, false);
  S.Wykonaj("create role zwykly login; grant all on all tables in schema public to zwykly; grant all on all "
            "sequences in schema public to zwykly");
  W.SetParam("UserId", "zwykly");
  const struct {
    const char* Nazwa;
    bool Klient;
    std::string Ustaw, Strefa;
  } Przypadki[] = {
      {"under PGTZ", true, "", "Europe/Warsaw"},
      {"without PGTZ", false, "", "Europe/Warsaw"},
      {"under PGTZ, a role's", true, "alter role zwykly set timezone = 'Asia/Kolkata'", "Asia/Kolkata"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    if (!P.Ustaw.empty()) S.Wykonaj(P.Ustaw);
    B = std::make_unique<THLVBazaDanych>(1, "7.3.117.371");
    std::unique_ptr<TStrefaKlienta> Klient;
    if (P.Klient) Klient = std::make_unique<TStrefaKlienta>("America/New_York");
    try {
      B->PolaczBezOkna("Test", "ADMIN", true);
      EXPECT_NE(P.Strefa, "") << "connected";
      EXPECT_LT(OdstepOdCzasuStrefy(W, B->PobierzCzasSerwera(), P.Strefa), 60);
    } catch (const EMException& E) {
      EXPECT_EQ(P.Strefa, "") << E.ChainText();
      EXPECT_NE(E.ChainText().find("Nie można ustalić strefy czasowej serwera"), std::string::npos) << E.ChainText();
      EXPECT_FALSE(B->GetPolaczenieAktywne());
    }
    B.reset();
  }
  EXPECT_EQ(S.NaGlownej("select count(*) from pg_proc where proname = 'hlv_strefa'"), "0");
}

namespace {

// How far the machine's clock is moved to the 15th of the month given, at
// noon UTC, in the next year: far from any change of summer time.
long long PrzesuniecieZegaraDo(int Miesiac) {
  const std::time_t Teraz = std::time(nullptr);
  std::tm Dzis{};
  gmtime_r(&Teraz, &Dzis);
  std::tm Cel{};
  Cel.tm_year = Dzis.tm_year + 1;
  Cel.tm_mon = Miesiac - 1;
  Cel.tm_mday = 15;
  Cel.tm_hour = 12;
  return static_cast<long long>(timegm(&Cel) - Teraz);
}

// Minutes between a local time the database gives and the server's UTC, as
// a session of the server (psql, no client's zone) reads it.
std::string MinutyOdUTC(ZZapasowa& S, const std::string& Czas) {
  return S.NaGlownej("select round(extract(epoch from " + Czas + " - timezone('UTC', now())) / 60)");
}

}  // namespace

// A server whose zone is named as an abbreviation too (CET, EET, as initdb
// writes under TZ=CET): the program's times read the name as the
// abbreviation, a fixed offset, and were an hour behind the server's own
// sessions all summer, without a word. The program's time, a save's time and
// the export's bound are the local time of the server's sessions, in summer
// and in winter.
TEST_F(ZmianyStruktury73NaSerwerze, AZoneNamedAsAnAbbreviationKeepsItsSummerTime) {
  const std::string Schemat = HLV_SOURCE_DIR "/db/postgresql/schema.sql";
  ZZapasowa S(Schemat);
  if (HasFatalFailure()) return;
  S.WskazBaze(W, false);
  const struct {
    const char* Strefa;
    int Miesiac;
    const char* Minuty;
  } Przypadki[] = {{"CET", 7, "120"}, {"CET", 1, "60"}, {"EET", 7, "180"}, {"EET", 1, "120"}};
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(std::string(P.Strefa) + " in month " + std::to_string(P.Miesiac));
    S.DopiszDoKonfiguracji(std::string("timezone = '") + P.Strefa + "'");
    S.UruchomPonownieGlownyZZegarem(PrzesuniecieZegaraDo(P.Miesiac));
    if (HasFatalFailure()) return;
    S.Wykonaj("drop schema public cascade; create schema public");
    S.WykonajPlik(Schemat);
    ASSERT_EQ(S.NaGlownej("select extract(month from now())"), std::to_string(P.Miesiac));
    ASSERT_EQ(S.NaGlownej("select hlv_strefa()"), P.Strefa);
    // The server's own sessions, and the functions beside them.
    ASSERT_EQ(MinutyOdUTC(S, "localtimestamp"), P.Minuty);
    EXPECT_EQ(MinutyOdUTC(S, "getdate()"), P.Minuty);
    EXPECT_EQ(MinutyOdUTC(S, "hlv_czas_zapisu()"), P.Minuty);
    EXPECT_EQ(MinutyOdUTC(S, "hlv_granica_lokalna(now())"), P.Minuty);
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    Polacz();
    const std::string Program = FormatDateTime("yyyy-mm-dd hh:nn:ss", B->PobierzCzasSerwera());
    EXPECT_EQ(MinutyOdUTC(S, "timestamp '" + Program + "'"), P.Minuty);
    B->Odlacz();
    B.reset();
  }
}

namespace {

// The database, with product 4 and the structure made, as the level before
// the zone file was read: every function
// reads the zone as timezone() does (a name of an abbreviation as that
// fixed offset), and the table of the reading's changes is not there yet.
void NaPoziomieSzostym(ZZapasowa& S) {
  S.Wykonaj("insert into Towar (TowId, Nazwa, Zmiana) values (4, 'Kawa', getdate())");
  // The structure the program adds at its first connection, made first: a
  // change of Towar would wait for the save.
  {
    THLVBazaDanych B(21, "7.3.117.371");
    try {
      B.PolaczBezOkna("Test", "ADMIN", true);
    } catch (const EMException& E) {
      FAIL() << E.ChainText();
    }
    B.Odlacz();
  }
  S.Wykonaj("drop function if exists hlv_granica_transakcji(timestamptz); drop function if exists "
            "hlv_cofniecia_czasu(); drop function if exists hlv_zakoncz_zmiany_czasu(); drop table if exists "
            "hlv_zmiana_czasu; "
            "create or replace function hlv_czas_w_strefie(strefa text, chwila timestamptz) returns timestamp "
            "language sql immutable as 'select timezone(strefa, chwila)'; create or replace function "
            "hlv_poziom_zgodnosci() returns integer language sql immutable as 'select 6'");
}

// A local time of the database as a day count, as the program holds it.
TDateTime CzasZBazy(ZZapasowa& S, const std::string& Czas) {
  return std::stod(S.NaGlownej("select extract(epoch from " + Czas + " - timestamp '1899-12-30') / 86400"));
}

// Waits, on the machine's steady clock, until the query on the primary gives "1".
void CzekajNa(ZZapasowa& S, const std::string& Warunek) {
  const auto Do = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (S.NaGlownej(Warunek) != "1") {
    ASSERT_LT(std::chrono::steady_clock::now(), Do) << Warunek;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string UwagaOZmianieCzasu(const std::string& Minuty) {
  return "UWAGA: czas lokalny znaczników czasu bazy danych jest od tej aktualizacji odczytywany inaczej: przesunięty "
         "o " + Minuty + " min względem dotychczasowego; eksport czyta zmiany zapisane wokół niej tak, że żadna nie "
         "przepada (część zostanie wysłana ponownie)";
}

}  // namespace

// A database an earlier level brought up in such a zone (CET) is brought up
// to the functions that keep its summer time. The bring-up's check of the
// zone held against the one the server's sessions get reads both as the
// stamps do: sessions in a fixed +1 (Etc/GMT-1), which the earlier reading
// of CET matched, are an hour off in summer, and the bring-up says so.
TEST_F(ZmianyStruktury73NaSerwerze, ABringUpMendsTheStampsOfAZoneNamedAsAnAbbreviationAndTellsAFixedOffsetApart) {
  ZZapasowa S(HLV_SOURCE_DIR "/db/postgresql/schema.sql", "timezone = 'CET'");
  if (HasFatalFailure()) return;
  S.WskazBaze(W, false);
  S.UruchomPonownieGlownyZZegarem(PrzesuniecieZegaraDo(7));
  if (HasFatalFailure()) return;
  const std::string Zaktualizowano = "Zaktualizowano funkcje i uprawnienia bazy danych z poziomu " +
                                     std::to_string(PoziomZgodnosciProgramu() - 1) + " do " +
                                     std::to_string(PoziomZgodnosciProgramu());
  const struct {
    const char* Nazwa;
    std::string Ustaw;
    std::vector<std::string> Oczekiwane;
  } Przypadki[] = {
      {"the sessions in CET", "", {Zaktualizowano, UwagaOZmianieCzasu("+60")}},
      {"the sessions in a fixed +1", "alter database hlv set timezone = 'Etc/GMT-1'",
       {Zaktualizowano, UwagaOZmianieCzasu("+60"),
        "UWAGA: znaczniki czasu bazy danych są w strefie czasowej CET, a sesje bazy bez ustawień "
            "klienta dostają strefę Etc/GMT-1; baza zachowuje strefę CET"}},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    // The earlier level's getdate(), which read the zone as timezone() does.
    S.Wykonaj("create or replace function getdate() returns timestamp(3) language sql volatile as 'select "
              "timezone(hlv_strefa(), clock_timestamp())::timestamp(3)'; create or replace function "
              "hlv_poziom_zgodnosci() returns integer language sql immutable as 'select " +
              std::to_string(PoziomZgodnosciProgramu() - 1) + "'");
    ASSERT_EQ(MinutyOdUTC(S, "getdate()"), "60");
    if (!P.Ustaw.empty()) S.Wykonaj(P.Ustaw);
    std::vector<std::string> Program;
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    B->UstawOdbiorceKomunikatow([&](const std::string& Linia) { Program.push_back(Linia); });
    Polacz();
    B->Odlacz();
    B.reset();
    EXPECT_EQ(Program, P.Oczekiwane);
    EXPECT_EQ(S.NaGlownej("select hlv_strefa()"), "CET");
    S.Wykonaj("alter database hlv reset timezone");
    EXPECT_EQ(MinutyOdUTC(S, "getdate()"), "120");
  }
}

// A save open while a copy of this release brings a database up from the
// level that read CET as a fixed +1: in summer the save stamps an hour
// behind the new reading, with the time it took before the bring-up. The
// export's bound, read while it is open and after its commit, leaves its
// rows in the read that follows the commit; the bring-up says the reading
// moved. A zone whose reading stays (Europe/Warsaw) records no change.
TEST_F(ZmianyStruktury73NaSerwerze, ASaveOpenAcrossABringUpThatMovesTheStampsForwardReachesTheNextRead) {
  const std::string Schemat = HLV_SOURCE_DIR "/db/postgresql/schema.sql";
  ZZapasowa S(Schemat);
  if (HasFatalFailure()) return;
  S.WskazBaze(W, false);
  const struct {
    const char* Strefa;
    const char* Uwaga;
  } Przypadki[] = {{"CET", "+60"}, {"Europe/Warsaw", nullptr}};
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Strefa);
    S.DopiszDoKonfiguracji(std::string("timezone = '") + P.Strefa + "'");
    S.UruchomPonownieGlownyZZegarem(PrzesuniecieZegaraDo(7));
    if (HasFatalFailure()) return;
    S.Wykonaj("drop schema public cascade; create schema public");
    S.WykonajPlik(Schemat);
    NaPoziomieSzostym(S);
    // The export's bound stored before the save began, in the old reading.
    const TDateTime Poprzednia = CzasZBazy(S, "getdate()");
    auto Zapis = S.Sesja("zapis_otwarty");
    std::fputs("begin;\nupdate Towar set Nazwa = 'Kawa nowa', Zmiana = getdate() where TowId = 4;\n", Zapis.get());
    std::fflush(Zapis.get());
    CzekajNa(S, "select count(*) from pg_stat_activity where application_name = 'zapis_otwarty' and backend_xid is "
                "not null and state = 'idle in transaction'");
    if (HasFatalFailure()) return;
    std::vector<std::string> Program;
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    B->UstawOdbiorceKomunikatow([&](const std::string& Linia) { Program.push_back(Linia); });
    Polacz();
    const bool Uwaga = std::find(Program.begin(), Program.end(),
                                 UwagaOZmianieCzasu(P.Uwaga ? P.Uwaga : "")) != Program.end();
    EXPECT_EQ(Uwaga, P.Uwaga != nullptr) << ::testing::PrintToString(Program);
    THLVStanGranicy Stan;
    const TDateTime Otwarty = B->PobierzGraniceZmian(Poprzednia, &Stan);
    std::fputs("commit;\n", Zapis.get());
    ASSERT_EQ(pclose(Zapis.release()), 0);
    const TDateTime Granica = B->PobierzGraniceZmian(Otwarty, &Stan);
    const TDateTime Zmiana = CzasZBazy(S, "(select Zmiana from Towar where TowId = 4)");
    EXPECT_GE(Zmiana, Stan.Od) << "the save's stamp lies below where the read after its commit starts";
    EXPECT_LE(Zmiana, Granica);
    B->Odlacz();
    B.reset();
  }
}

// Saves of four writers, each transaction open for a random while, go on
// while a copy of this release brings the database up at a random moment
// (CET in summer: the stamps move an hour forward); from then on its export
// reads the bound and the rows changed since, as a cycle does, starting from
// the bound the previous release stored before the run. Every save reaches a
// read. Each round has a database of
// its own; the run lasts HLV_RACE_SECONDS (10 by default), HLV_RACE_SEED
// repeats its random choices (not the server's timing).
TEST_F(ZmianyStruktury73NaSerwerze, SavesAtRandomMomentsAcrossABringUpAllReachTheExport) {
  const char* Z = std::getenv("HLV_RACE_SEED");
  const unsigned Ziarno = Z && *Z ? static_cast<unsigned>(std::stoul(Z)) : std::random_device()();
  const char* C = std::getenv("HLV_RACE_SECONDS");
  const auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(C && *C ? std::stoul(C) : 10);
  std::cout << "HLV_RACE_SEED=" << Ziarno << std::endl;
  std::mt19937_64 Los(Ziarno);
  auto Liczba = [&](int Od, int Do) { return std::uniform_int_distribution<int>(Od, Do)(Los); };
  auto Sen = [&](int MaksMs) { return "select pg_sleep(" + std::to_string(Liczba(0, MaksMs) / 1000.0) + ");\n"; };
  const std::string Schemat = HLV_SOURCE_DIR "/db/postgresql/schema.sql";
  ZZapasowa S(Schemat);
  if (HasFatalFailure()) return;
  S.WskazBaze(W, false);
  S.DopiszDoKonfiguracji("timezone = 'CET'");
  S.UruchomPonownieGlownyZZegarem(PrzesuniecieZegaraDo(7));
  if (HasFatalFailure()) return;
  // Each statement writes a row of its own: a version a later save of the
  // row would hide is never the one checked.
  constexpr int Pisarze = 4, Transakcje = 4, Wiersze = Transakcje * 2;
  int Runda = 0;
  do {
    SCOPED_TRACE("round " + std::to_string(++Runda));
    S.Wykonaj("drop schema public cascade; create schema public");
    S.WykonajPlik(Schemat);
    NaPoziomieSzostym(S);
    if (HasFatalFailure()) return;
    S.Wykonaj("insert into Towar (TowId, Nazwa) select g, '0' from generate_series(100, " +
              std::to_string(100 + Pisarze * Wiersze - 1) + ") g");
    // The previous release's bound, stored before any save of the run.
    const TDateTime Poprzednia = CzasZBazy(S, "getdate()");
    // Each writer's transactions, written to its session at once: the
    // server runs them in turn, idle between statements for random whiles.
    std::vector<std::unique_ptr<FILE, int (*)(FILE*)>> Sesje;
    for (int P = 0; P < Pisarze; ++P) {
      std::string Skrypt;
      for (int T = 0; T < Transakcje; ++T) {
        Skrypt += "begin;\n";
        for (int I = Liczba(1, 2); I > 0; --I)
          Skrypt += "update Towar set Nazwa = '1', Zmiana = getdate() where TowId = " +
                    std::to_string(100 + P * Wiersze + T * 2 + I - 1) + ";\n" + Sen(1500);
        Skrypt += "commit;\n" + Sen(100);
      }
      Skrypt += "\\q\n";  // its session ends with its work
      Sesje.push_back(S.Sesja("pisarz" + std::to_string(P)));
      std::fputs(Skrypt.c_str(), Sesje.back().get());
      std::fflush(Sesje.back().get());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(Liczba(0, 2500)));
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    Polacz();
    // The export's cycles: the bound, then the rows saved since where the
    // bound read says the read starts.
    std::set<int> Zwrocone;
    THLVStanGranicy Stan;
    TDateTime Granica = Poprzednia;
    auto Cykl = [&] {
      Granica = B->PobierzGraniceZmian(Granica, &Stan);
      char Ms[64];
      std::snprintf(Ms, sizeof Ms, "%.3f", static_cast<double>(Stan.Od) * MSecsPerDay);
      std::istringstream Wiersz(S.NaGlownej("select string_agg(TowId::text, ' ') from Towar where Nazwa = '1' and "
                                            "Zmiana >= timestamp '1899-12-30' + interval '1 millisecond' * " +
                                            std::string(Ms)));
      for (int Id = 0; Wiersz >> Id;) Zwrocone.insert(Id);
    };
    auto Trwaja = [&] {
      return S.NaGlownej("select count(*) from pg_stat_activity where application_name like 'pisarz%'") != "0";
    };
    while (Trwaja()) Cykl();
    for (auto& Sesja : Sesje) ASSERT_EQ(pclose(Sesja.release()), 0);
    Cykl();
    B->Odlacz();
    std::istringstream Zapisane(S.NaGlownej("select string_agg(TowId::text, ' ') from Towar where Nazwa = '1'"));
    for (int Id = 0; Zapisane >> Id;)
      EXPECT_TRUE(Zwrocone.contains(Id)) << "the save of row " << Id << " reached no read (HLV_RACE_SEED=" << Ziarno
                                         << ")";
  } while (std::chrono::steady_clock::now() < Koniec && !HasFailure());
}

// Where the new reading is behind the old (EST the abbreviation of the
// Australia set, +10, against the zone file's -5), a save right after the
// bring-up stamps below the export's bound stored before it: the next read
// starts low enough to take it, and the bring-up says the reading moved
// back.
TEST_F(ZmianyStruktury73NaSerwerze, ASaveAfterABringUpThatMovesTheStampsBackReachesTheNextRead) {
  ZZapasowa S(HLV_SOURCE_DIR "/db/postgresql/schema.sql",
              "timezone = 'EST'\ntimezone_abbreviations = 'Australia'");
  if (HasFatalFailure()) return;
  S.WskazBaze(W, false);
  NaPoziomieSzostym(S);
  ASSERT_EQ(S.NaGlownej("select round(extract(epoch from getdate() - timezone('UTC', now())) / 3600)"), "10");
  const TDateTime Poprzednia = CzasZBazy(S, "getdate()");
  std::vector<std::string> Program;
  B->UstawOdbiorceKomunikatow([&](const std::string& Linia) { Program.push_back(Linia); });
  Polacz();
  EXPECT_NE(std::find(Program.begin(), Program.end(), UwagaOZmianieCzasu("-900")), Program.end())
      << ::testing::PrintToString(Program);
  S.Wykonaj("update Towar set Nazwa = 'Kawa nowa', Zmiana = getdate() where TowId = 4");
  THLVStanGranicy Stan;
  const TDateTime Granica = B->PobierzGraniceZmian(Poprzednia, &Stan);
  const TDateTime Zmiana = CzasZBazy(S, "(select Zmiana from Towar where TowId = 4)");
  EXPECT_GE(Zmiana, Stan.Od) << "the save's stamp lies below where the read after it starts";
  EXPECT_LE(Zmiana, Granica);
  // A caller that keeps no state (the product buffer) starts as low.
  TDateTime BezStanu = Poprzednia;
  B->PobierzGraniceZmian(Poprzednia, nullptr, &BezStanu);
  EXPECT_GE(Zmiana, BezStanu) << "the save's stamp lies below where a stateless read after it starts";
  // A read whose previous bound was taken after the change, in the new
  // reading, starts where that bound was.
  const TDateTime Nastepna = B->PobierzGraniceZmian(Granica, &Stan);
  EXPECT_GE(Nastepna, Granica);
  EXPECT_LT(Granica - Stan.Od, 1.0 / 24) << "a bound taken after the change is lowered no further than its start";
}

namespace {

// A server of the test's own whose zone is set on its command line (as
// container set-ups do) over a configuration file that says another, a
// login that may read the server's configuration but not its command line,
// one with only its log-in, and a program connecting from a client in a
// zone of its own.
struct StrefaZWierszaPolecen : ZmianyStruktury73NaSerwerze {
  const std::string Poprzednie = HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql";
  std::string Opcje = "-c timezone=Europe/Warsaw";
  ZZapasowa S{Poprzednie, "timezone = 'Etc/UTC'", Opcje};
  std::vector<std::string> Program;

  void SetUp() override {
    if (HasFatalFailure()) return;
    S.WskazBaze(W, false);
    S.Wykonaj("create role czytelnik login; grant pg_read_all_settings to czytelnik; grant select on "
              "pg_file_settings to czytelnik; grant execute on function pg_show_all_file_settings() to czytelnik; "
              "grant execute on function pg_stat_file(text, boolean) to czytelnik; create role zwykly login");
  }
  // A database of the previous release on the server started with the
  // options given.
  void BazaNaSerwerze(const std::string& NoweOpcje) {
    if (NoweOpcje != Opcje) S.UruchomPonownieGlowny(Opcje = NoweOpcje);
    S.Wykonaj("alter database hlv reset timezone; drop schema public cascade; create schema public");
    S.WykonajPlik(Poprzednie);
    for (const char* Rola : {"czytelnik", "zwykly"})
      S.Wykonaj(std::string("grant usage on schema public to ") + Rola + "; grant all on all tables in schema public "
                "to " + Rola + "; grant all on all sequences in schema public to " + Rola);
  }
  struct TPrzypadek {
    const char* Nazwa;
    std::string Opcje, Ustaw, Uzytkownik, Strefa, Powod;
  };
  // The first connection to a database of the previous release: the zone
  // fixed, or none and the reason given.
  void Sprawdz(const TPrzypadek& P) {
    SCOPED_TRACE(P.Nazwa);
    if (HasFatalFailure()) return;
    BazaNaSerwerze(P.Opcje);
    if (HasFatalFailure()) return;
    if (!P.Ustaw.empty()) S.Wykonaj(P.Ustaw);
    // The administrator brings the database up; a login that may not works
    // as a program that brings up nothing.
    const std::string Blad = PolaczJako(P.Uzytkownik == "hlv" ? 21 : 1, P.Uzytkownik);
    if (P.Strefa.empty()) {
      EXPECT_NE(Blad.find("Nie można ustalić strefy czasowej"), std::string::npos) << Blad;
      EXPECT_NE(Blad.find(P.Powod), std::string::npos) << Blad;
      // The login's rights are not blamed for what they do not cause.
      if (P.Uzytkownik == "hlv") {
        EXPECT_EQ(Blad.find("niewystarczające uprawnienia"), std::string::npos) << Blad;
      }
      EXPECT_EQ(S.NaGlownej("select count(*) from pg_proc where proname = 'hlv_strefa'"), "0");
    } else {
      ASSERT_EQ(Blad, "");
      EXPECT_LT(OdstepOdCzasuStrefy(W, B->PobierzCzasSerwera(), P.Strefa), 60);
      if (P.Uzytkownik == "hlv") {
        EXPECT_EQ(S.NaGlownej("select hlv_strefa()"), P.Strefa);
        EXPECT_NE(std::find(Program.begin(), Program.end(),
                            "Ustalono strefę czasową znaczników czasu bazy danych: " + P.Strefa),
                  Program.end());
      }
    }
    B.reset();
  }
  // The program of the type given connects as the login given; what it
  // says on failing, empty once connected.
  std::string PolaczJako(int Typ, const std::string& Uzytkownik) {
    W.SetParam("UserId", Uzytkownik);
    Program.clear();
    B = std::make_unique<THLVBazaDanych>(Typ, "7.3.117.371");
    B->UstawOdbiorceKomunikatow([&](const std::string& Linia) { Program.push_back(Linia); });
    TStrefaKlienta Klient("America/New_York");
    try {
      B->PolaczBezOkna("Test", "ADMIN", true);
      return std::string();
    } catch (const EMException& E) {
      EXPECT_FALSE(B->GetPolaczenieAktywne());
      return E.ChainText();
    }
  }
};

}  // namespace

// The first connection used to fix the configuration file's zone, an hour
// off every earlier stamp, without a word. The zone fixed is the command
// line's, however the server was given it (the last one given wins), unless
// the database's setting stands over it.
TEST_F(StrefaZWierszaPolecen, TheZoneSetOnTheServersCommandLineIsFixedHoweverItWasGiven) {
  const TPrzypadek Przypadki[] = {
      {"-c name=value", "-c timezone=Europe/Warsaw", "", "hlv", "Europe/Warsaw", ""},
      {"the database's over the command line", "-c timezone=Europe/Warsaw",
       "alter database hlv set timezone = 'Asia/Kolkata'", "hlv", "Asia/Kolkata", ""},
      {"--name=value last", "-cTimeZone=Asia/Tokyo --TIMEZONE=Europe/Warsaw", "", "hlv", "Europe/Warsaw", ""},
      {"-cname=value last", "--timezone=Asia/Tokyo -c timezone=America/Chicago -cTIMEZONE=Europe/Warsaw", "", "hlv",
       "Europe/Warsaw", ""},
  };
  for (const auto& P : Przypadki) Sprawdz(P);
}

// A login that may read the configuration but not the command line, and
// every login where the server refused the configuration's zone (it kept
// the one it had) or the configuration changed after the server read it,
// used to be refused, the zone being read from the files; the server tells
// the zone it applies. Where a session without the client's zone cannot be
// had, or the client's zone reaches it too (a libpq service's options), the
// zone cannot be learnt: refused, saying why, and no zone is fixed.
TEST_F(StrefaZWierszaPolecen, TheZoneIsLearntFromTheServerOrRefusedSayingWhyItCannotBe) {
  Sprawdz({"a login that cannot read the command line", "-c timezone=Europe/Warsaw", "", "czytelnik",
           "Europe/Warsaw", ""});
  {
    SCOPED_TRACE("a zone in the configuration the server refused");
    S.UruchomPonownieGlowny(Opcje = "-c log_timezone=UTC");
    S.DopiszDoKonfiguracji("timezone = 'Nie/Ma'");
    S.WczytajKonfiguracje();
    ASSERT_EQ(S.NaGlownej("select current_setting('TimeZone')"), "Etc/UTC");
  }
  Sprawdz({"a zone in the configuration the server refused", "-c log_timezone=UTC", "", "hlv", "Etc/UTC", ""});
  Sprawdz({"a configuration changed after the server read it", "-c log_timezone=UTC",
           "alter system set timezone = 'Asia/Tokyo'", "hlv", "Etc/UTC", ""});
  Sprawdz({"the login's second session refused", "-c log_timezone=UTC", "alter role zwykly connection limit 1",
           "zwykly", "", "too many connections for role \"zwykly\""});
  const std::string Uslugi = W.Dir.Path() + "/pg_service.conf";
  std::ofstream(Uslugi) << "[strefa]\noptions=-c timezone=Asia/Tokyo\n";
  TZmiennaSrodowiska Plik("PGSERVICEFILE", Uslugi), Usluga("PGSERVICE", "strefa");
  Sprawdz({"a zone the client brings to every session", "-c log_timezone=UTC", "", "hlv", "",
           "sesja bez strefy klienta (bez PGTZ, PGOPTIONS i ustawień źródła danych) nadal ma strefę Asia/Tokyo od "
           "klienta"});
}

// Under a client's zone the zone used to be read from the configuration
// files whenever none was stamped after the server's last read of them: a
// configuration put back with its old stamp (cp -p, tar x, rsync -a) or a
// file of an include_dir renamed away, neither read again, fixed a zone the
// server does not apply, hours off, without a word; one written a moment
// before the server read it (an edit and a start, ALTER SYSTEM and a reload
// at once) was refused. The zone fixed is the one the server applies.
TEST_F(StrefaZWierszaPolecen, TheZoneFixedIsTheOneTheServerAppliesWhateverItsFilesSayNow) {
  const std::string Dolaczone = S.KatalogGlownego() + "/conf.d";
  const struct {
    const char* Nazwa;
    std::function<void()> Przygotuj;
    std::string Strefa;
  } Przypadki[] = {
      {"a configuration put back with its old stamp, not read again",
       [&] {
         S.DopiszDoKonfiguracji("timezone = 'Europe/Warsaw'");
         S.UruchomPonownieGlowny(Opcje = "-c log_timezone=UTC");
         S.DopiszDoKonfiguracji("timezone = 'Asia/Tokyo'");
       },
       "Europe/Warsaw"},
      {"a file of an include_dir renamed away, not read again",
       [&] {
         std::filesystem::create_directory(Dolaczone);
         std::ofstream(Dolaczone + "/strefa.conf") << "timezone = 'America/Chicago'\n";
         S.DopiszDoKonfiguracji("include_dir = 'conf.d'");
         S.UruchomPonownieGlowny(Opcje);
         std::filesystem::rename(Dolaczone + "/strefa.conf", Dolaczone + "/strefa.conf.stary");
       },
       "America/Chicago"},
      {"a configuration written just before the server started",
       [&] { S.UruchomPonownieGlowny(Opcje, "timezone = 'Asia/Kolkata'"); }, "Asia/Kolkata"},
      {"ALTER SYSTEM and a reload at once",
       [&] {
         S.Wykonaj("alter system set timezone = 'Australia/Sydney'");
         S.WczytajKonfiguracje();
       },
       "Australia/Sydney"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    P.Przygotuj();
    if (HasFatalFailure()) return;
    ASSERT_EQ(S.NaGlownej("select current_setting('TimeZone')"), P.Strefa);
    Sprawdz({P.Nazwa, Opcje, "", "hlv", P.Strefa, ""});
  }
}

// A client may bring a zone through PGTZ, PGOPTIONS and its data source's
// statements and libpq options at once. The zone fixed, and the one a login
// with only its log-in works in, is still the server's, and the client's
// environment is as it was.
TEST_F(StrefaZWierszaPolecen, EveryZoneAClientBringsLeavesTheServersZone) {
  S.WskazBaze(W, false,
              {"ConnSettings = SET client_encoding TO 'WIN1250'; SET standard_conforming_strings TO off; SET "
               "escape_string_warning TO off; SET timezone TO 'Asia/Kolkata'",
               "pqopt = options='-c timezone=America/Chicago'"});
  TZmiennaSrodowiska OpcjeKlienta("PGOPTIONS", "-c timezone=Asia/Tokyo");
  for (const char* Uzytkownik : {"hlv", "zwykly"}) {
    Sprawdz({Uzytkownik, "-c timezone=Europe/Warsaw", "", Uzytkownik, "Europe/Warsaw", ""});
    EXPECT_STREQ(std::getenv("PGOPTIONS"), "-c timezone=Asia/Tokyo");
  }
}

// A database the last build brought up, holding a zone, meets this build's
// level: it keeps the zone held, and the bring-up says where the server
// applies another (the last build fixed the file's under the command line's,
// or the zone of a file put back with its old stamp) or where that cannot be
// told.
TEST_F(StrefaZWierszaPolecen, ADatabaseHoldingAZoneKeepsItAndIsToldWhereTheServerAppliesAnotherOrThatCannotBeTold) {
  if (HasFatalFailure()) return;
  const std::string Uslugi = W.Dir.Path() + "/pg_service.conf";
  std::ofstream(Uslugi) << "[strefa]\noptions=-c timezone=Asia/Tokyo\n";
  const struct {
    const char* Nazwa;
    std::string Opcje, Ustaw, Trzymana, Uwaga, Usluga;
  } Przypadki[] = {
      {"the file's zone fixed where the command line sets another", "-c timezone=Europe/Warsaw", "", "Etc/UTC",
       "UWAGA: znaczniki czasu bazy danych są w strefie czasowej Etc/UTC, a sesje bazy bez ustawień klienta dostają "
       "strefę Europe/Warsaw; baza zachowuje strefę Etc/UTC", ""},
      {"the configuration changed after the server read it", "-c log_timezone=UTC",
       "alter system set timezone = 'Asia/Tokyo'", "Europe/Warsaw",
       "UWAGA: znaczniki czasu bazy danych są w strefie czasowej Europe/Warsaw, a sesje bazy bez ustawień klienta "
       "dostają strefę Etc/UTC; baza zachowuje strefę Europe/Warsaw", ""},
      {"a zone the client brings to every session", "-c log_timezone=UTC", "alter system reset timezone",
       "Europe/Warsaw",
       "UWAGA: nie można sprawdzić strefy czasowej znaczników czasu bazy danych Europe/Warsaw: strefę sesji ustawił "
       "klient (np. zmienną PGTZ), a strefy stosowanej przez serwer nie można poznać: sesja bez strefy klienta (bez "
       "PGTZ, PGOPTIONS i ustawień źródła danych) nadal ma strefę Asia/Tokyo od klienta", "strefa"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    BazaNaSerwerze(P.Opcje);
    if (HasFatalFailure()) return;
    if (!P.Ustaw.empty()) S.Wykonaj(P.Ustaw);
    S.Wykonaj("create function hlv_strefa() returns text language sql immutable as 'select ''" + P.Trzymana +
              "''::text'; create function hlv_poziom_zgodnosci() returns integer language sql immutable as 'select " +
              std::to_string(PoziomZgodnosciProgramu() - 1) + "'");
    std::unique_ptr<TZmiennaSrodowiska> Plik, Usluga;
    if (!P.Usluga.empty()) {
      Plik = std::make_unique<TZmiennaSrodowiska>("PGSERVICEFILE", Uslugi);
      Usluga = std::make_unique<TZmiennaSrodowiska>("PGSERVICE", P.Usluga);
    }
    ASSERT_EQ(PolaczJako(21, "hlv"), "");
    B.reset();
    EXPECT_EQ(S.NaGlownej("select hlv_strefa()"), P.Trzymana);
    EXPECT_NE(std::find(Program.begin(), Program.end(), P.Uwaga), Program.end()) << testing::PrintToString(Program);
  }
  // The last build fixed the zone of a configuration put back with its old
  // stamp: a later start says the server applies another.
  S.DopiszDoKonfiguracji("timezone = 'Europe/Warsaw'");
  S.UruchomPonownieGlowny(Opcje);
  S.DopiszDoKonfiguracji("timezone = 'Asia/Tokyo'");
  S.Wykonaj("create or replace function hlv_strefa() returns text language sql immutable as 'select "
            "''Asia/Tokyo''::text'; create or replace function hlv_poziom_zgodnosci() returns integer language sql "
            "immutable as 'select " + std::to_string(PoziomZgodnosciProgramu() - 1) + "'");
  ASSERT_EQ(PolaczJako(21, "hlv"), "");
  B.reset();
  EXPECT_EQ(S.NaGlownej("select hlv_strefa()"), "Asia/Tokyo");
  EXPECT_NE(std::find(Program.begin(), Program.end(),
                      "UWAGA: znaczniki czasu bazy danych są w strefie czasowej Asia/Tokyo, a sesje bazy bez ustawień "
                      "klienta dostają strefę Europe/Warsaw; baza zachowuje strefę Asia/Tokyo"),
            Program.end())
      << testing::PrintToString(Program);
}

// Programs that bring up nothing (exclusion set B) connect to a database of
// the previous release as it is. Every time they read for a save used to
// fail there, the function missing. They save: the time is the server's
// local time whatever zone the client brings, and the transaction takes its
// id with it, as on a database brought up.
TEST_F(ZmianyStruktury73NaSerwerze, AProgramThatBringsUpNothingSavesOnAPreviousReleasesDatabaseInTheServersTime) {
  BazaPoprzedniegoWydania(W);
  if (HasFatalFailure()) return;
  const std::string Serwera = StrefaSerwera(W);
  for (const int Typ : {1, 2, 8}) {
    SCOPED_TRACE(Typ);
    B = std::make_unique<THLVBazaDanych>(Typ, "7.3.117.371");
    {
      TStrefaKlienta Klient(StrefaObca(W));
      Polacz();
    }
    EXPECT_EQ(PoziomZgodnosciBazy(B.get()), 0);
    EXPECT_LT(OdstepOdCzasuStrefy(W, B->PobierzCzasSerwera(), Serwera), 60);
    {
      THLVTransakcja Tr(B.get());
      const TDateTime Czas = B->PobierzCzasSerwera();
      EXPECT_LT(OdstepOdCzasuStrefy(W, Czas, Serwera), 60);
      EXPECT_EQ(W.Scalar("select count(*) from pg_stat_activity where pid = " + B->GetPidSesji() +
                         " and backend_xid is not null"),
                "1");
      B->ExecSQL("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('Test', 'Typ" + std::to_string(Typ) +
                 "', " + TxTools(FormatDateTime("yyyy-mm-dd hh:nn:ss", Czas)).ToDBField() + ")");
      Tr.Zatwierdz();
    }
    B->Odlacz();
  }
  EXPECT_EQ(W.Scalar("select count(*) from Konfig where ParGrupa = 'Test'"), "3");
  EXPECT_EQ(W.Scalar("select count(*) from pg_proc where proname = 'hlv_strefa'"), "0");
}

// A standby takes no write: one of a database whose structure changes are
// not all made (not even the record table of a 7.2 database) used to refuse
// the connection with the server's "cannot execute CREATE TABLE in a
// read-only transaction". It says that a standby cannot take them.
TEST_F(ZmianyStruktury73NaSerwerze, AStandbyOfADatabaseWithChangesToMakeRefusesTheConnectionSayingWhy) {
  for (const bool Promowana : {false, true}) {
    SCOPED_TRACE(Promowana ? "a change missing" : "level 7.2");
    ZZapasowa S(HLV_SOURCE_DIR "/tests/fixtures/backoffice/db/schema-poprzednie.sql");
    if (HasFatalFailure()) return;
    if (Promowana) {
      S.WskazBaze(W, false);
      B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
      Polacz();
      B->Odlacz();
      S.Wykonaj("delete from Struktura_7_3 where ModId = 1190");
    }
    S.UruchomZapasowa();
    if (HasFatalFailure()) return;
    S.WskazBaze(W, true);
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    try {
      B->PolaczBezOkna("Test", "ADMIN", true);
      ADD_FAILURE() << "connected";
    } catch (const EHLVDBError& E) {
      EXPECT_EQ(E.Code, 1050);
      EXPECT_NE(E.ChainText().find("Serwer zapasowy (tylko do odczytu) nie może przyjąć zmian struktury bazy danych"),
                std::string::npos)
          << E.ChainText();
      // Not the user's rights.
      EXPECT_EQ(E.ChainText().find("niewystarczające uprawnienia"), std::string::npos) << E.ChainText();
    } catch (const std::exception& E) {
      ADD_FAILURE() << E.what();
    }
    EXPECT_FALSE(B->GetPolaczenieAktywne());
  }
}

// A structure change waiting for its table (here Towar, behind a save held
// open) used to hold every later reader of the table behind it for as long
// as the save lasted; change 1179, run in a transaction of its own, still
// did (Wzorzec). Each waits a moment at a time, the program's log saying
// so: a reader behind it gets through while the save is still open, and the
// change is made once the save ends. A save that does not end refuses the
// connection with the reason once the tries are spent.
TEST_F(ZmianyStruktury73NaSerwerze, AStructureChangeWaitsForItsTableAMomentAtATimeAndReadersGetThrough) {
  const struct {
    const char* Tabela;
    int ModId;
    const char* Kolumna;
    const char* Zapis;
  } Przypadki[] = {
      {"Towar", 1150, "ZmianaIstotna", "insert into Towar (Nazwa) values ('Kawa')"},
      {"Wzorzec", 1179, "Param1", "insert into Wzorzec (Nazwa, TypWzorca) values ('Kawa x 1', 0)"},
  };
  Polacz();
  B->Odlacz();
  const std::string Oczekiwany = Kolumna("Towar", "ZmianaIstotna") + " " + Kolumna("Wzorzec", "Param1");
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Tabela);
    const std::string Tabela = P.Tabela;
    auto ZmianaDoZrobienia = [&] {
      W.Sql->Exec("alter table " + Tabela + " drop column " + P.Kolumna + "; delete from Struktura_7_3 where ModId = " +
                  std::to_string(P.ModId));
    };
    ZmianaDoZrobienia();
    std::atomic<bool> Zwolniony{false};
    std::atomic<int> Przerwy{0};
    SetSleepFunction([&](uint32_t Ms) {
      if (Ms < 2000) return;
      ++Przerwy;
      // The change waits out its pause until the test has seen the reader.
      for (int I = 0; I < 3000 && !Zwolniony; ++I) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    auto Sprzatanie = ScopeExit([] { SetSleepFunction(nullptr); });
    const auto Czekaj = [](const std::function<bool()>& Warunek) {
      for (int I = 0; I < 3000; ++I) {
        if (Warunek()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return Warunek();
    };
    {
      hlvtest::OpenTransaction Zapis(W.Db.ConnectString(), P.Zapis);
      B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
      std::string Blad;
      std::thread Start([&] {
        try {
          B->PolaczBezOkna("Test", "ADMIN", true);
        } catch (const std::exception& E) {
          Blad = E.what();
        }
      });
      auto Dolacz = ScopeExit([&] {
        Zapis.Commit();
        Zwolniony = true;
        Start.join();
      });
      ASSERT_TRUE(Czekaj([&] {
        return W.Scalar("select count(*) from pg_locks where relation = '" + Tabela + "'::regclass and not granted and " +
                        hlvtest::InOwnDatabase) != "0";
      }));
      std::atomic<bool> Przeczytal{false};
      std::thread Czytelnik([&] {
        hlvtest::OdbcConnection C(W.Db.ConnectString());
        C.Scalar("select count(*) from " + Tabela);
        Przeczytal = true;
      });
      const bool Doczekal = Czekaj([&] { return Przeczytal.load(); });
      Zapis.Commit();
      Zwolniony = true;
      Czytelnik.join();
      EXPECT_TRUE(Doczekal) << "the reader waited behind the change";
      Dolacz.Dismiss();
      Start.join();
      EXPECT_EQ(Blad, "");
    }
    EXPECT_GE(Przerwy.load(), 1);
    EXPECT_TRUE(B->GetPolaczenieAktywne());
    EXPECT_NE(W.ReadLog().find("Zmiana struktury bazy danych czeka na tabelę zajętą przez zapis innej sesji (próba 1 "
                               "z 5)"),
              std::string::npos)
        << W.ReadLog();
    B->Odlacz();
    EXPECT_EQ(Kolumna("Towar", "ZmianaIstotna") + " " + Kolumna("Wzorzec", "Param1"), Oczekiwany);
    // A change that would wait for ever is not tried against a save that
    // does not end.
    if (HasFailure()) return;

    ZmianaDoZrobienia();
    Przerwy = 0;
    hlvtest::OpenTransaction Zapis(W.Db.ConnectString(), P.Zapis);
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    try {
      B->PolaczBezOkna("Test", "ADMIN", true);
      ADD_FAILURE() << "connected";
    } catch (const EHLVDBError& E) {
      EXPECT_EQ(E.Code, 1050);
      // The reason once, with the server's words, and not the user's rights.
      const std::string Tekst = E.ChainText(), Powod = "jest zajęta przez zapis innej sesji";
      EXPECT_NE(Tekst.find(Powod), std::string::npos) << Tekst;
      EXPECT_EQ(Tekst.find(Powod, Tekst.find(Powod) + 1), std::string::npos) << Tekst;
      EXPECT_NE(Tekst.find("55P03"), std::string::npos) << Tekst;
      EXPECT_EQ(Tekst.find("niewystarczające uprawnienia"), std::string::npos) << Tekst;
    }
    EXPECT_EQ(Przerwy.load(), 4);
    EXPECT_FALSE(B->GetPolaczenieAktywne());
    EXPECT_EQ(W.Scalar("select count(*) from Struktura_7_3 where ModId = " + std::to_string(P.ModId)), "0");
    Zapis.Commit();
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    Polacz();
    B->Odlacz();
    std::ofstream(W.LogPath(), std::ios::trunc);
  }
}

// Two copies connecting at one moment to a database that needs changes: the
// one that came second used to run the changes alongside the first and fail
// on what the first made, its message blaming the user's rights. It waits
// while another copy holds the changes' lock, runs no change that copy made,
// and when the wait grows too long says that another copy upgrades. The wait
// runs behind the progress window, which says what it waits for, and the
// window thread stays alive meanwhile (it used to sleep there for minutes).
TEST_F(ZmianyStruktury73NaSerwerze, ACopyConnectingWhileAnotherUpgradesWaitsForItAndSaysSo) {
  Polacz();
  B->Odlacz();
  // The other copy, on the check connection, is in the middle of 1188.
  W.Sql->Exec("delete from Struktura_7_3 where ModId = 1188");
  W.Sql->Exec("select pg_advisory_lock(1215591473)");
  const std::thread::id Okienny = std::this_thread::get_id();
  std::atomic<int> Drzemki{0};
  std::function<void()> PodczasDrzemki;
  SetSleepFunction([&](uint32_t Ms) {
    // The progress window's own short pause before it shows.
    if (Ms != 1000) return;
    EXPECT_NE(std::this_thread::get_id(), Okienny);
    ++Drzemki;
    if (PodczasDrzemki) PodczasDrzemki();
  });
  // The clock runs on as the test says: the progress window opens in full
  // once a wait has lasted a few seconds.
  std::atomic<int> Przesuniecie{0};
  const TDateTime Poczatek = Now();
  const auto T0 = std::chrono::steady_clock::now();
  SetNowFunction([&] {
    const double Uplynelo = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    return TDateTime(double(Poczatek) + (Uplynelo + Przesuniecie) / 86400.0);
  });
  auto Zegar = ScopeExit([] {
    SetSleepFunction(nullptr);
    SetNowFunction(nullptr);
  });

  // It never finishes: the connection fails, saying why.
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  try {
    B->PolaczBezOkna("Test", "ADMIN", true);
    ADD_FAILURE() << "connected";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1053);
    EXPECT_NE(E.ChainText().find("inna kopia programu"), std::string::npos) << E.ChainText();
    EXPECT_EQ(E.ChainText().find("uprawnienia"), std::string::npos) << E.ChainText();
  }
  EXPECT_EQ(Drzemki, 119);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(W.Count("select count(*) from Struktura_7_3 where ModId = 1188"), 0);

  // It finishes while this one waits: this one connects and runs no change.
  // Meanwhile the window thread's timer finds the progress window open with
  // its text, and the wait goes on until it has.
  Drzemki = 0;
  auto Oko = std::make_unique<hlvtest::ObserwatorPostepu>("h73/czekanie_na_inna_kopie.png");
  PodczasDrzemki = [&] {
    if (Drzemki == 2) {
      Przesuniecie = 10;
      for (int I = 0; I < 2000 && !Oko->Widziany(); ++I) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (Drzemki < 3) return;
    W.Sql->Exec("insert into Struktura_7_3 (ModId, TypAplikacji, Wersja, Kiedy) values (1188, 21, 'inna', now())");
    W.Sql->Exec("select pg_advisory_unlock(1215591473)");
    PodczasDrzemki = nullptr;
  };
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  EXPECT_TRUE(Oko->Widziany());
  EXPECT_EQ(Oko->Tekst(), "Inna kopia programu aktualizuje strukturę bazy danych.");
  EXPECT_GE(Oko->Kontrast(), 4.5);
  Oko.reset();
  EXPECT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Drzemki, 3);
  EXPECT_EQ(W.Scalar("select Wersja from Struktura_7_3 where ModId = 1188"), "inna");
  EXPECT_EQ(Zapisane(), WszystkieZmiany);
}

// The record table of the changes is made under their lock too. Another copy
// holds the lock and has made the table in a transaction not yet committed:
// this copy used to create it beside and fail on the other's (a duplicate
// key, once that committed). It waits for the lock, finds the table made,
// and connects: unattended, and through the log-in, whose check runs behind
// the progress window.
TEST(ZmianyStruktury73Kopie, ACopyThatFindsTheRecordTableMadeByAnotherWhileItWaitedConnects) {
  for (const bool PrzezLogowanie : {false, true}) {
    SCOPED_TRACE(PrzezLogowanie ? "log-in" : "unattended");
    DbWorld W;
    auto B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    const std::string Admin = W.Scalar("select trim(Identyfikator) from Uzytkownik where upper(Identyfikator) = 'ADMIN'");
    W.Sql->Exec("update Uzytkownik set Haslo = '" + B->KodujHasloUzytkownika(Admin, "tajne") +
                "' where trim(Identyfikator) = '" + Admin + "'");
    hlvtest::OpenTransaction Inna(W.Db.ConnectString(),
                                  std::string("select pg_advisory_xact_lock(") + KluczBlokadyZmianStruktury + "); " +
                                      DostosujZmianeDoPostgreSQL(TekstTworzeniaStruktury_7_3()));
    // The other copy commits once this one waits: polling the lock, or (as
    // it used to) blocked behind the other's uncommitted table.
    std::mutex Straz;
    bool Zatwierdzona = false;
    auto Zatwierdz = [&] {
      std::lock_guard<std::mutex> L(Straz);
      if (!Zatwierdzona) Inna.Commit();
      Zatwierdzona = true;
    };
    SetSleepFunction([&](uint32_t Ms) {
      if (Ms == 1000) Zatwierdz();
    });
    auto Zegar = ScopeExit([] { SetSleepFunction(nullptr); });
    std::atomic<bool> Koniec{false};
    std::thread Obserwator([&] {
      hlvtest::OdbcConnection O(W.Db.ConnectString());
      while (!Koniec) {
        if (O.Scalar("select count(*) from pg_stat_activity where datname = current_database() and "
                     "wait_event_type = 'Lock'") != "0") {
          Zatwierdz();
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    auto Stop = ScopeExit([&] {
      Koniec = true;
      Obserwator.join();
    });
    std::vector<int> Bledy;
    hlvtest::CollectShownErrors(&Bledy);
    auto Zbieranie = ScopeExit([] { hlvtest::StopCollectingShownErrors(); });
    try {
      if (PrzezLogowanie)
        B->Polacz("Test", 1, "ADMIN", "tajne", true);
      else
        B->PolaczBezOkna("Test", "ADMIN", true);
    } catch (const EMException& E) {
      ADD_FAILURE() << E.ChainText();
    }
    EXPECT_TRUE(Bledy.empty());
    EXPECT_TRUE(B->GetPolaczenieAktywne());
    EXPECT_TRUE(Zatwierdzona);
    EXPECT_EQ(W.Count("select count(*) from pg_class where relname = 'struktura_7_3'"), 1);
    EXPECT_EQ(W.Scalar("select coalesce(string_agg(ModId::text, ',' order by ModId), '') from Struktura_7_3"),
              WszystkieZmiany);
    B.reset();
  }
}

// Two copies, each a process of its own, started at one moment on a fresh
// database without the record table, again and again: both connect every
// time, and the table is made once (one in a few starts used to fail with a
// duplicate key).
TEST(ZmianyStruktury73Kopie, TwoCopiesStartedTogetherOnAFreshDatabaseBothConnect) {
  constexpr int Rundy = 12;
  for (int Runda = 1; Runda <= Rundy; ++Runda) {
    SCOPED_TRACE("round " + std::to_string(Runda));
    DbWorld W;
    ASSERT_EQ(W.Count("select count(*) from pg_class where relname = 'struktura_7_3'"), 0);
    const std::string Start = W.Dir.Path() + "/start";
    struct Kopia {
      std::string Gotowa, Wyjscie;
      int Status = -1;
    } Kopie[2];
    std::vector<std::thread> Watki;
    for (int I = 0; I < 2; ++I) {
      Kopia& K = Kopie[I];
      K.Gotowa = W.Dir.Path() + "/gotowa" + std::to_string(I);
      K.Wyjscie = W.Dir.Path() + "/wyjscie" + std::to_string(I);
      Watki.emplace_back([&K, &Start] {
        const std::string Polecenie = "QT_QPA_PLATFORM=offscreen timeout 120 '" HLV_KOPIA_POLACZENIA "' '" + K.Gotowa +
                                      "' '" + Start + "' >'" + K.Wyjscie + "' 2>&1";
        const int Surowy = std::system(Polecenie.c_str());
        K.Status = WIFEXITED(Surowy) ? WEXITSTATUS(Surowy) : -1;
      });
    }
    // Released together once both are ready to connect.
    for (int I = 0; I < 6000 && !(FileExists(Kopie[0].Gotowa) && FileExists(Kopie[1].Gotowa)); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ofstream(Start) << "start\n";
    for (std::thread& T : Watki) T.join();
    for (const Kopia& K : Kopie) {
      std::ifstream F(K.Wyjscie);
      const std::string Wyjscie((std::istreambuf_iterator<char>(F)), {});
      EXPECT_EQ(K.Status, 0) << Wyjscie;
    }
    EXPECT_EQ(W.Count("select count(*) from pg_class where relname = 'struktura_7_3'"), 1);
    EXPECT_EQ(W.Scalar("select coalesce(string_agg(ModId::text, ',' order by ModId), '') from Struktura_7_3"),
              WszystkieZmiany);
    if (HasFailure()) break;
  }
}

namespace {

unsigned LiczbaZeSrodowiska(const char* Nazwa, unsigned Domyslna) {
  const char* V = std::getenv(Nazwa);
  return V && *V ? static_cast<unsigned>(std::stoul(V)) : Domyslna;
}

// A copy of the program as a process of its own (see the copies' program),
// its output in a file.
struct TKopia {
  std::string Gotowa, Wyjscie;
  pid_t Pid = -1;
  int Status = 0;

  TKopia(const std::string& Folder, int Nr, const std::string& Start)
      : Gotowa(Folder + "/gotowa" + std::to_string(Nr)), Wyjscie(Folder + "/wyjscie" + std::to_string(Nr)) {
    posix_spawn_file_actions_t Akcje;
    posix_spawn_file_actions_init(&Akcje);
    posix_spawn_file_actions_addopen(&Akcje, 1, Wyjscie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&Akcje, 1, 2);
    std::vector<std::string> Arg = {HLV_KOPIA_POLACZENIA, Gotowa, Start};
    std::vector<char*> Argv;
    for (auto& A : Arg) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    std::vector<std::string> Srodowisko = {"QT_QPA_PLATFORM=offscreen"};
    for (char** E = environ; *E; ++E)
      if (std::string(*E).rfind("QT_QPA_PLATFORM=", 0) != 0) Srodowisko.push_back(*E);
    std::vector<char*> Env;
    for (auto& E : Srodowisko) Env.push_back(E.data());
    Env.push_back(nullptr);
    const int Blad = posix_spawn(&Pid, HLV_KOPIA_POLACZENIA, &Akcje, nullptr, Argv.data(), Env.data());
    posix_spawn_file_actions_destroy(&Akcje);
    if (Blad != 0) Pid = -1;
  }
  ~TKopia() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
  }
  void Zabij() {
    kill(Pid, SIGKILL);
    Czekaj();
  }
  void Czekaj() {
    waitpid(Pid, &Status, 0);
    Pid = -1;
  }
  bool Skonczona() {
    if (Pid > 0 && waitpid(Pid, &Status, WNOHANG) == Pid) Pid = -1;
    return Pid <= 0;
  }
  bool Zabita() const { return WIFSIGNALED(Status); }
  std::string Tekst() const {
    std::ifstream F(Wyjscie);
    return std::string((std::istreambuf_iterator<char>(F)), {});
  }
};

}  // namespace

// Copies of the program bring up a database of the previous release, one or
// two at once, and one of them (or both) is killed at a random moment of it.
// A foreign key or an index used to stay missing for good when the kill fell
// between a table and its keys. The next start finishes the bring-up, and
// the structure is that of a bring-up never interrupted. The kills take
// HLV_RACE_SECONDS (20 by default); HLV_RACE_SEED repeats a run's choices
// (not the server's timing).
TEST(ZmianyStruktury73Kopie, ABringUpKilledAtRandomMomentsEndsWithTheStructureOfOneNeverInterrupted) {
  const unsigned Ziarno = std::getenv("HLV_RACE_SEED") && *std::getenv("HLV_RACE_SEED")
                              ? LiczbaZeSrodowiska("HLV_RACE_SEED", 0)
                              : std::random_device()();
  const unsigned Sekundy = LiczbaZeSrodowiska("HLV_RACE_SECONDS", 20);
  std::cout << "HLV_RACE_SEED=" << Ziarno << " HLV_RACE_SECONDS=" << Sekundy << std::endl;
  std::mt19937 Los(Ziarno);
  using Zegar = std::chrono::steady_clock;
  int Zabite = 0;  // copies killed before they ended

  // Starts the copies on a database of the previous release; kills the one
  // chosen after the delay given (none with a negative delay), the others
  // ending on their own. How long the bring-up lasted.
  auto Uruchom = [&](DbWorld& W, int Ile, int Zabijana, int OpoznienieMs) {
    const std::string Start = W.Dir.Path() + "/start";
    std::vector<std::unique_ptr<TKopia>> Kopie;
    for (int I = 0; I < Ile; ++I) Kopie.push_back(std::make_unique<TKopia>(W.Dir.Path(), I, Start));
    for (const auto& K : Kopie) {
      EXPECT_GT(K->Pid, 0);
      for (int I = 0; I < 6000 && !FileExists(K->Gotowa); ++I) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ofstream(Start) << "start\n";
    // The moment counts from the structure changes' lock first taken: the
    // bring-up's changes, not the process's start.
    const std::string Blokada = std::string("select count(*) from pg_locks where locktype = 'advisory' and objid = ") +
                                KluczBlokadyZmianStruktury + " and granted and " + hlvtest::InOwnDatabase;
    for (int I = 0; I < 10000 && W.Count(Blokada) == 0; ++I) {
      bool Wszystkie = true;
      for (const auto& K : Kopie) Wszystkie = K->Skonczona() && Wszystkie;
      if (Wszystkie) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto Poczatek = Zegar::now();
    if (OpoznienieMs >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(OpoznienieMs));
      for (int I = 0; I < Ile; ++I)
        if ((Zabijana < 0 || Zabijana == I) && !Kopie[I]->Skonczona()) Kopie[I]->Zabij();
    }
    for (const auto& K : Kopie)
      if (K->Pid > 0) K->Czekaj();
    const auto Trwalo = Zegar::now() - Poczatek;
    for (const auto& K : Kopie) {
      Zabite += K->Zabita();
      if (!K->Zabita()) {
        EXPECT_TRUE(WIFEXITED(K->Status) && WEXITSTATUS(K->Status) == 0) << K->Tekst();
      }
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(Trwalo).count();
  };

  std::vector<std::string> Wzorzec;
  long long Trwanie = 0;
  {
    DbWorld W;
    BazaPoprzedniegoWydania(W);
    if (HasFatalFailure()) return;
    Trwanie = Uruchom(W, 1, -1, -1);
    Wzorzec = Schemat(W);
  }
  ASSERT_FALSE(HasFailure());
  const auto Koniec = Zegar::now() + std::chrono::seconds(Sekundy);
  int Runda = 1;
  for (; Zegar::now() < Koniec || Runda <= 3; ++Runda) {
    const int Ile = std::uniform_int_distribution<int>(1, 2)(Los);
    const int Zabijana = std::uniform_int_distribution<int>(Ile == 1 ? 0 : -1, Ile - 1)(Los);
    const int Opoznienie = std::uniform_int_distribution<int>(0, static_cast<int>(Trwanie))(Los);
    const std::string Opis = "round " + std::to_string(Runda) + ": " + std::to_string(Ile) + " cop" +
                             (Ile == 1 ? "y" : "ies") + ", " + (Zabijana < 0 ? "all" : "copy " + std::to_string(Zabijana)) +
                             " killed after " + std::to_string(Opoznienie) + " ms of " + std::to_string(Trwanie) +
                             " (HLV_RACE_SEED=" + std::to_string(Ziarno) + ")";
    SCOPED_TRACE(Opis);
    DbWorld W;
    BazaPoprzedniegoWydania(W);
    if (HasFatalFailure()) return;
    Uruchom(W, Ile, Zabijana, Opoznienie);
    // The next start, never interrupted.
    Uruchom(W, 1, -1, -1);
    EXPECT_EQ(RoznicaSchematow(Wzorzec, Schemat(W)), "");
    if (HasFailure()) break;
  }
  std::cout << Runda - 1 << " rounds, " << Zabite << " copies killed before they ended" << std::endl;
}

TEST_F(ZmianyStruktury73NaSerwerze, FailingChangeIsNotRecordedLeavesNoHalfTableAndCompletesOnRerun) {
  // An index of that name elsewhere makes the last statement of 1163's first
  // step fail after the table and its keys were made.
  W.Sql->Exec("create index idx_DokKursWal on Towar (Nazwa)");
  try {
    B->PolaczBezOkna("Test", "ADMIN", true);
    FAIL() << "connected";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1050);
    ASSERT_NE(E.InnerException(), nullptr);
    EXPECT_NE(E.ChainText().find("idx_dokkurswal"), std::string::npos) << E.ChainText();
  }
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(Zapisane(), "1150,1151,1152,1153,1160,1161,1162");
  // The half-made table went again, so the next run builds it whole.
  EXPECT_EQ(W.Count("select count(*) from pg_class where relname = 'dokkurs'"), 0);
  W.Sql->Exec("drop index idx_DokKursWal");
  Polacz();
  EXPECT_EQ(Zapisane(), WszystkieZmiany);
  EXPECT_TRUE(JestIndeks("idx_DokKursWal"));
  EXPECT_TRUE(JestKlucz("FK_DOKKURS_WAL"));
}

// Changes an earlier build (or a kill between their statements) left half
// made: tables without some of their keys or indexes, columns without their
// index, among them what kills of that build's bring-ups left missing. Every
// build records one version text, so the build that left them and the one
// that finishes them cannot be told apart by it: their ModIds recorded by it
// (1191, the pass that trusted that text, too), or not recorded yet. They are
// finished, and the structure is that of a database never interrupted.
TEST_F(ZmianyStruktury73NaSerwerze, AStepAnEarlierBuildOrAKillLeftHalfMadeIsFinished) {
  Polacz();
  B->Odlacz();
  const std::vector<std::string> Wzorzec = Schemat(W);
  ASSERT_EQ(W.Count("select count(*) from Struktura_7_3 where Wersja is distinct from '7.3.117.371'"), 0);
  W.Sql->Exec("insert into Waluta (Symbol, Kurs) values ('EUR', 4.25)");
  const char* const Klucze[][2] = {
      {"RegulaTowar", "FK_REGULATO_REFERENCE_TOWAR"}, {"SklepRegulaPozDok", "Ref_SkRegPozPoz"},
      {"SklepDzienRozlParam", "Ref_SkDzienRozlPar"},  {"RegulaDok", "Ref_RegDokReg"},
      {"KursWaluty", "FK_KURSWAL_REFERENCE_WAL"},     {"SklepStanPrtMag", "Ref_SkStanPrtDzien"},
      {"SklepStanPrtMag", "Ref_SkStanPrtMag"},        {"SklepPrtMag", "Ref_SkPrtMagMagazyn"},
      {"SklepTekstPoz", "Ref_SklepTekstPoz"},         {"SklepRegulaDok", "Ref_SkRegDokDok"},
  };
  const char* const Indeksy[] = {"idx_CentrWalId",   "idx_CentrParId",    "idx_DokCentrDokId", "idx_SkPrtMagFifo",
                                 "idx_SkPrtMagZmn",  "idx_SkPrtMagNrPrt", "IxIdent",           "idx_HarmKraj",
                                 "idx_SkStanPrt",    "idx_CentrPolId"};
  for (const char* NieZapisane : {"1192", "1191, 1192", "1150, 1152, 1164, 1170, 1174, 1175, 1176, 1185, 1191, 1192"}) {
    SCOPED_TRACE(std::string("not recorded: ") + NieZapisane);
    for (const auto& K : Klucze) W.Sql->Exec(std::string("alter table ") + K[0] + " drop constraint " + K[1]);
    for (const char* I : Indeksy) W.Sql->Exec(std::string("drop index ") + I);
    W.Sql->Exec(std::string("delete from Struktura_7_3 where ModId in (") + NieZapisane + ")");
    // A rate left without a purchase rate since is kept as it is.
    W.Sql->Exec("update Waluta set KursZak = null");
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    Polacz();
    B->Odlacz();
    EXPECT_EQ(RoznicaSchematow(Wzorzec, Schemat(W)), "");
    // The data that go with a step's table or column are not written again.
    EXPECT_EQ(W.Scalar("select count(*) from PcfUser"), "1");
    EXPECT_EQ(W.Scalar("select count(*) from Waluta where KursZak is null"), "1");
    if (HasFailure()) break;
  }
}

// Change 1176 adds Dok.CentrDokId, then its index. A save held Dok as the
// change began, and a second save queued behind the change's wait: the column
// was added once the first save ended, the index was refused while the
// second save held the table, taking the column back was refused as well,
// and the next start took the column for the step made, the index missing
// for good. The step is whole or not made at every moment, and made whole by
// a later start.
TEST_F(ZmianyStruktury73NaSerwerze, ASaveHoldingTheTableWhileAnotherQueuesBehindTheChangeLeavesTheStepWholeOrNotMade) {
  Polacz();
  B->Odlacz();
  const std::vector<std::string> Wzorzec = Schemat(W);
  W.Sql->Exec("drop index idx_DokCentrDokId; alter table Dok drop column CentrDokId; delete from Struktura_7_3 "
              "where ModId = 1176");
  auto Czekajace = [&] {
    return W.Count(std::string("select count(*) from pg_locks where relation = 'dok'::regclass and not granted and ") +
                   hlvtest::InOwnDatabase);
  };
  // The change's pauses pass at once: the saves are what it waits for.
  SetSleepFunction([](uint32_t) {});
  auto Zegar = ScopeExit([] { SetSleepFunction(nullptr); });
  auto Pierwszy = std::make_unique<hlvtest::OpenTransaction>(W.Db.ConnectString(),
                                                             "insert into Dok (TypDok) values (1)");
  hlvtest::OpenTransaction Drugi(W.Db.ConnectString(), "select 1");
  std::atomic<bool> Koniec{false}, Zakolejkowany{false};
  std::thread Zapisy([&] {
    // Once the change waits for Dok, the second save queues behind it; once
    // both wait, the first save ends (at the latest when the start did).
    while (!Koniec && Czekajace() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::thread Kolejka;
    if (!Koniec) Kolejka = std::thread([&] { Drugi.Exec("insert into Dok (TypDok) values (2)"); });
    while (!Koniec && !(Zakolejkowany = Czekajace() >= 2)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Pierwszy->Commit();
    if (Kolejka.joinable()) Kolejka.join();
  });
  auto Zakoncz = ScopeExit([&] {
    Koniec = true;
    Zapisy.join();
  });
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  bool Polaczony = true;
  try {
    B->PolaczBezOkna("Test", "ADMIN", true);
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1050) << E.ChainText();
    Polaczony = false;
  }
  const bool Kolumna = JestKolumnaWBazie("Dok", "CentrDokId");
  EXPECT_EQ(JestIndeks("idx_DokCentrDokId"), Kolumna) << "the column without its index";
  EXPECT_EQ(Kolumna, Polaczony);
  B->Odlacz();
  Zakoncz.Dismiss();
  Koniec = true;
  Zapisy.join();
  EXPECT_TRUE(Zakolejkowany) << "the second save did not queue behind the change";
  Drugi.Commit();
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  B->Odlacz();
  EXPECT_EQ(RoznicaSchematow(Wzorzec, Schemat(W)), "");
}

TEST_F(ZmianyStruktury73NaSerwerze, IndexChangeRunsAgainWithoutFailing) {
  Polacz();
  B->Odlacz();
  W.Sql->Exec("delete from Struktura_7_3 where ModId in (1188, 1189)");
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  EXPECT_EQ(Zapisane(), WszystkieZmiany);
  EXPECT_EQ(W.Count("select count(*) from pg_indexes where indexname = 'doktypdok'"), 1);
  EXPECT_EQ(W.Count("select count(*) from pg_indexes where indexname = 'dokdata'"), 1);
}

// Dok holds one index on (TypDok, Data, KolejnyWDniu) after the changes: on a
// database the script made, on one of an earlier script whose own index the
// changes found under another name, and on one that already held both.
TEST_F(ZmianyStruktury73NaSerwerze, DokHoldsOneIndexOnKindAndDay) {
  auto Indeksy = [&] {
    return W.Scalar("select string_agg(c.relname, ' ' order by c.relname) from pg_index i join pg_class c on c.oid = "
                    "i.indexrelid where i.indrelid = 'dok'::regclass and i.indkey::text = (select string_agg("
                    "attnum::text, ' ' order by array_position(array['typdok', 'data', 'kolejnywdniu'], attname::text)) "
                    "from pg_attribute where attrelid = 'dok'::regclass and attname in ('typdok', 'data', "
                    "'kolejnywdniu'))");
  };
  Polacz();
  EXPECT_EQ(Indeksy(), "doktypdok");
  for (const bool Obydwa : {false, true}) {
    SCOPED_TRACE(Obydwa ? "both held" : "the earlier script's alone");
    B->Odlacz();
    W.Sql->Exec("create index idx_DokTypData on Dok (TypDok, Data, KolejnyWDniu)");
    if (!Obydwa) W.Sql->Exec("drop index DokTypDok; delete from Struktura_7_3 where ModId >= 1188");
    else W.Sql->Exec("delete from Struktura_7_3 where ModId = 1190");
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    Polacz();
    EXPECT_EQ(Zapisane(), WszystkieZmiany);
    EXPECT_EQ(Indeksy(), "doktypdok");
  }
}

TEST_F(ZmianyStruktury73NaSerwerze, UnknownRecordedChangeIsReadAndIgnored) {
  W.Sql->Exec(std::string("create table Struktura_7_3 (ModId smallint not null primary key, TypAplikacji smallint, ") +
              "Wersja varchar(40), Kiedy timestamp(3))");
  W.Sql->Exec("insert into Struktura_7_3 (ModId) values (1200)");
  Polacz();
  EXPECT_TRUE(hlvtest::StanBazy(B).WykonaneZmianyStruktury().Contains(1200));
  EXPECT_EQ(Zapisane(), std::string(WszystkieZmiany) + ",1200");
}

TEST_F(ZmianyStruktury73NaSerwerze, RuleLinksRebuiltAfterAnInterruptionKeepTheirRows) {
  Polacz();
  B->Odlacz();
  // The state an interrupted run leaves: the old RegulaDok dropped, its rows
  // in the work table.
  W.Sql->Exec("insert into Dok (TypDok) values (1), (2)");
  W.Sql->Exec("insert into Regula (Typ, Priorytet, Zmiana, Aktywny) values (1, 1, now(), 1)");
  int Regula = W.Count("select max(RegulaId) from Regula");
  W.Sql->Exec("drop table RegulaDok");
  W.Sql->Exec("create table Upgr1185 (DokId integer not null, RegulaId integer not null, Wartosc decimal(15,4), "
              "Tekst varchar(255), constraint PK_UPGR1185 primary key (DokId, RegulaId))");
  std::string R = std::to_string(Regula);
  W.Sql->Exec("insert into Upgr1185 values (1, " + R + ", 2.5, 'a'), (2, " + R + ", null, 'b'), (99, " + R +
              ", 1, 'no document'), (1, 9999, 1, 'no rule')");
  W.Sql->Exec("delete from Struktura_7_3 where ModId = 1185");
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  EXPECT_EQ(W.Scalar("select string_agg(DokId || ':' || Kolejnosc || ':' || coalesce(Wartosc::text, '-') || ':' || "
                     "Tekst, ',' order by DokId) from RegulaDok"),
            "1:0:2.5000:a,2:0:-:b");
  EXPECT_EQ(W.Count("select count(*) from pg_class where relname = 'upgr1185'"), 0);
  EXPECT_TRUE(JestKlucz("Ref_RegDokDok"));
  EXPECT_NE(Zapisane().find("1185"), std::string::npos);
}

TEST_F(ZmianyStruktury73NaSerwerze, RuleLinksOfTheOldFormGetKolejnoscZero) {
  Polacz();
  B->Odlacz();
  W.Sql->Exec("insert into SklepDok values (1, 10), (1, 11)");
  W.Sql->Exec("drop table SklepRegulaDok");
  W.Sql->Exec("create table SklepRegulaDok (SklepId integer not null, SklepDokId integer not null, SklepRegulaId "
              "integer not null, CentrRegulaId integer, Wartosc decimal(15,4), Tekst varchar(255), constraint "
              "PK_SKLEPREGULADOK primary key (SklepId, SklepDokId, SklepRegulaId))");
  W.Sql->Exec("insert into SklepRegulaDok values (1, 10, 5, 7, 1, 'x'), (1, 12, 5, null, null, 'gone')");
  W.Sql->Exec("delete from Struktura_7_3 where ModId = 1185");
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  EXPECT_EQ(W.Scalar("select string_agg(SklepDokId || ':' || SklepRegulaId || ':' || Kolejnosc || ':' || "
                     "CentrRegulaId, ',') from SklepRegulaDok"),
            "10:5:0:7");
  EXPECT_EQ(Kolumna("SklepRegulaDok", "Kolejnosc"), "smallint/nn/0");
  EXPECT_EQ(W.Count("select count(*) from pg_class where relname = 'sklepupgr1185'"), 0);
}

// A rule-link table of the old form is rebuilt through a work table. While
// a reader held it, its rows used to be moved to the work table and the
// table emptied, its drop refused: every session saw no rule links until a
// later start. The rebuild is whole or not made: refused, the table keeps
// its rows in the old form, and a later start rebuilds it.
TEST_F(ZmianyStruktury73NaSerwerze, ARuleLinkRebuildRefusedItsTableLeavesItsRowsInPlace) {
  Polacz();
  B->Odlacz();
  W.Sql->Exec("insert into Dok (TypDok) values (1), (2)");
  W.Sql->Exec("insert into Regula (Typ, Priorytet, Zmiana, Aktywny) values (1, 1, now(), 1)");
  const std::string R = W.Scalar("select max(RegulaId) from Regula");
  W.Sql->Exec("drop table RegulaDok");
  W.Sql->Exec("create table RegulaDok (DokId integer not null, RegulaId integer not null, Wartosc decimal(15,4), "
              "Tekst varchar(255), constraint PK_REGULADOK primary key (DokId, RegulaId))");
  W.Sql->Exec("insert into RegulaDok values (1, " + R + ", 2.5, 'a'), (2, " + R + ", null, 'b')");
  W.Sql->Exec("delete from Struktura_7_3 where ModId = 1185");
  SetSleepFunction([](uint32_t) {});
  auto Zegar = ScopeExit([] { SetSleepFunction(nullptr); });
  {
    hlvtest::OpenTransaction Czytelnik(W.Db.ConnectString(), "select count(*) from RegulaDok");
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    try {
      B->PolaczBezOkna("Test", "ADMIN", true);
      ADD_FAILURE() << "connected";
    } catch (const EHLVDBError& E) {
      EXPECT_EQ(E.Code, 1050);
      EXPECT_NE(E.ChainText().find("jest zajęta przez zapis innej sesji"), std::string::npos) << E.ChainText();
    }
    EXPECT_EQ(W.Scalar("select string_agg(DokId || ':' || Tekst, ',' order by DokId) from RegulaDok"), "1:a,2:b");
    Czytelnik.Commit();
  }
  EXPECT_EQ(W.Count("select count(*) from pg_class where relname = 'upgr1185'"), 0);
  EXPECT_FALSE(JestKolumnaWBazie("RegulaDok", "Kolejnosc"));
  B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Polacz();
  EXPECT_EQ(W.Scalar("select string_agg(DokId || ':' || Kolejnosc || ':' || Tekst, ',' order by DokId) from RegulaDok"),
            "1:0:a,2:0:b");
}

TEST_F(ZmianyStruktury73NaSerwerze, PatternsMadeOfOneProductAreMarkedAutomatic) {
  W.Sql->Exec("insert into Towar (TowId, Nazwa) overriding system value values (1, 'Kawa'), (2, 'Herbata')");
  W.Sql->Exec("insert into Wzorzec (WzId, Nazwa, TypWzorca) overriding system value values "
              "(1, 'kawa x 1 szt', 0), (2, 'Kawa x 1', 0), (3, 'Kawa x 1', 1), (4, 'Herbata x 2', 0)");
  W.Sql->Exec("insert into PozWz values (1, 1, 1, 1), (2, 1, 1, 1), (2, 2, 2, 1), (3, 1, 1, 1), (4, 1, 2, 1)");
  Polacz();
  EXPECT_EQ(W.Scalar("select string_agg(WzId || ':' || coalesce(Automatyczny::text, '-'), ',' order by WzId) "
                     "from Wzorzec"),
            "1:1,2:-,3:-,4:-");
}

// ------------------------------------------------------------ on a catalogue link

#include "tests/backoffice/db/KatalogLink.h"

using hlvtest::TKatalogLink;

namespace {

struct ZmianyStruktury73NaKatalogu : ::testing::Test {
  THLVBazaDanych B{21, "7.3.117.371"};
  TKatalogLink* K = new TKatalogLink;

  void SetUp() override { hlvtest::KatalogBazy_7_2(*K); }
  void Na(THLVRodzajBazyDanych Rodzaj) { hlvtest::NaKatalogu(B, K, Rodzaj); }
  void Uruchom() {
    WczytajWykonaneZmianyStruktury(&B, hlvtest::StanBazy(B).WykonaneZmianyStruktury());
    B.WykonajOdpowiednieUpgradeStrukturyBazy_7_3(false);
  }
  // The ModIds in the order their records were written.
  std::vector<int> Kolejnosc() {
    std::vector<int> W;
    for (const auto& S : K->Wykonane)
      if (S.rfind("delete from Struktura_7_3 where ModId = ", 0) == 0) W.push_back(std::stoi(S.substr(40)));
    return W;
  }
  static std::string Plik(const std::string& Nazwa) {
    return std::string(HLV_FIXTURES_DIR) + "/backoffice/db/Uhlvst73/" + Nazwa;
  }
  std::string Zrzut() {
    std::string S;
    for (const auto& W : K->Wykonane) S += W + "\n/\n";
    return S;
  }
  void PorownajZWzorcem(const std::string& Nazwa) {
    std::string Tekst = Zrzut();
    if (getenv("HLV_REGENERATE_GOLDEN")) std::ofstream(Plik(Nazwa), std::ios::binary) << Tekst;
    std::ifstream In(Plik(Nazwa), std::ios::binary);
    ASSERT_TRUE(In) << "missing golden file " << Plik(Nazwa);
    std::stringstream Wzorzec;
    Wzorzec << In.rdbuf();
    EXPECT_EQ(Tekst, Wzorzec.str()) << Nazwa;
  }
};

}  // namespace

// Statement texts of every change, byte for byte, on a catalogue of a 7.2
// database ("fresh") and on one that already has everything ("complete"),
// for the two engine groups and for PostgreSQL.
TEST_F(ZmianyStruktury73NaKatalogu, StatementTextsMatchTheGoldenFiles) {
  struct TPrzypadek {
    THLVRodzajBazyDanych Rodzaj;
    const char* Nazwa;
  };
  for (TPrzypadek P : {TPrzypadek{rbdSybaseASAny, "sybase"}, TPrzypadek{rbdMSSQLServer, "mssql"},
                       TPrzypadek{rbdPostgreSQL, "postgresql"}}) {
    THLVBazaDanych Baza(21, "7.3.117.371");
    auto* Link = new TKatalogLink;
    hlvtest::KatalogBazy_7_2(*Link);
    hlvtest::NaKatalogu(Baza, Link, P.Rodzaj);
    std::swap(K, Link);
    WczytajWykonaneZmianyStruktury(&Baza, hlvtest::StanBazy(Baza).WykonaneZmianyStruktury());
    Baza.WykonajOdpowiednieUpgradeStrukturyBazy_7_3(false);
    PorownajZWzorcem(std::string("fresh-") + P.Nazwa + ".sql");
    // Everything is there now: a second run from nothing recorded.
    K->Wykonane.clear();
    K->Zapisane.clear();
    hlvtest::StanBazy(Baza).WykonaneZmianyStruktury().Clear();
    Baza.WykonajOdpowiednieUpgradeStrukturyBazy_7_3(false);
    PorownajZWzorcem(std::string("complete-") + P.Nazwa + ".sql");
    std::swap(K, Link);
  }
}

TEST_F(ZmianyStruktury73NaKatalogu, FailingChangeGives1050WithItsCauseAndRunsAgainNextTime) {
  Na(rbdMSSQLServer);
  K->Blad = "create table dbo.KursWaluty";
  try {
    Uruchom();
    FAIL() << "no error";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1050);
    ASSERT_NE(E.InnerException(), nullptr);
    EXPECT_NE(E.ChainText().find("statement refused"), std::string::npos) << E.ChainText();
  }
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{1150, 1151, 1152, 1153}));
  EXPECT_FALSE(hlvtest::StanBazy(B).WykonaneZmianyStruktury().Contains(1160));
  // Its first statements took effect and stay.
  auto& Waluta = K->Tabele["waluta"];
  EXPECT_NE(std::find(Waluta.begin(), Waluta.end(), "kurszak"), Waluta.end());

  K->Blad.clear();
  K->Wykonane.clear();
  Uruchom();
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{1160, 1161, 1162, 1163, 1164, 1170, 1171, 1172, 1173, 1174, 1175, 1176,
                                           1177, 1178, 1179, 1185, 1186, 1187, 1188, 1189, 1190, 1191, 1192}));
  // The guarded columns are not added twice; the unguarded update runs again.
  EXPECT_EQ(std::count(K->Wykonane.begin(), K->Wykonane.end(), "alter table Waluta add KursZak decimal(15,4) null"),
            0);
  EXPECT_EQ(std::count(K->Wykonane.begin(), K->Wykonane.end(), "update Waluta set KursZak = Kurs where KursZak is null"),
            1);
}

TEST_F(ZmianyStruktury73NaKatalogu, ChangesRunInAscendingOrderFromWhatIsRecordedAndUnknownRecordsAreIgnored) {
  Na(rbdPostgreSQL);
  K->Zapisane = {1200, 1153, 1151, 1150, 1152};
  // What the recorded 1153 made and later changes alter.
  K->Tabela("SkladnikWzorca", {"skwzid"});
  K->Tabela("TowarSkladnika", {"skwzid", "towid"});
  try {
    Uruchom();
  } catch (const EMException& E) {
    FAIL() << E.ChainText();
  }
  EXPECT_EQ(Kolejnosc(), (std::vector<int>{1160, 1161, 1162, 1163, 1164, 1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177,
                                           1178, 1179, 1185, 1186, 1187, 1188, 1189, 1190, 1191, 1192}));
  EXPECT_TRUE(hlvtest::StanBazy(B).WykonaneZmianyStruktury().Contains(1200));
  EXPECT_EQ(hlvtest::StanBazy(B).WykonaneZmianyStruktury().GetCount(), 28);
}

TEST_F(ZmianyStruktury73NaKatalogu, RecordReplacesALeftoverRowInItsOwnTransactionAndCutsTheVersion) {
  THLVBazaDanych Dluga(21, std::string(45, '7'));
  hlvtest::NaKatalogu(Dluga, K, rbdMSSQLServer);
  K = new TKatalogLink;  // the object owns the first one now
  auto* L = static_cast<TKatalogLink*>(Dluga.GetBaza());
  ZapiszWykonanaZmianeStruktury(&Dluga, 1150);
  ASSERT_EQ(L->Wykonane.size(), 4u);
  EXPECT_EQ(L->Wykonane[0], "<begin>");
  EXPECT_EQ(L->Wykonane[1], "delete from Struktura_7_3 where ModId = 1150");
  EXPECT_EQ(L->Wykonane[2], "insert into Struktura_7_3 (ModId, TypAplikacji, Wersja, Kiedy)\r\nvalues (1150, 21, '" +
                                std::string(40, '7') + "', getdate())\r\n");
  EXPECT_EQ(L->Wykonane[3], "<commit>");
  L->Wykonane.clear();
  L->Blad = "insert into Struktura_7_3";
  EXPECT_THROW(ZapiszWykonanaZmianeStruktury(&Dluga, 1151), Exception);
  EXPECT_EQ(L->Wykonane.back(), "<rollback>");
}

TEST_F(ZmianyStruktury73NaKatalogu, FactoryKnowsExactlyTheListedChanges) {
  TQelSetOfIntegers Lista(100);
  ListaZmianStruktury_7_3(Lista);
  EXPECT_EQ(Lista.GetCount(), 27);
  for (int M = 1100; M <= 1250; ++M) {
    std::unique_ptr<THLVZmianaStruktury_7_3> Z(UtworzZmianeStruktury_7_3(&B, M));
    EXPECT_EQ(Z != nullptr, Lista.Contains(M)) << M;
    if (Z) {
      EXPECT_EQ(Z->Baza, &B);
    }
  }
}

TEST_F(ZmianyStruktury73NaKatalogu, NazwaIsWidenedOnlyWithParam1InItsOwnTransaction) {
  for (auto [Rodzaj, Tekst] : {std::pair{rbdSybaseSQLAny5, "alter table Wzorzec modify Nazwa varchar(120) not null"},
                               std::pair{rbdSybaseASE, "alter table Wzorzec modify Nazwa varchar(120) not null"},
                               std::pair{rbdMSSQLServer, "alter table Wzorzec alter column Nazwa varchar(120) not null"}}) {
    THLVBazaDanych Baza(21, "7.3.117.371");
    auto* L = new TKatalogLink;
    hlvtest::KatalogBazy_7_2(*L);
    hlvtest::NaKatalogu(Baza, L, Rodzaj);
    THLVZmianaStruktury_7_3_117_9(&Baza).Wykonaj();
    auto Poczatek = std::find(L->Wykonane.begin(), L->Wykonane.end(), "<begin>");
    ASSERT_LE(Poczatek + 4, L->Wykonane.end());
    EXPECT_EQ(Poczatek[1], "alter table Wzorzec add Param1 decimal(10,4) null");
    EXPECT_EQ(Poczatek[2], Tekst);
    EXPECT_EQ(Poczatek[3], "<commit>");
    L->Wykonane.clear();
    L->Tabele["wzorzec"] = {"wzid", "param1"};
    THLVZmianaStruktury_7_3_117_9(&Baza).Wykonaj();
    EXPECT_EQ(L->Wykonane, (std::vector<std::string>{"alter table Wzorzec add Param2 decimal(10,4) null"}));
  }
}

TEST_F(ZmianyStruktury73NaKatalogu, ColumnStepFailingAfterItsColumnTakesTheColumnBack) {
  for (auto [Rodzaj, Cofniecie] : {std::pair{rbdSybaseASAny, "alter table Asort drop CentrAsId"},
                                   std::pair{rbdMSSQLServer, "alter table Asort drop column CentrAsId"}}) {
    THLVBazaDanych Baza(21, "7.3.117.371");
    auto* L = new TKatalogLink;
    hlvtest::KatalogBazy_7_2(*L);
    hlvtest::NaKatalogu(Baza, L, Rodzaj);
    L->Blad = "create index idx_CentrAsId";
    EXPECT_THROW(THLVZmianaStruktury_7_3_117_5(&Baza).Wykonaj(), Exception);
    EXPECT_EQ(L->Wykonane.back(), Cofniecie);
    EXPECT_EQ(L->Tabele["asort"], std::vector<std::string>{"id"});
    L->Blad.clear();
    L->Wykonane.clear();
    THLVZmianaStruktury_7_3_117_5(&Baza).Wykonaj();
    EXPECT_EQ(L->Wykonane[0], "alter table Asort add CentrAsId numeric(9) null");
    EXPECT_EQ(L->Wykonane[1], "create index idx_CentrAsId on Asort (CentrAsId asc)");
  }
}
