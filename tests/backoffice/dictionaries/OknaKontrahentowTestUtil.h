#pragma once
// The contractor windows worked by a test, kept apart from the database
// tests' ODBC headers, whose window types clash with the window layer's.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TDmHLVListaKontrahentow;
class TDmHLVListaKrajow;

namespace hlvtest {

class OknoKontrahentow {
 public:
  virtual ~OknoKontrahentow() = default;
  virtual std::string Klucz() = 0;
  virtual std::string Tytul() = 0;
  // A status-bar button or its shortcut; handled?
  virtual bool Klik(const char* Przycisk) = 0;
  // The user sets a box of the filter panel (and leaves it).
  virtual void Zaznacz(const char* Pole, bool Zaznaczone) = 0;
  virtual bool Zaznaczone(const char* Pole) = 0;
  virtual bool Wlaczona(const char* Kontrolka) = 0;
  // The focus goes to the named control ("GrDane" for the rows).
  virtual void Aktywuj(const char* Kontrolka) = 0;
  virtual int Wierszy() = 0;
  virtual void Ustaw(int Wiersz) = 0;
  virtual bool MoznaDodac() = 0;
  virtual bool MoznaUsunac() = 0;
  virtual bool MoznaPrzywrocic() = 0;
  virtual void Zamknij() = 0;  // saves the window's settings as the list module does
  // The list's answer to a confirmed choice of (shop id, id) pairs.
  virtual bool Zatwierdz(const std::vector<std::pair<int, int>>& Wybor) = 0;
};

// A window of the list, opened as its list opens it, worked by Praca.
void ZOknemKontrahentow(TDmHLVListaKontrahentow* Lista, int Tryb, const std::function<void(OknoKontrahentow&)>& Praca);

// The same for the country list window.
void ZOknemKrajow(TDmHLVListaKrajow* Lista, int Tryb, const std::function<void(OknoKontrahentow&)>& Praca);

// The next name-fragment dialog gets the text and OK, or is cancelled
// when Tekst is null; Poprzedni, when given, gets the text it opened with.
void OdpowiedzFiltrowiNazwy(const char* Tekst, std::string* Poprzedni = nullptr);

// Values under the current user's "SOFTWARE\DRAVIK\HLVWin\Wykazy\" + klucz:
// "i:<n>" an integer, "s:<text>" a text, "" none.
std::string WartoscWykazu(const std::string& Klucz, const std::string& Nazwa);
void ZapiszWartoscWykazu(const std::string& Klucz, const std::string& Nazwa, const std::string& Wartosc);

// The text-list editor as a user works it.
class EdytorTekstow {
 public:
  virtual ~EdytorTekstow() = default;
  virtual std::string Tytul() = 0;
  virtual std::string TytulKolumny() = 0;
  virtual std::string Teksty() = 0;  // the working list, "|" between entries
  virtual int Wierszy() = 0;         // grid rows
  virtual std::string Wiersz(int W) = 0;  // the row's text as shown
  virtual void Wpisz(const std::string& Tekst) = 0;  // typed into the add row
  virtual void Ustaw(int W) = 0;
  // A button or its shortcut; handled? (message boxes need their answers)
  virtual bool Klik(const char* Przycisk) = 0;
  virtual bool Wlaczony(const char* Przycisk) = 0;
  virtual bool Zmieniony() = 0;
};

// The next modal text-list editor is worked by Praca; it closes as
// cancelled when Praca left it open.
void EdytorListy(std::function<void(EdytorTekstow&)> Praca);

}  // namespace hlvtest
