/*
 * Dialog that asks for either one extra rebate or one fixed price level for a group of selected
 * products. The constructor builds two radio-button sides, a rebate editor and a price-level
 * combo, plus hidden Ctrl+R and Ctrl+S buttons. The base dialog class moves values through
 * TekstEdytora, KontrolkaDoDanych and DaneDoKontrolki. The RabatDozwolony and CenaDozwolona flags
 * and PoziomCeny drive which side is chosen. WybierzRabatLubCeneWOknie sets those flags before the
 * first DaneDoKontrolek, shows the dialog modally and turns the chosen side into a kind code and a
 * rebate value.
 */
#include "backoffice/dictionaries/contractors/Fhlvrabk.h"

#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

TFmHLVDodajTowaryDoWybranych::TFmHLVDodajTowaryDoWybranych(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVDodajTowaryDoWybranych");
  SetCaption("Dodaj towary do listy wybranych");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(360);
  SetClientHeight(104);
  LblOpis = EtykietaOkna(this, this, "LblOpis", "Dla wybranych towarów ustaw:", 12, 8, nullptr);
  auto Radio = [this](const char* Nazwa, const char* Tekst, int Y) {
    auto* R = new TRadioButton(this);
    R->SetParent(this);
    R->SetName(Nazwa);
    R->SetCaption(Tekst);
    R->SetBounds(24, Y, 150, 19);
    // Both radios report clicks through ZmianaKontrolki, which reaches KontrolkaDoDanych, and that
    // calls WybierzStrone to move focus to the matching editor.
    R->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    return R;
  };
  RbRabat = Radio("RbRabat", "dodatkowy rabat:", 32);
  MEdRabat = new TMEditor(this);
  MEdRabat->SetParent(this);
  MEdRabat->SetName("MEdRabat");
  MEdRabat->SetAlignment(maRightBottom);
  MEdRabat->SetBounds(180, 31, 80, 21);
  MEdRabat->SetTabStop(true);
  MEdRabat->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    MEditorAcceptText(S, C, R, V, I);
  };
  MEdRabat->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
  MEdRabat->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
  LblRabatSkrot = EtykietaOkna(this, this, "LblRabatSkrot", "Ctrl+R", 280, 34, MEdRabat);
  RbCena = Radio("RbCena", "stałą cenę, domyślnie:", 58);
  WidenToCaption(RbRabat);
  WidenToCaption(RbCena);
  CbCena = new THLVComboBox(this);
  CbCena->SetParent(this);
  CbCena->SetName("CbCena");
  CbCena->SetStyle(csOwnerDrawFixed);
  CbCena->SetBounds(180, 57, 90, 21);
  CbCena->SetTabStop(true);
  for (const char* P : {"detaliczna", "hurtowa", "nocna", "dodatkowa"}) CbCena->Items()->Add(P);
  CbCena->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  CbCena->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  LblCenaSkrot = EtykietaOkna(this, this, "LblCenaSkrot", "Ctrl+S", 280, 60, CbCena);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()))->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  // These two buttons are hidden and only carry the Ctrl+R and Ctrl+S shortcuts shown by the
  // labels; PrzyciskKlikniety ticks the matching radio for them.
  DodajPrzycisk(StatBar, "Rabat", "", ShortCut('R', TShiftState() << ssCtrl))->SetVisible(false);
  DodajPrzycisk(StatBar, "Cena", "", ShortCut('S', TShiftState() << ssCtrl))->SetVisible(false);
}

// Example: with both sides allowed and RbCena ticked this is false; with only the rebate allowed
// it is true whatever the radios show.
bool TFmHLVDodajTowaryDoWybranych::StronaRabatu() { return RabatDozwolony && (!CenaDozwolona || RbRabat->Checked()); }

// Ticks the radio of the side StronaRabatu picks and focuses its editor, so a radio whose side is
// disabled falls back to the other side.
void TFmHLVDodajTowaryDoWybranych::WybierzStrone() {
  if (StronaRabatu()) {
    RbRabat->SetChecked(true);
    AktywujKontrolke(MEdRabat);
  } else {
    RbCena->SetChecked(true);
    AktywujKontrolke(CbCena);
  }
  OdswiezStan();
}

void TFmHLVDodajTowaryDoWybranych::OdswiezStan() {
  // Focusing an editor ticks its own radio when that side is allowed, so the radios follow focus
  // as well as clicks.
  TWinControl* A = AktywnaKontrolka();
  if (A == MEdRabat && !RbRabat->Checked() && RabatDozwolony) RbRabat->SetChecked(true);
  if (A == CbCena && !RbCena->Checked() && CenaDozwolona) RbCena->SetChecked(true);
  // Radios are kept out of the tab order so Tab moves only between the editor and the combo.
  RbRabat->SetTabStop(false);
  RbCena->SetTabStop(false);
  TFmHLVWDDlgBase::OdswiezStan();
}

void TFmHLVDodajTowaryDoWybranych::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  // A disallowed or zero rebate shows as an empty field; otherwise the percentage form is used for
  // display and the plain form while editing.
  if (edytor == MEdRabat)
    tekst = !RabatDozwolony || Rabat.GetWartosc() == 0 ? ""
            : doWyswietlenia                           ? Rabat.GetTekstProcent()
                                                       : Rabat.GetTekst();
  TFmHLVWDDlgBase::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVDodajTowaryDoWybranych::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == RbRabat || kontrolka == RbCena) WybierzStrone();
  if (kontrolka == MEdRabat) {
    // A blank editor means no rebate (0); any other text is parsed by the rebate object.
    const std::string T = Trim(MEdRabat->GetText());
    if (T.empty())
      Rabat.SetWartosc(0);
    else
      Rabat.SetTekst(T);
  }
  if (kontrolka == CbCena) {
    // Index 0, any index above 3 and -1 (nothing chosen) all give level 1; indexes 1 to 3 give
    // levels 2 to 4.
    const int I = CbCena->ItemIndex();
    PoziomCeny = I >= 1 && I <= 3 ? I + 1 : 1;
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVDodajTowaryDoWybranych::DaneDoKontrolki(TWinControl* kontrolka) {
  // With prices disallowed the combo shows no item; otherwise level 1..4 selects item 0..3.
  if (kontrolka == CbCena) CbCena->SetItemIndex(CenaDozwolona ? PoziomCeny - 1 : -1);
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVDodajTowaryDoWybranych::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  // Enter in either editor acts as OK, and dalej = false stops the base class from moving focus;
  // Ctrl+Enter is swallowed without closing.
  if (kontrolka == MEdRabat || kontrolka == CbCena) {
    dalej = false;
    if (!ctrlEnter) PrzyciskKlikniety(StatBar->FindButton("OK"), true, true);
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

bool TFmHLVDodajTowaryDoWybranych::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                     bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    // Editor contents are committed first, so a rebate typed but not yet left is still checked.
    KontrolkiDoDanych();
    // A zero rebate on the rebate side keeps the dialog open; the click still counts as handled,
    // so true is returned.
    if (StronaRabatu() ? Rabat.GetWartosc() > 0 : PoziomCeny >= 1 && PoziomCeny <= 4) SetModalResult(mrOk);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  for (auto [Nazwa, Radio] : {std::pair{"Rabat", RbRabat}, {"Cena", RbCena}})
    if (przycisk->HasName(Nazwa)) {
      if (!dozwolony) return false;
      Radio->SetChecked(true);
      // Passing the radio makes KontrolkaDoDanych call WybierzStrone, which moves focus to that
      // side's editor.
      KontrolkaDoDanych(Radio);
      return true;
    }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

bool WybierzRabatLubCeneWOknie(int& rodzaj, long double& rabat, int ile, bool cenaDozwolona, bool rabatDozwolony) {
  // With neither side allowed no dialog is shown and the outputs are left untouched.
  if (!cenaDozwolona && !rabatDozwolony) return false;
  std::unique_ptr<TFmHLVDodajTowaryDoWybranych> Okno(new TFmHLVDodajTowaryDoWybranych(nullptr));
  Okno->WczytajUstawienia("Okna\\WybraneTowary", nullptr);
  // The flags must be set before DaneDoKontrolek, because DaneDoKontrolki and TekstEdytora read
  // them.
  Okno->RabatDozwolony = rabatDozwolony;
  Okno->CenaDozwolona = cenaDozwolona;
  Okno->LblOpis->SetCaption(ile == 1 ? "Dla wybranego towaru ustaw:"
                                     : "Dla wybranych " + IntToStr(ile) + " towarów ustaw:");
  // Each side's label, radio and editor are enabled together from its flag.
  for (TControl* C : std::initializer_list<TControl*>{Okno->LblRabatSkrot, Okno->RbRabat, Okno->MEdRabat})
    C->SetEnabled(rabatDozwolony);
  for (TControl* C : std::initializer_list<TControl*>{Okno->LblCenaSkrot, Okno->RbCena, Okno->CbCena})
    C->SetEnabled(cenaDozwolona);
  Okno->DaneDoKontrolek();
  (rabatDozwolony ? Okno->RbRabat : Okno->RbCena)->SetChecked(true);
  Okno->AktywujKontrolke(rabatDozwolony ? static_cast<TWinControl*>(Okno->MEdRabat) : Okno->CbCena);
  Okno->OdswiezStan();
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\WybraneTowary", nullptr);
  if (Wynik) {
    // Example: rebate side with 5.5 entered gives rodzaj 5 and rabat 5.5; the price side with
    // "hurtowa" gives rodzaj 2 and rabat 0.
    if (Okno->StronaRabatu()) {
      rodzaj = 5;
      rabat = Okno->Rabat.GetWartosc();
    } else {
      rodzaj = Okno->PoziomCeny;
      rabat = 0;
    }
  }
  return Wynik;
}
