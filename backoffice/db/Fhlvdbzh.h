#pragma once
// The logged-in user's own password change: the window collects the old and
// the new password; the database object checks and stores them.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class THLVBazaDanych;
class TEdit;
class TImage;
class TLabel;

class TFmHLVDBZmianaHasla : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVDBZmianaHasla, TFmHLVDBDlgBase)
public:
  TFmHLVDBZmianaHasla(TComponent* AOwner, THLVBazaDanych* ABaza);

  TImage* Image1;
  TEdit* EdPolaczenie;
  TEdit* EdIdentyfikator;
  TEdit* EdStareHaslo;
  TEdit* EdNoweHaslo;
  TEdit* EdPowtorzHaslo;
  THLVBazaDanych* Baza;

  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

private:
  bool HaslaZgodne() const;
  bool KliknijOK();
};

// True when the user confirmed; AStare and ANowe are the trimmed typed
// passwords then, both empty otherwise.
bool ZmienHasloWOknie(THLVBazaDanych* Baza, std::string& AStare, std::string& ANowe);
