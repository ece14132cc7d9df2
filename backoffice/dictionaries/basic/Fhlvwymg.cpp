/*
 * Builds the warehouse list window on the plain list base, with Id and Nazwa columns and no filter
 * panel. Its context edit is the list's name filter, changed through the name-filter dialog.
 * Adding and removing need both the base class's consent and CzyPrawoKonfiguracji, and removing
 * asks for confirmation first.
 */
#include "backoffice/dictionaries/basic/Fhlvwymg.h"

#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Fhlvtwf9.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

TFmHLVWykazMagazynow::TFmHLVWykazMagazynow(TComponent* owner, char tryb, TDmHLVListaMagazynow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazMagazynow");
  KolumnaWykazu(Header, "MagId", "Id", 50, maRightBottom, false);
  KolumnaWykazu(Header, "Nazwa", "Nazwa", 300, maLeftTop, true);
  PanFiltry->SetHeight(0);
  PanFiltry->SetVisible(false);
}

void TFmHLVWykazMagazynow::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Magazyny", "Wybierz magazyn",
                         "Wybierz magazyny"));
}

// Edits the list's FiltrNazwy through EdytujFiltrNazwyTowaru and returns whether the filter was
// accepted.
bool TFmHLVWykazMagazynow::EdytujKontekst() {
  auto* L = static_cast<TDmHLVListaMagazynow*>(Lista);
  // The dialog works on a copy, so a cancelled dialog leaves the list's filter exactly as it was.
  std::string Filtr = L->FiltrNazwy;
  // A false return leaves FiltrNazwy unchanged.
  if (!EdytujFiltrNazwyTowaru(Filtr, "Magazyny", 0)) return false;
  L->FiltrNazwy = Filtr;
  return true;
}

bool TFmHLVWykazMagazynow::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyPrawoKonfiguracji(GetWykazy());
}

bool TFmHLVWykazMagazynow::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyPrawoKonfiguracji(GetWykazy());
}

bool TFmHLVWykazMagazynow::Usun() {
  // A refusal returns false and skips the base removal.
  if (!PotwierdzWOknie("Czy na pewno chcesz usunąć ten magazyn ?", "Magazyny")) return false;
  return TFmHLVWykazZwykly::Usun();
}
