#pragma once
// The exchange rate of one currency for one date, for sales or purchase
// documents: a date first, then the rate found for it, kept in the
// currency's rate rows until the currency is saved.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TCheckBox;
class TDateTimePicker;
class TDmHLVWaluta;
class TEdit;
class TLabel;
class TMEditor;
class TPanel;

class TFmHLVKursWaluty : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVKursWaluty, TFmHLVWDDlgBase)
 public:
  TFmHLVKursWaluty(TComponent* owner, bool sprzedaz, TDmHLVWaluta* waluta);

  TPanel *PanData, *PanKurs;
  TLabel *LblData, *LblKursZr, *LblSpread, *LblKurs, *LblNrTabeli;
  TDateTimePicker* DtpData;
  TCheckBox* CbJestKurs;
  TMEditor *MEdKursZr, *MEdSpread, *MEdKurs;
  TEdit* EdNrTabeli;

  TDmHLVWaluta* Waluta;  // not owned
  bool Sprzedaz;
  TDateTime Data = 0;
  bool JestKurs = false;
  long double KursZr = 0, Spread = 0, Kurs = 0;
  std::string NrTabeli;

  void PokazDate();
  void PrzejdzDoKursu();
  void ZapiszKurs();
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  // The columns of this side of a rate row.
  const char *KolKursZr, *KolSpread, *KolKurs, *KolNrTabeli;
};

// sprzedaz: the sales side; true when closed with OK.
bool EdytujKursWaluty(TDmHLVWaluta* waluta, bool sprzedaz);

// Registers the dialog behind the currency card's rate menu.
void HLVZarejestrujKursWaluty();
