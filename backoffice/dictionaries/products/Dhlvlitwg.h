#pragma once
// Group operations on the products marked in a product list opened for
// them: the SQL of the three batch changes (assortment, category, hiding on
// tills) and the dialogs of the product-extras windows that the other items
// hand the marked products to. An item whose dialog is not installed stays
// disabled.
#include <functional>
#include <string>

class TDmHLVListaTowarow;
class TDmHLVParametr;
class TDmHLVWDWykazy;
class TFmHLVProgress;
class TQelSetOfIntegers;

struct THLVAkcjeGrupoweTowarow {
  std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers*, TDmHLVParametr*)> GrupowaZmianaWartosciParametru;
  std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers*)> GrupoweNarzucanieCenSp;
  std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers*, int pierwszy)> GrupowaZmianaStawkiVAT;
  std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers*, int pierwszy)> GrupowaZmianaDrukarkiKuchennej;
  std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers*, int pierwszy)> GrupowaZmianaProfiluPrtMag;
  std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers*)> GrupowaZmianaDodRabatuNaKasach;
  // Cloning into transfer templates: the percent off the clones' price
  // (false: cancelled), and the body, run on the progress window's thread.
  std::function<bool(int& rabat, int ileTowarow)> PytajORabatKlonow;
  std::function<void(TDmHLVListaTowarow*, TFmHLVProgress*)> KlonowanieKartotek;
};
extern THLVAkcjeGrupoweTowarow HLVAkcjeGrupoweTowarow;

// The head-office command "BlokadaWzorcowPrzesuniec" in a network shop; the
// head-office control installs it (no block while it is missing).
extern std::function<bool(TDmHLVWDWykazy*)> HLVBlokadaWzorcowPrzesuniec;

// "select TowId from Towar" with the condition (its own line ends), the id
// list only below 256 ids, in id order.
std::string SqlPotrzebyZmianyGrupowej(const std::string& warunek, TQelSetOfIntegers* zaznaczone);
// "update Towar" with the set line (its own line end) for the batch's ids.
std::string SqlZmianyGrupowej(const std::string& ustaw, TQelSetOfIntegers* partia);
// The head office's mark for its shops.
std::string SqlFlagSklepowZmianyGrupowej(TQelSetOfIntegers* partia);
