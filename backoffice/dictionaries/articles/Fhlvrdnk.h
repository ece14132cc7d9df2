#pragma once
// The group change of what the registers use for the selected products,
// kept together in the product's Rezerwa2: the additional discount at the
// registers, the range of the cashier's manual discount and the losses.
// Each value has its own head-office lock; all changes go in one
// transaction, one statement per product whose text changes.
#include "backoffice/framework/Fhlvwddg.h"
#include "library/core/Qellist.h"

class TCheckBox;
class TDmHLVWDWykazy;
class TFmHLVProgress;
class TLabel;
class TMEditor;
class TPanel;

class TFmHLVZmianaDodRabatNaKasach : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVZmianaDodRabatNaKasach, TFmHLVWDDlgBase)
 public:
  TFmHLVZmianaDodRabatNaKasach(TQelSetOfIntegers* zaznaczone, TDmHLVWDWykazy* wykazy);

  TPanel *PanIleTowarow, *PanRabatNaKasach, *PanRabatZReki, *PanUbytki, *PanSep, *PanNRabatNaKasach, *PanWartRabZReki,
      *PanWartUbytkow;
  TMEditor *MEdTowarow, *MEdBezBlokRabatuNaKasach, *MEdBezBlokRabatuZReki, *MEdBezBlokUbytkow;
  TCheckBox *CbRabatNaKasach, *CbRabatZReki, *CbUbytki;
  TMEditor *MEdRabatNaKasach, *MEdMinRabatZReki, *MEdMaxRabatZReki, *MEdUbytki;

  TQelSetOfIntegers* Zaznaczone;  // not owned
  TQelSetOfIntegers ZbiorRabatu{100}, ZbiorZReki{100}, ZbiorUbytkow{100};
  int ZablokowaneRabat = 0, ZmienioneRabat = 0, PominieteRabat = 0;
  int ZablokowaneZReki = 0, ZmienioneZReki = 0, PominieteZReki = 0;
  int ZablokowaneUbytki = 0, ZmienioneUbytki = 0, PominieteUbytki = 0;
  long double RabatNaKasach = 0, MinRabatZReki = 0, MaxRabatZReki = 0, Ubytki = 0;
  bool PokazUbytki;
  TDmHLVWDWykazy* Wykazy;  // not owned

  void TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void FormShow(TObject* sender);
  void AnalizujBlokady(TFmHLVProgress* okno);
  void WykonajZmiane(TFmHLVProgress* okno);
  void UstawWidocznoscPaneli();

 private:
  long double* Wartosc(TMEditor* edytor);
};

// True once the user confirmed (whatever became of the change); false on
// cancel. Ends silently (EAbort) when the analysis did not finish.
bool GrupowaZmianaRabatowNaKasach(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone);
