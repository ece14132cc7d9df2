#pragma once
// The documents' and loyalty's services to the product list and card, as a
// test wants them: each does what the test put in it, or gives the neutral
// answer (no lot profiles, no lock, no assortment of a rule).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/dictionaries/products/Uhlvusdt.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"

namespace hlvtest {

struct DokumentyWykazuTowarowTestowe : THLVUslugiDokumentowWykazuTowarow {
  std::function<std::unique_ptr<THLVNazwyProfiliPrtMag>(TDmHLVWDWykazy*)> Profile;
  std::function<bool(TDmHLVWDWykazy*)> Blokada;
  std::function<void(TDmHLVListaTowarow*, TFmHLVProgress*)> Klonowanie;

  std::unique_ptr<THLVNazwyProfiliPrtMag> WczytajNazwyProfiliPrtMag(TDmHLVWDWykazy* W) override {
    return Profile ? Profile(W) : nullptr;
  }
  bool BlokadaWzorcowPrzesuniec(TDmHLVWDWykazy* W) override { return Blokada && Blokada(W); }
  void KlonowanieKartotek(TDmHLVListaTowarow* L, TFmHLVProgress* P) override {
    if (Klonowanie) Klonowanie(L, P);
  }
};
using ZDokumentyWykazuTowarow = ZastepstwoUslugi<THLVUslugiDokumentowWykazuTowarow, DokumentyWykazuTowarowTestowe>;

// The lot profiles' names a test's list and card show.
inline std::unique_ptr<THLVNazwyProfiliPrtMag> NazwyProfili(std::vector<std::string> Nazwy) {
  auto P = std::make_unique<THLVNazwyProfiliPrtMag>();
  P->Nazwy = std::move(Nazwy);
  return P;
}

struct LojalnoscTowaruTestowa : THLVUslugiLojalnosciTowaru {
  std::function<void(TDmHLVWDWykazy*, bool, TQelSetOfIntegers*)> Asortymenty;
  void AsortymentyRegul(TDmHLVWDWykazy* W, bool Centrala, TQelSetOfIntegers* A) override {
    if (Asortymenty) Asortymenty(W, Centrala, A);
  }
};
using ZLojalnoscTowaru = ZastepstwoUslugi<THLVUslugiLojalnosciTowaru, LojalnoscTowaruTestowa>;

}  // namespace hlvtest
