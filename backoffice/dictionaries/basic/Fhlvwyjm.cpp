/*
 * Builds the unit-of-measure list window on the plain list base, with columns Id, Nazwa and
 * Precyzja and the filter panel collapsed and hidden. Adding and removing need the base class's
 * consent at that moment and right 1 from CzyMoznaZmieniacSlownikiTowarow. Removing asks for
 * confirmation first.
 */
#include "backoffice/dictionaries/basic/Fhlvwyjm.h"

#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/ExtCtrls.h"

TFmHLVWykazJednostek::TFmHLVWykazJednostek(TComponent* owner, char tryb, TDmHLVListaJednostek* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazJednostek");
  KolumnaWykazu(Header, "JMId", "Id", 50, maRightBottom, false);
  KolumnaWykazu(Header, "Nazwa", "Nazwa", 220, maLeftTop, true);
  KolumnaWykazu(Header, "Precyzja", "Precyzja", 150, maRightBottom, true);
  // With no filters, the panel gets zero height and is hidden so the grid takes its place.
  PanFiltry->SetHeight(0);
  PanFiltry->SetVisible(false);
}

void TFmHLVWykazJednostek::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Jednostki miary",
                         "Wybierz jednostkę miary", "Wybierz jednostki miary"));
}

bool TFmHLVWykazJednostek::CzyMoznaDodacTeraz() {
  // The right number 1 is passed literally here and in CzyMoznaUsunacTeraz, so both checks must be
  // changed together.
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyMoznaZmieniacSlownikiTowarow(GetWykazy(), 1);
}

bool TFmHLVWykazJednostek::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyMoznaZmieniacSlownikiTowarow(GetWykazy(), 1);
}

bool TFmHLVWykazJednostek::Usun() {
  // A refusal returns false before the base removal runs.
  if (!PotwierdzWOknie("Czy na pewno chcesz usunąć tą jednostkę miary ?", "Jednostki miary")) return false;
  return TFmHLVWykazZwykly::Usun();
}
