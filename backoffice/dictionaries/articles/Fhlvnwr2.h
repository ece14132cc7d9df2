#pragma once
// Step 2 of the new-sizes wizard: the prepared sizes with their main codes
// and name endings, the ones to create ticked.
#include "backoffice/dictionaries/articles/Fmhlvnwr.h"
#include "library/data/Mctltypes.h"

class TDmHLVParametr;
class TMHeader;
class TMTextGrid;
class TQelSetOfIntegers;

class TFmHLVNoweRozmiary2 : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVNoweRozmiary2, TFmHLVWDDlgBase)
 public:
  TFmHLVNoweRozmiary2(TComponent* owner, TQelSetOfIntegers* zaznaczone, TDmHLVParametr* parametrRozmiaru,
                      THLVPrzygotowaneRozmiary* towary, TDmHLVArtykul* artykul);

  TMHeader* HdRozmiary;
  TMTextGrid* GrRozmiary;

  TQelSetOfIntegers* Zaznaczone;     // row numbers; the caller's
  TDmHLVParametr* ParametrRozmiaru;  // null without a list-kind size parameter
  THLVPrzygotowaneRozmiary* Towary;
  TDmHLVArtykul* Artykul;

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GrRozmiaryButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void GrRozmiaryGetCheckState(TObject* Sender, int ACol, int ARow, bool& Checked, bool& Enabled);
  void GrRozmiaryGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void GrRozmiaryGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrRozmiaryKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void GrRozmiarySelectCell(TObject* Sender);
  void GrRozmiaryGetEditLimit(TObject* Sender, int ACol, int ARow, int& Limit);
  void GrRozmiaryAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrRozmiaryGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);

 private:
  bool Wiersz(int r) const;
  void Zaznacz(int r, bool zaznacz);
};

// Shows step 2 (settings "Okna\NoweRozmiary2"); true when it ended with OK
// and a size is ticked.
bool PokazEtapDrugi(TDmHLVArtykul* artykul, THLVPrzygotowaneRozmiary* towary, TDmHLVParametr* parametrRozmiaru,
                    TQelSetOfIntegers* zaznaczone);
