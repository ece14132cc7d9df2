#pragma once
// The base form of the database layer's windows and the placement store that
// every back-office window keeps in the user's registry root.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

class TMEditor;
class TMStatusButton;
class TMStatusButtonBar;
class TQelListOfIntegers;
class TRegistry;
class TSpeedButton;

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

// Presses the speed button visibly for 100 ms and runs its click; true when
// the click left a Tag other than 0. False, running nothing, for a missing or
// disabled button or one without a click handler.
bool NacisnijPrzycisk(TSpeedButton* Przycisk);
// Brings the control's tab sheets to the front and focuses it in the window
// at the top of its parents; nothing when a sheet's tab is hidden.
void AktywujKontrolke(TControl* Kontrolka);

// The base of the database layer's windows. Values move between controls and
// data only through the hooks below, under a guard that keeps the window's
// own control events from feeding back. A TFmHLVDBBase placed inside another
// one is nested: whole-window passes go to the outermost form, and each
// per-control hook to the nested form that holds the control.
class TFmHLVDBBase : public TForm {
  HLV_CLASS(TFmHLVDBBase, TForm)
 public:
  explicit TFmHLVDBBase(TComponent* AOwner);

  // Set while the form itself moves values; control events are ignored then.
  bool FPrzetwarzanie = false;

  virtual void OdswiezStan();
  virtual void KontrolkiDoDanych();
  virtual void DaneDoKontrolek();
  // The text a single-value editor edits (DoWyswietlenia false) or shows.
  virtual void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia);
  virtual void KontrolkaDoDanych(TWinControl* Kontrolka);
  virtual void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter);
  virtual void DaneDoKontrolki(TWinControl* Kontrolka);
  virtual void UstawPrzyciski(TMStatusButtonBar* Pasek);
  virtual bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony);

  // Bound to exit, close-up, change and click of edits, combo boxes, check
  // boxes and radio buttons.
  void ZmianaKontrolki(TObject* Sender);
  // Bound to a TMEditor's accept-text, get-edit-text and get-text events.
  void MEditorAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void MEditorGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void MEditorGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  // Binds the editor's text events to the handlers above.
  void PowiazEdytor(TMEditor* Edytor);

  // The window at the top of the parents (this when not placed in another).
  TCustomForm* FormularzGlowny() const;
  // The highest nested TFmHLVDBBase between the control and this form.
  TFmHLVDBBase* FormularzKontrolki(TControl* Kontrolka) const;
  TWinControl* AktywnaKontrolka() const;
  void PokazKontrolke(TControl* Kontrolka) { AktywujKontrolke(Kontrolka); }
  bool KliknijPrzycisk(TSpeedButton* Przycisk) { return NacisnijPrzycisk(Przycisk); }

  bool WczytajUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry);
  void ZapiszUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry);
  void CMDialogKey(TMessage& Message) override;
  void ActiveChanged() override;

 private:
  // The outermost form when this one is nested in another TFmHLVDBBase.
  TFmHLVDBBase* Zewnetrzny() const;
  void Zagniezdzone(std::vector<TFmHLVDBBase*>& Lista) const;
  // This form's guard or the outermost form's is set.
  bool Zajety() const;
  // Takes one control in and shows it again; on failure shows the data,
  // focuses the control and passes the error on.
  void Przejmij(TWinControl* Kontrolka, const std::function<void()>& Wez);
};
