// A program whose job runs behind the database layer's wait window, as the
// unattended exchange's does, for the desktop tests: its main window shows;
// once the file "otworz" exists in the folder given, a job starts behind the
// wait window and says "otwarte" once the window is up; it ends once
// "zamknij" exists, and the program says "zamkniete" with the windows it
// showed modally; it ends once "koniec" exists.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "backoffice/db/Fhlvdbpg.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Runs the window's events until the file exists.
void CzekajNaPlik(const std::string& Plik) {
  while (!FileExists(Plik)) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "hlv_okno_czekania: folder\n";
    return 2;
  }
  const std::string Folder = argv[1];
  // The window stays collapsed however long the machine takes.
  SetNowFunction([Teraz = Now()] { return Teraz; });
  TForm Glowne(nullptr);
  Glowne.SetCaption("Okno glowne");
  Glowne.SetBounds(100, 100, 400, 300);
  Glowne.Show();
  CzekajNaPlik(Folder + "/otworz");
  WykonajZPostepemDB("Praca w tle", false, nullptr, [&](TFmHLVDBProgress*) {
    bool Otwarte = false;
    while (!FileExists(Folder + "/zamknij")) {
      if (!Otwarte) RunInMainThread([&] { Otwarte = Application->ModalLevel() > 0; });
      if (Otwarte && !FileExists(Folder + "/otwarte")) std::ofstream(Folder + "/otwarte") << "otwarte\n";
      Sleep(10);
    }
  });
  for (int I = 0; I < 10; ++I) Application->ProcessMessages();
  // Written whole before its name shows: the test reads it once it exists.
  std::ofstream(Folder + "/zamkniete.tmp") << Application->ModalForms.size() << "\n";
  std::filesystem::rename(Folder + "/zamkniete.tmp", Folder + "/zamkniete");
  CzekajNaPlik(Folder + "/koniec");
  return 0;
}
