/*
 * Reads the till scale's settings from a machine-wide registry key, picks its driver by the name
 * stored there and passes each session call (open, query, read the answer, idle, close) to that
 * driver along with the held Sesja handle. WczytajUstawienia has to run first. Until a driver is
 * set, Zapytaj and SprawdzOdpowiedz abort, OtworzSesje returns false, and TrybJalowy and
 * ZamknijSesje do nothing. The two free functions read system parameter 33 and a text of unit ids.
 */
#include "backoffice/devices/Dhlvwgpk.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Updquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace {
const std::string KluczWagi = "\\" + HLVKluczRejestru + "\\WagaPrzyKasie";
}

TDmHLVWagaPrzyKasie::TDmHLVWagaPrzyKasie(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Config(new TMConfig(this)), Wykazy(wykazy) {
  Config->SetName("Config");
}

TDmHLVWagaPrzyKasie::~TDmHLVWagaPrzyKasie() { ZamknijSesje(); }

bool TDmHLVWagaPrzyKasie::WczytajUstawienia(bool tylkoParametry) {
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  // If the key cannot be opened, the driver and default code keep their earlier values, but
  // parameters are still declared below.
  if (R.OpenKeyReadOnly(KluczWagi)) {
    if (!tylkoParametry) {
      Sterownik = ZnajdzBibliotekePoNazwie(Wykazy->Sterowniki, 7, CzytajTekstRejestru(R, "TypUrzadzenia"));
      KodDomyslny = CzytajTekstRejestru(R, "KodDomyslny");
    }
    R.CloseKey();
  }
  // This runs on every load, including with tylkoParametry, so the parameter set always matches
  // the driver currently held.
  DeklarujParametry();
  if (Sterownik) WczytajParametryBibliotekiZRejestru(R, Sterownik, Config, KluczWagi);
  return Sterownik != nullptr;
}

void TDmHLVWagaPrzyKasie::DeklarujParametry() {
  // Clearing first stops a previous driver's parameters from staying in the grid. With no driver
  // the config ends up empty.
  Config->Params()->Clear();
  if (Sterownik) DodajParametryBiblioteki(Sterownik, Config, 701);
}

bool TDmHLVWagaPrzyKasie::OtworzSesje() { return Sterownik ? WpkOtworzSesje(Sterownik, this, Sesja) : false; }

void TDmHLVWagaPrzyKasie::Zapytaj() {
  // Without a driver the call aborts instead of returning, so callers never reach the driver with
  // a null library.
  if (!Sterownik) Abort();
  WpkZapytaj(Sterownik, this, Sesja);
}

bool TDmHLVWagaPrzyKasie::SprawdzOdpowiedz(bool& stabilna, long double& waga, std::string& kod) {
  if (!Sterownik) Abort();
  return WpkSprawdzOdpowiedz(Sterownik, this, Sesja, stabilna, waga, kod);
}

void TDmHLVWagaPrzyKasie::TrybJalowy() {
  if (Sterownik) WpkTrybJalowy(Sterownik, this, Sesja);
}

void TDmHLVWagaPrzyKasie::ZamknijSesje() {
  if (Sterownik) WpkZamknijSesje(Sterownik, Sesja);
}

// An empty parameter means every unit counts as weighed, and so do a negative unit id or a list
// that cannot be parsed. For example, a list holding ids 3 and 7 gives true for unit 7 and false
// for unit 5.
bool CzyJednostkaWazona(TDmHLVWDWykazy* wykazy, int towId) {
  const std::string Lista = Trim(wykazy->ParametrKonfiguracji(33, true)->GetAsString());
  if (Lista.empty()) return true;
  THLVBuforTowarow* B = wykazy->BuforTowarow.Utworzony();
  int JMId;
  {
    // The lock lives only for this block, so the buffer is released as soon as the unit id has
    // been read.
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(towId);
    JMId = B->Towary()->FieldByName("JMId")->GetAsInteger();
  }
  TQelSetOfIntegers Ids(100);
  if (JMId < 0 || !IdentyfikatoryZTekstu(&Ids, Lista)) return true;
  return Ids.Contains(JMId);
}

// An empty or unparsable text gives "". Names are joined with ";", and each lookup moves the
// list's cursor, so it is left on the last unit found.
std::string NazwyJednostek(TDmHLVListaJednostek* jednostki, const std::string& tekst) {
  TQelSetOfIntegers Ids(100);
  if (Trim(tekst).empty() || !IdentyfikatoryZTekstu(&Ids, tekst)) return "";
  std::string W;
  for (int i = 0; i < Ids.GetCount(); ++i) {
    if (i > 0) W += ";";
    W += jednostki->UstawSieNaElemencie(Ids.GetValues(i), -1) ? jednostki->GetNazwa() : "?";
  }
  return W;
}
