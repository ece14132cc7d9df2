#pragma once
// The window of the structure check for an upgrade that the database records
// and this build does not know: a newer build ran it.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class TImage;
class TLabel;
class TPanel;

// The maker's page, shown in the window and opened by its WWW button.
extern const char* const StronaProducenta;

class TFmHLVNieznanyUpgrade : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVNieznanyUpgrade, TFmHLVDBDlgBase)
public:
  TFmHLVNieznanyUpgrade(TComponent* AOwner, int ANumer, const std::string& ANazwa, const std::string& APolaczenie);

  TImage* ImgUwaga;
  TLabel* LblBaza;
  TPanel* PanBaza;
  TLabel* LblUwaga1;
  TLabel* LblUwaga2;
  TLabel* LblUwaga3;
  TLabel* LblUwaga4;
  TLabel* LblJakUpgradowac0;
  TLabel* LblJakUpgradowac1;
  TLabel* LblJakUpgradowac2;
  TLabel* LblJakUpgradowac3;
  TLabel* LblJakUpgradowac4;
  TLabel* LblWWW;
  TLabel* LblJakUpgradowac5;
  TLabel* LblJakUpgradowac6;
  TLabel* LblJakUpgradowac7;
  TLabel* LblJakUpgradowac8;

  void UstawTeksty();
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void LblWWWClick(TObject* Sender);

private:
  int numer;
  std::string nazwa;
  std::string polaczenie;
};
