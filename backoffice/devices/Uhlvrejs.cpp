/*
 * Registers the device library with the program at start. It registers two modules with their
 * factory callbacks, two stateless service objects, and the printer and barcode parts. Each
 * service override only forwards to a function of the same name, either the ones in this file or
 * ones declared in the included headers. DrukujWydruk also adapts the build callback to the
 * printer's signature.
 */
#include "backoffice/devices/Uhlvrejs.h"

#include <memory>
#include <vector>

#include "backoffice/devices/Dhlvdruk.h"
#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Dhlvinw.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Dhlvkodk.h"
#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/devices/Dhlvwswk.h"
#include "backoffice/devices/Fhlvlkt7.h"
#include "backoffice/devices/Fhlvsusk.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Uhlvurdk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvusur.h"
#include "library/core/Qellist.h"

namespace {

// The schedule form's export: a module of the entries' own connection with
// its settings read, the products in the grid's order; freed also when the
// export fails or is cancelled.
void EksportujHarmDoEDI(TDmHLVHarmWpis* zakupu, TDmHLVHarmWpis* sprzedazy, const std::vector<int>& towary) {
  // The sales entry takes precedence, so the module is made on its Wykazy whenever it is given. At
  // least one of the two entries must be non-null.
  TDmHLVHarmWpis* Wpis = sprzedazy ? sprzedazy : zakupu;
  auto Edi = TDmHLVWDBase::Utworz<TDmHLVEDI>(Wpis->Wykazy);
  Edi->WczytajUstawienia();
  TQelListOfIntegers Towary(100);
  // The products are copied in vector order into the integer list that the export takes.
  for (int T : towary) Towary.Add(T);
  Edi->EksportujWpisHZC(zakupu, sprzedazy, &Towary);
}

// The list is created once and then reused. FiltrAktywnych is zeroed only at creation, so a value
// set on the list later survives further calls. The kind filter, by contrast, is reset to exactly
// rodzaj on every call. The second constructor argument is 3 when rodzaj is 3, otherwise 0. A
// non-empty wybor must hold a TDmHLVListaKas, because of the cast that follows.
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

// Stateless forwarders for the device services. DrukujWydruk moves the one-argument build callback
// into a two-argument lambda and ignores the progress form.
struct TUslugiUrzadzen : THLVUslugiUrzadzen {
  void PokazStatusOperacji(const std::string& tytul, std::function<void(TObject*, std::string&)> tekst) override {
    ::PokazStatusOperacji(tytul, std::move(tekst));
  }
  void DrukujWydruk(TDmHLVWDWykazy* wykazy, TMPrintOptions opcje, const std::string& tytulPodgladu,
                    THLVBudujWydruk budujDokument, const std::string& tytulZadania, int kopie) override {
    wykazy->GetDrukarka()->Drukuj(
        opcje, tytulPodgladu, [B = std::move(budujDokument)](TMPrintDocument* D, TFmHLVProgress*) { B(D); },
        tytulZadania, kopie, nullptr, nullptr);
  }
  bool EdytujTrybPracyTorsk7(TDmHLVWDWykazy* wykazy, TMCfgParam* parametr) override {
    return ::EdytujTrybPracyTorsk7(wykazy, parametr);
  }
};

// Stateless forwarders for the document-side device services.
struct TUslugiUrzadzenDokumentow : THLVUslugiUrzadzenDokumentow {
  void EksportujHarmDoEDI(TDmHLVHarmWpis* zakupu, TDmHLVHarmWpis* sprzedazy, const std::vector<int>& towary) override {
    ::EksportujHarmDoEDI(zakupu, sprzedazy, towary);
  }
  void ImportujHarmZEDI(TStringList* lista, bool dodaj, int typDokumentu, const THLVDodajTowarZEDI& dodajTowar,
                        std::string& komunikat) override {
    ::ImportujHarmZEDI(lista, dodaj, typDokumentu, dodajTowar, komunikat);
  }
  void PrzygotujWyborKasy(TDmHLVWDWykazy* wykazy, std::unique_ptr<TDmHLVListaElementow>& wybor,
                          uint8_t rodzaj) override {
    ::PrzygotujWyborKasy(wykazy, wybor, rodzaj);
  }
  std::string OpisKasy(TDmHLVWDWykazy* wykazy, int kasaId) override { return ::OpisKasy(wykazy, kasaId); }
};

}  // namespace

// The stock-taking module loads its settings with false at creation, and its second callback
// reloads them the same way on an existing instance. The customer-display factory ignores Wykazy.
void HLVZarejestrujUrzadzenia() {
  HLVZarejestrujCzlon<TDmHLVInwentaryzator>(
      [](TDmHLVWDWykazy* W) {
        auto I = TDmHLVWDBase::Utworz<TDmHLVInwentaryzator>(W);
        I->WczytajUstawienia(false);
        return I;
      },
      [](TDmHLVInwentaryzator* I) { I->WczytajUstawienia(false); });
  HLVZarejestrujCzlon<TDmHLVWyswietlaczKasowy>(
      [](TDmHLVWDWykazy*) { return TDmHLVWDBase::Utworz<TDmHLVWyswietlaczKasowy>(); });
  HLVZarejestrujUsluge<THLVUslugiUrzadzen>(std::make_shared<TUslugiUrzadzen>());
  HLVZarejestrujDrukarke();
  HLVZarejestrujKodyKreskowe();
  HLVZarejestrujUsluge<THLVUslugiUrzadzenDokumentow>(std::make_shared<TUslugiUrzadzenDokumentow>());
}
