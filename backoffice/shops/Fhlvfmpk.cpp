/*
 * Edits one shop parameter: its name in an edit box, and its value texts in a grid that has an
 * extra last row for adding a value, with two buttons that move the selected value up or down. All
 * editing depends on one permission bit of the database's rights; without it the controls are
 * disabled and the extra row is not shown. Grid edits go to the parameter object through
 * GrWartosciAcceptText, where empty text deletes a value and text on the extra row appends one.
 * The base form class calls DaneDoKontrolki, KontrolkaDoDanych and OdswiezStan, and this class
 * extends each of them for its own controls.
 */
#include "backoffice/shops/Fhlvfmpk.h"

#include <tuple>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvpark.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The bit index tested in the database's rights by CzyMoznaEdytowac.
constexpr int PrawoKonfiguracji = 1;

std::string RodzajParametrow(int wymagany) { return wymagany == 0 ? "sklepów" : "???"; }

}  // namespace

TFmHLVFormularzKthParam::TFmHLVFormularzKthParam(TComponent* owner, TDmHLVKthParam* parametr)
    : TFmHLVFormularzElementu(owner, parametr) {
  SetName("FmHLVFormularzKthParam");
  SetClientWidth(330);
  SetClientHeight(300);
  // KeyPreview lets the form see keys before the focused control does.
  KeyPreview = true;
  LblNazwa = new TLabel(this);
  LblNazwa->SetName("LblNazwa");
  LblNazwa->SetParent(this);
  LblNazwa->SetBounds(48, 12, 44, 16);
  LblNazwa->SetCaption("Nazwa:");
  EdNazwa = new TEdit(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetParent(this);
  EdNazwa->SetBounds(96, 8, 220, 24);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa->FocusControl = EdNazwa;
  PanWartosci = new TPanel(this);
  PanWartosci->SetName("PanWartosci");
  PanWartosci->SetParent(this);
  PanWartosci->SetBounds(8, 44, 314, 200);
  PanWartosci->SetBevelOuter(bvLowered);
  PanWartosci->SetCaption("");
  HdWartosci = new TMHeader(this);
  HdWartosci->SetName("HdWartosci");
  HdWartosci->SetParent(PanWartosci);
  HdWartosci->SetAlign(alTop);
  TMSection* S = HdWartosci->Sections()->Add();
  S->SetName("Tekst");
  S->SetTitle("Wartości");
  S->SetSize(280);
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  SBarLista = new TMStatusButtonBar(this);
  SBarLista->SetName("SBarLista");
  SBarLista->SetParent(PanWartosci);
  SBarLista->SetAlign(alBottom);
  SBarLista->OnButtonClick = [this](TMStatusButtonBar* B, TMStatusButton* P, bool& H) { SBarListaButtonClick(B, P, H); };
  const TShiftState Shift = TShiftState() << ssShift;
  // Shift with the up or down arrow triggers the buttons; SBarListaButtonClick leaves Handled
  // unset when it cannot act.
  DodajPrzycisk(SBarLista, "WGore", "przesuń", ShortCut(VK_UP, Shift))->SetShortCutText("Shift+w górę");
  DodajPrzycisk(SBarLista, "WDol", "przesuń", ShortCut(VK_DOWN, Shift))->SetShortCutText("Shift+w dół");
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
  // Each value text is limited to 40 characters in the editor.
  GrWartosci->OnGetEditLimit = [](TObject*, int, int, int& L) { L = 40; };
  GrWartosci->OnGetAlignment = [this](TObject* Sn, int C, int R, TMAlignment& A) { GrWartosciGetAlignment(Sn, C, R, A); };
  GrWartosci->OnGetColors = [this](TObject* Sn, int C, int R, TColor& B, TColor& F, bool H) {
    GrWartosciGetColors(Sn, C, R, B, F, H);
  };
  GrWartosci->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) {
    GrWartosciAcceptText(Sn, C, R, V, I);
  };
  GrWartosci->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  GrWartosci->OnExit = [this](TObject* Sn) { ZmianaKontrolki(Sn); };
  HdWartosci->SetFocusControl(GrWartosci);
}

// Element is the parameter object given to the constructor, so this cast gives it back with its
// own type.
TDmHLVKthParam* TFmHLVFormularzKthParam::GetParametr() { return static_cast<TDmHLVKthParam*>(Element); }

bool TFmHLVFormularzKthParam::CzyMoznaEdytowac() {
  // The rights are read on every call, so each refresh reflects the current rights.
  return Wykazy->BazaDanych->GetUprawnienia().test(PrawoKonfiguracji);
}

void TFmHLVFormularzKthParam::UstawZElementu() {
  const std::string Rodzaj = RodzajParametrow(GetParametr()->GetWymagany());
  // A saved parameter with id 7 gets the caption "Parametr sklepów [7]".
  SetCaption(Element->CzyNowy() ? "Nowy parametr " + Rodzaj
                                : "Parametr " + Rodzaj + " [" + IntToStr(Element->GetId()) + "]");
}

int TFmHLVFormularzKthParam::BiezacaWartosc() {
  const int N = GetParametr()->GetLiczbaWartosci();
  // Returns -1 unless editing is allowed, values exist, the grid is focused and the selection is
  // on a value; with N=3, selecting the extra row 3 gives -1.
  if (!CzyMoznaEdytowac() || N == 0 || AktywnaKontrolka() != GrWartosci) return -1;
  const int R = GrWartosci->SelRow();
  return R >= 0 && R < N ? R : -1;
}

void TFmHLVFormularzKthParam::OdswiezStan() {
  TFmHLVFormularzElementu::OdswiezStan();
  const int N = GetParametr()->GetLiczbaWartosci();
  const int R = BiezacaWartosc();
  // With N=3, row 0 can only move down, row 2 can only move up, and the extra row can move neither
  // way.
  if (TMStatusButton* P = SBarLista->FindButton("WGore")) P->SetEnabled(R >= 0 && N >= 2 && R > 0);
  if (TMStatusButton* P = SBarLista->FindButton("WDol")) P->SetEnabled(R >= 0 && N >= 2 && R < N - 1);
}

void TFmHLVFormularzKthParam::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // The name is taken only when editing is allowed, so the text of the disabled edit box is
  // ignored.
  if (Kontrolka == EdNazwa && CzyMoznaEdytowac()) GetParametr()->SetNazwa(EdNazwa->GetText());
  TFmHLVFormularzElementu::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVFormularzKthParam::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == GrWartosci) {
    // Enter in the grid closes the editor and moves forward; the base handling still runs
    // afterwards with Dalej set to false.
    Dalej = false;
    GrWartosci->HideEditorGoForward();
  }
  TFmHLVFormularzElementu::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVFormularzKthParam::DaneDoKontrolki(TWinControl* Kontrolka) {
  const bool Moze = CzyMoznaEdytowac();
  if (Kontrolka == EdNazwa) {
    EdNazwa->SetText(GetParametr()->GetNazwa());
    EdNazwa->SetEnabled(Moze);
  } else if (Kontrolka == GrWartosci) {
    const int N = GetParametr()->GetLiczbaWartosci();
    // The extra row for adding a value exists only when editing is allowed.
    GrWartosci->SetRows(Moze ? N + 1 : N);
    GrWartosci->SetEnabled(Moze);
    GrWartosci->Invalidate();
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

void TFmHLVFormularzKthParam::GrWartosciGetText(TObject*, int, int ARow, std::string& Txt) {
  const int N = GetParametr()->GetLiczbaWartosci();
  // Rows past the extra row leave Txt unchanged.
  if (ARow >= 0 && ARow < N)
    Txt = GetParametr()->GetTekstWartosci(ARow);
  else if (ARow == N)
    Txt = "<nowy tekst>";
}

void TFmHLVFormularzKthParam::GrWartosciGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt) {
  // Editing the extra row starts from empty text instead of the placeholder.
  if (ARow == GetParametr()->GetLiczbaWartosci())
    Txt = "";
  else
    GrWartosciGetText(Sender, ACol, ARow, Txt);
}

void TFmHLVFormularzKthParam::GrWartosciGetEditStyle(TObject*, int, int ARow, TMEditStyle& EditStyle,
                                                     bool& AllowEdit) {
  EditStyle = mesEdit;
  // Rows 0 to N can be edited, the extra row included.
  AllowEdit = CzyMoznaEdytowac() && ARow >= 0 && ARow <= GetParametr()->GetLiczbaWartosci();
}

void TFmHLVFormularzKthParam::GrWartosciGetAlignment(TObject*, int, int ARow, TMAlignment& Al) {
  Al = ARow == GetParametr()->GetLiczbaWartosci() ? maCenter : maLeftTop;
}

void TFmHLVFormularzKthParam::GrWartosciGetColors(TObject*, int, int ARow, TColor&, TColor& FGColor,
                                                  bool Highlighted) {
  // The placeholder is green, and brighter when highlighted.
  if (CzyMoznaEdytowac() && ARow == GetParametr()->GetLiczbaWartosci())
    FGColor = Highlighted ? RGB(0, 255, 0) : RGB(0, 128, 0);
}

void TFmHLVFormularzKthParam::GrWartosciAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  TDmHLVKthParam* P = GetParametr();
  const int N = P->GetLiczbaWartosci();
  // Text from another column, from a row outside 0 to N, or entered without the right is ignored.
  if (ACol != 0 || !CzyMoznaEdytowac() || ARow < 0 || ARow > N) return;
  const std::string T = NormalizujTekstWartosci(Value);
  // Clearing the text of an existing value deletes that value, and the rows are recounted.
  if (ARow < N && T.empty()) {
    P->UsunWartosc(ARow);
    DaneDoKontrolki(GrWartosci);
  } else if (ARow < N) {
    P->SetTekstWartosci(ARow, T);
  } else if (!T.empty()) {
    // With 3 values, text typed on row 3 becomes value 3, and the selection moves to row 4, the
    // new extra row.
    P->DodajWartosc(T);
    DaneDoKontrolki(GrWartosci);
    GrWartosci->SetSelRow(P->GetLiczbaWartosci());
  } else {
    // Empty text on the extra row changes nothing, so the state is not refreshed.
    return;
  }
  OdswiezStan();
}

void TFmHLVFormularzKthParam::SBarListaButtonClick(TMStatusButtonBar*, TMStatusButton* Przycisk, bool& Handled) {
  const int N = GetParametr()->GetLiczbaWartosci();
  const int R = BiezacaWartosc();
  // WGore targets the row above and WDol the row below; any other button gives -1, and no action
  // is taken.
  const int Cel = Przycisk->HasName("WGore") ? R - 1 : Przycisk->HasName("WDol") ? R + 1 : -1;
  // A button that cannot act lets its key go on to the grid.
  if (R < 0 || N < 2 || Cel < 0 || Cel >= N) return;
  Handled = true;
  // With R=2 and WGore, values 1 and 2 are swapped and the selection moves to row 1, following the
  // moved value.
  GetParametr()->ZamienWartosci(std::min(R, Cel), std::max(R, Cel));
  // Any open editor is discarded before the rows change.
  GrWartosci->DiscardEditor();
  GrWartosci->SetSelRow(Cel);
  GrWartosci->Invalidate();
  OdswiezStan();
}
