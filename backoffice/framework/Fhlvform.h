#pragma once
// The card on which one element is edited: "Zapis i wyjście" (F2) saves and
// closes, "Tylko zapis" (Shift+F2) saves and stays, "Wyjście bez zapisu"
// (Esc) leaves; the save is confirmed, runs in the outermost transaction and
// shows the element again when it fails. The card's placement and integer
// settings live under "Formularze\" + its own key.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVElement;
class TDmHLVWDWykazy;
class TImage;

class TFmHLVFormularzElementu : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVFormularzElementu, TFmHLVWDDlgBase)
 public:
  TFmHLVFormularzElementu(TComponent* AOwner, TDmHLVElement* AElement);

  TImage* Image;
  bool Zapisany = false;
  TDmHLVElement* Element;  // not owned
  TDmHLVWDWykazy* Wykazy;  // not owned
  bool BylNowy;

  virtual void NarysujIkone();
  virtual bool CzyPorzucicZmiany() { return true; }
  virtual void PrzedZapisem() {}
  virtual void ZapiszElement(bool Nowy);
  virtual void PoZapisieElementu(bool) {}
  virtual void PoZatwierdzeniu(bool) {}
  virtual bool CzyMoznaEdytowac() = 0;
  virtual void KluczUstawien(std::string& Klucz) = 0;
  virtual void IndeksyIkon(int& Ikona, int& Nakladka) = 0;
  virtual void UstawZElementu() = 0;
  virtual void PobierzParametry(TQelListOfIntegers*) {}
  virtual void UstawParametry(TQelListOfIntegers*) {}
  virtual bool CzyPokazacZastosuj(bool& /*Zmieniony*/) { return false; }
  virtual bool CzyPoleZmienione(TWinControl*) { return false; }
  virtual bool CzyMoznaZamknac(bool /*Zatwierdzony*/, bool /*BylNowy*/) { return true; }
  virtual void ZapiszUstawieniaFormularza(const std::string&) {}
  virtual void WczytajUstawieniaFormularza(const std::string&) {}

  void DaneDoKontrolek() override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void OznaczJakoZapisany() { Zapisany = true; }
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void WczytajUstawieniaKarty();
  void ZapiszUstawieniaKarty();

 private:
  // Confirms and saves inside the outermost transaction; false when the
  // user answered No. The element shows again when the save fails.
  bool Zapisz(bool& Nowy);
};
