#pragma once
// The higher libraries' parts of the product card and list, kept apart from
// the product windows' types so the program's registration can name them.
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvwdwy.h"

class TDmHLVListaElementow;
class TDmHLVListaTowarow;
class TDmHLVTowar;
class TFmHLVProgress;
class TFmHLVWykazElementow;
class TQelSetOfIntegers;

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

// The names of the lot profiles, in their order; null while lots are not in
// use, and then the list shows the lot handling as a number.
struct THLVNazwyProfiliPrtMag {
  std::vector<std::string> Nazwy;
};

// What the product list takes from the documents library: the lot profiles,
// the transfer templates' lock and the cloning of products into them.
struct THLVUslugiDokumentowWykazuTowarow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiDokumentowWykazuTowarow";
  virtual std::unique_ptr<THLVNazwyProfiliPrtMag> WczytajNazwyProfiliPrtMag(TDmHLVWDWykazy* wykazy) = 0;
  // The head-office command "BlokadaWzorcowPrzesuniec" in a network shop.
  virtual bool BlokadaWzorcowPrzesuniec(TDmHLVWDWykazy* wykazy) = 0;
  // Clones the list's marked products into transfer templates; run on the
  // progress window's thread.
  virtual void KlonowanieKartotek(TDmHLVListaTowarow* lista, TFmHLVProgress* okno) = 0;
};

// The shops library's window of the product list that compares the shops of
// a group (the list's window kind 2).
struct THLVUslugiSklepowWykazuTowarow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiSklepowWykazuTowarow";
  virtual TFmHLVWykazElementow* WykazPorownaniaGrupSklepow(TDmHLVListaElementow* lista, int tryb) = 0;
};

// The reports on one product a host program may register (the exchange
// program does not); each shows its button on a stored product only while
// the host has it.
enum class THLVRaportTowaru { Kontrakty, Obrot, Przychod, Rozchod, StanyNaSklepach, HistoriaZmianCen };
struct THLVRaportyTowaru : THLVUslugaOpcjonalna {
  static constexpr const char* Nazwa = "THLVRaportyTowaru";
  virtual bool MaRaport(THLVRaportTowaru raport) = 0;
  // zbior: the products' set of the turnover reports, null for none.
  virtual void PokazRaport(THLVRaportTowaru raport, int towId, TQelSetOfIntegers* zbior) = 0;
};

// The loyalty library's part of the product card.
struct THLVUslugiLojalnosciTowaru : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiLojalnosciTowaru";
  // The assortments the loyalty-point rules use (head office or not).
  // Moving a product out of or into one of them is asked about once per card.
  virtual void AsortymentyRegul(TDmHLVWDWykazy* wykazy, bool centrala, TQelSetOfIntegers* asortymenty) = 0;
};
