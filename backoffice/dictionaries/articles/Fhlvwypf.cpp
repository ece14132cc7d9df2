/*
 * Runs a dialog for the marked products that picks one batch-handling profile and writes it to
 * each of them. GrupowaZmianaProfiluPrtMag checks that something is marked, shows the dialog
 * modally and always saves its settings. On OK it runs WykonajZmiane under a progress window and
 * then reports how many products were changed and how many were skipped. The chosen profile is
 * kept as an index into Profile()'s name list, which is loaded on first use.
 */
#include "backoffice/dictionaries/articles/Fhlvwypf.h"

#include "backoffice/dictionaries/articles/Fhlvgdku.h"
#include "backoffice/dictionaries/articles/Uhlvgrtw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const Tytul = "Grupowa zmiana profilu obsługi partii towarów";
const char* const Klucz = "Okna\\GrupowaZmianaProfilu";

}  // namespace

TFmHLVWyborProfiluPrtMag::TFmHLVWyborProfiluPrtMag(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone,
                                                   int biezacyTowar)
    : TFmHLVWDDlgBase(nullptr), Wykazy(wykazy), Zaznaczone(zaznaczone), BiezacyTowar(biezacyTowar) {
  SetName("FmHLVWyborProfiluPrtMag");
  SetCaption(Tytul);
  SetBorderStyle(bsSingle);
  SetClientWidth(350);
  // The counter shows the number of marked products, filled in DaneDoKontrolki.
  MEdTowarow = UtworzLicznikTowarow(this, "MEdTowarow", "Zaznaczono towarów:", 10, LblTowarow);
  LblProfil = UtworzEtykiete(this, "LblProfil", "Przypisz towary do profilu:", 8, 47);
  CbProfil = UtworzKontrolke<THLVComboBox>(this, "CbProfil", 160, 44, 180, 24);
  CbProfil->SetTabStop(true);
  CbProfil->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbProfil->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  StatBar->SetAlign(alBottom);
  DodajPrzycisk(StatBar, "OK", "Wykonaj", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  // The height fits the two rows above the bar, plus the bar itself.
  SetClientHeight(78 + StatBar->Height());
}

TFmHLVWyborProfiluPrtMag::~TFmHLVWyborProfiluPrtMag() = default;

THLVNazwyProfiliPrtMag* TFmHLVWyborProfiluPrtMag::Profile() {
  // The names are read once; when reading gives nothing or no names, a single Domyślny entry keeps
  // the combo box from being empty.
  if (!FProfile) {
    FProfile = HLVNazwyProfiliPrtMag(Wykazy);
    if (!FProfile) FProfile = std::make_unique<THLVNazwyProfiliPrtMag>();
    if (FProfile->Nazwy.empty()) FProfile->Nazwy.push_back("Domyślny");
  }
  return FProfile.get();
}

void TFmHLVWyborProfiluPrtMag::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == MEdTowarow) {
    MEdTowarow->SetText(std::to_string(Zaznaczone->GetCount()));
  } else if (kontrolka == CbProfil) {
    // The items are filled only on the first pass, so later passes only reselect NowyProfil.
    if (CbProfil->Items()->Count() == 0)
      for (const std::string& N : Profile()->Nazwy) CbProfil->Items()->Add(N);
    CbProfil->SetItemIndex(NowyProfil);
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVWyborProfiluPrtMag::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == CbProfil) {
    const int I = CbProfil->ItemIndex();
    // An index outside the list, such as -1 when nothing is chosen, falls back to profile 0.
    NowyProfil = I >= 0 && I < static_cast<int>(Profile()->Nazwy.size()) ? I : 0;
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

bool TFmHLVWyborProfiluPrtMag::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    // The controls are copied to data first, so the confirmation acts on the profile currently
    // shown.
    KontrolkiDoDanych();
    ZatwierdzZmianeGrupowa(this, Wykazy, "Czy dla zaznaczonych towarów ustawić teraz wybrany profil obsługi partii ?",
                           Tytul);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVWyborProfiluPrtMag::WykonajZmiane(TFmHLVProgress* okno) {
  // ZmienKolumneTowarow counts written products in Zmienione and products that already had the
  // profile in Pominiete.
  PoczatekKroku(okno, Tytul, "");
  // Profile 0 is a real profile: written as 0, not as none.
  ZmienKolumneTowarow(Wykazy, okno, *Zaznaczone,
                      {"ObslugaPartii", NowyProfil, false, "Odczyt aktualnych profili...", "Aktualizacja profili..."},
                      Zmienione, Pominiete);
}

bool GrupowaZmianaProfiluPrtMag(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int biezacyTowar) {
  // A null set is treated like an empty one: a warning is shown and nothing opens.
  if (!zaznaczone || zaznaczone->GetIsEmpty()) {
    Application->MessageBox("Nie zaznaczono ani jednego towaru.", Tytul, MB_OK | MB_ICONWARNING);
    return false;
  }
  std::unique_ptr<TFmHLVWyborProfiluPrtMag> O(new TFmHLVWyborProfiluPrtMag(wykazy, zaznaczone, biezacyTowar));
  O->WczytajUstawienia(Klucz, nullptr);
  O->DaneDoKontrolek();
  const int Wynik = O->ShowModal();
  // The settings are saved even when the dialog is cancelled.
  O->ZapiszUstawienia(Klucz, nullptr);
  if (Wynik != mrOk) return false;
  // The counters are reset because the summary below reads them even after an interrupted run.
  O->Zmienione = O->Pominiete = 0;
  auto* Okno = O.get();
  // The raw pointer stays valid because O lives until this function returns.
  const bool Zakonczona =
      WykonajZPostepem(wykazy, true, nullptr, [Okno](TFmHLVProgress* P) { Okno->WykonajZmiane(P); });
  std::string Tekst = std::string(Zakonczona ? "Operacja zakończona.\r\n" : "Operacja została przerwana !\r\n") +
                      "Zmieniono profil dla tylu towarów: " + std::to_string(O->Zmienione) + ".\r\n";
  // For example, 40 marked products with 5 already on the profile give 35 changed and a second
  // line with 5 skipped.
  if (O->Pominiete > 0)
    Tekst +=
        "Tyle towarów pominięto: " + std::to_string(O->Pominiete) + " bo już wcześniej miały wybrany ten profil.\r\n";
  Application->MessageBox(Tekst, Tytul, MB_OK | MB_ICONINFORMATION);
  // Returns true whenever the dialog was confirmed, even if the run was interrupted.
  return true;
}
