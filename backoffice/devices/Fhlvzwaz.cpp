/*
 * Implements the weighing dialog and Zwaz, the call that runs it. Zwaz zeroes its outputs, shows
 * the dialog modally and, on every way out of the block, puts the scale at the till back into idle
 * mode. Once the dialog is first shown, a 200 ms timer polls the scale with
 * Waga->SprawdzOdpowiedz. Each unstable reading updates the panel; the first stable one closes the
 * dialog with mrOk. A failing poll or the Anuluj button closes it with mrCancel. Zwaz copies Masa
 * and Kod back only for mrOk with a positive mass.
 */
#include "backoffice/devices/Fhlvzwaz.h"

#include <cmath>
#include <memory>

#include "backoffice/devices/Dhlvwgpk.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Shared by the label and the weight panel so both read alike.
void UstawCzcionke(TFont* F) {
  F->SetName("Arial");
  F->SetSize(14);
  F->SetStyle(TFontStyles() << fsBold);
  F->SetColor(clNavy);
}

}  // namespace

TFmHLVZwaz::TFmHLVZwaz(TComponent* owner, TDmHLVWagaPrzyKasie* waga) : TFmHLVWDDlgBase(owner), Waga(waga) {
  SetName("FmHLVZwaz");
  SetCaption("Komunikacja z wagą");
  SetBorderStyle(bsDialog);
  SetClientWidth(300);
  SetClientHeight(90);
  LblMasa = UtworzEtykiete(this, "LblMasa", "Wynik ważenia:", 12, 20);
  UstawCzcionke(LblMasa->Font());
  PanMasa = UtworzKontrolke<TPanel>(this, "PanMasa", 150, 12, 136, 36);
  PanMasa->SetCaption("");
  PanMasa->SetAlignment(taRightJustify);
  UstawCzcionke(PanMasa->Font());
  Timer = new TTimer(this);
  Timer->SetName("Timer");
  // Left off until DoShow, so the scale is not polled before the window is on screen.
  Timer->SetEnabled(false);
  Timer->SetInterval(200);
  Timer->OnTimer = [this](TObject* S) { TimerTimer(S); };
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
}

void TFmHLVZwaz::DoShow() {
  TFmHLVWDDlgBase::DoShow();
  // DoShow can run more than once; the flag makes only the first showing start the polling.
  if (PierwszePokazanie) {
    PierwszePokazanie = false;
    Timer->SetEnabled(true);
  }
}

void TFmHLVZwaz::TimerTimer(TObject*) {
  // The timer stops for the duration of each poll. Every branch that keeps waiting turns it back
  // on, and the branches that close the dialog leave it off, so no tick comes after a result.
  Timer->SetEnabled(false);
  bool Stabilna = false;
  long double Nowa = 0;
  std::string NowyKod;
  bool Odpowiedz;
  try {
    Odpowiedz = Waga->SprawdzOdpowiedz(Stabilna, Nowa, NowyKod);
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
    SetModalResult(mrCancel);
    return;
  }
  // No answer this tick: the result is dropped, and the panel is redrawn only if it was showing a
  // weight.
  if (!Odpowiedz) {
    Masa = 0;
    Kod.clear();
    if (JestWynik) {
      JestWynik = false;
      DaneDoKontrolek();
    }
    Timer->SetEnabled(true);
    return;
  }
  // A drift below a thousandth would only flicker the panel.
  if (JestWynik && !Stabilna && TxfTools(Nowa - Masa).Round(3) == 0) {
    Timer->SetEnabled(true);
    return;
  }
  JestWynik = true;
  Masa = Nowa;
  // A stable weight carries the scale's code. The panel is repainted before closing so the final
  // weight is drawn, not just queued.
  if (Stabilna) {
    Kod = NowyKod;
    DaneDoKontrolek();
    PanMasa->Repaint();
    SetModalResult(mrOk);
  } else {
    Kod.clear();
    DaneDoKontrolek();
    Timer->SetEnabled(true);
  }
}

void TFmHLVZwaz::DaneDoKontrolki(TWinControl* Kontrolka) {
  // Three decimal places; the panel is blank while there is no result.
  if (Kontrolka == PanMasa) PanMasa->SetCaption(JestWynik ? IloscNaTekst(3, true, Masa) : "");
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

bool TFmHLVZwaz::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("Anuluj")) {
    // Returning false when the button is not allowed leaves the dialog open.
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// Returns true only for a stable result with a positive mass; otherwise waga is 0 and kod empty.
bool Zwaz(long double& waga, std::string& kod, TDmHLVWagaPrzyKasie* waga_) {
  waga = 0;
  kod.clear();
  bool Wynik = false;
  {
    // Runs when the block is left, on a normal return or an exception, so the scale always gets
    // the idle request.
    auto Sprzatanie = ScopeExit([&] { waga_->TrybJalowy(); });
    // Created without an owner, so the unique_ptr alone destroys it at the end of the block.
    std::unique_ptr<TFmHLVZwaz> Okno(new TFmHLVZwaz(nullptr, waga_));
    Okno->WczytajUstawienia("Okna\\Wazenie", nullptr);
    Okno->DaneDoKontrolek();
    const int Rezultat = Okno->ShowModal();
    Okno->ZapiszUstawienia("Okna\\Wazenie", nullptr);
    // The mass check also covers a stable result of zero, which Zwaz reports as no weighing.
    if (Rezultat == mrOk && Okno->JestWynik && Okno->Masa > 0) {
      waga = Okno->Masa;
      kod = Okno->Kod;
      Wynik = true;
    }
  }
  return Wynik;
}
