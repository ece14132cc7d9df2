/*
 * Adapts the generic list window to product groups. It sets up three header columns and an empty
 * filter panel, and gives every row the same icon. It builds the caption from the mode and row
 * count, and asks for confirmation before the base class deletes a row.
 */
#include "backoffice/dictionaries/parameters/Fhlvwygr.h"

#include "backoffice/dictionaries/parameters/Dhlvligr.h"
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

TFmHLVWykazGrup::TFmHLVWykazGrup(TComponent* owner, int tryb, TDmHLVListaGrup* lista)
    : TFmHLVWykazZwykly(owner, lista, static_cast<char>(tryb)) {
  SetName("FmHLVWykazGrup");
  SetWidth(500);
  // Height 0 collapses the filter panel, as this list offers no filters.
  PanFiltry->SetHeight(0);
  DodajKolumneWykazu(Header, "GrId", "Id", 80, maRightBottom, false);
  DodajKolumneWykazu(Header, "Nazwa", "Nazwa", 150);
  DodajKolumneWykazu(Header, "Opis", "Opis", 300);
}

void TFmHLVWykazGrup::IkonyWiersza(int& obrazek, int& maska) {
  obrazek = 19;
  maska = -1;
}

void TFmHLVWykazGrup::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Filtry / grupy towarowe",
                         "Wybierz filtr / grupę towarową"));
}

bool TFmHLVWykazGrup::Usun() {
  if (!PytanieTakNie("Czy na pewno chcesz usunąć ten filtr / grupę ?", "Filtry / grupy towarowe", MB_ICONQUESTION))
    return false;
  return TFmHLVWykazZwykly::Usun();
}
