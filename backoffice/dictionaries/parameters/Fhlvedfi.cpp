/*
 * Builds and runs the modal dialog that picks the values of one parameter's filter condition. The
 * constructor lays out a title panel, a range panel with two bound edits and a list panel whose
 * grid shows each allowed value with a tick box. UstawWidok then shows only the panel that matches
 * the parameter's type. Bounds and ticks both live in the dialog's own Wartosci set, which holds
 * value codes, not grid rows; rows are mapped to codes through GetWartosc. EdytujWartosciFiltru is
 * the entry point: it fills Wartosci from the caller's set, shows the dialog and copies the set
 * back only on OK.
 */
#include "backoffice/dictionaries/parameters/Fhlvedfi.h"

#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Uhlvwgrp.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Makes a borderless, top-aligned panel of the given height with no caption. The constructor also
// sets Top on each panel, so they stack as title, then range, then list.
TPanel* Panel(TWinControl* rodzic, const char* nazwa, int wysokosc) {
  auto* P = new TPanel(rodzic);
  P->SetName(nazwa);
  P->SetParent(rodzic);
  P->SetAlign(alTop);
  P->SetHeight(wysokosc);
  P->SetBevelOuter(bvNone);
  P->SetCaption("");
  return P;
}

// Makes a bound edit 97 by 24 pixels at column x. MaxLength 9 limits the typed text to nine
// characters, so the largest value that can be entered is 999999999.
TEdit* Granica(TWinControl* rodzic, const char* nazwa, int x) {
  auto* E = new TEdit(rodzic);
  E->SetName(nazwa);
  E->SetParent(rodzic);
  E->SetBounds(x, 0, 97, 24);
  E->SetMaxLength(9);
  E->SetTabStop(true);
  return E;
}

TLabel* Etykieta(TWinControl* rodzic, const char* nazwa, const char* tekst, int x) {
  auto* L = new TLabel(rodzic);
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetLeft(x);
  L->SetTop(4);
  L->SetCaption(tekst);
  return L;
}

}  // namespace

// Each grid event is passed to a method of the form. Selecting a cell refreshes the state through
// OdswiezStan. Insert and Delete are the shortcuts for ticking all values and clearing all ticks.
TFmHLVEdycjaFiltru::TFmHLVEdycjaFiltru(TComponent* owner, TDmHLVParametr* parametr)
    : TFmHLVWDDlgBase(owner), Parametr(parametr) {
  SetName("FmHLVEdycjaFiltru");
  SetCaption("Wybierz wartości filtru");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(290);
  SetClientHeight(315);
  // The form receives key presses before the focused control does.
  KeyPreview = true;
  PanParametr = Panel(this, "PanParametr", 25);
  PanParametr->Font()->SetName("Arial");
  PanParametr->Font()->SetHeight(-15);
  PanParametr->Font()->SetStyle(fsBold);
  PanParametr->Font()->SetColor(clMaroon);
  PanZakres = Panel(this, "PanZakres", 32);
  PanZakres->SetTop(25);
  LblOd = Etykieta(PanZakres, "LblOd", "Od:", 8);
  EdOd = Granica(PanZakres, "EdOd", 40);
  EdOd->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblDo = Etykieta(PanZakres, "LblDo", "do:", 152);
  EdDo = Granica(PanZakres, "EdDo", 184);
  EdDo->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  PanLista = Panel(this, "PanLista", 232);
  PanLista->SetTop(57);
  PanWartosci = new TPanel(this);
  PanWartosci->SetName("PanWartosci");
  PanWartosci->SetParent(PanLista);
  PanWartosci->SetBounds(8, 8, 273, 217);
  PanWartosci->SetBevelInner(bvLowered);
  PanWartosci->SetBevelOuter(bvLowered);
  PanWartosci->SetCaption("");
  HdWartosci = new TMHeader(this);
  HdWartosci->SetName("HdWartosci");
  HdWartosci->SetParent(PanWartosci);
  HdWartosci->SetAlign(alTop);
  HdWartosci->SetLastSectionAdjust(true);
  TMSection* S = HdWartosci->Sections()->Add();
  S->SetName("Wartosci");
  S->SetTitle("Dostępne wartości");
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  S->SetSize(50);
  GrWartosci = new TMTextGrid(this);
  GrWartosci->SetName("GrWartosci");
  GrWartosci->SetParent(PanWartosci);
  GrWartosci->SetAlign(alClient);
  GrWartosci->SetStyle(mgsRowSelect);
  GrWartosci->SetThumbTracking(true);
  GrWartosci->SetShowHorizontalLine(false);
  GrWartosci->SetShowVerticalLine(false);
  GrWartosci->SetHeader(HdWartosci);
  GrWartosci->SetTabStop(true);
  GrWartosci->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrWartosciGetText(Sn, C, R, T); };
  GrWartosci->OnGetEditStyle = [this](TObject* Sn, int C, int R, TMEditStyle& St, bool& A) {
    GrWartosciGetEditStyle(Sn, C, R, St, A);
  };
  GrWartosci->OnGetCheckState = [this](TObject* Sn, int C, int R, bool& Ch, bool& E) {
    GrWartosciGetCheckState(Sn, C, R, Ch, E);
  };
  GrWartosci->OnButtonClick = [this](TObject* Sn, int C, int R, bool& D) { GrWartosciButtonClick(Sn, C, R, D); };
  GrWartosci->OnKeyDown = [this](TObject* Sn, WORD& K, TShiftState Sh) { GrWartosciKeyDown(Sn, K, Sh); };
  GrWartosci->OnNavigation = [this](TObject* Sn, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E,
                                    bool& H) { GrWartosciNavigation(Sn, N, C, R, L, T, E, H); };
  GrWartosci->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  HdWartosci->SetFocusControl(GrWartosci);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Wszystko", "Wszystko", ShortCut(VK_INSERT, TShiftState()), false);
  DodajPrzycisk(StatBar, "Zadne", "Zadne", ShortCut(VK_DELETE, TShiftState()), false);
}

// A parameter is a list exactly when GetTypPar is false; true means a range.
bool TFmHLVEdycjaFiltru::Lista() { return !Parametr->GetTypPar(); }

// This is the guard used by every grid handler. It is false in range mode and for any row outside
// 0 to count-1; with five values, only rows 0 to 4 pass.
bool TFmHLVEdycjaFiltru::WierszWartosci(int ARow) {
  return Lista() && ARow >= 0 && ARow < Parametr->GetIloscWartosci();
}

void TFmHLVEdycjaFiltru::UstawWidok() {
  PanParametr->SetCaption(Parametr->GetNazwa());
  const bool Zakres = Parametr->GetTypPar();
  PanZakres->SetVisible(Zakres);
  PanLista->SetVisible(!Zakres);
  // The form is sized to the visible panels only. A range gives 25 + 32 + the status bar's height;
  // a list gives 25 + 232 + the status bar's height.
  SetClientHeight(PanParametr->Height() + (Zakres ? PanZakres->Height() : PanLista->Height()) + StatBar->Height());
  SetActiveControl(Zakres ? static_cast<TWinControl*>(EdOd) : GrWartosci);
}

void TFmHLVEdycjaFiltru::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if ((Kontrolka == EdOd || Kontrolka == EdDo) && !Lista()) {
    const bool Dolna = Kontrolka == EdOd;
    // The edit's text is handed to UstawGraniceFiltru as the lower bound for EdOd and as the upper
    // bound for EdDo, and it updates Wartosci.
    UstawGraniceFiltru(&Wartosci, Parametr, static_cast<TEdit*>(Kontrolka)->GetText(), Dolna);
    // The opposite edit is redrawn from Wartosci after the call. During a transfer of all controls
    // this step is skipped, because that pass visits each edit anyway.
    if (!PrzenoszenieWszystkich) DaneDoKontrolki(Dolna ? EdDo : EdOd);
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVEdycjaFiltru::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == EdOd || Kontrolka == EdDo) {
    int V;
    // An empty set means no bound has been chosen, so the edits show the parameter's own WartMin
    // and WartMax.
    if (Wartosci.GetIsEmpty())
      V = Kontrolka == EdOd ? Parametr->GetWartMin() : Parametr->GetWartMax();
    else
      V = Wartosci.GetValues(Kontrolka == EdOd ? 0 : Wartosci.GetCount() - 1);
    static_cast<TEdit*>(Kontrolka)->SetText(IntToStr(V));
  } else if (Kontrolka == GrWartosci && Lista()) {
    // The grid's row count follows the number of allowed values, so one row is shown per value.
    GrWartosci->SetRows(Parametr->GetIloscWartosci());
    GrWartosci->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVEdycjaFiltru::GrWartosciGetText(TObject*, int, int ARow, std::string& Txt) {
  if (WierszWartosci(ARow)) Txt = Parametr->GetTekstWartosci(ARow);
}

void TFmHLVEdycjaFiltru::GrWartosciGetEditStyle(TObject*, int, int ARow, TMEditStyle& EditStyle, bool& AllowEdit) {
  if (!WierszWartosci(ARow)) return;
  EditStyle = mesLeftCheck;
  AllowEdit = false;
}

void TFmHLVEdycjaFiltru::GrWartosciGetCheckState(TObject*, int, int ARow, bool& Checked, bool& Enabled) {
  if (!WierszWartosci(ARow)) return;
  Enabled = true;
  // The tick comes from the row's code, not from its position, so it matches whatever is stored in
  // Wartosci.
  Checked = Wartosci.Contains(Parametr->GetWartosc(ARow));
}

void TFmHLVEdycjaFiltru::Zaznacz(int ARow, bool zaznacz) {
  const int Kod = Parametr->GetWartosc(ARow);
  if (zaznacz)
    Wartosci.Add(Kod);
  else
    Wartosci.Remove(Kod);
}

void TFmHLVEdycjaFiltru::GrWartosciButtonClick(TObject*, int, int ARow, bool& Down) {
  if (!WierszWartosci(ARow)) return;
  // Down is used as the new tick state: the row's code is added to Wartosci or removed from it.
  Zaznacz(ARow, Down);
  OdswiezStan();
}

void TFmHLVEdycjaFiltru::GrWartosciKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Keys pressed with Ctrl or Alt, and every key in range mode, are passed on untouched.
  if (!Lista() || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  const bool ZShift = Shift.Contains(ssShift);
  // Numpad + ticks the selected row and numpad - unticks it, then the selection moves one row down
  // unless it is already on the last row. The key is consumed even when the row is not valid.
  if ((Key == VK_ADD || Key == VK_SUBTRACT) && !ZShift) {
    const int W = GrWartosci->SelRow();
    if (WierszWartosci(W)) {
      Zaznacz(W, Key == VK_ADD);
      GrWartosci->InvalidateRowEx(W);
      if (W + 1 < GrWartosci->Rows()) GrWartosci->SetSelRow(W + 1);
      OdswiezStan();
    }
    Key = 0;
  } else if ((Key == VK_ADD || Key == VK_SUBTRACT) && ZShift) {
    bool Handled = false;
    StatBarButtonClick(StatBar, StatBar->FindButton(Key == VK_ADD ? "Wszystko" : "Zadne"), Handled);
    Key = 0;
  } else if (Key == VK_MULTIPLY && !ZShift) {
    // Numpad * inverts every tick. For example, codes {1,2,3} with only 2 ticked become {1,3}.
    for (int I = 0; I < Parametr->GetIloscWartosci(); ++I) Zaznacz(I, !Wartosci.Contains(Parametr->GetWartosc(I)));
    GrWartosci->InvalidateColEx(0);
    OdswiezStan();
    Key = 0;
  }
}

void TFmHLVEdycjaFiltru::GrWartosciNavigation(TObject*, TMGridNavigation Nav, int&, int&, int&, int&, bool&,
                                              bool& Handled) {
  // Enter is marked as handled, so the grid does nothing with it.
  if (Nav == mgnReturn) Handled = true;
}

void TFmHLVEdycjaFiltru::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // Wszystko and Zadne are enabled only while the grid has focus in list mode.
  const bool Wolno = AktywnaKontrolka() == GrWartosci && Lista();
  for (const char* N : {"Wszystko", "Zadne"})
    if (TMStatusButton* P = Pasek->FindButton(N)) P->SetEnabled(Wolno);
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVEdycjaFiltru::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // The controls are copied into Wartosci first, so a bound still being typed is counted.
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Wszystko")) {
    if (!Lista()) return false;
    // Every allowed code is put into Wartosci.
    Parametr->PobierzWartosci(&Wartosci);
    GrWartosci->InvalidateColEx(0);
    OdswiezStan();
    return true;
  }
  if (Przycisk->HasName("Zadne")) {
    if (!Lista()) return false;
    Wartosci.Clear();
    GrWartosci->InvalidateColEx(0);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool EdytujWartosciFiltru(TQelSetOfIntegers* wartosci, TDmHLVParametr* parametr) {
  // The dialog has no owner component. The unique_ptr frees it on every return path, including an
  // exception.
  std::unique_ptr<TFmHLVEdycjaFiltru> D(new TFmHLVEdycjaFiltru(nullptr, parametr));
  D->UstawWidok();
  // The caller's set is normalised in place before it is copied. So it stays normalised even when
  // the dialog is cancelled.
  parametr->OgraniczDoDefinicji(wartosci);
  D->Wartosci.Clear();
  D->Wartosci.AddSet(*wartosci);
  // The window settings are loaded under this key before the dialog is shown and saved after it
  // closes, whatever the result.
  const std::string Klucz = "Okna\\FiltrGrupy";
  D->WczytajUstawienia(Klucz, nullptr);
  // The controls are filled only after Wartosci holds the caller's values.
  D->DaneDoKontrolek();
  const bool Ok = D->ShowModal() == mrOk;
  D->ZapiszUstawienia(Klucz, nullptr);
  if (Ok) {
    wartosci->Clear();
    wartosci->AddSet(D->Wartosci);
  }
  return Ok;
}
