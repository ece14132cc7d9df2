#pragma once
// The exchange program's start parameters and the rules by which the export
// and import timers decide whether a tick starts a run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange/Konfig.h"

struct TParametryStartu {
  std::string NazwaPolacznia;
  std::string Uzytkownik;
  // Seconds to wait before connecting in autostart mode.
  int Czekaj = 0;
  // Both names given: connect without the login window and go to the tray.
  bool Autostart() const;
};

// Arguments 1 to the last of the command line. Keys are case-blind, values
// keep their case, a later key wins. A value in double quotes loses them, so
// a name with blanks survives a launcher that keeps the quotes.
TParametryStartu CzytajParametryStartu(const std::vector<std::string>& argumenty);

// When the export and import ticks run. The clock is the system's
// millisecond tick count, which wraps after 49.7 days.
class TTaktyWymiany {
public:
  using TZegar = std::function<uint32_t()>;
  explicit TTaktyWymiany(TZegar zegar);

  // The exchange starts afresh: no run yet.
  void Zeruj();
  // One tick: the run is called unless the other run or this one is in
  // progress, or this one ended half an interval ago or less. A run's
  // Exception is logged and counts as a run; anything else is logged and
  // passed on, and the run then does not count.
  void TaktEksportu(int coIleMinut, const std::function<void()>& bieg, const TZdarzenieLogu& log);
  void TaktImportu(int coIleMinut, const std::function<void()>& bieg, const TZdarzenieLogu& log);

  bool EksportTrwa() const { return FEksportTrwa; }
  bool ImportTrwa() const { return FImportTrwa; }
  uint32_t OstatniEksport() const { return FOstatniEksport; }
  uint32_t OstatniImport() const { return FOstatniImport; }

private:
  struct TRodzaj;
  void Takt(const TRodzaj& r, int coIleMinut, const std::function<void()>& bieg, const TZdarzenieLogu& log);

  TZegar FZegar;
  bool FEksportTrwa = false;
  bool FImportTrwa = false;
  // Tick count at the end of the last run; 0 = none since the start.
  uint32_t FOstatniEksport = 0;
  uint32_t FOstatniImport = 0;
};
