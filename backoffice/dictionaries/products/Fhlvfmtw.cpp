/*
 * Builds and runs the product card: header fields for name, codes, unit, VAT rate and type, and
 * tab pages for parameters, sale prices (local or head-office form), descriptions, stock,
 * additional codes, suppliers and catering. Values go from the element to controls through
 * DaneDoKontrolek, DaneDoKontrolki and TekstEdytora, and back through KontrolkaDoDanych when a
 * control is left, both directions gated by the CzyMozna* rights checks. On first display a
 * running promotion's regular prices are swapped into the element and the promotional ones kept in
 * fields; CofnijZamianeCen swaps them back before saving or on destruction. PrzedZapisem checks
 * the save, PoZapisieElementu copies shared fields to the article's other sizes.
 */
#include "backoffice/dictionaries/products/Fhlvfmtw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/articles/Fhlvedzg.h"
#include "backoffice/dictionaries/articles/Fhlvzdje.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/dictionaries/products/Uhlvprzz.h"
#include "backoffice/dictionaries/products/Uhlvtowk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/PoleLub.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A label sized to a text of any length (a file name) keeps its right edge
// inside its parent: it moves left as far as it must.
void ZmiescWRodzicu(TLabel* L) {
  // Wolne is the room between the label's right edge and a point two pixels inside the parent.
  // With a 760-wide parent, left 652 and width 150 it is 760 - 2 - 802 = -44, so the label moves
  // to 608; the left edge never goes below 0, so a label wider than its parent still runs past the
  // right.
  const int Wolne = L->Parent()->ClientWidth() - 2 - (L->Left() + L->Width());
  if (Wolne < 0) L->SetLeft(std::max(0, L->Left() + Wolne));
}

// Rights of the logged-in user.
constexpr int PrawoKonfiguracji = 1, PrawoKategorii = 7, PrawoTowaru = 11, PrawoCenZakupu = 13, PrawoStanow = 26, PrawoUrzadzen = 55, PrawoCenySp = 68,
              PrawoCenyZak = 67, PrawoKodowDod = 77, PrawoCenyDet = 90, PrawoCenyHurt = 91, PrawoCenyNoc = 92,
              PrawoCenyDod = 93, PrawoStawki = 94;
// System parameters.
constexpr short ParCenyBrutto = 0, ParWymuszanieCenyZak = 22, ParWymuszanieMarzy = 23, ParBlokadaSkrotu = 34,
                ParBlokadaStawki = 35, ParDaneLogistyczne = 41, ParDaneKosztow = 45, ParKomplety = 49,
                ParArtykuly = 59, ParSprzedazUbytki = 142, ParZamrozonaPrzecena = 24, ParWidelkiCen = 63,
                ParCentralaBezCKU = 258;

// Price levels 1..4 of an additional code.
// Posted to itself, so that a grid's row or the page's first control is
// chosen after the event that asked for it has returned.
constexpr UINT WmWierszKodow = WM_USER + 401, WmWierszDostawcow = WM_USER + 402, WmPierwszaKontrolka = WM_USER + 403;

// The side buttons' pictures: delete, new, article and show article, each
// idle and active; an image holds a button's two glyphs, up and disabled.
void WypelnijObrazyPrzyciskow(TImageList* obrazy) {
  // Each image is 32 by 16: two 16-pixel glyphs side by side, which a button with two glyphs
  // splits into its up and disabled picture.
  obrazy->SetWidth(32);
  obrazy->SetHeight(16);
  // Indexed by I / 2: the active colour of the cross, the plus and the two article pictures.
  const TColor Aktywne[] = {clRed, clGreen, clBlue, clBlue};
  for (int I = 0; I < 8; ++I) {
    TBitmap Obraz(32, 16);
    TCanvas* C = Obraz.Canvas();
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(TRect(0, 0, 32, 16));
    for (int Stan = 0; Stan < 2; ++Stan) {
      const int X = Stan * 16;
      // The right glyph is always gray; the left is black when idle and the picture's own colour
      // when active.
      C->Pen()->SetColor(Stan == 1 ? clGray : I % 2 ? Aktywne[I / 2] : clBlack);
      C->Pen()->SetWidth(2);
      // X shifts every line into the glyph being drawn.
      auto Linia = [&](int x1, int y1, int x2, int y2) {
        C->MoveTo(X + x1, y1);
        C->LineTo(X + x2, y2);
      };
      switch (I / 2) {
        case 0:
          Linia(4, 4, 12, 12);
          Linia(12, 4, 4, 12);
          break;
        case 1:
          Linia(8, 3, 8, 13);
          Linia(3, 8, 13, 8);
          break;
        case 2:
          Linia(3, 13, 8, 3);
          Linia(8, 3, 13, 13);
          Linia(5, 9, 11, 9);
          break;
        default:
          // Three short dashes along y = 11, starting at x 3, 7 and 11.
          for (int K = 0; K < 3; ++K) Linia(3 + 4 * K, 11, 4 + 4 * K, 11);
      }
    }
    // The button-face colour is the mask, so the background stays transparent.
    obrazy->AddMasked(&Obraz, clBtnFace);
  }
}

// Price level n in 1..4 shows as entry n - 1; the grid's drop list offers these texts and
// GrDodKodyAcceptText reads a typed level back by its first letters.
constexpr const char* PoziomyCen[] = {"detaliczny", "hurtowy", "nocny", "dodatkowy"};

// Items of CbTypTowaru: product type and, for goods, the subtype.
struct TTypPozycji {
  // Typ is the product type; Podtyp is stored with SetSledzPartii and counts only for type 0.
  int Typ, Podtyp;
  const char* Tekst;
};
// A row's index is its item index in CbTypTowaru, since the constructor adds the texts in this
// order; RozlozTypTowaru and PozycjaTypuTowaru translate both ways.
constexpr TTypPozycji TypyTowaru[] = {
    {0, 0, "towar - zwykły"},   {0, 1, "towar - prasa"},     {0, 2, "towar - paliwo"}, {0, 3, "towar - karton"},
    {0, 4, "towar - winieta"},  {0, 5, "towar - zestaw"},    {0, 6, "towar - receptura"}, {1, 0, "opakowanie"},
    {2, 0, "usługa"},           {3, 0, "prepaid"}};

TTabSheet* Zakladka(TPageControl* strony, const char* nazwa, const char* tytul) {
  // The tab belongs to the page control's owner, so it is freed with the form.
  auto* Z = new TTabSheet(strony->Owner());
  Z->SetName(nazwa);
  Z->SetPageControl(strony);
  Z->SetCaption(tytul);
  return Z;
}

// Rounds to cents: 3.456 becomes 345.6, rounds to 346 and divides back to 3.46.
long double Do2Miejsc(long double x) { return std::round(x * 100) / 100; }

// The modifier is a temporary built by the caller; display text always has two decimals, editing
// text uses the modifier's own format.
std::string Modyfikator(THLVModyfikatorBase&& m, long double wartosc, bool doWyswietlenia) {
  m.SetWartosc(wartosc);
  return doWyswietlenia ? m.GetTekst2Miejsca() : m.GetTekst();
}

}  // namespace

namespace {

// The report buttons, their reports and the right each needs.
struct TRaport {
  // Name of the status-bar button, matching an entry in the constructor's button table.
  const char* Przycisk;
  THLVRaportTowaru Raport;
  int Prawo;
};
// The right needed by every report but the contracts report, which needs PrawoCenZakupu.
constexpr int PrawoRaportow = 10;
const TRaport Raporty[] = {{"Kontrakty", THLVRaportTowaru::Kontrakty, PrawoCenZakupu},
                           {"Obrot", THLVRaportTowaru::Obrot, PrawoRaportow},
                           {"Przychod", THLVRaportTowaru::Przychod, PrawoRaportow},
                           {"Rozchod", THLVRaportTowaru::Rozchod, PrawoRaportow},
                           {"StanyNaSklepach", THLVRaportTowaru::StanyNaSklepach, PrawoRaportow},
                           {"HistoriaZmianCen", THLVRaportTowaru::HistoriaZmianCen, PrawoRaportow}};

// The host's reports; none in a program that registers no reports.
bool MaRaport(THLVRaportTowaru raport) {
  // The service is optional, so a missing one means no report.
  THLVRaportyTowaru* R = HLVUslugaOpcjonalna<THLVRaportyTowaru>();
  return R && R->MaRaport(raport);
}

}  // namespace

// Builds every control in code through the local helper lambdas, wires events, reads system
// parameters once, fills lists and records the prices at opening. The element's values are not
// shown yet; DaneDoKontrolek does that later.
TFmHLVFormularzTowaru::TFmHLVFormularzTowaru(TComponent* owner, TDmHLVTowar* towar)
    : TFmHLVFormularzElementu(owner, towar) {
  SetName("FmHLVFormularzTowaru");
  SetClientWidth(760);
  SetClientHeight(590);
  // Every stored control reports to ZmianaKontrolki on exit, checkboxes also on click, and that
  // leads to KontrolkaDoDanych.
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  auto Etykieta = [&](TWinControl* Rodzic, const std::string& Nazwa, const char* Tekst, int X, int Y,
                      TWinControl* Fokus) { return EtykietaOkna(this, Rodzic, Nazwa.c_str(), Tekst, X, Y, Fokus); };
  auto Edycja = [&](TWinControl* Rodzic, const char* Nazwa, const char* Tekst, int X, int Y, int W, int XEt) {
    auto* E = new TEdit(this);
    E->SetParent(Rodzic);
    E->SetName(Nazwa);
    E->SetBounds(X, Y, W, 21);
    E->SetTabStop(true);
    E->OnExit = Zmiana;
    // The label's name is "Lbl" plus the edit's name without its two-letter prefix: "EdSkrot" gets
    // "LblSkrot".
    if (Tekst) Etykieta(Rodzic, std::string("Lbl") + (Nazwa + 2), Tekst, XEt, Y + 3, E);
    return E;
  };
  auto Lista = [&](TWinControl* Rodzic, const char* Nazwa, const char* Tekst, int X, int Y, int W,
                   std::initializer_list<const char*> Pozycje, int XEt) {
    auto* C = new THLVComboBox(this);
    C->SetParent(Rodzic);
    C->SetName(Nazwa);
    // Owner-drawn, so single items can be grayed through OnIsItemGrayed.
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(X, Y, W, 21);
    C->SetTabStop(true);
    for (const char* P : Pozycje) C->Items()->Add(P);
    C->OnExit = Zmiana;
    C->OnCloseUp = Zmiana;
    if (Tekst) Etykieta(Rodzic, std::string("Lbl") + (Nazwa + 2), Tekst, XEt, Y + 3, C);
    return C;
  };
  auto Pole = [&](TWinControl* Rodzic, const char* Nazwa, const char* Tekst, int X, int Y, int W) {
    auto* C = new TCheckBox(this);
    C->SetParent(Rodzic);
    C->SetName(Nazwa);
    C->SetCaption(Tekst);
    C->SetBounds(X, Y, W, 19);
    C->SetTabStop(true);
    // A click stores the state at once, not only when focus leaves.
    C->OnClick = Zmiana;
    C->OnExit = Zmiana;
    return C;
  };
  // A read-only display takes no typed text.
  auto Edytor = [&](TWinControl* Rodzic, const char* Nazwa, const char* Tekst, int X, int Y, int W, int XEt,
                    bool Edytowalny = true) {
    auto* E = new TMEditor(this);
    E->SetParent(Rodzic);
    E->SetName(Nazwa);
    E->SetAlignment(maRightBottom);
    E->SetBounds(X, Y, W, 21);
    // A read-only editor is left out of the tab order and gets no OnAcceptText, so typed text
    // never reaches MEditorAcceptText; its text still comes from TekstEdytora.
    E->SetTabStop(Edytowalny);
    if (Edytowalny)
      E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
        MEditorAcceptText(S, C, R, V, I);
      };
    E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    // Editors carry a three-letter prefix: "MEdWaga" gets "LblWaga".
    if (Tekst) Etykieta(Rodzic, std::string("Lbl") + (Nazwa + 3), Tekst, XEt, Y + 3, E);
    return E;
  };
  auto Przycisk = [&](TWinControl* Rodzic, const char* Nazwa, const char* Tekst, const char* Podpowiedz, int X,
                      int Y, int W) {
    auto* B = new TSpeedButton(this);
    B->SetParent(Rodzic);
    B->SetName(Nazwa);
    B->SetCaption(Tekst);
    B->SetBounds(X, Y, W, 21);
    if (Podpowiedz) {
      B->SetHint(Podpowiedz);
      B->SetShowHint(true);
    }
    return B;
  };
  auto Panel = [&](TWinControl* Rodzic, const char* Nazwa, int X, int Y, int W, int H) {
    auto* P = new TPanel(this);
    P->SetParent(Rodzic);
    P->SetName(Nazwa);
    P->SetCaption("");
    P->SetBevelOuter(bvNone);
    P->SetBounds(X, Y, W, H);
    return P;
  };
  auto Notatka = [&](TWinControl* Rodzic, const char* Nazwa, int X, int Y, int W, int H) {
    auto* M = new TMemo(this);
    M->SetParent(Rodzic);
    M->SetName(Nazwa);
    M->SetBounds(X, Y, W, H);
    M->SetTabStop(true);
    M->OnExit = Zmiana;
    return M;
  };
  auto Naglowek = [&](TWinControl* Rodzic, const char* Nazwa) {
    auto* H = new TMHeader(this);
    H->SetParent(Rodzic);
    H->SetName(Nazwa);
    H->SetAlign(alTop);
    return H;
  };
  auto SiatkaDanych = [&](TWinControl* Rodzic, const char* Nazwa, TMHeader* H) {
    auto* G = new TMDataGrid(this);
    G->SetParent(Rodzic);
    G->SetName(Nazwa);
    G->SetAlign(alClient);
    G->SetHeader(H);
    G->SetTabStop(true);
    // Clicking the header moves focus to the grid.
    H->SetFocusControl(G);
    return G;
  };
  auto SiatkaTekstu = [&](TWinControl* Rodzic, const char* Nazwa, TMHeader* H, TAlign Wyrownanie) {
    auto* G = new TMTextGrid(this);
    G->SetParent(Rodzic);
    G->SetName(Nazwa);
    G->SetAlign(Wyrownanie);
    // The totals grid passes no header here and gets HdStany afterwards.
    if (H) {
      G->SetHeader(H);
      H->SetFocusControl(G);
    }
    G->SetTabStop(true);
    return G;
  };

  // Above the pages.
  PanOpis = Panel(this, "PanOpis", 170, 8, 450, 21);
  // Width 0 until UstawPoleArtykulu lays out the article part for the mode in use.
  PanArtykul = Panel(PanOpis, "PanArtykul", 0, 0, 0, 21);
  EdArtykul = Edycja(PanArtykul, "EdArtykul", nullptr, 0, 0, 0, 0);
  EdArtykul->SetReadOnly(true);
  EdArtykul->SetHint("Artykuł grupujący kilka towarów/rozmiarów");
  SbArtykul = Przycisk(PanArtykul, "SbArtykul", "A", "Wybierz artykuł grupujący rozmiary", 0, 0, 21);
  SbPokazArtykul = Przycisk(PanArtykul, "SbPokazArtykul", "...", "Artykuł i jego rozmiary", 0, 0, 21);
  // Shown only in article mode 2, between the article panel and the name panel.
  SplitNazwa = new TSplitter(this);
  SplitNazwa->SetParent(PanOpis);
  SplitNazwa->SetName("SplitNazwa");
  SplitNazwa->SetVisible(false);
  PanNazwa = Panel(PanOpis, "PanNazwa", 0, 0, 450, 21);
  EdNazwa = Edycja(PanNazwa, "EdNazwa", nullptr, 0, 0, 450, 0);
  // The name's label sits on the form, left of PanOpis, not inside the panel.
  Etykieta(this, "LblNazwa", "Nazwa:", 8, 11, EdNazwa);
  EdSkrot = Edycja(this, "EdSkrot", "Skrót (nazwa na kasach):", 170, 34, 180, 8);
  EdAsortyment = Edycja(this, "EdAsortyment", "Asortyment:", 170, 60, 158, 8);
  EdAsortyment->SetReadOnly(true);
  SbAsortyment = Przycisk(this, "SbAsortyment", "...", "Wybór asortymentu", 329, 60, 21);
  // Items come from WypelnijJednostki; an item index equals the list position, with no leading
  // "none" item.
  CbJM = Lista(this, "CbJM", "Jednostka miary:", 170, 86, 158, {}, 8);
  SbNowaJM = Przycisk(this, "SbNowaJM", "+", "Utwórz nową jednostkę miary", 329, 86, 21);
  EdIndeks1 = Edycja(this, "EdIndeks1", "Sww:", 170, 112, 180, 8);
  EdIndeks2 = Edycja(this, "EdIndeks2", "PKWiU:", 170, 138, 180, 8);
  // Items follow FStawkiVat's order, so an item index is an index into FStawkiVat.
  CbStawka = Lista(this, "CbStawka", "Stawka VAT:", 170, 164, 100, {}, 8);
  EdKodGlowny = Edycja(this, "EdKodGlowny", "Kod:", 490, 34, 130, 370);
  MEdCenaEw = Edytor(this, "MEdCenaEw", nullptr, 490, 60, 90, 0);
  // Clicking this label toggles between the promotional and the regular purchase price, see
  // LblCenaEw1Click.
  LblCenaEw1 = Etykieta(this, "LblCenaEw1", "Cena ewidencyjna:", 370, 63, MEdCenaEw);
  LblCenaEw2 = Etykieta(this, "LblCenaEw2", "netto", 586, 63, nullptr);
  CbTypTowaru = Lista(this, "CbTypTowaru", "Status:", 490, 86, 130, {}, 370);
  // Added in table order, so the item index is the TypyTowaru index.
  for (const auto& T : TypyTowaru) CbTypTowaru->Items()->Add(T.Tekst);
  // A new product offers only the kinds of card the user may create.
  CbTypTowaru->OnIsItemGrayed = [this](TObject*, int pozycja, bool& szary) {
    int Typ, Podtyp;
    // For a saved product, or a position outside the table, grayed keeps the value it came with.
    if (!Towar()->CzyNowy() || !RozlozTypTowaru(Typ, Podtyp, pozycja)) return;
    const std::string S = Towar()->GetSpecjalneBlokadyWSklepie();
    // Press, type 0 subtype 1, needs the press right; every other row needs the goods right.
    szary = Typ == 0 && Podtyp == 1 ? !CzyMoznaZakladacKartotekiPrasy(Wykazy, S)
                                    : !CzyMoznaZakladacKartotekiTowarow(Wykazy, S);
  };
  EdCKU = Edycja(this, "EdCKU", "CKU:", 490, 112, 118, 370);
  SbCKU = Przycisk(this, "SbCKU", "*", "Nadaj kod domyślny", 609, 112, 21);
  CbKategoria = Lista(this, "CbKategoria", "Kategoria:", 490, 138, 118, {}, 370);
  SbNowaKategoria = Przycisk(this, "SbNowaKategoria", "+", "Utwórz nową kategorię", 609, 138, 21);
  // The picture control comes from the base form; it is only placed here.
  Image->SetParent(this);
  Image->SetBounds(652, 8, 97, 97);
  SbZdjecie = Przycisk(this, "SbZdjecie", "Ctrl+F11", "Powiększ zdjęcie / wybór pliku", 652, 108, 97);
  LblZdjecie = Etykieta(this, "LblZdjecie", "", 652, 132, nullptr);
  PanBlokady = Panel(this, "PanBlokady", 290, 164, 460, 21);
  Etykieta(PanBlokady, "LblBlokady", "blokady z centrali:", 0, 3, nullptr);
  CbBlokDostawcow = Pole(PanBlokady, "CbBlokDostawcow", "dostawców", 110, 1, 85);
  CbBlokCenyZak = Pole(PanBlokady, "CbBlokCenyZak", "c. zak.", 200, 1, 70);
  CbBlokCenSp = Pole(PanBlokady, "CbBlokCenSp", "c. sp.", 275, 1, 65);
  CbBlokZmian = Pole(PanBlokady, "CbBlokZmian", "innych zm.", 345, 1, 95);
  // The lock boxes only show the element's locks; nothing here lets the user change them.
  for (TCheckBox* C : {CbBlokDostawcow, CbBlokCenyZak, CbBlokCenSp, CbBlokZmian}) C->SetEnabled(false);
  TimerCzytnika = new TTimer(this);
  TimerCzytnika->SetName("TimerCzytnika");
  // Polls the reader every half second while enabled.
  TimerCzytnika->SetInterval(500);
  TimerCzytnika->SetEnabled(false);
  TimerCzytnika->OnTimer = [this](TObject* S) { TimerCzytnikaTimer(S); };
  // The reader works only while the card is shown.
  OnShow = [this](TObject*) { TimerCzytnika->SetEnabled(true); };
  // The timer runs only between show and close.
  OnClose = [this](TObject*, TCloseAction&) { TimerCzytnika->SetEnabled(false); };
  PodajKod = [this](TWinControl* Okno, std::string& Kod, TDateTime Wiek) {
    // Asks the database layer for a code meant for this window and no older than the age given.
    return Wykazy->BazaDanych->PodajKodDlaOknaWTimerze(Okno, Kod, Wiek, true);
  };
  ImLTabs = new TImageList(this);
  ImLTabs->SetName("ImLTabs");
  ImLPrzyciski = new TImageList(this);
  ImLPrzyciski->SetName("ImLPrzyciski");
  // Fills the eight button pictures UstawPrzyciski draws from.
  WypelnijObrazyPrzyciskow(ImLPrzyciski);

  PgCtrl = new TPageControl(this);
  PgCtrl->SetName("PgCtrl");
  PgCtrl->SetParent(this);
  PgCtrl->SetBounds(0, 192, 760, 372);
  PgCtrl->SetImages(ImLTabs);
  // Posts a message so the new page's first control is focused once the change has finished.
  PgCtrl->OnChange = [this](TObject* S) { PgCtrlChange(S); };
  // Both price pages are built; DaneDoKontrolki(PgCtrl) shows only the one matching
  // FCentralneTowary.
  TsParametry = Zakladka(PgCtrl, "TsParametry", "Parametry");
  TsCeny = Zakladka(PgCtrl, "TsCeny", "Ceny sp.");
  TsCenyVrn = Zakladka(PgCtrl, "TsCenyVrn", "Ceny sp.");
  TsOpisDodatkowy = Zakladka(PgCtrl, "TsOpisDodatkowy", "Opis dod.");
  TsStany = Zakladka(PgCtrl, "TsStany", "Stan w mag.");
  TsDodKody = Zakladka(PgCtrl, "TsDodKody", "Kody dod.");
  TsDostawcy = Zakladka(PgCtrl, "TsDostawcy", "Dostawcy");
  TsGastro = Zakladka(PgCtrl, "TsGastro", "Gastronomia");

  // "Parametry".
  PanLogistyczne = Panel(TsParametry, "PanLogistyczne", 4, 4, 260, 180);
  Etykieta(PanLogistyczne, "LblLogistyczne", "Informacje logistyczne:", 4, 2, nullptr);
  MEdWaga = Edytor(PanLogistyczne, "MEdWaga", "Waga [kg]:", 160, 22, 90, 4);
  MEdSzerokosc = Edytor(PanLogistyczne, "MEdSzerokosc", "Szerokość [m]:", 160, 48, 90, 4);
  MEdWysokosc = Edytor(PanLogistyczne, "MEdWysokosc", "Wysokość [m]:", 160, 74, 90, 4);
  MEdGlebokosc = Edytor(PanLogistyczne, "MEdGlebokosc", "Głębokość [m]:", 160, 100, 90, 4);
  CbSkladowanie = Lista(PanLogistyczne, "CbSkladowanie", "Składowanie:", 160, 126, 90, {}, 4);
  MEdIleNaPalecie = Edytor(PanLogistyczne, "MEdIleNaPalecie", "Ile na palecie / warstwie:", 160, 152, 90, 4);
  BvParametry = new TBevel(this);
  BvParametry->SetParent(TsParametry);
  BvParametry->SetName("BvParametry");
  BvParametry->SetBounds(268, 4, 2, 180);
  PanParametryzacja = Panel(TsParametry, "PanParametryzacja", 274, 4, 476, 180);
  Etykieta(PanParametryzacja, "LblParametryzacja", "Lista parametrów zgodna z wybraną kategorią:", 4, 2, nullptr);
  // Host of the parameter panel FParametry.
  PanParametry = Panel(PanParametryzacja, "PanParametry", 4, 20, 468, 156);
  BKoszty = new TBevel(this);
  BKoszty->SetParent(TsParametry);
  BKoszty->SetName("BKoszty");
  BKoszty->SetBounds(4, 188, 744, 2);
  PanKoszty = Panel(TsParametry, "PanKoszty", 4, 192, 744, 150);
  Etykieta(PanKoszty, "LblKoszty", "Koszty:", 4, 2, nullptr);
  MEdKosztTransportu = Edytor(PanKoszty, "MEdKosztTransportu", "Transportu:", 160, 22, 90, 4);
  MEdKosztPrzechowywania = Edytor(PanKoszty, "MEdKosztPrzechowywania", "Przechowywania:", 160, 48, 90, 4);
  MEdKosztyInne = Edytor(PanKoszty, "MEdKosztyInne", "Inne:", 160, 74, 90, 4);
  TLabel* Uwzgl = Etykieta(PanKoszty, "LblUwzglKoszty", "Uwzględniając koszty:", 300, 2, nullptr);
  Uwzgl->SetHint("Cena zakupu / cena sprzedaży");
  // Derived values, refreshed when the registered price, the margin or the costs change.
  MEdCenaZakZKosztami = Edytor(PanKoszty, "MEdCenaZakZKosztami", "Cena zakupu:", 420, 22, 90, 300, false);
  MEdCenaZakZKosztami->SetHint("Cena ewidencyjna + koszty");
  MEdCenaSpZKosztami = Edytor(PanKoszty, "MEdCenaSpZKosztami", "Cena sprzedaży:", 420, 48, 90, 300, false);
  MEdCenaSpZKosztami->SetHint("(Cena ewidenycjna + koszty) + marża");

  // "Ceny sp.".
  MEdMarza = Edytor(TsCeny, "MEdMarza", "Marża:", 120, 8, 70, 8);
  Etykieta(TsCeny, "LblMarzaEfektywna1", "( rzeczywista:", 196, 11, nullptr);
  MEdMarzaEfektywna = Edytor(TsCeny, "MEdMarzaEfektywna", nullptr, 290, 8, 70, 0, false);
  Etykieta(TsCeny, "LblMarzaEfektywna2", ")", 364, 11, nullptr);
  // Its label reads as a wholesale margin or a wholesale discount, chosen from CenySpOdCenyZak
  // later in the constructor.
  MEdHurtRabat = Edytor(TsCeny, "MEdHurtRabat", nullptr, 120, 34, 70, 0);
  LblHurtRabat = Etykieta(TsCeny, "LblHurtRabat", "", 8, 37, MEdHurtRabat);
  LblHurtRabatEfektywny1 = Etykieta(TsCeny, "LblHurtRabatEfektywny1", "", 196, 37, nullptr);
  MEdHurtRabatEfektywny = Edytor(TsCeny, "MEdHurtRabatEfektywny", nullptr, 290, 34, 70, 0, false);
  Etykieta(TsCeny, "LblHurtRabatEfektywny2", ")", 364, 37, nullptr);
  MEdNocNarzut = Edytor(TsCeny, "MEdNocNarzut", nullptr, 120, 60, 70, 0);
  LblNocNarzut = Etykieta(TsCeny, "LblNocNarzut", "", 8, 63, MEdNocNarzut);
  LblNocNarzutEfektywny1 = Etykieta(TsCeny, "LblNocNarzutEfektywny1", "", 196, 63, nullptr);
  MEdNocNarzutEfektywny = Edytor(TsCeny, "MEdNocNarzutEfektywny", nullptr, 290, 60, 70, 0, false);
  Etykieta(TsCeny, "LblNocNarzutEfektywny2", ")", 364, 63, nullptr);
  Etykieta(TsCeny, "LblCenySp", "Ceny sprzedaży", 8, 92, nullptr);
  LblCenySp1 = Etykieta(TsCeny, "LblCenySp1", "netto", 160, 92, nullptr);
  LblCenySp2 = Etykieta(TsCeny, "LblCenySp2", "brutto", 250, 92, nullptr);
  // The "&" marks the label's accelerator letter.
  MEdCenaDet = Edytor(TsCeny, "MEdCenaDet", "Cena de&taliczna:", 140, 110, 80, 8);
  // The twin shows the same price in the other form, gross or net, and is never typed into.
  MEdCenaDet2 = Edytor(TsCeny, "MEdCenaDet2", nullptr, 230, 110, 80, 0, false);
  MEdCenaHurt = Edytor(TsCeny, "MEdCenaHurt", "Cena hurtowa:", 140, 136, 80, 8);
  MEdCenaHurt2 = Edytor(TsCeny, "MEdCenaHurt2", nullptr, 230, 136, 80, 0, false);
  MEdCenaDod = Edytor(TsCeny, "MEdCenaDod", "Cena dodatkowa:", 140, 162, 80, 8);
  MEdCenaDod2 = Edytor(TsCeny, "MEdCenaDod2", nullptr, 230, 162, 80, 0, false);
  MEdCenaNoc = Edytor(TsCeny, "MEdCenaNoc", "Cena nocna:", 140, 188, 80, 8);
  MEdCenaNoc2 = Edytor(TsCeny, "MEdCenaNoc2", nullptr, 230, 188, 80, 0, false);
  // Computed from the margin and the higher of the registered and the highest warehouse price, see
  // TekstEdytora.
  MEdMinCenaSprzed = Edytor(TsCeny, "MEdMinCenaSprzed", "Min. cena sprzedaży:", 140, 214, 80, 8, false);
  MEdMinCenaSprzed2 = Edytor(TsCeny, "MEdMinCenaSprzed2", nullptr, 230, 214, 80, 0, false);
  // Shared by both price pages; the item index is stored with SetCenaOtwarta, 0 to 2.
  const std::initializer_list<const char*> CenyNaKasie = {"cena zamknięta", "cena otwarta", "tylko rabat z karty"};
  CbCenaOtwarta = Lista(TsCeny, "CbCenaOtwarta", "Przy sprzedaży:", 140, 242, 170, CenyNaKasie, 8);
  MEdIloscOgolem = Edytor(TsCeny, "MEdIloscOgolem", "Ilość ogółem:", 140, 268, 80, 8, false);
  SbAsortMarza = Przycisk(TsCeny, "SbAsortMarza", "Ctrl+F5", nullptr, 650, 8, 80);
  Etykieta(TsCeny, "LblAsortMarza", "Marże z asortymentu:", 470, 11, nullptr);
  SbDostawy = Przycisk(TsCeny, "SbDostawy", "Ctrl+F6", nullptr, 650, 34, 80);
  Etykieta(TsCeny, "LblDostawy", "Historia dostaw:", 470, 37, nullptr);
  SbHZC = Przycisk(TsCeny, "SbHZC", "Ctrl+F12", nullptr, 650, 60, 80);
  Etykieta(TsCeny, "LblHZC", "Harmonogram zmian cen:", 470, 63, nullptr);
  // Hidden until DaneDoKontrolek finds a promotion.
  ShKtoreCeny = Panel(TsCeny, "ShKtoreCeny", 316, 104, 150, 56);
  LblKtoreCeny = Etykieta(ShKtoreCeny, "LblKtoreCeny", "Pokaż tutaj ceny", 8, 4, nullptr);
  LblSkrotKtoreCeny = Etykieta(ShKtoreCeny, "LblSkrotKtoreCeny", "F12", 120, 4, nullptr);
  SbCenyZwykle = Przycisk(ShKtoreCeny, "SbCenyZwykle", "ZWYKŁE", nullptr, 2, 28, 62);
  SbCenyPromocyjne = Przycisk(ShKtoreCeny, "SbCenyPromocyjne", "PROMOCYJNE", nullptr, 66, 28, 82);
  // One group index with AllowAllUp false makes the two buttons a pair in which one is always
  // down.
  for (TSpeedButton* B : {SbCenyZwykle, SbCenyPromocyjne}) {
    B->SetGroupIndex(2);
    B->SetAllowAllUp(false);
  }
  CbWysylacNaKasy = Pole(TsCeny, "CbWysylacNaKasy", "Wysyłać na urządzenia:", 470, 90, 200);
  MEdRabatKasowy = Edytor(TsCeny, "MEdRabatKasowy", "Dod. rabat na kasach:", 650, 114, 80, 470);
  // Lower bound of a pair with MEdMaxRb; storing either bound shows the other again.
  MEdMinRb = Edytor(TsCeny, "MEdMinRb", "Rabat \"z ręki\" (Torsk 7):", 620, 140, 52, 470);
  Etykieta(TsCeny, "LblMinMaxRb", "-", 675, 143, nullptr);
  MEdMaxRb = Edytor(TsCeny, "MEdMaxRb", nullptr, 684, 140, 52, 0);
  CbAkcyzowy = Pole(TsCeny, "CbAkcyzowy", "Towar akcyzowy:", 470, 168, 200);
  Etykieta(TsCeny, "LblPrzeznaczenie", "Przezn.:", 470, 196, nullptr);
  CbPrzeznaczenieUE = Pole(TsCeny, "CbPrzeznaczenieUE", "UE", 530, 194, 50);
  CbPrzeznaczenieNonUE = Pole(TsCeny, "CbPrzeznaczenieNonUE", "poza UE", 590, 194, 90);
  CbUkrycNaKasie = Pole(TsCeny, "CbUkrycNaKasie", "Ukryj na Torsk:", 470, 220, 200);

  // "Ceny sp." kept by the head office.
  MEdVrnMarza = Edytor(TsCenyVrn, "MEdVrnMarza", "Marża:", 120, 8, 70, 8);
  Etykieta(TsCenyVrn, "LblVrnMarzaEfektywna1", "( rzeczywista:", 196, 11, nullptr);
  MEdVrnMarzaEfektywna = Edytor(TsCenyVrn, "MEdVrnMarzaEfektywna", nullptr, 290, 8, 70, 0, false);
  Etykieta(TsCenyVrn, "LblVrnMarzaEfektywna2", ")", 364, 11, nullptr);
  // Bounds that only a price control of kind Rodzaj3 shows and accepts.
  MEdVrnMarzaMin = Edytor(TsCenyVrn, "MEdVrnMarzaMin", "Marża min.:", 120, 34, 70, 8);
  MEdVrnMarzaMax = Edytor(TsCenyVrn, "MEdVrnMarzaMax", "Marża max.:", 120, 60, 70, 8);
  Etykieta(TsCenyVrn, "LblVrnCenaSprzedazy", "Cena sprzedaży", 8, 92, nullptr);
  Etykieta(TsCenyVrn, "LblVrnNetto", "netto:", 170, 92, nullptr);
  Etykieta(TsCenyVrn, "LblVrnBrutto", "brutto:", 260, 92, nullptr);
  MEdVrnCenaSpNetto = Edytor(TsCenyVrn, "MEdVrnCenaSpNetto", nullptr, 150, 110, 80, 0);
  MEdVrnCenaSpBrutto = Edytor(TsCenyVrn, "MEdVrnCenaSpBrutto", nullptr, 240, 110, 80, 0);
  // The caption switches to the promotional price while a promotion runs, see PokazKtoreCeny.
  LblVrnCenaSp = Etykieta(TsCenyVrn, "LblVrnCenaSp", "Aktualna:", 8, 113, MEdVrnCenaSpNetto);
  MEdVrnCenaMinNetto = Edytor(TsCenyVrn, "MEdVrnCenaMinNetto", "Minimalna:", 150, 136, 80, 8, false);
  MEdVrnCenaMinBrutto = Edytor(TsCenyVrn, "MEdVrnCenaMinBrutto", nullptr, 240, 136, 80, 0, false);
  MEdVrnCenaMaxNetto = Edytor(TsCenyVrn, "MEdVrnCenaMaxNetto", "Maksymalna:", 150, 162, 80, 8, false);
  MEdVrnCenaMaxBrutto = Edytor(TsCenyVrn, "MEdVrnCenaMaxBrutto", nullptr, 240, 162, 80, 0, false);
  // Shown only while a promotion runs; edits the price that applies after it.
  MEdVrnCenaPoPromNetto = Edytor(TsCenyVrn, "MEdVrnCenaPoPromNetto", nullptr, 150, 188, 80, 0);
  MEdVrnCenaPoPromBrutto = Edytor(TsCenyVrn, "MEdVrnCenaPoPromBrutto", nullptr, 240, 188, 80, 0);
  LblVrnCenaPoProm = Etykieta(TsCenyVrn, "LblVrnCenaPoProm", "Po zakończ. promocji:", 8, 191, MEdVrnCenaPoPromNetto);
  CbVrnCenaOtwarta = Lista(TsCenyVrn, "CbVrnCenaOtwarta", "Przy sprzedaży:", 150, 216, 170, CenyNaKasie, 8);
  MEdVrnIloscOgolem = Edytor(TsCenyVrn, "MEdVrnIloscOgolem", "Ilość ogółem:", 150, 242, 80, 8, false);
  CbVrnWysylacNaKasy = Pole(TsCenyVrn, "CbVrnWysylacNaKasy", "Wysyłać na urządzenia:", 420, 8, 200);
  MEdVrnRabatKasowy = Edytor(TsCenyVrn, "MEdVrnRabatKasowy", "Dod. rabat na kasach:", 600, 34, 80, 420);
  SbVrnDostawy = Przycisk(TsCenyVrn, "SbVrnDostawy", "Ctrl+F6", nullptr, 600, 60, 80);
  Etykieta(TsCenyVrn, "LblVrnDostawy", "Historia dostaw:", 420, 63, nullptr);
  SbVrnHZC = Przycisk(TsCenyVrn, "SbVrnHZC", "Ctrl+F12", nullptr, 600, 86, 80);
  Etykieta(TsCenyVrn, "LblVrnHZC", "Harmonogram zmian cen:", 420, 89, nullptr);
  CbVrnStatusZak =
      Lista(TsCenyVrn, "CbVrnStatusZak", nullptr, 420, 140, 160, {"ZABRONIONY", "DOZWOLONY", "OBOWIĄZKOWY"}, 0);
  Etykieta(TsCenyVrn, "LblVrnStatusZak", "Status dla zakupów i zamówień:", 420, 122, CbVrnStatusZak);
  LblVrnStatusTow = Etykieta(TsCenyVrn, "LblVrnStatusTow", "", 420, 166, nullptr);

  // "Opis dod.".
  EdOpis1 = Edycja(TsOpisDodatkowy, "EdOpis1", "Opis 1:", 100, 8, 289, 8);
  EdOpis2 = Edycja(TsOpisDodatkowy, "EdOpis2", "Opis 2:", 100, 34, 289, 8);
  EdOpis3 = Edycja(TsOpisDodatkowy, "EdOpis3", "Opis 3:", 100, 60, 289, 8);
  EdOpis4 = Edycja(TsOpisDodatkowy, "EdOpis4", "Opis 4:", 100, 86, 289, 8);
  // Shown beside the description field FOpisKompletu names, see DaneDoKontrolki.
  SbKomplet = Przycisk(TsOpisDodatkowy, "SbKomplet", "...", "Wybierz komplet", 368, 8, 21);
  SbKomplet->SetVisible(false);
  EdTermWazn = Edycja(TsOpisDodatkowy, "EdTermWazn", "Termin ważności:", 130, 114, 60, 8);
  Etykieta(TsOpisDodatkowy, "LblTermWaznDni", "dni", 196, 117, nullptr);
  // Read-only; set through SbPowiazanie and cleared through SbKasujPowiazanie.
  EdPowiazanie = new TEdit(this);
  EdPowiazanie->SetParent(TsOpisDodatkowy);
  EdPowiazanie->SetName("EdPowiazanie");
  EdPowiazanie->SetBounds(130, 140, 215, 21);
  EdPowiazanie->SetReadOnly(true);
  Etykieta(TsOpisDodatkowy, "LblPowiazanie", "Opak. zwrotne:", 8, 143, EdPowiazanie);
  SbPowiazanie = Przycisk(TsOpisDodatkowy, "SbPowiazanie", "...", "Wybierz opakowanie", 346, 140, 21);
  SbKasujPowiazanie = Przycisk(TsOpisDodatkowy, "SbKasujPowiazanie", "x", "Bez opakowania", 368, 140, 21);
  // Enabled only with packaging chosen and no tandem sale.
  MEdIleWOpak = Edytor(TsOpisDodatkowy, "MEdIleWOpak", nullptr, 130, 166, 60, 0);
  LblIleWOpak = Etykieta(TsOpisDodatkowy, "LblIleWOpak", "ile w opak.:", 8, 169, MEdIleWOpak);
  CbTandem = Pole(TsOpisDodatkowy, "CbTandem", "sprzedaż w tandemie na kasach", 200, 167, 220);
  MEdIleWZgrzewce = Edytor(TsOpisDodatkowy, "MEdIleWZgrzewce", "Ilość w opak. zbiorczym:", 180, 192, 80, 8);
  MEdIleWCalosci = Edytor(TsOpisDodatkowy, "MEdIleWCalosci", "Ile kilogramów / litrów:", 180, 218, 80, 8);
  EdPrefPlu = Edycja(TsOpisDodatkowy, "EdPrefPlu", "Preferowany nr na kasie:", 180, 244, 80, 8);
  SbPrefPLU = Przycisk(TsOpisDodatkowy, "SbPrefPLU", "?", "Podpowiedź (Ctrl+Enter)", 262, 244, 21);
  MEdUbytki = Edytor(TsOpisDodatkowy, "MEdUbytki", nullptr, 180, 270, 80, 0);
  LblUbytki = Etykieta(TsOpisDodatkowy, "LblUbytki", "Ubytki:", 8, 273, MEdUbytki);
  // Hidden, with its label, when no batch profiles exist.
  CbObslugaPartii = Lista(TsOpisDodatkowy, "CbObslugaPartii", nullptr, 180, 296, 160, {}, 0);
  LblObslugaPartii = Etykieta(TsOpisDodatkowy, "LblObslugaPartii", "Obsługa partii:", 8, 299, CbObslugaPartii);
  Etykieta(TsOpisDodatkowy, "LblNotatki", "Notatki:", 432, 11, nullptr);
  MemNotatki = Notatka(TsOpisDodatkowy, "MemNotatki", 432, 30, 316, 306);

  // "Stan w mag.".
  PanStany = Panel(TsStany, "PanStany", 0, 0, 0, 0);
  PanStany->SetAlign(alClient);
  HdStany = Naglowek(PanStany, "HdStany");
  KolumnaWykazu(HdStany, "Nazwa", "Magazyn", 200, maLeftTop, true);
  for (auto [Nazwa, Tytul] : {std::pair{"StanMag", "Ilość"}, {"BlokadaMag", "Blokada"}, {"CenaMag", "Cena mag."},
                              {"StanMin", "Stan min."}, {"StanMax", "Stan max."}})
    KolumnaWykazu(HdStany, Nazwa, Tytul, 100, maRightBottom, true);
  // The totals row shares HdStany, so its columns line up with the stock grid's.
  GrStanyRazem = SiatkaTekstu(PanStany, "GrStanyRazem", nullptr, alBottom);
  GrStanyRazem->SetHeader(HdStany);
  GrStanyRazem->SetScrollBars(ssNone);
  GrStanyRazem->SetHeight(22);
  GrStanyRazem->SetRows(1);
  GrStanyRazem->SetEnabled(false);
  GrStanyRazem->SetMode(mgmStatic);
  GrStanyRazem->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrStanyRazemGetText(S, C, R, T); };
  GrStanyRazem->OnGetAlignment = [](TObject*, int, int, TMAlignment& A) { A = maRightBottom; };
  // Only the quantity and block columns keep the grid's background, the numeric columns
  // GrStanyRazemGetText fills.
  GrStanyRazem->OnGetColors = [](TObject*, int C, int, TColor& Tlo, TColor&, bool) {
    if (C != 1 && C != 2) Tlo = clBtnFace;
  };
  // Bound to QStany in DaneDoKontrolek and unbound in the destructor.
  GrStany = SiatkaDanych(PanStany, "GrStany", HdStany);
  GrStany->OnAfterEdit = [this](TObject* S) { GrStanyAfterEdit(S); };

  // "Kody dod.".
  CbKodDlaZamowien = Lista(TsDodKody, "CbKodDlaZamowien", "Kod drukowany na zamówieniach:", 220, 8, 160, {}, 8);
  PanDodKody = Panel(TsDodKody, "PanDodKody", 0, 36, 752, 306);
  HdDodKody = Naglowek(PanDodKody, "HdDodKody");
  KolumnaWykazu(HdDodKody, "Kod", "Kod", 140, maLeftTop, true);
  KolumnaWykazu(HdDodKody, "Skrot", "Skrót (nazwa na kasach)", 200, maLeftTop, true);
  KolumnaWykazu(HdDodKody, "PrefPlu", "Pref. nr na kasie", 120, maRightBottom, true);
  KolumnaWykazu(HdDodKody, "IleWKodzie", "Ilość w op. zb.", 110, maRightBottom, true);
  KolumnaWykazu(HdDodKody, "PoziomCen", "Poziom cen", 110, maLeftTop, true);
  // One row per additional code plus, when codes may be added, a last "<nowy kod>" row at index
  // GetIloscKodowDod().
  GrDodKody = SiatkaTekstu(PanDodKody, "GrDodKody", HdDodKody, alClient);
  GrDodKody->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrDodKodyGetText(S, C, R, T); };
  GrDodKody->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) {
    // The new-code row starts empty in the editor.
    if (R < Towar()->GetIloscKodowDod()) GrDodKodyGetText(S, C, R, T);
  };
  GrDodKody->OnGetAlignment = [this](TObject*, int C, int R, TMAlignment& A) {
    // Only the placeholder cell of the new-code row is centred.
    if (C == 0 && R == Towar()->GetIloscKodowDod()) A = maCenter;
  };
  GrDodKody->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& E) {
    GrDodKodyGetEditStyle(S, C, R, St, E);
  };
  GrDodKody->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    GrDodKodyAcceptText(S, C, R, V, I);
  };
  GrDodKody->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrDodKodyButtonClick(S, C, R, D); };
  GrDodKody->OnGetDropList = [this](TObject*, int C, int R, TStrings* L, int&) {
    // Only column 4 of an existing row drops down, offering the four price levels.
    if (C != 4 || R < 0 || R >= Towar()->GetIloscKodowDod()) return;
    L->Clear();
    for (const char* N : PoziomyCen) L->Add(N);
  };
  GrDodKody->OnGetColors = [this](TObject*, int C, int R, TColor&, TColor& Pismo, bool Wyrozniony) {
    TDmHLVTowar* T = Towar();
    const int N = T->GetIloscKodowDod();
    // The new-code row is drawn green.
    if (R == N) {
      Pismo = Wyrozniony ? clLime : clGreen;
    } else if (MozeEdytowacKody() && R >= 0 && R < N && WierszKoduOtwarty(R)) {
      // A code already on tills is drawn red in the code and quantity columns, and in the
      // short-name column when short names are locked; GrDodKodyGetEditStyle closes the same
      // cells.
      const bool Kasy = FWyslanyNaKasy && T->CzyKodDodWyslany(R);
      if (((C == 0 || C == 3) && Kasy) || (C == 1 && Kasy && FBlokadaSkrotu)) Pismo = Wyrozniony ? clRed : clMaroon;
    }
  };
  // The status bar depends on the selected row, e.g. whether "UsunKod" is enabled.
  GrDodKody->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  GrDodKody->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E, bool& H) {
    GrDodKodyNavigation(S, N, C, R, L, T, E, H);
  };

  // "Dostawcy".
  EdProducent = new TEdit(this);
  EdProducent->SetParent(TsDostawcy);
  EdProducent->SetName("EdProducent");
  EdProducent->SetBounds(170, 8, 300, 21);
  EdProducent->SetReadOnly(true);
  Etykieta(TsDostawcy, "LblProducent", "Producent tego towaru:", 8, 11, EdProducent);
  SbProducent = Przycisk(TsDostawcy, "SbProducent", "...", "Wybierz producenta", 471, 8, 21);
  SbKasujProducenta = Przycisk(TsDostawcy, "SbKasujProducenta", "x", "Bez producenta", 493, 8, 21);
  Etykieta(TsDostawcy, "LblDostawcy", "Dostawcy tego towaru:", 8, 36, nullptr);
  PanDostawcy = Panel(TsDostawcy, "PanDostawcy", 0, 54, 752, 200);
  HdDostawcy = Naglowek(PanDostawcy, "HdDostawcy");
  KolumnaWykazu(HdDostawcy, "Nazwa", "Nazwa dostawcy", 480, maLeftTop, true);
  // Hidden unless supply sources are managed centrally, see DaneDoKontrolki(GrDostawcy).
  KolumnaWykazu(HdDostawcy, "Status", "Status", 120, maLeftTop, false);
  GrDostawcy = SiatkaTekstu(PanDostawcy, "GrDostawcy", HdDostawcy, alClient);
  GrDostawcy->SetMode(mgmStatic);
  GrDostawcy->SetReadOnly(true);
  GrDostawcy->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrDostawcyGetText(S, C, R, T); };
  // The "<nowy dostawca towaru>" row is centred and, below, drawn green.
  GrDostawcy->OnGetAlignment = [this](TObject*, int C, int R, TMAlignment& A) {
    A = C == 0 && R == Towar()->GetListaDostawcow()->GetLiczbaElementow() ? maCenter : maLeftTop;
  };
  GrDostawcy->OnGetColors = [this](TObject*, int, int R, TColor&, TColor& Pismo, bool Wyrozniony) {
    if (R == Towar()->GetListaDostawcow()->GetLiczbaElementow()) Pismo = Wyrozniony ? clLime : clGreen;
  };
  GrDostawcy->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  GrDostawcy->OnCellClick = [this](TObject*, int, int, int, int, TMouseButton Przycisk, TShiftState Shift) {
    // Double-clicking that last row adds a supplier when adding is allowed.
    if (Przycisk == mbLeft && Shift.Contains(ssDouble) && MoznaDodawacDostawcow() &&
        GrDostawcy->SelRow() == Towar()->GetListaDostawcow()->GetLiczbaElementow())
      DodajDostawce();
  };
  Etykieta(TsDostawcy, "LblUwagiDoDostaw", "Uwagi do dostaw:", 8, 260, nullptr);
  MemUwagiDoDostaw = Notatka(TsDostawcy, "MemUwagiDoDostaw", 8, 278, 740, 60);

  // "Gastronomia".
  Etykieta(TsGastro, "LblAtrybuty", "Atrybuty:", 8, 11, nullptr);
  MemAtrybuty = Notatka(TsGastro, "MemAtrybuty", 8, 30, 400, 200);
  EdNrDrukarki = Edycja(TsGastro, "EdNrDrukarki", nullptr, 600, 8, 60, 0);
  LblNrDrukarki = Etykieta(TsGastro, "LblNrDrukarki", "Nr drukarki kuchennej:", 430, 11, EdNrDrukarki);
  SbWzorzecZestawu = Przycisk(TsGastro, "SbWzorzecZestawu", "Ctrl+W", nullptr, 600, 34, 80);
  LblWzorzecZestawu = Etykieta(TsGastro, "LblWzorzecZestawu", "Wzorzec zestawu:", 430, 37, nullptr);
  SbWzorzecReceptury = Przycisk(TsGastro, "SbWzorzecReceptury", "Ctrl+E", nullptr, 600, 60, 80);
  LblWzorzecReceptury = Etykieta(TsGastro, "LblWzorzecReceptury", "Wzorzec receptury:", 430, 63, nullptr);

  // The bar; most buttons are there for their shortcut only.
  {
    const TShiftState Ctrl = TShiftState() << ssCtrl, Shift = TShiftState() << ssShift;
    struct TPrzycisk {
      const char* Nazwa;
      const char* Tekst;
      TShortCut Skrot;
      bool Widoczny;
    };
    // Hidden buttons exist only for their shortcuts; UstawPrzyciski changes visibility and state
    // later.
    const TPrzycisk Przyciski[] = {
        {"EtykietaSys", "EtykietaSys", ShortCut(VK_F3, Ctrl), false},
        {"EtykietySpec", "Etykieta", ShortCut(VK_F3, TShiftState()), true},
        {"UsunKod", "Usuń kod dod", ShortCut(VK_DELETE, Ctrl), true},
        {"AsortMarza", "AsortMarza", ShortCut(VK_F5, Ctrl), false},
        {"HistoriaDostaw", "HistoriaDostaw", ShortCut(VK_F6, Ctrl), false},
        {"PrevTab", "Poprz. zakładka", ShortCut(VK_F11, Shift), false},
        {"PrevTabInaczej", "Poprzednia zakładka", ShortCut(VK_TAB, TShiftState() << ssCtrl << ssShift), false},
        {"NextTab", "Zmiana zakładki", ShortCut(VK_F11, TShiftState()), false},
        {"NextTabInaczej", "Następna zakładka", ShortCut(VK_TAB, Ctrl), false},
        {"TabParametry", "TabParametry", ShortCut(VK_F4, TShiftState()), false},
        {"TabCeny", "TabCeny", ShortCut(VK_F5, TShiftState()), false},
        {"TabOpisDodatkowy", "TabOpisDodatkowy", ShortCut(VK_F6, TShiftState()), false},
        {"TabStany", "TabStany", ShortCut(VK_F7, TShiftState()), false},
        {"TabDodKody", "TabDodKody", ShortCut(VK_F8, TShiftState()), false},
        {"TabDostawcy", "TabDostawcy", ShortCut(VK_F9, TShiftState()), false},
        {"TabGastro", "TabGastro", ShortCut(VK_F9, Ctrl), false},
        {"Zdjecie", "Zdjęcie", ShortCut(VK_F11, Ctrl), false},
        {"Kasuj", "Kasuj", ShortCut(VK_DELETE, TShiftState()), false},
        {"Dodaj", "Dodaj", ShortCut(VK_INSERT, TShiftState()), false},
        {"Partie", "Partie", ShortCut(VK_F7, Ctrl), false},
        {"Kontrakty", "Kontrakty", ShortCut('K', Ctrl), false},
        {"Obrot", "Obrót", ShortCut('O', Ctrl), false},
        {"Przychod", "Przychód", ShortCut('P', Ctrl), false},
        {"Rozchod", "Rozchód", ShortCut('R', Ctrl), false},
        {"StanyNaSklepach", "Stany na sklepach", ShortCut('S', Ctrl), false},
        {"HistoriaZmianCen", "Historia zmian cen", ShortCut('H', Ctrl), false},
        {"Eksport", "Eksport", ShortCut(VK_F10, TShiftState()), false},
        {"KtoreCeny", "Które ceny", ShortCut(VK_F12, TShiftState()), false},
        {"HZC", "HZC", ShortCut(VK_F12, Ctrl), false},
        {"Artykul", "Artykul", ShortCut('A', Ctrl), false},
        {"PokazArtykul", "PokazArtykul", ShortCut('I', Ctrl), false},
        {"WzorzecZestawu", "WzorzecZestawu", ShortCut('W', Ctrl), false},
        {"WzorzecReceptury", "WzorzecReceptury", ShortCut('E', Ctrl), false},
    };
    // Added to the status bar in the table's order and shown or hidden as the entry says.
    for (const TPrzycisk& P : Przyciski) DodajPrzycisk(StatBar, P.Nazwa, P.Tekst, P.Skrot)->SetVisible(P.Widoczny);
    StatBar->FindButton("Eksport")->Description = "Wymuś eksport";
  }

  // Side buttons. The pickers start with the Tag 12 ("nothing chosen yet").
  for (TSpeedButton* B : {SbCKU, SbAsortyment, SbNowaKategoria, SbNowaJM, SbPowiazanie, SbKasujPowiazanie, SbPrefPLU,
                          SbKomplet, SbProducent, SbKasujProducenta, SbArtykul, SbPokazArtykul})
    B->Tag = 12;
  // Binds a button to a member handler; the lambda keeps the member pointer by value.
  auto Klik = [this](TSpeedButton* b, void (TFmHLVFormularzTowaru::*obsluga)(TObject*)) {
    b->OnClick = [this, obsluga](TObject* S) { (this->*obsluga)(S); };
  };
  Klik(SbKasujPowiazanie, &TFmHLVFormularzTowaru::SbKasujPowiazanieClick);
  Klik(SbAsortMarza, &TFmHLVFormularzTowaru::SbAsortMarzaClick);
  Klik(SbKasujProducenta, &TFmHLVFormularzTowaru::SbKasujProducentaClick);
  Klik(SbCKU, &TFmHLVFormularzTowaru::SbCKUClick);
  Klik(SbPrefPLU, &TFmHLVFormularzTowaru::SbPrefPLUClick);
  Klik(SbNowaKategoria, &TFmHLVFormularzTowaru::SbNowaKategoriaClick);
  Klik(SbNowaJM, &TFmHLVFormularzTowaru::SbNowaJMClick);
  Klik(SbCenyZwykle, &TFmHLVFormularzTowaru::SbKtoreCenyClick);
  Klik(SbCenyPromocyjne, &TFmHLVFormularzTowaru::SbKtoreCenyClick);
  Klik(SbProducent, &TFmHLVFormularzTowaru::SbProducentClick);
  Klik(SbPowiazanie, &TFmHLVFormularzTowaru::SbPowiazanieClick);
  Klik(SbKomplet, &TFmHLVFormularzTowaru::SbKompletClick);
  Klik(SbAsortyment, &TFmHLVFormularzTowaru::SbAsortymentClick);
  Klik(SbDostawy, &TFmHLVFormularzTowaru::SbDostawyClick);
  Klik(SbVrnDostawy, &TFmHLVFormularzTowaru::SbDostawyClick);
  Klik(SbHZC, &TFmHLVFormularzTowaru::SbHZCClick);
  Klik(SbVrnHZC, &TFmHLVFormularzTowaru::SbHZCClick);
  Klik(SbWzorzecReceptury, &TFmHLVFormularzTowaru::SbWzorzecRecepturyClick);
  Klik(SbWzorzecZestawu, &TFmHLVFormularzTowaru::SbWzorzecZestawuClick);
  Klik(SbArtykul, &TFmHLVFormularzTowaru::SbArtykulClick);
  Klik(SbPokazArtykul, &TFmHLVFormularzTowaru::SbPokazArtykulClick);
  Klik(SbZdjecie, &TFmHLVFormularzTowaru::SbZdjecieClick);
  LblCenaEw1->OnClick = [this](TObject* S) { LblCenaEw1Click(S); };

  // What the card needs of the database, read once.
  auto Par = [this](short nr) { return Wykazy->ParametrKonfiguracji(nr, true)->GetAsInteger(); };
  // Each flag is the parameter's integer read as a boolean.
  FDaneLogistyczne = Par(ParDaneLogistyczne) != 0;
  FCenyBrutto = Par(ParCenyBrutto) != 0;
  FWymuszanieCenyZak = Par(ParWymuszanieCenyZak) != 0;
  FWymuszanieMarzy = Par(ParWymuszanieMarzy) != 0;
  FBlokadaSkrotu = Par(ParBlokadaSkrotu) != 0;
  FBlokadaStawki = Par(ParBlokadaStawki) != 0;
  FSprzedazUbytki = Par(ParSprzedazUbytki) != 0;
  FArtykuly = Par(ParArtykuly) != 0;
  // A number, not a flag: 1 to 4 names the description field holding a set's name; any other value
  // means none.
  FOpisKompletu = Par(ParKomplety);
  // Central-control flags: the first selects the head-office price page and the central locks, the
  // second the centrally managed supplier list.
  FCentralneTowary = CzyFlagaKontroliCentralnej(Wykazy, "ZarzTowK");
  FCentralneZrodlaDostaw = CzyFlagaKontroliCentralnej(Wykazy, "ZarzZrDostK");
  TDmHLVTowar* T = Towar();
  // Hidden until DaneDoKontrolek finds a promotion.
  for (TControl* C : std::initializer_list<TControl*>{SbCenyZwykle, SbCenyPromocyjne, LblKtoreCeny,
                                                      LblSkrotKtoreCeny, ShKtoreCeny})
    C->SetVisible(false);
  // A new product's margins follow its assortment while the toggle is down.
  if (T->CzyNowy() && !FCentralneTowary) {
    // A toggle that stays down while margins come from the assortment.
    SbAsortMarza->SetAllowAllUp(true);
    SbAsortMarza->SetGroupIndex(1);
    SbAsortMarza->SetDown(T->MarzaZAsortymentu);
    // With the toggle down and an assortment chosen, the margins are taken at once.
    if (T->MarzaZAsortymentu && T->GetAsId() >= 0) T->UstawMarzeZAsortymentu();
  } else {
    // Otherwise a plain button that applies the assortment margins once per press.
    SbAsortMarza->SetAllowAllUp(false);
    SbAsortMarza->SetGroupIndex(0);
    SbAsortMarza->SetDown(false);
  }
  // Sale prices based on the purchase price show wholesale and night margins; otherwise a
  // wholesale discount and a night surcharge.
  const bool Marze = T->CenySpOdCenyZak;
  LblHurtRabat->SetCaption(Marze ? "Marża hurtowa:" : "Rabat hurtowy:");
  LblHurtRabatEfektywny1->SetCaption(Marze ? "( rzeczywista:" : "( rzeczywisty:");
  LblNocNarzut->SetCaption(Marze ? "Marża nocna:" : "Narzut nocny:");
  LblNocNarzutEfektywny1->SetCaption(Marze ? "( rzeczywista:" : "( rzeczywisty:");

  FListaJednostek = TDmHLVWDBase::Utworz<TDmHLVListaJednostek>(false, Wykazy);
  FListaKategorii = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, Wykazy);
  FListaKodowWazonych = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, Wykazy);
  FTowarPomocniczy = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
  FElementKontrahenta = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
  FStawkiVat = std::make_unique<THLVStawkiVat>();
  FKategoria = TDmHLVWDBase::Utworz<TDmHLVKategoria>(Wykazy);
  // Created without an owner; the unique pointer frees it.
  FParametry.reset(new TFmHLVParametry(nullptr));
  FParametry->SetParent(PanParametry);
  // Only a shown control takes its parent's alignment.
  FParametry->Show();
  FParametry->SetAlign(alClient);
  // Fills the unit list and clears a unit the list does not hold.
  WypelnijJednostki();
  WypelnijKategorie();
  FListaKodowWazonych->Odswiez();
  FStawkiVat->Wczytaj(Wykazy->BazaDanych);
  // A rate no longer in the VAT table is still offered for the product's own.
  if (T->CzyJestStawka()) FStawkiVat->Add(T->GetStawka());
  // A new product is never on tills; this flag locks the type and, with their parameters, the
  // short name and the VAT rate.
  FWyslanyNaKasy = !T->CzyNowy() && CzyTowarNaKasach(Wykazy->BazaDanych, T->GetId());
  // Built in FStawkiVat's order, which keeps item index and FStawkiVat index equal.
  for (int I = 0; I < FStawkiVat->GetCount(); ++I)
    CbStawka->Items()->Add(StawkaVatNaTekst(FStawkiVat->GetByIdx(I), true));
  for (int I = 0; I < 3; ++I) CbSkladowanie->Items()->Add(NazwaSkladowania(I));
  FProfilePartii = HLVNazwyProfiliPrtMag(Wykazy);
  LblObslugaPartii->SetVisible(FProfilePartii != nullptr);
  CbObslugaPartii->SetVisible(FProfilePartii != nullptr);
  if (FProfilePartii)
    for (const std::string& Nazwa : FProfilePartii->Nazwy) CbObslugaPartii->Items()->Add(Nazwa);
  // Two sets of field numbers: those a central change lock protects and those a product with a CKU
  // protects; CzyMoznaEdytowacPole and KopiujDoRozmiarow use them.
  WczytajPolaReplikacjiTowaru(Wykazy, FPolaBlokowaneZmianami, FPolaBlokowaneCKU);
  int Nr = 0, Ile = 0;
  // Only the answer is kept; Nr and Ile are not used.
  FSklepWSieci = Wykazy->CzySklepWSieci(Nr, Ile, false);
  // Taken in the constructor, before DaneDoKontrolek swaps in regular prices, so these are the
  // prices the element held when loaded; SprawdzMarginesZmianyCeny measures changes against them
  // and the opening rate.
  FCenaDetPrzyOtwarciu = T->GetCenaDet();
  FCenaHurtPrzyOtwarciu = T->GetCenaHurt();
  FCenaDodPrzyOtwarciu = T->GetCenaDod();
  FCenaNocPrzyOtwarciu = T->GetCenaNoc();
  FStawkaPrzyOtwarciu = T->GetStawka();
  // A user who may create only one kind of card gets a new product of that kind: with only the
  // press right, a non-press product becomes type 0 subtype 1; with only the goods right, a press
  // product becomes subtype 0. With both rights, or neither, nothing changes.
  if (T->CzyNowy()) {
    const std::string S = T->GetSpecjalneBlokadyWSklepie();
    const bool Towary = CzyMoznaZakladacKartotekiTowarow(Wykazy, S), Prasa = CzyMoznaZakladacKartotekiPrasy(Wykazy, S);
    const bool JestPrasa = T->GetTypTowaru() == 0 && T->GetSledzPartii() == 1;
    if (!(Towary && Prasa)) {
      if (Towary && JestPrasa) T->SetSledzPartii(0);
      if (Prasa && !JestPrasa) {
        T->SetTypTowaru(0);
        T->SetSledzPartii(1);
      }
    }
  }
}

TFmHLVFormularzTowaru::~TFmHLVFormularzTowaru() {
  // The grid must not keep pointing at the element's query.
  GrStany->SetDataSet(nullptr);
  // Closed without saving: the element again holds what the database holds.
  if (FCenyZamienione) {
    // CofnijZamianeCen resets and may set these flags; they are restored to what they held before.
    const bool S = FZapiszStareCeny, Z = FZapiszStaraCeneZak;
    CofnijZamianeCen();
    FZapiszStareCeny = S;
    FZapiszStaraCeneZak = Z;
  }
}

TDmHLVTowar* TFmHLVFormularzTowaru::Towar() { return static_cast<TDmHLVTowar*>(Element); }

// nr is a bit number in the logged-in user's rights.
bool TFmHLVFormularzTowaru::Prawo(int nr) { return Wykazy->BazaDanych->GetUprawnienia().test(nr); }

// A code of only spaces counts as none.
bool TFmHLVFormularzTowaru::MaCKU() { return !Trim(Towar()->GetCKU()).empty(); }

// Ile is not used.
bool TFmHLVFormularzTowaru::CzyCentrala() {
  int Ile = 0;
  return Wykazy->CzyCentralaSieci(Ile, false);
}

void TFmHLVFormularzTowaru::WypelnijJednostki() {
  FListaJednostek->SetPoleSortowania("Nazwa");
  FListaJednostek->SetSortowanieRosnace(true);
  FListaJednostek->Odswiez();
  CbJM->Items()->Clear();
  bool Jest = false;
  for (int I = 0; I < FListaJednostek->GetLiczbaElementow(); ++I) {
    FListaJednostek->SetPozycja(I);
    CbJM->Items()->Add(FListaJednostek->GetOpisBiezacego());
    Jest = Jest || FListaJednostek->GetBiezaceId() == Towar()->GetJMId();
  }
  if (!Jest) Towar()->SetJMId(-1);
}

void TFmHLVFormularzTowaru::WypelnijKategorie() {
  FListaKategorii->SetPoleSortowania("Nazwa");
  FListaKategorii->SetSortowanieRosnace(true);
  FListaKategorii->Odswiez();
  CbKategoria->Items()->Clear();
  CbKategoria->Items()->Add("<nie wybrana>");
  bool Jest = false;
  for (int I = 0; I < FListaKategorii->GetLiczbaElementow(); ++I) {
    FListaKategorii->SetPozycja(I);
    CbKategoria->Items()->Add(FListaKategorii->GetOpisBiezacego());
    Jest = Jest || FListaKategorii->GetBiezaceId() == Towar()->GetKatId();
  }
  if (!Jest) Towar()->SetKatId(-1);
}

// False for a position outside the table, such as -1 from an empty combo; the outputs are then
// untouched.
bool TFmHLVFormularzTowaru::RozlozTypTowaru(int& typ, int& podtyp, int pozycja) {
  if (pozycja < 0 || pozycja >= int(std::size(TypyTowaru))) return false;
  typ = TypyTowaru[pozycja].Typ;
  podtyp = TypyTowaru[pozycja].Podtyp;
  return true;
}

// For type 0 the subtype must match; other types take their only row. So (0, 5) gives 5, (2, any)
// gives 8, and (0, 9) gives -1, which leaves the combo empty.
int TFmHLVFormularzTowaru::PozycjaTypuTowaru(int typ, int podtyp) {
  for (int I = 0; I < int(std::size(TypyTowaru)); ++I)
    if (TypyTowaru[I].Typ == typ && (typ != 0 || TypyTowaru[I].Podtyp == podtyp)) return I;
  return -1;
}

// ---------------------------------------------------------------- rights

bool TFmHLVFormularzTowaru::MozeZakladacKartoteki() {
  // Either right to create cards counts here; the kind is checked in ZmienTyp and PrzedZapisem.
  const std::string S = Towar()->GetSpecjalneBlokadyWSklepie();
  return CzyMoznaZakladacKartotekiTowarow(Wykazy, S) || CzyMoznaZakladacKartotekiPrasy(Wykazy, S);
}

// The same pattern holds in each check below: a new product needs only a right to create cards, a
// saved one the specific right.
bool TFmHLVFormularzTowaru::CzyMoznaDodawacKodyDodatkowe() {
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoKodowDod);
}
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacCeneZak() {
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoCenyZak);
}
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacStawke() {
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoStawki);
}
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacCeneDet() {
  // The specific price right or the general sale-price right.
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoCenyDet) || Prawo(PrawoCenySp);
}
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacCeneHurt() {
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoCenyHurt) || Prawo(PrawoCenySp);
}
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacCeneNoc() {
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoCenyNoc) || Prawo(PrawoCenySp);
}
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacCeneDod() {
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoCenyDod) || Prawo(PrawoCenySp);
}
// All four specific rights together, or the general one.
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacCenySp() {
  if (Towar()->CzyNowy()) return MozeZakladacKartoteki();
  return (Prawo(PrawoCenyDet) && Prawo(PrawoCenyHurt) && Prawo(PrawoCenyNoc) && Prawo(PrawoCenyDod)) ||
         Prawo(PrawoCenySp);
}
// For a saved product the creation rights do not count.
bool TFmHLVFormularzTowaru::CzyMoznaZmieniacTowar() {
  return Prawo(PrawoTowaru) || (Towar()->CzyNowy() && MozeZakladacKartoteki());
}
// PrawoTowaru allows it in every case.
bool TFmHLVFormularzTowaru::CzyMoznaPrzydzielacDoUrzadzen() {
  if (Prawo(PrawoTowaru)) return true;
  return Towar()->CzyNowy() ? MozeZakladacKartoteki() : Prawo(PrawoUrzadzen);
}

// Any one right opens the card for editing; each control then checks its own.
bool TFmHLVFormularzTowaru::CzyMoznaEdytowac() {
  return CzyMoznaDodawacKodyDodatkowe() || CzyMoznaZmieniacCeneZak() || CzyMoznaZmieniacStawke() ||
         CzyMoznaZmieniacCeneDet() || CzyMoznaZmieniacCeneHurt() || CzyMoznaZmieniacCeneNoc() ||
         CzyMoznaZmieniacCeneDod() || CzyMoznaZmieniacCenySp() || CzyMoznaZmieniacTowar() ||
         CzyMoznaPrzydzielacDoUrzadzen();
}

// pole is a field number used throughout DaneDoKontrolki and KontrolkaDoDanych. No editing at all
// gives false; then the central lock (field 19 skips it, field 0 uses kind 1, field 2 kind 6,
// others kind 3); a new product or one outside a network stops with true; then the price locks for
// fields 0 and 1, the CKU field set when the product has a CKU, and the change-lock field set.
bool TFmHLVFormularzTowaru::CzyMoznaEdytowacPole(int pole) {
  if (!CzyMoznaEdytowac()) return false;
  // Kind 6 always blocks under central products, so field 2 (EdIndeks1) is then closed for every
  // product.
  if (pole != 19 && CzyBlokadaCentralna(pole == 0 ? 1 : pole == 2 ? 6 : 3)) return false;
  TDmHLVTowar* T = Towar();
  if (T->CzyNowy() || !FSklepWSieci) return true;
  // Field 0 is the VAT rate, which CbStawka checks with P(0); it closes under either price lock.
  if (pole == 0 && (T->GetBlokCenyZak() || T->GetBlokCenSp())) return false;
  if (pole == 1 && (T->GetBlokCenSp() || !CzyMoznaZmieniacCenySp())) return false;
  if (FPolaBlokowaneCKU.test(pole) && MaCKU()) return false;
  return !(T->GetBlokZmian() && FPolaBlokowaneZmianami.test(pole));
}

// rodzaj is a kind of central lock: 2 and 8 never block, 6 always does, 7 follows PiatePoleC, 4
// needs a control of kind Rodzaj2, and the rest follow Zweryfikowany. Without central products
// nothing blocks, and a new product is blocked only by kind 6.
bool TFmHLVFormularzTowaru::CzyBlokadaCentralna(int rodzaj) {
  if (!FCentralneTowary) return false;
  if (rodzaj == 6) return true;
  TDmHLVTowar* T = Towar();
  if (T->CzyNowy() || rodzaj == 2 || rodzaj == 8) return false;
  int Status;
  TDateTime Data;
  bool Centralny, Zweryfikowany, PiatePoleC;
  // Read on each call, so a status changed elsewhere on the card counts at once.
  T->OdczytajKCStatus(Status, Data, Centralny, Zweryfikowany, PiatePoleC);
  if (rodzaj == 7) return PiatePoleC;
  bool Rodzaj2, Z1, BezZ2;
  long double Mn, Mx, M;
  const bool Kontrola = T->OdczytajKCCenySp(Rodzaj2, Mn, Mx, Z1, M, BezZ2);
  if (rodzaj == 4) return Kontrola && Rodzaj2;
  return Zweryfikowany;
}

// ---------------------------------------------------------------- caption and icon

void TFmHLVFormularzTowaru::UstawZElementu() {
  TDmHLVTowar* T = Towar();
  std::string C = T->CzyNowy() ? "Nowy towar"
                               : std::string(T->GetAktywny() ? "Towar [" : "Usunięty towar [") +
                                     std::to_string(T->GetId()) + "]";
  if (FWyslanyNaKasy) C += " - wysłany na kasy";
  SetCaption(C);
}

// Type 1 gets icon 6, types 2 and 3 icon 7, the rest 5; an inactive product gets overlay 0.
void TFmHLVFormularzTowaru::IndeksyIkon(int& ikona, int& nakladka) {
  const int Typ = Towar()->GetTypTowaru();
  ikona = Typ == 1 ? 6 : Typ == 2 || Typ == 3 ? 7 : 5;
  nakladka = Towar()->GetAktywny() ? -1 : 0;
}

// Loads stock and codes, swaps promotional prices once, rebuilds the parameter editors and lets
// the base walk every control. The swap runs only the first time, so later calls, e.g. from Odmow,
// keep what the user typed.
void TFmHLVFormularzTowaru::DaneDoKontrolek() {
  TDmHLVTowar* T = Towar();
  T->OtworzStany();
  GrStany->SetDataSet(T->QStany);
  T->OtworzKodyDodatkowe();
  // While a promotion runs the element's current prices are the promotional ones and GetStareCeny
  // holds the regular ones; the swap puts the regular prices in the element, where the user edits
  // them, and keeps the promotional ones in fields for display.
  if (!FCenyZamienione) {
    THLVTowStareCeny* S = T->GetStareCeny();
    FJestPromocja = S->CzyUstawione();
    FCenaDetPromocyjna = T->GetCenaDet();
    FCenaHurtPromocyjna = T->GetCenaHurt();
    FCenaDodPromocyjna = T->GetCenaDod();
    FCenaNocPromocyjna = T->GetCenaNoc();
    // A running promotion is shown first.
    FPokazCenyPromocyjne = FJestPromocja;
    if (FJestPromocja) {
      T->SetCenaDet(S->CenaDet);
      T->SetCenaHurt(S->CenaHurt);
      T->SetCenaDod(S->CenaDod);
      T->SetCenaNoc(S->CenaNoc);
    }
    for (TControl* C : std::initializer_list<TControl*>{SbCenyZwykle, SbCenyPromocyjne, LblKtoreCeny,
                                                        LblSkrotKtoreCeny, ShKtoreCeny})
      C->SetVisible(FJestPromocja);
    if (FJestPromocja) ShKtoreCeny->SendToBack();
    THLVTowStaraCenaZak* Z = T->GetStaraCenaZak();
    FJestPromocjaCenyZak = Z->CzyUstawione();
    FCenaEwPromocyjna = T->GetCenaEw();
    FPokazCeneEwPromocyjna = FJestPromocjaCenyZak;
    // The purchase price is swapped the same way through GetStaraCenaZak.
    if (FJestPromocjaCenyZak) T->SetCenaEw(Z->CenaZak);
    // Set even without a promotion, so the swap happens once per card.
    FCenyZamienione = true;
  }
  // Only labels and buttons change; the base call below refreshes the editors.
  PokazKtoreCeny(false);
  // The editors are rebuilt before the controls are walked, so that the walk
  // never meets an editor the rebuild has just freed.
  OdswiezParametry();
  // Subtypes 5 and 6 of type 0 are the set and recipe rows of TypyTowaru, whose pattern buttons
  // are enabled here.
  const bool Zestaw = T->GetTypTowaru() == 0 && T->GetSledzPartii() == 5;
  const bool Receptura = T->GetTypTowaru() == 0 && T->GetSledzPartii() == 6;
  SbWzorzecZestawu->SetEnabled(Zestaw);
  LblWzorzecZestawu->SetEnabled(Zestaw);
  SbWzorzecReceptury->SetEnabled(Receptura);
  LblWzorzecReceptury->SetEnabled(Receptura);
  TFmHLVFormularzElementu::DaneDoKontrolek();
  // The first column's head names the form prices are typed in.
  LblCenySp1->SetCaption(FCenyBrutto ? "brutto" : "netto");
  LblCenySp2->SetCaption(FCenyBrutto ? "netto" : "brutto");
  // A page hidden by the type, or no page, gives way to the price page in use.
  if (!PgCtrl->ActivePage() || !PgCtrl->ActivePage()->TabVisible())
    PgCtrl->SetActivePage(FCentralneTowary ? TsCenyVrn : TsCeny);
}

// ---------------------------------------------------------------- editor texts

void TFmHLVFormularzTowaru::TekstEdytora(std::string& tekst, TMEditor* e, bool dw) {
  // Produces one editor's text, for display (dw) or for editing; Zmieniony compares against the
  // editing text. Without PrawoCenZakupu the purchase price and margins read empty.
  TDmHLVTowar* T = Towar();
  const bool R13 = Prawo(PrawoCenZakupu), Z = T->CenySpOdCenyZak;
  const short Stawka = T->GetStawka();
  auto Marza = [&](long double x) { return Modyfikator(THLVMarza(T->RachunekMarzy), x, dw); };
  // ok is false when the element could not compute the effective value, which then shows empty.
  auto Efektywna = [&](long double x, bool ok, auto&& modyfikator) {
    return ok ? Modyfikator(std::forward<decltype(modyfikator)>(modyfikator), x, dw) : std::string();
  };
  // The typed form of a sale price and its "2" twin in the other form.
  auto Cena = [&](long double netto, bool wpisywana) {
    // The main editor shows the form prices are typed in, the twin the other: with FCenyBrutto
    // true the main one shows gross and the twin net; with it false the main one shows net and the
    // twin gross.
    return wpisywana == FCenyBrutto ? CenaNettoNaTekstBrutto(Stawka, dw, netto) : CenaNaTekst(dw, netto);
  };
  auto Promocyjna = [&](long double promocyjna, long double zwykla) {
    return FJestPromocja && FPokazCenyPromocyjne ? promocyjna : zwykla;
  };
  // For display a fixed number of decimals, for editing the modifier's own text.
  auto Procent = [&](THLVModyfikatorBase&& m, long double x, int miejsc) {
    m.SetWartosc(x);
    return dw ? m.GetTekstFormat(miejsc, false, true) : m.GetTekst();
  };
  // Decimal places of the product's unit, used for quantities.
  const int Precyzja = T->GetPrecyzjaJednostki();
  bool Ok = false;
  if (e == MEdCenaEw) {
    // Shows the promotional purchase price only while the label toggle asks for it.
    tekst = !R13 ? "" : CenaNaTekst(dw, FJestPromocjaCenyZak && FPokazCeneEwPromocyjna ? FCenaEwPromocyjna : T->GetCenaEw());
  } else if (!FCentralneTowary && (e == MEdMarza || e == MEdMarzaEfektywna || e == MEdHurtRabat ||
                                   e == MEdHurtRabatEfektywny || e == MEdNocNarzut || e == MEdNocNarzutEfektywny)) {
    if (e == MEdMarza) tekst = R13 ? Marza(T->GetMarza()) : "";
    if (e == MEdMarzaEfektywna) {
      const long double X = T->GetMarzaEfektywna(Ok);
      tekst = R13 ? Efektywna(X, Ok, THLVMarza(T->RachunekMarzy)) : "";
    }
    // With prices based on the purchase price this editor holds the wholesale margin and needs the
    // purchase right; otherwise the wholesale discount, shown to everyone.
    if (e == MEdHurtRabat)
      tekst = Z ? (R13 ? Marza(T->GetMarzaHurt()) : "")
                : Modyfikator(THLVRabatHurtowy(T->RachunekRabatuHurtowego), T->GetHurtRabat(), dw);
    if (e == MEdHurtRabatEfektywny) {
      if (Z) {
        const long double X = T->GetMarzaHurtEfektywna(Ok);
        tekst = R13 ? Efektywna(X, Ok, THLVMarza(T->RachunekMarzy)) : "";
      } else {
        const long double X = T->GetHurtRabatEfektywny(Ok);
        tekst = Efektywna(X, Ok, THLVRabatHurtowy(T->RachunekRabatuHurtowego));
      }
    }
    if (e == MEdNocNarzut)
      tekst = Z ? (R13 ? Marza(T->GetMarzaNoc()) : "")
                : Modyfikator(THLVNarzutNocny(T->RachunekNarzutuNocnego), T->GetNocNarzut(), dw);
    if (e == MEdNocNarzutEfektywny) {
      if (Z) {
        const long double X = T->GetMarzaNocEfektywna(Ok);
        tekst = R13 ? Efektywna(X, Ok, THLVMarza(T->RachunekMarzy)) : "";
      } else {
        const long double X = T->GetNocNarzutEfektywny(Ok);
        tekst = Efektywna(X, Ok, THLVNarzutNocny(T->RachunekNarzutuNocnego));
      }
    }
  } else if (!FCentralneTowary && (e == MEdCenaDet || e == MEdCenaDet2)) {
    // With a promotion and the promotional view the price comes from the field, otherwise from the
    // element, which then holds the regular price.
    tekst = Cena(Promocyjna(FCenaDetPromocyjna, T->GetCenaDet()), e == MEdCenaDet);
  } else if (!FCentralneTowary && (e == MEdCenaHurt || e == MEdCenaHurt2)) {
    tekst = Cena(Promocyjna(FCenaHurtPromocyjna, T->GetCenaHurt()), e == MEdCenaHurt);
  } else if (!FCentralneTowary && (e == MEdCenaDod || e == MEdCenaDod2)) {
    tekst = Cena(Promocyjna(FCenaDodPromocyjna, T->GetCenaDod()), e == MEdCenaDod);
  } else if (!FCentralneTowary && (e == MEdCenaNoc || e == MEdCenaNoc2)) {
    tekst = Cena(Promocyjna(FCenaNocPromocyjna, T->GetCenaNoc()), e == MEdCenaNoc);
  } else if (!FCentralneTowary && (e == MEdMinCenaSprzed || e == MEdMinCenaSprzed2)) {
    THLVMarza M(T->RachunekMarzy);
    M.SetWartosc(T->GetMarza());
    // The margin is applied to the greater of the highest warehouse price and the registered
    // price: with 10 and 8 it is applied to 10.
    tekst = Cena(M.CenaSprzedazy(std::max(T->GetMaxCenaMag(), T->GetCenaEw())), e == MEdMinCenaSprzed);
  } else if (e == MEdIloscOgolem || e == MEdVrnIloscOgolem) {
    const int Typ = T->GetTypTowaru();
    // Empty for types 2 and 3 and without the stock right; otherwise stock less the blocked
    // quantity.
    tekst = Typ == 2 || Typ == 3 || !Prawo(PrawoStanow)
                ? ""
                : IloscNaTekst(Precyzja, dw, T->GetStanRazem() - T->GetBlokadaRazem());
  } else if (e == MEdIleWZgrzewce) {
    // Zero or less shows empty on display but as a number for editing.
    tekst = dw && !(T->GetIleWZgrzewce() > 0) ? "" : IloscNaTekst(Precyzja, dw, T->GetIleWZgrzewce());
  } else if (e == MEdIleWOpak) {
    tekst = dw && T->GetOpakId() < 0 ? "" : IloscNaTekst(Precyzja, dw, T->GetIleWOpak());
  } else if (e == MEdIleWCalosci) {
    // Always three decimals, whatever the unit.
    tekst = dw && !(T->GetIleWCalosci() > 0) ? "" : IloscNaTekst(3, dw, T->GetIleWCalosci());
  } else if (e == MEdUbytki) {
    tekst = Procent(THLVRabatIlosciowy(), T->GetUbytki(), 2);
  } else if (e == MEdRabatKasowy || e == MEdVrnRabatKasowy) {
    tekst = Procent(THLVRabatKontrahenta(), T->GetRabatNaKasach(), 2);
  } else if (e == MEdMinRb) {
    tekst = Procent(THLVRabatKontrahenta(), T->GetMinRabatZReki(), 1);
  } else if (e == MEdMaxRb) {
    tekst = Procent(THLVRabatKontrahenta(), T->GetMaxRabatZReki(), 1);
  } else if (e == MEdWaga || e == MEdSzerokosc || e == MEdWysokosc || e == MEdGlebokosc) {
    // Stored in thousandths: 1250 shows as 1.250, grams as kilograms and millimetres as metres.
    const int Mm = e == MEdWaga ? T->GetWaga() : e == MEdSzerokosc ? T->GetSzerokosc()
                                             : e == MEdWysokosc   ? T->GetWysokosc()
                                                                  : T->GetGlebokosc();
    tekst = IloscNaTekst(3, dw, Mm * 0.001L);
  } else if (e == MEdIleNaPalecie) {
    tekst = IloscNaTekst(Precyzja, dw, T->GetIleNaPalecie());
  } else if (FCentralneTowary && (e == MEdVrnMarzaMin || e == MEdVrnMarzaMax || e == MEdVrnMarza ||
                                  e == MEdVrnMarzaEfektywna || e == MEdVrnCenaSpNetto || e == MEdVrnCenaSpBrutto ||
                                  e == MEdVrnCenaPoPromNetto || e == MEdVrnCenaPoPromBrutto ||
                                  e == MEdVrnCenaMinNetto || e == MEdVrnCenaMinBrutto || e == MEdVrnCenaMaxNetto ||
                                  e == MEdVrnCenaMaxBrutto)) {
    bool Rodzaj2, Z1, BezZ2;
    long double Mn, Mx, M;
    // Kontrola tells whether a central price control exists; its kind decides which editors show
    // values.
    const bool Kontrola = T->OdczytajKCCenySp(Rodzaj2, Mn, Mx, Z1, M, BezZ2);
    const bool Rodzaj3 = Kontrola && !Rodzaj2;
    auto Netto = [&](long double x, bool brutto) {
      return brutto ? CenaNettoNaTekstBrutto(Stawka, dw, x) : CenaNaTekst(dw, x);
    };
    // Sale price from a margin over the registered price, used to show the bounds as prices.
    auto ZMarzy = [&](long double marza) {
      THLVMarza Mz(T->RachunekMarzy);
      Mz.SetWartosc(marza);
      return Mz.CenaSprzedazy(T->GetCenaEw());
    };
    if (e == MEdVrnMarzaMin) tekst = Rodzaj3 ? Marza(Mn) : "";
    if (e == MEdVrnMarzaMax) tekst = Rodzaj3 ? Marza(Mx) : "";
    if (e == MEdVrnMarza) tekst = Kontrola && Rodzaj2 ? "" : Marza(T->GetMarza());
    if (e == MEdVrnMarzaEfektywna) {
      const long double X = T->GetMarzaEfektywna(Ok);
      tekst = Efektywna(X, Ok, THLVMarza(T->RachunekMarzy));
    }
    // The current-price pair shows the promotional price while a promotion runs.
    if (e == MEdVrnCenaSpNetto || e == MEdVrnCenaSpBrutto)
      tekst = Netto(FJestPromocja ? FCenaDetPromocyjna : T->GetCenaDet(), e == MEdVrnCenaSpBrutto);
    // The after-promotion pair shows the element's price, which after the swap is the regular one.
    if (e == MEdVrnCenaPoPromNetto || e == MEdVrnCenaPoPromBrutto)
      tekst = FJestPromocja ? Netto(T->GetCenaDet(), e == MEdVrnCenaPoPromBrutto) : "";
    if (e == MEdVrnCenaMinNetto || e == MEdVrnCenaMinBrutto)
      tekst = Rodzaj3 ? Netto(ZMarzy(Mn), e == MEdVrnCenaMinBrutto) : "";
    if (e == MEdVrnCenaMaxNetto || e == MEdVrnCenaMaxBrutto)
      tekst = Rodzaj3 ? Netto(ZMarzy(Mx), e == MEdVrnCenaMaxBrutto) : "";
  } else if (e == MEdKosztTransportu) {
    tekst = KwotaNaTekst(dw, T->GetKosztTransportu());
  } else if (e == MEdKosztPrzechowywania) {
    tekst = KwotaNaTekst(dw, T->GetKosztPrzechowywania());
  } else if (e == MEdKosztyInne) {
    tekst = KwotaNaTekst(dw, T->GetKosztyInne());
  } else if (e == MEdCenaSpZKosztami) {
    // Shown in the typed form and rounded to cents.
    const long double C = T->GetCenaSpZKosztami();
    tekst = KwotaNaTekst(dw, std::round((FCenyBrutto ? NettoNaBrutto(Stawka, C) : C) * 100) / 100);
  } else if (e == MEdCenaZakZKosztami) {
    tekst = KwotaNaTekst(dw, T->GetCenaZakZKosztami());
  }
  // The base runs for every editor, including those handled above.
  TFmHLVFormularzElementu::TekstEdytora(tekst, e, dw);
}

// ---------------------------------------------------------------- refresh

void TFmHLVFormularzTowaru::DaneDoKontrolki(TWinControl* k) {
  // Shows one control's value and sets whether it can be used; each branch's condition is repeated
  // in KontrolkaDoDanych, so a control disabled here never writes back.
  TDmHLVTowar* T = Towar();
  const bool Tw = CzyMoznaZmieniacTowar();
  auto P = [this](int n) { return CzyMoznaEdytowacPole(n); };
  // A disabled editor gets a gray font and a repaint, since its text comes from TekstEdytora.
  auto Edytor = [](TMEditor* e, bool wlaczony) {
    e->SetEnabled(wlaczony);
    e->Font()->SetColor(wlaczony ? clWindowText : clGrayText);
    e->Invalidate();
  };
  // Zero or less shows empty.
  auto Liczba = [](int x) { return x > 0 ? std::to_string(x) : std::string(); };
  if (k == EdNazwa) {
    // Name, article field and their layout are handled together.
    UstawPoleArtykulu();
  } else if (k == EdSkrot) {
    EdSkrot->SetText(T->GetSkrot());
    // Locked by central kind 3, or once on tills while short names are locked.
    EdSkrot->SetEnabled(Tw && !CzyBlokadaCentralna(3) && !(FWyslanyNaKasy && FBlokadaSkrotu));
  } else if (k == EdKodGlowny) {
    EdKodGlowny->SetText(T->GetKod());
    EdKodGlowny->SetEnabled(Tw && !CzyBlokadaCentralna(7) && !(FWyslanyNaKasy && FBlokadaKodu));
  } else if (k == EdIndeks1 || k == EdIndeks2) {
    static_cast<TEdit*>(k)->SetText(k == EdIndeks1 ? T->GetIndeks1() : T->GetIndeks2());
    // Field 2 for the first index, 3 for the second.
    k->SetEnabled(P(k == EdIndeks1 ? 2 : 3) && Tw);
  } else if (k == CbJM) {
    int Poz = -1;
    // Searches the list for the unit; -1 leaves the combo empty.
    for (int I = 0; I < FListaJednostek->GetLiczbaElementow() && Poz < 0; ++I) {
      FListaJednostek->SetPozycja(I);
      if (FListaJednostek->GetBiezaceId() == T->GetJMId()) Poz = I;
    }
    CbJM->SetItemIndex(Poz);
    CbJM->SetEnabled(P(4) && Tw);
  } else if (k == CbKategoria) {
    // Starts at 0, "<nie wybrana>"; a found category gives position + 1 and ends the loop.
    int Poz = 0;
    for (int I = 0; I < FListaKategorii->GetLiczbaElementow() && Poz == 0; ++I) {
      FListaKategorii->SetPozycja(I);
      if (FListaKategorii->GetBiezaceId() == T->GetKatId()) Poz = I + 1;
    }
    CbKategoria->SetItemIndex(Poz);
    // In a network shop a product with a CKU keeps its category.
    CbKategoria->SetEnabled(Tw && (!MaCKU() || !FSklepWSieci));
  } else if (k == EdCKU) {
    EdCKU->SetText(T->GetCKU());
    // Only the head office types a CKU; the generate button works only while none is set.
    EdCKU->SetEnabled(CzyCentrala() && Tw);
    SbCKU->SetEnabled(EdCKU->Enabled() && !MaCKU());
  } else if (k == CbTypTowaru) {
    CbTypTowaru->SetItemIndex(PozycjaTypuTowaru(T->GetTypTowaru(), T->GetSledzPartii()));
    // The type is locked on tills, by central kind 0, and for a product with a CKU outside the
    // head office.
    CbTypTowaru->SetEnabled(Tw && !CzyBlokadaCentralna(0) && !FWyslanyNaKasy && (!MaCKU() || CzyCentrala()));
  } else if (k == CbStawka) {
    // -1 when there is no rate or the rate is not in FStawkiVat.
    CbStawka->SetItemIndex(T->CzyJestStawka() ? FStawkiVat->IndexOf(T->GetStawka()) : -1);
    CbStawka->SetEnabled(P(0) && CzyMoznaZmieniacStawke() && !(FWyslanyNaKasy && FBlokadaStawki));
  } else if (k == CbVrnStatusZak) {
    if (!FCentralneTowary) {
      CbVrnStatusZak->SetItemIndex(-1);
      CbVrnStatusZak->SetEnabled(false);
      LblVrnStatusTow->SetCaption("");
    } else {
      int Status;
      TDateTime Data;
      bool Centralny, Zweryfikowany, Z4;
      T->OdczytajKCStatus(Status, Data, Centralny, Zweryfikowany, Z4);
      // Status below 0 shows item 0, status 0 item 1, above 0 item 2.
      CbVrnStatusZak->SetItemIndex(Status < 0 ? 0 : Status == 0 ? 1 : 2);
      // A centrally originated status is not edited here.
      CbVrnStatusZak->SetEnabled(Tw && !Centralny);
      LblVrnStatusTow->SetCaption(std::string("Pochodzenie: ") + (Centralny ? "centralny" : "lokalny") +
                                  ", zweryfikowany: " + (Zweryfikowany ? "tak" : "nie") + ".");
    }
  } else if (k == EdAsortyment) {
    if (T->GetAsId() < 0) {
      EdAsortyment->SetText("");
      EdAsortyment->SetHint("nie wybrano asortymentu");
    } else {
      bool Pod = false;
      std::string Nazwa;
      // The full path becomes the hint; Nazwa gets the assortment's own name.
      EdAsortyment->SetHint(PelnaNazwaAsortymentu(Wykazy, T->GetAsId(), Pod, Nazwa));
      EdAsortyment->SetText(Nazwa);
    }
    EdAsortyment->SetEnabled(Tw && !CzyBlokadaCentralna(3));
    SbAsortyment->SetEnabled(EdAsortyment->Enabled());
  } else if (k == EdPowiazanie) {
    std::string Nazwa;
    if (T->GetOpakId() >= 0) {
      try {
        // The helper product is reloaded only when it holds another id; a read error shows a
        // placeholder instead of raising.
        if (FTowarPomocniczy->CzyNowy() || FTowarPomocniczy->GetId() != T->GetOpakId())
          FTowarPomocniczy->Wczytaj(T->GetOpakId());
        Nazwa = FTowarPomocniczy->GetNazwa();
      } catch (const Exception&) {
        Nazwa = "<błąd odczytu>";
      }
    }
    EdPowiazanie->SetText(Nazwa);
    EdPowiazanie->SetEnabled(Tw && !CzyBlokadaCentralna(3));
    SbPowiazanie->SetEnabled(EdPowiazanie->Enabled());
    SbKasujPowiazanie->SetEnabled(EdPowiazanie->Enabled() && T->GetOpakId() >= 0);
  } else if (k == EdProducent) {
    std::string Nazwa;
    if (T->GetProducent() >= 0) {
      try {
        if (FElementKontrahenta->CzyNowy() || FElementKontrahenta->GetId() != T->GetProducent())
          FElementKontrahenta->Wczytaj(T->GetProducent());
        Nazwa = FElementKontrahenta->PobierzNazwe();
      } catch (const Exception&) {
        Nazwa = "<błąd odczytu>";
      }
    }
    EdProducent->SetText(Nazwa);
    EdProducent->SetEnabled(P(17) && Tw);
    SbProducent->SetEnabled(EdProducent->Enabled());
    SbKasujProducenta->SetEnabled(EdProducent->Enabled() && T->GetProducent() >= 0);
  } else if (k == CbTandem) {
    // Tandem sale only with packaging chosen.
    CbTandem->SetChecked(T->GetOpakId() >= 0 && T->GetTandem());
    CbTandem->SetEnabled(T->GetOpakId() >= 0 && Tw);
  } else if (k == MEdIleWOpak) {
    // Without packaging, or with tandem, the background grays; with packaging but no product right
    // only the font grays.
    const bool Opak = T->GetOpakId() >= 0 && !T->GetTandem();
    MEdIleWOpak->SetEnabled(Opak && Tw);
    LblIleWOpak->SetEnabled(MEdIleWOpak->Enabled());
    MEdIleWOpak->SetColor(Opak ? clWindow : clBtnFace);
    MEdIleWOpak->Font()->SetColor(Opak && !Tw ? clGrayText : clWindowText);
    MEdIleWOpak->Invalidate();
  } else if (k == CbKodDlaZamowien) {
    // Rebuilt each time: item 0 for the main code, item I + 1 for additional code I.
    CbKodDlaZamowien->Items()->Clear();
    CbKodDlaZamowien->Items()->Add("< główny >");
    int Poz = 0;
    const std::string Kod = T->GetKodDlaZamowien();
    for (int I = 0; I < T->GetIloscKodowDod(); ++I) {
      CbKodDlaZamowien->Items()->Add(T->GetKodDod(I));
      // The first code equal to the stored one wins; an empty or unknown stored code leaves item
      // 0.
      if (Poz == 0 && !Kod.empty() && T->GetKodDod(I) == Kod) Poz = I + 1;
    }
    CbKodDlaZamowien->SetItemIndex(Poz);
    CbKodDlaZamowien->SetEnabled(Tw);
  } else if (k == GrDodKody) {
    const bool Moze = (Tw || CzyMoznaDodawacKodyDodatkowe()) && !CzyBlokadaCentralna(8);
    GrDodKody->Font()->Assign(Font());
    GrDodKody->SetReadOnly(!Moze);
    GrDodKody->SetMode(Moze ? mgmPreferEdit : mgmStatic);
    // One extra row, the new-code row, only when codes may be added.
    GrDodKody->SetRows(T->GetIloscKodowDod() + (Moze ? 1 : 0));
    if (!Moze) GrDodKody->Font()->SetColor(clGrayText);
    GrDodKody->Invalidate();
  } else if (k == GrStany) {
    // Only the warehouse price and the stock limits take typing, each by its right.
    const bool Ceny = Tw && Prawo(87), Limity = Tw && Prawo(88);
    // Fields missing from the query are skipped.
    for (auto [Nazwa, Moze] : {std::pair{"CenaMag", Ceny}, {"StanMin", Limity}, {"StanMax", Limity},
                               {"StanMag", false}, {"BlokadaMag", false}, {"Nazwa", false}})
      if (TMField* P = T->QStany->FindField(Nazwa)) P->AllowEdit = Moze;
    GrStany->Font()->Assign(Font());
    GrStany->SetMode(Ceny || Limity ? mgmPreferEdit : mgmStatic);
    if (!Ceny && !Limity) GrStany->Font()->SetColor(clGrayText);
    GrStany->Invalidate();
  } else if (k == GrStanyRazem) {
    GrStanyRazem->Invalidate();
  } else if (k == GrDostawcy) {
    const bool Moze = MoznaDodawacDostawcow();
    // The status column is shown only under central supply sources.
    if (TMSection* S = HdDostawcy->FindSection("Status")) S->SetActive(FCentralneZrodlaDostaw);
    GrDostawcy->Font()->Assign(Font());
    // The extra last row lets a supplier be added.
    GrDostawcy->SetRows(T->GetListaDostawcow()->GetLiczbaElementow() + (Moze ? 1 : 0));
    if (!Moze) GrDostawcy->Font()->SetColor(clGrayText);
    GrDostawcy->Invalidate();
  } else if (k == PanBlokady) {
    CbBlokDostawcow->SetChecked(T->GetBlokDostawcow());
    CbBlokCenyZak->SetChecked(T->GetBlokCenyZak());
    CbBlokCenSp->SetChecked(T->GetBlokCenSp());
    CbBlokZmian->SetChecked(T->GetBlokZmian());
    // Locks are shown only for a product with a CKU in a network shop.
    PanBlokady->SetVisible(MaCKU() && FSklepWSieci);
  } else if (k == MEdCenaEw) {
    // Closed while the promotional purchase price is shown, since that value lives in a field, not
    // in the element.
    Edytor(MEdCenaEw, !T->GetBlokCenyZak() && !CzyBlokadaCentralna(2) && CzyMoznaZmieniacCeneZak() &&
                          !(FJestPromocjaCenyZak && FPokazCeneEwPromocyjna));
  } else if (k == MEdMarza || k == MEdHurtRabat || k == MEdNocNarzut) {
    const bool Moze = k == MEdMarza ? CzyMoznaZmieniacCeneDet()
                      : k == MEdHurtRabat ? CzyMoznaZmieniacCeneHurt() : CzyMoznaZmieniacCeneNoc();
    // Margins need the price right, the purchase-price right and field 22.
    Edytor(static_cast<TMEditor*>(k), !T->GetBlokCenSp() && Moze && Prawo(PrawoCenZakupu) && P(22));
  } else if (k == MEdCenaDet || k == MEdCenaHurt || k == MEdCenaNoc || k == MEdCenaDod) {
    // Type 0 subtype 5, a set, has no typed retail price.
    const bool Moze = k == MEdCenaDet    ? CzyMoznaZmieniacCeneDet() && !(T->GetTypTowaru() == 0 && T->GetSledzPartii() == 5)
                      : k == MEdCenaHurt ? CzyMoznaZmieniacCeneHurt()
                      : k == MEdCenaNoc  ? CzyMoznaZmieniacCeneNoc()
                                         : CzyMoznaZmieniacCeneDod();
    // Closed while promotional prices are shown, since they come from fields.
    Edytor(static_cast<TMEditor*>(k), !T->GetBlokCenSp() && Moze && !(FJestPromocja && FPokazCenyPromocyjne));
  } else if (k == CbWysylacNaKasy || k == CbVrnWysylacNaKasy) {
    // Both checkboxes show the same flag; KontrolkaDoDanych takes it from the one on the visible
    // price page.
    for (TCheckBox* C : {CbWysylacNaKasy, CbVrnWysylacNaKasy}) {
      C->SetEnabled(CzyMoznaPrzydzielacDoUrzadzen());
      C->SetChecked(T->GetWysylacNaKasy());
    }
  } else if (k == CbCenaOtwarta || k == CbVrnCenaOtwarta) {
    for (THLVComboBox* C : {CbCenaOtwarta, CbVrnCenaOtwarta}) {
      C->SetItemIndex(T->GetCenaOtwarta());
      C->SetEnabled(P(1));
    }
  } else if (k == CbAkcyzowy) {
    CbAkcyzowy->SetEnabled(P(20) && Tw);
    CbAkcyzowy->SetChecked(T->GetAkcyzowy());
  } else if (k == CbPrzeznaczenieUE || k == CbPrzeznaczenieNonUE) {
    k->SetEnabled(P(21) && Tw);
    static_cast<TCheckBox*>(k)->SetChecked(k == CbPrzeznaczenieUE ? T->GetPrzeznaczenieUE()
                                                                  : T->GetPrzeznaczeniePozaUE());
  } else if (k == MEdRabatKasowy && !FCentralneTowary) {
    // Only the editor on the visible price page is handled; the other falls through to the plain
    // repaint at the end of the chain.
    Edytor(MEdRabatKasowy, P(8) && Tw);
  } else if (k == MEdVrnRabatKasowy && FCentralneTowary) {
    Edytor(MEdVrnRabatKasowy, P(8) && Tw);
  } else if (FCentralneTowary && (k == MEdVrnMarza || k == MEdVrnMarzaMin || k == MEdVrnMarzaMax ||
                                  k == MEdVrnCenaSpNetto || k == MEdVrnCenaSpBrutto || k == MEdVrnCenaPoPromNetto ||
                                  k == MEdVrnCenaPoPromBrutto)) {
    bool Rodzaj2, Z5, BezZ7;
    long double Mn, Mx, M;
    const bool Kontrola = T->OdczytajKCCenySp(Rodzaj2, Mn, Mx, Z5, M, BezZ7);
    const bool Moze = !T->GetBlokCenSp() && CzyMoznaZmieniacCeneDet();
    // Odmowa closes the current price and margin under a control of kind Rodzaj2, or when Z5 is
    // set without BezZ7.
    const bool Odmowa = Kontrola && (Rodzaj2 || (Z5 && !BezZ7));
    if (k == MEdVrnMarza) Edytor(MEdVrnMarza, Moze && Prawo(PrawoCenZakupu) && !Odmowa);
    // The bounds close under kind Rodzaj2 or without BezZ7.
    if (k == MEdVrnMarzaMin || k == MEdVrnMarzaMax)
      Edytor(static_cast<TMEditor*>(k), Moze && Prawo(PrawoCenZakupu) && !(Kontrola && (Rodzaj2 || !BezZ7)));
    if (k == MEdVrnCenaSpNetto || k == MEdVrnCenaSpBrutto || k == MEdVrnCenaPoPromNetto ||
        k == MEdVrnCenaPoPromBrutto) {
      const bool Brutto = k == MEdVrnCenaSpBrutto || k == MEdVrnCenaPoPromBrutto;
      const bool PoPromocji = k == MEdVrnCenaPoPromNetto || k == MEdVrnCenaPoPromBrutto;
      // Only the editor in the typed form and matching the promotion state opens: with gross
      // prices and no promotion, only MEdVrnCenaSpBrutto.
      Edytor(static_cast<TMEditor*>(k), Moze && !Odmowa && Brutto == FCenyBrutto && PoPromocji == FJestPromocja);
    }
  } else if ((k == MEdMinRb || k == MEdMaxRb) && !FCentralneTowary) {
    Edytor(static_cast<TMEditor*>(k), P(7) && Tw);
  } else if (k == CbUkrycNaKasie) {
    CbUkrycNaKasie->SetEnabled(P(15) && Tw);
    CbUkrycNaKasie->SetChecked(T->GetUkrycNaKasie());
  } else if (k == MEdIleWZgrzewce) {
    Edytor(MEdIleWZgrzewce, P(5) && Tw);
  } else if (k == MEdUbytki) {
    MEdUbytki->SetVisible(FSprzedazUbytki);
    LblUbytki->SetVisible(FSprzedazUbytki);
    if (FSprzedazUbytki) Edytor(MEdUbytki, P(6) && Tw);
  } else if (k == MEdIleWCalosci) {
    Edytor(MEdIleWCalosci, P(9) && Tw);
  } else if (k == EdOpis1 || k == EdOpis2 || k == EdOpis3 || k == EdOpis4) {
    // Description N uses field 9 + N, so Opis 1 is field 10 and Opis 4 field 13.
    const int N = k == EdOpis1 ? 1 : k == EdOpis2 ? 2 : k == EdOpis3 ? 3 : 4;
    auto* E = static_cast<TEdit*>(k);
    E->SetText(N == 1 ? T->GetOpis1() : N == 2 ? T->GetOpis2() : N == 3 ? T->GetOpis3() : T->GetOpis4());
    E->SetEnabled(P(9 + N) && Tw);
    if (N == FOpisKompletu) {
      // The set button takes part of the width: 289 - 21 = 268.
      E->SetWidth(289 - SbKomplet->Width());
      SbKomplet->SetTop(E->Top());
      SbKomplet->SetVisible(true);
      SbKomplet->SetEnabled(E->Enabled());
    } else {
      E->SetWidth(289);
      // The button is hidden on the first field's pass when FOpisKompletu names no field.
      if (N == 1 && (FOpisKompletu < 1 || FOpisKompletu > 4)) {
        SbKomplet->SetVisible(false);
        SbKomplet->SetEnabled(false);
      }
    }
  } else if (k == MemNotatki) {
    MemNotatki->Lines()->SetText(T->GetNotatki());
    // Memos are made read-only rather than disabled; KontrolkaDoDanych tests ReadOnly for the
    // notes and the delivery remarks.
    MemNotatki->SetReadOnly(!(P(18) && Tw));
  } else if (k == MemUwagiDoDostaw) {
    MemUwagiDoDostaw->Lines()->SetText(T->GetUwagiDoDostaw());
    MemUwagiDoDostaw->SetReadOnly(!Tw);
  } else if (k == EdPrefPlu) {
    EdPrefPlu->SetText(Liczba(T->GetPrefPLU()));
    EdPrefPlu->SetEnabled(Tw);
    SbPrefPLU->SetEnabled(Tw);
  } else if (k == EdTermWazn) {
    EdTermWazn->SetText(Liczba(T->GetTermWazn()));
    EdTermWazn->SetEnabled(P(14) && Tw);
  } else if (k == EdNrDrukarki) {
    EdNrDrukarki->SetText(Liczba(T->GetNrDrukarki()));
    EdNrDrukarki->SetEnabled(P(15) && Tw);
  } else if (k == MemAtrybuty) {
    MemAtrybuty->Lines()->SetText(T->GetAtrybuty());
    MemAtrybuty->SetReadOnly(!(P(15) && Tw));
  } else if (k == MEdWaga || k == MEdSzerokosc || k == MEdWysokosc || k == MEdGlebokosc || k == MEdIleNaPalecie) {
    Edytor(static_cast<TMEditor*>(k), P(16) && Tw);
  } else if (k == CbSkladowanie) {
    CbSkladowanie->SetItemIndex(T->GetSkladowanie());
    CbSkladowanie->SetEnabled(P(16) && Tw);
  } else if (k == CbObslugaPartii) {
    const int I = T->GetObslugaPartii();
    // A profile index outside the list shows item 0.
    CbObslugaPartii->SetItemIndex(I < 0 || I >= CbObslugaPartii->Items()->Count() ? 0 : I);
    CbObslugaPartii->SetEnabled(Tw);
  } else if (k == MEdKosztTransportu || k == MEdKosztPrzechowywania || k == MEdKosztyInne) {
    Edytor(static_cast<TMEditor*>(k), Tw);
    // Costs change both derived prices.
    for (TMEditor* E : {MEdCenaZakZKosztami, MEdCenaSpZKosztami}) E->Invalidate();
  } else if (k == PgCtrl) {
    const int Typ = T->GetTypTowaru();
    // Logistics need the parameter and type 0 or 1; parameters need a category.
    PanLogistyczne->SetVisible(FDaneLogistyczne && (Typ == 0 || Typ == 1));
    PanParametryzacja->SetVisible(T->GetKatId() >= 0);
    BvParametry->SetVisible(PanLogistyczne->Visible() && PanParametryzacja->Visible());
    // Read on each call, unlike the constructor's flags.
    const bool Koszty = Wykazy->ParametrKonfiguracji(ParDaneKosztow, true)->GetAsInteger() != 0;
    PanKoszty->SetVisible(Koszty);
    BKoszty->SetVisible(Koszty);
    // The page is shown when any of its panels is.
    TsParametry->SetTabVisible(PanLogistyczne->Visible() || PanParametryzacja->Visible() || Koszty);
    TsGastro->SetTabVisible(true);
    TsCeny->SetTabVisible(!FCentralneTowary);
    TsCenyVrn->SetTabVisible(FCentralneTowary);
    // Types 2 and 3 ("usługa" and "prepaid") have no stock; codes are for types 0 and 3, suppliers
    // for type 0 only.
    TsStany->SetTabVisible(Typ == 0 || Typ == 1);
    TsDodKody->SetTabVisible(Typ == 0 || Typ == 3);
    TsDostawcy->SetTabVisible(Typ == 0);
    // Delivery history needs a saved type 0 or 1 product and both the purchase and stock rights.
    SbDostawy->SetEnabled(!T->CzyNowy() && (Typ == 0 || Typ == 1) && Prawo(PrawoCenZakupu) && Prawo(PrawoStanow));
    SbVrnDostawy->SetEnabled(SbDostawy->Enabled());
    SbHZC->SetEnabled(!T->CzyNowy());
    SbVrnHZC->SetEnabled(SbHZC->Enabled());
  } else if (auto* E = dynamic_cast<TMEditor*>(k)) {
    E->Invalidate();
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(k);
}

// ---------------------------------------------------------------- storing edits

void TFmHLVFormularzTowaru::KontrolkaDoDanych(TWinControl* k) {
  // Stores one control's value in the element when its DaneDoKontrolki condition allows, refreshes
  // what depends on it, then shows the control again so it displays the stored, normalised value.
  TDmHLVTowar* T = Towar();
  const bool Tw = CzyMoznaZmieniacTowar();
  auto P = [this](int n) { return CzyMoznaEdytowacPole(n); };
  auto Tekst = [](TWinControl* e) { return static_cast<TEdit*>(e)->GetText(); };
  // Metres and kilograms are kept in millimetres and grams.
  auto Tysiace = [&](TMEditor* e) {
    const std::string S = Trim(e->GetText());
    // "1.25" becomes 1250; empty text stores 0.
    return S.empty() ? 0 : int(std::lround(StrToFloat(S) * 1000));
  };
  // Stored only while enabled, whatever the reason it was disabled.
  if (k == EdNazwa && EdNazwa->Enabled()) {
    const std::string S = Trim(EdNazwa->GetText());
    // Compared with what the edit shows: the size when the name is built from the article, the
    // full name otherwise.
    if (S != (FNazwaZArtykulu ? FRozmiar : T->GetNazwa())) {
      if (FTrybArtykulu == 2) {
        // The edit holds the size; a typed full name only sets what the size is.
        const std::string Artykul = T->GetNazwaArtykulu();
        FRozmiar = RozmiarZNazwyTowaru(Artykul, S, FNazwaZArtykulu);
        // When the text is not read as a size of this article, the name is built from the article
        // and the text, and the size is read back from that name, so FRozmiar and FNazwaZArtykulu
        // agree with the stored name.
        if (!FNazwaZArtykulu) {
          T->SetNazwa(NazwaTowaruRozmiaru(Artykul, S));
          FRozmiar = RozmiarZNazwyTowaru(Artykul, T->GetNazwa(), FNazwaZArtykulu);
        }
      } else {
        // Without an article the text is the name itself.
        FRozmiar.clear();
        FNazwaZArtykulu = false;
        T->SetNazwa(S);
      }
    }
    // The short name is shown again after a name change, except while PrzenoszenieWszystkich is
    // set.
    if (!PrzenoszenieWszystkich) DaneDoKontrolki(EdSkrot);
  } else if (k == EdSkrot && EdSkrot->Enabled()) {
    T->SetSkrot(Trim(EdSkrot->GetText()));
  } else if (k == EdKodGlowny && EdKodGlowny->Enabled()) {
    // KodGlowny may turn an empty code into a generated one, or abort.
    T->SetKod(KodGlowny(Trim(EdKodGlowny->GetText())));
  } else if (k == EdIndeks1 && P(2) && Tw) {
    T->SetIndeks1(Trim(Tekst(k)));
  } else if (k == EdIndeks2 && P(3) && Tw) {
    T->SetIndeks2(Trim(Tekst(k)));
  } else if ((k == EdOpis1 || k == EdOpis2 || k == EdOpis3 || k == EdOpis4) && k->Enabled()) {
    const std::string S = Tekst(k);
    if (k == EdOpis1) T->SetOpis1(S);
    if (k == EdOpis2) T->SetOpis2(S);
    if (k == EdOpis3) T->SetOpis3(S);
    if (k == EdOpis4) T->SetOpis4(S);
  } else if (k == CbJM && P(4) && Tw) {
    // A -1 or stale index stores nothing.
    if (CbJM->ItemIndex() >= 0 && CbJM->ItemIndex() < FListaJednostek->GetLiczbaElementow()) {
      FListaJednostek->SetPozycja(CbJM->ItemIndex());
      T->SetJMId(FListaJednostek->GetBiezaceId());
    }
  } else if (k == EdCKU && CzyCentrala() && Tw) {
    T->SetCKU(Trim(EdCKU->GetText()));
  } else if (k == CbTypTowaru && Tw && !CzyBlokadaCentralna(0) && !FWyslanyNaKasy && (!MaCKU() || CzyCentrala())) {
    ZmienTyp(CbTypTowaru->ItemIndex());
  } else if (k == CbVrnStatusZak && Tw && FCentralneTowary) {
    int Status;
    TDateTime Data;
    bool Centralny, Zweryfikowany, Z4;
    T->OdczytajKCStatus(Status, Data, Centralny, Zweryfikowany, Z4);
    const int I = CbVrnStatusZak->ItemIndex();
    // Items 0 to 2 give status -1 to 1; no selection keeps the status.
    const int Nowy = I >= 0 && I <= 2 ? I - 1 : Status;
    // Only a changed status is stamped with today's date, so the head office's
    // date survives a save that did not touch it.
    if (!Centralny && Nowy != Status) T->UstawKCStatus(Nowy);
  } else if (k == CbKategoria && Tw && (!MaCKU() || !FSklepWSieci)) {
    int Id = -1;
    // Minus one for "<nie wybrana>", which then gives id -1.
    const int I = CbKategoria->ItemIndex() - 1;
    if (I >= 0 && I < FListaKategorii->GetLiczbaElementow()) {
      FListaKategorii->SetPozycja(I);
      Id = FListaKategorii->GetBiezaceId();
    }
    // Only a real change refreshes the pages and rebuilds the parameter editors.
    if (Id != T->GetKatId()) {
      T->SetKatId(Id);
      if (!PrzenoszenieWszystkich) {
        DaneDoKontrolki(PgCtrl);
        OdswiezParametry();
      }
    }
  } else if (k == CbStawka && P(0) && CzyMoznaZmieniacStawke() && !(FWyslanyNaKasy && FBlokadaStawki)) {
    const int I = CbStawka->ItemIndex();
    if (I >= 0 && I < FStawkiVat->GetCount()) {
      const short Nowa = FStawkiVat->GetByIdx(I), Stara = T->GetStawka();
      // Gross prices are what the customer sees: they stay, the net ones follow the rate.
      auto Brutto = [&](long double netto) {
        // The price becomes gross text at the old rate and is read back as net at the new one: if
        // the old rate were 23% and the new 8%, net 10.00 is 12.30 gross and becomes net 11.39.
        return TekstBruttoNaCeneNetto(CenaNettoNaTekstBrutto(Stara, false, netto), Nowa);
      };
      // Net prices, or an unchanged rate, need no conversion.
      if (FCenyBrutto && Nowa != Stara) {
        T->SetCenaDet(Brutto(T->GetCenaDet()));
        T->SetCenaHurt(Brutto(T->GetCenaHurt()));
        T->SetCenaNoc(Brutto(T->GetCenaNoc()));
        T->SetCenaDod(Brutto(T->GetCenaDod()));
        // The promotional prices in fields follow too, as they are shown in the same form.
        if (FJestPromocja)
          for (long double* C : {&FCenaDetPromocyjna, &FCenaHurtPromocyjna, &FCenaNocPromocyjna, &FCenaDodPromocyjna})
            *C = Brutto(*C);
      }
      T->SetStawka(Nowa);
      // Every gross or net display and the minimum price depend on the rate.
      for (TMEditor* E : {MEdCenaDet, MEdCenaHurt, MEdCenaDod, MEdCenaNoc, MEdCenaDet2, MEdCenaHurt2, MEdCenaDod2,
                          MEdCenaNoc2, MEdMinCenaSprzed, MEdMinCenaSprzed2, MEdCenaSpZKosztami})
        DaneDoKontrolki(E);
    }
  } else if (k == MEdCenaEw && !T->GetBlokCenyZak() && !CzyBlokadaCentralna(2) && CzyMoznaZmieniacCeneZak() &&
             !(FJestPromocjaCenyZak && FPokazCeneEwPromocyjna)) {
    // Unchanged text is not stored again, so leaving the editor does not re-round a price.
    if (Zmieniony(MEdCenaEw)) {
      T->SetCenaEw(TekstNaCene(MEdCenaEw->GetText()));
      // Effective values follow the new registered price; the head-office page also shows price
      // bounds derived from it.
      for (TMEditor* E : FCentralneTowary ? std::initializer_list<TMEditor*>{MEdVrnMarzaEfektywna, MEdVrnCenaMinNetto,
                                                                             MEdVrnCenaMinBrutto, MEdVrnCenaMaxNetto,
                                                                             MEdVrnCenaMaxBrutto}
                                          : std::initializer_list<TMEditor*>{MEdMarzaEfektywna, MEdHurtRabatEfektywny,
                                                                             MEdNocNarzutEfektywny})
        DaneDoKontrolki(E);
    }
    // Refreshed even when nothing was stored.
    for (TMEditor* E : {MEdMinCenaSprzed, MEdMinCenaSprzed2, MEdCenaZakZKosztami, MEdCenaSpZKosztami})
      DaneDoKontrolki(E);
  } else if (k == MEdMarza && !FCentralneTowary && !T->GetBlokCenSp() && CzyMoznaZmieniacCeneDet() &&
             Prawo(PrawoCenZakupu) && P(22)) {
    if (Zmieniony(MEdMarza)) {
      THLVMarza M(T->RachunekMarzy);
      // The text is parsed by the margin modifier in the element's calculation mode.
      M.SetTekst(MEdMarza->GetText());
      T->SetMarza(M.GetWartosc());
    }
    for (TMEditor* E : {MEdMinCenaSprzed, MEdMinCenaSprzed2, MEdCenaZakZKosztami, MEdCenaSpZKosztami})
      DaneDoKontrolki(E);
  } else if ((k == MEdHurtRabat || k == MEdNocNarzut) && !T->GetBlokCenSp() && P(22) &&
             (k == MEdHurtRabat ? CzyMoznaZmieniacCeneHurt() : CzyMoznaZmieniacCeneNoc()) &&
             (!T->CenySpOdCenyZak || Prawo(PrawoCenZakupu))) {
    auto* E = static_cast<TMEditor*>(k);
    if (Zmieniony(E)) {
      const bool Hurt = k == MEdHurtRabat;
      // The same editor stores a margin, or a discount or surcharge, according to CenySpOdCenyZak.
      if (T->CenySpOdCenyZak) {
        THLVMarza M(T->RachunekMarzy);
        M.SetTekst(E->GetText());
        Hurt ? T->SetMarzaHurt(M.GetWartosc()) : T->SetMarzaNoc(M.GetWartosc());
      } else if (Hurt) {
        THLVRabatHurtowy R(T->RachunekRabatuHurtowego);
        R.SetTekst(E->GetText());
        T->SetHurtRabat(R.GetWartosc());
      } else {
        THLVNarzutNocny N(T->RachunekNarzutuNocnego);
        N.SetTekst(E->GetText());
        T->SetNocNarzut(N.GetWartosc());
      }
    }
  } else if ((k == MEdCenaDet || k == MEdCenaHurt || k == MEdCenaDod || k == MEdCenaNoc) && !T->GetBlokCenSp() &&
             !(FJestPromocja && FPokazCenyPromocyjne) &&
             (k == MEdCenaDet    ? !FCentralneTowary && CzyMoznaZmieniacCeneDet()
              : k == MEdCenaHurt ? CzyMoznaZmieniacCeneHurt()
              : k == MEdCenaDod  ? CzyMoznaZmieniacCeneDod()
                                 : CzyMoznaZmieniacCeneNoc())) {
    auto* E = static_cast<TMEditor*>(k);
    if (Zmieniony(E)) {
      // With gross prices typed, the text is read as gross and converted to net at the product's
      // rate.
      long double Cena =
          FCenyBrutto ? TekstBruttoNaCeneNetto(E->GetText(), T->GetStawka()) : TekstNaCene(E->GetText());
      const int Ktora = k == MEdCenaDet ? 1 : k == MEdCenaHurt ? 2 : k == MEdCenaNoc ? 3 : 4;
      // May pull the price inside the allowed change and set FCenaPoprawiona.
      SprawdzMarginesZmianyCeny(Cena, Ktora);
      if (Ktora == 1) T->SetCenaDet(Cena);
      if (Ktora == 2) T->SetCenaHurt(Cena);
      if (Ktora == 3) T->SetCenaNoc(Cena);
      if (Ktora == 4) T->SetCenaDod(Cena);
      // Each price refreshes its twin and the effective values based on it; a retail change
      // touches all three.
      for (TMEditor* D : Ktora == 1   ? std::initializer_list<TMEditor*>{MEdMarzaEfektywna, MEdHurtRabatEfektywny,
                                                                       MEdNocNarzutEfektywny, MEdCenaDet2}
                         : Ktora == 2 ? std::initializer_list<TMEditor*>{MEdHurtRabatEfektywny, MEdCenaHurt2}
                         : Ktora == 3 ? std::initializer_list<TMEditor*>{MEdNocNarzutEfektywny, MEdCenaNoc2}
                                      : std::initializer_list<TMEditor*>{MEdCenaDod2})
        DaneDoKontrolki(D);
    }
  } else if (k == CbWysylacNaKasy && CzyMoznaPrzydzielacDoUrzadzen() && !FCentralneTowary) {
    T->SetWysylacNaKasy(CbWysylacNaKasy->Checked());
  } else if (k == CbVrnWysylacNaKasy && CzyMoznaPrzydzielacDoUrzadzen() && FCentralneTowary) {
    T->SetWysylacNaKasy(CbVrnWysylacNaKasy->Checked());
  } else if (k == CbAkcyzowy && P(20) && Tw) {
    T->SetAkcyzowy(CbAkcyzowy->Checked());
  } else if (k == CbPrzeznaczenieUE && P(21) && Tw) {
    T->SetPrzeznaczenieUE(CbPrzeznaczenieUE->Checked());
  } else if (k == CbPrzeznaczenieNonUE && P(21) && Tw) {
    T->SetPrzeznaczeniePozaUE(CbPrzeznaczenieNonUE->Checked());
  } else if ((k == CbCenaOtwarta || k == CbVrnCenaOtwarta) && P(1) && FCentralneTowary == (k == CbVrnCenaOtwarta)) {
    // Stored from the combo on the visible price page only.
    const int I = static_cast<THLVComboBox*>(k)->ItemIndex();
    if (I >= 0 && I <= 2) T->SetCenaOtwarta(I);
  } else if ((k == MEdRabatKasowy || k == MEdVrnRabatKasowy) && P(8) && Tw &&
             FCentralneTowary == (k == MEdVrnRabatKasowy)) {
    auto* E = static_cast<TMEditor*>(k);
    if (Zmieniony(E)) {
      THLVRabatKontrahenta R;
      // Empty text leaves the modifier as constructed.
      if (!Trim(E->GetText()).empty()) R.SetTekst(E->GetText());
      T->SetRabatNaKasach(R.GetWartosc());
    }
  } else if ((k == MEdMinRb || k == MEdMaxRb) && P(7) && Tw && !FCentralneTowary) {
    auto* E = static_cast<TMEditor*>(k);
    if (Zmieniony(E)) {
      THLVRabatKontrahenta R;
      if (!Trim(E->GetText()).empty()) R.SetTekst(E->GetText());
      k == MEdMinRb ? T->SetMinRabatZReki(R.GetWartosc()) : T->SetMaxRabatZReki(R.GetWartosc());
    }
    // The other bound is shown again.
    if (!PrzenoszenieWszystkich) DaneDoKontrolki(k == MEdMinRb ? MEdMaxRb : MEdMinRb);
  } else if (k == CbUkrycNaKasie && Tw) {
    T->SetUkrycNaKasie(CbUkrycNaKasie->Checked());
  } else if (k == EdPrefPlu && Tw) {
    // A non-number stores 0, which shows empty.
    T->SetPrefPLU(StrToIntDef(Trim(EdPrefPlu->GetText()), 0));
  } else if (k == MEdIleWZgrzewce && P(5) && Tw) {
    const std::string S = Trim(MEdIleWZgrzewce->GetText());
    T->SetIleWZgrzewce(S.empty() ? 0 : TekstNaIlosc(S, 3, false));
  } else if (k == MEdUbytki && FSprzedazUbytki && P(6) && Tw) {
    if (Zmieniony(MEdUbytki)) {
      THLVRabatIlosciowy R;
      if (!Trim(MEdUbytki->GetText()).empty()) R.SetTekst(MEdUbytki->GetText());
      T->SetUbytki(R.GetWartosc());
    }
  } else if (k == CbTandem && T->GetOpakId() >= 0 && Tw) {
    T->SetTandem(CbTandem->Checked());
    DaneDoKontrolki(MEdIleWOpak);
  } else if (k == MEdIleWOpak && T->GetOpakId() >= 0 && !T->GetTandem() && Tw) {
    T->SetIleWOpak(TekstNaIlosc(MEdIleWOpak->GetText(), 3, false));
  } else if (k == MEdIleWCalosci && P(9) && Tw) {
    const std::string S = Trim(MEdIleWCalosci->GetText());
    T->SetIleWCalosci(S.empty() ? 0 : TekstNaIlosc(S, 3, false));
  } else if (k == EdNrDrukarki && P(15) && Tw) {
    T->SetNrDrukarki(StrToIntDef(Trim(EdNrDrukarki->GetText()), 0));
  } else if (k == MEdIleNaPalecie && P(16) && Tw) {
    T->SetIleNaPalecie(TekstNaIlosc(MEdIleNaPalecie->GetText(), 3, false));
  } else if (k == CbKodDlaZamowien && Tw) {
    const int I = CbKodDlaZamowien->ItemIndex();
    if (I == 0) T->SetKodDlaZamowien("");
    if (I >= 1 && I - 1 < T->GetIloscKodowDod()) T->SetKodDlaZamowien(T->GetKodDod(I - 1));
  } else if ((k == MEdKosztTransportu || k == MEdKosztPrzechowywania || k == MEdKosztyInne) && Tw) {
    // Costs are written straight into the element's members.
    const long double X = TekstNaKwote(static_cast<TMEditor*>(k)->GetText());
    (k == MEdKosztTransportu ? T->KosztTransportu : k == MEdKosztPrzechowywania ? T->KosztPrzechowywania
                                                                                : T->KosztyInne) = X;
    for (TMEditor* E : {MEdCenaZakZKosztami, MEdCenaSpZKosztami}) DaneDoKontrolki(E);
  } else if (k == EdTermWazn && P(14) && Tw) {
    T->SetTermWazn(StrToIntDef(Trim(EdTermWazn->GetText()), 0));
  } else if (k == MemNotatki && !MemNotatki->ReadOnly()) {
    // The memo's ReadOnly, set by DaneDoKontrolki, is the gate here.
    T->SetNotatki(MemNotatki->Lines()->Text());
  } else if (k == MemUwagiDoDostaw && !MemUwagiDoDostaw->ReadOnly()) {
    T->SetUwagiDoDostaw(MemUwagiDoDostaw->Lines()->Text());
  } else if (k == MemAtrybuty && Tw) {
    T->SetAtrybuty(MemAtrybuty->Lines()->Text());
  } else if ((k == MEdWaga || k == MEdSzerokosc || k == MEdWysokosc || k == MEdGlebokosc) && P(16) && Tw) {
    const int X = Tysiace(static_cast<TMEditor*>(k));
    if (k == MEdWaga) T->SetWaga(X);
    if (k == MEdSzerokosc) T->SetSzerokosc(X);
    if (k == MEdWysokosc) T->SetWysokosc(X);
    if (k == MEdGlebokosc) T->SetGlebokosc(X);
  } else if (k == CbSkladowanie && P(16) && Tw && CbSkladowanie->ItemIndex() >= 0) {
    T->SetSkladowanie(static_cast<unsigned char>(CbSkladowanie->ItemIndex()));
  } else if (k == CbObslugaPartii && Tw && FProfilePartii) {
    const int I = CbObslugaPartii->ItemIndex();
    // Only a valid, different profile is stored.
    if (I >= 0 && I < int(FProfilePartii->Nazwy.size()) && I != T->GetObslugaPartii()) T->SetObslugaPartii(I);
  } else if ((k == MEdVrnMarza || k == MEdVrnMarzaMin || k == MEdVrnMarzaMax) && FCentralneTowary &&
             !T->GetBlokCenSp() && CzyMoznaZmieniacCeneDet() && Prawo(PrawoCenZakupu)) {
    bool Rodzaj2, Z5, BezZ7;
    long double Mn, Mx, M;
    const bool Kontrola = T->OdczytajKCCenySp(Rodzaj2, Mn, Mx, Z5, M, BezZ7);
    const bool Rodzaj3 = Kontrola && !Rodzaj2;
    // Allowed without a price control, or under kind Rodzaj3 when BezZ7 is set, or for the margin
    // itself when Z5 is not.
    const bool Wolno = !Kontrola || (Rodzaj3 && (BezZ7 || (k == MEdVrnMarza && !Z5)));
    auto* E = static_cast<TMEditor*>(k);
    if (Wolno && Zmieniony(E)) {
      THLVMarza Mz(T->RachunekMarzy);
      Mz.SetTekst(E->GetText());
      long double Nowa = Mz.GetWartosc();
      if (k == MEdVrnMarza) {
        // The margin stays between the bounds: with 10 and 30, a typed 35 stores 30.
        if (Rodzaj3) Nowa = Nowa < Mn ? Mn : Nowa > Mx ? Mx : Nowa;
        T->SetMarza(Nowa);
      } else {
        const bool Min = k == MEdVrnMarzaMin;
        // A minimum above the maximum lifts the maximum: minimum 40 with maximum 30 makes both 40;
        // on the other side a maximum below the minimum is raised to it.
        if (Min && Mx < Nowa) Mx = Nowa;
        if (!Min && Nowa < Mn) Nowa = Mn;
        // Under a control, a margin outside the new bound is moved onto it.
        if (Kontrola && (Min ? T->GetMarza() < Nowa : T->GetMarza() > Nowa)) T->SetMarza(Nowa);
        // Both bounds and the margin are written back together.
        T->ZapiszKCCenySp(Min ? Nowa : Mn, Min ? Mx : Nowa, T->GetMarza());
        // The other bound may have moved with it.
        for (TMEditor* D : {MEdVrnMarza, Min ? MEdVrnMarzaMax : MEdVrnMarzaMin, MEdVrnCenaMinNetto,
                            MEdVrnCenaMinBrutto, MEdVrnCenaMaxNetto, MEdVrnCenaMaxBrutto})
          DaneDoKontrolki(D);
      }
    }
  } else if ((k == MEdVrnCenaSpNetto || k == MEdVrnCenaSpBrutto || k == MEdVrnCenaPoPromNetto ||
              k == MEdVrnCenaPoPromBrutto) &&
             FCentralneTowary && !T->GetBlokCenSp() && CzyMoznaZmieniacCeneDet()) {
    const bool Brutto = k == MEdVrnCenaSpBrutto || k == MEdVrnCenaPoPromBrutto;
    const bool PoPromocji = k == MEdVrnCenaPoPromNetto || k == MEdVrnCenaPoPromBrutto;
    bool Rodzaj2, Z5, BezZ7;
    long double Mn, Mx, M;
    const bool Kontrola = T->OdczytajKCCenySp(Rodzaj2, Mn, Mx, Z5, M, BezZ7);
    auto* E = static_cast<TMEditor*>(k);
    // Only the editor of the kind shown counts; a fixed price is the head office's.
    if (Brutto == FCenyBrutto && PoPromocji == FJestPromocja && !(Kontrola && Rodzaj2) && Zmieniony(E)) {
      const short Stawka = T->GetStawka();
      long double Cena = TekstNaCene(E->GetText());
      if (Kontrola) {
        // A bound as a sale price in the typed form, rounded to cents.
        auto Granica = [&](long double marza) {
          THLVMarza Mz(T->RachunekMarzy);
          Mz.SetWartosc(marza);
          const long double C = Mz.CenaSprzedazy(T->GetCenaEw());
          return Do2Miejsc(FCenyBrutto ? NettoNaBrutto(Stawka, C) : C);
        };
        const long double Dolna = Granica(Mn), Gorna = Granica(Mx);
        // The typed price is kept between the bounds.
        Cena = Cena < Dolna ? Dolna : Cena > Gorna ? Gorna : Cena;
      }
      // Stored as net.
      T->SetCenaDet(FCenyBrutto ? BruttoNaNetto(Stawka, Cena) : Cena);
      for (TMEditor* D : {MEdVrnMarzaEfektywna, PoPromocji ? MEdVrnCenaPoPromNetto : MEdVrnCenaSpNetto,
                          PoPromocji ? MEdVrnCenaPoPromBrutto : MEdVrnCenaSpBrutto})
        DaneDoKontrolki(D);
    }
  }
  // Shown again so it displays the stored value.
  DaneDoKontrolki(k);
  TFmHLVFormularzElementu::KontrolkaDoDanych(k);
}

// ---------------------------------------------------------------- promotion

void TFmHLVFormularzTowaru::PokazKtoreCeny(bool odswiez) {
  // FUstawianieCen marks buttons being set from code, so SbKtoreCenyClick ignores the clicks this
  // causes.
  FUstawianieCen = true;
  // The flag is cleared on leaving, also through an exception.
  struct TKoniec {
    bool& Flaga;
    ~TKoniec() { Flaga = false; }
  } Koniec{FUstawianieCen};
  if (FJestPromocja) {
    (FPokazCenyPromocyjne ? SbCenyPromocyjne : SbCenyZwykle)->SetDown(true);
    ShKtoreCeny->SetColor(FPokazCenyPromocyjne ? TColor(0x00CFCFEF) : TColor(0x00EFCFCF));
    LblVrnCenaSp->SetCaption("Cena promocyjna:");
  } else {
    LblVrnCenaSp->SetCaption("Aktualna:");
  }
  // The after-promotion price exists only during a promotion.
  for (TControl* C : std::initializer_list<TControl*>{LblVrnCenaPoProm, MEdVrnCenaPoPromNetto, MEdVrnCenaPoPromBrutto})
    C->SetVisible(FJestPromocja);
  if (FJestPromocjaCenyZak) {
    LblCenaEw1->SetCaption(FPokazCeneEwPromocyjna ? "C. ew. promocyjna:" : "C. ew. zwykła:");
    LblCenaEw1->Font()->SetColor(FPokazCeneEwPromocyjna ? TColor(0x001F1FDF) : TColor(0x00BF3F3F));
  } else {
    LblCenaEw1->SetCaption("Cena ewidencyjna:");
    // The label takes its font back from the parent when there is no promotional purchase price.
    LblCenaEw1->SetParentFont(true);
  }
  // With odswiez false only labels and buttons change; the caller refreshes the editors.
  if (!odswiez) return;
  // The head-office price editors do not depend on the view chosen here.
  if (!FCentralneTowary)
    for (TMEditor* E : {MEdCenaDet, MEdCenaHurt, MEdCenaDod, MEdCenaNoc, MEdCenaDet2, MEdCenaHurt2, MEdCenaDod2,
                        MEdCenaNoc2})
      DaneDoKontrolki(E);
  DaneDoKontrolki(MEdCenaEw);
  OdswiezStan();
}

// Undoes the swap DaneDoKontrolek made: the regular prices the user edited go back into the
// old-price objects and the promotional ones into the element, and flags mark which object to save
// after the element. Without a swap it only clears the flags.
void TFmHLVFormularzTowaru::CofnijZamianeCen() {
  TDmHLVTowar* T = Towar();
  FZapiszStareCeny = FZapiszStaraCeneZak = false;
  if (!FCenyZamienione) return;
  if (FJestPromocja) {
    THLVTowStareCeny* S = T->GetStareCeny();
    S->CenaDet = T->GetCenaDet();
    S->CenaHurt = T->GetCenaHurt();
    S->CenaDod = T->GetCenaDod();
    S->CenaNoc = T->GetCenaNoc();
    T->SetCenaDet(FCenaDetPromocyjna);
    T->SetCenaHurt(FCenaHurtPromocyjna);
    T->SetCenaDod(FCenaDodPromocyjna);
    T->SetCenaNoc(FCenaNocPromocyjna);
    // PoZapisieElementu saves the old prices when this is set.
    FZapiszStareCeny = true;
  }
  if (FJestPromocjaCenyZak) {
    T->GetStaraCenaZak()->CenaZak = T->GetCenaEw();
    T->SetCenaEw(FCenaEwPromocyjna);
    FZapiszStaraCeneZak = true;
  }
  // The next DaneDoKontrolek swaps again, e.g. after Odmow.
  FCenyZamienione = false;
}

// ---------------------------------------------------------------- save cycle

void TFmHLVFormularzTowaru::SprawdzMarginesZmianyCeny(long double& cena, int ktora) {
  // Checks a typed price against the allowed change from the opening price and pulls it onto the
  // nearer bound. Nothing is checked for a new product, a price without opening value, a margin
  // parameter of zero or less, or an unchanged price.
  if (Towar()->CzyNowy() || ktora < 1 || ktora > 4) return;
  long double Baza = ktora == 1   ? FCenaDetPrzyOtwarciu
                     : ktora == 2 ? FCenaHurtPrzyOtwarciu
                     : ktora == 3 ? FCenaNocPrzyOtwarciu
                                  : FCenaDodPrzyOtwarciu;
  if (Baza <= 0) return;
  THLVMarginesZmianyCen M;
  M.SetWartosc(Wykazy->ParametrKonfiguracji(ParWidelkiCen, true)->GetAsFloat());
  if (!(M.GetWartosc() > 0)) return;
  const short Stawka = Towar()->GetStawka();
  long double P = cena;
  // With gross prices both sides are compared gross: the opening price at the opening rate, the
  // new one at the current rate.
  if (FCenyBrutto) {
    if (PorownajKwotyBrutto(Stawka, Baza, cena) == 0) return;
    P = NettoNaBrutto(Stawka, cena);
    Baza = NettoNaBrutto(FStawkaPrzyOtwarciu, Baza);
  } else if (PorownajKwoty(Baza, cena) == 0) {
    return;
  }
  auto Z2 = Do2Miejsc;
  P = Z2(P);
  Baza = Z2(Baza);
  // Bounds come from the margin modifier and are rounded to cents like the prices.
  const long double Dolna = Z2(M.DolnaGranica(Baza)), Gorna = Z2(M.GornaGranica(Baza));
  // A price within the bounds returns unchanged.
  if (P < Dolna)
    P = Dolna;
  else if (P > Gorna)
    P = Gorna;
  else
    return;
  // The message shows the price as typed, before correction.
  const std::string Wpisana = FCenyBrutto ? CenaNettoNaTekstBrutto(Stawka, true, cena) + " brutto\r\n"
                                          : CenaNaTekst(true, cena) + " netto\r\n";
  Application->MessageBox("UWAGA: Wprowadzona cena " + Wpisana +
                              "wykracza poza dozwolony margines zmian w stosunku do ceny z chwili otwarcia karty "
                              "towaru.\r\nCena zostaje poprawiona.",
                          "Za duża zmiana ceny sprzedaży", MB_OK | MB_ICONWARNING);
  // The corrected price goes back as net.
  cena = FCenyBrutto ? BruttoNaNetto(Stawka, P) : P;
  // KontrolkiDoDanych aborts the save when this is set.
  FCenaPoprawiona = true;
}

void TFmHLVFormularzTowaru::KontrolkiDoDanych() {
  FCenaPoprawiona = false;
  // Every control is stored first, so all corrections happen in one pass.
  TFmHLVFormularzElementu::KontrolkiDoDanych();
  // The user saw the warning; the editor shows the corrected price.
  if (FCenaPoprawiona) Abort();
}

void TFmHLVFormularzTowaru::Odmow(TWinControl* kontrolka) {
  // The controls are refreshed from the element, the control concerned is focused, and Abort ends
  // the save quietly.
  DaneDoKontrolek();
  AktywujKontrolke(kontrolka);
  Abort();
}

// True only for Yes.
bool TFmHLVFormularzTowaru::Pytaj(const std::string& tekst, const std::string& tytul, unsigned flagi) {
  return Application->MessageBox(tekst, tytul, MB_YESNO | flagi) == IDYES;
}

// Checks before saving, in order: the creation right for a new product's kind, the head office's
// single price, the swap-back, required purchase price and margin, CKU at the head office, VAT
// rate questions, the set name, and what repricing to record. Each refusal aborts the save.
void TFmHLVFormularzTowaru::PrzedZapisem() {
  TDmHLVTowar* T = Towar();
  const bool Prasa = T->GetTypTowaru() == 0 && T->GetSledzPartii() == 1;
  if (T->CzyNowy()) {
    const std::string S = T->GetSpecjalneBlokadyWSklepie();
    const char* Brak = nullptr;
    if (Prasa && !CzyMoznaZakladacKartotekiPrasy(Wykazy, S)) Brak = "Brak uprawnień na zakładanie kartotek \"prasa\"";
    if (!Prasa && !CzyMoznaZakladacKartotekiTowarow(Wykazy, S))
      Brak = "Brak uprawnień na zakładanie innych kartotek niż \"prasa\"";
    if (Brak) {
      AktywujKontrolke(CbTypTowaru);
      Application->MessageBox(Brak, "Brak uprawnień", MB_OK | MB_ICONWARNING);
      Abort();
    }
  }
  // The head office's price page has one sale price only.
  if (FCentralneTowary) {
    T->SetCenaHurt(T->GetCenaDet());
    T->SetCenaNoc(T->GetCenaDet());
    T->SetCenaDod(T->GetCenaDet());
  }
  // Promotional prices go back before the checks; Odmow refreshes through DaneDoKontrolek, which
  // swaps them again.
  CofnijZamianeCen();
  const int Typ = T->GetTypTowaru();
  // The required purchase price is not checked while central kind 2 locks it.
  if ((Typ == 0 || Typ == 1) && !(T->GetCenaEw() > 0) && FWymuszanieCenyZak && !CzyBlokadaCentralna(2)) {
    AktywujKontrolke(MEdCenaEw);
    throw EHLVWDError(2858);
  }
  // The margin check covers type 0 on the local price page only.
  if (Typ == 0 && !(T->GetMarza() > 0) && FWymuszanieMarzy && Prawo(PrawoCenZakupu) && !FCentralneTowary &&
      CzyMoznaEdytowacPole(22)) {
    AktywujKontrolke(MEdMarza);
    throw EHLVWDError(2859);
  }
  // At the head office a product without CKU is refused while the parameter reads 0.
  if (CzyCentrala() && !MaCKU() && Wykazy->ParametrKonfiguracji(ParCentralaBezCKU, true)->GetAsInteger() == 0) {
    Application->MessageBox("W centrali jest włączona blokada zapisu towarów bez CKU.", "Nie wpisano CKU",
                            MB_OK | MB_ICONWARNING);
    Odmow(EdCKU);
  }
  // -1 is the rate the messages call ZW; packaging with another rate asks first.
  if (Typ == 1 && T->GetStawka() != -1 && CzyMoznaEdytowacPole(0) && !(FWyslanyNaKasy && FBlokadaStawki) &&
      !Pytaj("Dla opakowania zwrotnego wybrano inną stawkę niż ZW.\r\nCzy mimo to zapisać ?",
             "Opakowania powinny mieć stawkę ZW", MB_ICONQUESTION))
    Odmow(CbStawka);
  // A saved product whose rate changed asks, with No as the default.
  if (!T->CzyNowy() && T->GetStawka() != T->GetPoprzedniaStawka() &&
      !Pytaj("Zmiana stawki z " + StawkaVatNaTekst(T->GetPoprzedniaStawka(), true) + " na " +
                 StawkaVatNaTekst(T->GetStawka(), true) +
                 ".\r\n\r\n"
                 "Jeśli wcześniejsza stawka nie była wpisana omyłkowo, towar\r\n"
                 "występował już ze starą stawką na dokumentach, a zmiana stawki\r\n"
                 "od pewnej daty jest wymuszona przez zmienione przepisy,\r\n"
                 "to raczej powinno się użyć operacji grupowej zmiany stawki VAT.\r\n"
                 "Dzięki temu zmiana stawki towaru zostanie zarejestrowana\r\n"
                 "w dokumencie Zmiany Stawki VAT, bilansując w raportach wartość\r\n"
                 "magazynu i ułatwiając użycie towaru z poprzednią stawką\r\n"
                 "podczas poprawiania starych dokumentów.\r\n\r\n"
                 "Modyfikacja stawki VAT tutaj, w karcie towaru, oznacza że jest to\r\n"
                 "zwykła poprawka i nie ma potrzeby dokumentowania tej operacji\r\n"
                 "za pomocą dokumentu Zmiany Stawek VAT.\r\n"
                 "Czy na pewno zapisać teraz dane towaru, w tym zmienioną stawkę ?\r\n",
             "Zmiana stawki VAT", MB_ICONWARNING | MB_DEFBUTTON2))
    Odmow(CbStawka);
  // A ZW rate without a PKWiU index asks.
  if (T->GetStawka() == -1 && Trim(T->GetIndeks2()).empty() &&
      !Pytaj("Nie wypełniono pola 'PKWiU' a towar ma stawkę ZW.\r\nCzy mimo to zapisać ?", "Brak PKWiU przy stawce ZW",
             MB_ICONQUESTION))
    Odmow(EdIndeks2);
  // The description field FOpisKompletu names must be empty or hold a known set name, unless the
  // user confirms.
  if (FOpisKompletu >= 1 && FOpisKompletu <= 4) {
    const std::string Nazwa = Trim(FOpisKompletu == 1   ? T->GetOpis1()
                                   : FOpisKompletu == 2 ? T->GetOpis2()
                                   : FOpisKompletu == 3 ? T->GetOpis3()
                                                        : T->GetOpis4());
    if (!Nazwa.empty() && !CzyKompletIstnieje(Wykazy, Nazwa) &&
        !Pytaj("W polu Opis " + std::to_string(FOpisKompletu) +
                   " jest tekst nie odpowiadający nazwie żadnego z zapisanych w bazie kompletów.\r\n"
                   "Czy mimo to zapisać towar ?",
               "Zła nazwa kompletu", MB_ICONQUESTION | MB_DEFBUTTON2))
      Odmow(FOpisKompletu == 1 ? EdOpis1 : FOpisKompletu == 2 ? EdOpis2 : FOpisKompletu == 3 ? EdOpis3 : EdOpis4);
  }
  // Reset on every save and set below only for the application types listed.
  FRejestrujPrzecene = FZmianaCenyDet = false;
  FPoprzedniaCenaDet = 0;
  const int Aplikacja = Wykazy->BazaDanych->GetTypAplikacji();
  if (!T->CzyNowy() && (Aplikacja == 3 || Aplikacja == 5 || Aplikacja == 13)) {
    TZapytanieSlownika Q(Wykazy->BazaDanych, true);
    // The stored retail price is read before the save, to compare with the new one in the typed
    // form.
    if (Q.CzyJestWiersz("select CenaDet from Towar where TowId = " + std::to_string(T->GetId()))) {
      FPoprzedniaCenaDet = CenaZPola(Q.Pole("CenaDet"));
      FZmianaCenyDet = FCenyBrutto ? PorownajKwotyBrutto(T->GetStawka(), T->GetCenaDet(), FPoprzedniaCenaDet) != 0
                                   : PorownajKwoty(T->GetCenaDet(), FPoprzedniaCenaDet) != 0;
      // The change is recorded only when the parameter asks for it.
      if (Wykazy->ParametrKonfiguracji(ParZamrozonaPrzecena, true)->GetAsInteger() != 0)
        FRejestrujPrzecene = FZmianaCenyDet;
    }
  }
}

// After the element is stored: for a saved product records the repricing and saves the old-price
// objects the swap-back marked, then copies shared fields to the article's other sizes.
void TFmHLVFormularzTowaru::PoZapisieElementu(bool nowy) {
  TDmHLVTowar* T = Towar();
  if (!nowy) {
    if (FRejestrujPrzecene) DopiszZmianeCenyDoDokumentu(Wykazy, T, FPoprzedniaCenaDet);
    if (FZapiszStareCeny) T->GetStareCeny()->Zapisz(Wykazy, T->GetId(), true);
    if (FZapiszStaraCeneZak) T->GetStaraCenaZak()->Zapisz(Wykazy, T->GetId(), true);
  }
  // Runs for new products too.
  if (FArtykuly && T->GetArtId() >= 0) KopiujDoRozmiarow();
}

// Copies the fields an article's sizes share to every other product with the same article, saving
// each changed one and its old-price objects; with the repricing parameter and application type, a
// retail price change is recorded for each size.
void TFmHLVFormularzTowaru::KopiujDoRozmiarow() {
  TDmHLVTowar* T = Towar();
  const int Aplikacja = Wykazy->BazaDanych->GetTypAplikacji();
  const bool Przecena = Wykazy->ParametrKonfiguracji(ParZamrozonaPrzecena, true)->GetAsInteger() != 0 &&
                        (Aplikacja == 3 || Aplikacja == 5 || Aplikacja == 13);
  const THLVPolaTowaru Pola = WczytajPolaWspolneArtykulu(Wykazy);
  TZapytanieSlownika Z(Wykazy->BazaDanych, false);
  Z.Otworz("select TowId from Towar where ArtId = " + std::to_string(T->GetArtId()));
  Z.Q.FetchAll();
  // One element object is reused for every size.
  auto Q = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
  // The retail price in the typed form, rounded to cents.
  auto CenaDet = [&] { return Do2Miejsc(FCenyBrutto ? NettoNaBrutto(Q->GetStawka(), Q->GetCenaDet()) : Q->GetCenaDet()); };
  for (; !Z.Koniec(); Z.Dalej()) {
    const int Id = Z.Pole("TowId")->GetAsInteger();
    // The product itself is skipped.
    if (Id < 0 || Id == T->GetId()) continue;
    Q->Wczytaj(Id);
    const long double Stara = CenaDet(), StaraNetto = Q->GetCenaDet();
    bool Zmieniony, StareCeny, StaraCenaZak;
    // Each set goes with the lock it belongs to, as the card's own field rights use them.
    Q->KopiujPolaWspolneArtykulu(Pola, T, FPolaBlokowaneZmianami, FPolaBlokowaneCKU, Zmieniony, StareCeny,
                                 StaraCenaZak);
    const long double Nowa = CenaDet();
    if (Zmieniony) Q->Zapisz();
    if (StareCeny) Q->GetStareCeny()->Zapisz(Wykazy, Id, true);
    if (StaraCenaZak) Q->GetStaraCenaZak()->Zapisz(Wykazy, Id, true);
    // Recorded when the typed-form price moved by at least a cent.
    if (Przecena && Do2Miejsc(Stara - Nowa) != 0) DopiszZmianeCenyDoDokumentu(Wykazy, Q.get(), StaraNetto);
  }
}

// ---------------------------------------------------------------- stored controls' helpers

bool TFmHLVFormularzTowaru::Zmieniony(TMEditor* edytor) {
  // Compares the editor's text with the editing text the element would give now; the editor must
  // be one TekstEdytora knows.
  std::string Obecny;
  TekstEdytora(Obecny, edytor, false);
  return edytor->GetText() != Obecny;
}

// Returns the code to store as the main code.
std::string TFmHLVFormularzTowaru::KodGlowny(std::string kod) {
  TDmHLVTowar* T = Towar();
  long double Wartosc;
  bool CzyWartosc;
  if (kod.empty()) {
    // A product without a code gets the next own code; giving up leaves it empty.
    const char* Tytul = "Generowanie kodu własnego";
    // Ends each message about a generated code.
    const std::string Ustawienia = "Aby program mógł nadawać kody własne, należy zmienić ustawienia programu.";
    try {
      // Any exception while generating leaves the code empty.
      FListaKodowWazonych->NastepnyWolnyKodWlasny(kod);
      std::string K = kod;
      // An empty result means the own-code range is used up.
      if (Trim(kod).empty()) {
        Application->MessageBox("Koniec zakresu numeracji kodów własnych.\r\n" + Ustawienia, Tytul,
                                MB_OK | MB_ICONINFORMATION);
      } else if (FListaKodowWazonych->UzupelnijKodWazony(K, 1)) {
        Application->MessageBox("Wygenerowany kod własny '" + kod +
                                    "'\r\nmógłby zostać zinterpretowany jako początek kodu ważonego.\r\n" + Ustawienia,
                                Tytul, MB_OK | MB_ICONINFORMATION);
        // A generated code that might start a weighted code is dropped with a message; one that
        // reads as a weighted code is dropped below.
        kod.clear();
      } else if (FListaKodowWazonych->RozpoznajKod(K = kod, Wartosc, CzyWartosc, true, true)) {
        Application->MessageBox("Wygenerowany kod własny '" + kod +
                                    "'\r\nmógłby zostać zinterpretowany jako kod ważony.\r\n" + Ustawienia,
                                Tytul, MB_OK | MB_ICONINFORMATION);
        kod.clear();
      }
    } catch (const Exception&) {
      kod.clear();
    }
    return kod;
  }
  // Only a changed code of type 0 is completed against the weighted formats.
  if (T->GetTypTowaru() == 0 && kod != T->GetKod()) FListaKodowWazonych->UzupelnijKodWazony(kod, 0);
  FListaKodowWazonych->RozpoznajKod(kod, Wartosc, CzyWartosc, true, true);
  // The checksum is checked only for a changed code, and not while PrzenoszenieWszystkich is set.
  if (!PrzenoszenieWszystkich && kod != T->GetKod()) FListaKodowWazonych->SprawdzSumeKontrolna(kod, 3);
  // Under central products a code not allowed locally aborts.
  if (FCentralneTowary && !CzyDozwolonyKodLokalny(kod, true)) Abort();
  return kod;
}

// Applies a type chosen in CbTypTowaru. For a new product the creation rights may force the kind,
// with a message; for a saved one, crossing between types 2 or 3 and the others asks first.
void TFmHLVFormularzTowaru::ZmienTyp(int pozycja) {
  TDmHLVTowar* T = Towar();
  int Typ, Podtyp;
  if (RozlozTypTowaru(Typ, Podtyp, pozycja)) {
    bool Zmien = true;
    if (T->CzyNowy()) {
      const std::string S = T->GetSpecjalneBlokadyWSklepie();
      const bool Towary = CzyMoznaZakladacKartotekiTowarow(Wykazy, S), Prasa = CzyMoznaZakladacKartotekiPrasy(Wykazy, S);
      const bool JestPrasa = Typ == 0 && Podtyp == 1;
      // Only the goods right: press becomes ordinary goods, subtype 0.
      if (Towary && !Prasa && JestPrasa) {
        Podtyp = 0;
        Application->MessageBox("Brak uprawnień na zakładanie kartotek \"prasa\"", "Brak uprawnień",
                                MB_OK | MB_ICONWARNING);
      } else if (Prasa && !Towary && !JestPrasa) {
        // Only the press right: any other choice becomes press.
        Typ = 0;
        Podtyp = 1;
        Application->MessageBox("Brak uprawnień na zakładanie innych kartotek niż \"prasa\"", "Brak uprawnień",
                                MB_OK | MB_ICONWARNING);
      }
    } else {
      auto Usluga = [](int typ) { return typ == 2 || typ == 3; };
      // From type 0 to 2 asks; from 2 to 3 does not, both counting as Usluga.
      if (Usluga(Typ) != Usluga(T->GetTypTowaru()))
        Zmien = Application->MessageBox(
                    "Jeśli towar występuje już na dokumentach taka zmiana typu towaru może spowodować rozbieżności w "
                    "raportach.\nZaleca się utworzenie nowego towaru z danym typem.\n\nKontynuować zmianę typu towaru?",
                    "Uwaga - zmiana typu towaru", MB_YESNO | MB_ICONWARNING) == IDYES;
    }
    if (Zmien) {
      T->SetTypTowaru(Typ);
      T->SetSledzPartii(Podtyp);
    }
  }
  const bool Zestaw = T->GetTypTowaru() == 0 && T->GetSledzPartii() == 5;
  const bool Receptura = T->GetTypTowaru() == 0 && T->GetSledzPartii() == 6;
  SbWzorzecZestawu->SetEnabled(Zestaw);
  LblWzorzecZestawu->SetEnabled(Zestaw);
  SbWzorzecReceptury->SetEnabled(Receptura);
  LblWzorzecReceptury->SetEnabled(Receptura);
  // The retail price, the page set, the totals, the icon and the caption depend on the type.
  for (TWinControl* C : std::initializer_list<TWinControl*>{MEdCenaDet, PgCtrl, MEdIloscOgolem, MEdVrnIloscOgolem})
    DaneDoKontrolki(C);
  NarysujIkone();
  UstawZElementu();
}

// ---------------------------------------------------------------- Enter

void TFmHLVFormularzTowaru::ObsluzEnter(TWinControl* k, bool& dalej, bool ctrl) {
  // Handles Enter: picker fields press their button, grids act on their selected row, price fields
  // store their text and recompute prices from margins. dalej tells whether focus moves on;
  // Ctrl+Enter on a picker field stays.
  TDmHLVTowar* T = Towar();
  const bool BlokSp = T->GetBlokCenSp();
  const bool WidokPromocji = FJestPromocja && FPokazCenyPromocyjne;
  // The editor accepts its text, which stores it, before the prices follow.
  auto Przelicz = [&](TMEditor* e, unsigned char tryb, std::initializer_list<TMEditor*> odswiez) {
    e->HideEditorNoMove();
    // The mode number tells the element which value the other prices follow.
    T->PrzeliczCenyWgMarz(tryb);
    for (TMEditor* E : odswiez) DaneDoKontrolki(E);
  };
  // The additional-price editors are added by OdswiezCeny(true).
  const auto Zwykle = {MEdCenaDet,         MEdCenaDet2,          MEdCenaHurt,          MEdCenaHurt2,
                       MEdCenaNoc,         MEdCenaNoc2,          MEdMarzaEfektywna,    MEdHurtRabatEfektywny,
                       MEdNocNarzutEfektywny, MEdMinCenaSprzed,  MEdMinCenaSprzed2};
  const auto Vrn = {MEdVrnMarzaEfektywna, MEdVrnCenaSpNetto,  MEdVrnCenaSpBrutto,  MEdVrnCenaPoPromNetto,
                    MEdVrnCenaPoPromBrutto, MEdVrnCenaMinNetto, MEdVrnCenaMinBrutto, MEdVrnCenaMaxNetto,
                    MEdVrnCenaMaxBrutto};
  auto OdswiezCeny = [&](bool zDodatkowa) {
    for (TMEditor* E : FCentralneTowary ? Vrn : Zwykle) DaneDoKontrolki(E);
    if (zDodatkowa && !FCentralneTowary)
      for (TMEditor* E : {MEdCenaDod, MEdCenaDod2}) DaneDoKontrolki(E);
  };
  if (k == EdAsortyment && CzyMoznaZmieniacTowar() && !CzyBlokadaCentralna(3)) {
    // Moves on only when the pick succeeded and Ctrl was not held.
    dalej = NacisnijPrzycisk(SbAsortyment) && !ctrl;
    return;
  }
  if (k == EdCKU && !MaCKU() && CzyCentrala() && CzyMoznaZmieniacTowar()) {
    dalej = NacisnijPrzycisk(SbCKU) && !ctrl;
    return;
  }
  if (k == EdPowiazanie && CzyMoznaZmieniacTowar() && !CzyBlokadaCentralna(3)) {
    dalej = NacisnijPrzycisk(SbPowiazanie) && !ctrl;
    return;
  }
  if (k == EdPrefPlu) {
    // Ctrl+Enter fills in the first free PLU; plain Enter returns with dalej as it came and
    // without the base.
    if (ctrl) {
      NacisnijPrzycisk(SbPrefPLU);
      dalej = false;
    }
    return;
  }
  // Only the field holding a set name opens the set picker.
  if ((k == EdOpis1 && FOpisKompletu == 1) || (k == EdOpis2 && FOpisKompletu == 2) ||
      (k == EdOpis3 && FOpisKompletu == 3) || (k == EdOpis4 && FOpisKompletu == 4)) {
    dalej = NacisnijPrzycisk(SbKomplet) && !ctrl;
    return;
  }
  if (k == EdProducent) {
    dalej = NacisnijPrzycisk(SbProducent) && !ctrl;
    return;
  }
  // Enter on the new-supplier row adds one; the grid never passes focus on.
  if (k == GrDostawcy) {
    if (MoznaDodawacDostawcow() && GrDostawcy->SelRow() == T->GetListaDostawcow()->GetLiczbaElementow())
      DodajDostawce();
    dalej = false;
    return;
  }
  if (k == GrStany) {
    GrStany->HideEditorGoForward();
    dalej = false;
    return;
  }
  if (k == GrDodKody) {
    const int R = GrDodKody->SelRow();
    // Ctrl+Enter in the PLU column of an open row assigns the first free PLU.
    if (ctrl && R >= 0 && R < T->GetIloscKodowDod() && GrDodKody->SelCol() == 2 &&
        (CzyMoznaZmieniacTowar() || (CzyMoznaDodawacKodyDodatkowe() && !T->CzyKodDodZapisany(R)))) {
      bool Wcisniety = false;
      GrDodKodyButtonClick(GrDodKody, 2, R, Wcisniety);
    } else {
      GrDodKody->HideEditorGoForward();
    }
    dalej = false;
    return;
  }
  if (k == CbStawka && CzyMoznaEdytowacPole(0) && CzyMoznaZmieniacStawke() && !(FWyslanyNaKasy && FBlokadaStawki)) {
    const int I = CbStawka->ItemIndex();
    if (I >= 0 && I < FStawkiVat->GetCount()) {
      // Unlike leaving the combo, Enter sets the rate directly and recomputes prices from margins
      // in mode 1 instead of keeping gross prices.
      T->SetStawka(FStawkiVat->GetByIdx(I));
      if (!BlokSp) T->PrzeliczCenyWgMarz(1);
      OdswiezCeny(true);
    }
    DaneDoKontrolki(CbStawka);
    return;
  }
  if (k == MEdCenaEw && !T->GetBlokCenyZak() && !CzyBlokadaCentralna(2) && CzyMoznaZmieniacCeneZak() &&
      !(FJestPromocjaCenyZak && FPokazCeneEwPromocyjna)) {
    MEdCenaEw->HideEditorNoMove();
    // Prices follow the new purchase price only when retail may change, promotional prices are not
    // shown and central kind 4 does not lock.
    if (!BlokSp && CzyMoznaZmieniacCeneDet() && !WidokPromocji && !CzyBlokadaCentralna(4)) T->PrzeliczCenyWgMarz(2);
    OdswiezCeny(false);
    return;
  }
  if (k == MEdMarza && !FCentralneTowary && !BlokSp && CzyMoznaZmieniacCeneDet() && Prawo(PrawoCenZakupu) &&
      CzyMoznaEdytowacPole(22))
    return Przelicz(MEdMarza, 3, Zwykle);
  if (k == MEdVrnMarza && FCentralneTowary && !BlokSp && CzyMoznaZmieniacCeneDet() && Prawo(PrawoCenZakupu))
    return Przelicz(MEdVrnMarza, 3, Vrn);
  if (k == MEdHurtRabat && !BlokSp && CzyMoznaZmieniacCeneHurt())
    return Przelicz(MEdHurtRabat, 4, {MEdCenaHurt, MEdCenaHurt2, MEdHurtRabatEfektywny});
  if (k == MEdNocNarzut && !BlokSp && CzyMoznaZmieniacCeneNoc())
    return Przelicz(MEdNocNarzut, 5, {MEdCenaNoc, MEdCenaNoc2, MEdNocNarzutEfektywny});
  if (k == MEdCenaDet && !BlokSp && CzyMoznaZmieniacCeneDet() && !WidokPromocji)
    return Przelicz(MEdCenaDet, 6,
                    {MEdMarzaEfektywna, MEdCenaHurt, MEdCenaHurt2, MEdHurtRabatEfektywny, MEdCenaNoc, MEdCenaNoc2,
                     MEdNocNarzutEfektywny});
  if (k == MEdCenaHurt && !BlokSp && CzyMoznaZmieniacCeneHurt() && !WidokPromocji)
    return Przelicz(MEdCenaHurt, 7, {MEdHurtRabatEfektywny});
  if (k == MEdCenaNoc && !BlokSp && CzyMoznaZmieniacCeneNoc() && !WidokPromocji)
    return Przelicz(MEdCenaNoc, 8, {MEdNocNarzutEfektywny});
  TFmHLVFormularzElementu::ObsluzEnter(k, dalej, ctrl);
}

// ---------------------------------------------------------------- status buttons

void TFmHLVFormularzTowaru::UstawPrzyciski(TMStatusButtonBar* pasek) {
  // Sets status-bar buttons and side-button pictures for the focused control.
  TDmHLVTowar* T = Towar();
  const bool Tw = CzyMoznaZmieniacTowar(), Kody = CzyMoznaDodawacKodyDodatkowe();
  TWinControl* A = AktywnaKontrolka();
  auto Ustaw = [&](const char* nazwa, bool widoczny, bool wlaczony) {
    if (TMStatusButton* P = pasek->FindButton(nazwa)) {
      P->SetVisible(widoczny);
      P->SetEnabled(wlaczony);
    }
  };
  // Forcing export is offered only for a product already on tills.
  if (TMStatusButton* P = pasek->FindButton("Eksport")) P->SetVisible(FWyslanyNaKasy);
  if (A == GrDodKody) {
    const int R = GrDodKody->SelRow();
    // A code can be deleted when it is not on tills and its row is open.
    const bool Kod = R >= 0 && R < T->GetIloscKodowDod() && !(FWyslanyNaKasy && T->CzyKodDodWyslany(R)) &&
                     (Tw || (Kody && !T->CzyKodDodZapisany(R)));
    Ustaw("UsunKod", Tw || Kody, (Tw || Kody) && Kod);
    // The same button deletes a code or a supplier, so its text follows the focused grid.
    if (TMStatusButton* P = pasek->FindButton("UsunKod")) P->SetText("Usuń kod dod");
  } else if (A == GrDostawcy) {
    const bool Widoczny = !T->GetBlokDostawcow() && !FCentralneZrodlaDostaw && Tw;
    const int R = GrDostawcy->SelRow();
    Ustaw("UsunKod", Widoczny, Widoczny && R >= 0 && R < T->GetListaDostawcow()->GetLiczbaElementow());
    if (TMStatusButton* P = pasek->FindButton("UsunKod")) P->SetText("Usuń z listy");
  } else {
    Ustaw("UsunKod", false, false);
  }
  Ustaw("Partie", PartieDostepne(), PartieDostepne() && Prawo(PrawoStanow));
  for (const TRaport& R : Raporty) {
    // Reports show only for a saved product and a host that has them; the right decides whether
    // they are enabled.
    const bool Widoczny = !T->CzyNowy() && MaRaport(R.Raport);
    Ustaw(R.Przycisk, Widoczny, Widoczny && Prawo(R.Prawo));
  }
  const bool Etykiety = Wykazy->Etykiety;
  // Only the enabled state changes; the button stays hidden as created.
  if (TMStatusButton* P = pasek->FindButton("EtykietaSys")) P->SetEnabled(Etykiety);
  Ustaw("EtykietySpec", Etykiety, Etykiety);
  if (TMStatusButton* P = pasek->FindButton("EtykietySpec")) {
    const int R = GrDodKody->SelRow();
    // The label button prints with an additional code when such a row is selected.
    P->SetText(A == GrDodKody && R >= 0 && R < T->GetIloscKodowDod() ? "Etykieta z kodem dod." : "Etykieta");
  }
  SbNowaKategoria->SetEnabled(Tw && Prawo(PrawoKategorii));
  SbNowaJM->SetEnabled(Tw && Prawo(PrawoKonfiguracji) && !FCentralneTowary);
  if (TMStatusButton* P = pasek->FindButton("Kasuj"))
    P->SetEnabled(A == EdProducent   ? Tw && CzyMoznaEdytowacPole(17)
                  : A == EdPowiazanie ? Tw && !CzyBlokadaCentralna(3) && T->GetOpakId() >= 0
                                      : false);
  if (TMStatusButton* P = pasek->FindButton("Dodaj"))
    P->SetEnabled(A == CbJM ? SbNowaJM->Enabled() : A == CbKategoria ? SbNowaKategoria->Enabled() : false);
  const bool NaNazwie = A == EdNazwa || A == EdArtykul;
  if (TMStatusButton* P = pasek->FindButton("Artykul")) P->SetEnabled(NaNazwie && SbArtykul->Enabled());
  if (TMStatusButton* P = pasek->FindButton("PokazArtykul")) P->SetEnabled(NaNazwie && SbPokazArtykul->Enabled());
  // A field that the keyboard can act on shows its button active.
  const std::pair<TSpeedButton*, int> Obrazy[] = {
      {SbKasujProducenta, A == EdProducent ? 1 : 0},
      {SbKasujPowiazanie, A == EdPowiazanie ? 1 : 0},
      {SbNowaJM, A == CbJM ? 3 : 2},
      {SbNowaKategoria, A == CbKategoria ? 3 : 2},
      {SbArtykul, NaNazwie && SbArtykul->Enabled() ? 5 : 4},
      {SbPokazArtykul, NaNazwie && SbPokazArtykul->Enabled() ? 7 : 6}};
  // Obrazy pairs each side button with an image: the idle one, or the active one when Enter or a
  // shortcut would act on it.
  for (int I = 0; I < 6; ++I) {
    auto [Przycisk, Obraz] = Obrazy[I];
    // A glyph is redrawn only when its image differs from the last call's.
    if (FIkonyPrzyciskow[I] == Obraz) continue;
    FIkonyPrzyciskow[I] = Obraz;
    TBitmap Glif(ImLPrzyciski->Width(), ImLPrzyciski->Height());
    Glif.Canvas()->Brush()->SetColor(clBtnFace);
    Glif.Canvas()->FillRect(TRect(0, 0, Glif.Width(), Glif.Height()));
    // The 32 by 16 image holds both glyphs, so NumGlyphs 2 takes the left one as up and the right
    // one as disabled.
    ImLPrzyciski->Draw(Glif.Canvas(), 0, 0, Obraz);
    Przycisk->SetCaption("");
    Przycisk->NumGlyphs = 2;
    Przycisk->SetGlyph(&Glif);
  }
  TFmHLVFormularzElementu::UstawPrzyciski(pasek);
}

// Runs a status-bar button or shortcut; true means handled. zakladki tells whether page switching
// is allowed, dozwolony whether other actions are.
bool TFmHLVFormularzTowaru::PrzyciskKlikniety(TMStatusButton* przycisk, bool zakladki, bool dozwolony) {
  TDmHLVTowar* T = Towar();
  TWinControl* A = AktywnaKontrolka();
  TTabSheet* Ceny = FCentralneTowary ? TsCenyVrn : TsCeny;
  // Whether the price page in use is shown and active.
  const bool NaCenach = Ceny->TabVisible() && PgCtrl->ActivePage() == Ceny;
  auto Nacisnij = [this](TSpeedButton* b) {
    NacisnijPrzycisk(b);
    return true;
  };
  if (przycisk->HasName("Eksport")) {
    if (T->CzyNowy()) return false;
    // Marks this product's till rows with both change flags set.
    Wykazy->BazaDanych->ExecSQL("update KasTow set ZmianyCen = 1, ZmianyInne = 1 where TowId = " +
                                std::to_string(T->GetId()));
    return true;
  }
  if (przycisk->HasName("Partie")) {
    if (!PartieDostepne() || !Prawo(PrawoStanow)) return false;
    int MagId = -1;
    // With the stock grid focused on a row, batches open on that warehouse; -1 otherwise.
    if (A == GrStany && T->QStany->Active() && !T->QStany->GetIsEmpty())
      MagId = T->QStany->FieldByName("MagId")->GetAsInteger();
    HLVUsluga<THLVUslugiDokumentowTowaru>().PokazPartie(Wykazy, T->GetId(), MagId);
    return true;
  }
  for (const TRaport& R : Raporty)
    if (przycisk->HasName(R.Przycisk)) {
      if (T->CzyNowy() || !MaRaport(R.Raport) || !Prawo(R.Prawo)) return false;
      // The element keeps no report set of its own, so the turnover reports get none.
      HLVUslugaOpcjonalna<THLVRaportyTowaru>()->PokazRaport(R.Raport, T->GetId(), nullptr);
      return true;
    }
  if (przycisk->HasName("Zdjecie"))
    return dozwolony && SbZdjecie->Visible() && SbZdjecie->Enabled() && Nacisnij(SbZdjecie);
  if (przycisk->HasName("UsunKod")) {
    const bool Tw = CzyMoznaZmieniacTowar();
    if (!Tw && !CzyMoznaDodawacKodyDodatkowe()) return false;
    if (A == GrDostawcy) return UsunDostawce(GrDostawcy->SelRow());
    if (A != GrDodKody) return true;
    const int R = GrDodKody->SelRow();
    // A code on tills, or a saved code without the product right, is not deleted.
    if (R < 0 || R >= T->GetIloscKodowDod() || (FWyslanyNaKasy && T->CzyKodDodWyslany(R)) ||
        !(Tw || !T->CzyKodDodZapisany(R)))
      return false;
    T->UsunKodDod(R, true);
    DaneDoKontrolki(GrDodKody);
    // The order code may have named the deleted code.
    T->PoprawKodDlaZamowien();
    DaneDoKontrolki(CbKodDlaZamowien);
    OdswiezStan();
    // The row is selected after this handler returns, through a posted message.
    WybierzWierszPozniej(WmWierszKodow, R);
    return true;
  }
  if (przycisk->HasName("AsortMarza")) {
    if (!(CzyMoznaZmieniacCeneDet() && !T->GetBlokCenSp() && CzyMoznaEdytowacPole(22) && TsCeny->TabVisible() &&
          PgCtrl->ActivePage() == TsCeny && dozwolony))
      return false;
    // For a saved product the button applies the margins once.
    if (!T->CzyNowy()) return Nacisnij(SbAsortMarza);
    // A new product's button is a toggle.
    SbAsortMarza->SetDown(!SbAsortMarza->Down());
    SbAsortMarzaClick(SbAsortMarza);
    return true;
  }
  if (przycisk->HasName("HistoriaDostaw")) {
    const int Typ = T->GetTypTowaru();
    if (!(NaCenach && dozwolony && !T->CzyNowy() && (Typ == 0 || Typ == 1) && Prawo(PrawoCenZakupu) &&
          Prawo(PrawoStanow)))
      return false;
    return Nacisnij(FCentralneTowary ? SbVrnDostawy : SbDostawy);
  }
  if (przycisk->HasName("HZC"))
    return NaCenach && dozwolony && !T->CzyNowy() && Nacisnij(FCentralneTowary ? SbVrnHZC : SbHZC);
  for (auto [Nazwa, Przycisk] : {std::pair{"Artykul", SbArtykul}, {"PokazArtykul", SbPokazArtykul}})
    if (przycisk->HasName(Nazwa))
      return dozwolony && Przycisk->Visible() && Przycisk->Enabled() && (A == EdNazwa || A == EdArtykul) &&
             Nacisnij(Przycisk);
  if (przycisk->HasName("Kasuj")) {
    if (!dozwolony) return false;
    if (A == EdProducent && CzyMoznaEdytowacPole(17) && CzyMoznaZmieniacTowar()) return Nacisnij(SbKasujProducenta);
    if (A == EdPowiazanie && T->GetOpakId() >= 0 && CzyMoznaZmieniacTowar() && !CzyBlokadaCentralna(3))
      return Nacisnij(SbKasujPowiazanie);
    return false;
  }
  if (przycisk->HasName("Dodaj")) {
    if (!dozwolony) return false;
    if (A == CbJM && CzyMoznaZmieniacTowar() && Prawo(PrawoKonfiguracji) && !FCentralneTowary)
      return Nacisnij(SbNowaJM);
    if (A == CbKategoria && CzyMoznaZmieniacTowar() && Prawo(PrawoKategorii)) return Nacisnij(SbNowaKategoria);
    return false;
  }
  for (auto [Nazwa, Naprzod] : {std::pair{"PrevTab", false}, {"NextTab", true}})
    if (przycisk->HasName(Nazwa)) {
      if (!zakladki) return false;
      // PgCtrlChange is called directly so the new page's first control gets focus.
      PgCtrl->SelectNextPage(Naprzod);
      PgCtrlChange(PgCtrl);
      return true;
    }
  for (auto [Nazwa, Cel] : {std::pair{"PrevTabInaczej", "PrevTab"}, {"NextTabInaczej", "NextTab"}})
    if (przycisk->HasName(Nazwa)) {
      if (!zakladki) return false;
      // The alternative shortcuts click the main buttons.
      if (TMStatusButton* P = StatBar->FindButton(Cel)) P->DoClick();
      return true;
    }
  // "TabCeny" opens whichever price page is in use.
  const std::pair<const char*, TTabSheet*> Strony[] = {
      {"TabCeny", Ceny},         {"TabOpisDodatkowy", TsOpisDodatkowy}, {"TabStany", TsStany},
      {"TabDodKody", TsDodKody}, {"TabDostawcy", TsDostawcy},           {"TabParametry", TsParametry},
      {"TabGastro", TsGastro}};
  for (auto [Nazwa, Strona] : Strony)
    if (przycisk->HasName(Nazwa)) {
      if (!zakladki || !Strona->TabVisible()) return false;
      PgCtrl->SetActivePage(Strona);
      PgCtrlChange(PgCtrl);
      return true;
    }
  for (auto [Nazwa, Przycisk] :
       {std::pair{"WzorzecZestawu", SbWzorzecZestawu}, {"WzorzecReceptury", SbWzorzecReceptury}})
    if (przycisk->HasName(Nazwa))
      return dozwolony && Przycisk->Enabled() && PgCtrl->ActivePage() == TsGastro && Nacisnij(Przycisk);
  // Only the local price page switches the view.
  if (przycisk->HasName("KtoreCeny")) {
    if (!(dozwolony && zakladki && TsCeny->TabVisible() && PgCtrl->ActivePage() == TsCeny && FJestPromocja))
      return false;
    FPokazCenyPromocyjne = !FPokazCenyPromocyjne;
    PokazKtoreCeny(true);
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, zakladki, dozwolony);
}

// ---------------------------------------------------------------- grids

bool TFmHLVFormularzTowaru::MozeEdytowacKody() { return CzyMoznaZmieniacTowar() || CzyMoznaDodawacKodyDodatkowe(); }

// A saved code row opens only with the product right; an unsaved one also with the right to add
// codes.
bool TFmHLVFormularzTowaru::WierszKoduOtwarty(int wiersz) {
  return CzyMoznaZmieniacTowar() || (CzyMoznaDodawacKodyDodatkowe() && !Towar()->CzyKodDodZapisany(wiersz));
}

void TFmHLVFormularzTowaru::GrStanyRazemGetText(TObject*, int kolumna, int, std::string& tekst) {
  TDmHLVTowar* T = Towar();
  const int Precyzja = T->GetPrecyzjaJednostki();
  // Column 1 needs the stock right; column 2 shows the blocked quantity to all.
  tekst = kolumna == 0                           ? "Razem:"
          : kolumna == 1 && Prawo(PrawoStanow)   ? IloscNaTekst(Precyzja, true, T->GetStanRazem())
          : kolumna == 2                         ? IloscNaTekst(Precyzja, true, T->GetBlokadaRazem())
                                                 : "";
}

void TFmHLVFormularzTowaru::GrDodKodyGetText(TObject*, int kolumna, int wiersz, std::string& tekst) {
  TDmHLVTowar* T = Towar();
  const int N = T->GetIloscKodowDod();
  // Rows past the new-code row give no text.
  if (wiersz < 0 || wiersz > N) return;
  if (wiersz == N) {
    if (kolumna == 0) tekst = "<nowy kod>";
    return;
  }
  const int Plu = T->GetPrefPLUKoduDod(wiersz);
  const int Poziom = T->GetPoziomCenKoduDod(wiersz);
  switch (kolumna) {
    case 0: tekst = T->GetKodDod(wiersz); break;
    case 1: tekst = T->GetSkrotKoduDod(wiersz); break;
    // Zero or less shows empty.
    case 2: tekst = Plu > 0 ? std::to_string(Plu) : ""; break;
    case 3: tekst = IloscNaTekst(0, false, T->GetIleWKodzie(wiersz)); break;
    // A level outside 1..4 shows as the first.
    case 4: tekst = Poziom >= 1 && Poziom <= 4 ? PoziomyCen[Poziom - 1] : PoziomyCen[0]; break;
    default: break;
  }
}

// Decides which cells may be edited and how; every cell starts static.
void TFmHLVFormularzTowaru::GrDodKodyGetEditStyle(TObject*, int kolumna, int wiersz, TMEditStyle& styl, bool& edycja) {
  TDmHLVTowar* T = Towar();
  const int N = T->GetIloscKodowDod();
  styl = mesStatic;
  if (MozeEdytowacKody() && wiersz >= 0) {
    // Only the code column of the new-code row is typed in.
    if (wiersz == N && kolumna == 0) {
      styl = mesEdit;
    } else if (wiersz < N && WierszKoduOtwarty(wiersz)) {
      const bool Kasy = FWyslanyNaKasy && T->CzyKodDodWyslany(wiersz);
      // Short name unless locked on tills; PLU by a button; quantity unless on tills; price level
      // from a drop list.
      if (kolumna == 1 && !(Kasy && FBlokadaSkrotu)) styl = mesEdit;
      if (kolumna == 2) styl = mesButton;
      if (kolumna == 3 && !Kasy) styl = mesEdit;
      if (kolumna == 4) styl = mesDrop;
    }
  }
  edycja = styl != mesStatic;
}

// Stores a cell's text. On the new-code row a non-empty code is checked and added; on an open row
// each column updates its own field.
void TFmHLVFormularzTowaru::GrDodKodyAcceptText(TObject*, int kolumna, int wiersz, const std::string& wartosc, int) {
  TDmHLVTowar* T = Towar();
  const int N = T->GetIloscKodowDod();
  if (!MozeEdytowacKody() || wiersz < 0 || wiersz > N) return;
  if (wiersz == N) {
    if (kolumna != 0) return;
    std::string Kod = Trim(wartosc);
    if (Kod.empty()) return;
    long double Wartosc;
    bool CzyWartosc;
    // A code that reads as a weighted code is refused with an error.
    if (FListaKodowWazonych->RozpoznajKod(Kod, Wartosc, CzyWartosc, true, true)) throw EHLVWDError(2827, Kod);
    if (!PrzenoszenieWszystkich) FListaKodowWazonych->SprawdzSumeKontrolna(Kod, 3);
    if (FCentralneTowary && !CzyDozwolonyKodLokalny(Kod, true)) Abort();
    T->DodajKodDod(Kod, "");
    DaneDoKontrolki(GrDodKody);
    // Adding a code may change which code orders use.
    T->PoprawKodDlaZamowien();
    DaneDoKontrolki(CbKodDlaZamowien);
    OdswiezStan();
    return;
  }
  if (!WierszKoduOtwarty(wiersz)) return;
  const bool Kasy = FWyslanyNaKasy && T->CzyKodDodWyslany(wiersz);
  const std::string W = Trim(wartosc);
  // The short name is stored as typed, not trimmed.
  if (kolumna == 1 && !(Kasy && FBlokadaSkrotu)) T->SetSkrotKoduDod(wiersz, wartosc, false);
  if (kolumna == 2) T->SetPrefPLUKoduDod(wiersz, StrToIntDef(W, 0), true);
  if (kolumna == 3 && !Kasy) {
    // Empty, zero or negative gives 1: "" and "0" store 1, "12" stores 12.
    const long double Ilosc = W.empty() ? 1 : TekstNaIlosc(W, 3, false);
    T->SetIleWKodzie(wiersz, Ilosc > 0 ? Ilosc : 1, true);
  }
  if (kolumna == 4) {
    int Poziom = T->GetPoziomCenKoduDod(wiersz);
    auto Litera = [&](size_t i) { return i < W.size() ? char(std::toupper(static_cast<unsigned char>(W[i]))) : '\0'; };
    // Read by its first letters in any case: "DO" is level 4, "DE" level 1, "H" level 2, "N" level
    // 3, matching PoziomyCen; other text keeps the level.
    if (Litera(0) == 'D' && Litera(1) == 'O') Poziom = 4;
    else if (Litera(0) == 'D' && Litera(1) == 'E') Poziom = 1;
    else if (Litera(0) == 'H') Poziom = 2;
    else if (Litera(0) == 'N') Poziom = 3;
    // A level outside 1..4 stores 1.
    T->SetPoziomCenKoduDod(wiersz, static_cast<unsigned char>(Poziom >= 1 && Poziom <= 4 ? Poziom : 1), true);
  }
  DaneDoKontrolki(GrDodKody);
  OdswiezStan();
}

void TFmHLVFormularzTowaru::GrDodKodyNavigation(TObject* Sender, TMGridNavigation Ruch, int& Kolumna, int& Wiersz,
                                                int& Lewa, int& Gorny, bool& Edycja, bool& Obsluzone) {
  // The grid moves as usual, then the column is forced.
  static_cast<TMCustomGrid*>(Sender)->DefaultNavigation(Ruch, Kolumna, Wiersz, Lewa, Gorny, Edycja);
  Obsluzone = true;
  // On the new-code row only column 0; on others only columns 1 to 4, so a stored code cannot be
  // retyped.
  Kolumna = Wiersz == Towar()->GetIloscKodowDod() ? 0 : std::clamp(Kolumna, 1, 4);
}

// Stock edits change the totals and the highest warehouse price the minimum sale price uses.
void TFmHLVFormularzTowaru::GrStanyAfterEdit(TObject*) {
  for (TWinControl* K : std::initializer_list<TWinControl*>{GrStanyRazem, MEdMinCenaSprzed, MEdMinCenaSprzed2})
    DaneDoKontrolki(K);
}

void TFmHLVFormularzTowaru::GrDodKodyButtonClick(TObject*, int kolumna, int wiersz, bool& wcisniety) {
  if (!MozeEdytowacKody() || wiersz < 0 || wiersz >= Towar()->GetIloscKodowDod() || kolumna != 2 ||
      !WierszKoduOtwarty(wiersz))
    return;
  wcisniety = false;
  Towar()->SetPrefPLUKoduDod(wiersz, PierwszyWolnyPLU(wiersz), true);
  // The open editor's text is thrown away so it does not overwrite the assigned PLU.
  GrDodKody->DiscardEditor();
  DaneDoKontrolki(GrDodKody);
  OdswiezStan();
}

// Returns the smallest positive PLU used nowhere: not in stored products, not in stored additional
// codes, not among this card's own values except row pomijanyWiersz. With 1, 2 and 4 in use it
// returns 3.
int TFmHLVFormularzTowaru::PierwszyWolnyPLU(int pomijanyWiersz) {
  TDmHLVTowar* T = Towar();
  std::set<int> Zajete;
  {
    TZapytanieSlownika Q(Wykazy->BazaDanych, true);
    for (const char* Sql : {"select PrefPLU from Towar where PrefPlu > 0 order by TowId",
                            "select PrefPLU from KodDod where PrefPlu > 0 order by TowId, Kolejnosc"})
      for (Q.Otworz(Sql); !Q.Koniec(); Q.Dalej()) Zajete.insert(Q.Pole("PrefPLU")->GetAsInteger());
  }
  // For a code row the product's own value counts even before saving; for the product itself (-1)
  // only stored rows count.
  if (pomijanyWiersz >= 0 && T->GetPrefPLU() > 0) Zajete.insert(T->GetPrefPLU());
  for (int I = 0; I < T->GetIloscKodowDod(); ++I)
    if (I != pomijanyWiersz && T->GetPrefPLUKoduDod(I) > 0) Zajete.insert(T->GetPrefPLUKoduDod(I));
  int Wolny = 1;
  while (Zajete.count(Wolny)) ++Wolny;
  return Wolny;
}

// ---------------------------------------------------------------- code reader

void TFmHLVFormularzTowaru::TimerCzytnikaTimer(TObject*) {
  // Without the right to edit codes the reader is ignored.
  if (!MozeEdytowacKody()) return;
  std::string Kod;
  // The age is a TDateTime in days: 5 / 86400 is five seconds.
  if (!PodajKod(this, Kod, TDateTime(5.0 / 86400))) return;
  TWinControl* A = AktywnaKontrolka();
  // A scan into the focused main code field is stored and focus moves on.
  if (!CzyBlokadaCentralna(7) && A == EdKodGlowny && !(FWyslanyNaKasy && FBlokadaKodu)) {
    Kod = Trim(Kod);
    long double Wartosc;
    bool CzyWartosc;
    std::string K = Kod;
    FListaKodowWazonych->RozpoznajKod(K, Wartosc, CzyWartosc, true, true);
    EdKodGlowny->SetText(Kod);
    // Stored as if the field were left, then the next control is focused.
    KontrolkaDoDanych(EdKodGlowny);
    PrzejdzDoKolejnejKontrolki(true);
  } else if (A == GrDodKody && GrDodKody->SelRow() == Towar()->GetIloscKodowDod() && GrDodKody->SelCol() == 0) {
    // A half-typed code gives way to the scanned one.
    const int Wiersz = GrDodKody->SelRow();
    // The accept handler is removed while the editor is discarded, so half-typed text is not
    // stored; ScopeExit puts it back, also on an exception.
    auto Akceptuj = GrDodKody->OnAcceptText;
    GrDodKody->OnAcceptText = nullptr;
    {
      auto Sprzatanie = ScopeExit([&] { GrDodKody->OnAcceptText = Akceptuj; });
      GrDodKody->DiscardEditor();
    }
    // The scanned code then goes through the normal new-code checks.
    GrDodKodyAcceptText(GrDodKody, 0, Wiersz, Kod, -1);
    GrDodKody->InvalidateRowEx(Wiersz);
  }
}

// ---------------------------------------------------------------- side buttons

void TFmHLVFormularzTowaru::SbKasujPowiazanieClick(TObject*) {
  if (!CzyMoznaZmieniacTowar() || CzyBlokadaCentralna(3)) return;
  AktywujKontrolke(EdPowiazanie);
  SbKasujPowiazanie->Tag = 0;
  Towar()->SetOpakId(-1);
  for (TWinControl* C : std::initializer_list<TWinControl*>{EdPowiazanie, CbTandem, MEdIleWOpak}) DaneDoKontrolki(C);
}

void TFmHLVFormularzTowaru::SbAsortMarzaClick(TObject*) {
  TDmHLVTowar* T = Towar();
  SbAsortMarza->Tag = 0;
  // A new product applies assortment margins only while the toggle is down.
  if ((T->CzyNowy() && !SbAsortMarza->Down()) || T->GetBlokCenSp() || !CzyMoznaZmieniacCeneDet() ||
      !CzyMoznaEdytowacPole(22))
    return;
  T->UstawMarzeZAsortymentu();
  for (TMEditor* E : {MEdMarza, MEdHurtRabat, MEdNocNarzut, MEdCenaDet, MEdCenaDet2, MEdCenaHurt, MEdCenaHurt2,
                      MEdCenaNoc, MEdCenaNoc2, MEdMarzaEfektywna, MEdHurtRabatEfektywny, MEdNocNarzutEfektywny})
    DaneDoKontrolki(E);
}

void TFmHLVFormularzTowaru::SbKasujProducentaClick(TObject*) {
  SbKasujProducenta->Tag = 0;
  AktywujKontrolke(EdProducent);
  TDmHLVTowar* T = Towar();
  if (T->GetProducent() >= 0) {
    // The next pick starts at the producer taken away.
    ListaProducentow()->IdDoUstawienia = T->GetProducent();
    T->SetProducent(-1);
  }
  DaneDoKontrolki(EdProducent);
}

// Created on first use for producers, list kind 4, and kept for the card's life.
TDmHLVListaKontrahentow* TFmHLVFormularzTowaru::ListaProducentow() {
  if (!FListaKontrahentow) {
    FListaKontrahentow = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, Wykazy);
    FListaKontrahentow->UstawRodzajKontrahentow(4);
  }
  return FListaKontrahentow.get();
}

void TFmHLVFormularzTowaru::SbProducentClick(TObject*) {
  AktywujKontrolke(EdProducent);
  SbProducent->Tag = 0;
  TDmHLVTowar* T = Towar();
  // The field shows what the element holds, also after a failed pick.
  struct TOdswiez {
    TFmHLVFormularzTowaru* F;
    // Runs on every way out, including the early return and exceptions.
    ~TOdswiez() { F->DaneDoKontrolki(F->EdProducent); }
  } Odswiez{this};
  TDmHLVListaKontrahentow* L = ListaProducentow();
  // Opens at the current producer, else at the last producer loaded into FElementKontrahenta.
  L->IdDoUstawienia = T->GetProducent() >= 0 ? T->GetProducent()
                      : !FElementKontrahenta->CzyNowy() ? FElementKontrahenta->GetId()
                                                          : -1;
  bool Bez = false;
  int Id = -1;
  // Cancelling changes nothing.
  if (!L->WybierzJedenLubWszystkie(&Bez, "Bez producenta", nullptr, &Id)) return;
  // Choosing "Bez producenta", or no id, clears the producer.
  if (Bez || Id < 0) {
    T->SetProducent(-1);
  } else {
    FElementKontrahenta->Wczytaj(Id);
    T->SetProducent(FElementKontrahenta->GetId());
  }
}

void TFmHLVFormularzTowaru::SbPowiazanieClick(TObject*) {
  if (!CzyMoznaZmieniacTowar() || CzyBlokadaCentralna(3)) return;
  AktywujKontrolke(EdPowiazanie);
  SbPowiazanie->Tag = 0;
  TDmHLVTowar* T = Towar();
  struct TOdswiez {
    TFmHLVFormularzTowaru* F;
    ~TOdswiez() {
      for (TWinControl* C : std::initializer_list<TWinControl*>{F->EdPowiazanie, F->CbTandem, F->MEdIleWOpak})
        F->DaneDoKontrolki(C);
    }
  } Odswiez{this};
  // Created once, showing only type 1 products ("opakowanie"), with a filter that drops this
  // product.
  if (!FListaTowarow) {
    FListaTowarow = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Wykazy);
    FListaTowarow->FTrybListy = 0;
    FListaTowarow->FMoznaZmieniacStatus = false;
    FListaTowarow->FAsId = -1;
    FListaTowarow->FMoznaZmieniacAsortyment = true;
    FListaTowarow->FTypyTowarow = FListaTowarow->FTypyTowarowDozwolone = std::bitset<4>().set(1);
    FListaTowarow->OnZmiana = [this](TDmHLVListaElementow* L, bool Pelne) { FiltrujOpakowania(L, Pelne); };
  }
  FListaTowarow->IdDoUstawienia = T->GetOpakId() >= 0              ? T->GetOpakId()
                                  : !FTowarPomocniczy->CzyNowy() ? FTowarPomocniczy->GetId()
                                                                 : -1;
  bool Bez = false;
  int Id = -1;
  if (!FListaTowarow->WybierzJedenLubWszystkie(&Bez, "Bez opakowania", nullptr, &Id)) return;
  // Picking the product itself clears packaging.
  if (Bez || Id < 0 || (!T->CzyNowy() && Id == T->GetId())) {
    T->SetOpakId(-1);
  } else {
    FTowarPomocniczy->Wczytaj(Id);
    T->SetOpakId(Id);
  }
}

void TFmHLVFormularzTowaru::FiltrujOpakowania(TDmHLVListaElementow* lista, bool) {
  // A product cannot be its own packaging.
  if (!Towar()->CzyNowy() && lista->UstawSieNaElemencie(Towar()->GetId(), -1)) lista->UsunWiersz();
}

void TFmHLVFormularzTowaru::SbKompletClick(TObject*) {
  SbKomplet->Tag = 0;
  const int K = FOpisKompletu;
  // Needs the product right, a set field in 1..4 and that field's right, 9 + K.
  if (!CzyMoznaZmieniacTowar() || K < 1 || K > 4 || !CzyMoznaEdytowacPole(9 + K)) return;
  TDmHLVTowar* T = Towar();
  TEdit* const Edycje[] = {EdOpis1, EdOpis2, EdOpis3, EdOpis4};
  std::string Nazwa = K == 1 ? T->GetOpis1() : K == 2 ? T->GetOpis2() : K == 3 ? T->GetOpis3() : T->GetOpis4();
  if (!WybierzKomplet(Wykazy, Nazwa)) return;
  if (AktywnaKontrolka() != Edycje[K - 1]) AktywujKontrolke(Edycje[K - 1]);
  if (K == 1) T->SetOpis1(Nazwa);
  if (K == 2) T->SetOpis2(Nazwa);
  if (K == 3) T->SetOpis3(Nazwa);
  if (K == 4) T->SetOpis4(Nazwa);
  DaneDoKontrolki(Edycje[K - 1]);
  // Tag 1 marks a successful pick.
  SbKomplet->Tag = 1;
}

void TFmHLVFormularzTowaru::SbAsortymentClick(TObject*) {
  SbAsortyment->Tag = 0;
  if (!CzyMoznaZmieniacTowar() || CzyBlokadaCentralna(3)) return;
  AktywujKontrolke(EdAsortyment);
  TDmHLVTowar* T = Towar();
  if (!FListaAsortymentow) {
    FListaAsortymentow = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, Wykazy);
    FListaAsortymentow->ElementWywolujacy = T;
  }
  FListaAsortymentow->IdDoUstawienia = T->GetAsId();
  int Id = -1;
  if (!FListaAsortymentow->WybierzJeden(nullptr, &Id) || Id < 0) return;
  // The loyalty warning is asked at most once per card, and only for a saved product.
  if (!T->CzyNowy() && !FOstrzezenieAsortymentu) {
    int Sklepow = 0;
    TQelSetOfIntegers Regul(64);
    HLVUsluga<THLVUslugiLojalnosciTowaru>().AsortymentyRegul(Wykazy, Wykazy->CzyCentralaSieci(Sklepow, false), &Regul);
    // A loyalty rule on either the old or the new assortment triggers the warning.
    if (Regul.Contains(Id) || Regul.Contains(T->GetAsId())) {
      if (Application->MessageBox(
              "Zmiana przypisania towaru do wskazanego asortymentu może spowodować błędne naliczenie punktów po "
              "operacjach serwisowych wycofania i ponownego naliczenia punktów.\n"
              "Zaleca się usunięcie towaru i utworzenie nowego lub wykonanie inicjacji punktów, aby ponowne naliczanie"
              "nie naliczyło błędnie punktów."
              "\n\nKontynuować zmianę asortymentu?",
              "Ostrzeżenie", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
      FOstrzezenieAsortymentu = true;
    }
  }
  T->SetAsId(Id);
  DaneDoKontrolki(EdAsortyment);
  SbAsortyment->Tag = 1;
  // Categories are refilled, which can clear the category; the page set and parameter editors
  // follow.
  WypelnijKategorie();
  for (TWinControl* C : std::initializer_list<TWinControl*>{CbKategoria, PgCtrl}) DaneDoKontrolki(C);
  OdswiezParametry();
  // A new product takes the new assortment's margins while the toggle is down.
  if (T->CzyNowy()) SbAsortMarzaClick(SbAsortMarza);
}

void TFmHLVFormularzTowaru::SbCKUClick(TObject*) {
  if (!CzyCentrala() || !CzyMoznaZmieniacTowar() || MaCKU()) return;
  AktywujKontrolke(EdCKU);
  SbCKU->Tag = 0;
  // The free CKU comes from the element.
  Towar()->SetCKU(Towar()->ZnajdzWolnyKodCKU());
  DaneDoKontrolki(EdCKU);
}

void TFmHLVFormularzTowaru::SbPrefPLUClick(TObject*) {
  if (!CzyMoznaZmieniacTowar()) return;
  if (AktywnaKontrolka() != EdPrefPlu) AktywujKontrolke(EdPrefPlu);
  Towar()->SetPrefPLU(PierwszyWolnyPLU(-1));
  DaneDoKontrolki(EdPrefPlu);
}

void TFmHLVFormularzTowaru::SbNowaKategoriaClick(TObject*) {
  SbNowaKategoria->Tag = 0;
  if (!CzyMoznaZmieniacTowar() || !Prawo(PrawoKategorii)) return;
  AktywujKontrolke(CbKategoria);
  // Stops when the element adds no category.
  if (!Towar()->DodajNowaKategorie()) return;
  WypelnijKategorie();
  for (TWinControl* C : std::initializer_list<TWinControl*>{CbKategoria, PgCtrl}) DaneDoKontrolki(C);
  OdswiezParametry();
}

void TFmHLVFormularzTowaru::SbNowaJMClick(TObject*) {
  SbNowaJM->Tag = 0;
  if (!CzyMoznaZmieniacTowar() || !Prawo(PrawoKonfiguracji) || FCentralneTowary) return;
  AktywujKontrolke(CbJM);
  if (!Towar()->DodajNowaJednostke()) return;
  WypelnijJednostki();
  DaneDoKontrolki(CbJM);
}

void TFmHLVFormularzTowaru::SbKtoreCenyClick(TObject*) {
  // Ignores clicks caused by PokazKtoreCeny and any outside the local price page during a
  // promotion.
  if (!FJestPromocja || FUstawianieCen || !TsCeny->TabVisible() || PgCtrl->ActivePage() != TsCeny) return;
  FPokazCenyPromocyjne = SbCenyPromocyjne->Down();
  PokazKtoreCeny(true);
}

void TFmHLVFormularzTowaru::LblCenaEw1Click(TObject*) {
  if (!FJestPromocjaCenyZak || !Prawo(PrawoCenZakupu)) return;
  // Needs the purchase right, since it shows a purchase price.
  FPokazCeneEwPromocyjna = !FPokazCeneEwPromocyjna;
  PokazKtoreCeny(true);
}

// ---------------------------------------------------------------- parameters

void UstawEdytoryParametrowTowaru(TFmHLVParametry* panel, TDmHLVListaParametrow* lista, TDmHLVTowar* towar,
                                  int pominParId) {
  // Rebuilds the parameter panel only when its editors differ from the category's parameters
  // without pominParId; either way the value handlers are cleared for the caller to set. A null
  // list means no parameters.
  std::vector<int> Wymagane;
  for (int I = 0; lista && I < lista->GetLiczbaElementow(); ++I) {
    lista->SetPozycja(I);
    if (lista->GetBiezaceId() != pominParId) Wymagane.push_back(I);
  }
  // Same count and the same ids in the same order keep the existing editors.
  bool Zgodne = panel->GetIloscParametrow() == int(Wymagane.size());
  for (size_t I = 0; Zgodne && I < Wymagane.size(); ++I) {
    lista->SetPozycja(Wymagane[I]);
    Zgodne = panel->GetParametr(int(I))->ParId == lista->GetBiezaceId();
  }
  panel->OnPobierzWartosc = nullptr;
  panel->OnUstawWartosc = nullptr;
  if (Zgodne) return;
  // The active editor index is carried across the rebuild.
  const int Aktywny = panel->GetIndeksAktywnego();
  panel->UsunParametry();
  auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(towar->Wykazy);
  for (int Pozycja : Wymagane) {
    lista->SetPozycja(Pozycja);
    const int Id = lista->GetBiezaceId();
    int Wartosc;
    // A product without a value takes the parameter's default.
    if (!towar->ZnajdzWartoscParametru(Id, Wartosc)) Wartosc = lista->Query->FieldByName("WartDom")->GetAsInteger();
    if (lista->GetTypPar()) {
      // A range parameter clamps the value: range 0..5 turns 9 into 5; a maximum below the minimum
      // is raised to it.
      const int Min = lista->GetWartMin(), Max = std::max(lista->GetWartMax(), Min);
      towar->SetWartoscParametru(Id, std::clamp(Wartosc, Min, Max));
      panel->DodajParametrZakres(Id, lista->GetNazwa(), Min, Max);
    } else {
      P->Wczytaj(Id);
      TStringList Teksty;
      TQelListOfIntegers Kody(100);
      std::set<int> Byly;
      // Duplicate value codes are listed once.
      for (int K = 0; K < P->GetIloscWartosci(); ++K)
        if (Byly.insert(P->GetWartosc(K)).second) {
          Teksty.Add(P->GetTekstWartosci(K));
          Kody.Add(P->GetWartosc(K));
        }
      // A value not in the list becomes the smallest code, the first in the set.
      if (!Byly.empty() && !Byly.count(Wartosc)) Wartosc = *Byly.begin();
      towar->SetWartoscParametru(Id, Wartosc);
      panel->DodajParametrLista(Id, lista->GetNazwa(), &Teksty, &Kody);
    }
  }
  // The index is capped at the last editor; with none the cap is -1.
  panel->UstawAktywny(std::min(Aktywny, panel->GetIloscParametrow() - 1));
  panel->Rozmiesc(false);
}

// Rebuilds the parameter editors for the product's category; values are read from the element and
// written back only with the product right, and not for a product with a CKU in a network shop.
void TFmHLVFormularzTowaru::OdswiezParametry() {
  TDmHLVTowar* T = Towar();
  TDmHLVListaParametrow* L = nullptr;
  if (T->GetKatId() >= 0) {
    // The category is reloaded only when it differs.
    if (FKategoria->CzyNowy() || FKategoria->GetId() != T->GetKatId()) FKategoria->Wczytaj(T->GetKatId());
    L = FKategoria->GetListaParametrow();
  }
  UstawEdytoryParametrowTowaru(FParametry.get(), L, T, -1);
  FParametry->OnPobierzWartosc = [this](TFmHLVParametry*, int id, int& w) { w = Towar()->GetWartoscParametru(id); };
  if (CzyMoznaZmieniacTowar() && (!MaCKU() || !FSklepWSieci))
    FParametry->OnUstawWartosc = [this](TFmHLVParametry*, int id, int w) { Towar()->SetWartoscParametru(id, w); };
  FParametry->OdswiezParametry();
}

// ---------------------------------------------------------------- suppliers

bool TFmHLVFormularzTowaru::MoznaDodawacDostawcow() {
  // Adding needs the product right, no supplier lock and local supply sources.
  return CzyMoznaZmieniacTowar() && !Towar()->GetBlokDostawcow() && !FCentralneZrodlaDostaw;
}

// Text of a supplier row; the row after the last supplier is the add placeholder.
void TFmHLVFormularzTowaru::GrDostawcyGetText(TObject*, int kolumna, int wiersz, std::string& tekst) {
  tekst.clear();
  TDmHLVListaKontrahentow* L = Towar()->GetListaDostawcow();
  const int M = L->GetLiczbaElementow();
  if (wiersz < 0) return;
  if (wiersz == M) {
    if (kolumna == 0) tekst = "<nowy dostawca towaru>";
    return;
  }
  if (wiersz > M) return;
  L->SetPozycja(wiersz);
  if (kolumna == 0) tekst = L->GetOpisBiezacego();
  if (kolumna == 1) {
    // Only central supply sources read the status field; a missing field reads as allowed.
    TMField* Zdo = FCentralneZrodlaDostaw ? L->Query->FindField("ZDO") : nullptr;
    const long double Status = Zdo ? AsFloatOr(Zdo, 0) : 0;
    // Negative is forbidden, positive mandatory, zero allowed.
    tekst = Status < 0 ? "zabroniony" : Status > 0 ? "obowiązkowy" : "dozwolony";
  }
}

void TFmHLVFormularzTowaru::DodajDostawce() {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, Wykazy);
  L->UstawRodzajKontrahentow(1);
  // The picker hides suppliers already listed.
  L->OnZmiana = [this](TDmHLVListaElementow* Lista, bool Pelne) { FiltrujDostawcow(Lista, Pelne); };
  int Id = -1;
  if (!L->WybierzJeden(nullptr, &Id)) Id = -1;
  // The picker is freed before the list changes.
  L.reset();
  if (Id < 0) return;
  Towar()->GetListaDostawcow()->DodajWiersz(Id);
  DaneDoKontrolki(GrDostawcy);
  GrDostawcy->SetSelRow(GrDostawcy->Rows() - 1);
}

void TFmHLVFormularzTowaru::FiltrujDostawcow(TDmHLVListaElementow* lista, bool) {
  TQelSetOfIntegers Dostawcy(64);
  Towar()->GetListaDostawcow()->PobierzWszystkieId(&Dostawcy);
  // The index advances only when a row stays, since removing shifts the next row into place.
  for (int I = 0; I < lista->GetLiczbaElementow();) {
    lista->SetPozycja(I);
    // Empty ids and suppliers already on the product are removed.
    if (lista->CzyBiezaceIdPuste() || Dostawcy.Contains(lista->GetBiezaceId()))
      lista->UsunWiersz();
    else
      ++I;
  }
}

bool TFmHLVFormularzTowaru::UsunDostawce(int wiersz) {
  TDmHLVTowar* T = Towar();
  TDmHLVListaKontrahentow* L = T->GetListaDostawcow();
  // Nothing is removed under the supplier lock, central sources or an invalid row.
  if (T->GetBlokDostawcow() || FCentralneZrodlaDostaw || wiersz < 0 || wiersz >= L->GetLiczbaElementow())
    return false;
  L->SetPozycja(wiersz);
  // Only under central products is the field looked up.
  TMField* Narzucany = FCentralneTowary ? L->Query->FindField("Narzucany") : nullptr;
  // The column is never null here: zero marks a supplier the shop chose itself.
  if (Narzucany && !Narzucany->GetIsNull() && Narzucany->GetAsInteger() != 0) {
    Application->MessageBox("Nie można usunąć dostawcy nadanego z centrali.", "UWAGA", MB_OK | MB_ICONWARNING);
    return false;
  }
  L->UsunWiersz();
  DaneDoKontrolki(GrDostawcy);
  OdswiezStan();
  WybierzWierszPozniej(WmWierszDostawcow, wiersz);
  return true;
}

// ---------------------------------------------------------------- posted messages

void TFmHLVFormularzTowaru::WybierzWierszPozniej(unsigned komunikat, int wiersz) {
  // The row travels in LPARAM and is clamped when the message arrives.
  PostMessage(Handle(), komunikat, 0, LPARAM(wiersz));
}

// Focus moves once the page change is complete.
void TFmHLVFormularzTowaru::PgCtrlChange(TObject*) { PostMessage(Handle(), WmPierwszaKontrolka, 0, 0); }

void TFmHLVFormularzTowaru::Dispatch(TMessage& Message) {
  if (Message.Msg == WmWierszKodow || Message.Msg == WmWierszDostawcow) {
    TMTextGrid* G = Message.Msg == WmWierszKodow ? GrDodKody : GrDostawcy;
    // The row is clamped to the rows left: after removing the last of three rows, index 2 becomes
    // 1.
    if (G->Rows() > 0) G->SetSelRow(std::clamp(int(Message.LParam), 0, G->Rows() - 1));
    G->HideEditorNoMove();
    OdswiezStan();
  } else if (Message.Msg == WmPierwszaKontrolka) {
    AktywujPierwszaKontrolkeStrony();
  } else {
    // Other messages go to the base.
    TFmHLVFormularzElementu::Dispatch(Message);
  }
}

void TFmHLVFormularzTowaru::AktywujPierwszaKontrolkeStrony() {
  AktywujPierwszaKontrolkeNaStronie(PgCtrl->ActivePage());
}

// ---------------------------------------------------------------- documents

bool TFmHLVFormularzTowaru::PartieDostepne() {
  TDmHLVTowar* T = Towar();
  const int Typ = T->GetTypTowaru();
  // Batches need a saved type 0 or 1 product and CzyUpgrade117.
  return !T->CzyNowy() && Wykazy->CzyUpgrade117() && (Typ == 0 || Typ == 1);
}

void TFmHLVFormularzTowaru::SbDostawyClick(TObject*) {
  // Both price pages' buttons share this handler.
  SbDostawy->Tag = SbVrnDostawy->Tag = 0;
  TDmHLVTowar* T = Towar();
  const int Typ = T->GetTypTowaru();
  if (T->CzyNowy() || (Typ != 0 && Typ != 1) || !Prawo(PrawoCenZakupu) || !Prawo(PrawoStanow)) return;
  HLVUsluga<THLVUslugiDokumentowTowaru>().PokazHistorieDostaw(T);
}

void TFmHLVFormularzTowaru::SbHZCClick(TObject*) {
  SbHZC->Tag = SbVrnHZC->Tag = 0;
  if (Towar()->CzyNowy()) return;
  HLVUsluga<THLVUslugiDokumentowTowaru>().PokazHarmonogramCen(Wykazy, Towar()->GetId());
}

// Opens the pattern editor and returns how many patterns exist afterwards, warning when there is
// more than one.
int TFmHLVFormularzTowaru::EdytujWzorzec(int wzId, bool receptura) {
  const int Id = Towar()->GetId();
  THLVUslugiDokumentowTowaru& U = HLVUsluga<THLVUslugiDokumentowTowaru>();
  U.EdytujWzorzec(Wykazy, Id, wzId, receptura);
  int Ile = 0;
  bool Poprawny = false;
  U.ZnajdzWzorzec(Wykazy, Id, Ile, receptura, Poprawny);
  if (Ile > 1)
    Application->MessageBox(receptura ? "Uwaga: dla towaru zdefiniowano więcej niż jeden wzorzec receptury."
                                      : "Uwaga: dla kartonu zdefiniowano więcej niż jeden wzorzec zawartości.",
                            receptura ? "Wzorzec receptury" : "Zawartość kartonu", MB_OK | MB_ICONWARNING);
  return Ile;
}

// Before closing a saved carton (type 0 subtype 3) or recipe (subtype 6): with no pattern it
// offers to define one, with an invalid one it warns and opens it, and a valid carton pattern is
// opened again. A valid recipe is left alone when the card was not confirmed or a recipe pattern
// was made here. Closing is never refused.
bool TFmHLVFormularzTowaru::CzyMoznaZamknac(bool zatwierdzony, bool nowyPrzyOtwarciu) {
  TDmHLVTowar* T = Towar();
  const int Podtyp = T->GetSledzPartii();
  if (T->CzyNowy() || T->GetTypTowaru() != 0 || (Podtyp != 3 && Podtyp != 6)) return true;
  THLVUslugiDokumentowTowaru& U = HLVUsluga<THLVUslugiDokumentowTowaru>();
  const bool Receptura = Podtyp == 6;
  const char* Tytul = Receptura ? "Wzorzec receptury" : "Zawartość kartonu";
  int Ile = 0;
  bool Poprawny = false;
  const int WzId = U.ZnajdzWzorzec(Wykazy, T->GetId(), Ile, Receptura, Poprawny);
  if (WzId < 0) {
    // The question differs for a product that was new when the card opened.
    const char* Pytanie =
        Receptura ? (nowyPrzyOtwarciu ? "Czy chcesz teraz zdefiniować wzorzec receptury ?"
                                      : "Nie zdefiniowano jeszcze wzorca receptury.\r\nCzy chcesz teraz zdefiniować taki "
                                        "wzorzec ?")
                  : (nowyPrzyOtwarciu ? "Czy chcesz teraz zdefiniować zawartość nowego kartonu ?"
                                      : "Nie zdefiniowano jeszcze zawartości kartonu.\r\nCzy chcesz teraz zdefiniować "
                                        "zawartość kartonu ?");
    if (Application->MessageBox(Pytanie, Tytul, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
  } else if (!Poprawny) {
    Application->MessageBox(Receptura ? "Uwaga: definicja wzorca receptury jest niekompletna lub nie jest poprawna."
                                      : "Uwaga: definicja zawartości kartonu jest niekompletna lub nie jest poprawna.",
                            Tytul, MB_OK | MB_ICONWARNING);
  } else if (Receptura && (!zatwierdzony || FJedenWzorzecReceptury)) {
    return true;
  }
  EdytujWzorzec(WzId, Receptura);
  return true;
}

// A pattern needs a stored product. A new one is saved through the OK button with all its checks;
// the modal result is then cleared so the card stays open, and the product reloaded. Returns
// whether it is stored.
bool TFmHLVFormularzTowaru::ZapisanyPrzedWzorcem(const char* pytanie) {
  TDmHLVTowar* T = Towar();
  if (T->CzyNowy()) {
    if (Application->MessageBox(pytanie, "Uwaga", MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    // Saved through OK and its checks; the card stays open on the stored product.
    StatBar->ButtonByName("OK")->DoClick();
    SetModalResult(mrNone);
    if (!T->CzyNowy()) T->Wczytaj(T->GetId());
    DaneDoKontrolek();
  }
  return !T->CzyNowy();
}

void TFmHLVFormularzTowaru::SbWzorzecZestawuClick(TObject*) {
  if (!ZapisanyPrzedWzorcem("Przed edycją wzorca należy zapisać towar.\nWykonać zapis towaru i wejść do edycji "
                            "wzorca?"))
    return;
  EdytujWzorzecZestawu(Wykazy, Towar()->GetId(), CzyMoznaZmieniacTowar());
}

void TFmHLVFormularzTowaru::SbWzorzecRecepturyClick(TObject*) {
  TDmHLVTowar* T = Towar();
  // Only a recipe product, type 0 subtype 6.
  if (T->GetTypTowaru() != 0 || T->GetSledzPartii() != 6) return;
  if (!ZapisanyPrzedWzorcem("Wzorzec receptury można stworzyć tylko dla zapisanego towaru.\nWykonać zapis towaru "
                            "i wejść do edycji wzorca?"))
    return;
  THLVUslugiDokumentowTowaru& U = HLVUsluga<THLVUslugiDokumentowTowaru>();
  int Ile = 0;
  bool Poprawny = false;
  const int WzId = U.ZnajdzWzorzec(Wykazy, T->GetId(), Ile, true, Poprawny);
  // Once a recipe pattern exists, closing the confirmed card no longer opens its editor.
  if (EdytujWzorzec(WzId, true) >= 1) FJedenWzorzecReceptury = true;
}

// ---------------------------------------------------------------- article, name and photo

void TFmHLVFormularzTowaru::UstawPoleArtykulu() {
  TDmHLVTowar* T = Towar();
  // Mode 0: articles off; 1: on but no article, only the pick button; 2: article chosen, with its
  // name, both buttons and a splitter beside the name.
  const int Tryb = !FArtykuly ? 0 : T->GetArtId() < 0 ? 1 : 2;
  // Layout changes only with the mode; the article panel's width is remembered when leaving mode
  // 2.
  if (Tryb != FTrybArtykulu) {
    if (FTrybArtykulu == 2) FSzerokoscArtykulu = PanArtykul->Width();
    FTrybArtykulu = Tryb;
    const int Szerokosc = PanOpis->Width();
    int Lewa = 0;
    if (Tryb == 2) {
      const int Min = SplitNazwa->MinSize + 1;
      // The width stays between the splitter's minimum plus one and the room left for the name:
      // with a 450-wide panel and a minimum of 30, between 31 and 419.
      FSzerokoscArtykulu = std::max(Min, std::min(FSzerokoscArtykulu, Szerokosc - Min));
      PanArtykul->SetBounds(0, 0, FSzerokoscArtykulu, PanArtykul->Height());
      SbPokazArtykul->SetLeft(PanArtykul->Width() - SbPokazArtykul->Width());
      SbArtykul->SetLeft(SbPokazArtykul->Left() - SbArtykul->Width());
      EdArtykul->SetBounds(0, 0, SbArtykul->Left(), EdArtykul->Height());
      SplitNazwa->SetLeft(PanArtykul->Width());
      Lewa = SplitNazwa->Left() + SplitNazwa->Width();
    } else if (Tryb == 1) {
      PanArtykul->SetBounds(0, 0, SbArtykul->Width(), PanArtykul->Height());
      SbArtykul->SetLeft(0);
      Lewa = PanArtykul->Width();
    }
    PanArtykul->SetVisible(Tryb != 0);
    SbArtykul->SetVisible(Tryb != 0);
    SbPokazArtykul->SetVisible(Tryb == 2);
    EdArtykul->SetVisible(Tryb == 2);
    SplitNazwa->SetVisible(Tryb == 2);
    // The splitter sizes the panels on its two sides, so they keep to its alignment.
    PanArtykul->SetAlign(Tryb == 0 ? alNone : alLeft);
    // Alignment is dropped first so the new bounds take, then restored.
    PanNazwa->SetAlign(alNone);
    PanNazwa->SetBounds(Lewa, 0, Szerokosc - Lewa, PanNazwa->Height());
    PanNazwa->SetAlign(alClient);
    EdNazwa->SetBounds(0, 0, PanNazwa->Width(), EdNazwa->Height());
    EdNazwa->SetAnchors(TAnchors(akLeft | akTop | akRight));
  }
  // The name can be edited with the product right, without central kind 3, and for a product with
  // a CKU only at the head office.
  const bool Edycja = CzyMoznaZmieniacTowar() && !CzyBlokadaCentralna(3) && (!MaCKU() || CzyCentrala());
  EdNazwa->SetEnabled(Edycja);
  SbArtykul->SetEnabled(SbArtykul->Visible() && Edycja);
  SbPokazArtykul->SetEnabled(SbPokazArtykul->Visible());
  const std::string Artykul = T->GetNazwaArtykulu();
  EdArtykul->SetText(Artykul);
  if (Tryb == 2) {
    // The name follows a renamed article.
    if (FNazwaZArtykulu) T->SetNazwa(NazwaTowaruRozmiaru(Artykul, FRozmiar));
    // Whether the name is built from the article is worked out again each time.
    FRozmiar = RozmiarZNazwyTowaru(Artykul, T->GetNazwa(), FNazwaZArtykulu);
  } else {
    FRozmiar.clear();
    FNazwaZArtykulu = false;
  }
  EdNazwa->SetText(FNazwaZArtykulu ? FRozmiar : T->GetNazwa());
  // A name not built from the article gets a tint.
  EdNazwa->SetColor(Tryb == 2 && !FNazwaZArtykulu ? TColor(0x00E7E7FF) : clWindow);
}

void TFmHLVFormularzTowaru::NarysujIkone() {
  TDmHLVTowar* T = Towar();
  std::string Katalog;
  // Photos need a photo folder; without one the label and button are hidden.
  const bool Zdjecia = Wykazy->PobierzKatalogZdjec(&Katalog);
  LblZdjecie->SetVisible(Zdjecia);
  SbZdjecie->SetVisible(Zdjecia);
  if (TMStatusButton* P = StatBar->FindButton("Zdjecie")) P->SetEnabled(Zdjecia);
  Image->SetAutoSize(false);
  Image->SetBounds(Image->Left(), Image->Top(), 97, 97);
  const std::string Plik = Trim(T->GetZdjecie());
  // The photo button also works without edit rights when a file is set, to show it.
  SbZdjecie->SetEnabled((CzyMoznaEdytowacPole(19) && CzyMoznaZmieniacTowar()) || !Plik.empty());
  // A photo that loads is stretched into the 97-pixel square; otherwise the base draws the type
  // icon centred.
  if (Zdjecia && Wykazy->WczytajZdjecie(Plik, Image->Picture(), false, Katalog)) {
    Image->SetStretch(true);
    Image->SetCenter(false);
    LblZdjecie->SetCaption(Plik);
    LblZdjecie->SetLeft(Image->Left());
    ZmiescWRodzicu(LblZdjecie);
    return;
  }
  Image->SetStretch(false);
  Image->SetCenter(true);
  TFmHLVFormularzElementu::NarysujIkone();
  if (Zdjecia) LblZdjecie->SetCaption(Plik.empty() ? "<nie wybrano zdjęcia>" : "<błąd odczytu zdjęcia>");
  LblZdjecie->SetLeft(Image->Left());
  ZmiescWRodzicu(LblZdjecie);
}

void TFmHLVFormularzTowaru::SbZdjecieClick(TObject*) {
  std::string Plik = Towar()->GetZdjecie();
  // The picker is told whether the file may be changed.
  if (!WybierzZdjecie(Wykazy, Plik, CzyMoznaZmieniacTowar() && CzyMoznaEdytowacPole(19))) return;
  Towar()->SetZdjecie(Plik);
  NarysujIkone();
}

void TFmHLVFormularzTowaru::SbArtykulClick(TObject*) {
  TDmHLVTowar* T = Towar();
  // Articles need the parameter, the product right, no central kind 3 and, for a product with a
  // CKU, the head office.
  if (!FArtykuly || !CzyMoznaZmieniacTowar() || CzyBlokadaCentralna(3) || (MaCKU() && !CzyCentrala())) return;
  AktywujKontrolke(EdNazwa);
  int Id = -1;
  bool Bez = T->GetArtId() < 0, Wybrano = false;
  {
    // The picker is freed at the end of the block.
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaArtykulow>(false, Wykazy);
    L->IdDoUstawienia = T->GetArtId();
    Wybrano = L->WybierzJedenLubWszystkie(&Bez, "Bez wyboru", nullptr, &Id);
  }
  // Cancelling, or a pick without id, keeps the article.
  if (Wybrano && (Bez || Id >= 0)) T->SetArtId(Bez ? -1 : Id);
  UstawPoleArtykulu();
}

void TFmHLVFormularzTowaru::SbPokazArtykulClick(TObject*) {
  TDmHLVTowar* T = Towar();
  if (!FArtykuly || T->GetArtId() < 0) return;
  AktywujKontrolke(EdNazwa);
  const bool Zapisany = !T->CzyNowy();
  // Size lists before and after editing the article, filled only for a saved product.
  TQelSetOfIntegers Przed(64), Po(64);
  bool Zapisano = false;
  {
    auto A = TDmHLVWDBase::Utworz<TDmHLVArtykul>(Wykazy);
    A->Wczytaj(T->GetArtId());
    if (Zapisany) A->OdswiezListeRozmiarow(&Przed);
    Zapisano = A->Edytuj();
    if (Zapisano && Zapisany) A->OdswiezListeRozmiarow(&Po);
  }
  // Taken out of the article in the article's own card.
  if (Zapisano && Zapisany && Przed.Contains(T->GetId()) && !Po.Contains(T->GetId())) T->SetArtId(-1);
  UstawPoleArtykulu();
}

void TFmHLVFormularzTowaru::ZapiszUstawieniaFormularza(const std::string& klucz) {
  // The base settings are written first, then the article panel width.
  TFmHLVFormularzElementu::ZapiszUstawieniaFormularza(klucz);
  if (FTrybArtykulu == 2) FSzerokoscArtykulu = PanArtykul->Width();
  // The width is a convenience: a registry that cannot be written loses only it.
  try {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\" + klucz, true)) {
      if (R.ValueExists("ArtWidth")) R.DeleteValue("ArtWidth");
      R.WriteInteger("ArtWidth", FSzerokoscArtykulu);
    }
  } catch (const std::exception&) {
  }
}

void TFmHLVFormularzTowaru::WczytajUstawieniaFormularza(const std::string& klucz) {
  TFmHLVFormularzElementu::WczytajUstawieniaFormularza(klucz);
  try {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    int Szerokosc = 0;
    // A missing key or value keeps the width already set.
    if (R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\" + klucz) && R.TryReadInteger("ArtWidth", Szerokosc))
      FSzerokoscArtykulu = Szerokosc;
  } catch (const std::exception&) {
  }
}
