#pragma once
// The product-list fixture: about 30 products (fixtures/.../ListaTowarow.sql)
// with names in CP1250 and the till-hiding flags.
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace hlvtest {

void WczytajListeTowarow(SlownikiNaBazie& S);

}  // namespace hlvtest
