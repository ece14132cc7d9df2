/*
 * Runs a small modal dialog for one setting: either off, or a date before which documents take the
 * old VAT rates for new lines. The constructor builds five description labels, a pair of radio
 * buttons and a date picker. The overrides copy between the fields Wlaczona and Data and those
 * controls. WybierzDateZmianyStawekVAT does the whole round trip: it loads the window settings,
 * fills the controls, shows the dialog, saves the settings and writes the date back only on OK.
 */
#include "backoffice/dictionaries/articles/Fhlvdzsv.h"

#include <memory>

#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Key under which the window's settings are loaded and saved, whatever the dialog's result.
const char* const KluczOkna = "Okna\\DataZmianyStawekVAT";

}  // namespace

TFmHLVDataZmianyStawekVAT::TFmHLVDataZmianyStawekVAT(TComponent* owner, TDateTime data, TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner), Wykazy(wykazy) {
  SetName("FmHLVDataZmianyStawekVAT");
  SetCaption("Data grupowej zmiany stawek VAT");
  SetClientWidth(470);
  SetClientHeight(200);
  // Any date below 0.1, including 0, counts as switched off.
  Wlaczona = data >= 0.1;
  // The picker still needs something to show while the setting is off, so a fixed default is kept;
  // the caller never receives it unless Wlaczona is true.
  Data = Wlaczona ? data : EncodeDate(2011, 1, 1);
  int Y = 8, N = 0;
  for (const char* L : {"Włączenie tego parametru spowoduje, że podczas wprowadzania / poprawy",
                        "dokumentów o dacie wcześniejszej niż tutaj podana, dla nowych pozycji",
                        "program użyje starych stawek VAT. Warunkiem poprawnego działania jest,",
                        "by zmiany stawki VAT były zapisane w dokumencie Zmiany Stawek VAT",
                        "i żeby ten dokument nosił datę taką, jak tutaj podana."}) {
    // Labels are named LblOpis1 to LblOpis5 and sit 15 pixels apart from y 8, so the last one is
    // at y 68.
    EtykietaOkna(this, this, ("LblOpis" + std::to_string(++N)).c_str(), L, 12, Y, nullptr);
    Y += 15;
  }
  auto Opcja = [this](const char* nazwa, const char* tekst, int y) {
    auto* R = new TRadioButton(this);
    R->SetName(nazwa);
    R->SetParent(this);
    R->SetCaption(tekst);
    R->SetBounds(12, y, 450, 21);
    R->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    return R;
  };
  RbOFF = Opcja("RbOFF", "mechanizm wyłączony - program zawsze bierze aktualną stawkę towaru", 94);
  RbON = Opcja("RbON", "włączona analiza stawek VAT przed datą", 118);
  DtpData = new TDateTimePicker(this);
  DtpData->SetName("DtpData");
  DtpData->SetParent(this);
  DtpData->SetKind(dtkDate);
  DtpData->SetDateFormat(dfShort);
  // Placed on RbON's row at x 300, beside its caption.
  DtpData->SetBounds(300, 118, 110, 21);
  DtpData->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja ze zmiany", ShortCut(VK_ESCAPE, TShiftState()));
}

// Forward from RbOFF goes to RbON and back from RbON goes to RbOFF; any other move from the three
// controls returns true without activating another one, and only other controls reach the base.
bool TFmHLVDataZmianyStawekVAT::PrzejdzZKontrolki(TWinControl* k, bool naprzod) {
  if (k == RbOFF && naprzod) {
    AktywujKontrolke(RbON);
    return true;
  }
  if (k == RbON && !naprzod) {
    AktywujKontrolke(RbOFF);
    return true;
  }
  if (k == RbOFF || k == RbON || k == DtpData) return true;
  return TFmHLVWDDlgBase::PrzejdzZKontrolki(k, naprzod);
}

void TFmHLVDataZmianyStawekVAT::KontrolkaDoDanych(TWinControl* k) {
  if (k == RbOFF || k == RbON) {
    Wlaczona = RbON->Checked();
    // Called inside the change handler's transfer: the other controls are
    // refreshed one by one, which their own events then leave alone.
    DaneDoKontrolki(RbOFF);
    DaneDoKontrolki(DtpData);
    return;
  }
  if (k == DtpData) {
    // While switched off the picker is disabled and its date is ignored, so Data keeps its last
    // value or the default.
    if (Wlaczona) Data = DtpData->Date();
    return;
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(k);
}

void TFmHLVDataZmianyStawekVAT::DaneDoKontrolki(TWinControl* k) {
  if (k == RbOFF || k == RbON) {
    // Both buttons are set, so a refresh through either one updates the pair.
    RbON->SetChecked(Wlaczona);
    RbOFF->SetChecked(!Wlaczona);
    return;
  }
  if (k == DtpData) {
    DtpData->SetDate(Data);
    DtpData->SetEnabled(Wlaczona);
    return;
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(k);
}

bool TFmHLVDataZmianyStawekVAT::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (dozwolony) {
      // Controls are copied to the fields first, so Wlaczona and Data are current when the caller
      // reads them.
      KontrolkiDoDanych();
      SetModalResult(mrOk);
    }
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (dozwolony) SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

bool WybierzDateZmianyStawekVAT(TDmHLVWDWykazy* wykazy, TDateTime& data) {
  std::unique_ptr<TFmHLVDataZmianyStawekVAT> D(new TFmHLVDataZmianyStawekVAT(nullptr, data, wykazy));
  D->WczytajUstawienia(KluczOkna, nullptr);
  D->DaneDoKontrolek();
  const bool OK = D->ShowModal() == mrOk;
  D->ZapiszUstawienia(KluczOkna, nullptr);
  // On OK a switched-off setting, or any date under 0.1, is written back as 0; on cancel the
  // caller's date stays as it was.
  if (OK) data = D->Wlaczona && D->Data >= 0.1 ? D->Data : TDateTime(0);
  return OK;
}
