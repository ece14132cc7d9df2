// Copying a carton's content: a new carton of one article takes the sizes
// of another carton's content, each size as the new article's product.
#include <memory>
#include <vector>

#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvwzor.h"
#include "backoffice/documents/Fhlvfmwz.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Caption shared by the copy's warnings that end it without adding anything.
const char* const NieMoznaSkopiowac = "Nie można skopiować";
// Caption of the copy's question about several content templates and of its note about skipped
// sizes.
const char* const KopiowanieZawartosci = "Kopiowanie wzorca zawartości";

}  // namespace

// Appends in call order with no check for repeats. ZbierzRozmiary rejects a repeated value before
// it calls this.
void TFmHLVFormularzWzorca::DodajRozmiar(int wartosc, long double ilosc) { Rozmiary.push_back({wartosc, ilosc}); }

// Both outputs are zeroed first, so a caller that gets false reads 0 and 0. KopiujZInnegoKartonu
// loops on this until an index past the end returns false.
bool TFmHLVFormularzWzorca::PobierzRozmiar(int i, int& wartosc, long double& ilosc) const {
  wartosc = 0;
  ilosc = 0;
  if (i < 0 || i >= int(Rozmiary.size())) return false;
  wartosc = Rozmiary[i].wartosc;
  ilosc = Rozmiary[i].ilosc;
  return true;
}

// An editable template whose only line is a carton, e.g. a carton line alone passes, but a carton
// with two size lines fails.
bool TFmHLVFormularzWzorca::CzyMoznaKopiowac() {
  return CzyMoznaEdytowac() && CzyKartonWPierwszej() && Wzorzec()->GetIloscPozycji() == 1;
}

// The copy button shows for any editable template that starts with a carton. It is enabled only
// while that carton is the single line, which matches CzyMoznaKopiowac.
void TFmHLVFormularzWzorca::UstawPrzyciski(TMStatusButtonBar* pasek) {
  if (TMStatusButton* P = pasek->FindButton("Kopiuj")) {
    P->SetVisible(CzyMoznaEdytowac() && CzyKartonWPierwszej());
    P->SetEnabled(P->Visible() && Wzorzec()->GetIloscPozycji() == 1);
  }
  TFmHLVFormularzElementu::UstawPrzyciski(pasek);
}

// The copy's condition is checked again at click time, since the window may have changed after the
// button was set. A refusal returns false without reaching the base class.
bool TFmHLVFormularzWzorca::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("Kopiuj")) {
    if (!dozwolony || !CzyMoznaKopiowac()) return false;
    KopiujZInnegoKartonu();
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

// Appends to the size list without clearing it, so the list must be empty on entry. On a false
// return the sizes gathered so far stay until the caller's cleanup clears them. artId is taken
// from this window's carton, not from the picked one.
bool TFmHLVFormularzWzorca::ZbierzRozmiary(int wzId, int& artId, int& parId) {
  parId = -1;
  auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
  auto Zrodlo = TDmHLVWDBase::Utworz<TDmHLVWzorzec>(Wykazy);
  auto Kategoria = TDmHLVWDBase::Utworz<TDmHLVKategoria>(Wykazy);
  Towar->Wczytaj(Wzorzec()->GetTowId(0));
  artId = Towar->GetArtId();
  Zrodlo->Wczytaj(wzId);
  TQelSetOfIntegers Wartosci(16);
  for (int R = 1; R < Zrodlo->GetIloscPozycji(); ++R) {
    Towar->Wczytaj(Zrodlo->GetTowId(R));
    const int KatId = Towar->GetKatId();
    if (KatId < 0) return false;
    // The category is read again only when this product's category differs from the one already
    // loaded.
    if (Kategoria->CzyNowy() || Kategoria->GetId() != KatId) Kategoria->Wczytaj(KatId);
    const int Rozmiar = Kategoria->GetParRozmiar();
    // The first line fixes parId, and every later line must use the same size parameter. Example:
    // categories giving parameters 5, 5, 7 fail on the third line.
    if (Rozmiar < 0 || (parId >= 0 && Rozmiar != parId)) return false;
    parId = Rozmiar;
    // The picked carton holds each size once.
    const int V = Towar->GetWartoscParametru(parId);
    // Values 38, 40, 40 fail on the second 40.
    if (Wartosci.Contains(V)) return false;
    Wartosci.Add(V);
    DodajRozmiar(V, Zrodlo->GetIlosc(R));
  }
  return true;
}

// Picks a source carton, finds its content template, checks its sizes, then lets the user pick the
// article whose sizes become the new lines. Each size's quantity is copied from the source line.
void TFmHLVFormularzWzorca::KopiujZInnegoKartonu() {
  if (!CzyMoznaKopiowac()) return;
  TDmHLVWzorzec* W = Wzorzec();
  const int Karton = W->GetTowId(0);
  int Zrodlo = -1;
  {
    // The chooser offers only products of type 0 of the carton kind, and leaves out this window's
    // own carton. The block ends the chooser before any template is read.
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Wykazy);
    L->FTypyTowarow.reset();
    L->FTypyTowarow.set(0);
    L->FTypyTowarowDozwolone = L->FTypyTowarow;
    L->WlaczFiltrRodzajowTowarow(true);
    L->FRodzajZwykle = L->FRodzajPrasa = L->FRodzajPaliwa = false;
    L->FRodzajKartony = true;
    TQelSetOfIntegers Pomin(1);
    Pomin.Add(Karton);
    L->FPominTowary = &Pomin;
    if (!L->WybierzJeden(nullptr, &Zrodlo)) Zrodlo = -1;
  }
  // A cancelled choice leaves Zrodlo at -1 and ends the copy without any message.
  if (Zrodlo < 0 || Zrodlo == Karton) return;
  int Ile = 0;
  bool Poprawny = false;
  // Ile receives how many content templates the carton has, and Poprawny whether the one returned
  // is valid.
  const int WzId = ZnajdzWzorzecTowaru(Wykazy, Zrodlo, Ile, false, Poprawny);
  if (WzId < 0 || !Poprawny) {
    Application->MessageBox(
        "Wybrany karton nie ma zdefiniowanej zawartości\r\nlub jego wzorzec zawartości nie jest poprawny.\r\n",
        NieMoznaSkopiowac, MB_OK | MB_ICONWARNING);
    return;
  }
  // With two or more templates the user must confirm; the default button is No.
  if (Ile >= 2 && Application->MessageBox("Wybrany karton ma zdefiniowany więcej niż jeden wzorzec zawartości.\r\n"
                                          "Program wybrał tylko jeden z nich, być może niewłaściwy.\r\n"
                                          "Czy kontynuować ?",
                                          KopiowanieZawartosci,
                                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return;
  int Pominiete = 0;
  std::unique_ptr<TDmHLVArtykul> Artykul;
  {
    // Runs on every way out of the block: failed conditions, no article picked, a finished copy or
    // an exception. It clears the size list, frees the article, and redraws the lines and totals.
    auto Sprzatanie = ScopeExit([&] {
      ZwolnijListeRozmiarow();
      Artykul.reset();
      OdswiezPozycje();
      PokazSumy();
    });
    int ArtId = -1, ParId = -1;
    if (!ZbierzRozmiary(WzId, ArtId, ParId)) {
      Application->MessageBox("Wzorzec zawartości wybranego kartonu nie spełnia warunków kopiowania.\r\n"
                              "Wszystkie składniki powinny mieć ten sam parametr 'rozmiar' (wybierany w kategorii),\r\n"
                              "a każdy składnik powinien mieć inną wartość tego parametru.\r\n",
                              NieMoznaSkopiowac, MB_OK | MB_ICONWARNING);
    } else {
      auto Artykuly = TDmHLVWDBase::Utworz<TDmHLVListaArtykulow>(false, Wykazy);
      // The article chooser opens positioned on the article of this window's carton.
      Artykuly->FIdDoUstawienia = ArtId;
      Artykuly->IdDoUstawienia = ArtId;
      int Wybrany = -1;
      if (Artykuly->WybierzJeden(nullptr, &Wybrany) && Wybrany >= 0) {
        Artykul = TDmHLVWDBase::Utworz<TDmHLVArtykul>(Wykazy);
        Artykul->Wczytaj(Wybrany);
        Artykul->OdswiezListeRozmiarow(nullptr);
        TDmHLVListaTowarow* Rozmiary = Artykul->GetListaRozmiarow();
        // Each size product's type and value, read once, in list order.
        struct TTowarRozmiaru {
          int TowId;
          bool Karton;
          int Wartosc;
        };
        std::vector<TTowarRozmiaru> Towary;
        auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
        for (int I = 0; I < Rozmiary->GetLiczbaElementow(); ++I) {
          Rozmiary->SetPozycja(I);
          Towar->Wczytaj(Rozmiary->GetBiezaceId());
          // A size product of type 0 with lot handling 3 is marked as a carton and is never
          // matched to a size.
          Towary.push_back({Towar->GetId(), Towar->GetTypTowaru() == 0 && Towar->GetSledzPartii() == 3,
                            Towar->GetWartoscParametru(ParId)});
        }
        int Wartosc = 0;
        long double Ilosc = 0;
        for (int R = 0; PobierzRozmiar(R, Wartosc, Ilosc); ++R) {
          int Znaleziony = -1;
          // The first non-carton product with the same parameter value wins. Example: source sizes
          // 38 (quantity 2) and 40 (quantity 3) against an article with sizes 38 and 42 add one
          // line of 38 with quantity 2, and Pominiete becomes 1.
          for (const TTowarRozmiaru& T : Towary)
            if (!T.Karton && T.Wartosc == Wartosc) {
              Znaleziony = T.TowId;
              break;
            }
          if (Znaleziony < 0) {
            ++Pominiete;
            continue;
          }
          W->UstawIlosc(W->DodajPozycje(Znaleziony, -1), Ilosc);
        }
      }
    }
  }
  // Shown after the block, so the grid already holds the lines that were added.
  if (Pominiete > 0)
    Application->MessageBox("Wybrany wzorzec zawartości kartonu zawiera takie rozmiary,\r\n"
                            "których (jeszcze) nie założono w wybranym artykule dla nowego kartonu.\r\n"
                            "Nie znaleziono odpowiednich rozmiarów dla " +
                                IntToStr(Pominiete) +
                                " pozycji oryginalnego wzorca zawartości.\r\n"
                                "Te pozycje zostały pominięte.",
                            KopiowanieZawartosci, MB_OK | MB_ICONWARNING);
}
