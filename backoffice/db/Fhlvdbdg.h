#pragma once
// The base of the database layer's modal dialogs: a base form with a bar of
// named status buttons whose clicks are routed here (field navigation by Up,
// Down, Enter and Ctrl+Enter, every other button to PrzyciskKlikniety).
#include <memory>
#include <string>
#include <vector>

#include "backoffice/db/Fhlvdbbs.h"
#include "platform/vcl/Menus.h"

// A named command of a dialog. Matched by name after trimming and ignoring
// letter case; an empty name never matches.
struct THLVPrzyciskStatusu {
  std::string Name;
  std::string Caption;
  TShortCut ShortCut = scNone;
  // Shown in place of the shortcut's own text when not empty.
  std::string ShortCutText;
  bool Visible = true;
  bool Enabled = true;
  int Tag = 0;
  bool HasName() const;
  bool IsTheSameName(const std::string& ANazwa) const;
};

// The dialog's buttons in order. The bar draws nothing yet: its shortcuts
// reach the dialog's StatBarButtonClick before the focused control sees the
// key, which goes on to the control when the click was not handled.
class THLVPasekPrzyciskow {
public:
  THLVPrzyciskStatusu* Dodaj(const std::string& ANazwa, const std::string& ATekst, TShortCut ASkrot,
                             bool AWidoczny = true);
  THLVPrzyciskStatusu* PrzyciskWgNazwy(const std::string& ANazwa) const;
  // The enabled button with this shortcut, visible or not; null when none.
  THLVPrzyciskStatusu* PrzyciskSkrotu(TShortCut ASkrot) const;
  int Ilosc() const { return int(FPrzyciski.size()); }
  THLVPrzyciskStatusu* Przycisk(int I) const { return FPrzyciski.at(I).get(); }
  // Changes between the two calls are shown once.
  void BeginUpdate() { ++FAktualizacja; }
  void EndUpdate() { --FAktualizacja; }
  int Aktualizacja() const { return FAktualizacja; }

private:
  std::vector<std::unique_ptr<THLVPrzyciskStatusu>> FPrzyciski;
  int FAktualizacja = 0;
};

// The four hidden navigation buttons every dialog's bar starts with.
void DodajPrzyciskiNawigacji(THLVPasekPrzyciskow& Pasek);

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

  THLVPasekPrzyciskow StatBar;

  void OdswiezStan() override;
  virtual void UstawPrzyciski(THLVPasekPrzyciskow*) {}
  virtual bool PrzyciskKlikniety(THLVPrzyciskStatusu*, bool /*NawigacjaDozwolona*/, bool /*Dozwolony*/) {
    return false;
  }
  // A click or shortcut of a bar button; Handled false lets the key go on to
  // the focused control.
  void StatBarButtonClick(TObject* Sender, THLVPrzyciskStatusu* AButton, bool& Handled);
  bool IsShortCut(WORD Key, TShiftState Shift) override;
};
