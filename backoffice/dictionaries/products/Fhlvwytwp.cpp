// The product list window's status buttons: what they show, which one Enter
// presses, and what a click does.
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Fhlvpawt.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwz.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fkolkonf.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// These numbers go to Prawo: 7 gates the assortment tree's add and remove actions, 11 gates the
// ZmienWyslijNaKasy toggle, and 26 gates the Magazyn button, both when it is shown and when it is
// clicked.
constexpr int PrawoAsortymentow = 7;
constexpr int PrawoZmianTowarow = 11;
constexpr int PrawoStanow = 26;

// Sets both visibility and enabled state of a named button. A bar without that button is left
// unchanged instead of failing.
void Ustaw(TMStatusButtonBar* Pasek, const char* Nazwa, bool Widoczny, bool Wlaczony) {
  if (TMStatusButton* P = Pasek->FindButton(Nazwa)) {
    P->SetVisible(Widoczny);
    P->SetEnabled(Wlaczony);
  }
}

// Changes only the enabled state and keeps whatever visibility the button already has.
void Wlacz(TMStatusButtonBar* Pasek, const char* Nazwa, bool Wlaczony) {
  if (TMStatusButton* P = Pasek->FindButton(Nazwa)) P->SetEnabled(Wlaczony);
}

}  // namespace

// Recomputes every button from the product list, the list's active state and the assortment tree.
// The base call sits in the middle. Filter buttons and the Delete key are set before it. The OK
// text and the tree buttons are set after it, so for those buttons these later settings replace
// whatever the base sets.
void TFmHLVWykazTowarow::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  const bool Aktywny = CzyWykazAktywny();
  const bool Drzewko = CzyDrzewkoAktywne();
  if (TMStatusButton* P = Pasek->FindButton("KontekstPKWiU")) {
    P->SetEnabled(true);
    P->SetVisible(true);
    P->SetText("PKWiU");
  }
  // This is the same condition that PrzyciskKlikniety tests before acting on FiltrAsortyment.
  Wlacz(Pasek, "FiltrAsortyment", FDrzewkoZLewej || L->FMoznaZmieniacAsortyment);
  Wlacz(Pasek, "FiltrCentralne", L->CzySklepLubCentrala());
  Wlacz(Pasek, "FiltrStatusy", L->FMoznaZmieniacStatus);
  Wlacz(Pasek, "FiltrDostawca", FRodzajPaneluDostawcy != 0);
  // Both search buttons share one visibility. Each button is enabled by asking ZnajdzAsortyment,
  // with true, whether its own direction has a match. The click handler makes the same call with
  // false.
  for (auto [Nazwa, Naprzod] : {std::pair{"NastepnyZnaleziony", true}, {"PoprzedniZnaleziony", false}}) {
    const bool Widoczny = Drzewko && FDrzewko->CzyJestTekstSzukania();
    Ustaw(Pasek, Nazwa, Widoczny, Widoczny && FDrzewko->ZnajdzAsortyment(Naprzod, true));
  }
  if (TMStatusButton* P = Pasek->FindButton("ZmienWyslijNaKasy")) {
    // Hidden whenever FRodzajOkna is nonzero. Otherwise the label follows CzyWysylanyNaKasy for
    // the current row, so the button names the opposite of the current state.
    if (L->FRodzajOkna != 0) {
      P->SetVisible(false);
      P->SetEnabled(false);
    } else {
      P->SetVisible(true);
      if (!CzyJestWiersz()) {
        P->SetText("Wysyłaj na kasy");
        P->SetEnabled(false);
      } else {
        P->SetText(L->CzyWysylanyNaKasy() ? "Nie wysyłaj na kasy" : "Wysyłaj na kasy");
        P->SetEnabled(Aktywny && Prawo(PrawoZmianTowarow));
      }
    }
  }
  Wlacz(Pasek, "FiltrUkrycNaKasie", L->FMoznaZmieniacUkrycNaKasie);
  // Without right 26 the button is hidden. With it, the button is shown but works only while the
  // list is active.
  Ustaw(Pasek, "Magazyn", Prawo(PrawoStanow), Prawo(PrawoStanow) && Aktywny);
  Ustaw(Pasek, "Parametry", true, Aktywny);
  Wlacz(Pasek, "FiltrGrupa", L->CzyMoznaZmieniacGrupe());
  Wlacz(Pasek, "FiltrProducent", L->CzyMoznaZmieniacProducenta());
  Wlacz(Pasek, "FiltrArtykul", CzyArtykuly());
  // Znak is true when the focused filter edit holds a value that Kasuj can clear. The three tests
  // match the branches of the Kasuj click handler. For example, with focus in EdFiltrProducent and
  // a producer value of 0 or more, Znak is true.
  const bool ZnakGrupy = L->CzyMoznaZmieniacGrupe() && AktywnaKontrolka() == EdFiltrGrupa && CzyFiltrGrupy();
  const bool ZnakProducenta = L->CzyMoznaZmieniacProducenta() && AktywnaKontrolka() == EdFiltrProducent &&
                              L->PobierzProducenta() >= 0;
  const bool ZnakArtykulu = CzyArtykuly() && AktywnaKontrolka() == EdFiltrArtykul && L->PobierzArtykul() >= 0;
  const bool Znak = ZnakGrupy || ZnakProducenta || ZnakArtykulu;
  // The Delete key belongs to exactly one of Del and Kasuj. When Znak is true, Kasuj takes the key
  // and Del loses it, so Delete clears the focused filter. The "Del" hint is shown on whichever
  // button owns the key.
  const TShortCut Del = ShortCut(VK_DELETE, TShiftState());
  if (TMStatusButton* P = Pasek->FindButton("Del")) {
    P->SetShortCut(Znak ? 0 : Del);
    P->SetShortCutText(Znak ? "Del" : "");
  }
  if (TMStatusButton* P = Pasek->FindButton("Kasuj")) {
    P->SetShortCut(Znak ? Del : 0);
    P->SetShortCutText(Znak ? "" : "Del");
  }
  // Each clear button is redrawn with 1 when its filter can be cleared from the focused edit, and
  // with 0 otherwise.
  RysujKasuj(SbFiltrBezGrupy, FStanKasujGrupa, ZnakGrupy ? 1 : 0);
  RysujKasuj(SbFiltrBezProducenta, FStanKasujProducent, ZnakProducenta ? 1 : 0);
  RysujKasuj(SbFiltrBezArtykulu, FStanKasujArtykul, ZnakArtykulu ? 1 : 0);

  TFmHLVWykazZwykly::UstawPrzyciski(Pasek);

  // In group-action choosing mode, OK shows the number of marked rows, for example "Wykonaj dla
  // zaznaczonych 3..." when three rows are marked.
  if (CzyWyborDoAkcjiGrupowej())
    if (TMStatusButton* P = Pasek->FindButton("OK"))
      P->SetText("Wykonaj dla zaznaczonych " + IntToStr(Zaznaczenie->GetCount()) + "...");
  // When the tree is active and not locked, Ins, Del and Szczegoly are relabelled to act on the
  // current tree node. UstawBiezacyAsortyment runs first so that PobierzBiezacyWezel returns the
  // node for the current selection.
  if (Drzewko && !FDrzewko->CzyZablokowane()) {
    FDrzewko->UstawBiezacyAsortyment(true);
    THLVAsTreeNode* W = FDrzewko->PobierzBiezacyWezel();
    // Adding or removing an assortment needs right 7 and is refused for products coming from the
    // central.
    const bool Wolno = Prawo(PrawoAsortymentow) && !CzyTowaryZCentrali();
    Ustaw(Pasek, "Klonuj", false, false);
    if (TMStatusButton* P = Pasek->FindButton("Ins")) {
      P->SetText("Dodaj asortyment");
      P->SetVisible(true);
      P->SetEnabled(Wolno && W && W->Rodzaj != THLVAsTreeNode::rBezPodasortymentow);
    }
    if (TMStatusButton* P = Pasek->FindButton("Del")) {
      P->SetText("Usuń asortyment");
      P->SetVisible(true);
      // Del is enabled only for rGrupa and rLisc nodes. Clicking it on an rGrupa node only shows
      // an error box in PrzyciskKlikniety.
      P->SetEnabled(Wolno && W && (W->Rodzaj == THLVAsTreeNode::rGrupa || W->Rodzaj == THLVAsTreeNode::rLisc));
    }
    if (TMStatusButton* P = Pasek->FindButton("Szczegoly")) {
      P->SetText("Pokaż asortyment");
      P->SetVisible(true);
      P->SetEnabled(W && W->Rodzaj != THLVAsTreeNode::rBezPodasortymentow);
    }
  }
  // This uses the same AnulujWyciecie(true) test that makes Anuluj cancel the move in
  // PrzyciskKlikniety. It is evaluated only when the tree is on the left and exists.
  const bool Wyciety = FDrzewkoZLewej && FDrzewko && FDrzewko->AnulujWyciecie(true);
  if (TMStatusButton* P = Pasek->FindButton("PrzeniesTen")) {
    P->SetEnabled(Drzewko && FDrzewko->WytnijAsortyment(true));
    // PrzeniesTen stays visible with the tree on the left, except when a move is pending and the
    // button cannot act. In that case only PrzeniesTu is offered.
    P->SetVisible(FDrzewkoZLewej && !(Wyciety && !P->Enabled()));
  }
  if (TMStatusButton* P = Pasek->FindButton("PrzeniesTu")) {
    P->SetEnabled(Drzewko && FDrzewko->WklejAsortyment(true));
    // While a move is pending, PrzeniesTu stays visible even when it is disabled.
    P->SetVisible(FDrzewkoZLewej && (P->Enabled() || Wyciety));
  }
  if (Wyciety)
    if (TMStatusButton* P = Pasek->FindButton("Anuluj")) P->SetText("Nie przenoś");
}

// Decides which of OK and Szczegoly gets ", Enter" added to its shortcut text. The current tree
// assortment is refreshed first, as in UstawPrzyciski.
void TFmHLVWykazTowarow::OznaczPrzyciskEnter() {
  if (CzyDrzewkoAktywne() && !FDrzewko->CzyZablokowane()) FDrzewko->UstawBiezacyAsortyment(true);
  const char* Wybrany = nullptr;
  const int Pozycja = Lista->GetPozycja();
  // Enter is assigned only when a row exists and the list position is within 0 and
  // GetLiczbaElementow minus 1.
  if (CzyJestWiersz() && Pozycja >= 0 && Pozycja < Lista->GetLiczbaElementow()) {
    // Tryb 0 gives Szczegoly. Tryb 5 gives OK only when marking is allowed, exactly one row is
    // marked and that row is the current one. Any other Tryb gives OK.
    if (Tryb == 0)
      Wybrany = "Szczegoly";
    else if (Tryb == 5)
      Wybrany = CzyZaznaczanieDozwolone() && Zaznaczenie->GetCount() == 1 && CzyBiezacyZaznaczony() ? "OK" : nullptr;
    else
      Wybrany = "OK";
  }
  // Both buttons are rewritten so the one not chosen loses the Enter hint. When Wybrany is null,
  // both lose it.
  for (const char* N : {"OK", "Szczegoly"})
    if (TMStatusButton* P = StatBar->FindButton(N)) {
      // The names are compared as strings because comparing two pointers to equal literals is not
      // guaranteed to give true.
      const bool Ten = Wybrany && std::string(N) == Wybrany;
      P->SetShortCutText(Ten ? ShortCutToText(P->ShortCut()) + ", Enter" : "");
    }
}

// Tests the button name branch by branch. It returns true when the click was handled and false
// when a condition refuses it. Names not matched here, or not accepted in the current tree state,
// go to the base handler at the end.
bool TFmHLVWykazTowarow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  const bool Drzewko = CzyDrzewkoAktywne();
  const bool Aktywny = CzyWykazAktywny();
  if (Przycisk->HasName("KontekstPKWiU")) {
    KasujPrzeszukiwarke(false);
    if (EdytujFiltrPKWiU()) Odswiez(true);
    return true;
  }
  if (Przycisk->HasName("FiltrAsortyment")) {
    // With the tree on the left, each press moves focus between the data grid and the tree's grid.
    // Without it, SbFiltrAsortyment is pressed instead.
    if (!Aktywny || !(FDrzewkoZLewej || L->FMoznaZmieniacAsortyment)) return false;
    if (FDrzewkoZLewej && FDrzewko)
      AktywujKontrolke(Drzewko ? static_cast<TWinControl*>(GrDane) : FDrzewko->GrAsortymenty());
    else if (!FDrzewkoZLewej)
      NacisnijPrzycisk(SbFiltrAsortyment);
    return true;
  }
  if (Przycisk->HasName("PrzeniesTen") || Przycisk->HasName("PrzeniesTu")) {
    if (!Dozwolony || !Drzewko) return false;
    // The result is returned as is, so a failed cut or paste reports the click as not handled, and
    // state is refreshed only after success.
    const bool Zrobione = Przycisk->HasName("PrzeniesTen") ? FDrzewko->WytnijAsortyment(false)
                                                           : FDrzewko->WklejAsortyment(false);
    if (Zrobione) OdswiezStan();
    return Zrobione;
  }
  // Anuluj is taken here only while a move is pending. Otherwise it falls through to the drag stop
  // below and then to the base handler.
  if (Przycisk->HasName("Anuluj") && Drzewko && FDrzewko->AnulujWyciecie(true)) {
    if (!Dozwolony) return false;
    FDrzewko->AnulujWyciecie(false);
    OdswiezStan();
    return true;
  }
  // These buttons stop any drag in progress in the tree, then continue to the later branches and
  // the base handler.
  if (FDrzewkoZLewej && FDrzewko && (Przycisk->HasName("OK") || Przycisk->HasName("Wszystko") ||
                                     Przycisk->HasName("Anuluj")))
    FDrzewko->PrzerwijPrzeciaganie();
  if (Przycisk->HasName("NastepnyZnaleziony") || Przycisk->HasName("PoprzedniZnaleziony")) {
    if (!Drzewko || !Dozwolony) return false;
    FDrzewko->ZnajdzAsortyment(Przycisk->HasName("NastepnyZnaleziony"), false);
    return true;
  }
  // Filter buttons: a failed condition neither acts nor passes the key on.
  if (Przycisk->HasName("FiltrStawka")) {
    // The filters that open a combo box test Aktywny. The buttons that toggle something test
    // Dozwolony.
    if (!Aktywny) return false;
    AktywujKontrolke(CbStawka);
    CbStawka->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrStatusy")) {
    if (!Aktywny || !L->FMoznaZmieniacStatus) return false;
    AktywujKontrolke(CbFiltrStatusy);
    CbFiltrStatusy->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrTpT")) {
    if (!Dozwolony) return false;
    NacisnijPrzycisk(SbFiltrTpT);
    return true;
  }
  if (Przycisk->HasName("FiltrCentralne")) {
    if (!Dozwolony || !L->CzySklepLubCentrala()) return false;
    // The check box is toggled first so that KontrolkaDoDanych writes the new state into the data.
    CbCentralne->SetChecked(!CbCentralne->Checked());
    KontrolkaDoDanych(CbCentralne);
    return true;
  }
  if (Przycisk->HasName("FiltrUkrycNaKasie")) {
    if (!Aktywny || !L->FMoznaZmieniacUkrycNaKasie) return false;
    AktywujKontrolke(CbUkrycNaKasach);
    CbUkrycNaKasach->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrDostawca")) {
    if (!Aktywny || FRodzajPaneluDostawcy == 0) return false;
    AktywujKontrolke(CbDostawca);
    CbDostawca->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrGrupa")) {
    if (!Dozwolony || !L->CzyMoznaZmieniacGrupe()) return false;
    // When a group filter is set and focus is elsewhere, the first press focuses EdFiltrGrupa. A
    // second press, or a press with no filter set, presses SbFiltrGrupa.
    if (AktywnaKontrolka() != EdFiltrGrupa && CzyFiltrGrupy())
      AktywujKontrolke(EdFiltrGrupa);
    else
      NacisnijPrzycisk(SbFiltrGrupa);
    return true;
  }
  if (Przycisk->HasName("FiltrProducent")) {
    if (!Dozwolony || !L->CzyMoznaZmieniacProducenta()) return false;
    // A negative PobierzProducenta value, or focus already in the edit, presses SbFiltrProducent.
    // Otherwise the first press only focuses the edit. Artykul below works the same way.
    if (AktywnaKontrolka() == EdFiltrProducent || L->PobierzProducenta() < 0)
      NacisnijPrzycisk(SbFiltrProducent);
    else
      AktywujKontrolke(EdFiltrProducent);
    return true;
  }
  if (Przycisk->HasName("FiltrArtykul")) {
    if (!Dozwolony || !CzyArtykuly()) return false;
    if (AktywnaKontrolka() == EdFiltrArtykul || L->PobierzArtykul() < 0)
      NacisnijPrzycisk(SbFiltrArtykul);
    else
      AktywujKontrolke(EdFiltrArtykul);
    return true;
  }
  if (Przycisk->HasName("BezPodasortymentow")) {
    // Available only without the tree on the left, where the check box is used.
    if (FDrzewkoZLewej || !Aktywny) return false;
    CbBezPodasortymentow->SetChecked(!CbBezPodasortymentow->Checked());
    KontrolkaDoDanych(CbBezPodasortymentow);
    return true;
  }
  if (Przycisk->HasName("Kasuj")) {
    if (!Dozwolony) return false;
    TWinControl* A = AktywnaKontrolka();
    // Clears only the filter whose edit has focus. When none applies it returns false, so the key
    // is not consumed.
    if (A == EdFiltrGrupa && L->CzyMoznaZmieniacGrupe() && CzyFiltrGrupy())
      NacisnijPrzycisk(SbFiltrBezGrupy);
    else if (A == EdFiltrProducent && L->CzyMoznaZmieniacProducenta() && L->PobierzProducenta() >= 0)
      NacisnijPrzycisk(SbFiltrBezProducenta);
    else if (A == EdFiltrArtykul && CzyArtykuly() && L->PobierzArtykul() >= 0)
      NacisnijPrzycisk(SbFiltrBezArtykulu);
    else
      return false;
    return true;
  }
  if (Przycisk->HasName("ZmienWyslijNaKasy")) {
    // These are the enabling conditions from UstawPrzyciski plus Dozwolony, checked again at click
    // time.
    if (!Dozwolony || !CzyJestWiersz() || !Aktywny || !Prawo(PrawoZmianTowarow)) return false;
    const bool Wlacz = !L->CzyWysylanyNaKasy();
    if (Application->MessageBox(std::string("Czy na pewno ") + (Wlacz ? "włączyć" : "wyłączyć") +
                                    " opcję 'wysyłaj na urządzenia' ?",
                                Wlacz ? "Towar nie wysyłany" : "Towar wysyłany", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      {
        // The inner braces end the lifetime of B before Odswiez runs.
        THLVBlokadaWykazu B(this);
        TQelSetOfIntegers Towar(1);
        Towar.Add(Lista->GetBiezaceId());
        UstawWysylanieNaKasy(GetWykazy(), Wlacz, &Towar);
      }
      Odswiez(true);
    }
    return true;
  }
  if (Przycisk->HasName("Magazyn")) {
    if (!Dozwolony || !Aktywny || !Prawo(PrawoStanow)) return false;
    bool Zmiana = false;
    {
      THLVBlokadaWykazu B(this);
      Zmiana = WybierzMagazynyStanow(L);
    }
    if (Zmiana) Odswiez(true);
    return true;
  }
  if (Przycisk->HasName("Parametry")) {
    if (!Dozwolony || !Aktywny) return false;
    bool Zmiana = false;
    {
      THLVBlokadaWykazu B(this);
      Zmiana = WybierzParametryWWykazieTowarow(L->Wykazy);
    }
    if (Zmiana) Odswiez(true);
    return true;
  }
  if (Przycisk->HasName("Kolumny")) {
    if (!Dozwolony) return false;
    KasujPrzeszukiwarke(false);
    bool Zmiana = false;
    {
      TUpdateGuard Aktualizacja(Header->Sections());
      THLVBlokadaWykazu B(this);
      // Wzor is a second window, created only to read the default header sections for this Tryb.
      // The unique_ptr destroys it at the end of the block. The static_cast requires
      // UtworzOknoWykazu to return a TFmHLVWykazZwykly.
      std::unique_ptr<TFmHLVWykazElementow> Wzor(L->UtworzOknoWykazu(Tryb));
      auto* Domyslne = static_cast<TFmHLVWykazZwykly*>(Wzor.get())->Header->Sections();
      // FDrzewkoZLewej is passed by address, so configuring columns can change it.
      Zmiana = KonfigurujKolumny(Header->Sections(), Domyslne, "", nullptr, &FDrzewkoZLewej);
    }
    if (Zmiana) {
      Odswiez(DostosujDoKolumn());
      DaneDoKontrolki(CbBezPodasortymentow);
    }
    return true;
  }
  if (Drzewko && !FDrzewko->CzyZablokowane()) {
    // In tree mode Klonuj is refused here instead of reaching the base handler, which matches
    // hiding it in UstawPrzyciski.
    if (Przycisk->HasName("Klonuj")) return false;
    if (Przycisk->HasName("Ins") || Przycisk->HasName("Del")) {
      if (!Dozwolony || !Prawo(PrawoAsortymentow) || CzyTowaryZCentrali()) return false;
      FDrzewko->UstawBiezacyAsortyment(true);
      THLVAsTreeNode* W = FDrzewko->PobierzBiezacyWezel();
      if (!W || W->Rodzaj == THLVAsTreeNode::rBezPodasortymentow) return false;
      if (Przycisk->HasName("Ins")) {
        FDrzewko->PrzerwijPrzeciaganie();
        auto A = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(GetWykazy());
        A->SetRodzicAsId(W->AsId);
        const bool Zmiana = A->Edytuj();
        // When A is no longer new, its id is stored in IdDoUstawienia for the assortment list of
        // the tree.
        if (!A->CzyNowy()) FListaAsortymentowDrzewka->IdDoUstawienia = A->GetId();
        if (Zmiana) Odswiez(true);
        return true;
      }
      // Adding accepts the root node, but removing it is refused.
      if (W->Rodzaj == THLVAsTreeNode::rKorzen) return false;
      FDrzewko->PrzerwijPrzeciaganie();
      // An rGrupa node is refused with a message. The click still counts as handled.
      if (W->Rodzaj == THLVAsTreeNode::rGrupa) {
        Application->MessageBox("Nie można usuwać asortymentów zawierających inne asortymenty", "Usuwanie asortymentu",
                                MB_OK | MB_ICONERROR);
        return true;
      }
      KasujPrzeszukiwarke(false);
      // MB_DEFBUTTON2 makes the negative answer the default, so pressing Enter does not delete.
      if (Application->MessageBox("Czy na pewno usunąć asortyment \"" + W->Nazwa + "\" ?", "Usuwanie asortymentu",
                                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
        UsunAsortyment(GetWykazy()->BazaDanych, W->AsId);
        Odswiez(true);
      }
      return true;
    }
    if (Przycisk->HasName("Szczegoly")) {
      if (!Dozwolony) return false;
      FDrzewko->UstawBiezacyAsortyment(true);
      THLVAsTreeNode* W = FDrzewko->PobierzBiezacyWezel();
      if (!W || W->Rodzaj == THLVAsTreeNode::rKorzen) return false;
      FDrzewko->PrzerwijPrzeciaganie();
      auto A = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(GetWykazy());
      {
        // The block covers only the loading. The editor runs after B is gone.
        THLVBlokadaWykazu B(this);
        A->Wczytaj(W->AsId);
      }
      if (A->Edytuj()) Odswiez(true);
      return true;
    }
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}
