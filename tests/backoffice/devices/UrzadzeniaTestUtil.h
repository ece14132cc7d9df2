#pragma once
// The database fixture of the device tests, with the scripted driver.
#include "tests/backoffice/devices/FalszywySterownik.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace hlvtest {

// The device tests' database: the dictionaries' fixture with a driver list
// handed to the system-parameter module.
struct UrzadzeniaNaBazie : SlownikiNaBazie {
  UrzadzeniaNaBazie();
  THLVBibliotekiUrzadzen Lista;
  // Adds an in-process driver to the list.
  THLVBibliotekaSterownika* Dodaj(FalszywySterownik& s);
};

}  // namespace hlvtest
