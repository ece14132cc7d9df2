#pragma once
// The drop-down filter of shops by their parameter values: a tree of the
// parameters and their values with tick boxes. A parameter with all its
// values ticked does not restrict; the applied filter keeps the others.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/framework/Fhlvwddg.h"
#include "library/core/Qellist.h"
#include "platform/vcl/Graphics.h"

class TDmHLVWDWykazy;
class THLVFiltrKthParam;
class TImageList;
class TMTextGrid;
class TPanel;
class TTimer;

class TFmHLVFiltrKthParam : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVFiltrKthParam, TFmHLVWDDlgBase)
 public:
  TFmHLVFiltrKthParam(TComponent* owner, TDmHLVWDWykazy* wykazy, int wymagany);

  TPanel* PanDrzewko;
  TMTextGrid* GrTree;
  TTimer* Timer;
  // The check-box pictures: 0 not ticked, 1 disabled, 2 ticked, 3 partly.
  TImageList* ImLCheck;

  // True when the user applied a filter.
  bool Pokaz(int left, int top, int width, const TRect* przycisk);
  std::string OpisFiltru(bool& aktywny);
  // KPWId -> KthParId of every value of every restricting parameter.
  void PobierzWarunki(TQelIntegerIndex& indeks);
  void WczytajFiltr(const std::string& klucz);
  void ZapiszFiltr(const std::string& klucz);
  int WczytajZRejestru(const std::string& klucz, TQelSetOfIntegers& zbior);

  int PobierzLiczbeWierszy();
  // The parameter of the row and its value's index, -1 for the parameter's
  // own row; false outside the tree.
  bool ParametrWiersza(int wiersz, int& parametr, int& wartosc);
  int IloscParametrow() const { return static_cast<int>(FParametry.size()); }
  const std::string& NazwaParametru(int p) const { return FParametry[p].Nazwa; }
  bool CzyZwiniety(int p) { return FZwiniete.Contains(FParametry[p].Id); }
  int WierszPodKursorem(int x, int y);
  // The point, in the window's coordinates, lies on the host's button.
  bool CzyNadPrzyciskiem(int x, int y) const;
  int GoracyWiersz() const { return FGoracyWiersz; }

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  void GrTreeGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrTreeGetTreeNodeState(TObject* Sender, int ARow, int& ATreeLevel, bool& AHasChildren, bool& AIsExpanded);
  void GrTreeExpandOrCollapseTreeBranch(TObject* Sender, int ARow, int& ASelRow, bool AExpand);
  void GrTreeGetCheckStateEx(TObject* Sender, int ACol, int ARow, bool& Checked, bool& Enabled, bool& Grayed);
  void GrTreeButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void GrTreeMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void GrTreeGetColors(TObject* Sender, int ACol, int ARow, TColor& Bg, TColor& Fg, bool Highlighted);
  void GrTreeGetImages(TObject* Sender, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask, bool Highlighted);
  void GrTreePaintCheckbox(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int ACol, int ARow, bool Checked,
                           bool Enabled, bool Grayed);
  void GrTreePaintTreeStructure(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int ARow, bool BranchUp,
                                bool BranchDown, bool BranchRight, bool HasChildren, bool Expanded, bool Highlighted,
                                bool Focused);
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void TimerTimer(TObject* Sender);

 private:
  struct TParametr {
    int Id;
    std::string Nazwa;
    std::vector<int> Wartosci;  // KPWId in list order
    std::vector<std::string> Teksty;
  };
  // Chosen values of parameter p in the set.
  int Wybrane(const TParametr& p, TQelSetOfIntegers& zbior);
  // The parameter's chosen values restrict: some, not all.
  bool CzyCzesciowy(const TParametr& p, TQelSetOfIntegers& zbior);
  int WierszParametru(int p);
  TDmHLVWDWykazy* FWykazy;
  std::vector<TParametr> FParametry;
  TQelSetOfIntegers FZwiniete{16};
  TQelSetOfIntegers FFiltr{64};
  TQelSetOfIntegers FWybor{64};
  int FGoracyWiersz = -1;
  // The host's button while the window is shown: it acts as part of the
  // drop-down, so pressing and releasing it applies the filter.
  const TRect* FPrzycisk = nullptr;
  bool FWcisniety = false;
  std::unique_ptr<TBitmap> FObrazPola;  // made on first use
};

// The contractor list's shop-parameter filter: this dialog, dropped down
// under the list's filter edit.
std::unique_ptr<THLVFiltrKthParam> UtworzFiltrKthParamKontrahentow(TDmHLVWDWykazy* wykazy);
// Id and trimmed name of each parameter that is not required, by its order:
// the contractor list's hidden parameter columns.
std::vector<std::pair<int, std::string>> NiewymaganeParametryKth(TDmHLVWDWykazy* wykazy);
