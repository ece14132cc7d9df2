#pragma once
// The margin table of one price kind (1 retail, 2 wholesale, 3 night): price
// ranges read from configuration group "MarzownikDet", "MarzownikHurt" or
// "MarzownikNoc", each with a rounding direction and price endings such as
// X.49;X.99, that move a computed price to a shelf price.
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVWDWykazy;
class TMDataSet;
class TMField;
class TQelSetOfIntegers;

class TDmHLVMarzownik : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVMarzownik, TDmHLVWDBase)
 public:
  TDmHLVMarzownik(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, unsigned char rodzajCeny);
  ~TDmHLVMarzownik() override;

  // One row a range in ascending OdCeny; each row's data is its ending set.
  TMDataSet* DSZakresy;
  TDmHLVWDWykazy* Wykazy;
  unsigned char RodzajCeny;
  bool CenyBrutto = true;
  bool PilnowacMinCeny = true;

  void Wczytaj();
  // The net price moved to the range's endings; cenaMin is the net minimum
  // (the purchase price), 0 for none. Not rounded after the conversion
  // back from gross.
  long double ZaokraglijCene(short stawka, long double cena, long double cenaMin);

  int GetLiczbaZakresow();
  long double GetOdCeny(int i);
  long double GetDoCeny(int i);
  int GetZaokraglanie(int i);
  int GetCyfrKoncowki(int i);
  TQelSetOfIntegers* GetKoncowki(int i);
  void SzukajCenWZakresie(int i, long double* dolna, bool* jestDolna, long double* gorna, bool* jestGorna,
                          long double cena);
  void DSZakresyDeleteData(TMDataSet* zbior, void* dane);

 private:
  bool Wiersz(int i);
  TMField* FOdCeny;
  TMField* FZaokraglanie;
  TMField* FCyfrKoncowki;
};

// Made and loaded; a failure to load leaves no table.
TDmHLVMarzownik* UtworzMarzownik(TDmHLVWDWykazy* wykazy, unsigned char rodzajCeny);

// One ending ("X.49") as its digit count and its value in hundredths.
bool ParsujKoncowke(int* cyfr, int* wartosc, const std::string& tekst);
// Endings separated by ";" of one digit count; the strict mode raises
// EHLVWDError 2408 where the tolerant one ends the list. The set's count.
int ParsujKoncowki(int* cyfr, TQelSetOfIntegers* zbior, const std::string& tekst, bool tolerancyjnie);
// The prices with the ending nearest below and above cena.
bool WyznaczCenyZKoncowka(long double* dolna, long double* gorna, int koncowka, long double cena, int cyfr);
