/*
 * Product list that compares shops. Beside the product grid GrDane it shows GrSklepy, with one
 * column per shop or, when grouped by a shop parameter, one column per value held by at least one
 * shop; a one-row strip above names the shop or counts the shops. Cell texts come from the buffer
 * of the worker cycle FCykl. A 300 ms timer and every refresh ask the cycle for the products
 * around the visible rows for the current data kind, and the cycle repaints columns as they fill.
 * Both grids act as one list: row count, current row and top row follow each other, and left/right
 * navigation crosses between them. ZainstalujWykazTowPorownanieGrupSklepow registers the factory
 * that creates this window.
 */
#include "backoffice/shops/Fhlvwytp.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvlipk.h"
#include "backoffice/shops/Dhlvpark.h"
#include "backoffice/shops/Fhlvfikp.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Holds the chosen data kind's index; filter settings use the key passed in instead.
const char* const KluczRejestru = "SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\TowaryNaGrupachSklepow";
const char* const WartoscTypu = "TypDanychDlaSklepow";

// "sklep", "sklepy" or "sklepów" after a count, as Polish counts them.
std::string Sklepow(int n) {
  // Traced: 1 gives "1 sklep"; 3 and 22 give "sklepy" (last digit 2..4, tens not 1x); 0, 5, 12, 21
  // and 112 give "sklepów" (last digit 0..1 or 5..9, or last two digits 10..19).
  const int J = n % 10, D = n % 100;
  if (n == 1) return "1 sklep";
  return IntToStr(n) + ((D >= 10 && D <= 19) || J < 2 || J > 4 ? " sklepów" : " sklepy");
}

// The label is owned by the window and anchored as given, so it follows resizing of its parent.
TLabel* Etykieta(TFmHLVWykazTowPorownanieGrupSklepow* okno, TWinControl* rodzic, const char* nazwa,
                 const char* tekst, int x, int y, TAnchors kotwice) {
  auto* L = new TLabel(okno);
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetLeft(x);
  L->SetTop(y);
  L->SetCaption(tekst);
  L->SetAnchors(kotwice);
  return L;
}

// The list is drop-down only, skipped by Tab and anchored to the top right. Closing its list hands
// the control to ZmianaKontrolki, which is where a choice takes effect.
THLVComboBox* ListaWyboru(TFmHLVWykazTowPorownanieGrupSklepow* okno, TWinControl* rodzic, const char* nazwa, int x,
                          int y, int szerokosc) {
  auto* C = new THLVComboBox(okno);
  C->SetName(nazwa);
  C->SetParent(rodzic);
  C->SetBounds(x, y, szerokosc, 21);
  C->SetStyle(csDropDownList);
  C->SetTabStop(false);
  C->SetAnchors(TAnchors(akTop | akRight));
  C->OnCloseUp = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  return C;
}

}  // namespace

TFmHLVWykazTowPorownanieGrupSklepow::TFmHLVWykazTowPorownanieGrupSklepow(TComponent* owner, char tryb,
                                                                         TDmHLVListaElementow* lista)
    : TFmHLVWykazTowarow(owner, tryb, lista), FCykl(lista->Wykazy) {
  SetName("FmHLVWykazTowPorownanieGrupSklepow");
  Constraints()->SetMinWidth(1000);
  const TAnchors LewoGora(akLeft | akTop), PrawoGora(akTop | akRight);
  // The shop filter and the grouping take a row of their own under the
  // product filters.
  const int Y = PanFiltry->Height(), Prawa = PanFiltry->Width();
  // One extra row of 26 pixels for the shop filter and the grouping.
  PanFiltry->SetHeight(Y + 26);
  LblFiltrParametrySklepow1 = Etykieta(this, PanFiltry, "LblFiltrParametrySklepow1", "F11", 4, Y + 5, LewoGora);
  LblFiltrParametrySklepow2 = Etykieta(this, PanFiltry, "LblFiltrParametrySklepow2", "Sklepy:", 32, Y + 5, LewoGora);
  EdFiltrParametrySklepow = new TEdit(this);
  EdFiltrParametrySklepow->SetName("EdFiltrParametrySklepow");
  EdFiltrParametrySklepow->SetParent(PanFiltry);
  // The edit starts at x 120 and leaves 22 pixels for the button and 350 for the grouping
  // controls. Example: with Prawa 1000 the width is 508, the edit ends at 628, and the button sits
  // at 629..649, ahead of the grouping label at 670.
  EdFiltrParametrySklepow->SetBounds(120, Y + 2, Prawa - 120 - 22 - 350, 21);
  EdFiltrParametrySklepow->SetReadOnly(true);
  EdFiltrParametrySklepow->SetTabStop(false);
  EdFiltrParametrySklepow->SetAnchors(TAnchors(akLeft | akTop | akRight));
  SbFiltrParametrySklepow = new TSpeedButton(this);
  SbFiltrParametrySklepow->SetName("SbFiltrParametrySklepow");
  SbFiltrParametrySklepow->SetParent(PanFiltry);
  SbFiltrParametrySklepow->SetBounds(EdFiltrParametrySklepow->Left() + EdFiltrParametrySklepow->Width() + 1, Y + 2,
                                     21, 21);
  SbFiltrParametrySklepow->SetAnchors(PrawoGora);
  SbFiltrParametrySklepow->SetCaption("...");
  SbFiltrParametrySklepow->SetHint("Wybór parametrów sklepów");
  SbFiltrParametrySklepow->SetShowHint(true);
  SbFiltrParametrySklepow->OnClick = [this](TObject* S) { SbFiltrParametrySklepowClick(S); };
  LblGrupowanie1 = Etykieta(this, PanFiltry, "LblGrupowanie1", "Alt+G", Prawa - 330, Y + 5, PrawoGora);
  LblGrupowanie2 = Etykieta(this, PanFiltry, "LblGrupowanie2", "Grupować po:", Prawa - 292, Y + 5, PrawoGora);
  // 200 pixels wide, ending 4 pixels before the right edge.
  CbGrupowanie = ListaWyboru(this, PanFiltry, "CbGrupowanie", Prawa - 204, Y + 2, 200);
  // The data kind closes the assortment filter's row.
  LblPole1 = Etykieta(this, PanAsortyment, "LblPole1", "F12", Prawa - 330, 6, PrawoGora);
  LblPole2 = Etykieta(this, PanAsortyment, "LblPole2", "Typ danych:", Prawa - 302, 6, PrawoGora);
  CbPole = ListaWyboru(this, PanAsortyment, "CbPole", Prawa - 204, 3, 200);
  CbPole->Items()->Add("Narz. cena det.");

  // The product columns of this window: the product list's, less the till
  // ones, with the lot handling; only the name and the code shown at first.
  TMSections* Sekcje = Header->Sections();
  // Each section is removed only if present, by its current index.
  for (const char* N : {"NrDrukarki", "UkrycNaKasie", "DodRabatNaKasach"})
    if (TMSection* K = Sekcje->Find(N)) Sekcje->Delete(K->Index());
  TMSection* Partie = Sekcje->Add();
  Partie->SetName("ObslugaPartii");
  Partie->SetTitle("Partie");
  Partie->SetSize(55);
  Partie->SetAlignment(maCenter);
  // All titles are centred; only the name and the code start active, and the rest can be switched
  // on by the user.
  for (int I = 0; I < Sekcje->Count(); ++I) {
    TMSection* K = (*Sekcje)[I];
    K->SetTitleAlignment(maCenter);
    K->SetActive(K->HasName("Nazwa") || K->HasName("Kod"));
  }

  // The assortment pane, the product pane and the shop pane filling the rest.
  PanDane->SetAlign(alLeft);
  // alLeft controls are stacked by their Left, so setting Left after the splitter places the
  // product pane right of the assortment pane, and SplitTowary right of the product pane.
  PanDane->SetLeft(Splitter->Left() + Splitter->Width());
  PanDane->SetWidth(420);
  SplitTowary = new TSplitter(this);
  SplitTowary->SetName("SplitTowary");
  SplitTowary->SetParent(PanWszystko);
  SplitTowary->SetAlign(alLeft);
  SplitTowary->SetLeft(PanDane->Left() + PanDane->Width());
  // Also the minimum kept for the shop pane in PanWszystkoResize.
  SplitTowary->MinSize = 200;
  PanSklepy = new TPanel(this);
  PanSklepy->SetName("PanSklepy");
  PanSklepy->SetParent(PanWszystko);
  PanSklepy->SetAlign(alClient);
  PanSklepy->SetBevelOuter(bvLowered);
  PanWszystko->OnResize = [this](TObject* S) { PanWszystkoResize(S); };
  HdSklepy = new TMHeader(this);
  HdSklepy->SetName("HdSklepy");
  HdSklepy->SetParent(PanSklepy);
  HdSklepy->SetAlign(alTop);
  HdSklepy->SetFloatingTitles(true);
  HdSklepy->SetLastSectionAdjust(false);
  // A disabled one-row strip sharing HdSklepy with GrSklepy, so its columns keep the same widths
  // as the shop columns.
  GrZnajdzSklepy = new TMTextGrid(this);
  GrZnajdzSklepy->SetName("GrZnajdzSklepy");
  GrZnajdzSklepy->SetParent(PanSklepy);
  GrZnajdzSklepy->SetAlign(alTop);
  GrZnajdzSklepy->SetMode(mgmStatic);
  GrZnajdzSklepy->SetStyle(mgsRowSelect);
  GrZnajdzSklepy->SetHeader(HdSklepy);
  GrZnajdzSklepy->SetRows(1);
  GrZnajdzSklepy->SetHeight(20);
  GrZnajdzSklepy->SetEnabled(false);
  GrZnajdzSklepy->SetTabStop(false);
  GrZnajdzSklepy->SetScrollBars(ssNone);
  GrZnajdzSklepy->SetTop(HdSklepy->Top() + HdSklepy->Height());  // under the header
  GrZnajdzSklepy->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrZnajdzSklepyGetText(S, C, R, T); };
  GrZnajdzSklepy->OnGetAlignment = [](TObject*, int, int, TMAlignment& A) { A = maCenter; };
  GrZnajdzSklepy->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrZnajdzSklepyGetColors(S, C, R, B, F, H);
  };
  GrSklepy = new TMTextGrid(this);
  GrSklepy->SetName("GrSklepy");
  GrSklepy->SetParent(PanSklepy);
  GrSklepy->SetAlign(alClient);
  GrSklepy->SetHeader(HdSklepy);
  GrSklepy->SetReadOnly(true);
  // Several rows can be selected only in modes 3 and 4, as in the product list.
  GrSklepy->SetStyle(Tryb == 3 || Tryb == 4 ? mgsMultiRowSelect : mgsRowSelect);
  GrSklepy->SetHideSelection(false);
  GrSklepy->AlwaysWantChars = true;
  GrSklepy->SetTabStop(true);
  GrSklepy->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrSklepyGetText(S, C, R, T); };
  GrSklepy->OnGetAlignment = [this](TObject* S, int C, int R, TMAlignment& A) { GrSklepyGetAlignment(S, C, R, A); };
  GrSklepy->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrSklepyGetColors(S, C, R, B, F, H);
  };
  GrSklepy->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { GrSklepyKeyDown(S, K, Sh); };
  // Keys, focus, selection and clicks go to the product grid's handlers, so both grids behave as
  // one list.
  GrSklepy->OnKeyPress = [this](TObject* S, char& K) { GrDaneKeyPress(S, K); };
  GrSklepy->OnCanProcessKeyDown = [this](TObject* S, bool& W, WORD K, TShiftState Sh) {
    GrDaneCanProcessKeyDown(S, W, K, Sh);
  };
  GrSklepy->OnExit = [this](TObject* S) { GrDaneExit(S); };
  GrSklepy->OnSelectCell = [this](TObject* S) { GrDaneSelectCell(S); };
  GrSklepy->OnTopLeftChanged = [this](TObject* S) { GrDaneTopLeftChanged(S); };
  GrSklepy->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GrDaneCellClick(S, C, R, X, Y, B, Sh);
  };
  GrSklepy->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E,
                                  bool& H) { GrSklepyNavigation(S, N, C, R, L, T, E, H); };

  DodajPrzycisk(StatBar, "FiltrParametrySklepow", "Sklepy", ShortCut(VK_F11, TShiftState()), false);
  DodajPrzycisk(StatBar, "GrupowanieSklepow", "Grupowanie", ShortCut('G', TShiftState() << ssAlt), false);
  DodajPrzycisk(StatBar, "FiltrPole", "Typ danych", ShortCut(VK_F12, TShiftState()), false);

// Off until the first showing. Each tick asks the cycle for the non-full queue work of the rows in
// view.
TimerSklepy = new TTimer(this);
  TimerSklepy->SetName("TimerSklepy");
  TimerSklepy->SetEnabled(false);
  TimerSklepy->SetInterval(300);
  TimerSklepy->OnTimer = [this](TObject* S) { TimerSklepyTimer(S); };
  // The cycle locks and unlocks through the window's own Zablokuj and Odblokuj.
  FCykl.Zablokuj = [this](bool czekaj, int w) { return Zablokuj(czekaj, w); };
  FCykl.Odblokuj = [this](int w) { Odblokuj(w); };

  // Shops ascending by number; this order gives the shop columns when nothing is grouped.
  FSklepy = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, lista->Wykazy);
  FSklepy->UstawRodzajKontrahentow(5);
  FSklepy->SetPoleSortowania("NrSklepu");
  FSklepy->SetSortowanieRosnace(true);
  // Ordered by Kolejnosc, which is the order of the grouping list after its first item.
  FParametry = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(lista->Wykazy, false, false);
  FParametry->SetPoleSortowania("Kolejnosc");
  FParametry->SetSortowanieRosnace(true);
  FParametry->Odswiez();
  FFiltrParametrow = std::make_unique<TFmHLVFiltrKthParam>(nullptr, lista->Wykazy, 0);
}

// The timer is stopped before the cycle, so no tick asks a stopped cycle for work.
TFmHLVWykazTowPorownanieGrupSklepow::~TFmHLVWykazTowPorownanieGrupSklepow() {
  TimerSklepy->SetEnabled(false);
  FCykl.Zatrzymaj();
}

// ---- title, settings, opening

void TFmHLVWykazTowPorownanieGrupSklepow::OtworzWykaz(bool pelne) {
  // The kinds first, so that the stored index falls into a filled list.
  FTypyDanych.Wypelnij(false, true);
  CbPole->Items()->Clear();
  for (int I = 0; I < FTypyDanych.Ilosc(); ++I) CbPole->Items()->Add(FTypyDanych.Nazwa(I));
  TFmHLVWykazTowarow::OtworzWykaz(pelne);
}

// The data kind index from the registry is applied only when both the key and the value can be
// read; otherwise the current index stays.
void TFmHLVWykazTowPorownanieGrupSklepow::WczytajUstawieniaFiltru(const std::string& klucz) {
  TFmHLVWykazTowarow::WczytajUstawieniaFiltru(klucz);
  FFiltrParametrow->WczytajFiltr(klucz);
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_CURRENT_USER);
  int Indeks;
  if (R.OpenKeyReadOnly(KluczRejestru) && R.TryReadInteger(WartoscTypu, Indeks)) FTypyDanych.SetBiezacyIndeks(Indeks);
}

// If the key can neither be opened nor created, only the data kind is left unsaved; the base
// filter and the parameter filter are already written.
void TFmHLVWykazTowPorownanieGrupSklepow::ZapiszUstawieniaFiltru(const std::string& klucz) {
  TFmHLVWykazTowarow::ZapiszUstawieniaFiltru(klucz);
  FFiltrParametrow->ZapiszFiltr(klucz);
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(KluczRejestru, true)) return;
  R.DeleteValue(WartoscTypu);
  R.WriteInteger(WartoscTypu, FTypyDanych.GetBiezacyIndeks());
}

bool TFmHLVWykazTowPorownanieGrupSklepow::ParametryWydruku(std::string& tytul, std::string& podtytul,
                                                          std::string& klucz) {
  // No titles are given; only the settings key is filled.
  tytul.clear();
  podtytul.clear();
  KluczWykazu(klucz);
  return false;
}

// ---- columns

void TFmHLVWykazTowPorownanieGrupSklepow::ZbudujKolumny() {
  // Maps rebuilt here: FSklepDoKolumny goes from SklepId to column, FSklepWKolumnie from column to
  // SklepId, FNrSklepu from SklepId to shop number, FWartoscDoKolumny and FWartoscWKolumnie
  // between value id and column, and FIloscSklepowWartosci from value id to shop count.
  FSklepDoKolumny.Clear();
  FSklepWKolumnie.Clear();
  FNrSklepu.Clear();
  FWartoscDoKolumny.Clear();
  FWartoscWKolumnie.Clear();
  FIloscSklepowWartosci.Clear();
  TQelIntegerIndex Wartosci(100);  // SklepId -> value id
  // The parameter filter's conditions go into the shop list before it is refreshed.
  FFiltrParametrow->PobierzWarunki(*FSklepy->FiltrParametrow);
  FSklepy->KolumnyParametrow->Clear();
  if (FGrupowanieParId >= 0) FSklepy->KolumnyParametrow->Add(FGrupowanieParId);
  FSklepy->Odswiez();
  const std::string Kolumna = "KPWId" + IntToStr(FGrupowanieParId);
  std::unique_ptr<TDmHLVKthParam> Parametr;
  if (FGrupowanieParId >= 0) {
    // Grouping falls back to none when the column is missing from the query or the parameter is no
    // longer listed.
    if (FSklepy->Query->FindField(Kolumna) && FParametry->UstawSieNaElemencie(FGrupowanieParId, -1)) {
      Parametr = TDmHLVWDBase::Utworz<TDmHLVKthParam>(Lista->Wykazy);
      Parametr->Wczytaj(FGrupowanieParId);
    } else {
      FGrupowanieParId = -1;
    }
  }
  std::vector<std::pair<std::string, std::string>> Kolumny;  // name, title
  if (!Parametr) {
    // Without grouping there is one column per shop, in list order; a shop without a number gets
    // no entry in FNrSklepu.
    for (int I = 0; I < FSklepy->GetLiczbaElementow(); ++I) {
      FSklepy->SetPozycja(I);
      const int Id = FSklepy->GetBiezaceId();
      FSklepDoKolumny.Add(Id, FSklepWKolumnie.Add(Id));
      TMField* Nr = FSklepy->Query->FieldByName("NrSklepu");
      if (!Nr->GetIsNull()) FNrSklepu.Add(Id, Nr->GetAsInteger());
      std::string Tytul = Trim(FSklepy->Query->FieldByName("Skrot")->GetAsString());
      if (Tytul.empty()) Tytul = Trim(FSklepy->Query->FieldByName("Nazwa")->GetAsString());
      Kolumny.emplace_back("SklepId" + IntToStr(Id), Tytul);
    }
  } else {
    // Example: values A, B, C and shops 1:A, 2:C, 3:null, 4:A give counts A 2, B 0, C 1. That
    // yields columns A (0) and C (1); shops 1 and 4 map to 0, shop 2 to 1, and shop 3 to none.
    for (int I = 0; I < Parametr->GetLiczbaWartosci(); ++I) FIloscSklepowWartosci.Add(Parametr->GetIdWartosci(I), 0);
    for (int I = 0; I < FSklepy->GetLiczbaElementow(); ++I) {
      FSklepy->SetPozycja(I);
      TMField* W = FSklepy->Query->FieldByName(Kolumna);
      int Pozycja = FIloscSklepowWartosci.IndexOf(AsIntegerOr(W, -1), Pozycja);
      if (W->GetIsNull() || Pozycja < 0) continue;
      FIloscSklepowWartosci.SetPointers(Pozycja, FIloscSklepowWartosci.GetPointers(Pozycja) + 1);
      Wartosci.Add(FSklepy->GetBiezaceId(), W->GetAsInteger());
    }
    for (int I = 0; I < Parametr->GetLiczbaWartosci(); ++I) {
      const int Id = Parametr->GetIdWartosci(I);
      int Ile = 0;
      // Values held by no shop get no column.
      if (!FIloscSklepowWartosci.Contains(Id, Ile) || Ile == 0) continue;
      FWartoscDoKolumny.Add(Id, FWartoscWKolumnie.Add(Id));
      Kolumny.emplace_back("KPWId" + IntToStr(Id), Trim(Parametr->GetTekstWartosci(I)));
    }
    for (int I = 0; I < Wartosci.GetCount(); ++I) {
      int K;
      if (FWartoscDoKolumny.Contains(Wartosci.GetPointers(I), K)) FSklepDoKolumny.Add(Wartosci.GetKeys(I), K);
    }
  }
  // The user's widths stay while the columns are the same ones.
  TMSections* S = HdSklepy->Sections();
  bool Przebuduj = S->Count() != static_cast<int>(Kolumny.size());
  for (int I = 0; !Przebuduj && I < S->Count(); ++I)
    Przebuduj = (*S)[I]->Alignment() != maLeftTop || (*S)[I]->Name() != Kolumny[I].first ||
                (*S)[I]->Title() != Kolumny[I].second;
  if (Przebuduj) {
    S->Clear();
    for (const auto& [Nazwa, Tytul] : Kolumny) {
      TMSection* K = S->Add();
      K->SetName(Nazwa);
      K->SetTitle(Tytul);
      K->SetMinSize(10);
      K->SetMaxSize(1000);
      // New columns start 100 wide, and the user can size them between 10 and 1000.
      K->SetSize(100);
      K->SetTitleAlignment(maCenter);
      K->SetAlignment(maLeftTop);
      K->SetAllowClick(false);
    }
  }
}

void TFmHLVWykazTowPorownanieGrupSklepow::Odswiez(bool pelne) {
  // The timer rests while the columns and rows are rebuilt. ScopeExit turns it back on even when
  // the refresh throws.
  TimerSklepy->SetEnabled(false);
  {
    auto Sprzatanie = ScopeExit([&] { TimerSklepy->SetEnabled(true); });
    FCykl.Odswiez([&] {
      ZbudujKolumny();
      GrZnajdzSklepy->Invalidate();
      // After the base refresh, GrSklepy takes the row count and top row of GrDane, even if the
      // refresh fails.
      auto Sprzatanie = ScopeExit([&] { ObsluzKomunikatOdroczony(0); });
      TFmHLVWykazTowarow::Odswiez(pelne);
    });
  }
  // A full queue request for the products now in view.
  ObsluzKolejki(true);
}

// ---- controls

void TFmHLVWykazTowPorownanieGrupSklepow::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbGrupowanie) {
    // The items are rebuilt only when their count differs from the parameters plus the "<bez
    // grupowania>" item.
    if (CbGrupowanie->Items()->Count() != FParametry->GetLiczbaElementow() + 1) {
      CbGrupowanie->Items()->Clear();
      CbGrupowanie->Items()->Add("<bez grupowania>");
      for (int I = 0; I < FParametry->GetLiczbaElementow(); ++I) {
        FParametry->SetPozycja(I);
        CbGrupowanie->Items()->Add(FParametry->GetNazwa());
      }
    }
    // Item 0 means no grouping, and parameter position p is item p + 1. A grouping parameter that
    // is gone resets to none.
    int Pozycja = 0;
    if (FGrupowanieParId >= 0) {
      if (FParametry->UstawSieNaElemencie(FGrupowanieParId, -1))
        Pozycja = FParametry->GetPozycja() + 1;
      else
        FGrupowanieParId = -1;
    }
    CbGrupowanie->SetItemIndex(Pozycja);
  } else if (Kontrolka == EdFiltrParametrySklepow) {
    bool Aktywny = false;
    EdFiltrParametrySklepow->SetText(FFiltrParametrow->OpisFiltru(Aktywny));
    // Red text marks an active shop filter.
    EdFiltrParametrySklepow->Font()->SetColor(Aktywny ? clRed : clBlack);
  } else if (Kontrolka == CbPole) {
    CbPole->SetItemIndex(FTypyDanych.GetBiezacyIndeks());
  } else if (Kontrolka == GrSklepy) {
    GrSklepy->Invalidate();
  }
  TFmHLVWykazTowarow::DaneDoKontrolki(Kontrolka);
}

void TFmHLVWykazTowPorownanieGrupSklepow::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == CbGrupowanie) {
    const int I = CbGrupowanie->ItemIndex();
    int Id = -1;
    if (I >= 1 && I <= FParametry->GetLiczbaElementow()) {
      FParametry->SetPozycja(I - 1);
      Id = FParametry->GetBiezaceId();
    }
    // Focus returns to the control that had it before the list dropped down, and then the refresh
    // runs.
    PrzywrocAktywnaKontrolke();
    if (Id != FGrupowanieParId) {
      FGrupowanieParId = Id;
      Odswiez(true);
    }
  } else if (Kontrolka == CbPole) {
    PrzywrocAktywnaKontrolke();
    const int Byl = FTypyDanych.GetBiezacyIndeks();
    FTypyDanych.SetBiezacyIndeks(CbPole->ItemIndex());
    // A new data kind keeps the columns, so the refresh is not full.
    if (FTypyDanych.GetBiezacyIndeks() != Byl) Odswiez(false);
  }
  TFmHLVWykazTowarow::KontrolkaDoDanych(Kontrolka);
}

bool TFmHLVWykazTowPorownanieGrupSklepow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                           bool Dozwolony) {
  if (Przycisk->HasName("FiltrParametrySklepow")) {
    if (!Dozwolony) return false;
    NacisnijPrzycisk(SbFiltrParametrySklepow);
    return true;
  }
  if (Przycisk->HasName("GrupowanieSklepow")) {
    // Alt+G works only while one of the grids is the active list.
    if (!CzyWykazAktywny()) return false;
    AktywujKontrolke(CbGrupowanie);
    CbGrupowanie->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrPole")) {
    if (!Dozwolony) return false;
    AktywujKontrolke(CbPole);
    CbPole->SetDroppedDown(true);
    return true;
  }
  return TFmHLVWykazTowarow::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool TFmHLVWykazTowPorownanieGrupSklepow::CzyWykazAktywny() {
  // The shop grid counts as the list too, so list shortcuts work from it.
  return AktywnaKontrolka() == GrSklepy || TFmHLVWykazTowarow::CzyWykazAktywny();
}

void TFmHLVWykazTowPorownanieGrupSklepow::PrzyZamknieciu() {
  // Timer, then cycle, then the base, for the same reason as in the destructor.
  TimerSklepy->SetEnabled(false);
  FCykl.Zatrzymaj();
  TFmHLVWykazTowarow::PrzyZamknieciu();
}

void TFmHLVWykazTowPorownanieGrupSklepow::SbFiltrParametrySklepowClick(TObject*) {
  // The filter pops up under the edit, from its left edge to the button's right edge. The button's
  // rectangle is passed along; only a confirmed filter (true) refreshes.
  const TPoint Lewy = EdFiltrParametrySklepow->ClientToScreen(TPoint{0, EdFiltrParametrySklepow->Height()});
  const TPoint Przycisk = SbFiltrParametrySklepow->ClientToScreen(TPoint{0, 0});
  const TRect Prostokat{Przycisk.X, Przycisk.Y, Przycisk.X + SbFiltrParametrySklepow->Width(),
                        Przycisk.Y + SbFiltrParametrySklepow->Height()};
  if (!FFiltrParametrow->Pokaz(Lewy.X, Lewy.Y, Prostokat.Right - Lewy.X, &Prostokat)) return;
  DaneDoKontrolki(EdFiltrParametrySklepow);
  Odswiez(true);
}

// ---- cells

int TFmHLVWykazTowPorownanieGrupSklepow::IdTowaruWWierszu(int wiersz) {
  // Out of range gives -1. Otherwise the list's current position is moved to the row, and
  // ScopeExit pairs EndScrollUpdate even if positioning throws.
  if (wiersz < 0 || wiersz >= Lista->GetLiczbaElementow()) return -1;
  Lista->Query->BeginScrollUpdate();
  int Id = -1;
  {
    auto Sprzatanie = ScopeExit([&] { Lista->Query->EndScrollUpdate(); });
    Lista->SetPozycja(wiersz);
    Id = Lista->GetBiezaceId();
  }
  return Id;
}

int TFmHLVWykazTowPorownanieGrupSklepow::PobierzIdTowarow(TQelSetOfIntegers& towary, int pierwszy, int ile) {
  towary.Clear();
  // Example with 50 rows: first -5 and count 20 read rows 0..19; first 45 and count 20 read rows
  // 45..49.
  pierwszy = std::max(pierwszy, 0);
  ile = std::min(ile, Lista->GetLiczbaElementow() - pierwszy);
  if (ile <= 0) return 0;
  {
    TScrollUpdateGuard Przewijanie(Lista->Query);
    for (int I = pierwszy; I < pierwszy + ile; ++I) {
      Lista->SetPozycja(I);
      towary.Add(Lista->GetBiezaceId());
    }
  }
  return towary.GetCount();
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  const int Tow = IdTowaruWWierszu(ARow);
  // Text comes from the cycle buffer for the current data kind, the product, and the column the
  // shop maps to.
  if (Tow >= 0) FCykl.Bufor.TekstKomorki(Txt, FTypyDanych.GetBiezacyTyp(), Tow, ACol, FSklepDoKolumny);
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyGetAlignment(TObject*, int ACol, int ARow, TMAlignment& Al) {
  const int Tow = IdTowaruWWierszu(ARow);
  if (Tow >= 0) FCykl.Bufor.WyrownanieKomorki(Al, FTypyDanych.GetBiezacyTyp(), Tow, ACol, FSklepDoKolumny);
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrZnajdzSklepyGetText(TObject*, int ACol, int, std::string& Txt) {
  Txt.clear();
  if (FGrupowanieParId < 0) {
    int Nr;
    // Without grouping each column names its shop's number; with grouping, for example, 3 shops
    // holding a value give "3 sklepy".
    if (ACol >= 0 && ACol < FSklepWKolumnie.GetCount() && FNrSklepu.Contains(FSklepWKolumnie.GetValues(ACol), Nr))
      Txt = "sklep nr " + IntToStr(Nr);
  } else if (ACol >= 0 && ACol < FWartoscWKolumnie.GetCount()) {
    int Ile = 0;
    FIloscSklepowWartosci.Contains(FWartoscWKolumnie.GetValues(ACol), Ile);
    Txt = Sklepow(Ile);
  }
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrZnajdzSklepyGetColors(TObject*, int, int, TColor& BGColor,
                                                                  TColor& FGColor, bool) {
  BGColor = clBtnFace;
  // Navy for shop columns, purple for value columns.
  FGColor = FGrupowanieParId < 0 ? RGB(0, 0, 128) : RGB(128, 0, 128);
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyGetColors(TObject*, int ACol, int ARow, TColor& BGColor,
                                                            TColor& FGColor, bool Highlighted) {
  // The flag tells the shared UstalKoloryKomorki that the shop grid is being drawn, and ScopeExit
  // clears it again.
  FRysowanieSklepow = true;
  auto Sprzatanie = ScopeExit([&] { FRysowanieSklepow = false; });
  UstalKoloryKomorki(ACol, ARow, BGColor, FGColor, Highlighted);
}

namespace {
// Dark enough to read at 4.5:1 on every tint below, the current row's
// included; the grey still tells an unmarked row from a marked black one.
constexpr TColor TekstSzary = RGB(76, 76, 76);
constexpr TColor TekstWyrozniony = RGB(160, 0, 0);
}  // namespace

void TFmHLVWykazTowPorownanieGrupSklepow::UstalKoloryKomorki(int kolumna, int wiersz, TColor& tlo, TColor& tekst,
                                                             bool podswietlona) {
  // Product cells take the base colours and the highlight check first; shop cells start from
  // nothing.
  TMCustomGrid* Siatka = FRysowanieSklepow ? static_cast<TMCustomGrid*>(GrSklepy) : GrDane;
  bool Wyrozniona = false;
  if (!FRysowanieSklepow) {
    TFmHLVWykazTowarow::UstalKoloryKomorki(kolumna, wiersz, tlo, tekst, podswietlona);
    Wyrozniona = WyroznienieKomorki(kolumna) != 0;
  }
  bool Zaznaczony = false;
  // Marks show only in mode 5. The product grid asks about its current row, and the shop grid
  // looks up its row in Zaznaczenie.
  if (Tryb == 5) {
    if (!FRysowanieSklepow)
      Zaznaczony = CzyBiezacyZaznaczony();
    else
      Zaznaczony = IdTowaruWWierszu(wiersz) >= 0 && Zaznaczenie->Contains(-1, wiersz);
  }
  // Only the focused cell of the active grid gets the navy background.
  const bool Fokus = podswietlona && AktywnaKontrolka() == Siatka && kolumna == Siatka->SelCol();
  if (Fokus) {
    tekst = Wyrozniona ? RGB(255, 223, 223) : Zaznaczony ? clWhite : RGB(192, 192, 192);
    tlo = RGB(0, 0, 128);
    return;
  }
  tekst = Wyrozniona ? TekstWyrozniony : Zaznaczony ? clBlack : TekstSzary;
  // Product cells are tinted blue; shop cells are tinted red for lock or price kinds and green
  // otherwise. Highlighted rows use the darker tint.
  if (!FRysowanieSklepow)
    tlo = podswietlona ? RGB(192, 192, 223) : RGB(224, 224, 255);
  else if (CzyTypBlokadyLubCeny(FTypyDanych.GetBiezacyTyp()))
    tlo = podswietlona ? RGB(223, 192, 192) : RGB(255, 224, 224);
  else
    tlo = podswietlona ? RGB(192, 223, 192) : RGB(224, 255, 224);
}

// ---- the two grids as one

void TFmHLVWykazTowPorownanieGrupSklepow::ZmianaBiezacegoWiersza(TObject* siatka) {
  // When the row counts differ, GrSklepy copies count, selection and top row from GrDane.
  // Otherwise the selection of the grid that moved is copied to the other one.
  if (GrSklepy->Rows() != GrDane->Rows()) {
    GrSklepy->SetRows(GrDane->Rows());
    GrSklepy->SetSelRow(GrDane->SelRow());
    GrSklepy->SetTopRow(GrDane->TopRow());
  } else if (siatka == GrDane) {
    GrSklepy->SetSelRow(GrDane->SelRow());
  } else if (siatka == GrSklepy) {
    GrDane->SetSelRow(GrSklepy->SelRow());
  }
}

bool TFmHLVWykazTowPorownanieGrupSklepow::CzyWyslacKomunikatOdroczony(int& parametr, TObject* siatka) {
  // The parameter says which grid leads: 1 for the shop grid, 0 for the product grid. A message is
  // needed only when the top rows differ.
  parametr = siatka == GrSklepy ? 1 : 0;
  return GrSklepy->TopRow() != GrDane->TopRow();
}

void TFmHLVWykazTowPorownanieGrupSklepow::ObsluzKomunikatOdroczony(int parametr) {
  // The row count is matched first so the top row can be set.
  if (GrSklepy->Rows() != GrDane->Rows()) GrSklepy->SetRows(GrDane->Rows());
  if (parametr == 1)
    GrDane->SetTopRow(GrSklepy->TopRow());
  else
    GrSklepy->SetTopRow(GrDane->TopRow());
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol,
                                                            int& ARow, int& ALeftCol, int& ATopRow, bool& EdMode,
                                                            bool& Handled) {
  // Handled is set so the grid does not navigate a second time, and Enter is ignored here.
  Handled = true;
  if (Nav == mgnReturn) return;
  const int StaraKolumna = ACol, StaraLewa = ALeftCol;
  GrSklepy->DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  // Columns are clamped into 0..last; with no columns every value becomes 0.
  const int Ostatnia = std::max(GrSklepy->Cols() - 1, 0);
  NawigacjaWSiatce(GrSklepy, Nav, std::clamp(StaraLewa, 0, Ostatnia), std::clamp(StaraKolumna, 0, Ostatnia),
                   std::clamp(ALeftCol, 0, Ostatnia), std::clamp(ACol, 0, Ostatnia));
  ZmianaBiezacegoWiersza(Sender);
}

void TFmHLVWykazTowPorownanieGrupSklepow::NawigacjaWSiatce(TMCustomGrid* siatka, TMGridNavigation nawigacja,
                                                           int, int staraKolumna, int, int nowaKolumna) {
  const bool WLewo = nawigacja == mgnLeft || nawigacja == mgnPageLeft;
  const bool WPrawo = nawigacja == mgnRight || nawigacja == mgnPageRight;
  if (siatka == GrSklepy) {
    // Left from column 0 while staying there, or Home, moves to the product grid.
    if ((WLewo && staraKolumna == 0 && nowaKolumna == 0) || nawigacja == mgnFirstCol || nawigacja == mgnFirstCell) {
      AktywujKontrolke(GrDane);
      if (WLewo) {
        int Aktywne = 0;
        for (int I = 0; I < Header->Sections()->Count(); ++I)
          if ((*Header->Sections())[I]->Active()) ++Aktywne;
        // Left shows the last active columns. Example: 8 active and 5 visible give left column 3,
        // with the last column selected.
        GrDane->SetLeftCol(std::max(Aktywne - GrDane->VisibleColCount(), 0));
        GrDane->SetSelCol(std::max(GrDane->Cols() - 1, 0));
      } else {
        GrDane->SetSelCol(0);
      }
    }
    return;
  }
  const int Ostatnia = std::max(GrDane->Cols() - 1, 0);
  // Right at the last column, or End, moves to the shop grid: at column 0 for Right, at its last
  // column otherwise. Nothing happens when the shop grid has no columns.
  if ((WPrawo && staraKolumna == Ostatnia && nowaKolumna == Ostatnia) || nawigacja == mgnLastCol ||
      nawigacja == mgnLastCell) {
    if (GrSklepy->Cols() == 0) return;
    AktywujKontrolke(GrSklepy);
    GrSklepy->SetSelCol(WPrawo ? 0 : GrSklepy->Cols() - 1);
  }
}

// ---- the worker cycle

void TFmHLVWykazTowPorownanieGrupSklepow::ObsluzKolejki(bool pelne) {
  const int N = std::max(GrSklepy->VisibleRowCount(), 1);
  TQelSetOfIntegers Towary(2 * N + 1);
  // Half a page above the top row and two pages in all. Example: 20 visible rows with top row 100
  // request rows 90..129.
  PobierzIdTowarow(Towary, GrSklepy->TopRow() - N / 2, 2 * N);
  // Filled columns are repainted one by one; the other callback repaints the whole grid.
  FCykl.ObsluzKolejki(
      pelne, FTypyDanych.GetBiezacyTyp(), Towary, FSklepDoKolumny,
      [this](int k) { GrSklepy->InvalidateColEx(k); }, [this] { GrSklepy->Invalidate(); });
}

void TFmHLVWykazTowPorownanieGrupSklepow::TimerSklepyTimer(TObject*) { ObsluzKolejki(false); }

void TFmHLVWykazTowPorownanieGrupSklepow::DoShow() {
  TFmHLVWykazTowarow::DoShow();
  // Only the first showing sets the layout and starts the cycle and the timer.
  if (!FPierwszePokazanie) return;
  FPierwszePokazanie = false;
  PanWszystkoResize(PanWszystko);
  FCykl.Uruchom();
  TimerSklepy->SetEnabled(true);
}

// ---- layout

int TFmHLVWykazTowPorownanieGrupSklepow::PrawaKrawedzFiltrow() { return LblPole1->Left() - 10; }

void TFmHLVWykazTowPorownanieGrupSklepow::PanWszystkoResize(TObject*) {
  const int W = PanWszystko->ClientWidth();
  const int M = std::max(Splitter->MinSize, SplitTowary->MinSize);
  // The assortment pane leaves room for the product pane (at least M) and the shop pane (at least
  // SplitTowary->MinSize). Example with width 1000, splitters 3 wide and Splitter->MinSize 100: M
  // is 200, so the assortment is at most 594 wide.
  const int MaksAsortyment = W - Splitter->Width() - M - SplitTowary->Width() - SplitTowary->MinSize;
  PanAsortymenty->SetWidth(std::max(Splitter->MinSize, std::min(PanAsortymenty->Width(), MaksAsortyment)));
  const int MaksDane = W - Splitter->MinSize - Splitter->Width() - SplitTowary->Width() - SplitTowary->MinSize;
  PanDane->SetWidth(std::max(M, std::min(PanDane->Width(), MaksDane)));
  // The article filter ends under CbStawka, and the producer edit ends where the article edit
  // ends, with its two buttons right after it.
  PanArtykul->SetAnchors(TAnchors(akLeft | akTop));
  PanArtykul->SetWidth(CbStawka->Left() + CbStawka->Width() - PanArtykul->Left());
  const int Prawa = PanArtykul->Left() + EdFiltrArtykul->Left() + EdFiltrArtykul->Width();
  EdFiltrProducent->SetWidth(Prawa - EdFiltrProducent->Left());
  SbFiltrProducent->SetLeft(Prawa - 1);
  SbFiltrBezProducenta->SetLeft(SbFiltrProducent->Left() + SbFiltrProducent->Width());
}

// ---- focus, search line and marks over both grids

void TFmHLVWykazTowPorownanieGrupSklepow::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter in the shop grid is handled as if it came from the product grid.
  TFmHLVWykazTowarow::ObsluzEnter(Kontrolka == GrSklepy ? GrDane : Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVWykazTowPorownanieGrupSklepow::CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod) {
  TFmHLVWykazTowarow::CzyWyjscZSiatki(Pozwol, Siatka, Naprzod);
  // Tabbing never leaves the shop grid.
  if (Siatka == GrSklepy) Pozwol = false;
}

TWinControl* TFmHLVWykazTowPorownanieGrupSklepow::ZapamietajAktywnaKontrolke() {
  // The shop grid is recorded before the base records its own choice.
  if (AktywnaKontrolka() == GrSklepy) ZapamietanaKontrolka = GrSklepy;
  return TFmHLVWykazTowarow::ZapamietajAktywnaKontrolke();
}

bool TFmHLVWykazTowPorownanieGrupSklepow::CzyPrzeszukiwarkaAktywna(bool sprawdzFokus) {
  TWinControl* A = AktywnaKontrolka();
  // With the focus check on, the search line is active only while a grid really has focus.
  if (sprawdzFokus && (A == GrDane || A == GrSklepy)) return A->Focused();
  return true;
}

void TFmHLVWykazTowPorownanieGrupSklepow::OdswiezPrzeszukiwarke() {
  TFmHLVWykazTowarow::OdswiezPrzeszukiwarke();
  GrZnajdzSklepy->Invalidate();
}

void TFmHLVWykazTowPorownanieGrupSklepow::KasujPrzeszukiwarke(bool pelne) {
  const bool Byl = !TekstWyszukiwania.empty();
  TFmHLVWykazTowarow::KasujPrzeszukiwarke(pelne);
  // Repainted only when there was text to clear and the strip already has a window handle.
  if (Byl && GrZnajdzSklepy->HandleAllocated()) GrZnajdzSklepy->Invalidate();
}

void TFmHLVWykazTowPorownanieGrupSklepow::ZaznaczWszystkie() {
  TFmHLVWykazTowarow::ZaznaczWszystkie();
  // These overrides repaint the shop grid after every change of marks, so its tints follow the
  // product grid.
  GrSklepy->Invalidate();
}

void TFmHLVWykazTowPorownanieGrupSklepow::OdznaczWszystkie() {
  TFmHLVWykazTowarow::OdznaczWszystkie();
  GrSklepy->Invalidate();
}

void TFmHLVWykazTowPorownanieGrupSklepow::OdwrocZaznaczenie() {
  TFmHLVWykazTowarow::OdwrocZaznaczenie();
  GrSklepy->Invalidate();
}

void TFmHLVWykazTowPorownanieGrupSklepow::ZaznaczTylkoBiezacy() {
  TFmHLVWykazTowarow::ZaznaczTylkoBiezacy();
  GrSklepy->Invalidate();
}

void TFmHLVWykazTowPorownanieGrupSklepow::ZmianaZaznaczenia(bool odswiezSiatke) {
  TFmHLVWykazTowarow::ZmianaZaznaczenia(odswiezSiatke);
  if (odswiezSiatke) GrSklepy->Invalidate();
}

void TFmHLVWykazTowPorownanieGrupSklepow::OdswiezWiersz(int wiersz) {
  TFmHLVWykazTowarow::OdswiezWiersz(wiersz);
  GrSklepy->InvalidateRowEx(wiersz);
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl), Alt = Shift.Contains(ssAlt);
  const bool Przelacz = (Key == VK_SPACE && !Ctrl && !Alt) || (Key == VK_RETURN && (Ctrl || Alt));
  // In mode 5, Space without Ctrl or Alt, or Enter with Ctrl or Alt, toggles the mark of the row.
  // The list is positioned on that row first, because the toggle reads the current product. The
  // key is then cleared before the product grid's handler sees it.
  if (Tryb == 5 && Przelacz && !GrSklepy->EditorMode() && CzyZaznaczanieDozwolone() &&
      IdTowaruWWierszu(GrSklepy->SelRow()) >= 0) {
    Lista->SetPozycja(GrSklepy->SelRow());
    bool Zaznacz = !CzyBiezacyZaznaczony();
    GrDaneButtonClick(GrDane, 0, GrSklepy->SelRow(), Zaznacz);
    GrSklepy->InvalidateRowEx(GrSklepy->SelRow());
    Key = 0;
  }
  GrDaneKeyDown(Sender, Key, Shift);
}

// ---- details

bool TFmHLVWykazTowPorownanieGrupSklepow::Szczegoly() {
  THLVBlokadaWykazu B(this);
  std::unique_ptr<TDmHLVElement> E = Lista->UtworzElement(nullptr);
  if (!E) return false;
  // An empty current id opens a blank element.
  if (!Lista->CzyBiezaceIdPuste()) E->Wczytaj(Lista->GetBiezaceId());
  if (auto* T = dynamic_cast<TDmHLVTowar*>(E.get())) {
    // The card's reports run for the shop of the pointed column or for
    // every shop the window compares, as the system is set.
    T->SklepyRaportow.Clear();
    const int K = GrSklepy->SelCol();
    // When the configuration value read here is nonzero and the shop grid has a column selected,
    // the reports cover only the shops mapped to that column; otherwise they cover every mapped
    // shop.
    if (Lista->Wykazy->ParametrKonfiguracji(354, true)->GetAsInteger() != 0 && AktywnaKontrolka() == GrSklepy &&
        K >= 0 && K < HdSklepy->Sections()->Count()) {
      // A column of a parameter value stands for all the shops holding it.
      for (int I = 0; I < FSklepDoKolumny.GetCount(); ++I)
        if (FSklepDoKolumny.GetPointers(I) == K) T->SklepyRaportow.Add(FSklepDoKolumny.GetKeys(I));
    } else {
      for (int I = 0; I < FSklepDoKolumny.GetCount(); ++I) T->SklepyRaportow.Add(FSklepDoKolumny.GetKeys(I));
    }
  }
  return E->Edytuj();
}

namespace {

// Lets the product lists open this comparison window through the registered service.
struct TUslugiSklepowWykazuTowarow : THLVUslugiSklepowWykazuTowarow {
  TFmHLVWykazElementow* WykazPorownaniaGrupSklepow(TDmHLVListaElementow* Lista, int Tryb) override {
    return new TFmHLVWykazTowPorownanieGrupSklepow(nullptr, static_cast<char>(Tryb), Lista);
  }
};

}  // namespace

void ZainstalujWykazTowPorownanieGrupSklepow() {
  HLVZarejestrujUsluge<THLVUslugiSklepowWykazuTowarow>(std::make_shared<TUslugiSklepowWykazuTowarow>());
}
