/*
 * Builds and tears down the label-printing fixture. It sets per-test runtime and registry folders
 * through environment variables, installs a handler that collects shown errors, starts a fake
 * label server and configures one printer. Drukuj lets the progress window run, prints, then
 * clears leftover window answers. Dodaj adds queue rows, and Wartosci reads back what the server
 * recorded for an item. The registry helpers write under the program's key in the user or machine
 * root.
 */
#include "tests/backoffice/devices/EtykietyTestUtil.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "backoffice/db/Uhlvdb.h"
#include "library/core/Qelerror.h"
#include "library/core/Ucstfile.h"
#include "library/data/Mdataset.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/devices/EtykietyOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"

namespace hlvtest {

EtykietyNaBazie::EtykietyNaBazie() {
  const std::string Gniazda = Dir.Path() + "/run";
  mkdir(Gniazda.c_str(), 0700);
  // The environment is set before the fake server is created, so its socket and the registry land
  // in the test's folder.
  setenv("XDG_RUNTIME_DIR", Gniazda.c_str(), 1);
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
  setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
  EMException::SetShowHandler([this](const std::exception* X) {
    const auto* M_ = dynamic_cast<const EMException*>(X);
    // A null exception is recorded as "?"; the system's own exceptions as text, " | " and
    // description; any other exception as what() alone.
    Pokazane.push_back(!X ? "?" : M_ ? std::string(X->what()) + " | " + M_->GetDescription() : X->what());
  });
  WyczyscKomunikaty();
  WczytajTowary();
  hlvtest::StanBazy(B).Log()->SetPath(Dir.Path() + "/hlv.log");
  S = std::make_unique<FalszywySerwerEtykiet>("ETYK_A");
  E = std::make_unique<THLVEtykiety>(M.get());
  D = E->DodajDrukarke();
  D->NazwaDrukarki = "Półka";
  // Server name, format folder and port are stored padded, and the server name in another case
  // than ETYK_A, as a user might type them.
  D->Serwer = " etyk_a ";
  D->KatalogFormatow = " /srv/formaty// ";
  D->DomyslnyFormat = "Cena";
  D->Buforowanie = 10;
  D->RodzajPortu = 1;
  D->PortLPT = " LPT2 ";
}

EtykietyNaBazie::~EtykietyNaBazie() {
  // The label object goes before the server it talks to. Then window answers and the show handler
  // are cleared, so the next test inherits neither.
  E.reset();
  S.reset();
  WyczyscOdpowiedziOkien();
  EMException::SetShowHandler(nullptr);
}

void EtykietyNaBazie::Prowadz() { ProwadzPostep(); }

bool EtykietyNaBazie::Drukuj(bool wymus) {
  // The progress answer is queued before printing, since printing runs that window; answers left
  // unused are cleared afterwards.
  Prowadz();
  const bool W = D->Drukuj(wymus);
  WyczyscOdpowiedziOkien();
  return W;
}

void EtykietyNaBazie::Dodaj(int towId, int ile, TDmHLVDokument* dok, bool doIlosci, const std::string& kod,
                            long double ileWKodzie, uint8_t poziom) {
  // All remaining queue arguments are passed as zero, empty or false.
  D->DodajDoKolejki(doIlosci, nullptr, towId, ile, dok, 0, 0, "", "", "", kod, ileWKodzie, poziom, 0, false, 0,
                    false, 0, false, 0, false, 0, false);
}

Linie EtykietyNaBazie::Wartosci(const std::string& pozycja) {
  Linie W;
  // Each recorded line starts with "poke ", the item and "=", so dropping 6 plus the item's length
  // leaves the value; for example "poke CENA=9,99" gives "9,99".
  for (const std::string& L : S->Zapis("poke " + pozycja + "=")) W.push_back(L.substr(6 + pozycja.size()));
  return W;
}

int EtykietyNaBazie::Wiersze() { return D->DSKolejka->GetCount(); }

std::string EtykietyNaBazie::Log() {
  std::ifstream F(Dir.Path() + "/hlv.log");
  std::stringstream T;
  T << F.rdbuf();
  return T.str();
}

namespace {
void Otworz(TRegistry& R, bool maszyna, const std::string& klucz) {
  R.SetRootKey(maszyna ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  // The key is created if missing; failing to open it raises an error naming the key.
  if (!R.OpenKey(HLVKluczRejestru + "\\" + klucz, true)) throw Exception("klucz " + klucz);
}
}  // namespace

void EtykietyNaBazie::UstawRejestr(bool maszyna, const std::string& klucz, const std::string& nazwa,
                                   const std::string& tekst) {
  TRegistry R(KEY_ALL_ACCESS);
  Otworz(R, maszyna, klucz);
  R.WriteString(nazwa, tekst);
}

void EtykietyNaBazie::UstawRejestr(bool maszyna, const std::string& klucz, const std::string& nazwa, int liczba) {
  TRegistry R(KEY_ALL_ACCESS);
  Otworz(R, maszyna, klucz);
  R.WriteInteger(nazwa, liczba);
}

}  // namespace hlvtest
