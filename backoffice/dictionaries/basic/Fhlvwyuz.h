#pragma once
// The user list window: users by kind (F5), activity (F6), work on Torsk7
// tills (F12) and, in a head office, shop (Shift+F7); adding, removing and
// restoring need right 0 while the head office does not manage the users.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TCheckBox;
class TDmHLVListaUzytkownikow;
class TEdit;
class THLVComboBox;
class TLabel;
class TSpeedButton;

class TFmHLVWykazUzytkownikow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazUzytkownikow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazUzytkownikow(TComponent* owner, char tryb, TDmHLVListaUzytkownikow* lista);

  TLabel* LblFiltrKtorzy1;
  TLabel* LblFiltrKtorzy2;
  THLVComboBox* CbFiltrKtorzy;
  TLabel* LblFiltrAktywni1;
  TLabel* LblFiltrAktywni2;
  THLVComboBox* CbFiltrAktywni;
  TLabel* LblTylkoPracujacyNaTorsk7;
  TCheckBox* CbTylkoPracujacyNaTorsk7;
  TLabel* LblSklep1;
  TLabel* LblSklep2;
  TEdit* EdSklep;
  TSpeedButton* SbFiltrGrupa;
  int IdSklepu = 0;

  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void KluczWykazu(std::string& klucz) override { klucz = "Uzytkownicy"; }
  void IkonyWiersza(int& obrazek, int& maska) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override {
    return JednaZKolumn(nazwa, {"Identyfikator", "Nazwisko"});
  }
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyMoznaPrzywracac() override { return true; }
  bool CzyMoznaPrzywrocicTeraz() override;
  bool Przywroc() override;

  void SbFiltrGrupaClick(TObject* sender);

 private:
  TDmHLVListaUzytkownikow* Uzytkownicy();
  bool CzyBiezacyAktywny();
  bool CzyMoznaZmieniac();
  bool FCentrala = false;
};

// The shop's name, empty when it cannot be read.
std::string NazwaSklepu(TDmHLVWDWykazy* wykazy, int id);
