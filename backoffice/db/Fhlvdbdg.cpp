/*
 * Helpers that build a dialog's bar, labels and number editors, the modal run that the layer's
 * dialogs share, and the base dialog's handling of bar clicks. Buttons are looked up by name, so
 * UlozPrzyciskiPaska can reorder buttons the bases already added, and the four hidden navigation
 * buttons from DodajPrzyciskiNawigacji are found again by the same names in OdswiezStan and
 * StatBarButtonClick. A click first gets flags from the active control. Navigation and Enter are
 * handled here, and every other button goes to PrzyciskKlikniety with the two permissions.
 */
#include "backoffice/db/Fhlvdbdg.h"

#include "library/controls/Qeledit.h"
#include "library/controls/Ucstgrid.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

TMStatusButton* DodajPrzycisk(TMStatusButtonBar* Pasek, const std::string& ANazwa, const std::string& ATekst,
                              TShortCut ASkrot, bool AWidoczny) {
  TMStatusButton* P = Pasek->Buttons()->Add();
  P->SetName(ANazwa);
  P->SetText(ATekst);
  P->SetShortCut(ASkrot);
  P->SetVisible(AWidoczny);
  return P;
}

// Indeks counts only the listed buttons, so they get indexes 0, 1, 2 and so on in list order. A
// name already in the bar is reused, not added a second time.
void UlozPrzyciskiPaska(TMStatusButtonBar* Pasek, std::span<const THLVPrzyciskPaska> Przyciski) {
  int Indeks = 0;
  for (const THLVPrzyciskPaska& P : Przyciski) {
    TMStatusButton* B = Pasek->FindButton(P.Nazwa);
    // DodajPrzycisk already sets these values; the three setters below matter for a button that
    // the bases created earlier.
    if (!B) B = DodajPrzycisk(Pasek, P.Nazwa, P.Tekst, P.Skrot, P.Widoczny);
    B->SetText(P.Tekst);
    B->SetShortCut(P.Skrot);
    B->SetVisible(P.Widoczny);
    B->SetIndex(Indeks++);
  }
}

void DodajPrzyciskiNawigacji(TMStatusButtonBar* Pasek) {
  DodajPrzycisk(Pasek, "PrevCtrl", "Poprz. pole", ShortCut(VK_UP, TShiftState()), false);
  DodajPrzycisk(Pasek, "NextCtrl", "Nast. pole", ShortCut(VK_DOWN, TShiftState()), false);
  DodajPrzycisk(Pasek, "Enter", "Zatw. pole", ShortCut(VK_RETURN, TShiftState()), false);
  DodajPrzycisk(Pasek, "CtrlEnter", "Zatw. pole", ShortCut(VK_RETURN, TShiftState() << ssCtrl), false);
}

TLabel* UtworzEtykiete(TWinControl* ARodzic, const std::string& ANazwa, const std::string& ATekst, int L, int T,
                       TColor AKolor, TFontStyles AStyl) {
  auto* E = new TLabel(ARodzic);
  E->SetName(ANazwa);
  E->SetParent(ARodzic);
  E->SetLeft(L);
  E->SetTop(T);
  E->SetCaption(ATekst);
  E->Font()->SetColor(AKolor);
  E->Font()->SetStyle(AStyl);
  return E;
}

TMEditor* UtworzEdytorLiczby(TFmHLVDBBase* AForma, const std::string& ANazwa, int L, int T,
                             const TMGridButtonClickEvent& APrzyciski) {
  auto* E = UtworzKontrolke<TMEditor>(AForma, ANazwa, L, T, 48, 21);
  E->SetEditStyle(mesUpDown);
  E->EditLimit = 3;
  E->SetAlignment(maRightBottom);
  E->SetTabStop(true);
  AForma->PowiazEdytor(E);
  E->OnButtonClick = APrzyciski;
  return E;
}

// ZapiszUstawienia runs after ShowModal whatever the answer, so the placement is kept on Cancel as
// well as on OK. An exception out of ShowModal skips the saving.
bool UruchomDialog(TFmHLVDBBase* AOkno, const std::string& AKlucz) {
  AOkno->WczytajUstawienia(AKlucz, nullptr);
  AOkno->DaneDoKontrolek();
  const bool Wynik = AOkno->ShowModal() == mrOk;
  AOkno->ZapiszUstawienia(AKlucz, nullptr);
  return Wynik;
}

bool TFmHLVDBDlgBase::Anuluj(bool Dozwolony) {
  if (Dozwolony) SetModalResult(mrCancel);
  return Dozwolony;
}

// StatBar is built in the initializer list, so the bar and its navigation buttons exist before any
// derived constructor adds its own buttons.
TFmHLVDBDlgBase::TFmHLVDBDlgBase(TComponent* AOwner) : TFmHLVDBBase(AOwner), StatBar(UtworzPasekDialogu(this)) {}

void TFmHLVDBDlgBase::OdswiezStan() {
  TUpdateGuard Aktualizacja(StatBar->Buttons());
  // These buttons are enabled and hidden again on every refresh, because they act only through
  // their shortcuts. UstawPrzyciski runs after this, so a derived form can still change them.
  for (const char* N : {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter"})
    if (TMStatusButton* P = StatBar->FindButton(N)) {
      P->SetEnabled(true);
      P->SetVisible(false);
    }
  UstawPrzyciski(StatBar);
}

namespace {

bool Jest(const TObject* O, const char* Klasa) { return O && IsNameOfObjectParentClass(O, Klasa, true); }

void ZamknijEdytorSiatki(TWinControl* K) {
  // Closes a grid's open cell editor without moving the selection, before focus leaves the grid.
  if (Jest(K, "TMCustomGrid")) static_cast<TMCustomGrid*>(K)->HideEditorNoMove();
}

}  // namespace

void TFmHLVDBDlgBase::StatBarButtonClick(TObject*, TMStatusButton* AButton, bool& Handled) {
  // Handled starts false, so every early return lets the key go on to the focused control.
  Handled = false;
  if (!AButton) return;
  THLVFlagiPaska F;
  TWinControl* A = ActiveControl();
  const bool Prev = AButton->HasName("PrevCtrl"), Next = AButton->HasName("NextCtrl");
  // While a list is dropped down, a grid is in extended edition or a menu has focus, the keys
  // belong to that control. All four flags go false, so navigation and Enter pass through, and
  // PrzyciskKlikniety gets both permissions false.
  if ((Jest(A, "TComboBox") && static_cast<TComboBox*>(A)->DroppedDown()) ||
      (Jest(A, "TDateTimePicker") && static_cast<TDateTimePicker*>(A)->DroppedDown()) ||
      (Jest(A, "TMCustomGrid") && static_cast<TMCustomGrid*>(A)->ExtendedEdition()) || Jest(A, "THLVMenu")) {
    F = THLVFlagiPaska{false, false, false, false};
  } else if (Jest(A, "TMCustomGrid")) {
    auto* G = static_cast<TMCustomGrid*>(A);
    // Inside a grid, Up and Down move between rows, and they leave the grid only when it is empty
    // or the selection sits at the edge they point past. Example: with 5 rows and row 4 selected,
    // Down gives 4 >= 4, so focus moves to the next field; at row 2 the flag is false and the grid
    // keeps the key.
    F.Nawigacja = G->Rows() <= 0 || (Prev && G->GetSelRow() <= 0) || (Next && G->GetSelRow() >= G->Rows() - 1);
  }
  if (Prev || Next) {
    if (!F.Nawigacja) return;
    ZamknijEdytorSiatki(A);
    SelectNext(A, Next, true);
    Handled = true;
    return;
  }
  const bool Ctrl = AButton->HasName("CtrlEnter");
  if (Ctrl || AButton->HasName("Enter")) {
    if (!F.Enter) return;
    Handled = true;
    // Plain Enter moves on to the next field unless ObsluzEnter clears Dalej. Ctrl+Enter starts
    // with Dalej false and stays on the field unless ObsluzEnter sets it.
    bool Dalej = !Ctrl;
    if (A) ObsluzEnter(A, Dalej, Ctrl);
    if (Dalej) {
      ZamknijEdytorSiatki(A);
      SelectNext(A, true, true);
    }
    return;
  }
  Handled = PrzyciskKlikniety(AButton, F.NawigacjaDozwolona, F.Dozwolony);
}
