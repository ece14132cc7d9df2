#include "backoffice/dictionaries/Dhlvslow.h"

#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/framework/Dhlvwdwy.h"

void HLVZarejestrujSlowniki() {
  HLVZarejestrujCzlon<TDmHLVListaMagazynow>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, W); });
}
