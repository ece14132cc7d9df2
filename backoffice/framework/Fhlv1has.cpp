/*
 * A modal dialog that asks for a password twice. Its form is built entirely in code, with two
 * masked edits limited to 16 characters and OK (F2) and Anuluj (Escape) buttons on StatBar. Each
 * edit's change or exit calls ZmianaKontrolki, and UstawPrzyciski enables OK only while both texts
 * are equal. PodajHaslo sets the captions for a new user or a password change, clears both edits,
 * shows the dialog, and saves its window settings whatever the outcome. On OK it returns the first
 * text trimmed.
 */
#include "backoffice/framework/Fhlv1has.h"

#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVPierwszeHaslo::TFmHLVPierwszeHaslo(TComponent* AOwner) : TFmHLVWDDlgBase(AOwner) {
  SetName("FmHLVPierwszeHaslo");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetCaption("Podaj hasło dla nowego użytkownika");
  SetClientWidth(305);
  SetClientHeight(81);
  Image = new TImage(this);
  Image->SetParent(this);
  Image->SetBounds(8, 8, 32, 32);
  LblHaslo1 = new TLabel(this);
  LblHaslo1->SetParent(this);
  LblHaslo1->SetBounds(48, 12, 110, 16);
  LblHaslo1->SetCaption("Początkowe hasło:");
  LblHaslo2 = new TLabel(this);
  LblHaslo2->SetParent(this);
  LblHaslo2->SetBounds(48, 40, 110, 16);
  LblHaslo2->SetCaption("Powtórz hasło:");
  // Both edits are built in one loop, placed 28 px apart (top 8 and 36), with tab order 0 and 1.
  TEdit** Pola[] = {&EdHaslo1, &EdHaslo2};
  for (int I = 0; I < 2; ++I) {
    TEdit* E = *Pola[I] = new TEdit(this);
    E->SetParent(this);
    E->SetName(I == 0 ? "EdHaslo1" : "EdHaslo2");
    E->SetBounds(160, 8 + 28 * I, 137, 24);
    E->SetMaxLength(16);
    E->SetPasswordChar('*');
    E->SetTabStop(true);
    E->SetTabOrder(I);
    E->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  }
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
}

// Enter in the second edit never moves focus. A plain Enter presses OK only when OK is enabled,
// and Ctrl+Enter does nothing. Enter in any other control uses the base behaviour.
void TFmHLVPierwszeHaslo::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka != EdHaslo2) {
    TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
    return;
  }
  Dalej = false;
  TMStatusButton* OK = StatBar->FindButton("OK");
  if (!CtrlEnter && OK && OK->Enabled()) PrzyciskKlikniety(OK, true, true);
}

void TFmHLVPierwszeHaslo::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* OK = Pasek->FindButton("OK")) {
    OK->SetEnabled(EdHaslo1->GetText() == EdHaslo2->GetText());
    // Enter is shown as a shortcut only while the second edit has focus, which matches
    // ObsluzEnter.
    OK->SetShortCutText(AktywnaKontrolka() == EdHaslo2 ? "F2, Enter" : "");
  }
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVPierwszeHaslo::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                            bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // The control values are pushed to the data before the check. A mismatch only refreshes the
    // state and keeps the dialog open, while a match closes it with mrOk.
    KontrolkiDoDanych();
    if (EdHaslo1->GetText() != EdHaslo2->GetText())
      OdswiezStan();
    else
      SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool PodajHaslo(std::string* Haslo, bool Zmiana) {
  std::unique_ptr<TFmHLVPierwszeHaslo> Okno(new TFmHLVPierwszeHaslo(nullptr));
  if (Zmiana) {
    Okno->SetCaption("Podaj nowe hasło");
    Okno->LblHaslo1->SetCaption("Hasło");
  } else {
    Okno->SetCaption("Podaj hasło dla nowego użytkownika");
    Okno->LblHaslo1->SetCaption("Początkowe hasło");
  }
  Okno->WczytajUstawienia("Okna\\PierwszeHaslo", nullptr);
  Okno->EdHaslo1->SetText("");
  Okno->EdHaslo2->SetText("");
  Okno->DaneDoKontrolek();
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\PierwszeHaslo", nullptr);
  // Trim runs after the equality check, which compared the untrimmed texts, so leading and
  // trailing spaces are dropped from the returned password.
  if (Wynik) *Haslo = Trim(Okno->EdHaslo1->GetText());
  return Wynik;
}
