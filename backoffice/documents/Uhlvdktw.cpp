/*
 * Backs the product card's and the product list's document services with windows and data of this
 * library. Each override forwards to a local helper or to a library function.
 * HLVZarejestrujUslugiDokumentowTowaru registers one shared instance of each service. The helpers
 * build a list or pattern module, set its filter or first position, and then open it.
 */
#include "backoffice/documents/Uhlvdktw.h"

#include <memory>

#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/documents/Dhlvlihw.h"
#include "backoffice/documents/Dhlvwzor.h"
#include "backoffice/documents/Fhlvhido.h"
#include "backoffice/documents/Fhlvwypm.h"
#include "backoffice/documents/Uhlvprmg.h"

namespace {

void PokazHarmonogramCenTowaru(TDmHLVWDWykazy* wykazy, int towId) {
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaHarmWpisow>(false, wykazy);
  Lista->FiltrTowId = towId;
  Lista->PokazWykaz();
}

// The list is a local object, so it and its query are released when this returns.
void PokazPartieTowaru(TDmHLVWDWykazy* wykazy, int towId, int magId) {
  THLVListaPrtMag Lista(wykazy, towId);
  Lista.FiltrMagId = magId;
  Lista.FiltrStatusu = 1;  // not deleted, with a remainder other than zero
  Lista.PokazListe(-1);
}

void EdytujWzorzecTowaru(TDmHLVWDWykazy* wykazy, int towId, int wzId, bool receptura) {
  auto Wzorzec = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(wykazy);
  // A negative wzId starts a new pattern around the product; any other value loads that pattern
  // for editing.
  if (wzId < 0) {
    // A recipe makes the product (+1) from what follows; a carton is
    // unpacked (-1) into what follows.
    Wzorzec->SetTypWzorca(0);
    Wzorzec->DodajPozycje(towId, -1);
    Wzorzec->UstawIlosc(0, receptura ? 1 : -1);
    if (receptura) {
      // A recipe is also made automatic, and its first position, the product, is marked fixed.
      Wzorzec->SetAutomatyczny(true);
      Wzorzec->StalaPierwszaPozycja = true;
    }
  } else {
    Wzorzec->Wczytaj(wzId);
  }
  Wzorzec->Edytuj();
}

}  // namespace

namespace {

// Forwards each card service to the helpers above or to the library function of the same name, and
// holds no state of its own.
struct TUslugiDokumentowTowaru : THLVUslugiDokumentowTowaru {
  void PokazPartie(TDmHLVWDWykazy* W, int TowId, int MagId) override { PokazPartieTowaru(W, TowId, MagId); }
  void PokazHistorieDostaw(TDmHLVTowar* T) override { ::PokazHistorieDostaw(T); }
  void PokazHarmonogramCen(TDmHLVWDWykazy* W, int TowId) override { PokazHarmonogramCenTowaru(W, TowId); }
  int ZnajdzWzorzec(TDmHLVWDWykazy* W, int TowId, int& Ile, bool Receptura, bool& Poprawny) override {
    return ZnajdzWzorzecTowaru(W, TowId, Ile, Receptura, Poprawny);
  }
  void EdytujWzorzec(TDmHLVWDWykazy* W, int TowId, int WzId, bool Receptura) override {
    EdytujWzorzecTowaru(W, TowId, WzId, Receptura);
  }
};

struct TUslugiDokumentowWykazuTowarow : THLVUslugiDokumentowWykazuTowarow {
  std::unique_ptr<THLVNazwyProfiliPrtMag> WczytajNazwyProfiliPrtMag(TDmHLVWDWykazy* W) override {
    const std::unique_ptr<THLVProfilePrtMag> Profile = WczytajProfilePrtMag(W);
    // Null when no profiles could be read; otherwise the names, in the profiles' order.
    if (!Profile) return nullptr;
    auto Nazwy = std::make_unique<THLVNazwyProfiliPrtMag>();
    for (const auto& P : *Profile) Nazwy->Nazwy.push_back(P->Nazwa);
    return Nazwy;
  }
  // The service reports a lock, so the result is the negation of the edit permission.
  bool BlokadaWzorcowPrzesuniec(TDmHLVWDWykazy* W) override { return !CzyWolnoEdytowacWzorcePrzesuniec(W); }
  void KlonowanieKartotek(TDmHLVListaTowarow* L, TFmHLVProgress* P) override { ::KlonowanieKartotek(L, P); }
};

}  // namespace

// Each service is registered under its interface type with a shared instance.
void HLVZarejestrujUslugiDokumentowTowaru() {
  HLVZarejestrujUsluge<THLVUslugiDokumentowTowaru>(std::make_shared<TUslugiDokumentowTowaru>());
  HLVZarejestrujUsluge<THLVUslugiDokumentowWykazuTowarow>(std::make_shared<TUslugiDokumentowWykazuTowarow>());
}
