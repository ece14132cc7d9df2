#pragma once
// Hands for the product dialogs and windows: controls the card hands do not reach.
// Kept apart from the window headers, like the card hands.
#include <string>

#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

class TDmHLVListaKodowWazonych;
class TDmHLVListaTowarow;
class TDmHLVRabatyKasowe;
class TDmHLVWDWykazy;

namespace hlvtest {

// The dialogs' own calls, for tests that cannot include window headers.
bool ZmienKod(TDmHLVWDWykazy* Wykazy, int TowId, const std::string& Kod, long double IleWKodzie);
void TowaryDostawcy(TDmHLVWDWykazy* Wykazy, int KontrId);
// The product list of the supplier's products window last opened.
TDmHLVListaTowarow* ListaOkna();
void TowaryProducenta(TDmHLVWDWykazy* Wykazy, int KontrId);
// What the product code dialog gave back.
struct WynikKodu {
  bool Wynik = false;
  int TowId = -2;
  std::string Kod;
  bool ZListy = false, PelnyKodWazony = false, IloscFlag = false, ZamknijParagon = false;
  unsigned char RodzajWartosci = 9;
  long double WartoscZKodu = -1, Ilosc = -1, IleWKodzie = -1;
};
// The dialog with the arguments given; a quantity is allowed with
// IloscDozwolona, the close-receipt flag passed with ZamknijParagon.
WynikKodu WprowadzKod(const std::string& Kod, TDmHLVListaTowarow* Lista, TDmHLVListaKodowWazonych* KodyWazone,
                      unsigned char Tryb, bool IloscDozwolona, bool ZamknijParagon = false,
                      TDmHLVRabatyKasowe* Rabaty = nullptr);
// A character typed in the window with its key preview.
void Znak(RekaKarty& K, char Znak);

// The drop list's items as "0" or "1" each, 1 where the item is shown grayed.
std::string SzarePozycje(RekaKarty& K, const char* Lista);
// Moves the track bar as a drag would.
void PrzesunSuwak(RekaKarty& K, const char* Suwak, int Pozycja);
// The key as the control's key handler leaves it (0 when swallowed).
unsigned short KlawiszKontrolki(RekaKarty& K, const char* Kontrolka, unsigned short Kod);

// A control's height.
int Wysokosc(RekaKarty& K, const char* Kontrolka);
// The radio button is checked.
bool OpcjaWybrana(RekaKarty& K, const char* Opcja);
// The control's background colour.
unsigned KolorTla(RekaKarty& K, const char* Kontrolka);

// The status button is shown, after a state refresh.
bool PrzyciskWidoczny(RekaKarty& K, const char* Przycisk);
// The shortcut text a status button shows, after a state refresh.
std::string SkrotPrzycisku(RekaKarty& K, const char* Przycisk);
// A grid bound to a dataset: moves the dataset to the row; its current row.
void UstawWiersz(RekaKarty& K, const char* Siatka, int Wiersz);
int BiezacyWiersz(RekaKarty& K, const char* Siatka);
// A mouse click on the grid's row: left (double or not) or right, with Ctrl.
void KliknijWiersz(RekaKarty& K, const char* Siatka, int Wiersz, bool Prawy, bool Podwojny, bool Ctrl);
// The next pop-up menu: Stan gets its items as "Name" or "Name-" when
// disabled, joined by blanks, and the item named Wybierz is chosen (none
// when null or disabled).
void MenuPodreczne(std::string* Stan, const char* Wybierz);

}  // namespace hlvtest
