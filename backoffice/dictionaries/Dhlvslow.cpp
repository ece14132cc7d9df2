/*
 * Registers the dictionaries' services and member factories with the system-parameter module. The
 * factories are lambdas that build a member for a given TDmHLVWDWykazy. The two services adapt the
 * module's interfaces to the product buffer and to the module's contractor element.
 */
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

// Turns the module's two-argument progress callback into the buffer's three-argument form,
// ignoring the pointer argument. postep is captured by reference, so the result is valid only
// while the caller's callback lives.
THLVPostepBufora PostepBufora(const THLVPostepBuforaTowarow& postep) {
  return [&postep](void*, int Procent, const std::string& Tekst) { postep(Procent, Tekst); };
}

struct TLadowanieBuforaTowarow : THLVLadowanieBuforaTowarow {
  void WczytajWszystko(TDmHLVWDWykazy* W, uint8_t Sortowanie, const THLVPostepBuforaTowarow& P) override {
    W->BuforTowarow.Utworzony()->WczytajWszystko(THLVSposobSortowaniaTowarow(Sortowanie), PostepBufora(P), nullptr);
  }
  void WczytajZmiany(TDmHLVWDWykazy* W, const THLVPostepBuforaTowarow& P) override {
    THLVBuforTowarow* B = W->BuforTowarow.Utworzony();
    // A buffer that is already loaded reads only the changes. Otherwise it does a full load using
    // the module's stored sort order.
    if (B->Wczytany())
      B->WczytajZmiany(PostepBufora(P), nullptr);
    else
      B->WczytajWszystko(THLVSposobSortowaniaTowarow(W->SortowanieBuforaTowarow), PostepBufora(P), nullptr);
  }
};

struct TUslugiSlownikowWykazow : THLVUslugiSlownikowWykazow {
  // Only the date is returned; the lowest and highest sequence numbers are discarded.
  TDateTime PobierzDateOstatniegoBO(TDmHLVWDWykazy* W) override {
    TDateTime Data = 0;
    int MinKolejny = -1, MaxKolejny = -1;
    ::PobierzDateOstatniegoBO(W, Data, MinKolejny, MaxKolejny, nullptr);
    return Data;
  }
  bool EdytujDateZmianyStawekVAT(TDmHLVWDWykazy* W, TDateTime& Data) override {
    return WybierzDateZmianyStawekVAT(W, Data);
  }
  // Reuses the module's single contractor element and reloads it only when it is new or holds
  // another id. Later users of W->Kontrahent therefore see the contractor last looked up here.
  std::string NazwaKontrahenta(TDmHLVWDWykazy* W, int Id) override {
    TDmHLVKontrahent* K = W->Kontrahent.Utworzony();
    if (K->CzyNowy() || K->GetId() != Id) {
      try {
        K->Wczytaj(Id);
      } catch (const std::exception&) {
        // A contractor that cannot be read shows as unknown; Wczytaj left
        // the element new and empty.
      }
    }
    // Checked again after the load, since a failed read leaves the element new; the name is then
    // "?".
    return !K->CzyNowy() && K->GetId() == Id ? K->PobierzNazwe() : "?";
  }
};

}  // namespace

void HLVZarejestrujSlowniki() {
  HLVZarejestrujUsluge<THLVLadowanieBuforaTowarow>(std::make_shared<TLadowanieBuforaTowarow>());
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
  HLVZarejestrujUsluge<THLVUslugiSlownikowWykazow>(std::make_shared<TUslugiSlownikowWykazow>());
  // Logistic data is read as soon as the member is created.
  HLVZarejestrujCzlon<THLVDaneLogistyczne>([](TDmHLVWDWykazy* W) {
    auto D = std::make_unique<THLVDaneLogistyczne>(W);
    D->Wczytaj();
    return D;
  });
  // The buffer starts with only the database; loading goes through the service registered above.
  HLVZarejestrujCzlon<THLVBuforTowarow>(
      [](TDmHLVWDWykazy* W) { return std::make_unique<THLVBuforTowarow>(W->BazaDanych); });
}
