/*
 * A resizable modal window whose read-only memo shows text supplied by the caller's callback,
 * filled when data goes to the memo and again on Odśwież (F8). While it lives, it registers itself
 * both in FmHLVStatusListyUrzadzenKolv and in HLVOknoStatusuOperacji. PokazStatusOperacji creates
 * it, shows it, saves its settings and destroys it.
 */
#include "backoffice/devices/Fhlvsusk.h"

#include <memory>

#include "backoffice/framework/Fhlvprgr.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVStatusListyUrzadzenKolv* FmHLVStatusListyUrzadzenKolv = nullptr;

TFmHLVStatusListyUrzadzenKolv::TFmHLVStatusListyUrzadzenKolv(TComponent* owner, TPobierzTekstStatusu pobierz)
    : TFmHLVWDDlgBase(owner), PobierzTekstStatusu(std::move(pobierz)) {
  SetName("FmHLVStatusListyUrzadzenKolv");
  SetCaption("Status");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(biSystemMenu | biMaximize);
  SetWidth(250);
  SetHeight(150);
  Constraints()->SetMinWidth(250);
  Constraints()->SetMinHeight(150);
  MemStatus = new TMemo(this);
  MemStatus->SetName("MemStatus");
  MemStatus->SetParent(this);
  MemStatus->SetAlign(alClient);
  MemStatus->SetReadOnly(true);
  MemStatus->SetWordWrap(false);
  MemStatus->SetScrollBars(ssBoth);
  MemStatus->Font()->SetName("Courier New");
  MemStatus->Font()->SetSize(9);
  MemStatus->Font()->SetCharset(238);
  MemStatus->Font()->SetColor(clInfoText);
  MemStatus->SetColor(clInfoBk);
  DodajPrzycisk(StatBar, "Wyjscie", "Wyjście", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Odswiez", "Odśwież", ShortCut(VK_F8, TShiftState()));
  FmHLVStatusListyUrzadzenKolv = this;
  // A progress window under it waits for it before it closes.
  HLVOknoStatusuOperacji = this;
}

TFmHLVStatusListyUrzadzenKolv::~TFmHLVStatusListyUrzadzenKolv() {
  // Each global is cleared only if it still points here, so destroying an older window leaves a
  // newer window's registration in place.
  if (FmHLVStatusListyUrzadzenKolv == this) FmHLVStatusListyUrzadzenKolv = nullptr;
  if (HLVOknoStatusuOperacji == this) HLVOknoStatusuOperacji = nullptr;
}

void TFmHLVStatusListyUrzadzenKolv::OdswiezTekst() {
  std::string Tekst;
  // Without a callback, the memo is simply emptied.
  if (PobierzTekstStatusu) PobierzTekstStatusu(this, Tekst);
  MemStatus->SetText(Tekst);
}

void TFmHLVStatusListyUrzadzenKolv::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == MemStatus) OdswiezTekst();
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

bool TFmHLVStatusListyUrzadzenKolv::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                      bool Dozwolony) {
  if (Przycisk->HasName("Wyjscie")) {
    if (!Dozwolony) return false;
    // Exit is the only way to close from the bar, and it gives mrCancel; the window has no OK
    // result.
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Odswiez")) {
    if (!Dozwolony) return false;
    OdswiezTekst();
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void PokazStatusOperacji(const std::string& tytul, TPobierzTekstStatusu pobierz) {
  std::unique_ptr<TFmHLVStatusListyUrzadzenKolv> Okno(new TFmHLVStatusListyUrzadzenKolv(nullptr, std::move(pobierz)));
  Okno->SetCaption(tytul);
  Okno->WczytajUstawienia("Okna\\StatusOperacji", nullptr);
  Okno->DaneDoKontrolek();
  // The modal result is ignored; the settings are saved after the window closes.
  Okno->ShowModal();
  Okno->ZapiszUstawienia("Okna\\StatusOperacji", nullptr);
}
