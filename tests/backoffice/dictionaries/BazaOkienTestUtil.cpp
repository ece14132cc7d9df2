/*
 * Hides a SlownikiNaBazie test world behind the opaque TDane so that window tests need only this
 * header; each member forwards to the fixture's connection W, module M, database B or head-office
 * control. TDane adds an admin connection to the postgres database, opened on first use, which
 * switches the test database's allow_connections flag. Its destructor lets connections in again
 * whenever that connection was made, so a test that ends after ZamknijBaze does not leave the
 * database closed.
 */
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"

#include "backoffice/db/Uhlvdb.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/PgDatabase.h"

namespace hlvtest {

struct BazaDlaOkien::TDane : SlownikiNaBazie {
  // Only a session of another database may shut this one to new connections.
  std::unique_ptr<OdbcConnection> Admin;
  void Polaczenia(bool Wolno) {
    if (!Admin) Admin = std::make_unique<OdbcConnection>("DSN=" + W.Db.Dsn() + ";Database=postgres;UID=" + W.Db.User());
    Admin->Exec("alter database \"" + W.Db.Name() + "\" allow_connections " + (Wolno ? "true" : "false"));
  }
  ~TDane() {
    if (Admin) Polaczenia(true);
  }
};

// Every new world starts with right 7 granted; a test that needs it refused calls Prawo(7, false).
BazaDlaOkien::BazaDlaOkien() : D(std::make_unique<TDane>()) { Prawo(7, true); }

BazaDlaOkien::~BazaDlaOkien() = default;

TDmHLVWDWykazy* BazaDlaOkien::Wykazy() const { return D->M.get(); }

void BazaDlaOkien::Sql(const std::string& Tekst) { D->W.Sql->Exec(Tekst); }

std::string BazaDlaOkien::Wartosc(const std::string& Zapytanie) { return D->W.Scalar(Zapytanie); }

int BazaDlaOkien::Liczba(const std::string& Zapytanie) { return D->W.Count(Zapytanie); }

void BazaDlaOkien::PrzegrywaPrzyZatwierdzeniu(const std::string& Tabela, int Ile, const std::string& Warunek) {
  D->PrzegrywaPrzyZatwierdzeniu(Tabela, Ile, Warunek);
}

void BazaDlaOkien::Towary() { D->WczytajTowary(); }

void BazaDlaOkien::KatalogZdjec(const std::string& Katalog) { D->W.SetParam("Zdjecia", Katalog); }

std::set<std::string>& BazaDlaOkien::FlagiCentrali() { return D->Centrala->Flagi; }

void BazaDlaOkien::ZamknijBaze() {
  // Connections are barred first so that the sessions ended next cannot come back;
  // pg_terminate_backend waits up to 10000 ms for each, and count() only makes the query return
  // the single value Scalar reads.
  D->Polaczenia(false);
  D->W.Scalar("select count(pg_terminate_backend(pid, 10000)) from pg_stat_activity "
              "where datname = current_database() and pid <> pg_backend_pid()");
}

void BazaDlaOkien::OtworzBaze() {
  D->Polaczenia(true);
  D->B->PolaczBezOkna("Test", "ADMIN", true);
}

void BazaDlaOkien::Prawo(int Numer, bool Ma) { hlvtest::StanBazy(D->B).Uprawnienia().set(Numer, Ma); }

}  // namespace hlvtest
