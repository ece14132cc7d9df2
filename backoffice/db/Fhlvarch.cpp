/*
 * Lets the user pick one archiving script in a modal dialog whose only input is a combo box of the
 * scripts' descriptions. WybierzSkryptArchiwizacji asks THLVSkrypt::DostepnePliki to fill both the
 * combo's items and a list of file paths. It then restores the window placement, shows the dialog
 * and saves the placement again whatever the outcome. The OK button stays disabled until an item
 * is picked. Its click reads the controls into data before closing with mrOk, and the chosen combo
 * index then picks the path from the file list.
 */
#include "backoffice/db/Fhlvarch.h"

#include <memory>

#include "backoffice/db/Uhlvarch.h"
#include "library/controls/Hlvcbox.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVArchiwizacja::TFmHLVArchiwizacja(TComponent* AOwner) : TFmHLVDBDlgBase(AOwner) {
  SetName("FmHLVArchiwizacja");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetCaption("Archiwizacja - wybierz opcję");
  SetClientWidth(361);
  // The bar at the bottom takes part of the client area: the list stands above it.
  SetClientHeight(40 + StatBar->Height());
  LblOpis = new TLabel(this);
  LblOpis->SetName("LblOpis");
  LblOpis->SetParent(this);
  LblOpis->SetBounds(8, 12, 30, 16);
  LblOpis->SetCaption("Opis:");
  CbOpis = new THLVComboBox(this);
  CbOpis->SetName("CbOpis");
  CbOpis->SetParent(this);
  CbOpis->SetBounds(48, 8, 305, 24);
  CbOpis->SetTabStop(true);
  CbOpis->SetTabOrder(0);
  // Leaving the box and closing its drop-down both route the choice through the base form's
  // guarded ZmianaKontrolki.
  CbOpis->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  CbOpis->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
}

void TFmHLVArchiwizacja::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // ItemIndex is -1 while nothing is chosen, so OK is enabled only with a selection; the base
  // class then applies its own rules to the bar.
  if (TMStatusButton* OK = Pasek->FindButton("OK")) OK->SetEnabled(CbOpis->ItemIndex() >= 0);
  TFmHLVDBDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVArchiwizacja::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    // Checked again after the controls are read, so a shortcut pressed without a choice returns
    // false and leaves the dialog open.
    if (CbOpis->ItemIndex() < 0) return false;
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool WybierzSkryptArchiwizacji(std::string& Sciezka) {
  std::unique_ptr<TFmHLVArchiwizacja> Okno(new TFmHLVArchiwizacja(nullptr));
  Okno->WczytajUstawienia("Okna\\Archiwizacja", nullptr);
  TStringList Pliki;
  if (THLVSkrypt::DostepnePliki(&Pliki, Okno->CbOpis->Items()) == 0) {
    Application->MessageBox("Brak konfiguracji archiwizatora", "Archiwizacja", MB_OK | MB_ICONWARNING);
    return false;
  }
  // A single script is preselected at index 0; with two or more nothing is, so the user must
  // choose.
  Okno->CbOpis->SetItemIndex(Pliki.Count() == 1 ? 0 : -1);
  Okno->DaneDoKontrolek();
  const bool OK = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\Archiwizacja", nullptr);
  const int I = Okno->CbOpis->ItemIndex();
  // Cancel, no choice, or an index beyond the path list all give false and leave Sciezka as it
  // was.
  if (!OK || I < 0 || I >= Pliki.Count()) return false;
  Sciezka = Pliki.Get(I);
  return true;
}
