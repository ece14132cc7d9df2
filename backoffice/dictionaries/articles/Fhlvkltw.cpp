/*
 * Asks for the percentage of retail price a cloned product loses. ParametryKlonowaniaTowarow
 * creates the dialog with the caller's current value and loads saved settings. It then shows the
 * number of products and writes the edited loss back only on OK.
 */
#include "backoffice/dictionaries/articles/Fhlvkltw.h"

#include <cmath>
#include <memory>

#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const Klucz = "Okna\\KlonowanieTowarow";

}  // namespace

// The client height is set after the button bar is docked at the bottom, so 172 pixels of content
// sit above the bar.
TFmHLVKlonowanieTowarow::TFmHLVKlonowanieTowarow(int ileTowarow, int strata)
    : TFmHLVWDDlgBase(nullptr), IleTowarow(ileTowarow), Strata(strata) {
  SetName("FmHLVKlonowanieTowarow");
  SetCaption("Klonowanie towarów");
  SetBorderStyle(bsSingle);
  SetClientWidth(380);
  LblOpis1 = UtworzEtykiete(this, "LblOpis1", "Wywołano grupową operację klonowania kartotek ", 12, 10);
  LblOpis2 = UtworzEtykiete(this, "LblOpis2", "do wzorców przesunięć z towaru na towar.", 12, 28);
  LblTowarow = UtworzEtykiete(this, "LblTowarow", "", 12, 52, clNavy, TFontStyles() << fsBold);
  LblWybrano = UtworzEtykiete(this, "LblWybrano", "Wybrano towarów.", 70, 52);
  LblPytanie = UtworzEtykiete(this, "LblPytanie", "Proszę podać procent straty ceny det. klonowanego towaru:", 12, 76);
  LblStrata = UtworzEtykiete(this, "LblStrata", "Strata:", 12, 103);
  EdProcent = UtworzKontrolke<TEdit>(this, "EdProcent", 70, 100, 60, 21);
  EdProcent->SetTabStop(true);
  EdProcent->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblProcent = UtworzEtykiete(this, "LblProcent", "%", 134, 103);
  LblUwaga1 = UtworzEtykiete(this, "LblUwaga1", "UWAGA: Operacja zostanie wykonana tylko dla towarów,", 12, 130, clRed);
  LblUwaga2 = UtworzEtykiete(this, "LblUwaga2", "które jeszcze nigdy nie były klonowane.", 12, 148, clRed);
  StatBar->SetAlign(alBottom);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  SetClientHeight(172 + StatBar->Height());
}

// Reads the loss as a decimal rounded to two places and then truncates it toward zero: "12.7"
// gives 12 and "-3.9" gives -3. Text that fails to parse gives a warning, the previous Strata back
// in the box, and Abort, so the base is skipped and Strata stays unchanged.
void TFmHLVKlonowanieTowarow::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == EdProcent) {
    long double Wartosc = 0;
    try {
      Wartosc = TxfTools().FromString(Trim(EdProcent->GetText()), 10, true).Round(2);
    } catch (const std::exception&) {
      Application->MessageBox("Błędna wartość straty.", "Błędna wartość", MB_OK | MB_ICONWARNING);
      EdProcent->SetText(std::to_string(Strata));
      Abort();
    }
    Strata = static_cast<int>(std::trunc(Wartosc));
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVKlonowanieTowarow::DaneDoKontrolki(TWinControl* kontrolka) {
  // Strata is shown as a whole number.
  if (kontrolka == EdProcent) EdProcent->SetText(std::to_string(Strata));
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

bool TFmHLVKlonowanieTowarow::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("OK")) {
    // Unlike the other dialogs, a disallowed click returns false. A bad entry makes
    // KontrolkiDoDanych abort before the modal result is set, which keeps the dialog open.
    if (!dozwolony) return false;
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

// Settings are read before DaneDoKontrolek, and the count caption is set after it. strata is
// changed only when the dialog ends with mrOk.
bool ParametryKlonowaniaTowarow(int& strata, int ileTowarow) {
  std::unique_ptr<TFmHLVKlonowanieTowarow> O(new TFmHLVKlonowanieTowarow(ileTowarow, strata));
  O->WczytajUstawienia(Klucz, nullptr);
  O->DaneDoKontrolek();
  O->LblTowarow->SetCaption(std::to_string(ileTowarow));
  const int Wynik = O->ShowModal();
  O->ZapiszUstawienia(Klucz, nullptr);
  if (Wynik != mrOk) return false;
  strata = O->Strata;
  return true;
}
