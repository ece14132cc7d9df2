/*
 * Loads the product-list fixture into the test database. The script file runs first as one text,
 * then a few product names are overwritten with raw byte literals and the till-hiding flag is set
 * per product id.
 */
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hlvtest {

void WczytajListeTowarow(SlownikiNaBazie& S) {
  std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/backoffice/dictionaries/ListaTowarow.sql", std::ios::binary);
  // A missing fixture throws, so the test fails at once rather than running on an empty table.
  if (!In) throw std::runtime_error("ListaTowarow.sql missing");
  std::stringstream T;
  T << In.rdbuf();
  S.W.Sql->Exec(T.str());
  // Names with Polish letters, as CP1250 bytes.
  S.W.Sql->Exec("update Towar set Nazwa = '\xAFurek \x9Cl\xB9ski' where TowId = 4");
  S.W.Sql->Exec("update Towar set Nazwa = '\xA3\xD3" "DKA KARTONOWA' where TowId = 6");
  S.W.Sql->Exec("update Towar set Nazwa = 'Gazeta \xA3\xF3" "dzka' where TowId = 7");
  S.W.Sql->Exec("update Towar set Nazwa = 'Butelka \xE4' where TowId = 8");
  S.W.Sql->Exec("update Towar set Nazwa = 'Do\xC4" "adowanie' where TowId = 9");
  // The update has no where clause, so it touches every row: product 3 gets 1, product 2 gets 0,
  // and every other product falls to no branch of the case and gets null.
  S.W.Sql->Exec("update Towar set UkrycNaKasie = case TowId when 3 then 1 when 2 then 0 end");
}

}  // namespace hlvtest
