/*
 * Builds the dictionaries' test world on a live database and records what the modules send to it.
 * The constructor registers the dictionaries and outside services, then chains a hook before the
 * database's query hook that records executed and opened statements and runs one-shot actions
 * keyed by statement prefix. The module is made after the hook so its own statements are recorded;
 * the destructor frees it before putting the previous hook back. The other members read and change
 * data straight through SQL, apart from the module's product buffer.
 */
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/data/Qelfield.h"
#include "library/data/Updquery.h"
#include "library/core/Qeltools.h"
#include "tests/backoffice/dictionaries/UslugiSpozaSlownikow.h"

// The framework's test world is shared, not copied.
#include "tests/backoffice/framework/WdTestUtil.cpp"

namespace hlvtest {

SlownikiNaBazie::SlownikiNaBazie() : B(P.B.get()), W(P.W) {
  HLVZarejestrujSlowniki();
  UslugiSpozaSlownikow();
  // Kept to chain to on every query and to restore in the destructor.
  FPoprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [this, Poprzedni = FPoprzedni](TMCustomDBLink* S, std::string& T, TMParams* Par, TMQueryContext K,
                                       const Exception* E) {
    // The transaction's own settings are not the modules' statements.
    if (K == mqcBeforeExecSQL && T.rfind("set ", 0) != 0) Wykonane.push_back(T);
    // Nor is the mark a writing transaction writes before its commit (or its
    // id, where the database has no marks), nor the marks dropped after.
    if (K == mqcBeforeOpen && T.rfind("select hlv_oznacz_zapis_sekretem(", 0) != 0 &&
        T.rfind("select cast(pg_catalog.pg_current_xact_id_if_assigned()", 0) != 0 &&
        T.rfind("select hlv_usun_znaczniki_zapisu(", 0) != 0)
      Otwarte.push_back(T);
    // The executed statements go to the test's output, as the log of its run.
    if (K == mqcBeforeExecSQL && std::getenv("HLV_TEST_SQL")) std::printf("SQL> %s\n", T.c_str());
    // The first action whose prefix starts the statement runs once, before the statement reaches
    // the previous hook, and is removed; break is needed as erase invalidates the iterator, and it
    // allows only one action per statement.
    if (K == mqcBeforeExecSQL || K == mqcBeforeOpen)
      for (auto I = FWczesniej.begin(); I != FWczesniej.end(); ++I)
        if (T.rfind(I->first, 0) == 0) {
          auto Praca = std::move(I->second);
          FWczesniej.erase(I);
          Praca();
          break;
        }
    // Every statement is passed on, so recording never stops it.
    Poprzedni(S, T, Par, K, E);
  };
  // Made after the hook is in place, so the module's own statements are recorded.
  M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
}

SlownikiNaBazie::~SlownikiNaBazie() {
  // The recorder's lists go before the connection closes.
  M.reset();
  // Restored after the module is gone, so nothing runs through the hook without its lists.
  B->GetBaza()->OnQuery = FPoprzedni;
}

// Keeps inserts, updates and deletes naming the table as a whole word: for "Towar", "update Towar
// set" matches but "update TowarCena set" does not, as the next character is a letter.
std::vector<std::string> SlownikiNaBazie::Zapisy(const std::string& Tabela) const {
  std::vector<std::string> W;
  for (const std::string& S : Wykonane)
    for (const char* Poczatek : {"insert into ", "update ", "delete from "})
      if (S.rfind(Poczatek + Tabela, 0) == 0 &&
          (S.size() == std::string(Poczatek).size() + Tabela.size() ||
           !isalnum(static_cast<unsigned char>(S[std::string(Poczatek).size() + Tabela.size()]))))
        W.push_back(S);
  return W;
}

void SlownikiNaBazie::WczytajBufor() {
  // Reads the whole buffer keyed by product id with a progress callback that does nothing.
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
}

std::string SlownikiNaBazie::NazwaWBuforze(int TowId) {
  THLVBuforTowarow* Bufor = M->BuforTowarow.Utworzony();
  // An empty string when the product is not in the buffer.
  return Bufor->UstawSieNaTowarze(TowId) ? Bufor->Towary()->FieldByName("Nazwa")->GetAsString() : std::string();
}

void SlownikiNaBazie::NazwaZaBuforem(int TowId, const std::string& Nazwa) {
  // Writes the table directly, bypassing the module, so the buffer keeps the name it already read.
  W.Sql->Exec("update Towar set Nazwa = '" + Nazwa + "' where TowId = " + std::to_string(TowId));
}

void SlownikiNaBazie::Wczesniej(const std::string& Poczatek, std::function<void()> Praca) {
  // Actions are checked in the order added, and the first matching prefix wins.
  FWczesniej.emplace_back(Poczatek, std::move(Praca));
}

// Each matching row takes one sequence value at commit, and rows raise while the value is at most
// Ile: with Ile 2 the first two such rows fail with SQLSTATE 40001 and the third passes. The
// sequence survives rollbacks and is created only if absent, so later calls share the same count.
void SlownikiNaBazie::PrzegrywaPrzyZatwierdzeniu(const std::string& Tabela, int Ile, const std::string& Warunek) {
  // A sequence counts across rollbacks; a deferred trigger raises at the commit.
  W.Sql->Exec("create sequence if not exists ProbyZatwierdzenia;"
              "create or replace function przegraj_zatwierdzenie() returns trigger language plpgsql as $$begin"
              " if nextval('ProbyZatwierdzenia') <= TG_ARGV[0]::integer then"
              "  raise exception 'could not serialize access' using errcode = '40001'; end if;"
              " return null; end$$;"
              "create constraint trigger przegraj_" + Tabela + " after insert or update on " + Tabela +
              " deferrable initially deferred for each row when (" + Warunek +
              ") execute function przegraj_zatwierdzenie(" + std::to_string(Ile) + ")");
}

int SlownikiNaBazie::Zmiany(int Akcja, int Id) {
  // Counts change-log rows for the action whose own table id, or else the linked table row's id,
  // equals Id.
  return W.Count("select count(*) from Zmiana Z left join ZmianaTabeli T on T.ZmId = Z.ZmId where Z.Akcja = " +
                 std::to_string(Akcja) + " and coalesce(Z.TabId, T.Id) = " + std::to_string(Id));
}

std::string SlownikiNaBazie::TekstZmiany(int Akcja, int Id) {
  // The newest such entry's text, by the highest ZmId.
  return W.Scalar("select Z.Tekst from Zmiana Z left join ZmianaTabeli T on T.ZmId = Z.ZmId where Z.Akcja = " +
                  std::to_string(Akcja) + " and coalesce(Z.TabId, T.Id) = " + std::to_string(Id) +
                  " order by Z.ZmId desc limit 1");
}

void SlownikiNaBazie::BezBuforaTowarow() {
  // The buffer is freed and its type unregistered, so the module runs without it from here.
  M->BuforTowarow.Zwolnij();
  HLVWyrejestrujCzlon<THLVBuforTowarow>();
}

void SlownikiNaBazie::WczytajTowary() {
  std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/backoffice/dictionaries/Towary.sql", std::ios::binary);
  // A missing fixture throws before any statement runs.
  if (!In) throw std::runtime_error("Towary.sql missing");
  std::stringstream S;
  S << In.rdbuf();
  W.Sql->Exec(S.str());
}

}  // namespace hlvtest
