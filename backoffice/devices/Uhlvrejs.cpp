#include "backoffice/devices/Uhlvrejs.h"

#include <vector>

#include "backoffice/devices/Dhlvdruk.h"
#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Dhlvinw.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Dhlvkodk.h"
#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/devices/Dhlvwswk.h"
#include "backoffice/devices/Fhlvfmks.h"
#include "backoffice/devices/Fhlvsusk.h"
#include "backoffice/devices/Fhlvwyks.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/documents/Fhlvwydo.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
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

void PrzygotujWyborKasy(TDmHLVWDWykazy* W, std::unique_ptr<TDmHLVListaElementow>& wybor, uint8_t rodzaj) {
  if (!wybor) {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaKas>(W, char(rodzaj == 3 ? 3 : 0), nullptr, nullptr, nullptr);
    L->FiltrAktywnych = 0;
    wybor = std::move(L);
  }
  auto* L = static_cast<TDmHLVListaKas*>(wybor.get());
  L->FiltrAktywnychDostepny = true;
  L->FiltrRodzajow.Wyczysc();
  L->FiltrRodzajow.Dodaj(rodzaj);
}

std::string OpisKasy(TDmHLVWDWykazy* W, int kasaId) {
  auto K = TDmHLVWDBase::Utworz<TDmHLVKasa>(W);
  try {
    K->Wczytaj(kasaId);
  } catch (const Exception&) {
    return "(" + IntToStr(kasaId) + ") ???";
  }
  return "(" + IntToStr(K->GetNumer()) + ") " + K->GetNazwa();
}

}  // namespace

void HLVZarejestrujUrzadzenia() {
  HLVFormularzKasy = [](TDmHLVKasa* E) { return new TFmHLVFormularzKasy(nullptr, E); };
  HLVWykazKas = [](TDmHLVListaKas* L, int Tryb) { return new TFmHLVWykazKas(nullptr, char(Tryb), L); };
  HLVZarejestrujCzlon<TDmHLVInwentaryzator>(
      [](TDmHLVWDWykazy* W) {
        auto I = TDmHLVWDBase::Utworz<TDmHLVInwentaryzator>(W);
        I->WczytajUstawienia(false);
        return I;
      },
      [](TDmHLVInwentaryzator* I) { I->WczytajUstawienia(false); });
  HLVZarejestrujCzlon<TDmHLVWyswietlaczKasowy>(
      [](TDmHLVWDWykazy*) { return TDmHLVWDBase::Utworz<TDmHLVWyswietlaczKasowy>(); });
  HLVPokazStatusOperacji = PokazStatusOperacji;
  HLVZarejestrujDrukarke();
  HLVZarejestrujKodyKreskowe();
  HLVEksportujHarmDoEDI = EksportujHarmDoEDI;
  HLVUslugiFiltraKasy = {PrzygotujWyborKasy, OpisKasy};
  ZainstalujImportEDI();
}
