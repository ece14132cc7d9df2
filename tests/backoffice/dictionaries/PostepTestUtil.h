#pragma once
// The progress window's run worked by a test that cannot include window
// headers (the database tests' ODBC names clash with the window layer's).
#include <atomic>
#include <functional>

class TDmHLVWDWykazy;
class TFmHLVProgress;

namespace hlvtest {

// Runs the job on the progress window's worker, the window shown from its
// first tick. While the window waits, Przerwac is asked on the main thread;
// once it answers true the window's "Przerwij" button is clicked and
// Kliknieto set. The run's answer (false when stopped).
bool WykonajIPrzerwij(TDmHLVWDWykazy* Wykazy, const std::function<void(TFmHLVProgress*)>& Zadanie,
                      const std::function<bool()>& Przerwac, std::atomic<bool>& Kliknieto);

}  // namespace hlvtest
