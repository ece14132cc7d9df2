/*
 * A date-span dialog for a document list, built in code. Each radio stands for one kind, 0 to 6,
 * of Zakres.JakiZakres, and Radio maps a kind back to its radio. KontrolkaDoDanych writes a
 * control's value into Zakres and normalizes it; DaneDoKontrolki shows Zakres again and enables
 * only the controls of the chosen kind. The two payable kinds, 5 and 6, are hidden and ignored
 * unless DlaRozliczen is set. WybierzZakres runs the dialog on a copy of the record and copies the
 * result back only on OK.
 */
#include "backoffice/documents/Fhlvft.h"

#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Ctrl('W') gives the Ctrl+W shortcut that the "Wszystkie" button gets.
TShortCut Ctrl(char c) { return ShortCut(WORD(c), TShiftState() << ssCtrl); }

}  // namespace

TFmHLVZakresDat::TFmHLVZakresDat(TComponent* owner, const TZakresListyDokumentow& zakres, const std::string& nazwa,
                                 bool dlaRozliczen)
    : TFmHLVWDDlgBase(owner), Zakres(zakres.KtoraData), Nazwa(Trim(nazwa)), DlaRozliczen(dlaRozliczen) {
  SetName("FmHLVZakresDat");
  SetCaption("Wybierz zakres przeszukiwania");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(433);
  SetClientHeight(309);
  // The form receives key presses before the focused control.
  KeyPreview = true;
  const TFontStyles Gruby = TFontStyles() << fsBold;
  LblWybor = UtworzEtykiete(this, "LblWybor", "Pokazać dokumenty:", 8, 8);
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  // One row per kind: a bold shortcut label and a radio, written through the pointers into the
  // form's members.
  struct Wiersz {
    TLabel** Skrot;
    const char* NazwaSkrotu;
    const char* TekstSkrotu;
    TRadioButton** Radio;
    const char* NazwaRadia;
    const char* Tytul;
  };
  // The order of rows is the kind's number, matching Radio: kind 0 is "WSZYSTKIE" and kind 6 is
  // "PŁATNE DO DNIA".
  const Wiersz Wiersze[] = {
      {&LblWszystkie, "LblWszystkie", "Ctrl+W", &RbWszystkie, "RbWszystkie", "WSZYSTKIE"},
      {&LblDzisiaj, "LblDzisiaj", "Ctrl+D", &RbDzisiaj, "RbDzisiaj", "DZISIEJSZE"},
      {&LblOstatnieDni, "LblOstatnieDni", "Ctrl+O", &RbOstatnieDni, "RbOstatnieDni", "Z OSTATNICH"},
      {&LblOdDaty, "LblOdDaty", "Ctrl+A", &RbOdDaty, "RbOdDaty", "OD DATY"},
      {&LblZakres, "LblZakres", "Ctrl+Z", &RbZakres, "RbZakres", "Z OKRESU OD"},
      {&LblPlatneDoTerminu, "LblPlatneDoTerminu", "Ctrl+P", &RbPlatneDoTerminu, "RbPlatneDoTerminu",
       "PŁATNE DO DZISIAJ"},
      {&LblPlatneDoDaty, "LblPlatneDoDaty", "Ctrl+T", &RbPlatneDoDaty, "RbPlatneDoDaty", "PŁATNE DO DNIA"},
  };
  int Y = 32;
  for (const Wiersz& W : Wiersze) {
    *W.Skrot = UtworzEtykiete(this, W.NazwaSkrotu, W.TekstSkrotu, 8, Y + 3, clWindowText, Gruby);
    *W.Radio = UtworzKontrolke<TRadioButton>(this, W.NazwaRadia, 64, Y, 150, 21);
    (*W.Radio)->SetText(W.Tytul);
    (*W.Radio)->SetTabStop(true);
    (*W.Radio)->OnClick = Zmiana;
    (*W.Radio)->OnExit = Zmiana;
    // Rows are 32 pixels apart from y 32, so kind 2 sits at 96, the same y as MEdIleDni, and kind
    // 3 at 128, the same as DtpOdDaty.
    Y += 32;
  }
  RbWszystkie->SetChecked(true);
  // Builds an up-down number editor at x 218, limited to 5 characters. klik is the member called
  // by its arrow button, so each editor steps its own field of Zakres.
  auto Edytor = [this](const char* n, int y, void (TFmHLVZakresDat::*klik)(TObject*, int, int, bool&)) {
    auto* E = UtworzKontrolke<TMEditor>(this, n, 218, y, 56, 21);
    E->SetEditStyle(mesUpDown);
    E->EditLimit = 5;
    E->SetAlignment(maRightBottom);
    E->SetTabStop(true);
    E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) { MEditorAcceptText(S, C, R, V, I); };
    E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    E->OnButtonClick = [this, klik](TObject* S, int C, int R, bool& D) { (this->*klik)(S, C, R, D); };
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  };
  // A date picker writes back to the data both when its calendar closes and when it loses focus.
  auto Data = [this, Zmiana](const char* n, int x, int y, int w) {
    auto* D = UtworzKontrolke<TDateTimePicker>(this, n, x, y, w, 21);
    D->SetTabStop(true);
    D->OnCloseUp = Zmiana;
    D->OnExit = Zmiana;
    return D;
  };
  MEdIleDni = Edytor("MEdIleDni", 96, &TFmHLVZakresDat::MEdIleDniButtonClick);
  LblOstatnichDni = UtworzEtykiete(this, "LblOstatnichDni", "DNI", 280, 99);
  DtpOdDaty = Data("DtpOdDaty", 218, 128, 100);
  LblDoDzisiaj = UtworzEtykiete(this, "LblDoDzisiaj", "DO DZISIAJ", 324, 131);
  DtpPoczatek = Data("DtpPoczatek", 218, 160, 95);
  LblKoniec = UtworzEtykiete(this, "LblKoniec", "DO", 318, 163);
  DtpKoniec = Data("DtpKoniec", 341, 160, 88);
  MEdTermin = Edytor("MEdTermin", 192, &TFmHLVZakresDat::MEdTerminButtonClick);
  LblPlatne = UtworzEtykiete(this, "LblPlatne", "DNI", 280, 195);
  DtpDataPlat = Data("DtpDataPlat", 218, 224, 100);
  BvPrzyszlosc = UtworzKontrolke<TBevel>(this, "BvPrzyszlosc", 8, 254, 417, 2);
  LblPrzyszlosc = UtworzEtykiete(this, "LblPrzyszlosc", "Ctrl+F", 8, 264, clWindowText, Gruby);
  CbPrzyszlosc = UtworzKontrolke<TCheckBox>(this, "CbPrzyszlosc", 64, 264, 360, 21);
  CbPrzyszlosc->SetText("pokazać też dokumenty z datą późniejszą niż dzisiejsza");
  CbPrzyszlosc->SetTabStop(false);
  CbPrzyszlosc->OnClick = Zmiana;
  // Tab order as the rows read.
  int Nr = 0;
  for (TWinControl* K : std::initializer_list<TWinControl*>{RbWszystkie, RbDzisiaj, RbOstatnieDni, MEdIleDni, RbOdDaty,
                                                           DtpOdDaty, RbZakres, DtpPoczatek, DtpKoniec,
                                                           RbPlatneDoTerminu, MEdTermin, RbPlatneDoDaty, DtpDataPlat})
    K->SetTabOrder(Nr++);
  // Outside settlements the two payable rows are hidden, and the future-dates row moves up 64
  // pixels, from 254 and 264 to 190 and 200, which is two rows. The height shrinks by the same
  // amount, from 309 to 245.
  if (!DlaRozliczen) {
    for (TControl* K : std::initializer_list<TControl*>{LblPlatneDoTerminu, RbPlatneDoTerminu, MEdTermin, LblPlatne,
                                                       LblPlatneDoDaty, RbPlatneDoDaty, DtpDataPlat})
      K->SetVisible(false);
    BvPrzyszlosc->SetTop(190);
    LblPrzyszlosc->SetTop(200);
    CbPrzyszlosc->SetTop(200);
  }
  SetClientHeight(DlaRozliczen ? 309 : 245);
  // F2 confirms, Esc cancels, and Alt+F2 saves the span as the list's default.
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Zapisz", DlaRozliczen ? "Zapisz jako domyślny dla rozliczeń" : "Zapisz jako domyślny",
                ShortCut(VK_F2, TShiftState() << ssAlt));
  // The Ctrl+letter buttons match the row labels and are handled by name in PrzyciskKlikniety.
  for (auto [N, K] : {std::pair{"Wszystkie", 'W'}, {"Dzisiaj", 'D'}, {"OstatnieDni", 'O'}, {"OdDaty", 'A'},
                      {"Zakres", 'Z'}, {"PlatneDoTerminu", 'P'}, {"PlatneDoDnia", 'T'}, {"Przyszlosc", 'F'}})
    DodajPrzycisk(StatBar, N, N, Ctrl(K), false);
  // Taken after the form's own radio was checked, which commits a kind.
  Zakres.Kopiuj(zakres);
  // The user starts on the kind the record holds.
  SetActiveControl(Radio(Zakres.JakiZakres));
}

// Kinds outside 0 to 6 fall back to the first radio; e.g. 9 gives RbWszystkie.
TRadioButton* TFmHLVZakresDat::Radio(int rodzaj) const {
  TRadioButton* R[] = {RbWszystkie, RbDzisiaj, RbOstatnieDni, RbOdDaty, RbZakres, RbPlatneDoTerminu, RbPlatneDoDaty};
  return rodzaj >= 0 && rodzaj <= 6 ? R[rodzaj] : RbWszystkie;
}

// Remembers which of the six value editors had focus last. KontrolkaDoDanych uses it to return
// focus after the future-dates checkbox.
void TFmHLVZakresDat::OdswiezStan() {
  TFmHLVWDDlgBase::OdswiezStan();
  TWinControl* A = AktywnaKontrolka();
  for (TWinControl* E : {static_cast<TWinControl*>(MEdIleDni), static_cast<TWinControl*>(DtpOdDaty),
                         static_cast<TWinControl*>(DtpPoczatek), static_cast<TWinControl*>(DtpKoniec),
                         static_cast<TWinControl*>(MEdTermin), static_cast<TWinControl*>(DtpDataPlat)})
    if (A == E) OstatniEdytor = E;
}

// Arrow keys walk the radios in kind order and stop at either end. Without settlements, forward
// from RbZakres stays put, since the payable rows are hidden. Value editors keep focus and the two
// range pickers swap with each other. When the target equals the control, the key is taken but
// nothing moves.
bool TFmHLVZakresDat::PrzejdzZKontrolki(TWinControl* Kontrolka, bool Naprzod) {
  TWinControl* Cel = nullptr;
  if (Kontrolka == RbWszystkie) Cel = Naprzod ? RbDzisiaj : RbWszystkie;
  else if (Kontrolka == RbDzisiaj) Cel = Naprzod ? RbOstatnieDni : RbWszystkie;
  else if (Kontrolka == RbOstatnieDni) Cel = Naprzod ? RbOdDaty : RbDzisiaj;
  else if (Kontrolka == RbOdDaty) Cel = Naprzod ? RbZakres : RbOstatnieDni;
  else if (Kontrolka == RbZakres) Cel = Naprzod ? (DlaRozliczen ? RbPlatneDoTerminu : RbZakres) : RbOdDaty;
  else if (Kontrolka == RbPlatneDoTerminu) Cel = Naprzod ? RbPlatneDoDaty : RbZakres;
  else if (Kontrolka == RbPlatneDoDaty) Cel = Naprzod ? RbPlatneDoDaty : RbPlatneDoTerminu;
  else if (Kontrolka == MEdIleDni || Kontrolka == DtpOdDaty || Kontrolka == MEdTermin || Kontrolka == DtpDataPlat)
    Cel = Kontrolka;
  else if (Kontrolka == DtpPoczatek) Cel = DtpKoniec;
  else if (Kontrolka == DtpKoniec) Cel = DtpPoczatek;
  else return TFmHLVWDDlgBase::PrzejdzZKontrolki(Kontrolka, Naprzod);
  if (Cel != Kontrolka) {
    AktywujKontrolke(Cel);
    // The focused radio is the chosen one: the arrows walk the kinds.
    if (auto* R = dynamic_cast<TRadioButton*>(Cel)) {
      R->SetChecked(true);
      KontrolkaDoDanych(R);
    }
  }
  return true;
}

// The payment term is shown with its sign: 7 gives "+7", -3 gives "-3" and 0 gives "+0".
void TFmHLVZakresDat::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  if (Edytor == MEdIleDni) Tekst = IntToStr(Zakres.IleOstatnichDni);
  else if (Edytor == MEdTermin) Tekst = (Zakres.TerminPlatnosci >= 0 ? "+" : "") + IntToStr(Zakres.TerminPlatnosci);
  else TFmHLVWDDlgBase::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

namespace {
// The editor's text without one leading "+"; the old value when no number.
int32_t Liczba(const std::string& tekst, int32_t stara) {
  std::string T = Trim(tekst);
  // " + 7" becomes "7" after the second trim.
  if (!T.empty() && T[0] == '+') T = Trim(T.substr(1));
  int V = 0;
  // Text that is not a number, such as "abc", keeps the old value.
  return TryStrToInt(T, V) ? V : stara;
}
}  // namespace

// Each value control is read only while its kind is chosen; e.g. MEdIleDni text is ignored unless
// the kind is 2. After each change the record is normalized for the dialog's mode.
void TFmHLVZakresDat::KontrolkaDoDanych(TWinControl* Kontrolka) {
  TZakresListyDokumentow& Z = Zakres;
  if (auto* R = dynamic_cast<TRadioButton*>(Kontrolka)) {
    (void)R;
    int Rodzaj = -1;
    // The first checked radio wins, and the hidden payable radios are skipped outside settlements.
    for (int K = 0; K <= 6 && Rodzaj < 0; ++K)
      if ((K < 5 || DlaRozliczen) && Radio(K)->Checked()) Rodzaj = K;
    if (Rodzaj >= 0 && Rodzaj != Z.JakiZakres) {
      Z.JakiZakres = static_cast<uint8_t>(Rodzaj);
      Z.Normalizuj(DlaRozliczen);
      // A new kind changes which controls are enabled, so all of them are shown again unless
      // PrzenoszenieWszystkich is set.
      if (!PrzenoszenieWszystkich) DaneDoKontrolek();
    }
  } else if (Kontrolka == MEdIleDni && Z.JakiZakres == 2) {
    Z.IleOstatnichDni = Liczba(MEdIleDni->GetText(), Z.IleOstatnichDni);
    Z.Normalizuj(DlaRozliczen);
  } else if (Kontrolka == MEdTermin && Z.JakiZakres == 5) {
    Z.TerminPlatnosci = Liczba(MEdTermin->GetText(), Z.TerminPlatnosci);
    Z.Normalizuj(DlaRozliczen);
  } else if (Kontrolka == DtpOdDaty && Z.JakiZakres == 3) {
    Z.DataPoczatkowa = DtpOdDaty->Date();
    Z.Normalizuj(DlaRozliczen);
  } else if (Kontrolka == DtpPoczatek && Z.JakiZakres == 4) {
    Z.PoczatekZakresu = DtpPoczatek->Date();
    // Keeps the range ordered: a start of the 10th with an end of the 5th moves the end to the
    // 10th, and the end picker is redrawn.
    if (Z.KoniecZakresu < Z.PoczatekZakresu) Z.KoniecZakresu = Z.PoczatekZakresu;
    Z.Normalizuj(DlaRozliczen);
    if (!PrzenoszenieWszystkich) DaneDoKontrolki(DtpKoniec);
  } else if (Kontrolka == DtpKoniec && Z.JakiZakres == 4) {
    Z.KoniecZakresu = DtpKoniec->Date();
    // An end before the start pulls the start back to it.
    if (Z.PoczatekZakresu > Z.KoniecZakresu) Z.PoczatekZakresu = Z.KoniecZakresu;
    Z.Normalizuj(DlaRozliczen);
    if (!PrzenoszenieWszystkich) DaneDoKontrolki(DtpPoczatek);
  } else if (Kontrolka == DtpDataPlat && Z.JakiZakres == 6) {
    Z.DataPlatnosci = DtpDataPlat->Date();
    Z.Normalizuj(DlaRozliczen);
  } else if (Kontrolka == CbPrzyszlosc && Z.JakiZakres >= 1 && Z.JakiZakres <= 3) {
    Z.PrzyszloscTez = CbPrzyszlosc->Checked();
    if (AktywnaKontrolka() == CbPrzyszlosc) {
      // Back to the row of the kind: its last used editor, else its radio.
      TWinControl* Cel = Radio(Z.JakiZakres);
      // With kind 3 and DtpOdDaty used last, focus returns to that picker rather than to RbOdDaty.
      if ((Z.JakiZakres == 2 && OstatniEdytor == MEdIleDni) || (Z.JakiZakres == 3 && OstatniEdytor == DtpOdDaty))
        Cel = OstatniEdytor;
      AktywujKontrolke(Cel);
    }
  } else {
    TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
  }
}

void TFmHLVZakresDat::DaneDoKontrolki(TWinControl* Kontrolka) {
  const TZakresListyDokumentow& Z = Zakres;
  const int K = Z.JakiZakres;
  if (auto* R = dynamic_cast<TRadioButton*>(Kontrolka)) {
    for (int I = 0; I <= 6; ++I)
      if (R == Radio(I) && (I < 5 || DlaRozliczen) && K == I && !R->Checked()) R->SetChecked(true);
  } else if (Kontrolka == MEdIleDni) {
    // Any typed text is dropped and the editor repainted, so it shows Zakres again.
    MEdIleDni->DiscardEditor();
    MEdIleDni->Invalidate();
    MEdIleDni->SetEnabled(K == 2);
  } else if (Kontrolka == DtpOdDaty) {
    DtpOdDaty->SetDate(Z.DataPoczatkowa);
    DtpOdDaty->SetEnabled(K == 3);
  } else if (Kontrolka == DtpPoczatek || Kontrolka == DtpKoniec) {
    auto* D = static_cast<TDateTimePicker*>(Kontrolka);
    D->SetDate(D == DtpPoczatek ? Z.PoczatekZakresu : Z.KoniecZakresu);
    D->SetEnabled(K == 4);
  } else if (Kontrolka == MEdTermin) {
    if (DlaRozliczen) {
      MEdTermin->DiscardEditor();
      MEdTermin->Invalidate();
      // The singular label is used for a term of +1 or -1; e.g. -1 gives "DZIEŃ" and 2 gives
      // "DNI".
      LblPlatne->SetCaption(Z.TerminPlatnosci == 1 || Z.TerminPlatnosci == -1 ? "DZIEŃ" : "DNI");
    }
    MEdTermin->SetEnabled(DlaRozliczen && K == 5);
  } else if (Kontrolka == DtpDataPlat) {
    if (DlaRozliczen) DtpDataPlat->SetDate(Z.DataPlatnosci);
    DtpDataPlat->SetEnabled(DlaRozliczen && K == 6);
  } else if (Kontrolka == CbPrzyszlosc) {
    // Set only when different, so a matching state does not re-run the click handler.
    if (CbPrzyszlosc->Checked() != Z.PrzyszloscTez) CbPrzyszlosc->SetChecked(Z.PrzyszloscTez);
    CbPrzyszlosc->SetEnabled(K >= 1 && K <= 3);
    LblPrzyszlosc->SetEnabled(K >= 1 && K <= 3);
  } else {
    TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
  }
}

// Enter confirms on the first two radios, on the value editors and on the end date. It does not
// confirm on the other radios or on the start date.
bool TFmHLVZakresDat::CzyEnterZatwierdza(TWinControl* k) const {
  return k && (k == RbWszystkie || k == RbDzisiaj || k == MEdIleDni || k == DtpOdDaty || k == DtpKoniec ||
               k == MEdTermin || k == DtpDataPlat);
}

void TFmHLVZakresDat::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (!CzyEnterZatwierdza(Kontrolka)) return TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
  // Enter on such a control goes no further, and Ctrl+Enter is taken without confirming.
  Dalej = false;
  if (!CtrlEnter)
    if (TMStatusButton* P = StatBar->FindButton("OK")) PrzyciskKlikniety(P, true, true);
}

void TFmHLVZakresDat::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* P = Pasek->FindButton("OK"))
    P->SetShortCutText(CzyEnterZatwierdza(AktywnaKontrolka()) ? "F2, Enter" : "");
  if (TMStatusButton* P = Pasek->FindButton("Zapisz"))
    P->SetText(DlaRozliczen ? "Zapisz jako domyślny dla rozliczeń" : "Zapisz jako domyślny");
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVZakresDat::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  // Moves focus to the kind's radio, checks it and writes the kind. When that radio already has
  // focus nothing changes, but the press still counts as handled.
  auto Skocz = [&](TRadioButton* R) {
    if (!Dozwolony) return false;
    if (AktywnaKontrolka() != R) {
      AktywujKontrolke(R);
      R->SetChecked(true);
      KontrolkaDoDanych(R);
    }
    return true;
  };
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // Values typed but not yet accepted are written into Zakres before the dialog closes.
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Zapisz")) {
    if (!Dozwolony) return false;
    // The current controls are saved as the default under Nazwa, and the dialog stays open.
    KontrolkiDoDanych();
    Zakres.ZapiszZakres(Nazwa);
    return true;
  }
  if (Przycisk->HasName("Wszystkie")) return Skocz(RbWszystkie);
  if (Przycisk->HasName("Dzisiaj")) return Skocz(RbDzisiaj);
  if (Przycisk->HasName("OstatnieDni")) return Skocz(RbOstatnieDni);
  if (Przycisk->HasName("OdDaty")) return Skocz(RbOdDaty);
  if (Przycisk->HasName("Zakres")) return Skocz(RbZakres);
  // Outside settlements the payable shortcuts return false and do nothing.
  if (Przycisk->HasName("PlatneDoTerminu")) return DlaRozliczen && Skocz(RbPlatneDoTerminu);
  if (Przycisk->HasName("PlatneDoDnia")) return DlaRozliczen && Skocz(RbPlatneDoDaty);
  if (Przycisk->HasName("Przyszlosc")) {
    // Refused unless the kind is 1 to 3, the same kinds in which the checkbox is enabled.
    if (!Dozwolony || Zakres.JakiZakres < 1 || Zakres.JakiZakres > 3) return false;
    Zakres.PrzyszloscTez = !Zakres.PrzyszloscTez;
    DaneDoKontrolki(CbPrzyszlosc);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVZakresDat::Krok(TMEditor* edytor, int32_t& wartosc, bool w_dol) {
  // A number typed in first counts.
  edytor->HideEditorNoMove();
  // Example: 7 with the down arrow becomes 6, then the record is normalized and the editor
  // redrawn.
  wartosc += w_dol ? -1 : 1;
  Zakres.Normalizuj(DlaRozliczen);
  DaneDoKontrolki(edytor);
}

void TFmHLVZakresDat::MEdIleDniButtonClick(TObject*, int, int, bool& Down) {
  Krok(MEdIleDni, Zakres.IleOstatnichDni, Down);
}

void TFmHLVZakresDat::MEdTerminButtonClick(TObject*, int, int, bool& Down) {
  Krok(MEdTermin, Zakres.TerminPlatnosci, Down);
}

// ---- the record's dialog ----

bool TZakresListyDokumentow::WybierzZakres(const std::string& nazwa, bool DlaRozliczen) {
  // The dialog edits a normalized copy, so cancelling leaves this record as it was.
  TZakresListyDokumentow Kopia(KtoraData);
  Kopia.Kopiuj(*this);
  Kopia.Normalizuj(DlaRozliczen);
  std::unique_ptr<TFmHLVZakresDat> D(new TFmHLVZakresDat(nullptr, Kopia, nazwa, DlaRozliczen));
  // Window settings are loaded and saved under "Okna\\" plus the trimmed name, and saved on cancel
  // too.
  const std::string Klucz = "Okna\\" + Trim(nazwa);
  D->WczytajUstawienia(Klucz, nullptr);
  D->DaneDoKontrolek();
  const bool Ok = D->ShowModal() == mrOk;
  D->ZapiszUstawienia(Klucz, nullptr);
  if (Ok) Kopiuj(D->Zakres);
  return Ok;
}

bool TZakresListyDokumentow::EdytujZakres(const std::string& nazwa, bool DlaRozliczen) {
  const bool Ok = WybierzZakres(nazwa, DlaRozliczen);
  // The record is normalized again even when the dialog was cancelled.
  Normalizuj(DlaRozliczen);
  return Ok;
}
