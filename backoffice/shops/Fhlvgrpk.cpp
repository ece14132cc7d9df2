/*
 * Sets one value of a shop parameter on a chosen set of contractors. GrupowaZmianaParametruKth
 * shows the dialog, which offers the parameter's values in a drop-down list and keeps the chosen
 * id in KPWId. The dialog is destroyed before WykonajGrupowaZmianeKthPar runs under a progress
 * window. Within that run, each shop's value set loses every other value of this parameter and
 * gains the chosen one. The combo's item positions match the parameter's value indexes, so
 * DaneDoKontrolki and KontrolkaDoDanych translate between them by position.
 */
#include "backoffice/shops/Fhlvgrpk.h"

#include <algorithm>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/shops/Dhlvpark.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Settings key under which GrupowaZmianaParametruKth loads and stores the dialog's layout.
const char* const KluczOkna = "Okna\\GrupowaZmianaKthParam";

}  // namespace

TFmHLVGrupowaZmianaKthPar::TFmHLVGrupowaZmianaKthPar(TComponent* owner, TQelSetOfIntegers* kontrahenci,
                                                     TDmHLVKthParam* parametr)
    : TFmHLVWDDlgBase(owner), Parametr(parametr), Kontrahenci(kontrahenci) {
  SetName("FmHLVGrupowaZmianaKthPar");
  SetCaption("Grupowa zmiana wartości parametru");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(360);
  SetClientHeight(112);
  KeyPreview = true;
  LblPar = new TLabel(this);
  LblPar->SetName("LblPar");
  LblPar->SetParent(this);
  LblPar->SetBounds(8, 12, 70, 16);
  LblPar->SetCaption("Parametr:");
  EdPar = new TEdit(this);
  EdPar->SetName("EdPar");
  EdPar->SetParent(this);
  EdPar->SetBounds(80, 8, 272, 24);
  EdPar->SetReadOnly(true);
  EdPar->SetTabStop(false);
  EdPar->SetColor(clInfoBk);
  EdPar->Font()->SetColor(clInfoText);
  LblOpis1 = new TLabel(this);
  LblOpis1->SetName("LblOpis1");
  LblOpis1->SetParent(this);
  LblOpis1->SetBounds(8, 44, 344, 16);
  LblOpis2 = new TLabel(this);
  LblOpis2->SetName("LblOpis2");
  LblOpis2->SetParent(this);
  LblOpis2->SetBounds(8, 72, 70, 16);
  LblOpis2->SetCaption("...wartość:");
  CbWart = new THLVComboBox(this);
  CbWart->SetName("CbWart");
  CbWart->SetParent(this);
  CbWart->SetBounds(80, 68, 272, 24);
  CbWart->SetStyle(csDropDownList);
  // Both closing the list and leaving the combo go through the base's ZmianaKontrolki, so a choice
  // is taken however the user leaves the control.
  CbWart->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbWart->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblOpis2->FocusControl = CbWart;
  // These buttons are told apart by name in PrzyciskKlikniety: "OK" on F2 and "Anuluj" on Escape.
  DodajPrzycisk(StatBar, "OK", "Wykonaj", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  SetActiveControl(CbWart);
}

void TFmHLVGrupowaZmianaKthPar::Wypelnij() {
  EdPar->SetText(Parametr->GetNazwa());
  const int Ile = Kontrahenci->GetCount();
  // With one contractor the caption reads "Dla zaznaczonego kontrahenta ustaw wybraną..."; with
  // five it reads "Dla zaznaczonych 5 kontrahentów ustaw wybraną...".
  LblOpis1->SetCaption("Dla " +
                       (Ile == 1 ? std::string("zaznaczonego kontrahenta ")
                                 : "zaznaczonych " + IntToStr(Ile) + " kontrahentów ") +
                       "ustaw wybraną...");
  CbWart->Items()->Clear();
  for (int I = 0; I < Parametr->GetLiczbaWartosci(); ++I) CbWart->Items()->Add(Parametr->GetTekstWartosci(I));
}

void TFmHLVGrupowaZmianaKthPar::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbWart) {
    int Pozycja = -1;
    // When KPWId is -1 the loop does not run and nothing is selected; if the id occurs twice, the
    // later index wins.
    for (int I = 0; KPWId >= 0 && I < Parametr->GetLiczbaWartosci(); ++I)
      if (Parametr->GetIdWartosci(I) == KPWId) Pozycja = I;
    CbWart->SetItemIndex(Pozycja);
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVGrupowaZmianaKthPar::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == CbWart) {
    const int I = CbWart->ItemIndex();
    // Item 2 selected gives the id of value 2; no selection gives -1, which UstawPrzyciski turns
    // into a disabled OK.
    KPWId = I >= 0 ? Parametr->GetIdWartosci(I) : -1;
    OdswiezStan();
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVGrupowaZmianaKthPar::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter on a closed combo without Ctrl first commits the current item. If that gives a value, it
  // presses OK instead of moving focus; with no value it falls through to the base's handling.
  if (Kontrolka == CbWart && !CbWart->DroppedDown() && !CtrlEnter) {
    KontrolkaDoDanych(CbWart);
    if (KPWId >= 0) {
      Dalej = false;
      TMStatusButton* OK = StatBar->FindButton("OK");
      if (OK && OK->Enabled()) PrzyciskKlikniety(OK, true, true);
      return;
    }
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVGrupowaZmianaKthPar::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
  if (TMStatusButton* P = Pasek->FindButton("OK")) {
    // Enter appears in the shortcut text only while the combo is active, matching ObsluzEnter.
    P->SetShortCutText(AktywnaKontrolka() == CbWart ? "F2, Enter" : "");
    P->SetEnabled(KPWId >= 0);
  }
}

bool TFmHLVGrupowaZmianaKthPar::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                  bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // Reads every control again first, so a selection not yet committed by leaving the combo still
    // counts.
    KontrolkiDoDanych();
    // Returning false with no value chosen keeps the dialog open.
    if (KPWId < 0) return false;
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

void WykonajGrupowaZmianeKthPar(TFmHLVProgress* postep, TDmHLVKthParam* parametr, TQelSetOfIntegers* kontrahenci,
                                int kpwId) {
  UstawProgressTekst1(postep, "Grupowa zmiana wartości parametru");
  int Wybrana = -1;
  // Every value id of this parameter, so a contractor's value of this parameter can be told from
  // values of others.
  TQelSetOfIntegers Wartosci(64);  // the parameter's value ids
  for (int I = 0; I < parametr->GetLiczbaWartosci(); ++I) {
    Wartosci.Add(parametr->GetIdWartosci(I));
    if (parametr->GetIdWartosci(I) == kpwId) Wybrana = I;
  }
  // A chosen id that is not among the parameter's values ends the run before anything is written.
  if (Wybrana < 0) Abort();
  UstawProgressTekst2(postep, parametr->GetNazwa() + " = " + parametr->GetTekstWartosci(Wybrana));
  UstawProgressTekst3(postep, "");
  THLVBazaDanych* B = parametr->BazaDanych();
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(parametr->Wykazy);
  const int N = kontrahenci->GetCount();
  // Three contractors a transaction, read and written again whole when it
  // lost to another.
  for (int Od = 0;; Od += 3) {
    // For N = 7 the bar reads 0, 42, 85 and then min(9,7)*100/7 = 100 before the break; N = 0
    // gives 100 and stops at once.
    UstawProgress(postep, N > 0 ? std::min(Od, N) * 100 / N : 100);
    // Checked between batches only, so a cancel never splits a transaction and batches already
    // committed stay saved.
    if (CzyPrzerwac(postep)) Abort();
    if (Od >= N) break;
    WlasnaTransakcja(B, [&] {
      for (int I = Od; I < std::min(N, Od + 3); ++I) {
        K->Wczytaj(kontrahenci->GetValues(I));
        // Contractors that are not shops are skipped and never saved.
        if (!K->CzyJestSklepem()) continue;
        TQelSetOfIntegers* Zbior = K->PobierzWartosciParametrow();
        bool Jest = false, Zmiana = false;
        // Walking backwards lets Delete(J) shift only entries already visited.
        for (int J = Zbior->GetCount() - 1; J >= 0; --J) {
          const int W = Zbior->GetValues(J);
          if (W == kpwId) {
            Jest = true;
          } else if (Wartosci.Contains(W)) {
            Zbior->Delete(J);
            Zmiana = true;
          }
        }
        if (!Jest) {
          Zbior->Add(kpwId);
          Zmiana = true;
        }
        // A shop already holding exactly the chosen value of this parameter is not written.
        if (Zmiana) K->Zapisz();
      }
    });
  }
}

bool GrupowaZmianaParametruKth(TDmHLVKthParam* parametr, TQelSetOfIntegers* kontrahenci) {
  // With no owner, the unique_ptr alone frees the dialog.
  std::unique_ptr<TFmHLVGrupowaZmianaKthPar> D(new TFmHLVGrupowaZmianaKthPar(nullptr, kontrahenci, parametr));
  D->WczytajUstawienia(KluczOkna, nullptr);
  D->Wypelnij();
  D->DaneDoKontrolek();
  const bool Ok = D->ShowModal() == mrOk;
  D->ZapiszUstawienia(KluczOkna, nullptr);
  if (!Ok) return false;
  // The id is copied out because the dialog is freed before the long run starts.
  const int Wartosc = D->KPWId;
  D.reset();
  WykonajZPostepem(parametr->Wykazy, true, nullptr, [&](TFmHLVProgress* P) {
    WykonajGrupowaZmianeKthPar(P, parametr, kontrahenci, Wartosc);
  });
  return true;
}
