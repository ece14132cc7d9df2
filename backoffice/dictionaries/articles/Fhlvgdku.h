#pragma once
// The group change of the kitchen printer number of the selected products:
// the head office's locks taken out first, the number chosen in a small
// window, the change made on the progress window's worker.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "library/core/Qellist.h"

class TDmHLVWDWykazy;
class THLVComboBox;
class TFmHLVProgress;
class TLabel;
class TMEditor;

class TFmHLVGrupowaZmianaDrukarkiKuchennej : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVGrupowaZmianaDrukarkiKuchennej, TFmHLVWDDlgBase)
 public:
  TFmHLVGrupowaZmianaDrukarkiKuchennej(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int biezacyTowar);

  TLabel *LblTowarow, *LblBezBlokady, *LblNumer;
  TMEditor *MEdTowarow, *MEdBezBlokady;
  THLVComboBox* CbNumer;

  TDmHLVWDWykazy* Wykazy;         // not owned
  TQelSetOfIntegers* Zaznaczone;  // the caller's; not changed
  int BiezacyTowar;
  int NowyNumer = 1;               // 0 none
  TQelSetOfIntegers Robocze{100};  // the selection less the locked products
  int Zablokowane = 0;
  int Zmienione = 0;
  int Pominiete = 0;

  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void AnalizujBlokady(TFmHLVProgress* okno);
  void WykonajZmiane(TFmHLVProgress* okno);
};

// True once the user confirmed the change (whatever became of it); false
// with nothing selected or on cancel. Ends silently (EAbort) when the
// analysis did not finish or every selected product is locked.
bool GrupowaZmianaDrukarkiKuchennej(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int biezacyTowar);

// OK of a group change's window: the question (none: asked already)
// answered Yes and the password re-entered close the window with OK;
// otherwise it stays open.
void ZatwierdzZmianeGrupowa(TFmHLVWDDlgBase* okno, TDmHLVWDWykazy* wykazy, const std::string& pytanie,
                            const std::string& tytul);
// The window's count editors and labels, as both group changes lay them out.
TMEditor* UtworzLicznikTowarow(TFmHLVWDDlgBase* okno, const char* nazwa, const char* etykieta, int y, TLabel*& lbl);
