/*
 * Builds and runs the window that lists documents: the constructor creates every possible header
 * section, the status buttons, the filter panel and a sums row, and Uloz then prunes, retitles and
 * lays these out from what the TDmHLVListaDokumentowBase list reports. Filter state lives in the
 * list. DaneDoKontrolki copies it into one control, while KontrolkaDoDanych and the pick buttons
 * write changes back and call Odswiez, which hands the list the visible columns and then rebuilds
 * the sums row. Printing hooks reuse the same summaries and field pointers. TFmHLVWykazDokumentow
 * specialises settings keys, contractor kinds and titles by TypDok, and it calls Uloz only after
 * its own extra sections exist. WczytajUstawieniaFiltru hooks the list's OnTekstSklepu callback,
 * and the destructor unhooks it.
 */
#include "backoffice/documents/Fhlvwydo.h"

#include <tuple>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/documents/Uhlvurdk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvkolt.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Upper limit on the shops a filter may hold. SbFiltrSklepyClick warns and clears any larger
// selection, so the list then shows every shop.
const int MaksSklepow = 255;

// Column codes of the shown sections (the numbers of the list's column set).
const std::pair<int, const char*> KodyKolumn[] = {
    {1, "Autor"},         {2, "Zmiana"},        {4, "DataDod"},       {5, "DataPom"},          {6, "TerminPlat"},
    {7, "DoZaplaty"},     {8, "Zaplacono"},     {9, "Pozostalo"},     {10, "DataPlat"},        {11, "FormaPlat"},
    {12, "PrzychBrutto"}, {13, "RozchBrutto"},  {14, "Netto"},        {15, "Brutto"},          {16, "NettoDet"},
    {17, "BruttoDet"},    {20, "Razem"},        {21, "NazwaKasy"},    {22, "NumerKasy"},       {23, "NazwaKontrahenta"},
    {26, "Kasjer"},       {27, "Kwota1"},       {28, "Kwota2"},       {29, "Kwota3"},          {30, "Kwota4"},
    {31, "Kwota5"},       {32, "Kwota6"},       {33, "Kwota7"},       {34, "Kwota8"},          {35, "Kwota9"},
    {36, "Kwota10"},      {37, "Kwota11"},      {38, "Kwota12"},      {39, "Gotowka"},         {40, "NrFaktury"},
    {41, "DniDoZakRekl"}, {42, "WIleDniZakRekl"}, {43, "DokPow1"},    {44, "DokPow2"},         {45, "DokPow3"},
    {47, "NazwaMagazynu"}};

// Used only by UstalKoloryKomorki. The first two fill the background of a late DniDoZakRekl or
// WIleDniZakRekl cell, the darker one when the row is highlighted. The third colours the text of a
// DniDoZakRekl cell holding 0 to 3.
const TColor KolorPrzeterminowany = TColor(RGB(239, 199, 199));
const TColor KolorPrzeterminowanyPodswietlony = TColor(RGB(127, 0, 79));
const TColor KolorTerminBliski = TColor(RGB(255, 0, 0));

}  // namespace

// Creates the full, unpruned set of sections and controls. Nothing is removed here, because Uloz
// does that from the list's answers and a derived constructor must call it. The order of arguments
// passed on to TFmHLVWykazZwykly differs from this constructor's own order.
TFmHLVWykazDokumentowBase::TFmHLVWykazDokumentowBase(TComponent* owner, char tryb, TDmHLVListaDokumentowBase* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazDokumentowBase");
  SetBounds(0, 0, 1060, 520);
  Constraints()->SetMinWidth(670);
  Constraints()->SetMinHeight(350);
  // ListaMagazynow is filled lazily by WypelnijMagazyny. Kontrahent and Towar act as one-entry
  // caches for the names shown in the filter edits, and DaneDoKontrolki reloads them only when the
  // filtered id changes.
  ListaMagazynow = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, GetWykazy());
  Kontrahent = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(GetWykazy());
  Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(GetWykazy());

  // Header sections: name, title, width, alignment, shown.
  for (auto [Nazwa, Tytul, Rozmiar, Wyrownanie, Widoczna] :
       {std::tuple{"DokId", "Id", 50, maRightBottom, false}, {"Autor", "Autor", 120, maLeftTop, false},
        {"Data", "Data", 100, maRightBottom, true}, {"NrSklepu", "Sklep", 100, maLeftTop, true},
        {"NrDok", "Nr dokumentu", 130, maLeftTop, true}, {"NrFaktury", "Nr faktury", 130, maLeftTop, true},
        {"NazwaKasy", "Kasa", 120, maLeftTop, false}, {"NumerKasy", "Nr kasy", 60, maRightBottom, false},
        {"NazwaKontrahenta", "Kontrahent", 200, maLeftTop, true},
        {"DoZaplaty", "Do zapłaty", 90, maRightBottom, false}, {"Zaplacono", "Zapłacono", 90, maRightBottom, false},
        {"Pozostalo", "Pozostało", 90, maRightBottom, false},
        {"PrzychBrutto", "PrzychBrutto", 90, maRightBottom, false},
        {"RozchBrutto", "RozchBrutto", 90, maRightBottom, false}, {"Netto", "Netto", 90, maRightBottom, false},
        {"Brutto", "Brutto", 90, maRightBottom, false}, {"NettoDet", "NettoDet", 90, maRightBottom, false},
        {"BruttoDet", "BruttoDet", 90, maRightBottom, false}, {"Razem", "Razem", 90, maRightBottom, false},
        {"Opcja1", "Opcja1", 100, maCenter, false}, {"Opcja2", "Opcja2", 100, maCenter, false},
        {"Opcja3", "Opcja3", 100, maCenter, false}, {"Opcja4", "Opcja4", 100, maCenter, false},
        {"DataDod", "DataDod", 100, maRightBottom, false},
        {"DniDoZakRekl", "Dni do zakończenia", 130, maRightBottom, false},
        {"DataPom", "DataPom", 100, maRightBottom, false},
        {"WIleDniZakRekl", "Dni realizacji", 130, maRightBottom, false},
        {"TerminPlat", "Termin płatn.", 100, maRightBottom, false},
        {"DataPlat", "Data płatn.", 100, maRightBottom, false}, {"FormaPlat", "Forma płatn.", 100, maLeftTop, false},
        {"Kasjer", "Kasjer", 120, maLeftTop, true}, {"Zmiana", "Ost. zmiana", 110, maRightBottom, false},
        {"NazwaMagazynu", "Magazyn", 180, maLeftTop, false}}) {
    // The section name is the key that FindSection, UsunSekcje, KodyKolumn, the summaries and the
    // query field lookups all match on, so a renamed entry silently drops out of each of them.
    TMSection* K = Header->Sections()->Add();
    K->SetName(Nazwa);
    K->SetTitle(Tytul);
    K->SetSize(Rozmiar);
    K->SetAlignment(Wyrownanie);
    K->SetTitleAlignment(maCenter);
    K->SetActive(Widoczna);
    Header->FitTitle(K);
  }

  // Status buttons carrying the filter keys.
  auto Klawisz = [](WORD k, bool ctrl = false) { return ShortCut(k, ctrl ? TShiftState() << ssCtrl : TShiftState()); };
  // Each button carries a filter key built by Klawisz; for example, Klawisz(VK_F10, true) gives
  // Ctrl+F10 for FiltrOkresDod. The "Kasuj" button is given the text "Del" and no shortcut,
  // because UstawPrzyciski later moves the Delete key between it and the "Del" button.
  for (auto [Nazwa, Tekst, Skrot] :
       {std::tuple{"FiltrMagazyn", "FiltrMagazyn", Klawisz(VK_F5)}, {"FiltrAktywne", "FiltrAktywne", Klawisz(VK_F6)},
        {"FiltrKontrahent", "FiltrKontrahent", Klawisz(VK_F10)}, {"FiltrOkres", "FiltrOkres", Klawisz(VK_F11)},
        {"FiltrKasa", "FiltrKasa", Klawisz(VK_F12)}, {"Kasuj", "Kasuj", TShortCut(0)},
        {"FiltrOkresDod", "Data2", Klawisz(VK_F10, true)}, {"FiltrOkresPom", "Data3", Klawisz(VK_F11, true)},
        {"FiltrOpcja", "Opcja", Klawisz(VK_F12, true)}, {"FiltrTowar", "FiltrTowar", Klawisz(VK_F5, true)}})
    DodajPrzycisk(StatBar, Nazwa, Nazwa == std::string("Kasuj") ? "Del" : Tekst, Skrot, false);

  // The filter panel: three columns of rows at 4, 28 and 52, the product row at 76.
  PanFiltry->SetHeight(105);
  // The height of 105 is only a start. Uloz sets the final height to 57 or 81, plus 24 when the
  // product row is shown.
  PanFiltry->SetVisible(true);
  const TFontStyles Gruby = TFontStyles() << fsBold;
  // Labels sit 3 pixels below the row's y so their text lines up with the 21-pixel edits and
  // combos beside them. The bold style marks the key-name labels.
  auto Etykieta = [&](TWinControl* p, const char* n, const char* t, int x, int y, bool gruba) {
    return UtworzEtykiete(p, n, t, x, y + 3, clWindowText, gruba ? Gruby : TFontStyles());
  };
  // Filter edits are read-only and outside the tab order, so their text changes only through
  // DaneDoKontrolki after a pick or clear. Leaving one still routes through ZmianaKontrolki.
  auto Edycja = [&](TWinControl* p, const char* n, int x, int y, int w) {
    auto* E = UtworzKontrolke<TEdit>(p, n, x, y, w, 21);
    E->SetReadOnly(true);
    E->SetColor(clInfoBk);
    E->SetTabStop(false);
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  };
  // Both closing the drop-down and leaving the combo call ZmianaKontrolki, so one choice may
  // arrive twice. KontrolkaDoDanych compares against the list's current value, so the second call
  // only refocuses the grid.
  auto Combo = [&](const char* n, int x, int y, int w) {
    auto* C = UtworzKontrolke<TComboBox>(PanFiltry, n, x, y, w, 21);
    C->SetStyle(csDropDownList);
    C->SetTabStop(false);
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  // The member pointer is invoked on this window, so each handler runs as a normal method with the
  // clicked control as sender.
  auto Przycisk = [&](TWinControl* p, const char* n, const char* podpowiedz, int x, int y,
                      void (TFmHLVWykazDokumentowBase::*klik)(TObject*), const char* napis) {
    auto* B = UtworzKontrolke<TSpeedButton>(p, n, x, y, 24, 23);
    B->SetCaption(napis);
    B->SetHint(podpowiedz);
    B->SetShowHint(true);
    B->OnClick = [this, klik](TObject* S) { (this->*klik)(S); };
    return B;
  };
  using F = TFmHLVWykazDokumentowBase;
  // The warehouse row and the shop row, created below at y 52, are both built. Uloz later moves
  // the shop row onto this one and shows only one of the two sets.
  LblFiltrMagazyn1 = Etykieta(PanFiltry, "LblFiltrMagazyn1", "F5", 8, 4, true);
  LblFiltrMagazyn2 = Etykieta(PanFiltry, "LblFiltrMagazyn2", "Magazyn:", 30, 4, false);
  CbFiltrMagazyn = Combo("CbFiltrMagazyn", 88, 4, 201);
  LblFiltrAktywne1 = Etykieta(PanFiltry, "LblFiltrAktywne1", "F6", 8, 28, true);
  LblFiltrAktywne2 = Etykieta(PanFiltry, "LblFiltrAktywne2", "Aktywne / usunięte:", 30, 28, false);
  CbFiltrAktywne = Combo("CbFiltrAktywne", 184, 28, 105);
  for (const char* T : {"aktywne", "usunięte", "wszystkie"}) CbFiltrAktywne->Items()->Add(T);
  // This row uses the same F5 key as the warehouse row, because only one of the two is ever
  // visible and PrzyciskKlikniety picks by CzyPokazacSklepy.
  LblFiltrSklepy1 = Etykieta(PanFiltry, "LblFiltrSklepy1", "F5", 8, 52, true);
  LblFiltrSklepy2 = Etykieta(PanFiltry, "LblFiltrSklepy2", "Sklep:", 30, 52, false);
  EdFiltrSklepy = Edycja(PanFiltry, "EdFiltrSklepy", 72, 52, 169);
  SbFiltrSklepy = Przycisk(PanFiltry, "SbFiltrSklepy", "Wybierz sklepy", 242, 51, &F::SbFiltrSklepyClick, "...");
  SbKasujSklepy = Przycisk(PanFiltry, "SbKasujSklepy", "Wszystkie sklepy", 266, 51, &F::SbKasujSklepyClick, "x");
  Bv1 = UtworzKontrolke<TBevel>(PanFiltry, "Bv1", 292, 2, 2, 74);
  LblFiltrKontrahent1 = Etykieta(PanFiltry, "LblFiltrKontrahent1", "F10", 300, 4, true);
  LblFiltrKontrahent2 = Etykieta(PanFiltry, "LblFiltrKontrahent2", "Kontrahent:", 328, 4, false);
  EdFiltrKontrahent = Edycja(PanFiltry, "EdFiltrKontrahent", 400, 4, 193);
  SbFiltrKontrahent =
      Przycisk(PanFiltry, "SbFiltrKontrahent", "Wybierz kontrahenta", 594, 3, &F::SbFiltrKontrahentClick, "...");
  SbKasujKontrahenta =
      Przycisk(PanFiltry, "SbKasujKontrahenta", "Wszyscy kontrahenci", 618, 3, &F::SbKasujKontrahentaClick, "x");
  LblOkres1 = Etykieta(PanFiltry, "LblOkres1", "F11", 300, 28, true);
  LblOkres2 = Etykieta(PanFiltry, "LblOkres2", "Płatne do:", 328, 28, false);
  EdOkres = Edycja(PanFiltry, "EdOkres", 400, 28, 217);
  SbOkres = Przycisk(PanFiltry, "SbOkres", "Wybierz okres", 618, 27, &F::SbOkresClick, "...");
  LblFiltrKasa1 = Etykieta(PanFiltry, "LblFiltrKasa1", "F12", 300, 52, true);
  LblFiltrKasa2 = Etykieta(PanFiltry, "LblFiltrKasa2", "Stanowisko", 328, 52, false);
  // EdFiltrKasa and CbFiltrFormaPlat share the same place. Uloz never shows both, because the
  // payment-form combo is hidden whenever the till filter is shown.
  EdFiltrKasa = Edycja(PanFiltry, "EdFiltrKasa", 400, 52, 193);
  CbFiltrFormaPlat = Combo("CbFiltrFormaPlat", 400, 52, 241);
  SbFiltrKasa = Przycisk(PanFiltry, "SbFiltrKasa", "Wybierz urządzenie", 594, 51, &F::SbFiltrKasaClick, "...");
  SbKasujKase = Przycisk(PanFiltry, "SbKasujKase", "Wszystkie urządzenia", 618, 51, &F::SbKasujKaseClick, "x");
  Bevel1 = UtworzKontrolke<TBevel>(PanFiltry, "Bevel1", 648, 2, 2, 74);
  LblOkresDod1 = Etykieta(PanFiltry, "LblOkresDod1", "Ctrl+F10", 656, 4, true);
  LblOkresDod2 = Etykieta(PanFiltry, "LblOkresDod2", "Data:", 716, 4, false);
  EdOkresDod = Edycja(PanFiltry, "EdOkresDod", 824, 4, 185);
  SbOkresDod = Przycisk(PanFiltry, "SbOkresDod", "Wybierz okres", 1010, 3, &F::SbOkresDodClick, "...");
  LblOkresPom1 = Etykieta(PanFiltry, "LblOkresPom1", "Ctrl+F11", 656, 28, true);
  LblOkresPom2 = Etykieta(PanFiltry, "LblOkresPom2", "Data:", 716, 28, false);
  EdOkresPom = Edycja(PanFiltry, "EdOkresPom", 824, 28, 185);
  SbOkresPom = Przycisk(PanFiltry, "SbOkresPom", "Wybierz okres", 1010, 27, &F::SbOkresPomClick, "...");
  LblOpcja = Etykieta(PanFiltry, "LblOpcja", "Ctrl+F12", 656, 52, true);
  LblOpcja2 = Etykieta(PanFiltry, "LblOpcja2", "Status", 716, 52, false);
  CbFiltrOpcja = Combo("CbFiltrOpcja", 824, 52, 209);
  // The product filter sits on its own panel so Uloz can hide the whole row or move it to y 52 or
  // 76 in one step.
  PanTowar = UtworzKontrolke<TPanel>(PanFiltry, "PanTowar", 0, 76, 650, 26);
  PanTowar->SetBevelOuter(bvNone);
  LblTowar = Etykieta(PanTowar, "LblTowar", "Ctrl+F5", 8, 0, true);
  LblTowar2 = Etykieta(PanTowar, "LblTowar2", "Dok. z towarem:", 64, 0, false);
  EdFiltrTowar = Edycja(PanTowar, "EdFiltrTowar", 160, 0, 433);
  SbFiltrTowar = Przycisk(PanTowar, "SbFiltrTowar", "Wybierz towar", 594, -1, &F::SbFiltrTowarClick, "...");
  SbKasujTowar = Przycisk(PanTowar, "SbKasujTowar", "Wszystkie towary", 618, -1, &F::SbKasujTowarClick, "x");

  // The sums row under the grid, lined up with the header.
  GrSumy = new TMTextGrid(this);
  // The sums grid uses the list's Header, so its columns follow the active sections. It starts at
  // height 0, which hides it until UstawPodsumowanie finds a summary. It is disabled and without
  // scroll bars so it never takes focus.
  GrSumy->SetName("GrSumy");
  GrSumy->SetParent(PanDane);
  GrSumy->SetAlign(alBottom);
  GrSumy->SetMode(mgmStatic);
  GrSumy->SetHeader(Header);
  GrSumy->SetRows(1);
  GrSumy->SetHeight(0);
  GrSumy->SetEnabled(false);
  GrSumy->SetTabStop(false);
  GrSumy->SetScrollBars(ssNone);
  GrSumy->SetColor(clBtnFace);
  // Text is looked up by active-section index, so column C of this one-row grid shows the summary
  // for the same column of the list.
  GrSumy->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrSumyGetText(S, C, R, T); };
  GrSumy->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& Fg, bool H) {
    GrSumyGetColors(S, C, R, B, Fg, H);
  };
  // Adding, removing and restoring are hidden from the context menu for every document list built
  // by this class.
  PMISzczegoly->Caption = "Podgląd &serwisowy";
  for (TMenuItem* P : {PMIDodaj, PMIUsun, PMIPrzywroc}) P->Visible = false;
}

// Must run after all fixed sections exist, because it retitles several with FindSection and uses
// the result without a null check. It removes sections the list does not offer, sets titles and
// default visibility, adds the list's extra columns, and then arranges the filter rows and the
// panel height.
void TFmHLVWykazDokumentowBase::Uloz() {
  TDmHLVListaDokumentowBase* L = GetLista();
  bool MaDo, MaZap, MaPoz, Aktywne;
  std::string TDo, TZap, TPoz;
  // The settlement columns are removed when they have no title. Otherwise each is retitled and
  // shown only when the list reports them as active.
  KolumnyRozliczen(MaDo, MaZap, MaPoz, TDo, TZap, TPoz, Aktywne);
  for (auto [Nazwa, Ma, Tytul] : {std::tuple{"DoZaplaty", MaDo, TDo}, {"Zaplacono", MaZap, TZap},
                                  {"Pozostalo", MaPoz, TPoz}}) {
    if (!Ma) {
      UsunSekcje(Nazwa);
      continue;
    }
    TMSection* K = Header->FindSection(Nazwa);
    K->SetTitle(Tytul);
    K->SetActive(Aktywne);
  }
  // The list is asked twice for each column group. The true call fills D, taken as default titles,
  // and the false call fills A, taken as available titles. A column with an empty available title
  // is removed; otherwise it gets that title and is shown only if its default title is not empty.
  // For example, D[2] "" and A[2] "Netto" keeps "Netto" but hides it.
  auto Kolumna = [&](const char* nazwa, const std::string& domyslny, const std::string& dostepny) {
    if (Trim(dostepny).empty()) return UsunSekcje(nazwa);
    TMSection* K = Header->FindSection(nazwa);
    K->SetTitle(dostepny);
    K->SetActive(!Trim(domyslny).empty());
  };
  std::string D[6], A[6];
  bool NPN;
  L->NazwyKolumnKwot(true, D[0], D[1], D[2], D[3], D[4], D[5], NPN);
  L->NazwyKolumnKwot(false, A[0], A[1], A[2], A[3], A[4], A[5], NPN);
  const char* Kwoty[] = {"PrzychBrutto", "RozchBrutto", "Netto", "Brutto", "NettoDet", "BruttoDet"};
  for (int I = 0; I < 6; ++I) Kolumna(Kwoty[I], D[I], A[I]);
  L->NazwyKolumnDat(true, D[0], D[1]);
  L->NazwyKolumnDat(false, A[0], A[1]);
  Kolumna("DataDod", D[0], A[0]);
  Kolumna("DataPom", D[1], A[1]);
  L->NazwyKolumnRekl(true, D[0], D[1]);
  L->NazwyKolumnRekl(false, A[0], A[1]);
  Kolumna("DniDoZakRekl", D[0], A[0]);
  Kolumna("WIleDniZakRekl", D[1], A[1]);
  // This follows the same pattern: the false query decides whether TerminPlat exists at all, and
  // the true query decides whether it starts visible.
  if (L->CzyKolumnaTerminu(false))
    Header->FindSection("TerminPlat")->SetActive(L->CzyKolumnaTerminu(true));
  else
    UsunSekcje("TerminPlat");
  bool Zakup;
  // CzyDokumentyRozliczane(false) decides whether DataPlat and FormaPlat exist, and (true) decides
  // whether both start visible.
  if (L->CzyDokumentyRozliczane(Zakup, false)) {
    const bool W = L->CzyDokumentyRozliczane(Zakup, true);
    Header->FindSection("DataPlat")->SetActive(W);
    Header->FindSection("FormaPlat")->SetActive(W);
  } else {
    UsunSekcje("DataPlat");
    UsunSekcje("FormaPlat");
  }
  int TypKasjera;
  if (!L->CzyKolumnaKasjera(TypKasjera)) UsunSekcje("Kasjer");
  if (!L->CzyKolumnaNrFaktury()) UsunSekcje("NrFaktury");
  // N runs from 1 to 4, giving the section names Opcja1 to Opcja4. An empty title removes the
  // section; otherwise the title and default visibility come from NazwaKolumnyOpcji.
  for (int N = 1; N <= 4; ++N) {
    bool Dom;
    std::string T;
    L->NazwaKolumnyOpcji(N, Dom, T);
    const std::string Nazwa = "Opcja" + IntToStr(N);
    if (Trim(T).empty()) {
      UsunSekcje(Nazwa.c_str());
    } else {
      Header->FindSection(Nazwa)->SetTitle(T);
      Header->FindSection(Nazwa)->SetActive(Dom);
    }
  }
  // The status column of complaints and orders shows every status whole.
  if (auto* LK = dynamic_cast<TDmHLVListaDokumentow*>(L); LK && Header->FindSection("Opcja1")) {
    TMSection* S = Header->FindSection("Opcja1");
    for (uint8_t B = 0; B < 7; ++B) {
      if (LK->TypDok == 24) Header->FitSection(S, TekstStatusuReklamacji(B));
      if ((LK->TypDok == 48 || LK->TypDok == 49) && B < 6) Header->FitSection(S, TekstStatusuZamowienia(B));
    }
  }
  {
    bool Dom;
    std::string T;
    L->NazwaKolumnyRazem(Dom, T);
    if (Trim(T).empty()) {
      UsunSekcje("Razem");
    } else {
      Header->FindSection("Razem")->SetTitle(T);
      Header->FindSection("Razem")->SetActive(Dom);
    }
  }
  // Adds a section only when its name is not already present. Sections from the constructor or
  // from a derived constructor, such as NrParagonu, are therefore kept with their own settings.
  auto Dodaj = [&](const std::string& nazwa, const std::string& tytul, int rozmiar, TMAlignment w, bool widoczna) {
    if (Header->FindSection(nazwa)) return;
    TMSection* K = Header->Sections()->Add();
    K->SetName(nazwa);
    K->SetTitle(tytul);
    K->SetSize(rozmiar);
    K->SetAlignment(w);
    K->SetTitleAlignment(maCenter);
    K->SetActive(widoczna);
  };
  // Text columns are numbered from 1, so their names are Tekst1, Tekst2 and so on.
  // PobierzWidoczneTeksty later reads back these same names.
  for (int N = 1; N <= TDmHLVListaDokumentowBase::LiczbaTekstow; ++N) {
    bool Dom;
    std::string T;
    L->NazwaKolumnyTekstu(N, Dom, T);
    if (!Trim(T).empty()) Dodaj("Tekst" + IntToStr(N), T, 160, maLeftTop, Dom);
  }
  {
    bool Dom;
    THLVKolumnaKwoty KK;
    // Extra amount and link columns are fetched by index from 0 until the list returns false. Each
    // field name becomes the section name, which ties the section to the query field with that
    // name.
    for (int N = 0; L->KolumnaKwotyDodatkowej(N, Dom, KK); ++N) Dodaj(KK.Pole, KK.Tytul, 100, maRightBottom, Dom);
    THLVKolumnaPowiazan KP;
    for (int N = 0; L->KolumnaPowiazan(N, Dom, KP); ++N) Dodaj(KP.Pole, KP.Tytul, 120, maLeftTop, Dom);
  }
  // When shops are shown, the id section is renamed, so FindSection and field lookups keyed by
  // section name now answer to SklepDokId.
  if (CzyPokazacSklepy()) Header->FindSection("DokId")->SetName("SklepDokId");
  short RodzajK;
  // A list with no contractor kind loses all contractor columns and hides the whole contractor
  // filter row. UsunSekcje ignores names that were never created, such as CharakterKontrahenta.
  const bool ZKontrahentem = RodzajKontrahentowFiltra(RodzajK);
  if (!ZKontrahentem) {
    UsunSekcje("NazwaKontrahenta");
    UsunSekcje("CharakterKontrahenta");
    UsunSekcje("SkrotKontrahenta");
  }
  for (TControl* K : std::initializer_list<TControl*>{LblFiltrKontrahent1, LblFiltrKontrahent2, EdFiltrKontrahent,
                                                     SbFiltrKontrahent, SbKasujKontrahenta})
    K->SetVisible(ZKontrahentem);
  // The shop filter takes the warehouse filter's row.
  LblFiltrSklepy1->SetTop(LblFiltrMagazyn1->Top());
  LblFiltrSklepy2->SetTop(LblFiltrMagazyn2->Top());
  EdFiltrSklepy->SetTop(CbFiltrMagazyn->Top());
  SbFiltrSklepy->SetTop(CbFiltrMagazyn->Top() - 1);
  SbKasujSklepy->SetTop(CbFiltrMagazyn->Top() - 1);
  const bool Sklepy = CzyPokazacSklepy();
  if (!Sklepy) UsunSekcje("NrSklepu");
  for (TControl* K : std::initializer_list<TControl*>{LblFiltrSklepy1, LblFiltrSklepy2, EdFiltrSklepy, SbFiltrSklepy,
                                                     SbKasujSklepy})
    K->SetVisible(Sklepy);
  for (TControl* K : std::initializer_list<TControl*>{LblFiltrMagazyn1, LblFiltrMagazyn2, CbFiltrMagazyn})
    K->SetVisible(!Sklepy);
  const bool Dod = CzyPokazacOkresDod(), Pom = CzyPokazacOkresPom();
  for (TControl* K : std::initializer_list<TControl*>{LblOkresDod1, LblOkresDod2, EdOkresDod, SbOkresDod})
    K->SetVisible(Dod);
  for (TControl* K : std::initializer_list<TControl*>{LblOkresPom1, LblOkresPom2, EdOkresPom, SbOkresPom})
    K->SetVisible(Pom);
  const bool Opcja = CzyPokazacFiltrOpcji();
  for (TControl* K : std::initializer_list<TControl*>{LblOpcja, LblOpcja2, CbFiltrOpcja}) K->SetVisible(Opcja);
  // When the option filter is shown but the OkresPom row is hidden, the option controls move up
  // into that row at y 28. Otherwise they stay at y 52, and Wysoki forces a three-row panel even
  // if the till row is empty.
  bool Wysoki = false;
  if (Opcja && !Pom) {
    LblOpcja->SetTop(LblOkresPom1->Top());
    LblOpcja2->SetTop(LblOkresPom2->Top());
    CbFiltrOpcja->SetTop(EdOkresPom->Top());
  } else if (Opcja) {
    Wysoki = true;
  }
  uint8_t RodzajKasy;
  if (CzyPokazacKolumnyKasy(RodzajKasy)) {
    // Kind 3 gets printer titles and any other kind gets till titles. CzyPokazacFiltrKasy below
    // reuses RodzajKasy for the filter label the same way.
    Header->FindSection("NazwaKasy")->SetTitle(RodzajKasy == 3 ? "Drukarka" : "Kasa");
    Header->FindSection("NumerKasy")->SetTitle(RodzajKasy == 3 ? "Nr drukarki" : "Nr kasy");
  } else {
    UsunSekcje("NazwaKasy");
    UsunSekcje("NumerKasy");
  }
  // A height of 81 fits three rows, with the last at y 52. It drops to 57, two rows, when neither
  // the till nor the payment-form filter is shown, unless Wysoki restores 81. The product row then
  // adds 24 at y 52 or 76. For example, with no till, no payment forms and no option filter but a
  // product filter, the product row goes to 52 and the height becomes 81.
  int Wysokosc = 81;
  const bool FiltrKasy = CzyPokazacFiltrKasy(RodzajKasy);
  // This check is redundant with CzyPokazacFormyPlatnosci, which already excludes the till case.
  // It keeps the two controls in the shared place mutually exclusive.
  const bool FormyPlat = !FiltrKasy && CzyPokazacFormyPlatnosci();
  LblFiltrKasa1->SetVisible(FiltrKasy || FormyPlat);
  LblFiltrKasa2->SetVisible(FiltrKasy || FormyPlat);
  for (TControl* K : std::initializer_list<TControl*>{EdFiltrKasa, SbFiltrKasa, SbKasujKase}) K->SetVisible(FiltrKasy);
  CbFiltrFormaPlat->SetVisible(FormyPlat);
  if (FiltrKasy)
    LblFiltrKasa2->SetCaption(RodzajKasy == 3 ? "Drukarka:" : "Kasa:");
  else if (FormyPlat)
    LblFiltrKasa2->SetCaption("Forma płat.:");
  else
    Wysokosc = 57;
  if (Wysoki) Wysokosc = 81;
  const bool ZTowarem = CzyPokazacFiltrTowaru();
  PanTowar->SetVisible(ZTowarem);
  if (ZTowarem) {
    PanTowar->SetTop(Wysokosc == 57 ? 52 : 76);
    Wysokosc += 24;
  }
  PanFiltry->SetHeight(Wysokosc);
  // Runs last so the column widths fit the titles set above.
  Header->FitTitles();
}

// OnTekstSklepu is set in WczytajUstawieniaFiltru.
TFmHLVWykazDokumentowBase::~TFmHLVWykazDokumentowBase() {
  // The list outlives the window: its shop texts must not call back here.
  GetLista()->OnTekstSklepu = nullptr;
}

// A missing name is ignored, so callers may remove sections that were never created or were
// already removed.
void TFmHLVWykazDokumentowBase::UsunSekcje(const char* nazwa) {
  if (TMSection* K = Header->FindSection(nazwa)) delete K;
}

// ---- what the list offers ----

void TFmHLVWykazDokumentowBase::KolumnyRozliczen(bool& maDoZaplaty, bool& maZaplacono, bool& maPozostalo,
                                                 std::string& tytulDoZaplaty, std::string& tytulZaplacono,
                                                 std::string& tytulPozostalo, bool& aktywne) {
  // Pozostalo exists only when both DoZaplaty and Zaplacono have titles, and it always gets the
  // fixed title "Pozostało". For example, titles "Do zapłaty" and "" drop both Zaplacono and
  // Pozostalo. The columns count as active when R is non-zero.
  uint8_t R;
  GetLista()->NazwyKolumnRozliczen(tytulDoZaplaty, tytulZaplacono, R);
  aktywne = R != 0;
  maDoZaplaty = !Trim(tytulDoZaplaty).empty();
  maZaplacono = !Trim(tytulZaplacono).empty();
  maPozostalo = maDoZaplaty && maZaplacono;
  tytulPozostalo = maPozostalo ? "Pozostało" : "";
}

// Passes no value list, so only the true or false answer of OpisFiltraOpcji is used here.
bool TFmHLVWykazDokumentowBase::CzyPokazacFiltrOpcji() {
  std::string E;
  int N;
  return GetLista()->OpisFiltraOpcji(E, nullptr, N);
}

// Payment forms are offered only when the till filter is neither shown nor changeable and the list
// has a payment-form filter.
bool TFmHLVWykazDokumentowBase::CzyPokazacFormyPlatnosci() {
  uint8_t R;
  return !CzyPokazacFiltrKasy(R) && !GetLista()->CzyZmianaFiltraKasy() && GetLista()->CzyFiltrFormyPlatnosci();
}

// The name is trimmed before the lookup. A removed section counts as not visible.
bool TFmHLVWykazDokumentowBase::CzyKolumnaWidoczna(const std::string& nazwa) {
  TMSection* K = Header->FindSection(Trim(nazwa));
  return K && K->Active();
}

// Sets the bit at each visible column's code from KodyKolumn. Codes missing from that table are
// never set here. std::bitset::set throws std::out_of_range for a code of LiczbaKolumn or more, so
// LiczbaKolumn must stay above the largest code, 47.
void TFmHLVWykazDokumentowBase::PobierzWidoczneKolumny(std::bitset<TDmHLVListaDokumentowBase::LiczbaKolumn>& k) {
  k.reset();
  for (const auto& [Kod, Nazwa] : KodyKolumn)
    if (CzyKolumnaWidoczna(Nazwa)) k.set(Kod);
}

// The bitset has one spare bit so that bit N stands for TekstN, numbered from 1. Bit 0 is never
// set.
void TFmHLVWykazDokumentowBase::PobierzWidoczneTeksty(
    std::bitset<TDmHLVListaDokumentowBase::LiczbaTekstow + 1>& teksty) {
  teksty.reset();
  for (int N = 1; N <= TDmHLVListaDokumentowBase::LiczbaTekstow; ++N)
    if (CzyKolumnaWidoczna("Tekst" + IntToStr(N))) teksty.set(N);
}

// Returns the names of the active sections in display order. These names are the keys that
// UstawPodsumowania and OpisPodsumowania work on.
std::vector<std::string> TFmHLVWykazDokumentowBase::WidoczneSekcje() {
  std::vector<std::string> S;
  for (int I = 0; I < Header->GetActiveSectionCount(); ++I) S.push_back(Header->GetActiveSections(I)->Name());
  return S;
}

// ---- opening and refreshing ----

void TFmHLVWykazDokumentowBase::WczytajUstawieniaFiltru(const std::string& klucz) {
  // The base settings load first. The main period is copied from the list when the list already
  // holds a range; otherwise it is read from the stored settings under KluczOkresu.
  TFmHLVWykazZwykly::WczytajUstawieniaFiltru(klucz);
  TDmHLVListaDokumentowBase* L = GetLista();
  std::string K;
  if (L->ZakresUstawiony) {
    Okres.Kopiuj(L->Zakres);
  } else {
    KluczOkresu(K);
    Okres.WczytajZakres(K, CzyOkresDlaRozliczen());
  }
  // A hidden extra period is reset to its default. Otherwise it follows the same rule as the main
  // period: copy from the list if set, else read from its own key. The string K is reused for that
  // key.
  auto Dodatkowy = [&](TZakresListyDokumentow& z, bool pokaz, const TZakresListyDokumentow& zListy,
                       void (TFmHLVWykazDokumentowBase::*klucz_)(std::string&)) {
    if (!pokaz) return z.UstawDomyslne(false);
    if (L->ZakresUstawiony) return z.Kopiuj(zListy);
    (this->*klucz_)(K);
    z.WczytajZakres(K, false);
  };
  Dodatkowy(OkresDod, CzyPokazacOkresDod(), L->ZakresDod, &TFmHLVWykazDokumentowBase::KluczOkresuDod);
  Dodatkowy(OkresPom, CzyPokazacOkresPom(), L->ZakresPom, &TFmHLVWykazDokumentowBase::KluczOkresuPom);
  // The three ranges are pushed back into the list so that the list filters on what the edits
  // show.
  Okres.UstawZakresListy(L, CzyOkresDlaRozliczen());
  OkresDod.UstawZakresListy(L, false);
  OkresPom.UstawZakresListy(L, false);
  // The list calls back into this window for shop texts from now on. The destructor clears the
  // callback because the list outlives the window.
  L->OnTekstSklepu = [this](TDmHLVListaDokumentowBase* l, std::string& t, int id) { TekstSklepu(l, t, id); };
}

// The list is told the visible columns and texts before the base refresh runs. ScopeExit rebuilds
// the sums row even when the base refresh throws.
void TFmHLVWykazDokumentowBase::Odswiez(bool pelne) {
  TDmHLVListaDokumentowBase* L = GetLista();
  PobierzWidoczneKolumny(L->KolumnyListy);
  PobierzWidoczneTeksty(L->KolumnyTekstow);
  L->KomentarzSQL = true;
  auto Sprzatanie = ScopeExit([&] { UstawPodsumowanie(true); });
  TFmHLVWykazZwykly::Odswiez(pelne);
}

// The list computes summaries for the visible sections only. The sums row is shown, one row plus 2
// pixels high, as soon as any visible section has summary text, and is hidden otherwise.
void TFmHLVWykazDokumentowBase::UstawPodsumowanie(bool pelne) {
  const std::vector<std::string> Sekcje = WidoczneSekcje();
  GetLista()->UstawPodsumowania(pelne, nullptr, &Sekcje);
  bool Jest = false;
  std::string T;
  // Once Jest is true, the short-circuit skips OpisPodsumowania for the remaining sections.
  for (const std::string& S : Sekcje) Jest = Jest || GetLista()->OpisPodsumowania(T, S, false);
  GrSumy->SetHeight(Jest ? GrSumy->RowHeight() + 2 : 0);
  if (Jest) GrSumy->Invalidate();
}

// Active-column indices outside the header's range yield an empty cell instead of a lookup.
void TFmHLVWykazDokumentowBase::GrSumyGetText(TObject*, int ACol, int, std::string& Txt) {
  Txt.clear();
  if (ACol < 0 || ACol >= Header->GetActiveSectionCount()) return;
  std::string T;
  if (GetLista()->OpisPodsumowania(T, Header->GetActiveSections(ACol)->Name(), true)) Txt = T;
}

// The disabled sums row keeps its normal colours even when the grid reports it as highlighted.
void TFmHLVWykazDokumentowBase::GrSumyGetColors(TObject*, int, int, TColor& BGColor, TColor& FGColor,
                                                bool Highlighted) {
  if (!Highlighted) return;
  BGColor = GrSumy->Color();
  FGColor = GrSumy->Font()->Color();
}

// ---- filters shown ----

void TFmHLVWykazDokumentowBase::WypelnijMagazyny() {
  // Fills the combo only once, and never while shops are shown, since the warehouse combo is
  // hidden then. Item 0 is "<wszystkie>" and item I+1 is list position I, an offset both
  // DaneDoKontrolki and KontrolkaDoDanych rely on. For example, the warehouse at position 2 is
  // item 3.
  if (MagazynyWczytane || CzyPokazacSklepy()) return;
  ListaMagazynow->TylkoMagazynyUzytkownika = true;
  ListaMagazynow->SetPoleSortowania("Nazwa");
  ListaMagazynow->SetSortowanieRosnace(true);
  ListaMagazynow->Odswiez();
  CbFiltrMagazyn->Items()->Clear();
  CbFiltrMagazyn->Items()->Add("<wszystkie>");
  for (int I = 0; I < ListaMagazynow->GetLiczbaElementow(); ++I) {
    ListaMagazynow->SetPozycja(I);
    CbFiltrMagazyn->Items()->Add(ListaMagazynow->GetOpisBiezacego());
  }
  MagazynyWczytane = true;
}

// Copies the list's current filter into the given control, enabling or disabling its row by what
// the list allows. It always ends in the base method.
void TFmHLVWykazDokumentowBase::DaneDoKontrolki(TWinControl* Kontrolka) {
  TDmHLVListaDokumentowBase* L = GetLista();
  auto Wlacz = [](std::initializer_list<TControl*> k, bool w) {
    for (TControl* K : k) K->SetEnabled(w);
  };
  // Filter controls are kept out of the tab order every time they are refreshed.
  if (Kontrolka && Kontrolka->Parent() && (Kontrolka->Parent() == PanFiltry || Kontrolka->Parent() == PanTowar))
    Kontrolka->SetTabStop(false);
  if (Kontrolka == CbFiltrMagazyn && !CzyPokazacSklepy()) {
    Wlacz({LblFiltrMagazyn1, LblFiltrMagazyn2, CbFiltrMagazyn}, L->ZmianaFiltraMagazynu);
    WypelnijMagazyny();
    int Poz = 0;
    // A negative filter or an id missing from ListaMagazynow selects item 0, "<wszystkie>".
    if (L->FiltrMagazynu >= 0 && ListaMagazynow->UstawSieNaElemencie(L->FiltrMagazynu, -1))
      Poz = 1 + ListaMagazynow->GetPozycja();
    CbFiltrMagazyn->SetItemIndex(Poz);
  } else if (Kontrolka == EdFiltrSklepy && CzyPokazacSklepy()) {
    // All shops show "<wszystkie>", one shop shows its TekstSklepu text, and several show a count;
    // for example, four shops show "<wybrano 4>".
    Wlacz({LblFiltrSklepy1, LblFiltrSklepy2, EdFiltrSklepy, SbFiltrSklepy}, true);
    SbKasujSklepy->SetEnabled(!L->CzyWszystkieSklepy());
    std::string T = "<wszystkie>";
    TQelSetOfIntegers* S = L->GetFiltrSklepow();
    if (!L->CzyWszystkieSklepy()) {
      if (S->GetCount() == 1)
        TekstSklepu(L, T, S->GetValues(0));
      else
        T = "<wybrano " + IntToStr(S->GetCount()) + ">";
    }
    EdFiltrSklepy->SetText(T);
  } else if (Kontrolka == CbFiltrAktywne) {
    Wlacz({LblFiltrAktywne1, LblFiltrAktywne2, CbFiltrAktywne}, L->ZmianaFiltraAktywnych);
    // Filter values 0 and 1 map to the same indices. Any higher value shows as item 2,
    // "wszystkie".
    CbFiltrAktywne->SetItemIndex(L->FiltrAktywnych <= 1 ? L->FiltrAktywnych : 2);
  } else if (Kontrolka == EdFiltrKontrahent) {
    const bool Zmiana = L->CzyZmianaFiltraKontrahenta();
    Wlacz({LblFiltrKontrahent1, LblFiltrKontrahent2, EdFiltrKontrahent, SbFiltrKontrahent}, Zmiana);
    const int Id = L->GetFiltrKontrahenta();
    SbKasujKontrahenta->SetEnabled(Zmiana && Id >= 0);
    std::string T;
    if (Id >= 0) {
      if (Kontrahent->CzyNowy() || Kontrahent->GetId() != Id) {
        try {
          Kontrahent->Wczytaj(Id);
        } catch (const Exception&) {
          Kontrahent->UstawNazwe("???");
        }
      }
      T = Kontrahent->PobierzNazwe();
    }
    EdFiltrKontrahent->SetText(T);
  } else if (Kontrolka == EdFiltrKasa) {
    uint8_t R;
    if (CzyPokazacFiltrKasy(R)) {
      const bool Zmiana = L->CzyZmianaFiltraKasy();
      Wlacz({LblFiltrKasa1, LblFiltrKasa2, EdFiltrKasa, SbFiltrKasa}, Zmiana);
      SbKasujKase->SetEnabled(Zmiana && L->GetFiltrKasy() >= 0);
      std::string T;
      // Without the devices library the till shows by its id alone.
      if (L->GetFiltrKasy() >= 0)
        T = HLVCzyZarejestrowanaUsluga<THLVUslugiUrzadzenDokumentow>()
                ? HLVUsluga<THLVUslugiUrzadzenDokumentow>().OpisKasy(GetWykazy(), L->GetFiltrKasy())
                : "(" + IntToStr(L->GetFiltrKasy()) + ")";
      EdFiltrKasa->SetText(T);
    }
  } else if (Kontrolka == CbFiltrFormaPlat) {
    if (CzyPokazacFormyPlatnosci()) {
      CbFiltrFormaPlat->SetEnabled(true);
      // The payment forms are created and read once, but the combo is refilled on every call. The
      // index is the filter plus 1, so -1 selects "<wszystkie>", and an out-of-range value also
      // falls back to 0.
      if (!FormyPlatnosci) {
        FormyPlatnosci = std::make_unique<THLVFormyPlatnosci>(GetWykazy());
        FormyPlatnosci->Wczytaj();
      }
      CbFiltrFormaPlat->Items()->Clear();
      CbFiltrFormaPlat->Items()->Add("<wszystkie>");
      for (int I = 0; I < FormyPlatnosci->GetIlosc(); ++I)
        CbFiltrFormaPlat->Items()->Add(FormyPlatnosci->GetNazwaKrotka(I));
      const int P = L->GetFiltrFormyPlatnosci() + 1;
      CbFiltrFormaPlat->SetItemIndex(P >= 0 && P < CbFiltrFormaPlat->Items()->Count() ? P : 0);
    }
  } else if (Kontrolka == EdOkres) {
    // OpisZakresu provides both the label caption and the edit text, so the label changes with the
    // kind of range.
    std::string E, O;
    Okres.OpisZakresu(E, O, CzyOkresDlaRozliczen());
    LblOkres2->SetCaption(E);
    EdOkres->SetText(O);
  } else if (Kontrolka == EdOkresDod || Kontrolka == EdOkresPom) {
    const bool JestDod = Kontrolka == EdOkresDod;
    if (JestDod ? CzyPokazacOkresDod() : CzyPokazacOkresPom()) {
      const bool Zmiana = JestDod ? L->CzyZmianaOkresuDod() : L->CzyZmianaOkresuPom();
      if (JestDod)
        Wlacz({LblOkresDod1, LblOkresDod2, EdOkresDod, SbOkresDod}, Zmiana);
      else
        Wlacz({LblOkresPom1, LblOkresPom2, EdOkresPom, SbOkresPom}, Zmiana);
      std::string E, O, Dod, Pom;
      (JestDod ? OkresDod : OkresPom).OpisZakresu(E, O, false);
      static_cast<TEdit*>(Kontrolka)->SetText(O);
      L->NazwyKolumnDat(false, Dod, Pom);
      (JestDod ? LblOkresDod2 : LblOkresPom2)->SetCaption(JestDod ? Dod : Pom);
    }
  } else if (Kontrolka == EdFiltrTowar) {
    if (CzyPokazacFiltrTowaru()) {
      const bool Jest = L->CzyFiltrTowaru();
      Wlacz({LblTowar, LblTowar2, EdFiltrTowar}, Jest);
      // Without a product filter in the list, the pick button is hidden rather than disabled.
      SbFiltrTowar->SetVisible(Jest);
      SbKasujTowar->SetEnabled(Jest && L->GetFiltrTowaru() >= 0);
      std::string T;
      if (L->GetFiltrTowaru() >= 0) {
        if (Towar->CzyNowy() || Towar->GetId() != L->GetFiltrTowaru()) {
          try {
            Towar->Wczytaj(L->GetFiltrTowaru());
          } catch (const Exception&) {
            Towar->SetNazwa("???");
          }
        }
        T = Towar->GetNazwa();
      }
      EdFiltrTowar->SetText(T);
    }
  } else if (Kontrolka == CbFiltrOpcja) {
    if (CzyPokazacFiltrOpcji()) {
      CbFiltrOpcja->SetEnabled(true);
      TStringList Wartosci;
      std::string E;
      int N;
      L->OpisFiltraOpcji(E, &Wartosci, N);
      LblOpcja2->SetCaption(E);
      CbFiltrOpcja->Items()->Clear();
      int Wybrany = -1;
      // Each entry is shown by its name, and its value is parsed as an integer. An entry "name=5"
      // is selected when GetFiltrOpcji() returns 5. No match leaves index -1, with nothing
      // selected.
      for (int I = 0; I < Wartosci.Count(); ++I) {
        CbFiltrOpcja->Items()->Add(Wartosci.Names(I));
        if (StrToIntDef(Wartosci.ValueFromIndex(I), -1) == L->GetFiltrOpcji()) Wybrany = I;
      }
      CbFiltrOpcja->SetItemIndex(Wybrany);
    }
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(Kontrolka);
}

// Writes a combo choice back into the list's filter. An unchanged value only refocuses the grid; a
// change triggers a full refresh. Edits are not handled here, because they change only through the
// pick buttons.
void TFmHLVWykazDokumentowBase::KontrolkaDoDanych(TWinControl* Kontrolka) {
  TDmHLVListaDokumentowBase* L = GetLista();
  auto Ustaw = [&](int& ustawienie, int nowa) {
    if (nowa == ustawienie) return AktywujKontrolke(GrDane);
    ustawienie = nowa;
    Odswiez(true);
  };
  if (Kontrolka == CbFiltrMagazyn && !CzyPokazacSklepy() && L->ZmianaFiltraMagazynu) {
    // Undoes the "<wszystkie>" offset: item 0 becomes -1, meaning no warehouse filter, and item
    // I+1 becomes the id at position I.
    const int P = CbFiltrMagazyn->ItemIndex() - 1;
    int Nowy = -1;
    if (P >= 0 && P < ListaMagazynow->GetLiczbaElementow()) {
      ListaMagazynow->SetPozycja(P);
      Nowy = ListaMagazynow->GetBiezaceId();
    }
    int32_t& F = L->FiltrMagazynu;
    Ustaw(F, Nowy);
  } else if (Kontrolka == CbFiltrAktywne && L->ZmianaFiltraAktywnych) {
    const int P = CbFiltrAktywne->ItemIndex();
    // Index 2 stores 2. The comparison treats any stored value above 1 as 2, so a stored 3 with
    // "wszystkie" still chosen causes no refresh and stays 3.
    int Stary = L->FiltrAktywnych, Nowy = P == 0 ? 0 : P == 1 ? 1 : 2;
    if (Nowy == (Stary <= 1 ? Stary : 2)) return AktywujKontrolke(GrDane);
    L->FiltrAktywnych = static_cast<uint8_t>(Nowy);
    Odswiez(true);
  } else if (Kontrolka == CbFiltrFormaPlat && CzyPokazacFormyPlatnosci()) {
    int Nowa = CbFiltrFormaPlat->ItemIndex() - 1;
    // Any index outside the loaded forms is clamped to -1, meaning all forms.
    if (Nowa < -1 || !FormyPlatnosci || Nowa >= FormyPlatnosci->GetIlosc()) Nowa = -1;
    if (Nowa == L->GetFiltrFormyPlatnosci()) return AktywujKontrolke(GrDane);
    L->FiltrFormyPlatnosci = Nowa;
    Odswiez(true);
  } else if (Kontrolka == CbFiltrOpcja && CzyPokazacFiltrOpcji()) {
    TStringList Wartosci;
    std::string E;
    int N;
    L->OpisFiltraOpcji(E, &Wartosci, N);
    // With nothing selected, index -1 is treated as the first entry. An index past the value list
    // yields -1.
    const int P = std::max(0, CbFiltrOpcja->ItemIndex());
    const int Nowa = P < Wartosci.Count() ? StrToIntDef(Wartosci.ValueFromIndex(P), -1) : -1;
    if (Nowa == L->GetFiltrOpcji()) return AktywujKontrolke(GrDane);
    L->FiltrOpcji = Nowa;
    Odswiez(true);
  } else {
    TFmHLVWykazZwykly::KontrolkaDoDanych(Kontrolka);
  }
}

// ---- pick buttons ----

void TFmHLVWykazDokumentowBase::PoWyborze(TEdit* edit, bool zmiana) {
  DaneDoKontrolki(edit);
  if (zmiana) Odswiez(true);
}

// Returns early unless the contractor filter is changeable and the list has a contractor kind. The
// picker is created on first use with that kind and kept, and it opens at the current contractor
// when one is set.
void TFmHLVWykazDokumentowBase::SbFiltrKontrahentClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  short Rodzaj;
  if (!L->CzyZmianaFiltraKontrahenta() || !RodzajKontrahentowFiltra(Rodzaj)) return;
  if (!WyborKontrahenta) {
    WyborKontrahenta = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, GetWykazy());
    WyborKontrahenta->FiltrAktywnych = 0;
    WyborKontrahenta->MoznaZmienicFiltrAktywnych = true;
    WyborKontrahenta->TylkoStaleKontakty = false;
    WyborKontrahenta->UstawRodzajKontrahentow(Rodzaj);
  }
  if (L->FiltrKontrahenta >= 0) WyborKontrahenta->IdDoUstawienia = L->FiltrKontrahenta;
  bool Wszystko = false;
  int Poz = -1, Id = -1;
  bool Zmiana = false;
  {
    // ScopeFail restores the edit text only if the picker throws. The normal path is covered by
    // PoWyborze.
    auto Sprzatanie = ScopeFail([&] { DaneDoKontrolki(EdFiltrKontrahent); });
    if (WyborKontrahenta->WybierzJedenLubWszystkie(&Wszystko, "Wszyscy kontrahenci", &Poz, &Id)) {
      // Choosing "all" clears a set filter. Choosing a contractor other than the current one sets
      // it. Any other outcome leaves Zmiana false, so there is no refresh.
      if (Wszystko && L->FiltrKontrahenta >= 0) L->FiltrKontrahenta = -1, Zmiana = true;
      if (!Wszystko && Id >= 0 && Id != L->FiltrKontrahenta) L->FiltrKontrahenta = Id, Zmiana = true;
    }
  }
  PoWyborze(EdFiltrKontrahent, Zmiana);
}

void TFmHLVWykazDokumentowBase::SbKasujKontrahentaClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  short Rodzaj;
  if (!L->CzyZmianaFiltraKontrahenta() || !RodzajKontrahentowFiltra(Rodzaj) || L->FiltrKontrahenta < 0) return;
  // The cleared id is handed to the picker so that reopening it starts at the contractor just
  // removed.
  if (WyborKontrahenta) WyborKontrahenta->IdDoUstawienia = L->FiltrKontrahenta;
  L->FiltrKontrahenta = -1;
  PoWyborze(EdFiltrKontrahent, true);
}

void TFmHLVWykazDokumentowBase::SbFiltrTowarClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  if (!L->CzyFiltrTowaru() || !CzyPokazacFiltrTowaru()) return;
  // Follows the same flow as the contractor pick: the picker is created once, preselected, and
  // restored on failure, and the list is refreshed only on a change.
  if (!WyborTowaru) WyborTowaru = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, GetWykazy());
  if (L->FiltrTowaru >= 0) WyborTowaru->IdDoUstawienia = L->FiltrTowaru;
  bool Wszystko = false;
  int Poz = -1, Id = -1;
  bool Zmiana = false;
  {
    auto Sprzatanie = ScopeFail([&] { DaneDoKontrolki(EdFiltrTowar); });
    if (WyborTowaru->WybierzJedenLubWszystkie(&Wszystko, "Wszystkie towary", &Poz, &Id)) {
      if (Wszystko && L->FiltrTowaru >= 0) L->FiltrTowaru = -1, Zmiana = true;
      if (!Wszystko && Id >= 0 && Id != L->FiltrTowaru) L->FiltrTowaru = Id, Zmiana = true;
    }
  }
  PoWyborze(EdFiltrTowar, Zmiana);
}

void TFmHLVWykazDokumentowBase::SbKasujTowarClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  if (!L->CzyFiltrTowaru() || !CzyPokazacFiltrTowaru() || L->FiltrTowaru < 0) return;
  if (WyborTowaru) WyborTowaru->IdDoUstawienia = L->FiltrTowaru;
  L->FiltrTowaru = -1;
  PoWyborze(EdFiltrTowar, true);
}

void TFmHLVWykazDokumentowBase::SbFiltrKasaClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  uint8_t R;
  if (!L->CzyZmianaFiltraKasy() || !CzyPokazacFiltrKasy(R)) return;
  // Unlike the edit text in DaneDoKontrolki, this goes straight to the device service to set up
  // WyborKasy for kind R before it is used below.
  HLVUsluga<THLVUslugiUrzadzenDokumentow>().PrzygotujWyborKasy(GetWykazy(), WyborKasy, R);
  if (L->FiltrKasy >= 0) WyborKasy->IdDoUstawienia = L->FiltrKasy;
  bool Wszystko = false;
  int Poz = -1, Id = -1;
  bool Zmiana = false;
  {
    auto Sprzatanie = ScopeFail([&] { DaneDoKontrolki(EdFiltrKasa); });
    // Kind 3 offers "all printers" as the catch-all entry, and other kinds offer "all tills".
    if (WyborKasy->WybierzJedenLubWszystkie(&Wszystko, R == 3 ? "Wszystkie drukarki" : "Wszystkie kasy", &Poz, &Id)) {
      if (Wszystko && L->FiltrKasy >= 0) L->FiltrKasy = -1, Zmiana = true;
      if (!Wszystko && Id >= 0 && Id != L->FiltrKasy) L->FiltrKasy = Id, Zmiana = true;
    }
  }
  PoWyborze(EdFiltrKasa, Zmiana);
}

void TFmHLVWykazDokumentowBase::SbKasujKaseClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  uint8_t R;
  if (!L->CzyZmianaFiltraKasy() || !CzyPokazacFiltrKasy(R) || L->FiltrKasy < 0) return;
  if (WyborKasy) WyborKasy->IdDoUstawienia = L->FiltrKasy;
  L->FiltrKasy = -1;
  PoWyborze(EdFiltrKasa, true);
}

// A false return from EdytujZakres means nothing was chosen, and nothing changes. Otherwise the
// new range goes into the list and the list is always refreshed.
void TFmHLVWykazDokumentowBase::Zakres(TZakresListyDokumentow& zakres, const std::string& klucz, bool dlaRozliczen,
                                       TEdit* edit) {
  AktywujKontrolke(GrDane);
  if (!zakres.EdytujZakres(klucz, dlaRozliczen)) return;
  zakres.UstawZakresListy(GetLista(), dlaRozliczen);
  PoWyborze(edit, true);
}

// Unlike the two extra periods, the main period has no changeability check before its editor
// opens.
void TFmHLVWykazDokumentowBase::SbOkresClick(TObject*) {
  std::string K;
  KluczOkresu(K);
  Zakres(Okres, K, CzyOkresDlaRozliczen(), EdOkres);
}

void TFmHLVWykazDokumentowBase::SbOkresDodClick(TObject*) {
  if (!GetLista()->CzyZmianaOkresuDod() || !CzyPokazacOkresDod()) return;
  std::string K;
  KluczOkresuDod(K);
  Zakres(OkresDod, K, false, EdOkresDod);
}

void TFmHLVWykazDokumentowBase::SbOkresPomClick(TObject*) {
  if (!GetLista()->CzyZmianaOkresuPom() || !CzyPokazacOkresPom()) return;
  std::string K;
  KluczOkresuPom(K);
  Zakres(OkresPom, K, false, EdOkresPom);
}

// The shop list is created once, for contractor kind 5, sorted by NrSklepu and with FiltrAktywnych
// 0. It is refreshed on every call, so picks see current data.
void TFmHLVWykazDokumentowBase::PrzygotujListeSklepow() {
  if (!ListaSklepow) {
    ListaSklepow = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, GetWykazy());
    ListaSklepow->UstawRodzajKontrahentow(5);
    ListaSklepow->SetPoleSortowania("NrSklepu");
    ListaSklepow->SetSortowanieRosnace(true);
    ListaSklepow->FiltrAktywnych = 0;
  }
  ListaSklepow->Odswiez();
}

// Returns an empty text when shops are hidden or the id is negative. A shop missing from
// ListaSklepow keeps the fallback; for example, 17 gives "id = 17". Otherwise the text is NrSklepu
// followed by the trimmed name.
void TFmHLVWykazDokumentowBase::TekstSklepu(TDmHLVListaDokumentowBase*, std::string& tekst, int sklepId) {
  tekst.clear();
  if (!CzyPokazacSklepy() || sklepId < 0) return;
  tekst = "id = " + IntToStr(sklepId);
  if (!ListaSklepow) PrzygotujListeSklepow();
  if (ListaSklepow->UstawSieNaElemencie(sklepId, -1))
    tekst = ListaSklepow->Query->FieldByName("NrSklepu")->GetAsString() + " " +
            Trim(ListaSklepow->Query->FieldByName("Nazwa")->GetAsString());
}

// Starts from the current selection. A single-shop list uses the one-or-all picker, and any other
// list uses the multi-select picker. A cancel only restores the edit text.
void TFmHLVWykazDokumentowBase::SbFiltrSklepyClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  if (!CzyPokazacSklepy()) return;
  PrzygotujListeSklepow();
  TQelSetOfIntegers Wybrane(100);
  if (!L->CzyWszystkieSklepy()) Wybrane.CopySet(*L->GetFiltrSklepow());
  bool Ok;
  if (L->JedenSklep) {
    bool Wszystko = false;
    int Poz = -1, Id = -1;
    if (!Wybrane.GetIsEmpty()) ListaSklepow->IdDoUstawienia = Wybrane.GetValues(0);
    Ok = ListaSklepow->WybierzJedenLubWszystkie(&Wszystko, "Wszystkie sklepy", &Poz, &Id);
    Wybrane.Clear();
    if (Ok && !Wszystko && Id >= 0) Wybrane.Add(Id);
  } else {
    Ok = ListaSklepow->WybierzWiele(&Wybrane, true);
  }
  if (!Ok) return DaneDoKontrolki(EdFiltrSklepy);
  // Walks backwards so Delete does not shift indices still to be visited. Ids no longer in
  // ListaSklepow are dropped.
  for (int I = Wybrane.GetCount() - 1; I >= 0; --I)
    if (!ListaSklepow->UstawSieNaElemencie(Wybrane.GetValues(I), -1)) Wybrane.Delete(I);
  // Picking at least as many shops as the list holds is stored as an empty set, meaning all. For
  // example, all three of three shops picked clears the filter.
  if (Wybrane.GetCount() >= ListaSklepow->GetLiczbaElementow()) Wybrane.Clear();
  if (Wybrane.GetCount() > MaksSklepow) {
    Application->MessageBox("Nie można zaznaczyć więcej sklepów niż " + IntToStr(MaksSklepow) +
                                ".\r\nFiltr zostaje wyłączony. Pokazane zostaną dokumenty wszystkich sklepów.",
                            "Ograniczenie technologiczne", MB_OK | MB_ICONWARNING);
    Wybrane.Clear();
  }
  // Leaves the list's set untouched when it already means all and the new selection is empty. The
  // edit and the list are refreshed either way.
  if (!(Wybrane.GetIsEmpty() && L->CzyWszystkieSklepy())) {
    L->GetFiltrSklepow()->Clear();
    L->GetFiltrSklepow()->AddSet(Wybrane);
  }
  PoWyborze(EdFiltrSklepy, true);
}

void TFmHLVWykazDokumentowBase::SbKasujSklepyClick(TObject*) {
  AktywujKontrolke(GrDane);
  TDmHLVListaDokumentowBase* L = GetLista();
  if (!CzyPokazacSklepy()) return;
  // Refreshes even when the filter already covered all shops.
  if (!L->CzyWszystkieSklepy()) L->GetFiltrSklepow()->Clear();
  PoWyborze(EdFiltrSklepy, true);
}

// ---- keys ----

void TFmHLVWykazDokumentowBase::UstawPrzyciskiKasowania() {
  // The clear button beside the focused filter edit shows a capital "X", marking where the Delete
  // key currently goes.
  TWinControl* A = AktywnaKontrolka();
  for (auto [E, B] : {std::pair{EdFiltrSklepy, SbKasujSklepy}, {EdFiltrKontrahent, SbKasujKontrahenta},
                      {EdFiltrKasa, SbKasujKase}, {EdFiltrTowar, SbKasujTowar}})
    B->SetCaption(A == E ? "X" : "x");
}

// Enables the filter buttons from what the list allows. While a filter edit has focus, the Delete
// shortcut moves from "Del" to "Kasuj", so Delete clears that filter instead of acting on the
// list.
void TFmHLVWykazDokumentowBase::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TDmHLVListaDokumentowBase* L = GetLista();
  auto Wlacz = [&](const char* n, bool w) {
    if (TMStatusButton* P = Pasek->FindButton(n)) P->SetEnabled(w);
  };
  Wlacz("FiltrMagazyn", CzyPokazacSklepy() || L->ZmianaFiltraMagazynu);
  Wlacz("FiltrAktywne", L->ZmianaFiltraAktywnych);
  Wlacz("FiltrKontrahent", L->CzyZmianaFiltraKontrahenta());
  Wlacz("FiltrKasa", L->CzyZmianaFiltraKasy() || CzyPokazacFormyPlatnosci());
  Wlacz("FiltrTowar", L->CzyFiltrTowaru());
  TWinControl* A = AktywnaKontrolka();
  const bool WEdycji = A && (A == EdFiltrSklepy || A == EdFiltrKontrahent || A == EdFiltrKasa || A == EdFiltrTowar);
  TMStatusButton* Kasuj = Pasek->FindButton("Kasuj");
  TMStatusButton* Del = Pasek->FindButton("Del");
  const TShortCut KlawiszDel = ShortCut(VK_DELETE, TShiftState());
  if (Kasuj && Del) {
    Kasuj->SetShortCut(WEdycji ? KlawiszDel : TShortCut(0));
    Del->SetShortCut(WEdycji ? TShortCut(0) : KlawiszDel);
    // The bar keeps showing "Del" beside "Usuń" while the key moves.
    Kasuj->SetShortCutText(WEdycji ? "" : "Del");
    Del->SetShortCutText(WEdycji ? "Del" : "");
  }
  UstawPrzyciskiKasowania();
  TFmHLVWykazZwykly::UstawPrzyciski(Pasek);
}

// Dispatches the status buttons by name. Combo filters drop down only when the grid has focus.
bool TFmHLVWykazDokumentowBase::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                  bool Dozwolony) {
  TDmHLVListaDokumentowBase* L = GetLista();
  TWinControl* A = AktywnaKontrolka();
  const bool ZSiatki = A == GrDane;
  auto Rozwin = [&](TComboBox* C) {
    AktywujKontrolke(C);
    C->SetDroppedDown(true);
    return true;
  };
  // A filter with an edit needs two presses when a value is set: the first focuses the edit, where
  // Delete can clear it, and the second opens the picker. An unset filter opens the picker at
  // once. For example, with a contractor filtered and the grid focused, F10 focuses the edit, and
  // F10 again opens the picker.
  auto FiltrZEdycja = [&](TEdit* e, TSpeedButton* b, bool ustawiony) {
    if (A != e && ustawiony) {
      AktywujKontrolke(e);
    } else {
      NacisnijPrzycisk(b);
    }
    return true;
  };
  if (Przycisk->HasName("FiltrMagazyn")) {
    if (!ZSiatki) return false;
    if (!CzyPokazacSklepy()) return L->ZmianaFiltraMagazynu && Rozwin(CbFiltrMagazyn);
    return FiltrZEdycja(EdFiltrSklepy, SbFiltrSklepy, !L->CzyWszystkieSklepy());
  }
  if (Przycisk->HasName("FiltrAktywne")) return ZSiatki && L->ZmianaFiltraAktywnych && Rozwin(CbFiltrAktywne);
  if (Przycisk->HasName("FiltrKontrahent"))
    return L->CzyZmianaFiltraKontrahenta() &&
           FiltrZEdycja(EdFiltrKontrahent, SbFiltrKontrahent, L->GetFiltrKontrahenta() >= 0);
  if (Przycisk->HasName("FiltrTowar"))
    return L->CzyFiltrTowaru() && FiltrZEdycja(EdFiltrTowar, SbFiltrTowar, L->GetFiltrTowaru() >= 0);
  if (Przycisk->HasName("FiltrKasa")) {
    if (L->CzyZmianaFiltraKasy()) return FiltrZEdycja(EdFiltrKasa, SbFiltrKasa, L->GetFiltrKasy() >= 0);
    return CzyPokazacFormyPlatnosci() && ZSiatki && Rozwin(CbFiltrFormaPlat);
  }
  // The comma operator presses the button and yields true. These period keys therefore act only
  // from the grid, and they report false otherwise.
  if (Przycisk->HasName("FiltrOkres")) return ZSiatki && (NacisnijPrzycisk(SbOkres), true);
  if (Przycisk->HasName("FiltrOkresDod")) return ZSiatki && (NacisnijPrzycisk(SbOkresDod), true);
  if (Przycisk->HasName("FiltrOkresPom")) return ZSiatki && (NacisnijPrzycisk(SbOkresPom), true);
  if (Przycisk->HasName("FiltrOpcja")) return CzyPokazacFiltrOpcji() && ZSiatki && Rozwin(CbFiltrOpcja);
  // Clears only the filter of the focused edit, and only when something is set. Any other case
  // returns false without calling the base.
  if (Przycisk->HasName("Kasuj")) {
    if (A == EdFiltrSklepy && CzyPokazacSklepy() && !L->CzyWszystkieSklepy()) return NacisnijPrzycisk(SbKasujSklepy), true;
    if (A == EdFiltrKontrahent && L->CzyZmianaFiltraKontrahenta() && L->GetFiltrKontrahenta() >= 0)
      return NacisnijPrzycisk(SbKasujKontrahenta), true;
    if (A == EdFiltrKasa && L->CzyZmianaFiltraKasy() && L->GetFiltrKasy() >= 0)
      return NacisnijPrzycisk(SbKasujKase), true;
    if (A == EdFiltrTowar && L->CzyFiltrTowaru() && L->GetFiltrTowaru() >= 0)
      return NacisnijPrzycisk(SbKasujTowar), true;
    return false;
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// Enter in one of these edits opens its picker and stops further Enter handling. The shop edit is
// not listed, so Enter there goes only to the base. The base handler still runs afterwards.
void TFmHLVWykazDokumentowBase::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  for (auto [E, B] : {std::pair{EdFiltrKontrahent, SbFiltrKontrahent}, {EdFiltrKasa, SbFiltrKasa},
                      {EdOkres, SbOkres}, {EdOkresDod, SbOkresDod}, {EdOkresPom, SbOkresPom},
                      {EdFiltrTowar, SbFiltrTowar}})
    if (Kontrolka == E) {
      Dalej = false;
      NacisnijPrzycisk(B);
    }
  TFmHLVWykazZwykly::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

// ---- display ----

void TFmHLVWykazDokumentowBase::IkonyWiersza(int& obrazek, int& maska) {
  // Every row gets image 12. The mask is 0 only when the Aktywny field exists, is not null and
  // equals 0; a missing or null field gives -1.
  obrazek = 12;
  TMField* A = Lista->Query->FindField("Aktywny");
  maska = A && !A->GetIsNull() && A->GetAsInteger() == 0 ? 0 : -1;
}

// Searching covers the listed columns plus any column whose trimmed name starts with "TEKST" in
// any case, such as Tekst3.
bool TFmHLVWykazDokumentowBase::CzyKolumnaPrzeszukiwana(const std::string& nazwa) {
  return JednaZKolumn(nazwa, {"Autor", "NrDok", "NazwaKasy", "NazwaKontrahenta", "CharakterKontrahenta",
                              "SkrotKontrahenta", "NazwaMagazynu"}) ||
         AnsiUpperCase(Trim(nazwa)).rfind("TEKST", 0) == 0;
}

void TFmHLVWykazDokumentowBase::UstawTytul(bool poOdswiezeniu) {
  if (!poOdswiezeniu) return SetCaption("Dokumenty");
  std::string T = Trim(Lista->Tytul);
  // With no list title, the mode picks the caption: 0 for browsing, up to 2 for choosing one
  // document, and higher for choosing several.
  if (T.empty()) T = Tryb == 0 ? "Dokumenty" : Tryb <= 2 ? "Wybierz dokument" : "Wybierz dokumenty";
  SetCaption(T + " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow()));
}

// Only cells whose section name matches a non-null query field are coloured. For DniDoZakRekl, -2
// gets the late background, 2 gets red text, and 5 stays plain.
void TFmHLVWykazDokumentowBase::UstalKoloryKomorki(int kolumna, int, TColor& tlo, TColor& tekst, bool podswietlony) {
  if (kolumna < 0 || kolumna >= Header->GetActiveSectionCount()) return;
  const std::string Nazwa = Header->GetActiveSections(kolumna)->Name();
  TMField* P = Lista->Query->FindField(Nazwa);
  if (!P || P->GetIsNull()) return;
  if (TMSection::IsTheSameName(Nazwa, "DniDoZakRekl")) {
    const int Dni = P->GetAsInteger();
    if (Dni < 0)
      tlo = podswietlony ? KolorPrzeterminowanyPodswietlony : KolorPrzeterminowany;
    else if (Dni <= 3)
      tekst = KolorTerminBliski;
  } else if (TMSection::IsTheSameName(Nazwa, "WIleDniZakRekl")) {
    // The limit is DataDod minus Data, measured in days as a TDateTime difference. For example,
    // dates ten days apart with a value of 12 colour the cell, and a value of 10 does not.
    TMField* Dod = Lista->Query->FindField("DataDod");
    TMField* Dt = Lista->Query->FindField("Data");
    if (Dod && Dt && !Dod->GetIsNull() && !Dt->GetIsNull() &&
        P->GetAsInteger() > Dod->GetAsDateTime() - Dt->GetAsDateTime())
      tlo = podswietlony ? KolorPrzeterminowanyPodswietlony : KolorPrzeterminowany;
  }
}

// ---- printing ----

bool TFmHLVWykazDokumentowBase::ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) {
  TFmHLVWykazZwykly::ParametryWydruku(tytul, podtytul, klucz);
  // The base fills the key first, and the title and subtitle are then replaced.
  tytul = "Lista dokumentów";
  podtytul.clear();
  return true;
}

bool TFmHLVWykazDokumentowBase::KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj,
                                                 char& wyrownanie, char tryb) {
  // The base sets all outputs first. These names then override only rodzaj, with 0, 1, 7 or 4, and
  // every column is accepted for printing.
  TFmHLVWykazZwykly::KolumnaDoWydruku(kolumna, naglowek, rodzaj, wyrownanie, tryb);
  const std::string& N = kolumna->Name();
  if (TMSection::IsTheSameName(N, "NrSklepu")) rodzaj = 0;
  else if (TMSection::IsTheSameName(N, "DokId")) rodzaj = 1;
  else if (TMSection::IsTheSameName(N, "Zmiana")) rodzaj = 7;
  else
    for (const char* K : {"DoZaplaty", "Zaplacono", "Pozostalo", "PrzychBrutto", "RozchBrutto", "Netto", "Brutto",
                          "NettoDet", "BruttoDet", "Razem"})
      if (TMSection::IsTheSameName(N, K)) rodzaj = 4;
  return true;
}

bool TFmHLVWykazDokumentowBase::KolumnaPodsumowaniaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj,
                                                             char& wyrownanie, char tryb) {
  // A summary column is printed only when the list has summary text for that section. It takes the
  // base's heading and format.
  TFmHLVWykazZwykly::KolumnaDoWydruku(kolumna, naglowek, rodzaj, wyrownanie, tryb);
  std::string T;
  return GetLista()->OpisPodsumowania(T, kolumna->Name(), false);
}

bool TFmHLVWykazDokumentowBase::PrzedWydrukiem() {
  if (!TFmHLVWykazZwykly::PrzedWydrukiem()) return false;
  // The field pointers are cached so that WartoscKolumnyDoWydruku can spot settlement columns by
  // identity. The summaries are then recomputed over the printed rows in WierszeDoWydruku.
  PoleDoZaplaty = Lista->Query->FindField("DoZaplaty");
  PoleZaplacono = Lista->Query->FindField("Zaplacono");
  PolePozostalo = Lista->Query->FindField("Pozostalo");
  const std::vector<std::string> Sekcje = WidoczneSekcje();
  GetLista()->UstawPodsumowania(false, WierszeDoWydruku.get(), &Sekcje);
  return true;
}

void TFmHLVWykazDokumentowBase::PoWydruku() {
  // Restores the on-screen sums row after printing.
  TFmHLVWykazZwykly::PoWydruku();
  UstawPodsumowanie(false);
}

void TFmHLVWykazDokumentowBase::WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli* dane, std::string& tekst,
                                                        int& calkowita, long double& liczba, TDateTime& data) {
  TFmHLVWykazZwykly::WartoscKolumnyDoWydruku(dane, tekst, calkowita, liczba, data);
  // Powiazanie holds the column's query field, or null for columns not tied to a field.
  auto* Pole = reinterpret_cast<TMField*>(dane->Powiazanie);
  if (Pole && (Pole == PoleDoZaplaty || Pole == PoleZaplacono || Pole == PolePozostalo)) {
    std::string A, B;
    uint8_t R;
    // Settlement amounts change sign whenever NazwyKolumnRozliczen returns true.
    if (GetLista()->NazwyKolumnRozliczen(A, B, R)) liczba = -liczba;
    return;
  }
  if (Pole) return;
  const std::string Nazwa = dane->Nazwa;
  // Summary columns are found by "_Podsumowanie" anywhere in the name, in any case. Its 13
  // characters are cut out and the rest is trimmed, so "Netto_Podsumowanie" looks up the summary
  // for "Netto".
  const size_t P = AnsiUpperCase(Nazwa).find(AnsiUpperCase("_Podsumowanie"));
  if (P == std::string::npos) return;
  const std::string Reszta = Trim(Nazwa.substr(0, P) + Nazwa.substr(P + 13));
  std::string T;
  if (!Reszta.empty() && GetLista()->OpisPodsumowania(T, Reszta, true)) tekst = T;
}

// ====================================================== the window by kind

TFmHLVWykazDokumentow::TFmHLVWykazDokumentow(TComponent* owner, char tryb, TDmHLVListaDokumentow* lista)
    : TFmHLVWykazDokumentowBase(owner, tryb, lista) {
  SetName("FmHLVWykazDokumentow");
  // Type 21 adds its two extra sections before Uloz runs, so they survive the layout pass. Uloz's
  // Dodaj then skips these names.
  if (lista->TypDok == 21)
    for (auto [Nazwa, Tytul] : {std::pair{"NrParagonu", "Nr par"}, {"NrZmiany", "Nr zmiany"}}) {
      if (Header->FindSection(Nazwa)) continue;
      TMSection* K = Header->Sections()->Add();
      K->SetName(Nazwa);
      K->SetTitle(Tytul);
      K->SetSize(100);
      K->SetAlignment(maRightBottom);
      K->SetTitleAlignment(maCenter);
      K->SetActive(true);
    }
  // The base constructor leaves pruning and layout to this call, which needs the list's TypDok
  // already set.
  Uloz();
}

TDmHLVListaDokumentow* TFmHLVWykazDokumentow::GetListaKind() const {
  // Valid because the constructor takes a TDmHLVListaDokumentow and passes it on as the list.
  return static_cast<TDmHLVListaDokumentow*>(Lista);
}

void TFmHLVWykazDokumentow::KluczWykazu(std::string& klucz) {
  // Settings are kept per document type under "Dokumenty\" plus the type's symbol.
  klucz = "Dokumenty\\" + SymbolTypuDok(GetListaKind()->TypDok);
}

void TFmHLVWykazDokumentow::KluczOkresu(std::string& klucz) {
  const int T = GetListaKind()->TypDok;
  int Min = -1;
  // Types 21, 28, 53, 54, 75 and 76, and type 8 when its third option filter starts with 1, share
  // the "DokumentyDF" period key. All other types use the base key.
  const bool Paragonowe = T == 21 || T == 28 || T == 53 || T == 54 || T == 75 || T == 76 ||
                          (T == 8 && GetListaKind()->GetFiltrOpcji3()->GetFirst(Min) && Min == 1);
  if (Paragonowe)
    klucz = "DokumentyDF";
  else
    TFmHLVWykazDokumentowBase::KluczOkresu(klucz);
}

// Keys are per type number; for example, type 11 reads its extra period from "DataDod_11".
void TFmHLVWykazDokumentow::KluczOkresuDod(std::string& klucz) { klucz = "DataDod_" + IntToStr(GetListaKind()->TypDok); }

void TFmHLVWykazDokumentow::KluczOkresuPom(std::string& klucz) { klucz = "DataPom_" + IntToStr(GetListaKind()->TypDok); }

bool TFmHLVWykazDokumentow::RodzajKontrahentowFiltra(short& rodzaj) {
  const int T = GetListaKind()->TypDok;
  auto W = [T](std::initializer_list<int> t) {
    for (int X : t)
      if (X == T) return true;
    return false;
  };
  // Maps each type to a contractor kind. Types 1 and 30 choose kind 1 or 2 from the first value of
  // their first option filter. Any other type returns false, which makes Uloz remove the
  // contractor columns and filter.
  if (W({2, 3, 4, 26, 27, 31, 32, 39, 47, 50, 61, 81, 82, 85, 86, 87, 91})) return rodzaj = 1, true;
  if (W({5, 6, 7, 24, 33, 34, 36, 37, 40, 48, 49, 80})) return rodzaj = 2, true;
  if (W({15, 43, 44, 51, 998})) return rodzaj = 0, true;
  if (T == 55) return rodzaj = 3, true;
  if (T == 1 || T == 30) {
    int Min = -1;
    rodzaj = GetListaKind()->GetFiltrOpcji1()->GetFirst(Min) && Min == 0 ? 1 : 2;
    return true;
  }
  rodzaj = 0;
  return false;
}

void TFmHLVWykazDokumentow::UstawTytul(bool poOdswiezeniu) {
  if (!poOdswiezeniu) return SetCaption("Dokumenty");
  std::string T = Trim(Lista->Tytul);
  if (T.empty())
    T = std::string(Tryb == 0 ? "Dokumenty" : Tryb <= 2 ? "Wybierz dokument" : "Wybierz dokumenty") + " " +
        SymbolTypuDok(GetListaKind()->TypDok);
  SetCaption(T + " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow()));
  const int Typ = GetListaKind()->TypDok;
  // Types 11 and 12 get a longer label, and the combo shifts right and narrows so its right edge
  // stays at 289 in every case: 128 + 161, 112 + 177 and 88 + 201.
  LblFiltrMagazyn2->SetCaption(Typ == 11 ? "Mag. początkowy:" : Typ == 12 ? "Mag. końcowy:" : "Magazyn:");
  CbFiltrMagazyn->SetLeft(Typ == 11 ? 128 : Typ == 12 ? 112 : 88);
  CbFiltrMagazyn->SetWidth(Typ == 11 ? 161 : Typ == 12 ? 177 : 201);
}

bool TFmHLVWykazDokumentow::ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) {
  TFmHLVWykazDokumentowBase::ParametryWydruku(tytul, podtytul, klucz);
  // The document type's symbol is appended to the subtitle.
  podtytul = "Dokumenty typu: " + SymbolTypuDok(GetListaKind()->TypDok);
  return true;
}
