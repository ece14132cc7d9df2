/*
 * Edits an article whose sizes are product cards: a name field above a sortable grid of those
 * products, with status-bar buttons to add, unlink, open, reconfigure and refresh them. The
 * constructor builds the controls and loads the size list. DaneDoKontrolki and KontrolkaDoDanych
 * move data between the article and the controls. OdswiezRozmiary re-reads the list after each
 * change, sort or column setup; it keeps the sort field valid, keeps the query's column groups
 * matching the header, and keeps the cursor on the same product. The sort field and direction are
 * stored on the size list, so header clicks, Ctrl+digit keys and saved form settings all change
 * the sort through it.
 */
#include "backoffice/dictionaries/articles/Fhlvfmar.h"

#include <algorithm>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Fmhlvnwr.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/dictionaries/products/Uhlvprzz.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Fhlvwyk1.h"
#include "backoffice/framework/Fkolkonf.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Bit numbers in the user's permission set, read through Prawo: 11 allows changing an existing
// product, 13 and 26 unlock the columns tagged with them in Kolumny.
constexpr int PrawoZmianTowarow = 11;
constexpr int PrawoCenZakupu = 13;
constexpr int PrawoStanow = 26;
// Upper bound on existing plus newly picked sizes in DodajWybraneZListy; the warning text there
// repeats the number 100, so both must change together.
constexpr int MaksRozmiarow = 100;

// One grid column. The constructor turns each entry into a header section, and UstawKolumnyDanych
// turns the active ones into the query's column groups.
struct TKolumnaRozmiaru {
  const char* Nazwa;
  const char* Tytul;
  int Rozmiar;
  TMAlignment Wyrownanie;
  // Whether the section starts active in a fresh form; the user can change this through
  // KonfigurujKolumnyRozmiarow.
  bool Pokazana;
  // Bit set in TKolumnyWynikuListyTowarow when the section is active; -1 columns are always
  // available and add no bit.
  int Grupa;  // column group of the size list, -1 none
  int Prawo;  // right the group needs, 0 none
};

const TMAlignment L = maLeftTop, P = maRightBottom, C = maCenter;
// Entry order is the default header order, and each Nazwa is the key used by Sections()->Find, by
// the sort field and by saved settings.
const TKolumnaRozmiaru Kolumny[] = {
    {"TowId", "Id", 50, P, false, -1, 0},
    {"Nazwa", "Nazwa", 200, L, true, -1, 0},
    {"Skrot", "Nazwa na kasie", 150, L, true, 0, 0},
    {"Kod", "Kod", 120, L, true, -1, 0},
    {"Indeks1", "SWW", 100, L, false, 1, 0},
    {"Indeks2", "PKWiU", 100, L, false, 2, 0},
    {"CKU", "CKU", 100, L, false, 3, 0},
    {"Marza", "Marża zał.", 70, P, false, 4, PrawoCenZakupu},
    {"MarzaEf", "Marża rz.", 70, P, false, 5, PrawoCenZakupu},
    {"CenaEw", "Cena ewidencyjna", 110, P, false, 10, PrawoCenZakupu},
    {"CenaDet", "Cena detaliczna", 110, P, false, 11, 0},
    {"CenaHurt", "Cena hurtowa", 110, P, false, 12, 0},
    {"CenaDod", "Cena dodatkowa", 110, P, false, 14, 0},
    {"CenaNoc", "Cena nocna", 110, P, false, 13, 0},
    {"Stawka", "Stawka VAT", 100, P, false, -1, 0},
    {"Zmiana", "Ost. zmiana", 100, L, false, 15, 0},
    {"IloscZBlokada", "Ilość", 90, P, true, 17, PrawoStanow},
    {"JM", "JM", 80, L, false, 18, 0},
    {"Asortyment", "Asortyment", 100, L, false, 22, 0},
    {"Kategoria", "Kategoria", 100, L, false, 21, 0},
    {"Opis1", "Opis1", 250, L, false, 23, 0},
    {"Opis2", "Opis2", 250, L, false, 24, 0},
    {"Opis3", "Opis3", 250, L, false, 25, 0},
    {"Opis4", "Opis4", 250, L, false, 26, 0},
    {"NazwaProducenta", "Producent", 200, L, false, 27, 0},
    {"PoziomCen", "Wysyłać", 50, C, false, -1, 0},
    {"ArtNazwa", "Artykuł", 200, L, false, 28, 0},
};

// True when bit nr of the database user's permissions is set; nr must be within the bitset's size
// or test throws.
bool Prawo(TDmHLVWDWykazy* w, int nr) { return w->BazaDanych->GetUprawnienia().test(size_t(nr)); }

// Sort-field comparisons go through this key, so "cenadet " and "CenaDet" match.
std::string Klucz(TMSection* s) { return AnsiUpperCase(Trim(s->Name())); }

}  // namespace

void WczytajZmianyBufora(TDmHLVWDWykazy* wykazy, TFmHLVProgress* postep) {
  UstawProgressTekst1(postep, "Odświeżanie bufora towarów");
  THLVBuforTowarow* B = wykazy->BuforTowarow.Utworzony();
  // Captureless lambda, so it can convert to the plain callback type; the progress window comes
  // back through the void* argument, which must be the postep passed below.
  const THLVPostepBufora Postep = [](void* Okno, int, const std::string& Tekst) {
    UstawProgressTekst3(static_cast<TFmHLVProgress*>(Okno), Tekst);
  };
  if (B->Wczytany())
    B->WczytajZmiany(Postep, postep);
  else
    B->WczytajWszystko(sstTowId, Postep, postep);
}

// Builds the whole form in code; the name field gets tab order 0 and the grid 1, so Tab moves from
// name to sizes.
TFmHLVFormularzArtykulu::TFmHLVFormularzArtykulu(TComponent* owner, TDmHLVArtykul* artykul)
    : TFmHLVFormularzElementu(owner, artykul) {
  SetName("FmHLVFormularzArtykulu");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(biSystemMenu | biMaximize);
  SetClientWidth(600);
  SetClientHeight(360);
  Constraints()->SetMinWidth(320);
  Constraints()->SetMinHeight(180);
  PanWszystko = UtworzKontrolke<TPanel>(this, "PanWszystko", 0, 0, 600, 320);
  PanWszystko->SetAlign(alClient);
  PanWszystko->SetBevelOuter(bvNone);
  // The base form's Image is moved here and hidden; ImageKopia is the copy shown, and NarysujIkone
  // keeps its picture in step.
  Image->SetParent(PanWszystko);
  ImageKopia = UtworzKontrolke<TImage>(PanWszystko, "ImageKopia", 8, 8, 32, 32);
  Image->SetVisible(false);
  LblArtNazwa = UtworzKontrolke<TLabel>(PanWszystko, "LblArtNazwa", 48, 14, 44, 16);
  LblArtNazwa->SetCaption("Nazwa:");
  EdArtNazwa = UtworzKontrolke<TEdit>(PanWszystko, "EdArtNazwa", 96, 10, 496, 24);
  EdArtNazwa->SetAnchors(TAnchors(akLeft | akTop | akRight));
  EdArtNazwa->SetMaxLength(120);
  EdArtNazwa->SetTabOrder(0);
  // Both typing and leaving the field report a change, so buttons and the dirty state follow each
  // keystroke.
  EdArtNazwa->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  EdArtNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblArtNazwa->FocusControl = EdArtNazwa;
  PanRozmiary = UtworzKontrolke<TPanel>(PanWszystko, "PanRozmiary", 8, 44, 584, 268);
  PanRozmiary->SetAnchors(TAnchors(akLeft | akTop | akRight | akBottom));
  PanRozmiary->SetBevelOuter(bvLowered);
  HdRozmiary = new TMHeader(this);
  HdRozmiary->SetName("HdRozmiary");
  HdRozmiary->SetParent(PanRozmiary);
  HdRozmiary->SetAlign(alTop);
  HdRozmiary->SetFloatingTitles(true);
  // One header section per Kolumny entry, in table order.
  for (const TKolumnaRozmiaru& K : Kolumny)
    KolumnaWykazu(HdRozmiary, K.Nazwa, K.Tytul, K.Rozmiar, K.Wyrownanie, K.Pokazana);
  HdRozmiary->OnSectionClick = [this](TMMaster* S, TMSection* K, TMouseButton B, TShiftState Sh) {
    HdRozmiarySectionClick(S, K, B, Sh);
  };
  GrRozmiary = new TMDataGrid(this);
  GrRozmiary->SetName("GrRozmiary");
  GrRozmiary->SetParent(PanRozmiary);
  GrRozmiary->SetAlign(alClient);
  GrRozmiary->SetHeader(HdRozmiary);
  GrRozmiary->SetStyle(mgsRowSelect);
  GrRozmiary->SetTabStop(true);
  GrRozmiary->SetTabOrder(1);
  GrRozmiary->OnCellClick = [this](TObject* S, int C_, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GrRozmiaryCellClick(S, C_, R, X, Y, B, Sh);
  };
  GrRozmiary->OnGetImages = [this](TObject* S, int R, int& SP, int& SM, int& Pi, int& M, bool H) {
    GrRozmiaryGetImages(S, R, SP, SM, Pi, M, H);
  };
  GrRozmiary->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { GrRozmiaryKeyDown(S, K, Sh); };
  GrRozmiary->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C_, int& R, int& Lc, int& T, bool& E,
                                    bool& H) { GrRozmiaryNavigation(S, N, C_, R, Lc, T, E, H); };
  GrRozmiary->OnSelectCell = [this](TObject* S) { GrRozmiarySelectCell(S); };
  // Leaving the grid refreshes state like a selection does, because button visibility depends on
  // which control is active.
  GrRozmiary->OnExit = [this](TObject* S) { GrRozmiarySelectCell(S); };
  HdRozmiary->SetFocusControl(GrRozmiary);
  PopMenDodaj = new TPopupMenu(this);
  PopMenDodaj->SetName("PopMenDodaj");
  DodajNowy = NewItem("&Nowe rozmiary - załóż nowe karty towarów", 0, false, true,
                      [this](TObject* S) { DodajNowyClick(S); }, "DodajNowy");
  DodajZListy = NewItem("Dodaj rozmiary &wybrane z listy towarów", 0, false, true,
                        [this](TObject* S) { DodajZListyClick(S); }, "DodajZListy");
  PopMenDodaj->Items()->Add(DodajNowy);
  PopMenDodaj->Items()->Add(DodajZListy);
  // Insert opens the add menu, Delete unlinks a size, F7 opens it, Ctrl+F8 configures columns and
  // F8 refreshes; UstawPrzyciski decides which are shown.
  DodajPrzycisk(StatBar, "Dodaj", "Dodaj", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Usun", "Usuń", ShortCut(VK_DELETE, TShiftState()));
  DodajPrzycisk(StatBar, "Szczegoly", "Szczegoly", ShortCut(VK_F7, TShiftState()));
  DodajPrzycisk(StatBar, "Kolumny", "Kolumny", ShortCut(VK_F8, TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "Odswiez", "Odśwież", ShortCut(VK_F8, TShiftState()), false);
  SetActiveControl(EdArtNazwa);

  // An article that came from head office stays read-only for its whole life in the form;
  // CzyMoznaEdytowac checks this first.
  Replikowany = !artykul->CzyNowy() && CzyArtykulZCentrali(Wykazy, artykul->GetId());
  Wykazy->OdswiezBuforTowarow(true);
  // The size list is loaded before the grid gets its images; DaneDoKontrolki attaches the query to
  // the grid later.
  artykul->OdswiezListeRozmiarow(nullptr);
  GrRozmiary->SetImages(Wykazy->ImLWykazy);
  HdRozmiary->SetImages(Wykazy->ImLSort);
}

TFmHLVFormularzArtykulu::~TFmHLVFormularzArtykulu() {
  // The grid lets go of the size list before anything goes.
  GrRozmiary->SetDataSet(nullptr);
  FListaWyboru.reset();
}

TDmHLVArtykul* TFmHLVFormularzArtykulu::Artykul() { return static_cast<TDmHLVArtykul*>(Element); }

// Created on the first call and kept until the destructor. Group changes are re-allowed on every
// call, so each caller gets the same setting.
TDmHLVListaTowarow* TFmHLVFormularzArtykulu::PobierzListeWyboru() {
  if (!FListaWyboru) FListaWyboru = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Wykazy);
  FListaWyboru->FMoznaZmieniacGrupe = true;
  return FListaWyboru.get();
}

bool TFmHLVFormularzArtykulu::CzyArtykulZapisany() { return !Artykul()->CzyNowy(); }

bool TFmHLVFormularzArtykulu::JestWiersz() { return Artykul()->GetListaRozmiarow()->GetLiczbaElementow() > 0; }

// Three cases. Replicated articles are never editable. Saved articles need permission 11. New
// articles are refused when head office manages products, otherwise the rule for creating product
// cards decides, using the shop's special blocks.
bool TFmHLVFormularzArtykulu::CzyMoznaEdytowac() {
  if (Replikowany) return false;
  if (!Artykul()->CzyNowy()) return Prawo(Wykazy, PrawoZmianTowarow);
  if (HLVCzyZarzadzaCentrala(Wykazy, THLVZarzadzanieCentralne::Towary)) return false;
  return CzyMoznaZakladacKartotekiTowarow(Wykazy, PobierzListeWyboru()->PobierzSpecjalneBlokadyWSklepie());
}

void TFmHLVFormularzArtykulu::UstawZElementu() {
  std::string T = Artykul()->CzyNowy() ? "Nowy artykuł" : "Artykuł [" + IntToStr(Artykul()->GetId()) + "]";
  if (Replikowany) T += " (replikowany z centrali)";
  SetCaption(T);
}

void TFmHLVFormularzArtykulu::NarysujIkone() {
  TFmHLVFormularzElementu::NarysujIkone();
  ImageKopia->Picture()->Assign(Image->Picture());
}

// The Apply button is always offered; it is enabled only when the article is new or changed.
bool TFmHLVFormularzArtykulu::CzyPokazacZastosuj(bool& Zmieniony) {
  Zmieniony = Artykul()->CzyNowyLubZmieniony();
  return true;
}

// Numbers the first ten active, clickable sections 1..9 then 0 (K=10 gives 10 % 10 = 0); all
// others get no digit. The sorted section gets mark 10 for ascending or 11 for descending.
void TFmHLVFormularzArtykulu::OdswiezNaglowek() {
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  TMSections* S = HdRozmiary->Sections();
  const std::string Pole = AnsiUpperCase(Trim(L->PoleSortowania));
  int K = 0;
  TMSection* Sortowana = nullptr;
  for (int I = 0; I < S->Count(); ++I) {
    TMSection* Sekcja = (*S)[I];
    int Cyfra = -1;
    // The ++K happens only when the first two tests pass, so inactive or unclickable sections do
    // not use up a digit.
    if (Sekcja->Active() && Sekcja->AllowClick() && ++K <= 10) Cyfra = K % 10;
    Sekcja->SetFirstImageIndex(Cyfra);
    Sekcja->SetSecondImageIndex(-1);
    // Sort-field comparisons go through this key, so "cenadet " and "CenaDet" match.
    if (!Pole.empty() && Klucz(Sekcja) == Pole) Sortowana = Sekcja;
  }
  if (Sortowana) Sortowana->SetSecondImageIndex(L->SortowanieRosnace ? 10 : 11);
  // The digits and the sort mark take room beside the titles.
  HdRozmiary->FitTitles();
  if (!Sortowana) return;
  if (!Sortowana->Active()) return;
  // Scrolled one column at a time until the sorted column is in view.
  const int Aktywnych = HdRozmiary->GetActiveSectionCount();
  // Lewa < 0 means the column is off to the left, so step left. A start past 0 whose right edge
  // passes the header width means step right. A column starting at 0 is left alone even when it is
  // wider than the header.
  for (;;) {
    const int Pierwsza = HdRozmiary->GetFirstVisibleActiveSection();
    const int Lewa = HdRozmiary->GetSectionPositions(Sortowana->Index());
    int Nowa;
    if (Lewa < 0)
      Nowa = Pierwsza - 1;
    else if (Lewa > 0 && Lewa + Sortowana->GetRealSize() > HdRozmiary->Width())
      Nowa = Pierwsza + 1;
    else
      break;
    // Stops at either end of the active sections, and also when the header did not move, so the
    // loop cannot spin forever.
    if (Nowa < 0 || Nowa >= Aktywnych) break;
    HdRozmiary->SetFirstVisibleActiveSection(Nowa);
    if (HdRozmiary->GetFirstVisibleActiveSection() == Pierwsza) break;
  }
}

// Each branch handles only its own control; the base class then handles what it knows about the
// same control.
void TFmHLVFormularzArtykulu::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == EdArtNazwa) {
    EdArtNazwa->SetText(Artykul()->GetNazwa());
    EdArtNazwa->SetEnabled(CzyMoznaEdytowac());
  } else if (Kontrolka == GrRozmiary) {
    GrRozmiary->SetDataSet(Artykul()->GetListaRozmiarow()->Query);
    GrRozmiary->Invalidate();
  } else if (Kontrolka == HdRozmiary) {
    OdswiezNaglowek();
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

// When editing is not allowed, whatever is in the field is never written back.
void TFmHLVFormularzArtykulu::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == EdArtNazwa && CzyMoznaEdytowac()) Artykul()->SetNazwa(EdArtNazwa->Text());
  TFmHLVFormularzElementu::KontrolkaDoDanych(Kontrolka);
}

// Another article is searched by name while excluding this one (-1 for a new article, which has no
// id yet). A result of 0 or more means a clash. The default answer is No, and any answer other
// than Yes breaks off the save through Abort.
void TFmHLVFormularzArtykulu::PrzedZapisem() {
  const int Inny = SzukajArtykuluONazwie(Wykazy, Artykul()->GetNazwa(), Artykul()->CzyNowy() ? -1 : Artykul()->GetId());
  if (Inny < 0) return;
  if (Application->MessageBox(std::string("Jest już wpisany przynajmniej jeden inny artykuł o tej samej nazwie.\r\n") +
                                  "Czy na pewno zapisać kolejny artykuł z taką samą nazwą ?\r\n" +
                                  "Nieunikalne nazwy mogą być przyczyną pomyłek w obsłudze programu...",
                              "Konflikt nazwy artykułu", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    Abort();
}

// A button is enabled only while it is visible. Usun and Szczegoly show only while the grid has
// focus, and they also need a current row to be enabled.
void TFmHLVFormularzArtykulu::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  const bool Edycja = CzyMoznaEdytowac(), Zapis = CzyArtykulZapisany(), NaSiatce = AktywnaKontrolka() == GrRozmiary;
  const bool Wiersz = JestWiersz();
  // Missing buttons are skipped, so a bar without some of them still works.
  auto Ustaw = [Pasek](const char* Nazwa, bool Widoczny, bool Wlaczony) {
    if (TMStatusButton* B = Pasek->FindButton(Nazwa)) {
      B->SetVisible(Widoczny);
      B->SetEnabled(Widoczny && Wlaczony);
    }
  };
  Ustaw("Dodaj", Edycja && Zapis, true);
  Ustaw("Usun", NaSiatce && Edycja && Zapis, Wiersz);
  Ustaw("Szczegoly", NaSiatce && Zapis, Wiersz);
  Ustaw("Odswiez", Zapis, true);
  Ustaw("Kolumny", true, true);
  TFmHLVFormularzElementu::UstawPrzyciski(Pasek);
}

// Checks the same conditions as UstawPrzyciski again, since a shortcut can fire without going
// through the visible button. Returns false to refuse, true when handled, and passes unknown
// buttons to the base class.
bool TFmHLVFormularzArtykulu::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  const bool Edycja = CzyMoznaEdytowac(), Zapis = CzyArtykulZapisany();
  if (Przycisk->HasName("Dodaj")) {
    if (!Dozwolony || !Edycja || !Zapis) return false;
    Przycisk->DoPopupMenu(PopMenDodaj);
    return true;
  }
  if (Przycisk->HasName("Usun")) {
    if (!Dozwolony || !Edycja || !Zapis || !JestWiersz()) return false;
    UsunRozmiar();
    return true;
  }
  if (Przycisk->HasName("Odswiez")) {
    if (!Dozwolony || !Zapis) return false;
    OdswiezRozmiary();
    return true;
  }
  if (Przycisk->HasName("Kolumny")) {
    if (!Dozwolony) return false;
    KonfigurujKolumnyRozmiarow();
    return true;
  }
  if (Przycisk->HasName("Szczegoly")) {
    if (!Dozwolony || !Zapis || !JestWiersz()) return false;
    Szczegoly();
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// A negative id means there is no current row. The removed product only loses its link to the
// article; it stays a product.
void TFmHLVFormularzArtykulu::UsunRozmiar() {
  const int TowId = Artykul()->GetListaRozmiarow()->GetBiezaceId();
  if (TowId < 0) return;
  if (Application->MessageBox("Czy na pewno usunąć ten towar z listy rozmiarów artykułu ?\r\n"
                              "Uwaga: towar pozostanie w liście towarów !",
                              "Usuwanie rozmiaru z listy", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  // The selection list will start on the removed product the next time sizes are picked from it.
  PobierzListeWyboru()->IdDoUstawienia = TowId;
  OdlaczTowarOdArtykulu(Artykul(), TowId);
  OdswiezRozmiary();
}

// A temporary form around a new, unsaved article supplies the section layout as designed, which
// KonfigurujKolumny treats as the defaults. That form and article are destroyed at the end of the
// block, before the refresh.
void TFmHLVFormularzArtykulu::KonfigurujKolumnyRozmiarow() {
  TMSections* S = HdRozmiary->Sections();
  bool Zmiana = false;
  {
    // Section changes are batched so the header redraws once.
    TUpdateGuard Aktualizacja(S);
    // A fresh card shows the sections as designed.
    auto Wzor = TDmHLVWDBase::Utworz<TDmHLVArtykul>(Wykazy);
    Wzor->UtworzNowy();
    std::unique_ptr<TFmHLVFormularzArtykulu> Domyslny(new TFmHLVFormularzArtykulu(nullptr, Wzor.get()));
    Zmiana = KonfigurujKolumny(S, Domyslny->HdRozmiary->Sections(), "", nullptr, nullptr);
  }
  if (Zmiana) OdswiezRozmiary();
}

// Opens the current size as a full product card; the list is re-read only when that editor reports
// a change.
void TFmHLVFormularzArtykulu::Szczegoly() {
  const int TowId = Artykul()->GetListaRozmiarow()->GetBiezaceId();
  if (TowId < 0) return;
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
  T->Wczytaj(TowId);
  if (T->Edytuj()) OdswiezRozmiary();
}

// Collects the column groups of active sections the user has rights for. Group 3 is always added
// at a network head office. The list's set is replaced only when it differs, and the result says
// whether it did.
bool TFmHLVFormularzArtykulu::UstawKolumnyDanych() {
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  TKolumnyWynikuListyTowarow Nowe;
  for (const TKolumnaRozmiaru& K : Kolumny) {
    TMSection* S = HdRozmiary->Sections()->Find(K.Nazwa);
    if (!S || !S->Active() || K.Grupa < 0 || (K.Prawo != 0 && !Prawo(Wykazy, K.Prawo))) continue;
    Nowe.set(size_t(K.Grupa));
  }
  int Ile = 0;
  if (Wykazy->CzyCentralaSieci(Ile, false)) Nowe.set(3);
  if (Nowe == L->FZbiorKolumn) return false;
  L->FZbiorKolumn = Nowe;
  return true;
}

// Re-reads the size list with a valid sort and the cursor kept where it was. For example, if the
// stored sort field "OPIS1" is no longer a clickable active section, it is cleared, and the first
// clickable section becomes the ascending sort.
void TFmHLVFormularzArtykulu::OdswiezRozmiary() {
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  TMSections* S = HdRozmiary->Sections();
  // A section can be a sort key only when it is active, clickable and has a name.
  auto Klikalna = [](TMSection* K) { return K->Active() && K->AllowClick() && !Trim(K->Name()).empty(); };
  const std::string Pole = AnsiUpperCase(Trim(L->PoleSortowania));
  if (!Pole.empty()) {
    bool Jest = false;
    for (int I = 0; I < S->Count(); ++I) Jest = Jest || (Klikalna((*S)[I]) && Klucz((*S)[I]) == Pole);
    if (!Jest) L->SetPoleSortowania("");
  }
  if (Trim(L->PoleSortowania).empty())
    for (int I = 0; I < S->Count(); ++I)
      if (Klikalna((*S)[I])) {
        L->SetPoleSortowania(Trim((*S)[I]->Name()));
        L->SetSortowanieRosnace(true);
        break;
      }
  OdswiezNaglowek();
  UstawKolumnyDanych();
  TKMQuery* Q = L->Query;
  const std::string Tytul = Caption();
  {
    // Redraws the grid only if the reload throws; the normal path redraws below.
    auto Sprzatanie = ScopeFail([&] { GrRozmiary->Invalidate(); });
    TUpdateGuard Aktualizacja(Q);
    // Inside the progress window: the product buffer is refreshed first, because the size list is
    // read with it.
    WykonajZPostepem(Wykazy, false, nullptr, [&](TFmHLVProgress* Postep) {
      WczytajZmianyBufora(Wykazy, Postep);
      L->UstawOknoPostepu(Postep);
      // Detaches the progress window from the list however the lambda ends, including by
      // exception.
      struct TKoniec {
        TDmHLVListaTowarow* L;
        ~TKoniec() { L->UstawOknoPostepu(nullptr); }
      } Koniec{L};
      UstawProgressTekst1(Postep, "Trwa odświeżanie listy");
      UstawProgressTekst2(Postep, Tytul);
      // Pending ids, such as one set by UsunRozmiar, are taken and reset to -1, so each is used
      // only once.
      int SklepId = L->SklepIdDoUstawienia, Id = L->IdDoUstawienia;
      L->SklepIdDoUstawienia = L->IdDoUstawienia = -1;
      const int Poprzedni = L->GetPozycja();
      // With no pending id, the current row's shop and product ids are remembered, as long as the
      // query is open and has a row.
      if (Q->Active() && Poprzedni >= 0 && Id < 0) L->GetIdentyfikatory(SklepId, Id);
      L->FIdDoUstawienia = SklepId < 0 ? Id : -1;
      Artykul()->OdswiezListeRozmiarow(nullptr);
      // If the reload did not place the cursor itself, the rows are scanned for the remembered
      // element.
      int Nowa = L->Warunki().PozycjaBiezacego;
      for (int I = 0; Nowa < 0 && Id >= 0 && I < L->GetLiczbaElementow(); ++I) {
        L->SetPozycja(I);
        int S2 = -1, I2 = -1;
        if (L->GetIdentyfikatory(S2, I2) && CzyTenSamElement(S2, I2, SklepId, Id)) Nowa = I;
      }
      // Fallback is the old row index clamped to the new length. For example, old row 5 in a 3-row
      // list gives row 2; in an empty list min(5, -1) = -1 and the cursor is not set.
      if (Nowa < 0) Nowa = std::min(Poprzedni, L->GetLiczbaElementow() - 1);
      if (Nowa >= 0) L->SetPozycja(Nowa);
    });
  }
  OdswiezStan();
  GrRozmiary->Invalidate();
}

// Plain Enter on the grid opens the current size through the Szczegoly button and returns focus to
// the grid. Ctrl+Enter goes to the base class.
void TFmHLVFormularzArtykulu::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == GrRozmiary && !CtrlEnter) {
    Dalej = false;
    if (TMStatusButton* B = StatBar->FindButton("Szczegoly")) B->DoClick();
    AktywujKontrolke(GrRozmiary);
    return;
  }
  TFmHLVFormularzElementu::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

// Only a left double click on an existing row acts. The cursor is moved to that row first, so the
// button opens the clicked product.
void TFmHLVFormularzArtykulu::GrRozmiaryCellClick(TObject*, int, int ARow, int, int, TMouseButton Button,
                                                   TShiftState Shift) {
  if (Button != mbLeft || !Shift.Contains(ssDouble)) return;
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  if (ARow < 0 || ARow >= L->GetLiczbaElementow()) return;
  L->SetPozycja(ARow);
  if (TMStatusButton* B = StatBar->FindButton("Szczegoly")) B->DoClick();
}

// The guard lets the cursor move to each painted row to read its fields. Type 1 gets picture 6,
// types 2 and 3 get 7, others get 5. The mask is 0 when Aktywny is 0 and -1 otherwise.
void TFmHLVFormularzArtykulu::GrRozmiaryGetImages(TObject*, int ARow, int&, int&, int& Pic, int& Mask, bool) {
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  if (ARow < 0 || ARow >= L->GetLiczbaElementow()) return;
  TKMQuery* Q = L->Query;
  TScrollUpdateGuard Przewijanie(Q);
  L->SetPozycja(ARow);
  const int Typ = Q->FieldByName("TypTowaru")->GetAsInteger();
  Pic = Typ == 1 ? 6 : Typ == 2 || Typ == 3 ? 7 : 5;
  Mask = Q->FieldByName("Aktywny")->GetAsInteger() == 0 ? 0 : -1;
}

// Ctrl+1..9 picks that active section and Ctrl+0 the tenth, the same as clicking its header. Other
// modifiers, other keys, missing sections and unclickable sections are left to the grid.
void TFmHLVFormularzArtykulu::GrRozmiaryKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (!Shift.Contains(ssCtrl) || Shift.Contains(ssShift) || Shift.Contains(ssAlt) || Key < '0' || Key > '9') return;
  const int Numer = Key == '0' ? 10 : Key - '0';
  TMSection* K = Numer <= HdRozmiary->GetActiveSectionCount() ? HdRozmiary->GetActiveSections(Numer - 1) : nullptr;
  if (!K || !K->AllowClick()) return;
  // Clearing Key stops the grid from also handling the keystroke.
  Key = 0;
  HdRozmiarySectionClick(HdRozmiary, K, mbLeft, TShiftState());
}

void TFmHLVFormularzArtykulu::GrRozmiaryNavigation(TObject*, TMGridNavigation Nav, int&, int&, int&, int&, bool&,
                                                    bool& Handled) {
  // Enter does not move the grid's cursor; ObsluzEnter handles it instead.
  if (Nav == mgnReturn) Handled = true;
}

void TFmHLVFormularzArtykulu::GrRozmiarySelectCell(TObject*) { OdswiezStan(); }

// Clicking the sorted column flips the direction. Clicking another column sorts by it ascending.
// The list is re-read only when field or direction actually changed.
void TFmHLVFormularzArtykulu::HdRozmiarySectionClick(TMMaster*, TMSection* Section, TMouseButton Button,
                                                      TShiftState) {
  if (Button != mbLeft || !Section) return;
  const std::string Nazwa = Trim(Section->Name());
  if (Nazwa.empty()) return;
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  const std::string Pole = L->PoleSortowania;
  const bool Rosnaco = L->SortowanieRosnace;
  if (AnsiUpperCase(Nazwa) == AnsiUpperCase(Trim(Pole))) {
    L->SetSortowanieRosnace(!Rosnaco);
  } else {
    L->SetPoleSortowania(Nazwa);
    // Compared after the setter, so a field the list normalises back to the same value does not
    // reset the direction.
    if (L->PoleSortowania != Pole) L->SetSortowanieRosnace(true);
  }
  if (L->PoleSortowania != Pole || L->SortowanieRosnace != Rosnaco) OdswiezRozmiary();
}

// The list is refreshed when the adding ends, whether it returns or throws.
void TFmHLVFormularzArtykulu::DodajNowyClick(TObject*) {
  if (!CzyMoznaEdytowac() || !CzyArtykulZapisany()) return;
  auto Sprzatanie = ScopeExit([&] { OdswiezRozmiary(); });
  DodajNoweRozmiary(Artykul());
}

void TFmHLVFormularzArtykulu::DodajZListyClick(TObject*) {
  if (!CzyMoznaEdytowac() || !CzyArtykulZapisany()) return;
  DodajWybraneZListy();
}

// Links products picked from the list to this article as new sizes, in ascending id order. When
// the article already has sizes, the common fields are first copied from the existing size with
// the smallest id.
void TFmHLVFormularzArtykulu::DodajWybraneZListy() {
  const bool Brutto = Wykazy->ParametrKonfiguracji(0, true)->GetAsInteger() != 0;
  const int Typ = Wykazy->BazaDanych->GetTypAplikacji();
  // The price-change log is used only when configuration parameter 24 is on and the application
  // type is 3, 5 or 13.
  const bool Dziennik =
      Wykazy->ParametrKonfiguracji(24, true)->GetAsInteger() != 0 && (Typ == 3 || Typ == 5 || Typ == 13);
  TQelSetOfIntegers Istniejace(100), Wybrane(100);
  Artykul()->OdswiezListeRozmiarow(&Istniejace);
  TDmHLVListaTowarow* Wybor = PobierzListeWyboru();
  // The picker hides products already linked. TKoniec clears this pointer on every exit, because
  // it points at a local set.
  Wybor->FPominTowary = &Istniejace;
  struct TKoniec {
    TDmHLVListaTowarow* L;
    ~TKoniec() { L->FPominTowary = nullptr; }
  } Koniec{Wybor};
  // The first size becomes the pattern for later ones, so only one product may be picked, and only
  // after the user confirms with OK.
  if (Istniejace.GetIsEmpty()) {
    if (Application->MessageBox(
            std::string("W artykule nie ma jeszcze ani jednego rozmiaru.\r\n") +
                "Wybrany z listy towar będzie więc wzorcem pól wspólnych artykułu dla później dodanych rozmiarów.\r\n" +
                "Dlatego teraz można wybrać tylko jeden towar. Przy dodawaniu kolejnych rozmiarów do artykułu,\r\n" +
                "w którym są już jakieś rozmiary, będzie można wybrać z listy więcej niż jeden towar.\r\n",
            "Pierwszy rozmiar", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
      return;
    int Id = -1;
    if (!Wybor->WybierzJeden(nullptr, &Id) || Id < 0) return;
    Wybrane.Add(Id);
  } else if (!Wybor->WybierzWiele(&Wybrane, false) || Wybrane.GetIsEmpty()) {
    return;
  }
  // Both counts together must stay within MaksRozmiarow. For example, 95 existing plus 6 picked is
  // refused before anything is written.
  if (Wybrane.GetCount() + Istniejace.GetCount() > MaksRozmiarow) {
    Application->MessageBox(
        std::string("W artykule nie powinno być zbyt wiele rozmiarów, gdyż spowodowałoby to spadek wydajności programu.\r\n") +
            "W programie jest ograniczenie do 100 rozmiarów dla jednego artykułu.",
        "Za dużo towarów", MB_OK | MB_ICONWARNING);
    return;
  }
  std::unique_ptr<TDmHLVTowar> Wzor;
  if (!Istniejace.GetIsEmpty()) {
    int Najmniejszy = Istniejace.GetValues(0);
    for (int I = 1; I < Istniejace.GetCount(); ++I) Najmniejszy = std::min(Najmniejszy, Istniejace.GetValues(I));
    Wzor = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
    Wzor->Wczytaj(Najmniejszy);
  }
  const THLVPolaTowaru Wspolne = WczytajPolaWspolneArtykulu(Wykazy);
  THLVPolaTowaru BlokowaneZmiana, BlokowaneCentralne;
  WczytajPolaReplikacjiTowaru(Wykazy, BlokowaneZmiana, BlokowaneCentralne);
  std::vector<int> Kolejne;
  for (int I = 0; I < Wybrane.GetCount(); ++I) Kolejne.push_back(Wybrane.GetValues(I));
  std::sort(Kolejne.begin(), Kolejne.end());
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(Wykazy);
  // The retail price as the user sees it: net rounded to 2 decimals, converted to gross with T's
  // current rate when prices are shown gross.
  auto Pokazana = [&](long double Netto) {
    const long double Cena = TxfTools(Netto).Round(2);
    return Brutto ? NettoNaBrutto(T->GetStawka(), Cena) : Cena;
  };
  // Declared after the early returns, so the list is refreshed only once products start being
  // written, even if one of them throws.
  auto Sprzatanie = ScopeExit([&] { OdswiezRozmiary(); });
  for (int TowId : Kolejne) {
    T->Wczytaj(TowId);
    T->SetArtId(Artykul()->GetId());
    // The old price is read before the common fields are copied, so it can be compared afterwards
    // and passed to the log.
    const long double Stara = T->GetCenaDet();
    const long double StaraPokazywana = Pokazana(Stara);
    long double Pokazywana = StaraPokazywana;
    bool ZmienioneStareCeny = false, ZmienionaStaraCenaZak = false;
    if (Wzor) {
      bool ZmienionyTowar = false;
      T->KopiujPolaWspolneArtykulu(Wspolne, Wzor.get(), BlokowaneZmiana, BlokowaneCentralne, ZmienionyTowar,
                                   ZmienioneStareCeny, ZmienionaStaraCenaZak);
      Pokazywana = Pokazana(T->GetCenaDet());
    }
    // Old price records are written only when the copy reported a change to them.
    T->Zapisz();
    if (ZmienioneStareCeny) T->GetStareCeny()->Zapisz(Wykazy, TowId, true);
    if (ZmienionaStaraCenaZak) T->GetStaraCenaZak()->Zapisz(Wykazy, TowId, true);
    // The change is logged only when the shown price differs at 2 decimals. The log is given the
    // old net price, not the shown one.
    if (Dziennik && TxfTools(Pokazywana).Round(2) != TxfTools(StaraPokazywana).Round(2))
      DopiszZmianeCenyDoDokumentu(Wykazy, T.get(), Stara);
  }
}

// Stores the header layout together with the list's sort field and direction under the given key.
void TFmHLVFormularzArtykulu::ZapiszUstawieniaFormularza(const std::string& Klucz) {
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  ZapiszUstawieniaNaglowka(HdRozmiary, Klucz, L->PoleSortowania, L->SortowanieRosnace, nullptr);
}

// The sort direction defaults to ascending when nothing is stored. OdswiezRozmiary then checks the
// loaded field against the sections and reloads.
void TFmHLVFormularzArtykulu::WczytajUstawieniaFormularza(const std::string& Klucz) {
  TDmHLVListaTowarow* L = Artykul()->GetListaRozmiarow();
  std::string Pole;
  bool Rosnaco = true;
  WczytajUstawieniaNaglowka(HdRozmiary, Klucz, Pole, Rosnaco, true);
  L->SetPoleSortowania(Pole);
  L->SetSortowanieRosnace(Rosnaco);
  OdswiezRozmiary();
}
