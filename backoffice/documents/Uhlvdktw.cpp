#include "backoffice/documents/Uhlvdktw.h"

#include <memory>

#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/documents/Dhlvlihw.h"
#include "backoffice/documents/Dhlvwzor.h"
#include "backoffice/documents/Fhlvhido.h"
#include "backoffice/documents/Fhlvwypm.h"

namespace {

void PokazHarmonogramCenTowaru(TDmHLVWDWykazy* wykazy, int towId) {
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaHarmWpisow>(false, wykazy);
  Lista->FiltrTowId = towId;
  Lista->PokazWykaz();
}

void PokazPartieTowaru(TDmHLVWDWykazy* wykazy, int towId, int magId) {
  THLVListaPrtMag Lista(wykazy, towId);
  Lista.FiltrMagId = magId;
  Lista.FiltrStatusu = 1;  // not deleted, with a remainder other than zero
  Lista.PokazListe(-1);
}

void EdytujWzorzecTowaru(TDmHLVWDWykazy* wykazy, int towId, int wzId, bool receptura) {
  auto Wzorzec = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(wykazy);
  if (wzId < 0) {
    // A recipe makes the product (+1) from what follows; a carton is
    // unpacked (-1) into what follows.
    Wzorzec->SetTypWzorca(0);
    Wzorzec->DodajPozycje(towId, -1);
    Wzorzec->UstawIlosc(0, receptura ? 1 : -1);
    if (receptura) {
      Wzorzec->SetAutomatyczny(true);
      Wzorzec->StalaPierwszaPozycja = true;
    }
  } else {
    Wzorzec->Wczytaj(wzId);
  }
  Wzorzec->Edytuj();
}

}  // namespace

void HLVZarejestrujUslugiDokumentowTowaru() {
  THLVUslugiDokumentowTowaru& U = HLVUslugiDokumentowTowaru;
  U.ZnajdzWzorzec = ZnajdzWzorzecTowaru;
  U.EdytujWzorzec = EdytujWzorzecTowaru;
  U.PokazHistorieDostaw = PokazHistorieDostaw;
  U.PokazHarmonogramCen = PokazHarmonogramCenTowaru;
  U.PokazPartie = PokazPartieTowaru;
}
