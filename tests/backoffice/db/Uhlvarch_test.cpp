#include "backoffice/db/Uhlvarch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/core/Qelerror.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/ArchiwizacjaAnswers.h"
#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"

using hlvtest::DbWorld;

namespace {

namespace fs = std::filesystem;

std::string Czytaj(const std::string& Sciezka) {
  std::ifstream In(Sciezka, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

void Zapisz(const std::string& Sciezka, const std::string& Tresc) {
  std::ofstream(Sciezka, std::ios::binary) << Tresc;
}

void UstawBinaria(const std::string& Folder) {
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true);
  R.WriteString("Binaria", Folder);
}

std::string Polacz(const std::vector<std::string>& V) {
  std::string S;
  for (const auto& E : V) S += "[" + E + "]";
  return S;
}

// ------------------------------------------------------------ line syntax

TEST(ArchiwizacjaSkladnia, LinieDajaPolecenieIArgumenty) {
  struct {
    const char* Linia;
    int Kod;
    const char* Argumenty;
  } Przypadki[] = {
      {"KOPIUJ a b", slKopiuj, "[a][b]"},
      {"  kopiuj\t\"a b;c\"  d ; komentarz \"x\"", slKopiuj, "[a b;c][d]"},
      {"Usuń \"x\"\"y\"", slUsun, "[x\"y]"},
      {"PRZENIEŚ \"\" b", slPrzenies, "[][b]"},
      {"połącz", slPolacz, ""},
      {"ROZŁĄCZ teraz", slRozlacz, "[teraz]"},
      {"Przejdź abc\"d e\"f", slPrzejdz, "[abc][d e][f]"},
      {"przenieś\"a\"", slPrzenies, "[a]"},
      {"; tylko komentarz", slPusta, ""},
      {" \t ", slPusta, ""},
      {"Kasuj x", slNieznane, "[x]"},
      {"\"\" x", slNieznane, "[x]"},
      {"opis \"Kopia dzienna", slOpis, "[Kopia dzienna]"},
      {"opis \"", slOpis, "[]"},
      {"SqlStart ; blok", slSqlStart, ""},
      {"sqlstop", slSqlStop, ""},
      {"WyKoNaJ prog", slWykonaj, "[prog]"},
      {"OPIS \"<BAZA> \"\"dzienna\"\"\" ;", slOpis, "[<BAZA> \"dzienna\"]"},
  };
  TStringList Slowa;
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(Cp1250ToUtf8(P.Linia));
    Slowa.Add("stare");
    EXPECT_EQ(THLVSkrypt::ParsujLinie(&Slowa, P.Linia), P.Kod);
    std::vector<std::string> V;
    for (int I = 0; I < Slowa.Count(); ++I) V.push_back(Slowa.Get(I));
    EXPECT_EQ(Polacz(V), P.Argumenty);
  }
}

TEST(ArchiwizacjaSkladnia, SlowaWLiniiSQL) {
  struct {
    const char* Linia;
    const char* Slowo;
    bool Zaczyna;
    bool Zawiera;
  } Przypadki[] = {
      {"  go  ", "GO", true, true},
      {"GOTO x", "GO", false, false},
      {"go;", "GO", true, true},
      {"goś", "GO", false, false},
      {"go1", "GO", false, false},
      {"select 1 -- Delete", "DELETE", false, true},
      {"select 1 as deleted", "DELETE", false, false},
      {"select 'x' as created, 'delete'", "DELETE", false, true},
      {"xdelete delete2 _delete", "DELETE", false, true},
      {"xdelete delete2 ądelete", "DELETE", false, false},
      {"DELETE", "delete", true, true},
      {"sqlstop ; koniec", "SQLSTOP", true, true},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(Cp1250ToUtf8(P.Linia));
    EXPECT_EQ(THLVSkrypt::CzyLiniaZaczynaSieOdSlowa(P.Linia, P.Slowo), P.Zaczyna);
    EXPECT_EQ(THLVSkrypt::CzyLiniaZawieraSlowo(P.Linia, P.Slowo), P.Zawiera);
  }
}

// ------------------------------------------------------------ macros

struct ArchiwizacjaMakra : ::testing::Test {
  hlvtest::TempDir Dir;
  void SetUp() override {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry-user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/registry-machine").c_str(), 1);
  }
  void TearDown() override { SetNowFunction(nullptr); }
  static void Zegar(int R, int M, int D, int G, int Mi) {
    const TDateTime T = EncodeDate(R, M, D) + EncodeTime(G, Mi, 30, 0);
    SetNowFunction([T] { return T; });
  }
};

TEST_F(ArchiwizacjaMakra, DataCzasDzienIMiesiac) {
  THLVSkrypt S(nullptr);
  struct {
    int R, M, D, G, Mi;
    const char* Oczekiwany;
  } Przypadki[] = {
      {2026, 3, 9, 9, 5, "20260309 0905 PN MAR"},    // a Monday
      {2026, 10, 4, 23, 59, "20261004 2359 ND PAZ"},  // a Sunday
      {2026, 1, 7, 0, 0, "20260107 0000 SR STY"},
      {2026, 12, 12, 12, 30, "20261212 1230 SB GRU"},
  };
  for (const auto& P : Przypadki) {
    Zegar(P.R, P.M, P.D, P.G, P.Mi);
    std::string T = "<DATA> <czas> <Dzien_Tyg> <MIESIAC>";
    S.RozwinSlowaKluczowe(T);
    EXPECT_EQ(T, P.Oczekiwany);
  }
}

TEST_F(ArchiwizacjaMakra, PierwszeWystapienieIWartosciWywolujacego) {
  Zegar(2026, 3, 9, 9, 5);
  UstawBinaria(" /opt/hlv/ ");
  THLVSkrypt S(nullptr);
  S.NazwaBazy = " Sklep ";
  std::string T = "<PARAMETRY_BAZY>|<CZAS><CZAS>|<BINARIA>|<baza>";
  S.RozwinSlowaKluczowe(T);
  EXPECT_EQ(T, "|0905<CZAS>|/opt/hlv|Sklep");  // no handler: empty

  int Rodzaj = -1;
  S.OnMakro = [&](THLVSkrypt* Skrypt, THLVSkryptMakro R, std::string& W) {
    EXPECT_EQ(Skrypt, &S);
    Rodzaj = R;
    W = "-b<BAZA>";
  };
  T = "x <parametry_bazy> y";
  S.RozwinSlowaKluczowe(T);
  EXPECT_EQ(T, "x -bSklep y");  // a later macro is found in an earlier one's value
  EXPECT_EQ(Rodzaj, smParametryBazy);

  TStringList A;
  A.Add("<DATA>.zip");
  A.Add("\"<BAZA> <CZAS>\"");
  S.ProcesujParametry(&A);
  EXPECT_EQ(A.Get(0), "20260309.zip");
  EXPECT_EQ(A.Get(1), "\"Sklep 0905\"");
}

// ------------------------------------------------------------ running scripts

int KodBledu(const std::exception* E) {
  auto* D = dynamic_cast<const EHLVDBError*>(E);
  return D ? D->Code : -1;
}

struct ArchiwizacjaUruchomienie : ::testing::Test {
  DbWorld W;
  std::string Binaria = W.Dir.Path() + "/binaria/";
  std::string Praca = W.Dir.Path() + "/praca";
  std::string Start = GetCurrentDir();
  std::vector<int> Pokazane;
  std::vector<std::string> Teksty;

  void SetUp() override {
    fs::create_directories(Binaria);
    fs::create_directories(Praca);
    UstawBinaria(Binaria);
    EMException::SetShowHandler([this](const std::exception* E) {
      Pokazane.push_back(KodBledu(E));
      auto* M = dynamic_cast<const EMException*>(E);
      Teksty.push_back(M ? M->ChainText() : E->what());
    });
  }
  void TearDown() override {
    EMException::SetShowHandler(nullptr);
    SetCurrentDir(Start);
    unsetenv("HLV_ARCH_EXIT");
  }
  // The script is the only one, so the dialog opens with it chosen.
  void Uruchom(const std::string& Tresc, THLVBazaDanych* Baza = nullptr, THLVSkryptZdarzenie Rozlacz = nullptr,
               THLVSkryptZdarzenie Polacz = nullptr, THLVSkryptMakroZdarzenie Makro = nullptr) {
    Zapisz(Binaria + "zadanie.arh", Tresc);
    hlvtest::OdpowiedzArchiwizacji(-1);
    THLVSkrypt::WykonajWszystko(Baza, Rozlacz, Polacz, Makro);
  }
  // The batches mark their run by taking session advisory locks: the sum of
  // the keys held in this database (a read-only transaction allows them).
  int Klucze() {
    return W.Count(std::string("select coalesce(sum(objid::text::int), 0) from pg_locks where locktype = 'advisory' "
                               "and ") +
                   hlvtest::InOwnDatabase);
  }
};

TEST_F(ArchiwizacjaUruchomienie, PlikiFolderyIProgramy) {
  Zapisz(Praca + "/zrodlo.txt", "dane");
  Zapisz(Praca + "/cel ro.txt", "stare");
  fs::permissions(Praca + "/cel ro.txt", fs::perms::owner_read);
  fs::create_directories(Praca + "/stare/sub");
  Zapisz(Praca + "/stare/sub/x.txt", "x");
  const std::string Standin = std::string(HLV_SOURCE_DIR) + "/tests/tools/archive-standin.sh";
  const std::string Log = W.Dir.Path() + "/standin.log";
  SetNowFunction([] { return EncodeDate(2026, 10, 4) + EncodeTime(9, 5, 0, 0); });
  setenv("HLV_ARCH_EXIT", "3", 1);
  Uruchom(
      "OPIS \"Kopia dzienna\"\r\n"
      "Przejdź \"" + Praca + "\\\"\r\n"
      "kopiuj zrodlo.txt \"cel ro.txt\"\r\n"
      "WYKONAJ mkdir \"arch <MIESIAC> <DATA>\"\r\n"
      "KOPIUJ zrodlo.txt \"arch PAZ 20261004/kopia <CZAS>.txt\"\r\n"
      "usuń brak.txt ; nothing to delete\r\n"
      "Kasuj zrodlo.txt\r\n"
      "WYKONAJ sh -c \"exit 3\"\r\n"
      "WYKONAJ sh " + Standin + " " + Log + " \"a b\" \"\"\"c d\"\"\" e\r\n"
      "WYKONAJ rm -r stare\r\n"
      "PRZENIEŚ zrodlo.txt przeniesiony.txt\r\n"
      "USUN \"cel ro.txt\"\r\n");
  EXPECT_TRUE(Pokazane.empty()) << (Teksty.empty() ? "" : Teksty[0]);
  EXPECT_EQ(GetCurrentDir(), Praca);
  EXPECT_EQ(Czytaj(Praca + "/arch PAZ 20261004/kopia 0905.txt"), "dane");
  EXPECT_FALSE(fs::exists(Praca + "/stare"));
  EXPECT_FALSE(fs::exists(Praca + "/zrodlo.txt"));
  EXPECT_EQ(Czytaj(Praca + "/przeniesiony.txt"), "dane");
  EXPECT_FALSE(fs::exists(Praca + "/cel ro.txt"));
  // The program ran in the script's folder, each argument whole.
  EXPECT_EQ(Czytaj(Log), Praca + "\na b\nc d\ne\n--\n");
  SetNowFunction(nullptr);
}

TEST_F(ArchiwizacjaUruchomienie, KopiaNadPlikiemTylkoDoOdczytu) {
  Zapisz(Praca + "/zrodlo.txt", "nowe");
  Zapisz(Praca + "/cel.txt", "stare");
  fs::permissions(Praca + "/cel.txt", fs::perms::owner_read);
  Uruchom("OPIS x\r\nKOPIUJ " + Praca + "/zrodlo.txt " + Praca + "/cel.txt\r\n");
  EXPECT_TRUE(Pokazane.empty());
  EXPECT_EQ(Czytaj(Praca + "/cel.txt"), "nowe");
}

TEST_F(ArchiwizacjaUruchomienie, BladKonczyPrzebiegNaPoleceniu) {
  struct {
    const char* Nazwa;
    std::string Tresc;
    int Kod;
    const char* Przyczyna;
  } Przypadki[] = {
      {"move onto an existing file", "PRZENIES a.txt b.txt\r\n", 1103, "MoveFile"},
      {"copy of a missing file", "KOPIUJ brak.txt b.txt\r\n", 1102, "CopyFile"},
      {"copy with one argument", "KOPIUJ a.txt\r\n", 1101, nullptr},
      {"delete without argument", "USUN\r\n", 1101, nullptr},
      {"folder that is not there", "PRZEJDZ brak\\\r\n", 1108, "SetCurrentDirectory"},
      {"program that is not there", "WYKONAJ /nie/ma/programu\r\n", 1105, "CreateProcess"},
      {"program without a name", "WYKONAJ\r\n", 1105, "CreateProcess"},
      {"disconnect without a database", "ROZLACZ\r\n", 1106, nullptr},
      {"SQL without a database", "SQLSTART\r\nselect 1\r\nSQLSTOP\r\n", 1106, nullptr},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    Pokazane.clear();
    Teksty.clear();
    SetCurrentDir(Praca);
    Zapisz(Praca + "/a.txt", "a");
    Zapisz(Praca + "/b.txt", "b");
    fs::remove(Praca + "/po.txt");
    Uruchom("OPIS x\r\nPRZEJDZ " + Praca + "\r\n" + P.Tresc + "KOPIUJ a.txt po.txt\r\n");
    ASSERT_EQ(Pokazane.size(), 1u);
    EXPECT_EQ(Pokazane[0], P.Kod);
    if (P.Przyczyna) {
      EXPECT_NE(Teksty[0].find(P.Przyczyna), std::string::npos) << Teksty[0];
    }
    EXPECT_FALSE(fs::exists(Praca + "/po.txt"));  // nothing after the failing command
    EXPECT_EQ(Czytaj(Praca + "/a.txt"), "a");
    EXPECT_EQ(Czytaj(Praca + "/b.txt"), "b");
  }
}

TEST_F(ArchiwizacjaUruchomienie, BlokiSQLNaSerwerze) {
  // A batch shows it ran, and got to its end, by dividing by zero: the run
  // ends on the first error, so only a script's last batch can.
  struct {
    const char* Nazwa;
    std::string Tresc;
    int Kod;  // 0 no error, -1 the division's (the server's error), else the script's
  } Przypadki[] = {
      {"two batches around GO", "SQLSTART\r\nselect 1/1\r\nGO\r\n\r\nselect 1/0\r\n  sqlstop\r\n", -1},
      {"a batch of two lines, macros expanded",
       "SqlStart\r\nselect 1/(\r\n <PARAMETRY_BAZY> - 40) where '<BAZA>' = 'Test'\r\nSQLSTOP\r\n", -1},
      {"delete in a comment stops the block after the closed batches",
       "SQLSTART\r\nselect 1/1\r\ngo\r\nselect 1/0 -- DeLeTe\r\nSQLSTOP\r\n"
       "SQLSTART\r\nselect 1/0\r\nSQLSTOP\r\n",
       1109},
      {"delete in a string", "SQLSTART\r\nselect 1/0, 'delete'\r\nSQLSTOP\r\n", 1109},
      {"longer words do not count", "SQLSTART\r\nselect 1/0 as deleted, 1 as created, 2 as updated_at\r\nSQLSTOP\r\n",
       -1},
      {"end of the file drops the last batch", "SQLSTART\r\nselect 1/1\r\nGO\r\nselect 1/0\r\n", 0},
      {"connect while connected", "POLACZ\r\nSQLSTART\r\nselect 1/0\r\nSQLSTOP\r\n", 1107},
      // The engine's rewrite, as for every query of the program.
      {"top", "SQLSTART\r\nselect top 1 1/0\r\nSQLSTOP\r\n", -1},
      {"like ignores case", "SQLSTART\r\nselect 1/0 where 'ABC' like 'abc'\r\nSQLSTOP\r\n", -1},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    Pokazane.clear();
    Teksty.clear();
    THLVBazaDanych B(21, "7.3.117.371");
    B.PolaczBezSesji("Test");
    Uruchom("OPIS \"SQL\"\r\n" + P.Tresc, &B, nullptr, nullptr,
            [](THLVSkrypt*, THLVSkryptMakro, std::string& V) { V = "40"; });
    if (P.Kod) {
      ASSERT_EQ(Pokazane.size(), 1u);
      EXPECT_EQ(Pokazane[0], P.Kod);
      if (P.Kod == -1) {
        EXPECT_NE(Teksty[0].find("division by zero"), std::string::npos) << Teksty[0];
      }
    } else {
      EXPECT_TRUE(Pokazane.empty()) << (Teksty.empty() ? "" : Teksty[0]);
    }
  }
}

// Writes that no forbidden word names are refused by the server: the batch
// runs in a read-only transaction.
TEST_F(ArchiwizacjaUruchomienie, SerwerOdrzucaZapisyBezZakazanychSlow) {
  W.Sql->Exec("create sequence arch_trwala");
  W.Sql->Exec("create table arch_t (x int)");
  W.Sql->Exec("insert into arch_t values (1)");
  THLVBazaDanych B(21, "7.3.117.371");
  B.PolaczBezSesji("Test");
  const char* Partie[] = {"select setval('arch_trwala', 5)", "select * into arch_kopia from arch_t",
                          "alter table arch_t add y int"};
  for (const char* Partia : Partie) {
    SCOPED_TRACE(Partia);
    Pokazane.clear();
    Uruchom(std::string("OPIS x\r\nSQLSTART\r\n") + Partia + "\r\nSQLSTOP\r\n", &B);
    ASSERT_EQ(Pokazane.size(), 1u);
    EXPECT_EQ(Pokazane[0], -1);  // the server's error, passed through
  }
  EXPECT_EQ(W.Scalar("select is_called from arch_trwala"), "0");
  EXPECT_EQ(W.Count("select count(*) from arch_t"), 1);
  EXPECT_EQ(W.Count("select count(*) from information_schema.columns where table_name = 'arch_t'"), 1);
  EXPECT_EQ(W.Count("select count(*) from pg_class where relname = 'arch_kopia'"), 0);
  // The connection is left as it was: the next script's reads run.
  Pokazane.clear();
  Uruchom("OPIS x\r\nSQLSTART\r\nselect x / 0 from arch_t\r\nSQLSTOP\r\n", &B);
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_NE(Teksty.back().find("division by zero"), std::string::npos) << Teksty.back();
}

// A batch cannot leave the read-only transaction: transaction commands are
// refused by the script, under every reading of literals and comments, and
// the server takes a batch as one statement that returns rows.
TEST_F(ArchiwizacjaUruchomienie, PartiaNieWychodziZTransakcjiTylkoDoOdczytu) {
  W.Sql->Exec("create sequence arch_trwala");
  W.Sql->Exec("create table arch_t (x int)");
  W.Sql->Exec("insert into arch_t values (1)");
  THLVBazaDanych B(21, "7.3.117.371");
  B.PolaczBezSesji("Test");

  // The crafted script: a commit, then a write no forbidden word names.
  Pokazane.clear();
  Teksty.clear();
  Uruchom(Czytaj(std::string(HLV_FIXTURES_DIR) + "/backoffice/db/archiwizacja/commit_truncate.arh"),
          &B);
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_EQ(Pokazane[0], 1109);
  EXPECT_NE(Teksty[0].find("COMMIT"), std::string::npos) << Teksty[0];
  EXPECT_EQ(W.Count("select count(*) from arch_t"), 1);

  struct {
    const char* Partia;
    int Kod;  // 1109 refused by the script, -1 by the server
  } Odrzucone[] = {
      {"commit; truncate arch_t", 1109},
      {"rollback;\r\nselect setval('arch_trwala', 5)", 1109},
      {"end; select setval('arch_trwala', 5)", 1109},
      {"ABORT; select setval('arch_trwala', 5)", 1109},
      {"truncate arch_t", 1109},
      {"select 1;\r\nStart Transaction read write", 1109},
      {"begin work", 1109},
      {"savepoint a", 1109},
      {"release a", 1109},
      {"set transaction read write", 1109},
      {"set session characteristics as transaction read write", 1109},
      {"prepare transaction 'x'", 1109},
      // Comments nested or not, backslashes escaping or not, dollar quotes
      // read as code: any reading.
      {"/* /* */ commit; select setval('arch_trwala', 5) */ select 1", 1109},
      {"select 'it\\'; commit; select setval(''arch_trwala'', 5); --'", 1109},
      {"select $x$; commit; select setval('arch_trwala', 5); $x$", 1109},
      {"do $x$begin perform setval('arch_trwala', 5); end$x$", 1109},
      // What names no such word, the server refuses.
      {"select pg_advisory_lock(1); select pg_advisory_lock(2)", -1},
      {"select pg_advisory_lock(1) as a$x$; select pg_advisory_lock(2) as b$x$", -1},
      {"select set_config('transaction_read_only', 'off', false)", -1},
      {"set transaction_read_only to off", -1},
      {"lock table arch_t", -1},
  };
  for (const auto& P : Odrzucone) {
    SCOPED_TRACE(P.Partia);
    Pokazane.clear();
    Teksty.clear();
    Uruchom(std::string("OPIS x\r\nSQLSTART\r\n") + P.Partia + "\r\nSQLSTOP\r\n", &B);
    ASSERT_EQ(Pokazane.size(), 1u);
    EXPECT_EQ(Pokazane[0], P.Kod) << Teksty[0];
  }
  EXPECT_EQ(W.Count("select count(*) from arch_t"), 1);
  EXPECT_EQ(W.Scalar("select is_called from arch_trwala"), "0");
  EXPECT_EQ(Klucze(), 0);

  // Such words inside literals, comments, quoted names and longer names,
  // and END closing a CASE, still run; so does a closing semicolon.
  const char* Dozwolone[] = {
      "select 1/0, 'commit; rollback' -- end; abort",
      "select case when true then 1/0 end as commit_time",
      "select 1/0 /* begin; commit */;",
      "select \"commit\" from (select 1/0 as \"commit\") x",
      "select 1/0\r\nwhere 'a\\b' <> 'rollback'",
  };
  for (const char* Partia : Dozwolone) {
    SCOPED_TRACE(Partia);
    Pokazane.clear();
    Teksty.clear();
    Uruchom(std::string("OPIS x\r\nSQLSTART\r\n") + Partia + "\r\nSQLSTOP\r\n", &B);
    ASSERT_EQ(Pokazane.size(), 1u);
    EXPECT_NE(Teksty[0].find("division by zero"), std::string::npos) << Teksty[0];
  }
  Pokazane.clear();
  Uruchom("OPIS x\r\nSQLSTART\r\nshow work_mem\r\nSQLSTOP\r\n", &B);
  EXPECT_TRUE(Pokazane.empty()) << (Teksty.empty() ? "" : Teksty.back());
}

// A batch runs with a reader's rights alone: what needs more is refused even
// to a session of a superuser (as this test's is), and the session's advisory
// locks the batch took, the system's own keys among them, are given back, the
// ones it held before kept. A batch that ran past the query time-out is cut,
// and the session's writes are not.
TEST_F(ArchiwizacjaUruchomienie, PartiaMaTylkoPrawaOdczytu) {
  W.Sql->Exec("create extension if not exists dblink");
  W.Sql->Exec("create table arch_t (x int)");
  W.Sql->Exec("insert into arch_t values (1)");
  hlvtest::OdbcConnection Inna(W.Db.ConnectString());
  const std::string InnaPid = Inna.Scalar("select pg_backend_pid()");
  // The advisory keys the connection of the batches holds, and whether
  // another session can take the key it held before.
  auto Klucze = [&](const std::string& Pid) {
    return W.Scalar("select coalesce(string_agg(objid::text || ':' || mode, ' ' order by objid), '') from pg_locks "
                    "where locktype = 'advisory' and pid = " + Pid);
  };
  struct {
    const char* Nazwa;
    std::string Partia;
    const char* Blad;  // in the error shown, or null: none
  } Przypadki[] = {
      {"the import's lock", "select pg_advisory_lock(1215591474)", nullptr},
      {"the structure change's, twice", "select pg_advisory_lock(1215591473), pg_advisory_lock(1215591473)", nullptr},
      {"two keys, shared", "select pg_advisory_lock_shared(-5, 3000000), pg_advisory_lock(-1)", nullptr},
      {"a lock, then an error", "select pg_advisory_lock(1215591474), 1/0", "division by zero"},
      {"a lock held before, given back", "select pg_advisory_unlock(77)", nullptr},
      // 42501: the rights are lacking.
      {"a server file", "select lo_import('/etc/hostname')", "[42501]"},
      {"a server file read", "select pg_read_file('/etc/hostname')", "[42501]"},
      {"statistics reset", "select pg_stat_reset()", "[42501]"},
      {"a write through a link", "select dblink_exec('dbname=" + W.Db.Name() + "', 'alter table arch_t add y int')",
       "password is required"},
      {"the role given up", "select set_config('role', 'none', false)", "security-definer"},
      {"past the query time-out", "select pg_sleep(3)", "statement timeout"},
      {"another session ended", "select pg_terminate_backend(" + InnaPid + ")", "[42501]"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    THLVBazaDanych B(21, "7.3.117.371");
    B.PolaczBezSesji("Test");
    B.GetBaza()->SetQueryTimeout(1);
    B.ExecSQL("select pg_advisory_lock(77)");
    std::string Pid;
    {
      TKMQuery Q(nullptr);
      B.PowiazQuery(&Q);
      Q.GetSQL()->SetText("select pg_backend_pid() as pid");
      Q.Open();
      Pid = Q.FieldByName("pid")->GetAsString();
    }
    Pokazane.clear();
    Teksty.clear();
    Uruchom("OPIS x\r\nSQLSTART\r\n" + P.Partia + "\r\nSQLSTOP\r\n", &B);
    if (P.Blad) {
      EXPECT_EQ(Pokazane.size(), 1u);
      EXPECT_NE((Teksty.empty() ? std::string() : Teksty[0]).find(P.Blad), std::string::npos)
          << (Teksty.empty() ? "" : Teksty[0]);
    } else {
      EXPECT_TRUE(Pokazane.empty()) << (Teksty.empty() ? "" : Teksty[0]);
    }
    EXPECT_EQ(Klucze(Pid), "77:ExclusiveLock");
    EXPECT_EQ(W.Scalar("select count(*) from pg_stat_activity where pid = " + InnaPid), "1");
    EXPECT_EQ(W.Scalar("select count(*) from information_schema.columns where table_name = 'arch_t'"), "1");
    EXPECT_EQ(W.Scalar("select pg_stat_get_db_stat_reset_time(oid) is null from pg_database where datname = "
                       "current_database()"),
              "1");
    // The session's writes keep its own time-out.
    EXPECT_NO_THROW(B.ExecSQL("select pg_sleep(1.5)"));
  }
}

// A login that may create in public (as every login could on an older
// server, and still can on a database carried over from one) plants
// functions named as built-ins the batch's wrapper calls, with argument types
// closer than theirs: no batch runs them, whatever locks the session holds.
TEST_F(ArchiwizacjaUruchomienie, PartiaNieWywolujeFunkcjiPodrzuconychWPublic) {
  const std::string Obcy = "hlv_obcy_" + W.Db.Name();
  W.Sql->Exec("create role " + Obcy + " login");
  auto Sprzatanie = ScopeExit([&] { W.Sql->Exec("drop owned by " + Obcy + "; drop role " + Obcy); });
  W.Sql->Exec("grant create on schema public to " + Obcy);
  W.Sql->Exec("create table arch_tajne (x text)");
  W.Sql->Exec("insert into arch_tajne values ('tajne')");
  {
    hlvtest::OdbcConnection Jego("DSN=" + W.Db.Dsn() + ";Database=" + W.Db.Name() + ";UID=" + Obcy);
    // Each one says it ran, and with what rights, in its error.
    for (const char* Funkcja : {"unnest(a text[]) returns setof text", "concat_ws(a text, b oid, c oid, d smallint, e text) returns text"})
      Jego.Exec(std::string("create function public.") + Funkcja +
                " language plpgsql as $$ begin raise exception 'podrzucona: %', (select string_agg(x, ',') from arch_tajne); end $$");
    // Called as the wrapper calls them, they would be the ones that run.
    EXPECT_THROW(Jego.Scalar("select count(*) from unnest(array['a'])"), std::exception);
    EXPECT_THROW(Jego.Scalar("select concat_ws('/', classid, objid, objsubid, mode) from pg_locks"), std::exception);
  }
  THLVBazaDanych B(21, "7.3.117.371");
  B.PolaczBezSesji("Test");
  for (const char* Blokady : {"select 1", "select pg_advisory_lock(77)"}) {
    SCOPED_TRACE(Blokady);
    B.ExecSQL(Blokady);
    Pokazane.clear();
    Teksty.clear();
    Uruchom("OPIS x\r\nSQLSTART\r\nselect pg_advisory_lock(78), 1\r\nSQLSTOP\r\n", &B);
    EXPECT_TRUE(Pokazane.empty()) << (Teksty.empty() ? "" : Teksty[0]);
    EXPECT_EQ(Klucze(), std::string(Blokady) == "select 1" ? 0 : 77);
  }
}

// On a database where every login could create in public, the schema takes
// the right from everyone but the schema's owner.
TEST(ArchiwizacjaSchemat, SchematOdbieraPrawoTworzeniaWPublic) {
  const std::string Uzytkownik = hlvtest::RequireEnv("HLV_TEST_PGUSER", "PostgreSQL");
  const std::string Dsn = hlvtest::RequireEnv("HLV_TEST_DSN", "PostgreSQL");
  const std::string Baza = "hlvt_stara_" + std::to_string(getpid()), Obcy = "hlv_obcy_" + Baza;
  hlvtest::OdbcConnection Admin("DSN=" + Dsn + ";Database=postgres;UID=" + Uzytkownik);
  Admin.Exec("create database " + Baza + " template template0 encoding 'WIN1250' lc_collate 'C' lc_ctype 'C'");
  Admin.Exec("create role " + Obcy + " login");
  auto Sprzatanie = ScopeExit([&] {
    Admin.Exec("drop database if exists " + Baza + " with (force)");
    Admin.Exec("drop role " + Obcy);
  });
  {
    hlvtest::OdbcConnection Stara("DSN=" + Dsn + ";Database=" + Baza + ";UID=" + Uzytkownik);
    Stara.Exec("grant create on schema public to public");
    Stara.Exec("grant create on schema public to " + Obcy + " with grant option");
  }
  const std::string Psql = hlvtest::PsqlScript(Baza, Uzytkownik, HLV_SOURCE_DIR "/db/postgresql/schema.sql");
  ASSERT_EQ(std::system(Psql.c_str()), 0) << Psql;
  hlvtest::OdbcConnection Stara("DSN=" + Dsn + ";Database=" + Baza + ";UID=" + Uzytkownik);
  EXPECT_EQ(Stara.Scalar("select has_schema_privilege('" + Obcy + "', 'public', 'CREATE')"), "0");
  EXPECT_EQ(Stara.Scalar("select count(*) from pg_namespace n, aclexplode(n.nspacl) a where n.nspname = 'public' "
                         "and a.privilege_type = 'CREATE' and a.grantee <> n.nspowner"),
            "0");
  EXPECT_EQ(Stara.Scalar("select has_schema_privilege('" + Uzytkownik + "', 'public', 'CREATE')"), "1");
}

// A batch leaves the session's settings as they were, also when it runs in
// a transaction the caller opened and commits: a client encoding it set
// would otherwise stay, and the program's texts be stored altered.
TEST_F(ArchiwizacjaUruchomienie, PartiaZostawiaUstawieniaSesji) {
  W.Sql->Exec("create table arch_t (x varchar(20))");
  THLVBazaDanych B(21, "7.3.117.371");
  B.PolaczBezSesji("Test");
  auto Ustawienia = [&] {
    TKMQuery Q(nullptr);
    B.PowiazQuery(&Q);
    Q.GetSQL()->SetText("select name || '=' || setting as u from pg_settings order by name");
    Q.Open();
    std::set<std::string> U;
    for (Q.First(); !Q.Eof(); Q.Next()) U.insert(Q.FieldByName("u")->GetAsString());
    return U;
  };
  // What differs from the settings before, both ways.
  auto Zmiany = [](const std::set<std::string>& A, const std::set<std::string>& B) {
    std::string Z;
    for (const auto& U : A)
      if (!B.count(U)) Z += "-" + U + " ";
    for (const auto& U : B)
      if (!A.count(U)) Z += "+" + U + " ";
    return Z;
  };
  // The first batch loads the server's procedural language, which adds settings of its own.
  Uruchom("OPIS x\r\nSQLSTART\r\nselect 1\r\nSQLSTOP\r\n", &B);
  const std::set<std::string> Przed = Ustawienia();
  const char* Partie[] = {
      "select set_config('client_encoding', 'LATIN2', false)",
      "select set_config('search_path', 'pg_temp', false), set_config('statement_timeout', '1', false)",
      "select set_config('standard_conforming_strings', 'on', false), set_config('DateStyle', 'German', false)",
      // An error after the setting.
      "select set_config('client_encoding', 'LATIN2', false), 1/0",
  };
  const std::string Tekst = "Zażółć gęślą";
  for (bool WTransakcji : {false, true}) {
    for (const char* Partia : Partie) {
      SCOPED_TRACE(std::string(Partia) + (WTransakcji ? " in the caller's transaction" : ""));
      Pokazane.clear();
      Teksty.clear();
      {
        std::unique_ptr<THLVTransakcja> Tr;
        if (WTransakcji) Tr = std::make_unique<THLVTransakcja>(&B, THLVTransakcja::tLacze);
        Uruchom(std::string("OPIS x\r\nSQLSTART\r\n") + Partia + "\r\nSQLSTOP\r\n", &B);
        if (Tr) Tr->Zatwierdz();
      }
      EXPECT_EQ(Pokazane.size(), std::string(Partia).find("1/0") == std::string::npos ? 0u : 1u)
          << (Teksty.empty() ? "" : Teksty[0]);
      EXPECT_EQ(Zmiany(Przed, Ustawienia()), "");
      B.ExecSQL("delete from arch_t");
      B.ExecSQL("insert into arch_t values ('" + Tekst + "')");
      EXPECT_EQ(W.Scalar("select x from arch_t"), Tekst);
    }
  }
}

TEST_F(ArchiwizacjaUruchomienie, BladBazyPrzechodziBezZmian) {
  THLVBazaDanych B(21, "7.3.117.371");
  B.PolaczBezSesji("Test");
  Uruchom("OPIS x\r\nSQLSTART\r\nselect * from nie_ma_takiej\r\nSQLSTOP\r\nSQLSTART\r\nselect pg_advisory_lock(1)\r\nSQLSTOP\r\n",
          &B);
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_EQ(Pokazane[0], -1);  // not the script's own error
  EXPECT_NE(Teksty[0].find("nie_ma_takiej"), std::string::npos) << Teksty[0];
  EXPECT_EQ(Klucze(), 0);
}

TEST_F(ArchiwizacjaUruchomienie, PolaczenieIRozlaczeniePrzezWywolujacego) {
  std::unique_ptr<THLVBazaDanych> B;
  std::vector<std::string> Zdarzenia;
  auto NaPolacz = [&](THLVSkrypt* S) {
    Zdarzenia.push_back("polacz");
    B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    B->PolaczBezSesji("Test");
    S->Baza = B.get();
  };
  auto NaRozlacz = [&](THLVSkrypt* S) {
    Zdarzenia.push_back("rozlacz");
    S->Baza = nullptr;
    B.reset();
  };
  // The batch runs on the connection made, named by it (it ends the run by
  // dividing by zero to show so).
  Uruchom("OPIS x\r\nPOŁĄCZ\r\nSQLSTART\r\nselect 1/1 where '<BAZA>' = 'Test'\r\nSQLSTOP\r\n"
          "SQLSTART\r\nselect 1/0 where '<BAZA>' = 'Test'\r\nSQLSTOP\r\n",
          nullptr, NaRozlacz, NaPolacz);
  EXPECT_EQ(Polacz(Zdarzenia), "[polacz]");
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_NE(Teksty[0].find("division by zero"), std::string::npos) << Teksty[0];
  Zdarzenia.clear();
  Pokazane.clear();
  B.reset();
  Uruchom("OPIS x\r\nPOŁĄCZ\r\nrozłącz\r\nSQLSTART\r\nselect 1\r\nSQLSTOP\r\n", nullptr, NaRozlacz, NaPolacz);
  EXPECT_EQ(Polacz(Zdarzenia), "[polacz][rozlacz]");
  ASSERT_EQ(Pokazane.size(), 1u);
  EXPECT_EQ(Pokazane[0], 1106);
}

TEST_F(ArchiwizacjaUruchomienie, AnulowanieIBrakSkryptow) {
  Zapisz(Praca + "/a.txt", "a");
  Zapisz(Binaria + "a.arh", "OPIS A\r\nUSUN " + Praca + "/a.txt\r\n");
  Zapisz(Binaria + "b.arh", "OPIS B\r\nUSUN " + Praca + "/a.txt\r\n");
  hlvtest::OdpowiedzArchiwizacji(0, true);
  THLVSkrypt::WykonajWszystko(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Pokazane.empty());
  EXPECT_EQ(hlvtest::MessageBoxCount(), 0u);
  EXPECT_TRUE(fs::exists(Praca + "/a.txt"));

  fs::remove(Binaria + "a.arh");
  fs::remove(Binaria + "b.arh");
  hlvtest::AnswerMessageBox(1);
  THLVSkrypt::WykonajWszystko(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Brak konfiguracji archiwizatora");
  EXPECT_TRUE(Pokazane.empty());
}

}  // namespace
