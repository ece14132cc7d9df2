/*
 * List window of the shop parameters, built on the plain list form. Adding, deleting and moving
 * need the configuration right. Moving a parameter up or down is offered only while the list is
 * sorted by Kolejnosc ascending; it calls PrzesunParametr on the list and then refreshes. The
 * group setting (F5) loads the current parameter with its values and opens a multiple choice of
 * shops carrying that parameter, for users with the contractor-change right.
 */
#include "backoffice/shops/Fhlvwypk.h"

#include <tuple>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvlipk.h"
#include "backoffice/shops/Dhlvpark.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// Bit indices in the connection's rights, tested through Prawo.
constexpr int PrawoKonfiguracji = 1;
constexpr int PrawoZmianKontrahentow = 14;

}  // namespace

TFmHLVWykazKthParam::TFmHLVWykazKthParam(TComponent* owner, char tryb, TDmHLVListaKthParam* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazKthParam");
  // The filter row gets zero height as well as being hidden, so it takes no space.
  PanFiltry->SetHeight(0);
  PanFiltry->SetVisible(false);
  // The Id column is defined but starts inactive; the order and name columns start active.
  for (auto [Nazwa, Tytul, Rozmiar, Wyrownanie, Aktywna] :
       {std::tuple{"KthParId", "Id", 70, maRightBottom, false}, {"Kolejnosc", "Kolejność", 80, maRightBottom, true},
        {"Nazwa", "Nazwa", 240, maLeftTop, true}}) {
    TMSection* K = Header->Sections()->Add();
    K->SetName(Nazwa);
    K->SetTitle(Tytul);
    K->SetSize(Rozmiar);
    K->SetAlignment(Wyrownanie);
    K->SetTitleAlignment(maCenter);
    K->SetActive(Aktywna);
  }
  const TShiftState Shift = TShiftState() << ssShift;
  DodajPrzycisk(StatBar, "Ustaw", "Grupowe ustawianie wartości", ShortCut(VK_F5, TShiftState()));
  DodajPrzycisk(StatBar, "WGore", "przesuń", ShortCut(VK_UP, Shift));
  DodajPrzycisk(StatBar, "WDol", "przesuń", ShortCut(VK_DOWN, Shift));
}

TDmHLVListaKthParam* TFmHLVWykazKthParam::GetParametry() { return static_cast<TDmHLVListaKthParam*>(Lista); }

bool TFmHLVWykazKthParam::Prawo(int numer) { return GetWykazy()->BazaDanych->GetUprawnienia().test(numer); }

void TFmHLVWykazKthParam::UstawTytul(bool pelny) {
  const std::string Rodzaj = GetParametry()->Wymagany ? "???" : "sklepów";
  if (!pelny) {
    SetCaption("Parametry " + Rodzaj);
    return;
  }
  // Tryb 0 is plain browsing, 1 and 2 choose one parameter, and higher modes choose several.
  // Example: Tryb 3 on a list that is not Wymagany, with 12 rows, gives "Wybierz parametry sklepów
  // / znaleziono: 12".
  const char* Glowa = Tryb == 0 ? "Parametry " : Tryb <= 2 ? "Wybierz parametr " : "Wybierz parametry ";
  SetCaption(Glowa + Rodzaj + " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow()));
}

// The configuration right is required on top of the base's own conditions.
bool TFmHLVWykazKthParam::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && Prawo(PrawoKonfiguracji);
}

bool TFmHLVWykazKthParam::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && Prawo(PrawoKonfiguracji);
}

// The question comes first, with No as the default button.
bool TFmHLVWykazKthParam::Usun() {
  if (Application->MessageBox("Czy na pewno chcesz usunąć ten parametr sklepów ?", "Parametry sklepów",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  return TFmHLVWykazZwykly::Usun();
}

// Moving changes positions in Kolejnosc, and the rows show the move in place only while they are
// sorted by that field ascending.
bool TFmHLVWykazKthParam::CzyPrzesuwanie() {
  return Lista->PoleSortowania == "Kolejnosc" && Lista->SortowanieRosnace;
}

void TFmHLVWykazKthParam::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // Example with C = 3 rows: up is enabled on rows 1 and 2, and down on rows 0 and 1.
  const int P = Lista->GetPozycja(), C = Lista->GetLiczbaElementow();
  const bool Przesuwanie = CzyPrzesuwanie();
  if (TMStatusButton* B = Pasek->FindButton("WGore")) {
    B->SetVisible(Przesuwanie);
    B->SetEnabled(Przesuwanie && Prawo(PrawoKonfiguracji) && P >= 1 && P <= C - 1);
  }
  if (TMStatusButton* B = Pasek->FindButton("WDol")) {
    B->SetVisible(Przesuwanie);
    B->SetEnabled(Przesuwanie && Prawo(PrawoKonfiguracji) && P >= 0 && P <= C - 2);
  }
  if (TMStatusButton* B = Pasek->FindButton("Ustaw")) B->SetEnabled(Prawo(PrawoZmianKontrahentow) && P >= 0 && P < C);
  TFmHLVWykazZwykly::UstawPrzyciski(Pasek);
}

bool TFmHLVWykazKthParam::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  const int P = Lista->GetPozycja(), C = Lista->GetLiczbaElementow();
  if (Przycisk->HasName("WGore") || Przycisk->HasName("WDol")) {
    const bool WDol = Przycisk->HasName("WDol");
    // The enabling conditions are checked again here rather than relying on the button's state.
    if (!Dozwolony || !CzyPrzesuwanie() || !Prawo(PrawoKonfiguracji) ||
        (WDol ? (P < 0 || P > C - 2) : (P < 1 || P > C - 1)))
      return false;
    GetParametry()->PrzesunParametr(P, WDol);
    Odswiez(true);
    return true;
  }
  if (Przycisk->HasName("Ustaw")) {
    if (!Dozwolony || !Prawo(PrawoZmianKontrahentow) || P < 0 || P >= C) return false;
    auto Kontrahenci = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, GetWykazy());
    auto Parametr = TDmHLVWDBase::Utworz<TDmHLVKthParam>(GetWykazy());
    Parametr->Wczytaj(Lista->GetBiezaceId());
    // Abort ends the handler through an exception, so no shop choice opens for a parameter without
    // values; the unique_ptrs free both objects.
    if (Parametr->GetLiczbaWartosci() == 0) {
      Application->MessageBox("Wybrany parametr ma pustą listę wartości.", "Grupowe ustawianie wartości",
                              MB_OK | MB_ICONWARNING);
      Abort();
    }
    Kontrahenci->UstawRodzajKontrahentow(5);
    // The shop list keeps a plain pointer to the parameter, so the list is reset first, before the
    // parameter it points to.
    Kontrahenci->UstawianyParametr = Parametr.get();
    TQelSetOfIntegers Wybrani(100);
    Kontrahenci->WybierzWiele(&Wybrani, false);
    Kontrahenci.reset();
    Parametr.reset();
    Odswiez(true);
    return true;
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}
