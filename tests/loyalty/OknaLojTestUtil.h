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

}  // namespace hlvtest
