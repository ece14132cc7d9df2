/*
 * Window for a list module's elements. It shows the module's query and lets the user browse, pick
 * one, pick one or all, or mark many, and it runs details, add, clone, delete, restore and print.
 * Tryb picks the behaviour: 0 browses, 1 and 2 choose, 3 and 4 rely on query bookmarks, and 5
 * marks rows into Zaznaczenie. Button clicks, menu items and row actions end in the same action
 * methods, which report a change so Odswiez reloads and OdswiezStan re-evaluates the bar. The
 * module's Wybierz… functions at the end create the window for a mode, show it modally, save its
 * settings and read back the choice.
 */
#include "backoffice/framework/Fhlvwyk.h"

#include <algorithm>

#include "backoffice/framework/Dhlvdrwy.h"
#include "backoffice/framework/Dhlvelem.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"

namespace {

// Creates a named menu item with its click handler, appends it to the menu and returns it for the
// caller's field.
TMenuItem* Pozycja(TPopupMenu* Menu, const char* Nazwa, const char* Tekst, TNotifyEvent Klik) {
  TMenuItem* P = NewItem(Tekst, 0, false, true, std::move(Klik), Nazwa);
  Menu->Items()->Add(P);
  return P;
}

// The shop id -1 stands for an element of this database.
constexpr int TenSklep = -1;

}  // namespace

// Builds the window in code: the bar's buttons with their keys, a 41-pixel filter panel on top,
// the row menu, and the print menu. The print menu's items call Drukuj with mode 0 printer, 1
// Excel, 2 TXT or 3 OpenOffice, or take the template path.
TFmHLVWykazElementow::TFmHLVWykazElementow(TComponent* owner, TDmHLVListaElementow* lista, char tryb)
    : TFmHLVWDDlgBase(owner), Zaznaczenie(std::make_unique<TQelSetOfCoords>(200)), Lista(lista), Tryb(tryb) {
  SetName("FmHLVWykazElementow");
  SetBounds(0, 0, 510, 231);
  SetBorderIcons(biSystemMenu | biMaximize);
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Wszystko", "Wszystko", ShortCut(VK_F3, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Drukuj", "Drukuj", ShortCut(VK_F4, TShiftState()));
  // In mode 5 UstawPrzyciski turns Ins and Del into select-all and unselect-all.
  DodajPrzycisk(StatBar, "Ins", "Dodaj", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Klonuj", "Klonuj", ShortCut(VK_INSERT, TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "Del", "Usuń", ShortCut(VK_DELETE, TShiftState()));
  DodajPrzycisk(StatBar, "Kontekst", "Kontekst", ShortCut(VK_F9, TShiftState()));
  DodajPrzycisk(StatBar, "Szczegoly", "Szczegóły", ShortCut(VK_F7, TShiftState()));
  DodajPrzycisk(StatBar, "Odswiez", "Odswież", ShortCut(VK_F8, TShiftState()));
  PanFiltry = new TPanel(this);
  PanFiltry->SetName("PanFiltry");
  PanFiltry->SetParent(this);
  PanFiltry->SetAlign(alTop);
  PanFiltry->SetHeight(41);
  PanFiltry->SetBevelOuter(bvNone);
  PopMen = new TPopupMenu(this);
  PopMen->SetName("PopMen");
  PMISzczegoly = Pozycja(PopMen, "PMISzczegoly", "&Szczegóły", [this](TObject* S) { PMISzczegolyClick(S); });
  PMIDodaj = Pozycja(PopMen, "PMIDodaj", "&Dodaj", [this](TObject* S) { PMIDodajClick(S); });
  PMIUsun = Pozycja(PopMen, "PMIUsun", "&Usuń", [this](TObject* S) { PMIUsunClick(S); });
  PMIPrzywroc = Pozycja(PopMen, "PMIPrzywroc", "&Przywróć", [this](TObject* S) { PMIPrzywrocClick(S); });
  PopMenDrukuj = new TPopupMenu(this);
  PopMenDrukuj->SetName("PopMenDrukuj");
  PMIDrukujNaDrukarce = Pozycja(PopMenDrukuj, "PMIDrukujNaDrukarce", "Wydruk na &drukarce",
                                [this](TObject*) { Drukuj(false, 0); });
  PMIDrukujDoExcel = Pozycja(PopMenDrukuj, "PMIDrukujDoExcel", "Eksport do &Excel",
                             [this](TObject*) { Drukuj(false, 1); });
  PMIDrukujDoPliku = Pozycja(PopMenDrukuj, "PMIDrukujDoPliku", "Eksport do pliku &TXT",
                             [this](TObject*) { Drukuj(false, 2); });
  PMIDrukujDoOpenOffice = Pozycja(PopMenDrukuj, "PMIDrukujDoOpenOffice", "Eksport do &OpenOffice",
                                  [this](TObject*) { Drukuj(false, 3); });
  PMIDrukujWgSzablonu = Pozycja(PopMenDrukuj, "PMIDrukujWgSzablonu", "Wydruk wg &szablonu",
                                [this](TObject*) { Drukuj(true, 0); });
}

TFmHLVWykazElementow::~TFmHLVWykazElementow() = default;

TDmHLVWDWykazy* TFmHLVWykazElementow::GetWykazy() { return Lista->Wykazy; }

// This version fills only the key and returns false, meaning no table printout; a window that
// fills the titles and returns true enables the printer and export items.
bool TFmHLVWykazElementow::ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) {
  tytul.clear();
  podtytul.clear();
  KluczWykazu(klucz);
  return false;
}

bool TFmHLVWykazElementow::CzyDrukowanieDostepne() {
  std::string T, P, K;
  // Printing is offered when a template handler is set or the table parameters exist.
  return bool(Lista->OnWydruk) || ParametryWydruku(T, P, K);
}

bool TFmHLVWykazElementow::PrzedWydrukiem() {
  // Holds scroll updates so that moving to each printed row does not repaint. It then takes the
  // lock as owner 0, waiting for it, so the result is true once it returns.
  Lista->Query->BeginScrollUpdate();
  return Zablokuj(true, 0);
}

void TFmHLVWykazElementow::PoWydruku() {
  // Undoes PrzedWydrukiem in reverse order.
  Odblokuj(0);
  Lista->Query->EndScrollUpdate();
}

void TFmHLVWykazElementow::PokazMenuDrukowania(TMStatusButton* przycisk) {
  std::string T, P, K;
  const bool Tabela = ParametryWydruku(T, P, K);
  for (TMenuItem* M : {PMIDrukujNaDrukarce, PMIDrukujDoExcel, PMIDrukujDoPliku, PMIDrukujDoOpenOffice})
    M->Enabled = Tabela;
  // The template item is shown only when the module has a print handler.
  PMIDrukujWgSzablonu->Visible = PMIDrukujWgSzablonu->Enabled = bool(Lista->OnWydruk);
  przycisk->DoPopupMenu(PopMenDrukuj);
}

void TFmHLVWykazElementow::UstawWierszDoWydruku(int nr) {
  // Maps a print row number to a list position; an empty list does nothing.
  const int Ostatni = Lista->GetLiczbaElementow() - 1;
  if (Ostatni < 0) return;
  nr = std::max(nr, 0);
  if (WierszeDoWydruku) {
    if (WierszeDoWydruku->GetIsEmpty()) return;
    // With chosen rows, nr indexes the set, clamped to its last entry: with 3 entries, nr 5 reads
    // entry 2. The position found is then clamped to the list.
    nr = WierszeDoWydruku->GetValues(std::min(nr, WierszeDoWydruku->GetCount() - 1));
  }
  Lista->SetPozycja(std::clamp(nr, 0, Ostatni));
}

void TFmHLVWykazElementow::Drukuj(bool wgSzablonu, char tryb) {
  if (!CzyMoznaDrukowac()) return;
  THLVBlokadaWykazu Blokada(this);
  // Resets the chosen rows on every way out, including Abort's exception, so they never carry into
  // the next print.
  struct TZwolnij {
    std::unique_ptr<TQelSetOfIntegers>& W;
    ~TZwolnij() { W.reset(); }
  } Zwolnij{WierszeDoWydruku};
  // Only the printer mode and the template path count as printing; modes 1 to 3 are exports.
  const bool Eksport = !wgSzablonu && tryb != 0;
  const std::string Tytul = Eksport ? "Eksport listy" : "Wydruk listy";
  const std::string Czy = Eksport ? " Czy eksportować ?" : " Czy drukować ?";
  const int Ilosc = Lista->GetLiczbaElementow();
  // An empty list asks before going on, with No as the default.
  if (Ilosc <= 0) {
    if (Application->MessageBox("Lista jest pusta." + Czy, Tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
      Abort();
  } else if (Tryb == 5) {
    // Only marking mode collects chosen rows.
    WierszeDoWydruku = std::make_unique<TQelSetOfIntegers>(64);
  }
  if (WierszeDoWydruku) {
    int Wiersz = 0;
    // Rows are numbered in the order DlaKazdegoWiersza visits them; a number is added only for a
    // marked row.
    DlaKazdegoWiersza([&](int S, int E) {
      if (Zaznaczenie->Contains(S, E)) WierszeDoWydruku->Add(Wiersz);
      ++Wiersz;
    });
    const std::string Co = Eksport ? "eksport" : "wydruk";
    const std::string Pytanie = "Lista zawiera elementów: " + IntToStr(Ilosc) + "\r\n" +
                                "Zaznaczono elementów: " + IntToStr(WierszeDoWydruku->GetCount()) + "\r\n" +
                                (Eksport ? "Czy eksportować" : "Czy drukować") + " tylko zaznaczone ?\r\n" +
                                "[tak] - " + Co + " tylko zaznaczonych\r\n" + "[nie] - " + Co +
                                " całej listy\r\n" + "[anuluj] - rezygnacja";
    // Yes keeps only the marked rows, No drops the set and prints the whole list, and Cancel
    // aborts.
    const int Odp = Application->MessageBox(Pytanie, Tytul, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1);
    if (Odp == IDNO) {
      WierszeDoWydruku.reset();
    } else if (Odp == IDYES) {
      // Asking for marked rows when none is marked needs a second confirmation.
      if (WierszeDoWydruku->GetIsEmpty() &&
          Application->MessageBox("Nie zaznaczono ani jednego elementu !" + Czy, Tytul,
                                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        Abort();
    } else {
      Abort();
    }
  }
  PrzedWydrukiem();
  // PoWydruku runs also when printing throws, so the lock and scroll hold are always released.
  auto Sprzatanie = ScopeExit([&] { PoWydruku(); });
  if (wgSzablonu) {
    // The handler gets null for the whole list, or the chosen row numbers.
    if (Lista->OnWydruk) Lista->OnWydruk(Lista, WierszeDoWydruku.get());
  } else {
    std::string T, P, K;
    if (!ParametryWydruku(T, P, K)) Abort();
    const int Wiersze = WierszeDoWydruku ? WierszeDoWydruku->GetCount() : Lista->GetLiczbaElementow();
    // The table printer calls back to prepare columns, move to each row, read each value and bind
    // columns.
    DrukujLubEksportujTabele(
        GetWykazy(), T, P, K, uint8_t(tryb), Wiersze,
        [this](THLVListaDanychKolumnyTabeli* Pula, THLVListaKolumnTabeli* Kolumny, uint8_t Tr) {
          PrzygotujKolumnyDoWydruku(Pula, Kolumny, char(Tr));
        },
        [this](int Nr) { UstawWierszDoWydruku(Nr); },
        [this](THLVDaneKolumnyTabeli* D, std::string& Tx, int& C, long double& L, TDateTime& Dt) {
          WartoscKolumnyDoWydruku(D, Tx, C, L, Dt);
        },
        [this](THLVDaneKolumnyTabeli* D) { PowiazKolumneDoWydruku(D); });
  }
}

// Reentrant counter lock. It is taken when the count is not positive or when the same owner holds
// it; owner 0 taking it twice gives a count of 2. Another owner either gets false at once or, with
// czekaj, polls every 50 ms until the count drops.
bool TFmHLVWykazElementow::Zablokuj(bool czekaj, int wlasciciel) {
  for (;;) {
    bool Wziety = false;
    {
      TCriticalSectionLock L(SekcjaBlokady);
      if (LicznikBlokady <= 0 || WlascicielBlokady == wlasciciel) {
        ++LicznikBlokady;
        WlascicielBlokady = wlasciciel;
        Wziety = true;
      }
    }
    if (Wziety) return true;
    if (!czekaj) return false;
    Sleep(50);
  }
}

void TFmHLVWykazElementow::Odblokuj(int wlasciciel) {
  TCriticalSectionLock L(SekcjaBlokady);
  // A release by any owner but the holder changes nothing; the owner is kept and is replaced by
  // the next taker.
  if (WlascicielBlokady == wlasciciel) --LicznikBlokady;
}

void TFmHLVWykazElementow::UstawTekstPrzyciskuWszystko(const std::string& tekst) {
  // A blank text keeps the button's default caption.
  if (Trim(tekst).empty()) return;
  if (TMStatusButton* P = StatBar->FindButton("Wszystko")) P->SetText(tekst);
}

void TFmHLVWykazElementow::ZapiszUstawieniaWykazu() {
  std::string K;
  KluczWykazu(K);
  // The same key that OtworzWykaz reads, so filter and placement come back on the next opening.
  K = "Wykazy\\" + K;
  ZapiszUstawieniaFiltru(K);
  ZapiszUstawieniaOkna(K);
}

// Window placement only, with no extra integer parameters.
void TFmHLVWykazElementow::WczytajUstawieniaOkna(const std::string& klucz) { WczytajUstawienia(klucz, nullptr); }
void TFmHLVWykazElementow::ZapiszUstawieniaOkna(const std::string& klucz) { ZapiszUstawienia(klucz, nullptr); }

void TFmHLVWykazElementow::FormClose(TObject*, TCloseAction&) { PrzyZamknieciu(); }

bool TFmHLVWykazElementow::CzyJestWiersz() { return Lista->GetPozycja() >= 0; }

bool TFmHLVWykazElementow::CzyJestBiezacy() {
  // Modes 3 and 4 need at least one bookmarked row instead of a current position.
  if (Tryb == 3 || Tryb == 4) return Lista->Query->GetBookmarkCount() > 0;
  return CzyJestWiersz();
}

bool TFmHLVWykazElementow::CzyBiezacyZaznaczony() {
  int S, I;
  // Only mode 5 reports a marked current row, and only when its identifiers are found in the set.
  return Tryb == 5 && !Zaznaczenie->GetIsEmpty() && Lista->GetIdentyfikatory(S, I) && Zaznaczenie->Contains(S, I);
}

void TFmHLVWykazElementow::IkonyDodatkoweWiersza(int& obrazekStatusu, int& maskaStatusu, bool) {
  // No extra status icon: -1 for both image and mask.
  obrazekStatusu = -1;
  maskaStatusu = -1;
}

void TFmHLVWykazElementow::TekstSzczegolow(bool skrot, std::string& tekst) {
  tekst = skrot ? "&Szczegóły" : "Szczegóły";
}

// Each action needs a current row. Cloning also needs adding to be allowed now; details, delete
// and restore need an active list.
bool TFmHLVWykazElementow::CzyMoznaSzczegoly() { return CzyJestWiersz() && CzyWykazAktywny(); }
bool TFmHLVWykazElementow::CzyMoznaKlonowacTeraz() { return CzyJestWiersz() && CzyMoznaDodacTeraz(); }
bool TFmHLVWykazElementow::CzyMoznaUsunacTeraz() { return CzyJestWiersz() && CzyWykazAktywny(); }
bool TFmHLVWykazElementow::CzyMoznaPrzywrocicTeraz() { return CzyJestWiersz() && CzyWykazAktywny(); }

void TFmHLVWykazElementow::OtworzWykaz(bool pelne) {
  std::string K;
  KluczWykazu(K);
  K = "Wykazy\\" + K;
  WczytajUstawieniaOkna(K);
  // Without pelne only placement is loaded; otherwise the filter, controls, columns and a first
  // refresh follow.
  if (!pelne) return;
  WczytajUstawieniaFiltru(K);
  DaneDoKontrolek();
  DostosujDoKolumn();
  // Marks the first refresh for the module; the flag is cleared again after a caught failure too.
  Lista->Otwieranie = true;
  try {
    Odswiez(true);
  } catch (const std::exception& E) {
    // The window still opens, empty, with the error shown once.
    Lista->Wyczysc();
    EMException::ShowExceptionNow(&E);
  }
  Lista->Otwieranie = false;
}

void TFmHLVWykazElementow::Odswiez(bool) {
  UstawTytul(false);
  TKMQuery* Q = Lista->Query;
  {
    // If refreshing throws, the bar and the marking notice are still updated before the exception
    // goes on.
    auto Sprzatanie = ScopeFail([&] {
      OdswiezStan();
      if (Tryb == 5) ZmianaZaznaczenia(false);
    });
    TUpdateGuard Aktualizacja(Q);
    THLVBlokadaWykazu B(this);
    // The query's updates are held and the list locked while the refresh runs behind a progress
    // window.
    WykonajZPostepem(GetWykazy(), false, nullptr, [this](TFmHLVProgress* P) { WykonajOdswiezanie(P); });
  }
  // A blank module title lets UstawTytul build one; otherwise the trimmed title is the caption.
  if (Trim(Lista->Tytul).empty())
    UstawTytul(true);
  else
    SetCaption(Trim(Lista->Tytul));
  OdswiezStan();
  if (Tryb == 5) ZmianaZaznaczenia(false);
}

void TFmHLVWykazElementow::WykonajOdswiezanie(TFmHLVProgress* postep) {
  UstawProgressTekst1(postep, "Trwa odświeżanie listy");
  UstawProgressTekst2(postep, Caption());
  // Pending ids set by Dodaj or Klonuj are read and reset, so they apply to this refresh only.
  int SklepId = Lista->SklepIdDoUstawienia, Id = Lista->IdDoUstawienia;
  Lista->SklepIdDoUstawienia = -1;
  Lista->IdDoUstawienia = -1;
  // Marks survive a refresh only in mode 5 with marking allowed. They are copied aside and rebuilt
  // from rows still present, so marks of vanished rows drop.
  bool Zachowaj = Tryb == 5 && CzyZaznaczanieDozwolone();
  TQelSetOfCoords Kopia(200);
  if (Zachowaj) {
    Kopia.CopySet(*Zaznaczenie);
    Zaznaczenie->Clear();
  }
  int Pozycja = -1;
  if (Lista->Query->Active() && !Lista->Query->GetIsEmpty()) {
    Pozycja = Lista->GetPozycja();
    // With no pending id, the current row's identifiers are remembered to find it again after
    // reloading.
    if (Pozycja >= 0 && Id < 0) Lista->GetIdentyfikatory(SklepId, Id);
  }
  PrzedOdswiezeniem(SklepId, Id);
  if (Lista->CzyMoznaOdswiezac()) Lista->Odswiez();
  int Nowa = PozycjaPoOdswiezeniu();
  const int N = Lista->GetLiczbaElementow();
  // Visits rows only while marks need restoring or the old row is still sought.
  for (int I = 0; I < N && (Zachowaj || (Nowa < 0 && Id >= 0)); ++I) {
    Lista->SetPozycja(I);
    int S, E;
    if (!Lista->GetIdentyfikatory(S, E)) continue;
    if (Zachowaj && Kopia.Contains(S, E)) {
      Zaznaczenie->Add(S, E);
      // In single choice only the first mark found is restored.
      if (CzyWyborPojedynczy()) Zachowaj = false;
    }
    if (Nowa < 0 && CzyTenSamElement(S, E, SklepId, Id)) Nowa = I;
  }
  // Falls back to the old index; for index 12 in a list now 8 rows long, min gives row 7.
  if (Nowa < 0) Nowa = Pozycja;
  if (Nowa >= 0 && N > 0) {
    // An old index past a shortened list lands on its last row.
    Lista->SetPozycja(std::min(Nowa, N - 1));
    // Modes 3 and 4 bookmark the restored row.
    if ((Tryb == 3 || Tryb == 4) && CzyJestWiersz()) Lista->Query->SetBookmark(true);
  }
}

bool TFmHLVWykazElementow::CzyMoznaZatwierdzic() {
  switch (Tryb) {
    case 1:
    case 3:
      return CzyJestBiezacy();
    case 2:
    case 4:
      return CzyJestBiezacy() || CzyWybranoWszystko();
    case 5: {
      if (!CzyZaznaczanieDozwolone()) return false;
      const int Ile = Zaznaczenie->GetCount();
      // Zero marks confirm only when an empty choice is allowed, one mark always does, and more
      // only when the choice is not single.
      return Ile == 0 ? PustyWyborDozwolony : Ile == 1 || !CzyWyborPojedynczy();
    }
    default:
      // Mode 0 and any mode not listed always allow confirming.
      return true;
  }
}

void TFmHLVWykazElementow::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // Missing buttons are skipped, and the text is changed only when one is given.
  auto Ustaw = [&](const char* Nazwa, bool Widoczny, bool Wlaczony, const char* Tekst = nullptr) {
    if (TMStatusButton* P = Pasek->FindButton(Nazwa)) {
      P->SetVisible(Widoczny);
      P->SetEnabled(Wlaczony);
      if (Tekst) P->SetText(Tekst);
    }
  };
  const bool Tryb5 = Tryb == 5;
  Ustaw("OK", Tryb != 0, Tryb == 0 || CzyMoznaZatwierdzic(), "OK");
  const bool Wszystko = CzyMoznaWybracWszystko() && (Tryb == 2 || Tryb == 4);
  Ustaw("Wszystko", Wszystko, Wszystko);
  // The cancel button reads "Powrót" when browsing, "Anuluj" when marking and "Bez wyboru" when
  // choosing.
  Ustaw("Anuluj", true, true, Tryb == 0 ? "Powrót" : Tryb5 ? "Anuluj" : "Bez wyboru");
  std::string T;
  TekstSzczegolow(false, T);
  Ustaw("Szczegoly", true, CzyMoznaSzczegoly(), T.c_str());
  // Refresh stays hidden yet enabled.
  Ustaw("Odswiez", false, true, "Odśwież");
  Ustaw("Kontekst", CzyJestKontekst(), CzyJestKontekst(), "Kontekst");
  const bool Znaczy = CzyWykazAktywny() && CzyZaznaczanieDozwolone();
  if (Tryb5) {
    Ustaw("Ins", !CzyWyborPojedynczy(), Znaczy, "Zaznacz wszystko");
    Ustaw("Del", !CzyWyborPojedynczy(), Znaczy, "Odznacz wszystko");
  } else {
    Ustaw("Ins", CzyMoznaDodawac(), CzyMoznaDodawac() && CzyMoznaDodacTeraz(), "Dodaj");
    // Del prefers an action it can do now: delete, then restore, then a disabled delete, then a
    // disabled restore, else hidden.
    if (CzyMoznaUsuwac() && CzyMoznaUsunacTeraz())
      Ustaw("Del", true, true, "Usuń");
    else if (CzyMoznaPrzywracac() && CzyMoznaPrzywrocicTeraz())
      Ustaw("Del", true, true, "Przywróć");
    else if (CzyMoznaUsuwac())
      Ustaw("Del", true, false, "Usuń");
    else if (CzyMoznaPrzywracac())
      Ustaw("Del", true, false, "Przywróć");
    else
      Ustaw("Del", false, false);
  }
  const bool Klon = !Tryb5 && CzyMoznaKlonowac();
  Ustaw("Klonuj", Klon, Klon && CzyMoznaKlonowacTeraz());
  Ustaw("Drukuj", CzyDrukowanieDostepne(), CzyMoznaDrukowac());
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
  OznaczPrzyciskEnter();
}

void TFmHLVWykazElementow::OznaczPrzyciskEnter() {
  // Shows ", Enter" beside the key of the button that AkcjaNaWierszu clicks for the current row.
  // Both texts are cleared first, so at most one shows it.
  const char* Cel = nullptr;
  const int P = Lista->GetPozycja();
  if (P >= 0 && P < Lista->GetLiczbaElementow()) {
    if (Tryb == 0)
      Cel = "Szczegoly";
    else if (Tryb != 5)
      Cel = "OK";
    else if (CzyZaznaczanieDozwolone() && Zaznaczenie->GetCount() == 1 && CzyBiezacyZaznaczony())
      Cel = "OK";
  }
  for (const char* N : {"Szczegoly", "OK"})
    if (TMStatusButton* B = StatBar->FindButton(N)) {
      B->SetShortCutText("");
      if (Cel && std::string(Cel) == N) B->SetShortCutText(ShortCutToText(B->ShortCut()) + ", Enter");
    }
}

bool TFmHLVWykazElementow::Klik(const char* Nazwa) {
  TMStatusButton* B = StatBar->FindButton(Nazwa);
  // False for a missing button, or when DoClick reports the click was not carried out.
  return B && B->DoClick();
}

void TFmHLVWykazElementow::Zatwierdz() {
  // Controls are stored first, so the module confirms with the values on screen.
  KontrolkiDoDanych();
  bool Ok;
  {
    THLVBlokadaWykazu B(this);
    Ok = Lista->ZatwierdzWybor(this, Zaznaczenie.get());
  }
  if (Ok)
    SetModalResult((Tryb == 2 || Tryb == 4) && CzyWybranoWszystko() ? mrAll : mrOk);
  else if (Tryb == 5)
    ZmianaZaznaczenia(true);
}

bool TFmHLVWykazElementow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  const bool Tryb5 = Tryb == 5;
  // Clears the search box, and refreshes only when the action reports a change.
  auto Wykonaj = [this](bool (TFmHLVWykazElementow::*Akcja)()) {
    KasujPrzeszukiwarke(false);
    if ((this->*Akcja)()) Odswiez(true);
  };
  if (Przycisk->HasName("OK")) {
    // OK, Wszystko, Anuluj and Drukuj respect the control's Dozwolony flag; details, refresh and
    // the edit actions do not check it.
    if (!Dozwolony || Tryb == 0 || !CzyMoznaZatwierdzic()) return false;
    Zatwierdz();
    return true;
  }
  if (Przycisk->HasName("Wszystko")) {
    if (!Dozwolony || !CzyMoznaWybracWszystko() || (Tryb != 2 && Tryb != 4)) return false;
    SetModalResult(mrAll);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Szczegoly")) {
    if (!CzyMoznaSzczegoly()) return false;
    Wykonaj(&TFmHLVWykazElementow::Szczegoly);
    return true;
  }
  if (Przycisk->HasName("Odswiez")) {
    Odswiez(true);
    return true;
  }
  if (Przycisk->HasName("Drukuj")) {
    if (!Dozwolony || !CzyMoznaDrukowac()) return false;
    KasujPrzeszukiwarke(false);
    PokazMenuDrukowania(Przycisk);
    return true;
  }
  if (Przycisk->HasName("Kontekst")) {
    if (!CzyJestKontekst()) return false;
    Wykonaj(&TFmHLVWykazElementow::EdytujKontekst);
    return true;
  }
  if (Przycisk->HasName("Ins")) {
    if (Tryb5) {
      if (!CzyWykazAktywny() || !CzyZaznaczanieDozwolone()) return false;
      // In single choice "mark all" marks only the current row.
      if (CzyWyborPojedynczy())
        ZaznaczTylkoBiezacy();
      else
        ZaznaczWszystkie();
      return true;
    }
    if (!CzyMoznaDodawac() || !CzyMoznaDodacTeraz()) return false;
    Wykonaj(&TFmHLVWykazElementow::Dodaj);
    return true;
  }
  if (Przycisk->HasName("Klonuj")) {
    if (Tryb5 || !CzyMoznaKlonowac() || !CzyMoznaKlonowacTeraz()) return false;
    Wykonaj(&TFmHLVWykazElementow::Klonuj);
    return true;
  }
  if (Przycisk->HasName("Del")) {
    if (Tryb5) {
      if (!CzyWykazAktywny() || !CzyZaznaczanieDozwolone()) return false;
      OdznaczWszystkie();
      return true;
    }
    if (CzyMoznaUsuwac() && CzyMoznaUsunacTeraz())
      Wykonaj(&TFmHLVWykazElementow::Usun);
    else if (CzyMoznaPrzywracac() && CzyMoznaPrzywrocicTeraz())
      Wykonaj(&TFmHLVWykazElementow::Przywroc);
    else
      return false;
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVWykazElementow::AkcjaNaWierszu(int wiersz, bool ctrl) {
  // Out-of-range rows are ignored. Ctrl or browsing opens details. In mode 5 the first activation
  // of a row marks only it and the next one, with it the sole mark, confirms; other modes confirm
  // at once.
  if (wiersz < 0 || wiersz >= Lista->GetLiczbaElementow()) return;
  Lista->SetPozycja(wiersz);
  if (ctrl || Tryb == 0) {
    Klik("Szczegoly");
  } else if (Tryb == 5) {
    if (!CzyZaznaczanieDozwolone() || !CzyJestWiersz()) return;
    if (Zaznaczenie->GetCount() == 1 && CzyBiezacyZaznaczony())
      Klik("OK");
    else
      ZaznaczTylkoBiezacy();
  } else {
    Klik("OK");
  }
}

bool TFmHLVWykazElementow::Szczegoly() {
  THLVBlokadaWykazu B(this);
  // A fresh element is loaded from the current id unless it is empty, and its edit result decides
  // the refresh.
  std::unique_ptr<TDmHLVElement> E = Lista->UtworzElement(nullptr);
  if (!E) return false;
  if (!Lista->CzyBiezaceIdPuste()) E->Wczytaj(Lista->GetBiezaceId());
  return E->Edytuj();
}

bool TFmHLVWykazElementow::Dodaj() {
  THLVBlokadaWykazu B(this);
  std::unique_ptr<TDmHLVElement> E = Lista->UtworzElement(nullptr);
  if (!E) return false;
  bool Wynik = PrzygotujNowyElement(E.get()) && E->Edytuj();
  // Once the new element is saved, its id is queued so the next refresh makes it current; shop -1
  // means this database.
  if (Wynik && !E->CzyNowy()) {
    Lista->SklepIdDoUstawienia = -1;
    Lista->IdDoUstawienia = Lista->IdDodanego = E->GetId();
    PoDodaniuElementu(E.get());
  }
  return Wynik;
}

bool TFmHLVWykazElementow::Klonuj() {
  THLVBlokadaWykazu B(this);
  std::unique_ptr<TDmHLVElement> Zrodlo = Lista->UtworzElement(nullptr);
  // Cloning needs a current id; the loaded source is passed to UtworzElement for the new element.
  if (!Zrodlo || Lista->CzyBiezaceIdPuste()) return false;
  Zrodlo->Wczytaj(Lista->GetBiezaceId());
  std::unique_ptr<TDmHLVElement> E = Lista->UtworzElement(Zrodlo.get());
  if (!E) return false;
  bool Wynik = E->Edytuj();
  if (Wynik && !E->CzyNowy()) {
    Lista->SklepIdDoUstawienia = -1;
    Lista->IdDoUstawienia = Lista->IdDodanego = E->GetId();
    PoDodaniuElementu(E.get());
  }
  return Wynik;
}

bool TFmHLVWykazElementow::Usun() {
  THLVBlokadaWykazu B(this);
  Lista->UsunElement(Lista->GetBiezaceId());
  // Always reports a change, so the list is refreshed.
  return true;
}

bool TFmHLVWykazElementow::Przywroc() {
  THLVBlokadaWykazu B(this);
  Lista->PrzywrocElement(Lista->GetBiezaceId());
  return true;
}

template <class F>
void TFmHLVWykazElementow::DlaKazdegoWiersza(F f) {
  TKMQuery* Q = Lista->Query;
  // Moves the position through every row with scroll updates held; rows without identifiers are
  // skipped.
  TScrollUpdateGuard Przewijanie(Q);
  for (int I = 0, N = Lista->GetLiczbaElementow(); I < N; ++I) {
    Lista->SetPozycja(I);
    int S, E;
    if (Lista->GetIdentyfikatory(S, E)) f(S, E);
  }
}

// Here a marking change only re-evaluates the bar.
void TFmHLVWykazElementow::ZmianaZaznaczenia(bool) { OdswiezStan(); }

namespace {

// Every marking ends with the notice, also when it fails.
template <class F>
void Zaznaczanie(TFmHLVWykazElementow* O, F f) {
  // With marking off nothing runs and no notice is sent.
  if (!O->CzyZaznaczanieDozwolone()) return;
  auto Sprzatanie = ScopeExit([&] { O->ZmianaZaznaczenia(false); });
  f();
}

}  // namespace

void TFmHLVWykazElementow::ZaznaczWszystkie() {
  Zaznaczanie(this, [this] {
    // Single choice ignores "mark all", though the notice is still sent.
    if (CzyWyborPojedynczy()) return;
    Zaznaczenie->Clear();
    DlaKazdegoWiersza([this](int S, int E) { Zaznaczenie->Add(S, E); });
  });
}

void TFmHLVWykazElementow::OdznaczWszystkie() {
  Zaznaczanie(this, [this] { Zaznaczenie->Clear(); });
}

void TFmHLVWykazElementow::OdwrocZaznaczenie() {
  Zaznaczanie(this, [this] {
    // Marks exactly the unmarked visible rows: {A,B} over rows A, B and C becomes {C}; marks of
    // rows not listed are lost.
    if (CzyWyborPojedynczy()) return;
    TQelSetOfCoords Kopia(200);
    Kopia.CopySet(*Zaznaczenie);
    Zaznaczenie->Clear();
    DlaKazdegoWiersza([&](int S, int E) {
      if (!Kopia.Contains(S, E)) Zaznaczenie->Add(S, E);
    });
  });
}

void TFmHLVWykazElementow::ZaznaczBiezacy(bool zaznacz) {
  int S, E;
  // Sends no notice itself; ZaznaczTylkoBiezacy wraps it.
  if (!Lista->GetIdentyfikatory(S, E)) return;
  if (zaznacz)
    Zaznaczenie->Add(S, E);
  else
    Zaznaczenie->Remove(S, E);
}

void TFmHLVWykazElementow::ZaznaczTylkoBiezacy() {
  Zaznaczanie(this, [this] {
    Zaznaczenie->Clear();
    ZaznaczBiezacy(true);
  });
}

void TFmHLVWykazElementow::UstawMenuKontekstowe(bool) {
  PMISzczegoly->Enabled = CzyMoznaSzczegoly();
  TekstSzczegolow(true, PMISzczegoly->Caption);
  PMIDodaj->Visible = CzyMoznaDodawac();
  // Each item is enabled only when it is also visible.
  PMIDodaj->Enabled = PMIDodaj->Visible && CzyMoznaDodacTeraz();
  PMIUsun->Visible = CzyMoznaUsuwac();
  PMIUsun->Enabled = PMIUsun->Visible && CzyMoznaUsunacTeraz();
  PMIPrzywroc->Visible = CzyMoznaPrzywracac();
  PMIPrzywroc->Enabled = PMIPrzywroc->Visible && CzyMoznaPrzywrocicTeraz();
}

void TFmHLVWykazElementow::PokazMenuKontekstowe(int wiersz, int x, int y) {
  const bool Wiersz = wiersz >= 0 && wiersz < Lista->GetLiczbaElementow();
  // A click off the rows keeps the current position.
  if (Wiersz) Lista->SetPozycja(wiersz);
  UstawMenuKontekstowe(Wiersz);
  PopMen->Popup(x, y);
}

void TFmHLVWykazElementow::PMISzczegolyClick(TObject*) {
  if (!CzyMoznaSzczegoly()) return;
  KasujPrzeszukiwarke(false);
  if (Szczegoly()) Odswiez(true);
}

void TFmHLVWykazElementow::PMIDodajClick(TObject*) {
  // The menu may open in any state, so each handler repeats the buttons' checks; mode 5 blocks
  // add, delete and restore.
  if (Tryb == 5 || !CzyMoznaDodawac() || !CzyMoznaDodacTeraz()) return;
  KasujPrzeszukiwarke(false);
  if (Dodaj()) Odswiez(true);
}

void TFmHLVWykazElementow::PMIUsunClick(TObject*) {
  if (Tryb == 5 || !CzyMoznaUsuwac() || !CzyMoznaUsunacTeraz()) return;
  KasujPrzeszukiwarke(false);
  if (Usun()) Odswiez(true);
}

void TFmHLVWykazElementow::PMIPrzywrocClick(TObject*) {
  if (Tryb == 5 || !CzyMoznaPrzywracac() || !CzyMoznaPrzywrocicTeraz()) return;
  KasujPrzeszukiwarke(false);
  if (Przywroc()) Odswiez(true);
}

// The list module's selections through its window.

namespace {

using TOkno = std::unique_ptr<TFmHLVWykazElementow>;

TOkno Okno(TDmHLVListaElementow* L, int Tryb) {
  TOkno O(L->UtworzOknoWykazu(Tryb));
  // A null window from the module throws EHLVWDError(2010). IdDodanego is reset so only additions
  // made in this window are reported.
  if (!O) throw EHLVWDError(2010);
  L->IdDodanego = -1;
  return O;
}

int Pokaz(TFmHLVWykazElementow* O) {
  // Settings are saved whatever the modal result.
  O->OtworzWykaz(true);
  int Wynik = O->ShowModal();
  O->ZapiszUstawieniaWykazu();
  return Wynik;
}

// A caller that asks for no position passes null for it.
bool Wybrany(TDmHLVListaElementow* L, int* pozycja, int* id) {
  // False when there is no row or its id is empty; *id is written only on success.
  if (L->GetPozycja() < 0 || L->CzyBiezaceIdPuste()) return false;
  if (pozycja) *pozycja = L->GetPozycja();
  *id = L->GetBiezaceId();
  return true;
}

}  // namespace

void TDmHLVListaElementow::PokazWykaz() {
  TOkno O = Okno(this, 0);
  Pokaz(O.get());
}

bool TDmHLVListaElementow::WybierzJeden(int* pozycja, int* id) {
  // Outputs start at -1, so a cancelled choice leaves them there.
  if (pozycja) *pozycja = -1;
  *id = -1;
  TOkno O = Okno(this, 1);
  return Pokaz(O.get()) == mrOk && Wybrany(this, pozycja, id);
}

bool TDmHLVListaElementow::WybierzJedenLubWszystkie(bool* wszystko, const std::string& tekstWszystko, int* pozycja,
                                                    int* id) {
  if (pozycja) *pozycja = -1;
  *id = -1;
  *wszystko = false;
  TOkno O = Okno(this, 2);
  // Shown without Pokaz so the "everything" caption can be set between opening and showing; on
  // mrAll the position and id stay -1.
  O->OtworzWykaz(true);
  O->UstawTekstPrzyciskuWszystko(tekstWszystko);
  int Wynik = O->ShowModal();
  O->ZapiszUstawieniaWykazu();
  if (Wynik == mrAll) {
    *wszystko = true;
    return true;
  }
  return Wynik == mrOk && Wybrany(this, pozycja, id);
}

bool TDmHLVListaElementow::WybierzWieleWspolrzednych(TQelSetOfCoords* wybor, bool pustyWyborDozwolony) {
  TOkno O = Okno(this, 5);
  O->PustyWyborDozwolony = pustyWyborDozwolony;
  O->Zaznaczenie->CopySet(*wybor);
  // Marking starts from the caller's set, which is overwritten only on OK with marking allowed.
  if (Pokaz(O.get()) != mrOk || !O->CzyZaznaczanieDozwolone()) return false;
  wybor->CopySet(*O->Zaznaczenie);
  return true;
}

bool TDmHLVListaElementow::WybierzWiele(TQelSetOfIntegers* ids, bool pustyWyborDozwolony) {
  TQelSetOfCoords Wybor(200);
  // Plain ids become coordinates with shop -1. Only coordinates with that shop come back, after
  // the set is cleared.
  Wybor.AddSetOfY(TenSklep, *ids);
  if (!WybierzWieleWspolrzednych(&Wybor, pustyWyborDozwolony)) return false;
  ids->Clear();
  Wybor.ExtractSetOfY(TenSklep, *ids);
  return true;
}
