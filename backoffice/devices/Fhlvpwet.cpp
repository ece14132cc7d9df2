/*
 * A modal dialog shown before labels are printed. It asks for a label printer from the list that
 * THLVEtykiety fills, a count from 1 to 999, and optionally whether the quantities come from the
 * document lines. Each question sits on its own top-aligned panel: PokazPrzedWydrukiemEtykiet
 * hides the questions that aren't asked, restacks the panels that remain and sizes the window to
 * fit them. Values go from the controls into Ilosc and IloscZPozycji in KontrolkaDoDanych and back
 * out in DaneDoKontrolki and TekstEdytora. OK transfers every control first and then requires a
 * printer whenever the printer panel is shown.
 */
#include "backoffice/devices/Fhlvpwet.h"

#include <algorithm>
#include <memory>

#include "backoffice/devices/Uhlvetyk.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// All panels are aligned to the top; the spacer is 9 pixels high and each question is 24.
TPanel* Panel(TFmHLVPrzedWydrukiemEtykiet* okno, const char* nazwa, int wysokosc) {
  auto* P = new TPanel(okno);
  P->SetParent(okno);
  P->SetName(nazwa);
  P->SetCaption("");
  P->SetBevelOuter(bvNone);
  P->SetHeight(wysokosc);
  P->SetAlign(alTop);
  return P;
}

// Each label sits at column 12, left of the inputs, which start at column 90.
TLabel* Etykieta(TFmHLVPrzedWydrukiemEtykiet* okno, TPanel* panel, const char* nazwa, const char* tekst) {
  auto* L = new TLabel(okno);
  L->SetParent(panel);
  L->SetName(nazwa);
  L->SetCaption(tekst);
  L->SetBounds(12, 4, 70, 16);
  return L;
}

}  // namespace

TFmHLVPrzedWydrukiemEtykiet::TFmHLVPrzedWydrukiemEtykiet(TComponent* owner, THLVEtykiety* etykiety)
    : TFmHLVWDDlgBase(owner), Etykiety(etykiety) {
  SetName("FmHLVPrzedWydrukiemEtykiet");
  SetCaption("Wydruk etykiet");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(300);
  PanOdstep = Panel(this, "PanOdstep", 9);
  PanDrukarka = Panel(this, "PanDrukarka", 24);
  PanIleSztuk = Panel(this, "PanIleSztuk", 24);
  PanelIloscZPozycji = Panel(this, "PanelIloscZPozycji", 24);
  LblDrukarka = Etykieta(this, PanDrukarka, "LblDrukarka", "Drukarka:");
  CbDrukarka = new THLVComboBox(this);
  CbDrukarka->SetParent(PanDrukarka);
  CbDrukarka->SetName("CbDrukarka");
  CbDrukarka->SetStyle(csOwnerDrawFixed);
  CbDrukarka->SetBounds(90, 1, 196, 21);
  CbDrukarka->SetTabStop(true);
  CbDrukarka->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  // Closing the drop-down counts as a change too, not only leaving the box.
  CbDrukarka->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  LblIleSztuk = Etykieta(this, PanIleSztuk, "LblIleSztuk", "Ile sztuk:");
  MEdIleSztuk = new TMEditor(this);
  MEdIleSztuk->SetParent(PanIleSztuk);
  MEdIleSztuk->SetName("MEdIleSztuk");
  MEdIleSztuk->SetEditStyle(mesUpDown);
  // Three digits are enough for the upper bound of 999.
  MEdIleSztuk->EditLimit = 3;
  MEdIleSztuk->SetAlignment(maRightBottom);
  MEdIleSztuk->SetBounds(90, 1, 60, 21);
  MEdIleSztuk->SetTabStop(true);
  MEdIleSztuk->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    MEditorAcceptText(S, C, R, V, I);
  };
  MEdIleSztuk->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
  MEdIleSztuk->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
  MEdIleSztuk->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { MEdIleSztukButtonClick(S, C, R, D); };
  CBIloscZPozycji = new TCheckBox(this);
  CBIloscZPozycji->SetParent(PanelIloscZPozycji);
  CBIloscZPozycji->SetName("CBIloscZPozycji");
  CBIloscZPozycji->SetCaption("Ilość sztuk z pozycji dokumentu");
  CBIloscZPozycji->SetBounds(12, 3, 260, 17);
  CBIloscZPozycji->SetChecked(false);
  CBIloscZPozycji->OnClick = [this](TObject* S) { CBIloscZPozycjiClick(S); };
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
}

bool TFmHLVPrzedWydrukiemEtykiet::EnterZatwierdza() {
  // Enter confirms when the count editor has focus, or when the printer or the count is not asked.
  // With both shown and focus in the printer box, Enter goes to the base handling; the shortcut
  // text on OK uses the same test.
  return AktywnaKontrolka() == MEdIleSztuk || !PanDrukarka->Visible() || !PanIleSztuk->Visible();
}

void TFmHLVPrzedWydrukiemEtykiet::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  // The editor's text always comes from Ilosc, whether it is shown or edited.
  if (edytor == MEdIleSztuk) tekst = IntToStr(Ilosc);
  TFmHLVWDDlgBase::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVPrzedWydrukiemEtykiet::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == MEdIleSztuk && PanIleSztuk->Visible()) {
    int N = Ilosc;
    // Text that isn't a number keeps the previous count.
    if (!TryStrToInt(Trim(MEdIleSztuk->GetText()), N)) N = Ilosc;
    Ilosc = std::clamp(N, 1, 999);
    if (Ilosc != N) {
      // The corrected count is shown and this entry refused, so the user sees it.
      MEdIleSztuk->SetText(IntToStr(Ilosc));
      // Abort raises the silent abort exception, so the base transfer below does not run and an OK
      // in progress never reaches its modal result: 1500 becomes 999, is shown, and the user must
      // confirm again.
      Abort();
    }
  }
  if (kontrolka == CBIloscZPozycji && PanIleSztuk->Visible()) IloscZPozycji = CBIloscZPozycji->Checked();
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVPrzedWydrukiemEtykiet::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == MEdIleSztuk) {
    // While the checkbox is shown and ticked, the count is read from the document lines, so the
    // editor is disabled and greyed.
    const bool Wylaczony = PanelIloscZPozycji->Visible() && CBIloscZPozycji->Checked();
    MEdIleSztuk->SetEnabled(!Wylaczony);
    MEdIleSztuk->Font()->SetColor(Wylaczony ? clInactiveCaption : clWindowText);
    MEdIleSztuk->ResetView();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVPrzedWydrukiemEtykiet::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  if (EnterZatwierdza()) {
    dalej = false;
    PrzyciskKlikniety(StatBar->FindButton("OK"), true, true);
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

void TFmHLVPrzedWydrukiemEtykiet::UstawPrzyciski(TMStatusButtonBar* pasek) {
  if (TMStatusButton* B = pasek->FindButton("OK")) B->SetShortCutText(EnterZatwierdza() ? "F2, Enter" : "");
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

bool TFmHLVPrzedWydrukiemEtykiet::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                    bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    KontrolkiDoDanych();
    if (PanDrukarka->Visible() && CbDrukarka->ItemIndex() < 0) {
      Application->MessageBox("Nie wybrano drukarki etykiet", "Niekompletne dane", MB_ICONWARNING);
      // With no printer chosen, OK warns and returns without a modal result, so the dialog stays
      // open.
      return true;
    }
    SetModalResult(mrOk);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVPrzedWydrukiemEtykiet::MEdIleSztukButtonClick(TObject*, int, int, bool& down) {
  // The in-place editor is closed first so that typed text does not overwrite the stepped value;
  // the step stays within 1..999, so up at 999 stays 999.
  MEdIleSztuk->HideEditorNoMove();
  Ilosc = std::clamp(Ilosc + (down ? -1 : 1), 1, 999);
  DaneDoKontrolki(MEdIleSztuk);
}

void TFmHLVPrzedWydrukiemEtykiet::CBIloscZPozycjiClick(TObject* sender) {
  // The tick is stored before the editor is refreshed, because the editor's enabled state depends
  // on it.
  ZmianaKontrolki(sender);
  DaneDoKontrolki(MEdIleSztuk);
}

bool PokazPrzedWydrukiemEtykiet(THLVEtykiety* etykiety, int& drukarka, int& ilosc, bool moznaZmienic,
                                bool pytacOIlosc, bool seria, bool& iloscZPozycji, bool pokazIloscZPozycji) {
  // When neither the printer nor the count is asked, no window is built: an out-of-range printer
  // index fails, a single label passes, and a series asks whether to print one label per document
  // line.
  if (!moznaZmienic && !pytacOIlosc) {
    if (drukarka < 0 || drukarka >= etykiety->LiczbaDrukarek()) return false;
    if (!seria) return true;
    return Application->MessageBox("Czy wydrukować po jednej etykiecie dla każdej pozycji dokumentu ?",
                                   "Wydruk serii etykiet", MB_ICONQUESTION | MB_YESNO) == IDYES;
  }
  std::unique_ptr<TFmHLVPrzedWydrukiemEtykiet> Okno(new TFmHLVPrzedWydrukiemEtykiet(nullptr, etykiety));
  Okno->SetCaption(seria ? "Wydruk serii etykiet" : "Wydruk etykiet");
  Okno->WczytajUstawienia("Okna\\PrzedWydrukiemEtykiety", nullptr);
  Okno->PanDrukarka->SetVisible(moznaZmienic);
  Okno->PanIleSztuk->SetVisible(pytacOIlosc);
  Okno->PanelIloscZPozycji->SetVisible(pokazIloscZPozycji);
  // Top-aligned panels stack by their tops: the shown ones in the dialog's order.
  int Gora = 0;
  for (TPanel* P : {Okno->PanOdstep, Okno->PanDrukarka, Okno->PanIleSztuk, Okno->PanelIloscZPozycji})
    if (P->Visible()) {
      P->SetTop(Gora);
      Gora += P->Height();
    }
  // 64 pixels of frame and spacer plus 24 for each question shown: asking for the printer and the
  // count gives 112.
  Okno->SetClientHeight(64 + 24 * (int(moznaZmienic) + int(pytacOIlosc) + int(pokazIloscZPozycji)));
  if (moznaZmienic) {
    etykiety->WypelnijListeDrukarek(Okno->CbDrukarka->Items());
    // An index past the list becomes -1, so nothing is selected and OK will ask for a printer.
    if (drukarka >= etykiety->LiczbaDrukarek()) drukarka = -1;
    Okno->CbDrukarka->SetItemIndex(drukarka);
  }
  Okno->Ilosc = ilosc;
  Okno->DaneDoKontrolek();
  Okno->OdswiezStan();
  const bool Wynik = Okno->ShowModal() == mrOk;
  if (Wynik) {
    // Only the answers to the questions that were asked are written back to the caller.
    if (moznaZmienic) drukarka = Okno->CbDrukarka->ItemIndex();
    if (pytacOIlosc) ilosc = Okno->Ilosc;
    if (pokazIloscZPozycji) iloscZPozycji = Okno->IloscZPozycji;
  }
  Okno->ZapiszUstawienia("Okna\\PrzedWydrukiemEtykiety", nullptr);
  return Wynik;
}
