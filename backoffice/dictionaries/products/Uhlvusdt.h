#pragma once
// The documents library's part of the product card, kept apart from the
// card's window types so the program's registration can name it.
#include "backoffice/framework/Dhlvwdwy.h"

class TDmHLVTowar;

// What the card shows of the documents library, which registers it at the
// program's start.
struct THLVUslugiDokumentowTowaru : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiDokumentowTowaru";
  // The product's lots not used up, in the lot window; magId -1: every warehouse.
  virtual void PokazPartie(TDmHLVWDWykazy* wykazy, int towId, int magId) = 0;
  virtual void PokazHistorieDostaw(TDmHLVTowar* towar) = 0;
  // The price-schedule entries of the product, in their list window.
  virtual void PokazHarmonogramCen(TDmHLVWDWykazy* wykazy, int towId) = 0;
  // The product's recipe (or carton-content) pattern: its id, < 0 none; how
  // many patterns match and whether the found one is complete.
  virtual int ZnajdzWzorzec(TDmHLVWDWykazy* wykazy, int towId, int& ile, bool receptura, bool& poprawny) = 0;
  // Edits the pattern wzId in its form, or a new one for the product when wzId < 0.
  virtual void EdytujWzorzec(TDmHLVWDWykazy* wykazy, int towId, int wzId, bool receptura) = 0;
};
