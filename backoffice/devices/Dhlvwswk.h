#pragma once
// The module of a till's customer display, driven through a display driver.
// This system only ever closes it, when the system-parameter module goes.
#include <cstdint>
#include <memory>

#include "backoffice/framework/Dhlvwdbs.h"

class TMConfig;
class THLVBibliotekaSterownika;

class TDmHLVWyswietlaczKasowy : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVWyswietlaczKasowy, TDmHLVWDBase)
 public:
  TDmHLVWyswietlaczKasowy(const TKlucz& klucz, TComponent* owner);
  ~TDmHLVWyswietlaczKasowy() override;

  TMConfig* Config;
  intptr_t Uchwyt = 0;                                  // 0: not open
  const THLVBibliotekaSterownika* Sterownik = nullptr;  // the driver that opened it
  std::unique_ptr<TObject> Obiekt;                      // owned, freed after closing

  bool CzyOtwarty() const { return Uchwyt != 0; }
  // The handle is cleared before the driver is called, so a failing close is
  // never repeated.
  void Zamknij();
};
