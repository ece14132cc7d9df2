#pragma once
// The Torsk 7 work-mode dialog answered by a test, apart from the ODBC
// headers.

namespace hlvtest {

// The next modal window must be the dialog: it types Wpisana and presses
// Przycisk ("OK" or "Anuluj"); Pokazana receives the count it showed.
void OdpowiedzOknuTorsk7(int& Pokazana, int Wpisana, const char* Przycisk);

}  // namespace hlvtest
