#pragma once
// The base of the database layer's modal dialogs: a base form with a bar of
// named status buttons whose clicks are routed here (field navigation by Up,
// Down, Enter and Ctrl+Enter, every other button to PrzyciskKlikniety).
#include <span>
#include <string>

#include "backoffice/db/Fhlvdbbs.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Ucstgrid.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

class TLabel;
class TMEditor;

// A button of a dialog's bar, hidden ones acting by their shortcut only.
TMStatusButton* DodajPrzycisk(TMStatusButtonBar* Pasek, const std::string& ANazwa, const std::string& ATekst,
                              TShortCut ASkrot, bool AWidoczny = true);

// A button as a window lays out its bar: name, text, key, shown.
struct THLVPrzyciskPaska {
  const char* Nazwa;
  const char* Tekst;
  TShortCut Skrot;
  bool Widoczny;
};
// Puts these buttons first in the bar, in the order given: each is added
// when the bases have not made it, and takes the text, key and visibility
// given.
void UlozPrzyciskiPaska(TMStatusButtonBar* Pasek, std::span<const THLVPrzyciskPaska> Przyciski);

// The bar of a dialog along its bottom edge, help on F1, clicks to
// StatBarButtonClick, with the four hidden navigation buttons every
// dialog's bar starts with.
template <class TOkno>
TMStatusButtonBar* UtworzPasekDialogu(TOkno* Okno);
void DodajPrzyciskiNawigacji(TMStatusButtonBar* Pasek);

// Building a dialog's controls in code: a control of class T named ANazwa
// on ARodzic at the given place.
template <class T>
T* UtworzKontrolke(TWinControl* ARodzic, const std::string& ANazwa, int L, int T_, int W, int H) {
  auto* K = new T(ARodzic);
  K->SetName(ANazwa);
  K->SetParent(ARodzic);
  K->SetBounds(L, T_, W, H);
  return K;
}
// A label, in the given colour and styles.
TLabel* UtworzEtykiete(TWinControl* ARodzic, const std::string& ANazwa, const std::string& ATekst, int L, int T,
                       TColor AKolor = clWindowText, TFontStyles AStyl = TFontStyles());
// A three-digit number editor with up and down buttons whose texts, accept
// and buttons go to the form's handlers.
TMEditor* UtworzEdytorLiczby(TFmHLVDBBase* AForma, const std::string& ANazwa, int L, int T,
                             const TMGridButtonClickEvent& APrzyciski);
// The modal run every dialog of the layer has: placement restored from
// AKlucz, controls filled, shown, placement saved; true on OK.
bool UruchomDialog(TFmHLVDBBase* AOkno, const std::string& AKlucz);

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
 public:
  explicit TFmHLVDBDlgBase(TComponent* AOwner);

  TMStatusButtonBar* StatBar;

  // Keeps the navigation buttons hidden and asks UstawPrzyciski for the
  // rest; not passed on to an enclosing form.
  void OdswiezStan() override;
  // A click or shortcut of a bar button; Handled false lets the key go on to
  // the focused control.
  void StatBarButtonClick(TObject* Sender, TMStatusButton* AButton, bool& Handled);

 protected:
  // "Anuluj" as every dialog has it: Cancel when allowed; the answer is
  // whether the button was handled.
  bool Anuluj(bool Dozwolony);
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
