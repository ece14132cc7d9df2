#pragma once
// The dialog that chooses the values of one filter condition: two bounds
// for a range parameter, ticks on the allowed values for a list one. It
// works on its own copy of the values and hands it back only on OK.
#include <memory>

#include "backoffice/framework/Fhlvwddg.h"
#include "library/controls/Ucstgrid.h"
#include "library/core/Qellist.h"

class TDmHLVParametr;
class TEdit;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;

class TFmHLVEdycjaFiltru : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVEdycjaFiltru, TFmHLVWDDlgBase)
 public:
  TFmHLVEdycjaFiltru(TComponent* owner, TDmHLVParametr* parametr);

  TPanel* PanParametr;
  TPanel* PanZakres;
  TLabel* LblOd;
  TEdit* EdOd;
  TLabel* LblDo;
  TEdit* EdDo;
  TPanel* PanLista;
  TPanel* PanWartosci;
  TMHeader* HdWartosci;
  TMTextGrid* GrWartosci;

  TDmHLVParametr* Parametr;  // not owned
  TQelSetOfIntegers Wartosci{100};

  void UstawWidok();
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GrWartosciGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrWartosciGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrWartosciGetCheckState(TObject* Sender, int ACol, int ARow, bool& Checked, bool& Enabled);
  void GrWartosciButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void GrWartosciKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void GrWartosciNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol,
                            int& ATopRow, bool& EdMode, bool& Handled);

 private:
  bool Lista();
  bool WierszWartosci(int ARow);
  void Zaznacz(int ARow, bool zaznacz);
};

// Normalises the values to the parameter (also when cancelled), lets the
// user choose and, on OK, replaces them; true on OK.
bool EdytujWartosciFiltru(TQelSetOfIntegers* wartosci, TDmHLVParametr* parametr);
