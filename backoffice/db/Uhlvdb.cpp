#include "backoffice/db/Uhlvdb.h"

#include "backoffice/db/Fhlvdbcz.h"
#include "backoffice/db/Fhlvdblo.h"
#include "backoffice/db/Fhlvdbso.h"
#include "backoffice/db/Fhlvdbst.h"
#include "backoffice/db/Fhlvdbuz.h"
#include "backoffice/db/Fhlvdbzh.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "backoffice/db/Uhlvhas.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "library/data/Qelparam.h"
#include "library/data/Uodbcerr.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

const char* const HLVKluczHasel = "Zumbet kra Lontissoe";

namespace {

const char* const CRLF = "\r\n";

std::string Lit(const std::string& S, int Max = -1) { return TxTools(S).ToDBField(Max); }
std::string Num(int64_t N) { return std::to_string(N); }

bool ZnakNazwy(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}
bool Cyfra(char C) { return C >= '0' && C <= '9'; }
bool Odstep(char C) { return C == ' ' || C == '\t'; }
char Male(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; }

bool SlowoOd(const std::string& T, size_t At, const char* Slowo) {
  for (size_t I = 0; Slowo[I]; ++I)
    if (At + I >= T.size() || Male(T[At + I]) != Slowo[I]) return false;
  return true;
}

// What each character of an SQL text is: code, part of a quoted literal or
// identifier (its quotes included), or part of a comment ("--" to the end of
// the line, "/* */"). An apostrophe in a comment would otherwise turn the
// rest of the text into a literal and hide it from the rewrites. With
// Ukosnik a backslash inside a literal takes the next character along, as
// PostgreSQL reads literals with standard_conforming_strings off.
enum TCzescSQL : char { csKod, csCytat, csKomentarz };
std::vector<TCzescSQL> CzesciSQL(const std::string& T, bool Ukosnik) {
  std::vector<TCzescSQL> K(T.size(), csKod);
  for (size_t I = 0; I < T.size();) {
    char C = T[I];
    size_t J = I + 1;
    TCzescSQL Czesc = csKod;
    if (C == '\'' || C == '"') {
      while (J < T.size() && T[J] != C) J += (Ukosnik && C == '\'' && T[J] == '\\') ? 2 : 1;
      J = std::min(J + 1, T.size());
      Czesc = csCytat;
    } else if (C == '-' && J < T.size() && T[J] == '-') {
      while (J < T.size() && T[J] != '\n' && T[J] != '\r') ++J;
      Czesc = csKomentarz;
    } else if (C == '/' && J < T.size() && T[J] == '*') {
      J = T.find("*/", J + 1);
      J = J == std::string::npos ? T.size() : J + 2;
      Czesc = csKomentarz;
    }
    std::fill(K.begin() + static_cast<std::ptrdiff_t>(I), K.begin() + static_cast<std::ptrdiff_t>(J), Czesc);
    I = J;
  }
  return K;
}

// The position after the engine's row limit found at At: the word top,
// blanks, then 1 to 9 digits followed by another character, or the same
// digits in parentheses ("top (n)", "top(n)"); npos when there is none.
size_t KoniecTop(const std::string& T, size_t At, std::string* Liczba) {
  if (!SlowoOd(T, At, "top") || At + 3 >= T.size()) return std::string::npos;
  size_t P = At + 3;
  while (P < T.size() && Odstep(T[P])) ++P;
  bool Nawias = P < T.size() && T[P] == '(';
  if (!Nawias && P == At + 3) return std::string::npos;
  if (Nawias)
    for (++P; P < T.size() && Odstep(T[P]);) ++P;
  size_t D = P;
  while (D < T.size() && Cyfra(T[D])) ++D;
  if (D == P || D - P > 9 || D >= T.size()) return std::string::npos;
  if (Liczba) *Liczba = T.substr(P, D - P);
  if (!Nawias) return D;
  size_t K = D;
  while (K < T.size() && Odstep(T[K])) ++K;
  return K < T.size() && T[K] == ')' ? K + 1 : std::string::npos;
}

// PostgreSQL: every keyword LIKE becomes ILIKE; identifiers that merely
// contain or begin with "like" stay as they are.
void PostgresILike(std::string& T) {
  if (T.size() < 4) return;
  std::vector<TCzescSQL> K = CzesciSQL(T, true);
  std::vector<size_t> Miejsca;
  for (size_t I = 0; I + 4 <= T.size(); ++I) {
    char C = T[I];
    if (K[I] == csKod && (C == 'l' || C == 'L') && (I == 0 || !ZnakNazwy(T[I - 1])) && SlowoOd(T, I, "like") &&
        (I + 4 >= T.size() || !ZnakNazwy(T[I + 4])))
      Miejsca.push_back(I);
  }
  for (auto It = Miejsca.rbegin(); It != Miejsca.rend(); ++It) T.insert(*It, 1, T[*It] == 'L' ? 'I' : 'i');
}

// PostgreSQL: "select top n ..." becomes "select ... limit n" at the end of
// the same select (a subquery ends at its closing parenthesis), ahead of any
// comment that closes the text.
void PostgresTop(std::string& T) {
  // Classified once: the rewrite only inserts plain code after code and
  // drops the row limit's own code, which leaves every other character's
  // class as it was.
  std::vector<TCzescSQL> K = CzesciSQL(T, true);
  for (;;) {
    size_t Start = std::string::npos, Koniec = 0;
    std::string Liczba;
    for (size_t I = 0; I < T.size(); ++I) {
      char C = T[I];
      if (K[I] != csKod || (C != 't' && C != 'T') || (I > 0 && ZnakNazwy(T[I - 1]))) continue;
      size_t E = KoniecTop(T, I, &Liczba);
      if (E == std::string::npos) continue;
      // Only a row limit right after "select" or "select distinct".
      size_t P = I;
      while (P > 0 && (Odstep(T[P - 1]) || T[P - 1] == '\r' || T[P - 1] == '\n')) --P;
      size_t W = P;
      while (W > 0 && ZnakNazwy(T[W - 1])) --W;
      std::string Slowo;
      for (size_t J = W; J < P; ++J) Slowo += Male(T[J]);
      if (Slowo == "select" || Slowo == "distinct") {
        Start = I;
        Koniec = E;
        break;
      }
    }
    if (Start == std::string::npos) return;
    // The end of this select: the parenthesis that closes its subquery, a
    // semicolon at its own depth, or the end of the text; the limit goes
    // after its last character of code.
    size_t Granica = T.size();
    int Glebokosc = 0;
    for (size_t I = Koniec; I < T.size(); ++I) {
      if (K[I] != csKod) continue;
      if (T[I] == '(') ++Glebokosc;
      if ((T[I] == ')' && --Glebokosc < 0) || (T[I] == ';' && Glebokosc == 0)) {
        Granica = I;
        break;
      }
    }
    size_t Wstaw = Koniec;
    for (size_t I = Koniec; I < Granica; ++I)
      if (K[I] == csCytat || (K[I] == csKod && !Odstep(T[I]) && T[I] != '\r' && T[I] != '\n')) Wstaw = I + 1;
    const std::string Limit = " limit " + Liczba;
    T.insert(Wstaw, Limit);
    K.insert(K.begin() + static_cast<std::ptrdiff_t>(Wstaw), Limit.size(), csKod);
    T.erase(Start, Koniec - Start);
    K.erase(K.begin() + static_cast<std::ptrdiff_t>(Start), K.begin() + static_cast<std::ptrdiff_t>(Koniec));
  }
}

// SQL Anywhere 5 knows no row limits: "top n" is removed.
void SybaseBezTop(std::string& T) {
  std::vector<TCzescSQL> K = CzesciSQL(T, false);
  for (size_t I = 0; I + 6 <= T.size(); ++I) {
    char C = T[I];
    if (K[I] != csKod || (C != 't' && C != 'T') || (I > 0 && ZnakNazwy(T[I - 1]))) continue;
    size_t E = KoniecTop(T, I, nullptr);
    if (E == std::string::npos) continue;
    T.erase(I, E - I);
    K.erase(K.begin() + static_cast<std::ptrdiff_t>(I), K.begin() + static_cast<std::ptrdiff_t>(E));
    --I;  // the loop moves on to the character that followed the number
  }
}

// The table an insert statement writes into ("insert [into] name", after
// any blanks and comments), or empty for every other statement.
std::string TabelaWstawiania(const std::string& T) {
  std::vector<TCzescSQL> K = CzesciSQL(T, false);
  size_t I = 0;
  auto Pomin = [&] {
    while (I < T.size() && (K[I] == csKomentarz || Odstep(T[I]) || T[I] == '\r' || T[I] == '\n')) ++I;
  };
  auto Slowo = [&](const char* S) {
    size_t N = std::char_traits<char>::length(S);
    if (!SlowoOd(T, I, S) || (I + N < T.size() && ZnakNazwy(T[I + N]))) return false;
    I += N;
    return true;
  };
  Pomin();
  if (!Slowo("insert")) return std::string();
  Pomin();
  if (Slowo("into")) Pomin();
  size_t Od = I;
  while (I < T.size() && (K[I] == csCytat || (K[I] == csKod && (ZnakNazwy(T[I]) || T[I] == '.')))) ++I;
  return T.substr(Od, I - Od);
}

const char* const NaglowkiLogu[6] = {
    "Błąd polecenia SQL:\r\n",
    "Błąd zapytania SQL:\r\n",
    "Błąd przesuwania kursora dla zapytania SQL:\r\n",
    "Błąd rozpoczęcia grupowej modyfikacji, SQL:\r\n",
    "Błąd przygotowania grupowej modyfikacji, SQL:\r\n",
    "Błąd przesyłania grupowej modyfikacji, SQL:\r\n",
};

// An error as the log writes it: every record of the family's errors.
std::string OpisBleduLogu(const Exception& E) {
  auto* Em = dynamic_cast<const EMException*>(&E);
  if (!Em) return E.Message;
  std::string M;
  for (int I = 0; I < Em->GetTopicCount(); ++I) {
    EMException* T = Em->GetTopics(I);
    M += "[" + T->GetCode() + "] " + T->GetTitle() + CRLF + T->GetDescription() + CRLF;
  }
  return M;
}

}  // namespace

void LogujBladWycofania(THLVBazaDanych* B, std::exception_ptr Blad) noexcept {
  const std::string Naglowek = "Błąd wycofania transakcji:\r\n";
  try {
    std::rethrow_exception(Blad);
  } catch (const Exception& E) {
    B->LogujKomunikat(Naglowek + OpisBleduLogu(E));
  } catch (const std::exception& E) {
    B->LogujKomunikat(Naglowek + E.what());
  } catch (...) {
    B->LogujKomunikat(Naglowek + "Nieznany wyjątek");
  }
}

namespace {

const char* const IzolacjaPrzed[5] = {
    "set temporary option isolation_level = 3", "set transaction isolation level serializable",
    "set temporary option isolation_level = 3", "set default_transaction_isolation to 'serializable'",
    "set transaction isolation level serializable"};
const char* const IzolacjaPo[5] = {
    "set temporary option isolation_level =", "set transaction isolation level read committed",
    "set temporary option isolation_level =", "set default_transaction_isolation to 'read committed'",
    "set transaction isolation level read committed"};

const char* const ZnakiStanowiska =
    "AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻaąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż0123456789_";

std::string TekstZmiany(const std::string& Tekst) {
  std::string T = Trim(Tekst);
  if (T.size() > 40) T = Trim(T.substr(0, 40));
  return T;
}

}  // namespace

// ===================================================================== object

THLVBazaDanych::THLVBazaDanych(int ATypAplikacji, const std::string& AWersja) {
  TxTools::DBLiterals = 1;
  // The maker's support library is optional and not used on this platform.
  TypAplikacji = ATypAplikacji;
  Wersja = Trim(AWersja);
  Sekcja = std::make_unique<TCriticalSection>();
  Log = std::make_unique<TMLogfile>(nullptr);
  Zapytanie = std::make_unique<TKMQuery>(nullptr);
  Baza = std::make_unique<TMOdbcLink>(nullptr);
}

THLVBazaDanych::~THLVBazaDanych() {
  UsunWykryteUpgrade();
  if (Baza) {
    try {
      Odlacz();
    } catch (...) {
      // A destructor must not raise: the object goes either way.
    }
  }
  Zapytanie.reset();
  Baza.reset();
  Log.reset();
  Czytnik.reset();
  Sekcja.reset();
}

THLVRodzajBazyDanych THLVBazaDanych::DekodujRodzajBazyDanych(TMConfig* Grupa) {
  static const char* const Slowa[5] = {"SYBASESQLANY", "MSSQLSERVER", "SYBASEASEANY", "POSTGRESQL_8_0",
                                       "SYBASE_ASE"};
  TMCfgParam* P = Grupa ? Grupa->FindParam("RodzajBazyDanych") : nullptr;
  if (!P) return rbdSybaseSQLAny5;
  std::string T = Trim(AnsiUpperCase(P->Value()));
  for (int I = 0; I < 5; ++I)
    if (T == Slowa[I]) return static_cast<THLVRodzajBazyDanych>(I);
  return rbdSybaseSQLAny5;
}

std::string THLVBazaDanych::NazwaRodzajuBazyDanych(THLVRodzajBazyDanych Rodzaj) {
  switch (Rodzaj) {
    case rbdSybaseSQLAny5: return "Sybase SQL Anywhere 5.X";
    case rbdMSSQLServer: return "MSDE lub MS SQL Server";
    case rbdSybaseASAny: return "Sybase ASA";
    case rbdPostgreSQL: return "PostgreSQL";
    case rbdSybaseASE: return "Sybase Adaptive Server 11+";
  }
  return "???";
}

void THLVBazaDanych::DostosujDoParametrowPolaczenia(TMConfig* Grupa, const std::string& ANazwa) {
  try {
    NazwaPolaczenia = Trim(ANazwa);
    OdswiezNazweStanowiska();
    RodzajBazyDanych = DekodujRodzajBazyDanych(Grupa);
    TMCfgParam* P = Grupa->FindParam("Blokada");
    std::string Blokada = P ? Trim(P->Value()) : std::string();
    TylkoDoOdczytu = !(Blokada.empty() || Blokada[0] == '0' || Blokada[0] == 'N' || Blokada[0] == 'n');
    P = Grupa->FindParam("StrategiaLadowania");
    StrategiaLadowania = P ? StrToIntDef(Trim(P->Value()), 0) : 0;
    if (StrategiaLadowania < 0) StrategiaLadowania = 0;
    P = Grupa->FindParam("Log");
    Log->SetPath(P ? Trim(P->Value()) : std::string());
    Baza->SetDataSourceName(Trim(Grupa->ParamByName("OdbcDsn")->Value()));
    UzytkownikBazy = Trim(Grupa->ParamByName("UserId")->Value());
    // The database user's password, where the definition keeps one.
    P = Grupa->FindParam("Haslo");
    HasloBazy = P ? Trim(P->Value()) : std::string();
    Identyfikator = OdczytajDomyslnegoUzytkownikaPolaczenia(ANazwa);
    P = Grupa->FindParam("CTO");
    Baza->SetConnectionTimeout(P ? StrToIntDef(Trim(P->Value()), 0) : 60);
    P = Grupa->FindParam("QTO");
    Baza->SetQueryTimeout(P ? StrToIntDef(Trim(P->Value()), 0) : 60);
  } catch (const std::exception& E) {
    throw EHLVDBError(1001, std::string(), &E);
  } catch (...) {
    throw EHLVDBError(1001);
  }
}

const std::string& THLVBazaDanych::SQLSesji() {
  // pg_control_system() reads the control file at each call. A promoted
  // standby keeps the system identifier but writes on a timeline of its
  // own, where the ids its old primary gave past the standby's last WAL are
  // given again: the timeline the server writes on now is part of the
  // database (the control file's lags until the first checkpoint after the
  // promotion). A server in recovery writes on none.
  static const std::string SQL =
      "select pg_backend_pid() as Pid,"
      " cast((select system_identifier from pg_control_system()) as text) || '/' ||"
      " cast((select oid from pg_database where datname = current_database()) as text) || '/' ||"
      " case when pg_is_in_recovery() then '' else substr(pg_walfile_name(pg_current_wal_lsn()), 1, 8) end"
      " as Baza, (select " + SQLTozsamosciSesji() + " from pg_stat_activity a where a.pid = pg_backend_pid())"
      " as Tozsamosc";
  return SQL;
}

const std::string& THLVBazaDanych::SQLTozsamosciSesji() {
  // The start to the microsecond, as a number: its text does not hang on
  // the session's zone or date style.
  static const std::string SQL =
      "cast(a.usesysid as text) || '/' || cast(extract(epoch from a.backend_start) as text)";
  return SQL;
}

void THLVBazaDanych::WewnPolacz() {
  StanDatyDok = 0;
  if (Baza->Connected()) throw EHLVDBError(1015);
  Baza->OEMConversion = false;
  Baza->SetBulkParArrayLen(RodzajBazyDanych == rbdMSSQLServer || RodzajBazyDanych == rbdPostgreSQL ? 20 : 1);
  Baza->OnBeforeConnect = [this](TMCustomDBLink* S, std::string& U, std::string& P) { BazaBeforeConnect(S, U, P); };
  Baza->OnGetConnectString = [this](TMOdbcLink* S, std::string& C, const std::string& D, const std::string& U,
                                    const std::string& P, TMOdbcConnectOption& O, void*& W) {
    BazaGetConnectString(S, C, D, U, P, O, W);
  };
  Baza->OnQuery = [this](TMCustomDBLink* S, std::string& T, TMParams* P, TMQueryContext K, const Exception* E) {
    BazaQuery(S, T, P, K, E);
  };
  Log->SetDTFormat(fmt4YDateTime);
  TabelaOstatniegoWstawienia.clear();
  Baza->SetConnected(true);

  // The literal style follows the engine of every connection, so a process
  // that connects to one engine and then another builds its literals right.
  TxTools::DBLiterals = (RodzajBazyDanych == rbdPostgreSQL) ? 0 : 1;
  {
    TNeutralizacja N(this);
    std::vector<const char*> Opcje;
    switch (RodzajBazyDanych) {
      case rbdSybaseSQLAny5: Opcje = {"set temporary option date_order = 'ymd'"}; break;
      case rbdMSSQLServer:
        Opcje = {"set ANSI_NULLS ON",          "set ANSI_PADDING ON",           "set QUOTED_IDENTIFIER ON",
                 "set ANSI_WARNINGS OFF",      "set CURSOR_CLOSE_ON_COMMIT OFF", "set DATEFORMAT ymd"};
        break;
      case rbdSybaseASAny:
        Opcje = {"SET TEMPORARY OPTION MAX_STATEMENT_COUNT = 0", "SET TEMPORARY OPTION MAX_CURSOR_COUNT = 0",
                 "SET TEMPORARY OPTION CLOSE_ON_ENDTRANS = OFF", "set temporary option date_order = 'ymd'"};
        break;
      case rbdPostgreSQL:
        // Client encoding and the escaped literal style make every byte of a
        // literal arrive as written, whatever the data source sets; the
        // escapes are meant, so the server logs no warning for each of them.
        // The server's keepalives end this session within minutes of a lost
        // link, not hours: until then a commit it holds has no outcome.
        Opcje = {"set DateStyle to 'ISO, YMD'", "set default_transaction_isolation to 'read committed'",
                 "set client_encoding to 'WIN1250'", "set standard_conforming_strings to off",
                 "set escape_string_warning to off", "set tcp_keepalives_idle to 60",
                 "set tcp_keepalives_interval to 10", "set tcp_keepalives_count to 6"};
        break;
      case rbdSybaseASE:
        Opcje = {"set ansinull ON", "set quoted_identifier ON", "set dateformat ymd",
                 "set arithabort numeric_truncation off", "set transaction isolation level 1"};
        break;
    }
    for (const char* S : Opcje) Baza->ExecSQL(S);
  }
  // A standby (or a server that makes every transaction read-only) can be
  // read, nothing more: the connection is read-only, so a save is refused
  // saying why before it reaches the server, and the log-in writes no session.
  PowodTylkoDoOdczytu = SprawdzZapisNaSerwerze();
  SerwerZapasowy = !PowodTylkoDoOdczytu.empty();
  if (RodzajBazyDanych == rbdPostgreSQL) {
    auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
    OtworzZapytanie(SQLSesji());
    PidSesji = Zapytanie->FieldByName("Pid")->GetAsString();
    BazaSesji = Zapytanie->FieldByName("Baza")->GetAsString();
    TozsamoscSesji = Zapytanie->FieldByName("Tozsamosc")->GetAsString();
  }
  if (SerwerZapasowy) {
    TylkoDoOdczytu = true;
    LogujKomunikat("Połączenie tylko do odczytu. " + PowodTylkoDoOdczytu);
  }

  TBlokadaLogu B(this);
  UsunWykryteUpgrade();
  WczytanoUpgrade = false;
  WersjaStruktury.clear();
  WykonaneZmianyStruktury.Clear();
  if (SprawdzCzyJestTabelaONazwie("Wersja_7_2"))
    WersjaStruktury = "7.2";
  else if (SprawdzCzyJestTabelaONazwie("Wersja_7_1"))
    WersjaStruktury = "7.1";
  else if (SprawdzCzyJestTabelaONazwie("Wersja_7_0"))
    WersjaStruktury = "7.0";
  else
    throw EHLVDBError(1000);
}

namespace {

// 1: the server is in recovery, 2: the session's transactions are read-only,
// 0: it writes.
int ZapisWSesji(TMCustomDBLink* Lacze) {
  TKMQuery Q(nullptr);
  Q.SetLink(Lacze);
  TStringList L;
  L.Add("select case when pg_catalog.pg_is_in_recovery() then 1\r\n"
        " when current_setting('transaction_read_only') = 'on' then 2 else 0 end as Zapis");
  Q.SetSQL(&L);
  Q.Open();
  const int Zapis = Q.FieldByName("Zapis")->GetAsInteger();
  Q.Close();
  return Zapis;
}

}  // namespace

namespace {

// A link to the data source of Wzor, made as Wzor was, not opened.
std::unique_ptr<TMOdbcLink> LaczeJak(const TMOdbcLink& Wzor) {
  auto Nowe = std::make_unique<TMOdbcLink>(nullptr);
  Nowe->SetDataSourceName(Wzor.DataSourceName());
  Nowe->SetConnectionTimeout(Wzor.ConnectionTimeout());
  Nowe->OnBeforeConnect = Wzor.OnBeforeConnect;
  Nowe->OnGetConnectString = Wzor.OnGetConnectString;
  return Nowe;
}

// libpq sends the zone of PGTZ, and the settings of PGOPTIONS, with every
// connect: while this lives they hold values it sends nothing for ("default",
// empty). A variable set is given another value where it stands, none is
// added or removed, so a thread reading the environment meanwhile reads one
// value or the other; one connect at a time takes them.
class TSrodowiskoBezStrefyKlienta {
 public:
  TSrodowiskoBezStrefyKlienta() {
    auto Sprzatanie = ScopeFail([&] { Przywroc(); });
    Zastap("PGTZ", "default");
    Zastap("PGOPTIONS", "");
  }
  ~TSrodowiskoBezStrefyKlienta() { Przywroc(); }
  TSrodowiskoBezStrefyKlienta(const TSrodowiskoBezStrefyKlienta&) = delete;
  TSrodowiskoBezStrefyKlienta& operator=(const TSrodowiskoBezStrefyKlienta&) = delete;

 private:
  static std::mutex& Sekcja() {
    static std::mutex S;
    return S;
  }
  void Zastap(const char* Nazwa, const char* Obojetna) {
    const char* Wartosc = std::getenv(Nazwa);
    if (Wartosc == nullptr) return;
    Zastapione.emplace_back(Nazwa, Wartosc);
    if (setenv(Nazwa, Obojetna, 1) != 0) RaiseLastOSError();
  }
  void Przywroc() noexcept {
    for (const auto& [Nazwa, Wartosc] : Zastapione) setenv(Nazwa, Wartosc.c_str(), 1);
    Zastapione.clear();
  }
  std::lock_guard<std::mutex> Blokada{Sekcja()};
  std::vector<std::pair<const char*, std::string>> Zastapione;
};

}  // namespace

std::unique_ptr<TMOdbcLink> THLVBazaDanych::NoweLacze() const {
  auto Nowe = LaczeJak(*Baza);
  Nowe->Open();
  return Nowe;
}

std::unique_ptr<TMOdbcLink> THLVBazaDanych::NoweLaczeBezStrefyKlienta() const {
  auto Nowe = LaczeJak(*Baza);
  // Empty values in the connect string stand over the data source's own.
  Nowe->OnGetConnectString = [Wzor = Baza->OnGetConnectString](TMOdbcLink* S, std::string& C, const std::string& D,
                                                               const std::string& U, const std::string& P,
                                                               TMOdbcConnectOption& O, void*& W) {
    if (Wzor) Wzor(S, C, D, U, P, O, W);
    C += ";ConnSettings=;pqopt=";
  };
  TSrodowiskoBezStrefyKlienta Srodowisko;
  Nowe->Open();
  return Nowe;
}

std::string THLVBazaDanych::SprawdzZapisNaSerwerze() {
  if (RodzajBazyDanych != rbdPostgreSQL) return std::string();
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  // A query of its own: a caller's reading through the object's stays open.
  int Zapis = ZapisWSesji(Baza.get());
  // A session takes its read-only default (the database's, the role's) when
  // it starts: whether the server still makes transactions read-only is
  // asked of a new session once this one is older than the answer.
  if (Zapis == 2 && SerwerZapasowy) {
    auto Nowe = NoweLacze();
    Zapis = ZapisWSesji(Nowe.get());
    Nowe->Close();
  }
  switch (Zapis) {
    case 1: return "Serwer zapasowy (w trakcie odtwarzania): zapisy przyjmuje tylko serwer główny";
    case 2: return "Serwer przyjmuje tylko transakcje do odczytu (default_transaction_read_only)";
  }
  return std::string();
}

void THLVBazaDanych::PolaczBezOkna(const std::string& ANazwa, const std::string& AIdentyfikator,
                                   bool TylkoTenUzytkownik) {
  Odlacz();
  {
    TMConfig Grupa(nullptr);
    auto Sprzatanie = ScopeFail([&] { Odlacz(); });
    WczytajParametryPolaczenia(&Grupa, ANazwa);
    DostosujDoParametrowPolaczenia(&Grupa, ANazwa);
    WewnPolacz();
    WewnUpgradeDowngrade(AIdentyfikator);
    int Znaleziony = -1, Administrator = -1;
    std::string Szukany = Trim(AIdentyfikator);
    {
      auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
      OtworzZapytanie(std::string("select UzId, Identyfikator,\r\n") +
                      " (select UzId from Uprawnienie where UzId = Uzytkownik.UzId and Rodzaj = " + "0" +
                      ") as Administrator\r\n" + "from Uzytkownik\r\n" + "where Aktywny <> 0\r\n" +
                      "order by UzId");
      for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
        int Id = Zapytanie->FieldByName("UzId")->GetAsInteger();
        if (AnsiCompareText(Trim(Zapytanie->FieldByName("Identyfikator")->GetAsString()), Szukany) == 0) {
          Znaleziony = Id;
          break;
        }
        TMField* A = Zapytanie->FieldByName("Administrator");
        if (!TylkoTenUzytkownik && Administrator < 0 && !A->GetIsNull() && A->GetAsInteger() == Id)
          Administrator = Id;
      }
    }
    if (Znaleziony < 0) Znaleziony = Administrator;
    if (Znaleziony < 0) throw EHLVDBError(1017);
    UzId = Znaleziony;
    OdswiezDaneUzytkownika();
    if (!GetUprawnienia().test(60)) throw EHLVDBError(1029);
  }
  if (GetPolaczenieAktywne()) WewnRozpocznijSesje();
}

void THLVBazaDanych::PolaczBezSesji(const std::string& ANazwa) {
  Odlacz();
  TMConfig Grupa(nullptr);
  auto Sprzatanie = ScopeFail([&] { Odlacz(); });
  WczytajParametryPolaczenia(&Grupa, ANazwa);
  DostosujDoParametrowPolaczenia(&Grupa, ANazwa);
  WewnPolacz();
  WewnUpgradeDowngrade(std::string());
}

void THLVBazaDanych::Polacz(const std::string& ANazwa, int AProby, const std::string& AIdentyfikator,
                            const std::string& AHaslo, bool AInteraktywnie) {
  if (TypAplikacji == 3 || TypAplikacji == 5) {
    if (!Trim(ANazwa).empty() && !Trim(AIdentyfikator).empty()) {
      for (int I = 1; I <= ParamCount(); ++I)
        if (TxTools(ParamStr(I)).ContainsStr("-NoCparErr", true)) CichePolaczenie = true;
    }
  }
  {
    auto Sprzatanie = ScopeExit([&] { CichePolaczenie = false; });
    // A log-in that raises is no cancel.
    LogowaniePrzerwane = false;
    LogowaniePrzerwane = PolaczPrzezOkno(this, ANazwa, AProby, AIdentyfikator, AHaslo, AInteraktywnie);
  }
  if (GetPolaczenieAktywne()) WewnRozpocznijSesje();
}

void THLVBazaDanych::OdziedziczSesjeZTegoPolaczenia(THLVBazaDanych* Inna) {
  UzId = Inna->GetUzId();
  Identyfikator = Inna->GetIdentyfikator();
  Nazwisko = Inna->Nazwisko;
  NrKasjera = Inna->NrKasjera;
  Uprawnienia = Inna->GetUprawnienia();
  MagazynyUzytkownika.CopySet(Inna->MagazynyUzytkownika);
  SesjaId = Inna->SesjaId;
}

bool THLVBazaDanych::ZmianaUzytkownika() {
  if (!ZmienUzytkownikaWOknie(this, 3)) Abort();
  return true;
}

bool THLVBazaDanych::GetPolaczenieAktywne() {
  if (Baza && Baza->Connected()) return true;
  Odlacz();
  return false;
}

std::string THLVBazaDanych::ParametryPolaczenia() {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  return "dsn=" + Baza->DataSourceName() + ";" + "uid=" + UzytkownikBazy + ";" + "pwd=" + HasloBazy;
}

void THLVBazaDanych::Odlacz() {
  int Sesja = SesjaId;
  StanDatyDok = 0;
  CzasKontroliAgenta = TDateTime(0.0);
  UsunWykryteUpgrade();
  NazwaPolaczenia.clear();
  UzytkownikBazy.clear();
  WersjaStruktury.clear();
  Identyfikator.clear();
  Nazwisko.clear();
  TylkoDoOdczytu = false;
  SerwerZapasowy = false;
  CzasZapisuWBazie = true;
  ZmianyCzasuWBazie = true;
  ZnacznikZapisuWBazie = false;
  PowodTylkoDoOdczytu.clear();
  PidSesji.clear();
  TozsamoscSesji.clear();
  BazaSesji.clear();
  StrategiaLadowania = 0;
  WykonaneZmianyStruktury.Clear();
  ZastaneZmianyStruktury.Clear();
  MagazynyUzytkownika.Clear();
  WczytanoUpgrade = false;
  SesjaId = -1;
  UzId = -1;
  Uprawnienia.reset();
  OdswiezNazweStanowiska();
  if (Baza && Baza->Connected()) {
    // Work a caller left open is unfinished (the object may be going away
    // while that work fails): it is undone, never committed with the
    // closing rows.
    if (Baza->GetInTransaction()) WycofTransakcji();
    UsunZnacznikiZapisu(this, true);
    if (Sesja >= 0) ZamknijSesje(Sesja);
    Baza->SetConnected(false);
  }
}

void THLVBazaDanych::BazaBeforeConnect(TMCustomDBLink*, std::string& UserID, std::string& Password) {
  UserID = UzytkownikBazy;
  Password = HasloBazy;
}

std::string THLVBazaDanych::NazwaAplikacji(int ATypAplikacji) {
  std::string Nazwa;
  switch (ATypAplikacji) {
    case 3: Nazwa = "Halvora"; break;
    case 5: Nazwa = "Vendrix"; break;
    case 7: Nazwa = "Kolvane"; break;
    case 8: Nazwa = "HlvSQL"; break;
    case 10: Nazwa = "Upgrade"; break;
    case 13: Nazwa = "Kontrava"; break;
    case 14: Nazwa = "HlvAgent"; break;
    case 21: Nazwa = "SklepInternetowy"; break;
    default: Nazwa = "Program" + TxTools(std::to_string(ATypAplikacji)).PadLeft('0', 2, 99); break;
  }
  return "HLV7_" + Nazwa;
}

void THLVBazaDanych::BazaGetConnectString(TMOdbcLink*, std::string& ConnectString, const std::string&,
                                          const std::string&, const std::string&, TMOdbcConnectOption&, void*&) {
  std::string Aplikacja = NazwaAplikacji(TypAplikacji);
  if (!Trim(ConnectString).empty()) ConnectString += ";";
  ConnectString += "APP=" + Trim(Aplikacja);
}

// ================================================================ statements

void THLVBazaDanych::PowiazQuery(TKMQuery* Query) {
  if (Query) Query->SetLink(Baza.get());
}

void THLVBazaDanych::PowiazModul(TComponent* Modul) {
  if (!Modul) return;
  for (int I = 0; I < Modul->ComponentCount(); ++I)
    if (auto* Q = dynamic_cast<TKMQuery*>(Modul->Components(I))) PowiazQuery(Q);
}

void THLVBazaDanych::ExecSQL(const std::string& SQL) { Baza->ExecSQL(SQL); }

void THLVBazaDanych::OtworzZapytanie(const std::string& SQL) {
  Zapytanie->Close();
  PowiazQuery(Zapytanie.get());
  TStringList L;
  L.Add(SQL);
  Zapytanie->SetSQL(&L);
  Zapytanie->Open();
}

void THLVBazaDanych::ZamknijZapytanie() {
  try {
    Zapytanie->Close();
  } catch (...) {
    // Runs on the way out of the query's work, whose own result or error is what counts.
  }
}

int THLVBazaDanych::PobierzAutoId() {
  // PostgreSQL: the id of the row the last insert wrote into its own table.
  // lastval() answers with whichever sequence moved last, a trigger's too,
  // and raises (aborting the caller's transaction) when the session has
  // inserted nothing.
  std::string SQL = "select @@identity as OstatniId";
  if (RodzajBazyDanych == rbdPostgreSQL) {
    if (TabelaOstatniegoWstawienia.empty()) return -1;
    SQL = "select hlv_ostatni_id(" + Lit(TabelaOstatniegoWstawienia) + ") as OstatniId";
  }
  bool Fo = Zapytanie->ForwardOnly();
  int Wynik = -1;
  {
    auto Sprzatanie = ScopeFail([&] {
      ZamknijZapytanie();
      Zapytanie->SetForwardOnly(Fo);
    });
    Zapytanie->Close();
    PowiazQuery(Zapytanie.get());
    Zapytanie->SetForwardOnly(true);
    OtworzZapytanie(SQL);
    Zapytanie->First();
    if (!Zapytanie->Eof() && !Zapytanie->Fields()->GetFields(0)->GetIsNull())
      Wynik = Zapytanie->Fields()->GetFields(0)->GetAsInteger();
  }
  Zapytanie->Close();
  Zapytanie->SetForwardOnly(Fo);
  return Wynik;
}

int THLVBazaDanych::GenerujPMIdWTransakcji(bool& Flaga, int TowId) {
  Flaga = true;
  bool Fo = Zapytanie->ForwardOnly();
  int Wynik = 1;
  {
    auto Sprzatanie = ScopeFail([&] {
      ZamknijZapytanie();
      Zapytanie->SetForwardOnly(Fo);
    });
    Zapytanie->Close();
    PowiazQuery(Zapytanie.get());
    Zapytanie->SetForwardOnly(true);
    OtworzZapytanie("select max(PMId) as MaxPMId from PrtMag where TowId = " + Num(TowId));
    Zapytanie->First();
    if (!Zapytanie->Eof()) {
      TMField* F = Zapytanie->Fields()->GetFields(0);
      if (!F->GetIsNull()) Wynik = F->GetAsInteger() + 1;
    }
  }
  Zapytanie->Close();
  Zapytanie->SetForwardOnly(Fo);
  return Wynik <= 0 ? 1 : Wynik;
}

TDateTime THLVBazaDanych::PobierzCzasSerwera() {
  TDateTime Wynik = Now();
  {
    auto Sprzatanie = ScopeFail([&] { ZamknijZapytanie(); });
    // A time read in a transaction is written by it later: the transaction
    // takes its id with it, so the export's bound holds back for it meanwhile.
    const bool DoZapisu = RodzajBazyDanych == rbdPostgreSQL && GetCzyWTransakcji();
    // A database no copy of this release brought up lacks the function:
    // the id is taken first and the time read after it, in the session's
    // zone, which the connect set to the server's.
    if (DoZapisu && !CzasZapisuWBazie)
      OtworzZapytanie(
          "with i as materialized (select case when pg_catalog.current_setting('transaction_read_only') = 'off'\r\n"
          "  then cast(pg_catalog.pg_current_xact_id() as text) end as Id)\r\n"
          "select cast(pg_catalog.clock_timestamp() as timestamp(3)) as BiezacyCzas, i.Id from i");
    else
      OtworzZapytanie(DoZapisu ? "select hlv_czas_zapisu() as BiezacyCzas" : "select getdate() as BiezacyCzas");
    Zapytanie->First();
    if (!Zapytanie->Eof()) Wynik = Zapytanie->FieldByName("BiezacyCzas")->GetAsDateTime();
  }
  Zapytanie->Close();
  return Wynik;
}

namespace {

std::string TekstCzasu(TDateTime T) {
  char B[32];
  const auto W = std::to_chars(B, B + sizeof B, static_cast<double>(T));
  return std::string(B, W.ptr);
}

bool CzasZTekstu(const std::string& Tekst, TDateTime& T) {
  double D = 0;
  const auto W = std::from_chars(Tekst.data(), Tekst.data() + Tekst.size(), D);
  if (W.ec != std::errc() || W.ptr != Tekst.data() + Tekst.size()) return false;
  T = D;
  return true;
}

std::vector<std::string> Slowa(const std::string& Tekst) {
  std::vector<std::string> W;
  for (size_t P = 0; P < Tekst.size();) {
    const size_t K = std::min(Tekst.find(' ', P), Tekst.size());
    if (K > P) W.push_back(Tekst.substr(P, K - P));
    P = K + 1;
  }
  return W;
}

// FNV-1a of the text and the bound's millisecond, as "#" and eight hex
// digits.
std::string Kontrola(const std::string& Tekst, TDateTime Granica) {
  uint32_t H = 2166136261u;
  for (const unsigned char C : Tekst + " " + std::to_string(std::llround(static_cast<double>(Granica) * MSecsPerDay)))
    H = (H ^ C) * 16777619u;
  char B[16];
  std::snprintf(B, sizeof B, "#%08x", H);
  return B;
}

// The spans "od do od do ..." (day counts) the bound's query gives.
std::vector<std::pair<TDateTime, TDateTime>> PrzedzialyCofniec(const std::string& Tekst) {
  std::vector<std::pair<TDateTime, TDateTime>> P;
  const std::vector<std::string> W = Slowa(Tekst);
  for (size_t I = 0; I + 1 < W.size(); I += 2) {
    TDateTime Od = 0, Do = 0;
    if (!CzasZTekstu(W[I], Od) || !CzasZTekstu(W[I + 1], Do))
      throw Exception("Niezrozumiały przedział zmiany czasu znaczników w bazie: " + W[I] + " " + W[I + 1]);
    P.emplace_back(Od, Do);
  }
  return P;
}

}  // namespace

std::string THLVStanGranicy::Tekst(TDateTime Granica) const {
  if (Xmax.empty()) return std::string();
  std::string T = Xmax + " " + TekstCzasu(Czas);
  for (const auto& [Id, Dolna] : Nieznane) T += " " + std::to_string(Id) + ":" + TekstCzasu(Dolna);
  return T + " " + Kontrola(T, Granica);
}

THLVStanGranicy THLVStanGranicy::ZTekstu(const std::string& Tekst, TDateTime Granica) {
  THLVStanGranicy Nic;
  Nic.Nieznany = true;
  const size_t K = Tekst.rfind(' ');
  if (K == std::string::npos || Tekst.substr(K + 1) != Kontrola(Tekst.substr(0, K), Granica)) return Nic;
  const std::vector<std::string> W = Slowa(Tekst.substr(0, K));
  THLVStanGranicy S;
  int64_t X = 0;
  if (W.size() < 2 || !TryStrToInt64(W[0], X) || X < 0 || !CzasZTekstu(W[1], S.Czas)) return Nic;
  S.Xmax = W[0];
  for (size_t I = 2; I < W.size(); ++I) {
    const size_t D = W[I].find(':');
    int64_t Id = 0;
    TDateTime Dolna = 0;
    if (D == std::string::npos || !TryStrToInt64(W[I].substr(0, D), Id) || !CzasZTekstu(W[I].substr(D + 1), Dolna))
      return Nic;
    S.Nieznane.emplace_back(Id, Dolna);
  }
  return S;
}

std::string THLVBazaDanych::TekstSQLGranicyZmian(THLVRodzajBazyDanych Rodzaj, bool ZmianyCzasu) {
  if (Rodzaj != rbdPostgreSQL) return "select dateadd(minute, -10, getdate()) as Granica";
  // A transaction's start where a change of the reading may have left it
  // stamping in the lower one; the spans a change back left, as day counts.
  const std::string Start = ZmianyCzasu ? "hlv_granica_transakcji" : "hlv_granica_lokalna";
  const std::string Cofniecia =
      ZmianyCzasu ? " (select pg_catalog.string_agg(cast(pg_catalog.date_part('epoch', c.od - timestamp '1899-12-30') / "
                    "86400 as text) || ' ' ||\r\n"
                    "    cast(pg_catalog.date_part('epoch', c.\"do\" - timestamp '1899-12-30') / 86400 as text), ' ')\r\n"
                    "  from hlv_cofniecia_czasu() c) as Cofniecia"
                  : " cast(null as text) as Cofniecia";
  // Only a transaction with an id can still commit stamped rows. The ids are
  // seen by every user, the starts only where this user may look, and not
  // where the session runs with track_activities off; prepared transactions
  // are named by their gids. An id above all those the read found open or
  // done was given after it (the snapshot's xmax alone is above the done
  // ones only). Processes of no user (autovacuum) write no stamps.
  // A 32-bit id of a transaction still open is within 2^31 of the
  // snapshot's xmax: its 64-bit id follows from the xmax's.
  return "with m as (select cast(cast(pg_catalog.pg_snapshot_xmax(pg_catalog.pg_current_snapshot()) as text)\r\n"
         "  as bigint) as x),\r\n"
         "t as (\r\n"
         "  select cast(cast(a.backend_xid as text) as bigint) as x32, a.xact_start, cast(null as text) as gid\r\n"
         "  from pg_catalog.pg_stat_activity a\r\n"
         "  where a.backend_xid is not null and a.pid <> pg_catalog.pg_backend_pid()\r\n"
         "    and a.datname = pg_catalog.current_database()\r\n"
         "  union all\r\n"
         "  select cast(cast(p.transaction as text) as bigint), null, p.gid from pg_catalog.pg_prepared_xacts p\r\n"
         "  where p.database = pg_catalog.current_database()\r\n"
         "),\r\n"
         "o as (\r\n"
         "  select m.x + pg_catalog.mod(t.x32 - pg_catalog.mod(m.x, 4294967296) + 6442450944, 4294967296) - 2147483648\r\n"
         "    as n, t.xact_start, t.gid\r\n"
         "  from m, t\r\n"
         ")\r\n"
         "select hlv_granica_lokalna(pg_catalog.now()) as Teraz,\r\n"
         " (select cast(greatest(m.x, (select pg_catalog.max(o.n) + 1 from o)) as text) from m) as Xmax,\r\n"
         " (select pg_catalog.min(" + Start + "(o.xact_start)) from o) as Otwarte,\r\n"
         " (select pg_catalog.min(" + Start + "(a.query_start)) from pg_catalog.pg_stat_activity a\r\n"
         "  where a.backend_xid is null and a.state = 'active' and a.backend_type = 'client backend'\r\n"
         "    and a.pid <> pg_catalog.pg_backend_pid() and a.datname = pg_catalog.current_database())\r\n"
         "  as Polecenia,\r\n"
         " (select pg_catalog.string_agg(cast(o.n as text), ' ' order by o.n) from o\r\n"
         "  where o.xact_start is null and o.gid is null) as Ukryte,\r\n"
         " (select pg_catalog.string_agg(cast(o.n as text), ' ' order by o.n) from o where o.gid is not null)\r\n"
         "  as PrzygotowaneId,\r\n"
         " (select pg_catalog.string_agg(o.gid, ', ' order by o.n) from o where o.gid is not null) as Przygotowane,\r\n" +
         Cofniecia;
}

// The rule holds for these ways a row's stamp (getdate(), or the time
// hlv_czas_zapisu() gave) can be earlier than the moment a read first sees
// its transaction open, a millisecond below all of it for the rounding of
// the stamps:
// - A stamp taken before the transaction's first write, by its statement
//   before the id comes with its first written row. A session this user
//   sees: its transaction's start, or while its statement runs without an
//   id, the statement's start (Polecenia), which the read keeps (Stan.Czas):
//   a transaction given its id after the read stamps nothing before it,
//   also one that the next read no longer sees (prepared since, or its
//   session's track_activities turned off).
// - The same in a session hidden from this user (another user's, without
//   pg_read_all_stats, or one with track_activities off): only a stamp
//   taken by the written row's own columns with nothing slow after it,
//   shorter before the id than a read's run-up to its look at the sessions.
//   A stamp taken before slow work that comes ahead of the first written
//   row (a later column or a BEFORE ROW trigger doing slow work, a
//   materialized subquery or CTE, a sort or aggregate under the first row,
//   insert ... on conflict waiting for another's key) is seen by no rule:
//   writers of such statements need an exchange user who may see every
//   session (pg_read_all_stats) and sessions with track_activities on.
// - A transaction's later stamps: the time taken at its first call with the
//   id, after it was given.
// - A transaction open at the caller's previous read, hidden or prepared:
//   the bound it needed then (its entry in Stan), or where no read of the
//   caller saw it begin, the previous bound; the caller's first read after
//   it ended starts there (Stan.Od), a prepared one's bounds stay there too.
//   Where what the previous read left is not known (Stan.Nieznany), the
//   beginning.
// - A block or procedure that commits in a loop: every transaction in it
//   takes its id and times anew, as any other.
// - Stamps written by another program (a literal time, the other engines'
//   margin): not covered.
TDateTime THLVBazaDanych::PobierzGraniceZmian(TDateTime Poprzednia, THLVStanGranicy* Stan, TDateTime* Od) {
  // A query of its own: the product buffer asks this from its loading thread.
  const bool Zachowany = Stan != nullptr;
  THLVStanGranicy Wlasny;
  THLVStanGranicy& S = Zachowany ? *Stan : Wlasny;
  TKMQuery Q(nullptr);
  PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  TStringList L;
  L.Add(TekstSQLGranicyZmian(RodzajBazyDanych, ZmianyCzasuWBazie));
  Q.SetSQL(&L);
  Q.Open();
  Q.First();
  const TDateTime Ms = 1.0 / MSecsPerDay;
  if (RodzajBazyDanych != rbdPostgreSQL) {
    // A millisecond earlier, so a strict comparison keeps the rows stamped
    // at the bound itself. The margin needs no state: the read starts at
    // the previous bound.
    const TDateTime Granica = Q.FieldByName("Granica")->GetAsDateTime() - Ms;
    Q.Close();
    S.Od = Poprzednia;
    if (Od != nullptr) *Od = S.Od;
    return Granica;
  }
  const TDateTime Teraz = Q.FieldByName("Teraz")->GetAsDateTime();
  TDateTime Czas = Teraz;
  if (!Q.FieldByName("Polecenia")->GetIsNull()) Czas = std::min(Czas, Q.FieldByName("Polecenia")->GetAsDateTime());
  TDateTime Granica = Czas;
  if (!Q.FieldByName("Otwarte")->GetIsNull()) Granica = std::min(Granica, Q.FieldByName("Otwarte")->GetAsDateTime());
  Granica = Granica - Ms;
  int64_t Xmax = 0;
  const bool ZPoprzednim = TryStrToInt64(S.Xmax, Xmax);
  const std::vector<std::pair<TDateTime, TDateTime>> Cofniecia =
      PrzedzialyCofniec(Q.FieldByName("Cofniecia")->GetAsString());
  // A local time an earlier read took, below every stamp written since: in
  // a span a change of the reading moved back, where that span starts.
  auto Wczesniejsza = [&](TDateTime T) {
    TDateTime W = T;
    for (const auto& [Dolny, Gorny] : Cofniecia)
      if (T > Dolny && T <= Gorny) W = std::min(W, Dolny - Ms);
    return W;
  };
  // Without what the previous read left, a transaction may have begun at
  // any time before this read.
  const TDateTime Poczatek = S.Nieznany ? TDateTime(0) : Wczesniejsza(Poprzednia);
  auto Dolna = [&](int64_t Id) {
    for (const auto& [I, D] : S.Nieznane)
      if (I == Id) return Wczesniejsza(D);
    return ZPoprzednim && Id >= Xmax ? Wczesniejsza(S.Czas - Ms) : Poczatek;
  };
  std::vector<std::pair<int64_t, TDateTime>> Nieznane;
  for (const bool Przygotowana : {false, true}) {
    for (const std::string& Id : Slowa(Q.FieldByName(Przygotowana ? "PrzygotowaneId" : "Ukryte")->GetAsString())) {
      const int64_t N = StrToInt64(Id);
      const TDateTime D = Dolna(N);
      Nieznane.emplace_back(N, D);
      // Its rows are seen by no read while it is open. A prepared one holds
      // each read back while it stays: a transaction bounds its re-sends.
      if (!Zachowany || Przygotowana) Granica = std::min(Granica, D);
    }
  }
  // Ended since the previous read: the caller's next read is the first to
  // see its rows, and starts where it needed. Which ended is not known
  // without the previous state.
  S.Od = Poczatek;
  for (const auto& [Id, D] : S.Nieznane)
    if (std::none_of(Nieznane.begin(), Nieznane.end(), [&](const auto& N) { return N.first == Id; }))
      S.Od = std::min(S.Od, D);
  std::sort(Nieznane.begin(), Nieznane.end());
  S.SesjeUkryte = !Q.FieldByName("Ukryte")->GetIsNull();
  S.Przygotowane = Q.FieldByName("Przygotowane")->GetIsNull() ? std::string() : Q.FieldByName("Przygotowane")->GetAsString();
  S.Xmax = Q.FieldByName("Xmax")->GetAsString();
  S.Czas = Czas;
  S.Nieznane = std::move(Nieznane);
  S.Nieznany = false;
  Q.Close();
  if (Od != nullptr) *Od = S.Od;
  return Granica;
}

void THLVBazaDanych::LogujKomunikat(const std::string& Tekst) {
  if (BlokadaLogu > 0 || Trim(Log->GetPath()).empty()) return;
  try {
    Log->Open();
    Log->Log(Tekst);
  } catch (...) {
    // The log must never stop the work it records.
  }
  try {
    if (Log->GetActive()) Log->Close();
  } catch (...) {
    // The log must never stop the work it records.
  }
}

void THLVBazaDanych::ZglosKomunikat(const std::string& Tekst) {
  LogujKomunikat(Tekst);
  if (OdbiorcaKomunikatow) RunInMainThread([&] { OdbiorcaKomunikatow(Tekst); });
}

void THLVBazaDanych::DostosujSQL(THLVRodzajBazyDanych Rodzaj, std::string& Text) {
  // A text without the words costs a plain search for each.
  auto Zawiera = [&](const char* Slowo) {
    for (size_t I = 0; I < Text.size(); ++I)
      if (SlowoOd(Text, I, Slowo)) return true;
    return false;
  };
  if (Rodzaj == rbdPostgreSQL) {
    if (Zawiera("like")) PostgresILike(Text);
    if (Zawiera("top")) PostgresTop(Text);
  } else if (Rodzaj == rbdSybaseSQLAny5) {
    if (Zawiera("top")) SybaseBezTop(Text);
  }
}

// A few statements are read at once (a list beside its details); more would
// only keep texts no row will pass again.
constexpr size_t MaksPrzepisanychSQL = 16;

void THLVBazaDanych::DostosujSQLWiersza(std::string& Text) {
  {
    TCriticalSectionLock L(*Sekcja);
    for (auto P = PrzepisaneSQL.begin(); P != PrzepisaneSQL.end(); ++P) {
      if (P->Rodzaj != RodzajBazyDanych || P->Zrodlo != Text) continue;
      Text = P->Wynik;
      std::rotate(PrzepisaneSQL.begin(), P, P + 1);
      return;
    }
  }
  TPrzepisanySQL Nowy{RodzajBazyDanych, Text, {}};
  DostosujSQL(Nowy.Rodzaj, Text);
  Nowy.Wynik = Text;
  TCriticalSectionLock L(*Sekcja);
  if (PrzepisaneSQL.size() >= MaksPrzepisanychSQL) PrzepisaneSQL.pop_back();
  PrzepisaneSQL.insert(PrzepisaneSQL.begin(), std::move(Nowy));
}

void THLVBazaDanych::BazaQuery(TMCustomDBLink*, std::string& Text, TMParams* Params, TMQueryContext Kontekst,
                               const Exception* E) {
  // A statement's text is rewritten when it runs; the moves and fetches of
  // its rows pass the same text at every row and reuse that rewrite.
  const bool Wiersze = (Kontekst >= mqcBeforeSetPosition && Kontekst <= mqcErrorSetPosition) ||
                       Kontekst >= mqcBeforeFetchRows;
  if (Wiersze)
    DostosujSQLWiersza(Text);
  else
    DostosujSQL(RodzajBazyDanych, Text);
  if (Kontekst == mqcAfterExecSQL || Kontekst == mqcErrorExecSQL) {
    std::string Tabela = TabelaWstawiania(Text);
    if (!Tabela.empty()) TabelaOstatniegoWstawienia = Kontekst == mqcAfterExecSQL ? Tabela : std::string();
  }
  if (Kontekst == mqcBeforeExecSQL && TylkoDoOdczytu && NeutralizacjaTylkoDoOdczytu <= 0)
    throw EHLVDBError(1014, PowodTylkoDoOdczytu);
  if ((Kontekst == mqcBeforeExecSQL || Kontekst == mqcBeforePrepare) && Baza && Baza->GetInTransaction())
    TransakcjaPisala = true;
  int Rodzaj = Kontekst / 3, Etap = Kontekst % 3;
  if (Etap == 2 && BlokadaLogu <= 0 && !Trim(Log->GetPath()).empty()) {
    std::string M = NaglowkiLogu[Rodzaj] + Text;
    if (Params) {
      for (int I = 0; I < Params->Count(); ++I) {
        TMParam* P = (*Params)[I];
        if (P->ParamOption == mpoMacro) {
          M += "\r\nMakro";
        } else {
          M += "\r\nParametr [";
          M += P->ParamOption == mpoInput ? "in " : P->ParamOption == mpoInputOutput ? "i/o " : "out ";
          switch (P->DataType) {
            case mftInteger: M += "int"; break;
            case mftFloat: M += "flo"; break;
            case mftExtended: M += "ext"; break;
            case mftDateTime: M += "d/t"; break;
            default: M += "str"; break;
          }
          M += "]";
        }
        M += " '" + P->Name() + "': " + P->GetAsString();
      }
    }
    if (E) M += CRLF + OpisBleduLogu(*E);
    LogujKomunikat(M);
  }
  TCriticalSectionLock L(*Sekcja);
  THLVAktywnoscBazy& A = Aktywnosci[Rodzaj];
  if (Etap == 0) {
    ++A.WToku;
    A.OstatnieSQL = Text;
    A.Blad = false;
  } else {
    --A.WToku;
    if (Etap == 2) A.Blad = true;
  }
}

// ============================================================== transactions

void THLVBazaDanych::StartTransakcji() {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  if (Baza->GetInTransaction()) throw EHLVDBError(1005);
  // A save on a server that took no write at the log-in is refused before
  // the server's own error (a standby cannot even read in a serializable
  // transaction). Once the server takes writes the connection still has no
  // session to write under (and its session may keep the read-only default
  // it started with): the save needs a new one.
  if (SerwerZapasowy) {
    const std::string Powod = SprawdzZapisNaSerwerze();
    throw EHLVDBError(1014, !Powod.empty() ? Powod
                                           : "Serwer przyjmuje już zapisy, ale połączenie nawiązano, gdy ich nie "
                                             "przyjmował: zapis wymaga ponownego połączenia z bazą");
  }
  if (RodzajBazyDanych <= rbdSybaseASE) {
    TNeutralizacja N(this);
    Baza->ExecSQL(IzolacjaPrzed[RodzajBazyDanych]);
  }
  Baza->StartTransaction();
  TCriticalSectionLock L(*Sekcja);
  ++LiczbaTransakcji;
  TransakcjaWycofana = false;
}

void THLVBazaDanych::KoniecTransakcji() {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  if (!Baza->GetInTransaction()) throw EHLVDBError(1007);
  Baza->Commit();
  {
    TCriticalSectionLock L(*Sekcja);
    --LiczbaTransakcji;
  }
  if (RodzajBazyDanych <= rbdSybaseASE) {
    TNeutralizacja N(this);
    Baza->ExecSQL(IzolacjaPo[RodzajBazyDanych]);
  }
}

void THLVBazaDanych::WycofTransakcji() {
  if (!Baza || !Baza->Connected()) return;
  try {
    if (Baza->GetInTransaction()) {
      // The link is out of its transaction even when the server refused.
      try {
        Baza->Rollback();
      } catch (...) {
        LogujBladWycofania(this, std::current_exception());
      }
      TCriticalSectionLock L(*Sekcja);
      LiczbaTransakcji = 0;
      TransakcjaWycofana = true;
    }
    if (RodzajBazyDanych <= rbdSybaseASE) {
      TNeutralizacja N(this);
      Baza->ExecSQL(IzolacjaPo[RodzajBazyDanych]);
    }
  } catch (...) {
    LogujBladWycofania(this, std::current_exception());
  }
}

bool THLVBazaDanych::GetCzyWTransakcji() { return Baza->GetInTransaction(); }

// ================================================================ change log

int THLVBazaDanych::RejestrujZmiane(int Akcja, const std::string& Tekst, THLVTabela Tabela, int Id, int SklepId,
                                    const std::string& Komentarz) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  std::string T = Lit(TekstZmiany(Tekst), 40);
  bool Rozszerzona = CzyUpgradeWykryty(90);
  int Nowy = -1;
  // A transaction lost to another writes the monitoring row again.
  const uint32_t Kontrola = OstatniaKontrolaCzasu;
  WTransakcji(
      this,
      [&] {
        TNeutralizacja N(this);
        uint32_t Teraz = GetTickCount();
        if (OstatniaKontrolaCzasu == 0 || Teraz < OstatniaKontrolaCzasu ||
            static_cast<uint64_t>(Teraz) >= static_cast<uint64_t>(OstatniaKontrolaCzasu) + 60000) {
          OstatniaKontrolaCzasu = Teraz;
          TDateTime Serwer = Now(), Ostatnia = TDateTime(0.0);
          {
            auto Sprzatanie = ScopeFail([&] { ZamknijZapytanie(); });
            OtworzZapytanie(std::string("select getdate() as Teraz, ParWartosc as OstatniWpis\r\n") + "from Konfig\r\n" +
                            "where ParGrupa = 'Monitoring'\r\n" + "and   ParNazwa = 'OstatniWpis'");
          }
          try {
            Zapytanie->First();
            if (!Zapytanie->Eof()) {
              TDateTime S = Zapytanie->FieldByName("Teraz")->GetAsDateTime();
              TdtTools O(TDateTime(0.0));
              O.FromString(Trim(Zapytanie->FieldByName("OstatniWpis")->GetAsString()), fmtDateTimeCompressed);
              Serwer = S;
              Ostatnia = O.Value();
            }
          } catch (const std::exception& E) {
            // An unreadable stored time counts as none; a failed read goes
            // to the transaction's owner, as the data source dropped it alone.
            if (CzyBladBazy(E)) throw;
            Serwer = Now();
            Ostatnia = TDateTime(0.0);
          }
          ZamknijZapytanie();
          if (Serwer < Ostatnia)
            ExecSQL(std::string("insert into Zmiana (SesjaId, Czas, Akcja, Tabela, Tekst)\r\n") + "select " +
                    Num(SesjaId) + ", getdate(), " + "0" + ", " + "0" + ", " +
                    Lit(TdtTools(Ostatnia).ToString(fmtDateTimeCompressed)));
          ExecSQL(std::string("delete from Konfig\r\n") + "where ParGrupa = 'Monitoring'\r\n" +
                  "and   ParNazwa = 'OstatniWpis'");
          ExecSQL(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\n") +
                  "values ('Monitoring', 'OstatniWpis', " +
                  Lit(TdtTools(PobierzCzasSerwera()).ToString(fmtDateTimeCompressed)) + ")");
        }
        if (Rozszerzona) {
          std::string Sklep = (Tabela != 0 && Id >= 0 && SklepId >= 0) ? Num(SklepId) : "null";
          std::string Wiersz = (Tabela != 0 && Id >= 0) ? Num(Id) : "null";
          ExecSQL(std::string("insert into Zmiana (SesjaId, Czas, Akcja, Tabela, Tekst, SklepId, TabId)\r\n") + "select " +
                  Num(SesjaId) + ", getdate(), " + Num(Akcja) + ", " + Num(Tabela) + ", " + T + ", " + Sklep + ", " +
                  Wiersz);
          Nowy = PobierzAutoId();
        } else {
          ExecSQL(std::string("insert into Zmiana (SesjaId, Czas, Akcja, Tabela, Tekst)\r\n") + "select " + Num(SesjaId) +
                  ", getdate(), " + Num(Akcja) + ", " + Num(Tabela) + ", " + T);
          Nowy = PobierzAutoId();
          if (Tabela != 0 && Id >= 0)
            ExecSQL("insert into ZmianaTabeli (ZmId, Id) values (" + Num(Nowy) + ", " + Num(Id) + ")");
        }
        if (!Komentarz.empty())
          ExecSQL("insert into Komentarz (ZmId, Opis) values (\r\n" + Num(Nowy) + ", " + Lit(Komentarz, 255) + ")");
      },
      [this, Kontrola] { OstatniaKontrolaCzasu = Kontrola; });
  return Nowy;
}

void THLVBazaDanych::RejestrujZmianeSzybko(int Akcja, const std::string& Tekst, THLVTabela Tabela, int Id,
                                           int SklepId) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  std::string T = Lit(TekstZmiany(Tekst), 40);
  if (!CzyUpgradeWykryty(90)) {
    RejestrujZmiane(Akcja, Tekst, Tabela, Id, SklepId, std::string());
    return;
  }
  WTransakcji(this, [&] {
    TNeutralizacja N(this);
    std::string Sklep = (Tabela != 0 && Id >= 0 && SklepId >= 0) ? Num(SklepId) : "null";
    std::string Wiersz = (Tabela != 0 && Id >= 0) ? Num(Id) : "null";
    ExecSQL(std::string("insert into Zmiana (SesjaId, Czas, Akcja, Tabela, Tekst, SklepId, TabId)\r\n") + "select " +
            Num(SesjaId) + ", getdate(), " + Num(Akcja) + ", " + Num(Tabela) + ", " + T + ", " + Sklep + ", " + Wiersz);
  });
}

int THLVBazaDanych::RejestrujZmianeBezSesji(int Akcja, const std::string& Tekst, THLVTabela Tabela, int Id,
                                            int SklepId) {
  if (UzId < 0) {
    int Kandydat = -1;
    bool KandydatAktywny = false;
    {
      auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
      OtworzZapytanie(std::string("select UzId, Identyfikator, Aktywny,\r\n") +
                      " (select UzId from Uprawnienie where UzId = Uzytkownik.UzId and Rodzaj = " + "0" +
                      ") as Administrator\r\n" + "from Uzytkownik\r\n" + "order by UzId");
      for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
        int Id2 = Zapytanie->FieldByName("UzId")->GetAsInteger();
        bool Aktywny = Zapytanie->FieldByName("Aktywny")->GetAsInteger() != 0;
        if (!KandydatAktywny || Aktywny) {
          Kandydat = Id2;
          KandydatAktywny = Aktywny;
        }
        TMField* A = Zapytanie->FieldByName("Administrator");
        if (Aktywny && !A->GetIsNull() && A->GetAsInteger() == Id2) break;
      }
    }
    if (Kandydat < 0) return -1;
    UzId = Kandydat;
    OdswiezDaneUzytkownika();
    WewnRozpocznijSesje();
  }
  return RejestrujZmiane(Akcja, Tekst, Tabela, Id, SklepId, std::string());
}

// ===================================================== configuration groups

void THLVBazaDanych::WczytajGrupyKonfiguracji(TStrings* Lista) {
  Lista->Clear();
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
  OtworzZapytanie("select distinct ParGrupa from Konfig order by ParGrupa");
  for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
    std::string G = Trim(Zapytanie->FieldByName("ParGrupa")->GetAsString());
    if (!G.empty() && G[0] != '_') Lista->Add(G);
  }
}

void THLVBazaDanych::WczytajKonfiguracje(TMConfig* Konfig, const std::string& Grupa) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  std::string G = Trim(Grupa);
  if (G.empty() || G[0] == '_') throw EHLVDBError(1009);
  TMCfgParams* Ps = Konfig->Params();
  for (int I = 0; I < Ps->Count(); ++I) {
    (*Ps)[I]->SetValue(std::string());
    (*Ps)[I]->Tag = -1;
  }
  auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
  OtworzZapytanie("/* Odczyt parametrow konfiguracji */\r\n"
                  "select ParNazwa, ParWartosc from Konfig where ParGrupa = " +
                  Lit(G));
  for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
    std::string Nazwa = Trim(Zapytanie->FieldByName("ParNazwa")->GetAsString());
    if (Nazwa.empty()) continue;
    TMCfgParam* P = Konfig->FindParam(Nazwa);
    if (!P) {
      P = Ps->Add();
      try {
        P->SetName(Nazwa);
      } catch (const std::exception&) {
        delete P;
        continue;
      }
    }
    P->SetValue(Trim(Zapytanie->FieldByName("ParWartosc")->GetAsString()));
    P->Tag = 0;
  }
}

bool THLVBazaDanych::ZapiszRoznice(TMConfig* Konfig, const std::string& Odczyt, const std::string& PoleNazwy,
                                   const std::string& PoleWartosci,
                                   const std::function<std::string(const std::string&)>& Usun,
                                   const std::function<std::string(const std::string&, const std::string&)>& Zmien,
                                   const std::function<std::string(const std::string&, const std::string&)>& Wstaw,
                                   std::vector<std::pair<bool, std::string>>* Zapisane) {
  bool Zapisano = false;
  WTransakcji(this, [&] {
    Zapisano = false;
    TMCfgParams* Ps = Konfig->Params();
    TQelSetOfIntegers Zmienione(100), Niezmienione(100), Zastapione(100);
    std::vector<std::string> DoUsuniecia;
    // Stored names of the rows each parameter matched.
    std::vector<std::vector<std::string>> Trafienia(static_cast<size_t>(Ps->Count()));
    if (Zapisane) Zapisane->assign(static_cast<size_t>(Ps->Count()), {false, std::string()});
    {
      auto Zamkniecie = ScopeExit([&] { ZamknijZapytanie(); });
      OtworzZapytanie(Odczyt);
      for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
        std::string Nazwa = Zapytanie->FieldByName(PoleNazwy)->GetAsString();
        TMCfgParam* P = Trim(Nazwa).empty() ? nullptr : Konfig->FindParam(Trim(Nazwa));
        if (!P) {
          DoUsuniecia.push_back(Nazwa);
          continue;
        }
        int I = P->Index();
        Trafienia[static_cast<size_t>(I)].push_back(Nazwa);
        std::string Wartosc = Trim(Zapytanie->FieldByName(PoleWartosci)->GetAsString());
        if (Zapisane) (*Zapisane)[static_cast<size_t>(I)] = {true, Wartosc};
        if (Trim(P->Value()) == Wartosc)
          Niezmienione.Add(I);
        else
          Zmienione.Add(I);
      }
    }
    // A parameter stored in more than one row, or a changed one stored under
    // another spelling of its name, is rewritten as one fresh row: an update
    // would leave a stale twin or, on an engine that compares names exactly,
    // change nothing at all.
    for (int I = 0; I < Ps->Count(); ++I) {
      const auto& T = Trafienia[static_cast<size_t>(I)];
      std::string Wlasna2 = Trim((*Ps)[I]->Name());
      bool Zastap = T.size() > 1 || (T.size() == 1 && Zmienione.Contains(I) && T[0] != Wlasna2);
      if (!Zastap) continue;
      for (const auto& N : T)
        if (std::find(DoUsuniecia.begin(), DoUsuniecia.end(), N) == DoUsuniecia.end()) DoUsuniecia.push_back(N);
      Zastapione.Add(I);
    }
    for (const auto& N : DoUsuniecia) {
      ExecSQL(Usun(N));
      Zapisano = true;
    }
    for (int I = 0; I < Ps->Count(); ++I) {
      TMCfgParam* P = (*Ps)[I];
      std::string Nazwa = Trim(P->Name());
      if (Nazwa.empty()) continue;
      if (Niezmienione.Contains(I) && !Zastapione.Contains(I)) continue;
      Zapisano = true;
      if (Zastapione.Contains(I)) {
        ExecSQL(Wstaw(Nazwa, Trim(P->Value())));
        continue;
      }
      if (Zmienione.Contains(I))
        ExecSQL(Zmien(Nazwa, Trim(P->Value())));
      else
        ExecSQL(Wstaw(Nazwa, Trim(P->Value())));
    }
  });
  return Zapisano;
}

void THLVBazaDanych::ZapiszKonfiguracje(TMConfig* Konfig, const std::string& Grupa) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  std::string G = Trim(Grupa);
  if (G.empty() || G[0] == '_') throw EHLVDBError(1009);
  std::string LG = Lit(G);
  std::vector<std::pair<bool, std::string>> Zapisane;
  bool Zapisano = ZapiszRoznice(
      Konfig,
      "/* Odczyt porownawczy przed zapisem parametrow konfiguracji */\r\n"
      "select ParNazwa, ParWartosc from Konfig where ParGrupa = " +
          LG,
      "ParNazwa", "ParWartosc",
      [&](const std::string& N) {
        return "delete from Konfig\r\nwhere ParGrupa = " + LG + "\r\nand   ParNazwa = " + Lit(N) + "\r\n";
      },
      [&](const std::string& N, const std::string& W) {
        return "update Konfig set ParWartosc = " + Lit(W) + "\r\nwhere ParGrupa = " + LG +
               "\r\nand   ParNazwa = " + Lit(N) + "\r\n";
      },
      [&](const std::string& N, const std::string& W) {
        return "insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\nvalues (" + LG + ", " + Lit(N) + ", " +
               Lit(W) + ")";
      },
      &Zapisane);
  if (Zapisano) {
    WczytajKonfiguracje(Konfig, G);
    return;
  }
  // Nothing written: the compare read already holds what a re-read would
  // give, so an unchanged group costs that one select.
  TMCfgParams* Ps = Konfig->Params();
  for (int I = 0; I < Ps->Count() && static_cast<size_t>(I) < Zapisane.size(); ++I) {
    (*Ps)[I]->SetValue(Zapisane[static_cast<size_t>(I)].first ? Zapisane[static_cast<size_t>(I)].second : std::string());
    (*Ps)[I]->Tag = Zapisane[static_cast<size_t>(I)].first ? 0 : -1;
  }
}

std::string THLVBazaDanych::NrSeryjny() {
  TMConfig Konfig(nullptr);
  WczytajKonfiguracje(&Konfig, "BazaDanych");
  TMCfgParam* P = Konfig.FindParam("NrSeryjny");
  return P ? Trim(P->Value()) : std::string();
}

void THLVBazaDanych::WczytajKonfiguracjeZZasob(TMConfig* Konfig, int Tabela, int Id) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
  OtworzZapytanie("/* Odczyt parametrow z tabeli Zasob */\r\nselect Typ, Sciezka from Zasob where Tabela = " +
                  Num(Tabela) + " and Id = " + Num(Id) + "\r\n");
  for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
    std::string Typ = Trim(Zapytanie->FieldByName("Typ")->GetAsString());
    if (Typ.empty()) continue;
    TMCfgParam* P = Konfig->FindParam(Typ);
    if (!P) {
      P = Konfig->Params()->Add();
      try {
        P->SetName(Typ);
      } catch (const std::exception&) {
        delete P;
        continue;
      }
    }
    P->SetValue(Trim(Zapytanie->FieldByName("Sciezka")->GetAsString()));
  }
}

void THLVBazaDanych::ZapiszKonfiguracjeDoZasob(TMConfig* Konfig, int Tabela, int Id) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  std::string T = Num(Tabela), I = Num(Id);
  ZapiszRoznice(
      Konfig,
      "/* Odczyt porownawczy przed zapisem parametrow do tabeli Zasob */\r\n"
      "select Typ, Sciezka from Zasob where Tabela = " +
          T + " and Id = " + I + "\r\n",
      "Typ", "Sciezka",
      [&](const std::string& N) {
        return "delete from Zasob\r\nwhere Tabela = " + T + "\r\nand   Id = " + I + "\r\nand   Typ = " + Lit(N) + "\r\n";
      },
      [&](const std::string& N, const std::string& W) {
        return "update Zasob set Sciezka = " + Lit(W) + "\r\nwhere Tabela = " + T + "\r\nand   Id = " + I +
               "\r\nand   Typ = " + Lit(N) + "\r\n";
      },
      [&](const std::string& N, const std::string& W) {
        return "insert into Zasob (Tabela, Id, Typ, Sciezka)\r\nvalues (" + T + ", " + I + ", " + Lit(N) + ", " +
               Lit(W) + ")";
      });
}

// ===================================================== user data and rights

void THLVBazaDanych::WczytajUprawnieniaUzytkownika(THLVUprawnienia& U, int SklepId, int AUzId) {
  U.reset();
  if (!GetPolaczenieAktywne()) return;
  auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
  OtworzZapytanie(SklepId < 0 ? "select Rodzaj from Uprawnienie where UzId = " + Num(AUzId)
                              : "select Rodzaj from SklepUprawnienie where SklepId = " + Num(SklepId) +
                                    " and SklepUzId = " + Num(AUzId));
  for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
    int R = Zapytanie->FieldByName("Rodzaj")->GetAsInteger();
    if (R >= 0 && R <= HLVUprawnienieMax) U.set(static_cast<size_t>(R));
  }
}

void THLVBazaDanych::WczytajPrzydzialUzytkownikaDoMagazynow(TQelSetOfIntegers& Magazyny, int SklepId, int AUzId) {
  Magazyny.Clear();
  if (!(WersjaStruktury == "7.2" || WersjaStruktury == "7.3") || !GetPolaczenieAktywne() || SklepId >= 0) return;
  auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
  TQelSetOfIntegers Wszystkie(100);
  OtworzZapytanie("select MagId from Magazyn order by MagId");
  for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next())
    Wszystkie.Add(Zapytanie->FieldByName("MagId")->GetAsInteger());
  OtworzZapytanie(std::string("select Id\r\n") + "from PowiazanieUz\r\n" + "where UzId = " + Num(AUzId) + "\r\n" +
                  "and   RodzajPow = " + "2000" + "\r\n" + "order by UzId, RodzajPow, Id");
  for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
    int Id = Zapytanie->FieldByName("Id")->GetAsInteger();
    if (Wszystkie.Contains(Id)) Magazyny.Add(Id);
  }
}

void THLVBazaDanych::UstawUzytkownika(int AUzId) {
  UzId = AUzId;
  OdswiezDaneUzytkownika();
}

void THLVBazaDanych::OdswiezDaneUzytkownika() {
  if (!GetPolaczenieAktywne()) return;
  Uprawnienia.reset();
  MagazynyUzytkownika.Clear();
  {
    auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
    OtworzZapytanie("select Identyfikator, Nazwisko, NrKasjera from Uzytkownik where Aktywny <> 0 and UzId = " +
                    Num(UzId));
    Zapytanie->First();
    if (!Zapytanie->Eof()) {
      Identyfikator = Trim(Zapytanie->FieldByName("Identyfikator")->GetAsString());
      Nazwisko = Trim(Zapytanie->FieldByName("Nazwisko")->GetAsString());
      NrKasjera = Zapytanie->FieldByName("NrKasjera")->GetAsInteger();
    }
  }
  WczytajUprawnieniaUzytkownika(Uprawnienia, -1, UzId);
  LogiczniePoprawUprawnienia(Uprawnienia, nullptr);
  WczytajPrzydzialUzytkownikaDoMagazynow(MagazynyUzytkownika, -1, UzId);
}

bool THLVBazaDanych::WeryfikacjaHasla(int Proby) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  if (!WeryfikujHasloWOknie(this, Proby)) Abort();
  return true;
}

bool THLVBazaDanych::WeryfikacjaHaslaPrzedOperacjaSerwisowa(int Proby) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  if (!WeryfikujHasloPrzedOperacjaSerwisowa(this, Proby)) Abort();
  return true;
}

void THLVBazaDanych::ZmianaHasla(int Proby) {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  if (Proby < 1) Proby = 1;
  std::string Nowe;
  for (int Licznik = 0;; ++Licznik) {
    if (Licznik >= Proby) throw EHLVDBError(1006);
    std::string Stare;
    Nowe.clear();
    if (!ZmienHasloWOknie(this, Stare, Nowe)) Abort();
    if (KodujHasloUzytkownika(Identyfikator, Stare) == ZakodowaneHasloBiezacegoUzytkownika()) break;
    if (Application)
      Application->MessageBox("Złe hasło użytkownika", "Błąd weryfikacji dotychczasowego hasła",
                              MB_OK | MB_ICONWARNING);
  }
  WlasnaTransakcja(this, [&] {
    ExecSQL("update Uzytkownik set Haslo = " + Lit(KodujHasloUzytkownika(Identyfikator, Nowe)) +
            "\r\nwhere UzId = " + Num(UzId));
    RejestrujZmiane(4, std::string(), 0, -1, -1, std::string());
  });
}

// ================================================================= sessions

int THLVBazaDanych::NumerKompilacji(const std::string& AWersja) {
  return StrToIntDef(Trim(TxTools(AWersja).SelectWord(2, ".")), 0);
}

void THLVBazaDanych::WierszSesji(int ASesjaId, int Akcja) {
  ExecSQL(std::string("insert into Zmiana (SesjaId, Czas, Akcja, Tabela, Tekst)\r\n") + "select " + Num(ASesjaId) +
          ", getdate(), " + Num(Akcja) + ", " + "0" + ", ''");
}

void THLVBazaDanych::WstawSesje() {
  ExecSQL(std::string("insert into Sesja (UzId, Stanowisko, TypAplikacji, Wersja)\r\n") + "values (" + Num(UzId) +
          ", " + Lit(NazwaStanowiska) + ", " + Num(TypAplikacji) + ", " + Lit(Wersja) + ")");
}

void THLVBazaDanych::WewnRozpocznijSesje() {
  int T = TypAplikacji;
  if ((T == 3 || T == 26 || T == 5 || T == 13 || T == 7 || T == 14 || T == 6) && !TylkoDoOdczytu) {
    int Zapisana = 0;
    {
      auto Zamkniecie = ScopeExit([&] { ZamknijZapytanie(); });
      OtworzZapytanie(std::string("select ParWartosc from Konfig\r\n") + "where ParGrupa = 'Upgrade'\r\n" +
                      "and   ParNazwa = 'WersjaProgramu'");
      Zapytanie->First();
      if (!Zapytanie->Eof()) Zapisana = StrToIntDef(Trim(Zapytanie->Fields()->GetFields(0)->GetAsString()), 0);
    }
    int Biezaca = NumerKompilacji(Wersja);
    if (Zapisana < Biezaca) {
      auto Rozlaczenie = ScopeFail([&] { Odlacz(); });
      THLVTransakcja Tr(this, THLVTransakcja::tLacze);
      WykonajUpgradeDanych(this, Zapisana, Biezaca);
      ExecSQL("delete from Konfig where ParGrupa = 'Upgrade'");
      std::string Wstaw = "insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\n";
      ExecSQL(Wstaw + "values ('Upgrade', 'WersjaProgramu', " + Lit(Num(Biezaca)) + ")");
      ExecSQL(Wstaw + "values ('Upgrade', 'PoprzWersjaProgramu', " + Lit(Num(Zapisana)) + ")");
      ExecSQL(Wstaw + "values ('Upgrade', 'Wykonano', " + Lit(TdtTools(Now()).ToString(fmtDateTimeCompressed)) +
              ")");
      Tr.Zatwierdz();
      OdswiezDaneUzytkownika();
    }
  }
  // A standby takes no session rows; the default user is this
  // workstation's setting.
  if (!SerwerZapasowy) {
    TNeutralizacja N(this);
    auto Rozlaczenie = ScopeFail([&] {
      SesjaId = -1;
      Odlacz();
    });
    THLVTransakcja Tr(this, THLVTransakcja::tLacze);
    WstawSesje();
    SesjaId = PobierzAutoId();
    WierszSesji(SesjaId, 1);
    Tr.Zatwierdz();
  }
  if (T == 3 || T == 26 || T == 5 || T == 13) ZapiszDomyslnegoUzytkownikaPolaczenia(NazwaPolaczenia, Identyfikator);
}

void THLVBazaDanych::KolejnaSesja() {
  if (!Baza->Connected()) return;
  // The session rows have a transaction of their own; inside the caller's
  // they would commit its work, or roll it back on a failure. A standby
  // takes none.
  if (!SerwerZapasowy && Baza->GetInTransaction()) throw EHLVDBError(1005);
  OdswiezNazweStanowiska();
  if (!SerwerZapasowy) {
    TNeutralizacja N(this);
    THLVTransakcja Tr(this, THLVTransakcja::tLacze);
    ExecSQL("delete from SesjaAktywna where SesjaId = " + Num(SesjaId));
    WierszSesji(SesjaId, 2);
    WstawSesje();
    SesjaId = PobierzAutoId();
    WierszSesji(SesjaId, 1);
    Tr.Zatwierdz();
  }
  int T = TypAplikacji;
  if (T == 3 || T == 26 || T == 5 || T == 13) ZapiszDomyslnegoUzytkownikaPolaczenia(NazwaPolaczenia, Identyfikator);
}

void THLVBazaDanych::ZamknijSesje(int ASesjaId) {
  TNeutralizacja N(this);
  try {
    THLVTransakcja Tr(this, THLVTransakcja::tLacze);
    ExecSQL("delete from SesjaAktywna where SesjaId = " + Num(ASesjaId));
    WierszSesji(ASesjaId, 2);
    Tr.Zatwierdz();
  } catch (...) {
    // A session row that cannot be closed must not stop the disconnect.
  }
}

// ==================================================== connection definitions

void THLVBazaDanych::WczytajPolaczenia(TStrings* Lista) {
  Lista->Clear();
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!R.OpenKeyReadOnly(HLVKluczRejestru + "\\Bazy")) return;
  TStringList Nazwy;
  R.GetKeyNames(&Nazwy);
  for (int I = 0; I < Nazwy.Count(); ++I) Lista->Add(Nazwy[I]);
  R.CloseKey();
}

std::string THLVBazaDanych::WczytajDomyslnePolaczenie() {
  std::string Nazwa;
  {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\OstatniePolaczenie") && R.TryReadString("Baza", Nazwa)) Nazwa = Trim(Nazwa);
  }
  if (Nazwa.empty()) {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\Bazy") && R.TryReadString("Baza", Nazwa)) Nazwa = Trim(Nazwa);
  }
  return Nazwa;
}

void THLVBazaDanych::ZapiszDomyslnePolaczenie(const std::string& ANazwa) {
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(HLVKluczRejestru + "\\OstatniePolaczenie", true)) return;
  if (R.ValueExists("Baza")) R.DeleteValue("Baza");
  R.WriteString("Baza", Trim(ANazwa));
}

void THLVBazaDanych::WczytajParametryPolaczenia(TMConfig* Grupa, const std::string& ANazwa) {
  TMCfgParams* Ps = Grupa->Params();
  for (int I = 0; I < Ps->Count(); ++I) {
    (*Ps)[I]->SetValue(std::string());
    (*Ps)[I]->Tag = -1;
  }
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!R.OpenKeyReadOnly(HLVKluczRejestru + "\\Bazy\\" + Trim(ANazwa))) return;
  TStringList Wartosci;
  R.GetValueNames(&Wartosci);
  for (int I = 0; I < Wartosci.Count(); ++I) {
    std::string Nazwa = Trim(Wartosci[I]);
    std::string Tekst;
    if (Nazwa.empty() || !R.TryReadString(Wartosci[I], Tekst)) continue;
    TMCfgParam* P = Grupa->FindParam(Nazwa);
    if (!P) {
      P = Ps->Add();
      try {
        P->SetName(Nazwa);
      } catch (const std::exception&) {
        delete P;
        continue;
      }
    }
    P->Tag = 0;
    P->SetValue(Trim(Tekst));
  }
}

void THLVBazaDanych::ZapiszParametryPolaczenia(TMConfig* Grupa, const std::string& ANazwa) {
  UsunPolaczenie(ANazwa);
  TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!R.OpenKey(HLVKluczRejestru + "\\Bazy\\" + Trim(ANazwa), true)) return;
  TMCfgParams* Ps = Grupa->Params();
  for (int I = 0; I < Ps->Count(); ++I) {
    std::string Nazwa = Trim((*Ps)[I]->Name());
    if (AnsiSameText(Nazwa, "Uzytkownik")) continue;
    R.WriteString(Nazwa, Trim((*Ps)[I]->Value()));
  }
}

void THLVBazaDanych::UsunPolaczenie(const std::string& ANazwa) {
  TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string Klucz = HLVKluczRejestru + "\\Bazy\\" + Trim(ANazwa);
  if (R.OpenKey(Klucz, false)) {
    R.CloseKey();
    R.DeleteKey(Klucz);
  }
}

bool THLVBazaDanych::CzyPolaczenieRuntime(const std::string& ANazwa) {
  THLVRodzajBazyDanych Rodzaj;
  std::string Dsn;
  {
    TMConfig Grupa(nullptr);
    WczytajParametryPolaczenia(&Grupa, ANazwa);
    Rodzaj = DekodujRodzajBazyDanych(&Grupa);
    Dsn = Trim(Grupa.ParamByName("OdbcDsn")->Value());
  }
  if ((Rodzaj != rbdSybaseSQLAny5 && Rodzaj != rbdSybaseASAny) || Dsn.empty()) return false;
  for (HKEY Korzen : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    TRegistry R(KEY_READ);
    R.SetRootKey(Korzen);
    if (!R.OpenKeyReadOnly("Software\\ODBC\\ODBC.INI\\" + Dsn)) continue;
    std::string Start;
    if (!R.TryReadString("Start", Start)) return false;
    Start = Trim(Start);
    TxTools T(Start);
    return T.ContainsStr("rtdsk", true) || T.ContainsStr("rteng", true);
  }
  return false;
}

std::string THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia(const std::string& ANazwa) {
  std::string Wynik;
  {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\OstatniUzytkownik")) R.TryReadString(Trim(ANazwa), Wynik);
  }
  if (Wynik.empty()) {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\Bazy\\" + Trim(ANazwa))) R.TryReadString("Uzytkownik", Wynik);
  }
  return Trim(Wynik);
}

void THLVBazaDanych::ZapiszDomyslnegoUzytkownikaPolaczenia(const std::string& ANazwa, const std::string& AUzytkownik) {
  std::string Nazwa = Trim(ANazwa);
  if (Nazwa.empty()) return;
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(HLVKluczRejestru + "\\OstatniUzytkownik", true)) return;
  if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
  R.WriteString(Nazwa, Trim(AUzytkownik));
}

namespace {

std::string BezKoncowegoSeparatora(std::string S) {
  S = Trim(S);
  while (!S.empty() && (S.back() == '\\' || S.back() == PathDelim)) S = Trim(S.substr(0, S.size() - 1));
  return S;
}

// Writes one string of an existing definition key, after the write test.
void ZapiszWDefinicji(const std::string& ANazwa, const std::string& Wartosc, const std::string& Tekst) {
  std::string Nazwa = Trim(ANazwa);
  if (Nazwa.empty()) return;
  THLVBazaDanych::TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!R.OpenKey(HLVKluczRejestru + "\\Bazy\\" + Nazwa, false)) return;
  if (R.ValueExists(Wartosc)) R.DeleteValue(Wartosc);
  R.WriteString(Wartosc, Tekst);
}

}  // namespace

std::string THLVBazaDanych::OdczytajKatalogUrzadzen(const std::string& ANazwa) {
  std::string Katalog = "c:\\HlvWin\\Kasy";
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string S;
  if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\Bazy\\" + Trim(ANazwa)) && R.TryReadString("KartotekaKas", S)) Katalog = Trim(S);
  return Katalog;
}

void THLVBazaDanych::ZapiszKatalogUrzadzen(const std::string& ANazwa, const std::string& AKatalog) {
  ZapiszWDefinicji(ANazwa, "KartotekaKas", Trim(AKatalog));
}

std::string THLVBazaDanych::OdczytajKatalogZdjec(const std::string& ANazwa) {
  if (Trim(ANazwa).empty()) return std::string();
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string S;
  if (!R.OpenKeyReadOnly(HLVKluczRejestru + "\\Bazy\\" + Trim(ANazwa)) || !R.TryReadString("Zdjecia", S)) return std::string();
  return BezKoncowegoSeparatora(S);
}

void THLVBazaDanych::ZapiszKatalogZdjec(const std::string& ANazwa, const std::string& AKatalog) {
  ZapiszWDefinicji(ANazwa, "Zdjecia", BezKoncowegoSeparatora(AKatalog));
}

// ======================================= installation paths and workstation

std::string THLVBazaDanych::WczytajSciezkeDoBinariow() {
  std::string S;
  try {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\Instalacja") && R.TryReadString("Binaria", S)) S = Trim(S);
  } catch (...) {
    S.clear();
  }
  if (!S.empty() && S.back() != PathDelim && S.back() != '\\') S += PathDelim;
  return S;
}

std::string THLVBazaDanych::OkreslSciezkeDoSterownikow() {
  std::string S;
  try {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\Instalacja") && R.TryReadString("Sterowniki", S)) S = Trim(S);
  } catch (...) {
    S.clear();
  }
  if (S.empty()) S = ExtractFilePath(Trim(GetModuleFileName()));
  if (S.empty()) S = WczytajSciezkeDoBinariow();
  if (!S.empty() && S.back() != PathDelim && S.back() != '\\') S += PathDelim;
  return S;
}

std::string THLVBazaDanych::OdczytajNazweStanowiska() {
  std::string Nazwa = "0";
  try {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    std::string S;
    bool Jest = R.OpenKeyReadOnly(HLVKluczRejestru + "\\Instalacja") && R.TryReadString("Stanowisko", S);
    if (Jest) {
      Nazwa = Trim(S);
    } else {
      R.CloseKey();
      if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\Kasy") && R.TryReadString("NumerStanowiska", S)) Nazwa = Trim(S);
    }
  } catch (...) {
    // An unreadable setting keeps its default.
  }
  FiltrujNazweStanowiska(Nazwa);
  return Nazwa;
}

void THLVBazaDanych::FiltrujNazweStanowiska(std::string& Nazwa) {
  Nazwa = TxTools(Nazwa).DelAnyOtherChar(ZnakiStanowiska);
}

int THLVBazaDanych::PorownajNazwyStanowisk(const std::string& A, const std::string& B) {
  std::string X = A, Y = B;
  FiltrujNazweStanowiska(X);
  FiltrujNazweStanowiska(Y);
  return AnsiCompareText(Trim(X), Trim(Y));
}

void THLVBazaDanych::OdswiezNazweStanowiska() { NazwaStanowiska = OdczytajNazweStanowiska(); }

void THLVBazaDanych::ZmienNazweStanowiska(const std::string& ANazwa) {
  std::string Nazwa = ANazwa;
  FiltrujNazweStanowiska(Nazwa);
  auto Sprzatanie = ScopeExit([&] { OdswiezNazweStanowiska(); });
  TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (R.OpenKey(HLVKluczRejestru + "\\Instalacja", true)) {
    if (R.ValueExists("Stanowisko")) R.DeleteValue("Stanowisko");
    R.WriteString("Stanowisko", Nazwa);
    R.CloseKey();
  }
}

bool THLVBazaDanych::CzyNazwaStanowiskaJest(const std::string& ANazwa) {
  return PorownajNazwyStanowisk(NazwaStanowiska, ANazwa) == 0;
}

bool THLVBazaDanych::KonfigurujNazweStanowiska() {
  return PokazKonfiguracjeStanowiska(this);
}

// ============================================================ user passwords

std::string THLVBazaDanych::KodujHasloUzytkownika(const std::string& AIdentyfikator, const std::string& AHaslo) const {
  return KodujHasloUzytkownikaTekstem(AIdentyfikator, AHaslo, HLVKluczHasel);
}

std::string THLVBazaDanych::DekodujHasloUzytkownika(const std::string& AIdentyfikator,
                                                    const std::string& AZakodowane) const {
  bool Ok = true;
  std::string Haslo = DekodujHasloUzytkownikaTekstem(AIdentyfikator, AZakodowane, HLVKluczHasel, Ok);
  // A stored text that does not decode is no password: say so instead of
  // handing back something that looks like one.
  if (!Ok) throw EHLVDBError(1006);
  return Haslo;
}

std::string THLVBazaDanych::ZakodowaneHasloBiezacegoUzytkownika() {
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002);
  std::string Wynik;
  {
    auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
    OtworzZapytanie("select Haslo from Uzytkownik\r\nwhere UzId = " + Num(UzId) + "\r\nand Aktywny <> 0");
    Zapytanie->First();
    if (Zapytanie->Eof()) throw EHLVDBError(1004);
    Wynik = Trim(Zapytanie->FieldByName("Haslo")->GetAsString());
  }
  return Wynik;
}

bool THLVBazaDanych::SprawdzCzyJestPoleTowarZmianaIstotna() {
  return SprawdzCzyJestKolumnaONazwieWTabeliONazwie("ZmianaIstotna", "Towar", "TowId = -1");
}

// ======================================================= probes and context

bool THLVBazaDanych::SprawdzCzyJestTabelaONazwie(const std::string& ANazwa) {
  TKMQuery Q(nullptr);
  PowiazQuery(&Q);
  TStringList L;
  // The name goes in as a literal, whatever characters it holds.
  L.Add("select 1 from sysobjects where type='U' and name = " + Lit(ANazwa));
  Q.SetSQL(&L);
  Q.Open();
  Q.First();
  return !Q.Eof();
}

bool THLVBazaDanych::SprawdzCzyJestKolumnaONazwieWTabeliONazwie(const std::string& AKolumna,
                                                                const std::string& ATabela,
                                                                const std::string& AWarunek) {
  TKMQuery Q(nullptr);
  PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  std::string SQL = "select * from " + ATabela;
  if (!Trim(AWarunek).empty()) SQL += " where " + AWarunek;
  SQL += CRLF;
  TStringList L;
  L.Add(SQL);
  Q.SetSQL(&L);
  Q.Open();
  Q.First();
  return Q.FindField(AKolumna) != nullptr;
}

bool THLVBazaDanych::SprawdzCzySaZmianyDlaPartiiMag(bool Wyjatek) {
  bool Jest = WersjaStruktury == "7.3" && WykonaneZmianyStruktury.Contains(1170) &&
              WykonaneZmianyStruktury.Contains(1171);
  if (!Jest && Wyjatek) throw Exception("Struktura bazy nie gotowa dla partii towarów");
  return Jest;
}

bool THLVBazaDanych::SprawdzCzySaTabeleNowejCentrali(bool Wyjatek) {
  if (WersjaStruktury == "7.2" || WersjaStruktury == "7.3") return true;
  if (SprawdzCzyJestKolumnaONazwieWTabeliONazwie("CenaPoRab", "SklepPozDok",
                                                 "SklepId = -1 and SklepDokId = -1 and Kolejnosc = 0"))
    return true;
  if (Wyjatek) throw EHLVDBError(1020);
  return false;
}

namespace {

bool SondaSybase(THLVBazaDanych* B, TKMQuery* Q, const std::string& SQL,
                 const std::function<bool(const std::string&)>& Ocena) {
  if (B->GetRodzajBazyDanych() != rbdSybaseSQLAny5 && B->GetRodzajBazyDanych() != rbdSybaseASAny) return false;
  bool Fo = Q->ForwardOnly();
  bool Wynik = false;
  try {
    Q->Close();
    B->PowiazQuery(Q);
    Q->SetForwardOnly(true);
    TStringList L;
    L.Add(SQL);
    Q->SetSQL(&L);
    Q->Open();
    Q->First();
    if (!Q->Eof()) Wynik = Ocena(Trim(Q->Fields()->GetFields(0)->GetAsString()));
  } catch (...) {
    Wynik = false;
  }
  try {
    Q->Close();
  } catch (...) {
    // The probe has its answer; a query that will not close is opened afresh next time.
  }
  Q->SetForwardOnly(Fo);
  return Wynik;
}

}  // namespace

bool THLVBazaDanych::CzySybase5(bool Wyjatek) {
  bool Jest = SondaSybase(this, Zapytanie.get(), "select property ('ProductVersion') AS Wersja",
                          [](const std::string& T) { return T.size() >= 2 && T[0] == '5' && T[1] == '.'; });
  if (Jest && Wyjatek) throw EHLVDBError(1051);
  return Jest;
}

bool THLVBazaDanych::CzySybaseRuntime(bool Wyjatek) {
  bool Jest = SondaSybase(this, Zapytanie.get(), "select property ('IsRuntimeServer') AS IsRuntime",
                          [](const std::string& T) { return !T.empty() && (T[0] == 'Y' || T[0] == 'y'); });
  if (Jest && Wyjatek) throw EHLVDBError(1052);
  return Jest;
}

void THLVBazaDanych::UstawOstatniKontekst(const std::string& AKontekst) {
  TCriticalSectionLock L(*Sekcja);
  OstatniKontekst = AKontekst;
}

std::string THLVBazaDanych::KontekstDump(std::string& AKontekst) {
  static const char Litery[6] = {'X', 'O', 'F', 'B', 'P', 'U'};
  TCriticalSectionLock L(*Sekcja);
  AKontekst = Trim(OstatniKontekst);
  std::string D = "Kontekst: " + AKontekst + CRLF;
  D += "[T" + Num(LiczbaTransakcji) + (TransakcjaWycofana ? "E" : "") + "]" + CRLF;
  for (int I = 0; I < 6; ++I) {
    D += std::string("[") + Litery[I] + Num(Aktywnosci[I].WToku) + (Aktywnosci[I].Blad ? "E" : "") + "]" + CRLF;
    D += Trim(Aktywnosci[I].OstatnieSQL) + CRLF;
  }
  return D;
}

void THLVBazaDanych::EwentualnieZapiszWczesniejszaDateDokWTransakcji(TDateTime Kandydat, TDateTime Odniesienie) {
  if (TdtTools(Kandydat).DateCompare(Odniesienie) >= 0 || StanDatyDok == -1) return;
  bool Fo = Zapytanie->ForwardOnly();
  bool Zapisz = false;
  {
    auto Sprzatanie = ScopeExit([&] {
      ZamknijZapytanie();
      Zapytanie->SetForwardOnly(Fo);
    });
    Zapytanie->Close();
    PowiazQuery(Zapytanie.get());
    Zapytanie->SetForwardOnly(true);
    OtworzZapytanie(
        "select ParWartosc from Konfig where ParGrupa = 'Monitoring' and ParNazwa = 'PoprzedniaDataDok'");
    Zapytanie->First();
    if (Zapytanie->Eof()) {
      StanDatyDok = -1;
    } else {
      StanDatyDok = 1;
      std::string W = Trim(Zapytanie->Fields()->GetFields(0)->GetAsString());
      if (W.empty()) {
        Zapisz = true;
      } else {
        try {
          std::string Pelna = W.size() == 8 ? W + "000000000" : W;
          TdtTools Zapisana(TDateTime(0.0));
          Zapisana.FromString(Pelna, fmtDateTimeCompressed);
          Zapisz = Zapisana.DateCompare(Kandydat) > 0;
        } catch (...) {
          Zapisz = true;
        }
      }
    }
  }
  if (Zapisz)
    ExecSQL("update Konfig set ParWartosc = " + Lit(TdtTools(Kandydat).ToString(fmtDateTimeCompressed).substr(0, 8)) +
            "\r\nwhere ParGrupa = 'Monitoring' and ParNazwa = 'PoprzedniaDataDok'");
}

bool TestZapisuLocalMachine() {
  try {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!R.OpenKey(HLVKluczRejestru + "\\Instalacja", true)) return false;
    if (R.ValueExists("Test")) R.DeleteValue("Test");
    std::string Tekst = Trim(TdtTools(Now()).ToString(fmtDateTimeCompressed));
    R.WriteString("Test", Tekst);
    Sleep(200);
    bool Ok = AnsiSameText(Trim(R.ReadString("Test")), Tekst);
    R.DeleteValue("Test");
    R.CloseKey();
    return Ok;
  } catch (...) {
    return false;
  }
}

bool THLVBazaDanych::TestPrzedZapisemLocalMachine(bool PokazKomunikat) {
  if (TestZapisuLocalMachine()) return true;
  if (PokazKomunikat) PokazBrakUprawnienDoRejestru(false);
  Abort();
}

std::string THLVBazaDanych::GetOdbcDsn() const { return Baza ? Baza->DataSourceName() : std::string(); }

TFmHLVDBCzytnik* THLVBazaDanych::GetCzytnik() {
  if (!Czytnik) Czytnik = std::make_unique<TFmHLVDBCzytnik>(nullptr);
  return Czytnik.get();
}

bool THLVBazaDanych::GetCzytnikZainstalowany() { return GetCzytnik()->GetZainstalowany(); }

bool THLVBazaDanych::GetCzytnikObslugiwany() { return GetCzytnik()->GetObslugiwany(); }

void THLVBazaDanych::PokazKonfiguracjeCzytnika(bool Wznow) { GetCzytnik()->PokazKonfiguracje(Wznow); }

void THLVBazaDanych::AplikacjaJestTerazAktywna(bool Aktywna) { GetCzytnik()->AplikacjaJestTerazAktywna(Aktywna); }

bool THLVBazaDanych::PodajKodDlaOknaWTimerze(TWinControl* Okno, std::string& Kod, TDateTime MaksymalnyWiek,
                                             bool TylkoJeden) {
  return GetCzytnik()->PodajKodDlaOkna(Okno, Kod, MaksymalnyWiek, TylkoJeden);
}
