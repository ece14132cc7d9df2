/*
 * Simulates a database link in memory for the upgrade tests. TKatalogLink logs each statement and
 * each begin, commit or rollback in Wykonane. It then parses structure statements in Zastosuj to
 * update its tables, keys, indexes and Struktura_7_3 ids, and creates TKatalogResultSet for
 * queries. DoOpen recognises query texts by fixed substrings and fills string-only columns and
 * rows from the link's state. NaKatalogu swaps such a link into a database object, and
 * KatalogBazy_7_2 seeds a 7.2 catalogue.
 */
#pragma once
// A link below the ODBC layer for the upgrade tests: it keeps a catalogue of
// tables and their columns that the structure statements it runs change,
// answers the presence tests from it, records every statement, serves
// Wersja_7_2 rows and fails a chosen statement.
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "library/data/Qelodbc.h"
#include "tests/backoffice/db/StanBazy.h"

namespace hlvtest {

// Lowers only ASCII A–Z by adding 32; any other byte, including the bytes of UTF-8 Polish letters,
// passes unchanged.
inline std::string Male(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return S;
}

// Declared ahead because the result set keeps a pointer to the link; DoOpen, which reads the
// link's fields, is defined after the link class.
class TKatalogLink;

class TKatalogResultSet : public TMCustomResultSet {
 public:
  TKatalogResultSet(TMCustomDBLink* ALink, TKMQuery* AQuery, TKatalogLink* AKatalog)
      : TMCustomResultSet(ALink, AQuery), K(AKatalog) {}
  int GetFieldCount() override { return static_cast<int>(Kolumny.size()); }
  int GetPosition() override { return Pozycja; }
  // Clamps into the rows: with 3 rows, Row 5 gives 2 and Row -1 gives 0; with no rows the position
  // becomes -1.
  void DoSetPosition(int Row) override {
    int N = static_cast<int>(Wiersze.size());
    Pozycja = Row < 0 ? (N > 0 ? 0 : -1) : (Row >= N ? N - 1 : Row);
  }
  int GetCount() override { return static_cast<int>(Wiersze.size()); }
  bool GetCountKnown() override { return true; }
  bool GetIsEmpty() override { return Wiersze.empty(); }
  std::string GetFieldName(int Column) override { return Kolumny[Column]; }
  TMFieldType GetFieldType(int) override { return mftString; }
  void DoOpen(const std::string& Text, TMParams*) override;
  // A cell counts as NULL when it holds the literal "<null>", or when the position is outside the
  // rows, since Komorka then returns that marker.
  bool IsFieldNull(int Column) override { return Komorka(Column) == "<null>"; }
  std::string GetStringFieldValue(int Column) override { return IsFieldNull(Column) ? "" : Komorka(Column); }
  // std::stoi throws on text that does not start with a number.
  int32_t GetIntegerFieldValue(int Column) override {
    return IsFieldNull(Column) ? 0 : std::stoi(Komorka(Column));
  }
  // Goes through the integer reading, so a cell "1.5" yields 1.
  double GetFloatFieldValue(int Column) override { return GetIntegerFieldValue(Column); }
  long double GetExtendedFieldValue(int Column) override { return GetIntegerFieldValue(Column); }
  // Every date cell reads as the zero date, whatever the row holds.
  TDateTime GetDateTimeFieldValue(int) override { return TDateTime(0.0); }

  std::vector<std::string> Kolumny;
  std::vector<std::vector<std::string>> Wiersze;

 private:
  std::string Komorka(int Column) {
    if (Pozycja < 0 || Pozycja >= static_cast<int>(Wiersze.size())) return "<null>";
    return Wiersze[Pozycja][Column];
  }
  TKatalogLink* K;
  int Pozycja = -1;
};

class TKatalogLink : public TMOdbcLink {
 public:
  TKatalogLink() : TMOdbcLink(nullptr) {}
  ~TKatalogLink() override { BeforeDestruction(); }

  // Keys are lower case so lookups made with the lower-cased query text find them; column lists
  // keep the case they were given in.
  std::map<std::string, std::vector<std::string>> Tabele;  // lower-case name -> columns
  // Filled by inserts into Struktura_7_3 and emptied by deletes; the same id may appear more than
  // once.
  std::vector<int> Zapisane;                                  // rows of Struktura_7_3
  std::vector<std::vector<std::string>> Wersja_7_2;           // Upgrade, Status, Nazwa
  std::vector<std::string> Wykonane;
  std::set<std::string> Indeksy;  // lower-case names of the indexes created
  // "table.name" in lower case of the keys and indexes created (PostgreSQL's tests).
  std::set<std::string> KluczeTabel, IndeksyTabel;
  std::string WersjaSilnika, Runtime;  // what SQL Anywhere's property() answers
  // Matched against the statement as written, not lower-cased, in both DoExecSQL and DoOpen; an
  // empty value refuses nothing.
  std::string Blad;  // a statement containing this fails
  bool WTransakcji = false;

  // Replaces any columns already recorded under the lower-cased name.
  void Tabela(const std::string& Nazwa, std::vector<std::string> Kolumny) { Tabele[Male(Nazwa)] = Kolumny; }

  TMCustomResultSet* CreateResultSet(TKMQuery* Query) override { return new TKatalogResultSet(this, Query, this); }
  void DoConnect(const std::string&, const std::string&) override {}
  void DoDisconnect() override {}
  bool GetInTransaction() override { return WTransakcji; }
  void DoStartTransaction() override {
    Wykonane.push_back("<begin>");
    WTransakcji = true;
  }
  void DoCommit() override {
    Wykonane.push_back("<commit>");
    WTransakcji = false;
  }
  void DoRollback() override {
    Wykonane.push_back("<rollback>");
    WTransakcji = false;
  }
  // The statement is logged before the refusal check, so a refused one appears in Wykonane but
  // leaves the catalogue unchanged.
  void DoExecSQL(const std::string& Text, TMParams*) override {
    Wykonane.push_back(Text);
    if (!Blad.empty() && Text.find(Blad) != std::string::npos) throw Exception("statement refused: " + Blad);
    Zastosuj(Text);
  }

 private:
  // Skips spaces, CR, LF and '(' then reads up to a space, CR, LF, '(', ',' or ')'. For example
  // "alter table towar add zmiana int" yields alter, table, towar, add, zmiana in turn. At a ')'
  // it returns an empty word and does not move P.
  static std::string Slowo(const std::string& T, size_t& P) {
    while (P < T.size() && (T[P] == ' ' || T[P] == '\r' || T[P] == '\n' || T[P] == '(')) ++P;
    size_t S = P;
    while (P < T.size() && T[P] != ' ' && T[P] != '\r' && T[P] != '\n' && T[P] != '(' && T[P] != ',' && T[P] != ')')
      ++P;
    return T.substr(S, P - S);
  }
  // What a structure statement does to the catalogue.
  void Zastosuj(const std::string& T) {
    std::string L = Male(T);
    size_t P = 0;
    std::string W1 = Slowo(L, P), W2 = Slowo(L, P);
    if (W1 == "create" && W2 == "table") {
      std::string Nazwa = Slowo(L, P);
      if (Nazwa.rfind("dbo.", 0) == 0) Nazwa = Nazwa.substr(4);
      std::vector<std::string> Kolumny;
      // Each line after the first gives its first word as a column, skipping empty words and
      // "constraint". For example "create table x (\n a int,\n constraint pk ...\n)" gives columns
      // {a}; the closing ")" line yields an empty word.
      size_t Linia = L.find('\n');
      while (Linia != std::string::npos) {
        size_t Q = Linia + 1;
        std::string K = Slowo(L, Q);
        if (!K.empty() && K != "constraint" && K != ")" && K != "(") Kolumny.push_back(K);
        Linia = L.find('\n', Linia + 1);
      }
      Tabele[Nazwa] = Kolumny;
    } else if (W1 == "alter" && W2 == "table") {
      std::string Nazwa = Slowo(L, P), Op = Slowo(L, P);
      std::string K = Slowo(L, P);
      // "add c" appends c with no duplicate check; "add constraint k" instead records "t.k" in
      // KluczeTabel.
      if (Op == "add" && K != "constraint") Tabele[Nazwa].push_back(K);
      if (Op == "add" && K == "constraint") KluczeTabel.insert(Nazwa + "." + Slowo(L, P));
      if (Op == "drop") {
        // Accepts both "drop column c" and "drop c", removes every entry equal to c, and creates
        // an empty entry for an unknown table through operator[].
        if (K == "column") K = Slowo(L, P);
        auto& V = Tabele[Nazwa];
        V.erase(std::remove(V.begin(), V.end(), K), V.end());
      }
    } else if (W1 == "create" && (W2 == "index" || W2 == "unique")) {
      // For "create unique index" the word "index" is skipped. Indeksy takes only the word right
      // after "index" in non-unique creates.
      if (W2 == "unique") Slowo(L, P);
      std::string Nazwa = Slowo(L, P);
      if (W2 == "index") Indeksy.insert(Nazwa);
      // Skips "not exists" so the index name after "if not exists" reaches IndeksyTabel.
      if (Nazwa == "if") {
        Slowo(L, P);
        Slowo(L, P);
        Nazwa = Slowo(L, P);
      }
      // Skips "on" and pairs the next word with the name: "create index ix on towar (zmiana)"
      // gives "towar.ix".
      Slowo(L, P);
      IndeksyTabel.insert(Slowo(L, P) + "." + Nazwa);
    } else if (W1 == "drop" && W2 == "table") {
      const std::string Nazwa = Slowo(L, P);
      Tabele.erase(Nazwa);
      // Dropping a table also removes its "name." keys and indexes; Indeksy is left unchanged.
      for (auto* Z : {&KluczeTabel, &IndeksyTabel})
        for (auto It = Z->begin(); It != Z->end();)
          It = It->rfind(Nazwa + ".", 0) == 0 ? Z->erase(It) : std::next(It);
    } else if (W1 == "insert" && W2 == "into" && Slowo(L, P) == "struktura_7_3") {
      size_t V = L.find("values (");
      // Reads the leading number after "values (": "values (95, 1, ...)" records 95.
      Zapisane.push_back(std::stoi(L.substr(V + 8)));
    } else if (W1 == "delete" && W2 == "from" && Slowo(L, P) == "struktura_7_3") {
      size_t V = L.find("= ");
      // Takes the number after the first "= ", e.g. "where modid = 95" removes every 95.
      int M = std::stoi(L.substr(V + 2));
      Zapisane.erase(std::remove(Zapisane.begin(), Zapisane.end(), M), Zapisane.end());
    }
  }
  friend class TKatalogResultSet;
};

inline void TKatalogResultSet::DoOpen(const std::string& Text, TMParams*) {
  std::string L = Male(Text);
  // The refusal check uses the original text, while every branch below matches the lower-cased L.
  if (!K->Blad.empty() && Text.find(K->Blad) != std::string::npos) throw Exception("query refused: " + K->Blad);
  Kolumny.clear();
  Wiersze.clear();
  Pozycja = -1;
  // Branches are tried in order and the first match wins; a text that none matches opens with no
  // columns and no rows.
  if (L.find("property ('productversion')") != std::string::npos) {
    Kolumny = {"Wersja"};
    if (!K->WersjaSilnika.empty()) Wiersze.push_back({K->WersjaSilnika});
  } else if (L.find("property ('isruntimeserver')") != std::string::npos) {
    Kolumny = {"IsRuntime"};
    if (!K->Runtime.empty()) Wiersze.push_back({K->Runtime});
  } else if (L.find("from sysobjects") != std::string::npos) {
    // The name is the last quoted literal, found on the assumption that the text ends with its
    // closing quote: "... name = 'towar'" gives "towar".
    size_t A = L.rfind('\'', L.size() - 2);
    std::string Nazwa = L.substr(A + 1, L.size() - A - 2);
    Kolumny = {"1"};
    if (K->Tabele.count(Nazwa)) Wiersze.push_back({"1"});
  } else if (L.rfind("select id from sysindexes where name = '", 0) == 0) {
    Kolumny = {"Id"};
    // 40 is the length of the matched prefix; the last character, the closing quote, is dropped.
    std::string Nazwa = L.substr(40, L.size() - 41);
    if (K->Indeksy.count(Nazwa)) Wiersze.push_back({"1"});
  } else if (L.find("from pg_catalog.pg_constraint k") != std::string::npos ||
             L.find("from pg_catalog.pg_index i") != std::string::npos) {
    // A key or an index by its name on its table: the first and the last
    // literal.
    const size_t A = L.find('\''), B = L.find('\'', A + 1);
    // The first literal is the object's name and the last is its table, so "... 'pk_towar' ...
    // 'towar'" looks up "towar.pk_towar".
    const size_t D = L.rfind('\''), C = L.rfind('\'', D - 1);
    const std::string Obiekt = L.substr(C + 1, D - C - 1) + "." + L.substr(A + 1, B - A - 1);
    const auto& Z = L.find("pg_constraint") != std::string::npos ? K->KluczeTabel : K->IndeksyTabel;
    Kolumny = {"Ile"};
    // Always exactly one row, holding "1" or "0".
    Wiersze.push_back({Z.count(Obiekt) ? "1" : "0"});
  } else if (L.rfind("select * from wersja_7_2", 0) == 0) {
    Kolumny = {"Upgrade", "Status", "Nazwa"};
    // The rows are copied as configured, each needing three cells to match the three columns.
    Wiersze = K->Wersja_7_2;
  } else if (L.rfind("select modid from struktura_7_3", 0) == 0) {
    Kolumny = {"ModId"};
    std::vector<int> Z = K->Zapisane;
    std::sort(Z.begin(), Z.end());
    // The catalogue keeps no versions: every row counts as another's.
    const size_t Mniej = L.find("where modid < ");
    // Without "where modid < N" the bound 1<<30 admits every id; the rows come out sorted
    // ascending with duplicates kept.
    const int Do = Mniej == std::string::npos ? 1 << 30 : std::stoi(L.substr(Mniej + 14));
    for (int M : Z)
      if (M < Do) Wiersze.push_back({std::to_string(M)});
  } else if (L.find("pg_try_advisory_lock(") != std::string::npos) {
    // One session on the catalogue: the lock is always free.
    Kolumny = {"Wzieta"};
    Wiersze.push_back({"1"});
  } else if (L.rfind("select * from ", 0) == 0) {
    size_t P = 14;
    std::string Nazwa = TKatalogLink::Slowo(L, P);
    auto It = K->Tabele.find(Nazwa);
    // An unknown table throws; a known one answers with its column names and no rows.
    if (It == K->Tabele.end()) throw Exception("no table " + Nazwa);
    Kolumny = It->second;
  }
}

// A database object on a catalogue link of the given engine, connected and
// at level 7.3.
inline void NaKatalogu(THLVBazaDanych& B, TKatalogLink* Link, THLVRodzajBazyDanych Rodzaj) {
  // The link is swapped in and the engine kind set before Open, and the structure level is set to
  // "7.3" after it.
  hlvtest::StanBazy(B).ZamienLink(Link);
  hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;
  Link->Open();
  hlvtest::StanBazy(B).WersjaStruktury() = "7.3";
}

// The tables of a 7.2 database that the changes test and alter.
inline void KatalogBazy_7_2(TKatalogLink& K) {
  K.Tabela("Wersja_7_2", {"upgrade", "status", "nazwa"});
  K.Tabela("Struktura_7_3", {"modid", "typaplikacji", "wersja", "kiedy"});
  // Each of these tables is given only an id column.
  for (const char* T : {"Sklep", "SklepFlagi", "SklepTowar", "SklepWaluta", "Dok", "PozDok", "SklepDok",
                        "SklepPozDok", "Magazyn", "SklepMagazyn", "Kontrahent", "HarmWpis", "Asort", "JM",
                        "KodWazony", "Parametr", "Kategoria", "Artykul", "Polityka", "PozWz", "Konfig"})
    K.Tabela(T, {"id"});
  K.Tabela("Towar", {"towid", "nazwa", "poziomcen", "zmiana"});
  K.Tabela("Uzytkownik", {"uzid", "identyfikator"});
  K.Tabela("SklepUzytkownik", {"sklepid", "sklepuzid"});
  K.Tabela("Waluta", {"walid", "kurs"});
  K.Tabela("Wzorzec", {"wzid", "nazwa", "typwzorca"});
}

}  // namespace hlvtest
