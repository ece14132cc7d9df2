#pragma once
// The choice among the delivered EDI files waiting for import: one file, or
// with shops several (check boxes); a filter by the kind the file would be
// imported as; removal of a file; a switch to pointing at a file by hand.
#include <cstdint>
#include <memory>

#include "backoffice/framework/Fhlvwddg.h"
#include "library/core/Qellist.h"

class TComboBox;
class TDmHLVEDI;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;

class TFmHLVListaEDI : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVListaEDI, TFmHLVWDDlgBase)
 public:
  TFmHLVListaEDI(TComponent* owner, bool wyborWielu, TDmHLVEDI* modul);
  ~TFmHLVListaEDI() override;

  TPanel* PanFiltry;
  TLabel* LblFiltrTypDok1;
  TLabel* LblFiltrTypDok2;
  TComboBox* CbFiltrTypDok;
  TPanel* PanLista;
  TMHeader* HdLista;
  TMTextGrid* GrLista;

  const bool WyborWielu;
  bool TylkoZListy = false;
  TQelListOfIntegers WidoczneWiersze;

  void Filtruj();
  bool UstawSieNaWierszu(int wiersz);
  void ZatwierdzWiersz();
  int IleZaznaczonych();
  // stan +1 checks, -1 unchecks, 0 toggles; wiersz -1 for every row.
  void Zaznacz(int stan, int wiersz);

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool Ctrl) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  TDmHLVEDI* FModul;
  // The filter's kind for the combo's item, -1 for none.
  int TypFiltru();
  uint8_t TypImportu();
};

// Leaves the chosen file marked in the module's DSLista; with shops
// (sklepy given) several may be marked.
bool WybierzPlikZListyEDI(TDmHLVEDI* modul, TQelSetOfIntegers* sklepy, uint8_t typ, int filtr);
