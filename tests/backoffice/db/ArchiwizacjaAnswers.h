#pragma once
// Answers for the archiving choice dialog, for tests that also include the
// ODBC headers.
#include <string>
#include <vector>

namespace hlvtest {

// What the dialog showed when it opened.
struct TStanArchiwizacji {
  std::vector<std::string> Opisy;
  int Wybrany = -2;
  bool OKDostepny = false;
};

// The next archiving dialog chooses item Indeks (-1: keeps what it opened
// with) and is closed by "OK", or by "Anuluj" when Anuluj is set. Stan, when
// given, receives what the dialog showed.
void OdpowiedzArchiwizacji(int Indeks, bool Anuluj = false, TStanArchiwizacji* Stan = nullptr);

}  // namespace hlvtest
