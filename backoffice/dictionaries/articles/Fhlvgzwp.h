#pragma once
// The dialog of the group change of one product parameter's value: the
// counts of marked products and one editor of the new value.
#include "backoffice/dictionaries/articles/Uhlvgzwp.h"
#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class TFmHLVParametry;
class TLabel;
class TPanel;

class TFmHLVGrupowaZmianaWartosciParametru : public TFmHLVWDDlgBase, public THLVGrupowaZmianaWartosciParametru {
  HLV_CLASS(TFmHLVGrupowaZmianaWartosciParametru, TFmHLVWDDlgBase)
 public:
  TFmHLVGrupowaZmianaWartosciParametru(TComponent* owner, TDmHLVParametr* parametr, TQelSetOfIntegers* zaznaczone,
                                       TDmHLVWDWykazy* wykazy);

  TLabel* LblNowaWartosc;
  TEdit* MEdTowarow;
  TEdit* MEdBezBlokady;
  TPanel* PanParametry;
  TFmHLVParametry* Parametry;  // owned by the window

  void PobierzWartosc(TFmHLVParametry* panel, int parId, int& wartosc);
  void UstawWartosc(TFmHLVParametry* panel, int parId, int wartosc);
  void DaneDoKontrolek() override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
};

// True when the user confirmed the dialog.
bool WykonajGrupowaZmianeWartosciParametru(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone,
                                           TDmHLVParametr* parametr);
