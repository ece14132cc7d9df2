#pragma once
// What the documents' windows ask of the devices and the shops library,
// kept apart from the window types so the program's registration can name
// it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvwdwy.h"

class TDmHLVHarmWpis;
class TDmHLVListaElementow;
class TQelSetOfIntegers;
class TStringList;

// The prices one imported EDI line carries for a product.
struct THLVCenyZEDI {
  std::optional<long double> CenaZak, CenaDet, CenaHurt, CenaDod, CenaNoc;
};
using THLVDodajTowarZEDI = std::function<void(int towId, const THLVCenyZEDI& ceny)>;

// The EDI services of the schedule form and the till filter of the document
// lists, which the devices library registers at the program's start.
struct THLVUslugiUrzadzenDokumentow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiUrzadzenDokumentow";
  // The schedule form's export: the purchase and the sale entry and the
  // product ids in the grid's order.
  virtual void EksportujHarmDoEDI(TDmHLVHarmWpis* zakupu, TDmHLVHarmWpis* sprzedazy,
                                  const std::vector<int>& towary) = 0;
  // The schedule form's import: the form's working list, the adding flag,
  // the EDI document kind, the routine that takes each product; leaves a
  // message.
  virtual void ImportujHarmZEDI(TStringList* lista, bool dodaj, int typDokumentu,
                                const THLVDodajTowarZEDI& dodajTowar, std::string& komunikat) = 0;
  // Makes the till filter's picker when missing (mode 3 for printers, else
  // 0; active devices only), then sets it to the one device kind with its
  // active filter changeable.
  virtual void PrzygotujWyborKasy(TDmHLVWDWykazy* wykazy, std::unique_ptr<TDmHLVListaElementow>& wybor,
                                  uint8_t rodzaj) = 0;
  // "(" + number + ") " + name of the device; "???" as the name when it
  // cannot be read.
  virtual std::string OpisKasy(TDmHLVWDWykazy* wykazy, int kasaId) = 0;
};

// The shop groups of the schedule form's modem head-office mode, which the
// shops library registers at the program's start.
struct THLVUslugiSklepowDokumentow : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiSklepowDokumentow";
  // The stored group the user picks, read over all active shops; true with
  // its shown shops in sklepy when one was chosen and shows at least one
  // shop, else false with sklepy untouched.
  virtual bool WybierzGrupeSklepow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers& sklepy) = 0;
};
