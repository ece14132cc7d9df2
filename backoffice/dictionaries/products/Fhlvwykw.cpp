/*
 * Implements the weighted-code format list window: the constructor sets up its columns and hides
 * the filter panel, and the other methods add the title, the rights check and a confirmation on
 * top of the base list window.
 */
#include "backoffice/dictionaries/products/Fhlvwykw.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/ExtCtrls.h"

// The list object is handed to the base window together with the mode, and the base window keeps
// both for the title and the checks below.
TFmHLVWykazKodowWazonych::TFmHLVWykazKodowWazonych(TComponent* owner, char tryb, TDmHLVListaKodowWazonych* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazKodowWazonych");
  // Id is the only column given false as the last argument; every other column gets true.
  KolumnaWykazu(Header, "KWId", "Id", 50, maRightBottom, false);
  KolumnaWykazu(Header, "Prefix", "Format", 130, maLeftTop, true);
  // Wider than the stored 120: the title is clipped at 120 in our font.
  KolumnaWykazu(Header, "WartoscWKodzie", "W części zmiennej", 145, maCenter, true);
  KolumnaWykazu(Header, "PrecyzjaWKodzie", "Precyzja", 80, maRightBottom, true);
  KolumnaWykazu(Header, "Nazwa", "Nazwa", 150, maLeftTop, true);
  // This window has no filters, so the panel is hidden and also given zero height, which frees its
  // space for the grid.
  PanFiltry->SetHeight(0);
  PanFiltry->SetVisible(false);
}

void TFmHLVWykazKodowWazonych::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Formaty kodów ważonych",
                         "Wybierz format kodu ważonego", "Wybierz formaty kodów ważonych"));
}

// Adding needs the base window to allow it now and also right bit 1 from the database's rights
// set.
bool TFmHLVWykazKodowWazonych::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && GetWykazy()->BazaDanych->GetUprawnienia().test(1);
}

// Removing is gated the same way as adding: the base check first, then right bit 1.
bool TFmHLVWykazKodowWazonych::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && GetWykazy()->BazaDanych->GetUprawnienia().test(1);
}

// The deletion runs only after the user confirms; answering No returns false and leaves the list
// as it was.
bool TFmHLVWykazKodowWazonych::Usun() {
  if (!PotwierdzWOknie("Czy na pewno chcesz usunąć ten format kodu ważonego ?", "Formaty kodów ważonych"))
    return false;
  return TFmHLVWykazZwykly::Usun();
}
