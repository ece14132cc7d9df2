/*
 * Builds and runs the goods list window on top of the common list form (TFmHLVWykazZwykly). The
 * constructor lays out the status-bar keys, the filter panels and one grid section per entry of
 * the Kolumny table. An optional assortment tree can sit on the left. Tree choices are only
 * recorded when made and are applied later by TmZmianaAs, which then calls Odswiez. Refreshing
 * first updates the goods buffer, then the tree's assortment list, then the goods list itself. The
 * remaining overrides build the caption, the printout, cell colours and the add/delete/restore
 * permissions.
 */
#include "backoffice/dictionaries/products/Fhlvwytw.h"

#include <algorithm>
#include <tuple>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/articles/Fhlvastr.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/dictionaries/products/Fhlvtwf9.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/dictionaries/products/Uhlvtowk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvkolt.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {

// User-right numbers passed to Prawo(). PrawoCenZakupu and PrawoStanow gate columns through
// Kolumny.Prawo, and PrawoZmianTowarow gates deleting and restoring.
constexpr int PrawoZmianTowarow = 11;
constexpr int PrawoCenZakupu = 13;
constexpr int PrawoStanow = 26;

// Sections of the grid: name, title, width, alignment, shown at first,
// column number (-1: every result has it), right needed (0: none).
struct TKolumna {
  const char* Nazwa;
  const char* Tytul;
  int Szerokosc;
  TMAlignment Wyrownanie;
  bool Widoczna;
  // DostosujDoKolumn sets this bit in the list's result-column set. MinRabatZReki and
  // MaxRabatZReki both use 29, so either section being active requests it. The numbers do not
  // follow the table order: CenaDod is 14 and CenaNoc is 13.
  int Numer;
  // Checked only when nonzero; a column whose right the user lacks is not requested even if its
  // section is active.
  int Prawo;
};
// Section names from this table are looked up later by ByName, Find, HasName and JednaZKolumn, so
// renaming an entry here breaks those lookups. The entry order is the order in which the
// constructor adds the header sections.
const TKolumna Kolumny[] = {
    {"TowId", "Id", 50, maRightBottom, false, -1, 0},
    {"Nazwa", "Nazwa", 200, maLeftTop, true, -1, 0},
    {"Skrot", "Nazwa na kasie", 150, maLeftTop, true, 0, 0},
    {"Kod", "Kod", 120, maLeftTop, true, -1, 0},
    {"Indeks1", "SWW", 100, maLeftTop, false, 1, 0},
    {"Indeks2", "PKWiU", 100, maLeftTop, false, 2, 0},
    {"CKU", "CKU", 100, maLeftTop, false, 3, 0},
    {"Marza", "Marża zał.", 70, maRightBottom, false, 4, PrawoCenZakupu},
    {"MarzaEf", "Marża rz.", 70, maRightBottom, false, 5, PrawoCenZakupu},
    {"HurtRabat", "Rab hurt zał.", 70, maRightBottom, false, 6, PrawoCenZakupu},
    {"HurtRabatEf", "Rab hurt rz.", 70, maRightBottom, false, 7, PrawoCenZakupu},
    {"NocNarzut", "Narz noc zał.", 70, maRightBottom, false, 8, PrawoCenZakupu},
    {"NocNarzutEf", "Narz noc rz.", 70, maRightBottom, false, 9, PrawoCenZakupu},
    {"CenaEw", "Cena ewidencyjna", 110, maRightBottom, false, 10, PrawoCenZakupu},
    {"CenaDet", "Cena detaliczna", 110, maRightBottom, false, 11, 0},
    {"CenaHurt", "Cena hurtowa", 110, maRightBottom, false, 12, 0},
    {"CenaDod", "Cena dodatkowa", 110, maRightBottom, false, 14, 0},
    {"CenaNoc", "Cena nocna", 110, maRightBottom, false, 13, 0},
    {"Stawka", "Stawka VAT", 100, maRightBottom, false, -1, 0},
    {"Zmiana", "Ost. zmiana", 100, maRightBottom, false, 15, 0},
    {"IloscZBlokada", "Ilość", 90, maRightBottom, false, 17, PrawoStanow},
    {"JM", "JM", 80, maLeftTop, false, 18, 0},
    {"Asortyment", "Asortyment", 100, maLeftTop, false, 22, 0},
    {"Kategoria", "Kategoria", 100, maLeftTop, false, 21, 0},
    {"Opis1", "Opis1", 250, maLeftTop, false, 23, 0},
    {"Opis2", "Opis2", 250, maLeftTop, false, 24, 0},
    {"Opis3", "Opis3", 250, maLeftTop, false, 25, 0},
    {"Opis4", "Opis4", 250, maLeftTop, false, 26, 0},
    {"NazwaProducenta", "Producent", 200, maLeftTop, false, 27, 0},
    {"PoziomCen", "Wysyłać", 50, maCenter, false, -1, 0},
    {"ArtNazwa", "Artykuł", 200, maLeftTop, false, 28, 0},
    {"WartParam1", "Parametr 1", 90, maLeftTop, false, 33, 0},
    {"WartParam2", "Parametr 2", 90, maLeftTop, false, 34, 0},
    {"WartParam3", "Parametr 3", 90, maLeftTop, false, 35, 0},
    {"WartParam4", "Parametr 4", 90, maLeftTop, false, 36, 0},
    {"WartParam5", "Parametr 5", 90, maLeftTop, false, 37, 0},
    {"MinRabatZReki", "Min. rabat z ręki", 80, maRightBottom, false, 29, 0},
    {"MaxRabatZReki", "Max. rabat z ręki", 80, maRightBottom, false, 29, 0},
    {"NrDrukarki", "Nr druk. kuchennej", 120, maRightBottom, false, 30, 0},
    {"UkrycNaKasie", "Ukryć na Torsk 7", 120, maCenter, false, 31, 0},
    {"DodRabatNaKasach", "Dodatkowy rab. na kasach", 160, maLeftTop, false, 32, 0},
};

// Turns a virtual key and modifier flags into a shortcut; for example, Klawisz(VK_F5, false,
// false, true) gives Shift+F5 for BezPodasortymentow.
TShortCut Klawisz(WORD k, bool ctrl = false, bool alt = false, bool shift = false) {
  TShiftState S;
  if (ctrl) S << ssCtrl;
  if (alt) S << ssAlt;
  if (shift) S << ssShift;
  return ShortCut(k, S);
}

// Polish plural of "wybrane" after a count.
const char* Wybranych(int n) { return n % 10 >= 2 && n % 10 <= 4 && n % 100 / 10 != 1 ? " wybrane" : " wybranych"; }

}  // namespace

// ======================================================================= form

TFmHLVWykazTowarow::TFmHLVWykazTowarow(TComponent* owner, int tryb, TDmHLVListaElementow* lista)
    : TFmHLVWykazZwykly(owner, lista, char(tryb)) {
  // Fixed initial size of 1000x400, which also serves as the 800x400 minimum's upper reference.
  SetName("FmHLVWykazTowarow");
  SetBounds(0, 0, 1000, 400);
  Constraints()->SetMinWidth(800);
  Constraints()->SetMinHeight(400);

  // The bar in the form's order; the bases made some of these already.
  const THLVPrzyciskPaska Przyciski[] = {
      {"PrevCtrl", "Poprz. pole", Klawisz(VK_UP), false},
      {"NextCtrl", "Nast. pole", Klawisz(VK_DOWN), false},
      {"Enter", "Enter", Klawisz(VK_RETURN), false},
      {"CtrlEnter", "CtrlEnter", Klawisz(VK_RETURN, true), false},
      {"OK", "OK", Klawisz(VK_F2), true},
      {"EtykietaSys", "EtykietaSys", Klawisz(VK_F3, true), false},
      {"Wszystko", "Wszystko", Klawisz(VK_F3), true},
      {"Anuluj", "Anuluj", Klawisz(VK_ESCAPE), true},
      {"PrzeniesTen", "Przenieś", Klawisz('X', true), false},
      {"PrzeniesTu", "Przenieś tu", Klawisz('V', true), false},
      {"NastepnyZnaleziony", "Następny", Klawisz('N', true), true},
      {"PoprzedniZnaleziony", "Poprzedni", Klawisz('P', true), true},
      {"Drukuj", "Drukuj", Klawisz(VK_F4), true},
      {"Ins", "Dodaj", Klawisz(VK_INSERT), true},
      {"Klonuj", "Klonuj", Klawisz(VK_INSERT, true), true},
      {"Del", "Usuń", Klawisz(VK_DELETE), true},
      {"Szczegoly", "Szczegóły", Klawisz(VK_F7), true},
      {"Magazyn", "Magazyn", Klawisz('M', true), true},
      {"Parametry", "Parametry", Klawisz('R', true), true},
      {"Odswiez", "Odswież", Klawisz(VK_F8), true},
      {"Kontekst", "Kontekst", Klawisz(VK_F9), true},
      {"KontekstPKWiU", "PKWiU", Klawisz(VK_F9, true), true},
      {"Kolumny", "Ustawienia", Klawisz(VK_F8, true), true},
      {"FiltrAsortyment", "Asortyment", Klawisz(VK_F5), false},
      {"FiltrCentralne", "FiltrCentralne", Klawisz('C', false, true), false},
      {"FiltrStawka", "Stawka", Klawisz('V', false, true), false},
      {"FiltrStatusy", "Status towaru", Klawisz(VK_F6), false},
      {"FiltrTpT", "Typy towarów", Klawisz(VK_F10), false},
      {"FiltrDostawca", "Dostawca", Klawisz(VK_F2, true), false},
      {"FiltrGrupa", "FiltrGrupa", Klawisz(VK_F5, true), false},
      {"FiltrProducent", "FiltrProducent", Klawisz(VK_F7, true), false},
      {"FiltrArtykul", "FiltrArtykul", Klawisz(VK_F6, true), false},
      {"BezPodasortymentow", "BezPodasortymentow", Klawisz(VK_F5, false, false, true), false},
      {"ZmienWyslijNaKasy", "Wysyłaj na urządzenia", Klawisz('W', true), true},
      {"Kasuj", "Kasuj", Klawisz(VK_DELETE), false},
      {"FiltrUkrycNaKasie", "Ukryć na kasie", Klawisz('P', false, true), false},
  };
  // Lays the bar buttons out from the table in its order; later code finds buttons by the first
  // field, e.g. "Szczegoly" in PrzyciskSzczegolowDlaDrzewka.
  UlozPrzyciskiPaska(StatBar, Przyciski);
  // The button is created disabled.
  StatBar->FindButton("EtykietaSys")->SetEnabled(false);

  // Panels are owned and parented by the form and top-aligned. With alTop, the Top passed in (60,
  // 90, 120, 150) stacks the supplier, group, assortment and producer rows in that order.
  auto Panel = [this](const char* Nazwa, int Wysokosc, int Gora) {
    auto* P = new TPanel(this);
    P->SetName(Nazwa);
    P->SetParent(this);
    P->SetBevelOuter(bvNone);
    P->SetAlign(alTop);
    P->SetTop(Gora);
    P->SetHeight(Wysokosc);
    return P;
  };
  // The label is owned by the form but parented in R, so it is shown inside R and freed with the
  // form.
  auto Etykieta = [this](TWinControl* R, const char* Nazwa, const char* Tekst, int X, int Y) {
    auto* L = new TLabel(this);
    L->SetName(Nazwa);
    L->SetParent(R);
    L->SetCaption(Tekst);
    L->SetLeft(X);
    L->SetTop(Y);
    return L;
  };
  // Read-only edits with no tab stop only display a filter's text; code writes them, e.g.
  // DaneDoKontrolki(EdFiltrAsortyment) after a tree change.
  auto Pole = [this](TWinControl* R, const char* Nazwa, int X, int Y, int W) {
    auto* E = new TEdit(this);
    E->SetName(Nazwa);
    E->SetParent(R);
    E->SetBounds(X, Y, W, 21);
    E->SetReadOnly(true);
    E->SetTabStop(false);
    return E;
  };
  // Takes a pointer to a member handler and wraps it in a lambda that captures this, so each "..."
  // button calls its own click method on this form.
  auto Przycisk = [this](TWinControl* R, const char* Nazwa, const char* Podpowiedz, int X, int Y,
                         void (TFmHLVWykazTowarow::*Klik)(TObject*)) {
    auto* B = new TSpeedButton(this);
    B->SetName(Nazwa);
    B->SetParent(R);
    B->SetBounds(X, Y, 21, 21);
    B->SetCaption("...");
    B->SetHint(Podpowiedz);
    B->SetShowHint(true);
    B->OnClick = [this, Klik](TObject* S) { (this->*Klik)(S); };
    return B;
  };
  // Both CloseUp and Exit go to ZmianaKontrolki, so a choice is handled whether it is picked from
  // the list or left by moving focus.
  auto Lista = [this](TWinControl* R, const char* Nazwa, int X, int Y, int W) {
    auto* C = new THLVComboBox(this);
    C->SetName(Nazwa);
    C->SetParent(R);
    C->SetStyle(csDropDownList);
    C->SetBounds(X, Y, W, 21);
    C->SetTabStop(false);
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  // The caption is drawn left of the box; click and exit both report the change through
  // ZmianaKontrolki.
  auto Pudelko = [this](TWinControl* R, const char* Nazwa, const char* Tekst, int X, int Y, int W) {
    auto* C = new TCheckBox(this);
    C->SetName(Nazwa);
    C->SetParent(R);
    C->SetText(Tekst);
    C->Alignment = taLeftJustify;
    C->SetBounds(X, Y, W, 17);
    C->SetTabStop(false);
    C->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };

  // A height of 53 holds two rows of filter controls, at Y 3 and Y 29.
  PanFiltry->SetHeight(53);
  PanFiltry->SetVisible(true);
  LblFiltrTpT1 = Etykieta(PanFiltry, "LblFiltrTpT1", "F10", 4, 6);
  LblFiltrTpT2 = Etykieta(PanFiltry, "LblFiltrTpT2", "Typy towarów:", 32, 6);
  EdFiltrTpT = Pole(PanFiltry, "EdFiltrTpT", 120, 3, 170);
  SbFiltrTpT = Przycisk(PanFiltry, "SbFiltrTpT", "Wybór typów towaru", 291, 3, &TFmHLVWykazTowarow::SbFiltrTpTClick);
  LblFiltrStatusy1 = Etykieta(PanFiltry, "LblFiltrStatusy1", "F6", 324, 6);
  LblFiltrStatusy2 = Etykieta(PanFiltry, "LblFiltrStatusy2", "Status towaru:", 346, 6);
  CbFiltrStatusy = Lista(PanFiltry, "CbFiltrStatusy", 440, 3, 200);
  LblStawka1 = Etykieta(PanFiltry, "LblStawka1", "Alt+V", 656, 6);
  LblStawka2 = Etykieta(PanFiltry, "LblStawka2", "Stawka:", 694, 6);
  CbStawka = Lista(PanFiltry, "CbStawka", 746, 3, 90);
  LblCentralne = Etykieta(PanFiltry, "LblCentralne", "Alt+C", 850, 6);
  CbCentralne = Pudelko(PanFiltry, "CbCentralne", "Centralne", 888, 5, 90);
  LblWidocznoscSkrot = Etykieta(PanFiltry, "LblWidocznoscSkrot", "Alt+P", 4, 32);
  LblWidocznosc = Etykieta(PanFiltry, "LblWidocznosc", "w Torsk 7:", 42, 32);
  CbUkrycNaKasach = Lista(PanFiltry, "CbUkrycNaKasach", 120, 29, 120);
  // The order of these three items fixes their indexes in the combo.
  for (const char* T : {"Wszystkie", "Ukryte", "Widoczne"}) CbUkrycNaKasach->Items()->Add(T);
  // A separate sub-panel lets OtworzWykaz anchor the whole article row at once.
  PanArtykul = new TPanel(this);
  PanArtykul->SetName("PanArtykul");
  PanArtykul->SetParent(PanFiltry);
  PanArtykul->SetBevelOuter(bvNone);
  PanArtykul->SetBounds(324, 27, 520, 25);
  LblFiltrArtykul1 = Etykieta(PanArtykul, "LblFiltrArtykul1", "Ctrl+F6", 0, 5);
  LblFiltrArtykul2 = Etykieta(PanArtykul, "LblFiltrArtykul2", "Artykuł:", 46, 5);
  EdFiltrArtykul = Pole(PanArtykul, "EdFiltrArtykul", 116, 2, 350);
  SbFiltrArtykul =
      Przycisk(PanArtykul, "SbFiltrArtykul", "Wybierz artykuł", 467, 2, &TFmHLVWykazTowarow::SbFiltrArtykulClick);
  SbFiltrBezArtykulu = Przycisk(PanArtykul, "SbFiltrBezArtykulu", "Nie filtruj po artykule", 489, 2,
                                &TFmHLVWykazTowarow::SbFiltrBezArtykuluClick);

  // Each filter row is its own panel, so the row can be placed or hidden as one unit.
  PanDostawca = Panel("PanDostawca", 26, 60);
  LblDostawca = Etykieta(PanDostawca, "LblDostawca", "Ctrl+F2", 4, 6);
  CbDostawca = Lista(PanDostawca, "CbDostawca", 60, 3, 220);
  StDostawca = Etykieta(PanDostawca, "StDostawca", "", 290, 6);
  PanGrupa = Panel("PanGrupa", 26, 90);
  LblFiltrGrupa1 = Etykieta(PanGrupa, "LblFiltrGrupa1", "Ctrl+F5", 4, 6);
  LblFiltrGrupa2 = Etykieta(PanGrupa, "LblFiltrGrupa2", "Filtry kategorie / parametry:", 60, 6);
  EdFiltrGrupa = Pole(PanGrupa, "EdFiltrGrupa", 230, 3, 560);
  SbFiltrGrupa = Przycisk(PanGrupa, "SbFiltrGrupa", "Zmień ustawienia filtru po kategoriach i parametrach", 791, 3,
                          &TFmHLVWykazTowarow::SbFiltrGrupaClick);
  SbFiltrBezGrupy = Przycisk(PanGrupa, "SbFiltrBezGrupy", "Bez filtrowania po kategoriach lub parametrach", 813, 3,
                             &TFmHLVWykazTowarow::SbFiltrBezGrupyClick);
  PanAsortyment = Panel("PanAsortyment", 26, 120);
  LblFiltrAsortyment1 = Etykieta(PanAsortyment, "LblFiltrAsortyment1", "F5", 4, 6);
  LblFiltrAsortyment2 = Etykieta(PanAsortyment, "LblFiltrAsortyment2", "Asortyment:", 28, 6);
  EdFiltrAsortyment = Pole(PanAsortyment, "EdFiltrAsortyment", 104, 3, 500);
  SbFiltrAsortyment = Przycisk(PanAsortyment, "SbFiltrAsortyment", "Pokaż drzewko asortymentów", 606, 3,
                               &TFmHLVWykazTowarow::SbFiltrAsortymentClick);
  LblBezPodasortymentow = Etykieta(PanAsortyment, "LblBezPodasortymentow", "Shift+F5", 638, 6);
  CbBezPodasortymentow = Pudelko(PanAsortyment, "CbBezPodasortymentow", "Bez podasortymentów", 686, 5, 140);
  // Sets the checkbox width here because UstawUkladDrzewka right-aligns the box using that width.
  WidenToCaption(CbBezPodasortymentow);
  PanProducent = Panel("PanProducent", 26, 150);
  LblFiltrProducent1 = Etykieta(PanProducent, "LblFiltrProducent1", "Ctrl+F7", 4, 6);
  LblFiltrProducent2 = Etykieta(PanProducent, "LblFiltrProducent2", "Tylko towary producenta:", 60, 6);
  EdFiltrProducent = Pole(PanProducent, "EdFiltrProducent", 210, 3, 400);
  SbFiltrProducent = Przycisk(PanProducent, "SbFiltrProducent", "", 611, 3, &TFmHLVWykazTowarow::SbFiltrProducentClick);
  SbFiltrBezProducenta =
      Przycisk(PanProducent, "SbFiltrBezProducenta", "", 633, 3, &TFmHLVWykazTowarow::SbFiltrBezProducentaClick);
  // The filter panels stay above the rows.
  PanWszystko->SetTop(400);

  // Holds the tree. It is left-aligned inside PanWszystko and stays hidden until UstawUkladDrzewka
  // finds FDrzewkoZLewej set.
  PanAsortymenty = new TPanel(this);
  PanAsortymenty->SetName("PanAsortymenty");
  PanAsortymenty->SetParent(PanWszystko);
  PanAsortymenty->SetBevelOuter(bvNone);
  PanAsortymenty->SetAlign(alLeft);
  PanAsortymenty->SetWidth(250);
  PanAsortymenty->SetVisible(false);
  // Sits right of the tree panel and cannot shrink it below 200 pixels; it is hidden and shown
  // together with the panel.
  Splitter = new TSplitter(this);
  Splitter->SetName("Splitter");
  Splitter->SetParent(PanWszystko);
  Splitter->SetAlign(alLeft);
  Splitter->SetLeft(260);
  Splitter->MinSize = 200;
  Splitter->SetVisible(false);
  // Polls every 100 ms for a pending tree choice; ZapamietajAktywnaKontrolke enables it only while
  // the tree grid has focus.
  TmZmianaAs = new TTimer(this);
  TmZmianaAs->SetName("TmZmianaAs");
  TmZmianaAs->SetInterval(100);
  TmZmianaAs->SetEnabled(false);
  TmZmianaAs->OnTimer = [this](TObject* S) { TmZmianaAsTimer(S); };
  // Two 16x16 crosses on the button-face colour: index 0 is gray and index 1 is red, in the order
  // of the loop below.
  ImLKasuj = new TImageList(this);
  ImLKasuj->SetName("ImLKasuj");
  ImLKasuj->SetWidth(16);
  ImLKasuj->SetHeight(16);
  for (TColor Kolor : {clGray, clRed}) {
    TBitmap Obraz;
    Obraz.SetWidth(16);
    Obraz.SetHeight(16);
    Obraz.Canvas()->Brush()->SetColor(clBtnFace);
    Obraz.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Obraz.Canvas()->Pen()->SetColor(Kolor);
    Obraz.Canvas()->Pen()->SetWidth(2);
    Obraz.Canvas()->MoveTo(4, 4);
    Obraz.Canvas()->LineTo(12, 12);
    Obraz.Canvas()->MoveTo(12, 4);
    Obraz.Canvas()->LineTo(4, 12);
    ImLKasuj->Add(&Obraz, nullptr);
  }

  // One section per Kolumny entry. Titles are centred except for DodRabatNaKasach, and the
  // Widoczna flag decides which sections start active.
  for (const auto& K : Kolumny) {
    TMSection* S = Header->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetSize(K.Szerokosc);
    S->SetAlignment(K.Wyrownanie);
    S->SetTitleAlignment(std::string(K.Nazwa) == "DodRabatNaKasach" ? maLeftTop : maCenter);
    S->SetActive(K.Widoczna);
    Header->FitTitle(S);
  }

  // VAT rates are read once, when the form is built, from the list set's database.
  FStawkiVat = std::make_unique<THLVStawkiVat>();
  FStawkiVat->Wczytaj(GetWykazy()->BazaDanych);
  // Initial layout: the supplier row, then either the tree or the classic assortment row,
  // depending on FDrzewkoZLewej.
  UstawPanelDostawcy();
  UstawUkladDrzewka();
}

// The tree is released before FListaAsortymentowDrzewka because UtworzDrzewkoWykazuTowarow was
// given that list's raw pointer.
TFmHLVWykazTowarow::~TFmHLVWykazTowarow() {
  FMagazynTytulu.reset();
  FElementProducenta.reset();
  FStawkiVat.reset();
  FWlasnaListaArtykulow.reset();
  FListaProducentow.reset();
  FListaAsortymentowWyboru.reset();
  FDrzewko.reset();
  FListaAsortymentowDrzewka.reset();
}

// Unchecked cast: the list passed to the constructor must be a TDmHLVListaTowarow.
TDmHLVListaTowarow* TFmHLVWykazTowarow::PobierzListeTowarow() const { return static_cast<TDmHLVListaTowarow*>(Lista); }

// Tests bit nr in the logged-in user's rights set.
bool TFmHLVWykazTowarow::Prawo(int nr) { return GetWykazy()->BazaDanych->GetUprawnienia().test(nr); }

bool TFmHLVWykazTowarow::CzyTowaryZCentrali() {
  return HLVCzyZarzadzaCentrala(GetWykazy(), THLVZarzadzanieCentralne::Towary);
}

// Reads configuration parameter 59, passing true as its second argument, and treats any nonzero
// integer as yes.
bool TFmHLVWykazTowarow::CzyArtykuly() { return GetWykazy()->ParametrKonfiguracji(59, true)->GetAsInteger() != 0; }

// The group filter is on when any parameter condition is set or at least one category is chosen.
bool TFmHLVWykazTowarow::CzyFiltrGrupy() {
  TDmHLVGrupa* G = PobierzListeTowarow()->FGrupa.get();
  return G->CzySaWarunkiParametrow() || G->GetIloscKategorii() > 0;
}

// A negative producer id means no producer filter; a supplier filter kind of 0 means no supplier
// filter.
bool TFmHLVWykazTowarow::CzyFiltrDostawcyLubProducenta() {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  return L->PobierzRodzajFiltraDostawcy() != 0 || L->PobierzProducenta() >= 0;
}

// If the query has no Aktywny field, every row counts as inactive. Deleting is then refused, and
// restoring depends only on a row existing.
bool TFmHLVWykazTowarow::CzyAktywnyWiersz() {
  TMField* A = Lista->Query->FindField("Aktywny");
  return A && A->GetAsInteger() != 0;
}

// True only in tree mode, with the tree built, and with its grid as the active control.
bool TFmHLVWykazTowarow::CzyDrzewkoAktywne() {
  return FDrzewkoZLewej && FDrzewko && AktywnaKontrolka() == FDrzewko->GrAsortymenty();
}

bool TFmHLVWykazTowarow::CzyMoznaZmieniacTowary() { return Prawo(PrawoZmianTowarow); }

// Group-action selection needs both window mode 5 and the list's window kind 1.
bool TFmHLVWykazTowarow::CzyWyborDoAkcjiGrupowej() { return Tryb == 5 && PobierzListeTowarow()->FRodzajOkna == 1; }

// Prefers the goods list's own article list. Otherwise one is created on first use, owned by the
// form and reused afterwards.
TDmHLVListaArtykulow* TFmHLVWykazTowarow::PobierzListeArtykulow() {
  if (PobierzListeTowarow()->FListaArtykulow) return PobierzListeTowarow()->FListaArtykulow;
  if (!FWlasnaListaArtykulow) FWlasnaListaArtykulow = TDmHLVWDBase::Utworz<TDmHLVListaArtykulow>(false, GetWykazy());
  return FWlasnaListaArtykulow.get();
}

TMStatusButton* TFmHLVWykazTowarow::PrzyciskSzczegolowDlaDrzewka() { return StatBar->FindButton("Szczegoly"); }

// The right edge of the group filter edit is the line the assortment row is aligned to. For
// example, left 230 plus width 560 gives 790.
int TFmHLVWykazTowarow::PrawaKrawedzFiltrow() { return EdFiltrGrupa->Left() + EdFiltrGrupa->Width(); }

// ===================================================================== tree

void TFmHLVWykazTowarow::UstawUkladDrzewka() {
  // Tree mode builds its assortment list once, sorted by name ascending, then the tree over it.
  // The F5 key label, the tree button, the Shift+F5 label and the checkbox are hidden because the
  // tree makes the choice. With the 790 edge, the edit runs from 80 and is 710 wide.
  if (FDrzewkoZLewej) {
    if (!FListaAsortymentowDrzewka) {
      FListaAsortymentowDrzewka = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, GetWykazy());
      FListaAsortymentowDrzewka->ZBezPodasortymentow = true;
      FListaAsortymentowDrzewka->SetPoleSortowania("Nazwa");
      FListaAsortymentowDrzewka->SetSortowanieRosnace(true);
    }
    if (!FDrzewko) {
      FDrzewko = UtworzDrzewkoWykazuTowarow(this, FListaAsortymentowDrzewka.get(), PanAsortymenty);
    }
    for (TControl* C : {static_cast<TControl*>(LblFiltrAsortyment1), static_cast<TControl*>(SbFiltrAsortyment),
                        static_cast<TControl*>(LblBezPodasortymentow), static_cast<TControl*>(CbBezPodasortymentow)})
      C->SetVisible(false);
    EdFiltrAsortyment->SetLeft(80);
    LblFiltrAsortyment2->SetLeft(4);
    EdFiltrAsortyment->SetWidth(PrawaKrawedzFiltrow() - 80);
    PanAsortymenty->SetVisible(true);
    Splitter->SetVisible(true);
    Splitter->SetLeft(PanAsortymenty->Left() + PanAsortymenty->Width());
    // The searcher and the tree controls are refreshed after the panel becomes visible.
    OdswiezPrzeszukiwarke();
    if (FDrzewko) FDrzewko->OdswiezKontrolki();
  } else {
    Splitter->SetVisible(false);
    PanAsortymenty->SetVisible(false);
    for (TControl* C : {static_cast<TControl*>(LblFiltrAsortyment1), static_cast<TControl*>(SbFiltrAsortyment),
                        static_cast<TControl*>(LblBezPodasortymentow), static_cast<TControl*>(CbBezPodasortymentow)})
      C->SetVisible(true);
    // Classic layout works right to left from the edge. Example with a 790 edge and a 140-wide
    // checkbox: the box goes at 650; a label needing 40 pixels takes max(48, 42) = 48, so it sits
    // at 602; the button goes at 570; the edit gets 570 - 104 = 466.
    EdFiltrAsortyment->SetLeft(104);
    LblFiltrAsortyment2->SetLeft(28);
    const int Prawa = PrawaKrawedzFiltrow();
    CbBezPodasortymentow->SetLeft(Prawa - CbBezPodasortymentow->Width());
    // The key's label keeps its 48 pixels unless its text needs more.
    LblBezPodasortymentow->SetLeft(CbBezPodasortymentow->Left() -
                                   std::max(48, CaptionRoomNeeded(LblBezPodasortymentow) + 2));
    SbFiltrAsortyment->SetLeft(LblBezPodasortymentow->Left() - 32);
    EdFiltrAsortyment->SetWidth(SbFiltrAsortyment->Left() - EdFiltrAsortyment->Left());
    // Leaving tree mode frees the tree and then its list, so turning the tree on again rebuilds
    // both.
    FDrzewko.reset();
    FListaAsortymentowDrzewka.reset();
  }
  // A fixed assortment filter pins the row's controls to the left. Otherwise the edit stretches
  // with the form and the button, label and checkbox follow its right edge.
  const bool Staly = CzyStalyFiltrAsortymentu();
  EdFiltrAsortyment->SetAnchors(Staly ? TAnchors(akLeft | akTop) : TAnchors(akLeft | akTop | akRight));
  for (TControl* C : {static_cast<TControl*>(SbFiltrAsortyment), static_cast<TControl*>(LblBezPodasortymentow),
                      static_cast<TControl*>(CbBezPodasortymentow)})
    C->SetAnchors(Staly ? TAnchors(akTop | akLeft) : TAnchors(akTop | akRight));
}

// Only records the tree's current node for TmZmianaAsTimer to apply. The root maps to -1, and only
// a rBezPodasortymentow node sets the without-subassortments flag.
void TFmHLVWykazTowarow::ZmianaAsortymentuWDrzewku(bool przezNawigacje) {
  if (!FDrzewkoZLewej || !FListaAsortymentowDrzewka) return;
  TDmHLVListaAsortymentow* T = FListaAsortymentowDrzewka.get();
  int AsId = T->BiezacyRodzaj == THLVAsTreeNode::rKorzen ? -1 : T->BiezacyAsId;
  bool Bez = T->BiezacyRodzaj != THLVAsTreeNode::rKorzen && T->BiezacyRodzaj == THLVAsTreeNode::rBezPodasortymentow;
  // Any negative id is treated as no assortment, which also drops the flag.
  if (AsId < 0) {
    AsId = -1;
    Bez = false;
  }
  const TDateTime Teraz = Now();
  // A direct pick stamps the selection time, which the timer uses to apply a click at once.
  // Keyboard navigation leaves that time old.
  if (!przezNawigacje) FCzasWyboruWDrzewku = Teraz;
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  const int Filtr = L->FAsId < 0 ? -1 : L->FAsId;
  // FCzasZmianyDrzewka is either 0 or Now(), so a value below 0.1 means nothing is pending. With
  // nothing pending and the node already equal to the list's filter, no change is recorded.
  if (double(FCzasZmianyDrzewka) < 0.1 && AsId == Filtr && Bez == L->FBezPodasortymentow) return;
  FCzasZmianyDrzewka = Teraz;
  FAsIdZDrzewka = AsId;
  FBezPodasortymentowZDrzewka = Bez;
}

void TFmHLVWykazTowarow::TmZmianaAsTimer(TObject*) {
  // Nothing pending, a locked tree, a move in progress or a form that is closing modally all leave
  // the change for a later tick.
  if (!FDrzewkoZLewej || double(FCzasZmianyDrzewka) < 0.1) return;
  if ((FDrzewko && FDrzewko->CzyZablokowane()) || WTrakciePrzenoszenia || ModalResult() != mrNone) return;
  const TDateTime Teraz = Now();
  // While the tree has focus, keyboard moves wait until 700 ms have passed since the last change.
  // A pick made within 300 ms is applied at once. Example: an arrow press at t=0 is skipped at
  // ticks 100 to 600 and applied at 700, while a click at t=0 is applied at the 100 ms tick.
  if (CzyDrzewkoAktywne() && double(Teraz) - double(FCzasZmianyDrzewka) < 700.0 / MSecsPerDay &&
      double(Teraz) - double(FCzasWyboruWDrzewku) > 300.0 / MSecsPerDay)
    return;
  // The pending mark is cleared before the comparison, so a choice equal to the current filter is
  // simply dropped.
  FCzasZmianyDrzewka = 0;
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  const int Filtr = L->FAsId < 0 ? -1 : L->FAsId;
  if (FAsIdZDrzewka == Filtr && FBezPodasortymentowZDrzewka == L->FBezPodasortymentow) return;
  L->FAsId = FAsIdZDrzewka;
  L->FBezPodasortymentow = FBezPodasortymentowZDrzewka;
  // The edit shows the new assortment before a full refresh reloads the rows.
  DaneDoKontrolki(EdFiltrAsortyment);
  Odswiez(true);
}

// Entering the tree starts the timer. Leaving it stops the timer and runs the handler directly
// once, so a choice still pending is applied before focus moves on, and any drag in progress is
// cancelled.
TWinControl* TFmHLVWykazTowarow::ZapamietajAktywnaKontrolke() {
  if (CzyDrzewkoAktywne()) {
    ZapamietanaKontrolka = FDrzewko->GrAsortymenty();
    TmZmianaAs->SetEnabled(true);
  } else {
    if (TmZmianaAs->Enabled()) {
      TmZmianaAs->SetEnabled(false);
      TmZmianaAsTimer(TmZmianaAs);
    }
    if (FDrzewkoZLewej && FDrzewko) FDrzewko->PrzerwijPrzeciaganie();
  }
  return TFmHLVWykazZwykly::ZapamietajAktywnaKontrolke();
}

// ========================================================== refresh cycle

void TFmHLVWykazTowarow::OtworzWykaz(bool pelne) {
  // The goods-type filter is switched on before the base opens the list.
  PobierzListeTowarow()->WlaczFiltrRodzajowTowarow(true);
  TFmHLVWykazZwykly::OtworzWykaz(pelne);
  // Only a full open re-anchors the article panel; a fixed one stays at the left.
  if (pelne) PanArtykul->SetAnchors(CzyStalyPanelArtykulu() ? TAnchors(akLeft | akTop) : TAnchors(akLeft | akTop | akRight));
}

// Layout and the checkbox are synced first. Without a tree, the base refresh is all that happens.
void TFmHLVWykazTowarow::Odswiez(bool pelne) {
  UstawUkladDrzewka();
  DaneDoKontrolki(CbBezPodasortymentow);
  if (!FDrzewkoZLewej || !FDrzewko) return TFmHLVWykazZwykly::Odswiez(pelne);
  // Keeps the list blocked until the method returns.
  THLVBlokadaWykazu B(this);
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  TDmHLVListaAsortymentow* T = FListaAsortymentowDrzewka.get();
  FDrzewko->PrzerwijPrzeciaganie();
  // Tells the rebuilt tree which node to show, taken from the list's current assortment filter.
  T->DoPokazania = true;
  T->PokazAsId = L->FAsId;
  T->PokazBezPodasortymentow = L->FBezPodasortymentow;
  FDrzewko->Zablokuj();
  TQelSetOfIntegers Rozwiniete(100);
  FDrzewko->PobierzRozwiniete(Rozwiniete);
  T->Rozwiniete.Clear();
  // Copies the expanded node ids until the first negative value, so the rebuilt tree reopens the
  // same branches.
  for (int i = 0; i < Rozwiniete.GetCount() && Rozwiniete.GetValues(i) >= 0; ++i) T->Rozwiniete.Add(Rozwiniete.GetValues(i));
  {
    // Runs only if the base refresh throws: it clears the search text, unlocks the tree and drops
    // the saved branches before the exception goes on. The normal path below repeats the unlock
    // and cleanup but trims the search text instead of clearing it.
    auto Sprzatanie = ScopeFail([&] {
      FDrzewko->KasujTekstSzukania();
      FDrzewko->Odblokuj();
      T->Rozwiniete.Clear();
      OdswiezStan();
    });
    TFmHLVWykazZwykly::Odswiez(pelne);
    FDrzewko->PrzytnijTekstSzukania();
  }
  FDrzewko->Odblokuj();
  T->Rozwiniete.Clear();
  OdswiezStan();
}

void TFmHLVWykazTowarow::WykonajOdswiezanie(TFmHLVProgress* postep) {
  UstawProgressTekst1(postep, "Odświeżanie bufora towarów");
  TDmHLVWDWykazy* W = GetWykazy();
  // The buffer is brought up to date first. The magazines used for stock are narrowed to the
  // user's own magazines when the user has such a list, and otherwise left unrestricted (nullptr).
  THLVBuforTowarow* Bufor = W->BuforTowarow.Utworzony();
  TQelSetOfIntegers Magazyny(16), Uzytkownika(16);
  Bufor->SpiszStanyDlaMagazynow(Magazyny, false);
  Bufor->ZmienStanyDlaMagazynow(Magazyny, W->PobierzMagazynyUzytkownika(&Uzytkownika) ? &Uzytkownika : nullptr);
  // The buffer hands back the void pointer given as the last argument, which is the progress
  // window itself.
  const THLVPostepBufora Postep = [](void* Okno, int, const std::string& Tekst) {
    UstawProgressTekst3(static_cast<TFmHLVProgress*>(Okno), Tekst);
  };
  // A loaded buffer reads only changes; an empty one loads everything, keyed by goods id.
  if (Bufor->Wczytany())
    Bufor->WczytajZmiany(Postep, postep);
  else
    Bufor->WczytajWszystko(sstTowId, Postep, postep);
  // The tree's list is refreshed only in tree mode and only when it reports that it can be
  // refreshed.
  if (FDrzewkoZLewej && FListaAsortymentowDrzewka && FListaAsortymentowDrzewka->CzyMoznaOdswiezac()) {
    UstawProgressTekst1(postep, "Odświeżanie drzewka asortymentów");
    FListaAsortymentowDrzewka->Odswiez();
  }
  UstawProgressTekst1(postep, "Odświeżanie listy towarów");
  PobierzListeTowarow()->UstawOknoPostepu(postep);
  // Clears the list's progress window even when the base refresh throws, so the list never keeps a
  // pointer to a closed window.
  auto Sprzatanie = ScopeExit([&] { PobierzListeTowarow()->UstawOknoPostepu(nullptr); });
  TFmHLVWykazZwykly::WykonajOdswiezanie(postep);
}

// A position id is kept only when sklepId is negative; otherwise -1 asks for no repositioning.
void TFmHLVWykazTowarow::PrzedOdswiezeniem(int sklepId, int id) { PobierzListeTowarow()->FIdDoUstawienia = sklepId < 0 ? id : -1; }

int TFmHLVWykazTowarow::PozycjaPoOdswiezeniu() { return PobierzListeTowarow()->Warunki().PozycjaBiezacego; }

// ============================================================== caption etc.

std::string TFmHLVWykazTowarow::PoczatekTytulu(bool pelny) {
  // Not full, or mode 0, gives "Towary"; modes 1 and 2 give the singular choose text; higher modes
  // give the plural.
  return !pelny || Tryb == 0 ? "Towary" : Tryb <= 2 ? "Wybierz towar" : "Wybierz towary";
}

// Example in mode 1 with name filter mleko, 120 rows and two stock magazines: Wybierz towar
// "mleko" / znaleziono: 120 / mag: 2 wybrane.
void TFmHLVWykazTowarow::UstawTytul(bool pelny) {
  if (!pelny) {
    SetCaption(PoczatekTytulu(false));
    return;
  }
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  std::string T = PoczatekTytulu(true);
  if (!L->FFiltrNazwy.empty()) T += " \"" + L->FFiltrNazwy + "\"";
  if (!Trim(L->FFiltrIndeksu2).empty()) T += " PKWiU: " + Trim(L->FFiltrIndeksu2) + "...";
  T += " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow());
  TQelSetOfIntegers Magazyny(16);
  // N counts the magazines chosen for stock; 0 adds no magazine part to the caption.
  const int N = GetWykazy()->BuforTowarow.Utworzony()->SpiszStanyDlaMagazynow(Magazyny, true);
  if (N == 1) {
    const int Id = Magazyny.GetValues(0);
    // Created on first use and reloaded only when the id changes, so repeated captions for the
    // same magazine do not read it again.
    if (!FMagazynTytulu) FMagazynTytulu = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(GetWykazy());
    std::string Nazwa;
    try {
      if (FMagazynTytulu->GetId() != Id) FMagazynTytulu->Wczytaj(Id);
      Nazwa = FMagazynTytulu->GetNazwa();
    } catch (const std::exception&) {
      Nazwa = "???";  // the caption still tells which list this is
    }
    T += " / mag: " + Nazwa;
  } else if (N > 1) {
    T += " / mag: " + IntToStr(N) + Wybranych(N);
  }
  SetCaption(T);
  // Parameter columns take the name of the list's parameter; a missing or new parameter shows the
  // placeholder with its number.
  for (int i = 1; i <= 5; ++i) {
    TMSection* S = Header->Sections()->ByName("WartParam" + IntToStr(i));
    TDmHLVParametr* P = L->PobierzParametrKolumny(i - 1);
    S->SetTitle(P && !P->CzyNowy() ? P->GetNazwa() : "<parametr " + IntToStr(i) + ">");
  }
  // The six margin columns switch wording depending on whether all prices are computed from the
  // purchase price.
  const bool Z = L->FWszystkieCenyOdZakupu;
  for (auto [Nazwa, Tak, Nie] :
       {std::tuple{"Marza", "Marża det zał.", "Marża zał."}, {"MarzaEf", "Marża det rz.", "Marża rz."},
        {"HurtRabat", "Marża hurt zał.", "Rab hurt zał."}, {"HurtRabatEf", "Marża hurt rz.", "Rab hurt rz."},
        {"NocNarzut", "Marża noc zał.", "Narz noc zał."}, {"NocNarzutEf", "Marża noc rz.", "Narz noc rz."}})
    Header->Sections()->ByName(Nazwa)->SetTitle(Z ? Tak : Nie);
}

// Builds the needed result columns from the active sections, skipping ones whose right the user
// lacks. Returns true only when the set differs, so the caller reloads only then.
bool TFmHLVWykazTowarow::DostosujDoKolumn() {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  TKolumnyWynikuListyTowarow Nowe;
  for (const auto& K : Kolumny) {
    TMSection* S = Header->Sections()->Find(K.Nazwa);
    if (!S || !S->Active() || K.Numer < 0) continue;
    if (K.Prawo && !Prawo(K.Prawo)) continue;
    Nowe.set(K.Numer);
  }
  int Ile = 0;
  // At a network central, bit 3 (the CKU entry's number in Kolumny) is always requested. Ile is
  // filled by the call and not used here.
  if (GetWykazy()->CzyCentralaSieci(Ile, false)) Nowe.set(3);
  for (int n : {16, 19, 20}) Nowe.reset(n);
  bool Rowne = true;
  // Only bits 0 to 37 are compared, the range the table's numbers use.
  for (int n = 0; n <= 37; ++n) Rowne = Rowne && Nowe.test(n) == L->FZbiorKolumn.test(n);
  if (Rowne) return false;
  L->FZbiorKolumn = Nowe;
  return true;
}

void TFmHLVWykazTowarow::IkonyWiersza(int& obrazek, int& maska) {
  // Type 1 gives image 6, types 2 and 3 give 7, and any other type gives 5. Inactive rows get mask
  // 0; active rows get -1.
  const int Typ = PobierzListeTowarow()->PobierzTypTowaru();
  obrazek = Typ == 1 ? 6 : Typ == 2 || Typ == 3 ? 7 : 5;
  maska = CzyAktywnyWiersz() ? -1 : 0;
}

// Returns 1 for price cells when the list reports promotional prices. Returns 2 for the Kod cell
// when the grid is sorted by Kod and KtoryKod is non-null and at least 0. Returns 0 otherwise.
int TFmHLVWykazTowarow::WyroznienieKomorki(int kolumna) {
  TMSection* S = Header->GetActiveSections(kolumna);
  if (!S) return 0;
  if (S->HasName("CenaDet") || S->HasName("CenaHurt") || S->HasName("CenaDod") || S->HasName("CenaNoc"))
    return PobierzListeTowarow()->CzyCenyPromocyjne() ? 1 : 0;
  if (S->HasName("Kod")) {
    TMField* K = Lista->Query->FindField("KtoryKod");
    if (SameText(Trim(Lista->PoleSortowania), "Kod") && K && !K->GetIsNull() && K->GetAsInteger() >= 0) return 2;
  }
  return 0;
}

void TFmHLVWykazTowarow::UstalKoloryKomorki(int kolumna, int, TColor& kolorTla, TColor&, bool zaznaczona) {
  const int W = WyroznienieKomorki(kolumna);
  // Each highlight has a darker colour for selected cells; the font colour is left as it is.
  if (W == 1) kolorTla = zaznaczona ? RGB(127, 0, 79) : RGB(239, 199, 199);
  if (W == 2) kolorTla = zaznaczona ? RGB(111, 79, 79) : RGB(255, 231, 231);
}

bool TFmHLVWykazTowarow::CzyKolumnaPrzeszukiwana(const std::string& nazwa) {
  // These names must match Kolumny section names; columns not listed are not searched.
  return JednaZKolumn(nazwa, {"Nazwa", "Skrot", "Kod", "Indeks1", "Indeks2", "CKU", "Opis1", "Opis2", "Opis3", "Opis4",
                              "NazwaProducenta", "Asortyment", "Kategoria", "ArtNazwa"});
}

// ================================================================ printing

bool TFmHLVWykazTowarow::ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) {
  // The base fills the key; the title is replaced and the subtitle emptied.
  TFmHLVWykazZwykly::ParametryWydruku(tytul, podtytul, klucz);
  tytul = "Lista towarów";
  podtytul.clear();
  return true;
}

bool TFmHLVWykazTowarow::KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie,
                                          char tryb) {
  TFmHLVWykazZwykly::KolumnaDoWydruku(kolumna, naglowek, rodzaj, wyrownanie, tryb);
  // Shortens the grid titles for the printout.
  for (auto [Nazwa, Tytul] : {std::pair{"Skrot", "Na kasie"}, {"CenaEw", "Cena ew."}, {"CenaDet", "Cena det."},
                              {"CenaHurt", "Cena hurt."}, {"CenaDod", "Cena dod."}, {"CenaNoc", "Cena noc."},
                              {"Stawka", "VAT %"}})
    if (kolumna->HasName(Nazwa)) naglowek = Tytul;
  // Overrides the base's kind: TowId is 1, Stawka 2, IloscZBlokada 3, the five prices 4, Zmiana 7,
  // and every other column 0.
  rodzaj = 0;
  if (kolumna->HasName("TowId") || kolumna->HasName("Stawka")) rodzaj = kolumna->HasName("TowId") ? 1 : 2;
  if (kolumna->HasName("IloscZBlokada")) rodzaj = 3;
  for (const char* N : {"CenaEw", "CenaDet", "CenaHurt", "CenaDod", "CenaNoc"})
    if (kolumna->HasName(N)) rodzaj = 4;
  if (kolumna->HasName("Zmiana")) rodzaj = 7;
  return true;
}

void TFmHLVWykazTowarow::WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli* dane, std::string& tekst, int& calkowita,
                                                 long double& liczba, TDateTime& data) {
  TFmHLVWykazZwykly::WartoscKolumnyDoWydruku(dane, tekst, calkowita, liczba, data);
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  const std::string N = dane->Nazwa;
  // When the list shows gross prices, the printed sale prices are converted from net using the
  // row's VAT rate.
  if (L->FCenyBrutto && (N == "CenaDet" || N == "CenaHurt" || N == "CenaDod" || N == "CenaNoc"))
    liczba = NettoNaBrutto(L->PobierzStawkeVat(), liczba);
  if (N == "IloscZBlokada") {
    const int Typ = L->PobierzTypTowaru();
    // Quantity prints as 0 for every goods type other than 0 and 1.
    if (Typ != 0 && Typ != 1) liczba = 0;
  }
}

// ============================================================== focus rules

bool TFmHLVWykazTowarow::CzyWykazAktywny() { return CzyDrzewkoAktywne() || TFmHLVWykazZwykly::CzyWykazAktywny(); }

void TFmHLVWykazTowarow::PrzywrocAktywnaKontrolke() {
  // Focus is never restored to the tree: without a tree, or when the tree was remembered, the data
  // grid takes its place.
  if (!FDrzewkoZLewej || (FDrzewko && ZapamietanaKontrolka == FDrzewko->GrAsortymenty())) ZapamietanaKontrolka = GrDane;
  TFmHLVWykazZwykly::PrzywrocAktywnaKontrolke();
}

void TFmHLVWykazTowarow::CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod) {
  TFmHLVWykazZwykly::CzyWyjscZSiatki(Pozwol, Siatka, Naprzod);
  // Neither the data grid nor the tree grid can be left by grid navigation, whatever the base
  // decided.
  if (Siatka == GrDane || (FDrzewkoZLewej && FDrzewko && Siatka == FDrzewko->GrAsortymenty())) Pozwol = false;
}

// ====================================================== add, delete, restore

bool TFmHLVWykazTowarow::CzyMoznaDodacTeraz() {
  // Adding also needs goods not managed centrally, and permission to create goods records or press
  // records under the shop's special blocks.
  if (!TFmHLVWykazZwykly::CzyMoznaDodacTeraz() || CzyTowaryZCentrali()) return false;
  // Both creation checks below receive this same blocks string.
  const std::string Blokady = PobierzListeTowarow()->PobierzSpecjalneBlokadyWSklepie();
  return CzyMoznaZakladacKartotekiTowarow(GetWykazy(), Blokady) ||
         CzyMoznaZakladacKartotekiPrasy(GetWykazy(), Blokady);
}

// Only an active row can be deleted, and only by a user with the goods-change right.
bool TFmHLVWykazTowarow::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && !CzyTowaryZCentrali() && CzyAktywnyWiersz() &&
         Prawo(PrawoZmianTowarow);
}

bool TFmHLVWykazTowarow::CzyMoznaPrzywrocicTeraz() {
  // Restoring needs an existing inactive row plus the same right and non-central management.
  return TFmHLVWykazZwykly::CzyMoznaPrzywrocicTeraz() && !CzyTowaryZCentrali() && CzyJestWiersz() &&
         !CzyAktywnyWiersz() && Prawo(PrawoZmianTowarow);
}

bool TFmHLVWykazTowarow::Usun() {
  // The default button is No, so Enter does not delete.
  if (Application->MessageBox("Czy na pewno chcesz usunąć ten towar ?", "Towary",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  {
    // The list stays blocked only during the network check and is released before the base
    // deletion runs.
    THLVBlokadaWykazu B(this);
    int Ile = 0;
    // The stock check in shops runs only at a network central, for a row with a nonblank CKU and
    // goods type 0 or 1.
    if (GetWykazy()->CzyCentralaSieci(Ile, false)) {
      TMField* Cku = Lista->Query->FindField("CKU");
      const int Typ = PobierzListeTowarow()->PobierzTypTowaru();
      // The check asks the user itself and ends in the silent abort on a refusal.
      if (Cku && !Trim(Cku->GetAsString()).empty() && (Typ == 0 || Typ == 1))
        SprawdzStanyWSklepachPrzedUsunieciem(GetWykazy(), Lista->GetBiezaceId());
    }
  }
  return TFmHLVWykazZwykly::Usun();
}

bool TFmHLVWykazTowarow::Przywroc() {
  // The default button is No, as with deleting.
  if (Application->MessageBox("Czy na pewno chcesz przywrócić ten towar ?", "Towary",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  return TFmHLVWykazZwykly::Przywroc();
}

bool TFmHLVWykazTowarow::EdytujKontekst() {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  // Edits a copy, so a cancelled dialog leaves the name filter unchanged.
  std::string T = L->FFiltrNazwy;
  if (!EdytujFiltrNazwyTowaru(T, "Towary", 0)) return false;
  L->FFiltrNazwy = T;
  return true;
}

bool TFmHLVWykazTowarow::EdytujFiltrPKWiU() {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  // Trimmed before editing and again before storing; the 1 selects a different dialog variant from
  // the name filter's 0.
  std::string T = Trim(L->FFiltrIndeksu2);
  if (!EdytujFiltrNazwyTowaru(T, "Towary", 1)) return false;
  L->FFiltrIndeksu2 = Trim(T);
  return true;
}
