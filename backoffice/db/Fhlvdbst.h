#pragma once
// The settings of this computer kept machine-wide: the workstation's name,
// the cash-server program's and the agent's connection, user, autostart and
// timings, and the devices' exchange folder of a connection. "Uruchom"
// saves and starts the cash server here.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class THLVBazaDanych;
class TCheckBox;
class THLVComboBox;
class TEdit;
class TLabel;
class TMDDEClient;
class TMFolderDialog;
class TSpeedButton;
class TPanel;

class TFmHLVNazwaStanowiska : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVNazwaStanowiska, TFmHLVDBDlgBase)
 public:
  TFmHLVNazwaStanowiska(TComponent* AOwner, THLVBazaDanych* ABaza);

  TEdit* EdStanowisko;
  THLVComboBox* CbKvBaza;
  TEdit* EdKvUzytkownik;
  TCheckBox* CbKvAutoStart;
  TMEditor* MEdKvPonawianie;
  TCheckBox* CbKvKolejkowanie;
  TPanel* StBaza;
  TEdit* EdKatalog;
  TSpeedButton* SbKatalog;
  TLabel* LblUwaga1;
  TLabel* LblUwaga2;
  TLabel* LblUwaga3;
  THLVComboBox* CbAgBaza;
  TEdit* EdAgUzytkownik;
  TCheckBox* CbAgAutoStart;
  TMEditor* MEdAgPrzerwa;
  TMEditor* MEdAgPonawianie;
  TMFolderDialog* FoldDlg;
  TMDDEClient* DDEClient;

  THLVBazaDanych* Baza;
  std::string Stanowisko;
  std::string KvBaza;  // empty: the cash server is not used here
  std::string KvUzytkownik;
  bool KvAutoStart = false;
  int KvPonawianie = 60;
  bool KvKolejkowanie = true;
  std::string BazaKatalogu;  // empty in the cash-server program itself
  std::string Katalog;
  std::string AgBaza;  // empty: the agent is not used here
  std::string AgUzytkownik;
  bool AgAutoStart = false;
  int AgPonawianie = 60;
  int AgPrzerwa = 0;

  void Zapisz();
  void SbKatalogClick(TObject* Sender);
  void MEdKvPonawianieButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void MEdAgPonawianieButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void MEdAgPrzerwaButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);

  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  bool ProgramKasowy() const;
  // The field an editor edits and the connection that enables it.
  int* LiczbaEdytora(TWinControl* Edytor, const std::string** ABaza);
  void Krok(TMEditor* Edytor, bool Down);
  // Whether the cash server answers on its control conversation; with
  // APolecenie it is sent there.
  bool KolvaneOdpowiada(const char* APolecenie = nullptr);
  bool UruchomKolvane();
};

bool PokazKonfiguracjeStanowiska(THLVBazaDanych* Baza);
