#pragma once
// The window layer's seams for the device tests, kept apart from the ODBC
// headers (both name HWND).
#include <cstdint>
#include <string>
#include <vector>

namespace hlvtest {

struct TPokazanyKomunikat {
  std::string Tekst, Tytul;
  int DomyslnyPrzycisk = 0;  // 1, 2 or 3
};

void OdpowiedzNaKomunikat(int odpowiedz);
void WyczyscKomunikaty();
std::vector<TPokazanyKomunikat> PokazaneKomunikaty();
bool KursorZwykly();
constexpr int Tak = 6, Nie = 7, Anuluj = 2, Ok = 1;

}  // namespace hlvtest

class TDmHLVListaKas;
class TQelSetOfCoords;

namespace hlvtest {

// OK of the list in a bare list window of the given window mode.
bool ZatwierdzWOknie(TDmHLVListaKas* lista, char trybOkna, TQelSetOfCoords* wybor);

}  // namespace hlvtest

namespace hlvtest {

// What the tare pick showed: its rows as the grid shows them and in an
// editor, and the row current when it opened.
struct TWidokTar {
  std::vector<std::string> Wiersze, DoEdycji;
  int Biezacy = -1;
};
// Answers the next tare pick: moves to row wiersz and presses Enter in the
// grid, or presses Esc when wiersz < 0.
void ZaplanujWyborTary(int wiersz, TWidokTar* widok);

}  // namespace hlvtest

namespace hlvtest {

class RekaKarty;

// Whether the card's tab shows its tab (not only whether it is the page on top).
bool ZakladkaWidoczna(RekaKarty& karta, const char* zakladka);
// The grid's cell takes the text as its editor would hand it over.
void PrzyjmijWSiatce(RekaKarty& karta, const char* siatka, int kolumna, int wiersz, const std::string& tekst);
// The control's height and top as laid out.
int WysokoscKontrolki(RekaKarty& karta, const char* kontrolka);
int GoraKontrolki(RekaKarty& karta, const char* kontrolka);
// The drop list the grid's cell offers.
std::vector<std::string> ListaWSiatce(RekaKarty& karta, const char* siatka, int kolumna, int wiersz);

}  // namespace hlvtest
