/*
 * Implements the country list window on top of the generic list window. The constructor hides the
 * filter panel and builds the columns. The title shows the mode and how many rows were found.
 * Adding and deleting need both the base class's consent and the user's configuration right, and
 * deleting also asks the user to confirm first.
 */
#include "backoffice/dictionaries/contractors/Fhlvwykr.h"

#include <tuple>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// Index tested in the user's rights by both the add check and the delete check.
constexpr int PrawoKonfiguracji = 1;

}  // namespace

TFmHLVWykazKrajow::TFmHLVWykazKrajow(TComponent* owner, char tryb, TDmHLVListaKrajow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazKrajow");
  // Height 0 collapses the filter panel, since this list sets no filters.
  PanFiltry->SetHeight(0);
  for (auto [Nazwa, Tytul, Rozmiar, Wyrownanie] :
       {std::tuple{"KrajId", "Id", 90, maRightBottom}, {"Kod", "Kod", 140, maLeftTop}, {"Nazwa", "Nazwa", 240, maLeftTop}}) {
    TMSection* K = Header->Sections()->Add();
    K->SetName(Nazwa);
    K->SetTitle(Tytul);
    K->SetSize(Rozmiar);
    K->SetAlignment(Wyrownanie);
    K->SetTitleAlignment(maCenter);
    // The id column is built but left inactive; only code and name start active.
    K->SetActive(std::string(Nazwa) != "KrajId");
  }
}

void TFmHLVWykazKrajow::UstawTytul(bool pelny) {
  if (!pelny) {
    SetCaption("Kraje");
    return;
  }
  // Tryb 0 gives the browsing title, 1 and 2 the singular pick title, and anything above 2 the
  // plural one; e.g. tryb 3 with 12 rows gives "Wybierz kraje / znaleziono: 12".
  const char* Glowa = Tryb == 0 ? "Kraje" : Tryb <= 2 ? "Wybierz kraj" : "Wybierz kraje";
  SetCaption(std::string(Glowa) + " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow()));
}

bool TFmHLVWykazKrajow::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && GetWykazy()->BazaDanych->GetUprawnienia().test(PrawoKonfiguracji);
}

bool TFmHLVWykazKrajow::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() &&
         GetWykazy()->BazaDanych->GetUprawnienia().test(PrawoKonfiguracji);
}

bool TFmHLVWykazKrajow::Usun() {
  // No is the default button, so Enter declines; any answer but Yes returns false and leaves the
  // row in place.
  if (Application->MessageBox("Czy na pewno chcesz usunąć ten kraj (z listy, oczywiście) ?", "Kraje",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  return TFmHLVWykazZwykly::Usun();
}
