/*
 * Edits a gastronomic set template held in a THLVListaSkladnikowWzorcaGastro: a left grid lists
 * its components and a right grid lists the products of the selected component. Grid events read
 * text, edit styles, check states and colours from the list on each paint, and accepted edits go
 * straight back into it. After a structural change OdswiezSiatki resets row counts and repaints.
 * In edit mode each grid ends with an extra add row whose index equals its item count.
 * EdytujZestawGastro restores and stores the column layout around ShowModal, and
 * EdytujWzorzecZestawu loads the list, runs the editor and saves only on OK.
 */
#include "backoffice/dictionaries/articles/Fhlvedzg.h"

#include <algorithm>

#include "backoffice/dictionaries/articles/Uhlvlswg.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The values stored under this key hold the panel and column widths, in the order
// EdytujZestawGastro uses.
const char* const Klucz = "Okna\\ZestawGastro";
const char* const TytulPytan = "Składniki wzorca";

// A typed number; text that does not read counts as 0.
long double Liczba(const std::string& tekst) {
  try {
    // Any parsing exception becomes 0, which every caller rejects through its V > 0 test, so
    // unreadable text leaves the value unchanged.
    return TxfTools().FromString(tekst, 12, true).Value();
  } catch (const std::exception&) {
    return 0;
  }
}

// Docked at the top of its panel, so the grid created by Siatka (alClient) fills the space below
// it.
TMHeader* Naglowek(TFmHLVWDDlgBase* okno, TPanel* panel, const char* nazwa) {
  auto* H = new TMHeader(okno);
  H->SetName(nazwa);
  H->SetParent(panel);
  H->SetAlign(alTop);
  return H;
}

// A negative min or max leaves that limit unset. Titles are always centred and clicks on them are
// off. aktywna false adds the section as inactive, which is how Ilosc is added.
void Sekcja(TMHeader* h, const char* nazwa, const char* tytul, int rozmiar, TMAlignment wyrownanie, int min = -1,
            int max = -1, bool aktywna = true) {
  TMSection* S = h->Sections()->Add();
  S->SetName(nazwa);
  S->SetTitle(tytul);
  if (min >= 0) S->SetMinSize(min);
  if (max >= 0) S->SetMaxSize(max);
  S->SetSize(rozmiar);
  S->SetAlignment(wyrownanie);
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  S->SetActive(aktywna);
}

// Bound to the header, so the header's sections serve as the grid's columns.
TMTextGrid* Siatka(TFmHLVWDDlgBase* okno, TPanel* panel, const char* nazwa, TMHeader* h) {
  auto* G = new TMTextGrid(okno);
  G->SetName(nazwa);
  G->SetParent(panel);
  G->SetAlign(alClient);
  G->SetHeader(h);
  G->SetTabStop(true);
  return G;
}

}  // namespace

TFmHLVEdytorZestawuGastro::TFmHLVEdytorZestawuGastro(THLVListaSkladnikowWzorcaGastro* lista, bool edycja)
    : TFmHLVWDDlgBase(nullptr), Lista(lista), Edycja(edycja) {
  SetName("FmHLVEdytorZestawuGastro");
  SetCaption("Edytor zestawu gastronomicznego");
  SetBorderStyle(bsSizeable);
  SetClientWidth(970);
  SetClientHeight(465);
  StatBar->SetAlign(alBottom);
  PanTop = UtworzKontrolke<TPanel>(this, "PanTop", 0, 0, 970, 44);
  PanTop->SetAlign(alTop);
  PanTop->SetBevelOuter(bvNone);
  PanTop->SetCaption("");
  // The window owns every control, those on its panels included.
  auto NaPanelu = [](auto* kontrolka, TWinControl* panel) {
    kontrolka->SetParent(panel);
    return kontrolka;
  };
  LblNazwaZestawu = NaPanelu(UtworzEtykiete(this, "LblNazwaZestawu", "Nazwa zestawu:", 8, 4), PanTop);
  LblNazwa = NaPanelu(UtworzEtykiete(this, "LblNazwa", "", 112, 2, clBlue, TFontStyles() << fsBold), PanTop);
  LblNazwa->Font()->SetName("Arial");
  LblNazwa->Font()->SetSize(10);
  const struct {
    const char *Nazwa, *Litera, *Opis;
  } Legenda[] = {{"LblO", "O", "- składnik obowiązkowy"},
                 {"LblW", "W", "- dopuszczalny wybór wielu towarów w składniku"},
                 {"LblR", "R", "- dopuszczalne różne ceny towarów w składniku"}};
  // Legend entries run left to right: the letter at X, its description 12 pixels further, and the
  // next entry at X + 20 + description width + 16; for example, a 200-pixel description at X 8
  // puts the next entry at 244.
  int X = 8;
  for (const auto& L : Legenda) {
    NaPanelu(UtworzEtykiete(this, L.Nazwa, L.Litera, X, 24, clNavy, TFontStyles() << fsBold), PanTop);
    TLabel* O = NaPanelu(UtworzEtykiete(this, std::string(L.Nazwa) + "Opis", L.Opis, X + 12, 24, clNavy), PanTop);
    X += 20 + O->Width() + 16;
  }
  PanGridy = UtworzKontrolke<TPanel>(this, "PanGridy", 0, 44, 970, 380);
  PanGridy->SetAlign(alClient);
  PanGridy->SetBevelOuter(bvNone);
  PanGridy->SetCaption("");
  PanSkladniki = NaPanelu(UtworzKontrolke<TPanel>(this, "PanSkladniki", 0, 0, 490, 380), PanGridy);
  PanSkladniki->SetAlign(alLeft);
  PanSkladniki->SetCaption("");
  Splitter = new TSplitter(this);
  Splitter->SetName("Splitter");
  Splitter->SetParent(PanGridy);
  Splitter->SetBounds(490, 0, 4, 380);
  Splitter->SetAlign(alLeft);
  // The components' panel never gets narrower than this.
  Splitter->MinSize = 150;
  PanTowary = NaPanelu(UtworzKontrolke<TPanel>(this, "PanTowary", 494, 0, 476, 380), PanGridy);
  PanTowary->SetAlign(alClient);
  PanTowary->SetCaption("");
  // Section order matters: EdytujZestawGastro saves and restores sizes by position (7 here, 5 in
  // HTowary), while RodzajKolumny finds these sections by name.
  HSkladniki = Naglowek(this, PanSkladniki, "HSkladniki");
  Sekcja(HSkladniki, "Lp", "Lp", 50, maCenter, 10, 100);
  Sekcja(HSkladniki, "Nazwa", "Nazwa składnika", 270, maLeftTop);
  // Added inactive; RodzajKolumny maps grid columns through the active sections only.
  Sekcja(HSkladniki, "Ilosc", "Ilość", 70, maRightBottom, -1, -1, false);
  Sekcja(HSkladniki, "Cena", "Cena br.", 70, maRightBottom);
  Sekcja(HSkladniki, "Obowiazkowy", "O", 30, maCenter, 30, 30);
  Sekcja(HSkladniki, "WyborWielu", "W", 30, maCenter, 30, 30);
  Sekcja(HSkladniki, "RozneCeny", "R", 30, maLeftTop, 30, 30);
  HTowary = Naglowek(this, PanTowary, "HTowary");
  // The products grid's handlers test fixed column numbers: 0 Id, 1 name, 2 Domyślny, 3 amount, 4
  // price.
  Sekcja(HTowary, "TowId", "Id", 60, maCenter);
  Sekcja(HTowary, "Towary", "Nazwa towaru", 190, maLeftTop);
  Sekcja(HTowary, "Domyslny", "Domyślny", 65, maLeftTop, 65, 65);
  Sekcja(HTowary, "IloscTowaru", "Ilość", 50, maRightBottom);
  Sekcja(HTowary, "CenaTowaru", "Cena br.", 80, maRightBottom, -1, 100);
  GSkladniki = Siatka(this, PanSkladniki, "GSkladniki", HSkladniki);
  GTowary = Siatka(this, PanTowary, "GTowary", HTowary);
  GSkladniki->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GSkladnikiGetText(S, C, R, T); };
  GSkladniki->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { GSkladnikiGetEditText(S, C, R, T); };
  GSkladniki->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    GSkladnikiAcceptText(S, C, R, V, I);
  };
  GSkladniki->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GSkladnikiGetEditStyle(S, C, R, St, A);
  };
  GSkladniki->OnGetCheckState = [this](TObject* S, int C, int R, bool& Ch, bool& E) {
    GSkladnikiGetCheckState(S, C, R, Ch, E);
  };
  GSkladniki->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GSkladnikiButtonClick(S, C, R, D); };
  GSkladniki->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GSkladnikiGetColors(S, C, R, B, F, H);
  };
  GSkladniki->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E, bool& H) {
    GSkladnikiNavigation(S, N, C, R, L, T, E, H);
  };
  GSkladniki->OnSelectCell = [this](TObject* S) { GSkladnikiSelectCell(S); };
  GSkladniki->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GSkladnikiCellClick(S, C, R, X, Y, B, Sh);
  };
  GSkladniki->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { GSkladnikiKeyDown(S, K, Sh); };
  GSkladniki->OnExit = [this](TObject* S) { GSkladnikiExit(S); };
  GTowary->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GTowaryGetText(S, C, R, T); };
  GTowary->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { GTowaryGetEditText(S, C, R, T); };
  GTowary->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    GTowaryAcceptText(S, C, R, V, I);
  };
  GTowary->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GTowaryGetEditStyle(S, C, R, St, A);
  };
  GTowary->OnGetCheckState = [this](TObject* S, int C, int R, bool& Ch, bool& E) {
    GTowaryGetCheckState(S, C, R, Ch, E);
  };
  GTowary->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GTowaryButtonClick(S, C, R, D); };
  GTowary->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GTowaryGetColors(S, C, R, B, F, H);
  };
  GTowary->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E, bool& H) {
    GTowaryNavigation(S, N, C, R, L, T, E, H);
  };
  GTowary->OnSelectCell = [this](TObject* S) { GTowarySelectCell(S); };
  GTowary->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GTowaryCellClick(S, C, R, X, Y, B, Sh);
  };
  HSkladniki->OnSectionResize = [this](TMMaster* S, TMSection* Sc) { HSkladnikiSectionResize(S, Sc); };
  HTowary->OnSectionResize = [this](TMMaster* S, TMSection* Sc) { HTowarySectionResize(S, Sc); };
  PanSkladniki->OnResize = [this](TObject* S) { PanSkladnikiResize(S); };
  PanTowary->OnResize = [this](TObject* S) { PanTowaryResize(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  // Shift with the arrows moves rows, while Insert and Delete add and remove without modifiers.
  const TShiftState Nic, Shift = TShiftState() << ssShift;
  DodajPrzycisk(StatBar, "OK", "Zapisz", ShortCut(VK_F2, Nic));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, Nic));
  DodajPrzycisk(StatBar, "Dodaj", "Dodaj", ShortCut(VK_INSERT, Nic));
  DodajPrzycisk(StatBar, "Usun", "Usuń", ShortCut(VK_DELETE, Nic));
  DodajPrzycisk(StatBar, "MoveUp", "Przsuń w górę", ShortCut(VK_UP, Shift));
  DodajPrzycisk(StatBar, "MoveDown", "Przesuń w dół", ShortCut(VK_DOWN, Shift));
  SetActiveControl(GSkladniki);
}

TFmHLVEdytorZestawuGastro::~TFmHLVEdytorZestawuGastro() = default;

// ---- helpers

int TFmHLVEdytorZestawuGastro::RodzajKolumny(int kolumna) const {
  // Maps a visible components column to a kind from 1 to 7 in the order of Nazwy (1 Lp, 2 name, 3
  // amount, 4 price, 5 O, 6 W, 7 R), or 0 when there is no section or the name is unknown; the
  // handlers switch on this kind rather than on column numbers.
  const int I = HSkladniki->GetActiveSectionIndexes(kolumna);
  if (I < 0) return 0;
  const std::string N = HSkladniki->Sections()->GetSections(I)->Name();
  const char* const Nazwy[] = {"Lp", "Nazwa", "Ilosc", "Cena", "Obowiazkowy", "WyborWielu", "RozneCeny"};
  for (int K = 0; K < 7; ++K)
    if (N == Nazwy[K]) return K + 1;
  return 0;
}

// May be null, and every caller checks for that before use.
THLVSkladnik* TFmHLVEdytorZestawuGastro::BiezacySkladnik() const { return Lista->Skladnik(GSkladniki->SelRow()); }

// In edit mode the add row directly follows the last item; with 3 components it is row 3. In view
// mode no row is an add row, and in the products grid none is when no component is selected.
bool TFmHLVEdytorZestawuGastro::CzyWierszDodawania(TMTextGrid* siatka, int wiersz) const {
  if (!Edycja) return false;
  if (siatka == GSkladniki) return wiersz == Lista->GetLiczbaSkladnikow();
  THLVSkladnik* S = BiezacySkladnik();
  return S && wiersz == S->GetLiczbaTowarow();
}

// Blokada holds the buffer positioned on the product until return. The result is clamped to 0–4
// decimals, so a unit precision of 6 gives 4.
int TFmHLVEdytorZestawuGastro::PrecyzjaTowaru(int towId) {
  THLVBuforTowarow* B = Lista->Wykazy->BuforTowarow.Utworzony();
  THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(towId);
  // A product without a unit counts amounts as the units do by default.
  int P = 3;
  if (B->UstawSieNaJM()) P = B->Jednostki()->FieldByName("Precyzja")->GetAsInteger();
  return std::clamp(P, 0, 4);
}

// Components are refreshed first, because the products grid follows the component selected there.
void TFmHLVEdytorZestawuGastro::OdswiezSiatki() {
  DaneDoKontrolki(GSkladniki);
  DaneDoKontrolki(GTowary);
  OdswiezStan();
}

// The name column takes whatever width the other active sections leave, minus 5; a client width of
// 490 with Lp 50, Cena 70 and O, W, R at 30 each gives 490 − 210 − 5 = 275. The inactive Ilosc is
// not counted.
void TFmHLVEdytorZestawuGastro::DopasujKolumny() {
  int Inne = 0;
  for (int K = 0; K < HSkladniki->GetActiveSectionCount(); ++K) {
    TMSection* S = HSkladniki->GetActiveSections(K);
    if (S->Name() != "Nazwa") Inne += S->Size();
  }
  HSkladniki->SectionByName("Nazwa")->SetSize(PanSkladniki->ClientWidth() - Inne - 5);
  int InneT = 0;
  // With default sizes 60 + 80 + 50 + 65 = 255, a 476-pixel client width leaves 216 for the
  // product name.
  for (const char* N : {"TowId", "CenaTowaru", "IloscTowaru", "Domyslny"}) InneT += HTowary->SectionByName(N)->Size();
  HTowary->SectionByName("Towary")->SetSize(PanTowary->ClientWidth() - InneT - 5);
}

// ---- adding, removing, moving

void TFmHLVEdytorZestawuGastro::DodajSkladnik() {
  Lista->DodajSkladnik();
  OdswiezSiatki();
}

void TFmHLVEdytorZestawuGastro::DodajTowar() {
  THLVSkladnik* S = BiezacySkladnik();
  if (!S) return;
  // The product list is created on first use and kept for later calls, with the type filter on and
  // sets excluded.
  if (!ListaTowarow) {
    ListaTowarow = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Lista->Wykazy);
    ListaTowarow->WlaczFiltrRodzajowTowarow(true);
    // A set cannot be a component's product.
    ListaTowarow->FRodzajZestawy = false;
  }
  ListaTowarow->Odswiez();
  int Pozycja = -1, Id = -1;
  // A cancelled or empty choice adds nothing.
  if (!ListaTowarow->WybierzJeden(&Pozycja, &Id) || Id < 0) return;
  ListaTowarow->IdDoUstawienia = Id;
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(Lista->Wykazy);
  T->Wczytaj(Id);
  // A product whose GetSledzPartii is 5 is refused with the warning about sets, and nothing is
  // added.
  if (T->GetSledzPartii() == 5) {
    Application->MessageBox("Jako towar składnika nie można wybrać towaru typu zestaw.", "Uwaga",
                            MB_OK | MB_ICONWARNING);
    return;
  }
  // The new product gets amount 1, is not the default, and takes its gross price from
  // CenaBruttoSkladnika on its rate and retail price.
  S->DodajTowar(Id, T->GetNazwa(), CenaBruttoSkladnika(T->GetStawka(), T->GetCenaDet()), 1, false);
  // Rows are count + 1, and the selection lands on the add row; for example, 2 products become 3
  // with 4 rows, and row 3 is selected, ready for another add.
  GTowary->SetRows(S->GetLiczbaTowarow() + 1);
  GTowary->SetSelRow(S->GetLiczbaTowarow());
  DaneDoKontrolki(GTowary);
  OdswiezStan();
}

void TFmHLVEdytorZestawuGastro::Przesun(bool wGore) {
  const bool Skladniki = AktywnaKontrolka() == GSkladniki;
  TMTextGrid* G = Skladniki ? GSkladniki : GTowary;
  const int W = G->SelRow(), Cel = wGore ? W - 1 : W + 1;
  const int Ile =
      Skladniki ? Lista->GetLiczbaSkladnikow() : (BiezacySkladnik() ? BiezacySkladnik()->GetLiczbaTowarow() : 0);
  // Both the source and the target must be real items, so the add row, moving the first item up
  // and moving the last item down all do nothing.
  if (W < 0 || W >= Ile || Cel < 0 || Cel >= Ile) return;
  if (Skladniki) {
    AktywujKontrolke(GTowary);
    Lista->ZamienSkladniki(W, Cel);
    GSkladniki->SetSelRow(Cel);
    AktywujKontrolke(GSkladniki);
  } else {
    BiezacySkladnik()->ZamienTowary(W, Cel);
    GTowary->SetSelRow(Cel);
  }
  OdswiezSiatki();
}

std::string TFmHLVEdytorZestawuGastro::SprawdzSkladniki() {
  // An unchanged list passes without any check.
  if (!Lista->CzyZmieniony()) return {};
  for (int I = 0; I < Lista->GetLiczbaSkladnikow(); ++I) {
    THLVSkladnik* S = Lista->Skladnik(I);
    const std::string N = std::to_string(I + 1);
    if (S->GetNazwa().empty()) return "Składnik numer " + N + " ma pustą nazwę.";
    // A component amount that is not positive is silently set to 1 rather than reported.
    if (S->GetIlosc() <= 0) S->SetIlosc(1);
    // For each component the order of checks is: name, then its own price (unless prices are per
    // product), then each product's price and amount, then that it has at least one product; the
    // first failure's message is returned.
    if (!S->GetRozneCeny() && S->GetCena() <= 0) return "Nie ustalono ceny składnika numer: " + N + ".";
    for (int T = 0; T < S->GetLiczbaTowarow(); ++T) {
      if (S->GetRozneCeny() && S->GetCenaTowaru(T) <= 0) return "Nie ustalono ceny towaru w składniku numer: " + N;
      if (S->GetIloscTowaru(T) <= 0) return "Ilość towaru w składniku numer: " + N + " jest zerowa.";
    }
    if (S->GetLiczbaTowarow() == 0) return "Składnik numer " + N + " nie ma przydzielonego żadnego towaru.";
  }
  return {};
}

// ---- window slots

void TFmHLVEdytorZestawuGastro::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == GSkladniki) {
    DopasujKolumny();
    const int Ile = Lista->GetLiczbaSkladnikow();
    if (Edycja) {
      GSkladniki->SetMode(mgmNormal);
      GSkladniki->SetRows(Ile + 1);
      // In edit mode rows are count + 1; whole-row selection is used while the add row is
      // selected, cell selection otherwise.
      GSkladniki->SetStyle(GSkladniki->SelRow() == Ile ? mgsRowSelect : mgsCellSelect);
    } else {
      // View mode shows only the items, static and with whole-row selection.
      GSkladniki->SetMode(mgmStatic);
      GSkladniki->SetRows(Ile);
      GSkladniki->SetStyle(mgsRowSelect);
    }
    GSkladniki->Invalidate();
  } else if (kontrolka == GTowary) {
    DopasujKolumny();
    THLVSkladnik* S = BiezacySkladnik();
    // With no component selected the products grid is emptied.
    if (!S) {
      GTowary->SetRows(0);
    } else {
      GTowary->DiscardEditor();
      const int Ile = S->GetLiczbaTowarow();
      if (Edycja) {
        GTowary->SetMode(mgmNormal);
        GTowary->SetRows(Ile + 1);
        GTowary->SetStyle(GTowary->SelRow() == Ile ? mgsRowSelect : mgsCellSelect);
      } else {
        GTowary->SetMode(mgmStatic);
        GTowary->SetRows(Ile);
        GTowary->SetStyle(mgsRowSelect);
      }
    }
    GTowary->Invalidate();
  }
  // The base is called for every control, the two grids included.
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVEdytorZestawuGastro::UstawPrzyciski(TMStatusButtonBar* pasek) {
  TWinControl* A = AktywnaKontrolka();
  TMTextGrid* G = A == GSkladniki ? GSkladniki : A == GTowary ? GTowary : nullptr;
  const int W = G ? G->SelRow() : -1, Wierszy = G ? G->Rows() : 0;
  const bool Dodawania = G && CzyWierszDodawania(G, W);
  auto Ustaw = [pasek](const char* N, bool E) {
    if (TMStatusButton* P = pasek->FindButton(N)) P->SetEnabled(E);
  };
  Ustaw("OK", Edycja);
  Ustaw("Dodaj", Edycja && G);
  Ustaw("Usun", Edycja && G && W >= 0 && W < Wierszy && !Dodawania);
  Ustaw("MoveUp", Edycja && G && W > 0 && W < Wierszy && !Dodawania);
  // With 3 components (4 rows, add row 3): at row 0 up is off and down is on since 0 + 2 < 4; at
  // row 2 down is off since 2 + 2 = 4; at row 3 delete and both moves are off.
  Ustaw("MoveDown", Edycja && G && W >= 0 && !Dodawania && W + 2 < Wierszy);
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

bool TFmHLVEdytorZestawuGastro::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("OK")) {
    // Returns false, leaving the click unhandled, when it is not allowed or the window is in view
    // mode.
    if (!dozwolony || !Edycja) return false;
    GSkladniki->HideEditorNoMove();
    KontrolkiDoDanych();
    // With nothing changed, the window closes with OK without validation or a question.
    if (!Lista->CzyZmieniony()) {
      SetModalResult(mrOk);
      return true;
    }
    const std::string Blad = SprawdzSkladniki();
    // On a validation error the window stays open, and the grids are refreshed because
    // SprawdzSkladniki may have changed amounts.
    if (!Blad.empty()) {
      Application->MessageBox(Blad, "Nie można zapisać składników", MB_OK | MB_ICONWARNING);
      OdswiezSiatki();
      return true;
    }
    if (Application->MessageBox("Czy na pewno zapisać ?", TytulPytan, MB_YESNO | MB_ICONQUESTION) == IDYES)
      SetModalResult(mrOk);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    // A question is asked only in edit mode with changes, with No as the default button.
    if (Edycja && Lista->CzyZmieniony() &&
        Application->MessageBox("Czy na pewno wyjść bez zapisu ?", TytulPytan,
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return true;
    SetModalResult(mrCancel);
    return true;
  }
  // Dodaj, Usun and the moves act on whichever grid has focus, and return false when neither grid
  // does.
  const bool Skladniki = AktywnaKontrolka() == GSkladniki, Towary = AktywnaKontrolka() == GTowary;
  if (przycisk->HasName("Dodaj")) {
    if (!dozwolony || !Edycja || !(Skladniki || Towary)) return false;
    if (Skladniki) {
      DodajSkladnik();
      // The new component is the last item, at count − 1.
      GSkladniki->SetSelRow(Lista->GetLiczbaSkladnikow() - 1);
      GSkladniki->SetSelCol(2);
      OdswiezSiatki();
    } else {
      DodajTowar();
    }
    return true;
  }
  if (przycisk->HasName("Usun")) {
    if (!dozwolony || !Edycja || !(Skladniki || Towary)) return false;
    if (Skladniki) {
      Lista->UsunSkladnik(GSkladniki->SelRow());
    } else if (THLVSkladnik* S = BiezacySkladnik()) {
      S->UsunTowar(GTowary->SelRow());
    }
    OdswiezSiatki();
    return true;
  }
  if (przycisk->HasName("MoveUp") || przycisk->HasName("MoveDown")) {
    if (!dozwolony || !Edycja || !(Skladniki || Towary)) return false;
    Przesun(przycisk->HasName("MoveUp"));
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVEdytorZestawuGastro::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  // View mode and other controls fall to the base; in edit mode Enter on the grids is handled
  // here, and dalej false keeps the base from moving on.
  if (!Edycja || (kontrolka != GSkladniki && kontrolka != GTowary)) {
    TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
    return;
  }
  dalej = false;
  if (kontrolka == GSkladniki) {
    const int W = GSkladniki->SelRow(), R = RodzajKolumny(GSkladniki->SelCol());
    // On the add row a component is added and the cursor goes to its name column; row W now holds
    // the new component, as with 3 components, where row 3 becomes the fourth.
    if (CzyWierszDodawania(GSkladniki, W)) {
      DodajSkladnik();
      GSkladniki->SetSelRow(W);
      GSkladniki->SetSelCol(1);
      OdswiezSiatki();
      return;
    }
    // The name, amount and price kinds open the editor on the first Enter.
    if (!GSkladniki->EditorMode() && (R == 2 || R == 3 || R == 4)) {
      GSkladniki->ShowEditor();
      return;
    }
    // On Lp, Enter does nothing until the editor is open.
    if (R == 1 && !GSkladniki->EditorMode()) return;
    if (GSkladniki->EditorMode()) GSkladniki->HideEditorNoMove();
    // From the R column (kind 7) Enter wraps to the next row's name column; other columns step
    // right until the last one.
    if (R == 7) {
      if (W + 1 < GSkladniki->Rows()) {
        GSkladniki->SetSelRow(W + 1);
        GSkladniki->SetSelCol(1);
      }
    } else if (GSkladniki->SelCol() + 1 < GSkladniki->Cols()) {
      GSkladniki->SetSelCol(GSkladniki->SelCol() + 1);
    }
    OdswiezSiatki();
    return;
  }
  const int W = GTowary->SelRow(), K = GTowary->SelCol();
  // Enter on the products add row opens the product choice.
  if (CzyWierszDodawania(GTowary, W)) {
    DodajTowar();
    return;
  }
  if (!GTowary->EditorMode() && (K == 3 || K == 4)) {
    GTowary->ShowEditor();
    return;
  }
  if (GTowary->EditorMode()) GTowary->HideEditorNoMove();
  // Past the last products column Enter returns to the components grid.
  if (K + 1 < GTowary->Cols())
    GTowary->SetSelCol(K + 1);
  else
    AktywujKontrolke(GSkladniki);
  OdswiezStan();
}

// ---- components grid

void TFmHLVEdytorZestawuGastro::FormShow(TObject*) {
  // The template's name is shown, and the columns are fitted once the window has its shown size.
  LblNazwa->SetCaption(Lista->NazwaWzorca());
  DopasujKolumny();
}

void TFmHLVEdytorZestawuGastro::GSkladnikiGetText(TObject*, int col, int row, std::string& txt) {
  // Text is built on each paint from the list by column kind; the add row shows its placeholder
  // only in the name column.
  txt.clear();
  const int R = RodzajKolumny(col);
  if (CzyWierszDodawania(GSkladniki, row)) {
    if (R == 2) txt = "<Dodaj nowy skladnik>";
    return;
  }
  THLVSkladnik* S = Lista->Skladnik(row);
  if (!S) return;
  switch (R) {
    case 1:
      txt = std::to_string(row + 1);
      break;
    case 2:
      txt = S->GetNazwa();
      break;
    case 3:
      txt = FloatToStr(S->GetIlosc());
      break;
    case 4:
      // With per-product prices the component's own price is shown as 0.00.
      txt = S->GetRozneCeny() ? std::string("0.00") : FormatFloat("0.00", S->GetCena());
      break;
    default:
      break;
  }
}

void TFmHLVEdytorZestawuGastro::GSkladnikiGetEditText(TObject* sender, int col, int row, std::string& txt) {
  // The editor opens empty on the add row.
  if (CzyWierszDodawania(GSkladniki, row)) {
    txt.clear();
    return;
  }
  GSkladnikiGetText(sender, col, row, txt);
}

void TFmHLVEdytorZestawuGastro::GSkladnikiAcceptText(TObject*, int col, int row, const std::string& value, int) {
  THLVSkladnik* S = Lista->Skladnik(row);
  if (!S || CzyWierszDodawania(GSkladniki, row)) return;
  const std::string T = Trim(value);
  switch (RodzajKolumny(col)) {
    case 2:
      // The name is trimmed, cut to 60 characters and trimmed again so the cut leaves no trailing
      // spaces.
      S->SetNazwa(Trim(T.substr(0, 60)));
      break;
    case 3:
      // Amounts and prices change only for positive values; the price is also ignored while prices
      // are per product.
      if (const long double V = Liczba(T); V > 0) S->SetIlosc(static_cast<double>(V));
      break;
    case 4:
      if (!S->GetRozneCeny())
        if (const long double V = Liczba(T); V > 0) S->SetCena(static_cast<double>(V));
      break;
    default:
      break;
  }
}

void TFmHLVEdytorZestawuGastro::GSkladnikiGetEditStyle(TObject*, int col, int row, TMEditStyle& style,
                                                       bool& allowEdit) {
  // Kinds 5–7 show check boxes with allowEdit false; ticking them goes through
  // GSkladnikiButtonClick.
  style = mesStatic;
  allowEdit = false;
  if (CzyWierszDodawania(GSkladniki, row)) return;
  THLVSkladnik* S = Lista->Skladnik(row);
  switch (RodzajKolumny(col)) {
    case 2:
    case 3:
      if (Edycja) style = mesEdit, allowEdit = true;
      break;
    case 4:
      if (Edycja && S && !S->GetRozneCeny()) style = mesEdit, allowEdit = true;
      break;
    case 5:
    case 6:
    case 7:
      style = mesRightCheck;
      break;
    default:
      break;
  }
}

void TFmHLVEdytorZestawuGastro::GSkladnikiGetCheckState(TObject*, int col, int row, bool& checked, bool& enabled) {
  THLVSkladnik* S = Lista->Skladnik(row);
  checked = false;
  // Boxes are enabled exactly in edit mode; a row with no component shows unchecked.
  enabled = Edycja;
  if (!S) return;
  switch (RodzajKolumny(col)) {
    case 5:
      checked = S->GetObowiazkowy();
      break;
    case 6:
      checked = S->GetWyborWielu();
      break;
    case 7:
      checked = S->GetRozneCeny();
      break;
    default:
      break;
  }
}

void TFmHLVEdytorZestawuGastro::GSkladnikiButtonClick(TObject*, int col, int row, bool& down) {
  if (!Edycja || CzyWierszDodawania(GSkladniki, row)) return;
  // Acts on the selected component, not on the row argument.
  THLVSkladnik* S = BiezacySkladnik();
  if (!S) return;
  switch (RodzajKolumny(col)) {
    case 5:
      S->SetObowiazkowy(down);
      break;
    case 6:
      S->SetWyborWielu(down);
      // Products are repainted because their display depends on this flag.
      GTowary->Invalidate();
      break;
    case 7:
      // Both grids are repainted because the price text and colours of each depend on this flag.
      S->SetRozneCeny(down);
      GSkladniki->Invalidate();
      GTowary->Invalidate();
      break;
    default:
      break;
  }
}

// The add row is drawn green (lime when highlighted); the price is greyed while prices are per
// product; the selected row's name is blue unless highlighted.
void TFmHLVEdytorZestawuGastro::GSkladnikiGetColors(TObject*, int col, int row, TColor&, TColor& fg, bool highlighted) {
  const int R = RodzajKolumny(col);
  if (CzyWierszDodawania(GSkladniki, row)) {
    fg = highlighted ? clLime : clGreen;
    return;
  }
  THLVSkladnik* S = Lista->Skladnik(row);
  if (R == 4 && S && S->GetRozneCeny()) fg = clInactiveCaptionText;
  if (R == 2 && row == GSkladniki->SelRow() && !highlighted) fg = clBlue;
}

void TFmHLVEdytorZestawuGastro::GSkladnikiNavigation(TObject*, TMGridNavigation nav, int& col, int& row, int&, int&,
                                                     bool&, bool& handled) {
  const int W = GSkladniki->SelRow(), R = RodzajKolumny(GSkladniki->SelCol());
  const bool Dodawania = CzyWierszDodawania(GSkladniki, W);
  if (nav == mgnLeft || nav == mgnRight) {
    // Left and right are blocked on the add row.
    if (Dodawania) {
      handled = true;
      return;
    }
    // Left from the name column or right from the R column jumps to the products grid, and left
    // lands on its last column.
    if ((nav == mgnLeft && R == 2) || (nav == mgnRight && R == 7)) {
      handled = true;
      AktywujKontrolke(GTowary);
      if (nav == mgnLeft) GTowary->SetSelCol(GTowary->Cols() - 1);
      OdswiezSiatki();
      return;
    }
  }
  // Up from the first row and down from the last row are blocked.
  if ((nav == mgnUp && W == 0) || (nav == mgnDown && W + 1 >= GSkladniki->Rows())) {
    handled = true;
    return;
  }
  // Up from the add row goes to the last component's name, with cell selection restored.
  if (nav == mgnUp && Dodawania) {
    handled = true;
    row = W - 1;
    col = 1;
    GSkladniki->SetStyle(mgsCellSelect);
    GSkladniki->SetSelRow(row);
    GSkladniki->SetSelCol(col);
    return;
  }
  // The Lp column is never selected; a move into column 0 goes to column 1.
  if (col == 0 && !handled) col = 1;
}

// Any selection change rebuilds both grids, so the products follow the selected component.
void TFmHLVEdytorZestawuGastro::GSkladnikiSelectCell(TObject*) { OdswiezSiatki(); }

void TFmHLVEdytorZestawuGastro::GSkladnikiCellClick(TObject*, int, int row, int, int, TMouseButton button,
                                                    TShiftState shift) {
  // Only a left double click on the add row adds a component.
  if (button != mbLeft || !shift.Contains(ssDouble) || !CzyWierszDodawania(GSkladniki, row)) return;
  DodajSkladnik();
  GSkladniki->SetSelRow(row);
  GSkladniki->SetSelCol(1);
  OdswiezSiatki();
}

void TFmHLVEdytorZestawuGastro::GSkladnikiKeyDown(TObject*, WORD& key, TShiftState shift) {
  // Plain Up on the first row is swallowed, while Shift+Up is left for the MoveUp shortcut.
  if (key == VK_UP && GSkladniki->SelRow() == 0 && !shift.Contains(ssShift) && !shift.Contains(ssAlt) &&
      !shift.Contains(ssCtrl))
    key = 0;
}

// Repainted on leaving so the colours that depend on the selection are redrawn.
void TFmHLVEdytorZestawuGastro::GSkladnikiExit(TObject*) { GSkladniki->Invalidate(); }

// ---- products grid

void TFmHLVEdytorZestawuGastro::GTowaryGetText(TObject*, int col, int row, std::string& txt) {
  // With no component selected every cell is empty.
  txt.clear();
  THLVSkladnik* S = BiezacySkladnik();
  if (!S) return;
  if (CzyWierszDodawania(GTowary, row)) {
    if (col == 1) txt = "<Dodaj nowy towar>";
    return;
  }
  if (row < 0 || row >= S->GetLiczbaTowarow()) return;
  switch (col) {
    case 0:
      txt = std::to_string(S->GetTowId(row));
      break;
    case 1:
      txt = S->GetNazwaTowaru(row);
      break;
    case 3: {
      const int P = PrecyzjaTowaru(S->GetTowId(row));
      // The amount uses the product unit's precision: 2 gives the format "0.00", so 1.5 shows as
      // 1.50; 0 gives "0".
      txt = FormatFloat(P > 0 ? "0." + std::string(P, '0') : "0", S->GetIloscTowaru(row));
      break;
    }
    case 4:
      // The price is the product's own with per-product prices, otherwise the component's price.
      txt = FormatFloat("0.00", S->GetRozneCeny() ? S->GetCenaTowaru(row) : S->GetCena());
      break;
    default:
      break;
  }
}

void TFmHLVEdytorZestawuGastro::GTowaryGetEditText(TObject* sender, int col, int row, std::string& txt) {
  GTowaryGetText(sender, col, row, txt);
}

// Only real product rows with a positive value are accepted; the amount is rounded to the unit's
// precision, and the price is taken only with per-product prices.
void TFmHLVEdytorZestawuGastro::GTowaryAcceptText(TObject*, int col, int row, const std::string& value, int) {
  THLVSkladnik* S = BiezacySkladnik();
  if (!S || CzyWierszDodawania(GTowary, row) || row < 0 || row >= S->GetLiczbaTowarow()) return;
  const long double V = Liczba(Trim(value));
  if (V <= 0) return;
  if (col == 3)
    S->SetIloscTowaru(row, TxfTools(V).Round(PrecyzjaTowaru(S->GetTowId(row))));
  else if (col == 4 && S->GetRozneCeny())
    S->SetCenaTowaru(row, V);
}

// Column 2 is a check box, column 3 is editable, and column 4 is editable only with per-product
// prices; allowEdit follows edit mode.
void TFmHLVEdytorZestawuGastro::GTowaryGetEditStyle(TObject*, int col, int row, TMEditStyle& style, bool& allowEdit) {
  style = mesStatic;
  allowEdit = false;
  THLVSkladnik* S = BiezacySkladnik();
  if (!S || CzyWierszDodawania(GTowary, row)) return;
  if (col == 2) style = mesRightCheck;
  if (col == 3 || (col == 4 && S->GetRozneCeny())) {
    style = mesEdit;
    allowEdit = Edycja;
  }
}

void TFmHLVEdytorZestawuGastro::GTowaryGetCheckState(TObject*, int, int row, bool& checked, bool& enabled) {
  THLVSkladnik* S = BiezacySkladnik();
  // With no component the box shows unchecked; it is enabled exactly in edit mode.
  checked = S && S->GetDomyslny(row);
  enabled = Edycja;
}

void TFmHLVEdytorZestawuGastro::GTowaryButtonClick(TObject*, int col, int row, bool& down) {
  THLVSkladnik* S = BiezacySkladnik();
  if (!Edycja || !S || col != 2 || CzyWierszDodawania(GTowary, row)) return;
  // Only column 2 of a real row reacts, and the grid is repainted only when SetDomyslny returns
  // true.
  if (S->SetDomyslny(row, down)) GTowary->Invalidate();
}

void TFmHLVEdytorZestawuGastro::GTowaryGetColors(TObject*, int col, int row, TColor&, TColor& fg, bool highlighted) {
  THLVSkladnik* S = BiezacySkladnik();
  if (CzyWierszDodawania(GTowary, row)) {
    fg = highlighted ? clLime : clGreen;
    return;
  }
  if (col == 4 && S && !S->GetRozneCeny()) fg = clInactiveCaptionText;
}

void TFmHLVEdytorZestawuGastro::GTowaryNavigation(TObject*, TMGridNavigation nav, int& col, int&, int&, int&, bool&,
                                                  bool& handled) {
  // Left from columns 0–1 goes to the components' last column, and right from the price goes to
  // the components' name; up and down stop at the edges.
  const int W = GTowary->SelRow(), K = GTowary->SelCol();
  if (nav == mgnLeft && K <= 1) {
    handled = true;
    AktywujKontrolke(GSkladniki);
    GSkladniki->SetSelCol(GSkladniki->Cols() - 1);
    OdswiezSiatki();
    return;
  }
  if (nav == mgnRight && K == 4) {
    handled = true;
    AktywujKontrolke(GSkladniki);
    GSkladniki->SetSelCol(1);
    OdswiezSiatki();
    return;
  }
  if ((nav == mgnUp && W == 0) || (nav == mgnDown && W + 1 >= GTowary->Rows())) {
    handled = true;
    return;
  }
  if (col == 0 && !handled) col = 1;
}

void TFmHLVEdytorZestawuGastro::GTowarySelectCell(TObject*) { OdswiezSiatki(); }

void TFmHLVEdytorZestawuGastro::GTowaryCellClick(TObject*, int, int row, int, int, TMouseButton button,
                                                 TShiftState shift) {
  if (button == mbLeft && shift.Contains(ssDouble) && CzyWierszDodawania(GTowary, row)) DodajTowar();
}

// ---- layout

void TFmHLVEdytorZestawuGastro::HSkladnikiSectionResize(TMMaster*, TMSection* section) {
  // The name column is skipped, so the width DopasujKolumny gives it does not call DopasujKolumny
  // again.
  if (section && section->Name() != "Nazwa") DopasujKolumny();
}

void TFmHLVEdytorZestawuGastro::HTowarySectionResize(TMMaster*, TMSection* section) {
  if (section && section->Name() != "Towary") DopasujKolumny();
}

// Panel resizes refit both stretching columns.
void TFmHLVEdytorZestawuGastro::PanSkladnikiResize(TObject*) { DopasujKolumny(); }
void TFmHLVEdytorZestawuGastro::PanTowaryResize(TObject*) { DopasujKolumny(); }

int EdytujZestawGastro(THLVListaSkladnikowWzorcaGastro* lista, bool edycja) {
  // Stays 0 if an exception is shown, which the caller treats like cancel.
  int Wynik = 0;
  try {
    std::unique_ptr<TFmHLVEdytorZestawuGastro> O(new TFmHLVEdytorZestawuGastro(lista, edycja));
    TQelListOfIntegers Uklad(20);
    O->WczytajUstawienia(Klucz, &Uklad);
    // Stored values map as: 0 the components panel width, 1–7 the component sections 0–6, 8–12 the
    // product sections 0–4; values beyond 12 are ignored, and a shorter list sets only what it
    // holds.
    for (int I = 0; I < Uklad.GetCount(); ++I) {
      const int V = Uklad.GetValues(I);
      if (I == 0)
        O->PanSkladniki->SetWidth(V);
      else if (I <= 7)
        O->HSkladniki->Sections()->GetSections(I - 1)->SetSize(V);
      else if (I <= 12)
        O->HTowary->Sections()->GetSections(I - 8)->SetSize(V);
    }
    O->DaneDoKontrolek();
    Wynik = O->ShowModal();
    // The layout is saved in the same order after every close, OK or not.
    Uklad.Clear();
    Uklad.Add(O->PanSkladniki->Width());
    for (int I = 0; I < 7; ++I) Uklad.Add(O->HSkladniki->Sections()->GetSections(I)->Size());
    for (int I = 0; I < 5; ++I) Uklad.Add(O->HTowary->Sections()->GetSections(I)->Size());
    O->ZapiszUstawienia(Klucz, &Uklad);
  } catch (const std::exception& E) {
    // The window's own trouble is shown, not passed on: the caller then
    // writes nothing unless the window had closed with OK.
    EMException::ShowExceptionNow(&E);
  }
  return Wynik;
}

bool EdytujWzorzecZestawu(TDmHLVWDWykazy* wykazy, int towId, bool edycja) {
  THLVListaSkladnikowWzorcaGastro L(wykazy);
  L.Wczytaj(towId);
  // The list is saved only when the editor closed with OK; the return value tells whether it was
  // saved.
  if (EdytujZestawGastro(&L, edycja) != mrOk) return false;
  L.Zapisz();
  return true;
}
