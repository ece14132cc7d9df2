#pragma once
// Hands for the product windows' controls that the card hands do not reach.
// Kept apart from the window headers, like the card hands.
#include <string>

#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

namespace hlvtest {

// The drop list's items as "0" or "1" each, 1 where the item is shown grayed.
std::string SzarePozycje(RekaKarty& K, const char* Lista);
// Moves the track bar as a drag would.
void PrzesunSuwak(RekaKarty& K, const char* Suwak, int Pozycja);
// The key as the control's key handler leaves it (0 when swallowed).
unsigned short KlawiszKontrolki(RekaKarty& K, const char* Kontrolka, unsigned short Kod);

}  // namespace hlvtest
