#pragma once
// The product list's filter by product type: a drop-down tree of the goods
// kinds and the other product types with tick boxes, and the short text
// the list's filter field shows for the choice. The caller's filter button
// counts as part of the drop-down: pressing and releasing it confirms.
#include <array>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TDmHLVListaTowarow;
class TMTextGrid;
class TPanel;
class TTimer;

class TFmHLVFiltrTypyTowarow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVFiltrTypyTowarow, TFmHLVWDDlgBase)
 public:
  explicit TFmHLVFiltrTypyTowarow(TComponent* owner);

  TPanel* PanDrzewko;
  TMTextGrid* GrTree;
  TTimer* Timer;

  // Flags in this order: the seven goods kinds, usługi, opakowania, prepaid.
  static constexpr int IleRodzajow = 7;
  static constexpr int Uslugi = 7, Opakowania = 8, PrePaid = 9;
  std::array<bool, 10> Zaznaczone{};
  std::array<bool, 10> Dostepne{};
  bool Zwiniete = false;
  TRect Kotwica{};
  int GoracyWiersz = -1;
  bool Wcisniety = false;

  int LiczbaWierszy() const { return Zwiniete ? 4 : 11; }
  // Level, text, check state (1 ticked, -1 not, 0 partly), enabled,
  // expanded and has-children of a row; false past the last row.
  bool OpisWezla(int wiersz, int& poziom, std::string& tekst, int& stan, bool& wlaczony, bool& rozwiniety,
                 bool& maDzieci) const;
  void UstawZaznaczenieWezla(int wiersz, bool stan);
  void AktywujWezel(int) {}
  int WierszPodKursorem(int x, int y);
  // The point, in the window's coordinates, lies on the caller's button.
  bool CzyNadPrzyciskiem(int x, int y) const;

  void DaneDoKontrolki(TWinControl* kontrolka) override;
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;

  void PanDrzewkoResize(TObject* sender);
  void FormShow(TObject* sender);
  void FormHide(TObject* sender);
  void TimerTimer(TObject* sender);
  void FormMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void FormMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void GrTreeGetText(TObject* sender, int col, int row, std::string& txt);
  void GrTreeGetTreeNodeState(TObject* sender, int row, int& level, bool& hasChildren, bool& expanded);
  void GrTreeExpandOrCollapseTreeBranch(TObject* sender, int row, int& selRow, bool expand);
  void GrTreeGetCheckStateEx(TObject* sender, int col, int row, bool& checked, bool& enabled, bool& grayed);
  void GrTreeButtonClick(TObject* sender, int col, int row, bool& down);
  void GrTreeMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void GrTreeGetColors(TObject* sender, int col, int row, TColor& bg, TColor& fg, bool highlighted);
  void GrTreeCellClick(TObject* sender, int col, int row, int x, int y, TMouseButton button, TShiftState shift);
  void GrTreePaintCheckbox(TObject* sender, TCanvas* canvas, const TRect& r, int col, int row, bool checked,
                           bool enabled, bool grayed);
  void GrTreePaintTreeStructure(TObject* sender, TCanvas* canvas, const TRect& r, int row, bool branchUp,
                                bool branchDown, bool branchRight, bool hasChildren, bool expanded, bool highlighted,
                                bool focused);
};

// Shows the drop-down at left/top with the width, under the anchor (the
// screen rectangle of the caller's button); on OK writes the choice into
// the list. The tree's collapsed flag, top row and selected row come back
// for the next call.
bool WybierzTypyTowarow(TDmHLVListaTowarow* lista, bool& zwiniete, int& gornyWiersz, int& wybranyWiersz, int left,
                        int top, int width, const TRect& kotwica);
// The text of the list's filter field; aktywny when the choice restricts.
std::string OpisFiltruTypowTowarow(TDmHLVListaTowarow* lista, bool& aktywny);
