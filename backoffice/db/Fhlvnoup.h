#pragma once
// The window of the structure check for an upgrade that this build needs and
// the database does not record; and the parts it shares with the window for
// an upgrade this build does not know.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class TImage;
class TLabel;
class TPanel;

// The upgrade windows' common top: the warning picture, the connection's
// name on an info panel. Lines start below at the returned height.
struct THLVNaglowekUpgrade {
  TImage* ImgUwaga;
  TLabel* LblBaza;
  TPanel* PanBaza;
};
THLVNaglowekUpgrade UtworzNaglowekUpgrade(TFmHLVDBDlgBase* Okno);
// One line of text at the given row: warnings maroon, instructions navy.
TLabel* UtworzLinieUpgrade(TFmHLVDBDlgBase* Okno, const char* Nazwa, int Wiersz, bool Ostrzezenie,
                           const std::string& Tekst = std::string());
// "[" + numer + "] " + nazwa + ", "
// The lines were laid out for the platform's font: the window grows to show
// its labels whole, right of them and above its bar.
void DopasujOknoDoEtykiet(TFmHLVDBDlgBase* Okno);
std::string OpisUpgrade(int Numer, const std::string& Nazwa);

class TFmHLVBrakUpgrade : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVBrakUpgrade, TFmHLVDBDlgBase)
public:
  TFmHLVBrakUpgrade(TComponent* AOwner, int ANumer, const std::string& ANazwa, const std::string& APolaczenie,
                    bool ADlaOpcji);

  TImage* ImgUwaga;
  TLabel* LblBaza;
  TPanel* PanBaza;
  TLabel* LblUwaga1;
  TLabel* LblUwaga2;
  TLabel* LblUwaga3;
  TLabel* LblJakUpgradowac1;
  TLabel* LblJakUpgradowac2;

  void UstawTeksty();
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

private:
  int numer;
  std::string nazwa;
  std::string polaczenie;
  bool dlaOpcji;
};
