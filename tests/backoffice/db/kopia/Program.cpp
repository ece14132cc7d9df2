// One copy of a program connecting to the test database, for the tests of
// copies started at one moment: it says it is ready by making the file
// named first, connects as soon as the file named second exists, and ends
// with 0 when connected. The database world's environment (ODBCINI, the
// registry files) comes from the test that starts it.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "backoffice/db/Uhlvdb.h"
#include "library/core/Qelerror.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "hlv_kopia_polaczenia: ready-file start-file\n";
    return 2;
  }
  try {
    auto B = std::make_unique<THLVBazaDanych>(21, "7.3.117.371");
    // Woken by the start file's creation, as every other copy is: a copy
    // spinning until then would take a core from the one still starting.
    const int Zmiany = inotify_init1(IN_CLOEXEC);
    if (Zmiany < 0 || inotify_add_watch(Zmiany, ExtractFileDir(argv[2]).c_str(), IN_CREATE | IN_MOVED_TO) < 0)
      throw std::runtime_error("cannot watch the start file's folder");
    std::ofstream(argv[1]) << "gotowa\n";
    const auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(argv[2])) {
      const auto Zostalo = std::chrono::duration_cast<std::chrono::milliseconds>(Koniec - std::chrono::steady_clock::now());
      pollfd P{Zmiany, POLLIN, 0};
      if (Zostalo.count() <= 0 || poll(&P, 1, static_cast<int>(Zostalo.count())) == 0)
        throw std::runtime_error("no start signal");
      char Zdarzenia[4096];
      if ((P.revents & POLLIN) && read(Zmiany, Zdarzenia, sizeof Zdarzenia) < 0 && errno != EINTR)
        throw std::runtime_error("cannot read the start file's folder's changes");
    }
    close(Zmiany);
    B->PolaczBezOkna("Test", "ADMIN", true);
    if (!B->GetPolaczenieAktywne()) throw std::runtime_error("not connected");
    B->Odlacz();
    return 0;
  } catch (const EMException& E) {
    std::cerr << "hlv_kopia_polaczenia: " << Cp1250ToUtf8(E.ChainText()) << "\n";
  } catch (const std::exception& E) {
    std::cerr << "hlv_kopia_polaczenia: " << E.what() << "\n";
  }
  return 1;
}
