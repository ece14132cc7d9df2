#pragma once
// The documents library's services to the product card, as a test wants
// them: each does what the test put in it, or nothing (no pattern found).
#include <functional>

#include "backoffice/dictionaries/products/Uhlvusdt.h"

namespace hlvtest {

struct DokumentyTowaruTestowe : THLVUslugiDokumentowTowaru {
  std::function<void(TDmHLVWDWykazy*, int, int)> Partie;
  std::function<void(TDmHLVTowar*)> HistoriaDostaw;
  std::function<void(TDmHLVWDWykazy*, int)> HarmonogramCen;
  std::function<int(TDmHLVWDWykazy*, int, int&, bool, bool&)> Znajdz;
  std::function<void(TDmHLVWDWykazy*, int, int, bool)> Edytuj;

  void PokazPartie(TDmHLVWDWykazy* W, int TowId, int MagId) override {
    if (Partie) Partie(W, TowId, MagId);
  }
  void PokazHistorieDostaw(TDmHLVTowar* T) override {
    if (HistoriaDostaw) HistoriaDostaw(T);
  }
  void PokazHarmonogramCen(TDmHLVWDWykazy* W, int TowId) override {
    if (HarmonogramCen) HarmonogramCen(W, TowId);
  }
  int ZnajdzWzorzec(TDmHLVWDWykazy* W, int TowId, int& Ile, bool Receptura, bool& Poprawny) override {
    return Znajdz ? Znajdz(W, TowId, Ile, Receptura, Poprawny) : -1;
  }
  void EdytujWzorzec(TDmHLVWDWykazy* W, int TowId, int WzId, bool Receptura) override {
    if (Edytuj) Edytuj(W, TowId, WzId, Receptura);
  }
};

}  // namespace hlvtest
