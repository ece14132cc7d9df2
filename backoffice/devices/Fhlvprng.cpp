/*
 * A modal dialog that asks for the first and last page to print or export. The pages are kept
 * 0-based in FOd and FDo, always within 0..FIleStron-1 and with FOd never above FDo, while the
 * edits show them 1-based. When an edit is left, its text goes into the data, and the other edit
 * is rewritten in case its bound was pushed. PodajZakresStron builds the window, seeds it with the
 * caller's range, shows it and passes the range back only on OK.
 */
#include "backoffice/devices/Fhlvprng.h"

#include <algorithm>
#include <memory>

#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

TFmHLVPageRange::TFmHLVPageRange(TComponent* owner, int ileStron, int od, int do_)
    : TFmHLVWDDlgBase(owner), FIleStron(std::max(1, ileStron)) {
  SetName("FmHLVPageRange");
  SetCaption("Podaj zakres stron");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(260);
  SetClientHeight(72);
  auto Etykieta = [this](const char* Nazwa, const char* Tekst, int X) {
    auto* L = new TLabel(this);
    L->SetParent(this);
    L->SetName(Nazwa);
    L->SetCaption(Tekst);
    L->SetBounds(X, 14, 100, 16);
    WidenToCaption(L);
    return L;
  };
  auto Pole = [this](const char* Nazwa, int X) {
    auto* E = new TEdit(this);
    E->SetParent(this);
    E->SetName(Nazwa);
    E->SetBounds(X, 10, 50, 21);
    E->SetTabStop(true);
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  };
  LblOdStrony = Etykieta("LblOdStrony", "Wydruk &od strony", 12);
  EdOdStrony = Pole("EdOdStrony", 120);
  LblDoStrony = Etykieta("LblDoStrony", "&do", 178);
  EdDoStrony = Pole("EdDoStrony", 198);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  FOd = std::clamp(od, 0, FIleStron - 1);
  // The end is clamped starting from FOd, so it can't fall before the start: with 10 pages, od 12
  // and do_ 3 give FOd 9 and FDo 9.
  FDo = std::clamp(do_, FOd, FIleStron - 1);
}

// Moving the start past the end drags the end along: with FOd 2 and FDo 4, v 7 gives 7 and 7.
void TFmHLVPageRange::SetOdStrony(int v) {
  FOd = std::clamp(v, 0, FIleStron - 1);
  if (FDo < FOd) FDo = FOd;
}

void TFmHLVPageRange::SetDoStrony(int v) {
  FDo = std::clamp(v, 0, FIleStron - 1);
  // Moving the end before the start pulls the start back to it.
  if (FOd > FDo) FOd = FDo;
}

void TFmHLVPageRange::KontrolkaDoDanych(TWinControl* kontrolka) {
  int N = 0;
  if (kontrolka == EdOdStrony) {
    // The user types 1-based numbers, so 1 is stored as 0; text that isn't a number leaves the
    // range as it was.
    if (TryStrToInt(Trim(EdOdStrony->GetText()), N)) SetOdStrony(N - 1);
    if (!PrzenoszenieWszystkich) DaneDoKontrolki(EdDoStrony);
  } else if (kontrolka == EdDoStrony) {
    if (TryStrToInt(Trim(EdDoStrony->GetText()), N)) SetDoStrony(N - 1);
    if (!PrzenoszenieWszystkich) DaneDoKontrolki(EdOdStrony);
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVPageRange::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == EdOdStrony) EdOdStrony->SetText(IntToStr(FOd + 1));
  if (kontrolka == EdDoStrony) EdDoStrony->SetText(IntToStr(FDo + 1));
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVPageRange::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  // Enter in the last edit confirms the dialog, and Ctrl+Enter there goes to the base handling;
  // the shortcut text set in UstawPrzyciski follows the same rule.
  if (kontrolka == EdDoStrony && !ctrlEnter) {
    dalej = false;
    PrzyciskKlikniety(StatBar->FindButton("OK"), true, true);
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

void TFmHLVPageRange::UstawPrzyciski(TMStatusButtonBar* pasek) {
  if (TMStatusButton* B = pasek->FindButton("OK"))
    B->SetShortCutText(AktywnaKontrolka() == EdDoStrony ? "F2, Enter" : "");
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

bool TFmHLVPageRange::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    // Text typed but not yet left is taken in before the result is set, so it still counts.
    KontrolkiDoDanych();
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

bool PodajZakresStron(int& od, int& do_, int ileStron, bool eksport) {
  // Built with the full range so that the two Set calls clamp the caller's values in order, first
  // the start and then the end.
  std::unique_ptr<TFmHLVPageRange> Okno(new TFmHLVPageRange(nullptr, ileStron, 0, ileStron - 1));
  Okno->SetOdStrony(od);
  Okno->SetDoStrony(do_);
  Okno->LblOdStrony->SetCaption(eksport ? "Eksport &od strony" : "Wydruk &od strony");
  WidenToCaption(Okno->LblOdStrony);
  Okno->WczytajUstawienia("Okna\\ZakresStron", nullptr);
  Okno->DaneDoKontrolek();
  Okno->OdswiezStan();
  const bool Wynik = Okno->ShowModal() == mrOk;
  // Settings are saved whether the dialog ended in OK or cancel; on cancel od and do_ are left
  // unchanged.
  Okno->ZapiszUstawienia("Okna\\ZakresStron", nullptr);
  if (Wynik) {
    od = Okno->GetOdStrony();
    do_ = Okno->GetDoStrony();
  }
  return Wynik;
}
