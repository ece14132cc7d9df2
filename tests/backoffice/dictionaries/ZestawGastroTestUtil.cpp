/*
 * Drives the gastronomy set editor in tests by calling its grids' and headers' event handlers
 * directly instead of sending real input. Each helper takes the window from RekaKarty, casts it to
 * the editor and picks a grid or header by name. Any name other than GSkladniki or HSkladniki
 * selects the products' grid or header. Cell actions first move the selection through
 * UstawKomorke, and Styl and KolorKomorki read a cell's look by asking the same handlers the grid
 * asks when it draws.
 */
#include "tests/backoffice/dictionaries/ZestawGastroTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/dictionaries/articles/Fhlvedzg.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

namespace hlvtest {

namespace {

TFmHLVEdytorZestawuGastro* Edytor(RekaKarty& K) { return dynamic_cast<TFmHLVEdytorZestawuGastro*>(K.Okno()); }
TMTextGrid* Grid(RekaKarty& K, const char* Nazwa) {
  auto* E = Edytor(K);
  return std::string(Nazwa) == "GSkladniki" ? E->GSkladniki : E->GTowary;
}

}  // namespace

int EdytujZestaw(THLVListaSkladnikowWzorcaGastro* Lista, bool Edycja) { return EdytujZestawGastro(Lista, Edycja); }
void EdytujWzorzecZKarty(TDmHLVWDWykazy* Wykazy, int TowId, bool Edycja) {
  EdytujWzorzecZestawu(Wykazy, TowId, Edycja);
}

void UstawKomorke(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz) {
  TMTextGrid* G = Grid(K, Siatka);
  // The grid is activated before its row and column are set, so the selection handler runs with
  // that grid as the editor's active control.
  Edytor(K)->AktywujKontrolke(G);
  G->SetSelRow(Wiersz);
  G->SetSelCol(Kolumna);
  // OnSelectCell may be unassigned; the position is then set without notifying anyone.
  if (G->OnSelectCell) G->OnSelectCell(G);
}

void WpiszDoKomorki(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz, const std::string& Tekst) {
  UstawKomorke(K, Siatka, Kolumna, Wiersz);
  TMTextGrid* G = Grid(K, Siatka);
  G->OnAcceptText(G, Kolumna, Wiersz, Tekst, -1);
  // After the handler has accepted the text, the editor refreshes its state so the test sees the
  // result.
  Edytor(K)->OdswiezStan();
}

void KliknijKomorke(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz, bool Stan) {
  UstawKomorke(K, Siatka, Kolumna, Wiersz);
  TMTextGrid* G = Grid(K, Siatka);
  G->OnButtonClick(G, Kolumna, Wiersz, Stan);
}

void PodwojnieKliknij(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz) {
  UstawKomorke(K, Siatka, Kolumna, Wiersz);
  TMTextGrid* G = Grid(K, Siatka);
  // A left-button double click is sent at point (1, 1) inside the cell.
  G->OnCellClick(G, Kolumna, Wiersz, 1, 1, mbLeft, TShiftState() << ssLeft << ssDouble);
}

std::string Styl(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz) {
  TMTextGrid* G = Grid(K, Siatka);
  // A handler that leaves these defaults untouched gives "S".
  TMEditStyle S = mesStatic;
  bool A = false;
  G->OnGetEditStyle(G, Kolumna, Wiersz, S, A);
  // "E" needs both the mesEdit style and the handler setting A to true; a check box gives "C"
  // whatever A is.
  std::string W = S == mesRightCheck ? "C" : A && S == mesEdit ? "E" : "S";
  if (S == mesRightCheck) {
    bool Ch = false, En = false;
    G->OnGetCheckState(G, Kolumna, Wiersz, Ch, En);
    if (Ch) W += "x";
    // A check box that the handler marks as disabled gets "!".
    if (!En) W += "!";
  }
  return W;
}

unsigned KolorKomorki(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz) {
  TMTextGrid* G = Grid(K, Siatka);
  TColor Tlo = clWindow, Tekst = clWindowText;
  // Only the text colour is returned; the background the handler sets is ignored.
  G->OnGetColors(G, Kolumna, Wiersz, Tlo, Tekst, false);
  return static_cast<unsigned>(Tekst);
}

int SzerokoscPanelu(RekaKarty& K) { return Edytor(K)->PanSkladniki->Width(); }
void UstawSzerokoscPanelu(RekaKarty& K, int Szerokosc) { Edytor(K)->PanSkladniki->SetWidth(Szerokosc); }

int SzerokoscSekcji(RekaKarty& K, const char* Naglowek, int Sekcja) {
  auto* E = Edytor(K);
  TMHeader* H = std::string(Naglowek) == "HSkladniki" ? E->HSkladniki : E->HTowary;
  // Sections are counted from zero in header order.
  return H->Sections()->GetSections(Sekcja)->Size();
}

void UstawSzerokoscSekcji(RekaKarty& K, const char* Naglowek, int Sekcja, int Szerokosc) {
  auto* E = Edytor(K);
  TMHeader* H = std::string(Naglowek) == "HSkladniki" ? E->HSkladniki : E->HTowary;
  H->Sections()->GetSections(Sekcja)->SetSize(Szerokosc);
}

void ZapiszUkladEdytora(const std::vector<int>& Liczby) {
  // A bare dialog base is enough to write settings; it is destroyed when this function returns.
  std::unique_ptr<TFmHLVWDDlgBase> O(new TFmHLVWDDlgBase(nullptr));
  TQelListOfIntegers L(20);
  for (int V : Liczby) L.Add(V);
  // The integers are stored under the key Okna\ZestawGastro, in the order given.
  O->ZapiszUstawienia("Okna\\ZestawGastro", &L);
}

}  // namespace hlvtest
