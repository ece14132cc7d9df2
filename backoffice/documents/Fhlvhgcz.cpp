#include "backoffice/documents/Fhlvhgcz.h"

#include <memory>

#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const KluczOkna = "Okna\\GrupowaCenaZakHZC";

TTabSheet* Strona(TPageControl* strony, const char* nazwa) {
  auto* S = new TTabSheet(strony->Owner());
  S->SetName(nazwa);
  S->SetPageControl(strony);
  return S;
}

}  // namespace

TFmHLVHarmWpisGrupowaCenaZak::TFmHLVHarmWpisGrupowaCenaZak(TComponent* owner, TDmHLVHarmWpis* wpis,
                                                           TQelSetOfIntegers* zaznaczone)
    : TFmHLVWDDlgBase(owner), Ceny(wpis), Zaznaczone(zaznaczone) {
  SetName("FmHLVHarmWpisGrupowaCenaZak");
  SetCaption("Ustalanie cen zakupu dla harmonogramu");
  SetClientWidth(440);
  SetClientHeight(170);
  EdTowary = new TEdit(this);
  EdTowary->SetParent(this);
  EdTowary->SetName("EdTowary");
  EdTowary->SetReadOnly(true);
  EdTowary->SetTabStop(false);
  EdTowary->SetBounds(150, 8, 280, 21);
  EtykietaOkna(this, this, "LblTowary", "Nowa cena dla towaru:", 8, 11, EdTowary);
  PgCtrl = new TPageControl(this);
  PgCtrl->SetParent(this);
  PgCtrl->SetName("PgCtrl");
  PgCtrl->SetBounds(0, 36, 440, 110);
  PgCtrl->OnChange = [this](TObject*) { OdswiezStan(); };
  TsWybor = Strona(PgCtrl, "TsWybor");
  TsRabat = Strona(PgCtrl, "TsRabat");
  TsNarzut = Strona(PgCtrl, "TsNarzut");
  TsCeny = Strona(PgCtrl, "TsCeny");
  auto Radio = [this](const char* Nazwa, const char* Tekst, int Y) {
    auto* R = new TRadioButton(this);
    R->SetParent(TsWybor);
    R->SetName(Nazwa);
    R->SetCaption(Tekst);
    R->SetBounds(16, Y, 400, 21);
    return R;
  };
  RbRabat = Radio("RbRabat", "wg rabatu od aktualnej ceny zakupu", 8);
  RbNarzut = Radio("RbNarzut", "wg narzutu do aktualnej ceny zakupu", 32);
  RbCeny = Radio("RbCeny", "jednakowa cena zakupu dla wszystkich zaznaczonych towarów", 56);
  auto Edytor = [this](TTabSheet* S, const char* Nazwa, const char* Etykieta, const char* Opis, int X) {
    auto* E = new TMEditor(this);
    E->SetParent(S);
    E->SetName(Nazwa);
    E->SetAlignment(maRightBottom);
    E->SetBounds(X, 36, 90, 21);
    E->SetTabStop(true);
    E->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) { MEditorAcceptText(Sn, C, R, V, I); };
    E->OnGetEditText = [this](TObject* Sn, int C, int R, std::string& T) { MEditorGetEditText(Sn, C, R, T); };
    E->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { MEditorGetText(Sn, C, R, T); };
    EtykietaOkna(this, S, Etykieta, Opis, 16, 12, E);
    return E;
  };
  MEdRabat = Edytor(TsRabat, "MEdRabat", "LblRabat", "Rabat od aktualnie obowiązującej ceny zakupu:", 16);
  MEdNarzut = Edytor(TsNarzut, "MEdNarzut", "LblNarzut", "Narzut do aktualnie obowiązującej ceny zakupu:", 16);
  MEdCenaZak = Edytor(TsCeny, "MEdCenaZak", "LblCeny", "Jednakowa cena zakupu dla wszystkich zaznaczonych towarów:", 180);
  EtykietaOkna(this, TsCeny, "LblCenaZak", "Cena zakupu po zmianie:", 16, 39, MEdCenaZak);
  LblZakBrutto = EtykietaOkna(this, TsCeny, "LblZakBrutto", "NETTO", 280, 39, nullptr);
  DodajPrzycisk(StatBar, "OK", "Dalej", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  PokazStrone(TsWybor);
}

void TFmHLVHarmWpisGrupowaCenaZak::PokazStrone(TTabSheet* strona) {
  for (TTabSheet* S : {TsWybor, TsRabat, TsNarzut, TsCeny}) S->SetTabVisible(S == strona);
  PgCtrl->SetActivePage(strona);
}

bool TFmHLVHarmWpisGrupowaCenaZak::CzyStronaWidoczna(TTabSheet* strona) { return strona->TabVisible(); }

bool TFmHLVHarmWpisGrupowaCenaZak::CzyKontrolkaWidocznejStrony(TWinControl* k) {
  if (k == RbRabat || k == RbNarzut || k == RbCeny) return CzyStronaWidoczna(TsWybor);
  if (k == MEdRabat) return CzyStronaWidoczna(TsRabat);
  if (k == MEdNarzut) return CzyStronaWidoczna(TsNarzut);
  return k == MEdCenaZak && CzyStronaWidoczna(TsCeny);
}

THLVSposobCenyZakupu TFmHLVHarmWpisGrupowaCenaZak::Sposob() {
  return CzyStronaWidoczna(TsRabat) ? scRabat : CzyStronaWidoczna(TsNarzut) ? scNarzut : scCeny;
}

void TFmHLVHarmWpisGrupowaCenaZak::WczytajUstawieniaDodatkowe(TRegistry* r, const std::string& klucz) {
  for (TRadioButton* R : {RbRabat, RbNarzut, RbCeny}) {
    R->SetChecked(false);
    R->SetTabStop(false);
  }
  if (!r->OpenKeyReadOnly(klucz + "\\OstatnieUstawienia")) return;
  const int S = Ceny.WczytajUstawienia(r);
  r->CloseKey();
  TRadioButton* R = S == scRabat ? RbRabat : S == scNarzut ? RbNarzut : RbCeny;
  R->SetChecked(true);
  AktywujKontrolke(R);
}

void TFmHLVHarmWpisGrupowaCenaZak::ZapiszUstawieniaDodatkowe(TRegistry* r, const std::string& klucz) {
  if (ModalResult() != mrOk || CzyStronaWidoczna(TsWybor)) return;
  if (!r->OpenKey(klucz + "\\OstatnieUstawienia", true)) return;
  Ceny.ZapiszUstawienia(r, Sposob());
  r->CloseKey();
}

bool TFmHLVHarmWpisGrupowaCenaZak::PrzejdzZKontrolki(TWinControl* k, bool naprzod) {
  TRadioButton* Kolejne[] = {RbRabat, RbNarzut, RbCeny};
  for (int I = 0; I < 3; ++I)
    if (k == Kolejne[I]) {
      const int N = I + (naprzod ? 1 : -1);
      if (N >= 0 && N < 3) AktywujKontrolke(Kolejne[N]);
      return true;
    }
  return TFmHLVWDDlgBase::PrzejdzZKontrolki(k, naprzod);
}

void TFmHLVHarmWpisGrupowaCenaZak::ObsluzEnter(TWinControl* k, bool& dalej, bool ctrlEnter) {
  if (!ctrlEnter && CzyKontrolkaWidocznejStrony(k)) {
    dalej = false;
    bool H = false;
    StatBarButtonClick(StatBar, StatBar->FindButton("OK"), H);
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(k, dalej, ctrlEnter);
}

void TFmHLVHarmWpisGrupowaCenaZak::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Wybor = CzyStronaWidoczna(TsWybor);
  if (TMStatusButton* P = pasek->FindButton("OK")) {
    P->SetText(Wybor ? "Dalej" : "Zapisz");
    P->SetShortCutText(CzyKontrolkaWidocznejStrony(AktywnaKontrolka()) ? "F2, Enter" : "");
  }
  if (TMStatusButton* P = pasek->FindButton("Anuluj")) P->SetText(Wybor ? "Rezygnacja" : "Wstecz");
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

bool TFmHLVHarmWpisGrupowaCenaZak::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                     bool dozwolony) {
  const bool OK = przycisk->HasName("OK"), Anuluj = przycisk->HasName("Anuluj");
  if (!OK && !Anuluj) return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  if (!dozwolony) return false;
  const bool Wybor = CzyStronaWidoczna(TsWybor);
  if (Anuluj) {
    if (Wybor) {
      SetModalResult(mrCancel);
    } else {
      DaneDoKontrolek();
      PokazStrone(TsWybor);
      DaneDoKontrolek();
    }
    return true;
  }
  KontrolkiDoDanych();
  if (Wybor) {
    TTabSheet* S = RbRabat->Checked() ? TsRabat : RbNarzut->Checked() ? TsNarzut : RbCeny->Checked() ? TsCeny : nullptr;
    if (!S) {
      Beep();
      return true;
    }
    PokazStrone(S);
    AktywujKontrolke(S == TsRabat ? MEdRabat : S == TsNarzut ? MEdNarzut : MEdCenaZak);
    DaneDoKontrolek();
    return true;
  }
  Ceny.UstawCeny(*Zaznaczone, Sposob());
  SetModalResult(mrOk);
  return true;
}

void TFmHLVHarmWpisGrupowaCenaZak::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  if (edytor == MEdRabat || edytor == MEdNarzut) {
    THLVModyfikatorBase& M = edytor == MEdRabat ? static_cast<THLVModyfikatorBase&>(Ceny.Rabat) : Ceny.Narzut;
    tekst = doWyswietlenia ? M.GetTekst2Miejsca() : M.GetTekst();
    return;
  }
  if (edytor == MEdCenaZak) {
    tekst = CenaNaTekst(doWyswietlenia, Ceny.CenaJednakowa);
    return;
  }
  TFmHLVWDDlgBase::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVHarmWpisGrupowaCenaZak::KontrolkaDoDanych(TWinControl* k) {
  if (k == MEdRabat) Ceny.Rabat.SetTekst(MEdRabat->GetText());
  if (k == MEdNarzut) Ceny.Narzut.SetTekst(MEdNarzut->GetText());
  if (k == MEdCenaZak) Ceny.CenaJednakowa = TekstNaCene(MEdCenaZak->GetText());
  TFmHLVWDDlgBase::KontrolkaDoDanych(k);
}

void TFmHLVHarmWpisGrupowaCenaZak::DaneDoKontrolki(TWinControl* k) {
  if (k == EdTowary) EdTowary->SetText(TekstZaznaczonychTowarow(Ceny.Wpis, *Zaznaczone));
  if (k == MEdRabat || k == MEdNarzut || k == MEdCenaZak) k->Invalidate();
  TFmHLVWDDlgBase::DaneDoKontrolki(k);
}

bool UstalGrupowoCenyZakupu(TDmHLVHarmWpis* wpis, TQelSetOfIntegers* zaznaczone) {
  if (zaznaczone->GetIsEmpty()) return false;
  auto D = std::make_unique<TFmHLVHarmWpisGrupowaCenaZak>(nullptr, wpis, zaznaczone);
  D->WczytajUstawienia(KluczOkna, nullptr);
  D->DaneDoKontrolek();
  const int Wynik = D->ShowModal();
  D->ZapiszUstawienia(KluczOkna, nullptr);
  return Wynik == mrOk;
}
