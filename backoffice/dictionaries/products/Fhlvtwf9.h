#pragma once
// The context search of the list windows: the text the list looks for in
// its elements' names (or, for products, the start of the PKWiU code). The
// caller keeps the text and applies it; each list keeps the dialog's place
// under its own key.
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TEdit;
class TLabel;

class TFmHLVFiltrNazwyTowaru : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVFiltrNazwyTowaru, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVFiltrNazwyTowaru(TComponent* owner);

  TLabel* LblFragment;
  TEdit* EdFragment;
  char FTryb = 0;  // 0 the name, 1 the PKWiU code

  void UstawOpisy();
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
};

// True when closed with OK; tekst then holds the text as typed.
bool EdytujFiltrNazwyTowaru(std::string& tekst, const std::string& kluczWykazu, char tryb);
