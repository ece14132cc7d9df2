#pragma once
// The window side of the EDI tests, kept apart from the ODBC headers (both
// name HWND): the module's file dialogs and the driver choice dialog.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDmHLVEDI;

namespace hlvtest {

std::string& PlikOtwarcia(TDmHLVEDI* edi);
std::string FiltrOtwarcia(TDmHLVEDI* edi);
std::string KatalogOtwarcia(TDmHLVEDI* edi);
// The next driver choice: the dialog's items and starting index are given
// back; wybor >= 0 picks that item, -1 keeps the dialog's, -2 cancels.
// With png the dialog is also written to that file as it shows.
void OdpowiedzWyborEDI(int wybor, int* ileElementow, int* poczatkowy, const std::string& png = "");

}  // namespace hlvtest

#include <atomic>

class TFmHLVProgress;

namespace hlvtest {

// The next progress window: brought out at once (the clock moves past its
// delay) and interrupted with its button as soon as sygnal is set.
void PrzerwijPostepNaSygnal(std::atomic<bool>* sygnal);
// Whether the user asked the module's running step to stop.
bool CzyPrzerwanoKrok(TDmHLVEDI* edi);
// Lets the clock run again on its own.
void PrzywrocZegar();

}  // namespace hlvtest

class TDmHLVHarmWpis;

namespace hlvtest {

// Opens the entry's form and presses "Import EDI" (with "wiecej" the
// second command); gives each product of the entry with the prices it now
// carries: "towId zak=.. det=.. hurt=.. noc=.. dod=.." ("-" for none),
// one per line.
std::string ImportujWFormularzuHarm(TDmHLVHarmWpis* wpis, bool wiecej = false);

}  // namespace hlvtest

namespace hlvtest {

// The next EDI file list: *widok gets what it showed ("wielu"/"jeden", the
// filter item and whether it may change, each shown row as NazwaZb=Wybrany,
// the states of OK, Usun and WskazPlik); then the file named wybor is chosen
// and OK pressed, "" cancels, "?" presses "Sam wskażę plik".
void OdpowiedzListaEDI(const std::string& wybor, std::string* widok, const std::string& png = "");

}  // namespace hlvtest

namespace hlvtest {

// The next comparison window: *widok gets its title and counters; wTrakcie
// runs while it is open; then OK is pressed (or Rezygnacja).
void OdpowiedzPorownanieEDI(std::string* widok, bool ok = true, std::function<void()> wTrakcie = nullptr,
                            const std::string& png = "");

}  // namespace hlvtest

class TDmHLVWDWykazy;
class TMDataSet;
class TQelSetOfIntegers;

namespace hlvtest {

// A hand on the open comparison window.
struct RekaPorownaniaEDI {
  virtual ~RekaPorownaniaEDI() = default;
  // "wiersz=.. wybrane=.. niepowiazane=.. usuniete=.. inne=.." and the names
  // of the enabled speed buttons and status buttons Nastepny/Poprzedni/OK.
  virtual std::string Stan() = 0;
  virtual void Wiersz(int r) = 0;
  // Presses the status button (as by its key).
  virtual void Nacisnij(const std::string& przycisk) = 0;
  // Clicks the header section; gives the titles and second images of the
  // sale-price, purchase-price and value sections afterwards.
  virtual std::string KliknijNaglowek(const std::string& sekcja, bool lewy = true) = 0;
  // The cell text of the section on the row's first (0) or second line.
  virtual std::string Tekst(const std::string& sekcja, int wiersz, int linia) = 0;
  // The cell's background and text colours as "BBGGRR/BBGGRR".
  virtual std::string Kolory(const std::string& sekcja, int wiersz, int linia, bool zaznaczony) = 0;
  virtual void Png(const std::string& plik) = 0;
};

// Runs the comparison window over the module's lines; dzialanie acts while
// it is open, then the window closes with OK (ok) or Rezygnacja is pressed
// up to anulowania times (its close question is the test's to answer).
bool PorownanieEDI(TDmHLVWDWykazy* wykazy, TDmHLVEDI* edi, uint8_t typ, TQelSetOfIntegers* wybrane,
                   const std::function<void(RekaPorownaniaEDI&)>& dzialanie, bool ok = true, int anulowania = 1);
// The comparison where no window is expected to show.
bool PorownanieEDIBezOkna(TDmHLVWDWykazy* wykazy, TDmHLVEDI* edi, uint8_t typ, TQelSetOfIntegers* wybrane);
// The next pop-up menu: the entry named so is chosen.
void WybierzZMenu(const std::string& pozycja);
// The next search options dialog: *widok gets its text and chosen options
// ("Fragment|Poczatek EDI|Baza|Oba" and whether OK may be pressed) after
// the keys ("F11", "F12") are pressed; then tekst is typed (unless null)
// and OK pressed (ok) or the dialog cancelled.
void OdpowiedzWyszukiwarkaEDI(const char* tekst, std::vector<std::string> klawisze, bool ok, std::string* widok,
                              const std::string& png = "");

}  // namespace hlvtest

namespace hlvtest {

// The search options dialog's entry, called from the window side.
bool WyszukiwarkaEDI(std::string& tekst, bool& odPoczatku, bool& wEDI, bool& wBazie);

}  // namespace hlvtest

class TDmHLVTowar;

namespace hlvtest {

// The next progress window runs its work to the end (the answers queued
// after this one go to the windows that work opens).
void PrzepuscPostep();
// The next product code dialog: the code is typed and "Kod" pressed.
void OdpowiedzKodTowaru(const std::string& kod);
// The next code-change dialog: *widok gets its new code and product panels;
// then the option's button and OK are pressed, or Anuluj for no option.
void OdpowiedzZmianaKodu(const char* opcja, std::string* widok);
// The next product card: dzialanie sees (and may change) its product as the
// user would; then the card's own OK (zapisz) or Anuluj is pressed.
void OdpowiedzKartaTowaru(std::function<void(TDmHLVTowar*)> dzialanie, bool zapisz);

}  // namespace hlvtest

namespace hlvtest {

// The next currency card: *widok gets its caption, code and name as shown;
// wTrakcie runs while it is open; then it is left with the modal result
// odpowiedz.
void OdpowiedzKartaWaluty(std::string* widok, int odpowiedz, std::function<void()> wTrakcie = nullptr);

}  // namespace hlvtest

namespace hlvtest {

// A hand on the open EDI file list.
struct RekaListyEDI {
  virtual ~RekaListyEDI() = default;
  // Each shown row as NazwaZb=Wybrany, then the states of OK, Usun and WskazPlik.
  virtual std::string Stan() = 0;
  // Picks the filter's item as the user would.
  virtual void Filtr(const std::string& pozycja) = 0;
  virtual void Wiersz(int r) = 0;
  virtual void Nacisnij(const std::string& przycisk) = 0;
  // The keypad's plus or minus pressed in the list's grid.
  virtual void PlusMinus(bool plus, bool shift) = 0;
  virtual int WybranyWiersz() = 0;
  // The text colour the grid gives a shown row: "" its own, "szary" the
  // system's grey text, "srebrny" silver.
  virtual std::string KolorTekstu(int r, bool wyrozniony) = 0;
};
// The next EDI file list: dzialanie acts, then the list closes as it was
// left (cancelled when nothing closed it).
void ListaEDI(const std::function<void(RekaListyEDI&)>& dzialanie);
// The next open-file dialog is cancelled.
void AnulujOtwarciePliku();
// The next modal window is cancelled; *nazwa gets its name.
void AnulujOkno(std::string* nazwa);
// The file list's entry, called from the window side.
bool WybierzPlikZListy(TDmHLVEDI* edi, TQelSetOfIntegers* sklepy, uint8_t typ, int filtr);

}  // namespace hlvtest
