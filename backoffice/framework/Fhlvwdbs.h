#pragma once
// The base of every back-office window: values move between controls and
// data only through DaneDoKontrolki/DaneDoKontrolek and
// KontrolkaDoDanych/KontrolkiDoDanych, guarded against feeding each other;
// a window built from embedded forms hands each control to the form that
// owns it; Up/Down and F2..F10 reach the status bar's shortcuts; placement
// and integer parameters are kept per user in the registry.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"
#include "platform/vcl/Forms.h"

class TMEditor;
class TQelListOfIntegers;
class TRegistry;
class TSpeedButton;

class TFmHLVWDBase : public TForm {
  HLV_CLASS(TFmHLVWDBase, TForm)
 public:
  explicit TFmHLVWDBase(TComponent* AOwner);

  // Set while the window moves values; control events then are ignored.
  bool WTrakciePrzenoszenia = false;
  // Set during a whole-window KontrolkiDoDanych.
  bool PrzenoszenieWszystkich = false;

  virtual void OdswiezStan();
  virtual void CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod);
  virtual bool PrzejdzZKontrolki(TWinControl* Kontrolka, bool Naprzod);
  virtual void KontrolkiDoDanych();
  virtual void DaneDoKontrolek();
  virtual void WczytajUstawieniaDodatkowe(TRegistry*, const std::string&) {}
  virtual void ZapiszUstawieniaDodatkowe(TRegistry*, const std::string&) {}
  // The text a single-value editor shows (DoWyswietlenia) or edits.
  virtual void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia);
  virtual void KontrolkaDoDanych(TWinControl* Kontrolka);
  virtual void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter);
  virtual void DaneDoKontrolki(TWinControl* Kontrolka);
  virtual void UstawPrzyciski(TMStatusButtonBar* Pasek);
  virtual bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony);

  // The root form: the top of the chain of parents (this when not embedded).
  TCustomForm* FormaGlowna() const;
  // The form that handles the control: the outermost TFmHLVWDBase met
  // walking up from its parent to this window; null when none.
  TFmHLVWDBase* FormaKontrolki(TControl* Kontrolka) const;

  TWinControl* AktywnaKontrolka() const;
  void AktywujKontrolke(TControl* Kontrolka);
  // After a page change: unless the focus already lies on the page, focuses
  // its first control in tab order that is a tab stop and can take the focus.
  void AktywujPierwszaKontrolkeNaStronie(TWinControl* Strona);
  void PrzejdzDoKolejnejKontrolki(bool Naprzod);
  // Presses the button visibly and runs its click; true when the click
  // handler left a Tag other than 0.
  bool NacisnijPrzycisk(TSpeedButton* Przycisk);
  void ZatwierdzAktywnaKontrolke();

  bool WczytajUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry);
  void ZapiszUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry);

  // Bound to change, click and exit events of the window's controls.
  void ZmianaKontrolki(TObject* Sender);
  // Bound to a single-value editor's accept-text, get-edit-text and
  // get-text events; nothing for a sender that is no TMEditor.
  void MEditorAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void MEditorGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void MEditorGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);

  void CMDialogKey(TMessage& Message) override;
  void ActiveChanged() override;

 private:
  TFmHLVWDBase* GlownaWD() const;
  // The forms of this kind directly inside this one, in tab order.
  void FormyZagniezdzone(std::vector<TFmHLVWDBase*>& Lista) const;
  // A date typed into an active date picker is taken over.
  void PrzejmijDate(TWinControl* Kontrolka);
};
