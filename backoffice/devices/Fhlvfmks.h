/*
 * Declares the device card form as a TFmHLVFormularzElementu subclass bound to a TDmHLVKasa
 * element. Its controls are public fields, and it overrides the base form's virtual hooks for
 * moving data between controls and element, Enter handling, status-bar buttons and saving.
 * Per-cell handlers supply text, edit text, alignment, edit style and drop lists for the GrStawki
 * rates grid. The rates, assortment list, assortment tree and warehouse list are held through
 * unique_ptr, so they are destroyed together with the form.
 */
#pragma once
// The device card: number, name, workstation and warehouse, the driver and
// its parameters, the fiscal printer's rate order, the assortments sent to
// the device; and the operations started from it (rate download, connection
// test, the driver's own windows), which need the device saved first.
#include <memory>
#include <string>

#include "backoffice/devices/Uhlvurzk.h"
#include "backoffice/framework/Fhlvform.h"

// These classes are only forward-declared, so this header compiles without their headers; code
// that dereferences the members needs the full definitions.
class TDmHLVKasa;
class TDmHLVListaAsortymentow;
class TDmHLVListaMagazynow;
class TEdit;
class TFmHLVDrzewkoAsortymentow;
class THLVComboBox;
class THLVStawkiVat;
class TLabel;
class TMCfgGrid;
class TMEditor;
class TMHeader;
class TMTextGrid;
class TMemo;
class TPageControl;
class TPanel;
class TQelSetOfCoords;
class TSpeedButton;
class TTabSheet;

class TFmHLVFormularzKasy : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzKasy, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzKasy(TComponent* owner, TDmHLVKasa* element);
  // The destructor is declared here and defined out of line because std::unique_ptr members of the
  // forward-declared types above can only be destroyed where those types are complete.
  ~TFmHLVFormularzKasy() override;

  TEdit* EdNumer;
  TEdit* EdNazwa;
  TEdit* EdStanowisko;
  THLVComboBox* CbMagazyn;
  THLVComboBox* CbTyp;
  TMemo* MemDodOpis;
  TPageControl* PgCtrl;
  TTabSheet* TsAsortymenty;
  TPanel* PanAsortymenty;
  TMEditor* MEdRazemKodow;
  TMEditor* MEdRazemWazonych;
  TTabSheet* TsParametry;
  TMHeader* HdParametry;
  TMCfgGrid* GrParametry;
  TTabSheet* TsStawki;
  TSpeedButton* SbSciagnijStawki;
  THLVComboBox* CbDodawacSymbol;
  TMHeader* HdStawki;
  TMTextGrid* GrStawki;
  TTabSheet* TsInne;
  TSpeedButton* SbTestPolaczenia;
  // Seven panels and seven buttons, kept in parallel arrays; SbAkcjaClick and WykonajAkcje receive
  // an integer n instead of having one handler per button.
  TPanel* PanAkcja[7];
  TSpeedButton* SbAkcja[7];

  int RodzajSterownika;
  // Owned by the form through unique_ptr; resetting or replacing one of these destroys the
  // previous object.
  std::unique_ptr<THLVStawkiVat> Stawki;
  std::unique_ptr<TDmHLVListaAsortymentow> Asortymenty;
  std::unique_ptr<TFmHLVDrzewkoAsortymentow> Drzewko;
  std::unique_ptr<TDmHLVListaMagazynow> Magazyny;

  TDmHLVKasa* Kasa() const;

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  bool CzyPorzucicZmiany() override;
  void PrzedZapisem() override;
  bool CzyMoznaEdytowac() override;
  // The settings key is fixed, so every device card shares the same stored window settings.
  void KluczUstawien(std::string& Klucz) override { Klucz = "Kasa"; }
  void IndeksyIkon(int& Ikona, int& Nakladka) override;
  void UstawZElementu() override;
  void UstawParametry(TQelListOfIntegers* Parametry) override;
  // Always answers true and leaves its bool argument untouched.
  bool CzyPokazacZastosuj(bool&) override { return true; }
  bool CzyPoleZmienione(TWinControl* Kontrolka) override;

  void EdChange(TObject* Sender);
  // Text callbacks for the two summary editors; SumaKodow below computes the two totals they can
  // show.
  void MEdRazemKodowGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void MEdRazemWazonychGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrStawkiGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrStawkiGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrStawkiGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);
  void GrStawkiGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno);
  void GrStawkiGetDropList(TObject* Sender, int ACol, int ARow, TStrings* Lista, int& Wiersze);
  void GrStawkiAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrStawkiNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol, int& ATopRow,
                          bool& EdMode, bool& Handled);
  void GrStawkiSelectCell(TObject* Sender);
  // The assortment selection is handed out through a pointer reference, and
  // ZmianaZaznaczeniaAsortymentow receives notice when it changes.
  void PodajZaznaczenieAsortymentow(TObject* Sender, TQelSetOfCoords*& Zaznaczenie);
  void ZmianaZaznaczeniaAsortymentow(TObject* Sender);

  void SbSciagnijStawkiClick(TObject* Sender);
  void SbTestPolaczeniaClick(TObject* Sender);
  void SbAkcjaClick(int n);
  void WykonajAkcje(int n);

 private:
  // Private helpers used by the public handlers; CzyZapisany gates the operations that need the
  // device already stored.
  bool Prawo(int numer) const;
  bool ParametryTorsk();
  void OdswiezStawki();
  void OdswiezInne();
  // The sums over the assigned assortments: codes with services, and weighed.
  bool SumaKodow(int& razem, int& wazonych);
  // False, after the message, while the device is new or has unsaved changes.
  bool CzyZapisany();
  void SprawdzStanowiskoDlaZlecenia();
  void ZlecIPokaz(char operacja, int kod, const std::string& tekst, const std::string& tytul);
  void PrzejdzNaZakladke(TTabSheet* Zakladka, TWinControl* Fokus);
};
