#pragma once
// The log-in window: connects and logs a user in, verifies the logged-in
// user's password again, or switches to another user on the open connection.
#include <string>

#include "backoffice/db/Fhlvdbdg.h"

class THLVBazaDanych;
class TComboBox;
class TEdit;
class TImage;
class TLabel;

class TFmHLVDBLogin : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVDBLogin, TFmHLVDBDlgBase)
public:
  TFmHLVDBLogin(TComponent* AOwner, THLVBazaDanych* ABaza, int AProby, bool ATrybPolaczenia,
                bool ATrybZmianyUzytkownika, bool AZmianaPolaczeniaDozwolona);

  TImage* Image1;
  TLabel* LblPolaczenie;
  TComboBox* CbPolaczenie;
  TLabel* LblIdentyfikator;
  TEdit* EdIdentyfikator;
  TLabel* LblHaslo;
  TEdit* EdHaslo;

  THLVBazaDanych* Baza;
  int PozostaloProb;
  std::string OstatniIdentyfikator;
  bool TrybPolaczenia;
  bool TrybZmianyUzytkownika;
  bool ZmianaPolaczeniaDozwolona;
  bool Sukces = false;

  void Zaloguj();
  void SprawdzHaslo();
  void ZmienUzytkownika();
  void WykonajUpgradeStruktury();

  void DaneDoKontrolek() override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void EdIdentyfikatorChange(TObject* Sender);

private:
  // The active user whose trimmed identifier equals the typed one, letter
  // case aside; false when there is none.
  bool ZnajdzUzytkownika(const std::string& AIdentyfikator, int& AUzId, std::string& AHaslo,
                         std::string& AZapisany);
  void Odrzuc(const std::exception* E, bool Pokaz);
};

// Disconnects, then connects ANazwa and logs AIdentyfikator in with AHaslo
// (the one-character text "\b" means no password was given), asking in the
// window for what is missing or wrong. Afterwards the session is logged in,
// or disconnected; true when the window was cancelled with attempts left.
bool PolaczPrzezOkno(THLVBazaDanych* Baza, const std::string& ANazwa, int AProby, const std::string& AIdentyfikator,
                     const std::string& AHaslo, bool AZmianaPolaczeniaDozwolona);
bool WeryfikujHasloWOknie(THLVBazaDanych* Baza, int AProby);
bool ZmienUzytkownikaWOknie(THLVBazaDanych* Baza, int AProby);
