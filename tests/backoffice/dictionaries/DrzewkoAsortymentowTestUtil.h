#pragma once
// The assortment tree form and its windows worked by a test, kept apart
// from the database tests' ODBC headers, whose window types clash with the
// window layer's.
#include <functional>
#include <string>
#include <vector>

class TDmHLVListaAsortymentow;
class TDmHLVListaTowarow;

namespace hlvtest {

class RekaKarty;

class RekaDrzewka {
 public:
  virtual ~RekaDrzewka() = default;
  // Every visible row: two spaces a level, the name, then "~" when shaded.
  virtual std::vector<std::string> Wiersze() = 0;
  // The first row showing the name (the root is "<wszystkie asortymenty>"); -1 when none.
  virtual int Wiersz(const std::string& Nazwa) = 0;
  virtual std::string Komorka(const char* Sekcja, int Wiersz) = 0;  // "" for a hidden section
  virtual int Biezacy() = 0;
  virtual void Aktywuj() = 0;  // the grid becomes the window's active control
  virtual void Ustaw(int Wiersz) = 0;  // the user moves the grid's row
  virtual void Rozwin(int Wiersz, bool Rozwiniety) = 0;  // the row's expand button; -1 the whole tree
  virtual void Enter(bool Ctrl) = 0;
  virtual void Dwuklik(int Wiersz) = 0;  // a left double click on the row, the queue run after it
  virtual void KliknijNaglowek(const char* Sekcja) = 0;
  virtual void Pisz(const std::string& Znaki) = 0;  // characters typed into the grid, one key each
  virtual void Klawisz(unsigned short Kod) = 0;     // a key pressed in the grid (with its character)
  virtual std::string Szukany() = 0;
  virtual bool LiniaSzukaniaWidoczna() = 0;
  virtual bool Znajdz(bool TylkoSprawdz, bool WPrzod) = 0;
  virtual void ZegarSzukania() = 0;  // one tick of the search timer
  virtual void Wyjdz() = 0;          // the grid loses the focus
  // Colours the grid gets for the row, as 0xBBGGRR.
  virtual unsigned KolorTekstu(int Wiersz, bool Zaznaczony) = 0;
  virtual unsigned KolorTla(int Wiersz, bool Zaznaczony) = 0;
  // The row's tick box: "x" ticked, "?" partly, "." not, "-" after it when
  // disabled; "" without a box. Klikniecie is the user's click on it.
  virtual std::string Pole(int Wiersz) = 0;
  virtual void KliknijPole(int Wiersz) = 0;
  virtual std::string Razem(const char* Sekcja) = 0;  // the totals row's cell; "-" when the row is hidden
  virtual bool Wytnij(bool TylkoSprawdz) = 0;
  virtual bool Wklej(bool TylkoSprawdz) = 0;
  virtual bool AnulujWyciecie() = 0;
  virtual int Wyciety() = 0;
  // The mouse pressed on the row's text (Drzewo: on its tree lines) and
  // moved 10 pixels down: a drag starts when the press passes the rules.
  virtual bool Chwyc(int Wiersz, bool NaDrzewie = false) = 0;
  virtual bool Akceptuje(int Wiersz) = 0;  // the drag is over the row's text
  // Released over the row's text Ms after the press (the clock's time).
  virtual void Upusc(int Wiersz, double Ms) = 0;
  // One tick of the drag timer with the pointer at X, Y of the grid (Y of a
  // row's middle when Wiersz >= 0); answers the grid's top row after it.
  virtual int TikPrzeciagania(int Wiersz, int X, int Y) = 0;
  // A 16 x 20 tree cell painted with the flags; the colour of the pixel at X, Y.
  virtual unsigned PikselDrzewa(bool ZGory, bool WDol, bool Wlasny, bool Dzieci, bool Rozwiniety, int X, int Y) = 0;
  virtual int WysokoscSiatki() = 0;
  virtual int SzerokoscDrzewa(int Wiersz) = 0;  // the tree lines' width on the row
  virtual void Zegar(double Ms) = 0;            // Now() is that many ms after a fixed point
  virtual void Zablokuj() = 0;                  // the host suspends it
  virtual void Odblokuj() = 0;
  virtual bool Zablokowane() = 0;
  virtual void OdswiezListe() = 0;  // the host reloads the list, suspended meanwhile
  virtual int ZmianAsortymentu() = 0;  // OnZmianaAsortymentu since the start
  virtual int ZmianZaznaczenia() = 0;
  virtual bool ZrzutPng(const std::string& Plik) = 0;
};

struct OpcjeDrzewka {
  bool Zaznaczanie = false;   // the host gives a selection set
  bool Przenoszenie = false;  // the host refreshes after a move (so moving is allowed)
  bool Szukanie = true;
  bool TylkoDoOdczytu = false;
  int Wysokosc = 300;
};

// The tree form alone in a host window over the list (already refreshed).
// Zaznaczone: the host's selection, as AsIds of (-1, AsId) pairs.
void ZDrzewkiem(TDmHLVListaAsortymentow* Lista, OpcjeDrzewka Opcje, std::vector<int>* Zaznaczone,
                const std::function<void(RekaDrzewka&)>& Praca);
// The tree of an open assortment list window with tree (worked by K).
void DrzewkoOkna(RekaKarty& K, const std::function<void(RekaDrzewka&)>& Praca);
// The list window's mode 5 selection as AsIds.
std::vector<int> ZaznaczoneWOknie(RekaKarty& K);

// The product list window opened as its list opens it, with the tree that
// the dictionaries installed, worked through the tree; Filtr answers the
// list's assortment filter (AsId, without sub-assortments), Tik runs the
// window's tree timer at Ms.
struct OknoTowarowZDrzewkiem {
  virtual ~OknoTowarowZDrzewkiem() = default;
  virtual RekaDrzewka& Drzewko() = 0;
  virtual bool CzyDrzewoWbudowane() = 0;  // the panel holds the tree form, not a stand-in
  virtual std::pair<int, bool> Filtr() = 0;
  virtual int WierszyTowarow() = 0;
  virtual void Tik(double Ms) = 0;
  virtual bool Klik(const char* Przycisk) = 0;
  virtual bool Widoczny(const char* Przycisk) = 0;  // after a state refresh
  virtual bool ZrzutPng(const std::string& Plik) = 0;
};
void ZOknemTowarowZDrzewkiem(TDmHLVListaTowarow* Lista, const std::function<void(OknoTowarowZDrzewkiem&)>& Praca);

}  // namespace hlvtest
