// One copy of a program connecting to the test database, for the tests of
// copies started at one moment: it says it is ready by making the file
// named first, connects as soon as the file named second exists, and ends
// with 0 when connected. The database world's environment (ODBCINI, the
// registry files) comes from the test that starts it.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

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
    std::ofstream(argv[1]) << "gotowa\n";
    const auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(argv[2])) {
      if (std::chrono::steady_clock::now() > Koniec) throw std::runtime_error("no start signal");
      std::this_thread::yield();
    }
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
