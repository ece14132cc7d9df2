#pragma once
// The dialog of the group setting of margins and sale prices of marked
// products: what to write into every product card, remembered per user and
// database after an OK; the run goes on the progress window's worker.
#include <string>

#include "backoffice/dictionaries/articles/Uhlvgrma.h"
#include "backoffice/framework/Fhlvwddg.h"

class TCheckBox;
class TComboBox;
class TLabel;
class TMEditor;
class TRegistry;

class TFmHLVGrupoweNarzucanieMarzy : public TFmHLVWDDlgBase, public THLVGrupoweNarzucanieMarzy {
  HLV_CLASS(TFmHLVGrupoweNarzucanieMarzy, TFmHLVWDDlgBase)
 public:
  TFmHLVGrupoweNarzucanieMarzy(TComponent* owner, TQelSetOfIntegers* zaznaczone, TDmHLVWDWykazy* wykazy);

  TLabel* LblTytul;
  TLabel *LblDetaliczne, *LblHurtowe, *LblNocne, *LblDodatkowe, *LblJakieZmiany;
  TLabel *LblNowaMarza, *LblNowyRabat1, *LblNowyNarzut1;
  TMEditor *MEdNowaMarza, *MEdNowyRabat, *MEdNowyNarzut;
  TCheckBox *CbWpisacMarze, *CbWpisacCeneDet, *CbDociagnacCeneDet;
  TCheckBox *CbWpisacRabat, *CbWpisacCeneHurt, *CbDociagnacCeneHurt;
  TCheckBox *CbWpisacNarzut, *CbWpisacCeneNoc, *CbDociagnacCeneNoc;
  TLabel *LblMarginesDet1, *LblMarginesDet2, *LblMarginesHurt1, *LblMarginesHurt2, *LblMarginesNoc1, *LblMarginesNoc2;
  TMEditor *MEdMarginesDet, *MEdMarginesHurt, *MEdMarginesNoc;
  TLabel* LblPrzeceny;
  TComboBox* CbPrzeceny;
  TComboBox* CbZmianaCenyDod;
  TComboBox* CbJakieZmiany;

  void WczytajUstawieniaDodatkowe(TRegistry* rejestr, const std::string& klucz) override;
  void ZapiszUstawieniaDodatkowe(TRegistry* rejestr, const std::string& klucz) override;
  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void UstawWyglad();
  // The question asked before the run; empty when nothing is to change.
  std::string TekstPotwierdzenia();

 private:
  THLVModyfikatorBase* ModyfikatorEdytora(TMEditor* edytor);
};

// True when the user confirmed the dialog, whatever the run's outcome.
bool WykonajGrupoweNarzucanieMarzy(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone);
