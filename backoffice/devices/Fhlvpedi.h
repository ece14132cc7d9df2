#pragma once
// The comparison of a delivered file's lines with their products: which
// lines are unlinked, linked to a deleted product or carry another rate,
// and which are ticked for import.
#include <cstdint>
#include <functional>
#include <string>

#include "library/core/Qellist.h"

class TDmHLVEDI;
class TDmHLVWDWykazy;
class TMDataSet;

class THLVStanyLiniiEDI {
 public:
  THLVStanyLiniiEDI(TDmHLVWDWykazy* wykazy, TMDataSet* linie, TQelSetOfIntegers* wybrane);
  THLVStanyLiniiEDI(const THLVStanyLiniiEDI&) = delete;
  THLVStanyLiniiEDI& operator=(const THLVStanyLiniiEDI&) = delete;

  // Disjoint; only lines in neither of the first two may be ticked.
  TQelSetOfIntegers Niepowiazane, Usuniete, InneStawki;
  TQelSetOfIntegers* Wybrane;  // the caller's

  // Classifies every line again and unticks those that may not be ticked.
  void Przelicz();
  bool MoznaZaznaczyc(int linia);
  void ZaznaczWszystkie();
  void OdznaczWszystkie();
  void OdwrocZaznaczenie();
  // Every line ticked, no other rates, and the window not wanted then.
  bool MoznaPominacOkno();

 private:
  TDmHLVWDWykazy* FWykazy;
  TMDataSet* FLinie;
};

// The comparison window: shown with the lines classified and ticked;
// answers whether it was closed with OK.
extern std::function<bool(TDmHLVWDWykazy*, TDmHLVEDI*, TMDataSet*, const std::string& plik, uint8_t typ,
                          THLVStanyLiniiEDI& stany)>
    HLVOknoPorownaniaEDI;
