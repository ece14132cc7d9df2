#pragma once
// The in-memory product buffer: sort modes and the Polish order in which its
// lists compare texts.
#include <cstdint>
#include <string>

enum THLVSposobSortowaniaTowarow : uint8_t {
  sstTowId, sstAsortyment, sstJM, sstKategoria, sstArtNazwa, sstNazwa, sstSkrot, sstKod,
  sstObslugaPartii, sstIndeks1, sstIndeks2, sstCKU, sstOpis1, sstOpis2, sstOpis3, sstOpis4,
  sstNazwaProducenta, sstMarza, sstMarzaEf, sstHurtRabatZakup, sstHurtRabatEfZakup,
  sstNocNarzutZakup, sstNocNarzutEfZakup, sstHurtRabat, sstHurtRabatEf, sstNocNarzut,
  sstNocNarzutEf, sstCenaEw, sstCenaDet, sstCenaDetBrutto, sstCenaHurt, sstCenaHurtBrutto,
  sstCenaNoc, sstCenaNocBrutto, sstCenaDod, sstCenaDodBrutto, sstPoziomCen, sstStawka,
  sstZmiana, sstIlosc, sstIloscZBlokada, sstMinRabatZReki, sstMaxRabatZReki, sstNrDrukarki,
  sstUkrycNaKasie, sstDodRabatNaKasach, sstWartParam1, sstWartParam2, sstWartParam3,
  sstWartParam4, sstWartParam5
};

class THLVBuforTowarow {
 public:
  // Decimals to which the numbers of two keys are compared; -1: not at all.
  static int PrecyzjaDlaSortowania(THLVSposobSortowaniaTowarow sposob, bool wgIdentyfikatora);
  // Letters weigh alike in both cases, each Polish letter right after its
  // base letter; every other byte weighs three times its code.
  static int WartoscZnakuDoPorownania(char znak);
  // 1 when a sorts after b, -1 before, 0 equal; a prefix sorts first.
  static int PorownajTeksty(const std::string& a, const std::string& b);
};
