/*
 * A modal dialog that edits one integer configuration parameter: how many Torsk 7 stations
 * exchange data with the server through files, entered in a spin edit limited to 0–999.
 * EdytujTrybPracyTorsk7 builds the dialog from the parameter's current value, restores the saved
 * window settings, copies Liczba into the spin edit, shows the dialog modally, saves the window
 * settings whatever the outcome, and writes Liczba back only after OK. KontrolkaDoDanych and
 * DaneDoKontrolki move the value between the field Liczba and the spin edit; other controls go to
 * the base class.
 */
#include "backoffice/devices/Fhlvlkt7.h"

#include <memory>

#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Cfgparam.h"
#include "platform/vcl/Spin.h"

namespace {

const char* const KluczOknaTrybuPracy = "Okna\\TrybPracyTORSK7";
// Upper limit of the spin edit, so Liczba stays between 0 and 999 when it is read from the
// control.
const int NajwiecejKas = 999;

}  // namespace

TFmHLVLiczbaKasTorsk7::TFmHLVLiczbaKasTorsk7(TComponent* owner, int liczba)
    : TFmHLVWDDlgBase(owner), Liczba(liczba) {
  SetName("FmHLVLiczbaKasTorsk7");
  SetCaption("Tryb pracy Torsk 7");
  SetClientWidth(420);
  SetClientHeight(110);
  SeLiczba = new TSpinEdit(this);
  SeLiczba->SetName("SeLiczba");
  SeLiczba->SetParent(this);
  SeLiczba->SetMinValue(0);
  SeLiczba->SetMaxValue(NajwiecejKas);
  SeLiczba->SetBounds(12, 36, 80, 22);
  SeLiczba->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  EtykietaOkna(this, this, "LblLiczba", "Liczba kas Torsk 7 komunikujących się z serwerem przez pliki:", 12, 12,
               SeLiczba);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja ze zmiany", ShortCut(VK_ESCAPE, TShiftState()));
}

void TFmHLVLiczbaKasTorsk7::KontrolkaDoDanych(TWinControl* k) {
  if (k == SeLiczba) {
    Liczba = SeLiczba->Value();
    return;
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(k);
}

void TFmHLVLiczbaKasTorsk7::DaneDoKontrolki(TWinControl* k) {
  if (k == SeLiczba) {
    SeLiczba->SetValue(Liczba);
    return;
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(k);
}

bool TFmHLVLiczbaKasTorsk7::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (dozwolony) {
      // All controls are copied to the data before closing, so Liczba holds the spin edit's value
      // when the caller reads it after ShowModal.
      KontrolkiDoDanych();
      SetModalResult(mrOk);
    }
    // True is returned even when the click is not allowed, so the OK click is treated as handled
    // and never reaches the base class.
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (dozwolony) SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

bool EdytujTrybPracyTorsk7(TDmHLVWDWykazy*, TMCfgParam* parametr) {
  std::unique_ptr<TFmHLVLiczbaKasTorsk7> D(new TFmHLVLiczbaKasTorsk7(nullptr, parametr->GetAsInteger()));
  D->WczytajUstawienia(KluczOknaTrybuPracy, nullptr);
  D->DaneDoKontrolek();
  const bool OK = D->ShowModal() == mrOk;
  // Window settings are saved after Cancel as well as after OK.
  D->ZapiszUstawienia(KluczOknaTrybuPracy, nullptr);
  // After Cancel the parameter keeps its old value.
  if (OK) parametr->SetAsInteger(D->Liczba);
  return OK;
}
