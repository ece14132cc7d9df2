#pragma once
// The base form of the database layer's windows and the placement store that
// every back-office window keeps in the user's registry root.
#include <functional>
#include <string>

#include "platform/vcl/Forms.h"

class TQelListOfIntegers;
class TRegistry;

// Extra values a window reads or writes under its settings key: the registry
// object (root set, key closed) and the key's full path.
using THLVUstawieniaDodatkowe = std::function<void(TRegistry*, const std::string&)>;

// Restores the window from "SOFTWARE\DRAVIK\HLVWin\<Klucz>" of the user's
// root: "Param1".."ParamN" into Parametry (when given; reading ends at the
// first missing or non-integer value), "Maximized", "Left"/"Top" kept within
// the screen and, for a sizeable window, "Width"/"Height". Without stored
// values the window is centred. True when a position or the maximized flag
// was found.
bool WczytajUstawieniaOkna(TCustomForm* Okno, const std::string& Klucz, TQelListOfIntegers* Parametry,
                           const THLVUstawieniaDodatkowe& Dodatkowe = nullptr);
// Saves under the same key, creating it: Param1..N and the value N+1 deleted
// (so a later read stops at N), "Maximized" for a sizeable window, and the
// normal-state position (and size when sizeable) only in the normal state.
void ZapiszUstawieniaOkna(TCustomForm* Okno, const std::string& Klucz, TQelListOfIntegers* Parametry,
                          const THLVUstawieniaDodatkowe& Dodatkowe = nullptr);

// The back office's dialog keys, while Alt is up: Ctrl+Tab is swallowed;
// Up and Down, and Tab or Left/Right on a THLVMenu, go to every control of
// the window (so the status bar's shortcuts see them) and never move the
// focus; F2..F10 go to every control and are swallowed. False: the key takes
// the normal dialog-key path.
bool KlawiszDialogowy(TWinControl* Okno, TWinControl* Aktywna, TMessage& Message);

class TFmHLVDBBase : public TForm {
  HLV_CLASS(TFmHLVDBBase, TForm)
  explicit TFmHLVDBBase(TComponent* AOwner);

  virtual void OdswiezStan() {}
  virtual void KontrolkiDoDanych();
  virtual void DaneDoKontrolek();
  virtual void KontrolkaDoDanych(TWinControl*) {}
  virtual void ObsluzEnter(TWinControl*, bool& /*Dalej*/, bool /*CtrlEnter*/) {}
  virtual void DaneDoKontrolki(TWinControl*) {}

  bool WczytajUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry);
  void ZapiszUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry);
  void CMDialogKey(TMessage& Message) override;
};
