/*
 * Reads the start parameters from the command line and decides, tick by tick, whether an export or
 * import run starts. CzytajParametryStartu tries each trimmed argument against the keys through
 * Klucz. TTaktyWymiany keeps a busy flag and the tick of the last end for each kind, and both tick
 * methods hand a static TRodzaj, naming which pair of members and which messages apply, to the
 * shared Takt.
 */
#include "exchange/Wymtakt.h"

#include "exchange/Xmlfimp.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The key is compared with the upper-cased copy, but the value is cut from the original argument
// at the same offset, so it keeps its case: baza="Sklep 2" gives Sklep 2.
bool Klucz(const std::string& argument, const std::string& duzy, const char* klucz, std::string& wartosc) {
  const std::string k = klucz;
  if (duzy.compare(0, k.size(), k) != 0) return false;
  wartosc = Trim(argument.substr(k.size()));
  if (wartosc.size() >= 2 && wartosc.front() == '"' && wartosc.back() == '"')
    wartosc = Trim(wartosc.substr(1, wartosc.size() - 2));
  return true;
}

}  // namespace

bool TParametryStartu::Autostart() const { return !Trim(NazwaPolacznia).empty() && !Trim(Uzytkownik).empty(); }

TParametryStartu CzytajParametryStartu(const std::vector<std::string>& argumenty) {
  TParametryStartu p;
  for (const std::string& a : argumenty) {
    const std::string argument = Trim(a);
    const std::string duzy = UpperCase(argument);
    std::string wartosc;
    // An argument matching no key is passed over; a CZEKAJ value that is not a number gives 30.
    if (Klucz(argument, duzy, "BAZA=", wartosc))
      p.NazwaPolacznia = wartosc;
    else if (Klucz(argument, duzy, "IDENT=", wartosc))
      p.Uzytkownik = wartosc;
    else if (Klucz(argument, duzy, "CZEKAJ=", wartosc))
      p.Czekaj = StrToIntDef(wartosc, 30);
  }
  return p;
}

// Pointers to members let one Takt read and set the flag and stamp of either kind.
struct TTaktyWymiany::TRodzaj {
  bool TTaktyWymiany::*Trwa;
  uint32_t TTaktyWymiany::*Ostatni;
  const char* Problem;
  const char* Nieznany;
};

TTaktyWymiany::TTaktyWymiany(TZegar zegar) : FZegar(std::move(zegar)) {}

void TTaktyWymiany::Zeruj() {
  FOstatniEksport = 0;
  FOstatniImport = 0;
}

void TTaktyWymiany::TaktEksportu(int coIleMinut, const std::function<void()>& bieg, const TZdarzenieLogu& log) {
  static const TRodzaj r{&TTaktyWymiany::FEksportTrwa, &TTaktyWymiany::FOstatniEksport,
                         "UWAGA: problem podczas wykonywania eksportu. Exception: ",
                         "Nieznany problem podczas wykonywania eksportu."};
  Takt(r, coIleMinut, bieg, log);
}

void TTaktyWymiany::TaktImportu(int coIleMinut, const std::function<void()>& bieg, const TZdarzenieLogu& log) {
  static const TRodzaj r{&TTaktyWymiany::FImportTrwa, &TTaktyWymiany::FOstatniImport,
                         "UWAGA: problem podczas wykonywania importu. Exception: ",
                         "UWAGA: Nieznany problem podczas wykonywania importu."};
  Takt(r, coIleMinut, bieg, log);
}

void TTaktyWymiany::Takt(const TRodzaj& r, int coIleMinut, const std::function<void()>& bieg,
                         const TZdarzenieLogu& log) {
  // Unsigned difference: a wrap of the tick count between runs costs nothing.
  const double uplynelo = static_cast<uint32_t>(FZegar() - this->*r.Ostatni) * 0.001;
  // Ticks also arrive while a run waits in a message loop of its own.
  if (FImportTrwa || FEksportTrwa) return;
  // Example: every 10 minutes, a tick starts a run only when more than 300 seconds have passed
  // since the last end; a stamp of 0 means no run yet, so the first tick runs at once.
  if (coIleMinut * 60 * 0.5 >= uplynelo && this->*r.Ostatni != 0) return;
  // Set before the call, so a tick arriving from the run's own message loop is refused.
  this->*r.Trwa = true;
  try {
    bieg();
  } catch (const Exception& e) {
    // The whole chain: a database error's own message is only its kind, the
    // server's reason is further down.
    log(r.Problem + JednaLinia(OpisWyjatku(&e)), 0);
  } catch (...) {
    // Cleared before the error passes on; the stamp stays, so the next tick may start the run
    // again.
    this->*r.Trwa = false;
    log(r.Nieznany, 0);
    throw;
  }
  // Reached after a run that ended or raised a logged Exception: both count as a run.
  this->*r.Trwa = false;
  this->*r.Ostatni = FZegar();
}
