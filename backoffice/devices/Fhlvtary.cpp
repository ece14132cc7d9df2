/*
 * Builds a resizable dialog that lists tare values in a one-column grid backed by an in-memory
 * dataset, and the free function WybierzTare that decides whether the dialog is needed at all.
 * WybierzTare reads a configuration parameter naming which of the product's Opis1..Opis4 columns
 * holds the list, fetches that column and loads it through WczytajTary. No entries give a tare of
 * 0, a single entry is returned without showing anything, and only two or more open the modal
 * pick. OK copies the current row's tare into Tara before closing, which is where WybierzTare
 * reads it after ShowModal.
 */
#include "backoffice/devices/Fhlvtary.h"

#include <memory>

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

TFmHLVTary::TFmHLVTary(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVTary");
  SetCaption("Wybór tary");
  SetBorderStyle(bsSizeable);
  SetWidth(200);
  SetHeight(150);
  Constraints()->SetMinWidth(200);
  Constraints()->SetMinHeight(150);
  DSTary = new TMDataSet(this);
  DSTary->SetName("DSTary");
  DSTaryTara = DSTary->Fields()->Add();
  DSTaryTara->SetName("Tara");
  DSTaryTara->SetType(mftExtended);
  // The display text goes through DSTaryFieldsTaraGetText, so a null value shows as empty and any
  // other value is shown with 3 decimals.
  DSTaryTara->OnGetText = [this](TMField* F, std::string& T, bool D) { DSTaryFieldsTaraGetText(F, T, D); };
  PanTary = new TPanel(this);
  PanTary->SetName("PanTary");
  PanTary->SetParent(this);
  PanTary->SetAlign(alClient);
  PanTary->SetCaption("");
  HdTary = new TMHeader(this);
  HdTary->SetName("HdTary");
  HdTary->SetParent(PanTary);
  HdTary->SetAlign(alTop);
  TMSection* S = HdTary->Sections()->Add();
  S->SetName("Tara");
  S->SetTitle("Wybierz tarę:");
  S->SetSize(170);
  S->SetAlignment(maRightBottom);
  S->SetAllowClick(false);
  GrTary = new TMDataGrid(this);
  GrTary->SetName("GrTary");
  GrTary->SetParent(PanTary);
  GrTary->SetAlign(alClient);
  GrTary->SetHeader(HdTary);
  GrTary->SetStyle(mgsRowSelect);
  GrTary->SetTabStop(true);
  HdTary->SetFocusControl(GrTary);
  GrTary->SetDataSet(DSTary);
  // Opened empty here, so the grid has a live dataset before WczytajTary appends any rows.
  DSTary->Open();
  TMStatusButton* OK = DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  OK->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
}

int TFmHLVTary::WczytajTary(const std::string& lista) {
  // Closed and reopened before appending, so each call starts again from an open dataset and the
  // count returned below covers only this list.
  DSTary->Close();
  DSTary->Open();
  const TxTools Lista(lista);
  // Runs until SelectWordEx reports no word at index i; for example "1;2;5" appends three rows and
  // stops at index 3.
  for (int i = 0;; ++i) {
    bool Brak = false;
    const std::string Pole = Lista.SelectWordEx(i, Brak, ";");
    if (Brak) break;
    // An exception raised here leaves the load unfinished and propagates out through WybierzTare,
    // whose unique_ptr still frees the window.
    const long double Wartosc = TxfTools().FromString(Pole, 3, false).Value();
    DSTary->Append();
    UstawIloscWPolu(DSTaryTara, Wartosc);
  }
  return DSTary->GetCount();
}

long double TFmHLVTary::TaraBiezaca() { return IloscZPola(DSTaryTara, false); }

void TFmHLVTary::DSTaryFieldsTaraGetText(TMField* Sender, std::string& Text, bool DisplayText) {
  Text = Sender->GetIsNull() ? "" : IloscNaTekst(3, DisplayText, Sender->GetAsExtended());
}

void TFmHLVTary::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // A plain Enter on the grid acts as OK. Dalej is cleared and the base handler is skipped;
  // Ctrl+Enter and every other control fall through to the base.
  if (Kontrolka == GrTary && !CtrlEnter) {
    Dalej = false;
    if (TMStatusButton* OK = StatBar->FindButton("OK")) OK->DoClick();
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVTary::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrTary) GrTary->Invalidate();
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

bool TFmHLVTary::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // Controls are committed to the data before the current row's tare is read.
    KontrolkiDoDanych();
    // Stored on the form because WybierzTare reads it only after ShowModal has returned.
    Tara = TaraBiezaca();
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

bool WybierzTare(TDmHLVWDWykazy* wykazy, int towId, long double& tara) {
  // Only values 1 to 4 select a column. Any other value leaves Lista empty, so the tare becomes 0
  // with no dialog.
  const int Pole = wykazy->ParametrKonfiguracji(144, true)->GetAsInteger();
  std::string Lista;
  if (Pole >= 1 && Pole <= 4) {
    // For example, a parameter of 2 with towId 17 queries "select Opis2 from Towar where TowId =
    // 17".
    const std::string Kolumna = "Opis" + IntToStr(Pole);
    TZapytanieSlownika Z(wykazy->BazaDanych, true);
    if (Z.CzyJestWiersz("select " + Kolumna + " from Towar where TowId = " + IntToStr(towId)))
      Lista = Trim(Z.Pole(Kolumna)->GetAsString());
  }
  // Also covers a product with no row and a column that is blank after Trim.
  if (Lista.empty()) {
    tara = 0;
    return true;
  }
  std::unique_ptr<TFmHLVTary> Okno(new TFmHLVTary(nullptr));
  const int Ile = Okno->WczytajTary(Lista);
  if (Ile == 0) {
    tara = 0;
    return true;
  }
  // With one entry, First positions the dataset on it and its value is returned without showing
  // the window.
  if (Ile == 1) {
    Okno->DSTary->First();
    tara = Okno->TaraBiezaca();
    return true;
  }
  Okno->WczytajUstawienia("Okna\\WyborTary", nullptr);
  Okno->DaneDoKontrolek();
  // Positioned on the first row after DaneDoKontrolek, so the pick starts at the top of the list.
  Okno->DSTary->First();
  const bool Ok = Okno->ShowModal() == mrOk;
  // On cancel tara keeps its previous value and the function returns false. The window settings
  // are saved either way.
  if (Ok) tara = Okno->Tara;
  Okno->ZapiszUstawienia("Okna\\WyborTary", nullptr);
  return Ok;
}
