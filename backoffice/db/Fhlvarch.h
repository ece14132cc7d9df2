#pragma once
// The choice of an archiving script: a drop-down list of the scripts'
// descriptions with "OK" and "Anuluj".
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class TLabel;
class THLVComboBox;

class TFmHLVArchiwizacja : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVArchiwizacja, TFmHLVDBDlgBase)
 public:
  explicit TFmHLVArchiwizacja(TComponent* AOwner);

  TLabel* LblOpis;
  THLVComboBox* CbOpis;

  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

// Shows the choice; true with the chosen script's full path.
bool WybierzSkryptArchiwizacji(std::string& Sciezka);
