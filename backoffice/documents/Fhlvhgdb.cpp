/*
 * Implements the shared two-step group price dialog. A read-only header edit lists the marked
 * products, and a page control holds a choice page of radios (TsWybor) plus one page per method
 * added by DodajSposob. Only one tab is visible at a time. OK on the choice page opens the checked
 * method's page. OK on a method page writes the controls to data, calls the subclass's UstawCeny
 * with the page index and closes with mrOk. Anuluj steps back or cancels. The chosen method is
 * read from and saved to an OstatnieUstawienia subkey through the subclass hooks.
 * PokazDialogGrupowy owns the dialog for the whole show.
 */
#include "backoffice/documents/Fhlvhgdb.h"

#include <algorithm>
#include <memory>

#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/documents/Dhlvhgcz.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {

TTabSheet* Strona(TPageControl* strony, const char* nazwa) {
  // The sheet is owned by the page control's owner, so it is freed with the form.
  auto* S = new TTabSheet(strony->Owner());
  S->SetName(nazwa);
  S->SetPageControl(strony);
  return S;
}

}  // namespace

TFmHLVHarmWpisGrupowaBase::TFmHLVHarmWpisGrupowaBase(TComponent* owner, TDmHLVHarmWpis* wpis,
                                                     TQelSetOfIntegers* zaznaczone, const std::string& naglowek)
    : TFmHLVWDDlgBase(owner), Wpis(wpis), Zaznaczone(zaznaczone) {
  EdTowary = new TEdit(this);
  EdTowary->SetParent(this);
  EdTowary->SetName("EdTowary");
  EdTowary->SetReadOnly(true);
  EdTowary->SetTabStop(false);
  EdTowary->SetBounds(150, 8, 330, 21);
  EtykietaOkna(this, this, "LblTowary", naglowek, 8, 11, EdTowary);
  PgCtrl = new TPageControl(this);
  PgCtrl->SetParent(this);
  PgCtrl->SetName("PgCtrl");
  PgCtrl->SetBounds(0, 36, 490, 150);
  PgCtrl->OnChange = [this](TObject*) { OdswiezStan(); };
  TsWybor = Strona(PgCtrl, "TsWybor");
  // The buttons start as Dalej and Rezygnacja to match the choice page; UstawPrzyciski renames
  // them on a method page.
  DodajPrzycisk(StatBar, "OK", "Dalej", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
}

TTabSheet* TFmHLVHarmWpisGrupowaBase::DodajSposob(const char* radio, const std::string& tekst, const char* strona) {
  auto* R = new TRadioButton(this);
  R->SetParent(TsWybor);
  R->SetName(radio);
  R->SetCaption(tekst);
  // Radios stack 24 pixels apart in the order they are added; the third method (two radios already
  // added) sits at y = 56.
  R->SetBounds(16, 8 + 24 * static_cast<int>(Radia.size()), 470, 21);
  WidenToCaption(R);
  // A choice longer than its page widens the pages and the window with them.
  if (const int Brak = R->Left() + R->Width() - TsWybor->ClientWidth(); Brak > 0) {
    PgCtrl->SetWidth(PgCtrl->Width() + Brak);
    // The max keeps the window from ever shrinking here.
    SetClientWidth(std::max(ClientWidth(), PgCtrl->Left() + PgCtrl->Width()));
  }
  // Radia and Strony grow together, so one index names a method's radio and its page.
  Radia.push_back(R);
  Strony.push_back(Strona(PgCtrl, strona));
  // Each new page is hidden at once, so only the choice tab is shown until OK moves on.
  PokazStrone(TsWybor);
  return Strony.back();
}

TMEditor* TFmHLVHarmWpisGrupowaBase::Edytor(TTabSheet* strona, const char* nazwa, int x, int y) {
  auto* E = new TMEditor(this);
  E->SetParent(strona);
  E->SetName(nazwa);
  E->SetAlignment(maRightBottom);
  E->SetBounds(x, y, 90, 21);
  E->SetTabStop(true);
  // Every editor's events go to the form's shared MEditor handlers rather than to per-editor code.
  E->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) { MEditorAcceptText(Sn, C, R, V, I); };
  E->OnGetEditText = [this](TObject* Sn, int C, int R, std::string& T) { MEditorGetEditText(Sn, C, R, T); };
  E->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { MEditorGetText(Sn, C, R, T); };
  return E;
}

TLabel* TFmHLVHarmWpisGrupowaBase::Etykieta(TTabSheet* strona, const char* nazwa, const std::string& tekst, int x,
                                            int y, TWinControl* k) {
  return EtykietaOkna(this, strona, nazwa, tekst, x, y, k);
}

void TFmHLVHarmWpisGrupowaBase::PokazStrone(TTabSheet* strona) {
  // Exactly one tab is left visible, and CzyStronaWidoczna and WidocznySposob read the current
  // step from that.
  TsWybor->SetTabVisible(TsWybor == strona);
  for (TTabSheet* S : Strony) S->SetTabVisible(S == strona);
  PgCtrl->SetActivePage(strona);
}

bool TFmHLVHarmWpisGrupowaBase::CzyStronaWidoczna(TTabSheet* strona) { return strona->TabVisible(); }

int TFmHLVHarmWpisGrupowaBase::WidocznySposob() {
  // Returns the first visible method page; on the choice page all of them are hidden, so the
  // result is -1.
  for (size_t I = 0; I < Strony.size(); ++I)
    if (CzyStronaWidoczna(Strony[I])) return static_cast<int>(I);
  return -1;
}

bool TFmHLVHarmWpisGrupowaBase::CzyKontrolkaWidocznejStrony(TWinControl* k) {
  // On the choice page every radio counts. On a method page only its last editor does, so Enter
  // there saves, while Enter in other editors goes to the base.
  if (CzyStronaWidoczna(TsWybor)) {
    for (TRadioButton* R : Radia)
      if (k == R) return true;
    return false;
  }
  const int S = WidocznySposob();
  return S >= 0 && k == OstatnieEdytory[S];
}

void TFmHLVHarmWpisGrupowaBase::WczytajUstawieniaDodatkowe(TRegistry* r, const std::string& klucz) {
  // Radios are unchecked and removed from the tab order first. With no saved key none stays
  // checked, and OK on the choice page only beeps.
  for (TRadioButton* R : Radia) {
    R->SetChecked(false);
    R->SetTabStop(false);
  }
  if (!r->OpenKeyReadOnly(klucz + "\\OstatnieUstawienia")) return;
  // The subclass reads its own values and returns the method index, which is used directly into
  // Radia.
  const int S = WczytajUstawieniaGrupowe(r);
  r->CloseKey();
  Radia[S]->SetChecked(true);
  AktywujKontrolke(Radia[S]);
}

void TFmHLVHarmWpisGrupowaBase::ZapiszUstawieniaDodatkowe(TRegistry* r, const std::string& klucz) {
  // Saving happens only after OK from a method page, so a cancel keeps the earlier remembered
  // choice.
  if (ModalResult() != mrOk || CzyStronaWidoczna(TsWybor)) return;
  // The second argument true creates the key when it is missing.
  if (!r->OpenKey(klucz + "\\OstatnieUstawienia", true)) return;
  ZapiszUstawieniaGrupowe(r, WidocznySposob());
  r->CloseKey();
}

bool TFmHLVHarmWpisGrupowaBase::PrzejdzZKontrolki(TWinControl* k, bool naprzod) {
  for (size_t I = 0; I < Radia.size(); ++I)
    if (k == Radia[I]) {
      // Going back from the first radio wraps the unsigned I - 1 to a huge value, which fails the
      // range test. Going past the last radio fails the same test. In both cases focus stays put,
      // but the key is still consumed.
      const size_t N = naprzod ? I + 1 : I - 1;
      if (N < Radia.size()) AktywujKontrolke(Radia[N]);
      return true;
    }
  return TFmHLVWDDlgBase::PrzejdzZKontrolki(k, naprzod);
}

void TFmHLVHarmWpisGrupowaBase::ObsluzEnter(TWinControl* k, bool& dalej, bool ctrlEnter) {
  if (!ctrlEnter && CzyKontrolkaWidocznejStrony(k)) {
    dalej = false;
    bool H = false;
    // Enter acts as a click on OK: Dalej on the choice page, Zapisz on a method page.
    StatBarButtonClick(StatBar, StatBar->FindButton("OK"), H);
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(k, dalej, ctrlEnter);
}

void TFmHLVHarmWpisGrupowaBase::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Wybor = CzyStronaWidoczna(TsWybor);
  if (TMStatusButton* P = pasek->FindButton("OK")) {
    P->SetText(Wybor ? "Dalej" : "Zapisz");
    // The Enter hint is shown only while focus is on a control where Enter triggers OK.
    P->SetShortCutText(CzyKontrolkaWidocznejStrony(AktywnaKontrolka()) ? "F2, Enter" : "");
  }
  if (TMStatusButton* P = pasek->FindButton("Anuluj")) P->SetText(Wybor ? "Rezygnacja" : "Wstecz");
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

bool TFmHLVHarmWpisGrupowaBase::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  const bool OK = przycisk->HasName("OK"), Anuluj = przycisk->HasName("Anuluj");
  if (!OK && !Anuluj) return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  // Only OK and Anuluj come here; a disallowed click on them is refused.
  if (!dozwolony) return false;
  const bool Wybor = CzyStronaWidoczna(TsWybor);
  if (Anuluj) {
    if (Wybor) {
      SetModalResult(mrCancel);
    } else {
      // Wstecz does not write the editors to data. DaneDoKontrolek reloads the controls from data
      // both before and after the page switch.
      DaneDoKontrolek();
      PokazStrone(TsWybor);
      DaneDoKontrolek();
    }
    return true;
  }
  // Controls are written to data before either step, so UstawCeny sees the values that were typed.
  KontrolkiDoDanych();
  if (!Wybor) {
    // The visible page index is the method number that subclasses cast to their own method enum.
    UstawCeny(WidocznySposob());
    SetModalResult(mrOk);
    return true;
  }
  // The first checked radio wins: its page is shown and its first editor focused.
  for (size_t I = 0; I < Radia.size(); ++I)
    if (Radia[I]->Checked()) {
      PokazStrone(Strony[I]);
      AktywujKontrolke(PierwszeEdytory[I]);
      DaneDoKontrolek();
      return true;
    }
  // With no radio checked, the dialog beeps and stays on the choice page; the click still counts
  // as handled.
  Beep();
  return true;
}

void TFmHLVHarmWpisGrupowaBase::DaneDoKontrolki(TWinControl* k) {
  // The header shows the text built for the marked products of the entry.
  if (k == EdTowary) EdTowary->SetText(TekstZaznaczonychTowarow(Wpis, *Zaznaczone));
  // Editors are only invalidated, so they redraw with the current values.
  if (dynamic_cast<TMEditor*>(k)) k->Invalidate();
  TFmHLVWDDlgBase::DaneDoKontrolki(k);
}

bool PokazDialogGrupowy(TFmHLVHarmWpisGrupowaBase* dialog, const std::string& kluczOkna) {
  // The unique_ptr frees the dialog on return and also when an exception passes through.
  std::unique_ptr<TFmHLVHarmWpisGrupowaBase> D(dialog);
  D->WczytajUstawienia(kluczOkna, nullptr);
  D->DaneDoKontrolek();
  const int Wynik = D->ShowModal();
  D->ZapiszUstawienia(kluczOkna, nullptr);
  // Only a close through Zapisz sets mrOk, so true means UstawCeny ran.
  return Wynik == mrOk;
}
