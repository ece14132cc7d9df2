#pragma once
// The user card: identifier and name, back-office login and till work, the
// user role and rights, cashier data and tills, warehouses and shops, and
// the emergency change of another user's password. Everything but that
// password change stays in the element until the card is saved.
#include <string>

#include "backoffice/framework/Fhlvform.h"
#include "backoffice/db/Uhlvupr.h"
#include "library/core/Qellist.h"

class TCheckBox;
class TDmHLVUzytkownik;
class TEdit;
class TImageList;
class THLVComboBox;
class TLabel;
class TMCustomGrid;
class TMHeader;
class TMTextGrid;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;

class TFmHLVFormularzUzytkownika : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzUzytkownika, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzUzytkownika(TComponent* owner, TDmHLVUzytkownik* uzytkownik);

  TLabel* LblIdentyfikator;
  TEdit* EdIdentyfikator;
  TLabel* LblNazwisko;
  TEdit* EdNazwisko;
  TLabel* LblZmianaHasla;
  TSpeedButton* SbZmianaHasla;
  TCheckBox* CbHalvora;
  TCheckBox* CbKasy;
  TPageControl* PgCtrl;
  TImageList* ImLTabs;  // the tabs' pictures
  TTabSheet* TsHalvora;
  THLVComboBox* CbRolaUzytkownika;
  TMHeader* HdUprawnienia;
  TMTextGrid* GrUprawnienia;
  TTabSheet* TsKasy;
  TEdit* EdKodKasjera;
  THLVComboBox* CbRolaKasjera;
  TEdit* EdNrKasjera;
  TLabel* LblKasy;
  TPanel* PanKasy;
  TMHeader* HdKasy;
  TMTextGrid* GrKasy;
  TTabSheet* TsMagUz;
  TMHeader* HdMagUz;
  TMTextGrid* GrMagUz;
  TTabSheet* TSSklepy;
  TMHeader* MHeader1;
  TMTextGrid* GRSklepUz;

  TQelListOfIntegers KolejnoscUprawnien{100};
  bool BylKasjerem = false;

  TDmHLVUzytkownik* GetUzytkownik();

  void DaneDoKontrolek() override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void PrzedZapisem() override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "Uzytkownik"; }
  void IndeksyIkon(int& ikona, int& nakladka) override;
  void UstawZElementu() override;
  void Dispatch(TMessage& message) override;

  void GrUprawnieniaButtonClick(TObject* sender, int col, int row, bool& down);
  void GrKasyAcceptText(TObject* sender, int col, int row, const std::string& value, int selIdx);
  void GrKasyButtonClick(TObject* sender, int col, int row, bool& down);
  void SbZmianaHaslaClick(TObject* sender);
  void PgCtrlChange(TObject* sender);
  void AktywujPierwszaKontrolkeZakladki();
  // Numpad plus, minus and star on a grid (the grids' key handler).
  void KlawiszSiatki(TMCustomGrid* siatka, WORD& key, TShiftState shift);

 private:
  bool WlasnaKarta();
  bool ZmianaHaslaDostepna();
  int Parametr(short numer);
  // Sets or clears the row of a grid as a click on its check box would.
  void UstawWiersz(TMCustomGrid* siatka, int wiersz, bool zaznacz);
  bool CzyWierszZaznaczony(TMCustomGrid* siatka, int wiersz, bool& wlaczony);
  void WszystkieWiersze(TMCustomGrid* siatka, bool zaznacz);
  TMCustomGrid* AktywnaSiatka();
  THLVUprawnienia Wymuszone();
};
