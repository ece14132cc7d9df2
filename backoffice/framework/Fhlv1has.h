#pragma once
// The password asked twice: the first password of a new user, or a new
// password of an existing one. What is done with it belongs to the caller.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class TImage;
class TLabel;

class TFmHLVPierwszeHaslo : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVPierwszeHaslo, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVPierwszeHaslo(TComponent* AOwner);

  TLabel* LblHaslo1;
  TLabel* LblHaslo2;
  TImage* Image;
  TEdit* EdHaslo1;
  TEdit* EdHaslo2;

  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

// True when closed with OK; *Haslo then holds the password without blanks
// around it, and is left as it was otherwise. Zmiana asks for a new password
// of an existing user, otherwise for the first password of a new one.
bool PodajHaslo(std::string* Haslo, bool Zmiana);
