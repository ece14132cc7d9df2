#pragma once
// The contractor list window: browsing and picking contractors of the
// list's kind, adding, deleting and restoring them, and filtering by kind,
// activity and regular contacts from the panel above the rows (F5, F6 and
// Shift+F7..F12 reach the filters from the rows). The filters the user set
// are kept per kind of list in the registry.
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TCheckBox;
class TComboBox;
class TBevel;
class TDmHLVListaKontrahentow;
class TLabel;

class TFmHLVWykazKontrahentow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazKontrahentow, TFmHLVWykazZwykly)
  TFmHLVWykazKontrahentow(TComponent* owner, char tryb, TDmHLVListaKontrahentow* lista);

  TCheckBox* CbTylkoStali;
  TLabel* LblTylkoStali;
  TComboBox* CbFiltrAktywni;
  TLabel* LblFiltrAktywni1;
  TLabel* LblFiltrAktywni2;
  TBevel* Bv1;
  TCheckBox* CbDostawcy;
  TLabel* LblDostawcy;
  TCheckBox* CbProducenci;
  TLabel* LblProducenci;
  TCheckBox* CbOdbiorcy;
  TLabel* LblOdbiorcy;
  TCheckBox* CbKarty;
  TLabel* LblKarty;
  TCheckBox* CbSklepy;
  TLabel* LblSklepy;
  TCheckBox* CbPozostali;
  TLabel* LblPozostali;

  TDmHLVListaKontrahentow* ListaKontrahentow() const;

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void WczytajUstawieniaFiltru(const std::string& klucz) override;
  void ZapiszUstawieniaFiltru(const std::string& klucz) override;
  void KluczWykazu(std::string& klucz) override;
  void IkonyWiersza(int& obrazek, int& maska) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override {
    return JednaZKolumn(nazwa, {"Nazwa", "Skrot", "NIP", "KodKarty", "EMail", "Telefon"});
  }
  void UstawTytul(bool pelny) override;
  bool CzyMoznaDodawac() override;
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override;
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyMoznaPrzywracac() override;
  bool CzyMoznaPrzywrocicTeraz() override;
  bool Przywroc() override;
  bool ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) override;
  bool KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie,
                        char tryb) override;

 private:
  // The check box of each kind with the list's flag it shows.
  bool* FlagaRodzaju(TWinControl* Kontrolka);
  bool CzyAktywnyWiersz();
  bool Prawo(int nr);
};

// Installs the window behind the contractor list.
void ZainstalujWykazKontrahentow();
