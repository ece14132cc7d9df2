#include "backoffice/dictionaries/products/Uhlvtwok.h"

#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/dictionaries/products/Fhlvfmkw.h"
#include "backoffice/dictionaries/products/Fhlvkplt.h"
#include "backoffice/dictionaries/products/Fhlvwkpl.h"
#include "backoffice/dictionaries/products/Fhlvwykw.h"

void ZainstalujOknaTowarow() {
  HLVFormularzKoduWazonego = [](TDmHLVKodWazony* E) { return new TFmHLVFormularzKoduWazonego(nullptr, E); };
  HLVWykazKodowWazonych = [](TDmHLVListaKodowWazonych* L, int T) {
    return new TFmHLVWykazKodowWazonych(nullptr, char(T), L);
  };
  HLVOknoKompletu = PokazFormularzKompletu;
  HLVWybierzKompletZListy = WybierzKompletZWykazu;
}
