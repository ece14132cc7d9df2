#pragma once
// The dialog that picks which columns of a header are shown and in what
// order, restores the default layout and sets the search-clearing time of
// every list. It edits a copy and writes back only on OK; at least one
// column stays shown, a fixed column stays first and shown, and excluded
// columns are never shown.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "library/data/Mctltypes.h"

class TEdit;
class TImage;
class TLabel;
class TMHeader;
class TMSections;
class TMTextGrid;
class TPanel;
class THLVComboBox;
class TStringList;

class TFmHLVKonfiguracjaKolumn : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVKonfiguracjaKolumn, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVKonfiguracjaKolumn(TComponent* AOwner);

  TImage* Image;
  TPanel* PanKolumny;
  TMHeader* HdKolumny;
  TMTextGrid* GrKolumny;
  TMHeader* HdKopia;
  TLabel* LblTimeout1;
  TEdit* EdTimeout;
  TLabel* LblTimeout2;
  TLabel* LblDrzewkoAsPoLewej;
  THLVComboBox* CbDrzewkoAsPoLewej;

  int CzasKasowania = 0;
  std::string KolumnaStala;
  TStringList* KolumnyPominiete = nullptr;
  TMSections* KolumnyDomyslne = nullptr;

  TMSections* GetKolumny() const;
  void UstawKolumneStala(TMSections* sekcje) const;

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GrKolumnySelectCell(TObject* Sender);
  void GrKolumnyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrKolumnyGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrKolumnyGetCheckState(TObject* Sender, int ACol, int ARow, bool& Checked, bool& Enabled);
  void GrKolumnyButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void GrKolumnyKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void EdTimeoutChange(TObject* Sender);

 private:
  bool Pominieta(int Wiersz) const;
  bool Stala(int Wiersz) const;
  // Every row whose box is enabled gets Stan, or the opposite of its own when odwroc.
  void UstawWszystkie(bool Stan, bool Odwroc);
  bool JestAktywna() const;
};

// Runs the dialog on kolumny; true when the user confirmed with a column
// shown. domyslne, pominiete and drzewkoAsPoLewej may be null; without
// drzewkoAsPoLewej the assortment choice is hidden. A fixed column is moved
// first and shown in kolumny and domyslne before the dialog opens.
bool KonfigurujKolumny(TMSections* kolumny, TMSections* domyslne, const std::string& kolumnaStala,
                       TStringList* pominiete, bool* drzewkoAsPoLewej);
// Each section of zrodlo, in zrodlo's order, hands its shown state, size and
// position to the section of the same name in cel; names cel lacks are skipped.
void KopiujUstawieniaKolumn(TMSections* cel, TMSections* zrodlo);
