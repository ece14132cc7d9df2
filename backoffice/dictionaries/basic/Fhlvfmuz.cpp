/*
 * Edits a user account. The header holds the identifier, surname, password change and two access
 * check boxes, and four tabs follow: a rights grid, till assignment with per-till cashier numbers,
 * warehouse assignment and a read-only shop list. Grid callbacks set in the constructor read and
 * write the TDmHLVUzytkownik. Every check, bulk action and key shortcut goes through the pair
 * CzyWierszZaznaczony and UstawWiersz, and rights are adjusted by LogiczniePoprawUprawnienia after
 * each change. Tab changes post a private message so the first control is focused once the switch
 * is done. PrzedZapisem collects an initial password for new users and warns about duplicate
 * cashier numbers, calling Abort on refusal.
 */
#include "backoffice/dictionaries/basic/Fhlvfmuz.h"

#include <algorithm>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvrbks.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlv1has.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Bit indices into THLVUprawnienia: bit 0 gates editing in CzyMoznaEdytowac, bit 57 follows CbKasy
// and bit 60 is set through CbHalvora.
const int PrawoAdministracji = 0, PrawoKasjera = 57, PrawoLogowania = 60;
// Private message id, posted by PgCtrlChange and handled in Dispatch.
const UINT WM_AKTYWUJ_ZAKLADKE = 1425;

// Display order of right bits in GrUprawnienia. KolejnoscUprawnien is built from this list, then
// 44 and 45 when enabled, then KolejnoscPo45, and grid row r shows the bit at position r.
const int KolejnoscPrzed44[] = {0,  1,  42, 2,  79, 3,  43, 4,  41, 5,  47, 55, 6,  54, 48, 65, 7,
                                24, 53, 75, 76, 8,  9,  10, 56, 66, 11, 77, 94, 68, 90, 91, 92, 93,
                                67, 87, 88, 12, 78, 13, 26, 89, 14, 15, 81, 82, 83, 84, 85, 86};
const int KolejnoscPo45[] = {52, 95, 18, 64, 25, 16, 96, 33, 27, 34, 19, 28, 35, 20, 29, 36, 21, 46, 30, 37,
                             22, 31, 38, 23, 32, 39, 40, 51, 50, 49, 63, 80, 74, 62, 61, 71, 70, 69};

// Returns the left indent in pixels for a right's row: 16, 32 or 48 for the three sets, 0
// otherwise. For example, right 27 is in Poziom3 and gets 48.
int Wciecie(int prawo) {
  static const std::initializer_list<int> Poziom1 = {12, 15, 33, 34, 35, 36, 37, 38, 39, 42, 51, 56, 63, 64,
                                                     67, 68, 71, 77, 78, 79, 80, 87, 88, 94, 96};
  static const std::initializer_list<int> Poziom2 = {13, 19, 20, 21, 22, 23, 26, 40, 50, 62, 70,
                                                     74, 81, 82, 83, 84, 85, 86, 90, 91, 92, 93};
  static const std::initializer_list<int> Poziom3 = {27, 28, 29, 30, 31, 32, 46, 49, 61, 69};
  auto W = [prawo](const std::initializer_list<int>& L) { return std::find(L.begin(), L.end(), prawo) != L.end(); };
  return W(Poziom1) ? 16 : W(Poziom2) ? 32 : W(Poziom3) ? 48 : 0;
}

// Creates a flat header at the top of rodzic and a grid filling the rest, both owned by the form.
// The key handler passes the grid itself to KlawiszSiatki, which lets one method serve all four
// grids.
TMTextGrid* Siatka(TFmHLVFormularzUzytkownika* okno, TWinControl* rodzic, const char* nazwa, TMHeader*& naglowek,
                   const char* naglowekNazwa) {
  naglowek = new TMHeader(okno);
  naglowek->SetName(naglowekNazwa);
  naglowek->SetParent(rodzic);
  naglowek->SetAlign(alTop);
  naglowek->SetFlat(true);
  naglowek->SetFloatingTitles(true);  // titles centred over left or right data
  auto* G = new TMTextGrid(okno);
  G->SetName(nazwa);
  G->SetParent(rodzic);
  G->SetAlign(alClient);
  G->SetHeader(naglowek);
  G->SetTabStop(true);
  G->OnSelectCell = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  G->OnKeyDown = [okno, G](TObject*, WORD& K, TShiftState Sh) { okno->KlawiszSiatki(G, K, Sh); };
  naglowek->SetFocusControl(G);
  return G;
}

// The tabs' pictures, drawn here: a ticked box (rights), a till, a
// warehouse and a shop front, in the tabs' order.
void WypelnijObrazyZakladek(TImageList* obrazy) {
  obrazy->SetWidth(16);
  obrazy->SetHeight(16);
  // Each 16x16 bitmap is first filled with fuchsia, which AddMasked then treats as transparent, so
  // only the drawn shapes show.
  for (int I = 0; I < 4; ++I) {
    TBitmap Obraz(16, 16);
    TCanvas* C = Obraz.Canvas();
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(TRect(0, 0, 16, 16));
    C->Pen()->SetColor(clNavy);
    // The fill colour for each index is chosen before the switch, so the first rectangle of every
    // picture uses it.
    C->Brush()->SetColor(I == 0 ? clWhite : I == 1 ? clSilver : I == 2 ? clOlive : clTeal);
    switch (I) {
      case 0:
        C->Rectangle(2, 2, 14, 14);
        C->MoveTo(4, 8);
        C->LineTo(7, 11);
        C->LineTo(12, 4);
        break;
      case 1:
        C->Rectangle(1, 6, 15, 15);
        C->Brush()->SetColor(clLime);
        C->Rectangle(4, 1, 12, 6);
        break;
      case 2:
        C->Rectangle(2, 7, 14, 15);
        C->MoveTo(1, 8);
        C->LineTo(8, 2);
        C->LineTo(15, 8);
        break;
      default:
        C->Rectangle(2, 5, 14, 15);
        C->Brush()->SetColor(clRed);
        C->Rectangle(1, 2, 15, 6);
        C->Brush()->SetColor(clWhite);
        C->Rectangle(6, 9, 10, 15);
        break;
    }
    // Images are added in loop order, giving indices 0 to 3; the Zakladka calls pass these as
    // obrazek.
    obrazy->AddMasked(&Obraz, clFuchsia);
  }
}

// The sheet is owned by the page control's owner, joined to the page control, and takes its
// picture from ImLTabs by index.
TTabSheet* Zakladka(TPageControl* strony, const char* nazwa, const char* tytul, int obrazek) {
  auto* Z = new TTabSheet(strony->Owner());
  Z->SetName(nazwa);
  Z->SetPageControl(strony);
  Z->SetCaption(tytul);
  Z->SetImageIndex(obrazek);
  return Z;
}

}  // namespace

// Everything is built with absolute coordinates in a 560x520 form. The three local factories give
// edits, check boxes and combos the same exit handling through ZmianaKontrolki.
TFmHLVFormularzUzytkownika::TFmHLVFormularzUzytkownika(TComponent* owner, TDmHLVUzytkownik* uzytkownik)
    : TFmHLVFormularzElementu(owner, uzytkownik) {
  SetName("FmHLVFormularzUzytkownika");
  SetBounds(0, 0, 560, 520);
  auto Edycja = [this](TWinControl* Rodzic, const char* Nazwa, int X, int Y, int W, int Max) {
    auto* E = new TEdit(this);
    E->SetParent(Rodzic);
    E->SetName(Nazwa);
    E->SetBounds(X, Y, W, 21);
    // A Max of 0 keeps the edit's default length; EdKodKasjera passes 20 and EdNrKasjera 3.
    if (Max) E->SetMaxLength(Max);
    E->SetTabStop(true);
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  };
  auto Pole = [this](const char* Nazwa, const char* Tekst, int Y) {
    auto* C = new TCheckBox(this);
    C->SetParent(this);
    C->SetName(Nazwa);
    C->SetCaption(Tekst);
    C->SetBounds(48, Y, 300, 19);
    C->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  auto Lista = [this](TWinControl* Rodzic, const char* Nazwa, int X, int Y) {
    auto* C = new THLVComboBox(this);
    C->SetParent(Rodzic);
    C->SetName(Nazwa);
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(X, Y, 220, 21);
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    // Combos also report on close-up, so a choice is passed on without leaving the control.
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  EdIdentyfikator = Edycja(this, "EdIdentyfikator", 150, 8, 200, 0);
  LblIdentyfikator = EtykietaOkna(this, this, "LblIdentyfikator", "Identyfikator:", 48, 11, EdIdentyfikator);
  EdNazwisko = Edycja(this, "EdNazwisko", 150, 34, 300, 0);
  LblNazwisko = EtykietaOkna(this, this, "LblNazwisko", "Nazwisko:", 48, 37, EdNazwisko);
  SbZmianaHasla = new TSpeedButton(this);
  SbZmianaHasla->SetParent(this);
  SbZmianaHasla->SetName("SbZmianaHasla");
  SbZmianaHasla->SetCaption("Ctrl+H");
  SbZmianaHasla->Font()->SetStyle(TFontStyles() << fsBold);
  SbZmianaHasla->SetBounds(470, 8, 70, 22);
  SbZmianaHasla->OnClick = [this](TObject* S) { SbZmianaHaslaClick(S); };
  LblZmianaHasla = EtykietaOkna(this, this, "LblZmianaHasla", "Zmiana hasła:", 380, 11, nullptr);
  CbHalvora = Pole("CbHalvora", "Logowanie do programów Halvora", 62);
  CbKasy = Pole("CbKasy", "Obsługa na kasach", 84);
  PgCtrl = new TPageControl(this);
  PgCtrl->SetName("PgCtrl");
  PgCtrl->SetParent(this);
  PgCtrl->SetBounds(0, 110, 560, 360);
  PgCtrl->SetAlign(alBottom);
  ImLTabs = new TImageList(this);
  ImLTabs->SetName("ImLTabs");
  WypelnijObrazyZakladek(ImLTabs);
  PgCtrl->SetImages(ImLTabs);
  PgCtrl->OnChange = [this](TObject* S) { PgCtrlChange(S); };

  TsHalvora = Zakladka(PgCtrl, "TsHalvora", "Halvora", 0);
  CbRolaUzytkownika = Lista(TsHalvora, "CbRolaUzytkownika", 240, 6);
  EtykietaOkna(this, TsHalvora, "LblRolaUzytkownika", "Rola (szablon dostępnych opcji menu):", 8, 9, CbRolaUzytkownika);
  auto* PanUprawnienia = new TPanel(this);
  PanUprawnienia->SetName("PanUprawnienia");
  PanUprawnienia->SetParent(TsHalvora);
  PanUprawnienia->SetBounds(0, 34, 550, 290);
  PanUprawnienia->SetAlign(alBottom);
  GrUprawnienia = Siatka(this, PanUprawnienia, "GrUprawnienia", HdUprawnienia, "HdUprawnienia");
  KolumnaWykazu(HdUprawnienia, "Uprawnienia", "Uprawnienia", 500, maLeftTop, true);
  // Row r shows the right at KolejnoscUprawnien[r]; rows past the end of the list are blank.
  GrUprawnienia->OnGetText = [this](TObject*, int, int R, std::string& T) {
    T = R < KolejnoscUprawnien.GetCount() ? NazwaUprawnienia(THLVUprawnienie(KolejnoscUprawnien.GetValues(R))) : "";
  };
  GrUprawnienia->OnGetEditStyle = [](TObject*, int, int, TMEditStyle& S, bool& A) {
    S = mesLeftCheck;
    A = false;
  };
  // The check mirrors the user's right bit, and E tells whether it may be toggled (see
  // CzyWierszZaznaczony).
  GrUprawnienia->OnGetCheckState = [this](TObject*, int, int R, bool& C, bool& E) {
    C = CzyWierszZaznaczony(GrUprawnienia, R, E);
  };
  GrUprawnienia->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrUprawnieniaButtonClick(S, C, R, D); };
  GrUprawnienia->OnNavigation = [](TObject*, TMGridNavigation N, int&, int&, int&, int&, bool&, bool& H) {
    if (N == mgnReturn) H = true;
  };
  // Rights in the Poziom sets of Wciecie are shifted right by 16, 32 or 48 pixels.
  GrUprawnienia->OnGetFirstColTab = [this](TObject*, int R, int& Od) {
    Od = R < KolejnoscUprawnien.GetCount() ? Wciecie(KolejnoscUprawnien.GetValues(R)) : 0;
  };
  GrUprawnienia->OnGetImages = [](TObject*, int, int&, int&, int& P, int& M, bool) {
    P = 3;
    M = -1;
  };

  TsKasy = Zakladka(PgCtrl, "TsKasy", "Kasy", 1);
  // The cashier number edit is limited to 3 characters, which matches the 1..999 range accepted
  // when it is stored.
  EdKodKasjera = Edycja(TsKasy, "EdKodKasjera", 300, 6, 200, 20);
  EtykietaOkna(this, TsKasy, "LblKodKasjera", "Kod karty identyfikacyjnej:", 8, 9, EdKodKasjera);
  CbRolaKasjera = Lista(TsKasy, "CbRolaKasjera", 300, 32);
  EtykietaOkna(this, TsKasy, "LblRolaKasjera", "Rola kasjera (poziom uprawnień na kasie):", 8, 35, CbRolaKasjera);
  EdNrKasjera = Edycja(TsKasy, "EdNrKasjera", 300, 58, 50, 3);
  EtykietaOkna(this, TsKasy, "LblNrKasjera", "Numer kasjera:", 8, 61, EdNrKasjera);
  LblKasy = EtykietaOkna(this, TsKasy, "LblKasy", "Przydział kasjera do kas fiskalnych:", 8, 88, nullptr);
  PanKasy = new TPanel(this);
  PanKasy->SetName("PanKasy");
  PanKasy->SetParent(TsKasy);
  PanKasy->SetBounds(0, 106, 550, 218);
  PanKasy->SetAlign(alBottom);
  GrKasy = Siatka(this, PanKasy, "GrKasy", HdKasy, "HdKasy");
  GrKasy->SetMode(mgmPreferEdit);
  KolumnaWykazu(HdKasy, "NrKasy", "Nr kasy", 100, maRightBottom, true);
  KolumnaWykazu(HdKasy, "NazwaKasy", "Nazwa kasy", 220, maLeftTop, true);
  KolumnaWykazu(HdKasy, "NrKasjera", "Nr kasjera na tej kasie", 150, maRightBottom, true);
  // Columns are 0 till number, 1 till name and 2 cashier number. Column 2 is blank for an
  // unassigned till; otherwise it shows the till's own number, or the user's general number when
  // the own one is 0 or less.
  GrKasy->OnGetText = [this](TObject*, int C, int R, std::string& T) {
    TDmHLVUzytkownik* U = GetUzytkownik();
    if (R >= U->GetLiczbaKas()) return;
    if (C == 0) T = IntToStr(U->GetNrKasy(R));
    if (C == 1) T = U->GetNazwaKasy(R);
    if (C == 2) {
      int Wlasny = U->GetNrKasjeraDlaKasy(R);
      T = !U->CzyKasaPrzydzielona(R) ? "" : IntToStr(Wlasny > 0 ? Wlasny : U->GetNrKasjera());
    }
  };
  // The editor starts empty when no own number is set, so accepting empty text keeps the fallback
  // to the general number (see GrKasyAcceptText).
  GrKasy->OnGetEditText = [this](TObject*, int C, int R, std::string& T) {
    if (C != 2 || R >= GetUzytkownik()->GetLiczbaKas()) return;
    int Wlasny = GetUzytkownik()->GetNrKasjeraDlaKasy(R);
    T = Wlasny > 0 ? IntToStr(Wlasny) : "";
  };
  // Column 0 is a check box and column 2 an up-down editor, but only on assigned tills; everything
  // else is static. Editing column 2 also requires CzyMoznaEdytowac.
  GrKasy->OnGetEditStyle = [this](TObject*, int C, int R, TMEditStyle& S, bool& A) {
    const bool Przydzielona = R < GetUzytkownik()->GetLiczbaKas() && GetUzytkownik()->CzyKasaPrzydzielona(R);
    S = C == 0 ? mesLeftCheck : C == 2 && Przydzielona ? mesUpDown : mesStatic;
    A = C == 2 && Przydzielona && CzyMoznaEdytowac();
  };
  GrKasy->OnGetEditLimit = [](TObject*, int C, int, int& L) {
    if (C == 2) L = 3;
  };
  GrKasy->OnGetCheckState = [this](TObject*, int, int R, bool& C, bool& E) { C = CzyWierszZaznaczony(GrKasy, R, E); };
  GrKasy->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) { GrKasyAcceptText(S, C, R, V, I); };
  GrKasy->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrKasyButtonClick(S, C, R, D); };
  // Unassigned tills are greyed in every column, lighter when H is true. On assigned tills an own
  // cashier number is maroon (red when H is true), and the fallback number is grey.
  GrKasy->OnGetColors = [this](TObject*, int C, int R, TColor&, TColor& F, bool H) {
    TDmHLVUzytkownik* U = GetUzytkownik();
    if (R >= U->GetLiczbaKas()) return;
    if (!U->CzyKasaPrzydzielona(R))
      F = H ? TColor(0xC0C0C0) : clGrayText;
    else if (C == 2)
      F = U->GetNrKasjeraDlaKasy(R) > 0 ? (H ? clRed : clMaroon) : clGrayText;
  };
  // Only an own per-till number is bold, matching the colour rule above.
  GrKasy->OnChangeFont = [this](TObject*, int C, int R, TFont* F) {
    TDmHLVUzytkownik* U = GetUzytkownik();
    if (C == 2 && R < U->GetLiczbaKas() && U->CzyKasaPrzydzielona(R) && U->GetNrKasjeraDlaKasy(R) > 0)
      F->SetStyle(F->Style() << fsBold);
  };
  // The till kind picks the row image: kind 2 gives 14, 3 gives 15, 4 or 6 gives 21, and anything
  // else gives 13.
  GrKasy->OnGetImages = [this](TObject*, int R, int&, int&, int& P, int& M, bool) {
    int Rodzaj = R < GetUzytkownik()->GetLiczbaKas() ? GetUzytkownik()->GetRodzajKasy(R) : 0;
    P = Rodzaj == 2 ? 14 : Rodzaj == 3 ? 15 : Rodzaj == 4 || Rodzaj == 6 ? 21 : 13;
    M = -1;
  };

  TsMagUz = Zakladka(PgCtrl, "TsMagUz", "Magazyny", 2);
  EtykietaOkna(this, TsMagUz, "LblMagUz", "Przydział użytkownika do magazynów:", 8, 9, nullptr);
  auto* PanMagUz = new TPanel(this);
  PanMagUz->SetName("PanMagUz");
  PanMagUz->SetParent(TsMagUz);
  PanMagUz->SetBounds(0, 30, 550, 294);
  PanMagUz->SetAlign(alBottom);
  GrMagUz = Siatka(this, PanMagUz, "GrMagUz", HdMagUz, "HdMagUz");
  KolumnaWykazu(HdMagUz, "MUNazwa", "Nazwa magazynu", 400, maLeftTop, true);
  GrMagUz->OnGetText = [this](TObject*, int, int R, std::string& T) {
    if (R < GetUzytkownik()->GetLiczbaMagazynow()) T = GetUzytkownik()->GetNazwaMagazynu(R);
  };
  GrMagUz->OnGetEditStyle = [](TObject*, int, int, TMEditStyle& S, bool& A) {
    S = mesLeftCheck;
    A = false;
  };
  GrMagUz->OnGetCheckState = [this](TObject*, int, int R, bool& C, bool& E) { C = CzyWierszZaznaczony(GrMagUz, R, E); };
  // Clicks go straight to UstawWiersz, which does nothing on a read-only card.
  GrMagUz->OnButtonClick = [this](TObject*, int, int R, bool& D) { UstawWiersz(GrMagUz, R, D); };
  GrMagUz->OnGetColors = [this](TObject*, int, int R, TColor&, TColor& F, bool H) {
    if (R < GetUzytkownik()->GetLiczbaMagazynow() && !GetUzytkownik()->CzyMagazynPrzydzielony(R))
      F = H ? TColor(0xC0C0C0) : clGrayText;
  };
  GrMagUz->OnGetImages = [](TObject*, int, int&, int&, int& P, int& M, bool) {
    P = 9;
    M = -1;
  };

  TSSklepy = Zakladka(PgCtrl, "TSSklepy", "Sklepy", 3);
  EtykietaOkna(this, TSSklepy, "Label1", "Przydział użytkownika do sklepów:", 8, 9, nullptr);
  auto* Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(TSSklepy);
  Panel1->SetBounds(0, 30, 550, 294);
  Panel1->SetAlign(alBottom);
  GRSklepUz = Siatka(this, Panel1, "GRSklepUz", MHeader1, "MHeader1");
  KolumnaWykazu(MHeader1, "SklepNazwa", "Nazwa Sklepu", 400, maLeftTop, true);
  GRSklepUz->OnGetText = [this](TObject*, int, int R, std::string& T) {
    if (R < GetUzytkownik()->GetLiczbaSklepow()) T = GetUzytkownik()->GetNazwaSklepu(R);
  };
  // The shop grid is never checked or edited in place. Shops are added and removed only through
  // the Wszystkie and Zadne buttons, which UstawPrzyciski relabels for this grid.
  GRSklepUz->OnGetEditStyle = [](TObject*, int, int, TMEditStyle& S, bool& A) {
    S = mesStatic;
    A = false;
  };
  // Every shop row is drawn in grey text.
  GRSklepUz->OnGetColors = [](TObject*, int, int, TColor&, TColor& F, bool H) { F = H ? TColor(0xC0C0C0) : clGrayText; };
  GRSklepUz->OnGetImages = [](TObject*, int, int&, int&, int& P, int& M, bool) {
    P = 9;
    M = -1;
  };

  // Insert and Delete set or clear every allowed row of the focused grid, through
  // PrzyciskKlikniety.
  DodajPrzycisk(StatBar, "Wszystkie", "Wszystkie", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Zadne", "Żadne", ShortCut(VK_DELETE, TShiftState()));
  // These buttons are hidden and exist only for their shortcuts: tab stepping, direct tab jumps
  // with F5–F7, and Ctrl+H for the password change. PrzyciskKlikniety dispatches them by name.
  for (auto [Nazwa, Tekst, Skrot] :
       {std::tuple{"PrevTab", "Poprz. zakładka", ShortCut(VK_F11, TShiftState() << ssShift)},
        {"PrevTabInaczej", "Poprzednia zakładka", ShortCut(VK_TAB, TShiftState() << ssCtrl << ssShift)},
        {"NextTab", "Zmiana zakładki", ShortCut(VK_F11, TShiftState())},
        {"NextTabInaczej", "Następna zakładka", ShortCut(VK_TAB, TShiftState() << ssCtrl)},
        {"TabHalvora", "TabHalvora", ShortCut(VK_F5, TShiftState())},
        {"TabKasy", "TabKasy", ShortCut(VK_F6, TShiftState())},
        {"TabMagUz", "TabMagUz", ShortCut(VK_F7, TShiftState())},
        {"ZmianaHasla", "Zmiana hasła", ShortCut('H', TShiftState() << ssCtrl)}})
    DodajPrzycisk(StatBar, Nazwa, Tekst, Skrot)->SetVisible(false);

  // Records whether the user was a cashier when the card opened, so the first switch to cashier in
  // KontrolkaDoDanych assigns a free number only once.
  BylKasjerem = uzytkownik->Uprawnienia.test(PrawoKasjera);
  for (int P : KolejnoscPrzed44) KolejnoscUprawnien.Add(P);
  // Rights 44 and 45 are listed between the two fixed parts only when the TDmHLVRabatyKasowe
  // created here reports ZasadySpecjalne.
  if (TDmHLVWDBase::Utworz<TDmHLVRabatyKasowe>(Wykazy)->ZasadySpecjalne) {
    KolejnoscUprawnien.Add(44);
    KolejnoscUprawnien.Add(45);
  }
  for (int P : KolejnoscPo45) KolejnoscUprawnien.Add(P);
}

TDmHLVUzytkownik* TFmHLVFormularzUzytkownika::GetUzytkownik() { return static_cast<TDmHLVUzytkownik*>(Element); }

// True when this saved user is the one logged in to the database; a new element is never one's own
// card.
bool TFmHLVFormularzUzytkownika::WlasnaKarta() {
  return !Element->CzyNowy() && Element->GetId() == Wykazy->BazaDanych->GetUzId();
}

// The emergency password change is offered only for saved users that are not shop copies and are
// not the current user.
bool TFmHLVFormularzUzytkownika::ZmianaHaslaDostepna() {
  return !Element->CzyNowy() && !Element->CzyKopiaZeSklepu() && !WlasnaKarta();
}

int TFmHLVFormularzUzytkownika::Parametr(short numer) {
  return Wykazy->ParametrKonfiguracji(numer, true)->GetAsInteger();
}

// The card is editable only when CzyCentralaZarzadzaUzytkownikami is false and the logged-in user
// holds right bit 0.
bool TFmHLVFormularzUzytkownika::CzyMoznaEdytowac() {
  return !CzyCentralaZarzadzaUzytkownikami(Wykazy) &&
         Wykazy->BazaDanych->GetUprawnienia().test(PrawoAdministracji);
}

// Runs LogiczniePoprawUprawnienia on a copy of the current rights, with no previous state. Any bit
// set in the result locks its row in CzyWierszZaznaczony.
THLVUprawnienia TFmHLVFormularzUzytkownika::Wymuszone() {
  THLVUprawnienia S = GetUzytkownik()->Uprawnienia;
  return LogiczniePoprawUprawnienia(S, nullptr);
}

// Returns the row's check state and sets wlaczony to whether it may be toggled. wlaczony is false
// on a read-only card, and for rights also when Wymuszone sets the bit or the row is right 0 on
// one's own card. Rows past the data, and the shop grid, report unchecked.
bool TFmHLVFormularzUzytkownika::CzyWierszZaznaczony(TMCustomGrid* siatka, int wiersz, bool& wlaczony) {
  TDmHLVUzytkownik* U = GetUzytkownik();
  wlaczony = CzyMoznaEdytowac();
  if (siatka == GrUprawnienia) {
    if (wiersz >= KolejnoscUprawnien.GetCount()) return false;
    int R = KolejnoscUprawnien.GetValues(wiersz);
    wlaczony = wlaczony && !Wymuszone().test(size_t(R)) && !(R == PrawoAdministracji && WlasnaKarta());
    return U->Uprawnienia.test(size_t(R));
  }
  if (siatka == GrKasy) return wiersz < U->GetLiczbaKas() && U->CzyKasaPrzydzielona(wiersz);
  if (siatka == GrMagUz) return wiersz < U->GetLiczbaMagazynow() && U->CzyMagazynPrzydzielony(wiersz);
  return false;
}

// For a right, the bit is set to zaznacz, except that right 0 stays set on one's own card.
// LogiczniePoprawUprawnienia then adjusts the whole set against the state before the change.
void TFmHLVFormularzUzytkownika::UstawWiersz(TMCustomGrid* siatka, int wiersz, bool zaznacz) {
  if (!CzyMoznaEdytowac()) return;
  TDmHLVUzytkownik* U = GetUzytkownik();
  if (siatka == GrUprawnienia && wiersz < KolejnoscUprawnien.GetCount()) {
    int R = KolejnoscUprawnien.GetValues(wiersz);
    THLVUprawnienia Przed = U->Uprawnienia;
    U->Uprawnienia.set(size_t(R), zaznacz || (R == PrawoAdministracji && WlasnaKarta()));
    LogiczniePoprawUprawnienia(U->Uprawnienia, &Przed);
  }
  if (siatka == GrKasy && wiersz < U->GetLiczbaKas()) U->SetKasaPrzydzielona(wiersz, zaznacz);
  if (siatka == GrMagUz && wiersz < U->GetLiczbaMagazynow()) U->SetMagazynPrzydzielony(wiersz, zaznacz);
  siatka->Invalidate();
}

// Applies zaznacz only to rows whose toggle is allowed, so locked rights keep their state. For
// example, Delete on the rights grid leaves right 0 set on one's own card.
void TFmHLVFormularzUzytkownika::WszystkieWiersze(TMCustomGrid* siatka, bool zaznacz) {
  for (int I = 0; I < siatka->Rows(); ++I) {
    bool Wlaczony = true;
    CzyWierszZaznaczony(siatka, I, Wlaczony);
    if (Wlaczony) UstawWiersz(siatka, I, zaznacz);
  }
}

// down carries the new check state. Locked rows are ignored, and OdswiezStan runs after a change.
void TFmHLVFormularzUzytkownika::GrUprawnieniaButtonClick(TObject*, int, int row, bool& down) {
  bool Wlaczony = true;
  CzyWierszZaznaczony(GrUprawnienia, row, Wlaczony);
  if (!Wlaczony) return;
  UstawWiersz(GrUprawnienia, row, down);
  OdswiezStan();
}

// Text is accepted only in column 2 of an assigned till, on an editable card with parameter 159
// equal to 2. Blank text clears the own number, so the general number shows again.
void TFmHLVFormularzUzytkownika::GrKasyAcceptText(TObject*, int col, int row, const std::string& value, int) {
  TDmHLVUzytkownik* U = GetUzytkownik();
  if (col != 2 || !CzyMoznaEdytowac() || Parametr(159) != 2 || row >= U->GetLiczbaKas() ||
      !U->CzyKasaPrzydzielona(row))
    return;
  if (Trim(value).empty()) {
    U->SetNrKasjeraDlaKasy(row, 0);
    return;
  }
  // Text that fails to parse gives -1 and is dropped, as is anything above 999. "0" stores 0, the
  // same as clearing.
  int Nr = TekstNaInt(value, -1);
  if (Nr >= 0 && Nr <= 999) U->SetNrKasjeraDlaKasy(row, Nr);
}

// Column 0 toggles the assignment. The up-down in column 2 starts from the displayed number: with
// no own number and general number 5, down=false stores 6 and down=true stores 4. A result outside
// 1..999, such as 0, stores 0, which falls back to the general number.
void TFmHLVFormularzUzytkownika::GrKasyButtonClick(TObject*, int col, int row, bool& down) {
  TDmHLVUzytkownik* U = GetUzytkownik();
  if (!CzyMoznaEdytowac() || row >= U->GetLiczbaKas()) return;
  if (col == 0) UstawWiersz(GrKasy, row, down);
  if (col == 2 && Parametr(159) == 2 && U->CzyKasaPrzydzielona(row)) {
    int Wlasny = U->GetNrKasjeraDlaKasy(row);
    int Nr = (Wlasny > 0 ? Wlasny : U->GetNrKasjera()) + (down ? -1 : 1);
    U->SetNrKasjeraDlaKasy(row, Nr >= 1 && Nr <= 999 ? Nr : 0);
    GrKasy->Invalidate();
  }
}

// Handles numeric keypad keys pressed without Ctrl or Alt. Plus and minus set or clear the current
// row and move down one row; star inverts every allowed row; with Shift, plus and minus act as the
// Wszystkie and Zadne buttons. While the till grid's cell editor is open, the keys are left to the
// editor.
void TFmHLVFormularzUzytkownika::KlawiszSiatki(TMCustomGrid* siatka, WORD& key, TShiftState shift) {
  if (!CzyMoznaEdytowac() || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
  if (key != VK_ADD && key != VK_SUBTRACT && key != VK_MULTIPLY) return;
  if (siatka == GrKasy && GrKasy->EditorMode()) return;
  const bool Shift = shift.Contains(ssShift);
  if (key == VK_MULTIPLY) {
    // Shift with star, and star on the shop grid, are ignored.
    if (Shift || siatka == GRSklepUz) return;
    for (int I = 0; I < siatka->Rows(); ++I) {
      bool Wlaczony = true;
      bool Zaznaczony = CzyWierszZaznaczony(siatka, I, Wlaczony);
      if (Wlaczony) UstawWiersz(siatka, I, !Zaznaczony);
    }
  } else if (Shift) {
    bool Handled = false;
    StatBarButtonClick(this, StatBar->FindButton(key == VK_ADD ? "Wszystkie" : "Zadne"), Handled);
  } else {
    const int W = siatka->SelRow();
    // On the shop grid, plus and minus only move the selection.
    if (siatka != GRSklepUz) UstawWiersz(siatka, W, key == VK_ADD);
    if (W + 1 < siatka->Rows()) siatka->SetSelRow(W + 1);
  }
  // Zeroing the key stops further handling once the key has been acted on.
  key = 0;
  OdswiezStan();
}

// Returns the focused grid, or nullptr when focus is elsewhere; UstawPrzyciski then hides the
// Wszystkie and Zadne buttons.
TMCustomGrid* TFmHLVFormularzUzytkownika::AktywnaSiatka() {
  TWinControl* A = AktywnaKontrolka();
  for (TMCustomGrid* G : std::initializer_list<TMCustomGrid*>{GrUprawnienia, GrKasy, GrMagUz, GRSklepUz})
    if (A == G) return G;
  return nullptr;
}

// Before the base call, the two role combos are refilled from four consecutive configuration
// parameters each (155–158 and 55–58). The role selection in DaneDoKontrolki is clamped to this
// item count.
void TFmHLVFormularzUzytkownika::DaneDoKontrolek() {
  const std::pair<THLVComboBox*, short> Role[] = {{CbRolaKasjera, 155}, {CbRolaUzytkownika, 55}};
  for (auto [C, Od] : Role) {
    C->Items()->Clear();
    for (short N = Od; N < Od + 4; ++N) C->Items()->Add(Wykazy->ParametrKonfiguracji(N, true)->GetAsString());
  }
  TFmHLVFormularzElementu::DaneDoKontrolek();
  TTabSheet* Strona = nullptr;
  // Walks up from the focused control to find its tab. The till tab is chosen when it is visible
  // and either holds focus or the rights tab is hidden; otherwise the rights tab is chosen if
  // visible.
  for (TWinControl* P = AktywnaKontrolka(); P && !Strona; P = P->Parent()) Strona = dynamic_cast<TTabSheet*>(P);
  if (TsKasy->TabVisible() && (Strona == TsKasy || !TsHalvora->TabVisible()))
    PgCtrl->SetActivePage(TsKasy);
  else if (TsHalvora->TabVisible())
    PgCtrl->SetActivePage(TsHalvora);
}

void TFmHLVFormularzUzytkownika::DaneDoKontrolki(TWinControl* kontrolka) {
  TDmHLVUzytkownik* U = GetUzytkownik();
  const bool Moze = CzyMoznaEdytowac();
  // The CbHalvora tick and the rights tab need bit 60 set and TylkoKasjer false; the till tab
  // follows bit 57 alone.
  const bool Halvora = U->Uprawnienia.test(PrawoLogowania) && !U->TylkoKasjer;
  const bool Kasjer = U->Uprawnienia.test(PrawoKasjera);
  if (kontrolka == EdIdentyfikator) EdIdentyfikator->SetText(U->GetIdentyfikator());
  if (kontrolka == EdNazwisko) EdNazwisko->SetText(U->GetNazwisko());
  if (kontrolka == CbHalvora) CbHalvora->SetChecked(Halvora);
  if (kontrolka == CbKasy) CbKasy->SetChecked(Kasjer);
  if (kontrolka == EdKodKasjera) EdKodKasjera->SetText(U->GetKodKasjera());
  // Roles are decoded 1-based and shown 0-based, clamped to the list. A decoded 0 shows item 0,
  // and 9 with four items shows item 3.
  if (kontrolka == CbRolaKasjera)
    CbRolaKasjera->SetItemIndex(std::clamp(DekodujRoleKasjeraZUprawnien(U->Uprawnienia) - 1, 0,
                                           CbRolaKasjera->Items()->Count() - 1));
  if (kontrolka == CbRolaUzytkownika)
    CbRolaUzytkownika->SetItemIndex(std::clamp(DekodujRoleUzytkownikaZUprawnien(U->Uprawnienia) - 1, 0,
                                               CbRolaUzytkownika->Items()->Count() - 1));
  if (kontrolka == EdNrKasjera) EdNrKasjera->SetText(IntToStr(U->GetNrKasjera()));
  for (TWinControl* C : std::initializer_list<TWinControl*>{EdIdentyfikator, EdNazwisko, CbKasy, EdKodKasjera,
                                                             CbRolaKasjera, CbRolaUzytkownika, EdNrKasjera})
    if (kontrolka == C) C->SetEnabled(Moze);
  // On one's own saved card the login box stays disabled, and KontrolkaDoDanych also keeps bit 60
  // set there.
  if (kontrolka == CbHalvora) CbHalvora->SetEnabled(Moze && (Element->CzyNowy() || !WlasnaKarta()));
  if (kontrolka == PgCtrl) {
    TsHalvora->SetTabVisible(Halvora);
    TsKasy->SetTabVisible(Kasjer);
    // The warehouse tab also needs configuration parameter 51 to be non-zero; the shop tab is
    // always shown.
    TsMagUz->SetTabVisible(Halvora && Parametr(51) != 0);
    TSSklepy->SetTabVisible(true);
  }
  // Shared grid refresh: read-only follows the edit right, images come from the shared list, and
  // the row count comes from the data.
  auto Siatka = [&](TMCustomGrid* G, int Wiersze) {
    G->SetReadOnly(!Moze);
    G->SetImages(Wykazy->ImLWykazy);
    G->SetRows(Wiersze);
    G->Invalidate();
  };
  if (kontrolka == GrUprawnienia) {
    GrUprawnienia->Font()->Assign(Font());
    if (!Moze) GrUprawnienia->Font()->SetColor(clGrayText);
    Siatka(GrUprawnienia, KolejnoscUprawnien.GetCount());
  }
  if (kontrolka == GrKasy) {
    // With parameter 159 at zero, the till assignment is hidden completely. Only the value 2 shows
    // the per-till cashier column, which is the same value that allows editing it.
    LblKasy->SetVisible(Parametr(159) != 0);
    PanKasy->SetVisible(Parametr(159) != 0);
    HdKasy->Sections()->ByName("NrKasjera")->SetActive(Parametr(159) == 2);
    Siatka(GrKasy, U->GetLiczbaKas());
  }
  if (kontrolka == GrMagUz) Siatka(GrMagUz, U->GetLiczbaMagazynow());
  if (kontrolka == GRSklepUz) Siatka(GRSklepUz, U->GetLiczbaSklepow());
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

void TFmHLVFormularzUzytkownika::KontrolkaDoDanych(TWinControl* kontrolka) {
  TDmHLVUzytkownik* U = GetUzytkownik();
  if (CzyMoznaEdytowac()) {
    const bool Kasjer = U->Uprawnienia.test(PrawoKasjera);
    if (kontrolka == EdIdentyfikator) U->SetIdentyfikator(EdIdentyfikator->GetText());
    if (kontrolka == EdNazwisko) U->SetNazwisko(EdNazwisko->GetText());
    // Unticking never clears bit 60; it only sets TylkoKasjer, which DaneDoKontrolki reads as no
    // login. On one's own card bit 60 is set whatever the box shows.
    if (kontrolka == CbHalvora) {
      if (WlasnaKarta() || CbHalvora->Checked()) {
        U->Uprawnienia.set(PrawoLogowania);
        U->TylkoKasjer = false;
      } else {
        U->TylkoKasjer = true;
      }
      // The tab refresh is skipped while PrzenoszenieWszystkich is set.
      if (!PrzenoszenieWszystkich) DaneDoKontrolki(PgCtrl);
    }
    if (kontrolka == CbKasy) {
      U->Uprawnienia.set(PrawoKasjera, CbKasy->Checked());
      // The first time the user becomes a cashier on this card, a number already used by another
      // cashier is replaced by the first free one; this user is excluded from the search through
      // Pomin. BylKasjerem stops this from repeating after unticking and ticking again.
      if (CbKasy->Checked() && !BylKasjerem) {
        BylKasjerem = true;
        if (!PrzenoszenieWszystkich) {
          int Id;
          std::string Ident, Nazwisko;
          bool Aktywny;
          const int Pomin = Element->CzyNowy() ? -1 : Element->GetId();
          if (ZnajdzKasjeraONumerze(Wykazy, Id, Ident, Nazwisko, Aktywny, U->GetNrKasjera(), Pomin))
            U->SetNrKasjera(PierwszyWolnyNrKasjera(Wykazy, Pomin));
          DaneDoKontrolki(EdNrKasjera);
        }
      }
      if (!PrzenoszenieWszystkich) DaneDoKontrolki(PgCtrl);
    }
    if (kontrolka == EdKodKasjera && Kasjer) U->SetKodKasjera(EdKodKasjera->GetText());
    // Roles are saved as item index + 1, the inverse of the decode in DaneDoKontrolki. The cashier
    // role, code and number are stored only while bit 57 is set.
    if (kontrolka == CbRolaKasjera && Kasjer)
      ZakodujRoleKasjeraDoUprawnien(U->Uprawnienia, CbRolaKasjera->ItemIndex() + 1);
    if (kontrolka == CbRolaUzytkownika)
      ZakodujRoleUzytkownikaDoUprawnien(U->Uprawnienia, CbRolaUzytkownika->ItemIndex() + 1);
    if (kontrolka == EdNrKasjera && Kasjer) {
      // Unparsable text gives 0. Values of 0 or above 999 are ignored and the stored number is
      // kept; a valid one repaints column 2, whose fallback values depend on it.
      int Nr = TekstNaInt(EdNrKasjera->GetText(), 0);
      if (Nr >= 1 && Nr <= 999) {
        U->SetNrKasjera(Nr);
        GrKasy->InvalidateColEx(2);
      }
    }
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

// In the till grid, plain Enter closes an open editor and moves to column 2 of the next row, or to
// EdIdentyfikator after the last row. On an assigned row of an editable card it first moves to
// column 2 of the current row. In the warehouse grid plain Enter does nothing. Everything else
// goes to the base handler.
void TFmHLVFormularzUzytkownika::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  if (kontrolka == GrKasy && !ctrlEnter) {
    dalej = false;
    auto Nastepny = [this] {
      if (GrKasy->SelRow() + 1 < GrKasy->Rows()) {
        GrKasy->SetSelRow(GrKasy->SelRow() + 1);
        GrKasy->SetSelCol(2);
      } else {
        AktywujKontrolke(EdIdentyfikator);
      }
    };
    if (GrKasy->EditorMode()) {
      GrKasy->HideEditorNoMove();
      Nastepny();
      return;
    }
    const int W = GrKasy->SelRow();
    bool Wlaczony = true;
    if (CzyMoznaEdytowac() && Parametr(159) == 2 && CzyWierszZaznaczony(GrKasy, W, Wlaczony) && Wlaczony)
      GrKasy->SetSelCol(2);
    else
      Nastepny();
    return;
  }
  if (kontrolka == GrMagUz && !ctrlEnter) {
    dalej = false;
    return;
  }
  TFmHLVFormularzElementu::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

// Wszystkie and Zadne are visible only while a grid has focus and enabled only on an editable
// card; on the shop grid they read "Ustaw" and "Usuń". The password button and label follow
// ZmianaHaslaDostepna.
void TFmHLVFormularzUzytkownika::UstawPrzyciski(TMStatusButtonBar* pasek) {
  TMCustomGrid* G = AktywnaSiatka();
  for (auto [Nazwa, Tekst, TekstSklepow] : {std::tuple{"Wszystkie", "Wszystkie", "Ustaw"}, {"Zadne", "Żadne", "Usuń"}}) {
    TMStatusButton* P = pasek->FindButton(Nazwa);
    P->SetVisible(G != nullptr);
    P->SetEnabled(G != nullptr && CzyMoznaEdytowac());
    P->SetText(G == GRSklepUz ? TekstSklepow : Tekst);
  }
  SbZmianaHasla->SetVisible(ZmianaHaslaDostepna());
  SbZmianaHasla->SetEnabled(ZmianaHaslaDostepna());
  LblZmianaHasla->SetVisible(ZmianaHaslaDostepna());
  LblZmianaHasla->SetEnabled(ZmianaHaslaDostepna());
  TFmHLVFormularzElementu::UstawPrzyciski(pasek);
}

bool TFmHLVFormularzUzytkownika::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  const bool Wszystkie = przycisk->HasName("Wszystkie");
  if (Wszystkie || przycisk->HasName("Zadne")) {
    TMCustomGrid* G = AktywnaSiatka();
    if (!dozwolony || !CzyMoznaEdytowac() || !G) return false;
    // On the shop grid the buttons add shops through WybierzSklepy or remove the selected row's
    // shop, then reload the grid.
    if (G == GRSklepUz) {
      if (Wszystkie)
        GetUzytkownik()->WybierzSklepy();
      else if (GRSklepUz->SelRow() < GetUzytkownik()->GetLiczbaSklepow())
        GetUzytkownik()->UsunSklep(GRSklepUz->SelRow());
      DaneDoKontrolki(GRSklepUz);
      return true;
    }
    // An open till editor is cancelled first, discarding any typed text.
    if (G == GrKasy && GrKasy->EditorMode()) GrKasy->CancelEditor();
    WszystkieWiersze(G, Wszystkie);
    OdswiezStan();
    return true;
  }
  // Jumps to a tab only when navigation is allowed and the tab is visible. PgCtrlChange is called
  // by hand because setting ActivePage in code does not fire OnChange.
  auto Strona = [&](TTabSheet* Z) {
    if (!nawigacjaDozwolona || !Z->TabVisible()) return false;
    PgCtrl->SetActivePage(Z);
    PgCtrlChange(PgCtrl);
    return true;
  };
  if (przycisk->HasName("TabHalvora")) return Strona(TsHalvora);
  if (przycisk->HasName("TabKasy")) return Strona(TsKasy);
  if (przycisk->HasName("TabMagUz")) return Strona(TsMagUz);
  for (auto [Nazwa, Naprzod] : {std::pair{"PrevTab", false}, {"NextTab", true}, {"PrevTabInaczej", false},
                                {"NextTabInaczej", true}})
    if (przycisk->HasName(Nazwa)) {
      if (!nawigacjaDozwolona) return false;
      // FindNextPage wraps around and skips hidden tabs (third argument true). The focus message
      // is posted even when no page is found.
      if (TTabSheet* Z = PgCtrl->FindNextPage(PgCtrl->ActivePage(), Naprzod, true)) PgCtrl->SetActivePage(Z);
      PgCtrlChange(PgCtrl);
      return true;
    }
  if (przycisk->HasName("ZmianaHasla")) {
    if (!dozwolony || !CzyMoznaEdytowac() || !ZmianaHaslaDostepna()) return false;
    NacisnijPrzycisk(SbZmianaHasla);
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

// Posting instead of focusing directly lets the page switch finish first; Dispatch then focuses
// the page's first control.
void TFmHLVFormularzUzytkownika::PgCtrlChange(TObject*) { PostMessage(Handle(), WM_AKTYWUJ_ZAKLADKE, 0, 0); }

void TFmHLVFormularzUzytkownika::Dispatch(TMessage& message) {
  if (message.Msg == WM_AKTYWUJ_ZAKLADKE) {
    AktywujPierwszaKontrolkeZakladki();
    return;
  }
  TFmHLVFormularzElementu::Dispatch(message);
}

void TFmHLVFormularzUzytkownika::AktywujPierwszaKontrolkeZakladki() {
  AktywujPierwszaKontrolkeNaStronie(PgCtrl->ActivePage());
}

void TFmHLVFormularzUzytkownika::SbZmianaHaslaClick(TObject*) {
  // Tag holds the outcome: 0 until the new password has been set, 1 after.
  SbZmianaHasla->Tag = 0;
  if (!CzyMoznaEdytowac() || !ZmianaHaslaDostepna()) return;
  if (Application->MessageBox("Uwaga: Zmiana hasła została przewidziana jako awaryjna operacja,\r\n"
                              "na wypadek gdyby któryś z użytkowników zapomniał swojego dotychczasowgo hasła.\r\n"
                              "Czy kontynuować ?",
                              "Awaryjna zmiana hasła", MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return;
  std::string Haslo;
  if (!PodajHaslo(&Haslo, true)) return;
  // Abort raises a silent exception, so a failed check ends the operation with no message here.
  if (!Wykazy->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3)) Abort();
  GetUzytkownik()->ZmienHasloAwaryjnie(Haslo);
  Application->MessageBox("Hasło wybranego użytkownika zostało zmienione", "Awaryjna zmiana hasła",
                          MB_ICONINFORMATION);
  SbZmianaHasla->Tag = 1;
}

// Runs after the base checks. A new user must enter an initial password into HasloPoczatkowe, or
// saving is aborted. For a cashier whose number is used by another user, even a removed one, the
// user is asked to confirm; on refusal focus goes to EdNrKasjera and saving is aborted.
void TFmHLVFormularzUzytkownika::PrzedZapisem() {
  TFmHLVFormularzElementu::PrzedZapisem();
  TDmHLVUzytkownik* U = GetUzytkownik();
  if (Element->CzyNowy() && !PodajHaslo(&U->HasloPoczatkowe, false)) Abort();
  if (!U->Uprawnienia.test(PrawoKasjera)) return;
  int Id;
  std::string Ident, Nazwisko;
  bool Aktywny;
  if (!ZnajdzKasjeraONumerze(Wykazy, Id, Ident, Nazwisko, Aktywny, U->GetNrKasjera(),
                             Element->CzyNowy() ? -1 : Element->GetId()))
    return;
  // The warning names the other cashier by id and identifier, marks a removed one, and adds the
  // surname only when it is not blank.
  std::string T = "Uwaga !\r\nNumer kasjera " + IntToStr(U->GetNrKasjera()) +
                  " jest już używany przez innego kasjera:\r\n[" + IntToStr(Id) + "] " + Ident +
                  (Aktywny ? "" : " USUNIĘTY") + (Trim(Nazwisko).empty() ? "" : " (" + Nazwisko + ")") + "\r\n" +
                  "Może to powodować błędne transmisje listy kasjerów na kasy, np. pominięcie któregoś kasjera.\r\n" +
                  "Czy pomimo to zapisać dane użytkownika ?";
  if (Application->MessageBox(T, "Używany numer kasjera", MB_YESNO | MB_DEFBUTTON2) != IDYES) {
    AktywujKontrolke(EdNrKasjera);
    Abort();
  }
}

void TFmHLVFormularzUzytkownika::IndeksyIkon(int& ikona, int& nakladka) {
  // Icon 2 marks one's own card and 1 any other; overlay 0 marks an inactive user.
  ikona = WlasnaKarta() ? 2 : 1;
  nakladka = GetUzytkownik()->GetAktywny() ? -1 : 0;
}

void TFmHLVFormularzUzytkownika::UstawZElementu() {
  const std::string Id = IntToStr(Element->GetId());
  // A new element shows "Nowy użytkownik"; otherwise the id, with the "Usunięty" prefix for an
  // inactive user, e.g. "Użytkownik [7]".
  SetCaption(Element->CzyNowy() ? "Nowy użytkownik"
                                : GetUzytkownik()->GetAktywny() ? "Użytkownik [" + Id + "]"
                                                                : "Usunięty użytkownik [" + Id + "]");
}
