#pragma once
// Assortments written straight to the test database, with their parent links.
#include <string>

#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace hlvtest {

// The new assortment's AsId; a negative parent makes a main assortment.
int WstawAsortyment(SlownikiNaBazie& S, const std::string& Nazwa, int Rodzic);

}  // namespace hlvtest
