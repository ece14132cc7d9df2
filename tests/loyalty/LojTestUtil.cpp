/*
 * Builds the loyalty test world on the dictionaries' database fixture. The constructor wraps the
 * fixture's module M in a THlvPLDatabase. Klient inserts contractors with card codes, and Saldo
 * reads a contractor's Rezerwa1 as text.
 */
#include "tests/loyalty/LojTestUtil.h"

// The dictionaries' test world is shared, not copied.
#include "tests/backoffice/dictionaries/SlowTestUtil.cpp"

namespace hlvtest {

LojalnoscNaBazie::LojalnoscNaBazie() : Db(std::make_unique<THlvPLDatabase>(M.get())) {}
// Db is released in the body, which runs before the base fixture's destructor.
LojalnoscNaBazie::~LojalnoscNaBazie() { Db.reset(); }

int LojalnoscNaBazie::Klient(const std::string& Kod, const std::string& KartaMatka, bool Aktywny) {
  const std::string Id = W.Scalar("insert into Kontrahent (Nazwa, KodKarty, Aktywny) values ('K " + Kod + "', '" +
                                   Kod + "', " + (Aktywny ? "1" : "0") + ") returning KontrId");
  if (!KartaMatka.empty())
    Sql("insert into KontrOpis (KontrId, Znaczenie, Tekst) values (" + Id + ", 6, '" + KartaMatka + "')");
  return std::stoi(Id);
}

std::string LojalnoscNaBazie::Saldo(int KontrId) {
  return W.Scalar("select Rezerwa1 from Kontrahent where KontrId = " + std::to_string(KontrId));
}

}  // namespace hlvtest
