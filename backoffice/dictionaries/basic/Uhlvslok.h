#pragma once
// What the basic dictionaries' cards and list windows build alike, and what
// the currency card asks of the documents.
#include <string>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Mctltypes.h"

class TComponent;
class TDmHLVWDWykazy;
class TDmHLVWaluta;
class TLabel;
class TMHeader;
class TMSection;
class TWinControl;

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

// The rate dialog of the documents, which registers it at the program's
// start.
struct THLVUslugiDokumentowWaluty : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiDokumentowWaluty";
  // The currency's rate dialog: side 0 purchase, 1 sales; true when a rate
  // changed.
  virtual bool EdytujKursWaluty(TDmHLVWaluta* waluta, int strona) = 0;
};
