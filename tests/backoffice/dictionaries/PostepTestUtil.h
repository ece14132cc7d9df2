#pragma once
// The progress window's run worked by a test that cannot include window
// headers (the database tests' ODBC names clash with the window layer's).
#include <atomic>
#include <functional>
#include <string>

class TDmHLVWDWykazy;
class TFmHLVProgress;

namespace hlvtest {

// Runs the job on the progress window's worker, the window shown from its
// first tick. While the window waits, Przerwac is asked on the main thread;
// once it answers true the window's "Przerwij" button is clicked and
// Kliknieto set. The run's answer (false when stopped).
bool WykonajIPrzerwij(TDmHLVWDWykazy* Wykazy, const std::function<void(TFmHLVProgress*)>& Zadanie,
                      const std::function<bool()>& Przerwac, std::atomic<bool>& Kliknieto);

// Answers the next progress window, shown from its first tick: Linie gets
// its first two lines as they show, on the main thread, until it answers
// true (at most 20 s); then "Przerwij" is clicked when Przerwac is set, Dalej
// runs, and the window runs to its own end.
void ProwadzPostep(const std::function<bool(const std::string& Linia1, const std::string& Linia2)>& Linie,
                   bool Przerwac, const std::function<void()>& Dalej);

}  // namespace hlvtest
