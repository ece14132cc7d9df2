/*
 * Builds the editors' test module on its own connected database and gives tests direct SQL, lookup
 * of parameters by name across every group, and reads and writes of Konfig rows.
 */
#include "tests/backoffice/framework/EdytoryTestUtil.h"

#include "library/controls/Cfgparam.h"
#include "tests/backoffice/framework/WdTestUtil.h"

namespace hlvtest {

EdytoryNaBazie::EdytoryNaBazie() : P(std::make_unique<PolaczonaBaza>()), B(P->B.get()) {
  M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, B, nullptr);
}

EdytoryNaBazie::~EdytoryNaBazie() {
  // M is released before the message-box record is cleared and before P, which owns the database
  // under it, goes.
  M.reset();
  ZapomnijOkna();
}

void EdytoryNaBazie::Sql(const std::string& Tekst) { P->W.Sql->Exec(Tekst); }

int EdytoryNaBazie::Liczba(const std::string& Zapytanie) { return P->W.Count(Zapytanie); }

TMCfgParam* EdytoryNaBazie::Par(const std::string& Nazwa) {
  // Groups are searched from 0 upward, so a name in two groups resolves to the lower one; a name
  // in none throws.
  for (int G = 0; G < HLVIleGrupParametrow; ++G)
    if (TMCfgParam* P = M->GetKomponent(static_cast<THLVGrupaParametrow>(G))->FindParam(Nazwa)) return P;
  throw std::runtime_error("no parameter " + Nazwa);
}

void EdytoryNaBazie::Konfig(const std::string& Grupa, const std::string& Nazwa, const std::string& Wartosc) {
  Sql("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('" + Grupa + "', '" + Nazwa + "', '" +
              Wartosc + "')");
}

std::string EdytoryNaBazie::Zapisana(const std::string& Grupa, const std::string& Nazwa) {
  // coalesce over max yields '<brak>' when no row matches, so a missing value differs from an
  // empty one.
  return P->W.Scalar("select coalesce(max(ParWartosc), '<brak>') from Konfig where ParGrupa = '" + Grupa +
                  "' and ParNazwa = '" + Nazwa + "'");
}

}  // namespace hlvtest
