/*
 * A dialog that offers four device kinds as radio buttons and returns the kind code of the checked
 * one. Buttons and the Pozycje table are matched by index: index 0 is RbWaga with code 2, index 1
 * RbSprawdzarka with 4, index 2 RbElektroEtykiety with 6, index 3 RbLicznik with 5. The
 * constructor, WybranyRodzaj and Zaznacz each build their own button array, and all three must
 * keep the order of Pozycje. WybierzRodzajNowegoUrzadzenia preselects the caller's kind, shows the
 * dialog, and changes rodzaj only when OK is confirmed with a kind checked.
 */
#include "backoffice/devices/Fhlvnurz.h"

#include <memory>

#include "platform/vcl/StdCtrls.h"

namespace {

struct TPozycja {
  const char* Nazwa;
  const char* Tekst;
  uint8_t Rodzaj;
};
// Rodzaj is the code handed to the caller, not the position in the table; for example the third
// entry returns 6, the fourth returns 5.
constexpr TPozycja Pozycje[] = {{"RbWaga", "&Waga", 2},
                                {"RbSprawdzarka", "&Sprawdzarka cen", 4},
                                {"RbElektroEtykiety", "&Elektroniczne etykiety", 6},
                                {"RbLicznik", "&Licznik klientów", 5}};

}  // namespace

TFmHLVNoweUrzadzenie::TFmHLVNoweUrzadzenie(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVNoweUrzadzenie");
  SetCaption("Nowe urządzenie...");
  SetBorderStyle(bsDialog);
  SetClientWidth(230);
  SetClientHeight(150);
  TRadioButton** Przyciski[] = {&RbWaga, &RbSprawdzarka, &RbElektroEtykiety, &RbLicznik};
  for (int i = 0; i < 4; ++i) {
    // Buttons are stacked 26 pixels apart starting at y = 12, so they sit at 12, 38, 64 and 90.
    TRadioButton* R = UtworzKontrolke<TRadioButton>(this, Pozycje[i].Nazwa, 16, 12 + 26 * i, 200, 20);
    R->SetCaption(Pozycje[i].Tekst);
    R->SetTabStop(true);
    R->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    R->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    *Przyciski[i] = R;
  }
  DodajPrzycisk(StatBar, "OK", "Dalej", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
}

uint8_t TFmHLVNoweUrzadzenie::WybranyRodzaj() const {
  const TRadioButton* Przyciski[] = {RbWaga, RbSprawdzarka, RbElektroEtykiety, RbLicznik};
  for (int i = 0; i < 4; ++i)
    if (Przyciski[i]->Checked()) return Pozycje[i].Rodzaj;
  return 0;
}

void TFmHLVNoweUrzadzenie::Zaznacz(uint8_t rodzaj) {
  TRadioButton* Przyciski[] = {RbWaga, RbSprawdzarka, RbElektroEtykiety, RbLicznik};
  // Every button is enabled and unchecked first, so a kind missing from the table leaves no button
  // checked.
  for (int i = 0; i < 4; ++i) {
    Przyciski[i]->SetEnabled(true);
    Przyciski[i]->SetChecked(false);
  }
  for (int i = 0; i < 4; ++i)
    if (Pozycje[i].Rodzaj == rodzaj) Przyciski[i]->SetChecked(true);
}

bool TFmHLVNoweUrzadzenie::CzyPrzyciskRodzaju(TWinControl* Kontrolka) const {
  return Kontrolka == RbWaga || Kontrolka == RbSprawdzarka || Kontrolka == RbElektroEtykiety ||
         Kontrolka == RbLicznik;
}

void TFmHLVNoweUrzadzenie::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter on a kind button does not pass focus on (Dalej is false); when a kind is checked it
  // presses OK, the same as F2.
  if (CzyPrzyciskRodzaju(Kontrolka)) {
    Dalej = false;
    if (WybranyRodzaj() != 0)
      if (TMStatusButton* OK = StatBar->FindButton("OK")) OK->DoClick();
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVNoweUrzadzenie::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* OK = Pasek->FindButton("OK")) {
    // OK is disabled, and its shortcut hint cleared, while no kind is checked.
    const bool Jest = WybranyRodzaj() != 0;
    OK->SetEnabled(Jest);
    OK->SetShortCutText(Jest ? "F2, Enter" : "");
  }
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVNoweUrzadzenie::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    // Checked again because the click can arrive with nothing checked; false keeps the dialog
    // open.
    if (WybranyRodzaj() == 0) return false;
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

bool WybierzRodzajNowegoUrzadzenia(uint8_t& rodzaj) {
  // A kind not offered here is replaced by 2, so one button is always preselected; e.g. a caller
  // passing 0 sees RbWaga checked.
  if (rodzaj != 2 && rodzaj != 4 && rodzaj != 5 && rodzaj != 6) rodzaj = 2;
  std::unique_ptr<TFmHLVNoweUrzadzenie> Okno(new TFmHLVNoweUrzadzenie(nullptr));
  Okno->WczytajUstawienia("Okna\\NoweUrzadzenie", nullptr);
  Okno->Zaznacz(rodzaj);
  Okno->DaneDoKontrolek();
  const bool Ok = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\NoweUrzadzenie", nullptr);
  if (!Ok) return false;
  const uint8_t Wybrany = Okno->WybranyRodzaj();
  // With no kind checked after OK, rodzaj keeps the value set at the top, which may already be the
  // replacement 2.
  if (Wybrany == 0) return false;
  rodzaj = Wybrany;
  return true;
}
