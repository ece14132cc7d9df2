/*
 * Fills the product modules' window hooks: each form hook gets a factory that builds the matching
 * form with no owner, and the set hooks point at the set's show and pick functions.
 */
#include "backoffice/dictionaries/products/Uhlvtwok.h"

#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/dictionaries/products/Fhlvfmkw.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Fhlvkplt.h"
#include "backoffice/dictionaries/products/Fhlvwkpl.h"
#include "backoffice/dictionaries/products/Fhlvwykw.h"

void ZainstalujOknaTowarow() {
  HLVFormularzTowaru = [](TDmHLVTowar* T) { return new TFmHLVFormularzTowaru(nullptr, T); };
  HLVFormularzKoduWazonego = [](TDmHLVKodWazony* E) { return new TFmHLVFormularzKoduWazonego(nullptr, E); };
  HLVWykazKodowWazonych = [](TDmHLVListaKodowWazonych* L, int T) {
    // The list kind comes in as an int and is narrowed to char for the list window's constructor.
    return new TFmHLVWykazKodowWazonych(nullptr, char(T), L);
  };
  HLVOknoKompletu = PokazFormularzKompletu;
  HLVWybierzKompletZListy = WybierzKompletZWykazu;
}
