#pragma once
// The start bitmap (per program type) and the main window's wallpaper (per
// program type and connection): the default file in the programs folder or
// a bitmap of the user's choice.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class TEdit;
class TOpenDialog;
class TPanel;
class TRadioButton;
class TSpeedButton;

class TFmHLVSciezkaTapety : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVSciezkaTapety, TFmHLVDBDlgBase)
 public:
  TFmHLVSciezkaTapety(TComponent* AOwner, const std::string& APolaczenie, int ARodzajAplikacji);

  TPanel* PanRodzajProgramu;
  TPanel* PanStart;
  TRadioButton* RbDefaultStart;
  TRadioButton* RbUserStart;
  TEdit* EdPathStart;
  TSpeedButton* SbPathStart;
  TPanel* PanTapeta;
  TPanel* PanBaza;
  TRadioButton* RbDefaultTapeta;
  TRadioButton* RbUserTapeta;
  TEdit* EdPathTapeta;
  TSpeedButton* SbPathTapeta;
  TOpenDialog* OpenDlg;

  int RodzajAplikacji;
  std::string Polaczenie;
  std::string SciezkaStart;
  std::string SciezkaTapety;

  void WczytajSciezki();
  void SbPathStartClick(TObject* Sender);
  void SbPathTapetaClick(TObject* Sender);

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  // One of the two pictures: its controls, its path and its texts.
  struct TObraz {
    TRadioButton* Wlasny;
    TEdit* Edycja;
    TSpeedButton* Wybor;
    std::string* Sciezka;
    const char* Plik;
    const char* TytulWyboru;
  };
  TObraz Obraz(bool Tapeta);
  void Pokaz(const TObraz& O);
  void Wybierz(const TObraz& O);
};

bool PokazKonfiguracjeTapety(int ARodzajAplikacji, const std::string& APolaczenie);
