/*
 * Both functions work through temporary data-module objects: the lookup refreshes a new group list
 * and walks its positions, and the save stores a separately built group copied from the filter.
 */
#include "backoffice/dictionaries/articles/Uhlvzafi.h"

#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvligr.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

int ZnajdzFiltrONazwie(TDmHLVWDWykazy* wykazy, const std::string& nazwa) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaGrup>(false, wykazy);
  L->Odswiez();
  const std::string Szukana = Trim(nazwa);
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    if (AnsiSameText(L->GetNazwa(), Szukana)) return L->GetBiezaceId();
  }
  return -1;
}

int ZapiszKopieFiltra(TDmHLVGrupa* filtr, const std::string& nazwa, int grId) {
  int Id;
  {
    auto G = TDmHLVWDBase::Utworz<TDmHLVGrupa>(filtr->Wykazy);
    G->KopiujZ(filtr);
    if (grId < 0)
      G->PoleKlucza()->SetNull();
    else
      G->PoleKlucza()->SetAsInteger(grId);
    G->SetNazwa(Trim(nazwa));
    Id = G->Zapisz();
  }
  // Reached only after the copy's Zapisz returns, so a save that throws never reloads the filter.
  filtr->Wczytaj(Id);
  return Id;
}
