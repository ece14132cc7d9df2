#pragma once
// The optional self-check of a line save: a snapshot of the lines and of the
// stock the save must leave, compared with what the database holds after it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"

class TDmHLVPozycjeDok;
class TDmHLVWDWykazy;

struct THLVWerRozliczenie {
  int32_t PrtDokId = 0;
  int32_t PrtKolejnosc = 0;
  long double Rozliczenie = 0;
};

struct THLVWerPozNode {
  std::vector<THLVWerRozliczenie> Rozliczenia;  // by (PrtDokId, PrtKolejnosc)
  // The line holds its settlements; the save keeps the stored ones of any other.
  bool MaRozliczenia = false;
  int32_t Kolejnosc = 0, TowId = -1, TypPoz = 0;
  long double IloscPlus = 0, IloscMinus = 0;
  int32_t PoziomCen = 0, Metoda = 0;
  long double CenaDomyslna = 0, CenaPrzedRab = 0, RabatProc = 0, CenaPoRab = 0, Wartosc = 0, CenaDet = 0,
              CenaMag = 0;
  int32_t Stawka = 0, TypTowaru = 0;
  long double IleWZgrzewce = 0;
  int32_t TypPartii = -1;
  std::string Cecha1, Cecha2;
  TDateTime DataWazn = 0;
};

class THLVWeryfikacjaPozycji {
 public:
  explicit THLVWeryfikacjaPozycji(TDmHLVWDWykazy* wykazy) : Wykazy(wykazy) {}
  THLVWeryfikacjaPozycji(const THLVWeryfikacjaPozycji&) = delete;
  THLVWeryfikacjaPozycji& operator=(const THLVWeryfikacjaPozycji&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  std::vector<THLVWerPozNode> Pozycje;
  int32_t PoprzedniMagId = -1;
  std::map<int32_t, long double> PoprzednieStany;  // product to expected stock
  int32_t AktualnyMagId = -1;
  std::map<int32_t, long double> AktualneStany;

  void Wyczysc(bool poprzedni, bool aktualny);
  // Only lines with a product are kept: the save writes no other.
  void ZapamietajPrzedZapisem(TDmHLVPozycjeDok* linie, int32_t dokId, int32_t poprzedniMagId, int32_t aktualnyMagId,
                              bool aktywny);
  // Raises at the first difference.
  void PorownajPoZapisie(int32_t dokId);
  static void DodajRozliczenie(THLVWerPozNode& node, int32_t prtDokId, int32_t prtKolejnosc, long double ilosc);
  static bool ZnajdzRozliczenie(const THLVWerPozNode& node, int32_t prtDokId, int32_t prtKolejnosc,
                                long double& ilosc);
};
