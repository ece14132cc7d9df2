#pragma once
// The users of the head office assigned to a shop: the shop contractor's
// working list, chosen from the user list, kept as the assignment on OK and
// written when the contractor is saved.
#include <string>

#include "backoffice/framework/Fhlvform.h"
#include "library/controls/Ucstgrid.h"

class TDmHLVKontrahent;
class TLabel;
class TMHeader;
class TMTextGrid;

class TFmHLVSklepPowUz : public TFmHLVFormularzElementu {
  HLV_CLASS(TFmHLVSklepPowUz, TFmHLVFormularzElementu)
 public:
  TFmHLVSklepPowUz(TComponent* owner, TDmHLVKontrahent* kontrahent);

  TLabel* LblOpis;
  TMHeader* HdSklepUz;
  TMTextGrid* GRSklepUz;

  TDmHLVKontrahent* GetKontrahent();
  bool CzyMoznaEdytowac() override;
  void KluczUstawien(std::string& klucz) override { klucz = "SklepUzytko"; }
  void IndeksyIkon(int& ikona, int& nakladka) override;
  void UstawZElementu() override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GRSklepUzGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GRSklepUzGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void GRSklepUzKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

// The dialog for the shop; afterwards, however it closed, the working list
// is rebuilt from the assignment, so a cancelled edit leaves nothing behind.
// True when it closed with OK.
bool UstawUzytkownikowSklepu(TDmHLVKontrahent* kontrahent);
