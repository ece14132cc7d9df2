/*
 * Dialog with one drop-down list of EDI driver names plus OK and Cancel, driven by
 * WybierzSterownikEDI. The module first checks its drivers, and its PokazacListe flag, read right
 * after that check, decides whether the user is asked at all. When it is set, the list is filled
 * from the module's drivers, preselected to the module's current index and shown modally. On OK
 * the chosen index is written back to the module. Cancel calls Abort, so the caller's operation
 * ends through an exception instead of a return value.
 */
#include "backoffice/devices/Fhlvwedi.h"

#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/devices/Dhlvedi.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {
// Shared by the load before ShowModal and the save after it, so the window's stored settings
// round-trip.
const char* const KluczOkna = "Okna\\WyborEDI";
}

TFmHLVWyborEDI::TFmHLVWyborEDI(TComponent* AOwner) : TFmHLVWDDlgBase(AOwner) {
  SetName("FmHLVWyborEDI");
  SetCaption("Wybierz format EDI");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  LblTyp = new TLabel(this);
  LblTyp->SetParent(this);
  LblTyp->SetName("LblTyp");
  LblTyp->SetCaption("Sterownik:");
  LblTyp->SetBounds(12, 14, 60, 13);
  WidenToCaption(LblTyp);
  CbTyp = new TComboBox(this);
  CbTyp->SetParent(this);
  CbTyp->SetName("CbTyp");
  CbTyp->SetStyle(csDropDownList);
  CbTyp->SetBounds(80, 10, 259, 21);
  CbTyp->SetTabStop(true);
  TMStatusButton* Ok = DodajPrzycisk(StatBar, "OK", "Dalej", ShortCut(VK_F2, TShiftState()));
  Ok->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  SetClientWidth(351);
  SetClientHeight(60);
}

TFmHLVWyborEDI::~TFmHLVWyborEDI() = default;

void TFmHLVWyborEDI::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool Ctrl) {
  if (Kontrolka == CbTyp) {
    Dalej = false;
    // Unlike Enter in the tare dialog, the base handler still runs here, with Dalej already
    // cleared. Ctrl+Enter on the list only clears Dalej.
    if (!Ctrl) StatBar->FindButton("OK")->DoClick();
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, Ctrl);
}

bool TFmHLVWyborEDI::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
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

void WybierzSterownikEDI(TDmHLVEDI* modul) {
  modul->SprawdzSterowniki(modul->PokazacListe);
  if (!modul->PokazacListe) return;
  std::unique_ptr<TFmHLVWyborEDI> Okno(new TFmHLVWyborEDI(nullptr));
  for (int I = 0; I < modul->GetIloscSterownikow(); ++I) Okno->CbTyp->Items()->Add(modul->GetSterownik(I)->Nazwa());
  int Indeks = modul->IndeksWybranegoSterownika();
  // An index past the end of the list becomes -1, leaving nothing selected instead of an invalid
  // selection.
  if (Indeks >= Okno->CbTyp->Items()->Count()) Indeks = -1;
  Okno->CbTyp->SetItemIndex(Indeks);
  Okno->WczytajUstawienia(KluczOkna, nullptr);
  Okno->DaneDoKontrolek();
  const int Wynik = Okno->ShowModal();
  // Saved before the cancel check, so the settings are stored even when the dialog is cancelled.
  Okno->ZapiszUstawienia(KluczOkna, nullptr);
  if (Wynik != mrOk) Abort();
  int I = Okno->CbTyp->ItemIndex();
  // No selection (-1) or an index beyond the driver count falls back to driver 0.
  if (I < 0 || I >= modul->GetIloscSterownikow()) I = 0;
  modul->UstawWybranySterownik(I);
}
