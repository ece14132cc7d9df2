#pragma once
// The dialog of the group VAT rate change: the new rate, an optional
// restriction to products of one rate now, which prices keep their gross
// value, and the date of the VAT-change documents.
#include "backoffice/dictionaries/articles/Uhlvgzsv.h"
#include "backoffice/framework/Fhlvwddg.h"

class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TRadioButton;

class TFmHLVGrupowaZmianaStawkiVAT : public TFmHLVWDDlgBase, public THLVGrupowaZmianaStawkiVAT {
  HLV_CLASS(TFmHLVGrupowaZmianaStawkiVAT, TFmHLVWDDlgBase)
 public:
  TFmHLVGrupowaZmianaStawkiVAT(TComponent* owner, int idBiezacegoTowaru, TQelSetOfIntegers* zaznaczone,
                               TDmHLVWDWykazy* wykazy);

  TEdit* MEdTowarow;
  TEdit* MEdBezBlokady;
  TComboBox* CbStawka;
  TRadioButton* RbStawkaPoczNieWybrana;
  TRadioButton* RbStawkaPoczWybrana;
  TComboBox* CbStawkaPocz;
  TComboBox* CbCenyZakBrutto;
  TComboBox* CbCenySpBrutto;
  TDateTimePicker* DtpDataDok;

  void WypelnijListyStawek();
  void OdswiezStan() override;
  void KontrolkaDoDanych(TWinControl* kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  // The run's closing message, and the warning of a stopped run.
  std::string TekstWyniku(bool zakonczona);
};

// True when the user confirmed the dialog.
bool WykonajGrupowaZmianeStawkiVAT(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone, int idBiezacegoTowaru);
