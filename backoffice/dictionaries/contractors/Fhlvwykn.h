#pragma once
// The contractor list window: browsing and picking contractors of the
// list's kind, adding, deleting and restoring them, and filtering by kind,
// activity, regular contacts and, for shops, shop-parameter values from the
// panel above the rows (F5, F6, Shift+F7..F12 and F10 reach the filters from
// the rows). The filters the user set are kept per kind of list in the
// registry.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/framework/Fhlvwyk1.h"

class TCheckBox;
class TComboBox;
class TBevel;
class TDmHLVListaKontrahentow;
class TDmHLVKthParam;
class TDmHLVWDWykazy;
class TEdit;
class TLabel;
class TQelIntegerIndex;
class TQelSetOfIntegers;
class TSpeedButton;
struct TRect;

// The shop parameters live with the shops, which are built after the
// contractors; the window gets this filter from THLVUslugiSklepowKontrahentow.
class THLVFiltrKthParam {
 public:
  virtual ~THLVFiltrKthParam() = default;
  // Value id -> parameter id of every parameter the ticks restrict.
  virtual void WypelnijFiltr(TQelIntegerIndex& filtr) = 0;
  virtual std::string OpisFiltru(bool& aktywny) = 0;
  // True on OK with changed ticks.
  virtual bool PokazRozwijane(int x, int y, const TRect& przycisk, int szerokosc) = 0;
  virtual void ZapiszZaznaczenie(const std::string& klucz) = 0;
  virtual void WczytajZaznaczenie(const std::string& klucz) = 0;
};

class TFmHLVWykazKontrahentow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazKontrahentow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazKontrahentow(TComponent* owner, char tryb, TDmHLVListaKontrahentow* lista);
  ~TFmHLVWykazKontrahentow() override;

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
  TLabel* LblFiltrParametry1;
  TLabel* LblFiltrParametry2;
  TEdit* EdFiltrParametry;
  TSpeedButton* SbFiltrParametry;

  TDmHLVListaKontrahentow* ListaKontrahentow() const;

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void WczytajUstawieniaOkna(const std::string& klucz) override;
  void WczytajUstawieniaFiltru(const std::string& klucz) override;
  void ZapiszUstawieniaFiltru(const std::string& klucz) override;
  void KluczWykazu(std::string& klucz) override;
  void IkonyWiersza(int& obrazek, int& maska) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override {
    return JednaZKolumn(nazwa, {"Nazwa", "Skrot", "NIP", "KodKarty", "EMail", "Telefon"});
  }
  void UstawTytul(bool pelny) override;
  bool CzyJestKontekst() override { return true; }
  // The name fragment the list filters on, edited in the name dialog.
  bool EdytujKontekst() override;
  bool CzyMoznaDodawac() override;
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override;
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
  bool CzyMoznaPrzywracac() override;
  bool CzyMoznaPrzywrocicTeraz() override;
  bool Przywroc() override;
  bool ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) override;
  void Odswiez(bool pelne) override;
  bool CzyZapisywacKolumne(const std::string& nazwa) override;
  bool KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie,
                        char tryb) override;

  void SbFiltrParametryClick(TObject* Sender);
  bool CzyTylkoSklepy();
  void OdswiezFiltrParametrow();

 private:
  // The column of the parameter being set, empty when none is set.
  std::string KolumnaUstawianegoParametru();
  std::unique_ptr<TQelSetOfIntegers> FKolumnyParametrow;
  std::unique_ptr<THLVFiltrKthParam> FFiltrParametrow;
  // The check box of each kind with the list's flag it shows.
  bool* FlagaRodzaju(TWinControl* Kontrolka);
  bool CzyAktywnyWiersz();
  bool Prawo(int nr);
};
