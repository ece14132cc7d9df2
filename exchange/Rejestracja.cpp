#include "exchange/Rejestracja.h"

#include "backoffice/devices/Uhlvrejs.h"
#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/shops/Uhlvvrnr.h"
#include "loyalty/Plengine.h"

void HLVZarejestrujBiblioteki() {
  HLVZarejestrujSlowniki();
  HLVZarejestrujDokumenty();
  HLVZarejestrujSklepy();
  HLVZarejestrujUrzadzenia();
  HLVZarejestrujLojalnosc();
}

namespace {

template <class... I>
void SprawdzWszystkie(THLVListaUslug<I...>) {
  (HLVUsluga<I>(), ...);
}

}  // namespace

void HLVSprawdzUslugi() { SprawdzWszystkie(THLVUslugiWymagane()); }
