/*
 * Shows the assortment tree as an indented grid that shares one header with a search row above it
 * and a totals row below it. The rows are built from FLista->Korzen into FWiersze. Before each
 * rebuild the selected row's path goes into FSciezka, so the same node is selected again
 * afterwards. ZablokujOdswiezanie and OdblokujOdswiezanie nest: they empty the rows and count
 * suspensions, and while blocked the grid handlers draw nothing. The form also handles tick-box
 * selection against a set of coordinates, incremental type-to-find cleared by a timer, and moving
 * a branch by cut and paste or by drag, which asks the user and then saves in a transaction.
 * TDrzewkoWykazuTowarow adapts the form to the tree interface the product list window uses.
 */
#include "backoffice/dictionaries/articles/Fhlvastr.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Fhlvwyax.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk1.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Messages.h"

namespace {

// Permission index passed to CzyMoznaZmieniacSlownikiTowarow; it gates cutting and dragging.
const int PrawoAsortymentow = 7;
// The hovered-node marker of the root, whose AsId is -1 like "none".
const int NadKorzeniem = INT_MIN;

// One header column: internal name, visible title, width in pixels, and whether clicking it sorts.
struct TSekcja {
  const char* Nazwa;
  const char* Tytul;
  int Szerokosc;
  bool Klikalna;
};
// Initial header order. Only Nazwa and AsId can be clicked; the five count columns cannot.
const TSekcja Sekcje[] = {
    {"Nazwa", "Asortyment", 300, true},   {"AsId", "Id", 40, true},
    {"Towarow", "Towarów", 80, false},    {"Opakowan", "Opakowań", 70, false},
    {"Uslug", "Usług", 60, false},        {"KodowDod", "K. dodatkowych", 105, false},
    {"KodowWag", "K. ważonych", 85, false},
};
// Count columns in a fixed order, shared by Licznik's pointer table and by the totals array in
// GrRazemKodowGetText.
const char* const SekcjeLicznikow[] = {"Towarow", "Opakowan", "Uslug", "KodowDod", "KodowWag"};

bool JestKorzeniem(THLVAsTreeNode* W) { return W && W->Rodzaj == THLVAsTreeNode::rKorzen; }
bool JestPseudo(THLVAsTreeNode* W) { return W && W->Rodzaj == THLVAsTreeNode::rBezPodasortymentow; }
bool JestGrupaLubLisc(THLVAsTreeNode* W) {
  return W && (W->Rodzaj == THLVAsTreeNode::rGrupa || W->Rodzaj == THLVAsTreeNode::rLisc);
}

// The count a count column shows; false for another column.
bool Licznik(THLVAsTreeNode* W, const std::string& Sekcja, int& Wartosc) {
  // Same order as SekcjeLicznikow; for example "Uslug" at index 2 reads IleUslug.
  const int* Pola[] = {&W->IleGlownych, &W->IleOpakowan, &W->IleUslug, &W->IleDodatkowych, &W->IleWazonych};
  for (int i = 0; i < 5; ++i)
    if (Sekcja == SekcjeLicznikow[i]) {
      Wartosc = *Pola[i];
      return true;
    }
  return false;
}

// The tick-box pictures: unticked, disabled, ticked, partly ticked.
void NarysujPola(TImageList* Lista) {
  // Builds four 13×13 images, at indexes 0 to 3, which GrAsortymentyPaintCheckbox picks by state.
  Lista->SetSize(13, 13);
  for (int Obraz = 0; Obraz < 4; ++Obraz) {
    TBitmap B(13, 13);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(Obraz == 1 ? TColor(RGB(223, 223, 223)) : clWhite);
    C->Pen()->SetColor(Obraz == 1 ? TColor(RGB(159, 159, 159)) : TColor(RGB(63, 63, 63)));
    C->Rectangle(0, 0, 13, 13);
    C->Pen()->SetColor(clBlack);
    // The tick is drawn twice, one pixel apart vertically, to make it two pixels thick.
    if (Obraz == 2)
      for (int d = 0; d < 2; ++d) {
        C->MoveTo(3, 6 + d);
        C->LineTo(5, 8 + d);
        C->LineTo(10, 3 + d);
      }
    // Partly ticked: a grey square inside the box instead of a tick.
    if (Obraz == 3) {
      C->Brush()->SetColor(TColor(RGB(127, 127, 127)));
      C->FillRect(TRect(3, 3, 10, 10));
    }
    Lista->Add(&B, nullptr);
  }
}

}  // namespace

// ============================================================== creation

TFmHLVDrzewkoAsortymentow::TFmHLVDrzewkoAsortymentow(TComponent* owner, TFmHLVWykazTowarow* wykazTowarow,
                                                     TFmHLVWykazAsortymentowZDrzewkiem* wykazAsortymentow,
                                                     TWinControl* panel, TDmHLVListaAsortymentow* lista)
    : TFmHLVWDBase(owner), FWykazTowarow(wykazTowarow), FWykazAsortymentow(wykazAsortymentow), FLista(lista) {
  // The whole form is built in code: a panel, a shared header, three grids, an image list and two
  // timers.
  SetName("FmHLVDrzewkoAsortymentow");
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons());
  PanAsortymenty = new TPanel(this);
  PanAsortymenty->SetName("PanAsortymenty");
  PanAsortymenty->SetParent(this);
  PanAsortymenty->SetAlign(alClient);
  PanAsortymenty->SetBevelOuter(bvLowered);
  HdAsortymenty = new TMHeader(this);
  HdAsortymenty->SetName("HdAsortymenty");
  HdAsortymenty->SetParent(PanAsortymenty);
  HdAsortymenty->SetAlign(alTop);
  HdAsortymenty->SetFloatingTitles(true);
  HdAsortymenty->SetLastSectionAdjust(false);
  for (const TSekcja& S : Sekcje) {
    TMSection* K = HdAsortymenty->Sections()->Add();
    K->SetName(S.Nazwa);
    K->SetTitle(S.Tytul);
    K->SetSize(S.Szerokosc);
    K->SetAllowClick(S.Klikalna);
    K->SetTitleAlignment(maCenter);
    // The name column is aligned left and the other columns right.
    K->SetAlignment(std::string(S.Nazwa) == "Nazwa" ? maLeftTop : maRightBottom);
  }
  HdAsortymenty->OnSectionClick = [this](TMMaster* S, TMSection* K, TMouseButton B, TShiftState Sh) {
    HdAsortymentySectionClick(S, K, B, Sh);
  };
  // Every grid is attached to the same header, so the search row, the tree and the totals row keep
  // their columns aligned.
  auto Siatka = [this](const char* Nazwa, TAlign Wyrownanie) {
    auto* G = new TMTextGrid(this);
    G->SetName(Nazwa);
    G->SetParent(PanAsortymenty);
    G->SetAlign(Wyrownanie);
    G->SetHeader(HdAsortymenty);
    return G;
  };
  // One-row strip above the tree that shows the typed search text. It stays hidden until
  // DaneDoKontrolki finds text.
  GrZnajdz = Siatka("GrZnajdz", alTop);
  GrZnajdz->SetMode(mgmStatic);
  GrZnajdz->SetRows(1);
  GrZnajdz->SetHeight(20);
  GrZnajdz->SetVisible(false);
  GrZnajdz->SetEnabled(false);
  GrZnajdz->SetTabStop(false);
  GrZnajdz->SetParentColor(true);
  GrZnajdz->SetScrollBars(ssNone);
  GrZnajdz->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrZnajdzGetText(S, C, R, T); };
  GrZnajdz->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrZnajdzGetColors(S, C, R, B, F, H);
  };
  // One-row totals strip below the tree. DaneDoKontrolki shows it only when a selection set
  // exists.
  GrRazemKodow = Siatka("GrRazemKodow", alBottom);
  GrRazemKodow->SetMode(mgmStatic);
  GrRazemKodow->SetRows(1);
  GrRazemKodow->SetHeight(20);
  GrRazemKodow->SetReadOnly(true);
  GrRazemKodow->SetEnabled(false);
  GrRazemKodow->SetTabStop(false);
  GrRazemKodow->SetColor(clBtnFace);
  GrRazemKodow->SetScrollBars(ssNone);
  GrRazemKodow->SetVisible(false);
  GrRazemKodow->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrRazemKodowGetText(S, C, R, T); };
  GrRazemKodow->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrRazemKodowGetColors(S, C, R, B, F, H);
  };
  GrAsortymenty = Siatka("GrAsortymenty", alClient);
  GrAsortymenty->SetMode(mgmStatic);
  GrAsortymenty->SetStyle(mgsRowSelect);
  GrAsortymenty->SetGridLineSize(0);
  GrAsortymenty->SetColor(clWhite);
  GrAsortymenty->SetTabStop(true);
  // Typed characters must reach GrAsortymentyKeyPress, which builds the search text from them.
  GrAsortymenty->AlwaysWantChars = true;
  GrAsortymenty->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrAsortymentyGetText(S, C, R, T); };
  GrAsortymenty->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrAsortymentyGetColors(S, C, R, B, F, H);
  };
  GrAsortymenty->OnGetImages = [this](TObject* S, int R, int& SP, int& SM, int& P, int& M, bool H) {
    GrAsortymentyGetImages(S, R, SP, SM, P, M, H);
  };
  GrAsortymenty->OnGetTreeNodeState = [this](TObject* S, int R, int& L, bool& H, bool& E) {
    GrAsortymentyGetTreeNodeState(S, R, L, H, E);
  };
  GrAsortymenty->OnExpandOrCollapseTreeBranch = [this](TObject* S, int R, int& Sel, bool E) {
    GrAsortymentyExpandOrCollapseTreeBranch(S, R, Sel, E);
  };
  GrAsortymenty->OnPaintTreeStructure = [this](TObject* S, TCanvas* C, const TRect& R, int W, bool U, bool D,
                                               bool P, bool H, bool E, bool Hl, bool F) {
    GrAsortymentyPaintTreeStructure(S, C, R, W, U, D, P, H, E, Hl, F);
  };
  GrAsortymenty->OnSelectCell = [this](TObject* S) { GrAsortymentySelectCell(S); };
  GrAsortymenty->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GrAsortymentyCellClick(S, C, R, X, Y, B, Sh);
  };
  GrAsortymenty->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GrAsortymentyGetEditStyle(S, C, R, St, A);
  };
  GrAsortymenty->OnGetCheckStateEx = [this](TObject* S, int C, int R, bool& Ch, bool& E, bool& G) {
    GrAsortymentyGetCheckStateEx(S, C, R, Ch, E, G);
  };
  GrAsortymenty->OnPaintCheckbox = [this](TObject* S, TCanvas* C, const TRect& R, int K, int W, bool Ch, bool E,
                                          bool G) { GrAsortymentyPaintCheckbox(S, C, R, K, W, Ch, E, G); };
  GrAsortymenty->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrAsortymentyButtonClick(S, C, R, D); };
  GrAsortymenty->OnKeyPress = [this](TObject* S, char& K) { GrAsortymentyKeyPress(S, K); };
  GrAsortymenty->OnCanProcessKeyDown = [this](TObject* S, bool& R, WORD K, TShiftState Sh) {
    GrAsortymentyCanProcessKeyDown(S, R, K, Sh);
  };
  GrAsortymenty->OnExit = [this](TObject* S) { GrAsortymentyExit(S); };
  GrAsortymenty->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    GrAsortymentyMouseDown(S, B, Sh, X, Y);
  };
  GrAsortymenty->OnDragOver = [this](TObject* S, TObject* Z, int X, int Y, TDragState St, bool& A) {
    GrAsortymentyDragOver(S, Z, X, Y, St, A);
  };
  GrAsortymenty->OnDragDrop = [this](TObject* S, TObject* Z, int X, int Y) { GrAsortymentyDragDrop(S, Z, X, Y); };
  GrAsortymenty->OnEndDrag = [this](TObject* S, TObject* T, int X, int Y) { GrAsortymentyEndDrag(S, T, X, Y); };
  HdAsortymenty->SetFocusControl(GrAsortymenty);
  ImLCheck = new TImageList(this);
  ImLCheck->SetName("ImLCheck");
  NarysujPola(ImLCheck);
  // Ticks every 100 ms while a drag is under way. It drives auto-scroll at the grid's edges and
  // expands a node held under the cursor.
  TmDrag = new TTimer(this);
  TmDrag->SetName("TmDrag");
  TmDrag->SetEnabled(false);
  TmDrag->SetInterval(100);
  TmDrag->OnTimer = [this](TObject* S) { TmDragTimer(S); };
  // Ticks every 300 ms. It blinks the search cursor and clears the search text once it has gone
  // stale.
  TimerKasowaniePrzeszukiwarki = new TTimer(this);
  TimerKasowaniePrzeszukiwarki->SetName("TimerKasowaniePrzeszukiwarki");
  TimerKasowaniePrzeszukiwarki->SetEnabled(false);
  TimerKasowaniePrzeszukiwarki->SetInterval(300);
  TimerKasowaniePrzeszukiwarki->OnTimer = [this](TObject* S) { TimerKasowaniePrzeszukiwarkiTimer(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
  SetActiveControl(GrAsortymenty);
  // Embedded into the caller's panel and filling it, with the panel's font.
  SetParent(panel);
  SetBounds(0, 0, panel->ClientWidth(), panel->ClientHeight());
  SetAlign(alClient);
  SetVisible(true);
  Font()->Assign(panel->Font());
}

TFmHLVDrzewkoAsortymentow::~TFmHLVDrzewkoAsortymentow() {
  // Both timers are stopped first so that neither handler runs during teardown.
  TmDrag->SetEnabled(false);
  TimerKasowaniePrzeszukiwarki->SetEnabled(false);
  FBitmapa.reset();
  WyczyscWiersze(&FWiersze);
  FSciezka.Clear();
  FSzukany.clear();
}

// ================================================================ helpers

THLVAsTreeNode* TFmHLVDrzewkoAsortymentow::WezelWiersza(int wiersz) const {
  // The free function takes a non-const list; it returns null for a row with no node.
  return ::WezelWiersza(const_cast<THLVWierszeAs*>(&FWiersze), wiersz);
}

TMSection* TFmHLVDrzewkoAsortymentow::SekcjaKolumny(int kolumna) const {
  // Columns index the active sections only. Out of range gives null, which callers treat as "no
  // column".
  if (kolumna < 0 || kolumna >= HdAsortymenty->GetActiveSectionCount()) return nullptr;
  return HdAsortymenty->GetActiveSections(kolumna);
}

int TFmHLVDrzewkoAsortymentow::WierszWezla(THLVAsTreeNode* wezel) const {
  // Linear search. Returns -1 for a node without a row, such as one inside a collapsed branch, and
  // UstawWiersz ignores -1.
  for (size_t i = 0; i < FWiersze.size(); ++i)
    if (FWiersze[i]->Wezel == wezel) return static_cast<int>(i);
  return -1;
}

void TFmHLVDrzewkoAsortymentow::ZapamietajSciezke() {
  // ZbudujWiersze reads this path on the next rebuild to choose the row to select.
  SciezkaWiersza(&FWiersze, FSciezka, GrAsortymenty->SelRow());
}

void TFmHLVDrzewkoAsortymentow::UstawWiersz(int wiersz) {
  // Out-of-range rows, including -1, leave the selection unchanged.
  if (wiersz >= 0 && wiersz < GrAsortymenty->Rows()) GrAsortymenty->SetSelRow(wiersz);
}

void TFmHLVDrzewkoAsortymentow::PokazWezel(THLVAsTreeNode* wezel) {
  // Ancestors are expanded first so the rebuild gives the node a row, which is then selected.
  wezel->RozwinPrzodkow();
  OdswiezDrzewko();
  UstawWiersz(WierszWezla(wezel));
}

template <class F>
void TFmHLVDrzewkoAsortymentow::WBlokadzie(F f) {
  // With a product list window, a THLVBlokadaWykazu on it lives for exactly the call of f. Without
  // a window, f runs with no lock.
  std::optional<THLVBlokadaWykazu> Blokada;
  if (FWykazTowarow) Blokada.emplace(FWykazTowarow);
  f();
}

void TFmHLVDrzewkoAsortymentow::ZglosZmianeAsortymentu(bool zNawigacji) {
  if (OnZmianaAsortymentu) WBlokadzie([&] { OnZmianaAsortymentu(this, zNawigacji); });
}

bool TFmHLVDrzewkoAsortymentow::CzyUprawniony() {
  return CzyMoznaZmieniacSlownikiTowarow(FLista->Wykazy, PrawoAsortymentow);
}

// ====================================================== suspending, rows

void TFmHLVDrzewkoAsortymentow::ZablokujOdswiezanie(bool zachowajSzukanie) {
  // Suspending also ends any drag in progress.
  ResetujPrzeciaganie();
  if (!FWiersze.empty()) {
    // The current node is stored without notifying, and the path is saved before the rows are
    // freed.
    UstawBiezacyAsortyment(false);
    ZapamietajSciezke();
    WyczyscWiersze(&FWiersze);
  }
  // An id the list asked to select is put at the front of the saved path and then consumed by
  // setting it back to -1.
  if (FLista->IdDoUstawienia >= 0) {
    FSciezka.Insert(0, FLista->IdDoUstawienia);
    FLista->IdDoUstawienia = -1;
  }
  // Nested suspensions each need their own OdblokujOdswiezanie.
  ++FZawieszenie;
  // Keeps the search text alive while another form is active. Only OdblokujOdswiezanie clears this
  // flag.
  if (zachowajSzukanie && FZawieszenie > 0) FZachowajSzukanie = true;
}

void TFmHLVDrzewkoAsortymentow::OdblokujOdswiezanie() {
  // Only the unblock that makes CzyZablokowane false rebuilds the tree.
  --FZawieszenie;
  if (CzyZablokowane()) return;
  FZachowajSzukanie = false;
  OdswiezDrzewko();
}

void TFmHLVDrzewkoAsortymentow::OdswiezDrzewko() {
  // FWOdswiezaniu is set around the final callback, so a refresh started from inside it returns at
  // once.
  if (FWOdswiezaniu) return;
  if (!FWiersze.empty()) {
    // Before a rebuild the current node is pushed to the list and listeners are told. While
    // blocked, UstawBiezacyAsortyment does nothing.
    UstawBiezacyAsortyment(true);
    ZapamietajSciezke();
    WyczyscWiersze(&FWiersze);
  }
  // While blocked the rows stay empty, and every grid handler draws nothing.
  if (CzyZablokowane()) return;
  // Returns the row that matches the saved path.
  int Wiersz = ZbudujWiersze(&FWiersze, FLista->Korzen.get(), &FSciezka);
  // One-shot request from the list that overrides the path. A negative PokazAsId picks the root
  // row.
  if (FLista->DoPokazania) {
    FLista->DoPokazania = false;
    const int AsId = FLista->PokazAsId;
    for (size_t i = 0; i < FWiersze.size(); ++i) {
      THLVAsTreeNode* W = FWiersze[i]->Wezel;
      if (JestKorzeniem(W)) {
        if (AsId < 0) {
          Wiersz = static_cast<int>(i);
          break;
        }
      } else if (W->AsId == AsId) {
        Wiersz = static_cast<int>(i);
        // With PokazBezPodasortymentow set, the scan goes past the group's own row to the pseudo
        // row with the same AsId. For example, group 5 at row 3 with its pseudo row at row 7
        // selects row 7.
        if (!FLista->PokazBezPodasortymentow || JestPseudo(W)) break;
      }
    }
  }
  // Tick states are copied from the selection set before the rows are drawn.
  UstawStanyZaznaczenia();
  GrAsortymenty->SetRows(static_cast<int>(FWiersze.size()));
  GrAsortymenty->Invalidate();
  if (GrRazemKodow->Visible()) GrRazemKodow->Invalidate();
  UstawWiersz(Wiersz);
  DaneDoKontrolki(HdAsortymenty);
  FWOdswiezaniu = true;
  // The flag is cleared even if the callback raises.
  auto Sprzatanie = ScopeExit([&] { FWOdswiezaniu = false; });
  if (FWykazAsortymentow) FWykazAsortymentow->ZmianaZaznaczenia(true);
}

void TFmHLVDrzewkoAsortymentow::UstawBiezacyAsortyment(bool powiadom) {
  if (CzyZablokowane()) return;
  // Without a selected node the list records the root: id -1, kind rKorzen.
  FLista->BiezacyAsId = -1;
  FLista->BiezacyRodzaj = THLVAsTreeNode::rKorzen;
  if (THLVAsTreeNode* W = WezelWiersza(GrAsortymenty->SelRow())) {
    FLista->BiezacyAsId = W->AsId;
    FLista->BiezacyRodzaj = W->Rodzaj;
    // A negative id, as the root has, does not move the list's cursor.
    if (W->AsId >= 0) FLista->UstawSieNaElemencie(W->AsId, -1);
    if (powiadom) GrAsortymenty->Invalidate();
  }
  // Listeners are told even when no node is selected.
  if (powiadom) ZglosZmianeAsortymentu(true);
}

THLVAsTreeNode* TFmHLVDrzewkoAsortymentow::PobierzBiezacyWezel() {
  return CzyZablokowane() ? nullptr : WezelWiersza(GrAsortymenty->SelRow());
}

TQelSetOfCoords* TFmHLVDrzewkoAsortymentow::PobierzZaznaczenie() {
  // With an assortment window, ticks exist only in its mode 5. Otherwise the owner supplies the
  // set through the callback. Null means no tick boxes and no totals row.
  if (FWykazAsortymentow) return FWykazAsortymentow->Tryb == 5 ? FWykazAsortymentow->Zaznaczenie.get() : nullptr;
  TQelSetOfCoords* Z = nullptr;
  if (OnPobierzZaznaczenie) OnPobierzZaznaczenie(this, Z);
  return Z;
}

void TFmHLVDrzewkoAsortymentow::UstawStanyZaznaczenia() {
  if (CzyZablokowane() || !FLista->Korzen) return;
  if (TQelSetOfCoords* Z = PobierzZaznaczenie()) FLista->Korzen->UstawStanyWyboru(*Z);
}

void TFmHLVDrzewkoAsortymentow::ZglosZmianeZaznaczenia() {
  if (OnZmianaZaznaczenia) OnZmianaZaznaczenia(this);
}

void TFmHLVDrzewkoAsortymentow::UstawKolumneNazwyPierwsza() {
  // Moves the name column to the front and makes sure it is active.
  TMSection* N = HdAsortymenty->Sections()->Find("Nazwa");
  if (!N) return;
  if (N->Index() != 0) N->SetIndex(0);
  N->SetActive(true);
}

void TFmHLVDrzewkoAsortymentow::PokazTylkoNazwe() {
  // Leaves only the name column, not clickable, and stretches it to the grid's width.
  TMSections* S = HdAsortymenty->Sections();
  for (int i = 0; i < S->Count(); ++i) {
    TMSection* K = (*S)[i];
    const bool Nazwa = K->HasName("Nazwa");
    K->SetActive(Nazwa);
    if (Nazwa) K->SetAllowClick(false);
  }
  HdAsortymenty->SetLastSectionAdjust(true);
}

// ============================================================ row actions

void TFmHLVDrzewkoAsortymentow::WykonajAkcjeNaWierszu(int wiersz, bool ctrl) {
  // Picks a status-bar button by mode. Ctrl or mode 0 picks "Szczegoly", modes 1 to 4 pick "OK",
  // and any other mode with a selection set ticks this row's branch alone.
  if (CzyZablokowane()) return;
  PrzerwijPrzeciaganie();
  THLVAsTreeNode* W = WezelWiersza(wiersz);
  if (!W) return;
  // Puts the list's cursor on the row's assortment before a button acts on it.
  if (W->AsId >= 0) FLista->UstawSieNaElemencie(W->AsId, -1);
  std::string Nazwa;
  if (FWykazAsortymentow) {
    const char M = FWykazAsortymentow->Tryb;
    if (ctrl || M == 0) {
      Nazwa = "Szczegoly";
    } else if (M >= 1 && M <= 4) {
      Nazwa = "OK";
    } else if (TQelSetOfCoords* Z = PobierzZaznaczenie()) {
      // The old selection is kept so it can be compared with the one the branch gives.
      TQelSetOfCoords Kopia(200);
      Kopia.CopySet(*Z);
      Z->Clear();
      W->UstawWybor(*Z, true);
      OdswiezDrzewko();
      ZglosZmianeZaznaczenia();
      // "OK" is pressed only when the old set was non-empty and equal to the new one. For example,
      // old {5,6} with a branch giving {5,6} confirms; old {5} with a branch giving {5,6} differs
      // in count and only changes the ticks.
      if (!Kopia.GetIsEmpty() && Kopia.GetCount() == Z->GetCount()) {
        Kopia.RemoveSet(*Z);
        if (Kopia.GetIsEmpty()) Nazwa = "OK";
      }
    }
    if (!Nazwa.empty())
      if (TMStatusButton* P = FWykazAsortymentow->StatBar->FindButton(Nazwa)) P->DoClick();
    return;
  }
  // Without an assortment window the owner names the button, asked inside the product list lock.
  if (!OnPrzyciskAkcji) return;
  TMStatusButton* P = nullptr;
  WBlokadzie([&] { OnPrzyciskAkcji(this, P); });
  if (P) P->DoClick();
}

void TFmHLVDrzewkoAsortymentow::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter on any other control goes to the base form.
  if (Kontrolka != GrAsortymenty) return TFmHLVWDBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
  Dalej = false;
  WykonajAkcjeNaWierszu(GrAsortymenty->SelRow(), CtrlEnter);
  // Enter is reported as not coming from navigation.
  ZglosZmianeAsortymentu(false);
}

void TFmHLVDrzewkoAsortymentow::Dispatch(TMessage& Message) {
  // The row action posted by a double click arrives here.
  if (Message.Msg == WM_AKCJA_NA_WIERSZU)
    ObsluzKomunikatAkcji(Message);
  else
    TFmHLVWDBase::Dispatch(Message);
}

void TFmHLVDrzewkoAsortymentow::ObsluzKomunikatAkcji(TMessage& Message) {
  // WParam carries the row; a non-zero LParam means Ctrl was held.
  WykonajAkcjeNaWierszu(static_cast<int>(Message.WParam), Message.LParam != 0);
  Message.Result = 0;
}

void TFmHLVDrzewkoAsortymentow::PokazMenuKontekstowe(int wiersz, int x, int y) {
  if (CzyZablokowane() || !FWykazAsortymentow) return;
  int Pozycja = -1;
  // The menu gets position -1 for the root or when the list cannot find the node's id.
  if (THLVAsTreeNode* W = WezelWiersza(wiersz))
    if (W->AsId >= 0 && FLista->UstawSieNaElemencie(W->AsId, -1)) Pozycja = FLista->GetPozycja();
  FWykazAsortymentow->PokazMenuKontekstowe(Pozycja, x, y);
}

// ================================================================ the grid

void TFmHLVDrzewkoAsortymentow::GrAsortymentyGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  if (CzyZablokowane()) return;
  THLVAsTreeNode* W = WezelWiersza(ARow);
  TMSection* S = SekcjaKolumny(ACol);
  // Rows or columns with no node or no section stay blank.
  if (!W || !S) return;
  int Wartosc = 0;
  if (S->HasName("Nazwa"))
    Txt = W->Nazwa;
  else if (S->HasName("AsId"))
    Txt = JestGrupaLubLisc(W) ? IntToStr(W->AsId) : "";
  else if (Licznik(W, S->Name(), Wartosc))
    Txt = IntToStr(Wartosc);
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyGetColors(TObject*, int, int ARow, TColor& BGColor, TColor& FGColor,
                                                       bool Highlighted) {
  // While blocked, only the highlight background is set.
  if (CzyZablokowane()) {
    if (Highlighted) BGColor = TColor(RGB(47, 79, 95));
    return;
  }
  THLVAsTreeNode* W = WezelWiersza(ARow);
  if (!W) return;
  // Text colour priority: root and pseudo rows grey, the cut assortment green, a row whose name
  // begins with the search text blue, anything else black. Highlighted rows use the lighter
  // variant.
  const bool Specjalny = JestKorzeniem(W) || JestPseudo(W);
  const bool Oznaczony = !Specjalny && FWyciety >= 0 && W->AsId == FWyciety;
  const bool Pasuje = !Specjalny && !FSzukany.empty() &&
                      W->DlugoscWspolnegoPoczatku(FSzukany) == static_cast<int>(FSzukany.size());
  if (Specjalny)
    FGColor = Highlighted ? TColor(RGB(175, 175, 175)) : TColor(RGB(79, 79, 79));
  else if (Oznaczony)
    FGColor = Highlighted ? TColor(RGB(127, 255, 127)) : TColor(RGB(63, 159, 63));
  else if (Pasuje)
    FGColor = Highlighted ? TColor(RGB(0, 255, 255)) : TColor(RGB(0, 0, 255));
  else
    FGColor = Highlighted ? TColor(RGB(255, 255, 255)) : TColor(RGB(0, 0, 0));
  if (Highlighted) {
    BGColor = TColor(RGB(47, 79, 95));
    return;
  }
  // Background marks the selected node's branch: the node itself, any assortment it contains, or a
  // pseudo row whose parent is the node or inside it. Cien picks the shaded variant of either
  // tint.
  const bool Cien = CieniowanieWiersza(&FWiersze, ARow);
  THLVAsTreeNode* B = WezelWiersza(GrAsortymenty->SelRow());
  const bool Pod = B && (B == W || (W->AsId >= 0 && B->CzyZawiera(W->AsId, false)) ||
                         (JestPseudo(W) && W->Rodzic && (W->Rodzic == B || B->CzyZawiera(W->Rodzic->AsId, false))));
  if (Pod)
    BGColor = Cien ? TColor(RGB(223, 223, 183)) : TColor(RGB(223, 223, 255));
  else
    BGColor = Cien ? TColor(RGB(255, 255, 183)) : TColor(RGB(255, 255, 255));
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyGetImages(TObject*, int ARow, int& StatPic, int& StatMask, int& Pic,
                                                       int& Mask, bool) {
  // -1 means no picture. Otherwise the value is an index into the list that DaneDoKontrolki sets:
  // 28 for a pseudo row, 27 for an expanded group, 4 for the rest. The root gets none.
  StatPic = StatMask = Pic = Mask = -1;
  if (CzyZablokowane()) return;
  THLVAsTreeNode* W = WezelWiersza(ARow);
  if (!W || JestKorzeniem(W)) return;
  if (JestPseudo(W))
    Pic = 28;
  else if (W->Rodzaj == THLVAsTreeNode::rGrupa && W->Rozwiniety)
    Pic = 27;
  else
    Pic = 4;
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyGetTreeNodeState(TObject*, int ARow, int& ATreeLevel,
                                                              bool& AHasChildren, bool& AIsExpanded) {
  THLVAsTreeNode* W = CzyZablokowane() ? nullptr : WezelWiersza(ARow);
  if (!W) return;
  ATreeLevel = PoziomWiersza(&FWiersze, ARow);
  // Only the root and groups can have children; leaves and pseudo rows are drawn as ends.
  AHasChildren = JestKorzeniem(W) || W->Rodzaj == THLVAsTreeNode::rGrupa;
  AIsExpanded = AHasChildren && W->Rozwiniety;
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyExpandOrCollapseTreeBranch(TObject*, int ARow, int& ASelRow,
                                                                        bool AExpand) {
  if (CzyZablokowane()) return;
  // A negative row applies to the whole tree through row 0, which is the root, using
  // UstawRozwiniecie.
  if (ARow < 0) {
    if (THLVAsTreeNode* W = WezelWiersza(0)) W->UstawRozwiniecie(AExpand);
  } else {
    THLVAsTreeNode* W = WezelWiersza(ARow);
    // Only root and group rows toggle, and only their own flag.
    if (!W || !(JestKorzeniem(W) || W->Rodzaj == THLVAsTreeNode::rGrupa)) return;
    W->Rozwiniety = AExpand;
  }
  OdswiezDrzewko();
  // The row selected after the rebuild is passed back to the grid.
  ASelRow = GrAsortymenty->SelRow();
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyPaintTreeStructure(TObject*, TCanvas* Canvas, const TRect& Rect, int,
                                                                bool ABranchUp, bool ABranchDown, bool ABranchRight,
                                                                bool AHasChildren, bool AIsExpanded, bool, bool) {
  // Pen and brush are restored on every exit, so the grid's own drawing is unaffected.
  const TColor Pioro = Canvas->Pen()->Color(), Pedzel = Canvas->Brush()->Color();
  const TPenStyle StylPiora = Canvas->Pen()->Style();
  const TBrushStyle StylPedzla = Canvas->Brush()->Style();
  auto Sprzatanie = ScopeExit([&] {
    Canvas->Pen()->SetColor(Pioro);
    Canvas->Pen()->SetStyle(StylPiora);
    Canvas->Brush()->SetColor(Pedzel);
    Canvas->Brush()->SetStyle(StylPedzla);
  });
  // C is the stem's x, 8 px into the cell; M is the cell's vertical middle.
  const int C = Rect.Left + 8, M = Rect.Top + Rect.Height() / 2;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(GrAsortymenty->Color());
  Canvas->FillRect(Rect);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(TColor(RGB(255, 143, 143)));
  // Stem: the full height when branches go both up and down, otherwise only the half that has a
  // branch.
  if (ABranchUp && ABranchDown) {
    Canvas->MoveTo(C, Rect.Top);
    Canvas->LineTo(C, Rect.Bottom);
  } else if (ABranchUp) {
    Canvas->MoveTo(C, Rect.Top);
    Canvas->LineTo(C, M);
  } else if (ABranchDown) {
    Canvas->MoveTo(C, M);
    Canvas->LineTo(C, Rect.Bottom);
  }
  if (ABranchRight) {
    // A node with children gets only a dot at x+14, because its triangle covers the stub. Any
    // other node gets a stub from x+14 back to the stem.
    if (AHasChildren) {
      Canvas->SetPixels(Rect.Left + 14, M, TColor(RGB(255, 143, 143)));
    } else {
      Canvas->MoveTo(Rect.Left + 14, M);
      Canvas->LineTo(Rect.Left + 8, M);
    }
  }
  if (AHasChildren) {
    // Expanded: a filled triangle in the lower right. Collapsed: a right-pointing triangle with a
    // light fill. FloodFill fills inside the outline colour.
    if (AIsExpanded) {
      const TColor K = TColor(RGB(143, 143, 47));
      Canvas->Pen()->SetColor(K);
      Canvas->Brush()->SetColor(K);
      Canvas->Polygon({TPoint(C - 4, M + 4), TPoint(C + 4, M + 4), TPoint(C + 4, M - 4)});
      Canvas->FloodFill(C + 1, M + 1, K, fsBorder);
    } else {
      const TColor Obrys = TColor(RGB(127, 127, 35));
      Canvas->Pen()->SetColor(Obrys);
      Canvas->Brush()->SetColor(TColor(RGB(239, 239, 159)));
      Canvas->Polygon({TPoint(C - 2, M + 6), TPoint(C + 4, M), TPoint(C - 2, M - 6)});
      Canvas->FloodFill(C, M, Obrys, fsBorder);
    }
  }
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentySelectCell(TObject*) {
  // Moving the selection updates the list and notifies, then refreshes the status.
  UstawBiezacyAsortyment(true);
  OdswiezStan();
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyCellClick(TObject*, int, int ARow, int X, int Y, TMouseButton Button,
                                                       TShiftState Shift) {
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    // Double click posts the action as a message, so it runs after the click has been fully
    // handled.
    PostMessage(Handle(), WM_AKCJA_NA_WIERSZU, WPARAM(ARow), Shift.Contains(ssCtrl) ? 1 : 0);
  } else if (Button == mbRight) {
    // Right click ends any drag or cut, selects the row and opens the menu there.
    PrzerwijPrzeciaganie();
    UstawWiersz(ARow);
    PokazMenuKontekstowe(ARow, X, Y);
  }
  ZglosZmianeAsortymentu(false);
}

// ===================================================== ticks and totals

void TFmHLVDrzewkoAsortymentow::GrAsortymentyGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& EditStyle,
                                                          bool&) {
  // Tick boxes appear only in column 0 and only while a selection set exists.
  if (ACol == 0 && !CzyZablokowane() && WezelWiersza(ARow) && PobierzZaznaczenie()) EditStyle = mesLeftCheck;
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyGetCheckStateEx(TObject*, int ACol, int ARow, bool& Checked,
                                                             bool& Enabled, bool& Grayed) {
  Checked = Enabled = Grayed = false;
  THLVAsTreeNode* W = CzyZablokowane() ? nullptr : WezelWiersza(ARow);
  if (ACol != 0 || !W || !PobierzZaznaczenie()) return;
  // A read-only grid shows the ticks as disabled.
  Enabled = !GrAsortymenty->ReadOnly();
  Checked = W->StanWyboru == THLVAsTreeNode::swWybrany;
  // Any state other than fully selected or unselected is drawn partly ticked.
  Grayed = !Checked && W->StanWyboru != THLVAsTreeNode::swNiewybrany;
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyPaintCheckbox(TObject*, TCanvas* Canvas, const TRect& Rect, int, int,
                                                           bool AChecked, bool AEnabled, bool AGrayed) {
  // Image choice: disabled 1 beats partly ticked 3, which beats ticked 2, otherwise 0. These match
  // NarysujPola's order.
  const int Obraz = !AEnabled ? 1 : AGrayed ? 3 : AChecked ? 2 : 0;
  // One bitmap is reused for every box. Its background is painted in the grid's colour and it is
  // centred in the cell.
  if (!FBitmapa) FBitmapa = std::make_unique<TBitmap>(ImLCheck->Width(), ImLCheck->Height());
  TCanvas* B = FBitmapa->Canvas();
  B->Brush()->SetStyle(bsSolid);
  B->Brush()->SetColor(GrAsortymenty->Color());
  B->FillRect(TRect(0, 0, FBitmapa->Width(), FBitmapa->Height()));
  ImLCheck->Draw(B, 0, 0, Obraz);
  Canvas->Draw(Rect.Left + (Rect.Width() - FBitmapa->Width()) / 2, Rect.Top + (Rect.Height() - FBitmapa->Height()) / 2,
               FBitmapa.get());
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyButtonClick(TObject*, int ACol, int ARow, bool& Down) {
  PrzerwijPrzeciaganie();
  if (CzyZablokowane() || ACol != 0 || GrAsortymenty->ReadOnly()) return;
  TQelSetOfCoords* Z = PobierzZaznaczenie();
  THLVAsTreeNode* W = WezelWiersza(ARow);
  if (!Z || !W) return;
  // Down ticks or unticks the whole branch in the set. The rebuild then refreshes the tick states
  // of every row.
  W->UstawWybor(*Z, Down);
  OdswiezDrzewko();
  ZglosZmianeZaznaczenia();
}

void TFmHLVDrzewkoAsortymentow::GrRazemKodowGetText(TObject*, int ACol, int, std::string& Txt) {
  Txt.clear();
  TMSection* S = SekcjaKolumny(ACol);
  TQelSetOfCoords* Z = PobierzZaznaczenie();
  if (!S || !Z) return;
  int Wartosci[5] = {};
  // The arguments are ordered so that Wartosci ends in SekcjeLicznikow order: index 0 Towarow, 1
  // Opakowan, 2 Uslug, 3 KodowDod, 4 KodowWag.
  if (FLista->Korzen) FLista->Korzen->SumujLicznikiWybranych(Wartosci[0], Wartosci[3], Wartosci[1], Wartosci[2], Wartosci[4]);
  if (S->HasName("Nazwa")) {
    // The name column shows how many ids are in the set, then the label for the code counts that
    // follow.
    Txt = "Asortymentów " + IntToStr(Z->GetCount()) + ", kodów:";
    return;
  }
  for (int i = 0; i < 5; ++i)
    if (S->HasName(SekcjeLicznikow[i])) Txt = IntToStr(Wartosci[i]);
}

void TFmHLVDrzewkoAsortymentow::GrRazemKodowGetColors(TObject*, int, int, TColor& BGColor, TColor& FGColor,
                                                      bool Highlighted) {
  // A highlighted cell keeps the strip's normal colours, so the totals row shows no selection.
  if (!Highlighted) return;
  BGColor = GrRazemKodow->Color();
  FGColor = GrRazemKodow->Font()->Color();
}

// ============================================================ the header

void TFmHLVDrzewkoAsortymentow::PrzewinHeader(TMSection* sekcja) {
  // Shifts the first visible section one step at a time until the section fits in view. It stops
  // at either end or when the header refuses to move, so the loop always ends.
  for (;;) {
    const int Pierwsza = HdAsortymenty->GetFirstVisibleActiveSection();
    const int Lewa = HdAsortymenty->GetSectionPositions(sekcja->Index());
    int Nowa;
    if (Lewa < 0)
      Nowa = Pierwsza - 1;
    else if (Lewa + sekcja->GetRealSize() > HdAsortymenty->Width())
      Nowa = Pierwsza + 1;
    else
      break;
    if (Nowa < 0 || Nowa >= HdAsortymenty->GetActiveSectionCount()) break;
    HdAsortymenty->SetFirstVisibleActiveSection(Nowa);
    if (HdAsortymenty->GetFirstVisibleActiveSection() == Pierwsza) break;
  }
}

void TFmHLVDrzewkoAsortymentow::DaneDoKontrolki(TWinControl* Kontrolka) {
  TDmHLVWDWykazy* W = FLista->Wykazy;
  if (Kontrolka == GrAsortymenty) {
    // The tree pictures come from the shared list ImLWykazy.
    if (GrAsortymenty->Images() != W->ImLWykazy) GrAsortymenty->SetImages(W->ImLWykazy);
    GrAsortymenty->Invalidate();
  } else if (Kontrolka == GrZnajdz) {
    GrZnajdz->SetVisible(!FSzukany.empty());
    if (GrZnajdz->HandleAllocated()) GrZnajdz->InvalidateRowEx(0);
  } else if (Kontrolka == GrRazemKodow) {
    GrRazemKodow->SetVisible(PobierzZaznaczenie() != nullptr);
    if (GrRazemKodow->Visible()) GrRazemKodow->Invalidate();
  } else if (Kontrolka == HdAsortymenty) {
    HdAsortymenty->SetImages(W->ImLSort);
    // The count columns are switched off when the list has no counters.
    if (!FLista->ZLicznikami)
      for (const char* N : SekcjeLicznikow)
        if (TMSection* S = HdAsortymenty->Sections()->Find(N)) S->SetActive(false);
    if (FWykazAsortymentow) {
      TMSections* S = HdAsortymenty->Sections();
      TMSection* Sortowana = nullptr;
      int N = 0;
      for (int i = 0; i < S->Count(); ++i) {
        TMSection* K = (*S)[i];
        int Obraz = -1;
        // The first ten active sections get first images 1 to 9 then 0, from N % 10, but only when
        // clickable. The others get none.
        if (K->Active() && ++N <= 10 && K->AllowClick()) Obraz = N % 10;
        K->SetFirstImageIndex(Obraz);
        K->SetSecondImageIndex(-1);
        if (!Trim(FLista->PoleSortowania).empty() && K->HasName(Trim(FLista->PoleSortowania))) Sortowana = K;
      }
      if (Sortowana) {
        // The sorted column gets second image 10 for ascending or 11 for descending, and is
        // scrolled into view.
        Sortowana->SetSecondImageIndex(FLista->SortowanieRosnace ? 10 : 11);
        if (Sortowana->Active()) PrzewinHeader(Sortowana);
      }
    }
  }
  TFmHLVWDBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVDrzewkoAsortymentow::HdAsortymentySectionClick(TMMaster*, TMSection* Section, TMouseButton Button,
                                                          TShiftState) {
  if (Button != mbLeft) return;
  // Any left click on the header clears the search text.
  KasujPrzeszukiwarke(true);
  if (!FWykazAsortymentow || !Section) return;
  const std::string Pole = FLista->PoleSortowania;
  const bool Rosnaco = FLista->SortowanieRosnace;
  // Clicking the sorted column flips the direction. Another column is accepted through
  // CzyPoleSortowania and sorts ascending; a refused one changes nothing.
  if (Section->HasName(Trim(Pole))) {
    FLista->SetSortowanieRosnace(!Rosnaco);
  } else {
    std::string Nowe = Section->Name();
    if (FLista->CzyPoleSortowania(Nowe)) {
      FLista->SetPoleSortowania(Nowe);
      FLista->SetSortowanieRosnace(true);
    }
  }
  // The list is refreshed only if the field or the direction actually changed.
  if (FLista->PoleSortowania != Pole || FLista->SortowanieRosnace != Rosnaco) FWykazAsortymentow->Odswiez(false);
}

// ================================================================ search

void TFmHLVDrzewkoAsortymentow::KasujPrzeszukiwarke(bool pelne) {
  const bool Byl = !FSzukany.empty();
  FSzukany.clear();
  // A full clear also resets the time and the blink and always repaints. A partial clear with
  // nothing typed returns early.
  if (pelne) {
    FCzasSzukania = 0;
    FKursor = false;
  }
  if (!Byl && !pelne) return;
  DaneDoKontrolki(GrZnajdz);
  if (GrAsortymenty->HandleAllocated()) GrAsortymenty->Invalidate();
  OdswiezStan();
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyKeyPress(TObject*, char& Key) {
  const unsigned char Z = static_cast<unsigned char>(Key);
  // Control characters other than backspace pass on to the grid untouched.
  if (Z != 8 && Z < 32) return;
  // With search off, the tree blocked or nothing listed, the key is swallowed and the text
  // dropped.
  if (!SzukanieWlaczone || CzyZablokowane() || !FLista->Korzen || FLista->Query->GetIsEmpty()) {
    FSzukany.clear();
    Key = 0;
    return;
  }
  // A leading space or backspace is swallowed, so the text never starts with a space and is never
  // popped when empty.
  if ((Z == ' ' || Z == 8) && FSzukany.empty()) {
    Key = 0;
    return;
  }
  FCzasSzukania = Now();
  const std::string Stary = FSzukany;
  if (Z == 8)
    FSzukany.pop_back();
  else
    FSzukany += Key;
  Key = 0;
  int Dlugosc = 0;
  FLista->Korzen->NajdluzszyPrefiks(Dlugosc, FSzukany);
  // The text is cut to the longest prefix any node's name has. For example, with names "Buty" and
  // "Bluzy", typing "Bx" leaves "B".
  if (Dlugosc < static_cast<int>(FSzukany.size())) FSzukany.resize(static_cast<size_t>(Dlugosc));
  if (FSzukany != Stary && !FSzukany.empty()) {
    THLVAsTreeNode* Od = nullptr;
    // A changed, non-empty text jumps to the first match searched from the start. No match clears
    // the text.
    if (THLVAsTreeNode* W = FLista->Korzen->ZnajdzWgPoczatku(Od, FSzukany, true))
      PokazWezel(W);
    else
      FSzukany.clear();
  }
  FCzasSzukania = Now();
  GrAsortymenty->Invalidate();
  OdswiezStan();
  if (FSzukany != Stary) DaneDoKontrolki(GrZnajdz);
  ZglosZmianeAsortymentu(true);
}

bool TFmHLVDrzewkoAsortymentow::ZnajdzAsortyment(bool tylkoSprawdz, bool wPrzod) {
  if (FSzukany.empty() || !FLista->Korzen) return false;
  THLVAsTreeNode* Od = PobierzBiezacyWezel();
  // Searches from the current node in the given direction. tylkoSprawdz only reports whether a
  // match exists.
  THLVAsTreeNode* W = FLista->Korzen->ZnajdzWgPoczatku(Od, FSzukany, wPrzod);
  if (!W) return false;
  if (tylkoSprawdz || CzyZablokowane()) return true;
  PokazWezel(W);
  FCzasSzukania = Now();
  return true;
}

void TFmHLVDrzewkoAsortymentow::SkrocSzukanyTekst() {
  WBlokadzie([&] {
    int Dlugosc = 0;
    // Cuts the text to a prefix that still exists, for example after the tree has changed.
    if (FLista->Korzen) FLista->Korzen->NajdluzszyPrefiks(Dlugosc, FSzukany);
    if (Dlugosc >= static_cast<int>(FSzukany.size())) return;
    FSzukany.resize(static_cast<size_t>(Dlugosc));
    GrAsortymenty->Invalidate();
    OdswiezStan();
    DaneDoKontrolki(GrZnajdz);
  });
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyCanProcessKeyDown(TObject*, bool& AResult, WORD AKey, TShiftState) {
  // While a search is typed, space is not treated as a key-down by the grid, so it reaches
  // KeyPress as part of the text.
  if (AKey == ' ' && !Trim(FSzukany).empty()) AResult = false;
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyExit(TObject*) { KasujPrzeszukiwarke(false); }

void TFmHLVDrzewkoAsortymentow::GrZnajdzGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  TMSection* S = SekcjaKolumny(ACol);
  if (ARow != 0 || !S || !S->HasName("Nazwa")) return;
  Txt = FSzukany;
  // The "|" cursor blinks with FKursor and shows only while the tree has focus.
  if (FKursor && GrAsortymenty->Focused()) Txt += "|";
}

void TFmHLVDrzewkoAsortymentow::GrZnajdzGetColors(TObject*, int ACol, int ARow, TColor& BGColor, TColor& FGColor,
                                                  bool) {
  FGColor = TColor(RGB(0, 0, 255));
  TMSection* S = SekcjaKolumny(ACol);
  BGColor = ARow == 0 && S && S->HasName("Nazwa") ? clWindow : clBtnFace;
}

void TFmHLVDrzewkoAsortymentow::TimerKasowaniePrzeszukiwarkiTimer(TObject*) {
  // Nothing to do without text or while a modal result is pending.
  if (FSzukany.empty() || ModalResult() != mrNone) return;
  if (Screen->ActiveForm() == FormaGlowna()) {
    // The timeout is clamped to 1 to 59 seconds; for example 0 gives 1 and 90 gives 59.
    const int T = std::clamp(CzasKasowaniaPrzeszukiwarki, 1, 59);
    FKursor = !FKursor;
    // The text is cleared when focus has left the tree or no key came within T seconds.
    if (AktywnaKontrolka() != GrAsortymenty || double(FCzasSzukania) + double(T) / SecsPerDay < double(Now()))
      KasujPrzeszukiwarke(false);
  } else if (!FZachowajSzukanie) {
    KasujPrzeszukiwarke(false);
    FKursor = false;
  }
  if (GrZnajdz->HandleAllocated()) GrZnajdz->InvalidateRowEx(0);
}

void TFmHLVDrzewkoAsortymentow::FormShow(TObject*) {
  if (!TimerKasowaniePrzeszukiwarki->Enabled()) TimerKasowaniePrzeszukiwarki->SetEnabled(true);
}

void TFmHLVDrzewkoAsortymentow::FormClose(TObject*, TCloseAction&) { TimerKasowaniePrzeszukiwarki->SetEnabled(false); }

// ========================================================= moving branches

bool TFmHLVDrzewkoAsortymentow::CzyMoznaPrzenosic() { return FWykazAsortymentow || OnOdswiezPoPrzeniesieniu; }

bool TFmHLVDrzewkoAsortymentow::CzyDozwolonyCel(THLVAsTreeNode* cel, int asId) {
  // The target must be a real node and not a pseudo row, and the moved id must be valid.
  if (!cel || JestPseudo(cel) || asId < 0) return false;
  // Neither the node itself nor anything below it can take it. The root, whose AsId is -1, skips
  // this check.
  if (!JestKorzeniem(cel) && (cel->AsId == asId || cel->CzyMaPrzodka(asId, false))) return false;
  // Refused when the target already contains the id as CzyZawiera with true reports it.
  return !cel->CzyZawiera(asId, true);
}

void TFmHLVDrzewkoAsortymentow::ResetujLiczniki() {
  FTiki = 0;
  // Auto-scroll starts at one step per 4 ticks.
  FOkres = 4;
  FKierunek = 0;
  FNadWezlem = -1;
}

void TFmHLVDrzewkoAsortymentow::ResetujPrzeciaganie() {
  FPrzeciagany = -1;
  FStartPrzeciagania = 0;
  ResetujLiczniki();
  TmDrag->SetEnabled(false);
}

bool TFmHLVDrzewkoAsortymentow::WytnijAsortyment(bool tylkoSprawdz) {
  // Only one cut at a time, none while dragging, and only with the permission.
  if (CzyZablokowane() || !CzyMoznaPrzenosic() || FPrzeciagany >= 0 || !CzyUprawniony() || FWyciety >= 0)
    return false;
  THLVAsTreeNode* W = PobierzBiezacyWezel();
  if (!JestGrupaLubLisc(W)) return false;
  if (tylkoSprawdz) return true;
  // The cut node is only marked, and drawn green, until it is pasted or cancelled.
  FWyciety = W->AsId;
  OdswiezDrzewko();
  return true;
}

bool TFmHLVDrzewkoAsortymentow::AnulujWyciecie(bool tylkoSprawdz) {
  if (FWyciety < 0) return false;
  if (tylkoSprawdz) return true;
  FWyciety = -1;
  OdswiezDrzewko();
  return true;
}

bool TFmHLVDrzewkoAsortymentow::WklejAsortyment(bool tylkoSprawdz) {
  if (CzyZablokowane() || !CzyMoznaPrzenosic() || FPrzeciagany >= 0 || FWyciety < 0) return false;
  THLVAsTreeNode* W = PobierzBiezacyWezel();
  if (!CzyDozwolonyCel(W, FWyciety)) return false;
  // Pasting on the root makes the node top-level, with parent -1.
  if (!tylkoSprawdz) PrzeniesAsortyment(FWyciety, JestKorzeniem(W) ? -1 : W->AsId);
  return true;
}

bool TFmHLVDrzewkoAsortymentow::PrzerwijPrzeciaganie() {
  if (GrAsortymenty->Dragging()) GrAsortymenty->EndDrag(false);
  ResetujPrzeciaganie();
  // Ends both a drag and a cut; returns whether a cut was cancelled.
  return AnulujWyciecie(false);
}

void TFmHLVDrzewkoAsortymentow::ZakonczPrzeciaganie() {
  if (GrAsortymenty->Dragging()) GrAsortymenty->EndDrag(false);
  ResetujPrzeciaganie();
}

void TFmHLVDrzewkoAsortymentow::PrzeniesAsortyment(int asId, int nowyRodzicId) {
  ResetujLiczniki();
  TmDrag->SetEnabled(false);
  // An invalid move just clears the drag and cut state and rebuilds.
  if (asId < 0 || asId == nowyRodzicId || !CzyMoznaPrzenosic()) {
    FPrzeciagany = -1;
    FStartPrzeciagania = 0;
    FWyciety = -1;
    OdswiezDrzewko();
    return;
  }
  auto E = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(FLista->Wykazy);
  WBlokadzie([&] {
    std::string NazwaRodzica;
    if (nowyRodzicId >= 0) {
      // The same element object is reused, so the parent's name is read before the moved node is
      // loaded.
      E->Wczytaj(nowyRodzicId);
      NazwaRodzica = E->GetNazwa();
    }
    E->Wczytaj(asId);
    std::string Pytanie = "Czy na pewno chcesz przenieść asortyment \"" + E->GetNazwa() +
                          "\"\r\nwraz z całą zawartością - wszystkimi jego towarami i podasortymentami\r\n";
    Pytanie += nowyRodzicId < 0 ? "tak, żeby się stał jednym z głównych asortymentów ?"
                                : "do asortymentu \"" + NazwaRodzica + "\" ?\r\n";
    const int Odpowiedz =
        Application->MessageBox(Pytanie, "Przenoszenie asortymentu", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // The node to select after the refresh is the cut one, or else the dragged one.
    const int Pokaz = FWyciety >= 0 ? FWyciety : FPrzeciagany;
    // Drag and cut state is cleared before the answer is acted on, so both answers leave no
    // pending move.
    FPrzeciagany = -1;
    FStartPrzeciagania = 0;
    FWyciety = -1;
    if (Odpowiedz != IDYES) {
      OdswiezDrzewko();
      return;
    }
    THLVBazaDanych* B = FLista->Wykazy->BazaDanych;
    // The refresh runs even if the transaction raises.
    auto Sprzatanie = ScopeExit([&] { OdswiezPoPrzeniesieniu(Pokaz); });
    WlasnaTransakcja(B, [&] {
      // Reloaded inside the transaction, and written only if the parent really differs.
      E->Wczytaj(asId);
      if (E->GetRodzicAsId() != nowyRodzicId) {
        E->SetRodzicAsId(nowyRodzicId);
        E->Zapisz();
      }
    });
  });
}

void TFmHLVDrzewkoAsortymentow::OdswiezPoPrzeniesieniu(int asId) {
  // Consumed on the next suspension, which puts it at the front of the saved path.
  FLista->IdDoUstawienia = asId;
  if (FWykazAsortymentow) FWykazAsortymentow->Odswiez(true);
  if (OnOdswiezPoPrzeniesieniu) WBlokadzie([&] { OnOdswiezPoPrzeniesieniu(this); });
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int Y) {
  // A drag starts only on a plain left press, with no modifiers, other buttons or double click.
  if (!Shift.Contains(ssLeft) || Shift.Contains(ssShift) || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) ||
      Shift.Contains(ssRight) || Shift.Contains(ssMiddle) || Shift.Contains(ssDouble))
    return;
  if (GrAsortymenty->Dragging() || GrAsortymenty->EditorMode() || CzyZablokowane() || !CzyMoznaPrzenosic() ||
      FWyciety >= 0 || !CzyUprawniony())
    return;
  int Kolumna = -1, Wiersz = -1;
  GrAsortymenty->MouseToCell(X, Y, Kolumna, Wiersz);
  if (!SekcjaKolumny(Kolumna)) return;
  THLVAsTreeNode* W = WezelWiersza(Wiersz);
  if (!JestGrupaLubLisc(W)) return;
  TMCellHit Trafienie;
  if (!GrAsortymenty->CellHit(X, Y, Kolumna, Wiersz, Trafienie)) return;
  // Only a press on the node's picture, its state image or a tree line starts a drag.
  if (!Trafienie.StateImage && !Trafienie.Picture && Trafienie.Line < 0) return;
  // A 3-pixel threshold keeps small mouse movements from becoming a drag.
  GrAsortymenty->BeginDrag(false, 3);
  FPrzeciagany = W->AsId;
  FStartPrzeciagania = Now();
  ResetujLiczniki();
  TmDrag->SetEnabled(true);
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyDragOver(TObject*, TObject*, int X, int Y, TDragState, bool& Accept) {
  Accept = false;
  if (CzyZablokowane() || !GrAsortymenty->Dragging() || FPrzeciagany < 0 || !CzyMoznaPrzenosic() || FWyciety >= 0)
    return;
  int Kolumna = -1, Wiersz = -1;
  GrAsortymenty->MouseToCell(X, Y, Kolumna, Wiersz);
  // Accepted only over a column whose node CzyDozwolonyCel allows.
  Accept = SekcjaKolumny(Kolumna) && CzyDozwolonyCel(WezelWiersza(Wiersz), FPrzeciagany);
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyDragDrop(TObject*, TObject*, int X, int Y) {
  // Ignored with no start time or with non-positive coordinates. A drop within 500 ms of the press
  // is ignored too, so a quick click cannot move a branch.
  if (CzyZablokowane() || FPrzeciagany < 0 || !CzyMoznaPrzenosic() || FWyciety >= 0 || X <= 0 || Y <= 0 ||
      double(FStartPrzeciagania) < 0.1 || double(Now()) - double(FStartPrzeciagania) < 500.0 / MSecsPerDay)
    return;
  int Kolumna = -1, Wiersz = -1;
  GrAsortymenty->MouseToCell(X, Y, Kolumna, Wiersz);
  THLVAsTreeNode* Cel = WezelWiersza(Wiersz);
  if (SekcjaKolumny(Kolumna) && CzyDozwolonyCel(Cel, FPrzeciagany))
    PrzeniesAsortyment(FPrzeciagany, JestKorzeniem(Cel) ? -1 : Cel->AsId);
}

void TFmHLVDrzewkoAsortymentow::GrAsortymentyEndDrag(TObject*, TObject*, int, int) { ResetujPrzeciaganie(); }

void TFmHLVDrzewkoAsortymentow::TmDragTimer(TObject*) {
  // A tick with no drag stops the timer.
  if (FPrzeciagany < 0) {
    ResetujLiczniki();
    TmDrag->SetEnabled(false);
    return;
  }
  TPoint P;
  GetCursorPos(&P);
  P = GrAsortymenty->ScreenToClient(P);
  // Above or below the grid it auto-scrolls. A change of direction restarts with period 4 and
  // scrolls at once. Then every FOkres ticks the period drops: upward straight to 1, downward one
  // at a time (4, 3, 2, 1).
  if (P.Y < 0 || P.Y >= GrAsortymenty->ClientHeight()) {
    const int Kierunek = P.Y < 0 ? -1 : 1;
    FNadWezlem = -1;
    if (FKierunek != Kierunek) {
      FKierunek = Kierunek;
      FTiki = 0;
      FOkres = 4;
    } else if (++FTiki >= FOkres) {
      FTiki = 0;
      FOkres = Kierunek < 0 ? 1 : std::max(FOkres - 1, 1);
    }
    // Scrolls only on ticks where the counter has just restarted.
    if (FTiki != 0) return;
    if (Kierunek < 0 && GrAsortymenty->TopRow() > 0)
      GrAsortymenty->SetTopRow(GrAsortymenty->TopRow() - 1);
    else if (Kierunek > 0 && GrAsortymenty->TopRow() + GrAsortymenty->VisibleRowCount() < GrAsortymenty->Rows())
      GrAsortymenty->SetTopRow(GrAsortymenty->TopRow() + 1);
    return;
  }
  FKierunek = 0;
  FOkres = 4;
  int Kandydat = -1;
  int Kolumna = -1, Wiersz = -1;
  GrAsortymenty->MouseToCell(P.X, P.Y, Kolumna, Wiersz);
  THLVAsTreeNode* W = WezelWiersza(Wiersz);
  TMCellHit Trafienie;
  // Candidate for expanding: a collapsed root or group in column 0 that is neither the dragged
  // node nor inside it, with the cursor on the cell body rather than a line or border.
  if (Kolumna == 0 && W && !W->Rozwiniety &&
      (JestKorzeniem(W) || W->Rodzaj == THLVAsTreeNode::rGrupa) && W->AsId != FPrzeciagany &&
      (JestKorzeniem(W) || !W->CzyMaPrzodka(FPrzeciagany, false)) &&
      GrAsortymenty->CellHit(P.X, P.Y, Kolumna, Wiersz, Trafienie) && Trafienie.Line < 0 && !Trafienie.Border &&
      !Trafienie.VertLine && !Trafienie.HorzLine)
    Kandydat = JestKorzeniem(W) ? NadKorzeniem : W->AsId;
  if (Kandydat == -1) {
    FTiki = 0;
    FNadWezlem = -1;
  } else if (Kandydat != FNadWezlem) {
    FNadWezlem = Kandydat;
    FTiki = 0;
  } else if (++FTiki >= 7) {
    W->Rozwiniety = true;
    FTiki = 0;
    FNadWezlem = -1;
    OdswiezDrzewko();
  }
}

// ================================================== the product list seam

namespace {

// The tree as the product list window asks for it.
class TDrzewkoWykazuTowarow : public THLVDrzewkoAsortymentow {
 public:
  // The form is built without an assortment window: name column only, search on, and its callbacks
  // forwarded to the product list window.
  TDrzewkoWykazuTowarow(TFmHLVWykazTowarow* Okno, TDmHLVListaAsortymentow* Lista, TWinControl* Panel)
      : F(std::make_unique<TFmHLVDrzewkoAsortymentow>(nullptr, Okno, nullptr, Panel, Lista)) {
    F->PokazTylkoNazwe();
    F->SzukanieWlaczone = true;
    F->OnZmianaAsortymentu = [Okno](TObject*, bool ZNawigacji) { Okno->ZmianaAsortymentuWDrzewku(ZNawigacji); };
    F->OnOdswiezPoPrzeniesieniu = [Okno](TObject*) { Okno->OdswiezNaZadanieDrzewka(); };
    F->OnPrzyciskAkcji = [Okno](TObject*, TMStatusButton*& P) { P = Okno->PrzyciskSzczegolowDlaDrzewka(); };
  }
  TWinControl* GrAsortymenty() override { return F->GrAsortymenty; }
  bool CzyZablokowane() override { return F->CzyZablokowane(); }
  // Suspending from the product list keeps the search text.
  void Zablokuj() override { F->ZablokujOdswiezanie(true); }
  void Odblokuj() override { F->OdblokujOdswiezanie(); }
  void PrzerwijPrzeciaganie() override { F->PrzerwijPrzeciaganie(); }
  void UstawBiezacyAsortyment(bool Zdarzenie) override { F->UstawBiezacyAsortyment(Zdarzenie); }
  THLVAsTreeNode* PobierzBiezacyWezel() override { return F->PobierzBiezacyWezel(); }
  bool WytnijAsortyment(bool TylkoSprawdz) override { return F->WytnijAsortyment(TylkoSprawdz); }
  bool AnulujWyciecie(bool TylkoSprawdz) override { return F->AnulujWyciecie(TylkoSprawdz); }
  bool WklejAsortyment(bool TylkoSprawdz) override { return F->WklejAsortyment(TylkoSprawdz); }
  bool ZnajdzAsortyment(bool Naprzod, bool TylkoSprawdz) override {
    // The form takes its arguments in the other order, so they are swapped here.
    return F->ZnajdzAsortyment(TylkoSprawdz, Naprzod);
  }
  bool CzyJestTekstSzukania() override { return F->CzySzukanieAktywne(); }
  void PrzytnijTekstSzukania() override { F->SkrocSzukanyTekst(); }
  void KasujTekstSzukania() override { F->KasujPrzeszukiwarke(true); }
  void OdswiezKontrolki() override {
    // Refreshes the header, tree, totals and search row, in that order.
    for (TWinControl* K : {static_cast<TWinControl*>(F->HdAsortymenty), static_cast<TWinControl*>(F->GrAsortymenty),
                           static_cast<TWinControl*>(F->GrRazemKodow), static_cast<TWinControl*>(F->GrZnajdz)})
      F->DaneDoKontrolki(K);
  }
  void PobierzRozwiniete(TQelSetOfIntegers& Ids) override {
    if (F->GetLista()->Korzen) F->GetLista()->Korzen->PobierzRozwiniete(Ids);
  }

 private:
  // Owns the form; it is destroyed with the adapter.
  std::unique_ptr<TFmHLVDrzewkoAsortymentow> F;
};

}  // namespace

std::unique_ptr<THLVDrzewkoAsortymentow> UtworzDrzewkoWykazuTowarow(TFmHLVWykazTowarow* okno,
                                                                    TDmHLVListaAsortymentow* lista, TWinControl* panel) {
  return std::make_unique<TDrzewkoWykazuTowarow>(okno, lista, panel);
}
