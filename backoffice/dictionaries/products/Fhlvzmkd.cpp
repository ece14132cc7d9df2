/*
 * Builds a modal dialog in code that shows a new code next to a product's name, status and current
 * main code, and offers four numbered radio options. ZmienKodTowaru loads the product and enables
 * the options according to CzyTowarNaKasach and the product type. It then runs the dialog, applies
 * the chosen action to the product and reloads it into the buffer. Keys 1 to 4 on the status bar
 * pick an option, arrow moves step between neighbouring options, and Enter on an option clicks OK.
 * UstawPrzyciski keeps focus returning to the last focused option.
 */
#include "backoffice/dictionaries/products/Fhlvzmkd.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvskrt.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// These are the panel backgrounds for active and inactive products, plus the layout base values.
// Value panels are SzerokoscOkna - XPaneli - 8 = 332 wide.
const TColor KolorAktywnego = TColor(16773087), KolorUsunietego = TColor(14672895);
const int XPaneli = 260, SzerokoscOkna = 600;

// akBrak remains when option 4 is chosen or when the chosen option fails its conditions again
// after OK.
enum TAkcja { akBrak, akZastap, akPrzenies, akDodaj };

// Types 1 to 3 have their own text. Any other type, 0 included, uses the default branch. The flag
// picks the plain or the deleted form.
std::string OpisStatusu(int typ, bool aktywny) {
  switch (typ) {
    case 1:
      return aktywny ? "opakowanie zwrotne" : "usunięte opakowanie zwrotne";
    case 2:
      return aktywny ? "usługa" : "usunięta usługa";
    case 3:
      return aktywny ? "prepaid" : "usunięty prepaid";
    default:
      return aktywny ? "towar" : "usunięty towar";
  }
}

// GenerujSkrot receives the product name and the current count of additional codes. Callers run
// this before the new code is added, so that count excludes it.
std::string SkrotNowegoKodu(TDmHLVTowar* towar) {
  return towar->GetNazwySkrocone()->GenerujSkrot(towar->GetNazwa(), towar, towar->GetIloscKodowDod(), true, -1,
                                                  nullptr);
}

}  // namespace

TFmHLVZmianaKodu::TFmHLVZmianaKodu(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVZmianaKodu");
  SetCaption("Nowy kod towaru");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(SzerokoscOkna);
  SetClientHeight(372);
  UtworzEtykiete(this, "LblNowyKod", "Tego kodu jeszcze nie ma w bazie danych:", 8, 11);
  PanNowyKod = Panel("PanNowyKod", 8);
  PanNowyKod->Font()->SetStyle(fsBold);
  UtworzEtykiete(this, "LblTowar", "Wybrany towar:", 8, 37);
  PanTowar = Panel("PanTowar", 34);
  UtworzEtykiete(this, "LblStatus", "Status:", 8, 63);
  PanStatus = Panel("PanStatus", 60);
  UtworzEtykiete(this, "LblStaryKod", "Dotychczasowy kod główny:", 8, 89);
  PanStaryKod = Panel("PanStaryKod", 86);
  UtworzEtykiete(this, "LblPytanie1", "Czy zmodyfikować kod główny towaru ?", 8, 120);
  RbGlownyNadpisac = Opcja(140, "LblGlownyNadpisac", "1", LblGlownyNadpisac, "RbGlownyNadpisac",
                           "Tak, a dotychczasowy kod główny usunąć z bazy *.");
  RbGlownyDoDodatkowych =
      Opcja(162, "LblGlownyDoDodatkowych", "2", LblGlownyDoDodatkowych, "RbGlownyDoDodatkowych",
            "Tak, a dotychczasowy kod główny dodać do listy kodów dodatkowych * **.");
  UtworzEtykiete(this, "LblPytanie2", "Czy raczej pozostawić kod główny bez zmian, a nowy kod dodać do listy kodów",
                 8, 190);
  UtworzEtykiete(this, "LblPytanie3", "dodatkowych tego towaru ?", 8, 206);
  RbNowyDoDodatkowych = Opcja(226, "LblNowyDoDodatkowych", "3", LblNowyDoDodatkowych, "RbNowyDoDodatkowych",
                              "Nowy kod dodać do listy kodów dodatkowych **.");
  UtworzEtykiete(this, "LblPytanie4", "Oczywiście można też wcale nie modyfikować kodów tego towaru:", 8, 254);
  RbNieZmieniac = Opcja(274, "LblNieZmieniac", "4", LblNieZmieniac, "RbNieZmieniac",
                        "Nie zmianiać towaru - nowy kod nie zostanie dodany do bazy danych.");
  // Option 4 starts checked, so plain OK changes nothing.
  RbNieZmieniac->SetChecked(true);
  UtworzEtykiete(this, "LblUwaga1",
                 "*) Opcje modyfikacji kodu głównego nie są dostępne jeśli towar jest wysłany na urządzenia.", 8, 306);
  UtworzEtykiete(this, "LblUwaga2",
                 "**) Opcje dopisywania do listy kodów dodatkowych nie są dostępne dla opakowań i usług.", 8, 322);
  // Button names are the option names without the Rb prefix. PrzyciskKlikniety finds them again by
  // position in the same order.
  struct {
    const char* Nazwa;
    char Klawisz;
  } Klawisze[] = {{"GlownyNadpisac", '1'}, {"GlownyDoDodatkowych", '2'}, {"NowyDoDodatkowych", '3'},
                  {"NieZmieniac", '4'}};
  for (auto& K : Klawisze) DodajPrzycisk(StatBar, K.Nazwa, "", ShortCut(WORD(K.Klawisz), TShiftState()), false);
  // The text mentions Enter because ObsluzEnter clicks OK when an option has focus.
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()))->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja - wcale nie o ten towar chodziło", ShortCut(VK_ESCAPE, TShiftState()));
}

TPanel* TFmHLVZmianaKodu::Panel(const char* nazwa, int y) {
  // Panels start at x 260 and end 8 pixels before the 600-pixel client width.
  auto* P = UtworzKontrolke<TPanel>(this, nazwa, XPaneli, y, SzerokoscOkna - XPaneli - 8, 22);
  P->SetBevelOuter(bvLowered);
  P->SetAlignment(taLeftJustify);
  P->Font()->SetColor(clBlack);
  return P;
}

TRadioButton* TFmHLVZmianaKodu::Opcja(int y, const char* nazwaEtykiety, const char* numer, TLabel*& etykieta,
                                      const char* nazwa, const std::string& tekst) {
  // The bold digit label sits at x 16, 2 pixels below the radio button, and is stored in the
  // member passed by reference.
  etykieta = UtworzEtykiete(this, nazwaEtykiety, numer, 16, y + 2, clWindowText, fsBold);
  auto* R = UtworzKontrolke<TRadioButton>(this, nazwa, 32, y, SzerokoscOkna - 40, 20);
  R->SetText(tekst);
  R->SetTabStop(true);
  return R;
}

TRadioButton* TFmHLVZmianaKodu::Opcje(int numer) const {
  TRadioButton* const Wszystkie[] = {RbGlownyNadpisac, RbGlownyDoDodatkowych, RbNowyDoDodatkowych, RbNieZmieniac};
  // Numbering is 1-based in the order shown, matching the digits 1 to 4. Any other number gives
  // null.
  return numer >= 1 && numer <= 4 ? Wszystkie[numer - 1] : nullptr;
}

int TFmHLVZmianaKodu::NumerOpcji(TWinControl* kontrolka) const {
  for (int N = 1; N <= 4; ++N)
    if (kontrolka && kontrolka == Opcje(N)) return N;
  return 0;
}

void TFmHLVZmianaKodu::WybierzOpcje(TRadioButton* opcja) {
  if (!opcja || !opcja->Enabled()) return;
  AktywujKontrolke(opcja);
  // The option is checked only if it actually became the focused control.
  if (AktywnaKontrolka() == opcja) opcja->SetChecked(true);
}

bool TFmHLVZmianaKodu::PrzejdzZKontrolki(TWinControl* kontrolka, bool naprzod) {
  const int N = NumerOpcji(kontrolka);
  if (!N) return TFmHLVWDDlgBase::PrzejdzZKontrolki(kontrolka, naprzod);
  // From option 4 going forward, or from option 1 going back, Opcje returns null and nothing
  // moves. A disabled neighbour also stops the move instead of being skipped. In both cases true
  // is still returned, so the base never moves focus away from the options.
  WybierzOpcje(Opcje(naprzod ? N + 1 : N - 1));
  return true;
}

void TFmHLVZmianaKodu::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  if (!NumerOpcji(kontrolka)) {
    TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
    return;
  }
  // Enter on an option is consumed here. Plain Enter clicks OK, while Ctrl+Enter does nothing.
  dalej = false;
  if (!ctrlEnter)
    if (TMStatusButton* OK = StatBar->FindButton("OK")) OK->DoClick();
}

void TFmHLVZmianaKodu::UstawPrzyciski(TMStatusButtonBar* pasek) {
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
  TWinControl* A = AktywnaKontrolka();
  // Focus on an option is remembered. When focus is on any other control and an option was
  // remembered, focus is pulled back to that option.
  if (NumerOpcji(A))
    OstatniaOpcja = static_cast<TRadioButton*>(A);
  else if (OstatniaOpcja)
    AktywujKontrolke(OstatniaOpcja);
}

bool TFmHLVZmianaKodu::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  const char* const Klawisze[] = {"GlownyNadpisac", "GlownyDoDodatkowych", "NowyDoDodatkowych", "NieZmieniac"};
  for (int N = 1; N <= 4; ++N)
    if (przycisk->HasName(Klawisze[N - 1])) {
      if (!dozwolony) return false;
      WybierzOpcje(Opcje(N));
      return true;
    }
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    // Control values are written to the data before the dialog closes with mrOk.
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

bool ZmienKodTowaru(TDmHLVWDWykazy* wykazy, int towId, const std::string& kod, long double ileWKodzie) {
  auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(wykazy);
  Towar->Wczytaj(towId);
  // NaKasach blocks both main-code options. Types other than 0 and 3 block both options that add
  // an additional code.
  const bool NaKasach = CzyTowarNaKasach(wykazy->BazaDanych, towId);
  const int Typ = Towar->GetTypTowaru();
  const bool Zwykly = Typ == 0 || Typ == 3;
  TAkcja Akcja = akBrak;
  {
    // The dialog lives only inside this block, so it is destroyed before the product is changed,
    // and also on the early return.
    std::unique_ptr<TFmHLVZmianaKodu> Okno(new TFmHLVZmianaKodu(nullptr));
    Okno->PanNowyKod->SetCaption(kod);
    Okno->PanTowar->SetCaption("[" + IntToStr(towId) + "] " + Towar->GetNazwa());
    Okno->PanStatus->SetCaption(OpisStatusu(Typ, Towar->GetAktywny()));
    Okno->PanStaryKod->SetCaption(Towar->GetKod());
    for (TPanel* P : {Okno->PanTowar, Okno->PanStatus, Okno->PanStaryKod})
      P->SetColor(Towar->GetAktywny() ? KolorAktywnego : KolorUsunietego);
    // The options are reset after construction so that each call starts from option 4.
    Okno->RbGlownyNadpisac->SetChecked(false);
    Okno->RbGlownyDoDodatkowych->SetChecked(false);
    Okno->RbNowyDoDodatkowych->SetChecked(false);
    Okno->RbNieZmieniac->SetChecked(true);
    Okno->RbNieZmieniac->SetEnabled(true);
    Okno->RbGlownyNadpisac->SetEnabled(!NaKasach);
    Okno->LblGlownyNadpisac->SetEnabled(!NaKasach);
    Okno->RbGlownyDoDodatkowych->SetEnabled(!NaKasach && Zwykly);
    Okno->LblGlownyDoDodatkowych->SetEnabled(!NaKasach && Zwykly);
    Okno->RbNowyDoDodatkowych->SetEnabled(Zwykly);
    Okno->LblNowyDoDodatkowych->SetEnabled(Zwykly);
    Okno->WczytajUstawienia("Okna\\ZmianaKoduTowaru", nullptr);
    Okno->DaneDoKontrolek();
    const bool OK = Okno->ShowModal() == mrOk;
    // Settings are saved before the result is checked, so they are kept even on cancel.
    Okno->ZapiszUstawienia("Okna\\ZmianaKoduTowaru", nullptr);
    if (!OK) return false;
    // The conditions are tested again: the options' state is not trusted.
    if (Okno->RbGlownyNadpisac->Checked() && !NaKasach)
      Akcja = akZastap;
    else if (Okno->RbGlownyDoDodatkowych->Checked() && !NaKasach && Zwykly)
      Akcja = akPrzenies;
    else if (Okno->RbNowyDoDodatkowych->Checked() && Zwykly)
      Akcja = akDodaj;
  }
  switch (Akcja) {
    case akZastap:
      Towar->SetKod(kod);
      Towar->Zapisz();
      break;
    case akPrzenies: {
      // The old code is read before SetKod overwrites it.
      const std::string Stary = Towar->GetKod();
      Towar->SetKod(kod);
      Towar->DodajKodDod(Stary, SkrotNowegoKodu(Towar.get()));
      Towar->Zapisz();
      break;
    }
    case akDodaj: {
      // DodajKodDod returns the index of the added code, which SetIleWKodzie uses. A quantity of 0
      // or less is not stored.
      const int I = Towar->DodajKodDod(kod, SkrotNowegoKodu(Towar.get()));
      if (ileWKodzie > 0) Towar->SetIleWKodzie(I, ileWKodzie, false);
      Towar->Zapisz();
      break;
    }
    case akBrak:
      break;
  }
  // Towar is reset before the product is reloaded into the buffer by id. True is returned even
  // when Akcja stayed akBrak.
  Towar.reset();
  WczytajTowarDoBufora(wykazy, towId, 0);
  return true;
}
