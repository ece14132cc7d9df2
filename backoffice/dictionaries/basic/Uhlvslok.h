#pragma once
// What the basic dictionaries' cards and list windows build alike, and the
// one call that puts their windows behind the list and element modules.
#include <functional>
#include <string>

#include "library/data/Mctltypes.h"

class TComponent;
class TDmHLVWDWykazy;
class TDmHLVWaluta;
class TQelSetOfIntegers;
class TLabel;
class TMHeader;
class TMSection;
class TWinControl;

// Puts the basic dictionaries' cards and list windows behind the modules'
// window hooks.
void ZainstalujOknaSlownikowPodstawowych();

// The window owns the label, as it owns every control it shows.
TLabel* EtykietaOkna(TComponent* okno, TWinControl* rodzic, const char* nazwa, const std::string& tekst, int x, int y,
                     TWinControl* fokus);
// A column of a list window, its title centred.
TMSection* KolumnaWykazu(TMHeader* naglowek, const char* nazwa, const std::string& tytul, int rozmiar,
                         TMAlignment wyrownanie, bool pokazana);
// The caption of a list window: the browse text before a refresh; after it
// the mode's text (browse in mode 0, one in modes 1 and 2, many otherwise)
// and the number of rows.
std::string TytulWykazu(char tryb, bool poOdswiezeniu, int liczba, const std::string& przegladanie,
                        const std::string& jeden, const std::string& wiele);
// A Yes/No question with No as the default; true on Yes.
bool PotwierdzWOknie(const std::string& pytanie, const std::string& tytul);
// The user holds the right (1 "Konfiguracja", 7 for assortments and
// categories) and the head office does not manage the products and their
// dictionaries.
bool CzyMoznaZmieniacSlownikiTowarow(TDmHLVWDWykazy* wykazy, int prawo);

bool CzyCentralaZarzadzaUzytkownikami(TDmHLVWDWykazy* wykazy);

// The contractor list installs its shop picker here: one of the shops whose
// ids are given, starting at idSklepu; true on OK. Without it the picker
// ends in the silent abort.
extern std::function<bool(TDmHLVWDWykazy*, TQelSetOfIntegers* sklepy, int& idSklepu)> HLVWybierzSklep;

// The rate dialog of the documents installs itself here: side 0 purchase,
// 1 sales; true when a rate changed. Without it the currency card's rate
// menu ends in the silent abort.
extern std::function<bool(TDmHLVWaluta*, int strona)> HLVEdytujKursWaluty;

// The name-fragment dialog's unit installs itself here: it edits filtr under
// the settings key "Wykazy\" + klucz + "\Kontekst" and gives true on OK.
// Without it the context ends in the silent abort.
extern std::function<bool(std::string& filtr, const std::string& klucz)> HLVEdytujFiltrNazwyTowaru;
