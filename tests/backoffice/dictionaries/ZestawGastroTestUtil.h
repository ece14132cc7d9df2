#pragma once
// The gastronomy set editor's grids for tests that cannot include window
// headers beside the ODBC ones.
#include <string>
#include <vector>

class THLVListaSkladnikowWzorcaGastro;
class TDmHLVWDWykazy;

namespace hlvtest {

class RekaKarty;

int EdytujZestaw(THLVListaSkladnikowWzorcaGastro* Lista, bool Edycja);
// The product card's road to a set's template, as its button takes it.
void EdytujWzorzecZKarty(TDmHLVWDWykazy* Wykazy, int TowId, bool Edycja);
// The grid's current cell moved there as a click would.
void UstawKomorke(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz);
void WpiszDoKomorki(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz, const std::string& Tekst);
void KliknijKomorke(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz, bool Stan);  // a check box
void PodwojnieKliknij(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz);
// "E" editable, "S" static, "C" check box; then "x" when its box is ticked.
std::string Styl(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz);
unsigned KolorKomorki(RekaKarty& K, const char* Siatka, int Kolumna, int Wiersz);
int SzerokoscPanelu(RekaKarty& K);
void UstawSzerokoscPanelu(RekaKarty& K, int Szerokosc);
int SzerokoscSekcji(RekaKarty& K, const char* Naglowek, int Sekcja);
void UstawSzerokoscSekcji(RekaKarty& K, const char* Naglowek, int Sekcja, int Szerokosc);
// The editor's saved layout replaced by these integers.
void ZapiszUkladEdytora(const std::vector<int>& Liczby);

}  // namespace hlvtest
