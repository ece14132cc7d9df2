#pragma once
// The window layer's seams for the engine's tests, whose translation units
// cannot include the window headers (their handle names clash with ODBC's).
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class TDmHLVWDWykazy;
class TQelSetOfIntegers;

namespace hlvtest {

// Answers the next message box (IDYES 6, IDNO 7, IDOK 1).
void OdpowiedzKomunikatowi(int odpowiedz);
// Caption and text of each message box shown so far.
std::vector<std::string> Komunikaty();
void WyczyscKomunikaty();
// Drives the next progress window: brings it out by moving the clock
// offset (days) and clicks its stop button once it shows and, when given,
// once its second line holds poTekscie.
void PrzerwijPostepGdyWidoczny(std::atomic<double>* przesuniecie, const std::string& poTekscie = "");

// Scripted answers for the next loyalty dialogs, in order:
// selects the grid's row and clicks OK;
void WybierzWierszIOk(const std::string& siatka, int wiersz);
// selects the grid's row, clicks the bar's button, then closes as Cancel;
void WybierzWierszIKliknij(const std::string& siatka, int wiersz, const std::string& przycisk);
// types the texts into the named edits (check boxes take "1" or "0") and
// clicks OK; a refused OK leaves the dialog to close as Cancel;
void WypelnijIOk(const std::vector<std::pair<std::string, std::string>>& wartosci);
// closes the dialog with that result;
void ZamknijDialog(int wynik);
// marks exactly these ids (of this shop) in the list window and clicks OK.
void ZaznaczWWykazie(const std::vector<int>& ids);


// What the script of the configuration form saw.
struct TPrzebiegKonfiguracji {
  std::string Tytul;
  int WierszePoDodaniu = -1, WierszePoAnulowaniu = -1, WierszePoUsunieciu = -1, WierszeUsunietych = -1;
  int ZapisowPoDodaniu = -1, ZapisowPoAnulowaniu = -1;
  bool DodajWlaczone = false, DodajPrzyUsunietych = true, UsunPrzyUsunietych = true, KolumnaUsunieto = false;
  std::string NazwaUsunietej, UtworzonoUsunietej, UsunietoUsunietej;
  // The deleted rule's dialog opened from "Szczegóły": its caption and
  // whether OK could be pressed.
  std::string TytulSzczegolow;
  bool OkWSzczegolach = true;
};
// Scripts the configuration form: adds a LinearValue2Points rule named
// nazwa, starts a ProductGroup2Points rule and cancels it, deletes the first
// rule (answering Yes), shows the deleted rules and looks at the deleted
// one, pictures the form into png and leaves. zapisy counts the saved rule lists.
void SkryptOknaKonfiguracji(TPrzebiegKonfiguracji* przebieg, const std::string& nazwa, const std::string& png,
                            std::function<int()> zapisy);

}  // namespace hlvtest
