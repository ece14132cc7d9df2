/*
 * Builds the parameter form: name, type (list of values or range of numbers), a grid of value
 * texts and codes, and min/max edits. The grid draws straight from the TDmHLVParametr through its
 * callbacks, and it finds columns by header section name through Kolumna. For an editable list,
 * the grid has an extra last row where typing a text adds a new value. Before an existing
 * parameter is saved, PrzedZapisem asks the user to confirm when a category default or a product's
 * value falls outside the new definition, and stops the save if the user declines.
 */
#include "backoffice/dictionaries/parameters/Fhlvfmpa.h"

#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Creates a label with rodzic as both its owner and its parent, at (x, y).
TLabel* Etykieta(TWinControl* rodzic, const char* nazwa, const char* tekst, int x, int y) {
  auto* L = new TLabel(rodzic);
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetLeft(x);
  L->SetTop(y);
  L->SetCaption(tekst);
  return L;
}

// A 2 px top-line bevel used as a section separator.
TBevel* Linia(TWinControl* rodzic, const char* nazwa, int x, int y, int w) {
  auto* B = new TBevel(rodzic);
  B->SetName(nazwa);
  B->SetParent(rodzic);
  B->SetShape(bsTopLine);
  B->SetBounds(x, y, w, 2);
  return B;
}

// Text colour of the new-entry row; LimonkaNowego is used when the row is highlighted.
const TColor ZielonyNowego = static_cast<TColor>(0x008000);
const TColor LimonkaNowego = static_cast<TColor>(0x00FF00);

}  // namespace

TFmHLVFormularzParametru::TFmHLVFormularzParametru(TComponent* owner, TDmHLVParametr* parametr)
    : TFmHLVFormularzElementu(owner, parametr) {
  SetName("FmHLVFormularzParametru");
  SetClientWidth(330);
  SetClientHeight(400);
  KeyPreview = true;
  // Creates an edit that reports its exit to ZmianaKontrolki; a Maks of 0 leaves the length
  // unlimited.
  auto Pole = [this](const char* Nazwa, int X, int Y, int W, int Maks) {
    auto* E = new TEdit(this);
    E->SetName(Nazwa);
    E->SetParent(this);
    E->SetBounds(X, Y, W, 24);
    E->SetTabStop(true);
    if (Maks) E->SetMaxLength(Maks);
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  };
  LblNazwa = Etykieta(this, "LblNazwa", "Nazwa:", 48, 12);
  EdNazwa = Pole("EdNazwa", 96, 8, 220, 0);
  LblNazwa->FocusControl = EdNazwa;
  LblTyp = Etykieta(this, "LblTyp", "Typ:", 48, 44);
  CbTyp = new THLVComboBox(this);
  CbTyp->SetName("CbTyp");
  CbTyp->SetParent(this);
  CbTyp->SetBounds(96, 40, 150, 24);
  // The item order matters: index 1 means range (SetTypPar(ItemIndex() == 1)) and index 0 means
  // list.
  CbTyp->Items()->Add("lista wartości");
  CbTyp->Items()->Add("zakres liczb");
  CbTyp->SetTabStop(true);
  CbTyp->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbTyp->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblLista = Etykieta(this, "LblLista", "Lista wartości:", 8, 76);
  BvLista = Linia(this, "BvLista", 100, 84, 222);
  PanWartosci = new TPanel(this);
  PanWartosci->SetName("PanWartosci");
  PanWartosci->SetParent(this);
  PanWartosci->SetBounds(8, 96, 314, 200);
  PanWartosci->SetBevelOuter(bvLowered);
  PanWartosci->SetCaption("");
  HdWartosci = new TMHeader(this);
  HdWartosci->SetName("HdWartosci");
  HdWartosci->SetParent(PanWartosci);
  HdWartosci->SetAlign(alTop);
  // The section names "Tekst" and "Wartosc" are what Kolumna returns and what the grid handlers
  // compare; the titles are only shown.
  for (auto [Nazwa, Tytul, Rozmiar] : {std::tuple{"Tekst", "Tekst", 160}, {"Wartosc", "Wartość", 60}}) {
    TMSection* S = HdWartosci->Sections()->Add();
    S->SetName(Nazwa);
    S->SetTitle(Tytul);
    S->SetSize(Rozmiar);
    S->SetTitleAlignment(maCenter);
    S->SetAllowClick(false);
  }
  SBarLista = new TMStatusButtonBar(this);
  SBarLista->SetName("SBarLista");
  SBarLista->SetParent(PanWartosci);
  SBarLista->SetAlign(alBottom);
  SBarLista->OnButtonClick = [this](TMStatusButtonBar* S, TMStatusButton* B, bool& H) { SBarListaButtonClick(S, B, H); };
  const TShiftState Shift = TShiftState() << ssShift;
  DodajPrzycisk(SBarLista, "Usun", "Usuń", ShortCut(VK_DELETE, TShiftState() << ssCtrl));
  DodajPrzycisk(SBarLista, "Przesun", "Przesuń", 0)->SetShortCutText("Shift+Strzałki");
  DodajPrzycisk(SBarLista, "WGore", "W górę", ShortCut(VK_UP, Shift), false);
  DodajPrzycisk(SBarLista, "WDol", "W dół", ShortCut(VK_DOWN, Shift), false);
  GrWartosci = new TMTextGrid(this);
  GrWartosci->SetName("GrWartosci");
  GrWartosci->SetParent(PanWartosci);
  GrWartosci->SetAlign(alClient);
  GrWartosci->SetMode(mgmPreferEdit);
  GrWartosci->SetStyle(mgsRowSelect);
  GrWartosci->SetHeader(HdWartosci);
  GrWartosci->SetTabStop(true);
  GrWartosci->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrWartosciGetText(Sn, C, R, T); };
  GrWartosci->OnGetEditText = [this](TObject* Sn, int C, int R, std::string& T) { GrWartosciGetEditText(Sn, C, R, T); };
  GrWartosci->OnGetEditStyle = [this](TObject* Sn, int C, int R, TMEditStyle& St, bool& A) {
    GrWartosciGetEditStyle(Sn, C, R, St, A);
  };
  GrWartosci->OnGetEditLimit = [this](TObject* Sn, int C, int R, int& L) { GrWartosciGetEditLimit(Sn, C, R, L); };
  GrWartosci->OnGetAlignment = [this](TObject* Sn, int C, int R, TMAlignment& A) { GrWartosciGetAlignment(Sn, C, R, A); };
  GrWartosci->OnGetColors = [this](TObject* Sn, int C, int R, TColor& B, TColor& F, bool H) {
    GrWartosciGetColors(Sn, C, R, B, F, H);
  };
  GrWartosci->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) {
    GrWartosciAcceptText(Sn, C, R, V, I);
  };
  GrWartosci->OnNavigation = [this](TObject* Sn, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E,
                                    bool& H) { GrWartosciNavigation(Sn, N, C, R, L, T, E, H); };
  // BiezacaWartosc depends on the selected row, so the button states are recomputed on each
  // selection.
  GrWartosci->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  HdWartosci->SetFocusControl(GrWartosci);
  LblZakres = Etykieta(this, "LblZakres", "Zakres liczb:", 8, 308);
  BvZakres = Linia(this, "BvZakres", 100, 316, 222);
  LblWartoscMin = Etykieta(this, "LblWartoscMin", "od:", 48, 336);
  // A limit of 9 characters keeps every typed number below 10^9, inside int range.
  EdWartoscMin = Pole("EdWartoscMin", 80, 332, 90, 9);
  LblWartoscMax = Etykieta(this, "LblWartoscMax", "do:", 184, 336);
  EdWartoscMax = Pole("EdWartoscMax", 216, 332, 90, 9);
  LblWartoscMin->FocusControl = EdWartoscMin;
  LblWartoscMax->FocusControl = EdWartoscMax;
}

TDmHLVParametr* TFmHLVFormularzParametru::GetParametr() { return static_cast<TDmHLVParametr*>(Element); }

bool TFmHLVFormularzParametru::CzyMoznaEdytowac() { return CzyKonfiguracjaKategorii(Wykazy); }

void TFmHLVFormularzParametru::IndeksyIkon(int& ikona, int& nakladka) {
  // The icon depends on the type: one index for range, another for list.
  ikona = GetParametr()->GetTypPar() ? 17 : 16;
  nakladka = -1;
}

void TFmHLVFormularzParametru::UstawZElementu() {
  SetCaption(Element->CzyNowy() ? "Nowy parametr" : "Parametr [" + IntToStr(Element->GetId()) + "]");
}

// Maps a grid column to its section name, counting active sections only; for example, with "Tekst"
// inactive, column 0 is "Wartosc". It returns an empty string past the last column.
std::string TFmHLVFormularzParametru::Kolumna(int ACol) {
  TMSections* S = HdWartosci->Sections();
  int K = 0;
  for (int I = 0; I < S->Count(); ++I)
    if ((*S)[I]->Active() && K++ == ACol) return (*S)[I]->Name();
  return "";
}

// The reverse of Kolumna for "Tekst"; it falls back to 0 when that section is not active.
int TFmHLVFormularzParametru::KolumnaTekstu() {
  TMSections* S = HdWartosci->Sections();
  int K = 0;
  for (int I = 0; I < S->Count(); ++I) {
    if (!(*S)[I]->Active()) continue;
    if ((*S)[I]->HasName("Tekst")) return K;
    ++K;
  }
  return 0;
}

bool TFmHLVFormularzParametru::EdycjaListy() { return CzyMoznaEdytowac() && !GetParametr()->GetTypPar(); }

// Returns -1 unless the list is editable and the grid has focus; the new-entry row (R == count)
// also gives -1, so the buttons never act on it.
int TFmHLVFormularzParametru::BiezacaWartosc() {
  if (!EdycjaListy() || AktywnaKontrolka() != GrWartosci) return -1;
  const int R = GrWartosci->SelRow();
  return R >= 0 && R < GetParametr()->GetIloscWartosci() ? R : -1;
}

void TFmHLVFormularzParametru::OdswiezStan() {
  TFmHLVFormularzElementu::OdswiezStan();
  // For N = 3 and R = 2: Usun and Przesun on, WGore on, WDol off.
  const int N = GetParametr()->GetIloscWartosci();
  const int R = N > 0 ? BiezacaWartosc() : -1;
  auto Ustaw = [this](const char* Nazwa, bool Wlaczony) {
    if (TMStatusButton* P = SBarLista->FindButton(Nazwa)) P->SetEnabled(Wlaczony);
  };
  Ustaw("Usun", R >= 0);
  Ustaw("Przesun", R >= 0 && N > 1);
  Ustaw("WGore", R >= 0 && N >= 2 && R > 0);
  Ustaw("WDol", R >= 0 && N >= 2 && R < N - 1);
}

void TFmHLVFormularzParametru::KontrolkaDoDanych(TWinControl* Kontrolka) {
  TDmHLVParametr* P = GetParametr();
  if (CzyMoznaEdytowac()) {
    if (Kontrolka == EdNazwa) {
      P->SetNazwa(EdNazwa->GetText());
    } else if (Kontrolka == CbTyp) {
      // A type change refreshes the icon, the range edits and the grid, because what they show and
      // enable depends on the type; this is skipped while PrzenoszenieWszystkich is set.
      P->SetTypPar(CbTyp->ItemIndex() == 1);
      if (!PrzenoszenieWszystkich) {
        NarysujIkone();
        DaneDoKontrolki(EdWartoscMin);
        DaneDoKontrolki(EdWartoscMax);
        DaneDoKontrolki(GrWartosci);
      }
    } else if ((Kontrolka == EdWartoscMin || Kontrolka == EdWartoscMax) && P->GetTypPar()) {
      const bool Min = Kontrolka == EdWartoscMin;
      const int Stara = Min ? P->GetWartMin() : P->GetWartMax();
      // Trimmed text that does not parse keeps the old bound; for example, "abc" leaves the
      // minimum unchanged.
      const int V = StrToIntDef(Trim(static_cast<TEdit*>(Kontrolka)->GetText()), Stara);
      if (Min)
        P->SetWartMin(V);
      else
        P->SetWartMax(V);
      // The other bound's edit is refreshed after this one is stored.
      if (!PrzenoszenieWszystkich) DaneDoKontrolki(Min ? EdWartoscMax : EdWartoscMin);
    }
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVFormularzParametru::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == GrWartosci) {
    // Dalej is cleared, and the grid's editor is handled here before the base handler sees the
    // key.
    Dalej = false;
    GrWartosci->HideEditorGoForward();
  }
  TFmHLVFormularzElementu::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVFormularzParametru::DaneDoKontrolki(TWinControl* Kontrolka) {
  TDmHLVParametr* P = GetParametr();
  const bool Moze = CzyMoznaEdytowac(), Zakres = P->GetTypPar();
  if (Kontrolka == EdNazwa) {
    EdNazwa->SetText(P->GetNazwa());
    EdNazwa->SetEnabled(Moze);
  } else if (Kontrolka == CbTyp) {
    CbTyp->SetItemIndex(Zakres ? 1 : 0);
    CbTyp->SetEnabled(Moze);
  } else if (Kontrolka == GrWartosci) {
    // A range parameter gets no rows. An editable list gets one more row than it has values: 3
    // values give 4 rows, and 3 rows when read-only.
    const int N = Zakres ? 0 : P->GetIloscWartosci();
    const bool Edycja = Moze && !Zakres;
    GrWartosci->SetRows(Edycja ? N + 1 : N);
    GrWartosci->SetEnabled(Edycja);
    GrWartosci->Invalidate();
    LblLista->SetEnabled(!Zakres);
    LblZakres->SetEnabled(Zakres);
  } else if (Kontrolka == EdWartoscMin || Kontrolka == EdWartoscMax) {
    const bool Min = Kontrolka == EdWartoscMin;
    auto* E = static_cast<TEdit*>(Kontrolka);
    // The range edits are emptied for a list parameter and enabled only for an editable range.
    E->SetText(Zakres ? IntToStr(Min ? P->GetWartMin() : P->GetWartMax()) : std::string());
    E->SetEnabled(Moze && Zakres);
    (Min ? LblWartoscMin : LblWartoscMax)->SetEnabled(Zakres);
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

void TFmHLVFormularzParametru::GrWartosciGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  TDmHLVParametr* P = GetParametr();
  const int N = P->GetTypPar() ? 0 : P->GetIloscWartosci();
  const std::string K = Kolumna(ACol);
  // The row just past the values shows the "<nowy wpis>" placeholder in the text column and
  // nothing in the code column.
  if (ARow >= 0 && ARow < N)
    Txt = K == "Wartosc" ? IntToStr(P->GetWartosc(ARow)) : P->GetTekstWartosci(ARow);
  else if (ARow == N)
    Txt = K == "Tekst" ? "<nowy wpis>" : "";
}

void TFmHLVFormularzParametru::GrWartosciGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt) {
  TDmHLVParametr* P = GetParametr();
  // Editing the new-entry row starts from empty text, not the placeholder.
  if (!P->GetTypPar() && ARow == P->GetIloscWartosci())
    Txt = "";
  else
    GrWartosciGetText(Sender, ACol, ARow, Txt);
}

void TFmHLVFormularzParametru::GrWartosciGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& EditStyle,
                                                      bool& AllowEdit) {
  EditStyle = mesEdit;
  AllowEdit = false;
  if (!EdycjaListy()) return;
  const int N = GetParametr()->GetIloscWartosci();
  const std::string K = Kolumna(ACol);
  // Text is editable on each value row and on the new-entry row (ARow <= N); the code only on
  // existing values (ARow < N).
  AllowEdit = (K == "Tekst" && ARow >= 0 && ARow <= N) || (K == "Wartosc" && ARow >= 0 && ARow < N);
}

void TFmHLVFormularzParametru::GrWartosciGetEditLimit(TObject*, int ACol, int, int& Limit) {
  // The 9 matches the length of the range edits; text cells take 40.
  Limit = Kolumna(ACol) == "Wartosc" ? 9 : 40;
}

void TFmHLVFormularzParametru::GrWartosciGetAlignment(TObject*, int ACol, int ARow, TMAlignment& Al) {
  // Codes are right-aligned, and the placeholder row's text is centred.
  if (Kolumna(ACol) == "Wartosc")
    Al = maRightBottom;
  else
    Al = !GetParametr()->GetTypPar() && ARow == GetParametr()->GetIloscWartosci() ? maCenter : maLeftTop;
}

void TFmHLVFormularzParametru::GrWartosciGetColors(TObject*, int, int ARow, TColor&, TColor& FGColor,
                                                   bool Highlighted) {
  // Only the foreground of the new-entry row is changed, and only while the list is editable.
  if (EdycjaListy() && ARow == GetParametr()->GetIloscWartosci()) FGColor = Highlighted ? LimonkaNowego : ZielonyNowego;
}

void TFmHLVFormularzParametru::GrWartosciAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  const std::string T = Trim(Value);
  TDmHLVParametr* P = GetParametr();
  const int N = P->GetIloscWartosci();
  // Empty text after trimming is ignored, so clearing a cell never removes a value; Usun does
  // that.
  if (T.empty() || !EdycjaListy() || ARow < 0 || ARow > N) return;
  const std::string K = Kolumna(ACol);
  if (K == "Wartosc" && ARow < N) {
    // A code that does not parse keeps the old one.
    P->SetWartosc(ARow, StrToIntDef(T, P->GetWartosc(ARow)));
  } else if (K == "Tekst" && ARow == N) {
    // With N = 2, typing "XL" in row 2 adds a third value; the grid grows and row 3, the new
    // placeholder, is selected for the next entry.
    P->DodajWartosc(T);
    DaneDoKontrolki(GrWartosci);
    GrWartosci->SetSelRow(P->GetIloscWartosci());
    GrWartosci->SetSelCol(ACol);
  } else if (K == "Tekst") {
    P->SetTekstWartosci(ARow, T);
  }
}

void TFmHLVFormularzParametru::GrWartosciNavigation(TObject*, TMGridNavigation Nav, int& ACol, int& ARow,
                                                    int& ALeftCol, int& ATopRow, bool& EdMode, bool& Handled) {
  // Default movement first; the text column is then forced on the new-entry row, where only text
  // can be edited.
  GrWartosci->DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  Handled = true;
  if (!GetParametr()->GetTypPar() && ARow == GetParametr()->GetIloscWartosci()) ACol = KolumnaTekstu();
}

void TFmHLVFormularzParametru::SBarListaButtonClick(TMStatusButtonBar*, TMStatusButton* Przycisk, bool& Handled) {
  // A button that cannot act lets its key go on to the grid.
  TDmHLVParametr* P = GetParametr();
  const int N = P->GetIloscWartosci();
  const int R = N > 0 ? BiezacaWartosc() : -1;
  // With no current value, Handled stays as it came in.
  if (R < 0) return;
  Handled = true;
  if (Przycisk->HasName("Usun")) {
    // The grid is refilled so its row count drops by one.
    P->UsunWartosc(R);
    DaneDoKontrolki(GrWartosci);
    OdswiezStan();
  } else if (Przycisk->HasName("Przesun")) {
    Application->MessageBox(
        "Użyj klawiatury: SHIFT + strzałka w górę lub w dół\r\naby zmienić kolejność tekstów w listach wyboru",
        "Przesuń wartość", MB_OK | MB_ICONINFORMATION);
  } else if (Przycisk->HasName("WGore") || Przycisk->HasName("WDol")) {
    // For R = 3, WGore swaps values 2 and 3 (lower index first) and selects row 2; at R = 0 it is
    // left unhandled.
    const int Cel = Przycisk->HasName("WGore") ? R - 1 : R + 1;
    if (N < 2 || Cel < 0 || Cel >= N) {
      Handled = false;
      return;
    }
    P->ZamienWartosci(std::min(R, Cel), std::max(R, Cel));
    // An open cell edit is dropped before the selection moves to the swapped row.
    GrWartosci->DiscardEditor();
    GrWartosci->SetSelRow(Cel);
    GrWartosci->Invalidate();
    OdswiezStan();
  }
}

bool TFmHLVFormularzParametru::PotwierdzSpozaDefinicji(const std::string& poczatek, int wartosc) {
  // The wording follows the type: outside the range, or not on the list of values.
  const std::string Koniec = GetParametr()->GetTypPar() ? ", czyli spoza dopuszczalnego zakresu.\r\n"
                                                        : ", której nie ma na liście poprawnych wartości.\r\n";
  return PytanieTakNie(poczatek + IntToStr(wartosc) + Koniec + "Czy na pewno zapisać nowe ustawienia parametru ?\r\n",
                       "Zmiana parametru opisu towaru", MB_ICONWARNING);
}

// Returns at once for a new parameter. Otherwise it checks the categories' defaults, then one
// product's value returned by ZnajdzTowarSpozaDefinicji.
void TFmHLVFormularzParametru::PrzedZapisem() {
  TDmHLVParametr* P = GetParametr();
  if (P->CzyNowy()) return;
  TQelSetOfIntegers Dozwolone(100);
  P->PobierzWartosci(&Dozwolone);
  auto Poza = [&](int V) {
    // Range: outside [min, max]; list: a code not among the parameter's values. For example, with
    // a range of 1..10, a default of 12 is outside.
    return P->GetTypPar() ? V < P->GetWartMin() || V > P->GetWartMax() : !Dozwolone.Contains(V);
  };
  TQelIntegerIndex Domyslne(100);
  P->PobierzWartosciDomyslne(&Domyslne);
  for (int I = 0; I < Domyslne.GetCount(); ++I) {
    // Each entry pairs a category id (key) with its default value (pointer).
    const int V = Domyslne.GetPointers(I);
    if (!Poza(V)) continue;
    auto K = TDmHLVWDBase::Utworz<TDmHLVKategoria>(Wykazy);
    K->Wczytaj(Domyslne.GetKeys(I));
    if (!PotwierdzSpozaDefinicji(
            "Kategoria \"" + K->GetNazwa() + "\" ma dla tego parametru ustawioną wartość domyślną ", V))
      Abort();
    // Only the first category found outside is asked about.
    break;
  }
  int TowId = -1, Wartosc = 0;
  // When no product is found, the save goes on without a question.
  if (P->ZnajdzTowarSpozaDefinicji(TowId, Wartosc)) {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
    T->Wczytaj(TowId);
    if (!PotwierdzSpozaDefinicji("Towar \"" + T->GetNazwa() + "\" ma dla tego parametru ustawioną wartość ", Wartosc))
      Abort();
  }
}
