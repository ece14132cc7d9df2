#pragma once
// The editor of a gastronomy set's template: the components on the left,
// the products of the current component on the right, each grid with an
// "add" row at its end while editing is allowed. The editor changes only
// the list it is given; its caller writes the list after OK.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVListaTowarow;
class THLVListaSkladnikowWzorcaGastro;
class THLVSkladnik;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;
class TSplitter;

class TFmHLVEdytorZestawuGastro : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVEdytorZestawuGastro, TFmHLVWDDlgBase)
 public:
  TFmHLVEdytorZestawuGastro(THLVListaSkladnikowWzorcaGastro* lista, bool edycja);
  ~TFmHLVEdytorZestawuGastro() override;

  TPanel *PanTop, *PanGridy, *PanSkladniki, *PanTowary;
  TLabel *LblNazwaZestawu, *LblNazwa;
  TMHeader *HSkladniki, *HTowary;
  TMTextGrid *GSkladniki, *GTowary;
  TSplitter* Splitter;

  THLVListaSkladnikowWzorcaGastro* Lista;  // not owned
  const bool Edycja;
  std::unique_ptr<TDmHLVListaTowarow> ListaTowarow;  // made on the first pick

  // The kind of a components' grid column by its section: 1 Lp, 2 Nazwa,
  // 3 Ilosc, 4 Cena, 5 Obowiazkowy, 6 WyborWielu, 7 RozneCeny, else 0.
  int RodzajKolumny(int kolumna) const;
  THLVSkladnik* BiezacySkladnik() const;  // null on the add row
  bool CzyWierszDodawania(TMTextGrid* siatka, int wiersz) const;
  void DodajSkladnik();
  void DodajTowar();
  // The first failure's message; empty when the components pass.
  std::string SprawdzSkladniki();
  void DopasujKolumny();

  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;

  void FormShow(TObject* sender);
  void GSkladnikiGetText(TObject* sender, int col, int row, std::string& txt);
  void GSkladnikiGetEditText(TObject* sender, int col, int row, std::string& txt);
  void GSkladnikiAcceptText(TObject* sender, int col, int row, const std::string& value, int selIdx);
  void GSkladnikiGetEditStyle(TObject* sender, int col, int row, TMEditStyle& style, bool& allowEdit);
  void GSkladnikiGetCheckState(TObject* sender, int col, int row, bool& checked, bool& enabled);
  void GSkladnikiButtonClick(TObject* sender, int col, int row, bool& down);
  void GSkladnikiGetColors(TObject* sender, int col, int row, TColor& bg, TColor& fg, bool highlighted);
  void GSkladnikiNavigation(TObject* sender, TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow,
                            bool& edMode, bool& handled);
  void GSkladnikiSelectCell(TObject* sender);
  void GSkladnikiCellClick(TObject* sender, int col, int row, int x, int y, TMouseButton button, TShiftState shift);
  void GSkladnikiKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void GSkladnikiExit(TObject* sender);
  void GTowaryGetText(TObject* sender, int col, int row, std::string& txt);
  void GTowaryGetEditText(TObject* sender, int col, int row, std::string& txt);
  void GTowaryAcceptText(TObject* sender, int col, int row, const std::string& value, int selIdx);
  void GTowaryGetEditStyle(TObject* sender, int col, int row, TMEditStyle& style, bool& allowEdit);
  void GTowaryGetCheckState(TObject* sender, int col, int row, bool& checked, bool& enabled);
  void GTowaryButtonClick(TObject* sender, int col, int row, bool& down);
  void GTowaryGetColors(TObject* sender, int col, int row, TColor& bg, TColor& fg, bool highlighted);
  void GTowaryNavigation(TObject* sender, TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow,
                         bool& edMode, bool& handled);
  void GTowarySelectCell(TObject* sender);
  void GTowaryCellClick(TObject* sender, int col, int row, int x, int y, TMouseButton button, TShiftState shift);
  void HSkladnikiSectionResize(TMMaster* sender, TMSection* section);
  void HTowarySectionResize(TMMaster* sender, TMSection* section);
  void PanSkladnikiResize(TObject* sender);
  void PanTowaryResize(TObject* sender);

 private:
  void Przesun(bool wGore);
  int PrecyzjaTowaru(int towId);
  void OdswiezSiatki();
};

// The modal result: 1 after OK, 2 after Anuluj, 0 when the window could not
// be shown. The caller writes the list only on 1.
int EdytujZestawGastro(THLVListaSkladnikowWzorcaGastro* lista, bool edycja);

class TDmHLVWDWykazy;
// The product form's road to a stored set product's template: read, edited,
// written after OK; true when it was written.
bool EdytujWzorzecZestawu(TDmHLVWDWykazy* wykazy, int towId, bool edycja);
