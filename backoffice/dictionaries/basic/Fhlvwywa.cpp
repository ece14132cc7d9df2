/*
 * Shows the currency list with a filter for active, removed or all currencies. The constructor
 * builds the filter combo, its F6 labels, the list columns and a hidden F6 status-bar button.
 * KontrolkaDoDanych copies the combo's choice into the list module's FiltrAktywne and refreshes
 * only when the value changed. DaneDoKontrolki copies FiltrAktywne back into the combo, which is
 * enabled only while the list allows the filter to change. Pressing F6 while the grid has focus
 * opens the combo. Removing needs an active current row and restoring an inactive one; both need
 * the configuration right and ask Yes/No first.
 */
#include "backoffice/dictionaries/basic/Fhlvwywa.h"

#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/db/Fhlvdbdg.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

// The labels are created after the combo because EtykietaOkna takes the combo as their focus
// control.
TFmHLVWykazWalut::TFmHLVWykazWalut(TComponent* owner, char tryb, TDmHLVListaWalut* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazWalut");
  CbFiltrAktywne = new THLVComboBox(this);
  CbFiltrAktywne->SetParent(PanFiltry);
  CbFiltrAktywne->SetName("CbFiltrAktywne");
  CbFiltrAktywne->SetStyle(csOwnerDrawFixed);
  CbFiltrAktywne->SetBounds(180, 10, 130, 21);
  // The item order fixes the filter values: index 0 is active, 1 removed and 2 all, as
  // KontrolkaDoDanych and DaneDoKontrolki map them.
  for (const char* P : {"aktywne", "usunięte", "wszystkie"}) CbFiltrAktywne->Items()->Add(P);
  // Leaving the combo and closing its drop-down both report the change through ZmianaKontrolki.
  CbFiltrAktywne->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  CbFiltrAktywne->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  // The bold "F6" label shows the key that opens the combo.
  LblFiltrAktywne1 = EtykietaOkna(this, PanFiltry, "LblFiltrAktywne1", "F6", 8, 13, CbFiltrAktywne);
  LblFiltrAktywne1->Font()->SetStyle(TFontStyles() << fsBold);
  LblFiltrAktywne2 = EtykietaOkna(this, PanFiltry, "LblFiltrAktywne2", "Aktywne / nieaktywne:", 30, 13, CbFiltrAktywne);
  // The Id, Aktywny and both table-number columns start hidden; Kod, Nazwa and the two rates are
  // shown.
  KolumnaWykazu(Header, "WalId", "Id", 70, maRightBottom, false);
  KolumnaWykazu(Header, "Kod", "Kod", 100, maLeftTop, true);
  KolumnaWykazu(Header, "Nazwa", "Nazwa", 200, maLeftTop, true);
  KolumnaWykazu(Header, "Kurs", "Kurs dla sprzedaży", 130, maRightBottom, true);
  KolumnaWykazu(Header, "KursZak", "Kurs dla zakupów", 130, maRightBottom, true);
  KolumnaWykazu(Header, "Aktywny", "Aktywna", 90, maCenter, false);
  KolumnaWykazu(Header, "NrTabeli", "Nr tabeli sp.", 100, maLeftTop, false);
  KolumnaWykazu(Header, "NrTabeliZak", "Nr tabeli zak.", 100, maLeftTop, false);
  // The button stays hidden; it only carries the F6 shortcut, which PrzyciskKlikniety handles by
  // its name.
  DodajPrzycisk(StatBar, "FiltrAktywne", "FiltrAktywne", ShortCut(VK_F6, TShiftState()))->SetVisible(false);
}

// Lista is the list module passed to the constructor, so this downcast holds while the base keeps
// that object.
TDmHLVListaWalut* TFmHLVWykazWalut::Waluty() { return static_cast<TDmHLVListaWalut*>(Lista); }

// Reads the list query's current row; any nonzero Aktywny counts as active.
bool TFmHLVWykazWalut::CzyBiezacaAktywna() { return Lista->Query->FieldByName("Aktywny")->GetAsInteger() != 0; }

void TFmHLVWykazWalut::KontrolkaDoDanych(TWinControl* kontrolka) {
  // Nothing is taken from the combo while the list forbids changing the filter; the base call
  // below still runs.
  if (kontrolka == CbFiltrAktywne && Waluty()->MoznaZmieniacFiltrAktywne) {
    int I = CbFiltrAktywne->ItemIndex();
    // Any index other than 0 or 1, including -1 for no selection, means "all" (2).
    short Filtr = I == 0 || I == 1 ? short(I) : short(2);
    if (Filtr == Waluty()->FiltrAktywne) {
      // When the filter is unchanged, focus goes back to the grid and the list is not reloaded.
      AktywujKontrolke(GrDane);
    } else {
      Waluty()->FiltrAktywne = Filtr;
      Odswiez(true);
    }
  }
  TFmHLVWykazZwykly::KontrolkaDoDanych(kontrolka);
}

void TFmHLVWykazWalut::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == CbFiltrAktywne) {
    const bool Mozna = Waluty()->MoznaZmieniacFiltrAktywne;
    LblFiltrAktywne1->SetEnabled(Mozna);
    LblFiltrAktywne2->SetEnabled(Mozna);
    CbFiltrAktywne->SetEnabled(Mozna);
    // Tab skips the combo; it is reached with F6.
    CbFiltrAktywne->SetTabStop(false);
    short F = Waluty()->FiltrAktywne;
    // A stored filter outside 0 and 1 is shown as "all".
    CbFiltrAktywne->SetItemIndex(F == 0 || F == 1 ? F : 2);
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(kontrolka);
}

void TFmHLVWykazWalut::UstawPrzyciski(TMStatusButtonBar* pasek) {
  if (TMStatusButton* P = pasek->FindButton("FiltrAktywne")) {
    // Each time the bar is set up, the button's enabled state follows the filter permission, but
    // the button stays hidden.
    P->SetEnabled(Waluty()->MoznaZmieniacFiltrAktywne);
    P->SetVisible(false);
  }
  TFmHLVWykazZwykly::UstawPrzyciski(pasek);
}

bool TFmHLVWykazWalut::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (!przycisk->HasName("FiltrAktywne"))
    return TFmHLVWykazZwykly::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  // F6 does nothing unless it is allowed, the grid has focus and the filter may change; false
  // reports the key as not handled.
  if (!dozwolony || AktywnaKontrolka() != GrDane || !Waluty()->MoznaZmieniacFiltrAktywne) return false;
  AktywujKontrolke(CbFiltrAktywne);
  CbFiltrAktywne->SetDroppedDown(true);
  return true;
}

void TFmHLVWykazWalut::IkonyWiersza(int& obrazek, int& maska) {
  obrazek = 22;
  // Every row gets the same image; only the mask differs, -1 for active rows and 0 for inactive
  // ones.
  maska = CzyBiezacaAktywna() ? -1 : 0;
}

void TFmHLVWykazWalut::UstawTytul(bool poOdswiezeniu) {
  // Before a refresh the caption is "Waluty". After one it is the browse or selection text for
  // Tryb, plus the row count, e.g. mode 1 with 12 rows gives "Wybierz walutę / znaleziono: 12".
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Waluty", "Wybierz walutę",
                         "Wybierz waluty"));
}

bool TFmHLVWykazWalut::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyPrawoKonfiguracji(GetWykazy());
}

bool TFmHLVWykazWalut::CzyMoznaUsunacTeraz() {
  // Removal applies only to an active row, on top of the base check and the configuration right.
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyBiezacaAktywna() && CzyPrawoKonfiguracji(GetWykazy());
}

bool TFmHLVWykazWalut::CzyMoznaPrzywrocicTeraz() {
  // Restoring applies only to an inactive row.
  return TFmHLVWykazZwykly::CzyMoznaPrzywrocicTeraz() && !CzyBiezacaAktywna() && CzyPrawoKonfiguracji(GetWykazy());
}

bool TFmHLVWykazWalut::Usun() {
  // On No, nothing reaches the base and the method returns false.
  if (!PotwierdzWOknie("Czy na pewno usunąć tą walutę z listy aktywnych ?", "Waluty")) return false;
  return TFmHLVWykazZwykly::Usun();
}

bool TFmHLVWykazWalut::Przywroc() {
  if (!PotwierdzWOknie("Czy na pewno przywrócić tą walutę ?", "Waluty")) return false;
  return TFmHLVWykazZwykly::Przywroc();
}
