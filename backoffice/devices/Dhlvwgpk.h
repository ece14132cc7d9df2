#pragma once
// The scale standing at a till: its workstation settings (machine-wide
// registry), its driver and session, and the weighed units of measure.
#include <cstdint>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVWDWykazy;
class TDmHLVListaJednostek;
class TMConfig;
class THLVBibliotekaSterownika;

class TDmHLVWagaPrzyKasie : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVWagaPrzyKasie, TDmHLVWDBase)
 public:
  TDmHLVWagaPrzyKasie(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVWagaPrzyKasie() override;

  TMConfig* Config;
  TDmHLVWDWykazy* Wykazy;
  intptr_t Sesja = 0;
  const THLVBibliotekaSterownika* Sterownik = nullptr;
  std::string KodDomyslny;

  // True when a driver is set. With tylkoParametry only the chosen driver's
  // parameters are declared and read again.
  bool WczytajUstawienia(bool tylkoParametry);
  void DeklarujParametry();
  bool CzySesjaOtwarta() const { return Sesja != 0; }
  bool OtworzSesje();
  void Zapytaj();
  bool SprawdzOdpowiedz(bool& stabilna, long double& waga, std::string& kod);
  void TrybJalowy();
  void ZamknijSesje();
};

// Runs the weighing dialog; true with a weight above 0 from a stable answer.
bool Zwaz(long double& waga, std::string& kod, TDmHLVWagaPrzyKasie* waga_);

// Whether the product's unit counts as weighed (system parameter 33).
bool CzyJednostkaWazona(TDmHLVWDWykazy* wykazy, int towId);
// The names of the units listed in tekst, ascending by id, "?" for unknown.
std::string NazwyJednostek(TDmHLVListaJednostek* jednostki, const std::string& tekst);
