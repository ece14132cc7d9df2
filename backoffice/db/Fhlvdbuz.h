#pragma once
// The missing-privilege notice: shown when the machine-wide settings cannot
// be written, or an autostart entry may not be changed, by this user.
#include "backoffice/db/Fhlvdbdg.h"

class TImage;

class TFmHLVDBNoUserPrivileges : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVDBNoUserPrivileges, TFmHLVDBDlgBase)
 public:
  explicit TFmHLVDBNoUserPrivileges(TComponent* AOwner);
  TImage* Obraz;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

// True when the process may change what every user of the machine gets: it
// runs as root or as a member of an administrators' group (sudo, wheel,
// admin). When the test itself fails, says so and answers true, so the write
// goes ahead and reports its own failure.
bool CzyUzytkownikJestAdministratorem();

// The notice, modal; with Autostart the caption speaks of the autostart.
void PokazBrakUprawnienDoRejestru(bool Autostart);
