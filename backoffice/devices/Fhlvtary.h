#pragma once
// The tare of a weighed product: the ';'-separated list in one of its
// description fields, one value taken as it is, several offered for a pick.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVWDWykazy;
class TMDataGrid;
class TMDataSet;
class TMField;
class TMHeader;
class TPanel;

class TFmHLVTary : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVTary, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVTary(TComponent* owner);

  TPanel* PanTary;
  TMHeader* HdTary;
  TMDataGrid* GrTary;
  TMDataSet* DSTary;
  TMField* DSTaryTara;
  long double Tara = 0;

  // Fills DSTary from the list; raises the number tools' errors on an entry
  // that is empty, not a number or negative. Returns the number of rows.
  int WczytajTary(const std::string& lista);
  // The current row's tare, rounded to 3 decimals, never below 0.
  long double TaraBiezaca();

  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void DSTaryFieldsTaraGetText(TMField* Sender, std::string& Text, bool DisplayText);
};

// False only when the user cancelled the pick; tara is set in every other case.
bool WybierzTare(TDmHLVWDWykazy* wykazy, int towId, long double& tara);
