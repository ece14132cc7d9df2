#pragma once
// The in-memory product buffer: sort modes and the Polish order in which its
// lists compare texts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"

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

// What shapes the buffer's SQL texts: the engine, the buffer's kind, what
// the database's structure offers, and the stock and parameter choices.
struct THLVKsztaltSQLBufora {
  THLVRodzajBazyDanych Rodzaj = rbdSybaseSQLAny5;
  bool Okrojony = false;
  bool Partie = false;        // the structure is ready for lots
  bool UkrycNaKasie = false;  // Towar has the column UkrycNaKasie
  std::vector<int> MagazynySumowane;  // ascending
  std::array<int, 5> Parametry{-1, -1, -1, -1, -1};
  TDateTime PoprzedniCzasAktualizacji = TDateTime(0.0);
};

class THLVBuforTowarow {
 public:
  enum TJakiTekstSQLTowarow : uint8_t {
    jtsWszystkie, jtsAktywne, jtsKluczeNieaktywnych, jtsZmienione, jtsScalanieZmian, jtsJedenTowar
  };

  static bool CzyBazaTop1(THLVRodzajBazyDanych Rodzaj) { return Rodzaj == rbdMSSQLServer || Rodzaj == rbdSybaseASAny; }
  static std::string Top1SQL(THLVRodzajBazyDanych Rodzaj) { return CzyBazaTop1(Rodzaj) ? "top 1 " : ""; }
  // The product text of a stage; towId serves jtsJedenTowar only.
  static std::string TekstSQLTowarow(const THLVKsztaltSQLBufora& Ksztalt, TJakiTekstSQLTowarow etap, int towId);
  // Additional codes: all, those of the products changed since the previous
  // load (towId negative), or one product's.
  static std::string TekstSQLKodow(const THLVKsztaltSQLBufora& Ksztalt, bool wszystkie, int towId);

  // Decimals to which the numbers of two keys are compared; -1: not at all.
  static int PrecyzjaDlaSortowania(THLVSposobSortowaniaTowarow sposob, bool wgIdentyfikatora);
  // Letters weigh alike in both cases, each Polish letter right after its
  // base letter; every other byte weighs three times its code.
  static int WartoscZnakuDoPorownania(char znak);
  // 1 when a sorts after b, -1 before, 0 equal; a prefix sorts first.
  static int PorownajTeksty(const std::string& a, const std::string& b);
};
