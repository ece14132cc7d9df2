/*
 * Drop-down filter of product types for the product list: a one-column tree grid whose rows map
 * onto a ten-flag array (seven goods kinds, then usługi, opakowania, prepaid), plus the text that
 * describes the filter. WybierzTypyTowarow fills Dostepne and Zaznaczone from the list's allowed
 * and chosen type bits and its kind filters, shows the window modally, and on OK writes the ticks
 * back into the list. OpisWezla and UstawZaznaczenieWezla turn a row into its flag, which depends
 * on whether the goods branch is collapsed. A timer and the form's mouse handlers treat the
 * caller's button rectangle (Kotwica) as part of the window, so a left press and release there is
 * passed on as the OK button. OpisFiltruTypowTowarow builds the filter text from the list alone,
 * without opening the window.
 */
#include "backoffice/dictionaries/articles/Fhlvftpt.h"

#include <algorithm>
#include <memory>

#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"

namespace {

// Indexed by flag 0..6, in the same order as RodzajeListy returns the list's kind filters. Both
// the tree rows and the filter text take their names from here.
const char* const NazwyRodzajow[TFmHLVFiltrTypyTowarow::IleRodzajow] = {"zwykłe",  "prasa",   "paliwa",   "kartony",
                                                                        "winiety", "zestawy", "receptury"};

// The list modes that offer neither services nor prepaid products.
bool TrybBezUslug(TDmHLVListaTowarow* lista) {
  // Only modes 2 and 3 count. For them the window disables and clears usługi and prepaid, and the
  // filter text leaves them out.
  const char T = lista->PobierzTrybListy();
  return T == 2 || T == 3;
}

// The list's current kind filters, in flag order 0..6, so the result can be copied straight into
// Zaznaczone.
std::array<bool, TFmHLVFiltrTypyTowarow::IleRodzajow> RodzajeListy(TDmHLVListaTowarow* L) {
  return {L->CzyFiltrTowaryZwykle(),   L->CzyFiltrTowaryPrasa(),   L->CzyFiltrTowaryPaliwa(),
          L->CzyFiltrTowaryKartony(),  L->CzyFiltrTowaryWiniety(), L->CzyFiltrTowaryZestawy(),
          L->CzyFiltrTowaryReceptury()};
}

}  // namespace

// The window is borderless and 220 by 250 pixels, with the tree filling the space above the status
// bar. Column 0 is drawn as a left check box and the grid's own images are suppressed. The timer
// starts disabled and runs only while the window is shown. F2 confirms and Escape cancels.
TFmHLVFiltrTypyTowarow::TFmHLVFiltrTypyTowarow(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVFiltrTypyTowarow");
  SetCaption("Typy towarów");
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons());
  SetClientWidth(220);
  SetClientHeight(250);
  PanDrzewko = UtworzKontrolke<TPanel>(this, "PanDrzewko", 0, 0, 220, 220);
  PanDrzewko->SetAlign(alClient);
  PanDrzewko->SetCaption("");
  GrTree = UtworzSiatkeDrzewa(this, PanDrzewko, "GrTree", "Typ");
  GrTree->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrTreeGetText(S, C, R, T); };
  GrTree->OnGetTreeNodeState = [this](TObject* S, int R, int& L, bool& H, bool& E) {
    GrTreeGetTreeNodeState(S, R, L, H, E);
  };
  GrTree->OnExpandOrCollapseTreeBranch = [this](TObject* S, int R, int& Sel, bool E) {
    GrTreeExpandOrCollapseTreeBranch(S, R, Sel, E);
  };
  GrTree->OnGetEditStyle = [](TObject*, int C, int, TMEditStyle& St, bool& A) {
    if (C == 0) St = mesLeftCheck;
    A = false;
  };
  GrTree->OnGetImages = [](TObject*, int, int& StatPic, int& StatMask, int& Pic, int& Mask, bool) {
    StatPic = StatMask = Pic = Mask = -1;
  };
  GrTree->OnGetCheckStateEx = [this](TObject* S, int C, int R, bool& Ch, bool& E, bool& G) {
    GrTreeGetCheckStateEx(S, C, R, Ch, E, G);
  };
  GrTree->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrTreeButtonClick(S, C, R, D); };
  GrTree->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  GrTree->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GrTreeCellClick(S, C, R, X, Y, B, Sh);
  };
  GrTree->OnGetColors = [this](TObject* S, int C, int R, TColor& Bg, TColor& Fg, bool H) {
    GrTreeGetColors(S, C, R, Bg, Fg, H);
  };
  GrTree->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { GrTreeMouseMove(S, Sh, X, Y); };
  GrTree->OnPaintCheckbox = [this](TObject* S, TCanvas* C, const TRect& R, int Col, int Row, bool Ch, bool E, bool G) {
    GrTreePaintCheckbox(S, C, R, Col, Row, Ch, E, G);
  };
  GrTree->OnPaintTreeStructure = [this](TObject* S, TCanvas* C, const TRect& R, int Row, bool U, bool D, bool Rt,
                                        bool H, bool E, bool Hl,
                                        bool F) { GrTreePaintTreeStructure(S, C, R, Row, U, D, Rt, H, E, Hl, F); };
  PanDrzewko->OnResize = [this](TObject* S) { PanDrzewkoResize(S); };
  Timer = new TTimer(this);
  Timer->SetName("Timer");
  Timer->SetEnabled(false);
  Timer->SetInterval(100);
  Timer->OnTimer = [this](TObject* S) { TimerTimer(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnHide = [this](TObject* S) { FormHide(S); };
  OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { FormMouseDown(S, B, Sh, X, Y); };
  OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { FormMouseMove(S, Sh, X, Y); };
  OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { FormMouseUp(S, B, Sh, X, Y); };
  StatBar->SetAlign(alBottom);
  DodajPrzycisk(StatBar, "OK", "Zastosuj", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  SetActiveControl(GrTree);
}

// ---- the rows

bool TFmHLVFiltrTypyTowarow::OpisWezla(int wiersz, int& poziom, std::string& tekst, int& stan, bool& wlaczony,
                                       bool& rozwiniety, bool& maDzieci) const {
  // Row layout when expanded (11 rows): 0 is the goods root, 1..7 are the kinds at level 1, and
  // 8..10 are usługi, opakowania and prepaid. When collapsed (4 rows): 0 is the root and 1..3 are
  // the other three types.
  if (wiersz < 0 || wiersz >= LiczbaWierszy()) return false;
  poziom = 0;
  rozwiniety = maDzieci = false;
  if (wiersz == 0) {
    // The root's tick is derived, not stored. No kinds ticked gives -1, all seven give 1, and
    // anything else gives 0 (partly). For example, 3 ticked shows "Towary (3 z 7)" with a partial
    // box.
    const int Ile = static_cast<int>(std::count(Zaznaczone.begin(), Zaznaczone.begin() + IleRodzajow, true));
    stan = Ile == 0 ? -1 : Ile == IleRodzajow ? 1 : 0;
    // The root can be clicked while at least one kind is available. In WybierzTypyTowarow all
    // seven kinds share the same availability.
    wlaczony = std::any_of(Dostepne.begin(), Dostepne.begin() + IleRodzajow, [](bool D) { return D; });
    maDzieci = true;
    rozwiniety = !Zwiniete;
    tekst = "Towary (" + (Ile == IleRodzajow ? std::string("wszystkie)")
                                             : std::to_string(Ile) + " z " + std::to_string(IleRodzajow) + ")");
    return true;
  }
  int Flaga;
  if (!Zwiniete && wiersz <= IleRodzajow) {
    poziom = 1;
    Flaga = wiersz - 1;
    tekst = NazwyRodzajow[Flaga];
  } else {
    // Maps the rows after the kinds onto flags 7..9. Expanded, row 8 gives 7+8-8 = 7 (usługi).
    // Collapsed, row 3 gives 7+3-1 = 9 (prepaid).
    Flaga = Uslugi + wiersz - (Zwiniete ? 1 : IleRodzajow + 1);
    tekst = Flaga == Uslugi ? "Usługi" : Flaga == Opakowania ? "Opakowania" : "PrePaid";
  }
  stan = Zaznaczone[Flaga] ? 1 : -1;
  wlaczony = Dostepne[Flaga];
  return true;
}

// Unavailable flags keep their tick. A click on the root sets only the available kinds and leaves
// the other three types alone.
void TFmHLVFiltrTypyTowarow::UstawZaznaczenieWezla(int wiersz, bool stan) {
  if (wiersz < 0 || wiersz >= LiczbaWierszy()) return;
  if (wiersz == 0) {
    for (int i = 0; i < IleRodzajow; ++i)
      if (Dostepne[i]) Zaznaczone[i] = stan;
    return;
  }
  const int Flaga =
      !Zwiniete && wiersz <= IleRodzajow ? wiersz - 1 : Uslugi + wiersz - (Zwiniete ? 1 : IleRodzajow + 1);
  if (Dostepne[Flaga]) Zaznaczone[Flaga] = stan;
}

// Only cells in column 0 count. A point outside the grid's cells, or outside its row range, gives
// -1.
int TFmHLVFiltrTypyTowarow::WierszPodKursorem(int x, int y) {
  int Kol = -1, Wiersz = -1;
  if (!GrTree->ClientToCell(x, y, Kol, Wiersz) || Kol != 0) return -1;
  return Wiersz >= 0 && Wiersz < GrTree->Rows() ? Wiersz : -1;
}

bool TFmHLVFiltrTypyTowarow::CzyNadPrzyciskiem(int x, int y) const {
  // Kotwica is in screen coordinates, so the window-relative point is converted before the test.
  return PtInRect(Kotwica, ClientToScreen(TPoint(x, y)));
}

// ---- window slots

void TFmHLVFiltrTypyTowarow::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == GrTree) {
    // The row count follows the collapsed flag, so this must run after Zwiniete changes, or the
    // grid keeps 11 or 4 rows that no longer match OpisWezla.
    GrTree->SetRows(LiczbaWierszy());
    GrTree->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVFiltrTypyTowarow::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  if (kontrolka == GrTree) {
    // Enter on the tree stays with the tree and goes to the selected row's node instead of moving
    // focus on.
    dalej = false;
    AktywujWezel(GrTree->SelRow());
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

bool TFmHLVFiltrTypyTowarow::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    // The controls' values are written to the data before the modal result, so the caller reads
    // the final ticks.
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

// ---- events

void TFmHLVFiltrTypyTowarow::PanDrzewkoResize(TObject*) {
  // The tree's single column is stretched to the grid's client width whenever the panel resizes.
  if (GrTree->Header() && GrTree->Header()->Sections()->Count() > 0)
    (*GrTree->Header()->Sections())[0]->SetSize(GrTree->ClientWidth());
}

void TFmHLVFiltrTypyTowarow::FormShow(TObject* sender) {
  Timer->SetEnabled(true);
  PanDrzewkoResize(sender);
}

void TFmHLVFiltrTypyTowarow::FormHide(TObject*) { Timer->SetEnabled(false); }

void TFmHLVFiltrTypyTowarow::TimerTimer(TObject* sender) {
  // Polls every 100 ms. Nothing happens while the window is hidden or inactive, or while a control
  // already holds the mouse capture.
  if (!Visible() || !Active() || GetCaptureControl()) return;
  TPoint P;
  if (!GetCursorPos(&P) || !PtInRect(Kotwica, P)) return;
  const TPoint W = ScreenToClient(P);
  // Feeds the same handlers a real mouse move would, so the window takes the capture once the
  // cursor rests on the caller's button, where it gets no mouse events of its own.
  FormMouseMove(sender, TShiftState(), W.X, W.Y);
  const TPoint G = GrTree->ScreenToClient(P);
  GrTreeMouseMove(GrTree, TShiftState(), G.X, G.Y);
}

void TFmHLVFiltrTypyTowarow::FormMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y) {
  // A press on the caller's button keeps the capture so that the release also arrives here. Only a
  // left press is remembered as the start of a click.
  if (CzyNadPrzyciskiem(x, y)) {
    SetMouseCapture(true);
    Wcisniety = button == mbLeft;
  } else {
    Wcisniety = false;
    SetMouseCapture(false);
  }
}

void TFmHLVFiltrTypyTowarow::FormMouseMove(TObject*, TShiftState, int x, int y) {
  if (CzyNadPrzyciskiem(x, y)) {
    SetMouseCapture(true);
  } else {
    Wcisniety = false;
    SetMouseCapture(false);
  }
}

void TFmHLVFiltrTypyTowarow::FormMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y) {
  if (CzyNadPrzyciskiem(x, y)) {
    // A click counts only when both the left press and the release land on the caller's button. It
    // is then handed to the status bar as the OK button. Any other release over the button keeps
    // the capture.
    const bool Klik = button == mbLeft && Wcisniety;
    Wcisniety = false;
    if (Klik) {
      SetMouseCapture(false);
      bool Obsluzono = false;
      StatBarButtonClick(this, StatBar->FindButton("OK"), Obsluzono);
    } else {
      SetMouseCapture(true);
    }
  } else {
    Wcisniety = false;
    SetMouseCapture(false);
  }
}

void TFmHLVFiltrTypyTowarow::GrTreeGetText(TObject*, int col, int row, std::string& txt) {
  int Poziom = 0, Stan = 0;
  bool W = false, R = false, D = false;
  if (col == 0 && OpisWezla(row, Poziom, txt, Stan, W, R, D)) return;
  txt.clear();
}

void TFmHLVFiltrTypyTowarow::GrTreeGetTreeNodeState(TObject*, int row, int& level, bool& hasChildren, bool& expanded) {
  std::string T;
  int Stan = 0;
  bool W = false;
  // Rows past the end are reported as a childless row at level 0.
  if (!OpisWezla(row, level, T, Stan, W, expanded, hasChildren)) level = 0, hasChildren = expanded = false;
}

void TFmHLVFiltrTypyTowarow::GrTreeExpandOrCollapseTreeBranch(TObject*, int row, int& selRow, bool expand) {
  // Only the root has children. The selected row moves with the rows that follow it: expanded, row
  // 2 (opakowania) becomes 9. Collapsing sends 9 back to 2, but a selected kind row such as 3
  // falls back to the root, because max(0, 3-7) gives 0.
  if (row != 0) return;
  if (expand && Zwiniete) {
    Zwiniete = false;
    if (selRow > 0) selRow += IleRodzajow;
  } else if (!expand && !Zwiniete) {
    Zwiniete = true;
    if (selRow > 0) selRow = std::max(0, selRow - IleRodzajow);
  }
  DaneDoKontrolki(GrTree);
  OdswiezStan();
}

void TFmHLVFiltrTypyTowarow::GrTreeGetCheckStateEx(TObject*, int, int row, bool& checked, bool& enabled, bool& grayed) {
  int Poziom = 0, Stan = -1;
  std::string T;
  bool R = false, D = false;
  // Starts as disabled and unticked, so rows that OpisWezla rejects come back that way. A partly
  // ticked root is reported as both ticked and grayed.
  enabled = false;
  OpisWezla(row, Poziom, T, Stan, enabled, R, D);
  checked = Stan >= 0;
  grayed = Stan == 0;
}

void TFmHLVFiltrTypyTowarow::GrTreeButtonClick(TObject*, int col, int row, bool& down) {
  if (col != 0) return;
  // The grid's new check state goes into Zaznaczone. A click on the root changes all available
  // kinds, so the whole grid is repainted, not just the row.
  UstawZaznaczenieWezla(row, down);
  GrTree->Invalidate();
}

void TFmHLVFiltrTypyTowarow::GrTreeMouseMove(TObject*, TShiftState, int x, int y) {
  const int Nowy = WierszPodKursorem(x, y);
  // Repaints only when the hot row changes: the old row to clear its colour, and the new one to
  // draw it.
  if (Nowy == GoracyWiersz) return;
  if (GoracyWiersz >= 0) GrTree->InvalidateRowEx(GoracyWiersz);
  GoracyWiersz = Nowy;
  if (Nowy >= 0) GrTree->InvalidateRowEx(Nowy);
}

void TFmHLVFiltrTypyTowarow::GrTreeGetColors(TObject*, int, int row, TColor& bg, TColor&, bool highlighted) {
  // The row under the cursor gets a white background unless it is the highlighted selection.
  if (row == GoracyWiersz && !highlighted) bg = clWhite;
}

void TFmHLVFiltrTypyTowarow::GrTreeCellClick(TObject*, int, int row, int, int, TMouseButton button, TShiftState shift) {
  if (button == mbLeft && shift.Contains(ssDouble)) AktywujWezel(row);
}

// The box of a row: not ticked, disabled, ticked, or partly ticked.
void TFmHLVFiltrTypyTowarow::GrTreePaintCheckbox(TObject*, TCanvas* canvas, const TRect& r, int, int, bool checked,
                                                 bool enabled, bool grayed) {
  canvas->Brush()->SetColor(GrTree->Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  const int Bok = 13, X = r.Left + (r.Width() - Bok) / 2, Y = r.Top + (r.Height() - Bok) / 2;
  unsigned Stan = DFCS_BUTTONCHECK;
  // A disabled box wins over every other state. A partly ticked box is drawn as ticked but
  // inactive, which is how it differs from a plain tick.
  if (!enabled)
    Stan |= DFCS_INACTIVE;
  else if (grayed)
    Stan |= DFCS_CHECKED | DFCS_INACTIVE;
  else if (checked)
    Stan |= DFCS_CHECKED;
  DrawFrameControl(canvas, TRect(X, Y, X + Bok, Y + Bok), DFC_BUTTON, Stan);
}

void TFmHLVFiltrTypyTowarow::GrTreePaintTreeStructure(TObject*, TCanvas* canvas, const TRect& r, int, bool branchUp,
                                                      bool branchDown, bool branchRight, bool hasChildren,
                                                      bool expanded, bool, bool) {
  canvas->Brush()->SetColor(GrTree->Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  // The tree line runs 8 pixels in from the cell's left edge, at the vertical middle. A branch to
  // the right is cut off at the cell's right edge.
  const int Cx = r.Left + 8, Cy = r.Top + r.Height() / 2;
  canvas->Pen()->SetColor(RGB(143, 143, 143));
  if (branchUp) {
    canvas->MoveTo(Cx, r.Top);
    canvas->LineTo(Cx, Cy);
  }
  if (branchDown) {
    canvas->MoveTo(Cx, Cy);
    canvas->LineTo(Cx, r.Bottom);
  }
  if (branchRight) {
    canvas->MoveTo(Cx, Cy);
    canvas->LineTo(std::min<int>(r.Right, Cx + 8), Cy);
  }
  if (!hasChildren) return;
  // Only rows with children get a marker. Expanded rows get a filled corner triangle, and
  // collapsed rows get a triangle pointing right.
  if (expanded) {
    canvas->Pen()->SetColor(RGB(143, 143, 47));
    canvas->Brush()->SetColor(RGB(143, 143, 47));
    canvas->Polygon({TPoint(Cx - 4, Cy + 4), TPoint(Cx + 4, Cy + 4), TPoint(Cx + 4, Cy - 4)});
  } else {
    canvas->Pen()->SetColor(RGB(127, 127, 35));
    canvas->Brush()->SetColor(RGB(239, 239, 159));
    canvas->Polygon({TPoint(Cx - 3, Cy - 6), TPoint(Cx + 3, Cy), TPoint(Cx - 3, Cy + 6)});
  }
}

// ---- the calls

bool WybierzTypyTowarow(TDmHLVListaTowarow* lista, bool& zwiniete, int& gornyWiersz, int& wybranyWiersz, int left,
                        int top, int width, const TRect& kotwica) {
  // The window owns nothing outside this call and is freed by the unique_ptr when the function
  // returns.
  std::unique_ptr<TFmHLVFiltrTypyTowarow> O(new TFmHLVFiltrTypyTowarow(nullptr));
  constexpr int N = TFmHLVFiltrTypyTowarow::IleRodzajow;
  const bool BezUslug = TrybBezUslug(lista);
  const auto& Dozwolone = lista->FTypyTowarowDozwolone;
  const auto& Typy = lista->FTypyTowarow;
  // Bit 0 of the allowed types decides all seven kinds together. Bits 2, 1 and 3 decide usługi,
  // opakowania and prepaid, and usługi and prepaid are also shut out in the modes TrybBezUslug
  // names.
  for (int i = 0; i < N; ++i) O->Dostepne[i] = Dozwolone.test(0);
  O->Dostepne[TFmHLVFiltrTypyTowarow::Uslugi] = Dozwolone.test(2) && !BezUslug;
  O->Dostepne[TFmHLVFiltrTypyTowarow::Opakowania] = Dozwolone.test(1);
  O->Dostepne[TFmHLVFiltrTypyTowarow::PrePaid] = Dozwolone.test(3) && !BezUslug;
  const auto Rodzaje = RodzajeListy(lista);
  std::copy(Rodzaje.begin(), Rodzaje.end(), O->Zaznaczone.begin());
  O->Zaznaczone[TFmHLVFiltrTypyTowarow::Uslugi] = Typy.test(2) && !BezUslug;
  O->Zaznaczone[TFmHLVFiltrTypyTowarow::Opakowania] = Typy.test(1);
  O->Zaznaczone[TFmHLVFiltrTypyTowarow::PrePaid] = Typy.test(3) && !BezUslug;
  // Only the position and width come from the caller. The height stays at the window's own 250
  // pixels.
  O->SetBounds(left, top, width, O->Height());
  O->Zwiniete = zwiniete;
  O->DaneDoKontrolek();
  // Stored rows are clamped to the current tree. A selected row of 9 kept from an expanded tree
  // becomes 3 when the tree opens collapsed with 4 rows.
  if (gornyWiersz >= 0) O->GrTree->SetTopRow(std::min(gornyWiersz, O->LiczbaWierszy() - 1));
  if (wybranyWiersz >= 0) O->GrTree->SetSelRow(std::min(wybranyWiersz, O->LiczbaWierszy() - 1));
  O->Kotwica = kotwica;
  const bool Ok = O->ShowModal() == mrOk;
  if (Ok) {
    // Starts from the list's current bits, so types that were not offered keep their previous
    // setting instead of being cleared.
    auto Nowe = Typy;
    if (Dozwolone.test(0)) {
      // The kinds are written, and the kind filter switched on, only when goods are allowed at
      // all.
      lista->WlaczFiltrRodzajowTowarow(true);
      lista->FRodzajZwykle = O->Zaznaczone[0];
      lista->FRodzajPrasa = O->Zaznaczone[1];
      lista->FRodzajPaliwa = O->Zaznaczone[2];
      lista->FRodzajKartony = O->Zaznaczone[3];
      lista->FRodzajWiniety = O->Zaznaczone[4];
      lista->FRodzajZestawy = O->Zaznaczone[5];
      lista->FRodzajReceptury = O->Zaznaczone[6];
    }
    if (O->Dostepne[TFmHLVFiltrTypyTowarow::Uslugi]) Nowe.set(2, O->Zaznaczone[TFmHLVFiltrTypyTowarow::Uslugi]);
    if (Dozwolone.test(1)) Nowe.set(1, O->Zaznaczone[TFmHLVFiltrTypyTowarow::Opakowania]);
    if (O->Dostepne[TFmHLVFiltrTypyTowarow::PrePaid]) Nowe.set(3, O->Zaznaczone[TFmHLVFiltrTypyTowarow::PrePaid]);
    lista->FTypyTowarow = Nowe;
  }
  // The tree's position and collapsed flag are handed back even after a cancel, so the next
  // drop-down opens the same way.
  wybranyWiersz = O->GrTree->SelRow();
  gornyWiersz = O->GrTree->TopRow();
  zwiniete = O->Zwiniete;
  return Ok;
}

std::string OpisFiltruTypowTowarow(TDmHLVListaTowarow* lista, bool& aktywny) {
  // Starts with a space that the Trim at the end removes, so an empty choice becomes an empty
  // text.
  std::string Tekst = " ";
  int Rodzajow = 0;
  const auto Rodzaje = RodzajeListy(lista);
  for (int i = 0; i < TFmHLVFiltrTypyTowarow::IleRodzajow; ++i)
    if (Rodzaje[i]) {
      Tekst += std::string(NazwyRodzajow[i]) + ", ";
      ++Rodzajow;
    }
  const bool Wszystkie = Rodzajow == TFmHLVFiltrTypyTowarow::IleRodzajow;
  // All seven kinds ticked collapse into one word in place of the seven names.
  if (Wszystkie) Tekst = "towary, ";
  int Innych = 0;
  if (lista->FTypyTowarow.test(1)) {
    Tekst += "opakowania, ";
    ++Innych;
  }
  // The number of other types needed before the filter no longer restricts. Without services this
  // is 1, so with every kind plus opakowania ticked the text is "towary, opakowania" and aktywny
  // is false.
  int Potrzeba = 1;
  if (!TrybBezUslug(lista)) {
    Potrzeba = 3;
    if (lista->FTypyTowarow.test(2)) {
      Tekst += "usługi, ";
      ++Innych;
    }
    if (lista->FTypyTowarow.test(3)) {
      Tekst += "PrePaid, ";
      ++Innych;
    }
  }
  // "<bez filtrowania>" replaces the text only when all kinds and all three other types are on,
  // which needs the services types to be countable.
  if (Wszystkie && Innych >= 3) Tekst = "<bez filtrowania>";
  aktywny = !Wszystkie || Innych < Potrzeba;
  Tekst = Trim(Tekst);
  if (Tekst.empty()) return "NIC NIE WYBRANO";
  // After trimming, the text ends with the comma of the last entry, so that comma is dropped.
  if (Tekst.back() == ',') Tekst.pop_back();
  return Tekst;
}
