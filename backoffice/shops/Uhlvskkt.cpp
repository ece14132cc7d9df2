/*
 * Supplies the shops library's side of the contractor windows. An unnamed struct implements
 * THLVUslugiSklepowKontrahentow by passing each call straight to a free function of the shops
 * library, and it keeps no state of its own. HLVZarejestrujUslugiSklepowKontrahentow installs one
 * shared instance of it under that interface type.
 */
#include "backoffice/shops/Uhlvskkt.h"

#include <memory>

#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/contractors/Uhlvussk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvpark.h"
#include "backoffice/shops/Fhlvfikp.h"
#include "backoffice/shops/Fhlvgrpk.h"
#include "backoffice/shops/Fhlvprsk.h"
#include "backoffice/shops/Fhlvskuz.h"

namespace {

struct TUslugiSklepowKontrahentow : THLVUslugiSklepowKontrahentow {
  bool GrupowaZmianaKthParam(TDmHLVKthParam* parametr, TQelSetOfIntegers* kontrahenci) override {
    return GrupowaZmianaParametruKth(parametr, kontrahenci);
  }
  std::unique_ptr<THLVPanelParametrowKth> UtworzPanelParametrowKth(
      TPanel* panel, TDmHLVWDWykazy* wykazy, std::function<void(TQelSetOfIntegers&)> pobierz) override {
    // The callback is moved on to the panel factory, not copied.
    return UtworzPanelParametrowKontrahenta(panel, wykazy, std::move(pobierz));
  }
  // The leading :: picks the free function of the same name; without it the call would resolve to
  // this override and recurse.
  bool UstawUzytkownikowSklepu(TDmHLVKontrahent* kontrahent) override { return ::UstawUzytkownikowSklepu(kontrahent); }
  std::unique_ptr<THLVFiltrKthParam> UtworzFiltr(TDmHLVWDWykazy* wykazy) override {
    return UtworzFiltrKthParamKontrahentow(wykazy);
  }
  std::vector<std::pair<int, std::string>> Niewymagane(TDmHLVWDWykazy* wykazy) override {
    return NiewymaganeParametryKth(wykazy);
  }
  // A parameter not yet saved has no id, so -1 is reported for it.
  int IdZapisanego(TDmHLVKthParam* parametr) override { return parametr->CzyNowy() ? -1 : parametr->GetId(); }
};

}  // namespace

void HLVZarejestrujUslugiSklepowKontrahentow() {
  // The instance is keyed by the interface type, not by this struct's type.
  HLVZarejestrujUsluge<THLVUslugiSklepowKontrahentow>(std::make_shared<TUslugiSklepowKontrahentow>());
}
