#pragma once
// A list window for the test list, and the hands that work it, for the list
// window's tests. Kept apart from the window headers: they cannot share a
// translation unit with the database tests' ODBC headers.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TBitmap;
class TCustomForm;
class TDmHLVListaElementow;
class TFmHLVWykazElementow;

namespace hlvtest {

struct OpcjeWykazu {
  bool Pojedynczy = false;             // mode 5 keeps at most one mark
  bool ZaznaczanieDozwolone = true;
  bool Usuwanie = false;
  bool Przywracanie = false;
  // The plain list window: a grid under columns TeId, Nazwa, Cena (Cena
  // cannot sort).
  bool Zwykly = false;
  // A table printout titled "Elementy testowe"; Cena prints as an amount
  // with its sum.
  bool Wydruk = false;
  // The plain window searches its Nazwa column when sorted by it.
  bool Przeszukiwanie = false;
  // The plain window posts itself the deferred message 1, 2, 3, ... on every
  // move, and gives each row its row index as its image.
  bool Odroczone = false;
};

TFmHLVWykazElementow* UtworzWykazTestowy(TDmHLVListaElementow* Lista, int Tryb, OpcjeWykazu Opcje = {});

// What a user (or a worker thread) does with the open list window.
class RekaWykazu {
 public:
  virtual ~RekaWykazu() = default;
  virtual bool Klik(const char* Przycisk) = 0;  // handled?
  // After a state refresh.
  virtual bool Wlaczony(const char* Przycisk) = 0;
  virtual bool Widoczny(const char* Przycisk) = 0;
  virtual std::string Tekst(const char* Przycisk) = 0;
  virtual std::string Skrot(const char* Przycisk) = 0;  // shortcut text shown
  virtual void Ustaw(int Wiersz) = 0;                      // the current row
  virtual void Akcja(int Wiersz) = 0;                      // Enter or a double click on the row
  virtual void Odswiez() = 0;
  virtual std::vector<std::pair<int, int>> Zaznaczone() = 0;
  virtual void Zaznacz(int Wiersz) = 0;                    // adds the row's pair to the marks
  virtual bool Zablokuj(bool Czekaj, int Wlasciciel) = 0;
  virtual void Odblokuj(int Wlasciciel) = 0;
  virtual int ModalResult() = 0;
  // The plain window only.
  virtual void KliknijKolumne(const char* Nazwa) = 0;
  virtual void CtrlCyfra(char Cyfra) = 0;
  virtual std::string Kolumny() = 0;  // the shown columns' names in order, the sorted one marked ^ or v
  virtual void PokazKolumny() = 0;    // every column shown
  virtual std::string Komorka(int Kolumna, int Wiersz) = 0;
  // The print menu's shown items as "Name" or "Name-" when disabled.
  virtual std::string MenuDrukowania() = 0;
  // "Drukuj" and the menu item; false when the print ended in the silent abort.
  virtual bool DrukujZMenu(const char* Pozycja) = 0;
  // A key of the grid with or without Shift (VK_ADD 107, VK_SUBTRACT 109, VK_MULTIPLY 106).
  virtual void KlawiszSiatki(int Key, bool Shift) = 0;
  virtual int WierszSiatki() = 0;
  virtual void KliknijPole(int Wiersz) = 0;  // a mouse click on the row's check box
  // The row's check box as "x" ticked or "." not, "-" after it when disabled;
  // "" without a box.
  virtual std::string Pole(int Wiersz) = 0;
  // The row's text colour as drawn (0 when left as the grid's).
  virtual unsigned KolorTekstu(int Wiersz, bool Podswietlony) = 0;
  virtual std::string ZnakiPomijane() = 0;  // the skip table's characters; "<brak tablicy>" without one
  virtual void Szerokosc(int Piksele) = 0;  // the window's width
  virtual int PierwszaKolumna() = 0;          // the header's first visible shown column
  virtual bool ZrzutPng(const std::string& Plik) = 0;  // shows the window and grabs it
  // The sort mark's pixels as the shown header draws the column's section:
  // how many lie in the upper and in the lower half of the section.
  virtual std::pair<int, int> ZnakSortowania(const char* Kolumna) = 0;
  // How readable the cell's text is as the shown window draws it (TextContrast).
  virtual double KontrastKomorki(int Kolumna, int Wiersz) = 0;
  // The plain window's search and moves.
  virtual void Pisz(const std::string& Znaki) = 0;     // typed into the grid
  virtual void Klawisz(int Key) = 0;                   // a key pressed in the grid
  virtual std::string LiniaSzukania() = 0;             // the search line's cells joined by "/"; "-" hidden
  virtual void Zegar() = 0;                            // one tick of the search line's timer
  virtual void Pokaz() = 0;                            // shows the window, active
  virtual std::vector<int> Odroczone() = 0;            // deferred messages handled (after the queue ran)
  virtual std::pair<int, int> Obrazek(int Wiersz) = 0;  // the row's image and the list's row after asking
  virtual void Zamknij() = 0;                          // saves the window's settings as the list module does
};

// The incremental search over the list's query by the field, from the
// list's current row: the row found, and the text as the search left it.
int SzukajWLiscie(TDmHLVListaElementow* Lista, const std::string& Pole, std::string& Tekst,
                  const char* Pominiete = nullptr);

// The next modal list window is worked by Praca; it closes as cancelled
// when Praca left it open.
void Wykaz(std::function<void(RekaWykazu&)> Praca);
// System parameter 50 of the list's module, as held in memory.
void UstawZnakiPomijane(TDmHLVListaElementow* Lista, const std::string& Znaki);
// The seconds a list's search text stays after the last key, as the program
// holds them (a user's setting another test may have read).
void UstawCzasKasowaniaPrzeszukiwarki(int Sekundy);
// Where a picture for a person to look at goes (PicturePath of the window
// layer, whose header a database test cannot include).
std::string SciezkaObrazu(const std::string& Nazwa);

// The next save dialog gets the file name; the next message box the answer.
void ZapiszJako(const std::string& Plik);
void OdpowiedzKomunikatowi(int Odpowiedz);
// The message boxes shown so far, each "caption|text|flags".
std::vector<std::string> Komunikaty();

// The next column dialog: the named columns are unticked, then "Domyślne"
// when asked, then "OK" or "Anuluj".
void DialogKolumn(std::vector<std::string> Ukryj, bool Domyslne, bool Zatwierdz);
// The table printout's template bands in Folder/Raporty/RZobNal.d5e, and
// Folder as the installation's programs folder. Without DaneFirmy the firm
// band has no fields of the firm's parameters.
void SzablonWydruku(const std::string& Folder, bool DaneFirmy = true);
// Printouts go straight to the print engine's preview, with the options the
// print settings module of the devices library would give; no devices'
// services again with BezDrukowania.
void DrukowanieBezUstawien();
void BezDrukowania();
// The next print preview prints its graphic document to the PDF file Pdf
// through the platform's PDF printer, exports its text document to the
// plain-text file Txt, and closes. Strony gets both page counts.
void PodgladWydruku(const std::string& Pdf, const std::string& Txt, std::pair<int, int>* Strony = nullptr);
// The same done on a shown window, when it is the print preview (false
// otherwise); the caller closes it.
bool PrzeprowadzPodglad(TCustomForm* F, const std::string& Pdf, const std::string& Txt, std::pair<int, int>* Strony);
// The next print preview done there also paints its graphic document's
// pages at 300 dpi where the printer puts them, and puts in Bledy every
// text drawn cut or touching its field's box (where the rules run: each
// text's ink, drawn unclipped, lies a pixel or more inside the box) and
// every mark nearer than MarginesMm to the sheet's edges, one a line, ""
// when none; the pages go to the pictures as Nazwa-N.png.
void SprawdzRysunekWydruku(double MarginesMm, const std::string& Nazwa, std::string* Bledy);
// Where the picture holds a mark (a pixel not near white) nearer than M
// pixels to its edges: how many and the first, "" when none.
std::string ZnakiPrzyKrawedzi(TBitmap* Obraz, int M);
// Runs the window's events until it closes by itself; its modal result.
int DoZamkniecia(TCustomForm* F);

// A window of the list made and opened outside a modal run, worked by Praca.
void OtwartyWykaz(TDmHLVListaElementow* Lista, int Tryb, std::function<void(RekaWykazu&)> Praca,
                  OpcjeWykazu Opcje = {});

}  // namespace hlvtest
