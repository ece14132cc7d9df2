#pragma once
// The page-range question before a document of many pages is printed or
// exported: first and last page, 0-based, kept within the document.
#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class TLabel;

class TFmHLVPageRange : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVPageRange, TFmHLVWDDlgBase)
 public:
  TFmHLVPageRange(TComponent* owner, int ileStron, int od, int do_);

  TLabel *LblOdStrony, *LblDoStrony;
  TEdit *EdOdStrony, *EdDoStrony;

  int GetIleStron() const { return FIleStron; }
  int GetOdStrony() const { return FOd; }
  int GetDoStrony() const { return FDo; }
  void SetOdStrony(int v);
  void SetDoStrony(int v);

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  int FIleStron, FOd = 0, FDo = 0;
};

bool PodajZakresStron(int& od, int& do_, int ileStron, bool eksport);
