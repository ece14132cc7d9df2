/*
 * Builds and runs the loyal-customer card, a reduced contractor form with contact data, a
 * discount, loyalty card fields and first-transaction details. Whether a field is editable
 * combines the user's rights with the contractor fields replicated across the store network. A
 * timer polls a code reader while this form is the active one and puts each code it reads into the
 * card code field. A button or Ctrl+F7 closes the form with mrRetry, and
 * EdytujKontrahentaZRegulami then reopens the element in the full contractor form, repeating while
 * a form ends that way.
 */
#include "backoffice/dictionaries/contractors/Fhlvfmsk.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvrbdf.h"
#include "backoffice/dictionaries/contractors/Dhlvrblj.h"
#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvnrej.h"
#include "backoffice/dictionaries/contractors/Fhlvpwd.h"
#include "backoffice/dictionaries/contractors/Fhlvrabk.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelerror.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Rights bits tested in CzyMoznaEdytowac.
constexpr int PrawoZmian = 14, PrawoDodawania = 15, PrawoStalegoKlienta = 84;
// Configuration parameter numbers: the NIP duplicate check, the card-code duplicate check, and
// loyalty discount rules.
constexpr short ParSprawdzacNIP = 42, ParSprawdzacKarte = 43, ParRegulyRabatowe = 328;
// Timer intervals in milliseconds: the normal poll, and the longer wait after a reader error.
constexpr unsigned OkresCzytnika = 400, OkresPoBledzie = 5000;
// Reader codes older than this are not this window's.
const TDateTime WiekKodu = 5.0 / 86400.0;

bool Pytanie(const std::string& tekst, const std::string& tytul, unsigned ikona) {
  // No is the default button, and the function returns true only for an explicit Yes.
  return Application->MessageBox(tekst, tytul, MB_YESNO | ikona | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

TFmHLVFormularzStalegoKlienta::TFmHLVFormularzStalegoKlienta(TComponent* owner, TDmHLVKontrahent* kontrahent)
    : TFmHLVFormularzElementu(owner, kontrahent) {
  SetName("FmHLVFormularzStalegoKlienta");
  SetClientWidth(470);
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  // Y is the running top of the current row. Edycja advances it by 24; Lista and Data do not, so
  // their rows advance by hand.
  int Y = 8;
  auto Etykieta = [&](const char* Nazwa, const char* Tekst, TWinControl* Fokus) {
    return EtykietaOkna(this, this, Nazwa, Tekst, 48, Y + 3, Fokus);
  };
  auto Edycja = [&](const char* Nazwa, const char* Tekst, int W, int Maks) {
    auto* E = new TEdit(this);
    E->SetParent(this);
    E->SetName(Nazwa);
    E->SetBounds(240, Y, W, 21);
    E->SetTabStop(true);
    if (Maks) E->SetMaxLength(Maks);
    E->OnExit = Zmiana;
    // The label name is "Lbl" plus the edit name without its first two characters: "EdNazwa" gives
    // "LblNazwa".
    Etykieta((std::string("Lbl") + (Nazwa + 2)).c_str(), Tekst, E);
    Y += 24;
    return E;
  };
  auto Lista = [&](const char* Nazwa, int W) {
    auto* C = new THLVComboBox(this);
    C->SetParent(this);
    C->SetName(Nazwa);
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(240, Y, W, 21);
    C->SetTabStop(true);
    C->OnExit = Zmiana;
    // Combo boxes commit on leaving and also when their list closes, so a choice takes effect
    // without moving focus.
    C->OnCloseUp = Zmiana;
    return C;
  };
  auto Data = [&](const char* Nazwa) {
    auto* D = new TDateTimePicker(this);
    D->SetParent(this);
    D->SetName(Nazwa);
    D->SetBounds(240, Y, 100, 21);
    D->SetTabStop(true);
    D->OnExit = Zmiana;
    D->OnCloseUp = Zmiana;
    return D;
  };
  EdNazwa = Edycja("EdNazwa", "Nazwisko i imię / nazwa:", 220, 120);
  EdUlica = Edycja("EdUlica", "Ulica, nr domu:", 220, 60);
  EdKod = Edycja("EdKod", "Kod pocztowy:", 80, 10);
  EdMiasto = Edycja("EdMiasto", "Miejscowość:", 220, 40);
  EdNIP = Edycja("EdNIP", "NIP:", 150, 40);
  EdEMail = Edycja("EdEMail", "EMail:", 220, 60);
  EdTelefon = Edycja("EdTelefon", "Telefon:", 220, 60);
  MEdRabatOdbiorcy = new TMEditor(this);
  MEdRabatOdbiorcy->SetParent(this);
  MEdRabatOdbiorcy->SetName("MEdRabatOdbiorcy");
  MEdRabatOdbiorcy->SetAlignment(maRightBottom);
  MEdRabatOdbiorcy->SetBounds(240, Y, 80, 21);
  MEdRabatOdbiorcy->SetTabStop(true);
  MEdRabatOdbiorcy->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    MEditorAcceptText(S, C, R, V, I);
  };
  MEdRabatOdbiorcy->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) {
    MEditorGetEditText(S, C, R, T);
  };
  MEdRabatOdbiorcy->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
  Etykieta("LblRabatOdbiorcy", "Aktualny rabat [%]:", MEdRabatOdbiorcy);
  // An extra 6 pixels separate the contact block from the card block.
  Y += 30;
  EdKodKarty = Edycja("EdKodKarty", "Nr karty stałego klienta:", 150, 20);
  CbKartaAktywna = Lista("CbKartaAktywna", 60);
  // Item 0 is NIE and item 1 is TAK. DaneDoKontrolki and KontrolkaDoDanych rely on this order.
  CbKartaAktywna->Items()->Add("NIE");
  CbKartaAktywna->Items()->Add("TAK");
  Etykieta("LblKartaAktywna", "Karta aktywna:", CbKartaAktywna);
  DtTermWaznKarty = Data("DtTermWaznKarty");
  // The expiry date sits on the same row as the active-card combo, further right, because Lista
  // did not advance Y.
  DtTermWaznKarty->SetLeft(366);
  EtykietaOkna(this, this, "LblTermWaznKarty", "Ważna do", 306, Y + 3, DtTermWaznKarty);
  Y += 24;
  CbPoziomRabatu = Lista("CbPoziomRabatu", 220);
  LblPoziomRabatu = Etykieta("LblPoziomRabatu", "Poziom rabatu / typ karty:", CbPoziomRabatu);
  Y += 24;
  EdWiek = Edycja("EdWiek", "Wiek:", 150, 20);
  EdKartaMatka = Edycja("EdKartaMatka", "Karta - matka:", 150, 20);
  DtPierwTrans = Data("DtPierwTrans");
  LblPierwTrans = Etykieta("LblPierwTrans", "Data pierwszej transakcji:", DtPierwTrans);
  Y += 24;
  EdPierwSklep = Edycja("EdPierwSklep", "w sklepie:", 220, 20);
  // Edycja returns only the edit, so the label it made ("LblPierwSklep") is fetched by name.
  LblPierwSklep = static_cast<TLabel*>(FindComponent("LblPierwSklep"));
  EdPierwSklep->SetReadOnly(true);
  Y += 6;
  SbFormularzZwykly = new TSpeedButton(this);
  SbFormularzZwykly->SetParent(this);
  SbFormularzZwykly->SetName("SbFormularzZwykly");
  SbFormularzZwykly->SetCaption("Ctrl+F7");
  SbFormularzZwykly->SetBounds(270, Y, 70, 22);
  SbFormularzZwykly->OnClick = [this](TObject* S) { SbFormularzZwyklyClick(S); };
  LblFormularzStalegoKlienta = Etykieta("LblFormularzStalegoKlienta", "Pokaż wszystkie dane kontrahenta:", nullptr);
  SetClientHeight(Y + 56);
  TimerCzytnika = new TTimer(this);
  TimerCzytnika->SetName("TimerCzytnika");
  TimerCzytnika->SetInterval(OkresCzytnika);
  TimerCzytnika->SetEnabled(false);
  TimerCzytnika->OnTimer = [this](TObject* S) { TimerCzytnikaTimer(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
  // The hidden status button only carries the Ctrl+F7 shortcut. PrzyciskKlikniety routes it to
  // SbFormularzZwykly.
  DodajPrzycisk(StatBar, "FormularzZwykly", "", ShortCut(VK_F7, TShiftState() << ssCtrl))->SetVisible(false);
  // The source of reader codes that the timer polls, wrapped in a callable.
  PodajKod = [this](TWinControl* Okno, std::string& Kod, TDateTime Wiek) {
    return Wykazy->BazaDanych->PodajKodDlaOknaWTimerze(Okno, Kod, Wiek, true);
  };

  // Both modes fill exactly ten items, so an item's index equals the discount level or card type
  // stored on the element.
  if (Wykazy->ParametrKonfiguracji(ParRegulyRabatowe, true)->GetAsInteger() != 0) {
    LblPoziomRabatu->SetCaption("Typ karty:");
    auto Reguly = TDmHLVWDBase::Utworz<TDmHLVRabatyLojalnosciowe>(Wykazy);
    Reguly->Wczytaj();
    for (int I = 0; I < 10; ++I)
      CbPoziomRabatu->Items()->Add("[" + IntToStr(I) + "] " + Reguly->PobierzNazweTypuKarty(I));
  } else {
    LblPoziomRabatu->SetCaption("Poziom rabatu:");
    for (int I = 0; I < 10; ++I) CbPoziomRabatu->Items()->Add(IntToStr(I));
  }
  try {
    bool Wlasna = false, Edytowalna = false;
    FDataPierwTrans =
        kontrahent->PobierzDatePierwszejTransakcji(Wlasna, Edytowalna, FPierwSklepId, FPierwSklepNr, FPierwSklepNazwa);
    // Shown where the date is known here; changed only where it is the
    // database's own.
    FPierwTransWidoczna = Edytowalna;
    FPierwTransEdytowalna = Wlasna && Edytowalna;
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
    FDataPierwTrans = 0;
    FPierwTransEdytowalna = FPierwTransWidoczna = false;
    FPierwSklepId = -1;
    FPierwSklepNr = 0;
    FPierwSklepNazwa.clear();
  }
  FPolaReplikowane = WczytajPolaReplikacjiKontrahenta(Wykazy);
  int Nr = 0, Ile = 0;
  // Only the returned flag is used; Nr and Ile are discarded.
  FSklepSieci = Wykazy->CzySklepWSieci(Nr, Ile, false);
}

TDmHLVKontrahent* TFmHLVFormularzStalegoKlienta::PobierzKontrahenta() {
  return static_cast<TDmHLVKontrahent*>(Element);
}

bool TFmHLVFormularzStalegoKlienta::CzyMoznaEdytowac() {
  const auto& U = Wykazy->BazaDanych->GetUprawnienia();
  // An existing contractor needs the change right. A new one may be entered with any of the three
  // rights.
  if (!Element->CzyNowy()) return U.test(PrawoZmian);
  return U.test(PrawoZmian) || U.test(PrawoDodawania) || U.test(PrawoStalegoKlienta);
}

bool TFmHLVFormularzStalegoKlienta::CzyMoznaEdytowacPole(int pole) {
  if (!CzyMoznaEdytowac()) return false;
  // A new element or a store outside a network leaves every field under the general right alone.
  if (Element->CzyNowy() || !FSklepSieci) return true;
  // Card fields 31–36 stay editable while the previous card code is blank, even if they are
  // replicated.
  if (pole >= 31 && pole <= 36 && Trim(PobierzKontrahenta()->PobierzPoprzedniKodKarty()).empty()) return true;
  // Numbers outside the replication bitset count as not replicated. For example, field 0 with bit
  // 0 set is locked in a network store.
  return pole < 0 || pole >= int(FPolaReplikowane.size()) || !FPolaReplikowane.test(pole);
}

void TFmHLVFormularzStalegoKlienta::IndeksyIkon(int& ikona, int& nakladka) {
  ikona = 11;
  nakladka = PobierzKontrahenta()->CzyAktywny() ? -1 : 0;
}

void TFmHLVFormularzStalegoKlienta::UstawZElementu() {
  if (Element->CzyNowy()) {
    SetCaption("Nowy klient");
    return;
  }
  SetCaption(std::string(PobierzKontrahenta()->CzyAktywny() ? "Klient [" : "Usunięty klient [") +
             IntToStr(Element->GetId()) + "]");
}

int TFmHLVFormularzStalegoKlienta::PoleKontrolki(TWinControl* k) {
  // Field numbers index the replication bitset. The street, postal code and city all use 3, so
  // they lock together. Controls not listed return -1 and are never switched by field rules.
  const std::pair<TWinControl*, int> Pola[] = {{EdNazwa, 0},
                                               {EdUlica, 3},
                                               {EdKod, 3},
                                               {EdMiasto, 3},
                                               {EdNIP, 9},
                                               {EdEMail, 6},
                                               {EdTelefon, 4},
                                               {MEdRabatOdbiorcy, 25},
                                               {EdKodKarty, 31},
                                               {CbKartaAktywna, 32},
                                               {DtTermWaznKarty, 33},
                                               {CbPoziomRabatu, 34},
                                               {EdWiek, 35},
                                               {EdKartaMatka, 36}};
  for (auto [C, N] : Pola)
    if (C == k) return N;
  return -1;
}

void TFmHLVFormularzStalegoKlienta::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  if (edytor == MEdRabatOdbiorcy) {
    THLVRabatKontrahenta R;
    R.SetWartosc(PobierzKontrahenta()->PobierzRabatOdb());
    // Display text is empty for a zero discount. Edit text always shows the value.
    tekst = doWyswietlenia ? (R.GetWartosc() == 0 ? "" : R.GetTekstFormat(2, true, false)) : R.GetTekst();
  }
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVFormularzStalegoKlienta::DaneDoKontrolki(TWinControl* k) {
  TDmHLVKontrahent* K = PobierzKontrahenta();
  const std::pair<TEdit*, std::string (TDmHLVKontrahent::*)()> Teksty[] = {
      {EdNazwa, &TDmHLVKontrahent::PobierzNazwe},     {EdUlica, &TDmHLVKontrahent::PobierzUlice},
      {EdKod, &TDmHLVKontrahent::PobierzKod},         {EdMiasto, &TDmHLVKontrahent::PobierzMiasto},
      {EdNIP, &TDmHLVKontrahent::PobierzNIP},         {EdEMail, &TDmHLVKontrahent::PobierzEMail},
      {EdTelefon, &TDmHLVKontrahent::PobierzTelefon}, {EdKodKarty, &TDmHLVKontrahent::PobierzKodKarty}};
  for (auto [E, Pobierz] : Teksty)
    if (k == E) E->SetText((K->*Pobierz)());
  if (k == EdWiek) EdWiek->SetText(K->PobierzOpis(5));
  if (k == EdKartaMatka) EdKartaMatka->SetText(K->PobierzOpis(6));
  if (k == CbKartaAktywna) CbKartaAktywna->SetItemIndex(K->CzyKartaAktywna() ? 1 : 0);
  if (k == CbPoziomRabatu) {
    const int P = K->PobierzPoziomRabatu();
    CbPoziomRabatu->SetItemIndex(P >= 0 && P < CbPoziomRabatu->Items()->Count() ? P : -1);
  }
  if (k == DtTermWaznKarty) DtTermWaznKarty->SetDate(K->PobierzTermWaznKarty());
  // Only mapped controls get their enabled state from the field rules.
  if (const int Pole = PoleKontrolki(k); Pole >= 0) k->SetEnabled(CzyMoznaEdytowacPole(Pole));
  if (k == MEdRabatOdbiorcy) {
    // A disabled discount editor is greyed through its font colour while its background stays
    // clWindow. An enabled one gets the form's font back.
    if (MEdRabatOdbiorcy->Enabled())
      MEdRabatOdbiorcy->Font()->Assign(Font());
    else
      MEdRabatOdbiorcy->Font()->SetColor(clGrayText);
    MEdRabatOdbiorcy->SetColor(clWindow);
  }
  // The first-transaction date is editable only with the general right and when the constructor
  // found the date to be this database's own.
  const bool DataEdytowalna = CzyMoznaEdytowac() && FPierwTransEdytowalna;
  if (k == DtPierwTrans) {
    DtPierwTrans->SetDate(FDataPierwTrans);
    DtPierwTrans->SetEnabled(DataEdytowalna);
    DtPierwTrans->SetVisible(FPierwTransWidoczna);
    LblPierwTrans->SetVisible(FPierwTransWidoczna);
  }
  if (k == EdPierwSklep) {
    // The store line shows only when the date is visible and a store id was read, for example "nr
    // 3 'Centrum'".
    const bool Sklep = FPierwTransWidoczna && FPierwSklepId >= 0;
    EdPierwSklep->SetText(Sklep ? "nr " + IntToStr(FPierwSklepNr) + " '" + FPierwSklepNazwa + "'" : "");
    EdPierwSklep->SetVisible(Sklep);
    LblPierwSklep->SetVisible(Sklep);
    EdPierwSklep->SetEnabled(DataEdytowalna);
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(k);
}

void TFmHLVFormularzStalegoKlienta::KontrolkaDoDanych(TWinControl* k) {
  TDmHLVKontrahent* K = PobierzKontrahenta();
  // Mapped controls are written only when their field is editable. The first-transaction date,
  // unmapped, is handled separately below.
  if (const int Pole = PoleKontrolki(k); Pole >= 0 && CzyMoznaEdytowacPole(Pole)) {
    const std::pair<TEdit*, void (TDmHLVKontrahent::*)(const std::string&)> Teksty[] = {
        {EdNazwa, &TDmHLVKontrahent::UstawNazwe},     {EdUlica, &TDmHLVKontrahent::UstawUlice},
        {EdKod, &TDmHLVKontrahent::UstawKod},         {EdMiasto, &TDmHLVKontrahent::UstawMiasto},
        {EdNIP, &TDmHLVKontrahent::UstawNIP},         {EdEMail, &TDmHLVKontrahent::UstawEMail},
        {EdTelefon, &TDmHLVKontrahent::UstawTelefon}, {EdKodKarty, &TDmHLVKontrahent::UstawKodKarty}};
    for (auto [E, Ustaw] : Teksty)
      if (k == E) (K->*Ustaw)(E->GetText());
    // The card-parent and age texts are trimmed and stored in description slots 6 and 5.
    if (k == EdKartaMatka) K->UstawOpis(6, Trim(EdKartaMatka->GetText()));
    if (k == EdWiek) K->UstawOpis(5, Trim(EdWiek->GetText()));
    if (k == CbKartaAktywna) K->UstawKartaAktywna(CbKartaAktywna->ItemIndex() != 0);
    if (k == CbPoziomRabatu) K->UstawPoziomRabatu(CbPoziomRabatu->ItemIndex());
    if (k == DtTermWaznKarty) K->UstawTermWaznKarty(DtTermWaznKarty->Date());
    if (k == MEdRabatOdbiorcy) {
      const std::string T = Trim(MEdRabatOdbiorcy->GetText());
      THLVRabatKontrahenta R;
      // An empty discount text stores the value of a default THLVRabatKontrahenta.
      if (!T.empty()) R.SetTekst(T);
      K->UstawRabatOdb(R.GetWartosc());
    }
  }
  if (k == DtPierwTrans && CzyMoznaEdytowac() && FPierwTransEdytowalna && FPierwTransWidoczna) {
    FDataPierwTrans = DtPierwTrans->Date();
    // The date is kept both in the form's field and as text in description slot 12.
    K->UstawOpis(12, DataNaTekstOpisu(FDataPierwTrans));
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(k);
}

bool TFmHLVFormularzStalegoKlienta::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                      bool dozwolony) {
  if (przycisk->HasName("FormularzZwykly")) {
    // When the button is not allowed, it is reported as unhandled and the form is not switched.
    if (!dozwolony) return false;
    NacisnijPrzycisk(SbFormularzZwykly);
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVFormularzStalegoKlienta::PrzedZapisem() {
  TDmHLVKontrahent* K = PobierzKontrahenta();
  // If any check below aborts the save by throwing, the reader timer is switched back on so
  // polling resumes.
  auto Sprzatanie = ScopeFail([&] { TimerCzytnika->SetEnabled(true); });
  TFmHLVFormularzElementu::PrzedZapisem();
  int Id = -1, Ile = 0;
  std::string Nazwa;
  // Duplicate NIPs are searched only when the parameter is on and the NIP is not blank. Ile
  // chooses singular or plural wording.
  if (Wykazy->ParametrKonfiguracji(ParSprawdzacNIP, true)->GetAsInteger() != 0 && !Trim(K->PobierzNIP()).empty() &&
      K->CzyNIPPowtarzaSie(Id, Nazwa, Ile)) {
    const std::string Poczatek = Ile == 1 ? "Jest już kontrahent o takim samym NIP: "
                                          : "Jest już " + IntToStr(Ile) + " kontrahentów o takim samym NIP, np: ";
    if (!Pytanie(Poczatek + "[" + IntToStr(Id) + "] " + Nazwa + ".\r\nCzy na pewno zapisać ?",
                 "Nieunikalny numer NIP", MB_ICONQUESTION))
      Abort();
  }
  SprawdzKartePrzedZapisem(true);
}

void TFmHLVFormularzStalegoKlienta::SprawdzKartePrzedZapisem(bool zapis) {
  TDmHLVKontrahent* K = PobierzKontrahenta();
  // The receiver flag is set before any check, even when the check later aborts.
  K->UstawOdbiorca(true);
  if (Trim(K->PobierzKodKarty()).empty()) {
    const std::string T = "Nie wpisano kodu karty stałego klienta.\r\n";
    // Saving without a card code is refused outright. Switching to the full form only asks, and
    // Yes lets the switch go ahead.
    if (zapis) {
      Application->MessageBox(T + "Nie można zapisać danych stałego klienta bez kodu karty.", "Niekompletne dane",
                              MB_OK | MB_ICONWARNING);
      AktywujKontrolke(EdKodKarty);
      Abort();
    }
    if (!Pytanie(T + "Czy na pewno zmienić okno z danymi kontrahenta ?", "Niekompletne dane", MB_ICONWARNING)) {
      AktywujKontrolke(EdKodKarty);
      Abort();
    }
    return;
  }
  int Id = -1;
  std::string Nazwa;
  // The card-code duplicate search runs only when its parameter is on, and answering Yes saves
  // anyway.
  if (Wykazy->ParametrKonfiguracji(ParSprawdzacKarte, true)->GetAsInteger() != 0 &&
      K->CzyKodKartyPowtarzaSie(Id, Nazwa) &&
      !Pytanie("Jest już kontrahent o takim samym kodzie karty stałego klienta:\r\n[" + IntToStr(Id) + "] " + Nazwa +
                   ".\r\nCzy na pewno zapisać ?",
               "Nieunikalny kod karty", MB_ICONQUESTION))
    Abort();
}

void TFmHLVFormularzStalegoKlienta::SbFormularzZwyklyClick(TObject*) {
  // Controls are committed first so the card check sees the current code. An Abort there leaves
  // the flag unchanged and the form open.
  KontrolkiDoDanych();
  SprawdzKartePrzedZapisem(false);
  PobierzKontrahenta()->FormularzStalegoKlienta = false;
  // mrRetry ends ShowModal, and the edit loop reopens the element in the full form.
  SetModalResult(mrRetry);
}

void TFmHLVFormularzStalegoKlienta::FormShow(TObject*) {
  // The timer starts only on the first show, so later shows do not restart it.
  if (!FPierwszePokazanie) return;
  FPierwszePokazanie = false;
  TimerCzytnika->SetEnabled(true);
}

void TFmHLVFormularzStalegoKlienta::FormClose(TObject*, TCloseAction&) { TimerCzytnika->SetEnabled(false); }

void TFmHLVFormularzStalegoKlienta::TimerCzytnikaTimer(TObject*) {
  // Polling is skipped while the card field is locked, while the form is closing, or while another
  // form is active.
  if (!CzyMoznaEdytowacPole(31) || ModalResult() != mrNone || Screen->ActiveForm() != this) return;
  // The timer is stopped during a read so a slow read or an error box cannot trigger the next tick
  // inside this one.
  TimerCzytnika->SetEnabled(false);
  unsigned Okres = OkresCzytnika;
  try {
    std::string Kod;
    if (PodajKod(this, Kod, WiekKodu)) {
      AktywujKontrolke(EdKodKarty);
      EdKodKarty->SetText(Trim(Kod));
      EdKodKarty->SelectAll();
      OdswiezStan();
    }
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
    // After an error the next poll waits 5000 ms. A successful pass returns the interval to 400
    // ms.
    Okres = OkresPoBledzie;
  }
  if (TimerCzytnika->Interval() != Okres) TimerCzytnika->SetInterval(Okres);
  TimerCzytnika->SetEnabled(true);
}

bool EdytujKontrahentaZRegulami(TDmHLVKontrahent* kontrahent) {
  bool Zapisany = false, Kolejny = false;
  int Wynik = mrNone;
  do {
    // Each pass builds a new form, and the unique_ptr frees it at the end of the pass. Pelny is a
    // non-owning view used only for the full form's extra calls.
    std::unique_ptr<TFmHLVFormularzElementu> F;
    TFmHLVFormularzKontrahenta* Pelny = nullptr;
    if (kontrahent->FormularzStalegoKlienta) {
      F.reset(new TFmHLVFormularzStalegoKlienta(nullptr, kontrahent));
    } else {
      Pelny = new TFmHLVFormularzKontrahenta(nullptr, kontrahent);
      F.reset(Pelny);
    }
    // A save made in an earlier form is passed on, so the later form knows the element was already
    // stored.
    if (Zapisany) F->OznaczJakoZapisany();
    F->WczytajUstawieniaKarty();
    F->DaneDoKontrolek();
    // From the second pass on, the full form opens on the receiver tab.
    if (Kolejny && Pelny) Pelny->PokazZakladkeOdbiorca();
    Wynik = F->ShowModal();
    F->ZapiszUstawieniaKarty();
    Zapisany = F->Zapisany;
    Kolejny = true;
  } while (Wynik == mrRetry);
  // Only mrOk counts as success. Any other result except mrRetry ends the loop with false.
  return Wynik == mrOk;
}
