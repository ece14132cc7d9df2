#include "backoffice/db/Uhlvdb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "backoffice/db/Uhlvhas.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Qelparam.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/SerwerZapasowyTestUtil.h"
#include "tests/backoffice/db/StanBazy.h"

using hlvtest::DbWorld;

namespace {

// How a call ended: the text of its error, "" for the silent abort.
std::string Zakonczenie(const std::function<void()>& Wywolanie) {
  try {
    Wywolanie();
  } catch (const EAbort&) {
    return "";
  } catch (const Exception& E) {
    return E.Message;
  }
  return "no error";
}

int DbCode(const std::function<void()>& F) {
  try {
    F();
  } catch (const EHLVDBError& E) {
    return E.Code;
  }
  return 0;
}

struct Polaczenie : ::testing::Test {
  DbWorld W;
  std::unique_ptr<THLVBazaDanych> B = std::make_unique<THLVBazaDanych>(21, " 7.3.117.371 ");
  void Polacz(const std::string& Id = "ADMIN", bool Tylko = true) {
    try {
      B->PolaczBezOkna("Test", Id, Tylko);
    } catch (const EMException& E) {
      ADD_FAILURE() << E.ChainText();
      throw;
    }
  }
  int DodajUzytkownika(const std::string& Id, std::initializer_list<int> Prawa, int Aktywny = 1) {
    W.Sql->Exec("insert into Uzytkownik (Identyfikator, Nazwisko, Aktywny) values ('" + Id + "', 'N " + Id + "', " +
                std::to_string(Aktywny) + ")");
    int UzId = W.Count("select max(UzId) from Uzytkownik");
    for (int P : Prawa)
      W.Sql->Exec("insert into Uprawnienie (UzId, Rodzaj) values (" + std::to_string(UzId) + ", " +
                  std::to_string(P) + ")");
    return UzId;
  }
};

}  // namespace

TEST_F(Polaczenie, DefinitionConnectsAsPostgresWithDefaults) {
  Polacz("admin");
  EXPECT_TRUE(B->GetPolaczenieAktywne());
  EXPECT_EQ(B->GetRodzajBazyDanych(), rbdPostgreSQL);
  EXPECT_EQ(B->GetNazwaPolaczenia(), "Test");
  // A new database is at 7.2; the structure upgrade may take it further.
  const std::string Wersja = hlvtest::StanBazy(B).WersjaStruktury();
  EXPECT_TRUE(Wersja == "7.2" || Wersja == "7.3") << Wersja;
  EXPECT_EQ(B->GetBaza()->ConnectionTimeout(), 60);
  EXPECT_EQ(B->GetBaza()->QueryTimeout(), 60);
  EXPECT_EQ(B->GetBaza()->BulkParArrayLen(), 20);
  EXPECT_FALSE(B->GetTylkoDoOdczytu());
  EXPECT_EQ(B->GetIdentyfikator(), "ADMIN");
  EXPECT_EQ(B->GetUzId(), 1);
  EXPECT_EQ(TxTools::DBLiterals, 0);
  EXPECT_GE(hlvtest::StanBazy(B).SesjaId(), 0);
}

TEST_F(Polaczenie, IdentifierMatchesWithoutLetterCase) {
  int Jan = DodajUzytkownika("jan", {60});
  Polacz("JAN");
  EXPECT_EQ(B->GetUzId(), Jan);
  EXPECT_EQ(B->GetIdentyfikator(), "jan");
  EXPECT_EQ(hlvtest::StanBazy(B).Nazwisko(), "N jan");
  EXPECT_TRUE(B->GetUprawnienia().test(60));
}

TEST_F(Polaczenie, UnknownIdentifierFallsBackToAdministratorOnlyWhenAllowed) {
  EXPECT_EQ(DbCode([&] { B->PolaczBezOkna("Test", "NIKT", true); }), 1017);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(B->GetUzId(), -1);
  EXPECT_EQ(hlvtest::StanBazy(B).SesjaId(), -1);
  Polacz("NIKT", false);
  EXPECT_EQ(B->GetUzId(), 1);
}

TEST_F(Polaczenie, UserWithoutLogInRightIsRefusedAndDisconnected) {
  DodajUzytkownika("kasjer", {57});
  EXPECT_EQ(DbCode([&] { B->PolaczBezOkna("Test", "kasjer", true); }), 1029);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  EXPECT_EQ(W.Count("select count(*) from Sesja"), 0);
}

TEST_F(Polaczenie, SessionIsRecordedAndClosed) {
  Polacz();
  int S = hlvtest::StanBazy(B).SesjaId();
  auto Wiersz = W.Sql->Query("select UzId, Stanowisko, TypAplikacji, Wersja from Sesja where SesjaId = " +
                             std::to_string(S));
  ASSERT_EQ(Wiersz.size(), 1u);
  EXPECT_EQ(Wiersz[0][0], "1");
  EXPECT_EQ(Wiersz[0][1], B->GetNazwaStanowiska());
  EXPECT_EQ(Wiersz[0][2], "21");
  EXPECT_EQ(Wiersz[0][3], "7.3.117.371");
  EXPECT_EQ(W.Scalar("select string_agg(Akcja::text, ',' order by ZmId) from Zmiana where SesjaId = " +
                     std::to_string(S)),
            "1");
  B->Odlacz();
  EXPECT_EQ(W.Scalar("select string_agg(Akcja::text, ',' order by ZmId) from Zmiana where SesjaId = " +
                     std::to_string(S)),
            "1,2");
  EXPECT_EQ(hlvtest::StanBazy(B).SesjaId(), -1);
  EXPECT_TRUE(B->GetNazwaPolaczenia().empty());
}

// Work a caller left open is unfinished: disconnecting undoes it, and so
// does destroying the object while the caller's work fails; the session is
// closed all the same, in a transaction of its own.
TEST_F(Polaczenie, DisconnectOrDestructionRollsOpenWorkBackAndStillClosesTheSession) {
  auto Akcje = [&](int S) {
    return W.Scalar("select string_agg(Akcja::text, ',' order by ZmId) from Zmiana where SesjaId = " +
                    std::to_string(S));
  };
  Polacz();
  int S = hlvtest::StanBazy(B).SesjaId();
  B->StartTransakcji();
  B->ExecSQL("insert into Magazyn (Nazwa) values ('M1')");
  B->Odlacz();
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
  EXPECT_EQ(Akcje(S), "1,2");
  EXPECT_TRUE(hlvtest::StanBazy(B).TransakcjaWycofana());

  int S2 = -1;
  try {
    THLVBazaDanych Lokalna(21, "7.3.117.371");
    Lokalna.PolaczBezOkna("Test", "ADMIN", true);
    S2 = hlvtest::StanBazy(Lokalna).SesjaId();
    Lokalna.StartTransakcji();
    Lokalna.ExecSQL("insert into Magazyn (Nazwa) values ('M2')");
    throw std::runtime_error("the caller's second step fails");
  } catch (const std::runtime_error&) {
  }
  ASSERT_GE(S2, 0);
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
  EXPECT_EQ(Akcje(S2), "1,2");
}

// The new id is that of the row just inserted into the statement's table: a
// trigger's insert elsewhere does not count, and a session with no such row
// gets -1 while its transaction goes on.
TEST_F(Polaczenie, NewIdIsTheOneOfTheTableJustInsertedInto) {
  W.Sql->Exec("create table Slad (SladId integer generated by default as identity (start with 1000) primary key, "
              "MagId integer)");
  W.Sql->Exec("create function slad() returns trigger language plpgsql as "
              "$$ begin insert into Slad (MagId) values (new.MagId); return new; end $$");
  W.Sql->Exec("create trigger Magazyn_slad after insert on Magazyn for each row execute function slad()");
  B->PolaczBezSesji("Test");
  EXPECT_EQ(B->PobierzAutoId(), -1);  // nothing inserted in this session
  B->StartTransakcji();
  EXPECT_EQ(B->PobierzAutoId(), -1);
  B->ExecSQL("/* nowy magazyn */\r\nINSERT INTO Magazyn (Nazwa) values ('A')");
  int A = B->PobierzAutoId();
  B->ExecSQL("insert into magazyn (Nazwa) values ('B')");
  int Bb = B->PobierzAutoId();
  B->ExecSQL("update Magazyn set Nazwa = 'B2' where MagId = " + std::to_string(Bb));
  EXPECT_EQ(B->PobierzAutoId(), Bb);  // an update makes no new id
  B->ExecSQL("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('G', 'N', 'W')");
  EXPECT_EQ(B->PobierzAutoId(), -1);  // a table without identity
  B->KoniecTransakcji();
  EXPECT_EQ(std::to_string(A), W.Scalar("select MagId from Magazyn where Nazwa = 'A'"));
  EXPECT_EQ(std::to_string(Bb), W.Scalar("select MagId from Magazyn where Nazwa = 'B2'"));
  EXPECT_EQ(W.Scalar("select string_agg(SladId::text, ',' order by SladId) from Slad"), "1000,1001");
  EXPECT_EQ(W.Count("select count(*) from Konfig where ParGrupa = 'G'"), 1);
  // A failed insert inserted nothing.
  EXPECT_THROW(B->ExecSQL("insert into Magazyn (MagId, Nazwa) values (" + std::to_string(A) + ", 'C')"), EMException);
  EXPECT_EQ(B->PobierzAutoId(), -1);
}

// The data source may set nothing: the object's own session options make
// every byte of a literal arrive as written, with no server warning for
// each backslash.
TEST_F(Polaczenie, SessionOptionsHoldWithoutTheDataSourcesSettings) {
  std::string Ini = W.Dir.Path() + "/odbc.ini";
  std::string Bez;
  {
    std::ifstream In(Ini, std::ios::binary);
    for (std::string L; std::getline(In, L);)
      if (L.rfind("ConnSettings", 0) != 0) Bez += L + "\n";
  }
  std::ofstream(Ini, std::ios::binary | std::ios::trunc) << Bez;
  Polacz();
  auto Pokaz = [&](const std::string& Nazwa) {
    TKMQuery Q(nullptr);
    B->PowiazQuery(&Q);
    TStringList L;
    L.Add("show " + Nazwa);
    Q.SetSQL(&L);
    Q.Open();
    return Q.Fields()->GetFields(0)->GetAsString();
  };
  EXPECT_EQ(Pokaz("escape_string_warning"), "off");
  EXPECT_EQ(Pokaz("standard_conforming_strings"), "off");
  EXPECT_EQ(Pokaz("client_encoding"), "WIN1250");
  EXPECT_EQ(Pokaz("DateStyle"), "ISO, YMD");
  B->ExecSQL("insert into Magazyn (Nazwa) values (" + TxTools("a\\b\r\xB9").ToDBField() + ")");
  EXPECT_EQ(W.Scalar("select Nazwa from Magazyn"), "a\\b\r\xB9");
}

TEST_F(Polaczenie, NextSessionClosesTheOldOneFirst) {
  Polacz();
  int Stara = hlvtest::StanBazy(B).SesjaId();
  B->KolejnaSesja();
  EXPECT_NE(hlvtest::StanBazy(B).SesjaId(), Stara);
  EXPECT_EQ(W.Scalar("select string_agg(SesjaId::text || ':' || Akcja::text, ',' order by ZmId) from Zmiana"),
            std::to_string(Stara) + ":1," + std::to_string(Stara) + ":2," +
                std::to_string(hlvtest::StanBazy(B).SesjaId()) + ":1");
}

TEST_F(Polaczenie, NextSessionInsideTheCallersTransactionIsRefusedAndLeavesItsWork) {
  Polacz();
  const int Stara = hlvtest::StanBazy(B).SesjaId();
  B->StartTransakcji();
  B->ExecSQL("insert into Magazyn (Nazwa) values ('T')");
  EXPECT_EQ(DbCode([&] { B->KolejnaSesja(); }), 1005);
  EXPECT_EQ(hlvtest::StanBazy(B).SesjaId(), Stara);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);  // nothing committed under the caller
  B->KoniecTransakcji();
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 1);
}

TEST_F(Polaczenie, DefinitionWithoutDataSourceFailsWith1001AndItsCause) {
  W.SetParam("OdbcDsn", "x", "Pusta");
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Bazy\\Pusta", false);
  R.DeleteValue("OdbcDsn");
  R.WriteString("UserId", "x");
  try {
    B->PolaczBezOkna("Pusta", "ADMIN", true);
    FAIL() << "connected";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1001);
    ASSERT_NE(E.InnerException(), nullptr);
    EXPECT_EQ(E.InnerException()->QelCode(), "CTRLS/526");
  }
  EXPECT_FALSE(B->GetPolaczenieAktywne());
}

TEST_F(Polaczenie, ConnectingTwiceInternallyRaises1015AndKeepsTheConnection) {
  Polacz();
  EXPECT_EQ(DbCode([&] { B->WewnPolacz(); }), 1015);
  EXPECT_TRUE(B->GetPolaczenieAktywne());
}

TEST_F(Polaczenie, DatabaseWithoutStructureMarkersIsRefused) {
  W.Sql->Exec("drop table Wersja_7_2; drop table Wersja_7_0");
  TMConfig G(nullptr);
  THLVBazaDanych::WczytajParametryPolaczenia(&G, "Test");
  B->DostosujDoParametrowPolaczenia(&G, "Test");
  B->WewnPolacz();
  EXPECT_EQ(hlvtest::StanBazy(B).WersjaStruktury(), "7.1");
  B->Odlacz();
  W.Sql->Exec("drop table Wersja_7_1");
  EXPECT_EQ(DbCode([&] { B->PolaczBezOkna("Test", "ADMIN", true); }), 1000);
  EXPECT_FALSE(B->GetPolaczenieAktywne());
}

// The literal style follows the engine of each connection, also when the
// connection fails after the link connected.
TEST_F(Polaczenie, LiteralStyleIsSetOnEveryConnect) {
  Polacz();
  EXPECT_EQ(TxTools::DBLiterals, 0);
  B->Odlacz();
  W.SetParam("RodzajBazyDanych", "MSSQLSERVER");
  EXPECT_THROW(B->PolaczBezOkna("Test", "ADMIN", true), EMException);  // SQL Server options fail here
  EXPECT_EQ(TxTools::DBLiterals, 1);
  W.SetParam("RodzajBazyDanych", "POSTGRESQL_8_0");
  Polacz();
  EXPECT_EQ(TxTools::DBLiterals, 0);
}

TEST_F(Polaczenie, DefinitionParametersAreApplied) {
  struct {
    const char* Nazwa;
    const char* Wartosc;
    std::function<void(THLVBazaDanych&)> Sprawdz;
  } Przypadki[] = {
      {"Blokada", "nie", [](THLVBazaDanych& X) { EXPECT_FALSE(X.GetTylkoDoOdczytu()); }},
      {"Blokada", "Tak", [](THLVBazaDanych& X) { EXPECT_TRUE(X.GetTylkoDoOdczytu()); }},
      {"Blokada", "1", [](THLVBazaDanych& X) { EXPECT_TRUE(X.GetTylkoDoOdczytu()); }},
      {"StrategiaLadowania", "-4", [](THLVBazaDanych& X) { EXPECT_EQ(X.GetStrategiaLadowania(), 0); }},
      {"StrategiaLadowania", "abc", [](THLVBazaDanych& X) { EXPECT_EQ(X.GetStrategiaLadowania(), 0); }},
      {"StrategiaLadowania", " 3 ", [](THLVBazaDanych& X) { EXPECT_EQ(X.GetStrategiaLadowania(), 3); }},
      {"CTO", "0", [](THLVBazaDanych& X) { EXPECT_EQ(X.GetBaza()->ConnectionTimeout(), 0); }},
      {"QTO", "15", [](THLVBazaDanych& X) { EXPECT_EQ(X.GetBaza()->QueryTimeout(), 15); }},
  };
  for (auto& P : Przypadki) {
    TMConfig G(nullptr);
    THLVBazaDanych::WczytajParametryPolaczenia(&G, "Test");
    TMCfgParam* X = G.FindParam(P.Nazwa);
    if (!X) {
      X = G.Params()->Add();
      X->SetName(P.Nazwa);
    }
    X->SetValue(P.Wartosc);
    B->DostosujDoParametrowPolaczenia(&G, " Test ");
    SCOPED_TRACE(std::string(P.Nazwa) + "=" + P.Wartosc);
    P.Sprawdz(*B);
    EXPECT_EQ(B->GetNazwaPolaczenia(), "Test");
  }
}

TEST(RodzajBazy, KeywordsDecodeAfterTrimmingAndUpperCasing) {
  struct {
    const char* Tekst;
    THLVRodzajBazyDanych Rodzaj;
  } Przypadki[] = {{" mssqlserver ", rbdMSSQLServer}, {"MSSQL", rbdSybaseSQLAny5}, {"Sybase_ASE", rbdSybaseASE},
                   {"postgresql_8_0", rbdPostgreSQL}, {"SYBASEASEANY", rbdSybaseASAny}, {"", rbdSybaseSQLAny5}};
  for (const auto& P : Przypadki) {
    TMConfig G(nullptr);
    TMCfgParam* X = G.Params()->Add();
    X->SetName("RodzajBazyDanych");
    X->SetValue(P.Tekst);
    EXPECT_EQ(THLVBazaDanych::DekodujRodzajBazyDanych(&G), P.Rodzaj) << P.Tekst;
  }
  TMConfig Pusta(nullptr);
  EXPECT_EQ(THLVBazaDanych::DekodujRodzajBazyDanych(&Pusta), rbdSybaseSQLAny5);
  EXPECT_EQ(THLVBazaDanych::NazwaRodzajuBazyDanych(rbdPostgreSQL), "PostgreSQL");
  EXPECT_EQ(THLVBazaDanych::NazwaRodzajuBazyDanych(static_cast<THLVRodzajBazyDanych>(7)), "???");
}

TEST(NazwaAplikacji, ConnectStringGetsTheApplicationName) {
  THLVBazaDanych B(9, "1");
  std::string S = "DSN=x;UID=y";
  TMOdbcConnectOption O = mocoNoPrompt;
  void* W = nullptr;
  B.BazaGetConnectString(B.GetBaza(), S, "x", "y", "", O, W);
  EXPECT_EQ(S, "DSN=x;UID=y;APP=HLV7_Program09");
  THLVBazaDanych C(21, "1");
  std::string Pusty = " ";
  C.BazaGetConnectString(C.GetBaza(), Pusty, "", "", "", O, W);
  EXPECT_EQ(Pusty, " APP=HLV7_SklepInternetowy");
}

// ------------------------------------------------------ statements and log

struct Polecenia : Polaczenie {
  void SetUp() override { Polacz(); }
};

// A role that may not see other users' sessions: the connection under test
// takes it with Wglad(false), is its own again with Wglad(true), and at the
// object's end.
class BezWgladu {
 public:
  BezWgladu(DbWorld& W, THLVBazaDanych* B) : W(W), B(B), Rola("hlv_bez_wgladu_" + W.Db.Name()) {
    W.Sql->Exec("create role " + Rola);
  }
  ~BezWgladu() {
    B->ExecSQL("reset role");
    W.Sql->Exec("drop role " + Rola);
  }
  BezWgladu(const BezWgladu&) = delete;
  BezWgladu& operator=(const BezWgladu&) = delete;
  void Wglad(bool Ma) { B->ExecSQL(Ma ? "reset role" : "set role " + Rola); }

 private:
  DbWorld& W;
  THLVBazaDanych* B;
  const std::string Rola;
};

TEST_F(Polecenia, ReadOnlyConnectionRefusesStatementsButOpensQueries) {
  B->Odlacz();
  W.SetParam("Blokada", "T");
  Polacz();
  EXPECT_GE(hlvtest::StanBazy(B).SesjaId(), 0);  // its own records are still written
  int Bylo = hlvtest::StanBazy(B).Aktywnosci()[0].WToku;
  EXPECT_EQ(DbCode([&] { B->ExecSQL("insert into Magazyn (Nazwa) values ('x')"); }), 1014);
  EXPECT_EQ(hlvtest::StanBazy(B).Aktywnosci()[0].WToku, Bylo);
  EXPECT_FALSE(hlvtest::StanBazy(B).Aktywnosci()[0].Blad);
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
  EXPECT_EQ(W.ReadLog(), "");
  TKMQuery Q(nullptr);
  B->PowiazQuery(&Q);
  TStringList L;
  L.Add("select count(*) as Ile from Magazyn");
  Q.SetSQL(&L);
  Q.Open();
  EXPECT_EQ(Q.FieldByName("Ile")->GetAsInteger(), 0);
  Q.Close();
  B->NeutralizujTylkoDoOdczytu();
  B->ExecSQL("insert into Magazyn (Nazwa) values ('x')");
  B->PrzywrocTylkoDoOdczytu();
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 1);
}

// A save as a window makes it: the server's time read in its transaction,
// then the write. The error's code and text, or 0 and "" once stored.
std::pair<int, std::string> Zapis(THLVBazaDanych* B) {
  try {
    THLVTransakcja Tr(B);
    B->PobierzCzasSerwera();
    B->ExecSQL("insert into Magazyn (Nazwa) values ('x')");
    Tr.Zatwierdz();
  } catch (const EHLVDBError& E) {
    return {E.Code, E.ChainText()};
  } catch (const EMException& E) {
    return {-1, E.ChainText()};
  }
  return {0, ""};
}

// A server that makes every transaction read-only takes no save: the
// connection is read-only from the log-in (no session row written, the
// log saying why), and a save gets 1014 with the reason, not the server's
// error. Once the database's setting was reset the connection's session,
// which took it when it started, went on telling the reason until the
// program restarted; the server is asked on a new session, and the save
// asks for a new connection, as after a promotion, with which it is stored.
TEST_F(Polaczenie, ASaveOnAServerThatTakesNoWriteGets1014WithTheReasonOnlyWhileItHolds) {
  // Its structure changes made while it took writes.
  Polacz();
  B->Odlacz();
  W.Sql->Exec("alter database " + W.Db.Name() + " set default_transaction_read_only = on");
  B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  Polacz();
  EXPECT_TRUE(B->GetSerwerZapasowy());
  EXPECT_TRUE(B->GetTylkoDoOdczytu());
  auto [Kod, Tekst] = Zapis(B.get());
  EXPECT_EQ(Kod, 1014) << Tekst;
  EXPECT_NE(Tekst.find("default_transaction_read_only"), std::string::npos) << Tekst;
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
  EXPECT_NE(W.ReadLog().find("Połączenie tylko do odczytu. Serwer przyjmuje tylko transakcje do odczytu"),
            std::string::npos)
      << W.ReadLog();
  EXPECT_EQ(B->SprawdzZapisNaSerwerze(), B->GetPowodTylkoDoOdczytu());

  W.Sql->Exec("alter database " + W.Db.Name() + " reset default_transaction_read_only");
  EXPECT_EQ(B->SprawdzZapisNaSerwerze(), "");
  std::tie(Kod, Tekst) = Zapis(B.get());
  EXPECT_EQ(Kod, 1014) << Tekst;
  EXPECT_NE(Tekst.find("zapis wymaga ponownego połączenia z bazą"), std::string::npos) << Tekst;
  EXPECT_EQ(Tekst.find("default_transaction_read_only"), std::string::npos) << Tekst;
  B->Odlacz();
  Polacz();
  EXPECT_FALSE(B->GetSerwerZapasowy());
  std::tie(Kod, Tekst) = Zapis(B.get());
  EXPECT_EQ(Kod, 0) << Tekst;
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 1);
}

// On a hot standby a save used to fail on the server's error (no
// serializable transaction there); it gets 1014 saying the server is a
// standby. Once the standby is promoted the connection, made without a
// session, asks for a new one, with which the save is stored.
TEST(PolaczenieZSerweremZapasowym, ASaveOnAStandbyGets1014WithTheReasonAndAfterThePromotionOnANewConnectionIsStored) {
  DbWorld W;
  hlvtest::ZZapasowa S(HLV_SOURCE_DIR "/db/postgresql/schema.sql");
  if (::testing::Test::HasFatalFailure()) return;
  S.WskazBaze(W, false);
  auto B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  B->PolaczBezOkna("Test", "ADMIN", true);
  B->Odlacz();
  S.UruchomZapasowa();
  if (::testing::Test::HasFatalFailure()) return;
  S.WskazBaze(W, true);
  B->PolaczBezOkna("Test", "ADMIN", true);
  auto [Kod, Tekst] = Zapis(B.get());
  EXPECT_EQ(Kod, 1014) << Tekst;
  EXPECT_NE(Tekst.find("Serwer zapasowy (w trakcie odtwarzania)"), std::string::npos) << Tekst;

  S.Promuj();
  if (::testing::Test::HasFatalFailure()) return;
  std::tie(Kod, Tekst) = Zapis(B.get());
  EXPECT_EQ(Kod, 1014) << Tekst;
  EXPECT_NE(Tekst.find("zapis wymaga ponownego połączenia z bazą"), std::string::npos) << Tekst;
  B->Odlacz();
  B->PolaczBezOkna("Test", "ADMIN", true);
  EXPECT_FALSE(B->GetSerwerZapasowy());
  std::tie(Kod, Tekst) = Zapis(B.get());
  EXPECT_EQ(Kod, 0) << Tekst;
  EXPECT_EQ(S.NaZapasowej("select count(*) from Magazyn where Nazwa = 'x'"), "1");
}

TEST_F(Polecenia, FailingStatementWritesOneLogEntry) {
  EXPECT_THROW(B->ExecSQL("insert into NieMa (X) values (1)"), EMException);
  std::string Log = W.ReadLog();
  // "[thread] yyyy-mm-dd hh:nn:ss> " prefix, then the header; the rest indented.
  auto Naglowek = Log.find("> Błąd polecenia SQL:\r\n");
  ASSERT_NE(Naglowek, std::string::npos) << Log;
  EXPECT_EQ(Log[0], '[');
  std::string Wciecie(Naglowek + 2, ' ');
  EXPECT_NE(Log.find("\r\n" + Wciecie + "insert into NieMa (X) values (1)\r\n" + Wciecie + "[MODBC/"),
            std::string::npos)
      << Log;
  EXPECT_NE(Log.find("[MODBCDRV/"), std::string::npos);
  EXPECT_EQ(Log.find("Błąd polecenia", Naglowek + 5), std::string::npos);  // one entry
  EXPECT_TRUE(hlvtest::StanBazy(B).Aktywnosci()[0].Blad);
  EXPECT_EQ(hlvtest::StanBazy(B).Aktywnosci()[0].WToku, 0);

  // Suspended, the log stays as it is and the statement still fails.
  B->ZablokujLog();
  B->ZablokujLog();
  B->OdblokujLog();
  EXPECT_THROW(B->ExecSQL("delete from NieMa"), EMException);
  B->OdblokujLog();
  EXPECT_EQ(W.ReadLog(), Log);
}

TEST_F(Polecenia, LogEntryListsParametersAndTheErrorChain) {
  TMParams P;
  TMParam* N = P.Add();
  N->SetName("NAZWA");
  N->ParamOption = mpoInput;
  N->SetValue("ABC");
  TMParam* M = P.Add();
  M->SetName("WARUNEK");
  M->SetValue("1=1");
  TMParam* K = P.Add();
  K->SetName("ILE");
  K->ParamOption = mpoInputOutput;
  K->DataType = mftInteger;
  K->SetValue("5");
  std::string Tekst = "update X set Y = :NAZWA";
  EHLVDBError Blad(1024, "/x/y");
  B->BazaQuery(B->GetBaza(), Tekst, &P, mqcBeforeExecSQL, nullptr);
  B->BazaQuery(B->GetBaza(), Tekst, &P, mqcErrorExecSQL, &Blad);
  std::string Log = W.ReadLog();
  std::string Prefiks = Log.substr(0, Log.find("> ") + 2);
  std::string W8(Prefiks.size(), ' ');
  EXPECT_EQ(Log, Prefiks + "Błąd polecenia SQL:\r\n" + W8 + Tekst + "\r\n" + W8 + "Parametr [in str] 'NAZWA': ABC\r\n" +
                     W8 + "Makro 'WARUNEK': 1=1\r\n" + W8 + "Parametr [i/o int] 'ILE': 5\r\n" + W8 +
                     "[HLV/DB/1024] Błąd obiektu połączenia z bazą\r\n" + W8 + "Brak pliku o ścieżce: /x/y\r\n");
}

TEST_F(Polecenia, IdentityAndLotNumbersAndServerTime) {
  B->ExecSQL("insert into Magazyn (Nazwa) values ('A')");
  B->ExecSQL("update Magazyn set Nazwa = 'x' where MagId = -5");  // no row: no error
  int Id = B->PobierzAutoId();
  EXPECT_EQ(Id, W.Count("select max(MagId) from Magazyn"));
  hlvtest::StanBazy(B).Zapytanie()->SetForwardOnly(false);
  B->PobierzAutoId();
  EXPECT_FALSE(hlvtest::StanBazy(B).Zapytanie()->ForwardOnly());
  // The lot table of its own: the real one comes with a structure change.
  W.Sql->Exec("drop table if exists PrtMag cascade");
  W.Sql->Exec("create table PrtMag (TowId integer not null, PMId integer not null)");
  bool F = false;
  EXPECT_EQ(B->GenerujPMIdWTransakcji(F, 7), 1);
  EXPECT_TRUE(F);
  W.Sql->Exec("insert into PrtMag (TowId, PMId) values (7, 3), (7, 7), (8, 20)");
  EXPECT_EQ(B->GenerujPMIdWTransakcji(F, 7), 8);
  TDateTime T = B->PobierzCzasSerwera();
  EXPECT_NEAR(static_cast<double>(T), static_cast<double>(Now()), 1.0 / 24);
}

// Where a read of what changed since now must start. Only a transaction that
// has written can still commit stamped rows, none stamped before its start;
// one that has only read (getdate() too) stamps later than now. A transaction
// whose start the user may not see needs the previous bound if it was open
// at the previous read, or the previous read's time if it began after it:
// a hidden session's moves back only the start of the first read after its
// end; a prepared one, named by its gid, holds every bound back while it
// stays. A caller that keeps no state holds back for either while it is open.
TEST_F(Polecenia, ChangeBoundHoldsBackOnlyForTransactionsThatMayStillCommitStampedRows) {
  const double Ms = 1.0 / MSecsPerDay;
  W.Sql->Exec("create table Stemple (Id integer, Zmiana timestamp(3))");
  const std::string Gid = "hlv-" + W.Db.Name();
  BezWgladu Role(W, B.get());
  const TDateTime Poprzednia = B->PobierzCzasSerwera() - 1.0 / HoursPerDay;
  auto Czas = [&](const std::string& Tekst) {
    return TdtTools()
        .FromString(W.Scalar("select to_char(timestamp '" + Tekst + "', 'YYYYMMDDHH24MISSMS')"), fmtDateTimeCompressed)
        .Value();
  };
  // Ta: the bound given to the read, unchanged.
  enum Granica { Teraz, Start, PoprzedniOdczyt, PoprzedniaGranica, Ta };
  const char* const Stempel1 = "insert into Stemple values (1, getdate())";
  const struct {
    const char* Co;
    bool Wglad;    // the exchange's user may see the other session's start
    const char* Transakcja;  // null: merely connected
    bool Przygotowana;       // prepared after it wrote
    bool PoOdczycie;         // begun after the previous read
    Granica Otwarta;         // the bound while it is open
    Granica BezStanu;        // the same, of a caller that keeps no state
    Granica Od;              // where the read after its end starts
  } Przypadki[] = {
      {"connected, hidden", false, nullptr, false, false, Teraz, Teraz, Ta},
      {"reading, seen", true, "select getdate()", false, false, Teraz, Teraz, Ta},
      {"reading, hidden", false, "select getdate()", false, false, Teraz, Teraz, Ta},
      {"stamped, seen", true, Stempel1, false, false, Start, Start, Ta},
      {"written without a stamp, seen", true, "insert into Stemple values (1, null)", false, false, Start, Start, Ta},
      {"stamped, hidden", false, Stempel1, false, false, Teraz, PoprzedniaGranica, PoprzedniaGranica},
      {"stamped after the read, hidden", false, Stempel1, false, true, Teraz, PoprzedniaGranica, PoprzedniOdczyt},
      {"prepared", true, Stempel1, true, false, PoprzedniaGranica, PoprzedniaGranica, PoprzedniaGranica},
      {"prepared after the read", true, Stempel1, true, true, PoprzedniOdczyt, PoprzedniaGranica, PoprzedniOdczyt},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    Role.Wglad(P.Wglad);
    THLVStanGranicy Stan;
    if (P.PoOdczycie) B->PobierzGraniceZmian(Poprzednia, &Stan);
    const THLVStanGranicy Odczyt = Stan;
    std::unique_ptr<hlvtest::OdbcConnection> Polaczona;
    std::unique_ptr<hlvtest::OpenTransaction> Zapis;
    if (P.Przygotowana) {
      Polaczona = std::make_unique<hlvtest::OdbcConnection>(W.Db.ConnectString());
      Polaczona->Exec("begin");
      Polaczona->Exec(P.Transakcja);
      Polaczona->Exec("prepare transaction '" + Gid + "'");
    } else if (P.Transakcja) {
      Zapis = std::make_unique<hlvtest::OpenTransaction>(W.Db.ConnectString(), P.Transakcja);
      Zapis->WaitForALaterSecond(*W.Sql);
    } else {
      Polaczona = std::make_unique<hlvtest::OdbcConnection>(W.Db.ConnectString());
    }
    auto Sprawdz = [&](Granica Oczekiwana, double G, double Dana, double Przed, double Po) {
      switch (Oczekiwana) {
        case Teraz:  // give or take the rounding of the times
          EXPECT_GE(G + 3 * Ms, Przed);
          EXPECT_LE(G, Po);
          break;
        case Start:
          // A millisecond before it, give or take the rounding of the times.
          EXPECT_LE(G, static_cast<double>(Czas(Zapis->Start())) - Ms / 2);
          EXPECT_GE(G, static_cast<double>(Czas(Zapis->Start())) - 3 * Ms);
          break;
        case PoprzedniOdczyt:
          EXPECT_NEAR(G, static_cast<double>(Odczyt.Czas) - Ms, Ms / 10);
          break;
        case PoprzedniaGranica:
          EXPECT_EQ(G, static_cast<double>(Poprzednia));
          break;
        case Ta:
          EXPECT_EQ(G, Dana);
          break;
      }
    };
    // Two reads while it is open: the second knows what the first saw.
    double G = 0;
    for (int Odczyt2 = 0; Odczyt2 < (P.PoOdczycie ? 1 : 2); ++Odczyt2) {
      double Przed = B->PobierzCzasSerwera();
      G = B->PobierzGraniceZmian(Poprzednia, &Stan);
      Sprawdz(P.Otwarta, G, Poprzednia, Przed, B->PobierzCzasSerwera());
      EXPECT_EQ(static_cast<double>(Stan.Od), static_cast<double>(Poprzednia));
      Przed = B->PobierzCzasSerwera();
      const double Bez = B->PobierzGraniceZmian(Poprzednia);
      Sprawdz(P.BezStanu, Bez, Poprzednia, Przed, B->PobierzCzasSerwera());
    }
    EXPECT_EQ(Stan.SesjeUkryte, !P.Wglad && P.Transakcja == Stempel1);
    EXPECT_EQ(Stan.Przygotowane, P.Przygotowana ? Gid : "");
    // The state, kept as text, reads back the same.
    const THLVStanGranicy Zapisany = THLVStanGranicy::ZTekstu(Stan.Tekst(G), G);
    EXPECT_EQ(Zapisany.Xmax, Stan.Xmax);
    EXPECT_EQ(static_cast<double>(Zapisany.Czas), static_cast<double>(Stan.Czas));
    EXPECT_EQ(Zapisany.Nieznane, Stan.Nieznane);

    // Whatever the other session stamps from now on comes after the bound,
    // and the read after its end starts before every row it wrote.
    const std::string Stempel = "update Stemple set Zmiana = getdate() where Zmiana is null;"
                                "insert into Stemple values (2, getdate())";
    if (P.Przygotowana) {
      Polaczona->Exec("commit prepared '" + Gid + "'");
      Polaczona->Exec(Stempel);
    } else if (Zapis) {
      Zapis->Exec(Stempel);
      Zapis->Commit();
    } else {
      Polaczona->Exec(Stempel);
    }
    double Przed = B->PobierzCzasSerwera();
    const double Nastepna = B->PobierzGraniceZmian(G, &Stan);
    Sprawdz(Teraz, Nastepna, G, Przed, B->PobierzCzasSerwera());
    const double Od = Stan.Od;
    Sprawdz(P.Od, Od, G, 0, 0);
    EXPECT_EQ(W.Scalar("select count(*) from Stemple where Zmiana > timestamp '" +
                       FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Od) + "'"),
              W.Scalar("select count(*) from Stemple"));
    W.Sql->Exec("delete from Stemple");
    // Read after its end, it moves back no later read.
    Przed = B->PobierzCzasSerwera();
    G = B->PobierzGraniceZmian(Nastepna, &Stan);
    EXPECT_GE(G + 3 * Ms, Przed);
    EXPECT_EQ(static_cast<double>(Stan.Od), Nastepna);
    EXPECT_FALSE(Stan.SesjeUkryte);
    EXPECT_EQ(Stan.Przygotowane, "");
    EXPECT_TRUE(Stan.Nieznane.empty());
  }

  // The other engines, built as text: the margin from their getdate().
  for (THLVRodzajBazyDanych R : {rbdSybaseSQLAny5, rbdMSSQLServer, rbdSybaseASAny, rbdSybaseASE})
    EXPECT_EQ(THLVBazaDanych::TekstSQLGranicyZmian(R), "select dateadd(minute, -10, getdate()) as Granica") << int(R);
  // A state that is not one, one cut short or changed, or one beside another
  // bound than the one it was stored with, is not known. The bound counts to
  // its millisecond, as it is stored.
  THLVStanGranicy Wzor;
  Wzor.Xmax = "12";
  Wzor.Czas = 45000.5;
  Wzor.Nieznane = {{7, 45000.25}, {9, 45000.375}};
  const TDateTime GranicaWzoru = 45000.4375;
  const std::string T = Wzor.Tekst(GranicaWzoru);
  for (const double Obok : {0.0, 0.4, -0.4}) {
    const THLVStanGranicy S = THLVStanGranicy::ZTekstu(T, GranicaWzoru + Obok * Ms);
    EXPECT_FALSE(S.Nieznany) << T << " " << Obok;
    EXPECT_EQ(S.Nieznane, Wzor.Nieznane);
  }
  std::string Zmieniony = T;
  Zmieniony[T.find("45000.25") + 6] = '3';
  auto Nieznany = [](const std::string& Tekst, TDateTime Obok) {
    const THLVStanGranicy S = THLVStanGranicy::ZTekstu(Tekst, Obok);
    return S.Nieznany && S.Xmax.empty() && S.Nieznane.empty();
  };
  for (const std::string& Tekst :
       {std::string(), std::string("x 1"), std::string("12"), std::string("12 45000.5 7"), std::string("12 45000.5 7:y"),
        std::string("-3 45000.5"), std::string("12 45000.5 7:45000.25"), T.substr(0, T.rfind(' ')),
        T.substr(0, T.find(" 9:")) + T.substr(T.rfind(' ')), T.substr(0, T.size() - 1), Zmieniony,
        // As the previous release stored it: its check covered its own text only.
        std::string("12 45000.5 7:45000.25 9:45000.375 #2f4d536c")})
    EXPECT_TRUE(Nieznany(Tekst, GranicaWzoru)) << Tekst;
  // Beside another bound: a millisecond off either way, a day off, none.
  for (const double Inna : {Ms, -Ms, 1.0, -45000.4375})
    EXPECT_TRUE(Nieznany(T, GranicaWzoru + Inna)) << Inna * MSecsPerDay << " ms off";

  // A state not known: the read starts at the beginning, and so does the
  // first read after the end of a hidden transaction it finds open; then
  // the reads follow their bounds again.
  Role.Wglad(false);
  {
    hlvtest::OpenTransaction Zapis(W.Db.ConnectString(), Stempel1);
    Zapis.WaitForALaterSecond(*W.Sql);
    THLVStanGranicy Stan = THLVStanGranicy::ZTekstu("", Poprzednia);
    const TDateTime G = B->PobierzGraniceZmian(Poprzednia, &Stan);
    EXPECT_EQ(static_cast<double>(Stan.Od), 0.0);
    EXPECT_FALSE(Stan.Nieznany);
    ASSERT_EQ(Stan.Nieznane.size(), 1u);
    EXPECT_EQ(static_cast<double>(Stan.Nieznane[0].second), 0.0);
    EXPECT_GT(static_cast<double>(G), static_cast<double>(Poprzednia));
    Zapis.Commit();
    const TDateTime Nastepna = B->PobierzGraniceZmian(G, &Stan);
    EXPECT_EQ(static_cast<double>(Stan.Od), 0.0);
    B->PobierzGraniceZmian(Nastepna, &Stan);
    EXPECT_EQ(static_cast<double>(Stan.Od), static_cast<double>(Nastepna));
  }
  W.Sql->Exec("delete from Stemple");
}

// A statement that writes gets its transaction's id at its first row, and
// stamps that row just before: a bound read while it runs up to there stands
// before its stamps, whether the user may see when it began (it holds the
// bound back to its start) or not (it holds nothing back); an idle session of
// the same writer holds nothing back either.
TEST_F(Polecenia, ChangeBoundStandsBeforeAWritingStatementStillWithoutItsId) {
  W.Sql->Exec("create table Stemple (Id integer, Zmiana timestamp(3))");
  BezWgladu Role(W, B.get());
  const TDateTime Poprzednia = B->PobierzCzasSerwera() - 1.0 / HoursPerDay;
  for (bool Wglad : {true, false}) {
    SCOPED_TRACE(Wglad ? "seen" : "hidden");
    Role.Wglad(Wglad);
    hlvtest::OdbcConnection Bezczynna(W.Db.ConnectString());
    std::thread Zapis([&] {
      hlvtest::OdbcConnection C(W.Db.ConnectString());
      C.Exec("insert into Stemple select 1, getdate() from pg_sleep(1)");
    });
    // Running with its snapshot: only then can a session without the right
    // to see its state tell it from an idle one.
    const auto Dziala = [&] {
      return W.Scalar("select count(*) from pg_stat_activity where datname = current_database() and "
                      "query like 'insert into Stemple%' and state = 'active' and backend_xmin is not null") == "1";
    };
    bool Widziana = false;
    for (auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !(Widziana = Dziala()) && std::chrono::steady_clock::now() < Koniec;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Widziana);
    THLVStanGranicy Stan;
    const TDateTime G = B->PobierzGraniceZmian(Poprzednia, &Stan);
    Zapis.join();
    // To the millisecond: a literal of whole seconds would stand before it anyway.
    EXPECT_EQ(W.Count("select count(*) from Stemple where Zmiana > timestamp '" +
                      FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", G) + "'"),
              1);
    EXPECT_GT(static_cast<double>(G), static_cast<double>(Poprzednia));
    EXPECT_FALSE(Stan.SesjeUkryte);
    W.Sql->Exec("delete from Stemple");
    // Ended, it holds the next read back no more.
    const double Przed = B->PobierzCzasSerwera();
    EXPECT_GE(static_cast<double>(B->PobierzGraniceZmian(G, &Stan)) + 3.0 / MSecsPerDay, Przed);
    EXPECT_FALSE(Stan.SesjeUkryte);
  }
}

// A save reads the server's time, then writes it in a later statement of
// the same transaction. An export's bound read in between stands before that
// stamp where its user may see the saving session's start; where not, the
// read after the save's end starts before it. The transaction's later stamps
// get that time too. A read-only transaction
// still reads the time, taking no id.
TEST_F(Polecenia, ServerTimeReadForAStampStandsAfterABoundReadBeforeItIsWritten) {
  W.Sql->Exec("create table Stemple (Id integer, Zmiana timestamp(3))");
  BezWgladu Role(W, B.get());
  auto Zapisujaca = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
  Zapisujaca->PolaczBezOkna("Test", "ADMIN", true);
  auto Znacznik = [](TDateTime T) { return "timestamp '" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", T) + "'"; };
  auto Identyfikatory = [&] {
    return W.Count("select count(*) from pg_stat_activity where datname = current_database() and backend_xid is not null");
  };
  for (bool Wglad : {true, false}) {
    SCOPED_TRACE(Wglad ? "seen" : "hidden");
    Role.Wglad(Wglad);
    THLVStanGranicy Stan;
    TDateTime G = B->PobierzGraniceZmian(B->PobierzCzasSerwera() - 1.0 / HoursPerDay, &Stan);
    Zapisujaca->StartTransakcji();
    const TDateTime Stempel = Zapisujaca->PobierzCzasSerwera();
    while (W.Count("select count(*) where getdate() > " + Znacznik(Stempel) + " + interval '2 milliseconds'") == 0)
      std::this_thread::yield();
    G = B->PobierzGraniceZmian(G, &Stan);
    Zapisujaca->ExecSQL("insert into Stemple values (1, " + Znacznik(Stempel) + ")");
    // The transaction's later stamps get the same time.
    Zapisujaca->ExecSQL("insert into Stemple values (2, getdate())");
    Zapisujaca->KoniecTransakcji();
    // The read after the bound read that follows its end starts before both.
    B->PobierzGraniceZmian(G, &Stan);
    EXPECT_EQ(W.Count("select count(*) from Stemple where Zmiana > " + Znacznik(Stan.Od)), 2)
        << FormatDateTime("hh:nn:ss.zzz", Stan.Od) << " " << FormatDateTime("hh:nn:ss.zzz", Stempel);
    if (Wglad) {
      EXPECT_EQ(static_cast<double>(Stan.Od), static_cast<double>(G));
    }
    EXPECT_EQ(W.Count("select count(*) from Stemple a, Stemple b where a.Id = 1 and b.Id = 2 and "
                      "b.Zmiana between a.Zmiana - interval '1 millisecond' and a.Zmiana + interval '1 millisecond'"),
              1);
    W.Sql->Exec("delete from Stemple");
  }

  Zapisujaca->StartTransakcji();
  Zapisujaca->ExecSQL("set transaction read only");
  const TDateTime Odczyt = Zapisujaca->PobierzCzasSerwera();
  EXPECT_NEAR(static_cast<double>(Odczyt), static_cast<double>(B->PobierzCzasSerwera()), 1.0 / MinsPerDay);
  EXPECT_EQ(Identyfikatory(), 0);
  Zapisujaca->KoniecTransakcji();
}

// A chain of short writes of a user that may not see their starts, each
// begun after the previous read and ended before the next, holds nothing back
// while open, and moves the start of the read after its end back to the read
// before its begin: the reads follow the bound reads.
TEST_F(Polecenia, ChangeBoundFollowsAChainOfHiddenShortWrites) {
  W.Sql->Exec("create table Stemple (Id integer, Zmiana timestamp(3))");
  BezWgladu Role(W, B.get());
  Role.Wglad(false);
  const TDateTime Poprzednia = B->PobierzCzasSerwera() - 1.0 / HoursPerDay;
  THLVStanGranicy Stan;
  std::unique_ptr<hlvtest::OpenTransaction> Zapis;
  TDateTime G = Poprzednia;
  std::vector<TDateTime> Od, Czasy;
  for (int I = 0; I < 5; ++I) {
    SCOPED_TRACE(I);
    std::unique_ptr<hlvtest::OpenTransaction> Nastepny;
    if (I < 4) {
      Nastepny = std::make_unique<hlvtest::OpenTransaction>(
          W.Db.ConnectString(), "insert into Stemple values (" + std::to_string(I) + ", getdate())");
      Nastepny->WaitForALaterSecond(*W.Sql);
    }
    if (Zapis) Zapis->Commit();
    Zapis = std::move(Nastepny);
    const double Przed = B->PobierzCzasSerwera();
    const TDateTime Nowa = B->PobierzGraniceZmian(G, &Stan);
    EXPECT_GE(static_cast<double>(Nowa) + 3.0 / MSecsPerDay, Przed);
    // The first write, open before the first read, needs the bound before it.
    if (I < 2) {
      EXPECT_EQ(static_cast<double>(Stan.Od), static_cast<double>(I == 0 ? G : Poprzednia));
    } else {
      EXPECT_NEAR(static_cast<double>(Stan.Od), static_cast<double>(Czasy[I - 2]) - 1.0 / MSecsPerDay,
                  0.1 / MSecsPerDay);
    }
    if (I > 0) Od.push_back(Stan.Od);
    Czasy.push_back(Stan.Czas);
    G = Nowa;
  }
  // Each write, committed before the read after it, is stamped after where
  // the read after that read starts.
  for (size_t I = 0; I < Od.size(); ++I)
    EXPECT_EQ(W.Count("select count(*) from Stemple where Id = " + std::to_string(I) +
                      " and Zmiana <= timestamp '" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Od[I]) + "'"),
              0)
        << I;
}

// Writers whose statements span the export's reads, as the export meets
// them: each cycle reads the bound, then the rows stamped after where the
// bound read says this read starts. Each writer waits at advisory locks the
// test holds, before its first row (without an id yet) and after it, and a
// cycle runs at each wait. Every row committed is read by some cycle.
TEST_F(Polecenia, EveryCommittedRowIsReadWhateverTheTimingOfItsStatements) {
  W.Sql->Exec("create table Stemple (Id integer, Zmiana timestamp(3))");
  BezWgladu Role(W, B.get());
  const std::string Gid = "hlv-" + W.Db.Name();
  const int Klucz = 106000;
  auto Blokada = [&](int I) { return "pg_advisory_xact_lock(" + std::to_string(Klucz + I) + ")"; };
  const std::string B1 = Blokada(1), B2 = Blokada(2);
  const std::string Dwa = "insert into Stemple select g, getdate() from generate_series(1, 2) g where " + B1 +
                          " is not null";
  const std::string Trzeci = "insert into Stemple select 3, getdate() where " + B2 + " is not null";
  const std::string Petla = "do $$ begin for i in 1..3 loop insert into Stemple values (i, getdate()); "
                            "perform pg_advisory_xact_lock(" + std::to_string(Klucz) + " + i); commit; end loop; end $$";
  // Its first row stamped before a later column waits: the stamp is the
  // statement's start, long before its id.
  const std::string Pozniej = "insert into Stemple (Zmiana, Id) select getdate(), case when " + B1 +
                              " is not null then g end from generate_series(1, 3) g";
  const struct {
    const char* Co;
    bool Wglad;  // the exchange's user may see the writer's session
    std::vector<std::string> Zapis;
    int Kroki;  // the locks it waits at, one after another
  } Przypadki[] = {
      {"a slow first statement, then another, hidden", false, {"begin", Dwa, Trzeci, "commit"}, 2},
      {"one statement slow before its first row and after it, hidden",
       false,
       {"insert into Stemple select g, getdate() from generate_series(1, 3) g where case g when 1 then " + B1 +
        " else " + B2 + " end is not null"},
       2},
      {"prepared after a slow statement, seen",
       true,
       {"begin", Dwa, "insert into Stemple values (3, getdate())", "prepare transaction '" + Gid + "'",
        "select " + B2, "commit prepared '" + Gid + "'"},
       2},
      {"track_activities off, seen", true, {"set track_activities = off", "begin", Dwa, Trzeci, "commit"}, 2},
      {"a block committing in a loop, seen", true, {Petla}, 3},
      {"a block committing in a loop, hidden", false, {Petla}, 3},
      {"a slow later column, then prepared, seen",
       true,
       {"begin", Pozniej, "prepare transaction '" + Gid + "'", "select " + B2, "commit prepared '" + Gid + "'"},
       2},
      {"a slow later column, then track_activities off, seen",
       true,
       {"begin", Pozniej, "set track_activities = off", "select " + B2, "commit"},
       2},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    Role.Wglad(P.Wglad);
    THLVStanGranicy Stan;
    TDateTime G = B->PobierzCzasSerwera() - 1.0 / HoursPerDay;
    std::set<std::string> Odczytane;
    auto Cykl = [&] {
      const TDateTime Nowa = B->PobierzGraniceZmian(G, &Stan);
      for (const auto& Wiersz : W.Sql->Query("select Id from Stemple where Zmiana > timestamp '" +
                                             FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Stan.Od) + "'"))
        Odczytane.insert(Wiersz[0]);
      G = Nowa;
    };
    Cykl();
    for (int I = 1; I <= P.Kroki; ++I) W.Sql->Exec("select pg_advisory_lock(" + std::to_string(Klucz + I) + ")");
    std::atomic<bool> Skonczyl{false};
    std::string Blad;
    std::thread Pisarz([&] {
      try {
        hlvtest::OdbcConnection C(W.Db.ConnectString());
        for (const std::string& Z : P.Zapis) C.Exec(Z);
      } catch (const std::exception& E) {
        Blad = E.what();
      }
      Skonczyl = true;
    });
    for (int I = 1; I <= P.Kroki; ++I) {
      SCOPED_TRACE(I);
      const std::string Czeka = std::string("select count(*) from pg_locks where locktype = 'advisory' and not granted "
                                            "and ") +
                                hlvtest::InOwnDatabase + " and objid = " + std::to_string(Klucz + I);
      const auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (W.Scalar(Czeka) != "1" && !Skonczyl && std::chrono::steady_clock::now() < Koniec)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(W.Scalar(Czeka), "1");
      Cykl();
      W.Sql->Exec("select pg_advisory_unlock(" + std::to_string(Klucz + I) + ")");
    }
    Pisarz.join();
    EXPECT_EQ(Blad, "");
    Cykl();
    Cykl();
    std::set<std::string> Wszystkie;
    for (const auto& Wiersz : W.Sql->Query("select Id from Stemple")) Wszystkie.insert(Wiersz[0]);
    EXPECT_EQ(Wszystkie.size(), 3u);
    EXPECT_EQ(Odczytane, Wszystkie) << ::testing::PrintToString(W.Sql->Query("select Id, Zmiana from Stemple order by 1"));
    if (W.Scalar("select count(*) from pg_prepared_xacts where gid = '" + Gid + "'") != "0")
      W.Sql->Exec("rollback prepared '" + Gid + "'");
    W.Sql->Exec("delete from Stemple");
  }
}

// getdate() where reports and lists run: a read asks for no transaction id
// (a standby has none to give) and works where nothing may be written, one
// time for a read-only transaction. Once a transaction has written, it gives
// one time, also past a statement that failed and was rolled back to its
// savepoint; the statement that wrote first stamps its start; no stamp is
// earlier than that statement.
TEST_F(Polecenia, GetdateReadsWithoutAnIdAndStoresOneTimeNotEarlierThanTheFirstWrite) {
  W.Sql->Exec("create table Stemple (Id integer, Zmiana timestamp(3), Istotna timestamp(3))");
  hlvtest::OdbcConnection C(W.Db.ConnectString());
  const std::string Tekst = "select to_char(getdate(), 'YYYY-MM-DD HH24:MI:SS.MS')";
  const struct {
    const char* Co;
    const char* Poczatek;
    bool TylkoOdczyt;
  } Odczyty[] = {
      {"read-write", "begin", false},
      {"read only", "begin transaction read only", true},
      {"read only by default", "set default_transaction_read_only = on", true},
  };
  for (const auto& O : Odczyty) {
    SCOPED_TRACE(O.Co);
    C.Exec(O.Poczatek);
    if (std::string(O.Poczatek).starts_with("set")) C.Exec("begin");
    const std::string Pierwszy = C.Scalar(Tekst);
    C.Scalar("select pg_sleep(0.02)");
    const std::string Drugi = C.Scalar(Tekst);
    EXPECT_EQ(C.Scalar("select pg_current_xact_id_if_assigned() is null"), "1");
    if (O.TylkoOdczyt) {
      EXPECT_EQ(Pierwszy, Drugi);
    } else {
      EXPECT_LT(Pierwszy, Drugi);
    }
    C.Exec("commit; reset default_transaction_read_only");
  }

  C.Exec("begin");
  C.Scalar(Tekst);
  C.Scalar("select pg_sleep(0.05)");
  const std::string Przed =
      C.Scalar("select to_char(timezone(hlv_strefa(), clock_timestamp()), 'YYYY-MM-DD HH24:MI:SS.MS')");
  C.Exec("insert into Stemple values (1, getdate(), null)");
  C.Scalar("select pg_sleep(0.02)");
  C.Exec("update Stemple set Istotna = getdate() where Id = 1");
  C.Exec("savepoint s");
  EXPECT_THROW(C.Exec("insert into Stemple values (3, getdate(), cast('x' as timestamp))"), std::exception);
  C.Exec("rollback to savepoint s");
  C.Scalar("select pg_sleep(0.02)");
  C.Exec("insert into Stemple values (2, getdate(), getdate())");
  C.Exec("commit");
  EXPECT_EQ(W.Scalar("select count(distinct t) from (select Istotna t from Stemple union all "
                     "select Zmiana from Stemple where Id = 2) u"),
            "1");
  EXPECT_EQ(W.Scalar("select count(*) from Stemple where Zmiana > Istotna or Zmiana < timestamp '" + Przed +
                     "' - interval '1 millisecond'"),
            "0");
}

// The stamps and the bound are the database's local time, whatever zone a
// session runs in (PGTZ, a data source's or a role's setting).
TEST_F(Polecenia, StampsAndTheChangeBoundKeepTheDatabasesZoneWhateverTheSessions) {
  W.Sql->Exec("create table Stemple (Id integer, Zmiana timestamp(3))");
  const struct {
    const char *Zapis, *Wymiana;
  } Strefy[] = {{"Pacific/Kiritimati", "Pacific/Pago_Pago"},
                {"Pacific/Pago_Pago", "Pacific/Kiritimati"},
                {"Europe/Warsaw", "UTC"}};
  const double Bazy = B->PobierzCzasSerwera();
  for (const auto& S : Strefy) {
    SCOPED_TRACE(std::string(S.Zapis) + " / " + S.Wymiana);
    B->ExecSQL(std::string("set timezone = '") + S.Wymiana + "'");
    EXPECT_NEAR(static_cast<double>(B->PobierzCzasSerwera()), Bazy, 1.0 / MinsPerDay);
    const TDateTime G = B->PobierzGraniceZmian(0);
    hlvtest::OdbcConnection Zapis(W.Db.ConnectString());
    Zapis.Exec(std::string("set timezone = '") + S.Zapis + "'");
    Zapis.Exec("insert into Stemple values (1, getdate())");
    EXPECT_EQ(W.Count("select count(*) from Stemple where Zmiana > " + TdtTools(G).ToDBField(fmtSQLAnyDateTime)), 1);
    W.Sql->Exec("delete from Stemple");
  }
  B->ExecSQL("reset timezone");
}

// When the clock goes back, the hour before the change comes again: a bound
// read in it stands early enough for every stamp of the repeated hour. The
// database's zone set to one with the change, every minute around both
// changes of a year.
TEST_F(Polecenia, ChangeBoundNeverPassesAStampOfTheHourRepeatedAtTheClockChange) {
  W.Sql->Exec("create or replace function hlv_strefa() returns text language sql immutable "
              "as $$select 'Europe/Warsaw'::text$$");
  for (const char* Dzien : {"2026-10-25", "2026-03-29"}) {
    SCOPED_TRACE(Dzien);
    const std::string Minuty = std::string("generate_series(timestamptz '") + Dzien +
                               " 00:00+00' - interval '3 hours', timestamptz '" + Dzien +
                               " 00:00+00' + interval '4 hours', interval '1 minute') t";
    // No later stamp is earlier than the bound, and the bound holds back no
    // further than the earliest of them: the start of the repeated hour.
    EXPECT_EQ(W.Count("select count(*) from " + Minuty +
                      " where hlv_granica_lokalna(t) <> least(timezone('Europe/Warsaw', t), (select"
                      " min(timezone('Europe/Warsaw', s)) from generate_series(date_trunc('minute', t),"
                      " t + interval '2 hours', interval '1 minute') s where s >= t))"),
              0);
    // And it is the local time itself wherever the clock goes on.
    EXPECT_EQ(W.Count("select count(*) from " + Minuty +
                      " where hlv_granica_lokalna(t) <> timezone('Europe/Warsaw', t)"),
              std::string(Dzien) == "2026-10-25" ? 59 : 0);
  }
  EXPECT_EQ(W.Scalar("select hlv_granica_lokalna(timestamptz '2026-10-25 00:30+00')"), "2026-10-25 02:00:00");
  EXPECT_EQ(W.Scalar("select hlv_granica_lokalna(timestamptz '2026-10-25 00:59:59.5+00')"), "2026-10-25 02:00:00");
  EXPECT_EQ(W.Scalar("select hlv_granica_lokalna(timestamptz '2026-10-25 01:30+00')"), "2026-10-25 02:30:00");
}

// The engine's rewrites, as the server sees them.
TEST_F(Polecenia, PostgresRunsLikeCaseInsensitiveAndRowLimits) {
  W.Sql->Exec("insert into Magazyn (Nazwa) values ('Alfa'), ('beta'), ('Gamma'), ('ALFABET')");
  auto Kolumna = [&](const std::string& SQL) {
    TKMQuery Q(nullptr);
    B->PowiazQuery(&Q);
    TStringList L;
    L.SetText(SQL);
    Q.SetSQL(&L);
    Q.Open();
    std::string R;
    for (Q.First(); !Q.Eof(); Q.Next()) R += (R.empty() ? "" : ",") + Q.Fields()->GetFields(0)->GetAsString();
    return R;
  };
  EXPECT_EQ(Kolumna("select Nazwa from Magazyn where Nazwa like 'alfa%' order by MagId"), "Alfa,ALFABET");
  EXPECT_EQ(Kolumna("select top 2 Nazwa from Magazyn order by Nazwa desc"), "beta,Gamma");
  EXPECT_EQ(Kolumna("select top 1 Nazwa from Magazyn"), "Alfa");
  EXPECT_EQ(Kolumna("select Nazwa from Magazyn where MagId = (select top 1 MagId from Magazyn\r\n"
                    "  where Nazwa LIKE 'G%' order by MagId desc) order by MagId"),
            "Gamma");
  EXPECT_EQ(Kolumna("select distinct top 3 upper(Nazwa) from Magazyn where MagId in "
                    "(select top 2 MagId from Magazyn order by MagId) order by 1"),
            "ALFA,BETA");
}

// Row limits in parentheses, and quotes inside comments, as the server runs
// the rewritten text.
TEST_F(Polecenia, PostgresRewritesRowLimitsInParenthesesAndSkipsComments) {
  W.Sql->Exec("insert into Magazyn (Nazwa) values ('Alfa'), ('beta'), ('Gamma'), ('ALFABET')");
  struct {
    std::string SQL, Przepisany, Wynik;
  } Przypadki[] = {
      {"select top (2) Nazwa from Magazyn order by Nazwa desc",
       "select  Nazwa from Magazyn order by Nazwa desc limit 2", "beta,Gamma"},
      {"select top(1) Nazwa from Magazyn order by MagId", "select  Nazwa from Magazyn order by MagId limit 1", "Alfa"},
      {"select Nazwa from Magazyn -- don't\r\nwhere Nazwa like 'alfa%' order by MagId",
       "select Nazwa from Magazyn -- don't\r\nwhere Nazwa ilike 'alfa%' order by MagId", "Alfa,ALFABET"},
      {"select top 2 Nazwa from Magazyn order by MagId -- the first two\r\n",
       "select  Nazwa from Magazyn order by MagId limit 2 -- the first two\r\n", "Alfa,beta"},
      {"select Nazwa from Magazyn where MagId = (select top ( 1 ) MagId from Magazyn /* it's */\r\n"
       "  where Nazwa LIKE 'b%' order by MagId desc /* last ) */) or Nazwa like 'g%' order by MagId",
       "select Nazwa from Magazyn where MagId = (select  MagId from Magazyn /* it's */\r\n"
       "  where Nazwa ILIKE 'b%' order by MagId desc limit 1 /* last ) */) or Nazwa ilike 'g%' order by MagId",
       "beta,Gamma"},
      {"select Nazwa from Magazyn where Nazwa <> 'it\\'s' and Nazwa like 'BETA'",
       "select Nazwa from Magazyn where Nazwa <> 'it\\'s' and Nazwa ilike 'BETA'", "beta"},
      {"select top 1 Nazwa from Magazyn where Nazwa like 'a%' and Nazwa <> 'x' order by MagId desc",
       "select  Nazwa from Magazyn where Nazwa ilike 'a%' and Nazwa <> 'x' order by MagId desc limit 1", "ALFABET"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.SQL);
    std::string T = P.SQL;
    THLVBazaDanych::DostosujSQL(rbdPostgreSQL, T);
    EXPECT_EQ(T, P.Przepisany);
    TKMQuery Q(nullptr);
    B->PowiazQuery(&Q);
    TStringList L;
    L.Add(P.SQL);
    Q.SetSQL(&L);
    Q.Open();
    std::string R;
    for (Q.First(); !Q.Eof(); Q.Next()) R += (R.empty() ? "" : ",") + Q.Fields()->GetFields(0)->GetAsString();
    EXPECT_EQ(R, P.Wynik);
  }
}

TEST(PrzepisanieSQL, LikeBecomesIlikeForPostgres) {
  struct {
    std::string Przed, Po;
  } Przypadki[] = {
      {"select * from T where A like 'x%'", "select * from T where A ilike 'x%'"},
      {"WHERE A LIKE 'x' OR B Like 'y'", "WHERE A ILIKE 'x' OR B ILike 'y'"},
      {"where A = 'like' and B like'%like%'", "where A = 'like' and B ilike'%like%'"},
      {"where unlike = 1 and my_like = 2 and like2 = 3", "where unlike = 1 and my_like = 2 and like2 = 3"},
      {"where likes = 1 and liked like 'a'", "where likes = 1 and liked ilike 'a'"},
      {"(A)like(B)", "(A)ilike(B)"},
      {"x like", "x ilike"},
      {"lik", "lik"},
  };
  for (const auto& P : Przypadki) {
    std::string T = P.Przed;
    THLVBazaDanych::DostosujSQL(rbdPostgreSQL, T);
    EXPECT_EQ(T, P.Po) << P.Przed;
    std::string U = P.Przed;
    THLVBazaDanych::DostosujSQL(rbdMSSQLServer, U);
    EXPECT_EQ(U, P.Przed);
  }
}

TEST(PrzepisanieSQL, TopForSqlAnywhereAndPostgres) {
  struct {
    THLVRodzajBazyDanych Rodzaj;
    std::string Przed, Po;
  } Przypadki[] = {
      {rbdSybaseSQLAny5, "select top 10 A from T", "select  A from T"},
      {rbdSybaseSQLAny5, "select TOP\t5\tA from T", "select \tA from T"},
      {rbdSybaseSQLAny5, "select top 1234567890 A from T", "select top 1234567890 A from T"},
      {rbdSybaseSQLAny5, "select top A from T", "select top A from T"},
      {rbdSybaseSQLAny5, "select topx 1 from T where a = 'top 1 '", "select topx 1 from T where a = 'top 1 '"},
      {rbdSybaseSQLAny5, "select top 1 A from T where B in (select top 2 C from U)",
       "select  A from T where B in (select  C from U)"},
      {rbdPostgreSQL, "select top 10 A from T", "select  A from T limit 10"},
      {rbdPostgreSQL, "select top 1 A from T order by A desc\r\n", "select  A from T order by A desc limit 1\r\n"},
      {rbdPostgreSQL, "select A from T where B = (select top 1 C from U order by C)",
       "select A from T where B = (select  C from U order by C limit 1)"},
      {rbdPostgreSQL, "select top 2 A from T where B in (select top 1 C from U) order by A",
       "select  A from T where B in (select  C from U limit 1) order by A limit 2"},
      {rbdPostgreSQL, "select distinct top 3 A from T", "select distinct  A from T limit 3"},
      // Several limits in one text, beside literals and comments that hold brackets and the word.
      {rbdPostgreSQL, "select top 1 A, (select top 2 B from U where C = 'it''s (') from T -- top 3\r\n",
       "select  A, (select  B from U where C = 'it''s (' limit 2) from T limit 1 -- top 3\r\n"},
      {rbdPostgreSQL,
       "select top 2 A from T where B in (select top 1 C from U where D = ')') /* (select top 4 */ order by A;"
       " select top 5 E from V",
       "select  A from T where B in (select  C from U where D = ')' limit 1) /* (select top 4 */ order by A limit 2;"
       " select  E from V limit 5"},
      {rbdPostgreSQL, "select top 1 A from T where B = (select top 1 C from U) and D = 'abc",
       "select  A from T where B = (select  C from U limit 1) and D = 'abc limit 1"},
      {rbdPostgreSQL, "select A from T where X = 'select top 1 '", "select A from T where X = 'select top 1 '"},
      {rbdPostgreSQL, "select top A from T", "select top A from T"},
      {rbdPostgreSQL, "select top (1 A from T", "select top (1 A from T"},
      {rbdMSSQLServer, "select top 1 A from T", "select top 1 A from T"},
      {rbdSybaseSQLAny5, "select top (5) A from T", "select  A from T"},
      {rbdSybaseSQLAny5, "select top( 12 )A from T", "select A from T"},
      {rbdSybaseSQLAny5, "select A -- don't\r\nfrom T where B in (select top 2 C from U)",
       "select A -- don't\r\nfrom T where B in (select  C from U)"},
      {rbdSybaseSQLAny5, "select /* top 1 */ A from T", "select /* top 1 */ A from T"},
  };
  for (const auto& P : Przypadki) {
    std::string T = P.Przed;
    THLVBazaDanych::DostosujSQL(P.Rodzaj, T);
    EXPECT_EQ(T, P.Po) << P.Przed;
  }
}

// Every cursor move reports its statement's rewritten text, also when more
// cursors move in turn than rewrites are kept, and the rows are the rewritten
// statement's.
TEST_F(Polecenia, CursorMovesReportTheRewrittenTextOfTheirStatement) {
  W.Sql->Exec("insert into Magazyn (Nazwa) values ('Alfa'), ('beta'), ('Gamma'), ('ALFABET')");
  std::vector<std::unique_ptr<TKMQuery>> Zapytania;
  std::vector<std::string> Przepisane;
  for (int I = 0; I < 20; ++I) {
    const std::string SQL = "select top 3 Nazwa from Magazyn where Nazwa like '%a%' and MagId > " +
                            std::to_string(-I) + " order by MagId";
    std::string P = SQL;
    THLVBazaDanych::DostosujSQL(rbdPostgreSQL, P);
    Przepisane.push_back(P);
    auto Q = std::make_unique<TKMQuery>(nullptr);
    B->PowiazQuery(Q.get());
    TStringList L;
    L.Add(SQL);
    Q->SetSQL(&L);
    Q->Open();
    Zapytania.push_back(std::move(Q));
  }
  EXPECT_EQ(Przepisane[7], "select  Nazwa from Magazyn where Nazwa ilike '%a%' and MagId > -7 order by MagId limit 3");
  // Opening read each first row; every next row is a move of the cursor.
  const std::string Nazwy[] = {"Alfa", "beta", "Gamma"};
  for (int Wiersz = 0; Wiersz <= 3; ++Wiersz) {
    for (size_t I = 0; I < Zapytania.size(); ++I) {
      SCOPED_TRACE(I);
      TKMQuery& Q = *Zapytania[I];
      if (Wiersz > 0) {
        Q.Next();
        EXPECT_EQ(hlvtest::StanBazy(B).Aktywnosci()[mqcBeforeSetPosition / 3].OstatnieSQL, Przepisane[I]);
      }
      if (Wiersz < 3)
        EXPECT_EQ(Q.Fields()->GetFields(0)->GetAsString(), Nazwy[Wiersz]);
      else
        EXPECT_TRUE(Q.Eof());
    }
  }
}

TEST_F(Polecenia, TableProbeQuotesTheName) {
  EXPECT_TRUE(B->SprawdzCzyJestTabelaONazwie("Konfig"));
  EXPECT_TRUE(B->SprawdzCzyJestTabelaONazwie("KONFIG"));
  EXPECT_FALSE(B->SprawdzCzyJestTabelaONazwie("sysobjects"));  // a view, not a user table
  EXPECT_FALSE(B->SprawdzCzyJestTabelaONazwie("x' or '1'='1"));
  EXPECT_FALSE(B->SprawdzCzyJestTabelaONazwie("O'Brien"));
  EXPECT_TRUE(B->SprawdzCzyJestKolumnaONazwieWTabeliONazwie("ParWartosc", "Konfig", " "));
  EXPECT_FALSE(B->SprawdzCzyJestKolumnaONazwieWTabeliONazwie("Brak", "Konfig", "ParGrupa = ''"));
  bool Pole = W.Count("select count(*) from information_schema.columns where table_name = 'towar' and "
                      "column_name = 'zmianaistotna'") > 0;
  if (B->SprawdzCzyJestTabelaONazwie("Towar"))
    EXPECT_EQ(B->SprawdzCzyJestPoleTowarZmianaIstotna(), Pole);
  else
    EXPECT_THROW(B->SprawdzCzyJestPoleTowarZmianaIstotna(), EMException);
  EXPECT_FALSE(B->CzySybase5(true));
  EXPECT_FALSE(B->CzySybaseRuntime(true));
  EXPECT_TRUE(B->SprawdzCzySaTabeleNowejCentrali(true));
  EXPECT_EQ(B->SprawdzCzySaZmianyDlaPartiiMag(false), hlvtest::StanBazy(B).WersjaStruktury() == "7.3" &&
                                                          B->CzyBylUpgradeStruktury_7_3(1170) &&
                                                          B->CzyBylUpgradeStruktury_7_3(1171));
  hlvtest::StanBazy(B).WersjaStruktury() = "7.2";
  EXPECT_FALSE(B->SprawdzCzySaZmianyDlaPartiiMag(false));
  EXPECT_THROW(B->SprawdzCzySaZmianyDlaPartiiMag(true), Exception);
}

// ------------------------------------------------------------ transactions

TEST_F(Polecenia, SecondTransactionIsRefusedAndTheFirstStillCommits) {
  B->StartTransakcji();
  EXPECT_EQ(DbCode([&] { B->StartTransakcji(); }), 1005);
  B->ExecSQL("insert into Magazyn (Nazwa) values ('T')");
  B->KoniecTransakcji();
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 1);
  EXPECT_EQ(DbCode([&] { B->KoniecTransakcji(); }), 1007);
  B->WycofTransakcji();  // nothing open: only resets the isolation
  std::string K;
  std::string D = B->KontekstDump(K);
  EXPECT_EQ(D.substr(0, D.find("[X")), "Kontekst: \r\n[T0]\r\n");
}

// The rollback never raises, but one that fails is written to the log.
TEST_F(Polecenia, AFailedRollbackIsLogged) {
  B->StartTransakcji();
  B->ExecSQL("insert into Magazyn (Nazwa) values ('T')");
  const std::string Pid = W.Scalar("select pid from pg_stat_activity where datname = current_database() and pid <> "
                                   "pg_backend_pid() and state like 'idle in transaction%'");
  ASSERT_FALSE(Pid.empty());
  W.Sql->Exec("select pg_terminate_backend(" + Pid + ")");
  const std::string Przed = W.ReadLog();
  EXPECT_NO_THROW(B->WycofTransakcji());
  const std::string Dopisane = W.ReadLog().substr(Przed.size());
  EXPECT_NE(Dopisane.find("B\xB3\xB9" "d wycofania transakcji:"), std::string::npos) << Dopisane;
  // The rollback's own failure, not only that of the statements after it.
  EXPECT_NE(Dopisane.find("MODBC/409"), std::string::npos) << Dopisane;
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
}

TEST_F(Polecenia, InnerFailureRolledBackByOuterCallerRemovesItsChangeRows) {
  auto Wewnetrzna = [&] {
    THLVTransakcja T(B.get());
    EXPECT_FALSE(T.GetWlasna());
    B->ExecSQL("insert into Magazyn (Nazwa) values ('W')");
    B->RejestrujZmiane(121, "W", 5, B->PobierzAutoId(), -1, "komentarz");
    B->ExecSQL("insert into NieMa values (1)");
    T.Zatwierdz();
  };
  int Zmian = W.Count("select count(*) from Zmiana");
  try {
    THLVTransakcja T(B.get());
    EXPECT_TRUE(T.GetWlasna());
    B->ExecSQL("insert into Magazyn (Nazwa) values ('Z')");
    Wewnetrzna();
    T.Zatwierdz();
  } catch (const EMException&) {
  }
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
  EXPECT_EQ(W.Count("select count(*) from Zmiana"), Zmian);
  EXPECT_EQ(W.Count("select count(*) from Komentarz"), 0);
  EXPECT_EQ(W.Count("select count(*) from ZmianaTabeli"), 0);
  EXPECT_TRUE(hlvtest::StanBazy(B).TransakcjaWycofana());
  EXPECT_EQ(hlvtest::StanBazy(B).LiczbaTransakcji(), 0);
}

// Each kind of scope keeps its work only when told to commit; leaving it
// otherwise, by a throw or by a plain return, undoes the work.
TEST_F(Polecenia, ScopeCommitsOnlyWhenToldAndRollsBackOnLeaving) {
  struct {
    THLVTransakcja::TTryb Tryb;
    bool Zatwierdz, Wyjatek;
    int Wierszy;
  } Przypadki[] = {
      {THLVTransakcja::tDolacz, true, false, 1},  {THLVTransakcja::tDolacz, false, false, 0},
      {THLVTransakcja::tDolacz, true, true, 0},   {THLVTransakcja::tWlasna, true, false, 1},
      {THLVTransakcja::tWlasna, false, true, 0},  {THLVTransakcja::tLacze, true, false, 1},
      {THLVTransakcja::tLacze, false, false, 0},  {THLVTransakcja::tLacze, true, true, 0},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(testing::Message() << P.Tryb << P.Zatwierdz << P.Wyjatek);
    W.Sql->Exec("delete from Magazyn");
    try {
      THLVTransakcja T(B.get(), P.Tryb);
      EXPECT_TRUE(T.GetWlasna());
      B->ExecSQL("insert into Magazyn (Nazwa) values ('T')");
      if (P.Wyjatek) B->ExecSQL("insert into NieMa values (1)");
      if (P.Zatwierdz) T.Zatwierdz();
    } catch (const EMException&) {
      EXPECT_TRUE(P.Wyjatek);
    }
    EXPECT_FALSE(B->GetCzyWTransakcji());
    EXPECT_EQ(W.Count("select count(*) from Magazyn"), P.Wierszy);
    EXPECT_EQ(hlvtest::StanBazy(B).LiczbaTransakcji(), 0);
  }
}

TEST_F(Polecenia, ScopeInsideTheCallersTransactionLeavesItToTheCaller) {
  B->StartTransakcji();
  {
    THLVTransakcja T(B.get());
    EXPECT_FALSE(T.GetWlasna());
    B->ExecSQL("insert into Magazyn (Nazwa) values ('W')");
    T.Zatwierdz();
    T.ZatwierdzIKontynuuj();
  }
  {
    THLVTransakcja T(B.get());  // left without a commit: not its own to undo
  }
  EXPECT_TRUE(B->GetCzyWTransakcji());
  EXPECT_EQ(DbCode([&] { THLVTransakcja T(B.get(), THLVTransakcja::tWlasna); }), 1005);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
}

TEST_F(Polecenia, ScopeCommittingInBatchesKeepsTheBatchesBeforeAFailure) {
  try {
    THLVTransakcja T(B.get(), THLVTransakcja::tWlasna);
    B->ExecSQL("insert into Magazyn (Nazwa) values ('1')");
    T.ZatwierdzIKontynuuj();
    EXPECT_TRUE(B->GetCzyWTransakcji());
    B->ExecSQL("insert into Magazyn (Nazwa) values ('2')");
    B->ExecSQL("insert into NieMa values (1)");
    T.Zatwierdz();
  } catch (const EMException&) {
  }
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Scalar("select string_agg(Nazwa, ',') from Magazyn"), "1");
}

// Work that lost to another transaction (SQL state class 40, raised here by
// the server for the first n tries) runs again whole in the outermost
// transaction: joined work is run again with it, and what the joined work set
// is taken back each time the owner's transaction is lost, even after the
// joined work itself succeeded. Another failure runs once; losing every time
// tells of the other workstation (1056).
TEST_F(Polecenia, WorkThatLostToAnotherRunsAgainWholeInTheOutermostTransaction) {
  W.Sql->Exec(
      "create sequence Proby;"
      "create function przegraj(n integer) returns integer language plpgsql as $$begin"
      " if nextval('Proby') <= n then"
      "  raise exception 'could not serialize access' using errcode = '40001'; end if;"
      " return 0; end$$");
  struct {
    const char* Nazwa;
    std::string Koniec;
    int Kod, Przebiegi, Wierszy;
  } Przypadki[] = {
      {"lost once", "select przegraj(1)", 0, 2, 2},
      {"lost every time", "select przegraj(1000)", 1056, LiczbaProbZapisu, 0},
      {"another failure", "insert into NieMa values (1)", -1, 1, 0},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    W.Sql->Exec("delete from Magazyn; select setval('Proby', 1, false)");
    int Przebiegi = 0, Wewnetrzne = 0, Cofniete = 0, Kod = 0;
    try {
      WTransakcji(B.get(), [&] {
        ++Przebiegi;
        B->ExecSQL("insert into Magazyn (Nazwa) values ('Z')");
        WTransakcji(
            B.get(),
            [&] {
              ++Wewnetrzne;
              B->ExecSQL("insert into Magazyn (Nazwa) values ('W')");
            },
            [&Cofniete] { ++Cofniete; });
        B->ExecSQL(P.Koniec);
      });
    } catch (const EHLVDBError& E) {
      Kod = E.Code;
    } catch (const EMException&) {
      Kod = -1;
    }
    EXPECT_EQ(Kod, P.Kod);
    EXPECT_EQ(Przebiegi, P.Przebiegi);
    EXPECT_EQ(Wewnetrzne, P.Przebiegi);
    EXPECT_EQ(Cofniete, P.Przebiegi - (P.Kod == 0 ? 1 : 0));
    EXPECT_FALSE(B->GetCzyWTransakcji());
    EXPECT_EQ(W.Count("select count(*) from Magazyn"), P.Wierszy);
  }
}

// The scope's rollback runs while an error is on its way: a failing one
// must not raise over it, and is written to the log.
TEST_F(Polecenia, ScopeLogsAFailedRollbackAndLetsTheErrorThrough) {
  for (auto Tryb : {THLVTransakcja::tDolacz, THLVTransakcja::tLacze}) {
    SCOPED_TRACE(static_cast<int>(Tryb));
    if (!B->GetPolaczenieAktywne()) Polacz();
    const std::string Przed = W.ReadLog();
    try {
      THLVTransakcja T(B.get(), Tryb);
      B->ExecSQL("insert into Magazyn (Nazwa) values ('T')");
      const std::string Pid = W.Scalar(
          "select pid from pg_stat_activity where datname = current_database() and pid <> "
          "pg_backend_pid() and state like 'idle in transaction%'");
      ASSERT_FALSE(Pid.empty());
      W.Sql->Exec("select pg_terminate_backend(" + Pid + ")");
      throw std::runtime_error("praca");
    } catch (const std::runtime_error& E) {
      EXPECT_STREQ(E.what(), "praca");
    }
    EXPECT_EQ(W.Count("select count(*) from Magazyn"), 0);
    const std::string Dopisane = W.ReadLog().substr(Przed.size());
    EXPECT_NE(Dopisane.find("B\xB3\xB9" "d wycofania transakcji:"), std::string::npos) << Dopisane;
    EXPECT_NE(Dopisane.find("MODBC/409"), std::string::npos) << Dopisane;
    B->Odlacz();
  }
}

TEST(TransakcjeBezPolaczenia, RollbackDoesNothingAndStartRaises1002) {
  THLVBazaDanych B(21, "1");
  B.WycofTransakcji();
  EXPECT_EQ(DbCode([&] { B.StartTransakcji(); }), 1002);
  EXPECT_EQ(DbCode([&] { B.KoniecTransakcji(); }), 1002);
}

// -------------------------------------------------------------- change log

TEST_F(Polecenia, ChangeRowsInBothForms) {
  std::string Dlugi(45, 'x');
  Dlugi += "yyyyy";
  int Z1 = B->RejestrujZmiane(201, "  " + Dlugi, 5, 15, -1, "opis");
  auto R = W.Sql->Query("select SesjaId, Akcja, Tabela, Tekst, coalesce(SklepId, -9), coalesce(TabId, -9) "
                        "from Zmiana where ZmId = " + std::to_string(Z1));
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0][0], std::to_string(hlvtest::StanBazy(B).SesjaId()));
  EXPECT_EQ(R[0][1], "201");
  EXPECT_EQ(R[0][2], "5");
  EXPECT_EQ(R[0][3], std::string(40, 'x'));
  EXPECT_EQ(R[0][5], "-9");  // the short form keeps the row in ZmianaTabeli
  EXPECT_EQ(W.Scalar("select Id from ZmianaTabeli where ZmId = " + std::to_string(Z1)), "15");
  EXPECT_EQ(W.Scalar("select Opis from Komentarz where ZmId = " + std::to_string(Z1)), "opis");

  // With external upgrade 90 recorded, the extended row carries shop and row.
  W.Sql->Exec("insert into Wersja_7_2 (Upgrade, Status, Nazwa) values (90, 1, 'm')");
  B->Odlacz();
  Polacz();
  ASSERT_TRUE(B->CzyUpgradeWykryty(90));
  struct {
    THLVTabela Tabela;
    int Id, Sklep;
    const char* SklepId;
    const char* TabId;
  } Przypadki[] = {{5, 15, -1, "-9", "15"}, {0, 15, 3, "-9", "-9"}, {5, 15, 3, "3", "15"}, {5, -1, 3, "-9", "-9"}};
  for (const auto& P : Przypadki) {
    int Z = B->RejestrujZmiane(204, "t", P.Tabela, P.Id, P.Sklep, "");
    auto X = W.Sql->Query("select coalesce(SklepId, -9), coalesce(TabId, -9) from Zmiana where ZmId = " +
                          std::to_string(Z));
    ASSERT_EQ(X.size(), 1u);
    EXPECT_EQ(X[0][0], P.SklepId);
    EXPECT_EQ(X[0][1], P.TabId);
    EXPECT_EQ(W.Count("select count(*) from ZmianaTabeli where ZmId = " + std::to_string(Z)), 0);
  }
  B->RejestrujZmianeSzybko(205, "szybko", 5, 16, 2);
  EXPECT_EQ(W.Scalar("select SklepId || '/' || TabId from Zmiana where Akcja = 205"), "2/16");
}

TEST_F(Polecenia, ClockCheckAtMostOncePerMinuteAndClockGoingBack) {
  uint32_t Tik = 1000000;
  SetTickCountFunction([&] { return Tik; });
  B->RejestrujZmiane(101, "a", 0, -1, -1, "");
  std::string Pierwszy = W.Scalar("select ParWartosc from Konfig where ParGrupa = 'Monitoring'");
  EXPECT_EQ(Pierwszy.size(), 17u);
  W.Sql->Exec("update Konfig set ParWartosc = '20991231235959000' where ParGrupa = 'Monitoring'");
  Tik += 59999;
  B->RejestrujZmiane(101, "b", 0, -1, -1, "");
  EXPECT_EQ(W.Count("select count(*) from Zmiana where Akcja = 0"), 0);
  Tik += 1;
  B->RejestrujZmiane(101, "c", 0, -1, -1, "");
  EXPECT_EQ(W.Scalar("select Tekst from Zmiana where Akcja = 0"), "20991231235959000");
  EXPECT_LT(W.Scalar("select ParWartosc from Konfig where ParGrupa = 'Monitoring'"), "2099");
  // An unreadable stored time counts as no earlier check.
  W.Sql->Exec("update Konfig set ParWartosc = 'zepsute' where ParGrupa = 'Monitoring'");
  Tik -= 5;  // the tick count went below the stored one
  B->RejestrujZmiane(101, "d", 0, -1, -1, "");
  EXPECT_EQ(W.Count("select count(*) from Zmiana where Akcja = 0"), 1);
  EXPECT_EQ(W.Scalar("select length(ParWartosc) from Konfig where ParGrupa = 'Monitoring'"), "17");
  SetTickCountFunction({});
}

TEST_F(Polecenia, ChangeWithoutSessionPicksTheAdministrator) {
  THLVBazaDanych C(14, "7.3.1.1");
  C.PolaczBezSesji("Test");
  EXPECT_EQ(C.GetUzId(), -1);
  EXPECT_EQ(hlvtest::StanBazy(C).SesjaId(), -1);
  int Z = C.RejestrujZmianeBezSesji(601, "x", 0, -1, -1);
  EXPECT_EQ(C.GetUzId(), 1);
  EXPECT_GE(hlvtest::StanBazy(C).SesjaId(), 0);
  EXPECT_EQ(W.Scalar("select SesjaId from Zmiana where ZmId = " + std::to_string(Z)),
            std::to_string(hlvtest::StanBazy(C).SesjaId()));
}

// ------------------------------------------------------- configuration

struct Konfiguracja : Polecenia {
  int Zapisow = 0, Odczytow = 0;
  void Licz() {
    auto Stary = B->GetBaza()->OnQuery;
    B->GetBaza()->OnQuery = [this, Stary](TMCustomDBLink* S, std::string& T, TMParams* P, TMQueryContext K,
                                     const Exception* E) {
      if (K == mqcBeforeExecSQL && T.find("Konfig") != std::string::npos) ++Zapisow;
      if (K == mqcBeforeOpen && T.find("Konfig") != std::string::npos) ++Odczytow;
      Stary(S, T, P, K, E);
    };
  }
  std::string Grupa(const std::string& G) {
    return W.Scalar("select coalesce(string_agg(ParNazwa || '=' || coalesce(ParWartosc, '?'), ',' order by "
                    "ParNazwa), '') from Konfig where ParGrupa = '" + G + "'");
  }
  static TMCfgParam* Dodaj(TMConfig& C, const std::string& N, const std::string& V) {
    TMCfgParam* P = C.Params()->Add();
    P->SetName(N);
    P->SetValue(V);
    return P;
  }
};

TEST_F(Konfiguracja, LoadMarksMissingParametersAndAddsNewOnes) {
  W.Sql->Exec("insert into Konfig values ('SklepInternetowy', 'B', ' b1 '), ('SklepInternetowy', 'C', 'c:\\\\x'), "
              "('SklepInternetowy', '  ', 'pusty'), ('SklepInternetowy', '1zla', 'z'), ('_Sys', 'X', 'x')");
  TMConfig C(nullptr);
  Dodaj(C, "A", "a");
  Dodaj(C, "B", "b");
  B->WczytajKonfiguracje(&C, "  SklepInternetowy ");
  ASSERT_EQ(C.Params()->Count(), 3);
  EXPECT_EQ((*C.Params())[0]->Name(), "A");
  EXPECT_EQ((*C.Params())[0]->Value(), "");
  EXPECT_EQ((*C.Params())[0]->Tag, -1);
  EXPECT_EQ((*C.Params())[1]->Value(), "b1");
  EXPECT_EQ((*C.Params())[1]->Tag, 0);
  EXPECT_EQ((*C.Params())[2]->Name(), "C");
  EXPECT_EQ((*C.Params())[2]->Value(), "c:\\x");
  TStringList L;
  B->WczytajGrupyKonfiguracji(&L);
  EXPECT_EQ(L.Text(), "SklepInternetowy\r\n");
  for (const char* Zla : {"_x", "  _x", "", "   "}) {
    EXPECT_EQ(DbCode([&] { B->WczytajKonfiguracje(&C, Zla); }), 1009) << Zla;
    EXPECT_EQ(DbCode([&] { B->ZapiszKonfiguracje(&C, Zla); }), 1009) << Zla;
  }
}

TEST_F(Konfiguracja, SavingWritesOnlyWhatDiffers) {
  W.Sql->Exec("insert into Konfig values ('G', 'A', '1'), ('G', 'B', '2'), ('G', 'C', '3'), ('G', 'D', '4'), "
              "('G', 'E', '5')");
  TMConfig Jeden(nullptr);
  Dodaj(Jeden, "C", "30");
  B->ZapiszKonfiguracje(&Jeden, "G");
  EXPECT_EQ(Grupa("G"), "C=30");
  EXPECT_EQ((*Jeden.Params())[0]->Tag, 0);

  TMConfig C(nullptr);
  Dodaj(C, "C", " 30 ");
  Dodaj(C, "N", "nowy 'znak' \\ ł");
  Licz();
  B->ZapiszKonfiguracje(&C, "G");
  EXPECT_EQ(Zapisow, 1);  // the insert of N only
  EXPECT_EQ(Grupa("G"), "C=30,N=nowy 'znak' \\ ł");
  Zapisow = Odczytow = 0;
  B->ZapiszKonfiguracje(&C, "G");
  EXPECT_EQ(Zapisow, 0);
  EXPECT_EQ(Odczytow, 1);  // the compare read only
  EXPECT_EQ((*C.Params())[0]->Value(), "30");
  EXPECT_EQ((*C.Params())[0]->Tag, 0);
  // A parameter without a name is never stored and ends empty, as a re-read leaves it.
  TMCfgParam* Bez = C.Params()->Add();
  Bez->SetValue("x");
  Zapisow = Odczytow = 0;
  B->ZapiszKonfiguracje(&C, "G");
  EXPECT_EQ(Zapisow, 0);
  EXPECT_EQ(Odczytow, 1);
  EXPECT_EQ(Bez->Value(), "");
  EXPECT_EQ(Bez->Tag, -1);
  EXPECT_EQ(Grupa("G"), "C=30,N=nowy 'znak' \\ ł");
}

// A parameter stored twice, or under another spelling of its name, ends as
// one row holding the saved value.
TEST_F(Konfiguracja, DuplicateAndDifferentlySpelledRowsLeaveOneCurrentRow) {
  W.Sql->Exec("insert into Konfig values ('G', 'A', 'stare'), ('G', 'A', 'nowe'), ('G', 'b', 'x'), ('G', ' ', 'p')");
  TMConfig C(nullptr);
  Dodaj(C, "A", "nowe");
  Dodaj(C, "B", "y");
  B->ZapiszKonfiguracje(&C, "G");
  EXPECT_EQ(Grupa("G"), "A=nowe,B=y");
  EXPECT_EQ((*C.Params())[0]->Value(), "nowe");
  EXPECT_EQ((*C.Params())[1]->Value(), "y");
}

TEST_F(Konfiguracja, SaveInsideCallersRolledBackTransactionLeavesRows) {
  W.Sql->Exec("insert into Konfig values ('G', 'A', '1'), ('G', 'B', '2')");
  TMConfig C(nullptr);
  Dodaj(C, "A", "9");
  B->StartTransakcji();
  B->ZapiszKonfiguracje(&C, "G");
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(Grupa("G"), "A=1,B=2");
}

// Every typed value survives the table: what one group writes, a fresh group
// reads back equal, whatever the decimal separator of the reading workstation.
TEST_F(Konfiguracja, TypedValuesComeBackEqualInAFreshGroup) {
  const char Zapisujacy = FormatSettings.DecimalSeparator;
  TMConfig C(nullptr);
  auto Nowy = [&](const char* N) {
    TMCfgParam* P = C.Params()->Add();
    P->SetName(N);
    return P;
  };
  const TDateTime Kiedy = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 7);
  Nowy("Tekst")->SetAsString("Zażółć 'gęślą' \\ jaźń");
  Nowy("Liczba")->SetAsInteger(-2147483647 - 1);
  Nowy("Ulamek")->SetAsFloat(-1234.567890123);
  Nowy("Kwota")->SetAsExtended(0.125L);
  Nowy("Kiedy")->SetAsDateTime(Kiedy);
  Nowy("Zero")->SetAsFloat(0.0);
  B->ZapiszKonfiguracje(&C, "Typy");
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParGrupa = 'Typy' and ParNazwa = 'Kiedy'"),
            "20240229235958007");

  for (char Czytajacy : {Zapisujacy, Zapisujacy == ',' ? '.' : ','}) {
    FormatSettings.DecimalSeparator = Czytajacy;
    TMConfig F(nullptr);
    B->WczytajKonfiguracje(&F, "Typy");
    ASSERT_EQ(F.Params()->Count(), 6);
    for (int i = 0; i < F.Params()->Count(); ++i) EXPECT_EQ((*F.Params())[i]->Tag, 0) << i;
    EXPECT_EQ(F.ParamByName("Tekst")->GetAsString(), "Zażółć 'gęślą' \\ jaźń");
    EXPECT_EQ(F.ParamByName("Liczba")->GetAsInteger(), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(F.ParamByName("Ulamek")->GetAsFloat(), -1234.567890123);
    EXPECT_EQ(F.ParamByName("Kwota")->GetAsExtended(), 0.125L);
    EXPECT_NEAR(F.ParamByName("Kiedy")->GetAsDateTime(), Kiedy, 1e-9);
    EXPECT_EQ(F.ParamByName("Zero")->GetAsFloat(), 0.0);
    EXPECT_EQ(F.ParamByName("Zero")->Value(), "0");
  }
  FormatSettings.DecimalSeparator = Zapisujacy;
}

TEST_F(Konfiguracja, ResourcesOfARecord) {
  TMConfig C(nullptr);
  Dodaj(C, "Foto", "c:\\a.jpg");
  Dodaj(C, "Opis", "o");
  B->ZapiszKonfiguracjeDoZasob(&C, 12, 34);
  EXPECT_EQ(W.Scalar("select string_agg(Tabela || '/' || Id || '/' || Typ || '=' || Sciezka, ',' order by Typ) "
                     "from Zasob"),
            "12/34/Foto=c:\\a.jpg,12/34/Opis=o");
  TMConfig D(nullptr);
  Dodaj(D, "Inne", "zostaje");
  B->WczytajKonfiguracjeZZasob(&D, 12, 34);
  EXPECT_EQ(D.Params()->Count(), 3);
  EXPECT_EQ(D.FindParam("Inne")->Value(), "zostaje");
  EXPECT_EQ(D.FindParam("Foto")->Value(), "c:\\a.jpg");
}

TEST(KonfiguracjaBezPolaczenia, Raises1002) {
  THLVBazaDanych B(21, "1");
  TMConfig C(nullptr);
  EXPECT_EQ(DbCode([&] { B.WczytajKonfiguracje(&C, "G"); }), 1002);
  EXPECT_EQ(DbCode([&] { B.ZapiszKonfiguracje(&C, "G"); }), 1002);
}

// ------------------------------------------------ users, rights, warehouses

TEST_F(Polecenia, RightsAndWarehousesOfTheUser) {
  int Uz = DodajUzytkownika("ola", {5, 60, 97, -1});
  THLVUprawnienia U;
  B->WczytajUprawnieniaUzytkownika(U, -1, Uz);
  EXPECT_EQ(U.count(), 2u);
  EXPECT_TRUE(U.test(5) && U.test(60));
  W.Sql->Exec("insert into SklepUprawnienie values (4, " + std::to_string(Uz) + ", 7)");
  B->WczytajUprawnieniaUzytkownika(U, 4, Uz);
  EXPECT_EQ(U.count(), 1u);
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'a'), (2, 'b')");
  W.Sql->Exec("insert into PowiazanieUz values (" + std::to_string(Uz) + ", 2000, 2), (" + std::to_string(Uz) +
              ", 2000, 9), (" + std::to_string(Uz) + ", 1000, 1)");
  TQelSetOfIntegers M(100);
  B->WczytajPrzydzialUzytkownikaDoMagazynow(M, -1, Uz);
  EXPECT_EQ(M.GetCount(), 1);
  EXPECT_TRUE(M.Contains(2));
  B->WczytajPrzydzialUzytkownikaDoMagazynow(M, 3, Uz);
  EXPECT_EQ(M.GetCount(), 0);
  hlvtest::StanBazy(B).WersjaStruktury() = "7.1";
  B->WczytajPrzydzialUzytkownikaDoMagazynow(M, -1, Uz);
  EXPECT_EQ(M.GetCount(), 0);
}

TEST_F(Polecenia, StoredPasswordOfTheUserAndItsDeactivation) {
  EXPECT_EQ(B->ZakodowaneHasloBiezacegoUzytkownika(), B->KodujHasloUzytkownika("ADMIN", ""));
  W.Sql->Exec("update Uzytkownik set Aktywny = 0");
  EXPECT_EQ(DbCode([&] { B->ZakodowaneHasloBiezacegoUzytkownika(); }), 1004);
  EXPECT_EQ(B->GetIdentyfikator(), "ADMIN");
}

TEST_F(Polecenia, PasswordChangeThroughTheWindow) {
  // The wrong old password is refused with a message, then asked again.
  hlvtest::AnswerPasswordChangeWindow("zle", "x", "x");
  hlvtest::AnswerPasswordChangeWindow("", "Nowe", "Nowe");
  hlvtest::AnswerMessageBox(1);
  size_t Pokazane = hlvtest::MessageBoxCount();
  B->ZmianaHasla(2);
  ASSERT_EQ(hlvtest::MessageBoxCount(), Pokazane + 1);
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Złe hasło użytkownika");
  EXPECT_EQ(W.Scalar("select Haslo from Uzytkownik where UzId = 1"), B->KodujHasloUzytkownika("admin", "NOWE"));
  EXPECT_EQ(W.Count("select count(*) from Zmiana where Akcja = 4"), 1);
  // Leaving the window gives up silently.
  hlvtest::AnswerPasswordChangeWindow("", "a", "b");
  EXPECT_EQ(Zakonczenie([&] { B->ZmianaHasla(1); }), "");
  EXPECT_EQ(W.Scalar("select Haslo from Uzytkownik where UzId = 1"), B->KodujHasloUzytkownika("admin", "NOWE"));
}

// ------------------------------------------------------------- sessions

TEST_F(Polaczenie, NewerProgramRunsTheDataStepOnce) {
  B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  W.Sql->Exec("insert into Konfig values ('Upgrade', 'WersjaProgramu', '116')");
  Polacz();
  auto Upgrade = [&] {
    return W.Scalar("select string_agg(ParNazwa || '=' || ParWartosc, ',' order by ParNazwa) from Konfig "
                    "where ParGrupa = 'Upgrade' and ParNazwa <> 'Wykonano'");
  };
  EXPECT_EQ(Upgrade(), "PoprzWersjaProgramu=116,WersjaProgramu=117");
  std::string Kiedy = W.Scalar("select ParWartosc from Konfig where ParNazwa = 'Wykonano'");
  EXPECT_EQ(Kiedy.size(), 17u);
  EXPECT_EQ(THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia("Test"), "ADMIN");
  B->Odlacz();
  W.Sql->Exec("update Konfig set ParWartosc = 'x' where ParNazwa = 'Wykonano'");
  Polacz();
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParNazwa = 'Wykonano'"), "x");
  EXPECT_EQ(THLVBazaDanych::NumerKompilacji("7.3"), 0);
  EXPECT_EQ(THLVBazaDanych::NumerKompilacji("7.3.abc.1"), 0);
}

TEST_F(Polaczenie, ExchangeProgramAndReadOnlyConnectionsSkipTheDataStep) {
  Polacz();  // type 21
  EXPECT_EQ(W.Count("select count(*) from Konfig where ParGrupa = 'Upgrade'"), 0);
  EXPECT_EQ(THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia("Test"), "");
  B->Odlacz();
  B = std::make_unique<THLVBazaDanych>(3, "7.3.117.371");
  W.SetParam("Blokada", "1");
  Polacz();
  EXPECT_EQ(W.Count("select count(*) from Konfig where ParGrupa = 'Upgrade'"), 0);
  EXPECT_GE(hlvtest::StanBazy(B).SesjaId(), 0);
}

TEST_F(Polecenia, EarliestDocumentDateMarker) {
  TDateTime D15 = EncodeDate(2024, 1, 15), D14 = EncodeDate(2024, 1, 14) + 0.5, D20 = EncodeDate(2024, 1, 20);
  B->EwentualnieZapiszWczesniejszaDateDokWTransakcji(D14, D20);
  EXPECT_EQ(hlvtest::StanBazy(B).StanDatyDok(), -1);  // no row: never created here
  EXPECT_EQ(W.Count("select count(*) from Konfig"), 0);
  W.Sql->Exec("insert into Konfig values ('Monitoring', 'PoprzedniaDataDok', '20240115')");
  B->EwentualnieZapiszWczesniejszaDateDokWTransakcji(D14, D20);
  // Absent stays absent for the rest of the connection.
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParNazwa = 'PoprzedniaDataDok'"), "20240115");
  B->Odlacz();
  Polacz();
  B->EwentualnieZapiszWczesniejszaDateDokWTransakcji(D15, D20);
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParNazwa = 'PoprzedniaDataDok'"), "20240115");
  B->EwentualnieZapiszWczesniejszaDateDokWTransakcji(D14, D20);
  EXPECT_EQ(hlvtest::StanBazy(B).StanDatyDok(), 1);
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParNazwa = 'PoprzedniaDataDok'"), "20240114");
  B->EwentualnieZapiszWczesniejszaDateDokWTransakcji(D20, D15);  // not earlier: nothing
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParNazwa = 'PoprzedniaDataDok'"), "20240114");
}

// Polacz goes through the log-in window: left, it ends disconnected; logged
// in, Polacz records the session. Leaving the user-change and password
// windows gives up silently and keeps the connection.
TEST_F(Polaczenie, LogInWindow) {
  hlvtest::AnswerLoginWindow({});
  EXPECT_EQ(Zakonczenie([&] { B->Polacz("Test", 3, "", "", true); }), "no error");
  EXPECT_FALSE(B->GetPolaczenieAktywne());
  hlvtest::LoginWindowSeen Okno;
  hlvtest::AnswerLoginWindow({{"ADMIN", ""}}, &Okno);
  B->Polacz("Test", 3, "", "", true);
  EXPECT_EQ(Okno.Connection, "Test");
  EXPECT_EQ(B->GetIdentyfikator(), "ADMIN");
  EXPECT_GE(hlvtest::StanBazy(B).SesjaId(), 0);
  EXPECT_FALSE(THLVBazaDanych::GetCichePolaczenie());
  hlvtest::AnswerLoginWindow({});
  EXPECT_EQ(Zakonczenie([&] { B->ZmianaUzytkownika(); }), "");
  hlvtest::AnswerLoginWindow({});
  EXPECT_EQ(Zakonczenie([&] { B->WeryfikacjaHasla(3); }), "");
  EXPECT_TRUE(B->GetPolaczenieAktywne());
}

TEST_F(Polecenia, ActivityDumpAndModuleBinding) {
  B->UstawOstatniKontekst("  eksport  ");
  B->StartTransakcji();
  EXPECT_THROW(B->ExecSQL("select * from NieMa"), EMException);
  B->WycofTransakcji();
  std::string K;
  std::string D = B->KontekstDump(K);
  EXPECT_EQ(K, "eksport");
  EXPECT_EQ(D.substr(0, D.find("[O")),
            "Kontekst: eksport\r\n[T0E]\r\n[X0]\r\nset default_transaction_isolation to 'read committed'\r\n");

  TComponent Modul(nullptr);
  auto* Q1 = new TKMQuery(&Modul);
  auto* Q2 = new TKMQuery(&Modul);
  B->PowiazModul(&Modul);
  EXPECT_EQ(Q1->Link(), B->GetBaza());
  EXPECT_EQ(Q2->Link(), B->GetBaza());
  B->PowiazModul(nullptr);
}
