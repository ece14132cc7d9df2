#pragma once
// The documents that the group operations on products leave in the
// warehouses. The document element lives in the documents' library, above
// this one, so that library registers these operations; without them a run
// that needs a document fails loudly (EHLVWDError 2029) before it changes
// anything.
#include <vector>

#include "backoffice/framework/Dhlvwdwy.h"
#include "platform/rtl/DateTime.h"

// A product's line of a price-change document, in net prices.
struct THLVLiniaPrzeceny {
  int TowId;
  short Stawka;
  int TypTowaru;
  long double CenaMag;       // the warehouse's price of the product
  long double StaraCenaDet;  // retail price before the change
  long double CenaEw;        // purchase price
  long double Stan;          // stock of the warehouse, as the option leaves it
  long double NowaCenaDet;
};

struct THLVDokumentyOperacjiGrupowych : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVDokumentyOperacjiGrupowych";
  // Saves one price-change document of the warehouse with the lines: kind
  // 19 (frozen) for options 1 and 2, kind 18 for options 3..5.
  virtual void ZapiszPrzecene(TDmHLVWDWykazy* wykazy, int opcjaPrzeceny, int magId,
                              const std::vector<THLVLiniaPrzeceny>& linie) = 0;
  // Saves a new VAT-change document of the warehouse (kind 100, price level
  // 5, Opcja2 1 while the run goes on); its id.
  virtual int OtworzZmianeStawek(TDmHLVWDWykazy* wykazy, int magId, TDateTime data) = 0;
  // Reloads it with the lines written meanwhile, sums it and rewrites only
  // its header, with Opcja2 0.
  virtual void ZamknijZmianeStawek(TDmHLVWDWykazy* wykazy, int dokId) = 0;
};
