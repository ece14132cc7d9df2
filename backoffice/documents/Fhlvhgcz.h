#pragma once
// The dialog that sets one new purchase price for all marked products of a
// schedule entry, in two steps: the method, then its value.
#include <string>

#include "backoffice/documents/Dhlvhgcz.h"
#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class TLabel;
class TMEditor;
class TPageControl;
class TRadioButton;
class TTabSheet;

class TFmHLVHarmWpisGrupowaCenaZak : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVHarmWpisGrupowaCenaZak, TFmHLVWDDlgBase)
  TFmHLVHarmWpisGrupowaCenaZak(TComponent* owner, TDmHLVHarmWpis* wpis, TQelSetOfIntegers* zaznaczone);

  TEdit* EdTowary;
  TPageControl* PgCtrl;
  TTabSheet* TsWybor;
  TTabSheet* TsRabat;
  TTabSheet* TsNarzut;
  TTabSheet* TsCeny;
  TRadioButton* RbRabat;
  TRadioButton* RbNarzut;
  TRadioButton* RbCeny;
  TMEditor* MEdRabat;
  TMEditor* MEdNarzut;
  TMEditor* MEdCenaZak;
  TLabel* LblZakBrutto;

  THLVGrupowaCenaZakupu Ceny;
  TQelSetOfIntegers* Zaznaczone;  // not owned

  void PokazStrone(TTabSheet* strona);
  bool CzyStronaWidoczna(TTabSheet* strona);
  bool CzyKontrolkaWidocznejStrony(TWinControl* kontrolka);

  void WczytajUstawieniaDodatkowe(TRegistry* rejestr, const std::string& klucz) override;
  void ZapiszUstawieniaDodatkowe(TRegistry* rejestr, const std::string& klucz) override;
  bool PrzejdzZKontrolki(TWinControl* kontrolka, bool naprzod) override;
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;

 private:
  THLVSposobCenyZakupu Sposob();
};

// Opens the dialog for the marked products; true when prices were set.
bool UstalGrupowoCenyZakupu(TDmHLVHarmWpis* wpis, TQelSetOfIntegers* zaznaczone);
