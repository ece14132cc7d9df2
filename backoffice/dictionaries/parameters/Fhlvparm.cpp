/*
 * Implements the embedded panel of parameter editors: a panel form with a scroll box, holding one
 * small editor form per parameter, stacked top to bottom. Every editor keeps a pointer to its
 * panel and its ParId. It reads and writes its value only by firing the panel's events with that
 * id, so the host holds all data. The panel's FParametry list is shared state: each editor's
 * constructor appends itself and its destructor removes itself. After adding editors the host
 * calls Rozmiesc to set the name and value columns, and OdswiezParametry to load the values into
 * the editors.
 */
#include "backoffice/dictionaries/parameters/Fhlvparm.h"

#include <algorithm>

#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/core/Qellist.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

namespace {

TLabel* Etykieta(TWinControl* rodzic, const char* nazwa, int x, int y) {
  auto* L = new TLabel(rodzic);
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetLeft(x);
  L->SetTop(y);
  return L;
}

// The arrow of the up and down buttons, drawn once per button; the empty
// bottom row gives the transparent colour.
void Strzalka(TSpeedButton* b, bool wGore) {
  // On a fuchsia field, four lines of widths 7, 5, 3 and 1 form the arrow. For an up arrow, I=0
  // draws x 0..6 on row 3 and I=3 draws only x 3 on row 0. A down arrow uses rows 0..3 instead.
  TBitmap G(7, 5);
  G.Canvas()->Brush()->SetColor(clFuchsia);
  G.Canvas()->FillRect(TRect(0, 0, 7, 5));
  G.Canvas()->Pen()->SetColor(clBlack);
  for (int I = 0; I < 4; ++I) {
    const int Y = wGore ? 3 - I : I;
    G.Canvas()->MoveTo(I, Y);
    G.Canvas()->LineTo(7 - I, Y);
  }
  b->SetGlyph(&G);
}

}  // namespace

// ---- one editor ----

TFmHLVParametr::TFmHLVParametr(TComponent* owner, const std::string& nazwa, int parId, TFmHLVParametry* panel)
    : TFmHLVWDBase(owner), Panel(panel), ParId(parId) {
  // The editor's height of 24 is the step by which editors stack in the scroll box.
  SetBorderStyle(bsNone);
  SetBounds(0, 0, 333, 24);
  LblNr = Etykieta(this, "LblNr", 4, 4);
  LblNr->Font()->SetName("Arial");
  LblNr->Font()->SetStyle(fsBold);
  LblNr->Font()->SetColor(clBlue);
  LblOpis = Etykieta(this, "LblOpis", 24, 4);
  LblOpis->SetCaption(Trim(nazwa) + ":");
  // The box's scroll range follows once the editor has its place.
  TScrollBox* Box = panel->SBox;
  SetParent(Box);
  // The new editor goes right under the last one at the same left, and the first stays at the
  // origin. It joins the list only afterwards, so back() is still the previous editor. A previous
  // editor at top 24 with height 24 puts this one at 48.
  if (!panel->FParametry.empty()) {
    TFmHLVParametr* Ostatni = panel->FParametry.back();
    SetLeft(Ostatni->Left());
    SetTop(Ostatni->Top() + Ostatni->Height());
  }
  Box->CalcAutoRange();
  panel->FParametry.push_back(this);
}

// The panel must still exist when an editor is freed, since its list is edited here.
TFmHLVParametr::~TFmHLVParametr() {
  auto& L = Panel->FParametry;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

// Rozmiesc takes the widest of these values, each with an 8 pixel gap, as the name column.
int TFmHLVParametr::GetSzerokoscOpisu() { return LblOpis->Width() + 8; }
// Changing a value is allowed exactly when the host has assigned the setter event; editing a
// filter depends on OnEdytuj the same way.
bool TFmHLVParametr::CzyMoznaZmieniac() { return static_cast<bool>(Panel->OnUstawWartosc); }
bool TFmHLVParametr::CzyMoznaEdytowac() { return static_cast<bool>(Panel->OnEdytuj); }

int TFmHLVParametr::PobierzWartosc() {
  int W = 0;
  if (Panel->OnPobierzWartosc) Panel->OnPobierzWartosc(Panel, ParId, W);
  return W;
}

void TFmHLVParametr::UstawWartosc(int wartosc) {
  if (Panel->OnUstawWartosc) Panel->OnUstawWartosc(Panel, ParId, wartosc);
}

std::string TFmHLVParametr::PobierzTekst() {
  std::string T;
  if (Panel->OnPobierzTekst) Panel->OnPobierzTekst(Panel, ParId, T);
  return T;
}

bool TFmHLVParametr::Edytuj() {
  bool Z = false;
  if (Panel->OnEdytuj) Panel->OnEdytuj(Panel, ParId, Z);
  return Z;
}

// ---- list ----

TFmHLVParametrLista::TFmHLVParametrLista(TComponent* owner, TStringList* teksty, TQelListOfIntegers* kody,
                                         const std::string& nazwa, int parId, TFmHLVParametry* panel)
    : TFmHLVParametr(owner, nazwa, parId, panel) {
  SetName("FmHLVParametrLista");
  CbWartosc = new THLVComboBox(this);
  CbWartosc->SetName("CbWartosc");
  CbWartosc->SetParent(this);
  CbWartosc->SetBounds(64, 0, 169, 22);
  CbWartosc->SetTabStop(true);
  CbWartosc->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  CbWartosc->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  // The loop stops at the shorter list, and a null list gives an empty combo, so Kody[i] always
  // belongs to combo item i.
  for (int I = 0; teksty && kody && I < teksty->Count() && I < kody->GetCount(); ++I) {
    Kody.push_back(kody->GetValues(I));
    CbWartosc->Items()->Add(teksty->Strings(I));
  }
}

TFmHLVParametrLista::~TFmHLVParametrLista() = default;

TWinControl* TFmHLVParametrLista::KontrolkaWartosci() { return CbWartosc; }

void TFmHLVParametrLista::UstawKolumne(int lewa, int szerokosc) { CbWartosc->SetBounds(lewa, 0, szerokosc, 22); }

void TFmHLVParametrLista::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbWartosc) {
    const int V = PobierzWartosc();
    // A value that is not among the codes leaves the current selection as it was.
    auto I = std::find(Kody.begin(), Kody.end(), V);
    if (I != Kody.end()) CbWartosc->SetItemIndex(static_cast<int>(I - Kody.begin()));
    CbWartosc->SetEnabled(CzyMoznaZmieniac());
  }
  TFmHLVWDBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVParametrLista::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == CbWartosc) {
    const int I = CbWartosc->ItemIndex();
    // With no selection (index -1) nothing is written.
    if (CzyMoznaZmieniac() && I >= 0 && I < static_cast<int>(Kody.size())) UstawWartosc(Kody[I]);
  }
  TFmHLVWDBase::KontrolkaDoDanych(Kontrolka);
}

// ---- range ----

TFmHLVParametrZakres::TFmHLVParametrZakres(TComponent* owner, int dolna, int gorna, const std::string& nazwa,
                                           int parId, TFmHLVParametry* panel)
    : TFmHLVParametr(owner, nazwa, parId, panel), Dolna(dolna), Gorna(gorna) {
  SetName("FmHLVParametrZakres");
  MEdWartosc = new TMEditor(this);
  MEdWartosc->SetName("MEdWartosc");
  MEdWartosc->SetParent(this);
  MEdWartosc->SetAlignment(maRightBottom);
  MEdWartosc->SetBounds(64, 0, 177, 23);
  MEdWartosc->SetTabStop(true);
  MEdWartosc->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { MEdWartoscKeyDown(S, K, Sh); };
  MEdWartosc->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    MEditorAcceptText(S, C, R, V, I);
  };
  MEdWartosc->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
  MEdWartosc->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
  SbUp = new TSpeedButton(this);
  SbUp->SetName("SbUp");
  SbUp->SetParent(this);
  SbUp->SetBounds(240, 0, 18, 12);
  Strzalka(SbUp, true);
  SbUp->OnClick = [this](TObject* S) { SbUpClick(S); };
  SbDown = new TSpeedButton(this);
  SbDown->SetName("SbDown");
  SbDown->SetParent(this);
  SbDown->SetBounds(240, 12, 18, 12);
  Strzalka(SbDown, false);
  SbDown->OnClick = [this](TObject* S) { SbDownClick(S); };
}

TWinControl* TFmHLVParametrZakres::KontrolkaWartosci() { return MEdWartosc; }

void TFmHLVParametrZakres::UstawKolumne(int lewa, int szerokosc) {
  // If the system reports 17 for a scroll bar and szerokosc is 200, the editor gets 200-2-17 = 181
  // pixels. The two half-height buttons then sit at lewa+181.
  const int Przycisk = GetSystemMetrics(SM_CXVSCROLL);
  const int Edytor = szerokosc - HLVSzerokoscKrawedzi - Przycisk;
  MEdWartosc->SetBounds(lewa, 0, Edytor, 23);
  SbUp->SetBounds(lewa + Edytor, 0, Przycisk, 12);
  SbDown->SetBounds(lewa + Edytor, 12, Przycisk, 12);
}

int TFmHLVParametrZakres::WGranicach(int v) const {
  if (v < Dolna) return Dolna;
  if (v > Gorna) return Gorna;
  return v;
}

void TFmHLVParametrZakres::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  // Both the shown and the edited text come from the host's current value, not from earlier
  // typing.
  if (Edytor == MEdWartosc)
    Tekst = IntToStr(PobierzWartosc());
  else
    TFmHLVWDBase::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

void TFmHLVParametrZakres::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == MEdWartosc) {
    // Pending typed text is dropped so the editor shows the host's value.
    MEdWartosc->CancelEditor();
    MEdWartosc->ResetView();
    const bool Moze = CzyMoznaZmieniac();
    MEdWartosc->SetEnabled(Moze);
    SbUp->SetEnabled(Moze);
    SbDown->SetEnabled(Moze);
  }
  TFmHLVWDBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVParametrZakres::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == MEdWartosc) {
    int V = PobierzWartosc();
    // Text that is not a number keeps the current value, and a number is clamped. With bounds
    // 1..10, "15" stores 10 and "abc" stores the old value.
    V = StrToIntDef(Trim(MEdWartosc->GetText()), V);
    UstawWartosc(WGranicach(V));
  }
  TFmHLVWDBase::KontrolkaDoDanych(Kontrolka);
}

// The step starts from the host's value, not the editor text, and is clamped, so at the upper
// bound an up step writes the same value again. The editor is then reloaded so it shows what was
// stored.
void TFmHLVParametrZakres::Krok(int o) {
  UstawWartosc(WGranicach(PobierzWartosc() + o));
  DaneDoKontrolki(MEdWartosc);
  OdswiezStan();
  AktywujKontrolke(MEdWartosc);
}

// Through NacisnijPrzycisk the buttons report false: their Tag stays 0.
void TFmHLVParametrZakres::SbUpClick(TObject*) { Krok(1); }
void TFmHLVParametrZakres::SbDownClick(TObject*) { Krok(-1); }

void TFmHLVParametrZakres::MEdWartoscKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Only Ctrl without Shift or Alt counts; clearing Key stops the editor from also handling the
  // arrow.
  if (!Shift.Contains(ssCtrl) || Shift.Contains(ssShift) || Shift.Contains(ssAlt)) return;
  if (Key == VK_UP) {
    Key = 0;
    NacisnijPrzycisk(SbUp);
  } else if (Key == VK_DOWN) {
    Key = 0;
    NacisnijPrzycisk(SbDown);
  }
}

// ---- filter ----

TFmHLVParametrFiltr::TFmHLVParametrFiltr(TComponent* owner, const std::string& nazwa, int parId,
                                         TFmHLVParametry* panel)
    : TFmHLVParametr(owner, nazwa, parId, panel) {
  SetName("FmHLVParametrFiltr");
  EdFiltr = new TEdit(this);
  EdFiltr->SetName("EdFiltr");
  EdFiltr->SetParent(this);
  EdFiltr->SetBounds(56, 0, 241, 24);
  EdFiltr->SetReadOnly(true);
  EdFiltr->SetTabStop(true);
  EdFiltr->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  SbFiltr = new TSpeedButton(this);
  SbFiltr->SetName("SbFiltr");
  SbFiltr->SetParent(this);
  SbFiltr->SetBounds(297, 0, 23, 23);
  SbFiltr->NumGlyphs = 2;
  // With NumGlyphs 2 the 24x12 bitmap holds two 12 pixel halves: black dots for the enabled button
  // and gray for the disabled one. Each half gets three 2x2 dots at x 1, 5 and 9, on rows 8 and 9.
  TBitmap G(24, 12);
  G.Canvas()->Brush()->SetColor(clFuchsia);
  G.Canvas()->FillRect(TRect(0, 0, 24, 12));
  for (int Stan = 0; Stan < 2; ++Stan) {
    G.Canvas()->Brush()->SetColor(Stan ? clGray : clBlack);
    for (int K = 0; K < 3; ++K) G.Canvas()->FillRect(TRect(Stan * 12 + 1 + K * 4, 8, Stan * 12 + 3 + K * 4, 10));
  }
  SbFiltr->SetGlyph(&G);
  SbFiltr->OnClick = [this](TObject* S) { SbFiltrClick(S); };
}

TWinControl* TFmHLVParametrFiltr::KontrolkaWartosci() { return EdFiltr; }

void TFmHLVParametrFiltr::UstawKolumne(int lewa, int szerokosc) {
  // The edit takes the column less the button, and the button follows right after it.
  EdFiltr->SetBounds(lewa, 0, szerokosc - SbFiltr->Width(), 24);
  SbFiltr->SetLeft(lewa + EdFiltr->Width());
}

void TFmHLVParametrFiltr::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == EdFiltr) {
    SbFiltr->SetEnabled(CzyMoznaEdytowac());
    EdFiltr->SetText(PobierzTekst());
  }
  TFmHLVWDBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVParametrFiltr::SbFiltrClick(TObject*) {
  // The text is reloaded only when the host reports a change.
  if (CzyMoznaEdytowac() && Edytuj()) DaneDoKontrolki(EdFiltr);
}

void TFmHLVParametrFiltr::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka != EdFiltr) return TFmHLVWDBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
  const bool Zmiana = Edytuj();
  if (Zmiana) DaneDoKontrolki(EdFiltr);
  // Enter opens the host's editing. Focus moves on only when something changed and Ctrl was not
  // held, otherwise it stays on the filter.
  Dalej = Zmiana && !CtrlEnter;
}

// ---- the panel ----

TFmHLVParametry::TFmHLVParametry(TComponent* owner) : TFmHLVWDBase(owner) {
  SetName("FmHLVParametry");
  SetBorderStyle(bsNone);
  SetBounds(0, 0, 333, 125);
  SBox = new TScrollBox(this);
  SBox->SetName("SBox");
  SBox->SetParent(this);
  SBox->SetBorderStyle(bsNone);
  // The scroll box fills the panel, so its client width is what Rozmiesc divides.
  SBox->SetAlign(alClient);
  OnResize = [this](TObject* S) { FormResize(S); };
}

TFmHLVParametry::~TFmHLVParametry() { UsunParametry(); }

void TFmHLVParametry::UsunParametry() {
  // Each delete removes its editor from FParametry through the destructor, so the loop ends when
  // the list is empty.
  while (!FParametry.empty()) {
    TFmHLVParametr* P = FParametry.back();
    // The window layer forgets a freed control only as the outermost form's
    // active control; the embedding forms between would keep pointing at it.
    // The focus leaves the editor while it is still whole.
    for (TWinControl* C = P->Parent(); C; C = C->Parent())
      if (auto* F = dynamic_cast<TCustomForm*>(C); F && F->ActiveControl() && P->ContainsControl(F->ActiveControl()))
        F->SetActiveControl(nullptr);
    delete P;
  }
}

int TFmHLVParametry::GetIndeksAktywnego() {
  // Only an editor's value control counts; focus anywhere else gives -1.
  TWinControl* A = AktywnaKontrolka();
  if (!A) return -1;
  for (int I = 0; I < GetIloscParametrow(); ++I)
    if (FParametry[I]->KontrolkaWartosci() == A) return I;
  return -1;
}

void TFmHLVParametry::UstawAktywny(int n) {
  if (FParametry.empty()) return;
  // With 5 editors, n=9 becomes 4 and n=-1 becomes 0.
  n = std::clamp(n, 0, GetIloscParametrow() - 1);
  TWinControl* K = FParametry[n]->KontrolkaWartosci();
  // New editors show only when laid out: they take the focus then.
  if (!K->CanFocus()) {
    FDoAktywacji = n;
    return;
  }
  FDoAktywacji = -1;
  AktywujKontrolke(K);
  SBox->ScrollInView(K);
}

void TFmHLVParametry::DodajParametrLista(int parId, const std::string& nazwa, TStringList* teksty,
                                         TQelListOfIntegers* kody) {
  // Editors have no owner: the constructor registers them in FParametry, and UsunParametry frees
  // them.
  new TFmHLVParametrLista(nullptr, teksty, kody, nazwa, parId, this);
}

void TFmHLVParametry::DodajParametrZakres(int parId, const std::string& nazwa, int dolna, int gorna) {
  new TFmHLVParametrZakres(nullptr, dolna, gorna, nazwa, parId, this);
}

void TFmHLVParametry::DodajParametrFiltr(int parId, const std::string& nazwa) {
  new TFmHLVParametrFiltr(nullptr, nazwa, parId, this);
}

void TFmHLVParametry::Rozmiesc(bool litery) {
  // Hiding the editors while they move takes the focus away; it comes back.
  const int Aktywny = GetIndeksAktywnego();
  // Room is left for a vertical scroll bar plus 5 pixels, so a scroll bar appearing does not cover
  // the editors.
  const int W = SBox->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 5;
  int N = 0;
  for (int I = 0; I < GetIloscParametrow(); ++I) {
    TFmHLVParametr* P = FParametry[I];
    P->SetVisible(false);
    int Szer = P->GetSzerokoscOpisu();
    if (litery) {
      const bool Ma = I < 26;
      // Editors past the 26th get no letter but keep the same indent, so the columns stay aligned.
      P->LblNr->SetCaption(Ma ? std::string(1, static_cast<char>('A' + I)) : std::string());
      P->LblNr->SetVisible(Ma);
      P->LblOpis->SetLeft(24);
      Szer += 20;
    } else {
      P->LblNr->SetCaption("");
      P->LblNr->SetVisible(false);
      P->LblOpis->SetLeft(4);
    }
    N = std::max(N, Szer);
  }
  // The value column gets 100 to 300 pixels and the name column gives way first. W=400, N=120
  // gives V=280. W=300, N=250 gives V=100 and N=200. W=80, N=50 gives V=100, then N=0 and V=80.
  int V = std::clamp(W - N, 100, 300);
  if (W - V < N) N = std::max(W - V, 0);
  if (W - N < V) V = W - N;
  for (TFmHLVParametr* P : FParametry) {
    P->SetWidth(W);
    P->UstawKolumne(N, V);
    P->SetVisible(true);
  }
  // A pending target from UstawAktywny wins, because now the editors are visible and can take the
  // focus.
  const int Cel = FDoAktywacji >= 0 ? FDoAktywacji : Aktywny;
  if (Cel >= 0) UstawAktywny(Cel);
}

void TFmHLVParametry::OdswiezParametry() {
  // A copy is walked, so editors that are added or removed meanwhile do not disturb the loop; each
  // editor's value control is passed to DaneDoKontrolki.
  for (TFmHLVParametr* P : std::vector<TFmHLVParametr*>(FParametry)) DaneDoKontrolki(P->KontrolkaWartosci());
}

// A resize always lays out without letters; letters appear only when the host calls
// Rozmiesc(true).
void TFmHLVParametry::FormResize(TObject*) { Rozmiesc(false); }
