#pragma once
// The base of the database layer's modal dialogs: a base form with a bar of
// named status buttons whose clicks are routed here (field navigation by Up,
// Down, Enter and Ctrl+Enter, every other button to PrzyciskKlikniety).
#include <string>

#include "backoffice/db/Fhlvdbbs.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Menus.h"

// A button of a dialog's bar, hidden ones acting by their shortcut only.
TMStatusButton* DodajPrzycisk(TMStatusButtonBar* Pasek, const std::string& ANazwa, const std::string& ATekst,
                              TShortCut ASkrot, bool AWidoczny = true);

// The bar of a dialog along its bottom edge, help on F1, clicks to
// StatBarButtonClick, with the four hidden navigation buttons every
// dialog's bar starts with.
template <class TOkno>
TMStatusButtonBar* UtworzPasekDialogu(TOkno* Okno);
void DodajPrzyciskiNawigacji(TMStatusButtonBar* Pasek);

// What the active control lets the bar do: move between fields, act on
// Enter, and the two permissions given to PrzyciskKlikniety.
struct THLVFlagiPaska {
  bool Nawigacja = true;
  bool Enter = true;
  bool NawigacjaDozwolona = true;
  bool Dozwolony = true;
};

class TFmHLVDBDlgBase : public TFmHLVDBBase {
  HLV_CLASS(TFmHLVDBDlgBase, TFmHLVDBBase)
  explicit TFmHLVDBDlgBase(TComponent* AOwner);

  TMStatusButtonBar* StatBar;

  void OdswiezStan() override;
  virtual void UstawPrzyciski(TMStatusButtonBar*) {}
  virtual bool PrzyciskKlikniety(TMStatusButton*, bool /*NawigacjaDozwolona*/, bool /*Dozwolony*/) {
    return false;
  }
  // A click or shortcut of a bar button; Handled false lets the key go on to
  // the focused control.
  void StatBarButtonClick(TObject* Sender, TMStatusButton* AButton, bool& Handled);
};

template <class TOkno>
TMStatusButtonBar* UtworzPasekDialogu(TOkno* Okno) {
  auto* Pasek = new TMStatusButtonBar(Okno);
  Pasek->SetName("StatBar");
  Pasek->SetParent(Okno);
  Pasek->SetHelpShortCut(ShortCut(VK_F1, TShiftState()));
  Pasek->OnButtonClick = [Okno](TMStatusButtonBar* S, TMStatusButton* B, bool& H) { Okno->StatBarButtonClick(S, B, H); };
  DodajPrzyciskiNawigacji(Pasek);
  return Pasek;
}
