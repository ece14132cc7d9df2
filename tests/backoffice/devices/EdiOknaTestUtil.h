#pragma once
// The window side of the EDI tests, kept apart from the ODBC headers (both
// name HWND): the module's file dialogs and the driver choice dialog.
#include <functional>
#include <string>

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
