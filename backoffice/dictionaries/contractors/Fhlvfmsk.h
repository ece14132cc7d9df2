#pragma once
// The short form of a regular customer and the customer card, used in place
// of the contractor card where the loyalty discount rules are on. A card
// reader can type the card code in: a timer polls the reader's queue while
// the form is the active one.
#include <functional>
#include <string>

#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/framework/Fhlvform.h"
#include "platform/rtl/DateTime.h"

class TComboBox;
class TDateTimePicker;
class TDmHLVKontrahent;
class TEdit;
class THLVComboBox;
class TLabel;
class TMEditor;
class TSpeedButton;
class TTimer;

class TFmHLVFormularzStalegoKlienta : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVFormularzStalegoKlienta, TFmHLVFormularzElementu)
 public:
  TFmHLVFormularzStalegoKlienta(TComponent* owner, TDmHLVKontrahent* kontrahent);

  TEdit *EdNazwa, *EdUlica, *EdKod, *EdMiasto, *EdNIP, *EdEMail, *EdTelefon, *EdKodKarty, *EdWiek, *EdKartaMatka,
      *EdPierwSklep;
  TMEditor* MEdRabatOdbiorcy;
  THLVComboBox *CbKartaAktywna, *CbPoziomRabatu;
  TDateTimePicker *DtTermWaznKarty, *DtPierwTrans;
  TLabel *LblPoziomRabatu, *LblPierwTrans, *LblPierwSklep, *LblFormularzStalegoKlienta;
  TSpeedButton* SbFormularzZwykly;
  TTimer* TimerCzytnika;

  // How the timer asks for a reader code for this window; by default the
  // database's reader queue.
  std::function<bool(TWinControl* okno, std::string& kod, TDateTime maksymalnyWiek)> PodajKod;

  bool CzyMoznaEdytowacPole(int pole);
  TDmHLVKontrahent* PobierzKontrahenta();
  void SprawdzKartePrzedZapisem(bool zapis);

  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void PrzedZapisem() override;
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& Klucz) override { Klucz = "StalyKlient"; }
  void IndeksyIkon(int& Ikona, int& Nakladka) override;
  void UstawZElementu() override;
  bool CzyPokazacZastosuj(bool&) override { return true; }

  void SbFormularzZwyklyClick(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void TimerCzytnikaTimer(TObject* Sender);

 private:
  // The control's field of the replication table; -1 for none.
  int PoleKontrolki(TWinControl* kontrolka);

  TDateTime FDataPierwTrans = 0;
  bool FPierwTransEdytowalna = false;
  bool FPierwTransWidoczna = false;
  int FPierwSklepId = -1;
  int FPierwSklepNr = 0;
  std::string FPierwSklepNazwa;
  THLVPolaReplikacjiKontrahenta FPolaReplikowane;
  bool FSklepSieci = false;
  bool FPierwszePokazanie = true;
};

// The edit loop: the form the element's flag asks for, again while a form
// closes with Retry; true when the last one closed with OK.
bool EdytujKontrahentaZRegulami(TDmHLVKontrahent* kontrahent);
