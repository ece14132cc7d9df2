#pragma once
// The local settings of the day-closing service: the connection and user it
// logs in with and its three timings, kept machine-wide.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class THLVBazaDanych;
class THLVComboBox;
class TEdit;

class TFmHLVDBUstawieniaUslugiZamk : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVDBUstawieniaUslugiZamk, TFmHLVDBDlgBase)
 public:
  TFmHLVDBUstawieniaUslugiZamk(TComponent* AOwner, THLVBazaDanych* ABaza);

  THLVComboBox* CbBaza;
  TEdit* EdUzytkownik;
  TMEditor* MEdOdczekac;
  TMEditor* MEdProby;
  TMEditor* MEdKontrola;

  THLVBazaDanych* Baza;
  std::string Polaczenie;  // empty: the service is not used
  std::string Uzytkownik;
  int SekundOdczekacStart = 5;
  int SekundOdczekacPoBledzie = 5;
  int MinutPrzerwy = 15;

  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void MEdOdczekacButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void MEdProbyButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void MEdKontrolaButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);

 private:
  // 0, 1, 2 for the start, retry and control editors; -1 for another control.
  int NumerEdytora(TWinControl* Edytor) const;
  int& Liczba(int Numer);
  void Popraw();
  void Krok(TMEditor* Edytor, bool Down);
};

bool PokazUstawieniaUslugiZamykaniaDnia(THLVBazaDanych* Baza);
