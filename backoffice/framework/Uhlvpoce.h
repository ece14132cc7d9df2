#pragma once
// The settings a head office sends one of its shops (configuration group
// "PoleceniaZCentrali"), read into typed fields with the values that hold
// while the head office has sent nothing.
#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/System.h"

class TDmHLVWDWykazy;

class THLVPoleceniaCentraliDlaSklepu : public TObject {
  HLV_CLASS(THLVPoleceniaCentraliDlaSklepu, TObject)
 public:
  explicit THLVPoleceniaCentraliDlaSklepu(TDmHLVWDWykazy* wykazy);
  ~THLVPoleceniaCentraliDlaSklepu() override;

  // Reads the group again; a key without a row gives its value for "missing".
  void Wczytaj();

  TDmHLVWDWykazy* Wykazy;  // not owned
  TDateTime OstatniEksportZeSklepu = 0;
  TDateTime PotwierdzenieEksportuZeSklepu = 0;
  TDateTime OstatniImportZCentrali = 0;
  bool EksportPelny = true;
  int ReplikacjaParagonow = 0;  // 0, 1 or 2
  bool ReplikacjaSzablonowMenu = false;
  bool ReplikacjaRegulPunktowych = false;
  bool SumowaniePunktowWCentrali = false;
  bool CentralnaObslugaReklamacji = false;
  bool BlokadaWzorcowPrzesuniec = false;
  bool DokPrzesunieciaTylkoWzorce = false;
  bool StaleTekstyDokZCentrali = false;
  uint8_t StaleTekstyDokParamZCentrali = 0;
  long double MarginesProcBlokCenyZak = 0;
  long double MarginesPLNBlokCenyZak = 0;
  bool ReplikacjaTowarowWTrybieZgodnosci = true;
  int JakaBlokadaMarzy = 0;  // 0 or 1
  std::string SpecjalneBlokadyWSklepie;
  bool ReplikowacMniejDanychDoCentrali = false;
};
