/*
 * Builds and runs the edit card for one device element (TDmHLVKasa): the constructor creates every
 * control in code, loads the warehouse, assortment, VAT rate and driver lists, and decides which
 * tabs the device's Rodzaj shows. Data moves between controls and the element through
 * DaneDoKontrolki and KontrolkaDoDanych, and both check the configuration right. Status-bar keys,
 * many of them hidden, are sent on by PrzyciskKlikniety to tab changes, the Ins/Del bulk selection
 * and the on-screen buttons. Device operations (download rates, connection test, library actions)
 * commit the controls first, need a saved element, and then send the work out through
 * ZlecOperacjeNaKasach or a driver session.
 */
#include "backoffice/devices/Fhlvfmks.h"

#include <algorithm>
#include <vector>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/devices/Uhlvzsk.h"
#include "backoffice/dictionaries/articles/Fhlvastr.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfggrid.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Bit numbers in the user's rights set, read by Prawo. The first controls the device's own fields,
// parameters and rate grid. The second controls editing the assortment assignment in the tree.
constexpr int PrawoKonfiguracji = 1, PrawoPrzydzialu = 55;
// The driver whose odd-numbered parameters Ins and Del switch all at once.
const char* const SterownikTorsk = "DF_Torsk_7";

// The tab is owned by the page control's owner, so the form frees it. Tabs take their order from
// the order of the calls in the constructor: Asortymenty, Parametry, Stawki, Inne.
TTabSheet* Zakladka(TPageControl* strony, const char* nazwa, const char* tytul) {
  auto* Z = new TTabSheet(strony->Owner());
  Z->SetName(nazwa);
  Z->SetPageControl(strony);
  Z->SetCaption(tytul);
  return Z;
}

// The caption is the shortcut text shown to the user, such as "Ctrl+F7". The matching hidden
// status-bar key reaches the button through NacisnijPrzycisk.
TSpeedButton* Przycisk(TComponent* okno, TWinControl* rodzic, const char* nazwa, const char* tytul, int x, int y) {
  auto* B = new TSpeedButton(okno);
  B->SetParent(rodzic);
  B->SetName(nazwa);
  B->SetCaption(tytul);
  B->Font()->SetStyle(TFontStyles() << fsBold);
  B->SetBounds(x, y, 70, 22);
  return B;
}

// Used so that shortcut keys for the rates and other-settings pages do nothing unless that page is
// visible and currently shown.
bool CzyWidocznaIAktywna(TPageControl* strony, TTabSheet* z) { return z->TabVisible() && strony->ActivePage() == z; }

}  // namespace

// ---------------------------------------------------------------- the card

TFmHLVFormularzKasy::TFmHLVFormularzKasy(TComponent* owner, TDmHLVKasa* element)
    : TFmHLVFormularzElementu(owner, element) {
  // The controls are created before any data is loaded, because the combo item lists filled
  // further down must match the index mapping used in DaneDoKontrolki and KontrolkaDoDanych.
  SetName("FmHLVFormularzKasy");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(biSystemMenu | biMaximize);
  SetBounds(0, 0, 630, 480);
  Constraints()->SetMinWidth(630);
  Constraints()->SetMinHeight(480);
  // Each edit sits at x=230 with its label at x=56. The label name drops the first two characters
  // of the control name, so "EdNumer" gives "LblNumer". OnChange only refreshes the form state.
  // OnExit commits the value.
  auto Edycja = [this](const char* Nazwa, const char* Tytul, int Y, int W) {
    auto* E = new TEdit(this);
    E->SetParent(this);
    E->SetName(Nazwa);
    E->SetBounds(230, Y, W, 21);
    E->SetTabStop(true);
    E->OnChange = [this](TObject* S) { EdChange(S); };
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    EtykietaOkna(this, this, (std::string("Lbl") + (Nazwa + 2)).c_str(), Tytul, 56, Y + 3, E);
    return E;
  };
  // Both OnExit and OnCloseUp commit, so a choice picked from the drop-down is stored at once,
  // without leaving the control.
  auto Lista = [this](TWinControl* Rodzic, const char* Nazwa, int X, int Y, int W) {
    auto* C = new THLVComboBox(this);
    C->SetParent(Rodzic);
    C->SetName(Nazwa);
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(X, Y, W, 21);
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  // Rows are 26 pixels apart and the labels sit 3 pixels lower than their controls.
  EdNumer = Edycja("EdNumer", "Numer:", 8, 60);
  EdNazwa = Edycja("EdNazwa", "Nazwa:", 34, 370);
  EdStanowisko = Edycja("EdStanowisko", "Komunikacja ze stanowiska:", 60, 200);
  CbMagazyn = Lista(this, "CbMagazyn", 230, 86, 370);
  EtykietaOkna(this, this, "LblMagazyn", "Magazyn dla dokumentów::", 56, 89, CbMagazyn);
  CbTyp = Lista(this, "CbTyp", 230, 112, 370);
  CbTyp->SetDropDownCount(16);
  EtykietaOkna(this, this, "LblTyp", "Typ urządzenia (sterownik):", 56, 115, CbTyp);
  MemDodOpis = new TMemo(this);
  MemDodOpis->SetParent(this);
  MemDodOpis->SetName("MemDodOpis");
  MemDodOpis->SetBounds(230, 138, 370, 40);
  MemDodOpis->SetReadOnly(true);
  MemDodOpis->SetTabStop(false);
  MemDodOpis->SetColor(clInfoBk);
  MemDodOpis->Font()->SetColor(clInfoText);
  // The memo is only ever filled from code, with the driver description set in DaneDoKontrolki
  // when CbTyp is loaded.
  EtykietaOkna(this, this, "LblDodOpis", "Dodatkowy opis sterownika:", 56, 141, nullptr);

  // The page control is docked to the bottom, so the header fields above it keep their fixed
  // positions when the card is resized.
  PgCtrl = new TPageControl(this);
  PgCtrl->SetName("PgCtrl");
  PgCtrl->SetParent(this);
  PgCtrl->SetBounds(0, 186, 630, 230);
  PgCtrl->SetAlign(alBottom);

  TsAsortymenty = Zakladka(PgCtrl, "TsAsortymenty", "Asortymenty");
  PanAsortymenty = new TPanel(this);
  PanAsortymenty->SetName("PanAsortymenty");
  PanAsortymenty->SetParent(TsAsortymenty);
  PanAsortymenty->SetAlign(alClient);
  PanAsortymenty->SetCaption("");
  auto* PanRazem = new TPanel(this);
  PanRazem->SetName("PanRazem");
  PanRazem->SetParent(TsAsortymenty);
  PanRazem->SetAlign(alBottom);
  PanRazem->SetHeight(28);
  PanRazem->SetCaption("");
  // Static, right-aligned counters. They hold no stored text; OnGetText works the value out on
  // every repaint, and ZmianaZaznaczeniaAsortymentow invalidates them.
  auto Licznik = [this, PanRazem](const char* Nazwa, int X) {
    auto* M = new TMEditor(this);
    M->SetParent(PanRazem);
    M->SetName(Nazwa);
    M->SetBounds(X, 3, 60, 21);
    M->SetAlignment(maRightBottom);
    M->SetEditStyle(mesStatic);
    M->SetTabStop(false);
    return M;
  };
  MEdRazemKodow = Licznik("MEdRazemKodow", 260);
  MEdRazemKodow->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEdRazemKodowGetText(S, C, R, T); };
  EtykietaOkna(this, PanRazem, "LblRazemKodow", "Razem kodów przydzielonych (z usługami):", 8, 6, nullptr);
  MEdRazemWazonych = Licznik("MEdRazemWazonych", 480);
  MEdRazemWazonych->OnGetText = [this](TObject* S, int C, int R, std::string& T) {
    MEdRazemWazonychGetText(S, C, R, T);
  };
  EtykietaOkna(this, PanRazem, "LblRazemWazonych", ", w tym kodów ważonych:", 330, 6, nullptr);

  // The parameter grid is bound to the device's own configuration (CfgWlasne) further down in the
  // constructor, and edits in it go straight into that object.
  TsParametry = Zakladka(PgCtrl, "TsParametry", "Parametry");
  HdParametry = new TMHeader(this);
  HdParametry->SetName("HdParametry");
  HdParametry->SetParent(TsParametry);
  HdParametry->SetAlign(alTop);
  KolumnaWykazu(HdParametry, "ParNazwa", "Parametr", 300, maLeftTop, true);
  KolumnaWykazu(HdParametry, "ParWartosc", "Wartość", 50, maLeftTop, true);
  GrParametry = new TMCfgGrid(this);
  GrParametry->SetName("GrParametry");
  GrParametry->SetParent(TsParametry);
  GrParametry->SetAlign(alClient);
  GrParametry->SetHeader(HdParametry);
  GrParametry->SetTabStop(true);
  GrParametry->OnAfterEdit = [this](TObject* S) { ZmianaKontrolki(S); };
  GrParametry->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  HdParametry->SetFocusControl(GrParametry);

  TsStawki = Zakladka(PgCtrl, "TsStawki", "Kolejność stawek");
  EtykietaOkna(this, TsStawki, "LblSciagnijStawki", "Ściągnij stawki z urządzenia:", 8, 9, nullptr);
  SbSciagnijStawki = Przycisk(this, TsStawki, "SbSciagnijStawki", "Ctrl+F7", 200, 6);
  SbSciagnijStawki->OnClick = [this](TObject* S) { SbSciagnijStawkiClick(S); };
  // Item 0 "nie" and item 1 "tak" map to false and true of the device's symbol flag in both
  // directions.
  CbDodawacSymbol = Lista(TsStawki, "CbDodawacSymbol", 260, 34, 60);
  CbDodawacSymbol->Items()->Add("nie");
  CbDodawacSymbol->Items()->Add("tak");
  EtykietaOkna(this, TsStawki, "LblDodawacSymbol", "Dodawać symbol stawki do nazwy towaru:", 8, 37, CbDodawacSymbol);
  EtykietaOkna(this, TsStawki, "LblUwaga1", "Uwaga: włączenie tej opcji wydłuża wysyłane na drukarkę", 8, 60,
               nullptr);
  EtykietaOkna(this, TsStawki, "LblUwaga2", "nazwy skrócone towarów o 1 znak.", 8, 74, nullptr);
  auto* PanStawki = new TPanel(this);
  PanStawki->SetName("PanStawki");
  PanStawki->SetParent(TsStawki);
  PanStawki->SetBounds(0, 94, 622, 110);
  PanStawki->SetAlign(alBottom);
  PanStawki->SetCaption("");
  HdStawki = new TMHeader(this);
  HdStawki->SetName("HdStawki");
  HdStawki->SetParent(PanStawki);
  HdStawki->SetAlign(alTop);
  KolumnaWykazu(HdStawki, "Pozycja", "Pozycja", 80, maLeftTop, true);
  KolumnaWykazu(HdStawki, "Wartosc", "Wartość", 50, maRightBottom, true);
  GrStawki = new TMTextGrid(this);
  GrStawki->SetName("GrStawki");
  GrStawki->SetParent(PanStawki);
  GrStawki->SetAlign(alClient);
  GrStawki->SetHeader(HdStawki);
  GrStawki->SetStyle(mgsRowSelect);
  GrStawki->SetMode(mgmPreferEdit);
  GrStawki->SetTabStop(true);
  // The rate grid keeps no cell data. Every text, alignment, edit style and drop list comes from
  // the GrStawki handlers below, reading the element each time.
  GrStawki->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrStawkiGetText(S, C, R, T); };
  GrStawki->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { GrStawkiGetEditText(S, C, R, T); };
  GrStawki->OnGetAlignment = [this](TObject* S, int C, int R, TMAlignment& A) { GrStawkiGetAlignment(S, C, R, A); };
  GrStawki->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GrStawkiGetEditStyle(S, C, R, St, A);
  };
  GrStawki->OnGetDropList = [this](TObject* S, int C, int R, TStrings* L, int& W) { GrStawkiGetDropList(S, C, R, L, W); };
  GrStawki->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    GrStawkiAcceptText(S, C, R, V, I);
  };
  GrStawki->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E, bool& H) {
    GrStawkiNavigation(S, N, C, R, L, T, E, H);
  };
  GrStawki->OnSelectCell = [this](TObject* S) { GrStawkiSelectCell(S); };
  HdStawki->SetFocusControl(GrStawki);

  TsInne = Zakladka(PgCtrl, "TsInne", "Inne ustawienia");
  auto* PanTest = new TPanel(this);
  PanTest->SetName("PanTest");
  PanTest->SetParent(TsInne);
  PanTest->SetBounds(8, 6, 300, 26);
  PanTest->SetCaption("Test połączenia");
  SbTestPolaczenia = Przycisk(this, PanTest, "SbTestPolaczenia", "Ctrl+1", 226, 2);
  SbTestPolaczenia->OnClick = [this](TObject* S) { SbTestPolaczeniaClick(S); };
  // Seven action panels in two columns: column k%2 and row k/2. For example, k=3 gives x=8+306=314
  // and y=36+28=64. Each button captures k, so a click runs library action k.
  for (int k = 0; k < 7; ++k) {
    const std::string N = IntToStr(k + 1);
    PanAkcja[k] = new TPanel(this);
    PanAkcja[k]->SetName("PanAkcja" + N);
    PanAkcja[k]->SetParent(TsInne);
    PanAkcja[k]->SetBounds(8 + (k % 2) * 306, 36 + (k / 2) * 28, 300, 26);
    SbAkcja[k] = Przycisk(this, PanAkcja[k], ("SbAkcja" + N).c_str(), ("Ctrl+" + IntToStr(k + 2)).c_str(), 226, 2);
    SbAkcja[k]->OnClick = [this, k](TObject*) { SbAkcjaClick(k); };
  }

  // Only the captions of the base's buttons change; their names stay "OK", "Zastosuj" and "Anuluj"
  // for the base's handling.
  StatBar->FindButton("OK")->SetText("Zapisz");
  StatBar->FindButton("Zastosuj")->SetText("Zastosuj");
  StatBar->FindButton("Anuluj")->SetText("Wyjście");
  // These two keys are shown or hidden in UstawPrzyciski, depending on where the focus is.
  DodajPrzycisk(StatBar, "Ins", "Zazn. wszystkie", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Del", "Odzn. wszystkie", ShortCut(VK_DELETE, TShiftState()));
  const TShiftState Ctrl = TShiftState() << ssCtrl;
  // The trailing false adds keys that carry no visible button and exist only to be caught by name
  // in PrzyciskKlikniety. Each tab direction gets two names, so both F11 and Ctrl+Tab variants
  // work.
  for (auto [Nazwa, Tekst, Skrot] :
       {std::tuple{"SciagnijStawki", "Ściągnij stawki z urządzenia", ShortCut(VK_F7, Ctrl)},
        {"PrevTab", "Poprz. zakładka", ShortCut(VK_F11, TShiftState() << ssShift)},
        {"PrevTabInaczej", "Poprzednia zakładka", ShortCut(VK_TAB, TShiftState() << ssCtrl << ssShift)},
        {"NextTab", "Zmiana zakładki", ShortCut(VK_F11, TShiftState())},
        {"NextTabInaczej", "Następna zakładka", ShortCut(VK_TAB, Ctrl)},
        {"TabAsortymenty", "TabAsortymenty", ShortCut(VK_F5, TShiftState())},
        {"TabParametry", "TabParametry", ShortCut(VK_F6, TShiftState())},
        {"TabStawki", "TabStawki", ShortCut(VK_F7, TShiftState())},
        {"TestPolaczenia", "TestPolaczenia", ShortCut('1', Ctrl)}})
    DodajPrzycisk(StatBar, Nazwa, Tekst, Skrot, false);
  // Akcja1..Akcja7 use Ctrl+'2'..'8', matching the captions "Ctrl+2".."Ctrl+8" on the action
  // buttons built above.
  for (int k = 0; k < 7; ++k)
    DodajPrzycisk(StatBar, "Akcja" + IntToStr(k + 1), "Akcja" + IntToStr(k + 1), ShortCut(WORD('2' + k), Ctrl), false);

  TDmHLVKasa* K = Kasa();
  // Worked out once from the device's Rodzaj. Every driver lookup below and in CbTyp handling uses
  // this one value, so combo indexes and library indexes stay in step.
  RodzajSterownika = RodzajSterownikaUrzadzenia(K->GetRodzaj());
  // Known VAT rates from the database. OdswiezStawki later appends any rate stored on the device
  // that is missing here, so the grid's drop list can still offer it.
  Stawki = std::make_unique<THLVStawkiVat>();
  Stawki->Wczytaj(Wykazy->BazaDanych);
  Asortymenty = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, Wykazy);
  Asortymenty->ZLicznikami = true;
  Asortymenty->ZBezPodasortymentow = true;
  Asortymenty->SetPoleSortowania("Nazwa");
  Asortymenty->SetSortowanieRosnace(true);
  Asortymenty->Odswiez();
  {
    // Assortments removed since the assignment was stored drop out of it.
    TQelSetOfIntegers Ids(100);
    // The loop walks backwards so that Delete(i) shifts only entries already checked. Only the
    // second coordinate, the assortment id, is tested against the loaded list.
    Asortymenty->PobierzWszystkieId(&Ids);
    for (int i = K->PrzydzialBiezacy->GetCount() - 1; i >= 0; --i) {
      int X, Y;
      if (K->PrzydzialBiezacy->GetValues(i, X, Y) && !Ids.Contains(Y)) K->PrzydzialBiezacy->Delete(i);
    }
  }
  // The tree does not keep its own selection: OnPobierzZaznaczenie hands it the device's
  // PrzydzialBiezacy, so ticking in the tree edits the element directly. Without the assignment
  // right the tree grid is read-only.
  Drzewko = std::make_unique<TFmHLVDrzewkoAsortymentow>(nullptr, nullptr, nullptr, PanAsortymenty, Asortymenty.get());
  Drzewko->OnPobierzZaznaczenie = [this](TObject* S, TQelSetOfCoords*& Z) { PodajZaznaczenieAsortymentow(S, Z); };
  Drzewko->OnZmianaZaznaczenia = [this](TObject* S) { ZmianaZaznaczeniaAsortymentow(S); };
  Drzewko->GrAsortymenty->SetReadOnly(!Prawo(PrawoPrzydzialu));
  Magazyny = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, Wykazy);
  Magazyny->SetPoleSortowania("Nazwa");
  Magazyny->SetSortowanieRosnace(true);
  Magazyny->Odswiez();
  // Combo item i corresponds to Magazyny position i. DaneDoKontrolki and KontrolkaDoDanych rely on
  // this when they map between item index and warehouse id.
  CbMagazyn->Items()->Clear();
  for (int i = 0; i < Magazyny->GetLiczbaElementow(); ++i) {
    Magazyny->SetPozycja(i);
    CbMagazyn->Items()->Add(Magazyny->GetOpisBiezacego());
  }
  CbTyp->Items()->Clear();
  // Item 0 is the "not chosen" placeholder, so combo index = library index + 1. For example, the
  // third library of this kind appears at index 3.
  CbTyp->Items()->Add("<nie wybrany>");
  for (int i = 0; i < IleBibliotekTypu(Wykazy->Sterowniki, RodzajSterownika); ++i)
    CbTyp->Items()->Add(BibliotekaTypu(Wykazy->Sterowniki, RodzajSterownika, i)->NazwaWyswietlana());
  GrParametry->SetConfig(K->CfgWlasne);
  const int Rodzaj = K->GetRodzaj();
  // Tabs follow Rodzaj. Rodzaj 3 shows Stawki and never Inne. Rodzaj 5 hides Asortymenty, so the
  // active page moves to Parametry. Inne also needs a handler for operation results and a Rodzaj
  // of 1..6.
  PgCtrl->SetActivePage(TsAsortymenty);
  TsAsortymenty->SetTabVisible(Rodzaj != 5);
  TsParametry->SetTabVisible(true);
  TsStawki->SetTabVisible(Rodzaj == 3);
  TsInne->SetTabVisible(Wykazy->OnWynikiOperacjiNaKasach && Rodzaj != 3 && Rodzaj >= 1 && Rodzaj <= 6);
  if (!TsAsortymenty->TabVisible()) PgCtrl->SetActivePage(TsParametry);
  Drzewko->OdswiezDrzewko();
}

// The tree was given a raw pointer to Asortymenty, so it is released before the list it reads
// from.
TFmHLVFormularzKasy::~TFmHLVFormularzKasy() {
  Magazyny.reset();
  Stawki.reset();
  Drzewko.reset();
  Asortymenty.reset();
}

// Element comes from the base. The cast holds because the constructor only accepts a TDmHLVKasa.
TDmHLVKasa* TFmHLVFormularzKasy::Kasa() const { return static_cast<TDmHLVKasa*>(Element); }

// Tests one bit of the logged-in user's rights; numer must lie within the size of the set.
bool TFmHLVFormularzKasy::Prawo(int numer) const { return Wykazy->BazaDanych->GetUprawnienia().test(size_t(numer)); }

// Either right is enough to open the card for editing. Each field then checks the specific right
// it needs.
bool TFmHLVFormularzKasy::CzyMoznaEdytowac() { return Prawo(PrawoKonfiguracji) || Prawo(PrawoPrzydzialu); }

// True only on the parameters tab of a device whose driver code is exactly SterownikTorsk. In that
// case Ins/Del switch parameters instead of assortments.
bool TFmHLVFormularzKasy::ParametryTorsk() {
  return PgCtrl->ActivePage() == TsParametry && Kasa()->GetTyp() == SterownikTorsk;
}

// Rodzaj 4 and 6 share one icon, and any Rodzaj outside 2..6 takes the default. The overlay index
// is -1 (none) for an active device and 0 otherwise.
void TFmHLVFormularzKasy::IndeksyIkon(int& Ikona, int& Nakladka) {
  switch (Kasa()->GetRodzaj()) {
    case 2: Ikona = 14; break;
    case 3: Ikona = 15; break;
    case 4:
    case 6: Ikona = 21; break;
    case 5: Ikona = 25; break;
    default: Ikona = 13;
  }
  Nakladka = Kasa()->GetAktywny() ? -1 : 0;
}

// The row is R-1 for R in 2..6 and row 0 for anything else. For example, R=3 uses the "Drukarka
// fiskalna" row, while R=1 or an unknown R uses the cash register titles. Saved devices get their
// id appended in brackets.
void TFmHLVFormularzKasy::UstawZElementu() {
  struct TTytuly {
    const char *Nowy, *Aktywny, *Usuniety;
  };
  static const TTytuly Tytuly[] = {
      {"Nowa kasa fiskalna", "Kasa fiskalna", "Usunięta kasa fiskalna"},
      {"Nowa waga metkująca", "Waga metkująca", "Usunięta waga metkująca"},
      {"Nowa drukarka fiskalna", "Drukarka fiskalna", "Usunięta drukarka fiskalna"},
      {"Nowa sprawdzarka cen", "Sprawdzarka cen", "Usunięta sprawdzarka cen"},
      {"Nowy licznik klientów", "Licznik klientów", "Usunięty licznik klientów"},
      {"Nowe elektroniczne etykiety", "Elektroniczne etykiety", "Usunięte elektroniczne etykiety"}};
  const int R = Kasa()->GetRodzaj();
  const TTytuly& T = Tytuly[R >= 2 && R <= 6 ? R - 1 : 0];
  if (Element->CzyNowy())
    SetCaption(T.Nowy);
  else
    SetCaption(std::string(Kasa()->GetAktywny() ? T.Aktywny : T.Usuniety) + " [" + IntToStr(Element->GetId()) + "]");
}

// Defaults are filled only for a new element. An existing one just gets the focus on its name.
void TFmHLVFormularzKasy::UstawParametry(TQelListOfIntegers*) {
  TDmHLVKasa* K = Kasa();
  if (!Element->CzyNowy()) {
    AktywujKontrolke(EdNazwa);
    return;
  }
  // A new device whose warehouse id is not in the list takes the first warehouse. When there are
  // no warehouses it gets -1, which PrzedZapisem then refuses.
  if (!Magazyny->UstawSieNaElemencie(K->GetMagId(), -1)) {
    int Id = -1;
    if (Magazyny->GetLiczbaElementow() > 0) {
      Magazyny->SetPozycja(0);
      Id = Magazyny->GetBiezaceId();
    }
    K->SetMagId(Id);
  }
  // Rodzaj 3 devices are numbered separately from all other kinds. With a highest number of 7
  // among the others, a new non-3 device gets 8. An empty table gives a NULL max, AsIntegerOr
  // returns 0, and the number becomes 1.
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  int Numer = 1;
  if (Z.CzyJestWiersz(std::string("select max(Numer) as MaxNumer from Kasa\r\n") + "where Rodzaj " +
                      (K->GetRodzaj() == 3 ? "= " : "<> ") + "3")) {
    TMField* F = Z.Pole("MaxNumer");
    Numer = AsIntegerOr(F, 0) + 1;
  }
  K->SetNumer(Numer);
}

// The number is compared as text in the same form DaneDoKontrolki writes. A stored value of 0 or
// less shows as empty, so an empty edit on such an element does not count as a change.
bool TFmHLVFormularzKasy::CzyPoleZmienione(TWinControl* Kontrolka) {
  TDmHLVKasa* K = Kasa();
  if (Kontrolka == EdNumer) return EdNumer->GetText() != (K->GetNumer() > 0 ? IntToStr(K->GetNumer()) : "");
  if (Kontrolka == EdNazwa) return EdNazwa->GetText() != K->GetNazwa();
  if (Kontrolka == EdStanowisko) return EdStanowisko->GetText() != K->GetStanowisko();
  return TFmHLVFormularzElementu::CzyPoleZmienione(Kontrolka);
}

bool TFmHLVFormularzKasy::CzyPorzucicZmiany() {
  return Application->MessageBox("Czy na pewno wyjść bez zapisu ?", "W oknie dokonywano zmian",
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The base checks run first. A missing warehouse raises an error. A missing driver only asks for
// confirmation, and answering No stops the save through Abort without an error message.
void TFmHLVFormularzKasy::PrzedZapisem() {
  TFmHLVFormularzElementu::PrzedZapisem();
  if (Kasa()->GetMagId() < 0)
    throw EHLVWDError(2845);
  if (Trim(Kasa()->GetTyp()).empty() &&
      Application->MessageBox("Nie wybrano sterownika (typu) urządzenia\r\nCzy na pewno zapisać ?", "Uwaga",
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
    Abort();
}

// ---------------------------------------------------------------- controls and data

void TFmHLVFormularzKasy::DaneDoKontrolki(TWinControl* Kontrolka) {
  // Called once per control. Each if handles just its own control, so the chain has to stay a
  // series of independent tests ending in the base call.
  TDmHLVKasa* K = Kasa();
  const bool Konfiguracja = Prawo(PrawoKonfiguracji);
  if (Kontrolka == EdNumer) EdNumer->SetText(K->GetNumer() > 0 ? IntToStr(K->GetNumer()) : "");
  // Pozycja receives the library index from the lookup and is shifted by one for the placeholder
  // item. A blank or unknown code selects item 0 and clears the description.
  if (Kontrolka == CbTyp) {
    int Pozycja = -1;
    THLVBibliotekaSterownika* B =
        Trim(K->GetTyp()).empty() ? nullptr
                                  : ZnajdzBibliotekePoKodzie(Wykazy->Sterowniki, RodzajSterownika, K->GetTyp(), &Pozycja);
    CbTyp->SetItemIndex(B ? Pozycja + 1 : 0);
    MemDodOpis->SetText(B ? OpisDodatkowyBiblioteki(B) : "");
  }
  if (Kontrolka == EdNazwa) EdNazwa->SetText(K->GetNazwa());
  if (Kontrolka == CbMagazyn)
    CbMagazyn->SetItemIndex(Magazyny->UstawSieNaElemencie(K->GetMagId(), -1) ? Magazyny->GetPozycja() : -1);
  if (Kontrolka == EdStanowisko) EdStanowisko->SetText(K->GetStanowisko());
  // The symbol option can be changed only by users with the configuration right, and only on
  // Rodzaj 3 devices, the only kind with the rates tab.
  if (Kontrolka == CbDodawacSymbol) {
    CbDodawacSymbol->SetItemIndex(K->GetVavaRareDodawacSymbolStawki() ? 1 : 0);
    CbDodawacSymbol->SetEnabled(Konfiguracja && K->GetRodzaj() == 3);
  }
  for (TWinControl* C : std::initializer_list<TWinControl*>{EdNumer, CbTyp, EdNazwa, CbMagazyn, EdStanowisko})
    if (Kontrolka == C) C->SetEnabled(Konfiguracja);
  if (Kontrolka == GrParametry) GrParametry->SetReadOnly(!Konfiguracja);
  // Loading these two controls rebuilds driver-dependent content rather than copying a single
  // value.
  if (Kontrolka == GrStawki) OdswiezStawki();
  if (Kontrolka == TsInne && K->GetRodzaj() != 3) OdswiezInne();
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

// The row count is the driver's IleStawek, and it is zero when the device is not Rodzaj 3 or has
// no driver. Each ordered rate stored on the device but unknown to Stawki is added, so
// GrStawkiGetDropList can list it.
void TFmHLVFormularzKasy::OdswiezStawki() {
  TDmHLVKasa* K = Kasa();
  THLVBibliotekaSterownika* B = K->GetRodzaj() == 3 ? K->PobierzSterownik(true) : nullptr;
  const int Wiersze = B ? B->Rekord().IleStawek : 0;
  GrStawki->SetRows(Wiersze);
  for (int i = 0; i < Wiersze; ++i)
    if (K->CzyJestKolejnoscStawek(i) && !Stawki->Contains(K->GetKolejnoscStawek(i)))
      Stawki->Add(K->GetKolejnoscStawek(i));
  GrStawki->SetReadOnly(!Prawo(PrawoKonfiguracji));
  GrStawki->Invalidate();
  // Closing the editor without moving makes the grid re-read its edit text from the handlers after
  // the rows change.
  GrStawki->HideEditorNoMove();
  SbSciagnijStawki->SetEnabled(Prawo(PrawoKonfiguracji) && K->GetRodzaj() == 3);
}

// Panel k is shown only when the driver library has more than k windows. For example, 3 windows
// show panels 1–3 and hide 4–7. Without a driver the test button is disabled and every action
// panel is hidden.
void TFmHLVFormularzKasy::OdswiezInne() {
  THLVBibliotekaSterownika* B = Kasa()->PobierzSterownik(true);
  SbTestPolaczenia->SetEnabled(B != nullptr);
  const int N = B ? IleOkienBiblioteki(B) : 0;
  for (int k = 0; k < 7; ++k) {
    PanAkcja[k]->SetVisible(N > k);
    if (N > k) PanAkcja[k]->SetCaption(OpisOknaBiblioteki(B, k));
  }
}

// Without the configuration right nothing here is written back and only the base runs. An
// unreadable number is stored as -1.
void TFmHLVFormularzKasy::KontrolkaDoDanych(TWinControl* Kontrolka) {
  TDmHLVKasa* K = Kasa();
  if (Prawo(PrawoKonfiguracji)) {
    if (Kontrolka == EdNumer) K->SetNumer(TekstNaInt(Trim(EdNumer->GetText()), -1));
    if (Kontrolka == CbTyp) {
      const int I = CbTyp->ItemIndex();
      THLVBibliotekaSterownika* B = I > 0 ? BibliotekaTypu(Wykazy->Sterowniki, RodzajSterownika, I - 1) : nullptr;
      const std::string Kod = B ? B->NazwaKodowa() : "";
      // The rates and actions depend on the driver, so they are rebuilt only when the code really
      // changes. While PrzenoszenieWszystkich is set, this rebuild is skipped here.
      if (Kod != K->GetTyp()) {
        {
          // The guard around SetTyp repeats the same rebuild, so the grid and action panels are
          // redrawn when the change of type does not finish normally.
          auto Sprzatanie = ScopeFail([&] {
            OdswiezStawki();
            if (K->GetRodzaj() != 3) OdswiezInne();
          });
          K->SetTyp(Kod);
        }
        if (!PrzenoszenieWszystkich) {
          OdswiezStawki();
          if (K->GetRodzaj() != 3) OdswiezInne();
        }
      }
    }
    if (Kontrolka == EdNazwa) K->SetNazwa(EdNazwa->GetText());
    if (Kontrolka == CbMagazyn) {
      const int I = CbMagazyn->ItemIndex();
      // A cleared or out-of-range selection leaves the stored warehouse id unchanged.
      if (I >= 0 && I < Magazyny->GetLiczbaElementow()) {
        Magazyny->SetPozycja(I);
        K->SetMagId(Magazyny->GetBiezaceId());
      }
    }
    // The station is trimmed before it is stored. The name is stored as typed.
    if (Kontrolka == EdStanowisko) K->SetStanowisko(Trim(EdStanowisko->GetText()));
    if (Kontrolka == CbDodawacSymbol && K->GetRodzaj() == 3)
      K->SetVavaRareDodawacSymbolStawki(CbDodawacSymbol->ItemIndex() != 0);
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(Kontrolka);
}

// Text set from code during a transfer does not trigger a state refresh; only the user's typing
// does.
void TFmHLVFormularzKasy::EdChange(TObject*) {
  if (!WTrakciePrzenoszenia) OdswiezStan();
}

// In both grids Enter closes the cell editor and is not passed on to move to the next control. The
// rates grid also steps forward to the next cell.
void TFmHLVFormularzKasy::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == GrParametry) {
    Dalej = false;
    GrParametry->HideEditorNoMove();
    return;
  }
  if (Kontrolka == GrStawki) {
    Dalej = false;
    GrStawki->HideEditorGoForward();
    return;
  }
  TFmHLVFormularzElementu::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

// ---------------------------------------------------------------- assortments

void TFmHLVFormularzKasy::PodajZaznaczenieAsortymentow(TObject*, TQelSetOfCoords*& Zaznaczenie) {
  // Hands out the device's own set, so any change made by the tree lands in the element.
  Zaznaczenie = Kasa()->PrzydzialBiezacy.get();
}

void TFmHLVFormularzKasy::ZmianaZaznaczeniaAsortymentow(TObject*) {
  MEdRazemKodow->Invalidate();
  MEdRazemWazonych->Invalidate();
}

// Only entries with first coordinate -1 count, which is the form Ins writes. Each chosen
// assortment adds its four code counts to razem and its weighed count to wazonych. For example,
// 3+0+1+0 and 2+2+0+0 give 8. Any exception gives false, and the counters then show empty text.
bool TFmHLVFormularzKasy::SumaKodow(int& razem, int& wazonych) {
  razem = wazonych = 0;
  try {
    TQelSetOfIntegers Wybrane(100);
    for (int i = 0; i < Kasa()->PrzydzialBiezacy->GetCount(); ++i) {
      int X, Y;
      if (Kasa()->PrzydzialBiezacy->GetValues(i, X, Y) && X == -1) Wybrane.Add(Y);
    }
    const int N = Wybrane.GetCount();
    if (N == 0) return true;
    std::vector<int> Id(N), G(N), D(N), O(N), U(N), W(N);
    for (int i = 0; i < N; ++i) Id[i] = Wybrane.GetValues(i);
    Wykazy->BuforTowarow.Utworzony()->WypelnijIlosciKodow(Id.data(), G.data(), D.data(), O.data(), U.data(), W.data(),
                                                         N);
    for (int i = 0; i < N; ++i) {
      razem += G[i] + D[i] + O[i] + U[i];
      wazonych += W[i];
    }
    return true;
  } catch (const std::exception&) {
    // A counter that cannot be counted stays empty; the card works on.
    return false;
  }
}

// Each counter runs the full count on its own repaint, so the goods buffer is queried once per
// counter.
void TFmHLVFormularzKasy::MEdRazemKodowGetText(TObject*, int, int, std::string& Txt) {
  int Razem, Wazonych;
  Txt = SumaKodow(Razem, Wazonych) ? IntToStr(Razem) : "";
}

void TFmHLVFormularzKasy::MEdRazemWazonychGetText(TObject*, int, int, std::string& Txt) {
  int Razem, Wazonych;
  Txt = SumaKodow(Razem, Wazonych) ? IntToStr(Wazonych) : "";
}

// ---------------------------------------------------------------- the rate grid

void TFmHLVFormularzKasy::GrStawkiGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  // Column 0 shows a letter from the row: row 0 is "A" and row 2 is "C". Column 1 shows the stored
  // rate, or "<brak>" when that position is unset.
  if (ACol == 0)
    Txt = std::string(1, char(65 + ARow));
  else
    Txt = Kasa()->CzyJestKolejnoscStawek(ARow) ? StawkaVatNaTekst(Kasa()->GetKolejnoscStawek(ARow), true) : "<brak>";
}

// An unset position edits as an empty string, so the editor does not start with the placeholder
// text.
void TFmHLVFormularzKasy::GrStawkiGetEditText(TObject*, int ACol, int ARow, std::string& Txt) {
  if (ACol == 0)
    Txt = std::string(1, char(65 + ARow));
  else
    Txt = Kasa()->CzyJestKolejnoscStawek(ARow) ? StawkaVatNaTekst(Kasa()->GetKolejnoscStawek(ARow), false) : "";
}

// Only the "<brak>" placeholder is centred; all other cells keep the header column's alignment.
void TFmHLVFormularzKasy::GrStawkiGetAlignment(TObject*, int ACol, int ARow, TMAlignment& Al) {
  if (ACol == 1 && !Kasa()->CzyJestKolejnoscStawek(ARow)) Al = maCenter;
}

// Only the rate column can be edited, and only through its drop list.
void TFmHLVFormularzKasy::GrStawkiGetEditStyle(TObject*, int ACol, int, TMEditStyle& Styl, bool& Wolno) {
  Styl = ACol == 1 ? mesDrop : mesStatic;
  Wolno = ACol == 1;
}

// The first entry "<brak>" lets the user clear a position. The known rates follow in Stawki order.
void TFmHLVFormularzKasy::GrStawkiGetDropList(TObject*, int ACol, int, TStrings* Lista, int&) {
  if (ACol != 1) return;
  Lista->Add("<brak>");
  for (int i = 0; i < Stawki->GetCount(); ++i) Lista->Add(StawkaVatNaTekst(Stawki->GetByIdx(i), false));
}

// Only the rate column is accepted, and only with the configuration right. A text that parses sets
// both the position flag and its rate.
void TFmHLVFormularzKasy::GrStawkiAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  if (ACol != 1 || !Prawo(PrawoKonfiguracji)) return;
  TDmHLVKasa* K = Kasa();
  short Stawka;
  try {
    Stawka = TekstNaStawkeVat(Value, Wykazy->ParametrKonfiguracji(52, true)->GetAsInteger() != 0);
  } catch (const EHLVWDError&) {
    // "<brak>" or any text that is not a rate takes the position away.
    K->UstawJestKolejnoscStawek(ARow, false);
    return;
  }
  K->UstawJestKolejnoscStawek(ARow, true);
  K->SetKolejnoscStawek(ARow, Stawka);
}

// Default movement runs first. Any landing on the letter column is then pushed to the rate column,
// so the cursor never rests on a read-only cell. Handled stops the grid from moving a second time.
void TFmHLVFormularzKasy::GrStawkiNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow,
                                             int& ALeftCol, int& ATopRow, bool& EdMode, bool& Handled) {
  static_cast<TMCustomGrid*>(Sender)->DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  if (ACol == 0) ACol = 1;
  Handled = true;
}

// Moving in the rates grid refreshes the form state and its buttons.
void TFmHLVFormularzKasy::GrStawkiSelectCell(TObject*) { OdswiezStan(); }

// ---------------------------------------------------------------- keys

void TFmHLVFormularzKasy::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // Ins and Del are enabled and visible only in the assortment tree for a user with the assignment
  // right, or in Torsk parameter mode. The base sets every other button.
  const bool WDrzewku = Prawo(PrawoPrzydzialu) && AktywnaKontrolka() == Drzewko->GrAsortymenty;
  const bool Wlaczony = WDrzewku || ParametryTorsk();
  for (const char* N : {"Ins", "Del"})
    if (TMStatusButton* P = Pasek->FindButton(N)) {
      P->SetEnabled(Wlaczony);
      P->SetVisible(Wlaczony);
    }
  TFmHLVFormularzElementu::UstawPrzyciski(Pasek);
}

void TFmHLVFormularzKasy::PrzejdzNaZakladke(TTabSheet* Zakladka, TWinControl* Fokus) {
  PgCtrl->SetActivePage(Zakladka);
  if (Fokus) AktywujKontrolke(Fokus);
}

// A true result means the key was used here. Tab keys respect NawigacjaDozwolona. The direct tab
// keys also need the page control to be visible and the tab to be shown.
bool TFmHLVFormularzKasy::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  auto Zakladka = [&](bool Naprzod) {
    if (!NawigacjaDozwolona) return false;
    if (TTabSheet* Z = PgCtrl->FindNextPage(PgCtrl->ActivePage(), Naprzod, true)) PgCtrl->SetActivePage(Z);
    return true;
  };
  if (Przycisk->HasName("PrevTab") || Przycisk->HasName("PrevTabInaczej")) return Zakladka(false);
  if (Przycisk->HasName("NextTab") || Przycisk->HasName("NextTabInaczej")) return Zakladka(true);
  const bool Strony = NawigacjaDozwolona && PgCtrl->Visible();
  if (Przycisk->HasName("TabParametry")) {
    if (!Strony || !TsParametry->TabVisible()) return false;
    PrzejdzNaZakladke(TsParametry, GrParametry);
    return true;
  }
  if (Przycisk->HasName("TabAsortymenty")) {
    if (!Strony || !TsAsortymenty->TabVisible()) return false;
    PrzejdzNaZakladke(TsAsortymenty, nullptr);
    return true;
  }
  // The constructor never shows both Stawki and Inne, so F7 reaches whichever of the two this
  // device has.
  if (Przycisk->HasName("TabStawki")) {
    if (!Strony) return false;
    if (TsStawki->TabVisible())
      PrzejdzNaZakladke(TsStawki, GrStawki);
    else if (TsInne->TabVisible())
      PrzejdzNaZakladke(TsInne, nullptr);
    return true;
  }
  const bool Ins = Przycisk->HasName("Ins");
  if (Ins || Przycisk->HasName("Del")) {
    // In Torsk mode every odd-indexed parameter (1, 3, 5…) is set to "1" for Ins or "0" for Del.
    if (ParametryTorsk()) {
      TMConfig* C = Kasa()->CfgWlasne;
      for (int i = 1; i < C->Params()->Count(); i += 2) C->Params()->GetParams(i)->SetAsString(Ins ? "1" : "0");
      GrParametry->Invalidate();
      return true;
    }
    // Both keys first empty the assignment. Ins then adds every loaded assortment as (-1, id), the
    // form SumaKodow counts, so the result is all selected. Del leaves the set empty.
    if (!Dozwolony || !Prawo(PrawoPrzydzialu) || AktywnaKontrolka() != Drzewko->GrAsortymenty) return false;
    TQelSetOfCoords* Z = Kasa()->PrzydzialBiezacy.get();
    Z->Clear();
    if (Ins) {
      TQelSetOfIntegers Ids(100);
      Asortymenty->PobierzWszystkieId(&Ids);
      for (int i = 0; i < Ids.GetCount(); ++i) Z->Add(-1, Ids.GetValues(i));
    }
    Drzewko->OdswiezDrzewko();
    ZmianaZaznaczeniaAsortymentow(this);
    OdswiezStan();
    // Del acts but leaves the key to the base, which does nothing with it.
    return Ins;
  }
  // Works only on the visible, active rates tab of a Rodzaj 3 device for a user with the
  // configuration right. It presses the on-screen button, so the click handler does the work.
  if (Przycisk->HasName("SciagnijStawki")) {
    if (!CzyWidocznaIAktywna(PgCtrl, TsStawki) || !Dozwolony || !Prawo(PrawoKonfiguracji) ||
        Kasa()->GetRodzaj() != 3)
      return false;
    NacisnijPrzycisk(SbSciagnijStawki);
    return true;
  }
  if (Przycisk->HasName("TestPolaczenia")) {
    if (!CzyWidocznaIAktywna(PgCtrl, TsInne)) return false;
    NacisnijPrzycisk(SbTestPolaczenia);
    return true;
  }
  for (int k = 0; k < 7; ++k)
    if (Przycisk->HasName("Akcja" + IntToStr(k + 1))) {
      if (!CzyWidocznaIAktywna(PgCtrl, TsInne)) return false;
      NacisnijPrzycisk(SbAkcja[k]);
      return true;
    }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// ---------------------------------------------------------------- operations

bool TFmHLVFormularzKasy::CzyZapisany() {
  // New or changed elements are refused. The message points to "Zastosuj", which saves and keeps
  // the card open.
  if (!Element->CzyNowyLubZmieniony()) return true;
  Application->MessageBox(std::string("Przed uruchomieniem transmisji należy zapisać ") +
                              (Element->CzyNowy() ? "dane nowego urządzenia" : "dokonane zmiany") + ".\r\n" +
                              "Można to zrobić nie wychodząc z okna, za pomocą przycisku \"Zastosuj\"",
                          "Najpierw zapisz", MB_OK | MB_ICONINFORMATION);
  return false;
}

// Skipped when configuration parameter 379 is 0, for Rodzaj 5, and for Rodzaj 4 or 6 whose driver
// passes CzyCecha601. Otherwise the device's station is checked, with errors reported.
void TFmHLVFormularzKasy::SprawdzStanowiskoDlaZlecenia() {
  TDmHLVKasa* K = Kasa();
  const int R = K->GetRodzaj();
  if (Wykazy->ParametrKonfiguracji(379, true)->GetAsInteger() == 0 || R == 5) return;
  if ((R == 4 || R == 6) && CzyCecha601(K->PobierzSterownik(true))) return;
  SprawdzStanowiskoUrzadzenia(Wykazy, K->GetStanowisko(), true);
}

// Sends one operation for this device alone, stores the results under the given title, and then
// calls the results handler. Callers check that this handler is set before calling.
void TFmHLVFormularzKasy::ZlecIPokaz(char operacja, int kod, const std::string& tekst, const std::string& tytul) {
  TQelSetOfIntegers Kasy(10);
  Kasy.Add(Element->GetId());
  TStringList Wyniki;
  ZlecOperacjeNaKasach(Wykazy, operacja, &Kasy, &Wyniki, nullptr, kod, tekst);
  Wykazy->UstawWynikiOperacjiNaKasach(&Kasy, &Wyniki, tytul);
  Wykazy->OnWynikiOperacjiNaKasach(Wykazy, nullptr, nullptr);
}

// The controls are committed first, so the element, and the save check below, reflect the current
// entries. The session-close guard also reloads the grid when the download throws.
void TFmHLVFormularzKasy::SbSciagnijStawkiClick(TObject*) {
  SbSciagnijStawki->Tag = 0;
  if (!Prawo(PrawoKonfiguracji)) return;
  ZatwierdzAktywnaKontrolke();
  KontrolkiDoDanych();
  TDmHLVKasa* K = Kasa();
  if (K->GetRodzaj() != 3 || !CzyZapisany()) return;
  SprawdzStanowiskoUrzadzenia(Wykazy, K->GetStanowisko(), true);
  THLVBibliotekaSterownika* B = K->PobierzSterownik(false);
  GrStawki->HideEditorNoMove();
  DfOtworzSesje(B, K);
  auto Sprzatanie = ScopeExit([&] {
    DfZamknijSesje(B, K);
    DaneDoKontrolki(GrStawki);
  });
  DfSciagnijStawki(B, K);
}

// Without the configuration right the controls are not committed and the save check is skipped;
// the test then runs on the stored data.
void TFmHLVFormularzKasy::SbTestPolaczeniaClick(TObject*) {
  SbTestPolaczenia->Tag = 0;
  const bool Konfiguracja = Prawo(PrawoKonfiguracji);
  if (Konfiguracja) {
    ZatwierdzAktywnaKontrolke();
    KontrolkiDoDanych();
  }
  TDmHLVKasa* K = Kasa();
  const int R = K->GetRodzaj();
  // Only Rodzaj 1..6 other than 3 have a connection test, matching the devices that show the Inne
  // tab.
  if (R < 1 || R > 6 || R == 3) return;
  if (Konfiguracja && !CzyZapisany()) return;
  if (!CzyTestPolaczenia(K->PobierzSterownik(false))) {
    Application->MessageBox("Nie wybrano sterownika lub brak obsługi testu połączenia", "Operacja niemożliwa",
                            MB_OK | MB_ICONWARNING);
    return;
  }
  SprawdzStanowiskoDlaZlecenia();
  // Operation code 0, with no extra code or text.
  if (Wykazy->OnWynikiOperacjiNaKasach) ZlecIPokaz(0, 0, "", "TEST POŁĄCZENIA");
}

void TFmHLVFormularzKasy::SbAkcjaClick(int n) {
  SbAkcja[n]->Tag = 0;
  WykonajAkcje(n);
}

// Same commit and save rules as the connection test, but the save check comes after the library
// window. The user can therefore open the window and only then be told to save.
void TFmHLVFormularzKasy::WykonajAkcje(int n) {
  const bool Konfiguracja = Prawo(PrawoKonfiguracji);
  if (Konfiguracja) {
    ZatwierdzAktywnaKontrolke();
    KontrolkiDoDanych();
  }
  TDmHLVKasa* K = Kasa();
  const int R = K->GetRodzaj();
  if (R < 1 || R > 6 || R == 3) return;
  THLVBibliotekaSterownika* B = K->PobierzSterownik(false);
  // An index past the library's window count does nothing. For example, with 2 windows Ctrl+4
  // (n=2) is ignored.
  if (n >= IleOkienBiblioteki(B)) return;
  bool Ok;
  int32_t Kod = 0;
  std::string Tekst;
  {
    // The device window object lives only for the library call and is gone before the state
    // refresh and the dispatch.
    THLVOknoUrzadzeniaKolv Urzadzenie(K, B);
    Ok = PokazOknoBiblioteki(B, &Urzadzenie, n, Konfiguracja, Kod, Tekst);
  }
  OdswiezStan();
  if (!Ok || !Wykazy->OnWynikiOperacjiNaKasach) return;
  if (Konfiguracja && !CzyZapisany()) return;
  SprawdzStanowiskoDlaZlecenia();
  // Operation 7 carries the code and text returned by the library window, and the text also forms
  // the results title.
  ZlecIPokaz(7, Kod, Tekst, "OPERACJA SPECJALNA: " + Tekst);
}
