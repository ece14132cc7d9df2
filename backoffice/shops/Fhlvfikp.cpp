/*
 * Loads every shop parameter and its values once, when the window is built, and then works on
 * three sets of ids: FFiltr is the applied filter, FWybor is the working choice shown in the tree,
 * and FZwiniete holds the ids of collapsed parameters. Pokaz copies the filter into the choice,
 * shows the window modally and, on OK, keeps only the parameters whose choice restricts. The tree
 * grid asks for text, check states and node states one row at a time, and ParametrWiersza turns a
 * flat row into a parameter and value by walking the parameters with their collapsed state. The
 * filter is saved for the user in the registry, and a timer together with mouse capture lets the
 * host's button apply the filter.
 */
#include "backoffice/shops/Fhlvfikp.h"

#include <algorithm>
#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvlipk.h"
#include "backoffice/shops/Dhlvpark.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Messages.h"

namespace {

// The path is built from the caller's key and the trimmed connection name, so each database
// connection keeps its own saved filter under HKEY_CURRENT_USER.
std::string KluczRejestru(TDmHLVWDWykazy* wykazy, const std::string& klucz) {
  return "SOFTWARE\\DRAVIK\\HLVWin\\" + klucz + "\\FiltrSklepy\\" + Trim(wykazy->BazaDanych->GetNazwaPolaczenia());
}

const TColor KolorLinii = RGB(143, 143, 143);

// The four check-box pictures, in the order of their indexes.
TImageList* UtworzObrazkiPol(TComponent* Wlasciciel) {
  // The list belongs to Wlasciciel; each state is drawn by the system as a 13-pixel check-box
  // frame into a temporary bitmap, which is then appended, so GrTreePaintCheckbox can pick a
  // picture by index alone.
  auto* L = new TImageList(Wlasciciel);
  L->SetName("ImLCheck");
  const int Bok = 13;
  L->SetSize(Bok, Bok);
  for (unsigned Stan : {0u, DFCS_INACTIVE, DFCS_CHECKED, DFCS_CHECKED | DFCS_INACTIVE}) {
    TBitmap B(Bok, Bok);
    DrawFrameControl(B.Canvas(), TRect(0, 0, Bok, Bok), DFC_BUTTON, DFCS_BUTTONCHECK | Stan);
    L->Add(&B, nullptr);
  }
  return L;
}

}  // namespace

TFmHLVFiltrKthParam::TFmHLVFiltrKthParam(TComponent* owner, TDmHLVWDWykazy* wykazy, int wymagany)
    : TFmHLVWDDlgBase(owner), FWykazy(wykazy) {
  SetName("FmHLVFiltrKthParam");
  SetCaption("Filtr sklepów");
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons());
  SetClientWidth(244);
  SetClientHeight(291);
  PanDrzewko = new TPanel(this);
  PanDrzewko->SetName("PanDrzewko");
  PanDrzewko->SetParent(this);
  PanDrzewko->SetAlign(alClient);
  PanDrzewko->SetCaption("");
  GrTree = UtworzSiatkeDrzewa(this, PanDrzewko, "GrTree", "Nazwa");
  GrTree->SetParentColor(true);
  GrTree->SetImages(wykazy->ImLWykazy);
  ImLCheck = UtworzObrazkiPol(this);
  GrTree->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrTreeGetText(S, C, R, T); };
  GrTree->OnGetTreeNodeState = [this](TObject* S, int R, int& L, bool& H, bool& E) {
    GrTreeGetTreeNodeState(S, R, L, H, E);
  };
  GrTree->OnExpandOrCollapseTreeBranch = [this](TObject* S, int R, int& Sel, bool E) {
    GrTreeExpandOrCollapseTreeBranch(S, R, Sel, E);
  };
  // Every cell gets a left check box but no text editing, so a click can only toggle, through
  // OnButtonClick.
  GrTree->OnGetEditStyle = [](TObject*, int, int, TMEditStyle& St, bool& A) {
    St = mesLeftCheck;
    A = false;
  };
  GrTree->OnGetCheckStateEx = [this](TObject* S, int C, int R, bool& Ch, bool& E, bool& G) {
    GrTreeGetCheckStateEx(S, C, R, Ch, E, G);
  };
  GrTree->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrTreeButtonClick(S, C, R, D); };
  GrTree->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  GrTree->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { GrTreeMouseMove(S, Sh, X, Y); };
  GrTree->OnGetColors = [this](TObject* S, int C, int R, TColor& Bg, TColor& Fg, bool H) {
    GrTreeGetColors(S, C, R, Bg, Fg, H);
  };
  GrTree->OnGetImages = [this](TObject* S, int R, int& SP, int& SM, int& P, int& M, bool H) {
    GrTreeGetImages(S, R, SP, SM, P, M, H);
  };
  GrTree->OnPaintCheckbox = [this](TObject* S, TCanvas* C, const TRect& R, int Col, int Row, bool Ch, bool E, bool G) {
    GrTreePaintCheckbox(S, C, R, Col, Row, Ch, E, G);
  };
  GrTree->OnPaintTreeStructure = [this](TObject* S, TCanvas* C, const TRect& R, int Row, bool U, bool D, bool Rt,
                                        bool H, bool E, bool Hl,
                                        bool F) { GrTreePaintTreeStructure(S, C, R, Row, U, D, Rt, H, E, Hl, F); };
  // FormCloseQuery keeps the window open on OK while some parameter with values has none chosen.
  OnCloseQuery = [this](TObject* S, bool& C) { FormCloseQuery(S, C); };
  // A resize recounts the rows and stretches the first header section to the new client width.
  PanDrzewko->OnResize = [this](TObject*) { DaneDoKontrolki(GrTree); };
  // The timer is switched on in FormShow and off in FormHide, so it ticks only while the window is
  // visible.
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
  // F2 applies and Escape cancels; both go through PrzyciskKlikniety.
  DodajPrzycisk(StatBar, "OK", "Zastosuj", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  SetActiveControl(GrTree);

  // The parameters are read once: the host makes a new window to see new ones.
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(wykazy, wymagany != 0, false);
  // Sorting by Kolejnosc ascending makes FParametry, and so the tree, follow the configured order.
  Lista->SetPoleSortowania("Kolejnosc");
  Lista->SetSortowanieRosnace(true);
  Lista->Odswiez();
  auto Parametr = TDmHLVWDBase::Utworz<TDmHLVKthParam>(wykazy);
  for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
    Lista->SetPozycja(I);
    // Wartosci and Teksty are filled in step, so index K in one matches index K in the other;
    // GrTreeGetText and OpisFiltru depend on this.
    TParametr P{Lista->GetBiezaceId(), Lista->GetNazwa(), {}, {}};
    // One TDmHLVKthParam object is reused, and Wczytaj reloads it for each parameter id.
    Parametr->Wczytaj(P.Id);
    for (int K = 0; K < Parametr->GetLiczbaWartosci(); ++K) {
      P.Wartosci.push_back(Parametr->GetIdWartosci(K));
      P.Teksty.push_back(Parametr->GetTekstWartosci(K));
    }
    FParametry.push_back(std::move(P));
  }
}

// ---- the model

int TFmHLVFiltrKthParam::Wybrane(const TParametr& p, TQelSetOfIntegers& zbior) {
  // Counts the parameter's value ids that are in the set; for values {5,6,7} and set {6,7,9} it
  // gives 2.
  return static_cast<int>(std::count_if(p.Wartosci.begin(), p.Wartosci.end(), [&](int W) { return zbior.Contains(W); }));
}

bool TFmHLVFiltrKthParam::CzyCzesciowy(const TParametr& p, TQelSetOfIntegers& zbior) {
  const int N = Wybrane(p, zbior);
  // Restricts only when some but not all values are chosen: with 3 values, 2 chosen gives true,
  // while 0 or 3 chosen gives false.
  return p.Wartosci.size() >= 2 && N >= 1 && N < static_cast<int>(p.Wartosci.size());
}

int TFmHLVFiltrKthParam::PobierzLiczbeWierszy() {
  int N = 0;
  // Each parameter takes its own row plus one row per value unless it is collapsed; for parameters
  // with 3 and 2 values, the second collapsed, this gives 1+3+1+0 = 5.
  for (const TParametr& P : FParametry) N += 1 + (FZwiniete.Contains(P.Id) ? 0 : static_cast<int>(P.Wartosci.size()));
  return N;
}

// Subtracts each parameter's block of rows until the row falls inside one; in the example above,
// row 2 gives parameter 0 and value 1, row 4 gives parameter 1 and -1, and row 5 or a negative row
// gives false.
bool TFmHLVFiltrKthParam::ParametrWiersza(int wiersz, int& parametr, int& wartosc) {
  if (wiersz < 0) return false;
  for (size_t I = 0; I < FParametry.size(); ++I) {
    if (wiersz == 0) {
      parametr = static_cast<int>(I);
      wartosc = -1;
      return true;
    }
    --wiersz;
    const int Ile = FZwiniete.Contains(FParametry[I].Id) ? 0 : static_cast<int>(FParametry[I].Wartosci.size());
    if (wiersz < Ile) {
      parametr = static_cast<int>(I);
      wartosc = wiersz;
      return true;
    }
    wiersz -= Ile;
  }
  return false;
}

// Sums the blocks that come before parameter p; with p equal to the number of parameters, the
// result is the total row count.
int TFmHLVFiltrKthParam::WierszParametru(int p) {
  int W = 0;
  for (int I = 0; I < p; ++I)
    W += 1 + (FZwiniete.Contains(FParametry[I].Id) ? 0 : static_cast<int>(FParametry[I].Wartosci.size()));
  return W;
}

// Describes only the parameters of FFiltr that restrict, joining their parts with "; "; when none
// restrict, aktywny is false and a placeholder is returned.
std::string TFmHLVFiltrKthParam::OpisFiltru(bool& aktywny) {
  std::string W;
  for (const TParametr& P : FParametry) {
    if (!CzyCzesciowy(P, FFiltr)) continue;
    std::string Teksty;
    int Ile = 0;
    for (size_t K = 0; K < P.Wartosci.size(); ++K)
      if (FFiltr.Contains(P.Wartosci[K])) {
        Teksty += (Ile++ ? ", " : "") + P.Teksty[K];
      }
    // One chosen value, or joined texts of at most 20 characters, are shown as they are, for
    // example "Red, Green"; longer ones become "Name: chosen/total", for example "Colour: 4/6".
    const std::string Czesc = Ile == 1 || Teksty.size() <= 20
                                  ? Teksty
                                  : P.Nazwa + ": " + IntToStr(Ile) + "/" + IntToStr(static_cast<int>(P.Wartosci.size()));
    W += (W.empty() ? "" : "; ") + Czesc;
  }
  aktywny = !W.empty();
  return aktywny ? W : "<bez filtrowania>";
}

// Adds value id to parameter id only for the chosen values of restricting parameters; a parameter
// with all or none of its values chosen adds nothing.
void TFmHLVFiltrKthParam::PobierzWarunki(TQelIntegerIndex& indeks) {
  indeks.Clear();
  for (const TParametr& P : FParametry)
    if (CzyCzesciowy(P, FFiltr))
      for (int W : P.Wartosci)
        if (FFiltr.Contains(W)) indeks.Add(W, P.Id);
}

// Clears the set first, so a key that cannot be opened gives an empty set and 0. Each value name
// is cut to 1024 characters; names that are blank after trimming, values that are not integers and
// negative values are skipped.
int TFmHLVFiltrKthParam::WczytajZRejestru(const std::string& klucz, TQelSetOfIntegers& zbior) {
  zbior.Clear();
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKeyReadOnly(KluczRejestru(FWykazy, klucz))) return 0;
  TStringList Nazwy;
  R.GetValueNames(&Nazwy);
  for (int I = 0; I < Nazwy.Count(); ++I) {
    const std::string N = Nazwy[I].substr(0, 1024);
    int V;
    if (!Trim(N).empty() && R.TryReadInteger(N, V) && V >= 0) zbior.Add(V);
  }
  return zbior.GetCount();
}

// Checks the saved ids against the current parameters: ids of values that no longer exist are
// dropped, and so are parameters whose saved values cover all of their values or none, so FFiltr
// holds only restricting choices.
void TFmHLVFiltrKthParam::WczytajFiltr(const std::string& klucz) {
  TQelSetOfIntegers Zapisane(64);
  WczytajZRejestru(klucz, Zapisane);
  FFiltr.Clear();
  for (const TParametr& P : FParametry)
    if (CzyCzesciowy(P, Zapisane))
      for (int W : P.Wartosci)
        if (Zapisane.Contains(W)) FFiltr.Add(W);
}

void TFmHLVFiltrKthParam::ZapiszFiltr(const std::string& klucz) {
  TQelIntegerIndex Warunki(64);
  PobierzWarunki(Warunki);
  TQelSetOfIntegers Zapisane(64);
  WczytajZRejestru(klucz, Zapisane);
  // The key is left alone when the saved set has the same count as the conditions and contains
  // each condition's value id.
  bool Ten = Zapisane.GetCount() == Warunki.GetCount();
  for (int I = 0; Ten && I < Warunki.GetCount(); ++I) Ten = Zapisane.Contains(Warunki.GetKeys(I));
  if (Ten) return;
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // Opens the key, creating it if needed, then deletes every existing value before writing, so no
  // value from an older filter remains.
  if (!R.OpenKey(KluczRejestru(FWykazy, klucz), true)) return;
  TStringList Nazwy;
  R.GetValueNames(&Nazwy);
  for (int I = 0; I < Nazwy.Count(); ++I) R.DeleteValue(Nazwy[I]);
  // Each value id is written under "KPWId_" plus its position, for example 12 and 15 become
  // KPWId_0=12 and KPWId_1=15; reading takes every name, so the names only need to be unique.
  for (int I = 0; I < Warunki.GetCount(); ++I) R.WriteInteger("KPWId_" + IntToStr(I), Warunki.GetKeys(I));
}

bool TFmHLVFiltrKthParam::Pokaz(int left, int top, int width, const TRect* przycisk) {
  // Seeds the choice: a parameter with chosen values and at least two values starts with just
  // those ticked, and any other parameter starts with all its values ticked.
  FWybor.Clear();
  for (const TParametr& P : FParametry) {
    const bool Jest = P.Wartosci.size() >= 2 && Wybrane(P, FFiltr) > 0;
    for (int W : P.Wartosci)
      if (!Jest || FFiltr.Contains(W)) FWybor.Add(W);
  }
  SetBounds(left, top, width, Height());
  DaneDoKontrolek();
  // FPrzycisk points at the caller's rectangle, so it is valid only while ShowModal runs;
  // ScopeExit clears it even if ShowModal throws.
  FPrzycisk = przycisk;
  FWcisniety = false;
  int Wynik = mrNone;
  {
    auto Zwolnienie = ScopeExit([&] { FPrzycisk = nullptr; });
    Wynik = ShowModal();
  }
  // On cancel FFiltr stays as it was, and FWybor is seeded again at the next call.
  if (Wynik != mrOk) return false;
  // The new filter keeps only the parameters whose choice is partial, so ticking every value of a
  // parameter removes its restriction.
  FFiltr.Clear();
  for (const TParametr& P : FParametry)
    if (CzyCzesciowy(P, FWybor))
      for (int W : P.Wartosci)
        if (FWybor.Contains(W)) FFiltr.Add(W);
  return true;
}

// ---- the tree

void TFmHLVFiltrKthParam::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrTree) {
    // The row count is recalculated each time because collapsing and expanding changes it.
    GrTree->SetRows(PobierzLiczbeWierszy());
    if (GrTree->Header() && GrTree->Header()->Sections()->Count() > 0)
      (*GrTree->Header()->Sections())[0]->SetSize(GrTree->ClientWidth());
    GrTree->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVFiltrKthParam::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter inside the tree is consumed here and is not passed to the base handling.
  if (Kontrolka == GrTree) {
    Dalej = false;
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVFiltrKthParam::GrTreeGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  int P, W;
  Txt.clear();
  // Txt is cleared first, so other columns and rows outside the tree show nothing.
  if (ACol != 0 || !ParametrWiersza(ARow, P, W)) return;
  const TParametr& Par = FParametry[P];
  if (W >= 0) {
    Txt = Par.Teksty[W];
    return;
  }
  const int N = Wybrane(Par, FWybor), Ile = static_cast<int>(Par.Wartosci.size());
  // A parameter row shows its name followed by "(wszystkie)" when every value is chosen, or "(N z
  // M)" such as "(2 z 5)"; a parameter with no values shows "(wszystkie)", since 0 equals 0.
  Txt = Par.Nazwa + (N == Ile ? " (wszystkie)" : " (" + IntToStr(N) + " z " + IntToStr(Ile) + ")");
}

void TFmHLVFiltrKthParam::GrTreeGetTreeNodeState(TObject*, int ARow, int& ATreeLevel, bool& AHasChildren,
                                                 bool& AIsExpanded) {
  int P, W;
  // Rows outside the tree leave the output values as the grid passed them.
  if (!ParametrWiersza(ARow, P, W)) return;
  ATreeLevel = W < 0 ? 0 : 1;
  AHasChildren = W < 0 && !FParametry[P].Wartosci.empty();
  AIsExpanded = AHasChildren && !FZwiniete.Contains(FParametry[P].Id);
}

void TFmHLVFiltrKthParam::GrTreeExpandOrCollapseTreeBranch(TObject*, int ARow, int& ASelRow, bool AExpand) {
  int BylP = -1, BylW = -1;
  // The selected row's parameter and value are read before the collapsed set changes, because rows
  // shift afterwards.
  ParametrWiersza(GrTree->SelRow(), BylP, BylW);
  auto Ustaw = [&](const TParametr& P) {
    if (AExpand)
      FZwiniete.Remove(P.Id);
    else
      FZwiniete.Add(P.Id);
  };
  int P, W;
  // A negative row expands or collapses every parameter at once.
  if (ARow < 0) {
    for (const TParametr& Par : FParametry) Ustaw(Par);
  } else if (ParametrWiersza(ARow, P, W) && W < 0) {
    Ustaw(FParametry[P]);
  }
  DaneDoKontrolki(GrTree);
  if (BylP >= 0) {
    const int Wartosci = static_cast<int>(FParametry[BylP].Wartosci.size());
    // Selection moves back to the same parameter, or to its value when that value is still
    // visible; if parameter 0 with 3 values collapses while value 2 of parameter 1 is selected,
    // the new row is 1 + 1 + 2 = 4.
    ASelRow = WierszParametru(BylP);
    // The min with the last value index keeps the selection on an existing value row.
    if (BylW >= 0 && !FZwiniete.Contains(FParametry[BylP].Id)) ASelRow += 1 + std::min(BylW, Wartosci - 1);
  }
  OdswiezStan();
}

void TFmHLVFiltrKthParam::GrTreeGetCheckStateEx(TObject*, int, int ARow, bool& Checked, bool& Enabled,
                                                bool& Grayed) {
  int P, W;
  if (!ParametrWiersza(ARow, P, W)) return;
  const TParametr& Par = FParametry[P];
  // A value row is checked when its id is in FWybor and is always enabled.
  if (W >= 0) {
    Checked = FWybor.Contains(Par.Wartosci[W]);
    Enabled = true;
    Grayed = false;
    return;
  }
  // A parameter row is checked when any value is chosen and grayed when only some are; with no
  // values it is disabled and grayed.
  const int N = Wybrane(Par, FWybor), Ile = static_cast<int>(Par.Wartosci.size());
  Checked = N > 0;
  Enabled = Ile > 0;
  Grayed = Ile == 0 || (N > 0 && N < Ile);
}

// Clicking a value toggles it. Clicking a parameter ticks all its values when none are chosen and
// otherwise clears them all, so a partial choice is cleared; the row count does not change, so
// repainting is enough.
void TFmHLVFiltrKthParam::GrTreeButtonClick(TObject*, int, int ARow, bool&) {
  int P, W;
  if (!ParametrWiersza(ARow, P, W)) return;
  const TParametr& Par = FParametry[P];
  if (W >= 0) {
    if (FWybor.Contains(Par.Wartosci[W]))
      FWybor.Remove(Par.Wartosci[W]);
    else
      FWybor.Add(Par.Wartosci[W]);
  } else {
    const bool Zaznacz = Wybrane(Par, FWybor) == 0;
    for (int V : Par.Wartosci)
      if (Zaznacz)
        FWybor.Add(V);
      else
        FWybor.Remove(V);
  }
  GrTree->Invalidate();
}

bool TFmHLVFiltrKthParam::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    // When the button is not allowed, nothing is done and false is returned.
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    // Setting mrOk runs FormCloseQuery, which can still keep the window open.
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// ---- the host's button and the hover row

int TFmHLVFiltrKthParam::WierszPodKursorem(int x, int y) {
  // Returns -1 when the point is not over a cell of the first column or is past the last row.
  int Kol = -1, Wiersz = -1;
  if (!GrTree->ClientToCell(x, y, Kol, Wiersz) || Kol != 0) return -1;
  return Wiersz >= 0 && Wiersz < GrTree->Rows() ? Wiersz : -1;
}

bool TFmHLVFiltrKthParam::CzyNadPrzyciskiem(int x, int y) const {
  // FPrzycisk is held in screen coordinates, so the client point is converted first; without a
  // button the result is false.
  return FPrzycisk && PtInRect(*FPrzycisk, ClientToScreen(TPoint(x, y)));
}

void TFmHLVFiltrKthParam::GrTreeMouseMove(TObject*, TShiftState, int x, int y) {
  const int Nowy = WierszPodKursorem(x, y);
  // Only the old and the new hot rows are repainted, and nothing happens when the row has not
  // changed.
  if (Nowy == FGoracyWiersz) return;
  if (FGoracyWiersz >= 0) GrTree->InvalidateRowEx(FGoracyWiersz);
  FGoracyWiersz = Nowy;
  if (Nowy >= 0) GrTree->InvalidateRowEx(Nowy);
}

void TFmHLVFiltrKthParam::GrTreeGetColors(TObject*, int, int ARow, TColor& Bg, TColor&, bool Highlighted) {
  // The row under the pointer gets a white background unless it is the selected, highlighted row.
  if (ARow == FGoracyWiersz && !Highlighted) Bg = clWhite;
}

void TFmHLVFiltrKthParam::GrTreeGetImages(TObject*, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask, bool) {
  int P, W;
  StatPic = StatMask = Mask = -1;
  // Parameter rows take picture 16 of the list set in the constructor; value rows and rows outside
  // the tree get no picture.
  Pic = ParametrWiersza(ARow, P, W) && W < 0 ? 16 : -1;
}

void TFmHLVFiltrKthParam::GrTreePaintCheckbox(TObject*, TCanvas* Canvas, const TRect& Rect, int, int, bool Checked,
                                              bool Enabled, bool Grayed) {
  // The bitmap is reused for every paint: it is sized to the cell, filled with the grid color, the
  // picture is centered on it, and the result is copied to the grid in one step.
  if (!FObrazPola) FObrazPola = std::make_unique<TBitmap>();
  FObrazPola->SetSize(Rect.Width(), Rect.Height());
  TCanvas* B = FObrazPola->Canvas();
  B->Brush()->SetColor(GrTree->Color());
  B->Brush()->SetStyle(bsSolid);
  B->FillRect(TRect(0, 0, Rect.Width(), Rect.Height()));
  // Disabled comes first, then grayed, then checked, so a disabled row shows picture 1 whatever
  // its other states are.
  const int Indeks = !Enabled ? 1 : Grayed ? 3 : Checked ? 2 : 0;
  ImLCheck->Draw(B, (Rect.Width() - ImLCheck->Width()) / 2, (Rect.Height() - ImLCheck->Height()) / 2, Indeks);
  Canvas->Draw(Rect.Left, Rect.Top, FObrazPola.get());
}

// A 16-pixel column of the tree: its lines through the middle and, on a row
// with children, the expander triangle over them.
void TFmHLVFiltrKthParam::GrTreePaintTreeStructure(TObject*, TCanvas* Canvas, const TRect& Rect, int ARow,
                                                   bool BranchUp, bool BranchDown, bool BranchRight, bool HasChildren,
                                                   bool Expanded, bool Highlighted, bool) {
  // Starts from the colors the cell would use and lets GrTreeGetColors apply the hot-row white, so
  // the tree column matches the rest of the row.
  TColor Tlo = Highlighted ? clHighlight : GrTree->Color(), Pismo = clWindowText;
  GrTreeGetColors(GrTree, 0, ARow, Tlo, Pismo, Highlighted);
  const TColor Pioro = Canvas->Pen()->Color(), Pedzel = Canvas->Brush()->Color();
  const TPenStyle StylPiora = Canvas->Pen()->Style();
  const TBrushStyle StylPedzla = Canvas->Brush()->Style();
  // The grid's pen and brush are put back on exit because the grid's own drawing on this canvas
  // continues afterwards.
  auto Przywroc = ScopeExit([&] {
    Canvas->Pen()->SetColor(Pioro);
    Canvas->Pen()->SetStyle(StylPiora);
    Canvas->Brush()->SetColor(Pedzel);
    Canvas->Brush()->SetStyle(StylPedzla);
  });
  Canvas->Brush()->SetColor(Tlo);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(Rect);
  // X is the middle of the 16-pixel column and Y is the middle of the row.
  const int X = Rect.Left + 8, Y = Rect.Top + Rect.Height() / 2;
  Canvas->Pen()->SetColor(KolorLinii);
  Canvas->Pen()->SetStyle(psSolid);
  // LineTo leaves out its end point: a line reaching the middle ends one past it.
  if (BranchUp || BranchDown) {
    Canvas->MoveTo(X, BranchUp ? Rect.Top : Y);
    Canvas->LineTo(X, BranchDown ? Rect.Bottom : Y + 1);
  }
  if (BranchRight) {
    Canvas->MoveTo(Rect.Left + 14, Y);
    // The right branch runs from pixel 14 back to the middle, or stops at 13 on a row with
    // children, where the triangle covers the middle.
    Canvas->LineTo(HasChildren ? Rect.Left + 13 : X, Y);
  }
  if (!HasChildren) return;
  // An expanded node shows a filled 8-pixel triangle in the lower right; a collapsed one shows a
  // lighter triangle 12 pixels tall pointing right.
  if (Expanded) {
    Canvas->Pen()->SetColor(RGB(143, 143, 47));
    Canvas->Brush()->SetColor(RGB(143, 143, 47));
    Canvas->Polygon({TPoint(X - 4, Y + 4), TPoint(X + 4, Y + 4), TPoint(X + 4, Y - 4)});
  } else {
    Canvas->Pen()->SetColor(RGB(127, 127, 35));
    Canvas->Brush()->SetColor(RGB(239, 239, 159));
    Canvas->Polygon({TPoint(X - 2, Y + 6), TPoint(X + 4, Y), TPoint(X - 2, Y - 6)});
  }
}

void TFmHLVFiltrKthParam::FormShow(TObject*) {
  Timer->SetEnabled(true);
  // The rows are reloaded on show because Pokaz has just reseeded the choice.
  DaneDoKontrolki(GrTree);
}

void TFmHLVFiltrKthParam::FormHide(TObject*) { Timer->SetEnabled(false); }

void TFmHLVFiltrKthParam::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (CzyNadPrzyciskiem(X, Y)) {
    // Taking the capture over the host's button sends the later release to this window; only a
    // left press counts as pressed.
    SetMouseCapture(true);
    FWcisniety = Button == mbLeft;
  } else {
    FWcisniety = false;
    SetMouseCapture(false);
  }
}

void TFmHLVFiltrKthParam::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  // Moving off the button cancels the press and gives up the capture, so a release elsewhere does
  // not apply the filter.
  if (CzyNadPrzyciskiem(X, Y)) {
    SetMouseCapture(true);
  } else {
    FWcisniety = false;
    SetMouseCapture(false);
  }
}

void TFmHLVFiltrKthParam::FormMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // A click needs a left press and a left release, both over the button. A release elsewhere drops
  // the capture; any other release over the button keeps the capture and does nothing.
  const bool Klik = Button == mbLeft && FWcisniety;
  FWcisniety = false;
  if (!CzyNadPrzyciskiem(X, Y)) {
    SetMouseCapture(false);
    return;
  }
  if (!Klik) {
    SetMouseCapture(true);
    return;
  }
  SetMouseCapture(false);
  bool Obsluzono = false;
  // The click runs through the OK button of the status bar, the same path as F2, including the
  // check in FormCloseQuery.
  StatBarButtonClick(this, StatBar->FindButton("OK"), Obsluzono);
}

// Follows the pointer over the host's button, where the window gets no
// mouse moves of its own until it holds the capture.
void TFmHLVFiltrKthParam::TimerTimer(TObject* Sender) {
  // Does nothing without a button, when the window is hidden or inactive, or while any control
  // holds the capture, because the window then gets mouse moves itself.
  if (!FPrzycisk || !Visible() || !Active() || GetCaptureControl()) return;
  TPoint P;
  if (!GetCursorPos(&P) || !PtInRect(*FPrzycisk, P)) return;
  const TPoint W = ScreenToClient(P);
  // The cursor is converted for both the form and the grid, so the capture is taken and the hot
  // row is updated in one tick.
  FormMouseMove(Sender, TShiftState(), W.X, W.Y);
  const TPoint G = GrTree->ScreenToClient(P);
  GrTreeMouseMove(GrTree, TShiftState(), G.X, G.Y);
}

void TFmHLVFiltrKthParam::FormCloseQuery(TObject*, bool& CanClose) {
  // Only OK is checked; cancel always closes.
  if (ModalResult() != mrOk) return;
  for (size_t I = 0; I < FParametry.size(); ++I) {
    const TParametr& P = FParametry[I];
    if (P.Wartosci.empty() || Wybrane(P, FWybor) > 0) continue;
    // Stops at the first parameter that has values but none chosen: the window stays open, the
    // parameter is expanded and selected, and a warning names it.
    CanClose = false;
    FZwiniete.Remove(P.Id);
    DaneDoKontrolki(GrTree);
    GrTree->SetSelRow(WierszParametru(static_cast<int>(I)));
    OdswiezStan();
    Application->MessageBox("Nie wybrano ani jednej wartości parametru " + P.Nazwa + ".\t\n",
                            "Wybór wartości parametrów", MB_OK | MB_ICONWARNING);
    return;
  }
}

namespace {

// The dialog as the contractor window drops it down under its filter edit.
class TFiltrKthParamKontrahentow : public THLVFiltrKthParam {
 public:
  // Each adapter owns its own window, created without an owner and with wymagany 0, and the window
  // is destroyed together with the adapter.
  explicit TFiltrKthParamKontrahentow(TDmHLVWDWykazy* wykazy)
      : FOkno(std::make_unique<TFmHLVFiltrKthParam>(nullptr, wykazy, 0)) {}
  void WypelnijFiltr(TQelIntegerIndex& filtr) override { FOkno->PobierzWarunki(filtr); }
  std::string OpisFiltru(bool& aktywny) override { return FOkno->OpisFiltru(aktywny); }
  bool PokazRozwijane(int x, int y, const TRect& przycisk, int szerokosc) override {
    // The address of przycisk is kept by the window only during the modal show, which ends before
    // this call returns.
    return FOkno->Pokaz(x, y, szerokosc, &przycisk);
  }
  void ZapiszZaznaczenie(const std::string& klucz) override { FOkno->ZapiszFiltr(klucz); }
  void WczytajZaznaczenie(const std::string& klucz) override { FOkno->WczytajFiltr(klucz); }

 private:
  std::unique_ptr<TFmHLVFiltrKthParam> FOkno;
};

}  // namespace

std::unique_ptr<THLVFiltrKthParam> UtworzFiltrKthParamKontrahentow(TDmHLVWDWykazy* wykazy) {
  return std::make_unique<TFiltrKthParamKontrahentow>(wykazy);
}

// Runs the same ordered list query that the constructor makes for wymagany 0, but keeps only ids
// and trimmed names, without loading any values.
std::vector<std::pair<int, std::string>> NiewymaganeParametryKth(TDmHLVWDWykazy* wykazy) {
  std::vector<std::pair<int, std::string>> Parametry;
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(wykazy, false, false);
  Lista->SetPoleSortowania("Kolejnosc");
  Lista->SetSortowanieRosnace(true);
  Lista->Odswiez();
  for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
    Lista->SetPozycja(I);
    Parametry.emplace_back(Lista->GetBiezaceId(), Trim(Lista->GetNazwa()));
  }
  return Parametry;
}
