#pragma once
// Watching the database layer's progress window from tests that also include
// the ODBC headers, whose HWND clashes with the window layer's.
#include <atomic>
#include <memory>
#include <string>

class TTimer;

namespace hlvtest {

// While it lives, a timer of the window thread looks for the progress window
// shown in full: the first one it sees is grabbed to Png (so its texts are
// checked) and its second line kept. That the timer runs at all while a job
// waits shows that the window thread stays alive.
class ObserwatorPostepu {
public:
  explicit ObserwatorPostepu(std::string Png);
  ~ObserwatorPostepu();
  ObserwatorPostepu(const ObserwatorPostepu&) = delete;
  ObserwatorPostepu& operator=(const ObserwatorPostepu&) = delete;

  bool Widziany() const { return FWidziany; }
  // Set once Widziany is true.
  const std::string& Tekst() const { return FTekst; }
  // The contrast of the second line as the window drew it.
  double Kontrast() const { return FKontrast; }

private:
  std::string FPng, FTekst;
  double FKontrast = 0;
  std::atomic<bool> FWidziany{false};
  std::unique_ptr<TTimer> FTimer;
};

}  // namespace hlvtest
