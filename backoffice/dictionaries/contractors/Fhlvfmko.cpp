/*
 * Edits one contractor (TDmHLVKontrahent) in a tabbed form whose controls are all built in code by
 * the constructor. DaneDoKontrolki loads one control at a time and sets its enabled state;
 * KontrolkaDoDanych writes one control back into the element; each refreshes neighbours as needed
 * and ends in the TFmHLVFormularzElementu version. Every field is gated by CzyMoznaEdytowacPole,
 * which combines user rights, head-office control flags and the set of replicated fields. Grids
 * edit producer rebates and a list of selected products with discounts or fixed prices, filtered
 * through TowaryZRabatem and IdProducentaTowarow. PrzedZapisem runs the save checks and must come
 * before ZapiszElement, which uses the starting points it leaves in FZmianaPunktowPocz and
 * FPunktyPocz.
 */
#include "backoffice/dictionaries/contractors/Fhlvfmko.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Dhlvrbdf.h"
#include "backoffice/dictionaries/contractors/Dhlvrblj.h"
#include "backoffice/dictionaries/contractors/Fhlvkont.h"
#include "backoffice/dictionaries/contractors/Uhlvdlog.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/contractors/Uhlvussk.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Fhlvwytd.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Umcustds.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Posted to the form itself, so that selecting a contact row happens after the grid has finished
// the edit that changed the rows; Dispatch turns it into WybierzOsobe.
constexpr UINT WmWybierzOsobe = WM_USER + 401;
// Posted on a tab change, so the first control is focused only after the page switch has finished.
constexpr UINT WmPierwszaKontrolka = WM_USER + 402;
// Upper limit checked by SbDodajAdresClick; the count itself is kept as text in description 61.
constexpr int MaksAdresow = 100;
// Number of description items per additional address that SbUsunAdresClick shifts down. The tab
// edits items 1..8 only.
constexpr int PozycjiAdresu = 20;
// Contact person names are cut to this many characters in GrOsobyAcceptText.
constexpr int MaksNazwiska = 60;

// Rights of the logged-in user.
constexpr int PrawoZmian = 14, PrawoDodawania = 15, PrawoPunktowPocz = 76, PrawoProducenta = 81, PrawoDostawcy = 82,
              PrawoOdbiorcy = 83, PrawoStalegoKlienta = 84, PrawoSklepu = 85, PrawoKontrahenta = 86;
// System parameters.
constexpr short ParCenySprzedazyBrutto = 0, ParSprawdzacNIP = 42, ParSprawdzacKarte = 43, ParArtykuly = 59,
                ParCenyZakFranszyzy = 264, ParZmianaVat2014 = 176, ParPunktyWCentrali = 226, ParRegulyRabatowe = 328;

// Rounds to hundredths, e.g. 1.234 becomes 1.23. The up/down buttons use it so repeated 0.01 steps
// do not drift.
long double Zaokr2(long double x) { return std::round(x * 100) / 100; }

// Descriptions are stored as text; this reads one as a number, with a default for empty or
// unreadable text.
int Liczba(const std::string& tekst, int domyslna) { return StrToIntDef(Trim(tekst), domyslna); }

// "." and "," both read as the locale's separator.
std::string ZSeparatorem(std::string tekst) {
  // Every '.' and ',' becomes the locale's separator. With a ',' locale, "1.5" becomes "1,5",
  // which TryStrToFloat then accepts.
  for (char& C : tekst)
    if (C == '.' || C == ',') C = FormatSettings.DecimalSeparator;
  return tekst;
}

// 1 to 10 decimals, trailing zeros dropped down to one.
std::string PunktyDoPola(long double punkty) {
  char B[64];
  // Prints with 10 decimals using '.', which the loop below looks for before ZSeparatorem
  // localises it.
  std::snprintf(B, sizeof B, "%.10Lf", punkty);
  std::string T = B;
  while (T.size() > 2 && T.back() == '0' && T[T.size() - 2] != '.') T.pop_back();
  return ZSeparatorem(T);
}

std::string TekstRabatu(long double wartosc, bool procent) {
  THLVRabatKontrahenta R;
  R.SetWartosc(wartosc);
  // The percent form is for display; the plain form is the text the editor is given to change.
  return procent ? R.GetTekstProcent() : R.GetTekst();
}

long double RabatZTekstu(const std::string& tekst) {
  THLVRabatKontrahenta R;
  R.SetTekst(tekst);
  return R.GetWartosc();
}

// MB_DEFBUTTON2 makes No the default, so a stray Enter declines. The result is true only for Yes.
bool Pytanie(const std::string& tekst, const std::string& tytul) {
  return Application->MessageBox(tekst, tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The tab's owner is the page control's owner, so the form frees it. Tabs appear in the order of
// the calls.
TTabSheet* Zakladka(TPageControl* strony, const char* nazwa, const char* tytul) {
  auto* Z = new TTabSheet(strony->Owner());
  Z->SetName(nazwa);
  Z->SetPageControl(strony);
  Z->SetCaption(tytul);
  return Z;
}

// The section can't be clicked and its title is always centred; wyrownanie sets only the cell
// alignment.
TMSection* Sekcja(TMHeader* naglowek, const char* nazwa, const char* tytul, int rozmiar, TMAlignment wyrownanie) {
  TMSection* S = naglowek->Sections()->Add();
  S->SetName(nazwa);
  S->SetTitle(tytul);
  S->SetSize(rozmiar);
  S->SetAlignment(wyrownanie);
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  return S;
}

// The grid column of an active section, -1 when the section is not shown.
int KolumnaSekcji(TMHeader* naglowek, const char* nazwa) {
  TMSection* S = naglowek->FindSection(nazwa);
  // The index among active sections is the grid column. A missing or hidden section gives -1,
  // which never equals a real column, so callers comparing ACol against it skip that column.
  return S && S->Active() ? naglowek->GetActiveIndexOfSection(S->Index()) : -1;
}

}  // namespace

TFmHLVFormularzKontrahenta::TFmHLVFormularzKontrahenta(TComponent* owner, TDmHLVKontrahent* kontrahent)
    : TFmHLVFormularzElementu(owner, kontrahent) {
  // The client size must be set before the page control is sized from ClientHeight below.
  SetName("FmHLVFormularzKontrahenta");
  SetClientWidth(760);
  SetClientHeight(560);
  // Every control's change events go to ZmianaKontrolki.
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  // Makes an edit 21 pixels high. Maks 0 leaves the length unlimited and a null Etykieta makes no
  // label. The label name drops the two-letter prefix, so "EdNazwa" gets "LblNazwa", and the label
  // sits 3 pixels lower to line up with the edit's text.
  auto Edycja = [&](TWinControl* Rodzic, const char* Nazwa, const char* Etykieta, int X, int Y, int W, int Maks,
                    int XEtykiety) {
    auto* E = new TEdit(this);
    E->SetParent(Rodzic);
    E->SetName(Nazwa);
    E->SetBounds(X, Y, W, 21);
    E->SetTabStop(true);
    if (Maks) E->SetMaxLength(Maks);
    E->OnExit = Zmiana;
    if (Etykieta) EtykietaOkna(this, Rodzic, (std::string("Lbl") + (Nazwa + 2)).c_str(), Etykieta, XEtykiety, Y + 3, E);
    return E;
  };
  // Owner-drawn fixed combo with the given items. A change is reported both on leaving and when
  // its drop-down closes, so a pick is written while focus is still on it.
  auto Lista = [&](TWinControl* Rodzic, const char* Nazwa, const char* Etykieta, int X, int Y, int W,
                   std::initializer_list<const char*> Pozycje, int XEtykiety) {
    auto* C = new THLVComboBox(this);
    C->SetParent(Rodzic);
    C->SetName(Nazwa);
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(X, Y, W, 21);
    C->SetTabStop(true);
    for (const char* P : Pozycje) C->Items()->Add(P);
    C->OnExit = Zmiana;
    C->OnCloseUp = Zmiana;
    if (Etykieta) EtykietaOkna(this, Rodzic, (std::string("Lbl") + (Nazwa + 2)).c_str(), Etykieta, XEtykiety, Y + 3, C);
    return C;
  };
  // A checkbox reports a change on click, so its role is applied at once, and again on leaving.
  auto Pole = [&](TWinControl* Rodzic, const char* Nazwa, const char* Tekst, int X, int Y, int W) {
    auto* C = new TCheckBox(this);
    C->SetParent(Rodzic);
    C->SetName(Nazwa);
    C->SetCaption(Tekst);
    C->SetBounds(X, Y, W, 19);
    C->SetTabStop(true);
    C->OnClick = Zmiana;
    C->OnExit = Zmiana;
    return C;
  };
  // The one-cell editor takes its texts from MEditorGetText and MEditorGetEditText and hands typed
  // text to MEditorAcceptText. Its label drops the three-letter prefix, so "MEdKosztDostawy" gets
  // "LblKosztDostawy". Unlike the other factories, it always makes a label.
  auto Edytor = [&](TWinControl* Rodzic, const char* Nazwa, const char* Etykieta, int X, int Y, int W, int XEtykiety) {
    auto* E = new TMEditor(this);
    E->SetParent(Rodzic);
    E->SetName(Nazwa);
    E->SetAlignment(maRightBottom);
    E->SetBounds(X, Y, W, 21);
    E->SetTabStop(true);
    E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
      MEditorAcceptText(S, C, R, V, I);
    };
    E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    EtykietaOkna(this, Rodzic, (std::string("Lbl") + (Nazwa + 3)).c_str(), Etykieta, XEtykiety, Y + 3, E);
    return E;
  };
  // Klik is a member-function pointer. A null one leaves the button with no click handler, as for
  // the two hidden remove buttons on the logistics tab.
  auto Przycisk = [&](TWinControl* Rodzic, const char* Nazwa, const char* Tekst, const char* Podpowiedz, int X, int Y,
                      int W, void (TFmHLVFormularzKontrahenta::*Klik)(TObject*)) {
    auto* B = new TSpeedButton(this);
    B->SetParent(Rodzic);
    B->SetName(Nazwa);
    B->SetCaption(Tekst);
    B->SetBounds(X, Y, W, 21);
    if (Podpowiedz) {
      B->SetHint(Podpowiedz);
      B->SetShowHint(true);
    }
    if (Klik) B->OnClick = [this, Klik](TObject* S) { (this->*Klik)(S); };
    return B;
  };
  auto Naglowek = [&](TWinControl* Rodzic, const char* Nazwa) {
    auto* H = new TMHeader(this);
    H->SetParent(Rodzic);
    H->SetName(Nazwa);
    H->SetAlign(alTop);
    return H;
  };
  // The grid fills its header's client area and becomes the header's focus control. mgmPreferEdit
  // opens cell editors readily.
  auto SiatkaDanych = [&](TWinControl* Rodzic, const char* Nazwa, TMHeader* H) {
    auto* G = new TMDataGrid(this);
    G->SetParent(Rodzic);
    G->SetName(Nazwa);
    G->SetAlign(alClient);
    G->SetHeader(H);
    G->SetTabStop(true);
    G->SetMode(mgmPreferEdit);
    H->SetFocusControl(G);
    return G;
  };

  // Header.
  EdNazwa = Edycja(this, "EdNazwa", "Nazwa:", 140, 8, 420, 120, 48);
  EdSkrot = Edycja(this, "EdSkrot", "Skrót:", 140, 32, 200, 40, 48);
  CbStaly = Lista(this, "CbStaly", "Kontakty:", 440, 32, 120, {"tymczasowe", "stałe", "umowa"}, 370);
  EdNaPrzelewie1 = Edycja(this, "EdNaPrzelewie1", "Nazwa na przelewie:", 140, 56, 200, 27, 16);
  EdNaPrzelewie2 = Edycja(this, "EdNaPrzelewie2", nullptr, 350, 56, 210, 27, 0);
  EtykietaOkna(this, this, "LblJest", "Kontrahent jest:", 16, 84, nullptr);
  CbDostawca = Pole(this, "CbDostawca", "&dostawcą", 112, 82, 80);
  CbOdbiorca = Pole(this, "CbOdbiorca", "&odbiorcą", 196, 82, 80);
  CbSklep = Pole(this, "CbSklep", "&sklepem w naszej sieci", 280, 82, 160);
  CbProducent = Pole(this, "CbProducent", "&producentem", 444, 82, 100);
  CbStalyKlient = Pole(this, "CbStalyKlient", "stałym &klientem", 548, 82, 120);

  PgCtrl = new TPageControl(this);
  PgCtrl->SetName("PgCtrl");
  PgCtrl->SetParent(this);
  // The tabs end where the button bar begins, not under it.
  PgCtrl->SetBounds(0, 108, 760, ClientHeight() - 108 - StatBar->Height());
  PgCtrl->SetAnchors(TAnchors(akLeft | akTop | akRight | akBottom));
  PgCtrl->OnChange = [this](TObject* S) { PgCtrlChange(S); };
  // The tabs appear in this order. PrzyciskKlikniety and the F-key status buttons reach them by
  // name, not by position.
  TsAdresy = Zakladka(PgCtrl, "TsAdresy", "Adresy");
  TsOgolne = Zakladka(PgCtrl, "TsOgolne", "Ogólne informacje");
  TsDostawca = Zakladka(PgCtrl, "TsDostawca", "Dostawca");
  TsOdbiorca = Zakladka(PgCtrl, "TsOdbiorca", "Odbiorca");
  TsProducent = Zakladka(PgCtrl, "TsProducent", "Producent");
  TsSklep = Zakladka(PgCtrl, "TsSklep", "Sklep");
  TsRabaty = Zakladka(PgCtrl, "TsRabaty", "Rabaty");
  TsDaneLog = Zakladka(PgCtrl, "TsDaneLog", "Dane logistyczne");

  // "Adresy".
  CbAdresy = Lista(TsAdresy, "CbAdresy", "Adres dodatkowy:", 150, 10, 300, {}, 16);
  // The "+" and "-" captions are cleared further down, and UstawObrazek draws glyphs on these
  // buttons instead.
  SbDodajAdres = Przycisk(TsAdresy, "SbDodajAdres", "+", "Dodaj adres", 456, 10, 22,
                          &TFmHLVFormularzKontrahenta::SbDodajAdresClick);
  SbUsunAdres =
      Przycisk(TsAdresy, "SbUsunAdres", "-", "Usuń adres", 480, 10, 22, &TFmHLVFormularzKontrahenta::SbUsunAdresClick);
  CbDomyslnyAdres = Lista(TsAdresy, "CbDomyslnyAdres", "Adres domyślny:", 150, 36, 300, {}, 16);
  // Shows the 1-based number of the selected additional address; DaneDoKontrolki sets it together
  // with the address name.
  LblNrAdresu = EtykietaOkna(this, TsAdresy, "LblNrAdresu", "", 516, 70, nullptr);
  EdAdresyNazwa = Edycja(TsAdresy, "EdAdresyNazwa", "Nazwa adresu:", 150, 70, 350, 255, 16);
  EdAdresyUlica = Edycja(TsAdresy, "EdAdresyUlica", "Ulica:", 150, 96, 350, 255, 16);
  EdAdresyKod = Edycja(TsAdresy, "EdAdresyKod", "Kod pocztowy:", 150, 122, 100, 255, 16);
  EdAdresyMiasto = Edycja(TsAdresy, "EdAdresyMiasto", "Miejscowość:", 150, 148, 350, 255, 16);
  EdAdresyTelefon = Edycja(TsAdresy, "EdAdresyTelefon", "Telefon:", 150, 174, 350, 255, 16);
  EdAdresyFax = Edycja(TsAdresy, "EdAdresyFax", "Fax:", 150, 200, 350, 255, 16);
  EdAdresyEMail = Edycja(TsAdresy, "EdAdresyEMail", "EMail:", 150, 226, 350, 255, 16);
  EdAdresyKomentarz = Edycja(TsAdresy, "EdAdresyKomentarz", "Komentarz:", 150, 252, 350, 255, 16);

  // "Ogólne informacje".
  EdUlica = Edycja(TsOgolne, "EdUlica", "Ulica:", 110, 8, 220, 60, 8);
  EdKod = Edycja(TsOgolne, "EdKod", "Kod pocztowy:", 110, 32, 80, 10, 8);
  EdMiasto = Edycja(TsOgolne, "EdMiasto", "Miejscowość:", 110, 56, 220, 40, 8);
  EdEMail = Edycja(TsOgolne, "EdEMail", "EMail:", 110, 80, 220, 60, 8);
  EdTelefon = Edycja(TsOgolne, "EdTelefon", "Telefon:", 110, 104, 220, 60, 8);
  EdFax = Edycja(TsOgolne, "EdFax", "Fax:", 110, 128, 220, 60, 8);
  EdBank = Edycja(TsOgolne, "EdBank", "Bank:", 480, 8, 260, 60, 360);
  EdKonto = Edycja(TsOgolne, "EdKonto", "Konto:", 480, 32, 260, 60, 360);
  EdNIP = Edycja(TsOgolne, "EdNIP", "NIP:", 480, 56, 260, 40, 360);
  EdKodKontrahenta = Edycja(TsOgolne, "EdKodKontrahenta", "Kod kontr.:", 480, 80, 260, 20, 360);
  EdNrAnalityki = Edycja(TsOgolne, "EdNrAnalityki", "Nr analityki:", 480, 104, 260, 20, 360);
  CbZakladPracyChronionej =
      Lista(TsOgolne, "CbZakladPracyChronionej", "Zakład pracy chr.:", 480, 128, 80, {"nie", "tak"}, 360);
  CbNaszeKonto = Lista(TsOgolne, "CbNaszeKonto", "Nasze konto:", 110, 156, 630, {}, 8);
  CbNaszeKonto->SetHint("Nasze konto używane na wydrukach dokumentów dla tego kontrahenta");
  CbNaszeKonto->SetShowHint(true);
  // Item 0 is the default driver. Items after it match IdentyfikatorySterownikowEDI one to one,
  // shifted by one.
  CbSterownikEDI = Lista(TsOgolne, "CbSterownikEDI", "Sterownik EDI:", 110, 184, 630, {}, 8);
  EdSerwerFTP = Edycja(TsOgolne, "EdSerwerFTP", "Serwer FTP:", 110, 212, 220, 60, 8);
  EdKatalogZdalny = Edycja(TsOgolne, "EdKatalogZdalny", "Katalog zdalny:", 110, 236, 220, 60, 8);
  EdKatalogLokalny = Edycja(TsOgolne, "EdKatalogLokalny", "Katalog lokalny:", 110, 260, 220, 60, 8);
  EtykietaOkna(this, TsOgolne, "LblKatalogLokalnyOpis", "(podkatalog we wspólnym, ustawionym w konfiguracji EDI)", 110,
               284, nullptr);
  EdUserID = Edycja(TsOgolne, "EdUserID", "User ID:", 480, 212, 260, 60, 360);
  EtykietaOkna(this, TsOgolne, "LblPWD", "PWD:", 360, 239, nullptr);
  // The FTP password never appears in an edit. This button asks for a new one through
  // PodajHasloFTP, and its Tag tells ObsluzEnter whether that succeeded.
  BbPWD = new TButton(this);
  BbPWD->SetParent(TsOgolne);
  BbPWD->SetName("BbPWD");
  BbPWD->SetCaption("...");
  BbPWD->SetBounds(480, 236, 40, 21);
  BbPWD->SetTabStop(true);
  BbPWD->OnClick = [this](TObject* S) { BbPWDClick(S); };
  EdPort = Edycja(TsOgolne, "EdPort", "Port:", 480, 260, 60, 5, 360);
  EdPort->SetHint("Nr portu (pusty = domyślny)");
  EdPort->SetShowHint(true);
  CbTrybPasywny = Pole(TsOgolne, "CbTrybPasywny", "Tryb pasywny:", 560, 261, 140);

  // "Dostawca".
  MEdRabatDostawcy = Edytor(TsDostawca, "MEdRabatDostawcy", "Nasz rabat u dostawcy [%]:", 240, 8, 80, 8);
  CbFormaPlatDost = Lista(TsDostawca, "CbFormaPlatDost", "Forma płatności dostawcy:", 240, 32, 180, {}, 8);
  EdTermPlatDost = Edycja(TsDostawca, "EdTermPlatDost", "Termin płatności dostawcy:", 240, 56, 60, 4, 8);
  EdCzasRealZam = Edycja(TsDostawca, "EdCzasRealZam", "Czas realizacji zamówienia:", 240, 80, 60, 4, 8);
  // Each three-choice combo's last item stands for "use the configuration". DaneDoKontrolki shows
  // it for any stored value outside the first two or three choices.
  CbZakBrutto = Lista(TsDostawca, "CbZakBrutto", "Kwoty zakupu na fakturach:", 240, 104, 180,
                      {"netto", "brutto", "wg. konfiguracji"}, 8);
  CbZakPrzedRb = Lista(TsDostawca, "CbZakPrzedRb", "Ceny zakupu na fakturach:", 240, 128, 180,
                       {"po rabacie", "przed rabatem", "wg. konfiguracji"}, 8);
  CbZakPrzeliczacWStawkach = Lista(TsDostawca, "CbZakPrzeliczacWStawkach", "Przeliczać VAT w każdej stawce:", 240, 152,
                                   180, {"nie", "tak", "wg. konfiguracji"}, 8);
  CbBlokadaDostawcy =
      Lista(TsDostawca, "CbBlokadaDostawcy", "Całkowita blokada dostaw na sklepach:", 240, 176, 80, {"nie", "TAK"}, 8);
  EtykietaOkna(this, TsDostawca, "LblTowaryDostawcy", "Lista towarów tego dostawcy:", 8, 203, nullptr);
  SbTowaryDostawcy = Przycisk(TsDostawca, "SbTowaryDostawcy", "Ctrl+F6", nullptr, 240, 200, 70,
                              &TFmHLVFormularzKontrahenta::SbTowaryDostawcyClick);
  LblDostProdRabOpis = EtykietaOkna(this, TsDostawca, "LblDostProdRabOpis", "Dod. rabat na wszystkie towary producenta",
                                    460, 8, nullptr);
  auto* PanDostProd = new TPanel(this);
  PanDostProd->SetParent(TsDostawca);
  PanDostProd->SetName("PanDostProd");
  PanDostProd->SetBounds(460, 26, 286, 390);
  PanDostProd->SetCaption("");
  // Supplier rebates per producer. This grid and GrProducenci share ListaProducentow's data set
  // and the same handlers; RabatyGrid tells them apart by the sender.
  HdDostProd = Naglowek(PanDostProd, "HdDostProd");
  Sekcja(HdDostProd, "RabatProd", "Rabat", 80, maRightBottom);
  Sekcja(HdDostProd, "Nazwa", "Producent", 140, maLeftTop);
  GrDostProd = SiatkaDanych(PanDostProd, "GrDostProd", HdDostProd);

  // "Odbiorca".
  MEdRabatOdbiorcy = Edytor(TsOdbiorca, "MEdRabatOdbiorcy", "Ma u nas rabat [%]:", 230, 8, 80, 8);
  CbFormaPlatOdb = Lista(TsOdbiorca, "CbFormaPlatOdb", "Forma płatności odbiorcy:", 230, 32, 160, {}, 8);
  EdTermPlatOdb = Edycja(TsOdbiorca, "EdTermPlatOdb", "Termin płatności odbiorcy:", 230, 56, 60, 4, 8);
  EdMaxPoTermPlat = Edycja(TsOdbiorca, "EdMaxPoTermPlat", "Max przekroczenie term. płatności:", 230, 80, 60, 4, 8);
  MEdMaxKredyt = Edytor(TsOdbiorca, "MEdMaxKredyt", "Max kredyt kupiecki:", 230, 104, 100, 8);
  // The index is the price level minus 1, for levels 1 (retail) to 4 (additional).
  CbPoziomCenSprzedazy = Lista(TsOdbiorca, "CbPoziomCenSprzedazy", "Domyślny poziom cen sprzedaży:", 230, 128, 160,
                               {"detaliczny", "hurtowy", "nocny", "dodatkowy"}, 8);
  EdOkresRozliczeniowy = Edycja(TsOdbiorca, "EdOkresRozliczeniowy", "Okres rozliczeniowy:", 230, 152, 50, 4, 8);
  // 0 off, 1 days, 2 months. The edit to its left holds the length in those units.
  CbOkresRozliczeniowy =
      Lista(TsOdbiorca, "CbOkresRozliczeniowy", nullptr, 286, 152, 104, {"wyłączony", "dni", "miesiące"}, 0);
  BvKarta = new TBevel(this);
  BvKarta->SetParent(TsOdbiorca);
  BvKarta->SetName("BvKarta");
  BvKarta->SetBounds(4, 180, 400, 196);
  EdKodKarty = Edycja(TsOdbiorca, "EdKodKarty", "Nr karty stałego klienta:", 230, 188, 160, 20, 12);
  CbKartaAktywna = Lista(TsOdbiorca, "CbKartaAktywna", "Karta aktywna:", 230, 212, 60, {"NIE", "TAK"}, 12);
  DtTermWaznKarty = new TDateTimePicker(this);
  DtTermWaznKarty->SetParent(TsOdbiorca);
  DtTermWaznKarty->SetName("DtTermWaznKarty");
  DtTermWaznKarty->SetBounds(230, 236, 100, 21);
  DtTermWaznKarty->SetTabStop(true);
  DtTermWaznKarty->OnExit = Zmiana;
  EtykietaOkna(this, TsOdbiorca, "LblTermWaznKarty", "Term. ważn.:", 12, 239, DtTermWaznKarty);
  // Filled by the constructor's later part with either card types or plain levels 0..9, depending
  // on ParRegulyRabatowe.
  CbPoziomRabatu = Lista(TsOdbiorca, "CbPoziomRabatu", nullptr, 230, 260, 160, {}, 0);
  LblPoziomRabatu = EtykietaOkna(this, TsOdbiorca, "LblPoziomRabatu", "Poziom rabatu:", 12, 263, CbPoziomRabatu);
  EdWiek = Edycja(TsOdbiorca, "EdWiek", "Wiek:", 230, 284, 160, 20, 12);
  EdKartaMatka = Edycja(TsOdbiorca, "EdKartaMatka", "Karta - matka:", 230, 308, 160, 20, 12);
  EdPunktyPocz = Edycja(TsOdbiorca, "EdPunktyPocz", "Punkty pocz.:", 230, 332, 160, 20, 12);
  LblFormularzStalegoKlienta =
      EtykietaOkna(this, TsOdbiorca, "LblFormularzStalegoKlienta", "Tylko dane stałego klienta:", 12, 385, nullptr);
  SbFormularzStalegoKlienta = Przycisk(TsOdbiorca, "SbFormularzStalegoKlienta", "Ctrl+F7", nullptr, 230, 382, 70,
                                       &TFmHLVFormularzKontrahenta::SbFormularzStalegoKlientaClick);
  PanOsoby = new TPanel(this);
  PanOsoby->SetParent(TsOdbiorca);
  PanOsoby->SetName("PanOsoby");
  PanOsoby->SetBounds(440, 8, 306, 400);
  PanOsoby->SetCaption("");
  HdOsoby = Naglowek(PanOsoby, "HdOsoby");
  Sekcja(HdOsoby, "Nazwiska", "Osoby uprawnione do odbioru faktur:", 290, maLeftTop);
  // Text grid with one row per contact person and, when editing is allowed, one more "<nowa
  // osoba>" row for adding.
  GrOsoby = new TMTextGrid(this);
  GrOsoby->SetParent(PanOsoby);
  GrOsoby->SetName("GrOsoby");
  GrOsoby->SetAlign(alClient);
  GrOsoby->SetHeader(HdOsoby);
  GrOsoby->SetTabStop(true);
  HdOsoby->SetFocusControl(GrOsoby);
  GrOsoby->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrOsobyGetText(S, C, R, T); };
  GrOsoby->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { GrOsobyGetEditText(S, C, R, T); };
  GrOsoby->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GrOsobyGetEditStyle(S, C, R, St, A);
  };
  GrOsoby->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    GrOsobyAcceptText(S, C, R, V, I);
  };
  GrOsoby->OnGetAlignment = [this](TObject* S, int C, int R, TMAlignment& A) { GrOsobyGetAlignment(S, C, R, A); };
  GrOsoby->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrOsobyGetColors(S, C, R, B, F, H);
  };

  // "Producent".
  EtykietaOkna(this, TsProducent, "LblTowaryProducenta", "Lista towarów tego producenta:", 8, 11, nullptr);
  SbTowaryProducenta = Przycisk(TsProducent, "SbTowaryProducenta", "Ctrl+F8", nullptr, 200, 8, 70,
                                &TFmHLVFormularzKontrahenta::SbTowaryProducentaClick);
  EdLicznikArtykulow = Edycja(TsProducent, "EdLicznikArtykulow", nullptr, 200, 36, 90, 9, 0);
  LblLicznikArtykulow =
      EtykietaOkna(this, TsProducent, "LblLicznikArtykulow", "Licznik artykułów:", 8, 39, EdLicznikArtykulow);

  // "Sklep".
  EdNrSklepu = Edycja(TsSklep, "EdNrSklepu", "Nr sklepu w sieci:", 290, 6, 100, 20, 8);
  EdNrSeryjny = Edycja(TsSklep, "EdNrSeryjny", "Nr seryjny bazy sklepu:", 290, 29, 100, 20, 8);
  EdOstEksport = Edycja(TsSklep, "EdOstEksport", "Ostatni eksport:", 290, 52, 130, 0, 8);
  EdOstImport = Edycja(TsSklep, "EdOstImport", "Ostatni import aktualny na:", 290, 75, 130, 0, 8);
  EdDataBO = Edycja(TsSklep, "EdDataBO", "Data bilansu otwarcia:", 290, 98, 130, 0, 8);
  EdPotwEksport = Edycja(TsSklep, "EdPotwEksport", nullptr, 290, 121, 130, 0, 8);
  LblPotwEksport = EtykietaOkna(this, TsSklep, "LblPotwEksport", "Ostatni potwierdz. eksport:", 8, 124, EdPotwEksport);
  // These dates are shown only and are never written back.
  for (TEdit* E : {EdOstEksport, EdOstImport, EdDataBO, EdPotwEksport}) E->SetReadOnly(true);
  CbPelnyImport = Lista(TsSklep, "CbPelnyImport", "Najbliższy import towarów i kontrahentów:", 290, 144, 130,
                        {"przyrostowy", "pełny"}, 8);
  DtWymImport = new TDateTimePicker(this);
  DtWymImport->SetParent(TsSklep);
  DtWymImport->SetName("DtWymImport");
  DtWymImport->SetBounds(290, 167, 100, 21);
  DtWymImport->SetTabStop(true);
  DtWymImport->OnExit = Zmiana;
  EtykietaOkna(this, TsSklep, "LblWymImport", "Min. data zmian w kolejnym imporcie:", 8, 170, DtWymImport);
  // Read-only: the warehouse is chosen with SbMagazyn and cleared with SbKasujMagazyn, and the
  // edit shows only the name.
  EdMagazyn = Edycja(TsSklep, "EdMagazyn", nullptr, 290, 190, 150, 0, 0);
  EdMagazyn->SetReadOnly(true);
  LblMagazyn = EtykietaOkna(this, TsSklep, "LblMagazyn", "Magazyn:", 8, 193, EdMagazyn);
  SbMagazyn = Przycisk(TsSklep, "SbMagazyn", "...", "Wybierz magazyn", 442, 190, 22,
                       &TFmHLVFormularzKontrahenta::SbMagazynClick);
  SbKasujMagazyn = Przycisk(TsSklep, "SbKasujMagazyn", "X", "Bez powiązania z magazynem", 466, 190, 22,
                            &TFmHLVFormularzKontrahenta::SbKasujMagazynClick);
  CbRola = Lista(TsSklep, "CbRola", "Rola sklepu w sieci:", 290, 213, 150,
                 {"sklep własny", "sklep franszyzowy", "magazyn centralny"}, 8);
  EdKraj = Edycja(TsSklep, "EdKraj", nullptr, 290, 236, 150, 0, 0);
  EdKraj->SetReadOnly(true);
  LblKraj = EtykietaOkna(this, TsSklep, "LblKraj", "Kraj:", 8, 239, EdKraj);
  SbKraj = Przycisk(TsSklep, "SbKraj", "...", "Wybierz kraj", 442, 236, 22, &TFmHLVFormularzKontrahenta::SbKrajClick);
  SbKasujKraj = Przycisk(TsSklep, "SbKasujKraj", "X", "Bez powiązania z krajem", 466, 236, 22,
                         &TFmHLVFormularzKontrahenta::SbKasujKrajClick);
  EdUzytkownicy = Edycja(TsSklep, "EdUzytkownicy", nullptr, 290, 259, 150, 0, 0);
  EdUzytkownicy->SetReadOnly(true);
  LbUzytkownicy = EtykietaOkna(this, TsSklep, "LbUzytkownicy", "Użytkownicy:", 8, 262, EdUzytkownicy);
  SbUzytkownicy = Przycisk(TsSklep, "SbUzytkownicy", "...", "Wybierz użytkowników", 442, 259, 22,
                           &TFmHLVFormularzKontrahenta::SbUzytkownicyClick);
  CbJHlvReplEksportEDI = Lista(TsSklep, "CbJHlvReplEksportEDI", "JHlvPepl: EDI sklep->centrala:", 290, 282, 130,
                               {"nie", "tak", "wg konfiguracji"}, 8);
  CbJHlvReplImportEDI = Lista(TsSklep, "CbJHlvReplImportEDI", "JHlvPepl: EDI centrala->sklep:", 290, 305, 130,
                              {"nie", "tak", "wg konfiguracji"}, 8);
  EdNumerObcySklepu = Edycja(TsSklep, "EdNumerObcySklepu", "Nr obcy sklepu:", 290, 328, 100, 20, 8);
  EtykietaOkna(this, TsSklep, "LblBlokWSklepie", "Blokada zakł. własnych:", 8, 353, nullptr);
  CbBlokWSklepieNwTow = Pole(TsSklep, "CbBlokWSklepieNwTow", "towarów", 290, 351, 80);
  CbBlokWSklepieNwPrasy = Pole(TsSklep, "CbBlokWSklepieNwPrasy", "prasy", 374, 351, 80);
  // UtworzPanelParametrowKth fills this panel later in the constructor.
  PanSklepParam = new TPanel(this);
  PanSklepParam->SetParent(TsSklep);
  PanSklepParam->SetName("PanSklepParam");
  PanSklepParam->SetBounds(500, 24, 246, 370);
  PanSklepParam->SetCaption("");
  EtykietaOkna(this, TsSklep, "LblSklepParam", "Parametry:", 500, 6, nullptr);

  // "Rabaty".
  PanRabProd = new TPanel(this);
  PanRabProd->SetParent(TsRabaty);
  PanRabProd->SetName("PanRabProd");
  PanRabProd->SetAlign(alLeft);
  PanRabProd->SetWidth(280);
  PanRabProd->SetCaption("");
  // With alLeft, the Left of 281 places the splitter just right of the 280-wide panel.
  // PobierzParametry and UstawParametry keep the panel's width.
  SplitRabaty = new TSplitter(this);
  SplitRabaty->SetParent(TsRabaty);
  SplitRabaty->SetName("SplitRabaty");
  SplitRabaty->SetAlign(alLeft);
  SplitRabaty->SetLeft(281);
  auto* PanRabTow = new TPanel(this);
  PanRabTow->SetParent(TsRabaty);
  PanRabTow->SetName("PanRabTow");
  PanRabTow->SetAlign(alClient);
  PanRabTow->SetCaption("");
  auto* PanProdGora = new TPanel(this);
  PanProdGora->SetParent(PanRabProd);
  PanProdGora->SetName("PanProdGora");
  PanProdGora->SetAlign(alTop);
  PanProdGora->SetHeight(52);
  PanProdGora->SetCaption("");
  LblProdOpis =
      EtykietaOkna(this, PanProdGora, "LblProdOpis", "Dod. rabat na wszystkie towary producenta", 4, 32, nullptr);
  auto* PanProdDol = new TPanel(this);
  PanProdDol->SetParent(PanRabProd);
  PanProdDol->SetName("PanProdDol");
  PanProdDol->SetAlign(alClient);
  PanProdDol->SetCaption("");
  HdProducenci = Naglowek(PanProdDol, "HdProducenci");
  Sekcja(HdProducenci, "RabatProd", "Rabat", 80, maRightBottom);
  Sekcja(HdProducenci, "Nazwa", "Producent", 150, maLeftTop);
  GrProducenci = SiatkaDanych(PanProdDol, "GrProducenci", HdProducenci);
  auto* PanTowGora = new TPanel(this);
  PanTowGora->SetParent(PanRabTow);
  PanTowGora->SetName("PanTowGora");
  PanTowGora->SetAlign(alTop);
  PanTowGora->SetHeight(52);
  PanTowGora->SetCaption("");
  CbTowProd = Lista(PanTowGora, "CbTowProd", nullptr, 120, 4, 280, {}, 0);
  LblTowProd = EtykietaOkna(this, PanTowGora, "LblTowProd", "Towary producenta:", 4, 7, CbTowProd);
  LblTowOpis =
      EtykietaOkna(this, PanTowGora, "LblTowOpis", "Dod. rabat / stała cena dla wybranych towarów", 4, 32, nullptr);
  auto* PanTowDol = new TPanel(this);
  PanTowDol->SetParent(PanRabTow);
  PanTowDol->SetName("PanTowDol");
  PanTowDol->SetAlign(alClient);
  PanTowDol->SetCaption("");
  HdTowary = Naglowek(PanTowDol, "HdTowary");
  Sekcja(HdTowary, "RabatTow", "Rabat", 80, maRightBottom);
  // A single price column whose name and title UstawKolumneCeny changes between the four price
  // levels.
  Sekcja(HdTowary, "StalaCena", "Stała cena", 75, maRightBottom);
  Sekcja(HdTowary, "CenaRef", "Cena ref.", 75, maRightBottom);
  Sekcja(HdTowary, "Nazwa", "Towar", 180, maLeftTop);
  GrTowary = SiatkaDanych(PanTowDol, "GrTowary", HdTowary);
  // Opened by the "Cennik" status button at the form's bottom-left corner.
  PopMenCennik = new TPopupMenu(this);
  PopMenCennik->SetName("PopMenCennik");
  PMIKopiujCennik = new TMenuItem(this);
  PMIKopiujCennik->SetName("PMIKopiujCennik");
  PMIKopiujCennik->Caption = "&kopiuj cennik innego odbiorcy";
  PMIKopiujCennik->OnClick = [this](TObject* S) { PMIKopiujCennikClick(S); };
  PopMenCennik->Items()->Add(PMIKopiujCennik);
  PMIWyczyscCennik = new TMenuItem(this);
  PMIWyczyscCennik->SetName("PMIWyczyscCennik");
  PMIWyczyscCennik->Caption = "&wyczyść cennik indywidualny";
  PMIWyczyscCennik->OnClick = [this](TObject* S) { PMIWyczyscCennikClick(S); };
  PopMenCennik->Items()->Add(PMIWyczyscCennik);
  // Both producer grids share these handlers; RabatyGrid chooses the rebate set from the sender.
  for (TMDataGrid* G : {GrProducenci, GrDostProd}) {
    G->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrProducenciGetText(S, C, R, T); };
    G->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { GrProducenciGetEditText(S, C, R, T); };
    G->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
      GrProducenciGetEditStyle(S, C, R, St, A);
    };
    G->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
      GrProducenciAcceptText(S, C, R, V, I);
    };
    G->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrProducenciButtonClick(S, C, R, D); };
    G->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E, bool& H) {
      GrProducenciNavigation(S, N, C, R, L, T, E, H);
    };
  }
  // Moving in any rebate grid refreshes the button state, so UsunTowar and the others follow the
  // active grid and row.
  for (TMDataGrid* G : {GrProducenci, GrDostProd, GrTowary}) G->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  GrTowary->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrTowaryGetText(S, C, R, T); };
  GrTowary->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { GrTowaryGetEditText(S, C, R, T); };
  GrTowary->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GrTowaryGetEditStyle(S, C, R, St, A);
  };
  GrTowary->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    GrTowaryAcceptText(S, C, R, V, I);
  };
  GrTowary->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrTowaryButtonClick(S, C, R, D); };
  GrTowary->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E, bool& H) {
    GrTowaryNavigation(S, N, C, R, L, T, E, H);
  };

  // "Dane logistyczne".
  CbRodzajWysylki = Lista(TsDaneLog, "CbRodzajWysylki", "Rodzaj wysyłki:", 160, 8, 250, {}, 8);
  SbDodajRodzWysylki = Przycisk(TsDaneLog, "SbDodajRodzWysylki", "+", "Dodaj kolejny rodzaj wysyłki", 414, 8, 22,
                                &TFmHLVFormularzKontrahenta::SbDodajRodzWysylkiClick);
  // These remove buttons have no handler and are hidden just below.
  SbUsunRodzWysylki = Przycisk(TsDaneLog, "SbUsunRodzWysylki", "-", nullptr, 438, 8, 22, nullptr);
  CbKurier = Lista(TsDaneLog, "CbKurier", "Kurier:", 160, 32, 250, {}, 8);
  SbDodajKuriera = Przycisk(TsDaneLog, "SbDodajKuriera", "+", "Dodaj wybranego kuriera", 414, 32, 22,
                            &TFmHLVFormularzKontrahenta::SbDodajKurieraClick);
  SbUsunKuriera = Przycisk(TsDaneLog, "SbUsunKuriera", "-", nullptr, 438, 32, 22, nullptr);
  SbUsunRodzWysylki->SetVisible(false);
  SbUsunKuriera->SetVisible(false);
  CbZaPobraniem = Lista(TsDaneLog, "CbZaPobraniem", "Za pobraniem:", 160, 56, 80, {"nie", "tak"}, 8);
  MEdKosztDostawy = Edytor(TsDaneLog, "MEdKosztDostawy", "Koszt dostawy/wysyłki:", 160, 80, 100, 8);
  MEdKosztPobrania = Edytor(TsDaneLog, "MEdKosztPobrania", "Koszt pobrania:", 160, 104, 100, 8);
  EdNrPrzesylki = Edycja(TsDaneLog, "EdNrPrzesylki", "Nr. przesyłki:", 160, 128, 580, 200, 8);
  EdNrRozliczeniowy = Edycja(TsDaneLog, "EdNrRozliczeniowy", "Nr. rozliczeniowy:", 160, 152, 580, 250, 8);
  EdKodKraju = Edycja(TsDaneLog, "EdKodKraju", "Kod kraju:", 160, 176, 580, 200, 8);
  EdOsobaKontaktowa = Edycja(TsDaneLog, "EdOsobaKontaktowa", "Osoba kontaktowa:", 160, 200, 580, 250, 8);
  EdTelefonKontaktowy = Edycja(TsDaneLog, "EdTelefonKontaktowy", "Telefon kontaktowy:", 160, 224, 580, 250, 8);
  EdEMailKontaktowy = Edycja(TsDaneLog, "EdEMailKontaktowy", "EMail kontaktowy:", 160, 248, 580, 250, 8);
  EdNotatki = Edycja(TsDaneLog, "EdNotatki", "Notatki:", 160, 272, 580, 255, 8);
  EdUwagi = Edycja(TsDaneLog, "EdUwagi", "Uwagi:", 160, 296, 580, 255, 8);
  EdKomentarz = Edycja(TsDaneLog, "EdKomentarz", "Komentarz:", 160, 320, 580, 255, 8);
  CbTypDokFinansowego = Lista(TsDaneLog, "CbTypDokFinansowego", nullptr, 200, 344, 250,
                              {"WZ", "Paragon / WZ-ka paragonowa", "MW w cenach sprzedaży", "MW w cenach zakupu",
                               "Faktura Sprzedaży", "Faktura Pro forma"},
                              0);
  LblRealizacjaZam =
      EtykietaOkna(this, TsDaneLog, "LblRealizacjaZam", "Realizacja zamówienia przez:", 8, 347, CbTypDokFinansowego);

  ImLPrzyciski = new TImageList(this);
  ImLPrzyciski->SetName("ImLPrzyciski");
  // Draws four 16x16 glyphs on fuchsia, which AddMasked makes transparent. Images 0 and 2 are thin
  // and black, 1 and 3 thick and blue, and images 2 and 3 add the vertical stroke that turns a
  // minus into a plus. UstawPrzyciski shows the blue one while the matching combo is active.
  for (int I = 0; I < 4; ++I) {
    TBitmap Obraz(16, 16);
    TCanvas* C = Obraz.Canvas();
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(TRect(0, 0, 16, 16));
    C->Pen()->SetColor(I % 2 ? clBlue : clBlack);
    C->Pen()->SetWidth(I % 2 ? 3 : 1);
    C->MoveTo(3, 8);
    C->LineTo(13, 8);
    if (I >= 2) {
      C->MoveTo(8, 3);
      C->LineTo(8, 13);
    }
    ImLPrzyciski->AddMasked(&Obraz, clFuchsia);
  }
  // The glyphs replace these captions.
  for (TSpeedButton* B : {SbDodajRodzWysylki, SbDodajKuriera, SbDodajAdres, SbUsunAdres}) B->SetCaption("");

  // Status bar.
  auto Klawisz = [](WORD K, TShiftState S = TShiftState()) { return ShortCut(K, S); };
  const TShiftState Ctrl = TShiftState() << ssCtrl;
  auto Dodaj = [&](const char* Nazwa, const char* Tekst, TShortCut Skrot, bool Widoczny) {
    DodajPrzycisk(StatBar, Nazwa, Tekst, Skrot)->SetVisible(Widoczny);
  };
  Dodaj("PrevTab", "Poprz. zakładka", Klawisz(VK_F11, TShiftState() << ssShift), false);
  Dodaj("PrevTabInaczej", "Poprzednia zakładka", Klawisz(VK_TAB, TShiftState() << ssCtrl << ssShift), false);
  Dodaj("NextTab", "Zmiana zakładki", Klawisz(VK_F11), false);
  Dodaj("NextTabInaczej", "Następna zakładka", Klawisz(VK_TAB, Ctrl), false);
  const std::pair<const char*, WORD> Zakladki[] = {
      {"TabAdresy", VK_F4},    {"TabOgolne", VK_F5}, {"TabDostawca", VK_F6}, {"TabOdbiorca", VK_F7},
      {"TabProducent", VK_F8}, {"TabSklep", VK_F9},  {"TabRabaty", VK_F10},  {"TabDaneLog", VK_F12}};
  // F4..F12 without F11 go straight to one tab each; F11 itself cycles the tabs.
  for (auto [Nazwa, K] : Zakladki) Dodaj(Nazwa, "", Klawisz(K), false);
  Dodaj("NumeryRej", "Nry rejestracyjne", Klawisz('N', Ctrl), true);
  Dodaj("TowaryDostawcy", "", Klawisz(VK_F6, Ctrl), false);
  Dodaj("FormularzStalegoKlienta", "", Klawisz(VK_F7, Ctrl), false);
  Dodaj("TowaryProducenta", "", Klawisz(VK_F8, Ctrl), false);
  Dodaj("CenaRef", "Cena ref.", Klawisz('R', Ctrl), true);
  Dodaj("DodajTowary", "Dodaj towary", Klawisz(VK_INSERT), true);
  Dodaj("UsunTowar", "Usuń towar", Klawisz(VK_DELETE, Ctrl), true);
  Dodaj("Kasuj", "", Klawisz(VK_DELETE), false);
  Dodaj("Cennik", "Cennik...", Klawisz('K', Ctrl), true);
  // CbEdit shares Insert with DodajTowary, and CbDel shares Delete with Kasuj; PrzyciskKlikniety
  // acts on each only in its own context and returns false otherwise.
  Dodaj("CbEdit", "", Klawisz(VK_INSERT), false);
  Dodaj("CbDel", "", Klawisz(VK_DELETE), false);

  // Construction.
  TDmHLVKontrahent* K = GetKontrahent();
  // Elements kept to turn the linked warehouse and country ids into names. DaneDoKontrolki reloads
  // one only when the id changes.
  Magazyn = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(Wykazy);
  Kraj = TDmHLVWDBase::Utworz<TDmHLVKraj>(Wykazy);
  // The panel on the Sklep tab starts from a copy of the element's parameter values.
  // DaneDoKontrolek decides whether its changes go back.
  PanelParametrow = HLVUsluga<THLVUslugiSklepowKontrahentow>().UtworzPanelParametrowKth(
      PanSklepParam, Wykazy,
      [this](TQelSetOfIntegers& Wartosci) { Wartosci.CopySet(*GetKontrahent()->PobierzWartosciParametrow()); });
  TStringList Formy;
  HLVUsluga<THLVUslugiDokumentowWykazow>().NazwyFormPlatnosci(Wykazy, false, &Formy);
  // Both payment-form combos get the same list, so the stored form number is the item index.
  for (THLVComboBox* C : {CbFormaPlatDost, CbFormaPlatOdb}) C->Items()->Assign(&Formy);
  KontaBankowe = std::make_unique<THLVListaKontBankowych>(Wykazy);
  KontaBankowe->Wczytaj();
  CbNaszeKonto->Items()->Add("<używać domyślnego>");
  // Item text is "number / bank", or the number alone when the bank is empty, and each item sits
  // one past its account index.
  for (int I = 0; I < KontaBankowe->GetLiczbaKont(); ++I) {
    const std::string Bank = Trim(KontaBankowe->GetBank(I));
    CbNaszeKonto->Items()->Add(Trim(KontaBankowe->GetNumerKonta(I)) + (Bank.empty() ? "" : " / " + Bank));
  }
  CbPoziomRabatu->Items()->Clear();
  // With discount rules on, the levels are the ten card types, shown as "[3] name" with the names
  // from TDmHLVRabatyLojalnosciowe; otherwise the levels are plain 0..9. In both cases the item
  // index is the stored level.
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
  // Supplier rebates are always on, so the producers are always listed.
  ListaProducentow = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, Wykazy);
  ListaProducentow->UstawRodzajKontrahentow(4);
  ListaProducentow->FiltrAktywnych = 0;
  ListaProducentow->TylkoStaleKontakty = false;
  ListaProducentow->ZapamietujUstawienia = false;
  ListaProducentow->SetPoleSortowania("Nazwa");
  ListaProducentow->SetSortowanieRosnace(true);
  ListaProducentow->Odswiez();
  // A producer named in either rebate set but missing from the refreshed list is added as an extra
  // row, so every stored rebate has a row to edit. UstawSieNaElemencie returning false means the
  // id is not on the list.
  for (THLVRabatyNaTowaryProducenta* R :
       {K->PobierzRabatyNaTowaryProducenta(), K->PobierzRabatyDostawcyNaTowaryProducenta()}) {
    TQelSetOfIntegers Producenci(100);
    R->PobierzProducentow(&Producenci);
    for (int I = 0; I < Producenci.GetCount(); ++I)
      if (!ListaProducentow->UstawSieNaElemencie(Producenci.GetValues(I), -1))
        ListaProducentow->DodajWiersz(Producenci.GetValues(I));
  }
  if (ListaProducentow->GetLiczbaElementow() > 0) ListaProducentow->SetPozycja(0);
  // The customer grid gets the data set only when producer rebates are on, and is disabled
  // otherwise; the supplier grid always shows the list.
  const bool RabatyProducenta = K->PobierzRabatyNaTowaryProducenta()->Wlaczone;
  if (RabatyProducenta) GrProducenci->SetDataSet(ListaProducentow->Query);
  GrProducenci->SetEnabled(RabatyProducenta);
  LblProdOpis->SetEnabled(RabatyProducenta);
  GrDostProd->SetDataSet(ListaProducentow->Query);
  // Item 0 is all products and item I+1 is producer row I; KontrolkaDoDanych and DaneDoKontrolki
  // rely on this offset.
  CbTowProd->Items()->Add("<wszystkie towary>");
  CbTowProd->SetItemIndex(0);
  // -1 stands for no producer filter, matching item 0.
  IdProducentaTowarow = -1;
  const bool Towary = RabatyTowarowWlaczone();
  if (Towary) {
    for (int I = 0; I < ListaProducentow->GetLiczbaElementow(); ++I) {
      ListaProducentow->SetPozycja(I);
      CbTowProd->Items()->Add(ListaProducentow->GetOpisBiezacego());
    }
    if (ListaProducentow->GetLiczbaElementow() > 0) ListaProducentow->SetPozycja(0);
    // A product list restricted to the ids in TowaryZRabatem. It holds a pointer to that set, so
    // refilling the set and calling Odswiez changes what the grid shows. It uses list mode 10,
    // product type 0 only, and extra columns 11 to 14.
    ListaTowarowZRabatem = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Wykazy);
    TDmHLVListaTowarow* L = ListaTowarowZRabatem.get();
    L->FTrybListy = 10;
    L->FTypyTowarow.reset();
    L->FTypyTowarow.set(0);
    L->FTypyTowarowDozwolone = L->FTypyTowarow;
    for (int N : {11, 12, 13, 14}) L->FZbiorKolumn.set(N);
    L->FTylkoTowary = &TowaryZRabatem;
    L->SetPoleSortowania("Nazwa");
    L->SetSortowanieRosnace(true);
    OdswiezTowaryZRabatem(-1);
    GrTowary->SetDataSet(L->Query);
  }
  // Without selected-product discounts or prices, the whole products side of the Rabaty tab stays
  // disabled.
  for (TControl* C : std::initializer_list<TControl*>{GrTowary, LblTowOpis, LblTowProd, CbTowProd})
    C->SetEnabled(Towary);
  // Renames the price section to the retail column at the start.
  UstawKolumneCeny(1);
  IdentyfikatorySterownikowEDI = std::make_unique<TStringList>();
  CbSterownikEDI->Items()->Add("<domyślny wg ustawień EDI>");
  // A bitset of field numbers that CzyMoznaEdytowacPole checks for an existing contractor in a
  // shop.
  PolaReplikowane = WczytajPolaReplikacjiKontrahenta(Wykazy);
  int Nr = 0, Ile = 0;
  // Nr and Ile are filled by the call but not used here; only the result is kept.
  CzySklepSieci = Wykazy->CzySklepWSieci(Nr, Ile, false);
  // The checkbox comes from the card code alone, because no separate flag is read. PrzedZapisem
  // clears the code when the box is unchecked.
  CbStalyKlient->SetChecked(!Trim(K->PobierzKodKarty()).empty());
}

TFmHLVFormularzKontrahenta::~TFmHLVFormularzKontrahenta() {
  // Detaches the grids from the list data sets before those lists go with the form.
  for (TMDataGrid* G : {GrTowary, GrProducenci, GrDostProd}) G->SetDataSet(nullptr);
}

TDmHLVKontrahent* TFmHLVFormularzKontrahenta::GetKontrahent() { return static_cast<TDmHLVKontrahent*>(Element); }

bool TFmHLVFormularzKontrahenta::Prawo(int nr) { return Wykazy->BazaDanych->GetUprawnienia().test(nr); }

bool TFmHLVFormularzKontrahenta::CzyZarzadzaCentrala(const char* flaga) {
  return CzyFlagaKontroliCentralnej(Wykazy, flaga);
}

// Only the T flag of the control status matters here; the other outputs are thrown away.
bool TFmHLVFormularzKontrahenta::FlagaTStatusu() {
  int Stan;
  TDateTime Data;
  bool F1, T, F3;
  GetKontrahent()->PobierzStatusKontroli(Stan, Data, F1, T, F3);
  return T;
}

bool TFmHLVFormularzKontrahenta::RabatyTowarowWlaczone() {
  THLVRabatyNaWybraneTowary* R = GetKontrahent()->PobierzRabatyNaWybraneTowary();
  return R->RabatyWlaczone || R->CenyWlaczone;
}

std::string TFmHLVFormularzKontrahenta::Opis(int znaczenie) {
  return GetKontrahent()->PobierzOpis(static_cast<int8_t>(znaczenie));
}

void TFmHLVFormularzKontrahenta::UstawOpis(int znaczenie, const std::string& tekst) {
  GetKontrahent()->UstawOpis(static_cast<int8_t>(znaczenie), tekst);
}

// ---------------------------------------------------------------- rights

bool TFmHLVFormularzKontrahenta::CzyMoznaEdytowac() {
  // An existing contractor needs the change right. A new one may be edited with any of the listed
  // rights, and PrzedZapisem later checks the rights for the roles actually chosen.
  if (!Element->CzyNowy()) return Prawo(PrawoZmian);
  for (int P :
       {PrawoZmian, PrawoDodawania, PrawoDostawcy, PrawoOdbiorcy, PrawoProducenta, PrawoStalegoKlienta, PrawoSklepu})
    if (Prawo(P)) return true;
  return false;
}

// Answers for one field number, e.g. 9 NIP, 15 supplier flag, 24 receiver flag, 23 producer flag,
// 31..36 card fields, 37 shop. Under head-office supplier or receiver management, the role flag
// itself is locked. An existing contractor in that role also loses field 9, or every field when
// the T status flag is set.
bool TFmHLVFormularzKontrahenta::CzyMoznaEdytowacPole(int pole) {
  if (!CzyMoznaEdytowac()) return false;
  TDmHLVKontrahent* K = GetKontrahent();
  const bool Nowy = K->CzyNowy();
  if (CzyZarzadzaCentrala("ZarzDostK")) {
    if (pole == 15) return false;
    if (!Nowy && K->CzyDostawca() && (FlagaTStatusu() || pole == 9)) return false;
  }
  if (CzyZarzadzaCentrala("ZarzOdbK")) {
    if (pole == 24 || pole == 31) return false;
    if (!Nowy && K->CzyOdbiorca() && (FlagaTStatusu() || pole == 9)) return false;
  }
  // An existing receiver or card holder with the T status flag gets no field at all, whatever the
  // management flags.
  if (!Nowy && (K->CzyOdbiorca() || !Trim(K->PobierzKodKarty()).empty()) && FlagaTStatusu()) return false;
  if (CzyZarzadzaCentrala("ZarzTowK") && pole == 23) return false;
  // New contractors and databases outside a shop network stop here. Any field that passed the
  // checks above may be edited.
  if (Nowy || !CzySklepSieci) return true;
  // In a shop, the card fields stay editable while the contractor has no previous card code, even
  // when they are replicated.
  if (pole >= 31 && pole <= 36 && Trim(K->PobierzPoprzedniKodKarty()).empty()) return true;
  // A field number outside the bitset counts as not replicated and may be edited.
  return pole < 0 || pole >= int(PolaReplikowane.size()) || !PolaReplikowane.test(pole);
}

// ---------------------------------------------------------------- look

void TFmHLVFormularzKontrahenta::IndeksyIkon(int& ikona, int& nakladka) {
  ikona = 11;
  nakladka = GetKontrahent()->CzyAktywny() ? -1 : 0;
}

void TFmHLVFormularzKontrahenta::UstawZElementu() {
  if (Element->CzyNowy()) {
    // A new element gets a fixed caption without an id.
    SetCaption("Nowy kontrahent");
    return;
  }
  SetCaption(std::string(GetKontrahent()->CzyAktywny() ? "Kontrahent [" : "Usunięty kontrahent [") +
             IntToStr(Element->GetId()) + "]");
}

// The parameter panel is wired first. With no edit right it gets an empty callback, so its changes
// never reach the element.
void TFmHLVFormularzKontrahenta::DaneDoKontrolek() {
  // The panel's editors are nested controls of this form: the walk below
  // shows their values.
  if (PanelParametrow) {
    THLVPanelParametrowKth::TWartosci Zmiana;
    if (CzyMoznaEdytowac())
      Zmiana = [this](TQelSetOfIntegers& Wartosci) { GetKontrahent()->PobierzWartosciParametrow()->CopySet(Wartosci); };
    PanelParametrow->UstawOnZmianaWartosci(std::move(Zmiana));
  }
  TFmHLVFormularzElementu::DaneDoKontrolek();
  TTabSheet* Strona = nullptr;
  // Walks up from the focused control to its tab sheet. Without one, the general tab opens.
  for (TWinControl* P = AktywnaKontrolka(); P && !Strona; P = P->Parent()) Strona = dynamic_cast<TTabSheet*>(P);
  PgCtrl->SetActivePage(Strona ? Strona : TsOgolne);
}

// Focusing the first control is posted rather than done here, so it runs after the page control
// has finished switching.
void TFmHLVFormularzKontrahenta::PgCtrlChange(TObject*) { PostMessage(Handle(), WmPierwszaKontrolka, 0, 0); }

void TFmHLVFormularzKontrahenta::Dispatch(TMessage& Message) {
  if (Message.Msg == WmWybierzOsobe) {
    WybierzOsobe(int(Message.WParam));
    // The posted person-select message is answered here and never goes on to the base class.
    Message.Result = 0;
  } else if (Message.Msg == WmPierwszaKontrolka) {
    AktywujPierwszaKontrolkeZakladki();
  } else {
    TFmHLVFormularzElementu::Dispatch(Message);
  }
}

void TFmHLVFormularzKontrahenta::AktywujPierwszaKontrolkeZakladki() {
  AktywujPierwszaKontrolkeNaStronie(PgCtrl->ActivePage());
}

void TFmHLVFormularzKontrahenta::PokazZakladkeOdbiorca() {
  // Does nothing while the receiver tab is hidden; a hidden tab can't be activated.
  if (!TsOdbiorca->TabVisible()) return;
  PgCtrl->SetActivePage(TsOdbiorca);
  PgCtrlChange(PgCtrl);
}

void TFmHLVFormularzKontrahenta::UstawKolumneCeny(int poziom) {
  TMSection* S = nullptr;
  // The price section has been renamed before, so each of its possible names is tried.
  for (const char* N : {"CenaRef", "CenaDet", "CenaHurt", "CenaNoc", "CenaDod"})
    if (!S) S = HdTowary->FindSection(N);
  if (S) {
    static const std::pair<const char*, const char*> Nazwy[] = {
        {"CenaDet", "Cena det."}, {"CenaHurt", "Cena hurt."}, {"CenaNoc", "Cena noc."}, {"CenaDod", "Cena dod."}};
    // Levels 2..4 pick index 1..3 and any other level picks retail, e.g. poziom 3 gives "CenaNoc"
    // titled "Cena noc.".
    const auto& [Nazwa, Tytul] = Nazwy[poziom >= 2 && poziom <= 4 ? poziom - 1 : 0];
    S->SetName(Nazwa);
    S->SetTitle(Tytul);
  }
  // The level is kept even when no section is found, so NastepnaKolumnaCeny keeps cycling.
  PoziomCenyReferencyjnej = poziom;
}

void TFmHLVFormularzKontrahenta::NastepnaKolumnaCeny() {
  // Cycles 1, 2, 3, 4 and back to 1; any level outside 1..3 restarts at 1.
  UstawKolumneCeny(PoziomCenyReferencyjnej >= 1 && PoziomCenyReferencyjnej <= 3 ? PoziomCenyReferencyjnej + 1 : 1);
}

// Rebuilds the selected-products view from the element, keeping the cursor sensible. Preference
// goes to towId, then the row that was current, then the old position clamped to the new end. For
// example, 5 rows with the cursor at 4 and one row removed leaves 4 rows and the cursor at 3.
void TFmHLVFormularzKontrahenta::OdswiezTowaryZRabatem(int towId) {
  TDmHLVListaTowarow* L = ListaTowarowZRabatem.get();
  if (!L) return;
  int IdBylo = -1, PozycjaByla = -1;
  if (L->GetLiczbaElementow() > 0) {
    IdBylo = L->GetBiezaceId();
    PozycjaByla = L->GetPozycja();
  }
  // An open cell editor is dropped before its row can vanish in the refresh.
  if (GrTowary->EditorMode()) GrTowary->CancelEditor();
  TowaryZRabatem.Clear();
  GetKontrahent()->PobierzRabatyNaWybraneTowary()->PobierzTowary(&TowaryZRabatem);
  // With a producer chosen, keeps only that producer's products. Inne is everything else that is
  // listed, and removing Inne leaves the intersection.
  if (IdProducentaTowarow >= 0) {
    TQelSetOfIntegers Producenta(100), Inne(100);
    SpiszTowaryProducenta(Wykazy, IdProducentaTowarow, &Producenta, nullptr);
    Inne.CopySet(TowaryZRabatem);
    Inne.RemoveSet(Producenta);
    TowaryZRabatem.RemoveSet(Inne);
  }
  TMCustomDataSet* D = L->Query;
  {
    // Holds the data set's updates until the refresh and repositioning are done, so the grid
    // redraws once.
    TUpdateGuard Aktualizacja(D);
    L->Odswiez();
    if (const int N = L->GetLiczbaElementow(); N > 0) {
      if (!(towId >= 0 && L->UstawSieNaElemencie(towId, -1)) && !(IdBylo >= 0 && L->UstawSieNaElemencie(IdBylo, -1)))
        L->SetPozycja(PozycjaByla < 0 ? 0 : std::min(PozycjaByla, N - 1));
    }
  }
  GrTowary->HideEditorNoMove();
}

// ------------------------------------------------------------- transfer

void TFmHLVFormularzKontrahenta::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  TDmHLVKontrahent* K = GetKontrahent();
  if (edytor == MEdRabatDostawcy || edytor == MEdRabatOdbiorcy) {
    THLVRabatKontrahenta R;
    R.SetWartosc(edytor == MEdRabatDostawcy ? K->PobierzRabatDost() : K->PobierzRabatOdb());
    tekst = doWyswietlenia ? (R.GetWartosc() > 0 ? R.GetTekstFormat(2, true, false) : "") : R.GetTekst();
  } else if (edytor == MEdMaxKredyt) {
    const long double X = K->PobierzMaxKredyt();
    tekst = X > 0 ? KwotaNaTekst(doWyswietlenia, X) : "";
  } else if (edytor == MEdKosztDostawy || edytor == MEdKosztPobrania) {
    // Delivery and collection costs are stored as text in descriptions 68 and 69. Either separator
    // is accepted, and unreadable text shows empty.
    const std::string T = Opis(edytor == MEdKosztDostawy ? 68 : 69);
    long double X;
    tekst = !T.empty() && TryStrToFloat(ZSeparatorem(T), X) ? KwotaNaTekst(doWyswietlenia, X) : "";
  }
  // The base class gets the call last, after this override has set the text.
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

namespace {

void Tekst(TEdit* e, const std::string& t) { e->SetText(t); }
// An index out of range clears the selection rather than raising.
void Pozycja(TComboBox* c, int i) { c->SetItemIndex(i >= 0 && i < c->Items()->Count() ? i : -1); }
// A zero date shows as empty text.
std::string DataICzas(TDateTime d) { return double(d) == 0 ? "" : FormatDateTime("dd.mm.yyyy hh:nn:ss", d); }
// One-cell editors show a disabled state by grey text on the window colour.
void Stan(TMEditor* e, bool wlaczony) {
  e->SetEnabled(wlaczony);
  e->Font()->SetColor(wlaczony ? clWindowText : clGrayText);
  e->SetColor(clWindow);
}

}  // namespace

// The additional-address count is description 61; empty, unreadable or negative text counts as 0.
int TFmHLVFormularzKontrahenta::LiczbaAdresow() { return std::max(0, Liczba(Opis(61), 0)); }

int TFmHLVFormularzKontrahenta::WybranyAdres() {
  const int I = CbAdresy->ItemIndex();
  // A combo selection past the stored count counts as none.
  return I >= 0 && I < LiczbaAdresow() ? I : -1;
}

void TFmHLVFormularzKontrahenta::OdswiezAdresy() {
  DaneDoKontrolki(CbAdresy);
  DaneDoKontrolki(CbDomyslnyAdres);
}

// Refreshes only the control it is given. Each block tests kontrolka, and W works out an enabled
// rule only for that control, so passing a tab sheet refreshes tab visibility and nothing else.
// Karta is read from the checkbox, not from the element, so the card controls follow an unsaved
// tick.
void TFmHLVFormularzKontrahenta::DaneDoKontrolki(TWinControl* kontrolka) {
  TDmHLVKontrahent* K = GetKontrahent();
  const bool Moze = CzyMoznaEdytowac();
  auto P = [this](int n) { return CzyMoznaEdytowacPole(n); };
  const bool Dostawca = K->CzyDostawca(), Odbiorca = K->CzyOdbiorca(), Karta = CbStalyKlient->Checked();
  // The rule is worked out only for the control being refreshed.
  auto W = [&](TWinControl* C, const auto& Wlaczona) {
    if (kontrolka == C) C->SetEnabled(Wlaczona());
  };
  // Header and roles.
  if (kontrolka == EdNazwa) Tekst(EdNazwa, K->PobierzNazwe());
  if (kontrolka == EdSkrot) Tekst(EdSkrot, K->PobierzSkrot());
  if (kontrolka == EdNaPrzelewie1) Tekst(EdNaPrzelewie1, K->PobierzNaPrzelewie1());
  if (kontrolka == EdNaPrzelewie2) Tekst(EdNaPrzelewie2, K->PobierzNaPrzelewie2());
  if (kontrolka == CbStaly) Pozycja(CbStaly, K->PobierzStaly());
  if (kontrolka == CbDostawca) CbDostawca->SetChecked(Dostawca);
  if (kontrolka == CbOdbiorca) CbOdbiorca->SetChecked(Odbiorca);
  if (kontrolka == CbSklep) CbSklep->SetChecked(K->CzyJestSklepem());
  if (kontrolka == CbProducent) CbProducent->SetChecked(K->CzyProducent());
  W(EdNazwa, [&] { return P(0); });
  W(EdSkrot, [&] { return P(2); });
  W(EdNaPrzelewie1, [&] { return P(1); });
  W(EdNaPrzelewie2, [&] { return P(1); });
  W(CbStaly, [&] { return P(10); });
  // A role flag needs its field right plus either the general change or add right or the right for
  // that role.
  W(CbDostawca, [&] { return P(15) && (Prawo(PrawoZmian) || Prawo(PrawoDodawania) || Prawo(PrawoDostawcy)); });
  W(CbOdbiorca, [&] { return P(24) && (Prawo(PrawoZmian) || Prawo(PrawoDodawania) || Prawo(PrawoOdbiorcy)); });
  W(CbStalyKlient, [&] { return P(31) && (Prawo(PrawoZmian) || Prawo(PrawoDodawania) || Prawo(PrawoStalegoKlienta)); });
  // The shop flag is locked under head-office receiver management and, unlike the other roles, the
  // general change right does not unlock it.
  W(CbSklep,
    [&] { return !CzyZarzadzaCentrala("ZarzOdbK") && P(37) && (Prawo(PrawoSklepu) || Prawo(PrawoDodawania)); });
  W(CbProducent, [&] { return P(23) && (Prawo(PrawoZmian) || Prawo(PrawoDodawania) || Prawo(PrawoProducenta)); });
  // Tabs.
  if (kontrolka == PgCtrl || kontrolka == TsDostawca || kontrolka == TsOdbiorca || kontrolka == TsRabaty ||
      kontrolka == TsProducent || kontrolka == TsSklep) {
    TsDostawca->SetTabVisible(Dostawca);
    TsOdbiorca->SetTabVisible(Odbiorca || Karta);
    TsRabaty->SetTabVisible(Odbiorca);
    TsProducent->SetTabVisible(K->CzyProducent());
    TsSklep->SetTabVisible(K->CzyJestSklepem());
    // Product lists are available only for a saved contractor, because they are looked up by its
    // id.
    SbTowaryDostawcy->SetEnabled(Dostawca && !K->CzyNowy());
    SbTowaryProducenta->SetEnabled(K->CzyProducent() && !K->CzyNowy());
  }
  // "Ogólne informacje".
  const std::pair<TEdit*, std::pair<std::string (TDmHLVKontrahent::*)(), int>> Pola[] = {
      {EdUlica, {&TDmHLVKontrahent::PobierzUlice, 3}},
      {EdKod, {&TDmHLVKontrahent::PobierzKod, 3}},
      {EdMiasto, {&TDmHLVKontrahent::PobierzMiasto, 3}},
      {EdTelefon, {&TDmHLVKontrahent::PobierzTelefon, 4}},
      {EdFax, {&TDmHLVKontrahent::PobierzFax, 5}},
      {EdEMail, {&TDmHLVKontrahent::PobierzEMail, 6}},
      {EdBank, {&TDmHLVKontrahent::PobierzBank, 7}},
      {EdKonto, {&TDmHLVKontrahent::PobierzKonto, 7}},
      {EdNIP, {&TDmHLVKontrahent::PobierzNIP, 9}},
      {EdKodKontrahenta, {&TDmHLVKontrahent::PobierzKodKontr, 12}},
      {EdNrAnalityki, {&TDmHLVKontrahent::PobierzNrAnalityki, 11}}};
  for (const auto& [E, Opis] : Pola)
    if (kontrolka == E) {
      Tekst(E, (K->*Opis.first)());
      E->SetEnabled(P(Opis.second));
    }
  if (kontrolka == CbZakladPracyChronionej) Pozycja(CbZakladPracyChronionej, K->CzyZakPracChron() ? 1 : 0);
  W(CbZakladPracyChronionej, [&] { return P(13); });
  if (kontrolka == CbNaszeKonto) {
    const std::string Konto = Trim(Opis(7));
    int Poz = 0;
    // Matches the stored account by trimmed number. Poz is the account index plus 1, and 0 (the
    // default item) when nothing matches or nothing is stored.
    for (int I = 0; !Konto.empty() && I < KontaBankowe->GetLiczbaKont() && !Poz; ++I)
      if (Trim(KontaBankowe->GetNumerKonta(I)) == Konto) Poz = I + 1;
    Pozycja(CbNaszeKonto, Poz);
  }
  W(CbNaszeKonto, [&] { return P(8); });
  // The FTP definition in description 1 is parsed again for each of the four controls. The
  // password is parsed but never shown.
  if (kontrolka == EdSerwerFTP || kontrolka == EdUserID || kontrolka == EdPort || kontrolka == CbTrybPasywny) {
    std::string Host, Uzytkownik, Haslo;
    int Port = -1;
    bool Pasywny = false;
    RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uzytkownik, Haslo, Opis(1));
    if (kontrolka == EdSerwerFTP) Tekst(EdSerwerFTP, Host);
    if (kontrolka == EdUserID) Tekst(EdUserID, Uzytkownik);
    // Port -1 means the default and shows as empty.
    if (kontrolka == EdPort) Tekst(EdPort, Port == -1 ? "" : IntToStr(Port));
    if (kontrolka == CbTrybPasywny) CbTrybPasywny->SetChecked(Pasywny);
    kontrolka->SetEnabled(Moze);
  }
  if (kontrolka == BbPWD) BbPWD->SetEnabled(Moze);
  if (kontrolka == EdKatalogZdalny) Tekst(EdKatalogZdalny, Opis(3));
  if (kontrolka == EdKatalogLokalny) Tekst(EdKatalogLokalny, UporzadkujKatalogLokalny(Opis(2)));
  W(EdKatalogZdalny, [&] { return Moze; });
  W(EdKatalogLokalny, [&] { return Moze; });
  if (kontrolka == CbSterownikEDI) {
    const std::string Id = Trim(Opis(4));
    int Poz = 0;
    for (int I = 0; !Id.empty() && I < IdentyfikatorySterownikowEDI->Count() && !Poz; ++I)
      if (AnsiCompareText(Trim((*IdentyfikatorySterownikowEDI)[I]), Id) == 0) Poz = I + 1;
    // An identifier missing from the known drivers is appended as "[id]", so the stored value
    // shows and survives a save instead of falling back to the default.
    if (!Id.empty() && !Poz) {
      // A driver that is not installed here keeps its identifier.
      IdentyfikatorySterownikowEDI->Add(Id);
      CbSterownikEDI->Items()->Add("[" + Id + "]");
      Poz = IdentyfikatorySterownikowEDI->Count();
    }
    Pozycja(CbSterownikEDI, Poz);
  }
  // "Dostawca".
  if (kontrolka == MEdRabatDostawcy) Stan(MEdRabatDostawcy, P(16));
  // A stored value in 0..2 selects its item and anything else selects "wg. konfiguracji". For
  // example, 5 shows as index 2.
  if (kontrolka == CbZakBrutto)
    Pozycja(CbZakBrutto,
            std::clamp(K->PobierzKwotyZakupu(), 0, 2) == K->PobierzKwotyZakupu() ? K->PobierzKwotyZakupu() : 2);
  if (kontrolka == CbZakPrzedRb)
    Pozycja(CbZakPrzedRb, K->PobierzCenyZakupu() == 0 || K->PobierzCenyZakupu() == 1 ? K->PobierzCenyZakupu() : 2);
  if (kontrolka == CbZakPrzeliczacWStawkach)
    Pozycja(CbZakPrzeliczacWStawkach,
            K->PobierzPrzeliczanieVat() == 0 || K->PobierzPrzeliczanieVat() == 1 ? K->PobierzPrzeliczanieVat() : 2);
  if (kontrolka == CbFormaPlatDost) Pozycja(CbFormaPlatDost, K->PobierzFormePlatDost());
  if (kontrolka == EdTermPlatDost) Tekst(EdTermPlatDost, IntToStr(K->PobierzTermPlatDost()));
  if (kontrolka == EdCzasRealZam) Tekst(EdCzasRealZam, IntToStr(K->PobierzCzasRealZam()));
  if (kontrolka == CbBlokadaDostawcy) Pozycja(CbBlokadaDostawcy, K->CzyBlokadaDostaw() ? 1 : 0);
  W(CbZakBrutto, [&] { return P(20); });
  W(CbZakPrzedRb, [&] { return P(22); });
  W(CbZakPrzeliczacWStawkach, [&] { return P(21); });
  W(CbFormaPlatDost, [&] { return P(17); });
  W(EdTermPlatDost, [&] { return P(18); });
  W(EdCzasRealZam, [&] { return P(19); });
  int IleSklepow = 0;
  // The delivery block may be changed only at the head office of a network.
  W(CbBlokadaDostawcy, [&] { return Moze && Wykazy->CzyCentralaSieci(IleSklepow, false); });
  // "Odbiorca".
  if (kontrolka == MEdRabatOdbiorcy) Stan(MEdRabatOdbiorcy, P(25) && (Odbiorca || Karta));
  if (kontrolka == MEdMaxKredyt) Stan(MEdMaxKredyt, P(28) && Odbiorca);
  if (kontrolka == CbFormaPlatOdb) Pozycja(CbFormaPlatOdb, K->PobierzFormePlatOdb());
  if (kontrolka == EdTermPlatOdb) Tekst(EdTermPlatOdb, IntToStr(K->PobierzTermPlatOdb()));
  // -1 means no limit and shows as empty.
  if (kontrolka == EdMaxPoTermPlat)
    Tekst(EdMaxPoTermPlat, K->PobierzMaxPoTermPlat() < 0 ? "" : IntToStr(K->PobierzMaxPoTermPlat()));
  if (kontrolka == CbPoziomCenSprzedazy) {
    const int Poziom = K->PobierzPoziomCenSprzedazy();
    // Levels 2..4 show as items 1..3; any other stored level shows as retail.
    Pozycja(CbPoziomCenSprzedazy, Poziom >= 2 && Poziom <= 4 ? Poziom - 1 : 0);
  }
  W(CbFormaPlatOdb, [&] { return P(26) && Odbiorca; });
  W(EdTermPlatOdb, [&] { return P(27) && Odbiorca; });
  W(EdMaxPoTermPlat, [&] { return P(29) && Odbiorca; });
  W(CbPoziomCenSprzedazy, [&] { return P(30) && Odbiorca; });
  // The settlement period exists only for receivers, and only while ParZmianaVat2014 is set.
  const bool Okres = Odbiorca && Wykazy->ParametrKonfiguracji(ParZmianaVat2014, true)->GetAsInteger() != 0;
  if (kontrolka == EdOkresRozliczeniowy) {
    const int D = K->PobierzDlugoscOkresuRozl();
    // A length below 1 shows as empty.
    Tekst(EdOkresRozliczeniowy, D < 1 ? "" : IntToStr(D));
    EdOkresRozliczeniowy->SetEnabled(Okres);
    EdOkresRozliczeniowy->Font()->SetColor(Okres ? clWindowText : clGrayText);
  }
  if (kontrolka == CbOkresRozliczeniowy) {
    Pozycja(CbOkresRozliczeniowy, K->PobierzRodzajOkresuRozl());
    CbOkresRozliczeniowy->SetEnabled(Okres);
    CbOkresRozliczeniowy->Font()->SetColor(Okres ? clWindowText : clGrayText);
  }
  if (kontrolka == EdKodKarty) Tekst(EdKodKarty, K->PobierzKodKarty());
  W(EdKodKarty, [&] { return P(31) && (Prawo(PrawoStalegoKlienta) || Prawo(PrawoDodawania)); });
  if (kontrolka == CbKartaAktywna) {
    Pozycja(CbKartaAktywna, K->CzyKartaAktywna() ? 1 : 0);
    // The card-holder form button exists only with discount rules on, and works only for a ticked
    // card holder.
    const bool Reguly = Wykazy->ParametrKonfiguracji(ParRegulyRabatowe, true)->GetAsInteger() != 0;
    SbFormularzStalegoKlienta->SetVisible(Reguly);
    LblFormularzStalegoKlienta->SetVisible(Reguly);
    SbFormularzStalegoKlienta->SetEnabled(Reguly && Karta);
  }
  W(CbKartaAktywna, [&] { return P(32) && Karta; });
  if (kontrolka == DtTermWaznKarty) DtTermWaznKarty->SetDate(K->PobierzTermWaznKarty());
  W(DtTermWaznKarty, [&] { return P(33) && Karta; });
  if (kontrolka == CbPoziomRabatu) Pozycja(CbPoziomRabatu, K->PobierzPoziomRabatu());
  W(CbPoziomRabatu, [&] { return P(34) && Karta; });
  if (kontrolka == EdKartaMatka) Tekst(EdKartaMatka, Opis(6));
  W(EdKartaMatka, [&] { return P(36) && Karta; });
  if (kontrolka == EdWiek) Tekst(EdWiek, Opis(5));
  W(EdWiek, [&] { return P(35) && Karta; });
  if (kontrolka == EdPunktyPocz) {
    const std::string T = Opis(8);
    // Missing starting points show as "0", which PrzedZapisemPunkty can parse.
    Tekst(EdPunktyPocz, T.empty() ? "0" : T);
    // Starting points may be edited where ParPunktyWCentrali says: at the head office when it is
    // 1, elsewhere when it is 0; any other value locks them everywhere.
    const int WCentrali = Wykazy->ParametrKonfiguracji(ParPunktyWCentrali, true)->GetAsInteger();
    EdPunktyPocz->SetEnabled(Prawo(PrawoPunktowPocz) &&
                             (Wykazy->CzyCentralaSieci(IleSklepow, false) ? WCentrali == 1 : WCentrali == 0));
  }
  if (kontrolka == GrOsoby) {
    GrOsoby->Font()->Assign(Font());
    GrOsoby->SetReadOnly(!Moze);
    GrOsoby->SetMode(Moze ? mgmPreferEdit : mgmStatic);
    // One extra row, for adding a person, only when editing is allowed.
    GrOsoby->SetRows(K->PobierzLiczbeOsob() + (Moze ? 1 : 0));
    if (!Moze) GrOsoby->Font()->SetColor(clGrayText);
    GrOsoby->Invalidate();
  }
  // "Producent" and "Sklep".
  if (kontrolka == EdLicznikArtykulow) {
    // The article counter shows only when ParArtykuly is set.
    const bool Widoczny = Wykazy->ParametrKonfiguracji(ParArtykuly, true)->GetAsInteger() != 0;
    EdLicznikArtykulow->SetVisible(Widoczny);
    LblLicznikArtykulow->SetVisible(Widoczny);
    EdLicznikArtykulow->SetEnabled(Widoczny && Moze);
    Tekst(EdLicznikArtykulow, IntToStr(K->PobierzLicznikArtykulow()));
  }
  if (kontrolka == EdNrSklepu) Tekst(EdNrSklepu, IntToStr(K->PobierzNrSklepu()));
  W(EdNrSklepu, [&] { return P(37); });
  if (kontrolka == EdNrSeryjny) Tekst(EdNrSeryjny, K->PobierzNrSeryjny());
  W(EdNrSeryjny, [&] { return Moze; });
  if (kontrolka == EdOstEksport) Tekst(EdOstEksport, K->CzyBylEksport() ? DataICzas(K->PobierzOstEksport()) : "");
  if (kontrolka == EdOstImport) Tekst(EdOstImport, K->CzyBylImport() ? DataICzas(K->PobierzOstImport()) : "");
  if (kontrolka == EdPotwEksport) {
    // A confirmed export shows only after both an export and an import have happened.
    const bool Jest = K->CzyBylEksport() && K->CzyBylImport();
    Tekst(EdPotwEksport, Jest ? DataICzas(K->PobierzPotwEksport()) : "");
  }
  if (kontrolka == EdDataBO) {
    TDateTime Data = 0;
    int Kolejny = 0;
    Tekst(EdDataBO, K->PobierzBilansOtwarcia(Data, Kolejny) ? FormatDateTime("dd.mm.yyyy", Data) : "");
  }
  if (kontrolka == CbPelnyImport) Pozycja(CbPelnyImport, K->CzyPelnyImport() ? 1 : 0);
  W(CbPelnyImport, [&] { return Moze && K->CzyBylImport(); });
  if (kontrolka == DtWymImport) {
    // The next-import date can't go past the last import. Without an import, the maximum is set to
    // the minimum and the picker is disabled.
    if (K->CzyBylImport()) {
      DtWymImport->SetMaxDate(K->PobierzOstImport());
      DtWymImport->SetDate(K->PobierzWymImport());
    } else {
      DtWymImport->SetDate(Date());
      DtWymImport->SetMaxDate(DtWymImport->MinDate());
    }
    DtWymImport->SetEnabled(Moze && K->CzyBylImport());
  }
  // Warehouse and country share this code. Their controls hide when the element has no such field,
  // and the name is read through the cached element, loaded only when the id differs.
  if (kontrolka == EdMagazyn || kontrolka == EdKraj) {
    const bool Magazynu = kontrolka == EdMagazyn;
    const bool Jest = Magazynu ? K->CzyJestMagId() : K->CzyJestKrajId();
    TEdit* E = Magazynu ? EdMagazyn : EdKraj;
    TSpeedButton* Wybierz = Magazynu ? SbMagazyn : SbKraj;
    TSpeedButton* Kasuj = Magazynu ? SbKasujMagazyn : SbKasujKraj;
    for (TControl* C : std::initializer_list<TControl*>{E, Magazynu ? LblMagazyn : LblKraj, Wybierz, Kasuj})
      C->SetVisible(Jest);
    std::string Nazwa;
    const int Id = !Jest ? -1 : Magazynu ? K->PobierzMagId() : K->PobierzKrajId();
    if (Id >= 0) {
      TDmHLVElement* El = Magazynu ? static_cast<TDmHLVElement*>(Magazyn.get()) : Kraj.get();
      try {
        if (El->CzyNowy() || El->GetId() != Id) El->Wczytaj(Id);
        Nazwa = Magazynu ? Magazyn->GetNazwa() : Kraj->GetNazwa();
      } catch (const std::exception&) {
        // A failed read shows a marker text instead of raising, so the form still opens.
        Nazwa = "<błąd odczytu>";
      }
    }
    Tekst(E, Nazwa);
    E->SetEnabled(Jest && Moze);
    Wybierz->SetEnabled(Jest && Moze);
    // Clearing is offered only while a link exists.
    Kasuj->SetEnabled(Jest && Moze && Id >= 0);
  }
  if (kontrolka == CbRola) Pozycja(CbRola, K->PobierzRole());
  W(CbRola, [&] { return Moze; });
  if (kontrolka == EdUzytkownicy) {
    TQelSetOfIntegers Uzytkownicy(100);
    K->PobierzBiezacychUzytkownikowSklepu(&Uzytkownicy);
    const int N = Uzytkownicy.GetCount();
    LbUzytkownicy->SetCaption(N == 1 ? "Użytkownik:" : "Użytkownicy:");
    // No users shows "<brak>", one shows that user's name, and more show the count.
    Tekst(EdUzytkownicy, N == 0 ? "<brak>" : N == 1 ? K->PobierzNazweUzytkownikaSklepu(0) : "Wybrano: " + IntToStr(N));
  }
  if (kontrolka == CbJHlvReplEksportEDI || kontrolka == CbJHlvReplImportEDI) {
    const int X = Liczba(Opis(kontrolka == CbJHlvReplEksportEDI ? 90 : 91), -1);
    // Stored "0" and "1" select their items; anything else, including empty, selects "wg
    // konfiguracji".
    Pozycja(static_cast<TComboBox*>(kontrolka), X == 0 || X == 1 ? X : 2);
    kontrolka->SetEnabled(Moze);
  }
  if (kontrolka == EdNumerObcySklepu) {
    Tekst(EdNumerObcySklepu, Opis(92));
    // The foreign shop number is shown but never editable here.
    EdNumerObcySklepu->SetEnabled(false);
  }
  if (kontrolka == CbBlokWSklepieNwTow || kontrolka == CbBlokWSklepieNwPrasy) {
    bool Towary = false, Prasa = false;
    // Both blocks are encoded together in description 100, so each checkbox decodes the pair and
    // takes its own half.
    DekodujBlokadyWSklepie(Towary, Prasa, Opis(100));
    static_cast<TCheckBox*>(kontrolka)->SetChecked(kontrolka == CbBlokWSklepieNwTow ? Towary : Prasa);
    kontrolka->SetEnabled(Moze);
  }
  // "Rabaty".
  if (kontrolka == CbTowProd) {
    int Poz = 0;
    // Finding the id moves the producer list's cursor, and item = row + 1; a producer missing from
    // the list shows as all products.
    if (IdProducentaTowarow >= 0 && ListaProducentow && ListaProducentow->UstawSieNaElemencie(IdProducentaTowarow, -1))
      Poz = ListaProducentow->GetPozycja() + 1;
    Pozycja(CbTowProd, Poz);
  }
  // "Dane logistyczne".
  if (kontrolka == CbRodzajWysylki || kontrolka == CbKurier) {
    const bool Rodzaje = kontrolka == CbRodzajWysylki;
    auto* C = static_cast<TComboBox*>(kontrolka);
    // The list is rebuilt from the shared logistics data on every refresh, because
    // SbDodajRodzWysylkiClick and SbDodajKurieraClick may change it. The stored choice is matched
    // by exact text, and no match leaves no selection.
    THLVDaneLogistyczne* D = Wykazy->GetDaneLogistyczne();
    const std::string Wybrany = Opis(Rodzaje ? 63 : 64);
    C->Items()->Clear();
    int Poz = -1;
    const int N = Rodzaje ? D->GetLiczbaRodzajowWysylki() : D->GetLiczbaKurierow();
    for (int I = 0; I < N; ++I) {
      const std::string T = Rodzaje ? D->GetRodzajWysylki(I) : D->GetKurier(I);
      C->Items()->Add(T);
      if (T == Wybrany) Poz = I;
    }
    Pozycja(C, Poz);
    C->SetEnabled(Moze);
  }
  if (kontrolka == CbZaPobraniem) {
    const int X = Liczba(Opis(65), -1);
    // An empty or out-of-range stored value leaves the combo's current selection as it was.
    if (X >= 0 && X < CbZaPobraniem->Items()->Count()) CbZaPobraniem->SetItemIndex(X);
  }
  if (kontrolka == MEdKosztDostawy) Stan(MEdKosztDostawy, Moze);
  if (kontrolka == MEdKosztPobrania) Stan(MEdKosztPobrania, Moze);
  const std::pair<TEdit*, int> Opisy[] = {{EdNrPrzesylki, 67},
                                          {EdNrRozliczeniowy, 66},
                                          {EdKodKraju, 70},
                                          {EdOsobaKontaktowa, 71},
                                          {EdTelefonKontaktowy, 72},
                                          {EdEMailKontaktowy, 73},
                                          {EdKomentarz, 74},
                                          {EdUwagi, 75},
                                          {EdNotatki, 76}};
  for (auto [E, Znaczenie] : Opisy)
    if (kontrolka == E) {
      Tekst(E, Opis(Znaczenie));
      E->SetEnabled(Moze);
    }
  if (kontrolka == CbTypDokFinansowego) {
    const int X = Liczba(Opis(77), -1);
    if (X >= 0 && X < CbTypDokFinansowego->Items()->Count()) CbTypDokFinansowego->SetItemIndex(X);
    // The order-fulfilment combo is always shown and enabled, whatever the edit right.
    CbTypDokFinansowego->SetVisible(true);
    LblRealizacjaZam->SetVisible(true);
    CbTypDokFinansowego->SetEnabled(true);
  }
  // "Adresy".
  if (kontrolka == CbAdresy) {
    const int Stara = CbAdresy->Items()->Count(), Wybrana = CbAdresy->ItemIndex();
    const int N = LiczbaAdresow();
    CbAdresy->Items()->Clear();
    for (int I = 0; I < N; ++I) CbAdresy->Items()->Add(K->PobierzDodatkowyOpis(I, 1));
    int Poz = -1;
    // Chooses the selection after the rebuild. With the first addresses, the first is chosen;
    // after an add, the new last one; after a removal that left the selection past the end, the
    // last one. Otherwise the old index is kept while it is still in range. For example, with 3
    // addresses, index 2 selected and one deleted, N is 2 and the selection moves to 1.
    if (Stara == 0 && N > 0)
      Poz = 0;
    else if (N == Stara + 1)
      Poz = N - 1;
    else if (N == Stara - 1 && Wybrana >= N)
      Poz = N - 1;
    else if (Wybrana < N)
      Poz = Wybrana;
    CbAdresy->SetItemIndex(Poz);
    CbAdresy->SetEnabled(Moze);
    // The address edits follow the selected address, so they are refreshed with the combo.
    for (TEdit* E : {EdAdresyNazwa, EdAdresyUlica, EdAdresyKod, EdAdresyMiasto, EdAdresyFax, EdAdresyTelefon,
                     EdAdresyEMail, EdAdresyKomentarz})
      DaneDoKontrolki(E);
  }
  if (kontrolka == CbDomyslnyAdres) {
    // The default-address combo lists at least one entry, even when no addresses are counted.
    const int M = std::max(1, Liczba(Opis(61), 0));
    CbDomyslnyAdres->Items()->Clear();
    for (int I = 0; I < M; ++I) CbDomyslnyAdres->Items()->Add(K->PobierzDodatkowyOpis(I, 1));
    const int D = Liczba(Opis(62), -1);
    CbDomyslnyAdres->SetItemIndex(D >= 0 && D < M ? D : -1);
    CbDomyslnyAdres->SetEnabled(Moze);
  }
  const TEdit* Adres[] = {EdAdresyNazwa, EdAdresyUlica,   EdAdresyKod,   EdAdresyMiasto,
                          EdAdresyFax,   EdAdresyTelefon, EdAdresyEMail, EdAdresyKomentarz};
  // Item numbers 1..8 are the description positions of an address, in the order of the array:
  // name, street, post code, town, fax, phone, e-mail, comment.
  for (int Item = 1; Item <= 8; ++Item)
    if (kontrolka == Adres[Item - 1]) {
      const int A = WybranyAdres();
      Tekst(static_cast<TEdit*>(kontrolka), A >= 0 ? K->PobierzDodatkowyOpis(A, int8_t(Item)) : "");
      kontrolka->SetEnabled(Moze);
      if (Item == 1) LblNrAdresu->SetCaption(A >= 0 ? IntToStr(A + 1) : "");
    }
  if (kontrolka == CbAdresy || kontrolka == CbRodzajWysylki || kontrolka == CbKurier || kontrolka == EdUzytkownicy)
    for (TSpeedButton* B : {SbDodajAdres, SbUsunAdres, SbDodajRodzWysylki, SbDodajKuriera, SbUzytkownicy})
      B->SetEnabled(Moze);
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

// Writes one control's value into the element, but only when the field may be edited and, for
// role-specific fields, only while the role is set. When PrzenoszenieWszystkich is set, the
// refreshes of neighbouring controls are skipped.
void TFmHLVFormularzKontrahenta::KontrolkaDoDanych(TWinControl* kontrolka) {
  TDmHLVKontrahent* K = GetKontrahent();
  const bool Moze = CzyMoznaEdytowac();
  auto P = [this](int n) { return CzyMoznaEdytowacPole(n); };
  const bool Dostawca = K->CzyDostawca(), Odbiorca = K->CzyOdbiorca(), Karta = CbStalyKlient->Checked();
  auto T = [](TEdit* e) { return Trim(e->GetText()); };
  // Unreadable numbers keep the stored value instead of storing 0.
  auto NumerLubStary = [&](TEdit* e, int stary) { return StrToIntDef(T(e), stary); };
  auto Odswiez = [this](std::initializer_list<TWinControl*> lista) {
    for (TWinControl* C : lista) DaneDoKontrolki(C);
  };
  // Header and roles.
  if (kontrolka == EdNazwa && P(0)) {
    K->UstawNazwe(EdNazwa->GetText());
    if (!PrzenoszenieWszystkich) Odswiez({EdNaPrzelewie1, EdNaPrzelewie2});
  }
  if (kontrolka == EdSkrot && P(2)) K->UstawSkrot(EdSkrot->GetText());
  if (kontrolka == EdNaPrzelewie1 && P(1)) K->UstawNaPrzelewie1(EdNaPrzelewie1->GetText());
  if (kontrolka == EdNaPrzelewie2 && P(1)) K->UstawNaPrzelewie2(EdNaPrzelewie2->GetText());
  if (kontrolka == CbStaly && P(10)) K->UstawStaly(CbStaly->ItemIndex());
  if (kontrolka == CbDostawca && P(15)) {
    K->UstawDostawca(CbDostawca->Checked());
    DaneDoKontrolki(TsDostawca);
  }
  if (kontrolka == CbOdbiorca && P(24)) {
    K->UstawOdbiorca(CbOdbiorca->Checked());
    Odswiez({TsOdbiorca, TsRabaty});
  }
  // The checkbox itself is stored nowhere; ticking it only refreshes the card controls, and
  // PrzedZapisem acts on it.
  if (kontrolka == CbStalyKlient && P(31))
    Odswiez({TsOdbiorca, CbKartaAktywna, DtTermWaznKarty, CbPoziomRabatu, EdKartaMatka, EdWiek, EdPunktyPocz});
  if (kontrolka == CbSklep && P(37)) {
    K->UstawJestSklepem(CbSklep->Checked());
    DaneDoKontrolki(TsSklep);
  }
  if (kontrolka == CbProducent && P(23)) {
    K->UstawProducent(CbProducent->Checked());
    DaneDoKontrolki(TsProducent);
  }
  // "Ogólne informacje".
  const std::tuple<TEdit*, void (TDmHLVKontrahent::*)(const std::string&), int> Pola[] = {
      {EdUlica, &TDmHLVKontrahent::UstawUlice, 3},
      {EdKod, &TDmHLVKontrahent::UstawKod, 3},
      {EdMiasto, &TDmHLVKontrahent::UstawMiasto, 3},
      {EdTelefon, &TDmHLVKontrahent::UstawTelefon, 4},
      {EdFax, &TDmHLVKontrahent::UstawFax, 5},
      {EdEMail, &TDmHLVKontrahent::UstawEMail, 6},
      {EdBank, &TDmHLVKontrahent::UstawBank, 7},
      {EdKonto, &TDmHLVKontrahent::UstawKonto, 7},
      {EdNIP, &TDmHLVKontrahent::UstawNIP, 9},
      {EdKodKontrahenta, &TDmHLVKontrahent::UstawKodKontr, 12},
      {EdNrAnalityki, &TDmHLVKontrahent::UstawNrAnalityki, 11}};
  for (const auto& [E, Ustaw, Nr] : Pola)
    if (kontrolka == E && P(Nr)) (K->*Ustaw)(E->GetText());
  if (kontrolka == CbZakladPracyChronionej && P(13)) K->UstawZakPracChron(CbZakladPracyChronionej->ItemIndex() != 0);
  if (kontrolka == CbNaszeKonto && P(8)) {
    // The default item writes an empty account, and item I+1 writes account I's number.
    const int I = CbNaszeKonto->ItemIndex() - 1;
    UstawOpis(7, I >= 0 && I < KontaBankowe->GetLiczbaKont() ? KontaBankowe->GetNumerKonta(I) : "");
  }
  if ((kontrolka == EdSerwerFTP || kontrolka == EdUserID || kontrolka == EdPort || kontrolka == CbTrybPasywny) &&
      Moze) {
    std::string Host, Uzytkownik, Haslo;
    int Port = -1;
    bool Pasywny = false;
    // Rebuilds the whole definition from the stored one with only this control's part replaced, so
    // the password and the other parts are kept.
    RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uzytkownik, Haslo, Opis(1));
    if (kontrolka == EdSerwerFTP) Host = T(EdSerwerFTP);
    if (kontrolka == EdUserID) Uzytkownik = T(EdUserID);
    // An empty port stores -1, the default; unreadable text keeps the old port.
    if (kontrolka == EdPort) Port = T(EdPort).empty() ? -1 : NumerLubStary(EdPort, Port);
    if (kontrolka == CbTrybPasywny) Pasywny = CbTrybPasywny->Checked();
    UstawOpis(1, ZbudujDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uzytkownik, Haslo));
    if (!PrzenoszenieWszystkich)
      for (TWinControl* C : std::initializer_list<TWinControl*>{EdSerwerFTP, EdUserID, EdPort, CbTrybPasywny})
        if (C != kontrolka) DaneDoKontrolki(C);
  }
  if (kontrolka == EdKatalogZdalny && Moze) UstawOpis(3, EdKatalogZdalny->GetText());
  if (kontrolka == EdKatalogLokalny && Moze) UstawOpis(2, UporzadkujKatalogLokalny(EdKatalogLokalny->GetText()));
  if (kontrolka == CbSterownikEDI && Moze) {
    const int I = CbSterownikEDI->ItemIndex() - 1;
    UstawOpis(4, I >= 0 && I < IdentyfikatorySterownikowEDI->Count() ? Trim((*IdentyfikatorySterownikowEDI)[I]) : "");
  }
  // "Dostawca".
  if (kontrolka == MEdRabatDostawcy && Dostawca && P(16)) {
    const std::string Tx = Trim(MEdRabatDostawcy->GetText());
    // An empty discount text stores 0.
    K->UstawRabatDost(Tx.empty() ? 0 : RabatZTekstu(Tx));
  }
  if (Dostawca) {
    if (kontrolka == CbZakBrutto && P(20)) K->UstawKwotyZakupu(CbZakBrutto->ItemIndex());
    if (kontrolka == CbZakPrzedRb && P(22)) K->UstawCenyZakupu(CbZakPrzedRb->ItemIndex());
    if (kontrolka == CbZakPrzeliczacWStawkach && P(21)) K->UstawPrzeliczanieVat(CbZakPrzeliczacWStawkach->ItemIndex());
    if (kontrolka == CbFormaPlatDost && P(17)) K->UstawFormePlatDost(CbFormaPlatDost->ItemIndex());
    if (kontrolka == EdTermPlatDost && P(18))
      K->UstawTermPlatDost(NumerLubStary(EdTermPlatDost, K->PobierzTermPlatDost()));
    if (kontrolka == EdCzasRealZam && P(19)) K->UstawCzasRealZam(NumerLubStary(EdCzasRealZam, K->PobierzCzasRealZam()));
  }
  int IleSklepow = 0;
  if (kontrolka == CbBlokadaDostawcy && Moze && Wykazy->CzyCentralaSieci(IleSklepow, false))
    K->UstawBlokadeDostaw(CbBlokadaDostawcy->ItemIndex() != 0);
  // "Odbiorca".
  if (kontrolka == MEdRabatOdbiorcy && (Odbiorca || Karta) && P(25)) {
    const std::string Tx = Trim(MEdRabatOdbiorcy->GetText());
    K->UstawRabatOdb(Tx.empty() ? 0 : RabatZTekstu(Tx));
  }
  if (Odbiorca) {
    if (kontrolka == CbFormaPlatOdb && P(26)) K->UstawFormePlatOdb(CbFormaPlatOdb->ItemIndex());
    if (kontrolka == EdTermPlatOdb && P(27)) K->UstawTermPlatOdb(NumerLubStary(EdTermPlatOdb, K->PobierzTermPlatOdb()));
    if (kontrolka == EdMaxPoTermPlat && P(29))
      K->UstawMaxPoTermPlat(T(EdMaxPoTermPlat).empty() ? -1
                                                       : NumerLubStary(EdMaxPoTermPlat, K->PobierzMaxPoTermPlat()));
    if (kontrolka == MEdMaxKredyt && P(28)) {
      const std::string Tx = Trim(MEdMaxKredyt->GetText());
      K->UstawMaxKredyt(Tx.empty() ? 0 : TekstNaKwote(Tx));
    }
    // The item index plus 1 gives price levels 1..4.
    if (kontrolka == CbPoziomCenSprzedazy && P(30)) K->UstawPoziomCenSprzedazy(CbPoziomCenSprzedazy->ItemIndex() + 1);
    if (Wykazy->ParametrKonfiguracji(ParZmianaVat2014, true)->GetAsInteger() != 0) {
      if (kontrolka == EdOkresRozliczeniowy)
        K->UstawDlugoscOkresuRozl(
            T(EdOkresRozliczeniowy).empty() ? 0 : NumerLubStary(EdOkresRozliczeniowy, K->PobierzDlugoscOkresuRozl()));
      if (kontrolka == CbOkresRozliczeniowy) {
        const int Byl = K->PobierzRodzajOkresuRozl(), Jest = CbOkresRozliczeniowy->ItemIndex();
        K->UstawRodzajOkresuRozl(Jest);
        // When the period is switched from off to on with no length entered, a default length is
        // filled in: 30 for days and 1 for months.
        if (Byl == 0 && Jest > 0 && T(EdOkresRozliczeniowy).empty()) {
          K->UstawDlugoscOkresuRozl(Jest == 1 ? 30 : 1);
          DaneDoKontrolki(EdOkresRozliczeniowy);
        }
      }
    }
  }
  if (kontrolka == EdKodKarty && P(31)) ZapiszKodKarty();
  if (Karta) {
    if (kontrolka == CbKartaAktywna && P(32)) K->UstawKartaAktywna(CbKartaAktywna->ItemIndex() != 0);
    if (kontrolka == DtTermWaznKarty && P(33)) K->UstawTermWaznKarty(DtTermWaznKarty->Date());
    if (kontrolka == CbPoziomRabatu && P(34)) K->UstawPoziomRabatu(CbPoziomRabatu->ItemIndex());
    if (kontrolka == EdKartaMatka && P(36)) UstawOpis(6, EdKartaMatka->GetText());
    if (kontrolka == EdWiek && P(35)) UstawOpis(5, EdWiek->GetText());
  }
  if (kontrolka == EdPunktyPocz && Prawo(PrawoPunktowPocz)) {
    const std::string Tx = ZSeparatorem(T(EdPunktyPocz));
    long double X;
    // Accepts either separator and stores the normalised text.
    if (TryStrToFloat(Tx, X))
      UstawOpis(8, Tx);
    else
      DaneDoKontrolki(EdPunktyPocz);  // not a number: the stored value shows again
  }
  // "Producent" and "Sklep".
  if (kontrolka == EdLicznikArtykulow && K->CzyProducent() && Moze && EdLicznikArtykulow->Visible())
    K->UstawLicznikArtykulow(StrToIntDef(T(EdLicznikArtykulow), 0));
  const bool Sklep = K->CzyJestSklepem();
  if (Sklep) {
    if (kontrolka == EdNrSklepu && P(37)) K->UstawNrSklepu(NumerLubStary(EdNrSklepu, K->PobierzNrSklepu()));
    if (kontrolka == EdNrSeryjny && Moze) K->UstawNrSeryjny(EdNrSeryjny->GetText());
    if (kontrolka == CbPelnyImport && Moze && K->CzyBylImport()) K->UstawPelnyImport(CbPelnyImport->ItemIndex() != 0);
    if (kontrolka == DtWymImport && Moze && K->CzyBylImport()) K->UstawWymImport(DtWymImport->Date());
    if (kontrolka == CbRola && Moze) K->UstawRole(CbRola->ItemIndex());
    if ((kontrolka == CbJHlvReplEksportEDI || kontrolka == CbJHlvReplImportEDI) && Moze) {
      const int I = static_cast<TComboBox*>(kontrolka)->ItemIndex();
      // Item 2, "wg konfiguracji", stores an empty text.
      UstawOpis(kontrolka == CbJHlvReplEksportEDI ? 90 : 91, I == 0 ? "0" : I == 1 ? "1" : "");
    }
    if ((kontrolka == CbBlokWSklepieNwTow || kontrolka == CbBlokWSklepieNwPrasy) && Moze) {
      bool Towary = false, Prasa = false;
      DekodujBlokadyWSklepie(Towary, Prasa, Opis(100));
      (kontrolka == CbBlokWSklepieNwTow ? Towary : Prasa) = static_cast<TCheckBox*>(kontrolka)->Checked();
      UstawOpis(100, ZakodujBlokadyWSklepie(Towary, Prasa));
    }
  }
  // "Rabaty".
  if (kontrolka == CbTowProd && ListaProducentow && RabatyTowarowWlaczone()) {
    const int I = CbTowProd->ItemIndex() - 1;
    int Id = -1;
    if (I >= 0 && I < ListaProducentow->GetLiczbaElementow()) {
      ListaProducentow->SetPozycja(I);
      Id = ListaProducentow->GetBiezaceId();
    }
    if (Id != IdProducentaTowarow) {
      IdProducentaTowarow = Id;
      OdswiezTowaryZRabatem(-1);
    }
  }
  // "Dane logistyczne".
  if (Moze) {
    if (kontrolka == CbRodzajWysylki || kontrolka == CbKurier) {
      auto* C = static_cast<TComboBox*>(kontrolka);
      UstawOpis(kontrolka == CbRodzajWysylki ? 63 : 64, C->ItemIndex() < 0 ? "" : (*C->Items())[C->ItemIndex()]);
    }
    if (kontrolka == CbZaPobraniem)
      UstawOpis(65, CbZaPobraniem->ItemIndex() < 0 ? "" : IntToStr(CbZaPobraniem->ItemIndex()));
    if (kontrolka == CbTypDokFinansowego)
      UstawOpis(77, CbTypDokFinansowego->ItemIndex() < 0 ? "" : IntToStr(CbTypDokFinansowego->ItemIndex()));
    if (kontrolka == MEdKosztDostawy || kontrolka == MEdKosztPobrania) {
      const std::string Tx = Trim(static_cast<TMEditor*>(kontrolka)->GetText());
      // A typed cost is normalised through the amount parser before it is stored; empty stores
      // empty.
      UstawOpis(kontrolka == MEdKosztDostawy ? 68 : 69, Tx.empty() ? "" : KwotaNaTekst(false, TekstNaKwote(Tx)));
    }
    // The contact e-mail is left out of this table because it is checked below.
    const std::pair<TEdit*, int> Opisy[] = {
        {EdNrPrzesylki, 67},       {EdNrRozliczeniowy, 66}, {EdKodKraju, 70}, {EdOsobaKontaktowa, 71},
        {EdTelefonKontaktowy, 72}, {EdKomentarz, 74},       {EdUwagi, 75},    {EdNotatki, 76}};
    for (auto [E, Znaczenie] : Opisy)
      if (kontrolka == E) UstawOpis(Znaczenie, T(E));
    if (kontrolka == EdEMailKontaktowy) {
      const std::string Tx = T(EdEMailKontaktowy);
      // A non-empty address without '@' is refused with a warning, and the element keeps its old
      // value.
      if (!Tx.empty() && Tx.find('@') == std::string::npos)
        Application->MessageBox("Niepoprawny adres e-mail", "Uwaga", MB_OK | MB_ICONWARNING);
      else
        UstawOpis(73, Tx);
    }
    // "Adresy".
    if (kontrolka == CbDomyslnyAdres)
      UstawOpis(62, CbDomyslnyAdres->ItemIndex() < 0 ? "" : IntToStr(CbDomyslnyAdres->ItemIndex()));
    const TEdit* Adres[] = {EdAdresyNazwa, EdAdresyUlica,   EdAdresyKod,   EdAdresyMiasto,
                            EdAdresyFax,   EdAdresyTelefon, EdAdresyEMail, EdAdresyKomentarz};
    const int A = WybranyAdres();
    // Writes into the selected address only. A name change rebuilds both address combos, because
    // the names are their items.
    for (int Item = 1; Item <= 8 && A >= 0; ++Item)
      if (kontrolka == Adres[Item - 1]) {
        K->UstawDodatkowyOpis(A, int8_t(Item), T(static_cast<TEdit*>(kontrolka)));
        if (Item == 1) OdswiezAdresy();
      }
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

// Stores the card code. Typing a code for a contractor not marked as a card holder asks whether to
// tick the box, and declining drops the code. When the code replaces another and points or LPS
// rules exist, the user must confirm a transfer that also saves the contractor.
void TFmHLVFormularzKontrahenta::ZapiszKodKarty() {
  TDmHLVKontrahent* K = GetKontrahent();
  std::string Nowy = Trim(EdKodKarty->GetText());
  if (!Nowy.empty() && !CbStalyKlient->Checked()) {
    if (Application->MessageBox("Wpisano kod karty, ale nie zaznaczono że kontrahent jest stałym klientem.\r\n"
                                "Czy zaznaczyć teraz ten atrybut kontrahenta ?",
                                "Nie stały klient", MB_YESNO | MB_ICONQUESTION) == IDYES)
      CbStalyKlient->SetChecked(true);
    else
      Nowy.clear();
  }
  const std::string Stary = K->PobierzKodKarty();
  // A transfer applies only when an old and a new code both exist and differ, the contractor is
  // already saved, and either it holds points or CzySaRegulyLPS reports rules.
  const bool Przeniesienie = !Stary.empty() && !Nowy.empty() && Stary != Nowy && !K->CzyNowy() &&
                             (K->PobierzPunkty() != 0 || CzySaRegulyLPS(Wykazy));
  if (!Przeniesienie) {
    K->UstawKodKarty(Nowy);
    return;
  }
  if (!Pytanie("Zmiana kodu karty spowoduje przepisanie punktów ze starej karty do wartości początkowej punktów nowej "
               "karty.\n"
               "Jeśli nie ma pewności, że ilość punktów starej karty jest aktualna zaleca się anulowanie tej operacji "
               "i przeprowadzenie naliczania punktów.\n\n"
               "Zatwierdzenie tej operacji spowoduje zapisanie zmienionych danych kontrahenta.\n\n"
               "Wykonać zmianę kodu karty?",
               "Zmiana kodu karty")) {
    // Declining puts the old code back in the edit, and the element keeps it.
    EdKodKarty->SetText(Stary);
    return;
  }
  const long double Punkty = K->PobierzPunkty();
  // The old card's points become the new starting points, shown in the edit and stored in
  // description 8 as the same text.
  const std::string TekstPunktow = PunktyDoPola(Punkty);
  EdPunktyPocz->SetText(TekstPunktow);
  UstawOpis(8, TekstPunktow);
  const std::string Zmiana =
      "Zmiana kodu karty z: " + Stary + " na: " + Nowy + ". Ilosc przepisanych punktów: " + EdPunktyPocz->GetText();
  // The starting-points change, the new code and the save happen in one transaction.
  WTransakcji(Wykazy->BazaDanych, [&] {
    long double Roznica = 0;
    ZmienPunktyPoczatkoweKontrahenta(Wykazy, K->GetId(), Roznica, Punkty, Zmiana, 8, false);
    K->UstawKodKarty(Nowy);
    K->Zapisz();
  });
  // After the save, the element is read again from the database and every control is refilled, so
  // the form shows what was stored.
  OznaczJakoZapisany();
  K->Wczytaj(K->GetId());
  DaneDoKontrolek();
}

void TFmHLVFormularzKontrahenta::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  TDmHLVKontrahent* K = GetKontrahent();
  // Enter on the warehouse or country edit opens the picker. Focus moves on only when
  // NacisnijPrzycisk reports true and Ctrl was not held.
  if ((kontrolka == EdMagazyn && K->CzyJestMagId()) || (kontrolka == EdKraj && K->CzyJestKrajId())) {
    dalej = NacisnijPrzycisk(kontrolka == EdMagazyn ? SbMagazyn : SbKraj) && !ctrlEnter;
    return;
  }
  if (kontrolka == GrOsoby) {
    // In the contact grid, Enter never leaves the grid; it closes the editor and moves on inside
    // it.
    dalej = false;
    GrOsoby->HideEditorGoForward();
    return;
  }
  if (kontrolka == BbPWD) {
    BbPWDClick(BbPWD);
    // BbPWDClick sets Tag to 1 only after a new password is stored, so focus moves on only then.
    dalej = BbPWD->Tag != 0 && !ctrlEnter;
    return;
  }
  TFmHLVFormularzElementu::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

// ------------------------------------------------------- contact persons

void TFmHLVFormularzKontrahenta::GrOsobyGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  const int N = GetKontrahent()->PobierzLiczbeOsob();
  if (ACol != 0 || ARow < 0 || ARow > N) return;
  // Row N is the "<nowa osoba>" placeholder; rows past it and other columns get no text.
  Txt = ARow == N ? "<nowa osoba>" : GetKontrahent()->PobierzOsobe(ARow);
}

void TFmHLVFormularzKontrahenta::GrOsobyGetEditText(TObject*, int ACol, int ARow, std::string& Txt) {
  const int N = GetKontrahent()->PobierzLiczbeOsob();
  if (ACol != 0 || ARow < 0 || ARow > N) return;
  Txt = ARow < N ? GetKontrahent()->PobierzOsobe(ARow) : "";
}

void TFmHLVFormularzKontrahenta::GrOsobyGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno) {
  // Every person row and the placeholder row can be edited, but only in column 0 and only with the
  // edit right.
  Wolno = CzyMoznaEdytowac() && ACol == 0 && ARow >= 0 && ARow <= GetKontrahent()->PobierzLiczbeOsob();
  Styl = Wolno ? mesEdit : mesStatic;
}

void TFmHLVFormularzKontrahenta::GrOsobyGetAlignment(TObject*, int, int ARow, TMAlignment& Al) {
  if (ARow == GetKontrahent()->PobierzLiczbeOsob()) Al = maCenter;
}

void TFmHLVFormularzKontrahenta::GrOsobyGetColors(TObject*, int, int ARow, TColor&, TColor& Tekst, bool Podswietlony) {
  // The placeholder row is green, brighter when highlighted, and only while editing is allowed.
  if (CzyMoznaEdytowac() && ARow == GetKontrahent()->PobierzLiczbeOsob())
    Tekst = Podswietlony ? TColor(0x00FF00) : TColor(0x008000);
}

// The name is trimmed and cut to 60 characters, then trimmed again. Empty text on an existing row
// deletes that person and on the placeholder does nothing. A name on the placeholder adds a
// person. A changed name is deleted and added again, and the selection goes to the index
// DodajOsobe returns.
void TFmHLVFormularzKontrahenta::GrOsobyAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  TDmHLVKontrahent* K = GetKontrahent();
  const int N = K->PobierzLiczbeOsob();
  if (!CzyMoznaEdytowac() || ACol != 0 || ARow < 0 || ARow > N) return;
  std::string Nazwisko = Trim(Value);
  if (Nazwisko.size() > MaksNazwiska) Nazwisko = Trim(Nazwisko.substr(0, MaksNazwiska));
  auto Odswiez = [this](int Wiersz) {
    DaneDoKontrolki(GrOsoby);
    OdswiezStan();
    // Selection is posted so that it happens after the grid has finished this edit and its rows
    // are redrawn.
    ZlecWyborOsoby(Wiersz);
  };
  if (Nazwisko.empty()) {
    if (ARow == N) return;
    K->UsunOsobe(ARow);
    Odswiez(ARow);
  } else if (ARow == N) {
    K->DodajOsobe(Nazwisko);
    Odswiez(ARow + 1);
  } else if (Nazwisko != K->PobierzOsobe(ARow)) {
    K->UsunOsobe(ARow);
    Odswiez(K->DodajOsobe(Nazwisko));
  }
}

void TFmHLVFormularzKontrahenta::ZlecWyborOsoby(int wiersz) {
  PostMessage(Handle(), WmWybierzOsobe, WPARAM(wiersz), 0);
}

void TFmHLVFormularzKontrahenta::WybierzOsobe(int wiersz) {
  const int Wierszy = GrOsoby->Rows();
  // The row is clamped to the grid, so a removed last row selects the new last one.
  if (Wierszy > 0) GrOsoby->SetSelRow(std::clamp(wiersz, 0, Wierszy - 1));
}

// ------------------------------------------------------ producer rebates

THLVRabatyNaTowaryProducenta* TFmHLVFormularzKontrahenta::RabatyGrid(TObject* siatka) {
  // The supplier grid edits the supplier rebate set; any other sender edits the customer's
  // producer rebates.
  return siatka == GrDostProd ? GetKontrahent()->PobierzRabatyDostawcyNaTowaryProducenta()
                              : GetKontrahent()->PobierzRabatyNaTowaryProducenta();
}

void TFmHLVFormularzKontrahenta::GrProducenciGetText(TObject* Sender, int ACol, int, std::string& Txt) {
  if (ACol != 0) return;
  long double R = 0;
  // The producer comes from the list's current position, not from ARow. A producer without a
  // rebate shows as 0.
  if (!RabatyGrid(Sender)->PobierzRabat(ListaProducentow->GetBiezaceId(), R)) R = 0;
  Txt = TekstRabatu(R, true);
}

void TFmHLVFormularzKontrahenta::GrProducenciGetEditText(TObject* Sender, int ACol, int, std::string& Txt) {
  if (ACol != 0) return;
  long double R = 0;
  if (!RabatyGrid(Sender)->PobierzRabat(ListaProducentow->GetBiezaceId(), R)) R = 0;
  Txt = TekstRabatu(R, false);
}

void TFmHLVFormularzKontrahenta::GrProducenciGetEditStyle(TObject*, int ACol, int, TMEditStyle& Styl, bool& Wolno) {
  Wolno = ACol == 0 && CzyMoznaEdytowac();
  Styl = Wolno ? mesUpDown : mesStatic;
}

void TFmHLVFormularzKontrahenta::GrProducenciAcceptText(TObject* Sender, int ACol, int, const std::string& Value, int) {
  if (ACol != 0 || !CzyMoznaEdytowac()) return;
  THLVRabatyNaTowaryProducenta* R = RabatyGrid(Sender);
  const int Id = ListaProducentow->GetBiezaceId();
  const std::string T = Trim(Value);
  // Empty text or a rebate of 0 or less removes the producer's entry instead of storing 0.
  const long double X = T.empty() ? 0 : RabatZTekstu(T);
  if (X > 0)
    R->UstawRabat(Id, X);
  else
    R->UsunRabat(Id);
}

void TFmHLVFormularzKontrahenta::GrProducenciButtonClick(TObject* Sender, int ACol, int, bool& Gora) {
  if (ACol != 0 || !CzyMoznaEdytowac()) return;
  THLVRabatyNaTowaryProducenta* R = RabatyGrid(Sender);
  const int Id = ListaProducentow->GetBiezaceId();
  long double X = 0;
  // With no entry yet, the up arrow creates 0.01 and the down arrow does nothing.
  if (!R->PobierzRabat(Id, X)) {
    if (Gora) R->UstawRabat(Id, 0.01L);
  } else {
    // Steps by 0.01 on the rounded value. Reaching 0 or below removes the entry, so 0.01 stepped
    // down disappears.
    X = Zaokr2(Zaokr2(X) + (Gora ? 0.01L : -0.01L));
    if (X > 0)
      R->UstawRabat(Id, X);
    else
      R->UsunRabat(Id);
  }
  // Only the selected row is redrawn.
  static_cast<TMCustomGrid*>(Sender)->InvalidateRowEx(static_cast<TMCustomGrid*>(Sender)->SelRow());
}

void TFmHLVFormularzKontrahenta::GrProducenciNavigation(TObject*, TMGridNavigation, int& ACol, int&, int&, int&, bool&,
                                                        bool& Handled) {
  // Producer grids have one editable column, so every move is kept in column 0.
  ACol = 0;
  Handled = true;
}

// --------------------------------------------- selected-product price list

long double TFmHLVFormularzKontrahenta::RabatTowaru(int towId, bool& jest) {
  long double R = 0;
  jest = GetKontrahent()->PobierzRabatyNaWybraneTowary()->PobierzRabat(towId, R);
  return jest ? R : 0;
}

void TFmHLVFormularzKontrahenta::TekstTowaru(int kolumna, bool wyswietlany, std::string& tekst) {
  if (!ListaTowarowZRabatem) return;
  THLVRabatyNaWybraneTowary* R = GetKontrahent()->PobierzRabatyNaWybraneTowary();
  const int Id = ListaTowarowZRabatem->GetBiezaceId();
  // The discount column is filled only while discounts are on, and a product without a discount
  // shows empty.
  if (kolumna == KolumnaSekcji(HdTowary, "RabatTow") && R->RabatyWlaczone) {
    bool Jest;
    const long double X = RabatTowaru(Id, Jest);
    tekst = Jest ? TekstRabatu(Zaokr2(X), wyswietlany) : "";
  } else if (kolumna == KolumnaSekcji(HdTowary, "StalaCena") && R->CenyWlaczone) {
    long double Cena = 0;
    if (!R->PobierzStalaCene(Id, Cena)) {
      tekst = "";
      return;
    }
    const bool Brutto = Wykazy->ParametrKonfiguracji(ParCenySprzedazyBrutto, true)->GetAsInteger() != 0;
    // Fixed prices are stored net. With gross selling prices configured, they are shown and typed
    // as gross at the product's VAT rate.
    tekst = Brutto ? CenaNettoNaTekstBrutto(ListaTowarowZRabatem->PobierzStawkeVat(), wyswietlany, Cena)
                   : CenaNaTekst(wyswietlany, Cena);
  }
}

void TFmHLVFormularzKontrahenta::GrTowaryGetText(TObject*, int ACol, int, std::string& Txt) {
  TekstTowaru(ACol, true, Txt);
}

void TFmHLVFormularzKontrahenta::GrTowaryGetEditText(TObject*, int ACol, int, std::string& Txt) {
  TekstTowaru(ACol, false, Txt);
}

void TFmHLVFormularzKontrahenta::GrTowaryGetEditStyle(TObject*, int ACol, int, TMEditStyle& Styl, bool& Wolno) {
  THLVRabatyNaWybraneTowary* R = GetKontrahent()->PobierzRabatyNaWybraneTowary();
  Styl = mesStatic;
  Wolno = false;
  // Without the edit right, every cell stays static.
  if (!CzyMoznaEdytowac()) return;
  if (ACol == KolumnaSekcji(HdTowary, "RabatTow") && R->RabatyWlaczone) {
    Styl = mesUpDown;
    Wolno = true;
  } else if (ACol == KolumnaSekcji(HdTowary, "StalaCena") && R->CenyWlaczone) {
    Styl = mesEdit;
    Wolno = true;
  }
}

// Asks first and then removes the whole product entry, discount and fixed price together, from the
// selected products.
void TFmHLVFormularzKontrahenta::UsunBiezacyTowar() {
  if (!Pytanie("Czy usunąć towar z listy wybranych towarów ?", "Wybrane towary")) return;
  GetKontrahent()->PobierzRabatyNaWybraneTowary()->Usun(ListaTowarowZRabatem->GetBiezaceId());
  OdswiezTowaryZRabatem(-1);
}

void TFmHLVFormularzKontrahenta::UstawRabatTowaru(int towId, long double rabat) {
  // A discount of 0 or less isn't stored; it becomes a request to remove the product, which the
  // user may decline.
  if (rabat > 0) {
    GetKontrahent()->PobierzRabatyNaWybraneTowary()->UstawRabat(towId, rabat);
    GrTowary->InvalidateRowEx(GrTowary->SelRow());
  } else {
    UsunBiezacyTowar();
  }
}

void TFmHLVFormularzKontrahenta::GrTowaryAcceptText(TObject*, int ACol, int, const std::string& Value, int) {
  // Nothing happens on an empty list, because GetBiezaceId would have no row to give.
  if (!CzyMoznaEdytowac() || !ListaTowarowZRabatem || ListaTowarowZRabatem->GetLiczbaElementow() == 0) return;
  THLVRabatyNaWybraneTowary* R = GetKontrahent()->PobierzRabatyNaWybraneTowary();
  const int Id = ListaTowarowZRabatem->GetBiezaceId();
  const std::string T = Trim(Value);
  if (ACol == KolumnaSekcji(HdTowary, "RabatTow") && R->RabatyWlaczone) {
    UstawRabatTowaru(Id, T.empty() ? 0 : RabatZTekstu(T));
  } else if (ACol == KolumnaSekcji(HdTowary, "StalaCena") && R->CenyWlaczone) {
    // Clearing the fixed price asks to remove the product rather than storing an empty price.
    if (T.empty()) {
      UsunBiezacyTowar();
      return;
    }
    const bool Brutto = Wykazy->ParametrKonfiguracji(ParCenySprzedazyBrutto, true)->GetAsInteger() != 0;
    R->UstawStalaCene(Id,
                      Brutto ? TekstBruttoNaCeneNetto(T, ListaTowarowZRabatem->PobierzStawkeVat()) : TekstNaCene(T));
    GrTowary->InvalidateRowEx(GrTowary->SelRow());
  }
}

void TFmHLVFormularzKontrahenta::GrTowaryButtonClick(TObject*, int ACol, int, bool& Gora) {
  if (!CzyMoznaEdytowac() || !ListaTowarowZRabatem || ListaTowarowZRabatem->GetLiczbaElementow() == 0) return;
  if (ACol != KolumnaSekcji(HdTowary, "RabatTow") || !GetKontrahent()->PobierzRabatyNaWybraneTowary()->RabatyWlaczone)
    return;
  const int Id = ListaTowarowZRabatem->GetBiezaceId();
  bool Jest;
  long double X = RabatTowaru(Id, Jest);
  // With no discount yet, the down arrow does nothing.
  if (!Jest && !Gora) return;
  X = Zaokr2(X);
  // Steps by 0.01. Stepping down to 0 goes through UstawRabatTowaru, which asks whether to remove
  // the product.
  if (Gora)
    X = Zaokr2(X + 0.01L);
  else if (X > 0)
    X = Zaokr2(X - 0.01L);
  UstawRabatTowaru(Id, X);
}

// Keeps grid moves on the two editable columns. A target between them jumps to the other one;
// otherwise the nearer one wins, and a tie goes to the discount column. For example, with
// discounts at 0 and prices at 1, a target of 3 is 2 from prices and 3 from discounts, so prices
// win.
int TFmHLVFormularzKontrahenta::KolumnaTowarowPoRuchu(int odKolumny, int kolumna) {
  const int R = KolumnaSekcji(HdTowary, "RabatTow"), S = KolumnaSekcji(HdTowary, "StalaCena");
  if (R < 0 && S < 0) return kolumna;
  if (R < 0) return S;
  if (S < 0) return R;
  if (kolumna > std::min(R, S) && kolumna < std::max(R, S)) return odKolumny == S ? R : S;
  return std::abs(kolumna - S) < std::abs(kolumna - R) ? S : R;
}

void TFmHLVFormularzKontrahenta::GrTowaryNavigation(TObject*, TMGridNavigation, int& ACol, int&, int&, int&, bool&,
                                                    bool& Handled) {
  ACol = KolumnaTowarowPoRuchu(GrTowary->SelCol(), ACol);
  Handled = true;
}

// Lets the user pick products to add, then either a discount for all of them or a price level
// whose current price becomes each product's fixed price. The picking list is created once and
// kept for later calls.
void TFmHLVFormularzKontrahenta::DodajTowaryDoCennika() {
  THLVRabatyNaWybraneTowary* R = GetKontrahent()->PobierzRabatyNaWybraneTowary();
  if (!ListaTowarowDoDodania) {
    ListaTowarowDoDodania = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Wykazy);
    ListaTowarowDoDodania->FTrybListy = 0;
    ListaTowarowDoDodania->FMoznaZmieniacStatus = true;
  }
  TDmHLVListaTowarow* L = ListaTowarowDoDodania.get();
  // Not offered: what is listed already and, in a shop, the products whose
  // selling prices the head office locks.
  TQelSetOfIntegers Pomin(100);
  if (CzySklepSieci) {
    TZapytanieSlownika Z(Wykazy->BazaDanych, true);
    // In a shop, products with a non-empty CKU and locked selling prices aren't offered.
    for (Z.Otworz("select TowId from Towar where CKU <> '' and BlokCenSp <> 0"); !Z.Koniec(); Z.Dalej())
      Pomin.Add(Z.Pole("TowId")->GetAsInteger());
  }
  Pomin.AddSet(TowaryZRabatem);
  TQelSetOfIntegers Wybrane(100);
  bool Wybrano = false;
  // The list is filtered to the chosen producer, -1 for all. The pointer to the local set is
  // cleared by ScopeExit, even when picking raises, so the kept list never holds a dangling
  // pointer.
  L->FPominTowary = &Pomin;
  L->FProducent = IdProducentaTowarow;
  {
    auto Sprzatanie = ScopeExit([&] { L->FPominTowary = nullptr; });
    Wybrano = L->WybierzWiele(&Wybrane, false);
  }
  if (!Wybrano || Wybrane.GetIsEmpty()) return;
  int Rodzaj = 0;
  long double Rabat = 0;
  // Rodzaj 5 means a discount; any other value is a price level, clamped to 1..4 below.
  if (!WybierzRabatLubCene(Rodzaj, Rabat, Wybrane.GetCount(), R->CenyWlaczone, R->RabatyWlaczone)) return;
  std::vector<int> Idy;
  for (int I = 0; I < Wybrane.GetCount(); ++I) Idy.push_back(Wybrane.GetValues(I));
  // Sorted so that the lowest id is the one selected after the refresh.
  std::sort(Idy.begin(), Idy.end());
  static const char* const Ceny[] = {"CenaDet", "CenaHurt", "CenaNoc", "CenaDod"};
  THLVBuforTowarow* Bufor = Wykazy->BuforTowarow.Utworzony();
  for (int Id : Idy) {
    if (Rodzaj == 5) {
      R->UstawRabat(Id, Rabat);
      continue;
    }
    {
      // The buffer is locked on one product at a time while its price is read. The price is
      // rounded to four decimals, e.g. 12.34567 becomes 12.3457.
      THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(Id);
      const long double Cena =
          std::round(Bufor->Pole(Ceny[std::clamp(Rodzaj, 1, 4) - 1])->GetAsExtended() * 10000) / 10000;
      R->UstawStalaCene(Id, Cena);
    }
  }
  const int Kolumna = KolumnaSekcji(HdTowary, Rodzaj == 5 ? "RabatTow" : "StalaCena");
  // Moves the grid to the column just filled, when it is shown.
  if (Kolumna >= 0) GrTowary->SetSelCol(Kolumna);
  OdswiezTowaryZRabatem(Idy.front());
}

// ---------------------------------------------------------- save checks

void TFmHLVFormularzKontrahenta::PrzedZapisem() {
  TDmHLVKontrahent* K = GetKontrahent();
  TFmHLVFormularzElementu::PrzedZapisem();
  const bool Nowy = K->CzyNowy();
  const std::string Karta = Trim(K->PobierzKodKarty());
  if (Nowy && !Prawo(PrawoZmian) && !Prawo(PrawoDodawania)) {
    std::string Brak;
    auto Dodaj = [&](bool Warunek, const char* Tekst) {
      if (Warunek) Brak += (Brak.empty() ? "" : ", ") + std::string(Tekst);
    };
    const bool Sklep = K->CzyJestSklepem(), Dostawca = K->CzyDostawca(), Producent = K->CzyProducent(),
               Odbiorca = K->CzyOdbiorca();
    Dodaj(Dostawca && !Prawo(PrawoDostawcy), "dostawcy");
    Dodaj(Producent && !Prawo(PrawoProducenta), "producenta");
    Dodaj(Odbiorca && !Prawo(PrawoOdbiorcy), "odbiorcy");
    Dodaj(Sklep && !Prawo(PrawoSklepu), "sklepu");
    Dodaj(!Karta.empty() && !Prawo(PrawoStalegoKlienta), "stałego klienta");
    Dodaj(!Sklep && !Dostawca && !Producent && !Odbiorca && Karta.empty() && !Prawo(PrawoKontrahenta), "kontrahenta");
    if (!Brak.empty()) {
      Application->MessageBox("Brak uprawnień do zapisu nowego: " + Brak, "Brak uprawnień!", MB_OK | MB_ICONERROR);
      Abort();
    }
  }
  // With ParSprawdzacNIP set, a duplicate NIP or a new contractor without a NIP needs
  // confirmation. The duplicate message names one of the others and their count.
  if (Wykazy->ParametrKonfiguracji(ParSprawdzacNIP, true)->GetAsInteger() != 0) {
    int Id = -1, Ile = 0;
    std::string Nazwa;
    if (K->CzyNIPPowtarzaSie(Id, Nazwa, Ile)) {
      const std::string Poczatek = Ile == 1 ? "Jest już kontrahent o takim samym NIP: "
                                            : "Jest już " + IntToStr(Ile) + " kontrahentów o takim samym NIP, np: ";
      if (!Pytanie(Poczatek + "[" + IntToStr(Id) + "] " + Nazwa + ".\r\nCzy na pewno zapisać ?",
                   "Nieunikalny numer NIP"))
        Abort();
    } else if (Nowy && Trim(K->PobierzNIP()).empty()) {
      if (!Pytanie("Uwaga: dla nowego kontrahenta nie wpisano numeru NIP.\r\nCzy na pewno zapisać ?",
                   "Brak numeru NIP"))
        Abort();
    }
  }
  if (K->CzyJestSklepem() && PanelParametrow && PanelParametrow->CzyNiekompletne() &&
      !Pytanie("Nie dla wszystkich parametrów sklepu jest wybrana jakaś wartość.\r\nCzy kontynuować ?",
               "Niekompletne parametry sklepu"))
    Abort();
  int IleSklepow = 0;
  // At the head office, with franchise purchase prices replaced (parameter value 1), a changed
  // shop role needs confirmation. The shop's SklepFlagi row is then stamped in its own
  // transaction, before the contractor itself is saved.
  if (!Nowy && K->CzyJestSklepem() && Wykazy->CzyCentralaSieci(IleSklepow, false) &&
      Wykazy->ParametrKonfiguracji(ParCenyZakFranszyzy, true)->GetAsInteger() == 1 && K->CzyZmienilaSieRolaSklepu()) {
    if (Application->MessageBox("Dla sklepów franszyzowych włączone jest zastępowanie wysyłanych cen zakupu cenami "
                                "sprzedaży.\r\n"
                                "Zmieniono rolę tego sklepu w sieci.\r\n"
                                "Dlatego wszystkim towarom centralnym zostanie teraz ustawiona flaga eksportu dla "
                                "tego sklepu,\r\n"
                                "żeby do sklepu wysyłane były odpowiednie ceny.\r\n"
                                "Najbliższy eksport do tego sklepu będzie trwał trochę dłużej.\r\n",
                                "Zmiana roli sklepu", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
      Abort();
    THLVBazaDanych* B = Wykazy->BazaDanych;
    WlasnaTransakcja(B, [&] {
      B->ExecSQL("update SklepFlagi set ZmianaTylkoCen = getdate() where SklepId = " + IntToStr(K->GetId()));
    });
  }
  // The card checks run only when field 31 may be edited. A ticked box needs a code, and with
  // ParSprawdzacKarte a duplicate code needs confirmation.
  if (CzyMoznaEdytowacPole(31)) {
    if (CbStalyKlient->Checked()) {
      if (Karta.empty()) {
        AktywujKontrolke(EdKodKarty);
        Application->MessageBox(
            "Zaznaczono, że kontrahent jest stałym klientem, ale nie wpisano numeru karty.\r\nNie można zapisać.",
            "Brak nr karty", MB_OK | MB_ICONWARNING);
        Abort();
      }
      int Id = -1;
      std::string Nazwa;
      if (Wykazy->ParametrKonfiguracji(ParSprawdzacKarte, true)->GetAsInteger() != 0 &&
          K->CzyKodKartyPowtarzaSie(Id, Nazwa) &&
          !Pytanie("Jest już kontrahent o takim samym kodzie karty stałego klienta:\r\n[" + IntToStr(Id) + "] " +
                       Nazwa + ".\r\nCzy na pewno zapisać ?",
                   "Nieunikalny kod karty"))
        Abort();
    } else {
      // Unticking the box with a code stored asks first, and then clears the code. A contractor
      // left with no role at all needs a confirmation too.
      if (!Karta.empty() &&
          !Pytanie("Zaznaczono, że kontrahent nie jest stałym klientem. Numer karty stałego klienta zostanie usunięty "
                   "!\r\nCzy kontynuować ?",
                   "Co z nr karty ?"))
        Abort();
      if (!K->CzyDostawca() && !K->CzyOdbiorca() && !K->CzyProducent() && !K->CzyJestSklepem() &&
          !Pytanie("Kontrahent nie jest dostawcą, odbiorcą, stałym klientem, producentem ani sklepem.\r\nCzy na pewno "
                   "chcesz zapisać dane kontrahenta ?",
                   "Brak specyfikacji typu kontrahenta"))
        Abort();
      K->UstawKodKarty("");
    }
  }
  // The points check comes last, so it runs only when all other checks passed.
  PrzedZapisemPunkty();
}

void TFmHLVFormularzKontrahenta::PrzedZapisemPunkty() {
  TDmHLVKontrahent* K = GetKontrahent();
  FZmianaPunktowPocz = false;
  long double X = 0;
  // The starting points must parse with either separator; otherwise the save stops on that edit.
  if (!TryStrToFloat(ZSeparatorem(Trim(EdPunktyPocz->GetText())), X)) {
    Application->MessageBox(
        "Niepoprawne dane w polu: Początkowa ilość punktów.\nNależy poprawić tą wartość przed zapisem.", "UWAGA",
        MB_OK | MB_ICONWARNING);
    AktywujKontrolke(EdPunktyPocz);
    Abort();
  }
  // An unsaved contractor, or one without a database id, takes the points straight into the
  // element.
  if (K->CzyNowy() || K->GetId() < 0) {
    K->UstawPunkty(X);
    return;
  }
  // Written with the contractor, so a failed save leaves the stored points as
  // they were.
  FZmianaPunktowPocz = true;
  FPunktyPocz = X;
}

// Without a pending starting-points change, this is the plain save. Otherwise the change is
// registered in the database's transaction together with a rollback action, and the plain save
// follows.
void TFmHLVFormularzKontrahenta::ZapiszElement(bool nowy) {
  if (!FZmianaPunktowPocz) {
    TFmHLVFormularzElementu::ZapiszElement(nowy);
    return;
  }
  TDmHLVKontrahent* K = GetKontrahent();
  const long double Punkty = K->PobierzPunkty();
  // Taken back after the contractor's own take-back when the save's
  // transaction is lost, so that its repeat writes the starting points again;
  // learnt lost only later, the card or the contractor may be closed by then.
  WTransakcji(
      Wykazy->BazaDanych,
      [&] {
        long double Zmiana = 0;
        // Zmiana comes back from ZmienPunktyPoczatkoweKontrahenta and is added to the balance. For
        // example, if it reports 15 and the stored balance is 100, the element gets 115.
        ZmienPunktyPoczatkoweKontrahenta(Wykazy, K->GetId(), Zmiana, FPunktyPocz, "", 8, false);
        // The change adds to the stored balance, which a till may have moved,
        // unless this edit set the balance itself.
        const long double Stan = K->CzyZmienionoPunkty() ? Punkty : PobierzPunktyKontrahenta(Wykazy, K->GetId());
        K->UstawPunkty(Stan + Zmiana);
        // Cleared only inside the transaction, so a lost transaction's rollback sets it again and
        // the next save repeats the change.
        FZmianaPunktowPocz = false;
      },
      Zycie.Guard(K->Zycie.Guard([this, K, Punkty] {
        // Restores the balance read before the save and marks the change as pending again.
        K->UstawPunkty(Punkty);
        FZmianaPunktowPocz = true;
      })));
  TFmHLVFormularzElementu::ZapiszElement(nowy);
}

// -------------------------------------------------------------- buttons

bool TFmHLVFormularzKontrahenta::ZakladkaRabatowOtwarta() {
  // True only when the discounts tab is both shown and active.
  return TsRabaty->TabVisible() && PgCtrl->ActivePage() == TsRabaty;
}

void TFmHLVFormularzKontrahenta::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TDmHLVKontrahent* K = GetKontrahent();
  const bool Moze = CzyMoznaEdytowac();
  const bool Rabaty = ZakladkaRabatowOtwarta();
  const bool Towary = RabatyTowarowWlaczone();
  // A button is enabled only while it is visible; buttons that aren't found are skipped.
  auto Ustaw = [&](const char* Nazwa, bool Widoczny, bool Wlaczony) {
    if (TMStatusButton* P = Pasek->FindButton(Nazwa)) {
      P->SetVisible(Widoczny);
      P->SetEnabled(Widoczny && Wlaczony);
    }
  };
  const bool NaTowarach = Rabaty && AktywnaKontrolka() == GrTowary && Towary;
  Ustaw("CenaRef", Rabaty && Towary, true);
  Ustaw("DodajTowary", NaTowarach, Moze);
  Ustaw("UsunTowar", NaTowarach, Moze && ListaTowarowZRabatem && ListaTowarowZRabatem->GetLiczbaElementow() > 0);
  Ustaw("Cennik", Rabaty && (K->PobierzRabatyNaTowaryProducenta()->Wlaczone || Towary), Moze);
  // CbEdit works on the address and logistics tabs, CbDel only on the address tab, and Kasuj on
  // every tab except addresses.
  if (TMStatusButton* P = Pasek->FindButton("CbEdit"))
    P->SetEnabled(PgCtrl->ActivePage() == TsAdresy || PgCtrl->ActivePage() == TsDaneLog);
  if (TMStatusButton* P = Pasek->FindButton("CbDel")) P->SetEnabled(PgCtrl->ActivePage() == TsAdresy);
  if (TMStatusButton* P = Pasek->FindButton("Kasuj")) P->SetEnabled(PgCtrl->ActivePage() != TsAdresy);
  Ustaw("NumeryRej", true, true);
  const TWinControl* A = AktywnaKontrolka();
  // Each glyph turns thick and blue while its combo is active: 3 or 2 for add buttons, 1 or 0 for
  // the address remove button.
  UstawObrazek(SbDodajRodzWysylki, A == CbRodzajWysylki ? 3 : 2, IkonaDodajRodzWysylki);
  UstawObrazek(SbDodajKuriera, A == CbKurier ? 3 : 2, IkonaDodajKuriera);
  UstawObrazek(SbDodajAdres, A == CbAdresy ? 3 : 2, IkonaDodajAdres);
  UstawObrazek(SbUsunAdres, A == CbAdresy ? 1 : 0, IkonaUsunAdres);
  TFmHLVFormularzElementu::UstawPrzyciski(Pasek);
}

void TFmHLVFormularzKontrahenta::UstawObrazek(TSpeedButton* przycisk, int obrazek, int& ostatni) {
  // ostatni caches the image each button shows, so a glyph is redrawn only when it changes.
  if (obrazek == ostatni) return;
  // The image is drawn over the button-face colour, so its transparent parts match the button.
  TBitmap Obraz(ImLPrzyciski->Width(), ImLPrzyciski->Height());
  Obraz.Canvas()->Brush()->SetColor(clBtnFace);
  Obraz.Canvas()->FillRect(TRect(0, 0, ImLPrzyciski->Width(), ImLPrzyciski->Height()));
  ImLPrzyciski->Draw(Obraz.Canvas(), 0, 0, obrazek);
  przycisk->SetGlyph(&Obraz);
  ostatni = obrazek;
}

// Returns true when the button was handled here. Tab buttons come first, and they act only while
// navigation is allowed and the tab is visible. The "Inaczej" aliases run the PrevTab or NextTab
// handling. Everything after CbDel goes to the base class when dozwolony is false.
bool TFmHLVFormularzKontrahenta::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  TDmHLVKontrahent* K = GetKontrahent();
  TWinControl* Aktywna = AktywnaKontrolka();
  auto Strona = [&](TTabSheet* Z) {
    if (!nawigacjaDozwolona || !Z->TabVisible()) return false;
    PgCtrl->SetActivePage(Z);
    PgCtrlChange(PgCtrl);
    return true;
  };
  const std::pair<const char*, TTabSheet*> Zakladki[] = {
      {"TabAdresy", TsAdresy},       {"TabOgolne", TsOgolne}, {"TabDostawca", TsDostawca}, {"TabOdbiorca", TsOdbiorca},
      {"TabProducent", TsProducent}, {"TabSklep", TsSklep},   {"TabRabaty", TsRabaty},     {"TabDaneLog", TsDaneLog}};
  for (auto [Nazwa, Z] : Zakladki)
    if (przycisk->HasName(Nazwa)) return Strona(Z);
  for (auto [Nazwa, Naprzod] : {std::pair{"PrevTab", false}, {"NextTab", true}})
    if (przycisk->HasName(Nazwa)) {
      if (!nawigacjaDozwolona) return false;
      PgCtrl->SelectNextPage(Naprzod);
      PgCtrlChange(PgCtrl);
      return true;
    }
  for (auto [Nazwa, Cel] : {std::pair{"PrevTabInaczej", "PrevTab"}, {"NextTabInaczej", "NextTab"}})
    if (przycisk->HasName(Nazwa)) {
      if (!nawigacjaDozwolona) return false;
      return PrzyciskKlikniety(StatBar->FindButton(Cel), nawigacjaDozwolona, dozwolony);
    }
  if (przycisk->HasName("CbEdit")) {
    // The comma returns true after the add button has been pressed.
    if (Aktywna == CbRodzajWysylki) return NacisnijPrzycisk(SbDodajRodzWysylki), true;
    if (Aktywna == CbKurier) return NacisnijPrzycisk(SbDodajKuriera), true;
    if (Aktywna == CbAdresy) return NacisnijPrzycisk(SbDodajAdres), true;
    return false;
  }
  if (przycisk->HasName("CbDel")) {
    if (Aktywna != CbAdresy) return false;
    NacisnijPrzycisk(SbUsunAdres);
    return true;
  }
  if (!dozwolony) return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  const bool Moze = CzyMoznaEdytowac();
  const bool Rabaty = ZakladkaRabatowOtwarta() && RabatyTowarowWlaczone();
  // Each product list button works only on its own visible, active tab, for a saved contractor in
  // that role.
  for (auto [Nazwa, Zakladka, Rola, Sb] :
       {std::tuple{"TowaryDostawcy", TsDostawca, K->CzyDostawca(), SbTowaryDostawcy},
        std::tuple{"TowaryProducenta", TsProducent, K->CzyProducent(), SbTowaryProducenta}})
    if (przycisk->HasName(Nazwa)) {
      if (!(Zakladka->TabVisible() && PgCtrl->ActivePage() == Zakladka && Rola && !K->CzyNowy())) return false;
      NacisnijPrzycisk(Sb);
      return true;
    }
  if (przycisk->HasName("FormularzStalegoKlienta")) {
    if (!(TsOdbiorca->TabVisible() && PgCtrl->ActivePage() == TsOdbiorca && K->CzyRegulyRabatowe() &&
          CbStalyKlient->Checked()))
      return false;
    NacisnijPrzycisk(SbFormularzStalegoKlienta);
    return true;
  }
  if (przycisk->HasName("CenaRef")) {
    if (!Rabaty) return false;
    NastepnaKolumnaCeny();
    GrTowary->Invalidate();
    return true;
  }
  if (przycisk->HasName("DodajTowary")) {
    if (!Rabaty || Aktywna != GrTowary || !Moze) return false;
    DodajTowaryDoCennika();
    return true;
  }
  if (przycisk->HasName("UsunTowar")) {
    if (!Rabaty || Aktywna != GrTowary || !Moze || ListaTowarowZRabatem->GetLiczbaElementow() == 0) return false;
    UsunBiezacyTowar();
    return true;
  }
  if (przycisk->HasName("Cennik")) {
    if (!ZakladkaRabatowOtwarta() || !Moze ||
        !(K->PobierzRabatyNaTowaryProducenta()->Wlaczone || RabatyTowarowWlaczone()))
      return false;
    // The popup opens at the form's bottom-left corner, in screen coordinates.
    const TPoint P = ClientToScreen(TPoint(0, ClientHeight()));
    PopMenCennik->Popup(P.X, P.Y);
    return true;
  }
  if (przycisk->HasName("Kasuj")) {
    if (Aktywna == EdMagazyn && K->CzyJestMagId() && K->PobierzMagId() >= 0 && Moze) {
      NacisnijPrzycisk(SbKasujMagazyn);
      return true;
    }
    if (Aktywna == EdKraj && K->CzyJestKrajId() && K->PobierzKrajId() >= 0 && Moze) {
      NacisnijPrzycisk(SbKasujKraj);
      return true;
    }
    return false;
  }
  if (przycisk->HasName("NumeryRej")) {
    EdytujNumeryRejestracyjne(K, Moze);
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

// Shared picker for the warehouse and country links. Tag starts at 0 and becomes 1 only when a
// choice is made, and ScopeExit refreshes the edit even when the picker raises. The list starts on
// the current id, or on the cached element's id when nothing is linked.
template <class TLista, class TElement>
void TFmHLVFormularzKontrahenta::WybierzPowiazanie(TEdit* edytor, TSpeedButton* przycisk, TElement& element,
                                                   int biezacy, const std::function<void(int)>& ustaw) {
  AktywujKontrolke(edytor);
  przycisk->Tag = 0;
  auto Sprzatanie = ScopeExit([&] { DaneDoKontrolki(edytor); });
  auto Lista = TDmHLVWDBase::Utworz<TLista>(false, Wykazy);
  Lista->IdDoUstawienia = biezacy >= 0 ? biezacy : element.CzyNowy() ? -1 : element.GetId();
  bool Brak = false;
  int Id = -1;
  if (Lista->WybierzJedenLubWszystkie(&Brak, "Brak powiązania", nullptr, &Id)) {
    // "Brak powiązania", or a negative id, clears the link. Otherwise the cached element is loaded
    // first, so the name shows without another read.
    if (Brak || Id < 0) {
      ustaw(-1);
    } else {
      element.Wczytaj(Id);
      ustaw(Id);
    }
    przycisk->Tag = 1;
  }
}

void TFmHLVFormularzKontrahenta::SbMagazynClick(TObject*) {
  TDmHLVKontrahent* K = GetKontrahent();
  if (!K->CzyJestMagId()) return;
  WybierzPowiazanie<TDmHLVListaMagazynow>(EdMagazyn, SbMagazyn, *Magazyn, K->PobierzMagId(),
                                          [K](int Id) { K->UstawMagId(Id); });
}

void TFmHLVFormularzKontrahenta::SbKasujMagazynClick(TObject*) {
  if (!GetKontrahent()->CzyJestMagId()) return;
  AktywujKontrolke(EdMagazyn);
  // Tag 0 means focus stays put after the clear.
  SbKasujMagazyn->Tag = 0;
  GetKontrahent()->UstawMagId(-1);
  DaneDoKontrolki(EdMagazyn);
}

void TFmHLVFormularzKontrahenta::SbKrajClick(TObject*) {
  TDmHLVKontrahent* K = GetKontrahent();
  if (!K->CzyJestKrajId()) return;
  WybierzPowiazanie<TDmHLVListaKrajow>(EdKraj, SbKraj, *Kraj, K->PobierzKrajId(), [K](int Id) { K->UstawKrajId(Id); });
}

void TFmHLVFormularzKontrahenta::SbKasujKrajClick(TObject*) {
  if (!GetKontrahent()->CzyJestKrajId()) return;
  AktywujKontrolke(EdKraj);
  SbKasujKraj->Tag = 0;
  GetKontrahent()->UstawKrajId(-1);
  DaneDoKontrolki(EdKraj);
}

void TFmHLVFormularzKontrahenta::BbPWDClick(TObject*) {
  // Tag stays 0 unless a new password is stored, so ObsluzEnter moves on only after a successful
  // entry.
  BbPWD->Tag = 0;
  if (!CzyMoznaEdytowac()) return;
  std::string Host, Uzytkownik, Haslo;
  int Port = -1;
  bool Pasywny = false;
  RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uzytkownik, Haslo, Opis(1));
  std::string Nowe;
  if (!PodajHasloFTP(Nowe)) return;
  // Only the password changes; host, port, passive mode and user come from the stored definition.
  UstawOpis(1, ZbudujDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uzytkownik, Nowe));
  BbPWD->Tag = 1;
  if (!PrzenoszenieWszystkich)
    for (TWinControl* C : std::initializer_list<TWinControl*>{EdSerwerFTP, EdPort, CbTrybPasywny, EdUserID})
      DaneDoKontrolki(C);
}

void TFmHLVFormularzKontrahenta::SbTowaryDostawcyClick(TObject*) {
  // Tag is reset before showing the list, so ObsluzEnter doesn't treat the click as a completed
  // pick.
  SbTowaryDostawcy->Tag = 0;
  TDmHLVKontrahent* K = GetKontrahent();
  if (!K->CzyNowy() && K->CzyDostawca()) PokazTowaryDostawcy(Wykazy, K->GetId());
}

void TFmHLVFormularzKontrahenta::SbTowaryProducentaClick(TObject*) {
  SbTowaryProducenta->Tag = 0;
  TDmHLVKontrahent* K = GetKontrahent();
  if (!K->CzyNowy() && K->CzyProducent()) PokazTowaryProducenta(Wykazy, K->GetId());
}

// Works only from the visible, active receiver tab, with discount rules on and the box ticked. All
// controls are written back first, so the check sees a code still in the edit.
void TFmHLVFormularzKontrahenta::SbFormularzStalegoKlientaClick(TObject*) {
  TDmHLVKontrahent* K = GetKontrahent();
  if (!(TsOdbiorca->TabVisible() && PgCtrl->ActivePage() == TsOdbiorca && K->CzyRegulyRabatowe() &&
        CbStalyKlient->Checked()))
    return;
  KontrolkiDoDanych();
  if (Trim(K->PobierzKodKarty()).empty()) {
    if (CzyMoznaEdytowacPole(31)) {
      AktywujKontrolke(EdKodKarty);
      Application->MessageBox("Nie wpisano nr karty stałego klienta", "Dane stałego klienta", MB_OK | MB_ICONWARNING);
    }
    return;
  }
  K->FormularzStalegoKlienta = true;
  // The element is flagged and the form closes with mrRetry instead of saving.
  SetModalResult(mrRetry);
}

void TFmHLVFormularzKontrahenta::SbDodajAdresClick(TObject*) {
  TDmHLVKontrahent* K = GetKontrahent();
  const int N = Liczba(Opis(61), 0);
  if (N >= MaksAdresow) {
    Application->MessageBox("Nie można utworzyć więcej niż: 100 adresów dodatkowych.", "Przekroczona ilość",
                            MB_OK | MB_ICONWARNING);
    return;
  }
  // The new address goes at index N with the default name "Adres N+1", and the count in
  // description 61 goes up by one.
  UstawOpis(61, IntToStr(N + 1));
  K->UstawDodatkowyOpis(N, 1, "Adres " + IntToStr(N + 1));
  OdswiezAdresy();
  AktywujKontrolke(EdAdresyNazwa);
}

// Removes the selected address by shifting every later address, with all 20 items, down one slot
// and clearing the last slot. A default name follows its new number. For example, with three
// addresses and index 0 removed, "Adres 2" becomes "Adres 1" at index 0, "Adres 3" becomes "Adres
// 2" at index 1, and index 2 is emptied.
void TFmHLVFormularzKontrahenta::SbUsunAdresClick(TObject*) {
  TDmHLVKontrahent* K = GetKontrahent();
  if (CbAdresy->Items()->Count() == 0 || CbAdresy->ItemIndex() < 0) return;
  const int Usuwany = CbAdresy->ItemIndex();
  // -2 as the fallback means a missing default never equals a real index.
  const int Domyslny = Liczba(Opis(62), -2);
  const bool BylDomyslny = Domyslny == Usuwany;
  if (!Pytanie("Czy na pewno usunąć adres: " + K->PobierzDodatkowyOpis(Usuwany, 1) + "?" +
                   (BylDomyslny ? "\nAdres ten jest ustawiony jako domyślny." : ""),
               "Usuwanie adresu"))
    return;
  int N = Liczba(Opis(61), 1);
  // The count is treated as at least 1, so the shifting loop and the last-slot clear stay in
  // range.
  if (N <= 0) N = 1;
  for (int I = Usuwany; I <= N - 2; ++I)
    for (int Poz = 1; Poz <= PozycjiAdresu; ++Poz) {
      std::string T = K->PobierzDodatkowyOpis(I + 1, int8_t(Poz));
      if (Poz == 1 && T == "Adres " + IntToStr(I + 2)) T = "Adres " + IntToStr(I + 1);
      K->UstawDodatkowyOpis(I, int8_t(Poz), T);
    }
  for (int Poz = 1; Poz <= PozycjiAdresu; ++Poz) K->UstawDodatkowyOpis(N - 1, int8_t(Poz), "");
  UstawOpis(61, IntToStr(N - 1));
  DaneDoKontrolki(CbAdresy);
  // The default follows its address when one before it goes.
  if (BylDomyslny)
    UstawOpis(62, "");
  else if (Domyslny > Usuwany)
    UstawOpis(62, IntToStr(Domyslny - 1));
  DaneDoKontrolki(CbDomyslnyAdres);
}

void TFmHLVFormularzKontrahenta::SbDodajRodzWysylkiClick(TObject*) {
  // Refills and focuses the combo only when the logistics dialog reports a change.
  if (Wykazy->GetDaneLogistyczne()->Konfiguruj(true, CzyMoznaEdytowac())) {
    DaneDoKontrolki(CbRodzajWysylki);
    AktywujKontrolke(CbRodzajWysylki);
  }
}

void TFmHLVFormularzKontrahenta::SbDodajKurieraClick(TObject*) {
  if (Wykazy->GetDaneLogistyczne()->Konfiguruj(false, CzyMoznaEdytowac())) {
    DaneDoKontrolki(CbKurier);
    AktywujKontrolke(CbKurier);
  }
}

void TFmHLVFormularzKontrahenta::SbUzytkownicyClick(TObject*) {
  TDmHLVKontrahent* K = GetKontrahent();
  // The dialog makes the element's user rows match the chosen set.
  HLVUsluga<THLVUslugiSklepowKontrahentow>().UstawUzytkownikowSklepu(K);
  DaneDoKontrolki(EdUzytkownicy);
}

void TFmHLVFormularzKontrahenta::UkryjSiebieNaLiscie(TDmHLVListaElementow* lista, bool) {
  // Takes the contractor off the picker list, so its price list can't be copied from itself.
  if (!Element->CzyNowy() && lista->UstawSieNaElemencie(Element->GetId(), -1)) lista->UsunWiersz();
}

// Replaces both of this contractor's price lists, producer rebates and selected products, with
// copies from another receiver. The other receiver is loaded into a temporary element freed at the
// end of the block. Updates of both data sets are held until the lists are rebuilt.
void TFmHLVFormularzKontrahenta::PMIKopiujCennikClick(TObject*) {
  if (!ZakladkaRabatowOtwarta() || !CzyMoznaEdytowac()) return;
  TDmHLVKontrahent* K = GetKontrahent();
  int Id = -1;
  {
    auto Odbiorcy = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, Wykazy);
    Odbiorcy->UstawRodzajKontrahentow(2);
    Odbiorcy->FiltrAktywnych = 0;
    Odbiorcy->TylkoStaleKontakty = false;
    Odbiorcy->OnZmiana = [this](TDmHLVListaElementow* L, bool P) { UkryjSiebieNaLiscie(L, P); };
    if (!Odbiorcy->WybierzJeden(nullptr, &Id) || Id < 0) return;
  }
  TMCustomDataSet* Producenci = ListaProducentow->Query;
  TMCustomDataSet* Towary = ListaTowarowZRabatem ? ListaTowarowZRabatem->Query : nullptr;
  TUpdateGuard AktualizacjaProducentow(Producenci);
  TUpdateGuard AktualizacjaTowarow(Towary);
  {
    auto Wzor = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
    Wzor->Wczytaj(Id);
    K->PobierzRabatyNaTowaryProducenta()->KopiujZ(*Wzor->PobierzRabatyNaTowaryProducenta());
    K->PobierzRabatyNaWybraneTowary()->KopiujZ(*Wzor->PobierzRabatyNaWybraneTowary());
  }
  TQelSetOfIntegers Z(100);
  K->PobierzRabatyNaTowaryProducenta()->PobierzProducentow(&Z);
  // Producers new to the list are added both to the list and to CbTowProd, keeping the item = row
  // + 1 pairing.
  for (int I = 0; I < Z.GetCount(); ++I)
    if (!ListaProducentow->UstawSieNaElemencie(Z.GetValues(I), -1)) {
      ListaProducentow->DodajWiersz(Z.GetValues(I));
      if (RabatyTowarowWlaczone()) CbTowProd->Items()->Add(ListaProducentow->GetOpisBiezacego());
    }
  if (ListaProducentow->GetLiczbaElementow() > 0) ListaProducentow->SetPozycja(0);
  DaneDoKontrolki(CbTowProd);
  OdswiezTowaryZRabatem(-1);
}

void TFmHLVFormularzKontrahenta::PMIWyczyscCennikClick(TObject*) {
  if (!ZakladkaRabatowOtwarta() || !CzyMoznaEdytowac()) return;
  if (!Pytanie("Czy na pewno wyczyścić cały indywidualny cennik odbiorcy ?", "Czyszczenie cennika")) return;
  // Both price lists are emptied before the open editors are cancelled and the grids redrawn.
  GetKontrahent()->PobierzRabatyNaTowaryProducenta()->Wyczysc();
  GetKontrahent()->PobierzRabatyNaWybraneTowary()->Wyczysc();
  if (GrProducenci->EditorMode()) GrProducenci->CancelEditor();
  if (GrTowary->EditorMode()) GrTowary->CancelEditor();
  GrProducenci->Invalidate();
  OdswiezTowaryZRabatem(-1);
}

// Saves the width of the producer panel on the discounts tab.
void TFmHLVFormularzKontrahenta::PobierzParametry(TQelListOfIntegers* lista) { lista->Add(PanRabProd->Width()); }

void TFmHLVFormularzKontrahenta::UstawParametry(TQelListOfIntegers* lista) {
  if (lista->GetCount() < 1) return;
  const int W = lista->GetValues(0), M = SplitRabaty->MinSize;
  // Restores the width between the splitter's MinSize and the page width less MinSize. For
  // example, with MinSize 30 and a 600-wide page, 700 becomes 570.
  PanRabProd->SetWidth(W < M ? M : std::min(W, TsRabaty->Width() - M));
}
