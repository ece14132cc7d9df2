#pragma once
// Saving a shop group under a name, or reading a stored one into a group.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class THLVGrupaSklepow;
class TImage;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;
class TStringList;

class TFmHLVZapisGrupySklepow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVZapisGrupySklepow, TFmHLVWDDlgBase)
 public:
  TFmHLVZapisGrupySklepow(TComponent* owner, bool zapis, THLVGrupaSklepow* grupa);
  ~TFmHLVZapisGrupySklepow() override;

  TImage* Img;
  TLabel* LblNazwa;
  TPanel* PanGrupy;
  TMHeader* HdGrupy;
  TMTextGrid* GrGrupy;
  TEdit* EdNazwa;

  const bool FZapis;
  THLVGrupaSklepow* FGrupa;  // not owned
  std::string FNazwa;        // always normalised
  std::unique_ptr<TStringList> FNazwy;
  bool FPierwszePokazanie = true;

  // The dialog's only way in; nazwa in and out. In read mode without any
  // stored group it answers true with an empty name and shows nothing.
  static bool Wykonaj(std::string& nazwa, THLVGrupaSklepow* grupa, bool zapis);

  void OdswiezListeGrup();
  bool WybierzZListy();
  bool CzyGrupaIstnieje(const std::string& nazwa);
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void FormShow(TObject* Sender);
  void EdNazwaKeyPress(TObject* Sender, char& Key);
  void EdNazwaChange(TObject* Sender);
  void GrGrupyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
};
