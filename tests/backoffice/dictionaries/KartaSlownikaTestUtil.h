#pragma once
// The hands that work a dictionary's card (any element form) and the list
// window helpers of the framework's tests, for the dictionaries' window
// tests. Kept apart from the window headers: they cannot share a
// translation unit with the database tests' ODBC headers.
#include <functional>
#include <string>

#include "tests/backoffice/framework/WykazTestUtil.h"

class TDmHLVElement;
class TFmHLVWDDlgBase;
class THLVKomplet;

namespace hlvtest {

// Works on a card or a list window.
class RekaKarty {
 public:
  virtual ~RekaKarty() = default;
  // Focuses the edit, types the text and leaves it (a field editor accepts it).
  virtual void Wpisz(const char* Kontrolka, const std::string& Tekst) = 0;
  // Picks the drop list's item (-1: none) and closes the list.
  virtual void Wybierz(const char* Kontrolka, int Pozycja) = 0;
  // Ticks or clears the check box as a click would.
  virtual void Zaznacz(const char* Kontrolka, bool Zaznaczona) = 0;
  virtual bool Zaznaczona(const char* Kontrolka) = 0;
  virtual bool Aktywna(const char* Kontrolka) = 0;  // the window's active control
  // An edit's text, a drop list's chosen item's text, a label's caption, a
  // field editor's text as shown.
  virtual std::string Tekst(const char* Kontrolka) = 0;
  virtual std::string TekstEdycji(const char* Edytor) = 0;  // a field editor's text to edit
  virtual int Pozycja(const char* Kontrolka) = 0;
  virtual bool Rozwinieta(const char* Kontrolka) = 0;  // the drop list is open
  virtual std::string Pozycje(const char* Kontrolka) = 0;  // the drop list's items joined by "|"
  virtual void Nacisnij(const char* Przycisk) = 0;  // an enabled speed button
  // A grid's rows, a cell's text, the row's check box as "x" ticked or "."
  // not with "-" after it when disabled, a click on that box, the row's
  // first-column indent, and a key pressed in the grid.
  virtual int Wiersze(const char* Siatka) = 0;
  virtual std::string Komorka(const char* Siatka, int Kolumna, int Wiersz) = 0;
  virtual std::string PoleSiatki(const char* Siatka, int Wiersz) = 0;
  virtual void KliknijPoleSiatki(const char* Siatka, int Wiersz) = 0;
  virtual int Wciecie(const char* Siatka, int Wiersz) = 0;
  virtual void Klawisz(const char* Kontrolka, unsigned short Kod, bool Shift) = 0;
  virtual bool Wlaczona(const char* Kontrolka) = 0;
  virtual bool TylkoDoOdczytu(const char* Kontrolka) = 0;  // an edit or a field editor
  virtual unsigned KolorTekstu(const char* Kontrolka) = 0;  // the font's colour as set
  virtual void Aktywuj(const char* Kontrolka) = 0;
  virtual bool Widoczna(const char* Kontrolka) = 0;
  virtual bool Klik(const char* Przycisk) = 0;
  virtual bool PrzyciskWlaczony(const char* Przycisk) = 0;  // after a state refresh
  virtual std::string TekstPrzycisku(const char* Przycisk) = 0;  // after a state refresh
  virtual std::string Tytul() = 0;
  virtual int WysokoscKlienta() = 0;
  virtual int ModalResult() = 0;
  virtual bool ZrzutPng(const std::string& Plik) = 0;
  // The window itself, for what the hands above do not reach.
  virtual TFmHLVWDDlgBase* Okno() = 0;
};

// The next modal card is worked by Praca; it closes as cancelled when Praca
// left it open.
void KartaSlownika(std::function<void(RekaKarty&)> Praca);
// The next modal card, opened from the window a test is working: Praca gets
// the element it shows; it closes as cancelled. It is answered before the
// answers already waiting for that window.
void ElementKarty(std::function<void(TDmHLVElement*)> Praca);
// The next modal product-set form: Praca gets its set and says whether the
// form closes as saved.
void FormularzKompletu(std::function<bool(THLVKomplet*)> Praca);
// The next modal dialog of the back office (any TFmHLVWDDlgBase), worked
// by Praca; it closes as cancelled when Praca left it open.
void DialogOkna(std::function<void(RekaKarty&)> Praca);
// The next modal list window, worked by Praca both as a list and through its
// controls, caption and status buttons.
void WykazZKontrolkami(std::function<void(RekaWykazu&, RekaKarty&)> Praca);
// The list's own window in the mode, opened outside a modal run.
void OtwartyWykazListy(TDmHLVListaElementow* Lista, int Tryb, std::function<void(RekaWykazu&, RekaKarty&)> Praca);

}  // namespace hlvtest
