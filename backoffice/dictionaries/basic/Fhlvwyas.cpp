/*
 * Builds the assortment list window on the plain list base, with two columns, Id and Nazwa, and
 * the filter panel collapsed and hidden because it holds no filters. Adding and removing are
 * allowed only when the base class allows them at that moment and CzyMoznaZmieniacSlownikiTowarow
 * grants right PrawoAsortymentow. Removing first asks the user to confirm.
 */
#include "backoffice/dictionaries/basic/Fhlvwyas.h"

#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// Right number passed to CzyMoznaZmieniacSlownikiTowarow, the same for adding and for removing.
const int PrawoAsortymentow = 7;

}  // namespace

TFmHLVWykazAsortymentow::TFmHLVWykazAsortymentow(TComponent* owner, char tryb, TDmHLVListaAsortymentow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazAsortymentow");
  KolumnaWykazu(Header, "AsId", "Id", 100, maRightBottom, false);
  KolumnaWykazu(Header, "Nazwa", "Nazwa", 350, maLeftTop, true);
  // Zero height together with hiding keeps the empty filter panel from taking any room above the
  // grid.
  PanFiltry->SetHeight(0);
  PanFiltry->SetVisible(false);
}

void TFmHLVWykazAsortymentow::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Asortymenty", "Wybierz asortyment",
                         "Wybierz asortymenty"));
}

bool TFmHLVWykazAsortymentow::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyMoznaZmieniacSlownikiTowarow(GetWykazy(), PrawoAsortymentow);
}

bool TFmHLVWykazAsortymentow::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyMoznaZmieniacSlownikiTowarow(GetWykazy(), PrawoAsortymentow);
}

bool TFmHLVWykazAsortymentow::Usun() {
  // On a refusal this returns false before the base removal runs, so no row is touched.
  if (!PotwierdzWOknie("Czy na pewno chcesz usunąć ten asortyment ?", "Asortymenty")) return false;
  return TFmHLVWykazZwykly::Usun();
}
