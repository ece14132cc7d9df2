#include "backoffice/db/Uhlvst73.h"

#include <exception>
#include <iterator>
#include <memory>
#include <vector>

#include "backoffice/db/Fhlvdbpg.h"
#include "backoffice/db/Uhlvblok.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/core/Qeltools.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

const char* const CRLF = "\r\n";

using TPolecenia = std::vector<std::string>;

std::string Num(int N) { return std::to_string(N); }

// "create table dbo.<name> (", one line per column, the primary key last.
std::string Tabela(const std::string& Nazwa, const std::vector<std::string>& Kolumny, const std::string& Klucz,
                   const char* Koniec = "") {
  std::string S = "create table dbo." + Nazwa + " (" + CRLF;
  for (const auto& K : Kolumny) S += "   " + K + "," + CRLF;
  S += "   constraint " + Klucz + CRLF + ")" + Koniec;
  return S;
}

std::string Klucz(const std::string& Nazwa, const std::string& Kolumny) {
  return Nazwa + " primary key (" + Kolumny + ")";
}

std::string Obcy(const std::string& Tabela, const std::string& Nazwa, const std::string& Kolumny,
                 const std::string& Wskazana, const std::string& KolumnyWskazane) {
  return "alter table " + Tabela + " add constraint " + Nazwa + " foreign key (" + Kolumny + ") references " +
         Wskazana + " (" + KolumnyWskazane + ")";
}

std::string Indeks(const std::string& Nazwa, const std::string& Tabela, const std::string& Kolumny,
                   const char* Koniec = "") {
  return "create index " + Nazwa + " on " + Tabela + " (" + Kolumny + ")" + Koniec;
}

std::string DodajKolumne(const std::string& Tabela, const std::string& Kolumna) {
  return "alter table " + Tabela + " add " + Kolumna;
}

// The same, with the added column on a line of its own.
std::string DodajKolumneWLinii(const std::string& Tabela, const std::string& Kolumna) {
  return "alter table " + Tabela + CRLF + " add " + Kolumna;
}

bool GrupaSybase(THLVBazaDanych* B) {
  return B->GetRodzajBazyDanych() == rbdSybaseSQLAny5 || B->GetRodzajBazyDanych() == rbdSybaseASAny ||
         B->GetRodzajBazyDanych() == rbdSybaseASE;
}

// One value of a single-row query on the database object's link.
std::string Wartosc(THLVBazaDanych* Baza, const std::string& SQL) {
  auto Q = std::make_unique<TKMQuery>(nullptr);
  Baza->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  TStringList L;
  L.Add(SQL);
  Q->SetSQL(&L);
  Q->Open();
  return Q->Eof() || Q->Fields()->GetFields(0)->GetIsNull() ? std::string() : Q->Fields()->GetFields(0)->GetAsString();
}

bool NaPostgreSQL(THLVBazaDanych* B) { return B->GetRodzajBazyDanych() == rbdPostgreSQL; }

// The word after Znak in a lower-case statement; empty without Znak.
std::string SlowoPo(const std::string& L, const std::string& Znak) {
  const size_t P = L.find(Znak);
  if (P == std::string::npos) return std::string();
  const size_t Od = P + Znak.size();
  return L.substr(Od, L.find_first_of(" (\r\n", Od) - Od);
}

// What a later statement of a step makes: a key or an index of a table, or
// data that go with the object of the step's first statement.
struct TObiektPolecenia {
  enum TRodzaj { opDane, opKlucz, opIndeks } Rodzaj = opDane;
  std::string Tabela, Nazwa;
};

TObiektPolecenia ObiektPolecenia(const std::string& Tekst) {
  const std::string L = LowerCase(Tekst);
  if (L.rfind("alter table ", 0) == 0 && L.find(" add constraint ") != std::string::npos)
    return {TObiektPolecenia::opKlucz, SlowoPo(L, "alter table "), SlowoPo(L, " add constraint ")};
  if (L.rfind("create index ", 0) == 0 || L.rfind("create unique index ", 0) == 0)
    return {TObiektPolecenia::opIndeks, SlowoPo(L, " on "), SlowoPo(L, "index ")};
  return {};
}

// Whether the key or index is there, on its own table (PostgreSQL: names are
// kept in lower case).
bool JestObiekt(THLVBazaDanych* B, const TObiektPolecenia& O) {
  const std::string Tabela = "pg_catalog.to_regclass('" + O.Tabela + "')";
  if (O.Rodzaj == TObiektPolecenia::opKlucz)
    return Wartosc(B, "select count(*) as Ile from pg_catalog.pg_constraint k where k.conname = '" + O.Nazwa +
                          "' and k.conrelid = " + Tabela) != "0";
  return Wartosc(B, "select count(*) as Ile from pg_catalog.pg_index i join pg_catalog.pg_class c on c.oid = "
                    "i.indexrelid where c.relname = '" + O.Nazwa + "' and i.indrelid = " + Tabela) != "0";
}

// The statements of one step whose first statement creates an object (a
// table, a column) that Jest tests.
//
// On PostgreSQL the step is one transaction (KrokZmiany), so a kill or a
// refused lock leaves it whole or not made. It runs what is missing of it,
// each key and index tested on its own: a step an earlier release or a kill
// left half made (the table without a key) is finished. Its data statements
// go with its first object and run only when that is made.
//
// Elsewhere each statement takes effect as it runs, and the step is tested by
// its first object: when a later statement (a key, an index, a fill) fails,
// the object just created goes again, so that the next run builds it whole.
void Krok(THLVBazaDanych* B, const std::function<bool()>& Jest, const TPolecenia& Polecenia,
          const std::string& Cofniecie) {
  if (NaPostgreSQL(B)) {
    auto Brakujace = [&] {
      TPolecenia Wynik;
      const bool Nowy = !Jest();
      if (Nowy) Wynik.push_back(Polecenia.front());
      for (size_t I = 1; I < Polecenia.size(); ++I) {
        const TObiektPolecenia O = ObiektPolecenia(Polecenia[I]);
        if (O.Rodzaj == TObiektPolecenia::opDane ? Nowy : !JestObiekt(B, O)) Wynik.push_back(Polecenia[I]);
      }
      return Wynik;
    };
    // A step found whole opens no transaction.
    if (Brakujace().empty()) return;
    KrokZmiany(B, [&] {
      for (const std::string& P : Brakujace()) WykonajPolecenieZmiany(B, P);
    });
    return;
  }
  if (Jest()) return;
  WykonajPolecenieZmiany(B, Polecenia.front());
  auto Sprzatanie = ScopeFail([&] {
    try {
      WykonajPolecenieZmiany(B, Cofniecie);
    } catch (...) {
      // Already on the way out with an error; that error is the one reported.
    }
  });
  for (size_t I = 1; I < Polecenia.size(); ++I) WykonajPolecenieZmiany(B, Polecenia[I]);
}

// A table step: its table, keys and indexes.
void KrokTabeli(THLVBazaDanych* B, const std::string& Nazwa, const TPolecenia& Polecenia) {
  Krok(B, [&] { return B->SprawdzCzyJestTabelaONazwie(Nazwa); }, Polecenia, "drop table " + Nazwa);
}

bool JestKolumna(THLVBazaDanych* B, const std::string& Kolumna, const std::string& Tabela,
                 const std::string& Warunek) {
  return B->SprawdzCzyJestKolumnaONazwieWTabeliONazwie(Kolumna, Tabela, Warunek);
}

// A column step: its column, with its key or index and its fill.
void KrokKolumny(THLVBazaDanych* B, const std::string& Kolumna, const std::string& Tabela,
                 const std::string& Warunek, const TPolecenia& Polecenia) {
  Krok(B, [&] { return JestKolumna(B, Kolumna, Tabela, Warunek); }, Polecenia,
       "alter table " + Tabela + (GrupaSybase(B) ? " drop " : " drop column ") + Kolumna);
}

void ZamienWszystko(std::string& T, const std::string& Co, const std::string& Na) {
  for (size_t P = T.find(Co); P != std::string::npos; P = T.find(Co, P + Na.size())) T.replace(P, Co.size(), Na);
}

// ---------------------------------------------------------------- the tables
// Tables that two changes create with one definition.

void TabelaRegulaParam(THLVBazaDanych* B) {
  KrokTabeli(B, "RegulaParam",
             {Tabela("RegulaParam",
                     {"RegulaId numeric(9) not null", "Znaczenie smallint not null", "Param1 integer null",
                      "Param2 varchar(255) null"},
                     Klucz("PK_REGULAPARAM", "RegulaId, Znaczenie")),
              Obcy("RegulaParam", "Ref_RegPar", "RegulaId", "Regula", "RegulaId")});
}

// The rules applied to a document, in the form of the first change; the
// later form adds Kolejnosc to the key.
std::string TabelaRegulaDok(const std::string& Nazwa, bool ZKolejnoscia, const std::string& NazwaKlucza) {
  if (ZKolejnoscia)
    return Tabela(Nazwa,
                  {"DokId numeric(9) not null", "RegulaId numeric(9) not null", "Kolejnosc smallint not null default 0",
                   "Wartosc decimal(15,4) null", "Tekst varchar(255) null"},
                  Klucz(NazwaKlucza, "DokId, RegulaId, Kolejnosc"));
  return Tabela(Nazwa,
                {"DokId numeric(9) not null", "RegulaId numeric(9) not null", "Wartosc decimal(15,4) null",
                 "Tekst varchar(255) null"},
                Klucz(NazwaKlucza, "DokId, RegulaId"));
}

std::string TabelaSklepRegulaDok(const std::string& Nazwa, bool ZKolejnoscia, const std::string& NazwaKlucza) {
  if (ZKolejnoscia)
    return Tabela(Nazwa,
                  {"SklepId numeric(9) not null", "SklepDokId numeric(9) not null", "SklepRegulaId numeric(9) not null",
                   "Kolejnosc smallint not null default 0", "CentrRegulaId numeric(9) null",
                   "Wartosc decimal(15,4) null", "Tekst varchar(255) null"},
                  Klucz(NazwaKlucza, "SklepId, SklepDokId, SklepRegulaId, Kolejnosc"));
  return Tabela(Nazwa,
                {"SklepId numeric(9) not null", "SklepDokId numeric(9) not null", "SklepRegulaId numeric(9) not null",
                 "CentrRegulaId numeric(9) null", "Wartosc decimal(15,4) null", "Tekst varchar(255) null"},
                Klucz(NazwaKlucza, "SklepId, SklepDokId, SklepRegulaId"));
}

TPolecenia KluczeObceRegulaDok() {
  return {Obcy("RegulaDok", "Ref_RegDokDok", "DokId", "Dok", "DokId"),
          Obcy("RegulaDok", "Ref_RegDokReg", "RegulaId", "Regula", "RegulaId")};
}

TPolecenia KluczeObceSklepRegulaDok() {
  return {Obcy("SklepRegulaDok", "Ref_SkRegDokDok", "SklepId, SklepDokId", "SklepDok", "SklepId, SklepDokId")};
}

void TabeleRegulDokumentow(THLVBazaDanych* B) {
  TabelaRegulaParam(B);
  {
    TPolecenia P = {TabelaRegulaDok("RegulaDok", false, "PK_REGULADOK")};
    for (auto& S : KluczeObceRegulaDok()) P.push_back(S);
    KrokTabeli(B, "RegulaDok", P);
  }
  KrokTabeli(B, "RegulaPozDok",
             {Tabela("RegulaPozDok",
                     {"DokId numeric(9) not null", "Kolejnosc int not null", "RegulaId numeric(9) not null",
                      "Typ smallint not null", "Wartosc decimal(15,4) null", "Tekst varchar(255) null"},
                     Klucz("PK_REGULAPOZDOK", "DokId, Kolejnosc, RegulaId, Typ")),
              Obcy("RegulaPozDok", "Ref_RegPozPoz", "DokId, Kolejnosc", "PozDok", "DokId, Kolejnosc"),
              Obcy("RegulaPozDok", "Ref_RegPozReg", "RegulaId", "Regula", "RegulaId")});
  {
    TPolecenia P = {TabelaSklepRegulaDok("SklepRegulaDok", false, "PK_SKLEPREGULADOK")};
    for (auto& S : KluczeObceSklepRegulaDok()) P.push_back(S);
    KrokTabeli(B, "SklepRegulaDok", P);
  }
  KrokTabeli(B, "SklepRegulaPozDok",
             {Tabela("SklepRegulaPozDok",
                     {"SklepId numeric(9) not null", "SklepDokId numeric(9) not null", "Kolejnosc int not null",
                      "SklepRegulaId numeric(9) not null", "Typ smallint not null", "CentrRegulaId numeric(9) null",
                      "Wartosc decimal(15,4) null", "Tekst varchar(255) null"},
                     Klucz("PK_SKLEPREGULAPOZDOK", "SklepId, SklepDokId, Kolejnosc, SklepRegulaId, Typ")),
              Obcy("SklepRegulaPozDok", "Ref_SkRegPozPoz", "SklepId, SklepDokId, Kolejnosc", "SklepPozDok",
                   "SklepId, SklepDokId, Kolejnosc")});
}

// The key columns of a lot followed by Status to Zmiana, which the head
// office's and the shop's form share.
std::vector<std::string> KolumnyPartii(std::vector<std::string> Klucz) {
  for (const char* K : {"Status smallint not null", "Data datetime null", "KolejnyWDniu int null",
                        "NrDostawy varchar(60) null", "NrPartii varchar(60) null", "DataWazn datetime null",
                        "CenaZak decimal(15,4) not null", "Stawka smallint not null", "Dostarczono decimal(15,4) null",
                        "Pozostalo decimal(15,4) not null", "Zmiana datetime not null"})
    Klucz.push_back(K);
  return Klucz;
}

// One head-office id column with its index (change 1175 and 1178).
void KolumnaCentrali(THLVBazaDanych* B, const std::string& Tabela, const std::string& Kolumna,
                     const std::string& Warunek) {
  KrokKolumny(B, Kolumna, Tabela, Warunek,
              {DodajKolumne(Tabela, Kolumna + " numeric(9) null"), Indeks("idx_" + Kolumna, Tabela, Kolumna + " asc")});
}

void KolumnaProsta(THLVBazaDanych* B, const std::string& Tabela, const std::string& Kolumna,
                   const std::string& Typ, const std::string& Warunek) {
  KrokKolumny(B, Kolumna, Tabela, Warunek, {DodajKolumne(Tabela, Kolumna + " " + Typ)});
}

}  // namespace

// ================================================================== framework

std::string TekstTworzeniaStruktury_7_3() {
  return std::string("create table dbo.Struktura_7_3") + CRLF + "(" + CRLF + "   ModId smallint not null," + CRLF +
         "   TypAplikacji smallint null," + CRLF + "   Wersja varchar(40) null," + CRLF + "   Kiedy datetime null," +
         CRLF + "   constraint PK_STRUKTURA_7_3 primary key (ModId)" + CRLF + ")";
}

std::string DostosujZmianeDoPostgreSQL(const std::string& Tekst) {
  std::string T = Tekst;
  ZamienWszystko(T, "create table dbo.", "create table ");
  ZamienWszystko(T, "insert into dbo.", "insert into ");
  ZamienWszystko(T, "numeric(9) identity", "integer generated by default as identity");
  ZamienWszystko(T, "int identity", "integer generated by default as identity");
  ZamienWszystko(T, "numeric(9)", "integer");
  return T;
}

namespace {

// A structure statement waiting for its table's lock holds every later
// reader of that table behind it: it waits a moment at a time, with pauses
// that let the readers through, and gives up with the reason.
constexpr const char* CzekanieNaBlokadeZmiany = "1s";
constexpr uint32_t PrzerwyMiedzyProbamiZmiany[] = {2000, 4000, 8000, 16000};

}  // namespace

void KrokZmiany(THLVBazaDanych* Baza, const std::function<void()>& Cialo) {
  // Inside a caller's transaction a refused lock would end it: run as it is.
  if (Baza->GetRodzajBazyDanych() != rbdPostgreSQL || Baza->GetBaza()->GetInTransaction()) {
    Cialo();
    return;
  }
  constexpr int Proby = static_cast<int>(std::size(PrzerwyMiedzyProbamiZmiany)) + 1;
  for (int Proba = 1;; ++Proba) {
    try {
      THLVTransakcja Tr(Baza, THLVTransakcja::tLacze);
      Baza->ExecSQL(std::string("set local lock_timeout to '") + CzekanieNaBlokadeZmiany + "'");
      Cialo();
      Tr.Zatwierdz();
      return;
    } catch (const std::exception& E) {
      // A deadlock with a save took the step back as a refused lock does.
      if (!MaStanSql(E, {"55P03", "40P01"})) throw;
      // The server's refusal goes with it, once.
      if (Proba == Proby) throw EHLVDBError(1059, std::string(), &E);
      const uint32_t Przerwa = PrzerwyMiedzyProbamiZmiany[Proba - 1];
      Baza->ZglosKomunikat("Zmiana struktury bazy danych czeka na tabelę zajętą przez zapis innej sesji (próba " +
                           Num(Proba) + " z " + Num(Proby) + "); kolejna za " + Num(static_cast<int>(Przerwa / 1000)) +
                           " s");
      Sleep(Przerwa);
    }
  }
}

void WykonajPolecenieZmiany(THLVBazaDanych* Baza, const std::string& Tekst) {
  if (Baza->GetRodzajBazyDanych() != rbdPostgreSQL) {
    Baza->ExecSQL(Tekst);
    return;
  }
  const std::string T = DostosujZmianeDoPostgreSQL(Tekst);
  KrokZmiany(Baza, [&] { Baza->ExecSQL(T); });
}

int WczytajWykonaneZmianyStruktury(THLVBazaDanych* Baza, TQelSetOfIntegers& Zbior) {
  Zbior.Clear();
  auto Q = std::make_unique<TKMQuery>(nullptr);
  Baza->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  TStringList L;
  L.Add("select ModId from Struktura_7_3 order by ModId");
  Q->SetSQL(&L);
  Q->Open();
  for (Q->First(); !Q->Eof(); Q->Next()) Zbior.Add(Q->FieldByName("ModId")->GetAsInteger());
  return Zbior.GetCount();
}

void ZapiszWykonanaZmianeStruktury(THLVBazaDanych* Baza, int ModId) {
  THLVTransakcja Tr(Baza, THLVTransakcja::tLacze);
  Baza->ExecSQL("delete from Struktura_7_3 where ModId = " + Num(ModId));
  Baza->ExecSQL(std::string("insert into Struktura_7_3 (ModId, TypAplikacji, Wersja, Kiedy)") + CRLF + "values (" +
                Num(ModId) + ", " + Num(Baza->GetTypAplikacji()) + ", " + TxTools(Baza->GetWersja()).ToDBField(40) +
                ", " + "getdate())" + CRLF);
  Tr.Zatwierdz();
}

void ListaZmianStruktury_7_3(TQelSetOfIntegers& Zbior) {
  Zbior.Clear();
  for (int M : {1150, 1151, 1152, 1153, 1160, 1161, 1162, 1163, 1164, 1170, 1171, 1172,
                1173, 1174, 1175, 1176, 1177, 1178, 1179, 1185, 1186, 1187, 1188, 1189, 1190, 1191, 1192})
    Zbior.Add(M);
}

THLVZmianaStruktury_7_3* UtworzZmianeStruktury_7_3(THLVBazaDanych* Baza, int ModId) {
  switch (ModId) {
    case 1150: return new THLVZmianaStruktury_7_3_115_0(Baza);
    case 1151: return new THLVZmianaStruktury_7_3_115_1(Baza);
    case 1152: return new THLVZmianaStruktury_7_3_115_2(Baza);
    case 1153: return new THLVZmianaStruktury_7_3_115_3(Baza);
    case 1160: return new THLVZmianaStruktury_7_3_116_0(Baza);
    case 1161: return new THLVZmianaStruktury_7_3_116_1(Baza);
    case 1162: return new THLVZmianaStruktury_7_3_116_2(Baza);
    case 1163: return new THLVZmianaStruktury_7_3_116_3(Baza);
    case 1164: return new THLVZmianaStruktury_7_3_116_4(Baza);
    case 1170: return new THLVZmianaStruktury_7_3_117_0(Baza);
    case 1171: return new THLVZmianaStruktury_7_3_117_1(Baza);
    case 1172: return new THLVZmianaStruktury_7_3_117_2(Baza);
    case 1173: return new THLVZmianaStruktury_7_3_117_3(Baza);
    case 1174: return new THLVZmianaStruktury_7_3_117_4(Baza);
    case 1175: return new THLVZmianaStruktury_7_3_117_5(Baza);
    case 1176: return new THLVZmianaStruktury_7_3_117_6(Baza);
    case 1177: return new THLVZmianaStruktury_7_3_117_7(Baza);
    case 1178: return new THLVZmianaStruktury_7_3_117_8(Baza);
    case 1179: return new THLVZmianaStruktury_7_3_117_9(Baza);
    case 1185: return new THLVZmianaStruktury_7_3_118_5(Baza);
    case 1186: return new THLVZmianaStruktury_7_3_118_6(Baza);
    case 1187: return new THLVZmianaStruktury_7_3_118_7(Baza);
    case 1188: return new THLVZmianaStruktury_7_3_118_8(Baza);
    case 1189: return new THLVZmianaStruktury_7_3_118_9(Baza);
    case 1190: return new THLVZmianaStruktury_7_3_119_0(Baza);
    case 1191: return new THLVZmianaStruktury_7_3_119_1(Baza);
    case 1192: return new THLVZmianaStruktury_7_3_119_2(Baza);
    default: return nullptr;
  }
}

namespace {

struct TKursorKlepsydry {
  bool Aktywny;
  TCursor Poprzedni = crDefault;
  explicit TKursorKlepsydry(bool AAktywny) : Aktywny(AAktywny && Screen) {
    if (Aktywny) {
      Poprzedni = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
    }
  }
  ~TKursorKlepsydry() {
    if (Aktywny) Screen->SetCursor(Poprzedni);
  }
};

// Two copies of the program connecting at one moment would both run the
// missing changes, and the later one would fail on what the other made, its
// message blaming the user's rights. On PostgreSQL the changes run under a
// lock of the session (the server drops it with the session): a copy that
// finds it taken waits for the other to finish, and says that another copy
// upgrades when that takes too long.
class TBlokadaZmianStruktury {
 public:
  explicit TBlokadaZmianStruktury(THLVBazaDanych* ABaza) : Blokada(ABaza, BlokadaZmianStruktury) {
    if (Blokada.Wzieta()) return;
    // The wait may last minutes: it runs behind the progress window, which
    // says what the program waits for while the window thread stays alive.
    // At log-in the check itself runs behind a progress window, on its
    // worker: this window is the window thread's to show.
    bool Wzieta = false;
    std::exception_ptr Blad;
    RunInMainThread([&] {
      WykonajZPostepemDB(TekstCzekania, false, nullptr, [&](TFmHLVDBProgress*) {
        try {
          for (int Proba = 1; !Wzieta && Proba < ProbyBlokady; ++Proba) {
            Sleep(1000);
            Wzieta = Blokada.Wez();
          }
        } catch (...) {
          Blad = std::current_exception();
        }
      });
    });
    if (Blad) std::rethrow_exception(Blad);
    if (!Wzieta) throw EHLVDBError(1053);
  }

 private:
  static constexpr const char* TekstCzekania =
      "Inna kopia programu aktualizuje strukturę bazy danych.";
  static constexpr int ProbyBlokady = 120;
  TBlokadaBazy Blokada;
};

// A standby takes no write: what its database lacks is made on the primary.
void OdmowZmianNaSerwerzeZapasowym(THLVBazaDanych* Baza) {
  if (!Baza->GetSerwerZapasowy()) return;
  const Exception Powod(
      "Serwer zapasowy (tylko do odczytu) nie może przyjąć zmian struktury bazy danych, których baza jeszcze nie "
      "ma: musi je najpierw wykonać program tej wersji połączony z serwerem głównym.");
  throw EHLVDBError(1050, std::string(), &Powod);
}

bool BrakujeZmian(TQelSetOfIntegers& Lista, TQelSetOfIntegers& Wykonane) {
  for (int I = 0; I < Lista.GetCount(); ++I)
    if (!Wykonane.Contains(Lista.GetValues(I))) return true;
  return false;
}

}  // namespace

void THLVBazaDanych::UpgradeujStruktureBazyZ_7_2_Do_7_3() {
  // Two copies connecting at one moment would both create the table, and the
  // later would fail on the other's: made under the changes' lock, and only
  // when the copy that held it before did not make it.
  OdmowZmianNaSerwerzeZapasowym(this);
  std::unique_ptr<TBlokadaZmianStruktury> Blokada;
  if (GetRodzajBazyDanych() == rbdPostgreSQL) {
    Blokada = std::make_unique<TBlokadaZmianStruktury>(this);
    if (SprawdzCzyJestTabelaONazwie("Struktura_7_3")) {
      WersjaStruktury = "7.3";
      return;
    }
  }
  WykonajPolecenieZmiany(this, TekstTworzeniaStruktury_7_3());
  if (SprawdzCzyJestTabelaONazwie("Struktura_7_3")) WersjaStruktury = "7.3";
}

void THLVBazaDanych::WykonajOdpowiednieUpgradeStrukturyBazy_7_3(bool Kursor) {
  TQelSetOfIntegers Lista(100);
  ListaZmianStruktury_7_3(Lista);
  TKursorKlepsydry K(Kursor);
  if (BrakujeZmian(Lista, WykonaneZmianyStruktury)) OdmowZmianNaSerwerzeZapasowym(this);
  std::unique_ptr<TBlokadaZmianStruktury> Blokada;
  if (GetRodzajBazyDanych() == rbdPostgreSQL && BrakujeZmian(Lista, WykonaneZmianyStruktury)) {
    Blokada = std::make_unique<TBlokadaZmianStruktury>(this);
    // What the other copy made while this one waited is not made again.
    WczytajWykonaneZmianyStruktury(this, WykonaneZmianyStruktury);
  }
  ZastaneZmianyStruktury.CopySet(WykonaneZmianyStruktury);
  for (int I = 0; I < Lista.GetCount(); ++I) {
    int ModId = Lista.GetValues(I);
    if (WykonaneZmianyStruktury.Contains(ModId)) continue;
    std::unique_ptr<THLVZmianaStruktury_7_3> Zmiana(UtworzZmianeStruktury_7_3(this, ModId));
    try {
      Zmiana->Wykonaj();
    } catch (const Exception& E) {
      throw EHLVDBError(1050, std::string(), &E);
    } catch (...) {
      throw EHLVDBError(1050);
    }
    Zmiana.reset();
    ZapiszWykonanaZmianeStruktury(this, ModId);
    WykonaneZmianyStruktury.Add(ModId);
  }
}

// ============================================================ compatibility

extern const char* const TekstZgodnosciPostgreSQL;

namespace {

// The level a "select N" body gives; 0 for any other text.
int PoziomZTresci(const std::string& Tresc) {
  const std::string Znak = "select ";
  const size_t P = Tresc.rfind(Znak);
  if (P == std::string::npos) return 0;
  int Poziom = 0;
  for (size_t I = P + Znak.size(); I < Tresc.size() && Tresc[I] >= '0' && Tresc[I] <= '9'; ++I)
    Poziom = Poziom * 10 + (Tresc[I] - '0');
  return Poziom;
}

// The script's statements one by one, without its comments: the driver
// would take a quote in a comment, or a semicolon in a function's body, for
// the end of a statement.
std::vector<std::string> PoleceniaSkryptu(const std::string& Tekst) {
  std::vector<std::string> Polecenia;
  std::string Biezace;
  auto Zakoncz = [&] {
    const std::string T = Trim(Biezace);
    if (!T.empty()) Polecenia.push_back(T);
    Biezace.clear();
  };
  for (size_t I = 0; I < Tekst.size();) {
    const char C = Tekst[I];
    if (C == '-' && Tekst.compare(I, 2, "--") == 0) {
      I = Tekst.find('\n', I);
      if (I == std::string::npos) break;
    } else if (C == '\'') {
      const size_t K = Tekst.find('\'', I + 1);
      const size_t Do = K == std::string::npos ? Tekst.size() : K + 1;
      Biezace.append(Tekst, I, Do - I);
      I = Do;
    } else if (C == '$' && Tekst.find('$', I + 1) != std::string::npos &&
               Tekst.find_first_not_of("abcdefghijklmnopqrstuvwxyz_", I + 1) == Tekst.find('$', I + 1)) {
      const std::string Znacznik = Tekst.substr(I, Tekst.find('$', I + 1) - I + 1);
      const size_t K = Tekst.find(Znacznik, I + Znacznik.size());
      const size_t Do = K == std::string::npos ? Tekst.size() : K + Znacznik.size();
      Biezace.append(Tekst, I, Do - I);
      I = Do;
    } else if (C == ';') {
      Zakoncz();
      ++I;
    } else {
      Biezace += C;
      ++I;
    }
  }
  Zakoncz();
  return Polecenia;
}

// The part of the script's first block that finds the zone the database's
// own sessions get (into "strefa"; where it cannot be told, null, with the
// reason in "powod"): a session of a database not brought up yet takes the
// same zone.
std::string FragmentStrefySesji() {
  const std::string T = TekstZgodnosciPostgreSQL;
  const std::string Od = "-- strefa sesji bazy: od", Do = "-- strefa sesji bazy: do";
  const size_t P = T.find(Od), K = T.find(Do);
  return P == std::string::npos || K == std::string::npos ? std::string() : T.substr(P, K - P);
}

// The zone the server gives a session of the connection's role in its
// database when the client says none, or why it cannot be learnt (then no
// zone). The session's own settings hide it under a client's zone, and the
// server's files may say what it never read: it is asked of a session of
// the program's own that brings no zone.
struct TStrefaSerwera {
  std::string Strefa, Powod;
};

TStrefaSerwera PoznajStrefeSerwera(THLVBazaDanych* Baza) {
  const std::string NieMozna = "strefy stosowanej przez serwer nie można poznać: ";
  std::string Strefa, Zrodlo;
  try {
    auto Lacze = Baza->NoweLaczeBezStrefyKlienta();
    {
      TKMQuery Q(nullptr);
      Q.SetLink(Lacze.get());
      TStringList L;
      L.Add("select s.setting as Strefa, s.source as Zrodlo from pg_catalog.pg_settings s where s.name = 'TimeZone'");
      Q.SetSQL(&L);
      Q.Open();
      Strefa = Q.FieldByName("Strefa")->GetAsString();
      Zrodlo = Q.FieldByName("Zrodlo")->GetAsString();
      Q.Close();
    }
    Lacze->Close();
  } catch (const Exception& E) {
    return {std::string(), NieMozna + "sesji bez strefy klienta nie udało się otworzyć (" +
                               KomunikatZeSlowamiSerwera(E) + ")"};
  }
  if (Zrodlo == "client" || Zrodlo == "session")
    return {std::string(), NieMozna + "sesja bez strefy klienta (bez PGTZ, PGOPTIONS i ustawień źródła danych) "
                                      "nadal ma strefę " + Strefa + " od klienta"};
  return {Strefa, std::string()};
}

// Leaves the zone learnt, or why there is none, to the script for the
// rest of the transaction.
void PodajStrefeSerwera(THLVBazaDanych* Baza, const TStrefaSerwera& Serwera) {
  Wartosc(Baza, "select pg_catalog.set_config('hlv.strefa_serwera', " + TxTools(Serwera.Strefa).ToDBField() +
                    ", true) || pg_catalog.set_config('hlv.strefa_serwera_powod', " +
                    TxTools(Serwera.Powod).ToDBField() + ", true) as Ustawione");
}

bool JestFunkcja(THLVBazaDanych* Baza, const std::string& Nazwa) {
  return Wartosc(Baza, "select case when pg_catalog.to_regprocedure('public." + Nazwa +
                           "') is null then 0 else 1 end as Jest") == "1";
}

// A change of the stamps' reading ends only once a session sees it
// committed: until then an export holds back for every open transaction as
// if it might stamp in the earlier reading.
void ZakonczZmianyCzasu(THLVBazaDanych* Baza) {
  if (!Baza->GetSerwerZapasowy() && JestFunkcja(Baza, "hlv_zakoncz_zmiany_czasu()"))
    Wartosc(Baza, "select public.hlv_zakoncz_zmiany_czasu() as Koniec");
}

}  // namespace

void DostosujSesjeDoZgodnosciBazy(THLVBazaDanych* Baza) {
  if (Baza->GetRodzajBazyDanych() != rbdPostgreSQL) return;
  Baza->SetCzasZapisuWBazie(JestFunkcja(Baza, "hlv_czas_zapisu()"));
  Baza->SetZmianyCzasuWBazie(JestFunkcja(Baza, "hlv_granica_transakcji(timestamptz)"));
  // The end of a change this connection's bring-up committed just before,
  // or one a crash left without it.
  ZakonczZmianyCzasu(Baza);
  Baza->SetZnacznikZapisuWBazie(JestFunkcja(Baza, "hlv_zapis_zatwierdzony(bigint,text)"));
  if (JestFunkcja(Baza, "hlv_strefa()")) return;
  // The earlier getdate() gives the time in the session's zone, which a
  // client's PGTZ or a data source's setting may have moved.
  const TStrefaSerwera Serwera = PoznajStrefeSerwera(Baza);
  THLVTransakcja Tr(Baza, THLVTransakcja::tLacze);
  PodajStrefeSerwera(Baza, Serwera);
  Baza->ExecSQL("do $$\r\ndeclare\r\n  strefa text;\r\n  powod text;\r\nbegin\r\n" + FragmentStrefySesji() +
                "  if strefa is null then\r\n"
                "    raise object_not_in_prerequisite_state using message = 'Nie można ustalić strefy czasowej "
                "serwera: strefę sesji ustawił klient (np. zmienną PGTZ), a ' || powod || '. Proszę połączyć się bez "
                "strefy klienta.';\r\n"
                "  end if;\r\n"
                "  perform pg_catalog.set_config('TimeZone', strefa, false);\r\nend\r\n$$");
  Tr.Zatwierdz();
  const std::string Strefa = Wartosc(Baza, "select pg_catalog.current_setting('TimeZone') as Strefa");
  Baza->ZglosKomunikat("Baza danych bez ustalonej strefy czasowej znaczników czasu (funkcje i uprawnienia na "
                       "poziomie " + IntToStr(PoziomZgodnosciBazy(Baza)) + " zamiast " +
                       IntToStr(PoziomZgodnosciProgramu()) + "): sesja pracuje w strefie serwera " + Strefa);
}

int PoziomZgodnosciProgramu() {
  static const int Poziom = [] {
    const std::string T = TekstZgodnosciPostgreSQL;
    const size_t P = T.rfind("hlv_poziom_zgodnosci()");
    return P == std::string::npos ? 0 : PoziomZTresci(T.substr(P, T.find('\n', P) - P));
  }();
  return Poziom;
}

int PoziomZgodnosciBazy(THLVBazaDanych* Baza) {
  // Read as the function's text: a database without it cannot be asked to
  // call it.
  return PoziomZTresci(Wartosc(Baza,
                               "select p.prosrc as Tresc from pg_catalog.pg_proc p\r\n"
                               "where p.proname = 'hlv_poziom_zgodnosci'\r\n"
                               "  and p.pronamespace = (select n.oid from pg_catalog.pg_namespace n where n.nspname = "
                               "'public')"));
}

void DoprowadzZgodnoscBazy(THLVBazaDanych* Baza) {
  if (Baza->GetRodzajBazyDanych() != rbdPostgreSQL) return;
  const int Poziom = PoziomZgodnosciProgramu();
  const int Przed = PoziomZgodnosciBazy(Baza);
  if (Przed >= Poziom) return;
  // A standby takes no write, and its primary is brought up by a copy
  // connecting there: meanwhile the program reads what the standby has.
  if (Baza->GetSerwerZapasowy()) {
    Baza->ZglosKomunikat("Baza danych na serwerze zapasowym (tylko do odczytu): jej funkcje i uprawnienia pozostają "
                         "na poziomie " + IntToStr(Przed) + " zamiast " + IntToStr(Poziom));
    return;
  }
  TBlokadaZmianStruktury Blokada(Baza);
  // Another copy may have brought it up while this one waited.
  const int Zastany = PoziomZgodnosciBazy(Baza);
  if (Zastany >= Poziom) return;
  const bool BezStrefy = !JestFunkcja(Baza, "hlv_strefa()");
  const TStrefaSerwera Serwera = PoznajStrefeSerwera(Baza);
  std::string Trzymana, Sesji, Powod, ZmianaCzasu;
  bool TaSama = true;
  try {
    THLVTransakcja Tr(Baza, THLVTransakcja::tLacze);
    PodajStrefeSerwera(Baza, Serwera);
    for (const std::string& Polecenie : PoleceniaSkryptu(TekstZgodnosciPostgreSQL)) Baza->ExecSQL(Polecenie);
    // The zone the sessions get, as the script found it, beside the one the
    // database holds; two names of one rule (UTC, Etc/UTC) are one zone.
    // Both are read as the stamps read the held one.
    Trzymana = Wartosc(Baza, "select public.hlv_strefa() as Strefa");
    Sesji = Wartosc(Baza, "select pg_catalog.current_setting('hlv.strefa_sesji_bazy', true) as Strefa");
    Powod = Wartosc(Baza, "select pg_catalog.current_setting('hlv.strefa_sesji_bazy_powod', true) as Powod");
    if (!Sesji.empty() && Sesji != Trzymana)
      TaSama = Wartosc(Baza, "select case when exists (select from pg_catalog.generate_series(pg_catalog.now() - "
                             "interval '1 year', pg_catalog.now() + interval '1 year', interval '1 hour') t "
                             "where public.hlv_czas_w_strefie(public.hlv_strefa(), t) <> public.hlv_czas_w_strefie(" +
                             TxTools(Sesji).ToDBField() + ", t)) then 0 else 1 end as TaSama") == "1";
    ZmianaCzasu = Wartosc(Baza, "select pg_catalog.current_setting('hlv.zmiana_czasu', true) as Minuty");
    Tr.Zatwierdz();
  } catch (const Exception& E) {
    Baza->ZglosKomunikat("Błąd aktualizacji funkcji i uprawnień bazy danych z poziomu " + IntToStr(Zastany) +
                         " do " + IntToStr(Poziom) + ": " + E.Message);
    throw EHLVDBError(1050, std::string(), &E);
  }
  Baza->ZglosKomunikat("Zaktualizowano funkcje i uprawnienia bazy danych z poziomu " + IntToStr(Zastany) + " do " +
                       IntToStr(Poziom));
  if (!ZmianaCzasu.empty())
    Baza->ZglosKomunikat("UWAGA: czas lokalny znaczników czasu bazy danych jest od tej aktualizacji odczytywany inaczej: "
                         "przesunięty o " + (ZmianaCzasu[0] == '-' ? std::string() : "+") + ZmianaCzasu +
                         " min względem dotychczasowego; eksport czyta zmiany zapisane wokół niej tak, że żadna nie "
                         "przepada (część zostanie wysłana ponownie)");
  if (BezStrefy) {
    Baza->ZglosKomunikat("Ustalono strefę czasową znaczników czasu bazy danych: " + Trzymana);
  } else if (Sesji.empty()) {
    Baza->ZglosKomunikat("UWAGA: nie można sprawdzić strefy czasowej znaczników czasu bazy danych " + Trzymana +
                         ": strefę sesji ustawił klient (np. zmienną PGTZ), a " + Powod);
  } else if (!TaSama) {
    // The stamps written so far are in the zone held: it stays.
    Baza->ZglosKomunikat("UWAGA: znaczniki czasu bazy danych są w strefie czasowej " + Trzymana +
                         ", a sesje bazy bez ustawień klienta dostają strefę " + Sesji +
                         "; baza zachowuje strefę " + Trzymana);
  }
}

// ================================================================ 1150 - 1153

void THLVZmianaStruktury_7_3_115_0::Wykonaj() {
  THLVBazaDanych* B = Baza;
  // Product change stamp.
  if (!B->SprawdzCzyJestPoleTowarZmianaIstotna())
    WykonajPolecenieZmiany(B, DodajKolumneWLinii("Towar", "ZmianaIstotna datetime null"));

  // Rules.
  KrokTabeli(B, "Regula",
             {Tabela("Regula",
                     {"RegulaId numeric(9) identity", "Nazwa varchar(40) null", "Typ smallint not null",
                      "TypKarty smallint null", "DataCzasOd datetime null", "DataCzasDo datetime null",
                      "Priorytet smallint not null", "Number1 numeric(16,4) null", "Number2 numeric(16,4) null",
                      "Number3 numeric(16,4) null", "Number4 numeric(16,4) null", "Int1 int null", "Int2 int null",
                      "Int3 int null", "Int4 int null", "Str1 varchar(128) null", "Str2 varchar(128) null",
                      "Zmiana datetime not null", "Aktywny smallint not null", "CentrRegulaId numeric(9) null"},
                     Klucz("PK_REGULA", "RegulaId"))});
  if (!JestKolumna(B, "CentrRegulaId", "Regula", "RegulaId = -1"))
    WykonajPolecenieZmiany(B, DodajKolumneWLinii("Regula", "CentrRegulaId numeric(9) null"));
  KrokTabeli(B, "RegulaTowar",
             {Tabela("RegulaTowar",
                     {"RegulaId numeric(9) not null", "TowId numeric(9) not null", "Znaczenie smallint not null",
                      "Ilosc numeric(16,4) null", "Cena numeric(16,4) null", "Parametr int null"},
                     Klucz("PK_REGULATOWAR", "RegulaId, TowId, Znaczenie")),
              Obcy("RegulaTowar", "FK_REGULATO_REFERENCE_REGULA", "RegulaId", "Regula", "RegulaId"),
              Obcy("RegulaTowar", "FK_REGULATO_REFERENCE_TOWAR", "TowId", "Towar", "TowId")});

  // Profiles and shop links.
  KrokTabeli(B, "PowiazanieSklep",
             {Tabela("PowiazanieSklep",
                     {"SklepId numeric(9) not null", "Id numeric(9) not null", "Typ smallint not null",
                      "Aktywny smallint null", "Zmiana datetime null"},
                     Klucz("PK_POWIAZANIE_SKLEP", "SklepId, Id, Typ")),
              Obcy("PowiazanieSklep", "FK_POWIAZANIESKLEP_REFERENCE_SKLEP", "SklepId", "Sklep", "SklepId"),
              Indeks("PowiazanieSklepTyp", "PowiazanieSklep", "Typ ASC")});
  KrokTabeli(B, "Profil",
             {Tabela("Profil",
                     {"ProfilId numeric(9) identity", "Typ smallint not null", "Nazwa varchar(40) not null",
                      "Aktywny smallint null", "Zmiana datetime null", "Utworzony datetime null"},
                     Klucz("PK_PROFIL", "ProfilId"))});
  KrokTabeli(B, "ProfilKonfig",
             {Tabela("ProfilKonfig",
                     {"ProfilId numeric(9) not null", "ParGrupa varchar(255) not null", "ParNazwa varchar(255) not null",
                      "Kolejny smallint not null", "Wartosc varchar(255) null", "Zmiana datetime null",
                      "Utworzony datetime null"},
                     Klucz("PK_PROFIL_KONFIG", "ProfilId, ParGrupa, ParNazwa, Kolejny")),
              Obcy("ProfilKonfig", "FK_PROFILKONFIG_REFERENCE_PROFIL", "ProfilId", "Profil", "ProfilId")});
  KrokKolumny(B, "ProfilId", "Uzytkownik", "UzId = -1",
              {DodajKolumne("Uzytkownik", "ProfilId numeric(9) null"),
               Obcy("Uzytkownik", "FK_UZYTKOWINK_REFERENCE_PROFIL", "ProfilId", "Profil", "ProfilId")});
  KrokTabeli(B, "SklepProfil",
             {Tabela("SklepProfil",
                     {"SklepId numeric(9) not null", "SklepProfilId numeric(9) not null", "ProfilId numeric(9) null",
                      "Typ smallint not null", "Nazwa varchar(40) not null", "Aktywny smallint null",
                      "Zmiana datetime null", "Utworzony datetime null"},
                     Klucz("PK_SKLEPPROFIL", "SklepId, SklepProfilId")),
              Obcy("SklepProfil", "FK_SKLEPPROFIL_REFERENCE_SKLEP", "SklepId", "Sklep", "SklepId"),
              Obcy("SklepProfil", "FK_SKLEPPROFIL_REFERENCE_PROFIL", "ProfilId", "Profil", "ProfilId")});
  KrokTabeli(B, "SklepProfilKonfig",
             {Tabela("SklepProfilKonfig",
                     {"SklepId numeric(9) not null", "SklepProfilId numeric(9) not null",
                      "ParGrupa varchar(255) not null", "ParNazwa varchar(255) not null", "Kolejny smallint not null",
                      "Wartosc varchar(255) null", "Zmiana datetime null", "Utworzony datetime null"},
                     Klucz("PK_SKLEPPROFIL_KONFIG", "SklepId, SklepProfilId, ParGrupa, ParNazwa, Kolejny")),
              Obcy("SklepProfilKonfig", "FK_SKLEPPROFILKONFIG_REFERENCE_SKLEPPROFIL", "SklepId, SklepProfilId",
                   "SklepProfil", "SklepId, SklepProfilId")});
  KrokKolumny(B, "SklepProfilId", "SklepUzytkownik", "SklepId = -1 and SklepUzId = -1",
              {DodajKolumne("SklepUzytkownik", "SklepProfilId numeric(9) null"),
               Obcy("SklepUzytkownik", "FK_SKLEPUZYTKOWINK_REFERENCE_SKLEPPROFIL", "SklepId, SklepProfilId",
                    "SklepProfil", "SklepId, SklepProfilId")});
  KrokKolumny(B, "UzId", "SklepUzytkownik", "SklepId = -1 and SklepUzId = -1",
              {DodajKolumne("SklepUzytkownik", "UzId numeric(9) null"),
               Obcy("SklepUzytkownik", "FK_SKLEPUZYTKOWINK_REFERENCE_UZYTKOWNIK", "UzId", "Uzytkownik", "UzId")});

  // Sales analysis and report start values.
  KrokTabeli(B, "Czas",
             {Tabela("Czas",
                     {"CzasID numeric(9) not null", "DzienTygodnia numeric(9) null", "DzienMiesiaca numeric(9) null",
                      "Dzien numeric(9) null", "TydzienRoku numeric(9) null", "Tydzien numeric(9) null",
                      "MiesiacRoku numeric(9) null", "Miesiac numeric(9) null", "Weekend numeric(9) null",
                      "Rok numeric(9) null", "Data datetime null"},
                     Klucz("PK_CZAS", "CzasID"), ";")});
  KrokTabeli(
      B, "Sprzedaz",
      {Tabela("Sprzedaz",
              {"TowID numeric(9) not null",
               "SklepID numeric(9) not null",
               "CzasID numeric(9) not null",
               "SklepTowID numeric(9) not null",
               "CenaZakupuNetto decimal(14,3) null",
               "IlZakupiona decimal(14,3) null",
               "IlSprzedana decimal(14,3) null",
               "WartoscSprzedazyNetto decimal(14,3) null",
               "CenaSprzedazyNetto decimal(14,3) null",
               "CenaSprzedazyBrutto decimal(14,3) null",
               "WartoscSprzedazyBrutto decimal(14,3) null",
               "WartoscSprzedazWCenieZakupu decimal(14,3) null",
               "StanTowaru decimal(14,3) null",
               "IlTowPar decimal(14,3) null",
               "IlTowFakt decimal(14,3) null",
               "IlSztTowPar decimal(14,3) null",
               "IlSztTowFakt decimal(14,3) null",
               "WartZakNetPar decimal(14,3) null",
               "WartZakNetFakt decimal(14,3) null",
               "WartZakBrtPar decimal(14,3) null",
               "WartZakBrtFakt decimal(14,3) null",
               "WartSprzNetPar decimal(14,3) null",
               "WartSprzNetFakt decimal(14,3) null",
               "WartSprzBrtPar decimal(14,3) null",
               "WartSprzBrtFakt decimal(14,3) null",
               "WartNetZapas decimal(14,3) null",
               "IlSztTowHurt decimal(14,3) null default 0.0",
               "IlSztTowPrzes decimal(14,3) null default 0.0",
               "IlSztTowRozchody decimal(14,3) null default 0.0",
               "WartZakNetHurt decimal(14,3) null default 0.0",
               "WartZakNetPrzes decimal(14,3) null default 0.0",
               "WartZakNetRozchody decimal(14,3) null default 0.0",
               "WartZakBrtHurt decimal(14,3) null default 0.0",
               "WartZakBrtPrzes decimal(14,3) null default 0.0",
               "WartZakBrtRozchody decimal(14,3) null default 0.0",
               "WartSprzNetHurt decimal(14,3) null default 0.0",
               "WartSprzNetPrzes decimal(14,3) null default 0.0",
               "WartSprzNetRozchody decimal(14,3) null default 0.0",
               "WartSprzBrtHurt decimal(14,3) null default 0.0",
               "WartSprzBrtPrzes decimal(14,3) null default 0.0",
               "WartSprzBrtRozchody decimal(14,3) null default 0.0",
               "IlZakZakupy decimal(14,3) null default 0.0",
               "IlZakPrzes decimal(14,3) null default 0.0",
               "IlZakInne decimal(14,3) null default 0.0",
               "CenaZakZakupy decimal(14,3) null default 0.0",
               "CenaZakPrzes decimal(14,3) null default 0.0",
               "CenaZakInne decimal(14,3) null default 0.0",
               "WartZakZakupy decimal(14,3) null default 0.0",
               "WartZakPrzes decimal(14,3) null default 0.0",
               "WartZakInne decimal(14,3) null default 0.0",
               "Version varchar(60)"},
              Klucz("PK_SPRZEDAZ", "TowID, SklepID, CzasID, SklepTowID"), ";"),
       Indeks("idx_Sprzedaz_TowId", "Sprzedaz", "TowID", ";"),
       Indeks("idx_Sprzedaz_SklepId", "Sprzedaz", "SklepID", ";"),
       Indeks("Sprzedaz_Czas_Sklep_Towar", "Sprzedaz", "CzasId, SklepID, TowID", ";"),
       Indeks("Sprzedaz_Czas_Towar_Sklep", "Sprzedaz", "CzasId, TowID, SklepID", ";"),
       Indeks("Sprzedaz_Towar_Sklep", "Sprzedaz", "TowID, SklepID", ";"),
       Indeks("Sprzedaz_Sklep_Towar", "Sprzedaz", "SklepID, TowID", ";")});
  KrokTabeli(B, "RapWartPocz",
             {Tabela("RapWartPocz",
                     {"RWPId numeric(9) identity", "TypRap smallint not null", "Data datetime not null",
                      "Aktywny smallint not null", "Param1 smallint null", "Param2 smallint null",
                      "Param3 smallint null", "ParamTxt varchar(120) null", "Wykonano datetime not null",
                      "Zmiana datetime not null", "Wersja smallint null"},
                     Klucz("PK_RAPWARTPOCZ", "RWPId")),
              Indeks("idx_RWP_TypRapData", "RapWartPocz", "TypRap, Data")});
  KrokTabeli(B, "SklepRapWartPocz",
             {Tabela("SklepRapWartPocz",
                     {"SklepId numeric(9) not null", "SklepRWPId numeric(9) not null", "TypRap smallint not null",
                      "Data datetime not null", "Aktywny smallint not null", "Param1 smallint null",
                      "Param2 smallint null", "Param3 smallint null", "ParamTxt varchar(120) null",
                      "Wykonano datetime not null", "Zmiana datetime not null", "Wersja smallint null"},
                     Klucz("PK_SKLEPRAPWARTPOCZ", "SklepId, SklepRWPId")),
              Obcy("SklepRapWartPocz", "FK_SKLEPRAPWARTPOCZ_REFERENCE_SKLEP", "SklepId", "Sklep", "SklepId"),
              Indeks("idx_SRWP_TypRapData", "SklepRapWartPocz", "SklepId, TypRap, Data")});
  KrokTabeli(B, "RapWartPoczDane",
             {Tabela("RapWartPoczDane",
                     {"RWPId numeric(9) not null", "MagId numeric(9) not null", "Typ numeric(9) not null",
                      "Numer smallint not null", "Wartosc decimal(15,4) not null"},
                     Klucz("PK_RAPWARTPOCZDANE", "RWPId, MagId, Typ, Numer")),
              Obcy("RapWartPoczDane", "FK_RAPWARTPOCZDANE_REFERENCE_RAPWARTPOCZ", "RWPId", "RapWartPocz", "RWPId"),
              Obcy("RapWartPoczDane", "FK_RAPWARTPOCZDANE_REFERENCE_MAGAZYN", "MagId", "MAGAZYN", "MagId")});
  KrokTabeli(B, "SklepRapWartPoczDane",
             {Tabela("SklepRapWartPoczDane",
                     {"SklepId numeric(9) not null", "SklepRWPId numeric(9) not null", "SklepMagId numeric(9) not null",
                      "Typ numeric(9) not null", "Numer smallint not null", "Wartosc decimal(15,4) not null"},
                     Klucz("PK_SKLEPRAPWARTPOCZDANE", "SklepId, SklepRWPId, SklepMagId, Typ, Numer")),
              Obcy("SklepRapWartPoczDane", "FK_SKLEPRAPWARTPOCZDANE_REFERENCE_SKLEPRAPWARTPOCZ", "SklepId, SklepRWPId",
                   "SklepRapWartPocz", "SklepId, SklepRWPId"),
              Obcy("SklepRapWartPoczDane", "FK_SKLEPRAPWARTPOCZDANE_REFERENCE_SKLEPMAG", "SklepId, SklepMagId",
                   "SklepMagazyn", "SklepId, SklepMagId")});

  // Countries.
  KrokTabeli(B, "Kraj",
             {Tabela("Kraj",
                     {"KrajId numeric(9) identity", "WalId numeric(9) not null", "Kod varchar(10) not null",
                      "Nazwa varchar(60) not null"},
                     Klucz("PK_KRAJ", "KrajId")),
              Obcy("Kraj", "FK_Ref_KrajWal", "WalId", "Waluta", "WalId")});
  KrokTabeli(B, "KrajStawka",
             {Tabela("KrajStawka", {"KrajId numeric(9) not null", "Stawka smallint not null", "Podstawowa smallint"},
                     Klucz("PK_KRAJSTAWKA", "KrajId, Stawka")),
              Obcy("KrajStawka", "FK_Ref_KrajVat", "KrajId", "Kraj", "KrajId")});
  KrokTabeli(B, "TowKraj",
             {Tabela("TowKraj",
                     {"TowId numeric(9) not null", "KrajId numeric(9) not null", "Zmiana datetime not null",
                      "Stawka smallint", "CenaZak decimal(15,4)", "CenaDet decimal(15,4)", "CenaHurt decimal(15,4)",
                      "CenaDod decimal(15,4)", "CenaNoc decimal(15,4)", "Nazwa varchar(120)", "Skrot varchar(40)",
                      "Indeks1 varchar(40)", "Indeks2 varchar(40)", "Opis1 varchar(60)", "Opis2 varchar(60)",
                      "Opis3 varchar(60)", "Opis4 varchar(60)"},
                     Klucz("PK_TOWKRAJ", "TowId, KrajId")),
              Obcy("TowKraj", "FK_Ref_TowKraj", "TowId", "Towar", "TowId"),
              Obcy("TowKraj", "FK_Ref_KrajTow", "KrajId", "Kraj", "KrajId"),
              Indeks("idx_KrajTow", "TowKraj", "KrajId asc, TowId asc")});
  KrokKolumny(B, "KrajId", "HarmWpis", "HarmId = -1",
              {DodajKolumne("HarmWpis", "KrajId numeric(9) null"),
               Obcy("HarmWpis", "FK_Ref_HarmKraj", "KrajId", "Kraj", "KrajId"),
               Indeks("idx_HarmKraj", "HarmWpis", "KrajId asc, HarmId asc")});
  KrokKolumny(B, "KrajId", "Sklep", "SklepId = -1",
              {DodajKolumne("Sklep", "KrajId numeric(9) null"),
               Obcy("Sklep", "FK_Ref_KrajSklep", "KrajId", "Kraj", "KrajId")});

  // Air travel.
  KrokTabeli(B, "LiniaLotnicza",
             {Tabela("LiniaLotnicza",
                     {"LiniaId numeric(9) identity", "Kod varchar(16) not null", "Aktywny smallint not null",
                      "Zmiana datetime not null", "Nazwa varchar(255)"},
                     Klucz("PK_LINIALOTN", "LiniaId")),
              Indeks("idx_LinLotKod", "LiniaLotnicza", "Kod asc"),
              Indeks("idx_LinLotZmiana", "LiniaLotnicza", "Zmiana desc")});
  KrokTabeli(B, "Lotnisko",
             {Tabela("Lotnisko",
                     {"LotnId numeric(9) identity", "Kod varchar(16) not null", "Aktywny smallint not null",
                      "Zmiana datetime not null", "DutyFree smallint not null", "Nazwa varchar(255)",
                      "Kraj varchar(120)"},
                     Klucz("PK_LOTNISKO", "LotnId")),
              Indeks("idx_LotnKod", "Lotnisko", "Kod asc"), Indeks("idx_LotnZmiana", "Lotnisko", "Zmiana desc")});
}

void THLVZmianaStruktury_7_3_115_1::Wykonaj() {
  THLVBazaDanych* B = Baza;
  if (!JestKolumna(B, "ZmianaTylkoCen", "Towar", "TowId = -1"))
    WykonajPolecenieZmiany(B, DodajKolumneWLinii("Towar", "ZmianaTylkoCen datetime null"));
  const char* Warunek = "SklepId = -1 and TowId = -1";
  KrokKolumny(B, "ZmianaIstotna", "SklepFlagi", Warunek,
              {DodajKolumneWLinii("SklepFlagi", "ZmianaIstotna datetime null"),
               Indeks("idx_SFZmianaIstotna", "SklepFlagi", "SklepId asc, ZmianaIstotna desc")});
  KrokKolumny(B, "ZmianaTylkoCen", "SklepFlagi", Warunek,
              {DodajKolumneWLinii("SklepFlagi", "ZmianaTylkoCen datetime null"),
               Indeks("idx_SFZmianaTylkoCen", "SklepFlagi", "SklepId asc, ZmianaTylkoCen desc")});
}

void THLVZmianaStruktury_7_3_115_2::Wykonaj() {
  THLVBazaDanych* B = Baza;
  KrokTabeli(
      B, "PcfUser",
      {Tabela("PcfUser",
              {"PcfUserId int identity", "PcfPStationId numeric(9) null", "PcfCustomerId numeric(9) null",
               "PcfLoyaltyCustomerId numeric(9) null", "Ident varchar(32) not null", "PasswordHash varchar(32) null",
               "FirstName varchar(32) null", "LastName varchar(64) null", "AccessProfile int not null",
               "ValidFrom datetime null", "ValidTo datetime null", "EMail varchar(64) null",
               "Blocked smallint not null", "Active smallint not null"},
              Klucz("PK_PCFUSER", "PcfUserId")),
       "create unique index IxIdent on PcfUser (Ident ASC)",
       Obcy("PcfUser", "FK_PCFUSER_REFERENCE_KONTRS", "PcfPStationId", "Kontrahent", "KontrId"),
       Obcy("PcfUser", "FK_PCFUSER_REFERENCE_KONTRC", "PcfCustomerId", "Kontrahent", "KontrId"),
       Obcy("PcfUser", "FK_PCFUSER_REFERENCE_KONTRL", "PcfLoyaltyCustomerId", "Kontrahent", "KontrId"),
       std::string("insert into dbo.PcfUser (PcfPStationId, PcfCustomerId, PcfLoyaltyCustomerId, Ident, PasswordHash,") +
           CRLF + " FirstName, LastName, AccessProfile, ValidFrom, ValidTo, EMail, Blocked, Active)" + CRLF +
           "values (null, null, null, 'admin', null, null, null, 0, null, null, null, 0, 1)"});
}

void THLVZmianaStruktury_7_3_115_3::Wykonaj() {
  THLVBazaDanych* B = Baza;
  KrokTabeli(B, "SkladnikWzorca",
             {Tabela("SkladnikWzorca",
                     {"SkWzId numeric(9) identity", "TowIdWzorca numeric(9) null", "Nazwa varchar(60) not null",
                      "Kolejnosc smallint not null", "Ilosc decimal(15,4) not null", "Cena decimal(15,4) not null",
                      "Obowiazkowy smallint not null", "Aktywny smallint not null", "Zmiana datetime not null"},
                     Klucz("PK_SKLADNIKWZORCA", "SkWzId")),
              Obcy("SkladnikWzorca", "FK_SKLADNIKWZORCA_REFERENCE_TOWAR", "TowIdWzorca", "Towar", "TowId"),
              Indeks("idx_SkladnikWzorca_TowIdWzorca", "SkladnikWzorca", "TowIdWzorca asc, Kolejnosc asc")});
  KrokTabeli(B, "TowarSkladnika",
             {Tabela("TowarSkladnika",
                     {"SkWzId numeric(9) not null", "TowId numeric(9) not null", "Kolejnosc smallint not null"},
                     Klucz("PK_TOWARSKLADNIKA", "SkWzId, TowId")),
              Obcy("TowarSkladnika", "FK_TOWARSKLADNIKA_REFERENCE_SKLADNIKWZORCA", "SkWzId", "SkladnikWzorca",
                   "SkWzId"),
              Obcy("TowarSkladnika", "FK_TOWARSKLADNIKA_REFERENCE_TOWAR", "TowId", "Towar", "TowId"),
              Indeks("idx_TowarSkladniaka", "TowarSkladnika", "SkWzId asc")});
}

// ================================================================ 1160 - 1164

namespace {

void TabelaKursowWalut(THLVBazaDanych* B) {
  KrokTabeli(B, "KursWaluty",
             {Tabela("KursWaluty",
                     {"WalId numeric(9) not null", "Data datetime not null", "KursZr decimal(15,4) null",
                      "Spread decimal(15,4) null", "Kurs decimal(15,4) null", "KursZakZr decimal(15,4) null",
                      "SpreadZak decimal(15,4) null", "KursZak decimal(15,4) null"},
                     Klucz("PK_KURSWALUTY", "WalId, Data")),
              Obcy("KursWaluty", "FK_KURSWAL_REFERENCE_WAL", "WalId", "Waluta", "WalId")});
}

}  // namespace

void THLVZmianaStruktury_7_3_116_0::Wykonaj() {
  THLVBazaDanych* B = Baza;
  const char* W = "WalId = -1";
  KolumnaProsta(B, "Waluta", "Spread", "decimal(15,4) null", W);
  KolumnaProsta(B, "Waluta", "SpreadZak", "decimal(15,4) null", W);
  KolumnaProsta(B, "Waluta", "KursZak", "decimal(15,4) null", W);
  WykonajPolecenieZmiany(B, "update Waluta set KursZak = Kurs where KursZak is null");
  TabelaKursowWalut(B);
}

void THLVZmianaStruktury_7_3_116_1::Wykonaj() {
  KolumnaProsta(Baza, "KursWaluty", "NrTabeli", "varchar(60) null", "WalId = -1");
  KolumnaProsta(Baza, "KursWaluty", "NrTabeliZak", "varchar(60) null", "WalId = -1");
}

void THLVZmianaStruktury_7_3_116_2::Wykonaj() {
  KrokKolumny(Baza, "Przeznaczenie", "Towar", "TowId = -1",
              {"alter table Towar add Przeznaczenie smallint null default 3",
               "update Towar set Przeznaczenie = 3 where Przeznaczenie is null"});
  KolumnaProsta(Baza, "SklepTowar", "Przeznaczenie", "smallint null", "SklepId = -1 and SklepTowId = -1");
}

void THLVZmianaStruktury_7_3_116_3::Wykonaj() {
  THLVBazaDanych* B = Baza;
  KrokTabeli(B, "DokKurs",
             {Tabela("DokKurs",
                     {"DokId numeric(9) not null", "Znaczenie smallint not null", "WalId numeric(9) not null",
                      "Kurs decimal(15,4) null", "Data datetime null", "NrTabeli varchar(60) null"},
                     Klucz("PK_DOKKURS", "DokId, Znaczenie")),
              "alter table DokKurs add constraint FK_DOKKURS_DOK foreign key (DokId) references Dok (DokId)",
              "alter table DokKurs add constraint FK_DOKKURS_WAL foreign key (WalId) references Waluta (WalId)",
              "create index idx_DokKursWal on DokKurs (WalId asc)"});
  KrokTabeli(B, "SklepDokKurs",
             {Tabela("SklepDokKurs",
                     {"SklepId numeric(9) not null", "SklepDokId numeric(9) not null", "Znaczenie smallint not null",
                      "SklepWalId numeric(9) not null", "Kurs decimal(15,4) null", "Data datetime null",
                      "NrTabeli varchar(60) null"},
                     Klucz("PK_SKLEPDOKKURS", "SklepId, SklepDokId, Znaczenie")),
              Obcy("SklepDokKurs", "FK_SKLDOKKURS_SKLEPDOK", "SklepId, SklepDokId", "SklepDok", "SklepId, SklepDokId"),
              Obcy("SklepDokKurs", "FK_SKLDOKKURS_WAL", "SklepId, SklepWalId", "SklepWaluta", "SklepId, SklepWalId"),
              Indeks("idx_SklDokKursWal", "SklepDokKurs", "SklepId asc, SklepWalId asc")});
}

void THLVZmianaStruktury_7_3_116_4::Wykonaj() { TabeleRegulDokumentow(Baza); }

// ================================================================ 1170 - 1179

void THLVZmianaStruktury_7_3_117_0::Wykonaj() {
  THLVBazaDanych* B = Baza;
  KrokTabeli(B, "PrtMag",
             {Tabela("PrtMag",
                     KolumnyPartii({"TowId numeric(9) not null", "PMId numeric(9) not null",
                                    "MagId numeric(9) not null"}),
                     Klucz("PK_PRTMAG", "TowId, PMId")),
              Obcy("PrtMag", "Ref_PrtMagTowar", "TowId", "Towar", "TowId"),
              Obcy("PrtMag", "Ref_PrtMagMagazyn", "MagId", "Magazyn", "MagId"),
              Indeks("idx_PrtMagFifo", "PrtMag", "TowId asc, MagId asc, Data asc, KolejnyWDniu asc, PMId asc"),
              Indeks("idx_PrtMagZmn", "PrtMag", "Zmiana asc"),
              Indeks("idx_PrtMagNrPrt", "PrtMag", "NrPartii asc, TowId asc, PMId asc")});
  KrokTabeli(B, "RozPrtMag",
             {Tabela("RozPrtMag",
                     {"TowId numeric(9) not null", "PMId numeric(9) not null", "Znaczenie smallint not null",
                      "DokId numeric(9) not null", "Kolejnosc int not null", "IloscPrt decimal(15,4) null",
                      "Dzien datetime null"},
                     Klucz("PK_ROZPRTMAG", "TowId, PMId, Znaczenie, DokId, Kolejnosc")),
              Obcy("RozPrtMag", "Ref_RozPrtMagPrt", "TowId, PMId", "PrtMag", "TowId, PMId"),
              Obcy("RozPrtMag", "Ref_RozPrtMagPoz", "DokId, Kolejnosc", "PozDok", "DokId, Kolejnosc"),
              Indeks("idx_RozPrtMagPoz", "RozPrtMag", "DokId asc, Kolejnosc asc, Znaczenie asc, PMId asc"),
              Indeks("idx_RozPrtMagDzien", "RozPrtMag", "Dzien asc")});
  KrokTabeli(B, "SklepPrtMag",
             {Tabela("SklepPrtMag",
                     KolumnyPartii({"SklepId numeric(9) not null", "SklepTowId numeric(9) not null",
                                    "PMId numeric(9) not null", "SklepMagId numeric(9) not null"}),
                     Klucz("PK_SKLEPPRTMAG", "SklepId, SklepTowId, PMId")),
              Obcy("SklepPrtMag", "Ref_SkPrtMagTowar", "SklepId, SklepTowId", "SklepTowar", "SklepId, SklepTowId"),
              Obcy("SklepPrtMag", "Ref_SkPrtMagMagazyn", "SklepId, SklepMagId", "SklepMagazyn", "SklepId, SklepMagId"),
              Indeks("idx_SkPrtMagFifo", "SklepPrtMag",
                     "SklepId asc, SklepTowId asc, SklepMagId asc, Data asc, KolejnyWDniu asc, PMId asc"),
              Indeks("idx_SkPrtMagZmn", "SklepPrtMag", "Zmiana asc"),
              Indeks("idx_SkPrtMagNrPrt", "SklepPrtMag", "NrPartii asc, SklepId asc, SklepTowId asc, PMId asc")});
  KrokTabeli(B, "SklepRozPrtMag",
             {Tabela("SklepRozPrtMag",
                     {"SklepId numeric(9) not null", "SklepTowId numeric(9) not null", "PMId numeric(9) not null",
                      "Znaczenie smallint not null", "SklepDokId numeric(9) not null", "Kolejnosc int not null",
                      "IloscPrt decimal(15,4) null", "Dzien datetime null"},
                     Klucz("PK_SKLEPROZPRTMAG", "SklepId, SklepTowId, PMId, Znaczenie, SklepDokId, Kolejnosc")),
              Obcy("SklepRozPrtMag", "Ref_SkRozPrtMagPrt", "SklepId, SklepTowId, PMId", "SklepPrtMag",
                   "SklepId, SklepTowId, PMId"),
              Obcy("SklepRozPrtMag", "Ref_SkRozPrtMagPoz", "SklepId, SklepDokId, Kolejnosc", "SklepPozDok",
                   "SklepId, SklepDokId, Kolejnosc"),
              Indeks("idx_SkRozPrtMagPoz", "SklepRozPrtMag",
                     "SklepId asc, SklepDokId asc, Kolejnosc asc, Znaczenie asc, PMId asc")});
}

void THLVZmianaStruktury_7_3_117_1::Wykonaj() {
  KolumnaProsta(Baza, "Towar", "ObslugaPartii", "smallint null", "TowId = -1");
  KolumnaProsta(Baza, "SklepTowar", "ObslugaPartii", "smallint null", "SklepId = -1 and SklepTowId = -1");
}

void THLVZmianaStruktury_7_3_117_2::Wykonaj() {
  THLVBazaDanych* B = Baza;
  const char* W = "TowId = -1 and PMId = -1";
  const char* WS = "SklepId = -1 and SklepTowId = -1 and PMId = -1";
  KolumnaProsta(B, "PrtMag", "KontrId", "numeric(9) null", W);
  KolumnaProsta(B, "PrtMag", "NrPozycji", "int null", W);
  KolumnaProsta(B, "SklepPrtMag", "SklepKontrId", "numeric(9) null", WS);
  KolumnaProsta(B, "SklepPrtMag", "NrPozycji", "int null", WS);
  KrokTabeli(B, "SzczegPrtMag",
             {Tabela("SzczegPrtMag",
                     {"TowId numeric(9) not null", "PMId numeric(9) not null", "TypDanych smallint not null",
                      "Tekst varchar(255) not null"},
                     Klucz("PK_SZCZEGPRTMAG", "TowId, PMId, TypDanych")),
              Obcy("SzczegPrtMag", "Ref_SzczegPrtMag", "TowId, PMId", "PrtMag", "TowId, PMId")});
  KrokTabeli(B, "SklepSzczegPrtMag",
             {Tabela("SklepSzczegPrtMag",
                     {"SklepId numeric(9) not null", "SklepTowId numeric(9) not null", "PMId numeric(9) not null",
                      "TypDanych smallint not null", "Tekst varchar(255) not null"},
                     Klucz("PK_SKLEPSZCZEGPRTMAG", "SklepId, SklepTowId, PMId, TypDanych")),
              Obcy("SklepSzczegPrtMag", "Ref_SklepSzczegPrtMag", "SklepId, SklepTowId, PMId", "SklepPrtMag",
                   "SklepId, SklepTowId, PMId")});
}

void THLVZmianaStruktury_7_3_117_3::Wykonaj() {
  THLVBazaDanych* B = Baza;
  KrokTabeli(B, "TekstPoz",
             {Tabela("TekstPoz",
                     {"DokId numeric(9) not null", "Kolejnosc int not null", "Znaczenie smallint not null",
                      "Tekst varchar(255) not null"},
                     Klucz("PK_TEKSTPOZ", "DokId, Kolejnosc, Znaczenie")),
              Obcy("TekstPoz", "Ref_TekstPoz", "DokId, Kolejnosc", "PozDok", "DokId, Kolejnosc")});
  KrokTabeli(B, "SklepTekstPoz",
             {Tabela("SklepTekstPoz",
                     {"SklepId numeric(9) not null", "SklepDokId numeric(9) not null", "Kolejnosc int not null",
                      "Znaczenie smallint not null", "Tekst varchar(255) not null"},
                     Klucz("PK_SKLEPTEKSTPOZ", "SklepId, SklepDokId, Kolejnosc, Znaczenie")),
              Obcy("SklepTekstPoz", "Ref_SklepTekstPoz", "SklepId, SklepDokId, Kolejnosc", "SklepPozDok",
                   "SklepId, SklepDokId, Kolejnosc")});
}

void THLVZmianaStruktury_7_3_117_4::Wykonaj() { TabeleRegulDokumentow(Baza); }

void THLVZmianaStruktury_7_3_117_5::Wykonaj() {
  static const char* const Kolumny[][3] = {
      {"Asort", "CentrAsId", "AsId = -1"},        {"JM", "CentrJMId", "JMId = -1"},
      {"Waluta", "CentrWalId", "WalId = -1"},     {"KodWazony", "CentrKWId", "KWId = -1"},
      {"Parametr", "CentrParId", "ParId = -1"},   {"Kategoria", "CentrKatId", "KatId = -1"},
      {"Artykul", "CentrArtId", "ArtId = -1"},    {"Uzytkownik", "CentrUzId", "UzId = -1"},
      {"Polityka", "CentrPolId", "PolId = -1"},   {"Wzorzec", "CentrWzId", "WzId = -1"},
  };
  for (const auto& K : Kolumny) KolumnaCentrali(Baza, K[0], K[1], K[2]);
}

void THLVZmianaStruktury_7_3_117_6::Wykonaj() {
  THLVBazaDanych* B = Baza;
  KrokTabeli(B, "DzienRozl",
             {Tabela("DzienRozl", {"Dzien datetime not null", "Status smallint not null", "Zmiana datetime not null"},
                     Klucz("PK_DZIENROZL", "Dzien")),
              Indeks("idx_DzienZmiana", "DzienRozl", "Zmiana asc")});
  KrokTabeli(B, "DzienRozlParam",
             {Tabela("DzienRozlParam",
                     {"Dzien datetime not null", "Znaczenie smallint not null", "Wartosc varchar(255) not null"},
                     Klucz("PK_DZIENROZLPARAM", "Dzien, Znaczenie")),
              Obcy("DzienRozlParam", "Ref_DzienRozlPar", "Dzien", "DzienRozl", "Dzien")});
  KrokTabeli(B, "StanPrtMag",
             {Tabela("StanPrtMag",
                     {"Dzien datetime not null", "TowId numeric(9) not null", "PMId numeric(9) not null",
                      "StanPrt decimal(15,4) not null"},
                     Klucz("PK_STANPRTMAG", "Dzien, TowId, PMId")),
              Indeks("idx_StanPrt", "StanPrtMag", "TowId asc, PMId asc, Dzien asc"),
              Obcy("StanPrtMag", "Ref_StanPrtDzien", "Dzien", "DzienRozl", "Dzien"),
              Obcy("StanPrtMag", "Ref_StanPrtMag", "TowId, PMId", "PrtMag", "TowId, PMId")});
  KrokTabeli(B, "SklepDzienRozl",
             {Tabela("SklepDzienRozl",
                     {"SklepId numeric(9) not null", "Dzien datetime not null", "Status smallint not null",
                      "Zmiana datetime not null"},
                     Klucz("PK_SKLEPDZIENROZL", "SklepId, Dzien")),
              Indeks("idx_SkDzienZmiana", "SklepDzienRozl", "Zmiana asc"),
              Obcy("SklepDzienRozl", "Ref_SkDzienRozl", "SklepId", "Sklep", "SklepId")});
  KrokTabeli(B, "SklepDzienRozlParam",
             {Tabela("SklepDzienRozlParam",
                     {"SklepId numeric(9) not null", "Dzien datetime not null", "Znaczenie smallint not null",
                      "Wartosc varchar(255) not null"},
                     Klucz("PK_SKLEPDZIENROZLPARAM", "SklepId, Dzien, Znaczenie")),
              Obcy("SklepDzienRozlParam", "Ref_SkDzienRozlPar", "SklepId, Dzien", "SklepDzienRozl", "SklepId, Dzien")});
  KrokTabeli(B, "SklepStanPrtMag",
             {Tabela("SklepStanPrtMag",
                     {"SklepId numeric(9) not null", "Dzien datetime not null", "SklepTowId numeric(9) not null",
                      "PMId numeric(9) not null", "StanPrt decimal(15,4) not null"},
                     Klucz("PK_SKLEPSTANPRTMAG", "SklepId, Dzien, SklepTowId, PMId")),
              Indeks("idx_SkStanPrt", "SklepStanPrtMag", "SklepId asc, SklepTowId asc, PMId asc, Dzien asc"),
              Obcy("SklepStanPrtMag", "Ref_SkStanPrtDzien", "SklepId, Dzien", "SklepDzienRozl", "SklepId, Dzien"),
              Obcy("SklepStanPrtMag", "Ref_SkStanPrtMag", "SklepId, SklepTowId, PMId", "SklepPrtMag",
                   "SklepId, SklepTowId, PMId")});
  KrokKolumny(B, "CentrDokId", "Dok", "DokId = -1",
              {DodajKolumne("Dok", "CentrDokId decimal(15,4) null"),
               Indeks("idx_DokCentrDokId", "Dok", "CentrDokId asc")});
  KrokKolumny(B, "Automatyczny", "Wzorzec", "WzId = -1",
              {DodajKolumne("Wzorzec", "Automatyczny smallint null"),
               std::string("update Wzorzec set Automatyczny = 1") + CRLF + "where TypWzorca = 0" + CRLF +
                   "and   exists (select 1 from PozWz PW1" + CRLF +
                   "              where PW1.WzId = Wzorzec.WzId and PW1.Kolejnosc = 1 and PW1.IloscPlus = 1" + CRLF +
                   "              and   not exists (select 1 from PozWz PW2" + CRLF +
                   "                                where PW2.WzId = Wzorzec.WzId and PW2.Kolejnosc <> 1" + CRLF +
                   "                                and   PW2.IloscPlus > 0)" + CRLF +
                   "              and   Wzorzec.Nazwa like (select top 1 Nazwa from Towar where TowId = PW1.TowId)"
                   " + ' x 1%')"});
  KolumnaProsta(B, "PrtMag", "ZmianaIstotna", "datetime null", "TowId = -1 and PMId = -1");
  KolumnaProsta(B, "RozPrtMag", "Zmiana", "datetime null", "TowId = -1 and PMId = -1 and Znaczenie = -1");
}

void THLVZmianaStruktury_7_3_117_7::Wykonaj() {
  KolumnaProsta(Baza, "TowarSkladnika", "Domyslny", "smallint null", "SkWzId = -1 and TowId = -1");
  KolumnaProsta(Baza, "Towar", "UkrycNaKasie", "smallint null", "TowId = -1");
  KolumnaProsta(Baza, "SklepTowar", "UkrycNaKasie", "smallint null", "SklepId = -1 and SklepTowId = -1");
}

void THLVZmianaStruktury_7_3_117_8::Wykonaj() {
  THLVBazaDanych* B = Baza;
  KolumnaCentrali(B, "SkladnikWzorca", "CentrSkWzId", "SkWzId = -1");
  KrokTabeli(B, "DostProd",
             {Tabela("DostProd",
                     {"DostId numeric(9) not null", "ProdId numeric(9) not null", "RabatProd decimal(10,4) not null"},
                     Klucz("PK_DOSTPROD", "DostId, ProdId")),
              Obcy("DostProd", "Ref_DostPrKth", "DostId", "Kontrahent", "KontrId"),
              Obcy("DostProd", "Ref_PrDostKth", "ProdId", "Kontrahent", "KontrId")});
}

void THLVZmianaStruktury_7_3_117_9::Wykonaj() {
  THLVBazaDanych* B = Baza;
  auto JestParam1 = [&] { return JestKolumna(B, "Param1", "Wzorzec", "WzId = -1"); };
  if (!JestParam1()) {
    if (NaPostgreSQL(B)) {
      // One step, so its wait for Wzorzec is bounded as every other's is.
      KrokZmiany(B, [&] {
        if (JestParam1()) return;
        WykonajPolecenieZmiany(B, "alter table Wzorzec add Param1 decimal(10,4) null");
        WykonajPolecenieZmiany(B, "alter table Wzorzec alter column Nazwa type varchar(120), "
                                  "alter column Nazwa set not null");
      });
    } else {
      THLVTransakcja Tr(B);
      WykonajPolecenieZmiany(B, "alter table Wzorzec add Param1 decimal(10,4) null");
      if (GrupaSybase(B))
        WykonajPolecenieZmiany(B, "alter table Wzorzec modify Nazwa varchar(120) not null");
      else
        WykonajPolecenieZmiany(B, "alter table Wzorzec alter column Nazwa varchar(120) not null");
      Tr.Zatwierdz();
    }
  }
  KolumnaProsta(B, "Wzorzec", "Param2", "decimal(10,4) null", "WzId = -1");
}

// ================================================================ 1185 - 1189

namespace {

// Brings a rule-link table to the form with Kolejnosc in its key, through a
// work table, each statement finding what an earlier one left, so that an
// interrupted run goes on from where it stopped.
void PrzebudujTabeleRegul(THLVBazaDanych* B, bool Sklepowa) {
  const std::string Nazwa = Sklepowa ? "SklepRegulaDok" : "RegulaDok";
  const std::string Robocza = Sklepowa ? "SklepUpgr1185" : "Upgr1185";
  const std::string Warunek = Sklepowa ? "SklepId = -1 and SklepDokId = -1" : "DokId = -1";
  const std::string Kolumny = Sklepowa ? "SklepId, SklepDokId, SklepRegulaId, CentrRegulaId, Wartosc, Tekst"
                                       : "DokId, RegulaId, Wartosc, Tekst";
  const std::string Zrodlowe = Sklepowa ? "T.SklepId, T.SklepDokId, T.SklepRegulaId, T.CentrRegulaId, T.Wartosc, T.Tekst"
                                        : "T.DokId, T.RegulaId, T.Wartosc, T.Tekst";
  const std::string TenSamKlucz =
      Sklepowa ? "K.SklepId = T.SklepId and K.SklepDokId = T.SklepDokId and K.SklepRegulaId = T.SklepRegulaId"
               : "K.DokId = T.DokId and K.RegulaId = T.RegulaId";

  auto Przebuduj = [&] {
    const bool Jest = B->SprawdzCzyJestTabelaONazwie(Nazwa);
    if (Jest && !JestKolumna(B, "Kolejnosc", Nazwa, Warunek)) {
      if (!B->SprawdzCzyJestTabelaONazwie(Robocza))
        WykonajPolecenieZmiany(B, Sklepowa ? TabelaSklepRegulaDok(Robocza, false, "PK_SKLEPUPGR1185")
                                           : TabelaRegulaDok(Robocza, false, "PK_UPGR1185"));
      WykonajPolecenieZmiany(B, "insert into " + Robocza + " (" + Kolumny + ")" + CRLF + "select " + Zrodlowe +
                                    " from " + Nazwa + " T" + CRLF + "where not exists (select 1 from " + Robocza +
                                    " K where " + TenSamKlucz + ")");
      WykonajPolecenieZmiany(B, "delete from " + Nazwa);
      WykonajPolecenieZmiany(B, "drop table " + Nazwa);
    }
    // The new form with its keys (a table in it already gets what it lacks).
    TPolecenia P = {Sklepowa ? TabelaSklepRegulaDok(Nazwa, true, "PK_SKLEPREGULADOK")
                             : TabelaRegulaDok(Nazwa, true, "PK_REGULADOK")};
    for (auto& S : Sklepowa ? KluczeObceSklepRegulaDok() : KluczeObceRegulaDok()) P.push_back(S);
    KrokTabeli(B, Nazwa, P);
    if (B->SprawdzCzyJestTabelaONazwie(Robocza)) {
      std::string Istnieje = Sklepowa ? "and   exists (select 1 from SklepDok D where D.SklepId = T.SklepId and "
                                        "D.SklepDokId = T.SklepDokId)"
                                      : std::string("and   exists (select 1 from Dok D where D.DokId = T.DokId)") + CRLF +
                                            "and   exists (select 1 from Regula R where R.RegulaId = T.RegulaId)";
      std::string Docelowe = Sklepowa ? "SklepId, SklepDokId, SklepRegulaId, Kolejnosc, CentrRegulaId, Wartosc, Tekst"
                                      : "DokId, RegulaId, Kolejnosc, Wartosc, Tekst";
      std::string Wartosci = Sklepowa ? "T.SklepId, T.SklepDokId, T.SklepRegulaId, 0, T.CentrRegulaId, T.Wartosc, T.Tekst"
                                      : "T.DokId, T.RegulaId, 0, T.Wartosc, T.Tekst";
      WykonajPolecenieZmiany(B, "insert into " + Nazwa + " (" + Docelowe + ")" + CRLF + "select " + Wartosci +
                                    " from " + Robocza + " T" + CRLF + "where not exists (select 1 from " + Nazwa +
                                    " K where " + TenSamKlucz + ")" + CRLF + Istnieje);
      WykonajPolecenieZmiany(B, "delete from " + Robocza);
      WykonajPolecenieZmiany(B, "drop table " + Robocza);
    }
  };
  // On PostgreSQL a rebuild is one step: no other session sees the table
  // emptied or gone on the way, and a kill or a refused lock takes it back.
  if (NaPostgreSQL(B) && (!B->SprawdzCzyJestTabelaONazwie(Nazwa) || !JestKolumna(B, "Kolejnosc", Nazwa, Warunek) ||
                          B->SprawdzCzyJestTabelaONazwie(Robocza)))
    KrokZmiany(B, Przebuduj);
  else
    Przebuduj();
}

}  // namespace

void THLVZmianaStruktury_7_3_118_5::Wykonaj() {
  PrzebudujTabeleRegul(Baza, false);
  PrzebudujTabeleRegul(Baza, true);
}

void THLVZmianaStruktury_7_3_118_6::Wykonaj() {
  KrokTabeli(Baza, "RegulaSklep",
             {Tabela("RegulaSklep",
                     {"RegulaId numeric(9) not null", "SklepId numeric(9) not null", "Aktywny smallint not null",
                      "Zmiana datetime not null"},
                     Klucz("PK_REGULASKLEP", "RegulaId, SklepId")),
              Obcy("RegulaSklep", "FK_RegulaSklep_Regula", "RegulaId", "Regula", "RegulaId"),
              Obcy("RegulaSklep", "FK_RegulaSklep_Sklep", "SklepId", "Sklep", "SklepId")});
}

void THLVZmianaStruktury_7_3_118_7::Wykonaj() {
  const char* W = "SkWzId = -1 and TowId = -1";
  KolumnaProsta(Baza, "TowarSkladnika", "Cena", "decimal(15,4) null", W);
  KolumnaProsta(Baza, "TowarSkladnika", "Ilosc", "decimal(15,4) null default 1", W);
  KolumnaProsta(Baza, "SkladnikWzorca", "WyborWielu", "smallint null", "SkWzId = -1");
  KolumnaProsta(Baza, "SkladnikWzorca", "CzyDodatek", "smallint null", "SkWzId = -1");
  KolumnaProsta(Baza, "SkladnikWzorca", "RozneCeny", "smallint null", "SkWzId = -1");
}

namespace {

// A Dok index created once: each engine's own existence test keeps the
// statement repeatable (PostgreSQL knows no statement-level if).
void IndeksDok(THLVBazaDanych* B, const std::string& Nazwa, const std::string& Kolumny) {
  const std::string Tekst = Indeks(Nazwa, "Dok", Kolumny);
  if (GrupaSybase(B))
    WykonajPolecenieZmiany(B, "if not exists (select 1 from sysindex where index_name = '" + Nazwa + "') " + Tekst);
  else if (B->GetRodzajBazyDanych() == rbdPostgreSQL)
    WykonajPolecenieZmiany(B, Indeks("if not exists " + Nazwa, "Dok", Kolumny));
  else
    WykonajPolecenieZmiany(B, "if not exists (select 1 from sysindexes where name = '" + Nazwa + "') " + Tekst);
}

}  // namespace

void THLVZmianaStruktury_7_3_118_8::Wykonaj() {
  IndeksDok(Baza, "DokTypDok", "TypDok asc, Data asc, KolejnyWDniu asc");
}

// Without it the day's highest number is looked for through every document.
void THLVZmianaStruktury_7_3_118_9::Wykonaj() { IndeksDok(Baza, "DokData", "Data asc, KolejnyWDniu asc"); }

// 1188 ran before, so DokTypDok stays.
void THLVZmianaStruktury_7_3_119_0::Wykonaj() {
  if (Baza->GetRodzajBazyDanych() == rbdPostgreSQL) WykonajPolecenieZmiany(Baza, "drop index if exists idx_DokTypData");
}

// Earlier builds re-ran here the changes recorded with a version text other
// than their own, but every build records the same text: 1192 re-runs every
// change an earlier run recorded.
void THLVZmianaStruktury_7_3_119_1::Wykonaj() {}

// On PostgreSQL the steps of every change below 1188 that an earlier run
// recorded run again, whichever build that was, each making only what it
// lacks; this build makes a step whole or not at all, so what this run made
// is not looked at again. 1160's fill of every run stays aside (data, not
// structure); 1188 to 1190 are a statement each, never half made. Elsewhere a
// step is judged by its first object alone: nothing to find.
void THLVZmianaStruktury_7_3_119_2::Wykonaj() {
  if (!NaPostgreSQL(Baza)) return;
  TQelSetOfIntegers Lista(100);
  ListaZmianStruktury_7_3(Lista);
  for (int I = 0; I < Lista.GetCount(); ++I) {
    const int ModId = Lista.GetValues(I);
    if (ModId >= 1188 || !Baza->CzyZastanoUpgradeStruktury_7_3(ModId)) continue;
    if (ModId == 1160) {
      TabelaKursowWalut(Baza);
      continue;
    }
    std::unique_ptr<THLVZmianaStruktury_7_3> Zmiana(UtworzZmianeStruktury_7_3(Baza, ModId));
    Zmiana->Wykonaj();
  }
}
