#pragma once
// The registration-number dialog: the contractor's numbers in one column,
// the last row taking a new one. It edits its own copy; the contractor gets
// the numbers only on OK.
#include <string>

#include "backoffice/dictionaries/contractors/Uhlvnrej.h"
#include "backoffice/framework/Fhlvwddg.h"
#include "library/controls/Ucstgrid.h"

class TDmHLVKontrahent;
class TMHeader;
class TMTextGrid;
class TPanel;

class TFmHLVNumeryRejestracyjne : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVNumeryRejestracyjne, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVNumeryRejestracyjne(TComponent* owner);

  TPanel* PanNumery;
  TMHeader* HdNumery;
  TMTextGrid* GrNumery;
  THLVListaNrRej Numery;
  bool Edycja = false;

  void UstawWiersze();
  void ZaznaczWierszPozniej(int wiersz);
  void ObsluzZaznaczWiersz(TMessage& message);

  void Dispatch(TMessage& Message) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GrNumeryGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrNumeryGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrNumeryGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno);
  void GrNumeryAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
};

// The dialog for the contractor; true on OK, the numbers then stored in the
// contractor (a warning names those that did not fit).
bool EdytujNumeryRejestracyjneWOknie(TDmHLVKontrahent* kontrahent, bool edycja);
