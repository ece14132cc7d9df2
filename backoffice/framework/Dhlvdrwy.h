#pragma once
// A list's table as a text file: the window describes the columns with the
// column model and delivers the rows through closures; this module lays out
// and formats. Mode 2 writes a file the user names; mode 3 writes one to the
// temporary folder and opens it with the desktop's handler for it (a
// spreadsheet). The file: a title line, the headings, one line a row and a
// sums line, fields separated by TAB, lines ended by CR LF, nothing quoted,
// in the program's code page.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class THLVDaneKolumnyTabeli;
class THLVListaDanychKolumnyTabeli;
class THLVListaKolumnTabeli;

using THLVPrzygotujKolumny =
    std::function<void(THLVListaDanychKolumnyTabeli* pula, THLVListaKolumnTabeli* kolumny, uint8_t tryb)>;
using THLVUstawWiersz = std::function<void(int nr)>;
using THLVWartoscKomorki = std::function<void(THLVDaneKolumnyTabeli* dane, std::string& tekst, int& calkowita,
                                              long double& liczba, TDateTime& data)>;
using THLVPowiazDane = std::function<void(THLVDaneKolumnyTabeli* dane)>;

// Modes 2 and 3. A missing required closure, no column left, a cancelled
// file dialog end in the silent abort; other failures reach the caller with
// the file closed. The printout (0) and the spreadsheet automation (1) are
// not available here and raise.
void DrukujLubEksportujTabele(TDmHLVWDWykazy* wykazy, const std::string& tytul, const std::string& podtytul,
                              const std::string& klucz, uint8_t tryb, int iloscWierszy,
                              THLVPrzygotujKolumny przygotujKolumny, THLVUstawWiersz ustawWiersz,
                              THLVWartoscKomorki wartoscKomorki, THLVPowiazDane powiazDane);

// The text of an item's value in the current row as the file writes it.
std::string TekstKomorkiEksportu(THLVDaneKolumnyTabeli* dane, const THLVWartoscKomorki& wartoscKomorki);
