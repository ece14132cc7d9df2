#pragma once
// The logged-in user types the password again before a service operation
// that cannot be undone.
#include "backoffice/db/Fhlvdbdg.h"

class THLVBazaDanych;
class TEdit;
class TImage;

class TFmHLVPrzedOperacjaSerwisowa : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVPrzedOperacjaSerwisowa, TFmHLVDBDlgBase)
 public:
  TFmHLVPrzedOperacjaSerwisowa(TComponent* AOwner, THLVBazaDanych* ABaza, int AProby);

  TImage* Image1;
  TEdit* EdHaslo;

  THLVBazaDanych* Baza;
  int PozostaloProb;
  bool Zweryfikowane = false;

  // One attempt; its error is shown, never passed on.
  void SprawdzHaslo();
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

bool WeryfikujHasloPrzedOperacjaSerwisowa(THLVBazaDanych* Baza, int AProby);
