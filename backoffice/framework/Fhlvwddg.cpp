/*
 * Implements the dialog base. OdswiezStan resets the four navigation buttons, lets UstawPrzyciski
 * reconfigure the bar under one update guard, then widens a visible window to fit the bar.
 * StatBarButtonClick first asks FlagiPaska what the active control allows. It then sends
 * PrevCtrl/NextCtrl to field navigation, Enter/CtrlEnter to ObsluzEnter and moving on, and every
 * other button to PrzyciskKlikniety. UtworzSiatkeDrzewa builds a one-column text grid whose column
 * comes from a hidden header.
 */
#include "backoffice/framework/Fhlvwddg.h"

#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Ucstgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {

// Tolerates null, so callers can pass AktywnaKontrolka() straight in even when no control is
// active; the class is matched by name through IsNameOfObjectParentClass.
bool Jest(const TObject* O, const char* Klasa) { return O && IsNameOfObjectParentClass(O, Klasa, true); }

void ZamknijEdytorSiatki(TWinControl* K) {
  // Closes a grid's in-place editor without moving the selection; any other control is left alone.
  if (Jest(K, "TMCustomGrid")) static_cast<TMCustomGrid*>(K)->HideEditorNoMove();
}

}  // namespace

TFmHLVWDDlgBase::TFmHLVWDDlgBase(TComponent* AOwner) : TFmHLVWDBase(AOwner), StatBar(UtworzPasekDialogu(this)) {}

void TFmHLVWDDlgBase::OdswiezStan() {
  {
    // All button changes happen under one guard, so the bar is updated once at the end.
    TUpdateGuard Aktualizacja(StatBar->Buttons());
    // The navigation buttons start enabled and hidden on every refresh; an override of
    // UstawPrzyciski may show them again.
    for (const char* N : {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter"})
      if (TMStatusButton* P = StatBar->FindButton(N)) {
        P->SetEnabled(true);
        P->SetVisible(false);
      }
    UstawPrzyciski(StatBar);
  }
  // Commands come and go with the window's state: the bar keeps room for them.
  if (Visible()) WidenToStatusParts(this);
}

THLVFlagiPaska TFmHLVWDDlgBase::FlagiPaska(TMStatusButton* Przycisk) {
  THLVFlagiPaska F;
  TWinControl* A = AktywnaKontrolka();
  const bool Prev = Przycisk->HasName("PrevCtrl"), Next = Przycisk->HasName("NextCtrl");
  // With no active control the flags keep their defaults.
  if (!A) return F;
  // While a list is dropped down, a grid is in extended edition or a menu is active, all four
  // flags are false, so the bar's keys stay with the control.
  if ((Jest(A, "TComboBox") && static_cast<TComboBox*>(A)->DroppedDown()) ||
      (Jest(A, "TDateTimePicker") && static_cast<TDateTimePicker*>(A)->DroppedDown()) ||
      (Jest(A, "TMCustomGrid") && static_cast<TMCustomGrid*>(A)->ExtendedEdition()) || Jest(A, "THLVMenu"))
    return THLVFlagiPaska{false, false, false, false};
  if (Jest(A, "TMCustomGrid")) {
    auto* G = static_cast<TMCustomGrid*>(A);
    if (Prev || Next) {
      // A grid is left only from its edge. With Rows() 5 and selected row 4, Next gives true; at
      // row 2 it gives false and the arrow moves inside the grid. An empty grid always allows
      // leaving, after which CzyWyjscZSiatki may still refuse.
      F.Nawigacja = G->Rows() <= 0 || (Prev && G->GetSelRow() <= 0) || (Next && G->GetSelRow() >= G->Rows() - 1);
      if (F.Nawigacja) CzyWyjscZSiatki(F.Nawigacja, G, Next);
    } else {
      F.Nawigacja = false;
    }
    // A data or text grid with its in-place editor open keeps the dialog's
    // commands away from the cell being typed.
    F.Dozwolony = !((Jest(A, "TMDataGrid") || Jest(A, "TMTextGrid")) && G->Mode() == mgmNormal && G->EditorMode());
    return F;
  }
  if (Jest(A, "TMemo")) {
    auto* M = static_cast<TMemo*>(A);
    // A memo with text selected keeps the arrows; Enter belongs to the dialog only when the memo
    // takes no returns.
    F.Nawigacja = M->SelLength() == 0;
    F.Enter = !M->WantReturns;
    return F;
  }
  // A tree view keeps Up/Down for its own nodes.
  if (Jest(A, "TTreeView")) F.Nawigacja = false;
  return F;
}

void TFmHLVWDDlgBase::StatBarButtonClick(TObject*, TMStatusButton* Przycisk, bool& Handled) {
  // Handled stays false on every early return, so the key does its normal work in the control.
  Handled = false;
  if (!Przycisk) return;
  const THLVFlagiPaska F = FlagiPaska(Przycisk);
  TWinControl* A = AktywnaKontrolka();
  const bool Prev = Przycisk->HasName("PrevCtrl"), Next = Przycisk->HasName("NextCtrl");
  if (Prev || Next) {
    if (!F.Nawigacja) return;
    // PrzejdzZKontrolki lets a window do the move itself; true ends the handling.
    if (A && PrzejdzZKontrolki(A, Next)) {
      Handled = true;
      return;
    }
    if (Jest(A, "TMemo")) {
      // Leaves a memo only from its first line up or its last line down.
      auto* M = static_cast<TMemo*>(A);
      const std::string Tekst = M->GetText();
      const size_t Poz = std::min<size_t>(M->SelStart(), Tekst.size());
      // A line break before the caret means it is not on the first line. For "ab\r\ncd" with the
      // caret at 5, the prefix "ab\r\nc" holds '\r', so Up stays in the memo.
      if (Prev && Tekst.substr(0, Poz).find_first_of("\r\n") != std::string::npos) return;
      if (Next && Tekst.find_first_of("\r\n", Poz) != std::string::npos) return;
    }
    // The editor is closed and the value committed before focus moves, so the typed value is
    // stored in the field being left.
    ZamknijEdytorSiatki(A);
    ZatwierdzAktywnaKontrolke();
    PrzejdzDoKolejnejKontrolki(Next);
    Handled = true;
    return;
  }
  const bool Ctrl = Przycisk->HasName("CtrlEnter");
  if (Ctrl || Przycisk->HasName("Enter")) {
    if (!F.Enter) return;
    Handled = true;
    // By default Enter moves on and Ctrl+Enter stays; ObsluzEnter may change this.
    bool Dalej = !Ctrl;
    if (!EnterTylkoZFokusem || A) ObsluzEnter(A, Dalej, Ctrl);
    if (Dalej) {
      // The active control is read again rather than reusing A, since ObsluzEnter runs in between.
      ZamknijEdytorSiatki(AktywnaKontrolka());
      ZatwierdzAktywnaKontrolke();
      PrzejdzDoKolejnejKontrolki(true);
    }
    return;
  }
  // Every other button is passed on with the two flags that the active control allows.
  Handled = PrzyciskKlikniety(Przycisk, F.NawigacjaDozwolona, F.Dozwolony);
}

TMTextGrid* UtworzSiatkeDrzewa(TComponent* Wlasciciel, TWinControl* Panel, const std::string& Nazwa,
                               const std::string& Sekcja) {
  // The grid and its header are both owned by Wlasciciel; the header sits above the grid and the
  // grid fills the rest of the panel.
  auto* G = new TMTextGrid(Wlasciciel);
  G->SetName(Nazwa);
  G->SetParent(Panel);
  G->SetAlign(alClient);
  G->SetMode(mgmStatic);
  G->SetStyle(mgsRowSelect);
  G->SetShowHorizontalLine(false);
  G->SetShowVerticalLine(false);
  auto* Naglowek = new TMHeader(Wlasciciel);
  Naglowek->SetParent(Panel);
  Naglowek->SetAlign(alTop);
  Naglowek->SetVisible(false);
  // The single section named Sekcja is the grid's only column.
  Naglowek->Sections()->Add()->SetName(Sekcja);
  G->SetHeader(Naglowek);
  G->SetTabStop(true);
  return G;
}
