#include "backoffice/dictionaries/Dhlvslow.h"

#include "backoffice/dictionaries/articles/Fhlvastr.h"
#include "backoffice/dictionaries/articles/Fhlvdzsv.h"
#include "backoffice/dictionaries/articles/Fhlvedzg.h"
#include "backoffice/dictionaries/articles/Fhlvftpt.h"
#include "backoffice/dictionaries/articles/Fhlvgdku.h"
#include "backoffice/dictionaries/articles/Fhlvgrma.h"
#include "backoffice/dictionaries/articles/Fhlvgzsv.h"
#include "backoffice/dictionaries/articles/Fhlvgzwp.h"
#include "backoffice/dictionaries/articles/Fhlvkltw.h"
#include "backoffice/dictionaries/articles/Fhlvrdnk.h"
#include "backoffice/dictionaries/articles/Fhlvwyar.h"
#include "backoffice/dictionaries/articles/Fhlvwypf.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/contractors/Fhlvwykr.h"
#include "backoffice/dictionaries/contractors/Uhlvdlog.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/products/Dhlvlitwg.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/core/Qellist.h"
#include "backoffice/framework/Dhlvwdwy.h"

namespace {

// The module's product buffer with the changes since its last load; the
// first use loads it whole. No progress window is shown.
THLVBuforTowarow* AktualnyBufor(TDmHLVWDWykazy* W) {
  W->OdswiezBuforTowarow(false);
  return W->BuforTowarow.Utworzony();
}

THLVPostepBufora PostepBufora(const THLVPostepBuforaTowarow& postep) {
  return [&postep](void*, int Procent, const std::string& Tekst) { postep(Procent, Tekst); };
}

}  // namespace

void HLVZarejestrujSlowniki() {
  HLVLadowanieBuforaTowarow = {
      [](TDmHLVWDWykazy* W, uint8_t Sortowanie, const THLVPostepBuforaTowarow& P) {
        W->BuforTowarow.Utworzony()->WczytajWszystko(THLVSposobSortowaniaTowarow(Sortowanie), PostepBufora(P),
                                                     nullptr);
      },
      [](TDmHLVWDWykazy* W, const THLVPostepBuforaTowarow& P) {
        THLVBuforTowarow* B = W->BuforTowarow.Utworzony();
        if (B->Wczytany())
          B->WczytajZmiany(PostepBufora(P), nullptr);
        else
          B->WczytajWszystko(THLVSposobSortowaniaTowarow(W->SortowanieBuforaTowarow), PostepBufora(P), nullptr);
      }};
  ZainstalujOknaSlownikowPodstawowych();
  ZainstalujWykazTowarow();
  ZainstalujDrzewkoAsortymentow();
  ZainstalujWykazKontrahentow();
  ZainstalujWykazKrajow();
  ZainstalujOknaArtykulow();
  HLVZarejestrujCzlon<TDmHLVListaMagazynow>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, W); });
  HLVZarejestrujCzlon<TDmHLVListaJednostek>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVListaJednostek>(false, W); });
  HLVZarejestrujCzlon<TDmHLVListaAsortymentow>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, W); });
  HLVZarejestrujCzlon<TDmHLVKontrahent>(
      [](TDmHLVWDWykazy* W) { return TDmHLVWDBase::Utworz<TDmHLVKontrahent>(W); });
  // The head-office picker chooses among contractors of every kind.
  HLVZarejestrujCzlon<TDmHLVListaKontrahentow>([](TDmHLVWDWykazy* W) {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, W);
    L->UstawRodzajKontrahentow(0);
    return L;
  });
  HLVWybierzSklep = WybierzSklep;
  HLVEdytujDateZmianyStawekVAT = WybierzDateZmianyStawekVAT;
  HLVZarejestrujCzlon<THLVDaneLogistyczne>([](TDmHLVWDWykazy* W) {
    auto D = std::make_unique<THLVDaneLogistyczne>(W);
    D->Wczytaj();
    return D;
  });
  HLVZarejestrujCzlon<THLVBuforTowarow>(
      [](TDmHLVWDWykazy* W) { return std::make_unique<THLVBuforTowarow>(W->BazaDanych); });
  // The buffer's parts in other dictionaries; without a buffer there is
  // nothing to reload, and the lookups made on first use load it whole.
  HLVPobierzDateOstatniegoBO = [](TDmHLVWDWykazy* W) {
    TDateTime Data = 0;
    int MinKolejny = -1, MaxKolejny = -1;
    PobierzDateOstatniegoBO(W, Data, MinKolejny, MaxKolejny, nullptr);
    return Data;
  };
  HLVNazwaKontrahenta = [](TDmHLVWDWykazy* W, int Id) -> std::string {
    TDmHLVKontrahent* K = W->Kontrahent.Utworzony();
    if (K->CzyNowy() || K->GetId() != Id) {
      try {
        K->Wczytaj(Id);
      } catch (const std::exception&) {
        // A contractor that cannot be read shows as unknown; Wczytaj left
        // the element new and empty.
      }
    }
    return !K->CzyNowy() && K->GetId() == Id ? K->PobierzNazwe() : "?";
  };
  HLVSlownikTowId2KatId = [](TDmHLVWDWykazy* W, TQelIntegerIndex* slownik) {
    return AktualnyBufor(W)->SpiszSlownikTowId2KatId(*slownik);
  };
  HLVIlosciKodowAsortymentow.OdswiezBuforTowarow = [](TDmHLVWDWykazy* W) { AktualnyBufor(W); };
  HLVIlosciKodowAsortymentow.WypelnijIlosciKodow = [](TDmHLVWDWykazy* W, const int* asIdy, int* g, int* d, int* o,
                                                     int* u, int* w, int n) {
    W->BuforTowarow.Utworzony()->WypelnijIlosciKodow(asIdy, g, d, o, u, w, n);
  };
}
