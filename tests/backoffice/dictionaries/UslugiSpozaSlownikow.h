#pragma once

namespace hlvtest {

// What the libraries above the dictionaries give their windows, answered
// as a database without those libraries' data would: no payment forms, no
// shop parameters, lots not in use, transfer templates open, no loyalty
// rules. Fills only what no library installed, so a test of a higher
// library keeps its real services.
void UslugiSpozaSlownikow();

}  // namespace hlvtest
