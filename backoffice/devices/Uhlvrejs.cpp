#include "backoffice/devices/Uhlvrejs.h"

#include <vector>

#include "backoffice/devices/Dhlvdruk.h"
#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Dhlvkodk.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "library/core/Qellist.h"

namespace {

// The schedule form's export: a module of the entries' own connection with
// its settings read, the products in the grid's order; freed also when the
// export fails or is cancelled.
void EksportujHarmDoEDI(TDmHLVHarmWpis* zakupu, TDmHLVHarmWpis* sprzedazy, const std::vector<int>& towary) {
  TDmHLVHarmWpis* Wpis = sprzedazy ? sprzedazy : zakupu;
  auto Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(Wpis->Wykazy);
  Edi->WczytajUstawienia();
  TQelListOfIntegers Towary(100);
  for (int T : towary) Towary.Add(T);
  Edi->EksportujWpisHZC(zakupu, sprzedazy, &Towary);
}

}  // namespace

void HLVZarejestrujUrzadzenia() {
  HLVZarejestrujDrukarke();
  HLVZarejestrujKodyKreskowe();
  HLVEksportujHarmDoEDI = EksportujHarmDoEDI;
}
