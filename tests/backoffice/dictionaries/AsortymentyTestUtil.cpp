/*
 * Inserts an assortment into Asort and returns its AsId; a non-negative parent also adds a Zasob
 * row under Tabela 1052, Typ TREE_PARENT, holding the parent's id as text.
 */
#include "tests/backoffice/dictionaries/AsortymentyTestUtil.h"

namespace hlvtest {

int WstawAsortyment(SlownikiNaBazie& S, const std::string& Nazwa, int Rodzic) {
  const int Id = std::stoi(S.W.Scalar("insert into Asort (Nazwa) values ('" + Nazwa + "') returning AsId"));
  if (Rodzic >= 0)
    S.W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1052, " + std::to_string(Id) +
                  ", 'TREE_PARENT', '" + std::to_string(Rodzic) + "')");
  return Id;
}

}  // namespace hlvtest
