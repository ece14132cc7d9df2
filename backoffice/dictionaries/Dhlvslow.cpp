#include "backoffice/dictionaries/Dhlvslow.h"

#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/framework/Dhlvwdwy.h"

void HLVZarejestrujSlowniki() {
  HLVZarejestrujCzlon<TDmHLVListaMagazynow>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, W); });
  HLVZarejestrujCzlon<TDmHLVListaAsortymentow>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, W); });
}
