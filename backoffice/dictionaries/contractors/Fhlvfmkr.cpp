/*
 * Builds and runs the country card: name and code edits, a read-only currency field filled through
 * a picker button, and a one-column grid of VAT rates. Values move between controls and the
 * TDmHLVKraj element through the DaneDoKontrolki and KontrolkaDoDanych overrides, and each edit's
 * OnExit goes to the base form's ZmianaKontrolki. When editing is allowed, the grid shows the
 * stored rates plus one extra "<nowa>" row. Text accepted on that row adds a rate, and clearing an
 * existing row removes it. After each change the grid is rebuilt and the row to select is posted
 * as a message, which Dispatch handles later.
 */
#include "backoffice/dictionaries/contractors/Fhlvfmkr.h"

#include <algorithm>

#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Dispatch intercepts every message with this number and never passes it to the base form, so no
// other message the form relies on may use it.
constexpr UINT WmWybierzWiersz = 1425;
// Configuration parameter read in GrStawkiAcceptText; a nonzero value allows rates with a
// fractional part.
constexpr short UlamkoweStawkiVat = 52;

// Creates a panel without bevel or caption. The window okno owns it, and rodzic is its visual
// parent.
TPanel* Panel(TComponent* okno, TWinControl* rodzic, const char* nazwa, int x, int y, int w, int h) {
  auto* P = new TPanel(okno);
  P->SetParent(rodzic);
  P->SetName(nazwa);
  P->SetBounds(x, y, w, h);
  P->SetBevelOuter(bvNone);
  P->SetCaption("");
  return P;
}

}  // namespace

TFmHLVFormularzKraju::TFmHLVFormularzKraju(TComponent* owner, TDmHLVKraj* kraj)
    : TFmHLVFormularzElementu(owner, kraj) {
  SetName("FmHLVFormularzKraju");
  SetClientWidth(399);
  SetClientHeight(313);
  // Maks 0 leaves the edit's length limit unset.
  auto Pole = [this](TWinControl* Rodzic, const char* Nazwa, int X, int Y, int W, int Maks) {
    auto* E = new TEdit(this);
    E->SetParent(Rodzic);
    E->SetName(Nazwa);
    E->SetBounds(X, Y, W, 21);
    E->SetTabStop(true);
    if (Maks) E->SetMaxLength(Maks);
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  };
  EdNazwa = Pole(this, "EdNazwa", 112, 8, 270, 60);
  // Each label is created after its edit so the edit can be passed as the label's focus control.
  LblNazwa = EtykietaOkna(this, this, "LblNazwa", "Nazwa:", 48, 11, EdNazwa);
  EdKod = Pole(this, "EdKod", 112, 36, 100, 10);
  LblKod = EtykietaOkna(this, this, "LblKod", "Kod:", 48, 39, EdKod);
  PanWaluta = Panel(this, this, "PanWaluta", 40, 62, 350, 28);
  // The currency name comes only from the picker, so the field is read-only and takes no length
  // limit.
  EdWaluta = Pole(PanWaluta, "EdWaluta", 72, 2, 246, 0);
  EdWaluta->SetReadOnly(true);
  LblWaluta = EtykietaOkna(this, PanWaluta, "LblWaluta", "Waluta:", 8, 5, EdWaluta);
  SbWaluta = new TSpeedButton(this);
  SbWaluta->SetParent(PanWaluta);
  SbWaluta->SetName("SbWaluta");
  SbWaluta->SetCaption("...");
  SbWaluta->SetBounds(320, 2, 22, 21);
  SbWaluta->SetHint("Wybór waluty kraju");
  SbWaluta->SetShowHint(true);
  SbWaluta->OnClick = [this](TObject* S) { SbWalutaClick(S); };
  PanDolny = Panel(this, this, "PanDolny", 0, 94, 399, 184);
  LblStawki = EtykietaOkna(this, PanDolny, "LblStawki", "Stawki VAT w tym kraju:", 48, 4, nullptr);
  PanStawki = Panel(this, PanDolny, "PanStawki", 112, 22, 140, 158);
  PanStawki->SetBevelOuter(bvLowered);
  HdStawki = new TMHeader(this);
  HdStawki->SetParent(PanStawki);
  HdStawki->SetName("HdStawki");
  HdStawki->SetAlign(alTop);
  // The header has exactly one section, and that section is the grid's only column, 0, which every
  // grid handler below checks for.
  TMSection* S = HdStawki->Sections()->Add();
  S->SetName("Stawka");
  S->SetTitle("Stawka podatku");
  S->SetSize(50);
  S->SetAlignment(maRightBottom);
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  GrStawki = new TMTextGrid(this);
  GrStawki->SetParent(PanStawki);
  GrStawki->SetName("GrStawki");
  GrStawki->SetAlign(alClient);
  GrStawki->SetMode(mgmPreferEdit);
  GrStawki->SetHeader(HdStawki);
  GrStawki->SetTabStop(true);
  GrStawki->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrStawkiGetText(Sn, C, R, T); };
  GrStawki->OnGetEditText = [this](TObject* Sn, int C, int R, std::string& T) { GrStawkiGetEditText(Sn, C, R, T); };
  GrStawki->OnGetEditStyle = [this](TObject* Sn, int C, int R, TMEditStyle& St, bool& A) {
    GrStawkiGetEditStyle(Sn, C, R, St, A);
  };
  GrStawki->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) {
    GrStawkiAcceptText(Sn, C, R, V, I);
  };
  GrStawki->OnGetAlignment = [this](TObject* Sn, int C, int R, TMAlignment& A) { GrStawkiGetAlignment(Sn, C, R, A); };
  // Clicking the header or using the label's accelerator moves focus to the grid.
  HdStawki->SetFocusControl(GrStawki);
  LblStawki->FocusControl = GrStawki;
}

TFmHLVFormularzKraju::~TFmHLVFormularzKraju() = default;

// The constructor passes a TDmHLVKraj to the base form, so Element can be cast back.
TDmHLVKraj* TFmHLVFormularzKraju::Kraj() { return static_cast<TDmHLVKraj*>(Element); }

bool TFmHLVFormularzKraju::CzyMoznaEdytowac() { return CzyPrawoKonfiguracji(Wykazy); }

void TFmHLVFormularzKraju::UstawZElementu() {
  // For an element with id 7 the caption reads "Kraj [7]".
  SetCaption(Element->CzyNowy() ? "Nowy kraj" : "Kraj [" + IntToStr(Element->GetId()) + "]");
}

void TFmHLVFormularzKraju::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // Without the right nothing is written back, but the base class is still called for its own
  // handling.
  if (CzyMoznaEdytowac()) {
    if (Kontrolka == EdNazwa) Kraj()->SetNazwa(EdNazwa->GetText());
    if (Kontrolka == EdKod) Kraj()->SetKod(EdKod->GetText());
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVFormularzKraju::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == EdWaluta && CzyMoznaEdytowac()) {
    // Enter on the currency field presses the picker. Focus moves on only as NacisnijPrzycisk's
    // result allows, and never for Ctrl+Enter.
    Dalej = NacisnijPrzycisk(SbWaluta) && !CtrlEnter;
    return;
  }
  if (Kontrolka == GrStawki) {
    // Enter inside the grid closes the cell editor and moves on within the grid instead of leaving
    // it.
    Dalej = false;
    GrStawki->HideEditorGoForward();
    return;
  }
  TFmHLVFormularzElementu::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVFormularzKraju::DaneDoKontrolki(TWinControl* Kontrolka) {
  const bool Moze = CzyMoznaEdytowac();
  if (Kontrolka == EdNazwa) {
    EdNazwa->SetText(Kraj()->GetNazwa());
    EdNazwa->SetEnabled(Moze);
  } else if (Kontrolka == EdKod) {
    EdKod->SetText(Kraj()->GetKod());
    EdKod->SetEnabled(Moze);
  } else if (Kontrolka == EdWaluta) {
    std::string Nazwa;
    // A negative id means no currency is set, and the field is left empty.
    if (const int WalId = Kraj()->GetWalId(); WalId >= 0) {
      try {
        auto W = TDmHLVWDBase::Utworz<TDmHLVWaluta>(Wykazy);
        W->Wczytaj(WalId);
        Nazwa = W->GetNazwa();
      } catch (const std::exception&) {
        // A currency that cannot be read is shown as unknown.
        Nazwa = "???";
      }
    }
    EdWaluta->SetText(Nazwa);
    EdWaluta->SetEnabled(Moze);
    // Read-only is set again here, so the field stays non-editable whatever state the base class
    // leaves.
    EdWaluta->SetReadOnly(true);
    SbWaluta->SetEnabled(Moze);
  } else if (Kontrolka == GrStawki) {
    const int N = Kraj()->GetLiczbaStawek();
    GrStawki->SetMode(Moze ? mgmPreferEdit : mgmNormal);
    // Only an editable grid gets the extra "<nowa>" row: with 3 rates there are 4 rows, and row 3
    // takes a new rate.
    GrStawki->SetRows(Moze ? N + 1 : N);
    GrStawki->InvalidateColEx(0);
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

void TFmHLVFormularzKraju::SbWalutaClick(TObject*) {
  // Tag is 1 only after a currency was actually chosen and stored. A refused, cancelled or
  // negative pick leaves it at 0.
  SbWaluta->Tag = 0;
  if (!CzyMoznaEdytowac()) return;
  AktywujKontrolke(EdWaluta);
  // The currency list is created on the first click and kept for later clicks, with the current
  // currency preselected.
  if (!FWaluty) FWaluty = TDmHLVWDBase::Utworz<TDmHLVListaWalut>(false, Wykazy);
  FWaluty->IdDoUstawienia = Kraj()->GetWalId();
  int Id = -1;
  if (!FWaluty->WybierzJeden(nullptr, &Id) || Id < 0) return;
  Kraj()->SetWalId(Id);
  DaneDoKontrolki(EdWaluta);
  SbWaluta->Tag = 1;
}

// ---- rates ----

int TFmHLVFormularzKraju::IndeksStawki(short stawka) {
  // Linear search of the element's rates; returns -1 when the rate is absent.
  for (int I = 0; I < Kraj()->GetLiczbaStawek(); ++I)
    if (Kraj()->GetStawka(I) == stawka) return I;
  return -1;
}

void TFmHLVFormularzKraju::GrStawkiGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  const int N = Kraj()->GetLiczbaStawek();
  // Rows beyond the "<nowa>" row and other columns are left with whatever text the grid passed in.
  if (ACol != 0 || ARow < 0) return;
  if (ARow < N)
    Txt = StawkaVatNaTekst(Kraj()->GetStawka(ARow), true);
  else if (ARow == N)
    Txt = "<nowa>";
}

void TFmHLVFormularzKraju::GrStawkiGetEditText(TObject*, int ACol, int ARow, std::string& Txt) {
  if (ACol != 0 || ARow < 0) return;
  // Existing rows are edited in the second StawkaVatNaTekst form (false), and the new row starts
  // empty.
  Txt = ARow < Kraj()->GetLiczbaStawek() ? StawkaVatNaTekst(Kraj()->GetStawka(ARow), false) : std::string();
}

void TFmHLVFormularzKraju::GrStawkiGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& EditStyle,
                                                bool& AllowEdit) {
  EditStyle = mesEdit;
  // Rows 0 through N inclusive are editable, which includes the "<nowa>" row.
  AllowEdit = CzyMoznaEdytowac() && ACol == 0 && ARow >= 0 && ARow <= Kraj()->GetLiczbaStawek();
}

void TFmHLVFormularzKraju::GrStawkiGetAlignment(TObject*, int ACol, int ARow, TMAlignment& Al) {
  // The "<nowa>" placeholder is centred, and the rates are aligned right like the header section.
  if (ACol == 0) Al = ARow == Kraj()->GetLiczbaStawek() ? maCenter : maRightBottom;
}

// The grid is rebuilt before the selection is queued, so the posted row is clamped against the new
// row count.
void TFmHLVFormularzKraju::PoZmianieStawek(int wiersz) {
  DaneDoKontrolki(GrStawki);
  OdswiezStan();
  ZlecWyborWiersza(wiersz);
}

void TFmHLVFormularzKraju::GrStawkiAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  TDmHLVKraj* K = Kraj();
  const int N = K->GetLiczbaStawek();
  // ARow == N is the "<nowa>" row. Anything above it, or any edit without the right, is ignored.
  if (!CzyMoznaEdytowac() || ACol != 0 || ARow < 0 || ARow > N) return;
  const std::string T = Trim(Value);
  if (T.empty()) {
    // Clearing the "<nowa>" row does nothing. Clearing an existing row deletes that rate, and the
    // same row index then holds the next rate or the "<nowa>" row.
    if (ARow == N) return;
    K->UsunStawke(ARow);
    PoZmianieStawek(ARow);
    return;
  }
  const bool Ulamkowe = Wykazy->ParametrKonfiguracji(UlamkoweStawkiVat, true)->GetAsInteger() != 0;
  // Read with its decimal even when fractional rates are off: rounding 5.5
  // to 6 would store a rate nobody typed, so a fraction is refused instead.
  const short Stawka = TekstNaStawkeVat(T, true);
  // The check treats a rate as hundredths: 550 leaves a remainder of 50 and is refused when
  // fractional rates are off, while 500 passes. Zero and negative values are not checked.
  if (!Ulamkowe && Stawka > 0 && Stawka % 100 != 0) throw EHLVWDError(2401);
  // Re-entering the rate a row already holds changes nothing.
  if (ARow < N && Stawka == K->GetStawka(ARow)) return;
  // Duplicates are refused with a message and the list is left unchanged.
  if (IndeksStawki(Stawka) >= 0) {
    Application->MessageBox("Lista zawiera już tą stawkę", "Stawki VAT kraju", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Replacing a rate means removing the old one and adding the new one. The new rate's index is
  // looked up again afterwards rather than assumed to be ARow.
  if (ARow < N) K->UsunStawke(ARow);
  K->DodajStawke(Stawka);
  // After an addition on the "<nowa>" row (for example N=3, ARow=3), the selection moves to row 4,
  // which is the new "<nowa>" row, ready for the next entry.
  PoZmianieStawek(ARow == N ? ARow + 1 : IndeksStawki(Stawka));
}

// PostMessage only queues the request, so the selection happens after the current grid event and
// the rebuild have finished.
void TFmHLVFormularzKraju::ZlecWyborWiersza(int wiersz) { PostMessage(Handle(), WmWybierzWiersz, WPARAM(wiersz), 0); }

void TFmHLVFormularzKraju::Dispatch(TMessage& Message) {
  if (Message.Msg != WmWybierzWiersz) {
    TFmHLVFormularzElementu::Dispatch(Message);
    return;
  }
  const int Wierszy = GrStawki->Rows();
  // The row is clamped into range: with 5 rows, a request for row 7 selects row 4. An empty grid
  // gets no selection.
  if (Wierszy > 0) GrStawki->SetSelRow(std::clamp(int(Message.WParam), 0, Wierszy - 1));
}
