#pragma once
// Short names of products and of their additional codes: the settings of
// configuration group "NazwaSkrocona", the form check, the checks against
// the product's other codes and against other products, generation from a
// product name and normalisation of a typed short name.
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVTowar;
class TDmHLVWDWykazy;
class TKMQuery;
class TMCustomDataSet;
class TMDataSet;
class TStringList;

// The short names known in memory, for a program that stores many products
// in one run (application type 6): entries ordered by short name without
// regard to case, main short names first, then by product; and the highest
// number generation gave each stem. Entries are only ever added.
class THLVIndeksSkrotow {
 public:
  THLVIndeksSkrotow();
  ~THLVIndeksSkrotow();
  THLVIndeksSkrotow(const THLVIndeksSkrotow&) = delete;
  THLVIndeksSkrotow& operator=(const THLVIndeksSkrotow&) = delete;

  void Dodaj(const std::string& skrot, int towId, bool dodatkowy, const std::string& nazwa, bool aktywny,
             bool wKolejnosci);
  void Sortuj();
  bool Znajdz(const std::string& skrot, int pominTowId, int& towId, bool& dodatkowy, std::string& nazwa,
              bool& aktywny);
  int OstatniNumer(const std::string& poczatek);
  void UstawOstatniNumer(const std::string& poczatek, int numer);

 private:
  // Moves to where the key belongs: true when the row there has it.
  bool Szukaj(TMDataSet* zbior, bool pelnyKlucz);
  void Wstaw(TMDataSet* zbior);
  int FMiejsce = 0;
  std::unique_ptr<TMDataSet> FWpisy, FLiczniki;
  std::string FSkrot;
  int FTowId = 0, FDodatkowy = 0;
  bool FPelnyKlucz = false;
  int Porownaj(TMCustomDataSet* zbior);
};

class TDmHLVNazwySkrocone : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVNazwySkrocone, TDmHLVWDBase)
 public:
  // Starts with the defaults; WczytajUstawienia reads the configuration.
  TDmHLVNazwySkrocone(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVNazwySkrocone() override;

  TKMQuery* QSzukaj;  // owned, forward-only
  TDmHLVWDWykazy* Wykazy;

  unsigned char JakTworzycSkrot = 0;  // 0 abbreviates the words, 1 cuts the end
  bool CzyPolskieZnaki = true;
  bool CzyMaleLitery = true;
  std::string ZnakiSpecjalne;
  char SpacjeZamienicNaZnak = ' ';  // 0 runs the words together
  std::string InneSeparatory;
  int MinDlugosc = 1;
  int MaxDlugosc = 12;
  // Built by the first search under application type 6; owned.
  std::unique_ptr<THLVIndeksSkrotow> Indeks;

  void WczytajUstawienia();
  void UstawDomyslne();
  void SetZnakiSpecjalne(const std::string& znaki);
  void SetSpacjeZamienicNaZnak(char znak);
  void SetInneSeparatory(const std::string& znaki);
  void SetMinDlugosc(int n);
  void SetMaxDlugosc(int n);

  // Each sets komunikat whatever the result.
  bool SprawdzFormat(const std::string& skrot, std::string& komunikat, bool dodatkowy);
  // pozycja: the additional code's index, -1 for the main short name.
  bool SprawdzKodyTowaru(const std::string& skrot, TDmHLVTowar* towar, int pozycja, std::string& komunikat);
  // The other product using the short name, or -1.
  int ZnajdzTowarZeSkrotem(const std::string& skrot, std::string& komunikat, bool dodatkowy, int pominTowId);
  // Blank when the text holds nothing usable.
  std::string GenerujSkrot(const std::string& nazwa, TDmHLVTowar* towar, int pozycja, bool szukacWBazie,
                           int pominTowId, TStringList* unikac);
  std::string NormalizujSkrot(const std::string& skrot, TDmHLVTowar* towar, int pozycja, bool szukacWBazie,
                              int pominTowId);
  // A stored short name joins the index when there is one.
  void ZarejestrujSkrot(const std::string& skrot, int towId, bool dodatkowy, const std::string& nazwa, bool aktywny);

 private:
  std::string Wyczysc(const std::string& tekst) const;
  std::string Polacz(const std::string& wyczyszczony, bool skrocic) const;
  std::string Wykoncz(std::string tekst) const;
  std::string Dopasuj(const std::string& baza, int licznik, std::string* rdzen) const;
  void ZbudujIndeks();
  bool Wolny(const std::string& kandydat, TDmHLVTowar* towar, int pozycja, bool szukacWBazie, int pominTowId);
};

// 0 when both texts, trimmed, are equal without regard to letter case.
int PorownajSkroty(const std::string& a, const std::string& b);
