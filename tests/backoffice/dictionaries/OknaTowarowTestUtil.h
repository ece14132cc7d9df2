#pragma once
// The product list window worked by a test, kept apart from the database
// tests' ODBC headers, whose window types clash with the window layer's.
#include <functional>
#include <string>
#include <vector>

class TDmHLVListaTowarow;

namespace hlvtest {

class OknoTowarow {
 public:
  virtual ~OknoTowarow() = default;
  virtual std::string Tytul() = 0;
  // A status-bar button or its shortcut; handled?
  virtual bool Klik(const char* Przycisk) = 0;
  // Each button of the bar in its order, after the window's state was
  // refreshed: "name|text|shortcut text|shown|enabled" (+ or -).
  virtual std::vector<std::string> Przyciski() = 0;
  virtual int Wierszy() = 0;
  virtual void Ustaw(int Wiersz) = 0;
  virtual void UstawId(int Id) = 0;
  // The grid moves to the row and is painted.
  virtual void Przewin(int Wiersz) = 0;
  virtual void Aktywuj(const char* Kontrolka) = 0;  // "GrDane", "GrAsortymenty" or a filter control
  // The user picks an item of a filter combo box.
  virtual void Wybierz(const char* Lista, int Pozycja) = 0;
  virtual int Pozycja(const char* Lista) = 0;
  virtual std::vector<std::string> Pozycje(const char* Lista) = 0;
  virtual std::string Tekst(const char* Kontrolka) = 0;
  virtual bool Widoczna(const char* Kontrolka) = 0;
  virtual std::string TytulKolumny(const char* Sekcja) = 0;
  // The background the window gives a cell of the shown section on the row,
  // as 0xBBGGRR; -1 when it keeps the base's colour.
  virtual long KolorTla(const char* Sekcja, int Wiersz, bool Zaznaczona) = 0;
  virtual void PokazKolumne(const char* Sekcja, bool Pokaz) = 0;
  virtual bool DostosujDoKolumn() = 0;
  // Types the text into the grid's incremental search; the text it keeps.
  virtual std::string Szukaj(const std::string& Tekst) = 0;
  virtual bool DrzewkoZLewej() = 0;
  virtual int SzerokoscDrzewka() = 0;
  // Tree mode: the tree's current node changes at Ms on the window's clock,
  // by navigation or an explicit choice; Tik is the timer at Ms.
  // Marks a product of the rows (a group pick).
  virtual void Zaznacz(int Id) = 0;
  // The list's answer to the marked rows, as OK asks it; false keeps the window open.
  virtual bool Zatwierdz() = 0;
  virtual void ZmianaWDrzewku(int AsId, int Rodzaj, bool Nawigacja, double Ms) = 0;
  virtual void Tik(double Ms) = 0;
  virtual int Odswiezen() = 0;  // refreshes of the list since the window opened
  virtual void Zamknij() = 0;   // saves the window's settings as the list module does
  virtual bool ZrzutPng(const std::string& Plik) = 0;
};

// The window of the list, opened as its list opens it, worked by Praca.
void ZOknemTowarow(TDmHLVListaTowarow* Lista, int Tryb, const std::function<void(OknoTowarow&)>& Praca);

// The next popup menu: its items as "caption|shown|enabled" go to Pozycje,
// and the item of that name is chosen (none for an empty name).
void OdpowiedzMenu(const std::string& Pozycja, std::vector<std::string>* Pozycje);

// The next group VAT rate dialog: the product whose rate it offers first
// goes to Podane; it closes as cancelled.
void DialogStawkiVAT(std::vector<int>& Podane);

}  // namespace hlvtest
