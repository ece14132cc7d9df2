#pragma once
// The window layer's seams for the engine's tests, whose translation units
// cannot include the window headers (their handle names clash with ODBC's).
#include <atomic>
#include <string>
#include <vector>

namespace hlvtest {

// Answers the next message box (IDYES 6, IDNO 7, IDOK 1).
void OdpowiedzKomunikatowi(int odpowiedz);
// Caption and text of each message box shown so far.
std::vector<std::string> Komunikaty();
void WyczyscKomunikaty();
// Drives the next progress window: brings it out by moving the clock
// offset (days) and clicks its stop button once it shows.
void PrzerwijPostepGdyWidoczny(std::atomic<double>* przesuniecie);

// Scripted answers for the next loyalty dialogs, in order:
// selects the grid's row and clicks OK;
void WybierzWierszIOk(const std::string& siatka, int wiersz);
// selects the grid's row, clicks the bar's button, then closes as Cancel;
void WybierzWierszIKliknij(const std::string& siatka, int wiersz, const std::string& przycisk);
// types the texts into the named edits (check boxes take "1" or "0") and
// clicks OK; a refused OK leaves the dialog to close as Cancel;
void WypelnijIOk(const std::vector<std::pair<std::string, std::string>>& wartosci);
// closes the dialog with that result.
void ZamknijDialog(int wynik);

}  // namespace hlvtest
